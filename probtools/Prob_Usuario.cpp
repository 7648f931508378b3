/*
 * Builds a dialog that evaluates a density typed as an expression in x over an interval, and shows
 * a probability, the moments and a plot of the curve. The constructor lays out the inputs, result
 * boxes, moments grid and chart, and connects the buttons. One Apply sends the edits as text to
 * UserDensityRun and spreads its single result over the widgets in a fixed order: bounds,
 * probability, moments, curve, marks. The expression editor is a second way to fill the same
 * edits. Lower and Upper hold the latest numeric bounds, and the x axis takes its range from them.
 */
#include "Prob_Usuario.h"

#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>

#include "HTMLHelpViewer.h"
#include "foProb_EditorExpressoes.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxChartAxes.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxProbUsuario.h"

// Widgets get a group box or this dialog as parent, so Qt's object tree deletes them and the
// member pointers are never deleted by hand.
TfoProb_Usuario::TfoProb_Usuario(QWidget* Parent) : TfoSimulacao_Base(Parent, false) {
  setObjectName("foProb_Usuario");
  setWindowTitle("Função Densidade de Probabilidade");
  btnFechar->setText("&Fechar");

  auto* Density = new QGroupBox(" Função de Densidade ", this);
  auto* DF = new QGridLayout(Density);
  // Makes a named edit in the given box; a null Hint, as the three probability edits pass, leaves
  // it without a tip.
  auto Edit = [](QWidget* Owner, const char* Name, const char* Hint) {
    auto* E = new QLineEdit(Owner);
    E->setObjectName(Name);
    if (Hint) E->setToolTip(Hint);
    return E;
  };
  EdExp = Edit(Density, "EdExp", "Expressão como função de x\nEx.: Abs(x**2)");
  EdExp->setMaxLength(255);
  EdLL = Edit(Density, "EdLL", "Limite Inferior para x");
  EdHL = Edit(Density, "EdHL", "Limite Superior para x");
  edExpFile = new QPushButton("Editor ...", Density);
  edExpFile->setObjectName("edExpFile");
  edExpFile->setToolTip("Obtém expressão de arquivo");
  edExpFile->setAutoDefault(false);
  cbMomentos = new QCheckBox("Obtém momentos", Density);
  cbMomentos->setObjectName("cbMomentos");
  cbMomentos->setChecked(true);
  DF->addWidget(new QLabel("Expressão: ", Density), 0, 0);
  DF->addWidget(EdExp, 0, 1, 1, 3);
  DF->addWidget(new QLabel("Limite Inferior: ", Density), 1, 0);
  DF->addWidget(EdLL, 1, 1);
  DF->addWidget(new QLabel("Limite Superior: ", Density), 1, 2);
  DF->addWidget(EdHL, 1, 3);
  DF->addWidget(edExpFile, 2, 0);
  DF->addWidget(cbMomentos, 2, 1);
  ClientLayout()->addWidget(Density);

  auto* Probs = new QGroupBox(" Probabilidades ", this);
  auto* PG = new QGridLayout(Probs);
  rbProbInt = new QRadioButton("X entre", Probs);
  rbProbInt->setObjectName("rbProbInt");
  rbMenor = new QRadioButton("X menor que", Probs);
  rbMenor->setObjectName("rbMenor");
  for (QRadioButton* R : {rbProbInt, rbMenor}) R->setAutoExclusive(false);   // both may be cleared
  // Turning one choice on turns the other off by hand, since auto-exclusion is disabled. With "X
  // menor que" on, choosing "X entre" unchecks rbMenor, whose own handler receives false and
  // returns at once, so the two never call each other in a loop. The edits are read through this
  // when the signal arrives, so they may be created after the connection.
  connect(rbProbInt, &QRadioButton::toggled, this, [this](bool On) {
    if (!On) return;
    rbMenor->setChecked(false);
    edx1->setFocus();
  });
  connect(rbMenor, &QRadioButton::toggled, this, [this](bool On) {
    if (!On) return;
    rbProbInt->setChecked(false);
    edx->setFocus();
  });
  edx1 = Edit(Probs, "edx1", nullptr);
  edx2 = Edit(Probs, "edx2", nullptr);
  edx = Edit(Probs, "edx", nullptr);
  // Result boxes are read-only and fitted for 5 digits, the same count btnAplicarClick passes to
  // FormatFloat; change both together.
  auto Result = [Probs](const char* Name) {
    auto* E = new TkpEdit(Probs);
    E->setObjectName(Name);
    E->DataType = dtFloat;
    E->setReadOnly(true);
    E->FitToFloatText(5);
    return E;
  };
  edInt = Result("edInt");
  edMenor = Result("edMenor");
  PG->addWidget(rbProbInt, 0, 0);
  PG->addWidget(edx1, 0, 1);
  PG->addWidget(new QLabel("e", Probs), 0, 2);
  PG->addWidget(edx2, 0, 3);
  PG->addWidget(new QLabel("= ", Probs), 0, 4);
  PG->addWidget(edInt, 0, 5);
  PG->addWidget(rbMenor, 1, 0);
  PG->addWidget(edx, 1, 1);
  PG->addWidget(new QLabel("= ", Probs), 1, 4);
  PG->addWidget(edMenor, 1, 5);
  ClientLayout()->addWidget(Probs);

  g3 = new TkpStringAlignGrid(this);
  g3->setObjectName("g3");
  // Two columns by six rows: a fixed header row and a fixed name column, leaving cells (1, 1) to
  // (1, 5) for the values.
  g3->SetColCount(2);
  g3->SetRowCount(6);
  g3->SetFixedCols(1);
  g3->SetFixedRows(1);
  g3->SetCell(0, 0, "Momentos");
  g3->SetCell(1, 0, "Valor");
  const char* Names[] = {"Média", "Variância", "D_Padrão", "Assimetria", "Curtose"};
  for (int r = 1; r <= 5; ++r) g3->SetCell(0, r, Names[r - 1]);
  g3->State().SetColWidths(0, 100);
  g3->State().SetColWidths(1, 120);
  // The moments' seven significant digits, however small or large.
  g3->FitColToFloatDigits(1, 7);
  g3->setMinimumHeight(165);
  ClientLayout()->addWidget(g3);

  // The chart has no parent here; the QChartView built further down takes ownership of it, and the
  // chart owns the series and axes added to it.
  auto* Chart = new QChart;
  Chart->legend()->hide();
  Curve = new QLineSeries(Chart);
  Mark1 = new QLineSeries(Chart);
  Mark2 = new QLineSeries(Chart);
  for (QLineSeries* S : {Curve, Mark1, Mark2}) {
    QPen P = S->pen();
    P.setWidth(2);
    if (S != Curve) P.setColor(Qt::green);
    S->setPen(P);
    Chart->addSeries(S);
  }
  // The axes of every chart: round ticks in the program's number format, fitted to the plot.
  const auto Unit = [](double) { return std::pair{0.0, 1.0}; };
  // Unit answers 0 to 1 whatever it is asked, which gives the empty chart a valid scale until
  // btnAplicarClick sets fixed ranges.
  FAxisX = new TqxTickAxis(TqxTickAxis::TKind::Values, Qt::Horizontal, Unit);
  FAxisX->SetTitle("x");
  FAxisY = new TqxTickAxis(TqxTickAxis::TKind::Values, Qt::Vertical, Unit);
  FAxisY->SetTitle("f(x)");
  Chart->addAxis(FAxisX, Qt::AlignBottom);
  Chart->addAxis(FAxisY, Qt::AlignLeft);
  // A separate loop is needed because Qt attaches an axis only when both the series and the axis
  // already belong to the chart.
  for (QLineSeries* S : {Curve, Mark1, Mark2}) {
    S->attachAxis(FAxisX);
    S->attachAxis(FAxisY);
  }
  FAxisX->FollowPlot(*Chart, 360, 300);
  FAxisY->FollowPlot(*Chart, 200, 440);
  grUserDens = new QChartView(Chart, this);
  grUserDens->setObjectName("grUserDens");
  grUserDens->setMinimumHeight(220);
  ClientLayout()->addWidget(grUserDens, 1);

  connect(edExpFile, &QPushButton::clicked, this, [this] { edExpFileClick(); });
  connect(btnAplicar, &QPushButton::clicked, this, [this] { btnAplicarClick(); });
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1122); });
  resize(460, 640);
}

