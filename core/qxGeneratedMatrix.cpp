/*
 * Supplies naming, storage, printing and XML output for square matrices whose elements are
 * produced from a single stored vector. Derived classes provide the element access and the
 * vector's length for a given order, so loops here go through the order and the element accessors,
 * not through stored rows. The optional name list is shared by all the output paths, and each
 * picks its own fallback label when the list is absent. Writing and reading must keep the same
 * sequence: the vector record first, then the list of names.
 */
#include "qxGeneratedMatrix.h"

#include <algorithm>

#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxGlibText.h"
#include "qxKindSupport.h"
#include "qxTaggedStream.h"
#include "qxXMLWriter.h"

// The length arrives as an argument because a base constructor cannot dispatch to the derived
// StorageLength. Order 0 stores no row, so Storage() has nothing to return then.
TqxGeneratedMatrix::TqxGeneratedMatrix(int N, std::uint8_t Kind, int StorageLength) : TqxMatrix(N, N) {
  SetKind(Kind);
  if (N > 0) PushRow(TqxDFVec::Create(StorageLength));
}

void TqxGeneratedMatrix::CheckIndex(int i, int j) const {
  const int n = GetNRows();
  if (i < 1 || j < 1 || i > n || j > n) throw ERangeError("Índice fora dos limites da matriz");
}

std::string TqxGeneratedMatrix::GetRowName(int i) const {
  // Without a list, i is not range-checked. The printing methods test FRowNames first because
  // their fallback labels differ from this one.
  if (!FRowNames) return "Lin" + std::to_string(i);
  if (i < 1 || i > static_cast<int>(FRowNames->size()))
    throw ERangeError("Índice de linha fora dos limites (" + std::to_string(i) + ")");
  return (*FRowNames)[static_cast<std::size_t>(i - 1)];
}

void TqxGeneratedMatrix::SetRowNamesFromTokens(std::string_view Text, std::string_view Delimiters) {
  SetModified(true);
  std::vector<std::string> Names;
  int Pos = 1;
  // Stops at NRows names, so surplus tokens are ignored. For order 4 and two tokens, the loop
  // below adds L3 and L4.
  while (static_cast<int>(Names.size()) < GetNRows()) {
    std::string Token = GetToken(Text, Delimiters, Pos);
    if (Token.empty()) break;
    WidenMaxIDSize(Utf8Length(Token) + 3);
    Names.push_back(std::move(Token));
  }
  for (int i = static_cast<int>(Names.size()) + 1; i <= GetNRows(); ++i) Names.push_back("L" + std::to_string(i));
  FRowNames = std::move(Names);
}

void TqxGeneratedMatrix::SetRowNames(std::optional<std::vector<std::string>> Names) {
  // Checked before the assignment, so a refused list leaves the old names in place.
  if (Names && static_cast<int>(Names->size()) != GetNRows())
    throw ERangeError("Número de nomes de linhas diferente do número de linhas");
  FRowNames = std::move(Names);
  SetModified(true);
}

void TqxGeneratedMatrix::CopyRowNamesTo(TqxMatrix& R) const {
  if (!FRowNames) return;
  // R may hold fewer rows than there are names; the smaller count bounds both accesses.
  for (int i = 1; i <= std::min(R.RowCount(), static_cast<int>(FRowNames->size())); ++i)
    R.SetRowName(i, (*FRowNames)[static_cast<std::size_t>(i - 1)]);
}

// ---- Storage ------------------------------------------------------------------------------------

void TqxGeneratedMatrix::WriteData(TqxStreamWriter& Writer) {
  WriteRowRecords(*this, Writer);
  // The list is written even without names, because ReadData expects one.
  Writer.WriteListBegin();
  if (FRowNames)
    for (const std::string& Name : *FRowNames) Writer.WriteString(Name);
  Writer.WriteListEnd();
}

void TqxGeneratedMatrix::ReadData(TqxStreamReader& Reader) {
  FitSquareHeader(*this);
  // Taken after the header is fitted, since both the record length and the permitted name count
  // depend on it.
  const int n = GetNRows();
  ReadSingleRecord(*this, Reader, n > 0 ? StorageLength(n) : 0);
  std::vector<std::string> Names;
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    // Refuses a surplus name before reading it; the check after the loop catches a short list.
    if (static_cast<int>(Names.size()) == n) throw EReadError("Invalid property value");
    Names.push_back(Reader.ReadString());
  }
  Reader.ReadListEnd();
  if (Names.empty()) {
    FRowNames.reset();
  } else {
    if (static_cast<int>(Names.size()) != n) throw EReadError("Invalid property value");
    FRowNames = std::move(Names);
  }
}

bool TqxGeneratedMatrix::StoredShapeIsValid() const {
  const int n = GetNRows();
  if (FRowNames && static_cast<int>(FRowNames->size()) != n) return false;
  return SingleRecordShapeIsValid(*this, n > 0 ? StorageLength(n) : 0);
}

// ---- Printing and XML -----------------------------------------------------------------------------

int TqxGeneratedMatrix::PrintRow(int i, int FromCol, int Count, std::vector<std::string>& Out) const {
  std::string Line = PadLeft(FRowNames ? GetRowName(i) : "L" + std::to_string(i), GetMaxIDSize());
  // With FromCol 4, Count 5 and 6 columns, the bound is min(8, 6), so columns 4 to 6 are printed.
  for (int j = FromCol; j <= std::min(FromCol + Count - 1, GetNCols()); ++j) Line += GetAsString(i, j);
  const int Length = Utf8Length(Line);
  Out.push_back(CenterLine(Line));
  return Length;
}

void TqxGeneratedMatrix::PrintCols(std::string_view Names, std::vector<std::string>& Out) const {
  const std::unique_ptr<TqxLIVec> Cols = PrintedColumns(*this, Names);
  int Cursor = 0;
  while (Cursor < Cols->GetLen()) {
    // Keeps the block's start before NextColBlockSel moves Cursor. From is 0-based and positions
    // in Cols are 1-based, hence From + 1.
    const int From = Cursor;
    const int Count = NextColBlockSel(Cursor, *Cols);
    std::string Header = PadLeft(GetName(), GetMaxIDSize());
    for (int k = From + 1; k <= From + Count; ++k) Header += RightStr(ColHeaderText(Cols->GetInt(k)), GetColWidth());
    Out.push_back(CenterLine(Header));
    for (int i = 1; i <= GetNRows(); ++i) {
      std::string Line = PadLeft(FRowNames ? GetRowName(i) : std::to_string(i), GetMaxIDSize());
      for (int k = From + 1; k <= From + Count; ++k) Line += GetAsString(i, Cols->GetInt(k));
      Out.push_back(CenterLine(Line));
    }
  }
}

void TqxGeneratedMatrix::RowsToXML(TXML_Writer& Writer) const {
  for (int i = 1; i <= GetNRows(); ++i) {
    // Only names need escaping; a row number contains no markup characters.
    const std::string Label = FRowNames ? XMLEscape(GetRowName(i), true) : std::to_string(i);
    std::string Line = "<row Label=\"" + Label + "\">";
    for (int j = 1; j <= GetNCols(); ++j) Line += XMLElementText(*this, i, j);
    Writer.WriteLine(Line + "</row>");
  }
}
