/*
 * Runs a calculator over the matrices, vectors and numbers of the application's name table. An
 * expression typed or put together by double clicks is evaluated, and its result waits in
 * FResults, with a matching row in frVG, until btnAplicarClick writes the checked ones to an
 * output, adds them to the application, or both. FResults and the rows of frVG must stay in step,
 * since they are paired by position. FormActivate rebuilds the variable list after steps that may
 * change the name table. Printed values go to TextWindow, a separate window that this dialog
 * deletes.
 */
#include "foGeral_Expressoes.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Frame_CheckListBox.h"
#include "Geral_SaidaEmTexto.h"
#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foMatriz_Editor.h"
#include "foMatriz_Operacoes.h"
#include "qxApplication.h"
#include "qxAvaliator.h"
#include "qxBXMLTextOutput.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxMatrix.h"
#include "qxMatrixOperations.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxVars.h"
#include "qxVec.h"

// Uses the same routine as the variable list and the viewer, so a number reads alike in each
// place.
std::string TDouble::AsString() const { return CalculatorNumberText(Value); }

namespace {

QString CalcText(const char* Utf8) { return QString::fromUtf8(Utf8); }

QPushButton* CalcButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr) {
  auto* B = new QPushButton(QString::fromUtf8(Caption), Parent);
  B->setObjectName(Name);
  if (Hint) B->setToolTip(QString::fromUtf8(Hint));
  return B;
}

QListWidget* CalcList(QWidget* Parent, const char* Name) {
  auto* L = new QListWidget(Parent);
  L->setObjectName(Name);
  return L;
}

// The name of a result entry: its text before " (".
std::string CalcEntryName(const QString& Text) {
  const std::string T = Text.toStdString();
  // Undoes the suffix that StoreResult adds: "A (Matriz)" gives "A". Without " (" find returns
  // npos and the whole text is kept.
  return T.substr(0, T.find(" ("));
}

}  // namespace

