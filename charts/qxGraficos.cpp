/*
 * Turns matrix columns, vectors and user functions into chart documents: scatter, bar, pie, box,
 * interval, step and probability plots among them. A plot function typically resolves column names
 * to 1-based positions, creates a document, adds series and fills them point by point, then sets
 * titles, axes and legend. The small helpers at the top hold the missing-value test, and a point
 * is generally skipped when a coordinate is missing. Several vector-based plots go through
 * PlotVectors, which reports bad input as a number that its callers pass on, throw or turn into
 * null. The box plots return a TqxGraphics, which owns its documents and points at the current
 * one.
 */
#include "qxGraficos.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

#include "qxAvaliator.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxLevelStats.h"
#include "qxMatrix.h"
#include "qxNumText.h"
#include "qxProbBeta.h"
#include "qxProbExponential.h"
#include "qxProbGamma.h"
#include "qxProbNormal.h"
#include "qxVec.h"

// ---- helpers (prefixed: the layer is built as one unity) ---------------------------------------

namespace {

// Compares byte by byte after lowering the case, so texts of different byte length differ at once.
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// accented bytes can be where char is signed.
bool GraficosSameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// 1-based position of the column named Name (case ignored); 0 when there is none.
int GraficosFindCol(const TqxMatrix& M, const std::string& Name) {
  for (int J = 1; J <= M.GetNCols(); ++J)
    if (GraficosSameText(M.GetColName(J), Name)) return J;
  return 0;
}

// The throwing form of GraficosFindCol, for columns a chart cannot do without: a caller that gets
// past it holds a position of at least 1. Optional columns use GraficosFindCol and test for 0
// themselves.
int GraficosCol(const TqxMatrix& M, const std::string& Name) {
  const int J = GraficosFindCol(M, Name);
  if (J == 0) throw Exception("Variável " + Name + " desconhecida em " + M.GetName());
  return J;
}

// The common start of the matrix charts.
std::unique_ptr<TqxChartDocument> GraficosStandard(const TqxMatrix& M) {
  auto Doc = std::make_unique<TqxChartDocument>(MatrixCaption(M));
  Doc->Chart.View3D = false;
  Doc->Chart.BottomAxis.LabelAngle = 0;
  Doc->Chart.Color = clWhite;
  return Doc;
}

// Sets only the label angle and the background, so it can be called at the end without undoing a
// View3D choice, titles or series made earlier.
void GraficosPlain(TqxChartDocument& Doc) {
  Doc.Chart.BottomAxis.LabelAngle = 0;
  Doc.Chart.Color = clWhite;
}

// Turns the matrix's test round: true means V holds a usable number. Callers put it straight into
// the condition that guards AddXY, which is how a missing cell becomes a skipped point.
bool GraficosCell(const TqxMatrix& M, int I, int J, double& V) { return !M.IsMissValue(I, J, V); }

// X is written even when the result is false, so after a failure it holds the missing value rather
// than what the caller had there. PlotStepFunction has to restore its variable for that reason.
bool GraficosElem(const TqxVec& V, int I, double& X) {
  X = V.Get(I);
  return !IsMissValue(X);
}

// Missing cells are dropped before sorting, so a position in the result no longer tells the row,
// and two columns of one matrix can give different lengths. A column without values gives an empty
// vector.
std::vector<double> GraficosSortedColumn(const TqxMatrix& M, int J) {
  std::vector<double> R;
  for (int I = 1; I <= M.GetNRows(); ++I) {
    double V = 0;
    if (GraficosCell(M, I, J, V)) R.push_back(V);
  }
  std::sort(R.begin(), R.end());
  return R;
}

// The name matters beyond bookkeeping: PlotVectors uses the Name of a Y vector as the title of its
// series.
std::unique_ptr<TqxDFVec> GraficosVector(const std::vector<double>& Values, const std::string& Name) {
  auto V = TqxDFVec::CreateFromArray(Values);
  V->Name = Name;
  return V;
}

// Returns the index of the new series, to be looked up through GetSeries. A kind that cannot be
// drawn throws before any series is added.
int GraficosKindSeries(TSeriesList& L, std::uint8_t Kind, const std::string& Title) {
  switch (Kind) {
    case qxskLine: return L.AddLineSeries(Title, clDefault);
    case qxskPoint: return L.AddPointSeries(Title, clDefault);
    case qxskBar: return L.AddBarSeries(Title, clDefault, qxbsPyramid, qxmbNone);
    case qxskPie: return L.AddPieSeries(Title);
    case 1: throw Exception("Não Implementado para área!");
    case 5: throw Exception("Não Implementado para fastline!");
    case 6: throw Exception("Não Implementado para setas!");
    case 7: throw Exception("Não Implementado para gant!");
    case 8: throw Exception("Não Implementado para bolhas!");
    case 9: throw Exception("Não Implementado para candle!");
    default: throw Exception("Tipo de série inválido");
  }
}

// The cast gives null both for a null column and for a column of another type, so one test covers
// both; the message then leaves the name empty if there was no column.
const TqxFactor& GraficosFactor(const TqxDataSetCol* Col) {
  const auto* F = dynamic_cast<const TqxFactor*>(Col);
  if (F == nullptr) throw Exception("A variável " + (Col ? Col->GetName() : std::string()) + " não é um fator");
  return *F;
}

// Level codes count from 0 and a negative code means that the cell names no level, which gives an
// empty text instead of an exception. A column that is not a factor still throws.
std::string GraficosLevelText(const TqxDataSetCol& Col, double Cell) {
  const TqxFactor& F = GraficosFactor(&Col);
  const int Code = CellLevelCode(Cell, F.LevelCount());
  if (Code < 0) return {};
  return F.GetLevel(Code);
}

// The row label of the column and pie charts.
std::string GraficosRowLabel(const TqxMatrix& M, int Row, int LabelCol) {
  // LabelCol 0 stands for no label column: the row's own name is used, or its number when the name
  // is empty, so an unnamed row 3 is labelled "3".
  if (LabelCol == 0) {
    const std::string Name = M.GetRowName(Row);
    return Name.empty() ? std::to_string(Row) : Name;
  }
  const auto* DS = dynamic_cast<const TqxDataSet*>(&M);
  double V = 0;
  // The order of the tests matters: DS must be known to be non-null before GetCol is called
  // through it. A plain matrix, a missing cell or a column that is not a factor all give an empty
  // label.
  if (DS == nullptr || !GraficosCell(M, Row, LabelCol, V) || !DS->GetCol(LabelCol)->IsFactor()) return {};
  return GraficosLevelText(*DS->GetCol(LabelCol), V);
}

// Samples each function from XStart in steps of Step and adds it as one line series. Colours start
// at FirstColour, so a caller that has already drawn series can pass their count and continue the
// sequence.
void GraficosAddFunctions(TqxChartDocument& Doc, TFunctions& Functions, const std::vector<std::string>& Texts,
                          int FirstColour, bool InLegend) {
  for (int I = 0; I < Functions.Count(); ++I) {
    const TFunctionEntry E = Functions.GetEntry(I);
    // Written as a negated comparison so that a NaN step is refused too; it would pass a test for
    // Step <= 0.
    if (!(E.Step > 0)) throw Exception(qxmsIncrementoPositivo);
    // The number of steps is checked before any point is computed: a range of 0 to 10 with step
    // 0.1 gives about 100. A range that runs backwards gives a negative Span, passes this check
    // and leaves its series empty.
    const double Span = (E.XEnd - E.XStart) / E.Step;
    if (Span > static_cast<double>(qxMaxFunctionPoints))
      throw Exception(std::string(qxmsIncrementoPositivo) + " (" + FormatFloat(std::ceil(Span), 15, 0) +
                      " pontos; no máximo " + std::to_string(qxMaxFunctionPoints) + ")");
    // Texts may be shorter than the list of functions; those beyond its end get an empty title.
    const std::string Text = I < static_cast<int>(Texts.size()) ? Texts[I] : std::string();
    auto& S = Doc.SeriesList.GetSeries(Doc.SeriesList.AddLineSeries(Text, SeriesColor(FirstColour + I, false)));
    S.ShowInLegend = InLegend;
    // The end of the range is excluded: 0 to 1 by 0.25 samples 0, 0.25, 0.5 and 0.75. Where the
    // function has no value the point is left out and the sampling goes on.
    for (double X = E.XStart; E.XEnd > X; X = X + E.Step) {
      const double Y = Functions.Evaluate(I, X);
      if (!IsMissValue(Y)) AddXY(S, X, Y);
    }
  }
}

}  // namespace

