/*
 * Runs a modal window that turns the diagnostic tables of one regression model into charts.
 * ShowForModel borrows the model, fills the three column lists and starts the window. A selection
 * in a list is copied by the X and Y buttons into the edits of the checked chart kind, and
 * btnConstruirClick reads those edits, plots, and passes the result to Keep, which writes and
 * shows it. The model pointer and the record of charts last for one showing and are dropped when
 * it ends, while Output is set from outside.
 */
#include "foDataSet_GraficoDoModeloDeRegressao.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxGraficos.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtChartBuilder.h"
#include "qxQtText.h"
#include "qxURegression.h"

namespace {

QLineEdit* GrafEdit(QWidget* Parent, const char* Name) {
  auto* E = new QLineEdit(Parent);
  E->setObjectName(Name);
  return E;
}

QListWidget* GrafList(QWidget* Parent, const char* Name) {
  auto* L = new QListWidget(Parent);
  L->setObjectName(Name);
  // Extended selection lets several columns go into a Y edit with one press.
  L->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return L;
}

void GrafFill(QListWidget& List, const TqxDataSet* D) {
  // Clearing comes before the null test, so a model without this table shows an empty list and not
  // the columns of the model before it.
  List.clear();
  if (!D) return;
  std::vector<std::string> Names;
  ListColumnNames(Names, *D);
  for (const std::string& N : Names) List.addItem(Q(N));
}

// The callers test the result for emptiness, so an edit holding only blanks counts as not filled
// in.
std::string GrafText(const QLineEdit* E) { return TrimBlanks(E->text().toStdString()); }

// The residual columns of the influence data: charts of them get the line at zero.
bool GrafIsResidual(const std::string& Column) {
  // Each comparison takes a whole column name, so a list such as "RSInt, RSExt" must be split into
  // its names first.
  for (const char* R : {"Residuo", "ResPond", "RSInt", "RSExt"})
    if (SameTextFold(Column, R)) return true;
  return false;
}

}  // namespace

