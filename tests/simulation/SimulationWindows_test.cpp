// The inference simulation windows, driven offscreen as a user would: controls found by name,
// the recording notifier, and the application's tree receiving what "Salvar" hands over.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/SettledCharts.h"
#include "ClippedTexts.h"
#include "Simulacao_Classificacoes.h"
#include "Simulacao_IC.h"
#include "Simulacao_RegLin.h"
#include "Simulacao_Testes.h"
#include "foGeral_ProgrammDiv.h"
#include "foSimulacao_Base_II.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxDataSet.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxConstTypes.h"
#include "qxSimulacaoComum.h"
#include "qxSimulationActions.h"
#include "qxVec.h"
#include "../probability/qxScriptedVariate.h"
#include "../fixtures/ShownBars.h"

namespace {

// R's data sets cars and sleep.
const std::vector<double> Speed = {4,  4,  7,  7,  8,  9,  10, 10, 10, 11, 11, 12, 12, 12, 12, 13, 13,
                                   13, 13, 14, 14, 14, 14, 15, 15, 15, 16, 16, 17, 17, 17, 18, 18, 18,
                                   18, 19, 19, 19, 20, 20, 20, 20, 20, 22, 23, 24, 24, 24, 24, 25};
const std::vector<double> Dist = {2,  10, 4,  22, 16, 10, 18, 26, 34, 17, 28, 14, 20, 24, 28, 26, 34,
                                  34, 46, 26, 36, 60, 80, 20, 26, 54, 32, 40, 32, 40, 50, 42, 56, 76,
                                  84, 36, 46, 68, 32, 48, 52, 56, 64, 66, 54, 70, 92, 93, 120, 85};
const std::vector<double> Sleep1 = {0.7, -1.6, -0.2, -1.2, -0.1, 3.4, 3.7, 0.8, 0.0, 2.0};
const std::vector<double> Sleep2 = {1.9, 0.8, 1.1, 0.1, -0.1, 4.4, 5.5, 1.6, 4.6, 3.4};

std::string Trimmed(const std::string& S) {
  const auto B = S.find_first_not_of(' ');
  return B == std::string::npos ? "" : S.substr(B, S.find_last_not_of(' ') - B + 1);
}

class SimulationWindows : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  void TearDown() override {
    Flush();
    UseClockRandomSeeds();
    AppTest::TearDown();
  }
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  void AddVector(const std::string& Name, const std::vector<double>& V) {
    auto Vec = TqxDFVec::CreateFromArray(V);
    Vec->Name = Name;
    App->AddObject(std::move(Vec));
  }
  std::string LastNote() const { return Notices.Notices().empty() ? "" : Notices.Notices().back().Text; }
  static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
  static void ExpectFits(QWidget& W) {
    const QSize S = W.sizeHint().expandedTo(W.minimumSizeHint()).expandedTo(W.size());
    EXPECT_LE(S.width(), 1280) << W.objectName().toStdString();
    EXPECT_LE(S.height(), 720) << W.objectName().toStdString();
  }
};

// ---- base form --------------------------------------------------------------------------------------

