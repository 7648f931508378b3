// The descriptive and probability teaching windows, driven offscreen through their controls.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineSeries>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/SettledCharts.h"
#include "ClippedTexts.h"
#include "Simulacao_Amostras.h"
#include "Simulacao_Probabilidades.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxDescricoes.h"
#include "qxGeneral.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoResultados.h"
#include "qxSimulationActions.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Strips spaces only, from both ends. A cell that is empty or all spaces finds no first character
// and gives "". For "  15 " the first is at 2 and the last at 3, so the length is 3 - 2 + 1 = 2.
std::string TeachTrim(const std::string& S) {
  const auto B = S.find_first_not_of(' ');
  return B == std::string::npos ? "" : S.substr(B, S.find_last_not_of(' ') - B + 1);
}

std::string Txt(const QLineEdit* E) { return E->text().toStdString(); }

// Each test builds a window, sets its fields as a user would, clicks btnAplicar and reads back the
// fields, the grids and the chart models. The base fixture must be set up before Start runs.
class TeachingWindows : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  // Deletions still queued are delivered while the base fixture is up. The clock seeds come back
  // here so that a test that called FixRandomSeeds does not fix the draws of the tests after it.
  void TearDown() override {
    Flush();
    UseClockRandomSeeds();
    AppTest::TearDown();
  }
  // deleteLater only posts an event, and Qt does not deliver that event from a plain processEvents
  // call made outside an event loop. Naming the DeferredDelete type with a null receiver delivers
  // it at once for all objects.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // The name is set before the move, because Vec is empty afterwards. Tests pick the vector in a
  // combo box by this name.
  void AddVector(const std::string& Name, const std::vector<double>& V) {
    auto Vec = TqxDFVec::CreateFromArray(V);
    Vec->Name = Name;
    App->AddObject(std::move(Vec));
  }
  // First index 1 holds the values and 2 their probabilities; the second index counts entries from
  // 1. For d3 the last pair is Set(1, 3, 2) and Set(2, 3, 0.25). The loop runs over Y, so P must
  // be at least as long.
  void AddMatrix(const std::string& Name, const std::vector<double>& Y, const std::vector<double>& P) {
    auto M = std::make_unique<TqxGeneral>(2, static_cast<int>(Y.size()));
    M->SetName(Name);
    for (std::size_t j = 0; j < Y.size(); ++j) {
      M->Set(1, static_cast<int>(j + 1), Y[j]);
      M->Set(2, static_cast<int>(j + 1), P[j]);
    }
    App->AddObject(std::unique_ptr<TqxMatrix>(std::move(M)));
  }
  // Lists the names of the matrices, vectors and data sets the application holds, so that a test
  // can compare them before and after a save.
  std::vector<std::string> Variables() const {
    std::vector<TqxVarListItem> Items;
    ListVariables(Items, App->NameTable(), {vtMatrix, vtVector, vtDataSet}, false);
    std::vector<std::string> Names;
    for (const auto& I : Items) Names.push_back(I.first);
    return Names;
  }
  // Gives the latest notice without clearing it, or "" if there was none. A non-empty result
  // proves a new refusal only if nothing was noted earlier in the test; otherwise compare the
  // text.
  std::string LastNote() const { return Notices.Notices().empty() ? "" : Notices.Notices().back().Text; }
  static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
  // Width and height are each the largest of the size hint, the minimum hint and the current size,
  // so a window that is small now but asks for more still fails the 1280 by 720 limit.
  static void ExpectFits(QWidget& W) {
    const QSize S = W.sizeHint().expandedTo(W.minimumSizeHint()).expandedTo(W.size());
    EXPECT_LE(S.width(), 1280) << W.objectName().toStdString();
    EXPECT_LE(S.height(), 720) << W.objectName().toStdString();
  }
};

// ---- normal approximation to the binomial -------------------------------------------------------------

