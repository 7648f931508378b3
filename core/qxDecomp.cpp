// Matrix lists, the T D T' decomposition and Householder least squares.
#include "qxDecomp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "qxDenseProduct.h"
#include "qxDenseWork.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxMatrixProd.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"
#include "qxVec.h"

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

// Room for n numbers, each written before it is read (no zeros first), in large pages when
// that is much room.
std::unique_ptr<double[]> HouseNumbers(std::size_t n) {
  auto Numbers = std::make_unique_for_overwrite<double[]>(n);
  AdviseLargePages(Numbers.get(), n * sizeof(double));
  return Numbers;
}

// Rows a pass over the data takes at a time: they stay in the first-level cache between a
// step's update of them and the next step's sums over them.
constexpr int HouseChunk = 128;

// Sums[w] += Row(o)[a - 1] Row(o)[e - 1 + w] in long double for o = o0..o1 in order,
// w = 0..W-1: W sums at a time, held in registers over the rows.
template <int W>
void HouseAddProductsOf(double* const* Rows, int o0, int o1, int a, int e, long double* Sums) {
  static_assert(W >= 1 && W <= 4);
  long double S0 = Sums[0], S1 = W > 1 ? Sums[1] : 0, S2 = W > 2 ? Sums[2] : 0, S3 = W > 3 ? Sums[3] : 0;
  for (int o = o0; o <= o1; ++o) {
    const double* R = Rows[o - 1] + (e - 1);
    const long double x = Rows[o - 1][a - 1];
    S0 += x * R[0];
    if constexpr (W > 1) S1 += x * R[1];
    if constexpr (W > 2) S2 += x * R[2];
    if constexpr (W > 3) S3 += x * R[3];
  }
  Sums[0] = S0;
  if constexpr (W > 1) Sums[1] = S1;
  if constexpr (W > 2) Sums[2] = S2;
  if constexpr (W > 3) Sums[3] = S3;
}

// Sums[e - First] += Row(o)[a - 1] Row(o)[e - 1] for o = o0..o1 and e = First..Last, each sum
// in order of o.
void HouseAddProducts(double* const* Rows, int o0, int o1, int a, int First, int Last, long double* Sums) {
  int e = First;
  for (; e + 3 <= Last; e += 4) HouseAddProductsOf<4>(Rows, o0, o1, a, e, Sums + (e - First));
  if (Last - e == 2) HouseAddProductsOf<3>(Rows, o0, o1, a, e, Sums + (e - First));
  if (Last - e == 1) HouseAddProductsOf<2>(Rows, o0, o1, a, e, Sums + (e - First));
  if (Last - e == 0) HouseAddProductsOf<1>(Rows, o0, o1, a, e, Sums + (e - First));
}

}  // namespace

TqxHouseLSP::TqxHouseLSP(TqxMatrix& A, int FirstResp) : FFirstResp(FirstResp), FSource(&A) {
  if (FirstResp < 1 || FirstResp > A.GetNCols() + 1)
    throw ERangeError("TqxHouseLSP: primeira resposta inválida");
  if (DispatchKind(A) != mkGeneral) throw ERangeError("TqxHouseLSP: a matriz deve ser geral");
  Decompose();
}

