#pragma once
// Small builders shared by the tests of grouping, level summaries, displays and derived tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxExprTestSupport.h"

namespace qxprep {

inline const double M = MissValue;

// A column: numeric values (MissValue for missing), or factor level texts (nullptr for missing).
struct TCol {
  std::string Name;
  std::variant<std::vector<double>, std::vector<const char*>> Cells;
  std::string Label = {};
};

// A data set of the given columns, factor levels added in order of first appearance, rows named
// "r1", "r2", ...
inline std::unique_ptr<TqxDataSet> MakeDataSet(const std::string& Name, const std::vector<TCol>& Cols) {
  auto DS = std::make_unique<TqxDataSet>(Name);
  std::size_t N = 0;
  for (const TCol& C : Cols) {
    if (const auto* V = std::get_if<std::vector<double>>(&C.Cells)) {
      DS->GetStruct().AddNumeric(C.Name, C.Label, 15, 8);
      N = V->size();
    } else {
      DS->GetStruct().AddQualitative(C.Name, C.Label, 15);
      N = std::get<std::vector<const char*>>(C.Cells).size();
    }
  }
  DS->SetRowCount(static_cast<int>(N));
  for (std::size_t i = 0; i < N; ++i) {
    const int Row = static_cast<int>(i) + 1;
    DS->SetRowName(Row, "r" + std::to_string(Row));
    for (std::size_t j = 0; j < Cols.size(); ++j) {
      const int Col = static_cast<int>(j) + 1;
      if (const auto* V = std::get_if<std::vector<double>>(&Cols[j].Cells)) {
        DS->Set(Row, Col, (*V)[i]);
      } else {
        const char* T = std::get<std::vector<const char*>>(Cols[j].Cells)[i];
        auto* F = static_cast<TqxFactor*>(DS->GetCol(Col));
        DS->Set(Row, Col, T ? F->AddLevel(T) : MissValue);
      }
    }
  }
  return DS;
}

inline std::unique_ptr<TqxLIVec> Ints(const std::vector<std::int32_t>& V) { return TqxLIVec::CreateFromArray(V); }

// Column J of DS as a vector of values.
inline std::vector<double> Column(const TqxDataSet& DS, int J) {
  std::vector<double> V;
  for (int i = 1; i <= DS.GetNRows(); ++i) V.push_back(DS.Get(i, J));
  return V;
}

// Column J of DS as cell texts.
inline std::vector<std::string> Texts(const TqxDataSet& DS, int J) {
  std::vector<std::string> V;
  for (int i = 1; i <= DS.GetNRows(); ++i) V.push_back(DS.CellAsText(i, J));
  return V;
}

// The message of the Exception that F raises, or "<no exception>".
inline std::string MessageOf(const std::function<void()>& F) { return ExceptionText(F); }

}  // namespace qxprep