// Creates the controls, arranges them, and connects the signals after that. Handlers that reach
// into the application or the evaluator go through GuardedSlot; the double clicks that only add
// text to edExp are connected directly. The closing FormActivate fills the variable list before
// the dialog is first shown.
TfoGeral_Expressoes::TfoGeral_Expressoes(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(CalcText("Operações e procedimentos sobre matrizes e vetores"));
  edExp = new QLineEdit(this);
  edExp->setObjectName("edExp");
  edExp->setToolTip(CalcText("Expressão para avaliação"));
  btnCalcExp = CalcButton(this, "btnCalcExp", "Ca&lcular Expressão", "Obtém expressão especificada");
  // As the default button it is also pressed by Enter in edExp.
  btnCalcExp->setDefault(true);
  LBVariaveis = CalcList(this, "LBVariaveis");
  LBOperadores = CalcList(this, "LBOperadores");
  LBFuncoes = CalcList(this, "LBFuncoes");
  for (QListWidget* L : {LBOperadores, LBFuncoes}) L->setToolTip(CalcText("Duplo clique para inserir na expressão"));
  for (const std::string& S : CalculatorOperators()) LBOperadores->addItem(QString::fromStdString(S));
  for (const std::string& S : CalculatorFunctions()) LBFuncoes->addItem(QString::fromStdString(S));
  cbMCT = new QCheckBox(CalcText("Visualizar &resultado"), this);
  cbMCT->setObjectName("cbMCT");
  cbMCT->setChecked(true);
  cbMCT->setToolTip(CalcText("Visualiza resultado da expressão"));
  frVG = new TFrameCheckListBox(this);
  frVG->Panel->setText(CalcText("Resultados das Expressões:"));
  frVG->setToolTip(CalcText("Marque as expressões para  Inserir"));
  btnAplicar = CalcButton(this, "btnAplicar", "&Inserir", "Insere resultados marcados na lista Variáveis Disponíveis ");
  gbResult = new QGroupBox(CalcText(" Inserir resultados na "), this);
  cbGR = new QCheckBox(CalcText("Árvore de &Saídas"), gbResult);
  cbGR->setObjectName("cbGR");
  cbAV = new QCheckBox(CalcText("Árvore de O&bjetos"), gbResult);
  cbAV->setObjectName("cbAV");
  cbAV->setChecked(true);
  auto* GR = new QVBoxLayout(gbResult);
  GR->addWidget(cbGR);
  GR->addWidget(cbAV);
  cbSpecOper = new QComboBox(this);
  cbSpecOper->setObjectName("cbSpecOper");
  cbSpecOper->setToolTip(CalcText("Rotinas para operações especiais com matrizes"));
  for (const std::string& S : SpecialProcedureNames()) cbSpecOper->addItem(QString::fromStdString(S));
  cbSpecOper->setMaxVisibleItems(11);
  btnExecOper = CalcButton(this, "btnExecOper", "E&xec Procedimento", "Executa Operação");
  btnNova = CalcButton(this, "btnNova", "&Nova Matriz ...", "Edição de nova matriz");
  btnAbrir = CalcButton(this, "btnAbrir", "&Abrir Matriz/Vetor ...", "Obtém matriz de arquivo");
  btnNovoVec = CalcButton(this, "btnNovoVec", "Novo Ve&tor ...");
  btnEditar = CalcButton(this, "btnEditar", "E&ditar Variável");
  btnVisualiza = CalcButton(this, "btnVisualiza", "Vis&ualizar Variável");
  // Stays disabled until LBVariaveisClick has had a variable to describe.
  btnVisualiza->setEnabled(false);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  btnFechar = CalcButton(this, "btnFechar", "&Cancelar");
  HelpBtn = CalcButton(this, "HelpBtn", "A&juda");

  auto* Main = new QVBoxLayout(this);
  auto* ExpRow = new QHBoxLayout;
  auto* ExpLabel = new QLabel(CalcText("&Expressão:"), this);
  ExpLabel->setBuddy(edExp);
  ExpRow->addWidget(ExpLabel);
  ExpRow->addWidget(edExp, 1);
  ExpRow->addWidget(btnCalcExp);
  Main->addLayout(ExpRow);
  auto* Lists = new QGridLayout;
  const std::pair<const char*, QListWidget*> Heads[] = {
      {"&Variáveis Disponíveis:", LBVariaveis}, {"&Operadores:", LBOperadores}, {"&Funções:", LBFuncoes}};
  int Col = 0;
  for (const auto& [Caption, List] : Heads) {
    auto* L = new QLabel(CalcText(Caption), this);
    L->setBuddy(List);
    Lists->addWidget(L, 0, Col);
    Lists->addWidget(List, 1, Col);
    ++Col;
  }
  // Col has counted the three lists and is now 3, so the description takes the fourth column.
  auto* Desc = new QLabel(CalcText("Descri&ção"), this);
  Desc->setBuddy(Memo1);
  Lists->addWidget(Desc, 0, Col);
  Lists->addWidget(Memo1, 1, Col);
  Main->addLayout(Lists, 1);
  auto* Mid = new QHBoxLayout;
  auto* ResCol = new QVBoxLayout;
  ResCol->addWidget(frVG, 1);
  ResCol->addWidget(cbMCT);
  Mid->addLayout(ResCol, 1);
  auto* Side = new QVBoxLayout;
  Side->addWidget(gbResult);
  Side->addWidget(btnAplicar);
  auto* SpecLabel = new QLabel(CalcText("&Procedimentos especiais"), this);
  SpecLabel->setBuddy(cbSpecOper);
  Side->addWidget(SpecLabel);
  Side->addWidget(cbSpecOper);
  Side->addWidget(btnExecOper);
  Side->addStretch(1);
  Mid->addLayout(Side);
  Main->addLayout(Mid, 1);
  auto* Buttons = new QHBoxLayout;
  for (QPushButton* B : {btnNova, btnNovoVec, btnAbrir, btnEditar, btnVisualiza}) Buttons->addWidget(B);
  Buttons->addStretch(1);
  Buttons->addWidget(btnFechar);
  Buttons->addWidget(HelpBtn);
  Main->addLayout(Buttons);
  resize(900, 600);

  // Created without a parent, so it is a window of its own and is not deleted along with the child
  // widgets; the destructor does that. The pointer is tested before each use because the window
  // may be gone earlier, and deleting null is harmless.
  TextWindow = new TfoGeral_SaidaEmTexto;
  connect(btnCalcExp, &QPushButton::clicked, this, GuardedSlot([this] { btnCalcExpClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(LBVariaveis, &QListWidget::itemClicked, this, GuardedSlot([this] { LBVariaveisClick(); }));
  connect(LBVariaveis, &QListWidget::itemDoubleClicked, this, [this] { LBVariaveisDblClick(); });
  connect(LBOperadores, &QListWidget::itemDoubleClicked, this, [this] { LBOperadoresDblClick(); });
  connect(LBFuncoes, &QListWidget::itemDoubleClicked, this, [this] { LBFuncoesDblClick(); });
  connect(btnVisualiza, &QPushButton::clicked, this, GuardedSlot([this] { btnVisualizaClick(); }));
  connect(btnEditar, &QPushButton::clicked, this, GuardedSlot([this] { btnEditarClick(); }));
  connect(btnNova, &QPushButton::clicked, this, GuardedSlot([this] { btnNovaClick(); }));
  connect(btnNovoVec, &QPushButton::clicked, this, GuardedSlot([this] { btnNovoVecClick(); }));
  connect(btnAbrir, &QPushButton::clicked, this, GuardedSlot([this] { btnAbrirClick(); }));
  connect(btnExecOper, &QPushButton::clicked, this, GuardedSlot([this] { btnExecOperClick(); }));
  connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
  connect(HelpBtn, &QPushButton::clicked, this, [] { HelpDisplayContext(1105); });
  FormActivate();
}

TfoGeral_Expressoes::~TfoGeral_Expressoes() { delete TextWindow.data(); }

void TfoGeral_Expressoes::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The name table may have changed while the dialog was hidden, so each showing reads it again.
  FormActivate();
}

void TfoGeral_Expressoes::FormActivate() {
  edExp->setFocus();
  // Cleared before the test for an application, so without one the list is empty and not out of
  // date. Clearing also drops the current item, which is why the handlers check for it each time.
  LBVariaveis->clear();
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  std::vector<TqxVarListItem> Items;
  ListVariables(Items, App->NameTable(), {vtMatrix, vtVector, vtNumeric}, false);
  std::vector<std::string> Names;
  for (const auto& [Text, Var] : Items) Names.push_back(Text);
  // Sorted by CompareTextFold; names it takes as equal keep the order in which ListVariables gave
  // them. The text of a row is later the key for VarByName, so it must remain the plain listed
  // name.
  std::stable_sort(Names.begin(), Names.end(),
                   [](const std::string& A, const std::string& B) { return CompareTextFold(A, B) < 0; });
  for (const std::string& N : Names) LBVariaveis->addItem(QString::fromStdString(N));
}

void TfoGeral_Expressoes::btnCalcExpClick() {
  // Splits the line into the members ResultName and ExpressionText, which StoreResult uses
  // afterwards for the entry, the label and the stored text.
  SplitAssignment(edExp->text().toStdString(), ResultName, ExpressionText);
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  // Results still waiting in frVG are not in the name table yet, so their names are collected and
  // passed along. Otherwise two waiting results could get the same name.
  std::vector<std::string> Taken;
  for (int i = 0; i < frVG->lbItems->count(); ++i) Taken.push_back(CalcEntryName(frVG->lbItems->item(i)->text()));
  // When a name had to be made, the edit is rewritten as "name := expression", so the user sees
  // which name the result will have.
  if (MakeFreeResultName(ResultName, App->NameTable(), Taken))
    edExp->setText(QString::fromStdString(ResultName + " := " + ExpressionText));
  TAvaliator Av;
  Av.SetTabVar(&App->NameTable());
  Av.SetExpression(ExpressionText);
  // R is only a reference to the result, and StoreResult takes the matrix or vector out of it, so
  // Av has to live until that call returns. On an error nothing is added to the results.
  TEvalResult& R = Av.Evaluate();
  if (R.ErrorCode() != 0) {
    GetNotifier().info("Ocorreu um erro durante a operação.");
    return;
  }
  StoreResult(R);
  FormActivate();
}

void TfoGeral_Expressoes::StoreResult(TEvalResult& R) {
  // D holds the result until the end. If printing raises, or the kind is not one of the three, D
  // is freed and neither frVG nor FResults has changed.
  auto D = std::make_unique<TDados>();
  D->Text = ExpressionText;
  std::string Entry;
  std::vector<std::string> Lines;
  switch (R.Kind()) {
    case vtNumeric: {
      TDouble N{R.AsFloat()};
      Lines.push_back(N.AsString());
      D->Obj = N;
      Entry = ResultName + " (Escalar)";
      break;
    }
    case vtMatrix: {
      std::unique_ptr<TqxMatrix> M = R.TakeMatrix();
      // The label keeps the origin of the matrix, for example "C:=A*B" for the result C of A*B.
      M->SetMLab(ResultName + ":=" + ExpressionText);
      M->SetName(ResultName);
      // Printing must come before the move below, which leaves M null. The vector branch follows
      // the same order.
      M->Print(Lines);
      D->Obj = std::move(M);
      Entry = ResultName + " (Matriz)";
      break;
    }
    case vtVector: {
      std::unique_ptr<TqxDFVec> V = R.TakeVector();
      V->Name = ResultName;
      V->Print(Lines);
      D->Obj = std::move(V);
      Entry = ResultName + " (Vetor)";
      break;
    }
    default: GetNotifier().info("Ocorreu um erro durante a operação."); return;
  }
  // Row and entry are added together, so row i of frVG belongs to FResults[i]; btnAplicarClick
  // depends on this.
  frVG->AddItem(QString::fromStdString(Entry));
  FResults.push_back(std::move(D));
  if (cbMCT->isChecked() && TextWindow) {
    // The lines are added to what the window already shows, so earlier results stay readable
    // above.
    for (const std::string& L : Lines) TextWindow->AddLine(L);
    TextWindow->show();
    TextWindow->raise();
  }
}

void TfoGeral_Expressoes::btnAplicarClick() {
  TqxApplication* App = ApplicationModule();
  TqxBXML_Output* Doc = nullptr;
  // Whatever is not handed over is freed with the list, also when a step below raises.
  std::vector<std::unique_ptr<TDados>> Entries = std::move(FResults);
  FResults.clear();
  // The checks are copied first because clear deletes the items. List and FResults are both empty
  // from here on, so their positions agree again for the next result.
  std::vector<bool> Checked;
  for (int i = 0; i < frVG->lbItems->count(); ++i) Checked.push_back(frVG->lbItems->item(i)->checkState() == Qt::Checked);
  frVG->lbItems->clear();
  frVG->lbItemsClickCheck();
  for (std::size_t i = 0; i < Entries.size() && App; ++i) {
    // Unchecked results are not kept for later: their rows are already gone, and they are freed
    // with Entries. Without an application the loop does not run and this applies to all of them.
    if (i >= Checked.size() || !Checked[i]) continue;
    TDados& D = *Entries[i];
    if (cbGR->isChecked()) {
      // The output is created at the first checked entry and shared by the following ones, so no
      // empty output appears when nothing is checked.
      if (!Doc) Doc = &App->NewOutput("Avaliação de Expressões");
      Doc->BeginText();
      Doc->WriteTitle(3, D.Text + " = ");
      Doc->EndText();
      if (auto* N = std::get_if<TDouble>(&D.Obj)) {
        Doc->BeginText();
        Doc->WriteTitle(2, N->AsString());
        Doc->EndText();
      } else if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&D.Obj)) {
        Doc->WriteObject(**M);
      } else if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&D.Obj)) {
        Doc->WriteObject(**V);
      }
    }
    // Must follow the output step, since AddObject receives the pointer by move and WriteObject
    // needs the object before that. A scalar has no branch here and can only go to the output.
    if (cbAV->isChecked()) {
      if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&D.Obj))
        App->AddObject(std::move(*M));
      else if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&D.Obj))
        App->AddObject(std::move(*V));
    }
  }
  FormActivate();
}

