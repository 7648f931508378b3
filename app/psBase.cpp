#include "psBase.h"

void TLib::RegisterLibrary(const TLibRegistration& Proc) {
  if (Proc) Proc(*this);
}
