#include "qxWindowConventions.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QSize>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

namespace {

// Qt's own file dialog gives its columns of size, type and date fixed widths that cut their texts
// ("799...tes"): they follow their contents, rows loaded later included, and the dialog widens
// (within its screen) as far as they need beside the name column.
void FitFileDialogColumns(QFileDialog& Dialog) {
  if (Dialog.property("qxColumnsFitted").toBool()) return;
  Dialog.setProperty("qxColumnsFitted", true);
  for (QTreeView* List : Dialog.findChildren<QTreeView*>()) {
    QHeaderView* Header = List->header();
    for (int Column = 1; Column < Header->count(); ++Column)
      Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
    QObject::connect(
        Header, &QHeaderView::sectionResized, &Dialog,
        [&Dialog, List](int Column) {
          const int Excess = List->header()->length() - List->viewport()->width();
          if (Column < 1 || Excess <= 0) return;
          const int Room = Dialog.screen() ? Dialog.screen()->availableGeometry().width() : Dialog.width();
          const int Width = std::min(Dialog.width() + Excess, Room);
          if (Width > Dialog.width()) Dialog.resize(Width, Dialog.height());
        },
        Qt::QueuedConnection);
  }
}

class TqxWindowConventions : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type Type = Event->type();
    if ((Type != QEvent::WindowTitleChange && Type != QEvent::Show && Type != QEvent::Polish) ||
        !Watched->isWidgetType())
      return false;
    auto* W = static_cast<QWidget*>(Watched);
    if (Type == QEvent::Polish) {
      // Arrow buttons that move items between lists are easy targets.
      if (auto* B = qobject_cast<QToolButton*>(W); B && B->arrowType() != Qt::NoArrow)
        B->setMinimumSize(B->minimumSize().expandedTo(QSize(ArrowButtonLeast, ArrowButtonLeast)));
    } else if (Type == QEvent::WindowTitleChange) {
      const QString Title = W->windowTitle();
      if (!Title.isEmpty() && (Title.front().isSpace() || Title.back().isSpace())) W->setWindowTitle(Title.trimmed());
    } else {
      if (auto* Files = qobject_cast<QFileDialog*>(W)) FitFileDialogColumns(*Files);
      if (W->isWindow() && W->isModal()) {
        // The show event comes before the window is mapped: the window manager reads these hints.
        const Qt::WindowFlags Flags = ModalWindowFlags(W->windowFlags());
        if (Flags != W->windowFlags()) W->overrideWindowFlags(Flags);
        if (QWindow* Handle = W->windowHandle()) {
          Handle->setFlags(Flags);
          if (!Handle->transientParent()) {
            QWidget* Over = QApplication::activeWindow();
            if (Over && Over != W && Over->windowHandle()) Handle->setTransientParent(Over->windowHandle());
          }
        }
      }
    }
    return false;
  }
};

}  // namespace

Qt::WindowFlags ModalWindowFlags(Qt::WindowFlags Flags) {
  // A window that already states its title bar keeps it, less the minimize button.
  if (Flags & (Qt::FramelessWindowHint | Qt::CustomizeWindowHint)) return Flags & ~Qt::WindowMinimizeButtonHint;
  return (Flags & ~Qt::WindowMinimizeButtonHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

namespace {
TqxWindowConventions* GWindowConventions = nullptr;
}  // namespace

void InstallWindowConventions() {
  if (GWindowConventions || !qApp) return;
  GWindowConventions = new TqxWindowConventions(qApp);
  qApp->installEventFilter(GWindowConventions);
}

void RemoveWindowConventions() {
  delete GWindowConventions;   // removes itself from the application's filters
  GWindowConventions = nullptr;
}

void PreparePortugueseLocale() {
  // Qt's standard dialogs print dates with the system locale's time category.
  if (std::getenv("LC_ALL") == nullptr || *std::getenv("LC_ALL") == '\0') setenv("LC_TIME", "pt_BR.UTF-8", 1);
}
