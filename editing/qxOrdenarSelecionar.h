#pragma once
// Reshaping one data set: sorting its observations by keys, selecting observations and
// variables into a new data set, removing variables. Plain code: the dialogs gather the options
// and call these; questions go through the installed prompt.
//
// Ownership: returned data sets are new and the caller's.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDataSet;

// Sort keys read "name - Ascendente" or "name - Descendente".
// Keys with, for each name of Names in order that is no key yet (a key's name is its text before
// the first blank), name + " - Ascendente" (Ascending) or " - Descendente" appended.
std::vector<std::string> AddSortKeys(std::vector<std::string> Keys, const std::vector<std::string>& Names,
                                     bool Ascending);

// Sorts by Keys in order (TqxGeneral::SortRows; a key is ascending when the character two places
// after its first "-" is "A"). A non-blank NewName (trimmed, cut to 20 characters; "< name > Não é
// um identificador válido" when invalid) gives a sorted clone so named, labelled Label, returned;
// the source is unchanged. Without one, "Conjunto <name> será modificado\n\r Continuar?" is asked
// and on Yes the data set itself is sorted and notified (bit 2); nullptr is returned. An unknown
// key name raises "Variável < name > Desconhecida".
std::unique_ptr<TqxDataSet> SortObservations(TqxDataSet& DataSet, const std::vector<std::string>& Keys,
                                             std::string_view NewName, std::string_view Label);

enum class TqxSelectMode { Filter, Indices, Approximately, Exactly };

struct TqxSelectOptions {
  TqxSelectMode Mode = TqxSelectMode::Filter;
  std::string Text;         // the condition, the row indexes, the percentage or the count
  bool AllVariables = true;
  std::string Variables;    // names separated by blanks, tabs, line breaks, ",", ";", "=", "\", "|"
  std::string Name, Label;  // the new data set's name (may be blank) and label
};

// "Observações Selecionadas": the output title for a selection without a name.
inline constexpr const char* SelectionOutputTitle = "Observações Selecionadas";

// The selected observations and variables as a new data set: named by the trimmed Name and
// labelled Label when the name is not blank. Indexes are integers and ranges "a-b" (repeats give
// repeated rows, each keeping its source row's name); one outside 1..NRows raises "Índice de
// observação fora da amplitude: " + it. A percentage or count that is no number raises the
// conversion error; an unknown variable "Variável < name > Desconhecida"; nothing is created then.
std::unique_ptr<TqxDataSet> SelectObservations(const TqxDataSet& DataSet, const TqxSelectOptions& Options);

// Nothing for an empty list. Otherwise asks "Tem certeza ?"; on Yes deletes the Listed variables
// (Remove) or every variable not listed, then NotifyChange with bit 3. True when the deletion ran.
bool RemoveVariables(TqxDataSet& DataSet, const std::vector<std::string>& Listed, bool Remove);
