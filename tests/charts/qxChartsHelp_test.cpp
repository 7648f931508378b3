// The help of the graph dialogs, the fitting dialogs and the wizard pages, answered from a test
// help folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QPushButton>
#include <gtest/gtest.h>

#include "../data/ProgramFolderTestSupport.h"
#include "foDataSet_Graficos.h"
#include "qxDataSet.h"
#include "qxDistNodes.h"
#include "qxGraphicNodes.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"

namespace fs = std::filesystem;

namespace {

TEST(ChartsHelp, DialogsOpenTheirPages) {
  TProgramFolder Program("programa_ajuda_graficos");
  const fs::path Help = Program.Path() / "Ajuda";
  fs::create_directories(Help / "Graficos");
  std::ofstream(Help / "Graficos" / "Analise Grafica.htm") << "<html/>";
  std::ofstream(Help / "Graficos" / "Graficos Disponiveis.htm") << "<html/>";
  std::ofstream(Help / "Graficos" / "Ajuste.htm") << "<html/>";
  // Each line ties a help number to a page, with an optional anchor after the #. The results below
  // show 1151 serving the first dialog and 1115 the second. The temporary streams close at the end
  // of each statement, so the files are complete before a dialog looks for them.
  std::ofstream(Help / "contextos.txt") << "1151=Graficos/Analise Grafica.htm#geral\n1115=Graficos/Ajuste.htm\n";
  std::vector<std::string> Shown;
  // The hook holds a reference to Shown, so the previous one has to be put back before Shown goes
  // away.
  TqxHelpHook Previous = SetHelpHook([&](const std::string& File, const std::string& Anchor) {
    Shown.push_back(fs::path(File).filename().string() + "|" + Anchor);
    return true;
  });
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);

  TfoGRF_Geral_A A;
  A.btnAjuda->click();
  TfoGRF_ProbDist P;
  P.btnAjuda->click();
  TqxDataSet DS("D");
  TfoDataSet_Graficos W(&DS);
  W.Btn_AjudaClick();   // first page
  W.Btn_AvancarClick();
  // Past the first page the help follows the chart kind: 10, the box plot, opens the list of
  // charts at caixas and 17, a probability plot, at grafprob.
  W.SetKind(10);
  W.Btn_AjudaClick();
  W.SetKind(17);
  W.Btn_AjudaClick();
  SetHelpHook(Previous);
  EXPECT_EQ(Shown, (std::vector<std::string>{"Analise Grafica.htm|geral", "Ajuste.htm|",
                                             "Analise Grafica.htm|", "Graficos Disponiveis.htm|caixas",
                                             "Graficos Disponiveis.htm|grafprob"}));
  EXPECT_TRUE(Notes.Notices().empty());
}

}  // namespace
