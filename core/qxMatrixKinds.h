#pragma once
// Registration of the special matrix kinds with the kind registry, so that the file loader,
// Copy and the matrix text reader create them by kind code.

// Kinds 1 (symmetric), 2 (diagonal), 3 (triangular), 4 (Vandermonde) and 5 (Toeplitz).
void RegisterSpecialMatrixKinds();
