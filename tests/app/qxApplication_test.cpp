/*
 * Drives a whole application object through its life: start-up, registering objects, opening
 * files, status texts, settings and shut-down. The fixture's Start() builds App, and the tests
 * then act through App, its window or its tree and read the outcome back from tree items, status
 * text, message counts or files on disk. Objects are handed over by unique_ptr, so a test that
 * still needs one keeps a raw pointer taken before the move. App.reset() is the shut-down step:
 * settings are written and temporary files deleted there, so checks on those files come after it,
 * while anything read from App must be fetched before.
 */
#include "qxApplication.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>

#include "AppTestSupport.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxScript.h"
#include "qxVars.h"

namespace fs = std::filesystem;

namespace {

// Gives one column of each of four column classes, in an order the tests rely on: tree children 0
// to 3 are extra, dose, grupo and nivel. Just the first column has a second text, "Horas", which
// lets the status tests compare a column with a second line to one without. The default of 2 rows
// reappears as "Observações: 2" and "D:2".
std::unique_ptr<TqxDataSet> MakeDataSet(const std::string& Name, int Rows = 2) {
  auto D = std::make_unique<TqxDataSet>(Name);
  D->AppendCol(std::make_unique<TqxNumeric>("extra", "Horas", 10, 2));
  D->AppendCol(std::make_unique<TqxQuantitative>("dose", "", 8));
  D->AppendCol(std::make_unique<TqxQualitative>("grupo", "", 8));
  D->AppendCol(std::make_unique<TqxOrdered>("nivel", "", 8));
  D->SetRowCount(Rows);
  return D;
}

// The sizes differ on purpose of the checks: 3 rows and 2 columns must come out as "Colunas: 2
// Linhas: 3", so swapped dimensions would show.
std::unique_ptr<TqxGeneral> MakeMatrix(const std::string& Name) {
  auto M = std::make_unique<TqxGeneral>(3, 2);
  M->SetName(Name);
  return M;
}

// The elements get no values here, so tests should depend on the name and the count N alone.
std::unique_ptr<TqxDFVec> MakeVector(const std::string& Name, int N = 10) {
  auto V = std::make_unique<TqxDFVec>(N);
  V->Name = Name;
  return V;
}

// Binary mode keeps line ends as they are on disk, which the settings tests need to tell LF from
// CR LF. A file that cannot be opened yields an empty string, not an error.
std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Creates the missing parent folders first, since ofstream does not, and replaces whatever the
// file held. The stream closes on return, so the bytes are written out before the caller opens the
// file.
void WriteAll(const fs::path& P, const std::string& Bytes) {
  fs::create_directories(P.parent_path());
  std::ofstream Out(P, std::ios::binary);
  Out << Bytes;
}

// ---- Start-up ---------------------------------------------------------------------------------------------

TEST_F(AppTest, StartUpBuildsTheNineFoldersAndBindsThem) {
  Start();
  ASSERT_EQ(Tree().topLevelItemCount(), 1);
  QTreeWidgetItem* Root = Tree().topLevelItem(0);
  struct Case {
    QTreeWidgetItem* Item;
    const char* Caption;
    int Image;
  };
  // The order matters beyond the loop: entries 2, 3, 4, 5, 7 and 8 are used again below, by index,
  // to check the folder pointers App keeps.
  const Case Cases[] = {
      {Root, "Objetos e Resultados", 2},
      {Root->child(0), "Objetos", 3},
      {Root->child(0)->child(0), "Conjuntos de Dados", 0},
      {Root->child(0)->child(1), "Matrizes", 10},
      {Root->child(0)->child(2), "Vetores", 9},
      {Root->child(1), "Scripts", 19},
      {Root->child(2), "Resultados", 1},
      {Root->child(2)->child(0), "Saidas (HTML)", 17},
      {Root->child(2)->child(1), "Gráficos", 3},
  };
  for (const auto& C : Cases) {
    ASSERT_NE(C.Item, nullptr) << C.Caption;
    EXPECT_EQ(Text(C.Item), C.Caption);
    EXPECT_EQ(NodeImage(C.Item), C.Image) << C.Caption;
    EXPECT_EQ(NodeOf(C.Item), nullptr) << "folders carry no node object";
  }
  EXPECT_EQ(App->DataSetFolder, Cases[2].Item);
  EXPECT_EQ(App->MatrixFolder, Cases[3].Item);
  EXPECT_EQ(App->VectorFolder, Cases[4].Item);
  EXPECT_EQ(App->ScriptFolder, Cases[5].Item);
  EXPECT_EQ(App->OutputFolder, Cases[7].Item);
  EXPECT_EQ(App->ChartFolder, Cases[8].Item);
  EXPECT_EQ(ApplicationModule(), App.get());
  EXPECT_EQ(ActionManager(), &App->Actions());
  EXPECT_EQ(GetApplicationDir(), App->ProgramFolder);
  // The closing slash lets a file name be appended directly to the folder.
  EXPECT_EQ(App->ProgramFolder.back(), '/');
}

TEST_F(AppTest, ShownTitleEndsInTheVersion) {
  Start();
  Window().show();
  EXPECT_EQ(Window().windowTitle().toStdString(), "Quantix - Sistema de Análise Estatística - Versão 1.0");
  // Hidden rather than closed, because close() asks the user to confirm.
  Window().hide();
}

TEST_F(AppTest, TheContextIsGoneAfterShutDown) {
  Start();
  // Both lookups must return null afterwards, not a pointer to the destroyed application.
  App.reset();
  EXPECT_EQ(ApplicationModule(), nullptr);
  EXPECT_EQ(ActionManager(), nullptr);
}

// ---- Registration ---------------------------------------------------------------------------------------

TEST_F(AppTest, EachKindIsRegisteredUnderItsFolderWithOneBroadcast) {
  Start();
  // Created after Start(), so broadcasts sent during start-up are not counted.
  TMessageCounter Added("qxPM_VarAdded");
  EXPECT_TRUE(App->AddObject(MakeDataSet("A")));
  EXPECT_TRUE(App->AddObject(MakeDataSet("A")));
  EXPECT_TRUE(App->AddObject(std::unique_ptr<TqxMatrix>(MakeMatrix("M"))));
  EXPECT_TRUE(App->AddObject(MakeVector("v")));
  TqxBXML_Output& Doc = App->NewOutput("Teste");
  WriteAll(Folder / "calc.pscript", "begin end.");
  App->OpenFile((Folder / "calc.pscript").string());
  // Two data sets, a matrix, a vector, an output and a script: six registrations, one broadcast
  // apiece.
  EXPECT_EQ(Added.Count, 6);

  // The name table settles the second name.
  ASSERT_EQ(App->DataSetFolder->childCount(), 2);
  EXPECT_EQ(Text(App->DataSetFolder->child(0)), "A");
  EXPECT_EQ(Text(App->DataSetFolder->child(1)), "A1");
  EXPECT_EQ(NodeImage(App->DataSetFolder->child(1)), 0);
  QTreeWidgetItem* Ds = App->DataSetFolder->child(0);
  ASSERT_EQ(Ds->childCount(), 4);
  const std::pair<const char*, int> Columns[] = {{"extra", 11}, {"dose", 12}, {"grupo", 13}, {"nivel", 14}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(Ds->child(i)), Columns[i].first);
    EXPECT_EQ(NodeImage(Ds->child(i)), Columns[i].second);
  }
  ASSERT_EQ(App->MatrixFolder->childCount(), 1);
  EXPECT_EQ(NodeImage(App->MatrixFolder->child(0)), 10);
  ASSERT_EQ(App->VectorFolder->childCount(), 1);
  EXPECT_EQ(NodeImage(App->VectorFolder->child(0)), 9);
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Text(App->OutputFolder->child(0)), "Teste");
  EXPECT_EQ(NodeImage(App->OutputFolder->child(0)), 5);
  // The node must lead to the very document NewOutput returned, not to a copy.
  EXPECT_EQ(NodeOf(App->OutputFolder->child(0))->AsOutput(), &Doc);
  ASSERT_EQ(App->ScriptFolder->childCount(), 1);
  EXPECT_EQ(Text(App->ScriptFolder->child(0)), "calc");
  EXPECT_EQ(NodeImage(App->ScriptFolder->child(0)), 18);
  // Four names for six nodes: the two data sets, the matrix and the vector. The output and the
  // script take no entry in the name table.
  EXPECT_EQ(App->NameTable().Count(), 4);

  // The output begins with one text block holding the level-1 title.
  ASSERT_GE(Doc.BlockCount(), 1);
  EXPECT_EQ(Doc.Block(0).Prefix, "qxText");
  std::string Lines;
  for (const auto& L : Doc.Block(0).Lines) Lines += L + "\n";
  EXPECT_NE(Lines.find("<title1>Teste</title1>"), std::string::npos) << Lines;

  // Nothing to take: no node, no broadcast.
  EXPECT_FALSE(App->AddObject(TqxNewObject{}));
  EXPECT_FALSE(App->AddObject(std::unique_ptr<TqxMatrix>()));
  EXPECT_FALSE(App->AddObject(std::unique_ptr<TqxDFVec>()));
  EXPECT_EQ(Added.Count, 6);
  EXPECT_EQ(App->MatrixFolder->childCount(), 1);
}

