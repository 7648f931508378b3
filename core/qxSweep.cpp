// The sweep operator on the lower triangle of a symmetric matrix. The status signs make one
// routine both sweep and unsweep a pivot.
#include "qxSweep.h"

#include <cmath>
#include <vector>

#include "qxExceptions.h"

namespace {

// Status of every pivot 1..n set to +1; SweepAll over 1..n.
std::unique_ptr<TqxLIVec> SweepEveryPivot(TqxSymmetric& A) {
  const int n = A.GetNRows();
  auto Status = std::make_unique<TqxLIVec>(n);
  auto Pivots = std::make_unique<TqxLIVec>(n);
  for (int i = 1; i <= n; ++i) {
    Status->SetInt(i, 1);
    Pivots->SetInt(i, i);
  }
  SweepAll(A, *Pivots, *Status);
  return Status;
}

}  // namespace

void SweepPivot(TqxSymmetric& A, int k, TqxLIVec& Status, double Tol) {
  const int n = A.GetNRows();
  if (k < 1 || k > n || Status.GetLen() < n) throw ERangeError("SweepPivot: índice de pivô inválido");
  // The stored rows of the lower triangle, worked on in place: row i holds a(i, 1..i). The
  // selection methods sweep a million times, so no virtual call per element.
  std::vector<double*> Row(static_cast<std::size_t>(n) + 1);
  std::vector<int> St(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    TqxDFVec* V = A.GetRow(i);
    if (V->GetLen() < i) throw ERangeError("SweepPivot: matriz simétrica incompleta");
    Row[static_cast<std::size_t>(i)] = V->Data();  // Row[i][j - 1] = a(i, j), j = 1..i
    St[static_cast<std::size_t>(i)] = Status.GetInt(i);
  }
  auto At = [&Row](int i, int j) -> double& {
    return i >= j ? Row[static_cast<std::size_t>(i)][j - 1] : Row[static_cast<std::size_t>(j)][i - 1];
  };
  const double a = At(k, k);
  const int Sk = St[static_cast<std::size_t>(k)];
  if (Sk == 1 && a <= Tol) return;
  if (a == 0.0) throw EMathError("Divisão por zero em ponto flutuante");
  double* Rk = Row[static_cast<std::size_t>(k)];
  for (int i = 1; i <= n; ++i) {
    if (i == k) continue;
    const int Si = St[static_cast<std::size_t>(i)];
    const double c = k < i ? At(i, k) / a : Si * Sk * At(i, k) / a;
    double* Ri = Row[static_cast<std::size_t>(i)];
    for (int j = 1; j <= i; ++j) {
      if (j == k) continue;
      const double d = j < k ? Rk[j - 1] : St[static_cast<std::size_t>(j)] * Sk * Row[static_cast<std::size_t>(j)][k - 1];
      Ri[j - 1] = Ri[j - 1] - c * d;
    }
  }
  // Elements (k, 1..k-1) change sign, (k+1..n, k) do not: the status signs account for it.
  for (int i = 1; i < k; ++i) Rk[i - 1] = -Rk[i - 1] / a;
  for (int j = k + 1; j <= n; ++j) Row[static_cast<std::size_t>(j)][k - 1] = Row[static_cast<std::size_t>(j)][k - 1] / a;
  Rk[k - 1] = 1.0 / a;
  Status.SetInt(k, -Sk);
  A.SetModified(true);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j)
      if (!std::isfinite(Row[static_cast<std::size_t>(i)][j - 1])) throw EMathError();
}

void ScaledDiagonal(const TqxSymmetric& A, TqxVec& v, double Factor) {
  for (int i = 1; i <= A.GetNRows(); ++i) v.Set(i, A.Get(i, i) * Factor);
}

void SweepAll(TqxSymmetric& A, const TqxVec& Pivots, TqxLIVec& Status) {
  const int n = A.GetNRows();
  std::vector<double> Tol(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) Tol[static_cast<std::size_t>(i)] = 1E-9 * A.Get(i, i);
  for (int p = 1; p <= Pivots.GetLen(); ++p) {
    const int k = Pivots.GetAsInteger(p);
    if (k < 1 || k > n) throw ERangeError("SweepAll: índice de pivô inválido");
    SweepPivot(A, k, Status, Tol[static_cast<std::size_t>(k)]);
  }
}

std::unique_ptr<TqxGeneral> SweepGInverse(TqxSymmetric& A) {
  const int n = A.GetNRows();
  const std::unique_ptr<TqxLIVec> Status = SweepEveryPivot(A);
  auto G = std::make_unique<TqxGeneral>(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      if (Status->GetInt(i) == -1 && Status->GetInt(j) == -1) G->Set(i, j, A.Get(i, j));
  return G;
}

std::unique_ptr<TqxGeneral> SweepHMatrix(TqxSymmetric& A) {
  const int n = A.GetNRows();
  const std::unique_ptr<TqxLIVec> Status = SweepEveryPivot(A);
  auto H = std::make_unique<TqxGeneral>(n, n);
  for (int i = 1; i <= n; ++i) {
    const bool SweptI = Status->GetInt(i) == -1;
    H->Set(i, i, SweptI ? 1.0 : 0.0);
    for (int j = i + 1; j <= n; ++j)
      if (SweptI != (Status->GetInt(j) == -1)) H->Set(i, j, A.Get(j, i));
  }
  return H;
}
