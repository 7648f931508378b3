#include "qxBetaGammaExpansion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "qxHalfGammaRatio.h"
#include "qxScaledErfc.h"

namespace {

// ln(sinh(s/2) / (s/2)) = sum c_k s^2k for |s| < 2 pi, c_k = B_2k / (2k (2k)!) (B_2k the Bernoulli
// numbers), k = 1..BetaGammaTerms; mpmath at 60 digits, rounded to the extended format.
constexpr long double LnSinhCoef[BetaGammaTerms] = {
    0xaaaaaaaaaaaaaaabp-68L,  -0xb60b60b60b60b60bp-75L, 0xb8ef1d2ab6399c7dp-81L,  -0xddebbc99a7785563p-87L,
    0x8f76c77fc6c4bdaap-92L,  -0xc1aae8ed819a9fa3p-98L, 0x8687c38402989b59p-103L, -0xbed270fbccaae260p-109L,
    0x897ca45f414b7d46p-114L, -0xc898a29eaab93850p-120L, 0x93d0c577e9fcb440p-125L, -0xdba90acd1723d9ebp-131L,
    0xa45a92252e0a162cp-136L, -0xf768ac33659316bep-142L, 0xbb2c3028f458fa7fp-147L, -0x8e3befcb6f1c57e2p-152L,
    0xd9048689f1bf1bc3p-158L, -0xa6229f42d176694dp-163L, 0xff2733f5a59fef80p-169L, -0xc47a76ce95a65f86p-174L,
    0x97acf3a5c63325bbp-179L, -0xeab5e48359b82085p-185L, 0xb5fa3be7716d5f43p-190L, -0x8d5bfcf8e257b9bep-195L,
    0xdbff205f65ce39a9p-201L, -0xab76c603aff21fa2p-206L, 0x85d5fe867c5534c1p-211L, -0xd137c21a7319e7d2p-217L,
    0xa3bcdfa34366cf98p-222L, -0x804bfc98a2fa452fp-227L,
};

// d_n for B = 1/2 (Student's t), n = 0..23: the exponential of -1/2 times the series above (mpmath
// at 60 digits), rounded to the extended format. The recurrence of SinhPowerCoefficients leaves a
// few units in their last places, which the t's tails, within an ulp, are kept clear of.
constexpr int StudentTerms = 24;
constexpr long double StudentCoef[StudentTerms] = {
    0x8000000000000000p-63L, -0xaaaaaaaaaaaaaaabp-69L, 0xcccccccccccccccdp-75L, -0x8432edd988432edep-80L,
    0xb6305d557a51f4c4p-86L, -0x82bdb2d685d81308p-91L, 0xc060fcd3968d43e3p-97L, -0x8fdedbca7b98085fp-102L,
    0xd9acc094e708229ep-108L, -0xa615505a0fdd6582p-113L, 0xff1f8eab6604f5aep-119L, -0xc4fd72d832066aa4p-124L,
    0x98c3aa024a0e7cfdp-129L, -0xedcb5c1959cad972p-135L, 0xb9a52e948884a69cp-140L, -0x9150a338b929861bp-145L,
    0xe40375dd9dd9e810p-151L, -0xb33f359c3830ffe0p-156L, 0x8d2907903c63d8afp-161L, -0xdeaf0a71d35dca39p-167L,
    0xafe49c5c76f4935fp-172L, -0x8b1c750ca47f6527p-177L, 0xdc4bc7519716651bp-183L, -0xae9d068b2eaf38e1p-188L,
};

// The least T the t's sum serves: from T = 7 on its first 24 terms reach 1e-21 where S is not near
// 2 pi.
constexpr long double MinStudentT = 7.0L;

// GammaSumRest's sum in Real: Beta(n+1) = (s (s + 1) Beta(n) + (s + 1 + u) S^2n) / T^2, s = B + 2n,
// Beta(0) = 0 (Alpha(n+1) = s (s + 1) Alpha(n) / T^2, Alpha(0) = 1, gives the weight).
template <typename Real>
bool RestSum(const long double* D, int Count, Real B, Real InvT2, Real U, Real S2, Real Least, long double& Rest) {
  Real Beta = 0, Power = 1, Sum = 0;
  for (int N = 1; N < Count; ++N) {
    const Real Order = B + static_cast<Real>(2 * (N - 1));
    Beta = (Order * (Order + 1) * Beta + (Order + 1 + U) * Power) * InvT2;
    Power *= S2;
    const Real Part = static_cast<Real>(D[N]) * Beta;
    Sum += Part;
    if (std::fabs(Part) <= Least) {
      Rest = Sum;
      return true;
    }
  }
  return false;
}

// GammaSumRest (inlined into the t's sum): R Rest is about |B - 1| S^2 / 24 of the whole, so that
// to |B - 1| S^2 = 1/8 double precision serves it.
inline bool RestOf(const long double* D, int Count, long double B, long double InvT2, long double S, long double U,
                   long double Least, long double& Rest) {
  const long double S2 = S * S;
  if (std::fabs(B - 1.0L) * S2 <= 0.125L)
    return RestSum<double>(D, Count, static_cast<double>(B), static_cast<double>(InvT2), static_cast<double>(U),
                           static_cast<double>(S2), static_cast<double>(Least), Rest);
  return RestSum<long double>(D, Count, B, InvT2, U, S2, Least, Rest);
}

// k c_k, k = 1..BetaGammaTerms, rounded to the extended format as the recurrence rounded it in place
// (each a product of two extended numbers; a whole number's conversion cost a trip through memory).
constexpr auto ScaledLnSinhCoef = [] {
  std::array<long double, BetaGammaTerms> T{};
  for (int K = 1; K <= BetaGammaTerms; ++K) T[static_cast<std::size_t>(K - 1)] = K * LnSinhCoef[K - 1];
  return T;
}();

}  // namespace

