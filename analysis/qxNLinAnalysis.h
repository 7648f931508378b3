#pragma once
// The nonlinear-model analysis of a data set: checks the model and its parameters, splits the rows
// by groups under the filter, fits every group with TqxNLinFit and writes (or hands to the store
// event) the fitted values and residuals, the analysis table "Fontes", the convergence message,
// the parameter table "Estatisticas" (its title ending in "(sem convergência)" when the iterations
// did not converge), the iteration table, "Covar", "Correl" and the convergence message again.
// Plain code, so the analysis runs headless; the dialog only gathers these options.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxAnalysisPattern.h"
#include "qxNLinMod.h"

class TqxBXML_Output;
class TqxDataSet;

inline constexpr const char* NLinTitle = "Modelos Não Lineares";  // the output document
inline constexpr double NLinDefaultPrecision = 0.001;  // an empty precision box
inline constexpr int NLinDefaultMaxIterations = 30;    // an empty iteration box

struct TqxNLinOptions {
  std::string Model;                      // "Y ~ f(X; parameters)", "*" for the product
  std::vector<std::string> ParamNames;
  std::vector<double> Initial;            // one per parameter
  std::vector<std::string> Derivatives;   // one per parameter; not used by DUD
  TqxNLinMethod Method = TqxNLinMethod::GaussNewton;
  std::string PrecisionText;              // empty: NLinDefaultPrecision
  std::string MaxIterationsText;          // empty: NLinDefaultMaxIterations
  std::string Filter;
  std::vector<std::string> Groups;
  // Option bits numbered from 1: 1/2 print/store the group data with "Ajustado" and "Residuo",
  // 3/4 "Covar", 5/6 "Estatisticas", 7/8 the iteration table, 9/10 "Correl".
  std::vector<bool> Bits = std::vector<bool>(11, false);
  bool Bit(int I) const { return I >= 0 && I < static_cast<int>(Bits.size()) && Bits[static_cast<std::size_t>(I)]; }
};

// The precision and iteration limit typed in the boxes: the defaults when empty; a text that is
// not a positive number raises Exception with the message the user reads.
double NLinPrecisionOf(std::string_view Text);
int NLinMaxIterationsOf(std::string_view Text);

class TqxNLinAnalysis {
public:
  // Checks everything the user typed and compiles the model and derivatives, raising Exception
  // with the Portuguese message before anything is written.
  TqxNLinAnalysis(const TqxDataSet& DataSet, TqxNLinOptions Options);
  ~TqxNLinAnalysis();
  TqxNLinAnalysis(const TqxNLinAnalysis&) = delete;
  TqxNLinAnalysis& operator=(const TqxNLinAnalysis&) = delete;

  // Writes the header and fits every group; returns the number of groups fitted. The results of
  // the last run stay readable through Results().
  int Execute(TqxBXML_Output* Output, const TqxStoreObjectEvent& Store, const void* Sender = nullptr);

  double Precision() const noexcept { return FPrecision; }
  int MaxIterations() const noexcept { return FMaxIter; }
  const std::vector<TqxNLinFitResult>& Results() const noexcept { return FResults; }

private:
  void WriteGroup(int g, TqxDataSet& Group, const TqxNLinFitResult& R, TqxBXML_Output* Output,
                  const TqxStoreObjectEvent& Store, const void* Sender);
  const TqxDataSet& FDataSet;
  TqxNLinOptions FOptions;
  TqxNLinModelSpec FSpec;
  double FPrecision;
  int FMaxIter;
  std::unique_ptr<TqxNLinFit> FFit;
  std::vector<TqxNLinFitResult> FResults;
};
