#pragma once
// Column statistics of matrices: the key table of the order statistics and the plain column
// routines. The statistics members of TqxMatrix (DescStats, WDescStats, DescStatsVec,
// WDescStatsVec, ColQuantiles, Reduce, ColNorm, ColDotProduct, ColMinMax, ColIsSorted) are
// declared in qxMatrix.h and built in qxMatrixStats.cpp; the keys of the descriptive statistics
// are in qxConstTypes.h.
#include <string>

#include "qxMatrix.h"

// Keys (result column names) of the order statistics of ColQuantiles, by code 0..19.
inline constexpr int QuantileStatCount = 20;
inline constexpr const char* QuantileStatKeys[QuantileStatCount] = {
    "Minimo",  "Perc1",  "Perc5",  "Perc10",   "Quart25",  "Mediana", "Quart75",
    "Maximo",  "Amplit", "AmpInt", "Perc90",   "Perc95",   "Perc99",  "CercaInf",
    "CercaSup", "DiscInf", "DiscSup", "nObs",  "AdjInf",   "AdjSup"};

// Raises Exception RoutineName + ": Índice de Coluna inválido" when Col > NCols, and
// RoutineName + ": Índice de Linha inválido" when ToRow > NRows or FromRow < 1.
void CheckMatrixIndex(const std::string& RoutineName, const TqxMatrix& Matrix, int Col, int FromRow, int ToRow);

// Largest / smallest non-missing value of column Col over rows FromRow..ToRow (after
// CheckMatrixIndex); MissValue when every value there is missing.
double qxMatrixMax(const TqxMatrix& Matrix, int Col, int FromRow, int ToRow);
double qxMatrixMin(const TqxMatrix& Matrix, int Col, int FromRow, int ToRow);
