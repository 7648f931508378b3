#pragma once
// The chart builders: matrices, data sets, vectors and user functions turned into filled charts.
// They decide series kinds, colours, titles and axis texts; they return the chart hidden (none
// where an error code says so), and the caller names, registers and shows it. No Qt here: the
// Qt builder wraps what these return into windows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxChartDocument.h"

class TFunctions;
class TqxDataSet;
class TqxDataSets;
class TqxMatrix;
class TqxVec;

// Matrix name, then " (" + title + ")" when it has one.
std::string MatrixCaption(const TqxMatrix& Matrix);

// The several charts of one box-plot request. Owns its charts until they are taken.
class TqxGraphics {
public:
  std::vector<std::unique_ptr<TqxChartDocument>> Charts;
  TqxChartDocument* CurrentWindow = nullptr;
  TqxChartModel* CurrentChart = nullptr;
  void AddChart(std::unique_ptr<TqxChartDocument> Window);   // appended and made current
  TqxChartDocument& NewChart(const std::string& Caption, const std::string& Title);
  TqxChartDocument& SelectChart(int Index);                   // 0-based; ERangeError outside
  int ChartCount() const { return static_cast<int>(Charts.size()); }
};

// Series kinds of the vector and matrix-row charts.
inline constexpr std::uint8_t qxskLine = 0, qxskArea = 1, qxskPoint = 2, qxskBar = 3, qxskPie = 4;

inline constexpr const char* qxmsIncrementoPositivo = "Incremento deve ser positivo";
inline constexpr const char* qxmsCaselasVazias = "Todas as caselas necessitam ter observações";
// Most points one function may give: beyond it the step is refused as too small.
inline constexpr long long qxMaxFunctionPoints = 100000;

// One point series per Y column against XColumn, rows with a missing value skipped. Title unused.
std::unique_ptr<TqxChartDocument> PlotScatter(const TqxMatrix& Matrix, const std::string& XColumn,
                                              const std::vector<std::string>& YColumns, const std::string& Title);
// PlotScatter and the red line "Tendência" from (X1, Y1) to (X2, Y2).
std::unique_ptr<TqxChartDocument> PlotScatterWithTrend(const TqxMatrix& Matrix, const std::string& XColumn,
                                                       const std::vector<std::string>& YColumns, double X1,
                                                       double Y1, double X2, double Y2, const std::string& Title);
// Per column one point series (value, uniform jitter in [0, 1)); the generator is re-seeded per column.
std::unique_ptr<TqxChartDocument> PlotUnivariateScatter(const TqxMatrix& Matrix, const std::vector<std::string>& Columns,
                                                        const std::string& Title);
// (row number, value) per non-missing value, one red series.
std::unique_ptr<TqxChartDocument> PlotIndex(const TqxMatrix& Matrix, const std::string& Column);
// One line per function over [XStart, XEnd) by Step, titled by its text (Texts[i]); a missing
// value leaves a gap. A step <= 0 or more than qxMaxFunctionPoints points throws Exception
// "Incremento deve ser positivo".
std::unique_ptr<TqxChartDocument> PlotFunctions(TFunctions& Functions, const std::vector<std::string>& Texts);
std::unique_ptr<TqxChartDocument> PlotScatterWithFunctions(const TqxMatrix& Matrix, const std::string& XColumn,
                                                           const std::vector<std::string>& YColumns,
                                                           TFunctions& Functions, const std::vector<std::string>& Texts,
                                                           const std::string& Title);
// Bars of the frequency columns by class. Class labels: a numeric class column's value (4
// digits); midpoints of "L_Inf" and "L_Sup" when the table has both; else the level's name
// (its value for a quantitative factor).
std::unique_ptr<TqxChartDocument> PlotHistogram(const TqxMatrix& Table, const std::string& ClassColumn,
                                                const std::vector<std::string>& FrequencyColumns);
std::unique_ptr<TqxChartDocument> PlotColumns(const TqxMatrix& Matrix, const std::vector<std::string>& Columns,
                                              const std::string& LabelColumn);
std::unique_ptr<TqxChartDocument> PlotPie(const TqxMatrix& Matrix, const std::string& Column,
                                          const std::string& LabelColumn);
// One line per group and Y column (at most 14 in all, else ERangeError).
std::unique_ptr<TqxChartDocument> PlotLines(const TqxDataSets& Groups, const std::string& XColumn,
                                            const std::vector<std::string>& YColumns);
// Level means of Response by factor; none when Response is no column.
std::unique_ptr<TqxChartDocument> PlotDesign(const TqxDataSet& DataSet, const std::string& Response,
                                             const std::vector<std::string>& Factors);
