// Lineport: the importer registered for plain-text files. Each import builds the same vector
// "VetorImportado" of ten Doubles 0.1, 0.2, ..., 1.0 and publishes it; the file is not read.
#include "ImporterPluginFrame.h"

namespace {

TqxImporterState State;

}  // namespace

extern "C" {

const char* getName(void) { return "Lineport"; }

const char* getVersion(void) { return "1.0"; }

const char* getDescription(void) {
  return "Formato do Arquivo: Texto\r\n"
         "1.Linha: Identificação do posto\r\n"
         "2.Linha em Diante: 2 colunas separadas por espaço ou tabulação\r\n"
         "  - 1.Coluna: Data (dd/mm/aaaa)\r\n"
         "  - 2.Coluna: Valor (Ponto Decimal: \",\")";
}

const char* getFilter(void) { return "Arquivos Texto (*.txt)|*.txt"; }

void setFactories(IqxVectorFactory Vectors, IqxMatrixFactory Matrices, IqxDataSetFactory DataSets) {
  State.SetFactories(Vectors, Matrices, DataSets);
}

void setStatusCallback(TImportStatusProc StatusProc) { State.Status = StatusProc; }

const char* Import(const char* /*FileName*/) {
  const IqxVectorFactoryTable* T = State.Vectors.Table;
  void* F = State.Vectors.Self;
  if (T == nullptr) return State.Fail("Fábricas de objetos não definidas");
  if (T->CreateVector(F, "VetorImportado", 1, 10) != qxImportOk) return State.Fail(T->LastError(F));
  for (int I = 1; I <= 10; ++I) {
    // The product in extended precision, stored as a Double: 3 x 0.1 gives exactly 0.3.
    const double Value = static_cast<double>(static_cast<long double>(I) * 0.1L);
    if (T->SetValue(F, I, Value) != qxImportOk) return State.Fail(T->LastError(F));
  }
  if (T->Publish(F) != qxImportOk) return State.Fail(T->LastError(F));
  return nullptr;
}

}  // extern "C"
