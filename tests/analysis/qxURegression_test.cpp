#include "qxURegression.h"

#include <gtest/gtest.h>

#include "RegressionTestSupport.h"
#include "qxGeneral.h"
#include "qxSymmetric.h"

using namespace qxreg;

namespace {

class URegTest : public ::testing::Test, public TRegressionFixture {
protected:
  std::unique_ptr<TqxUReg> Fit(const TColumns& Cols, const std::string& Formula, std::vector<int> Bits = {},
                               bool Intercept = true) {
    Bits.push_back(9);   // store "Coefic"
    Bits.push_back(13);  // store "Quadro"
    EXPECT_TRUE(Evaluate(Cols, Formula, Bits, Intercept));
    M.ClassDescription = ModelKindDescription(12);
    auto R = std::make_unique<TqxUReg>(M);
    R->SetResponse(1);
    R->WriteCoefficients();
    R->WriteAnovaTable(true);
    return R;
  }
};

// ---- NIST StRD linear regression ----------------------------------------------------------------

struct TNistCase {
  const char* File;
  int Degree;          // 0: the file's own columns x1..xk; else powers x..x^Degree
  bool Intercept;
  double MinCoef, MinSE;
};

TEST_F(URegTest, NistLinearRegressionReferenceData) {
  // Minimum digits correct against the NIST certified values.
  const TNistCase Cases[] = {
      {"Longley", 0, true, 10, 10}, {"Norris", 1, true, 12, 10},   {"Pontius", 2, true, 10, 8},
      {"Wampler1", 5, true, 6, 6},  {"Wampler2", 5, true, 6, 6},   {"Wampler3", 5, true, 6, 6},
      {"Wampler4", 5, true, 6, 6},  {"Wampler5", 5, true, 6, 6},   {"NoInt1", 1, false, 10, 10},
      {"NoInt2", 1, false, 10, 10},
  };
  for (const TNistCase& C : Cases) {
    SCOPED_TRACE(C.File);
    TNistLinear N;
    if (!N.Read(C.File)) QX_NIST_UNAVAILABLE();
    TColumns Cols{{"y", {}}};
    std::string Formula = "y ~";
    const int K = C.Degree == 0 ? static_cast<int>(N.Rows[0].size()) - 1 : C.Degree;
    for (int k = 1; k <= K; ++k) {
      Cols.push_back({"x" + std::to_string(k), {}});
      Formula += (k > 1 ? " + x" : " x") + std::to_string(k);
    }
    for (const auto& R : N.Rows) {
      Cols[0].second.push_back(R[0]);
      for (int k = 1; k <= K; ++k)
        Cols[static_cast<std::size_t>(k)].second.push_back(C.Degree == 0 ? R[static_cast<std::size_t>(k)]
                                                                         : std::pow(R[1], k));
    }
    auto Reg = Fit(Cols, Formula, {}, C.Intercept);
    const TqxMatrix* Coef = Last("Coefic");
    ASSERT_NE(Coef, nullptr);
    const std::size_t First = C.Intercept ? 0 : 1;  // NoInt files certify B1 only
    ASSERT_EQ(static_cast<std::size_t>(Coef->GetNRows()), N.B.size() + First - (C.Intercept ? 0 : 1));
    const bool Exact = N.ResidualSD == 0;
    for (std::size_t i = 0; i < N.B.size(); ++i) {
      const int Row = static_cast<int>(i) + 1;
      EXPECT_GE(NistLRE(Coef->Get(Row, 1), N.B[i]), C.MinCoef) << "B" << i + (C.Intercept ? 0 : 1);
      if (Exact) {
        // An exact fit: standard errors 0, T and p missing.
        EXPECT_EQ(Coef->Get(Row, 2), 0.0);
        EXPECT_TRUE(Missing(Coef->Get(Row, 3)));
        EXPECT_TRUE(Missing(Coef->Get(Row, 4)));
      } else {
        EXPECT_GE(NistLRE(Coef->Get(Row, 2), N.SE[i]), C.MinSE) << "SE" << i;
      }
    }
    const std::vector<double> Aux = Reg->AuxiliaryStats();
    if (Exact) {
      EXPECT_EQ(Aux[0], 0.0);
      EXPECT_GE(Last("Quadro")->Get(2, 2), 0.0);  // residual SS
    } else {
      EXPECT_GE(NistLRE(Aux[0], N.ResidualSD), C.MinSE);
    }
    EXPECT_GE(NistLRE(Aux[1], N.R2), C.MinSE);
  }
}

TEST_F(URegTest, FilipIsEitherRightOrShowsAnAliasedRegressor) {
  TNistLinear N;
  if (!N.Read("Filip")) QX_NIST_UNAVAILABLE();
  std::string Regressors;
  const TColumns Cols = FilipColumns(N, Regressors);
  auto Reg = Fit(Cols, "y ~ " + Regressors);
  const TqxMatrix* Coef = Last("Coefic");
  ASSERT_NE(Coef, nullptr);
  if (Coef->GetNRows() == 11) {
    for (int i = 1; i <= 11; ++i) EXPECT_GE(NistLRE(Coef->Get(i, 1), N.B[static_cast<std::size_t>(i - 1)]), 7);
  } else {
    EXPECT_LT(Coef->GetNRows(), 11);
    EXPECT_LT(Reg->SweptCount, 11);
    EXPECT_EQ(Last("Quadro")->Get(1, 1), Reg->SweptCount - 1);  // regression df
  }
}

// Filip's x to x^10: in exact arithmetic x6, x8 and x10 keep less than 1E-8 of their corrected
// sums of squares after the regressors before them (mpmath, 60 digits: 6.6E-9, 1.3E-9 and
// 1.4E-10), so the sweep leaves them out. The output names them, in the words the analyses of
// variance use and by the names the coefficient table gives its rows (upper-cased), before that
// table, which has a row for each of the other eight.
TEST_F(URegTest, FilipNamesTheRegressorsLeftOut) {
  TNistLinear N;
  if (!N.Read("Filip")) QX_NIST_UNAVAILABLE();
  std::string Regressors;
  const TColumns Cols = FilipColumns(N, Regressors);
  auto Reg = Fit(Cols, "y ~ " + Regressors, {8});
  ExpectLeftOutBefore(Output, "Coefic", {"X6", "X8", "X10"});
  EXPECT_EQ(Last("Coefic")->GetNRows(), 8);
  EXPECT_EQ(Reg->SweptCount, 8);
}

// ---- Hald: coefficients, tables and a linear hypothesis ---------------------------------------------

TEST_F(URegTest, HaldCoefficientsAndTables) {
  auto Reg = Fit(HaldColumns(), "y ~ x1 + x2 + x3 + x4");
  const TqxMatrix& C = *Last("Coefic");
  // R: coef(lm(y ~ x1 + x2 + x3 + x4))
  const double B[] = {62.4053692999178, 1.5511026475084, 0.5101675796849, 0.1019094035797, -0.1440610290710};
  ASSERT_EQ(C.GetNRows(), 5);
  for (int i = 1; i <= 5; ++i) qxfix::ExpectRel(C.Get(i, 1), B[i - 1], 1e-9);
  EXPECT_EQ(C.GetRowName(1), "Intercep");
  const TqxMatrix& Q = *Last("Quadro");
  // R: anova of the full model against y ~ 1; summary(...)$sigma, r.squared, adj.r.squared
  EXPECT_EQ(Cell(Q, "Regressão", "GL"), 4);
  qxfix::ExpectRel(Cell(Q, "Regressão", "SQ"), 2667.8994376, 1e-9);
  qxfix::ExpectRel(Cell(Q, "Regressão", "F"), 111.47917, 1e-7);
  EXPECT_EQ(Cell(Q, "Resíduo", "GL"), 8);
  qxfix::ExpectRel(Cell(Q, "Resíduo", "SQ"), 47.86363935, 1e-9);
  EXPECT_TRUE(Missing(Cell(Q, "Total", "F")));
  const std::vector<double> Aux = Reg->AuxiliaryStats();
  qxfix::ExpectRel(Aux[0], 2.446007955591, 1e-11);
  qxfix::ExpectRel(Aux[1], 0.9823756204077, 1e-12);
  qxfix::ExpectRel(Aux[2], 0.9735634306115, 1e-12);

  // R: V = vcov/sigma^2; (Cb)' (C V C')^-1 (Cb) for C = rows (0,1,0,0,0), (0,0,1,0,0)
  TqxGeneral H(2, 5);
  H.Set(1, 2, 1);
  H.Set(2, 3, 1);
  H.SetRowName(1, "b1");
  H.SetRowName(2, "b2");
  std::unique_ptr<TqxDataSet> T = Reg->TestHypothesis(H);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(Cell(*T, "HipGlobal", "GL"), 2);
  qxfix::ExpectRel(Cell(*T, "HipGlobal", "SQ"), 127.8743653595, 1e-10);
  qxfix::ExpectRel(Cell(*T, "HipGlobal", "F"), 10.68655598235, 1e-10);
  qxfix::ExpectRel(Cell(*T, "b1", "SQ"), 25.95091137753, 1e-10);
  qxfix::ExpectRel(Cell(*T, "b1", "F"), 4.337473995656, 1e-10);
  qxfix::ExpectRel(Cell(*T, "b2", "SQ"), 2.972478241135, 1e-10);
  qxfix::ExpectRel(Cell(*T, "b2", "F"), 0.4968244423485, 1e-10);
  EXPECT_TRUE(Notes.Notices().empty());

  // A matrix of 4 columns is refused and writes nothing.
  const int Blocks = Output.BlockCount();
  TqxGeneral Narrow(1, 4);
  Narrow.Set(1, 2, 1);
  EXPECT_EQ(Reg->TestHypothesis(Narrow), nullptr);
  EXPECT_EQ(Output.BlockCount(), Blocks);
  EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"Matriz dos coeficientes com dimensão inadequada"});
}

