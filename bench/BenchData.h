#pragma once
// Data of the benchmarks, made so that bench/vs_r.sh can make the same values in R: value k
// (from 1) of stream s is the fractional part of sin(k + 1000003 s) * 43758.5453123, a double
// in [0, 1) computed by the same C library calls R makes.
#include <cmath>
#include <cstddef>
#include <vector>

inline double BenchValue(std::size_t k, int s = 0) {
  const double x = std::sin(static_cast<double>(k) + 1000003.0 * s) * 43758.5453123;
  return x - std::floor(x);
}

inline std::vector<double> BenchValues(std::size_t n, int s = 0) {
  std::vector<double> V(n);
  for (std::size_t k = 0; k < n; ++k) V[k] = BenchValue(k + 1, s);
  return V;
}
