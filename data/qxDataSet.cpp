/*
 * Keeps a table whose cells live in the matrix base class while a structure object holds one
 * descriptor per column. An edit therefore has to change three things together: the list of
 * descriptors, the column count with the stored rows, and the base class's own list of names,
 * which SyncColNames rebuilds from the descriptors. The structure points back to its data set, so
 * additions and deletions made through it are passed on to the data set when there is one. Column
 * positions are 1-based in the public methods and 0-based inside TListCols. Factor cells hold
 * level codes as numbers, which the cell views turn into text and the file reader remaps.
 */
#include "qxDataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxNumText.h"

namespace {

// Expects the 1-based position that users see, so the 0-based callers in TListCols add 1 first.
[[noreturn]] void RaiseBadColumn(int I) {
  throw Exception("Índice de coluna inválido <" + std::to_string(I) + ">");
}

}  // namespace

// ---- Column list ----------------------------------------------------------------------------------

void TListCols::AddObject(std::unique_ptr<TqxDataSetCol> Column) {
  // Builds the set of names afresh for a single addition; code that adds many columns keeps one
  // set and calls the other overload, which saves a pass over the list per column.
  std::unordered_set<std::string> Taken = FoldedNames();
  AddObject(std::move(Column), Taken);
}

void TListCols::AddObject(std::unique_ptr<TqxDataSetCol> Column, std::unordered_set<std::string>& Taken) {
  if (!Column) throw Exception("Variável inexistente");
  const std::string Given = Column->GetName();
  // Names are compared after case folding, and the suffix is put on the name as given, not on the
  // last attempt: a third column X becomes X3, not X23. Taken has to hold the folded names of the
  // list, or duplicates would slip in.
  for (int Suffix = 2; Taken.count(FoldCase(Column->GetName())) > 0; ++Suffix)
    Column->SetName(Given + std::to_string(Suffix));
  Taken.insert(FoldCase(Column->GetName()));
  FItems.push_back(std::move(Column));
}

std::unordered_set<std::string> TListCols::FoldedNames() const {
  std::unordered_set<std::string> Names;
  for (const auto& C : FItems) Names.insert(FoldCase(C->GetName()));
  return Names;
}

void TListCols::Delete(int Index) {
  if (Index < 0 || Index >= Count()) RaiseBadColumn(Index + 1);
  FItems.erase(FItems.begin() + Index);
}

void TListCols::Exchange(int A, int B) {
  if (A < 0 || A >= Count()) RaiseBadColumn(A + 1);
  if (B < 0 || B >= Count()) RaiseBadColumn(B + 1);
  std::swap(FItems[static_cast<std::size_t>(A)], FItems[static_cast<std::size_t>(B)]);
}

// Position k of the new list takes the column that stood at From[k], so {2, 0, 1} brings the third
// column to the front. From has to name each position exactly once: a repeated one would insert a
// pointer that was already moved from.
void TListCols::Permute(const std::vector<int>& From) {
  std::vector<std::unique_ptr<TqxDataSetCol>> Old = std::move(FItems);
  FItems.clear();
  FItems.reserve(Old.size());
  for (int k : From) FItems.push_back(std::move(Old.at(static_cast<std::size_t>(k))));
}

// ---- Structure ------------------------------------------------------------------------------------

TqxDSStructure::~TqxDSStructure() = default;

std::unique_ptr<TqxDSStructure> TqxDSStructure::Copy() const {
  auto S = std::make_unique<TqxDSStructure>();
  std::unordered_set<std::string> Taken;
  for (int k = 0; k < FColumns.Count(); ++k) {
    std::unique_ptr<TqxDataSetCol> C = CloneColumn(*FColumns.Items(k));
    // The clone is tied to the new structure but to no data set, so the copy stands alone until
    // SetStruct links it to one.
    C->SetLinks(nullptr, S.get());
    S->FColumns.AddObject(std::move(C), Taken);
  }
  return S;
}

TqxDataSetCol* TqxDSStructure::GetCol(int I) const {
  if (I < 1 || I > FColumns.Count()) RaiseBadColumn(I);
  return FColumns.Items(I - 1);
}

int TqxDSStructure::FactorCount() const {
  int N = 0;
  for (int k = 0; k < FColumns.Count(); ++k)
    if (FColumns.Items(k)->IsFactor()) ++N;
  return N;
}

int TqxDSStructure::IndexOf(std::string_view Name) const {
  // The first match counts and the comparison ignores case. Name is compared as given; callers
  // that accept surrounding blanks, such as ColByName, trim it beforehand.
  for (int k = 0; k < FColumns.Count(); ++k)
    if (SameTextFold(FColumns.Items(k)->GetName(), Name)) return k + 1;
  return -1;
}