// The steps run on the matrix's own rows. Each column's sums are taken in long double in order
// of the rows, as the algorithm states them; a pass over the rows below a step's diagonal
// updates them and at once forms the next step's sums (after the last step, the responses'
// residual sums of squares), a few rows at a time.
void TqxHouseLSP::Decompose() {
  TqxMatrix& Src = *FSource;
  const int p = FFirstResp - 1, N = Src.GetNRows(), M = Src.GetNCols();
  FErrCode = 0;
  // More regressors than rows leave a column with nothing to reflect: the scale vanishes.
  if (p > N) {
    FErrCode = 504;
    return;
  }
  TqxRowsInPlace A(Src);
  double* const* Rows = A.Rows();
  const std::size_t Width = static_cast<std::size_t>(M);
  if (p >= 1) {
    FData = HouseNumbers(static_cast<std::size_t>(N) * Width);
    for (int r = 1; r <= N; ++r) std::copy_n(A.Row(r), M, &FData[static_cast<std::size_t>(r - 1) * Width]);
  }
  FU.assign(static_cast<std::size_t>(p), 0.0);
  FH.assign(static_cast<std::size_t>(p), 0.0);
  auto w1 = TqxDFVec::Create(p), w2 = TqxDFVec::Create(p);
  // Sums[e - i] of step i: for e = i the squares of column i from row i, for e > i its
  // products with column e from row i + 1. Res[f - FirstResp]: the residual sums of squares.
  std::vector<long double> Sums(Width + 1, 0.0L), Res(static_cast<std::size_t>(M - p), 0.0L);
  const auto NextSums = [&](int a, int o0, int o1) {
    if (o0 == a) {
      HouseAddProducts(Rows, o0, o0, a, a, a, Sums.data());
      ++o0;
    }
    if (o0 <= o1) HouseAddProducts(Rows, o0, o1, a, a, M, Sums.data());
  };
  const auto ResidualSums = [&](int o0, int o1) {
    for (int f = FFirstResp; f <= M; ++f)
      HouseAddProducts(Rows, o0, o1, f, f, f, &Res[static_cast<std::size_t>(f - FFirstResp)]);
  };
  for (int o0 = 1; o0 <= N; o0 += HouseChunk) {
    const int o1 = std::min(N, o0 + HouseChunk - 1);
    if (p >= 1)
      NextSums(1, o0, o1);
    else
      ResidualSums(o0, o1);
  }
  std::vector<double> g(Width + 1, 0.0);
  for (int i = 1; i <= p; ++i) {
    const double s = static_cast<double>(Sums[0]);
    double* Ri = A.Row(i);
    const double b = Ri[i - 1];
    const double c = b > 0.0 ? 1.0 : -1.0;
    const double d = c * std::sqrt(s);
    const double h = s + d * b;
    w2->Set(i, h);
    if (std::fabs(h) <= N * HouseholderTol) {
      FErrCode = 504;
      A.Store();
      FData.reset();
      return;
    }
    const double u = d + b;
    w1->Set(i, u);
    FU[static_cast<std::size_t>(i - 1)] = u;
    FH[static_cast<std::size_t>(i - 1)] = h;
    Ri[i - 1] = -d;
    for (int e = i + 1; e <= M; ++e) {
      g[static_cast<std::size_t>(e)] =
          static_cast<double>((Sums[static_cast<std::size_t>(e - i)] + static_cast<long double>(u) * Ri[e - 1]) / h);
      Ri[e - 1] -= g[static_cast<std::size_t>(e)] * u;
    }
    // The diagonal of R is made sqrt(s) >= 0.
    if (c > 0.0)
      for (int e = i; e <= M; ++e) Ri[e - 1] = -Ri[e - 1];
    std::fill(Sums.begin(), Sums.end(), 0.0L);
    for (int o0 = i + 1; o0 <= N; o0 += HouseChunk) {
      const int o1 = std::min(N, o0 + HouseChunk - 1);
      for (int o = o0; o <= o1; ++o) {
        double* Ro = Rows[o - 1];
        DenseSubScaled(Ro + i, g.data() + i + 1, Ro[i - 1], M - i);
      }
      if (i < p)
        NextSums(i + 1, o0, o1);
      else
        ResidualSums(o0, o1);
    }
  }
  A.Store();
  Add(std::move(w1));
  Add(std::move(w2));
  auto Reg = TqxDFVec::Create(M - p), ResV = TqxDFVec::Create(M - p);
  for (int f = FFirstResp; f <= M; ++f) {
    long double SR = 0.0L;
    if (p >= 1) HouseAddProducts(Rows, 1, p, f, f, f, &SR);
    FRegSS.push_back(static_cast<double>(SR));
    FResSS.push_back(static_cast<double>(Res[static_cast<std::size_t>(f - FFirstResp)]));
    Reg->Set(f - p, FRegSS.back());
    ResV->Set(f - p, FResSS.back());
  }
  Add(std::move(Reg));
  Add(std::move(ResV));
}

