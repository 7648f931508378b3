#pragma once
// Combining and condensing data sets: appending chosen rows or columns of one data set to
// another, aggregating observations into per-group statistics, and the aggregation lists
// (".exp" cell text files). Plain code: the dialogs gather the options and call these; questions
// go through the installed prompt, messages through the notifier.
//
// Ownership: returned data sets are new and the caller's; the destination passed by reference is
// changed only where a routine says so.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDataSet;
class TkpStringGridCells;

// The message of a data set that an editor holds locked.
std::string LockedDataSetMessage(const TqxDataSet& DataSet);

// Both data sets have the same number of columns ("Erro: O número de variáveis deve ser igual nos
// dois conjuntos.") and column j of one the kind of column j of the other ("Erro: O tipo da coluna
// <s> (type) não é igual ao tipo da coluna <d> (type)."); the message goes to the notifier and
// false is returned.
bool CheckConcatStructure(const TqxDataSet& Destination, const TqxDataSet& Source);

// The row numbers of IndexText (integers and ranges, EConvertError otherwise; a range longer than
// the source's SourceRows rows ERangeError, as StrToIndexVec) when it holds text, else Listed.
std::vector<int> ConcatRowNumbers(std::string_view IndexText, const std::vector<int>& Listed, int SourceRows);

// Appends copies of Source's rows Rows (1-based, in order, repeats repeated, names kept) to
// Destination; factor cells are stored as the destination's code of the source's level name (a
// level the destination lacks is added). Before anything changes: the structure check, the row
// range ("Índice de observação fora da amplitude: " + n raised), the lock of the destination
// (LockedDataSetMessage shown) and "O conjunto <name> será modificado\n\r Continuar?". Then
// NotifyChange with bit 2. A data set may be concatenated with itself. True when rows were added.
bool ConcatObservations(TqxDataSet& Destination, const TqxDataSet& Source, const std::vector<int>& Rows);

// Appends copies of Source's columns Names (in order) to Destination, row by row. Messages: "O
// número de Observações dos dois Conjuntos deve ser igual", "Nenhuma variável foi selecionada", "A
// variável < name > já existe no conjunto destino", the lock message; then the question
// "Variáveis serão incluídas no conjunto < name >\n\r Deseja continuar ?". NotifyChange with bit 3.
// True when the columns were added.
bool ConcatVariables(TqxDataSet& Destination, const TqxDataSet& Source, const std::vector<std::string>& Names);

// The aggregation statistics offered: captions of the codes 0..14 (keys in DescStatKeys).
inline constexpr int AggregateStatCount = 15;
extern const char* const AggregateStatCaptions[AggregateStatCount];

// One aggregation definition: the variable, the new variable's label and the definition text
// "Name := Key(Variable)".
struct TqxAggregateDef {
  std::string Variable, Label, Definition;
};
// The definition text of a new variable Name computing statistic Code of Variable.
std::string AggregateDefinition(std::string_view Name, int Code, std::string_view Variable);
// The key of a definition text: from two places after its first "=" to before its first "(".
std::string AggregateKey(std::string_view Definition);
// The position of Key in DescStatKeys (0..15); -1 when it is none.
int AggregateStatCode(std::string_view Key);

struct TqxAggregateOptions {
  std::string Name = "Conj1", Label;
  std::vector<std::string> Groups;
  std::string Filter;
  std::string Weight;   // a column name or "Name := expression"; blank for none
};

// One row per block of equal group values (rows whose group cell is missing left out; filtered
// by Filter within each block) holding the group values and, per definition, the statistic of its
// variable (weighted by Weight when given) in a numeric column named by the definition's target,
// labelled label + ": " + definition, size 15 and precision 8. Raises "Nome do Novo conjunto
// incorreto", "Selecione pelo menos uma variável de grupo", "Você precisa definir pelo menos uma
// Variável ou com uma Expressão na <r>o linha da grade de opções", "Estatística desconhecida < key
// >" (a key outside the offered statistics) before anything is built. A block whose statistics
// fail is left out.
std::unique_ptr<TqxDataSet> AggregateObservations(const TqxDataSet& DataSet, const std::vector<TqxAggregateDef>& Defs,
                                                  const TqxAggregateOptions& Options);

// The definition grid as an ".exp" file: three columns, headers " Variável utilizada", " Rótulo",
// " Estatística", one row per definition. "É necessário indicar pelo menos uma variável" (shown)
// and false for no definition; "Não pode salvar arquivo" for a failure. A name without ".exp"
// gets it appended.
bool SaveAggregateList(const std::vector<TqxAggregateDef>& Defs, std::string FileName);
// The definitions of an ".exp" file (rows 1.. of its three columns); "Arquivo de definições não
// existe" shown and false when it cannot be read.
bool LoadAggregateList(const std::string& FileName, std::vector<TqxAggregateDef>& Defs);
// The grid cells of Defs (row 0 the headers).
void AggregateListCells(const std::vector<TqxAggregateDef>& Defs, TkpStringGridCells& Cells);
