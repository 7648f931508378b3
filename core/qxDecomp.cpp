// Matrix lists, the T D T' decomposition and Householder least squares.
#include "qxDecomp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "qxDenseWork.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxMatrixProd.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"

// ---- TqxDataSets -------------------------------------------------------------------------------

TqxDataSets::~TqxDataSets() = default;

void TqxDataSets::CheckIndex(int i) const {
  if (i < 0 || i >= Count())
    throw ERangeError("Índice da lista fora dos limites (" + std::to_string(i) + ")");
}

int TqxDataSets::Add(std::unique_ptr<T_NRC_InterfacedObject> Obj) {
  FItems.push_back(std::move(Obj));
  return Count() - 1;
}

std::unique_ptr<T_NRC_InterfacedObject> TqxDataSets::Delete(int i) {
  CheckIndex(i);
  std::unique_ptr<T_NRC_InterfacedObject> Obj = std::move(FItems[static_cast<std::size_t>(i)]);
  FItems.erase(FItems.begin() + i);
  return Obj;
}

T_NRC_InterfacedObject* TqxDataSets::GetItem(int i) const {
  CheckIndex(i);
  return FItems[static_cast<std::size_t>(i)].get();
}

void TqxDataSets::SetItem(int i, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
  CheckIndex(i);
  FItems[static_cast<std::size_t>(i)] = std::move(Obj);
}

TqxMatrix* TqxDataSets::GetMatrix(int i) const { return GetAs<TqxMatrix>(i); }
TqxVec* TqxDataSets::GetVec(int i) const { return GetAs<TqxVec>(i); }

std::unique_ptr<T_NRC_InterfacedObject> TqxDataSets::Take(int i) {
  CheckIndex(i);
  return std::move(FItems[static_cast<std::size_t>(i)]);
}

// ---- TqxTrDecomp ---------------------------------------------------------------------------------

TqxTrDecomp::TqxTrDecomp(const TqxMatrix& A, int Resp) : FResp(Resp), FSource(&A) {
  const int n = A.GetNCols();
  if (Resp < 0 || Resp > n) throw ERangeError("TqxTrDecomp: variável resposta inválida");
  if (A.GetNRows() != n) {
    FErrCode = 501;
    return;
  }
  Factorize(A);
  if (FErrCode != 0) return;
  auto L = std::make_unique<TqxTriangular>(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) L->Set(i, j, FatT()->Get(i, j));
  L->SetName("L_Inv");
  L->SetMLab("Inversa do fator triangular");
  L->Inv(FErrCode, FTolerance);
  const TqxTriangular& LRef = *L;
  Add(std::move(L));
  if (FErrCode != 0) return;
  for (int i = 1; i < Resp; ++i) FCoef.push_back(-LRef.Get(Resp, i));
  if (Resp > 0) ComputeCov(LRef);
}

void TqxTrDecomp::Factorize(const TqxMatrix& A) {
  const int n = A.GetNCols();
  FRank = n;
  TqxDenseWork T(n, n);
  FD.assign(static_cast<std::size_t>(n), 0.0);
  auto d = [this](int i) -> double& { return FD[static_cast<std::size_t>(i - 1)]; };
  for (int i = 1; i <= n; ++i) {
    long double Sum = A.Get(i, i);
    for (int k = 1; k < i; ++k) Sum -= static_cast<long double>(T(i, k)) * T(i, k) * d(k);
    d(i) = static_cast<double>(Sum);
    // The tolerance is absolute: it does not scale with the matrix.
    if (d(i) > FTolerance) {
      for (int f = i + 1; f <= n; ++f) {
        long double S = A.Get(f, i);
        for (int g = 1; g < i; ++g) S -= static_cast<long double>(T(i, g)) * T(f, g) * d(g);
        T(f, i) = static_cast<double>(S / d(i));
      }
    } else {
      --FRank;   // column i of T stays 0 below the diagonal; d(i) keeps its value
    }
    T(i, i) = 1.0;
  }
  if (FRank < n) FErrCode = 1103;
  auto FT = std::make_unique<TqxTriangular>(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) FT->Set(i, j, T(i, j));
  FT->SetName("FatT");
  FT->SetMLab("Fator triangular");
  auto FDiag = std::make_unique<TqxDiagonal>(n);
  for (int i = 1; i <= n; ++i) FDiag->Set(i, i, d(i));
  FDiag->SetName("FatD");
  FDiag->SetMLab("Fator diagonal");
  Add(std::move(FT));
  Add(std::move(FDiag));
}

