/*
 * Implements a square matrix that stores only i elements for row i and reads zero above the
 * diagonal. The products that take an operand check its dimensions first and return nullptr or
 * MissValue on a mismatch; those taking a matrix then choose their route by DispatchKind(B), to
 * skip zeros. The loops here gather sums in long double and pass them through StoredSum before
 * storing or returning them. Inv works over the matrix itself, so the order of its steps matters.
 */
#include "qxTriangular.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxKindSupport.h"
#include "qxMatrixProd.h"
#include "qxSymmetric.h"

namespace {

constexpr std::int16_t TriImproperDims = 501;
constexpr std::int16_t TriSingularOnInversion = 1103;

}  // namespace

TqxTriangular::TqxTriangular(int N) : TqxMatrix(N, N) {
  SetKind(mkTriangular);
  ReserveRows(static_cast<std::size_t>(N));
  // Get and Set rely on these lengths: for i >= j, element (i, j) is position j of row i.
  for (int i = 1; i <= N; ++i) PushRow(TqxDFVec::Create(i));
}

std::string TqxTriangular::GetObjectClassName() const { return "TqxTriangular"; }
std::string TqxTriangular::GetBlockName() const { return "qxGeneral"; }
std::string TqxTriangular::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxTriangular";
}

double TqxTriangular::Get(int i, int j) const {
  if (i < j) {
    // As i < j, these two tests bound both indices.
    if (i < 1 || j > GetNCols()) throw ERangeError("Índice fora dos limites da matriz");
    return 0.0;
  }
  return GetRow(i)->Get(j);
}

void TqxTriangular::Set(int i, int j, double Value) {
  if (i < j) return;
  GetRow(i)->Set(j, Value);
  SetModified(true);
}

void TqxTriangular::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    mtTriangular");
  TqxMatrix::PrintHeader(Out);
}

void TqxTriangular::WriteData(TqxStreamWriter& Writer) { WriteRowRecords(*this, Writer); }
void TqxTriangular::ReadData(TqxStreamReader& Reader) { ReadLowerRows(*this, Reader); }
bool TqxTriangular::StoredShapeIsValid() const { return LowerRowsShapeIsValid(*this); }

std::unique_ptr<TqxMatrix> TqxTriangular::Copy(int Kind) const {
  if (Kind < mkGeneral || Kind > mkTriangular) return nullptr;
  return ConvertByElements(*this, Kind, true);
}

std::unique_ptr<TqxMatrix> TqxTriangular::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                                       bool NewMatrix) {
  // Adding 2, for example, turns the zeros above the diagonal into 2, which this kind cannot hold,
  // so the general kind is asked for.
  return ElemOpScalarAs(*this, ElemOpScalarKeepsKind(Op, ScalarFirst) ? mkTriangular : mkGeneral, Op,
                        ScalarFirst, X, NewMatrix);
}

// ---- Products -------------------------------------------------------------------------------

std::unique_ptr<TqxMatrix> TqxTriangular::Mult(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (GetNCols() != B.GetNRows()) {
    ErrCode = TriImproperDims;
    return nullptr;
  }
  ErrCode = 0;
  switch (DispatchKind(B)) {
    case mkDiagonal: return ProdDiagTriang(B, *this, false);
    case mkTriangular: return ProdTriangTriang(*this, B);
    default: return ProdTriangular(B, *this, true);
  }
}

std::unique_ptr<TqxDFVec> TqxTriangular::VecMult(const TqxVec& x, bool PreMult, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (x.GetLen() != n) {
    ErrCode = TriImproperDims;
    return nullptr;
  }
  ErrCode = 0;
  auto R = TqxDFVec::Create(n);
  for (int i = 1; i <= n; ++i) {
    // With PreMult, element i of x'·A sums down column i from the diagonal; otherwise element i of
    // A·x sums along row i up to it. Rows (2, 0) and (3, 4) with x = (5, 6) give (28, 24) and (10,
    // 39).
    long double Sum = 0;
    if (PreMult)
      for (int b = i; b <= n; ++b) Sum += static_cast<long double>(Get(b, i)) * x.Get(b);
    else
      for (int b = 1; b <= i; ++b) Sum += static_cast<long double>(Get(i, b)) * x.Get(b);
    R->Set(i, StoredSum(Sum));
  }
  return R;
}

