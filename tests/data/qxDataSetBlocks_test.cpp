// A data set keeps its rows' numbers in blocks and makes a row's object only when something asks
// for it (GetRow): the cells, the column editing, the copies and the files must see one and the
// same row whichever way it is held, and a row lent or handed in must stay the data set's row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../fixtures/SavedBytes.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxTaggedStream.h"

using namespace std::string_literals;

namespace {

using TBlkRows = std::vector<std::vector<double>>;

// "d": x and y numeric, g qualitative (levels a, b); rows (1.5, 0, a), (2, 1, b), (missing, -0.5, a).
std::unique_ptr<TqxDataSet> BlkSample() {
  auto DS = std::make_unique<TqxDataSet>("d");
  DS->GetStruct().AddNumeric("x", "", 15, 8);
  DS->GetStruct().AddNumeric("y", "", 15, 8);
  auto* G = static_cast<TqxFactor*>(DS->GetStruct().AddQualitative("g", "", 15));
  G->AddLevel("a");
  G->AddLevel("b");
  DS->SetRowCount(3);
  const TBlkRows Cells = {{1.5, 0, 0}, {2, 1, 1}, {MissValue, -0.5, 0}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) DS->Set(i, j, Cells[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  return DS;
}

TBlkRows BlkContents(const TqxMatrix& M) {
  TBlkRows R;
  for (int i = 1; i <= M.RowCount(); ++i) R.emplace_back(M.RowNumbers(i), M.RowNumbers(i) + M.RowLength(i));
  return R;
}

int BlkObjectsMade(const TqxMatrix& M) {
  int N = 0;
  for (int i = 1; i <= M.RowCount(); ++i) N += M.RowObjectIfMade(i) ? 1 : 0;
  return N;
}

class qxDataSetBlocksFile : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeneralKind();
    RegisterDataSetKind();
  }
};

}  // namespace

TEST(qxDataSetBlocks, ALentRowSeesEveryWriteAndColumnChange) {
  auto DS = BlkSample();
  EXPECT_EQ(BlkObjectsMade(*DS), 0);   // rows made by SetRowCount have no object
  TqxDFVec* Lent = DS->GetRow(2);
  EXPECT_EQ(DS->GetRow(2), Lent);      // made once, then lent again
  EXPECT_EQ(Lent->Data(), DS->RowNumbers(2));
  DS->Set(2, 1, 7);
  EXPECT_EQ(Lent->Get(1), 7.0);
  Lent->Set(2, 4);
  EXPECT_EQ(DS->Get(2, 2), 4.0);
  EXPECT_EQ(DS->CellAsText(2, 3), "b");

  // A new column reaches every row; the lent row is still row 2 and still sees writes.
  DS->AppendCol(std::make_unique<TqxNumeric>("z", "", 15, 8));
  EXPECT_EQ(DS->GetRow(2), Lent);
  DS->Set(2, 4, 9);
  EXPECT_EQ(Lent->Get(4), 9.0);
  DS->Set(3, 4, 8);
  // By hand: the cells above with z appended (0 where not set).
  EXPECT_EQ(BlkContents(*DS), (TBlkRows{{1.5, 0, 0, 0}, {7, 4, 1, 9}, {MissValue, -0.5, 0, 8}}));
  EXPECT_EQ(BlkObjectsMade(*DS), 1);

  DS->DeleteCol(2);
  EXPECT_EQ(Lent->GetLen(), 3);
  EXPECT_EQ(BlkContents(*DS), (TBlkRows{{1.5, 0, 0}, {7, 1, 9}, {MissValue, 0, 8}}));
  EXPECT_EQ(*DS->GetColNames(), (std::vector<std::string>{"x", "g", "z"}));
  EXPECT_EQ(DS->CellAsText(2, 2), "b");

  // A row handed in is taken as it is, name and all.
  auto Given = TqxDFVec::CreateFromArray({3, 1, 5});
  Given->Name = "quarta";
  TqxDFVec* GivenRow = Given.get();
  DS->Add(std::move(Given));
  EXPECT_EQ(DS->GetNRows(), 4);
  EXPECT_EQ(DS->GetRow(4), GivenRow);
  EXPECT_EQ(DS->GetRowName(4), "quarta");
  EXPECT_EQ(DS->CellAsText(4, 2), "b");
}

