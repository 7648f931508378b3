/*
 * Runs the two-sided t test dialogs for one normal sample and for two independent samples. The
 * base class owns what they share: the result boxes, the running averages over simulations, the
 * colouring of the grid, and clearing and saving. Each derived constructor creates its input
 * groups, sets the column count of the grid and then calls BuildOutputs, which depends on both
 * steps. On btnAplicar a derived class computes its results under RunGuarded and passes them to
 * TakeResults, which stores the tables and calls back WriteRow for each row.
 */
#include "Simulacao_Testes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QCheckBox>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoResultados.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Names of the vector variables of the application's table.
std::vector<std::string> SimTestVectorNames() {
  // The list stays empty when there is no application module, so the boxes are simply left without
  // entries.
  std::vector<std::string> Names;
  if (TqxApplication* App = ApplicationModule()) {
    std::vector<TqxVarListItem> Items;
    ListVariables(Items, App->NameTable(), {vtVector}, false);
    for (const auto& I : Items) Names.push_back(I.first);
  }
  return Names;
}

void SimTestFill(QComboBox& Box, const std::vector<std::string>& Names, int Select) {
  Box.clear();
  for (const auto& N : Names) Box.addItem(QString::fromStdString(N));
  // An index past the end is ignored. With one vector and Select = 1 the box stays on its first
  // entry, and an empty box stays without a selection.
  if (Select < Box.count()) Box.setCurrentIndex(Select);
}

// Significant digits of the two-sample grid's columns 1 .. 8 (means, variances, sizes, pooled
// variance, t).
constexpr int TSampDigits[8] = {6, 6, 6, 6, 4, 4, 6, 4};

// The chosen vector's values (the variable table's unknown-variable error when there is none).
TqxVec& SimTestVector(const QComboBox& Box) {
  // This can throw, so both dialogs call it inside the function given to RunGuarded. The reference
  // returned points into the application's variable table.
  TqxApplication* App = ApplicationModule();
  if (!App) throw Exception("Variável < " + Box.currentText().toStdString() + " > Desconhecida");
  return *App->NameTable().VarByName(Box.currentText().toStdString()).AsVector();
}

}  // namespace

// ---- shared part ------------------------------------------------------------------------------------

TfoSimulacao_TesteBase::TfoSimulacao_TesteBase(QWidget* Parent) : TfoSimulacao_Base_II(Parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  // The box is created here, but each derived constructor places it in its own layout.
  rbSimula = new QCheckBox("&Simular Dados", this);
  rbSimula->setObjectName("rbSimula");
  rbSimula->setChecked(true);
  // Connected after setChecked so that the slot does not run yet: it uses gbPopulacao and
  // gbEscolha, which the derived constructors create later. They call rbSimulaClick themselves
  // once both exist.
  connect(rbSimula, &QCheckBox::toggled, this, &TfoSimulacao_TesteBase::rbSimulaClick);
}

TfoSimulacao_TesteBase::~TfoSimulacao_TesteBase() = default;

// Call this after the derived class has inserted its input row at position 0 of the client layout
// and set the number of columns of g; both are relied upon below.
void TfoSimulacao_TesteBase::BuildOutputs(const char* LimparCaption) {
  auto* Out = new QGroupBox(" Rejeições de Ho ", this);
  auto* L = new QGridLayout(Out);
  edRej95 = SimAddCount(Out, L, 0, 0, "Rej 5%", "edRej95");
  edRejPerc95 = SimAddResult(Out, L, 1, 0, "Prop 5%", "edRejPerc95", 4);
  edRej99 = SimAddCount(Out, L, 0, 2, "Rej 1%", "edRej99");
  edRejPerc99 = SimAddResult(Out, L, 1, 2, "Prop 1%", "edRejPerc99", 4);
  edMed95 = SimAddResult(Out, L, 2, 0, "Pr Med 5%", "edMed95", 15);
  edMed99 = SimAddResult(Out, L, 2, 2, "Pr Med 1%", "edMed99", 15);
  edNSim = SimAddCount(Out, L, 3, 0, "Num Sim", "edNSim");
  edt5 = SimAddResult(Out, L, 4, 0, "Valor t 5%", "edt5", 4);
  edt1 = SimAddResult(Out, L, 4, 2, "Valor t 1%", "edt1", 4);
  // Position 1 puts the results directly under the input row.
  ClientLayout()->insertWidget(1, Out);
  btnLimpar = AddRowButton(LimparCaption, "btnLimpar");
  btnSalvar = AddRowButton("Salvar &Dados", "btnSalvar");
  connect(btnLimpar, &QPushButton::clicked, this, &TfoSimulacao_TesteBase::btnLimparClick);
  connect(btnSalvar, &QPushButton::clicked, this, &TfoSimulacao_TesteBase::btnSalvarClick);
  g->SetAlignment(alRight);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  // Captured by value, so a later change of the column count would not reach the paint handler.
  // The last two columns are the rejection flags: with 7 columns those are 5 and 6, with 11 they
  // are 9 and 10.
  const int Last = g->ColCount();
  g->OnChooseFont = [Last](TkpStringAlignGrid* G, int Col, int Row, TGridDrawState) {
    QPainter* P = G->Canvas();
    if (!P) return;
    // Values are blue, the heading row and the sample number black, and a rejection red. The test
    // compares the text of the cell, so it depends on true flags being written as SIM.
    QColor C = Qt::blue;
    if (Row == 0 || Col == 0) C = Qt::black;
    else if (Col >= Last - 2 && G->GetCell(Col, Row) == "SIM") C = Qt::red;
    P->setPen(C);
  };
  g->setMinimumHeight(150);
}

