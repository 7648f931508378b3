#include "qxStudentTExpansion.h"

#include <cmath>

#include "qxScaledErfc.h"

namespace {

// d_k, k = 0..23: the exponential of the series ln(sinh(s/2) / (s/2)) = sum_k B_2k s^2k / (2k (2k)!)
// times -1/2 (mpmath at 60 digits), rounded to the extended format.
constexpr int StudentTerms = 24;
constexpr long double StudentCoef[StudentTerms] = {
    0x8000000000000000p-63L, -0xaaaaaaaaaaaaaaabp-69L, 0xcccccccccccccccdp-75L, -0x8432edd988432edep-80L,
    0xb6305d557a51f4c4p-86L, -0x82bdb2d685d81308p-91L, 0xc060fcd3968d43e3p-97L, -0x8fdedbca7b98085fp-102L,
    0xd9acc094e708229ep-108L, -0xa615505a0fdd6582p-113L, 0xff1f8eab6604f5aep-119L, -0xc4fd72d832066aa4p-124L,
    0x98c3aa024a0e7cfdp-129L, -0xedcb5c1959cad972p-135L, 0xb9a52e948884a69cp-140L, -0x9150a338b929861bp-145L,
    0xe40375dd9dd9e810p-151L, -0xb33f359c3830ffe0p-156L, 0x8d2907903c63d8afp-161L, -0xdeaf0a71d35dca39p-167L,
    0xafe49c5c76f4935fp-172L, -0x8b1c750ca47f6527p-177L, 0xdc4bc7519716651bp-183L, -0xae9d068b2eaf38e1p-188L,
};

// The least T served: the series in 1 / T^2 is asymptotic, its terms shrink to about
// e^(-2 pi T); from T = 7 on the first 24 reach 1e-21 where S is not near 2 pi.
constexpr long double MinStudentT = 7.0L;

constexpr long double InvSqrtPiT = 0.564189583547756286948079451560772586L;

// sum_k d_k Beta(k) for k >= 1, where J(k) = e^u Gamma(1/2 + 2k, u) / (Gamma(1/2) T^2k) = Alpha(k) J(0) +
// Beta(k) sqrt(u / pi): from J(0) = e^u erfc(sqrt u) and J(k+1) = (s (s + 1) J(k) + (s + 1 + u)
// sqrt(u / pi) S^2k) / T^2, s = 1/2 + 2k, Beta(k+1) = (s (s + 1) Beta(k) + (s + 1 + u) S^2k) / T^2,
// each step adding positive terms. False where the terms do not fall below Least.
template <typename Real>
bool StudentBetaSum(Real U, Real S2, Real InvT2, Real Least, Real& Sum) {
  Real Beta = 0, Power = 1;
  Sum = 0;
  for (int K = 1; K < StudentTerms; ++K) {
    const Real Order = static_cast<Real>(2 * K) - static_cast<Real>(1.5);
    Beta = (Order * (Order + 1) * Beta + (Order + 1 + U) * Power) * InvT2;
    Power *= S2;
    const Real Part = static_cast<Real>(StudentCoef[K]) * Beta;
    Sum += Part;
    if (std::fabs(Part) <= Least) return true;
  }
  return false;
}

}  // namespace

long double StudentErfcWeight(long double T) {
  // Gamma(1/2 + 2k) / (Gamma(1/2) T^2k) by its recurrence; the terms fall by about (2k / (2 pi T))^2.
  long double Alpha = 1.0L, Sum = 1.0L;
  const long double InvT2 = 1.0L / (T * T);
  for (int K = 1; K < StudentTerms; ++K) {
    const long double Order = 2 * K - 1.5L;
    Alpha *= Order * (Order + 1.0L) * InvT2;
    const long double Part = StudentCoef[K] * Alpha;
    Sum += Part;
    if (std::fabs(Part) <= 1e-22L * Sum) break;
  }
  return Sum;
}

bool StudentOuterScaled(long double S, long double T, long double Weight, long double& U, long double& Scaled) {
  if (!(S > 0.0L) || !(S < 6.28L) || !(T >= MinStudentT)) return false;
  U = T * S;
  const long double Root = std::sqrt(U), InvT2 = 1.0L / (T * T);
  // The sum is Weight e^u erfc(sqrt u) + sqrt(u / pi) sum_k d_k Beta(k), Weight = sum_k d_k Alpha(k)
  // with Alpha(k) = Gamma(1/2 + 2k) / (Gamma(1/2) T^2k) (see StudentBetaSum); the Beta part runs
  // while erfc is evaluated. Its terms are left out once below 1e-21 of the least the whole can
  // be: e^u erfc(sqrt u) > 1 / (sqrt(pi) (sqrt(u) + 1)). The Beta part is about S^2 / 48 of the
  // whole: to S = 1/2 double precision serves it.
  const long double Least = 1e-21L * Weight / (Root * (Root + 1.0L));
  long double Sum = 0.0L;
  if (S <= 0.5L) {
    double SumD = 0.0;
    if (!StudentBetaSum<double>(static_cast<double>(U), static_cast<double>(S * S), static_cast<double>(InvT2),
                                static_cast<double>(Least), SumD))
      return false;
    Sum = SumD;
  } else if (!StudentBetaSum<long double>(U, S * S, InvT2, Least, Sum)) {
    return false;
  }
  Scaled = Weight * ScaledErfc(Root) + Root * InvSqrtPiT * Sum;
  return Scaled > 0.0L;
}