TEST_F(AppTest, AMatrixHoldingADataSetRegistersAsADataSet) {
  Start();
  // The pointer's static type is the matrix base, so the folder has to be chosen by what the
  // object really is, not by the overload called.
  std::unique_ptr<TqxMatrix> M = MakeDataSet("D");
  EXPECT_TRUE(App->AddObject(std::move(M)));
  EXPECT_EQ(App->DataSetFolder->childCount(), 1);
  EXPECT_EQ(App->MatrixFolder->childCount(), 0);
}

TEST_F(AppTest, LockStateShowsInCaptionAndPicture) {
  Start();
  auto M = MakeMatrix("M");
  // Taken before the move: App owns the object afterwards, and moving a unique_ptr leaves the
  // object's address unchanged.
  TqxMatrix* Mp = M.get();
  auto D = MakeDataSet("D");
  TqxDataSet* Dp = D.get();
  App->AddObject(std::unique_ptr<TqxMatrix>(std::move(M)));
  App->AddObject(std::move(D));
  QTreeWidgetItem* MItem = App->MatrixFolder->child(0);
  QTreeWidgetItem* DItem = App->DataSetFolder->child(0);
  Mp->Lock();
  EXPECT_EQ(Text(MItem), "M (Bloqueado)");
  EXPECT_EQ(NodeImage(MItem), 15);
  Mp->Lock();   // a second lock calls nothing
  // Locks are counted: after two Lock() calls the first Unlock() leaves one, so the caption stays
  // marked, and the second restores the plain name and picture 10.
  Mp->Unlock();
  EXPECT_EQ(Text(MItem), "M (Bloqueado)");
  Mp->Unlock();
  EXPECT_EQ(Text(MItem), "M");
  EXPECT_EQ(NodeImage(MItem), 10);
  Dp->Lock();
  EXPECT_EQ(Text(DItem), "D (Bloqueado)");
  EXPECT_EQ(NodeImage(DItem), 15);
  Dp->Unlock();
  EXPECT_EQ(Text(DItem), "D");
  // Unlocking brings back the picture of the object's own kind, 0 for a data set against 10 for a
  // matrix, though both share picture 15 while locked.
  EXPECT_EQ(NodeImage(DItem), 0);
}