void TfoSimulacao_TesteBase::rbSimulaClick() {
  // The two groups are enabled in opposition, so the user can edit just the inputs that the next
  // run will read.
  gbPopulacao->setEnabled(rbSimula->isChecked());
  gbEscolha->setEnabled(!rbSimula->isChecked());
}

void TfoSimulacao_TesteBase::ShowCritical(double DF) {
  // Written as a negation so that NaN is turned away as well. The boxes then keep their previous
  // text, for example while a size is being retyped.
  if (!(DF >= 1)) return;
  std::uint16_t St = 0;
  // The level is split over both tails, to be compared with the absolute value of t. With 14
  // degrees of freedom the boxes show about 2.145 for 5% and 2.977 for 1%.
  edt5->setText(QString::fromStdString(SimGeneral(TDistQuantile(0.05, DF, 1e-10, TqxTail::Upper, TqxSides::TwoSided, St), 4)));
  edt1->setText(QString::fromStdString(SimGeneral(TDistQuantile(0.01, DF, 1e-10, TqxTail::Upper, TqxSides::TwoSided, St), 4)));
}

void TfoSimulacao_TesteBase::TakeResults(TqxTestResults& R, bool NewSeries, int Tested) {
  // The tables are moved out of R, so the caller must not use them afterwards. FTests has to be in
  // place before the loop below, because WriteRow reads it.
  FTests = std::move(R.Tests);
  FSamples = std::move(R.Samples);
  // Runs on chosen vectors start a new series each time, while simulations keep adding to the
  // current one until it is cleared.
  if (NewSeries) FRuns = 0, FSum5 = FSum1 = 0;
  ++FRuns;
  const double P5 = R.Rejections5 / Tested, P1 = R.Rejections1 / Tested;
  // The sums hold one proportion per run, so each run weighs the same however many samples it had.
  // Two runs with P5 of 0.06 and 0.04 give a sum of 0.10 and a displayed average of 0.05.
  FSum5 += P5;
  FSum1 += P1;
  edRej95->SetAsFloat(R.Rejections5);
  edRejPerc95->setText(QString::fromStdString(SimGeneral(P5, 4)));
  edRej99->SetAsFloat(R.Rejections1);
  edRejPerc99->setText(QString::fromStdString(SimGeneral(P1, 4)));
  // FRuns is at least 1 here, since it was incremented above, so the division is defined even
  // right after a reset.
  edMed95->SetAsFloat(FSum5 / FRuns);
  edMed99->SetAsFloat(FSum1 / FRuns);
  edNSim->SetAsInteger(FRuns);
  // These replace the values ShowCritical derived from the typed sizes, which need not match the
  // sizes of chosen vectors.
  edt5->setText(QString::fromStdString(SimGeneral(R.T5, 4)));
  edt1->setText(QString::fromStdString(SimGeneral(R.T1, 4)));
  const int Rows = FTests->GetNRows();
  // One row more than the table for the heading; row i of the grid then shows row i of FTests.
  g->SetRowCount(Rows + 1);
  for (int i = 1; i <= Rows; ++i) WriteRow(i);
  g->FitColsToTexts();
}

