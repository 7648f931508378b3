/*
 * Gathers the columns for a listing in table form and runs it. Each arrow button turns the
 * selection in the base dialog's variable list into comma-joined names in its own edit, checking
 * the kind of each column and telling the user about the ones that do not fit. Aplicar reads the
 * two edits and not the selection, so the selection can change freely between the two steps.
 */
#include "foDataSet_ListaPorTabela.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExploratorio.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"

TfoDataSet_ListaPorTabela::TfoDataSet_ListaPorTabela(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_ListaPorTabela");
  setWindowTitle(U("Lista Conjuntos na Forma de Tabelas"));
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto* Right = new QVBoxLayout;
  labValores = Named<QLabel>("labValores", U("Variáveis Para Listagem de Valores"), Panel1);
  sbValores = SpeedButton(Panel1, "sbValores", Qt::RightArrow, U("Insere variáveis para listagem de valores"));
  edValores = Named<QLineEdit>("edValores", Panel1);
  labColunas = Named<QLabel>("labColunas", U("Fatores Para Listagem em Colunas"), Panel1);
  sbColunas = SpeedButton(Panel1, "sbColunas", Qt::RightArrow, U("Insere fatores para listagem em colunas"));
  edColunas = Named<QLineEdit>("edColunas", Panel1);
  Right->addStretch();
  // The pairs share one layout: the label on its own line, then the button beside an edit that
  // takes the spare width.
  for (auto [Label, Button, Edit] : {std::tuple{labValores, sbValores, edValores}, std::tuple{labColunas, sbColunas, edColunas}}) {
    Right->addWidget(Label);
    auto* Row = new QHBoxLayout;
    Row->addWidget(Button);
    Row->addWidget(Edit, 1);
    Right->addLayout(Row);
  }
  Right->addStretch();
  FPanelColumns->addLayout(Right, 1);

  btnAplicar = Named<QPushButton>("btnAplicar", "&Aplicar", this);
  // As the default button, it is also pressed by Enter.
  btnAplicar->setDefault(true);
  btnCancelar = Named<QPushButton>("btnCancelar", "&Cancelar", this);
  Help = Named<QPushButton>("Help", "A&juda", this);
  FMainLayout->addLayout(ButtonRow({btnAplicar, btnCancelar, Help}));

  connect(sbValores, &QToolButton::clicked, this, GuardedSlot([this] { sbValoresClick(); }));
  connect(sbColunas, &QToolButton::clicked, this, GuardedSlot([this] { sbColunasClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
}

void TfoDataSet_ListaPorTabela::sbValoresClick() {
  if (!DataSet) return;
  // Built from nothing on each press and then set as the whole text, so the edit mirrors the
  // present selection; with nothing selected it is emptied.
  QStringList Names;
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    const QListWidgetItem* Item = lbVariaveis->item(i);
    if (!Item->isSelected()) continue;
    // The looked-up column is used without a null test, so the list's texts must be names of
    // columns in the current DataSet.
    if (DataSet->GetStruct().ColByName(Item->text().toStdString())->IsFactor())
      GetNotifier().info("Variável para listagem deve ser do tipo Numérica");
    else
      Names << Item->text();
  }
  edValores->setText(Names.join(','));
}

void TfoDataSet_ListaPorTabela::sbColunasClick() {
  if (!DataSet) return;
  QStringList Names;
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    const QListWidgetItem* Item = lbVariaveis->item(i);
    if (!Item->isSelected()) continue;
    const std::uint8_t Kind = DataSet->GetStruct().ColByName(Item->text().toStdString())->GetKind();
    // Tests for the two accepted kinds instead of calling IsFactor(), so a column of any other
    // kind gets the message. One refused column does not stop the loop; the rest are still
    // collected.
    if (Kind == ckQualitative || Kind == ckQuantitative)
      Names << Item->text();
    else
      GetNotifier().info("Variável para listagem em coluna deve ser do tipo Fator");
  }
  edColunas->setText(Names.join(','));
}

void TfoDataSet_ListaPorTabela::btnAplicarClick() {
  if (!DataSet) return;
  TqxApplication* App = ApplicationModule();
  // Without the application there is nowhere to create the output document, so nothing runs.
  if (!App) return;
  TqxListByTableOptions O;
  O.Values = edValores->text().toStdString();
  O.ColFactors = edColunas->text().toStdString();
  // Each press asks for a new output, and the dialog is not closed here, so several listings can
  // be made in a row.
  RunListByTable(*DataSet, O, App->NewOutput(ListByTableTitle));
}

void TfoDataSet_ListaPorTabela::HelpClick() { HelpDisplayContext(1022); }
