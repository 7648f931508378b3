#include "qxStopRequest.h"

#include <utility>

namespace {

TqxStopCheck& StopCheckSlot() {
  static TqxStopCheck Check;
  return Check;
}

}  // namespace

TqxStopCheck SetStopCheck(TqxStopCheck Check) { return std::exchange(StopCheckSlot(), std::move(Check)); }

void CheckStopRequest() {
  // A copy: the check may let events through, and one of them may install another check.
  const TqxStopCheck Check = StopCheckSlot();
  if (Check && Check()) throw EStopRequested();
}
