#pragma once
// Pearson correlations between chosen variables of one data set, simple or partial (adjusted for
// fixed variables), weighted or not, per group of the group variables and over the rows that
// satisfy a filter, with their significance tests and simple statistics. The engine behind the
// dialog "Análise de Correlação": it writes into an output document and hands what the user
// keeps to a store-object event; it shows no window of its own.
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "qxAnalysisPattern.h"

class TqxBXML_Output;
class TqxDataSet;
class TqxDataSets;
class TqxGeneral;
class TqxGroupDataSets;
class TqxLIVec;
class TqxSymmetric;

// Option bits, numbered from 1 (bit 0 and bits 7..9 carry nothing):
//   1 write each group data set          2 keep each group data set
//   3 write the matrix and its tests     4 keep the matrix and its tests
//   5 write the statistics               6 keep the statistics
using TqxCorrOptions = std::bitset<10>;

inline constexpr const char* CorrelationTitle = "Análise de Correlação";
inline constexpr const char* CorrTooFewVariablesMessage =
    "Pelo menos duas variáveis numéricas devem ser indicadas\n\rna janela Variáveis a Analisar";
inline constexpr const char* CorrNoMatrixMessage = "Matriz de Correlações não pode ser obtida";
inline constexpr const char* CorrNoTestsMessage = "Testes para Correlações não pode ser obtido";
inline constexpr const char* CorrNoRowsMessage = "Nenhuma observação satisfaz o filtro";
inline constexpr const char* CorrHelpLinkText = "Veja mais detalhes sobre Análise de Correlação";
inline constexpr const char* CorrHelpPage = "Ajuda\\Correlacao\\Ideias Gerais.htm";

// Error codes of a run.
inline constexpr int CorrDone = 0;
inline constexpr int CorrTooFewVariables = 1;   // fewer than two analysed variables: nothing written
inline constexpr int CorrGroupingFailed = 2;    // the split raised: nothing written (ErrorMessage says why)

class TqxCorr {
public:
  // Runs the whole analysis (the object is spent afterwards). Analysed and Fixed are column
  // names or "X := Y" lines; Weight and Filter are blank for none. The mode follows from the
  // inputs: 1 simple, 2 partial (Fixed given), 3 weighted, 4 weighted partial. Output may be
  // nullptr (nothing is written). Store receives the kept objects with Sender. ErrorCode is set to
  // one of the codes above.
  TqxCorr(const TqxDataSet& DataSet, TqxStoreObjectEvent StoreObject, TqxBXML_Output* Output,
          const TqxCorrOptions& Options, int& ErrorCode, const std::vector<std::string>& Fixed,
          const std::vector<std::string>& Analysed, const std::string& Weight, const std::string& Filter,
          const std::vector<std::string>& Groups, const void* Sender = nullptr);
  ~TqxCorr();
  TqxCorr(const TqxCorr&) = delete;
  TqxCorr& operator=(const TqxCorr&) = delete;

  // The 1..4 mode of the run (0 when it stopped before choosing one).
  int Mode() const noexcept { return FMode; }
  // The message of the split that failed (error code 2); empty otherwise.
  const std::string& ErrorMessage() const noexcept { return FErrorMessage; }

private:
  // Writes, keeps or frees the results of the current group by the option bits, then the link.
  void WriteResults();
  bool Bit(int I) const { return Options[static_cast<std::size_t>(I)]; }

  TqxCorrOptions Options;
  const TqxDataSet* DataSet;
  std::unique_ptr<TqxGroupDataSets> GroupSets;
  int CurrentIndex = -1;                        // position of CurrentSet in GroupSets
  TqxDataSet* CurrentSet = nullptr;
  std::unique_ptr<TqxSymmetric> CorrMatrix;
  std::unique_ptr<TqxGeneral> StatsMatrix;
  std::unique_ptr<TqxDataSet> TestsSet;
  TqxBXML_Output* Output;
  TqxStoreObjectEvent StoreObject;
  const void* FSender;
  int FMode = 0;
  std::string FErrorMessage;
};
