#pragma once
// t tests of means: one mean against a hypothesised value (TqxOneSample), and the two levels of
// a factor compared by the pooled-variance t test with the folded F test of equal variances and
// Welch's test when they differ, or by a permutation or bootstrap test of the difference of means
// (TqxTwoSample). The engines behind the dialogs "Uma Média" and "Duas Médias"; plain code.
//
// Ownership: the group data sets are lent (a stored group leaves the list); every result table is
// new and written, handed to the store event or freed here.
#include <memory>
#include <string>
#include <vector>

#include "qxAnalysisPattern.h"

class TqxBXML_Output;
class TqxDataSet;
class TqxGeneral;

inline constexpr const char* OneSampleTitle = "Teste t para uma Amostra";
inline constexpr const char* TwoSampleTitle = "Comparações Entre Duas Médias";
inline constexpr const char* TTestNoEntriesMessage = "Nenhuma Variável a Analisar foi definida";
inline constexpr const char* TTestNoRowsMessage = "Nenhuma observação satisfaz o filtro";
inline constexpr const char* TTestFewHypothesesMessage =
    "Número de valores de hipótese menor que o número de variáveis";
inline constexpr const char* TTestRepetitionsMessage = "Número de repetições deve estar entre 2 e 10000000";
inline constexpr int TTestMinRepetitions = 2;
inline constexpr int TTestMaxRepetitions = 10000000;

// Test kinds.
inline constexpr int TTestLeft = 0;
inline constexpr int TTestRight = 1;
inline constexpr int TTestTwoSided = 2;

// The replicates of one resampling test (sorted ascending) and the quantiles written in "D_Perc",
// kept so that a caller can check them.
struct TqxResamplingRun {
  std::string Response;
  std::vector<double> Replicates;
  std::vector<double> Quantiles;  // at 0, .025, .05, .1, .25, .5, .75, .9, .95, .975, .99, 1
};

// The folded F test of equal variances: F = the larger variance over the smaller, with the
// degrees of freedom (count - 1) of each, and p = min(1, 2 P(F_{DF1,DF2} > F)). All missing when a
// variance is missing or not above 0, or a count is below 2.
struct TqxFoldedF {
  double F, DF1, DF2, P;
};
TqxFoldedF FoldedFTest(double V1, double N1, double V2, double N2);

class TqxOneSample {
public:
  // Responses: 1-based column positions in every group data set; WeightColumn -1 (or 0) for none.
  TqxOneSample(TqxGroupDataSets& Groups, const TqxStoreObjectEvent& Store, TqxBXML_Output* Output, int WeightColumn,
               std::vector<int> Responses, const void* Sender = nullptr);
  virtual ~TqxOneSample() = default;
  TqxOneSample(const TqxOneSample&) = delete;
  TqxOneSample& operator=(const TqxOneSample&) = delete;

  // Bits 0..3 of the engine's own options.
  bool StoreTest = false;  // bit 0
  bool PrintTest = true;   // bit 1
  bool StoreData = false;  // bit 2
  bool PrintData = false;  // bit 3

  // The t test of every response of every group; Hypotheses one value per response (empty: all
  // 0, filled in). Fewer values than responses, or no group, show their message (info) and run
  // nothing; returns whether it ran. A zero standard error gives missing T, p, limits and decision.
  virtual bool Execute(std::vector<double>& Hypotheses, int Kind, double Alpha);

protected:
  bool CheckRun(std::vector<double>& Hypotheses);
  void Keep(std::unique_ptr<T_NRC_InterfacedObject> Obj, bool Print, bool Store);
  void WriteTitle(const std::string& Title);
  TqxGroupDataSets& FGroups;
  TqxStoreObjectEvent FStore;
  TqxBXML_Output* FOutput;
  int FWeight;
  std::vector<int> FResponses;
  const void* FSender;
};

class TqxTwoSample : public TqxOneSample {
public:
  TqxTwoSample(TqxGroupDataSets& Groups, const TqxStoreObjectEvent& Store, TqxBXML_Output* Output, int WeightColumn,
               std::vector<int> Responses, std::vector<int> Factors, const void* Sender = nullptr);

  // The pooled t test per factor with exactly two levels (others give no rows); the folded F
  // test p_F = min(1, 2 P(F > F')); below 0.05 the "Teste_F" block and the Welch row "_Het".
  bool Execute(std::vector<double>& Hypotheses, int Kind, double Alpha) override;
  // Permutation (Permutation true) or bootstrap test with Repetitions replicates (the observed
  // one among them; 2..10^7, else TTestRepetitionsMessage). A factor without exactly two levels
  // is named in a text block and skipped. p counts replicates tied with the observed statistic
  // (relative tolerance 1E-12) on both sides; two-sided p = min(1, 2 min(#>=, #<=) / r).
  bool ResamplingTest(std::vector<double>& Hypotheses, int Kind, bool Permutation, int Repetitions, double Alpha);

  // The resampling tests of the last ResamplingTest, in order.
  const std::vector<TqxResamplingRun>& Runs() const noexcept { return FRuns; }

private:
  std::vector<int> FFactors;
  std::vector<TqxResamplingRun> FRuns;
};
