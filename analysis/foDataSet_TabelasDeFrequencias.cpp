/*
 * Builds a text of table definitions from variables picked in a list. A picked name goes into the
 * box for a simple table or into one of two boxes for a crossed one; the insert button then turns
 * the boxes into an item and appends it to edTabelas, which the caller reads through Tables(). The
 * radio buttons decide which boxes count. SetGroups has to come before FormShow, which removes
 * those names from the list and keeps the text that Cancelar restores.
 */
#include "foDataSet_TabelasDeFrequencias.h"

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
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"

namespace {

constexpr int HelpContextTables = 1076;


}  // namespace

TfoDataSet_TabelasDeFrequencias::TfoDataSet_TabelasDeFrequencias(QWidget* Parent) : TfoDataSet_Base(Parent) {
  setObjectName("foDataSet_TabelasDeFrequencias");
  setWindowTitle(U("Definir Tabelas de Freqüências"));
  auto* Right = new QVBoxLayout;
  rgTipoTabela = Named<QGroupBox>("rgTipoTabela", U("&Tipo de Tabela"), Panel1);
  auto* Kind = new QHBoxLayout(rgTipoTabela);
  rbSimples = Named<QRadioButton>("rbSimples", "Simples", rgTipoTabela);
  rbCruzada = Named<QRadioButton>("rbCruzada", "Cruzada", rgTipoTabela);
  rbSimples->setChecked(true);
  Kind->addWidget(rbSimples);
  Kind->addWidget(rbCruzada);
  Right->addWidget(rgTipoTabela);

  auto* Grid = new QGridLayout;
  edTabSimples = Named<QLineEdit>("edTabSimples", Panel1);
  sbTabSimples = SpeedButton(Panel1, "sbTabSimples", Qt::RightArrow, U("Selecionar Variável --> "));
  edTabCruz1 = Named<QLineEdit>("edTabCruz1", Panel1);
  edTabCruz2 = Named<QLineEdit>("edTabCruz2", Panel1);
  sbTabCruz1 = SpeedButton(Panel1, "sbTabCruz1", Qt::RightArrow, U("Selecionar Variável --> "));
  sbTabCruz2 = SpeedButton(Panel1, "sbTabCruz2", Qt::RightArrow, U("Selecionar Variável --> "));
  Grid->addWidget(sbTabSimples, 0, 0);
  Grid->addWidget(edTabSimples, 0, 1, 1, 3);
  Grid->addWidget(sbTabCruz1, 1, 0);
  Grid->addWidget(edTabCruz1, 1, 1);
  Grid->addWidget(new QLabel("com", Panel1), 1, 2);
  Grid->addWidget(edTabCruz2, 1, 3);
  Grid->addWidget(sbTabCruz2, 1, 4);
  Right->addLayout(Grid);

  auto* Defs = new QHBoxLayout;
  sbTabelas = SpeedButton(Panel1, "sbTabelas", Qt::DownArrow, U("Insere definição de tabela"));
  edTabelas = Named<QLineEdit>("edTabelas", Panel1);
  auto* Lab = new QLabel(U("T&abelas: "), Panel1);
  Lab->setBuddy(edTabelas);
  Defs->addWidget(sbTabelas);
  Defs->addWidget(Lab);
  Defs->addWidget(edTabelas, 1);
  Right->addLayout(Defs);
  Right->addStretch();
  FPanelColumns->addLayout(Right, 1);

  btnOk = Named<QPushButton>("btnOk", "&Ok", this);
  btnCancelar = Named<QPushButton>("btnCancelar", "&Cancelar", this);
  btnAjuda = Named<QPushButton>("btnAjuda", "A&juda", this);
  FMainLayout->addLayout(ButtonRow({btnOk, btnCancelar, btnAjuda}));

  // The two radio buttons share a parent and so exclude each other: a switch either way toggles
  // rbSimples, and one connection covers both.
  connect(rbSimples, &QRadioButton::toggled, this, [this] { rgTipoTabelaClick(); });
  connect(sbTabSimples, &QToolButton::clicked, this, [this] { PutSelected(*edTabSimples); });
  connect(sbTabCruz1, &QToolButton::clicked, this, [this] { PutSelected(*edTabCruz1); });
  connect(sbTabCruz2, &QToolButton::clicked, this, [this] { PutSelected(*edTabCruz2); });
  for (QLineEdit* E : {edTabSimples, edTabCruz1, edTabCruz2})
    connect(E, &QLineEdit::textChanged, this, [this] { UpdateInsertButton(); });
  connect(sbTabelas, &QToolButton::clicked, this, GuardedSlot([this] { sbTabelasClick(); }));
  connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] {
    // The text goes back before the dialog closes, so a caller that reads Tables() after this
    // button gets what was there when the dialog was shown.
    edTabelas->setText(FShownText);
    reject();
  });
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(HelpContextTables); });
  // Called by hand because rbSimples was checked before its signal was connected, so no toggle has
  // yet set which boxes are enabled.
  rgTipoTabelaClick();
}

