#pragma once
// Descriptive statistics of numeric variables of one data set, per group of group variables,
// over the rows that satisfy a filter, optionally weighted: either measures of position and
// dispersion or percentiles. The engine behind the dialog "Estatísticas Descritivas": it writes
// the header and the result tables into an output document and hands the kept tables and group
// data sets to a store-object event.
#include <string>
#include <vector>

#include "qxAnalysisPattern.h"

class TqxBXML_Output;
class TqxDataSet;

// The two families of statistics.
enum class TqxDescFamily { Position, Percentiles };

// One check box of a family: its object name, caption, the statistic code handed to the matrix
// routine, and whether it starts checked. The tables are in the order the boxes are created,
// which is the order of the result columns.
struct TqxStatBox {
  const char* Name;
  const char* Caption;
  int Code;
  bool Checked;
};
inline constexpr int DescPositionBoxCount = 16;
extern const TqxStatBox DescPositionBoxes[DescPositionBoxCount];      // "CB_" boxes (DescStats codes)
inline constexpr int DescPercentileBoxCount = 13;
extern const TqxStatBox DescPercentileBoxes[DescPercentileBoxCount];  // "CBO_" boxes (ColQuantiles codes)

// The codes of the family's boxes whose names are in CheckedNames, in creation order (the order
// of CheckedNames does not matter; names of the other family are ignored).
std::vector<int> DescriptiveCodes(TqxDescFamily Family, const std::vector<std::string>& CheckedNames);
// The codes of the boxes a family starts with checked.
std::vector<int> DefaultDescriptiveCodes(TqxDescFamily Family);

struct TqxDescriptiveOptions {
  std::vector<std::string> Entries;   // column names or assignment lines "X := Y", as listed
  std::vector<std::string> Groups;    // group (factor) column names
  std::string Filter;                 // condition; empty: every row
  std::string Weight;                 // column or expression, kept untrimmed; blank: no weight
  TqxDescFamily Family = TqxDescFamily::Position;
  std::vector<int> Codes;             // statistic codes of the family, in result-column order
  bool PrintData = false;             // "Dados:" Imprime: each group data set written as a block
  bool StoreData = false;             // "Dados:" Armazena: each group data set kept
  bool PrintStats = true;             // "Estatísticas" Imprime: each result table written
  bool StoreStats = false;            // "Estatísticas" Armazena: each result table kept
};

// Title of the output document.
inline constexpr const char* DescriptiveTitle = "Estatísticas Descritivas";
inline constexpr const char* NoEntriesMessage =
    "Deve ser definida pelo menos uma variável numérica\n\rna janela Variáveis a Analisar";
inline constexpr const char* NoStatisticsMessage =
    "Deve ser escolhida pelo menos uma estatística\n\rna página Estatísticas";
inline constexpr const char* NoRowsMessage = "Nenhuma observação satisfaz o filtro";

// The message that stops a run before anything is written (no entry, no statistic); empty when
// the options can run.
std::string DescriptiveOptionsError(const TqxDescriptiveOptions& Options);
// True when the options write anything (an output document is then needed).
bool DescriptiveNeedsOutput(const TqxDescriptiveOptions& Options);

// The run. With an options error its message goes to the notifier (info) and nothing happens.
// Output (nullptr when nothing is printed) receives the header, then per group the group data
// set and the result table as blocks; result tables are named DataSet's name + "_Estat" and
// labelled by the matrix routine, + " - " + the group's label, + " - Peso: " + the weight for a
// weighted run. Store receives what is kept (per group: the group data set, then the table),
// with Sender as sender; everything else is freed. No row passing the filter shows
// NoRowsMessage (info) after the header. The weight is ignored by the percentile family.
// Errors of the filter, the expressions or the names raise Exception, as does an analysed column
// that is not numeric ("A variável < X > não é numérica"); what was written stays written.
// Returns the number of groups analysed.
int ComputeDescriptiveStats(const TqxDataSet& DataSet, const TqxDescriptiveOptions& Options,
                            TqxBXML_Output* Output, const TqxStoreObjectEvent& Store, const void* Sender);
