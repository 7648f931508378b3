/*
 * Builds three teaching dialogs: the relative frequency of repeated trials, the central limit
 * theorem and descriptive statistics. Each constructor lays out the controls and adds the chart
 * series in a fixed order, and the handlers later reach those series by index. Pressing Aplicar
 * computes the whole result inside RunGuarded first and returns on failure, so the charts and
 * grids keep the previous run; only then are the series refilled and the charts rebuilt. The
 * descriptive dialog also keeps the results of its last run in fields, which the theoretical curve
 * and the save button use afterwards.
 */
#include "Simulacao_Amostras.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "HTMLHelpViewer.h"
#include "Simulacao_Probabilidades.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDescricoes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoDescritiva.h"
#include "qxSimulacaoResultados.h"
#include "qxSimulacaoTCL.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

QString AmText(double V, int Digits) { return QString::fromStdString(SimGeneral(V, Digits)); }

// The chart belongs to Owner through Qt's parent link, so nobody deletes it by hand. It comes back
// without series: the caller adds them and then calls Rebuild.
TSimChart* AmChart(QWidget* Owner, const char* Name, const char* Title, const char* Bottom, const char* Left) {
  auto* C = new TSimChart(Owner);
  C->setObjectName(Name);
  C->setMinimumSize(260, 200);
  SimChartSetup(C->Model, Title, Bottom, Left);
  return C;
}

// "%*.*g" with Digits significant digits; a missing value leaves the cell empty.
void AmCell(TkpStringAlignGrid& G, int Col, int Row, double V, int Digits) {
  // Infinities and NaN are blanked like missing values, which also clears whatever an earlier run
  // left in the cell.
  if (IsMissValue(V) || !std::isfinite(V)) G.SetCell(Col, Row, "");
  else G.SetCellFloatDigits(Col, Row, V, Digits);
}

// Replaces the old points of S. X sets the number of points, so Y must be at least as long. The
// chart is not redrawn here; the caller rebuilds it once all its series are filled.
void AmPoints(TqxChartSeries& S, const std::vector<double>& X, const std::vector<double>& Y) {
  S.Points.clear();
  for (std::size_t i = 0; i < X.size(); ++i) S.Points.push_back({X[i], Y[i], "", clDefault});
}

// The frequency-table grid: class number, limits and frequencies. The limits print with the
// digits their table prints them with, by which it counted its classes; the frequencies with
// CountDigits (columns 3 to 6). A column too narrow for its texts is widened.
void AmFillClasses(TkpStringAlignGrid& G, const TqxDataSet& F, const int CountDigits[4]) {
  const int K = F.RowCount();
  // One row more than there are classes, because row 0 holds the titles.
  G.SetRowCount(K + 1);
  for (int k = 1; k <= K; ++k) G.SetCell(0, k, std::to_string(k));
  for (int j = 2; j <= 7; ++j) {
    // Data set columns count from 1 and grid columns from 0, so column j lands in grid column j -
    // 1. Columns 2 and 3 are the limits and take their own precision; if one is not a TqxNumeric,
    // CountDigits[0] stands in. For the rest, j = 4 uses CountDigits[0] and j = 7 uses
    // CountDigits[3].
    const auto* Limit = j <= 3 ? dynamic_cast<const TqxNumeric*>(F.GetCol(j)) : nullptr;
    const int Digits = Limit ? Limit->GetPrecision() : CountDigits[j > 3 ? j - 4 : 0];
    for (int k = 1; k <= K; ++k) AmCell(G, j - 1, k, F.Get(k, j), Digits);
  }
  G.FitColsToTexts();
}

// The frequency-table grid's limit and relative-frequency columns sized for the widest values of
// their digits (the counts take what their titles give them).
void AmSizeClasses(TkpStringAlignGrid& G, const int Digits[6]) {
  // Digits starts at grid column 1, hence j - 1: column 4 is sized by Digits[3] and column 6 by
  // Digits[5].
  for (int j : {1, 2, 4, 6}) G.FitColToFloatDigits(j, Digits[j - 1]);
}

// One entry for each of the grid columns 1 to 6. The first two only size the limit columns;
// passing the array + 2 gives AmFillClasses the four frequency entries, here 5, 4, 5, 4.
constexpr int AmTCLDigits[6] = {5, 5, 5, 4, 5, 4};
constexpr int AmMDPMDigits[6] = {4, 4, 4, 4, 4, 4};

}  // namespace

