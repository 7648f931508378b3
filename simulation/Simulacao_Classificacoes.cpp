/*
 * Runs simulated analyses of variance in two windows that share one skeleton. The base constructor
 * builds the input grid, two result grids, a bar chart and the save button; each derived
 * constructor then sets titles, resizes grids and adds its own widgets. A run goes from ReadInputs
 * through the simulation routine under RunGuarded into the FTable and FData members (FA and FB too
 * in the two-way window), and the grids and charts are filled from those. The save handlers pass
 * ownership on and leave the members null, so a null FTable means there is nothing to save.
 */
#include "Simulacao_Classificacoes.h"

#include <cmath>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "HTMLHelpViewer.h"
#include "kpStringGrids.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxSimulacaoComum.h"
#include "qxSimulacaoResultados.h"

namespace {

// The first row is a fixed title row only when others follow it. A grid of one row, such as g6 of
// the two-way window, gets no fixed row, so its single row holds values.
TkpStringAlignGrid* SimClassGrid(QWidget* Owner, const char* Name, int Cols, int Rows, int FixedCols = 1) {
  auto* G = new TkpStringAlignGrid(Owner);
  G->setObjectName(Name);
  G->SetColCount(Cols);
  G->SetRowCount(Rows);
  G->SetFixedRows(Rows > 1 ? 1 : 0);
  G->SetFixedCols(FixedCols);
  G->SetAlignment(alRight);
  G->setMinimumHeight(60);
  return G;
}

// Columns First, First + 1, ... sized for the values written with Digits[0], Digits[1], ...
// significant digits (0: a count, sized by its title), every title whole and every column in
// view, so that no run's values are cut nor pushed out of sight.
void SimClassSize(TkpStringAlignGrid& G, int First, std::initializer_list<int> Digits) {
  G.FitColsToFloatDigits(First, Digits);
  G.FitColsToTitles();
  G.FitWidthToCols();
}

// Row0 fills row 0 from column 0, so its first text takes the corner; Col0 starts at row 1 below
// it. SetCell takes the column first, then the row. The grid must already have its final row and
// column counts. With an empty Digits list no value widths are given, as for the input grids.
void SimClassHeads(TkpStringAlignGrid& G, std::initializer_list<const char*> Row0, std::initializer_list<const char*> Col0,
                   std::initializer_list<int> Digits) {
  int j = 0;
  for (const char* T : Row0) G.SetCell(j++, 0, T);
  int i = 1;
  for (const char* T : Col0) G.SetCell(0, i++, T);
  SimClassSize(G, 1, Digits);
}

// After a run: whatever it wrote shows whole.
void SimClassShow(std::initializer_list<TkpStringAlignGrid*> Grids) {
  for (TkpStringAlignGrid* G : Grids) {
    G->FitColsToTexts();
    G->FitWidthToCols();
  }
}

// Paints the cells of the last row (Row) or of the last column (Col) red, the others black.
void SimClassRed(TkpStringAlignGrid& G, bool LastRow, bool LastCol) {
  // The flags are captured by value because the handler outlives this call. Row and column counts
  // are read from the grid at painting time, so the red margin follows a later resize.
  G.OnChooseFont = [LastRow, LastCol](TkpStringAlignGrid* S, int Col, int Row, TGridDrawState) {
    if (QPainter* P = S->Canvas())
      P->setPen(((LastRow && Row == S->RowCount() - 1) || (LastCol && Col == S->ColCount() - 1)) ? Qt::red : Qt::black);
  };
}

// Writes a missing, infinite or NaN value as an empty text, which also wipes what an earlier run
// left in that cell.
void SimClassNum(TkpStringAlignGrid& G, int Col, int Row, double V, int Digits) {
  if (IsMissValue(V) || !std::isfinite(V)) G.SetCell(Col, Row, "");
  else G.SetCellFloatDigits(Col, Row, V, Digits);
}

// Only appends: a run has to clear the series' points first, or the bars of the previous run would
// stay.
void SimClassBar(TqxChartSeries& S, double X, double Y, const std::string& Label, TColor Color) {
  S.Points.push_back({X, Y, Label, Color});
}

}  // namespace

