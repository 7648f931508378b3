// Sizes a matrix or vector may not have: refused with the class's error before any memory is asked.
#include <gtest/gtest.h>

#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxVec.h"

TEST(SizeLimits, MatricesAboveOneHundredMillionElementsAreRefused) {
  struct TCase {
    int Rows, Cols;
  };
  // By hand: 10001 x 10000 = 100010000 and 1 x 100000001 exceed 10^8; 0 rows still name every column.
  const TCase Cases[] = {{10001, 10000}, {1, 100000001}, {0, 100000001}, {20000, 20000}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Rows) + " x " + std::to_string(C.Cols));
    EXPECT_THROW(TqxGeneral(C.Rows, C.Cols), ERangeError);
  }
}

TEST(SizeLimits, VectorsAboveOneHundredMillionElementsAreRefused) {
  try {
    TqxDFVec V(100000001);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Vetor sem nome grande demais: 100000001 elementos pedidos, o máximo permitido é 100000000");
  }
  TqxLIVec W(3);
  W.Name = "w";
  try {
    W.SetLen(2000000000);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Vetor w grande demais: 2000000000 elementos pedidos, o máximo permitido é 100000000");
  }
  EXPECT_EQ(W.GetLen(), 3);   // left as it was
}