// Each column operation on a data set whose row 2 is lent and row 4 handed in, against the
// contents worked out by hand from the rows (1, 2, 3), (4, 5, 6), (7, 8, 9), (10, 11, 12).
TEST(qxDataSetBlocks, ColumnEditingOnHeldLentAndHandedInRows) {
  struct TCase {
    const char* Name;
    void (*Edit)(TqxDataSet&);
    TBlkRows Expected;
    std::vector<std::string> Names;
  };
  const TCase Cases[] = {
      {"AppendCols", [](TqxDataSet& D) {
         std::vector<std::unique_ptr<TqxDataSetCol>> Cols;
         Cols.push_back(std::make_unique<TqxNumeric>("p", "", 15, 8));
         Cols.push_back(std::make_unique<TqxNumeric>("q", "", 15, 8));
         D.AppendCols(std::move(Cols));
       },
       {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}, {7, 8, 9, 0, 0}, {10, 11, 12, 0, 0}}, {"a", "b", "c", "p", "q"}},
      {"DeleteCols", [](TqxDataSet& D) { D.DeleteCols(*TqxLIVec::CreateFromArray(std::vector<std::int32_t>{3, 1})); },
       {{2}, {5}, {8}, {11}}, {"b"}},
      {"PermuteCols", [](TqxDataSet& D) { D.PermuteCols(*TqxLIVec::CreateFromArray(std::vector<std::int32_t>{3, 1, 2})); },
       {{3, 1, 2}, {6, 4, 5}, {9, 7, 8}, {12, 10, 11}}, {"c", "a", "b"}},
      {"ExchangeCols", [](TqxDataSet& D) { D.ExchangeCols(1, 3); },
       {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}, {12, 11, 10}}, {"c", "b", "a"}},
      {"FitRowsToColumns after a new column", [](TqxDataSet& D) {
         D.AddColumn("w", "", ckNumeric, 15, 8);   // the rows are left one short
         D.FitRowsToColumns();
       },
       {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}}, {"a", "b", "c", "w"}},
      {"FitRowsToColumns after a column dropped from the structure", [](TqxDataSet& D) {
         auto S = D.GetStruct().Copy();
         S->DeleteCol(3);
         D.SetStruct(std::move(S));
         D.FitRowsToColumns();
       },
       {{1, 2}, {4, 5}, {7, 8}, {10, 11}}, {"a", "b"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TqxDataSet D("m");
    for (const char* N : {"a", "b", "c"}) D.GetStruct().AddNumeric(N, "", 15, 8);
    D.SetRowCount(3);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) D.Set(i, j, 3 * (i - 1) + j);
    TqxDFVec* Lent = D.GetRow(2);
    D.Add(TqxDFVec::CreateFromArray({10, 11, 12}));
    TqxDFVec* Given = D.GetRow(4);
    C.Edit(D);
    EXPECT_EQ(BlkContents(D), C.Expected);
    EXPECT_EQ(*D.GetColNames(), C.Names);
    EXPECT_EQ(D.GetRow(2), Lent);
    EXPECT_EQ(D.GetRow(4), Given);
    EXPECT_EQ(D.RowObjectIfMade(1), nullptr);
    EXPECT_EQ(D.RowObjectIfMade(3), nullptr);
    // Writes after the change reach the lent row.
    D.Set(2, 1, -1);
    EXPECT_EQ(Lent->Get(1), -1.0);
  }
}

TEST(qxDataSetBlocks, CopiesTakeNumbersNamesAndFontsWithoutMakingRows) {
  auto DS = BlkSample();
  DS->SetRowName(3, "terceira");
  DS->GetRow(1)->GetFont().Bold = true;

  auto C = DS->Clone();
  EXPECT_EQ(BlkContents(*C), BlkContents(*DS));
  EXPECT_EQ(C->GetRowName(3), "terceira");
  ASSERT_NE(C->RowObjectIfMade(1), nullptr);
  EXPECT_TRUE(C->RowObjectIfMade(1)->HasFont());
  EXPECT_EQ(C->RowObjectIfMade(2), nullptr);   // neither named nor lent: no object
  EXPECT_EQ(BlkObjectsMade(*DS), 2);          // copying made none in the source

  auto Cols = DS->CopyCols(*TqxLIVec::CreateFromArray(std::vector<std::int32_t>{3, 1}));
  // By hand: columns g and x of the sample.
  EXPECT_EQ(BlkContents(*Cols), (TBlkRows{{0, 1.5}, {1, 2}, {0, MissValue}}));
  EXPECT_EQ(Cols->GetRowName(3), "terceira");
  EXPECT_EQ(Cols->RowObjectIfMade(2), nullptr);
  EXPECT_EQ(Cols->CellAsText(2, 1), "b");
  EXPECT_EQ(BlkObjectsMade(*DS), 2);

  TqxGeneral M(2, 2);
  M.Set(1, 1, 1);
  M.Set(2, 2, 4);
  M.SetRowName(2, "r2");
  auto FromM = ToDataSet(M);
  EXPECT_EQ(BlkContents(*FromM), (TBlkRows{{1, 0}, {0, 4}}));
  EXPECT_EQ(FromM->GetRowName(2), "r2");
  EXPECT_EQ(FromM->RowObjectIfMade(1), nullptr);
}

