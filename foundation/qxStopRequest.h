#pragma once
// A long computation that a user may want to end (a script's "Parar") asks between its steps
// whether a stop was requested. Whoever runs such work on the user's behalf installs the check
// for the time of the run (the check may let the host's events through, which is how a stop
// request arrives); with no check installed, as in headless code and tests, nothing stops.
#include <algorithm>
#include <cstddef>
#include <functional>

#include "qxExceptions.h"

// The text of a run ended on the user's request.
inline constexpr const char* StopRequestedMessage = "Execução do script interrompida pelo usuário";

// Raised by CheckStopRequest: the work in progress was stopped on request.
class EStopRequested : public Exception {
public:
  EStopRequested() : Exception(StopRequestedMessage) {}
};

// Returns true when the work should stop.
using TqxStopCheck = std::function<bool()>;
// Installs Check (empty: none); returns the previous one.
TqxStopCheck SetStopCheck(TqxStopCheck Check);
// Asks the installed check; raises EStopRequested when it asks for a stop. Nothing without one.
void CheckStopRequest();

// Whether a stop question is being asked now (the installed check is running): a host whose check
// lets its events through tells by this a routine's own question from its calls between steps.
bool StopQuestionUnderWay();

// For tests that must show where a stop is seen: while one lives, CheckStopRequest asks nothing,
// as if every routine had lost its stop questions.
class TqxStopQuestionsSkipped {
public:
  TqxStopQuestionsSkipped();
  ~TqxStopQuestionsSkipped();
  TqxStopQuestionsSkipped(const TqxStopQuestionsSkipped&) = delete;
  TqxStopQuestionsSkipped& operator=(const TqxStopQuestionsSkipped&) = delete;
private:
  bool FPrevious;
};

// Installs a check for the lifetime of the scope, then puts the previous one back.
class TqxStopCheckScope {
public:
  explicit TqxStopCheckScope(TqxStopCheck Check) : FPrevious(SetStopCheck(std::move(Check))) {}
  ~TqxStopCheckScope() { SetStopCheck(std::move(FPrevious)); }
  TqxStopCheckScope(const TqxStopCheckScope&) = delete;
  TqxStopCheckScope& operator=(const TqxStopCheckScope&) = delete;
private:
  TqxStopCheck FPrevious;
};

// Bytes a long fill or copy writes between two questions: a few milliseconds of work, so that a
// stop reaches it at once and the questions cost nothing beside the writing.
inline constexpr std::size_t StopCheckBlockBytes = std::size_t{8} << 20;

// Counts the work of a loop over many small items, in bytes, and asks CheckStopRequest each time
// StopCheckBlockBytes of it are done.
class TqxStopMeter {
public:
  void Add(std::size_t Bytes) {
    FWork += Bytes;
    if (FWork >= StopCheckBlockBytes) {
      FWork = 0;
      CheckStopRequest();
    }
  }
private:
  std::size_t FWork = 0;
};

// Fills Count elements from First with Value, asking CheckStopRequest after each block of
// StopCheckBlockBytes (a fill of one block asks nothing). Only for memory that nothing else
// reaches, such as the storage of an object being built: the check may let the host's events
// through, and they must not meet a half-changed object.
template <class T> void FillStoppable(T* First, std::size_t Count, const T& Value) {
  const std::size_t Block = std::max<std::size_t>(1, StopCheckBlockBytes / sizeof(T));
  while (Count > Block) {
    std::fill_n(First, Block, Value);
    First += Block;
    Count -= Block;
    CheckStopRequest();
  }
  std::fill_n(First, Count, Value);
}