void TfoSimulacao_TesteBase::btnLimparClick() {
  // Ends the series of simulations. The grid, the critical values and the tables waiting to be
  // saved are left alone, so the last run can still be saved after clearing.
  FRuns = 0;
  FSum5 = FSum1 = 0;
  for (TkpEdit* E : {edRej95, edRejPerc95, edRej99, edRejPerc99, edNSim, edMed95, edMed99}) E->clear();
}

void TfoSimulacao_TesteBase::btnSalvarClick() {
  // Both tables come from the same run and are saved together. They are null afterwards, so a
  // second click does nothing until the next run, while the grid keeps the text already written to
  // it.
  if (!FTests || !FSamples) return;
  SimSaveObject(std::move(FSamples));
  SimSaveObject(std::move(FTests));
  FTests.reset();
  FSamples.reset();
}

// ---- one sample -----------------------------------------------------------------------------------------

TfoSimulacao_OSamp::TfoSimulacao_OSamp(QWidget* Parent) : TfoSimulacao_TesteBase(Parent) {
  setObjectName("foSimulacao_OSamp");
  setWindowTitle("Teste Bilateral Para Uma Amostra de População Normal");
  auto* Top = new QHBoxLayout;
  gbPopulacao = new QGroupBox(" População Normal Y ", this);
  auto* PL = new QGridLayout(gbPopulacao);
  edxMP = SimAddEdit(gbPopulacao, PL, 0, 0, "&Média", "edxMP", "10");
  edxDVP = SimAddEdit(gbPopulacao, PL, 1, 0, "Desv. Pad", "edxDVP", "3");
  edxTA = SimAddEdit(gbPopulacao, PL, 2, 0, "Tam. Amost", "edxTA", "15");
  edNA = SimAddEdit(gbPopulacao, PL, 0, 2, "Num. Amost", "edNA", "100");
  edH0 = SimAddEdit(gbPopulacao, PL, 1, 2, "Valor p/  Ho", "edH0", "10");
  Top->addWidget(gbPopulacao);
  auto* Modo = new QVBoxLayout;
  Modo->addWidget(rbSimula);
  gbEscolha = new QGroupBox(" &Especificar ", this);
  auto* EL = new QHBoxLayout(gbEscolha);
  EL->addWidget(new QLabel("Y: ", gbEscolha));
  cbListaX = new QComboBox(gbEscolha);
  cbListaX->setObjectName("cbListaX");
  EL->addWidget(cbListaX);
  Modo->addWidget(gbEscolha);
  Top->addLayout(Modo);
  ClientLayout()->insertLayout(0, Top);
  // The column count must be set before BuildOutputs, which derives the positions of the rejection
  // columns from it.
  g->SetColCount(7);
  g->SetRowCount(2);
  BuildOutputs("&Limpar simulação");
  const char* Heads[] = {"Amost", "Média Y", "D_Padr Y", "EP_Média", "Estat_T ", "Rejeita5", "Rejeita1"};
  for (int j = 0; j < 7; ++j) SetGridText(*g, 0, j, Heads[j]);
  // The digits of WriteRow.
  for (int j = otMean; j <= otT; ++j) g->FitColToFloatDigits(j, j == otT ? 4 : 6);
  g->FitColsToTitles();
  g->FitWidthToCols();
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_OSamp::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::OSamp); });
  connect(edxTA, &QLineEdit::textChanged, this, &TfoSimulacao_OSamp::ShowCriticalValues);
  // First call of the slot, now that both groups exist; it gives them their starting state.
  rbSimulaClick();
  RefreshObjectLists();
  ShowCriticalValues();
  resize(760, 600);
}

void TfoSimulacao_OSamp::RefreshObjectLists() { SimTestFill(*cbListaX, SimTestVectorNames(), 0); }

// One sample of size n has n - 1 degrees of freedom: 15 gives 14. A size of 1 gives 0, which
// ShowCritical ignores.
void TfoSimulacao_OSamp::ShowCriticalValues() { ShowCritical(SimRoundedInt(*edxTA) - 1.0); }

