/*
 * Builds a 32-row data set in which the factor is computed from the numeric cyl column instead of
 * typed in, so the two cannot disagree.
 */
#pragma once
// R's mtcars, the columns the correlation tests use.
#include <memory>

#include "../fixtures/QxFixtures.h"

#include "qxDataSet.h"
#include "qxDataSetCol.h"

namespace qxfix {

// R's mtcars: the columns the tests use, and cyl again as a factor ("cylf", levels 4, 6, 8).
inline std::unique_ptr<TqxDataSet> Mtcars() {
  auto D = NumericDataSet(
      "mtcars",
      {{"mpg", {21.0, 21.0, 22.8, 21.4, 18.7, 18.1, 14.3, 24.4, 22.8, 19.2, 17.8, 16.4, 17.3, 15.2, 10.4, 10.4,
                14.7, 32.4, 30.4, 33.9, 21.5, 15.5, 15.2, 13.3, 19.2, 27.3, 26.0, 30.4, 15.8, 19.7, 15.0, 21.4}},
       {"wt", {2.620, 2.875, 2.320, 3.215, 3.440, 3.460, 3.570, 3.190, 3.150, 3.440, 3.440, 4.070, 3.730, 3.780, 5.250, 5.424,
               5.345, 2.200, 1.615, 1.835, 2.465, 3.520, 3.435, 3.840, 3.845, 1.935, 2.140, 1.513, 3.170, 2.770, 3.570, 2.780}},
       {"hp", {110, 110, 93, 110, 175, 105, 245, 62, 95, 123, 123, 180, 180, 180, 205, 215,
               230, 66, 52, 65, 97, 150, 150, 245, 175, 66, 91, 113, 264, 175, 335, 109}},
       {"cyl", {6, 6, 4, 6, 8, 6, 8, 4, 4, 6, 6, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4, 8, 8, 8, 8, 4, 4, 4, 8, 6, 8, 4}}});
  auto F = std::make_unique<TqxQualitative>("cylf", "", 8);
  // The order here fixes the 0-based codes the loop below writes: "4" is 0, "6" is 1, "8" is 2.
  for (const char* L : {"4", "6", "8"}) F->AddLevel(L);
  // Lands as column 5, after the four numeric ones; the loop relies on that index and on cyl being
  // column 4.
  D->AppendCol(std::move(F));
  for (int i = 1; i <= D->GetNRows(); ++i) {
    const double C = D->Get(i, 4);
    // Anything but 4 or 6 becomes code 2. Row 1 (6) gets 1, row 3 (4) gets 0.
    D->Set(i, 5, C == 4 ? 0 : C == 6 ? 1 : 2);
  }
  return D;
}

}  // namespace qxfix
