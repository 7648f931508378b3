#pragma once
// The work of Cellbridge's Import: reads the workbook file, runs the import dialog and, when the
// user confirms, builds the data set through the host's data-set factory and publishes it.
#include <string>

#include "DlgExcel.h"
#include "qxImporterPlugin.h"

// "" on success (imported, or declined by the user), else the message for the host. Throws
// nothing. A file that cannot be read gives "Não foi possível abrir o arquivo: " + FileName +
// " (" + the reader's reason + ")" without showing the dialog. Every Qt object made here is
// destroyed before it returns.
std::string ImportWorkbook(const std::string& FileName, IqxDataSetFactory DataSetFactory,
                           const TCellbridgeHooks& Hooks = {});

// The name of a data set when the name box is cancelled, and its default text.
inline constexpr const char* CellbridgeDefaultName = "Cellbridge";
