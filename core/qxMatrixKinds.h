#pragma once
// Registration of the special matrix kinds with the kind registry, so that the file loader,
// Copy and the matrix text reader create them by kind code. The registry holds every kind of
// this library (0..5) from its first use, so a program need not call these; calling them again
// only puts the same makers back.
#include "qxMatrix.h"

// The maker of the empty matrix of built-in kind 0..5; an empty maker for any other kind.
TqxMatrixFactory BuiltInMatrixKind(int Kind);

// Kinds 1 (symmetric), 2 (diagonal), 3 (triangular), 4 (Vandermonde) and 5 (Toeplitz).
void RegisterSpecialMatrixKinds();
