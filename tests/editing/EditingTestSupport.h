#pragma once
// Pieces of the editing tests: a scripted file chooser, the notifier and beep recorders, acting
// inside a modal dialog, and finding controls by their object names.
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../fixtures/QxFixtures.h"
#include "SysUtilsEx.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"
#include "qxPrompts.h"

namespace qxfix {

// Answers the file questions from a script and keeps what it was asked.
class TScriptedChooser : public IqxFileChooser {
public:
  std::vector<std::string> ChooseFilesToOpen(const std::string& Title, const std::string& Filter,
                                             const std::string& StartDir) override {
    Asked.push_back({Title, Filter, StartDir, ""});
    return OpenFiles;
  }
  std::optional<std::string> ChooseFileToSave(const std::string& Title, const std::string& Filter,
                                              const std::string& StartDir, const std::string& DefaultExt) override {
    Asked.push_back({Title, Filter, StartDir, DefaultExt});
    return SaveFile;
  }
  struct TQuestion {
    std::string Title, Filter, StartDir, DefaultExt;
  };
  std::vector<std::string> OpenFiles;
  std::optional<std::string> SaveFile;
  std::vector<TQuestion> Asked;
};

// Installs the chooser for its lifetime.
class TChooserScope {
public:
  explicit TChooserScope(IqxFileChooser& C) : FOld(SetFileChooser(&C)) {}
  ~TChooserScope() { SetFileChooser(FOld); }
  TChooserScope(const TChooserScope&) = delete;
  TChooserScope& operator=(const TChooserScope&) = delete;

private:
  IqxFileChooser* FOld;
};

// Counts the beeps of the foundation's beep hook for its lifetime.
class TBeepCounter {
public:
  TBeepCounter() : FOld(SetBeepHook([this] { ++Count; })) {}
  ~TBeepCounter() { SetBeepHook(FOld); }
  TBeepCounter(const TBeepCounter&) = delete;
  TBeepCounter& operator=(const TBeepCounter&) = delete;
  int Count = 0;

private:
  TqxBeepHook FOld;
};

// Runs Action on the modal dialog the next exec() opens, once that dialog is up. Action must
// close the dialog.
inline void OnNextModal(std::function<void(QDialog&)> Action, int Tries = 100) {
  QTimer::singleShot(0, [Action, Tries] {
    if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      Action(*D);
    } else if (Tries > 0) {
      OnNextModal(Action, Tries - 1);
    } else {
      ADD_FAILURE() << "no modal dialog came up";
    }
  });
}

// The control named Name inside Parent; a test failure (and nullptr) when there is none.
template <class T>
T* Child(const QObject& Parent, const char* Name) {
  T* W = Parent.findChild<T*>(Name);
  EXPECT_NE(W, nullptr) << "no control " << Name;
  return W;
}

// Presses the left button over cell From of a shown sheet view and holds the pointer at Outside
// (viewport pixels), the view's drag-scroll ticking whenever the event loop is idle so that a
// long drag takes a moment; true once the current cell is Until (within 10 s). The button stays
// down.
inline bool HoldDragOutside(QTableView& View, const QModelIndex& From, QPoint Outside, const QModelIndex& Until) {
  QTimer* Tick = View.findChild<QTimer*>("DragScrollTimer");
  if (Tick == nullptr) return false;
  Tick->setInterval(0);
  QTest::mousePress(View.viewport(), Qt::LeftButton, {}, View.visualRect(From).center());
  QMouseEvent Move(QEvent::MouseMove, QPointF(Outside), View.viewport()->mapToGlobal(QPointF(Outside)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View.viewport(), &Move);
  QElapsedTimer Clock;
  Clock.start();
  // The ticks go on while the button is held, so there is always another event to wait for.
  while (View.currentIndex() != Until && Tick->isActive() && Clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return View.currentIndex() == Until;
}

// A fresh folder for one test.
inline std::filesystem::path NewFolder() {
  const std::string Dir = MakeUniqueFileName(GetTempDirWithSlash(), "edtest", "");
  std::filesystem::create_directories(Dir);
  return Dir;
}

}  // namespace qxfix
