// A matrix shown in a spreadsheet book, through a fake book that records every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseSpreadSheetBook.h"
#include "MatrixOutputTestHelpers.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxWaitCursor.h"

namespace {

// Records the calls of the book, its sheet and the busy hook, in order, as one log.
class RecordingBook : public TBaseSpreadSheetBook, public TBaseSheet {
public:
  std::vector<std::string> Log;
  std::string FailOn;  // a logged call that throws after being logged

  // Book and sheet are one object, so calls to either land in the same log and their relative
  // order can be checked.
  TBaseSheet& GetActiveSheet() override { return *this; }
  void SetCaption(const std::string& Text) override { Record("Caption(" + Text + ")"); }
  void BeginUpdate() override { Record("BeginUpdate"); }
  void EndUpdate() override { Record("EndUpdate"); }

  void SetShowHeaders(bool Show) override { Record("ShowHeaders(" + std::to_string(Show) + ")"); }
  void SetActiveText(const std::string& Text) override { Record("ActiveText(" + Text + ")"); }
  // WriteTextBold(2, 1, true, "r1") is logged as "Bold(2,1,1,r1)": row, column, the flag as 0 or
  // 1, then the text.
  void WriteTextBold(int Row, int Col, bool Bold, const std::string& Text) override {
    Record("Bold" + Cell(Row, Col) + std::to_string(Bold) + "," + Text + ")");
  }
  void WriteTextCentered(int Row, int Col, const std::string& Text) override {
    Record("Centered" + Cell(Row, Col) + Text + ")");
  }
  // The value and its format are left out of the entry. The tests here expect elements as centered
  // text, so a "Number" entry would make a full log comparison fail.
  void WriteNumberCentered(int Row, int Col, double, std::uint8_t) override { Record("Number" + Cell(Row, Col) + ")"); }
  void SetBold(int Row, int Col) override { Record("SetBold" + Cell(Row, Col) + ")"); }
  void SetFont(int Row, int Col, const std::string&, int, std::uint32_t, bool, bool) override {
    Record("Font" + Cell(Row, Col) + ")");
  }

  // Logs before it throws, so the failing call is itself in the log. FailOn must equal the whole
  // entry, including the comma before the parenthesis in "SetBold(1,3,)".
  void Record(const std::string& Call) {
    Log.push_back(Call);
    if (Call == FailOn) throw Exception("falha na planilha");
  }

private:
  // Leaves the parenthesis open after a trailing comma; the caller adds the rest and closes it.
  static std::string Cell(int Row, int Col) { return "(" + std::to_string(Row) + "," + std::to_string(Col) + ","; }
};

class MatrixSheet : public ::testing::Test {
protected:
  void SetUp() override {
    // The hook captures this fixture, so TearDown must put the old hook back before the fixture is
    // destroyed.
    FOldHook = SetBusyHook([this](bool Busy) { Book.Record(Busy ? "Busy" : "NotBusy"); });
  }
  void TearDown() override { SetBusyHook(FOldHook); }

  RecordingBook Book;

private:
  TqxBusyHook FOldHook;
};

// Element text as the matrix formats it: right-aligned in 15 characters.
std::string Cell15(const std::string& Text) { return std::string(15 - Text.size(), ' ') + Text; }

// Row 1 holds the column headers and column 1 the row names, so element (i, j) goes to cell (i +
// 1, j + 1): the missing element (2, 1) appears as "-" at (3, 2). Unnamed column 1 is headed
// "Col1" and unnamed row 2 shows its number.
TEST_F(MatrixSheet, FillsHeadersNamesAndElements) {
  auto M = MakeNamedMatrix("A", {{1.5, 2}, {MissValue, 4}});
  M->SetMLab("Teste");
  M->SetRowName(1, "r1");
  M->SetColName(2, "Peso");
  M->ShowInBook(Book);
  const std::vector<std::string> Expected = {
      "ShowHeaders(0)",
      "Busy",
      "BeginUpdate",
      "Caption( A - Teste)",
      "Centered(1,2,Col1)", "SetBold(1,2,)",
      "Centered(1,3,Peso)", "SetBold(1,3,)",
      "Bold(2,1,1,r1)", "Centered(2,2," + Cell15("1.5") + ")", "Centered(2,3," + Cell15("2") + ")",
      "Bold(3,1,1,2)", "Centered(3,2," + Cell15("-") + ")", "Centered(3,3," + Cell15("4") + ")",
      "EndUpdate",
      "NotBusy"};
  EXPECT_EQ(Book.Log, Expected);
}

// With no rows or columns no cell is written, yet the update and busy pairs still open and close.
TEST_F(MatrixSheet, UnnamedMatrixCaption) {
  auto M = MakeNamedMatrix("", {});
  M->ShowInBook(Book);
  const std::vector<std::string> Expected = {"ShowHeaders(0)", "Busy", "BeginUpdate", "Caption( Sem Nome)",
                                             "EndUpdate", "NotBusy"};
  EXPECT_EQ(Book.Log, Expected);
}

TEST_F(MatrixSheet, UpdatesAndCursorEndWhenASheetCallFails) {
  auto M = MakeNamedMatrix("A", {{1, 2}});
  Book.FailOn = "SetBold(1,3,)";
  EXPECT_THROW(M->ShowInBook(Book), Exception);
  ASSERT_GE(Book.Log.size(), 2u);
  EXPECT_EQ(Book.Log[Book.Log.size() - 3], "SetBold(1,3,)");
  // After the throw the update is ended first and the busy state last, the reverse of the order in
  // which they began.
  EXPECT_EQ(Book.Log[Book.Log.size() - 2], "EndUpdate");
  EXPECT_EQ(Book.Log.back(), "NotBusy");
  EXPECT_EQ(WaitCursorDepth(), 0);
}

}  // namespace
