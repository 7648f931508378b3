/*
 * Computes products, element-wise operations, conversions, transposes and Kronecker products of
 * the matrix kinds. Methods that can meet unfit operands check them through Fits, which sets
 * ErrCode, and many then choose a path by DispatchKind so that the zeros of diagonal and
 * triangular operands are skipped. The heavier products pass row views to DenseProduct, while the
 * others loop in this code, mostly summing in long double and narrowing through Stored. Row and
 * column numbers start at 1, but the raw pointers taken from row views are indexed from 0. The
 * element-wise operations may change the object itself and then return an empty pointer.
 */
#include "qxMatrixProd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "qxConstTypes.h"
#include "qxDenseProduct.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGeneral.h"

namespace {

constexpr std::int16_t ProdImproperDims = 501;

// A sum or product of raw values as the Double it is stored as: a value beyond the Double range
// is an arithmetic fault (EMathError), never an infinity.
double Stored(long double S) {
  // isfinite also catches NaN, which the comparison with DBL_MAX would let through. The second
  // test matters where long double is wider than double: a sum of 1e400 is finite there but has no
  // finite Double.
  if (!std::isfinite(S) || std::fabs(S) > static_cast<long double>(DBL_MAX)) throw EMathError();
  return static_cast<double>(S);
}

// Element-wise codes whose operands do not commute (- / ^ >= > <= <).
bool NonCommuting(std::uint8_t Op) noexcept {
  // Codes 0 (+) and 3 (*) are left out because swapping their operands changes nothing.
  return Op == 1 || Op == 2 || (Op >= 4 && Op <= 8);
}

bool IsSquare(const TqxMatrix& M) noexcept { return M.GetNRows() == M.GetNCols(); }

// ErrCode := 0 when the operands fit, else 501 (improper dimensions).
bool Fits(bool Ok, std::int16_t& ErrCode) noexcept {
  // ErrCode is written on success too, so a code left by an earlier call does not linger.
  ErrCode = Ok ? 0 : ProdImproperDims;
  return Ok;
}

// F'A F, general, where the factor F is B (B'A B) or B' (B A B'). A diagonal B scales:
// element (i, j) = b_i b_j A(i, j). Otherwise column by column: t = A' f_i, then element (i, k)
// = t' f_k, with one work vector; a triangular B skips its zeros (column i of F is non-zero
// from row i down when F = B, up to row i when F = B').
std::unique_ptr<TqxMatrix> Congruence(const TqxMatrix& A, const TqxMatrix& B, bool FactorIsB) {
  // N is the order of A and M that of the result: a 3 x 2 B with FactorIsB takes a 3 x 3 A to a 2
  // x 2 result.
  const int N = A.GetNRows(), M = FactorIsB ? B.GetNCols() : B.GetNRows(), KB = DispatchKind(B);
  auto R = std::make_unique<TqxGeneral>(M, M);
  if (KB == mkDiagonal) {
    // A diagonal B equals its transpose, so both forms share this branch. With diagonal (2, 3),
    // element (1, 2) is 6 times A(1, 2).
    for (int i = 1; i <= M; ++i)
      for (int j = 1; j <= M; ++j)
        R->Set(i, j, Stored(static_cast<long double>(B.Get(i, i)) * B.Get(j, j) * A.Get(i, j)));
    return R;
  }
  auto F = [&](int k, int i) { return FactorIsB ? B.Get(k, i) : B.Get(i, k); };
  const bool Tri = KB == mkTriangular;
  // With a triangular B of order 3, the sum for column 2 of F runs over 2..3 when F = B and over
  // 1..2 when F = B'.
  auto First = [&](int i) { return Tri && FactorIsB ? i : 1; };
  auto Last = [&](int i) { return Tri && !FactorIsB ? i : N; };
  // Element 0 stays unused so that t takes the same 1-based index as Get.
  std::vector<long double> t(static_cast<std::size_t>(N) + 1);
  for (int i = 1; i <= M; ++i) {
    for (int l = 1; l <= N; ++l) {
      long double S = 0;
      for (int k = First(i); k <= Last(i); ++k) S += static_cast<long double>(F(k, i)) * A.Get(k, l);
      // The partial sum is kept in long double and is not range-checked; only the finished element
      // goes through Stored.
      t[static_cast<std::size_t>(l)] = S;
    }
    // Every k is computed, not just k <= i, because A need not be symmetric.
    for (int k = 1; k <= M; ++k) {
      long double S = 0;
      for (int l = First(k); l <= Last(k); ++l) S += t[static_cast<std::size_t>(l)] * F(l, k);
      R->Set(i, k, Stored(S));
    }
  }
  return R;
}

}  // namespace

// ---- Kinds --------------------------------------------------------------------------------------

