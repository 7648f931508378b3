// The script the README walks through: examples/media.pscript, run as the tree's "Executar" runs
// it, reads the data set "turma" of examples/turma.txt and writes the mean of altura to an output
// document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../fixtures/QxFixtures.h"
#include "Lib_Math.h"
#include "Lib_String.h"
#include "Lib_System.h"
#include "Lib_Windows.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"
#include "MessageManager.h"
#include "OutPut.h"
#include "psBase.h"
#include "qxActionOperations.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetText.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"
#include "qxScriptRunner.h"
#include "qxVars.h"

namespace fs = std::filesystem;

namespace {

// The text window's stand-in: keeps the lines of the document it is asked to show.
class TOpenedDocuments {
public:
  void Show(const std::string& FileName) {
    std::ifstream In(FileName);
    for (std::string L; std::getline(In, L);) {
      if (!L.empty() && L.back() == '\r') L.pop_back();
      Lines.push_back(L);
    }
  }
  std::vector<std::string> Lines;
};

}  // namespace

TEST(ExampleScript, MediaReadsTurmaAndWritesItsMean) {
  RegisterApplicationMessages();
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);
  TOpenedDocuments Opened;
  TOutPutViewer OldViewer = SetOutPutTextViewer([&Opened](const std::string& F) { Opened.Show(F); });
  const fs::path Examples = qxfix::FixtureFolder() / ".." / ".." / "examples";
  int Code = -1;
  std::unique_ptr<TqxDataSet> Turma = LoadDataSetText((Examples / "turma.txt").string(), Code);
  ASSERT_EQ(Code, 0);
  TqxTabVar Vars;
  Vars.AddDataSet("turma", std::move(Turma));
  TLib Lib;
  for (auto* Register : {RegisterSystemLibrary, RegisterWindowsLibrary, RegisterMathLibrary, RegisterStringLibrary,
                         RegisterVectorLibrary, RegisterMatrixLibrary})
    Lib.RegisterLibrary(Register);
  const bool Ran = RunScriptFile((Examples / "media.pscript").string(), Lib, Vars, [] { return false; });
  SetOutPutTextViewer(std::move(OldViewer));
  for (const auto& N : Notes.Notices()) ADD_FAILURE() << N.Text;
  ASSERT_TRUE(Ran);
  ASSERT_EQ(Opened.Lines.size(), 2u);
  EXPECT_EQ(Opened.Lines[0], "Conjunto de dados: turma");
  const std::string Prefix = "Média de altura: ";
  ASSERT_EQ(Opened.Lines[1].rfind(Prefix, 0), 0u) << Opened.Lines[1];
  // By hand: the ten heights of examples/turma.txt add up to 17.01.
  EXPECT_NEAR(std::stod(Opened.Lines[1].substr(Prefix.size())), 1.701, 1e-12);
}
