/*
 * Carries out the operators and functions of the expression language on operands that hold a
 * number, a matrix or a vector. BinaryKind and FunctionKind look the result kind up in tables
 * without touching a value; ApplyBinary, ApplyPrefix and ApplyFunction do the work, choosing a
 * helper by the operand kinds. The helpers wrap what the matrix and vector classes return into a
 * new operand. A failed operation comes back as an operand of kind vtNull with an error code,
 * while a number unusable as a count or matrix exponent throws ERangeError. The helpers rely on
 * the kind tables having ruled out invalid combinations beforehand.
 */
#include "qxAvaliatorOps.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "qxConstTypes.h"
#include "qxContrasts.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGeneral.h"
#include "qxMatrix.h"
#include "qxMatrixBuild.h"
#include "qxMatrixProd.h"
#include "qxProbVec.h"
#include "qxSweep.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"
#include "qxVec.h"

// ---- TEvalOperand ---------------------------------------------------------------------------

TEvalOperand::TEvalOperand() = default;
// Defaulted here, not in the header, because destroying the owning pointers needs the complete
// matrix and vector classes.
TEvalOperand::~TEvalOperand() = default;
// A defaulted move transfers the owners but merely copies Kind and the plain pointers, so a
// moved-from operand still points at an object it no longer owns. Do not read it again before
// assigning to it.
TEvalOperand::TEvalOperand(TEvalOperand&&) noexcept = default;
TEvalOperand& TEvalOperand::operator=(TEvalOperand&&) noexcept = default;

TEvalOperand TEvalOperand::Number(double Value) {
  TEvalOperand R;
  R.Kind = vtNumeric;
  R.Value = Value;
  return R;
}

// The owner stays empty, so destroying the operand leaves the matrix alone; the matrix has to
// outlive the operand.
TEvalOperand TEvalOperand::Borrowed(TqxMatrix* Matrix) {
  TEvalOperand R;
  R.Kind = vtMatrix;
  R.FMatrix = Matrix;
  return R;
}

TEvalOperand TEvalOperand::Borrowed(TqxDFVec* Vector) {
  TEvalOperand R;
  R.Kind = vtVector;
  R.FVector = Vector;
  return R;
}

TEvalOperand TEvalOperand::Owned(std::unique_ptr<TqxMatrix> Matrix) {
  TEvalOperand R;
  R.Kind = vtMatrix;
  // The plain pointer must be read before the move on the next line, which empties Matrix.
  R.FMatrix = Matrix.get();
  R.FOwnedMatrix = std::move(Matrix);
  return R;
}

TEvalOperand TEvalOperand::Owned(std::unique_ptr<TqxDFVec> Vector) {
  TEvalOperand R;
  R.Kind = vtVector;
  R.FVector = Vector.get();
  R.FOwnedVector = std::move(Vector);
  return R;
}

TEvalOperand TEvalOperand::Failure(int ErrorCode) {
  TEvalOperand R;
  R.Kind = vtNull;
  R.ErrorCode = ErrorCode;
  return R;
}

// An owned matrix is handed over and the operand forgets it, so a second call gives nullptr. A
// borrowed one is copied and stays in place, so the caller never receives a variable's own object.
// Kind is not reset in either case.
std::unique_ptr<TqxMatrix> TEvalOperand::TakeMatrix() {
  if (!FMatrix) return nullptr;
  if (FOwnedMatrix) {
    FMatrix = nullptr;
    return std::move(FOwnedMatrix);
  }
  return CopyOfKind(*FMatrix);
}

std::unique_ptr<TqxDFVec> TEvalOperand::TakeVector() {
  if (!FVector) return nullptr;
  if (FOwnedVector) {
    FVector = nullptr;
    return std::move(FOwnedVector);
  }
  return CopyDFVec(*FVector);
}

// The copy keeps M's kind up to mkToeplitz; a higher kind is copied as general. When Copy gives
// nothing, a general matrix is built element by element, so callers must not assume that the
// result has M's kind.
std::unique_ptr<TqxMatrix> CopyOfKind(const TqxMatrix& M) {
  const int Kind = M.GetKind() <= mkToeplitz ? M.GetKind() : static_cast<int>(mkGeneral);
  std::unique_ptr<TqxMatrix> C = M.Copy(Kind);
  if (!C) C = ConvertByElements(M, mkGeneral, true);
  return C;
}

