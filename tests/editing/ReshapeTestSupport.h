#pragma once
// Small data sets with factor columns for the tests of the reshaping and generating routines, and
// readers of their cells.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include <deque>

namespace qxfix {

// One column: a name, the levels of a qualitative factor (none for a numeric column) and the
// cells (level codes for a factor).
struct TColSpec {
  std::string Name;
  std::vector<std::string> Levels;
  std::vector<double> Cells;
};

inline std::unique_ptr<TqxDataSet> BuildDataSet(const std::string& Name, const std::vector<TColSpec>& Cols) {
  RegisterGeneralKind();
  RegisterDataSetKind();
  auto D = std::make_unique<TqxDataSet>(Name);
  for (const TColSpec& C : Cols) {
    if (C.Levels.empty()) {
      D->AppendCol(std::make_unique<TqxNumeric>(C.Name, "", 15, 8));
    } else {
      auto F = std::make_unique<TqxQualitative>(C.Name, "", 15);
      for (const std::string& L : C.Levels) F->AddLevel(L);
      D->AppendCol(std::move(F));
    }
  }
  const int N = Cols.empty() ? 0 : static_cast<int>(Cols.front().Cells.size());
  D->SetRowCount(N);
  for (std::size_t j = 0; j < Cols.size(); ++j)
    for (int i = 0; i < N; ++i) D->Set(i + 1, static_cast<int>(j) + 1, Cols[j].Cells[static_cast<std::size_t>(i)]);
  return D;
}

// Column J's cells as numbers.
inline std::vector<double> ColumnValues(const TqxDataSet& D, int J) {
  std::vector<double> V;
  for (int i = 1; i <= D.GetNRows(); ++i) V.push_back(D.Get(i, J));
  return V;
}
// Column J's cells as texts (level names for factors).
inline std::vector<std::string> ColumnTexts(const TqxDataSet& D, int J) {
  std::vector<std::string> V;
  for (int i = 1; i <= D.GetNRows(); ++i) V.push_back(D.CellAsText(i, J));
  return V;
}
inline std::vector<std::string> ColumnNames(const TqxDataSet& D) {
  std::vector<std::string> V;
  for (int j = 1; j <= D.GetNCols(); ++j) V.push_back(D.GetCol(j)->GetName());
  return V;
}
inline std::vector<std::string> RowNames(const TqxDataSet& D) {
  std::vector<std::string> V;
  for (int i = 1; i <= D.GetNRows(); ++i) V.push_back(D.GetRowName(i));
  return V;
}

// Counts the change notifications of a data set by change bit.
struct TChangeCounter {
  explicit TChangeCounter(TqxMatrix& M) {
    M.OnChange = [this](TqxMatrix&, TqxMatrixChanges C) { Changes.push_back(C); };
  }
  std::vector<TqxMatrixChanges> Changes;
};

// Answers confirmations from a script (Yes when it is empty), keeps the questions, and records
// the notifier's messages, for its lifetime.
class TAnswering : public IqxPrompt {
public:
  TAnswering() : FOld(SetPrompt(this)), FScope(Notices) {}
  ~TAnswering() override { SetPrompt(FOld); }
  bool Confirm(const std::string& Text) override {
    Questions.push_back(Text);
    if (Answers.empty()) return true;
    const bool A = Answers.front();
    Answers.pop_front();
    return A;
  }
  TqxAnswer Ask(const std::string& Text) override {
    Questions.push_back(Text);
    return TqxAnswer::Yes;
  }
  // The texts of the recorded messages.
  std::vector<std::string> Texts() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  std::deque<bool> Answers;
  std::vector<std::string> Questions;
  TqxRecordingNotifier Notices;

private:
  IqxPrompt* FOld;
  TqxNotifierScope FScope;
};

}  // namespace qxfix
