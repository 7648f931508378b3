// The importer window with Lineport and the test importers, publishing into the object tree.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "ActionsTestSupport.h"
#include "Geral_Importador.h"
#include "qxImporterHost.h"
#include "qxObjectNodes.h"

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

// Fixture for the importer window. The plug-in folder is made before any window exists, and each
// test copies its libraries there before it builds TfoGeral_Importador, because the tests read the
// list straight after construction.
class ImporterWindowTest : public ActionsTest {
protected:
  void SetUp() override {
    // The base fixture is set up first: StartActions and the Program path used below both come
    // from it.
    ActionsTest::SetUp();
    StartActions();
    Plugins = Program / "Plugins de Importacao";
    fs::create_directories(Plugins);
  }
  void AddTestPlugin(const std::string& Name) {
    // copy_file without options throws when the target exists, so adding the same name twice in
    // one test ends it with an exception.
    fs::copy_file(fs::path(QX_TEST_IMPORTER_DIR) / (Name + ".so"), Plugins / (Name + ".so"));
  }
  // The split keeps empty parts, so an empty memo gives one empty string rather than an empty
  // list. Size checks therefore count blank lines too, including one left by a final line break.
  std::vector<std::string> Lines(const QPlainTextEdit* Memo) const {
    std::vector<std::string> Out;
    for (const QString& L : Memo->toPlainText().split(QLatin1Char('\n'))) Out.push_back(L.toStdString());
    return Out;
  }
  std::vector<std::string> Items(const QListWidget* List) const {
    std::vector<std::string> Out;
    for (int I = 0; I < List->count(); ++I) Out.push_back(List->item(I)->text().toStdString());
    return Out;
  }
  // Finds the button by its object name, so captions and accelerators do not matter. click() runs
  // the connected slots before it returns, and the effect can be checked on the next line. The
  // ASSERT leaves only this helper: the calling test goes on, already marked as failed.
  void Click(TfoGeral_Importador& W, const char* Button) {
    auto* B = W.findChild<QPushButton*>(QString::fromUtf8(Button));
    ASSERT_NE(B, nullptr) << Button;
    B->click();
  }
  fs::path Plugins;
};

}  // namespace

TEST_F(ImporterWindowTest, LineportImportsThreeFilesIntoTheTree) {
  fs::copy_file(QX_LINEPORT_SO, Plugins / "Lineport.so");
  TfoGeral_Importador W;
  EXPECT_EQ(W.windowTitle().toStdString(), " Importador");
  EXPECT_EQ(Items(W.Plugins()), (std::vector<std::string>{"Lineport - Versão 1.0"}));
  // Changing the current row does not emit itemClicked, and it is that signal which binds the
  // plug-in, so a click is imitated by setting the row and then emitting the signal by hand.
  W.Plugins()->setCurrentRow(0);
  emit W.Plugins()->itemClicked(W.Plugins()->item(0));
  EXPECT_EQ(W.Host().Description(),
            "Formato do Arquivo: Texto\r\n1.Linha: Identificação do posto\r\n"
            "2.Linha em Diante: 2 colunas separadas por espaço ou tabulação\r\n"
            "  - 1.Coluna: Data (dd/mm/aaaa)\r\n  - 2.Coluna: Valor (Ponto Decimal: \",\")");
  // The four "\r\n" of the description must each count as one line break in the memo, giving 5
  // lines and no blank ones between them.
  const std::vector<std::string> Desc = Lines(W.Description());
  ASSERT_EQ(Desc.size(), 5u);
  EXPECT_EQ(Desc[4], "  - 2.Coluna: Valor (Ponto Decimal: \",\")");

  // Only the paths are named; nothing is written to them here, and the same ten values are
  // expected from each further down.
  const std::vector<std::string> Files = {(Folder / "a.txt").string(), (Folder / "b.txt").string(),
                                          (Folder / "c.txt").string()};
  // Supplies the names that the file dialog behind "btAdicionar" hands back.
  Saves.Files = Files;
  Click(W, "btAdicionar");
  EXPECT_EQ(Saves.LastFilter, "Arquivos Texto (*.txt)|*.txt;*.TXT");
  EXPECT_EQ(Items(W.Files()), Files);
  Click(W, "btImportar");
  EXPECT_TRUE(Notices.Notices().empty());

  // Four lines per file, 12 in all. For I = 0 they are " - Importando Arquivo 1 de 3:", the path
  // after three blanks, the success line and a rule of 50 dashes. The whole log is compared, so an
  // extra blank line at the end would fail too.
  std::vector<std::string> Expected;
  for (int I = 0; I < 3; ++I)
    for (const std::string& L : {" - Importando Arquivo " + std::to_string(I + 1) + " de 3:",
                                 "   " + Files[static_cast<std::size_t>(I)], std::string(" - Sucesso !"),
                                 std::string(50, '-')})
      Expected.push_back(L);
  EXPECT_EQ(Lines(W.Status()), Expected);
  // Every import yields the same base name, so the second and third vectors must be told apart by
  // the suffixes 1 and 2.
  ASSERT_EQ(ChildTexts(App->VectorFolder),
            (std::vector<std::string>{"VetorImportado", "VetorImportado1", "VetorImportado2"}));
  // Each names the file it came from in the status line.
  for (int K = 0; K < 3; ++K) {
    Select({App->VectorFolder->child(K)});
    // rfind with position 0 can match only at the very start, which makes this a prefix test;
    // whatever the status line shows after the file name is left open.
    EXPECT_EQ(Window().StatusText().rfind(" Arquivo: " + Files[static_cast<std::size_t>(K)] + "\r\n", 0), 0u)
        << Window().StatusText();
  }
  // By hand: i x 0.1L stored as double is the double nearest i/10.
  const double Literals[10] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  for (int K = 0; K < 3; ++K) {
    const TqxDFVec* V = NodeOf(App->VectorFolder->child(K))->AsVector();
    ASSERT_EQ(V->GetLen(), 10);
    // Vector positions count from 1 and the array from 0. The comparison is exact on purpose: a
    // value rounded differently in its last bit must fail.
    for (int I = 1; I <= 10; ++I) EXPECT_EQ(V->Get(I), Literals[I - 1]) << I;
  }
}