// ---- relative frequency -----------------------------------------------------------------------------

TfoSimulacao_PFR::TfoSimulacao_PFR(QWidget* Parent) : TfoSimulacao_Base(Parent, false) {
  setObjectName("foSimulacao_PFR");
  setWindowTitle(" Propriedades de Frequência Relativa");
  auto* Top = new QWidget(this);
  auto* L = new QGridLayout(Top);
  edT = SimAddEdit(Top, L, 0, 0, "Núm. Tentativas:", "edT", "100");
  edT->DataType = dtInteger;
  edP = SimAddEdit(Top, L, 0, 2, "Probabilidade:", "edP", "0.5");
  edF = SimAddResult(Top, L, 1, 0, "Frequência:", "edF", 4);
  edFR = SimAddResult(Top, L, 1, 2, "Freq. Relativa:", "edFR", 4);
  ClientLayout()->insertWidget(0, Top);
  c = AmChart(this, "c", "Tentativas X Frequência Relativa", "Tentativas", "FR Observ");
  // Series 0 holds the observed frequencies and series 1 the reference line; btnAplicarClick
  // relies on this order.
  auto& P = SimAddSeries(c->Model, TqxSeriesClass::Point, clRed);
  P.PointerHorizSize = P.PointerVertSize = 2;
  SimAddSeries(c->Model, TqxSeriesClass::Line, clBlue, 2);
  c->Rebuild();
  ClientLayout()->insertWidget(1, c, 1);
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_PFR::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::PFR); });
  resize(760, 560);
}

void TfoSimulacao_PFR::btnAplicarClick() {
  const int T = edT->GetAsInteger();
  std::unique_ptr<TqxGeneral> Table;
  // T and the probability are read before anything is cleared, and both a failure and an empty
  // result leave the dialog as it was.
  if (!RunGuarded([&] { Table = BuildTrialSequence(T, edP->GetAsFloat()); }) || !Table) return;
  const double P = edP->GetAsFloat();
  auto& S = c->Model.Series[0];
  auto& Line = c->Model.Series[1];
  S.Points.clear();
  Line.Points.clear();
  // The entries are cumulative, so the one for trial T is the result of the whole sequence.
  edF->setText(AmText(Table->Get(trFrequency, T), 4));
  edFR->setText(AmText(Table->Get(trRelative, T), 4));
  S.Points.reserve(static_cast<std::size_t>(T));
  // Trials count from 1 but are plotted from 0: with T = 100 the points run from x = 0 to x = 99.
  for (int k = 1; k <= T; ++k) S.Points.push_back({double(k - 1), Table->Get(trRelative, k), "", clDefault});
  double Lo = 0, Hi = 0;
  // The range is taken after the observed points are in and while Line is still empty, so the ends
  // of the previous run's line cannot stretch it. The line then crosses the chart at the height of
  // the given probability.
  c->Range(true, Lo, Hi);
  Line.Points.push_back({Lo, P, "", clDefault});
  Line.Points.push_back({Hi, P, "", clDefault});
  c->Rebuild();
}

// ---- central limit theorem --------------------------------------------------------------------------

