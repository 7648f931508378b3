// The data set in print (column blocks with a variable table), as the "Variables" XML block and
// in the active sheet of a spreadsheet book.
#include <algorithm>
#include <string>
#include <vector>

#include "BaseSpreadSheetBook.h"
#include "MSXML4.h"
#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlibText.h"
#include "qxXMLWriter.h"

namespace {

// Print width of a column: its Size, or its name when longer.
int ColumnWidth(const TqxDataSetCol& C) { return std::max(static_cast<int>(C.GetSize()), Utf8Length(C.GetName())); }

bool IsDefaultFont(const TqxFont& F) {
  const TqxFont Default;
  return F.Name == Default.Name && F.Size == Default.Size && F.Bold == Default.Bold && F.Italic == Default.Italic &&
         F.Color == Default.Color;
}

// Resets a print-time field on every way out of Print.
class TLineCutGuard {
public:
  TLineCutGuard(int& Field, int Value) : FField(Field) { FField = Value; }
  ~TLineCutGuard() { FField = 0; }
  TLineCutGuard(const TLineCutGuard&) = delete;
  TLineCutGuard& operator=(const TLineCutGuard&) = delete;

private:
  int& FField;
};

}  // namespace

// ---- Printing -------------------------------------------------------------------------------------

void TqxDataSet::Print(std::vector<std::string>& Out) const {
  // The row names take MaxIDSize more characters of each line when there is an identifier.
  const TLineCutGuard Guard(FPrintLineCut, FIdentVar.empty() ? 0 : GetMaxIDSize());
  TqxGeneral::Print(Out);
}

int TqxDataSet::NextColBlock(int& Cursor) const {
  if (Cursor < 0 || Cursor > GetNCols())
    throw Exception("Classe: " + GetObjectClassName() + "\rMétodo: ColsToImp\rErro: Índice [" + std::to_string(Cursor) +
                    "] inválido");
  const int Avail = GetLineWidth() - FPrintLineCut - GetMaxIDSize();
  int Sum = 0;
  int Count = 0;
  while (Cursor < GetNCols()) {
    const int W = GetCol(Cursor + 1)->GetSize();
    // A column wider than the whole line still gets a block of its own.
    if (Count > 0 && Sum + W > Avail) break;
    Sum += W;
    ++Cursor;
    ++Count;
  }
  return Count;
}

void TqxDataSet::PrintColHeader(int FromCol, int Count, std::vector<std::string>& Out) const {
  std::vector<std::string> Lines;
  try {
    Lines.push_back(GetName() + ": " + GetMLab());
    std::string Last;
    if (GetPrintColDescs()) {
      Lines.push_back(PadRight("Variável", 13) + PadRight("Rótulo", 50) + PadRight("Tipo", 10) + PadLeft("Níveis", 9) +
                      PadLeft("T.Nível", 10));
      Lines.push_back(std::string(static_cast<std::size_t>(Utf8Length(Lines.back())), '-'));
      for (int j = FromCol + 1; j <= FromCol + Count; ++j) {
        const TqxDataSetCol* C = GetCol(j);
        std::string Line = PadRight(C->GetName(), 13) + PadRight(C->GetLabel(), 50) + PadRight(C->ColTypeName(), 10);
        if (C->IsFactor()) {
          const auto* F = static_cast<const TqxFactor*>(C);
          Line += PadLeft(std::to_string(F->LevelCount()), 9) + PadLeft(F->LevelTypeName(), 10);
        } else {
          Line += PadLeft("-", 9) + PadLeft("-", 10);
        }
        Lines.push_back(std::move(Line));
      }
      Last = Lines.back();
    }
    Lines.push_back(std::string(static_cast<std::size_t>(Utf8Length(Last)), '-'));
    std::string Header = PadLeft("Obs.", 6);
    if (!FIdentVar.empty()) Header += PadLeft(FIdentVar, GetMaxIDSize() + 1);
    for (int j = FromCol + 1; j <= FromCol + Count; ++j) {
      const TqxDataSetCol* C = GetCol(j);
      Header += PadLeft(C->GetName(), ColumnWidth(*C)) + " ";
    }
    Lines.push_back(Header);
    Lines.push_back(std::string(static_cast<std::size_t>(Utf8Length(Header)), '-'));
  } catch (const Exception& E) {
    Out.push_back(GetName() + ": " + E.Message());
    return;
  }
  for (const std::string& Line : Lines) Out.push_back(CenterLine(Line));
}

