#include "qxLSMeans.h"

#include <cmath>

#include <gtest/gtest.h>

#include "LinearModelTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxNotifier.h"

using namespace qxlm;

namespace {

class LSMeansTest : public ::testing::Test {
protected:
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope{Notes};
  TqxBXML_Output Output;
  std::unique_ptr<TqxLMManager> M = std::make_unique<TqxLMManager>();

  void Run(TqxDataSet& D, const std::string& Formula) {
    M->Output = &Output;
    M->SetDataSet(&D);
    M->ModelText = Formula;
    M->Options.set(2);
    M->Options.set(77);
    M->EvaluateModel();
    ASSERT_EQ(M->Failed, 0);
    M->FrameIndex = 0;
    M->CreateAnova();
    ASSERT_NE(M->Model, nullptr);
  }
  // The table of the term for response 1.
  const TqxDataSet* Table(const std::string& Term) const {
    const auto* E = dynamic_cast<const TqxLSMeansTables*>(M->TermsOf(0).TermByName(Term).Extra.get());
    return E && !E->Tables.empty() ? E->Tables[0].get() : nullptr;
  }
};

TEST_F(LSMeansTest, BalancedCovarianceAdjustedMeans) {
  const std::vector<double> Y = {36, 41, 39, 42, 49, 40, 48, 39, 45, 44, 35, 37, 42, 34, 32};
  const std::vector<double> X = {20, 25, 24, 25, 32, 22, 28, 22, 30, 28, 21, 23, 26, 21, 15};
  std::vector<int> G;
  for (int i = 0; i < 15; ++i) G.push_back(i / 5);
  auto D = MakeData("C", {{"y", Y}, {"x", X}}, {{"M", {"1", "2", "3"}, G}});
  Run(*D, "y ~ M + x");
  ASSERT_EQ(M->Kind, 1);
  const TqxDataSet* T = Table("M");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->GetName(), "MMQy");
  EXPECT_EQ(T->GetMLab(), "Médias de mínimos quadrados para o termo M");
  ASSERT_EQ(T->GetNRows(), 3);
  ASSERT_EQ(T->GetNCols(), 6);
  // R: predict(lm(y ~ M + x), data.frame(M, x = mean(x)), se.fit = TRUE); X vcov X'.
  const double Mean[] = {40.3824130879346, 41.4192229038855, 38.7983640081800};
  const double SE[] = {0.723625211270502, 0.744416933352723, 0.787878466626378};
  const double Cov1[] = {0.5236334463862770, 0.0258984084765996, -0.0406974990346610};
  for (int h = 1; h <= 3; ++h) {
    EXPECT_EQ(T->Get(h, 1), h - 1);
    EXPECT_NEAR(T->Get(h, 2), Mean[h - 1], 1e-11);
    EXPECT_NEAR(T->Get(h, 3), SE[h - 1], 1e-12);
    EXPECT_NEAR(T->Get(1, 3 + h), Cov1[h - 1], 1e-12);
  }
  // The covariate and the regression row get no table.
  EXPECT_EQ(Table("REGRESSÃO"), nullptr);
}

TEST_F(LSMeansTest, IncompleteDesignEstimableMeansOnly) {
  const std::vector<double> Y = {10.53, 11.65, 11.80, 12.05, 13.36, 15.38, 17.78, 14.79, 14.69, 13.31, 14.75, 16.72};
  const std::vector<int> A = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
  const std::vector<int> B = {0, 0, 1, 1, 1, 2, 2, 0, 0, 1, 1, 1};
  auto D = MakeData("U", {{"y", Y}}, {{"A", {"a1", "a2"}, A}, {"B", {"b1", "b2", "b3"}, B}});
  Run(*D, "y ~ A*B");
  ASSERT_EQ(M->Kind, 4);
  // a1 averages three observed cells (R: the mean of predict at (1,1), (1,2), (1,3) and
  // sqrt(l' vcov l)); a2 needs the empty cell (2,3): not estimable.
  const TqxDataSet* TA = Table("A");
  ASSERT_NE(TA, nullptr);
  EXPECT_NEAR(TA->Get(1, 2), 13.3577777777778, 1e-12);
  EXPECT_NEAR(TA->Get(1, 3), 0.477585047875396, 1e-12);
  EXPECT_EQ(TA->Get(2, 2), MissValue);
  EXPECT_EQ(TA->Get(2, 3), MissValue);
  EXPECT_EQ(TA->Get(1, 5), MissValue);
  // R: lm(y ~ A*B); the means of predict over A = 1, 2 at each B, with sqrt(l' vcov l).
  const TqxDataSet* TB = Table("B");
  ASSERT_NE(TB, nullptr);
  EXPECT_NEAR(TB->Get(1, 2), 12.915, 1e-12);
  EXPECT_NEAR(TB->Get(2, 2), 13.665, 1e-12);
  EXPECT_EQ(TB->Get(3, 2), MissValue);
  EXPECT_NEAR(TB->Get(1, 3), 0.620401175891551, 1e-12);
  EXPECT_NEAR(TB->Get(2, 3), 0.506555438918992, 1e-12);
  EXPECT_NEAR(TB->Get(1, 5), 0.0, 1e-12);  // R: l1' vcov l2
}

}  // namespace
