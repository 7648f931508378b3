#pragma once
// Frequency tables of the variables of a data set, by groups and under a filter, optionally
// weighted: one-way tables by classes (numeric variables cut into class intervals) or by distinct
// values, and crossed tables "CRUZ(A;B)" with the chi-square family of tests, measures of
// association, a frequency matrix with percentages, expected values and residuals. Also the table
// routines other parts use: RecodeColumn and BuildVectorFrequencyTable (the one-way class tables,
// ClassifyColumn and BuildFrequencyTable, are data/qxFreqTables). Plain code: no user interface.
//
// Ownership: every returned table is new and the caller's; data sets passed by reference are
// changed only where a routine says so.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxAnalysisPattern.h"
#include "qxFreqTables.h"

class TqxBXML_Output;
class TqxDataSet;
class TqxDFVec;
class TqxGeneral;

inline constexpr const char* FreqTitle = "Análise de Frequência";
inline constexpr const char* FreqNoTablesMessage = "Nenhuma tabela foi definida. Utilize botão Definir Tabelas";
inline constexpr const char* FreqGroupOrWeightMessage = "Variável de grupo ou peso não pode ser incluída como Tabela";
inline constexpr const char* FreqBadCrossPrefix = "Definição de tabela cruzada inválida: ";
inline constexpr const char* FreqNoRowsMessage = "Nenhuma observação satisfaz o filtro";

// Option bits (numbered from 1): print / store of the group data sets (1, 2), frequency tables
// (3, 4), frequency matrix (5, 6), chi-square table (7, 8), expected values (9, 10), residuals
// (11, 12), standardized residuals (13, 14), association measures (15, 16), histogram (17),
// value tables (18, 19).
inline constexpr int FreqBitCount = 19;

// Where the output document comes from: asked for only once the input proved sound, so that bad
// input makes no document. May return nullptr (nothing is written then).
using TqxOutputFactory = std::function<TqxBXML_Output*()>;

// A table item: 1 for "CRUZ(A;B)" (any letter case; A and B upper-cased, trimmed), 0 for any
// other item (one-way, even when the name merely contains "CRUZ"). A malformed "CRUZ(" item
// raises Exception FreqBadCrossPrefix + Item.
int ParseCrossDefinition(const std::string& Item, std::string& A, std::string& B);

// The message that stops a frequency run before any output (no tables, a malformed crossed item,
// a group or weight variable named among the tables, letter case ignored); empty when the input
// can run.
std::string FreqInputError(const std::string& TablesText, const std::string& WeightText,
                           const std::vector<std::string>& GroupNames);

// The value table "FreqVal": the distinct values (within 1E-11) ascending, missing first, with
// counts and relative and cumulated frequencies; unweighted. Exception FreqEmptyDataMessage.
std::unique_ptr<TqxDataSet> BuildValueFrequencyTable(int Column, const TqxDataSet& DataSet);

// Marginal totals of a crossed table.
struct TqxCrossTotals {
  double Total = 0;
  std::vector<double> ColumnTotals;  // one per level of B
  std::vector<double> RowTotals;     // one per level of A
};

// The crossed table "C_A_B" of two factor columns: one row per pair (A major, B minor), Freq
// (count or weight sum, rows with a bad weight skipped), FR_Lin, FR_Col, FR_Tot (missing where a
// divisor is 0). Rows whose A or B cell holds no level are left out (MissingToLevel first gives
// them a level).
std::unique_ptr<TqxDataSet> BuildCrossTable(int ColumnA, int ColumnB, int WeightColumn, TqxCrossTotals& Totals,
                                            const TqxDataSet& DataSet);

// "Freq_Assoc": the counts with the totals as last row and column.
std::unique_ptr<TqxGeneral> BuildFrequencyMatrix(const TqxDataSet& Cross, const TqxCrossTotals& Totals);
// The frequency matrix with the percentage rows "Lin %", "Col %", "Tot %" after each A level and
// "Total %" last.
std::unique_ptr<TqxGeneral> AddPercentageRows(const TqxGeneral& FreqMatrix, const TqxDataSet& Cross,
                                              const TqxCrossTotals& Totals);

// Results of ChiSquareStatistics; the matrices are null under warning codes 1 and 2.
struct TqxChiSquareResult {
  int Warning = 0;  // 1 a row total <= 0, 2 a column total <= 0, 3 O < 5, 4 E < 1, 5 both 3 and 4
  std::unique_ptr<TqxGeneral> Expected, Residuals, StdResiduals, Stats;
};
TqxChiSquareResult ChiSquareStatistics(const TqxDataSet& Cross, const TqxCrossTotals& Totals);

// "Est_Ass": Gama, Tau_Kenndall (tau-b), Tau_Stuart (tau-c), D_Sommers (C|R), row "Estatisticas"
// and their asymptotic standard errors, row "Erros_Padroes"; missing where a divisor is 0.
std::unique_ptr<TqxGeneral> AssociationMeasures(const TqxDataSet& Cross, const TqxCrossTotals& Totals);

// One recoding rule.
struct TCodVar {
  std::uint8_t Kind = 0;  // 0 = V1, 1 V1 <= x <= V2, 2 x < V1, 3 x > V1, 4 otherwise
  std::string Level;
  double V1 = 0;
  double V2 = 0;
};
// Appends a factor column Name (ordered when Ordered, else qualitative; width 15) coded from
// numeric column Column by the first matching rule; "Valor_Perdido" for a missing value,
// "Outros" when no rule matches; levels in order of first use.
void RecodeColumn(TqxDataSet& DataSet, int Column, bool Ordered, const std::vector<TCodVar>& Rules,
                  const std::string& Label, const std::string& Name);

// "Dist_Freq" of a vector (sorted ascending in place): Trunc(3.322 log10 n + 1) + 1 classes of
// equal width from the first to the last element. Exception FreqEmptyDataMessage when empty.
std::unique_ptr<TqxDataSet> BuildVectorFrequencyTable(TqxDFVec& Vector);

// The frequency analysis; the constructor runs it. Options: bit I of the option bits (I from 1).
// With an input error (FreqInputError) its message goes to the notifier (info) and nothing else
// happens; so does an empty selection (FreqNoRowsMessage), checked before any output is asked
// for. Errors of the filter, expressions or names raise Exception.
class TqxFreq {
public:
  TqxFreq(const TqxDataSet& DataSet, const TqxStoreObjectEvent& StoreObject, const TqxOutputFactory& Output,
          const std::vector<bool>& Options, int IntervalMethod, const std::string& LimitsText,
          const std::string& TablesText, const std::string& WeightText, const std::string& FilterText,
          const std::vector<std::string>& GroupNames, const void* Sender = nullptr);

  // Whether the run got as far as writing (false after an input error or an empty selection).
  bool Ran() const noexcept { return FRan; }

private:
  bool Bit(int I) const;
  void Run(const TqxOutputFactory& OutputFactory);
  void WriteTable(bool Crossed, std::unique_ptr<TqxDataSet> Table, const TqxCrossTotals& Totals);
  void Keep(std::unique_ptr<T_NRC_InterfacedObject> Obj, bool Print, bool Store, const std::string& Name);

  const TqxDataSet& FDataSet;
  TqxStoreObjectEvent FStore;
  std::vector<bool> FOptions;
  int FMethod;
  std::string FLimits, FTables, FWeight, FFilter;
  std::vector<std::string> FGroups;
  const void* FSender;
  TqxBXML_Output* FOutput = nullptr;
  bool FRan = false;
};