// Five files go into the folder and two are listed. "noname" is a library but gets no entry, and
// the other two lack the .so ending. The order is not that of the captions, since "Teste Dois"
// would then come before "Teste Um".
TEST_F(ImporterWindowTest, TestImportersListedBoundAndChecked) {
  AddTestPlugin("good1");
  AddTestPlugin("noname");
  AddTestPlugin("good2");
  WriteFile(Plugins / "notes.txt", "texto");
  // A working importer under another ending: its content would pass, so only the file name can
  // keep it out of the list.
  fs::copy_file(fs::path(QX_TEST_IMPORTER_DIR) / "good1.so", Plugins / "x.so.bak");
  TfoGeral_Importador W;
  EXPECT_EQ(Items(W.Plugins()), (std::vector<std::string>{"Teste Um - Versão 2.0", "Teste Dois - Versão 2.0"}));

  // Nothing chosen: "&Adicionar" and "&Importar" refuse through the error box.
  Click(W, "btAdicionar");
  Click(W, "btImportar");
  // Sets the current row without emitting itemClicked. That is enough for "btImportar" to get past
  // the plug-in check and complain about the empty file list instead.
  W.Plugins()->setCurrentRow(1);
  Click(W, "btImportar");
  const std::vector<TqxNotice> Expected = {{TqxNoticeKind::Error, "Selecione um Plugin de Importação"},
                                           {TqxNoticeKind::Error, "Nenhum plug-in selecionado !"},
                                           {TqxNoticeKind::Error, "Nenhum arquivo selecionado para importação !"}};
  EXPECT_EQ(Notices.Notices(), Expected);

  // Choosing the second entry binds good2.so; its filter is offered in both cases.
  emit W.Plugins()->itemClicked(W.Plugins()->item(1));
  ASSERT_TRUE(W.Host().IsBound());
  // Entries and list rows share their index: the library without a name takes no place in either,
  // so row 1 is good2.so.
  EXPECT_EQ(fs::path(W.Host().Entries()[1].FileName).filename(), "good2.so");
  EXPECT_EQ(W.Host().BoundIndex(), 1);
  // The middle name is the one expected to fail, which shows that the importer carries on with the
  // third file after an error.
  Saves.Files = {"um.dat", "dois_falha.dat", "tres.dat"};
  Click(W, "btAdicionar");
  // The upper-case twin follows each pattern inside a group, so "*.txt;*.csv" becomes
  // "*.txt;*.TXT;*.csv;*.CSV"; the captions stay as they are.
  EXPECT_EQ(Saves.LastFilter, "Dados (*.dat)|*.dat;*.DAT|Texto (*.txt;*.csv)|*.txt;*.TXT;*.csv;*.CSV");
  Click(W, "btImportar");
  const std::vector<std::string> Log = Lines(W.Status());
  const std::vector<std::string> Second = {" - Importando Arquivo 2 de 3:", "   dois_falha.dat", " - Erro:",
                                           "   Falha simulada", " - Linha do Arquivo: 7", "   linha sete",
                                           std::string(50, '-')};
  ASSERT_EQ(Log.size(), 4u + 7u + 4u);
  EXPECT_EQ(std::vector<std::string>(Log.begin() + 4, Log.begin() + 11), Second);
  EXPECT_EQ(Log[13], " - Sucesso !");
  EXPECT_EQ(App->VectorFolder->childCount(), 2);

  // "&Remover" drops the current file, "&Limpar" all of them.
  W.Files()->setCurrentRow(0);
  Click(W, "btRemover");
  EXPECT_EQ(Items(W.Files()), (std::vector<std::string>{"dois_falha.dat", "tres.dat"}));
  Click(W, "btLimpar");
  EXPECT_EQ(W.Files()->count(), 0);

  // Binding the other plug-in releases the first one's factory references.
  EXPECT_EQ(W.Host().VectorFactory().RefCount(), 2);
  W.Plugins()->setCurrentRow(0);
  emit W.Plugins()->itemClicked(W.Plugins()->item(0));
  EXPECT_EQ(W.Host().BoundIndex(), 0);
  EXPECT_EQ(W.Host().VectorFactory().RefCount(), 2);
  EXPECT_EQ(W.Host().DataSetFactory().RefCount(), 2);
}

