/*
 * Tracks which keys are held down in a set fed by an application-wide event filter, and answers
 * key queries by virtual-key code through a hook. InstallKeyStateHook needs an existing
 * application object. The filter is that object's child, and its destruction removes the hook
 * again.
 */
#include "psKeyState.h"

#include <set>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "SysUtilsEx.h"

namespace {

class TKeyStateFilter : public QObject {
public:
  std::set<int> Down;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress: {
        auto* K = static_cast<QKeyEvent*>(Event);
        Down.insert(K->key());
        break;
      }
      case QEvent::KeyRelease: {
        auto* K = static_cast<QKeyEvent*>(Event);
        // While a key is held, auto-repeat may send releases as well; taking them at face value
        // would make the key seem to go up.
        if (!K->isAutoRepeat()) Down.erase(K->key());
        break;
      }
      // A release that happens while another window has the focus doesn't arrive here, so the key
      // would stay in the set.
      case QEvent::ApplicationDeactivate:
      case QEvent::FocusOut:
        Down.clear();
        break;
      default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
  }
};

TKeyStateFilter*& KeyStateFilter() {
  static TKeyStateFilter* F = nullptr;
  return F;
}

}  // namespace

int QtKeyOfVirtualKey(int VK) {
  if ((VK >= 0x30 && VK <= 0x39) || (VK >= 0x41 && VK <= 0x5A)) return VK;  // same codes
  // The function keys are consecutive in both numberings: 0x74 is 4 above 0x70 and gives Key_F5.
  if (VK >= 0x70 && VK <= 0x87) return Qt::Key_F1 + (VK - 0x70);
  switch (VK) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return 0;
  }
}

void InstallKeyStateHook() {
  if (KeyStateFilter() || !QCoreApplication::instance()) return;
  KeyStateFilter() = new TKeyStateFilter;
  KeyStateFilter()->setParent(QCoreApplication::instance());  // goes with the application
  QCoreApplication::instance()->installEventFilter(KeyStateFilter());
  // Resetting the pointer keeps the hook from using a deleted filter and lets a later
  // InstallKeyStateHook start afresh.
  QObject::connect(KeyStateFilter(), &QObject::destroyed, [] {
    KeyStateFilter() = nullptr;
    SetKeyDownHook({});
  });
  SetKeyDownHook([](int VK) {
    switch (VK) {
      case 0x10: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
      case 0x11: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
      case 0x12: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
      default: break;
    }
    const int Key = QtKeyOfVirtualKey(VK);
    // A code without a Qt key counts as not pressed.
    return Key != 0 && KeyStateFilter() && KeyStateFilter()->Down.count(Key) > 0;
  });
}