void TfoDataSet_TabelasDeFrequencias::SetTables(const QString& Text) {
  edTabelas->setText(Text);
  FShownText = Text;
}

QString TfoDataSet_TabelasDeFrequencias::Tables() const { return edTabelas->text(); }

void TfoDataSet_TabelasDeFrequencias::FormShow() {
  TfoDataSet_Base::FormShow();
  // Each showing starts with simple tables; if crossed was chosen, the toggled signal runs
  // rgTipoTabelaClick and switches the boxes back.
  rbSimples->setChecked(true);
  // The group variables split the rows: they cannot be tables as well.
  for (int i = lbVariaveis->count() - 1; i >= 0; --i)
    for (const std::string& G : FGroups)
      if (SameTextFold(lbVariaveis->item(i)->text().toStdString(), G)) {
        // Rows are visited from last to first, so a removal shifts only rows already checked.
        // takeItem hands over ownership, hence the delete, and the break is needed because index i
        // no longer names the item just compared.
        delete lbVariaveis->takeItem(i);
        break;
      }
  // Taken anew at each showing, this replaces the copy made by SetTables, so items accepted in an
  // earlier showing survive a later Cancelar.
  FShownText = edTabelas->text();
}

void TfoDataSet_TabelasDeFrequencias::lbVariaveisClick() {
  TfoDataSet_Base::lbVariaveisClick();
  const QListWidgetItem* Item = lbVariaveis->currentItem();
  if (!Item) return;
  const QString Hint = U("Selecionar Variável --> ") + Item->text().left(30);
  for (QToolButton* B : {sbTabSimples, sbTabCruz1, sbTabCruz2}) B->setToolTip(Hint);
}

void TfoDataSet_TabelasDeFrequencias::rgTipoTabelaClick() {
  const bool Simple = rbSimples->isChecked();
  edTabSimples->setEnabled(Simple);
  sbTabSimples->setEnabled(Simple);
  for (QWidget* W : std::initializer_list<QWidget*>{edTabCruz1, edTabCruz2, sbTabCruz1, sbTabCruz2}) W->setEnabled(!Simple);
  // The other boxes count from now on, so the insert button has to be judged again.
  UpdateInsertButton();
}

void TfoDataSet_TabelasDeFrequencias::UpdateInsertButton() {
  const auto Filled = [](const QLineEdit* E) { return !E->text().trimmed().isEmpty(); };
  // Blanks alone count as empty. A crossed table needs both boxes: "Sexo" beside "  " keeps the
  // button disabled.
  sbTabelas->setEnabled(rbSimples->isChecked() ? Filled(edTabSimples) : Filled(edTabCruz1) && Filled(edTabCruz2));
}

void TfoDataSet_TabelasDeFrequencias::PutSelected(QLineEdit& Box) {
  const QListWidgetItem* Item = lbVariaveis->currentItem();
  if (!Item) return;
  // Replaces the box's content; the trailing blank is trimmed off again when the item is built.
  Box.setText(Item->text() + " ");
  UpdateInsertButton();
}

// Appends one item, separated by a blank if the text already has any. With "Renda" in edTabelas
// and the crossed boxes holding "Sexo " and "Idade ", the result is "Renda CRUZ(Sexo;Idade)". An
// empty or half-filled choice gives no item, only a message.
void TfoDataSet_TabelasDeFrequencias::sbTabelasClick() {
  QString Item;
  if (rbSimples->isChecked()) Item = edTabSimples->text().trimmed();
  else if (!edTabCruz1->text().trimmed().isEmpty() && !edTabCruz2->text().trimmed().isEmpty())
    Item = "CRUZ(" + edTabCruz1->text().trimmed() + ";" + edTabCruz2->text().trimmed() + ")";
  if (Item.isEmpty()) {
    GetNotifier().info("Não tem variáveis selecionadas.");
    return;
  }
  const QString Text = edTabelas->text();
  edTabelas->setText(Text.isEmpty() ? Item : Text + " " + Item);
}
