// The workbook import dialog on the "dados" workbook, driven offscreen: lists, capture, the
// variable rows, the closing question, and the factory calls of the import.
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "CellbridgeImport.h"
#include "CellbridgeLists.h"
#include "CellbridgeTestSupport.h"
#include "DlgExcel.h"
#include "qxWorkbookReader.h"

namespace {

using TGrid = std::vector<std::vector<std::string>>;

// The preview grid's data rows (row 0, the titles, left out).
TGrid DataRows(const TDlgExcel& D) {
  TGrid G;
  for (int R = 1; R < D.GridRows(); ++R) {
    std::vector<std::string> Row;
    // GridText takes the column first, then the row.
    for (int C = 0; C < D.GridCols(); ++C) Row.push_back(D.GridText(C, R).toStdString());
    G.push_back(Row);
  }
  return G;
}

// The table of the fixture, rows 1-3 and 10 (by construction).
const TGrid DadosRows = {{"1.5", "abc", "10"}, {"2.25", "déf", "20"}, {"3", "g", "30"}, {"4", "h", "40"}};

// Drives the dialog through its widgets, as a user would. Open must come before a TDlgExcel is
// built on Reader.
class DlgExcelTest : public ::testing::Test {
protected:
  void Open(const std::string& Format = "xls") { Reader.OpenWorkbook(Files.Dados(Format)); }
  // Setting the texts and the radio button fills nothing by itself; the click at the end does,
  // from the sheet shown at that moment.
  void Select(TDlgExcel& D, const char* Cols, const char* Rows, bool ByNumbers = false) {
    D.ColumnsEdit()->setText(QString::fromUtf8(Cols));
    D.RowsEdit()->setText(QString::fromUtf8(Rows));
    (ByNumbers ? D.ByNumbers() : D.ByLetters())->setChecked(true);
    D.SelectButton()->click();
  }
  // Positions are 1-based as in the sheet and the model's are 0-based: C10, given as (10, 3), is
  // index (9, 2). The Select flag adds to the current selection, so two calls give two separate
  // blocks.
  void SelectCells(TDlgExcel& D, int Row1, int Col1, int Row2, int Col2) {
    QAbstractItemModel* M = D.SheetView()->model();
    D.SheetView()->selectionModel()->select(QItemSelection(M->index(Row1 - 1, Col1 - 1), M->index(Row2 - 1, Col2 - 1)),
                                            QItemSelectionModel::Select);
  }
  // Members are destroyed in reverse order, so Reader goes before the folder it read from.
  cbtest::TScratch Files;
  TWorkbookReader Reader;
};

// One fill by lists; an empty Expected means that no data row may appear.
struct TListCase {
  const char* Sheet;
  const char* Cols;
  const char* Rows;
  bool ByNumbers;
  TGrid Expected;  // by hand from the fixture's table
};

}  // namespace

