// Matrix lists, the T D T' decomposition and Householder least squares.
#include "qxDecomp.h"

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
  auto w1 = std::make_unique<TqxDFVec>(p), w2 = std::make_unique<TqxDFVec>(p);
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
      return;
    }
    const double u = d + b;
    w1->Set(i, u);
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
  auto Reg = std::make_unique<TqxDFVec>(M - p), Res = std::make_unique<TqxDFVec>(M - p);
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
  for (int i = 1; i <= K; ++i) {
    std::vector<double> x(static_cast<std::size_t>(p) + 1, 0.0);
    for (int c = 1; c <= p; ++c) x[static_cast<std::size_t>(c)] = A(c, p + i);
    if (p >= 1) x[static_cast<std::size_t>(p)] /= A(p, p);
    for (int r = p - 1; r >= 1; --r) {
      long double S = x[static_cast<std::size_t>(r)];
      for (int j = r + 1; j <= p; ++j) S -= static_cast<long double>(A(r, j)) * x[static_cast<std::size_t>(j)];
      x[static_cast<std::size_t>(r)] = static_cast<double>(S / A(r, r));
    }
    for (int c = 1; c <= p; ++c) X->Set(c, i, x[static_cast<std::size_t>(c)]);
  }
  if (Count() > 4)
    SetItem(4, std::move(X));
  else
    Add(std::move(X));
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