// The grid `g` gets one title row plus one row per level or cell. g2 and g3 start at the one-way
// sizes, for example 7 rows in g2 for the titles, five levels and \"Geral\"; the two-way
// constructor changes them before writing titles.
TfoSimulacao_Classificacao::TfoSimulacao_Classificacao(QWidget* Parent, int Levels) : TfoSimulacao_Base_II(Parent), FLevels(Levels) {
  g->SetColCount(4);
  g->SetRowCount(Levels + 1);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetAlignment(alRight);
  g->SetOptions(g->Options().With(goEditing));
  g2 = SimClassGrid(this, "g2", 6, 7);
  g3 = SimClassGrid(this, "g3", 6, 4);
  grHisto = new TSimChart(this);
  grHisto->setObjectName("grHisto");
  // This becomes Series[0] of the chart, the index by which both run handlers fetch the bars.
  auto& Bars = SimAddSeries(grHisto->Model, TqxSeriesClass::Bar, clRed);
  Bars.BarWidthPercent = 90;
  Bars.MarksVisible = false;
  btnSave = AddRowButton("Salvar Dados", "btnSave");
  auto* Top = new QHBoxLayout;
  Top->addWidget(Panel2, 2);
  Top->addWidget(grHisto, 3);
  // Goes in at index 0, above whatever the base layout holds. The two-way window later inserts its
  // extra charts at index 1, directly below this row, so the two positions depend on each other.
  ClientLayout()->insertLayout(0, Top, 1);
  auto* Bottom = new QHBoxLayout;
  Bottom->addWidget(g2);
  Bottom->addWidget(g3);
  ClientLayout()->addLayout(Bottom, 1);
}

// Appends to the three vectors, so callers pass them empty; entry i - 1 then belongs to grid row
// i.
void TfoSimulacao_Classificacao::ReadInputs(std::vector<double>& Means, std::vector<double>& Variances,
                                           std::vector<int>& Reps) const {
  for (int i = 1; i <= FLevels; ++i) {
    bool Failed = false;
    Means.push_back(g->TryGetCellFloat(1, i, Failed));
    Variances.push_back(g->TryGetCellFloat(2, i, Failed));
    const double R = g->TryGetCellFloat(3, i, Failed);
    // The bound keeps the cast inside the range of int, and a NaN fails the comparison as well. So
    // 5.9 gives 5, while 3e9 gives 0.
    Reps.push_back(std::fabs(R) < 2e9 ? static_cast<int>(std::trunc(R)) : 0);
  }
}

// ---- one-way --------------------------------------------------------------------------------------------

TfoSimulacao_OneWay::TfoSimulacao_OneWay(QWidget* Parent) : TfoSimulacao_Classificacao(Parent, 5) {
  setObjectName("foSimulacao_OneWay");
  setWindowTitle("Análise da Variação de Classificações Simples");
  SimClassHeads(*g, {"Nível", "Médias", "Variâncias", "Repetições"}, {"A1", "A2", "A3", "A4", "A5"}, {});
  for (int i = 1; i <= 5; ++i) {
    g->SetCellFloat(1, i, 10);
    g->SetCellFloat(2, i, 9);
    g->SetCellFloat(3, i, 5);
  }
  // The 0 belongs to \"GLib\", a count that needs no more room than its title; the other columns
  // are sized for six digits.
  SimClassHeads(*g2, {"Nível", "Média", "SQ Entre", "GLib", "SQ Dentro", "VarDentro"}, {"A1", "A2", "A3", "A4", "A5", "Geral"},
                {6, 6, 0, 6, 6});
  SimClassHeads(*g3, {"Fontes", "GLib", "S. Quadr", "Q. Médio", "Estat F", "Valor p"}, {"Fator A", "Resíduo", "Total"},
                {0, 6, 6, 5, 4});
  SimClassRed(*g2, true, false);
  SimChartSetup(grHisto->Model, "Médias observadas: geral e por amostra", "Níveis", "Y");
  grHisto->Rebuild();
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_OneWay::btnAplicarClick);
  connect(btnSave, &QPushButton::clicked, this, &TfoSimulacao_OneWay::btnSaveClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::OneWay); });
  resize(820, 560);
}