TEST_F(AppTest, ContentChangesRebuildTheColumnItems) {
  Start();
  auto D = MakeDataSet("D");
  TqxDataSet* Dp = D.get();
  App->AddObject(std::move(D));
  QTreeWidgetItem* DItem = App->DataSetFolder->child(0);
  // Columns count from 1 here while tree children count from 0: deleting column 2 removes "dose",
  // so "grupo" moves up to child 1 and three children remain.
  Dp->DeleteCol(2);
  Dp->NotifyChange(mcChange1);
  ASSERT_EQ(DItem->childCount(), 3);
  EXPECT_EQ(Text(DItem->child(1)), "grupo");
}

// ---- Opening files ----------------------------------------------------------------------------------------

TEST_F(AppTest, OpenFileChoosesByTheLowerCaseExtension) {
  Start();
  auto D = MakeDataSet("Dados");
  const fs::path Dst = Folder / "x.DST";
  D->SaveToFile(Dst.string());
  TMessageCounter Added("qxPM_VarAdded");
  App->OpenFile(Dst.string());
  ASSERT_EQ(App->DataSetFolder->childCount(), 1);
  EXPECT_NE(NodeOf(App->DataSetFolder->child(0))->AsDataSet(), nullptr);
  EXPECT_EQ(App->LastDir, Folder.string());

  // A text file still moves LastDir to its folder but registers nothing: the broadcast count and
  // the name table both stay at 1 from the data set.
  const fs::path Txt = Folder / "outra" / "n.txt";
  WriteAll(Txt, "1 2 3\n");
  App->OpenFile(Txt.string());
  EXPECT_EQ(App->LastDir, (Folder / "outra").string());
  EXPECT_EQ(Added.Count, 1);
  EXPECT_EQ(App->NameTable().Count(), 1);

  // An empty script with a mixed-case extension is enough to get a node.
  WriteAll(Folder / "S.PScript", "");
  App->OpenFile((Folder / "S.PScript").string());
  EXPECT_EQ(App->ScriptFolder->childCount(), 1);
}

