// The whole part of small non-negative extended numbers against their floors, known exactly: just
// below whole numbers (where the nearest double is the whole number), at whole numbers and halves
// and next to them, the smallest numbers, and the top of the range.
#include <gtest/gtest.h>

#include "qxWholePart.h"

namespace {

struct TWholePartCase {
  long double X;
  int Floor;
};

TEST(WholePart, IsTheFloorOfSmallNonNegativeNumbers) {
  const TWholePartCase Cases[] = {
      {0.0L, 0},
      {-0.0L, 0},
      {0x1p-16445L, 0},  // the least subnormal
      {0x1p-64L, 0},
      {0.5L, 0},  // ties to even 0
      {0.5L + 0x1p-64L, 0},
      {1.0L - 0x1p-64L, 0},
      {1.0L, 1},
      {1.5L, 1},  // ties to even 2
      {2.0L - 0x1p-63L, 1},
      {2.0L, 2},
      {2.5L, 2},
      {3.5L, 3},
      {4.5L - 0x1p-62L, 4},
      {9.5L, 9},
      {10.0L - 0x1p-60L, 9},
      {16.5L, 16},
      {29.5L, 29},
      {1000000.75L, 1000000},
      {0x1p30L - 0x1p-33L, 1073741823},
      {0x1p30L - 1.0L, 1073741823},
  };
  // Both forms: the processor's truncating store where it has one, and the form of those without it.
  for (const TWholePartCase& Case : Cases) {
    EXPECT_EQ(WholePart(Case.X), Case.Floor) << "x = " << Case.X;
    EXPECT_EQ(WholePartWithoutTruncatingStore(Case.X), Case.Floor) << "x = " << Case.X;
  }
}

}  // namespace