// Gives the name alone when the matrix has no title, otherwise both: a matrix "Dados" titled
// "Safra" becomes "Dados (Safra)".
std::string MatrixCaption(const TqxMatrix& Matrix) {
  const std::string& Title = Matrix.GetMLab();
  return Title.empty() ? Matrix.GetName() : Matrix.GetName() + " (" + Title + ")";
}

// The two current pointers are taken before the move empties Window, which must not be null. They
// point at the document itself, not at the slot in Charts, so they stay good when the vector
// grows.
void TqxGraphics::AddChart(std::unique_ptr<TqxChartDocument> Window) {
  CurrentWindow = Window.get();
  CurrentChart = &Window->Chart;
  Charts.push_back(std::move(Window));
}

// The new chart becomes the current one, and the returned reference lives as long as this object
// keeps the document in Charts.
TqxChartDocument& TqxGraphics::NewChart(const std::string& Caption, const std::string& Title) {
  auto W = std::make_unique<TqxChartDocument>(Caption);
  W->Chart.Title = {Title};
  AddChart(std::move(W));
  return *CurrentWindow;
}

// Index counts from 0, unlike the matrix positions used elsewhere here. The range is checked
// before anything is assigned, so a bad index leaves the current chart unchanged.
TqxChartDocument& TqxGraphics::SelectChart(int Index) {
  if (Index < 0 || Index >= ChartCount()) throw ERangeError();
  CurrentWindow = Charts[static_cast<std::size_t>(Index)].get();
  CurrentChart = &CurrentWindow->Chart;
  return *CurrentWindow;
}

// ---- matrix charts -----------------------------------------------------------------------------

std::unique_ptr<TqxChartDocument> PlotScatter(const TqxMatrix& Matrix, const std::string& XColumn,
                                              const std::vector<std::string>& YColumns, const std::string&) {
  // One point series is built per Y column over the shared X column. An unknown name in either
  // place throws, and the half-built document is freed with its unique_ptr.
  auto Doc = GraficosStandard(Matrix);
  const int XC = GraficosCol(Matrix, XColumn);
  const bool Many = YColumns.size() > 1;
  for (std::size_t I = 0; I < YColumns.size(); ++I) {
    const int YC = GraficosCol(Matrix, YColumns[I]);
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries(YColumns[I], SeriesColor(static_cast<int>(I), false)));
    S.ShowInLegend = Many;
    for (int R = 1; R <= Matrix.GetNRows(); ++R) {
      double X = 0, Y = 0;
      // Missing values are judged pair by pair: a row without a value in one Y column still gives
      // its point in the series of the others.
      if (GraficosCell(Matrix, R, XC, X) && GraficosCell(Matrix, R, YC, Y)) AddXY(S, X, Y);
    }
  }
  Doc->Chart.Title = {Matrix.GetMLab()};
  Doc->Chart.LegendVisible = Many;
  // With several Y columns the legend tells them apart and the axis gets the neutral "Y"; a single
  // column names the axis itself. An empty list is tested first because YColumns[0] would not
  // exist.
  Doc->Chart.LeftAxis.Title = Many ? "Y" : (YColumns.empty() ? std::string() : YColumns[0]);
  Doc->Chart.BottomAxis.Title = XColumn;
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotScatterWithTrend(const TqxMatrix& Matrix, const std::string& XColumn,
                                                       const std::vector<std::string>& YColumns, double X1,
                                                       double Y1, double X2, double Y2, const std::string& Title) {
  auto Doc = PlotScatter(Matrix, XColumn, YColumns, Title);
  // The line is just its two end points, computed by the caller; nothing is fitted here. It stays
  // out of the legend and leaves PlotScatter's titles and axes as they are.
  auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("Tendência", clRed));
  S.ShowInLegend = false;
  AddXY(S, X1, Y1);
  AddXY(S, X2, Y2);
  return Doc;
}

// Spreads the values of a column along the horizontal axis and gives each a random height, so that
// equal or close values do not hide one another. The height carries no information about the data.
std::unique_ptr<TqxChartDocument> PlotUnivariateScatter(const TqxMatrix& Matrix,
                                                        const std::vector<std::string>& Columns, const std::string&) {
  auto Doc = GraficosStandard(Matrix);
  const bool Many = Columns.size() > 1;
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    const int C = GraficosCol(Matrix, Columns[I]);
    TqxLinear Generator;   // a new generator: a new seed for every column
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries(Columns[I], SeriesColor(static_cast<int>(I), false)));
    S.ShowInLegend = Many;
    for (int R = 1; R <= Matrix.GetNRows(); ++R) {
      double V = 0;
      if (GraficosCell(Matrix, R, C, V)) AddXY(S, V, Generator.NextUniform());
    }
  }
  Doc->Chart.Title = {Matrix.GetMLab()};
  Doc->Chart.LegendVisible = Many;
  Doc->Chart.BottomAxis.Title = Many ? "Valores das Variáveis" : (Columns.empty() ? std::string() : Columns[0]);
  return Doc;
}

