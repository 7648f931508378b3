#pragma once
// Drag scrolling of the grids and sheets. While a range selection is dragged with the left
// button held, every tick (Interval ms) hands the pointer's last place to the owner's Step, which
// takes the selection one cell further towards it when it lies outside the cells in view (see
// DragScrollStep, qxGridState.h). The ticks end with Stop, or by themselves when the owner is
// hidden or the button went up without its release reaching the owner; Ended is called then.
#include <functional>

#include <QPoint>
#include <QTimer>

class QWidget;

class TqxDragScroll {
public:
  static constexpr int Interval = 60;

  // The timer is a child of Owner named "DragScrollTimer".
  TqxDragScroll(QWidget& Owner, std::function<void(QPoint At)> Step, std::function<void()> Ended = {});
  TqxDragScroll(const TqxDragScroll&) = delete;
  TqxDragScroll& operator=(const TqxDragScroll&) = delete;

  // At: the pointer in the coordinates Step expects.
  void Start(QPoint At);
  void Move(QPoint At) { FPoint = At; }
  void Stop() { FTimer.stop(); }
  bool Active() const { return FTimer.isActive(); }

private:
  void Tick();

  QWidget& FOwner;
  std::function<void(QPoint)> FStep;
  std::function<void()> FEnded;
  QTimer FTimer;
  QPoint FPoint;
};
