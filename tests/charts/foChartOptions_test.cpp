// The chart option dialogs (offscreen): changes reach the chart at once, the bars dialog shows the
// series' arrangement, the point labels dialog keeps or sets labels, and the block written after
// a change carries it.
#include <memory>
#include <string>
#include <vector>

#include <QAbstractSeries>
#include <QChart>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "foChart.h"
#include "foChartOptions.h"
#include "qxChartDocument.h"
#include "qxChartRender.h"

namespace {

// A document with one series titled "antes" and the points (0, 0), (1, 1) and (2, 4), labelled
// "p0" to "p2". The distinct values let a test tell which point a text or slice came from.
// MultiBar matters only to the bar tests.
std::unique_ptr<TqxChartDocument> OptionsDoc(TqxSeriesClass Class, int MultiBar = qxmbSide) {
  auto D = std::make_unique<TqxChartDocument>("c");
  TqxChartSeries S;
  S.Class = Class;
  S.Title = "antes";
  S.MultiBar = MultiBar;
  for (int i = 0; i < 3; ++i) S.Points.push_back({double(i), double(i * i), "p" + std::to_string(i), clDefault});
  D->Chart.Series.push_back(S);
  return D;
}

// Joins the written block into one string, so a test can search what would be stored instead of
// what is drawn.
std::string OptionsBlockText(const TqxChartDocument& D) {
  std::vector<std::string> L;
  D.WriteBlock(L, 0);
  std::string T;
  for (const auto& S : L) T += S + "\n";
  return T;
}

TEST(ChartOptions, TitleChangesTheLegendAtOnceAndTheBlockAfterwards) {
  auto* W = new TfoChart(OptionsDoc(TqxSeriesClass::Point));
  std::unique_ptr<TfoChart> Owner(W);
  // D is declared after Owner and so destroyed first, while the window and the series it refers to
  // still exist. The callback redraws the chart after each change.
  auto D = CreateSeriesOptionsDialog(W->Chart().Series[0], [W] { W->Rebuild(); }, W);
  D->edTitulo->setText("depois");
  auto* View = W->findChild<QChartView*>();
  ASSERT_NE(View, nullptr);
  // front() on an empty list is undefined, so this has to stop the test.
  ASSERT_FALSE(View->chart()->series().isEmpty());
  EXPECT_EQ(View->chart()->series().front()->name(), "depois");   // while the dialog is open
  EXPECT_NE(OptionsBlockText(W->Document()).find("depois"), std::string::npos);
  D->cbAtivada->setChecked(false);   // hidden at once
  // A series switched off is left out of the drawn chart altogether, not added and hidden, so the
  // list is empty.
  EXPECT_TRUE(View->chart()->series().isEmpty());
  D->cbAtivada->setChecked(true);
  EXPECT_EQ(View->chart()->series().size(), 1);
  // The old title must be gone as well: the new one replaces it in the model and is not written
  // beside it.
  EXPECT_EQ(OptionsBlockText(W->Document()).find("antes"), std::string::npos);
}

TEST(ChartOptions, BarsDialogShowsTheArrangement) {
  struct Case {
    int MultiBar;
    const char* Button;
  };
  const Case Cases[] = {{qxmbNone, "Normal"}, {qxmbSide, "Lado a Lado"}, {qxmbStacked, "Empilhado"},
                        {qxmbStacked100, "Empilhado em 100 %"}};
  for (const Case& C : Cases) {
    auto Doc = OptionsDoc(TqxSeriesClass::Bar, C.MultiBar);
    // An empty callback and a null parent are allowed: the dialog then changes only the series. D
    // refers to a series inside Doc, so Doc is declared first and outlives it.
    auto D = CreateSeriesOptionsDialog(Doc->Chart.Series[0], {}, nullptr);
    auto* B = qobject_cast<TgrDialogo_OpcoesSerieBarras*>(D.get());
    ASSERT_NE(B, nullptr);
    ASSERT_NE(B->rgDistribuicao->checkedButton(), nullptr);
    EXPECT_EQ(B->rgDistribuicao->checkedButton()->text(), C.Button);
    // The object name carries the arrangement's number, which ties the button to the stored value
    // independently of its caption.
    EXPECT_EQ(B->rgDistribuicao->checkedButton()->objectName(), "r" + QString::number(C.MultiBar));
  }
  // Choosing another arrangement writes it into the series at once.
  auto Doc = OptionsDoc(TqxSeriesClass::Bar, qxmbSide);
  auto D = CreateSeriesOptionsDialog(Doc->Chart.Series[0], {}, nullptr);
  // The button group's ids are the MultiBar values themselves, so the constant finds the button.
  // click() sends the signals a user's click would.
  static_cast<TgrDialogo_OpcoesSerieBarras*>(D.get())->rgDistribuicao->button(qxmbStacked)->click();
  EXPECT_EQ(Doc->Chart.Series[0].MultiBar, qxmbStacked);
}

TEST(ChartOptions, PointLabels) {
  auto Doc = OptionsDoc(TqxSeriesClass::Point);
  TqxChartSeries& S = Doc->Chart.Series[0];
  {
    // Unlike the series dialogs, this one holds its edits in the memo and writes them to the
    // points only on OK. Each dialog has its own block, so the second one reads the series afresh.
    TfoDialogo_Opcoes_Labels L(S);
    L.Memo->setPlainText("x\ny\nz");
    L.btnCancelar->click();   // nothing changes
    EXPECT_EQ(S.Points[0].Label, "p0");
    EXPECT_EQ(S.Points[2].Label, "p2");
  }
  {
    TfoDialogo_Opcoes_Labels L(S);
    // One line per point, in the order of the points.
    EXPECT_EQ(L.Memo->toPlainText(), "p0\np1\np2");
    L.Memo->setPlainText("um");   // lines deleted
    L.btnOk->click();
    EXPECT_EQ(L.result(), QDialog::Accepted);
    // Lines are matched to points by position: the single line goes to the first point, and the
    // two points left without a line get an empty label instead of keeping "p1" and "p2".
    EXPECT_EQ(S.Points[0].Label, "um");
    EXPECT_EQ(S.Points[1].Label, "");
    EXPECT_EQ(S.Points[2].Label, "");
  }
}

TEST(ChartOptions, GeneralOptionsApplyAtOnce) {
  auto Doc = OptionsDoc(TqxSeriesClass::Line);
  int Changes = 0;
  // The callback only counts. The test asks for more than zero calls, so the number of
  // notifications per edit is left open.
  TgrDialogo_OpcoesGeraisGrafico G(Doc->Chart, [&Changes] { ++Changes; });
  G.memCabecalho->setPlainText("linha 1\nlinha 2");
  // Each line of the memo becomes one string of the title.
  EXPECT_EQ(Doc->Chart.Title, (std::vector<std::string>{"linha 1", "linha 2"}));
  G.cbLegenda->setChecked(false);
  EXPECT_FALSE(Doc->Chart.LegendVisible);
  EXPECT_GT(Changes, 0);
  // The angle shown for a chart whose 3D settings nobody has touched.
  EXPECT_EQ(G.seAngulo->value(), 325);
  EXPECT_NE(OptionsBlockText(*Doc).find("linha 2"), std::string::npos);
  // The dialog must be able to shrink to a screen 720 pixels high.
  EXPECT_LE(G.minimumSizeHint().height(), 720);
}

// Legend entries under each text style; the points 0, 1 and 4 of OptionsDoc add up to 5 (by hand).
TEST(ChartOptions, LegendTextStyles) {
  struct Case {
    int Style;
    const char* Text;
  };
  const Case Cases[] = {{qxltsPlain, "p2"},         {qxltsLeftValue, "4 p2"},     {qxltsRightValue, "p2 4"},
                        {qxltsLeftPercent, "80 % p2"}, {qxltsRightPercent, "p2 80 %"}, {qxltsXValue, "2"}};
  // The arguments after the label are value, percentage and X. For the last point these are 4, 4 /
  // 5 = 80 % and 2; the X style drops the label.
  for (const Case& C : Cases) EXPECT_EQ(LegendPointText(C.Style, "p2", 4, 80, 2), C.Text) << C.Style;
  // 33.333... is cut to two decimals, while the 80 above is shown without any.
  EXPECT_EQ(LegendPointText(qxltsRightPercent, "a", 1, 100.0 / 3, 0), "a 33.33 %");
  // On a pie the slices carry the style; "Últimos Valores" gives a line series its last value.
  auto Pie = OptionsDoc(TqxSeriesClass::Pie);
  Pie->Chart.LegendTextStyle = qxltsRightPercent;
  QChart C1;
  RenderChart(Pie->Chart, C1);
  auto* PS = qobject_cast<QPieSeries*>(C1.series().front());
  ASSERT_NE(PS, nullptr);
  ASSERT_EQ(PS->slices().size(), 3);
  // The percentage is worked out while rendering, from the sum of the slices: 1 of 5 is 20 %.
  EXPECT_EQ(PS->slices()[1]->label(), "p1 20 %");
  EXPECT_EQ(PS->slices()[2]->label(), "p2 80 %");
  auto Line = OptionsDoc(TqxSeriesClass::Line);
  Line->Chart.LegendStyle = qxlsLastValues;
  Line->Chart.LegendTextStyle = qxltsLeftValue;
  QChart C2;
  RenderChart(Line->Chart, C2);
  // The last point's value, 4, goes to the left of the series' title because of qxltsLeftValue.
  EXPECT_EQ(C2.series().front()->name(), "4 antes");
}

TEST(ChartOptions, LineAndCandleDialogs) {
  auto Doc = OptionsDoc(TqxSeriesClass::Line);
  auto D = CreateSeriesOptionsDialog(Doc->Chart.Series[0], {}, nullptr);
  auto* L = qobject_cast<TgrDialogo_OpcoesSerieLinhas*>(D.get());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->rgTipoTraco->checkedButton(), nullptr);   // none checked at first
  ASSERT_EQ(L->rgTipoTraco->buttons().size(), 5);
  // Buttons are found by id, and the id selects the pen style: 3 is dash-dot in the dialog, in the
  // series and, once rendered, in Qt's pen.
  L->rgTipoTraco->button(3)->click();
  EXPECT_EQ(L->rgTipoTraco->button(3)->text(), "Traço - Ponto");
  EXPECT_EQ(Doc->Chart.Series[0].PenStyle, qxpenDashDot);
  QChart C;
  RenderChart(Doc->Chart, C);
  auto* LS = qobject_cast<QLineSeries*>(C.series().front());
  // The cast gives null for another kind of series, so this check guards the pen access below.
  ASSERT_NE(LS, nullptr);
  EXPECT_EQ(LS->pen().style(), Qt::DashDotLine);