TfoDataSet_GraficoDoModeloDeRegressao::TfoDataSet_GraficoDoModeloDeRegressao(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foDataSet_GraficoDoModeloDeRegressao");
  setWindowTitle(U(" Gráficos de Regressão"));
  if (Parent) setWindowFlag(Qt::Window);
  // Without this, exec() would make the dialog modal for the whole application; window modality
  // blocks only its parent windows.
  setWindowModality(Qt::WindowModal);
  auto* Layout = new QVBoxLayout(this);
  auto* Lists = new QHBoxLayout;
  lbInfluencia = GrafList(this, "lbInfluencia");
  lbComponente = GrafList(this, "lbComponente");
  lbParcial = GrafList(this, "lbParcial");
  const std::pair<const char*, QListWidget*> ListDefs[] = {
      {"&Influência:", lbInfluencia}, {"C&omponente + Resíduo", lbComponente}, {"Regressão &Parcial", lbParcial}};
  for (const auto& [Caption, List] : ListDefs) {
    auto* Col = new QVBoxLayout;
    auto* L = new QLabel(U(Caption), this);
    // The buddy makes the letter marked by & in the label move the focus to the list.
    L->setBuddy(List);
    Col->addWidget(L);
    Col->addWidget(List);
    Lists->addLayout(Col);
  }
  Layout->addLayout(Lists, 1);
  auto* Mid = new QHBoxLayout;
  sbInsereX = new QToolButton(this);
  sbInsereX->setObjectName("sbInsereX");
  sbInsereX->setText("X");
  sbInsereX->setToolTip(U("Insere variável selecionada no eixo X"));
  sbInsereY = new QToolButton(this);
  sbInsereY->setObjectName("sbInsereY");
  sbInsereY->setText("Y");
  sbInsereY->setToolTip(U("Insere variável selecionada no eixo Y"));
  // Both stay off until ListClick finds a selection in one of the lists.
  sbInsereX->setEnabled(false);
  sbInsereY->setEnabled(false);
  Mid->addWidget(sbInsereX);
  Mid->addWidget(sbInsereY);
  Mid->addStretch();
  Layout->addLayout(Mid);
  auto* Kinds = new QGroupBox(this);
  auto* G = new QGridLayout(Kinds);
  // The four radio buttons share the parent Kinds, so Qt lets just one be checked, and the
  // handlers can test them one after another.
  rbInfluencia = new QRadioButton(U("I&nfluência"), Kinds);
  rbComponente = new QRadioButton(U("Co&mponente + Resíduo"), Kinds);
  rbParcial = new QRadioButton(U("Re&gressão Parcial"), Kinds);
  rbIndices = new QRadioButton(U("Ín&dices"), Kinds);
  rbInfluencia->setChecked(true);
  edInfX = GrafEdit(Kinds, "edInfX");
  edInfY = GrafEdit(Kinds, "edInfY");
  edCompX = GrafEdit(Kinds, "edCompX");
  edCompY = GrafEdit(Kinds, "edCompY");
  edParX = GrafEdit(Kinds, "edParX");
  edParY = GrafEdit(Kinds, "edParY");
  edIndice = GrafEdit(Kinds, "Indice");
  G->addWidget(new QLabel("X", Kinds), 0, 1);
  G->addWidget(new QLabel("Y", Kinds), 0, 2);
  G->addWidget(rbInfluencia, 1, 0);
  G->addWidget(edInfX, 1, 1);
  G->addWidget(edInfY, 1, 2);
  G->addWidget(rbComponente, 2, 0);
  G->addWidget(edCompX, 2, 1);
  G->addWidget(edCompY, 2, 2);
  G->addWidget(rbParcial, 3, 0);
  G->addWidget(edParX, 3, 1);
  G->addWidget(edParY, 3, 2);
  G->addWidget(rbIndices, 4, 0);
  // An index plot takes a single column, so this row has one edit and no Y.
  G->addWidget(edIndice, 4, 1);
  Layout->addWidget(Kinds);
  pnLimpar = new QPushButton(U("&Limpar Campos"), this);
  pnLimpar->setObjectName("pnLimpar");
  pnLimpar->setCheckable(true);
  btnConstruir = new QPushButton(U("&Construir Gráfico"), this);
  btnFinalizar = new QPushButton(U("&Finalizar"), this);
  btnAjuda = new QPushButton(U("A&juda"), this);
  auto* Row = new QHBoxLayout;
  Row->addWidget(pnLimpar);
  Row->addStretch();
  Row->addWidget(btnConstruir);
  Row->addWidget(btnFinalizar);
  Row->addWidget(btnAjuda);
  Layout->addLayout(Row);
  // Must come after the seven edits are created, since Edits() returns the pointers as they are
  // now. The filter is what lets the clearing mode see clicks on them.
  for (QLineEdit* E : Edits()) E->installEventFilter(this);
  int Tag = 1;
  for (QListWidget* L : {lbInfluencia, lbComponente, lbParcial}) {
    // Tag is captured by value, so the three connections keep 1, 2 and 3 although the variable
    // goes on changing.
    connect(L, &QListWidget::itemSelectionChanged, this, [this, Tag] { ListClick(Tag); });
    ++Tag;
  }
  connect(sbInsereX, &QToolButton::clicked, this, [this] { sbInsereXClick(); });
  connect(sbInsereY, &QToolButton::clicked, this, [this] { sbInsereYClick(); });
  connect(pnLimpar, &QPushButton::clicked, this, [this] { pnLimparClick(); });
  connect(btnConstruir, &QPushButton::clicked, this, [this] { btnConstruirClick(); });
  // Accepting ends exec(), and control returns to ShowForModel for its final clearing.
  connect(btnFinalizar, &QPushButton::clicked, this, &QDialog::accept);
  // Through the help hook: a page inside the help folder, never the shell.
  connect(btnAjuda, &QPushButton::clicked, this, [] { OpenHelpFile("Modelos_Lineares/Graficos de Regressao.htm"); });
}

// Defined here because the header only forward-declares TqxChartWindowHandle, and destroying the
// unique_ptr elements of FMade needs the complete type.
TfoDataSet_GraficoDoModeloDeRegressao::~TfoDataSet_GraficoDoModeloDeRegressao() = default;

std::vector<QLineEdit*> TfoDataSet_GraficoDoModeloDeRegressao::Edits() const {
  return {edInfX, edInfY, edCompX, edCompY, edParX, edParY, edIndice};
}

// edIndice is not among the edits cleared, so its text carries over from one group to the next.
void TfoDataSet_GraficoDoModeloDeRegressao::Reset() {
  for (QListWidget* L : {lbInfluencia, lbComponente, lbParcial}) L->clear();
  for (QLineEdit* E : {edInfX, edInfY, edCompX, edCompY, edParX, edParY}) E->clear();
}

void TfoDataSet_GraficoDoModeloDeRegressao::ShowForModel(TqxLinearModel& AModel) {
  // The cast gives null for a model of another class, and the method then returns before touching
  // the lists or the window.
  Model = dynamic_cast<TqxUReg*>(&AModel);
  if (!Model) return;
  // A plain method and not a Qt event handler, so it has to be called here to fill the lists
  // before the window runs, whether through the hook or exec().
  FormShow();
  if (ExecHook) {
    ExecHook(*this);
    hide();   // as a modal run ends
  } else {
    exec();
  }
  // The model was only borrowed for this showing; with the pointer null, btnConstruirClick does
  // nothing.
  Model = nullptr;
  // The plain pointers go first, because FMade may own the windows they depend on.
  FMadeDocs.clear();
  FMade.clear();
}