// Positions count from 1 as elsewhere in the vector class, but Data() is a plain array from 0,
// hence the i - 1. The name is carried over too.
std::unique_ptr<TqxDFVec> CopyDFVec(const TqxDFVec& V) {
  auto C = TqxDFVec::Create(V.GetLen());
  for (int i = 1; i <= V.GetLen(); ++i) C->Data()[i - 1] = V.Data()[i - 1];
  C->Name = V.Name;
  return C;
}

namespace {

constexpr std::uint8_t N = vtNumeric, M = vtMatrix, V = vtVector, X = vtNull;

// Operands in the order n, m, v: index 0..2; anything else is invalid.
bool IsOperand(std::uint8_t K) { return K <= vtVector; }
// Call only after IsOperand has accepted K: any other value, vtNull included, would land in the
// vector slot.
int Slot(std::uint8_t K) { return K == vtNumeric ? 0 : K == vtMatrix ? 1 : 2; }

using TKindTable = std::array<std::array<std::uint8_t, 3>, 3>;   // [left][right]
// Element-wise operators do not mix a matrix with a vector: [1][2] and [2][1] are invalid.
constexpr TKindTable ElemWiseKinds{{{N, M, V}, {M, M, X}, {V, X, V}}};
// The product of two vectors is their dot product, hence a number; a matrix with a vector gives a
// vector on either side.
constexpr TKindTable MulKinds{{{N, M, V}, {M, M, V}, {V, V, N}}};
constexpr TKindTable KronKinds{{{N, M, V}, {M, M, M}, {V, M, V}}};
// Only number ** number and matrix ** number exist. NumMat depends on this: it ignores the operand
// order for boPow and would compute number ** matrix as matrix ** number.
constexpr TKindTable PowKinds{{{N, X, X}, {M, X, X}, {X, X, X}}};
// Differs from JoinAcrossKinds in one cell: two vectors joined down make a matrix, joined across
// one longer vector.
constexpr TKindTable JoinDownKinds{{{V, M, V}, {M, M, M}, {V, M, M}}};
constexpr TKindTable JoinAcrossKinds{{{V, M, V}, {M, M, M}, {V, M, V}}};

// Result kinds for an argument n, m, v, by function code.
using TFuncKinds = std::array<std::uint8_t, 3>;
constexpr TFuncKinds fkElem{N, M, V}, fkReduce{X, N, N}, fkNone{X, X, X}, fkMatVec{X, M, V},
    fkMatOnly{X, M, X}, fkFromNumber{M, X, X}, fkFromVector{X, X, M}, fkDiagVec{X, V, X},
    fkTrace{X, N, X}, fkNumToVec{V, X, X}, fkVecToVec{X, X, V};

// Indexed by function code, so the order must stay that of FunctionNames and of the case numbers
// in the FunctionOf helpers. An entry must also agree with what those helpers return: TRACO (43)
// turns a matrix into a number and refuses the other kinds.
constexpr std::array<TFuncKinds, 65> FunctionKinds{{
    fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem,   // 0-9
    fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem, fkElem,           // 10-18
    fkElem,         // 19 INV
    fkElem,         // 20 FRAC
    fkReduce, fkReduce, fkReduce, fkReduce,   // 21-24 ABSNORM MEDIA SOMA SQUAD
    fkNone,         // 25 RESOLVE
    fkElem,         // 26 TANH
    fkMatVec,       // 27 POSTOEMP
    fkMatVec,       // 28 QSORT
    fkReduce,       // 29 ENORM
    fkMatVec,       // 30 ACUM
    fkMatOnly,      // 31 T
    fkMatOnly, fkMatOnly,   // 32 ATA, 33 AAT
    fkFromNumber,   // 34 I
    fkFromNumber, fkFromNumber, fkFromNumber,   // 35 HELMERT, 36 CONTROLE, 37 EXPER
    fkFromVector,   // 38 POLORT
    fkFromVector,   // 39 VECDIAG
    fkDiagVec,      // 40 DIAGVEC
    fkReduce, fkReduce,   // 41 TODOS, 42 ALGUM
    fkTrace,        // 43 TRACO
    fkMatVec,       // 44 POSTO
    fkMatOnly,      // 45 GINV
    fkReduce, fkReduce,   // 46 MAX, 47 MIN
    fkMatOnly,      // 48 CHOL
    fkFromNumber,   // 49 PERFIL
    fkNumToVec,     // 50 VALUNIF
    fkVecToVec,     // 51 QNORM
    fkNumToVec,     // 52 VNORM
    fkMatOnly,      // 53 ECHELON
    fkMatOnly, fkMatOnly,   // 54 GS, 55 MGS
    fkMatOnly, fkMatOnly,   // 56 HPROJ, 57 QPROJ
    fkElem,         // 58 TRIGAMA
    fkFromNumber,   // 59 ALOC
    fkFromNumber,   // 60 HILBERT
    fkMatOnly, fkMatOnly,   // 61 G2INV, 62 HERMITE
    fkFromNumber, fkFromNumber,   // 63 IND, 64 CMEDIA
}};

constexpr int ErrDims = 501, ErrSingular = 503, ErrSvd = 502;

// A number that stands for an order, a count or an exponent: truncated toward zero.
int TruncToInt(double Value) {
  const double T = std::trunc(Value);
  // Written as a negated range test so that NaN, for which both comparisons are false, throws as
  // well. The test has to precede the cast, which is undefined for a value that int cannot hold.
  if (!(T >= std::numeric_limits<int>::min() && T <= std::numeric_limits<int>::max()))
    throw ERangeError();
  return static_cast<int>(T);
}

// The sign is tested after truncation: -0.5 becomes 0 and passes, -1 throws, 3.9 counts as 3.
int CountArg(double Value) {
  const int Count = TruncToInt(Value);
  if (Count < 0) throw ERangeError();
  return Count;
}

// The error code is looked at first, so an object returned along with an error is freed and the
// code reported. A null result without a code becomes 501.
TEvalOperand Made(std::unique_ptr<TqxMatrix> R, std::int16_t Err) {
  if (Err != 0) return TEvalOperand::Failure(Err);
  if (!R) return TEvalOperand::Failure(ErrDims);
  return TEvalOperand::Owned(std::move(R));
}

// Same rule as for a matrix, but a null vector without a code is reported as 701.
TEvalOperand Made(std::unique_ptr<TqxDFVec> R, std::int16_t Err) {
  if (Err != 0) return TEvalOperand::Failure(Err);
  if (!R) return TEvalOperand::Failure(701);
  return TEvalOperand::Owned(std::move(R));
}

// Matrices sort, rank and transform as Double vectors; the Sort of a Double vector is one too.
std::unique_ptr<TqxDFVec> AsDFVec(std::unique_ptr<TqxVec> P) {
  // When P already is a Double vector the same object is passed on: P lets go of it before the new
  // pointer takes it, so it is never owned twice. Otherwise the elements and the name are copied
  // into a new vector.
  if (auto* D = dynamic_cast<TqxDFVec*>(P.get())) {
    (void)P.release();
    return std::unique_ptr<TqxDFVec>(D);
  }
  auto C = TqxDFVec::Create(P->GetLen());
  for (int i = 1; i <= P->GetLen(); ++i) C->Set(i, P->Get(i));
  C->Name = P->Name;
  return C;
}

// Gives the caller a separate symmetric matrix, so A stays untouched. The cast is unchecked and
// relies on both ways of copying yielding a TqxSymmetric.
std::unique_ptr<TqxSymmetric> SymmetricCopy(const TqxMatrix& A) {
  std::unique_ptr<TqxMatrix> C = A.Copy(mkSymmetric);
  if (!C) C = ConvertByElements(A, mkSymmetric, false);
  return std::unique_ptr<TqxSymmetric>(static_cast<TqxSymmetric*>(C.release()));
}

std::unique_ptr<TqxGeneral> GeneralCopy(const TqxMatrix& A) {
  std::unique_ptr<TqxMatrix> C = A.Copy(mkGeneral);
  // The copy is used only if it really is a TqxGeneral of kind mkGeneral; otherwise a general
  // matrix is built from the elements, which is what the unchecked cast below depends on.
  if (!C || C->GetKind() != mkGeneral || !dynamic_cast<TqxGeneral*>(C.get()))
    C = ConvertByElements(A, mkGeneral, true);
  return std::unique_ptr<TqxGeneral>(static_cast<TqxGeneral*>(C.release()));
}

// ---- number with number ----

TEvalOperand NumNum(TExprBinOp Op, double A, double B) {
  switch (Op) {
    // Between two numbers the Kronecker products are the plain product: 2 with 3 gives 6 for all
    // three operators.
    case boMul: case boKron: case boHorKron: return TEvalOperand::Number(ScalarMul(A, B));
    // An exponent of exactly -1 is the reciprocal, so 0 ** -1 is missing.
    case boPow: return TEvalOperand::Number(B == -1.0 ? ScalarDiv(1.0, A) : ScalarPower(A, B));
    case boJoinDown: case boJoinAcross: return TEvalOperand::Owned(VecOfTwo(A, B));
    default: return TEvalOperand::Number(ScalarOperator(Op)(A, B));
  }
}

// The scalar operation code of an element-wise or product-like operator.
std::uint8_t ScalarCode(TExprBinOp Op) {
  // The three products share code 3; every other operator's enum value is itself the scalar
  // operation code, so renumbering TExprBinOp would change which operation runs.
  return (Op == boMul || Op == boKron || Op == boHorKron) ? 3 : static_cast<std::uint8_t>(Op);
}

// ---- number with matrix (NumberFirst: the number is the left operand) ----

TEvalOperand NumMat(TExprBinOp Op, double A, TqxMatrix& B, bool NumberFirst) {
  // A is the number and B the matrix whatever their order in the expression; NumberFirst keeps 2 -
  // B apart from B - 2.
  switch (Op) {
    case boJoinDown: return Made(B.AddScalarRow(NumberFirst, A), 0);
    case boJoinAcross: return Made(B.AddScalarCol(NumberFirst, A), 0);
    case boPow: {   // matrix ** number only
      // The test is on the exponent as given: -1.0 takes this branch, whereas -1.5 is truncated to
      // -1 and goes to MatrixPower. This is not the Inv call that FunctionOfMatrix makes for code
      // 19.
      if (A == -1.0) return Made(B.ElemFunction(19, true), 0);
      std::int16_t Err = 0;
      std::unique_ptr<TqxMatrix> R = MatrixPower(B, TruncToInt(A), Err);
      return Made(std::move(R), Err);
    }
    default: return Made(B.ElemOpScalar(ScalarCode(Op), NumberFirst, A, true), 0);
  }
}

// ---- number with vector ----

TEvalOperand NumVec(TExprBinOp Op, double A, TqxDFVec& B, bool NumberFirst) {
  switch (Op) {
    // Both joins extend the vector by one element, matching the V cells of the two join tables;
    // NumberFirst tells at which end.
    case boJoinDown: case boJoinAcross: return Made(AddValueAt(B, NumberFirst, A), 0);
    // The flags sit differently from the matrix version in NumMat: there the operand order is the
    // second argument, here it is the last. Swapping them would reverse subtractions and
    // divisions.
    default: return Made(B.ElemOpScalar(ScalarCode(Op), true, A, NumberFirst), 0);
  }
}

// ---- matrix with matrix ----

TEvalOperand MatMat(TExprBinOp Op, TqxMatrix& A, const TqxMatrix& B) {
  std::int16_t Err = 0;
  std::unique_ptr<TqxMatrix> R;
  switch (Op) {
    case boMul: R = A.Mult(B, Err); break;
    case boKron: R = A.Kronecker(B); break;
    case boHorKron: R = A.HorKronecker(B, Err); break;
    case boJoinDown: R = A.AppendRows(B, Err); break;
    case boJoinAcross: R = A.AppendCols(B, Err); break;
    // The operator is passed on without ScalarCode because the three products, the only ones that
    // need translating, have cases of their own above.
    default: R = A.ElemOpMatrix(B, static_cast<std::uint8_t>(Op), true, Err); break;
  }
  return Made(std::move(R), Err);
}

// ---- matrix with vector (VectorFirst: the vector is the left operand) ----

TEvalOperand MatVec(TExprBinOp Op, TqxMatrix& A, const TqxDFVec& B, bool VectorFirst) {
  std::int16_t Err = 0;
  switch (Op) {
    case boMul: {
      std::unique_ptr<TqxDFVec> R = A.VecMult(B, VectorFirst, Err);
      return Made(std::move(R), Err);
    }
    case boKron: case boHorKron: return Made(A.VecKronecker(B), 0);
    case boJoinDown: {
      // AddVecRow is given the owning pointer itself, so it gets a copy; B may be a variable's own
      // vector.
      std::unique_ptr<TqxDFVec> Row = CopyDFVec(B);
      std::unique_ptr<TqxMatrix> R = A.AddVecRow(Row, true, VectorFirst, Err);
      return Made(std::move(R), Err);
    }
    case boJoinAcross: {
      std::unique_ptr<TqxMatrix> R = A.AddVecCol(B, VectorFirst, Err);
      return Made(std::move(R), Err);
    }
    default: return TEvalOperand::Failure(ErrDims);   // excluded by the kind rules
  }
}

// ---- vector with vector ----

TEvalOperand VecVec(TExprBinOp Op, TqxDFVec& A, const TqxDFVec& B) {
  std::int16_t Err = 0;
  switch (Op) {
    case boMul: {
      const double D = A.DotProduct(B, Err);
      // Err decides whether D means anything, so it is tested before the number is used.
      return Err ? TEvalOperand::Failure(Err) : TEvalOperand::Number(D);
    }
    case boKron: case boHorKron: return Made(A.KronProd(B), 0);
    case boJoinDown: {
      std::unique_ptr<TqxDFVec> Top = CopyDFVec(A), Bottom = CopyDFVec(B);
      std::unique_ptr<TqxMatrix> R = VecsToMatrix(Top, Bottom, Err);
      return Made(std::move(R), Err);
    }
    case boJoinAcross: {
      // The join extends a copy of A, leaving the operand as it was: (1, 2) with (3) gives (1, 2,
      // 3).
      std::unique_ptr<TqxDFVec> Joined = CopyDFVec(A);
      ConcatDFVec(Joined, B, false, B.GetLen());
      return Made(std::move(Joined), 0);
    }
    default: {
      std::unique_ptr<TqxDFVec> R = A.ElemOpVector(B, static_cast<std::uint8_t>(Op), true, Err);
      return Made(std::move(R), Err);
    }
  }
}

}  // namespace

