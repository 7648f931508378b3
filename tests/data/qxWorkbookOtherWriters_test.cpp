// Workbooks written by other programs (openpyxl, LibreOffice, and the shapes other writers use),
// committed with the script that wrote them (fixtures/workbook/make_escritores.py): both readers,
// the sheet window's (LoadWorkbookFile) and the importer's (TWorkbookReader), read every cell as
// openpyxl reads it (esperado.txt, written by the same script), the same book read from ".xls"
// and ".xlsx" alike; and a book read and saved by the sheet window keeps its formulas and values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "qxNumText.h"
#include "qxWorkbookFiles.h"
#include "qxWorkbookReader.h"
#include "qxXlsxBook.h"

namespace fs = std::filesystem;

namespace {

fs::path WritersFolder() { return fs::path(QX_FIXTURES_DIR) / "workbook"; }

// One line of esperado.txt: a cell as openpyxl reads it.
struct TExpected {
  std::string Sheet, Cell;
  char Kind = 0;  // 'n' a number, 'd' a date's serial number, 't' a text, 0 no value
  double Number = 0;
  std::string Text;
  std::string Formula;  // without '='; "{...}": an array formula (kept as its value only)
};

// The lines of Book, by sheet and cell.
std::vector<TExpected> ExpectedOf(const std::string& Book) {
  std::ifstream In(WritersFolder() / "esperado.txt");
  std::vector<TExpected> Out;
  std::string Line;
  while (std::getline(In, Line)) {
    std::vector<std::string> F;
    for (std::size_t At = 0;;) {
      const std::size_t Tab = Line.find('\t', At);
      F.push_back(Line.substr(At, Tab == std::string::npos ? std::string::npos : Tab - At));
      if (Tab == std::string::npos) break;
      At = Tab + 1;
    }
    if (F.size() != 5 || F[0] != Book) continue;
    TExpected E;
    E.Sheet = F[1];
    E.Cell = F[2];
    if (!F[3].empty()) {
      E.Kind = F[3][0];
      E.Text = F[3].substr(2);
      if (E.Kind != 't') {
        EXPECT_TRUE(TryParseFloat(E.Text, E.Number)) << Line;
      }
    }
    E.Formula = F[4];
    Out.push_back(E);
  }
  EXPECT_FALSE(Out.empty()) << Book;
  return Out;
}

// openpyxl gives a date to the microsecond, LibreOffice writes 15 digits: a date's serial number
// is compared to within a hundredth of a second (1e-7 of a day).
constexpr double DateTolerance = 1e-7;

bool SameNumber(const TExpected& E, double V) {
  return E.Kind == 'd' ? std::fabs(V - E.Number) <= DateTolerance : V == E.Number;
}

// Whether Cell (null: none) holds what E says.
::testing::AssertionResult SheetCellIs(const TqxCell* Cell, const TExpected& E, bool Formulas) {
  const bool HasValue = Cell && (Cell->IsNumber || !Cell->Text.empty());
  if (E.Kind == 0 && HasValue) return ::testing::AssertionFailure() << "a value where none is";
  if ((E.Kind == 'n' || E.Kind == 'd') && !(Cell && Cell->IsNumber && SameNumber(E, Cell->Number)))
    return ::testing::AssertionFailure() << "not the number " << E.Text;
  if (E.Kind == 't' && !(Cell && !Cell->IsNumber && Cell->Text == E.Text))
    return ::testing::AssertionFailure() << "not the text " << E.Text << " but " << (Cell ? Cell->Text.str() : "(none)");
  if (Formulas) {
    const std::string Kept = E.Formula.starts_with('{') ? std::string() : E.Formula;
    const std::string Has = Cell ? Cell->Formula.str() : std::string();
    if (Has != Kept) return ::testing::AssertionFailure() << "formula " << Has << " instead of " << Kept;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ImporterCellIs(const std::string& Text, const TExpected& E) {
  double V = 0;
  if (E.Kind == 0 && !Text.empty()) return ::testing::AssertionFailure() << "\"" << Text << "\" where no value is";
  if ((E.Kind == 'n' || E.Kind == 'd') && !(TryParseFloat(Text, V) && SameNumber(E, V)))
    return ::testing::AssertionFailure() << "\"" << Text << "\" instead of " << E.Text;
  if (E.Kind == 't' && Text != E.Text) return ::testing::AssertionFailure() << "\"" << Text << "\" instead of " << E.Text;
  return ::testing::AssertionSuccess();
}

// Checks Book (as the sheet window holds it) against Expected: every expected cell, and no value
// in a cell openpyxl reads none for (a styled cell without a value stays, empty).
void CheckSheetWindow(const TqxWorkbook& Book, const std::vector<TExpected>& Expected, bool Formulas, const std::string& Label) {
  std::map<std::pair<std::string, std::string>, const TExpected*> ByCell;
  for (const TExpected& E : Expected) {
    ByCell[{E.Sheet, E.Cell}] = &E;
    const int S = Book.FindSheet(E.Sheet);
    ASSERT_GE(S, 0) << Label << " " << E.Sheet;
    int Row = 0, Col = 0;
    ASSERT_TRUE(XlsxCellRef(E.Cell, Row, Col));
    EXPECT_TRUE(SheetCellIs(Book.Sheet(S).Find(Row, Col), E, Formulas)) << Label << " " << E.Sheet << "!" << E.Cell;
  }
  for (int S = 0; S < Book.SheetCount(); ++S)
    for (const auto& [Key, Cell] : Book.Sheet(S).Cells())
      if (!ByCell.contains({Book.Sheet(S).Caption(), WorkbookCellName(Key.first, Key.second)})) {
        EXPECT_TRUE(!Cell.IsNumber && Cell.Text.empty() && Cell.Formula.empty())
            << Label << " " << Book.Sheet(S).Caption() << "!" << WorkbookCellName(Key.first, Key.second) << " holds something";
      }
}

void CheckImporter(const std::string& Path, const std::vector<TExpected>& Expected, const std::string& Label) {
  TWorkbookReader R;
  R.OpenWorkbook(Path);
  std::map<std::string, int> Sheets;
  for (int S = 1; S <= R.SheetCount(); ++S) Sheets[R.SheetName(S)] = S;
  std::map<std::pair<std::string, std::string>, const TExpected*> ByCell;
  for (const TExpected& E : Expected) ByCell[{E.Sheet, E.Cell}] = &E;
  for (const auto& [Name, S] : Sheets) {
    ASSERT_TRUE(R.SelectSheet(S));
    int Rows = 0, Cols = 0;
    R.Dimensions(Rows, Cols);
    for (int Row = 1; Row <= Rows; ++Row)
      for (int Col = 1; Col <= Cols; ++Col) {
        const auto It = ByCell.find({Name, WorkbookCellName(Row - 1, Col - 1)});
        TExpected None;  // no value
        EXPECT_TRUE(ImporterCellIs(R.GetCell(Row, Col), It == ByCell.end() ? None : *It->second))
            << Label << " " << Name << "!" << WorkbookCellName(Row - 1, Col - 1);
      }
  }
  for (const TExpected& E : Expected) EXPECT_TRUE(Sheets.contains(E.Sheet)) << Label << " " << E.Sheet;
}

struct TWriterBook {
  const char* File;
  const char* ReadsAs;  // the book whose lines it is held to
  bool Formulas;        // its formulas are kept (an ".xls" is read for its values)
};

const TWriterBook WriterBooks[] = {
    {"openpyxl.xlsx", "openpyxl.xlsx", true},        // formulas without values: empty cells
    {"libreoffice.xlsx", "libreoffice.xlsx", true},  // formulas with their values
    {"formas.xlsx", "formas.xlsx", true},            // other writers' shapes
    {"mesmo.xlsx", "mesmo.xlsx", true},
    {"mesmo.xls", "mesmo.xlsx", false},  // the same book as ".xls": the same values
    {"libreoffice.xls", "libreoffice.xlsx", false},  // formulas' values from an ".xls"
};

}  // namespace

TEST(WorkbookOtherWriters, BothReadersReadEveryCellAsOpenpyxlReadsIt) {
  for (const TWriterBook& B : WriterBooks) {
    const std::string Path = (WritersFolder() / B.File).string();
    const std::vector<TExpected> Expected = ExpectedOf(B.ReadsAs);
    const auto Book = LoadWorkbookFile(Path);
    CheckSheetWindow(*Book, Expected, B.Formulas, B.File);
    CheckImporter(Path, Expected, B.File);
    if (B.Formulas) continue;
    // An ".xls" is read for its values: a save would say it drops every formula, naming the
    // first (in sheet order, then row, then column).
    std::size_t Count = 0;
    std::tuple<int, int, int> First{1 << 30, 0, 0};
    for (const TExpected& E : Expected) {
      if (E.Formula.empty()) continue;
      ++Count;
      int Row = 0, Col = 0;
      ASSERT_TRUE(XlsxCellRef(E.Cell, Row, Col));
      First = std::min(First, std::tuple<int, int, int>{Book->FindSheet(E.Sheet), Row, Col});
    }
    const auto [Sheet, Row, Col] = First;
    EXPECT_EQ(WorkbookFormulasNotKeptMessage(*Book), "As fórmulas de " + std::to_string(Count) +
                                                         " células não serão gravadas (só os seus valores), a primeira na célula " +
                                                         WorkbookCellName(Row, Col) + " da folha " + Book->Sheet(Sheet).Caption() + ".")
        << B.File;
  }
}

// The same book from ".xls" and ".xlsx" (LibreOffice's): the same extent in the importer, every
// cell the same text but for the dates' last digits (LibreOffice writes 15 in an ".xlsx").
TEST(WorkbookOtherWriters, TheSameBookReadsTheSameFromXlsAndXlsx) {
  TWorkbookReader X, Y;
  X.OpenWorkbook((WritersFolder() / "mesmo.xls").string());
  Y.OpenWorkbook((WritersFolder() / "mesmo.xlsx").string());
  ASSERT_EQ(X.SheetCount(), Y.SheetCount());
  int XRows = 0, XCols = 0, YRows = 0, YCols = 0;
  X.Dimensions(XRows, XCols);
  Y.Dimensions(YRows, YCols);
  EXPECT_EQ(XRows, YRows);
  EXPECT_EQ(XCols, YCols);
  for (int R = 1; R <= YRows; ++R)
    for (int C = 1; C <= YCols; ++C) {
      const std::string A = X.GetCell(R, C), B = Y.GetCell(R, C);
      double U = 0, V = 0;
      if (A != B) {
        EXPECT_TRUE(TryParseFloat(A, U) && TryParseFloat(B, V) && std::fabs(U - V) <= DateTolerance)
            << R << "," << C << ": " << A << " / " << B;
      }
    }
}

// A book read by the sheet window and saved reads back with the same formulas and values in both
// readers; what cannot be kept (the array formula of formas.xlsx) is said before the save.
TEST(WorkbookOtherWriters, FormulasAndValuesSurviveASave) {
  const fs::path Dir = fs::temp_directory_path() / ("qx_outros_escritores_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  for (const char* File : {"openpyxl.xlsx", "libreoffice.xlsx", "formas.xlsx"}) {
    const std::vector<TExpected> Expected = ExpectedOf(File);
    const auto Read = LoadWorkbookFile((WritersFolder() / File).string());
    const std::string Saved = (Dir / File).string();
    SaveXlsxFile(*Read, Saved);
    CheckSheetWindow(*LoadWorkbookFile(Saved), Expected, true, std::string("salvo ") + File);
    CheckImporter(Saved, Expected, std::string("salvo ") + File);
    EXPECT_EQ(WorkbookFormulasNotKeptMessage(*Read),
              std::string(File) == "formas.xlsx" ? "A fórmula da célula C6 da folha Dados não será gravada (só o seu valor)." : "")
        << File;
  }
  fs::remove_all(Dir);
}
