/*
 * Builds four teaching windows for probability distributions and shows their numbers in fields,
 * grids and charts. The arithmetic is done by functions outside these classes: each
 * btnAplicarClick reads the inputs, makes one guarded call that fills a result object, and then
 * copies that object into the widgets. Constructors create the chart series in a fixed order, and
 * the click handlers find them again by index, so the two must change together. Changing a chart's
 * Model shows nothing by itself; Rebuild has to follow once the points are in. The arrow buttons
 * rewrite a parameter field and then run the same btnAplicarClick.
 */
#include "Simulacao_Probabilidades.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxDescricoes.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxProbUser.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoResultados.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Digits counts significant digits, not decimals. Fields made with SimAddResult or FitToFloatText
// are sized for a digit count, so a caller should pass the count its field was built with.
QString ProbText(double V, int Digits) { return QString::fromStdString(SimGeneral(V, Digits)); }

// The chart comes back without series. The caller adds them in the order its click handler expects
// and then calls Rebuild.
TSimChart* ProbChart(QWidget* Owner, const char* Name, const char* Title, const char* Bottom, const char* Left) {
  auto* C = new TSimChart(Owner);
  C->setObjectName(Name);
  C->setMinimumSize(300, 220);
  SimChartSetup(C->Model, Title, Bottom, Left);
  return C;
}

// A marker line from (X, 0) up to (X, Height).
void ProbMark(TqxChartSeries& S, double X, double Height) {
  // Clearing first lets a run reuse the series: it ends up with exactly one marker, never the old
  // one joined to the new one.
  S.Points.clear();
  S.Points.push_back({X, 0, "", clDefault});
  S.Points.push_back({X, Height, "", clDefault});
}

// Every column as wide as its widest text (at least 58 pixels), the row headers and the small
// values ("4.215e-06") included.
void ProbFitColumns(TkpStringAlignGrid& Grid) {
  const QFontMetrics Metrics = Grid.fontMetrics();
  // Widths come from the texts now in the grid, so this has to run after the cells are filled.
  // With the 12 pixels of padding, a 40-pixel text needs 52 and the column stays at 58, while a
  // 70-pixel text widens it to 82.
  for (int c = 0; c < Grid.ColCount(); ++c) {
    int Width = 58;
    for (int r = 0; r < Grid.RowCount(); ++r)
      Width = std::max(Width, Metrics.horizontalAdvance(QString::fromStdString(Grid.GetCell(c, r))) + 12);
    Grid.State().SetColWidths(c, Width);
  }
}

QToolButton* ProbArrow(QWidget* Owner, Qt::ArrowType Type, const char* Name) {
  auto* B = new QToolButton(Owner);
  B->setObjectName(Name);
  B->setArrowType(Type);
  // Holding the button down repeats its clicked signal, so the parameter keeps stepping and the
  // window recalculates at each step.
  B->setAutoRepeat(true);
  return B;
}

}  // namespace

// ---- normal approximation to the binomial -----------------------------------------------------------

TfoSimulacao_NorBin::TfoSimulacao_NorBin(QWidget* Parent) : TfoSimulacao_Base_II(Parent, false) {
  setObjectName("foSimulacao_NorBin");
  setWindowTitle("Aproximação Normal Para a Distribuição Binomial");
  auto* Top = new QHBoxLayout;
  auto* In = new QWidget(this);
  auto* IL = new QGridLayout(In);
  edT = SimAddEdit(In, IL, 0, 0, "Núm. Experimentos:", "edT", "30");
  edT->DataType = dtInteger;
  edP = SimAddEdit(In, IL, 1, 0, "Probabilidade:", "edP", "0.5");
  Top->addWidget(In);
  auto* G1 = new QGroupBox(" Medidas Descritivas ", this);
  G1->setObjectName("GroupBox1");
  auto* GL = new QGridLayout(G1);
  edMean = SimAddResult(G1, GL, 0, 0, "Média: ", "edMean", 4);
  edVar = SimAddResult(G1, GL, 0, 2, "Variância: ", "edVar", 4);
  edAssim = SimAddResult(G1, GL, 1, 0, "Coef. Assimetria: ", "edAssim", 4);
  edCurtose = SimAddResult(G1, GL, 1, 2, "Coef. Curtose: ", "edCurtose", 4);
  Top->addWidget(G1, 1);
  ClientLayout()->insertLayout(0, Top);
  grHisto = ProbChart(this, "grHisto", "Distribuição Binomial - Normal", "Variável X", "Prob");
  // The bars become series 0 and the normal curve series 1; btnAplicarClick relies on these
  // positions.
  SimAddSeries(grHisto->Model, TqxSeriesClass::Bar, clRed).BarWidthPercent = 90;
  SimAddSeries(grHisto->Model, TqxSeriesClass::Line, clBlue, 2);
  grHisto->Rebuild();
  ClientLayout()->insertWidget(1, grHisto, 1);
  // The grid lies on its side: the five quantities are rows, with their names in the fixed column
  // 0, and each value of X takes a column. Until the first run there is one empty data column.
  g->SetColCount(2);
  g->SetRowCount(5);
  g->SetFixedCols(1);
  g->SetFixedRows(0);
  g->State().SetDefaultColWidth(58);
  g->SetAlignment(alRight);
  const char* Heads[] = {"X =", "Binomial", "Normal", "Diferença", "Diferença%"};
  for (int i = 0; i < 5; ++i) SetGridText(*g, i, 0, Heads[i]);
  ProbFitColumns(*g);
  g->setMinimumHeight(150);
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_NorBin::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::NorBin); });
  resize(900, 640);
}

