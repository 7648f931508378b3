#include "qxWinUtils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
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
#include <QPushButton>
#include <QLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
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

// The available area of W's screen; a 1280 x 720 screen where it has none.
QRect ScreenRoom(const QWidget& W) {
  const QScreen* Screen = W.screen();
  return Screen != nullptr ? Screen->availableGeometry() : QRect(0, 0, 1280, 720);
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

void BringFormToFront(QWidget* Form) {
  if (Form == nullptr) return;
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget())) {
    Form->show();
    if (Sub->isMinimized()) Sub->showNormal();
    else Sub->show();
    Sub->raise();
    if (QMdiArea* Area = Sub->mdiArea()) Area->setActiveSubWindow(Sub);
    return;
  }
  Form->show();
  if (Form->isMinimized()) Form->showNormal();
  Form->raise();
  Form->activateWindow();
}

// ---- Windows that fit ------------------------------------------------------------------------------

namespace {

// Keeps one subwindow with the window it shows (FollowMdiContent); lives with the subwindow.
class TqxMdiContentFollower : public QObject {
public:
  static constexpr const char* Name = "qxMdiContentFollower";

  explicit TqxMdiContentFollower(QMdiSubWindow& Sub) : QObject(&Sub), FSub(&Sub) {
    setObjectName(QString::fromLatin1(Name));
    Sub.installEventFilter(this);
    Watch(Sub.widget());
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type Type = Event->type();
    // The subwindow's widget taken out or freed (the subwindow learns it from its children), or
    // hidden on its own (a close, or a hide; a minimising subwindow hides it too): looked at once
    // the event is over, when the subwindow's state says which it was.
    if ((Watched == FSub && (Type == QEvent::ChildRemoved || Type == QEvent::ChildAdded)) ||
        (Watched == FContent && Type == QEvent::HideToParent))
      QMetaObject::invokeMethod(this, [this] { Follow(); }, Qt::QueuedConnection);
    return false;
  }

private:
  void Watch(QWidget* Content) {
    if (Content == FContent) return;
    if (FContent) FContent->removeEventFilter(this);
    FContent = Content;
    if (Content == nullptr) return;
    Content->installEventFilter(this);
    FHad = true;
  }

  void Follow() {
    QWidget* Content = FSub->widget();
    if (Content == nullptr) {
      if (FHad) FSub->deleteLater();
      return;
    }
    Watch(Content);
    if (Content->isHidden() && FSub->isVisible() && !FSub->isMinimized()) FSub->hide();
  }

  QMdiSubWindow* FSub;
  QPointer<QWidget> FContent;
  bool FHad = false;   // a widget was shown: a subwindow left without one goes
};

}  // namespace

void FollowMdiContent(QMdiSubWindow& Sub) {
  const QString Name = QString::fromLatin1(TqxMdiContentFollower::Name);
  if (Sub.findChild<TqxMdiContentFollower*>(Name, Qt::FindDirectChildrenOnly)) return;
  new TqxMdiContentFollower(Sub);   // owned by Sub
}

