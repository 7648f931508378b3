#pragma once
// Builders of matrices of special shape, integer powers, random treatment plans, the eigen table
// of multivariate tests, and checks that the columns of a contrast matrix are proper contrasts.
// Every matrix or vector returned is new and belongs to the caller. Error codes: 0, or 501 when
// the operands do not fit (the result is then empty).
#include <cstdint>
#include <memory>

#include "qxGeneral.h"

class TqxDiagonal;
class TqxSymmetric;

// N x N general identity.
std::unique_ptr<TqxGeneral> MakeIdentity(int N);
// N x N general Hilbert matrix, (i, j) = 1/(i + j - 1) computed in long double.
std::unique_ptr<TqxGeneral> MakeHilbert(int N);
// Every stored element Value: Kind 0 a general NRows x NCols matrix; 1 symmetric, 2 diagonal,
// 3 lower triangular, each of order NRows (NCols ignored). Empty for any other kind.
std::unique_ptr<TqxMatrix> MakeConstMatrix(int NRows, int NCols, std::uint8_t Kind, double Value);
// 2 x Len(a) whose rows are a and b themselves (both taken over, leaving the pointers empty).
// Lengths that differ: 501, empty result, and the caller keeps both vectors.
std::unique_ptr<TqxGeneral> VecsToMatrix(std::unique_ptr<TqxDFVec>& a, std::unique_ptr<TqxDFVec>& b,
                                         std::int16_t& ErrCode);
// A random assignment of N treatments to N units: row "ValUnif" holds a uniform value per
// treatment (columns "Trat" + i), row "Unidades" the rank of each value (the unit the treatment
// goes to: the smallest value gets 1). A new generator seeded in its default way draws them.
std::unique_ptr<TqxGeneral> RandomizeTreatments(int N);
// A^n for a square A: n = 0 the identity of A's order (general), n = 1 a copy of A of its own
// kind, n >= 2 by repeated squaring (at most 2 log2 n products), of the kind the products give
// (a diagonal A stays diagonal). A not square, or n < 0: 501. Between products it asks whether
// a stop was requested (CheckStopRequest: EStopRequested, nothing built).
std::unique_ptr<TqxMatrix> MatrixPower(const TqxMatrix& A, int n, std::int16_t& ErrCode);
// Eigen system of Inv(R)·H for symmetric H and R of one order (R the residual, H the hypothesis
// matrix of a multivariate test): Values := a new diagonal of the eigenvalues, descending;
// Vectors := a new general matrix of the eigenvectors as columns (H v = l R v). Rank: the pivots
// of R's Cholesky factor kept (tolerance 1E-8, absolute), then the eigenvalues with |l| >= Tol.
// When R is not of full rank or a step fails (orders that differ, an eigenvalue that does not
// converge) Vectors and Values are left as they were.
void EigenInvRH(const TqxSymmetric& H, const TqxSymmetric& R, std::unique_ptr<TqxGeneral>& Vectors,
                std::unique_ptr<TqxDiagonal>& Values, int& Rank, double Tol);
// Table "Autoval" of the eigenvalues on the diagonal of Values, one row per value:
// "Auto_Valor", "Diferenca" (from the value before; MissValue in row 1), "Proporcao" (of the sum
// of the first Rank values) and "Prop_Acum". A sum that is 0 (or not finite) raises EMathError.
std::unique_ptr<TqxGeneral> MakeEigenReport(const TqxMatrix& Values, int Rank);

// ---- Contrast checks ("zero": within 1E-11 of 0, absolute) ------------------------------------------

// True when every column sums to zero; on failure Index is the first column that does not (0
// when all pass).
bool ColsSumToZero(const TqxMatrix& A, int& Index);
// True when column j sums to zero.
bool ColSumsToZero(const TqxMatrix& A, int j);
// True when every pair of columns is orthogonal; i, j: the pair last tested. Fewer than two
// columns give false.
bool ColsOrthogonal(const TqxMatrix& A, int& i, int& j);
// True when columns a and b are orthogonal under the weights 1/w(s); a zero weight raises
// EMathError.
bool ColsWOrthogonal(const TqxMatrix& A, const TqxVec& w, int a, int b);