TEST_F(AppTest, DamagedFilesRaiseTheInvalidFileMessage) {
  Start();
  // Random bytes, with and without the stream signature.
  std::string Noise;
  unsigned X = 12345;
  for (int i = 0; i < 600; ++i) {
    // A linear congruential generator with a fixed seed gives the same bytes on every run.
    // Unsigned arithmetic wraps by definition, and the byte comes from bits 16 to 23 because the
    // low bits of such a generator repeat quickly.
    X = X * 1103515245u + 12345u;
    Noise += static_cast<char>((X >> 16) & 0xFF);
  }
  const fs::path Mat1 = Folder / "ruido.mat";
  const fs::path Mat2 = Folder / "ruido2.mat";
  WriteAll(Mat1, Noise);
  WriteAll(Mat2, "TPF0" + Noise);
  // A data set whose rows were cut off: its stored row count exceeds its bytes.
  const fs::path Dst = Folder / "cortado.dst";
  MakeDataSet("Dados", 50)->SaveToFile(Dst.string());
  const std::string Whole = ReadAll(Dst);
  // The content was read into Whole beforehand, because opening the file for writing empties it.
  WriteAll(Dst, Whole.substr(0, Whole.size() / 2));
  for (const fs::path& P : {Mat1, Mat2, Dst}) {
    try {
      App->OpenFile(P.string());
      // Reached when OpenFile returns normally. It records the failure without leaving the loop,
      // so the remaining files are tried too.
      ADD_FAILURE() << "no exception for " << P;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Arquivo Inválido: " + P.string());
    }
  }
  // A failed load must leave no trace: neither a reserved name nor a tree item.
  EXPECT_EQ(App->NameTable().Count(), 0);
  EXPECT_EQ(App->DataSetFolder->childCount(), 0);
  EXPECT_EQ(App->MatrixFolder->childCount(), 0);
}

TEST_F(AppTest, OpenFilesShowsEachFailureAndGoesOn) {
  Start();
  WriteAll(Folder / "mau.mat", "nada disso");
  MakeVector("v", 3)->SaveToFile((Folder / "bom.vet").string());
  App->LastDir = "/inicio";
  // The bad file comes first, so the vector can appear in the tree only if the loop goes on after
  // the failure.
  Chooser.Files = {(Folder / "mau.mat").string(), (Folder / "bom.vet").string()};
  Window().Action("actnArquivo_Abrir")->trigger();
  EXPECT_EQ(Chooser.LastTitle, " Abrir arquivo");
  EXPECT_EQ(Chooser.LastStartDir, "/inicio");
  ASSERT_EQ(Notices.Notices().size(), 1u);
  // The error that OpenFile throws becomes a notice here, with the same text, instead of leaving
  // the action's handler.
  EXPECT_EQ(Notices.Notices()[0], (TqxNotice{TqxNoticeKind::Error, "Arquivo Inválido: " + (Folder / "mau.mat").string()}));
  EXPECT_EQ(App->VectorFolder->childCount(), 1);
}

// ---- Status texts ---------------------------------------------------------------------------------------

