#include "qxWinUtils.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <vector>

#include "SysUtilsEx.h"
#include "qxArvoreImagens.h"

namespace {
constexpr const char* TagProperty = "qxFormTag";

bool IsForm(const QWidget* W) {
  if (W->isWindow() || qobject_cast<const QMdiSubWindow*>(W)) return true;
  return qobject_cast<const QMdiSubWindow*>(W->parentWidget()) != nullptr;
}
}  // namespace

void SetFormTag(QWidget* Form, std::intptr_t Tag) {
  Form->setProperty(TagProperty, QVariant::fromValue<qlonglong>(Tag));
}

std::intptr_t FormTag(const QWidget* Form) {
  const QVariant V = Form->property(TagProperty);
  return V.isValid() ? static_cast<std::intptr_t>(V.toLongLong()) : 0;
}

QWidget* FindFormByTag(std::intptr_t Tag) {
  if (Tag == 0) return nullptr;
  for (QWidget* W : QApplication::allWidgets())
    if (FormTag(W) == Tag && IsForm(W)) return W;
  return nullptr;
}

void CloseAndDestroyForm(QWidget* Form) {
  if (!Form) return;
  QPointer<QWidget> Target = Form;
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget())) Target = Sub;
  QPointer<QWidget> Inner = Form;
  Target->close();
  if (Target) delete Target.data();
  if (Inner) delete Inner.data();
}

// ---- Windows that fit ------------------------------------------------------------------------------

QMdiSubWindow* ShowMdiChild(QMdiArea& Area, QWidget* Child, const QSize& Wanted) {
  QMdiSubWindow* Sub = Area.addSubWindow(Child);
  if (Child->testAttribute(Qt::WA_DeleteOnClose)) Sub->setAttribute(Qt::WA_DeleteOnClose);
  Sub->resize(Wanted);
  Sub->show();
  FitInsideMdiArea(*Sub);
  return Sub;
}

void FitInsideMdiArea(QMdiSubWindow& Sub) {
  const QMdiArea* Area = Sub.mdiArea();
  if (Area == nullptr) return;
  const QSize Room = Area->viewport()->size();
  if (Room.isEmpty()) return;
  const QSize Least = Sub.minimumSizeHint().expandedTo(Sub.minimumSize());
  const QSize Size = Sub.size().boundedTo(Room).expandedTo(Least);
  if (Size != Sub.size()) Sub.resize(Size);
  const int X = std::max(0, std::min(Sub.x(), Room.width() - Size.width()));
  const int Y = std::max(0, std::min(Sub.y(), Room.height() - Size.height()));
  if (X != Sub.x() || Y != Sub.y()) Sub.move(X, Y);
}