void TfoSimulacao_NorBin::btnAplicarClick() {
  TqxNormalBinomial R;
  // Both fields are read inside the guarded call, so trouble in reading them is handled like
  // trouble in the calculation. On failure the handler leaves before touching a widget, and the
  // previous results stay on screen.
  if (!RunGuarded([&] { R = NormalBinomialTable(edT->GetAsInteger(), edP->GetAsFloat()); })) return;
  edMean->setText(ProbText(R.Mean, 4));
  edVar->setText(ProbText(R.Variance, 4));
  edAssim->setText(ProbText(R.Skewness, 4));
  edCurtose->setText(ProbText(R.Kurtosis, 4));
  const int K = static_cast<int>(R.Values.size());
  // One column more than there are values, because column 0 holds the headings: 31 values need 32
  // columns, and value c goes to column c + 1.
  g->SetColCount(K + 1);
  for (int c = 0; c < K; ++c) {
    // The order of this array must match the row headings set in the constructor.
    const double Row[5] = {R.Values[c], R.Binomial[c], R.Normal[c], R.Difference[c], R.Percent[c]};
    for (int r = 0; r < 5; ++r) {
      // A missing value is written as an empty text, which also wipes what an earlier run left in
      // that cell. Mind the argument order: SetGridText takes row then column, SetCellFloatDigits
      // takes column then row.
      if (IsMissValue(Row[r])) SetGridText(*g, r, c + 1, "");
      else g->SetCellFloatDigits(c + 1, r, Row[r], 4);
    }
  }
  ProbFitColumns(*g);
  auto& Bars = grHisto->Model.Series[0];
  Bars.Points.clear();
  // The bars are drawn from PointProb, not from the Binomial values shown in the grid's second
  // row.
  for (int c = 0; c < K; ++c) Bars.Points.push_back({R.Values[c], R.PointProb[c], "", clDefault});
  auto& Curve = grHisto->Model.Series[1];
  Curve.Points.clear();
  for (std::size_t i = 0; i < R.CurveX.size(); ++i) Curve.Points.push_back({R.CurveX[i], R.CurveY[i], "", clDefault});
  grHisto->Rebuild();
  g->viewport()->update();
}

// ---- user discrete distribution ---------------------------------------------------------------------

TfoSimulacao_PDisc::TfoSimulacao_PDisc(QWidget* Parent) : TfoSimulacao_Base_II(Parent) {
  setObjectName("foSimulacao_PDisc");
  setWindowTitle("Distribuições Discretas do Usuário");
  // Qt deletes the window once it is closed, so it must be created with new, and a pointer kept
  // elsewhere is invalid after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  auto* Top = new QHBoxLayout;
  auto* G1 = new QGroupBox(" Distribuição de y ", this);
  G1->setObjectName("GroupBox1");
  auto* GL = new QGridLayout(G1);
  GL->addWidget(new QLabel("Matriz com distribuição:", G1), 0, 0);
  cbProbVal = new QComboBox(G1);
  cbProbVal->setObjectName("cbProbVal");
  GL->addWidget(cbProbVal, 1, 0);
  Top->addWidget(G1);
  kpMDValues = new TkpStringAlignGrid(this);
  kpMDValues->setObjectName("kpMDValues");
  kpMDValues->SetColCount(2);
  kpMDValues->SetRowCount(6);
  kpMDValues->SetFixedRows(1);
  kpMDValues->SetFixedCols(1);
  kpMDValues->SetAlignment(alRight);
  kpMDValues->State().SetColWidths(0, 75);
  kpMDValues->State().SetColWidths(1, 80);
  const char* Heads[] = {"Medidas", "Média (m)", "Variância", "D_Padrão", "Assimetria", "Curtose"};
  SetGridText(*kpMDValues, 0, 1, "Valores");
  for (int i = 0; i < 6; ++i) SetGridText(*kpMDValues, i, 0, Heads[i]);
  // Five significant digits (general format), as wide as the widest such value.
  kpMDValues->FitColToFloatDigits(1, 5);
  // The height allows 24 pixels for each of the 6 rows plus 6 more, 150 in all. The width is taken
  // after column 1 has been fitted, so that it includes the final column widths.
  kpMDValues->setFixedSize(std::max(175, kpMDValues->ColsWidth()), 6 * 24 + 6);
  Top->addWidget(kpMDValues);
  grHistoProb = ProbChart(this, "grHistoProb", "Função de Probabilidade", "y", "f(y)");
  SimAddSeries(grHistoProb->Model, TqxSeriesClass::Point, clRed);
  grHistoProb->Rebuild();
  grHistoFD = ProbChart(this, "grHistoFD", "Função de Distribuição", "y", "F(y)");
  SimAddSeries(grHistoFD->Model, TqxSeriesClass::Point, clRed);
  grHistoFD->Rebuild();
  Top->addWidget(grHistoProb, 1);
  Top->addWidget(grHistoFD, 1);
  ClientLayout()->insertLayout(0, Top, 1);
  g->SetColCount(9);
  g->SetRowCount(2);
  g->SetFixedRows(1);
  g->SetFixedCols(0);
  g->SetAlignment(alRight);
  const char* GHeads[] = {"Num", "y", "f(y)", "F(y)", "Média (m)", "(y-m)*f(y)", "(y-m)^2*f(y)", "(y-m)^3*f(y)",
                          "(y-m)^4*f(y)"};
  const int Widths[] = {28, 48, 63, 61, 66, 77, 71, 65, 63};
  for (int j = 0; j < 9; ++j) {
    SetGridText(*g, 0, j, GHeads[j]);
    g->State().SetColWidths(j, Widths[j] + 12);
  }
  // The digits of a run: four for y, f(y) and F(y), five for the moments.
  for (int j = 1; j <= 8; ++j) g->FitColToFloatDigits(j, j <= 3 ? 4 : 5);
  g->FitColsToTitles();
  // Paints the last row, the totals, in red. The test Row > 1 keeps the new grid black: it has
  // only 2 rows, so its last row is row 1, which is not a total. After a run with n values the
  // total is row n + 1, at least 2.
  g->OnChooseFont = [](TkpStringAlignGrid* G, int, int Row, TGridDrawState) {
    if (QPainter* P = G->Canvas()) P->setPen(Row == G->RowCount() - 1 && Row > 1 ? Qt::red : Qt::black);
  };
  g->setMinimumHeight(160);
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_PDisc::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::PDisc); });
  // Has to come after cbProbVal is created. Called from the constructor, the virtual call runs
  // this class's own version, even for an object of a derived class.
  RefreshObjectLists();
  resize(980, 600);
}