TEST(SimulationBase, GridFloatFormat) {
  struct { double Value; const char* Text; } Cases[] = {
      {0.5, "0.5"}, {2, "2"}, {1.23456, "1.235"}, {1234.5, "1234.5"},
      {-0.0625, "-0.063"},  // by hand: an exact tie, away from zero
      {0.0625, "0.063"}, {2.0004, "2"}, {-0.0004, "0"}, {-3.25, "-3.25"}, {1e-9, "0"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Text, FormatGridFloat(C.Value)) << C.Value;
}

TEST_F(SimulationWindows, GridHelpersTakeTheRowFirst) {
  TkpStringAlignGrid G;
  G.SetColCount(4);
  G.SetRowCount(3);
  TfoSimulacao_Base_II::SetGridBool(G, 2, 1, false);
  TfoSimulacao_Base_II::SetGridFloat(G, 1, 3, 1.23456);
  TfoSimulacao_Base_II::SetGridInt(G, 0, 2, 17);
  EXPECT_EQ("NÃO", G.GetCell(1, 2));
  EXPECT_EQ("1.235", G.GetCell(3, 1));
  EXPECT_EQ("17", G.GetCell(2, 0));
}

TEST_F(SimulationWindows, OpenWindowsRefreshTheirListsUntilClosed) {
  auto* A = new TfoSimulacao_OSamp;
  auto* B = new TfoSimulacao_TSamp;
  EXPECT_EQ(0, A->cbListaX->count());
  AddVector("speed", Speed);
  EXPECT_EQ(1, A->cbListaX->count());
  EXPECT_EQ(1, B->cbListaX->count());
  const int Listeners = GetMessageManager().ListenerCount(VarAddedMessageId());
  A->close();
  Flush();
  EXPECT_EQ(Listeners - 1, GetMessageManager().ListenerCount(VarAddedMessageId()));
  AddVector("dist", Dist);
  EXPECT_EQ(2, B->cbListaX->count());
  EXPECT_EQ("dist", B->cbListaY->currentText().toStdString());
  B->close();
}

// ---- regression ---------------------------------------------------------------------------------------

TEST_F(SimulationWindows, RegressionOfChosenVectors) {
  AddVector("speed", Speed);
  AddVector("dist", Dist);
  auto* W = new TfoSimulacao_RegLin;
  ExpectFits(*W);
  EXPECT_EQ("0.26667", W->edLimH->text().toStdString());  // by hand: 4/15 to 5 digits
  EXPECT_EQ("0.78446", W->edLimDF->text().toStdString());  // by hand: sqrt(8/13)
  EXPECT_FALSE(W->PageControl1->isEnabled());
  W->rbSimula->setChecked(false);
  Click(W->btnAplicar);
  ASSERT_TRUE(W->FData);
  EXPECT_TRUE(W->PageControl1->isEnabled());
  EXPECT_EQ("0.08", W->edLimH->text().toStdString());      // by hand: 4/50
  EXPECT_EQ("2", W->edLimRS->text().toStdString());
  EXPECT_EQ("0.40825", W->edLimDF->text().toStdString());  // R: sqrt(8/48)
  EXPECT_EQ("15.4", W->edxAM->text().toStdString());       // R: mean(speed)
  EXPECT_EQ("speed", W->g4->GetCell(1, 0));
  EXPECT_EQ("dist", W->g4->GetCell(2, 0));
  EXPECT_EQ("speed", W->xyDif->GetCell(1, 0));
  EXPECT_EQ("Total", W->xyDif->GetCell(0, 51));
  EXPECT_EQ("1370", Trimmed(W->xyDif->GetCell(5, 51)));   // R: Sxx
  ASSERT_TRUE(W->FQXY);
  EXPECT_EQ("Totais", W->FQXY->GetRowName(51));
  EXPECT_EQ("speed", W->FQXY->GetColName(1));
  // R: which(abs(dffits(lm(dist ~ speed, cars))) > sqrt(8/48)) gives 23 and 49.
  std::vector<int> Red;
  for (int i = 1; i <= 50; ++i)
    if (std::fabs(W->FData->Get(i, 8)) > 0.408248290463863) Red.push_back(i);
  EXPECT_EQ((std::vector<int>{23, 49}), Red);
  // Painting colours whole rows of g4 by their DFitS.
  std::map<int, QColor> Pens;
  const auto Choose = W->g4->OnChooseFont;
  W->g4->OnChooseFont = [&](TkpStringAlignGrid* G, int Col, int Row, TGridDrawState S) {
    Choose(G, Col, Row, S);
    if (Col == 3 && G->Canvas()) Pens[Row] = G->Canvas()->pen().color();
  };
  QScrollBar* Bar = W->g4->verticalScrollBar();
  for (int v = Bar->minimum();; v = std::min(v + 5, Bar->maximum())) {
    Bar->setValue(v);
    W->g4->grab();
    if (v == Bar->maximum()) break;
  }
  ASSERT_EQ(50u, Pens.size() - Pens.count(0));
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(i == 23 || i == 49 ? QColor(Qt::red) : QColor(Qt::black), Pens[i]) << i;
  // The line of the regression spans the smallest and largest x.
  W->cbReta->setChecked(true);
  const auto& Line = W->grRetaRes->Model.Series[7].Points;
  ASSERT_EQ(2u, Line.size());
  EXPECT_EQ(4, Line[0].X);
  EXPECT_EQ(25, Line[1].X);
  W->cbReta->setChecked(false);
  EXPECT_TRUE(W->grRetaRes->Model.Series[7].Points.empty());

  TMessageCounter Added("qxPM_VarAdded");
  Click(W->btnSalvar);
  EXPECT_EQ(4, Added.Count);  // RegLinSimp, QXY, Miscel, Anova
  Click(W->btnSalvar);
  EXPECT_EQ(4, Added.Count);
  W->rbSimula->setChecked(true);
  Click(W->btnAplicar);  // a new run leaves the saved objects as they were
  ASSERT_TRUE(W->FData);
  EXPECT_EQ(15, W->FData->GetNRows());
  W->close();
}

TEST_F(SimulationWindows, RegressionRefusesBadInputAndKeepsItsResults) {
  auto* W = new TfoSimulacao_RegLin;
  Click(W->btnAplicar);
  ASSERT_TRUE(W->FData);
  const TqxDataSet* Before = W->FData.get();
  struct { const char* Edit; const char* Text; const char* Message; } Cases[] = {
      {"edxTA", "3", "O tamanho da amostra deve ser pelo menos 4"},
      {"edxyCorr", "1.5", "A correlação deve estar entre -1 e 1"},
  };
  for (const auto& C : Cases) {
    auto* E = W->findChild<QLineEdit*>(C.Edit);
    const QString Old = E->text();
    E->setText(C.Text);
    Click(W->btnAplicar);
    EXPECT_EQ(C.Message, LastNote());
    EXPECT_EQ(Before, W->FData.get());
    E->setText(Old);
  }
  auto V = TqxDFVec::CreateFromArray(Speed);
  V->Set(2, MissValue);
  V->Name = "lacuna";
  App->AddObject(std::move(V));
  AddVector("dist", Dist);
  W->rbSimula->setChecked(false);
  Click(W->btnAplicar);
  EXPECT_EQ("Os vetores não podem ter valores perdidos", LastNote());
  EXPECT_EQ(Before, W->FData.get());
  W->close();
}

// A run fills the charts of a page not shown yet. When the page shows, each chart is laid out at
// the size it shows at once, its axis labels whole: it is never drawn (nor read) in the layout it
// had at the hidden view's least size, 180 x 120, where three bottom axes' labels were cut.
TEST_F(SimulationWindows, RegressionChartsOfAPageFirstShownAfterARunShowWhole) {
  FixRandomSeeds(20261215);
  auto* W = new TfoSimulacao_RegLin;
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
  Click(W->btnAplicar);
  W->PageControl1->setCurrentIndex(1);   // "Diagnóstico - Gráficos"; no event handled after it
  std::vector<std::string> Cut;
  clipped::AxisLabels(*W, Cut);
  for (const std::string& C : Cut) ADD_FAILURE() << C;
  for (TSimChart* C : {W->grEstimRes, W->grIndDFits, W->grXRes, W->grIndH}) {
    EXPECT_GT(C->width(), 400) << C->objectName().toStdString();
    // The plot spans the view but for the left axis' labels and title.
    EXPECT_GT(C->chart()->plotArea().width(), 0.75 * C->width()) << C->objectName().toStdString();
  }
  W->close();
}

// ---- coverage -------------------------------------------------------------------------------------------

TEST_F(SimulationWindows, CoverageRunSaveAndRefusals) {
  TfoSimulacao_IC W;
  ExpectFits(W);
  EXPECT_EQ("14", W.edGL->text().toStdString());
  EXPECT_EQ("2.145", W.edt5->text().toStdString());  // R: qt(0.975, 14) = 2.144786687917804
  EXPECT_EQ("2.977", W.edt1->text().toStdString());  // R: qt(0.995, 14) = 2.976842734370834
  Click(W.btnAplicar);
  ASSERT_TRUE(W.FCoverage);
  EXPECT_EQ(101, W.g->RowCount());
  EXPECT_EQ(100u, W.c95->Model.Series[0].Points.size());
  EXPECT_EQ(2u, W.c99->Model.Series[1].Points.size());
  for (int i = 1; i <= 100; ++i) {
    const bool Covers = W.FCoverage->Get(i, 3) <= 10 && 10 <= W.FCoverage->Get(i, 4);
    EXPECT_EQ(Covers ? "SIM" : "NÃO", W.g->GetCell(5, i)) << i;
    EXPECT_EQ(Covers ? clBlue : clRed, W.c95->Model.Series[0].Points[i - 1].Color) << i;
    EXPECT_EQ(W.FCoverage->Get(i, 4), W.c95->Model.Series[0].High[i - 1]) << i;
  }
  const TqxDataSet* Before = W.FCoverage.get();
  struct { const char* N; const char* K; const char* Message; } Cases[] = {
      {"15", "0", "Número ou tamanho de amostras inválido"},
      {"2000000", "10", "Número de valores muito grande (máximo 10000000)"},
  };
  for (const auto& C : Cases) {
    W.edTA->setText(C.N);
    W.edNA->setText(C.K);
    Click(W.btnAplicar);
    EXPECT_EQ(C.Message, LastNote());
    EXPECT_EQ(Before, W.FCoverage.get());
  }
  TMessageCounter Added("qxPM_VarAdded");
  Click(W.btnSalva);
  Click(W.btnSalva);
  EXPECT_EQ(2, Added.Count);  // CoberturaIC and AmostNorm, once
}

// ---- classifications ------------------------------------------------------------------------------------

TEST_F(SimulationWindows, OneWayDefaultsTruncatedReplicationsAndRefusal) {
  TfoSimulacao_OneWay W;
  ExpectFits(W);
  Click(W.btnAplicar);
  ASSERT_TRUE(W.FTable);
  EXPECT_EQ("20", Trimmed(W.g3->GetCell(1, 2)));  // by hand: 25 - 5
  EXPECT_EQ("24", Trimmed(W.g3->GetCell(1, 3)));
  EXPECT_EQ("Geral", W.grHisto->Model.Series[0].Points[5].Label);
  W.g->SetCell(3, 1, "4.9");
  Click(W.btnAplicar);
  EXPECT_EQ("3", Trimmed(W.g2->GetCell(3, 1)));    // 4 values: 3 degrees of freedom
  const TqxGeneral* Before = W.FTable.get();
  W.g->SetCell(3, 2, "1");
  Click(W.btnAplicar);
  EXPECT_EQ("Cada nível precisa de pelo menos 2 repetições", LastNote());
  EXPECT_EQ(Before, W.FTable.get());
  TMessageCounter Added("qxPM_VarAdded");
  Click(W.btnSave);
  Click(W.btnSave);
  EXPECT_EQ(2, Added.Count);
}

TEST_F(SimulationWindows, OneWayTablesOfScriptedValues) {
  TfoSimulacao_OneWay W;
  W.MakeGenerator = [] { return TqxScriptedVariate::Make({9, 10, 11, 10, 12, 14, 8, 8, 11, 12, 13, 14, 7, 9, 10}); };
  for (int i = 1; i <= 5; ++i) W.g->SetCell(3, i, "3");
  Click(W.btnAplicar);
  ASSERT_TRUE(W.FTable);
  // R: anova(lm(Y ~ A)): SQ 43.0667 and 22.6667, F 4.75, p 0.02084652629145994; grids keep
  // 6 significant digits for sums of squares, 5 for F and 4 for p.
  EXPECT_EQ("43.0667", Trimmed(W.g3->GetCell(2, 1)));
  EXPECT_EQ("4.75", Trimmed(W.g3->GetCell(4, 1)));
  EXPECT_EQ("0.02085", Trimmed(W.g3->GetCell(5, 1)));
  EXPECT_EQ("22.6667", Trimmed(W.g3->GetCell(2, 2)));
  EXPECT_EQ("22.6667", Trimmed(W.g2->GetCell(4, 6)));   // the pooled within sum, where the matrix keeps the total
  EXPECT_NEAR(65.73333333333333, W.FTable->Get(6, 4), 1e-12);  // R: sum((Y - mean(Y))^2)
  EXPECT_EQ("8.66667", Trimmed(W.g2->GetCell(1, 5)));  // by hand: mean of 7, 9, 10
}

TEST_F(SimulationWindows, TwoWayDefaultsAndUnbalancedDesign) {
  TfoSimulacao_TwoWay W;
  ExpectFits(W);
  Click(W.btnAplicar);
  ASSERT_TRUE(W.FTable);
  EXPECT_EQ("24", Trimmed(W.g3->GetCell(1, 4)));  // by hand: 30 - 6
  EXPECT_EQ("29", Trimmed(W.g3->GetCell(1, 5)));
  W.g->SetCell(3, 6, "10");
  const TqxGeneral* Before = W.FTable.get();
  Click(W.btnAplicar);
  EXPECT_EQ("As repetições devem ser iguais nas seis combinações", LastNote());
  EXPECT_EQ(Before, W.FTable.get());
  TMessageCounter Added("qxPM_VarAdded");
  Click(W.btnSave);
  Click(W.btnSave);
  EXPECT_EQ(4, Added.Count);
}

// The bars of the levels in red (green for the levels of B) and the overall mean, "Geral", in
// blue, in both windows, as their points' own colours say.
TEST_F(SimulationWindows, OverallMeanBarIsBlueBesideTheLevels) {
  const std::string Red = "#ff0000", Green = "#008000", Blue = "#0000ff";
  TfoSimulacao_OneWay One;
  Click(One.btnAplicar);
  One.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&One));
  EXPECT_EQ(ShownBarColours(*One.grHisto), (std::vector<std::string>{Red, Red, Red, Red, Red, Blue}));
  One.hide();
  TfoSimulacao_TwoWay Two;
  Click(Two.btnAplicar);
  Two.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Two));
  EXPECT_EQ(ShownBarColours(*Two.grHisto), (std::vector<std::string>{Red, Red, Red, Blue}));
  EXPECT_EQ(ShownBarColours(*Two.grB), (std::vector<std::string>{Green, Green, Blue}));
}