TEST_F(URegTest, LongleyCollinearityAndVarianceInflation) {
  TNistLinear N;
  if (!N.Read("Longley")) QX_NIST_UNAVAILABLE();
  TColumns Cols{{"y", {}}};
  for (int k = 1; k <= 6; ++k) Cols.push_back({"x" + std::to_string(k), {}});
  for (const auto& R : N.Rows)
    for (std::size_t k = 0; k < 7; ++k) Cols[k].second.push_back(R[k]);
  auto Reg = Fit(Cols, "y ~ x1 + x2 + x3 + x4 + x5 + x6", {7});
  const TqxGeneral* Num = Reg->Collinearity();
  ASSERT_NE(Num, nullptr);
  ASSERT_EQ(Num->GetNRows(), 7);
  EXPECT_EQ(Num->GetColName(2), "IndCond");
  // mpmath, 60 digits: sqrt(lambda_max/lambda) of X'X with unit diagonal
  const double Ind[] = {1, 9.141720519870, 12.25573504927, 25.33660709862, 230.4239460019, 1048.080298004,
                        43275.0435872};
  for (int r = 1; r <= 7; ++r) qxfix::ExpectRel(Num->Get(r, 2), Ind[r - 1], r == 7 ? 1e-6 : 1e-8);
  // Each variable's shares of its variance add up to 1 (by construction of the table).
  for (int q = 3; q <= 9; ++q) {
    double S = 0;
    for (int r = 1; r <= 7; ++r) S += Num->Get(r, q);
    EXPECT_NEAR(S, 1, 1e-12);
  }
  // R: diag(solve(cor(X)))
  const double VIF[] = {135.532438280018, 1788.513482718448, 33.618890596054,
                        3.588930193446,   399.151022312670,  758.980597407009};
  const TqxMatrix& C = *Last("Coefic");
  for (int i = 0; i < 6; ++i) {
    qxfix::ExpectRel(C.Get(i + 2, 8), VIF[i], 1e-8);
    qxfix::ExpectRel(C.Get(i + 2, 9), 1 / VIF[i], 1e-8);
  }
}