void TqxTrDecomp::ComputeCov(const TqxTriangular& L) {
  const int m = FResp - 1;
  auto S = std::make_unique<TqxSymmetric>(m);
  for (int i = 1; i <= m; ++i)
    for (int j = i; j <= m; ++j) {
      long double Sum = 0.0L;
      for (int a = j; a <= m; ++a)
        Sum += static_cast<long double>(L.Get(a, i)) * L.Get(a, j) / FD[static_cast<std::size_t>(a - 1)];
      S->Set(j, i, static_cast<double>(Sum));
    }
  S->SetName("TD_Cov");
  S->SetMLab("Matriz de covariâncias");
  Add(std::move(S));
}

TqxMatrix* TqxTrDecomp::ItemMatrix(int i) const { return i < Count() ? GetMatrix(i) : nullptr; }
TqxTriangular* TqxTrDecomp::FatT() const { return dynamic_cast<TqxTriangular*>(ItemMatrix(0)); }
TqxDiagonal* TqxTrDecomp::FatD() const { return dynamic_cast<TqxDiagonal*>(ItemMatrix(1)); }
TqxTriangular* TqxTrDecomp::LInv() const { return dynamic_cast<TqxTriangular*>(ItemMatrix(2)); }
TqxSymmetric* TqxTrDecomp::Cov() const { return dynamic_cast<TqxSymmetric*>(ItemMatrix(3)); }

double TqxTrDecomp::DiagD(int i) const {
  return i >= 1 && i <= static_cast<int>(FD.size()) ? FD[static_cast<std::size_t>(i - 1)] : 0.0;
}

double TqxTrDecomp::Coef(int i) const {
  return i >= 1 && i <= static_cast<int>(FCoef.size()) ? FCoef[static_cast<std::size_t>(i - 1)] : 0.0;
}

// ---- TqxHouseLSP ---------------------------------------------------------------------------------

namespace {
// Householder vectors whose squared length falls to N times this are taken as vanishing. The
// tolerance is absolute, as the least-squares code has always used it.
constexpr double HouseholderTol = 9.5367431640625E-7;   // 2^-20
}  // namespace

TqxHouseLSP::TqxHouseLSP(TqxMatrix& A, int FirstResp) : FFirstResp(FirstResp), FSource(&A) {
  if (FirstResp < 1 || FirstResp > A.GetNCols() + 1)
    throw ERangeError("TqxHouseLSP: primeira resposta inválida");
  if (DispatchKind(A) != mkGeneral) throw ERangeError("TqxHouseLSP: a matriz deve ser geral");
  Decompose();
}

