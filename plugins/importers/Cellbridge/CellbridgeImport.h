#pragma once
// The work of Cellbridge's Import: reads the workbook file, runs the import dialog and, when the
// user confirms, builds the data set through the host's data-set factory and publishes it.
#include <string>

#include "DlgExcel.h"
#include "qxImporterPlugin.h"

// "" on success (imported, or declined by the user), else the message for the host. Throws
// nothing. A file that cannot be read gives "Não foi possível abrir o arquivo: " + FileName +
// " (" + the reader's reason + ")" without showing the dialog; one refused for its size or the
// memory, or whose reading the user cancelled, the reader's own message. Every Qt object made here is
// destroyed before it returns.
std::string ImportWorkbook(const std::string& FileName, IqxDataSetFactory DataSetFactory,
                           const TCellbridgeHooks& Hooks = {});

// The name offered for the data set (and taken when the name box is cancelled): the workbook's
// file name without its extension; "Cellbridge" when that is empty.
QString CellbridgeDefaultDataSetName(const QString& FileName);
inline constexpr const char* CellbridgeDefaultName = "Cellbridge";
