#include "qxGeneral.h"

#include <algorithm>

TqxGeneral::TqxGeneral(int NRows, int NCols) : TqxMatrix(NRows, NCols) {
  SetKind(mkGeneral);
  AppendBlockRows(NRows, NCols);
}

std::string TqxGeneral::GetObjectClassName() const { return "TqxGeneral"; }
std::string TqxGeneral::GetBlockName() const { return "qxGeneral"; }
std::string TqxGeneral::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxGeneral";
}

double TqxGeneral::Get(int i, int j) const {
  if (j < 1 || j > RowLength(i)) throw ERangeError();  // as the row's own Get refuses it
  return RowNumbers(i)[j - 1];
}

void TqxGeneral::Set(int i, int j, double Value) {
  if (j < 1 || j > RowLength(i)) throw ERangeError();
  RowNumbers(i)[j - 1] = Value;
  SetModified(true);
}

void TqxGeneral::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    Geral");
  TqxMatrix::PrintHeader(Out);
}

void TqxGeneral::WriteData(TqxStreamWriter& Writer) {
  Writer.WriteListBegin();
  for (int i = 1; i <= RowCount(); ++i) WriteRowRecord(Writer, i);
  Writer.WriteListEnd();
}

void TqxGeneral::ReadData(TqxStreamReader& Reader) {
  // As many rows as the header counts, each as long as the column names (without names, as
  // long as the first row).
  Reader.ReadListBegin();
  ReadRowRecords(Reader, static_cast<std::size_t>(GetNRows()), HasColNames() ? GetNCols() : -1);
  Reader.ReadListEnd();
  // A matrix saved without column names has its width only in its rows.
  if (!HasColNames() && RowCount() > 0) SetNCols(RowLength(1));
}

bool TqxGeneral::StoredShapeIsValid() const {
  if (RowCount() != GetNRows()) return false;
  int Len = 0;
  for (std::size_t r = 0; r < static_cast<std::size_t>(RowCount()); ++r) {
    StoredNumbers(r, Len);
    if (Len != GetNCols()) return false;
  }
  return true;
}

void RegisterGeneralKind() {
  RegisterMatrixKind(mkGeneral, [] { return std::make_unique<TqxGeneral>(0, 0); });
}
