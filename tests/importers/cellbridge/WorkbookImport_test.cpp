// A whole import of a workbook written here, through the host's own data-set factory: the first
// row's texts become the names, text columns factors with their levels in order of first
// appearance, number columns numbers (also a number stored as text, and a date), empty trailing
// rows left out, and the data set named after the file. A numeric column holding a text is
// reported, cell by cell, before anything is made.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../fixtures/WorkbookWaitWatch.h"
#include "CellbridgeImport.h"
#include "CellbridgeTestSupport.h"
#include "DlgExcel.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGlib.h"
#include "qxObjectFactories.h"
#include "SysUtilsEx.h"

namespace {

// The class's sheet, by hand: 30 students. Levels in order of first appearance: turma B, A, C;
// sexo M, F; aprovado não, sim.
struct TAluno {
  const char* Turma;
  const char* Sexo;
  double Horas, Nota, Idade;
  const char* Aprovado;
};

std::vector<TAluno> Alunos() {
  std::vector<TAluno> A;
  const char* Turmas[] = {"B", "A", "B", "C", "A"};
  const char* Sexos[] = {"M", "F", "F"};
  for (int I = 0; I < 30; ++I) {
    const double Nota = 4.5 + 0.25 * I;  // 4.5 .. 11.75 by steps of 0.25, exact in binary
    A.push_back({Turmas[I % 5], Sexos[I % 3], 1.5 + I, Nota, 17.0 + I % 6, Nota >= 6 ? "sim" : "não"});
  }
  return A;
}

const char* const Nomes[] = {"turma", "sexo", "horas", "nota", "idade", "aprovado"};

// notas.xlsx: sheet "Turma" with the names in row 1 and the students in rows 2-31, styled but
// empty rows 32-35 under them, and a second sheet. Horas of sheet row 5 (the 4th student) is the
// text "5.5"; NotaText, when given, replaces the nota of sheet row 12 by a text.
std::string WriteNotas(const cbtest::TScratch& Files, const char* NotaText = nullptr) {
  const std::string Path = Files.Path("notas.xlsx");
  lxw_workbook* Book = workbook_new(Path.c_str());
  lxw_worksheet* S = workbook_add_worksheet(Book, "Turma");
  lxw_format* Bold = workbook_add_format(Book);
  format_set_bold(Bold);
  for (int C = 0; C < 6; ++C) worksheet_write_string(S, 0, static_cast<lxw_col_t>(C), Nomes[C], nullptr);
  const std::vector<TAluno> A = Alunos();
  for (int I = 0; I < 30; ++I) {
    const auto R = static_cast<lxw_row_t>(I + 1);
    worksheet_write_string(S, R, 0, A[I].Turma, nullptr);
    worksheet_write_string(S, R, 1, A[I].Sexo, nullptr);
    if (R == 4)
      worksheet_write_string(S, R, 2, "5.5", nullptr);  // a number stored as text
    else
      worksheet_write_number(S, R, 2, A[I].Horas, nullptr);
    if (R == 11 && NotaText)
      worksheet_write_string(S, R, 3, NotaText, nullptr);
    else
      worksheet_write_number(S, R, 3, A[I].Nota, nullptr);
    worksheet_write_number(S, R, 4, A[I].Idade, nullptr);
    worksheet_write_string(S, R, 5, A[I].Aprovado, nullptr);
  }
  for (lxw_row_t R = 31; R < 35; ++R) worksheet_write_blank(S, R, 0, Bold);
  lxw_worksheet* Resumo = workbook_add_worksheet(Book, "Resumo");
  worksheet_write_string(Resumo, 0, 0, "média", nullptr);
  EXPECT_EQ(workbook_close(Book), LXW_NO_ERROR);
  return Path;
}

// Runs the import with Drive in the dialog; the data set published, if any.
struct TImportRun {
  std::unique_ptr<TqxDataSet> Published;
  std::string Error;
  std::vector<QString> NamesOffered;
  std::vector<QStringList> Reports;
};

// Watch, when given, receives the published slot, so that a hook can see whether anything was made.
TImportRun Import(const std::string& File, std::function<void(TDlgExcel&)> Drive,
                  std::function<TCellbridgeAnswer()> AnswerReport = [] { return TCellbridgeAnswer::Yes; },
                  std::unique_ptr<TqxDataSet>** Watch = nullptr) {
  TImportRun Run;
  if (Watch) *Watch = &Run.Published;
  TqxDataSetFactory* F = TqxDataSetFactory::Create([&](std::unique_ptr<TqxDataSet> D) { Run.Published = std::move(D); });
  TCellbridgeHooks H;
  H.Exec = Drive;
  H.Ask = [](QWidget*, const QString&) { return TCellbridgeAnswer::Yes; };
  H.AskDataSetName = [&](QWidget*, const QString& Default) {
    Run.NamesOffered.push_back(Default);
    return std::optional<QString>();  // cancelled: the default stands
  };
  H.AskNotNumbers = [&](QWidget*, const QString&, const QStringList& Cells) {
    Run.Reports.push_back(Cells);
    return AnswerReport();
  };
  Run.Error = ImportWorkbook(File, F->Interface(), H);
  F->Release();
  return Run;
}

void SelectAll(TDlgExcel& D) {
  D.ColumnsEdit()->setText(QStringLiteral("A-F"));
  D.RowsEdit()->setText(QStringLiteral("1-40"));
  D.SelectButton()->click();
}

}  // namespace

