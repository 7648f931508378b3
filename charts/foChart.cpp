/*
 * Shows a chart document in a widget with a navigation bar, a 3D bar and a menu, and lets the user
 * zoom, pan, track the cursor, save, print and copy. Zooming and panning read the displayed
 * ranges, write new ones into the document's axes and mark the drawing stale. A stale drawing is
 * rebuilt as a whole new QChart, at once if the widget is visible, otherwise when it is shown or
 * its view is asked for. Option dialogs edit the document directly and redraw through a callback.
 * The crosshair belongs to the current QChart, so it does not outlive a rebuild.
 */
#include "foChart.h"

#include "foChartOptions.h"

#include <algorithm>
#include <QAbstractAxis>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "qxChartAxes.h"
#include "qxChartRender.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxHelpContexts.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxSafeSave.h"

namespace {
QString FoChartQ(const std::string& S) { return QString::fromStdString(S); }
}  // namespace

TfoChart::TfoChart(std::unique_ptr<TqxChartDocument> Document, QWidget* Parent)
    : QWidget(Parent), FDocument(std::move(Document)) {
  // A null document becomes an empty one, so the other methods can use FDocument without testing
  // it.
  if (!FDocument) FDocument = std::make_unique<TqxChartDocument>();
  setWindowTitle(FoChartQ(FDocument->Caption));
  setFocusPolicy(Qt::StrongFocus);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  FNavBar = new QWidget(this);
  FNavBar->setFixedHeight(29);
  auto* Nav = new QHBoxLayout(FNavBar);
  Nav->setContentsMargins(2, 1, 2, 1);
  // Adds a button to the bar, connects its slot and returns it, so that the caller can still set a
  // name, arrow or tooltip.
  auto Button = [&](const QString& Text, auto Slot) {
    auto* B = new QToolButton(FNavBar);
    B->setText(Text);
    B->setAutoRaise(true);
    Nav->addWidget(B);
    connect(B, &QToolButton::clicked, this, Slot);
    return B;
  };
  // Gets an empty slot here because the real one needs the button's own pointer to place the menu;
  // it is connected two lines below.
  QToolButton* Options = Button("Opções", [] {});
  Options->setObjectName("btnOpcoes");
  connect(Options, &QToolButton::clicked, this, [this, Options] { FMenu->popup(Options->mapToGlobal(QPoint(0, 0))); });
  Button("Normal", [this] { UndoZoom(); })->setObjectName("btnNormal");
  auto Arrow = [&](Qt::ArrowType Type, auto Slot) { Button(QString(), Slot)->setArrowType(Type); };
  // The arrows tell where the drawing goes, so the range moves the other way: the left arrow turns
  // an X range of 0 to 50 into 5 to 55.
  Arrow(Qt::LeftArrow, [this] { PanBy(true, 10); });
  Arrow(Qt::UpArrow, [this] { PanBy(false, -10); });
  Arrow(Qt::DownArrow, [this] { PanBy(false, 10); });
  Arrow(Qt::RightArrow, [this] { PanBy(true, -10); });
  Button("+", [this] { ZoomBy(120); })->setToolTip("Aumentar");
  Button("-", [this] { ZoomBy(80); })->setToolTip("Diminuir");
  Button("A&juda", [this] { ShowHelp(); });
  Nav->addStretch();
  Layout->addWidget(FNavBar);

  FView = new QChartView(this);
  FView->setRenderHint(QPainter::Antialiasing);
  // Mouse events of a scroll area arrive at its viewport, so the filter goes there. Without mouse
  // tracking, moves would be reported only while a button is held.
  FView->viewport()->installEventFilter(this);
  FView->viewport()->setMouseTracking(true);
  Layout->addWidget(FView, 1);

  // The 3D bar keeps its place and its controls, but the chart is always drawn flat.
  F3DBar = new QWidget(this);
  F3DBar->setFixedHeight(41);
  auto* Bar = new QHBoxLayout(F3DBar);
  F3DCheck = new QCheckBox("3D:", F3DBar);
  F3DCheck->setChecked(false);
  Bar->addWidget(F3DCheck);
  Bar->addWidget(new QLabel("2D", F3DBar));
  auto* Percent = new QScrollBar(Qt::Horizontal, F3DBar);
  Percent->setRange(1, 100);
  Percent->setValue(15);
  Bar->addWidget(Percent, 1);
  Bar->addWidget(new QLabel("3D", F3DBar));
  Bar->addWidget(new QLabel("Rotação", F3DBar));
  auto* Rotation = new QScrollBar(Qt::Horizontal, F3DBar);
  Rotation->setRange(270, 360);
  Rotation->setValue(360);
  Bar->addWidget(Rotation, 1);
  F3DBar->setEnabled(false);
  Layout->addWidget(F3DBar);

  // Must come after the bars and the view are created, because the menu connects to FView at once.
  BuildMenu();
  resize(500, 400);
  // The widget is not visible yet, so this only marks the drawing stale; the first rendering waits
  // for showEvent or View().
  Invalidate();
}

