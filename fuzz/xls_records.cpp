// The records of an ".xls" that libfreexl does not give (formula and error cells), read from any
// bytes taken as the compound file: every cell named lies within the file's sheets and limits of
// a BIFF sheet, its text is valid UTF-8, and a truth value is 1 or 0. A refusal (false) is normal;
// anything else escaping, or a fault, is a finding. (The reading runs in the process here: the
// workbook readers run it in the child process that reads the ".xls".)
#include <cmath>

#include "FuzzSupport.h"
#include "qxCodePage.h"
#include "qxXlsRecords.h"

QX_FUZZ_TARGET(xls_records) {
  qxfuzz::TNoticeReset Reset;
  XlsStoredCells(qxfuzz::AsText(Data, Size), [](const TqxXlsStoredCell& C) {
    qxfuzz::Check(C.Sheet >= 0 && C.Row >= 0 && C.Row <= 0xFFFF && C.Col >= 0 && C.Col <= 0xFFFF, "a cell outside a sheet");
    qxfuzz::Check(IsValidUtf8(C.Text), "a cell's text is not UTF-8");
    if (C.Kind == TqxXlsStoredCell::TKind::Truth) qxfuzz::Check(C.Number == 0 || C.Number == 1, "a truth value not 1 or 0");
  });
  return 0;
}
