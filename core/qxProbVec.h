#pragma once
// Standard normal quantiles of a whole vector, and the texts of the range errors that the
// distribution objects raise. Kept below the data and probability layers because the expression
// evaluator computes "QNORM" with the same routine.
#include <cstdint>
#include <memory>
#include <string>

class TqxDFVec;
class TqxVec;

// Error codes of the distribution objects: probability outside (0, 1), variable outside the
// support, invalid parameter.
inline constexpr std::uint16_t qxpeProbability = 0;
inline constexpr std::uint16_t qxpeVariable = 1;
inline constexpr std::uint16_t qxpeParameter = 2;

// The text of Code (empty for a code without one) followed, unless Value is MissValue, by
// "\r\rValor = " and Value with 12 significant digits.
std::string ProbErrorText(std::uint16_t Code, double Value);

// Lower-tail standard normal quantile of P (relative tolerance Tol); P outside (0, 1) raises
// ERangeError with ProbErrorText(0, P).
double CheckedNormalQuantile(double P, double Tol);

// A new vector of Len(V) holding the lower-tail standard normal quantile of each element of V
// (tolerance 1e-15); V is unchanged. An element outside (0, 1) raises as CheckedNormalQuantile.
std::unique_ptr<TqxDFVec> NormalQuantileVec(const TqxVec& V);