TEST_F(TeachingWindows, NormalApproximationDefaults) {
  TfoSimulacao_NorBin W;
  ExpectFits(W);
  Click(W.btnAplicar);
  EXPECT_EQ("15", Txt(W.edMean));           // 30 * 0.5
  EXPECT_EQ("7.5", Txt(W.edVar));           // 30 * 0.25
  EXPECT_EQ("0", Txt(W.edAssim));
  EXPECT_EQ("-0.06667", Txt(W.edCurtose));  // (1 - 1.5) / 7.5
  ASSERT_EQ(26, W.g->ColCount());           // values 3 to 27 and the headers
  EXPECT_EQ("3", TeachTrim(W.g->GetCell(1, 0)));
  EXPECT_EQ("27", TeachTrim(W.g->GetCell(25, 0)));
  // Column c holds the value c + 2, so the mean 15 stands in column 13. The bars have no header
  // and count from 0, which puts the same value at Bars[12].
  EXPECT_EQ("15", TeachTrim(W.g->GetCell(13, 0)));
  EXPECT_EQ("0.5722", TeachTrim(W.g->GetCell(13, 1)));      // R: pbinom(15, 30, 0.5)
  EXPECT_EQ("0.5724", TeachTrim(W.g->GetCell(13, 2)));      // R: pnorm(15.5, 15, sqrt(7.5))
  EXPECT_EQ("-0.0002017", TeachTrim(W.g->GetCell(13, 3)));  // their difference
  const auto& Bars = W.grHisto->Model.Series[0].Points;
  ASSERT_EQ(25u, Bars.size());
  EXPECT_NEAR(0.14446444809436795, Bars[12].Y, 1e-15);  // R: dbinom(15, 30, 0.5)
  const auto& Curve = W.grHisto->Model.Series[1].Points;
  ASSERT_EQ(51u, Curve.size());
  EXPECT_EQ(3, Curve.front().X);
  EXPECT_EQ(27, Curve.back().X);
}

TEST_F(TeachingWindows, NormalApproximationDrawsBarsUnderTheCurve) {
  TfoSimulacao_NorBin W;
  // The probability stays at 0.5, giving mean 5 and variance 2.5. The whole range 0 to 10 is then
  // shown, so a bar's index equals its value.
  W.edT->setText("10");
  Click(W.btnAplicar);
  const auto& Series = W.grHisto->Model.Series;
  ASSERT_EQ(Series.size(), 2u);
  EXPECT_EQ(Series[0].Class, TqxSeriesClass::Bar);
  EXPECT_EQ(Series[1].Class, TqxSeriesClass::Line);
  // R: dbinom(0:10, 10, 0.5)
  const double Point[11] = {0.0009765625, 0.0097656250000000017, 0.0439453124999999584, 0.1171875000000001388,
                            0.2050781249999999722, 0.2460937500000000278, 0.2050781249999999722, 0.1171875000000001388,
                            0.0439453124999999584, 0.0097656250000000017, 0.0009765625};
  ASSERT_EQ(Series[0].Points.size(), 11u);
  for (int k = 0; k <= 10; ++k) {
    EXPECT_EQ(Series[0].Points[static_cast<std::size_t>(k)].X, k);
    EXPECT_NEAR(Series[0].Points[static_cast<std::size_t>(k)].Y, Point[k], 1e-15);
  }
  // R: dnorm(5, 5, sqrt(2.5)), the top of the curve.
  ASSERT_EQ(Series[1].Points.size(), 51u);
  // Of 51 points, index 25 is the middle one, which over 0 to 10 falls on the mean.
  EXPECT_NEAR(Series[1].Points[25].Y, 0.25231325220201604, 1e-15);
  // Drawn: one bar series of 11 bars and the curve over one scale (a value and its bar meet at
  // the same pixel), the bars' labels and small values in a grid that shows them whole.
  W.show();
  // The chart gets its geometry from the layout that follows showing; mapToPosition below depends
  // on that geometry.
  QApplication::processEvents();
  QChart* Chart = W.grHisto->chart();
  QBarSeries* Bars = nullptr;
  QLineSeries* Curve = nullptr;
  for (QAbstractSeries* S : Chart->series()) {
    if (auto* B = qobject_cast<QBarSeries*>(S)) Bars = B;
    // The count of 51 keeps a line series of another length from being taken for the curve.
    if (auto* L = qobject_cast<QLineSeries*>(S); L != nullptr && L->count() == 51) Curve = L;
  }
  ASSERT_NE(Bars, nullptr);
  ASSERT_NE(Curve, nullptr);
  // QBarSeries draws several sets side by side within a category, which would push bars off their
  // values. A single set keeps each bar centred on its own.
  ASSERT_EQ(Bars->barSets().size(), 1);
  EXPECT_EQ(Bars->barSets()[0]->count(), 11);
  for (int k = 0; k <= 10; ++k)
    EXPECT_NEAR(Chart->mapToPosition(QPointF(k, 0.1), Curve).x(), Chart->mapToPosition(QPointF(k, 0.1), Bars).x(), 1e-6);
  // Measured in the grid's own font, over the header cells as well as the values.
  const QFontMetrics Metrics = W.g->fontMetrics();
  for (int c = 0; c < W.g->ColCount(); ++c)
    for (int r = 0; r < W.g->RowCount(); ++r)
      EXPECT_LE(Metrics.horizontalAdvance(QString::fromStdString(W.g->GetCell(c, r))), W.g->State().ColWidths(c))
          << c << " " << r;
  // Checked again now that the window is shown and its grid filled, since its current size counts
  // too.
  ExpectFits(W);
}

