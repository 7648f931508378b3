#pragma once
// The incomplete beta function of one large shape A and one small B as an expansion in incomplete
// gamma functions (Temme's; DiDonato and Morris' BGRAT sums the same series). At x = e^-S, with
// T = A + (B - 1)/2, u = T S and K = Gamma(A + B) / (Gamma(A) T^B),
//   I_x(A, B)     = K sum_n d_n Gamma(B + 2n, u) / (Gamma(B) T^2n)   (asymptotic in 1 / T),
//   1 - I_x(A, B) = K sum_n d_n gamma(B + 2n, u) / (Gamma(B) T^2n)   (convergent for S < 2 pi),
// d_n the coefficients of (sinh(s/2) / (s/2))^(B-1) = sum_n d_n s^2n. By their two-step recurrence
// each incomplete gamma is the first one times a constant of the pair, plus or minus a small
// positive rest, so that a tail costs a few terms whatever A, where the continued fraction's side
// of it cancels more with every step as A grows. Student's t with n degrees of freedom is the case
// A = n/2, B = 1/2: P(|T| > t) is I_x(n/2, 1/2) at x = n / (n + t^2).

#include <cmath>

#include "qxScaledErfc.h"

// The most terms kept (the series in 1 / T^2 is asymptotic: its terms shrink to about e^(-2 pi T)).
inline constexpr int BetaGammaTerms = 30;

// What the sums need of a pair of shapes.
struct TqxBetaGammaTerms {
  long double B = 0.0L;             // the small shape
  const long double* D = nullptr;   // d_0 = 1, d_1, ..., d_(Count-1)
  int Count = 0;
  long double InvT2 = 0.0L;         // 1 / T^2
};

// d_n, n = From..To - 1, for the small shape B (to a few units of the extended format's last
// place: the exponential of the series of ln(sinh(s/2) / (s/2))), from d_0..d_(From-1) in D; the
// same numbers whether made at once or a part at a time.
void SinhPowerCoefficients(long double B, long double* D, int From = 0, int To = BetaGammaTerms);

// The rest of either sum: with R = u^B e^-u / Gamma(B), Gamma(B + 2n, u) / (Gamma(B) T^2n) =
// Alpha(n) Q(B, u) + Beta(n) R and gamma(B + 2n, u) / (Gamma(B) T^2n) = Alpha(n) P(B, u) -
// Beta(n) R, so that the upper sum is Weight Q(B, u) + R Rest and the lower one Weight P(B, u) -
// R Rest (K times them Q(B, u) + K R Rest and P(B, u) - K R Rest), Rest = sum_(n>=1) d_n Beta(n)
// (every Beta(n) positive). Its terms are summed until one
// falls below Least (1e-21 of the least the whole can be, over R), in double precision where R Rest
// stays below 1/200 of the whole (|B - 1| S^2 <= 1/8). False where they do not settle within the
// terms.
inline bool GammaSumRest(const TqxBetaGammaTerms& Terms, long double S, long double U, long double Least,
                         long double& Rest);

// d_n for B = 1/2 (Student's t), n = 0..23: the exponential of -1/2 times the series of
// ln(sinh(s/2) / (s/2)) (mpmath at 60 digits), rounded to the extended format. The recurrence of
// SinhPowerCoefficients leaves a few units in their last places, which the t's tails, within an
// ulp, are kept clear of.
inline constexpr int StudentTerms = 24;
inline constexpr long double StudentCoef[StudentTerms] = {
    0x8000000000000000p-63L, -0xaaaaaaaaaaaaaaabp-69L, 0xcccccccccccccccdp-75L, -0x8432edd988432edep-80L,
    0xb6305d557a51f4c4p-86L, -0x82bdb2d685d81308p-91L, 0xc060fcd3968d43e3p-97L, -0x8fdedbca7b98085fp-102L,
    0xd9acc094e708229ep-108L, -0xa615505a0fdd6582p-113L, 0xff1f8eab6604f5aep-119L, -0xc4fd72d832066aa4p-124L,
    0x98c3aa024a0e7cfdp-129L, -0xedcb5c1959cad972p-135L, 0xb9a52e948884a69cp-140L, -0x9150a338b929861bp-145L,
    0xe40375dd9dd9e810p-151L, -0xb33f359c3830ffe0p-156L, 0x8d2907903c63d8afp-161L, -0xdeaf0a71d35dca39p-167L,
    0xafe49c5c76f4935fp-172L, -0x8b1c750ca47f6527p-177L, 0xdc4bc7519716651bp-183L, -0xae9d068b2eaf38e1p-188L,
};

// The least T the t's sum serves: from T = 7 on its first 24 terms reach 1e-21 where S is not near
// 2 pi.
inline constexpr long double MinStudentT = 7.0L;

