/*
 * Turns a numeric variable into a new factor by means of two dialogs. The main one collects the
 * base variable, the new name, its label and its kind; the modal rule dialog edits a copy of the
 * rule texts and returns texts and parsed rules together through SetRules. LB_Cod shows the texts
 * while Rules holds their parsed form, so the two must change together, as they do in SetRules and
 * FormShow. Aplicar hands Rules, not the texts, to RecodeVariable.
 */
#include "foDataSet_CodificarVariaveis.h"

#include <QButtonGroup>
#include <QFormLayout>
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

#include "Frame_PL.h"
#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "qxCodificacao.h"
#include "qxDataSet.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"

namespace {

// Hint may be left out, and then no tooltip is set.
QPushButton* CodButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr) {
  auto* B = new QPushButton(U(Caption), Parent);
  B->setObjectName(Name);
  if (Hint) B->setToolTip(U(Hint));
  return B;
}

// Limits the length but not the characters: what is typed goes into the rule text as it stands and
// is examined when the rules are parsed.
QLineEdit* CodNumber(QWidget* Parent, const char* Name) {
  auto* E = new QLineEdit(Parent);
  E->setObjectName(Name);
  E->setMaxLength(10);
  return E;
}

}  // namespace

// ---- TfoDataSet_CodificarVariaveis ---------------------------------------------------------------

TfoDataSet_CodificarVariaveis::TfoDataSet_CodificarVariaveis(QWidget* Parent) : TfoDataSet_Base(Parent) {
  // lbVariaveis, FPanelColumns and FMainLayout come from the base constructor and are extended
  // here.
  setObjectName("foDataSet_CodificarVariaveis");
  setWindowTitle(U("Codificar Variáveis"));
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);
  E_VarCod = Named<QLineEdit>("E_VarCod", this);
  // Read-only so that the name is picked from the list through SBAddYClick and not typed.
  E_VarCod->setReadOnly(true);
  E_VarCod->setToolTip(U("Variável que servirá de base para a codificação"));
  SBAddY = SpeedButton(this, "SBAddY", Qt::RightArrow, U("Insere variável selecionada"));
  pfNovoNome = Named<QLineEdit>("pfNovoNome", this);
  pfNovoNome->setMaxLength(27);
  pfNovoNome->setToolTip(U("Nome da nova variável"));
  edLab = Named<QLineEdit>("edLab", this);
  edLab->setToolTip(U("Rótulo para a nova variável"));
  RB_Qualit = Named<QRadioButton>("RB_Qualit", U("&Qualitativa"), this);
  RB_QualitOrd = Named<QRadioButton>("RB_QualitOrd", U("Qualitativa &Ordenada"), this);
  RB_Qualit->setChecked(true);
  Btn_Definir = CodButton(this, "Btn_Definir", "&Definir Codificações ...", "Define a forma como será codificada a variável");
  Btn_Definir->setEnabled(false);
  LB_Cod = Named<QListWidget>("LB_Cod", this);
  btnOk = CodButton(this, "btnOk", "&Aplicar");
  btnOk->setEnabled(false);
  BtnCancelar = CodButton(this, "BtnCancelar", "&Cancelar");
  BtnAjuda = CodButton(this, "BtnAjuda", "A&juda");

  auto* Right = new QVBoxLayout;
  auto* Base = new QHBoxLayout;
  Base->addWidget(SBAddY);
  auto* BaseLab = new QLabel(U("Variável &base:"), this);
  // Makes the mnemonic in the label move the focus to E_VarCod.
  BaseLab->setBuddy(E_VarCod);
  Base->addWidget(BaseLab);
  Base->addWidget(E_VarCod, 1);
  Right->addWidget(new QLabel(U("Variável a codificar:"), this));
  Right->addLayout(Base);
  auto* F = new QFormLayout;
  F->addRow(U("&Nome da nova variável:"), pfNovoNome);
  F->addRow(U("&Rótulo para a nova variável:"), edLab);
  auto* Kind = new QHBoxLayout;
  Kind->addWidget(RB_Qualit);
  Kind->addWidget(RB_QualitOrd);
  F->addRow(U("Tipo:"), Kind);
  Right->addLayout(F);
  Right->addWidget(Btn_Definir);
  Right->addWidget(LB_Cod, 1);
  FPanelColumns->addLayout(Right, 1);
  FMainLayout->addLayout(ButtonRow({btnOk, BtnCancelar, BtnAjuda}));

  connect(SBAddY, &QToolButton::clicked, this, [this] { SBAddYClick(); });
  // textChanged also fires for setText, so picking a variable with SBAddY enables the rule button.
  connect(E_VarCod, &QLineEdit::textChanged, this, [this] { Btn_Definir->setEnabled(!E_VarCod->text().isEmpty()); });
  // Runs when the field loses focus or Enter is pressed, not at each key, so the user can type
  // blanks undisturbed. " idade nova " becomes "idade_nova". If this alters the text, setText
  // fires textChanged and UpdateApply runs again.
  connect(pfNovoNome, &QLineEdit::editingFinished, this,
          [this] { pfNovoNome->setText(Q(ChangeChar(TrimBlanks(pfNovoNome->text().toStdString()), U' ', U'_'))); });
  connect(pfNovoNome, &QLineEdit::textChanged, this, [this] { UpdateApply(); });
  connect(Btn_Definir, &QPushButton::clicked, this, GuardedSlot([this] { Btn_DefinirClick(); }));
  connect(btnOk, &QPushButton::clicked, this, GuardedSlot([this] { btnOkClick(); }));
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1003); });
}