TfoChart::~TfoChart() = default;

void TfoChart::BuildMenu() {
  FMenu = new QMenu(this);
  QAction* General = FMenu->addAction("Opções &Gerais ...");
  General->setShortcut(QKeySequence("Ctrl+G"));
  // The dialog works on the live chart and redraws through the callback. Its result is not looked
  // at: the check box is synchronised with View3D however it was closed.
  connect(General, &QAction::triggered, this, [this] {
    TgrDialogo_OpcoesGeraisGrafico D(FDocument->Chart, [this] { Rebuild(); }, this);
    D.exec();
    F3DCheck->setChecked(FDocument->Chart.View3D);
  });
  FSeriesMenu = FMenu->addMenu("Propriedade das Séries");
  // Filled again at each opening, so the submenu follows the document's current series.
  connect(FMenu, &QMenu::aboutToShow, this, [this] { FillSeriesMenu(); });
  FMenu->addSeparator();
  FTrackAction = FMenu->addAction("&Rastrear Cursor");
  FTrackAction->setCheckable(true);
  connect(FTrackAction, &QAction::toggled, this, [this](bool On) { SetTracking(On); });
  FDestroyAction = FMenu->addAction("&Destruir Gráfico ao Fechar");
  FDestroyAction->setCheckable(true);
  // Set before the connection below, so the initial state is not written back to the document.
  FDestroyAction->setChecked(FDocument->DestroyOnClose);
  connect(FDestroyAction, &QAction::toggled, this, [this](bool On) { FDocument->DestroyOnClose = On; });
  FTopAction = FMenu->addAction("Sempre no &Topo");
  FTopAction->setCheckable(true);
  connect(FTopAction, &QAction::toggled, this, [this](bool On) {
    if (isWindow()) {
      // Changing a window flag hides the widget in Qt, hence the show() after it. An embedded
      // chart is not a window and is left alone.
      setWindowFlag(Qt::WindowStaysOnTopHint, On);
      show();
    }
  });
  FMenu->addSeparator();
  QAction* Print = FMenu->addAction("&Imprimir");
  Print->setShortcut(QKeySequence("Ctrl+I"));
  connect(Print, &QAction::triggered, this, [this] { PrintDialog(); });
  QAction* Copy = FMenu->addAction("&Copiar");
  Copy->setShortcut(QKeySequence("Ctrl+C"));
  connect(Copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
  FMenu->addSeparator();
  QAction* Save = FMenu->addAction("&Salvar Como ...");
  Save->setShortcut(QKeySequence("Ctrl+S"));
  connect(Save, &QAction::triggered, this, [this] { SaveAsDialog(); });
  FMenu->addSeparator();
  QMenu* View = FMenu->addMenu("Visualizar");
  QAction* Nav = View->addAction("Barra de Navegação");
  Nav->setCheckable(true);
  Nav->setChecked(true);
  connect(Nav, &QAction::toggled, this, [this](bool On) {
    FNavBar->setVisible(On);
    // Hiding the bar also hides the options button, so a right click on the view then opens the
    // menu. Under the default policy customContextMenuRequested is not emitted.
    FView->setContextMenuPolicy(On ? Qt::DefaultContextMenu : Qt::CustomContextMenu);
  });
  connect(FView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { FMenu->popup(FView->mapToGlobal(P)); });
  QAction* Bar3D = View->addAction("Barra 3D");
  Bar3D->setCheckable(true);
  Bar3D->setChecked(true);
  connect(Bar3D, &QAction::toggled, this, [this](bool On) { F3DBar->setVisible(On); });
  // Adding the actions to the widget makes their shortcuts work with the menu closed. The context
  // set below limits them to this widget and its children, so several open charts do not compete
  // for the same keys.
  addActions({Print, Copy, Save});
  for (QAction* A : {Print, Copy, Save}) A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void TfoChart::FillSeriesMenu() {
  FSeriesMenu->clear();
  for (std::size_t I = 0; I < Chart().Series.size(); ++I) {
    QAction* A = FSeriesMenu->addAction(FoChartQ(Chart().Series[I].Title));
    A->setObjectName("MS_" + QString::number(I));
    connect(A, &QAction::triggered, this, [this, I] {
      // The action holds an index, not a reference, and the series list may have become shorter
      // since the menu was filled.
      if (I >= Chart().Series.size()) return;
      auto D = CreateSeriesOptionsDialog(FDocument->Chart.Series[I], [this] { Rebuild(); }, this);
      D->exec();
      Rebuild();
    });
  }
}

// Brings the drawing up to date first, so saving, printing and copying through this method never
// use a stale chart.
QChartView& TfoChart::View() const {
  EnsureRendered();
  return *FView;
}

// While the widget is hidden, any number of changes costs a single rendering later.
void TfoChart::Invalidate() {
  FStale = true;
  if (isVisible()) EnsureRendered();
}

void TfoChart::EnsureRendered() const {
  // The cast lets const callers such as View() trigger the delayed drawing.
  if (FStale) const_cast<TfoChart*>(this)->Rebuild();
}

void TfoChart::Rebuild() {
  FStale = false;
  auto* Chart = new QChart;
  RenderChart(FDocument->Chart, *Chart);
  QChart* Old = FView->chart();
  FView->setChart(Chart);
  // setChart hands the previous chart back to the caller, who must delete it. The crosshair lines
  // are its children and die with it, so their pointers are cleared next.
  delete Old;
  FCrossH = FCrossV = nullptr;
}

void TfoChart::CurrentRanges(double& XLo, double& XHi, double& YLo, double& YHi) const {
  AxisDisplayRange(FDocument->Chart, true, XLo, XHi);
  AxisDisplayRange(FDocument->Chart, false, YLo, YHi);
}

// Fixes both axes, even when just one direction has changed; they stay fixed until UndoZoom makes
// them automatic again.
void TfoChart::SetRanges(double XLo, double XHi, double YLo, double YHi) {
  auto& C = FDocument->Chart;
  C.BottomAxis.Automatic = C.LeftAxis.Automatic = false;
  C.BottomAxis.Minimum = XLo;
  C.BottomAxis.Maximum = XHi;
  C.LeftAxis.Minimum = YLo;
  C.LeftAxis.Maximum = YHi;
  Invalidate();
}

// Scales both ranges about their midpoints; Percent must be positive. With 120, a range of 0 to 10
// has half-width 5 * 100 / 120 = 4.17 and becomes 0.83 to 9.17; with 80 it becomes -1.25 to 11.25.
void TfoChart::ZoomBy(double Percent) {
  double XLo, XHi, YLo, YHi;
  CurrentRanges(XLo, XHi, YLo, YHi);
  auto Scale = [&](double& Lo, double& Hi) {
    const double Mid = (Lo + Hi) / 2, Half = (Hi - Lo) / 2 * 100 / Percent;
    Lo = Mid - Half;
    Hi = Mid + Half;
  };
  Scale(XLo, XHi);
  Scale(YLo, YHi);
  SetRanges(XLo, XHi, YLo, YHi);
}

void TfoChart::UndoZoom() {
  auto& C = FDocument->Chart;
  C.BottomAxis.Automatic = C.LeftAxis.Automatic = true;
  Invalidate();
}

// Percent is a share of the displayed range, and a positive value raises both limits.
void TfoChart::PanBy(bool Horizontal, double Percent) {
  double XLo, XHi, YLo, YHi;
  CurrentRanges(XLo, XHi, YLo, YHi);
  if (Horizontal) {
    const double D = (XHi - XLo) * Percent / 100;
    XLo += D;
    XHi += D;
  } else {
    const double D = (YHi - YLo) * Percent / 100;
    YLo += D;
    YHi += D;
  }
  SetRanges(XLo, XHi, YLo, YHi);
}

// DX and DY are in axis units, unlike the percentages of PanBy.
void TfoChart::ScrollBy(double DX, double DY) {
  double XLo, XHi, YLo, YHi;
  CurrentRanges(XLo, XHi, YLo, YHi);
  SetRanges(XLo + DX, XHi + DX, YLo + DY, YHi + DY);
}

// The image is encoded in memory first, so a failed encoding throws before the target file is
// touched. The format is BMP whatever the extension of FileName.
void TfoChart::SaveAs(const std::string& FileName) {
  const QImage Image = View().grab().toImage();
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (Image.isNull() || !Image.save(&Buffer, "BMP")) throw Exception("Não foi possível gravar o arquivo " + FileName);
  SaveFileSafely(FileName, std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())));
}

