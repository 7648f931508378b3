#include "qxStopRequest.h"

#include <utility>

namespace {

TqxStopCheck& StopCheckSlot() {
  static TqxStopCheck Check;
  return Check;
}

// Questions being asked now: the check may let events through, and one of them may ask again.
int GqxStopQuestionsAsked = 0;
bool GqxStopQuestionsSkipped = false;

}  // namespace

TqxStopCheck SetStopCheck(TqxStopCheck Check) { return std::exchange(StopCheckSlot(), std::move(Check)); }

bool StopQuestionUnderWay() { return GqxStopQuestionsAsked > 0; }

TqxStopQuestionsSkipped::TqxStopQuestionsSkipped() : FPrevious(std::exchange(GqxStopQuestionsSkipped, true)) {}
TqxStopQuestionsSkipped::~TqxStopQuestionsSkipped() { GqxStopQuestionsSkipped = FPrevious; }

void CheckStopRequest() {
  if (GqxStopQuestionsSkipped) return;
  // A copy: the check may let events through, and one of them may install another check.
  const TqxStopCheck Check = StopCheckSlot();
  if (!Check) return;
  struct TAsking {
    TAsking() { ++GqxStopQuestionsAsked; }
    ~TAsking() { --GqxStopQuestionsAsked; }
  };
  bool Stop = false;
  {
    const TAsking Asking;
    Stop = Check();
  }
  if (Stop) throw EStopRequested();
}