// Each showing starts without rules. List and vector are emptied together, so no rule from an
// earlier showing is applied unseen.
void TfoDataSet_CodificarVariaveis::FormShow() {
  TfoDataSet_Base::FormShow();
  LB_Cod->clear();
  Rules.clear();
}

// The loop does not stop at the first hit, so each later numeric entry replaces the one before:
// with idade, a factor and peso selected, E_VarCod ends as peso. If no selected entry qualifies,
// the field keeps its text.
void TfoDataSet_CodificarVariaveis::SBAddYClick() {
  if (!DataSet) return;
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    if (!lbVariaveis->item(i)->isSelected()) continue;
    const std::string Name = lbVariaveis->item(i)->text().toStdString();
    const int c = DataSet->GetStruct().IndexOf(Name);
    // Column numbers count from 1 here, so a lower result means the name was not found; that test
    // must stand before GetCol.
    if (c >= 1 && !DataSet->GetCol(c)->IsFactor()) E_VarCod->setText(Q(Name));
  }
}

// Called both when the name changes and when rules arrive, so the user may fill in the two in
// either order.
void TfoDataSet_CodificarVariaveis::UpdateApply() {
  if (!pfNovoNome->text().isEmpty() && LB_Cod->count() > 0) btnOk->setEnabled(true);
}

// The rule dialog lives on the stack for one showing. It reads the base variable and the rule
// texts in its constructor, so a new one is needed each time to see the current state.
void TfoDataSet_CodificarVariaveis::Btn_DefinirClick() {
  TfoGeral_CodificarVariaveis Sub(this);
  Sub.exec();
  // Turns the button off again when the user has accepted an empty rule list.
  btnOk->setEnabled(LB_Cod->count() > 0);
}

// Replaces the earlier rules as a whole instead of adding to them. UpdateApply comes last because
// it counts the entries of LB_Cod.
void TfoDataSet_CodificarVariaveis::SetRules(std::vector<TCodVar> NewRules, const std::vector<std::string>& Texts) {
  Rules = std::move(NewRules);
  LB_Cod->clear();
  for (const std::string& T : Texts) LB_Cod->addItem(Q(T));
  UpdateApply();
}

void TfoDataSet_CodificarVariaveis::btnOkClick() {
  if (!DataSet) return;
  // Label and new name are both strings, the label first, so a swap would still compile. accept
  // follows the recoding: if RecodeVariable throws, the dialog is not closed and the entries
  // remain.
  RecodeVariable(*DataSet, E_VarCod->text().toStdString(), RB_QualitOrd->isChecked(), Rules,
                 edLab->text().toStdString(), pfNovoNome->text().toStdString());
  accept();
}

// ---- TfoGeral_CodificarVariaveis -------------------------------------------------------------------

