#pragma once
// The definite integral of an expression in x between two limits by Romberg's method, Simpson's
// rule or the trapezoid rule.
#include <string>

inline constexpr const char* IntegralMissingInput = "É necessário especificar uma expressão e seus limites.";

// Method 0 Romberg, 1 Simpson, 2 trapezoid. An empty expression or limit, or a limit that is no
// number, raises EqxProbCalcInfo IntegralMissingInput; the evaluator's and the integrator's
// errors pass on.
double IntegralValue(int Method, const std::string& Expression, const std::string& LowerText,
                     const std::string& UpperText);
