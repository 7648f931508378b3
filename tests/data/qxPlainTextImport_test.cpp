// Plain text files imported in free format as other programs write them: empty fields, quoted
// texts and a first line of column names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxDataSet.h"
#include "qxDataSetText.h"
#include "qxFileUtils.h"
#include "qxGlib.h"

namespace {

namespace fs = std::filesystem;

// A text file in the run's private temporary folder, removed with the object.
class PlainTextFile {
public:
  explicit PlainTextFile(const std::string& Bytes)
      : Path(MakeUniqueFileName(GetTempDirWithSlash(), "plaintext", ".txt")) {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F << Bytes;
  }
  ~PlainTextFile() { fs::remove(Path); }
  const std::string Path;
};

fs::path PlainTextFixtures() { return fs::path(QX_FIXTURES_DIR) / "textfiles"; }

// The variables of the fixtures: aluno and sexo qualitative, altura and peso numeric; with the
// row names of R's write.table first when Ident.
TqxRecFixFreeList AlunosSpecs(bool Ident) {
  TqxRecFixFreeList Specs;
  if (Ident) Specs.push_back({"id", "", 'I', 'F', 0, 0});
  Specs.push_back({"aluno", "", 'A', 'F', 0, 0});
  Specs.push_back({"sexo", "", 'A', 'F', 0, 0});
  Specs.push_back({"altura", "", 'N', 'F', 0, 0});
  Specs.push_back({"peso", "", 'N', 'F', 0, 0});
  return Specs;
}

// A cell as the tests compare it: a level's text, a number, or "NA" for a missing number.
std::string CellOf(const TqxDataSet& D, int I, int J) {
  if (D.GetCol(J)->IsFactor()) return D.CellAsText(I, J);
  const double X = D.Get(I, J);
  return IsMissValue(X) ? "NA" : std::to_string(X);
}

std::vector<std::vector<std::string>> CellsOf(const TqxDataSet& D) {
  std::vector<std::vector<std::string>> Rows;
  for (int I = 1; I <= D.GetNRows(); ++I) {
    Rows.emplace_back();
    for (int J = 1; J <= D.GetNCols(); ++J) Rows.back().push_back(CellOf(D, I, J));
  }
  return Rows;
}

std::string Num(double X) { return std::to_string(X); }

TEST(ImportTextFile, FilesWrittenByROrPandasReadAsTheirDataFrame) {
  // The data frame both scripts wrote (tests/fixtures/textfiles/make_text_files.R and .py); a
  // missing level (NA in the frame, an empty field in the file) is the level "-", as every
  // missing factor cell of a data set.
  const std::vector<std::vector<std::string>> Alunos = {
      {"Zé", "M", "NA", Num(80.5)},
      {"Ana \"Aninha\"", "F", Num(1.62), Num(55.3)},
      {"Inês; Souza", "F", Num(1.70), Num(61)},
      {"João", "M", Num(1.80), "NA"},
      {"Bia", "-", Num(1.55), Num(49.25)},
  };
  struct Case {
    const char* File;
    char FieldSep, DecSep;
    bool RowNames;      // write.table's default: the row names "1".."5" first, one name fewer above
    const char* Name;   // the first name where a number is expected
  };
  const Case Cases[] = {
      {"r_write_csv2.csv", ';', ',', false, "altura"},
      {"r_write_table_semicolon.txt", ';', '.', false, "altura"},
      {"r_write_table_tab.txt", '\t', '.', false, "altura"},
      {"r_write_table_rownames.txt", ';', '.', true, "peso"},
      {"pandas_to_csv_semicolon.csv", ';', ',', false, "altura"},
      {"pandas_to_csv_tab.txt", '\t', ',', false, "altura"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = (PlainTextFixtures() / C.File).string();
    int Code = -1, Rows = -1;
    TqxTextReadReport Report;
    auto D = ImportTextFile(Path, AlunosSpecs(C.RowNames), 1, C.DecSep, '\n', C.FieldSep, "\n\r", Code, Rows, &Report);
    ASSERT_TRUE(D);
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(Rows, 5);
    EXPECT_EQ(CellsOf(*D), Alunos);
    if (C.RowNames) {
      for (int I = 1; I <= 5; ++I) EXPECT_EQ(D->GetRowName(I), std::to_string(I));
    }
    // The header line is skipped and told; nothing else is.
    EXPECT_EQ(Report.HeaderLine, 1);
    EXPECT_EQ(TextFileNotice(Path, Report), "A linha 1 tem nomes onde se esperavam números (\"" + std::string(C.Name) +
                                                "\"); foi tomada como cabeçalho e não lida como observação\n" + Path);
  }
}

// One row of a small import: the fields of x (qualitative), a and b (numeric) as texts.
struct SmallCase {
  const char* What;
  std::string Bytes;
  char FieldSep;
  std::vector<std::vector<std::string>> Rows;   // by hand from the bytes
  int ShortRows = 0, LongRows = 0, HeaderLine = 0;
};

void ExpectSmallImports(const std::vector<SmallCase>& Cases) {
  const TqxRecFixFreeList Specs = {{"x", "", 'A', 'F', 0, 0}, {"a", "", 'N', 'F', 0, 0}, {"b", "", 'N', 'F', 0, 0}};
  for (const SmallCase& C : Cases) {
    SCOPED_TRACE(C.What);
    PlainTextFile F(C.Bytes);
    int Code = -1, Rows = -1;
    TqxTextReadReport Report;
    auto D = ImportTextFile(F.Path, Specs, 1, ',', '\n', C.FieldSep, "\n\r", Code, Rows, &Report);
    ASSERT_TRUE(D);
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(Rows, static_cast<int>(C.Rows.size()));
    EXPECT_EQ(CellsOf(*D), C.Rows);
    EXPECT_EQ(Report.ShortRows, C.ShortRows);
    EXPECT_EQ(Report.LongRows, C.LongRows);
    EXPECT_EQ(Report.HeaderLine, C.HeaderLine);
  }
}

TEST(ImportTextFile, EachSeparatorButTheBlankEndsAField) {
  const std::string NA = "NA";
  ExpectSmallImports({
      {"an empty field keeps its column", "Zé;;80,5\r\n", ';', {{"Zé", NA, Num(80.5)}}},
      {"leading empty fields", ";;2\r\n", ';', {{"-", NA, Num(2)}}},
      {"an empty field at the end", "p;1;\r\n", ';', {{"p", Num(1), NA}}},
      {"TAB", "p\t\t3,5\r\n", '\t', {{"p", NA, Num(3.5)}}},
      {"blanks around a field", "p; ;3\r\n", ';', {{"p", NA, Num(3)}}},
      // Runs of blanks still count as one.
      {"blank separator", "  p   1    2\r\n", ' ', {{"p", Num(1), Num(2)}}},
      // Fewer fields than variables is still a short row; empty fields at the end are no extra values.
      {"short row", "p;1\r\n", ';', {{"p", Num(1), NA}}, 1},
      {"trailing separators", "p;1;2;;\r\n", ';', {{"p", Num(1), Num(2)}}},
      {"long row", "p;1;2;;9\r\n", ';', {{"p", Num(1), Num(2)}}, 0, 1},
  });
}

TEST(ImportTextFile, AFieldWrappedInQuotesIsReadWithoutThem) {
  const std::string NA = "NA";
  ExpectSmallImports({
      {"quoted level", "\"Ana\";1;2\r\n", ';', {{"Ana", Num(1), Num(2)}}},
      {"doubled quote inside", "\"Ana \"\"Aninha\"\"\";1;2\r\n", ';', {{"Ana \"Aninha\"", Num(1), Num(2)}}},
      {"separator inside", "\"a;b\";1;2\r\n", ';', {{"a;b", Num(1), Num(2)}}},
      {"quoted number", "p;\"1,5\";\"\"\r\n", ';', {{"p", Num(1.5), NA}}},
      {"blank separator", "\"Ana Maria\" 1 2\r\n", ' ', {{"Ana Maria", Num(1), Num(2)}}},
      {"TAB inside", "\"a\tb\"\t1\t2\r\n", '\t', {{"a\tb", Num(1), Num(2)}}},
      // A quote not at the start, or never closed, wraps nothing.
      {"quote inside a text", "O\"Neil;1;2\r\n", ';', {{"O\"Neil", Num(1), Num(2)}}},
      {"unclosed quote", "\"Ana;1;2\r\n", ';', {{"\"Ana", Num(1), Num(2)}}},
  });
}

TEST(ImportTextFile, AFirstLineIsAHeaderOnlyWhenNamesStandWhereNumbersDo) {
  const std::string NA = "NA";
  ExpectSmallImports({
      {"quoted header", "\"x\";\"a\";\"b\"\r\nZé;;80,5\r\n", ';', {{"Zé", NA, Num(80.5)}}, 0, 0, 1},
      {"header after blank lines", "\r\n  \r\nx a b\r\np 1 2\r\n", ' ', {{"p", Num(1), Num(2)}}, 0, 0, 3},
      {"names and missing marks", "x;a;NA\r\np;1;2\r\n", ';', {{"p", Num(1), Num(2)}}, 0, 0, 1},
      // Observations whose levels are texts, with numbers or missing numbers: kept.
      {"levels only are texts", "Ana;1;2\r\nBia;3;4\r\n", ';', {{"Ana", Num(1), Num(2)}, {"Bia", Num(3), Num(4)}}},
      {"missing numbers", "Ana;NA;\r\nBia;3;4\r\n", ';', {{"Ana", NA, NA}, {"Bia", Num(3), Num(4)}}},
      {"a name beside a number", "Ana;1;abc\r\nBia;3;4\r\n", ';', {{"Ana", Num(1), NA}, {"Bia", Num(3), Num(4)}}},
      // Names with no numbers under them, or nothing under them at all: nothing shows a header.
      {"texts on the next line too", "x;a;b\r\ny;c;d\r\n", ';', {{"x", NA, NA}, {"y", NA, NA}}},
      {"one line", "x;a;b\r\n", ';', {{"x", NA, NA}}},
      {"no number on the next line", "x;a;b\r\np;;\r\n", ';', {{"x", NA, NA}, {"p", NA, NA}}},
      // A second line of names is data like any other.
      {"only the first line", "x;a;b\r\np;1;2\r\nx;a;b\r\n", ';', {{"p", Num(1), Num(2)}, {"x", NA, NA}}, 0, 0, 1},
  });
  // Without a numeric variable nothing tells names from levels: the first line is read.
  PlainTextFile F("\"nome\";\"sexo\"\r\nAna;F\r\n");
  int Code = -1, Rows = -1;
  TqxTextReadReport Report;
  auto D = ImportTextFile(F.Path, {{"n", "", 'A', 'F', 0, 0}, {"s", "", 'A', 'F', 0, 0}}, 1, ',', '\n', ';', "\n\r",
                          Code, Rows, &Report);
  EXPECT_EQ(CellsOf(*D), (std::vector<std::vector<std::string>>{{"nome", "sexo"}, {"Ana", "F"}}));
  EXPECT_EQ(Report.HeaderLine, 0);
}

TEST(ImportTextFile, AcceptanceRowUnderAQuotedHeader) {
  // The line a data-frame writer writes for a student without height, under R's quoted header.
  PlainTextFile F("\"aluno\";\"sexo\";\"altura\";\"peso\"\r\n\"Zé\";\"M\";;80,5\r\n");
  int Code = -1, Rows = -1;
  TqxTextReadReport Report;
  auto D = ImportTextFile(F.Path, AlunosSpecs(false), 1, ',', '\n', ';', "\n\r", Code, Rows, &Report);
  ASSERT_EQ(Code, 0);
  ASSERT_EQ(D->GetNRows(), 1);
  EXPECT_EQ(D->CellAsText(1, 1), "Zé");
  EXPECT_EQ(D->CellAsText(1, 2), "M");
  EXPECT_TRUE(IsMissValue(D->Get(1, 3)));
  EXPECT_EQ(D->Get(1, 4), 80.5);
  EXPECT_EQ(dynamic_cast<TqxFactor&>(*D->GetCol(1)).GetLevels(), std::vector<std::string>{"Zé"});
  EXPECT_EQ(dynamic_cast<TqxFactor&>(*D->GetCol(2)).GetLevels(), std::vector<std::string>{"M"});
}

TEST(ImportTextFile, FilesWithoutEmptyFieldsQuotesOrHeaderReadAsTheSelfDescribingReaderReadsThem) {
  // The reading of this system's own files, whose runs of separators count as one, is the
  // reading computed another way: with no empty field, quote or header both must agree.
  struct Case {
    const char* What;
    std::string Rows;
    char FieldSep;
    const char* SepVar;
  };
  const Case Cases[] = {
      {"blanks", "  a  1,5  2\r\nb 3 4\r\n\r\nc 5\r\nd 6 7 8\r\n", ' ', "ESPACO"},
      {"semicolons", "a;1,5;2\r\nb;x;4\r\nc;5\r\n", ';', ";"},
      {"tabs", "a\t1,5\t2\r\nb\t-\t1/4\r\n", '\t', "TAB"},
  };
  const TqxRecFixFreeList Specs = {{"g", "", 'A', 'F', 0, 0}, {"a", "", 'N', 'F', 0, 0}, {"b", "", 'N', 'F', 0, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    PlainTextFile Plain(C.Rows);
    PlainTextFile Own("SEPVAR = " + std::string(C.SepVar) + "\r\nSEPDEC = ,\r\n<VARIAVEIS>\r\ng = QUALI\r\na = NUMER\r\n" +
                      "b = NUMER\r\n<DADOS>\r\n" + C.Rows);
    int Code = -1, Rows = -1;
    TqxTextReadReport PlainReport, OwnReport;
    auto D = ImportTextFile(Plain.Path, Specs, 1, ',', '\n', C.FieldSep, "\n\r", Code, Rows, &PlainReport);
    ASSERT_EQ(Code, 0);
    auto E = LoadDataSetText(Own.Path, Code, &OwnReport);
    ASSERT_EQ(Code, 0);
    EXPECT_EQ(CellsOf(*D), CellsOf(*E));
    EXPECT_EQ(PlainReport.ShortRows, OwnReport.ShortRows);
    EXPECT_EQ(PlainReport.LongRows, OwnReport.LongRows);
    EXPECT_EQ(PlainReport.NonNumeric, OwnReport.NonNumeric);
    EXPECT_EQ(PlainReport.HeaderLine, 0);
  }
}

}  // namespace
