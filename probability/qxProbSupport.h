#pragma once
// Small pieces the gamma, beta, exponential, Weibull and Gumbel families share: the tail flag,
// the values of a sample that take part in an estimate, estimate vectors, one-parameter
// log-likelihood grids, standard errors from a covariance matrix and a 3 x 3 inverse.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "qxFuncoesDeProbabilidade.h"

class TqxDFVec;
class TqxGeneral;
class TqxSymmetric;
class TqxVec;

inline TqxTail TailOf(bool Upper) { return Upper ? TqxTail::Upper : TqxTail::Lower; }

// The non-missing elements of Data, in order (PositiveOnly: only those above 0).
std::vector<double> SampleValues(const TqxVec& Data, bool PositiveOnly = false);

// A new vector holding Values, each MissValue where it is not finite.
std::unique_ptr<TqxDFVec> EstimateVec(const std::vector<double>& Values);

// The one-parameter log-likelihood grid: row RowName the parameter values of Grids[0]
// (first, last, step), row "LogV" Cell(value) (MissValue where Cell is not finite or the value
// is not above 0). Empty when Grids[0] is absent or gives no point.
std::unique_ptr<TqxGeneral> OneParameterSurface(std::span<const TqxVec* const> Grids, const std::string& RowName,
                                                const std::function<double(double)>& Cell);

// √(gᵀ C g) over the leading Order x Order block of C: MissValue when C is absent or smaller,
// holds a missing entry, or the form is negative or not finite.
double StandardError(const TqxSymmetric* C, const std::vector<double>& G);

// Inverse of the 3 x 3 matrix A by cofactors; false (Inv untouched) when the determinant is 0
// or a result is not finite.
bool InvertByCofactors(const double (&A)[3][3], double (&Inv)[3][3]);
