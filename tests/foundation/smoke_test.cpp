/*
 * Checks that MissValue equals -1.0E16 exactly and that ERangeError is catchable as Exception.
 */
#include <gtest/gtest.h>
#include "qxConstTypes.h"
#include "qxExceptions.h"

TEST(Foundation, MissValueIsExactlyRepresentable) {
  EXPECT_EQ(MissValue, -1.0E16);
  EXPECT_THROW(throw ERangeError(), Exception);
}
