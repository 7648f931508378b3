#pragma once
// Sums and products of doubles carried as Hi + Lo exactly, for values that must keep more than a
// double's precision through a step or two.
#include <cmath>

struct TDoublePair {
  double Hi, Lo;
};

// A double sum or product carried as Hi + Lo exactly (Knuth's two-sum; Dekker's product with
// Veltkamp's split of each factor into halves of 26 and 27 bits, whose four products are exact).
inline TDoublePair TwoSumD(double A, double B) {
  const double S = A + B, V = S - A;
  return {S, (A - (S - V)) + (B - V)};
}
inline TDoublePair SplitD(double A) {
  const double C = A * 134217729.0, Hi = C - (C - A);
  return {Hi, A - Hi};
}
inline TDoublePair TwoProductD(double A, const TDoublePair& Sa, double B, const TDoublePair& Sb) {
  const double P = A * B;
  return {P, ((Sa.Hi * Sb.Hi - P) + Sa.Hi * Sb.Lo + Sa.Lo * Sb.Hi) + Sa.Lo * Sb.Lo};
}
// A B as Hi + Lo exactly: by Dekker's product, or by the fused multiply-add (Fma), the same two
// doubles in two operations in place of seventeen where the caller is compiled for a processor
// that has it (elsewhere the library's fma).
template <bool Fma = false>
[[gnu::always_inline]] inline TDoublePair ExactProduct(double A, double B) {
  if constexpr (Fma) {
    const double P = A * B;
    return {P, std::fma(A, B, -P)};
  } else {
    return TwoProductD(A, SplitD(A), B, SplitD(B));
  }
}
