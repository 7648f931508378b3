// The standard normal quantile, from tables of polynomials fitted outside the code
// (tools/normal_quantile_table.py): one segment's polynomial a call, no iteration. The tail is read
// from where it is exact (P below 1/2, 1 - P above), so that the root keeps every digit the given
// P determines.
#include <bit>
#include <cmath>
#include <cstdint>

#include "qxDoublePair.h"
#include "qxExactTails.h"
#include "qxNormalQuantileTable.h"
#include "qxQuantiles.h"

namespace {

// z at t from its segment: the value and the first term as two doubles each (the term's product
// exact, by halves), the sum of the two leads with its rounding kept, the rest in double: its
// terms weigh at most 2^-10 of z, so that z is rounded about once (correctly at all but
// near-halfway points). TLo (WithTLo): what t lost where it was rounded to a double. The rest by
// Estrin's scheme (Horner's chain of ten steps was most of a call's time).
template <bool WithTLo = false>
double SegmentValue(const TNormalSegment& S, double T, double TLo = 0.0) {
  const double* A = S.A;
  const double T2 = T * T, T4 = T2 * T2;
  const double Low = (A[0] + A[1] * T) + T2 * (A[2] + A[3] * T);
  const double High = (A[4] + A[5] * T) + T2 * (A[6] + A[7] * T);
  const double H = (Low + T4 * High) + (T4 * T4) * (A[8] + A[9] * T);
  // A1Hi t exactly as A1Hi t's halves (A1Hi has 26 bits, each half of t at most 27).
  const TDoublePair Halves = SplitD(T), First = {S.A1Hi * Halves.Hi, S.A1Hi * Halves.Lo};
  const TDoublePair Lead = TwoSumD(S.ZHi, First.Hi);
  double Rest = T * (S.A1Lo + T * H);
  // (TLo, up to s's half ulp, by the slope at t: by A1 alone it had left far roots 0.01 ulp off.)
  if constexpr (WithTLo) Rest = (S.A1Hi + T * (2.0 * A[0] + 3.0 * A[1] * T)) * TLo + Rest;
  return Lead.Hi + (((Lead.Lo + First.Lo) + S.ZLo) + Rest);
}

// The segment of Q in [2^-11, 1/2) (its binade and the first three bits of its mantissa).
const TNormalSegment& NearSegment(std::uint64_t Bits) {
  return NearSegments[(1021 - static_cast<int>(Bits >> 52)) * 8 + static_cast<int>((Bits >> 49) & 7)];
}

// z with 1 - Phi(z) = Q for Q in (0, 1/2). From 2^-11 by Q itself, Q - c exact. Below, by
// s = -ln Q as two doubles (z moves by about s's error over z, far below a double's ulp), likewise
// by s's binade.
double UpperRoot(double Q) {
  const std::uint64_t Bits = std::bit_cast<std::uint64_t>(Q);
  if (static_cast<int>(Bits >> 52) >= 1012) {
    const TNormalSegment& S = NearSegment(Bits);
    return SegmentValue(S, Q - S.Centre);
  }
  const TDoublePair LnQ = LogPairOf(Q);
  // s from 7.6 to 744.4: binades 4 to 512, s - c exact.
  const double Sd = -LnQ.Hi;
  const std::uint64_t SBits = std::bit_cast<std::uint64_t>(Sd);
  const TNormalSegment& S =
      FarSegments[(static_cast<int>(SBits >> 52) - 1025) * 8 + static_cast<int>((SBits >> 49) & 7)];
  return SegmentValue<true>(S, Sd - S.Centre, -LnQ.Lo);
}

}  // namespace

double NormalQuantile(double P, double Tol, TqxTail Upper, std::uint16_t& Status) {
  Status = qxpsOk;
  if (std::isnan(P) || P <= 0.0 || P >= 1.0) {
    Status = qxpsBadProbability;
    return 0.0;
  }
  // Right to about half an ulp, below any tolerance a caller can ask of a double.
  (void)Tol;
  const bool Below = P < 0.5;
  const double Q = Below ? P : 1.0 - P;  // exact
  const double Z = Q == 0.5 ? 0.0 : UpperRoot(Q);
  return Below != IsUpper(Upper) ? -Z : Z;
}

double NormalQuantileAboveMedian(double D, std::uint16_t& Status) {
  Status = qxpsOk;
  if (!(D >= 0.0 && D < 0.5)) {
    Status = qxpsBadProbability;
    return 0.0;
  }
  if (D > 0.25) return UpperRoot(0.5 - D);  // exact
  if (D < 0x1p-900) {
    // z = sqrt(2 pi) D (the next term, pi D^2 / 3 of it, below 2^-1790): the product formed at
    // D 2^600, so that its parts do not underflow, and rounded once more onto the subnormals'
    // grid (a segment's product had lost its low part there: up to 1.16 ulps off).
    constexpr double Sqrt2PiHi = 0x1.40d931ff62706p+1, Sqrt2PiLo = -0x1.a6a0d6f814637p-53;
    const double Scaled = D * 0x1p600;
    const TDoublePair Product = ExactProduct(Scaled, Sqrt2PiHi);
    return (Product.Hi + (Product.Lo + Scaled * Sqrt2PiLo)) * 0x1p-600;
  }
  // Q = 1/2 - D rounded picks the segment (from the top one where it rounds to 1/2); then
  // t = Q - c = (1/2 - c) - D, exact: 1/2 - c is, and in the top segment t = -D; elsewhere |t| is
  // below D and a multiple of its ulp.
  const double Q = 0.5 - D;
  const TNormalSegment& S = Q < 0.5 ? NearSegment(std::bit_cast<std::uint64_t>(Q)) : NearSegments[7];
  return SegmentValue(S, (0.5 - S.Centre) - D);
}