// The horizontal coordinate is the row number itself, so a missing cell leaves a gap: values in
// rows 1 and 3 are plotted at 1 and 3.
std::unique_ptr<TqxChartDocument> PlotIndex(const TqxMatrix& Matrix, const std::string& Column) {
  const int C = GraficosCol(Matrix, Column);
  auto Doc = GraficosStandard(Matrix);
  auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries(Column, clRed));
  S.ShowInLegend = false;
  for (int R = 1; R <= Matrix.GetNRows(); ++R) {
    double V = 0;
    if (GraficosCell(Matrix, R, C, V)) AddXY(S, R, V);
  }
  Doc->Chart.Title = {Matrix.GetMLab()};
  Doc->Chart.LegendVisible = false;
  Doc->Chart.BottomAxis.Title = "Índice";
  Doc->Chart.LeftAxis.Title = Column;
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotFunctions(TFunctions& Functions, const std::vector<std::string>& Texts) {
  auto Doc = std::make_unique<TqxChartDocument>("Gráfico de Funções");
  GraficosPlain(*Doc);
  Doc->Chart.View3D = false;
  GraficosAddFunctions(*Doc, Functions, Texts, 0, Functions.Count() > 1);
  Doc->Caption = "Funções definidas pelo usuário";
  // The title is rebuilt with one line per function in the order of the series, blank where Texts
  // has run out.
  Doc->Chart.Title.clear();
  for (int I = 0; I < Functions.Count(); ++I)
    Doc->Chart.Title.push_back(I < static_cast<int>(Texts.size()) ? Texts[I] : std::string());
  Doc->Chart.LegendVisible = Functions.Count() > 1;
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotScatterWithFunctions(const TqxMatrix& Matrix, const std::string& XColumn,
                                                           const std::vector<std::string>& YColumns,
                                                           TFunctions& Functions, const std::vector<std::string>& Texts,
                                                           const std::string& Title) {
  auto Doc = PlotScatter(Matrix, XColumn, YColumns, Title);
  // The scatter has used colours 0 to YColumns.size() - 1, so with two Y columns the first
  // function takes colour 2.
  GraficosAddFunctions(*Doc, Functions, Texts, static_cast<int>(YColumns.size()), true);
  Doc->Caption = "Funções definidas pelo usuário";
  Doc->Chart.Title = {Matrix.GetMLab(), Title};
  // Overrides PlotScatter, which hides the legend for a single Y column. In that case the point
  // series itself stays out of the legend and the functions are listed alone.
  Doc->Chart.LegendVisible = true;
  Doc->Chart.BottomAxis.Title = XColumn;
  return Doc;
}

// Works in two passes: first one label per table row, then one bar series per frequency column
// using those labels. The table must already hold the classes and their frequencies; no counting
// is done here.
std::unique_ptr<TqxChartDocument> PlotHistogram(const TqxMatrix& Table, const std::string& ClassColumn,
                                                const std::vector<std::string>& FrequencyColumns) {
  auto Doc = std::make_unique<TqxChartDocument>("Histograma: " + MatrixCaption(Table));
  const int CC = GraficosCol(Table, ClassColumn);
  const auto* DS = dynamic_cast<const TqxDataSet*>(&Table);
  const TqxDataSetCol* ClassCol = DS ? DS->GetCol(CC) : nullptr;
  // Midpoints only where the table carries the class limits.
  const int LInf = GraficosFindCol(Table, "L_Inf"), LSup = GraficosFindCol(Table, "L_Sup");
  const bool Limits = LInf != 0 && LSup != 0;
  std::vector<std::string> Labels;
  for (int R = 1; R <= Table.GetNRows(); ++R) {
    double V = 0;
    std::string Label;
    // The label is chosen by what the class column is: a non-factor shows its own number, a factor
    // with limits shows the midpoint of its class (limits 10 and 20 give 15), and a factor without
    // limits falls back on its level.
    if (ClassCol == nullptr || !ClassCol->IsFactor()) {
      if (GraficosCell(Table, R, CC, V)) Label = FormatFloat(V, 4, 0);
    } else if (Limits) {
      double A = 0, B = 0;
      if (GraficosCell(Table, R, LInf, A) && GraficosCell(Table, R, LSup, B)) Label = FormatFloat((A + B) / 2, 4, 0);
    } else if (GraficosCell(Table, R, CC, V)) {
      const TqxFactor& F = GraficosFactor(ClassCol);
      const int Code = CellLevelCode(V, F.LevelCount());
      const auto* Q = dynamic_cast<const TqxQuantitative*>(ClassCol);
      // Code counts from 0 while the vector of level values counts from 1, hence the Code + 1.
      // When the factor is not quantitative, or holds fewer values than levels, the level's name
      // is used instead.
      if (Code >= 0 && Q != nullptr && Code < Q->GetLevelsValue().GetLen())
        Label = FormatFloat(Q->GetLevelsValue().Get(Code + 1), 4, 0);
      else if (Code >= 0)
        Label = F.GetLevel(Code);
    }
    // Pushed for every row, blank or not, because the bars below look labels up by R - 1; skipping
    // one would shift all the labels after it.
    Labels.push_back(Label);
  }
  for (std::size_t I = 0; I < FrequencyColumns.size(); ++I) {
    const int FC = GraficosCol(Table, FrequencyColumns[I]);
    auto& S = Doc->SeriesList.GetSeries(
        Doc->SeriesList.AddBarSeries(FrequencyColumns[I], clDefault, qxbsRectangle, qxmbSide));
    S.BarWidthPercent = 99;
    // The bar stands at its row number, so the bars of several frequency columns for one class
    // share the same position.
    for (int R = 1; R <= Table.GetNRows(); ++R) {
      double F = 0;
      if (GraficosCell(Table, R, FC, F)) AddXY(S, R, F, Labels[static_cast<std::size_t>(R - 1)]);
    }
  }
  // back() is undefined on an empty container, which is what an empty list of frequency columns
  // leaves. With a single column this takes the only series out of the legend.
  if (!Doc->Chart.Series.empty()) Doc->Chart.Series.back().ShowInLegend = FrequencyColumns.size() > 1;
  GraficosPlain(*Doc);
  if (FrequencyColumns.size() == 1) Doc->Chart.LeftAxis.Title = FrequencyColumns[0];
  Doc->Chart.BottomAxis.Title = "Classes";
  Doc->Chart.View3D = false;
  Doc->Chart.Title = {"Histograma para Frequência Relativa " + (FrequencyColumns.empty() ? std::string() : FrequencyColumns[0]),
                      Table.GetMLab()};
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotColumns(const TqxMatrix& Matrix, const std::vector<std::string>& Columns,
                                              const std::string& LabelColumn) {
  auto Doc = GraficosStandard(Matrix);
  // An empty name means labels from the rows themselves, passed on to GraficosRowLabel as position
  // 0; a name that is given but unknown throws.
  const int LC = LabelColumn.empty() ? 0 : GraficosCol(Matrix, LabelColumn);
  const bool Many = Columns.size() > 1;
  for (const auto& Name : Columns) {
    const int C = GraficosCol(Matrix, Name);
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddBarSeries(Name, clDefault, qxbsGradient, qxmbSide));
    S.BarWidthPercent = 93;
    S.ShowInLegend = Many;
    for (int R = 1; R <= Matrix.GetNRows(); ++R) {
      double V = 0;
      // The row number is the position, so bars of different columns for one row line up, and a
      // missing cell leaves its place empty.
      if (GraficosCell(Matrix, R, C, V)) AddXY(S, R, V, GraficosRowLabel(Matrix, R, LC));
    }
  }
  Doc->Chart.Title = {Matrix.GetMLab()};
  Doc->Chart.LegendVisible = Many;
  Doc->Chart.LeftAxis.Title = Many ? "Y" : (Columns.empty() ? std::string() : Columns[0]);
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotPie(const TqxMatrix& Matrix, const std::string& Column,
                                          const std::string& LabelColumn) {
  auto Doc = GraficosStandard(Matrix);
  // GraficosStandard has switched the 3D view off, so this must come after it.
  Doc->Chart.View3D = true;   // the pie keeps the chart's 3D view
  const int C = GraficosCol(Matrix, Column);
  const int LC = LabelColumn.empty() ? 0 : GraficosCol(Matrix, LabelColumn);
  auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPieSeries(Column));
  for (int R = 1; R <= Matrix.GetNRows(); ++R) {
    double V = 0;
    // Position and colour both come from the number of slices already in the series, not from the
    // row. With row 2 missing, rows 1 and 3 become slices 0 and 1 and take neighbouring colours.
    if (GraficosCell(Matrix, R, C, V))
      AddXY(S, static_cast<double>(S.Points.size()), V, GraficosRowLabel(Matrix, R, LC), SeriesColor(static_cast<int>(S.Points.size()), false));
  }
  Doc->Chart.Title = {"Gráfico de Pizza para " + Column};
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotLines(const TqxDataSets& Groups, const std::string& XColumn,
                                            const std::vector<std::string>& YColumns) {
  // Without groups, or with a null first group, there is nothing to resolve the columns against
  // and the caller gets null.
  const TqxMatrix* First = Groups.Count() > 0 ? Groups.GetMatrix(0) : nullptr;
  if (First == nullptr) return nullptr;
  auto Doc = std::make_unique<TqxChartDocument>(MatrixCaption(*First));
  const int XC = GraficosCol(*First, XColumn);
  std::vector<int> YC;
  // Column positions are looked up once, in the first group, and then used in every group, so all
  // groups must share the first one's column layout.
  for (const auto& Name : YColumns) YC.push_back(GraficosCol(*First, Name));
  for (int G = 0; G < Groups.Count(); ++G) {
    const TqxMatrix* M = Groups.GetMatrix(G);
    if (M == nullptr) continue;
    for (std::size_t I = 0; I < YC.size(); ++I) {
      std::string Title = M->GetMLab() + "." + YColumns[I];
      // The size test keeps substr from throwing on a short title. "Grupo: A.Peso" becomes
      // "A.Peso".
      Title = Title.size() > 7 ? Title.substr(7) : std::string();   // less the "Grupo: " prefix
      auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries(Title, RowColor(G + static_cast<int>(I))));
      S.ShowInLegend = YC.size() > 1;
      for (int R = 1; R <= M->GetNRows(); ++R) {
        double X = 0, Y = 0;
        if (GraficosCell(*M, R, XC, X) && GraficosCell(*M, R, YC[I], Y)) AddXY(S, X, Y);
      }
    }
  }
  GraficosPlain(*Doc);
  Doc->Chart.View3D = false;
  Doc->Chart.LeftAxis.Title = YColumns.size() == 1 ? YColumns[0] : "Y";
  Doc->Chart.BottomAxis.Title = XColumn;
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotDesign(const TqxDataSet& DataSet, const std::string& Response,
                                             const std::vector<std::string>& Factors) {
  const int RC = GraficosFindCol(DataSet, Response);
  if (RC == 0) return nullptr;
  auto FC = DataSet.IndexColsFromStrings(Factors);
  double Mean = 0, Min = 0, Max = 0;
  auto Summary = LevelSummary(DataSet, *FC, RC, Mean, Min, Max);
  auto Doc = std::make_unique<TqxChartDocument>(MatrixCaption(DataSet));
  auto& G = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("Média Geral", clDefault));
  AddXY(G, 1, Mean);
  AddXY(G, FC->GetLen(), Mean);
  for (int I = 1; I <= FC->GetLen(); ++I) {
    const TqxFactor& Col = GraficosFactor(DataSet.GetCol(static_cast<int>(FC->Get(I))));
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries(Col.GetName(), SeriesColor(I, false)));
    S.PointerStyle = qxpsDownTriangle;
    // The rows of Summary share one width, while factors may differ in their number of levels;
    // both bounds keep the read inside the matrix. Levels without a mean are skipped.
    for (int L = 1; L <= Col.LevelCount() && L <= Summary->GetNCols(); ++L) {
      double V = 0;
      if (GraficosCell(*Summary, I, L, V)) AddXY(S, I, V);
    }
  }
  Doc->Chart.View3D = false;
  Doc->Chart.Title = {DataSet.GetMLab()};
  Doc->Chart.LeftAxis.Title = Response;
  Doc->Chart.BottomAxis.Title = "Fatores";
  Doc->Chart.Zoom = 85;
  GraficosPlain(*Doc);
  return Doc;
}

