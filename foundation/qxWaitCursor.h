#pragma once
// Nesting busy indicator: long operations bracket themselves with BeginWaitCursor/EndWaitCursor,
// and only the outermost pair reaches the busy hook (the application shows the hourglass).
// User-interface thread only; the depth is not guarded.
#include <functional>

// Called with true when the outermost begin starts, with false when its matching end finishes.
using TqxBusyHook = std::function<void(bool Busy)>;
// Installs the busy hook (none by default, headless); returns the previous one.
TqxBusyHook SetBusyHook(TqxBusyHook Hook);

void BeginWaitCursor();          // depth + 1; the hook(true) at depth 0
void EndWaitCursor();            // nothing at depth 0; else depth - 1, the hook(false) on reaching 0
int WaitCursorDepth();
