#include "qxSymmetric.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qxKindSupport.h"
#include "qxMatrixProd.h"
#include "qxTriangular.h"

namespace {

constexpr std::int16_t SymImproperDims = 501;
constexpr std::int16_t SymSingularOnInversion = 1103;
constexpr std::int16_t SingularInSolve = 1106;
constexpr double SymSolveTol = 1.0E-8;  // absolute pivot tolerance of Solve and of the inverse step

// Cholesky factor of the lower triangle held in L (read and written through Get/Set on j <= i),
// column by column; returns the number of pivots kept.
int CholeskyInPlace(TqxMatrix& L, double Tol) {
  const int n = L.GetNRows();
  int Rank = n;
  for (int q = 1; q <= n; ++q) {
    if (q > 1)
      for (int s = q; s <= n; ++s) {
        long double Sum = L.Get(s, q);
        for (int k = 1; k < q; ++k) Sum -= static_cast<long double>(L.Get(s, k)) * L.Get(q, k);
        L.Set(s, q, StoredSum(Sum));
      }
    // A negative pivot has no square root whatever the tolerance: it is dropped as well.
    if (L.Get(q, q) < Tol || L.Get(q, q) < 0) {
      L.Set(q, q, 0);
      --Rank;
    }
    const double r = std::sqrt(L.Get(q, q));
    for (int s = q; s <= n; ++s) L.Set(s, q, r == 0 ? 0.0 : L.Get(s, q) / r);
  }
  return Rank;
}

}  // namespace

TqxSymmetric::TqxSymmetric(int N) : TqxMatrix(N, N) {
  SetKind(mkSymmetric);
  Rows().reserve(static_cast<std::size_t>(N));
  for (int i = 1; i <= N; ++i) Rows().push_back(std::make_unique<TqxDFVec>(i));
}

std::string TqxSymmetric::GetObjectClassName() const { return "TqxSymmetric"; }
std::string TqxSymmetric::GetBlockName() const { return "qxGeneral"; }
std::string TqxSymmetric::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxSymmetric";
}

double TqxSymmetric::Get(int i, int j) const { return GetRow(std::max(i, j))->Get(std::min(i, j)); }

void TqxSymmetric::Set(int i, int j, double Value) {
  GetRow(std::max(i, j))->Set(std::min(i, j), Value);
  SetModified(true);
}

void TqxSymmetric::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    Simétrica");
  TqxMatrix::PrintHeader(Out);
}

void TqxSymmetric::WriteData(TqxStreamWriter& Writer) { WriteRowRecords(*this, Writer); }
void TqxSymmetric::ReadData(TqxStreamReader& Reader) { ReadLowerRows(*this, Reader); }
bool TqxSymmetric::StoredShapeIsValid() const { return LowerRowsShapeIsValid(*this); }

std::unique_ptr<TqxMatrix> TqxSymmetric::Copy(int Kind) const {
  if (Kind < mkGeneral || Kind > mkTriangular) return nullptr;
  return ConvertByElements(*this, Kind, true);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::Transpose() const { return Copy(mkSymmetric); }

std::unique_ptr<TqxMatrix> TqxSymmetric::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                                      bool NewMatrix) {
  return ElemOpScalarAs(*this, mkSymmetric, Op, ScalarFirst, X, NewMatrix);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, true, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, false, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const {
  if (!CongruenceFits(*this, B, Transposed, ErrCode)) return nullptr;
  auto R = std::make_unique<TqxSymmetric>(Transposed ? B.GetNCols() : B.GetNRows());
  CongruenceSums(*this, B, Transposed, false, true, *R);
  return R;
}

std::unique_ptr<TqxTriangular> TqxSymmetric::Cholesky(int& Rank, bool NewMatrix, double Tol) {
  if (!NewMatrix) {
    Rank = CholeskyInPlace(*this, Tol);
    return nullptr;
  }
  std::unique_ptr<TqxMatrix> C = Copy(mkTriangular);
  std::unique_ptr<TqxTriangular> L(static_cast<TqxTriangular*>(C.release()));
  Rank = CholeskyInPlace(*L, Tol);
  return L;
}

void TqxSymmetric::InvertFromCholesky(double Tol) {
  const int n = GetNRows();
  // M = L⁻¹ by forward substitution over the same storage, column j replaced top to bottom.
  for (int i = 1; i <= n; ++i) {
    const double d = Get(i, i);
    Set(i, i, std::fabs(d) > Tol ? StoredSum(1.0L / d) : 0.0);
  }
  for (int j = 1; j < n; ++j)
    for (int k = j + 1; k <= n; ++k) {
      long double Sum = 0;
      for (int a = j; a < k; ++a) Sum += static_cast<long double>(Get(k, a)) * Get(a, j);
      Set(k, j, StoredSum(-Get(k, k) * Sum));
    }
  // A⁻¹ = M'·M; element (k, j) reads only rows a >= k of columns j and k, not yet replaced.
  for (int j = 1; j <= n; ++j)
    for (int k = j; k <= n; ++k) {
      long double Sum = 0;
      for (int a = k; a <= n; ++a) Sum += static_cast<long double>(Get(a, k)) * Get(a, j);
      Set(k, j, StoredSum(Sum));
    }
}

void TqxSymmetric::Inv(std::int16_t& ErrCode, double Tol) {
  int Rank = 0;
  Cholesky(Rank, false, Tol);
  if (Rank < GetNRows()) {
    ErrCode = SymSingularOnInversion;
    return;
  }
  InvertFromCholesky(SymSolveTol);
  ErrCode = 0;
}

void TqxSymmetric::Solve(TqxMatrix& B, std::int16_t& ErrCode) {
  const int n = GetNRows();
  if (B.GetNRows() != n) {
    ErrCode = SymImproperDims;
    return;
  }
  int Rank = 0;
  Cholesky(Rank, false, SymSolveTol);
  ErrCode = Rank < n ? SingularInSolve : 0;
  // A zero pivot gives 0 for its component instead of the quotient.
  const auto Quotient = [](long double Num, double Den) { return Den == 0 ? 0.0 : StoredSum(Num / Den); };
  std::vector<double> y(static_cast<std::size_t>(n) + 1);
  for (int c = 1; c <= B.GetNCols(); ++c) {
    for (int r = 1; r <= n; ++r) {
      long double Sum = B.Get(r, c);
      for (int d = 1; d < r; ++d) Sum -= static_cast<long double>(Get(r, d)) * y[static_cast<std::size_t>(d)];
      y[static_cast<std::size_t>(r)] = Quotient(Sum, Get(r, r));
    }
    for (int r = n; r >= 1; --r) {
      long double Sum = y[static_cast<std::size_t>(r)];
      for (int j = r + 1; j <= n; ++j) Sum -= static_cast<long double>(Get(j, r)) * B.Get(j, c);
      B.Set(r, c, Quotient(Sum, Get(r, r)));
    }
  }
}

void RegisterSymmetricKind() {
  RegisterMatrixKind(mkSymmetric, [] { return std::make_unique<TqxSymmetric>(0); });
}
