#include "qxCorrelacoes.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "MtcarsData.h"
#include "qxDataSetCol.h"
#include "qxNotifier.h"
#include "qxSymmetric.h"

using namespace qxfix;

namespace {

TqxCorrOptions Bits(std::initializer_list<int> On) {
  TqxCorrOptions B;
  for (int I : On) B.set(static_cast<std::size_t>(I));
  return B;
}

// Per block: the matrix's name, "link" for a link block, "text" for any other.
std::vector<std::string> BlockKinds(const TBXML_Output& Out) {
  std::vector<std::string> K;
  for (int b = 0; b < Out.BlockCount(); ++b) {
    std::string Kind = "text";
    for (const std::string& L : Out.Block(b).Lines) {
      if (L.find("<Matrix ") != std::string::npos) Kind = Attribute(L, "Name");
      if (L.find("<link") != std::string::npos) Kind = "link";
    }
    K.push_back(Kind);
  }
  return K;
}

class CorrEngine : public ::testing::Test {
protected:
  void SetUp() override { Scope = std::make_unique<TqxNotifierScope>(Notices); }
  int Run(const TqxCorrOptions& B, const std::vector<std::string>& Fixed, const std::vector<std::string>& Analysed,
          const std::string& Weight = "", const std::string& Filter = "", const std::vector<std::string>& Groups = {}) {
    int Code = -1;
    TqxCorr Engine(*Data, Store.Event(), &Out, B, Code, Fixed, Analysed, Weight, Filter, Groups);
    Mode = Engine.Mode();
    Message = Engine.ErrorMessage();
    return Code;
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  template <class T>
  T& Stored(std::size_t I) const {
    return dynamic_cast<T&>(*Store.Objects.at(I));
  }
  static double Cell(const TqxDataSet& Tests, int Row, const char* Col) {
    return Tests.Get(Row, Tests.GetStruct().IndexOf(Col));
  }

  TqxRecordingNotifier Notices;
  std::unique_ptr<TqxNotifierScope> Scope;
  std::unique_ptr<TqxDataSet> Data = Mtcars();
  TqxBXML_Output Out;
  TStoreRecorder Store;
  int Mode = 0;
  std::string Message;
};

// mpg and wt in the four modes; the matrix and its tests kept so the numbers can be read.
TEST_F(CorrEngine, FourModesAgainstR) {
  struct Case {
    std::vector<std::string> Fixed;
    std::string Weight;
    int Mode;
    double R, T, P;
    const char* Label;
  };
  const Case Cases[] = {
      // R: cor.test(mtcars$mpg, mtcars$wt)
      {{}, "", 1, -0.8676593765172278, -9.559044146972111, 1.293958701350516e-10, "Matriz de correlações de Pearson"},
      // R: r <- cor(resid(lm(mpg ~ hp)), resid(lm(wt ~ hp))); T <- r * sqrt(29 / (1 - r^2)); 2 * pt(-abs(T), 29)
      {{"hp"}, "", 2, -0.7512049049618648, -6.128695219810411, 1.119647136200046e-06, "Matriz de correlações parciais"},
      // R: cov.wt(mtcars[, c("mpg", "wt")], wt = mtcars$cyl, cor = TRUE)$cor[1, 2]; T on 30 df as above
      {{}, "cyl", 3, -0.849666341417523, -8.825396611821384, 7.720910903449463e-10,
       "Matriz de correlações de Pearson/ Peso: cyl"},
      // R: cov.wt of the residuals of lm(mpg ~ hp, weights = cyl) and lm(wt ~ hp, weights = cyl),
      // wt = cyl, cor = TRUE; T on 29 df
      {{"hp"}, "cyl", 4, -0.7537243231839048, -6.176182294867777, 9.834115228946183e-07,
       "Matriz de correlações parciais/ Peso: cyl"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Label);
    Store.Objects.clear();
    ASSERT_EQ(Run(Bits({4}), C.Fixed, {"mpg", "wt"}, C.Weight), CorrDone);
    EXPECT_EQ(Mode, C.Mode);
    ASSERT_EQ(Store.Objects.size(), 2u);
    const auto& M = Stored<TqxSymmetric>(0);
    EXPECT_EQ(M.GetName(), "Corr_mtcar");
    EXPECT_EQ(M.GetMLab(), C.Label);
    ExpectRel(M.Get(2, 1), C.R, 1e-9);
    const auto& Tests = Stored<TqxDataSet>(1);
    ExpectRel(Cell(Tests, 1, "Correl"), C.R, 1e-9);
    ExpectRel(Cell(Tests, 1, "T"), C.T, 1e-9);
    ExpectRel(Cell(Tests, 1, "Valor_p"), C.P, 1e-9);
  }
  // Nothing but the headers was written: bit 3 was off.
  for (const std::string& K : BlockKinds(Out)) EXPECT_TRUE(K == "text" || K == "link") << K;
  EXPECT_TRUE(Notes().empty());
}

TEST_F(CorrEngine, ThreeVariablesAndTwoFixed) {
  ASSERT_EQ(Run(Bits({4}), {}, {"mpg", "wt", "hp"}), CorrDone);
  ASSERT_EQ(Store.Objects.size(), 2u);
  const auto& M = Stored<TqxSymmetric>(0);
  // R: cor(mtcars[, c("mpg", "wt", "hp")])
  ExpectRel(M.Get(2, 1), -0.8676593765172278, 1e-9);
  ExpectRel(M.Get(3, 1), -0.7761683718265865, 1e-9);
  ExpectRel(M.Get(3, 2), 0.6587478873447591, 1e-9);
  EXPECT_EQ(Stored<TqxDataSet>(1).GetNRows(), 3);   // one test per pair

  Store.Objects.clear();
  ASSERT_EQ(Run(Bits({4}), {"hp", "cyl"}, {"mpg", "wt"}), CorrDone);
  ASSERT_EQ(Store.Objects.size(), 2u);
  const auto& T = Stored<TqxDataSet>(1);
  // R: r <- cor(resid(lm(mpg ~ hp + cyl)), resid(lm(wt ~ hp + cyl))); T <- r * sqrt(28 / (1 - r^2));
  //    2 * pt(-abs(T), 28)
  ExpectRel(Stored<TqxSymmetric>(0).Get(2, 1), -0.6285558628051462, 1e-9);
  ExpectRel(Cell(T, 1, "T"), -4.276365460187093, 1e-9);
  ExpectRel(Cell(T, 1, "Valor_p"), 0.0001994764974722317, 1e-9);
}

TEST_F(CorrEngine, ErrorsStopBeforeWriting) {
  EXPECT_EQ(Run(Bits({3, 5}), {}, {"mpg"}), CorrTooFewVariables);
  EXPECT_EQ(Out.BlockCount(), 0);
  EXPECT_EQ(Run(Bits({3, 5}), {}, {"mpg", "wt"}, "", "", {"nada"}), CorrGroupingFailed);
  EXPECT_EQ(Out.BlockCount(), 0);
  EXPECT_NE(Message.find("Variável < nada > Desconhecida"), std::string::npos) << Message;
  EXPECT_EQ(Run(Bits({3, 5}), {}, {"mpg", "naoexiste"}), CorrGroupingFailed);
  EXPECT_EQ(Out.BlockCount(), 0);
  EXPECT_FALSE(Message.empty());
  EXPECT_TRUE(Store.Objects.empty());
}

TEST_F(CorrEngine, HeaderLinesInOrder) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  Data->SetMLab("Carros");
  ASSERT_EQ(Run(Bits({}), {}, {"mpg", "wt"}), CorrDone);
  EXPECT_EQ(PropertyLines(Out), (Lines{{"Conjunto de Dados:", "mtcars - Carros"}, {"Correlações entre:", "mpg, wt"}}));
  Out.Clear();
  ASSERT_EQ(Run(Bits({}), {"hp", "cyl"}, {"mpg", "wt", "L := LN(mpg)"}, "cyl", "hp > 60", {"cylf"}), CorrDone);
  EXPECT_EQ(PropertyLines(Out), (Lines{{"Conjunto de Dados:", "mtcars - Carros"},
                                       {"Filtro:", "hp > 60"},
                                       {"Variáveis de Grupo:", "cylf"},
                                       {"Correlações entre:", "mpg, wt, L := LN(mpg)"},
                                       {"Parcial em relação a:", "hp, cyl"},
                                       {"Ponderada por:", "cyl"}}));
}

TEST_F(CorrEngine, OneMatrixPerGroupFollowedByItsResultsAndTheLink) {
  ASSERT_EQ(Run(Bits({3, 5, 6}), {}, {"mpg", "wt"}, "", "", {"cylf"}), CorrDone);
  const std::vector<std::string> Group = {"Corr_mtcar", "Corr_Test", "Estat_mtca", "link"};
  std::vector<std::string> Expected = {"text"};
  for (int g = 0; g < 3; ++g) Expected.insert(Expected.end(), Group.begin(), Group.end());
  EXPECT_EQ(BlockKinds(Out), Expected);
  const std::vector<std::string> Matrices = MatrixLines(Out);
  const char* Levels[] = {"4", "6", "8"};
  ASSERT_EQ(Store.Objects.size(), 3u);
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(Attribute(Matrices[static_cast<std::size_t>(3 * g)], "Label"),
              std::string("Matriz de correlações de Pearson - Grupo: ") + Levels[g]);
    // The statistics' label takes the group's without a separator.
    const auto& S = Stored<TqxGeneral>(static_cast<std::size_t>(g));
    EXPECT_NE(S.GetMLab().find(std::string("Grupo: ") + Levels[g]), std::string::npos) << S.GetMLab();
    EXPECT_EQ(S.GetMLab().find(std::string(" - Grupo")), std::string::npos) << S.GetMLab();
  }
}

