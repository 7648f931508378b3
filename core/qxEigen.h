#pragma once
// Spectral routines of the matrix core: the singular value decomposition (Householder
// bidiagonalisation and implicit-shift QR) and least squares through it. The eigen system of a
// symmetric matrix (TqxGeneral::Eigen) and the pseudo-inverse (TqxMatrix::PseudoInverse) are
// members of the matrix classes; their bodies are in qxEigen.cpp.
//
// Error codes (0 when all went well): 501 improper dimensions, 502 no convergence of the
// singular value iteration, 1101 no convergence of the eigenvalue iteration.
#include <cstdint>
#include <memory>

#include "qxGeneral.h"

class TqxDiagonal;

// Most columns SVDecompose accepts.
inline constexpr int SVDMaxCols = 8191;

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Pythag(double a, double b);

// A = U W V' for A of m x n (n at most SVDMaxCols, else ERangeError before anything changes).
// A is overwritten by U (m x n); W := a new diagonal of the n singular values in descending
// order, the columns of U and V following them; V := a new n x n general matrix, handed back
// even on failure. Rank: singular values that are not below Tol times the largest (and not 0).
// ErrCode 502 after 30 iterations on one value: W empty, A partly transformed.
void SVDecompose(TqxGeneral& A, std::unique_ptr<TqxDiagonal>& W, std::unique_ptr<TqxGeneral>& V, int& Rank,
                 std::int16_t& ErrCode, double Tol);

// Minimum-norm least squares of A X = B (A m x n with m >= n, B m x k): rows 1..n of B become
// the solution, rows n+1..m keep their values, and A holds U. Singular values below 1E-8 of the
// largest are dropped. 501 (nothing changed) when B.NRows differs from m, m < n or B's kind
// cannot hold the solution; 502 (B unchanged) when the decomposition fails.
void SVDLeastSquares(TqxGeneral& A, TqxMatrix& B, std::int16_t& ErrCode);
