/*
 * Checks the guard that keeps exceptions from leaving an event handler. RunGuarded calls the
 * handler, turns whatever it throws into one error notice and tells by its result whether the
 * handler finished; GuardedSlot wraps a handler so that each call is guarded this way.
 * ShowCurrentException does the reporting part inside a catch block. Notices go to the installed
 * notifier, here a recording one that the tests read back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxStopRequest.h"

namespace {

struct TGuardCase {
  const char* Name;
  // Has to throw: if it returned, After would become true and the case would fail.
  std::function<void()> Raise;
  std::string Shown;   // the text of the one error box (by hand: the exception's own message)
};

std::vector<TGuardCase> GuardCases() {
  // A std::exception shows its own message, even an empty one, which still opens a box. Anything
  // else gets the fixed text, so the thrown "texto" is not shown.
  return {
      {"system exception", [] { throw Exception("Selecione um objeto"); }, "Selecione um objeto"},
      {"default message of a subclass", [] { throw ERangeError(); }, "Valor fora dos limites"},
      {"coded error", [] { throw ESingMat("Matriz singular"); }, "Matriz singular"},
      {"stop of a long routine", [] { throw EStopRequested(); }, StopRequestedMessage},
      {"standard library exception", [] { throw std::out_of_range("fora do intervalo"); }, "fora do intervalo"},
      {"empty message", [] { throw Exception(); }, ""},
      {"not a std::exception", [] { throw 42; }, "Erro desconhecido"},
      {"a thrown text", [] { throw "texto"; }, "Erro desconhecido"},
  };
}

}  // namespace

TEST(qxGuard, EveryExceptionBecomesOneErrorBoxAndStopsThere) {
  for (const TGuardCase& C : GuardCases()) {
    SCOPED_TRACE(C.Name);
    TqxRecordingNotifier Box;
    // Declared after Box, so it is destroyed first and uninstalls the recorder while that still
    // exists.
    TqxNotifierScope Scope(Box);
    bool After = false;
    EXPECT_FALSE(RunGuarded([&] {
      C.Raise();
      After = true;
    }));
    EXPECT_FALSE(After);
    // Comparing the whole list also catches a second box or a wrong notice kind.
    EXPECT_EQ(Box.Notices(), (std::vector<TqxNotice>{{TqxNoticeKind::Error, C.Shown}}));
  }
}

TEST(qxGuard, AHandlerThatEndsShowsNothing) {
  TqxRecordingNotifier Box;
  TqxNotifierScope Scope(Box);
  int Runs = 0;
  EXPECT_TRUE(RunGuarded([&] { ++Runs; }));
  EXPECT_EQ(Runs, 1);
  EXPECT_TRUE(Box.Notices().empty());
}

TEST(qxGuard, ASlotRunsItsHandlerGuardedOnEveryCall) {
  TqxRecordingNotifier Box;
  TqxNotifierScope Scope(Box);
  int Calls = 0;
  auto Slot = GuardedSlot([&] {
    // The count rises before the throw, so the failing second call is included in the 3 expected
    // below.
    if (++Calls == 2) throw Exception("Nome inválido");
  });
  Slot();
  Slot();   // the failure is shown, nothing leaves the slot
  Slot();
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(Box.Notices(), (std::vector<TqxNotice>{{TqxNoticeKind::Error, "Nome inválido"}}));
}

TEST(qxGuard, TheExceptionInFlightIsShownAsTheGuardShowsIt) {
  TqxRecordingNotifier Box;
  TqxNotifierScope Scope(Box);
  try {
    throw std::bad_alloc();
  } catch (...) {
    // Needs to run inside the handler, where the exception is still the current one.
    ShowCurrentException();
  }
  try {
    throw 1.5;
  } catch (...) {
    ShowCurrentException();
  }
  // Stops the test before the indexing below if a notice is missing.
  ASSERT_EQ(Box.Notices().size(), 2u);
  EXPECT_EQ(Box.Notices()[0].Text, std::bad_alloc().what());   // its own message, whatever the library calls it
  EXPECT_EQ(Box.Notices()[1], (TqxNotice{TqxNoticeKind::Error, "Erro desconhecido"}));
}