  // Candles: "Cor" sets the series colour and the down-close colour, and the panel shows it.
  auto CDoc = OptionsDoc(TqxSeriesClass::Candle);
  TqxChartSeries& S = CDoc->Chart.Series[0];
  // ChooseColor is shared by all series dialogs, so the replacement answers at once where a modal
  // colour dialog would wait for a user. The saved function goes back at the end for the tests
  // that follow.
  const auto Saved = TgrDialogo_BaseOpcoesSeries::ChooseColor;
  TgrDialogo_BaseOpcoesSeries::ChooseColor = [](const QColor&, QWidget*) { return QColor(0, 0, 255); };
  auto CD = CreateSeriesOptionsDialog(S, {}, nullptr);
  auto* V = qobject_cast<TgrDialogo_OpcoesSerieVelas*>(CD.get());
  ASSERT_NE(V, nullptr);
  V->btnCor->click();
  EXPECT_EQ(S.Color, QColorToTColor(QColor(0, 0, 255)));
  EXPECT_EQ(S.DownCloseColor, S.Color);
  EXPECT_TRUE(V->paCor->styleSheet().contains("#0000ff"));
  V->seLargura->setValue(11);
  // The sixth entry, one more than the five line buttons above, stands for no pen at all and is
  // stored as qxpenClear.
  V->cbEstilo->setCurrentIndex(5);
  EXPECT_EQ(V->cbEstilo->currentText(), "Nenhum");
  EXPECT_EQ(S.CandleWidth, 11);
  EXPECT_EQ(S.PenStyle, qxpenClear);
  TgrDialogo_BaseOpcoesSeries::ChooseColor = Saved;
}

