/*
 * Turns a numeric error code into a throw of the matching exception class, so that callers can
 * catch by type; a code without a case of its own becomes a plain Exception.
 */
#include "qxExceptions.h"

void RaiseCodedError(int Code, const std::string& Text) {
  switch (Code) {
    case 501: throw EImprDim("Dimensoes improprias para a operacao");
    case 502: throw EIterMax("Ultrapassado numero maximo de iteracoes");
    case 503: throw ESingMat("Operacao impropria com matriz singular");
    case 504: throw EHouse("Problema na transformacao de Householder");
    case 1001: throw EOperatorExpected("Falta de operador");
    case 1002: throw EExpected_Open("Falta de \"(\"");
    case 1003: throw EExpected_Close("Falta de \")\"");
    case 1004: throw EIdentExpected("Falta de identificador");
    case 1005: throw ETypeMismatch("Tipos não combinam");
    case 1006: throw EUnknownVariable("Variável < " + Text + " > Desconhecida");
    case 1007: throw EMyDivByZero("Divisão por zero");
    // A plain Exception on purpose: handlers of EIdentExpected must not catch it.
    case 1008: throw Exception("Falta de Identificador após \"(\"");
    // When Text is left at its default, the exception still goes out, with an empty message.
    default: throw Exception(Text);
  }
}