TfoGeral_CodificarVariaveis::TfoGeral_CodificarVariaveis(TfoDataSet_CodificarVariaveis* Owner)
    : QDialog(Owner), FOwner(Owner) {
  // Owner may be null: the variable label and the rule list then start empty, and Ok has nobody to
  // hand the rules to.
  setObjectName("foGeral_CodificarVariaveis");
  setWindowTitle(U(" Codificação de Variáveis"));
  Lab_Var = new QLabel(this);
  Lab_Var->setObjectName("Lab_Var");
  if (Owner) Lab_Var->setText(Owner->E_VarCod->text());
  auto* Box = new QGroupBox(U(" &Formas de Codificação: "), this);
  Box->setObjectName("RG_Valores");
  Box->setToolTip(U("Condições para codificação"));
  RG_Valores = new QButtonGroup(this);
  NF_Igual = CodNumber(Box, "NF_Igual");
  NF_Entre1 = CodNumber(Box, "NF_Entre1");
  NF_Entre2 = CodNumber(Box, "NF_Entre2");
  NF_Menor = CodNumber(Box, "NF_Menor");
  NF_Maior = CodNumber(Box, "NF_Maior");
  // Each field starts with a number, so a rule can be inserted without filling it in first.
  for (QLineEdit* E : {NF_Igual, NF_Entre1, NF_Entre2, NF_Menor, NF_Maior}) E->setText("0");
  auto* G = new QGridLayout(Box);
  // The index of a caption becomes its button id, which Form returns, InsereClick switches on and
  // BuildRuleText receives. Reordering the captions means changing those too.
  const char* Items[] = {"Igual a", "Entre", "Menor que", "Maior que", "Senão"};
  for (int k = 0; k < 5; ++k) {
    auto* R = new QRadioButton(U(Items[k]), Box);
    RG_Valores->addButton(R, k);
    G->addWidget(R, k, 0);
  }
  RG_Valores->button(0)->setChecked(true);
  // Each field stands in the row of its button: row 1 has two limits with "e" between them, and
  // row 4, "Senão", has no field because it takes no value.
  G->addWidget(NF_Igual, 0, 1);
  G->addWidget(NF_Entre1, 1, 1);
  G->addWidget(new QLabel("e", Box), 1, 2);
  G->addWidget(NF_Entre2, 1, 3);
  G->addWidget(NF_Menor, 2, 1);
  G->addWidget(NF_Maior, 3, 1);
  E_CodComo = new QLineEdit(this);
  E_CodComo->setObjectName("E_CodComo");
  E_CodComo->setToolTip(U("Nome do nível para codificação"));
  btnInsere = new QToolButton(this);
  btnInsere->setObjectName("btnInsere");
  btnInsere->setArrowType(Qt::DownArrow);
  btnInsere->setToolTip(U("Insere Codificação"));
  btnRetira = new QToolButton(this);
  btnRetira->setObjectName("btnRetira");
  btnRetira->setArrowType(Qt::UpArrow);
  btnRetira->setToolTip(U("Retira Codificação"));
  frPL = new TfrPL(this);
  frPL->setObjectName("frPL");
  frPL->Texto->setText(U("Codificações Definidas:"));
  frPL->lbList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Works on a copy of the owner's texts. Insertions and removals stay in frPL until Ok, so
  // cancelling leaves the owner's rules as they were.
  if (Owner) {
    std::vector<std::string> Texts;
    for (int i = 0; i < Owner->LB_Cod->count(); ++i) Texts.push_back(Owner->LB_Cod->item(i)->text().toStdString());
    frPL->SetItems(Texts);
  }
  btnOK = CodButton(this, "btnOK", " &Ok");
  btnCancel = CodButton(this, "btnCancel", " &Cancelar");
  btnHelp = CodButton(this, "btnHelp", " A&juda");

  auto* L = new QVBoxLayout(this);
  L->addWidget(Lab_Var);
  L->addWidget(Box);
  auto* Level = new QHBoxLayout;
  Level->addWidget(new QLabel(U("Codficar Como:"), this));
  Level->addWidget(E_CodComo, 1);
  Level->addWidget(btnInsere);
  Level->addWidget(btnRetira);
  L->addLayout(Level);
  L->addWidget(frPL, 1);
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  Row->addWidget(btnOK);
  Row->addWidget(btnCancel);
  Row->addWidget(btnHelp);
  L->addLayout(Row);

  connect(btnInsere, &QToolButton::clicked, this, [this] { InsereClick(); });
  connect(btnRetira, &QToolButton::clicked, this, [this] { RetiraClick(); });
  // Connected without GuardedSlot, since btnOKClick guards the parsing itself and has to know
  // whether it failed.
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { HelpDisplayContext(1004); });
}

// checkedId gives -1 when no button is checked; that is treated as form 0, "Igual a".
int TfoGeral_CodificarVariaveis::Form() const { return std::max(0, RG_Valores->checkedId()); }

// Composes text without parsing it. Form 1 with 10 and 20 passes V1 = "10" and V2 = "20"; forms 0,
// 2 and 3 leave V2 empty, and form 4 leaves both empty.
void TfoGeral_CodificarVariaveis::InsereClick() {
  const int F = Form();
  const std::string Level = E_CodComo->text().toStdString();
  std::string V1, V2;
  switch (F) {
    case 0: V1 = NF_Igual->text().toStdString(); break;
    case 1:
      V1 = NF_Entre1->text().toStdString();
      V2 = NF_Entre2->text().toStdString();
      break;
    case 2: V1 = NF_Menor->text().toStdString(); break;
    case 3: V1 = NF_Maior->text().toStdString(); break;
    default: break;
  }
  frPL->lbList->addItem(Q(BuildRuleText(F, V1, V2, Level)));
}

void TfoGeral_CodificarVariaveis::RetiraClick() {
  // Goes from the last row up because takeItem shifts the rows below it. With rows 1 and 2
  // selected, going downwards would move row 2 into place 1 and skip it. takeItem also hands the
  // item to the caller, hence the delete.
  for (int i = frPL->lbList->count() - 1; i >= 0; --i)
    if (frPL->lbList->item(i)->isSelected()) delete frPL->lbList->takeItem(i);
}

void TfoGeral_CodificarVariaveis::btnOKClick() {
  const std::vector<std::string> Texts = frPL->Items();
  std::vector<TCodVar> Parsed;
  // All texts are parsed before any rule is handed over, so one bad text holds back the whole list
  // and leaves the dialog open for correction.
  if (!RunGuarded([&] { Parsed = ParseRuleTexts(Texts); })) return;
  // The owner is updated before accept ends exec, because Btn_DefinirClick counts the entries of
  // LB_Cod right after exec returns.
  if (FOwner) FOwner->SetRules(std::move(Parsed), Texts);
  accept();
}