void TfoDataSet_GraficoDoModeloDeRegressao::FormShow() {
  if (Model) {
    GrafFill(*lbInfluencia, Model->InfluenceData());
    GrafFill(*lbComponente, Model->ComponentResiduals());
    GrafFill(*lbParcial, Model->PartialResiduals());
  }
  // Zero stands for no list, so the insert handlers return at once until ListClick sets a tag. Set
  // after the fills, so a selection change during them cannot count as a user's choice.
  FCurrentList = 0;
}

void TfoDataSet_GraficoDoModeloDeRegressao::ListClick(int Tag) {
  // The buttons depend on all three lists together, while FCurrentList records just the one that
  // changed last, which is the one the insert handlers read.
  const bool Any = !lbInfluencia->selectedItems().isEmpty() || !lbComponente->selectedItems().isEmpty() ||
                   !lbParcial->selectedItems().isEmpty();
  sbInsereX->setEnabled(Any);
  sbInsereY->setEnabled(Any);
  FCurrentList = Tag;
}

void TfoDataSet_GraficoDoModeloDeRegressao::sbInsereXClick() {
  // The null at index 0 lets the tags 1 to 3 index the array directly; the range test below keeps
  // that null from being used.
  QListWidget* Lists[] = {nullptr, lbInfluencia, lbComponente, lbParcial};
  if (FCurrentList < 1 || FCurrentList > 3) return;
  QListWidget* L = Lists[FCurrentList];
  for (int i = 0; i < L->count(); ++i) {
    if (!L->item(i)->isSelected()) continue;
    const QString T = L->item(i)->text();
    // A name is taken only when the list matches the checked chart kind; the influence list serves
    // both the influence scatter and the index plot. Since setText replaces, with several names
    // selected the lowest one in the list remains.
    if (FCurrentList == 1 && rbInfluencia->isChecked()) edInfX->setText(T);
    else if (FCurrentList == 1 && rbIndices->isChecked()) edIndice->setText(T);
    else if (FCurrentList == 2 && rbComponente->isChecked()) edCompX->setText(T);
    else if (FCurrentList == 3 && rbParcial->isChecked()) edParX->setText(T);
  }
}

void TfoDataSet_GraficoDoModeloDeRegressao::sbInsereYClick() {
  QListWidget* Lists[] = {nullptr, lbInfluencia, lbComponente, lbParcial};
  if (FCurrentList < 1 || FCurrentList > 3) return;
  QListWidget* L = Lists[FCurrentList];
  // Stays null when the list and the chart kind do not match, and for the index plot, which has no
  // Y edit; the press then has no effect.
  QLineEdit* Target = nullptr;
  if (FCurrentList == 1 && rbInfluencia->isChecked()) Target = edInfY;
  else if (FCurrentList == 2 && rbComponente->isChecked()) Target = edCompY;
  else if (FCurrentList == 3 && rbParcial->isChecked()) Target = edParY;
  if (!Target) return;
  for (int i = 0; i < L->count(); ++i) {
    if (!L->item(i)->isSelected()) continue;
    const QString T = L->item(i)->text();
    // Adds to the text already there: with "A" in the edit and B and D selected, it becomes "A, B,
    // D". btnConstruirClick later splits it with TextToTokens.
    Target->setText(Target->text().isEmpty() ? T : Target->text() + ", " + T);
  }
}

void TfoDataSet_GraficoDoModeloDeRegressao::pnLimparClick() {
  FClearing = !FClearing;
  if (FClearing) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
  // A click already flips a checkable button, so this ties its look to FClearing, the flag that
  // eventFilter obeys. setChecked does not emit clicked, so the handler is not entered again.
  pnLimpar->setChecked(FClearing);
}

bool TfoDataSet_GraficoDoModeloDeRegressao::eventFilter(QObject* Watched, QEvent* Event) {
  if (FClearing && Event->type() == QEvent::MouseButtonPress)
    if (auto* E = qobject_cast<QLineEdit*>(Watched)) E->clear();
  // The press is passed on after the clearing and not swallowed here, so the edit can still take
  // the focus and the user can type at once.
  return QDialog::eventFilter(Watched, Event);
}

// Also returns false without a model, without a limits table, or when either X limit is a missing
// value. In that last case the four outputs have already been overwritten, so they mean something
// only after true.
bool TfoDataSet_GraficoDoModeloDeRegressao::TrendOf(const std::string& Regressor, int R1, double& X1, double& Y1,
                                                      double& X2, double& Y2) const {
  const TqxGeneral* L = Model ? Model->PlotLimits() : nullptr;
  if (!L) return false;
  const std::vector<int> Col = TqxLMManager::ColumnIndexes(*L, {Regressor});
  if (Col.empty()) return false;
  const int a = Col.front();
  X1 = L->Get(R1, a);
  Y1 = L->Get(R1 + 4, a);
  X2 = L->Get(R1 + 1, a);
  Y2 = L->Get(R1 + 5, a);
  return !IsMissValue(X1) && !IsMissValue(X2);
}

