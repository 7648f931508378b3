// The importer host with the test plug-ins and Lineport, loaded from a scratch program folder.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFolderTestSupport.h"
#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxFileUtils.h"
#include "qxImporterHost.h"
#include "qxMatrix.h"
#include "qxVec.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;
// Both log builders and the plug-in's own log are compared as whole lists, so this closing line
// has to match character for character.
const std::string Dashes(50, '-');

// A program folder whose "Plugins de Importacao" holds copies of the given test plug-ins.
class ImporterHost : public ::testing::Test {
protected:
  // The three publishers take ownership of whatever a plug-in publishes and keep it in the
  // fixture, so a test can look at the objects after the import returns. They capture this, so the
  // host must not outlive the fixture's vectors.
  void SetUp() override {
    fs::create_directories(Folder());
    Host = std::make_unique<TqxImporterHost>(TqxImportPublishers{
        [this](std::unique_ptr<TqxDFVec> V) { Vectors.push_back(std::move(V)); },
        [this](std::unique_ptr<TqxMatrix> M) { Matrices.push_back(std::move(M)); },
        [this](std::unique_ptr<TqxDataSet> D) { DataSets.push_back(std::move(D)); }});
  }
  // Members are destroyed in reverse order, which would free the three object vectors before the
  // host whose callbacks refer to them. Resetting the host here ends it while those vectors and
  // the program folder still exist.
  void TearDown() override { Host.reset(); }
  fs::path Folder() const { return FApp / "Plugins de Importacao"; }
  // With As empty the copy keeps the name Name.so; otherwise As is the whole file name, extension
  // included. copy_file throws if the target already exists, so a test can add each target name
  // only once.
  void AddTestPlugin(const std::string& Name, const std::string& As = {}) {
    fs::copy_file(fs::path(QX_TEST_IMPORTER_DIR) / (Name + ".so"), Folder() / (As.empty() ? Name + ".so" : As));
  }
  void AddLineport() { fs::copy_file(QX_LINEPORT_SO, Folder() / "Lineport.so"); }
  // Runs one import on the bound plug-in and returns its log. The second callback must run exactly
  // once per file, whether the file succeeds or fails; a wrong count marks the test failed but
  // still returns the log for comparison.
  TLines Import(const TLines& Files) {
    TLines Log;
    int Events = 0;
    Host->ImportFiles(Files, [&](const std::string& Line) { Log.push_back(Line); }, [&] { ++Events; });
    EXPECT_EQ(Events, static_cast<int>(Files.size()));
    return Log;
  }

  TProgramFolder Program{"programa_importador"};
  // Bound to Program's path, so it has to be declared after Program: members are initialized in
  // declaration order.
  const fs::path& FApp = Program.Path();
  std::unique_ptr<TqxImporterHost> Host;
  std::vector<std::unique_ptr<TqxDFVec>> Vectors;
  std::vector<std::unique_ptr<TqxMatrix>> Matrices;
  std::vector<std::unique_ptr<TqxDataSet>> DataSets;
};

TLines SuccessLog(int I, int N, const std::string& File) {
  return {" - Importando Arquivo " + std::to_string(I) + " de " + std::to_string(N) + ":", "   " + File,
          " - Sucesso !", Dashes};
}

// The error block has seven lines: the file's own line number and text follow the message only
// when the reading reported them.
TLines ErrorLog(int I, int N, const std::string& File, const std::string& Message, int Line,
                const std::string& Text) {
  return {" - Importando Arquivo " + std::to_string(I) + " de " + std::to_string(N) + ":",
          "   " + File,
          " - Erro:",
          "   " + Message,
          " - Linha do Arquivo: " + std::to_string(Line),
          "   " + Text,
          Dashes};
}

// A failure the file's reading reported no line for.
TLines ErrorLogWithoutLine(int I, int N, const std::string& File, const std::string& Message) {
  return {" - Importando Arquivo " + std::to_string(I) + " de " + std::to_string(N) + ":", "   " + File, " - Erro:",
          "   " + Message, Dashes};
}

TLines ConcatLines(std::initializer_list<TLines> Parts) {
  TLines All;
  for (const TLines& P : Parts) All.insert(All.end(), P.begin(), P.end());
  return All;
}

}  // namespace