void TfoGeral_Expressoes::LBVariaveisClick() {
  QListWidgetItem* Item = LBVariaveis->currentItem();
  TqxApplication* App = ApplicationModule();
  if (!Item || !App) return;
  btnVisualiza->setEnabled(true);
  Memo1->clear();
  // The variable is looked up by the row text, and the reference is used only within this call;
  // Memo1 receives a copy in text form.
  TqxVariable& V = App->NameTable().VarByName(Item->text().toStdString());
  QStringList Lines;
  if (V.Kind() == vtMatrix) {
    const TqxMatrix* M = V.AsMatrix();
    std::string Kind;
    MatrixKindName(M->GetKind(), Kind);
    Lines << QString::fromStdString("Matriz: " + M->GetName()) << QString::fromStdString("Rótulo: " + M->GetMLab())
          << QString::fromStdString("Tipo:   " + Kind) << QString::fromStdString("Linhas: " + std::to_string(M->GetNRows()))
          << QString::fromStdString("Colunas:" + std::to_string(M->GetNCols()));
  } else if (V.Kind() == vtVector) {
    const TqxDFVec* Vec = V.AsVector();
    Lines << QString::fromStdString("Vetor: " + Vec->Name)
          << QString::fromStdString("Elementos: " + std::to_string(Vec->GetLen()));
  } else if (V.Kind() == vtNumeric) {
    Lines << QString::fromStdString("Escalar: " + V.Name) << QString::fromStdString("Valor: " + CalculatorNumberText(V.AsNumeric()));
  }
  Memo1->setPlainText(Lines.join('\n'));
}