// Rebuilds the list from the matrices now in the name table. The user's earlier choice is not
// kept: the first matrix is selected again. Without an application module the list stays empty.
void TfoSimulacao_PDisc::RefreshObjectLists() {
  cbProbVal->clear();
  if (TqxApplication* App = ApplicationModule()) {
    std::vector<TqxVarListItem> Items;
    ListVariables(Items, App->NameTable(), {vtMatrix}, false);
    for (const auto& I : Items) cbProbVal->addItem(QString::fromStdString(I.first));
  }
  if (cbProbVal->count() > 0) cbProbVal->setCurrentIndex(0);
}

void TfoSimulacao_PDisc::btnAplicarClick() {
  std::unique_ptr<TqxGeneral> T;
  // Finding the matrix, copying its rows and computing the table are all inside the guarded call,
  // so a failure in any of them returns with the grid and both charts as they were.
  if (!RunGuarded([&] {
        TqxApplication* App = ApplicationModule();
        if (!App) throw Exception("Variável < " + cbProbVal->currentText().toStdString() + " > Desconhecida");
        TqxMatrix& M = *App->NameTable().VarByName(cbProbVal->currentText().toStdString()).AsMatrix();
        const int n = M.GetNCols();
        std::vector<double> Y(static_cast<std::size_t>(n)), F(static_cast<std::size_t>(n));
        // Matrix indices start at 1 and vector indices at 0, hence j - 1. Row 1 gives the values
        // and row 2 their probabilities, so the matrix needs at least two rows.
        for (int j = 1; j <= n; ++j) {
          Y[j - 1] = M.Get(1, j);
          F[j - 1] = M.Get(2, j);
        }
        T = DiscreteMomentsTable(*TqxDFVec::CreateFromArray(Y), *TqxDFVec::CreateFromArray(F));
      }))
    return;
  // The table has one row per value and a last row of totals, so 6 values give 7 rows and n is 6.
  // Its columns 1 to 8 match the grid columns of the same number, with y in 1, f(y) in 2 and F(y)
  // in 3.
  const int n = T->RowCount() - 1;
  auto& P = grHistoProb->Model.Series[0];
  auto& D = grHistoFD->Model.Series[0];
  P.Points.clear();
  D.Points.clear();
  // Series 0, the points, is kept. Without this cut each run would add its step lines to those of
  // the runs before.
  grHistoFD->Model.Series.resize(1);  // the step lines of the last run go
  // A title row, n value rows and the total: 6 values give 8 rows, with the total in row 7.
  g->SetRowCount(n + 2);
  for (int i = 1; i <= n; ++i) {
    SetGridInt(*g, i, 0, i);
    for (int j = 1; j <= 3; ++j) g->SetCellFloatDigits(j, i, T->Get(i, j), 4);
    for (int j = 4; j <= 8; ++j) g->SetCellFloatDigits(j, i, T->Get(i, j), 5);
    P.Points.push_back({T->Get(i, 1), T->Get(i, 2), "", clDefault});
    D.Points.push_back({T->Get(i, 1), T->Get(i, 3), "", clDefault});
  }
  // Draws the flat steps of F(y), each a separate series so that no vertical line joins them. With
  // y = 1, 2, 3 and F = 0.2, 0.7, 1 there are two: at 0.2 from 1 to 2, and at 0.7 from 2 to 3. A
  // single value gives none. Adding series can move the existing ones in memory, so the reference
  // D must not be used from here on.
  for (int i = 1; i < n; ++i) {
    auto& S = SimAddSeries(grHistoFD->Model, TqxSeriesClass::Line, clBlue);
    S.Points.push_back({T->Get(i, 1), T->Get(i, 3), "", clDefault});
    S.Points.push_back({T->Get(i + 1, 1), T->Get(i, 3), "", clDefault});
  }
  SetGridText(*g, n + 1, 0, "Total");
  // Empties the row first, because after a run of another size it may still hold a value row.
  // Columns 1 and 3 then stay empty, since adding up y or F(y) would mean nothing.
  for (int j = 1; j <= 8; ++j) SetGridText(*g, n + 1, j, "");
  g->SetCellFloatDigits(2, n + 1, T->Get(n + 1, 2), 4);
  for (int j = 4; j <= 8; ++j) g->SetCellFloatDigits(j, n + 1, T->Get(n + 1, j), 5);
  const auto Ms = DiscreteMeasures(*T);
  // The order must follow the headings in kpMDValues; index i goes to row i + 1, below the title
  // row.
  const double V[5] = {Ms.Mean, Ms.Variance, Ms.StdDev, Ms.Skewness, Ms.Kurtosis};
  for (int i = 0; i < 5; ++i) kpMDValues->SetCell(1, i + 1, SimGeneral(V[i], 5));
  grHistoProb->Rebuild();
  grHistoFD->Rebuild();
  g->FitColsToTexts();
  kpMDValues->viewport()->update();
}

