/*
 * Builds and runs the dialog for simple linear regression. The constructor lays out the inputs,
 * four tabs of grids and charts, and the paint and signal handlers. Pressing btnAplicar computes a
 * regression from simulated data or from two listed vectors, then fills the grids, result boxes
 * and chart models from that one result. FShown, FL and the extreme row numbers outlive the run,
 * because ShowLine draws from the table and the row numbers, and the paint handler colours rows by
 * FShown and FL. FData, FQXY, FMiscel and FAnova wait for btnSalvar, which hands them over and
 * leaves them null.
 */
#include "Simulacao_RegLin.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoResultados.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Series of grRetaRes: the points, then the lines of the seven check boxes.
enum { RegPts = 0, RegMediaX, RegMediaY, RegICMInf, RegICMSup, RegICPInf, RegICPSup, RegReta, RegMaiorRes, RegMaiorDesv };

// Digits: the significant digits of the values of columns 1, 2, ... (0 for a count), whose
// columns are sized for the widest of them; the other grids show as many digits as the user asks
// and fit their columns after each run.
TkpStringAlignGrid* RegLinGrid(QWidget* Owner, const char* Name, std::initializer_list<const char*> Heads,
                               std::initializer_list<int> Digits = {}) {
  // The grid starts with the heading row and one empty data row; callers raise the row count when
  // they know how many rows they need. The column count follows from the number of headings, so
  // Heads must name the label column 0 too.
  auto* G = new TkpStringAlignGrid(Owner);
  G->setObjectName(Name);
  G->SetColCount(static_cast<int>(Heads.size()));
  G->SetRowCount(2);
  G->SetFixedRows(1);
  G->SetFixedCols(1);
  G->SetAlignment(alRight);
  int j = 0;
  for (const char* H : Heads) G->SetCell(j++, 0, H);
  G->FitColsToFloatDigits(1, Digits);
  G->FitColsToTitles();
  G->setMinimumHeight(60);
  return G;
}

// Writes a number or a blank cell. Missing, infinite and NaN values end up blank, so callers can
// pass statistics that could not be computed without testing them first.
void RegLinNum(TkpStringAlignGrid& G, int Col, int Row, double V, int Digits) {
  if (IsMissValue(V) || !std::isfinite(V)) G.SetCell(Col, Row, "");
  else G.SetCellFloatDigits(Col, Row, V, Digits);
}

// The text written here is also data: btnAplicarClick and ShowLine read the means back from edxAM
// and edyAM, so changing the 5 digits also moves the mean lines and the measured deviations.
void RegLinShow(TkpEdit& E, double V) { E.setText(QString::fromStdString(SimGeneral(V, 5))); }

// Line points in increasing x, as the chart keeps them.
void RegLinSorted(TqxChartSeries& S) {
  // The sort must be stable because the vertical lines have two points with the same x; equal
  // points keep the order in which they were given.
  std::stable_sort(S.Points.begin(), S.Points.end(), [](const TqxChartPoint& A, const TqxChartPoint& B) { return A.X < B.X; });
}

// Series 0 is the red point series. Callers add their line series afterwards, and the code that
// fills the charts relies on that order when it addresses series by number.
TSimChart* RegLinChart(QWidget* Owner, const char* Name, const char* Title, const char* Bottom, const char* Left) {
  auto* C = new TSimChart(Owner);
  C->setObjectName(Name);
  SimChartSetup(C->Model, Title, Bottom, Left);
  SimAddSeries(C->Model, TqxSeriesClass::Point, clRed);
  return C;
}

}  // namespace