TEST_F(DlgExcelTest, ListsFillTheGridAndEmptyRowsCollapse) {
  // One entry more than the 25 that a list may hold, so the whole list is refused and not just its
  // last entry.
  const std::string TwentySix = "A;B;C;D;E;F;G;H;I;J;K;L;M;N;O;P;Q;R;S;T;U;V;W;X;Y;Z";
  // Covers letters in both cases, numbers as columns ("1-3" is A to C), malformed lists and ranges
  // past the end of the sheet: "299-70000" keeps just the two rows that hold something. The order
  // written counts too, as "C;A" puts column C first.
  const TListCase Cases[] = {
      {"Dados", "A-C", "1-3;10", false, DadosRows},
      {"Dados", "1-3", "1-3;10", true, DadosRows},
      {"Dados", "a-c", "1-3; 10", false, DadosRows},
      {"Dados", "C;A", "10", false, {{"4", "40"}}},  // column B, never read, is removed
      {"Dados", TwentySix.c_str(), "1", false, {}},
      {"Dados", "A-C", "0", false, {}},
      {"Dados", "A-C", "1-2-3", false, {}},
      {"Dados", "A-C", "x", false, {}},
      {"Dados", "A", "", false, {}},
      // Row numbers past 255 are full integers: A300 holds 300, not A44.
      {"Longa", "A", "300", false, {{"300"}}},
      {"Longa", "A", "299-70000", false, {{"299"}, {"300"}}},
      {"Longa", "B-ZZ", "1-300", false, {}},
  };
  Open();
  for (const TListCase& C : Cases) {
    // A new dialog for each case, so that no earlier fill shows through; the open workbook is
    // shared.
    TDlgExcel D(Reader, {});
    D.SheetCombo()->setCurrentIndex(std::string(C.Sheet) == "Dados" ? 0 : 1);
    Select(D, C.Cols, C.Rows, C.ByNumbers);
    EXPECT_EQ(DataRows(D), C.Expected) << C.Sheet << " " << C.Cols << " / " << C.Rows;
    // Without data rows DataRows cannot show how many columns are left, so the collapse to a
    // single column is checked apart.
    if (C.Expected.empty()) { EXPECT_EQ(D.GridCols(), 1) << C.Cols << " / " << C.Rows; }
  }
}

TEST_F(DlgExcelTest, CaptureCopiesTheSelectedCellsAtTheirSheetPlaces) {
  Open();
  {
    TDlgExcel D(Reader, {});
    SelectCells(D, 1, 1, 2, 2);  // A1:B2
    D.CaptureButton()->click();
    EXPECT_EQ(DataRows(D), (TGrid{{"1.5", "abc"}, {"2.25", "déf"}}));
  }
  {
    TDlgExcel D(Reader, {});
    SelectCells(D, 1, 1, 1, 1);  // A1, then C10 added as with Ctrl
    SelectCells(D, 10, 3, 10, 3);
    D.CaptureButton()->click();
    // Two rows and two columns were touched, so the grid is 2 by 2. The other two crossings stay
    // empty although C1 and A10 hold 10 and 4 in the sheet: the capture takes selected cells, not
    // the rectangle around them.
    EXPECT_EQ(DataRows(D), (TGrid{{"1.5", ""}, {"", "40"}}));
  }
  {
    // The sheet combo shows the second sheet; a fill first empties the grid.
    TDlgExcel D(Reader, {});
    // Leaves four rows of three columns behind, which must be gone after the capture below.
    Select(D, "A-C", "1-3;10");
    D.SheetCombo()->setCurrentIndex(1);
    // The sheet view follows the combo, so the cells selected next belong to the second sheet.
    EXPECT_EQ(D.SheetView()->model()->rowCount(), qxfix::LongaRows);
    SelectCells(D, 299, 1, 300, 1);
    D.CaptureButton()->click();
    EXPECT_EQ(DataRows(D), (TGrid{{"299"}, {"300"}}));
  }
}

TEST_F(DlgExcelTest, FitsTheSmallestScreenWithVariableRows) {
  Open();
  TDlgExcel D(Reader, {});
  D.Pages()->setCurrentIndex(0);
  // The variable page has one row for each filled column, so the fill comes before the count and
  // the measuring.
  Select(D, "A-C", "1-3;10");
  D.Pages()->setCurrentIndex(1);
  ASSERT_EQ(D.VariableRowCount(), 3);
  D.show();
  // Lets the show and layout events run, as the frame's size is not settled before them.
  QApplication::processEvents();
  EXPECT_LE(D.frameGeometry().width(), 1280);
  EXPECT_LE(D.frameGeometry().height(), 720);
  // The hint is the least the layout asks for; were it larger than the screen, the user could not
  // shrink the window to fit.
  EXPECT_LE(D.minimumSizeHint().width(), 1280);
  EXPECT_LE(D.minimumSizeHint().height(), 720);
  EXPECT_EQ(D.windowTitle().toStdString(), "Importação de Arquivos Excel");
  EXPECT_EQ(D.Pages()->tabText(0).toStdString(), "Seleção");
  EXPECT_EQ(D.Pages()->tabText(1).toStdString(), "Variáveis");
  D.OKButton()->click();
}