int DispatchKind(const TqxMatrix& M) noexcept {
  const int Kind = M.GetKind();
  // A code outside the built-in range counts as general, so the branches on KA and KB need no case
  // for it.
  return Kind >= mkGeneral && Kind <= mkToeplitz ? Kind : mkGeneral;
}

// Makes an N x N matrix with the rows its kind stores. A code out of range and a kind without a
// maker throw different exceptions; N = 0 gives a matrix with neither rows nor column names.
std::unique_ptr<TqxMatrix> NewMatrixOfKind(int Kind, int N) {
  if (Kind == mkGeneral) return std::make_unique<TqxGeneral>(N, N);
  if (Kind < mkSymmetric || Kind > mkToeplitz)
    throw ERangeError("Tipo de matriz inválido: " + std::to_string(Kind));
  std::unique_ptr<TqxMatrix> M = CreateMatrixOfKind(Kind);
  if (!M) throw Exception("Tipo de matriz não registrado: " + std::to_string(Kind));
  if (N > 0) {
    switch (Kind) {
      case mkSymmetric:
      case mkTriangular:
        // Row i stores just i elements, so N = 3 takes 1 + 2 + 3 = 6 values and nothing above the
        // diagonal has a place of its own.
        for (int i = 1; i <= N; ++i) M->AttachRow(TqxDFVec::Create(i));
        break;
      case mkToeplitz:
        // A Toeplitz matrix is constant along each diagonal, so one value per diagonal is enough:
        // 5 values for N = 3.
        M->AttachRow(TqxDFVec::Create(2 * N - 1));
        break;
      default:  // diagonal and Vandermonde: one row of N
        M->AttachRow(TqxDFVec::Create(N));
        break;
    }
  }
  // The number of attached rows does not give the order for every kind (a diagonal matrix has one
  // row for any N), so both dimensions are set explicitly.
  M->SetNRows(N);
  M->SetNCols(N);
  if (N > 0) {
    std::vector<std::string> Names;
    Names.reserve(static_cast<std::size_t>(N));
    for (int j = 1; j <= N; ++j) Names.push_back("Col" + std::to_string(j));
    M->SetColNames(std::move(Names));
  }
  return M;
}

void CopyNamesTo(const TqxMatrix& Src, TqxMatrix& R) {
  // An unnamed source leaves the name that R already has.
  if (!Src.GetName().empty()) R.SetName(Src.GetName());
  const std::vector<std::string>* From = Src.GetColNames();
  if (!From || R.GetNCols() == 0) return;
  std::vector<std::string> Names;
  Names.reserve(static_cast<std::size_t>(R.GetNCols()));
  // Each column takes the source's name, else the one R already has, else the default. With 2
  // source names and 4 columns in R, columns 3 and 4 keep R's own names. The list is completed
  // before SetColNames because R's old names are still read here.
  for (int j = 1; j <= R.GetNCols(); ++j) {
    if (j <= static_cast<int>(From->size()))
      Names.push_back((*From)[static_cast<std::size_t>(j - 1)]);
    else if (R.HasColNames() && j <= static_cast<int>(R.GetColNames()->size()))
      Names.push_back((*R.GetColNames())[static_cast<std::size_t>(j - 1)]);
    else
      Names.push_back("Col" + std::to_string(j));
  }
  R.SetColNames(std::move(Names));
}

// Builds a new matrix by reading Src through Get, so it works from any source kind. For symmetric
// and triangular targets just the elements with j <= i are read, and what Src holds above the
// diagonal does not reach the result.
std::unique_ptr<TqxMatrix> ConvertByElements(const TqxMatrix& Src, int Kind, bool RowNames) {
  std::unique_ptr<TqxMatrix> R;
  int Rows = 0;
  switch (Kind) {
    case mkGeneral:
      R = std::make_unique<TqxGeneral>(Src.GetNRows(), Src.GetNCols());
      Rows = Src.GetNRows();
      for (int i = 1; i <= Rows; ++i)
        for (int j = 1; j <= Src.GetNCols(); ++j) R->Set(i, j, Src.Get(i, j));
      break;
    case mkSymmetric:
    case mkDiagonal:
    case mkTriangular:
      // A non-square source gives its leading square block: nothing is invented beyond it.
      Rows = std::min(Src.GetNRows(), Src.GetNCols());
      R = NewMatrixOfKind(Kind, Rows);
      for (int i = 1; i <= Rows; ++i) {
        if (Kind == mkDiagonal)
          R->Set(i, i, Src.Get(i, i));
        else
          for (int j = 1; j <= i; ++j) R->Set(i, j, Src.Get(i, j));
      }
      break;
    default:
      // Vandermonde and Toeplitz targets are not built from elements; callers must be ready for a
      // null result.
      return nullptr;
  }
  // A diagonal result keeps its N rows in one stored row, so row names are not carried to it.
  if (RowNames && Kind != mkDiagonal)
    for (int i = 1; i <= Rows; ++i) {
      const std::string Name = Src.GetRowName(i);
      if (!Name.empty()) R->SetRowName(i, Name);
    }
  CopyNamesTo(Src, *R);
  return R;
}