TfoSimulacao_RegLin::TfoSimulacao_RegLin(QWidget* Parent) : TfoSimulacao_Base_II(Parent) {
  setObjectName("foSimulacao_RegLin");
  setWindowTitle("Análise de Regressão e Correlação Linear Simples");
  // Qt deletes the dialog when it is closed, so it has to be created with new and no pointer to it
  // may be used after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);

  auto* Top = new QHBoxLayout;
  gbSimular = new QGroupBox(" Simular Amostra Com ", this);
  auto* SL = new QGridLayout(gbSimular);
  edxMP = SimAddEdit(gbSimular, SL, 0, 0, "Média x", "edxMP", "10");
  edxDVP = SimAddEdit(gbSimular, SL, 1, 0, "D. Padrão x", "edxDVP", "3");
  edxTA = SimAddEdit(gbSimular, SL, 2, 0, "Tam. Amost", "edxTA", "15");
  edyMP = SimAddEdit(gbSimular, SL, 0, 2, "Média y", "edyMP", "10");
  edyDVP = SimAddEdit(gbSimular, SL, 1, 2, "D. Padrão y", "edyDVP", "3");
  edxyCorr = SimAddEdit(gbSimular, SL, 2, 2, "Correlação", "edxyCorr", "0.85");
  Top->addWidget(gbSimular);
  auto* Mid = new QVBoxLayout;
  gbEscolha = new QGroupBox(" Especificar  Amostra ", this);
  auto* EL = new QGridLayout(gbEscolha);
  EL->addWidget(new QLabel("X: ", gbEscolha), 0, 0);
  cbListaX = new QComboBox(gbEscolha);
  cbListaX->setObjectName("cbListaX");
  EL->addWidget(cbListaX, 0, 1);
  EL->addWidget(new QLabel("Y: ", gbEscolha), 1, 0);
  cbListaY = new QComboBox(gbEscolha);
  cbListaY->setObjectName("cbListaY");
  EL->addWidget(cbListaY, 1, 1);
  Mid->addWidget(gbEscolha);
  auto* Opc = new QGroupBox(" Opções ", this);
  auto* OL = new QGridLayout(Opc);
  rbSimula = new QCheckBox("Simular Dados", Opc);
  rbSimula->setObjectName("rbSimula");
  rbSimula->setChecked(true);
  OL->addWidget(rbSimula, 0, 0, 2, 1);
  OL->addWidget(new QLabel("Dígitos significativos", Opc), 0, 1);
  edDigitos = new QSpinBox(Opc);
  edDigitos->setObjectName("edDigitos");
  // The upper bound also keeps the value within the 8-bit precision that btnAplicarClick stores in
  // the x and y columns.
  edDigitos->setRange(0, 15);
  edDigitos->setValue(4);
  OL->addWidget(edDigitos, 1, 1);
  Mid->addWidget(Opc);
  Top->addLayout(Mid);
  auto* Res = new QGroupBox(" Resultados Amostrais ", this);
  auto* RL = new QGridLayout(Res);
  edxAM = SimAddResult(Res, RL, 0, 0, "Média x", "edxAM", 5);
  edxSQD = SimAddResult(Res, RL, 1, 0, "Qxx", "edxSQD", 5);
  edyAM = SimAddResult(Res, RL, 2, 0, "Média y", "edyAM", 5);
  edySQD = SimAddResult(Res, RL, 0, 2, "Qyy", "edySQD", 5);
  edxyCorrAM = SimAddResult(Res, RL, 1, 2, "r", "edxyCorrAM", 5);
  edxySQD = SimAddResult(Res, RL, 2, 2, "Qxy", "edxySQD", 5);
  Top->addWidget(Res);
  ClientLayout()->insertLayout(0, Top);

  // The grid g comes from the base window. Here it gets a heading and two rows, one for the
  // largest residual and one for the largest deviation, which btnAplicarClick fills.
  g->SetColCount(5);
  g->SetRowCount(3);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetAlignment(alRight);
  const char* GHeads[] = {"Tipo", "Obs", "x", "y", "Valor"};
  // SetGridText takes the row before the column, whereas SetCell takes the column before the row.
  // Both styles are used on these grids, so check the argument order when moving a call from one
  // to the other.
  for (int j = 0; j < 5; ++j) SetGridText(*g, 0, j, GHeads[j]);
  SetGridText(*g, 1, 0, "> Resíduo");
  SetGridText(*g, 2, 0, ">  Desvio");
  for (int j = 2; j <= 4; ++j) g->FitColToFloatDigits(j, 5);
  g->FitColsToTexts();
  g->setMinimumHeight(70);
  Panel2->setMaximumHeight(90);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto* P1 = new QWidget;
  auto* P1L = new QVBoxLayout(P1);
  // The digit list starts at column 1: GL is a count (0), the sums and mean squares have 6 digits,
  // and F, p and CoefDet have 4. Keep it in step with the digits btnAplicarClick passes for g2.
  g2 = RegLinGrid(P1, "g2", {"Fontes", "GL", "S.Quadr", "Q.Médio", "Estat_F", "Valor_p", "CoefDet"}, {0, 6, 6, 4, 4, 4});
  g2->SetRowCount(4);
  g2->SetCell(0, 1, "Reg Lin");
  g2->SetCell(0, 2, "Resíduo");
  g2->SetCell(0, 3, "Total");
  g3 = RegLinGrid(P1, "g3", {"Var", "b0", "b1", "s(b1)", "Estat T", "Valor p", "LI(b1)", "LS(b1)"}, {6, 6, 5, 4, 4, 6, 6});
  g3->SetCell(0, 1, "Y");
  xyDif = RegLinGrid(P1, "xyDif", {"Obs.", "x", "y", "Desv_x", "Desv_y", "Qxx", "Qyy", "Qxy"});
  // The last row is red because btnAplicarClick puts the totals there. The test Row > 0 keeps the
  // heading black even if it were the last row.
  xyDif->OnChooseFont = [](TkpStringAlignGrid* G, int, int Row, TGridDrawState) {
    if (QPainter* P = G->Canvas()) P->setPen(Row == G->RowCount() - 1 && Row > 0 ? Qt::red : Qt::black);
  };
  P1L->addWidget(g2);
  P1L->addWidget(g3);
  P1L->addWidget(xyDif, 1);
  auto* P2 = new QWidget;
  auto* P2L = new QGridLayout(P2);
  grEstimRes = RegLinChart(P2, "grEstimRes", "Valores estimados x resíduos", "Média Estimada", "Resíduos");
  grIndDFits = RegLinChart(P2, "grIndDFits", "Índices vs DFItS", "Índice", "DFitS");
  // Series 1 and 2 of this chart carry the upper and lower DFitS limits; grIndH below gets one
  // line series for its single limit.
  SimAddSeries(grIndDFits->Model, TqxSeriesClass::Line, clBlue, 2);
  SimAddSeries(grIndDFits->Model, TqxSeriesClass::Line, clBlue, 2);
  grXRes = RegLinChart(P2, "grXRes", "Preditora X contra resíduos", "x", "Resíduos");
  grIndH = RegLinChart(P2, "grIndH", "Índices vs h", "Índice", "h");
  SimAddSeries(grIndH->Model, TqxSeriesClass::Line, clBlue, 2);
  P2L->addWidget(grEstimRes, 0, 0);
  P2L->addWidget(grIndDFits, 0, 1);
  P2L->addWidget(grXRes, 1, 0);
  P2L->addWidget(grIndH, 1, 1);
  auto* P3 = new QWidget;
  auto* P3L = new QHBoxLayout(P3);
  grRetaRes = RegLinChart(P3, "grRetaRes", "", "x", "");
  // The colours follow the Reg enumeration from RegMediaX to RegMaiorDesv, so each series number
  // equals its enumerator. The two bounds of a band share a colour, and the black regression line
  // is drawn with width 2.
  const TColor LineColors[] = {clGreen, clBlue, clRed, clRed, clNavy, clNavy, clBlack, clPurple, clRed};
  for (TColor C : LineColors) SimAddSeries(grRetaRes->Model, TqxSeriesClass::Line, C, C == clBlack ? 2 : 1);
  P3L->addWidget(grRetaRes, 1);
  auto* Mostrar = new QGroupBox(" Mostrar ", P3);
  auto* ML = new QVBoxLayout(Mostrar);
  const char* Captions[] = {"Média x", "Média y", "Int de Conf para Média", "Int de Conf para Previsão", "Reta de Regressão",
                            "Maior Resíduo", "Maior Desvio"};
  const char* Names[] = {"cbMediaX", "cbMediaY", "cbICM", "cbICP", "cbReta", "cbMaiorRes", "cbMaiorDesv"};
  // The position k of a box is the Index that ShowLine switches on; k = 4, for example, is cbReta
  // and reaches the regression line case. Captions, Names and Boxes must be reordered together
  // with that switch.
  QCheckBox** Boxes[] = {&cbMediaX, &cbMediaY, &cbICM, &cbICP, &cbReta, &cbMaiorRes, &cbMaiorDesv};
  for (int k = 0; k < 7; ++k) {
    *Boxes[k] = new QCheckBox(QString::fromUtf8(Captions[k]), Mostrar);
    (*Boxes[k])->setObjectName(Names[k]);
    ML->addWidget(*Boxes[k]);
    connect(*Boxes[k], &QCheckBox::toggled, this, [this, k](bool On) { ShowLine(k, On); });
  }
  ML->addStretch();
  P3L->addWidget(Mostrar);
  auto* P4 = new QWidget;
  auto* P4L = new QVBoxLayout(P4);
  auto* Lim = new QGroupBox(" Limites para estatísticas de diagnóstico ", P4);
  auto* LL = new QGridLayout(Lim);
  edLimH = SimAddResult(Lim, LL, 0, 0, "Diag H", "edLimH", 5);
  edLimRS = SimAddResult(Lim, LL, 0, 2, "RSExt", "edLimRS", 5, "2");
  edLimDF = SimAddResult(Lim, LL, 0, 4, "DFitS", "edLimDF", 5);
  P4L->addWidget(Lim);
  g4 = RegLinGrid(P4, "g4", {"Obs.", "x", "y", "MedYEst", "Residuo", "Diag H", "S2i", "RSExt", "DFitS", "ICMInf", "ICMSup",
                             "ICPInf", "ICPSup", "BonfInf", "BonfSup", "SchInf", "SchSup"});
  P4L->addWidget(g4, 1);
  PageControl1->addTab(P1, "ANOVA, Coef e Desvios");
  PageControl1->addTab(P2, "Diagnóstico - Gráficos");
  PageControl1->addTab(P3, "Ajuste - Gráficos");
  PageControl1->addTab(P4, "Diagnóstico - Valores");
  PageControl1->setCurrentIndex(2);
  // The tabs stay disabled until btnAplicar is pressed, since the grids and charts have nothing to
  // show before that.
  PageControl1->setEnabled(false);
  ClientLayout()->addWidget(PageControl1, 1);
  for (TSimChart* C : {grEstimRes, grIndDFits, grXRes, grIndH, grRetaRes}) C->Rebuild();

  // A row is red when its observation's |DFitS| passes the limit (g shares the rule by row number).
  auto Paint = [this](TkpStringAlignGrid* G, int, int Row, TGridDrawState) {
    QPainter* P = G->Canvas();
    if (!P || Row == 0) return;
    // FShown is null before the first successful run, which leaves the rows black. The rule reads
    // FShown instead of FData because saving gives FData away while the grid stays on screen. A
    // missing DFitS does not count as beyond the limit.
    const bool Red = FShown && Row <= FShown->GetNRows() && !IsMissValue(FShown->Get(Row, rlDFitS)) &&
                     std::fabs(FShown->Get(Row, rlDFitS)) > FL;
    P->setPen(Red ? Qt::red : Qt::black);
  };
  g->OnChooseFont = Paint;
  g4->OnChooseFont = Paint;

  btnSalvar = AddRowButton("Salvar Dados", "btnSalvar");
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_RegLin::btnAplicarClick);
  connect(btnSalvar, &QPushButton::clicked, this, &TfoSimulacao_RegLin::btnSalvarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::RegLin); });
  connect(rbSimula, &QCheckBox::toggled, this, &TfoSimulacao_RegLin::rbSimulaClick);
  // The limits follow the sample size while it is being typed. A later run replaces them with
  // those of the number of rows really used.
  connect(edxTA, &QLineEdit::textChanged, this, [this] { ShowLimits(SimRoundedInt(*edxTA)); });
  // The box was checked before its signal was connected, so the slot is called by hand to give the
  // two groups their first enabled state.
  rbSimulaClick();
  RefreshObjectLists();
  ShowLimits(SimRoundedInt(*edxTA));
  resize(1000, 680);
}