TEST_F(ImporterWindowTest, OthersActionShowsTheImporterModallyAndItsCloseButtonEndsIt) {
  AddTestPlugin("good1");
  bool Seen = false;
  // Queued before the action is triggered because trigger() does not return while the modal window
  // is open; the timer fires inside that window's event loop.
  QTimer::singleShot(0, [&] {
    Seen = ImporterWindow != nullptr && ImporterWindow->isVisible() && ImporterWindow->isModal();
    if (ImporterWindow != nullptr) {
      EXPECT_EQ(ImporterWindow->Plugins()->count(), 1);
      // Its own "&Fechar" ends it.
      auto* Close = ImporterWindow->findChild<QPushButton*>(QStringLiteral("btFechar"));
      // EXPECT rather than ASSERT: returning early from here would leave the modal window open and
      // the test waiting for ever. For the same reason a missing button falls back to reject().
      EXPECT_NE(Close, nullptr);
      if (Close != nullptr) {
        EXPECT_EQ(Close->text().toStdString(), "&Fechar");
        Close->click();
      } else {
        ImporterWindow->reject();
      }
    }
  });
  Window().Action("actnArquivo_Importar_Outros")->trigger();
  EXPECT_TRUE(Seen);
  EXPECT_EQ(ImporterWindow, nullptr);
}