int TqxDataSet::PrintRow(int i, int FromCol, int Count, std::vector<std::string>& Out) const {
  // The row number is never cut, however many rows there are.
  std::string Line = RightStr(std::to_string(i), 6);
  if (!FIdentVar.empty()) Line += PadLeft(GetRowName(i), GetMaxIDSize() + 1);
  const int Last = std::min(FromCol + Count - 1, GetNCols());
  for (int j = FromCol; j <= Last; ++j) Line += GetAsString(i, j) + " ";
  const int Length = Utf8Length(Line);
  Out.push_back(CenterLine(Line));
  return Length;
}

// ---- XML ------------------------------------------------------------------------------------------

void TqxDSStructure::ToXML(std::vector<std::string>& Lines, int Indent) const {
  TXML_Writer Writer(Lines, Indent);
  Writer.BeginElement("Variables");
  Writer.IncIndent();
  if (FOwner && !FOwner->GetIdentVar().empty())
    Writer.WriteElement("IdentVar", FOwner->GetIdentVar());
  else
    Writer.WriteEmptyElement("IdentVar");
  for (int k = 1; k <= Count(); ++k) {
    const TqxDataSetCol* C = GetCol(k);
    Writer.BeginElementAttrs("Variable", {"type"}, {static_cast<int>(C->GetKind())});
    C->ToXML(Lines, Indent + 4);
    Writer.EndElement("Variable");
  }
  Writer.DecIndent();
  Writer.EndElement("Variables");
}

void TqxDSStructure::FromXML(const xmlNode* Node) {
  const int N = XMLChildCount(Node);
  if (N > 0 && FOwner) {
    const std::string Ident = XMLNodeText(XMLChildAt(Node, 0));
    if (!Ident.empty()) FOwner->SetIdentVar(Ident);
  }
  for (int k = 1; k < N; ++k) AddCol(ColumnFromXML(XMLChildAt(Node, k)));
}

void TqxDataSet::ColsToXML(TXML_Writer& Writer) const { FStruct->ToXML(Writer.Lines(), Writer.Indent()); }

void TqxDataSet::ColNamesFromXML(const xmlNode* Node) {
  FStruct->FromXML(Node);
  // One column per element after the identifier; columns held before stay counted too.
  SetNCols(FStruct->Count());
  SyncColNames();
}

// ---- Spreadsheet ------------------------------------------------------------------------------------

void TqxDataSet::ShowInBook(TBaseSpreadSheetBook& Book) const {
  TBaseSheet& Sheet = Book.GetActiveSheet();
  Sheet.SetShowHeaders(false);
  const TSheetFillGuard Guard(Book);
  Sheet.SetActiveText(FIdentVar.empty() ? std::string("Obs.") : "Obs./" + FIdentVar);
  WriteSheetFrame(Book, Sheet);   // the names are the columns' (GetColName)
  bool IsNumber = false;
  std::string Text;
  double Value = 0.0;
  for (int i = 1; i <= GetNRows(); ++i) {
    GetDisplayValue(i, 0, IsNumber, Text, Value);
    Sheet.WriteTextCentered(i + 1, 1, Text);
    // Only a row with an object can carry a font: no object is made for the others.
    TqxDFVec* Row = const_cast<TqxDFVec*>(RowObjectIfMade(i));
    for (int j = 1; j <= GetNCols(); ++j) {
      GetDisplayValue(i, j, IsNumber, Text, Value);
      if (IsNumber)
        Sheet.WriteNumberCentered(i + 1, j + 1, Value, 2);
      else
        Sheet.WriteTextCentered(i + 1, j + 1, Text);
      const TqxFont& F = Row && Row->HasFont() ? Row->GetFont() : GetCol(j)->CellFont;
      if (!IsDefaultFont(F)) Sheet.SetFont(i + 1, j + 1, F.Name, F.Size, F.Color, F.Bold, F.Italic);
    }
  }
}