void SinhPowerCoefficients(long double B, long double* D, int From, int To) {
  // d_n = (B - 1) / n sum_k k c_k d_(n-k), the exponential of (B - 1) sum_k c_k s^2k.
  if (From == 0) D[0] = 1.0L;
  for (int N = std::max(From, 1); N < To; ++N) {
    long double Sum = 0.0L;
    for (int K = 1; K <= N; ++K) Sum += ScaledLnSinhCoef[static_cast<std::size_t>(K - 1)] * D[N - K];
    D[N] = (B - 1.0L) * Sum / N;
  }
}

long double GammaSumWeight(const TqxBetaGammaTerms& Terms, bool* Settled) {
  // Alpha(n) = Gamma(B + 2n) / (Gamma(B) T^2n) by its recurrence; the terms fall by about
  // (2n / (2 pi T))^2.
  long double Alpha = 1.0L, Sum = 1.0L;
  if (Settled) *Settled = false;
  for (int N = 1; N < Terms.Count; ++N) {
    const long double Order = Terms.B + 2 * (N - 1);
    Alpha *= Order * (Order + 1.0L) * Terms.InvT2;
    const long double Part = Terms.D[N] * Alpha;
    Sum += Part;
    if (std::fabs(Part) <= 1e-22L * Sum) {
      if (Settled) *Settled = true;
      break;
    }
  }
  return Sum;
}

bool GammaSumRest(const TqxBetaGammaTerms& Terms, long double S, long double U, long double Least, long double& Rest) {
  return RestOf(Terms.D, Terms.Count, Terms.B, Terms.InvT2, S, U, Least, Rest);
}

long double StudentErfcWeight(long double T) {
  // The weight is 1 / K(T) (the tail at t = 0 is 1): its series with fixed coefficients where it
  // serves.
  if (T >= 14.75L) return HalfGammaRatioScaled(T).InverseK;
  return GammaSumWeight({0.5L, StudentCoef, StudentTerms, T * T, 1.0L / (T * T)});
}

bool StudentOuterScaled(long double S, long double T, long double Weight, long double& U, long double& Scaled) {
  if (!(S > 0.0L) || !(S < 6.28L) || !(T >= MinStudentT)) return false;
  U = T * S;
  // The sum is Weight e^u erfc(sqrt u) + sqrt(u / pi) Rest (B = 1/2: e^u Q(1/2, u) = e^u erfc(sqrt u),
  // e^u R = sqrt(u / pi)); Rest runs while erfc is evaluated. Its terms are left out once below
  // 1e-21 of the least the whole can be: e^u erfc(sqrt u) > 1 / (sqrt(pi) (sqrt(u) + 1)).
  const long double Root = std::sqrt(U), InvT2 = 1.0L / (T * T);
  const long double Least = 1e-21L * Weight / (Root * (Root + 1.0L));
  long double Rest = 0.0L;
  if (!RestOf(StudentCoef, StudentTerms, 0.5L, InvT2, S, U, Least, Rest)) return false;
  Scaled = Weight * ScaledErfc(Root) + Root * InvSqrtPiL * Rest;
  return Scaled > 0.0L;
}
