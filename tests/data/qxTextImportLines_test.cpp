/*
 * Checks the one-line text that describes an imported column, both building it and parsing it
 * back. Mode 0 carries column positions in brackets and mode 1 leaves them out, so a text must be
 * parsed in the mode that built it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxTextImportLines.h"

namespace {

TEST(TextImportSpecs, BuildThenParseBack) {
  struct TCase {
    int Mode;
    TqxSpecFields F;
    const char* Text;  // by hand from the string formats
    char Kind, Level;
    int First, Last;
  };
  const std::vector<TCase> Cases = {
      {0, {"x", "peso", 0, 0, "1", "5"}, "x (N) [1,5] - peso", 'N', 'F', 1, 5},
      {0, {"id", "", 4, 0, "1", "3"}, "id (I F) [1,3]", 'I', 'F', 1, 3},
      {1, {"id", "", 4, 0, "", ""}, "id (I F)", 'I', 'F', 0, 0},
      {1, {"g", "grupo", 2, 1, "", ""}, "g (A A) - grupo", 'A', 'A', 0, 0},
      {1, {"q", "", 1, 0, "", ""}, "q (Q F) - ", 'Q', 'F', 0, 0},
      {1, {"o", "nível", 3, 1, "", ""}, "o (O A) - nível", 'O', 'A', 0, 0},
      {0, {"x", "", 0, 0, "", "7"}, "x (N) [,7] - ", 'N', 'F', 0, 7},
      {0, {"y", "", 0, 0, "255", "255"}, "y (N) [255,255] - ", 'N', 'F', 255, 255},
  };
  for (const TCase& C : Cases) {
    const std::string S = BuildSpecString(C.Mode, C.F);
    EXPECT_EQ(S, C.Text);
    // Empty or absent positions come back as 0: "[,7]" gives 0 and 7.
    TqxRecFixFree R = ParseSpecString(S, C.Mode);
    EXPECT_EQ(R.Name, C.F.Name) << S;
    EXPECT_EQ(R.Label, C.F.Label) << S;
    EXPECT_EQ(R.Kind, C.Kind) << S;
    // Numeric texts such as "x (N)" carry no level letter, so the level is compared only for the
    // other kinds.
    if (C.Kind != 'N' && C.Kind != 'I') {
      EXPECT_EQ(R.LevelType, C.Level) << S;
    }
    EXPECT_EQ(R.FirstCol, C.First) << S;
    EXPECT_EQ(R.LastCol, C.Last) << S;
  }
}

TEST(TextImportSpecs, LabelWithCommaAndBracketReadsBracketGroupOnly) {
  // Positions come from the bracket group before the label, so commas and brackets in the label
  // must not disturb them.
  TqxRecFixFree R = ParseSpecString("x (N) [1,5] - kg, total]", 0);
  EXPECT_EQ(R.FirstCol, 1);
  EXPECT_EQ(R.LastCol, 5);
  EXPECT_EQ(R.Label, "kg, total]");
  R = ParseSpecString("x (N) [12,20] - a (b) [c,d]", 0);
  EXPECT_EQ(R.FirstCol, 12);
  EXPECT_EQ(R.LastCol, 20);
  EXPECT_EQ(R.Kind, 'N');
}

TEST(TextImportSpecs, PositionAboveByteRaisesRangeError) {
  // 255 is the highest position accepted, and either end may break the limit.
  EXPECT_THROW(ParseSpecString("x (N) [1,300] - peso", 0), ERangeError);
  EXPECT_THROW(ParseSpecString("x (N) [256,3] - peso", 0), ERangeError);
  EXPECT_THROW(ParseSpecString("x (N) [a,3] - peso", 0), EConvertError);
  EXPECT_NO_THROW(ParseSpecString("x (N) - [1,300]", 1));  // free format reads no positions
}

}  // namespace