// Defined here because the header only forward-declares the classes held by the unique_ptr
// members; their deletion needs the full types included above.
TfoSimulacao_OneWay::~TfoSimulacao_OneWay() = default;

void TfoSimulacao_OneWay::btnAplicarClick() {
  std::vector<double> M, V;
  std::vector<int> N;
  ReadInputs(M, V, N);
  TqxOneWayResults R;
  // A failed or empty run returns before any member changes, so the previous results stay on
  // screen and can still be saved.
  if (!RunGuarded([&] { R = OneWayResults(M, V, N, true, MakeGenerator ? MakeGenerator() : nullptr); }) || !R) return;
  FTable = std::move(R.Table);
  FData = std::move(R.Data);
  // T must refer to the member, since the move above has emptied R.Table.
  const TqxGeneral& T = *FTable;
  const auto A = OneWayAnova(T);
  auto& Bars = grHisto->Model.Series[0];
  Bars.Points.clear();
  // One entry per column from ccMean to ccVarWithin. The same number serves as matrix column, grid
  // column and, less one, as index here, so these constants have to run from 1 to 5.
  const int Digits[5] = {6, 6, 4, 6, 6};
  // Rows 1 to 5 are the levels and row 6 the overall line, which gets the blue bar.
  for (int p = 1; p <= 6; ++p) {
    for (int j = ccMean; j <= ccVarWithin; ++j) SimClassNum(*g2, j, p, T.Get(p, j), Digits[j - 1]);
    SimClassBar(Bars, p, T.Get(p, ccMean), p < 6 ? "A" + std::to_string(p) : "Geral", p < 6 ? clRed : clBlue);
  }
  // The grid shows the pooled within sum of squares where the matrix keeps the total one.
  SimClassNum(*g2, ccSSWithin, 6, A[1].SS, 6);
  // One digit is enough for the factor: five levels give at most 4 degrees of freedom. The other
  // rows need more; with the default 5 replications there are 25 values, hence 20 for the residual
  // and 24 for the total.
  SimClassNum(*g3, 1, 1, A[0].DF, 1);
  for (int r = 1; r <= 3; ++r) {
    const auto& L = A[r - 1];
    if (r > 1) SimClassNum(*g3, 1, r, L.DF, 4);
    SimClassNum(*g3, 2, r, L.SS, 6);
    SimClassNum(*g3, 3, r, L.MS, 6);
    SimClassNum(*g3, 4, r, L.F, 5);
    SimClassNum(*g3, 5, r, L.P, 4);
  }
  grHisto->Rebuild();
  SimClassShow({g2, g3});
}

// FTable and FData are filled by the same run, so testing one covers both. A second click after
// saving finds FTable null and does nothing.
void TfoSimulacao_OneWay::btnSaveClick() {
  if (!FTable) return;
  SimSaveObject(std::move(FData));
  // Ownership passes through a pointer to the TqxMatrix base class.
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FTable)));
  FData.reset();
  FTable.reset();
}

// ---- two-way --------------------------------------------------------------------------------------------

