/*
 * Base behaviour of the probability distributions, followed by the helpers that put their results
 * into tables. Operations such as Probability, Moments and LogLikelihood raise EAbstractError
 * here, while the estimation, return-period and likelihood-surface methods only send a notice and
 * give back nothing. The helpers carry undefined results in two forms: an empty optional inside
 * TqxMoments and MissValue inside a table, with MomentOf and MeasureValues converting between
 * them. Return periods take two steps: ReturnPeriodsMatrix parses the text into a one-row table,
 * and AppendReturnPeriods adds probabilities, quantiles and standard errors beneath that row.
 */
#include "qxProb.h"

#include <cmath>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxProbVec.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Grids beyond this many points are refused: the surfaces are for plotting.
constexpr double MaxGridPoints = 1.0e6;

}  // namespace

// Takes ownership of the generator, which may be null: the object can still be built, and only a
// call to Generator() then raises.
TqxProb::TqxProb(std::unique_ptr<TqxRanDist> Generator) : FGenerator(std::move(Generator)) {}

TqxProb::~TqxProb() = default;

TqxRanDist& TqxProb::Generator() {
  if (!FGenerator) throw EAbstractError();
  return *FGenerator;
}

void TqxProb::SetEstimateCov(std::unique_ptr<TqxSymmetric> Cov) { FEstimateCov = std::move(Cov); }

// Index counts from 0. A parameter that is absent and one that holds MissValue raise the same
// ERangeError, so a caller never computes with the missing marker.
double TqxProb::ParamAt(std::span<const double> Values, std::size_t Index) {
  if (Index >= Values.size() || IsMissValue(Values[Index])) throw ERangeError();
  return Values[Index];
}

void TqxProb::NotImplemented(const char* Text) { GetNotifier().info(Text); }

// The flag is set before the throw, so it already stands when the exception is caught.
void TqxProb::RaiseProbError(std::uint16_t Code, double Value) {
  ErrorFlag = true;
  throw ERangeError(ProbErrorText(Code, Value));
}

double TqxProb::RandomValue() { throw EAbstractError(); }

void TqxProb::SetParams(std::span<const double>) { throw EAbstractError(); }

double TqxProb::Probability(double) { throw EAbstractError(); }

void TqxProb::DescriptiveMeasures(std::unique_ptr<TqxGeneral>&) { throw EAbstractError(); }

TqxMoments TqxProb::Moments() { throw EAbstractError(); }

TqxMoments TqxProb::MeasureMoments() { return Moments(); }

// The caller must test for the empty pointer: after the notice the call returns normally, with its
// reference arguments untouched.
std::unique_ptr<TqxDFVec> TqxProb::EstimateMLE(const TqxVec&, std::unique_ptr<TqxGeneral>&, std::int32_t&, double,
                                               bool, std::int32_t) {
  NotImplemented("MLE ainda não implementado para esta distribuição");
  return nullptr;
}

// The periods table stays as it was, without the rows AppendReturnPeriods would add.
void TqxProb::ReturnPeriodsMLE(const TqxVec&, TqxGeneral*) {
  NotImplemented("Períodos de retorno (MLE) ainda não implementados para esta distribuição");
}

std::unique_ptr<TqxDFVec> TqxProb::EstimateMoments(const TqxVec&, bool) {
  NotImplemented("Método momentos ainda não implementado para esta distribuição");
  return nullptr;
}

void TqxProb::ReturnPeriodsMoments(const TqxVec&, TqxGeneral*) {
  NotImplemented("Períodos de retorno (Mom) ainda não implementados para esta distribuição");
}

std::unique_ptr<TqxGeneral> TqxProb::LogLikelihoodSurface(const TqxVec&, std::span<const TqxVec* const>) {
  NotImplemented("Log-verossimilhança ainda não implementada para esta distribuição");
  return nullptr;
}

std::unique_ptr<TqxGeneral> TqxProb::PartialLogLikelihood(const TqxVec&, double, double, double) {
  NotImplemented("Log-verossimilhança parcial ainda não implementada para esta distribuição");
  return nullptr;
}

double TqxProb::LogLikelihood(const TqxVec&) { throw EAbstractError(); }

// ---- result tables ------------------------------------------------------------------------

double FiniteOrMissing(double X) { return std::isfinite(X) ? X : MissValue; }

// Infinity, NaN and MissValue all become an empty optional, so later arithmetic can't take the
// missing marker for a number.
std::optional<double> MomentOf(double X) {
  if (!std::isfinite(X) || IsMissValue(X)) return std::nullopt;
  return X;
}

TqxMoments MakeMoments(double Mean, double Variance, double StdDev, double Skewness, double Kurtosis) {
  return {MomentOf(Mean), MomentOf(Variance), MomentOf(StdDev), MomentOf(Skewness), MomentOf(Kurtosis)};
}

// V must hold at least five values, in the order mean, variance, standard deviation, skewness,
// kurtosis; its size is not tested.
TqxMoments MakeMoments(const std::vector<double>& V) { return MakeMoments(V[0], V[1], V[2], V[3], V[4]); }

// Moves the kurtosis to another convention, for example 3 with Shift -3 gives 0. An undefined
// kurtosis stays undefined, and a sum that is not finite becomes so.
TqxMoments ShiftKurtosis(TqxMoments M, double Shift) {
  if (M.Kurtosis) M.Kurtosis = MomentOf(*M.Kurtosis + Shift);
  return M;
}