// Defined here because the header merely forward-declares TqxDataSet and TqxGeneral, and the
// unique_ptr members need the complete types to destroy what they own.
TfoSimulacao_RegLin::~TfoSimulacao_RegLin() = default;

void TfoSimulacao_RegLin::RefreshObjectLists() {
  std::vector<TqxVarListItem> Items;
  // Without an application module Items stays empty, and both boxes end up empty instead of
  // failing.
  if (TqxApplication* App = ApplicationModule()) ListVariables(Items, App->NameTable(), {vtVector}, false);
  for (QComboBox* B : {cbListaX, cbListaY}) {
    B->clear();
    for (const auto& I : Items) B->addItem(QString::fromStdString(I.first));
  }
  if (cbListaX->count() > 0) cbListaX->setCurrentIndex(0);
  // Y starts on the second vector so that it differs from X. With a single vector both boxes rest
  // on that one.
  if (cbListaY->count() > 1) cbListaY->setCurrentIndex(1);
}

void TfoSimulacao_RegLin::rbSimulaClick() {
  gbSimular->setEnabled(rbSimula->isChecked());
  gbEscolha->setEnabled(!rbSimula->isChecked());
}

void TfoSimulacao_RegLin::ShowLimits(int N) {
  // Smaller sizes keep the previous limits on display. The test also keeps the divisor N - 2
  // positive. For N = 15 the boxes show 4/15 = 0.26667 and sqrt(8/13) = 0.78446.
  if (N < 4) return;
  RegLinShow(*edLimH, 4.0 / N);
  edLimRS->setText("2");
  RegLinShow(*edLimDF, std::sqrt(8.0 / (N - 2)));
}

