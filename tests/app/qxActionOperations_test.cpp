// The everyday actions driven through the main window's actions and the action manager, with the
// fake prompt, file choosers and launcher.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QUrl>
#include <set>
#include <sstream>

#include "ActionsTestSupport.h"
#include "Geral_SaidaEmTexto.h"
#include "HTMLHelpViewer.h"
#include "HelpWindow.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSetText.h"
#include "qxDescricoes.h"
#include "qxHelpHook.h"
#include "qxObjectNodes.h"

namespace fs = std::filesystem;

namespace {

// The operations this issue and the application issue make available; every other action of
// the table is disabled with its hint.
const std::set<std::string> AvailableActions = {
    "actnArquivo_Abrir", "actnGeral_RemoverObjetos", "actnArquivo_Sair",
    "actn_WindowArrange", "actn_WindowCascade", "actn_WindowTileHorizontal", "actn_WindowTileVertical",
    "actn_WindowMinimizeAll", "actn_WindowClose",
    "actnArquivo_Importar_TCC", "actnArquivo_Importar_MatText", "actnArquivo_Importar_VecText",
    "actnArquivo_Importar_Outros", "actnArquivo_Salvar", "actnArquivo_SalvarComo", "actnGeral_MostrarAjuda",
    "actnGeral_MostrarAbout"};

// Counts visible top-level widgets, so a dialog or separate window that opens raises the number.
// Windows inside the MDI area are not top-level and have to be counted apart.
int WindowCount() {
  int N = 0;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible()) ++N;
  return N;
}

}  // namespace

TEST_F(ActionsTest, EveryActionRunsOrIsVisiblyNotYetAvailable) {
  StartActions();
  Select({Add(SmallDataSet("D"))});   // so that the selection rule allows "Salvar"
  for (const TqxActionInfo& Info : ActionTable()) {
    const std::string Name = Info.Name;
    QAction* A = Window().Action(Name);
    ASSERT_NE(A, nullptr) << Name;
    const bool Available = App->Actions().IsAvailable(Info.Operation);
    // Compares in both directions: an action that is available but not listed fails just like a
    // listed one that is not available.
    EXPECT_EQ(Available, AvailableActions.count(Name) > 0) << Name;
    if (Available) continue;
    EXPECT_FALSE(A->isEnabled()) << Name;
    EXPECT_EQ(A->toolTip().toStdString(), "Ainda não disponível") << Name;
    // Both counts are taken just before the trigger, because windows may already be open; what
    // matters is that neither number changes.
    const int Before = WindowCount();
    const int Children = static_cast<int>(Window().MdiArea().subWindowList().size());
    // Triggered from code, which does not depend on a user being able to click the entry: no
    // window may appear, either on its own or in the MDI area.
    A->trigger();
    EXPECT_EQ(WindowCount(), Before) << Name;
    EXPECT_EQ(static_cast<int>(Window().MdiArea().subWindowList().size()), Children) << Name;
  }
  // These operations are looked up by their own identifier, not through an entry of the action
  // table, so the loop above says nothing certain about them.
  for (const char* Op : {qxop::ViewDataSetsAsHTML, qxop::ViewMatricesAsHTML, qxop::ViewSelectionAsHTML,
                         qxop::ViewOutputs, qxop::ViewOutputCode, qxop::MatricesAsLiterals, qxop::VectorsAsLiterals})
    EXPECT_TRUE(App->Actions().IsAvailable(Op)) << Op;
  for (const char* Op : {qxop::EditDataSets, qxop::EditMatrices, qxop::EditVectors, qxop::EditColumn,
                         qxop::ViewSelectionAsSheet, qxop::FiveNumberSummary, qxop::EditScript, qxop::RunScript,
                         qxop::PlotVectorsAsPoints, qxop::PlotColumnsAsLines})
    EXPECT_FALSE(App->Actions().IsAvailable(Op)) << Op;
  // "Salvar" and "Salvar Como ..." now follow the selection rule visibly.
  EXPECT_TRUE(Window().Action("actnArquivo_Salvar")->isEnabled());
  EXPECT_TRUE(Window().Action("actnArquivo_SalvarComo")->isEnabled());
}