TqxDataSetCol* TqxDSStructure::ColByName(std::string_view Name) const {
  const int I = IndexOf(TrimBlanks(Name));
  if (I < 0) throw Exception("Variável < " + std::string(Name) + " > Desconhecida");
  return GetCol(I);
}

std::unique_ptr<TqxLIVec> TqxDSStructure::IndexCols(std::string_view Text) const {
  std::vector<std::int32_t> Positions;
  // An empty text means no columns and gives an empty vector. Without this test the loop would
  // look up one empty name.
  if (!Text.empty()) {
    std::size_t Start = 0;
    while (true) {
      const std::size_t Comma = Text.find(',', Start);
      // Names are taken exactly as they stand between the commas, without trimming. A trailing
      // comma leads to one more lookup, with an empty name.
      const std::string_view Name = Text.substr(Start, Comma == std::string_view::npos ? std::string_view::npos : Comma - Start);
      const int I = IndexOf(Name);
      if (I < 0)
        throw Exception("Classe: TqxDSStructure\rMétodo: IndexCols\rVariável < " + std::string(Name) + " > Desconhecida");
      // Positions are 1-based and follow the order of the text, so a name given twice is listed
      // twice.
      Positions.push_back(I);
      if (Comma == std::string_view::npos) break;
      Start = Comma + 1;
    }
  }
  return TqxLIVec::CreateFromArray(Positions);
}

// Puts the column into the list and links it, nothing more. The column count, the stored rows and
// the matrix's names are left to the caller, which is why AddCol and the data set's AppendCol do
// more work after it.
TqxDataSetCol* TqxDSStructure::Adopt(std::unique_ptr<TqxDataSetCol> Column) {
  if (!Column) throw Exception("Variável inexistente");
  // The plain pointer is taken before ownership moves into the list; it is what the callers hand
  // back.
  TqxDataSetCol* C = Column.get();
  C->SetLinks(nullptr, this);   // not yet among the owner's columns while it is renamed
  FColumns.AddObject(std::move(Column));
  C->SetLinks(FOwner, this);
  return C;
}

TqxDataSetCol* TqxDSStructure::AppendCol(std::unique_ptr<TqxDataSetCol> Column) {
  // With an owner the data set does the work, because its stored rows have to gain a cell too; the
  // data set comes back through Adopt, so the two do not call each other endlessly.
  if (FOwner) return FOwner->AppendCol(std::move(Column));
  return Adopt(std::move(Column));
}

TqxDataSetCol* TqxDSStructure::AddCol(std::unique_ptr<TqxDataSetCol> Column) {
  // Counts the column in the data set but, unlike AppendCol, does not extend the rows already
  // stored.
  TqxDataSetCol* C = Adopt(std::move(Column));
  if (FOwner) {
    // The count has to rise before the names are synchronised, since SyncColNames does nothing
    // while list and count differ.
    FOwner->SetNCols(FOwner->GetNCols() + 1);
    FOwner->SyncColNames();
  }
  return C;
}

TqxDataSetCol* TqxDSStructure::AddColCopy(const TqxDataSetCol& Column) { return AppendCol(CloneColumn(Column)); }

TqxDataSetCol* TqxDSStructure::AddNumeric(std::string_view Name, std::string_view Label, std::uint8_t Size,
                                          std::uint8_t Precision) {
  // AddColumn builds the same kind of column and returns through AddCol, so the owner's count and
  // names are kept in step; without an owner the list alone changes.
  if (FOwner) return FOwner->AddColumn(Name, Label, ckNumeric, Size, Precision);
  return Adopt(std::make_unique<TqxNumeric>(Name, Label, Size, Precision));
}

TqxDataSetCol* TqxDSStructure::AddQualitative(std::string_view Name, std::string_view Label, std::uint8_t Size) {
  if (FOwner) return FOwner->AddColumn(Name, Label, ckQualitative, Size, 0);
  return Adopt(std::make_unique<TqxQualitative>(Name, Label, Size));
}

TqxDataSetCol* TqxDSStructure::AddOrdered(std::string_view Name, std::string_view Label, std::uint8_t Size) {
  if (FOwner) return FOwner->AddColumn(Name, Label, ckOrdered, Size, 0);
  return Adopt(std::make_unique<TqxOrdered>(Name, Label, Size));
}

void TqxDSStructure::DeleteCol(int I) {
  if (FOwner) {
    FOwner->DeleteCol(I);
    return;
  }
  // A position outside the list is ignored, as in the data set's DeleteCol, whereas
  // TListCols::Delete would raise.
  if (I >= 1 && I <= FColumns.Count()) FColumns.Delete(I - 1);
}