void TfoSimulacao_OSamp::btnAplicarClick() {
  const double Mu0 = edH0->GetAsFloat();
  TqxTestResults R;
  const bool Simulate = rbSimula->isChecked();
  // A failed or empty calculation returns before TakeResults, so the stored tables, the grid and
  // the running averages stay as they were.
  if (!RunGuarded([&] {
        if (Simulate)
          R = OneSampleTestResults(edxMP->GetAsFloat(), edxDVP->GetAsFloat(), SimRoundedInt(*edxTA), SimRoundedInt(*edNA),
                                   Mu0, true);
        else
          R = OneSampleTestResults(SimTestVector(*cbListaX), Mu0, true);
      }) ||
      !R)
    return;
  // A simulation tests as many samples as edNA asks for, and a chosen vector is a single test, so
  // its proportion is based on 1.
  TakeResults(R, !Simulate, Simulate ? SimRoundedInt(*edNA) : 1);
}

// Copies row i of FTests to the same row of the grid. The column constants serve both table and
// grid, so the headings must keep their order.
void TfoSimulacao_OSamp::WriteRow(int i) {
  const TqxDataSet& T = *FTests;
  SetGridInt(*g, i, 0, i);
  for (int j = otMean; j <= otStdError; ++j) g->SetCellFloatDigits(j, i, T.Get(i, j), 6);
  // A missing t statistic leaves the cell blank.
  if (IsMissValue(T.Get(i, otT))) SetGridText(*g, i, otT, "");
  else g->SetCellFloatDigits(otT, i, T.Get(i, otT), 4);
  // Flags are stored as numbers, and a value other than 1 is shown as not rejected. SetGridBool
  // takes the row first, unlike SetCellFloatDigits above.
  SetGridBool(*g, i, otReject5, T.Get(i, otReject5) == 1);
  SetGridBool(*g, i, otReject1, T.Get(i, otReject1) == 1);
}

// ---- two samples ----------------------------------------------------------------------------------------

TfoSimulacao_TSamp::TfoSimulacao_TSamp(QWidget* Parent) : TfoSimulacao_TesteBase(Parent) {
  setObjectName("foSimulacao_TSamp");
  setWindowTitle("Comparação de Médias de Duas Amostras Independentes");
  auto* Top = new QHBoxLayout;
  gbPopulacao = new QGroupBox(" Populações ", this);
  auto* PL = new QGridLayout(gbPopulacao);
  auto* PopX = new QLabel(" População Normal &X ", gbPopulacao);
  PL->addWidget(PopX, 0, 0, 1, 2);
  edxMP = SimAddEdit(gbPopulacao, PL, 1, 0, "Média", "edxMP", "10");
  // The label's mnemonic needs a buddy: Alt+X then moves the focus to the first field of
  // population X, as Alt+Y does for Y.
  PopX->setBuddy(edxMP);
  edxDVP = SimAddEdit(gbPopulacao, PL, 2, 0, "Desv. Pad", "edxDVP", "3");
  edxTA = SimAddEdit(gbPopulacao, PL, 3, 0, "Tam. Amost", "edxTA", "15");
  edNA = SimAddEdit(gbPopulacao, PL, 4, 0, "Num. Amost", "edNA", "100");
  auto* PopY = new QLabel(" População Normal &Y ", gbPopulacao);
  PL->addWidget(PopY, 0, 2, 1, 2);
  edyMP = SimAddEdit(gbPopulacao, PL, 1, 2, "Média", "edyMP", "10");
  PopY->setBuddy(edyMP);
  edyDVP = SimAddEdit(gbPopulacao, PL, 2, 2, "Desv. Pad", "edyDVP", "3");
  edyTA = SimAddEdit(gbPopulacao, PL, 3, 2, "Tam. Amost", "edyTA", "15");
  Top->addWidget(gbPopulacao);
  auto* Modo = new QVBoxLayout;
  auto* H0 = new QGridLayout;
  // Here the hypothesis is about the difference between the two means, hence the default of 0. The
  // field lies outside gbPopulacao, so it stays editable when vectors are chosen.
  edH0 = SimAddEdit(this, H0, 0, 0, "Valor p/  Ho", "edH0", "0");
  Modo->addLayout(H0);
  Modo->addWidget(rbSimula);
  gbEscolha = new QGroupBox(" &Especificar Amostras ", this);
  auto* EL = new QGridLayout(gbEscolha);
  EL->addWidget(new QLabel("X: ", gbEscolha), 0, 0);
  cbListaX = new QComboBox(gbEscolha);
  cbListaX->setObjectName("cbListaX");
  EL->addWidget(cbListaX, 0, 1);
  EL->addWidget(new QLabel("Y: ", gbEscolha), 1, 0);
  cbListaY = new QComboBox(gbEscolha);
  cbListaY->setObjectName("cbListaY");
  EL->addWidget(cbListaY, 1, 1);
  Modo->addWidget(gbEscolha);
  Top->addLayout(Modo);
  ClientLayout()->insertLayout(0, Top);
  // As in the one-sample window, this has to precede BuildOutputs; with 11 columns the flags are
  // columns 9 and 10.
  g->SetColCount(11);
  g->SetRowCount(2);
  BuildOutputs("&Limpar Simulação");
  const char* Heads[] = {"Amost", "Média X", "Média Y", "Var X", "Var Y", "Tam. X", "Tam. Y", "VarComb", "Estat_T", "Rejeita5", "Rejeita1"};
  for (int j = 0; j < 11; ++j) SetGridText(*g, 0, j, Heads[j]);
  // The digits of WriteRow; the sample sizes are counts.
  for (int j = ttMeanX; j <= ttT; ++j)
    if (j != ttNX && j != ttNY) g->FitColToFloatDigits(j, TSampDigits[j - 1]);
  g->FitColsToTitles();
  g->FitWidthToCols();
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_TSamp::btnAplicarClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::TSamp); });
  // Both sizes enter the degrees of freedom, so a change in either field refreshes the critical
  // values.
  connect(edxTA, &QLineEdit::textChanged, this, &TfoSimulacao_TSamp::ShowCriticalValues);
  connect(edyTA, &QLineEdit::textChanged, this, &TfoSimulacao_TSamp::ShowCriticalValues);
  rbSimulaClick();
  RefreshObjectLists();
  ShowCriticalValues();
  resize(860, 620);
}