QMdiSubWindow* ShowMdiChild(QMdiArea& Area, QWidget* Child, const QSize& Wanted) {
  QMdiSubWindow* Sub = Area.addSubWindow(Child);
  FollowMdiContent(*Sub);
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
  return ScreenRoom(Dialog);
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

// R covers nothing of what must stay in sight (padded as for a place of PlaceFloat's) nor of the
// windows floating already.
bool FloatClearOf(const TqxFloatScene& S, const QRect& R);
// How much of what must stay in sight R covers: of the buttons, then of the rest (padded so).
std::pair<long long, long long> FloatKeepCovered(const TqxFloatScene& S, const QRect& R);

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
    if (TqxModalFloats* F = Find(*Modal)) return *F;
    return *new TqxModalFloats(Modal);
  }

  // Window above this modal window, shown (unless the user had closed it) and raised; never
  // smaller than Least where the screen has room, and once placed never shrunk below Readable for
  // a later window.
  void Take(QWidget* Window, TDock Dock, bool Shown, QSize Least, QSize Readable) {
    const auto Known = std::find_if(FFloats.begin(), FFloats.end(), [Window](const TFloat& F) { return F.Window == Window; });
    const bool New = Known == FFloats.end();
    if (New) {
      Window->setParent(FModal, Window->windowFlags() | Qt::Window);
      Place(*Window, Least);
      FFloats.push_back({Window, std::move(Dock), Least, Readable, Window->size()});
    }
    if (!Shown) return;
    Window->show();
    Window->raise();
    if (!New) return;
    // Only a shown window has its whole least size (its children laid out by its style: a viewer's
    // grows with the name of its file), which its next layout would impose on the place it was
    // given, reaching past it: placed anew at that size.
    if (QLayout* L = Window->layout()) L->activate();
    if (Window->size() == FFloats.back().Given) return;
    Place(*Window, Least);
    FFloats.back().Given = Window->size();
  }

  // Those that cover the modal window's controls where they stand (it grew under them, or shows
  // other controls now) are placed anew, in the order made, where they cover less; it stays.
  void PlaceAnew() {
    for (TFloat& F : FFloats) {
      if (!F.Window || !F.Window->isVisible()) continue;
      TqxFloatScene Scene = FloatScene(*FModal);
      const QRect Was = F.Window->frameGeometry();
      Scene.Floats.erase(std::remove(Scene.Floats.begin(), Scene.Floats.end(), Was), Scene.Floats.end());
      const auto Covered = FloatKeepCovered(Scene, Was);
      if (Covered == std::pair<long long, long long>(0, 0)) continue;
      const QSize Frame = Was.size() - F.Window->size();
      const QRect R = PlaceFloat(Scene, FloatWanted + Frame, FloorOf(*F.Window, F.Least) + Frame);
      if (FloatKeepCovered(Scene, R) >= Covered) continue;
      F.Window->resize(R.size() - Frame);
      F.Window->move(R.topLeft());
      F.Given = F.Window->size();
    }
  }

  // The floats of Modal, when it has any.
  static TqxModalFloats* Find(const QWidget& Modal) {
    return Modal.findChild<TqxModalFloats*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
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
    QSize Least;
    QSize Readable;
    QSize Given;   // the size it was given (the user may have changed it since)
  };

  // The least client size Window floats at: Least, or its own least size where larger, not above
  // the size a float asks for.
  static QSize FloorOf(const QWidget& Window, QSize Least) {
    return Least.expandedTo(Window.minimumSizeHint()).expandedTo(Window.minimumSize()).boundedTo(FloatWanted);
  }

  // Where the scene of the modal window leaves room, at the size a chart or a page reads well.
  void Place(QWidget& Window, QSize Least) {
    // A new window gets decorations like the modal window's (none before the first show).
    const QSize Frame = FModal->frameGeometry().size() - FModal->geometry().size();
    Least = FloorOf(Window, Least);
    TqxFloatScene Scene = FloatScene(*FModal);
    // No room beside the modal window for the first result it makes: the window moves aside (as
    // little as it can) rather than the result covering its controls or shrinking below Least.
    if (const QPoint By = FloatDialogShift(Scene, FloatWanted + Frame, Least + Frame); !By.isNull()) {
      FModal->move(FModal->pos() + By);
      Scene = FloatScene(*FModal);
    }
    QRect R = PlaceFloat(Scene, FloatWanted + Frame, Least + Frame);
    if (!FloatClearOf(Scene, R)) R = MakeRoom(Scene, FloatWanted + Frame, Least + Frame, R);
    Window.resize(R.size() - Frame);
    Window.move(R.topLeft());
  }

  // No place of Least is clear of the modal window's controls and of the windows floating already
  // (a chart beside a wide dialog, then its document's page): those still of the size they were
  // given shrink to the size they read at, toward their top left (covering nothing new), where
  // that opens one; R when it does not (R then covers some of them: cascaded over them).
  QRect MakeRoom(const TqxFloatScene& Scene, QSize Wanted, QSize Least, const QRect& R) {
    TqxFloatScene Less = Scene;
    std::vector<std::pair<TFloat*, QSize>> Shrunk;
    for (TFloat& F : FFloats) {
      if (!F.Window || !F.Window->isVisible() || F.Window->size() != F.Given) continue;
      const QSize Floor = FloorOf(*F.Window, F.Least).expandedTo(F.Readable).boundedTo(F.Given);
      const QRect Was = F.Window->frameGeometry();
      const auto At = std::find(Less.Floats.begin(), Less.Floats.end(), Was);
      if (Floor == F.Given || At == Less.Floats.end()) continue;
      *At = QRect(Was.topLeft(), Was.size() - (F.Given - Floor));
      Shrunk.emplace_back(&F, Floor);
    }
    const QRect Clear = PlaceFloat(Less, Wanted, Least);
    if (Shrunk.empty() || !FloatClearOf(Less, Clear)) return R;
    for (auto& [F, Size] : Shrunk) {
      F->Window->resize(Size);
      F->Given = Size;
    }
    return Clear;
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
        Of(Next).Take(F.Window, std::move(F.Dock), Shown, F.Least, F.Readable);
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

bool FloatAboveModal(QWidget* Window, std::function<void(QWidget*, bool)> Dock, QSize Least, QSize Readable) {
  QWidget* Modal = QApplication::activeModalWidget();
  if (Window == nullptr || Modal == nullptr || Modal == Window || !Modal->isVisible()) return false;
  if (qobject_cast<QMdiSubWindow*>(Window->parentWidget()) != nullptr) return false;   // docked already
  TqxModalFloats::Of(Modal).Take(Window, std::move(Dock), true, Least, Readable.isValid() ? Readable : Least);
  return true;
}

void PlaceFloatsAnew(const QWidget& Modal) {
  if (TqxModalFloats* F = TqxModalFloats::Find(Modal)) F->PlaceAnew();
}

namespace {
constexpr const char* FloatMayCoverProperty = "qxFloatMayCover";
}  // namespace

void SetFloatMayCover(QWidget& W) { W.setProperty(FloatMayCoverProperty, true); }

namespace {

// What a floated window must leave in sight: what the user clicks, picks from or types into.
bool FloatKeepsClear(const QWidget& W) {
  return qobject_cast<const QAbstractButton*>(&W) || qobject_cast<const QAbstractItemView*>(&W) ||
         qobject_cast<const QLineEdit*>(&W) || qobject_cast<const QComboBox*>(&W) ||
         qobject_cast<const QAbstractSpinBox*>(&W) || qobject_cast<const QTextEdit*>(&W) ||
         qobject_cast<const QPlainTextEdit*>(&W) || qobject_cast<const QTabBar*>(&W) ||
         qobject_cast<const QAbstractSlider*>(&W);
}

// The part of W its parents show, in screen coordinates (empty when scrolled out of sight).
QRect FloatVisiblePart(const QWidget& W, const QWidget& Dialog) {
  QRect R(W.mapTo(&Dialog, QPoint(0, 0)), W.size());
  for (const QWidget* P = W.parentWidget(); P != nullptr && P != &Dialog; P = P->parentWidget())
    R &= QRect(P->mapTo(&Dialog, QPoint(0, 0)), P->size());
  R &= Dialog.rect();
  return R.translated(Dialog.geometry().topLeft());
}

// W, or a widget holding it inside Dialog, is marked by SetFloatMayCover.
bool FloatMayCover(const QWidget& W, const QWidget& Dialog) {
  for (const QWidget* P = &W; P != nullptr && P != &Dialog; P = P->parentWidget())
    if (P->property(FloatMayCoverProperty).toBool()) return true;
  return false;
}

// The pages of the tab widgets shown in Dialog that are not in front: the user may switch to them
// while a window floats, so they are laid out where they would show (over the page in front).
void FloatLayOutHiddenTabs(const QWidget& Dialog) {
  for (QTabWidget* T : Dialog.findChildren<QTabWidget*>()) {
    const QWidget* Front = T->currentWidget();
    if (!T->isVisible() || Front == nullptr) continue;
    for (int i = 0; i < T->count(); ++i) {
      QWidget* Page = T->widget(i);
      if (Page == Front || Page->isVisible()) continue;
      if (Page->geometry() != Front->geometry()) Page->setGeometry(Front->geometry());
      // A hidden page gets no resize event to tell its layout: laid out anew at once.
      if (QLayout* L = Page->layout()) {
        L->invalidate();
        L->activate();
      }
    }
  }
}

// W lies on a page of a tab widget shown in Dialog that is not in front, and shows with it.
bool FloatOnHiddenTab(const QWidget& W, const QWidget& Dialog) {
  for (const QWidget* P = &W; P != nullptr && P != &Dialog; P = P->parentWidget()) {
    const auto* Stack = qobject_cast<const QStackedWidget*>(P->parentWidget());
    const auto* Tabs = Stack != nullptr ? qobject_cast<const QTabWidget*>(Stack->parentWidget()) : nullptr;
    if (Tabs == nullptr || Tabs->indexOf(P) < 0 || P == Tabs->currentWidget()) continue;
    return Tabs->isVisible() && W.isVisibleTo(P);
  }
  return false;
}

long long FloatArea(const QRect& R) { return R.isEmpty() ? 0 : static_cast<long long>(R.width()) * R.height(); }

long long FloatCovered(const QRect& R, const std::vector<QRect>& Rects) {
  long long A = 0;
  for (const QRect& O : Rects) A += FloatArea(R & O);
  return A;
}

// The gap between two rectangles (0 when they touch or overlap), squared.
long long FloatGap2(const QRect& A, const QRect& B) {
  const long long Dx = std::max({0, B.left() - A.right() - 1, A.left() - B.right() - 1});
  const long long Dy = std::max({0, B.top() - A.bottom() - 1, A.top() - B.bottom() - 1});
  return Dx * Dx + Dy * Dy;
}

// The empty rectangles of Room among Obstacles that cannot grow right or down: for every corner
// where a free column and a free row begin (the room's edge or just past an obstacle), the
// staircase of widths that the obstacles below it leave. Every largest empty rectangle is one.
std::vector<QRect> FloatFreeRects(const QRect& Room, const std::vector<QRect>& Obstacles) {
  std::vector<QRect> Obs;
  for (const QRect& O : Obstacles)
    if (const QRect C = O & Room; !C.isEmpty()) Obs.push_back(C);
  std::vector<int> Lefts{Room.left()}, Tops{Room.top()};
  for (const QRect& O : Obs) {
    if (O.right() < Room.right()) Lefts.push_back(O.right() + 1);
    if (O.bottom() < Room.bottom()) Tops.push_back(O.bottom() + 1);
  }
  for (std::vector<int>* V : {&Lefts, &Tops}) {
    std::sort(V->begin(), V->end());
    V->erase(std::unique(V->begin(), V->end()), V->end());
  }
  std::vector<QRect> Free;
  for (const int L : Lefts)
    for (const int T : Tops) {
      if (std::any_of(Obs.begin(), Obs.end(), [&](const QRect& O) { return O.contains(L, T); })) continue;
      int Right = Room.right();
      bool Closed = false;
      // Obstacles reaching row T come first (their top counts as T), then the lower ones by top.
      std::vector<const QRect*> Below;
      for (const QRect& O : Obs)
        if (O.right() >= L && O.bottom() >= T) Below.push_back(&O);
      std::stable_sort(Below.begin(), Below.end(),
                       [T](const QRect* A, const QRect* B) { return std::max(A->top(), T) < std::max(B->top(), T); });
      for (const QRect* O : Below) {
        if (O->left() > Right) continue;
        const int Top = std::max(O->top(), T);
        if (Top > T) Free.emplace_back(QPoint(L, T), QPoint(Right, Top - 1));
        if (O->left() <= L) {
          Closed = true;
          break;
        }
        Right = O->left() - 1;
      }
      if (!Closed) Free.emplace_back(QPoint(L, T), QPoint(Right, Room.bottom()));
    }
  const auto Order = [](const QRect& A, const QRect& B) {
    return std::make_tuple(A.top(), A.left(), A.bottom(), A.right()) < std::make_tuple(B.top(), B.left(), B.bottom(), B.right());
  };
  std::sort(Free.begin(), Free.end(), Order);
  Free.erase(std::unique(Free.begin(), Free.end()), Free.end());
  return Free;
}

// How good a place is; greater is better, compared field by field.
struct TqxFloatRank {
  long long Size;       // 11 for the wanted size, else its share of the wanted area in tenths
  long long Spare;      // minus the area of what the window may cover (a manager's tree) covered
  long long Floats;     // minus the area of earlier floats covered
  int Outside;          // 1 beside the dialog (or over its margin only), 0 over it
  long long Away;       // beside: minus (side, distance); over: the distance from the buttons
  long long Over;       // minus the area of the dialog covered
  auto Key() const { return std::make_tuple(Size, Spare, Floats, Outside, Away, Over); }
};

TqxFloatRank FloatRankOf(const TqxFloatScene& S, const QRect& R, const QSize& Wanted, int Gap) {
  TqxFloatRank K{};
  const long long WantedArea = std::max(1LL, static_cast<long long>(Wanted.width()) * Wanted.height());
  K.Size = R.size() == Wanted ? 11 : 10 * FloatArea(R) / WantedArea;
  K.Spare = -FloatCovered(R, S.Spare);
  K.Floats = -FloatCovered(R, S.Floats);
  // Beside the dialog also where it covers no more than the dialog's margin, a tenth of itself.
  const QRect& D = S.Dialog;
  K.Outside = FloatArea(R & D) * 10 <= FloatArea(R) ? 1 : 0;
  if (K.Outside == 1) {
    // Right, left, below, above (the side it stands out most beyond), each nearest the dialog and
    // aligned with its top or left edge.
    const int Beyond[] = {R.right() - D.right(), D.left() - R.left(), R.bottom() - D.bottom(), D.top() - R.top()};
    const int Side = static_cast<int>(std::max_element(std::begin(Beyond), std::end(Beyond)) - std::begin(Beyond));
    const int Apart[] = {R.left() - D.right() - 1, D.left() - R.right() - 1, R.top() - D.bottom() - 1,
                         D.top() - R.bottom() - 1};
    const long long Off = Side < 2 ? std::abs(R.top() - D.top()) : std::abs(R.left() - D.left());
    K.Away = -(Side * 100000000LL + std::abs(Apart[Side] - Gap) * 10000LL + Off);
  } else {
    long long Near = std::numeric_limits<long long>::max();
    for (const QRect& B : S.Buttons) Near = std::min(Near, FloatGap2(R, B));
    K.Away = S.Buttons.empty() ? 0 : Near;
  }
  K.Over = -FloatArea(R & D);
  return K;
}

// The positions worth trying for a window of size Size inside the free rectangle F: its corners,
// and touching the dialog or an earlier float where that lies inside F.
std::vector<QPoint> FloatPositions(const TqxFloatScene& S, const QRect& F, const QSize& Size, int Gap) {
  const int X0 = F.left(), X1 = F.right() + 1 - Size.width();
  const int Y0 = F.top(), Y1 = F.bottom() + 1 - Size.height();
  std::vector<int> Xs{X0, X1, S.Dialog.right() + 1 + Gap, S.Dialog.left() - Gap - Size.width(), S.Dialog.left(),
                      S.Dialog.right() + 1 - Size.width()};
  std::vector<int> Ys{Y0, Y1, S.Dialog.bottom() + 1 + Gap, S.Dialog.top() - Gap - Size.height(), S.Dialog.top(),
                      S.Dialog.bottom() + 1 - Size.height()};
  for (const QRect& O : S.Floats) {
    Xs.insert(Xs.end(), {O.right() + 1 + Gap, O.left() - Gap - Size.width()});
    Ys.insert(Ys.end(), {O.bottom() + 1 + Gap, O.top() - Gap - Size.height()});
  }
  std::vector<QPoint> P;
  for (const int X : Xs)
    for (const int Y : Ys)
      if (X >= X0 && X <= X1 && Y >= Y0 && Y <= Y1) P.emplace_back(X, Y);
  return P;
}

}  // namespace

TqxFloatScene FloatScene(const QWidget& Dialog) {
  TqxFloatScene S;
  S.Room = ScreenRoom(Dialog);
  S.Dialog = Dialog.frameGeometry();
  // The title bar the window system draws above the client area holds the window's own buttons
  // (close, minimize) and is where the user takes the window to move it.
  if (const int Title = Dialog.geometry().top() - S.Dialog.top(); Title > 0)
    S.Keep.emplace_back(S.Dialog.topLeft(), QSize(S.Dialog.width(), Title));
  FloatLayOutHiddenTabs(Dialog);
  for (const QWidget* W : Dialog.findChildren<QWidget*>()) {
    if (W->window() == &Dialog) {
      if (!(W->isVisible() || FloatOnHiddenTab(*W, Dialog)) || !FloatKeepsClear(*W)) continue;
      const QRect R = FloatVisiblePart(*W, Dialog);
      if (R.isEmpty()) continue;
      if (FloatMayCover(*W, Dialog)) {
        S.Spare.push_back(R);
        continue;
      }
      S.Keep.push_back(R);
      if (qobject_cast<const QPushButton*>(W)) S.Buttons.push_back(R);
    } else if (W->parentWidget() == &Dialog && W->isWindow() && W->isVisible()) {
      const QRect Frame = W->frameGeometry();
      S.Floats.push_back(Frame);
      if (const int Bar = W->geometry().top() - Frame.top(); Bar > 0)
        S.FloatBars.emplace_back(Frame.topLeft(), QSize(Frame.width(), Bar));
    }
  }
  return S;
}

namespace {

constexpr int FloatGap = 8;   // from the dialog's edge, and around what stays in sight

std::vector<QRect> FloatPadded(const std::vector<QRect>& Rects) {
  std::vector<QRect> P;
  for (const QRect& K : Rects) P.push_back(K.adjusted(-FloatGap / 2, -FloatGap / 2, FloatGap / 2, FloatGap / 2));
  return P;
}

// The best place of at least Least (Wanted and Least bounded by the room already) that covers
// nothing of Keep, nor of Spare unless OverSpare, nor of the floats unless OverFloats.
std::optional<QRect> FloatClearPlace(const TqxFloatScene& S, QSize Wanted, QSize Least, bool OverSpare, bool OverFloats) {
  std::vector<QRect> Obstacles = FloatPadded(S.Keep);
  if (!OverSpare) {
    const std::vector<QRect> Spare = FloatPadded(S.Spare);
    Obstacles.insert(Obstacles.end(), Spare.begin(), Spare.end());
  }
  if (!OverFloats) {
    Obstacles.insert(Obstacles.end(), S.Floats.begin(), S.Floats.end());
  } else {
    const std::vector<QRect> Bars = FloatPadded(S.FloatBars);
    Obstacles.insert(Obstacles.end(), Bars.begin(), Bars.end());
  }
  std::optional<std::pair<TqxFloatRank, QRect>> Best;
  for (const QRect& F : FloatFreeRects(S.Room, Obstacles)) {
    const QSize Size = Wanted.boundedTo(F.size());
    if (Size.width() < Least.width() || Size.height() < Least.height()) continue;
    for (const QPoint& P : FloatPositions(S, F, Size, FloatGap)) {
      const QRect R(P, Size);
      const TqxFloatRank K = FloatRankOf(S, R, Wanted, FloatGap);
      if (!Best || K.Key() > Best->first.Key()) Best.emplace(K, R);
    }
  }
  if (!Best) return std::nullopt;
  return Best->second;
}

// How much a place covers: of the buttons, of the rest that stays in sight, of what the window
// may cover, of the earlier floats (areas, padded as for a clear place); less is better.
using TqxFloatCover = std::tuple<long long, long long, long long, long long>;

// Where every place of Least covers some of what should stay in sight: the one that covers least,
// tried where free columns and rows begin, and what it covers.
std::pair<TqxFloatCover, QRect> FloatLeastCovering(const TqxFloatScene& S, QSize Least) {
  const std::vector<QRect> Keep = FloatPadded(S.Keep), Spare = FloatPadded(S.Spare);
  std::vector<int> Xs{S.Room.left(), S.Room.right() + 1 - Least.width()};
  std::vector<int> Ys{S.Room.top(), S.Room.bottom() + 1 - Least.height()};
  for (const std::vector<QRect>* Rects : {&Keep, &Spare})
    for (const QRect& K : *Rects) {
      Xs.insert(Xs.end(), {K.right() + 1, K.left() - Least.width()});
      Ys.insert(Ys.end(), {K.bottom() + 1, K.top() - Least.height()});
    }
  const std::vector<QRect> Buttons = FloatPadded(S.Buttons);
  std::optional<std::pair<TqxFloatCover, QRect>> Best;
  for (const int X : Xs)
    for (const int Y : Ys) {
      const QRect R(QPoint(std::clamp(X, S.Room.left(), S.Room.right() + 1 - Least.width()),
                           std::clamp(Y, S.Room.top(), S.Room.bottom() + 1 - Least.height())),
                    Least);
      const TqxFloatCover Covered(FloatCovered(R, Buttons), FloatCovered(R, Keep), FloatCovered(R, Spare),
                                  FloatCovered(R, S.Floats));
      if (!Best || Covered < Best->first) Best.emplace(Covered, R);
    }
  return *Best;
}

// The scene with its dialog (and what lies in it) moved by By.
TqxFloatScene FloatSceneMoved(const TqxFloatScene& S, const QPoint& By) {
  TqxFloatScene M = S;
  M.Dialog.translate(By);
  for (std::vector<QRect>* Rects : {&M.Keep, &M.Buttons, &M.Spare})
    for (QRect& R : *Rects) R.translate(By);
  return M;
}

bool FloatClearOf(const TqxFloatScene& S, const QRect& R) {
  return FloatCovered(R, FloatPadded(S.Keep)) == 0 && FloatCovered(R, S.Floats) == 0;
}

std::pair<long long, long long> FloatKeepCovered(const TqxFloatScene& S, const QRect& R) {
  return {FloatCovered(R, FloatPadded(S.Buttons)), FloatCovered(R, FloatPadded(S.Keep))};
}

}  // namespace

QRect PlaceFloat(const TqxFloatScene& S, QSize Wanted, QSize Least) {
  if (S.Room.isEmpty()) return QRect(S.Dialog.topLeft(), Wanted);   // no screen to fit
  Wanted = Wanted.boundedTo(S.Room.size()).expandedTo(QSize(1, 1));
  Least = Least.boundedTo(Wanted);
  // First what the window may cover stays clear too, then the earlier floats: only where that
  // leaves no place of Least may the window cover some of them (the least it can, by its rank).
  const std::pair<bool, bool> Tiers[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& [OverSpare, OverFloats] : Tiers) {
    if ((OverSpare && S.Spare.empty()) || (OverFloats && S.Floats.empty())) continue;
    if (const std::optional<QRect> R = FloatClearPlace(S, Wanted, Least, OverSpare, OverFloats)) return *R;
  }
  return FloatLeastCovering(S, Least).second;
}

int FloatBesideWidth(const QWidget& Window) {
  const int Decoration = Window.frameGeometry().width() - Window.geometry().width();
  return ScreenRoom(Window).width() - FloatGap - (FloatChartLeast.width() + Decoration);
}

namespace {

// The least move of the dialog, within the room, that opens a strip of the wanted size, else of
// the least, beside it (to its right, left, below, above) where Clear (the scene so moved, the
// size) finds a place; (0, 0) when none does.
QPoint FloatStripShift(const TqxFloatScene& S, QSize Wanted, QSize Least,
                       const std::function<bool(const TqxFloatScene&, QSize)>& Clear) {
  const QRect& D = S.Dialog;
  for (const QSize& Size : {Wanted, Least}) {
    const int W = Size.width() + FloatGap, H = Size.height() + FloatGap;
    const QPoint Moves[] = {QPoint(std::min(0, S.Room.right() + 1 - W - (D.right() + 1)), 0),
                            QPoint(std::max(0, S.Room.left() + W - D.left()), 0),
                            QPoint(0, std::min(0, S.Room.bottom() + 1 - H - (D.bottom() + 1))),
                            QPoint(0, std::max(0, S.Room.top() + H - D.top()))};
    std::optional<QPoint> Best;
    for (const QPoint& By : Moves) {
      if (!S.Room.contains(D.translated(By))) continue;
      if (Best && By.manhattanLength() >= Best->manhattanLength()) continue;
      if (Clear(FloatSceneMoved(S, By), Size)) Best = By;
    }
    if (Best) return *Best;
  }
  return {};
}

}  // namespace

QPoint FloatDialogShift(const TqxFloatScene& S, QSize Wanted, QSize Least) {
  if (S.Room.isEmpty()) return {};
  Wanted = Wanted.boundedTo(S.Room.size()).expandedTo(QSize(1, 1));
  Least = Least.boundedTo(Wanted);
  if (FloatClearPlace(S, Wanted, Least, false, false)) return {};
  if (!S.Floats.empty()) {
    // Windows float already: no move while a place clear of the controls is left (over a
    // manager's tree, or cascaded over them); else they stay where they are, and the dialog moves
    // only where none of them then covers its controls.
    if (FloatClearPlace(S, Wanted, Least, true, true)) return {};
    return FloatStripShift(S, Wanted, Least, [Wanted](const TqxFloatScene& M, QSize Size) {
      const std::vector<QRect> Keep = FloatPadded(M.Keep);
      const auto Covers = [&Keep](const QRect& F) { return FloatCovered(F, Keep) > 0; };
      return std::none_of(M.Floats.begin(), M.Floats.end(), Covers) &&
             FloatClearPlace(M, Wanted, Size, true, true).has_value();
    });
  }
  // The least moves that open a strip beside the dialog, the dialog kept on the screen; the
  // smallest that leaves a place which covers nothing.
  if (const QPoint By = FloatStripShift(S, Wanted, Least, [Wanted](const TqxFloatScene& M, QSize Size) {
        return FloatClearPlace(M, Wanted, Size, false, false).has_value();
      });
      !By.isNull())
    return By;
  const QRect& D = S.Dialog;
  // No move opens such a strip (a dialog too large for one beside it): the move to an edge or a
  // corner of the room after which the window covers least (of the buttons first, then of the
  // other controls, then of what it may cover), where that is less than where the dialog stands;
  // the shortest of equal ones.
  std::pair<TqxFloatCover, QPoint> Best(FloatLeastCovering(S, Least).first, QPoint());
  for (const int Dx : {0, S.Room.left() - D.left(), S.Room.right() - D.right()})
    for (const int Dy : {0, S.Room.top() - D.top(), S.Room.bottom() - D.bottom()}) {
      const QPoint By(Dx, Dy);
      if (By.isNull() || !S.Room.contains(D.translated(By))) continue;
      const TqxFloatCover Covered = FloatLeastCovering(FloatSceneMoved(S, By), Least).first;
      if (Covered < Best.first || (Covered == Best.first && !Best.second.isNull() &&
                                   By.manhattanLength() < Best.second.manhattanLength()))
        Best = {Covered, By};
    }
  return Best.second;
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