// A vtNull operand gives vtNull, so one invalid part makes the whole expression around it invalid.
// The answers must match the kinds ApplyBinary really produces.
std::uint8_t BinaryKind(TExprBinOp Op, std::uint8_t Left, std::uint8_t Right) {
  if (!IsOperand(Left) || !IsOperand(Right)) return X;
  const int l = Slot(Left), r = Slot(Right);
  switch (Op) {
    case boMul: return MulKinds[l][r];
    case boKron: case boHorKron: return KronKinds[l][r];
    case boPow: return PowKinds[l][r];
    case boJoinDown: return JoinDownKinds[l][r];
    case boJoinAcross: return JoinAcrossKinds[l][r];
    case boNone: return X;
    default: return ElemWiseKinds[l][r];
  }
}

// The range test also covers the -1 that FunctionCode gives for an unknown name; the answer is
// then vtNull.
std::uint8_t FunctionKind(int Code, std::uint8_t Arg) {
  if (Code < 0 || Code >= static_cast<int>(FunctionKinds.size()) || !IsOperand(Arg)) return X;
  return FunctionKinds[static_cast<std::size_t>(Code)][static_cast<std::size_t>(Slot(Arg))];
}

// Mixed pairs are reordered so that each helper gets its number or matrix in a fixed place, with a
// flag for the original order: 2 - M calls NumMat with 2 and true, M - 2 with 2 and false. A
// vtNull operand matches no pair and yields 501 instead of its own code, so stop at the first
// failure to keep that code.
TEvalOperand ApplyBinary(TExprBinOp Op, const TEvalOperand& Left, const TEvalOperand& Right) {
  const std::uint8_t L = Left.Kind, R = Right.Kind;
  if (L == vtNumeric && R == vtNumeric) return NumNum(Op, Left.Value, Right.Value);
  if (L == vtNumeric && R == vtMatrix) return NumMat(Op, Left.Value, *Right.Matrix(), true);
  if (L == vtMatrix && R == vtNumeric) return NumMat(Op, Right.Value, *Left.Matrix(), false);
  if (L == vtNumeric && R == vtVector) return NumVec(Op, Left.Value, *Right.Vector(), true);
  if (L == vtVector && R == vtNumeric) return NumVec(Op, Right.Value, *Left.Vector(), false);
  if (L == vtMatrix && R == vtMatrix) return MatMat(Op, *Left.Matrix(), *Right.Matrix());
  if (L == vtMatrix && R == vtVector) return MatVec(Op, *Left.Matrix(), *Right.Vector(), false);
  if (L == vtVector && R == vtMatrix) return MatVec(Op, *Right.Matrix(), *Left.Vector(), true);
  if (L == vtVector && R == vtVector) return VecVec(Op, *Left.Vector(), *Right.Vector());
  return TEvalOperand::Failure(ErrDims);   // excluded by the kind rules
}

