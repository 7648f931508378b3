/*
 * Simulates repeated samples from a normal population and shows how often their 95% and 99%
 * confidence intervals cover the true mean. A run takes mean, standard deviation, number of
 * samples and sample size from the edits, gets the results from ConfidenceCoverageResults, and
 * writes them to the counts, the grid and the two interval charts, one row and one interval per
 * sample. FCoverage and FSamples keep the last run until it is saved. The critical values also
 * follow the sample size as it is typed, without a run.
 */
#include "Simulacao_IC.h"

#include <cmath>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxDataSet.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGuard.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoResultados.h"

TfoSimulacao_IC::TfoSimulacao_IC(QWidget* Parent) : TfoSimulacao_Base_II(Parent) {
  setObjectName("foSimulacao_IC");
  setWindowTitle("Taxas de Cobertura da Verdadeira Média em Intervalos de Confiança");
  btnAplicar->setText("&Simular");
  btnSalva = AddRowButton("Salva Dados", "btnSalva");

  auto* Top = new QHBoxLayout;
  auto* Pop = new QGroupBox(" População ", this);
  auto* PL = new QGridLayout(Pop);
  edMP = SimAddEdit(Pop, PL, 0, 0, "Média", "edMP", "10");
  edDVP = SimAddEdit(Pop, PL, 1, 0, "Desv Pad", "edDVP", "3");
  edNA = SimAddEdit(Pop, PL, 2, 0, "N. Amost", "edNA", "100");
  edTA = SimAddEdit(Pop, PL, 3, 0, "Tam Amost", "edTA", "15");
  Top->addWidget(Pop);
  auto* Cob = new QGroupBox(" Cobertura ", this);
  auto* CL = new QGridLayout(Cob);
  edFC95 = SimAddCount(Cob, CL, 0, 0, "95%", "edFC95");
  edPerc95 = SimAddResult(Cob, CL, 1, 0, "Prop 95%", "edPerc95", 4);
  edFC99 = SimAddCount(Cob, CL, 2, 0, "99%", "edFC99");
  edPerc99 = SimAddResult(Cob, CL, 3, 0, "Prop 99%", "edPerc99", 4);
  Top->addWidget(Cob);
  auto* Q = new QGroupBox(" Quantis e GL ", this);
  auto* QL = new QGridLayout(Q);
  edt5 = SimAddResult(Q, QL, 0, 0, "5%", "edt5", 4);
  edt1 = SimAddResult(Q, QL, 1, 0, "1%", "edt1", 4);
  edGL = SimAddResult(Q, QL, 2, 0, "GL", "edGL", 4);
  Top->addWidget(Q);
  grNormal = new TSimChart(this);
  grNormal->setObjectName("grNormal");
  SimChartSetup(grNormal->Model, "População amostrada (Normal)", "y", "f(y)");
  SimAddSeries(grNormal->Model, TqxSeriesClass::Line, clRed, 2);
  Top->addWidget(grNormal, 1);
  ClientLayout()->insertLayout(0, Top);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  c95 = new TSimChart(this);
  c95->setObjectName("c95");
  c99 = new TSimChart(this);
  c99->setObjectName("c99");
  const char* Title = "Azul   - Intervalos cobrem a média - Vermelho - Não cobrem";
  SimChartSetup(c95->Model, Title, "Limites dos IC's a 95%", "Amostra");
  SimChartSetup(c99->Model, Title, "Limites dos IC' s a 99%", "Amostra");
  // Both charts need this order of series: the run handler puts the intervals in Series[0] and the
  // line of the true mean in Series[1].
  for (TSimChart* C : {c95, c99}) {
    SimAddSeries(C->Model, TqxSeriesClass::Interval, clBlue);
    SimAddSeries(C->Model, TqxSeriesClass::Line, clBlack, 3);
    C->Rebuild();
  }
  PageControl1->addTab(c95, "Índice de Confiança: 95%");
  PageControl1->addTab(c99, "Índice de Confiança: 99%");
  ClientLayout()->insertWidget(1, PageControl1, 1);

  g->SetColCount(9);
  g->SetRowCount(2);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetAlignment(alRight);
  const char* Heads[] = {"Amost", "Média Am.", "EP Média", "LInf95", "LSup95", "Cobert95", "LInf99", "LSup99", "Cobert99"};
  // The SetGrid helpers take the row before the column, the reverse of the grid's own GetCell.
  for (int j = 0; j < 9; ++j) SetGridText(*g, 0, j, Heads[j]);
  g->FitColsToTitles();
  // Columns 5 and 8 are the coverage columns. They are painted by their text, so anything but
  // \"SIM\" turns red; a change of the text written there has to be made here as well.
  g->OnChooseFont = [](TkpStringAlignGrid* G, int Col, int Row, TGridDrawState) {
    QPainter* P = G->Canvas();
    if (!P) return;
    QColor C = Qt::blue;
    if (Row == 0 || Col == 0) C = Qt::black;
    else if (Col == 5 || Col == 8) C = G->GetCell(Col, Row) == "SIM" ? Qt::blue : Qt::red;
    P->setPen(C);
  };
  g->setMinimumHeight(120);

  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_IC::btnAplicarClick);
  connect(btnSalva, &QPushButton::clicked, this, &TfoSimulacao_IC::btnSalvaClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::IC); });
  connect(edTA, &QLineEdit::textChanged, this, &TfoSimulacao_IC::ShowCriticalValues);
  // The edit received its default \"15\" before the signal was connected, so the first values need
  // a direct call.
  ShowCriticalValues();
  resize(900, 680);
}

