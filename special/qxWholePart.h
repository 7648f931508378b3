#pragma once
// The whole part of a small non-negative extended number without the x87's truncating store: that
// one sets the control word to truncation and back, two microcoded loads that on some code layouts
// stall for more than a hundred nanoseconds a call (the chi-square probabilities at held shapes ran
// half as slow again in every other run of one program, by the address it was loaded at).

// floor(X) for 0 <= X < 2^30, as static_cast<int>(X): the double nearest to X, truncated by the
// SSE conversion, which is one too many where X lies just below a whole number it rounded up to.
inline int WholePart(long double X) {
  const double Near = static_cast<double>(X);
  const int Whole = static_cast<int>(Near);
  return Whole - (static_cast<double>(Whole) == Near && static_cast<long double>(Near) > X ? 1 : 0);
}
