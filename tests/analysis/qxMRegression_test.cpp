#include "qxMRegression.h"

#include <gtest/gtest.h>

#include "RegressionTestSupport.h"
#include "qxGeneral.h"

using namespace qxreg;

namespace {

class MRegTest : public ::testing::Test, public TRegressionFixture {
protected:
  std::unique_ptr<TqxMReg> Fit(std::vector<int> Bits = {}) {
    EXPECT_TRUE(Evaluate(MtcarsColumns(), "mpg qsec ~ disp + hp + wt", Bits, true, false));
    M.ClassDescription = ModelKindDescription(18);
    return std::make_unique<TqxMReg>(M);
  }
  // C with the three slopes as its columns.
  static std::unique_ptr<TqxGeneral> Slopes() {
    auto C = std::make_unique<TqxGeneral>(4, 3);
    for (int j = 1; j <= 3; ++j) C->Set(j + 1, j, 1);
    return C;
  }
};

TEST_F(MRegTest, EstimatesAndSumsOfSquaresOfMtcars) {
  auto R = Fit();
  const TqxGeneral& B = R->Estimates();
  ASSERT_EQ(B.GetNRows(), 4);
  EXPECT_EQ(B.GetRowName(1), "Itcp");
  EXPECT_EQ(B.GetRowName(2), "disp");
  // R: coef(lm(cbind(mpg, qsec) ~ disp + hp + wt, mtcars))
  qxfix::ExpectRel(B.Get(1, 1), 37.10550526903, 1e-11);
  qxfix::ExpectRel(B.Get(1, 2), 17.96505016345, 1e-11);
  // R: crossprod(resid(fit))
  const TqxGeneral& E = R->ResidualSSP();
  qxfix::ExpectRel(E.Get(1, 1), 194.99067472056, 1e-11);
  qxfix::ExpectRel(E.Get(1, 2), 17.19226774025, 1e-10);
  qxfix::ExpectRel(E.Get(2, 2), 31.59412283593, 1e-11);
  // Regression plus residual SS&P is the total (R: (n - 1) var(mpg)).
  qxfix::ExpectRel(R->RegressionSSP().Get(1, 1) + E.Get(1, 1), 31 * 36.3241028225806, 1e-12);
}

TEST_F(MRegTest, MultivariateTestsOfTheSlopes) {
  auto R = Fit({44});
  std::int16_t Err = 0;
  auto C = Slopes();
  R->TestHypothesis(C.get(), nullptr, Err);
  ASSERT_EQ(Err, 0);
  // R: E <- crossprod(resid(fit)); H from the hypothesis; eigen(solve(E) %*% H)$values
  ASSERT_GE(R->Eigenvalues().size(), 2u);
  qxfix::ExpectRel(R->Eigenvalues()[0], 4.865022334695, 1e-9);
  qxfix::ExpectRel(R->Eigenvalues()[1], 1.672397981772, 1e-9);
  const TqxMatrix& T = *Last("MultEstat");
  qxfix::ExpectRel(Cell(T, "Wilks", "Valor"), 0.06380125103738, 1e-9);
  qxfix::ExpectRel(Cell(T, "Pillai", "Valor"), 1.455301903177, 1e-9);
  qxfix::ExpectRel(Cell(T, "Hot_Lawley", "Valor"), 6.537420316466, 1e-9);
  qxfix::ExpectRel(Cell(T, "Roy", "Valor"), 4.865022334695, 1e-9);
  // Without C every parameter is tested (R: the same with H for C = I4).
  R->TestHypothesis(nullptr, nullptr, Err);
  ASSERT_EQ(Err, 0);
  qxfix::ExpectRel(Cell(*Last("MultEstat"), "Wilks", "Valor"), 0.0006082786401636, 1e-9);
}

TEST_F(MRegTest, SimultaneousIntervals) {
  auto R = Fit({50});
  std::int16_t Err = 0;
  R->SimultaneousIntervals(nullptr, nullptr, Err, 0.05);
  ASSERT_EQ(Err, 0);
  const TqxMatrix& I = *Last("ICSimult");
  ASSERT_EQ(I.GetNRows(), 4 * 2 * 4);
  // (disp, mpg): parameter 2, response 1, rows 4 * 2 * (2 - 1) + 4 * (1 - 1) + method.
  // R: confint half-width; qt(0.025/4, 28) etc. through eigen-free formulas with qf.
  const double H[] = {0.02120049128219, 0.02762843009287, 0.03410127570987, 0.02729805938915};
  for (int m = 0; m < 4; ++m) {
    const int Row = 8 + 1 + m;
    EXPECT_EQ(I.Get(Row, 3), m);
    qxfix::ExpectRel(I.Get(Row, 5), H[m], 1e-9);
    qxfix::ExpectRel(I.Get(Row, 4), -0.000937009, 1e-5);  // R: coef(fit)["disp", "mpg"]
  }
}

// Filip's x to x^10 with two responses, y and 2y + 1: the sweep leaves out x6, x8 and x10 as the
// univariate regression does (in exact arithmetic they keep less than 1E-8 of their corrected
// sums of squares after the regressors before them; mpmath, 60 digits: 6.6E-9, 1.3E-9 and
// 1.4E-10). The output names them before the first table, which has rows for the other eight.
TEST_F(MRegTest, FilipNamesTheRegressorsLeftOut) {
  TNistLinear N;
  if (!N.Read("Filip")) QX_NIST_UNAVAILABLE();
  std::string Regressors;
  TColumns Cols = FilipColumns(N, Regressors);
  std::vector<double> Twice;
  for (double y : Cols[0].second) Twice.push_back(2 * y + 1);
  Cols.push_back({"z", Twice});
  ASSERT_TRUE(Evaluate(Cols, "y z ~ " + Regressors, {45, 46}, true, false));
  M.ClassDescription = ModelKindDescription(18);
  TqxMReg R(M);
  ExpectLeftOutBefore(Output, "XXInv", {"x6", "x8", "x10"});
  const TqxGeneral& B = R.Estimates();
  std::vector<std::string> Rows;
  for (int i = 1; i <= B.GetNRows(); ++i) Rows.push_back(B.GetRowName(i));
  EXPECT_EQ(Rows, (std::vector<std::string>{"Itcp", "x1", "x2", "x3", "x4", "x5", "x7", "x9"}));
  EXPECT_EQ(R.SweptCount, 8);

  // A fit that keeps every regressor writes none.
  Output.Clear();
  auto Full = Fit({46});
  ExpectLeftOutBefore(Output, "EstParam", {});
}

TEST_F(MRegTest, BadShapesAndSingularErrorMatrix) {
  auto R = Fit({41, 44, 50});
  std::int16_t Err = 0;
  TqxGeneral Wrong(3, 2);
  R->TestHypothesis(&Wrong, nullptr, Err);
  EXPECT_EQ(Err, MRegDimensionError);
  EXPECT_EQ(CountStored("MultEstat"), 0);
  // W with two equal columns: W'EW is singular.
  TqxGeneral W(2, 2);
  W.Set(1, 1, 1);
  W.Set(1, 2, 1);
  const int Blocks = Output.BlockCount();
  R->TestHypothesis(nullptr, &W, Err);
  EXPECT_EQ(Err, MRegSingularError);
  EXPECT_EQ(CountStored("MultEstat"), 0);
  EXPECT_EQ(Output.BlockCount(), Blocks);
}

}  // namespace
