/*
 * Gathers columns, groups, a filter and functions in a two-page dialog and turns them into chart
 * windows. The chart kind is one number that indexes the combo box, the stacked input pages, Pages
 * and Ready alike, so all four must keep the same order. The add buttons pass selected columns
 * through the type check in Accepts into the inputs of the current kind. UpdateReady then stores
 * whether that kind can be built and steers the advance button, which on the second page hands
 * everything to BuildDataSetCharts.
 */
#include "foDataSet_Graficos.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foChart.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "foGeral_EditorDeExpressoesAritmeticas.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxAvaliator.h"
#include "qxChartDocument.h"
#include "qxChartNodes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDescricoes.h"
#include "qxGuard.h"
#include "qxNotifier.h"

// Builds the input pages of all kinds up front, so switching kinds only changes the visible page
// and keeps what was entered. Order matters: the pages must exist before CB_Graficos is connected
// to SetKind, and the grid before FillGrid runs. DataSet may be null, which leaves the column
// lists empty.
TfoDataSet_Graficos::TfoDataSet_Graficos(TqxDataSet* ADataSet, QWidget* Parent) : QDialog(Parent), DataSet(ADataSet) {
  setWindowTitle(QStringLiteral("Análise Gráfica"));
  auto* Main = new QVBoxLayout(this);
  NB = new QStackedWidget(this);
  Main->addWidget(NB, 1);

  // Page "Pg0".
  auto* Pg0 = new QWidget(NB);
  auto* G0 = new QGridLayout(Pg0);
  cbConjunto = new QComboBox(Pg0);
  cbConjunto->setEnabled(false);
  edRotulo = new QLineEdit(Pg0);
  edRotulo->setReadOnly(true);
  memAtributos = new QPlainTextEdit(Pg0);
  memAtributos->setReadOnly(true);
  lbVariaveis = new QListWidget(Pg0);
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbGrupos = new QListWidget(Pg0);
  lbGrupos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbGrupos->setToolTip(QStringLiteral("Variáveis de Grupo"));
  sbIncluiGrupo = new QPushButton(QStringLiteral(">"), Pg0);
  sbExcluiGrupo = new QPushButton(QStringLiteral("<"), Pg0);
  sbExcluiGrupo->setEnabled(false);
  btnFiltro = new QPushButton(QStringLiteral("&Filtro..."), Pg0);
  btnFiltro->setToolTip(QStringLiteral("Define expressão para a seleção das observações"));
  edFiltro = new QLineEdit(Pg0);
  edFiltro->setToolTip(QStringLiteral("Condição para seleção das observações"));
  G0->addWidget(new QLabel(QStringLiteral("Conjunto:"), Pg0), 0, 0);
  G0->addWidget(cbConjunto, 0, 1);
  G0->addWidget(new QLabel(QStringLiteral("Rótulo:"), Pg0), 0, 2);
  G0->addWidget(edRotulo, 0, 3);
  auto* laVar = new QLabel(QStringLiteral("&Variável:"), Pg0);
  laVar->setBuddy(lbVariaveis);
  G0->addWidget(laVar, 1, 0);
  G0->addWidget(lbVariaveis, 2, 0, 3, 2);
  G0->addWidget(sbIncluiGrupo, 2, 2);
  G0->addWidget(sbExcluiGrupo, 3, 2);
  auto* laGrupo = new QLabel(QStringLiteral("Variáveis de &Grupo: "), Pg0);
  laGrupo->setBuddy(lbGrupos);
  G0->addWidget(laGrupo, 1, 3);
  G0->addWidget(lbGrupos, 2, 3, 3, 1);
  G0->addWidget(new QLabel(QStringLiteral("Atributos da Variável:"), Pg0), 5, 0);
  G0->addWidget(memAtributos, 6, 0, 1, 4);
  G0->addWidget(btnFiltro, 7, 0);
  G0->addWidget(edFiltro, 7, 1, 1, 3);
  NB->addWidget(Pg0);

  // Page "Pg1".
  auto* Pg1 = new QWidget(NB);
  auto* G1 = new QGridLayout(Pg1);
  CB_Graficos = new QComboBox(Pg1);
  // The items go in by kind number, so a combo box index can be used directly as a kind.
  for (int K = 0; K < qxChartKindCount; ++K) CB_Graficos->addItem(QString::fromUtf8(ChartKind(K).Item));
  lbVariaveis2 = new QListWidget(Pg1);
  lbVariaveis2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Sub_NB = new QStackedWidget(Pg1);
  G1->addWidget(new QLabel(QStringLiteral("Gráfico:"), Pg1), 0, 0);
  G1->addWidget(CB_Graficos, 0, 1, 1, 2);
  G1->addWidget(new QLabel(QStringLiteral("Variáveis:"), Pg1), 1, 0);
  G1->addWidget(lbVariaveis2, 2, 0, 1, 1);
  G1->addWidget(Sub_NB, 2, 1, 1, 2);
  NB->addWidget(Pg1);

  for (int K = 0; K < qxChartKindCount; ++K) {
    const TqxChartKindInfo& Info = ChartKind(K);
    TKindPage& P = Pages[static_cast<std::size_t>(K)];
    P.Page = new QWidget(Sub_NB);
    P.Page->setObjectName(QString::fromUtf8(Info.Page));
    auto* L = new QGridLayout(P.Page);
    int Row = 0;
    // Adds one caption and edit on the next grid row and stores the new edit through the
    // reference, which fills P.X, P.X2 or P.X3. With a button the edit is read-only and its text
    // comes from Slot or the expression editor; without one the user types the value.
    auto AddEdit = [&](const QString& Caption, QLineEdit*& Edit, bool WithButton, void (TfoDataSet_Graficos::*Slot)()) {
      Edit = new QLineEdit(P.Page);
      L->addWidget(new QLabel(Caption, P.Page), Row, 0);
      L->addWidget(Edit, Row, 1);
      if (WithButton) {
        auto* B = new QPushButton(QStringLiteral(">"), P.Page);
        connect(B, &QPushButton::clicked, this, [this, Slot] { (this->*Slot)(); });
        L->addWidget(B, Row, 2);
        Edit->setReadOnly(true);
      }
      // textChanged also fires for setText, so AddToX, AddToX2, AddToX3 and the expression button
      // refresh Ready without calling UpdateReady themselves.
      connect(Edit, &QLineEdit::textChanged, this, [this] { UpdateReady(); });
      ++Row;
    };
    const bool TwoAxes = Info.XKind != TqxChartInputKind::None && Info.YKind != TqxChartInputKind::None;
    if (Info.XKind != TqxChartInputKind::None)
      AddEdit(K == 9 ? QStringLiteral("Var. Resposta:") : K == 8 ? QStringLiteral("Var. Numérica:")
              : TwoAxes || K == 12 || K == 13 ? QStringLiteral("Eixo X:") : QStringLiteral("Variável:"),
              P.X, true, &TfoDataSet_Graficos::AddToX);
    if (Info.XKind != TqxChartInputKind::None && Info.XKind != TqxChartInputKind::Factor && K != 0) {
      auto* E = new QPushButton(QStringLiteral("Expressão..."), P.Page);
      // AddEdit has already moved Row on, so Row - 1 puts the button beside the X edit: with the
      // edit on row 0, Row is 1 and the button lands in row 0, column 3.
      L->addWidget(E, Row - 1, 3);
      QLineEdit* Edit = P.X;
      connect(E, &QPushButton::clicked, this, [this, Edit] {
        const std::string X = AskExpression();
        if (!X.empty()) Edit->setText(QString::fromStdString(X));
      });
    }
    if (Info.YKind != TqxChartInputKind::None) {
      P.Y = new QListWidget(P.Page);
      P.Y->setSelectionMode(QAbstractItemView::ExtendedSelection);
      L->addWidget(new QLabel(K == 8 ? QStringLiteral("Fatores:") : TwoAxes ? QStringLiteral("Eixo Y:")
                                                                             : QStringLiteral("Variáveis:"),
                              P.Page),
                   Row, 0);
      L->addWidget(P.Y, Row, 1);
      auto* Btns = new QVBoxLayout;
      auto* Add = new QPushButton(QStringLiteral(">"), P.Page);
      auto* Rem = new QPushButton(QStringLiteral("<"), P.Page);
      Btns->addWidget(Add);
      Btns->addWidget(Rem);
      L->addLayout(Btns, Row, 2);
      connect(Add, &QPushButton::clicked, this, [this] { AddToY(); });
      connect(Rem, &QPushButton::clicked, this, [this] { RemoveFromY(); });
      if (K != 0 && Info.YKind != TqxChartInputKind::Factor) {
        auto* E = new QPushButton(QStringLiteral("Expressão..."), P.Page);
        Btns->addWidget(E);
        QListWidget* List = P.Y;
        // The lists of the histogram and the box plots keep Ready as it was.
        const bool Updates = K != 7 && K != 10;
        connect(E, &QPushButton::clicked, this, [this, List, Updates] {
          const std::string X = AskExpression();
          if (X.empty()) return;
          List->addItem(QString::fromStdString(X));
          if (Updates) UpdateReady();
        });
      }
      ++Row;
    }
    if (Info.HasX2) {
      const QString Caption = K == 9    ? QStringLiteral("Fator1:")
                              : K == 13 ? QStringLiteral("Eixo Y:")
                              : K == 15 ? QStringLiteral("Potência:")
                              : K == 16 ? QStringLiteral("Alfa:")
                                        : QStringLiteral("Parâmetro:");
      AddEdit(Caption, P.X2, Info.X2Kind != TqxChartInputKind::None, &TfoDataSet_Graficos::AddToX2);
    }
    if (K == 9) AddEdit(QStringLiteral("Fator2:"), P.X3, true, &TfoDataSet_Graficos::AddToX3);
    if (ChartKindHasCubeRoot(K)) {
      P.CubeRoot = new QCheckBox(QStringLiteral("Raiz Cúbica"), P.Page);
      P.CubeRoot->setObjectName(QStringLiteral("RaizC%1").arg(K - 1));
      L->addWidget(P.CubeRoot, Row++, 1);
    }
    // G and the three function buttons exist on this page alone. FillGrid uses them without a null
    // check, so this page must be built before the first FillGrid.
    if (K == 0) {
      L->addWidget(new QLabel(QStringLiteral("Lista de expressões:"), P.Page), Row++, 0, 1, 3);
      G = new TkpStringAlignGrid(P.Page);
      G->SetColCount(4);
      G->SetFixedCols(0);
      G->SetRowCount(2);
      G->setMinimumHeight(80);
      L->addWidget(G, Row++, 0, 1, 3);
      auto* Btns = new QHBoxLayout;
      BBAddExp = new QPushButton(QStringLiteral("&Adicionar ..."), P.Page);
      BBEditExp = new QPushButton(QStringLiteral("&Editar ..."), P.Page);
      BBDelExp = new QPushButton(QStringLiteral("E&xcluir"), P.Page);
      Btns->addWidget(BBAddExp);
      Btns->addWidget(BBEditExp);
      Btns->addWidget(BBDelExp);
      L->addLayout(Btns, Row++, 0, 1, 3);
      connect(BBAddExp, &QPushButton::clicked, this, [this] {
        TqxFunctionRow Row;
        if (AskFunctionRow(this, Row)) AddFunction(Row);
      });
      connect(BBEditExp, &QPushButton::clicked, this, [this] {
        const int Index = G->CurrentRow() - 1;   // row r is function r - 1
        if (Index < 0 || Index >= FunctionCount()) return;
        // The row is edited in place in Functions. The count stays the same, and ChartKindReady is
        // given only the count, so no UpdateReady is needed.
        if (AskFunctionRow(this, Functions[static_cast<std::size_t>(Index)])) FillGrid();
      });
      connect(BBDelExp, &QPushButton::clicked, this, [this] { RemoveFunction(G->CurrentRow() - 1); });
    }
    L->setRowStretch(Row, 1);
    Sub_NB->addWidget(P.Page);
  }

  auto* Buttons = new QHBoxLayout;
  Btn_Voltar = new QPushButton(QStringLiteral("< V&oltar"), this);
  Btn_Voltar->setEnabled(false);
  Btn_Avancar = new QPushButton(QStringLiteral("A&vançar >"), this);
  Btn_Ajuda = new QPushButton(QStringLiteral("&Ajuda"), this);
  Btn_Cancela = new QPushButton(QStringLiteral("F&echar"), this);
  Buttons->addStretch(1);
  for (QPushButton* B : {Btn_Voltar, Btn_Avancar, Btn_Ajuda, Btn_Cancela}) {
    B->setAutoDefault(false);
    Buttons->addWidget(B);
  }
  Main->addLayout(Buttons);
  connect(Btn_Voltar, &QPushButton::clicked, this, [this] { Btn_VoltarClick(); });
  connect(Btn_Avancar, &QPushButton::clicked, this, [this] { Btn_AvancarClick(); });
  connect(Btn_Ajuda, &QPushButton::clicked, this, [this] { Btn_AjudaClick(); });
  connect(Btn_Cancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(CB_Graficos, &QComboBox::currentIndexChanged, this, [this](int K) { SetKind(K); });
  connect(sbIncluiGrupo, &QPushButton::clicked, this, [this] { sbIncluiGrupoClick(); });
  connect(sbExcluiGrupo, &QPushButton::clicked, this, [this] { sbExcluiGrupoClick(); });
  connect(lbGrupos, &QListWidget::itemSelectionChanged, this, [this] {
    const bool Any = !lbGrupos->selectedItems().isEmpty();
    sbExcluiGrupo->setEnabled(Any);
    sbExcluiGrupo->setToolTip(Any ? QStringLiteral("Retira as variáveis selecionadas") : QString());
  });
  connect(btnFiltro, &QPushButton::clicked, this, [this] {
    if (DataSet == nullptr) return;
    auto Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(DataSet);
    if (Editor->exec() == QDialog::Accepted) edFiltro->setText(QString::fromStdString(Editor->Expression));
  });
  connect(lbVariaveis, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    if (DataSet == nullptr || Item == nullptr) return;
    std::vector<std::string> Lines;
    try {
      // Looks the column up by at most the first 30 characters of the item text. If this throws,
      // the handler returns and the previous attributes stay on show; a column that is not found
      // clears the memo instead, because Lines is empty.
      if (const TqxDataSetCol* C = DataSet->GetStruct().ColByName(Item->text().left(30).toStdString()))
        DescribeColumn(Lines, *C);
    } catch (const std::exception&) {
      return;
    }
    QStringList Q;
    for (const auto& S : Lines) Q << QString::fromStdString(S);
    memAtributos->setPlainText(Q.join(QLatin1Char('\n')));
    memAtributos->setToolTip(QStringLiteral("Atributos da variável < %1 >").arg(Item->text()));
  });

  if (DataSet != nullptr) {
    cbConjunto->addItem(QString::fromStdString(DataSet->GetName()));
    edRotulo->setText(QString::fromStdString(DataSet->GetMLab()));
    std::vector<std::string> Names;
    ListColumnNames(Names, *DataSet);
    for (const auto& N : Names) {
      lbVariaveis->addItem(QString::fromStdString(N));
      lbVariaveis2->addItem(QString::fromStdString(N));
    }
  }
  FillGrid();
  NB->setCurrentIndex(0);
  SetKind(0);
  Btn_Avancar->setEnabled(true);   // the first page only moves on
  resize(640, 452);                // fits a 1280 x 720 screen
}

