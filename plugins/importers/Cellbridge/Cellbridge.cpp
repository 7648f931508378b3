// Cellbridge: the workbook importer. Reads ".xls" and ".xlsx" files itself and lets the user pick
// the cells and describe the variables of the data set it publishes (CellbridgeImport.h).
#include "CellbridgeImport.h"
#include "ImporterPluginFrame.h"

namespace {

TqxImporterState State;

}  // namespace

extern "C" {

const char* getName(void) { return "Arquivo Excel"; }

const char* getVersion(void) { return "1.0"; }

const char* getDescription(void) {
  return "Os arquivos excel em geral podem ser utilizados\r\n"
         "Escolhe-se os dados (colunas e linhas) que se quer importar,\r\n"
         "e define-se algumas outras opções, nas janelas que aparecerem";
}

const char* getFilter(void) { return "Arquivos Excel (*.xls *.xlsx)|*.xls;*.xlsx"; }

void setFactories(IqxVectorFactory Vectors, IqxMatrixFactory Matrices, IqxDataSetFactory DataSets) {
  State.SetFactories(Vectors, Matrices, DataSets);
}

void setStatusCallback(TImportStatusProc StatusProc) { State.Status = StatusProc; }

const char* Import(const char* FileName) {
  try {
    const std::string Error = ImportWorkbook(FileName ? FileName : "", State.DataSets);
    return Error.empty() ? nullptr : State.Fail(Error.c_str());
  } catch (...) {
    return State.Fail("Memória insuficiente");
  }
}

}  // extern "C"