// Draws the response means of two factors, one line per level of the first and one point per level
// of the second, and hands the table of means back through Means. The rows of the caller's DataSet
// are reordered by the sort. Factors beyond the second are ignored.
std::unique_ptr<TqxChartDocument> PlotInteraction(TqxDataSet& DataSet, const std::string& Response,
                                                  const std::vector<std::string>& Factors,
                                                  std::unique_ptr<TqxDataSet>& Means) {
  // Cleared first, so that an early null return or an exception leaves the caller without a stale
  // table from an earlier call.
  Means.reset();
  const int RC = GraficosFindCol(DataSet, Response);
  if (RC == 0 || Factors.size() < 2) return nullptr;
  const int F1 = GraficosCol(DataSet, Factors[0]), F2 = GraficosCol(DataSet, Factors[1]);
  auto Keys = TqxDFVec::CreateFromArray({static_cast<double>(F1), static_cast<double>(F2)});
  auto Dirs = TqxDFVec::CreateFromArray({1.0, 1.0});
  // Sorts by the first factor, then the second. Equal pairs thus become neighbours for the
  // grouping, and the means come out in the order the drawing loop counts on.
  DataSet.SortRows(*Keys, *Dirs);
  const TqxFactor& C1 = GraficosFactor(DataSet.GetCol(F1));
  const TqxFactor& C2 = GraficosFactor(DataSet.GetCol(F2));

  auto M = std::make_unique<TqxDataSet>("Med_Comb");
  M->SetMLab("Médias de combinações de níveis para " + Response);
  // The levels are copied in their existing order, so the codes of the grouped rows mean the same
  // level in the new table as in the data.
  for (const TqxFactor* C : {&C1, &C2}) {
    auto* N = dynamic_cast<TqxFactor*>(M->AddColumn(C->GetName(), C->GetLabel(), ckQualitative, 15, 0));
    if (N != nullptr)
      for (const auto& Level : C->GetLevels()) N->AddLevel(Level);
  }
  M->AddColumn("Medias", "Médias de " + Response, ckNumeric, 15, 8);
  M->AddColumn("Repet", "Número de repetições", ckNumeric, 15, 8);
  auto KeyCols = TqxLIVec::CreateFromArray({F1, F2});
  auto RespCols = TqxLIVec::CreateFromArray({RC});
  int Row = 1;
  while (auto G = DataSet.NextGroupMeans(*KeyCols, *RespCols, Row)) M->Add(std::move(G));
  // The drawing loop walks the rows without looking at their codes, so each combination must be
  // present. Factors with 2 and 3 levels need 6 rows; a missing combination would put later means
  // on the wrong line.
  if (M->GetNRows() != C1.LevelCount() * C2.LevelCount()) throw Exception(qxmsCaselasVazias);

  auto Doc = std::make_unique<TqxChartDocument>(MatrixCaption(DataSet));
  int R = 1;
  for (int I = 0; I < C1.LevelCount(); ++I) {
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries(C1.GetLevel(I), SeriesColor(I, false)));
    S.PointerStyle = qxpsStar;
    // R runs on across both loops, equal to I * C2.LevelCount() + J + 1: with 3 levels in the
    // second factor, the second line starts at row 4. Column 2 is the second factor's code, column
    // 3 the mean.
    for (int J = 0; J < C2.LevelCount(); ++J, ++R) AddXY(S, M->Get(R, 2), M->Get(R, 3), C2.GetLevel(J));
  }
  GraficosPlain(*Doc);
  Doc->Chart.View3D = false;
  Doc->Chart.BottomAxis.Title = C2.GetName();
  Doc->Chart.LeftAxis.Title = "Médias de " + Response;
  // Handed over last because the loops above still read M.
  Means = std::move(M);
  return Doc;
}