namespace {

// Refinement of least-squares solutions on the augmented system
//   r + A x = b,  A' r = 0,
// with A = Q [R; 0] from the factorisation: Q = P D, P = H_1 ... H_p the reflections and D the
// signs the factorisation gave the rows of R. Each step forms the defects f = b - r - A x and
// g = -A' r in double-double from the data as given, then the corrections with the same
// factors: with Q' f = [f1; f2], R' h = g, R dx = f1 - h and dr = Q [h; f2] = f + P [D (h - f1); 0].
// The residual is carried along, so large residuals (where refining x alone gains nothing) are
// refined as well. A step whose correction is not smaller than the one before is not taken,
// and three steps end it.
//
// P is applied in its compact form P = I - V T V' (V the reflections' vectors, T upper
// triangular), so that each application is a pass along the rows where the vectors lie.
class THouseRefinement {
public:
  THouseRefinement(const TqxRowsView& A, const double* Data, int p, const std::vector<double>& U,
                   const std::vector<double>& H);
  // x = xh + xl, the solution for the response in column Col (1-based) of the data, refined.
  void Refine(int Col, std::vector<double>& xh, std::vector<double>& xl);

private:
  // Row k (0-based) of V: the elements V(k, i), i < p (in Top, for the first p rows).
  const double* VRow(std::size_t k, double* Top) const;
  double R(std::size_t i, std::size_t j) const { return FA.Row(static_cast<int>(i + 1))[j]; }
  // y = T' x (Transposed) or T x.
  void ApplyT(const std::vector<double>& x, std::vector<double>& y, bool Transposed) const;