// ---- normal probabilities ---------------------------------------------------------------------------

TfoSimulacao_NorProb::TfoSimulacao_NorProb(QWidget* Parent) : TfoSimulacao_Base(Parent, false) {
  setObjectName("foSimulacao_NorProb");
  setWindowTitle("Cálculo de Probabilidades na Distribuição Normal");
  auto* Top = new QHBoxLayout;
  auto* Par = new QGroupBox(" Parâmetros ", this);
  auto* PL = new QGridLayout(Par);
  edxMP = SimAddEdit(Par, PL, 0, 0, "Média", "edxMP", "95");
  edxDVP = SimAddEdit(Par, PL, 1, 0, "Desvio Padrão", "edxDVP", "7");
  UpDownMPUp = ProbArrow(Par, Qt::UpArrow, "UpDownMPUp");
  UpDownMPDown = ProbArrow(Par, Qt::DownArrow, "UpDownMPDown");
  UpDownDVPUp = ProbArrow(Par, Qt::UpArrow, "UpDownDVPUp");
  UpDownDVPDown = ProbArrow(Par, Qt::DownArrow, "UpDownDVPDown");
  PL->addWidget(UpDownMPUp, 0, 2);
  PL->addWidget(UpDownMPDown, 0, 3);
  PL->addWidget(UpDownDVPUp, 1, 2);
  PL->addWidget(UpDownDVPDown, 1, 3);
  Top->addWidget(Par);
  auto* Prop = new QGroupBox(" Proporções observações ", this);
  auto* RL = new QGridLayout(Prop);
  // Outputs: every run writes them, with 6 significant digits.
  const auto Pair = [&](int Row, const char* Label, const char* N1, const char* N2, const char* T1, const char* T2,
                        TkpEdit*& E1, TkpEdit*& E2) {
    E1 = SimAddResult(Prop, RL, Row, 0, Label, N1, 6, T1);
    E2 = SimAddResult(Prop, RL, Row, 2, "e", N2, 6, T2);
  };
  // The starting texts agree with the default mean 95 and deviation 7: 95 ± 7 gives 88 and 102, 95
  // ± 14 gives 81 and 109, and 95 ± 21 gives 74 and 116.
  Pair(0, "68.27%  observações entre:", "ed681", "ed682", "88", "102", ed681, ed682);
  Pair(1, "95,45%  observações entre:", "ed951", "ed952", "81", "109", ed951, ed952);
  Pair(2, "99,73% observações entre:", "ed991", "ed992", "74", "116", ed991, ed992);
  Top->addWidget(Prop, 1);
  ClientLayout()->insertLayout(0, Top);

  auto* PQ = new QGroupBox(" Probabilidades e Quantis ", this);
  auto* QL = new QGridLayout(PQ);
  QL->addWidget(new QLabel("Probabilidades", PQ), 0, 0);
  const auto Radio = [&](const char* Caption, const char* Name, int Row) {
    // All the radio buttons share the parent PQ, which is what makes Qt treat them as one
    // exclusive group across the probability and quantile rows.
    auto* R = new QRadioButton(Caption, PQ);
    R->setObjectName(Name);
    QL->addWidget(R, Row, 0);
    return R;
  };
  // An input (Precision 0), or a result as wide as every text of Precision significant digits.
  const auto Edit = [&](const char* Name, const char* Text, int Row, int Col, int Precision) {
    auto* E = new TkpEdit(PQ);
    E->setObjectName(Name);
    E->DataType = dtFloat;
    E->setText(Text);
    E->setReadOnly(Precision > 0);
    if (Precision > 0) E->FitToFloatText(Precision);
    else E->setMaximumWidth(90);
    QL->addWidget(E, Row, Col);
    return E;
  };
  const auto Z = [&](int Row, int Col) { QL->addWidget(new QLabel("Escore Z:", PQ), Row, Col); };
  rbProbInt = Radio("Y entre", "rbProbInt", 1);
  edx1 = Edit("edx1", "88", 1, 1, 0);
  edx2 = Edit("edx2", "102", 1, 2, 0);
  edInt = Edit("edInt", "", 1, 3, 4);
  Z(1, 4);
  edz1 = Edit("edz1", "", 1, 5, 4);
  edz2 = Edit("edz2", "", 1, 6, 4);
  rbMenor = Radio("Y menor que", "rbMenor", 2);
  edx = Edit("edx", "88", 2, 1, 0);
  edMenor = Edit("edMenor", "", 2, 3, 4);
  Z(2, 4);
  edZMenor = Edit("edZMenor", "", 2, 5, 4);
  QL->addWidget(new QLabel("Quantis", PQ), 3, 0);
  rbAreaEntre = Radio("Prob entre:", "rbAreaEntre", 4);
  edAreaEntre = Edit("edAreaEntre", "0.95", 4, 1, 0);
  edXAreaEntre1 = Edit("edXAreaEntre1", "", 4, 2, 5);
  edXAreaEntre2 = Edit("edXAreaEntre2", "", 4, 3, 5);
  Z(4, 4);
  edZAreaEntre1 = Edit("edZAreaEntre1", "", 4, 5, 5);
  edZAreaEntre2 = Edit("edZAreaEntre2", "", 4, 6, 5);
  rbAreaEsq = Radio("Prob à Esq", "rbAreaEsq", 5);
  edAreaEsq = Edit("edAreaEsq", "0.05", 5, 1, 0);
  edXAreaEsq = Edit("edXAreaEsq", "", 5, 2, 5);
  Z(5, 4);
  edZAreaEsq = Edit("edZAreaEsq", "", 5, 5, 5);
  rbAreaDir = Radio("Prob à Dir", "rbAreaDir", 6);
  edAreaDir = Edit("edAreaDir", "0.05", 6, 1, 0);
  edXAreaDir = Edit("edXAreaDir", "", 6, 2, 5);
  Z(6, 4);
  edZAreaDir = Edit("edZAreaDir", "", 6, 5, 5);
  rbNaoCalcula = Radio("Não calcula", "rbNaoCalcula", 7);
  // With this choice a run uses mode None: it updates the intervals and the curves but writes no
  // probability or quantile.
  rbNaoCalcula->setChecked(true);
  ClientLayout()->insertWidget(1, PQ);

  auto* Charts = new QHBoxLayout;
  grNormal = ProbChart(this, "grNormal", "Gráfico da Distribuição Normal", "y", "f(y)");
  grStdNorm = ProbChart(this, "grStdNorm", "Gráfico da Distribuição Normal Padrão", "z", "f(z)");
  // Both charts get the same layout: series 0 is the curve, series 1 and 2 are the markers that
  // btnAplicarClick fills through ProbMark.
  for (TSimChart* C : {grNormal, grStdNorm}) {
    SimAddSeries(C->Model, TqxSeriesClass::Line, clRed, 2);
    SimAddSeries(C->Model, TqxSeriesClass::Line, clGreen, 2);
    SimAddSeries(C->Model, TqxSeriesClass::Line, clGreen, 2);
    C->Rebuild();
    C->setContextMenuPolicy(Qt::CustomContextMenu);
    // C is captured by value because the loop variable changes and then goes out of scope, while
    // the handler runs much later. MenuTarget is set before the menu opens, so the copy action
    // takes the chart that was clicked. Menu can live on the stack since exec returns only when
    // the menu has closed.
    connect(C, &QWidget::customContextMenuRequested, this, [this, C](const QPoint& At) {
      MenuTarget = C;
      QMenu Menu(this);
      Menu.addAction("Copiar", this, [this] {
        if (MenuTarget) QApplication::clipboard()->setImage(ChartImage(*MenuTarget));
      });
      Menu.exec(C->mapToGlobal(At));
    });
    Charts->addWidget(C, 1);
  }
  ClientLayout()->insertLayout(2, Charts, 1);

  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_NorProb::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::NorProb); });
  connect(UpDownMPUp, &QToolButton::clicked, this, [this] { UpDownMPClick(true); });
  connect(UpDownMPDown, &QToolButton::clicked, this, [this] { UpDownMPClick(false); });
  connect(UpDownDVPUp, &QToolButton::clicked, this, [this] { UpDownDVPClick(true); });
  connect(UpDownDVPDown, &QToolButton::clicked, this, [this] { UpDownDVPClick(false); });
  resize(1000, 700);
}

