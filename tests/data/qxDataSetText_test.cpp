/*
 * Drives the text form of a data set in both directions and compares exact lines, bytes, codes and
 * messages. A data set built in memory is turned into lines or saved, then loaded again, so the
 * writer and the reader check one another; hand-written files cover headers the writer does not
 * produce. Loading hands back a result code, a report that the refusal and notice functions turn
 * into Portuguese messages, and a data set, which is null when a self-describing file is refused.
 * Importing plain files from a list of variable descriptions works differently: there a failure
 * still returns a data set, so the code has to be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetText.h"
#include "qxFileUtils.h"
#include "qxGlib.h"
#include "qxGeneral.h"
#include "qxMatrix.h"
#include "qxNumText.h"

namespace {

// A file in the run's private temporary folder, removed with the fixture.
class TempFile {
public:
  // Picks a path without creating a file there. The test of refused saves depends on this: it
  // takes a file at Path as proof that the writer opened it.
  explicit TempFile(const std::string& Ext = ".txt") : Path(MakeUniqueFileName(GetTempDirWithSlash(), "dstext", Ext)) {}
  // Removing a path that does not exist just returns false, so a fixture whose file was not
  // written needs no special care.
  ~TempFile() { std::filesystem::remove(Path); }
  void Write(const std::string& Bytes) const {
    // Binary mode keeps the bytes as given. In text mode Windows would turn "\n" into CR LF, and
    // the cases on line ends would no longer hold what they spell out.
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F << Bytes;
  }
  // Reads the bytes untranslated, so a comparison sees the real line ends. A file that cannot be
  // opened gives an empty string, not a failure; the callers assert the save's code first for that
  // reason.
  std::string Read() const {
    std::ifstream F(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  }
  const std::string Path;
};

// End also follows the last line, as in a saved file. The case without a final line end cuts one
// byte off the result, which works because it joins with "\n", not with CR LF.
std::string Join(const std::vector<std::string>& Lines, const std::string& End) {
  std::string S;
  for (const std::string& L : Lines) S += L + End;
  return S;
}

// J counts from 1. The cast is to a reference, so a column that is not a factor throws
// std::bad_cast and fails the test there.
TqxFactor& Factor(const TqxDataSet& D, int J) { return dynamic_cast<TqxFactor&>(*D.GetCol(J)); }

// "dados", label "Teste": x numeric (Size 15, Precision 8), sexo qualitative fixed (F, M);
// rows (1.5, F) and (2, M).
std::unique_ptr<TqxDataSet> DadosTexto() {
  // F is entered before M, and the file's rows keep that order. ExpectDados relies on it: after
  // loading, F is level 0 and M is level 1.
  auto D = std::make_unique<TqxDataSet>("dados");
  D->SetMLab("Teste");
  D->GetStruct().AddCol(std::make_unique<TqxNumeric>("x", "", 15, 8));
  D->GetStruct().AddCol(std::make_unique<TqxQualitative>("sexo", "", 15));
  D->SetRowCount(2);
  D->SetAsString(1, 1, "1.5");
  D->SetAsString(1, 2, "F");
  D->SetAsString(2, 1, "2");
  D->SetAsString(2, 2, "M");
  return D;
}

// Serves both as the writer's expected output and as the reader's input. Other tests replace lines
// by index (2 is the label, 9 the line of sexo), so a line added or removed here shifts what they
// edit.
const std::vector<std::string> DadosText = {"Tipo   = NaoFormatado",
                                            "Nome   = dados",
                                            "Rotulo = Teste",
                                            "SEPVAR = ESPACO",
                                            "SEPOBS = CR",
                                            "SEPDEC = .",
                                            "",
                                            "<VARIAVEIS>",
                                            "x = NUMER",
                                            "sexo = QUALI Fixo",
                                            "",
                                            "<DADOS>",
                                            // one blank, then each value right-aligned in 10
                                            std::string(8, ' ') + "1.5" + std::string(10, ' ') + "F",
                                            std::string(10, ' ') + "2" + std::string(10, ' ') + "M"};

// The temporary file is removed as this returns, so the data set must hold everything it needs by
// then. Code is set by the loader, and the pointer is null on a refusal.
std::unique_ptr<TqxDataSet> LoadText(const std::string& Bytes, int& Code) {
  TempFile F;
  F.Write(Bytes);
  return LoadDataSetText(F.Path, Code);
}

// The header lines of a free-format file before the variables.
std::string FreeHeader(const std::string& Extra = "") {
  // Extra goes before <VARIAVEIS>, where header keys belong. Without it no separator is declared,
  // so the tests that pass nothing run on the reader's defaults: blanks between values, a line end
  // after each observation and a decimal comma.
  return "Tipo = NaoFormatado\r\nNome = t\r\n" + Extra + "<VARIAVEIS>\r\n";
}

// ---- Writing ------------------------------------------------------------------------------------

TEST(DataSetToText, WritesTheHeaderVariablesAndAlignedRows) {
  // The lines come back without line ends; saving adds them.
  EXPECT_EQ(DataSetToText(*DadosTexto()), DadosText);
}

// The line indexes follow from the layout: 0 to 5 hold the keys (the label line stays even when
// the label is empty), 6 is blank, 7 is <VARIAVEIS>, 8 to 10 are the identifier and the two
// factors, 11 is blank, 12 is <DADOS> and 13 is the single row. The identifier is written before
// the columns although it was set after them.
TEST(DataSetToText, FactorKindsLevelTypesLabelsAndIdentifier) {
  TqxDataSet D("d");
  D.GetStruct().AddCol(std::make_unique<TqxOrdered>("o", "Ordem", 15));
  auto Q = std::make_unique<TqxQuantitative>("q", "", 15);
  // Level type 1 is written as "Aleatorio"; the ordered factor above keeps its default, 0, written
  // as "Fixo".
  Q->SetLevelType(1);
  D.GetStruct().AddCol(std::move(Q));
  D.SetIdentVar("id");
  D.SetRowCount(1);
  D.SetAsString(1, 1, "b");
  D.SetAsString(1, 2, "10");
  D.SetRowName(1, "r1");
  const std::vector<std::string> L = DataSetToText(D);
  // Stops the test when lines are missing, since L[13] below would otherwise read past the end of
  // the vector. In that row "b" has 10 blanks before it (one separator and 9 of padding) and "10"
  // has 9 (one separator and 8).
  ASSERT_GE(L.size(), 14u);
  EXPECT_EQ(L[8], "id = IDENT $Variável Identificadora$");
  EXPECT_EQ(L[9], "o = ORDEN Fixo$Ordem$");
  EXPECT_EQ(L[10], "q = QUANT Aleatorio");
  // The row name right-aligned in the width of the longest name, then one blank and every value
  // right-aligned in 10 characters.
  EXPECT_EQ(L[13], "r1" + std::string(10, ' ') + "b" + std::string(9, ' ') + "10");
}

TEST(SaveDataSetText, WritesUtf8WithCrLf) {
  TempFile F;
  ASSERT_EQ(SaveDataSetText(*DadosTexto(), F.Path), 0);
  EXPECT_EQ(F.Read(), Join(DadosText, "\r\n"));
}

// ---- Saving what reads back ------------------------------------------------------------------------

// A data set of one factor g and one number x, one row.
std::unique_ptr<TqxDataSet> OneRow(const std::string& Level, double X, const std::string& Label = "") {
  // g is column 1 and x is column 2. X goes in as a double through Set, not as text, so the
  // conversions under test are the ones made by saving and loading.
  auto D = std::make_unique<TqxDataSet>("rt");
  D->SetMLab(Label);
  D->GetStruct().AddCol(std::make_unique<TqxQualitative>("g", "", 15));
  D->GetStruct().AddCol(std::make_unique<TqxNumeric>("x", "", 15, 8));
  D->SetRowCount(1);
  D->SetAsString(1, 1, Level);
  D->Set(1, 2, X);
  return D;
}

// Saves, loads, then saves the loaded set to a second file. Comparing the two files' bytes also
// catches losses the cell checks do not look at, such as a changed column kind or separator.
TEST(SaveDataSetText, WhatIsSavedReadsBackAndSavesToTheSameBytes) {
  struct Case {
    const char* What;
    std::string Level;
    double X;
    std::string Label;
    const char* SepVar;   // the separator line the writer must choose
  };
  const std::string Long(300, 'n');   // longer than a column's 255-character size
  // A blank is the separator unless a value holds one; then ";" is tried. That is why "grupo A"
  // moves the file to ";" while "a;b" can stay with blanks.
  const Case Cases[] = {
      {"level with a blank", "grupo A", 1, "", "SEPVAR = ;"},
      // This system's own files keep a level's quotes: only plain text imports unwrap them.
      {"quoted level with a blank", "\"grupo A\"", 1, "", "SEPVAR = ;"},
      {"level with ;", "a;b", 1, "", "SEPVAR = ESPACO"},
      {"300-character level", Long, 1, "", "SEPVAR = ESPACO"},
      {"accented level", "ação", 1, "", "SEPVAR = ESPACO"},
      // 123456789 has 9 digits: 8 (the column's precision) would give 123456790.
      {"nine digits", "a", 123456789, "", "SEPVAR = ESPACO"},
      {"0.1", "a", 0.1, "", "SEPVAR = ESPACO"},
      {"1e-300", "a", 1e-300, "", "SEPVAR = ESPACO"},
      // 0.1 + 0.2 is the double 0.30000000000000004 (17 significant digits)
      {"seventeen digits", "a", 0.1 + 0.2, "", "SEPVAR = ESPACO"},
      {"label", "a", 1, "abc", "SEPVAR = ESPACO"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TempFile First, Second;
    ASSERT_EQ(SaveDataSetText(*OneRow(C.Level, C.X, C.Label), First.Path), 0);
    int Code = -1;
    auto R = LoadDataSetText(First.Path, Code);
    // Has to stop the test: after a refusal R is null, and the lines below dereference it.
    ASSERT_EQ(Code, 0);
    EXPECT_EQ(R->GetMLab(), C.Label);
    ASSERT_EQ(R->GetNRows(), 1);
    EXPECT_EQ(R->CellAsText(1, 1), C.Level);
    // Compares exactly, with no tolerance. Were 0.1 + 0.2 saved as 0.3, it would load as a
    // neighbouring double and fail here.
    EXPECT_EQ(R->Get(1, 2), C.X);
    ASSERT_EQ(SaveDataSetText(*R, Second.Path), 0);
    EXPECT_EQ(Second.Read(), First.Read());
    // The line end is part of the search text, so the separator must be the whole value of its
    // line.
    EXPECT_NE(First.Read().find(std::string(C.SepVar) + "\r\n"), std::string::npos);
  }
}

// One separator serves the whole file, so every value and row name counts in the choice. Row 1
// rules out the blank and row 2 rules out ";", which leaves TAB as the next choice. With a tab the
// values are written without padding, as the row texts below show.
TEST(SaveDataSetText, SeparatorIsOneNoValueHolds) {
  // "grupo A" holds a blank and "a;b" a ";": the values stand between tabs.
  TqxDataSet D("s");
  D.GetStruct().AddCol(std::make_unique<TqxQualitative>("g", "", 15));
  D.SetIdentVar("id");
  D.SetRowCount(2);
  D.SetAsString(1, 1, "grupo A");
  D.SetAsString(2, 1, "a;b");
  D.SetRowName(1, "r um");
  const std::vector<std::string> L = DataSetToText(D);
  EXPECT_EQ(L[3], "SEPVAR = TAB");
  EXPECT_EQ(L[L.size() - 2], "r um\tgrupo A");
  EXPECT_EQ(L.back(), "-\ta;b");   // an unnamed row is saved as "-"
  TempFile F;
  ASSERT_EQ(SaveDataSetText(D, F.Path), 0);
  int Code = -1;
  auto R = LoadDataSetText(F.Path, Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(R->GetRowName(1), "r um");
  EXPECT_EQ(R->CellAsText(1, 1), "grupo A");
  EXPECT_EQ(R->CellAsText(2, 1), "a;b");
}

// The writer has to examine the whole data set before it opens the file: a refusal found halfway
// would already have destroyed an existing file at that path.
TEST(SaveDataSetText, ValuesThatCannotReadBackAreRefusedBeforeTheFileIsTouched) {
  struct Case {
    const char* What;
    std::string Level;
    std::string Message;
  };
  // The first level holds all seven separators: blank, ";", tab, "/", "\", the double quote and
  // the single quote. Take one of them out and the writer would have a separator to use, so the
  // case would no longer be refused. The line break message leaves the value out, while the
  // separator message quotes it.
  const Case Cases[] = {
      {"every separator", "a b;c\td/e\\f\"g'h",
       "O valor \"a b;c\td/e\\f\"g'h\" da coluna g, linha 1, contém todos os separadores aceitos (espaço, tab, ; / \\ "
       "\" ') e não pode ser salvo em modo texto."},
      {"line break", "linha\nnova",
       "O valor da coluna g, linha 1, contém uma quebra de linha e não pode ser salvo em modo texto."},
      {"only control characters", "\x01\x02",
       "Os valores da linha 1 têm apenas caracteres de controle e não seriam lidos de volta; o conjunto não pode ser "
       "salvo em modo texto."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqxDataSet D("s");
    D.GetStruct().AddCol(std::make_unique<TqxQualitative>("g", "", 15));
    D.SetRowCount(1);
    D.SetAsString(1, 1, C.Level);
    TempFile F;
    std::string Refusal;
    EXPECT_EQ(SaveDataSetText(D, F.Path, &Refusal), qxtxUnsavable);
    EXPECT_EQ(Refusal, C.Message);
    // The fixture creates no file by itself, so one found here would have been opened by the
    // refused save.
    EXPECT_FALSE(std::filesystem::exists(F.Path));
  }
}

TEST(SaveDataSetText, LongLevelIsKeptWholeInTheDataSetFileToo) {
  // Built by append: GCC 12 misreads "std::string(n, c) + literal" at -O1 as an overrun.
  const std::string Long = [] {
    // 299 letters and one "ç" are 300 characters but 301 bytes in UTF-8. A cut at 255, or one
    // between the two bytes of "ç", would make the comparison below fail.
    std::string S(299, 'n');
    S.append("ç");
    return S;
  }();
  RegisterGeneralKind();
  RegisterDataSetKind();
  TempFile F(".dst");
  OneRow(Long, 2)->SaveToFile(F.Path);
  auto M = TqxMatrix::LoadFromFile(F.Path);
  // Loading returns the base class, so the cast checks that a data set came back and gives null
  // for another kind of matrix. M keeps ownership; R is valid only while M lives.
  auto* R = dynamic_cast<TqxDataSet*>(M.get());
  ASSERT_TRUE(R);
  EXPECT_EQ(R->CellAsText(1, 1), Long);
}

// ---- Refusals and notices that name the file and the line ------------------------------------------

TEST(LoadDataSetText, RefusalsNameTheLineAndWhatWasExpected) {
  // The general message, used below for the file that does not exist. It has a lone CR inside,
  // while the path is joined to it by LF.
  const std::string Part = "Erro durante a leitura do arquivo texto.\rA operação será abortada.";
  struct Case {
    const char* What;
    std::string Bytes;
    int Code, Line;
    std::string Expected;
  };
  const Case Cases[] = {
      {"empty file", "", 351, 1, "esperado o cabeçalho de um arquivo de dados; o arquivo está vazio"},
      {"header only", "Tipo = NaoFormatado\r\nNome = h\r\n", 351, 2,
       "fim do arquivo sem a linha <VARIAVEIS>: esperado um cabeçalho de linhas chave = valor terminado por "
       "<VARIAVEIS>, com as variáveis e os dados depois (a linha 1 é \"Tipo = NaoFormatado\")"},
      {"CSV with ;", "a;b;c\r\n1;2;3\r\n", 351, 2,
       "fim do arquivo sem a linha <VARIAVEIS>: esperado um cabeçalho de linhas chave = valor terminado por "
       "<VARIAVEIS>, com as variáveis e os dados depois (a linha 1 é \"a;b;c\")"},
      {"binary file", std::string("TPF0\x06\x00\x01\r\nx", 10), 401, 1,
       "esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)"},
      {"kind word", "Nome = t\r\n<VARIAVEIS>\r\nx = TEXTO\r\n<DADOS>\r\n", 371, 3,
       "esperado o tipo NUMER, QUANT, QUALI, ORDEN ou IDENT depois do nome da variável (encontrado \"TEXTO\")"},
      {"SEPVAR word", "SEPVAR = VIRGULA\n<VARIAVEIS>\nx = NUMER\n<DADOS>\n", 331, 1,
       "esperado SEPVAR = ESPACO, TAB, ;, /, \\, \" ou ' (encontrado \"VIRGULA\")"},
      {"no variable", "<VARIAVEIS>\n\n<DADOS>\n1\n", 201, 3,
       "esperada ao menos uma linha de variável (nome = tipo) entre <VARIAVEIS> e <DADOS>"},
      {"first position", "TIPO = FORMATADO\n<VARIAVEIS>\nx = NUMER 300 305\n<DADOS>\n", 373, 3,
       "esperada a primeira posição do valor, um inteiro de 1 a 255 (encontrado \"300\")"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TempFile F;
    F.Write(C.Bytes);
    int Code = -1;
    TqxTextReadReport Report;
    EXPECT_FALSE(LoadDataSetText(F.Path, Code, &Report));
    EXPECT_EQ(Code, C.Code);
    EXPECT_EQ(Report.Line, C.Line);
    // A refusal with a line is the code's own message, then the path, the line and what was
    // expected there. The file that does not exist, checked after the loop, has no line to name,
    // so its text goes straight from the path to the reason.
    EXPECT_EQ(TextFileRefusal(Code, F.Path, Report),
              TextFileErrorMessage(C.Code) + "\n" + F.Path + ", linha " + std::to_string(C.Line) + ": " + C.Expected);
  }
  int Code = -1;
  TqxTextReadReport Report;
  const std::string Missing = GetTempDirWithSlash() + "no-such-file.txt";
  EXPECT_FALSE(LoadDataSetText(Missing, Code, &Report));
  EXPECT_EQ(TextFileRefusal(Code, Missing, Report), Part + "\n" + Missing + ": o arquivo não pôde ser lido");
}

TEST(LoadDataSetText, ValuesReadAsMissingEndInOneNotice) {
  // Lines: 1 SEPDEC, 2 <VARIAVEIS>, 3 x, 4 y, 5 <DADOS>, then the rows from line 6.
  const std::string Head = "SEPDEC = .\r\n<VARIAVEIS>\r\nx = NUMER\r\ny = NUMER\r\n<DADOS>\r\n";
  struct Case {
    const char* What;
    std::string Rows;
    int NRows;
    std::string Notice;   // without the file name line
  };
  const Case Cases[] = {
      {"letters in a numeric column", "1 2\r\n3 abc\r\nx 5\r\n- .\r\n", 4,
       "2 valores não numéricos lidos como ausentes; o primeiro na linha 7, coluna 2"},
      {"one letter", "1 2\r\n\r\n3 abc\r\n", 2, "1 valor não numérico lido como ausente, na linha 8, coluna 2"},
      // LF, then a lone CR (an empty line 7), then CR LF: each is one line end.
      {"mixed line ends", "1 2\n\r3 abc\r\n", 2, "1 valor não numérico lido como ausente, na linha 8, coluna 2"},
      {"short row", "1 2\r\n3\r\n", 2,
       "1 linha com menos valores que variáveis, a linha 7; os que faltam foram lidos como ausentes"},
      {"long rows", "1 2 9\r\n3 4 9\r\n", 2,
       "2 linhas com mais valores que variáveis; os valores a mais foram ignorados; a primeira é a linha 6"},
      {"no rows", "", 0, "Nenhuma observação lida depois da linha <DADOS> (linha 5); o conjunto foi criado sem linhas"},
      {"all read", "1 2\r\n1/4 -\r\n", 2, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TempFile F;
    F.Write(Head + C.Rows);
    int Code = -1;
    TqxTextReadReport Report;
    auto D = LoadDataSetText(F.Path, Code, &Report);
    ASSERT_EQ(Code, 0);
    EXPECT_EQ(D->GetNRows(), C.NRows);
    // With nothing to report the notice is an empty string, without the file name.
    EXPECT_EQ(TextFileNotice(F.Path, Report), C.Notice.empty() ? std::string() : C.Notice + "\n" + F.Path);
  }
  // The cells are what the format makes of them: missing.
  TempFile F;
  F.Write(Head + "3 abc\r\n");
  int Code = -1;
  auto D = LoadDataSetText(F.Path, Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->Get(1, 1), 3.0);
  EXPECT_TRUE(IsMissValue(D->Get(1, 2)));
}

// ---- Reading back ---------------------------------------------------------------------------------

void ExpectDados(const TqxDataSet* D) {
  // The ASSERT macros need a function returning void, and they leave this helper only. The loop
  // that calls it goes on with its next case.
  ASSERT_TRUE(D);
  EXPECT_EQ(D->GetName(), "dados");
  EXPECT_EQ(D->GetMLab(), "Teste");   // the blank the writer puts after "=" is no part of the label
  ASSERT_EQ(D->GetNCols(), 2);
  ASSERT_EQ(D->GetNRows(), 2);
  EXPECT_EQ(D->GetCol(1)->GetKind(), ckNumeric);
  EXPECT_EQ(D->GetCol(2)->GetKind(), ckQualitative);
  EXPECT_EQ(Factor(*D, 2).GetLevels(), (std::vector<std::string>{"F", "M"}));
  EXPECT_EQ(D->Get(1, 1), 1.5);
  EXPECT_EQ(D->Get(2, 1), 2.0);
  // A factor cell holds the index of its level, counted from 0: F, the first level met in the
  // rows, is 0 and M is 1.
  EXPECT_EQ(D->Get(1, 2), 0.0);
  EXPECT_EQ(D->Get(2, 2), 1.0);
}

// The same content under different line ends has to give the same data set. In the last case the
// data mark stands inside a comment line, which must neither start the data nor be taken for a
// header key.
TEST(LoadDataSetText, ReadsBackWhatTheWriterWrote) {
  struct Case {
    const char* What;
    std::string Bytes;
  };
  std::vector<std::string> WithDados = DadosText;
  // Goes in after the first line, so it is read while the header keys are still being collected.
  WithDados.insert(WithDados.begin() + 1, "// a comment line <DADOS> before the data");
  const Case Cases[] = {
      {"CR LF", Join(DadosText, "\r\n")},
      {"LF only", Join(DadosText, "\n")},
      {"CR only", Join(DadosText, "\r")},
      {"no final line end", Join(DadosText, "\n").substr(0, Join(DadosText, "\n").size() - 1)},
      {"<DADOS> earlier in the text", Join(WithDados, "\r\n")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    int Code = -1;
    auto D = LoadText(C.Bytes, Code);
    EXPECT_EQ(Code, 0);
    ExpectDados(D.get());
  }
}

// The mark counts only as a line of its own. A search for it anywhere in the text would stop at
// the label on the third line and read the rest of the header as observations, giving more than
// two rows.
TEST(LoadDataSetText, ALabelHoldingTheDataMarkDoesNotMoveTheRows) {
  std::vector<std::string> Lines = DadosText;
  Lines[2] = "Rotulo = <DADOS>";
  Lines[9] = "sexo = QUALI Fixo $<DADOS>$";
  int Code = -1;
  auto D = LoadText(Join(Lines, "\r\n"), Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->GetMLab(), "<DADOS>");
  EXPECT_EQ(D->GetCol(2)->GetLabel(), "<DADOS>");
  EXPECT_EQ(D->GetNRows(), 2);
  EXPECT_EQ(D->Get(2, 1), 2.0);
}

TEST(LoadDataSetText, AValueFillingItsWidthStillReadsBack) {
  // -1.2345678E-006 is 15 characters at Size 15, Precision 8.
  TqxDataSet D("w");
  D.GetStruct().AddCol(std::make_unique<TqxNumeric>("a", "", 15, 8));
  D.GetStruct().AddCol(std::make_unique<TqxNumeric>("b", "", 15, 8));
  D.SetRowCount(1);
  D.Set(1, 1, 2);
  D.Set(1, 2, -1.2345678E-006);
  // Guards the case itself: with a shorter text the value would not fill the column's 15
  // characters.
  ASSERT_EQ(Utf8Length(D.GetAsString(1, 2)), 15);
  TempFile F;
  // The value is longer than the 10 characters the writer aligns in, so no padding is left. The
  // blank written before each value is what keeps it apart from the 2 in column a.
  ASSERT_EQ(SaveDataSetText(D, F.Path), 0);
  int Code = -1;
  auto R = LoadDataSetText(F.Path, Code);
  ASSERT_EQ(Code, 0);
  ASSERT_EQ(R->GetNRows(), 1);
  EXPECT_EQ(R->Get(1, 1), 2.0);
  EXPECT_EQ(R->Get(1, 2), -1.2345678E-006);
}

TEST(LoadDataSetText, IdentifierOrderedFactorAndLevelTypesRoundTrip) {
  TqxDataSet D("d");
  D.SetMLab("L");
  D.GetStruct().AddCol(std::make_unique<TqxOrdered>("grau", "Grau", 15));
  auto Q = std::make_unique<TqxQualitative>("sexo", "", 15);
  Q->SetLevelType(1);
  D.GetStruct().AddCol(std::move(Q));
  D.SetIdentVar("nome");
  D.SetRowCount(3);
  // Each entry is the row name, then grau, then sexo. The array counts from 0 and the data set
  // from 1, hence the i + 1 below.
  const char* Rows[3][3] = {{"ana", "baixo", "F"}, {"rui", "alto", "M"}, {"eva", "alto", "F"}};
  for (int i = 0; i < 3; ++i) {
    D.SetRowName(i + 1, Rows[i][0]);
    D.SetAsString(i + 1, 1, Rows[i][1]);
    D.SetAsString(i + 1, 2, Rows[i][2]);
  }
  std::vector<std::string> Lines = DataSetToText(D);
  // The order matters: the first pass reads the lines as written, and the second edits them in
  // place. Index 9 is the line of grau, because the identifier takes index 8.
  for (const bool Short : {false, true}) {
    SCOPED_TRACE(Short ? "ORD" : "ORDEN");
    // A file that says "ORD" reads the same as "ORDEN".
    if (Short) Lines[9] = ReplaceSubStr(Lines[9], "ORDEN", "ORD");
    int Code = -1;
    auto R = LoadText(Join(Lines, "\r\n"), Code);
    ASSERT_EQ(Code, 0);
    EXPECT_EQ(R->GetIdentVar(), "nome");
    ASSERT_EQ(R->GetNCols(), 2);
    EXPECT_EQ(R->GetCol(1)->GetKind(), ckOrdered);
    EXPECT_EQ(R->GetCol(1)->GetLabel(), "Grau");
    // No level type was set on grau, so it comes back as 0 (Fixo); sexo was given 1.
    EXPECT_EQ(Factor(*R, 1).GetLevelType(), 0);
    EXPECT_EQ(Factor(*R, 2).GetLevelType(), 1);
    ASSERT_EQ(R->GetNRows(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(R->GetRowName(i + 1), Rows[i][0]);
      EXPECT_EQ(R->CellAsText(i + 1, 1), Rows[i][1]);
      EXPECT_EQ(R->CellAsText(i + 1, 2), Rows[i][2]);
    }
  }
}

TEST(LoadDataSetText, ShortRowsBlankObservationsAndSingleCharacters) {
  // Fewer values than variables: a missing number and the level "-". A blank observation adds
  // no row; a one-character observation does.
  int Code = -1;
  // Four lines follow the mark. "1 a" and "7" become rows; the line of three blanks and the line
  // with a single tab do not, although blanks are the separator here.
  auto D = LoadText(FreeHeader() + "x = NUMER\r\ng = QUALI\r\n<DADOS>\r\n1 a\r\n   \r\n7\r\n\t\r\n", Code);
  ASSERT_EQ(Code, 0);
  ASSERT_EQ(D->GetNRows(), 2);
  EXPECT_EQ(D->Get(2, 1), 7.0);
  EXPECT_EQ(D->CellAsText(2, 2), "-");
  // The "-" given to the missing factor value is stored as an ordinary second level, after "a".
  EXPECT_EQ(Factor(*D, 2).GetLevels(), (std::vector<std::string>{"a", "-"}));
}

TEST(LoadDataSetText, FreeFormatSeparators) {
  struct Case {
    const char* What;
    std::string Header, Data;
    std::vector<std::vector<double>> Rows;
  };
  // "2/4" is read as the fraction 0.5. In the second case the final ";" closes the third
  // observation and starts no fourth. In the third, the tab at the start of the line does not
  // produce an empty first value.
  const Case Cases[] = {
      {"decimal comma", "SEPDEC = ,\r\nSEPVAR = ;\r\n", "1,5;2/4\r\n", {{1.5, 0.5}}},
      // The line ends inside an observation are dropped: "3" and " 4" make "3 4".
      {"observations ended by ;", "SEPOBS = ;\r\nSEPDEC = .\r\n", "1 2;3\r\n 4;5 6;", {{1, 2}, {3, 4}, {5, 6}}},
      // A run of field separators counts as one.
      {"tabs", "SEPVAR = TAB\r\nSEPDEC = .\r\n", "\t1\t\t2\r\n", {{1, 2}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    int Code = -1;
    auto D = LoadText(FreeHeader(C.Header) + "x = NUMER\r\ny = NUMER\r\n<DADOS>\r\n" + C.Data, Code);
    ASSERT_EQ(Code, 0);
    // Must stop the test on a wrong count, because the loop below reads cells by the expected
    // number of rows.
    ASSERT_EQ(D->GetNRows(), static_cast<int>(C.Rows.size()));
    for (std::size_t i = 0; i < C.Rows.size(); ++i)
      for (std::size_t j = 0; j < 2; ++j) EXPECT_EQ(D->Get(static_cast<int>(i) + 1, static_cast<int>(j) + 1), C.Rows[i][j]);
  }
  // No process-wide setting changed: the formatter still writes ".".
  EXPECT_EQ(FormatFloat(1.5, 15, 0), "1.5");
}

TEST(LoadDataSetText, FixedColumnFile) {
  // Positions count characters: "é" is one.
  int Code = -1;
  // The two numbers are the first and last position, from 1 and both included. In the first row
  // "r1" fills 1-2, "é" and two blanks fill 3-5, and "1.25" fills 6-9. Counted in bytes, "é" would
  // take two places and positions 6-9 would hold " 1.2", giving 1.2. In the second row "-3" stands
  // at 8-9 behind two blanks.
  auto D = LoadText(
      "TIPO = FORMATADO\nNOME = fx\nSEPDEC = ,\n<VARIAVEIS>\nx = QUALI 3 5\nn = NUMER 6 9 $Número$\nid = IDENT 1 2\n"
      "<DADOS>\nr1é  1.25\nr2abc  -3\n",
      Code);
  ASSERT_EQ(Code, 0);
  // Three variables are declared but the identifier becomes the row names, not a column, even
  // though its line comes last.
  ASSERT_EQ(D->GetNCols(), 2);
  EXPECT_EQ(D->GetIdentVar(), "id");
  EXPECT_EQ(Factor(*D, 1).GetLevelType(), 0);
  EXPECT_EQ(D->GetCol(2)->GetLabel(), "Número");
  ASSERT_EQ(D->GetNRows(), 2);
  EXPECT_EQ(D->GetRowName(1), "r1");
  EXPECT_EQ(D->CellAsText(1, 1), "é");
  // Fixed columns read "." whatever SEPDEC says.
  EXPECT_EQ(D->Get(1, 2), 1.25);
  EXPECT_EQ(D->CellAsText(2, 1), "abc");
  EXPECT_EQ(D->Get(2, 2), -3.0);
}

TEST(LoadDataSetText, Windows1252FileIsDecoded) {
  int Code = -1;
  // The literal is split after \xE9 because a hexadecimal escape takes in each hex digit that
  // follows, and "d" is one. E9 followed by "d" is not valid UTF-8, which makes the reader take
  // the file as Windows-1252. There is also no blank after "=", so the label must start right
  // there.
  auto D = LoadText(FreeHeader("ROTULO =M\xE9" "dia\r\n") + "x = QUALI\r\n<DADOS>\r\nS\xE3o\r\n", Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->GetMLab(), "Média");
  EXPECT_EQ(D->CellAsText(1, 1), "São");
}

TEST(LoadDataSetText, VariableLineWithLevelTypeAndLabel) {
  int Code = -1;
  // Keywords match in either case: "quant fixo" and "<dados>" work like their capital forms.
  // Nothing follows the mark, so the set has its columns and no rows.
  auto D = LoadText(FreeHeader() + "x = QUALI ALEATORIO $Sexo$\r\ny = quant fixo\r\n<dados>\r\n", Code);
  ASSERT_EQ(Code, 0);
  ASSERT_EQ(D->GetNCols(), 2);
  EXPECT_EQ(D->GetCol(1)->GetKind(), ckQualitative);
  EXPECT_EQ(Factor(*D, 1).GetLevelType(), 1);
  EXPECT_EQ(D->GetCol(1)->GetLabel(), "Sexo");
  EXPECT_EQ(D->GetCol(2)->GetKind(), ckQuantitative);
  EXPECT_EQ(D->GetNRows(), 0);
}

TEST(LoadDataSetText, HeaderDefaultsAndNames) {
  int Code = -1;
  // No NOME line: "NONAME"; a dotted name as the writer writes one is accepted.
  auto D = LoadText("<VARIAVEIS>\nx = NUMER\n<DADOS>\n1,5\n", Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->GetName(), "NONAME");
  EXPECT_EQ(D->Get(1, 1), 1.5);   // the default decimal separator is ","
  D = LoadText("NOME = a.b\n<VARIAVEIS>\nx = NUMER\n<DADOS>\n", Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->GetName(), "a.b");
  // No "<DADOS>" line: no observations, never the header read as data.
  D = LoadText("NOME = nd\n<VARIAVEIS>\nx = NUMER\n", Code);
  // A missing <DADOS> line is accepted with code 0, unlike a missing <VARIAVEIS> line, which is
  // refused with 351.
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->GetNCols(), 1);
  EXPECT_EQ(D->GetNRows(), 0);
}

TEST(LoadDataSetText, ErrorCodes) {
  struct Case {
    std::string Bytes;
    int Code;
  };
  // A valid ending for the cases that test one header line, so the code they get can come only
  // from the line put before it.
  const std::string Vars = "<VARIAVEIS>\nx = NUMER\n<DADOS>\n1\n";
  // The first position is checked before the last: "300 305" and "a 3" give 373, while "1 300" and
  // a lone "1" pass that check and give 374. No variable line at all is 201; an identifier with no
  // other variable is 202.
  const Case Cases[] = {
      {"NOME = 2dados\n" + Vars, 311},
      {"TIPO = FIXO\n" + Vars, 301},
      {"SEPVAR = VIRGULA\n" + Vars, 331},
      {"SEPOBS = TAB\n" + Vars, 341},
      {"SEPDEC = ;\n" + Vars, 342},
      {"NOME = x\nx = NUMER\n<DADOS>\n1\n", 351},
      {"<VARIAVEIS>\nx = TEXTO\n<DADOS>\n", 371},
      {"<VARIAVEIS>\nx\n<DADOS>\n", 371},
      {"TIPO = FORMATADO\n<VARIAVEIS>\nx = NUMER 300 305\n<DADOS>\n", 373},
      {"TIPO = FORMATADO\n<VARIAVEIS>\nx = NUMER 1 300\n<DADOS>\n", 374},
      {"TIPO = FORMATADO\n<VARIAVEIS>\nx = NUMER a 3\n<DADOS>\n", 373},
      {"TIPO = FORMATADO\n<VARIAVEIS>\nx = NUMER 1\n<DADOS>\n", 374},
      {"<VARIAVEIS>\n<DADOS>\n", 201},
      {"<VARIAVEIS>\nid = IDENT\n<DADOS>\n", 202},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Bytes);
    int Code = -1;
    EXPECT_FALSE(LoadText(C.Bytes, Code));
    EXPECT_EQ(Code, C.Code);
  }
  int Code = -1;
  EXPECT_FALSE(LoadDataSetText(GetTempDirWithSlash() + "no-such-file.txt", Code));
  // The same code as for a file with zero bytes; the report, not the code, tells the two apart.
  EXPECT_EQ(Code, 401);
}

// 371 and 372 add a sentence of their own before the CR, and 311 stands here for the codes that
// get the general message.
TEST(TextFileErrorMessage, KindAndFactorCodesHaveTheirOwnMessages) {
  EXPECT_EQ(TextFileErrorMessage(371),
            "Erro durante a leitura do arquivo texto. Tipo de variável inválida.\rA operação será abortada.");
  EXPECT_EQ(TextFileErrorMessage(372),
            "Erro durante a leitura do arquivo texto. Tipo de Fator inválido.\rA operação será abortada.");
  EXPECT_EQ(TextFileErrorMessage(311), "Erro durante a leitura do arquivo texto.\rA operação será abortada.");
}

TEST(KindLetter, Words) {
  // Case does not matter, and ORD is accepted beside ORDEN. An unknown or empty word gives the
  // zero character, so callers can test the result as a condition.
  const std::pair<const char*, char> Cases[] = {{"QUALI", 'A'}, {"quant", 'Q'}, {"Orden", 'O'}, {"ORD", 'O'},
                                                {"numer", 'N'}, {"IDENT", 'I'}, {"TEXTO", '\0'}, {"", '\0'}};
  for (const auto& [Word, Letter] : Cases) EXPECT_EQ(KindLetter(Word), Letter) << Word;
}

// ---- Variable descriptions and import -------------------------------------------------------------------

TEST(CreateDataSetFromSpecs, ColumnsRowsAndRefusals) {
  // After name and label come the kind letter, as KindLetter returns it, and the level type
  // letter: 'F' gives 0 and 'A' gives 1, as g shows. The two numbers are column positions, left at
  // 0 because no fixed-column file is read.
  const TqxRecFixFreeList Specs = {{"id", "", 'I', 'F', 0, 0}, {"x", "Peso", 'N', 'F', 0, 0}, {"g", "", 'A', 'A', 0, 0}};
  int Code = -1;
  auto D = CreateDataSetFromSpecs("novo", "Rótulo", 5, Specs, Code);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(D->GetMLab(), "Rótulo");
  EXPECT_EQ(D->GetIdentVar(), "id");
  ASSERT_EQ(D->GetNCols(), 2);
  ASSERT_EQ(D->GetNRows(), 5);
  // Rows exist at full length before a value is entered: two cells each, since the identifier
  // takes none.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(D->GetRow(i)->GetLen(), 2);
  EXPECT_EQ(D->GetCol(1)->GetLabel(), "Peso");
  EXPECT_EQ(dynamic_cast<TqxNumeric&>(*D->GetCol(1)).GetPrecision(), 8);
  EXPECT_EQ(Factor(*D, 2).GetLevelType(), 1);

  EXPECT_FALSE(CreateDataSetFromSpecs("n", "", 0, {}, Code));
  EXPECT_EQ(Code, 201);
  EXPECT_FALSE(CreateDataSetFromSpecs("n", "", 0, {{"id", "", 'I', 'F', 0, 0}}, Code));
  EXPECT_EQ(Code, 202);
  // One unknown kind letter is enough for code 101, even with a valid variable before it. Only the
  // code is checked here, not the returned pointer.
  D = CreateDataSetFromSpecs("n", "", 0, {{"x", "", 'N', 'F', 0, 0}, {"y", "", 'Z', 'F', 0, 0}}, Code);
  EXPECT_EQ(Code, 101);
}

TEST(ImportTextFile, FreeFormatOfOneCharacterRows) {
  // Lines "3", "7", "1" and a blank line: three rows.
  TempFile F;
  F.Write("3\r\n7\r\n1\r\n\r\n");
  // Both start at values a successful import does not give, so a call that left them unset would
  // fail the checks below.
  int Code = -1, Rows = -1;
  // The 1 asks for free format, where the positions in the description play no part; the next test
  // passes 0 for fixed columns.
  auto D = ImportTextFile(F.Path, {{"v", "", 'N', 'F', 0, 0}}, 1, '.', '\n', ' ', "\r", Code, Rows);
  ASSERT_TRUE(D);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(Rows, 3);
  EXPECT_EQ(D->GetName(), std::filesystem::path(F.Path).stem().string());
  ASSERT_EQ(D->GetNRows(), 3);
  EXPECT_EQ(D->Get(1, 1), 3.0);
  EXPECT_EQ(D->Get(3, 1), 1.0);
}

TEST(ImportTextFile, FixedColumnsAndFailures) {
  TempFile F;
  F.Write("ab 12\nxy1.5\n");
  // Here the last position comes before the first: g takes characters 1 to 2 and v takes 3 to 5.
  // From "ab 12" that gives "ab" and " 12", read as 12; from "xy1.5" it gives "xy" and 1.5.
  const TqxRecFixFreeList Specs = {{"g", "", 'A', 'F', 2, 1}, {"v", "", 'N', 'F', 5, 3}};
  int Code = -1, Rows = -1;
  auto D = ImportTextFile(F.Path, Specs, 0, ',', '\n', ' ', "\r", Code, Rows);
  EXPECT_EQ(Code, 0);
  ASSERT_EQ(Rows, 2);
  EXPECT_EQ(D->CellAsText(1, 1), "ab");
  EXPECT_EQ(D->Get(1, 2), 12.0);
  EXPECT_EQ(D->Get(2, 2), 1.5);

  // A binary file is refused at the line of its first zero byte; nothing is read from it.
  TempFile Bin;
  Bin.Write(std::string("ab 12\nTPF0\x00\x01", 12));
  TqxTextReadReport Report;
  D = ImportTextFile(Bin.Path, Specs, 0, ',', '\n', ' ', "\r", Code, Rows, &Report);
  // Unlike LoadDataSetText, a failed import returns an empty data set instead of null, so a caller
  // has to test Code and not the pointer.
  ASSERT_TRUE(D);
  EXPECT_EQ(Code, 1);
  EXPECT_EQ(D->GetNRows(), 0);
  EXPECT_EQ(TextFileRefusal(Code, Bin.Path, Report),
            "Erro durante a leitura do arquivo texto.\rA operação será abortada.\n" + Bin.Path +
                ", linha 2: esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)");
  // Free format reports its short rows like the self-describing reader.
  TempFile Short;
  Short.Write("ab 12\r\ncd\r\n");
  // Clears what the refused binary file left in the report, so the notice below can speak only of
  // the short file.
  Report = {};
  D = ImportTextFile(Short.Path, {{"g", "", 'A', 'F', 0, 0}, {"v", "", 'N', 'F', 0, 0}}, 1, '.', '\n', ' ', "\r",
                     Code, Rows, &Report);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(TextFileNotice(Short.Path, Report),
            "1 linha com menos valores que variáveis, a linha 2; os que faltam foram lidos como ausentes\n" + Short.Path);

  D = ImportTextFile(GetTempDirWithSlash() + "missing.txt", Specs, 0, ',', '\n', ' ', "\r", Code, Rows);
  ASSERT_TRUE(D);
  EXPECT_EQ(Code, 1);
  // F still holds its readable file, so the code comes from the unknown kind letter: 101, the same
  // as CreateDataSetFromSpecs gives.
  D = ImportTextFile(F.Path, {{"g", "", 'X', 'F', 2, 1}}, 0, ',', '\n', ' ', "\r", Code, Rows);
  ASSERT_TRUE(D);
  EXPECT_EQ(Code, 101);
}

}  // namespace
