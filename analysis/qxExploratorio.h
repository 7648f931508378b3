#pragma once
// Exploratory displays of data-set variables, per group of the group variables and over the rows
// that satisfy a filter: stem-and-leaf diagrams, letter values and smoothing by moving medians;
// and the listing of a data set as a cross table. The runs behind the exploratory dialogs: each
// splits the data set, calls the data-set routine per group, and writes into an output document
// or hands the results to a store-object event. Errors (an unknown name, a bad filter or
// expression) raise Exception and end the run; what was written stays written.
#include <functional>
#include <string>
#include <vector>

#include "qxAnalysisPattern.h"

class TqxBXML_Output;
class TqxDataSet;

// Gives the output document to write into, made on the first call.
using TqxOutputFactory = std::function<TqxBXML_Output*()>;

inline constexpr const char* StemLeafTitle = "Diagrama de Ramo e Folhas";
inline constexpr const char* LetterValuesTitle = "Valores Letra";
inline constexpr const char* MovingMediansTitle = "Suavização de Dados por Medianas Móveis";
inline constexpr const char* ListByTableTitle = "Listagem como Tabela";
inline constexpr const char* NoXMessage = "Escolha uma variável X";
inline constexpr const char* NoYMessage = "Escolha pelo menos uma variável Y";
inline constexpr const char* MovingMediansChartTitle = "Gráfico das Medianas Móveis para ";

// What every exploratory run splits the data set by.
struct TqxExploratorySplit {
  std::vector<std::string> Groups;   // group (factor) column names
  std::string Filter;                // condition; blank: every row
};

struct TqxStemLeafOptions : TqxExploratorySplit {
  std::vector<std::string> Variables;   // column names or "X := Y" lines
  bool ExcludeExtremes = true;          // "Excluir Extremos": outside values set apart
  bool SaveData = false;                // "Salvar Dados": each group data set kept
};
// Output (made first, so a failing split leaves it with its title) gets the header block with
// "Variáveis:", in which every group's diagram follows (after a level-2 centred title of the
// group when there is more than one group); the block is closed also after an error.
void RunStemAndLeaf(const TqxDataSet& DataSet, const TqxStemLeafOptions& Options, TqxBXML_Output& Output,
                    const TqxStoreObjectEvent& Store, const void* Sender);

struct TqxLetterValuesOptions : TqxExploratorySplit {
  std::vector<std::string> Variables;
  bool Print = true;      // "Imprime": each result written into a new output document
  bool Save = false;      // "Salva": each result kept
  bool SaveData = false;  // "Dados": each group data set kept
};
// The output is asked for after the split, only when Print.
void RunLetterValues(const TqxDataSet& DataSet, const TqxLetterValuesOptions& Options,
                     const TqxOutputFactory& MakeOutput, const TqxStoreObjectEvent& Store, const void* Sender);

// "Na Saída:" of the moving medians.
enum class TqxSmoothOutput { Chart, Data, ChartAndData };
inline constexpr const char* SmoothMethodTexts[2] = {"4253H - duplo", "3RSSH - duplo"};

struct TqxMovingMediansOptions : TqxExploratorySplit {
  std::string X;                     // the order variable (name or "X := Y" line)
  std::vector<std::string> Y;        // the smoothed variables
  int Method = 0;                    // 0: 4253H twice, 1: 3RSSH twice
  TqxSmoothOutput Kind = TqxSmoothOutput::Chart;
  bool Print = true;                 // "Imprime": charts and data sets written
  bool Save = false;                 // "Salva": charts to the object tree, data sets kept
  bool SaveData = false;             // "Salva Dados": each group data set kept
};
// NoXMessage / NoYMessage raise before anything is done. The charts ("Gráfico das Medianas
// Móveis para " + the group data set's name) come from the installed chart builder.
void RunMovingMedians(const TqxDataSet& DataSet, const TqxMovingMediansOptions& Options,
                      const TqxOutputFactory& MakeOutput, const TqxStoreObjectEvent& Store, const void* Sender);

struct TqxListByTableOptions {
  std::string Values;        // numeric column names joined by ","
  std::string ColFactors;    // factor column names joined by ","; blank: none
};
// Row factors: every qualitative or quantitative factor not among the column factors, in column
// order. The table is made from a copy of the data set: the user's rows keep their order.
void RunListByTable(const TqxDataSet& DataSet, const TqxListByTableOptions& Options, TqxBXML_Output& Output);
