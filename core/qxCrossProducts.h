#pragma once
// Cross products, group runs and conditioning of two-way tables. The members that belong to the
// matrix classes are declared in their headers (TqxGeneral.SSPMatrix and WeightedSSPMatrix,
// TqxMatrix.NextGroupMeans, NextGroupMoments and ColIsConstant, TqxSymmetric.CovToCorr) and built
// in qxCrossProducts.cpp; this header holds the free routine and the helper they share.
#include <memory>
#include <string>

#include "qxGeneral.h"

// The name of column j as results show it: the matrix's (or data set's) name, else "Col" + j.
std::string CrossProductColName(const TqxMatrix& A, int j);

// The Pearce condition of the table A (r rows, c columns, all row and column sums non-zero):
// ColRes "Pearce_Col" (1 x c(c-1)/2) and RowRes "Pearce_Lin" (1 x r(r-1)/2) hold the
// concurrence values of every pair of columns and of rows; ColsEqual / RowsEqual tell whether
// each set is constant within 1E-11 (true for an empty set); Proportional whether every cell
// equals row sum times column sum over the total within 1E-11. A zero row or column sum raises
// EMathError naming it, and no result is set.
void ComputePearceCondition(const TqxMatrix& A, std::unique_ptr<TqxGeneral>& ColRes,
                            std::unique_ptr<TqxGeneral>& RowRes, bool& Proportional, bool& RowsEqual,
                            bool& ColsEqual);
