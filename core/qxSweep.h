#pragma once
// The sweep operator on symmetric matrices with a pivot status vector, and the generalised
// inverse and H matrix of a (possibly singular) cross-product matrix built by sweeping.
// Status holds one element per pivot: +1 not swept, -1 swept; sweeping a pivot flips it, and
// sweeping it again restores the matrix.
#include <memory>

#include "qxGeneral.h"
#include "qxSymmetric.h"

// Sweeps pivot k (1..order) in place. An unswept pivot whose diagonal element is at or below
// Tol is left unswept (it counts as aliased). ERangeError for k outside the matrix or a Status
// shorter than the order; EMathError for a swept pivot whose element is 0.
void SweepPivot(TqxSymmetric& A, int k, TqxLIVec& Status, double Tol);
// v(i) := a(i, i) * Factor for every i (v at least as long as the order).
void ScaledDiagonal(const TqxSymmetric& A, TqxVec& v, double Factor);
// Sweeps the pivots listed in Pivots in their order, each with the tolerance 1E-9 a(p, p) taken
// from the diagonal before the first sweep (relative to the pivot's own scale).
void SweepAll(TqxSymmetric& A, const TqxVec& Pivots, TqxLIVec& Status);
// Sweeps every pivot of A in place (status all +1 at the start) and returns the generalised
// inverse: the swept elements where both pivots were swept, 0 elsewhere.
std::unique_ptr<TqxGeneral> SweepGInverse(TqxSymmetric& A);
// Sweeps every pivot of A in place and returns the H matrix: 1 on the diagonal of swept pivots,
// 0 for unswept ones; above the diagonal the swept a(j, i) where exactly one of the two pivots
// was swept; 0 elsewhere.
std::unique_ptr<TqxGeneral> SweepHMatrix(TqxSymmetric& A);