TfoSimulacao_TCL::TfoSimulacao_TCL(QWidget* Parent) : TfoSimulacao_Base(Parent, false) {
  setObjectName("foSimulacao_TCL");
  setWindowTitle("Teorema Central do Limite");
  btnFechar->setText("&Fechar");
  auto* Top = new QHBoxLayout;
  auto* Rg = new QGroupBox(" Distribuições de Origem ", this);
  Rg->setObjectName("rgParentDist");
  auto* RL = new QVBoxLayout(Rg);
  const char* Names[] = {"Normal", "Uniforme", "Exponencial", "Binomial", "Poisson"};
  for (int i = 0; i < 5; ++i) {
    rbParent[i] = new QRadioButton(Names[i], Rg);
    RL->addWidget(rbParent[i]);
    connect(rbParent[i], &QRadioButton::clicked, this, &TfoSimulacao_TCL::rgParentDistClick);
  }
  // setChecked does not emit clicked, so this choice does not reach rgParentDistClick by itself;
  // the constructor calls it at the end.
  rbParent[0]->setChecked(true);
  auto* Left = new QVBoxLayout;
  Left->addWidget(Rg);
  auto* Par = new QGroupBox(" Parâmetros ", this);
  Par->setObjectName("gbPar");
  auto* PL = new QGridLayout(Par);
  edPar1 = SimAddEdit(Par, PL, 0, 0, "", "edPar1", "");
  edPar2 = SimAddEdit(Par, PL, 1, 0, "", "edPar2", "");
  // SimAddEdit returns only the edit, so its caption label is fetched back from column 0 of the
  // layout. The labels are kept because their texts change with the chosen distribution.
  lbPar1 = qobject_cast<QLabel*>(PL->itemAtPosition(0, 0)->widget());
  lbPar2 = qobject_cast<QLabel*>(PL->itemAtPosition(1, 0)->widget());
  Left->addWidget(Par);
  auto* Am = new QGroupBox(" Amostra ", this);
  auto* AL = new QGridLayout(Am);
  edTam = SimAddEdit(Am, AL, 0, 0, "Tamanho", "edTam", "30");
  edNum = SimAddEdit(Am, AL, 1, 0, "Número", "edNum", "100");
  Left->addWidget(Am);
  Top->addLayout(Left);
  grParentDist = AmChart(this, "grParentDist", "Distribuição de Origem das Amostras", "x", "f(x)");
  // Bars are series 0 and the line is series 1. A discrete source fills the first and a continuous
  // one the second, so btnAplicarClick depends on this order.
  SimAddSeries(grParentDist->Model, TqxSeriesClass::Bar, clRed).BarWidthPercent = 93;
  SimAddSeries(grParentDist->Model, TqxSeriesClass::Line, clBlue, 2);
  grParentDist->Rebuild();
  Top->addWidget(grParentDist, 1);
  ClientLayout()->insertLayout(0, Top);

  PageControl1 = new QTabWidget(this);
  auto* Page = new QWidget(PageControl1);
  auto* PgL = new QHBoxLayout(Page);
  gdMean = new TkpStringAlignGrid(Page);
  gdMean->setObjectName("gdMean");
  gdMean->SetColCount(7);
  gdMean->SetRowCount(2);
  gdMean->SetFixedRows(1);
  gdMean->SetFixedCols(0);
  gdMean->SetAlignment(alRight);
  const int Widths[] = {28, 46, 53, 48, 57, 51, 58};
  for (int j = 0; j < 7; ++j) gdMean->State().SetColWidths(j, Widths[j] + 10);
  AmSizeClasses(*gdMean, AmTCLDigits);
  PgL->addWidget(gdMean);
  grHistoMedia = AmChart(Page, "grHistoMedia", "Distribuição de Frequências da Média Aritmética das Amostras", "Classes", "Freq");
  SimAddSeries(grHistoMedia->Model, TqxSeriesClass::Bar, clRed).BarWidthPercent = 90;
  SimAddSeries(grHistoMedia->Model, TqxSeriesClass::Line, clBlue, 2);
  grHistoMedia->Rebuild();
  PgL->addWidget(grHistoMedia, 1);
  PageControl1->addTab(Page, "Distribuição de Frequências da Média");
  ClientLayout()->insertWidget(1, PageControl1, 1);

  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_TCL::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::TCL); });
  // Fills in the captions, default parameters and grid titles for the initial choice. It must come
  // after gdMean, the labels and the edits exist, since the handler writes to all of them.
  rgParentDistClick();
  resize(1000, 680);
}

// The index follows the order of the button names. The same number picks the row of defaults in
// rgParentDistClick and is cast to TqxCLTParent in btnAplicarClick, so all three orders must
// change together. With no button checked the result is 0, the normal distribution.
int TfoSimulacao_TCL::Parent() const {
  for (int i = 0; i < 5; ++i)
    if (rbParent[i]->isChecked()) return i;
  return 0;
}

