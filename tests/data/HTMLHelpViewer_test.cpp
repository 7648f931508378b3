// Help requests answered from a test help folder: contents, topics, contexts and keywords.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HTMLHelpViewer.h"
#include "ProgramFolderTestSupport.h"
#include "SysUtilsEx.h"
#include "qxFileUtils.h"
#include "qxHelpContexts.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own help folder under a fresh program folder, and a hook that records the
// page asked for instead of opening a viewer. FShown holds what was shown and FNotes the messages
// a test collects through its notifier scope.
class HelpRequests : public ::testing::Test {
protected:
  void SetUp() override {
    const fs::path Help = FApp / "Ajuda";
    fs::create_directories(Help / "Correlacao");
    fs::create_directories(Help / "Graficos");
    std::ofstream(Help / "index.htm") << "<html/>";
    std::ofstream(Help / "Correlacao" / "Ideias Gerais.htm") << "<html/>";
    std::ofstream(Help / "Graficos" / "Graficos Disponiveis.htm") << "<html/>";
    // CR LF lines, a comment-like line without "=", blanks around both sides.
    std::ofstream(Help / "contextos.txt", std::ios::binary)
        << "1080=Correlacao/Ideias Gerais.htm\r\n"
           "sem sinal de igual\r\n"
           " graficos = Graficos/Graficos Disponiveis.htm#caixas \r\n"
           "2000=nao existe.htm\r\n"
           "1080=index.htm\r\n";
    // The hook writes the path relative to the canonical help folder, then "|" and the anchor, so
    // the expected texts do not depend on where the temporary folder lies. Returning true reports
    // the page as shown.
    FPreviousHook = SetHelpHook([this](const std::string& File, const std::string& Anchor) {
      FShown.push_back(fs::relative(File, fs::canonical(FApp / "Ajuda")).generic_string() + "|" + Anchor);
      return true;
    });
  }
  // The lambda captures this fixture, so it must be unhooked before the fixture is destroyed.
  void TearDown() override { SetHelpHook(FPreviousHook); }

  // Must stay declared before FApp: members are initialised in declaration order, and FApp refers
  // to the path held in here.
  TProgramFolder Program{"programa_ajuda"};
  const fs::path& FApp = Program.Path();
  TqxHelpHook FPreviousHook;
  std::vector<std::string> FShown;
  TqxRecordingNotifier FNotes;
};

}  // namespace

TEST_F(HelpRequests, EachRequestShowsItsPage) {
  TqxNotifierScope Scope(FNotes);
  struct Case { const char* What; bool (*Request)(); const char* Shown; };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Case.
  const Case Cases[] = {
      {"contents", [] { return HelpShowTableOfContents(); }, "index.htm|"},
      {"empty topic", [] { return HelpDisplayTopic(""); }, "index.htm|"},
      {"topic", [] { return HelpDisplayTopic("Correlacao/Ideias Gerais.htm"); }, "Correlacao/Ideias Gerais.htm|"},
      {"topic with /", [] { return HelpDisplayTopic("/Correlacao/Ideias Gerais.htm"); }, "Correlacao/Ideias Gerais.htm|"},
      {"context", [] { return HelpDisplayContext(1080); }, "Correlacao/Ideias Gerais.htm|"},
      {"keyword", [] { return HelpShowKeyword("GRAFICOS"); }, "Graficos/Graficos Disponiveis.htm|caixas"},
      {"unmapped keyword", [] { return HelpShowKeyword("desconhecida"); }, "index.htm|"},
  };
  for (const Case& C : Cases) {
    FShown.clear();
    EXPECT_TRUE(C.Request()) << C.What;
    EXPECT_EQ(FShown, std::vector<std::string>{C.Shown}) << C.What;
  }
  EXPECT_TRUE(FNotes.Notices().empty());
}

TEST_F(HelpRequests, UnmappedContextsMissingPagesAndEscapesShowTheMessage) {
  TqxNotifierScope Scope(FNotes);
  // 9999 has no line in contextos.txt, so the message carries the number itself; 2000 is mapped,
  // but its page does not exist, so the message carries the page name.
  EXPECT_FALSE(HelpDisplayContext(9999));
  EXPECT_FALSE(HelpDisplayContext(2000));
  EXPECT_FALSE(HelpDisplayTopic("../../etc/passwd"));
  // The leading slash is dropped before the page is looked for, so the expected message reads
  // "../segredo.htm".
  EXPECT_FALSE(HelpDisplayTopic("/../segredo.htm"));
  EXPECT_TRUE(FShown.empty());
  // The message names the folder the pages are read from.
  const std::string Folder = "\nAs páginas de ajuda são lidas da pasta " + HelpFolder();
  const std::vector<TqxNotice> Expected = {
      {TqxNoticeKind::Error, "Erro ao tentar abrir o arquivo de ajuda\n9999" + Folder},
      {TqxNoticeKind::Error, "Erro ao tentar abrir o arquivo de ajuda\nnao existe.htm" + Folder},
      {TqxNoticeKind::Error, "Erro ao tentar abrir o arquivo de ajuda\n../../etc/passwd" + Folder},
      {TqxNoticeKind::Error, "Erro ao tentar abrir o arquivo de ajuda\n../segredo.htm" + Folder},
  };
  EXPECT_EQ(FNotes.Notices(), Expected);
}

TEST(HelpContextMap, LinesAndKeys) {
  TqxHelpContextMap Map;
  Map.LoadFromLines({"a=p1.htm", "=vazio", "b=", "A=outra.htm", "  c  =  p 3.htm#x  ", "lixo"});
  // Only "a" and "c" remain: "=vazio" has no key, "b=" has no value, "A" repeats "a" when case is
  // ignored, and "lixo" has no equal sign.
  EXPECT_EQ(Map.Count(), 2);
  ASSERT_NE(Map.Find(" a "), nullptr);
  EXPECT_EQ(*Map.Find("a"), "p1.htm");   // the first of a repeated key
  ASSERT_NE(Map.Find("C"), nullptr);
  EXPECT_EQ(*Map.Find("C"), "p 3.htm#x");
  EXPECT_EQ(Map.Find("b"), nullptr);
  // A load that fails also empties the map, so the two entries from above are gone.
  EXPECT_FALSE(Map.LoadFromFile("/nao/existe/contextos.txt"));
  EXPECT_EQ(Map.Count(), 0);
}