TEST(WorkbookImport, NamesFactorsAndNumbersAsTheSheetHoldsThem) {
  cbtest::TScratch Files;
  const std::string File = WriteNotas(Files);
  const TImportRun Run = Import(File, [](TDlgExcel& D) {
    EXPECT_EQ(D.Pages()->currentIndex(), 0);  // the dialog opens on "Seleção"
    SelectAll(D);
    EXPECT_TRUE(D.NamesCheck()->isEnabled());
    EXPECT_TRUE(D.NamesCheck()->isChecked());
    EXPECT_EQ(D.GridRows(), 31);  // the titles and 30 students: the empty rows are out
    EXPECT_EQ(D.SheetRowOf(1), 2);
    D.Pages()->setCurrentIndex(1);
    ASSERT_EQ(D.VariableRowCount(), 6);
    for (int I = 0; I < 6; ++I) {
      EXPECT_EQ(D.TitleEdit(I)->text().toStdString(), Nomes[I]);
      const bool Text = I == 0 || I == 1 || I == 5;
      EXPECT_EQ(D.KindCombo(I)->currentText().toStdString(), Text ? "Qualitativa" : "Numérica") << Nomes[I];
    }
    D.OKButton()->click();
  });
  EXPECT_EQ(Run.Error, "");
  EXPECT_TRUE(Run.Reports.empty());
  ASSERT_EQ(Run.NamesOffered.size(), 1u);
  EXPECT_EQ(Run.NamesOffered[0].toStdString(), "notas");
  ASSERT_TRUE(Run.Published);
  const TqxDataSet& D = *Run.Published;
  EXPECT_EQ(D.GetName(), "notas");
  ASSERT_EQ(D.GetNCols(), 6);
  ASSERT_EQ(D.GetNRows(), 30);
  for (int J = 1; J <= 6; ++J) EXPECT_EQ(D.GetCol(J)->GetName(), Nomes[J - 1]);
  // Levels in order of first appearance, by hand from the table.
  const std::vector<std::vector<std::string>> Levels = {{"B", "A", "C"}, {"M", "F"}, {}, {}, {}, {"não", "sim"}};
  for (int J = 1; J <= 6; ++J) {
    const TqxDataSetCol* C = D.GetCol(J);
    EXPECT_EQ(C->IsFactor(), !Levels[J - 1].empty()) << Nomes[J - 1];
    if (!C->IsFactor()) continue;
    const auto* F = static_cast<const TqxFactor*>(C);
    std::vector<std::string> Got;
    for (int K = 0; K < F->LevelCount(); ++K) Got.push_back(F->GetLevel(K));
    EXPECT_EQ(Got, Levels[J - 1]) << Nomes[J - 1];
  }
  const std::vector<TAluno> A = Alunos();
  for (int I = 1; I <= 30; ++I) {
    const TAluno& S = A[static_cast<std::size_t>(I - 1)];
    EXPECT_EQ(TrimBlanks(D.GetAsString(I, 1)), S.Turma);  // the level, padded to the column's size
    EXPECT_EQ(TrimBlanks(D.GetAsString(I, 6)), S.Aprovado);
    EXPECT_EQ(D.Get(I, 3), I == 4 ? 5.5 : S.Horas) << I;  // the text "5.5" of sheet row 5 is a number
    EXPECT_EQ(D.Get(I, 4), S.Nota) << I;
    EXPECT_EQ(D.Get(I, 5), S.Idade) << I;
  }
}

