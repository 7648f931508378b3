#include "qxDataSetGroups.h"

#include <algorithm>
#include <cstdint>

#include "SysUtilsEx.h"
#include "qxAvaliator.h"
#include "qxConstTypes.h"
#include "qxDataPrepSupport.h"
#include "qxDataSet.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxExpressionParser.h"
#include "qxGlib.h"
#include "qxVars.h"

namespace {

// One expression line: the output name (text before ":=", trimmed; empty without ":=") and the
// text to compile (the text after ":=", or the whole line).
struct TExprLine {
  std::string Line;
  std::string Name;
  std::string Text;
};

TExprLine SplitExpression(const std::string& Line) {
  TExprLine R;
  R.Line = TrimBlanks(Line);
  const std::size_t P = R.Line.find(":=");
  if (P == std::string::npos) {
    R.Text = R.Line;
  } else {
    R.Name = TrimBlanks(std::string_view(R.Line).substr(0, P));
    R.Text = TrimBlanks(std::string_view(R.Line).substr(P + 2));
  }
  return R;
}

// A numeric variable per column, in column order, so that variable j - 1 is column j.
void DeclareColumns(TqxTabVar& Table, const TqxDataSet& DataSet) {
  for (int j = 1; j <= DataSet.GetNCols(); ++j) Table.AddNumeric(DataSet.GetCol(j)->GetName(), 0.0);
}

// Variables 0..NCols-1 := the cells of row Row (a cell beyond a short row raises, as Get does).
void LoadRow(TqxTabVar& Table, const TqxDataSet& DataSet, int Row) {
  const double* X = DataSet.RowNumbers(Row);
  const int Len = DataSet.RowLength(Row);
  for (int j = 1; j <= DataSet.GetNCols(); ++j) Table.SetNumericAt(j - 1, j <= Len ? X[j - 1] : DataSet.Get(Row, j));
}

// Cell (Row, J): the stored number read in place; Get for a cell a short row does not hold.
double CellAt(const TqxDataSet& DataSet, int Row, int J) {
  const int Len = DataSet.RowLength(Row);
  return J <= Len ? DataSet.RowNumbers(Row)[J - 1] : DataSet.Get(Row, J);
}

// Compiles the condition (level names replaced by codes) on Table; any failure becomes the
// condition's message.
void CompileCondition(TAvaliator& Eval, TqxTabVar& Table, const TqxDataSet& DataSet, std::string_view Condition) {
  try {
    const std::string Text = ReplaceLevelNames(DataSet, Condition);
    Eval.SetTabVar(&Table);
    Eval.SetExpression(Text);
  } catch (const Exception& E) {
    throw Exception("Erro na Condição <" + std::string(Condition) + ">\r" + E.Message() + ".");
  }
}

bool ConditionHolds(TAvaliator& Eval) { return Eval.Evaluate().AsFloat() == 1.0; }

bool HasCondition(std::string_view Condition) { return !TrimBlanks(Condition).empty(); }

// Level name of the group cell, or the column's name for a numeric group column.
std::string BlockName(const TqxDataSet& DS, const TqxLIVec& Cols, int Row, bool& IsNull) {
  IsNull = false;
  for (int k = 1; k <= Cols.GetLen(); ++k)
    if (IsMissValue(CellAt(DS, Row, Cols.GetInt(k)))) IsNull = true;
  if (IsNull) return "Bloco_Nulo";
  std::string Name;
  for (int k = 1; k <= Cols.GetLen(); ++k) {
    const int c = Cols.GetInt(k);
    if (!DS.GetCol(c)->IsFactor()) return DS.GetCol(c)->GetName();
    if (k > 1) Name += ".";
    Name += DS.CellAsText(Row, c);
  }
  return Name;
}

// A new data set Name, Label with DataSet's identifier variable and copies of the listed columns.
std::unique_ptr<TqxDataSet> SampleShell(const TqxDataSet& DataSet, std::string_view Name, std::string_view Label,
                                        const TqxLIVec& Columns) {
  auto R = std::make_unique<TqxDataSet>(Name);
  R->SetMLab(Label);
  R->SetIdentVar(DataSet.GetIdentVar());
  for (int k = 1; k <= Columns.GetLen(); ++k) R->AppendCol(CloneColumn(*DataSet.GetCol(Columns.GetInt(k))));
  return R;
}

void AddSampleRow(TqxDataSet& R, const TqxDataSet& DataSet, const TqxLIVec& Columns, int Row) {
  auto V = TqxDFVec::Create(Columns.GetLen());
  for (int k = 1; k <= Columns.GetLen(); ++k) V->Data()[k - 1] = DataSet.Get(Row, Columns.GetInt(k));
  if (!DataSet.GetIdentVar().empty()) V->Name = DataSet.GetRowName(Row);
  R.Add(std::move(V));
}

// Factor column J keeps only the levels its rows show, in order of first appearance.
void CompactFactorLevels(TqxDataSet& DS, int J) {
  auto* F = dynamic_cast<TqxFactor*>(DS.GetCol(J));
  if (!F) return;
  const std::vector<std::string> Old = F->GetLevels();
  auto* Q = dynamic_cast<TqxQuantitative*>(F);
  std::vector<double> OldValues;
  if (Q)
    for (int k = 1; k <= Q->GetLevelsValue().GetLen(); ++k) OldValues.push_back(Q->GetLevelsValue().Get(k));
  if (!F->ClearLevels()) return;
  const int OldCount = static_cast<int>(Old.size());
  // The new code of each old one, found by AddLevel at its first appearance (AddLevel gives the
  // same answer every later time); the last value given to each new level, so that it is set
  // again only when another old level with another value merges into it.
  std::vector<int> NewCode(Old.size(), -1);
  std::vector<double> ValueSet;
  std::vector<bool> HasValue;
  bool Wrote = false;
  for (int i = 1; i <= DS.GetNRows(); ++i) {
    // A cell beyond a short row raises, as Get does.
    if (J > DS.RowLength(i)) DS.Get(i, J);
    double* Cell = &DS.RowNumbers(i)[J - 1];
    const double X = *Cell;
    const int Code = CellLevelCode(X, OldCount);
    // A missing cell stays missing; a code outside the old list names no level, so it becomes one.
    if (Code < 0) {
      if (!IsMissValue(X)) {
        *Cell = MissValue;
        Wrote = true;
      }
      continue;
    }
    int& New = NewCode[static_cast<std::size_t>(Code)];
    if (New < 0) New = F->AddLevel(Old[static_cast<std::size_t>(Code)]);
    *Cell = New;
    Wrote = true;
    if (Q && Code < static_cast<int>(OldValues.size())) {
      const double V = OldValues[static_cast<std::size_t>(Code)];
      const std::size_t n = static_cast<std::size_t>(New);
      if (n >= ValueSet.size()) {
        ValueSet.resize(n + 1);
        HasValue.resize(n + 1, false);
      }
      if (!HasValue[n] || !(ValueSet[n] == V || (std::isnan(ValueSet[n]) && std::isnan(V)))) {
        Q->SetLevelValue(F->GetLevel(New), V);
        ValueSet[n] = V;
        HasValue[n] = true;
      }
    }
  }
  if (Wrote) DS.SetModified(true);
}

}  // namespace

