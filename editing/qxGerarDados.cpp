/*
 * Builds new data sets from expressions, and appends factor or numeric columns to an existing one.
 * New data sets come from PrepareGroupedDataSets: they are taken out of its list, then named and
 * labelled. The two appending routines compute their values apart from the target, then add
 * columns to its structure and values to its rows in the same order, and notify last. Factor
 * definitions are all checked before the target is touched.
 */
#include "qxGerarDados.h"

#include <cstdint>

#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxVec.h"

namespace {

// A positive integer of at most 65,535 in Text (blanks trimmed); 0 otherwise.
int GerarDadosCount(std::string_view Text) {
  const std::string T = TrimBlanks(Text);
  // The length test comes first so that V can't overflow: five digits reach at most 99999, and the
  // test at the end refuses what lies above 65535. Leading zeros count, so "00012" gives 12 but
  // "000012" gives 0.
  if (T.empty() || T.size() > 5) return 0;
  int V = 0;
  for (char C : T) {
    if (C < '0' || C > '9') return 0;
    V = V * 10 + (C - '0');
  }
  return V <= 65535 ? V : 0;
}

// The match is exact, case and blanks included. The index returned is the position in
// FactorTypeTexts, which the switch in GenerateFactors relies on.
int GerarDadosFactorKind(std::string_view Text) {
  for (int k = 0; k < 3; ++k)
    if (Text == FactorTypeTexts[k]) return k;
  return -1;
}

}  // namespace

std::string CleanNameText(std::string_view Text) { return ChangeChar(TrimBlanks(Text), U' ', U'_'); }

std::string CutChars(std::string_view Text, int N) {
  // Cutting decoded characters keeps a multi-byte one such as "ã" whole, where a cut of the bytes
  // could split it.
  std::u32string S = Utf8Decode(Text);
  if (static_cast<int>(S.size()) > N) S.resize(static_cast<std::size_t>(N));
  return Utf8Encode(S);
}

std::vector<std::unique_ptr<TqxDataSet>> GenerateDataSets(const TqxDataSet& DataSet, const std::vector<std::string>& Lines,
                                                          const std::vector<std::string>& Groups,
                                                          std::string_view Filter, std::string_view Name,
                                                          std::string_view Label) {
  // The cut comes before the validity test, so a long name is judged by its first 20 characters.
  // The "_k" suffix for several results is added later and isn't counted in the 20.
  const std::string NewName = CutChars(CleanNameText(Name), 20);
  if (!IsValidDottedName(NewName)) throw Exception("< " + NewName + " > Não é um identificador válido");
  const auto BlankLine = [](std::size_t r) {
    return Exception("Você precisa entrar com pelo menos uma Variável ou com uma Expressão na " +
                     std::to_string(r) + "o linha da grade de opções");
  };
  if (Lines.empty()) throw BlankLine(1);
  for (std::size_t r = 0; r < Lines.size(); ++r)
    if (TrimBlanks(Lines[r]).empty()) throw BlankLine(r + 1);

  std::vector<std::unique_ptr<TqxDataSet>> Result;
  std::unique_ptr<TqxDataSets> List =
      PrepareGroupedDataSets(Lines, Groups, Filter, DataSet, nullptr, TqxStoreValues::Yes);
  if (!List) return Result;
  for (int i = 0; i < List->Count(); ++i)
    if (std::unique_ptr<TqxDataSet> D = List->TakeAs<TqxDataSet>(i)) Result.push_back(std::move(D));
  const bool Several = Result.size() > 1;
  const std::string NewLabel(Label);
  for (std::size_t i = 0; i < Result.size(); ++i) {
    TqxDataSet& D = *Result[i];
    D.SetName(Several ? NewName + "_" + std::to_string(i + 1) : NewName);
    for (int j = 1; j <= D.GetNCols() && j <= static_cast<int>(Lines.size()); ++j)
      D.GetCol(j)->SetLabel(Lines[static_cast<std::size_t>(j - 1)]);
    if (!TrimBlanks(NewLabel).empty()) D.SetMLab(NewLabel);
  }
  return Result;
}

void CheckFactorDef(const TqxFactorDef& Def) {
  if (!IsValidDottedName(TrimBlanks(Def.Name)) || GerarDadosCount(Def.Levels) == 0 || GerarDadosCount(Def.Size) == 0 ||
      GerarDadosFactorKind(Def.FactorType) < 0)
    throw Exception("Definição inválida do fator < " + Def.Name + " >");
}

