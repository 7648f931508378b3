/*
 * Turns any exception from a handler into an error message; the bare rethrow sorts it by type and
 * needs one active.
 */
#include "qxGuard.h"

#include <exception>

#include "qxNotifier.h"

bool RunGuarded(const std::function<void()>& Handler) {
  try {
    Handler();
    return true;
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& E) {
    GetNotifier().error(E.what());
  } catch (...) {
    GetNotifier().error(UnknownErrorMessage);
  }
}