// ---- Product workers ----------------------------------------------------------------------------

std::unique_ptr<TqxMatrix> ProdGeneral(const TqxMatrix& A, const TqxMatrix& B) {
  // K, the length of each sum, comes from B; the caller must already have checked that A has K
  // columns.
  const int N = A.GetNRows(), M = B.GetNCols(), K = B.GetNRows();
  auto R = std::make_unique<TqxGeneral>(N, M);
  // An empty operand returns the N x M matrix just as its constructor made it, before any row view
  // is built.
  if (N == 0 || M == 0 || K == 0) return R;
  const TqxRowsView a(A, N, K), b(B, K, M);
  // The empty range asks for full sums. The flag before the result is true in the calls whose
  // result is symmetric or triangular, where storage exists for j <= i alone.
  DenseProduct({a}, {b}, N, M, K, {}, false, TqxResultRows(*R));
  return R;
}

// Pre gives D M, which scales the rows of M; otherwise M D scales its columns. With diagonal (2,
// 3) and first row (1, 4) of M, the first row of the result is (2, 8) for D M and (2, 12) for M D.
std::unique_ptr<TqxMatrix> ProdDiagonal(const TqxMatrix& M, const TqxMatrix& D, bool Pre) {
  std::unique_ptr<TqxMatrix> R;
  if (Pre) {
    const int N = D.GetNRows(), C = M.GetNCols();
    R = std::make_unique<TqxGeneral>(N, C);
    if (N == 0 || C == 0) return R;
    const TqxRowsView m(M, N, C);
    const TqxResultRows Out(*R);
    for (int i = 1; i <= N; ++i) {
      const long double d = D.Get(i, i);
      const double* X = m.Row(i);
      double* Y = Out.Row(i);
      // d is long double, so the product is formed wide and Stored can refuse it before it is
      // narrowed. If it throws, the half-filled result is released with R.
      for (int j = 0; j < C; ++j) Y[j] = Stored(d * X[j]);
    }
  } else {
    const int N = M.GetNRows(), C = M.GetNCols();
    R = std::make_unique<TqxGeneral>(N, D.GetNCols());
    if (N == 0 || C == 0) return R;
    if (C > D.GetNCols()) throw ERangeError();  // column i of the result is column i of M
    std::vector<long double> d(static_cast<std::size_t>(C));
    // The diagonal is read once here, since each of the N rows below needs all of it.
    for (int i = 1; i <= C; ++i) d[static_cast<std::size_t>(i - 1)] = D.Get(i, i);
    const TqxRowsView m(M, N, C);
    const TqxResultRows Out(*R);
    for (int s = 1; s <= N; ++s) {
      const double* X = m.Row(s);
      double* Y = Out.Row(s);
      for (int i = 0; i < C; ++i) Y[i] = Stored(d[static_cast<std::size_t>(i)] * X[i]);
    }
  }
  return R;
}

// The result is general in both orders, because M may have non-zero elements anywhere; the
// structure of T serves only to shorten the sums.
std::unique_ptr<TqxMatrix> ProdTriangular(const TqxMatrix& M, const TqxMatrix& T, bool Pre) {
  std::unique_ptr<TqxMatrix> R;
  if (Pre) {
    // T M: the sum of element (i, j) runs over k = 1..i.
    const int N = T.GetNRows(), C = M.GetNCols();
    R = std::make_unique<TqxGeneral>(N, C);
    if (N == 0 || C == 0) return R;
    const TqxRowsView t(T, N, N), m(M, N, C);
    // The sum stops at k = i: element (2, j) is T(2, 1) M(1, j) + T(2, 2) M(2, j), since T(2, 3)
    // is zero.
    DenseProduct({t}, {m}, N, C, N, {TqxSumFrom::One, TqxSumTo::Row}, false, TqxResultRows(*R));
  } else {
    // M T: the sum of element (i, j) runs over k = j..NCols(M).
    const int N = M.GetNRows(), C = T.GetNCols(), K = M.GetNCols();
    R = std::make_unique<TqxGeneral>(N, C);
    if (N == 0 || C == 0 || K == 0) return R;
    const TqxRowsView m(M, N, K), t(T, K, C);
    // The sum starts at k = j: with K = 3, element (i, 2) is M(i, 2) T(2, 2) + M(i, 3) T(3, 2).
    DenseProduct({m}, {t}, N, C, K, {TqxSumFrom::Col, TqxSumTo::K}, false, TqxResultRows(*R));
  }
  return R;
}

std::unique_ptr<TqxMatrix> ProdDiagDiag(const TqxMatrix& D1, const TqxMatrix& D2) {
  // The order is taken from D1 alone, so the caller must have made sure that D2 matches it.
  const int N = D1.GetNRows();
  std::unique_ptr<TqxMatrix> R = NewMatrixOfKind(mkDiagonal, N);
  for (int i = 1; i <= N; ++i) R->Set(i, i, Stored(static_cast<long double>(D1.Get(i, i)) * D2.Get(i, i)));
  return R;
}

