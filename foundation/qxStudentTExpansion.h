#pragma once
// The two-sided tail of Student's t with many degrees of freedom n as an expansion in incomplete
// gamma functions (that of the beta law with one large shape n/2 and one small, 1/2): with
// T = n/2 - 1/4, S = ln(1 + t^2 / n) and u = T S,
//   P(|T| > t) = K sum_k d_k Gamma(1/2 + 2k, u) / (Gamma(1/2) T^2k),  K = Gamma((n + 1)/2) / (Gamma(n/2) sqrt(T)),
// d_k the coefficients of (sinh(s/2) / (s/2))^(-1/2) = sum_k d_k s^2k. The gamma functions of
// half-whole order follow from erfc(sqrt u) by their recurrence, each step adding positive terms,
// so that the tail costs a few terms whatever n, where the continued fraction's side of it
// cancels more with every step as n grows.

// sum_k d_k Gamma(1/2 + 2k) / (Gamma(1/2) T^2k): the weight of erfc(sqrt u) in the sum, a constant
// of the degrees of freedom (T >= 7).
long double StudentErfcWeight(long double T);

// e^u P(|T| > t) / K for S = ln(1 + t^2 / n) in (0, 2 pi) and T = n/2 - 1/4 >= 7 (n >= 14.5),
// Weight = StudentErfcWeight(T), to about 1e-18 relative; U returns u = T S. False elsewhere (the
// series in 1 / T^2 is asymptotic: its first 24 terms reach 1e-21 from T = 7 on where S is not
// near 2 pi), or where they do not settle.
bool StudentOuterScaled(long double S, long double T, long double Weight, long double& U, long double& Scaled);