// ---- TListIndex ---------------------------------------------------------------------------------

void TListIndex::Add(int First, int Last) {
  if (Last < First) std::swap(First, Last);
  FItems.push_back({First, Last});
}

TqxRowRange TListIndex::GetRange(int I) const {
  if (I < 0 || I >= Count())
    throw Exception("Índice [" + std::to_string(I) + "] da lista de índices inválido");
  return FItems[static_cast<std::size_t>(I)];
}

// ---- Grouping -----------------------------------------------------------------------------------

namespace {

// The blocks of consecutive rows, in the order Order gives them (Order[p] is the 0-based row
// that comes at position p; an empty Order is the rows' own order), with equal values in the
// group columns Cols (1-based, all found). A block holds positions: First and Last from 1. Null
// blocks (a missing group cell) are left out.
TqxBlockList BlocksInOrder(const TqxDataSet& DataSet, const TqxLIVec& Cols, const std::vector<int>& Order, int N) {
  TqxBlockList Blocks;
  auto RowAt = [&Order](int p) { return Order.empty() ? p : Order[static_cast<std::size_t>(p - 1)] + 1; };
  auto Differs = [&](int p) {
    const int a = RowAt(p), b = RowAt(p - 1);
    for (int k = 1; k <= Cols.GetLen(); ++k)
      if (CellAt(DataSet, a, Cols.GetInt(k)) != CellAt(DataSet, b, Cols.GetInt(k))) return true;
    return false;
  };
  int First = 1;
  for (int p = 2; p <= N + 1; ++p) {
    if (p <= N && !Differs(p)) continue;
    bool IsNull = false;
    std::string Name = BlockName(DataSet, Cols, RowAt(p - 1), IsNull);
    if (!IsNull) Blocks.push_back({std::move(Name), First, p - 1});
    First = p;
  }
  return Blocks;
}

// The name of source row Row: a row without its object (most rows) has none.
std::string SourceRowName(const TqxDataSet& DataSet, int Row) {
  const TqxDFVec* V = DataSet.RowObjectIfMade(Row);
  return V ? std::string(V->Name) : std::string();
}

}  // namespace