std::unique_ptr<TqxMatrix> ProdDiagTriang(const TqxMatrix& D, const TqxMatrix& T, bool Pre) {
  const int N = D.GetNRows();
  // Scaling rows or columns leaves the zeros above the diagonal in place, so the result can stay
  // triangular.
  std::unique_ptr<TqxMatrix> R = NewMatrixOfKind(mkTriangular, N);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= i; ++j) {
      // D T scales row i of T by d(i); T D scales column j by d(j).
      const long double d = D.Get(Pre ? i : j, Pre ? i : j);
      // With diagonal (2, 3) and T(2, 1) = 5, element (2, 1) is 15 for D T and 10 for T D.
      R->Set(i, j, Stored(d * T.Get(i, j)));
    }
  return R;
}

std::unique_ptr<TqxMatrix> ProdTriangTriang(const TqxMatrix& T1, const TqxMatrix& T2) {
  const int N = T1.GetNRows();
  std::unique_ptr<TqxMatrix> R = NewMatrixOfKind(mkTriangular, N);
  if (N == 0) return R;
  const TqxRowsView a(T1, N, N), b(T2, N, N);
  // T1 is zero for k > i and T2 for k < j, so the sum runs over k = j..i; element (3, 2) needs k =
  // 2 and 3 only.
  DenseProduct({a}, {b}, N, N, N, {TqxSumFrom::Col, TqxSumTo::Row}, true, TqxResultRows(*R));
  return R;
}

// ---- Element-wise workers -----------------------------------------------------------------------

void ElemOpFull(const TqxMatrix& A, const TqxMatrix& B, std::uint8_t Op, TqxMatrix& R) {
  const TScalarOperator F = ScalarOperator(Op);
  // A code without a scalar operator is no error: R is left as it was.
  if (!F) return;
  // R may be A itself, because each element depends only on the same position in A and B and is
  // read before it is written.
  for (int i = 1; i <= A.GetNRows(); ++i)
    for (int j = 1; j <= A.GetNCols(); ++j) R.Set(i, j, F(A.Get(i, j), B.Get(i, j)));
}

void ElemOpLower(const TqxMatrix& A, const TqxMatrix& B, std::uint8_t Op, TqxMatrix& R) {
  const TScalarOperator F = ScalarOperator(Op);
  if (!F) return;
  // Covers just the stored half. When R is A itself, visiting (1, 2) as well as (2, 1) would apply
  // the operation twice to the one value they share.
  for (int i = 1; i <= A.GetNRows(); ++i)
    for (int j = 1; j <= std::min(i, A.GetNCols()); ++j) R.Set(i, j, F(A.Get(i, j), B.Get(i, j)));
}

void ElemOpDiagonal(const TqxMatrix& A, const TqxVec& v, std::uint8_t Op, TqxMatrix& R, bool Swap) {
  const TScalarOperator F = ScalarOperator(Op);
  if (!F) return;
  // Swap counts only for codes where order matters. For code 1 (-) with a = 5 and b = 2, the
  // result is 3, or -3 with Swap.
  const bool VFirst = Swap && NonCommuting(Op);
  const int N = std::min(A.GetNRows(), A.GetNCols());
  for (int i = 1; i <= N; ++i) {
    const double a = A.Get(i, i), b = v.Get(i);
    R.Set(i, i, VFirst ? F(b, a) : F(a, b));
  }
}

// ---- Conversion, transpose and vector forms ----------------------------------------------------

std::unique_ptr<TqxMatrix> TqxMatrix::Copy(int TargetKind) const {
  // Row names are dropped here, while TqxGeneral's own Copy keeps them; both give null for a kind
  // that ConvertByElements does not build.
  return ConvertByElements(*this, TargetKind, false);
}

std::unique_ptr<TqxMatrix> TqxGeneral::Copy(int TargetKind) const {
  return ConvertByElements(*this, TargetKind, true);
}

std::unique_ptr<TqxMatrix> TqxMatrix::Transpose() const {
  const int N = GetNRows(), M = GetNCols();
  // The result is general whatever the kind of the source.
  auto R = std::make_unique<TqxGeneral>(M, N);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= M; ++j) R->Set(j, i, Get(i, j));
  // Row names become column names (an unnamed row keeps the column's default name) and
  // column names become row names.
  if (N > 0) {
    std::vector<std::string> Names = *R->GetColNames();
    for (int i = 1; i <= N; ++i) {
      std::string Name = GetRowName(i);
      if (!Name.empty()) Names[static_cast<std::size_t>(i - 1)] = std::move(Name);
    }
    R->SetColNames(std::move(Names));
  }
  // The list of names may be shorter than the matrix is wide, so the loop ends at whichever limit
  // comes first.
  if (HasColNames())
    for (int j = 1; j <= M && j <= static_cast<int>(GetColNames()->size()); ++j) R->SetRowName(j, GetColName(j));
  return R;
}

