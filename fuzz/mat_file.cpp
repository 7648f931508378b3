// Binary matrix files (".mat") of every matrix kind.
#include "MatrixFileRoundTrip.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), true);
  (void)Registered;
  qxfuzz::MatrixFileRoundTrip(qxfuzz::AsText(Data, Size));
  return 0;
}