// ---- t tests --------------------------------------------------------------------------------------------

TEST_F(SimulationWindows, OneSampleSeriesAndChosenVector) {
  AddVector("grupo1", Sleep1);
  auto* W = new TfoSimulacao_OSamp;
  ExpectFits(*W);
  EXPECT_EQ("2.145", W->edt5->text().toStdString());
  EXPECT_EQ("2.977", W->edt1->text().toStdString());
  for (int k = 0; k < 3; ++k) Click(W->btnAplicar);
  EXPECT_EQ("3", W->edNSim->text().toStdString());
  Click(W->btnLimpar);
  EXPECT_TRUE(W->edNSim->text().isEmpty());
  Click(W->btnAplicar);
  EXPECT_EQ("1", W->edNSim->text().toStdString());
  Click(W->btnAplicar);
  W->edH0->setText("0");
  W->rbSimula->setChecked(false);
  Click(W->btnAplicar);
  ASSERT_TRUE(W->FTests);
  EXPECT_EQ(1, W->FTests->GetNRows());
  EXPECT_NEAR(1.325710140713821, W->FTests->Get(1, 4), 1e-10);  // R: t.test(sleep$extra[1:10])
  EXPECT_EQ("1.326", Trimmed(W->g->GetCell(4, 1)));
  EXPECT_EQ("NÃO", W->g->GetCell(5, 1));
  EXPECT_EQ("1", W->edNSim->text().toStdString());  // a chosen vector starts a new series
  TMessageCounter Added("qxPM_VarAdded");
  Click(W->btnSalvar);
  Click(W->btnSalvar);
  EXPECT_EQ(2, Added.Count);
  W->close();
}

