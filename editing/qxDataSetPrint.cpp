#include "qxDataSetPrint.h"

#include <memory>

#include "SysUtilsEx.h"
#include "qxAvaliator.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxVars.h"

namespace {

// One code while printing: its column in the printed data set (-1 when not printed) and its
// compiled condition (none for an empty condition).
struct TDadosCores {
  int Column = -1;
  std::string Comment;
  std::uint32_t Colour = 0;
  std::unique_ptr<TAvaliator> Evaluator;
  bool Compiled = false;
};

// The rules, freed last first: the later evaluators borrow the first one's table.
struct TDataSetPrintRules {
  std::vector<TDadosCores> Items;
  TDataSetPrintRules() = default;
  ~TDataSetPrintRules() {
    while (!Items.empty()) Items.pop_back();
  }
  TDataSetPrintRules(const TDataSetPrintRules&) = delete;
  TDataSetPrintRules& operator=(const TDataSetPrintRules&) = delete;
};

// Clears the colour event of both data sets on every path.
class TDataSetPrintColourGuard {
public:
  TDataSetPrintColourGuard(TqxDataSet& A, TqxDataSet& B) : FA(A), FB(B) {}
  ~TDataSetPrintColourGuard() {
    FA.OnElementColor = nullptr;
    FB.OnElementColor = nullptr;
  }
  TDataSetPrintColourGuard(const TDataSetPrintColourGuard&) = delete;
  TDataSetPrintColourGuard& operator=(const TDataSetPrintColourGuard&) = delete;

private:
  TqxDataSet& FA;
  TqxDataSet& FB;
};

}  // namespace

std::string ColourCodeLegendText(const TqxColourCode& Code) {
  return Code.Comment.empty() ? Code.Condition : Code.Condition + " (" + Code.Comment + ")";
}

void PrintDataSetWithColours(TqxBXML_Output& Out, TqxDataSet& DataSet, const TqxPrintOptions& Options,
                             const std::vector<TqxColourCode>& Codes) {
  std::vector<std::string> Names;
  if (!Options.AllVariables)
    for (const std::string& N : Split(Options.Selection, ",;"))
      if (std::string T = TrimBlanks(N); !T.empty()) Names.push_back(T);
  const std::vector<std::string>* NamesPtr = Options.AllVariables ? nullptr : &Names;

  std::unique_ptr<TqxDataSet> Filtered;
  switch (Options.Rows) {
    case TqxPrintRows::All:
      if (NamesPtr) Filtered = FilterDataSet(DataSet, nullptr, "", NamesPtr);
      break;
    case TqxPrintRows::Condition:
      Filtered = FilterDataSet(DataSet, nullptr, Options.Condition, NamesPtr);
      break;
    case TqxPrintRows::Indexes: {
      const std::unique_ptr<TListIndex> Ranges = ParseRowRanges(Options.Indexes);
      Filtered = FilterDataSet(DataSet, Ranges.get(), "", NamesPtr);
      break;
    }
  }
  TqxDataSet& Printed = Filtered ? *Filtered : DataSet;
  // The guard, made after the rules, clears the event before the evaluators it calls are freed.
  TDataSetPrintRules RuleSet;
  std::vector<TDadosCores>& Rules = RuleSet.Items;
  TDataSetPrintColourGuard Guard(DataSet, Printed);

  if (!Codes.empty() && !TrimBlanks(Codes.front().Condition).empty()) {
    Out.BeginText();
    Out.BeginLegend("Legenda");
    for (const TqxColourCode& C : Codes) Out.WriteLegendItem(ColourCodeLegendText(C), C.Colour);
    Out.EndLegend();
    Out.EndText();

    Rules.resize(Codes.size());
    TqxTabVar* Shared = nullptr;
    for (std::size_t i = 0; i < Codes.size(); ++i) {
      TDadosCores& R = Rules[i];
      R.Evaluator = std::make_unique<TAvaliator>();
      if (i == 0) {
        // The first evaluator's own table holds one number per printed column, in column order.
        Shared = R.Evaluator->GetTabVar();
        for (int c = 1; c <= Printed.GetNCols(); ++c) Shared->AddNumeric(Printed.GetColName(c), 0);
      } else {
        R.Evaluator->SetTabVar(Shared);
      }
      R.Column = Printed.GetStruct().IndexOf(Codes[i].Variable);
      R.Comment = Codes[i].Comment;
      R.Colour = Codes[i].Colour;
      // A code whose column is not printed never colours: its condition, which may name columns
      // left out, is not compiled.
      if (R.Column >= 1 && !TrimBlanks(Codes[i].Condition).empty()) {
        R.Evaluator->SetExpression(ReplaceLevelNames(Printed, Codes[i].Condition));
        R.Compiled = true;
      }
    }
    Printed.OnElementColor = [&Rules, Shared](TqxMatrix& M, int Row, int Col, std::uint32_t& Colour) {
      if (Col == 1)
        for (int c = 1; c <= M.GetNCols(); ++c) Shared->SetNumericAt(c - 1, M.Get(Row, c));
      for (TDadosCores& R : Rules) {
        if (R.Column != Col) continue;
        if (!R.Compiled)   // no condition: every value of the column
          Colour = R.Colour;
        else if (R.Evaluator->Evaluate().AsFloat() == 1)
          Colour = R.Colour;
      }
    };
  }
  Out.WriteObject(Printed);
}