void TfoChart::PrintOn(QPrinter& Printer) {
  QPainter Painter;
  if (!Painter.begin(&Printer)) throw Exception("Não foi possível imprimir em " + Printer.outputFileName().toStdString());
  View().render(&Painter);
  Painter.end();
}

void TfoChart::CopyToClipboard() { QApplication::clipboard()->setImage(View().grab().toImage()); }

void TfoChart::SetCaption(const std::string& Caption) {
  FDocument->Caption = Caption;
  setWindowTitle(FoChartQ(Caption));
  // Inside an MDI area the title the user sees is the subwindow's, so both are set.
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget())) Sub->setWindowTitle(FoChartQ(Caption));
}

void TfoChart::SetTracking(bool On) {
  // setChecked emits toggled, which calls this method again with the same value. That inner call
  // does the work, and the outer one then stops at the FTracking test.
  if (FTrackAction->isChecked() != On) FTrackAction->setChecked(On);
  if (On == FTracking) return;
  FTracking = On;
  if (On) {
    // TrackCursor overwrites the caption with coordinates, so the real one is kept here and
    // restored when tracking ends.
    FDocument->SavedCaption = FDocument->Caption;
    FDocument->Chart.View3D = false;
    F3DCheck->setChecked(false);
  } else {
    SetCaption(FDocument->SavedCaption);
    delete FCrossH;
    delete FCrossV;
    FCrossH = FCrossV = nullptr;
  }
}

