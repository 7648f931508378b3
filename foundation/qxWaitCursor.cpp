/*
 * Keeps one process-wide nesting depth and one busy hook, calling the hook only when the depth
 * leaves zero or comes back to it.
 */
#include "qxWaitCursor.h"

#include <utility>

namespace {

struct TWaitCursorState {
  int Depth = 0;
  TqxBusyHook Hook;
};

TWaitCursorState& State() {
  static TWaitCursorState S;
  return S;
}

}  // namespace

TqxBusyHook SetBusyHook(TqxBusyHook Hook) {
  TqxBusyHook Old = std::move(State().Hook);
  State().Hook = std::move(Hook);
  return Old;
}

void BeginWaitCursor() {
  TWaitCursorState& S = State();
  // Raised before the call, so a begin made inside the hook only nests.
  if (S.Depth++ == 0 && S.Hook) S.Hook(true);
}

void EndWaitCursor() {
  TWaitCursorState& S = State();
  if (S.Depth == 0) return;
  if (--S.Depth == 0 && S.Hook) S.Hook(false);
}

int WaitCursorDepth() { return State().Depth; }