QImage TfoSimulacao_NorProb::ChartImage(TSimChart& Chart) {
  QImage Image(Chart.size(), QImage::Format_RGB32);
  // A new QImage has undefined contents, so it is filled before the chart is painted over it.
  Image.fill(Qt::white);
  QPainter P(&Image);
  Chart.render(&P);
  return Image;
}

void TfoSimulacao_NorProb::UpDownMPClick(bool Up) {
  // The step is a proportion, not a fixed amount, so Up followed by Down does not return to the
  // start: 95 becomes 104.5 and then 94.05.
  edxMP->setText(ProbText(edxMP->GetAsFloat() * (Up ? 1.1 : 0.9), 6));
  btnAplicarClick();
}

// The deviation is rounded to a whole number before the step, so a fraction is lost: 7.6 counts as
// 8 and Up gives 9.
void TfoSimulacao_NorProb::UpDownDVPClick(bool Up) {
  // Steps of 1 between -10000 and 10000, wrapping at both ends.
  int V = static_cast<int>(std::lround(edxDVP->GetAsFloat())) + (Up ? 1 : -1);
  if (V > 10000) V = -10000;
  if (V < -10000) V = 10000;
  edxDVP->setText(QString::number(V));
  btnAplicarClick();
}

void TfoSimulacao_NorProb::btnAplicarClick() {
  const double Mu = edxMP->GetAsFloat(), Sigma = edxDVP->GetAsFloat();
  // Stays None when no calculating button is checked. A is a value of y for Between and Below and
  // a probability for the other modes; B is used only by Between.
  TqxNormalMode Mode = TqxNormalMode::None;
  double A = 0, B = 0;
  // The commas join three assignments into one statement, which lets the else-if chain go on
  // without braces.
  if (rbProbInt->isChecked()) Mode = TqxNormalMode::Between, A = edx1->GetAsFloat(), B = edx2->GetAsFloat();
  else if (rbMenor->isChecked()) Mode = TqxNormalMode::Below, A = edx->GetAsFloat();
  else if (rbAreaEntre->isChecked()) Mode = TqxNormalMode::Central, A = edAreaEntre->GetAsFloat();
  else if (rbAreaEsq->isChecked()) Mode = TqxNormalMode::LeftTail, A = edAreaEsq->GetAsFloat();
  else if (rbAreaDir->isChecked()) Mode = TqxNormalMode::RightTail, A = edAreaDir->GetAsFloat();
  TqxNormalProbResult R;
  const bool Ok = RunGuarded([&] { NormalProbabilities(Mu, Sigma, Mode, A, B, R); });
  // The interval fields are written before Ok is tested, so they change even when the calculation
  // reports failure. The charts and the fields of the chosen mode are updated only on success.
  TkpEdit* Iv[3][2] = {{ed681, ed682}, {ed951, ed952}, {ed991, ed992}};
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 2; ++s) Iv[k][s]->setText(ProbText(R.Interval[k][s], 6));
  if (!Ok) return;
  // Also empties both marker series, so marks from an earlier mode disappear when this run has
  // fewer of them or none.
  const auto Curve = [](TSimChart* C, const std::vector<double>& X, const std::vector<double>& Y) {
    auto& S = C->Model.Series[0];
    S.Points.clear();
    for (std::size_t i = 0; i < X.size(); ++i) S.Points.push_back({X[i], Y[i], "", clDefault});
    C->Model.Series[1].Points.clear();
    C->Model.Series[2].Points.clear();
  };
  Curve(grNormal, R.NormalX, R.NormalY);
  Curve(grStdNorm, R.StdX, R.StdY);
  // Only series 1 and 2 are there for marks, so R.Marks must not exceed 2. X and Z give the same
  // points on the original and the standard scale, one for each chart.
  for (int i = 0; i < R.Marks; ++i) {
    ProbMark(grNormal->Model.Series[1 + i], R.X[i], R.Height[i]);
    ProbMark(grStdNorm->Model.Series[1 + i], R.Z[i], R.StdHeight[i]);
  }
  // Only the fields of the chosen mode are written; the other rows keep the results of earlier
  // runs, even if the mean or deviation has changed since. With mean 95, deviation 7 and the
  // limits 88 and 102, Between shows z of -1 and 1 and a probability of 0.6827.
  switch (Mode) {
    case TqxNormalMode::Between:
      edInt->setText(ProbText(R.Probability, 4));
      edz1->setText(ProbText(R.Z[0], 4));
      edz2->setText(ProbText(R.Z[1], 4));
      break;
    case TqxNormalMode::Below:
      edMenor->setText(ProbText(R.Probability, 4));
      edZMenor->setText(ProbText(R.Z[0], 4));
      break;
    case TqxNormalMode::Central:
      edZAreaEntre1->setText(ProbText(R.Z[0], 5));
      edZAreaEntre2->setText(ProbText(R.Z[1], 5));
      edXAreaEntre1->setText(ProbText(R.X[0], 5));
      edXAreaEntre2->setText(ProbText(R.X[1], 5));
      break;
    case TqxNormalMode::LeftTail:
      edXAreaEsq->setText(ProbText(R.X[0], 5));
      edZAreaEsq->setText(ProbText(R.Z[0], 5));
      break;
    case TqxNormalMode::RightTail:
      edXAreaDir->setText(ProbText(R.X[0], 5));
      edZAreaDir->setText(ProbText(R.Z[0], 5));
      break;
    case TqxNormalMode::None: break;
  }
  grNormal->Rebuild();
  grStdNorm->Rebuild();
}