// Goes through the menu action, whose toggled signal updates the document, so the two stay in
// agreement.
void TfoChart::SetDestroyOnClose(bool On) { FDestroyAction->setChecked(On); }

void TfoChart::TrackCursor(const QPoint& Pos) {
  QChart* C = FView->chart();
  if (!FTracking || C == nullptr || F3DCheck->isChecked()) return;
  // Two conversions are needed: from viewport pixels to the scene, then to the chart's own
  // coordinates, in which plotArea and the crosshair lines are expressed.
  const QPointF ScenePos = FView->mapToScene(Pos);
  const QPointF ChartPos = C->mapFromScene(ScenePos);
  const QRectF Area = C->plotArea();
  if (!Area.contains(ChartPos)) return;
  // Created at the first move after tracking starts or after a rebuild, which clears the pointers.
  // As children of the chart they are drawn with it.
  if (FCrossH == nullptr) {
    const QPen Pen(Qt::yellow, 1);
    FCrossH = new QGraphicsLineItem(C);
    FCrossV = new QGraphicsLineItem(C);
    FCrossH->setPen(Pen);
    FCrossV->setPen(Pen);
  }
  FCrossH->setLine(Area.left(), ChartPos.y(), Area.right(), ChartPos.y());
  FCrossV->setLine(ChartPos.x(), Area.top(), ChartPos.x(), Area.bottom());
  // The values under the cursor through a series on the drawn axes (bars among other kinds stand
  // on a hidden axis of their own; a logarithmic axis is drawn by an axis of ticks over it).
  QAbstractSeries* Through = nullptr;
  for (QAbstractSeries* S : C->series()) {
    const auto Axes = S->attachedAxes();
    if (std::all_of(Axes.begin(), Axes.end(), [](const QAbstractAxis* A) { return IsAxisDrawn(*A); })) {
      Through = S;
      break;
    }
  }
  // With no such series the crosshair still follows the cursor, but the caption keeps its last
  // text.
  if (Through == nullptr) return;
  const QPointF V = C->mapToValue(ChartPos, Through);
  const std::string Caption = "X = " + FormatFloat(V.x(), 4, 0) + "   " + "Y = " + FormatFloat(V.y(), 4, 0);
  FDocument->Caption = Caption;
  setWindowTitle(FoChartQ(Caption));
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget())) Sub->setWindowTitle(FoChartQ(Caption));
}

