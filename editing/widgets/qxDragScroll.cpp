/*
 * Repeats the owner's step on a timer, using the latest pointer position, until the drag is over.
 */
#include "qxDragScroll.h"

#include <QApplication>
#include <QWidget>

TqxDragScroll::TqxDragScroll(QWidget& Owner, std::function<void(QPoint At)> Step, std::function<void()> Ended)
    : FOwner(Owner), FStep(std::move(Step)), FEnded(std::move(Ended)) {
  // The timer is also a member: destroyed before the owner's QWidget part, it leaves the child
  // list and is not deleted twice.
  FTimer.setParent(&Owner);
  FTimer.setObjectName("DragScrollTimer");
  FTimer.setInterval(Interval);
  QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Tick(); });
}

void TqxDragScroll::Start(QPoint At) {
  FPoint = At;
  FTimer.start();
}

void TqxDragScroll::Tick() {
  if (!FOwner.isVisible() || !(QApplication::mouseButtons() & Qt::LeftButton)) {
    FTimer.stop();
    if (FEnded) FEnded();
    return;
  }
  FStep(FPoint);
}
