#pragma once
// Which tail and which sides a probability or quantile of the special functions means, and the
// status codes they write to their 16-bit out-parameter.
#include <cstdint>

// Which tail a probability belongs to: Lower is P(X <= x), Upper is P(X > x).
enum class TqxTail : std::uint8_t { Lower, Upper };
// Whether a Student t probability (or the P of a t quantile) is one tail or both tails.
enum class TqxSides : std::uint8_t { TwoSided, OneSided };

// Status codes written to the 16-bit out-parameter (0: no remark).
inline constexpr std::uint16_t qxpsOk = 0;
inline constexpr std::uint16_t qxpsBetaOutOfRange = 2001;       // IncompleteBeta: x outside [0, 1]
inline constexpr std::uint16_t qxpsNoConvergence = 2002;        // an iteration reached its limit
inline constexpr std::uint16_t qxpsComplementLoss = 2005;       // tail taken as 1 minus a value near 1
inline constexpr std::uint16_t qxpsQuantileLoss = 2006;         // quantile where the tail carries that loss
inline constexpr std::uint16_t qxpsFBetaAboveNine = 2007;       // FDistQuantile: beta quantile above 0.9
inline constexpr std::uint16_t qxpsTNormalTail = 2008;          // TDistProb: two-sided lower, normal tail > 0.45
inline constexpr std::uint16_t qxpsNormalApprox = 2011;         // a normal approximation was used
inline constexpr std::uint16_t qxpsChiSqrApprox = 2014;         // BetaProb: chi-square approximation
inline constexpr std::uint16_t qxpsChiSqrApproxStatus = 2015;   // ... and the chi-square call had a status
inline constexpr std::uint16_t qxpsFInterpolated = 2020;        // FDistQuantile: interpolated in 1/DF
inline constexpr std::uint16_t qxpsBetaNearHalf = 2022;         // BetaQuantile: result within 1e-7 of 0.5
inline constexpr std::uint16_t qxpsFInterpolatedHalf = 2023;    // interpolated, a point reported 2022
inline constexpr std::uint16_t qxpsFBetaAtEnd = 2024;           // FDistQuantile: beta quantile reached 0 or 1
inline constexpr std::uint16_t qxpsQuantileUnderflow = 2025;    // a quantile below the normal doubles: 0 or subnormal
inline constexpr std::uint16_t qxpsBadParameter = 2030;         // shape or degrees of freedom not positive
inline constexpr std::uint16_t qxpsBadProbability = 2031;       // a quantile's P outside (0, 1)
inline constexpr std::uint16_t qxpsOutsideSupport = 2032;       // the variable lies outside the support