TEST(ChartOptions, PieDialogReachesTheDrawnPie) {
  auto Doc = OptionsDoc(TqxSeriesClass::Pie);
  TqxChartSeries& S = Doc->Chart.Series[0];
  // Kept to show that choosing a border colour leaves the series' own colour alone.
  const TColor Before = S.Color;
  const auto Saved = TgrDialogo_BaseOpcoesSeries::ChooseColor;
  TgrDialogo_BaseOpcoesSeries::ChooseColor = [](const QColor&, QWidget*) { return QColor(0, 128, 0); };
  auto D = CreateSeriesOptionsDialog(S, {}, nullptr);
  auto* P = qobject_cast<TgrDialogo_OpcoesSeriePizza*>(D.get());
  ASSERT_NE(P, nullptr);
  // The starting state of an untouched pie: no rotation, no pattern, border visible.
  EXPECT_EQ(P->seGirar->value(), 0);
  EXPECT_FALSE(P->cbPadrao->isChecked());
  EXPECT_TRUE(P->cbBordaVisivel->isChecked());
  P->seGirar->setValue(45);
  P->cbPadrao->setChecked(true);
  P->seAfastar->setValue(20);
  P->btnBordaCor->click();   // the border colour only
  EXPECT_EQ(S.BorderColor, QColorToTColor(QColor(0, 128, 0)));
  EXPECT_EQ(S.Color, Before);
  P->cbBordaEstilo->setCurrentIndex(1);
  P->seBordaEspessura->setValue(3);
  QChart C;
  // The dialog has no redraw callback here, so the changes reach the chart only through the
  // series, when it is rendered now.
  RenderChart(Doc->Chart, C);
  auto* PS = qobject_cast<QPieSeries*>(C.series().front());
  ASSERT_NE(PS, nullptr);
  EXPECT_EQ(PS->pieStartAngle(), 45);
  // The pattern box turns the slices' brush into diagonal hatching; entry 1 of the border styles
  // gives the dashed pen checked next.
  EXPECT_EQ(PS->slices()[0]->brush().style(), Qt::BDiagPattern);
  EXPECT_EQ(PS->slices()[0]->pen().style(), Qt::DashLine);
  EXPECT_EQ(PS->slices()[0]->pen().width(), 3);
  EXPECT_EQ(PS->slices()[0]->pen().color(), QColor(0, 128, 0));
  // The distance set in seAfastar pulls out a single slice, the largest: of 0, 1 and 4 that is
  // index 2.
  EXPECT_TRUE(PS->slices()[2]->isExploded());   // the biggest (4)
  EXPECT_FALSE(PS->slices()[1]->isExploded());
  P->cbBordaVisivel->setChecked(false);
  QChart C2;
  RenderChart(Doc->Chart, C2);
  // Hiding the border wins over the colour, style and width still set in the series.
  EXPECT_EQ(qobject_cast<QPieSeries*>(C2.series().front())->slices()[0]->pen().style(), Qt::NoPen);
  // Opened again, it shows what was set.
  auto D2 = CreateSeriesOptionsDialog(S, {}, nullptr);
  EXPECT_EQ(static_cast<TgrDialogo_OpcoesSeriePizza*>(D2.get())->seGirar->value(), 45);
  TgrDialogo_BaseOpcoesSeries::ChooseColor = Saved;
}