TfoSimulacao_IC::~TfoSimulacao_IC() = default;

// Shows the two-sided 5% and 1% points of Student's t with N - 1 degrees of freedom. For the
// default size of 15 that is 14 degrees of freedom and about 2.145 and 2.977. Below 2 there is no
// degree of freedom left, so the earlier texts stay, which also happens briefly while a number
// such as 15 is being typed.
void TfoSimulacao_IC::ShowCriticalValues() {
  const int N = SimRoundedInt(*edTA);
  if (N < 2) return;
  std::uint16_t St = 0;
  edt5->setText(QString::fromStdString(SimGeneral(TDistQuantile(0.05, N - 1, 1e-10, TqxTail::Upper, TqxSides::TwoSided, St), 4)));
  edt1->setText(QString::fromStdString(SimGeneral(TDistQuantile(0.01, N - 1, 1e-10, TqxTail::Upper, TqxSides::TwoSided, St), 4)));
  edGL->setText(QString::fromStdString(SimGeneral(N - 1, 4)));
}

void TfoSimulacao_IC::btnAplicarClick() {
  const double Mu = edMP->GetAsFloat(), Sigma = edDVP->GetAsFloat();
  const int K = SimRoundedInt(*edNA), N = SimRoundedInt(*edTA);
  TqxCoverageResults R;
  // When the run fails or gives nothing, the handler leaves before touching members, grid or
  // charts, so the last good run stays complete.
  if (!RunGuarded([&] { R = ConfidenceCoverageResults(N, K, Mu, Sigma, true); }) || !R) return;
  FCoverage = std::move(R.Coverage);
  FSamples = std::move(R.Samples);
  edFC95->SetAsFloat(R.Covered95);
  edPerc95->setText(QString::fromStdString(SimGeneral(R.Covered95 / K, 4)));
  edFC99->SetAsFloat(R.Covered99);
  edPerc99->setText(QString::fromStdString(SimGeneral(R.Covered99 / K, 4)));
  edt5->setText(QString::fromStdString(SimGeneral(R.T95, 4)));
  edt1->setText(QString::fromStdString(SimGeneral(R.T99, 4)));
  edGL->setText(QString::fromStdString(SimGeneral(N - 1, 4)));

  auto& S95 = c95->Model.Series[0];
  auto& S99 = c99->Model.Series[0];
  // High runs parallel to Points, with entry k of both describing one interval, so the two are
  // cleared together and filled in step.
  for (auto* S : {&S95, &S99}) {
    S->Points.clear();
    S->High.clear();
  }
  // One title row plus one per sample; a run with fewer samples than the last one also drops the
  // surplus rows.
  g->SetRowCount(K + 1);
  const TqxDataSet& C = *FCoverage;
  for (int i = 1; i <= K; ++i) {
    // In the coverage columns the code 0 means that the interval contains the true mean; any other
    // value counts as a miss.
    const bool Cov95 = C.Get(i, cvCovered95) == 0, Cov99 = C.Get(i, cvCovered99) == 0;
    // The intervals lie flat: the lower limit is the x of the point, the sample number its y, and
    // the upper limit goes to High.
    S95.Points.push_back({C.Get(i, cvLower95), double(i), "", Cov95 ? clBlue : clRed});
    S95.High.push_back(C.Get(i, cvUpper95));
    SetGridInt(*g, i, 0, i);
    // The matrix column number doubles as the grid column, so the cv constants have to match the
    // order of the titles set in the constructor.
    for (int j = cvMean; j <= cvUpper95; ++j) SetGridFloat(*g, i, j, C.Get(i, j));
    SetGridBool(*g, i, cvCovered95, Cov95);
    SetGridFloat(*g, i, cvLower99, C.Get(i, cvLower99));
    SetGridFloat(*g, i, cvUpper99, C.Get(i, cvUpper99));
    SetGridBool(*g, i, cvCovered99, Cov99);
    S99.Points.push_back({C.Get(i, cvLower99), double(i), "", Cov99 ? clBlue : clRed});
    S99.High.push_back(C.Get(i, cvUpper99));
  }
  auto& D = grNormal->Model.Series[0];
  D.Points.clear();
  // Relies on DensityX and DensityY having the same length, as only the first is measured.
  for (std::size_t k = 0; k < R.DensityX.size(); ++k) D.Points.push_back({R.DensityX[k], R.DensityY[k], "", clDefault});
  grNormal->Rebuild();
  // The true mean as a vertical line over the chart's own vertical range.
  const double MuShown = edMP->GetAsFloat();
  for (TSimChart* Ch : {c95, c99}) {
    auto& L = Ch->Model.Series[1];
    L.Points.clear();
    double YLo = 0, YHi = 0;
    // This needs the intervals already in Series[0]. Two points with the same x, at the bottom and
    // top of the range, make the vertical line; if there is no range, the line stays empty.
    if (SeriesVertRange(Ch->Model.Series[0], YLo, YHi)) {
      L.Points.push_back({MuShown, YLo, "", clDefault});
      L.Points.push_back({MuShown, YHi, "", clDefault});
    }
    Ch->Rebuild();
  }
  // The "0.###" texts are as long as the values' integer parts: the columns follow them.
  g->FitColsToTexts();
}

// FCoverage stands for the whole run, since both members are set together. After the hand-over
// they are null, so another click saves nothing until a new run.
void TfoSimulacao_IC::btnSalvaClick() {
  if (!FCoverage) return;
  SimSaveObject(std::move(FCoverage));
  SimSaveObject(std::move(FSamples));
  FCoverage.reset();
  FSamples.reset();
}
