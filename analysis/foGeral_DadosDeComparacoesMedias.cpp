/*
 * Builds the dialogs that define mean comparisons, contrasts, polynomial regressions and term
 * tests, and a browser for the resulting analysis of variance table. The definition forms compute
 * nothing; they check a little and leave what was entered in their widgets. Three of them share a
 * base that makes the common fields and leaves FTop for their own, and the term test form is
 * extended through FBox in the same way. Term lists are refilled from TermNames whenever a form is
 * shown, so the names must be set before that. The browser redraws its fields whenever the chosen
 * term or response changes.
 */
#include "foGeral_DadosDeComparacoesMedias.h"

#include <cmath>
#include <initializer_list>

#include <QComboBox>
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

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foMatriz_Editor.h"
#include "kpEdit.h"
#include "qxConstTypes.h"
#include "qxGlib.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxQtText.h"
#include "qxTerms.h"
#include "qxVec.h"

namespace {

// The terms a test may use: all but the last (the total).
void DadosFillTerms(QListWidget& List, const std::vector<std::string>& Names) {
  List.clear();
  // Comparing i + 1 with the size, instead of i with size - 1, keeps an empty list from wrapping
  // round the unsigned count. Four names list three; one name or none lists nothing.
  for (std::size_t i = 0; i + 1 < Names.size(); ++i) List.addItem(Q(Names[i]));
}

// The button starts disabled because no term is selected yet; DadosIncludeButtonsFollow switches
// it on.
QToolButton* DadosIncludeButton(QWidget* Parent, const char* Name, const char* Hint) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setArrowType(Qt::LeftArrow);
  B->setAutoRaise(true);
  B->setToolTip(U(Hint));
  B->setEnabled(false);
  return B;
}

// The selected items of List appended to Target with no separator.
void DadosAppendSelected(const QListWidget& List, QLineEdit& Target) {
  // Terms are added at the end of the text, wherever the cursor is, and in list order rather than
  // in the order they were clicked.
  QString T = Target.text();
  for (int i = 0; i < List.count(); ++i)
    if (List.item(i)->isSelected()) T += List.item(i)->text();
  Target.setText(T);
}

// "&OK", "&Cancelar" and "A&juda" made and lined up at the right.
QHBoxLayout* DadosButtonRow(QWidget* Parent, QPushButton*& OK, QPushButton*& Cancel, QPushButton*& Help) {
  // The buttons belong to Parent, but the returned row has no owner until the caller adds it to a
  // layout. Connecting the buttons is also left to the caller.
  OK = new QPushButton("&OK", Parent);
  Cancel = new QPushButton("&Cancelar", Parent);
  Help = new QPushButton("A&juda", Parent);
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  Row->addWidget(OK);
  Row->addWidget(Cancel);
  Row->addWidget(Help);
  return Row;
}

// The include buttons follow the selection of the term list; their hint names the current term.
void DadosIncludeButtonsFollow(const QListWidget& List, std::initializer_list<QToolButton*> Buttons) {
  // In an extended selection the current item is the one last moved to, while several may be
  // selected, so the hint names one term although the button inserts all the selected ones. With
  // nothing selected the buttons go off and keep their last hint.
  QListWidgetItem* Item = List.currentItem();
  const bool Any = !List.selectedItems().isEmpty();
  for (QToolButton* B : Buttons) {
    B->setEnabled(Any);
    if (Any && Item) B->setToolTip(U("Selecionar Variável --> ") + Item->text());
  }
}

}  // namespace

// ---- shared test-definition form ---------------------------------------------------------------

