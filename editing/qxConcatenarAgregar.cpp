/*
 * Each concat routine runs its tests first, then asks the user, and only then touches the
 * destination, so a refusal or cancel leaves it as it was. Aggregation never writes to its input:
 * it checks the definitions, sorts a copy by the group columns, cuts that copy into blocks of
 * equal group values and turns each block into one result row. Row, column and vector positions
 * count from 1 while the standard vectors count from 0, hence the shifts by one. The list routines
 * move the same definitions between memory and a three-column cell grid on disk.
 */
#include "qxConcatenarAgregar.h"

#include "SysUtilsEx.h"
#include "qxCellTextFile.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGerarDados.h"
#include "qxGlibText.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxStringGridCells.h"
#include "qxVec.h"

// The position in this array is the statistic code, so the order must stay in step with
// DescStatKeys: code 3, for instance, is "Total" here and takes its key from DescStatKeys[3].
const char* const AggregateStatCaptions[AggregateStatCount] = {
    "Média",   "Variância",   "Desvio Padrão",         "Total",     "Mínimo",
    "Máximo",  "No de Valores", "No de Valores Válidos", "Erro Padrão da Média", "Amplitude",
    "Coeficiente de Variação", "Assimetria", "Curtose", "Soma dos Quad. não Corrigida", "Soma dos Quad. Corrigida"};

namespace {

// Tells the user as well as testing: on true the message has already been shown, so callers just
// return false without a second notice.
bool ConcatLocked(const TqxDataSet& D) {
  if (!D.IsLocked()) return false;
  GetNotifier().info(LockedDataSetMessage(D));
  return true;
}

}  // namespace

std::string LockedDataSetMessage(const TqxDataSet& DataSet) {
  return "O Conjunto de Dados <" + DataSet.GetName() + "> está bloqueado para alterações";
}

// Compares by position and stops at the first mismatch, so the user sees one message at a time.
// Column names are not compared; two sets with differently named columns pass as long as the kinds
// agree in order.
bool CheckConcatStructure(const TqxDataSet& Destination, const TqxDataSet& Source) {
  if (Destination.GetNCols() != Source.GetNCols()) {
    GetNotifier().info("Erro: O número de variáveis deve ser igual nos dois conjuntos.");
    return false;
  }
  for (int j = 1; j <= Source.GetNCols(); ++j) {
    const TqxDataSetCol& S = *Source.GetCol(j);
    const TqxDataSetCol& D = *Destination.GetCol(j);
    if (S.GetKind() != D.GetKind()) {
      GetNotifier().info("Erro: O tipo da coluna <" + S.GetName() + "> (" + S.ColTypeName() +
                         ") não é igual ao tipo da coluna <" + D.GetName() + "> (" + D.ColTypeName() + ").");
      return false;
    }
  }
  return true;
}

std::vector<int> ConcatRowNumbers(std::string_view IndexText, const std::vector<int>& Listed, int SourceRows) {
  // Typed text wins over the list selection completely; the two are never merged. Blank text
  // counts as no text.
  if (TrimBlanks(IndexText).empty()) return Listed;
  std::vector<int> Rows;
  // A null result from the parser gives an empty list, which ConcatObservations treats as nothing
  // to do.
  if (const std::unique_ptr<TqxLIVec> V = StrToIndexVec(std::string(IndexText), SourceRows))
    for (int k = 1; k <= V->GetLen(); ++k) Rows.push_back(static_cast<int>(V->Get(k)));
  return Rows;
}

