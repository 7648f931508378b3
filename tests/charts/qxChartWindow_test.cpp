// Chart windows, offscreen: the block a new window writes, saving, printing, closing, and the
// Qt Charts renderer with its colour converters.
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QValueAxis>
#include <gtest/gtest.h>

#include "foChart.h"
#include "qxChartRender.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxSeriesList.h"

namespace {

std::filesystem::path ChartWindowFolder() {
  const std::string Dir = MakeUniqueFileName(GetTempDirWithSlash(), "chartwin", "");
  std::filesystem::create_directories(Dir);
  return Dir;
}

std::unique_ptr<TqxChartDocument> OneLine() {
  auto Doc = std::make_unique<TqxChartDocument>("c");
  auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("l", clRed));
  for (int I = 0; I < 5; ++I) AddXY(S, I, I * I);
  return Doc;
}

}  // namespace

TEST(ChartWindow, NewWindowWritesTheDefaultSize) {
  TfoChart W(std::make_unique<TqxChartDocument>("c"));
  std::vector<std::string> Lines;
  W.Document().WriteBlock(Lines, 2);
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], "  <TeeChart:block>");
  EXPECT_NE(Lines[1].find("Width=\"500\" Height=\"330\""), std::string::npos);
  EXPECT_EQ(W.Document().GetBlockDescription(), "Plugin para renderização de gráficos TeeChart");
}

TEST(ChartWindow, SaveAsWritesABitmapAndPrintWritesAPdf) {
  const auto Dir = ChartWindowFolder();
  TfoChart W(OneLine());
  W.show();
  QApplication::processEvents();
  const std::string Bmp = (Dir / "g.bmp").string();
  W.SaveAs(Bmp);
  QImage Image;
  EXPECT_TRUE(Image.load(QString::fromStdString(Bmp), "BMP"));
  EXPECT_FALSE(Image.isNull());
  // A file that cannot be written: the error names the path and nothing else changes.
  const std::string Bad = (Dir / "sem-pasta" / "g.bmp").string();
  try {
    W.SaveAs(Bad);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find(Bad), std::string::npos);
  }
  QPrinter Printer;
  Printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string Pdf = (Dir / "g.pdf").string();
  Printer.setOutputFileName(QString::fromStdString(Pdf));
  W.PrintOn(Printer);
  EXPECT_GT(std::filesystem::file_size(Pdf), 0u);
  std::filesystem::remove_all(Dir);
}

TEST(ChartWindow, ClosingAnMdiChartMinimisesIt) {
  QMdiArea Area;
  Area.resize(800, 600);
  Area.show();
  auto* W = new TfoChart(OneLine());
  QMdiSubWindow* Sub = Area.addSubWindow(W);
  Sub->show();
  QApplication::processEvents();
  QPointer<TfoChart> Alive = W;
  Sub->close();
  QApplication::processEvents();
  ASSERT_TRUE(Alive);
  EXPECT_TRUE(Sub->isMinimized());
}

TEST(ChartWindow, ZoomPanAndUndo) {
  TfoChart W(OneLine());
  // By hand: X 0..4, Y 0..16, shown with 4 % of the span beyond each end (X -0.16..4.16); 80 %
  // shows 1.25 times the span shown, 5.4, about the centre 2.
  W.ZoomBy(80);
  EXPECT_FALSE(W.Chart().BottomAxis.Automatic);
  EXPECT_DOUBLE_EQ(W.Chart().BottomAxis.Minimum, -0.7);
  EXPECT_DOUBLE_EQ(W.Chart().BottomAxis.Maximum, 4.7);
  W.PanBy(true, 10);   // d = 5.4 * 10 / 100
  EXPECT_NEAR(W.Chart().BottomAxis.Minimum, -0.16, 1e-12);
  EXPECT_NEAR(W.Chart().BottomAxis.Maximum, 5.24, 1e-12);
  W.UndoZoom();
  EXPECT_TRUE(W.Chart().BottomAxis.Automatic);
  W.SetTracking(true);
  EXPECT_FALSE(W.Chart().View3D);
  W.SetCaption("outro");
  W.SetTracking(false);
  EXPECT_EQ(W.Document().Caption, "c");   // the caption as it was when tracking began
}