TfoGeral_DadosTesteMedias::TfoGeral_DadosTesteMedias(QWidget* Parent) : QDialog(Parent) {
  setModal(true);
  auto* Layout = new QVBoxLayout(this);
  // An empty area above the common grid. It has to exist before a derived constructor runs, since
  // each of them adds its own fields here.
  FTop = new QVBoxLayout;
  Layout->addLayout(FTop);
  auto* Grid = new QGridLayout;
  labFator = new QLabel(this);
  Fator = new QComboBox(this);
  Fator->setObjectName("Fator");
  Fator->setToolTip(U("Fator cujos níveis serão comparados"));
  labVariancia = new QLabel(this);
  Variancia = new QLineEdit(this);
  Variancia->setObjectName("Variancia");
  labGrupo = new QLabel(this);
  GrupoAux = new QListWidget(this);
  GrupoAux->setObjectName("GrupoAux");
  // Several group variables may be chosen at once; GetGroupText joins them into one text.
  GrupoAux->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GrupoAux->setToolTip(U("Clique para selecionar\r\nClique+CRTL para selecionar mais que uma\r\nClique+CTRL para retirar seleção"));
  labTermos = new QLabel(U("Te&rmos do Modelo:"), this);
  lb_ListaTermos = new QListWidget(this);
  lb_ListaTermos->setObjectName("lb_ListaTermos");
  lb_ListaTermos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lb_ListaTermos->setToolTip(U("Termos do modelo para composição da variância"));
  labTermos->setBuddy(lb_ListaTermos);
  // Each form sets these captions with their accelerators: the buddies make them work.
  labFator->setBuddy(Fator);
  labVariancia->setBuddy(Variancia);
  labGrupo->setBuddy(GrupoAux);
  sb_IncluiTermo = DadosIncludeButton(this, "sb_IncluiTermo", "Insere termo selecionado");
  Grid->addWidget(labFator, 0, 0);
  Grid->addWidget(Fator, 1, 0);
  Grid->addWidget(labVariancia, 2, 0);
  Grid->addWidget(Variancia, 3, 0);
  Grid->addWidget(labGrupo, 4, 0);
  Grid->addWidget(GrupoAux, 5, 0);
  Grid->addWidget(sb_IncluiTermo, 3, 1);
  Grid->addWidget(labTermos, 0, 2);
  // The term list spans five rows, so it stands beside the factor, variance and group fields
  // together.
  Grid->addWidget(lb_ListaTermos, 1, 2, 5, 1);
  Layout->addLayout(Grid);
  Layout->addLayout(DadosButtonRow(this, btnOK, btnCancelar, btnAjuda));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [this] { HelpClick(); });
  // Reacting to the selection rather than to clicks keeps the include button right when the
  // keyboard is used as well.
  connect(lb_ListaTermos, &QListWidget::itemSelectionChanged, this, [this] { lb_ListaTermosClick(); });
  connect(sb_IncluiTermo, &QToolButton::clicked, this, [this] { sb_IncluiTermoClick(); });
}

// Selected names joined by commas in list order, empty when none is selected: rows A and C of A,
// B, C give "A,C". SelectGroups reads this form back.
std::string TfoGeral_DadosTesteMedias::GetGroupText() const {
  std::string T;
  for (int i = 0; i < GrupoAux->count(); ++i) {
    if (!GrupoAux->item(i)->isSelected()) continue;
    if (!T.empty()) T += ",";
    T += GrupoAux->item(i)->text().toStdString();
  }
  return T;
}

// Splits Text at blanks, commas and the other separators listed and selects the rows with exactly
// those names, case included. Unknown names are ignored, and rows already selected stay selected,
// because nothing is cleared first.
void TfoGeral_DadosTesteMedias::SelectGroups(const std::string& Text) {
  std::vector<std::string> Names;
  std::string Cur;
  // The added blank ends the last name: in "A,C" the comma stores A, and C would stay in Cur
  // without a separator after it.
  for (char C : Text + " ") {
    if (C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == ',' || C == ';' || C == '=' || C == '\\' || C == '|') {
      // Separators in a row, as in "A, C", leave Cur empty and add no empty name.
      if (!Cur.empty()) Names.push_back(Cur);
      Cur.clear();
    } else {
      Cur += C;
    }
  }
  for (int i = 0; i < GrupoAux->count(); ++i)
    for (const std::string& N : Names)
      if (GrupoAux->item(i)->text().toStdString() == N) GrupoAux->item(i)->setSelected(true);
}

// Both lists receive the same names in the same order, so an index in Fator is also the row in
// GrupoAux; OKClick depends on this. Clearing also drops the group selection, so SelectGroups has
// to be called afterwards.
void TfoGeral_DadosTesteMedias::SetFactors(const std::vector<std::string>& Names) {
  Fator->clear();
  GrupoAux->clear();
  for (const std::string& N : Names) {
    Fator->addItem(Q(N));
    GrupoAux->addItem(Q(N));
  }
}

// Filling the terms here, not in the constructor, lets the caller set TermNames after creating the
// form. A later show fills the list again, which drops its selection but leaves the variance text
// alone.
void TfoGeral_DadosTesteMedias::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void TfoGeral_DadosTesteMedias::FormShow() { DadosFillTerms(*lb_ListaTermos, TermNames); }