TEST_F(TeachingWindows, NormalApproximationRefusesProbabilityAbove1) {
  TfoSimulacao_NorBin W;
  // A valid run comes first, so that there are results for the refused one to leave alone: the
  // mean and the 26 columns below must still be those of this run.
  Click(W.btnAplicar);
  W.edP->setText("1.5");
  Click(W.btnAplicar);
  EXPECT_FALSE(LastNote().empty());
  EXPECT_EQ("15", Txt(W.edMean));
  EXPECT_EQ(26, W.g->ColCount());
}

// ---- user discrete distribution ---------------------------------------------------------------------

TEST_F(TeachingWindows, DiscreteDistributionMeasures) {
  AddMatrix("d3", {0, 1, 2}, {0.25, 0.5, 0.25});
  // These probabilities add to 0.6, not 1, so the window must refuse them. The matrix after it has
  // one certain value and therefore no spread.
  AddMatrix("ruim", {0, 1}, {0.3, 0.3});
  AddMatrix("um", {5}, {1});
  // Made on the heap because a window with Qt::WA_DeleteOnClose, which the actions test expects of
  // this one, must not live on the stack. The test ends its use with close().
  auto* W = new TfoSimulacao_PDisc;
  ExpectFits(*W);
  W->cbProbVal->setCurrentText("d3");
  Click(W->btnAplicar);
  // By hand: mean 1, variance 0.5, sd sqrt(0.5), skewness 0, kurtosis 0.25 / 0.25 - 3.
  const char* Measures[] = {"1", "0.5", "0.70711", "0", "-1"};
  // The deviations are -1, 0 and 1, so the variance is 0.25 + 0.25 = 0.5. The fourth moment is
  // also 0.5, and 0.5 / 0.5^2 - 3 = -1.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Measures[i], W->kpMDValues->GetCell(1, i + 1));
  const char* Cdf[] = {"0.25", "0.75", "1"};
  // Column 3 is the running sum: 0.25, then 0.25 + 0.5, then 1. The total takes the row after the
  // three values.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Cdf[i], TeachTrim(W->g->GetCell(3, i + 1)));
  EXPECT_EQ("Total", W->g->GetCell(0, 4));
  EXPECT_EQ(3u, W->grHistoFD->Model.Series.size());  // the points and two steps

  W->cbProbVal->setCurrentText("ruim");
  Click(W->btnAplicar);
  EXPECT_EQ("Distribuição mal definida", LastNote());
  // The refused matrix must not disturb the measures of d3, whose mean was 1.
  EXPECT_EQ("1", W->kpMDValues->GetCell(1, 1));

  W->cbProbVal->setCurrentText("um");
  Click(W->btnAplicar);
  EXPECT_EQ("5", W->kpMDValues->GetCell(1, 1));
  // With one value the variance is 0, and skewness and kurtosis would divide by it, so both cells
  // stay blank.
  EXPECT_EQ("", W->kpMDValues->GetCell(1, 4));
  EXPECT_EQ("", W->kpMDValues->GetCell(1, 5));
  ASSERT_EQ(1u, W->grHistoProb->Model.Series[0].Points.size());
  EXPECT_EQ(5, W->grHistoProb->Model.Series[0].Points[0].X);
  // There is one step between each two neighbouring values: three values gave two steps beside the
  // points, and a single value gives none.
  EXPECT_EQ(1u, W->grHistoFD->Model.Series.size());
  W->close();
}

// ---- normal probabilities ---------------------------------------------------------------------------