// Changes the height only, and the layout's minimum wins over the wanted value: with a minimum
// hint of 380 the compact form is 380 high rather than 344, while the tall one stays 452.
void TfoDataSet_Graficos::SetTall(bool Tall) {
  resize(width(), std::max(Tall ? 452 : 344, minimumSizeHint().height()));
}

// No selection in the combo box, index -1, counts as kind 0, so the result can index Pages and
// Ready unchecked.
int TfoDataSet_Graficos::CurrentKind() const { return CB_Graficos->currentIndex() < 0 ? 0 : CB_Graficos->currentIndex(); }

// Ignores a number out of range. When the combo box differs, setting it emits currentIndexChanged,
// which calls SetKind again; that inner call finds the index equal and goes no deeper, and the
// outer one then sets the same values once more.
void TfoDataSet_Graficos::SetKind(int Kind) {
  if (Kind < 0 || Kind >= qxChartKindCount) return;
  if (CB_Graficos->currentIndex() != Kind) CB_Graficos->setCurrentIndex(Kind);
  Sub_NB->setCurrentIndex(Kind);
  SetTall(Kind == 0);
  // Ready counts only on the second page; on the first the button must stay enabled to lead on.
  if (NB->currentIndex() == 1) Btn_Avancar->setEnabled(Ready[static_cast<std::size_t>(Kind)]);
}

