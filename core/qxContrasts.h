#pragma once
// Contrast and reparametrisation matrices that turn the effects of a factor's N levels into
// estimable parameters, and the weighted fit of orthonormal polynomials used by polynomial
// regression. Every maker returns a new named general matrix owned by the caller. No maker
// checks N: N = 1 gives one row and no contrast columns (reparametrisations: the mean row only).
#include <memory>

#include "qxGeneral.h"

// ---- Contrasts: N x (N - 1), rows "Niv_" + i ---------------------------------------------------

// "Helmert", columns "C_" + j: -1/j in rows 1..j, 1 in row j + 1, 0 below.
std::unique_ptr<TqxGeneral> MakeHelmertContrasts(int N);
// "Controle", columns "C_" + j: the identity over rows 1..N-1, -1 in every column of row N.
std::unique_ptr<TqxGeneral> MakeControlContrasts(int N);
// "Experim", columns "Bin_" + j: indicators of levels 2..N (row 1 all 0).
std::unique_ptr<TqxGeneral> MakeBinaryContrasts(int N);

// ---- Reparametrisations: N x (N + 1), columns "M", "t_1" .. "t_N" --------------------------------
// Row 1 "M" is the mean (1, 1/N, ..., 1/N), rows 2..N one contrast each, except "LIndic".

std::unique_ptr<TqxGeneral> MakeHelmertReparam(int N);    // "LHelmert", rows "H_" + k
std::unique_ptr<TqxGeneral> MakeIndicatorReparam(int N);  // "LIndic", rows "t_" + i: 1 in "M" and "t_i"
std::unique_ptr<TqxGeneral> MakeControlReparam(int N);    // "LControle", rows "D_" + k: level k minus level N
std::unique_ptr<TqxGeneral> MakeProfileReparam(int N);    // "Perfis", rows "P_" + k: level k minus level k + 1
std::unique_ptr<TqxGeneral> MakeMeanReparam(int N);       // "LMedia", rows "M_" + k: level k minus the mean

// ---- Orthonormal polynomials over level values x ----------------------------------------------------
// Columns are orthogonal, of unit length under the weights and orthogonal to the constant; sums
// run in long double. Degree must stay below the number of distinct levels of positive weight:
// a degree with nothing left to normalise (or weights summing to 0 or less) raises EMathError.
// Vectors of different lengths, or a negative Degree, raise ERangeError.

// "PolOrt", n x Degree, rows "x_" + i, columns "Pol_" + d.
std::unique_ptr<TqxGeneral> MakeOrthoPolyContrasts(const TqxVec& x, int Degree);
// "L_PolOrt", (Degree + 1) x (n + 1): row "M" = (1, 1/n, ...), rows "Pol_" + d = (0, values).
std::unique_ptr<TqxGeneral> MakeOrthoPolyReparam(const TqxVec& x, int Degree);
// "WPolOrt", n x Degree under the weights w, rows "Niv_" + i, columns "Col" + d.
std::unique_ptr<TqxGeneral> MakeWOrthoPolyContrasts(const TqxVec& x, const TqxVec& w, int Degree);

// Weighted least-squares fits of polynomials of degree 0..Degree to y at levels x with weights
// w. Fitted: new lower triangular matrix (kind 3) of order Degree + 1 whose row d + 1 holds the
// power-basis coefficients (x^0, x^1, ...) of the fit of degree d. SumsOfSquares: new vector of
// Degree + 1, element 1 the constant's coefficient c_0, element d + 1 the sum of squares that
// degree d adds. Returns the unnamed n x Degree matrix of the orthonormal polynomials' values.
std::unique_ptr<TqxGeneral> OrthoPolyFit(const TqxVec& x, const TqxVec& w, const TqxVec& y, int Degree,
                                         std::unique_ptr<TqxMatrix>& Fitted,
                                         std::unique_ptr<TqxDFVec>& SumsOfSquares);
