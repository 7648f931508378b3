#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxIntegral.h"

namespace {

enum class TKind { Trapezoid, Simpson, Romberg };

std::unique_ptr<TqxIntegral> Make(TKind K, const char* Text, double A, double B) {
  switch (K) {
    case TKind::Trapezoid: return std::make_unique<TqxMIQtrapezio>(Text, A, B);
    case TKind::Simpson: return std::make_unique<TqxMISimpson>(Text, A, B);
    case TKind::Romberg: return std::make_unique<TqxMIRomberg>(Text, A, B);
  }
  return nullptr;
}

std::string MathErrorText(const std::function<void()>& F) {
  try {
    F();
  } catch (const EMathError& E) {
    return E.Message();
  }
  return "no error";
}

}  // namespace

TEST(Integral, LinearIntegrandStopsAtTheFirstAgreeingStep) {
  // Exact for a straight line: ∫₀¹ x dx = 1/2 (by hand). The trapezoid rule agrees with itself
  // at step 2, Simpson's at step 3, Romberg's at its first extrapolation (step 5); steps k use
  // 2, 3, 5, 9, 17 evaluations in all.
  struct {
    TKind Kind;
    int Steps;
    int Evaluations;
  } const Cases[] = {{TKind::Trapezoid, 2, 3}, {TKind::Simpson, 3, 5}, {TKind::Romberg, 5, 17}};
  for (const auto& C : Cases) {
    auto I = Make(C.Kind, "X", 0, 1);
    EXPECT_NEAR(I->Integrate(), 0.5, 1e-15);
    EXPECT_EQ(I->GetSteps(), C.Steps);
    EXPECT_EQ(I->GetEvaluations(), C.Evaluations);
  }
}

TEST(Integral, SimpsonIsExactForCubicsAndSwappedLimitsChangeTheSign) {
  // ∫₀² x³ dx = 4 (by hand).
  TqxMISimpson S("X**3", 0, 2);
  EXPECT_NEAR(S.Integrate(), 4.0, 1e-12);
  S.SetLower(2);
  S.SetUpper(0);
  EXPECT_NEAR(S.Integrate(), -4.0, 1e-12);
}

TEST(Integral, SmoothIntegrandsAgreeWithClosedForms) {
  // ∫₀^π sin x dx = 2; ∫₁² 1/x dx = ln 2; ∫₀¹ exp(x) dx = e − 1 (by hand).
  struct {
    const char* Text;
    double A, B, Expected;
  } const Cases[] = {{"SEN(X)", 0, 3.141592653589793, 2.0},
                     {"1/X", 1, 2, 0.6931471805599453},
                     {"EXP(X)", 0, 1, 1.718281828459045}};
  for (const auto& C : Cases)
    for (TKind K : {TKind::Simpson, TKind::Romberg}) {
      auto I = Make(K, C.Text, C.A, C.B);
      EXPECT_NEAR(I->Integrate(), C.Expected, 1e-8 * std::fabs(C.Expected)) << C.Text;
    }
  // The trapezoid rule gets fewer digits in its ten steps.
  TqxMIQtrapezio T("EXP(X)", 0, 1);
  EXPECT_NEAR(T.Integrate(), 1.718281828459045, 1e-6);
  EXPECT_EQ(T.GetSteps(), 10);
}

TEST(Integral, ExactlyZeroRunsEveryStep) {
  // Correct but slow: the relative test never passes on 0, so all 20 steps of Simpson's and
  // Romberg's rules (2^19 + 1 evaluations each) run.
  TqxMISimpson S("1", 2, 2);
  EXPECT_EQ(S.Integrate(), 0.0);
  EXPECT_EQ(S.GetSteps(), 20);
  EXPECT_EQ(S.GetEvaluations(), (1 << 19) + 1);
  TqxMIRomberg R("1", 2, 2);
  EXPECT_EQ(R.Integrate(), 0.0);
  EXPECT_EQ(R.GetSteps(), 20);
  TqxMIQtrapezio T("1", 2, 2);
  EXPECT_EQ(T.Integrate(), 0.0);
  EXPECT_EQ(T.GetSteps(), 10);
}

TEST(Integral, UndefinedIntegrandStopsWithAnError) {
  // 1/x at 0 and LN(0) have no value: the integral must not be summed from the missing value.
  for (TKind K : {TKind::Trapezoid, TKind::Simpson, TKind::Romberg}) {
    auto I = Make(K, "1/X", 0, 1);
    EXPECT_EQ(MathErrorText([&] { I->Integrate(); }), "integrando indefinido");
    auto L = Make(K, "LN(X)", 0, 1);
    EXPECT_EQ(MathErrorText([&] { L->Integrate(); }), "integrando indefinido");
  }
}

TEST(Integral, BadExpressionsFailAtCompilationAndNonNumbersAtEvaluation) {
  EXPECT_THROW(TqxMISimpson("X +* 2", 0, 1), Exception);
  TqxMISimpson S("X", 0, 1);
  EXPECT_THROW(S.SetExpression("(X"), Exception);
  EXPECT_EQ(S.GetExpression(), "X");
}

TEST(Integral, NevilleExtrapolationIsExactForPolynomials) {
  // The cubic 1 + 2t − t³ through four points, read at t = 0 and t = 3 (by hand: 1 and −20).
  const std::vector<double> X{1, 0.5, 0.25, 2};
  std::vector<double> Y;
  for (double t : X) Y.push_back(1 + 2 * t - t * t * t);
  double y = 0, dy = 0;
  TqxIntegral::PolynomialExtrapolation(X, Y, 0.0, y, dy);
  EXPECT_NEAR(y, 1.0, 1e-13);
  TqxIntegral::PolynomialExtrapolation(X, Y, 3.0, y, dy);
  EXPECT_NEAR(y, -20.0, 1e-12);
  const std::vector<double> Twice{1, 1, 0.5}, Y3{2, 2, 1.875};
  try {
    TqxIntegral::PolynomialExtrapolation(Twice, Y3, 0.0, y, dy);
    ADD_FAILURE() << "coinciding abscissae accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Erro na rotina de interpolacao polinomial");
  }
}