// The same data set saved with no row object made and with every row's object made (as every
// row was held before) writes the same bytes; its rows are the records worked out by hand, and
// loading them gives the data set back.
TEST_F(qxDataSetBlocksFile, DataSetFileBytesDoNotDependOnHowRowsAreHeld) {
  auto Held = BlkSample();
  auto Lent = BlkSample();
  for (auto* D : {Held.get(), Lent.get()}) {
    D->SetName("d");
    D->SetRowName(2, "r2");
  }
  for (int i = 1; i <= 3; ++i) Lent->GetRow(i);
  const std::string Saved = qxfix::SavedBytes(*Held);
  EXPECT_EQ(qxfix::SavedBytes(*Lent), Saved);

  // The rows and the identifier as the file holds them: a list of vector records ("TPF0", the
  // length as an 8-bit integer, the name, the doubles little-endian), then the empty identifier.
  // IEEE 754 by hand: 1.5 = 3FF8 0..., 2 = 4000 0..., 1 = 3FF0 0..., -0.5 = BFE0 0...,
  // -1E16 = C341C37937E08000.
  const std::string D15 = "\x00\x00\x00\x00\x00\x00\xF8\x3F"s, D0 = std::string(8, '\0'),
                    D2 = "\x00\x00\x00\x00\x00\x00\x00\x40"s, D1 = "\x00\x00\x00\x00\x00\x00\xF0\x3F"s,
                    Dm05 = "\x00\x00\x00\x00\x00\x00\xE0\xBF"s, DMiss = "\x00\x80\xE0\x37\x79\xC3\x41\xC3"s;
  const std::string Rows = "\x01"s + "TPF0\x02\x03\x06\x00"s + D15 + D0 + D0 + "TPF0\x02\x03\x06\x02r2"s + D2 + D1 + D1 +
                           "TPF0\x02\x03\x06\x00"s + DMiss + Dm05 + D0 + "\x00"s + "\x06\x00"s;
  ASSERT_GE(Saved.size(), Rows.size());
  EXPECT_EQ(Saved.substr(Saved.size() - Rows.size()), Rows);

  TqxStreamReader Reader(Saved);
  std::int16_t Err = -1;
  auto Loaded = TqxMatrix::LoadFromStream(Reader, Err);
  ASSERT_EQ(Err, 0);
  auto* L = dynamic_cast<TqxDataSet*>(Loaded.get());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(BlkContents(*L), BlkContents(*Held));
  EXPECT_EQ(L->GetRowName(2), "r2");
  EXPECT_EQ(L->CellAsText(2, 3), "b");
  EXPECT_EQ(L->RowObjectIfMade(1), nullptr);   // an unnamed row is read into a block
  EXPECT_FALSE(L->GetModified());
  EXPECT_EQ(qxfix::SavedBytes(*L), Saved);
}

TEST(qxDataSetBlocks, TextFileBytesDoNotDependOnHowRowsAreHeld) {
  auto Held = BlkSample();
  auto Lent = BlkSample();
  for (int i = 1; i <= 3; ++i) Lent->GetRow(i);
  const std::string Path = GetTempDirWithSlash() + "qxDataSetBlocks_text.txt";
  ASSERT_EQ(SaveDataSetText(*Held, Path), 0);
  const std::string First = ReadFileBytes(Path);
  ASSERT_EQ(SaveDataSetText(*Lent, Path), 0);
  EXPECT_EQ(ReadFileBytes(Path), First);
  // By hand: the header, the variables and each value right-aligned in 10 after one blank.
  const std::string Expected =
      "Tipo   = NaoFormatado\r\nNome   = d\r\nRotulo = \r\nSEPVAR = ESPACO\r\nSEPOBS = CR\r\nSEPDEC = .\r\n\r\n"
      "<VARIAVEIS>\r\nx = NUMER\r\ny = NUMER\r\ng = QUALI Fixo\r\n\r\n<DADOS>\r\n"
      "        1.5          0          a\r\n"
      "          2          1          b\r\n"
      "          -       -0.5          a\r\n";
  EXPECT_EQ(First, Expected);
  int Code = -1;
  auto Back = LoadDataSetText(Path, Code);
  ASSERT_EQ(Code, 0);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(BlkContents(*Back), BlkContents(*Held));
  EXPECT_EQ(BlkObjectsMade(*Back), 0);
  std::remove(Path.c_str());
}