TEST_F(AppTest, StatusTextsOfSingleObjects) {
  Start();
  App->AddObject(std::unique_ptr<TqxMatrix>(MakeMatrix("M")));
  App->AddObject(MakeVector("v", 10));
  App->AddObject(MakeDataSet("D"));
  Select({App->MatrixFolder->child(0)});
  // A matrix made in memory has no file, yet the file line stays, with nothing after its colon.
  EXPECT_EQ(Window().StatusText(), " Arquivo: \r\n Colunas: 2    Linhas: 3\r\n Tipo: Geral");
  Select({App->VectorFolder->child(0)});
  const std::string V = Window().StatusText();
  const std::string Tail = "\r\n Número de Elementos: 10";
  // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(V.size(), Tail.size());
  EXPECT_EQ(V.substr(V.size() - Tail.size()), Tail);
  Select({App->DataSetFolder->child(0)->child(0)});
  EXPECT_EQ(Window().StatusText(), "extra (Numérica)\r\nHoras");
  Select({App->DataSetFolder->child(0)->child(2)});
  EXPECT_EQ(Window().StatusText(), "grupo (Fator Qualitativo)");
  // The memo shows the line breaks.
  Select({App->MatrixFolder->child(0)});
  EXPECT_EQ(Window().MemoStatus().toPlainText().toStdString(), " Arquivo: \n Colunas: 2    Linhas: 3\n Tipo: Geral");
  // With several objects selected the status gives their number instead of describing one of them.
  Select({App->MatrixFolder->child(0), App->VectorFolder->child(0)});
  EXPECT_EQ(Window().StatusText(), "2 objetos selecionados");
}

TEST_F(AppTest, DataSetStatusShowsTheFirstNinetyCharactersOfItsFile) {
  Start();
  // A path of 120 characters whose 90th character lies in a run of two-byte characters.
  const std::string Base = Folder.string() + "/";
  const int BaseLen = static_cast<int>(Base.size());   // ASCII
  ASSERT_LT(BaseLen, 80);
  // The three parts add up to 120 characters. If Base had 40, Run would be 74 and characters 41 to
  // 114 would be "ç", so the 90th falls inside the run; BaseLen below 80 guarantees this.
  const int Run = 120 - BaseLen - 6;                    // 6 = "/d.dst"
  std::string Dir;
  for (int i = 0; i < Run; ++i) Dir += "ç";
  const std::string Path = Base + Dir + "/d.dst";
  fs::create_directories(Base + Dir);
  MakeDataSet("D")->SaveToFile(Path);
  App->OpenFile(Path);
  Select({App->DataSetFolder->child(0)});
  std::string First90 = Base;
  // With a Base of 40 this appends 50 of them: 90 characters but 140 bytes. Cutting at 90 bytes
  // would give a shorter text and fail the comparison.
  for (int i = 0; i < 90 - BaseLen; ++i) First90 += "ç";
  EXPECT_EQ(Window().StatusText(), " Arquivo: " + First90 + "\r\n Variáveis: 4    Observações: 2");
}

TEST_F(AppTest, LabelsAddTheCommentLine) {
  Start();
  auto M = MakeMatrix("M");
  // The label adds a line between the file and the dimensions; without one that line is left out
  // altogether, as the status test above expects.
  M->SetMLab("Notas");
  App->AddObject(std::unique_ptr<TqxMatrix>(std::move(M)));
  Select({App->MatrixFolder->child(0)});
  EXPECT_EQ(Window().StatusText(), " Arquivo: \r\n Comentário: Notas\r\n Colunas: 2    Linhas: 3\r\n Tipo: Geral");
}

TEST_F(AppTest, ScriptsKeepTheirFileRelativeToTheProgramFolder) {
  Start();
  const fs::path File = Folder / "calc.pscript";
  WriteAll(File, "");
  App->OpenFile(File.string());
  const TqxScript* S = NodeOf(App->ScriptFolder->child(0))->AsScript();
  ASSERT_NE(S, nullptr);
  EXPECT_FALSE(fs::path(S->FileName()).is_absolute()) << S->FileName();
  // The stored relative name must resolve back to the same file; the expected path is normalised
  // so that dots or doubled separators do not count as a difference.
  EXPECT_EQ(fs::path(S->GetFullPath()), File.lexically_normal());
  Select({App->ScriptFolder->child(0)});
  EXPECT_EQ(Window().StatusText(), "Arquivo: " + File.lexically_normal().string() + "\r");
}

// ---- Settings ------------------------------------------------------------------------------------------------

