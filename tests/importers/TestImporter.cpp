// A test importer. What Import does depends on the file's name:
//   "...falha..."      reports (7, "linha sete") through the status procedure, then fails;
//   "...semstatus..."  fails without reporting anything;
//   "...negativo..."   asks for a vector of length -1 and fails with the factory's message;
//   anything else      publishes a vector "Importado" = (1.5, 2.5).
// Switches: QX_TEST_NAME (the name listed), QX_TEST_NO_NAME (no getName), QX_TEST_NO_FILTER.
#include <cstring>
#include <string>

#include "qxImporterPlugin.h"

namespace {

IqxVectorFactory Vectors{nullptr, nullptr};
IqxMatrixFactory Matrices{nullptr, nullptr};
IqxDataSetFactory DataSets{nullptr, nullptr};
TImportStatusProc Status = nullptr;
std::string Error;

void ReleaseAll() {
  if (DataSets.Table != nullptr) DataSets.Table->Release(DataSets.Self);
  if (Matrices.Table != nullptr) Matrices.Table->Release(Matrices.Self);
  if (Vectors.Table != nullptr) Vectors.Table->Release(Vectors.Self);
  Vectors = {nullptr, nullptr};
  Matrices = {nullptr, nullptr};
  DataSets = {nullptr, nullptr};
}

__attribute__((destructor)) void Unload() { ReleaseAll(); }

const char* Fail(const char* Message) {
  Error = Message;
  return Error.c_str();
}

}  // namespace

extern "C" {

#ifndef QX_TEST_NO_NAME
const char* getName(void) { return QX_TEST_NAME; }
#endif

const char* getVersion(void) { return "2.0"; }

const char* getDescription(void) { return "Importador de teste\r\nsegunda linha"; }

#ifndef QX_TEST_NO_FILTER
const char* getFilter(void) { return "Dados (*.dat)|*.dat|Texto (*.txt;*.csv)|*.txt;*.csv"; }
#endif

void setFactories(IqxVectorFactory V, IqxMatrixFactory M, IqxDataSetFactory D) {
  V.Table->AddRef(V.Self);
  M.Table->AddRef(M.Self);
  D.Table->AddRef(D.Self);
  ReleaseAll();
  Vectors = V;
  Matrices = M;
  DataSets = D;
}

void setStatusCallback(TImportStatusProc Proc) { Status = Proc; }

const char* Import(const char* FileName) {
  if (Vectors.Table == nullptr) return Fail("sem fábricas");
  const IqxVectorFactoryTable* T = Vectors.Table;
  if (std::strstr(FileName, "falha") != nullptr) {
    if (Status != nullptr) Status("linha sete", 7);
    return Fail("Falha simulada");
  }
  if (std::strstr(FileName, "semstatus") != nullptr) return Fail("Falha sem estado");
  if (std::strstr(FileName, "negativo") != nullptr) {
    if (T->CreateVector(Vectors.Self, "V", 1, -1) != qxImportOk) return Fail(T->LastError(Vectors.Self));
    return nullptr;
  }
  if (T->CreateVector(Vectors.Self, "Importado", 1, 2) != qxImportOk || T->SetValue(Vectors.Self, 1, 1.5) != qxImportOk ||
      T->SetValue(Vectors.Self, 2, 2.5) != qxImportOk || T->Publish(Vectors.Self) != qxImportOk)
    return Fail(T->LastError(Vectors.Self));
  return nullptr;
}

}  // extern "C"
