/*
 * Checks the five quantiles of a vector, which leave missing values out of the count, and the
 * heading that stands for a vector in a table.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "qxConstTypes.h"
#include "qxFiveNumberSummary.h"
#include "qxVec.h"

namespace {

std::unique_ptr<TqxDFVec> VecOf(const std::vector<double>& Values) { return TqxDFVec::CreateFromArray(Values); }

}  // namespace

TEST(FiveNumberSummary, QuantilesOfTheSortedValuesWithoutMissing) {
  struct Case {
    std::vector<double> Values;
    std::array<double, 5> Expected;
  };
  // With ten values 10 * 0.25 = 2.5 is not whole and moves up to the third value, 3, while 10 *
  // 0.5 = 5 is whole and averages the fifth and sixth, 5.5.
  const Case Cases[] = {
      // R: quantile(1:10, type = 2)
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 3, 5.5, 8, 10}},
      // R: quantile(c(9, 2, 7, 4, 5, 4), type = 2)
      {{9, 2, 7, 4, 5, 4}, {2, 4, 4.5, 7, 9}},
      // The same values with missing ones in front and between: nothing changes.
      {{MissValue, 9, 2, MissValue, 7, 4, 5, 4}, {2, 4, 4.5, 7, 9}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, MissValue}, {1, 3, 5.5, 8, 10}},
  };
  for (const Case& C : Cases) {
    auto V = VecOf(C.Values);
    // Copied before the call, because the quantiles need sorted values and a sort in place would
    // show only against this copy.
    const std::vector<double> Before(V->Data(), V->Data() + V->GetLen());
    const auto Summary = FiveNumberSummary(*V);
    for (int K = 0; K < 5; ++K) EXPECT_DOUBLE_EQ(Summary[K], C.Expected[K]) << "quantile " << K;
    // The user's vector keeps its order.
    EXPECT_EQ(std::vector<double>(V->Data(), V->Data() + V->GetLen()), Before);
  }
}

TEST(FiveNumberSummary, NoValueGivesMissingAndHeadingsFallBackToPosition) {
  auto Empty = VecOf({});
  auto AllMissing = VecOf({MissValue, MissValue});
  for (const TqxDFVec* V : {Empty.get(), AllMissing.get()})
    for (double Q : FiveNumberSummary(*V)) EXPECT_EQ(Q, MissValue);

  auto Named = VecOf({1});
  Named->Name = "peso";
  EXPECT_EQ(FiveNumberHeading(*Named, 1), "peso");
  // Without a name the heading is "Vet" followed by the position passed in.
  EXPECT_EQ(FiveNumberHeading(*Empty, 2), "Vet2");
}