std::string GroupNameOfLabel(std::string_view Label) {
  if (Label.starts_with(GroupLabelPrefix)) Label.remove_prefix(GroupLabelPrefix.size());
  return std::string(Label);
}

std::string GroupCaption(std::string_view DataSetName, std::string_view Label) {
  std::string Caption(DataSetName);
  if (Label.starts_with(GroupLabelPrefix)) Caption += " - grupo " + GroupNameOfLabel(Label);
  return Caption;
}

std::unique_ptr<TqxDataSets> PrepareGroupedDataSets(const std::vector<std::string>& Expressions,
                                                     const std::vector<std::string>& GroupNames,
                                                     std::string_view Condition, const TqxDataSet& DataSet,
                                                     const std::vector<std::string>* Names,
                                                     TqxStoreValues StoreValues) {
  if (Expressions.empty()) throw Exception("Não há expressões ou variáveis a serem copiadas");
  const int E = static_cast<int>(Expressions.size());
  if (Names && static_cast<int>(Names->size()) != E)
    throw Exception("Não há correspondência entre os nomes e as variáveis\rQuantidade de Nomes: " +
                    std::to_string(Names->size()) + "\rQuantidade de Expressões: " + std::to_string(E));

  // The source is only read: its rows are visited in the order of the group values, its cells
  // read where they lie, and each group's rows copied once into the group's data set.
  std::vector<TExprLine> Lines;
  for (int e = 0; e < E; ++e) {
    Lines.push_back(SplitExpression(Expressions[static_cast<std::size_t>(e)]));
    if (Names) Lines.back().Name = TrimBlanks((*Names)[static_cast<std::size_t>(e)]);
  }

  TqxTabVar Table;
  DeclareColumns(Table, DataSet);
  // With StoreValues every output name but the last is a variable; a name that already is one
  // (a column, or an earlier output) is that variable.
  std::vector<int> StoreVar(static_cast<std::size_t>(E), -1);
  if (StoreValues == TqxStoreValues::Yes)
    for (int e = 0; e + 1 < E; ++e) {
      const std::string& Name = Lines[static_cast<std::size_t>(e)].Name;
      if (Name.empty()) continue;
      int Index = -1;
      StoreVar[static_cast<std::size_t>(e)] = Table.Find(Name, Index) ? Index : Table.AddNumeric(Name, 0.0);
    }

  const bool WithCondition = HasCondition(Condition);
  TAvaliator CondEval;
  std::vector<std::string> FactorNames;
  if (WithCondition) {
    CompileCondition(CondEval, Table, DataSet, Condition);
    for (int j = 1; j <= DataSet.GetNCols(); ++j)
      if (DataSet.GetCol(j)->IsFactor()) FactorNames.push_back(DataSet.GetCol(j)->GetName());
  }

  // Every line is compiled (so that a line fails as it always did); a line that names a column
  // and compiles to that column's variable alone copies the column's numbers without evaluation.
  std::vector<std::unique_ptr<TAvaliator>> Evals;
  std::vector<int> CopyOf(static_cast<std::size_t>(E), 0);   // source column, 0 for an expression
  std::vector<int> ValueSlot(static_cast<std::size_t>(E), -1);  // place among the evaluated lines
  int Evaluated = 0;
  for (int e = 0; e < E; ++e) {
    const TExprLine& L = Lines[static_cast<std::size_t>(e)];
    auto Eval = std::make_unique<TAvaliator>();
    Eval->SetTabVar(&Table);
    try {
      Eval->SetExpression(L.Text);
    } catch (const Exception& Ex) {
      throw Exception("Erro na Expressão <" + L.Text + ">\r" + Ex.Message() + ".");
    }
    const int Col = DataSet.GetStruct().IndexOf(L.Line);
    if (Col > 0 && Eval->SingleVariable() == Col - 1) CopyOf[static_cast<std::size_t>(e)] = Col;
    else ValueSlot[static_cast<std::size_t>(e)] = Evaluated++;
    Evals.push_back(std::move(Eval));
  }
  // Rows need the evaluator under a condition or for a computed line; otherwise each group is
  // its rows' numbers copied.
  const bool Evaluating = WithCondition || Evaluated > 0;

  const int N = DataSet.GetNRows();
  // The rows in the order a sort of the source on the group columns would leave them.
  std::vector<int> Order;
  if (!GroupNames.empty()) {
    std::unique_ptr<TqxLIVec> Keys = DataSet.IndexColsFromStrings(GroupNames);
    const int K = Keys->GetLen();
    std::vector<double> Key(static_cast<std::size_t>(N) * static_cast<std::size_t>(K));
    for (int i = 1; i <= N; ++i)
      for (int k = 1; k <= K; ++k)
        Key[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(K) + static_cast<std::size_t>(k - 1)] =
            CellAt(DataSet, i, Keys->GetInt(k));
    SortedRowOrder(Key, K, std::vector<bool>(static_cast<std::size_t>(K) + 1, true), Order);
  }
  TqxBlockList Blocks;
  if (GroupNames.empty()) {
    if (N > 0) Blocks.push_back({"", 1, N});
  } else {
    std::unique_ptr<TqxLIVec> Cols = IndexByNames(DataSet, GroupNames);
    for (int k = 1; k <= Cols->GetLen(); ++k)
      if (Cols->GetInt(k) < 1) throw Exception("Variável de grupo desconhecida");
    Blocks = BlocksInOrder(DataSet, *Cols, Order, N);
  }
  auto RowAt = [&Order](int p) { return Order.empty() ? p : Order[static_cast<std::size_t>(p - 1)] + 1; };

  auto Result = std::make_unique<TqxDataSets>();
  std::vector<int> Kept;
  std::vector<double> Values;   // the evaluated lines of the kept rows, row after row
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    const TqxRecBloco& Block = Blocks[b];
    // The rows kept: the condition and the lines evaluated row by row, in this order.
    Kept.clear();
    Values.clear();
    if (Evaluating) {
      for (int p = Block.FirstRow; p <= Block.LastRow; ++p) {
        const int i = RowAt(p);
        LoadRow(Table, DataSet, i);
        if (WithCondition && !ConditionHolds(CondEval)) continue;
        for (int e = 0; e < E; ++e) {
          const std::size_t ue = static_cast<std::size_t>(e);
          double V;
          if (CopyOf[ue] > 0) {
            V = CellAt(DataSet, i, CopyOf[ue]);
          } else {
            V = Evals[ue]->Evaluate().AsFloat();
            Values.push_back(V);
          }
          if (StoreVar[ue] >= 0) Table.SetNumericAt(StoreVar[ue], V);
        }
        Kept.push_back(i);
      }
    }
    const int Rows = Evaluating ? static_cast<int>(Kept.size()) : Block.LastRow - Block.FirstRow + 1;
    if (Rows == 0) continue;

    auto DS = std::make_unique<TqxDataSet>(DataSet.GetName() + "_" + std::to_string(b + 1));
    if (!Block.Name.empty()) DS->SetMLab(std::string(GroupLabelPrefix) + Block.Name);
    DS->SetIdentVar(DataSet.GetIdentVar());
    for (int e = 0; e < E; ++e) {
      const TExprLine& L = Lines[static_cast<std::size_t>(e)];
      const int Col = DataSet.GetStruct().IndexOf(L.Line);
      if (Col > 0)
        DS->AppendCol(CloneColumn(*DataSet.GetCol(Col)));
      else
        DS->GetStruct().AddNumeric(L.Name.empty() ? L.Line : L.Name, L.Line, 15, 8);
    }
    DS->SetRowCount(Rows);
    const std::uint8_t IDSize = DS->GetMaxIDSize();
    int NameSize = 0;
    for (int r = 1; r <= Rows; ++r) {
      const int i = Evaluating ? Kept[static_cast<std::size_t>(r - 1)] : RowAt(Block.FirstRow + r - 1);
      double* To = DS->RowNumbers(r);
      const double* From = DataSet.RowNumbers(i);
      const int Len = DataSet.RowLength(i);
      for (int e = 0; e < E; ++e) {
        const std::size_t ue = static_cast<std::size_t>(e);
        const int c = CopyOf[ue];
        if (c > 0) To[e] = c <= Len ? From[c - 1] : DataSet.Get(i, c);
        else To[e] = Values[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(Evaluated) +
                            static_cast<std::size_t>(ValueSlot[ue])];
      }
      if (const std::string Name = SourceRowName(DataSet, i); !Name.empty()) {
        DS->SetRowName(r, Name);
        NameSize = std::max(NameSize, Utf8Length(Name));
      }
    }
    // The identifier field as wide as the longest row name, as rows added one by one widen it.
    if (NameSize > 0) DS->SetMaxIDSize(static_cast<std::uint8_t>(std::max<int>(IDSize, std::min(NameSize, 255))));
    if (WithCondition)
      for (int j = 1; j <= DS->GetNCols(); ++j)
        for (const std::string& F : FactorNames)
          if (SameTextFold(F, DS->GetCol(j)->GetName())) CompactFactorLevels(*DS, j);
    Result->Add(std::move(DS));
  }
  return Result;
}