void TfoGeral_DadosTesteMedias::lb_ListaTermosClick() { DadosIncludeButtonsFollow(*lb_ListaTermos, {sb_IncluiTermo}); }

void TfoGeral_DadosTesteMedias::sb_IncluiTermoClick() { DadosAppendSelected(*lb_ListaTermos, *Variancia); }

// Refuses a factor that is also selected as a group variable, since its levels cannot be compared
// within groups that hold it fixed. The refusal returns without accept, so the dialog stays open
// with its entries.
void TfoGeral_DadosTesteMedias::OKClick() {
  const int F = Fator->currentIndex();
  // The combo index serves as the list row, as SetFactors arranged: factor index 1 clashes when
  // row 1 is selected. With no factor the index is -1 and the check is passed over.
  if (F >= 0 && F < GrupoAux->count() && GrupoAux->item(F)->isSelected()) {
    GetNotifier().error("A variável " + Fator->currentText().toStdString() + " não pode ser variável de grupo");
    return;
  }
  accept();
}

// One handler serves all the derived forms, each of which sets its own FHelpContext in its
// constructor.
void TfoGeral_DadosTesteMedias::HelpClick() { HelpDisplayContext(FHelpContext); }

TfoGeral_DadosDeComparacoesMedias::TfoGeral_DadosDeComparacoesMedias(QWidget* Parent) : TfoGeral_DadosTesteMedias(Parent) {
  setObjectName("foGeral_DadosDeComparacoesMedias");
  setWindowTitle(U("Comparações Pareadas de Médias"));
  FHelpContext = 1040;
  Teste = new QComboBox(this);
  Teste->setObjectName("Teste");
  for (const char* T : {"Duncan", "Tukey", "SNK", "Tukey B", "DMS", "Scheffe", "Bonferroni"}) Teste->addItem(T);
  Taxa = new QComboBox(this);
  Taxa->setObjectName("Taxa");
  Taxa->setToolTip(U("Taxa de erro para comparação"));
  // The leading blanks are part of the item texts, so code comparing currentText has to allow for
  // them.
  for (const char* T : {"  1 %", "  5 %", "10 %"}) Taxa->addItem(T);
  auto* Form = new QFormLayout;
  auto* L1 = new QLabel(U("&Teste para Comparações Pareadas:"), this);
  L1->setBuddy(Teste);
  auto* L2 = new QLabel(U("&Prob. Erro I:"), this);
  L2->setBuddy(Taxa);
  Form->addRow(L1, Teste);
  Form->addRow(L2, Taxa);
  // The test and error rate rows go into FTop and so appear above the factor, variance and group
  // fields of the base.
  FTop->addLayout(Form);
  labFator->setText(U("&Fator para Comparação das Médias:"));
  labVariancia->setText(U("&Variância Associada:"));
  labGrupo->setText(U("Variáveis de &Grupo:"));
}

TfoGeral_DadosDeContraste::TfoGeral_DadosDeContraste(QWidget* Parent) : TfoGeral_DadosTesteMedias(Parent) {
  setObjectName("foGeral_DadosDeContraste");
  setWindowTitle(U("Contrastes entre Médias"));
  FHelpContext = 1041;
  Teste = new QComboBox(this);
  Teste->setObjectName("Teste");
  for (const char* T : {"Scheffe", "F", "Bonferroni", "Tukey"}) Teste->addItem(T);
  auto* Form = new QFormLayout;
  auto* L1 = new QLabel(U("&Teste para o Contraste:"), this);
  L1->setBuddy(Teste);
  Form->addRow(L1, Teste);
  MatContr = new QLineEdit(this);
  MatContr->setObjectName("MatContr");
  btMatContr = new QPushButton(U("Matriz de &Contrastes ..."), this);
  btMatContr->setObjectName("btMatContr");
  // The button stands in the label position of the row, so it names the field and opens the matrix
  // choice at once.
  Form->addRow(btMatContr, MatContr);
  FTop->addLayout(Form);
  labFator->setText(U("&Fator para Contraste Entre os Níveis:"));
  labVariancia->setText(U("Va&riância associada"));
  labGrupo->setText(U("&Variáveis de Grupo:"));
  // This caption replaces the one with R as accelerator, which leaves Alt+R to the variance field
  // of this form.
  labTermos->setText(U("Termos do modelo:"));
  sb_IncluiTermo->setToolTip(U("Insere termo do modelo para compor variância"));
  connect(btMatContr, &QPushButton::clicked, this, [this] { btMatContrClick(); });
}