// Reads the inputs of a kind whether or not its page is visible. An input the page lacks has a
// null pointer and leaves its field at the default. Kind is not checked and must be in range.
TqxChartKindInputs TfoDataSet_Graficos::Inputs(int Kind) const {
  const TKindPage& P = Pages[static_cast<std::size_t>(Kind)];
  TqxChartKindInputs In;
  if (P.X) In.X = P.X->text().toStdString();
  if (P.Y) In.Y = TfoGRF_Geral_A::Items(P.Y);
  if (P.X2) In.X2 = P.X2->text().toStdString();
  if (P.X3) In.X3 = P.X3->text().toStdString();
  In.CubeRoot = P.CubeRoot != nullptr && P.CubeRoot->isChecked();
  return In;
}

// Recomputes Ready for the current kind alone, since only its page is open to the user. Changes to
// a Y list or to Functions must call it directly; the edits reach it through textChanged.
void TfoDataSet_Graficos::UpdateReady() {
  const int K = CurrentKind();
  Ready[static_cast<std::size_t>(K)] = ChartKindReady(K, Inputs(K), FunctionCount());
  if (NB->currentIndex() == 1) Btn_Avancar->setEnabled(Ready[static_cast<std::size_t>(K)]);
}

// Every column that is not a factor counts as numeric. A null data set or the kind None accepts
// nothing, so the add buttons then add nothing.
bool TfoDataSet_Graficos::Accepts(TqxChartInputKind Kind, const std::string& Column) const {
  if (DataSet == nullptr) return false;
  switch (Kind) {
    case TqxChartInputKind::Any: return true;
    case TqxChartInputKind::Numeric: return !DataSet->IsFactor(Column);
    case TqxChartInputKind::Factor: return DataSet->IsFactor(Column);
    default: return false;
  }
}

