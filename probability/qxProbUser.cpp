/*
 * Evaluates user-defined distributions, continuous ones by numerical integration of an expression
 * and discrete ones by lookup and summation over a table. Both constructors reject a density or
 * table whose total is not 1 within tolerance, so the later methods can take normalised input for
 * granted. Either kind then reduces itself to four raw moments, which MomentMeasures turns into
 * the descriptive figures. The continuous class keeps two engines for one expression: Integral for
 * probabilities, whose limits change from call to call, and Evaluator for single density values.
 */
#include "qxProbUser.h"

#include <cmath>
#include <string>
#include <vector>

#include "qxAvaliator.h"
#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxIntegral.h"
#include "qxNumText.h"
#include "qxProbVec.h"
#include "qxVec.h"

namespace {

constexpr double DensityTolerance = 1e-6;

const char* UserDistText(std::uint16_t Code) {
  switch (Code) {
    case qxpeProbability: return "Valor de probabilidade fora da amplitude (0, 1)";
    case qxpeVariable: return "Valor da variável fora da amplitude permitida";
    case 2: return "Esta não é uma distribuição de probabilidade válida.";
    default: return "";
  }
}

// Mean, variance, standard deviation, skewness and kurtosis (not excess) from the raw moments
// E1..E4.
std::vector<double> MomentMeasures(double E1, double E2, double E3, double E4) {
  // Expands the central moments in raw ones. For values 0 and 1 with probability 0.5 each, E1 to
  // E4 are all 0.5: the variance is 0.25, the skewness 0, and the kurtosis 0.0625/0.0625 = 1.
  const double Mu = E1, Var = E2 - Mu * Mu;
  const double Skew = (2 * Mu * Mu * Mu + E3 - 3 * Mu * E2) / std::pow(Var, 1.5);
  const double Kurt = (6 * Mu * Mu * E2 + E4 - 4 * Mu * E3 - 3 * Mu * Mu * Mu * Mu) / (Var * Var);
  return {Mu, Var, std::sqrt(Var), Skew, Kurt};
}

const std::vector<std::string> MeasureCols{"Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"};

}  // namespace

// ---- continuous -------------------------------------------------------------------------------

TqxProbUCont::TqxProbUCont(std::string_view AExpression, double ALower, double AUpper)
    : TqxProbCont(nullptr),
      Integral(std::make_unique<TqxMISimpson>(AExpression, ALower, AUpper)),
      Expression(AExpression),
      Lower(ALower),
      Upper(AUpper) {
  const double I = Integral->Integrate();
  // The negated comparison also rejects a NaN integral, which a plain "greater than" test would
  // let through.
  if (!(std::fabs(1 - I) <= DensityTolerance)) RaiseUserDistError(2, I);
  Evaluator = std::make_unique<TAvaliator>();
  // The position is kept so that EvaluateDensity can store each x directly in the evaluator's
  // table.
  XIndex = Evaluator->GetTabVar()->AddNumeric("x", 0.0);
  Evaluator->SetExpression(Expression);
}

TqxProbUCont::~TqxProbUCont() = default;

void TqxProbUCont::RaiseUserDistError(std::uint16_t Code, double Value) {
  // Set before the throw, so the flag stays set after a caller has caught the exception.
  ErrorFlag = true;
  std::string Text = UserDistText(Code);
  if (!IsMissValue(Value) && std::isfinite(Value)) Text += "\r\rValor = " + FormatFloat(Value, 12, 7);
  throw ERangeError(Text);
}

void TqxProbUCont::SetLimits(double A, double B) {
  // Checked before Integral is touched, so rejected limits leave the previous ones in force. A NaN
  // limit fails the chain too.
  if (!(Lower <= A && A < B && B <= Upper)) RaiseUserDistError(qxpeVariable, A < Lower ? A : B);
  Integral->SetLower(A);
  Integral->SetUpper(B);
  Integral->SetExpression(Expression);
}

// The limits stay in Integral afterwards; nothing restores the full support, so each probability
// must set its own pair.
double TqxProbUCont::IntervalProb(double A, double B) {
  SetLimits(A, B);
  return Integral->Integrate();
}