TEST_F(TeachingWindows, NormalProbabilitiesModes) {
  TfoSimulacao_NorProb W;
  ExpectFits(W);
  W.rbProbInt->setChecked(true);
  Click(W.btnAplicar);
  // The intervals are the mean 95 less or plus 1, 2 and 3 deviations of 7: 95 - 7 = 88, 95 + 14 =
  // 109 and 95 - 21 = 74.
  EXPECT_EQ("88", Txt(W.ed681));
  EXPECT_EQ("109", Txt(W.ed952));
  EXPECT_EQ("74", Txt(W.ed991));
  EXPECT_EQ("0.6827", Txt(W.edInt));  // R: pnorm(1) - pnorm(-1)
  EXPECT_EQ("-1", Txt(W.edz1));
  EXPECT_EQ("1", Txt(W.edz2));
  EXPECT_EQ(2u, W.grNormal->Model.Series[2].Points.size());

  W.rbAreaEntre->setChecked(true);
  Click(W.btnAplicar);
  // A central area of 0.95 leaves 0.025 in each tail. Back on the scale of x the limits are 95 -
  // 1.96 * 7 = 81.28 and 95 + 1.96 * 7 = 108.72.
  EXPECT_EQ("-1.96", Txt(W.edZAreaEntre1));  // R: qnorm(0.025)
  EXPECT_EQ("1.96", Txt(W.edZAreaEntre2));
  EXPECT_EQ("81.28", Txt(W.edXAreaEntre1));   // R: 95 + 7 qnorm(0.025)
  EXPECT_EQ("108.72", Txt(W.edXAreaEntre2));
  W.rbAreaEsq->setChecked(true);
  Click(W.btnAplicar);
  EXPECT_EQ("-1.6449", Txt(W.edZAreaEsq));  // R: qnorm(0.05)
  EXPECT_EQ("83.486", Txt(W.edXAreaEsq));
  W.rbAreaDir->setChecked(true);
  Click(W.btnAplicar);
  EXPECT_EQ("1.6449", Txt(W.edZAreaDir));
  // Five significant digits are shown: 95 + 1.64485 * 7 = 106.514 becomes 106.51, while the left
  // limit 83.486 needs no more.
  EXPECT_EQ("106.51", Txt(W.edXAreaDir));
  EXPECT_EQ(51u, W.grNormal->Model.Series[0].Points.size());
  ASSERT_EQ(59u, W.grStdNorm->Model.Series[0].Points.size());
  EXPECT_NEAR(3.46, W.grStdNorm->Model.Series[0].Points.back().X, 1e-12);

  const QImage Copy = TfoSimulacao_NorProb::ChartImage(*W.grNormal);
  ASSERT_FALSE(Copy.isNull());
  // QColor comparison includes alpha, so a copy with a transparent background would fail here too.
  EXPECT_EQ(QColor(Qt::white), Copy.pixelColor(0, 0));

  W.rbNaoCalcula->setChecked(true);
  Click(W.btnAplicar);
  // Series 0 is the curve itself. The other two hold what a calculation marks on it, and must be
  // emptied, not left from the last mode, when nothing is calculated.
  for (TSimChart* C : {W.grNormal, W.grStdNorm})
    for (int s = 1; s <= 2; ++s) EXPECT_TRUE(C->Model.Series[s].Points.empty());
}

TEST_F(TeachingWindows, NormalProbabilitiesArrowsAndZeroDeviation) {
  TfoSimulacao_NorProb W;
  Click(W.UpDownMPUp);
  EXPECT_EQ("104.5", Txt(W.edxMP));  // 95 * 1.1
  // Put back by hand, since the steps multiply: going down from 104.5 would give 94.05, not 85.5.
  W.edxMP->setText("95");
  Click(W.UpDownMPDown);
  EXPECT_EQ("85.5", Txt(W.edxMP));   // 95 * 0.9
  W.edxMP->setText("95");
  W.edxDVP->setText("1");
  // The arrow recalculates by itself, without btnAplicar. From 1 the deviation goes down to 0,
  // where the mean's factor of 0.9 would give 0.9, and every interval limit collapses to 95 + 0 =
  // 95.
  Click(W.UpDownDVPDown);
  EXPECT_EQ("0", Txt(W.edxDVP));
  EXPECT_EQ("95", Txt(W.ed681));  // the intervals are written, then the normal refuses
  EXPECT_EQ("95", Txt(W.ed992));
  EXPECT_FALSE(LastNote().empty());
}

// ---- F, t and chi-square ----------------------------------------------------------------------------