std::vector<int> UnsplitColumns(const TqxDataSet& DataSet, const std::vector<std::string>& Lines,
                                const std::vector<std::string>& GroupNames, std::string_view Condition) {
  if (!GroupNames.empty() || HasCondition(Condition) || Lines.empty()) return {};
  TqxTabVar Table;
  DeclareColumns(Table, DataSet);
  std::vector<int> Cols;
  for (const std::string& Text : Lines) {
    const TExprLine L = SplitExpression(Text);
    const int Col = DataSet.GetStruct().IndexOf(L.Line);
    // A column named twice would be renamed in the copy.
    if (Col < 1 || std::find(Cols.begin(), Cols.end(), Col) != Cols.end()) return {};
    // The line must compile as the split compiles it, to that column's variable alone.
    TAvaliator Eval;
    Eval.SetTabVar(&Table);
    try {
      Eval.SetExpression(L.Text);
    } catch (const Exception&) {
      return {};
    }
    if (Eval.SingleVariable() != Col - 1) return {};
    Cols.push_back(Col);
  }
  return Cols;
}

// ---- Filtering ----------------------------------------------------------------------------------

std::unique_ptr<TqxDataSet> FilterDataSet(const TqxDataSet& DataSet, const TListIndex* Ranges,
                                          std::string_view Condition, const std::vector<std::string>* Columns) {
  std::vector<int> Cols;
  if (Columns) {
    for (const std::string& Name : *Columns) {
      DataSet.GetStruct().ColByName(Name);
      Cols.push_back(DataSet.GetStruct().IndexOf(TrimBlanks(Name)));
    }
  } else {
    for (int j = 1; j <= DataSet.GetNCols(); ++j) Cols.push_back(j);
  }

  TqxTabVar Table;
  DeclareColumns(Table, DataSet);
  const bool WithCondition = HasCondition(Condition);
  TAvaliator CondEval;
  if (WithCondition) CompileCondition(CondEval, Table, DataSet, Condition);

  auto R = std::make_unique<TqxDataSet>(DataSet.GetName());
  for (int J : Cols) R->AppendCol(CloneColumn(*DataSet.GetCol(J)));

  const int N = DataSet.GetNRows();
  auto AddRange = [&](int First, int Last) {
    for (int i = std::max(First, 1); i <= std::min(Last, N); ++i) {
      if (WithCondition) {
        LoadRow(Table, DataSet, i);
        if (!ConditionHolds(CondEval)) continue;
      }
      auto Row = TqxDFVec::Create(static_cast<int>(Cols.size()));
      Row->Name = DataSet.GetRowName(i);
      for (std::size_t k = 0; k < Cols.size(); ++k) Row->Data()[k] = DataSet.Get(i, Cols[k]);
      R->Add(std::move(Row));
    }
  };
  if (Ranges)
    for (int r = 0; r < Ranges->Count(); ++r) AddRange(Ranges->GetRange(r).First, Ranges->GetRange(r).Last);
  else
    AddRange(1, N);

  if (WithCondition)
    for (int j = 1; j <= R->GetNCols(); ++j) CompactFactorLevels(*R, j);
  return R;
}

