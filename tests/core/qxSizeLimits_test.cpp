// Sizes a matrix or vector may not have: refused with the class's error before any memory is asked.
#include <gtest/gtest.h>
#include <sys/mman.h>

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

// A named vector at the limit that is lengthened by one (Append) or by a list (AddValues) is
// refused naming it; a new vector of too many elements is refused with their count. Its numbers are lent from a reservation no one may touch: the refusal comes
// before any of them is read or written.
TEST(SizeLimits, AVectorAtTheLimitLengthenedIsRefusedByName) {
  const std::size_t Bytes = static_cast<std::size_t>(MaxVectorElements) * sizeof(double);
  void* Room = ::mmap(nullptr, Bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(Room, MAP_FAILED);
  {
    const auto V = TqxDFVec::CreateOver(static_cast<double*>(Room), MaxVectorElements);
    V->Name = "v";
    const std::string Refusal = "Vetor v grande demais: 100000001 elementos pedidos, o máximo permitido é 100000000";
    try {
      V->Append(1.0);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Refusal);
    }
    try {
      V->AddValues({1.0});
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Refusal);
    }
    EXPECT_EQ(V->GetLen(), MaxVectorElements);
    // A product asking for more names every digit of the count: 40000001^2 = 1600000080000001
    // (by hand), which a double holds exactly.
    const auto W = TqxDFVec::CreateOver(static_cast<double*>(Room), 40000001);
    try {
      W->KronProd(*W);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(),
                "Vetor sem nome grande demais: 1600000080000001 elementos pedidos, o máximo permitido é 100000000");
    }
  }
  ::munmap(Room, Bytes);
}
