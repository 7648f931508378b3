#pragma once
// The chart wizard's engine: the 22 chart kinds, when a kind's inputs are complete, and the
// charts of one kind built per group data set. No widget here; the wizard registers and shows.
#include <memory>
#include <string>
#include <vector>

class TFunctions;
class TqxChartDocument;
class TqxDataSet;

inline constexpr int qxChartKindCount = 22;
inline constexpr const char* qxMsgNenhumaObservacao = "Nenhuma observação satisfaz o filtro";
inline constexpr const char* qxMsgGraficoNaoDisponivel = "Gráfico não disponível para esta seleção";
inline constexpr const char* qxMsgParametroInvalido = "Valor inválido para o parâmetro: ";

// What a kind's page holds: its X edit, its Y (or factor) list, its second edit ("Fator1:",
// "Eixo Y:", "Potência:", "Alfa:", "Parâmetro:"), the interaction's "Fator2:" and the
// probability plots' "Raiz Cúbica".
struct TqxChartKindInputs {
  std::string X;
  std::vector<std::string> Y;
  std::string X2;
  std::string X3;
  bool CubeRoot = false;
};

// Which column kinds an input accepts.
enum class TqxChartInputKind { None, Any, Numeric, Factor };

struct TqxChartKindInfo {
  const char* Item;   // the item of "Gráfico:"
  const char* Page;
  TqxChartInputKind XKind;    // None: the page has no X edit
  TqxChartInputKind YKind;    // None: no list
  bool HasX2;                 // a second edit
  TqxChartInputKind X2Kind;   // None: free text
};

const TqxChartKindInfo& ChartKind(int Kind);   // 0 .. qxChartKindCount - 1
// The kind's page has the box "Raiz Cúbica" (the chi-square, gamma and exponential plots).
bool ChartKindHasCubeRoot(int Kind);

// The kind's inputs are complete.
bool ChartKindReady(int Kind, const TqxChartKindInputs& In, int FunctionCount);

// The charts of Kind, captioned, one per group data set for most kinds (the box plots: one chart
// of every group). A filter that keeps no row raises qxMsgNenhumaObservacao; a selection that
// yields no chart raises qxMsgGraficoNaoDisponivel; a parameter that is no number
// qxMsgParametroInvalido followed by it; errors of the grouping and of the builders pass on.
std::vector<std::unique_ptr<TqxChartDocument>> BuildDataSetCharts(int Kind, const TqxChartKindInputs& In,
                                                                  const std::vector<std::string>& Groups,
                                                                  const std::string& Filter, const TqxDataSet& DataSet,
                                                                  TFunctions& Functions,
                                                                  const std::vector<std::string>& FunctionTexts);