namespace {
// The common end of the box-plot charts: Boxes boxes of Groups groups, one series per variable.
void GraficosBoxChart(TqxChartDocument& Doc, int Groups, int Boxes, const std::vector<std::string>& Variables) {
  // Meant to run after the boxes are added, since the width is set on existing series and Boxes is
  // the final count.
  GraficosPlain(Doc);
  Doc.Chart.Zoom = 85;
  // With a single group the labels under the boxes would only repeat the same group name.
  if (Groups == 1) Doc.Chart.BottomAxis.LabelsVisible = false;
  if (Boxes <= 10)
    for (auto& S : Doc.Chart.Series) SetBoxWidth(S, 24);
  Doc.Chart.LegendVisible = Variables.size() != 1;
  if (Variables.size() == 1) Doc.Chart.LeftAxis.Title = Variables[0];
}
}  // namespace

// One box series per variable, with one box per group in each. The statistics come from
// ColQuantiles and are returned in Quantiles at the group's own index; a null group leaves a null
// entry there.
std::unique_ptr<TqxGraphics> PlotBoxPlots(const TqxDataSets& Groups, const std::vector<std::string>& Variables,
                                          std::vector<std::unique_ptr<TqxMatrix>>& Quantiles) {
  auto Set = std::make_unique<TqxGraphics>();
  TqxChartDocument& Doc = Set->NewChart("", "");
  Doc.Chart.View3D = false;
  for (const auto& V : Variables) Doc.SeriesList.AddBoxPlotSeries(V);
  // minimum, Q1, median, Q3, maximum, IQR, fences, counts beyond them, adjacent values
  auto Codes = TqxLIVec::CreateFromArray({0, 4, 5, 6, 7, 9, 13, 14, 15, 16, 18, 19});
  Quantiles.clear();
  Quantiles.resize(static_cast<std::size_t>(Groups.Count()));
  int Box = 0;
  // Declared outside the loop so that the same working buffer is passed for each group.
  TqxColumnBuffer Buffer;  // the groups' columns share one room
  for (int G = 0; G < Groups.Count(); ++G) {
    const TqxMatrix* M = Groups.GetMatrix(G);
    if (M == nullptr) continue;
    std::vector<std::int32_t> Cols;
    for (const auto& V : Variables) Cols.push_back(GraficosCol(*M, V));
    // Q has one row per variable and one column per entry of Codes, in that order: columns 1 to 5
    // run from minimum to maximum, 9 and 10 are the counts beyond the fences, and 11 and 12 the
    // adjacent values.
    auto Q = M->ColQuantiles(*TqxLIVec::CreateFromArray(Cols), *Codes, &Buffer);
    for (std::size_t S = 0; S < Cols.size(); ++S) {
      const int QR = static_cast<int>(S) + 1;
      const double AdjLow = Q->Get(QR, 11), AdjHigh = Q->Get(QR, 12);
      std::vector<double> Extremes;
      for (int Side = 0; Side < 2; ++Side) {
        // Column 9 counts the values below the lower fence and column 10 those above the upper
        // one. A side with a count of zero is skipped, which spares a pass over the rows.
        if (!(Q->Get(QR, 9 + Side) > 0)) continue;
        for (int R = 1; R <= M->GetNRows(); ++R) {
          double V = 0;
          if (!GraficosCell(*M, R, Cols[S], V)) continue;
          if (Side == 0 ? V < AdjLow : V > AdjHigh) Extremes.push_back(V);
        }
      }
      // Positions run on over groups and variables: with 3 variables the first group takes 1 to 3
      // and the second 4 to 6.
      ++Box;
      AddBox(Doc.Chart.Series[S], M->GroupName(), std::move(Extremes), Box, Q->Get(QR, 2), Q->Get(QR, 4), AdjHigh,
             AdjLow, Q->Get(QR, 1), Q->Get(QR, 5), Q->Get(QR, 3), clDefault);
    }
    // Moved only after the inner loop, whose AddBox calls still read from Q.
    Quantiles[static_cast<std::size_t>(G)] = std::move(Q);
  }
  GraficosBoxChart(Doc, Groups.Count(), Box, Variables);
  return Set;
}

// Does the same job as PlotBoxPlots, but takes the quartiles from TukeyFiveNumbers and works out
// fences and whiskers itself from the sorted column, returning no statistics.
std::unique_ptr<TqxGraphics> PlotTukeyBoxPlots(const TqxDataSets& Groups, const std::vector<std::string>& Variables) {
  auto Set = std::make_unique<TqxGraphics>();
  TqxChartDocument& Doc = Set->NewChart("", "");
  Doc.Chart.View3D = false;
  for (const auto& V : Variables) Doc.SeriesList.AddBoxPlotSeries(V);
  int Box = 0;
  for (int G = 0; G < Groups.Count(); ++G) {
    const TqxMatrix* M = Groups.GetMatrix(G);
    if (M == nullptr) continue;
    for (std::size_t S = 0; S < Variables.size(); ++S) {
      const std::vector<double> Y = GraficosSortedColumn(*M, GraficosCol(*M, Variables[S]));
      // Counted before the empty test, so a variable without values keeps its place on the axis as
      // a gap and the other boxes do not shift.
      ++Box;
      if (Y.empty()) continue;
      const std::array<double, 5> F = TukeyFiveNumbers(Y);
      // For 1, 2, 3, 4, 100 the hinges are 2 and 4, so the fences are -1 and 7; the whiskers end
      // at 1 and 4, and 100 is marked as extreme.
      const double Spread = F[3] - F[1], LowFence = F[1] - 1.5 * Spread, HighFence = F[3] + 1.5 * Spread;
      // Whiskers to the most extreme values inside the fences; the values beyond are marked.
      const auto In = std::find_if(Y.begin(), Y.end(), [&](double V) { return V >= LowFence; });
      const auto Out = std::find_if(Y.begin(), Y.end(), [&](double V) { return V > HighFence; });
      // Y is sorted, so the extremes are simply its two ends: everything before In and everything
      // from Out on. With finite data neither whisker read leaves the vector, because the fences
      // enclose both hinges and so at least one value.
      std::vector<double> Extremes(Y.begin(), In);
      Extremes.insert(Extremes.end(), Out, Y.end());
      AddBox(Doc.Chart.Series[S], M->GroupName(), std::move(Extremes), Box, F[1], F[3], *(Out - 1), *In, F[0], F[4],
             F[2], clDefault);
    }
  }
  GraficosBoxChart(Doc, Groups.Count(), Box, Variables);
  return Set;
}

