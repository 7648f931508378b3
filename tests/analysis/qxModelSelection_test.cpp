#include "qxModelSelection.h"

#include <gtest/gtest.h>

#include "RegressionTestSupport.h"
#include "qxGeneral.h"

using namespace qxreg;

namespace {

class SelectionTest : public ::testing::Test, public TRegressionFixture {
protected:
  SelectionTest() { M.Options.set(9); }  // store "Coefic"
  void Hald(const std::string& Formula = "y ~ x1 + x2 + x3 + x4", TColumns Extra = {}) {
    TColumns Cols = HaldColumns();
    for (auto& C : Extra) Cols.push_back(C);
    ASSERT_TRUE(Evaluate(Cols, Formula));
  }
};

std::vector<std::string> SelectionNames(const std::vector<TqxSelectionStep>& Steps) {
  std::vector<std::string> N;
  for (const TqxSelectionStep& S : Steps) N.push_back((S.Entered ? "+" : "-") + S.Name);
  return N;
}

// Every cell of a table, row by row.
std::vector<double> SelectionCells(const TqxMatrix& T) {
  std::vector<double> C;
  for (int i = 1; i <= T.GetNRows(); ++i)
    for (int j = 1; j <= T.GetNCols(); ++j) C.push_back(T.Get(i, j));
  return C;
}

TEST_F(SelectionTest, AllRegressionsByAdjustedRSquared) {
  Hald();
  TqxAllReg A(M, 2, 2);
  A.SetResponse(1);
  A.Run();
  const TqxDataSet& S = *A.Summary();
  ASSERT_EQ(S.GetNRows(), 2);
  // R: summary(lm(y ~ x1 + x2 + x4))$adj.r.squared; Cp = RSS/sigma2_full - n + 2p
  qxfix::ExpectRel(S.Get(1, ColOf(S, "R2Ajust")), 0.9764472682672, 1e-12);
  qxfix::ExpectRel(S.Get(1, ColOf(S, "Cp")), 3.018233473487, 1e-10);
  qxfix::ExpectRel(S.Get(2, ColOf(S, "R2Ajust")), 0.9763795722921, 1e-12);
  qxfix::ExpectRel(S.Get(2, ColOf(S, "Cp")), 3.041279723064, 1e-10);
  EXPECT_EQ(S.Get(1, ColOf(S, "NumPar")), 4);
  // Presence codes: "X" 0, "." 1; first model x1 + x2 + x4, second x1 + x2 + x3.
  const double First[] = {0, 0, 1, 0}, Second[] = {0, 0, 0, 1};
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(S.Get(1, 8 + d), First[d]);
    EXPECT_EQ(S.Get(2, 8 + d), Second[d]);
  }
}

TEST_F(SelectionTest, AllRegressionsVisitEverySubsetOnce) {
  Hald();
  TqxAllReg A(M, 1, 100);
  A.SetResponse(1);
  A.Run();
  const TqxDataSet& S = *A.Summary();
  ASSERT_EQ(S.GetNRows(), 15);
  std::vector<int> Seen(16, 0);
  for (int i = 1; i <= 15; ++i) {
    int Mask = 0;
    for (int d = 0; d < 4; ++d)
      if (S.Get(i, 8 + d) == 0) Mask |= 1 << d;
    ++Seen[static_cast<std::size_t>(Mask)];
    EXPECT_EQ(S.Get(i, ColOf(S, "NumPar")), 1 + __builtin_popcount(static_cast<unsigned>(Mask)));
  }
  for (int m = 1; m < 16; ++m) EXPECT_EQ(Seen[static_cast<std::size_t>(m)], 1) << m;
  // R: summary(lm(y ~ x1 + x2 + x3 + x4))$r.squared heads the list
  qxfix::ExpectRel(S.Get(1, 1), 0.9823756204077, 1e-12);
}

TEST_F(SelectionTest, AllRegressionsWithAnAliasedRegressor) {
  // z copies x2: every subset holding both fits only one of them; no subset is lost.
  Hald("y ~ x1 + x2 + z", {{"z", HaldColumns()[1].second}});
  TqxAllReg A(M, 1, 100);
  A.SetResponse(1);
  A.Run();
  const TqxDataSet& S = *A.Summary();
  ASSERT_EQ(S.GetNRows(), 7);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_FALSE(S.Get(i, 9) == 0 && S.Get(i, 10) == 0) << i;  // never x2 and z together
    // The F of a model with one regressor is not divided by 0 degrees of freedom.
    EXPECT_FALSE(Missing(S.Get(i, 3))) << i;
  }
}