// ---- Influence and prediction ---------------------------------------------------------------------

TEST_F(URegTest, InfluenceMeasuresOfCars) {
  auto Reg = Fit(CarsColumns(), "dist ~ speed", {16, 17});
  Reg->WriteInfluence();
  TqxMatrix* I = Last("distInfl");
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(Reg->InfluenceData(), I);
  ASSERT_EQ(I->GetNRows(), 50);
  const auto V = [&](const char* Col, int Row) { return I->Get(Row, ColOf(*I, Col)); };
  // Term names are upper-cased, so the DFBETAS columns are "IntercepB" and "SPEEDB".
  // R: hatvalues, rstandard, rstudent, dffits, cooks.distance, covratio, dfbetas (observation 49);
  // DCookM, AndPreg and DMahalan from their formulas on R's h, r and t*.
  const struct {
    const char* Col;
    double Value;
  } Obs49[] = {{"DiagH", 0.07398540145985},  {"RSInt", 2.919060383126},   {"RSExt", 3.184992840075},
               {"DFitS", 0.9002695497758},   {"DCook", 0.3403959336064},  {"DCookM", 4.410402055832},
               {"RazCov", 0.7619397663896},  {"AndPreg", 0.7616293836917}, {"DMahalan", 2.855444107268},
               {"IntercepB", -0.5774732643841}, {"SPEEDB", 0.7690201357454}};
  for (const auto& E : Obs49) {
    ASSERT_GT(ColOf(*I, E.Col), 0) << E.Col;
    qxfix::ExpectRel(V(E.Col, 49), E.Value, 1e-9);
  }
  EXPECT_EQ(V("TipoObs", 49), 1);  // "DI"
  // R: predict(fit, interval = "confidence" / "prediction")[1, "lwr"]
  qxfix::ExpectRel(V("MInf95", 1), -12.32954332854, 1e-9);
  qxfix::ExpectRel(V("PredI95", 1), -34.49984245333, 1e-9);
  EXPECT_EQ(ColOf(*I, "ResPond"), 0);  // unweighted

  // Criteria: R qf(0.5, 2, 48); 2 sqrt(p/(n-p)); 2p/n; 1 -+ 3p/n; 1 - 2(p+1)/n; sqrt(4/n).
  auto Crit = Reg->InfluenceCriteria(true);
  qxfix::ExpectRel(Cell(*Crit, "DCook", "LimSup"), 0.7032536794438, 1e-10);
  qxfix::ExpectRel(Cell(*Crit, "DFitS", "LimSup"), 0.4082482904639, 1e-12);
  qxfix::ExpectRel(Cell(*Crit, "DFitS", "LimInf"), -0.4082482904639, 1e-12);
  qxfix::ExpectRel(Cell(*Crit, "DiagH", "LimSup"), 0.08, 1e-14);
  qxfix::ExpectRel(Cell(*Crit, "RazCov", "LimInf"), 0.88, 1e-14);
  qxfix::ExpectRel(Cell(*Crit, "RazCov", "LimSup"), 1.12, 1e-14);
  qxfix::ExpectRel(Cell(*Crit, "AndPreg", "LimInf"), 0.88, 1e-14);
  qxfix::ExpectRel(Cell(*Crit, "DFBetaS", "LimSup"), 0.2828427124746, 1e-12);
  auto Pred = Reg->InfluenceCriteria(false);
  qxfix::ExpectRel(Cell(*Pred, "DFitS", "LimSup"), 0.4, 1e-14);

  // Plot limits: x from 4 to 25; the partial residual of speed is speed minus its mean (15.4).
  const TqxGeneral& L = *Reg->PlotLimits();
  EXPECT_EQ(L.Get(1, 1), 4);
  EXPECT_EQ(L.Get(2, 1), 25);
  EXPECT_NEAR(L.Get(3, 1), 4 - 15.4, 1e-12);
  EXPECT_NEAR(L.Get(4, 1), 25 - 15.4, 1e-12);
  // R: coef(fit)[2] = 3.932408759124 times the limits
  qxfix::ExpectRel(L.Get(6, 1), 25 * 3.932408759124, 1e-11);
}