// ---- The import through a recording factory ---------------------------------------------------------

namespace {

// Runs whole imports with the recorder as factory. The TEST_P cases run once for each format; the
// TEST_F cases on this same fixture have no parameter and must not call GetParam.
class ImportTest : public ::testing::TestWithParam<const char*> {
protected:
  // Replaces the dialog's modal loop and its message boxes by hooks: Drive acts on the dialog,
  // Answer replies to the question, and Name is what the name box returns, nullopt standing for a
  // cancelled one. Returns ImportWorkbook's text, empty on success. The hooks capture locals by
  // reference, so they serve for this one call.
  std::string Run(const std::string& File, std::function<void(TDlgExcel&)> Drive,
                  std::optional<QString> Name = QStringLiteral("D"),
                  TCellbridgeAnswer Answer = TCellbridgeAnswer::Yes) {
    TCellbridgeHooks H;
    H.Exec = [&](TDlgExcel& D) {
      ++Shown;
      Drive(D);
    };
    H.Ask = [&](QWidget*, const QString& Q) {
      Questions.push_back(Q.toStdString());
      return Answer;
    };
    H.AskDataSetName = [&](QWidget*, const QString& Default) {
      ++NameAsked;
      NamesOffered.push_back(Default.toStdString());
      return Name;
    };
    H.ShowError = [&](QWidget*, const QString& M) { Errors.push_back(M.toStdString()); };
    return ImportWorkbook(File, cbtest::Factory(Recorder), H);
  }
  // Goes back to the selection page first, since a second call finds the dialog on the variable
  // page, and ends there so that a test can edit the variables.
  static void FillDados(TDlgExcel& D) {
    D.Pages()->setCurrentIndex(0);
    D.ColumnsEdit()->setText(QStringLiteral("A-C"));
    D.RowsEdit()->setText(QStringLiteral("1-3;10"));
    D.SelectButton()->click();
    D.Pages()->setCurrentIndex(1);
  }
  // The calls for rows 1-3 and 10 of the table (by construction), after the columns.
  static std::vector<std::string> RowCalls() {
    // The first row gives "AddRow", "SetCellText(1|1.5)", "SetCellText(2|abc)",
    // "SetCellText(3|10)": columns count from 1, and numbers travel as text too.
    std::vector<std::string> C;
    for (const auto& Row : DadosRows) {
      C.push_back("AddRow");
      for (std::size_t I = 0; I < Row.size(); ++I) C.push_back("SetCellText(" + std::to_string(I + 1) + "|" + Row[I] + ")");
    }
    C.push_back("Publish");
    return C;
  }
  // A is taken by value, so the caller's list is untouched and a braced list can be passed.
  static std::vector<std::string> Concat(std::vector<std::string> A, const std::vector<std::string>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
  }
  cbtest::TScratch Files;
  cbtest::TRecorder Recorder;
  int Shown = 0, NameAsked = 0;
  std::vector<std::string> Questions, Errors, NamesOffered;
};

}  // namespace

