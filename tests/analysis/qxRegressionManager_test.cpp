// The regressions as the linear-model manager runs them: per response, per group, with the plot
// host, hypothesis matrices, selection arguments and the multivariate route.
#include <gtest/gtest.h>

#include "RegressionTestSupport.h"
#include "qxGeneral.h"
#include "qxMRegression.h"
#include "qxModelSelection.h"
#include "qxSymmetric.h"
#include "qxURegression.h"

using namespace qxreg;

namespace {

// Records what the manager asks of the plot window.
struct TPlotCalls {
  int Resets = 0;
  std::vector<int> ShownResponses;
  std::vector<double> FirstLeverage;
};

class TPlotHost : public IqxRegressionPlotHost {
public:
  explicit TPlotHost(TPlotCalls& C) : Calls(C) {}
  void Reset() override { ++Calls.Resets; }
  void ShowForModel(TqxLinearModel& Model) override {
    auto& U = dynamic_cast<TqxUReg&>(Model);
    Calls.ShownResponses.push_back(U.Response());
    Calls.FirstLeverage.push_back(U.GetLeverages()->Get(1));
  }
  TPlotCalls& Calls;
};

class RegressionManagerTest : public ::testing::Test, public TRegressionFixture {
protected:
  // Centred level-N titles of the output, in order.
  std::vector<std::string> Titles(int Level) const {
    std::vector<std::string> R;
    const std::string Open = "<title" + std::to_string(Level) + ">";
    for (int b = 0; b < Output.BlockCount(); ++b)
      for (const std::string& L : Output.Block(b).Lines) {
        const std::size_t P = L.find(Open);
        if (P == std::string::npos) continue;
        const std::size_t S = P + Open.size();
        R.push_back(L.substr(S, L.find('<', S) - S));
      }
    return R;
  }
  bool OutputHas(const std::string& Text) const {
    for (int b = 0; b < Output.BlockCount(); ++b)
      for (const std::string& L : Output.Block(b).Lines)
        if (L.find(Text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(RegressionManagerTest, FullModelPerResponseWithPlotsAndHypothesis) {
  TPlotCalls Calls;
  M.RegressionCharts = std::make_unique<TPlotHost>(Calls);
  TColumns Cols = HaldColumns();
  Cols.push_back({"y2", {10, 30, 20, 50, 40, 60, 80, 70, 90, 100, 120, 110, 130}});
  ASSERT_TRUE(Evaluate(Cols, "y y2 ~ x1 + x2", {8, 9, 13, 17, 40}));
  TqxGeneral H(1, 3);
  H.Set(1, 2, 1);
  M.RunRegression(0, &H);
  EXPECT_EQ(M.Model, nullptr);
  EXPECT_EQ(Titles(2), (std::vector<std::string>{"Resposta: y", "Resposta: y2"}));
  EXPECT_EQ(CountStored("Coefic"), 2);
  EXPECT_EQ(Calls.Resets, 1);
  EXPECT_EQ(Calls.ShownResponses, (std::vector<int>{1, 2}));
  EXPECT_TRUE(OutputHas("Quadro da Análise da Variação - Hipóteses Lineares - para y2"));
  EXPECT_TRUE(OutputHas("Modelos_Lineares/Coeficientes.htm"));
  // The first response's influence set stays whole in the tree after the second's was made and
  // the model freed: its estimate of row 1 (R: fitted(lm(y ~ x1 + x2))[1]).
  TqxMatrix* First = nullptr;
  for (std::size_t i = 0; i < Stored.Objects.size(); ++i)
    if (Stored.Matrix(i)->GetName() == "yInfl") First = Stored.Matrix(i);
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last("y2Infl"), nullptr);
  qxfix::ExpectRel(First->Get(1, ColOf(*First, "Estim")), 80.07400185073915, 1e-11);
  EXPECT_TRUE(Notes.Notices().empty());
}

TEST_F(RegressionManagerTest, SelectionMethodsWithTheirArguments) {
  ASSERT_TRUE(Evaluate(HaldColumns(), "y ~ x1 + x2 + x3 + x4", {9}));
  // All regressions: Value1 1 is criterion 2, Value2 the number of models.
  M.RunRegression(4, nullptr, 1, 2);
  EXPECT_TRUE(OutputHas("Critério: Coeficiente de Determinação Ajustado - Decrescente"));
  EXPECT_TRUE(OutputHas("Número Máximo de Modelos: 2"));
  EXPECT_EQ(Titles(3).back(), "Resposta: y");
  EXPECT_TRUE(OutputHas("Selecao de Variaveis.htm#todas"));
  // Backward elimination: Value1 the exit probability.
  M.RunRegression(1, nullptr, 0.1, 0);
  EXPECT_TRUE(OutputHas("Nível de significância para exclusão: 0.1"));
  EXPECT_TRUE(OutputHas("Passo 1 - Variável excluída: X3"));
  EXPECT_TRUE(OutputHas("Passo 2 - Variável excluída: X4"));
  EXPECT_EQ(Last("Coefic")->GetNRows(), 3);
  // Stepwise: Value1 exit, Value2 entry.
  M.RunRegression(3, nullptr, 0.15, 0.15);
  EXPECT_TRUE(OutputHas("Probabilidade para Saída  : 0.15"));
  EXPECT_TRUE(OutputHas("Passo: 1 - Variável incluída: X4"));
  EXPECT_TRUE(OutputHas("Selecao de Variaveis.htm#stepwise"));
  // Forward: Value2 entry.
  M.RunRegression(2, nullptr, 0, 0.5);
  EXPECT_TRUE(OutputHas("Probabilidade para Inclusão: 0.5"));
  EXPECT_TRUE(OutputHas("Passo 3 - Variável incluída: X2"));
  EXPECT_TRUE(Notes.Notices().empty());
}

TEST_F(RegressionManagerTest, MultivariateRoute) {
  ASSERT_TRUE(Evaluate(MtcarsColumns(), "mpg qsec ~ disp + hp + wt", {44, 50}, true, false));
  EXPECT_EQ(M.ModelKind(nullptr, 0), 18);
  M.RunRegression(0);  // nothing for kind 18
  EXPECT_EQ(CountStored("MultEstat"), 0);
  M.RunMultivariateRegression(nullptr, nullptr, 0.05);
  EXPECT_EQ(M.Failed, 0);
  EXPECT_NE(M.Model, nullptr);
  // R: Wilks' lambda of all four parameters
  qxfix::ExpectRel(Cell(*Last("MultEstat"), "Wilks", "Valor"), 0.0006082786401636, 1e-9);
  EXPECT_EQ(Last("ICSimult")->GetNRows(), 32);
  // W'EW singular: no test, no intervals, the message and Failed; earlier results untouched.
  TqxGeneral W(2, 2);
  W.Set(1, 1, 1);
  W.Set(1, 2, 1);
  M.RunMultivariateRegression(nullptr, &W, 0.05);
  EXPECT_NE(M.Failed, 0);
  EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"Problemas na especificação da análise"});
  EXPECT_EQ(CountStored("MultEstat"), 1);
  EXPECT_EQ(CountStored("ICSimult"), 1);
  // A C of the wrong size: the same.
  TqxGeneral C(3, 1);
  M.RunMultivariateRegression(&C, nullptr, 0.05);
  EXPECT_EQ(M.Failed, MRegDimensionError);
  EXPECT_EQ(Notes.Notices().size(), 2u);
}

// The weighted sums of squares and products: R cov.wt(cbind(x1, x2, y), wt = w / sum(w),
// method = "ML") times sum(w), and its center, for Hald with w = 1,2,3,...,1,2,3,4.
TEST_F(RegressionManagerTest, WeightedSumsOfSquaresAndProducts) {
  TColumns Cols = HaldColumns();
  Cols.push_back({"w", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4}});
  M.WeightVar = "w";
  ASSERT_TRUE(Evaluate(Cols, "y ~ x1 + x2"));
  qxlm::TTestRegression R(M);
  R.BuildIncidence();
  R.BuildModelMatrix();
  TqxLIVec Used(0);
  for (int c = 2; c <= R.ModelMatrix->GetNCols() - 1; ++c) Used.Append(c);
  R.ComputeWeightedSSP(Used);
  const TqxMatrix& S = *R.SSP;
  ASSERT_EQ(S.GetNRows(), 4);
  EXPECT_EQ(R.ObsCount, 13);
  EXPECT_DOUBLE_EQ(R.SumWeights, 28);
  EXPECT_DOUBLE_EQ(S.Get(1, 1), 1.0 / 28);
  const double Means[] = {7.392857142857142, 51.571428571428569, 97.678571428571416};
  for (int a = 0; a < 3; ++a) qxfix::ExpectRel(S.Get(a + 2, 1), Means[a], 1e-14);
  const double SSP[3][3] = {{694.6785714285714, 860.7142857142858, 1558.435714285714},
                            {860.7142857142858, 5424.8571428571422, 4742.542857142858},
                            {1558.4357142857141, 4742.5428571428583, 5453.527142857143}};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b <= a; ++b) qxfix::ExpectRel(S.Get(a + 2, b + 2), SSP[a][b], 1e-13);
  EXPECT_EQ(S.GetColName(1), "Intercep");
  EXPECT_EQ(S.GetColName(4), "y");
}

}  // namespace