TEST_F(URegTest, RowWithAMissingRegressorIsInvalid) {
  TColumns Cols = CarsColumns();
  Cols[0].second[2] = MissValue;  // speed of observation 3
  auto Reg = Fit(Cols, "dist ~ speed", {17});
  Reg->WriteInfluence();
  TqxMatrix& I = *Reg->InfluenceData();
  ASSERT_EQ(I.GetNRows(), 50);
  EXPECT_EQ(I.Get(3, 1), 4);  // its response stays
  for (const char* Col : {"Estim", "DiagH", "Residuo", "RSExt", "DCook", "IntercepB"})
    EXPECT_TRUE(Missing(I.Get(3, ColOf(I, Col)))) << Col;
  EXPECT_EQ(I.Get(3, ColOf(I, "TipoObs")), 2);  // "INV"
  EXPECT_EQ(Reg->ObsCount, 49);
  EXPECT_EQ(Reg->GetLeverages()->GetLen(), 49);
}

// Weighted fit: R lm(y ~ x1 + x2, weights = w) on Hald with w = 1,2,3,1,2,3,1,2,3,1,2,3,4.
TEST_F(URegTest, WeightedFitAgainstR) {
  TColumns Cols = HaldColumns();
  Cols.push_back({"w", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4}});
  M.WeightVar = "w";
  ASSERT_TRUE(Evaluate(Cols, "y ~ x1 + x2", {9, 13, 15, 17}));
  TqxUReg Reg(M);
  EXPECT_DOUBLE_EQ(Reg.SumWeights, 28);  // sum of the weights
  Reg.WriteCoefficients();
  const TqxMatrix& C = *Last("Coefic");
  // R: coef(summary(f))
  const double B[][2] = {{53.7337255063308348, 2.75085311459078952},
                         {1.4441036098064057, 0.16038376279682298},
                         {0.6451012732637186, 0.05739290354738494}};
  for (int i = 0; i < 3; ++i) {
    qxfix::ExpectRel(C.Get(i + 1, 1), B[i][0], 1e-12);
    qxfix::ExpectRel(C.Get(i + 1, 2), B[i][1], 1e-11);
  }
  const std::vector<double> Aux = Reg.AuxiliaryStats();
  qxfix::ExpectRel(Aux[0], 3.788984910966431, 1e-12);   // R: sigma
  qxfix::ExpectRel(Aux[1], 0.9736750065059548, 1e-12);  // R: r.squared
  Reg.WriteInfluence();
  Reg.WritePrediction();
  TqxMatrix& I = *Reg.InfluenceData();
  ASSERT_GT(ColOf(I, "ResPond"), 0);
  const auto V = [&](const char* Col, int Row) { return I.Get(Row, ColOf(I, Col)); };
  // R: hatvalues, predict(se.fit = TRUE), predict intervals (new observations of weight 1),
  // weighted.residuals, rstandard, rstudent, cooks.distance
  const struct {
    int Row;
    const char* Col;
    double Value;
  } Expected[] = {
      {1, "DiagH", 0.1803099855923307},    {13, "DiagH", 0.3418654892095119},   {1, "EPEstim", 1.608913756923126},
      {13, "EPEstim", 1.107695804878747},  {1, "MInf95", 77.03020062853673},    {13, "MSup95", 114.50974824536029},
      {1, "PredI95", 71.44310242555628},   {13, "PredS95", 120.83740703781754}, {1, "ResPond", -2.115083879832577},
      {13, "ResPond", -5.283296372655552}, {1, "RSInt", -0.6165664614100173},   {13, "RSExt", -1.9425977663986580},
      {13, "DCook", 0.51152736668532761},
  };
  for (const auto& E : Expected) qxfix::ExpectRel(V(E.Col, E.Row), E.Value, 1e-9);
  TqxMatrix& P = *Reg.PredictionData();
  EXPECT_EQ(P.GetName(), "yPred");
  EXPECT_GT(ColOf(P, "ResPond"), 0);
  EXPECT_EQ(ColOf(P, "DCook"), 0);
}