// A pattern that is already in upper case, or that has no letters such as "*.*", gains no twin,
// and an empty filter stays empty.
TEST(ImporterFilter, BothCases) {
  struct Case { const char* Filter; const char* Expected; };
  const Case Cases[] = {
      {"Arquivos Texto (*.txt)|*.txt", "Arquivos Texto (*.txt)|*.txt;*.TXT"},
      {"Excel (*.xls)|*.XLS", "Excel (*.xls)|*.XLS"},
      {"Todos|*.*", "Todos|*.*"},
      {"", ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(BothCaseFilter(C.Filter), C.Expected) << C.Filter;
}

#ifdef QX_CELLBRIDGE_SO
namespace {

// Returns null until a visible window has that name, so a dialog that is built but not yet shown
// is not driven too early.
QWidget* TopLevelNamed(const char* Name) {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->objectName() == QLatin1String(Name) && W->isVisible()) return W;
  return nullptr;
}

}  // namespace

// The workbook importer beside Lineport: listed, bound, its filter offered in both cases, one
// workbook imported into the tree through the real factory, and unloaded when Lineport is bound.
TEST_F(ImporterWindowTest, CellbridgeListedBoundImportsAndUnloads) {
  fs::copy_file(QX_CELLBRIDGE_SO, Plugins / "Cellbridge.so");
  fs::copy_file(QX_LINEPORT_SO, Plugins / "Lineport.so");
  TfoGeral_Importador W;
  EXPECT_EQ(Items(W.Plugins()), (std::vector<std::string>{"Arquivo Excel - Versão 1.0", "Lineport - Versão 1.0"}));
  W.Plugins()->setCurrentRow(0);
  emit W.Plugins()->itemClicked(W.Plugins()->item(0));
  EXPECT_EQ(W.Host().Description(),
            "Os arquivos excel em geral podem ser utilizados\r\n"
            "Escolhe-se os dados (colunas e linhas) que se quer importar,\r\n"
            "e define-se algumas outras opções, nas janelas que aparecerem");
  EXPECT_EQ(Lines(W.Description()).size(), 3u);

  const std::string Book = (fs::path(QX_FIXTURES_DIR) / "workbook" / "dados.xls").string();
  Saves.Files = {Book};
  Click(W, "btAdicionar");
  EXPECT_EQ(Saves.LastFilter, "Arquivos Excel (*.xls *.xlsx)|*.xls;*.XLS;*.xlsx;*.XLSX");

  // The plug-in's dialog is found by its object names (a timer looks for it until it shows),
  // filled from the lists and confirmed; the name box that follows is answered "Planilha".
  bool Driven = false, Named = false;
  // The import click blocks in the plug-in's dialogs, so they are answered from a timer that runs
  // in their event loops. It repeats because two dialogs come one after the other.
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (!Driven) {
      QWidget* D = TopLevelNamed("DlgExcel");
      if (D == nullptr) return;
      // Set before the dialog is touched, so that later ticks go on to the name box instead of
      // filling the dialog again.
      Driven = true;
      D->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
      // Columns A to C give 3 columns; rows 1-3 and 10 give 4 rows, the size checked after the
      // import.
      D->findChild<QLineEdit*>("EdColunas")->setText("A-C");
      D->findChild<QLineEdit*>("EdLinhas")->setText("1-3;10");
      D->findChild<QPushButton*>("BtSelect")->click();
      D->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
      D->findChild<QPushButton*>("BtOK")->click();
      return;
    }
    for (QWidget* T : QApplication::topLevelWidgets())
      if (auto* Box = qobject_cast<QInputDialog*>(T); Box != nullptr && Box->isVisible() && !Named) {
        Named = true;
        EXPECT_EQ(Box->windowTitle().toStdString(), "Importador do Excel");
        EXPECT_EQ(Box->labelText().toStdString(), "Digite o nome do novo DataSet");
        EXPECT_EQ(Box->textValue().toStdString(), "dados");  // the workbook's file name
        Box->setTextValue("Planilha");
        Box->accept();
        Poll.stop();
      }
  });
  Poll.start(10);
  Click(W, "btImportar");
  EXPECT_TRUE(Driven);
  EXPECT_TRUE(Named);
  EXPECT_EQ(Lines(W.Status())[2], " - Sucesso !");
  ASSERT_EQ(App->DataSetFolder->childCount(), 1);
  const TqxDataSet* Set = NodeOf(App->DataSetFolder->child(0))->AsDataSet();
  ASSERT_NE(Set, nullptr);
  EXPECT_EQ(Set->GetName(), "Planilha");
  ASSERT_EQ(Set->GetNRows(), 4);
  ASSERT_EQ(Set->GetNCols(), 3);
  // By construction of the workbook: rows 1-3 and 10 of columns A and C.
  const double A[] = {1.5, 2.25, 3, 4}, C[] = {10, 20, 30, 40};
  // Workbook row 10 lands in row 4 of the data set: the chosen rows are packed together without
  // gaps.
  for (int I = 1; I <= 4; ++I) {
    EXPECT_EQ(Set->Get(I, 1), A[I - 1]) << I;
    EXPECT_EQ(Set->Get(I, 3), C[I - 1]) << I;
  }

  // Binding Lineport unloads Cellbridge, which released its references.
  const std::string Copy = (Plugins / "Cellbridge.so").string();
  // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process.
  // That handle counts as a reference, so it is closed at once; otherwise the probe itself would
  // keep the library loaded and the check after rebinding would fail.
  void* Probe = dlopen(Copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(Probe, nullptr);
  if (Probe) dlclose(Probe);
  W.Plugins()->setCurrentRow(1);
  emit W.Plugins()->itemClicked(W.Plugins()->item(1));
  EXPECT_EQ(dlopen(Copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(W.Host().DataSetFactory().RefCount(), 2);  // the host's and Lineport's
}
#endif
