#include "Lib_BuiltIn.h"

#include "Lib_Chart.h"
#include "Lib_File.h"
#include "Lib_Listas.h"
#include "Lib_Math.h"
#include "Lib_Sheet.h"
#include "Lib_String.h"
#include "Lib_StringList.h"
#include "Lib_System.h"
#include "Lib_Windows.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"

const std::vector<TLibRegistration>& BuiltInScriptLibraries() {
  // The order is visible: the editor's library tree lists the routines and classes in it, and a
  // name registered twice is found where it came first.
  static const std::vector<TLibRegistration> Libraries = {
      RegisterSystemLibrary,   RegisterWindowsLibrary, RegisterMathLibrary,   RegisterStringLibrary,
      RegisterStringListClass, RegisterListsLibrary,   RegisterFileLibrary,   RegisterVectorLibrary,
      RegisterMatrixLibrary,   RegisterChartLibrary,   RegisterSheetLibrary,
  };
  return Libraries;
}
