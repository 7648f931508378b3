/*
 * Sorts, samples and prunes the rows and columns of a data set. Sorting and selecting first turn
 * names into 1-based column numbers, so an unknown name raises before a copy is made, a question
 * asked or a row moved. The paths that change the caller's own data set, sorting without a new
 * name and removing variables, ask through the prompt first and call NotifyChange last.
 */
#include "qxOrdenarSelecionar.h"

#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxExceptions.h"
#include "qxGerarDados.h"
#include "qxMatrix.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxVec.h"

namespace {

// The key's name: its text before the first blank.
std::string OrdenarKeyName(std::string_view Key) { return std::string(Key.substr(0, Key.find(' '))); }

// IndexOf is read as 1-based here, so any result below 1 means that the name was not found.
int OrdenarColumn(const TqxDataSet& DataSet, const std::string& Name) {
  const int Col = DataSet.GetStruct().IndexOf(Name);
  if (Col < 1) throw Exception("Variável < " + Name + " > Desconhecida");
  return Col;
}

}  // namespace

// Keys is searched again for each name while it grows, so a name repeated in Names is added once,
// and a key already there keeps its direction. With "X - Ascendente" present, adding X, Y, Y
// descending appends only "Y - Descendente".
std::vector<std::string> AddSortKeys(std::vector<std::string> Keys, const std::vector<std::string>& Names,
                                     bool Ascending) {
  for (const std::string& Name : Names) {
    bool Present = false;
    for (const std::string& K : Keys) Present = Present || OrdenarKeyName(K) == Name;
    if (!Present) Keys.push_back(Name + (Ascending ? " - Ascendente" : " - Descendente"));
  }
  return Keys;
}

std::unique_ptr<TqxDataSet> SortObservations(TqxDataSet& DataSet, const std::vector<std::string>& Keys,
                                             std::string_view NewName, std::string_view Label) {
  const std::string Name = CutChars(TrimBlanks(NewName), 20);
  if (!Name.empty() && !IsValidDottedName(Name)) throw Exception("< " + Name + " > Não é um identificador válido");
  TqxDFVec Cols(static_cast<int>(Keys.size())), Dirs(static_cast<int>(Keys.size()));
  for (std::size_t k = 0; k < Keys.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    Cols.Set(i, OrdenarColumn(DataSet, OrdenarKeyName(Keys[k])));
    const std::size_t Dash = Keys[k].find('-');
    // In "X - Ascendente" the dash is at 2 and the letter at 4, giving 1. A key without a dash, or
    // ending too soon after it, counts as descending (0).
    Dirs.Set(i, Dash != std::string::npos && Dash + 2 < Keys[k].size() && Keys[k][Dash + 2] == 'A' ? 1 : 0);
  }
  if (!Name.empty()) {
    std::unique_ptr<TqxDataSet> Copy = DataSet.Clone();
    Copy->SetName(Name);
    Copy->SetMLab(Label);
    Copy->SortRows(Cols, Dirs);
    return Copy;
  }
  // Null is returned after Yes as well as after No, so the result doesn't tell the caller whether
  // the rows were sorted.
  if (!GetPrompt().Confirm("Conjunto <" + DataSet.GetName() + "> será modificado" + "\n\r" + " Continuar?"))
    return nullptr;
  DataSet.SortRows(Cols, Dirs);
  DataSet.NotifyChange(mcChange2);
  return nullptr;
}