TEST_F(ImporterHost, ListsOnlyImportersOfTheFolderAndBindsTheChosenFile) {
  AddTestPlugin("good1");
  AddTestPlugin("noname");
  AddTestPlugin("good2");
  std::ofstream(Folder() / "notes.txt") << "not a library";
  // A valid plug-in whose name contains .so but does not end in it, so only the extension can keep
  // it off the list.
  AddTestPlugin("good1", "x.so.bak");
  // A link leading out of the folder is never loaded, whatever it is named.
  const fs::path Outside = FApp / "fora";
  fs::create_directories(Outside);
  fs::copy_file(fs::path(QX_TEST_IMPORTER_DIR) / "good1.so", Outside / "fora.so");
  // The link is named like a plug-in and leads to a loadable one, so its target's place outside
  // the folder is the only reason to leave it out.
  fs::create_symlink(Outside / "fora.so", Folder() / "fora.so");

  Host->LoadFolder(ImporterPluginFolder());
  TLines Files;
  for (const std::string& F : Host->PluginFiles()) Files.push_back(fs::path(F).filename().string());
  // The files come back in name order, not in the order they were copied. noname.so is among them
  // yet gets no entry below, so the two lists can differ in length.
  EXPECT_EQ(Files, (TLines{"good1.so", "good2.so", "noname.so"}));
  ASSERT_EQ(Host->Entries().size(), 2u);
  EXPECT_EQ(Host->Entries()[0].Caption, "Teste Um - Versão 2.0");
  EXPECT_EQ(Host->Entries()[1].Caption, "Teste Dois - Versão 2.0");

  Host->Bind(1);
  EXPECT_TRUE(Host->IsBound());
  // BoundIndex counts within Entries, not within PluginFiles.
  EXPECT_EQ(fs::path(Host->Entries()[static_cast<std::size_t>(Host->BoundIndex())].FileName).filename(), "good2.so");
  EXPECT_EQ(Host->Description(), "Importador de teste\r\nsegunda linha");
  EXPECT_EQ(Host->Filter(), "Dados (*.dat)|*.dat|Texto (*.txt;*.csv)|*.txt;*.csv");
}

TEST_F(ImporterHost, MissingFolderListsNothing) {
  // Undoes the folder that SetUp made, so loading meets a path that does not exist; that gives
  // empty lists and no exception.
  fs::remove_all(Folder());
  Host->LoadFolder(ImporterPluginFolder());
  EXPECT_TRUE(Host->PluginFiles().empty());
  EXPECT_TRUE(Host->Entries().empty());
  EXPECT_THROW(Host->Bind(0), Exception);
  EXPECT_FALSE(Host->IsBound());
}

TEST_F(ImporterHost, FailedFileIsLoggedWithTheLastStatusAndTheNextFollows) {
  AddTestPlugin("good1");
  Host->LoadFolder(ImporterPluginFolder());
  Host->Bind(0);
  const TLines Log = Import({"/dados/a.txt", "/dados/b_falha.txt", "/dados/c.txt"});
  EXPECT_EQ(Log, ConcatLines({SuccessLog(1, 3, "/dados/a.txt"),
                         ErrorLog(2, 3, "/dados/b_falha.txt", "Falha simulada", 7, "linha sete"),
                         SuccessLog(3, 3, "/dados/c.txt")}));
  // Three files but two vectors: the failed second file published nothing, so index 1 holds the
  // vector of c.txt.
  ASSERT_EQ(Vectors.size(), 2u);
  EXPECT_EQ(Vectors[1]->Name, "Importado");
  EXPECT_EQ(Vectors[1]->Get(2), 2.5);

  // Each file's failure shows only a line its own reading reported: one that reported none shows
  // no line, not the previous file's. A factory failure reaches the log with the factory's message.
  const TLines Again = Import({"semstatus.txt", "negativo.txt"});
  EXPECT_EQ(Again, ConcatLines({ErrorLogWithoutLine(1, 2, "semstatus.txt", "Falha sem estado"),
                                ErrorLogWithoutLine(2, 2, "negativo.txt", "Tamanho de vetor inválido: -1")}));
}

// A failure before the plug-in reported any line (a reading cancelled from the wait box, a file
// that does not open) logs its message without a line of the file: no " - Linha do Arquivo: 0".
TEST_F(ImporterHost, FailureBeforeAnyLineLogsNoLine) {
  AddTestPlugin("good1");
  Host->LoadFolder(ImporterPluginFolder());
  Host->Bind(0);
  EXPECT_EQ(Import({"semstatus.txt"}), ErrorLogWithoutLine(1, 1, "semstatus.txt", "Falha sem estado"));
}