  const TqxRowsView& FA;
  const double* FData;
  std::size_t FN, FWidth, FP;
  const std::vector<double>& FU;
  std::vector<double> FT;
};

THouseRefinement::THouseRefinement(const TqxRowsView& A, const double* Data, int p, const std::vector<double>& U,
                                   const std::vector<double>& H)
    : FA(A), FData(Data), FN(static_cast<std::size_t>(A.Rows())), FWidth(static_cast<std::size_t>(A.Cols())),
      FP(static_cast<std::size_t>(p)), FU(U), FT(FP * FP, 0.0) {
  // V'V, then T column by column: T(j, j) = 1 / h_j, T(0..j-1, j) = -T(j, j) T(0..j-1, 0..j-1) V' v_j.
  std::vector<double> G(FP * FP, 0.0), Top(FP);
  for (std::size_t k = 0; k < FN; ++k) {
    const double* v = VRow(k, Top.data());
    for (std::size_t i = 0; i < FP; ++i)
      for (std::size_t j = i; j < FP; ++j) G[i * FP + j] += v[i] * v[j];
  }
  for (std::size_t j = 0; j < FP; ++j) {
    const double Tjj = 1.0 / H[j];
    FT[j * FP + j] = Tjj;
    for (std::size_t i = 0; i < j; ++i) {
      double S = 0.0;
      for (std::size_t l = i; l < j; ++l) S += FT[i * FP + l] * G[l * FP + j];
      FT[i * FP + j] = -Tjj * S;
    }
  }
}

const double* THouseRefinement::VRow(std::size_t k, double* Top) const {
  const double* Row = FA.Row(static_cast<int>(k + 1));
  if (k >= FP) return Row;
  for (std::size_t i = 0; i < FP; ++i) Top[i] = i < k ? Row[i] : i == k ? FU[k] : 0.0;
  return Top;
}

void THouseRefinement::ApplyT(const std::vector<double>& x, std::vector<double>& y, bool Transposed) const {
  for (std::size_t i = 0; i < FP; ++i) {
    double S = 0.0;
    if (Transposed)
      for (std::size_t j = 0; j <= i; ++j) S += FT[j * FP + i] * x[j];
    else
      for (std::size_t j = i; j < FP; ++j) S += FT[i * FP + j] * x[j];
    y[i] = S;
  }
}

void THouseRefinement::Refine(int Col, std::vector<double>& xh, std::vector<double>& xl) {
  const std::size_t q = FP, b = static_cast<std::size_t>(Col - 1);
  const auto Flip = [&](std::vector<double>& y) {
    for (std::size_t i = 0; i < q; ++i)
      if (FU[i] > 0.0) y[i] = -y[i];
  };
  // The residual r = rh + rl and the defect f, in one block (large pages sooner).
  const auto Work = HouseNumbers(3 * FN);
  double* const rh = Work.get();
  double* const rl = rh + FN;
  double* const f = rl + FN;
  std::vector<double> Top(q), xs(q), xsh(q), xsl(q), GS(q), GC(q), w(q), z(q), h(q), f1(q), dx(q), e(q), y(q);
  // The starting residual b - A x.
  for (std::size_t k = 0; k < FN; ++k) {
    const double* a = FData + k * FWidth;
    double s = a[b], c = 0.0;
    for (std::size_t j = 0; j < q; ++j) {
      DenseSumStep(a[j], -xh[j], s, c);
      c = c + a[j] * -xl[j];
    }
    DenseTwoSum(s, c, rh[k], rl[k]);
  }
  double Last = 0.0;
  for (int Step = 1; Step <= 3; ++Step) {
    // f = b - r - A x and g = -A' r in one pass over the rows, with w = V' f.
    for (std::size_t j = 0; j < q; ++j) {
      xs[j] = -xh[j];
      DenseSplit(xs[j], xsh[j], xsl[j]);
    }
    std::fill(GS.begin(), GS.end(), 0.0);
    std::fill(GC.begin(), GC.end(), 0.0);
    std::fill(w.begin(), w.end(), 0.0);
    for (std::size_t k = 0; k < FN; ++k) {
      const double* a = FData + k * FWidth;
      const double* v = VRow(k, Top.data());
      double s = a[b], c = 0.0, t;
      DenseTwoSum(s, -rh[k], s, t);
      c = c + t;
      DenseTwoSum(s, -rl[k], s, t);
      c = c + t;
      const double nr = -rh[k], nrl = -rl[k];
      double nrh, nrs;
      DenseSplit(nr, nrh, nrs);
      for (std::size_t j = 0; j < q; ++j) {
        double ah, al, P, E;
        DenseSplit(a[j], ah, al);
        DenseTwoProduct(a[j], ah, al, xs[j], xsh[j], xsl[j], P, E);
        DenseTwoSum(s, P, s, t);
        c = c + ((t + E) + a[j] * -xl[j]);
        DenseTwoProduct(a[j], ah, al, nr, nrh, nrs, P, E);
        DenseTwoSum(GS[j], P, GS[j], t);
        GC[j] = GC[j] + ((t + E) + a[j] * nrl);
      }
      const double fk = s + c;
      f[k] = fk;
      for (std::size_t i = 0; i < q; ++i) w[i] += v[i] * fk;
    }
    // R' h = g, forward.
    for (std::size_t j = 0; j < q; ++j) {
      double S = GS[j] + GC[j];
      for (std::size_t i = 0; i < j; ++i) S -= R(i, j) * h[i];
      h[j] = S / R(j, j);
    }
    // f1: the first q elements of Q' f = D (f - V T' w).
    ApplyT(w, z, true);
    for (std::size_t j = 0; j < q; ++j) {
      const double* v = VRow(j, Top.data());
      double S = f[j];
      for (std::size_t i = 0; i <= j; ++i) S -= v[i] * z[i];
      f1[j] = S;
    }
    Flip(f1);
    // R dx = f1 - h, backward.
    double Size = 0.0;
    for (std::size_t j = q; j-- > 0;) {
      double S = f1[j] - h[j];
      for (std::size_t i = j + 1; i < q; ++i) S -= R(j, i) * dx[i];
      dx[j] = S / R(j, j);
      Size = std::max(Size, std::fabs(dx[j]));
    }
    if (!std::isfinite(Size) || (Step > 1 && Size >= Last)) return;
    double Largest = 0.0;
    for (std::size_t j = 0; j < q; ++j) {
      double H, L;
      DenseTwoSum(xh[j], dx[j], H, L);
      DenseTwoSum(H, xl[j] + L, xh[j], xl[j]);
      Largest = std::max(Largest, std::fabs(xh[j]));
    }
    // A correction below the last digit a Double of the solution holds ends it.
    if (Size <= Largest * 0x1p-60 || Step == 3) return;
    Last = Size;
    // dr = f + P [e; 0], e = D (h - f1), P [e; 0] = [e; 0] - V T V' [e; 0].
    for (std::size_t j = 0; j < q; ++j) e[j] = h[j] - f1[j];
    Flip(e);
    // z = V' [e; 0], row j of V made once: each z[i] still sums over j = i.. in order.
    std::fill(z.begin(), z.end(), 0.0);
    for (std::size_t j = 0; j < q; ++j) {
      const double* v = VRow(j, Top.data());
      for (std::size_t i = 0; i <= j; ++i) z[i] += v[i] * e[j];
    }
    ApplyT(z, y, false);
    for (std::size_t k = 0; k < FN; ++k) {
      const double* v = VRow(k, Top.data());
      double S = 0.0;
      for (std::size_t i = 0; i < q; ++i) S += v[i] * y[i];
      const double dr = (f[k] + (k < q ? e[k] : 0.0)) - S;
      double H, L;
      DenseTwoSum(rh[k], dr, H, L);
      DenseTwoSum(H, rl[k] + L, rh[k], rl[k]);
    }
  }
}

}  // namespace

