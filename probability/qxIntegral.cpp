#include "qxIntegral.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "qxAvaliator.h"
#include "qxExceptions.h"
#include "qxGlib.h"

namespace {

constexpr double RelTolerance = 1e-10;
constexpr double FarAway = -1e30;  // "previous estimate" before the first one
constexpr int TrapezoidMaxSteps = 10;
constexpr int SimpsonMaxSteps = 20;
constexpr int RombergMaxSteps = 20;
constexpr int RombergOrder = 5;

bool Converged(double S, double Previous) { return std::fabs(S - Previous) < RelTolerance * std::fabs(Previous); }

// The largest estimate a run keeps unscaled: Simpson's 4t and the quotients of Neville's scheme
// (differences over steps down to 4^-19) stay far below the double's limit from there.
constexpr int ScaledExponentMax = 960;

}  // namespace

TqxIntegral::TqxIntegral(std::string_view Text, double ALower, double AUpper)
    : Evaluator(std::make_unique<TAvaliator>()), Lower(ALower), Upper(AUpper) {
  XIndex = Evaluator->GetTabVar()->AddNumeric("x", 0.0);
  SetExpression(Text);
}

TqxIntegral::~TqxIntegral() = default;

void TqxIntegral::SetExpression(std::string_view Text) {
  Evaluator->SetExpression(Text);
  Expression = Text;
}

void TqxIntegral::BeginRun() {
  NewPoints = 100;
  Trapezoid = 0;
  Scale = 0;
  Steps = 0;
  Evaluations = 0;
}

double TqxIntegral::Unscaled(double V) const {
  const double R = std::ldexp(V, Scale);
  if (!std::isfinite(R)) throw EMathError(IntegralOverflow);
  return R;
}

double TqxIntegral::F(double T) {
  Evaluator->GetTabVar()->SetNumericAt(XIndex, T);
  const TEvalResult& R = Evaluator->Evaluate();
  ++Evaluations;
  // A failed operation or a value without meaning (1/x at 0, LN(0)) would otherwise enter the
  // sums as the missing value -1E16 and give a huge wrong integral.
  if (R.Kind() == vtNull) throw EMathError("integrando indefinido");
  const double V = R.AsFloat();  // a vector or matrix result raises here
  if (!std::isfinite(V) || IsMissValue(V)) throw EMathError("integrando indefinido");
  return V;
}

double TqxIntegral::TrapezoidStep(int k, std::span<double> Kept) {
  const double a = Lower, b = Upper;
  Steps = k;
  // The refinement in extended precision, as it stands (the sums of values near the double's
  // limit pass it there).
  long double Next;
  std::int32_t m = 1;
  if (k == 1) {
    Next = static_cast<long double>(b - a) / 2 * (static_cast<long double>(F(a)) + F(b));
  } else {
    m = NewPoints;
    const double h = (b - a) / m;
    long double Sum = 0;
    double t = a + h / 2;
    for (std::int32_t i = 0; i < m; ++i, t += h) Sum += F(t);
    Next = (std::ldexp(static_cast<long double>(Trapezoid), Scale) + (b - a) * Sum / m) / 2;
  }
  // Limits a double apart by more than its range (b - a itself beyond it).
  if (!std::isfinite(Next)) throw EMathError(IntegralOverflow);
  // Kept small enough for the rules' arithmetic: the scale only grows within a run, by a power of
  // two, so the estimates held before keep their digits.
  if (Next != 0 && std::ilogb(Next) - Scale > ScaledExponentMax) {
    const int Grown = std::ilogb(Next);
    for (double& V : Kept) V = std::ldexp(V, Scale - Grown);
    Scale = Grown;
  }
  Trapezoid = static_cast<double>(std::ldexp(Next, -Scale));
  if (k == 1) {
    NewPoints = 1;
  } else {
    if (m > std::numeric_limits<std::int32_t>::max() / 2) throw EIntOverflow();
    NewPoints = 2 * m;
  }
  return Trapezoid;
}

void TqxIntegral::PolynomialExtrapolation(std::span<const double> X, std::span<const double> Y, double x, double& y,
                                          double& dy) {
  const int n = static_cast<int>(X.size());
  // 1-based views of the work arrays, as the scheme is written.
  auto Xi = [&](int i) { return X[static_cast<std::size_t>(i - 1)]; };
  std::vector<double> C(Y.begin(), Y.end()), D(Y.begin(), Y.end());
  auto Ci = [&](int i) -> double& { return C[static_cast<std::size_t>(i - 1)]; };
  auto Di = [&](int i) -> double& { return D[static_cast<std::size_t>(i - 1)]; };
  int ns = 1;
  double Dif = std::fabs(x - Xi(1));
  for (int i = 2; i <= n; ++i) {
    const double Dift = std::fabs(x - Xi(i));
    if (Dift < Dif) {
      ns = i;
      Dif = Dift;
    }
  }
  y = Y[static_cast<std::size_t>(ns - 1)];
  dy = 0;
  --ns;
  for (int m = 1; m <= n - 1; ++m) {
    for (int i = 1; i <= n - m; ++i) {
      const double ho = Xi(i) - x;
      const double hp = Xi(i + m) - x;
      const double w = Ci(i + 1) - Di(i);
      double Den = ho - hp;
      if (Den == 0.0) throw Exception("Erro na rotina de interpolacao polinomial");
      Den = w / Den;
      Di(i) = hp * Den;
      Ci(i) = ho * Den;
    }
    if (2 * ns < n - m) {
      dy = Ci(ns + 1);
    } else {
      dy = Di(ns);
      --ns;
    }
    y += dy;
  }
}

double TqxMIQtrapezio::Integrate() {
  BeginRun();
  double Previous = FarAway, S = 0;
  for (int k = 1; k <= TrapezoidMaxSteps; ++k) {
    S = TrapezoidStep(k, std::span<double>(&Previous, 1));
    if (Converged(S, Previous)) break;
    Previous = S;
  }
  return Unscaled(S);
}

double TqxMISimpson::Integrate() {
  BeginRun();
  double Previous[2] = {FarAway, FarAway};   // S and T of the step before
  double S = 0;
  for (int k = 1; k <= SimpsonMaxSteps; ++k) {
    const double T = TrapezoidStep(k, Previous);
    S = (4 * T - Previous[1]) / 3;
    if (Converged(S, Previous[0])) break;
    Previous[0] = S;
    Previous[1] = T;
  }
  return Unscaled(S);
}

double TqxMIRomberg::Integrate() {
  BeginRun();
  std::vector<double> H(RombergMaxSteps + 1), S(RombergMaxSteps + 1);
  H[0] = 1;  // entry k of the scheme is element k - 1
  double y = 0, dy = 0;
  for (int k = 1; k <= RombergMaxSteps; ++k) {
    const std::size_t j = static_cast<std::size_t>(k - 1);
    S[j] = TrapezoidStep(k, std::span<double>(S).first(j));
    if (k >= RombergOrder) {
      const std::size_t From = j + 1 - RombergOrder;
      PolynomialExtrapolation(std::span<const double>(H).subspan(From, RombergOrder),
                              std::span<const double>(S).subspan(From, RombergOrder), 0.0, y, dy);
      if (std::fabs(dy) < RelTolerance * std::fabs(y)) break;
    }
    S[j + 1] = S[j];
    H[j + 1] = H[j] / 4;
  }
  return Unscaled(y);
}