void TfoSimulacao_RegLin::SetNames(const std::string& X, const std::string& Y) {
  for (TkpStringAlignGrid* G : {g, g4, xyDif}) {
    // In g column 1 holds the observation number, so x and y sit in columns 2 and 3; in g4 and
    // xyDif the number is in column 0 and they sit in columns 1 and 2.
    const int First = G == g ? 2 : 1;
    G->SetCell(First, 0, X);
    G->SetCell(First + 1, 0, Y);
  }
  grRetaRes->Model.BottomAxis.Title = X;
  grRetaRes->Model.LeftAxis.Title = Y;
  grXRes->Model.BottomAxis.Title = X;
}

void TfoSimulacao_RegLin::btnAplicarClick() {
  PageControl1->setEnabled(true);
  const bool Simulate = rbSimula->isChecked();
  TqxRegressionResults R;
  std::string XName = "x", YName = "y";
  // The calculation fills the local R, and the members are replaced after it has succeeded. When
  // it fails or gives no result, the method returns with the former tables, FShown and grid values
  // still in place.
  const bool Ran = RunGuarded([&] {
    if (Simulate) {
      TqxRegressionParams P{edxMP->GetAsFloat(), edyMP->GetAsFloat(), edxDVP->GetAsFloat(), edyDVP->GetAsFloat(),
                            edxyCorr->GetAsFloat()};
      R = SimpleRegressionResults(P, SimRoundedInt(*edxTA));
    } else {
      TqxApplication* App = ApplicationModule();
      XName = cbListaX->currentText().toStdString();
      YName = cbListaY->currentText().toStdString();
      if (!App) throw Exception("Variável < " + XName + " > Desconhecida");
      // X and Y are references into the application's variable table, not copies made here.
      TqxVec& X = *App->NameTable().VarByName(XName).AsVector();
      TqxVec& Y = *App->NameTable().VarByName(YName).AsVector();
      SetNames(XName, YName);
      R = SimpleRegressionResults(X, Y);
    }
  });
  if (!Ran || !R) return;
  // Restores the plain headings in case the previous run used named vectors.
  if (Simulate) SetNames("x", "y");
  // This must come before the moves below, which take the tables out of R.
  FQXY = RegressionQXY(R, XName, YName);
  FData = std::move(R.Data);
  FMiscel = std::move(R.Miscel);
  FAnova = std::move(R.Anova);
  // The summary is not moved out, and R lives until the end of the method, so this reference stays
  // valid throughout.
  const TqxRegressionSummary& S = R.Summary;
  const int Digits = edDigitos->value();
  for (int j : {rlX, rlY})
    if (auto* C = dynamic_cast<TqxNumeric*>(FData->GetStruct().GetCol(j))) C->SetPrecision(static_cast<std::uint8_t>(Digits));
  // The size comes from the result table, not from edxTA, which says nothing about chosen vectors.
  // FL keeps the DFitS limit at full precision for painting and for the limit lines, while edLimDF
  // shows it rounded.
  const int N = FData->GetNRows();
  FN = N;
  FL = std::sqrt(8.0 / (N - 2));
  // g4 needs a heading plus N rows, and xyDif one more for the totals: with N = 15 that is 16 and
  // 17 rows.
  g4->SetRowCount(N + 1);
  xyDif->SetRowCount(N + 2);
  // The grids show the tables as they are, column by column.
  for (int i = 1; i <= N; ++i) {
    g4->SetCellInt(0, i, i);
    // The table's column number doubles as the grid's column, so the headings given to g4 in the
    // constructor must keep the order of the rl constants.
    for (int j = rlX; j <= rlSchSup; ++j) RegLinNum(*g4, j, i, FData->Get(i, j), Digits);
    xyDif->SetCellInt(0, i, i);
    for (int j = 1; j <= 7; ++j) RegLinNum(*xyDif, j, i, FQXY->Get(i, j), Digits);
  }
  xyDif->SetCell(0, N + 1, "Total");
  // The totals are not summed here; FQXY already holds them in its row N + 1.
  for (int j = 1; j <= 7; ++j) RegLinNum(*xyDif, j, N + 1, FQXY->Get(N + 1, j), Digits);

  // Columns GL, S.Quadr, Q.Médio, Estat_F, Valor_p, CoefDet; rows Reg Lin, Resíduo, Total.
  const TqxAnovaLine& Reg = S.Regression;
  RegLinNum(*g2, 1, 1, Reg.DF, 1);
  RegLinNum(*g2, 2, 1, Reg.SS, 6);
  RegLinNum(*g2, 3, 1, Reg.MS, 6);
  RegLinNum(*g2, 4, 1, Reg.F, 4);
  RegLinNum(*g2, 5, 1, Reg.P, 4);
  RegLinNum(*g2, 6, 1, S.R2, 4);
  RegLinNum(*g2, 1, 2, S.Residual.DF, 4);
  RegLinNum(*g2, 2, 2, S.Residual.SS, 6);
  RegLinNum(*g2, 3, 2, S.Residual.MS, 6);
  RegLinNum(*g2, 1, 3, S.Total.DF, 4);
  RegLinNum(*g2, 2, 3, S.Total.SS, 6);
  // These digits repeat the list used to size the columns of g3 in the constructor; change both
  // together.
  const struct { double Value; int Digits; } G3[7] = {{S.B0, 6},  {S.B1, 6},      {S.StdErrB1, 5}, {S.TB1, 4},
                                                      {S.PB1, 4}, {S.LowerB1, 6}, {S.UpperB1, 6}};
  for (int j = 0; j < 7; ++j) RegLinNum(*g3, j + 1, 1, G3[j].Value, G3[j].Digits);
  RegLinShow(*edxAM, S.MeanX);
  RegLinShow(*edxSQD, S.Sxx);
  RegLinShow(*edyAM, S.MeanY);
  RegLinShow(*edySQD, S.Syy);
  RegLinShow(*edxyCorrAM, S.R);
  RegLinShow(*edxySQD, S.Sxy);
  ShowLimits(N);

  // The points are appended further down, so without this clearing the previous sample would
  // remain on the charts.
  for (TSimChart* C : {grEstimRes, grIndDFits, grXRes, grIndH, grRetaRes})
    for (auto& S : C->Model.Series) S.Points.clear();
  for (QCheckBox* B : {cbMediaX, cbMediaY, cbICM, cbICP, cbReta, cbMaiorRes, cbMaiorDesv}) {
    // Unchecking would otherwise call ShowLine for each checked box and rebuild the chart halfway
    // through the update. The line series are already empty, so boxes and chart agree.
    const QSignalBlocker Quiet(B);
    B->setChecked(false);
  }
  // A separate copy, so that the check boxes and the red rows go on working after btnSalvarClick
  // has given FData away.
  FShown = FData->Clone();
  // The extremes; the deviation is measured from the mean as the window shows it.
  const auto E = RegressionExtremes(*FData, edyAM->GetAsFloat());
  // These are row numbers of the table, counted from 1, and ShowLine uses them as they are with
  // FShown.
  FMinX = E.MinX, FMaxX = E.MaxX, FMaxRes = E.MaxResidual, FMaxDev = E.MaxDeviation;
  for (int i = 1; i <= N; ++i) {
    const double x = FData->Get(i, rlX), y = FData->Get(i, rlY), Fit = FData->Get(i, rlFit), e = FData->Get(i, rlResidual);
    grRetaRes->Model.Series[RegPts].Points.push_back({x, y, "", clDefault});
    grEstimRes->Model.Series[0].Points.push_back({Fit, e, "", clDefault});
    grXRes->Model.Series[0].Points.push_back({x, e, "", clDefault});
    if (!IsMissValue(FData->Get(i, rlDFitS)))
      grIndDFits->Model.Series[0].Points.push_back({double(i), FData->Get(i, rlDFitS), "", clDefault});
    grIndH->Model.Series[0].Points.push_back({double(i), FData->Get(i, rlDiagH), "", clDefault});
  }
  // SetGridInt takes row then column, but RegLinNum takes column then row: both calls here write
  // to row 1, the largest residual.
  SetGridInt(*g, 1, 1, FMaxRes);
  RegLinNum(*g, 2, 1, FData->Get(FMaxRes, rlX), 5);
  RegLinNum(*g, 3, 1, FData->Get(FMaxRes, rlY), 5);
  RegLinNum(*g, 4, 1, FData->Get(FMaxRes, rlResidual), 5);
  SetGridInt(*g, 2, 1, FMaxDev);
  RegLinNum(*g, 2, 2, FData->Get(FMaxDev, rlX), 5);
  RegLinNum(*g, 3, 2, FData->Get(FMaxDev, rlY), 5);
  RegLinNum(*g, 4, 2, E.Deviation, 5);
  // Limit lines across the chart's own horizontal range.
  auto Limit = [](TSimChart& C, int Series, double Y) {
    double Lo = 0, Hi = 0;
    // The range is taken from the points of series 0, so the limits can be set once those points
    // are in. Each limit is a horizontal line of two points; for N = 15 they lie at about 0.784
    // and -0.784 for DFitS and 0.267 for h.
    SeriesHorizRange(C.Model.Series[0], Lo, Hi);
    C.Model.Series[Series].Points = {{Lo, Y, "", clDefault}, {Hi, Y, "", clDefault}};
  };
  Limit(*grIndDFits, 1, FL);
  Limit(*grIndDFits, 2, -FL);
  Limit(*grIndH, 1, 4.0 / N);
  for (TSimChart* C : {grEstimRes, grIndDFits, grXRes, grIndH, grRetaRes}) C->Rebuild();
  for (auto* G : {g, g2, g3, g4, xyDif}) G->FitColsToTexts();
}