// A failed argument is passed on with its own code, unlike in ApplyBinary.
TEvalOperand ApplyPrefix(TExprPrefixOp Op, const TEvalOperand& Arg) {
  // Negation multiplies by -1; "not" is the comparison with 0 (1 where the value is 0 exactly).
  const std::uint8_t Code = Op == poNeg ? 3 : 9;
  const double Other = Op == poNeg ? -1.0 : 0.0;
  switch (Arg.Kind) {
    case vtNumeric:
      return TEvalOperand::Number(Op == poNeg ? ScalarMul(-1.0, Arg.Value) : ScalarEQ(Arg.Value, 0.0));
    case vtMatrix: return Made(Arg.Matrix()->ElemOpScalar(Code, false, Other, true), 0);
    case vtVector: return Made(Arg.Vector()->ElemOpScalar(Code, true, Other, false), 0);
    default: return TEvalOperand::Failure(Arg.ErrorCode);
  }
}

namespace {

// The listed codes read the number as an order or count through CountArg, so I(3.9) builds the
// identity of order 3 and I(-1) throws. The rest are scalar functions applied to the value itself.
TEvalOperand FunctionOfNumber(int Code, double X) {
  switch (Code) {
    case 34: return Made(MakeIdentity(CountArg(X)), 0);
    case 35: return Made(MakeHelmertReparam(CountArg(X)), 0);
    case 36: return Made(MakeControlReparam(CountArg(X)), 0);
    case 37: return Made(MakeBinaryContrasts(CountArg(X)), 0);
    case 49: return Made(MakeProfileReparam(CountArg(X)), 0);
    case 63: return Made(MakeIndicatorReparam(CountArg(X)), 0);
    case 64: return Made(MakeMeanReparam(CountArg(X)), 0);
    case 50: return Made(RandomIntVec(CountArg(X), 1000, 1), 0);
    case 52: return Made(NormalRandomVec(CountArg(X)), 0);
    case 59: return Made(RandomizeTreatments(CountArg(X)), 0);
    case 60: return Made(MakeHilbert(CountArg(X)), 0);
    default: return TEvalOperand::Number(ScalarFunction(Code)(X));
  }
}

TEvalOperand FunctionOfMatrix(int Code, TqxMatrix& A) {
  int Count = 0;
  std::int16_t Err = 0;
  switch (Code) {
    case 19: {
      // Inv works in place, and A may be a variable's own matrix, so it is run on a copy. If it
      // sets Err, Made frees that copy.
      std::unique_ptr<TqxMatrix> R = CopyOfKind(A);
      R->Inv(Err, 1.0E-8);
      return Made(std::move(R), Err);
    }
    case 21: case 22: case 23: case 24: case 29: case 43: case 46: case 47:
      // Reduce receives the function code unchanged and has to know the same numbering. Count is
      // an output it requires and is not used here.
      return TEvalOperand::Number(A.Reduce(Code, Count));
    case 27: return Made(A.Ranks(true), 0);
    case 28: return Made(A.SortElements(true), 0);
    case 30: return Made(A.ElemFunction(30, true), 0);
    case 31: return Made(A.Transpose(), 0);
    case 32: return Made(A.ProdAtA(), 0);
    case 33: return Made(A.ProdAAt(), 0);
    case 40: return Made(A.MainDiagonal(), 0);
    // TODOS and ALGUM test for zero elements: TODOS(V > 0) is 1 exactly when no element is
    // positive, and TODOS(V) when every element is 0.
    case 41: return TEvalOperand::Number(A.AllCompare(9, 0.0) ? 1.0 : 0.0);
    case 42: return TEvalOperand::Number(A.AnyCompare(9, 0.0) ? 1.0 : 0.0);
    case 44: return Made(A.SortRanks(true, true), 0);
    case 45: {
      std::unique_ptr<TqxMatrix> R = A.PseudoInverse();
      // Made would report a missing result as 501; here it has to be 502.
      return R ? TEvalOperand::Owned(std::move(R)) : TEvalOperand::Failure(ErrSvd);
    }
    case 48: {
      int Rank = 0;
      std::unique_ptr<TqxSymmetric> S = SymmetricCopy(A);
      std::unique_ptr<TqxMatrix> L = S->Cholesky(Rank, true, 1.0E-8);
      // A factor of lower rank counts as a failure even if one was returned: rank 2 for a matrix
      // of 3 columns gives 503.
      if (!L || Rank != A.GetNCols()) return TEvalOperand::Failure(ErrSingular);
      return TEvalOperand::Owned(std::move(L));
    }
    case 53: return Made(A.Echelon(true), 0);
    case 54: return Made(A.GramSchmidt(), 0);
    case 55: {
      std::unique_ptr<TqxGeneral> G = GeneralCopy(A);
      // Orthogonalizes G itself, and G is then the result, which is why it must be a copy of A.
      G->ModGramSchmidt(false);
      return TEvalOperand::Owned(std::unique_ptr<TqxMatrix>(std::move(G)));
    }
    case 56: case 57: {
      std::unique_ptr<TqxMatrix> R = Code == 56 ? A.ProjectionMatrix() : A.ResidualProjection();
      return R ? TEvalOperand::Owned(std::move(R)) : TEvalOperand::Failure(ErrSingular);
    }
    case 61: case 62: {
      std::unique_ptr<TqxSymmetric> S = SymmetricCopy(A);
      return Made(Code == 61 ? SweepGInverse(*S) : SweepHMatrix(*S), 0);
    }
    default: return Made(A.ElemFunction(static_cast<std::uint8_t>(Code), true), 0);
  }
}

TEvalOperand FunctionOfVector(int Code, TqxDFVec& A) {
  int Count = 0;
  switch (Code) {
    case 21: return TEvalOperand::Number(A.SumAbs(Count));
    case 22: return TEvalOperand::Number(A.Mean(Count));
    case 23: return TEvalOperand::Number(A.Sum(Count));
    case 24: return TEvalOperand::Number(A.SumOfSq(Count));
    case 29: return TEvalOperand::Number(A.Norm(Count));
    case 27: return Made(A.Ranks(), 0);
    // Sort returns the general vector type, so AsDFVec brings it to the Double vector an operand
    // holds.
    case 28: return Made(AsDFVec(A.Sort(true, true)), 0);
    case 30: return Made(A.Accum(true), 0);
    // The second argument is one less than the number of elements, so 2 for a vector of 3.
    case 38: return Made(MakeOrthoPolyReparam(A, A.GetLen() - 1), 0);
    // MakeDiagonal is handed a vector of its own, since A may belong to a variable.
    case 39: return Made(MakeDiagonal(CopyDFVec(A)), 0);
    // An empty vector has no element equal to 0: both tests give 0.
    case 41: return TEvalOperand::Number(A.GetLen() > 0 && A.AllCompare(9, 0.0) ? 1.0 : 0.0);
    case 42: return TEvalOperand::Number(A.AnyCompare(9, 0.0) ? 1.0 : 0.0);
    case 44: return Made(A.SortRanks(true, false), 0);
    // The flag of Extreme asks for the smallest element: false serves MAX (46), true serves MIN
    // (47).
    case 46: return TEvalOperand::Number(A.Extreme(false));
    case 47: return TEvalOperand::Number(A.Extreme(true));
    case 51: return Made(NormalQuantileVec(A), 0);
    default: return Made(A.ElemFunction(Code, true), 0);
  }
}

}  // namespace

// Expects a code and kind that FunctionKind accepts; nothing is checked again here. The argument
// may be borrowed from a variable, so a helper that changes a matrix in place must do so on a
// copy.
TEvalOperand ApplyFunction(int Code, const TEvalOperand& Arg) {
  switch (Arg.Kind) {
    case vtNumeric: return FunctionOfNumber(Code, Arg.Value);
    case vtMatrix: return FunctionOfMatrix(Code, *Arg.Matrix());
    case vtVector: return FunctionOfVector(Code, *Arg.Vector());
    default: return TEvalOperand::Failure(Arg.ErrorCode);
  }
}