std::unique_ptr<TqxDataSet> SelectObservations(const TqxDataSet& DataSet, const TqxSelectOptions& Options) {
  std::vector<std::string> Names;
  if (Options.AllVariables)
    for (int j = 1; j <= DataSet.GetNCols(); ++j) Names.push_back(DataSet.GetCol(j)->GetName());
  else
    for (const std::string& N : Split(Options.Variables, "\t\n\r ,;=\\|"))
      if (!N.empty()) Names.push_back(N);
  TqxLIVec Cols(static_cast<int>(Names.size()));
  for (std::size_t k = 0; k < Names.size(); ++k) Cols.Set(static_cast<int>(k) + 1, OrdenarColumn(DataSet, Names[k]));

  std::unique_ptr<TqxDataSet> Result;
  const std::string Name = TrimBlanks(Options.Name);
  switch (Options.Mode) {
    case TqxSelectMode::Filter:
      // The filter takes names, not Cols; resolving them above still rejects an unknown one first.
      Result = FilterDataSet(DataSet, nullptr, Options.Text, Options.AllVariables ? nullptr : &Names);
      break;
    case TqxSelectMode::Indices: {
      const std::unique_ptr<TqxLIVec> Rows = StrToIndexVec(Options.Text, DataSet.GetNRows());
      // No index vector counts as no rows: the result then has the chosen columns and no
      // observations.
      const int N = Rows ? Rows->GetLen() : 0;
      // All indexes are checked before Result is built, so a bad one leaves nothing half filled.
      for (int k = 1; k <= N; ++k) {
        const int r = static_cast<int>(Rows->Get(k));
        if (r < 1 || r > DataSet.GetNRows()) throw Exception("Índice de observação fora da amplitude: " + std::to_string(r));
      }
      Result = std::make_unique<TqxDataSet>("NoName");
      for (int k = 1; k <= Cols.GetLen(); ++k) Result->AppendCol(CloneColumn(*DataSet.GetCol(static_cast<int>(Cols.Get(k)))));
      for (int k = 1; k <= N; ++k) {
        const int r = static_cast<int>(Rows->Get(k));
        auto Row = std::make_unique<TqxDFVec>(Cols.GetLen());
        for (int j = 1; j <= Cols.GetLen(); ++j) Row->Set(j, DataSet.Get(r, static_cast<int>(Cols.Get(j))));
        Row->Name = DataSet.GetRowName(r);
        Result->Add(std::move(Row));
      }
      Result->SetIdentVar(DataSet.GetIdentVar());
      break;
    }
    case TqxSelectMode::Approximately: {
      double Pct = 0;
      if (!TryParseFloat(TrimBlanks(Options.Text), Pct))
        throw EConvertError("'" + Options.Text + "' não é um valor de ponto flutuante válido");
      // The text is a percentage, the sampler takes a fraction: "12.5" becomes 0.125.
      Result = SampleByFraction(DataSet, Name, Options.Label, Cols, Pct / 100);
      break;
    }
    case TqxSelectMode::Exactly:
      Result = SampleBySize(DataSet, Name, Options.Label, Cols, TextToInt(TrimBlanks(Options.Text)));
      break;
  }
  // With a blank name the label is not applied here either, and a selection by indexes stays
  // "NoName".
  if (Result && !Name.empty()) {
    Result->SetName(Name);
    Result->SetMLab(Options.Label);
  }
  return Result;
}

bool RemoveVariables(TqxDataSet& DataSet, const std::vector<std::string>& Listed, bool Remove) {
  if (Listed.empty()) return false;
  if (!GetPrompt().Confirm("Tem certeza ?")) return false;
  std::vector<std::string> Doomed;
  if (Remove) {
    Doomed = Listed;
  } else {
    // Keeping is turned into deleting the complement: with columns A, B, C and B listed, Doomed
    // becomes A, C.
    for (int j = 1; j <= DataSet.GetNCols(); ++j) {
      const std::string& N = DataSet.GetCol(j)->GetName();
      bool Kept = false;
      for (const std::string& L : Listed) Kept = Kept || SameTextFold(L, N);
      if (!Kept) Doomed.push_back(N);
    }
  }
  // If every variable is kept there is nothing to delete, but the notification and the true result
  // still follow.
  if (!Doomed.empty()) {
    const std::unique_ptr<TqxLIVec> Index = DataSet.IndexColsFromStrings(Doomed);
    DataSet.DeleteCols(*Index);
  }
  DataSet.NotifyChange(mcChange3);
  return true;
}