void TfoGeral_Expressoes::LBVariaveisDblClick() {
  // The name is added at the end of the expression, wherever the cursor stands: "A+" and a double
  // click on B give "A+B".
  if (QListWidgetItem* Item = LBVariaveis->currentItem()) edExp->setText(edExp->text() + Item->text());
}

void TfoGeral_Expressoes::LBOperadoresDblClick() {
  if (QListWidgetItem* Item = LBOperadores->currentItem())
    edExp->setText(edExp->text() + QString::fromStdString(OperatorInsertText(Item->text().toStdString())));
}

void TfoGeral_Expressoes::LBFuncoesDblClick() {
  if (QListWidgetItem* Item = LBFuncoes->currentItem()) edExp->setText(edExp->text() + Item->text());
}

void TfoGeral_Expressoes::btnVisualizaClick() {
  QListWidgetItem* Item = LBVariaveis->currentItem();
  TqxApplication* App = ApplicationModule();
  // A current item may exist without being selected, so both are asked. After FormActivate there
  // is no current item until the user picks a row again, even though the button may still be
  // enabled.
  if (!Item || !Item->isSelected() || !App) {
    GetNotifier().info("Nenhuma variável está selecionada");
    return;
  }
  TqxVariable& V = App->NameTable().VarByName(Item->text().toStdString());
  std::vector<std::string> Lines;
  if (V.Kind() == vtMatrix)
    V.AsMatrix()->Print(Lines);
  else if (V.Kind() == vtVector)
    V.AsVector()->Print(Lines);
  else if (V.Kind() == vtNumeric)
    Lines.push_back(V.Name + " = " + CalculatorNumberText(V.AsNumeric()));
  if (!TextWindow) return;
  for (const std::string& L : Lines) TextWindow->AddLine(L);
  TextWindow->show();
  TextWindow->raise();
}

