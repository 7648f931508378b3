// The chart option dialogs (offscreen): changes reach the chart at once, the bars dialog shows the
// series' arrangement, the point labels dialog keeps or sets labels, and the block written after
// a change carries it.
#include <memory>
#include <string>
#include <vector>

#include <QAbstractSeries>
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

namespace {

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
  auto D = CreateSeriesOptionsDialog(W->Chart().Series[0], [W] { W->Rebuild(); }, W);
  D->edTitulo->setText("depois");
  auto* View = W->findChild<QChartView*>();
  ASSERT_NE(View, nullptr);
  ASSERT_FALSE(View->chart()->series().isEmpty());
  EXPECT_EQ(View->chart()->series().front()->name(), "depois");   // while the dialog is open
  EXPECT_NE(OptionsBlockText(W->Document()).find("depois"), std::string::npos);
  D->cbAtivada->setChecked(false);   // hidden at once
  EXPECT_TRUE(View->chart()->series().isEmpty());
  D->cbAtivada->setChecked(true);
  EXPECT_EQ(View->chart()->series().size(), 1);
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
    auto D = CreateSeriesOptionsDialog(Doc->Chart.Series[0], {}, nullptr);
    auto* B = qobject_cast<TgrDialogo_OpcoesSerieBarras*>(D.get());
    ASSERT_NE(B, nullptr);
    ASSERT_NE(B->rgDistribuicao->checkedButton(), nullptr);
    EXPECT_EQ(B->rgDistribuicao->checkedButton()->text(), C.Button);
    EXPECT_EQ(B->rgDistribuicao->checkedButton()->objectName(), "r" + QString::number(C.MultiBar));
  }
  // Choosing another arrangement writes it into the series at once.
  auto Doc = OptionsDoc(TqxSeriesClass::Bar, qxmbSide);
  auto D = CreateSeriesOptionsDialog(Doc->Chart.Series[0], {}, nullptr);
  static_cast<TgrDialogo_OpcoesSerieBarras*>(D.get())->rgDistribuicao->button(qxmbStacked)->click();
  EXPECT_EQ(Doc->Chart.Series[0].MultiBar, qxmbStacked);
}

TEST(ChartOptions, PointLabels) {
  auto Doc = OptionsDoc(TqxSeriesClass::Point);
  TqxChartSeries& S = Doc->Chart.Series[0];
  {
    TfoDialogo_Opcoes_Labels L(S);
    L.Memo->setPlainText("x\ny\nz");
    L.btnCancelar->click();   // nothing changes
    EXPECT_EQ(S.Points[0].Label, "p0");
    EXPECT_EQ(S.Points[2].Label, "p2");
  }
  {
    TfoDialogo_Opcoes_Labels L(S);
    EXPECT_EQ(L.Memo->toPlainText(), "p0\np1\np2");
    L.Memo->setPlainText("um");   // lines deleted
    L.btnOk->click();
    EXPECT_EQ(L.result(), QDialog::Accepted);
    EXPECT_EQ(S.Points[0].Label, "um");
    EXPECT_EQ(S.Points[1].Label, "");
    EXPECT_EQ(S.Points[2].Label, "");
  }
}

TEST(ChartOptions, GeneralOptionsApplyAtOnce) {
  auto Doc = OptionsDoc(TqxSeriesClass::Line);
  int Changes = 0;
  TgrDialogo_OpcoesGeraisGrafico G(Doc->Chart, [&Changes] { ++Changes; });
  G.memCabecalho->setPlainText("linha 1\nlinha 2");
  EXPECT_EQ(Doc->Chart.Title, (std::vector<std::string>{"linha 1", "linha 2"}));
  G.cbLegenda->setChecked(false);
  EXPECT_FALSE(Doc->Chart.LegendVisible);
  EXPECT_GT(Changes, 0);
  EXPECT_EQ(G.seAngulo->value(), 325);
  EXPECT_NE(OptionsBlockText(*Doc).find("linha 2"), std::string::npos);
  EXPECT_LE(G.minimumSizeHint().height(), 720);
}

}  // namespace