std::unique_ptr<TqxDFVec> TqxMatrix::AsVector() const {
  // Elements are laid out row by row: in a 2 x 3 matrix, element (2, 1) lands at position 4.
  auto V = TqxDFVec::Create(GetNRows() * GetNCols());
  int k = 0;
  for (int i = 1; i <= GetNRows(); ++i)
    for (int j = 1; j <= GetNCols(); ++j) V->Set(++k, Get(i, j));
  return V;
}

std::unique_ptr<TqxDFVec> TqxMatrix::MainDiagonal() const {
  // A non-square matrix gives the diagonal of its leading square block: 3 values for 3 x 5.
  const int N = std::min(GetNRows(), GetNCols());
  auto V = TqxDFVec::Create(N);
  for (int i = 1; i <= N; ++i) V->Set(i, Get(i, i));
  return V;
}

// ---- Element-wise operations --------------------------------------------------------------------

std::unique_ptr<TqxMatrix> TqxMatrix::ElemOpScalar(std::uint8_t, bool, double, bool) {
  // An empty return would read as "changed in place", as in TqxGeneral's version, so a kind
  // without its own version throws.
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: ElemOpScalar não implementado");
}

std::unique_ptr<TqxMatrix> TqxGeneral::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X, bool NewMatrix) {
  std::unique_ptr<TqxMatrix> Made;
  if (NewMatrix) {
    Made = Copy(mkGeneral);
    // A data set's copy is general in any case: the rows are plain Doubles.
    if (!Made || Made->GetKind() != mkGeneral) Made = ConvertByElements(*this, mkGeneral, true);
  }
  // From here on the copy and the object itself are handled alike. The method returns an empty
  // pointer when this object holds the result.
  TqxMatrix& R = Made ? *Made : *this;
  for (int i = 1; i <= R.RowCount(); ++i) R.GetRow(i)->ElemOpScalar(Op, false, X, ScalarFirst);
  R.SetModified(true);
  return Made;
}

// The result's kind follows from both operands and the code. Two symmetric operands stay
// symmetric, a diagonal B gives a diagonal result for * and, when A is diagonal too, for + - / max
// min; the remaining cases are general. An empty pointer means either unfit dimensions or a result
// held by this object, so read ErrCode to tell them apart.
std::unique_ptr<TqxMatrix> TqxMatrix::ElemOpMatrix(const TqxMatrix& B, std::uint8_t Op, bool NewMatrix,
                                                   std::int16_t& ErrCode) {
  if (!Fits(B.GetNRows() == GetNRows() && B.GetNCols() == GetNCols(), ErrCode)) return nullptr;
  const int KA = DispatchKind(*this), KB = DispatchKind(B);
  // The general result of the rows that run over all elements: A itself when A is general and
  // may change, else a general copy of A.
  auto GeneralTarget = [&](bool InPlaceAllowed) -> std::unique_ptr<TqxMatrix> {
    // Null tells the caller to write into this object. Other kinds cannot store every element, so
    // they get a general copy even when NewMatrix is false.
    if (InPlaceAllowed && KA == mkGeneral && !NewMatrix) return nullptr;
    std::unique_ptr<TqxMatrix> C = Copy(mkGeneral);
    if (!C || C->GetKind() != mkGeneral) C = ConvertByElements(*this, mkGeneral, true);
    return C;
  };
  auto KindCopy = [&](int Kind) -> std::unique_ptr<TqxMatrix> {
    // Asked only for symmetric and diagonal kinds, both of which ConvertByElements can build, so
    // the result is not null.
    std::unique_ptr<TqxMatrix> C = Copy(Kind);
    if (!C) C = ConvertByElements(*this, Kind, true);
    return C;
  };

  if (KB == mkSymmetric && KA == mkSymmetric) {
    std::unique_ptr<TqxMatrix> Made = NewMatrix ? KindCopy(mkSymmetric) : nullptr;
    ElemOpLower(*this, B, Op, Made ? *Made : *this);
    return Made;  // empty when A itself holds the result
  }
  if (KB == mkDiagonal) {
    const bool KeepsDiagonal = Op <= 3 || Op == 13 || Op == 14;  // + - / * max min
    // b is a separate copy of the diagonal, so it keeps its values even if B is this same object
    // and is overwritten below.
    std::unique_ptr<TqxDFVec> b = B.MainDiagonal();
    if (KA == mkDiagonal && KeepsDiagonal) {
      std::unique_ptr<TqxMatrix> Made = NewMatrix ? KindCopy(mkDiagonal) : nullptr;
      ElemOpDiagonal(*this, *b, Op, Made ? *Made : *this, false);
      return Made;  // empty when A itself holds the result
    }
    if (KA != mkDiagonal && (Op == 0 || Op == 1)) {
      // B is zero off its diagonal: only A's diagonal changes.
      std::unique_ptr<TqxMatrix> Made = GeneralTarget(false);
      // GeneralTarget(false) makes a copy whatever NewMatrix says: A stays unchanged and the
      // caller must take the returned matrix.
      ElemOpDiagonal(*Made, *b, Op, *Made, false);
      return Made;
    }
    if (KA != mkDiagonal && Op == 3) {
      // Off the diagonal B supplies a zero factor, so only the diagonal is kept. This too is a new
      // matrix whatever NewMatrix says.
      std::unique_ptr<TqxMatrix> Made = KindCopy(mkDiagonal);
      ElemOpDiagonal(*Made, *b, Op, *Made, false);
      return Made;
    }
    // Diagonal A with ^, comparisons, or, and: a general copy over all elements, zeros included.
    std::unique_ptr<TqxMatrix> Made = GeneralTarget(KA != mkDiagonal);
    ElemOpFull(*this, B, Op, Made ? *Made : *this);
    return Made;  // empty when A itself holds the result
  }
  std::unique_ptr<TqxMatrix> Made = GeneralTarget(true);
  ElemOpFull(*this, B, Op, Made ? *Made : *this);
  return Made;  // empty when A itself holds the result
}