std::unique_ptr<TqxMatrix> TqxTriangular::TranspMul1(const TqxMatrix& B, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (GetNCols() != B.GetNCols()) {
    ErrCode = TriImproperDims;
    return nullptr;
  }
  ErrCode = 0;
  const int Kind = DispatchKind(B);
  if (Kind == mkDiagonal) return ProdDiagTriang(B, *this, false);  // B' = B
  const bool Lower = Kind == mkTriangular;
  const int m = B.GetNRows();
  auto R = std::make_unique<TqxGeneral>(n, m);
  for (int r = 1; r <= n; ++r)
    for (int s = 1; s <= m; ++s) {
      long double Sum = 0;
      // Element (r, s) of A·B' pairs row r of A with row s of B. Row r of A ends at p = r, and row
      // s of a lower triangular B at p = s, so the shorter row bounds the sum.
      for (int p = 1; p <= (Lower ? std::min(r, s) : r); ++p) Sum += static_cast<long double>(Get(r, p)) * B.Get(s, p);
      R->Set(r, s, StoredSum(Sum));
    }
  return R;
}

std::unique_ptr<TqxMatrix> TqxTriangular::ProdAtB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (n != B.GetNRows()) {
    ErrCode = TriImproperDims;
    return nullptr;
  }
  ErrCode = 0;
  const int Kind = DispatchKind(B);
  const int m = B.GetNCols();
  auto R = std::make_unique<TqxGeneral>(n, m);
  if (Kind == mkDiagonal) {
    // A' is upper triangular, so a(k, i)·b(k, k) can be non-zero only for k >= i. The triangular
    // kind stores nothing there, hence the general result.
    for (int i = 1; i <= n; ++i)
      for (int k = i; k <= m; ++k) R->Set(i, k, StoredSum(static_cast<long double>(Get(k, i)) * B.Get(k, k)));
    return R;
  }
  const bool Lower = Kind == mkTriangular;
  for (int b = 1; b <= n; ++b)
    for (int i = 1; i <= m; ++i) {
      long double Sum = 0;
      // Column b of A starts at row b, and column i of a lower triangular B at row i, so the later
      // start is enough: b = 2 and i = 3 begin at j = 3.
      for (int j = Lower ? std::max(b, i) : b; j <= n; ++j) Sum += static_cast<long double>(Get(j, b)) * B.Get(j, i);
      R->Set(b, i, StoredSum(Sum));
    }
  return R;
}

std::unique_ptr<TqxMatrix> TqxTriangular::ProdAAt() const {
  const int n = GetNRows();
  auto R = std::make_unique<TqxSymmetric>(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      long double Sum = 0;
      // Row j is the shorter one, as j <= i, so k stops there. Rows (2, 0) and (3, 4) give 4, 6
      // and 25 for (1, 1), (2, 1) and (2, 2).
      for (int k = 1; k <= j; ++k) Sum += static_cast<long double>(Get(i, k)) * Get(j, k);
      R->Set(i, j, StoredSum(Sum));
    }
  return R;
}

std::unique_ptr<TqxMatrix> TqxTriangular::ProdAtA() const {
  const int n = GetNRows();
  auto R = std::make_unique<TqxSymmetric>(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      long double Sum = 0;
      // Columns i and j can both be non-zero only from row i down, as i >= j. Rows (2, 0) and (3,
      // 4) give 13, 12 and 16 for (1, 1), (2, 1) and (2, 2).
      for (int a = i; a <= n; ++a) Sum += static_cast<long double>(Get(a, i)) * Get(a, j);
      R->Set(i, j, StoredSum(Sum));
    }
  return R;
}

