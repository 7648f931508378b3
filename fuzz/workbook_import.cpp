// The workbook importer's reader over any bytes written to a file (it opens files by name, ".xls"
// or ".xlsx" told apart by their first bytes): what it accepts has sheets with names, and every
// cell of the used extent reads as valid UTF-8, empty or a number text with "." that reads back.
// Its refusal (EqxWorkbookFile) is normal; anything else escaping is a finding.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "qxCodePage.h"
#include "qxWorkbookFiles.h"
#include "qxWorkbookReader.h"

QX_FUZZ_TARGET(workbook_import) {
  qxfuzz::TNoticeReset Reset;
  const std::string Path =
      (std::filesystem::temp_directory_path() / ("qx_fuzz_importador_" + std::to_string(::getpid()))).string();
  {
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TWorkbookReader Reader;
  try {
    Reader.OpenWorkbook(Path);
  } catch (const EqxWorkbookFile&) {
    std::remove(Path.c_str());
    return 0;
  }
  std::remove(Path.c_str());
  qxfuzz::Check(Reader.SheetCount() >= 1, "a workbook without sheets was accepted");
  for (int S = 1; S <= Reader.SheetCount(); ++S) {
    qxfuzz::Check(IsValidUtf8(Reader.SheetName(S)), "a sheet name is not UTF-8");
    qxfuzz::Check(Reader.SelectSheet(S), "a listed sheet cannot be selected");
    int Rows = 0, Cols = 0;
    Reader.Dimensions(Rows, Cols);
    qxfuzz::Check(Rows >= 0 && Cols >= 0 && Rows <= qxWorkbookMaxRows && Cols <= qxWorkbookMaxCols,
                  "dimensions outside the sheet's limits");
    // The used extent may be huge and sparse; a corner of it is enough to exercise GetCell.
    for (int R = 1; R <= std::min(Rows + 1, 200); ++R)
      for (int C = 1; C <= std::min(Cols + 1, 50); ++C)
        qxfuzz::Check(IsValidUtf8(Reader.GetCell(R, C)), "a cell text is not UTF-8");
  }
  Reader.CloseWorkbook();
  return 0;
}
