#pragma once
// Pieces of the linear-model tests: data sets built from columns, and the smallest analysis
// classes that drive the shared machinery (the fitting classes come with their own analyses).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnalysisTestSupport.h"
#include "qxDataSetCol.h"
#include "qxLMManager.h"
#include "qxLinearModel.h"
#include "qxSymmetric.h"

namespace qxlm {

struct TFactorSpec {
  std::string Name;
  std::vector<std::string> Levels;    // level names in code order
  std::vector<int> Codes;             // one 0-based code per row
};

// Numeric columns, then the factors (qualitative).
inline std::unique_ptr<TqxDataSet> MakeData(const std::string& Name,
                                            const std::vector<std::pair<std::string, std::vector<double>>>& Numeric,
                                            const std::vector<TFactorSpec>& Factors) {
  auto D = qxfix::NumericDataSet(Name, Numeric);
  const int N0 = D->GetNRows();
  for (const TFactorSpec& F : Factors) {
    auto C = std::make_unique<TqxQualitative>(F.Name, "", 15);
    for (const std::string& L : F.Levels) C->AddLevel(L);
    D->AppendCol(std::move(C));
    if (N0 == 0) D->SetRowCount(static_cast<int>(F.Codes.size()));
    const int J = D->GetNCols();
    for (std::size_t i = 0; i < F.Codes.size(); ++i) D->Set(static_cast<int>(i) + 1, J, F.Codes[i]);
  }
  return D;
}

// An analysis of variance that only sets up: incidence and coding, "K", and (when given) the
// coefficients and residual sums of squares the fitted values are read from.
class TTestAnova : public TqxAnova {
public:
  explicit TTestAnova(TqxLMManager& M) : TqxAnova(M) { Prepare(); }
  void Compute() override {}
  void WriteCoefficients() override {}
  // Coefficients named by rows, one column; the residual term's SS and df.
  void SetFit(const std::vector<std::pair<std::string, double>>& Coefs, double ResidualSS, double DF) {
    Coefficients = std::make_unique<TqxGeneral>(static_cast<int>(Coefs.size()), 1);
    for (std::size_t q = 0; q < Coefs.size(); ++q) {
      Coefficients->SetRowName(static_cast<int>(q) + 1, Coefs[q].first);
      Coefficients->Set(static_cast<int>(q) + 1, 1, Coefs[q].second);
    }
    TqxTerm& R = Terms->GetTerm(Terms->ResidualIndex());
    auto SS = std::make_unique<TqxDFVec>(1);
    SS->Set(1, ResidualSS);
    R.SetSS(std::move(SS));
    R.DF = DF;
  }
};

// A regression that only builds its incidence, "MatX" and SS&P.
class TTestRegression : public TqxLinearModel {
public:
  explicit TTestRegression(TqxLMManager& M) : TqxLinearModel(M) {}
  void Compute() override {}
  void WriteCoefficients() override {}
};

}  // namespace qxlm
