#pragma once
// The slot of a shape, or of a pair of shapes, in the per-thread caches of the probability
// functions (direct-mapped, 2^Bits slots): what those functions keep of their parameters alone
// (log-gammas, coefficients) costs more than a tail, and callers run through vectors, tables and
// quantile iterations at a few shapes.
#include <bit>
#include <cstddef>
#include <cstdint>

// One shape: the bits times the golden ratio's (Fibonacci hashing), top bits. Shapes that differ
// in their leading mantissa bits and exponent, as whole and half-whole ones do, land apart.
template <int Bits>
inline std::size_t ShapeSlot(double A) {
  return static_cast<std::size_t>((std::bit_cast<std::uint64_t>(A) * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
}

// A pair: both shapes' bits mixed (splitmix64's finisher), top bits. A sum of the two products
// sent shapes such as (2.5, 7), (120, 0.5), (120, 450) and (450, 450) to one slot.
template <int Bits>
inline std::size_t PairSlot(double A, double B) {
  std::uint64_t X = std::bit_cast<std::uint64_t>(A) * 0x9E3779B97F4A7C15ULL ^ std::bit_cast<std::uint64_t>(B);
  X ^= X >> 29;
  X *= 0xBF58476D1CE4E5B9ULL;
  X ^= X >> 32;
  return static_cast<std::size_t>(X >> (64 - Bits));
}