// ---- Sorting and blocks -------------------------------------------------------------------------

void SortDataSet(TqxDataSet& DataSet, const std::vector<std::string>& Names, TqxSortDirection Direction) {
  if (Names.empty()) return;
  std::unique_ptr<TqxLIVec> Keys = DataSet.IndexColsFromStrings(Names);
  TqxLIVec Directions(Keys->GetLen());
  for (int k = 1; k <= Keys->GetLen(); ++k) Directions.SetInt(k, Direction == TqxSortDirection::Ascending ? 1 : 0);
  DataSet.SortRows(*Keys, Directions);
}

std::unique_ptr<TqxDataSet> SortDataSet(const TqxDataSet& DataSet, const std::vector<std::string>& Names,
                                        TqxSortDirection Direction, std::string_view NewName) {
  std::unique_ptr<TqxDataSet> Copy = DataSet.Clone();
  if (!NewName.empty()) Copy->SetName(NewName);
  SortDataSet(*Copy, Names, Direction);
  return Copy;
}

std::unique_ptr<TqxBlockList> FindBlocks(const TqxDataSet& DataSet, const std::vector<std::string>& GroupNames) {
  auto Blocks = std::make_unique<TqxBlockList>();
  const int N = DataSet.GetNRows();
  if (GroupNames.empty()) {
    if (N > 0) Blocks->push_back({"", 1, N});
    return Blocks;
  }
  std::unique_ptr<TqxLIVec> Cols = IndexByNames(DataSet, GroupNames);
  for (int k = 1; k <= Cols->GetLen(); ++k)
    if (Cols->GetInt(k) < 1) return nullptr;
  *Blocks = BlocksInOrder(DataSet, *Cols, {}, N);
  return Blocks;
}

