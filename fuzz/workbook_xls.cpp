// ".xls" workbooks: libfreexl's reader through ours over any bytes (it reads files only, so the
// bytes go through a temporary file). The reader's refusal (EqxWorkbookFile) is normal.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "qxWorkbookFiles.h"

QX_FUZZ_TARGET(workbook_xls) {
  qxfuzz::TNoticeReset Reset;
  const std::string Path = (std::filesystem::temp_directory_path() / "qx_fuzz_livro.xls").string();
  {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  try {
    const auto Book = LoadXlsFile(Path);
    qxfuzz::Check(Book->SheetCount() >= 1, "a workbook without sheets was accepted");
  } catch (const EqxWorkbookFile&) {
  }
  std::remove(Path.c_str());
  return 0;
}