void TfoGeral_DadosDeContraste::btMatContrClick() {
  // A null result leaves the text as it is. What is kept is the name of the matrix, not the
  // pointer, and the name can also be typed by hand.
  if (const TqxMatrix* M = ChooseMatrix()) MatContr->setText(Q(M->GetName()));
}

TfoGeral_DadosDeRegressaoPolinomial::TfoGeral_DadosDeRegressaoPolinomial(QWidget* Parent)
    : TfoGeral_DadosTesteMedias(Parent) {
  setObjectName("foGeral_DadosDeRegressaoPolinomial");
  setWindowTitle(U("Informações para Análise de Regressão Polinomial"));
  FHelpContext = 1042;
  labFator->setText(U("Fator Quantitativo:"));
  labFator->setToolTip(U("Fator escolhido deve ser quantitativo"));
  labVariancia->setText(U("Variância Associada:"));
  labGrupo->setText(U("Variáveis de Grupo:"));
  labTermos->setText(U("Termos do modelo:"));
  sb_IncluiTermo->setToolTip(U("Insere termo para composição da variância"));
  Grau = new TkpEdit(this);
  Grau->setObjectName("Grau");
  Grau->setToolTip(U("Grau máximo para o polinômio"));
  // No length limit: a longer text is refused with its message rather than cut silently.
  Grau->setText("1");
  auto* Form = new QFormLayout;
  Form->addRow(new QLabel(U("Ajuste até o Polinômio de Grau:"), this), Grau);
  FTop->addLayout(Form);
}

// Checks the degree first and then hands over to the base check, so a wrong degree gives one
// message and the form stays open.
void TfoGeral_DadosDeRegressaoPolinomial::OKClick() {
  double V = 0;
  const std::string T = TrimBlanks(Grau->text().toStdString());
  // Accepts whole numbers from 1 to 99. For 2.5 the floor is 2 and differs, so it is refused; 0
  // and 100 fail the range. A NaN differs from its own floor and an infinity exceeds 99, so
  // neither gets through.
  if (!TryParseFloat(T, V) || V != std::floor(V) || V < 1 || V > 99) {
    GetNotifier().error(LMDegreeMessage);
    return;
  }
  TfoGeral_DadosTesteMedias::OKClick();
}

// ---- term test forms ----------------------------------------------------------------------------

TfoGeral_DadosTabTermos::TfoGeral_DadosTabTermos(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foGeral_DadosTabTermos");
  setWindowTitle(U(" Definição do Teste F"));
  setModal(true);
  auto* Layout = new QHBoxLayout(this);
  auto* Left = new QVBoxLayout;
  Left->addWidget(new QLabel(U("Termos do modelo:"), this));
  lb_ListaTermos = new QListWidget(this);
  lb_ListaTermos->setObjectName("lb_ListaTermos");
  lb_ListaTermos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Left->addWidget(lb_ListaTermos);
  Layout->addLayout(Left);
  auto* Right = new QVBoxLayout;
  gbTeste = new QGroupBox(U(" Teste F "), this);
  // Kept as a member because the multivariate form appends its matrix row to this layout.
  FBox = new QVBoxLayout(gbTeste);
  labTermo = new QLabel(U("Termo:"), gbTeste);
  cbTermos = new QComboBox(gbTeste);
  cbTermos->setObjectName("cbTermos");
  cbTermos->setEnabled(false);
  rbExecutar = new QRadioButton(U("&Executar"), gbTeste);
  rbNaoExecutar = new QRadioButton(U("&Não Executar"), gbTeste);
  // Both radio buttons have gbTeste as parent, which makes them exclude each other; the test is
  // run unless the user says otherwise.
  rbExecutar->setChecked(true);
  auto* Radios = new QHBoxLayout;
  Radios->addWidget(rbExecutar);
  Radios->addWidget(rbNaoExecutar);
  labNumerador = new QLabel(U("Expressão para o &Numerador:"), gbTeste);
  Numerador = new QLineEdit(gbTeste);
  Numerador->setObjectName("Numerador");
  labNumerador->setBuddy(Numerador);
  labDenominador = new QLabel(U("Expressão para o &Denominador:"), gbTeste);
  Denominador = new QLineEdit(gbTeste);
  Denominador->setObjectName("Denominador");
  labDenominador->setBuddy(Denominador);
  sb_IncluiTermo_1 = DadosIncludeButton(gbTeste, "sb_IncluiTermo_1", "Insere termo do modelo para o numerador");
  sb_IncluiTermo_2 = DadosIncludeButton(gbTeste, "sb_IncluiTermo_2", "Insere termo do modelo para o denominador");
  FBox->addWidget(labTermo);
  FBox->addWidget(cbTermos);
  FBox->addLayout(Radios);
  FBox->addWidget(labNumerador);
  auto* N = new QHBoxLayout;
  N->addWidget(sb_IncluiTermo_1);
  N->addWidget(Numerador);
  FBox->addLayout(N);
  FBox->addWidget(labDenominador);
  auto* D = new QHBoxLayout;
  D->addWidget(sb_IncluiTermo_2);
  D->addWidget(Denominador);
  FBox->addLayout(D);
  Right->addWidget(gbTeste);
  Right->addLayout(DadosButtonRow(this, btnOK, btnCancelar, btnAjuda));
  Layout->addLayout(Right);
  // OK accepts at once: the expressions are not checked in this form.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1043); });
  connect(lb_ListaTermos, &QListWidget::itemSelectionChanged, this, [this] { lb_ListaTermosClick(); });
  // The one term list serves both expressions; the button pressed decides which field receives the
  // selected terms.
  connect(sb_IncluiTermo_1, &QToolButton::clicked, this, [this] { IncluiTermo(*Numerador); });
  connect(sb_IncluiTermo_2, &QToolButton::clicked, this, [this] { IncluiTermo(*Denominador); });
}

