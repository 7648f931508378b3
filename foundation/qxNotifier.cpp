/*
 * Holds one process-wide notifier pointer; while it is null, lookups fall back to a recorder built
 * on first use.
 */
#include "qxNotifier.h"

namespace {

IqxNotifier*& Installed() {
  static IqxNotifier* N = nullptr;
  return N;
}

}  // namespace

TqxRecordingNotifier& DefaultNotifier() {
  static TqxRecordingNotifier N;
  return N;
}

IqxNotifier& GetNotifier() { return Installed() ? *Installed() : DefaultNotifier(); }

IqxNotifier* SetNotifier(IqxNotifier* Notifier) {
  IqxNotifier* Old = Installed();
  // Notifier must stay alive until it is replaced, because GetNotifier dereferences this stored
  // pointer.
  Installed() = Notifier;
  return Old;
}
