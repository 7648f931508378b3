/*
 * Lists objects of the variable table with the attributes of the selected one, and builds on that
 * the common frame of the matrix-operation dialogs. FormCreate, run once construction is complete,
 * subscribes to the message bus, fills the list through the virtual FillList and selects the first
 * row; afterwards clicks and bus messages move the selection. SelectedEntry and SelectedKind are
 * the shared state that descendants read when they apply an operation. Results come in through
 * InsertItem, which keeps a row of frVG and an element of FResults under one index, and leave
 * through the insert or cancel button, which empties both lists.
 */
#include "foMatriz_Base.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Frame_CheckListBox.h"
#include "Geral_SaidaEmTexto.h"
#include "HTMLHelpViewer.h"
#include "foMatriz_Editor.h"
#include "kpEdit.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxGuard.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxVars.h"
#include "qxVec.h"

// ---- TfoMatriz_Base ---------------------------------------------------------------------------------

TfoMatriz_Base::TfoMatriz_Base(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QString::fromUtf8("Matrizes Base 1"));
  labObjetos = new QLabel(QString::fromUtf8("Objetos:"), this);
  LBSimb = new QListWidget(this);
  LBSimb->setObjectName("LBSimb");
  gbAtrib = new QGroupBox(QString::fromUtf8(" Atributos "), this);
  gbAtrib->setObjectName("gbAtrib");
  lbTipo = new QLabel(QString::fromUtf8("Tipo"), gbAtrib);
  lbNCols = new QLabel(QString::fromUtf8("N.Colunas"), gbAtrib);
  lbNRows = new QLabel(QString::fromUtf8("N.Linhas"), gbAtrib);
  edTipo = new TkpEdit(gbAtrib);
  edTipo->DataType = dtString;
  edNCols = new TkpEdit(gbAtrib);
  edNRows = new TkpEdit(gbAtrib);
  for (TkpEdit* E : {edTipo, edNCols, edNRows}) E->setReadOnly(true);
  auto* G = new QGridLayout(gbAtrib);
  G->addWidget(lbTipo, 0, 0);
  G->addWidget(edTipo, 0, 1);
  G->addWidget(lbNRows, 1, 0);
  G->addWidget(edNRows, 1, 1);
  G->addWidget(lbNCols, 2, 0);
  G->addWidget(edNCols, 2, 1);
  auto* Left = new QVBoxLayout;
  Left->addWidget(labObjetos);
  Left->addWidget(LBSimb, 1);
  auto* Top = new QHBoxLayout;
  Top->addLayout(Left, 1);
  Top->addWidget(gbAtrib);
  // Descendants place their own rows in FMain by position. Item 0 is this row with the list and
  // the attributes, and some descendants cast its layout back to QHBoxLayout to add columns, so
  // its place and type must stay.
  FMain = new QVBoxLayout(this);
  FMain->addLayout(Top, 1);
  // itemClicked comes from the mouse and not from setCurrentRow, so code that moves the selection
  // has to set SelectedEntry and SelectedKind itself.
  connect(LBSimb, &QListWidget::itemClicked, this, [this] { LBSimbClick(); });
}

// The bus knows this object from FormCreate on; without this call a later message could be
// delivered to a destroyed dialog.
TfoMatriz_Base::~TfoMatriz_Base() { GetMessageManager().UnsubscribeAll(*this); }

// Cannot be part of the constructor: FillList is pure virtual here, and the descendant's version
// is reachable only once the whole object exists. An empty list leaves SelectedEntry null and
// SelectedKind at -1.
void TfoMatriz_Base::FormCreate() {
  RegisterApplicationMessages();
  TMessageManager& Bus = GetMessageManager();
  Bus.Subscribe(VarAddedMessageId(), *this);
  Bus.Subscribe(ObjetosRemovidosMessageId(), *this);
  if (FillList()) {
    LBSimb->setCurrentRow(0);
    LBSimb->item(0)->setSelected(true);
    if (TqxApplication* App = ApplicationModule()) {
      // The row text doubles as the key into the table, so FillList must add plain variable names
      // without decoration. ObjectSelected is not called on this path; descendants that need it
      // for the first row call it from their own FormCreate.
      SelectedEntry = &App->NameTable().VarByName(LBSimb->item(0)->text().toStdString());
      SelectedKind = SelectedEntry->Kind();
      ShowAttributes();
    }
  }
}

void TfoMatriz_Base::LBSimbClick() {
  QListWidgetItem* Item = LBSimb->currentItem();
  TqxApplication* App = ApplicationModule();
  // A click can also deselect a row, for example with Ctrl held. The previous SelectedEntry then
  // stays in place.
  if (!Item || !Item->isSelected() || !App) return;
  TqxVariable& V = App->NameTable().VarByName(Item->text().toStdString());
  SelectedEntry = &V;
  SelectedKind = V.Kind();
  ShowAttributes();
  ObjectSelected();
}