TEST_P(ImportTest, TitlesAndKindsReachTheFactory) {
  const std::string File = Files.Dados(GetParam());
  const std::string Err = Run(File, [](TDlgExcel& D) {
    FillDados(D);
    // A failing ASSERT leaves just this lambda; the import around it still runs on.
    ASSERT_EQ(D.VariableRowCount(), 3);
    D.TitleEdit(0)->setText(QStringLiteral("x"));
    D.TitleEdit(1)->setText(QStringLiteral("nome"));
    D.TitleEdit(2)->setText(QStringLiteral("y"));
    EXPECT_EQ(D.GridText(1, 0).toStdString(), "nome");  // the preview shows the title
    // Entry 1 of the combo reaches the factory as kind 1, the third field of
    // "AddColumn(nome||1|10|4)".
    D.KindCombo(1)->setCurrentIndex(1);
    EXPECT_EQ(D.KindCombo(1)->currentText().toStdString(), "Qualitativa");
    D.OKButton()->click();
  });
  EXPECT_EQ(Err, "");
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Questions.empty());
  // Comparing the whole sequence also proves what is absent: no AddLevel, no SetCellValue, and no
  // cell before the last column is declared.
  EXPECT_EQ(Recorder.Calls, Concat({"CreateDataSet(D|DataSet importado do arquivo " + File + ")",
                                    "AddColumn(x||0|10|4)", "AddColumn(nome||1|10|4)", "AddColumn(y||0|10|4)"},
                                   RowCalls()));
}

// Without edits a column holding text is a qualitative factor and the others numeric, with the
// default size and precision; cancelling the name box names the data set after the file
// ("dados"); closing with Yes imports.
TEST_P(ImportTest, WithoutEditsTextColumnsAreFactorsAndTheNameIsTheFiles) {
  const std::string File = Files.Dados(GetParam());
  EXPECT_EQ(Run(File,
                [](TDlgExcel& D) {
                  FillDados(D);
                  D.show();
                  // Closing the window instead of pressing OK is what raises the question, which
                  // Run answers with Yes.
                  D.close();
                },
                std::nullopt),
            "");
  EXPECT_EQ(Questions, std::vector<std::string>{"Desejas efetuar a importação?"});
  EXPECT_EQ(NamesOffered, std::vector<std::string>{"dados"});
  // The empty first field is the title nobody typed. Column B holds texts and so gets kind 1, the
  // others kind 0.
  EXPECT_EQ(Recorder.Calls, Concat({"CreateDataSet(dados|DataSet importado do arquivo " + File + ")",
                                    "AddColumn(||0|10|4)", "AddColumn(||1|10|4)", "AddColumn(||0|10|4)"},
                                   RowCalls()));
}

// The value picks the workbook through Files.Dados(GetParam()), so both formats must give the same
// calls.
INSTANTIATE_TEST_SUITE_P(Formats, ImportTest, ::testing::Values("xls", "xlsx"));

TEST_F(ImportTest, AnsweringNoImportsNothingAndSucceeds) {
  EXPECT_EQ(Run(Files.Dados("xls"),
                [](TDlgExcel& D) {
                  FillDados(D);
                  D.show();
                  D.close();
                  EXPECT_FALSE(D.isVisible());
                },
                QStringLiteral("D"), TCellbridgeAnswer::No),
            "");
  // Declining is no error: the question is put once, the name is not asked for, and the empty text
  // returned means success.
  EXPECT_EQ(Questions.size(), 1u);
  EXPECT_EQ(NameAsked, 0);
  EXPECT_TRUE(Recorder.Calls.empty());
}

TEST_F(ImportTest, DismissingTheQuestionKeepsTheDialogOpen) {
  // Run fixes one answer for the whole import. Here the hook reads this variable at each question,
  // so the answer can change between two closes.
  TCellbridgeAnswer Answer = TCellbridgeAnswer::Dismissed;
  TCellbridgeHooks H;
  H.Ask = [&](QWidget*, const QString&) { return Answer; };
  H.AskDataSetName = [](QWidget*, const QString&) { return std::optional<QString>(QStringLiteral("D")); };
  H.Exec = [&](TDlgExcel& D) {
    FillDados(D);
    D.show();
    D.close();
    // A dismissed question vetoes the close, leaving the dialog up and the import unconfirmed; the
    // next close asks again.
    EXPECT_TRUE(D.isVisible());
    EXPECT_FALSE(D.ImportConfirmed());
    Answer = TCellbridgeAnswer::Yes;
    D.close();
    EXPECT_FALSE(D.isVisible());
  };
  EXPECT_EQ(ImportWorkbook(Files.Dados("xls"), cbtest::Factory(Recorder), H), "");
  ASSERT_FALSE(Recorder.Calls.empty());
  // Publish as the last call shows that the import ran to its end.
  EXPECT_EQ(Recorder.Calls.back(), "Publish");
}