TEST_F(ActionsTest, OthersIsOfferedAtTheEndOfImport) {
  StartActions();
  QMenu* Import = Window().findChild<QMenu*>(QStringLiteral("MenuImportar"));
  ASSERT_NE(Import, nullptr);
  const QList<QAction*> Entries = Import->actions();
  // Two entries are needed because the last two are read below; without this stop, a shorter list
  // would be indexed out of range.
  ASSERT_GE(Entries.size(), 2);
  EXPECT_EQ(Entries.back(), Window().Action("actnArquivo_Importar_Outros"));
  // The separator sets "Outros" apart from the format-specific imports above it.
  EXPECT_TRUE(Entries[Entries.size() - 2]->isSeparator());
  EXPECT_TRUE(Entries.back()->isEnabled());
}

// ---- HTML views ------------------------------------------------------------------------------------------

TEST_F(ActionsTest, DataSetAsHtmlAddsAnOutputAndAViewerWhoseFilesGoAtShutDown) {
  StartActions();
  Select({Add(SmallDataSet("D"))});
  Run(qxop::ViewDataSetsAsHTML);
  EXPECT_EQ(ChildTexts(App->OutputFolder), (std::vector<std::string>{"D (como HTML)"}));
  const std::vector<TBXML_Viewer*> Open = Viewers();
  // Stops the test if no viewer opened, since Open[0] is used from here on.
  ASSERT_EQ(Open.size(), 1u);
  EXPECT_TRUE(Open[0]->FileList()->isHidden());
  // Both names are copied into strings now, because the viewer is reached through the application
  // that is destroyed further down.
  const std::string Bxml = Open[0]->FileName();
  const std::string Html = Open[0]->HTMLFileName();
  EXPECT_EQ(fs::path(Bxml).extension(), ".bxml");
  EXPECT_EQ(fs::path(Html).extension(), ".html");
  EXPECT_TRUE(fs::exists(Bxml));
  EXPECT_TRUE(fs::exists(Html));
  // The application must have listed both files as temporary; that list ties them to the check
  // after shut-down.
  const auto& Temp = App->TempFiles();
  EXPECT_NE(std::find(Temp.begin(), Temp.end(), Bxml), Temp.end());
  EXPECT_NE(std::find(Temp.begin(), Temp.end(), Html), Temp.end());
  // Destroying the application object stands for shut-down here. The files existed a moment ago,
  // so their absence afterwards is the result of this step.
  App.reset();
  EXPECT_FALSE(fs::exists(Bxml));
  EXPECT_FALSE(fs::exists(Html));
}