// Returns minimum, lower hinge, median, upper hinge and maximum. The input must already be in
// ascending order, since values are picked by rank; an empty input gives five missing values.
std::array<double, 5> TukeyFiveNumbers(const std::vector<double>& Sorted) {
  const std::size_t N = Sorted.size();
  if (N == 0) return {MissValue, MissValue, MissValue, MissValue, MissValue};
  // Depths of the hinges and the median, 1-based; a half depth is the mean of two neighbours.
  const double Hinge = std::floor((static_cast<double>(N) + 3) / 2) / 2;
  // Six values give a hinge depth of 2 and depths 1, 2, 3.5, 5, 6; seven give 2.5 and depths 1,
  // 2.5, 4, 5.5, 7. The upper hinge mirrors the lower one, counted from the other end.
  const double Depths[5] = {1, Hinge, (static_cast<double>(N) + 1) / 2, static_cast<double>(N) + 1 - Hinge,
                            static_cast<double>(N)};
  std::array<double, 5> R{};
  for (int I = 0; I < 5; ++I) {
    // Rounds the depth down and up and turns both into 0-based indices. A whole depth gives the
    // same element twice, so the mean below returns it unchanged; depth 3.5 averages the third and
    // fourth values.
    const auto Lo = static_cast<std::size_t>(std::floor(Depths[I])) - 1, Hi = static_cast<std::size_t>(std::ceil(Depths[I])) - 1;
    R[static_cast<std::size_t>(I)] = (Sorted[Lo] + Sorted[Hi]) / 2;
  }
  return R;
}

// ---- vector charts -----------------------------------------------------------------------------

std::unique_ptr<TqxChartDocument> PlotVectors(const std::vector<const TqxVec*>& XVectors,
                                              const std::vector<const TqxVec*>& YVectors,
                                              const std::vector<std::uint8_t>& Kinds, std::int32_t& ErrorCode) {
  // ErrorCode is 0 on success, 1 when the three lists differ in length, 2 for a null vector or an
  // X and Y pair of unequal length, and 3 when building the chart raised a std::exception. Any
  // code other than 0 comes with a null result.
  ErrorCode = 0;
  if (XVectors.size() != YVectors.size() || XVectors.size() != Kinds.size()) {
    ErrorCode = 1;
    return nullptr;
  }
  for (std::size_t I = 0; I < XVectors.size(); ++I)
    if (XVectors[I] == nullptr || YVectors[I] == nullptr || XVectors[I]->GetLen() != YVectors[I]->GetLen()) {
      ErrorCode = 2;
      return nullptr;
    }
  try {
    auto Doc = std::make_unique<TqxChartDocument>("Gráficos de Vetores");
    for (std::size_t I = 0; I < XVectors.size(); ++I) {
      auto& S = Doc->SeriesList.GetSeries(GraficosKindSeries(Doc->SeriesList, Kinds[I], YVectors[I]->Name));
      S.ShowInLegend = true;
      for (int J = 1; J <= XVectors[I]->GetLen(); ++J) {
        double X = 0, Y = 0;
        if (GraficosElem(*XVectors[I], J, X) && GraficosElem(*YVectors[I], J, Y)) AddXY(S, X, Y);
      }
    }
    GraficosPlain(*Doc);
    Doc->Chart.View3D = false;
    return Doc;
  } catch (const std::exception&) {
    ErrorCode = 3;
    return nullptr;
  }
}

// Draws each row of Y as a series over the common X, from FirstRow on, with an optional extra
// point series of X2 and Y2. Codes 2 and 4 come with a null result, but code 3 comes with a chart
// that lacks the extra series, so callers must look at both.
std::unique_ptr<TqxChartDocument> PlotMatrixRows(const TqxVec& X, const TqxMatrix& Y, std::uint8_t Kind,
                                                 std::int32_t& ErrorCode, std::int32_t FirstRow, const TqxVec* X2,
                                                 const TqxVec* Y2) {
  ErrorCode = 0;
  if (X.GetLen() != Y.GetNCols()) {
    ErrorCode = 2;
    return nullptr;
  }
  try {
    auto Doc = std::make_unique<TqxChartDocument>("Gráfico de Dispersão");
    // A FirstRow below 1 is raised to 1; one beyond the last row adds no row series.
    for (int R = std::max(FirstRow, 1); R <= Y.GetNRows(); ++R) {
      const std::string Name = Y.GetRowName(R);
      int Index = 0;
      switch (Kind) {
        // The colour follows the row number, not the order of the series, so a row keeps its
        // colour whatever FirstRow is.
        case qxskPoint: Index = Doc->SeriesList.AddPointSeries(Name, RowColor(R - 1)); break;
        case qxskBar:
          Index = Doc->SeriesList.AddBarSeries(Name, clDefault, qxbsRectangle, qxmbSide);
          Doc->Chart.Series[static_cast<std::size_t>(Index)].BarWidthPercent = 95;
          break;
        default: Index = GraficosKindSeries(Doc->SeriesList, Kind, Name);
      }
      auto& S = Doc->SeriesList.GetSeries(Index);
      S.ShowInLegend = !Name.empty();
      for (int C = 1; C <= Y.GetNCols(); ++C) {
        double XV = 0, YV = 0;
        if (GraficosElem(X, C, XV) && GraficosCell(Y, R, C, YV)) AddXY(S, XV, YV);
      }
    }
    if (X2 != nullptr && Y2 != nullptr) {
      if (X2->GetLen() != Y2->GetLen()) {
        ErrorCode = 3;
      } else {
        auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries(Y2->Name, clDefault));
        for (int K = 1; K <= X2->GetLen(); ++K) {
          double A = 0, B = 0;
          if (GraficosElem(*X2, K, A) && GraficosElem(*Y2, K, B)) AddXY(S, A, B);
        }
      }
    }
    GraficosPlain(*Doc);
    Doc->Chart.View3D = false;
    return Doc;
  } catch (const std::exception&) {
    ErrorCode = 4;
    return nullptr;
  }
}

// Adds a line series to the chart of PlotMatrixRows. A null chart is returned as it is, with
// ErrorCode already set; code 3 still gets the segments, because a chart exists.
std::unique_ptr<TqxChartDocument> PlotMatrixRowsWithSegments(const TqxVec& X, const TqxMatrix& Y, std::uint8_t Kind,
                                                             const TqxVec& SegmentX, const TqxVec& SegmentY,
                                                             std::int32_t& ErrorCode, std::int32_t FirstRow,
                                                             const TqxVec* X2, const TqxVec* Y2) {
  auto Doc = PlotMatrixRows(X, Y, Kind, ErrorCode, FirstRow, X2, Y2);
  if (!Doc) return Doc;
  GraficosPlain(*Doc);
  auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("Formato nulo", clDefault));
  const int N = std::min(SegmentX.GetLen(), SegmentY.GetLen());
  // Points are taken two at a time, as the ends of a segment. The shorter vector sets the limit
  // and an odd point at the end is dropped: 5 points give the pairs 1-2 and 3-4.
  for (int K = 1; K < N; K += 2) {
    AddXY(S, SegmentX.Get(K), SegmentY.Get(K));
    AddXY(S, SegmentX.Get(K + 1), SegmentY.Get(K + 1));
  }
  return Doc;
}