bool GenerateFactors(TqxDataSet& DataSet, const std::vector<TqxFactorDef>& Defs) {
  for (const TqxFactorDef& Def : Defs) CheckFactorDef(Def);
  if (Defs.empty()) return false;
  if (!GetPrompt().Confirm("O conjunto <" + DataSet.GetName() + "> será modificado" + "\n\r" + " Continuar?"))
    return false;

  // Columns and codes are made aside, then committed together.
  const int NRows = DataSet.GetNRows();
  std::vector<std::unique_ptr<TqxDataSetCol>> Cols;
  std::vector<std::vector<double>> Codes(Defs.size(), std::vector<double>(static_cast<std::size_t>(NRows)));
  for (std::size_t k = 0; k < Defs.size(); ++k) {
    const TqxFactorDef& Def = Defs[k];
    const std::string Name = TrimBlanks(Def.Name);
    std::unique_ptr<TqxFactor> F;
    switch (GerarDadosFactorKind(Def.FactorType)) {
      case 0: F = std::make_unique<TqxQualitative>(Name, Def.Label, 15); break;
      case 1: F = std::make_unique<TqxOrdered>(Name, Def.Label, 15); break;
      default: F = std::make_unique<TqxQuantitative>(Name, Def.Label, 15); break;
    }
    F->SetLevelType(Def.LevelType == LevelTypeTexts[0] ? 0 : 1);
    // 32-bit arithmetic: row numbers above 65,535 must not wrap.
    const std::int64_t Levels = GerarDadosCount(Def.Levels), Size = GerarDadosCount(Def.Size);
    // Starting at -1 makes row 1 open a level, since Index is never negative. With 3 levels of
    // size 2, rows 1 to 7 get Index 0, 0, 1, 1, 2, 2, 0, so AddLevel runs at rows 1, 3, 5 and 7;
    // at row 7 it gets the first name again, and the code it returns is the one stored.
    std::int64_t Previous = -1;
    int Code = -1;
    for (int i = 1; i <= NRows; ++i) {
      const std::int64_t Index = ((i - 1) / Size) % Levels;
      if (Index != Previous) {
        const std::string Level = Name + "_" + std::to_string(Index + 1);
        Code = F->AddLevel(Level);
        if (auto* Q = dynamic_cast<TqxQuantitative*>(F.get())) Q->SetLevelValue(Level, static_cast<double>(Index));
        Previous = Index;
      }
      Codes[k][static_cast<std::size_t>(i - 1)] = Code;
    }
    Cols.push_back(std::move(F));
  }
  // The structure grows first and the rows follow in the same order, so each appended value sits
  // under its own column. The two loops belong together: between them the rows are shorter than
  // the structure.
  for (auto& C : Cols) DataSet.GetStruct().AddCol(std::move(C));
  for (int i = 1; i <= NRows; ++i) {
    TqxDFVec* Row = DataSet.GetRow(i);
    for (const auto& K : Codes) Row->Append(K[static_cast<std::size_t>(i - 1)]);
  }
  DataSet.NotifyChange(mcChange3);
  GetNotifier().info("Fatores Incluídos no Conjunto: " + DataSet.GetName());
  return true;
}

bool GenerateNumericVars(TqxDataSet& DataSet, const std::vector<std::string>& Lines) {
  std::unique_ptr<TqxDataSets> List =
      Lines.empty() ? nullptr : PrepareGroupedDataSets(Lines, {}, "", DataSet, nullptr, TqxStoreValues::Yes);
  TqxDataSet* Result = List && List->Count() > 0 ? List->GetAs<TqxDataSet>(0) : nullptr;
  // Values are appended by row number below, so a result with another row count would pair them
  // with the wrong rows or run past the end.
  if (!Result || Result->GetNRows() != DataSet.GetNRows()) {
    GetNotifier().info("Não pode criar conjunto com as novas variáveis");
    return false;
  }
  for (int j = 1; j <= Result->GetNCols(); ++j) {
    if (j <= static_cast<int>(Lines.size())) Result->GetCol(j)->SetLabel(Lines[static_cast<std::size_t>(j - 1)]);
    // A clone is added because the original column belongs to the data set held by List, which is
    // freed on return.
    DataSet.GetStruct().AddCol(CloneColumn(*Result->GetCol(j)));
  }
  for (int i = 1; i <= DataSet.GetNRows(); ++i) {
    TqxDFVec* Row = DataSet.GetRow(i);
    const TqxDFVec* From = Result->GetRow(i);
    for (int j = 1; j <= Result->GetNCols(); ++j) Row->Append(From->Get(j));
  }
  DataSet.NotifyChange(mcChange3);
  return true;
}