TEST(WorkbookImport, NumericColumnWithATextReportsItBeforeAnythingIsMade) {
  cbtest::TScratch Files;
  const std::string File = WriteNotas(Files, "faltou");
  TCellbridgeAnswer Answer = TCellbridgeAnswer::No;
  int Shown = 0;
  bool MadeBeforeReport = false;
  std::unique_ptr<TqxDataSet>* Published = nullptr;
  TImportRun Run = Import(
      File,
      [&](TDlgExcel& D) {
        SelectAll(D);
        // 30 numbers and one text: numeric by default, and the list says so.
        EXPECT_EQ(D.ColumnKind(3), 0);
        D.Pages()->setCurrentIndex(1);
        EXPECT_EQ(D.KindCombo(3)->currentText().toStdString(), "Numérica");
        D.show();
        D.OKButton()->click();
        Shown = D.isVisible() ? 1 : 0;  // No: back to the dialog, nothing made
        EXPECT_FALSE(D.ImportConfirmed());
        Answer = TCellbridgeAnswer::Yes;
        D.OKButton()->click();
      },
      [&] {
        MadeBeforeReport = MadeBeforeReport || (Published && *Published);
        return Answer;
      },
      &Published);
  EXPECT_EQ(Shown, 1);
  EXPECT_FALSE(MadeBeforeReport);
  ASSERT_EQ(Run.Reports.size(), 2u);
  EXPECT_EQ(Run.Reports[0], QStringList{QStringLiteral("nota (coluna D), linha 12: \"faltou\"")});
  ASSERT_TRUE(Run.Published);
  EXPECT_FALSE(Run.Published->GetCol(4)->IsFactor());
  EXPECT_TRUE(IsMissValue(Run.Published->Get(11, 4)));  // sheet row 12 is the 11th student
  EXPECT_EQ(Run.Published->Get(12, 4), Alunos()[11].Nota);
}