// ---- Products -----------------------------------------------------------------------------------

std::unique_ptr<TqxMatrix> TqxMatrix::Mult(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!Fits(GetNCols() == B.GetNRows(), ErrCode)) return nullptr;
  // Only the structure of B is used here. Symmetric, Vandermonde and Toeplitz have no fixed zeros
  // to skip, so they take the general path.
  switch (DispatchKind(B)) {
    case mkDiagonal: return ProdDiagonal(*this, B, false);
    case mkTriangular: return ProdTriangular(*this, B, false);
    default: return ProdGeneral(*this, B);
  }
}

// PreMult gives x'A, otherwise A x. For a 2 x 3 matrix, PreMult needs an x of length 2 and returns
// 3 values; without it x has length 3 and 2 values come back.
std::unique_ptr<TqxDFVec> TqxMatrix::VecMult(const TqxVec& x, bool PreMult, std::int16_t& ErrCode) const {
  if (!Fits(x.GetLen() == (PreMult ? GetNRows() : GetNCols()), ErrCode)) return nullptr;
  const int N = PreMult ? GetNCols() : GetNRows();
  auto V = TqxDFVec::Create(N);
  for (int i = 1; i <= N; ++i) {
    long double S = 0;
    for (int k = 1; k <= x.GetLen(); ++k)
      S += static_cast<long double>(x.Get(k)) * (PreMult ? Get(k, i) : Get(i, k));
    V->Set(i, Stored(S));
  }
  return V;
}