TEST(ChartRenderer, ColourConvertersBothWays) {
  struct Case { TColor Block; QColor Qt; };
  const Case Cases[] = {
      {255, QColor(255, 0, 0)},            // red: low byte
      {16711680, QColor(0, 0, 255)},       // blue: third byte
      {0x008000, QColor(0, 128, 0)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(TColorToQColor(C.Block), C.Qt);
    EXPECT_EQ(QColorToTColor(C.Qt), C.Block);
  }
  EXPECT_EQ(TColorToQColor(clWindow), QColor(255, 255, 255));   // system window colour drawn white
  EXPECT_EQ(TColorToQColor(clNone).alpha(), 0);
  EXPECT_EQ(QColorToTColor(QColor(0, 0, 0, 0)), clNone);
}

TEST(ChartRenderer, ImageHasTheModelsSizeAndShowsTheSeries) {
  TqxChartModel Model;
  Model.Width = 320;
  Model.Height = 200;
  TSeriesList L(Model);
  auto& S = L.GetSeries(L.AddPointSeries("p", clRed));
  for (int I = 0; I < 20; ++I) AddXY(S, I, I % 5);
  auto& B = L.GetSeries(L.AddBoxPlotSeries("b"));
  AddBox(B, "", {9}, 10, 1, 3, 4, 0, 0, 4, 2, clBlue);
  const QImage Image = RenderChartImage(Model);
  EXPECT_EQ(Image.width(), 320);
  EXPECT_EQ(Image.height(), 200);
  bool Red = false, Blue = false;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      Red = Red || (C.red() > 200 && C.green() < 60 && C.blue() < 60);
      Blue = Blue || (C.blue() > 200 && C.red() < 60 && C.green() < 60);
    }
  EXPECT_TRUE(Red);
  EXPECT_TRUE(Blue);   // the box drawn by our own layer
}

// Values spread over 1E-12 or less, which Qt Charts takes for no span at all (it would show 0 .. 1
// with ticks fitted to the tiny span: 1E12 labels and more, a window that never finishes drawing):
// each axis keeps a span Qt holds, about the values, with a handful of ticks.
TEST(ChartRenderer, TinySpansKeepAScaleAboutTheirValues) {
  struct {
    double Lo, Hi;
  } Cases[] = {{-1.00823e-199, -1.02881e-200}, {1, 1 + 1e-13}, {-3e-13, 4e-13}};
  for (const auto& C : Cases) {
    TqxChartModel Model;
    TSeriesList L(Model);
    auto& S = L.GetSeries(L.AddPointSeries("p", clRed));
    AddXY(S, C.Lo, C.Lo);
    AddXY(S, C.Hi, C.Hi);
    QChart Chart;   // never laid out: drawing the old axes would not end
    RenderChart(Model, Chart);
    for (QAbstractAxis* A : Chart.axes()) {
      auto* V = qobject_cast<QValueAxis*>(A);
      ASSERT_NE(V, nullptr);
      EXPECT_GT(V->max() - V->min(), 1e-12) << C.Lo;
      EXPECT_LE(V->min(), C.Lo) << C.Lo;
      EXPECT_GE(V->max(), C.Hi) << C.Lo;
      EXPECT_LE((V->max() - V->min()) / V->tickInterval(), 20) << C.Lo;
    }
  }
}

TEST(ChartWindow, KeysMoveOnlyAChartWithSeries) {
  TfoChart Empty(std::make_unique<TqxChartDocument>("vazio"));
  QKeyEvent ShiftLeft(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
  QApplication::sendEvent(&Empty, &ShiftLeft);
  QKeyEvent Down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(&Empty, &Down);
  EXPECT_TRUE(Empty.Chart().BottomAxis.Automatic);
  EXPECT_TRUE(Empty.Chart().LeftAxis.Automatic);

  TfoChart W(OneLine());
  // By hand: Y 0..16 shown as -0.64..16.64 (4 % beyond each end), scrolled by -16/10.
  QApplication::sendEvent(&W, &Down);
  EXPECT_FALSE(W.Chart().LeftAxis.Automatic);
  EXPECT_DOUBLE_EQ(W.Chart().LeftAxis.Minimum, -2.24);
  EXPECT_DOUBLE_EQ(W.Chart().LeftAxis.Maximum, 15.04);
  QKeyEvent Space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(&W, &Space);
  EXPECT_TRUE(W.Chart().LeftAxis.Automatic);
}

TEST(ChartWindow, AHiddenWindowDrawsWhenShownOrAskedForItsView) {
  // Asked for: the view's chart holds the model's one series, the title set while hidden included.
  {
    TfoChart W(OneLine());
    W.Chart().LeftAxis.Title = "y";
    W.Invalidate();
    ASSERT_EQ(W.View().chart()->series().size(), 1);
  }
  // Shown: drawn before the first paint, without anyone asking.
  {
    TfoChart W(OneLine());
    auto* View = W.findChild<QChartView*>();
    ASSERT_NE(View, nullptr);
    W.show();
    EXPECT_EQ(View->chart()->series().size(), 1);
    // Once on screen, a change of the model is drawn at once.
    W.Chart().Series.clear();
    W.Invalidate();
    EXPECT_TRUE(View->chart()->series().isEmpty());
  }
}
