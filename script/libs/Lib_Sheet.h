#pragma once
// The sheet library of the script language: the creatable class over TPlanilha (the sheet
// window's wrapper). The sheet is the script's; when the user closes a window that destroys
// itself, the handle ends and later calls stop the script with the invalid-object error.
#include "kpPlanilha.h"
#include "psBase.h"

QX_SCRIPT_CLASS(TPlanilha, void, TObjectClass())

// Registers the class TPlanilha ("Planilhas"); no free routine.
void RegisterSheetLibrary(TLib& Lib);
