// Cellbridge.so as the host sees it: its texts, Import before and after setFactories, failures
// as returned texts, and the factory references released when it is unloaded.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "CellbridgeTestSupport.h"

namespace {

// Loads the library anew for each test and resolves its functions by name, as nothing here links
// against it.
class CellbridgeModule : public ::testing::Test {
protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's undefined symbols at load, so that a missing one fails here
    // with dlerror's text and not at some later call.
    Lib = dlopen(QX_CELLBRIDGE_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Lib, nullptr) << dlerror();
  }
  void TearDown() override {
    // A test that unloads the library itself must set Lib to nullptr, or the handle would be
    // closed twice.
    if (Lib) dlclose(Lib);
  }
  template <class F> F Sym(const char* Name) {
    void* P = dlsym(Lib, Name);
    EXPECT_NE(P, nullptr) << Name;
    return reinterpret_cast<F>(P);
  }
  std::string Text(const char* Name) { return Sym<TqxImporterTextProc>(Name)(); }
  void* Lib = nullptr;
  cbtest::TScratch Files;
};

}  // namespace

TEST_F(CellbridgeModule, TextsAsTheHostShowsThem) {
  EXPECT_EQ(Text("getName"), "Arquivo Excel");
  EXPECT_EQ(Text("getVersion"), "1.0");
  EXPECT_EQ(Text("getFilter"), "Arquivos Excel (*.xls *.xlsx)|*.xls;*.xlsx");
  EXPECT_EQ(Text("getDescription"),
            "Os arquivos excel em geral podem ser utilizados\r\n"
            "Escolhe-se os dados (colunas e linhas) que se quer importar,\r\n"
            "e define-se algumas outras opções, nas janelas que aparecerem");
}

TEST_F(CellbridgeModule, ImportFailsAsTextsAndUnloadingReleasesTheFactories) {
  const auto Import = Sym<TqxImportProc>("Import");
  const std::string Missing = Files.Path("nada.xlsx");
  ASSERT_NE(Import(Missing.c_str()), nullptr);
  EXPECT_STREQ(Import(Missing.c_str()), "Nenhuma fábrica definida");

  cbtest::TRecorder V, M, D;
  Sym<TqxSetFactoriesProc>("setFactories")(IqxVectorFactory{&V, &cbtest::CountingVectorTable},
                                           IqxMatrixFactory{&M, &cbtest::CountingMatrixTable}, cbtest::Factory(D));
  // The counters start at 0, so one reference taken on each of the three factories gives 3.
  EXPECT_EQ(V.Refs + M.Refs + D.Refs, 3);
  // An absent file, a workbook cut in half, and plain text under a workbook's name.
  const std::string Bad[] = {Missing, Files.Truncated(Files.Dados("xls"), "meio.xls"), Files.TextFile("texto.xlsx")};
  for (const std::string& F : Bad) {
    const char* Err = Import(F.c_str());
    ASSERT_NE(Err, nullptr) << F;
    EXPECT_TRUE(std::string(Err).starts_with("Não foi possível abrir o arquivo: " + F + " (")) << Err;
  }
  EXPECT_TRUE(D.Calls.empty());
  // The references are given back during the unload, so V, M and D must still be alive here.
  dlclose(Lib);
  Lib = nullptr;
  EXPECT_EQ(V.Refs + M.Refs + D.Refs, 0);
  // RTLD_NOLOAD loads nothing and gives a handle only for a library still resident, so null proves
  // that no other reference keeps it mapped.
  EXPECT_EQ(dlopen(QX_CELLBRIDGE_SO, RTLD_NOW | RTLD_NOLOAD), nullptr);  // really unloaded
}
