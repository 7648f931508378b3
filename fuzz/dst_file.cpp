// Binary data-set files (".dst"); the matrix kinds are registered too, as the program does.
#include "MatrixFileRoundTrip.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"

QX_FUZZ_TARGET(dst_file) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), RegisterDataSetKind(), true);
  (void)Registered;
  qxfuzz::MatrixFileRoundTrip(qxfuzz::AsText(Data, Size));
  return 0;
}