std::unique_ptr<TqxMatrix> TqxMatrix::TranspMul1(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!Fits(GetNCols() == B.GetNCols(), ErrCode)) return nullptr;
  const int KB = DispatchKind(B);
  if (KB == mkDiagonal) return ProdDiagonal(*this, B, false);  // B' = B
  const int N = GetNRows(), M = B.GetNRows(), K = GetNCols();
  auto R = std::make_unique<TqxGeneral>(N, M);
  if (N == 0 || M == 0 || K == 0) return R;
  const TqxRowsView a(*this, N, K), b(B, M, K);
  // A triangular B holds row s up to column s.
  const TqxSumRange Range{TqxSumFrom::One, KB == mkTriangular ? TqxSumTo::Col : TqxSumTo::K};
  // The true beside b asks for its transpose, so the view keeps B's own M x K shape and nothing is
  // transposed in memory.
  DenseProduct({a}, {b, true}, N, M, K, Range, false, TqxResultRows(*R));
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::ProdAtB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!Fits(GetNRows() == B.GetNRows(), ErrCode)) return nullptr;
  const int KB = DispatchKind(B);
  const int N = GetNCols(), M = B.GetNCols(), K = GetNRows();
  auto R = std::make_unique<TqxGeneral>(N, M);
  if (KB == mkDiagonal) {
    // Element (c, d) sums A(k, c) B(k, d) over k, and with a diagonal B only k = d is left.
    for (int c = 1; c <= N; ++c)
      for (int d = 1; d <= M; ++d) R->Set(c, d, Stored(static_cast<long double>(Get(d, c)) * B.Get(d, d)));
    return R;
  }
  if (N == 0 || M == 0 || K == 0) return R;
  const TqxRowsView a(*this, K, N), b(B, K, M);
  // A triangular B holds column d from row d down.
  const TqxSumRange Range{KB == mkTriangular ? TqxSumFrom::Col : TqxSumFrom::One, TqxSumTo::K};
  DenseProduct({a, true}, {b}, N, M, K, Range, false, TqxResultRows(*R));
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::ProdAAt() const {
  const int N = GetNRows(), K = GetNCols();
  std::unique_ptr<TqxMatrix> R = NewMatrixOfKind(mkSymmetric, N);
  if (N == 0 || K == 0) return R;
  const TqxRowsView a(*this, N, K);
  // A A' is symmetric, so just the half with j <= i is computed, which is all that the result
  // stores.
  DenseProduct({a}, {a, true}, N, N, K, {}, true, TqxResultRows(*R));
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::ProdAtA() const {
  // A'A is the cross product over the full range of rows.
  return CrossProdRows(1, GetNRows());
}

std::unique_ptr<TqxMatrix> TqxMatrix::CrossProdRows(int From, int To) const {
  // Rows outside the matrix hold nothing to add: the range is cut to 1..NRows.
  From = std::max(From, 1);
  // With 10 rows, a range of 0..12 becomes 1..10. A range that ends up empty gives K <= 0 and
  // returns the symmetric matrix as NewMatrixOfKind made it.
  To = std::min(To, GetNRows());
  const int N = GetNCols(), K = To - From + 1;
  std::unique_ptr<TqxMatrix> R = NewMatrixOfKind(mkSymmetric, N);
  if (N == 0 || K <= 0) return R;
  // The view begins at row From, so its row 1 is row From of this matrix and no rows are copied by
  // hand.
  const TqxRowsView a(*this, K, N, From);
  DenseProduct({a, true}, {a}, N, N, K, {}, true, TqxResultRows(*R));
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  // A must be square, but B need not be: the result has the order of B's columns here and of B's
  // rows in ProdBABt.
  if (!Fits(IsSquare(*this) && B.GetNRows() == GetNRows(), ErrCode)) return nullptr;
  return Congruence(*this, B, true);
}

std::unique_ptr<TqxMatrix> TqxMatrix::ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!Fits(IsSquare(*this) && B.GetNCols() == GetNRows(), ErrCode)) return nullptr;
  return Congruence(*this, B, false);
}

// Returns x'A x, or MissValue when the dimensions do not fit. For A with rows (2, 1) and (1, 3)
// and x = (1, 2), S is 4 and then 7, so Q = 1 * 4 + 2 * 7 = 18.
double TqxMatrix::QuadForm(const TqxVec& x, std::int16_t& ErrCode) const {
  if (!Fits(IsSquare(*this) && x.GetLen() == GetNRows(), ErrCode)) return MissValue;
  long double Q = 0;
  for (int i = 1; i <= GetNRows(); ++i) {
    long double S = 0;
    for (int a = 1; a <= GetNRows(); ++a) S += static_cast<long double>(Get(a, i)) * x.Get(a);
    Q += x.Get(i) * S;
  }
  return Stored(Q);
}

// Gives b'A b for column b = j of B, which is element (j, j) of ProdBtAB, without building the
// whole product. A column number out of range is reported through ErrCode like a bad dimension.
double TqxMatrix::ColQuadForm(const TqxMatrix& B, int j, std::int16_t& ErrCode) const {
  if (!Fits(IsSquare(*this) && B.GetNRows() == GetNRows() && j >= 1 && j <= B.GetNCols(), ErrCode))
    return MissValue;
  const int KB = DispatchKind(B);
  if (KB == mkDiagonal) {
    const long double b = B.Get(j, j);
    // Column j of a diagonal B has one non-zero element, so the double sum shrinks to a single
    // term.
    return Stored(b * b * Get(j, j));
  }
  // A triangular B holds column j from row j down.
  const int First = KB == mkTriangular ? j : 1;
  long double Q = 0;
  for (int d = First; d <= GetNRows(); ++d) {
    long double S = 0;
    for (int f = First; f <= GetNRows(); ++f) S += static_cast<long double>(Get(f, d)) * B.Get(f, j);
    Q += B.Get(d, j) * S;
  }
  return Stored(Q);
}

// Computes C'A D, with A as this matrix, one result row at a time: t holds row i of C'A and is
// then multiplied by each column of D. No intermediate matrix is stored.
std::unique_ptr<TqxMatrix> TqxMatrix::TripleProduct(const TqxMatrix& C, const TqxMatrix& D,
                                                    std::int16_t& ErrCode) const {
  if (!Fits(C.GetNRows() == GetNRows() && GetNCols() == D.GetNRows(), ErrCode)) return nullptr;
  const int M = C.GetNCols(), P = D.GetNCols();
  auto R = std::make_unique<TqxGeneral>(M, P);
  std::vector<long double> t(static_cast<std::size_t>(GetNCols()) + 1);
  for (int i = 1; i <= M; ++i) {
    for (int l = 1; l <= GetNCols(); ++l) {  // t = A' c_i
      long double S = 0;
      for (int r = 1; r <= GetNRows(); ++r) S += static_cast<long double>(C.Get(r, i)) * Get(r, l);
      t[static_cast<std::size_t>(l)] = S;
    }
    for (int k = 1; k <= P; ++k) {
      long double S = 0;
      for (int l = 1; l <= GetNCols(); ++l) S += t[static_cast<std::size_t>(l)] * D.Get(l, k);
      R->Set(i, k, Stored(S));
    }
  }
  return R;
}

