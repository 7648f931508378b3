#pragma once
// The computations of the descriptive statistics window (no Qt): the sample, its frequency table,
// the values-and-deviations table, the statistics, the five-number summary, the box-plot fences
// and the stem-and-leaf lines. The window only formats and draws what a run returns.
#include <memory>
#include <string>
#include <vector>

#include "qxDistribuicoesRandomicas.h"
#include "qxSimulacaoResultados.h"

class TqxDataSet;
class TqxDFVec;
class TqxGeneral;
class TqxVec;

// The generating distributions: beta (10, 1.5) on (0, 50), normal (10, 3), log-normal (2, 0.4).
enum class TqxDescShape { Negative = 2, Symmetric = 0, Positive = 1 };

// N values of Shape; a generator handed in gets the parameters through SetParam1..3.
std::vector<double> DescriptiveSample(TqxDescShape Shape, int N, std::unique_ptr<TqxRanDist> Generator = nullptr);

// Sorts a copy of Values: FiveNum := the quantiles (R type 2) at 0, .25, .5, .75, 1; Stats :=
// DescStats (11 values); Table := "EstatDesc", one row "Obs."+i per sorted value and "Totais".
void BuildDescriptiveTables(const TqxVec& Values, std::unique_ptr<TqxDFVec>& Stats, std::unique_ptr<TqxDFVec>& FiveNum,
                            std::unique_ptr<TqxDataSet>& Table);

// The figures the window shows, by name (Stats and FiveNum hold them for the tree).
struct TqxDescriptiveSummary {
  double Mean = 0, Variance = 0, StdDev = 0, Skewness = 0, Kurtosis = 0;
  double Min = 0, Q1 = 0, Median = 0, Q3 = 0, Max = 0;
};

struct TqxDescriptiveRun {
  TqxDescriptiveSummary Summary;
  std::unique_ptr<TqxGeneral> Stats;      // "Estatisticas", row "Valor"
  std::unique_ptr<TqxGeneral> FiveNum;    // "Resumo_5", row "Valor"
  std::unique_ptr<TqxDataSet> Table;      // "EstatDesc"
  std::unique_ptr<TqxDataSet> Freq;       // "S_X"; null when all values are equal
  std::vector<std::string> StemLines;     // the memo's lines
  std::vector<double> Sorted;
  TqxFences Fences;
  double W = 0, L = 0, U = 0;             // class width, first lower and last upper limits
  int N = 0;
  std::vector<double> Mid, Count;         // the histogram's bars
};

// Everything one run shows for Values (in the sample's order); Label ends the column label
// "Dados " + Label. An all-equal sample gets no frequency table (and the information message
// SimAllEqualMessage); empty Values raise the classification's error.
TqxDescriptiveRun DescriptiveRun(const std::vector<double>& Values, const std::string& Label);

// Significant digits the class limits are shown with: the descriptive-statistics window's grid and
// the central-limit window's grid of the means.
inline constexpr int SimDescriptiveLimitDigits = 4;
inline constexpr int SimMeansLimitDigits = 5;

// Equal-width classes (Trunc(1 + 3.32 log10 n) + 1) of column Column of D, which becomes a factor:
// the frequency table, the class width W, the first lower limit L, the last upper limit U and
// the midpoints, frequencies and relative frequencies of the classes. The table's limit columns
// print LimitDigits significant digits, or more where those do not tell the limits apart, and
// every value is counted in the class those printed limits show it in. All values equal: no
// table (null), the information message SimAllEqualMessage.
struct TqxClassTable {
  std::unique_ptr<TqxDataSet> Freq;
  double W = 0, L = 0, U = 0;
  std::vector<double> Mid, Count, Relative;
};
TqxClassTable FrequencyClasses(TqxDataSet& D, int Column, int LimitDigits);