TEST_F(TeachingWindows, AreasAndQuantilesWindow) {
  TfoSimulacao_FTQ W;
  ExpectFits(W);
  EXPECT_FALSE(W.edVal1->isVisibleTo(&W));
  Click(W.btnAplicar);
  EXPECT_EQ("3.3258", Txt(W.edVal2));  // R: qf(0.95, 5, 10)
  EXPECT_EQ("Distribuição F com 5 e 10 GL", W.grDist->Model.Title.at(0));
  W.rbArea->setChecked(true);
  // Feeds the quantile just found back in with more digits than the field shows, so the area must
  // return to the 0.05 it came from.
  W.edx1->setText("3.325834530413011");
  Click(W.btnAplicar);
  EXPECT_EQ("0.05", Txt(W.edVal2));
  W.rbBilateral->setChecked(true);
  W.edx1->setText("0.5");
  Click(W.btnAplicar);
  // The two-sided area is twice the smaller tail: the lower one is about 0.23 and the upper about
  // 0.77, so the answer is 0.46.
  EXPECT_EQ("0.46", Txt(W.edVal2));  // R: 2 * pf(0.5, 5, 10) = 0.459950238699797

  // The t has a single degrees-of-freedom parameter, so the second field goes. The two-sided
  // choice made for the F stays on, which is why 0.05 is split below into 0.025 a side and both
  // limits are shown.
  W.cbDist->setCurrentIndex(1);
  EXPECT_EQ("Distribuição t de Student", W.windowTitle().toStdString());
  EXPECT_FALSE(W.edPar2->isVisibleTo(&W));
  W.edPar1->setText("10");
  W.rbQuantil->setChecked(true);
  EXPECT_TRUE(W.edVal1->isVisibleTo(&W));
  W.edx1->setText("0.05");
  Click(W.btnAplicar);
  EXPECT_EQ("-2.2281", Txt(W.edVal1));  // R: qt(0.025, 10)
  EXPECT_EQ("2.2281", Txt(W.edVal2));
  W.edx1->setText("1");
  Click(W.btnAplicar);
  // An area of 1 is not accepted for the quantile, and both fields show a dot instead of keeping
  // the earlier limits.
  EXPECT_EQ(".", Txt(W.edVal1));
  EXPECT_EQ(".", Txt(W.edVal2));

  W.cbDist->setCurrentIndex(2);
  W.rbArea->setChecked(true);
  W.edx1->setText("3");
  Click(W.btnAplicar);
  EXPECT_EQ(".", Txt(W.edVal2));
  W.rbUnilateral->setChecked(true);
  W.rbQuantil->setChecked(true);
  // A one-sided quantile has one limit, so the field for the lower one is hidden again.
  EXPECT_FALSE(W.edVal1->isVisibleTo(&W));
}

// ---- relative frequency -----------------------------------------------------------------------------

TEST_F(TeachingWindows, RelativeFrequencyWindow) {
  TfoSimulacao_PFR W;
  ExpectFits(W);
  // With probability 1 every trial succeeds, so the random draws cannot change the result and no
  // seed is fixed. The relative frequency is 1 from the first trial, numbered 0, to the last,
  // numbered 99.
  W.edP->setText("1");
  Click(W.btnAplicar);
  EXPECT_EQ("100", Txt(W.edF));
  EXPECT_EQ("1", Txt(W.edFR));
  const auto& P = W.c->Model.Series[0].Points;
  ASSERT_EQ(100u, P.size());
  EXPECT_EQ(99, P.back().X);
  EXPECT_EQ(1, P.back().Y);
  ASSERT_EQ(2u, W.c->Model.Series[1].Points.size());
  EXPECT_EQ(1, W.c->Model.Series[1].Points[0].Y);
  // Zero trials are refused before anything is replaced: the count and the plotted path stay those
  // of the first run.
  W.edT->setText("0");
  Click(W.btnAplicar);
  EXPECT_EQ(SimTrialsMessage, LastNote());
  EXPECT_EQ("100", Txt(W.edF));
  EXPECT_EQ(100u, W.c->Model.Series[0].Points.size());
}

// ---- central limit theorem ----------------------------------------------------------------------------