void TfoSimulacao_TCL::rgParentDistClick() {
  const char* Heads[] = {"Clas", "L.Inf", "L.Sup", "Freq", "F.Rel", "F.Acum", "FR.Acum"};
  for (int j = 0; j < 7; ++j) gdMean->SetCell(j, 0, Heads[j]);
  gdMean->FitColsToTitles();
  gdMean->FitWidthToCols();
  // One row for each source distribution, in button order: caption and default of both parameters.
  // A null second caption marks a distribution with a single parameter. Choosing a distribution
  // overwrites whatever the user had typed in the two edits.
  struct { const char *L1, *D1, *L2, *D2; } P[] = {
      {"Média:", "10", "Desv Padrão:", "3"}, {"Lim Inferior:", "1", "Lim Superior:", "10"},
      {"Lambda (taxa):", "1.5", nullptr, ""}, {"Num Experim:", "10", "Prob Sucess:", "0.5"},
      {"Média:", "3", nullptr, ""}};
  const auto& C = P[Parent()];
  lbPar1->setText(C.L1);
  edPar1->setText(C.D1);
  const bool Two = C.L2 != nullptr;
  lbPar2->setVisible(Two);
  edPar2->setVisible(Two);
  lbPar2->setText(Two ? C.L2 : "");
  // Set even when the edit is hidden, so that the second parameter of the previous distribution
  // does not linger in it.
  edPar2->setText(C.D2);
}

void TfoSimulacao_TCL::btnAplicarClick() {
  const int Pi = Parent();
  const double a1 = edPar1->GetAsFloat(), a2 = edPar2->GetAsFloat();
  const int n = SimRoundedInt(*edTam), K = SimRoundedInt(*edNum);
  TqxCentralLimitRun R;
  // Everything that can fail comes before anything shown changes.
  if (!RunGuarded([&] { R = CentralLimitRun(static_cast<TqxCLTParent>(Pi), a1, a2, n, K); }) || !R) return;

  auto& Bars = grParentDist->Model.Series[0];
  auto& Line = grParentDist->Model.Series[1];
  Bars.Points.clear();
  Line.Points.clear();
  // Only one of the two series receives points. Both were emptied above, so going from a discrete
  // source to a continuous one leaves no old bars behind the curve.
  AmPoints(R.Discrete ? Bars : Line, R.ParentX, R.ParentY);
  double Lo = 0, Hi = 0;
  SeriesVertRange(R.Discrete ? Bars : Line, Lo, Hi);
  // The axis gets about ten steps. A uniform density is flat, so Hi - Lo could shrink to zero and
  // give no usable step; its height is used instead. For limits 1 and 10 the density is 1/9, and
  // with Hi at that value the step is about 0.011.
  grParentDist->Model.LeftAxis.Increment = Pi == 1 ? Hi / 10 : (Hi - Lo) / 10;
  grParentDist->Rebuild();

  const auto& Classes = R.Classes;
  if (!Classes.Freq) return;
  AmFillClasses(*gdMean, *Classes.Freq, AmTCLDigits + 2);
  auto& H = grHistoMedia->Model.Series[0];
  H.Points.clear();
  // Mid sets the number of bars, so Relative must have an entry for each class. The class midpoint
  // serves both as the position and, with two digits, as the label.
  for (std::size_t k = 0; k < Classes.Mid.size(); ++k)
    H.Points.push_back({Classes.Mid[k], Classes.Relative[k], SimGeneral(Classes.Mid[k], 2), clDefault});
  AmPoints(grHistoMedia->Model.Series[1], R.CurveX, R.CurveY);
  grHistoMedia->Rebuild();
}

// ---- descriptive statistics ---------------------------------------------------------------------------