TEST_F(URegTest, PrintedTablesOfTheFit) {
  auto Reg = Fit(HaldColumns(), "y ~ x1 + x2 + x3 + x4", {4, 5, 6, 7, 8, 11, 12});
  std::string All;
  for (int b = 0; b < Output.BlockCount(); ++b)
    for (const std::string& L : Output.Block(b).Lines) All += L + "\n";
  for (const char* Label : {"Estatísticas para as variáveis do modelo", "Correlações entre as variáveis do modelo",
                            "Inversa, coeficientes e SQ Res", "Correlações entre os coeficientes",
                            "Diagnóstico de Colinearidade", "Estatísticas Auxiliares",
                            "Estimativas dos parâmetros, testes e intervalos de confiança para y",
                            "Quadro da Análise da Variação para y", "Modelos_Lineares/Quadro da Analise.htm",
                            "Modelos_Lineares/Colinearidade"})
    EXPECT_NE(All.find(Label), std::string::npos) << Label;
  EXPECT_TRUE(Notes.Notices().empty());
}

// ---- Degenerate fits ------------------------------------------------------------------------------

TEST_F(URegTest, ExactLineHasZeroErrorsAndMissingTests) {
  auto Reg = Fit({{"x", {1, 2, 3, 4, 5}}, {"y", {3, 5, 7, 9, 11}}}, "y ~ x");
  const TqxMatrix& C = *Last("Coefic");
  // By hand: y = 1 + 2x without error.
  EXPECT_NEAR(C.Get(1, 1), 1, 1e-13);
  EXPECT_NEAR(C.Get(2, 1), 2, 1e-14);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(C.Get(i, 2), 0);
    EXPECT_TRUE(Missing(C.Get(i, 3)));
    EXPECT_TRUE(Missing(C.Get(i, 4)));
  }
  const TqxMatrix& Q = *Last("Quadro");
  EXPECT_EQ(Cell(Q, "Resíduo", "SQ"), 0);
  EXPECT_TRUE(Missing(Cell(Q, "Regressão", "F")));
  EXPECT_TRUE(Missing(Cell(Q, "Regressão", "p")));
  EXPECT_EQ(Reg->AuxiliaryStats()[1], 1);
}