// The default kind of a column follows what most of its filled cells hold: more numbers than
// texts make it numeric (its texts reported), as many texts as numbers or more a factor.
TEST(WorkbookImport, DefaultKindFollowsWhatMostCellsHold) {
  struct TCol {
    const char* Name;
    std::vector<const char*> Cells;  // a text that reads as a number is written as a number
    bool Factor;
  };
  const TCol Cols[] = {
      {"numeros", {"1", "2", "3", "4"}, false},
      {"quase", {"1", "2", "", "x"}, false},      // two numbers, one text, one empty cell
      {"empate", {"1", "a", "2", "b"}, true},
      {"textos", {"a", "b", "3", "c"}, true},
      {"palavras", {"a", "b", "c", "d"}, true},
  };
  cbtest::TScratch Files;
  const std::string Path = Files.Path("tipos.xlsx");
  lxw_workbook* Book = workbook_new(Path.c_str());
  lxw_worksheet* S = workbook_add_worksheet(Book, "T");
  for (std::size_t C = 0; C < std::size(Cols); ++C) {
    const auto Col = static_cast<lxw_col_t>(C);
    worksheet_write_string(S, 0, Col, Cols[C].Name, nullptr);
    for (std::size_t R = 0; R < Cols[C].Cells.size(); ++R) {
      const std::string T = Cols[C].Cells[R];
      const auto Row = static_cast<lxw_row_t>(R + 1);
      if (T.empty()) continue;
      if (T.find_first_not_of("0123456789") == std::string::npos)
        worksheet_write_number(S, Row, Col, std::stod(T), nullptr);
      else
        worksheet_write_string(S, Row, Col, T.c_str(), nullptr);
    }
  }
  ASSERT_EQ(workbook_close(Book), LXW_NO_ERROR);
  const TImportRun Run = Import(Path, [&](TDlgExcel& D) {
    D.ColumnsEdit()->setText(QStringLiteral("A-E"));
    D.RowsEdit()->setText(QStringLiteral("1-5"));
    D.SelectButton()->click();
    D.Pages()->setCurrentIndex(1);
    ASSERT_EQ(D.VariableRowCount(), static_cast<int>(std::size(Cols)));
    for (int I = 0; I < D.VariableRowCount(); ++I)
      EXPECT_EQ(D.KindCombo(I)->currentText().toStdString(), Cols[I].Factor ? "Qualitativa" : "Numérica")
          << Cols[I].Name;
    D.OKButton()->click();
  });
  // Only the text of the numeric column is reported: row 5 of the sheet.
  ASSERT_EQ(Run.Reports.size(), 1u);
  EXPECT_EQ(Run.Reports[0], QStringList{QStringLiteral("quase (coluna B), linha 5: \"x\"")});
  ASSERT_TRUE(Run.Published);
  ASSERT_EQ(Run.Published->GetNCols(), static_cast<int>(std::size(Cols)));
  for (int J = 1; J <= Run.Published->GetNCols(); ++J)
    EXPECT_EQ(Run.Published->GetCol(J)->IsFactor(), Cols[J - 1].Factor) << Cols[J - 1].Name;
}

// The offer of names can be refused, and is not made over a first row of numbers.
TEST(WorkbookImport, FirstRowAsNamesOnlyWhenOfferedAndAsChosen) {
  cbtest::TScratch Files;
  const std::string File = WriteNotas(Files);
  const TImportRun Run = Import(File, [](TDlgExcel& D) {
    SelectAll(D);
    D.NamesCheck()->click();  // unchecked: row 1 is data again, no titles
    EXPECT_FALSE(D.NamesCheck()->isChecked());
    EXPECT_EQ(D.GridRows(), 32);
    EXPECT_EQ(D.GridText(0, 0).toStdString(), "");
    EXPECT_EQ(D.GridText(0, 1).toStdString(), "turma");
    EXPECT_EQ(D.SheetRowOf(1), 1);
    D.NamesCheck()->click();  // and back
    EXPECT_EQ(D.GridText(3, 0).toStdString(), "nota");
    EXPECT_EQ(D.GridRows(), 31);
    // Rows 2-31 only: the first row copied is numbers, nothing to offer.
    D.RowsEdit()->setText(QStringLiteral("2-31"));
    D.ColumnsEdit()->setText(QStringLiteral("C-E"));
    D.SelectButton()->click();
    EXPECT_FALSE(D.NamesCheck()->isEnabled());
    EXPECT_EQ(D.GridText(0, 0).toStdString(), "");
    D.OKButton()->click();
  });
  ASSERT_TRUE(Run.Published);
  EXPECT_EQ(Run.Published->GetNCols(), 3);
  EXPECT_EQ(Run.Published->GetNRows(), 30);
  EXPECT_EQ(Run.Published->Get(1, 2), 4.5);  // nota of the first student, by hand
}