// ---- Data set: creation -------------------------------------------------------------------------

TqxDataSet::TqxDataSet(std::string_view Name) : TqxGeneral(0, 0), FStruct(std::make_unique<TqxDSStructure>()) {
  SetKind(mkDataSet);
  SetName(Name);
  // Set before any column can be added, so additions made through the structure reach this data
  // set.
  FStruct->FOwner = this;
}

TqxDataSet::~TqxDataSet() = default;

std::unique_ptr<TqxDataSet> TqxDataSet::CreateFromStruct(std::string_view Name, int NRows,
                                                         std::unique_ptr<TqxDSStructure> Struct) {
  if (!Struct) throw Exception("Estrutura de variáveis inexistente");
  if (NRows < 0 || NRows > MaxMatrixRows) throw ERangeError("Número de linhas inválido: " + std::to_string(NRows));
  auto DS = std::make_unique<TqxDataSet>(Name);
  // The structure comes before the rows: AppendRow makes each row as wide as the column count at
  // that moment.
  DS->SetStruct(std::move(Struct));
  DS->SetRowCount(NRows);
  return DS;
}

std::string TqxDataSet::GetObjectClassName() const { return "TqxDataSet"; }

void TqxDataSet::SetStruct(std::unique_ptr<TqxDSStructure> Struct) {
  if (!Struct) throw Exception("Estrutura de variáveis inexistente");
  if (Struct.get() == FStruct.get()) {
    // Two unique pointers hold the same object here. Letting go of the argument's leaves FStruct
    // as the one owner; otherwise the structure would be destroyed when the argument goes out of
    // scope.
    static_cast<void>(Struct.release());   // already ours
    return;
  }
  FStruct = std::move(Struct);
  LinkStruct();
}

void TqxDataSet::LinkStruct() {
  // A structure from outside has no links to this data set yet. The owner, the links of its
  // columns and the count are set first, because SyncColNames compares the list with the count.
  FStruct->FOwner = this;
  for (int k = 0; k < FStruct->Count(); ++k) FStruct->FColumns.Items(k)->SetLinks(this, FStruct.get());
  SetNCols(FStruct->Count());
  SyncColNames();
}

// Adds many columns with one set of taken names and one synchronisation. Stored rows are not
// extended: Clone and CopyCols call it before there are rows, and AppendCols extends them
// afterwards.
void TqxDataSet::AdoptColumns(std::vector<std::unique_ptr<TqxDataSetCol>> Columns) {
  std::unordered_set<std::string> Taken = FStruct->FColumns.FoldedNames();
  for (auto& C : Columns) {
    TqxDataSetCol* Col = C.get();
    // Linked to no data set while AddObject may rename it, then linked to this one.
    Col->SetLinks(nullptr, FStruct.get());
    FStruct->FColumns.AddObject(std::move(C), Taken);
    Col->SetLinks(this, FStruct.get());
  }
  // The pointers have been moved out but the vector still has its length, so size() gives the
  // number of columns added.
  SetNCols(GetNCols() + static_cast<int>(Columns.size()));
  SyncColNames();
}

void TqxDataSet::SyncColNames() {
  // Only when the list and NCols agree: AddCol and the readers count the column right after.
  if (FStruct->Count() != GetNCols()) return;
  std::vector<std::string> Names;
  Names.reserve(static_cast<std::size_t>(FStruct->Count()));
  for (int k = 0; k < FStruct->Count(); ++k) Names.push_back(FStruct->FColumns.Items(k)->GetName());
  // Setting or clearing the list may mark the data set as changed; restoring the flag keeps a mere
  // synchronisation from counting as an edit.
  const bool WasModified = GetModified();
  if (Names.empty())
    ClearColNames();
  else
    TqxGeneral::SetColNames(std::move(Names));   // the list only: the columns already carry them
  SetModified(WasModified);
}

void TqxDataSet::SetRowCount(int N) {
  // Shrinking removes rows from the end, so the remaining ones keep their positions, and it stops
  // when no stored row is left even if the count is still higher. Growing reserves room once and
  // then appends.
  if (N < 0 || N > MaxMatrixRows) throw ERangeError("Número de linhas inválido: " + std::to_string(N));
  while (GetNRows() > N && TqxMatrix::RowCount() > 0) Delete(TqxMatrix::RowCount());
  if (GetNRows() < N) ReserveRowRoom(N - GetNRows());
  while (GetNRows() < N) AppendRow();
}