double TqxProbUCont::Probability(double X) { return IntervalProb(Lower, X); }

// Shared by Density and DensityValues, and makes no support test itself. Each call overwrites x in
// the one evaluator table, so calls on the same object must not overlap.
double TqxProbUCont::EvaluateDensity(double X) {
  Evaluator->GetTabVar()->SetNumericAt(XIndex, X);
  const TEvalResult& R = Evaluator->Evaluate();
  if (R.Kind() == vtNull) return MissValue;
  return FiniteOrMissing(R.AsFloat());
}

double TqxProbUCont::Density(double X) {
  if (X < Lower || X > Upper) RaiseUserDistError(qxpeVariable, X);
  return EvaluateDensity(X);
}

std::unique_ptr<TqxDFVec> TqxProbUCont::DensityValues(int N, std::unique_ptr<TqxDFVec>& X, double Start, double End) {
  if (N < 1) return nullptr;
  std::unique_ptr<TqxDFVec> Built;
  if (!X) {
    Built = std::make_unique<TqxDFVec>(N);
    // N steps but only N points, so End itself is left out: N = 4 over 0 to 1 gives 0, 0.25, 0.5,
    // 0.75.
    const double Step = (End - Start) / N;
    Built->Set(1, Start);
    for (int i = 1; i < N; ++i) Built->Set(i + 1, Built->Get(i) + Step);
  }
  const TqxDFVec& G = Built ? *Built : *X;
  auto R = std::make_unique<TqxDFVec>(N);
  for (int i = 1; i <= N; ++i) R->Set(i, EvaluateDensity(G.Get(i)));
  // Handed over only once every density is computed, so an exception during evaluation leaves the
  // caller's X empty.
  if (Built) X = std::move(Built);
  return R;
}

std::vector<double> TqxProbUCont::Measures() const {
  // The density is kept whole in parentheses, so "X + 0.5" becomes "(X + 0.5)*X".
  TqxMISimpson Moment("(" + Expression + ")*X", Lower, Upper);
  double E[4];
  std::string Text = "(" + Expression + ")";
  for (int k = 0; k < 4; ++k) {
    // The text gains one factor per pass: (f)*X for the first moment, (f)*X*X for the second, up
    // to the fourth.
    Text += "*X";
    Moment.SetExpression(Text);
    E[k] = Moment.Integrate();
  }
  return MomentMeasures(E[0], E[1], E[2], E[3]);
}

void TqxProbUCont::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "DCont", "Medidas Descritivas: " + Expression, MeasureCols, Measures());
}

// Measures gives the plain kurtosis, hence the shift by 3 to the excess; MeasureMoments leaves it
// unshifted.
TqxMoments TqxProbUCont::Moments() { return ShiftKurtosis(MakeMoments(Measures()), -3); }

TqxMoments TqxProbUCont::MeasureMoments() { return MakeMoments(Measures()); }

// ---- discrete ---------------------------------------------------------------------------------

TqxProbUDisc::TqxProbUDisc(const TqxMatrix& M) : TqxProbDisc(nullptr) {
  if (M.GetNRows() < 2) throw Exception("Matriz não possui o número correto de linhas (2)");
  auto Copy = M.Copy(0);
  // Copy keeps ownership until the cast is known to have worked. If it fails, Data is null and
  // Copy still frees the object; otherwise the release below leaves Data as sole owner.
  Data.reset(dynamic_cast<TqxGeneral*>(Copy.get()));
  if (!Data) throw Exception("Matriz não possui o número correto de linhas (2)");
  Copy.release();
  const int n = Data->GetNCols();
  auto Cum = std::make_unique<TqxDFVec>(n);
  long double Sum = 0;
  for (int i = 1; i <= n; ++i) {
    const double p = Data->Get(2, i);
    // Written as a negated range test so that a NaN probability is refused as well.
    if (!(p >= 0 && p <= 1))
      throw Exception("Distribuição de probabilidade inválida\r(Valor fora do intervalo [0,1])");
    Sum += p;
    Cum->Set(i, static_cast<double>(Sum));
  }
  if (!FloatEquals(static_cast<double>(Sum), 1.0))
    throw Exception("Distribuição de probabilidade inválida\r(Soma das probabilidades diferente de 1)");
  Cum->Name = "ProbAcum";
  // Appended after whatever rows M had, so the cumulative row is the last one, and the third only
  // when M had exactly two.
  Data->Add(std::move(Cum));
}