// PlotVectors checks the input and draws the points; the steps are then added on top as horizontal
// lines. Each step is a series of its own, so no vertical stroke joins one to the next.
std::unique_ptr<TqxChartDocument> PlotStepFunction(const TqxVec& X, const TqxVec& Y, std::uint8_t Kind,
                                                   std::int32_t& ErrorCode) {
  auto Doc = PlotVectors({&X}, {&Y}, {Kind}, ErrorCode);
  if (!Doc) return Doc;
  GraficosPlain(*Doc);
  const int N = X.GetLen();
  int Count = 0;
  for (int K = 1; K < N; ++K) {
    double A = 0, B = 0, H = 0;
    // A step needs both its ends and its height. A missing X therefore removes the step before it
    // and the one after it, and Count does not advance for them.
    if (!GraficosElem(X, K, A) || !GraficosElem(X, K + 1, B) || !GraficosElem(Y, K, H)) continue;
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("x" + std::to_string(++Count), clBlue));
    S.ShowInLegend = false;
    AddXY(S, A, H, {}, clBlue);
    AddXY(S, B, H, {}, clBlue);
  }
  double Last = 0;
  if (N >= 1 && GraficosElem(X, N, Last)) {
    // With a single element (or a missing one before the last) the last step has no width.
    double Before = Last;
    // The failed read has overwritten Before with the missing value, so it is put back to Last.
    if (N >= 2 && !GraficosElem(X, N - 1, Before)) Before = Last;
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("x" + std::to_string(Count + 1), clBlue));
    S.ShowInLegend = false;
    AddXY(S, Last, 1, {}, clBlue);
    // The closing step is drawn at height 1, whatever the last Y is, and runs on for half the
    // width of the step before. X of 1, 2, 4 ends with a line from 4 to 5.
    AddXY(S, Last + (Last - Before) / 2, 1, {}, clBlue);
  }
  return Doc;
}

std::unique_ptr<TqxChartDocument> PlotQuantiles(const TqxMatrix& Matrix, const std::string& Column) {
  const auto Values = GraficosSortedColumn(Matrix, GraficosCol(Matrix, Column));
  std::vector<double> P;
  const double N = static_cast<double>(Values.size());
  // The half keeps the fractions strictly between 0 and 1: four values get 0.125, 0.375, 0.625 and
  // 0.875.
  for (std::size_t I = 1; I <= Values.size(); ++I) P.push_back((static_cast<double>(I) - 0.5) / N);
  auto X = GraficosVector(P, Column), Y = GraficosVector(Values, Column);
  std::int32_t Code = 0;
  auto Doc = PlotVectors({X.get()}, {Y.get()}, {qxskPoint}, Code);
  if (Code != 0) throw Exception("Erro na geração dos gráficos: Código " + std::to_string(Code));
  GraficosPlain(*Doc);
  Doc->Chart.LeftAxis.Title = Column;
  Doc->Chart.BottomAxis.Title = "Quantis";
  Doc->Chart.Title = {"Gráfico de Quantis"};
  return Doc;
}

// Pairs the values from both ends of the sorted column and compares their distances to the median.
// A symmetric sample puts the points on the diagonal, which is drawn as a first series of the
// lower distances against themselves.
std::unique_ptr<TqxChartDocument> PlotSymmetry(const TqxMatrix& Matrix, const std::string& Column) {
  const auto Y = GraficosSortedColumn(Matrix, GraficosCol(Matrix, Column));
  const std::size_t N = Y.size();
  std::vector<double> Lower, Upper;
  if (N > 0) {
    const double Median = N % 2 == 1 ? Y[N / 2] : (Y[N / 2 - 1] + Y[N / 2]) / 2;
    // An odd count includes the median itself, which gives the point (0, 0); an even count stops
    // at the lower of the two middle values.
    const std::size_t M = N % 2 == 1 ? (N + 1) / 2 : N / 2;
    for (std::size_t I = 1; I <= M; ++I) {
      // For 1, 2, 4, 9 the median is 3: the pair 1 and 9 gives the point (2, 6), the pair 2 and 4
      // gives (1, 1).
      Lower.push_back(Median - Y[I - 1]);
      Upper.push_back(Y[N - I] - Median);
    }
  }
  auto L1 = GraficosVector(Lower, "Simetria"), L2 = GraficosVector(Lower, "Simetria");
  auto U = GraficosVector(Upper, "Diferenças");
  std::int32_t Code = 0;
  auto Doc = PlotVectors({L1.get(), L2.get()}, {L1.get(), U.get()}, {qxskPoint, qxskPoint}, Code);
  if (Code != 0) throw Exception("Erro na geração dos gráficos: Código " + std::to_string(Code));
  GraficosPlain(*Doc);
  Doc->Chart.BottomAxis.Title = "Mediana - Y";
  Doc->Chart.LeftAxis.Title = "Y - Mediana";
  Doc->Chart.Title = {"Gráfico de Simetria para " + Column};
  return Doc;
}

// Plots the sorted values of two columns against each other, with the first column against itself
// as the X=Y reference.
std::unique_ptr<TqxChartDocument> PlotEmpiricalQuantiles(const TqxMatrix& Matrix, const std::string& FirstColumn,
                                                         const std::string& SecondColumn) {
  auto A = GraficosVector(GraficosSortedColumn(Matrix, GraficosCol(Matrix, FirstColumn)), "X=Y");
  auto B = GraficosVector(GraficosSortedColumn(Matrix, GraficosCol(Matrix, SecondColumn)), SecondColumn);
  std::int32_t Code = 0;
  auto Doc = PlotVectors({A.get(), A.get()}, {A.get(), B.get()}, {qxskPoint, qxskPoint}, Code);
  // The columns drop their missing cells separately, so different counts of present values make
  // PlotVectors report unequal lengths. That ends in a null result here, not in an exception as in
  // PlotQuantiles.
  if (Code != 0) return nullptr;
  GraficosPlain(*Doc);
  Doc->Chart.Title = {"Gráfico de Quantis Empíricos"};
  Doc->Chart.BottomAxis.Title = FirstColumn;
  Doc->Chart.LeftAxis.Title = SecondColumn;
  return Doc;
}

// One horizontal interval per row between the low and high columns, red where the flag is 0 and
// blue otherwise, with a vertical line at 0.
std::unique_ptr<TqxChartDocument> PlotIntervals(const TqxMatrix& Matrix, int LowColumn, int HighColumn,
                                                int FlagColumn) {
  auto Doc = std::make_unique<TqxChartDocument>(MatrixCaption(Matrix));
  Doc->Chart.View3D = false;
  Doc->Chart.BottomAxis.Title = "Limites dos Intervalos a 95%";
  Doc->Chart.Color = clWhite;
  // The index is kept instead of a reference, because another series is added before this one gets
  // its points and the container may move its elements.
  const int MI = Doc->SeriesList.AddLineSeries("Média", clGreen);
  Doc->Chart.Series[static_cast<std::size_t>(MI)].PenWidth = 2;
  Doc->Chart.Series[static_cast<std::size_t>(MI)].ShowInLegend = false;
  const int II = Doc->SeriesList.AddIntervalSeries("Intervalos");
  auto& I = Doc->Chart.Series[static_cast<std::size_t>(II)];
  I.ShowInLegend = false;
  // Each interval is named after its row (the pair of levels it compares), which the vertical
  // axis shows beside it.
  for (int R = 1; R <= Matrix.GetNRows(); ++R)
    AddInterval(I, Matrix.GetRowName(R), Matrix.Get(R, FlagColumn) == 0 ? clRed : clBlue, FlagColumn,
                Matrix.Get(R, LowColumn), Matrix.Get(R, HighColumn));
  double Lo = 0, Hi = 0;
  // Must follow the intervals: the vertical range found here decides how tall the line at 0
  // becomes.
  AxisRange(Doc->Chart, false, Lo, Hi);
  auto& Media = Doc->Chart.Series[static_cast<std::size_t>(MI)];
  AddXY(Media, 0, Lo);
  AddXY(Media, 0, Hi);
  return Doc;
}

