// Lineport: the importer registered for plain-text files. Each import builds the same vector
// "VetorImportado" of ten Doubles 0.1, 0.2, ..., 1.0 and publishes it; the file is not read.
#include <string>

#include "qxImporterPlugin.h"

namespace {

IqxVectorFactory VectorFactory{nullptr, nullptr};
IqxMatrixFactory MatrixFactory{nullptr, nullptr};
IqxDataSetFactory DataSetFactory{nullptr, nullptr};
TImportStatusProc StatusCallback = nullptr;
std::string LastError;

// Releases the kept references: data-set factory first, then the matrix and the vector factory.
void ReleaseFactories() {
  if (DataSetFactory.Table != nullptr) DataSetFactory.Table->Release(DataSetFactory.Self);
  if (MatrixFactory.Table != nullptr) MatrixFactory.Table->Release(MatrixFactory.Self);
  if (VectorFactory.Table != nullptr) VectorFactory.Table->Release(VectorFactory.Self);
  DataSetFactory = {nullptr, nullptr};
  MatrixFactory = {nullptr, nullptr};
  VectorFactory = {nullptr, nullptr};
}

// Unloading the library gives the host its factories back.
__attribute__((destructor)) void UnloadLineport() { ReleaseFactories(); }

const char* Fail(const char* Message) {
  LastError = Message != nullptr ? Message : "";
  return LastError.c_str();
}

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
  // The new references are taken before the old ones go, in case the host hands the same ones.
  if (Vectors.Table != nullptr) Vectors.Table->AddRef(Vectors.Self);
  if (Matrices.Table != nullptr) Matrices.Table->AddRef(Matrices.Self);
  if (DataSets.Table != nullptr) DataSets.Table->AddRef(DataSets.Self);
  ReleaseFactories();
  VectorFactory = Vectors;
  MatrixFactory = Matrices;
  DataSetFactory = DataSets;
}

void setStatusCallback(TImportStatusProc StatusProc) { StatusCallback = StatusProc; }

const char* Import(const char* /*FileName*/) {
  const IqxVectorFactoryTable* T = VectorFactory.Table;
  void* F = VectorFactory.Self;
  if (T == nullptr) return Fail("Fábricas de objetos não definidas");
  if (T->CreateVector(F, "VetorImportado", 1, 10) != qxImportOk) return Fail(T->LastError(F));
  for (int I = 1; I <= 10; ++I) {
    // The product in extended precision, stored as a Double: 3 x 0.1 gives exactly 0.3.
    const double Value = static_cast<double>(static_cast<long double>(I) * 0.1L);
    if (T->SetValue(F, I, Value) != qxImportOk) return Fail(T->LastError(F));
  }
  if (T->Publish(F) != qxImportOk) return Fail(T->LastError(F));
  return nullptr;
}

}  // extern "C"