void TfoMatriz_Base::ShowAttributes() {
  if (!SelectedEntry) return;
  // The four size widgets are shared by the kinds, so each case sets their visibility again;
  // otherwise a matrix picked after a scalar would keep its sizes hidden.
  switch (SelectedKind) {
    case vtNumeric:
      lbTipo->setText(QString::fromUtf8("Tipo: Escalar"));
      edTipo->ShowNumber(SelectedEntry->AsNumeric());
      for (QWidget* W : {static_cast<QWidget*>(lbNRows), static_cast<QWidget*>(edNRows), static_cast<QWidget*>(lbNCols),
                         static_cast<QWidget*>(edNCols)})
        W->hide();
      break;
    case vtVector: {
      const TqxDFVec* V = SelectedEntry->AsVector();
      lbTipo->setText(QString::fromUtf8("Tipo: Vetor"));
      edTipo->setText(QString::fromStdString(V->Name));
      // A vector borrows the column widgets for its length and hides the row pair. The matrix case
      // writes both captions again for the same reason.
      lbNCols->setText(QString::fromUtf8("Tamanho"));
      edNCols->SetAsInteger(V->GetLen());
      lbNRows->hide();
      edNRows->hide();
      lbNCols->show();
      edNCols->show();
      break;
    }
    case vtMatrix: {
      const TqxMatrix* M = SelectedEntry->AsMatrix();
      static const char* const Kinds[] = {"Matriz (Geral)", "Matriz (Simétrica)", "Matriz (Diagonal)",
                                          "Matriz (Triangular)", "Matriz (Vandermonde)", "Matriz (Toeplitz)"};
      // The test keeps the index inside the six names. A matrix of a higher kind leaves the
      // caption of the object shown before.
      if (M->GetKind() <= 5) lbTipo->setText(QString::fromUtf8(Kinds[M->GetKind()]));
      edTipo->setText(QString::fromStdString(M->GetName()));
      lbNRows->setText(QString::fromUtf8("Linhas"));
      edNRows->SetAsInteger(M->GetNRows());
      lbNCols->setText(QString::fromUtf8("Colunas"));
      edNCols->SetAsInteger(M->GetNCols());
      for (QWidget* W : {static_cast<QWidget*>(lbNRows), static_cast<QWidget*>(edNRows), static_cast<QWidget*>(lbNCols),
                         static_cast<QWidget*>(edNCols)})
        W->show();
      break;
    }
    default: break;
  }
}

void TfoMatriz_Base::ClearSelection() {
  SelectedEntry = nullptr;
  SelectedKind = -1;
  LBSimb->clearSelection();
  // Refill reads the current item to decide what to select again, so the current row is dropped
  // along with the highlight.
  LBSimb->setCurrentRow(-1);
  for (TkpEdit* E : {edTipo, edNCols, edNRows}) E->clear();
}

// The name must be found both in the list, which FillList may have filtered by kind, and in the
// table. When either search fails nothing stays selected, so no pointer to a removed entry
// survives.
void TfoMatriz_Base::SelectByName(const QString& Name) {
  TqxApplication* App = ApplicationModule();
  const auto Found = LBSimb->findItems(Name, Qt::MatchExactly);
  int Index = -1;
  if (Found.isEmpty() || !App || !App->NameTable().Find(Name.toStdString(), Index)) {
    ClearSelection();
    return;
  }
  LBSimb->setCurrentItem(Found.front());
  Found.front()->setSelected(true);
  SelectedEntry = App->NameTable().GetVar(Index);
  SelectedKind = SelectedEntry->Kind();
  ShowAttributes();
}

void TfoMatriz_Base::Refill() {
  // The entry may have been freed with its object: only its name, read before, is trusted.
  const QString Selected = LBSimb->currentItem() && SelectedEntry ? LBSimb->currentItem()->text() : QString();
  // FillList clears the list and with it the current item, which is why the name is copied before
  // this call.
  FillList();
  if (Selected.isEmpty())
    ClearSelection();
  else
    SelectByName(Selected);
}

bool TfoMatriz_Base::ReceiveMessage(TadvMessage& Msg) {
  // Both messages lead to the same full refill. It also replaces SelectedEntry, which points into
  // the table and may no longer be valid after a removal.
  if (Msg.Id() == VarAddedMessageId() || Msg.Id() == ObjetosRemovidosMessageId()) Refill();
  return false;
}

// ---- TfoMatriz_Base_II ------------------------------------------------------------------------------