TEST_F(AppTest, WithoutASettingsFileTheDefaultsAreWrittenBack) {
  Start();
  const std::string Program = QCoreApplication::applicationDirPath().toStdString() + "/";
  EXPECT_EQ(App->LastDir, "");
  EXPECT_EQ(App->PluginFolder, Program + "Plugins de Visualizacao");
  // Fetched while App exists, since the file is read after App is gone.
  const std::string File = App->SettingsFileName();
  EXPECT_EQ(File, (ConfigDir / "Quantix.ini").string());
  App.reset();
  EXPECT_EQ(ReadAll(File),
            "[Paths]\nLastDir=\nBXML_Plugins=" + Program + "Plugins de Visualizacao\n[Layout]\nTreeWidth=260\n");
}

TEST_F(AppTest, SettingsRoundTripAndForeignLinesSurvive) {
  // Section and key are spelled unlike the defaults "[Paths]" and "LastDir", so finding the value
  // shows that case is ignored. The value holds a comma, two adjacent spaces and accented letters,
  // which must come through unchanged.
  const std::string Original =
      "; configuração do usuário\r\n[Outra]\r\nchave=valor\r\n\r\n[paths]\r\nLASTDIR=/dados/a, b  ção\r\n"
      "BXML_Plugins=/plug\r\n";
  WriteAll(ConfigDir / "Quantix.ini", Original);
  Start();
  EXPECT_EQ(App->LastDir, "/dados/a, b  ção");
  EXPECT_EQ(App->PluginFolder, "/plug");
  App.reset();
  // Read with CR LF, written with LF; every line kept, the key's spelling too.
  EXPECT_EQ(ReadAll(ConfigDir / "Quantix.ini"),
            "; configuração do usuário\n[Outra]\nchave=valor\n\n[paths]\nLASTDIR=/dados/a, b  ção\n"
            "BXML_Plugins=/plug\n[Layout]\nTreeWidth=260\n");
}

// The tree panel starts at least 260 pixels wide and keeps the width the user dragged it to.
TEST_F(AppTest, TreeWidthIsRememberedAndNeverStartsNarrow) {
  struct Case {
    const char* Stored;   // the value in the file ("-" for no line)
    int Start;            // the width the panel starts with (by hand: at least 260)
  };
  // A usable width is kept, as with 300. One below the minimum, text that is no number and an
  // absurdly large one each give 260; 99999 is not cut down to some maximum.
  const Case Cases[] = {{"-", 260}, {"300", 300}, {"100", 260}, {"abc", 260}, {"99999", 260}, {"260", 260}};
  for (const Case& C : Cases) {
    const std::string Line = std::string(C.Stored) == "-" ? "" : std::string("[Layout]\nTreeWidth=") + C.Stored + "\n";
    WriteAll(ConfigDir / "Quantix.ini", Line);
    Start();
    EXPECT_EQ(Window().TreeWidth(), C.Start) << C.Stored;
    // Shutting down writes the settings file again, so each round has to store its own value
    // before Start().
    App.reset();
  }
  Start();
  // The window is made large and shown first, so that the layout can really give the panel the 333
  // pixels asked for.
  Window().resize(1280, 720);
  Window().show();
  Window().SetTreeWidth(333);
  EXPECT_EQ(Window().Arvore().width(), 333);
  App.reset();
  EXPECT_NE(ReadAll(ConfigDir / "Quantix.ini").find("[Layout]\nTreeWidth=333\n"), std::string::npos);
}

TEST_F(AppTest, DefaultSettingsFileLivesInTheConfigurationFolder) {
  // Built directly instead of through Start(), with no settings path given, so the application has
  // to work out the default location itself.
  TqxAppEnvironment Env;
  Env.InstallUiHooks = false;
  App = std::make_unique<TqxApplication>(Env);
  const QString Expected =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Quantix.ini");
  EXPECT_EQ(App->SettingsFileName(), Expected.toStdString());
  // The comparison above would hold for any application name, because both sides derive from it;
  // this one pins the folder's name.
  EXPECT_EQ(fs::path(App->SettingsFileName()).parent_path().filename(), "Quantix");
}

TEST_F(AppTest, ScriptLibrariesRegisterInOrderWithDescriptionsKept) {
  std::vector<int> Order;
  // Registered before Start(), which runs the callbacks.
  RegisterScriptLibrary([&Order](TLib& L) {
    Order.push_back(1);
    EXPECT_FALSE(L.Functions.DropDescriptions);
    EXPECT_FALSE(L.Procedures.DropDescriptions);
    EXPECT_FALSE(L.Classes.DropDescriptions);
  });
  RegisterScriptLibrary([&Order](TLib&) { Order.push_back(2); });
  Start();
  // The callbacks refer to the local Order, so they must be dropped before this test returns;
  // otherwise a later Start() would write through a dangling reference.
  ClearScriptLibraryRegistrations();
  EXPECT_EQ(Order, (std::vector<int>{1, 2}));
}

