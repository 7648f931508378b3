// Binary matrix files (".mat") of every matrix kind.
#include "MatrixFileRoundTrip.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"

QX_FUZZ_TARGET(mat_file) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), true);
  (void)Registered;
  qxfuzz::MatrixFileRoundTrip(qxfuzz::AsText(Data, Size));
  return 0;
}