// Returns names in list order, not in the order of clicking. With A, B and C selected, C a factor
// and Kind Numeric, the result is A, B; the single-value edits take its last element, B.
std::vector<std::string> TfoDataSet_Graficos::SelectedColumns(TqxChartInputKind Kind) const {
  std::vector<std::string> R;
  for (int i = 0; i < lbVariaveis2->count(); ++i) {
    const std::string N = lbVariaveis2->item(i)->text().toStdString();
    if (lbVariaveis2->item(i)->isSelected() && Accepts(Kind, N)) R.push_back(N);
  }
  return R;
}

void TfoDataSet_Graficos::AddToX() {
  const int K = CurrentKind();
  const auto S = SelectedColumns(ChartKind(K).XKind);
  if (!S.empty() && Pages[static_cast<std::size_t>(K)].X) Pages[static_cast<std::size_t>(K)].X->setText(QString::fromStdString(S.back()));
}

// Skips names the list already holds, so pressing the button twice adds nothing new. The explicit
// UpdateReady is needed because no signal of the list is connected.
void TfoDataSet_Graficos::AddToY() {
  const int K = CurrentKind();
  QListWidget* Y = Pages[static_cast<std::size_t>(K)].Y;
  if (Y == nullptr) return;
  for (const auto& N : SelectedColumns(ChartKind(K).YKind))
    if (Y->findItems(QString::fromStdString(N), Qt::MatchExactly).isEmpty()) Y->addItem(QString::fromStdString(N));
  UpdateReady();
}

