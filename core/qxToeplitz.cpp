/*
 * Keeps a square matrix with constant diagonals as one vector v of 2N - 1 numbers and works on v
 * directly. Get and Set turn an index pair into one position of v, and Copy walks v when the
 * target is Toeplitz too. Solve checks the shape of B, runs Levinson on v and row 1 of B, and
 * appends the result to B as a new row, even when a singular minor stopped the recursion early.
 */
#include "qxToeplitz.h"

#include <cmath>
#include <vector>

#include "qxExceptions.h"
#include "qxKindSupport.h"
#include "qxMatrixProd.h"

namespace {

constexpr std::int16_t ToeplitzImproperDims = 501;
constexpr std::int16_t SingularToeplitzMinor = 1105;

// Levinson's recursion for sum over j of r(n + i - j)·x(j) = y(i), i = 1..n, with r 1-based
// (r(n) the main diagonal). Fills x as far as it gets; false at a zero diagonal or a singular
// leading minor.
bool Levinson(const TqxVec& r, const TqxVec& y, int n, std::vector<double>& x) {
  const auto R = [&r](int k) { return static_cast<long double>(r.Get(k)); };
  // Refuses a zero divisor or a result that is not finite as a double. Out is left alone then, so
  // a failed x(m + 1) keeps the 0 that Solve put there.
  const auto Quotient = [](long double Num, long double Den, double& Out) {
    if (Den == 0) return false;
    const double Q = static_cast<double>(Num / Den);
    if (!std::isfinite(Q)) return false;
    Out = Q;
    return true;
  };
  if (!Quotient(y.Get(1), R(n), x[1])) return false;
  if (n == 1) return true;
  std::vector<double> g(static_cast<std::size_t>(n) + 1), h(static_cast<std::size_t>(n) + 1);
  const auto G = [&g](int k) -> double& { return g[static_cast<std::size_t>(k)]; };
  const auto H = [&h](int k) -> double& { return h[static_cast<std::size_t>(k)]; };
  const auto X = [&x](int k) -> double& { return x[static_cast<std::size_t>(k)]; };
  G(1) = static_cast<double>(R(n - 1) / R(n));
  H(1) = static_cast<double>(R(n + 1) / R(n));
  for (int m = 1; m < n; ++m) {
    // Each pass extends the solved leading system from order m to m + 1. For v = (1, 2, 3), a
    // matrix with rows (2, 1) and (3, 2), and y = (4, 7): x(1) = 2 and g(1) = 0.5, then sxn = -1
    // and sd = -0.5 give x(2) = 2, and x(1) becomes 2 - 2·0.5 = 1.
    const int m1 = m + 1;
    long double sxn = -y.Get(m1), sd = -R(n);
    for (int j = 1; j <= m; ++j) {
      sxn += R(n + m1 - j) * X(j);
      sd += R(n + m1 - j) * G(m - j + 1);
    }
    if (!Quotient(sxn, sd, X(m1))) return false;
    for (int j = 1; j <= m; ++j) X(j) -= X(m1) * G(m - j + 1);
    // Has to come before the next sums: at m1 = n they would read r(0) and r(2n), outside v.
    if (m1 == n) return true;
    long double sgn = -R(n - m1), shn = -R(n + m1), sgd = -R(n);
    for (int j = 1; j <= m; ++j) {
      sgn += R(n + j - m1) * G(j);
      shn += R(n + m1 - j) * H(j);
      sgd += R(n + j - m1) * H(m - j + 1);
    }
    if (!Quotient(sgn, sgd, G(m1)) || !Quotient(shn, sd, H(m1))) return false;
    const double gm = G(m1), hm = H(m1);
    // g and h are updated from each other's old values, so both ends of a pair are read before
    // either is written. For odd m the last pair is the middle element alone, j = k, and both
    // stores give the same number.
    int k = m;
    for (int j = 1; j <= (m + 1) / 2; ++j, --k) {
      const double gj = G(j), gk = G(k), hj = H(j), hk = H(k);
      G(j) = gj - gm * hk;
      G(k) = gk - gm * hj;
      H(j) = hj - hm * gk;
      H(k) = hk - hm * gj;
    }
  }
  return true;
}

}  // namespace

TqxToeplitz::TqxToeplitz(int N) : TqxGeneratedMatrix(N, mkToeplitz, 2 * N - 1) {}

std::string TqxToeplitz::GetObjectClassName() const { return "TqxToeplitz"; }
std::string TqxToeplitz::GetBlockName() const { return "qxGeneral"; }
std::string TqxToeplitz::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxToeplitz";
}

double TqxToeplitz::Get(int i, int j) const {
  // The pair itself is checked, since one outside the matrix can still map inside v: in order 3,
  // (4, 4) would give v(3).
  CheckIndex(i, j);
  return Storage().Get(GetNRows() - j + i);
}

void TqxToeplitz::Set(int i, int j, double Value) {
  CheckIndex(i, j);
  Storage().Set(GetNRows() - j + i, Value);
  SetModified(true);
}

void TqxToeplitz::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    mtToeplitz");
  TqxMatrix::PrintHeader(Out);
}

std::unique_ptr<TqxMatrix> TqxToeplitz::Copy(int Kind) const {
  std::unique_ptr<TqxMatrix> R;
  if (Kind >= mkGeneral && Kind <= mkTriangular) {
    R = ConvertByElements(*this, Kind, false);
    if (Kind != mkDiagonal) CopyRowNamesTo(*R);
    return R;
  }
  if (Kind != mkToeplitz) return nullptr;
  const int n = GetNRows();
  auto T = std::make_unique<TqxToeplitz>(n);
  for (int k = 1; k <= 2 * n - 1; ++k) T->Storage().Set(k, Storage().Get(k));
  if (const auto* Names = GetRowNames()) T->SetRowNames(*Names);
  CopyNamesTo(*this, *T);
  return T;
}

std::unique_ptr<TqxMatrix> TqxToeplitz::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X, bool NewMatrix) {
  return ElemOpScalarAs(*this, mkToeplitz, Op, ScalarFirst, X, NewMatrix);
}

void TqxToeplitz::Solve(TqxMatrix& B, std::int16_t& ErrCode) {
  const int n = GetNRows();
  if (DispatchKind(B) != mkGeneral || B.RowCount() < 1 || B.GetNCols() != n || B.GetRow(1)->GetLen() != n) {
    ErrCode = ToeplitzImproperDims;
    return;
  }
  std::vector<double> x(static_cast<std::size_t>(n) + 1, 0.0);
  // Order 0 skips Levinson, which reads y(1) at once.
  ErrCode = n == 0 || Levinson(Storage(), *B.GetRow(1), n, x) ? 0 : SingularToeplitzMinor;
  auto Solution = TqxDFVec::Create(n);
  for (int i = 1; i <= n; ++i) Solution->Set(i, x[static_cast<std::size_t>(i)]);
  B.Add(std::move(Solution));
}

void RegisterToeplitzKind() {
  RegisterMatrixKind(mkToeplitz, [] { return std::make_unique<TqxToeplitz>(0); });
}
