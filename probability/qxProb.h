#pragma once
// The base of every distribution object: one probability distribution with its parameters, the
// variate generator it owns, and the operations every family shares or overrides (probability,
// random values, descriptive measures, estimators, return periods, log-likelihoods).
//
// Ownership: the object owns its generator and EstimateCov. Every vector or matrix an operation
// returns (or creates through a reference argument) is new and belongs to the caller; an empty
// pointer stands for "nil". Operations a family does not implement either raise EAbstractError
// ("abstract") or tell the user through the notifier's info and return an empty pointer leaving
// their reference arguments alone ("message").
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TqxDFVec;
class TqxGeneral;
class TqxRanDist;
class TqxSymmetric;
class TqxVec;

// The moments of a distribution at its current parameters; a moment that does not exist (or is
// not finite) is empty. Kurtosis is the excess over the normal's 3.
struct TqxMoments {
  std::optional<double> Mean, Variance, StdDev, Skewness, Kurtosis;
};

class TqxProb {
public:
  virtual ~TqxProb();
  TqxProb(const TqxProb&) = delete;
  TqxProb& operator=(const TqxProb&) = delete;

  // Probability gives P(X > x) and Quantile reads an upper-tail P, where the family honours it.
  bool UpperTail = false;
  // Parameters assigned by the last estimation that assigned any (1 to 3).
  std::uint8_t NumEstimated = 0;
  // Set by RaiseProbError; never cleared by the object.
  bool ErrorFlag = false;

  // The family's variate generator (nullptr for the families without one).
  TqxRanDist* GetGenerator() const noexcept { return FGenerator.get(); }
  // Covariances of the last maximum-likelihood estimates that computed them (nullptr before).
  const TqxSymmetric* GetEstimateCov() const noexcept { return FEstimateCov.get(); }

  // ---- operations a family overrides (base behaviour in brackets) ---------------------------
  // One random value, the generator's next value [abstract].
  virtual double RandomValue();
  // Sets every parameter through its setter, Values[0] on, in the family's order; a value
  // beyond the span (or MissValue) raises ERangeError, the earlier ones staying set [abstract].
  virtual void SetParams(std::span<const double> Values);
  // P(X <= x), or P(X > x) with UpperTail [abstract].
  virtual double Probability(double X);
  // Appends one row "Valores" (parameters, mean, variance, standard deviation, skewness,
  // kurtosis) to M, creating M first when it is empty [abstract].
  virtual void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M);
  // Mean, variance, standard deviation, skewness and excess kurtosis [abstract].
  virtual TqxMoments Moments();
  // The moments as DescriptiveMeasures shows them [Moments()]: a few families have always shown
  // the kurtosis itself rather than its excess, or the t's skewness 0 whatever its degrees.
  virtual TqxMoments MeasureMoments();
  // Maximum-likelihood estimates [message "MLE ainda não implementado para esta distribuição"].
  virtual std::unique_ptr<TqxDFVec> EstimateMLE(const TqxVec& Data, std::unique_ptr<TqxGeneral>& Iterations,
                                                std::int32_t& ErrCode, double Tolerance, bool Update,
                                                std::int32_t MaxIter);
  // Appends "Prob_Acum", a row named after Data (the quantiles) and the standard errors for the
  // return periods in row 1 of Periods; nothing when Periods is null [message].
  virtual void ReturnPeriodsMLE(const TqxVec& Data, TqxGeneral* Periods);
  // Moment estimates [message "Método momentos ainda não implementado para esta distribuição"].
  virtual std::unique_ptr<TqxDFVec> EstimateMoments(const TqxVec& Data, bool Update);
  // As ReturnPeriodsMLE after the method of moments [message].
  virtual void ReturnPeriodsMoments(const TqxVec& Data, TqxGeneral* Periods);
  // Log-likelihood over a grid: one (first, last, step) vector per parameter [message].
  virtual std::unique_ptr<TqxGeneral> LogLikelihoodSurface(const TqxVec& Data, std::span<const TqxVec* const> Grids);
  // Profile log-likelihood over a grid of the threshold [message].
  virtual std::unique_ptr<TqxGeneral> PartialLogLikelihood(const TqxVec& Data, double First, double Last,
                                                           double Step);
  // Log-likelihood of Data at the current parameters [abstract].
  virtual double LogLikelihood(const TqxVec& Data);

  // Sets ErrorFlag and raises ERangeError with ProbErrorText(Code, Value).
  [[noreturn]] void RaiseProbError(std::uint16_t Code, double Value);