TEST_F(URegTest, DuplicatedRegressorIsAliased) {
  TColumns Cols = HaldColumns();
  Cols.push_back({"z", Cols[1].second});  // a copy of x2
  auto Reg = Fit(Cols, "y ~ x1 + x2 + z", {17});
  const TqxMatrix& C = *Last("Coefic");
  ASSERT_EQ(C.GetNRows(), 3);
  EXPECT_EQ(RowOf(C, "z") + RowOf(C, "Z"), 0);
  EXPECT_EQ(Reg->SweptCount, 3);
  EXPECT_EQ(Reg->ResidualDF, 10);
  EXPECT_EQ(Cell(*Last("Quadro"), "Regressão", "GL"), 2);
  // The influence set has a DFBETAS column per estimated parameter; the aliased regressor's
  // partial residuals and plot limits are missing.
  Reg->WriteInfluence();
  EXPECT_EQ(Reg->GetMatC()->GetNCols(), 3);
  const TqxGeneral& L = *Reg->PlotLimits();
  for (int r = 1; r <= 8; ++r) EXPECT_TRUE(Missing(L.Get(r, 3)));
  EXPECT_TRUE(Missing(Reg->PartialResiduals()->Get(1, 5)));
  // A hypothesis on the aliased regressor is refused.
  TqxGeneral H(1, 4);
  H.Set(1, 4, 1);
  EXPECT_EQ(Reg->TestHypothesis(H), nullptr);
  EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"Matriz dos coeficientes com dimensão inadequada"});
}

TEST_F(URegTest, NoResidualDegreesOfFreedom) {
  auto Reg = Fit({{"x", {1, 2}}, {"y", {3, 4}}}, "y ~ x", {17});
  EXPECT_EQ(Reg->ResidualDF, 0);
  const TqxMatrix& C = *Last("Coefic");
  EXPECT_NEAR(C.Get(2, 1), 1, 1e-14);  // by hand: the line through the two points
  for (int j = 2; j <= 6; ++j) EXPECT_TRUE(Missing(C.Get(2, j))) << j;
  EXPECT_TRUE(Missing(Reg->AuxiliaryStats()[0]));
  Reg->WriteInfluence();
  TqxMatrix& I = *Reg->InfluenceData();
  EXPECT_TRUE(Missing(I.Get(1, ColOf(I, "RSInt"))));
}

}  // namespace
