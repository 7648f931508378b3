#pragma once
// The one guard of the windows' handlers: a failure of what a button, a list or a menu started is
// shown to the user in the error message box and goes no further, so the window stays usable.
// Nothing else is reported or logged. Plain C++: the message box is the notifier the application
// installs (tests install a recording one), so every layer from the application shell up uses it.
#include <functional>
#include <utility>

// The text shown for an exception that is not a std::exception and so carries no message.
inline constexpr const char* UnknownErrorMessage = "Erro desconhecido";

// Runs Handler. An exception it raises is shown as an error: its message as it stands, or
// UnknownErrorMessage. True when Handler ran to its end, so a caller can skip what depended on it.
bool RunGuarded(const std::function<void()>& Handler);

// Shows the exception being handled as RunGuarded does; only inside a catch block.
void ShowCurrentException();

// A guarded handler for a signal: the callable it returns runs Handler through RunGuarded.
template <class F>
auto GuardedSlot(F Handler) {
  return [H = std::move(Handler)] { RunGuarded(H); };
}