TqxProbUDisc::~TqxProbUDisc() = default;

double TqxProbUDisc::Probability(double X) {
  int Pos = 0;
  return Data->SearchRow(1, Pos, true, X) ? Data->Get(2, Pos) : 0.0;
}

double TqxProbUDisc::CumProb(double X) const {
  int Pos = 0;
  // Reads the last row by count, since extra rows in the source matrix may lie between the
  // probabilities and "ProbAcum".
  return Data->SearchRow(1, Pos, true, X) ? Data->Get(Data->GetNRows(), Pos) : 0.0;
}

std::vector<double> TqxProbUDisc::Measures() const {
  long double S[4] = {0, 0, 0, 0};
  for (int i = 1; i <= Data->GetNCols(); ++i) {
    const long double x = Data->Get(1, i);
    // Starts at p and takes one factor x per pass, so x = 2 with p = 0.25 adds 0.5, 1, 2 and 4 to
    // the four sums.
    long double t = Data->Get(2, i);
    for (long double& Sk : S) {
      t *= x;
      Sk += t;
    }
  }
  auto V = MomentMeasures(static_cast<double>(S[0]), static_cast<double>(S[1]), static_cast<double>(S[2]),
                          static_cast<double>(S[3]));
  V[4] -= 3;  // excess kurtosis for the discrete kind
  return V;
}

void TqxProbUDisc::DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) {
  AppendMeasures(M, "DDisc", "Medidas Descritivas: " + Data->GetName(), MeasureCols, Measures());
}

// No kurtosis shift here, unlike the continuous class: Measures has already subtracted the 3.
TqxMoments TqxProbUDisc::Moments() { return MakeMoments(Measures()); }

// ---- moments table ----------------------------------------------------------------------------

std::unique_ptr<TqxGeneral> DiscreteMomentsTable(const TqxVec& X, const TqxVec& P) {
  long double s = 0;
  // With unequal lengths the sum stays 0, so the test below reports both faults with one error.
  if (X.GetLen() == P.GetLen())
    for (int i = 1; i <= P.GetLen(); ++i) s += P.Get(i);
  if (!FloatEquals(static_cast<double>(s), 1.0)) throw ERangeError("Distribuição mal definida");
  const int n = X.GetLen();
  auto T = std::make_unique<TqxGeneral>(n + 1, 8);
  long double Cum = 0, Mean = 0;
  for (int i = 1; i <= n; ++i) {
    const double x = X.Get(i), p = P.Get(i);
    Cum += p;
    Mean += static_cast<long double>(x) * p;
    T->Set(i, 1, x);
    T->Set(i, 2, p);
    T->Set(i, 3, static_cast<double>(Cum));
    T->Set(i, 4, x * p);
  }
  T->Set(n + 1, 2, static_cast<double>(s));
  // The deviations need the finished mean, hence a second pass over the values.
  const double Mu = static_cast<double>(Mean);
  T->Set(n + 1, 4, Mu);
  long double Sums[4] = {0, 0, 0, 0};
  for (int i = 1; i <= n; ++i) {
    const long double d = X.Get(i) - Mu;
    // Builds p·d to p·d⁴ by repeated multiplication: p = 0.5 and d = -0.5 give -0.25, 0.125,
    // -0.0625, 0.03125.
    long double t = P.Get(i);
    for (int k = 0; k < 4; ++k) {
      t *= d;
      Sums[k] += t;
      T->Set(i, 5 + k, static_cast<double>(t));
    }
  }
  // The column 5 total is zero apart from rounding, which makes it a check on the table; the
  // column 6 total is the variance.
  for (int k = 0; k < 4; ++k) T->Set(n + 1, 5 + k, static_cast<double>(Sums[k]));
  return T;
}
