/*
 * Describes the 22 chart kinds a data set can be drawn as and builds the chart documents for a
 * chosen one. A kind is a plain number that indexes the table of kinds and is also tested
 * literally in the checks and the switch, so the order of the table is part of the logic.
 * ChartKindReady tells whether the inputs suffice; BuildDataSetCharts splits the data set into
 * groups, then calls the plot function of the kind, once per group or once for all groups
 * together. Plot functions that return nothing are skipped, and a grouped run that yields no chart
 * at all ends in an exception.
 */
#include "qxDataSetGraficos.h"

#include "qxChartDocument.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGlibText.h"
#include "qxGraficos.h"
#include "qxNumText.h"
#include "SysUtilsEx.h"

namespace {
using qxDataSetGraficosIn = TqxChartInputKind;
// Each row gives two texts, the input kinds of X and Y, whether X2 is used, and the input kind of
// X2. X2 used with kind None (rows 15 to 17) means a typed number instead of a variable. Rows
// count from 0, so inserting one anywhere but at the end renumbers the kinds tested below.
const TqxChartKindInfo qxDataSetGraficosKinds[qxChartKindCount] = {
    {"de Funções", "Funcoes", qxDataSetGraficosIn::Any, qxDataSetGraficosIn::Any, false, qxDataSetGraficosIn::None},
    {"de Dispersão bivariado", "Dispersao", qxDataSetGraficosIn::Any, qxDataSetGraficosIn::Any, false, qxDataSetGraficosIn::None},
    {"de Dispersão univariado", "Pontos", qxDataSetGraficosIn::None, qxDataSetGraficosIn::Any, false, qxDataSetGraficosIn::None},
    {"por Índice", "Indice", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Linhas", "Linhas", qxDataSetGraficosIn::Any, qxDataSetGraficosIn::Any, false, qxDataSetGraficosIn::None},
    {"de Colunas", "Colunas", qxDataSetGraficosIn::None, qxDataSetGraficosIn::Numeric, false, qxDataSetGraficosIn::None},
    {"de Pizza", "Pizza", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"Histograma", "Histograma", qxDataSetGraficosIn::Factor, qxDataSetGraficosIn::Numeric, false, qxDataSetGraficosIn::None},
    {"de Delineamento", "Delineamento", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::Factor, false, qxDataSetGraficosIn::None},
    {"de Interação", "Interacao", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, true, qxDataSetGraficosIn::Factor},
    {"de Caixas", "Caixas", qxDataSetGraficosIn::None, qxDataSetGraficosIn::Numeric, false, qxDataSetGraficosIn::None},
    {"de Quantis", "Quantis", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Simetria", "Simetria", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Quantis Empíricos", "Quantil-Quantil", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, true, qxDataSetGraficosIn::Numeric},
    {"de Probabilidade Normal", "Normal", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Probabilidade Normal Potência", "Normal_Potencia", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, true, qxDataSetGraficosIn::None},
    {"de Probabilidade Qui-Quadrado", "Qui-Quadrado", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, true, qxDataSetGraficosIn::None},
    {"de Probabilidade Gama", "Gama", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, true, qxDataSetGraficosIn::None},
    {"de Probabilidade Meio Normal", "Meio_Normal", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Probabilidade Uniforme", "Uniforme", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Probabilidade Exponencial", "Exponencial", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
    {"de Probabilidade Weibull", "Weibull", qxDataSetGraficosIn::Numeric, qxDataSetGraficosIn::None, false, qxDataSetGraficosIn::None},
};

// Captions of the probability plots, kinds 14 to 21.
const char* const qxDataSetGraficosProbCaptions[8] = {
    "Probabilidade Normal (%s)",      "Probabilidade Normal Potência (%s)", "Probabilidade Qui-Quadrado (%s)",
    "Probabilidade Gama (%s)",        "Probabilidade Meio Normal (%s)",     "Probabilidade Uniforme (%s)",
    "Probabilidade Exponencial (%s)", "Probabilidade Weibull (%s)"};

// Replaces the first "%s" by plain text search, not by a printf call, so a percent sign inside
// Name is copied as it is: "Pizzas (%s)" with "A%d" gives "Pizzas (A%d)". A pattern without "%s"
// comes back unchanged.
std::string qxDataSetGraficosCaption(const char* Pattern, const std::string& Name) {
  std::string S = Pattern;
  const auto P = S.find("%s");
  if (P != std::string::npos) S.replace(P, 2, Name);
  return S;
}
}  // namespace

const TqxChartKindInfo& ChartKind(int Kind) {
  if (Kind < 0 || Kind >= qxChartKindCount) throw ERangeError("Tipo de gráfico inválido");
  return qxDataSetGraficosKinds[Kind];
}

// The chi-square, gamma and exponential plots; for any other kind BuildDataSetCharts ignores the
// CubeRoot input.
bool ChartKindHasCubeRoot(int Kind) { return Kind == 16 || Kind == 17 || Kind == 20; }

bool ChartKindReady(int Kind, const TqxChartKindInputs& In, int FunctionCount) {
  const TqxChartKindInfo& I = ChartKind(Kind);
  // Functions can be drawn without data, so this kind skips the input checks although its row
  // lists X and Y.
  if (Kind == 0) return FunctionCount > 0;
  if (I.XKind != qxDataSetGraficosIn::None && In.X.empty()) return false;
  if (I.YKind != qxDataSetGraficosIn::None && In.Y.empty()) return false;
  // Only presence is tested. Whether X2 of kinds 15 to 17 is a number comes out in
  // BuildDataSetCharts, which throws if it does not parse.
  if (I.HasX2 && In.X2.empty()) return false;
  if (Kind == 9 && (In.X3.empty() || In.X3 == In.X2)) return false;   // two different factors
  return true;
}

std::vector<std::unique_ptr<TqxChartDocument>> BuildDataSetCharts(int Kind, const TqxChartKindInputs& In,
                                                                  const std::vector<std::string>& Groups,
                                                                  const std::string& Filter, const TqxDataSet& DataSet,
                                                                  TFunctions& Functions,
                                                                  const std::vector<std::string>& FunctionTexts) {
  // Called only for its exception: an invalid kind stops here, before any data is prepared.
  ChartKind(Kind);
  std::vector<std::unique_ptr<TqxChartDocument>> Docs;
  // Takes ownership of a document and sets its caption. A null document is dropped, so one group
  // without a chart does not stop the others.
  auto Add = [&Docs](std::unique_ptr<TqxChartDocument> D, const std::string& Caption) {
    if (!D) return;
    D->Caption = Caption;
    Docs.push_back(std::move(D));
  };
  // Without both X and Y there are no points to draw, so only the functions are plotted and the
  // data set, groups and filter are not used.
  if (Kind == 0 && (In.X.empty() || In.Y.empty())) {
    Add(PlotFunctions(Functions, FunctionTexts), "Diagrama de Pontos e/ou Funções");
    return Docs;
  }
  // The entries the grouped data sets are prepared from. X2 joins them only for kinds 9 and 13,
  // where it is a variable: for kind 15 with X "A" and X2 "2", only "A" goes in, and the "2" is
  // parsed as a number further down.
  std::vector<std::string> Entries;
  if (!In.X.empty()) Entries.push_back(In.X);
  if ((Kind == 9 || Kind == 13) && !In.X2.empty()) Entries.push_back(In.X2);
  if (Kind == 9 && !In.X3.empty()) Entries.push_back(In.X3);
  Entries.insert(Entries.end(), In.Y.begin(), In.Y.end());
  std::unique_ptr<TqxDataSets> Sets = PrepareGroupedDataSets(Entries, Groups, Filter, DataSet, nullptr, TqxStoreValues::No);
  std::vector<TqxDataSet*> List;
  // List holds plain pointers to the groups that have rows, so Sets must stay alive until the
  // charts are built. A null Sets ends the loop at once and leads to the same exception as groups
  // without rows.
  for (int i = 0; Sets && i < Sets->Count(); ++i)
    if (auto* D = Sets->GetAs<TqxDataSet>(i); D != nullptr && D->GetNRows() > 0) List.push_back(D);
  if (List.empty()) throw Exception(qxMsgNenhumaObservacao);
  // Preparation received the full entry texts; the plot functions get what AssignTarget makes of
  // each entry.
  const std::string X = AssignTarget(In.X);
  std::vector<std::string> Ys;
  for (const auto& Y : In.Y) Ys.push_back(AssignTarget(Y));
  // The parameter of the power, chi-square and gamma plots.
  double Param = 0;
  // For the other kinds Param stays 0, and X2 is never read as a number.
  if (Kind >= 15 && Kind <= 17 && !TryParseFloat(TrimBlanks(In.X2), Param))
    throw Exception(qxMsgParametroInvalido + In.X2);
  // Kinds 4 and 10 take the whole set of groups and so stay outside the loop over List.
  if (Kind == 4) {
    Add(PlotLines(*Sets, X, Ys), "");
  } else if (Kind == 10) {
    // One chart of every group: a box per group and variable.
    std::unique_ptr<TqxGraphics> Set = PlotTukeyBoxPlots(*Sets, Ys);
    for (auto& D : Set->Charts) Add(std::move(D), qxDataSetGraficosCaption("Caixas (%s)", DataSet.GetName()));
  } else {
    for (TqxDataSet* S : List) {
      // The group by the data set's name: the group's copy ("W_2") may be another data set's.
      const std::string N = GroupCaption(DataSet.GetName(), S->GetMLab());
      switch (Kind) {
        // Reached only with both X and Y filled in, since the functions-only case has already
        // returned.
        case 0: {
          auto D = PlotScatterWithFunctions(*S, X, Ys, Functions, FunctionTexts,
                                            "Gráfico de Dispersão de Pontos Incluindo Funções");
          if (D) D->Chart.LeftAxis.Visible = false;
          Add(std::move(D), qxDataSetGraficosCaption("Diagrama de Pontos (%s)", N));
          break;
        }
        case 1: Add(PlotScatter(*S, X, Ys, ""), qxDataSetGraficosCaption("Diagrama de Pontos (%s)", N)); break;
        case 2: {
          auto D = PlotUnivariateScatter(*S, Ys, "");
          if (D) D->Chart.LeftAxis.Visible = false;
          Add(std::move(D), qxDataSetGraficosCaption("Diagrama de Pontos (%s)", N));
          break;
        }
        case 3: Add(PlotIndex(*S, X), qxDataSetGraficosCaption("Valores Contra Índices (%s)", N)); break;
        case 5: Add(PlotColumns(*S, Ys, ""), qxDataSetGraficosCaption("Colunas (%s)", N)); break;
        case 6: Add(PlotPie(*S, X, ""), qxDataSetGraficosCaption("Pizzas (%s)", N)); break;
        case 7: Add(PlotHistogram(*S, X, Ys), qxDataSetGraficosCaption("Histogramas (%s)", N)); break;
        case 8: Add(PlotDesign(*S, X, Ys), qxDataSetGraficosCaption("Delineamento (%s)", N)); break;
        case 11: Add(PlotQuantiles(*S, X), qxDataSetGraficosCaption("Quantis (%s)", N)); break;
        case 12: Add(PlotSymmetry(*S, X), qxDataSetGraficosCaption("Verificação de Simetria (%s)", N)); break;
        // X2 is a second variable here, so it passes through AssignTarget just as X does.
        case 13:
          Add(PlotEmpiricalQuantiles(*S, X, AssignTarget(In.X2)), qxDataSetGraficosCaption("Quantis Empíricos (%s)", N));
          break;
        case 9: {
          // Sorting a clone leaves the rows of the group in their order. Means is filled for the
          // caller of the plot function, is not needed here and goes away at the end of the case.
          std::unique_ptr<TqxDataSet> Copy = S->Clone();   // the builder sorts the rows
          std::unique_ptr<TqxDataSet> Means;
          Add(PlotInteraction(*Copy, X, {AssignTarget(In.X2), AssignTarget(In.X3)}, Means),
              qxDataSetGraficosCaption("Interação (%s)", N));
          break;
        }
        default:
          if (Kind >= 14) {
            // Kind - 14 selects both the enum value and the caption, so TqxProbPlot, the caption
            // array and table rows 14 to 21 must keep one order. Kind 17 gives 3, the gamma plot
            // with "Probabilidade Gama (%s)".
            const auto Plot = static_cast<TqxProbPlot>(Kind - 14);
            Add(PlotProbability(*S, X, Plot, Param, In.CubeRoot && ChartKindHasCubeRoot(Kind)),
                qxDataSetGraficosCaption(qxDataSetGraficosProbCaptions[Kind - 14], N));
          }
          break;
      }
    }
  }
  // Reached with an empty list when every plot function returned null, although there were
  // observations.
  if (Docs.empty()) throw Exception(qxMsgGraficoNaoDisponivel);
  return Docs;
}
