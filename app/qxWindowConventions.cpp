#include "qxWindowConventions.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSize>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

namespace {

// The type column of Qt's own file dialog names a file by its MIME comment, which knows nothing
// of the program's own files ("Desconhecido" for a ".dst"): those are named here, everything else
// as Qt names it.
class TqxFileKindProvider : public QFileIconProvider {
public:
  QString type(const QFileInfo& Info) const override {
    if (Info.isFile()) {
      const QString Kind = FileKindName(Info.suffix());
      if (!Kind.isEmpty()) return Kind;
    }
    return QFileIconProvider::type(Info);
  }
};

// Every file dialog names the program's files; the provider lives with the dialog. Types the
// model gathered before are named again (the model renames its entries on a language change).
void NameFileKinds(QFileDialog& Dialog) {
  if (dynamic_cast<TqxFileKindProvider*>(Dialog.iconProvider()) != nullptr) return;
  struct THolder : QObject {
    TqxFileKindProvider Provider;
  };
  auto* Holder = new THolder;
  Holder->setParent(&Dialog);
  Dialog.setIconProvider(&Holder->Provider);
  for (QFileSystemModel* Model : Dialog.findChildren<QFileSystemModel*>()) {
    QEvent Renamed(QEvent::LanguageChange);
    QCoreApplication::sendEvent(Model, &Renamed);
  }
}

// The columns within the list: the name column first gives up the room its names do not need (a
// folder of folders leaves it wide and nearly empty), then the dialog widens, within its screen,
// by what is still missing.
void FitFileDialogWidth(QFileDialog& Dialog, QTreeView& List) {
  QHeaderView* Header = List.header();
  const int Excess = Header->length() - List.viewport()->width();
  if (Excess <= 0) return;
  // sizeHintForColumn is public in the base class: the widest name shown, icon included.
  const int Names = std::max(Header->sectionSizeHint(0), static_cast<QAbstractItemView&>(List).sizeHintForColumn(0));
  const int Cut = std::clamp(Header->sectionSize(0) - Names, 0, Excess);
  if (Cut > 0) Header->resizeSection(0, Header->sectionSize(0) - Cut);
  const int Room = Dialog.screen() ? Dialog.screen()->availableGeometry().width() : Dialog.width();
  const int Width = std::min(Dialog.width() + Excess - Cut, Room);
  if (Width > Dialog.width()) Dialog.resize(Width, Dialog.height());
}

// Qt's own file dialog gives its columns of size, type and date fixed widths that cut their texts
// ("799...tes"): they follow their contents, rows loaded later included, and fit beside the names
// (FitFileDialogWidth) once shown, whenever one of them changes and whenever rows come in.
void FitFileDialogColumns(QFileDialog& Dialog) {
  if (Dialog.property("qxColumnsFitted").toBool()) return;
  Dialog.setProperty("qxColumnsFitted", true);
  for (QTreeView* List : Dialog.findChildren<QTreeView*>()) {
    QHeaderView* Header = List->header();
    for (int Column = 1; Column < Header->count(); ++Column)
      Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
    const auto Fit = [&Dialog, List] { FitFileDialogWidth(Dialog, *List); };
    // A name column the user widened stays as wide.
    QObject::connect(
        Header, &QHeaderView::sectionResized, &Dialog,
        [Fit](int Column) {
          if (Column >= 1) Fit();
        },
        Qt::QueuedConnection);
    if (QAbstractItemModel* Model = List->model())
      QObject::connect(Model, &QAbstractItemModel::rowsInserted, &Dialog, Fit, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&Dialog, Fit, Qt::QueuedConnection);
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
      if (auto* Files = qobject_cast<QFileDialog*>(W)) {
        NameFileKinds(*Files);
        FitFileDialogColumns(*Files);
      }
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

QString FileKindName(const QString& Suffix) {
  struct TKind {
    const char* Suffix;
    const char* Name;
  };
  static constexpr TKind Kinds[] = {{"dst", "Conjunto de dados"}, {"mat", "Matriz"},  {"vet", "Vetor"},
                                    {"pscript", "Script"},         {"bxml", "Saída"}};
  for (const TKind& K : Kinds)
    if (Suffix.compare(QLatin1String(K.Suffix), Qt::CaseInsensitive) == 0) return QString::fromUtf8(K.Name);
  return {};
}

void PreparePortugueseLocale() {
  // Qt's standard dialogs print dates with the system locale's time category.
  if (std::getenv("LC_ALL") == nullptr || *std::getenv("LC_ALL") == '\0') setenv("LC_TIME", "pt_BR.UTF-8", 1);
}
