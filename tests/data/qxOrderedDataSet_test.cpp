// Ordered data sets: bounded row sets kept in key order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "qxConstTypes.h"
#include "qxDataPrepTestSupport.h"
#include "qxExceptions.h"
#include "qxOrderedDataSet.h"

using qxprep::Column;

namespace {

// A data set of one key column "k" and a tag column "t".
std::unique_ptr<TqxOrderedDataSet> Make(int MaxRows, TqxKeyOrder Order) {
  auto DS = std::make_unique<TqxOrderedDataSet>("melhores", MaxRows, 1, Order);
  DS->GetStruct().AddNumeric("k", "", 15, 8);
  DS->GetStruct().AddNumeric("t", "", 15, 8);
  return DS;
}

void Offer(TqxOrderedDataSet& DS, double Key, double Tag) {
  auto Row = TqxDFVec::CreateFromArray({Key, Tag});
  Row->Name = "m" + std::to_string(static_cast<int>(Tag));
  DS.Add(std::move(Row));
}

}  // namespace

TEST(TqxOrderedDataSet, KeepsTheBestRows) {
  struct TCase {
    TqxKeyOrder Order;
    std::vector<double> Offered;
    std::vector<double> Keys;   // kept, in order
    std::vector<double> Tags;   // which offers they were
  } Cases[] = {
      {TqxKeyOrder::Ascending, {5, 1, 4, 2}, {1, 2, 4}, {2, 4, 3}},
      // The second 4 replaces the 1 and goes after the first 4.
      {TqxKeyOrder::Descending, {5, 1, 4, 4}, {5, 4, 4}, {1, 3, 4}},
      // An equal key does not enter a full ascending set.
      {TqxKeyOrder::Ascending, {1, 2, 3, 3}, {1, 2, 3}, {1, 2, 3}},
      // With room every row is kept in key order.
      {TqxKeyOrder::Ascending, {3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
  };
  for (const TCase& C : Cases) {
    auto DS = Make(3, C.Order);
    for (std::size_t i = 0; i < C.Offered.size(); ++i) Offer(*DS, C.Offered[i], static_cast<double>(i + 1));
    EXPECT_EQ(Column(*DS, 1), C.Keys);
    EXPECT_EQ(Column(*DS, 2), C.Tags);
    EXPECT_LE(DS->GetNRows(), DS->GetMaxRows());
  }
  auto DS = Make(3, TqxKeyOrder::Ascending);
  Offer(*DS, 2, 1);
  EXPECT_EQ(DS->GetRowName(1), "m1");
}

TEST(TqxOrderedDataSet, RefusedSettingsAndRows) {
  EXPECT_THROW(TqxOrderedDataSet("x", 0, 1, TqxKeyOrder::Ascending), ERangeError);
  auto DS = Make(2, TqxKeyOrder::Ascending);
  // A missing key cannot be ranked; the row is dropped.
  Offer(*DS, MissValue, 1);
  EXPECT_EQ(DS->GetNRows(), 0);
  EXPECT_THROW(DS->Add(TqxDFVec::CreateFromArray({1})), Exception);
  EXPECT_EQ(DS->GetNRows(), 0);
  auto BadKey = std::make_unique<TqxOrderedDataSet>("y", 2, 3, TqxKeyOrder::Ascending);
  BadKey->GetStruct().AddNumeric("k", "", 15, 8);
  EXPECT_THROW(BadKey->Add(TqxDFVec::CreateFromArray({1})), ERangeError);
}