void TfoSimulacao_TSamp::RefreshObjectLists() {
  const auto Names = SimTestVectorNames();
  SimTestFill(*cbListaX, Names, 0);
  // Y starts on the second vector, so that by default the test does not compare a vector with
  // itself when there are at least two.
  SimTestFill(*cbListaY, Names, 1);
}

// The pooled test has nx + ny - 2 degrees of freedom: 15 and 15 give 28. Converting one size to
// double makes the addition floating-point, so two large sizes cannot overflow an int.
void TfoSimulacao_TSamp::ShowCriticalValues() { ShowCritical(SimRoundedInt(*edxTA) + double(SimRoundedInt(*edyTA)) - 2); }

void TfoSimulacao_TSamp::btnAplicarClick() {
  const double Delta0 = edH0->GetAsFloat();
  TqxTestResults R;
  const bool Simulate = rbSimula->isChecked();
  // Unknown names, like errors in the calculation, surface inside the guarded function; R is
  // handed on when the run succeeded and holds results.
  if (!RunGuarded([&] {
        if (Simulate)
          R = TwoSampleTestResults(edxMP->GetAsFloat(), edxDVP->GetAsFloat(), edyMP->GetAsFloat(), edyDVP->GetAsFloat(),
                                   SimRoundedInt(*edxTA), SimRoundedInt(*edyTA), SimRoundedInt(*edNA), Delta0, true);
        else
          R = TwoSampleTestResults(SimTestVector(*cbListaX), SimTestVector(*cbListaY), Delta0, true);
      }) ||
      !R)
    return;
  // As with one sample, chosen vectors restart the averages and count as one test.
  TakeResults(R, !Simulate, Simulate ? SimRoundedInt(*edNA) : 1);
}

void TfoSimulacao_TSamp::WriteRow(int i) {
  const TqxDataSet& T = *FTests;
  SetGridInt(*g, i, 0, i);
  // Unlike the one-sample row, each of these columns may be missing and is then left blank.
  // TSampDigits starts at grid column 1, hence the index j - 1.
  for (int j = ttMeanX; j <= ttT; ++j) {
    if (IsMissValue(T.Get(i, j))) SetGridText(*g, i, j, "");
    else g->SetCellFloatDigits(j, i, T.Get(i, j), TSampDigits[j - 1]);
  }
  // SetCellBool takes the column first, the reverse of the SetGridBool used in the one-sample
  // window.
  g->SetCellBool(ttReject5, i, T.Get(i, ttReject5) == 1);
  g->SetCellBool(ttReject1, i, T.Get(i, ttReject1) == 1);
}