TEST_F(ActionsTest, TwoMatricesAsOneOutputInSelectionOrder) {
  StartActions();
  QTreeWidgetItem* M = Add(SmallMatrix("M", 1));
  QTreeWidgetItem* N = Add(SmallMatrix("N", 5));
  // M was added to the tree first, so tree order would give M, N. Selecting N first makes the two
  // orders differ and shows which one the output follows.
  Select({N, M});   // N first, so the document holds N, then M
  Run(qxop::ViewSelectionAsHTML);
  ASSERT_EQ(ChildTexts(App->OutputFolder), (std::vector<std::string>{"Matrizes/Conjuntos como HTML"}));
  const TqxBXML_Output* Doc = NodeOf(App->OutputFolder->child(0))->AsOutput();
  // Block 0 is the title, which is why the matrices are looked for in blocks 1 and 2.
  ASSERT_EQ(Doc->BlockCount(), 3);   // the title, then one block per matrix
  // Tells whether a line of the block contains the opening of a Matrix tag with this name. The
  // closing quote is part of the search text, so a longer name that merely starts the same does
  // not match.
  const auto Holds = [&](int Index, const std::string& Name) {
    for (const std::string& Line : Doc->Block(Index).Lines)
      if (Line.find("<Matrix Name=\"" + Name + "\"") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(Holds(1, "N"));
  EXPECT_TRUE(Holds(2, "M"));
  // Two matrices in one document give one viewer, not one per matrix.
  EXPECT_EQ(Viewers().size(), 1u);
}

TEST_F(ActionsTest, DoubleClickedOutputOpensAViewerAndItsCodeGoesToTheLauncher) {
  StartActions();
  TqxBXML_Output& Doc = App->NewOutput("Resultado");
  // The text is written between BeginText and EndText, so the document has content that can be
  // searched for in the file later.
  Doc.BeginText();
  Doc.WriteText("texto");
  Doc.EndText();
  QTreeWidgetItem* Item = App->OutputFolder->child(0);
  Select({Item});
  // Emitting the tree's signal directly takes the place of a real mouse double click, so the test
  // needs no screen positions.
  emit Tree().itemDoubleClicked(Item, 0);
  ASSERT_EQ(Viewers().size(), 1u);
  // Works on the selected output, which is why the item was selected above. The fake launcher
  // records the path instead of starting a program.
  Run(qxop::ViewOutputCode);
  ASSERT_EQ(Launcher.Opened.size(), 1u);
  EXPECT_EQ(fs::path(Launcher.Opened[0]).extension(), ".bxml");
  EXPECT_NE(FileBytes(Launcher.Opened[0]).find("texto"), std::string::npos);
  EXPECT_EQ(Viewers().size(), 1u);   // no window for the code
}

// ---- Text imports ----------------------------------------------------------------------------------------

TEST_F(ActionsTest, HeaderTextRegistersOrShowsTheMessageOfItsCode) {
  StartActions();
  const fs::path Good = Folder / "bom.txt";
  // The input is produced by the program's own text writer, so this also checks that writer and
  // reader agree. The object's name "Lido" has to come from the file's content, as the file is
  // called "bom.txt".
  ASSERT_EQ(SaveDataSetText(*SmallDataSet("Lido"), Good.string()), 0);
  // The fake chooser answers the next import with this list, so it has to be set before the action
  // is triggered.
  Saves.Files = {Good.string()};
  Window().Action("actnArquivo_Importar_TCC")->trigger();
  EXPECT_EQ(Saves.LastTitle, " Importação de Conjunto de Dados a partir de Texto Com Cabeçalho");
  EXPECT_EQ(Saves.LastFilter, "Arquivos Texto (*.txt)|*.txt");
  ASSERT_EQ(ChildTexts(App->DataSetFolder), (std::vector<std::string>{"Lido"}));
  // Rows and columns count from 1, so this is the lower right value of the 2 by 2 data set.
  EXPECT_EQ(NodeOf(App->DataSetFolder->child(0))->AsDataSet()->Get(2, 2), 4.5);
  EXPECT_TRUE(Notices.Notices().empty());

  const fs::path BadKind = Folder / "tipo.txt";
  // The unknown type "TEXTO" stands on the second line, after the <VARIAVEIS> heading, hence
  // "linha 2" in the expected message.
  WriteFile(BadKind, "<VARIAVEIS>\r\nx = TEXTO\r\n<DADOS>\r\n1\r\n");
  Saves.Files = {BadKind.string()};
  Window().Action("actnArquivo_Importar_TCC")->trigger();
  // This file is never created, so the message carries a reason but no line number.
  Saves.Files = {(Folder / "nao existe.txt").string()};
  Window().Action("actnArquivo_Importar_TCC")->trigger();
  // Each message names the file, and the line when one is concerned.
  const std::vector<TqxNotice> Expected = {
      {TqxNoticeKind::Error,
       "Erro durante a leitura do arquivo texto. Tipo de variável inválida.\rA operação será abortada.\n" +
           BadKind.string() +
           ", linha 2: esperado o tipo NUMER, QUANT, QUALI, ORDEN ou IDENT depois do nome da variável (encontrado "
           "\"TEXTO\")"},
      {TqxNoticeKind::Error, "Erro durante a leitura do arquivo texto.\rA operação será abortada.\n" +
                                 (Folder / "nao existe.txt").string() + ": o arquivo não pôde ser lido"}};
  // The whole list is compared, so the order of the two messages counts and an additional notice
  // would fail too.
  EXPECT_EQ(Notices.Notices(), Expected);
  // The one data set is the good import; neither failed one left a partly read object behind.
  EXPECT_EQ(App->DataSetFolder->childCount(), 1);
  // No reader path gives code 372; its message comes from the same mapping.
  EXPECT_EQ(TextFileErrorMessage(372),
            "Erro durante a leitura do arquivo texto. Tipo de Fator inválido.\rA operação será abortada.");
}

TEST_F(ActionsTest, MatrixAndVectorTextFilesRegisterEveryObject) {
  StartActions();
  const fs::path Matrices = Folder / "matrizes.txt";
  // One file holds several matrices, each with its own TIPO line. A semicolon separates rows and a
  // slash ends the matrix, so "A=1 2;3 4/" is 2 by 2 and "C=7;8/" has two rows of one value.
  WriteFile(Matrices,
            "TIPO=GERAL/\r\nA=1 2;3 4/\r\n"
            "TIPO=DIAGONAL/\r\nB=5 6/\r\n"
            "TIPO=GERAL/\r\nC=7;8/\r\nFIM/\r\n");
  Saves.Files = {Matrices.string()};
  Window().Action("actnArquivo_Importar_MatText")->trigger();
  EXPECT_EQ(Saves.LastTitle, " Importar Matriz de Arquivo Texto");
  EXPECT_EQ(ChildTexts(App->MatrixFolder), (std::vector<std::string>{"A", "B", "C"}));

  const fs::path Vectors = Folder / "vetores.txt";
  // In vector files the semicolon ends a vector instead of a row, and the closing FIM stands
  // without a mark.
  WriteFile(Vectors, "u=1 2 3;\r\nw=4 5;\r\nFIM\r\n");
  Saves.Files = {Vectors.string()};
  Window().Action("actnArquivo_Importar_VecText")->trigger();
  EXPECT_EQ(Saves.LastTitle, " Importar Vetor de Arquivo Texto");
  EXPECT_EQ(ChildTexts(App->VectorFolder), (std::vector<std::string>{"u", "w"}));
  // No notice may be left by either import: reaching the end mark counts as normal, not as a read
  // error.
  EXPECT_TRUE(Notices.Notices().empty());
}

// ---- Saving ------------------------------------------------------------------------------------------------

TEST_F(ActionsTest, SaveWritesTheObjectFileThatReloadsByteForByte) {
  StartActions();
  Select({Add(SmallDataSet("D"))});
  // The name is given without an extension; the file is expected as "x.dst", using the default
  // "dst" that was passed to the chooser.
  Saves.SaveNames = {(Folder / "x").string()};
  Window().Action("actnArquivo_Salvar")->trigger();
  ASSERT_EQ(Saves.Asked.size(), 1u);
  // The fake chooser records title, filter and default extension joined by bars, so one comparison
  // covers all three.
  EXPECT_EQ(Saves.Asked[0], " Salvar|Conjunto de Dados (*.dst)|*.dst|Todos (*.*)|*.*|dst");
  const fs::path Saved = Folder / "x.dst";
  ASSERT_TRUE(fs::exists(Saved));
  auto Loaded = TqxMatrix::LoadFromFile(Saved.string());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetKind(), mkDataSet);
  // Saving the loaded object again and comparing the bytes shows that nothing the format stores is
  // lost or changed by loading, without checking field by field.
  Loaded->SaveToFile((Folder / "y.dst").string());
  EXPECT_EQ(FileBytes(Folder / "y.dst"), FileBytes(Saved));

  // A vector and a matrix get their own filters.
  Select({Add(TqxDFVec::CreateFromArray({1, 2}))});
  // The same action now serves a vector, so both the filter and the extension have to follow the
  // kind of the selected object: "v" becomes "v.vet".
  Saves.SaveNames = {(Folder / "v").string()};
  Window().Action("actnArquivo_Salvar")->trigger();
  EXPECT_TRUE(fs::exists(Folder / "v.vet"));
  EXPECT_EQ(Saves.Asked.back(), " Salvar|Vetores (*.vet)|*.vet|Todos (*.*)|*.*|vet");
}

// Saving a data set or a matrix to its object file makes that file the object's own, and the
// status line of the still selected object names it at once; a text copy changes no object's
// file, nor does saving a vector (it keeps the file it was read from).
TEST_F(ActionsTest, StatusLineNamesTheFileASaveMadeTheObjectsOwn) {
  StartActions();
  auto Turma = SmallDataSet("turma");
  // The data set starts out with a text file as its own file, so the later change to "turma.dst"
  // can be seen.
  Turma->SetFileName((Folder / "turma.txt").string());
  QTreeWidgetItem* D = Add(std::move(Turma));
  QTreeWidgetItem* A = Add(SmallMatrix("A", 1));
  auto Vector = TqxDFVec::CreateFromArray({1, 2});
  // The vector gets a file name different from the one it is saved under below, so that keeping
  // "u.vet" can be told from taking over "v.vet".
  Vector->FileName = (Folder / "u.vet").string();
  QTreeWidgetItem* V = Add(std::move(Vector));
  // Cuts the status text at its first carriage return, leaving the first line, which names the
  // file. Without a carriage return the whole text is returned.
  const auto FileShown = [&] {
    const std::string S = Window().StatusText();
    return S.substr(0, S.find('\r'));
  };
  const std::string Arquivo = " Arquivo: ";

  Select({D});
  EXPECT_EQ(FileShown(), Arquivo + (Folder / "turma.txt").string());
  Saves.SaveNames = {(Folder / "turma").string()};
  Window().Action("actnArquivo_Salvar")->trigger();
  // The item is not selected again before this check: the save itself has to refresh the status
  // line.
  EXPECT_EQ(FileShown(), Arquivo + (Folder / "turma.dst").string());
  // A choice is a file name and the number of the filter entry, counted from 1: 1 is the object
  // format, 2 is text. "copia" with 2 therefore becomes "copia.txt".
  SavesAs.Choices = {{(Folder / "copia").string(), 2}};
  Window().Action("actnArquivo_SalvarComo")->trigger();
  ASSERT_TRUE(fs::exists(Folder / "copia.txt"));
  EXPECT_EQ(FileShown(), Arquivo + (Folder / "turma.dst").string());
  // The same action with filter 1 writes an object file, and this time the data set takes over the
  // new name.
  SavesAs.Choices = {{(Folder / "turma2").string(), 1}};
  Window().Action("actnArquivo_SalvarComo")->trigger();
  EXPECT_EQ(FileShown(), Arquivo + (Folder / "turma2.dst").string());

  Select({A});
  SavesAs.Choices = {{(Folder / "a").string(), 1}};
  Window().Action("actnArquivo_SalvarComo")->trigger();
  // A matrix follows the same rule as a data set, with its own extension "mat".
  EXPECT_EQ(FileShown(), Arquivo + (Folder / "a.mat").string());

  Select({V});
  Saves.SaveNames = {(Folder / "v").string()};
  Window().Action("actnArquivo_Salvar")->trigger();
  ASSERT_TRUE(fs::exists(Folder / "v.vet"));
  // Selecting the vector again has the status line filled anew, so "u.vet" is not just text left
  // from before the save.
  Select({V});
  EXPECT_EQ(FileShown(), Arquivo + (Folder / "u.vet").string());
}

TEST_F(ActionsTest, SaveAsTextWritesFilesTheReadersReadBack) {
  StartActions();
  Select({Add(SmallDataSet("D"))});
  SavesAs.Choices = {{(Folder / "d").string(), 2}};
  Window().Action("actnArquivo_SalvarComo")->trigger();
  EXPECT_EQ(SavesAs.Asked.back(), " Salvar Como|Conjunto de Dados (*.dst)|*.dst|Modo Texto (*.txt)|*.txt");
  // Starts at -1 so that the 0 checked below must have been set by the loader.
  int Code = -1;
  auto Back = LoadDataSetText((Folder / "d.txt").string(), Code);
  ASSERT_EQ(Code, 0);
  ASSERT_EQ(Back->GetNRows(), 2);
  ASSERT_EQ(Back->GetNCols(), 2);
  // The expected table counts from 0 and Get from 1, hence the I - 1 and J - 1: Get(2, 2) is
  // compared with Expected[1][1], which is 4.5.
  const double Expected[2][2] = {{1, 2}, {3, 4.5}};
  for (int I = 1; I <= 2; ++I)
    for (int J = 1; J <= 2; ++J) EXPECT_EQ(Back->Get(I, J), Expected[I - 1][J - 1]);

  Select({Add(SmallMatrix("A", 1))});
  // Two answers are queued, one for each trigger: the first writes "a.txt", the second, at the end
  // of the test, writes "a.mat". Their order has to match.
  SavesAs.Choices = {{(Folder / "a").string(), 2}, {(Folder / "a").string(), 1}};
  Window().Action("actnArquivo_SalvarComo")->trigger();
  std::istringstream Text(FileBytes(Folder / "a.txt"));
  // The semicolon is the row separator and the slash the end mark, as in the matrix import file.
  // The stream stays open so that a second read can continue where this one stopped.
  auto M = ReadMatrixText(Text, ';', '/');
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetName(), "A");
  EXPECT_EQ(M->Get(2, 1), 3.0);
  EXPECT_EQ(ReadMatrixText(Text, ';', '/'), nullptr);   // "FIM/" ends the file
  Window().Action("actnArquivo_SalvarComo")->trigger();
  EXPECT_TRUE(fs::exists(Folder / "a.mat"));
}

