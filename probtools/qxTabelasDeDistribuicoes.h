#pragma once
// The distribution tables: which table builder gets which input for each of the fifteen tables,
// each input read as a range (initial, final, increment) or as a list. Plain code: the dialog
// reads its controls into TqxTabDistOptions and registers the table it gets.
#include <memory>
#include <string>
#include <vector>

class TqxGeneral;

// The list items, in order.
const std::vector<std::string>& TabDistNames();
// The texts after "Tabelas De Distribuições:" of the output document, by index.
const std::vector<std::string>& TabDistSuffixes();

// One input group: the range edits or the list edit, by the checked radio.
struct TqxTabDistInput {
  bool Range = false;
  std::string Start, Stop, Step;
  std::string List;
};

struct TqxTabDistOptions {
  int Index = 4;
  TqxTabDistInput Input[3];   // the first, second and third groups
};

// The one message of every failure.
inline constexpr const char* TabDistErrorText = "Erro na especificação de valores ou parâmetros";

// The table of the chosen index (owned by the caller). A list holding a token that is no number
// raises EqxProbCalcInfo "Valor inválido na lista: < token >"; any other failure to read or to
// build raises Exception TabDistErrorText.
std::unique_ptr<TqxGeneral> BuildDistributionTable(const TqxTabDistOptions& Opts);
