#pragma once
// The operations of the expression language on evaluated operands: the kind rules that the
// compiler checks and the computations that the evaluator runs, for the infix operators, the
// two prefix operators and the 65 functions. Used by TAvaliator (qxAvaliator.h).
#include <cstdint>
#include <memory>

#include "qxVars.h"

class TqxMatrix;
class TqxDFVec;

// One operand of evaluation: a number, or a matrix or vector that is either produced by the
// evaluation (owned, freed with the operand) or a variable's own object (borrowed, never freed).
class TEvalOperand {
public:
  TEvalOperand();
  ~TEvalOperand();
  TEvalOperand(TEvalOperand&&) noexcept;
  TEvalOperand& operator=(TEvalOperand&&) noexcept;

  static TEvalOperand Number(double Value);
  static TEvalOperand Borrowed(TqxMatrix* Matrix);
  static TEvalOperand Borrowed(TqxDFVec* Vector);
  static TEvalOperand Owned(std::unique_ptr<TqxMatrix> Matrix);
  static TEvalOperand Owned(std::unique_ptr<TqxDFVec> Vector);
  // Kind 3 carrying an error code.
  static TEvalOperand Failure(int ErrorCode);

  std::uint8_t Kind = vtNull;   // 0 number, 1 matrix, 2 vector, 3 none
  double Value = 0.0;
  int ErrorCode = 0;

  TqxMatrix* Matrix() const noexcept { return FMatrix; }
  TqxDFVec* Vector() const noexcept { return FVector; }
  bool IsOwned() const noexcept { return FOwnedMatrix || FOwnedVector; }
  // The object itself when owned (the operand lets go of it), else a copy of the same kind.
  std::unique_ptr<TqxMatrix> TakeMatrix();
  std::unique_ptr<TqxDFVec> TakeVector();

private:
  TqxMatrix* FMatrix = nullptr;
  TqxDFVec* FVector = nullptr;
  std::unique_ptr<TqxMatrix> FOwnedMatrix;
  std::unique_ptr<TqxDFVec> FOwnedVector;
};

// A copy of a matrix of the same kind (a general copy for kinds that cannot copy themselves).
std::unique_ptr<TqxMatrix> CopyOfKind(const TqxMatrix& M);
// A new Double vector holding V's name and elements.
std::unique_ptr<TqxDFVec> CopyDFVec(const TqxDFVec& V);

// Infix operators of the language.
enum TExprBinOp : std::uint8_t {
  // 0..14: the element-wise operators, numbered as the scalar operation codes
  boAdd, boSub, boDiv, boElemMul /* # */, boElemPow /* ## */, boGE, boGT, boLE, boLT, boEQ,
  boNE /* ^= */, boOr /* | */, boAnd /* & */, boMax /* <> */, boMin /* >< */,
  boMul /* * */, boKron /* @ */, boHorKron /* @/ */, boPow /* ** */,
  boJoinDown /* // */, boJoinAcross /* || */, boNone /* #/: no pair of kinds */
};

// Prefix operators.
enum TExprPrefixOp : std::uint8_t { poNeg /* - */, poNot /* ^ */ };

// Result kind (0 number, 1 matrix, 2 vector, 3 invalid) of Op on operands of kinds Left and
// Right; any kind above 2 (a data set, an invalid operand) gives 3.
std::uint8_t BinaryKind(TExprBinOp Op, std::uint8_t Left, std::uint8_t Right);
// Result kind of the function of Code (0..64) on an argument of kind Arg.
std::uint8_t FunctionKind(int Code, std::uint8_t Arg);

// The computations. Operands are of the kinds the rules above accept. A failing operation gives
// an operand of kind 3 with its code (501, 701, 503, the inversion's code ...). A count or order
// outside the 32-bit range (or negative) raises ERangeError.
TEvalOperand ApplyBinary(TExprBinOp Op, const TEvalOperand& Left, const TEvalOperand& Right);
TEvalOperand ApplyPrefix(TExprPrefixOp Op, const TEvalOperand& Arg);
TEvalOperand ApplyFunction(int Code, const TEvalOperand& Arg);