void TfoDataSet_Graficos::RemoveFromY() {
  QListWidget* Y = Pages[static_cast<std::size_t>(CurrentKind())].Y;
  if (Y == nullptr) return;
  // Going backwards keeps the remaining indexes valid: with rows 1 and 2 selected, taking 2 first
  // leaves 1 in place. takeItem gives up ownership, so the item must be deleted here.
  for (int i = Y->count() - 1; i >= 0; --i)
    if (Y->item(i)->isSelected()) delete Y->takeItem(i);
  UpdateReady();
}

// Fills the second edit with the last accepted column unless the third edit holds the same name;
// then the old text stays. Pages without a third edit skip that comparison.
void TfoDataSet_Graficos::AddToX2() {
  const int K = CurrentKind();
  TKindPage& P = Pages[static_cast<std::size_t>(K)];
  const auto S = SelectedColumns(ChartKind(K).X2Kind);
  if (S.empty() || P.X2 == nullptr) return;
  if (P.X3 && P.X3->text().toStdString() == S.back()) return;   // two different factors
  P.X2->setText(QString::fromStdString(S.back()));
}

void TfoDataSet_Graficos::AddToX3() {
  const int K = CurrentKind();
  TKindPage& P = Pages[static_cast<std::size_t>(K)];
  const auto S = SelectedColumns(TqxChartInputKind::Factor);
  if (S.empty() || P.X3 == nullptr) return;
  if (P.X2 && P.X2->text().toStdString() == S.back()) return;   // two different factors
  P.X3->setText(QString::fromStdString(S.back()));
}