TfoMatriz_Base_II::TfoMatriz_Base_II(QWidget* Parent) : TfoMatriz_Base(Parent) {
  setWindowTitle(QString::fromUtf8("Matrizes Base 1.1"));
  // The button gets no handler at this level; TfoMatriz_OperacoesGerais connects it and renames
  // it.
  btnOK = new QPushButton(QString::fromUtf8("&Ok"), this);
  btnOK->setObjectName("btnOK");
  btnFechar = new QPushButton(QString::fromUtf8("&Cancelar"), this);
  btnFechar->setObjectName("btnFechar");
  btnAjuda = new QPushButton(QString::fromUtf8("A&juda"), this);
  btnAjuda->setObjectName("btnAjuda");
  btnNova = new QPushButton(QString::fromUtf8("&Nova ..."), this);
  btnNova->setObjectName("btnNova");
  btnAbrir = new QPushButton(QString::fromUtf8("A&brir ..."), this);
  btnAbrir->setObjectName("btnAbrir");
  FButtons = new QHBoxLayout;
  for (QPushButton* B : {btnNova, btnAbrir}) FButtons->addWidget(B);
  FButtons->addStretch(1);
  for (QPushButton* B : {btnOK, btnFechar, btnAjuda}) FButtons->addWidget(B);
  FMain->addLayout(FButtons);
  // The lambda calls a virtual method, so an override such as the one that writes the results out
  // runs from this same connection.
  connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
  connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });
  connect(btnNova, &QPushButton::clicked, this, [this] {
    TfoMatriz_Opcoes D(0, this);
    D.exec();
  });
  connect(btnAbrir, &QPushButton::clicked, this, [] {
    TqxApplication* App = ApplicationModule();
    if (!App) return;
    for (const std::string& F : GetFileChooser().ChooseFilesToOpen("Abrir", "Matrizes|*.mat", App->LastDir)) {
      // Each file has its own RunGuarded call, so a failure is met per file and not around the
      // whole loop. LBSimb is not refilled here; that is left to ReceiveMessage.
      RunGuarded([&] { App->OpenFile(F); });
    }
  });
}

void TfoMatriz_Base_II::btnFecharClick() { close(); }
void TfoMatriz_Base_II::btnAjudaClick() { HelpDisplayContext(1107); }

// ---- TfoMatriz_OperacoesGerais ----------------------------------------------------------------------

TfoMatriz_OperacoesGerais::TfoMatriz_OperacoesGerais(QWidget* Parent) : TfoMatriz_Base_II(Parent) {
  setWindowTitle(QString::fromUtf8("Operações com Matrizes"));
  btnOK->setText(QString::fromUtf8("&Aplicar"));
  // btnOKClick is virtual and the operations behind it may throw, for example on a bad number, so
  // the call goes through GuardedSlot.
  connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
  lbResName = new QLabel(QString::fromUtf8("Nome do Resultado:"), this);
  edResName = new QLineEdit(this);
  edResName->setObjectName("edResName");
  lbResName->setBuddy(edResName);   // a caption with an accelerator goes to the name
  gbOptions = new QGroupBox(QString::fromUtf8(" O&pções Saída "), this);
  gbOptions->setObjectName("gbOptions");
  chbArm = new QCheckBox(QString::fromUtf8("Árvore Objetos"), gbOptions);
  chbImp = new QCheckBox(QString::fromUtf8("Visualiza"), gbOptions);
  chbHTML = new QCheckBox(QString::fromUtf8("Árvore Saídas"), gbOptions);
  chbInsere = new QCheckBox(QString::fromUtf8("Insere Lista"), gbOptions);
  chbArm->setChecked(true);
  chbImp->setChecked(true);
  chbInsere->setChecked(true);
  auto* O = new QGridLayout(gbOptions);
  O->addWidget(chbArm, 0, 0);
  O->addWidget(chbImp, 0, 1);
  O->addWidget(chbHTML, 1, 0);
  O->addWidget(chbInsere, 1, 1);
  btnVisualiza = new QPushButton(QString::fromUtf8("&Visualizar"), this);
  btnVisualiza->setObjectName("btnVisualiza");
  btnInserir = new QPushButton(QString::fromUtf8("&Inserir na Árvore"), this);
  btnInserir->setObjectName("btnInserir");
  frVG = new TFrameCheckListBox(this);
  frVG->Panel->setText(QString::fromUtf8("&Matrizes Resultantes:"));
  frVG->Panel->setBuddy(frVG->lbItems);
  auto* Res = new QHBoxLayout;
  Res->addWidget(lbResName);
  Res->addWidget(edResName, 1);
  auto* Side = new QVBoxLayout;
  Side->addWidget(gbOptions);
  Side->addWidget(btnVisualiza);
  Side->addWidget(btnInserir);
  Side->addStretch(1);
  auto* Lower = new QHBoxLayout;
  Lower->addWidget(frVG, 1);
  Lower->addLayout(Side);
  // Position 1 falls between the top row and the buttons. A descendant that later inserts at 1
  // pushes the result name and the result list further down.
  FMain->insertLayout(1, Res);
  FMain->insertLayout(2, Lower, 1);
  // The window has no parent, so Qt does not free it with the dialog; the destructor does. The
  // QPointer turns null if the window is destroyed earlier, and the delete then does nothing.
  TextWindow = new TfoGeral_SaidaEmTexto;
  connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
  connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(); });
}

