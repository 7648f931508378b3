#include "qxGeneral.h"

#include <algorithm>

TqxGeneral::TqxGeneral(int NRows, int NCols) : TqxMatrix(NRows, NCols) {
  SetKind(mkGeneral);
  Rows().reserve(static_cast<std::size_t>(NRows));
  for (int i = 0; i < NRows; ++i) Rows().push_back(TqxDFVec::Create(NCols));
}

std::string TqxGeneral::GetObjectClassName() const { return "TqxGeneral"; }
std::string TqxGeneral::GetBlockName() const { return "qxGeneral"; }
std::string TqxGeneral::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxGeneral";
}

double TqxGeneral::Get(int i, int j) const { return GetRow(i)->Get(j); }

void TqxGeneral::Set(int i, int j, double Value) {
  GetRow(i)->Set(j, Value);
  SetModified(true);
}

void TqxGeneral::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    Geral");
  TqxMatrix::PrintHeader(Out);
}

void TqxGeneral::WriteData(TqxStreamWriter& Writer) {
  Writer.WriteListBegin();
  for (const auto& Row : Rows()) Row->SaveToStream(Writer);
  Writer.WriteListEnd();
}

void TqxGeneral::ReadData(TqxStreamReader& Reader) {
  // Room for the rows the header announces, as far as the bytes left can hold them (a record
  // takes at least 8 bytes), so the row list grows once.
  Rows().reserve(std::min<std::size_t>(static_cast<std::size_t>(GetNRows()), Reader.Remaining() / 8));
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) AttachRow(TqxVec::LoadFromStream(Reader));
  Reader.ReadListEnd();
  // A matrix saved without column names has its width only in its rows.
  if (!HasColNames() && RowCount() > 0) SetNCols(GetRow(1)->GetLen());
}

bool TqxGeneral::StoredShapeIsValid() const {
  if (RowCount() != GetNRows()) return false;
  for (const auto& Row : Rows())
    if (Row->GetLen() != GetNCols()) return false;
  return true;
}

void RegisterGeneralKind() {
  RegisterMatrixKind(mkGeneral, [] { return std::make_unique<TqxGeneral>(0, 0); });
}