void TqxHouseLSP::Solve() {
  if (FErrCode != 0 || FInverted) return;
  const int p = FFirstResp - 1, N = FSource->GetNRows(), M = FSource->GetNCols(), K = M - p;
  const TqxRowsView A(*FSource, N, M);
  const auto At = [&](int i, int j) { return A.Row(i)[j - 1]; };
  auto X = std::make_unique<TqxGeneral>(p, K);
  X->SetName("Solucao_MQ");
  X->SetMLab("Solução de mínimos quadrados");
  std::unique_ptr<THouseRefinement> Refinement;
  if (p >= 1 && K >= 1 && FData) Refinement = std::make_unique<THouseRefinement>(A, FData.get(), p, FU, FH);
  for (int i = 1; i <= K; ++i) {
    std::vector<double> x(static_cast<std::size_t>(p) + 1, 0.0);
    for (int c = 1; c <= p; ++c) x[static_cast<std::size_t>(c)] = At(c, p + i);
    if (p >= 1) x[static_cast<std::size_t>(p)] /= At(p, p);
    for (int r = p - 1; r >= 1; --r) {
      long double S = x[static_cast<std::size_t>(r)];
      for (int j = r + 1; j <= p; ++j) S -= static_cast<long double>(At(r, j)) * x[static_cast<std::size_t>(j)];
      x[static_cast<std::size_t>(r)] = static_cast<double>(S / At(r, r));
    }
    std::vector<double> xh(x.begin() + 1, x.end()), xl(static_cast<std::size_t>(p), 0.0);
    if (Refinement) Refinement->Refine(p + i, xh, xl);
    for (int c = 1; c <= p; ++c) {
      const std::size_t k = static_cast<std::size_t>(c - 1);
      X->Set(c, i, xh[k] + xl[k]);
    }
  }
  if (Count() > 4)
    SetItem(4, std::move(X));
  else
    Add(std::move(X));
}

void TqxHouseLSP::InvertR() {
  if (FErrCode != 0 || FInverted) return;
  FInverted = true;
  const int p = FFirstResp - 1;
  TqxDenseWork A(p, p);
  for (int i = 1; i <= p; ++i)
    for (int j = i; j <= p; ++j) A(i, j) = FSource->Get(i, j);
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