TfoSimulacao_TwoWay::TfoSimulacao_TwoWay(QWidget* Parent) : TfoSimulacao_Classificacao(Parent, 6) {
  setObjectName("foSimulacao_TwoWay");
  setWindowTitle("Análise da Variação de Classificações Duplas");
  SimClassHeads(*g, {"Combin", "Médias", "Variâncias", "Repetições"}, {"A1B1", "A1B2", "A2B1", "A2B2", "A3B1", "A3B2"}, {});
  // In these defaults B2 exceeds B1 by 5 at each level of A (10 and 15, 15 and 20, 10 and 15), so
  // the population has effects of A and B but no interaction.
  const double Means[6] = {10, 15, 15, 20, 10, 15};
  for (int i = 1; i <= 6; ++i) {
    g->SetCellFloat(1, i, Means[i - 1]);
    g->SetCellFloat(2, i, 9);
    g->SetCellFloat(3, i, 5);
  }
  // The shared constructor made g2 larger; it is cut to the table of means, three levels of A by
  // two of B with a \"Geral\" margin on both sides, before the titles are written.
  g2->SetColCount(4);
  g2->SetRowCount(5);
  SimClassHeads(*g2, {"Nível", "B1", "B2", "Geral"}, {"A1", "A2", "A3", "Geral"}, {6, 6, 6});
  g3->SetRowCount(6);
  SimClassHeads(*g3, {"Fontes", "GL", "S. Quadr", "Q. Médio", "Estat F", "Valor p"},
                {"Fator A", "Fator B", "Inter AB", "Resíduo", "Total"}, {0, 6, 6, 5, 4});
  // Takes the part g2 has in the one-way window: one row for each of the six cells and a last one
  // for the whole.
  g4 = SimClassGrid(this, "g4", 6, 8);
  SimClassHeads(*g4, {"Nível", "Média", "SQ Entre", "GL", "SQ Dentro", "VarDentro"},
                {"A1B1", "A1B2", "A2B1", "A2B2", "A3B1", "A3B2", "Geral"}, {6, 6, 0, 6, 6});
  // A single column without fixed columns: title, the sums of squares of A1 to A3, and their
  // factor's total in row 4. Its values therefore start at column 0, which the sizing call is
  // told.
  g5 = SimClassGrid(this, "g5", 1, 5, 0);
  g5->SetCell(0, 0, "SQ A");
  SimClassSize(*g5, 0, {6});
  // The same for B laid on its side: title in column 0, B1 and B2, then the total in column 3.
  g6 = SimClassGrid(this, "g6", 4, 1);
  g6->SetCell(0, 0, "SQ B");
  SimClassSize(*g6, 1, {6, 6, 6});
  SimClassRed(*g2, true, true);
  SimClassRed(*g3, true, false);
  SimClassRed(*g4, true, false);
  SimClassRed(*g5, true, false);
  SimClassRed(*g6, false, true);
  SimChartSetup(grHisto->Model, "Médias observadas dos níveis de A", "Níveis de A", "Y");
  grB = new TSimChart(this);
  grB->setObjectName("grB");
  SimChartSetup(grB->Model, "Médias observadas dos níveis de B", "Níveis de B", "Y");
  auto& BBars = SimAddSeries(grB->Model, TqxSeriesClass::Bar, clGreen);
  BBars.BarWidthPercent = 90;
  grInter = new TSimChart(this);
  grInter->setObjectName("grInter");
  SimChartSetup(grInter->Model, "Interação: AB1 - Vermelho AB2 - Verde", "Fator A", "Y");
  // The order matters: the run handler fetches the line of B level b as Series[b - 1], and the
  // chart title names the colours.
  SimAddSeries(grInter->Model, TqxSeriesClass::Line, clRed, 2);
  SimAddSeries(grInter->Model, TqxSeriesClass::Line, clGreen, 2);
  for (TSimChart* C : {grHisto, grB, grInter}) C->Rebuild();
  auto* Charts = new QHBoxLayout;
  Charts->addWidget(grB);
  Charts->addWidget(grInter);
  ClientLayout()->insertLayout(1, Charts, 1);
  auto* More = new QHBoxLayout;
  More->addWidget(g4, 3);
  More->addWidget(g5, 1);
  More->addWidget(g6, 2);
  ClientLayout()->addLayout(More, 1);
  connect(btnAplicar, &QPushButton::clicked, this, &TfoSimulacao_TwoWay::btnAplicarClick);
  connect(btnSave, &QPushButton::clicked, this, &TfoSimulacao_TwoWay::btnSaveClick);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(qxsimhelp::TwoWay); });
  resize(900, 660);
}

TfoSimulacao_TwoWay::~TfoSimulacao_TwoWay() = default;