TEST_F(TeachingWindows, CentralLimitWindow) {
  TfoSimulacao_TCL W;
  ExpectFits(W);
  // The number of classes depends on the samples drawn, so the seeds are fixed before the click
  // that draws them.
  FixRandomSeeds(3);
  Click(W.btnAplicar);
  const auto& Curve = W.grHistoMedia->Model.Series[1].Points;
  ASSERT_EQ(50u, Curve.size());
  // The curve of the means starts 2.5 standard errors below the mean: 3 / sqrt(30) is about 0.548,
  // giving about 8.63.
  EXPECT_DOUBLE_EQ(10 - 2.5 * 3 / std::sqrt(30.0), Curve.front().X);
  EXPECT_EQ(50u, W.grParentDist->Model.Series[1].Points.size());
  const auto Bars = W.grHistoMedia->Model.Series[0].Points.size();
  // One grid row for each bar, plus the header row.
  EXPECT_EQ(static_cast<std::size_t>(W.gdMean->RowCount() - 1), Bars);

  W.edTam->setText("0");
  Click(W.btnAplicar);
  EXPECT_EQ(SimSamplesMessage, LastNote());
  EXPECT_EQ(50u, W.grHistoMedia->Model.Series[1].Points.size());
  W.edTam->setText("1000");
  // Either number could pass alone; it is their product, 100 million values, that is too many. The
  // bar count checked below shows that the earlier histogram survives.
  W.edNum->setText("100000");
  Click(W.btnAplicar);
  EXPECT_EQ(SimTooManyMessage, LastNote());
  EXPECT_EQ(Bars, W.grHistoMedia->Model.Series[0].Points.size());

  // Puts back sizes the window accepts before trying other parents. Choosing a parent resets its
  // parameter fields at once, without btnAplicar.
  W.edTam->setText("30");
  W.edNum->setText("100");
  W.rbParent[4]->click();
  EXPECT_EQ("3", Txt(W.edPar1));
  EXPECT_FALSE(W.edPar2->isVisibleTo(&W));
  Click(W.btnAplicar);
  // 3 + 3 * 1.732 = 8.196 rounds to 8, so the bars cover 0 to 8.
  EXPECT_EQ(9u, W.grParentDist->Model.Series[0].Points.size());  // 0 .. Round(3 + 3 sqrt 3)
  W.rbParent[3]->click();
  EXPECT_EQ("10", Txt(W.edPar1));
  EXPECT_EQ("0.5", Txt(W.edPar2));
  Click(W.btnAplicar);
  const double DBinom[] = {0.0009765625, 0.009765625, 0.0439453125, 0.1171875, 0.205078125, 0.24609375,
                           0.205078125,  0.1171875,   0.0439453125, 0.009765625, 0.0009765625};  // R: dbinom(0:10, 10, 0.5)
  const auto& PB = W.grParentDist->Model.Series[0].Points;
  ASSERT_EQ(11u, PB.size());
  for (int k = 0; k <= 10; ++k) EXPECT_NEAR(DBinom[k], PB[k].Y, 1e-15);
  // The exponential's field is its rate, and says so: 1.5 gives means about 1 / 1.5.
  W.rbParent[2]->click();
  EXPECT_EQ("Lambda (taxa):", W.lbPar1->text().toStdString());
  EXPECT_EQ("1.5", Txt(W.edPar1));
  Click(W.btnAplicar);
  const auto& CE = W.grHistoMedia->Model.Series[1].Points;
  // A rate of 1.5 has variance 1 / 2.25, and a mean of 30 values divides that by 30, so S is about
  // 0.122 and the curve starts near 0.667 - 0.304 = 0.362.
  const double S = std::sqrt(1 / (1.5 * 1.5) / 30);
  EXPECT_NEAR(1 / 1.5 - 2.5 * S, CE.front().X, 1e-14);  // centred at 1 / 1.5
}

// ---- descriptive statistics ---------------------------------------------------------------------------