// Cell means of Response over the first two factors. Sorts DataSet's rows (pass a copy). Means
// receives the means data set "Med_Comb"; an empty cell throws "Todas as caselas necessitam ter
// observações" and leaves Means empty. None when Response is no column.
std::unique_ptr<TqxChartDocument> PlotInteraction(TqxDataSet& DataSet, const std::string& Response,
                                                  const std::vector<std::string>& Factors,
                                                  std::unique_ptr<TqxDataSet>& Means);
// One box series per variable, one box per group and variable; Quantiles gets one table per group.
std::unique_ptr<TqxGraphics> PlotBoxPlots(const TqxDataSets& Groups, const std::vector<std::string>& Variables,
                                          std::vector<std::unique_ptr<TqxMatrix>>& Quantiles);
// Box plots by Tukey's rule: boxes from hinge to hinge (TukeyFiveNumbers) with the median,
// whiskers to the most extreme values within 1.5 hinge-spreads of the hinges, the values beyond
// them marked; one box series per variable, one box per group and variable.
std::unique_ptr<TqxGraphics> PlotTukeyBoxPlots(const TqxDataSets& Groups, const std::vector<std::string>& Variables);
// Minimum, lower hinge, median, upper hinge and maximum of ascending values (all MissValue for
// none): the values at depths 1, h, (n + 1)/2, n + 1 - h and n with h = floor((n + 3)/2)/2, a
// half depth giving the mean of the two neighbours.
std::array<double, 5> TukeyFiveNumbers(const std::vector<double>& Sorted);

// Reference distributions of the probability plots.
enum class TqxProbPlot : std::uint8_t { Normal, NormalPower, ChiSquare, Gamma, HalfNormal, Uniform, Exponential, Weibull };
// The ordered values of Column (missing ones left out) against the reference distribution's
// quantiles at (i - 0.5)/n, with their least-squares line. Param: the power of NormalPower (0:
// the logarithm), the degrees of freedom of ChiSquare, the shape of Gamma (the distributions'
// own errors for a value outside their domain). CubeRoot (ChiSquare, Gamma, Exponential) draws
// both axes as cube roots. HalfNormal plots absolute values; Weibull the logarithms of the
// positive values against ln(-ln(1 - p)). None when fewer than two values remain.
std::unique_ptr<TqxChartDocument> PlotProbability(const TqxMatrix& Matrix, const std::string& Column, TqxProbPlot Kind,
                                                  double Param, bool CubeRoot);
// Error codes: 1 lengths of the arrays differ, 2 an X and its Y differ, 3 the build failed.
std::unique_ptr<TqxChartDocument> PlotVectors(const std::vector<const TqxVec*>& XVectors,
                                              const std::vector<const TqxVec*>& YVectors,
                                              const std::vector<std::uint8_t>& Kinds, std::int32_t& ErrorCode);
// Error codes: 2 Len(X) differs from Y's columns (none), 3 X2/Y2 differ (window kept), 4 failed (none).
std::unique_ptr<TqxChartDocument> PlotMatrixRows(const TqxVec& X, const TqxMatrix& Y, std::uint8_t Kind,
                                                 std::int32_t& ErrorCode, std::int32_t FirstRow, const TqxVec* X2,
                                                 const TqxVec* Y2);
std::unique_ptr<TqxChartDocument> PlotMatrixRowsWithSegments(const TqxVec& X, const TqxMatrix& Y, std::uint8_t Kind,
                                                             const TqxVec& SegmentX, const TqxVec& SegmentY,
                                                             std::int32_t& ErrorCode, std::int32_t FirstRow,
                                                             const TqxVec* X2, const TqxVec* Y2);
// PlotVectors of (X, Y) and the blue steps; a single element gives a last step of zero width.
std::unique_ptr<TqxChartDocument> PlotStepFunction(const TqxVec& X, const TqxVec& Y, std::uint8_t Kind,
                                                   std::int32_t& ErrorCode);
std::unique_ptr<TqxChartDocument> PlotQuantiles(const TqxMatrix& Matrix, const std::string& Column);
std::unique_ptr<TqxChartDocument> PlotSymmetry(const TqxMatrix& Matrix, const std::string& Column);
std::unique_ptr<TqxChartDocument> PlotEmpiricalQuantiles(const TqxMatrix& Matrix, const std::string& FirstColumn,
                                                         const std::string& SecondColumn);
// 95 % intervals, one per row, each named after its row; columns by number (1-based).
std::unique_ptr<TqxChartDocument> PlotIntervals(const TqxMatrix& Matrix, int LowColumn, int HighColumn,
                                                int FlagColumn);
// The reference line of a residual chart: "Zero", dashed black, out of the legend, at 0 across
// the horizontal range of the series already in Doc.
void AddZeroLine(TqxChartDocument& Doc);