// Returns the numbers of the new row for the caller to fill, or null when there are no columns;
// CopyCols and ToDataSet write straight through this pointer.
double* TqxDataSet::AppendRow() {
  if (GetNRows() >= MaxMatrixRows) throw ERangeError("Número de linhas inválido: " + std::to_string(GetNRows() + 1));
  double* Numbers = nullptr;
  // Without columns there are no numbers to place in a block, so an empty row object stands for
  // the row and the stored rows still match the count.
  if (GetNCols() > 0)
    Numbers = AppendBlockRow(GetNCols());
  else
    AttachRow(TqxDFVec::Create(0));
  SetNRows(GetNRows() + 1);
  SetModified(true);
  return Numbers;
}

void TqxDataSet::ReserveRowRoom(int Count) {
  if (Count > 0) ReserveBlockRows(static_cast<std::size_t>(Count), GetNCols());
}

void TqxDataSet::FitRowsToColumns() { SetStoredRowLengths(GetNCols()); }

void TqxDataSet::SetIdentVar(std::string_view Text) {
  FIdentVar = Text;
  WidenMaxIDSize(Utf8Length(Text));
}

void TqxDataSet::SetName(std::string_view Text) {
  // The row-name field is widened by row names and the identifier, not by the data set's name.
  const std::uint8_t IDSize = GetMaxIDSize();
  TqxGeneral::SetName(Text);
  SetMaxIDSize(IDSize);
}

std::string TqxDataSet::GetColName(int J) const {
  // A bad position gives this text instead of an exception, so callers cannot tell it from a name
  // by the type of the result.
  if (J < 1 || J > FStruct->Count()) return "Índice de coluna incorreto";
  return FStruct->GetCol(J)->GetName();
}

void TqxDataSet::SetColName(int J, std::string_view Text) {
  TqxGeneral::SetColName(J, Text);   // the index check, ColWidth and Modified
  RenameCol(J, Text);
}

void TqxDataSet::SetColNames(std::vector<std::string> Names) {
  // Checked before the first rename, so a list of the wrong length leaves the names as they were.
  if (static_cast<int>(Names.size()) != GetNCols() || GetNCols() != FStruct->Count())
    throw ERangeError("Número de nomes de colunas (" + std::to_string(Names.size()) + ") diferente de " +
                      std::to_string(FStruct->Count()));
  // Each rename resynchronises the matrix's list from the columns, so Names is read, not the list.
  for (int J = 1; J <= FStruct->Count(); ++J) RenameCol(J, Names[static_cast<std::size_t>(J - 1)]);
  SetModified(true);
}

void TqxDataSet::RenameCol(int J, std::string_view Text) {
  const std::string Name = TrimBlanks(Text);
  TqxDataSetCol* C = GetCol(J);
  C->SetName(Name);   // resynchronises the matrix's list
  // The field grows when the name no longer fits, with two characters to spare: a name of 12
  // characters in a column of size 10 asks for 14.
  if (Utf8Length(Name) > C->GetSize()) C->WidenSize(Utf8Length(Name) + 2);
}

bool TqxDataSet::IsFactor(std::string_view Name) const {
  // An unknown name gives false here, where ColByName would raise.
  const int I = FStruct->IndexOf(TrimBlanks(Name));
  return I > 0 && FStruct->GetCol(I)->IsFactor();
}

bool TqxDataSet::PrintDescVars() const {
  for (int k = 1; k <= FStruct->Count(); ++k)
    if (!FStruct->GetCol(k)->GetLabel().empty()) return true;
  return false;
}

const TqxFactor* TqxDataSet::FactorAt(int J) const {
  const TqxDataSetCol* C = GetCol(J);
  return C->IsFactor() ? static_cast<const TqxFactor*>(C) : nullptr;
}

// ---- Cell views -----------------------------------------------------------------------------------