void TfoGeral_DadosTabTermos::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

// Runs at every show, so TermNames may be set at any time before the form is displayed.
void TfoGeral_DadosTabTermos::FormShow() { DadosFillTerms(*lb_ListaTermos, TermNames); }

void TfoGeral_DadosTabTermos::lb_ListaTermosClick() {
  DadosIncludeButtonsFollow(*lb_ListaTermos, {sb_IncluiTermo_1, sb_IncluiTermo_2});
}

void TfoGeral_DadosTabTermos::IncluiTermo(QLineEdit& Target) { DadosAppendSelected(*lb_ListaTermos, Target); }

// Reuses the fields of the base form under new captions: Numerador holds the hypothesis expression
// and Denominador the error expression. The help connection made by the base stays, so both forms
// open the same help context.
TfoGeral_DadosTabTermosMVar::TfoGeral_DadosTabTermosMVar(QWidget* Parent) : TfoGeral_DadosTabTermos(Parent) {
  setObjectName("foGeral_DadosTabTermosMVar");
  setWindowTitle(U("Dados para Testes Multivariados"));
  labTermo->setText(U("Termo para o teste:"));
  labNumerador->setText(U("Expressão para hipótese:"));
  labDenominador->setText(U("Expressão para o erro:"));
  gbTeste->setTitle(U(" Teste Multivariado "));
  // Added after the base constructor has finished, so the matrix row lands below the denominator.
  FBox->addWidget(new QLabel(U("Matriz W para compor variáveis:"), gbTeste));
  MatrizW = new QLineEdit(gbTeste);
  MatrizW->setObjectName("MatrizW");
  btn_AddW = new QPushButton(U("Adicionar &W..."), gbTeste);
  btn_AddW->setObjectName("btn_AddW");
  auto* W = new QHBoxLayout;
  W->addWidget(MatrizW);
  W->addWidget(btn_AddW);
  FBox->addLayout(W);
  connect(btn_AddW, &QPushButton::clicked, this, [this] { btn_AddWClick(); });
}

void TfoGeral_DadosTabTermosMVar::btn_AddWClick() {
  // The field changes when a matrix was chosen; otherwise the name already entered remains.
  if (const TqxMatrix* M = ChooseMatrix()) MatrizW->setText(Q(M->GetName()));
}

// ---- table browser ------------------------------------------------------------------------------

namespace {

// A read-only edit; for a number, as wide as every text DadosNumber writes with Precision and
// Digits (a Precision of 0: a text).
TkpEdit* DadosReadOnly(QWidget* Parent, const char* Name, int Precision = 0, int Digits = 0) {
  auto* E = new TkpEdit(Parent);
  E->setObjectName(Name);
  // The cells hold text even where they show numbers, because ShowTerm writes "." for a value that
  // is missing.
  E->DataType = dtString;
  E->setReadOnly(true);
  if (Precision > 0) E->FitToFloatText(Precision, Digits);
  return E;
}

std::string DadosNumber(double V, int Precision, int Digits) { return FormatFloat(V, Precision, Digits); }

}  // namespace

