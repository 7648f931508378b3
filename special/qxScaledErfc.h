#pragma once
// The scaled complementary error function e^(y^2) erfc(y) in extended precision. The tails of
// the large-shape expansions are e^(-y^2) times erfc's share plus a correction: with erfc written
// so, the exponential of their common exponent is formed once, and an error in y moves the result
// by no more than its own relative size (erfc itself would multiply it by 2 y^2).

// 1 / sqrt(pi) to the extended format, the constant of erfc and its relatives.
inline constexpr long double InvSqrtPiL = 0x9.06eba8214db688dp-4L;

// e^(Y^2) erfc(Y) for Y >= 0 (0 at infinity), to about 2e-19 relative; for Y < 0 (not the
// expansions' case) by 2 e^(Y^2) minus its value at -Y.
long double ScaledErfc(long double Y);

// The same for Y >= 12 from Y and Y2 = Y^2 (a caller that has Y2 exactly, as the exponent Y came
// from), by the asymptotic series (1 / (Y sqrt(pi))) sum_k (-1)^k (2k - 1)!! / (2 Y^2)^k to k = 14,
// whose first term left out is below 8e-22 of the sum there: fifteen products by exact
// coefficients where the continued fraction takes ten dependent steps and a division.
long double ScaledErfcFar(long double Y, long double Y2);