void TfoSimulacao_RegLin::ShowLine(int Index, bool On) {
  // Before the first successful run there is no table to draw from.
  if (!FShown) return;
  auto& Series = grRetaRes->Model.Series;
  // Replaces the points of one series: the given ones when the box is checked, none when it is
  // unchecked. Sorting here lets the cases list their points in whatever order is handy.
  auto Set = [&](int S, std::vector<TqxChartPoint> P) {
    Series[S].Points = On ? std::move(P) : std::vector<TqxChartPoint>{};
    RegLinSorted(Series[S]);
  };
  // The mean lines span the range of the plotted observations, so they cross the whole cloud of
  // points.
  double XLo = 0, XHi = 0, YLo = 0, YHi = 0;
  SeriesHorizRange(Series[RegPts], XLo, XHi);
  SeriesVertRange(Series[RegPts], YLo, YHi);
  const double XMean = edxAM->GetAsFloat(), YMean = edyAM->GetAsFloat();
  // Pairs the x of each observation with its value in column Col, in table order; the sort in Set
  // then turns the pairs into a curve running from left to right.
  auto Column = [&](int Col) {
    std::vector<TqxChartPoint> P;
    for (int i = 1; i <= FShown->GetNRows(); ++i) P.push_back({FShown->Get(i, rlX), FShown->Get(i, Col), "", clDefault});
    return P;
  };
  switch (Index) {
    case 0: Set(RegMediaX, {{XMean, YLo, "", clDefault}, {XMean, YHi, "", clDefault}}); break;
    case 1: Set(RegMediaY, {{XLo, YMean, "", clDefault}, {XHi, YMean, "", clDefault}}); break;
    case 2: Set(RegICMInf, Column(rlICMInf)); Set(RegICMSup, Column(rlICMSup)); break;
    case 3: Set(RegICPInf, Column(rlICPInf)); Set(RegICPSup, Column(rlICPSup)); break;
    case 4:
      // Two fitted values define the straight line, so the observations with the smallest and
      // largest x are enough.
      Set(RegReta, {{FShown->Get(FMinX, rlX), FShown->Get(FMinX, rlFit), "", clDefault},
                    {FShown->Get(FMaxX, rlX), FShown->Get(FMaxX, rlFit), "", clDefault}});
      break;
    case 5:
      // A vertical segment from the observed y to the fitted one, whose length is the size of the
      // residual.
      Set(RegMaiorRes, {{FShown->Get(FMaxRes, rlX), FShown->Get(FMaxRes, rlY), "", clDefault},
                        {FShown->Get(FMaxRes, rlX), FShown->Get(FMaxRes, rlFit), "", clDefault}});
      break;
    case 6:
      // The same idea with the mean as the other end: the segment runs from the observed y to the
      // displayed mean of y.
      Set(RegMaiorDesv, {{FShown->Get(FMaxDev, rlX), FShown->Get(FMaxDev, rlY), "", clDefault},
                         {FShown->Get(FMaxDev, rlX), YMean, "", clDefault}});
      break;
    default: return;
  }
  grRetaRes->Rebuild();
}

void TfoSimulacao_RegLin::btnSalvarClick() {
  // The four tables are filled together by btnAplicarClick, so testing FData stands for all of
  // them. After a save it is null, and another click does nothing until a new run.
  if (!FData) return;
  SimSaveObject(std::move(FData));
  // Ownership passes on as a pointer to TqxMatrix, the type under which these three tables are
  // saved.
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FQXY)));
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FMiscel)));
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FAnova)));
  FData.reset();
  FQXY.reset();
  FMiscel.reset();
  FAnova.reset();
}