std::unique_ptr<TqxLIVec> IndexByNames(const TqxDataSet& DataSet, const std::vector<std::string>& Names) {
  auto V = std::make_unique<TqxLIVec>(static_cast<int>(Names.size()));
  for (std::size_t k = 0; k < Names.size(); ++k)
    V->SetInt(static_cast<int>(k) + 1, std::max(DataSet.GetStruct().IndexOf(Names[k]), 0));
  return V;
}

// ---- Conditions ---------------------------------------------------------------------------------

std::string ReplaceLevelNames(const TqxDataSet& DataSet, std::string_view Condition) {
  TExpressionParser P;
  P.Operators = {"+", "-", "/", "*", "#", "@", "**", "##", "#/", "@|", "||", "//", "<>", "><", "&", "|",
                 "^", "<", ">", "=", "<=", ">=", "^="};
  P.Lines = {std::string(Condition)};
  P.Parse();
  const TqxDSStructure& S = DataSet.GetStruct();
  for (int i = 2; i < P.TokenCount(); ++i) {
    const std::string Tok = P.GetTokenAt(i).Text;
    if (Tok.empty() || !IsIdentStart(static_cast<unsigned char>(Tok[0])) || S.IndexOf(Tok) > 0) continue;
    const int Col = S.IndexOf(P.GetTokenAt(i - 2).Text);
    if (Col < 1) continue;
    const std::string Op = P.GetTokenAt(i - 1).Text;
    if (!IsComparisonOp(Op)) throw Exception("Operador " + Op + " não é um operador lógico");
    const int Code = FactorAt(DataSet, Col).LevelIndex(Tok);
    if (Code < 0) throw Exception("Valor < " + Tok + " > do fator não reconhecido");
    P.ReplaceToken(i, std::to_string(Code), tkInteger);
  }
  // Tokens joined by blanks, so that no two of them can run together into another token.
  std::string Text;
  for (int i = 0; i < P.TokenCount(); ++i) {
    const TToken& T = P.GetTokenAt(i);
    if (T.Kind == tkLineEnd) continue;
    if (!Text.empty()) Text += ' ';
    Text += T.Text;
  }
  return Text;
}