bool ConcatObservations(TqxDataSet& Destination, const TqxDataSet& Source, const std::vector<int>& Rows) {
  if (!CheckConcatStructure(Destination, Source)) return false;
  // The whole list is checked before the first copy, so one bad number raises while the
  // destination is still unchanged.
  for (int r : Rows)
    if (r < 1 || r > Source.GetNRows()) throw Exception("Índice de observação fora da amplitude: " + std::to_string(r));
  if (ConcatLocked(Destination)) return false;
  // An empty selection ends quietly, without asking the user to confirm a change that would add
  // nothing.
  if (Rows.empty()) return false;
  if (!GetPrompt().Confirm("O conjunto <" + Destination.GetName() + "> será modificado" + "\n\r" + " Continuar?"))
    return false;
  // Copies first: the source may be the destination itself.
  std::vector<std::unique_ptr<TqxDFVec>> Copies;
  // Builds every row in full before any is appended. Source is read only in this loop, so when
  // both references name the same data set its row count does not grow under the reads.
  for (int r : Rows) {
    const TqxDFVec& From = *Source.GetRow(r);
    auto Row = std::make_unique<TqxDFVec>(Source.GetNCols());
    for (int j = 1; j <= Source.GetNCols(); ++j) Row->Set(j, From.Get(j));
    Row->Name = From.Name;
    // A factor cell holds a level code that has meaning only within its own column, so it is
    // translated through the level name. If "B" is code 1 in the source and code 0 in the
    // destination, the cell is stored as 0.
    for (int j = 1; j <= Source.GetNCols(); ++j) {
      const auto* SF = dynamic_cast<const TqxFactor*>(Source.GetCol(j));
      if (!SF) continue;
      const int Code = CellLevelCode(Row->Get(j), SF->LevelCount());
      // A cell that gives no level code of the source factor is stored as missing, since there is
      // no level name to look up in the destination.
      if (Code < 0) {
        Row->Set(j, MissValue);
        continue;
      }
      // Used without a null test because CheckConcatStructure has already matched the column
      // kinds, so a factor in the source faces a factor here.
      auto* DF = dynamic_cast<TqxFactor*>(Destination.GetCol(j));
      const std::string& Level = SF->GetLevel(Code);
      const int NewCode = DF->AddLevel(Level);
      // Codes count from 0 and the level values from 1, so source code 2 reads value 3. The copy
      // of the value is tried only when the returned code is the last one, the place a newly added
      // level takes.
      if (auto* Q = dynamic_cast<TqxQuantitative*>(DF); Q && NewCode == DF->LevelCount() - 1)
        if (const auto* SQ = dynamic_cast<const TqxQuantitative*>(SF)) Q->SetLevelValue(Level, SQ->GetLevelsValue().Get(Code + 1));
      Row->Set(j, NewCode);
    }
    Copies.push_back(std::move(Row));
  }
  for (auto& Row : Copies) Destination.Add(std::move(Row));
  // Sent once after all rows are in, so listeners see the finished set and not each append.
  Destination.NotifyChange(mcChange2);
  return true;
}

bool ConcatVariables(TqxDataSet& Destination, const TqxDataSet& Source, const std::vector<std::string>& Names) {
  if (Destination.GetNRows() != Source.GetNRows()) {
    GetNotifier().info("O número de Observações dos dois Conjuntos deve ser igual");
    return false;
  }
  if (Names.empty()) {
    GetNotifier().info("Nenhuma variável foi selecionada");
    return false;
  }
  // Resolves every name to a source position before anything is added, so an unknown or already
  // present name stops the whole operation. Concatenating a data set's variables to itself ends
  // here too, since its names are already in the destination.
  std::vector<int> Cols;
  for (const std::string& N : Names) {
    const int c = Source.GetStruct().IndexOf(N);
    if (c < 1) throw Exception("Variável < " + N + " > Desconhecida");
    if (Destination.GetStruct().IndexOf(N) >= 1) {
      GetNotifier().info("A variável < " + N + " > já existe no conjunto destino");
      return false;
    }
    Cols.push_back(c);
  }
  if (ConcatLocked(Destination)) return false;
  if (!GetPrompt().Confirm("Variáveis serão incluídas no conjunto < " + Destination.GetName() + " >" + "\n\r" +
                           " Deseja continuar ?"))
    return false;
  // The column descriptions go in first, then each row gets its values in the same Cols order.
  // Both loops must keep that order and run in full, or cells would no longer line up with their
  // columns.
  for (int c : Cols) Destination.GetStruct().AddCol(CloneColumn(*Source.GetCol(c)));
  for (int i = 1; i <= Destination.GetNRows(); ++i) {
    std::vector<double> Values;
    for (int c : Cols) Values.push_back(Source.Get(i, c));
    Destination.GetRow(i)->AddValues(Values);
  }
  Destination.NotifyChange(mcChange3);
  return true;
}

// Code indexes DescStatKeys directly with no range test, so the caller must pass a valid code. The
// spacing written here is what AggregateKey counts on when it reads the text back.
std::string AggregateDefinition(std::string_view Name, int Code, std::string_view Variable) {
  return std::string(Name) + " := " + DescStatKeys[Code] + "(" + std::string(Variable) + ")";
}

std::string AggregateKey(std::string_view Definition) {
  const std::size_t Eq = Definition.find('=');
  if (Eq == std::string_view::npos) return {};
  // Skips the "=" and the one blank after it. In "M := Key(X)" the "=" is at 3, so the key starts
  // at 5, ends before the "(" at 8, and is the three characters "Key". Text without "=", without
  // "(" or with nothing between them gives an empty key.
  const std::size_t From = Eq + 2, To = Definition.find('(');
  if (From >= Definition.size() || To == std::string_view::npos || To <= From) return {};
  return std::string(Definition.substr(From, To - From));
}

