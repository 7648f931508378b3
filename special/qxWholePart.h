#pragma once
// The whole part of a small non-negative extended number without the x87's truncating store: that
// one sets the control word to truncation and back, two microcoded loads that on some code layouts
// stall for more than a hundred nanoseconds a call (the chi-square probabilities at held shapes ran
// half as slow again in every other run of one program, by the address it was loaded at).

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QX_WHOLE_PART_FISTTP 1
// SSE3's fisttp stores truncated whatever the control word says; every x86-64 processor since 2005
// has it, the first ones do not: they take the portable form below.
inline const bool HasTruncatingStore = [] {
  __builtin_cpu_init();  // may run before the run-time library's own constructors
  return __builtin_cpu_supports("sse3") != 0;
}();
#endif

// floor(X) for 0 <= X < 2^30 on any processor: the double nearest to X, truncated by the SSE
// conversion, which is one too many where X lies just below a whole number it rounded up to.
inline int WholePartWithoutTruncatingStore(long double X) {
  const double Near = static_cast<double>(X);
  const int Whole = static_cast<int>(Near);
  return Whole - (static_cast<double>(Whole) == Near && static_cast<long double>(Near) > X ? 1 : 0);
}

// floor(X) for 0 <= X < 2^30, as static_cast<int>(X).
inline int WholePart(long double X) {
#ifdef QX_WHOLE_PART_FISTTP
  if (HasTruncatingStore) {
    int Whole;
    __asm__("fisttpl %0" : "=m"(Whole) : "t"(X) : "st");
    return Whole;
  }
#endif
  return WholePartWithoutTruncatingStore(X);
}