TEST_F(ImportTest, SizeThatIsNoIntegerShowsTheConversionErrorAndKeepsTheValue) {
  EXPECT_EQ(Run(Files.Dados("xls"),
                [](TDlgExcel& D) {
                  FillDados(D);
                  D.SizeEdit(0)->setText(QStringLiteral("1a"));
                  // Setting the text from code does not emit this signal, so the test emits it to
                  // trigger the conversion.
                  emit D.SizeEdit(0)->editingFinished();
                  EXPECT_EQ(D.SizeEdit(0)->text().toStdString(), "10");
                  // The leading blank is accepted: " 6" becomes precision 6 in the call checked
                  // below.
                  D.PrecisionEdit(2)->setText(QStringLiteral(" 6"));
                  emit D.PrecisionEdit(2)->editingFinished();
                  D.CommentEdit(2)->setText(QStringLiteral("ação"));
                  D.OKButton()->click();
                }),
            "");
  EXPECT_EQ(Errors, std::vector<std::string>{"'1a' não é um valor inteiro válido"});
  // Guards the indexing that follows. Calls[0] is CreateDataSet, so Calls[1] is the first column
  // and Calls[3] the third, whose widgets have index 2. The comment typed there arrives as the
  // label.
  ASSERT_GE(Recorder.Calls.size(), 4u);
  EXPECT_EQ(Recorder.Calls[1], "AddColumn(||0|10|4)");
  EXPECT_EQ(Recorder.Calls[3], "AddColumn(|ação|0|10|6)");
}

TEST_F(ImportTest, RefillingLosesTheVariableSettings) {
  EXPECT_EQ(Run(Files.Dados("xls"),
                [](TDlgExcel& D) {
                  FillDados(D);
                  D.TitleEdit(0)->setText(QStringLiteral("x"));
                  D.KindCombo(0)->setCurrentIndex(3);
                  // The second fill uses the same lists, so it is the refill itself, not a change
                  // of columns, that resets the variables.
                  FillDados(D);
                  EXPECT_EQ(D.TitleEdit(0)->text().toStdString(), "");
                  EXPECT_EQ(D.KindCombo(0)->currentIndex(), 0);  // back to its default, "Numérica"
                  D.OKButton()->click();
                }),
            "");
  ASSERT_GE(Recorder.Calls.size(), 2u);
  // The factory must see the defaults as well, not just the widgets.
  EXPECT_EQ(Recorder.Calls[1], "AddColumn(||0|10|4)");
}

TEST_F(ImportTest, UnreadableFilesFailBeforeTheDialog) {
  // The trailing underscore matters: an array named Files would hide the fixture's member inside
  // its own initializer.
  const std::string Files_[] = {Files.Path("nada.xls"), Files.Truncated(Files.Dados("xls"), "meio.xls"),
                                Files.Truncated(Files.Dados("xlsx"), "meio.xlsx"), Files.TextFile("texto.xlsx")};
  for (const std::string& F : Files_) {
    const std::string Err = Run(F, [](TDlgExcel&) {});
    EXPECT_TRUE(Err.starts_with("Não foi possível abrir o arquivo: " + F + " (")) << Err;
    // The parentheses after the file name close the message, with the reason between them.
    EXPECT_TRUE(Err.ends_with(")")) << Err;
  }
  // Exec was not called for any of the files, so the failure came before the dialog.
  EXPECT_EQ(Shown, 0);
  EXPECT_TRUE(Recorder.Calls.empty());
  // An interface without table or object is reported as a text, though this workbook is readable.
  EXPECT_EQ(ImportWorkbook(Files.Dados("xls"), IqxDataSetFactory{nullptr, nullptr}), "Nenhuma fábrica definida");
}