// ---- Literals ------------------------------------------------------------------------------------------------

TEST_F(ActionsTest, MatricesAndVectorsAsLiterals) {
  StartActions();
  auto A = std::make_unique<TqxGeneral>(2, 2);
  A->SetName("A");
  // Row and column count from 1; the four values all differ, so swapped rows and columns would
  // show in the literal as [[1,3],[2,4]].
  A->Set(1, 1, 1);
  A->Set(1, 2, 2);
  A->Set(2, 1, 3);
  A->Set(2, 2, 4);
  Select({Add(std::move(A))});
  Run(qxop::MatricesAsLiterals);
  ASSERT_NE(TextWindow(), nullptr);
  // A window of the main window's MDI area, shown and active.
  auto* Sub = qobject_cast<QMdiSubWindow*>(TextWindow()->parentWidget());
  ASSERT_NE(Sub, nullptr);
  EXPECT_EQ(Sub->mdiArea(), &App->MainWindow().MdiArea());
  EXPECT_FALSE(Sub->isHidden());
  EXPECT_EQ(App->MainWindow().MdiArea().activeSubWindow(), Sub);
  // The backquotes are part of the text; each inner bracket is one row, and no spaces follow the
  // commas.
  EXPECT_EQ(TextWindow()->Editor()->toPlainText().toStdString(), "`A = [[1,2],[3,4]]`");

  auto V = TqxDFVec::CreateFromArray({1, 2, 3});
  V->Name = "v";
  Select({Add(std::move(V))});
  Run(qxop::VectorsAsLiterals);
  // The expected text holds the vector alone, so the matrix literal shown before must not remain
  // in front of it.
  EXPECT_EQ(TextWindow()->Editor()->toPlainText().toStdString(), "`v = [1,2,3]`");
}

