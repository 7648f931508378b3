#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxContrasts.h"
#include "qxExceptions.h"
#include "qxKindsTestSupport.h"

namespace {

class Contrasts : public KindsTest {};

const double r2 = std::sqrt(2.0), r6 = std::sqrt(6.0), r20 = std::sqrt(20.0);

TEST_F(Contrasts, ContrastMatricesMatchR) {
  // R: contr.sum(3), contr.treatment(3), contr.helmert(3) (whose column j is j times ours).
  const std::unique_ptr<TqxGeneral> C = MakeControlContrasts(3);
  EXPECT_TRUE(ElementsNear(*C, {{1, 0}, {0, 1}, {-1, -1}}));
  EXPECT_EQ(C->GetName(), "Controle");
  const std::unique_ptr<TqxGeneral> B = MakeBinaryContrasts(3);
  EXPECT_TRUE(ElementsNear(*B, {{0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(B->GetRowName(1), "Niv_1");
  EXPECT_EQ(B->GetColName(2), "Bin_2");
  EXPECT_EQ(B->GetName(), "Experim");
  const std::unique_ptr<TqxGeneral> H = MakeHelmertContrasts(3);
  const Rows2D RHelmert = {{-1, -1}, {1, -1}, {0, 2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(H->Get(i, j) * j, RHelmert[i - 1][j - 1], 1E-15);
  EXPECT_EQ(H->GetMLab(), "Matriz de contrastes de Helmert");
  EXPECT_EQ(H->GetColName(1), "C_1");
}

TEST_F(Contrasts, ReparametrisationsHoldTheMeanRowAndOneContrastPerRow) {
  const double t = 1.0 / 3;
  struct Case {
    std::unique_ptr<TqxGeneral> M;
    const char* Name;
    const char* SecondRow;
    Rows2D Expected;  // by hand
  };
  Case Cases[] = {
      {MakeMeanReparam(3), "LMedia", "M_1", {{1, t, t, t}, {0, 2 * t, -t, -t}, {0, -t, 2 * t, -t}}},
      {MakeProfileReparam(3), "Perfis", "P_1", {{1, t, t, t}, {0, 1, -1, 0}, {0, 0, 1, -1}}},
      {MakeControlReparam(3), "LControle", "D_1", {{1, t, t, t}, {0, 1, 0, -1}, {0, 0, 1, -1}}},
      {MakeHelmertReparam(3), "LHelmert", "H_1", {{1, t, t, t}, {0, -1, 1, 0}, {0, -0.5, -0.5, 1}}},
      {MakeIndicatorReparam(3), "LIndic", "t_2", {{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}}},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.M->GetName(), C.Name);
    EXPECT_TRUE(ElementsNear(*C.M, C.Expected, 1E-15)) << C.Name;
    EXPECT_EQ(C.M->GetRowName(2), C.SecondRow) << C.Name;
    EXPECT_EQ(*C.M->GetColNames(), (std::vector<std::string>{"M", "t_1", "t_2", "t_3"})) << C.Name;
  }
  const std::unique_ptr<TqxGeneral> H = MakeHelmertReparam(3);
  EXPECT_EQ(H->GetMLab(), "Matriz de reparametrização (MCS) com constrastes de Helemert");
  EXPECT_EQ(H->GetColWidth(), 9);
  EXPECT_EQ(H->GetPrecision(), 5);
  const std::unique_ptr<TqxGeneral> I = MakeIndicatorReparam(3);
  EXPECT_EQ(I->GetMLab(), "Matriz indicadora MCS");
  EXPECT_EQ(I->GetColWidth(), 8);
  EXPECT_EQ(I->GetPrecision(), 4);
  EXPECT_EQ(MakeControlReparam(2)->GetMLab(), "Matriz de reparametrização (MCS) - Desvios com último tratamento");
  EXPECT_EQ(MakeProfileReparam(2)->GetMLab(), "Matriz de reparametrização (MCS) utilizando perfis");
  EXPECT_EQ(MakeMeanReparam(2)->GetMLab(), "Matriz de reparametrização (MCS) utilizando contrastes simples");
}

TEST_F(Contrasts, OneLevelGivesNoContrastColumnsAndOnlyTheMeanRow) {
  const std::unique_ptr<TqxGeneral> H = MakeHelmertContrasts(1);
  EXPECT_EQ(H->GetNRows(), 1);
  EXPECT_EQ(H->GetNCols(), 0);
  EXPECT_TRUE(ElementsNear(*MakeMeanReparam(1), {{1, 1}}));
  EXPECT_TRUE(ElementsNear(*MakeIndicatorReparam(1), {{1, 1}}));
}

TEST_F(Contrasts, OrthogonalPolynomialsMatchR) {
  // R: contr.poly(4), exactly (-3, -1, 1, 3)/sqrt(20), (1, -1, -1, 1)/2, (-1, 3, -3, 1)/sqrt(20).
  const std::unique_ptr<TqxGeneral> P = MakeOrthoPolyContrasts(*Vec({1, 2, 3, 4}), 3);
  EXPECT_TRUE(ElementsNear(*P,
                           {{-3 / r20, 0.5, -1 / r20}, {-1 / r20, -0.5, 3 / r20}, {1 / r20, -0.5, -3 / r20},
                            {3 / r20, 0.5, 1 / r20}},
                           1E-12));
  EXPECT_EQ(P->GetName(), "PolOrt");
  EXPECT_EQ(P->GetRowName(4), "x_4");
  EXPECT_EQ(P->GetColName(3), "Pol_3");
  // Unequal spacing: Gram-Schmidt of 1, x, x^2 at x = 1, 2, 4 in exact arithmetic (sympy).
  EXPECT_TRUE(ElementsNear(*MakeOrthoPolyContrasts(*Vec({1, 2, 4}), 2),
                           {{-0.61721339984836764104, 0.53452248382484876937},
                            {-0.15430334996209191026, -0.80178372573727315405},
                            {0.77151674981045955131, 0.26726124191242438468}},
                           1E-14));
}

TEST_F(Contrasts, WeightedPolynomialsAreOrthonormalUnderTheWeights) {
  // Weighted Gram-Schmidt of 1, x, x^2 in exact arithmetic (sympy).
  const std::unique_ptr<TqxGeneral> P = MakeWOrthoPolyContrasts(*Vec({1, 2, 4}), *Vec({1, 2, 3}), 2);
  EXPECT_TRUE(ElementsNear(*P,
                           {{-0.61684936950124870036, 0.67292658491045312767},
                            {-0.28038607704602213653, -0.50469493868283984575},
                            {0.39254050786443099114, 0.11215443081840885461}},
                           1E-14));
  EXPECT_EQ(P->GetName(), "WPolOrt");
  EXPECT_EQ(P->GetRowName(1), "Niv_1");
  EXPECT_EQ(P->GetColName(2), "Col2");
}

TEST_F(Contrasts, OrthoPolyReparamHasOneRowPerDegree) {
  const std::unique_ptr<TqxGeneral> R = MakeOrthoPolyReparam(*Vec({1, 2, 3}), 2);
  const double t = 1.0 / 3;
  EXPECT_TRUE(ElementsNear(*R, {{1, t, t, t}, {0, -1 / r2, 0, 1 / r2}, {0, 1 / r6, -2 / r6, 1 / r6}}, 1E-15));
  EXPECT_EQ(R->GetName(), "L_PolOrt");
  EXPECT_EQ(R->GetRowName(1), "M");
  EXPECT_EQ(R->GetRowName(3), "Pol_2");
  EXPECT_EQ(R->GetMLab(), "Matriz de reparametrização utilizando polinômios ortogonais");
  EXPECT_EQ(R->GetColWidth(), 9);
}

TEST_F(Contrasts, NothingLeftToNormaliseRaisesTheArithmeticFault) {
  // Every level at 0: the degree-1 residual is exactly 0.
  EXPECT_THROW(MakeOrthoPolyContrasts(*Vec({0, 0, 0}), 1), EMathError);
  // Weights summing to 0 leave no constant polynomial.
  EXPECT_THROW(MakeWOrthoPolyContrasts(*Vec({1, 2}), *Vec({1, -1}), 1), EMathError);
  EXPECT_THROW(MakeWOrthoPolyContrasts(*Vec({1, 2}), *Vec({1}), 1), ERangeError);
  EXPECT_THROW(MakeOrthoPolyContrasts(*Vec({1, 2}), -1), ERangeError);
}

TEST_F(Contrasts, OrthoPolyFitGivesTheWeightedLeastSquaresPolynomials) {
  std::unique_ptr<TqxMatrix> F;
  std::unique_ptr<TqxDFVec> SS;
  const std::unique_ptr<TqxGeneral> V = OrthoPolyFit(*Vec({1, 2, 3}), *Vec({1, 1, 1}), *Vec({2, 4, 6}), 1, F, SS);
  ASSERT_NE(F, nullptr);
  ASSERT_NE(SS, nullptr);
  EXPECT_NEAR(F->Get(2, 1), 0, 1E-14);  // by hand: y = 2x
  EXPECT_NEAR(F->Get(2, 2), 2, 1E-14);
  EXPECT_NEAR(SS->Get(2), 8, 1E-13);
  EXPECT_TRUE(ElementsNear(*V, {{-1 / r2}, {0}, {1 / r2}}, 1E-15));

  // Weighted fits of degree 0, 1 and 2 (sympy: (X'WX)^-1 X'Wy); the sums of squares are the
  // falls of the weighted residual sum of squares 29.4285714..., 13.5555555..., 6.75.
  OrthoPolyFit(*Vec({1, 2, 4, 5}), *Vec({1, 2, 3, 1}), *Vec({2, 3, 7, 4}), 2, F, SS);
  EXPECT_EQ(F->GetKind(), mkTriangular);
  EXPECT_TRUE(ElementsNear(*F, {{33.0 / 7, 0, 0}, {11.0 / 9, 10.0 / 9, 0}, {-23.0 / 6, 87.0 / 16, -35.0 / 48}}, 1E-12));
  EXPECT_NEAR(SS->Get(1), 12.472827609304498498, 1E-13);  // sum(w y) / sqrt(sum(w))
  EXPECT_NEAR(SS->Get(2), 15.873015873015873015, 1E-12);
  EXPECT_NEAR(SS->Get(3), 6.805555555555555556, 1E-12);
}

}  // namespace
