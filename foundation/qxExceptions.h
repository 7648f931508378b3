#pragma once
// Root of the system's exceptions and the run-time error classes every layer raises.
// Messages are UTF-8 Portuguese texts shown to the user as they stand.
#include <stdexcept>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
  explicit Exception(std::string Msg = {}) : FMessage(std::move(Msg)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string Msg) { FMessage = std::move(Msg); }
private:
  std::string FMessage;
};

// Index or value outside its allowed range.
class ERangeError : public Exception {
public:
  explicit ERangeError(std::string Msg = "Valor fora dos limites") : Exception(std::move(Msg)) {}
};

// An integer result does not fit its type.
class EIntOverflow : public Exception {
public:
  explicit EIntOverflow(std::string Msg = "Estouro de inteiro") : Exception(std::move(Msg)) {}
};

// A text is not a valid number (or other value) of the requested type.
class EConvertError : public Exception {
public:
  explicit EConvertError(std::string Msg = "Erro de conversão") : Exception(std::move(Msg)) {}
};

// An operation that this kind of object does not implement.
class EAbstractError : public Exception {
public:
  explicit EAbstractError(std::string Msg = "Método abstrato") : Exception(std::move(Msg)) {}
};

// Arithmetic fault (overflow, division by zero, invalid operation) of an unguarded routine.
class EMathError : public Exception {
public:
  explicit EMathError(std::string Msg = "Erro aritmético de ponto flutuante") : Exception(std::move(Msg)) {}
};

// Exception classes of the numeric core; each carries only its message.
#define QX_DECLARE_EXCEPTION(Name, Parent) \
  class Name : public Parent { public: explicit Name(std::string Msg = {}) : Parent(std::move(Msg)) {} };
QX_DECLARE_EXCEPTION(EOperatorExpected, Exception)
QX_DECLARE_EXCEPTION(EExpected_Open, Exception)
QX_DECLARE_EXCEPTION(EExpected_Close, Exception)
QX_DECLARE_EXCEPTION(EIdentExpected, Exception)
QX_DECLARE_EXCEPTION(ETypeMismatch, Exception)
QX_DECLARE_EXCEPTION(EMyDivByZero, Exception)
QX_DECLARE_EXCEPTION(EImprDim, Exception)
QX_DECLARE_EXCEPTION(EExpectedTabSim, Exception)
QX_DECLARE_EXCEPTION(EIterMax, Exception)
QX_DECLARE_EXCEPTION(ESingMat, Exception)
QX_DECLARE_EXCEPTION(EHouse, Exception)
QX_DECLARE_EXCEPTION(EInvalidParam, Exception)
QX_DECLARE_EXCEPTION(ETabVarException, Exception)
QX_DECLARE_EXCEPTION(EInvalidIndexVar, ETabVarException)
QX_DECLARE_EXCEPTION(EUnknownVariable, ETabVarException)
#undef QX_DECLARE_EXCEPTION

// Raises the exception of Code with its fixed Portuguese message; Text fills code 1006's
// pattern and is the message of codes outside the table. Never returns.
[[noreturn]] void RaiseCodedError(int Code, const std::string& Text = {});