TfoSimulacao_MDPM::TfoSimulacao_MDPM(QWidget* Parent) : TfoSimulacao_Base_II(Parent), FJitter(std::make_unique<TqxLinear>()) {
  setObjectName("foSimulacao_MDPM");
  setWindowTitle("Estatística Descritiva");
  // The dialog deletes itself when it is closed, so it has to be created with new, and a pointer
  // kept elsewhere needs a guard such as QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  btnSave = AddRowButton("Salvar Dados", "btnSave");

  auto* Left = new QVBoxLayout;
  GroupBox1 = new QGroupBox(" Distribuição ", this);
  GroupBox1->setObjectName("GroupBox1");
  auto* G1L = new QGridLayout(GroupBox1);
  rbAssimNeg = new QRadioButton("Assimétrica Negativa", GroupBox1);
  rbSimet = new QRadioButton("Simétrica", GroupBox1);
  rbAssimPos = new QRadioButton("Assimétrica Positiva", GroupBox1);
  rbSimet->setChecked(true);
  G1L->addWidget(rbAssimNeg, 0, 0, 1, 2);
  G1L->addWidget(rbSimet, 1, 0, 1, 2);
  G1L->addWidget(rbAssimPos, 2, 0, 1, 2);
  edNVals = SimAddEdit(GroupBox1, G1L, 3, 0, "Valores a Gerar", "edNVals", "100");
  edNVals->DataType = dtInteger;
  Left->addWidget(GroupBox1);
  rbTeorica = new QCheckBox("Curva Teórica", this);
  rbTeorica->setObjectName("rbTeorica");
  rbSimula = new QCheckBox("Simular Valores", this);
  rbSimula->setObjectName("rbSimula");
  rbSimula->setChecked(true);
  Left->addWidget(rbTeorica);
  Left->addWidget(rbSimula);
  GroupBox2 = new QGroupBox(" Especificar Valores ", this);
  auto* G2L = new QVBoxLayout(GroupBox2);
  ComboBox1 = new QComboBox(GroupBox2);
  ComboBox1->setObjectName("ComboBox1");
  G2L->addWidget(ComboBox1);
  Left->addWidget(GroupBox2);
  g2 = new TkpStringAlignGrid(this);
  g2->setObjectName("g2");
  g2->setToolTip(" Estatísticas ");
  g2->SetColCount(2);
  g2->SetRowCount(14);
  g2->SetFixedRows(0);
  g2->SetFixedCols(1);
  g2->SetAlignment(alRight);
  g2->State().SetColWidths(0, 100);
  g2->State().SetColWidths(1, 80);
  const char* Heads2[] = {"Média (m)", "Mediana (y50)", "Variância", "Desvio Padrão", "Assimetria", "Curtose", "Mínimo",
                          "Máximo", "Quartil 1 (y25)", "Quartil 3 (y75)", "Adjacente Inf", "Adjacente Sup",
                          "Cerca Inferior", "Cerca Superior"};
  for (int i = 0; i < 14; ++i) g2->SetCell(0, i, Heads2[i]);
  g2->FitColsToTexts();
  g2->FitColToFloatDigits(1, 4);
  g2->setMinimumHeight(200);
  // The width is fixed only after the columns were fitted to their texts and digits, because
  // ColsWidth adds up the widths as they stand at this moment.
  g2->setFixedWidth(g2->ColsWidth());
  Left->addStretch(1);

  auto* Top = new QHBoxLayout;
  Top->addLayout(Left);
  Top->addWidget(g2);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  Histo = AmChart(this, "Histo", "Histograma", "Classes para Y", "Freq/Amp");
  SimAddSeries(Histo->Model, TqxSeriesClass::Bar, clRed).BarWidthPercent = 99;
  SimAddSeries(Histo->Model, TqxSeriesClass::Line, clBlue, 2);
  Histo->Rebuild();
  PageControl1->addTab(Histo, "Histograma");
  auto* Dots = new QWidget(PageControl1);
  auto* DL = new QGridLayout(Dots);
  Pontos1 = AmChart(Dots, "Pontos1", "y (vermelho)  Média (verde)  Mediana (amarelo)", "Valores de Y", "");
  Pontos2 = AmChart(Dots, "Pontos2", "y-m (vermelho)  Origem (verde)", "Desvios da média", "");
  for (TSimChart* C : {Pontos1, Pontos2}) {
    // The height of a dot is only random scatter, so a scale on this axis would mean nothing.
    C->Model.LeftAxis.Visible = false;
    auto& P = SimAddSeries(C->Model, TqxSeriesClass::Point, clRed);
    P.PointerHorizSize = P.PointerVertSize = 3;
  }
  // In Pontos1 series 1 marks the mean and series 2 the median; in Pontos2 series 1 marks zero.
  // btnAplicarClick passes these indexes to its Vertical helper.
  SimAddSeries(Pontos1->Model, TqxSeriesClass::Line, clGreen, 3);
  SimAddSeries(Pontos1->Model, TqxSeriesClass::Line, clYellow, 3);
  SimAddSeries(Pontos2->Model, TqxSeriesClass::Line, clGreen, 3);
  BoxPlot = AmChart(Dots, "BoxPlot", "Gráfico de Caixa", "", "");
  SimAddSeries(BoxPlot->Model, TqxSeriesClass::BoxPlot, clBlue).BoxWidth = 40;
  for (TSimChart* C : {Pontos1, Pontos2, BoxPlot}) C->Rebuild();
  DL->addWidget(Pontos1, 0, 0);
  DL->addWidget(Pontos2, 1, 0);
  DL->addWidget(BoxPlot, 0, 1, 2, 1);
  DL->setColumnStretch(0, 3);
  DL->setColumnStretch(1, 1);
  PageControl1->addTab(Dots, "Dispersão de Pontos");
  g1 = new TkpStringAlignGrid(PageControl1);
  g1->setObjectName("g1");
  g1->SetColCount(8);
  g1->SetRowCount(2);
  g1->SetFixedRows(1);
  g1->SetFixedCols(0);
  g1->SetAlignment(alRight);
  g1->State().SetDefaultColWidth(66);
  g1->State().SetColWidths(0, 40);
  g1->State().SetColWidths(4, 80);
  g1->State().SetColWidths(5, 80);
  const char* Heads1[] = {"Obs.", "y", "y-m", "y-y50", "(y-m)**2", "(y-y50)**2", "(y-m)**3", "(y-m)**4"};
  for (int j = 0; j < 8; ++j) g1->SetCell(j, 0, Heads1[j]);
  // Four or five digits in each row, five in the totals.
  for (int j = 1; j < 8; ++j) g1->FitColToFloatDigits(j, 5);
  g1->FitColsToTitles();
  PageControl1->addTab(g1, "Valores e desvios");
  meRamoFolhas = new QPlainTextEdit(PageControl1);
  meRamoFolhas->setObjectName("meRamoFolhas");
  meRamoFolhas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  meRamoFolhas->setLineWrapMode(QPlainTextEdit::NoWrap);
  meRamoFolhas->setPlainText("Diagrama de Ramo e Folhas");
  PageControl1->addTab(meRamoFolhas, "Ramo e Folhas");
  Top->addWidget(PageControl1, 1);
  ClientLayout()->insertLayout(0, Top, 1);

  g->SetColCount(7);
  g->SetRowCount(2);
  g->SetFixedRows(1);
  g->SetFixedCols(0);
  g->SetAlignment(alRight);
  const char* Heads[] = {"Clas", "Lim.Inf", "Lim.Sup", "Freq", "Freq.Rel", "Freq.Acum", "FR.Acum"};
  const int Widths[] = {28, 41, 47, 30, 47, 54, 56};
  for (int j = 0; j < 7; ++j) {
    g->SetCell(j, 0, Heads[j]);
    g->State().SetColWidths(j, Widths[j] + 14);
  }
  AmSizeClasses(*g, AmMDPMDigits);
  g->FitColsToTitles();
  g->setMinimumHeight(120);
  // Row 0 is tested first, then the last row, which in g1 is the total. With no canvas the pen is
  // left alone. The lambda captures nothing, so both grids can share it.
  const auto Colours = [](TkpStringAlignGrid* G, int, int Row, TGridDrawState) {
    if (QPainter* P = G->Canvas()) P->setPen(Row == 0 ? Qt::blue : Row == G->RowCount() - 1 ? Qt::red : Qt::black);
  };
  g->OnChooseFont = Colours;
  g1->OnChooseFont = Colours;

  // Connected only now, so the setChecked calls above could not run a handler while some controls
  // did not exist yet. That is also why rbSimulaClick is called by hand below.
  connect(rbSimula, &QCheckBox::toggled, this, &TfoSimulacao_MDPM::rbSimulaClick);
  connect(rbTeorica, &QCheckBox::toggled, this, &TfoSimulacao_MDPM::rbTeoricaClick);
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_MDPM::btnAplicarClick);
  connect(btnSave, &QPushButton::clicked, this, &TfoSimulacao_MDPM::btnSaveClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::MDPM); });
  rbSimulaClick();
  RefreshObjectLists();
  resize(1100, 680);
}