TEST_F(SelectionTest, AllRegressionsRefuseMoreThanTwentyRegressors) {
  TColumns Cols{{"y", {}}};
  std::string Formula = "y ~ v1";
  for (int k = 1; k <= 25; ++k) Cols.push_back({"v" + std::to_string(k), {}});
  for (int k = 2; k <= 25; ++k) Formula += " + v" + std::to_string(k);
  // 30 rows of distinct, non-collinear values (by hand: powers of primes modulo 97).
  for (int i = 0; i < 30; ++i) {
    Cols[0].second.push_back(i % 7 + 0.5 * i);
    for (int k = 1; k <= 25; ++k) Cols[static_cast<std::size_t>(k)].second.push_back((i * 31 + k * k * 17 + i * i * k) % 97);
  }
  ASSERT_TRUE(Evaluate(Cols, Formula));
  TqxAllReg A(M, 1, 5);
  const int Blocks = Output.BlockCount();
  A.SetResponse(1);
  A.Run();
  EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"O método Todas as Regressões aceita no máximo 20 variáveis regressoras"});
  EXPECT_EQ(Output.BlockCount(), Blocks);
  EXPECT_EQ(A.Summary(), nullptr);
}

TEST_F(SelectionTest, ForwardSelectionOnHald) {
  Hald();
  TqxForwardSelection F(M, 0.5);
  F.SetResponse(1);
  F.Run();
  EXPECT_EQ(SelectionNames(F.Steps()), (std::vector<std::string>{"+X4", "+X1", "+X2"}));
  // R: add1(lm(y ~ 1), ~ x1 + x2 + x3 + x4, test = "F") and the following steps
  qxfix::ExpectRel(F.Steps()[0].P, 0.00057623, 1e-4);
  qxfix::ExpectRel(F.Steps()[1].P, 1.1053e-06, 1e-4);
  qxfix::ExpectRel(F.Steps()[2].P, 0.051687, 1e-4);
  // The table of the variables out: x3 only, p 0.89592 (R: add1 of x3 to x1 + x2 + x4).
  ASSERT_EQ(F.OutTable().GetNRows(), 1);
  qxfix::ExpectRel(F.OutTable().Get(1, 3), 0.89592, 1e-4);
  // The summary: first row's Acresc is 100, R2 R: summary(lm(y ~ x4))$r.squared.
  const TqxDataSet& S = *F.Summary();
  ASSERT_EQ(S.GetNRows(), 3);
  qxfix::ExpectRel(Cell(S, "X4", "R2"), 0.6745419641316, 1e-12);
  qxfix::ExpectRel(Cell(S, "X4", "Acresc"), 100, 1e-14);
  EXPECT_EQ(Cell(S, "X4", "Operacao"), 0);
}

TEST_F(SelectionTest, ForwardSelectionFirstTableOfVariablesOut) {
  Hald();
  TqxForwardSelection F(M, 0);  // no variable enters
  F.SetResponse(1);
  F.Run();
  const TqxGeneral& Out = F.OutTable();
  ASSERT_EQ(Out.GetNRows(), 4);
  EXPECT_EQ(Out.GetRowName(1), "X4");
  // R: cor(y, x4)^2; add1(..., test = "F") for x4
  qxfix::ExpectRel(Out.Get(1, 1), 0.6745419641316, 1e-12);
  qxfix::ExpectRel(Out.Get(1, 2), 22.79852, 1e-6);
  qxfix::ExpectRel(Out.Get(1, 3), 0.00057623, 1e-4);
  EXPECT_TRUE(F.Steps().empty());
  EXPECT_EQ(F.Summary()->GetNRows(), 0);
  // The coefficient table of the intercept-only model: the mean of y (R: mean(y)).
  ASSERT_NE(Last("Coefic"), nullptr);
  EXPECT_EQ(Last("Coefic")->GetNRows(), 1);
  qxfix::ExpectRel(Last("Coefic")->Get(1, 1), 95.42307692308, 1e-12);
}