TEST_F(CorrEngine, GroupCorrelationsAgainstR) {
  ASSERT_EQ(Run(Bits({4}), {}, {"mpg", "wt"}, "", "", {"cylf"}), CorrDone);
  // R: with(subset(mtcars, cyl == g), cor.test(mpg, wt)) for g = 4, 6, 8: estimate, statistic, p.value
  const double Expected[3][3] = {{-0.7131848262008522, -3.052250529759449, 0.01374278198674074},
                                 {-0.6815498151643415, -2.082605375643894, 0.0917576601720352},
                                 {-0.6503580064057889, -2.965802575638743, 0.01179280975651212}};
  ASSERT_EQ(Store.Objects.size(), 6u);
  for (int g = 0; g < 3; ++g) {
    const auto& M = Stored<TqxSymmetric>(static_cast<std::size_t>(2 * g));
    const auto& T = Stored<TqxDataSet>(static_cast<std::size_t>(2 * g + 1));
    EXPECT_EQ(M.GetName(), "Corr_mtcar");
    ExpectRel(M.Get(2, 1), Expected[g][0], 1e-9);
    ExpectRel(Cell(T, 1, "T"), Expected[g][1], 1e-9);
    ExpectRel(Cell(T, 1, "Valor_p"), Expected[g][2], 1e-9);
  }
  // Only "Armazena" for the matrix: none of it was written.
  EXPECT_EQ(MatrixLines(Out).size(), 0u);
}