TEST_F(TeachingWindows, DescriptiveWindowWithChosenVector) {
  // Descending input makes a sort in place visible: the first element, read back near the end,
  // would turn from 10 into 1.
  AddVector("v", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  AddVector("iguais", {4, 4, 4});
  auto* W = new TfoSimulacao_MDPM;
  ExpectFits(*W);
  // Leaving simulation swaps the source of data: the list of stored vectors becomes usable and the
  // group of generator settings is disabled.
  W->rbSimula->setChecked(false);
  EXPECT_TRUE(W->ComboBox1->isEnabled());
  EXPECT_FALSE(W->GroupBox1->isEnabled());
  W->ComboBox1->setCurrentText("v");
  Click(W->btnAplicar);
  // R: mean 5.5, quantile(type = 2) 5.5, var 9.166667, sd 3.02765; fences -4.5 and 15.5.
  EXPECT_EQ("5.5", TeachTrim(W->g2->GetCell(1, 0)));
  EXPECT_EQ("9.167", TeachTrim(W->g2->GetCell(1, 2)));
  EXPECT_EQ("3.028", TeachTrim(W->g2->GetCell(1, 3)));
  // The quartiles are 3 and 8, so the fences lie 1.5 * 5 = 7.5 outside them: 3 - 7.5 = -4.5 and 8
  // + 7.5 = 15.5.
  EXPECT_EQ("-4.5", TeachTrim(W->g2->GetCell(1, 12)));
  EXPECT_EQ("15.5", TeachTrim(W->g2->GetCell(1, 13)));
  EXPECT_EQ(6, W->g->RowCount());  // five classes
  // The header, ten values and the total, which is therefore row 11.
  EXPECT_EQ(12, W->g1->RowCount());
  EXPECT_EQ("Total", W->g1->GetCell(0, 11));
  EXPECT_EQ("(y-m)**3", W->g1->GetCell(6, 0));
  EXPECT_EQ("1208.6", TeachTrim(W->g1->GetCell(7, 11)));  // by hand: 2 (4.5^4 + 3.5^4 + ... + 0.5^4)
  const QStringList Memo = W->meRamoFolhas->toPlainText().split('\n');
  // Fatal if it fails, because Memo[3] below would otherwise read past the end.
  ASSERT_GE(Memo.size(), 4);
  EXPECT_EQ("Profund   Ramo  Folhas", Memo[3].toStdString());
  EXPECT_EQ(10u, W->Pontos1->Model.Series[0].Points.size());
  const auto& V = *App->NameTable().VarByName("v").AsVector();
  EXPECT_EQ(10, V.Get(1));  // the vector keeps its order

  // Choosing the theoretical curve fills the second series at once, without another calculation.
  W->rbTeorica->setChecked(true);
  EXPECT_EQ(30u, W->Histo->Model.Series[1].Points.size());

  const auto Before = Variables().size();
  Click(W->btnSave);
  const auto Names = Variables();
  EXPECT_EQ(Before + 4, Names.size());
  for (const char* N : {"Resumo_5", "EstatDesc", "S_X", "Estatisticas"})
    EXPECT_NE(Names.end(), std::find(Names.begin(), Names.end(), N)) << N;
  // Saving again must replace the four results under the same names, not add four more.
  Click(W->btnSave);
  EXPECT_EQ(Before + 4, Variables().size());

  W->ComboBox1->setCurrentText("iguais");
  Click(W->btnAplicar);
  // Equal values have no spread, which the window reports, yet the mean is still written.
  EXPECT_EQ(SimAllEqualMessage, LastNote());
  EXPECT_EQ("4", TeachTrim(W->g2->GetCell(1, 0)));
  W->close();
}

// The frequency grid shows the class limits with the digits the classes were counted by: four,
// or more where four do not tell them apart, in columns wide enough for them.
TEST_F(TeachingWindows, DescriptiveWindowShowsTheLimitsItCountsBy) {
  AddVector("v", {1000, 1000.1, 1000.2, 1000.3, 1000.45, 1000.6, 1000.7, 1000.79, 1000.8, 1001});
  auto* W = new TfoSimulacao_MDPM;
  W->rbSimula->setChecked(false);
  W->ComboBox1->setCurrentText("v");
  Click(W->btnAplicar);
  // Width 0.2 from 1000, which four digits print as 1000, 1000, 1000, 1001, 1001. R: table(cut(v,
  // c(-Inf, 1000.2, 1000.4, 1000.6, 1000.8, Inf), right = FALSE)).
  const char* Lower[] = {"1000", "1000.2", "1000.4", "1000.6", "1000.8"};
  const char* Upper[] = {"1000.2", "1000.4", "1000.6", "1000.8", "1001"};
  // A value on a limit belongs to the class it opens: 1000.2 counts in the second, 1000.6 in the
  // fourth. The last class also takes the maximum, so 1000.8 and 1001 make its 2.
  const char* Counts[] = {"2", "2", "1", "3", "2"};
  ASSERT_EQ(6, W->g->RowCount());
  const QFontMetrics Metrics(W->g->font());
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(Lower[k - 1], TeachTrim(W->g->GetCell(1, k)));
    EXPECT_EQ(Upper[k - 1], TeachTrim(W->g->GetCell(2, k)));
    EXPECT_EQ(Counts[k - 1], TeachTrim(W->g->GetCell(3, k)));
    for (int c = 1; c <= 2; ++c) {
      // Asks for four pixels beyond the text's own width, and only in the two columns of limits.
      const int Needs = Metrics.horizontalAdvance(QString::fromStdString(W->g->GetCell(c, k))) + 4;
      EXPECT_LE(Needs, W->g->State().ColWidths(c));
    }
  }
  W->close();
}

TEST_F(TeachingWindows, DescriptiveWindowGeneratesThreeForZero) {
  auto* W = new TfoSimulacao_MDPM;
  // Here zero is not refused: the window raises it to 3, writes that back into the field and
  // generates three values.
  W->edNVals->setText("0");
  Click(W->btnAplicar);
  EXPECT_EQ("3", Txt(W->edNVals));
  EXPECT_EQ(3u, W->Pontos1->Model.Series[0].Points.size());
  W->close();
}

// ---- the longest values ---------------------------------------------------------------------------------