void TqxHouseLSP::Decompose() {
  TqxMatrix& Src = *FSource;
  const int p = FFirstResp - 1, N = Src.GetNRows(), M = Src.GetNCols();
  FErrCode = 0;
  // More regressors than rows leave a column with nothing to reflect: the scale vanishes.
  if (p > N) {
    FErrCode = 504;
    return;
  }
  TqxDenseWork A(Src);
  FData.assign(static_cast<std::size_t>(N) * static_cast<std::size_t>(M), 0.0);
  for (int r = 1; r <= N; ++r)
    for (int e = 1; e <= M; ++e)
      FData[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(M) + static_cast<std::size_t>(e - 1)] = A(r, e);
  FU.assign(static_cast<std::size_t>(p), 0.0);
  FH.assign(static_cast<std::size_t>(p), 0.0);
  auto w1 = TqxDFVec::Create(p), w2 = TqxDFVec::Create(p);
  for (int i = 1; i <= p; ++i) {
    long double S = 0.0L;
    for (int r = i; r <= N; ++r) S += static_cast<long double>(A(r, i)) * A(r, i);
    const double s = static_cast<double>(S);
    const double b = A(i, i);
    const double c = b > 0.0 ? 1.0 : -1.0;
    const double d = c * std::sqrt(s);
    const double h = s + d * b;
    w2->Set(i, h);
    if (std::fabs(h) <= N * HouseholderTol) {
      FErrCode = 504;
      A.StoreTo(Src);
      FData.clear();
      return;
    }
    const double u = d + b;
    w1->Set(i, u);
    FU[static_cast<std::size_t>(i - 1)] = u;
    FH[static_cast<std::size_t>(i - 1)] = h;
    A(i, i) = -d;
    for (int e = i + 1; e <= M; ++e) {
      long double T = 0.0L;
      for (int f = i + 1; f <= N; ++f) T += static_cast<long double>(A(f, i)) * A(f, e);
      const double g = static_cast<double>((T + static_cast<long double>(u) * A(i, e)) / h);
      A(i, e) -= g * u;
      for (int o = i + 1; o <= N; ++o) A(o, e) -= g * A(o, i);
    }
    // The diagonal of R is made sqrt(s) >= 0.
    if (c > 0.0)
      for (int e = i; e <= M; ++e) A(i, e) = -A(i, e);
  }
  A.StoreTo(Src);
  Add(std::move(w1));
  Add(std::move(w2));
  auto Reg = TqxDFVec::Create(M - p), Res = TqxDFVec::Create(M - p);
  for (int f = FFirstResp; f <= M; ++f) {
    long double SR = 0.0L, SE = 0.0L;
    for (int g = 1; g <= p; ++g) SR += static_cast<long double>(A(g, f)) * A(g, f);
    for (int r = FFirstResp; r <= N; ++r) SE += static_cast<long double>(A(r, f)) * A(r, f);
    FRegSS.push_back(static_cast<double>(SR));
    FResSS.push_back(static_cast<double>(SE));
    Reg->Set(f - p, FRegSS.back());
    Res->Set(f - p, FResSS.back());
  }
  Add(std::move(Reg));
  Add(std::move(Res));
}

void TqxHouseLSP::Solve() {
  if (FErrCode != 0 || FInverted) return;
  const TqxDenseWork A(*FSource);
  const int p = FFirstResp - 1, M = A.NCols(), K = M - p;
  auto X = std::make_unique<TqxGeneral>(p, K);
  X->SetName("Solucao_MQ");
  X->SetMLab("Solução de mínimos quadrados");
  // The reflections' vectors below the diagonal, column by column, for the refinement.
  std::vector<double> V;
  if (p >= 1 && !FData.empty()) {
    const std::size_t n = static_cast<std::size_t>(A.NRows());
    V.assign(static_cast<std::size_t>(p) * n, 0.0);
    for (int r = 2; r <= A.NRows(); ++r)
      for (int c = 1; c <= std::min(p, r - 1); ++c)
        V[static_cast<std::size_t>(c - 1) * n + static_cast<std::size_t>(r - 1)] = A(r, c);
  }
  for (int i = 1; i <= K; ++i) {
    std::vector<double> x(static_cast<std::size_t>(p) + 1, 0.0);
    for (int c = 1; c <= p; ++c) x[static_cast<std::size_t>(c)] = A(c, p + i);
    if (p >= 1) x[static_cast<std::size_t>(p)] /= A(p, p);
    for (int r = p - 1; r >= 1; --r) {
      long double S = x[static_cast<std::size_t>(r)];
      for (int j = r + 1; j <= p; ++j) S -= static_cast<long double>(A(r, j)) * x[static_cast<std::size_t>(j)];
      x[static_cast<std::size_t>(r)] = static_cast<double>(S / A(r, r));
    }
    std::vector<long double> xr(x.begin() + 1, x.end());
    if (!V.empty()) Refine(A, V, p + i, xr);
    for (int c = 1; c <= p; ++c) X->Set(c, i, static_cast<double>(xr[static_cast<std::size_t>(c - 1)]));
  }
  if (Count() > 4)
    SetItem(4, std::move(X));
  else
    Add(std::move(X));
}

