#pragma once
// Simple, weighted and partial Pearson correlation matrices of the columns of a data matrix, with
// a table of simple statistics and a data set of significance tests for every pair of columns.
// Columns are 1-based positions in M (a column outside 1..NCols raises ERangeError); rows with a
// missing value in a listed column (or a weight that is missing or not above 0) are left out.
// Every result is new and the caller's; Stats and Test are empty when not made.
//
// Statistics table "Estat_" + the first four characters of M's name: one row per listed column,
// columns "Media", "Variancia", "Desv_Pad", "Coef_Var". Test data set: one row per pair (i, j),
// j < i, with "Var_I", "Var_J", "Correl", "Coef_Det", "T", "Valor_p", "Sig" (NS, 5%, 1%) and, for
// the simple correlations, the 95% interval "Extr_Inf", "Extr_Sup". A pair with |r| >= 1 - 1E-11
// has T missing, Valor_p 0, Sig "1%" and both interval ends r; a column of zero variance has
// missing correlations and missing values in its test rows; too few degrees of freedom leave T,
// Valor_p and Sig missing.
#include <memory>

#include "qxGeneral.h"

class TqxDataSet;
class TqxSymmetric;

// "Corr_Mat" and the test "Corr_Test" (made when more than 3 rows were used; N - 2 degrees of
// freedom). Coef_Var in percent.
std::unique_ptr<TqxSymmetric> Correlations(const TqxGeneral& M, const TqxLIVec& Cols, bool WithStats,
                                           std::unique_ptr<TqxGeneral>& Stats, std::unique_ptr<TqxDataSet>& Test);
// "WCorr_Mat" with the weights of column WeightCol, and "WCorr_Test" (no interval); nothing at
// all when M has 3 rows or fewer. Variancia divides by the sum of weights - 1; Coef_Var a ratio.
std::unique_ptr<TqxSymmetric> WCorrelations(const TqxGeneral& M, const TqxLIVec& Cols, int WeightCol,
                                            bool WithStats, std::unique_ptr<TqxGeneral>& Stats,
                                            std::unique_ptr<TqxDataSet>& Test);
// "PCorr_Mat": the correlations of Cols adjusted for AdjustCols (q of them) by sweeping, and
// "WCorr_Test" with N - q - 2 degrees of freedom; nothing at all unless q < NRows - 2.
// Variancia is the residual variance (divisor N - q - 1); Coef_Var in percent.
std::unique_ptr<TqxSymmetric> PartialCorrelations(const TqxGeneral& M, const TqxLIVec& Cols,
                                                  const TqxLIVec& AdjustCols, bool WithStats,
                                                  std::unique_ptr<TqxGeneral>& Stats,
                                                  std::unique_ptr<TqxDataSet>& Test);
// "WPCorr_Mat": the weighted form, for any q. The statistics come from the unadjusted weighted
// sums with the divisor sum of weights - 1 - q; Coef_Var in percent.
std::unique_ptr<TqxSymmetric> WPartialCorrelations(const TqxGeneral& M, const TqxLIVec& Cols,
                                                   const TqxLIVec& AdjustCols, int WeightCol, bool WithStats,
                                                   std::unique_ptr<TqxGeneral>& Stats,
                                                   std::unique_ptr<TqxDataSet>& Test);