TEST_F(SelectionTest, BackwardEliminationOnHald) {
  Hald();
  TqxBackwardElimination B(M, 0.10);
  B.SetResponse(1);
  B.Run();
  EXPECT_EQ(SelectionNames(B.Steps()), (std::vector<std::string>{"-X3", "-X4"}));
  // R: drop1(lm(y ~ x1 + x2 + x3 + x4), test = "F"), then drop1 of y ~ x1 + x2 + x4
  qxfix::ExpectRel(B.Steps()[0].P, 0.895923, 1e-5);
  qxfix::ExpectRel(B.Steps()[1].P, 0.205395, 1e-5);
  EXPECT_EQ(B.SweptCount, 3);
  const TqxMatrix& C = *Last("Coefic");
  EXPECT_EQ(C.GetNRows(), 3);
  // R: coef(lm(y ~ x1 + x2))
  qxfix::ExpectRel(C.Get(1, 1), 52.5773488820895, 1e-11);
  qxfix::ExpectRel(C.Get(2, 1), 1.4683057422156, 1e-11);
  qxfix::ExpectRel(C.Get(3, 1), 0.6622504912746, 1e-11);
  // R: coef(summary(lm(y ~ x1 + x2)))[, 2]
  qxfix::ExpectRel(C.Get(1, 2), 2.28617433450335472, 1e-10);
  qxfix::ExpectRel(C.Get(2, 2), 0.12130092360626668, 1e-10);
  qxfix::ExpectRel(C.Get(3, 2), 0.04585472146852279, 1e-10);
}

TEST_F(SelectionTest, BackwardEliminationDownToNothing) {
  Hald();
  TqxBackwardElimination B(M, 0);
  B.SetResponse(1);
  B.Run();
  EXPECT_EQ(B.Steps().size(), 4u);
  EXPECT_EQ(B.SweptCount, 1);
  EXPECT_EQ(B.Summary()->GetNRows(), 3);
  EXPECT_EQ(Last("Coefic"), nullptr);  // no coefficients
}

TEST_F(SelectionTest, StepwiseSelectionOnHald) {
  Hald();
  TqxStepwiseSelection S(M, 0.15, 0.15);
  S.SetResponse(1);
  S.Run();
  EXPECT_EQ(SelectionNames(S.Steps()), (std::vector<std::string>{"+X4", "+X1", "+X2", "-X4"}));
  EXPECT_EQ(S.SweptCount, 3);
  EXPECT_EQ(S.Summary()->GetNRows(), 4);
  EXPECT_EQ(Cell(*S.Summary(), "X4", "Operacao"), 0);
  EXPECT_EQ(S.Summary()->Get(4, 1), 1);  // "Exclusão"
}

TEST_F(SelectionTest, SecondResponseIsRunAsIfAlone) {
  TColumns Extra{{"y2", {10, 30, 20, 50, 40, 60, 80, 70, 90, 100, 120, 110, 130}}};
  const std::string Both = "y y2 ~ x1 + x2 + x3 + x4", Alone = "y2 ~ x1 + x2 + x3 + x4";
  struct Run {
    std::vector<double> Summary;
    std::vector<std::string> Steps;
  };
  auto Backward = [&](const std::string& Formula, int Response) {
    Hald(Formula, Extra);
    TqxBackwardElimination B(M, 0.10);
    for (int j = 1; j <= Response; ++j) {
      B.SetResponse(j);
      B.Run();
    }
    return Run{SelectionCells(*B.Summary()), SelectionNames(B.Steps())};
  };
  auto All = [&](const std::string& Formula, int Response) {
    Hald(Formula, Extra);
    TqxAllReg A(M, 5, 3);
    for (int j = 1; j <= Response; ++j) {
      A.SetResponse(j);
      A.Run();
    }
    return SelectionCells(*A.Summary());
  };
  const Run B2 = Backward(Both, 2), B1 = Backward(Alone, 1);
  EXPECT_EQ(B2.Steps, B1.Steps);
  ASSERT_EQ(B2.Summary.size(), B1.Summary.size());
  for (std::size_t i = 0; i < B1.Summary.size(); ++i) EXPECT_NEAR(B2.Summary[i], B1.Summary[i], 1e-9);
  const std::vector<double> A2 = All(Both, 2), A1 = All(Alone, 1);
  ASSERT_EQ(A2.size(), A1.size());
  for (std::size_t i = 0; i < A1.size(); ++i) EXPECT_NEAR(A2[i], A1[i], 1e-9);
}

}  // namespace