namespace {

// A long double sum carried with its rounding error (Knuth's two-sum), and products of two long
// doubles added exactly (each factor split in halves of at most 32 bits, so every partial
// product is exact; the first factor comes split, as it serves twice). The defects of the refinement cancel heavily where the residuals
// are large; this keeps their digits.
struct TqxExactSum {
  long double S = 0.0L, C = 0.0L;
  void Add(long double V) {
    const long double T = S + V;
    const long double B = T - S;
    C += (S - (T - B)) + (V - B);
    S = T;
  }
  static void Split(long double X, long double& Hi, long double& Lo) {
    const long double F = 4294967297.0L * X;  // 2^32 + 1
    Hi = F - (F - X);
    Lo = X - Hi;
  }
  // The leading partial product goes through the two-sum; the others are 2^-32 of it and
  // smaller, so their own rounding lies far below the sum's last digit.
  void AddProduct(long double Ah, long double Al, long double B) {
    long double Bh, Bl;
    Split(B, Bh, Bl);
    Add(Ah * Bh);
    C += Ah * Bl + Al * Bh + Al * Bl;
  }
  long double Value() const { return S + C; }
};

}  // namespace

// Refinement of the least-squares solution x of column Resp on the augmented system
//   r + A x = b,  A' r = 0,
// with A = Q [R; 0] from the factorisation (T holds R and the reflections). Each step forms the
// defects f = b - r - A x and g = -A' r in long double from the data as given, then solves for
// the corrections with the same factors: with Q' f = [f1; f2], R' h = g, R dx = f1 - h and
// dr = Q [h; f2]. The residual is carried along, so large residuals (where refining x alone
// gains nothing) are refined as well. A step whose correction is not smaller than the one
// before is not taken, and three steps end it.
void TqxHouseLSP::Refine(const TqxDenseWork& T, const std::vector<double>& V, int Resp,
                         std::vector<long double>& x) const {
  const int p = FFirstResp - 1, N = T.NRows(), M = T.NCols();
  const std::size_t n = static_cast<std::size_t>(N), q = static_cast<std::size_t>(p);
  const std::size_t Width = static_cast<std::size_t>(M), b = static_cast<std::size_t>(Resp - 1);
  // y := H_i y for reflection i (v = (u_i, V's column i below row i), H = I - v v' / h_i), and
  // the sign the factorisation gave row i of R.
  auto Reflect = [&](std::vector<long double>& y, std::size_t i) {
    const double* v = &V[i * n];
    const long double u = FU[i];
    long double S = u * y[i];
    for (std::size_t k = i + 1; k < n; ++k) S += v[k] * y[k];
    const long double g = S / FH[i];
    y[i] -= g * u;
    for (std::size_t k = i + 1; k < n; ++k) y[k] -= g * v[k];
  };
  auto Flip = [&](std::vector<long double>& y, std::size_t i) {
    if (FU[i] > 0.0) y[i] = -y[i];
  };
  // The starting residual b - A x.
  std::vector<long double> r(n), f(n), h(q), dx(q);
  for (std::size_t k = 0; k < n; ++k) {
    const double* a = &FData[k * Width];
    long double S = a[b];
    for (std::size_t c = 0; c < q; ++c) S -= a[c] * x[c];
    r[k] = S;
  }
  std::vector<TqxExactSum> G(q);
  long double Last = 0.0L;
  for (int Step = 1; Step <= 3; ++Step) {
    // f = b - r - A x and g = -A' r in one pass over the rows.
    for (TqxExactSum& E : G) E = TqxExactSum();
    for (std::size_t k = 0; k < n; ++k) {
      const double* a = &FData[k * Width];
      TqxExactSum S;
      S.Add(a[b]);
      S.Add(-r[k]);
      for (std::size_t c = 0; c < q; ++c) {
        long double Ah, Al;
        TqxExactSum::Split(-a[c], Ah, Al);
        S.AddProduct(Ah, Al, x[c]);
        G[c].AddProduct(Ah, Al, r[k]);
      }
      f[k] = S.Value();
    }
    // R' h = g, forward.
    for (std::size_t c = 0; c < q; ++c) {
      long double S = G[c].Value();
      for (std::size_t j = 0; j < c; ++j) S -= static_cast<long double>(T(static_cast<int>(j + 1), static_cast<int>(c + 1))) * h[j];
      h[c] = S / T(static_cast<int>(c + 1), static_cast<int>(c + 1));
    }
    // Q' f, then R dx = f1 - h, backward.
    for (std::size_t i = 0; i < q; ++i) {
      Reflect(f, i);
      Flip(f, i);
    }
    long double Size = 0.0L;
    for (std::size_t c = q; c-- > 0;) {
      long double S = f[c] - h[c];
      for (std::size_t j = c + 1; j < q; ++j) S -= static_cast<long double>(T(static_cast<int>(c + 1), static_cast<int>(j + 1))) * dx[j];
      dx[c] = S / T(static_cast<int>(c + 1), static_cast<int>(c + 1));
      Size = std::max(Size, std::fabs(dx[c]));
    }
    if (!std::isfinite(Size) || (Step > 1 && Size >= Last)) return;
    // dr = Q [h; f2].
    for (std::size_t c = 0; c < q; ++c) f[c] = h[c];
    for (std::size_t i = q; i-- > 0;) {
      Flip(f, i);
      Reflect(f, i);
    }
    long double Largest = 0.0L;
    for (std::size_t c = 0; c < q; ++c) {
      x[c] += dx[c];
      Largest = std::max(Largest, std::fabs(x[c]));
    }
    for (std::size_t k = 0; k < n; ++k) r[k] += f[k];
    // A correction below the last digit a Double of the solution holds ends it.
    if (Size <= Largest * 0x1p-60L) return;
    Last = Size;
  }
}