void SetRowVariables(TqxTabVar& Table, const TqxDataSet& DataSet, int Row) {
  for (int j = 1; j <= DataSet.GetNCols(); ++j) Table.SetNumeric(DataSet.GetCol(j)->GetName(), DataSet.Get(Row, j));
}

// ---- Row ranges ---------------------------------------------------------------------------------

std::unique_ptr<TListIndex> ParseRowRanges(std::string_view Text) {
  auto L = std::make_unique<TListIndex>();
  static constexpr std::string_view Delimiters = "\t\n\r \"(),=\\";
  auto SideValue = [](std::string_view Side) {
    int V = 0;
    try {
      V = TextToInt(Side);
    } catch (const EConvertError&) {
      V = -1;
    }
    return V;
  };
  int Pos = 1;
  while (true) {
    const std::string Tok = NextToken(Text, Pos, Delimiters);
    if (Tok.empty()) break;
    const std::size_t Dash = Tok.find('-');
    if (Dash != std::string::npos) {
      const std::string_view T = Tok;
      L->Add(SideValue(T.substr(0, Dash)), SideValue(T.substr(Dash + 1)));
    } else {
      const int N = TextToInt(Tok);
      L->Add(N, N);
    }
  }
  return L;
}

// ---- Samples ------------------------------------------------------------------------------------

std::unique_ptr<TqxDataSet> SampleByFraction(const TqxDataSet& DataSet, std::string_view Name,
                                             std::string_view Label, const TqxLIVec& Columns, double Fraction) {
  std::unique_ptr<TqxDataSet> R = SampleShell(DataSet, Name, Label, Columns);
  TqxShuffle Gen;
  for (int i = 1; i <= DataSet.GetNRows(); ++i)
    if (Gen.NextUniform() < Fraction) AddSampleRow(*R, DataSet, Columns, i);
  return R;
}

std::unique_ptr<TqxDataSet> SampleBySize(const TqxDataSet& DataSet, std::string_view Name, std::string_view Label,
                                         const TqxLIVec& Columns, int N) {
  std::unique_ptr<TqxDataSet> R = SampleShell(DataSet, Name, Label, Columns);
  TqxShuffle Gen;
  const int Rows = DataSet.GetNRows();
  for (int j = 1; j <= Rows && N > 0; ++j) {
    const double Remaining = Rows - j + 1;
    if (Gen.NextUniform() < N / Remaining) {
      AddSampleRow(*R, DataSet, Columns, j);
      --N;
    }
  }
  return R;
}

int FindColumn(const TqxDataSet& DataSet, std::string_view Text) {
  const int I = DataSet.GetStruct().IndexOf(Text);
  if (I > 0) return I;
  for (int j = 1; j <= DataSet.GetNCols(); ++j)
    if (DataSet.GetCol(j)->GetLabel() == Text) return j;
  return -1;
}