// Runs the editor modally and copies its fields only when it was accepted; cancelling leaves the
// edits and bounds as they were. Nothing is computed until Apply, which works from the texts and
// then overwrites Lower and Upper with its own result.
void TfoProb_Usuario::edExpFileClick() {
  TfoProb_EditorExpressoes Editor(this);
  if (Editor.exec() != QDialog::Accepted) return;
  EdExp->setText(QString::fromStdString(Editor.Expression));
  EdLL->setText(QString::fromStdString(Editor.LowerText));
  EdHL->setText(QString::fromStdString(Editor.UpperText));
  Lower = Editor.Lower;
  Upper = Editor.Upper;
}

void TfoProb_Usuario::btnAplicarClick() {
  TqxUserDensityOptions O;
  O.Expression = EdExp->text().toStdString();
  O.LowerText = EdLL->text().toStdString();
  O.UpperText = EdHL->text().toStdString();
  // With both buttons clear, None is sent and no probability is asked for.
  O.Probability = rbProbInt->isChecked() ? qxpu::Between : rbMenor->isChecked() ? qxpu::Below : qxpu::None;
  O.X1 = edx1->text().toStdString();
  O.X2 = edx2->text().toStdString();
  O.X = edx->text().toStdString();
  O.Moments = cbMomentos->isChecked();
  const TqxUserDensityResult R = UserDensityRun(O);
  Lower = R.Lower;
  Upper = R.Upper;
  if (R.Probability) {
    // Only the box of the chosen kind is written; the other keeps its earlier text.
    const QString Text = QString::fromStdString(FormatFloat(*R.Probability, 5, 0));
    (O.Probability == qxpu::Between ? edInt : edMenor)->setText(Text);
  }
  if (!R.Moments.empty()) {
    // Grid row r takes moment r - 1, so the mean at index 0 lands in row 1 and the kurtosis at
    // index 4 in row 5. A result that is not empty must therefore hold at least five values, in
    // the order of the row names.
    for (int r = 1; r <= 5; ++r) g3->SetCell(1, r, FormatFloat(R.Moments[static_cast<std::size_t>(r - 1)], 7, 0));
    // The moments are a one-time request: the next Apply skips them unless the box is checked
    // again.
    cbMomentos->setChecked(false);
    g3->viewport()->update();
  }
  // A failed step leaves the later ones undone; what came before it stays on screen.
  if (R.Curve.empty()) {
    if (!R.Error.empty()) GetNotifier().error(R.Error);
    return;
  }
  QList<QPointF> Points;
  for (const auto& [x, f] : R.Curve) Points.append(QPointF(x, f));
  Curve->replace(Points);
  FAxisX->SetFixedRange(Lower, Upper);
  // The bottom is 0 unless the density dips below it, and the top leaves 5% of headroom: a maximum
  // of 0.4 gives 0.42. A maximum of zero or less falls back to 1, so the axis still has a height.
  FAxisY->SetFixedRange(std::min(0.0, R.MinDensity), R.MaxDensity > 0 ? R.MaxDensity * 1.05 : 1.0);
  grUserDens->chart()->setTitle(QString::fromStdString("Função de densidade: " + O.Expression));
  if (O.Probability != qxpu::None) {
    Mark1->clear();
    Mark2->clear();
    QLineSeries* Marks[2] = {Mark1, Mark2};
    // Each mark is a vertical segment from the x axis up to the curve: a mark (1.5, 0.2) runs from
    // (1.5, 0) to (1.5, 0.2). There are two series, so at most two marks are drawn, and a lower
    // tail that brings one leaves Mark2 empty.
    for (std::size_t k = 0; k < R.Marks.size() && k < 2; ++k) {
      Marks[k]->append(R.Marks[k].first, 0);
      Marks[k]->append(R.Marks[k].first, R.Marks[k].second);
    }
    // Clearing the choice makes the next Apply compute no probability unless one is picked again.
    // The toggled handlers ignore false, so the focus does not move.
    rbProbInt->setChecked(false);
    rbMenor->setChecked(false);
  }
  // An error that came along with a usable curve is reported last, when the chart is already up to
  // date.
  if (!R.Error.empty()) GetNotifier().error(R.Error);
}