TEST_F(ImporterHost, ReadinessChecksAndUnboundImport) {
  // The inner handler checks the message and rethrows, so that EXPECT_THROW can still check the
  // type.
  EXPECT_THROW(
      {
        try {
          TqxImporterHost::CheckSelected(false);
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message(), "Selecione um Plugin de Importação");
          throw;
        }
      },
      Exception);
  struct Case { bool Selected; std::size_t Files; const char* Message; };
  // With neither a plug-in nor a file, the second case expects the plug-in message: that check
  // comes first.
  const Case Cases[] = {{false, 2, "Nenhum plug-in selecionado !"},
                        {false, 0, "Nenhum plug-in selecionado !"},
                        {true, 0, "Nenhum arquivo selecionado para importação !"}};
  for (const Case& C : Cases) {
    try {
      TqxImporterHost::CheckReady(C.Selected, C.Files);
      ADD_FAILURE() << C.Message;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  EXPECT_NO_THROW(TqxImporterHost::CheckReady(true, 1));
  // Calls the host directly, since the Import helper expects one event per file and an unbound
  // host throws instead.
  EXPECT_THROW(Host->ImportFiles({"a.txt"}, [](const std::string&) {}), Exception);
}

TEST_F(ImporterHost, BindingAnotherPluginReleasesTheFirstOnesReferences) {
  AddTestPlugin("good1");
  AddTestPlugin("good2");
  Host->LoadFolder(ImporterPluginFolder());
  // The one reference here is the host's own; a bound plug-in adds a second.
  EXPECT_EQ(Host->VectorFactory().RefCount(), 1);
  Host->Bind(0);
  EXPECT_EQ(Host->VectorFactory().RefCount(), 2);
  EXPECT_EQ(Host->DataSetFactory().RefCount(), 2);
  Host->Bind(1);   // good1 unloaded (releasing), good2 bound (keeping)
  // Had good1 kept its reference, the count would now be 3.
  EXPECT_EQ(Host->VectorFactory().RefCount(), 2);
  EXPECT_EQ(Host->MatrixFactory().RefCount(), 2);
  Host->Unbind();
  EXPECT_EQ(Host->VectorFactory().RefCount(), 1);
  EXPECT_EQ(Host->MatrixFactory().RefCount(), 1);
  EXPECT_EQ(Host->DataSetFactory().RefCount(), 1);
}

// Listing a plug-in does not need getFilter, but binding does, so this one has an entry and a
// caption and fails only at Bind.
TEST_F(ImporterHost, PluginLackingAnExportIsNotBound) {
  AddTestPlugin("nofilter");
  Host->LoadFolder(ImporterPluginFolder());
  ASSERT_EQ(Host->Entries().size(), 1u);
  EXPECT_EQ(Host->Entries()[0].Caption, "Sem Filtro - Versão 2.0");
  try {
    Host->Bind(0);
    ADD_FAILURE() << "bound";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("não exporta getFilter"), std::string::npos) << E.Message();
  }
  EXPECT_FALSE(Host->IsBound());
  // The failed Bind must leave no reference behind: the count is back to the host's own.
  EXPECT_EQ(Host->VectorFactory().RefCount(), 1);
}

TEST_F(ImporterHost, LineportBuildsTheFixedVectorForEveryFile) {
  AddLineport();
  Host->LoadFolder(ImporterPluginFolder());
  ASSERT_EQ(Host->Entries().size(), 1u);
  EXPECT_EQ(Host->Entries()[0].Caption, "Lineport - Versão 1.0");
  Host->Bind(0);
  EXPECT_EQ(Host->Description(),
            "Formato do Arquivo: Texto\r\n"
            "1.Linha: Identificação do posto\r\n"
            "2.Linha em Diante: 2 colunas separadas por espaço ou tabulação\r\n"
            "  - 1.Coluna: Data (dd/mm/aaaa)\r\n"
            "  - 2.Coluna: Valor (Ponto Decimal: \",\")");
  EXPECT_EQ(Host->Filter(), "Arquivos Texto (*.txt)|*.txt");

  // The names are not files the test creates, and all three still succeed: the result does not
  // depend on a file's content or existence.
  const TLines Log = Import({"um.txt", "dois.txt", "nao existe.txt"});
  EXPECT_EQ(Log, ConcatLines({SuccessLog(1, 3, "um.txt"), SuccessLog(2, 3, "dois.txt"), SuccessLog(3, 3, "nao existe.txt")}));
  // By hand: element i is i x 0.1L rounded to double, which is the double nearest the decimal
  // literal i/10 for every i (3, 6 and 7 included, where i * 0.1 in double would be off by one ulp).
  const double Literals[10] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  ASSERT_EQ(Vectors.size(), 3u);
  for (const auto& V : Vectors) {
    EXPECT_EQ(V->Name, "VetorImportado");
    ASSERT_EQ(V->GetLen(), 10);
    for (int I = 1; I <= 10; ++I) EXPECT_EQ(V->Get(I), Literals[I - 1]) << I;
  }
  // In double, 3 * 0.1 gives 0.30000000000000004 while the element is 0.3, so this fails if the
  // product is ever computed in plain double.
  EXPECT_NE(Vectors[0]->Get(3), 3 * 0.1);
}

TEST(Lineport, ImportBeforeSetFactoriesReturnsAnError) {
  // Loads the library directly, without a host, so nothing has handed it any factories.
  void* Library = dlopen(QX_LINEPORT_SO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(Library, nullptr) << dlerror();
  const auto ImportProc = reinterpret_cast<TqxImportProc>(dlsym(Library, "Import"));
  ASSERT_NE(ImportProc, nullptr);
  const char* Error = ImportProc("x.txt");
  ASSERT_NE(Error, nullptr);
  // Compared before dlclose, because the returned text may lie in the library's own memory and be
  // gone once it is unloaded.
  EXPECT_STREQ(Error, "Fábricas de objetos não definidas");
  dlclose(Library);
}