// Values of the most characters their grids' digits allow (negative, with an exponent of three
// digits): every one, and every title, shows whole at the window's default size.
TEST_F(TeachingWindows, TheLongestValuesShowWhole) {
  FixRandomSeeds(11);
  AddVector("neg", {-1.2345678e-200, -2.3456789e-200, -3.4567891e-200, -4.5678912e-200, -5.6789123e-200,
                    -6.7891234e-200, -7.8912345e-200, -8.9123456e-200, -9.1234567e-200, -9.8765432e-200});
  AddMatrix("dneg", {-3.7037037e-200, -2.4691358e-200, -1.2345679e-200}, {0.25, 0.5, 0.25});
  auto Whole = [](QWidget& W) {
    W.show();
    SettleChartLayouts();
    // Each clipped text is reported as its own failure without stopping, so one run lists them
    // all, page by page.
    for (const std::string& C : clipped::OnEveryPage(W, clipped::GridTexts))
      ADD_FAILURE() << W.windowTitle().toStdString() << ": " << C;
  };
  // The run wrote values as long as they come: some cell of G holds a negative three-digit exponent.
  auto Long = [](const TkpStringAlignGrid& G) {
    bool Found = false;
    // The exponents fed in, -150 and -200, print as E-1.. and E-2... Without this check a run that
    // wrote only short values would let the clipping check pass and prove nothing.
    G.Cells().ForEachText([&Found](int, int, const std::string& T) {
      Found = Found || T.find("E-1") != std::string::npos || T.find("E-2") != std::string::npos;
    });
    EXPECT_TRUE(Found) << G.objectName().toStdString();
  };
  {
    TfoSimulacao_TCL W;
    W.edPar1->setText("-1e-150");
    W.edPar2->setText("1e-150");
    Click(W.btnAplicar);
    Long(*W.gdMean);
    Whole(W);
  }
  {
    auto* W = new TfoSimulacao_MDPM;
    W->rbSimula->setChecked(false);
    W->ComboBox1->setCurrentText("neg");
    Click(W->btnAplicar);
    for (const TkpStringAlignGrid* G : {W->g, W->g1, W->g2}) Long(*G);
    Whole(*W);
    W->close();
  }
  {
    auto* W = new TfoSimulacao_PDisc;
    W->cbProbVal->setCurrentText("dneg");
    Click(W->btnAplicar);
    Long(*W->g);
    Long(*W->kpMDValues);
    Whole(*W);
    W->close();
  }
  {
    // Mean 0.3: probabilities and their differences down to 1E-5 and below.
    TfoSimulacao_NorBin W;
    W.edT->setText("1000");
    W.edP->setText("0.0003");
    Click(W.btnAplicar);
    Whole(W);
  }
}

// ---- actions ----------------------------------------------------------------------------------------------

TEST_F(TeachingWindows, ActionsOpenTheWindows) {
  // The actions must be registered before they can be available or executed.
  RegisterSimulationActions(App->Actions());
  for (const char* Action : {"actn_simul_PFR", "actn_simul_NorBin", "actn_simul_tcl", "actn_simul_norprob", "actn_simul_ftq"}) {
    EXPECT_TRUE(App->Actions().IsAvailable(Action)) << Action;
    bool Seen = false;
    // Execute does not return while a modal window is open, so its closing has to be queued
    // beforehand. The timer fires inside the window's own event loop, closes it and lets Execute
    // return.
    QTimer::singleShot(0, [&Seen] {
      if (QWidget* W = QApplication::activeModalWidget()) {
        Seen = true;
        W->close();
      }
    });
    App->Actions().Execute(Action);
    EXPECT_TRUE(Seen) << Action;
  }
  struct { const char* Action; const char* Name; } Modeless[] = {{"actn_simul_MDPM", "foSimulacao_MDPM"},
                                                                  {"actn_pdisc", "foSimulacao_PDisc"}};
  for (const auto& M : Modeless) {
    EXPECT_TRUE(App->Actions().IsAvailable(M.Action)) << M.Action;
    App->Actions().Execute(M.Action);
    QWidget* Found = nullptr;
    // These windows do not block, so Execute returns with them still open and they are looked up
    // among the top-level widgets. Requiring visibility skips one that is closed but not yet
    // deleted.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->objectName() == M.Name && W->isVisible()) Found = W;
    ASSERT_NE(nullptr, Found) << M.Action;
    EXPECT_TRUE(Found->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Found->testAttribute(Qt::WA_DeleteOnClose));
    Found->close();
    // Close only queues the deletion; delivering it now removes the window before the next action
    // is tried.
    Flush();
  }
}

}  // namespace