// ---- Kronecker products -------------------------------------------------------------------------

std::unique_ptr<TqxMatrix> TqxMatrix::Kronecker(const TqxMatrix& B) const {
  const int AR = GetNRows(), AC = GetNCols(), BR = B.GetNRows(), BC = B.GetNCols();
  auto R = std::make_unique<TqxGeneral>(AR * BR, AC * BC);
  const TqxRowsView a(*this, AR, AC), b(B, BR, BC);
  if (AR * BR == 0 || AC * BC == 0) return R;
  const TqxResultRows Out(*R);
  for (int f = 1; f <= AR; ++f)
    for (int g = 1; g <= BR; ++g) {
      const double *X = a.Row(f), *Y = b.Row(g);
      // Each row f of A fills a block of BR result rows: with BR = 3, f = 2 and g = 1 give row 4.
      double* Z = Out.Row((f - 1) * BR + g);
      // Z moves on by BC for each element of A's row, so the copies of B's row lie side by side.
      for (int k = 0; k < AC; ++k, Z += BC)
        for (int l = 0; l < BC; ++l) Z[l] = ScalarMul(X[k], Y[l]);
    }
  return R;
}

// Each result row is the matching row of A repeated once per element of x and scaled by it: x =
// (2, 3) and row (1, 4) give (2, 8, 3, 12).
std::unique_ptr<TqxMatrix> TqxMatrix::VecKronecker(const TqxVec& x) const {
  const int N = GetNCols(), Rows = GetNRows(), L = x.GetLen();
  auto R = std::make_unique<TqxGeneral>(Rows, L * N);
  if (Rows == 0 || L * N == 0) return R;
  std::vector<double> xs(static_cast<std::size_t>(L));
  for (int m = 1; m <= L; ++m) xs[static_cast<std::size_t>(m - 1)] = x.Get(m);
  const TqxRowsView a(*this, Rows, N);
  const TqxResultRows Out(*R);
  for (int i = 1; i <= Rows; ++i) {
    const double* X = a.Row(i);
    double* Z = Out.Row(i);
    for (int m = 0; m < L; ++m, Z += N)
      for (int j = 0; j < N; ++j) Z[j] = ScalarMul(X[j], xs[static_cast<std::size_t>(m)]);
  }
  return R;
}

// Gives the Kronecker product of column a of this matrix and column b of B. This is column (a - 1)
// * NCols(B) + b of the full Kronecker product, without building the rest.
std::unique_ptr<TqxDFVec> TqxMatrix::ColKronecker(const TqxMatrix& B, int a, int b) const {
  const int AR = GetNRows(), BR = B.GetNRows();
  auto V = TqxDFVec::Create(AR * BR);
  if (AR == 0 || BR == 0) return V;
  std::vector<double> Bb(static_cast<std::size_t>(BR));
  for (int h = 1; h <= BR; ++h) Bb[static_cast<std::size_t>(h - 1)] = B.Get(h, b);
  double* Z = V->Data();
  for (int e = 1; e <= AR; ++e) {
    const double Ae = Get(e, a);
    // Z runs straight through the vector, so the value for rows e and h lands at position (e - 1)
    // * BR + h.
    for (int h = 0; h < BR; ++h) *Z++ = ScalarMul(Ae, Bb[static_cast<std::size_t>(h)]);
  }
  return V;
}

// Pairs equal row numbers only, so the result keeps N rows while its columns multiply: rows (1, 2)
// and (3, 4) give (3, 4, 6, 8).
std::unique_ptr<TqxMatrix> TqxMatrix::HorKronecker(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!Fits(GetNRows() == B.GetNRows(), ErrCode)) return nullptr;
  const int N = GetNRows(), AC = GetNCols(), BC = B.GetNCols();
  auto R = std::make_unique<TqxGeneral>(N, AC * BC);
  const TqxRowsView a(*this, N, AC), b(B, N, BC);
  if (N == 0 || AC * BC == 0) return R;
  const TqxResultRows Out(*R);
  for (int d = 1; d <= N; ++d) {
    const double *X = a.Row(d), *Y = b.Row(d);
    double* Z = Out.Row(d);
    for (int k = 0; k < AC; ++k, Z += BC) {
      const long double x = X[k];
      // These products go through Stored, so one beyond the Double range throws EMathError.
      for (int l = 0; l < BC; ++l) Z[l] = Stored(x * Y[l]);
    }
  }
  return R;
}