TfoGeral_MostrarTermos::TfoGeral_MostrarTermos(const TqxTermList& Terms, std::vector<std::string> Responses,
                                               const TqxDFVec* Means, QWidget* Parent)
    : QDialog(Parent), FTerms(Terms), FResponses(std::move(Responses)), FMeans(Means) {
  setObjectName("foGeral_MostrarTermos");
  setWindowTitle(U(" Resultados do Quadro da Análise da Variação"));
  // Closing merely hides the window, so its creator can show it again and remains responsible for
  // deleting it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* Layout = new QHBoxLayout(this);
  auto* Lists = new QVBoxLayout;
  Lists->addWidget(new QLabel(U("Termos do Modelo:"), this));
  lbTermos = new QListWidget(this);
  lbTermos->setObjectName("lbTermos");
  lbTermos->setToolTip(U("Lista dos Termos"));
  Lists->addWidget(lbTermos);
  Lists->addWidget(new QLabel(U("Variáveis Respostas:"), this));
  lbVariaveis = new QListWidget(this);
  lbVariaveis->setObjectName("lbVariaveis");
  Lists->addWidget(lbVariaveis);
  Layout->addLayout(Lists);
  auto* Right = new QVBoxLayout;
  labTermo = new QLabel(U("Termo: "), this);
  Right->addWidget(labTermo);
  auto* G = new QGridLayout;
  // The formats of ShowTerm.
  GL = DadosReadOnly(this, "GL", 6, 5);
  SQ = DadosReadOnly(this, "SQ", 15, 9);
  QM = DadosReadOnly(this, "QM", 15, 9);
  FV = DadosReadOnly(this, "FV", 10, 7);
  PF = DadosReadOnly(this, "PF", 5, 4);
  // Heads and Cells run in parallel: entry c of both makes column c, caption above and field
  // below.
  const char* Heads[] = {"Graus de Lib.", "Soma de Quad.", "Quad. Médio", " F", " Valor_p"};
  TkpEdit* Cells[] = {GL, SQ, QM, FV, PF};
  for (int c = 0; c < 5; ++c) {
    G->addWidget(new QLabel(U(Heads[c]), this), 0, c);
    G->addWidget(Cells[c], 1, c);
  }
  Right->addLayout(G);
  auto* Form = new QFormLayout;
  // These three show expressions, not numbers, so no width is fitted.
  VE = DadosReadOnly(this, "VE");
  NF = DadosReadOnly(this, "NF");
  DF = DadosReadOnly(this, "DF");
  Form->addRow(U("Valor Esperado do Quadrado Médio:"), VE);
  Form->addRow(U("Numerador da Estatística F "), NF);
  Form->addRow(U("Denominador da Estatística F"), DF);
  Right->addLayout(Form);
  auto* Res = new QGroupBox(U(" Resíduo "), this);
  auto* RG = new QGridLayout(Res);
  GLRes = DadosReadOnly(Res, "GLRes", 6, 5);
  SQRes = DadosReadOnly(Res, "SQRes", 15, 9);
  QMRes = DadosReadOnly(Res, "QMRes", 15, 9);
  RG->addWidget(GLRes, 0, 0);
  RG->addWidget(SQRes, 0, 1);
  RG->addWidget(QMRes, 0, 2);
  Right->addWidget(Res);
  auto* MF = new QFormLayout;
  Media = DadosReadOnly(this, "Media", 12, 7);
  CV = DadosReadOnly(this, "CV", 5, 5);
  MF->addRow(U("Média Geral:"), Media);
  MF->addRow(U("CV (%)"), CV);
  Right->addLayout(MF);
  btnFechar = new QPushButton("&Fechar", this);
  btnAjuda = new QPushButton("A&juda", this);
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  Row->addWidget(btnFechar);
  Row->addWidget(btnAjuda);
  Right->addLayout(Row);
  Layout->addLayout(Right);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1048); });
  // Either list redraws everything, because the shown values depend on the term and the response
  // together.
  connect(lbTermos, &QListWidget::currentRowChanged, this, [this] { ShowTerm(); });
  connect(lbVariaveis, &QListWidget::currentRowChanged, this, [this] { ShowTerm(); });
}