int AggregateStatCode(std::string_view Key) {
  // The match is exact, including case and blanks, so a key with extra spaces is not found.
  for (int k = 0; k < DescStatCount; ++k)
    if (Key == DescStatKeys[k]) return k;
  return -1;
}

std::unique_ptr<TqxDataSet> AggregateObservations(const TqxDataSet& DataSet, const std::vector<TqxAggregateDef>& Defs,
                                                  const TqxAggregateOptions& Options) {
  // Cleaning and cutting to 20 characters come before the test, so the name that is validated is
  // the one the result carries.
  const std::string Name = CutChars(CleanNameText(Options.Name), 20);
  if (!IsValidDottedName(Name)) throw Exception("Nome do Novo conjunto incorreto");
  if (Options.Groups.empty()) throw Exception("Selecione pelo menos uma variável de grupo");
  if (Defs.empty())
    throw Exception("Você precisa definir pelo menos uma Variável ou com uma Expressão na 1o linha da grade de opções");
  const int N = static_cast<int>(Defs.size());
  // Codes and Cols run in parallel, entry k for definition k; the statistics call receives both
  // and its result is read back in the same order.
  TqxLIVec Codes(N), Cols(N);
  std::vector<std::string> Targets;
  for (int k = 1; k <= N; ++k) {
    const TqxAggregateDef& D = Defs[static_cast<std::size_t>(k - 1)];
    if (TrimBlanks(D.Definition).empty())
      throw Exception("Você precisa definir pelo menos uma Variável ou com uma Expressão na " + std::to_string(k) +
                      "o linha da grade de opções");
    const std::string Key = AggregateKey(D.Definition);
    const int Code = AggregateStatCode(Key);
    if (Code < 0) throw Exception("Estatística desconhecida < " + Key + " >");
    Codes.Set(k, Code);
    // The column comes from the Variable field, not from the text in the definition's parentheses,
    // which is not read here.
    const int Col = DataSet.GetStruct().IndexOf(TrimBlanks(D.Variable));
    if (Col < 1) throw Exception("Variável < " + D.Variable + " > Desconhecida");
    Cols.Set(k, Col);
    Targets.push_back(TrimBlanks(AssignTarget(D.Definition)));
  }
  std::vector<int> GroupCols;
  for (const std::string& G : Options.Groups) {
    const int c = DataSet.GetStruct().IndexOf(G);
    if (c < 1) throw Exception("Variável < " + G + " > Desconhecida");
    GroupCols.push_back(c);
  }

  // Sorting and a computed weight both change the set they work on, so they are applied to a
  // clone. Its columns start in the same positions, which keeps Cols and GroupCols valid for it.
  std::unique_ptr<TqxDataSet> Sorted = DataSet.Clone();
  int WeightCol = 0;
  const std::string Weight = TrimBlanks(Options.Weight);
  if (!Weight.empty()) {
    if (Weight.find(":=") != std::string::npos) {
      // A computed weight becomes a column of the copy, so that every block carries it.
      std::unique_ptr<TqxDataSets> W = PrepareGroupedDataSets({Weight}, {}, "", *Sorted, nullptr, TqxStoreValues::No);
      const TqxDataSet* WD = W && W->Count() > 0 ? W->GetAs<TqxDataSet>(0) : nullptr;
      // Row i of the weight set supplies row i of the copy, so a result with a different row count
      // cannot be used and is raised as an expression error.
      if (!WD || WD->GetNRows() != Sorted->GetNRows() || WD->GetNCols() < 1)
        throw Exception("Erro na Expressão <" + Weight + ">");
      // Added at the end, so earlier column positions do not shift, and before the sort, so each
      // weight travels with its row.
      Sorted->GetStruct().AddCol(CloneColumn(*WD->GetCol(1)));
      WeightCol = Sorted->GetNCols();
      for (int i = 1; i <= Sorted->GetNRows(); ++i) Sorted->GetRow(i)->Append(WD->Get(i, 1));
    } else {
      WeightCol = Sorted->GetStruct().IndexOf(Weight);
      if (WeightCol < 1) throw Exception("Variável < " + Weight + " > Desconhecida");
    }
  }
  // Blocks are runs of neighbouring rows given by first and last row, so equal group values must
  // be brought together before FindBlocks looks for them.
  SortDataSet(*Sorted, Options.Groups, TqxSortDirection::Ascending);
  const std::unique_ptr<TqxBlockList> Blocks = FindBlocks(*Sorted, Options.Groups);

  auto Result = std::make_unique<TqxDataSet>(Name);
  for (int c : GroupCols) Result->AppendCol(CloneColumn(*DataSet.GetCol(c)));
  for (int k = 0; k < N; ++k) {
    const TqxAggregateDef& D = Defs[static_cast<std::size_t>(k)];
    Result->AppendCol(std::make_unique<TqxNumeric>(Targets[static_cast<std::size_t>(k)], D.Label + ": " + D.Definition, 15, 8));
  }
  Result->SetName(Name);
  if (!TrimBlanks(Options.Label).empty()) Result->SetMLab(Options.Label);

  // With no block list the result is still returned, with its columns in place and no rows.
  if (Blocks)
    for (const TqxRecBloco& B : *Blocks) {
      try {
        TListIndex Range;
        Range.Add(B.FirstRow, B.LastRow);
        // No variable list is passed, so the block keeps every column and the positions in Cols
        // and WeightCol still hold in it.
        const std::unique_ptr<TqxDataSet> Block = FilterDataSet(*Sorted, &Range, Options.Filter, nullptr);
        const std::unique_ptr<TqxDFVec> Stats =
            WeightCol > 0 ? Block->WDescStatsVec(Cols, Codes, WeightCol) : Block->DescStatsVec(Cols, Codes);
        // Group values come first, then the statistics. With 2 groups and 3 definitions the row
        // has 5 cells and the statistics fill cells 3 to 5. The group values can be read from the
        // block's first row because they are equal throughout it.
        auto Row = std::make_unique<TqxDFVec>(static_cast<int>(GroupCols.size()) + N);
        for (std::size_t g = 0; g < GroupCols.size(); ++g)
          Row->Set(static_cast<int>(g) + 1, Sorted->Get(B.FirstRow, GroupCols[g]));
        for (int k = 1; k <= N; ++k) Row->Set(static_cast<int>(GroupCols.size()) + k, Stats->Get(k));
        Result->Add(std::move(Row));
      } catch (const std::exception&) {
        // A block whose statistics cannot be computed is left out.
      }
    }
  return Result;
}