std::unique_ptr<TqxMatrix> TqxTriangular::ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, true, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxTriangular::ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, false, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxTriangular::Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const {
  if (!CongruenceFits(*this, B, Transposed, ErrCode)) return nullptr;
  // With a diagonal B the product keeps this matrix's zeros: b_i·b_j·a(i, j).
  std::unique_ptr<TqxMatrix> R;
  if (DispatchKind(B) == mkDiagonal) {
    R = std::make_unique<TqxTriangular>(GetNRows());
  } else {
    // B'·A·B has the order of B's columns, B·A·B' that of its rows.
    const int m = Transposed ? B.GetNCols() : B.GetNRows();
    R = std::make_unique<TqxGeneral>(m, m);
  }
  CongruenceSums(*this, B, Transposed, true, false, *R);
  return R;
}

double TqxTriangular::QuadForm(const TqxVec& x, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (x.GetLen() != n) {
    ErrCode = TriImproperDims;
    return MissValue;
  }
  ErrCode = 0;
  long double Sum = 0;
  for (int i = 1; i <= n; ++i) {
    // Inner is element i of A'·x. Rows (2, 0) and (3, 4) with x = (5, 6) give 5·28 + 6·24 = 284.
    long double Inner = 0;
    for (int a = i; a <= n; ++a) Inner += static_cast<long double>(Get(a, i)) * x.Get(a);
    Sum += x.Get(i) * Inner;
  }
  return StoredSum(Sum);
}

double TqxTriangular::ColQuadForm(const TqxMatrix& B, int j, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (B.GetNRows() != n || j < 1 || j > B.GetNCols()) {
    ErrCode = TriImproperDims;
    return MissValue;
  }
  ErrCode = 0;
  const int Kind = DispatchKind(B);
  // Column j of a diagonal B has just b(j, j), so the double sum shrinks to one term.
  if (Kind == mkDiagonal) return StoredSum(static_cast<long double>(B.Get(j, j)) * B.Get(j, j) * Get(j, j));
  // b'·A·b over the rows where column j of B (from row j when B is lower) and A can be non-zero.
  const int From = Kind == mkTriangular ? j : 1;
  long double Sum = 0;
  for (int d = From; d <= n; ++d) {
    long double Inner = 0;
    for (int f = d; f <= n; ++f) Inner += static_cast<long double>(Get(f, d)) * B.Get(f, j);
    Sum += B.Get(d, j) * Inner;
  }
  return StoredSum(Sum);
}

void TqxTriangular::Inv(std::int16_t& ErrCode, double Tol) {
  const int n = GetNRows();
  for (int i = 1; i <= n; ++i) {
    const double d = Get(i, i);
    // A value equal to Tol is refused too. The elements below the diagonal are still untouched at
    // that point, but for i > 1 the matrix no longer holds A.
    if (std::fabs(d) <= Tol) {
      ErrCode = TriSingularOnInversion;
      return;
    }
    Set(i, i, StoredSum(1.0L / d));
  }
  // Column j of the inverse, top to bottom, from the inverted diagonal and the elements of
  // column j already replaced.
  for (int j = 1; j < n; ++j)
    for (int k = j + 1; k <= n; ++k) {
      // Uses a(k, m) with m >= j, not yet replaced, and inverse elements (m, j) with m < k,
      // already final, so columns must go left to right and each one top to bottom. For rows (2,
      // 0) and (3, 4) the diagonal becomes 0.5 and 0.25, then (2, 1) = -0.25·(3·0.5) = -0.375.
      long double Sum = 0;
      for (int m = j; m < k; ++m) Sum += static_cast<long double>(Get(k, m)) * Get(m, j);
      Set(k, j, StoredSum(-Get(k, k) * Sum));
    }
  ErrCode = 0;
}

void RegisterTriangularKind() {
  RegisterMatrixKind(mkTriangular, [] { return std::make_unique<TqxTriangular>(0); });
}
