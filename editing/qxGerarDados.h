#pragma once
// Making new data out of a data set: new data sets of expressions split by groups, factor columns
// whose levels repeat in a regular design, and numeric columns computed from expressions. Plain
// code: the dialogs gather the definitions and call these; questions go through the installed
// prompt, messages through the notifier.
//
// Ownership: returned data sets are new and the caller's; the data set passed by reference is
// changed only by the routines that say so.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDataSet;

// The three factor kinds of a factor definition.
inline constexpr const char* FactorTypeTexts[3] = {"Qualitativo", "Qual. Ordenado", "Quantitativo"};
// The two level kinds.
inline constexpr const char* LevelTypeTexts[2] = {"Fixo", "Aleatório"};

// One factor definition as the grid holds it: six texts.
struct TqxFactorDef {
  std::string Name, Label, FactorType, LevelType, Levels, Size;
};

// Text trimmed, its blanks turned into "_" (what a name field holds once it is left).
std::string CleanNameText(std::string_view Text);
// The first N characters (not bytes) of Text.
std::string CutChars(std::string_view Text, int N);

// The new data sets of the definition Lines (column names or "Name := expression") over DataSet,
// one per group of Groups (rows kept by Filter). Name (trimmed, cut to 20 characters) names a
// single result, Name + "_" + k the k-th of several; column j is labelled by line j; a non-empty
// Label labels every result. Exception "< name > Não é um identificador válido" for a bad name;
// "Você precisa entrar com pelo menos uma Variável ou com uma Expressão na <r>o linha da grade de
// opções" for the first blank line r (or no line at all, r = 1). Empty when no data set came out.
std::vector<std::unique_ptr<TqxDataSet>> GenerateDataSets(const TqxDataSet& DataSet, const std::vector<std::string>& Lines,
                                                          const std::vector<std::string>& Groups,
                                                          std::string_view Filter, std::string_view Name,
                                                          std::string_view Label);

// "Definição inválida do fator < name >" unless the name is a valid identifier, levels and size
// are integers 1..65535 and the factor type is one of FactorTypeTexts.
void CheckFactorDef(const TqxFactorDef& Def);

// Appends one factor column per definition, in order: row i holds level ((i - 1) div size) mod
// levels, named factor + "_" + (level + 1), levels added in order of first use (a quantitative
// level's value is its 0-based index). Every definition is checked first (CheckFactorDef raises,
// nothing changed); then "O conjunto <name> será modificado\n\r Continuar?" is asked; on Yes the
// columns are committed together, NotifyChange with bit 3 follows and the information "Fatores
// Incluídos no Conjunto: " + name. False when nothing changed.
bool GenerateFactors(TqxDataSet& DataSet, const std::vector<TqxFactorDef>& Defs);

// Appends one numeric column per line ("Name := expression"), computed for every row and labelled
// by its line; rows keep their names. When the lines give no data set the information "Não pode
// criar conjunto com as novas variáveis" is shown and false returned. NotifyChange with bit 3.
// Errors of the expressions raise before anything changes.
bool GenerateNumericVars(TqxDataSet& DataSet, const std::vector<std::string>& Lines);
