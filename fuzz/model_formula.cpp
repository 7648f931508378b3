// Model formulas of the linear models: the formula parser, alone and over a data set (so the
// bracketed definitions compile against its columns). The term list it gives, written back as
// its term names joined by " + ", parses to the same term list.
#include "FuzzSupport.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"
#include "qxModelFormula.h"
#include "qxTerms.h"

namespace {

std::vector<std::string> TermNames(const TqxTermList& L) {
  std::vector<std::string> N;
  for (int i = 0; i < L.Count(); ++i) N.push_back(L.Name(i));
  return N;
}

const TqxDataSet& Columns() {
  static const std::unique_ptr<TqxDataSet> DS = [] {
    auto S = std::make_unique<TqxDSStructure>();
    for (const char* C : {"Y", "A", "B", "X"}) S->AddNumeric(C, "", 10, 4);
    return TqxDataSet::CreateFromStruct("D", 2, std::move(S));
  }();
  return *DS;
}

void Parse(const std::string& Text, bool OrderByDegree, const TqxDataSet* DataSet) {
  std::unique_ptr<TqxTermList> Terms;
  std::vector<TqxModelName> Names;
  try {
    ParseModel(Text, Terms, Names, OrderByDegree, DataSet);
  } catch (const Exception&) {
    return;
  }
  qxfuzz::Check(Terms != nullptr, "a formula parsed without a term list");
  for (const TqxModelName& N : Names)
    if (N.Definition) return;   // a definition's term is named after its text, not re-read here
  const std::vector<std::string> First = TermNames(*Terms);
  if (First.empty()) return;
  std::string Written;
  for (const std::string& N : First) Written += (Written.empty() ? "" : " + ") + N;
  if (Written.size() > 253) return;   // longer than a formula may be
  std::unique_ptr<TqxTermList> Again;
  std::vector<TqxModelName> AgainNames;
  try {
    ParseModel(Written, Again, AgainNames, OrderByDegree, DataSet);
  } catch (const Exception& E) {
    qxfuzz::Finding("the terms of a formula do not parse as a formula", Written + "\n" + E.Message());
  }
  qxfuzz::Check(TermNames(*Again) == First, "the terms of a formula parse to other terms", Text + "\n" + Written);
}

}  // namespace

QX_FUZZ_TARGET(model_formula) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), RegisterDataSetKind(), true);
  (void)Registered;
  qxfuzz::TNoticeReset Reset;
  const std::string Text(qxfuzz::AsText(Data, Size));
  Parse(Text, false, nullptr);
  Parse(Text, true, &Columns());
  return 0;
}
