// Matrix text files: the statement reader, and the round trip of each matrix it reads through
// WriteText. The text keeps ColWidth significant digits, so the check is that a matrix read
// back has the same kind and shape and writes the very same statements again.
#include <sstream>

#include "FuzzSupport.h"
#include "qxGeneral.h"
#include "qxMatrix.h"
#include "qxMatrixKinds.h"

namespace {

std::string Write(const TqxMatrix& M) {
  std::ostringstream F;
  try {
    M.WriteText(F, true, ';', '/');
  } catch (const Exception& E) {
    qxfuzz::Finding("a matrix read from text cannot be written", E.Message());
  }
  return F.str();
}

void RoundTrip(const TqxMatrix& M) {
  const std::string First = Write(M);
  std::istringstream F(First);
  std::unique_ptr<TqxMatrix> Again;
  try {
    Again = ReadMatrixText(F, ';', '/');
  } catch (const Exception& E) {
    qxfuzz::Finding("a written matrix does not read back", E.Message() + "\n" + First);
  }
  qxfuzz::Check(Again != nullptr, "a written matrix reads back as nothing", First);
  qxfuzz::Check(Again->GetKind() == M.GetKind() && Again->GetNRows() == M.GetNRows() &&
                    Again->GetNCols() == M.GetNCols() && Again->GetName() == M.GetName(),
                "a written matrix reads back with another name, kind or shape", First);
  qxfuzz::Check(Write(*Again) == First, "a matrix read back writes other statements", First);
}

}  // namespace

QX_FUZZ_TARGET(matrix_text) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), true);
  (void)Registered;
  qxfuzz::TNoticeReset Reset;
  std::istringstream F{std::string(qxfuzz::AsText(Data, Size))};
  for (int k = 0; k < 64; ++k) {
    std::unique_ptr<TqxMatrix> M;
    try {
      M = ReadMatrixText(F, ';', '/');
    } catch (const Exception&) {
      return 0;   // the statement's error ends the import
    }
    if (!M) return 0;
    RoundTrip(*M);
  }
  return 0;
}