// Defined here, where the includes above give the types held by the unique_ptr members.
TfoSimulacao_MDPM::~TfoSimulacao_MDPM() = default;

// Rebuilds the list of vectors from the application's variable table. The earlier selection is not
// kept: the first name becomes current. Without an application the list stays empty.
void TfoSimulacao_MDPM::RefreshObjectLists() {
  ComboBox1->clear();
  if (TqxApplication* App = ApplicationModule()) {
    std::vector<TqxVarListItem> Items;
    ListVariables(Items, App->NameTable(), {vtVector}, false);
    for (const auto& I : Items) ComboBox1->addItem(QString::fromStdString(I.first));
  }
  if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
}

// The two sources of data exclude each other: either the generator settings or the list of
// existing vectors can be used.
void TfoSimulacao_MDPM::rbSimulaClick() {
  GroupBox1->setEnabled(rbSimula->isChecked());
  ComboBox1->setEnabled(!rbSimula->isChecked());
}

void TfoSimulacao_MDPM::rbTeoricaClick() {
  auto& L = Histo->Model.Series[1];
  L.Points.clear();
  // FW is the class width of the last run; without a positive width there is no histogram to scale
  // a curve to, and the series stays empty. The limits and the count also come from that run, but
  // the shape is read from the buttons as they stand now, so changing them and toggling the box
  // draws another curve over the same bars.
  if (rbTeorica->isChecked() && FW > 0) {
    const int Kind = rbSimet->isChecked() ? 0 : rbAssimPos->isChecked() ? 1 : 2;
    std::vector<double> X, Y;
    ExpectedFrequencyCurve(Kind, FL, FU, FW, FN, X, Y);
    AmPoints(L, X, Y);
  }
  // Runs in both cases: it removes a curve that was switched off, and btnAplicarClick counts on it
  // to show the new bars.
  Histo->Rebuild();
}