void TfoGeral_Expressoes::btnEditarClick() {
  QListWidgetItem* Item = LBVariaveis->currentItem();
  TqxApplication* App = ApplicationModule();
  if (!Item || !Item->isSelected() || !App) {
    GetNotifier().info("Nenhuma variável está selecionada");
    return;
  }
  TqxVariable& V = App->NameTable().VarByName(Item->text().toStdString());
  // A number has no editor.
  if (V.Kind() == vtVector)
    OpenVectorEditor(*V.AsVector(), false, 3);
  else if (V.Kind() == vtMatrix)
    OpenMatrixEditor(*V.AsMatrix(), false, 3);
}

void TfoGeral_Expressoes::btnNovaClick() {
  {
    // The inner block destroys the dialog before the list is rebuilt. The rebuild runs whatever
    // exec returned, so cancelling merely refreshes the list.
    TfoMatriz_Opcoes D(0, this);
    D.exec();
  }
  FormActivate();
}

void TfoGeral_Expressoes::btnNovoVecClick() {
  {
    TfoVetor_Opcoes D(3, this);
    D.exec();
  }
  FormActivate();
}

void TfoGeral_Expressoes::btnAbrirClick() {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  for (const std::string& F :
       GetFileChooser().ChooseFilesToOpen("Abrir", "Matrizes (*.mat)|*.mat|Vetores (*.vet)| *.vet", App->LastDir)) {
    RunGuarded([&] {
      // Each file has its own guard: if the second of three cannot be opened, the third is still
      // tried and the list is rebuilt at the end.
      App->OpenFile(F);
    });
  }
  FormActivate();
}

// The combo index serves as the number of the operation, so the order of SpecialProcedureNames and
// the numbering in OpenMatrixOperation must agree.
void TfoGeral_Expressoes::btnExecOperClick() { OpenMatrixOperation(cbSpecOper->currentIndex()); }