int TqxDataSet::CellAsInteger(int I, int J) const {
  // Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The range test is written negated so that
  // a NaN fails it too, before the cast, which would be undefined for such a value.
  const double X = std::trunc(Get(I, J));
  if (!(X >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
        X <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    throw ERangeError("Valor fora dos limites de um inteiro (linha " + std::to_string(I) + ", coluna " +
                      std::to_string(J) + ")");
  return static_cast<int>(X);
}

std::string TqxDataSet::CellAsText(int I, int J) const {
  const double X = Get(I, J);
  if (::IsMissValue(X)) return "-";
  if (const TqxFactor* F = FactorAt(J)) {
    // A code that matches no level shows as a dash, the same as a missing value, so the two look
    // alike in the text.
    const int Code = CellLevelCode(X, F->LevelCount());
    return Code < 0 ? std::string("-") : F->GetLevel(Code);
  }
  return FormatFloat(X, 15, 0);
}

std::string TqxDataSet::GetAsString(int I, int J) const {
  const TqxDataSetCol* C = GetCol(J);
  // The field is at least as wide as the column's name, so a heading of 12 characters over a
  // column of size 8 gets cells of width 12.
  const int W = std::max(static_cast<int>(C->GetSize()), Utf8Length(C->GetName()));
  const double X = Get(I, J);
  if (::IsMissValue(X)) return RightStr("-", W);
  if (C->IsFactor()) {
    const auto* F = static_cast<const TqxFactor*>(C);
    const int Code = CellLevelCode(X, F->LevelCount());
    return PadLeft(Code < 0 ? std::string("-") : F->GetLevel(Code), W);
  }
  return RightStr(FormatFloat(X, static_cast<const TqxNumeric*>(C)->GetPrecision(), 3), W);
}

void TqxDataSet::SetAsString(int I, int J, std::string_view Text) {
  SetModified(true);
  const std::string Trimmed = TrimBlanks(Text);
  TqxDataSetCol* C = GetCol(J);
  // For a factor the cell stores the code that AddLevel returns for the text, so typing into a
  // cell can extend the column's levels; for a numeric column the text is converted to a value.
  if (C->IsFactor())
    Set(I, J, static_cast<TqxFactor*>(C)->AddLevel(Trimmed));
  else
    Set(I, J, StrToValue(Trimmed));
}

void TqxDataSet::GetDisplayValue(int Row, int Col, bool& IsNumber, std::string& Text, double& Value) const {
  IsNumber = false;
  Value = 0.0;
  // Column 0 stands for the row heading: a row named Ana at position 3 gives Ana  (3), an unnamed
  // one just 3.
  if (Col == 0) {
    const std::string Name = GetRowName(Row);
    Text = Name.empty() ? std::to_string(Row) : Name + "  (" + std::to_string(Row) + ")";
    return;
  }
  if (GetCol(Col)->IsFactor()) {
    Text = TrimBlanks(GetAsString(Row, Col));
    return;
  }
  const double X = Get(Row, Col);
  // A missing number comes back as text with IsNumber false, so a caller that formats Value does
  // not show the missing marker as a number.
  if (::IsMissValue(X)) {
    Text = "----";
    return;
  }
  // Here Text is left empty on purpose of the contract: with IsNumber true the caller uses Value
  // and does its own formatting.
  IsNumber = true;
  Text.clear();
  Value = X;
}

// ---- Copies and column editing ------------------------------------------------------------------

namespace {

// A copy of a row: its values, name and font.
std::unique_ptr<TqxDFVec> CopyRow(const TqxDFVec& Row) {
  auto V = TqxDFVec::Create(Row.GetLen());
  V->Name = Row.Name;
  for (int k = 1; k <= Row.GetLen(); ++k) V->Data()[k - 1] = Row.Data()[k - 1];
  // The font is requested from the source only when it has one. The cast is needed because GetFont
  // is called on a constant row; it is only read.
  if (Row.HasFont()) V->GetFont() = const_cast<TqxDFVec&>(Row).GetFont();
  return V;
}

}  // namespace

std::unique_ptr<TqxDataSet> TqxDataSet::Clone() const {
  auto DS = std::make_unique<TqxDataSet>(GetName());
  DS->SetMLab(GetMLab());
  // Assigned directly, not through SetIdentVar, because the width of the row-name field is copied
  // on its own in the next step.
  DS->FIdentVar = FIdentVar;
  DS->SetMaxIDSize(GetMaxIDSize());
  std::vector<std::unique_ptr<TqxDataSetCol>> Columns;
  for (int k = 1; k <= FStruct->Count(); ++k) Columns.push_back(CloneColumn(*GetCol(k)));
  // The columns have to be in place before the rows, since the loop below compares row lengths
  // with the column count.
  DS->AdoptColumns(std::move(Columns));
  // Rows with an object (a name, a font, or lent) are copied as objects, and so is a row of
  // another length than the columns'; the others' numbers go into the copy's blocks.
  DS->ReserveBlockRows(static_cast<std::size_t>(TqxMatrix::RowCount()), GetNCols());
  for (int i = 1; i <= TqxMatrix::RowCount(); ++i) {
    const int Len = RowLength(i);
    const TqxDFVec* Row = RowObjectIfMade(i);
    if (!Row && Len == GetNCols() && Len > 0)
      std::copy_n(RowNumbers(i), Len, DS->AppendBlockRow(Len));
    else
      DS->AttachRow(CopyRow(*GetRow(i)));
  }
  // Neither AppendBlockRow nor AttachRow is followed by a count in the loop, so the number of rows
  // is set once here.
  DS->SetNRows(GetNRows());
  DS->SetModified(true);
  return DS;
}

std::unique_ptr<TqxDataSet> TqxDataSet::CopyCols(const TqxVec& Index) const {
  std::vector<int> Cols;
  for (int k = 1; k <= Index.GetLen(); ++k) {
    const double X = Index.Get(k);
    // The negated test also turns away NaN. Positions with a fraction are cut, so 2.7 selects
    // column 2, and a missing one is reported as 0.
    if (!(X >= 1 && X <= GetNCols())) RaiseBadColumn(::IsMissValue(X) ? 0 : static_cast<int>(X));
    Cols.push_back(static_cast<int>(X));
  }
  auto DS = std::make_unique<TqxDataSet>(GetName() + "_1");
  DS->SetMLab(GetMLab());
  DS->SetIdentVar(FIdentVar);
  std::vector<std::unique_ptr<TqxDataSetCol>> Columns;
  for (int J : Cols) Columns.push_back(CloneColumn(*GetCol(J)));
  // A position may occur more than once: selecting column X twice gives X and X2, since
  // AdoptColumns keeps the names distinct.
  DS->AdoptColumns(std::move(Columns));
  DS->ReserveRowRoom(GetNRows());
  for (int i = 1; i <= GetNRows(); ++i) {
    const double* Src = RowNumbers(i);
    const int Len = RowLength(i);
    for (int J : Cols)
      if (J > Len) throw ERangeError();   // as the row's own Get refuses it
    // With an empty selection this is null, but then the copying loop has nothing to do and the
    // pointer is not used.
    double* Row = DS->AppendRow();
    for (std::size_t k = 0; k < Cols.size(); ++k) Row[k] = Src[Cols[k] - 1];
    // A named row keeps its name, the field widened as Add widens it.
    if (const std::string Name = GetRowName(i); !Name.empty()) {
      // The row object is asked for just when there is a name to store; unnamed rows are left as
      // plain numbers.
      DS->GetRow(DS->GetNRows())->Name = Name;
      DS->WidenMaxIDSize(Utf8Length(Name));
    }
  }
  return DS;
}

TqxDataSetCol* TqxDataSet::AddColumn(std::string_view Name, std::string_view Label, int Kind, std::uint8_t Size,
                                     std::uint8_t Precision) {
  std::unique_ptr<TqxDataSetCol> C;
  // Size is used for all four kinds, Precision for the numeric one alone. An unknown kind raises
  // before the structure is touched.
  switch (Kind) {
    case ckNumeric: C = std::make_unique<TqxNumeric>(Name, Label, Size, Precision); break;
    case ckQuantitative: C = std::make_unique<TqxQuantitative>(Name, Label, Size); break;
    case ckQualitative: C = std::make_unique<TqxQualitative>(Name, Label, Size); break;
    case ckOrdered: C = std::make_unique<TqxOrdered>(Name, Label, Size); break;
    default: throw ERangeError("Tipo de variável inválido <" + std::to_string(Kind) + ">");
  }
  return FStruct->AddCol(std::move(C));
}

TqxDataSetCol* TqxDataSet::AppendCol(std::unique_ptr<TqxDataSetCol> Column) {
  SetModified(true);
  // Adopt refuses a null column before the count or the rows change. Afterwards the count, the
  // stored rows and the names follow in that order, the names last because they need a matching
  // count.
  TqxDataSetCol* C = FStruct->Adopt(std::move(Column));
  SetNCols(GetNCols() + 1);
  ExtendStoredRows(1);
  SyncColNames();
  return C;
}

void TqxDataSet::AppendCols(std::vector<std::unique_ptr<TqxDataSetCol>> Columns) {
  // The whole list is checked first, so one null column leaves the data set without any of the
  // others.
  for (const auto& C : Columns)
    if (!C) throw Exception("Variável inexistente");
  SetModified(true);
  // The number is taken before the vector is handed over by value.
  const std::size_t Added = Columns.size();
  AdoptColumns(std::move(Columns));
  ExtendStoredRows(static_cast<int>(Added));
}

void TqxDataSet::ExchangeCols(int a, int b) {
  TqxGeneral::ExchangeCols(a, b);   // the index checks (ERangeError), the cells and the name list
  // Cells and descriptors have to move together, or a column would show the data of another under
  // its own name. The base class goes first, so a bad position raises before the descriptors
  // change.
  FStruct->FColumns.Exchange(a - 1, b - 1);
  SyncColNames();
}

void TqxDataSet::PermuteCols(const TqxVec& Index) {
  const int N = GetNCols();
  // An index that is not a permutation of all the columns is ignored without an error, and nothing
  // is moved until it has been checked in full.
  if (Index.GetLen() != N || N != FStruct->Count()) return;
  std::vector<int> From;
  std::vector<bool> Seen(static_cast<std::size_t>(N) + 1, false);
  for (int k = 1; k <= N; ++k) {
    const double X = Index.Get(k);
    // The range is tested first because X then serves as an index into Seen. A repeated position
    // ends the call, which keeps TListCols::Permute from moving the same pointer twice.
    if (!(X >= 1 && X <= N) || X != std::trunc(X) || Seen[static_cast<std::size_t>(X)]) return;
    Seen[static_cast<std::size_t>(X)] = true;
    // Turned into a 0-based position for the column list: {3, 1, 2} becomes {2, 0, 1}, while the
    // base class takes the 1-based index itself.
    From.push_back(static_cast<int>(X) - 1);
  }
  TqxGeneral::PermuteCols(Index);
  FStruct->FColumns.Permute(From);
  SyncColNames();
}

void TqxDataSet::DeleteCol(int J) {
  // A position outside the columns is ignored; it has to be caught here, before the cells and the
  // descriptor are removed by separate calls.
  if (J < 1 || J > GetNCols() || J > FStruct->Count()) return;
  TqxGeneral::DeleteCol(J);   // the cells of every row, NCols - 1, Modified
  FStruct->FColumns.Delete(J - 1);
  SyncColNames();
}

void TqxDataSet::DeleteCols(const TqxVec& Index) {
  std::vector<int> Cols;
  for (int k = 1; k <= Index.GetLen(); ++k) {
    const double X = Index.Get(k);
    // One invalid position cancels the whole deletion, since nothing has been removed yet.
    if (!(X >= 1 && X <= GetNCols() && X <= FStruct->Count()) || X != std::trunc(X)) return;
    Cols.push_back(static_cast<int>(X));
  }
  // Sorting and dropping repeats keeps a position given twice from removing two columns: {3, 1, 3}
  // becomes {1, 3}.
  std::sort(Cols.begin(), Cols.end());
  Cols.erase(std::unique(Cols.begin(), Cols.end()), Cols.end());
  if (Cols.empty()) return;
  std::vector<std::int32_t> Positions(Cols.begin(), Cols.end());
  DeleteColData(*TqxLIVec::CreateFromArray(Positions));
  // From the last to the first, so that a deletion does not shift the positions still to be
  // deleted.
  for (auto It = Cols.rbegin(); It != Cols.rend(); ++It) FStruct->FColumns.Delete(*It - 1);
  // Reduced by the number of distinct columns, not by the length of Index.
  SetNCols(GetNCols() - static_cast<int>(Cols.size()));
  SyncColNames();
}

std::unique_ptr<TqxLIVec> TqxDataSet::IndexCols(std::string_view Text) const { return FStruct->IndexCols(Text); }

std::unique_ptr<TqxLIVec> TqxDataSet::IndexColsFromStrings(const std::vector<std::string>& Names) const {
  // Joins the names with commas and uses the text form, so unknown names raise the same error
  // there and an empty list gives an empty vector.
  std::string Text;
  for (std::size_t k = 0; k < Names.size(); ++k) {
    if (k > 0) Text += ',';
    Text += Names[k];
  }
  return IndexCols(Text);
}

// ---- ".dst" files -----------------------------------------------------------------------------------

std::string TqxDataSet::FileExtension() const { return ".dst"; }

void TqxDataSet::WriteColNames(TqxStreamWriter& Writer) const {
  Writer.WriteListBegin();
  for (int k = 1; k <= FStruct->Count(); ++k) {
    // ReadColNames depends on this sequence per column: name, kind, then the column's own record,
    // whose layout belongs to the column class.
    const TqxDataSetCol* C = GetCol(k);
    Writer.WriteString(C->GetName());
    C->WriteKind(Writer);
    C->WriteData(Writer);
  }
  Writer.WriteListEnd();
}

void TqxDataSet::ReadColNames(TqxStreamReader& Reader) {
  std::vector<std::unique_ptr<TqxDataSetCol>> Columns;
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    Reader.ReadString();   // the name again: the record holds it
    const std::int32_t Kind = Reader.ReadInteger();
    // The kind has to be known before the record can be read, because it decides which class reads
    // it. A number outside 0 to 255 is refused without asking for a column.
    std::unique_ptr<TqxDataSetCol> C = Kind >= 0 && Kind <= 255 ? CreateColumnByKind(Kind) : nullptr;
    if (!C) throw EReadError("Invalid property value");
    C->ReadData(Reader);
    Columns.push_back(std::move(C));
  }
  Reader.ReadListEnd();
  // Adopted after the whole list has been read, so an error in the middle leaves the data set's
  // columns unchanged.
  AdoptColumns(std::move(Columns));
}

void TqxDataSet::WriteData(TqxStreamWriter& Writer) {
  // The rows come first and the identifier after them, the order in which ReadData takes them
  // back.
  TqxGeneral::WriteData(Writer);
  Writer.WriteString(FIdentVar);
  // Cleared last, so a write that raises leaves the data set marked as changed.
  SetModified(false);
}

void TqxDataSet::ReadData(TqxStreamReader& Reader) {
  // The rows as a general matrix's, but the width stays the column list's.
  Reader.ReadListBegin();
  ReadRowRecords(Reader, static_cast<std::size_t>(GetNRows()), GetNCols());
  Reader.ReadListEnd();
  SetIdentVar(Reader.ReadString());
  // Levels that merged while reading (a and A) and codes beyond the stored levels.
  for (int J = 1; J <= FStruct->Count(); ++J) {
    TqxDataSetCol* C = GetCol(J);
    if (!C->IsFactor()) continue;
    // Entry k is the present code of the level stored as k. If the stored levels a, A and b merge
    // into two, the map is {0, 0, 1} and a cell holding 2 becomes 1.
    const std::vector<int> Map = static_cast<TqxFactor*>(C)->TakeReadCodeMap();
    for (int i = 1; i <= TqxMatrix::RowCount(); ++i) {
      // A row may be shorter than the column list; it has no cell to remap here, and reading one
      // would run past its numbers.
      if (RowLength(i) < J) continue;
      // Taken by reference, so the assignments below change the stored cell itself.
      double& X = RowNumbers(i)[J - 1];
      if (::IsMissValue(X)) continue;
      const int Code = CellLevelCode(X, static_cast<int>(Map.size()));
      if (Code < 0)
        X = MissValue;
      else if (Map[static_cast<std::size_t>(Code)] != Code)
        X = Map[static_cast<std::size_t>(Code)];
    }
  }
}

bool TqxDataSet::StoredShapeIsValid() const {
  // The number of descriptors has to match the column count as well, because cells are interpreted
  // through the descriptor at the same position.
  return FStruct->Count() == GetNCols() && TqxGeneral::StoredShapeIsValid();
}

// ---- Registration and conversion ----------------------------------------------------------------

void RegisterDataSetKind() {
  // Supplies an empty data set for this kind, which has to be registered before one can be created
  // by its kind number.
  RegisterMatrixKind(mkDataSet, [] { return std::make_unique<TqxDataSet>("NoName"); });
}

std::unique_ptr<TqxDataSet> ToDataSet(const TqxMatrix& M) {
  auto DS = std::make_unique<TqxDataSet>(M.GetName() + "_CD");
  DS->SetMLab(M.GetMLab());
  for (int j = 1; j <= M.GetNCols(); ++j) {
    const std::string Name = M.HasColNames() ? M.GetColName(j) : "Col" + std::to_string(j);
    // The columns are made while there are no rows, so nothing has to be extended. Repeated names
    // in M receive a suffix when they are added.
    DS->AddColumn(Name, "Coluna " + std::to_string(j), ckNumeric, 14, 9);
  }
  // Every element through Get, so a kind that stores part of its rows gives full rows. A named
  // row is added as an object with its name; the others' numbers go into the blocks.
  DS->ReserveRowRoom(M.GetNRows());
  for (int i = 1; i <= M.GetNRows(); ++i) {
    // The diagonal kind stores one row for all; the others name their rows (a kind without a
    // name for this row leaves it unnamed).
    std::string Name;
    if (M.GetKind() != mkDiagonal) try {
        Name = M.GetRowName(i);
      } catch (const Exception&) {
      }
    if (Name.empty()) {
      double* Row = DS->AppendRow();
      for (int j = 1; j <= M.GetNCols(); ++j) Row[j - 1] = M.Get(i, j);
      continue;
    }
    // A row with a name is built complete, with values and name, before Add takes it over.
    auto Row = TqxDFVec::Create(M.GetNCols());
    for (int j = 1; j <= M.GetNCols(); ++j) Row->Data()[j - 1] = M.Get(i, j);
    Row->Name = Name;
    DS->Add(std::move(Row));
  }
  return DS;
}