QRect DialogArea(const QWidget& Dialog) {
  if (const QWidget* Parent = Dialog.parentWidget(); Parent && Parent->window()->isVisible())
    return Parent->window()->frameGeometry();
  const QScreen* Screen = Dialog.screen();
  return Screen != nullptr ? Screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

void PlaceInside(QWidget& Window, const QRect& Area, const QPoint& Offset) {
  // The frame adds to the client size: keep room for it as it is now (none before the first show).
  const QSize Frame = Window.frameGeometry().size() - Window.geometry().size();
  const QSize Room = (Area.size() - Frame).expandedTo(QSize(1, 1));
  const QSize Least = Window.minimumSizeHint().expandedTo(Window.minimumSize());
  const QSize Base = Window.testAttribute(Qt::WA_Resized) ? Window.size() : Window.sizeHint();
  const QSize Size = Base.boundedTo(Room).expandedTo(Least);
  Window.resize(Size);
  const QSize Outer = Size + Frame;
  const int X = std::max(Area.left(), std::min(Area.left() + Offset.x(), Area.right() + 1 - Outer.width()));
  const int Y = std::max(Area.top(), std::min(Area.top() + Offset.y(), Area.bottom() + 1 - Outer.height()));
  Window.move(X, Y);
}

// ---- Results made under a modal window ------------------------------------------------------------

namespace {

// The windows floating above one modal window; it watches that window's hiding and passes them on.
class TqxModalFloats : public QObject {
public:
  using TDock = std::function<void(QWidget*, bool)>;
  static constexpr const char* Name = "qxModalFloats";

  explicit TqxModalFloats(QWidget* Modal) : QObject(Modal), FModal(Modal) {
    setObjectName(QString::fromLatin1(Name));
    Modal->installEventFilter(this);
  }

  static TqxModalFloats& Of(QWidget* Modal) {
    if (auto* F = Modal->findChild<TqxModalFloats*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly)) return *F;
    return *new TqxModalFloats(Modal);
  }

  // Window above this modal window, shown (unless the user had closed it) and raised.
  void Take(QWidget* Window, TDock Dock, bool Shown) {
    const auto Known = std::find_if(FFloats.begin(), FFloats.end(), [Window](const TFloat& F) { return F.Window == Window; });
    if (Known == FFloats.end()) {
      Window->setParent(FModal, Window->windowFlags() | Qt::Window);
      Place(*Window, static_cast<int>(FFloats.size()));
      FFloats.push_back({Window, std::move(Dock)});
    }
    if (!Shown) return;
    Window->show();
    Window->raise();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Hidden at the end of its run (or freed while shown): the floats move on before they would go with it.
    if (Watched == FModal && Event->type() == QEvent::Hide) PassOn();
    return false;
  }

private:
  struct TFloat {
    QPointer<QWidget> Window;
    TDock Dock;
  };

  // Beside the modal window, right then left, where its screen has room; else over its right part.
  void Place(QWidget& Window, int Index) const {
    const QScreen* Screen = FModal->screen();
    const QRect Room = Screen != nullptr ? Screen->availableGeometry() : QRect(0, 0, 1280, 720);
    const QRect Modal = FModal->frameGeometry();
    const QSize Size = QSize(520, 480).boundedTo(Room.size() - QSize(16, 40));
    const int Step = 24 * Index;
    int X = Modal.right() + 8 + Step;
    if (X + Size.width() > Room.right()) X = Modal.left() - 8 - Size.width() - Step;
    if (X < Room.left()) X = std::max(Room.left(), Room.right() - Size.width() - Step);
    const int Y = std::clamp(Modal.top() + Step, Room.top(), std::max(Room.top(), Room.bottom() - Size.height() - 40));
    Window.resize(Size);
    Window.move(X, Y);
  }

  void PassOn() {
    std::vector<TFloat> Floats = std::move(FFloats);
    FFloats.clear();
    QWidget* Next = QApplication::activeModalWidget();
    if (Next == FModal || (Next != nullptr && !Next->isVisible())) Next = nullptr;
    for (TFloat& F : Floats) {
      if (!F.Window) continue;   // closed and freed meanwhile
      const bool Shown = F.Window->isVisible();
      if (Next != nullptr) {
        Of(Next).Take(F.Window, std::move(F.Dock), Shown);
      } else {
        // A plain widget again, which the dock may take in (as setParent(QWidget*) would make it).
        F.Window->setParent(nullptr, F.Window->windowFlags() & ~Qt::WindowType_Mask);
        F.Dock(F.Window, Shown);
      }
    }
  }

  QWidget* FModal;
  std::vector<TFloat> FFloats;
};

}  // namespace

bool FloatAboveModal(QWidget* Window, std::function<void(QWidget*, bool)> Dock) {
  QWidget* Modal = QApplication::activeModalWidget();
  if (Window == nullptr || Modal == nullptr || Modal == Window || !Modal->isVisible()) return false;
  if (qobject_cast<QMdiSubWindow*>(Window->parentWidget()) != nullptr) return false;   // docked already
  TqxModalFloats::Of(Modal).Take(Window, std::move(Dock), true);
  return true;
}

void ClearControls(std::initializer_list<QWidget*> Controls) {
  for (QWidget* W : Controls) {
    if (!W) continue;
    if (auto* E = qobject_cast<QLineEdit*>(W)) E->clear();
    else if (auto* C = qobject_cast<QComboBox*>(W)) C->clear();
    else if (auto* L = qobject_cast<QListWidget*>(W)) L->clear();
    else if (auto* P = qobject_cast<QPlainTextEdit*>(W)) P->clear();
    else if (auto* T = qobject_cast<QTextEdit*>(W)) T->clear();
    else if (auto* Lb = qobject_cast<QLabel*>(W)) Lb->clear();
    else if (auto* G = qobject_cast<QGroupBox*>(W)) G->setTitle(QString());
  }
}

