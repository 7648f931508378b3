#include "qxMatrixKinds.h"

#include "qxDiagonal.h"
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
