/*
 * Maps each built-in kind code to a maker of a fresh, zero-size matrix that the caller owns, and
 * puts the special kinds into the registry. An unknown code gives an empty maker, so test it
 * before the call.
 */
#include "qxMatrixKinds.h"

#include "qxDiagonal.h"
#include "qxGeneral.h"
#include "qxSymmetric.h"
#include "qxToeplitz.h"
#include "qxTriangular.h"
#include "qxVandermonde.h"

void RegisterSpecialMatrixKinds() {
  RegisterSymmetricKind();
  RegisterDiagonalKind();
  RegisterTriangularKind();
  RegisterVandermondeKind();
  RegisterToeplitzKind();
}

TqxMatrixFactory BuiltInMatrixKind(int Kind) {
  switch (Kind) {
    // The object starts without rows; whoever uses the maker attaches them and sets the
    // dimensions.
    case mkGeneral: return [] { return std::make_unique<TqxGeneral>(0, 0); };
    case mkSymmetric: return [] { return std::make_unique<TqxSymmetric>(0); };
    case mkDiagonal: return [] { return std::make_unique<TqxDiagonal>(0); };
    case mkTriangular: return [] { return std::make_unique<TqxTriangular>(0); };
    case mkVandermonde: return [] { return std::make_unique<TqxVandermonde>(0); };
    case mkToeplitz: return [] { return std::make_unique<TqxToeplitz>(0); };
    default: return {};
  }
}