bool TfoChart::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FView->viewport() && Event->type() == QEvent::MouseMove)
    TrackCursor(static_cast<QMouseEvent*>(Event)->pos());
  // The move is passed on, so the chart view still handles it.
  return QWidget::eventFilter(Watched, Event);
}

void TfoChart::SaveAsDialog() {
  const auto Name = GetFileChooser().ChooseFileToSave(" Salvar gráfico como ...", "Arquivo Bitmap (*.bmp)|*.bmp", "", "bmp");
  if (!Name) return;
  RunGuarded([&] {
    SaveAs(*Name);
  });
}

void TfoChart::PrintDialog() {
  QPrinter Printer;
  QPrintDialog Dialog(&Printer, this);
  if (Dialog.exec() != QDialog::Accepted) return;
  RunGuarded([&] {
    PrintOn(Printer);
  });
}

void TfoChart::ShowHelp() {
  std::string Page, File, Anchor;
  const auto& Hook = GetHelpHook();
  // Each step feeds the next: context to page, page to file and anchor, then the hook, which is
  // tested for being set before it is called. Failure at any step leads to the notice below.
  if (FindHelpContextPage("1152", Page) && ResolveHelpPage(Page, File, Anchor) && Hook && Hook(File, Anchor)) return;
  GetNotifier().info("Página de ajuda não encontrada.");
}

// Either the chart is destroyed, or the close is refused and the window is minimised in an MDI
// area or hidden elsewhere, keeping the chart alive. Deletion is deferred because this object is
// still handling the event.
void TfoChart::closeEvent(QCloseEvent* Event) {
  if (FDocument->DestroyOnClose) {
    Event->accept();
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget())) Sub->deleteLater();
    else deleteLater();
    return;
  }
  Event->ignore();
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget())) Sub->showMinimized();
  else hide();
}

void TfoChart::keyPressEvent(QKeyEvent* Event) {
  const auto& Series = Chart().Series;
  if (Series.empty()) return;
  const int Key = Event->key();
  if (Event->modifiers() & Qt::ShiftModifier) {
    if (Key == Qt::Key_Left || Key == Qt::Key_Up) ZoomBy(120);
    else if (Key == Qt::Key_Right || Key == Qt::Key_Down) ZoomBy(80);
    return;
  }
  if (Key == Qt::Key_Space) {
    UndoZoom();
    return;
  }
  // Spans of the first series' X and Y values.
  double XR = 0, YR = 0;
  {
    // Steps come from the first series' data, not from the zoomed range: an X span of 200 moves 2
    // units for each arrow key, and a Y span of 50 moves 5 for each page key. A range that cannot
    // be obtained leaves a span of 0, so no movement in that direction.
    double Lo = 0, Hi = 0;
    if (SeriesHorizRange(Series[0], Lo, Hi)) XR = Hi - Lo;
    if (SeriesVertRange(Series[0], Lo, Hi)) YR = Hi - Lo;
  }
  double DX = 0, DY = 0;
  switch (Key) {
    case Qt::Key_PageUp: DY = YR / 10; break;
    case Qt::Key_PageDown: DY = -YR / 10; break;
    // Keys shift the range itself, so Left lowers the X limits, whereas the bar's left arrow
    // raises them.
    case Qt::Key_Left: DX = -XR / 100; break;
    case Qt::Key_Right: DX = XR / 100; break;
    case Qt::Key_Up: DY = YR / 100; break;
    case Qt::Key_Down: DY = -YR / 100; break;
    default: break;
  }
  ScrollBy(DX, DY);
}

void TfoChart::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Only a shown window has a real size: the block writes what the user sees.
  if (isVisible() && FView->width() > 0 && FView->height() > 0) {
    Chart().Width = FView->width();
    Chart().Height = FView->height();
  }
}

void TfoChart::showEvent(QShowEvent* Event) {
  EnsureRendered();
  QWidget::showEvent(Event);
  // Checked at each showing, since the widget may be placed in a subwindow after construction.
  // Staying on top and destroying on close are offered only outside an MDI area.
  const bool Mdi = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
  FTopAction->setVisible(!Mdi);
  FDestroyAction->setVisible(!Mdi);
  F3DCheck->setChecked(false);
}
