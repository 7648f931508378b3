// Vector text files: the record reader over the whole input (there is no vector text writer,
// so there is no round trip to check).
#include <sstream>

#include "FuzzSupport.h"
#include "qxCodePage.h"
#include "qxVec.h"

QX_FUZZ_TARGET(vector_text) {
  qxfuzz::TNoticeReset Reset;
  std::istringstream F{std::string(qxfuzz::AsText(Data, Size))};
  for (int k = 0; k < 256; ++k) {
    std::unique_ptr<TqxDFVec> V;
    try {
      V = ReadVectorText(F);
    } catch (const Exception&) {
      return 0;
    }
    if (!V) return 0;
    // Names are kept in UTF-8 whatever the file's code page.
    qxfuzz::Check(IsValidUtf8(V->Name), "a vector name that is not UTF-8", V->Name);
  }
  return 0;
}