// Cells are addressed column first, then row. LoadAggregateList reads the same three columns back
// by position, so their order is part of the file format.
void AggregateListCells(const std::vector<TqxAggregateDef>& Defs, TkpStringGridCells& Cells) {
  Cells.SetColCount(3);
  Cells.SetRowCount(static_cast<int>(Defs.size()) + 1);
  Cells.SetCell(0, 0, " Variável utilizada");
  Cells.SetCell(1, 0, " Rótulo");
  Cells.SetCell(2, 0, " Estatística");
  for (std::size_t i = 0; i < Defs.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    Cells.SetCell(0, r, Defs[i].Variable);
    Cells.SetCell(1, r, Defs[i].Label);
    Cells.SetCell(2, r, Defs[i].Definition);
  }
}

bool SaveAggregateList(const std::vector<TqxAggregateDef>& Defs, std::string FileName) {
  // Only the first definition is examined: the list is refused when both its variable and its
  // definition text are blank.
  if (Defs.empty() || (TrimBlanks(Defs[0].Variable).empty() && TrimBlanks(Defs[0].Definition).empty())) {
    GetNotifier().info("É necessário indicar pelo menos uma variável");
    return false;
  }
  if (FileName.find(".exp") == std::string::npos) FileName += ".exp";
  try {
    TkpStringGridCells Cells;
    AggregateListCells(Defs, Cells);
    SaveCellTextFile(Cells, FileName);
  } catch (const std::exception&) {
    GetNotifier().info("Não pode salvar arquivo");
    return false;
  }
  return true;
}

bool LoadAggregateList(const std::string& FileName, std::vector<TqxAggregateDef>& Defs) {
  TkpStringGridCells Cells;
  try {
    LoadCellTextFile(Cells, FileName);
  } catch (const std::exception&) {
    GetNotifier().info("Arquivo de definições não existe");
    return false;
  }
  // Cleared only after the file has been read, so a failed load leaves the caller's definitions
  // untouched. Row 0 holds the headers and is skipped.
  Defs.clear();
  for (int r = 1; r < Cells.RowCount(); ++r)
    Defs.push_back({Cells.GetCell(0, r), Cells.GetCell(1, r), Cells.GetCell(2, r)});
  return true;
}