void TfoSimulacao_MDPM::btnAplicarClick() {
  std::vector<double> Values;
  std::string Label;
  if (rbSimula->isChecked()) {
    // Read as a floating-point number first, so that a huge entry is compared with the limit
    // before it has to fit an int.
    const double N = edNVals->GetAsFloat();
    if (N > SimMaxValues) {
      GetNotifier().info(SimTooManyMessage);
      return;
    }
    // Written as a negation so that NaN is caught as well. An entry of 0.5 becomes 3 in the edit,
    // and the next line reads that 3 back, so the user sees the size really used.
    if (!(N >= 1)) edNVals->setText("3");
    const int n = edNVals->GetAsInteger();
    const TqxDescShape Shape = rbSimet->isChecked()      ? TqxDescShape::Symmetric
                               : rbAssimPos->isChecked() ? TqxDescShape::Positive
                                                         : TqxDescShape::Negative;
    if (!RunGuarded([&] { Values = DescriptiveSample(Shape, n); })) return;
    Label = "gerados";
  } else {
    const std::string Name = ComboBox1->currentText().toStdString();
    // Lookup and copying both happen under the guard, so an unknown name ends the handler with the
    // old results still on screen. The values are copied out, counting from 1, and the run works
    // on the copy.
    if (!RunGuarded([&] {
          TqxApplication* App = ApplicationModule();
          if (!App) throw Exception("Variável < " + Name + " > Desconhecida");
          const TqxVec& V = *App->NameTable().VarByName(Name).AsVector();
          for (int i = 1; i <= V.GetLen(); ++i) Values.push_back(V.Get(i));
        }))
      return;
    Label = "especificados de " + Name;
  }
  TqxDescriptiveRun R;
  if (!RunGuarded([&] { R = DescriptiveRun(Values, Label); })) return;

  Histo->Model.Series[1].Points.clear();
  meRamoFolhas->clear();
  QStringList Lines;
  for (const auto& L : R.StemLines) Lines << QString::fromStdString(L);
  meRamoFolhas->setPlainText(Lines.join('\n'));

  auto& Bars = Histo->Model.Series[0];
  Bars.Points.clear();
  // A run may come without a frequency table. The grid then shrinks to its titles and one blank
  // row, and the histogram keeps no bars. This has to be done before R.Freq is moved into its
  // field below.
  if (R.Freq) {
    AmFillClasses(*g, *R.Freq, AmMDPMDigits + 2);
    for (std::size_t k = 0; k < R.Mid.size(); ++k)
      Bars.Points.push_back({R.Mid[k], R.Count[k], SimGeneral(R.Mid[k], 2), clDefault});
  } else {
    g->SetRowCount(2);
    for (int j = 0; j < 7; ++j) g->SetCell(j, 1, "");
  }
  // From here on the table is read through FTable, since R no longer owns it. R.Summary, R.Fences
  // and R.Sorted are not moved and are still used below.
  FStats = std::move(R.Stats);
  FFiveNum = std::move(R.FiveNum);
  FTable = std::move(R.Table);
  FFreq = std::move(R.Freq);
  FW = R.W;
  FL = R.L;
  FU = R.U;
  FN = R.N;
  // Called after FW, FL, FU and FN are set, because it reads them. It also rebuilds the histogram,
  // so no separate Rebuild is needed for the bars.
  rbTeoricaClick();

  const TqxDataSet& T = *FTable;
  const int Rows = T.RowCount();
  // The last row of the table holds the totals. A table of 101 rows gives 102 grid rows: the
  // titles, observations 1 to 100 and the total.
  g1->SetRowCount(Rows + 1);
  const int Prec[] = {4, 4, 4, 5, 5, 5, 5};
  for (int i = 1; i <= Rows; ++i) {
    g1->SetCell(0, i, i == Rows ? "Total" : std::to_string(i));
    // Prec starts at grid column 1: four digits for the value and its two deviations, five for the
    // powers. The totals row uses five throughout.
    for (int j = 1; j <= 7; ++j) AmCell(*g1, j, i, T.Get(i, j), i == Rows ? 5 : Prec[j - 1]);
  }
  g1->FitColsToTexts();

  const TqxDescriptiveSummary& S = R.Summary;
  auto& Box = BoxPlot->Model.Series[0];
  // A single box at x = 1. The point itself carries the first quartile as its y value, and the
  // lists below hold one entry for each box, so they must stay as long as Points.
  Box.Points = {{1, S.Q1, "Y", clBlue}};
  Box.Q3 = {S.Q3};
  // The whiskers end at the adjacent values, not at the minimum and maximum, which are passed
  // separately.
  Box.High = {R.Fences.A2};
  Box.Low = {R.Fences.A1};
  Box.Min = {S.Min};
  Box.Max = {S.Max};
  Box.Med = {S.Median};
  Box.Extremes = {R.Fences.Extremes};
  BoxPlot->Rebuild();

  // The order must match the row titles given to g2 in the constructor, where rows 10 to 13 are
  // the adjacent values and the fences.
  const double Stats2[] = {S.Mean, S.Median, S.Variance, S.StdDev, S.Skewness, S.Kurtosis, S.Min,
                           S.Max,  S.Q1,     S.Q3,       R.Fences.A1, R.Fences.A2, R.Fences.F1, R.Fences.F2};
  for (int i = 0; i < 14; ++i) AmCell(*g2, 1, i, Stats2[i], 4);
  g2->viewport()->update();

  const double m = S.Mean;
  auto& P1 = Pontos1->Model.Series[0];
  auto& P2 = Pontos2->Model.Series[0];
  P1.Points.clear();
  P2.Points.clear();
  for (double y : R.Sorted) {
    // The random height keeps equal values from hiding one another. Each chart draws its own
    // number, so one observation sits at different heights in the two, and applying again scatters
    // the dots anew.
    P1.Points.push_back({y, double(FJitter->NextInt(0, 99)), "", clDefault});
    P2.Points.push_back({y - m, double(FJitter->NextInt(0, 99)), "", clDefault});
  }
  // Two points with the same x, from the bottom to the top of the chart's current vertical range,
  // make an upright line. The dots must be in place before the call, since the range is taken from
  // the chart.
  const auto Vertical = [](TSimChart* C, int Series, double X) {
    double Lo = 0, Hi = 0;
    C->Range(false, Lo, Hi);
    auto& L = C->Model.Series[Series];
    L.Points = {{X, Lo, "", clDefault}, {X, Hi, "", clDefault}};
  };
  Vertical(Pontos1, 1, m);
  Vertical(Pontos1, 2, S.Median);
  // Deviations from the mean balance around zero, so the reference line stands at 0 whatever the
  // data.
  Vertical(Pontos2, 1, 0);
  Pontos1->Rebuild();
  Pontos2->Rebuild();
}

void TfoSimulacao_MDPM::btnSaveClick() {
  // The results of one run go to the tree at most once.
  if (!FTable) return;
  SimSaveObject(std::move(FFiveNum));
  SimSaveObject(std::move(FTable));
  SimSaveObject(std::move(FFreq));
  SimSaveObject(std::move(FStats));
  // Resetting the fields leaves them null however SimSaveObject took its argument, and the test of
  // FTable above then turns a second click into nothing. FW, FL, FU and FN stay, so the
  // theoretical curve can still be toggled after saving.
  FFiveNum.reset();
  FTable.reset();
  FFreq.reset();
  FStats.reset();
}