TEST_F(ImportTest, FactoryFailureIsTheImportsMessage) {
  cbtest::TRecorder R;
  R.Error = "Nome de DataSet inválido";
  // A copy of the recording table with one entry replaced; being static, it is built once and
  // outlives the call that points to it.
  static const IqxDataSetFactoryTable Refusing = [] {
    IqxDataSetFactoryTable T = cbtest::RecordingTable;
    // Returns the failure code alone; the message is fetched through LastError, which gives
    // R.Error.
    T.CreateDataSet = [](void*, const char*, const char*) { return int32_t(qxImportFailed); };
    return T;
  }();
  TCellbridgeHooks H;
  H.Exec = [](TDlgExcel& D) { D.OKButton()->click(); };
  H.AskDataSetName = [](QWidget*, const QString&) { return std::optional<QString>(QStringLiteral("")); };
  EXPECT_EQ(ImportWorkbook(Files.Dados("xls"), IqxDataSetFactory{&R, &Refusing}, H), "Nome de DataSet inválido");
}

// ---- Lists --------------------------------------------------------------------------------------------

TEST(CellbridgeLists, ColumnLettersAndListsAsWritten) {
  // By hand: A = 1, Z = 26, AA = 27, AZ = 52, ZZ = 26 * 26 + 26 = 702.
  const std::pair<const char*, int> Letters[] = {{"A", 1}, {"z", 26}, {"AA", 27}, {"aZ", 52}, {"ZZ", 702},
                                                 {"AAA", 0}, {"A1", 0}, {"", 0}, {"É", 0}};
  // Letters count in base 26 without a zero, in either case: "aZ" is 1 * 26 + 26 = 52. The result
  // 0 means no column: more than two letters, a digit, an empty text or a letter outside A to Z.
  for (auto [T, N] : Letters) EXPECT_EQ(ColumnLettersToIndex(T), N) << T;

  // A valid case with empty Ranges does not have its ranges compared.
  struct TCase {
    const char* List;
    bool Letters;
    bool Valid;
    std::vector<TCellbridgeRange> Ranges;
  };
  // Blanks around numbers and signs are ignored, and "5-2" is kept as written, neither swapped nor
  // refused. Letters are refused in a list of numbers and the reverse, as are 0 and a number too
  // large for 32 bits. The last two cases sit on both sides of the limit of 25 entries.
  const TCase Cases[] = {
      {"1-3;10", false, true, {{1, 3}, {10, 10}}},
      {" 1 - 3 ; 10 ", false, true, {{1, 3}, {10, 10}}},
      {"A-C;zz", true, true, {{1, 3}, {702, 702}}},
      {"5-2", false, true, {{5, 2}}},
      {"300;70000", false, true, {{300, 300}, {70000, 70000}}},
      {"", false, true, {}},
      {"0", false, false, {}},
      {"1-2-3", false, false, {}},
      {"x", false, false, {}},
      {"A", false, false, {}},
      {"1", true, false, {}},
      {"-3", false, false, {}},
      {"99999999999", false, false, {}},
      {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25", false, true, {}},
      {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26", false, false, {}},
  };
  for (const TCase& C : Cases) {
    std::vector<TCellbridgeRange> R;
    EXPECT_EQ(ParseCellList(C.List, C.Letters, R), C.Valid) << C.List;
    if (C.Valid && !C.Ranges.empty()) { EXPECT_EQ(R, C.Ranges) << C.List; }
    // The length singles out the list of 25 entries, which has 41 digits and 24 separators, 65
    // characters; the other valid lists are far shorter.
    if (C.Valid && std::string(C.List).size() > 60) { EXPECT_EQ(R.size(), 25u); }
    // A refused list must leave no ranges, not even those of the entries read before the bad one.
    if (!C.Valid) { EXPECT_TRUE(R.empty()) << C.List; }
  }
}
