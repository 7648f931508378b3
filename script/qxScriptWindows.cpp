#include "qxScriptWindows.h"

#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "psBase.h"

namespace {

std::vector<QPointer<QWidget>>& ScriptWindowsList() {
  static std::vector<QPointer<QWidget>> L;
  return L;
}

void ScriptWindowsPrune() {
  auto& L = ScriptWindowsList();
  std::erase_if(L, [](const QPointer<QWidget>& W) { return W.isNull(); });
}

}  // namespace

void FreeScriptWindows() {
  // Copied first: each deletion prunes nothing but may open or close nothing else either.
  auto Copy = ScriptWindowsList();
  for (auto& W : Copy)
    if (!W.isNull()) delete W.data();
  ScriptWindowsList().clear();
}

void TrackScriptWindow(QWidget* Window, std::uint32_t Handle) {
  static bool PostRoutine = false;
  if (!PostRoutine) {
    // Runs while the application object is being destroyed, before Qt stops freeing widgets.
    qAddPostRoutine(FreeScriptWindows);
    PostRoutine = true;
  }
  ScriptWindowsPrune();
  ScriptWindowsList().emplace_back(Window);
  ObjectHandles::KeepAfterRun(Handle);  // the user's now: the end of the run leaves it open
  QObject::connect(Window, &QObject::destroyed, [Handle]() { ObjectHandles::Invalidate(Handle); });
}

int ScriptWindowCount() {
  ScriptWindowsPrune();
  return static_cast<int>(ScriptWindowsList().size());
}