void TfoGeral_MostrarTermos::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void TfoGeral_MostrarTermos::FormShow() {
  // Clearing, filling and setting the current row all emit currentRowChanged. Blocked, they cannot
  // call ShowTerm while one list is filled and the other is not; the single call at the end does
  // the drawing.
  const QSignalBlocker B1(lbTermos), B2(lbVariaveis);
  lbTermos->clear();
  // The last two terms are left out: with five terms, rows 0 to 2 are listed. Rows keep the
  // numbering of the terms, which lets ShowTerm use the row as a term index.
  for (int i = 0; i + 2 < FTerms.Count(); ++i) lbTermos->addItem(Q(FTerms.Name(i)));
  lbVariaveis->clear();
  for (const std::string& R : FResponses) lbVariaveis->addItem(Q(R));
  if (lbTermos->count() > 0) lbTermos->setCurrentRow(0);
  if (lbVariaveis->count() > 0) lbVariaveis->setCurrentRow(0);
  ShowTerm();
}

// Fills the fields for the current term and response. With no term selected it returns early and
// the fields keep what they had.
void TfoGeral_MostrarTermos::ShowTerm() {
  const int t = lbTermos->currentRow();
  if (t < 0 || t >= FTerms.Count()) return;
  // Vectors and sums of squares count from 1 while rows count from 0. Without a current response
  // the row is -1, which becomes 0 and then 1, the first response.
  const int v = std::max(lbVariaveis->currentRow(), 0) + 1;
  const TqxTerm& T = FTerms.GetTerm(t);
  // A vector may be absent or shorter than the number of responses; both cases yield the missing
  // value instead of a read out of range.
  auto Elem = [v](const std::unique_ptr<TqxDFVec>& V) { return V && v <= V->GetLen() ? V->Get(v) : MissValue; };
  // Missing, infinite and NaN values all appear as a point.
  auto Shown = [](double X, int P, int D) { return IsMissValue(X) || !std::isfinite(X) ? std::string(".") : DadosNumber(X, P, D); };
  labTermo->setText(U("Termo: ") + Q(FTerms.Name(t)));
  GL->setText(Q(DadosNumber(T.DF, 6, 5)));
  const double SS = T.SSCount() >= v ? T.GetSS(v) : MissValue;
  SQ->setText(Q(Shown(SS, 15, 9)));
  QM->setText(Q(Shown(Elem(T.MS), 15, 9)));
  FV->setText(Q(Shown(Elem(T.F), 10, 7)));
  PF->setText(Q(Shown(Elem(T.PValue), 5, 4)));
  VE->setText(Q(T.EMS));
  // The F expressions have meaning just for a term that is tested; for the others the fields are
  // emptied so that no text of the previous term remains. An empty denominator is shown as the
  // residual.
  if (T.Test) {
    NF->setText(Q(T.NumExpr));
    DF->setText(T.DenExpr.empty() ? QString("RESIDUO") : Q(T.DenExpr));
  } else {
    NF->clear();
    DF->clear();
  }
  // The residual is found by its own index, not by the selected row, so its box changes with the
  // response and not with the term.
  const TqxTerm& R = FTerms.GetTerm(FTerms.ResidualIndex());
  GLRes->setText(Q(DadosNumber(R.DF, 6, 5)));
  const double SSR = R.SSCount() >= v ? R.GetSS(v) : MissValue;
  const double MSR = Elem(R.MS);
  SQRes->setText(Q(Shown(SSR, 15, 9)));
  QMRes->setText(Q(Shown(MSR, 15, 9)));
  // The coefficient of variation is 100 times the root of the residual mean square over this mean:
  // a mean square of 4 and a mean of 50 give 100 * 2 / 50 = 4. Without a means vector, or with one
  // too short, both fields show a point; a negative mean square has no root and gives a point for
  // the coefficient.
  const double Mean = FMeans && v <= FMeans->GetLen() ? FMeans->Get(v) : MissValue;
  Media->setText(Q(Shown(Mean, 12, 7)));
  // A grand mean of zero (or a missing one) leaves the coefficient of variation undefined.
  if (IsMissValue(Mean) || Mean == 0 || IsMissValue(MSR) || MSR < 0) CV->setText(".");
  else CV->setText(Q(DadosNumber(100 * std::sqrt(MSR) / Mean, 5, 5)));
}