// The parameters come first, then the five moments in fixed order, so the column names given to
// AppendMeasures must follow the same sequence.
std::vector<double> MeasureValues(std::initializer_list<double> Params, const TqxMoments& M) {
  std::vector<double> V(Params);
  for (const std::optional<double>* X : {&M.Mean, &M.Variance, &M.StdDev, &M.Skewness, &M.Kurtosis})
    V.push_back(X->value_or(MissValue));
  return V;
}

// The table starts with its columns but no rows; AppendResultRow adds them.
std::unique_ptr<TqxGeneral> NewResultTable(const std::string& Name, const std::string& Title,
                                           const std::vector<std::string>& Cols) {
  auto M = std::make_unique<TqxGeneral>(0, static_cast<int>(Cols.size()));
  M->SetColNames(Cols);
  M->SetName(Name);
  M->SetMLab(Title);
  return M;
}

void AppendResultRow(TqxGeneral& M, const std::string& RowName, const std::vector<double>& Values) {
  auto Row = TqxDFVec::CreateFromArray(Values);
  Row->Name = RowName;
  M.Add(std::move(Row));
}

// The first call creates the table in M; later calls add one more row to it and ignore Name, Title
// and Cols.
void AppendMeasures(std::unique_ptr<TqxGeneral>& M, const std::string& Name, const std::string& Title,
                    const std::vector<std::string>& Cols, const std::vector<double>& Values) {
  if (!M) {
    M = NewResultTable(Name, Title, Cols);
    M->SetColWidth(12);
    M->SetPrecision(7);
  }
  std::vector<double> Row;
  Row.reserve(Values.size());
  for (double V : Values) Row.push_back(FiniteOrMissing(V));
  AppendResultRow(*M, "Valores", Row);
}

// Labels name both columns and rows and fix the order of the matrix. Its elements are left for the
// caller to fill.
std::unique_ptr<TqxSymmetric> NewCovMatrix(const std::string& Name, const std::string& Title,
                                           const std::vector<std::string>& Labels) {
  const int N = static_cast<int>(Labels.size());
  auto C = std::make_unique<TqxSymmetric>(N);
  C->SetColNames(Labels);
  for (int i = 1; i <= N; ++i) C->SetRowName(i, Labels[static_cast<std::size_t>(i - 1)]);
  C->SetName(Name);
  C->SetMLab(Title);
  return C;
}

// Row 1 of Periods holds the return periods T, and each becomes the cumulative probability 1 -
// 1/T: T = 100 gives 0.99, whose quantile and standard error come from Value. The three rows are
// appended only after the loop, so an exception from Value leaves the table unchanged.
void AppendReturnPeriods(const TqxVec& Data, TqxGeneral* Periods, const std::string& ErrorRowName,
                         const TqxReturnPeriodValue& Value) {
  if (!Periods || Periods->RowCount() < 1) return;
  const TqxDFVec& T = *Periods->GetRow(1);
  const int K = T.GetLen();
  std::vector<double> P(static_cast<std::size_t>(K)), Q(P.size()), E(P.size());
  for (int j = 1; j <= K; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    const double Tj = T.Get(j);
    // T = 0 makes the quotient infinite and so ends as MissValue, which then fails the range test
    // below.
    const double p = IsMissValue(Tj) ? MissValue : FiniteOrMissing(1.0 - 1.0 / Tj);
    P[i] = p;
    Q[i] = E[i] = MissValue;
    // A period of at most 1 has no quantile: the tail routines would answer 0 in silence.
    if (p > 0.0 && p < 1.0) {
      const auto [Quantile, StdErr] = Value(p);
      Q[i] = FiniteOrMissing(Quantile);
      E[i] = FiniteOrMissing(StdErr);
    }
  }
  AppendResultRow(*Periods, "Prob_Acum", P);
  AppendResultRow(*Periods, Data.Name, Q);
  AppendResultRow(*Periods, ErrorRowName, E);
}

std::unique_ptr<TqxGeneral> ReturnPeriodsMatrix(const std::string& Text) {
  std::unique_ptr<TqxDFVec> Periods = StrToDFVec(Text);
  if (!Periods || Periods->GetLen() < 1) return nullptr;
  // The negated comparison also refuses NaN, which a plain test for at most 1 would let through.
  for (int i = 1; i <= Periods->GetLen(); ++i)
    if (IsMissValue(Periods->Get(i)) || !(Periods->Get(i) > 1)) throw Exception("Período de retorno inválido: " + Text);
  Periods->Name = "Periodos";
  // Taken while Periods still owns the vector; the Add below moves it away.
  const int K = Periods->GetLen();
  auto M = std::make_unique<TqxGeneral>(0, K);
  for (int j = 1; j <= K; ++j) M->SetColName(j, "T" + std::to_string(j));
  M->SetName("Y_Ret");
  M->SetMLab("Magnitudes para os períodos de retorno especificados");
  M->Add(std::move(Periods));
  return M;
}

// Grid holds first value, last value and step. From 0.2 to 0.3 by 0.1 the quotient falls just
// under 1, is snapped to 1 and gives 2 points. A negative step works when the last value lies
// below the first. The result 0 means an unusable grid; First and Step may have been written even
// then.
int GridPoints(const TqxVec& Grid, double& First, double& Step) {
  if (Grid.GetLen() < 3) return 0;
  First = Grid.Get(1);
  Step = Grid.Get(3);
  // A last value that the steps reach up to rounding (0.2 to 0.3 by 0.1) counts as reached.
  const double Count = std::trunc(SnapToInteger((Grid.Get(2) - First) / Step)) + 1.0;
  // Tested as a double before the conversion, since a zero step can give a count that is not
  // finite and has no int value.
  if (!std::isfinite(Count) || Count < 1.0 || Count > MaxGridPoints) return 0;
  return static_cast<int>(Count);
}