void SetControlsEnabled(std::initializer_list<QWidget*> Controls, bool Enabled, long Color) {
  for (QWidget* W : Controls) {
    if (!W) continue;
    W->setEnabled(Enabled);
    if (Color != -1) {
      QPalette P = W->palette();
      const QColor C(static_cast<QRgb>(Color & 0xFFFFFF));
      P.setColor(QPalette::Base, C);
      P.setColor(QPalette::Window, C);
      W->setPalette(P);
      W->setAutoFillBackground(true);
    }
  }
}

void SetControlsVisible(std::initializer_list<QWidget*> Controls, bool Visible) {
  for (QWidget* W : Controls)
    if (W) W->setVisible(Visible);
}

namespace {
void CaretOf(const QTextCursor& Cursor, int& Line, int& Col) {
  const int Start = Cursor.selectionStart();
  const QTextBlock Block = Cursor.document()->findBlock(Start);
  Line = Block.blockNumber();
  Col = Start - Block.position();
}
}  // namespace

void GetMemoCaretPos(const QPlainTextEdit& Memo, int& Line, int& Col) { CaretOf(Memo.textCursor(), Line, Col); }
void GetMemoCaretPos(const QTextEdit& Memo, int& Line, int& Col) { CaretOf(Memo.textCursor(), Line, Col); }

void CopySelectedItems(const QListWidget& Source, QListWidget& Dest, bool AllowDuplicates) {
  std::vector<QString> Texts;
  const auto Mode = Source.selectionMode();
  if (Mode == QAbstractItemView::MultiSelection || Mode == QAbstractItemView::ExtendedSelection) {
    for (int i = 0; i < Source.count(); ++i)
      if (Source.item(i)->isSelected()) Texts.push_back(Source.item(i)->text());
  } else if (Source.currentRow() >= 0) {
    Texts.push_back(Source.currentItem()->text());
  }
  for (const QString& T : Texts) {
    bool Present = false;
    if (!AllowDuplicates)
      for (int i = 0; i < Dest.count() && !Present; ++i)
        Present = SameTextFold(Dest.item(i)->text().toStdString(), T.toStdString());
    if (!Present) Dest.addItem(T);
  }
}

void ListBoxDeleteKey(QListWidget& List, int Key) {
  if (Key == Qt::Key_Delete && List.currentRow() >= 0) delete List.takeItem(List.currentRow());
}

void DeleteSelectedItems(QListWidget& List) {
  for (int i = List.count() - 1; i >= 0; --i)
    if (List.item(i)->isSelected()) delete List.takeItem(i);
}

TqxTreeItemData* ItemData(const QTreeWidgetItem* Item) {
  if (!Item || Item->type() != TqxTreeItem::ItemType) return nullptr;
  return static_cast<const TqxTreeItem*>(Item)->Data.get();
}

QTreeWidgetItem* FindNodeByText(QTreeWidgetItem* Node, const QString& Text) {
  if (!Node) return nullptr;
  if (!Node->treeWidget()) {
    // An item outside any tree: search it and its descendants.
    if (Node->text(0) == Text) return Node;
    for (int i = 0; i < Node->childCount(); ++i)
      if (auto* Found = FindNodeByText(Node->child(i), Text)) return Found;
    return nullptr;
  }
  for (QTreeWidgetItemIterator It(Node); *It; ++It)
    if ((*It)->text(0) == Text) return *It;
  return nullptr;
}

void SetNodeImage(QTreeWidgetItem* Node, int Index) {
  if (!Node) return;
  Node->setData(0, ImageIndexRole, Index);
  Node->setIcon(0, ArvoreImagem(Index));
}

int NodeImage(const QTreeWidgetItem* Node) {
  const QVariant V = Node ? Node->data(0, ImageIndexRole) : QVariant();
  return V.isValid() ? V.toInt() : -1;
}

void FreeTreeNodes(QTreeWidget& Tree) {
  for (QTreeWidgetItemIterator It(&Tree); *It; ++It)
    if ((*It)->type() == TqxTreeItem::ItemType) static_cast<TqxTreeItem*>(*It)->Data.reset();
  Tree.clear();
}

void FreeNodeChildren(QTreeWidgetItem* Node) {
  if (!Node) return;
  for (int i = 0; i < Node->childCount(); ++i) {
    QTreeWidgetItem* Child = Node->child(i);
    if (Child->type() == TqxTreeItem::ItemType) static_cast<TqxTreeItem*>(Child)->Data.reset();
  }
  for (QTreeWidgetItem* Child : Node->takeChildren()) delete Child;
}

void ScaleFormTo96Dpi(QWidget*) {}
