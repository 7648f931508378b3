// A test importer. What Import does depends on the file's name:
//   "...falha..."      reports (7, "linha sete") through the status procedure, then fails;
//   "...semstatus..."  fails without reporting anything;
//   "...negativo..."   asks for a vector of length -1 and fails with the factory's message;
//   anything else      publishes a vector "Importado" = (1.5, 2.5).
// Switches: QX_TEST_NAME (the name listed), QX_TEST_NO_NAME (no getName), QX_TEST_NO_FILTER.
#include <cstring>

#include "ImporterPluginFrame.h"

namespace {

TqxImporterState State;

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

void setFactories(IqxVectorFactory V, IqxMatrixFactory M, IqxDataSetFactory D) { State.SetFactories(V, M, D); }

void setStatusCallback(TImportStatusProc Proc) { State.Status = Proc; }

const char* Import(const char* FileName) {
  const IqxVectorFactoryTable* T = State.Vectors.Table;
  void* F = State.Vectors.Self;
  if (T == nullptr) return State.Fail("sem fábricas");
  if (std::strstr(FileName, "falha") != nullptr) {
    if (State.Status != nullptr) State.Status("linha sete", 7);
    return State.Fail("Falha simulada");
  }
  if (std::strstr(FileName, "semstatus") != nullptr) return State.Fail("Falha sem estado");
  if (std::strstr(FileName, "negativo") != nullptr) {
    if (T->CreateVector(F, "V", 1, -1) != qxImportOk) return State.Fail(T->LastError(F));
    return nullptr;
  }
  if (T->CreateVector(F, "Importado", 1, 2) != qxImportOk || T->SetValue(F, 1, 1.5) != qxImportOk ||
      T->SetValue(F, 2, 2.5) != qxImportOk || T->Publish(F) != qxImportOk)
    return State.Fail(T->LastError(F));
  return nullptr;
}

}  // extern "C"
