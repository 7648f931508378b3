#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxTabelasComparacoesMultiplas.h"
#include "qxVec.h"

namespace {

// Vectors are not copyable: tests hold them by pointer.
std::unique_ptr<TqxDFVec> MakeVec(std::initializer_list<double> Values) {
  auto V = std::make_unique<TqxDFVec>(static_cast<int>(Values.size()));
  int I = 0;
  for (const double X : Values) V->Set(++I, X);
  return V;
}

std::vector<std::string> ColNames(const TqxGeneral& T) {
  std::vector<std::string> Names;
  for (int J = 1; J <= T.GetNCols(); ++J) Names.push_back(T.GetColName(J));
  return Names;
}

// Name, label, print format, column names and row count of a table.
void ExpectLayout(const TqxGeneral& T, const char* Name, const char* Label, const std::vector<std::string>& Cols,
                  int NRows) {
  EXPECT_EQ(T.GetName(), Name);
  EXPECT_EQ(T.GetMLab(), Label);
  EXPECT_EQ(ColNames(T), Cols);
  EXPECT_EQ(T.GetColWidth(), 10);
  EXPECT_EQ(T.GetPrecision(), 8);
  EXPECT_EQ(T.GetNRows(), NRows);
}

TEST(MakeTukeyTable, LayoutAndCriticalValues) {
  const auto T = MakeTukeyTable(4, *MakeVec({10, 20}), *MakeVec({0.05, 0.01}));
  ExpectLayout(*T, "Tab_Tukey", "Limites Críticos para o Teste da Amplitude Estudentizada (Tukey)",
               {"GL_Res", "Alfa", "Trat2", "Trat3", "Trat4"}, 4);
  ASSERT_EQ(T->GetNRows(), 4);
  // Exact studentized-range quantiles (nested quadrature); p = 2 is sqrt(2) qt(1 - alpha/2, V).
  struct Row { double V, Alpha, Q[3]; } const Rows[] = {
      {10, 0.05, {3.1510641833, 3.87677675, 4.3265821157}},
      {10, 0.01, {4.4820283965, 5.2701615371, 5.7685914335}},
      {20, 0.05, {2.9499977977, 3.5779347252, 3.9582935609}},
      {20, 0.01, {4.0239180071, 4.6392200828, 5.0180161315}},
  };
  for (int I = 1; I <= 4; ++I) {
    const Row& R = Rows[I - 1];
    EXPECT_EQ(T->Get(I, 1), R.V);
    EXPECT_EQ(T->Get(I, 2), R.Alpha);
    for (int P = 2; P <= 4; ++P) EXPECT_NEAR(T->Get(I, P + 1), R.Q[P - 2], 1e-6 * R.Q[P - 2]) << I << " " << P;
  }
}

TEST(MakeTukeyTable, DegenerateRequests) {
  // Level 0 asks for the quantile at P = 1: missing cells, no hang.
  const auto Zero = MakeTukeyTable(3, *MakeVec({10}), *MakeVec({0.0}));
  ASSERT_EQ(Zero->GetNRows(), 1);
  EXPECT_EQ(Zero->Get(1, 3), MissValue);
  EXPECT_EQ(Zero->Get(1, 4), MissValue);
  // A missing or too small degree of freedom gives missing cells for every number of means.
  const auto Small = MakeTukeyTable(3, *MakeVec({MissValue, 0.5}), *MakeVec({0.05}));
  for (int I = 1; I <= 2; ++I)
    for (int J = 3; J <= 4; ++J) EXPECT_EQ(Small->Get(I, J), MissValue);
  const auto One = MakeTukeyTable(1, *MakeVec({10}), *MakeVec({0.05}));
  EXPECT_EQ(ColNames(*One), (std::vector<std::string>{"GL_Res", "Alfa"}));
  EXPECT_EQ(MakeTukeyTable(4, *MakeVec({}), *MakeVec({0.05}))->GetNRows(), 0);
}

TEST(MakeDuncanTable, LayoutAndCriticalValues) {
  const auto T = MakeDuncanTable(4, *MakeVec({10, 20}));
  ExpectLayout(*T, "Duncan", "Limites Críticos para o Teste de Amplitude Múltipla de Duncan",
               {"GL_Res", "Alfa", "Amp_2", "Amp_3", "Amp_4"}, 6);
  ASSERT_EQ(T->GetNRows(), 6);
  const double Alphas[6] = {0.05, 0.01, 0.1, 0.05, 0.01, 0.1};
  const double Degrees[6] = {10, 10, 10, 20, 20, 20};
  for (int I = 1; I <= 6; ++I) {
    EXPECT_EQ(T->Get(I, 1), Degrees[I - 1]);
    EXPECT_EQ(T->Get(I, 2), Alphas[I - 1]);
  }
  // By hand from Duncan's approximating polynomials (l = 1/DF, r = 1/sqrt(h)).
  const double Row1[3] = {3.145394, 3.289411, 3.381774};
  const double Row5[3] = {4.026533375, 4.1989985, 4.320256};
  for (int P = 2; P <= 4; ++P) {
    EXPECT_NEAR(T->Get(1, P + 1), Row1[P - 2], 1e-9);
    EXPECT_NEAR(T->Get(5, P + 1), Row5[P - 2], 1e-9);
  }
  EXPECT_EQ(ColNames(*MakeDuncanTable(1, *MakeVec({10}))), (std::vector<std::string>{"GL_Res", "Alfa"}));
  EXPECT_EQ(MakeDuncanTable(3, *MakeVec({}))->GetNRows(), 0);
}

}  // namespace
