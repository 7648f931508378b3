/*
 * Checks that nested wait-cursor calls are counted, so the installed hook hears true when the
 * depth leaves zero and false when it comes back there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qxWaitCursor.h"

TEST(qxWaitCursor, OnlyTheOutermostPairReachesTheHook) {
  std::vector<bool> Calls;
  TqxBusyHook Old = SetBusyHook([&](bool Busy) { Calls.push_back(Busy); });
  ASSERT_EQ(WaitCursorDepth(), 0);
  BeginWaitCursor();
  BeginWaitCursor();
  EXPECT_EQ(Calls, std::vector<bool>{true});
  EndWaitCursor();                                   // still busy: one level left
  EXPECT_EQ(Calls, std::vector<bool>{true});
  EndWaitCursor();
  EXPECT_EQ(Calls, (std::vector<bool>{true, false}));
  EndWaitCursor();                                   // an extra end does nothing
  EXPECT_EQ(WaitCursorDepth(), 0);
  EXPECT_EQ(Calls, (std::vector<bool>{true, false}));
  BeginWaitCursor();                                 // and leaves the count intact
  EndWaitCursor();
  EXPECT_EQ(Calls, (std::vector<bool>{true, false, true, false}));
  // The test's hook refers to the local Calls, so the earlier hook goes back before that vector is
  // destroyed.
  SetBusyHook(std::move(Old));
}