// ---- Help ------------------------------------------------------------------------------------------------------

class HelpWindowTest : public ActionsTest {
protected:
  // The base set-up runs first, since the pages are written below Program. They are created only
  // after StartActions, so the tests depend on pages and contexts being found when they are asked
  // for, not at start-up.
  void SetUp() override {
    ActionsTest::SetUp();
    StartActions();
    Help = Program / "Ajuda";
    fs::create_directories(Help / "Correlacao");
    fs::create_directories(Help / "Graficos");
    WriteFile(Help / "index.htm", "<html><body><p>Indice</p><a href=\"../segredo.htm\">fora</a></body></html>");
    WriteFile(Help / "Correlacao" / "Ideias Gerais.htm", "<html><body><p>Correlacao</p></body></html>");
    WriteFile(Help / "Graficos" / "Graficos Disponiveis.htm",
              "<html><body><p>Topo</p><a name=\"caixas\"></a><p>Caixas</p></body></html>");
    // Maps a context number to a page relative to the help folder; 1080 is the one number known to
    // the tests.
    WriteFile(Help / "contextos.txt", "1080=Correlacao/Ideias Gerais.htm\n");
    // A real page just outside the help folder: a link to it has to be refused because of where it
    // lies, not because the file is absent.
    WriteFile(Program / "segredo.htm", "<html><body>segredo</body></html>");
  }
  // Gives the page on display relative to the help folder, with forward slashes and, if there is
  // one, the anchor, as in "Graficos/Graficos Disponiveis.htm#caixas". Empty when the window does
  // not exist or is hidden.
  std::string Shown() const {
    const TfoHelpWindow* W = TfoHelpWindow::Existing();
    if (W == nullptr || !W->isVisible()) return {};
    return fs::relative(W->CurrentFile(), fs::canonical(Help)).generic_string() +
           (W->CurrentAnchor().empty() ? "" : "#" + W->CurrentAnchor());
  }
  fs::path Help;
};