TEST_F(SimulationWindows, TwoSampleLayoutAndChosenVectors) {
  auto* W = new TfoSimulacao_TSamp;
  ExpectFits(*W);
  EXPECT_EQ("2.048", W->edt5->text().toStdString());  // R: qt(0.975, 28) = 2.048407141795245
  EXPECT_EQ("2.763", W->edt1->text().toStdString());  // R: qt(0.995, 28) = 2.763262455461444
  W->edxTA->setText("5");
  W->edyTA->setText("20");
  Click(W->btnAplicar);
  ASSERT_TRUE(W->FSamples);
  EXPECT_EQ(25, W->FSamples->GetNRows());
  for (int j = 1; j <= 5; ++j) EXPECT_EQ("X", W->FSamples->CellAsText(j, 1));
  EXPECT_EQ("Y", W->FSamples->CellAsText(6, 1));
  AddVector("g1", Sleep1);
  AddVector("g2", Sleep2);
  W->rbSimula->setChecked(false);
  Click(W->btnAplicar);
  EXPECT_NEAR(-1.860813467486853, W->FTests->Get(1, 8), 1e-10);  // R: t.test(var.equal = TRUE)
  W->close();
}

// ---- the longest values ---------------------------------------------------------------------------------

// Runs whose values are the longest their grids can show: p-values below 1E-100, negative values
// with three-digit negative exponents, t statistics of 1E11, long fixed texts. Every title and
// value of every grid shows whole at the window's default size: a right-aligned grid cuts a text
// at its left, and 9.343E-006 once read ".343E-006", a value 27 times smaller.
TEST_F(SimulationWindows, TheLongestValuesShowWhole) {
  FixRandomSeeds(7);
  // x = 1 .. 40 and y = 2x, each y off by 1E-4 up or down: a line all but exact, t near 1E6 on
  // 38 degrees of freedom.
  std::vector<double> X, Y;
  for (int i = 1; i <= 40; ++i) {
    X.push_back(i);
    Y.push_back(2 * i + (i % 2 ? 1e-4 : -1e-4));
  }
  AddVector("xlin", X);
  AddVector("ylin", Y);
  auto Whole = [](QWidget& W) {
    W.show();
    SettleChartLayouts();
    for (const std::string& C : clipped::OnEveryPage(W, clipped::GridTexts))
      ADD_FAILURE() << W.windowTitle().toStdString() << ": " << C;
  };
  // The p-value a grid shows, read back: the run reached the tail it is about.
  auto Tiny = [](const TkpStringAlignGrid& G, int Col, int Row) {
    bool Failed = false;
    const double P = G.TryGetCellFloat(Col, Row, Failed);
    EXPECT_FALSE(Failed) << G.GetCell(Col, Row);
    EXPECT_GT(P, 0) << G.GetCell(Col, Row);
    EXPECT_LE(P, 1e-100) << G.GetCell(Col, Row);
  };
  {
    // Five levels 10 apart with variance 1E-20: F near 1E23 on 4 and 20 degrees of freedom.
    TfoSimulacao_OneWay W;
    for (int i = 1; i <= 5; ++i) {
      W.g->SetCellFloat(1, i, 10.0 * i);
      W.g->SetCell(2, i, "1e-20");
    }
    Click(W.btnAplicar);
    ASSERT_TRUE(W.FTable);
    Tiny(*W.g3, 5, 1);
    Whole(W);
  }
  {
    TfoSimulacao_TwoWay W;
    for (int i = 1; i <= 6; ++i) W.g->SetCell(2, i, "1e-20");
    Click(W.btnAplicar);
    ASSERT_TRUE(W.FTable);
    Tiny(*W.g3, 5, 1);   // Fator A
    Tiny(*W.g3, 5, 2);   // Fator B
    Whole(W);
  }
  {
    auto* W = new TfoSimulacao_RegLin;
    W->rbSimula->setChecked(false);
    W->cbListaX->setCurrentText("xlin");
    W->cbListaY->setCurrentText("ylin");
    Click(W->btnAplicar);
    ASSERT_TRUE(W->FData);
    Tiny(*W->g2, 5, 1);
    Tiny(*W->g3, 5, 1);
    Whole(*W);
    W->close();
  }
  {
    auto* W = new TfoSimulacao_OSamp;
    W->edxMP->setText("-10");
    W->edxDVP->setText("1e-10");
    W->edH0->setText("0");
    Click(W->btnAplicar);
    ASSERT_TRUE(W->FTests);
    Whole(*W);
    W->close();
  }
  {
    auto* W = new TfoSimulacao_TSamp;
    W->edxMP->setText("-10");
    W->edxDVP->setText("1e-10");
    W->edyDVP->setText("1e-10");
    Click(W->btnAplicar);
    ASSERT_TRUE(W->FTests);
    Whole(*W);
    W->close();
  }
  {
    // "0.###" texts as long as the integer parts: -123456789.123.
    TfoSimulacao_IC W;
    W.edMP->setText("-123456789");
    Click(W.btnAplicar);
    ASSERT_TRUE(W.FCoverage);
    Whole(W);
  }
}