TEST(ChartOptions, GeneralFootColourAndLegendStyles) {
  auto Doc = OptionsDoc(TqxSeriesClass::Pie);
  const auto Saved = TgrDialogo_BaseOpcoesSeries::ChooseColor;
  TgrDialogo_BaseOpcoesSeries::ChooseColor = [](const QColor&, QWidget*) { return QColor(255, 255, 0); };
  TgrDialogo_OpcoesGeraisGrafico G(Doc->Chart, {});
  EXPECT_EQ(G.se3DPercent->value(), 15);
  G.memRodape->setPlainText("fonte: IBGE\n2024");
  EXPECT_EQ(Doc->Chart.Foot, (std::vector<std::string>{"fonte: IBGE", "2024"}));
  G.se3DPercent->setValue(40);
  EXPECT_EQ(Doc->Chart.Chart3DPercent, 40);
  G.btnCorFundo->click();
  EXPECT_EQ(Doc->Chart.Color, QColorToTColor(QColor(255, 255, 0)));
  ASSERT_EQ(G.cbEstiloLegenda->count(), 4);
  // The position in the list is the stored legend style, so the constant serves as the index; a
  // reordered list would select another style.
  G.cbEstiloLegenda->setCurrentIndex(qxlsSeries);
  EXPECT_EQ(G.cbEstiloLegenda->currentText(), "Series");
  EXPECT_EQ(G.cbEstiloTexto->itemText(5), "Valores do Eixo X");
  TgrDialogo_BaseOpcoesSeries::ChooseColor = Saved;
  EXPECT_LE(G.minimumSizeHint().height(), 720);
  QGraphicsScene Scene;   // markers report their visibility inside a scene
  // Made with new because the scene takes ownership in addItem and deletes it.
  auto* Drawn = new QChart;
  Scene.addItem(Drawn);
  QChart& C = *Drawn;
  RenderChart(Doc->Chart, C);
  C.setGeometry(0, 0, 500, 330);
  // No window or event loop drives this chart, so the layout is run by hand before the foot and
  // the legend are inspected.
  if (C.layout()) C.layout()->activate();
  EXPECT_EQ(C.backgroundBrush().color(), QColor(255, 255, 0));
  bool FootFound = false;
  // The foot is a plain text item directly under the chart, with its lines joined by a line break,
  // so it is looked for among the child items.
  for (QGraphicsItem* I : C.childItems())
    if (auto* T = dynamic_cast<QGraphicsSimpleTextItem*>(I)) FootFound = FootFound || T->text() == "fonte: IBGE\n2024";
  EXPECT_TRUE(FootFound);
  // "Series": one legend entry, the series' title.
  int Shown = 0;
  // A pie has one marker per slice, and all three remain in this style. The loop therefore counts
  // the visible ones and expects the single one left to carry the series' title, not a slice's
  // label.
  ASSERT_EQ(C.legend()->markers().size(), 3);
  for (QLegendMarker* M : C.legend()->markers())
    if (M->isVisible()) {
      ++Shown;
      EXPECT_EQ(M->label(), "antes");
    }
  EXPECT_EQ(Shown, 1);
}

}  // namespace