// Must follow every change of Functions, or the grid shows old rows and the edit and delete
// buttons keep a stale state.
void TfoDataSet_Graficos::FillGrid() {
  FillFunctionGrid(*G, Functions, {"Expressão", "Limite Inferior", "Limite Superior", "Incremento"});
  BBEditExp->setEnabled(FunctionCount() > 0);
  BBDelExp->setEnabled(FunctionCount() > 0);
}

void TfoDataSet_Graficos::AddFunction(const TqxFunctionRow& Row) {
  Functions.push_back(Row);
  FillGrid();
  UpdateReady();
}

// An index out of range is ignored, so the delete button can pass CurrentRow() - 1 as it is, even
// -1 for the heading.
void TfoDataSet_Graficos::RemoveFunction(int Index) {
  if (Index < 0 || Index >= FunctionCount()) return;
  Functions.erase(Functions.begin() + Index);
  FillGrid();
  UpdateReady();
}

// Only factors can become groups; other selected columns are passed over without a message.
void TfoDataSet_Graficos::sbIncluiGrupoClick() {
  if (DataSet == nullptr) return;
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    QListWidgetItem* Item = lbVariaveis->item(i);
    if (Item->isSelected() && DataSet->IsFactor(Item->text().toStdString()) &&
        lbGrupos->findItems(Item->text(), Qt::MatchExactly).isEmpty())
      lbGrupos->addItem(Item->text());
  }
}

void TfoDataSet_Graficos::sbExcluiGrupoClick() {
  for (int i = lbGrupos->count() - 1; i >= 0; --i)
    if (lbGrupos->item(i)->isSelected()) delete lbGrupos->takeItem(i);
  if (lbGrupos->count() == 0) {
    sbExcluiGrupo->setEnabled(false);
    sbExcluiGrupo->setToolTip(QString());
  }
}

