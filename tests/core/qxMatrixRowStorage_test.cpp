// A general matrix keeps its rows' numbers together and makes a row's object only when asked:
// the row object, the element access and the row operations must see one and the same row
// whichever way it is held, and the file must not tell the two apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../fixtures/SavedBytes.h"
#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxTaggedStream.h"

namespace {

// Rows i = 1..n of (i, 10 i).
std::unique_ptr<TqxGeneral> Numbered(int n) {
  auto M = std::make_unique<TqxGeneral>(n, 2);
  for (int i = 1; i <= n; ++i) {
    M->Set(i, 1, i);
    M->Set(i, 2, 10.0 * i);
  }
  return M;
}

std::vector<std::vector<double>> Contents(const TqxMatrix& M) {
  std::vector<std::vector<double>> R;
  for (int i = 1; i <= M.RowCount(); ++i) R.emplace_back(M.RowNumbers(i), M.RowNumbers(i) + M.RowLength(i));
  return R;
}

TEST(qxMatrixRowStorage, TheRowObjectWorksOnTheStoredNumbers) {
  auto M = Numbered(3);
  TqxDFVec* Row = M->GetRow(2);
  EXPECT_EQ(M->GetRow(2), Row);  // made once, then lent again
  EXPECT_EQ(Row->Data(), M->RowNumbers(2));
  ASSERT_EQ(Row->GetLen(), 2);
  EXPECT_EQ(Row->Get(2), 20.0);
  Row->Set(1, 9.0);
  EXPECT_EQ(M->Get(2, 1), 9.0);
  M->Set(2, 2, 7.0);
  EXPECT_EQ(Row->Get(2), 7.0);
  // Growing the row moves its numbers out; the next row's numbers stay as they were.
  Row->Append(5.0);
  EXPECT_EQ(M->RowLength(2), 3);
  EXPECT_EQ(M->RowNumbers(2), Row->Data());
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{1, 10}, {9, 7, 5}, {3, 30}}));
  // Outside the row: the same refusal as the row object's own.
  EXPECT_THROW(M->Get(1, 3), ERangeError);
  EXPECT_THROW(M->Set(3, 0, 1.0), ERangeError);
  EXPECT_THROW(M->RowNumbers(4), ERangeError);
}

TEST(qxMatrixRowStorage, RowNamesNeedNoObjectUntilOneIsGiven) {
  auto M = Numbered(2);
  EXPECT_EQ(M->GetRowName(1), "");
  M->SetRowName(2, "segunda");
  EXPECT_EQ(M->GetRowName(2), "segunda");
  EXPECT_EQ(M->GetRow(2)->Name, "segunda");
  EXPECT_EQ(M->GetRowName(1), "");
}

TEST(qxMatrixRowStorage, RowOperationsMoveHeldAndLentRowsAlike) {
  auto M = Numbered(4);
  TqxDFVec* Lent = M->GetRow(2);  // row 2 has its object, the others none
  M->SetRow(3, TqxDFVec::CreateFromArray({100, 200}));
  M->Exchange(1, 2);
  EXPECT_EQ(M->GetRow(1), Lent);
  M->Insert(2, TqxDFVec::CreateFromArray({-1, -2}));
  M->Delete(5);  // the old row 4
  // By hand: (2,20), (-1,-2), (1,10), (100,200).
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{2, 20}, {-1, -2}, {1, 10}, {100, 200}}));
  EXPECT_EQ(M->GetNRows(), 4);

  const auto Key = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{2});
  const auto Down = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{0});
  M->SortRows(*Key, *Down);
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{100, 200}, {2, 20}, {1, 10}, {-1, -2}}));
  EXPECT_EQ(M->GetRow(2), Lent);  // the lent object moved with its row

  const auto Order = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{4, 3, 2, 1});
  std::int16_t Err = -1;
  M->PermuteRows(*Order, Err);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{-1, -2}, {1, 10}, {2, 20}, {100, 200}}));
}

TEST(qxMatrixRowStorage, ColumnChangesReachEveryRow) {
  auto M = std::make_unique<TqxGeneral>(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) M->Set(i, j, 10 * i + j);
  M->GetRow(2);  // one row with its object
  const auto Order = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{3, 1, 2});
  M->PermuteCols(*Order);
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{13, 11, 12}, {23, 21, 22}, {33, 31, 32}}));
  M->DeleteCol(2);
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{13, 12}, {23, 22}, {33, 32}}));
  EXPECT_EQ(M->GetRow(3)->GetLen(), 2);
  const auto Drop = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{1});
  M->DeleteColData(*Drop);
  EXPECT_EQ(Contents(*M), (std::vector<std::vector<double>>{{12}, {22}, {32}}));
}

// The same matrix saved with no row object made, and with every row's object made (as every
// row was held before), gives the same bytes; loading them gives the rows, names and numbers.
TEST(qxMatrixRowStorage, FilesDoNotDependOnHowRowsAreHeld) {
  RegisterGeneralKind();
  auto Held = Numbered(5);
  auto Lent = Numbered(5);
  Held->SetName("M");
  Lent->SetName("M");
  for (auto* M : {Held.get(), Lent.get()}) {
    M->SetRowName(4, "quarta");
    M->Set(3, 2, MissValue);
  }
  for (int i = 1; i <= 5; ++i) Lent->GetRow(i);
  const std::string Saved = qxfix::SavedBytes(*Held);
  EXPECT_EQ(qxfix::SavedBytes(*Lent), Saved);

  TqxStreamReader Reader(Saved);
  std::int16_t Err = -1;
  auto Loaded = TqxMatrix::LoadFromStream(Reader, Err);
  ASSERT_EQ(Err, 0);
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Contents(*Loaded), Contents(*Held));
  EXPECT_EQ(Loaded->GetRowName(4), "quarta");
  EXPECT_EQ(Loaded->GetRowName(5), "");
  EXPECT_FALSE(Loaded->GetModified());
  EXPECT_EQ(qxfix::SavedBytes(*Loaded), Saved);
}

}  // namespace
