#pragma once
// Element functions over matrices and the whole-matrix operations of TqxMatrix (declared in
// qxMatrix.h): submatrices, joins, ranks, sorted elements, comparisons and the reduced row
// echelon form.
#include <cstdint>

#include "qxMatrix.h"

// Function code of the running sum ("ACUM").
inline constexpr std::uint8_t ElemFuncRunningSum = 30;

// Every element of M, row by row, := the scalar function of Code, in place through Get and Set
// (missing-aware: a missing element gives MissValue). Code 30 replaces each element by the
// running sum so far (ScalarAdd: from the first missing element on, all are missing). Codes
// without a function change nothing. Raises nothing of its own.
void ApplyElemFunction(std::uint8_t Code, TqxMatrix& M);
