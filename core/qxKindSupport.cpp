#include "qxKindSupport.h"

#include <algorithm>
#include <cmath>

#include "SysUtilsEx.h"
#include "qxXMLWriter.h"

#include "qxExceptions.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

double StoredSum(long double Sum) {
  const double D = static_cast<double>(Sum);
  if (!std::isfinite(D)) throw EMathError();
  return D;
}

void FitSquareHeader(TqxMatrix& M) {
  const int N = M.GetNRows();
  if (M.GetNCols() == N) return;
  if (M.GetNCols() != 0) throw EReadError("Invalid property value");
  M.SetNCols(N);
  M.ClearColNames();
}

void WriteRowRecords(const TqxMatrix& M, TqxStreamWriter& Writer) {
  Writer.WriteListBegin();
  for (int i = 1; i <= M.RowCount(); ++i) M.GetRow(i)->SaveToStream(Writer);
  Writer.WriteListEnd();
}

void ReadLowerRows(TqxMatrix& M, TqxStreamReader& Reader) {
  FitSquareHeader(M);
  const int N = M.GetNRows();
  Reader.ReadListBegin();
  int Count = 0;
  while (!Reader.EndOfList()) {
    std::unique_ptr<TqxDFVec> Row = TqxVec::LoadFromStream(Reader);
    ++Count;
    if (Count > N || Row->GetLen() != Count) throw EReadError("Invalid property value");
    M.AttachRow(std::move(Row));
  }
  Reader.ReadListEnd();
  if (Count != N) throw EReadError("Invalid property value");
}

bool LowerRowsShapeIsValid(const TqxMatrix& M) {
  if (M.GetNCols() != M.GetNRows() || M.RowCount() != M.GetNRows()) return false;
  for (int i = 1; i <= M.RowCount(); ++i)
    if (M.GetRow(i)->GetLen() != i) return false;
  return true;
}

void ReadSingleRecord(TqxMatrix& M, TqxStreamReader& Reader, int Len) {
  Reader.ReadListBegin();
  if (!Reader.EndOfList()) {
    std::unique_ptr<TqxDFVec> Row = TqxVec::LoadFromStream(Reader);
    if (Row->GetLen() != std::max(Len, 0)) throw EReadError("Invalid property value");
    M.AttachRow(std::move(Row));
  } else if (Len > 0) {
    throw EReadError("Invalid property value");
  }
  if (!Reader.EndOfList()) throw EReadError("Invalid property value");
  Reader.ReadListEnd();
}

bool SingleRecordShapeIsValid(const TqxMatrix& M, int Len) {
  if (M.GetNCols() != M.GetNRows() || M.RowCount() > 1) return false;
  if (M.RowCount() == 0) return Len <= 0;
  return M.GetRow(1)->GetLen() == std::max(Len, 0);
}

bool ElemOpScalarKeepsKind(std::uint8_t Op, bool ScalarFirst) {
  constexpr std::uint8_t OpDiv = 2, OpMul = 3;
  return Op == OpMul || (Op == OpDiv && !ScalarFirst);
}

std::unique_ptr<TqxMatrix> ElemOpScalarAs(TqxMatrix& M, int Kind, std::uint8_t Op, bool ScalarFirst,
                                          double X, bool NewMatrix) {
  std::unique_ptr<TqxMatrix> R = (NewMatrix || Kind != M.GetKind()) ? M.Copy(Kind) : nullptr;
  TqxMatrix& Target = R ? *R : M;
  for (int i = 1; i <= Target.RowCount(); ++i) Target.GetRow(i)->ElemOpScalar(Op, false, X, ScalarFirst);
  Target.SetModified(true);
  return R;
}

std::unique_ptr<TqxLIVec> PrintedColumns(const TqxMatrix& M, std::string_view Names) {
  if (!TrimBlanks(Names).empty()) return M.IndexCols(Names);
  auto Index = std::make_unique<TqxLIVec>(M.GetNCols());
  for (int j = 1; j <= M.GetNCols(); ++j) Index->SetInt(j, j);
  return Index;
}

std::string XMLElementText(const TqxMatrix& M, int i, int j) {
  std::uint32_t Color = 0;
  if (M.OnElementColor) M.OnElementColor(const_cast<TqxMatrix&>(M), i, j, Color);
  std::string Open = Color != 0 ? "<e cor=\"#" + ColorToHex(Color) + "\">" : std::string("<e>");
  return Open + XMLEscape(TrimBlanks(M.GetAsString(i, j)), false) + "</e>";
}

// ---- Base bodies of the operations that only some kinds supply -----------------------------------

void TqxMatrix::PrintCols(std::string_view, std::vector<std::string>&) const {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: PrintCols não implementado");
}

void TqxMatrix::Inv(std::int16_t&, double) {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: Inv não implementado");
}

void TqxMatrix::Solve(TqxMatrix&, std::int16_t&) {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: Solve não implementado");
}
