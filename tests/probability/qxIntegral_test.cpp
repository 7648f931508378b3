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

TEST(Integral, IntegralsNearTheDoublesLimitAreComputed) {
  // Estimates and sums near the double's limit: -exp(x) on [0, 700] is -(e^700 - 1) and
  // exp(x) on [0, 709] is e^709 - 1 (mpmath, 30 digits), both doubles although the first
  // trapezoid estimate of the second is not (354.5 e^709).
  struct {
    const char* Text;
    double B, Expected;
  } const Cases[] = {{"-EXP(X)", 700, -1.0142320547350045e304}, {"EXP(X)", 709, 8.2184074615549722e307}};
  for (const auto& C : Cases)
    for (TKind K : {TKind::Simpson, TKind::Romberg}) {
      auto I = Make(K, C.Text, 0, C.B);
      const double V = I->Integrate();
      EXPECT_NEAR(V / C.Expected, 1.0, 1e-9) << C.Text << " " << static_cast<int>(K);
    }
  // Times 2^200 an integral takes the same steps to the same digits although only its estimates
  // are kept scaled (its first, 275 e^550 2^200, is about 3.5E301): the scale is a power of two.
  const std::string Twice200 = "1606938044258990275541962092341162602522202993782792835301376";   // 2^200
  for (TKind K : {TKind::Trapezoid, TKind::Simpson, TKind::Romberg}) {
    auto Big = Make(K, ("EXP(X)*" + Twice200).c_str(), 0, 550), Small = Make(K, "EXP(X)", 0, 550);
    EXPECT_EQ(Big->Integrate(), std::ldexp(Small->Integrate(), 200)) << static_cast<int>(K);
    EXPECT_EQ(Big->GetSteps(), Small->GetSteps()) << static_cast<int>(K);
  }
}

TEST(Integral, AnIntegralBeyondTheDoubleRangeIsAnError) {
  // e^709 over [0, 3] is about 2.46E308, past the largest double (1.797E308).
  for (TKind K : {TKind::Trapezoid, TKind::Simpson, TKind::Romberg}) {
    auto I = Make(K, "EXP(709)", 0, 3);
    EXPECT_EQ(MathErrorText([&] { I->Integrate(); }), IntegralOverflow) << static_cast<int>(K);
  }
}