TfoMatriz_OperacoesGerais::~TfoMatriz_OperacoesGerais() { delete TextWindow.data(); }

bool TfoMatriz_OperacoesGerais::FillList() {
  LBSimb->clear();
  TqxApplication* App = ApplicationModule();
  if (!App) return false;
  std::vector<TqxVarListItem> Items;
  ListVariables(Items, App->NameTable(), {vtMatrix}, false);
  for (const auto& [Text, Var] : Items) LBSimb->addItem(QString::fromStdString(Text));
  return LBSimb->count() > 0;
}

// Takes ownership of the result. The caption is read before the move, since afterwards Result no
// longer holds the object.
void TfoMatriz_OperacoesGerais::InsertItem(TqxMatrixResult Result) {
  QString Text;
  if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&Result)) {
    // An empty pointer is dropped before a row is added, so a row always has an object behind it.
    if (!*M) return;
    Text = QString::fromStdString((*M)->GetName() + " - " + (*M)->GetMLab());
  } else if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&Result)) {
    if (!*V) return;
    Text = QString::fromStdString((*V)->Name);
  }
  frVG->AddItem(Text, static_cast<int>(FResults.size()));
  FResults.push_back(std::move(Result));
}

QString TfoMatriz_OperacoesGerais::ItemText(int Index) const { return frVG->lbItems->item(Index)->text(); }

void TfoMatriz_OperacoesGerais::SetChecked(int Index, bool Checked) {
  frVG->lbItems->item(Index)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
  // Changing the state from code is not a click, so the frame's click handler is called by hand.
  frVG->lbItemsClickCheck();
}

void TfoMatriz_OperacoesGerais::btnInserirClick() {
  TqxApplication* App = ApplicationModule();
  if (chbArm->isChecked() && App) {
    for (int I = 0; I < frVG->lbItems->count(); ++I) {
      if (frVG->lbItems->item(I)->checkState() != Qt::Checked) continue;
      // The move leaves a null pointer in FResults, and the element itself stays until the loop is
      // over; erasing it here would shift the later rows against their results.
      TqxMatrixResult& R = FResults[static_cast<std::size_t>(I)];
      if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&R))
        App->AddObject(std::move(*M));
      else if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&R))
        App->AddObject(std::move(*V));
    }
  }
  // Whatever was not handed over leaves the list and is freed: nothing else can hold it.
  FResults.clear();
  // Rows and results are emptied together, so the next InsertItem starts again at index 0 in both.
  frVG->lbItems->clear();
  frVG->lbItemsClickCheck();
}

void TfoMatriz_OperacoesGerais::btnVisualizaClick() {
  if (!SelectedEntry || !TextWindow) return;
  std::vector<std::string> Lines;
  // A data set is printed through AsMatrix like a matrix. A scalar gives no lines, yet the window
  // is still shown.
  if (SelectedKind == vtMatrix || SelectedKind == vtDataSet)
    SelectedEntry->AsMatrix()->Print(Lines);
  else if (SelectedKind == vtVector)
    SelectedEntry->AsVector()->Print(Lines);
  for (const std::string& L : Lines) TextWindow->AddLine(L);
  TextWindow->show();
  TextWindow->raise();
}

void TfoMatriz_OperacoesGerais::btnFecharClick() {
  TqxApplication* App = ApplicationModule();
  if (chbHTML->isChecked() && App) {
    // The output is created before the rows are examined, so it exists even when none is checked.
    TqxBXML_Output& Doc = App->NewOutput("Operações com Matrizes e Vetores");
    for (int I = 0; I < frVG->lbItems->count(); ++I) {
      if (frVG->lbItems->item(I)->checkState() != Qt::Checked) continue;
      const TqxMatrixResult& R = FResults[static_cast<std::size_t>(I)];
      // Objects are written by reference and remain owned by FResults, so the clear below has to
      // come after the loop.
      if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&R); M && *M) Doc.WriteObject(**M);
      if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&R); V && *V) Doc.WriteObject(**V);
    }
  }
  FResults.clear();
  frVG->lbItems->clear();
  close();
}
