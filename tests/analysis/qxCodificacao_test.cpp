// Rule texts of the recoding into factors, and the recoding of a data set's column.
#include <gtest/gtest.h>

#include "../fixtures/QxFixtures.h"
#include "qxCodificacao.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxMatrix.h"

using namespace qxfix;

namespace {

// Returns the text of the std::exception that F throws, or an empty string when F returns
// normally. A comparison with a non-empty message therefore fails both on a wrong text and on a
// missing exception.
std::string CodMessage(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

std::vector<std::string> CodTexts(const TqxDataSet& D, int J) {
  std::vector<std::string> T;
  for (int i = 1; i <= D.GetNRows(); ++i) T.push_back(D.CellAsText(i, J));
  return T;
}

}  // namespace

TEST(RuleTexts, BuiltFromTheFiveForms) {
  // The blanks around the first value are trimmed, while the level keeps its own semicolon, so
  // "a;b" stays one name.
  EXPECT_EQ(BuildRuleText(0, " 1.5 ", "", "a;b"), "Igual(1.5;a;b)");
  EXPECT_EQ(BuildRuleText(1, "10", "20", "Medio"), "Entre(10;20;Medio)");
  EXPECT_EQ(BuildRuleText(2, "10", "", "Baixo"), "Menor(10;Baixo)");
  EXPECT_EQ(BuildRuleText(3, "3", "", "X"), "Maior(3;X)");
  EXPECT_EQ(BuildRuleText(4, "", "", "Alto"), "Senão(Alto)");
}

TEST(RuleTexts, ParsedIntoRules) {
  struct Case {
    const char* Text;
    int Kind;
    double V1, V2;
    const char* Level;
  } Cases[] = {
      // by hand, from the forms of the rule texts
      {"Menor(10;Baixo)", 2, 10, 0, "Baixo"},
      {"Entre(10;20;Medio)", 1, 10, 20, "Medio"},
      {"Maior(3;X)", 3, 3, 0, "X"},
      {"Senão(Alto)", 4, 0, 0, "Alto"},
      {"Igual(1.5;a;b)", 0, 1.5, 0, "a;b"},
      {"Menor(-2.5E1;Neg)", 2, -25, 0, "Neg"},
  };
  for (const Case& C : Cases) {
    const TCodVar R = ParseRuleText(C.Text);
    EXPECT_EQ(R.Kind, C.Kind) << C.Text;
    // Exact comparison of doubles is possible because the expected values, such as 1.5 and -25,
    // have exact binary forms. A form without a second value must leave V2 at 0.
    EXPECT_EQ(R.V1, C.V1) << C.Text;
    EXPECT_EQ(R.V2, C.V2) << C.Text;
    EXPECT_EQ(R.Level, C.Level) << C.Text;
  }
}

TEST(RuleTexts, ErrorsOfTheList) {
  EXPECT_EQ(CodMessage([] { ParseRuleTexts({"Igual(1,5;X)"}); }), "'1,5' não é um valor de ponto flutuante válido");
  EXPECT_EQ(CodMessage([] { ParseRuleTexts({}); }), "Nenhuma codificação definida");
  EXPECT_EQ(CodMessage([] { ParseRuleTexts(std::vector<std::string>(257, "Senão(A)")); }),
            "Mais de 256 codificações definidas");
  EXPECT_EQ(ParseRuleTexts(std::vector<std::string>(256, "Senão(A)")).size(), 256u);
  // ")" as character 255 is accepted, as character 256 refused; "é" counts once
  const std::string Fits = "Senão(" + std::string(247, 'a') + "é)";
  // The limit counts characters but size() counts bytes: 6 + 247 + 1 + 1 gives 255 characters,
  // while the level holds 247 + 2 = 249 bytes in UTF-8.
  EXPECT_EQ(ParseRuleText(Fits).Level.size(), 249u);
  const std::string Long = "Senão(" + std::string(248, 'a') + "é)";
  EXPECT_EQ(CodMessage([&] { ParseRuleText(Long); }), "Codificação muito longa: " + Long);
}

TEST(RecodeVariable, RulesInOrderFirstMatchWins) {
  // Each block needs a fresh set, because a recoding appends a column and the checks address the
  // new one by its position.
  auto Make = [] { return NumericDataSet("D", {{"X", {5, 10, 25, MissValue, 15}}}); };
  {
    auto D = Make();
    int Notified = 0;
    // Adds 1 for an mcChange3 notice and 0 for other kinds, so further notices don't disturb the
    // count.
    D->OnChange = [&](TqxMatrix&, TqxMatrixChanges C) { Notified += C == mcChange3; };
    RecodeVariable(*D, "X", false, ParseRuleTexts({"Menor(10;Baixo)", "Entre(10;20;Medio)", "Senão(Alto)"}), "classe",
                   "Classe");
    // by hand: 5 < 10, 10 and 15 within [10, 20], 25 otherwise
    EXPECT_EQ(CodTexts(*D, 2), (std::vector<std::string>{"Baixo", "Medio", "Alto", "Valor_Perdido", "Medio"}));
    EXPECT_EQ(dynamic_cast<const TqxFactor*>(D->GetCol(2))->GetLevels(),
              (std::vector<std::string>{"Baixo", "Medio", "Alto", "Valor_Perdido"}));
    EXPECT_EQ(D->GetCol(2)->GetKind(), ckQualitative);
    EXPECT_EQ(D->GetCol(2)->GetLabel(), "classe");
    EXPECT_EQ(Notified, 1);
  }
  {
    auto D = Make();
    // Row 5 holds 15, which is below 20 and also within [10, 30], so only the order of the rules
    // decides its level.
    RecodeVariable(*D, "X", true, ParseRuleTexts({"Menor(20;Baixo)", "Entre(10;30;Medio)"}), "", "C");
    EXPECT_EQ(D->CellAsText(5, 2), "Baixo");
    RecodeVariable(*D, "X", true, ParseRuleTexts({"Entre(10;30;Medio)", "Menor(20;Baixo)"}), "", "C2");
    EXPECT_EQ(D->CellAsText(5, 3), "Medio");
    EXPECT_EQ(D->GetCol(3)->GetKind(), ckOrdered);
  }
  auto D = Make();
  EXPECT_EQ(CodMessage([&] { RecodeVariable(*D, "Y", false, {}, "", "C"); }), "Variável < Y > Desconhecida");
}
