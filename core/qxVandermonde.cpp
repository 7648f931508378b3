/*
 * Represents a square matrix whose row i holds the powers 0 to N - 1 of one stored number x(i),
 * computing elements on demand in Get. Solve takes q from row 1 of B and finds w such that the sum
 * over i of w(i)·x(i)^(k - 1) is q(k) for k = 1..N, then appends w to B.
 */
#include "qxVandermonde.h"

#include <vector>

#include "qxExceptions.h"
#include "qxKindSupport.h"
#include "qxMath.h"
#include "qxMatrixProd.h"

namespace {

constexpr std::int16_t VandImproperDims = 501;

}  // namespace

TqxVandermonde::TqxVandermonde(int N) : TqxGeneratedMatrix(N, mkVandermonde, N) {}

std::string TqxVandermonde::GetObjectClassName() const { return "TqxVandermonde"; }
std::string TqxVandermonde::GetBlockName() const { return "qxGeneral"; }
std::string TqxVandermonde::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxVandermonde";
}

double TqxVandermonde::Get(int i, int j) const {
  CheckIndex(i, j);
  // Column 1 is 1 even for x = 0, and column 2 is x itself, so the power is computed only from
  // column 3 on: x = 3 and j = 4 give 27.
  if (j == 1) return 1.0;
  const double x = Storage().Get(i);
  return j == 2 ? x : StoredSum(RealPower(x, j - 1));
}

void TqxVandermonde::Set(int i, int j, double Value) {
  CheckIndex(i, j);
  // Row i is the powers of x(i): column 2 is its only free value.
  if (j != 2) throw Exception("Somente a coluna 2 de uma matriz de Vandermonde pode ser alterada");
  Storage().Set(i, Value);
  SetModified(true);
}

void TqxVandermonde::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    mtVandermonde");
  TqxMatrix::PrintHeader(Out);
}

std::unique_ptr<TqxMatrix> TqxVandermonde::Copy(int Kind) const {
  if (Kind >= mkGeneral && Kind <= mkTriangular) return ConvertByElements(*this, Kind, false);
  if (Kind != mkVandermonde) return nullptr;
  const int n = GetNRows();
  auto R = std::make_unique<TqxVandermonde>(n);
  for (int i = 1; i <= n; ++i) R->Storage().Set(i, Storage().Get(i));
  if (const auto* Names = GetRowNames()) R->SetRowNames(*Names);
  CopyNamesTo(*this, *R);
  return R;
}

std::unique_ptr<TqxMatrix> TqxVandermonde::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X, bool) {
  // Doubling, for example, makes column 1 all 2, which is no power 0, so the result is a new
  // general matrix whatever the caller asks.
  return ElemOpScalarAs(*this, mkGeneral, Op, ScalarFirst, X, true);
}

void TqxVandermonde::Solve(TqxMatrix& B, std::int16_t& ErrCode) {
  const int n = GetNRows();
  if (DispatchKind(B) != mkGeneral || B.RowCount() < 1 || B.GetNCols() != n || B.GetRow(1)->GetLen() != n) {
    ErrCode = VandImproperDims;
    return;
  }
  // Two equal values of x are reported by EMathError instead, thrown before B gets its new row.
  ErrCode = 0;
  const TqxDFVec& q = *B.GetRow(1);
  auto w = TqxDFVec::Create(n);
  if (n == 1) {
    w->Set(1, q.Get(1));
  } else if (n > 1) {
    const TqxDFVec& x = Storage();
    // Coefficients of the master polynomial (z - x(1))..(z - x(n)) without its leading term.
    std::vector<long double> c(static_cast<std::size_t>(n) + 1, 0.0L);
    c[static_cast<std::size_t>(n)] = -x.Get(1);
    for (int i = 2; i <= n; ++i) {
      const long double xx = -x.Get(i);
      // c(j) is the coefficient of z^(j - 1). j must go up, since each step needs c(j + 1) from
      // before this factor. For x = (2, 3) the result is c(1) = 6 and c(2) = -5.
      for (int j = n + 1 - i; j <= n - 1; ++j) c[static_cast<std::size_t>(j)] += xx * c[static_cast<std::size_t>(j + 1)];
      c[static_cast<std::size_t>(n)] += xx;
    }
    // Synthetic division by (z - x(i)) gives row i of the inverse.
    for (int i = 1; i <= n; ++i) {
      const long double xx = x.Get(i);
      long double t = 1, b = 1, s = q.Get(n);
      int k = n;
      for (int j = 2; j <= n; ++j) {
        // b runs through the quotient's coefficients, s gathers their products with q, and t
        // evaluates the quotient at x(i). For x = (2, 3), q = (1, 5) and i = 1: b = -5 + 2 = -3, s
        // = 5 - 3 = 2, t = 2 - 3 = -1, so w(1) = -2.
        b = c[static_cast<std::size_t>(k)] + xx * b;
        s += q.Get(k - 1) * b;
        t = xx * t + b;
        --k;
      }
      // t is the product of x(i) - x(m) over m != i: zero for two equal values of x.
      if (t == 0) throw EMathError();
      w->Set(i, StoredSum(s / t));
    }
  }
  B.Add(std::move(w));
}

void RegisterVandermondeKind() {
  RegisterMatrixKind(mkVandermonde, [] { return std::make_unique<TqxVandermonde>(0); });
}