// ---- F, t and chi-square ----------------------------------------------------------------------------

TfoSimulacao_FTQ::TfoSimulacao_FTQ(QWidget* Parent) : TfoSimulacao_Base(Parent, false) {
  setObjectName("foSimulacao_FTQ");
  setWindowTitle("Distribuição F de Snedecor");
  btnFechar->setText("&Fechar");
  auto* Top = new QHBoxLayout;
  auto* G3 = new QGroupBox(" Distribuições ", this);
  auto* G3L = new QVBoxLayout(G3);
  cbDist = new QComboBox(G3);
  cbDist->setObjectName("cbDist");
  // The positions matter: cbDistClick and btnAplicarClick identify the distribution by index 0, 1
  // or 2, not by its text.
  cbDist->addItems({"F Snedecor", "t Student", "Qui-quadrado"});
  G3L->addWidget(cbDist);
  Top->addWidget(G3);
  auto* Par = new QGroupBox(" Parâmetro(s) ", this);
  Par->setObjectName("gbPar");
  auto* PL = new QGridLayout(Par);
  edPar1 = SimAddEdit(Par, PL, 0, 0, " GL Numerador", "edPar1", "5");
  edPar2 = SimAddEdit(Par, PL, 1, 0, "GL Denominador", "edPar2", "10");
  // SimAddEdit returns only the edit, so its label is fetched from the layout cell. The handlers
  // need these labels to change captions; moving a field to another cell means changing the
  // position here too.
  lbPar1 = qobject_cast<QLabel*>(PL->itemAtPosition(0, 0)->widget());
  lbPar2 = qobject_cast<QLabel*>(PL->itemAtPosition(1, 0)->widget());
  UpDownGLNUp = ProbArrow(Par, Qt::UpArrow, "UpDownGLNUp");
  UpDownGLNDown = ProbArrow(Par, Qt::DownArrow, "UpDownGLNDown");
  UpDownGLDUp = ProbArrow(Par, Qt::UpArrow, "UpDownGLDUp");
  UpDownGLDDown = ProbArrow(Par, Qt::DownArrow, "UpDownGLDDown");
  PL->addWidget(UpDownGLNUp, 0, 2);
  PL->addWidget(UpDownGLNDown, 0, 3);
  PL->addWidget(UpDownGLDUp, 1, 2);
  PL->addWidget(UpDownGLDDown, 1, 3);
  Top->addWidget(Par);
  auto* Op = new QGroupBox(" Opções ", this);
  auto* OL = new QHBoxLayout(Op);
  auto* Tipo = new QGroupBox(" Cauda ", Op);
  auto* TL = new QVBoxLayout(Tipo);
  rbUnilateral = new QRadioButton("Unilateral", Tipo);
  rbBilateral = new QRadioButton("Bilateral", Tipo);
  // Unilateral/Bilateral and Área/Quantil have different parent boxes, so Qt keeps them as two
  // independent exclusive pairs.
  rbUnilateral->setChecked(true);
  TL->addWidget(rbUnilateral);
  TL->addWidget(rbBilateral);
  auto* Calc = new QGroupBox(" Calcular ", Op);
  auto* CL = new QVBoxLayout(Calc);
  rbArea = new QRadioButton("Área", Calc);
  rbQuantil = new QRadioButton("Quantil", Calc);
  rbQuantil->setChecked(true);
  CL->addWidget(rbArea);
  CL->addWidget(rbQuantil);
  OL->addWidget(Tipo);
  OL->addWidget(Calc);
  Top->addWidget(Op);
  auto* Val = new QGroupBox(" Valores ", this);
  auto* VL = new QGridLayout(Val);
  edx1 = SimAddEdit(Val, VL, 0, 0, "Probabilidade", "edx1", "0.05");
  edVal1 = SimAddResult(Val, VL, 1, 0, "Limite Inferior", "edVal1", 5);
  edVal2 = SimAddResult(Val, VL, 2, 0, "Limite Superior", "edVal2", 5);
  lbX = qobject_cast<QLabel*>(VL->itemAtPosition(0, 0)->widget());
  lbVal1 = qobject_cast<QLabel*>(VL->itemAtPosition(1, 0)->widget());
  lbVal2 = qobject_cast<QLabel*>(VL->itemAtPosition(2, 0)->widget());
  Top->addWidget(Val);
  ClientLayout()->insertLayout(0, Top);
  grDist = ProbChart(this, "grDist", "", "y", "f(y)");
  SimAddSeries(grDist->Model, TqxSeriesClass::Line, clRed, 2);
  SimAddSeries(grDist->Model, TqxSeriesClass::Line, clGreen, 2);
  SimAddSeries(grDist->Model, TqxSeriesClass::Line, clGreen, 2);
  grDist->Rebuild();
  ClientLayout()->insertWidget(1, grDist, 1);

  // Connected only after the items are in and the labels exist, because filling the combo box
  // changes its index and would otherwise call cbDistClick too early.
  connect(cbDist, &QComboBox::currentIndexChanged, this, &TfoSimulacao_FTQ::cbDistClick);
  // Switching a pair toggles two buttons, so ModeClick runs twice for each change. That does no
  // harm, as it only derives captions and visibility from the current state.
  for (QRadioButton* R : {rbUnilateral, rbBilateral, rbArea, rbQuantil})
    connect(R, &QRadioButton::toggled, this, &TfoSimulacao_FTQ::ModeClick);
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_FTQ::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::FTQ); });
  connect(UpDownGLNUp, &QToolButton::clicked, this, [this] { StepParam(edPar1, true); });
  connect(UpDownGLNDown, &QToolButton::clicked, this, [this] { StepParam(edPar1, false); });
  connect(UpDownGLDUp, &QToolButton::clicked, this, [this] { StepParam(edPar2, true); });
  connect(UpDownGLDDown, &QToolButton::clicked, this, [this] { StepParam(edPar2, false); });
  // The default buttons were checked before the signals were connected, so the captions and the
  // hidden lower limit must be set here once.
  ModeClick();
  resize(960, 600);
}

