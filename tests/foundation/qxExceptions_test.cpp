/*
 * Checks which exception class and message RaiseCodedError produces for the codes tried here.
 * ExpectRaised raises a code, catches the result as Exception and hands it to the caller's lambda
 * for checking. The tests cover codes with a fixed message, one whose message is built around the
 * caller's text, and codes that pass that text through unchanged.
 */
#include "qxExceptions.h"
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

namespace {

// Raises Code with Text and returns the exception caught at the root, so the test can
// check its exact class and message.
template <class Fn>
void ExpectRaised(Fn&& Check, int Code, const std::string& Text = {}) {
  try {
    RaiseCodedError(Code, Text);
  } catch (const Exception& E) {
    // Caught by reference, E keeps its dynamic type, so typeid(E) in Check names the class thrown.
    Check(E);
    return;
  }
  // Without this, a code that raised nothing would skip Check and the test would pass.
  ADD_FAILURE() << "code " << Code << " raised nothing";
}

struct CodedCase {
  int Code;
  // Held by reference because std::type_info cannot be copied.
  const std::type_info& Type;
  const char* Message;
};

// Messages as the error table gives them (by hand, accents and missing accents verbatim).
TEST(RaiseCodedError, EachCodeRaisesItsClassWithItsFixedMessage) {
  const CodedCase Cases[] = {
      {501, typeid(EImprDim), "Dimensoes improprias para a operacao"},
      {502, typeid(EIterMax), "Ultrapassado numero maximo de iteracoes"},
      {503, typeid(ESingMat), "Operacao impropria com matriz singular"},
      {504, typeid(EHouse), "Problema na transformacao de Householder"},
      {1001, typeid(EOperatorExpected), "Falta de operador"},
      {1002, typeid(EExpected_Open), "Falta de \"(\""},
      {1003, typeid(EExpected_Close), "Falta de \")\""},
      {1004, typeid(EIdentExpected), "Falta de identificador"},
      {1005, typeid(ETypeMismatch), "Tipos não combinam"},
      {1007, typeid(EMyDivByZero), "Divisão por zero"},
      {1008, typeid(Exception), "Falta de Identificador após \"(\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Code);
    // The text is ignored by the fixed-message codes.
    ExpectRaised(
        [&](const Exception& E) {
          EXPECT_EQ(typeid(E), C.Type);
          EXPECT_EQ(E.Message(), C.Message);
          EXPECT_STREQ(E.what(), C.Message);
        },
        C.Code, "ignored");
  }
}

TEST(RaiseCodedError, UnknownVariableCarriesTheNameAndIsATableFailure) {
  // EXPECT_THROW also accepts derived classes, so this shows that a handler for ETabVarException
  // catches 1006; the typeid check below pins the exact class.
  EXPECT_THROW(RaiseCodedError(1006, "Peso"), ETabVarException);
  ExpectRaised(
      [](const Exception& E) {
        EXPECT_EQ(typeid(E), typeid(EUnknownVariable));
        EXPECT_EQ(E.Message(), "Variável < Peso > Desconhecida");
      },
      1006, "Peso");
}

TEST(RaiseCodedError, OtherCodesRaiseAPlainExceptionWithTheCallersText) {
  // Text is left at its empty default, so 701 must give an empty message.
  ExpectRaised(
      [](const Exception& E) {
        EXPECT_EQ(typeid(E), typeid(Exception));
        EXPECT_EQ(E.Message(), "");
      },
      701);
  ExpectRaised(
      [](const Exception& E) {
        EXPECT_EQ(typeid(E), typeid(Exception));
        EXPECT_EQ(E.Message(), "Erro de leitura");
      },
      1501, "Erro de leitura");
}

}  // namespace