// ---- actions ----------------------------------------------------------------------------------------------

TEST_F(SimulationWindows, ActionsOpenTheWindows) {
  RegisterSimulationActions(App->Actions());
  for (const char* Action : {"actn_Simul_IC", "actn_simul_oneway", "actn_simul_TwoWay"}) {
    EXPECT_TRUE(App->Actions().IsAvailable(Action)) << Action;
    bool Seen = false;
    QTimer::singleShot(0, [&Seen] {
      if (QWidget* W = QApplication::activeModalWidget()) {
        Seen = true;
        W->close();
      }
    });
    App->Actions().Execute(Action);
    EXPECT_TRUE(Seen) << Action;
  }
  struct { const char* Action; const char* Name; } Modeless[] = {
      {"actn_Simul_RegLin", "foSimulacao_RegLin"}, {"actn_simul_one", "foSimulacao_OSamp"}, {"act_simul_two", "foSimulacao_TSamp"}};
  for (const auto& M : Modeless) {
    EXPECT_TRUE(App->Actions().IsAvailable(M.Action)) << M.Action;
    App->Actions().Execute(M.Action);
    QWidget* Found = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->objectName() == M.Name && W->isVisible()) Found = W;
    ASSERT_NE(nullptr, Found) << M.Action;
    EXPECT_TRUE(Found->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Found->testAttribute(Qt::WA_DeleteOnClose));
    Found->close();
    Flush();
  }
}

TEST_F(SimulationWindows, TestFormOpensFromItsActionAndReportsAMissingSample) {
  RegisterSimulationActions(App->Actions());
  EXPECT_TRUE(App->Actions().IsAvailable("actn_geral_progdiv"));
  std::string Caption;
  std::vector<std::string> Notes;
  QTimer::singleShot(0, [&] {
    if (auto* W = qobject_cast<TfoGeral_ProgrammDiv*>(QApplication::activeModalWidget())) {
      Caption = W->windowTitle().toStdString();
      QTest::mouseClick(W->btnPearce, Qt::LeftButton);
      W->close();
    }
  });
  App->Actions().Execute("actn_geral_progdiv");
  EXPECT_EQ("Programas Diversos", Caption);
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_EQ(0u, LastNote().rfind("Erro de leitura do arquivo: ", 0)) << LastNote();
}

}  // namespace