void TfoDataSet_GraficoDoModeloDeRegressao::btnConstruirClick() {
  if (!Model) return;
  // A return inside the lambda leaves just the lambda; when the table is absent or an edit is
  // empty, the press ends with no chart and no message.
  RunGuarded([&] {
    if (rbInfluencia->isChecked()) {
      const TqxDataSet* D = Model->InfluenceData();
      if (!D || GrafText(edInfX).empty() || GrafText(edInfY).empty()) return;
      const std::vector<std::string> Ys = TextToTokens(GrafText(edInfY));
      auto Doc = PlotScatter(*D, GrafText(edInfX), Ys, "");
      // The zero line is drawn only if all the Y columns are residuals: "RSInt, RSExt" gets it,
      // while one other column among them prevents it. It must be added before Keep takes the
      // document.
      if (Doc && std::all_of(Ys.begin(), Ys.end(), GrafIsResidual)) AddZeroLine(*Doc);
      Keep(std::move(Doc), "Modelo de Regressão (" + D->GetName() + ")");
    } else if (rbComponente->isChecked() || rbParcial->isChecked()) {
      const bool Comp = rbComponente->isChecked();
      const TqxDataSet* D = Comp ? Model->ComponentResiduals() : Model->PartialResiduals();
      const std::string X = GrafText(Comp ? edCompX : edParX);
      const std::string Y = GrafText(Comp ? edCompY : edParY);
      if (!D || X.empty() || Y.empty()) return;
      // The regressor of a derived column: before the mark of a component column ("x#CR",
      // "x_CR"), after the response's prefix of a partial one ("y#x", "y_x").
      std::string Regressor = X;
      // The component mark is sought from the end and the partial one from the start, so a
      // regressor's own underscore survives: "peso_1#CR" is cut at the # to "peso_1", and
      // "y#peso_1" after the first # to "peso_1".
      const std::size_t Mark = Comp ? X.find_last_of("#_") : X.find_first_of("#_");
      double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
      // Picks the limits rows: 1 makes TrendOf read X from rows 1 and 2 and Y from rows 5 and 6; 3
      // makes it read X from rows 3 and 4 and Y from rows 7 and 8.
      const int Row = Comp ? 1 : 3;
      // The full name is tried before any cutting, so a regressor called "peso_1" is found as it
      // stands and not shortened to "peso".
      bool Found = TrendOf(Regressor, Row, X1, Y1, X2, Y2);
      if (!Found && Mark != std::string::npos) {
        Regressor = Comp ? X.substr(0, Mark) : X.substr(Mark + 1);
        Found = TrendOf(Regressor, Row, X1, Y1, X2, Y2);
      }
      // A column that is no regressor has no trend to draw: the user is told rather than shown a
      // line of another variable.
      if (!Found) {
        GetNotifier().error(LMPlotNotRegressorMessage);
        return;
      }
      const std::string Title = std::string(Comp ? "Gráfico do Componente + Resíduo (" : "Gráfico de Regressão Parcial (") +
                                D->GetName() + ")";
      Keep(PlotScatterWithTrend(*D, X, TextToTokens(Y), X1, Y1, X2, Y2, Title), Title);
    } else if (rbIndices->isChecked()) {
      const TqxDataSet* D = Model->InfluenceData();
      if (!D || GrafText(edIndice).empty()) return;
      auto Doc = PlotIndex(*D, GrafText(edIndice));
      if (Doc && GrafIsResidual(GrafText(edIndice))) AddZeroLine(*Doc);
      Keep(std::move(Doc), "Índice de Pontos (" + D->GetName() + ")");
    }
  });
}

void TfoDataSet_GraficoDoModeloDeRegressao::Keep(std::unique_ptr<TqxChartDocument> Doc, const std::string& Caption) {
  // A plot function that gives no document leads to no window and no output.
  if (!Doc) return;
  // Taken before the move, which leaves Doc empty; the document lives on inside the handle.
  TqxChartDocument* Raw = Doc.get();
  auto H = std::make_unique<TqxChartWindowHandle>(std::move(Doc));
  // The caption is set before the chart is written to the output and before it enters the tree.
  H->SetCaption(Caption);
  if (Output) Output->WriteObject(H->AsBlock());
  // Seen at once, in front of this modal window.
  H->AddToTree();
  FMade.push_back(std::move(H));
  FMadeDocs.push_back(Raw);
}