void TqxHouseLSP::InvertR() {
  if (FErrCode != 0 || FInverted) return;
  FInverted = true;
  TqxDenseWork A(*FSource);
  const int p = FFirstResp - 1;
  for (int b = 1; b <= p; ++b) A(b, b) = 1.0 / A(b, b);
  // R^-1 in place, row by row: entries to the right in later rows are still R's.
  for (int i = 1; i <= p - 1; ++i)
    for (int j = i + 1; j <= p; ++j) {
      long double S = 0.0L;
      for (int c = i; c <= j - 1; ++c) S += static_cast<long double>(A(i, c)) * A(c, j);
      A(i, j) = static_cast<double>(-S * A(j, j));
    }
  for (int i = 1; i <= p; ++i)
    for (int j = i; j <= p; ++j) {
      long double S = 0.0L;
      for (int c = j; c <= p; ++c) S += static_cast<long double>(A(i, c)) * A(j, c);
      A(i, j) = static_cast<double>(S);
    }
  for (int i = 1; i <= p; ++i)
    for (int j = i; j <= p; ++j) FSource->Set(i, j, A(i, j));
}

TqxGeneral* TqxHouseLSP::Solution() const { return Count() > 4 ? GetAs<TqxGeneral>(4) : nullptr; }

double TqxHouseLSP::RegressionSS(int j) const {
  if (j < 1 || j > static_cast<int>(FRegSS.size())) throw ERangeError("RegressionSS: índice inválido");
  return FRegSS[static_cast<std::size_t>(j - 1)];
}

double TqxHouseLSP::ResidualSS(int j) const {
  if (j < 1 || j > static_cast<int>(FResSS.size())) throw ERangeError("ResidualSS: índice inválido");
  return FResSS[static_cast<std::size_t>(j - 1)];
}