void TfoSimulacao_TwoWay::btnAplicarClick() {
  std::vector<double> M, V;
  std::vector<int> N;
  ReadInputs(M, V, N);
  TqxTwoWayResults R;
  if (!RunGuarded([&] { R = TwoWayResults(M, V, N, true, MakeGenerator ? MakeGenerator() : nullptr); }) || !R) return;
  // Computed while R is still whole; the moves below take the matrices out of it.
  const auto Table = TwoWayAnova(R);
  const double Mean = R.Mean;
  FTable = std::move(R.Table);
  FA = std::move(R.A);
  FB = std::move(R.B);
  FData = std::move(R.Data);
  const TqxGeneral &T = *FTable, &A = *FA, &B = *FB;
  const int Digits[5] = {6, 6, 4, 6, 6};
  for (int p = 1; p <= 7; ++p)
    for (int j = ccMean; j <= ccVarWithin; ++j) SimClassNum(*g4, j, p, T.Get(p, j), Digits[j - 1]);
  auto& ABars = grHisto->Model.Series[0];
  ABars.Points.clear();
  auto& BBars = grB->Model.Series[0];
  BBars.Points.clear();
  // Cells in the order A1B1, A1B2, A2B1, ...
  const auto CellMean = [&T](int a, int b) { return T.Get(2 * (a - 1) + b, ccMean); };
  // CellMean turns a pair of levels into a row of T: A2B1 is 2 * (2 - 1) + 1 = 3 and A3B2 is 6. FA
  // and FB are laid out the other way round from T, with the statistic as row and the level as
  // column.
  for (int a = 1; a <= 3; ++a) {
    for (int b = 1; b <= 2; ++b) SimClassNum(*g2, b, a, CellMean(a, b), 6);
    SimClassNum(*g2, 3, a, A.Get(lrMeans, a), 6);
    SimClassNum(*g5, 0, a, A.Get(lrSS, a), 6);
    SimClassBar(ABars, a, A.Get(lrMeans, a), "A" + std::to_string(a), clRed);
  }
  SimClassNum(*g5, 0, 4, Table[0].SS, 6);
  SimClassBar(ABars, 4, Mean, "Geral", clBlue);
  for (int b = 1; b <= 2; ++b) {
    SimClassNum(*g2, b, 4, B.Get(lrMeans, b), 6);
    SimClassNum(*g6, b, 0, B.Get(lrSS, b), 6);
    SimClassBar(BBars, b, B.Get(lrMeans, b), "B" + std::to_string(b), clGreen);
  }
  SimClassNum(*g2, 3, 4, Mean, 6);
  SimClassNum(*g6, 3, 0, Table[1].SS, 6);
  SimClassBar(BBars, 3, Mean, "Geral", clBlue);
  // Each line joins the three cell means of one level of B, so roughly parallel lines suggest no
  // interaction.
  for (int b = 1; b <= 2; ++b) {
    auto& L = grInter->Model.Series[b - 1];
    L.Points.clear();
    for (int a = 1; a <= 3; ++a) L.Points.push_back({double(a), CellMean(a, b), "A" + std::to_string(a), clDefault});
  }
  const int FDigits[3] = {5, 4, 5};
  // The total row has no mean square, and only the two factors and their interaction have an F and
  // a p value; the remaining cells are never written.
  for (int r = 1; r <= 5; ++r) {
    const auto& L = Table[r - 1];
    SimClassNum(*g3, 1, r, L.DF, 4);
    SimClassNum(*g3, 2, r, L.SS, 6);
    if (r <= 4) SimClassNum(*g3, 3, r, L.MS, 6);
    if (r <= 3) {
      SimClassNum(*g3, 4, r, L.F, FDigits[r - 1]);
      SimClassNum(*g3, 5, r, L.P, 4);
    }
  }
  for (TSimChart* C : {grHisto, grB, grInter}) C->Rebuild();
  SimClassShow({g2, g3, g4, g5, g6});
}

// One run sets all four members together, so the test on FTable covers FA, FB and FData too.
void TfoSimulacao_TwoWay::btnSaveClick() {
  if (!FTable) return;
  SimSaveObject(std::move(FData));
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FA)));
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FB)));
  SimSaveObject(std::unique_ptr<TqxMatrix>(std::move(FTable)));
  FData.reset();
  FA.reset();
  FB.reset();
  FTable.reset();
}