// Dates are numbers in an ".xlsx": a date column imports as the dates' serial numbers.
TEST(WorkbookImport, DatesStayNumbers) {
  cbtest::TScratch Files;
  const std::string Path = Files.Path("datas.xlsx");
  lxw_workbook* Book = workbook_new(Path.c_str());
  lxw_worksheet* S = workbook_add_worksheet(Book, "D");
  lxw_format* Date = workbook_add_format(Book);
  format_set_num_format(Date, "dd/mm/yyyy");
  worksheet_write_string(S, 0, 0, "dia", nullptr);
  lxw_datetime Day = {2024, 1, 31, 0, 0, 0};
  worksheet_write_datetime(S, 1, 0, &Day, Date);
  ASSERT_EQ(workbook_close(Book), LXW_NO_ERROR);
  const TImportRun Run = Import(Path, [](TDlgExcel& D) {
    D.ColumnsEdit()->setText(QStringLiteral("A"));
    D.RowsEdit()->setText(QStringLiteral("1-2"));
    D.SelectButton()->click();
    D.OKButton()->click();
  });
  ASSERT_TRUE(Run.Published);
  EXPECT_EQ(Run.Published->GetCol(1)->GetName(), "dia");
  EXPECT_FALSE(Run.Published->GetCol(1)->IsFactor());
  EXPECT_EQ(Run.Published->Get(1, 1), 45322);  // R: as.numeric(as.Date("2024-01-31") - as.Date("1899-12-30"))
}

// A workbook that takes seconds to read: after half a second the importer's wait box comes up
// ("Lendo a planilha <file> ..."), and its "Cancelar" ends the import with the reader's message,
// before the dialog opens and with nothing made.
TEST(WorkbookImport, SlowReadingCancelledFromTheWaitBox) {
  cbtest::TScratch Files;
  const std::string File = Files.Path("lenta.xlsx");
  qxfix::WriteSlowXlsx(File);
  qxfix::TCancelWhenBoxShows Watch;
  const TImportRun Run = Import(File, [](TDlgExcel&) { ADD_FAILURE() << "the dialog opened"; });
  EXPECT_TRUE(Watch.Clicked);
  EXPECT_GE(Watch.ShownAfterMs, 500);
  EXPECT_EQ(Watch.Label, "Lendo a planilha lenta.xlsx ...");
  EXPECT_EQ(Run.Error, "Leitura da planilha \"" + File + "\" cancelada.");
  EXPECT_FALSE(Run.Published);
  EXPECT_TRUE(Run.NamesOffered.empty());
}

// A book openpyxl wrote (fixtures/workbook/make_escritores.py), whose formulas have no stored
// value: it imports, each formula a missing value of its numeric column, every other cell as
// openpyxl reads it (fixtures/workbook/esperado.txt), truth values 1 and 0, dates their serial
// numbers.
TEST(WorkbookImport, FormulasWithoutValuesImportAsMissing) {
  const std::string File = (std::filesystem::path(QX_FIXTURES_DIR) / "workbook" / "openpyxl.xlsx").string();
  const TImportRun Run = Import(File, [](TDlgExcel& D) {
    D.ColumnsEdit()->setText(QStringLiteral("B-G"));
    D.RowsEdit()->setText(QStringLiteral("1-4"));
    D.SelectButton()->click();
    D.OKButton()->click();
  });
  EXPECT_EQ(Run.Error, "");
  ASSERT_TRUE(Run.Published);
  const TqxDataSet& Data = *Run.Published;
  ASSERT_EQ(Data.GetNCols(), 6);
  ASSERT_EQ(Data.GetNRows(), 3);
  // The factory makes each title a variable's name: "média" becomes "m_dia".
  const char* const Names[] = {"nota1", "nota2", "soma", "m_dia", "aprovado", "data"};
  for (int J = 1; J <= 6; ++J) {
    EXPECT_EQ(Data.GetCol(J)->GetName(), Names[J - 1]);
    EXPECT_FALSE(Data.GetCol(J)->IsFactor()) << Names[J - 1];
  }
  const double Expected[3][6] = {{7.5, 8, MissValue, MissValue, 1, 45352},
                                 {5, 6.25, MissValue, MissValue, 0, 45352 + 49530.0 / 86400},
                                 {9.75, MissValue, MissValue, MissValue, 1, 30600.0 / 86400}};
  for (int I = 1; I <= 3; ++I)
    for (int J = 1; J <= 6; ++J) {
      if (Expected[I - 1][J - 1] == MissValue)
        EXPECT_TRUE(IsMissValue(Data.Get(I, J))) << I << "," << J;
      else
        EXPECT_NEAR(Data.Get(I, J), Expected[I - 1][J - 1], 1e-9) << I << "," << J;
    }
  EXPECT_TRUE(Run.Reports.empty());
}