TEST_F(CorrEngine, KeptGroupDataSetsLeaveTheEngine) {
  // The group sets are handed over (bit 2) and must stay alive after the engine is gone.
  ASSERT_EQ(Run(Bits({1, 2}), {}, {"mpg", "wt"}, "", "", {"cylf"}), CorrDone);
  // Written first (bit 1), then handed over.
  EXPECT_EQ(BlockKinds(Out), (std::vector<std::string>{"text", "mtcars_1", "link", "mtcars_2", "link", "mtcars_3", "link"}));
  ASSERT_EQ(Store.Objects.size(), 3u);
  EXPECT_EQ(Stored<TqxDataSet>(0).GetNRows(), 11);   // cyl == 4: 11 cars (R: table(mtcars$cyl))
  EXPECT_EQ(Stored<TqxDataSet>(2).GetNRows(), 14);
  EXPECT_EQ(Stored<TqxDataSet>(2).GetMLab(), "Grupo: 8");
}

TEST_F(CorrEngine, AResultMissingInOneGroupIsNotTakenFromTheGroupBefore) {
  // Group "b" has 3 rows: the simple test needs more, and the weighted routine gives nothing.
  Data = NumericDataSet("curto", {{"x", {1, 2, 3, 4, 5, 1, 2, 3}}, {"y", {2, 1, 4, 3, 6, 1, 3, 2}}});
  auto G = std::make_unique<TqxQualitative>("g", "", 8);
  G->AddLevel("a");
  G->AddLevel("b");
  Data->AppendCol(std::move(G));
  for (int i = 1; i <= 8; ++i) Data->Set(i, 3, i <= 5 ? 0 : 1);
  ASSERT_EQ(Run(Bits({3, 4}), {}, {"x", "y"}, "", "", {"g"}), CorrDone);
  EXPECT_EQ(BlockKinds(Out), (std::vector<std::string>{"text", "Corr_curto", "Corr_Test", "link", "Corr_curto", "link"}));
  EXPECT_EQ(Notes(), std::vector<std::string>{CorrNoTestsMessage});
  EXPECT_EQ(Store.Objects.size(), 3u);   // matrix and tests of "a", matrix of "b"

  Out.Clear();
  Notices.Clear();
  Store.Objects.clear();
  Data->AppendCol(std::make_unique<TqxNumeric>("w", "", 15, 8));
  for (int i = 1; i <= 8; ++i) Data->Set(i, 4, 1);
  ASSERT_EQ(Run(Bits({3, 4}), {}, {"x", "y"}, "w", "", {"g"}), CorrDone);
  EXPECT_EQ(BlockKinds(Out), (std::vector<std::string>{"text", "Corr_curto", "WCorr_Test", "link", "link"}));
  EXPECT_EQ(Notes(), (std::vector<std::string>{CorrNoMatrixMessage, CorrNoTestsMessage}));
  EXPECT_EQ(Store.Objects.size(), 2u);
}

TEST_F(CorrEngine, NameTakesFiveCharactersNotBytes) {
  Data->SetName("ação_dados");
  ASSERT_EQ(Run(Bits({4}), {}, {"mpg", "wt"}), CorrDone);
  ASSERT_FALSE(Store.Objects.empty());
  // Five characters a, ç, ã, o, _ (a cut at five bytes would end inside "ã" and drop the "o");
  // matrix names hold no accents, so each accented letter becomes "_".
  EXPECT_EQ(Stored<TqxSymmetric>(0).GetName(), "Corr_a__o_");
}

}  // namespace