void AddZeroLine(TqxChartDocument& Doc) {
  double Lo = 0, Hi = 0;
  // The range is read before the new series exists, so it reflects the data already in the chart.
  // Call this once the other series are filled.
  AxisRange(Doc.Chart, true, Lo, Hi);
  auto& Zero = Doc.SeriesList.GetSeries(Doc.SeriesList.AddLineSeries("Zero", clBlack));
  Zero.ShowInLegend = false;
  Zero.PenStyle = qxpenDash;
  AddXY(Zero, Lo, 0);
  AddXY(Zero, Hi, 0);
}

// ---- probability plots -------------------------------------------------------------------------

namespace {

// The distribution's name as the chart title and the bottom axis give it.
const char* GraficosProbName(TqxProbPlot Kind) {
  // Indexed by the numeric value of the enum, so the order here has to match its declaration, and
  // a new kind needs an entry. NormalPower shares the name "Normal"; PlotProbability adds the rest
  // to the title.
  static const char* const Names[] = {"Normal",      "Normal",   "Qui-Quadrado", "Gama",
                                      "Meio Normal", "Uniforme", "Exponencial",  "Weibull"};
  return Names[static_cast<int>(Kind)];
}

// The quantile function of the reference distribution.
std::function<double(double)> GraficosProbQuantile(TqxProbPlot Kind, double Param) {
  // The distribution objects sit in a shared_ptr because std::function needs a copyable callable;
  // the lambda's copy keeps the object alive after this function returns. Param is used by the
  // chi-square and gamma cases alone.
  switch (Kind) {
    case TqxProbPlot::ChiSquare: {
      auto D = std::make_shared<TqxProbChiSqr>(Param);
      return [D](double P) { return D->Quantile(P); };
    }
    case TqxProbPlot::Gamma: {
      auto D = std::make_shared<TqxProbGamma>(Param);
      return [D](double P) { return D->Quantile(P); };
    }
    case TqxProbPlot::HalfNormal: {
      auto D = std::make_shared<TqxProbHalfNormal>();
      D->SetTheta(1);
      return [D](double P) { return D->Quantile(P); };
    }
    case TqxProbPlot::Uniform: return [](double P) { return P; };
    case TqxProbPlot::Exponential: {
      auto D = std::make_shared<TqxProbExponential>(1.0);
      return [D](double P) { return D->Quantile(P); };
    }
    case TqxProbPlot::Weibull:
      // The logarithm of a Weibull variable is a location-scale family (the smallest extreme
      // value): its standard quantile is ln(-ln(1 - p)).
      return [](double P) { return std::log(-std::log1p(-P)); };
    default: {
      auto D = std::make_shared<TqxProbStdNormal>();
      return [D](double P) { return D->Quantile(P); };
    }
  }
}

}  // namespace

std::unique_ptr<TqxChartDocument> PlotProbability(const TqxMatrix& Matrix, const std::string& Column, TqxProbPlot Kind,
                                                  double Param, bool CubeRoot) {
  const char* Name = GraficosProbName(Kind);
  // The cube root is honoured for these three kinds and ignored for the others. It is applied to
  // the data and to the quantiles alike, so a good fit still shows as a line.
  const bool Cube = CubeRoot && (Kind == TqxProbPlot::ChiSquare || Kind == TqxProbPlot::Gamma || Kind == TqxProbPlot::Exponential);
  // The data as plotted: the power or logarithm of each value, the absolute value for the half
  // normal, the cube root on request; values without a finite transform are left out.
  auto Transform = [&](double Y) {
    switch (Kind) {
      case TqxProbPlot::NormalPower: return Param == 0 ? std::log(Y) : std::pow(Y, Param);
      case TqxProbPlot::HalfNormal: return std::fabs(Y);
      case TqxProbPlot::Weibull: return std::log(Y);
      default: return Cube ? std::cbrt(Y) : Y;
    }
  };
  std::vector<double> Y;
  for (double V : GraficosSortedColumn(Matrix, GraficosCol(Matrix, Column))) {
    const double T = Transform(V);
    // ln(0) is minus infinity and the logarithm of a negative number is NaN; both are dropped
    // here, before N is counted, so the fractions below refer to the values kept.
    if (std::isfinite(T)) Y.push_back(T);
  }
  // Needed again because the transform can upset the order: with power -1 the values 1, 2, 4
  // become 1, 0.5, 0.25, and absolute values mix the two signs.
  std::sort(Y.begin(), Y.end());
  const std::size_t N = Y.size();
  // A single point shows nothing about fit and gives the line no slope, so the caller gets null.
  if (N < 2) return nullptr;
  const std::function<double(double)> Quantile = GraficosProbQuantile(Kind, Param);
  std::vector<double> X(N);
  for (std::size_t I = 0; I < N; ++I) {
    const double Q = Quantile((static_cast<double>(I) + 0.5) / static_cast<double>(N));
    X[I] = Cube ? std::cbrt(Q) : Q;
  }
  auto Doc = std::make_unique<TqxChartDocument>(MatrixCaption(Matrix));
  Doc->Chart.View3D = false;
  GraficosPlain(*Doc);
  std::string YTitle = Column;
  if (Kind == TqxProbPlot::NormalPower) YTitle = Param == 0 ? "ln(" + Column + ")" : Column + "^" + FormatFloat(Param, 15, 0);
  else if (Kind == TqxProbPlot::HalfNormal) YTitle = "|" + Column + "|";
  else if (Kind == TqxProbPlot::Weibull) YTitle = "ln(" + Column + ")";
  else if (Cube) YTitle = Column + "^(1/3)";
  auto& Points = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries(YTitle, clBlue));
  Points.PointerHorizSize = Points.PointerVertSize = 3;
  for (std::size_t I = 0; I < N; ++I) AddXY(Points, X[I], Y[I]);
  // The least-squares line of the ordered data on the quantiles, across the quantiles' range.
  long double MX = 0, MY = 0;
  for (std::size_t I = 0; I < N; ++I) {
    MX += X[I];
    MY += Y[I];
  }
  MX /= N;
  MY /= N;
  long double SXX = 0, SXY = 0;
  for (std::size_t I = 0; I < N; ++I) {
    SXX += (X[I] - MX) * (X[I] - MX);
    SXY += (X[I] - MX) * (Y[I] - MY);
  }
  // Guards the division: quantiles without spread give no slope, and the chart is then returned
  // without the line.
  if (SXX > 0) {
    const double B = static_cast<double>(SXY / SXX), A = static_cast<double>(MY) - B * static_cast<double>(MX);
    auto& Line = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("Reta ajustada", clRed));
    // Quantiles rise with I, so front and back are the ends of the range and two points are enough
    // for the whole line.
    AddXY(Line, X.front(), A + B * X.front());
    AddXY(Line, X.back(), A + B * X.back());
  }
  Doc->Chart.LegendVisible = false;
  Doc->Chart.Title = {std::string("Gráfico de Probabilidade ") + Name + (Kind == TqxProbPlot::NormalPower ? " Potência" : "")};
  std::string XTitle = std::string(Kind == TqxProbPlot::Weibull ? "Quantis do logaritmo da " : "Quantis da ") + Name;
  if (Cube) XTitle = "(" + XTitle + ")^(1/3)";
  Doc->Chart.BottomAxis.Title = XTitle;
  Doc->Chart.LeftAxis.Title = YTitle;
  return Doc;
}