// Serves both pages. On the second page it builds the charts first; then both cases run the same
// closing lines. So the wizard stays open after building, and its inputs can be changed for
// another chart.
void TfoDataSet_Graficos::Btn_AvancarClick() {
  if (NB->currentIndex() == 1 && DataSet != nullptr) {
    const int K = CurrentKind();
    std::vector<std::string> Groups = TfoGRF_Geral_A::Items(lbGrupos);
    TFunctions F;
    std::vector<std::string> Texts;
    RunGuarded([&] {
      for (const TqxFunctionRow& R : Functions) {
        F.Add(R.Expression, R.Lower, R.Upper, R.Step);
        Texts.push_back(R.Expression);
      }
      auto Docs = BuildDataSetCharts(K, Inputs(K), Groups, edFiltro->text().toStdString(), *DataSet, F, Texts);
      TfoChart* Last = nullptr;
      for (auto& D : Docs) {
        // Copied before the move below, after which D must not be read.
        const std::string Caption = D->Caption;
        auto* W = new TfoChart(std::move(D));
        if (!Caption.empty()) W->SetCaption(Caption);
        // A window the tree does not take is deleted here and the loop goes on with the next
        // chart. Last therefore points only to a registered window, or stays null when there is
        // none.
        if (AddChartToTree(W) == nullptr) {
          delete W;
          continue;
        }
        Last = W;
      }
      if (Last != nullptr) ShowChartAsMdi(Last);
    });
  }
  NB->setCurrentIndex(1);
  Btn_Avancar->setText(QStringLiteral("Conclui&r"));
  Btn_Voltar->setEnabled(true);
  // The kind is the same as before, but NB is now on the second page, so this call sets the height
  // for it and lets the button follow Ready.
  SetKind(CurrentKind());
  Btn_Avancar->setEnabled(Ready[static_cast<std::size_t>(CurrentKind())]);
}

// Leaves inputs and Ready alone, so advancing again finds the second page as it was. Btn_Avancar
// is enabled unconditionally because a kind that is not ready may have disabled it.
void TfoDataSet_Graficos::Btn_VoltarClick() {
  NB->setCurrentIndex(0);
  Btn_Avancar->setText(QStringLiteral("A&vançar >"));
  Btn_Avancar->setEnabled(true);
  Btn_Voltar->setEnabled(false);
  SetTall(true);
}

void TfoDataSet_Graficos::Btn_AjudaClick() {
  if (NB->currentIndex() == 0) {
    OpenHelpFile("Graficos/Analise Grafica.htm");
    return;
  }
  // One anchor per kind, in kind order; kinds 14 to 21 share the last one. A kind added without an
  // entry would leave a null pointer, which must not be appended to a std::string.
  static const char* const Anchors[qxChartKindCount] = {
      "#funcoes", "#dispersao", "", "#indice", "#linhas", "#colunas", "#pizza", "#histograma",
      "#delineamento", "#interacao", "#caixas", "#quantis", "#simetria", "#qq", "#grafprob", "#grafprob",
      "#grafprob", "#grafprob", "#grafprob", "#grafprob", "#grafprob", "#grafprob"};
  OpenHelpFile(std::string("Graficos/Graficos Disponiveis.htm") + Anchors[CurrentKind()]);
}

// An empty string stands for no data set, a cancelled editor or an empty expression alike, and the
// callers then leave their input unchanged.
std::string TfoDataSet_Graficos::AskExpression() {
  if (DataSet == nullptr) return {};
  auto Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(DataSet);
  if (Editor->exec() != QDialog::Accepted) return {};
  return Editor->Expression;
}

// Does nothing without an application module or a selected data set. The wizard lives on the
// stack, so its entries are gone once it closes; the data set must stay alive until then.
void RunChartWizard() {
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr;
  if (DataSet == nullptr) return;
  TfoDataSet_Graficos Wizard(DataSet);
  Wizard.exec();
}
