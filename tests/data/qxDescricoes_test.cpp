/*
 * Tests the routines that turn matrices, data set columns, variables and stem-and-leaf displays
 * into text, along with the decimal key filter and the opening of help pages. Most checks compare
 * a whole list of lines with literal Portuguese text, so wording, spacing and order all count.
 * Output lists are often pre-filled with a stale entry, which shows that a routine replaces the
 * contents instead of appending. The help tests work on a temporary program folder and swap the
 * process-wide program folder and help hook, which must be restored after each test. The variable
 * list tests build a fresh table each time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDescricoes.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"
#include "qxSymmetric.h"
#include "qxVars.h"
#include "qxVec.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

TLines Inner(const TBXML_Output& Doc, int Index) {
  const TLines& L = Doc.Block(Index).Lines;
  // Drops the block's first and last lines, its opening and closing wrapper, so the expectations
  // hold only what was written between them. The block must have at least two lines, or the
  // iterator range would be inverted.
  return TLines(L.begin() + 1, L.end() - 1);
}

// Runs one display through WriteStemAndLeaf inside a text block of its own. BeginText and EndText
// must enclose the call, because Inner reads the finished block 0.
TLines StemLines(const TLines& Display) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  WriteStemAndLeaf(Display, Doc);
  Doc.EndText();
  return Inner(Doc, 0);
}

// Expected markup for the first two display lines: the first becomes the title, the second the
// small centred note, and a line break follows.
const TLines TitleLines = {
    "    <center>",
    "    <title3>Ramo e Folhas para x</title3>",
    "    </center>",
    "    <center Size=\"1\">Para leitura, multiplique valor por 1 - Por exemplo: 1  2 representa 12</center>",
    "    <NewLine/>"};

// Expected table for the lines between INICIO and FIM. "2    2 57" splits into depth 2, stem 2 and
// leaves 57; "(1)    3 0" loses the parentheses around its depth, and all three of its cells turn
// bold instead.
const TLines StemTable = {
    "    <table border=\"0\" align=\"center\">",
    "      <row>", "        <cell>2</cell>", "        <cell>2</cell>", "        <cell>57</cell>", "      </row>",
    "      <row>", "        <cell bold=\"1\">1</cell>", "        <cell bold=\"1\">3</cell>",
    "        <cell bold=\"1\">0</cell>", "      </row>",
    "    </table>"};

// Expected form of an INF or SUP line: a bordered table with one cell, unlike the stem table,
// which has border 0.
TLines OneCellTable(const std::string& Text) {
  return {"    <table border=\"1\" align=\"center\">", "      <row>", "        <cell>" + Text + "</cell>",
          "      </row>", "    </table>"};
}

TLines Concat(std::initializer_list<TLines> Parts) {
  TLines Out;
  for (const TLines& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

}  // namespace

// Display lines as the data set's stem-and-leaf routine writes them (depth, four blanks, stem
// and leaves).
TEST(Descricoes, StemAndLeafWithOutsideValues) {
  // The INF line stands before INICIO and the SUP line after FIM, so their one-cell tables must
  // come out on either side of the stem table.
  const TLines Display = {"Ramo e Folhas para x",
                          "Para leitura, multiplique valor por 1 - Por exemplo: 1  2 representa 12",
                          "INF: 1", "INICIO", "2    2 57", "(1)    3 0", "FIM", "SUP: 90"};
  EXPECT_EQ(StemLines(Display), Concat({TitleLines, OneCellTable("INF: 1"), StemTable, OneCellTable("SUP: 90")}));
}

TEST(Descricoes, StemAndLeafWithoutOutsideValuesAndTwoDisplays) {
  const TLines One = {"Ramo e Folhas para x",
                      "Para leitura, multiplique valor por 1 - Por exemplo: 1  2 representa 12",
                      "INICIO", "2    2 57", "(1)    3 0", "FIM"};
  EXPECT_EQ(StemLines(One), Concat({TitleLines, StemTable}));
  // Lines before a display are passed over; a second display follows the first.
  TLines Two = {"linha solta"};
  Two.insert(Two.end(), One.begin(), One.end());
  Two.insert(Two.end(), One.begin(), One.end());
  EXPECT_EQ(StemLines(Two), Concat({TitleLines, StemTable, TitleLines, StemTable}));
  // A stem without leaves still gives its depth and stem; a display cut short ends its table.
  EXPECT_EQ(StemLines({"Ramo e Folhas para x", "nota", "INICIO", "0    4 "}),
            (TLines{"    <center>", "    <title3>Ramo e Folhas para x</title3>", "    </center>",
                    "    <center Size=\"1\">nota</center>", "    <NewLine/>",
                    "    <table border=\"0\" align=\"center\">", "      <row>", "        <cell>0</cell>",
                    "        <cell>4</cell>", "      </row>", "    </table>"}));
}

// FilterNumberKey gets the text already in the edit and the key pressed; it returns the key to
// accept it or 0 to swallow it.
TEST(Descricoes, FilterNumberKey) {
  struct Case { const char* Text; char32_t Key; char32_t Expected; };
  // A comma is accepted only while the text has none: "15" takes it, "1,5" does not. Point, minus,
  // letter e and carriage return are refused, while digits, the slash and code 8 come back
  // unchanged even when a comma is present.
  const Case Cases[] = {
      {"1", U',', U','}, {"1,5", U',', 0}, {"15", U',', U','}, {"", U',', U','},
      {"1", U'.', 0},    {"1", U'-', 0},   {"1", U'\r', 0},    {"1", U'e', 0},
      {"1", U'/', U'/'}, {"1,5", 8, 8},    {"", U'0', U'0'},   {"1,5", U'9', U'9'},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FilterNumberKey(C.Text, C.Key), C.Expected) << C.Text << " key " << static_cast<int>(C.Key);
  // Two edits never share a comma: accepting one in the first leaves the second free.
  EXPECT_EQ(FilterNumberKey("2", U','), U',');
  EXPECT_EQ(FilterNumberKey("3", U','), U',');
}

// The label is trimmed and joined to the name with " - ", but one that already starts with a dash
// gets only a space, so "-x" gives "M -x". A label of blanks counts as no label.
TEST(Descricoes, MatrixTitleAndKindName) {
  TqxGeneral M(1, 1);
  M.SetName("M");
  EXPECT_EQ(MatrixTitle(M), "M");
  M.SetMLab("-x");
  EXPECT_EQ(MatrixTitle(M), "M -x");
  M.SetMLab("  Teste ");
  EXPECT_EQ(MatrixTitle(M), "M - Teste");
  M.SetMLab("   ");
  EXPECT_EQ(MatrixTitle(M), "M");

  // Indexed by the kind number, so the order of these names must match the codes 0 to 5.
  const char* Names[] = {"Geral", "Simétrica", "Diagonal", "Triangular", "Vandermonde", "Toeplitz"};
  for (int Kind = 0; Kind <= 5; ++Kind) {
    std::string Text = "antes";
    MatrixKindName(Kind, Text);
    EXPECT_EQ(Text, Names[Kind]);
  }
  // For a code outside 0 to 5 the text is left as it was; the "antes" placeholder would reveal an
  // overwrite or a clearing.
  std::string Text = "antes";
  MatrixKindName(6, Text);   // a data set
  EXPECT_EQ(Text, "antes");
  MatrixKindName(-1, Text);
  EXPECT_EQ(Text, "antes");
}

// A row without a name is listed by its number, so naming only row 2 of three gives "1",
// "segunda", "3". A matrix with no rows still empties the list.
TEST(Descricoes, RowAndColumnNames) {
  TqxGeneral M(3, 1);
  M.SetRowName(2, "segunda");
  TLines Items = {"velho"};
  ListRowNames(Items, M);
  EXPECT_EQ(Items, (TLines{"1", "segunda", "3"}));
  ListRowNames(Items, TqxGeneral(0, 0));
  EXPECT_TRUE(Items.empty());

  TqxDataSet D("dados");
  D.AddColumn("peso", "", ckNumeric, 10, 8);
  D.AddColumn("sexo", "", ckQualitative, 10, 0);
  Items = {"velho"};
  ListColumnNames(Items, D);
  EXPECT_EQ(Items, (TLines{"peso", "sexo"}));
}

// Factors get level type, contrast and numbered levels; a quantitative factor also shows each
// level's value, and a numeric column shows its precision instead of any level lines. Sexo never
// sets a level type, so "Fixo" is the default, while type 1 reads "Aleatório".
TEST(Descricoes, DescribeColumn) {
  TqxQualitative Sexo("sexo", "Sexo", 15);
  Sexo.AddLevel("F");
  Sexo.AddLevel("M");
  TLines Items = {"velho"};
  DescribeColumn(Items, Sexo);
  EXPECT_EQ(Items, (TLines{"Rótulo     : Sexo", "Tipo Var.  : Fator Qualitativo", "Tamanho    : 15",
                           "Tipo Nível : Fixo", "Contraste  : Helmert", "Níveis     : 2", " 1. F", " 2. M"}));

  TqxQuantitative Dose("dose", "", 15);
  Dose.AddLevel("baixa");
  Dose.AddLevel("alta");
  Dose.SetLevelValue("baixa", 0.5);
  Dose.SetLevelValue("alta", 1.0 / 3.0);
  Dose.SetLevelType(1);
  DescribeColumn(Items, Dose);
  EXPECT_EQ(Items, (TLines{"Rótulo     : ", "Tipo Var.  : Fator Quantitativo", "Tamanho    : 15",
                           "Tipo Nível : Aleatório", "Contraste  : Polinomios Ortogonais", "Níveis     : 2",
                           " 1. baixa  0.5", " 2. alta  0.33333333"}));   // 8 significant digits

  TqxNumeric Peso("peso", "Peso (kg)", 12, 4);
  DescribeColumn(Items, Peso);
  EXPECT_EQ(Items, (TLines{"Rótulo     : Peso (kg)", "Tipo Var.  : Numérica", "Tamanho    : 12", "Precisão   : 4"}));
}

// The help folder of a fake program folder, with a page, a folder, a link leading out of it and
// a file beside it that no help path may reach.
class HelpPages : public ::testing::Test {
protected:
  void SetUp() override {
    // Asking for the program folder may throw; an empty string is then kept and is what TearDown
    // puts back.
    try {
      FPreviousAppDir = GetApplicationDir();
    } catch (const std::exception&) {
      FPreviousAppDir.clear();
    }
    FApp = fs::path(GetTempDirWithSlash()) / "programa";
    // Clears what an interrupted run may have left, since create_symlink fails when the link
    // already exists.
    fs::remove_all(FApp);
    // The folders must exist before the streams below open, because ofstream does not create
    // directories and would fail silently.
    fs::create_directories(FApp / "Ajuda" / "Correlacao");
    std::ofstream(FApp / "Ajuda" / "Correlacao" / "Ideias Gerais.htm") << "<html/>";
    std::ofstream(FApp / "segredo.htm") << "x";
    // The link's own path lies inside the help folder but its target does not, so only a check on
    // the resolved path can refuse it.
    fs::create_symlink(FApp / "segredo.htm", FApp / "Ajuda" / "fora.htm");
    SetApplicationDir(FApp.string() + "/");
    // The hook captures this fixture and must not outlive it. It reads FHookResult at call time,
    // so a test can still change the answer after SetUp.
    FPreviousHook = SetHelpHook([this](const std::string& File, const std::string& Anchor) {
      FShown.push_back(File + "|" + Anchor);
      return FHookResult;
    });
  }
  // The hook and program folder are restored before the temporary tree is deleted, so neither is
  // left pointing at something gone.
  void TearDown() override {
    SetHelpHook(FPreviousHook);
    SetApplicationDir(FPreviousAppDir);
    fs::remove_all(FApp);
  }
  // The hook receives the resolved path, so the expected one is made canonical too; otherwise a
  // temporary folder reached through a link would break the comparison. The file must exist for
  // canonical to succeed.
  std::string Page() const { return fs::canonical(FApp / "Ajuda" / "Correlacao" / "Ideias Gerais.htm").string(); }

  fs::path FApp;
  std::string FPreviousAppDir;
  TqxHelpHook FPreviousHook;
  // One "file|anchor" entry per hook call; a page opened without an anchor ends in a bare bar.
  TLines FShown;
  bool FHookResult = true;
  TqxRecordingNotifier FNotes;
};

TEST_F(HelpPages, PagesInsideTheHelpFolderReachTheHook) {
  TqxNotifierScope Scope(FNotes);
  const std::string Absolute = (FApp / "Ajuda" / "Correlacao" / "Ideias Gerais.htm").string();
  // The same page in four spellings: backslashes, no help folder prefix, a lower-case prefix
  // although the folder on disk is "Ajuda", and an absolute path.
  for (const std::string& Path : {std::string("Ajuda\\Correlacao\\Ideias Gerais.htm"),
                                  std::string("Correlacao/Ideias Gerais.htm"), std::string("ajuda/Correlacao/Ideias Gerais.htm"),
                                  Absolute})
    EXPECT_TRUE(OpenHelpFile(Path)) << Path;
  EXPECT_TRUE(OpenHelpFile("Ajuda\\Correlacao\\Ideias Gerais.htm#Exemplo"));
  EXPECT_EQ(FShown, (TLines{Page() + "|", Page() + "|", Page() + "|", Page() + "|", Page() + "|Exemplo"}));
  EXPECT_TRUE(FNotes.Notices().empty());
}

TEST_F(HelpPages, EscapesLinksAndMissingPagesAreRefused) {
  TqxNotifierScope Scope(FNotes);
  const std::string Outside = (FApp / "segredo.htm").string();
  // Covers climbing out with "..", with and without the folder prefix, the outward link, an
  // absolute path outside, a missing page, a folder instead of a file, an empty path and an anchor
  // with no page.
  const TLines Refused = {"../segredo.htm", "Ajuda/../segredo.htm", "Correlacao/../../segredo.htm",
                          "fora.htm", Outside, "Ajuda/nada.htm", "Correlacao", "", "#topo"};
  for (const std::string& Path : Refused) {
    // Cleared on each pass so that the comparison sees exactly one notice, which quotes the path
    // as the caller wrote it.
    FNotes.Clear();
    EXPECT_FALSE(OpenHelpFile(Path)) << Path;
    EXPECT_EQ(FNotes.Notices(), (std::vector<TqxNotice>{
                                    {TqxNoticeKind::Error, "Erro ao tentar abrir o arquivo de ajuda\n" + Path +
                                                               "\nAs páginas de ajuda são lidas da pasta " +
                                                               HelpFolder()}}))
        << Path;
  }
  EXPECT_TRUE(FShown.empty());
}

// The page resolves in all three cases, so the notice is the short one without path or folder. A
// hook returning false, one that throws and an empty hook are reported alike, and the exception
// does not leave OpenHelpFile.
TEST_F(HelpPages, HookFailureOrNoHookShowsTheMessage) {
  TqxNotifierScope Scope(FNotes);
  FHookResult = false;
  EXPECT_FALSE(OpenHelpFile("Correlacao/Ideias Gerais.htm"));
  EXPECT_EQ(FShown.size(), 1u);
  SetHelpHook([](const std::string&, const std::string&) -> bool { throw std::runtime_error("sem visor"); });
  EXPECT_FALSE(OpenHelpFile("Correlacao/Ideias Gerais.htm"));
  SetHelpHook({});
  EXPECT_FALSE(OpenHelpFile("Correlacao/Ideias Gerais.htm"));
  const TqxNotice Msg{TqxNoticeKind::Error, "Erro ao tentar abrir o arquivo de ajuda"};
  EXPECT_EQ(FNotes.Notices(), (std::vector<TqxNotice>{Msg, Msg, Msg}));
  // Without a program folder nothing resolves.
  SetApplicationDir("");
  std::string File, Anchor;
  EXPECT_FALSE(ResolveHelpPage("Correlacao/Ideias Gerais.htm", File, Anchor));
  // and the refusal still names where the pages go, without raising.
  FNotes.Clear();
  EXPECT_FALSE(OpenHelpFile("index.htm"));
  EXPECT_EQ(FNotes.Notices(), (std::vector<TqxNotice>{{TqxNoticeKind::Error,
                                                       "Erro ao tentar abrir o arquivo de ajuda\nindex.htm\nAs "
                                                       "páginas de ajuda são lidas da pasta Ajuda, ao lado do programa"}}));
}

// One variable of each kind, in this order: n (number), v (vector), A (general, labelled),
// S (symmetric), dados (data set, labelled).
class VariableLists : public ::testing::Test {
protected:
  // Insertion order matters, as the lists are expected in table order. Labels are set before the
  // move, after which the table owns the object.
  void SetUp() override {
    Table.AddNumeric("n", 1.0);
    Table.AddVector("v", std::make_unique<TqxDFVec>(2));
    auto A = std::make_unique<TqxGeneral>(2, 2);
    A->SetMLab("Médias");
    Table.AddMatrix("A", std::move(A));
    Table.AddMatrix("S", std::make_unique<TqxSymmetric>(2));
    auto D = std::make_unique<TqxDataSet>("dados");
    D->SetMLab("Dados");
    Table.AddDataSet("dados", std::move(D));
  }
  // Returns the display texts after checking that each entry points to the very variable the table
  // holds under that name, not to a copy.
  TLines Texts(const std::vector<TqxVarListItem>& Items) {
    TLines Out;
    for (const auto& [Text, Var] : Items) {
      int Index = -1;   // each entry carries the table's own variable
      EXPECT_TRUE(Var != nullptr && Table.Find(Var->Name, Index) && Table.GetVar(Index) == Var) << Text;
      Out.push_back(Text);
    }
    return Out;
  }
  TqxTabVar Table;
};

TEST_F(VariableLists, ByKindWithAndWithoutLabels) {
  // The stale entry has a null variable, so Texts would also fail if it survived the call.
  std::vector<TqxVarListItem> Items = {{"velho", nullptr}};
  ListVariables(Items, Table, {vtAll}, true);
  EXPECT_EQ(Texts(Items), (TLines{"n", "v", "A (Médias)", "S", "dados (Dados)"}));
  ListVariables(Items, Table, {vtMatrix, vtDataSet}, false);
  EXPECT_EQ(Texts(Items), (TLines{"A", "S", "dados"}));
  ListVariables(Items, Table, {vtNumeric, vtVector}, true);
  EXPECT_EQ(Texts(Items), (TLines{"n", "v"}));
  // An empty set of kinds selects nothing, unlike vtAll, and still clears the list.
  ListVariables(Items, Table, {}, true);
  EXPECT_TRUE(Items.empty());
  // Listing variables must not mark them as used.
  for (int i = 0; i < Table.Count(); ++i) EXPECT_FALSE(Table.GetVar(i)->Used()) << i;

  TqxTabVar Empty;
  ListVariables(Items, Empty, {vtAll}, true);
  EXPECT_TRUE(Items.empty());
}

TEST_F(VariableLists, MatricesByMatrixKind) {
  std::vector<TqxVarListItem> Items;
  ListMatrices(Items, Table, {mkSymmetric}, true);
  EXPECT_EQ(Texts(Items), TLines{"S"});
  ListMatrices(Items, Table, {mkGeneral, mkSymmetric, mkDiagonal}, true);
  EXPECT_EQ(Texts(Items), (TLines{"A (Médias)", "S"}));   // the data set is not a matrix variable
  // ListMatrices, unlike ListVariables, leaves the matrix variable A marked as used; the data set,
  // which it does not list, stays unmarked.
  EXPECT_TRUE(Table.VarByName("A").Used());
  EXPECT_FALSE(Table.VarByName("dados").Used());
  ListMatrices(Items, Table, {mkToeplitz}, false);
  EXPECT_TRUE(Items.empty());
}