// The sum of GammaSumRest in Real: Beta(n+1) = (s (s + 1) Beta(n) + (s + 1 + u) S^2n) / T^2, s = B + 2n,
// Beta(0) = 0 (Alpha(n+1) = s (s + 1) Alpha(n) / T^2, Alpha(0) = 1, gives the weight). It stops at
// the first term whose size times Scale is at most Least (the bound Least / Scale, without its division).
// From = n, Beta and Power = S^2(n-1) carry on from term n - 1 (the extended run's, handed over).
// Once a term falls to 2^48 times Least the rest go in double precision: a few roundings of 2^-53
// of such a term each, about 2^-5 of Least, and the terms after it smaller still; the extended
// format's steps cost several times a double's (t at 300 DF, P = 1e-100, about 15 % less time a
// call; of 600,000 t and beta tails one moved, now correctly rounded: mpmath).
template <typename Real>
bool RestSum(const long double* D, int Count, Real B, Real InvT2, Real U, Real S2, Real Least, Real Scale,
             long double& Rest, int From = 1, Real Beta = 0, Real Power = 1) {
  Real Sum = 0;
  for (int N = From; N < Count; ++N) {
    const Real Order = B + static_cast<Real>(2 * (N - 1));
    Beta = (Order * (Order + 1) * Beta + (Order + 1 + U) * Power) * InvT2;
    Power *= S2;
    const Real Part = static_cast<Real>(D[N]) * Beta;
    Sum += Part;
    if (std::fabs(Part) * Scale <= Least) {
      Rest = Sum;
      return true;
    }
    if constexpr (sizeof(Real) > sizeof(double)) {
      if (std::fabs(Part) * Scale <= Least * 0x1p48L) {
        long double Tail = 0.0L;
        const auto Dbl = [](Real V) { return static_cast<double>(V); };
        if (!RestSum<double>(D, Count, Dbl(B), Dbl(InvT2), Dbl(U), Dbl(S2), Dbl(Least), Dbl(Scale), Tail, N + 1,
                             Dbl(Beta), Dbl(Power)))
          return false;
        Rest = Sum + Tail;
        return true;
      }
    }
  }
  return false;
}

// GammaSumRest (inline in the t's sum): R Rest is about |B - 1| S^2 / 24 of the whole, so that
// to |B - 1| S^2 = 1/8 double precision serves it.
inline bool RestOf(const long double* D, int Count, long double B, long double InvT2, long double S, long double U,
                   long double Least, long double Scale, long double& Rest) {
  const long double S2 = S * S;
  if (std::fabs(B - 1.0L) * S2 <= 0.125L)
    return RestSum<double>(D, Count, static_cast<double>(B), static_cast<double>(InvT2), static_cast<double>(U),
                           static_cast<double>(S2), static_cast<double>(Least), static_cast<double>(Scale), Rest);
  return RestSum<long double>(D, Count, B, InvT2, U, S2, Least, Scale, Rest);
}

// GammaSumRest, inline: out of line, its extended arguments went through memory.
inline bool GammaSumRest(const TqxBetaGammaTerms& Terms, long double S, long double U, long double Least,
                         long double& Rest) {
  return RestOf(Terms.D, Terms.Count, Terms.B, Terms.InvT2, S, U, Least, 1.0L, Rest);
}

// Student's t: e^u P(|T| > t) / K for S = ln(1 + t^2 / n) in (0, 2 pi) and T = n/2 - 1/4 >= 7
// (n >= 14.5), InvT2 = 1 / T^2 and Weight = 1 / K (the tail at t = 0 is 1), to about 1e-18 relative; U returns
// u = T S. False
// elsewhere, or where the rest's terms do not fall below Tolerance of the whole within the 24 (the
// series in 1 / T^2 is asymptotic: its terms bottom out near e^(-2 pi T) times a power of S; at
// T = 7.25 below 1e-21 only to |t| = 0.16, below 1e-19 to |t| = 2.1; at T = 9.25 below 1e-21 to
// |t| = 6). Inline with its pieces: called once per value, it passed its extended numbers through memory.
inline bool StudentOuterScaled(long double S, long double T, long double InvT2, long double Weight, long double& U,
                               long double& Scaled, long double Tolerance = 1e-21L) {
  if (!(S > 0.0L) || !(S < 6.28L) || !(T >= MinStudentT)) return false;
  U = T * S;
  // The sum is Weight e^u erfc(sqrt u) + sqrt(u / pi) Rest (B = 1/2: e^u Q(1/2, u) = e^u erfc(sqrt u),
  // e^u R = sqrt(u / pi)); Rest runs while erfc is evaluated. Its terms are left out once below
  // Tolerance of the least the whole can be: e^u erfc(sqrt u) > 1 / (sqrt(pi) (sqrt(u) + 1)).
  const long double Root = std::sqrt(U);
  long double Rest = 0.0L;
  if (!RestOf(StudentCoef, StudentTerms, 0.5L, InvT2, S, U, Tolerance * Weight, Root * (Root + 1.0L), Rest))
    return false;
  Scaled = Weight * ScaledErfc(Root) + Root * InvSqrtPiL * Rest;
  return Scaled > 0.0L;
}