protected:
  // The most derived family hands its generator up (nullptr: none).
  explicit TqxProb(std::unique_ptr<TqxRanDist> Generator);
  TqxRanDist& Generator();                                  // EAbstractError when there is none
  void SetEstimateCov(std::unique_ptr<TqxSymmetric> Cov);   // frees the previous one
  // Values[Index] for SetParams: ERangeError beyond the span or for MissValue.
  static double ParamAt(std::span<const double> Values, std::size_t Index);
  // Tells the user that an operation is not implemented for this family.
  static void NotImplemented(const char* Text);

private:
  std::unique_ptr<TqxRanDist> FGenerator;
  std::unique_ptr<TqxSymmetric> FEstimateCov;
};

// ---- result tables shared by the families ----------------------------------------------------

// X, or MissValue when X is not finite.
double FiniteOrMissing(double X);
// X as a moment: empty when X is not finite or is MissValue.
std::optional<double> MomentOf(double X);
TqxMoments MakeMoments(double Mean, double Variance, double StdDev, double Skewness, double Kurtosis);
// The same from the five values (mean, variance, standard deviation, skewness, kurtosis) of V.
TqxMoments MakeMoments(const std::vector<double>& V);
// M with its kurtosis moved by Shift (3: from the excess to the kurtosis itself).
TqxMoments ShiftKurtosis(TqxMoments M, double Shift);
// The values of a measure row: Params, then mean, variance, standard deviation, skewness and
// kurtosis (MissValue where empty).
std::vector<double> MeasureValues(std::initializer_list<double> Params, const TqxMoments& M);
// A new general matrix of 0 rows with the named columns, its name and title.
std::unique_ptr<TqxGeneral> NewResultTable(const std::string& Name, const std::string& Title,
                                           const std::vector<std::string>& Cols);
// Appends a row named RowName holding Values.
void AppendResultRow(TqxGeneral& M, const std::string& RowName, const std::vector<double>& Values);
// Descriptive measures: creates M (ColWidth 12, Precision 7) when it is empty, then appends
// the row "Valores".
void AppendMeasures(std::unique_ptr<TqxGeneral>& M, const std::string& Name, const std::string& Title,
                    const std::vector<std::string>& Cols, const std::vector<double>& Values);
// A new symmetric matrix of the order of Labels, named, titled, rows and columns Labels.
std::unique_ptr<TqxSymmetric> NewCovMatrix(const std::string& Name, const std::string& Title,
                                           const std::vector<std::string>& Labels);
// Quantile and standard error at non-exceedance probability p.
using TqxReturnPeriodValue = std::function<std::pair<double, double>(double P)>;
// Appends "Prob_Acum" (1 - 1/T), Data's name (quantiles) and ErrorRowName (standard errors)
// for the periods T in row 1 of Periods. A period whose p is not inside (0, 1) gets MissValue
// quantile and error. Nothing when Periods is null or has no row.
void AppendReturnPeriods(const TqxVec& Data, TqxGeneral* Periods, const std::string& ErrorRowName,
                         const TqxReturnPeriodValue& Value);
// The matrix "Y_Ret" of the return periods typed in Text (a vector list: "2 5 10", ranges), one
// row "Periodos" with columns T1..Tk, ready for ReturnPeriodsMoments/MLE. nullptr for an empty
// list; a missing value or a period not above 1 throws Exception "Período de retorno inválido: "
// followed by Text.
std::unique_ptr<TqxGeneral> ReturnPeriodsMatrix(const std::string& Text);
// Points of a grid vector (first, last, step): Trunc((last - first)/step) + 1, or 0 when the
// vector is short or the count is not a positive number.
int GridPoints(const TqxVec& Grid, double& First, double& Step);
