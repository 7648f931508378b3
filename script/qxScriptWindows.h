#pragma once
// The windows scripts create (charts, sheets) outlive the script that made them. They are kept
// track of here so that whatever is still open when the application object goes is freed then,
// while Qt can still free widgets, and so that a window's handle ends the moment the window does.
#include <cstdint>

class QWidget;

// Tracks Window: when it is destroyed, the handle Handle (and every handle borrowed from it)
// becomes invalid; when the application object goes first, the window is freed.
void TrackScriptWindow(QWidget* Window, std::uint32_t Handle);
// Frees every tracked window still alive (tests call it between cases).
void FreeScriptWindows();
// The number of tracked windows alive.
int ScriptWindowCount();