void TfoSimulacao_FTQ::StepParam(TkpEdit* E, bool Up) {
  // The value is rounded, stepped by one and held between 0 and 100 without wrapping: 5.4 goes up
  // to 6, and 100 stays at 100. The L suffixes are needed because std::clamp wants all three
  // arguments of one type, and lround returns long.
  const long V = std::clamp(std::lround(E->GetAsFloat()) + (Up ? 1 : -1), 0L, 100L);
  E->setText(QString::number(V));
  btnAplicarClick();
}

// Changes captions and visibility only; the curve and results of the previous distribution remain
// until the next run. The second parameter is shown just for F, but its hidden field keeps its
// text, and btnAplicarClick still passes it on.
void TfoSimulacao_FTQ::cbDistClick() {
  const int D = cbDist->currentIndex();
  const bool F = D == 0;
  lbPar1->setText(F ? "GL Numerador" : "Graus Liberdade");
  for (QWidget* W : std::initializer_list<QWidget*>{lbPar2, edPar2, UpDownGLDUp, UpDownGLDDown}) W->setVisible(F);
  setWindowTitle(F ? "Distribuição F de Snedecor" : D == 1 ? "Distribuição t de Student" : "Distribuição Qui-Quadrado");
}

// The same fields serve two directions. For a quantile, edx1 takes the probability alpha and the
// limits are the answer; for an area, edx1 takes x and edVal2 shows the probability. The lower
// limit appears only for a two-tailed quantile. Values already in the fields are not cleared.
void TfoSimulacao_FTQ::ModeClick() {
  const bool Quant = rbQuantil->isChecked();
  lbX->setText(Quant ? "Probabil Alfa" : "Valor X");
  lbVal2->setText(Quant ? "Limite Superior" : "Probabilidade");
  const bool Both = Quant && rbBilateral->isChecked();
  lbVal1->setVisible(Both);
  edVal1->setVisible(Both);
}