TEST_F(HelpWindowTest, RequestsShowTheirPagesInTheHelpWindow) {
  Window().Action("actnGeral_MostrarAjuda")->trigger();   // F1
  EXPECT_EQ(Shown(), "index.htm");
  EXPECT_EQ(Window().Action("actnGeral_MostrarAjuda")->shortcut(), QKeySequence(Qt::Key_F1));
  HelpDisplayContext(1080);
  EXPECT_EQ(Shown(), "Correlacao/Ideias Gerais.htm");
  // Written with backslashes and with the help folder's own name in front; the next request leaves
  // that folder out. Both forms have to resolve to pages inside the folder.
  OpenHelpFile("Ajuda\\Correlacao\\Ideias Gerais.htm");
  EXPECT_EQ(Shown(), "Correlacao/Ideias Gerais.htm");
  OpenHelpFile("Graficos\\Graficos Disponiveis.htm#caixas");
  EXPECT_EQ(Shown(), "Graficos/Graficos Disponiveis.htm#caixas");
  EXPECT_NE(TfoHelpWindow::Existing()->Browser()->toPlainText().toStdString().find("Caixas"), std::string::npos);
  // A refused request keeps the old page and adds a notice, so the empty list shows that each
  // request was really carried out.
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(HelpWindowTest, RefusalsShowTheMessageAndKeepThePage) {
  // Opens the index first, so there is a page that the refused requests must leave in place.
  HelpShowTableOfContents();
  ASSERT_EQ(Shown(), "index.htm");
  // 4242 is not in contextos.txt, so the message quotes the number where a file name would
  // otherwise stand.
  HelpDisplayContext(4242);
  OpenHelpFile("../../etc/passwd");
  // A link of the page leading out of the help folder, and one to the web.
  TfoHelpWindow::Existing()->LinkClicked(QUrl(QStringLiteral("../segredo.htm")));
  TfoHelpWindow::Existing()->LinkClicked(QUrl(QStringLiteral("http://example.com/x.htm")));
  EXPECT_EQ(Shown(), "index.htm");
  const std::vector<TqxNotice>& N = Notices.Notices();
  // One notice for each of the four refusals, in the order of the calls; the indexes below rely on
  // this count.
  ASSERT_EQ(N.size(), 4u);
  // A page that is not there names the folder the pages are read from.
  const std::string Folder = "\nAs páginas de ajuda são lidas da pasta " + HelpFolder();
  EXPECT_EQ(N[0].Text, "Erro ao tentar abrir o arquivo de ajuda\n4242" + Folder);
  EXPECT_EQ(N[1].Text, "Erro ao tentar abrir o arquivo de ajuda\n../../etc/passwd" + Folder);
  // rfind with position 0 can match only at the start, so this tests the beginning of the message.
  // The rest is checked just for the page's name.
  EXPECT_EQ(N[2].Text.rfind("Erro ao tentar abrir o arquivo de ajuda\n", 0), 0u);
  EXPECT_NE(N[2].Text.find("segredo.htm"), std::string::npos);
  // The web address is reported without the help folder, as no page was looked for there.
  EXPECT_EQ(N[3].Text, "Erro ao tentar abrir o arquivo de ajuda\nhttp://example.com/x.htm");
  // A page's own links inside the folder are followed.
  TfoHelpWindow::Existing()->LinkClicked(QUrl(QStringLiteral("Correlacao/Ideias%20Gerais.htm")));
  // The link spells the space as %20, which has to be decoded to find the file. It also shows that
  // the window still works after the refusals.
  EXPECT_EQ(Shown(), "Correlacao/Ideias Gerais.htm");
}

TEST_F(HelpWindowTest, AnOutputsHelpLinkOpensTheHelpWindow) {
  TqxBXML_Output& Doc = App->NewOutput("Com ajuda");
  Doc.BeginText();
  Doc.WriteText("veja a ajuda");
  Doc.EndText();
  // The view command acts on the selection, so the new output has to be selected before it runs.
  Select({App->OutputFolder->child(0)});
  Run(qxop::ViewOutputs);
  ASSERT_EQ(Viewers().size(), 1u);
  // An absolute file address, unlike the relative links used inside the help pages; it still has
  // to be recognised as a page of the help folder.
  const QUrl Link = QUrl::fromLocalFile(QString::fromStdString((Help / "Correlacao" / "Ideias Gerais.htm").string()));
  // Emits the browser's own signal in place of a mouse click. The page has to appear in the help
  // window, not in the viewer that holds the link.
  emit Viewers()[0]->Browser()->anchorClicked(Link);
  EXPECT_EQ(Shown(), "Correlacao/Ideias Gerais.htm");
}
