#pragma once
// The computations of the probability calculator: value tables (point and cumulative
// probabilities, quantiles, densities), the distribution chart and the descriptive measures of
// nineteen distributions over lists of parameter values, one run per combination with the first
// list outermost. Plain code: the dialog reads its controls into TqxProbCalcOptions, calls one of
// the runs and shows what they raise.
//
// Failures: a missing input (no matrix, no expression, a list token that is no number) raises
// EqxProbCalcInfo, shown as an information; a value a distribution rejects raises its own error
// (ERangeError and the other Exception classes). In both cases nothing is written to the output.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxExceptions.h"

class IqxChartWindow;
class TBXML_Output;
class TqxDFVec;
class TqxGeneral;
class TqxTabVar;

// Indices of the distribution list.
namespace qxpc {
inline constexpr int Beta = 0, Bernoulli = 1, Binomial = 2, BinNeg = 3, Exponential = 4, F = 5, Gamma = 6,
                     Geometric = 7, Normal = 8, StdNormal = 9, Poisson = 10, ChiSquare = 11, TStudent = 12,
                     Weibull = 13, UserDisc = 14, UserCont = 15, HyperGeom = 16, Uniform = 17, UniDisc = 18;
inline constexpr int Count = 19;
// Modes: point probability, cumulative, quantile (user continuous: between values), density,
// measures, chart.
inline constexpr int ModeProb = 0, ModeCum = 1, ModeInverse = 2, ModeDensity = 3, ModeMeasures = 4, ModeChart = 5;
}  // namespace qxpc

// The list items, in order (the first with its eight trailing blanks).
const std::vector<std::string>& ProbCalcDistributionNames();
bool ProbCalcIsDiscrete(int Index);
// Parameter lists read from the edits: 0, 1, 2 or 3 (the hypergeometric).
int ProbCalcParamCount(int Index);

// A missing or unreadable input, told to the user as an information.
class EqxProbCalcInfo : public Exception {
public:
  explicit EqxProbCalcInfo(std::string Msg) : Exception(std::move(Msg)) {}
};

struct TqxProbCalcOptions {
  int Index = 0;
  int Mode = qxpc::ModeCum;
  // The texts of the first, second and third parameter edits (an empty text counts as "0").
  std::string Par1, Par2, Par3;
  // The values of x of the standard distributions (an empty text counts as "0").
  std::string Values;
  // The values of x of the two user-defined distributions, in the order typed.
  std::string UserValues;
  // The family's complement box; Student's two-sided box.
  bool Complement = false;
  bool TwoSided = false;
  // The user discrete distribution: the name of a matrix variable, looked up in Vars at the run.
  std::string UserMatrix;
  const TqxTabVar* Vars = nullptr;
  // The user continuous distribution: its density in x and limits.
  std::string UserExpression;
  double LowerLimit = 0;
  double UpperLimit = 0;
};

// The numbers of Text as the value lists read them; a token that is no number raises
// EqxProbCalcInfo "Valor inválido na lista: < token >". An empty text gives {0}.
std::vector<double> ReadValueList(const std::string& Text);

// Modes 0 to 3: the value table, named, titled and with print precision 5.
std::unique_ptr<TqxGeneral> ProbCalcTable(const TqxProbCalcOptions& Opts);
// Mode 4: one row "Valores" per combination (empty when a list holds no value).
std::unique_ptr<TqxGeneral> ProbCalcMeasures(const TqxProbCalcOptions& Opts);

// The curves of the chart: one row per combination, named after it; X the abscissas shared by
// all rows. For the discrete families the matrix carries its name, the title "Valores da
// Distribuição" and precision 4. Empty Curves for the user discrete distribution without a matrix.
struct TqxDistCurves {
  std::unique_ptr<TqxGeneral> Curves;
  std::unique_ptr<TqxDFVec> X;
  std::string FamilyName;
  bool Discrete = false;
};
TqxDistCurves ProbCalcCurves(const TqxProbCalcOptions& Opts);

// Mode 5: the curves drawn through the installed chart builder (bars for the discrete families,
// lines for the continuous), the discrete table (with X as its row 1 "x") and the chart block
// appended to Output, then the window handed to the object tree. Decorate, when given, sees the
// window before it is written. False when nothing was drawn.
bool ProbCalcChart(const TqxProbCalcOptions& Opts, TBXML_Output& Output,
                   const std::function<void(IqxChartWindow&, bool Discrete)>& Decorate = {});

// The run of "&Aplicar": by the mode, the table, the measures or the chart, written to Output.
// The table or measures matrix is returned (empty for the chart).
std::unique_ptr<TqxGeneral> ProbCalcRun(const TqxProbCalcOptions& Opts, TBXML_Output& Output,
                                        const std::function<void(IqxChartWindow&, bool Discrete)>& Decorate = {});