// ---- Closing -----------------------------------------------------------------------------------------------

TEST_F(AppTest, ClosingAsksFirstAndNoKeepsTheWindow) {
  Start();
  Window().show();
  Prompt.Answers = {false};
  // close() returns false when the window refuses the close event, which is how the answer "no"
  // shows here.
  EXPECT_FALSE(Window().close());
  EXPECT_TRUE(Window().isVisible());
  ASSERT_EQ(Prompt.Questions.size(), 1u);
  EXPECT_EQ(Prompt.Questions[0],
            "O sistema será fechado e o conteúdo atual da memória SERÁ PERDIDO.\n\rDeseja continuar ?");
}

// An MDI child that reads its data set while it closes.
class TReader : public QWidget {
public:
  // The data set is borrowed: it must still exist when the widget closes.
  explicit TReader(const TqxDataSet* D) : FData(D) {}
  std::string* Seen = nullptr;

protected:
  void closeEvent(QCloseEvent* E) override {
    // Reads the data set at the moment of closing. With 2 rows in "D" this records "D:2"; a null
    // Seen records nothing.
    if (Seen) *Seen = FData->GetName() + ":" + std::to_string(FData->GetNRows());
    QWidget::closeEvent(E);
  }

private:
  const TqxDataSet* FData;
};

TEST_F(AppTest, OnYesWindowsCloseBeforeAnyObjectIsFreed) {
  Start();
  auto D = MakeDataSet("D");
  const TqxDataSet* Dp = D.get();
  App->AddObject(std::move(D));
  std::string Seen;
  auto* Child = new TReader(Dp);
  Child->Seen = &Seen;
  // A QPointer turns null when its object is destroyed, so the checks below tell a deleted window
  // from one merely hidden.
  QPointer<QMdiSubWindow> Sub = Window().MdiArea().addSubWindow(Child);
  // It has no parent that would delete it, so its disappearance shows that closing the main window
  // also deals with separate top-level windows.
  auto* Loose = new TReader(Dp);   // a window outside the MDI area
  std::string SeenLoose;
  Loose->Seen = &SeenLoose;
  QPointer<QWidget> LooseP = Loose;
  Loose->show();
  Window().show();
  Sub->show();
  Prompt.Answers = {true};
  EXPECT_TRUE(Window().close());
  EXPECT_TRUE(Sub.isNull());
  EXPECT_TRUE(LooseP.isNull());
  // The recorded text shows that the data set was still readable when the window's close event
  // ran.
  EXPECT_EQ(Seen, "D:2");
  EXPECT_EQ(SeenLoose, "D:2");
  App.reset();
}

TEST_F(AppTest, ShutDownDeletesOnlyTemporaryFilesInsideThePrivateFolder) {
  Start();
  const fs::path Inside = fs::path(GetTempDirWithSlash()) / "qxop_teste.bxml";
  // The process id keeps runs going on at the same time from sharing this file.
  const fs::path Outside =
      fs::temp_directory_path() / ("qx_fora_" + std::to_string(QCoreApplication::applicationPid()) + ".txt");
  // Begins with the private folder's path but steps out of it through "..", so comparing prefixes
  // alone would take it for a file inside.
  const std::string Sneaky = GetTempDirWithSlash() + "../" + Outside.filename().string();
  WriteAll(Inside, "x");
  WriteAll(Outside, "y");
  App->AddTempFile(Inside.string());
  App->AddTempFile(Outside.string());
  App->AddTempFile(Sneaky);
  App->AddTempFile(GetTempDirWithSlash());   // the folder itself is no file to delete
  App.reset();
  EXPECT_FALSE(fs::exists(Inside));
  EXPECT_TRUE(fs::exists(Outside));
  EXPECT_TRUE(fs::exists(GetTempDirWithSlash()));
  // The application is expected to leave this file alone, so the test removes it itself.
  fs::remove(Outside);
}

}  // namespace