void TfoSimulacao_FTQ::btnAplicarClick() {
  const TqxFTQDist D = cbDist->currentIndex() == 0 ? TqxFTQDist::F
                       : cbDist->currentIndex() == 1 ? TqxFTQDist::T : TqxFTQDist::ChiSqr;
  const bool Two = rbBilateral->isChecked(), Quant = rbQuantil->isChecked();
  TqxFTQResult R;
  if (!RunGuarded([&] {
        // The parameters go in twice, as numbers and as the text the user typed.
        R = FTQCompute(D, edPar1->GetAsFloat(), edPar2->GetAsFloat(), edPar1->text().toStdString(),
                       edPar2->text().toStdString(), Two, Quant, edx1->GetAsFloat());
      }))
    return;
  // Only the first title line is replaced. The model may have no lines yet, so the first one is
  // added in that case.
  auto& Title = grDist->Model.Title;  // its first line
  if (Title.empty()) Title.push_back(R.Title);
  else Title[0] = R.Title;
  auto& C = grDist->Model.Series[0];
  C.Points.clear();
  for (std::size_t i = 0; i < R.CurveX.size(); ++i) C.Points.push_back({R.CurveX[i], R.CurveY[i], "", clDefault});
  grDist->Model.Series[1].Points.clear();
  grDist->Model.Series[2].Points.clear();
  // Marks beyond the second are ignored, since the chart has just two marker series.
  for (std::size_t i = 0; i < R.Marks.size() && i < 2; ++i) ProbMark(grDist->Model.Series[1 + i], R.Marks[i], R.MarkHeights[i]);
  const auto Show = [](TkpEdit* E, double V, int Digits) { E->setText(IsMissValue(V) ? "." : ProbText(V, Digits)); };
  if (!Quant) {
    // An area that cannot be given leaves the field as it was, except the chi-square's "." for both tails.
    if (!IsMissValue(R.Val2)) edVal2->setText(ProbText(R.Val2, 4));
    else if (Two && D == TqxFTQDist::ChiSqr) edVal2->setText(".");
  } else {
    // The lower limit is written only when it is visible; a one-tailed run leaves its old text in
    // the hidden field. A limit that is missing shows as a dot.
    if (Two) Show(edVal1, R.Val1, 5);
    Show(edVal2, R.Val2, 5);
  }
  grDist->Rebuild();
}
