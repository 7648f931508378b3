/*
 * Lets the user describe a nonlinear fit (method, model expression, parameters, outputs, iteration
 * limits) and hands it to TqxNLinAnalysis, which does the computing. The parameter grid is the
 * shared state: the small parameter dialog is filled from a row, checks its fields against the
 * main dialog's names, method and data set, and is written back to the grid once accepted. The
 * buttons are then enabled again from the grid's contents. Applying copies the widgets into a
 * TqxNLinOptions, builds the analysis, and then opens an output document and executes. Printed
 * results go to that document, stored ones back through StoreObject.
 */
#include "foDataSet_ModelosNaoLineares.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "kpStringGrids.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxQtText.h"

namespace {

constexpr int NLinDlgHelpModel = 1060;
constexpr int NLinDlgHelpParameter = 1061;
// Column indexes of the parameter grid, shared by the titles, the parameter dialog and the run;
// they must stay within the three columns set in the constructor.
constexpr int NLinDlgName = 0, NLinDlgInitial = 1, NLinDlgDerivative = 2;

// Strips spaces and tabs from both ends, leaving other characters alone: " b0\t" gives "b0". For a
// blank text the first loop stops at the end and the second cannot go below a, so the result is
// empty, which callers read as "not given".
std::string NLinDlgTrim(const std::string& S) {
  std::size_t a = 0, b = S.size();
  while (a < b && (S[a] == ' ' || S[a] == '\t')) ++a;
  while (b > a && (S[b - 1] == ' ' || S[b - 1] == '\t')) --b;
  return S.substr(a, b - a);
}

}  // namespace

// ---- main dialog ------------------------------------------------------------------------------

TfoDataSet_ModelosNaoLineares::TfoDataSet_ModelosNaoLineares(QWidget* Parent) : TfoDataSet_Base_3(Parent) {
  setObjectName("foDataSet_ModelosNaoLineares");
  setWindowTitle(U("Análise de Modelos Não Lineares"));
  PageControl1->setTabText(0, U("Modelo"));
  btnAplicar->setText("&Aplicar");
  // There is no weight in a nonlinear fit.
  for (QWidget* W : std::initializer_list<QWidget*>{l_Peso, sbIncluiPeso, btnPeso, edPeso})
    if (W) W->hide();

  cbMetodo = Named<QComboBox>("cbMetodo", Panel1);
  // The order matters: Method() casts the index chosen here straight to TqxNLinMethod, so a method
  // added or moved here must match that enumeration.
  for (const char* M : {"Gauss-Newton", "Hartley", "Marquardt", "DUD"}) cbMetodo->addItem(M);
  edModelo = Named<QLineEdit>("edModelo", Panel1);
  edModelo->setToolTip(U("Expressão que define o modelo não linear"));
  btn_Expressao = Named<QPushButton>("btn_Expressao", U("&Expressão ..."), Panel1);
  sgParametros = Named<TkpStringAlignGrid>("sgParametros", Panel1);
  sgParametros->SetColCount(3);
  // One title row and one blank data row. A blank row 1 stands for "no parameters yet";
  // RunParameterDialog fills it first and sbRemoverClick restores it, so the grid keeps at least
  // two rows.
  sgParametros->SetRowCount(2);
  sgParametros->SetFixedCols(0);
  sgParametros->SetFixedRows(1);
  sgParametros->SetOptions(sgParametros->Options().With(goRowSelect));
  sgParametros->SetCell(NLinDlgName, 0, "Parâmetro");
  sgParametros->SetCell(NLinDlgInitial, 0, "Valor Inicial");
  sgParametros->SetCell(NLinDlgDerivative, 0, "Derivada Relativa ao Parâmetro");
  sgParametros->FitColsToTitles();
  sgParametros->FitWidthToCols();
  sgParametros->setMinimumHeight(90);
  sbAdicionar = Named<QPushButton>("sbAdicionar", "A&dicionar", Panel1);
  sbEditar = Named<QPushButton>("sbEditar", "&Editar", Panel1);
  sbRemover = Named<QPushButton>("sbRemover", "E&xcluir", Panel1);
  sbEditar->setEnabled(false);
  sbRemover->setEnabled(false);

  auto* Model = new QVBoxLayout;
  auto* MethodRow = new QHBoxLayout;
  auto* MethodLabel = new QLabel(U("Método:"), Panel1);
  MethodLabel->setBuddy(cbMetodo);
  MethodRow->addWidget(MethodLabel);
  MethodRow->addWidget(cbMetodo, 1);
  Model->addLayout(MethodRow);
  auto* ModelLabel = new QLabel(U("Especificação do &Modelo:"), Panel1);
  ModelLabel->setBuddy(edModelo);
  Model->addWidget(ModelLabel);
  auto* ModelRow = new QHBoxLayout;
  ModelRow->addWidget(edModelo, 1);
  ModelRow->addWidget(btn_Expressao);
  Model->addLayout(ModelRow);
  Model->addWidget(new QLabel(U("Parâmetros:"), Panel1));
  Model->addWidget(sgParametros, 1);
  Model->addLayout(ButtonRow({sbAdicionar, sbEditar, sbRemover}));
  // Goes in at the top of the right column with stretch 1, so the model area, and within it the
  // grid, takes the spare height.
  FRightColumn->insertLayout(0, Model, 1);

  // Second page: outputs and iterations.
  auto* Page = new QHBoxLayout(TabSheet2);
  auto* Out = new QGroupBox(U(" Saídas "), TabSheet2);
  auto* Grid = new QGridLayout(Out);
  Grid->addWidget(new QLabel("Imprime", Out), 0, 1);
  Grid->addWidget(new QLabel("Armazena", Out), 0, 2);
  struct TRow {
    const char* Caption;
    const char* PrintName;
    const char* StoreName;
    QCheckBox** Print;
    QCheckBox** Store;
    bool Checked;
  };
  // Each row carries the addresses of two member pointers, so the loop below both creates the
  // boxes and sets the members that btnAplicarClick reads. Checked applies to the print box alone.
  const TRow Rows[] = {
      {"&Dados do Modelo:", "chbIDSFrame", "chbADSFrame", &chbIDSFrame, &chbADSFrame, false},
      {"&Matriz das Covariâncias:", "chbIMatCov", "chbAMatCov", &chbIMatCov, &chbAMatCov, true},
      {"&Estimativas dos Parâmetros:", "chbIEstPar", "chbAEstPar", &chbIEstPar, &chbAEstPar, true},
      {"&Passos do Processo Iterativo:", "chbIIter", "chbAIter", &chbIIter, &chbAIter, false},
      {"C&orrelações Entre Estimativas:", "chbICorr", "chbACorr", &chbICorr, &chbACorr, true},
  };
  // Row 0 holds the column headings, so the options start at row 1.
  int r = 1;
  for (const TRow& R : Rows) {
    *R.Print = Named<QCheckBox>(R.PrintName, Out);
    *R.Store = Named<QCheckBox>(R.StoreName, Out);
    (*R.Print)->setChecked(R.Checked);
    auto* L = new QLabel(U(R.Caption), Out);
    // The caption's shortcut letter goes to the print box; the store box has no shortcut of its
    // own.
    L->setBuddy(*R.Print);
    Grid->addWidget(L, r, 0);
    // Each box under the middle of its column's heading.
    Grid->addWidget(*R.Print, r, 1, Qt::AlignHCenter);
    Grid->addWidget(*R.Store, r, 2, Qt::AlignHCenter);
    ++r;
  }
  // After five options r is 6, an empty row that absorbs the spare height and keeps the options
  // together at the top.
  Grid->setRowStretch(r, 1);
  Page->addWidget(Out, 1);
  auto* Iter = new QGroupBox(U(" Iterações "), TabSheet2);
  auto* Form = new QFormLayout(Iter);
  // Both limits stay as text here and are passed on as text by btnAplicarClick; this dialog checks
  // only their length.
  pfIteracoes = Named<QLineEdit>("pfIteracoes", "30", Iter);
  pfIteracoes->setMaxLength(6);
  pfPrecisao = Named<QLineEdit>("pfPrecisao", "0.00001", Iter);
  pfPrecisao->setMaxLength(10);
  // Wide enough for the characters each may hold.
  pfIteracoes->setMinimumWidth(pfIteracoes->fontMetrics().horizontalAdvance(QString(7, QLatin1Char('0'))));
  // One character more than the maximum length: 11 digits for 10 here, 7 for 6 above.
  pfPrecisao->setMinimumWidth(pfPrecisao->fontMetrics().horizontalAdvance(QString(11, QLatin1Char('0'))));
  Form->addRow(U("&Número máximo"), pfIteracoes);
  Form->addRow(U("P&recisão"), pfPrecisao);
  Page->addWidget(Iter);

  // The modal run goes through a replaceable function, so the dialog's result can be supplied
  // without showing it. It must hold a callable before RunParameterDialog is used, since calling
  // an empty std::function throws.
  ExecParameterDialog = [](TfoGeral_MNL_Dados_Do_Parametro& F) { return F.exec(); };
  connect(cbMetodo, &QComboBox::currentIndexChanged, this, [this] { cbMetodoChange(); });
  connect(btn_Expressao, &QPushButton::clicked, this, GuardedSlot([this] { btn_ExpressaoClick(); }));
  connect(sbAdicionar, &QPushButton::clicked, this, GuardedSlot([this] { AdicionarClick(); }));
  connect(sbEditar, &QPushButton::clicked, this, GuardedSlot([this] { sbEditarClick(); }));
  connect(sbRemover, &QPushButton::clicked, this, GuardedSlot([this] { sbRemoverClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
  connect(Help, &QPushButton::clicked, this, [this] { HelpClick(); });
  // The grid is still blank, so this leaves Apply, Edit and Remove disabled until a parameter is
  // added.
  UpdateButtons();
}

TqxNLinMethod TfoDataSet_ModelosNaoLineares::Method() const {
  // A combo box with no selection reports -1, which is taken as the first method.
  const int i = cbMetodo->currentIndex();
  return static_cast<TqxNLinMethod>(i < 0 ? 0 : i);
}

// The grid keeps its derivative column for every method.
void TfoDataSet_ModelosNaoLineares::cbMetodoChange() {}

void TfoDataSet_ModelosNaoLineares::btn_ExpressaoClick() { EditExpressionInto(*edModelo); }

// Returns one trimmed name per data row, blank ones included, so entry k always belongs to grid
// row k + 1. OKBtnClick relies on this when it turns a row into an index; skipping blanks would
// break it.
std::vector<std::string> TfoDataSet_ModelosNaoLineares::ParameterNames() const {
  std::vector<std::string> N;
  for (int i = 1; i < sgParametros->RowCount(); ++i) N.push_back(NLinDlgTrim(sgParametros->GetCell(NLinDlgName, i)));
  return N;
}

// Looks at the names, not at the row count, because an empty list still has its blank row.
bool TfoDataSet_ModelosNaoLineares::HasParameter() const {
  for (const std::string& N : ParameterNames())
    if (!N.empty()) return true;
  return false;
}

// To be called after each change to the grid. It depends on whether a parameter exists, not on
// which row is current, so the edit and remove handlers still check the row themselves.
void TfoDataSet_ModelosNaoLineares::UpdateButtons() {
  const bool Any = HasParameter();
  btnAplicar->setEnabled(Any);
  sbEditar->setEnabled(Any);
  sbRemover->setEnabled(Any);
}

// Row 0, the title row, means "add a new parameter"; a higher Row edits that row. Cancelling
// returns false before the grid is touched.
bool TfoDataSet_ModelosNaoLineares::RunParameterDialog(int Row) {
  TfoGeral_MNL_Dados_Do_Parametro Form(this, Row);
  if (Row > 0) {
    Form.edNomeParametro->setText(Q(sgParametros->GetCell(NLinDlgName, Row)));
    Form.edValorInicial->setText(Q(sgParametros->GetCell(NLinDlgInitial, Row)));
    Form.edDerivada->setText(Q(sgParametros->GetCell(NLinDlgDerivative, Row)));
  }
  // Called here as well as from showEvent, so the derivative field gets its state even when
  // ExecParameterDialog does not show the form.
  Form.FormShow();
  if (ExecParameterDialog(Form) != QDialog::Accepted) return false;
  int Target = Row;
  if (Target == 0) {
    // The blank row is used before the grid grows. With no parameter the count stays 2 and Target
    // is 1; with one parameter it becomes 3 and Target is 2.
    if (HasParameter()) sgParametros->SetRowCount(sgParametros->RowCount() + 1);
    Target = sgParametros->RowCount() - 1;
  }
  sgParametros->SetCell(NLinDlgName, Target, NLinDlgTrim(S(Form.edNomeParametro->text())));
  sgParametros->SetCell(NLinDlgInitial, Target, NLinDlgTrim(S(Form.edValorInicial->text())));
  sgParametros->SetCell(NLinDlgDerivative, Target, NLinDlgTrim(S(Form.edDerivada->text())));
  // Makes the row just written the current one, so a following edit or removal acts on it.
  sgParametros->SetCurrentRow(Target);
  return true;
}

void TfoDataSet_ModelosNaoLineares::AdicionarClick() {
  RunParameterDialog(0);
  UpdateButtons();
}

// A data row must be chosen: the grid's current row (its focus is not needed, so the buttons
// work as well from the keyboard).
void TfoDataSet_ModelosNaoLineares::sbEditarClick() {
  const int Row = sgParametros->CurrentRow();
  // Row 0 holds the titles and must not be edited as a parameter; besides, RunParameterDialog
  // would take 0 as a request to add.
  if (Row < 1 || Row >= sgParametros->RowCount()) {
    GetNotifier().info("Selecione o parâmetro que deseja editar.");
    return;
  }
  RunParameterDialog(Row);
  UpdateButtons();
}

void TfoDataSet_ModelosNaoLineares::sbRemoverClick() {
  const int Row = sgParametros->CurrentRow();
  if (Row < 1 || Row >= sgParametros->RowCount()) {
    GetNotifier().info("Selecione o parâmetro que deseja remover.");
    return;
  }
  // With a single data row left, its cells are cleared instead of deleting it, which brings back
  // the blank row that stands for an empty list.
  if (sgParametros->RowCount() == 2) {
    for (int c = 0; c < 3; ++c) sgParametros->SetCell(c, 1, "");
  } else {
    sgParametros->DeleteRows(Row, 1);
  }
  UpdateButtons();
}

// Collects and checks the options in order: model, then the parameters row by row. The first
// failure shows its message and returns, so nothing has been run or opened by then.
void TfoDataSet_ModelosNaoLineares::btnAplicarClick() {
  if (!DataSet) return;
  TqxNLinOptions O;
  O.Model = S(edModelo->text());
  // Trimming serves only to detect a blank model; the expression is passed on as typed.
  if (NLinDlgTrim(O.Model).empty()) {
    GetNotifier().info("Definição do modelo é obrigatória");
    return;
  }
  O.MaxIterationsText = S(pfIteracoes->text());
  O.PrecisionText = S(pfPrecisao->text());
  O.Method = Method();
  // ParamNames and Initial grow together, and so does Derivatives when the method uses them;
  // otherwise Derivatives stays empty. Entry i - 1 of each describes grid row i.
  for (int i = 1; i < sgParametros->RowCount(); ++i) {
    const std::string Name = NLinDlgTrim(sgParametros->GetCell(NLinDlgName, i));
    // Apply is enabled as soon as one name exists, so a nameless row elsewhere has to be caught
    // here.
    if (Name.empty()) {
      GetNotifier().info("Parâmetro, derivada ou valor inicial não informado");
      return;
    }
    O.ParamNames.push_back(Name);
    O.Initial.push_back(StrToValue(sgParametros->GetCell(NLinDlgInitial, i)));
    if (UsesDerivatives()) {
      // Parameters added under DUD have none: the method chosen since needs them.
      if (NLinDlgTrim(sgParametros->GetCell(NLinDlgDerivative, i)).empty()) {
        GetNotifier().error(NLinNoDerivativeText(Name, O.Method));
        return;
      }
      O.Derivatives.push_back(sgParametros->GetCell(NLinDlgDerivative, i));
    }
  }
  O.Filter = S(edFiltro->text());
  O.Groups = EntryTexts(*lbGrupos);
  // Output bits run from 1 in pairs, print odd and store even, in the order of the options page.
  // The third option, the parameter estimates, has 5 for print and 6 for store. Changing a number
  // here changes which output is requested.
  const std::pair<QCheckBox*, int> Boxes[] = {{chbIDSFrame, 1}, {chbADSFrame, 2}, {chbIMatCov, 3}, {chbAMatCov, 4},
                                               {chbIEstPar, 5},  {chbAEstPar, 6},  {chbIIter, 7},   {chbAIter, 8},
                                               {chbICorr, 9},    {chbACorr, 10}};
  for (const auto& [Box, Bit] : Boxes) O.Bits[static_cast<std::size_t>(Bit)] = Box->isChecked();

  // Every refusal is raised here, before the output document is made.
  TqxNLinAnalysis Analysis(*DataSet, O);
  // Without an application module Output is null, and both Execute and WriteHelpLink receive that
  // null.
  TqxApplication* App = ApplicationModule();
  TqxBXML_Output* Output = App ? &App->NewOutput(NLinTitle) : nullptr;
  // Ownership of each result moves through the callback into StoreObject. The lambda captures this
  // dialog, so it must not be called after the dialog is gone.
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  Analysis.Execute(Output, Store, this);
  WriteHelpLink(Output, "Mais detalhes sobre Modelos Não Lineares", "Ajuda/Nao_Linear/Conceitos Gerais.htm");
}

void TfoDataSet_ModelosNaoLineares::HelpClick() { HelpDisplayContext(NLinDlgHelpModel); }

// ---- parameter dialog -------------------------------------------------------------------------

TfoGeral_MNL_Dados_Do_Parametro::TfoGeral_MNL_Dados_Do_Parametro(TfoDataSet_ModelosNaoLineares* Main, int EditedRow)
    : QDialog(Main), FMain(Main), FEditedRow(EditedRow) {
  setObjectName("foGeral_MNL_Dados_Do_Parametro");
  setWindowTitle(U(" Informações Sobre os Parâmetros do Modelo"));
  auto* Layout = new QVBoxLayout(this);
  auto* Box = new QGroupBox(U(" Parâmetro "), this);
  auto* Form = new QFormLayout(Box);
  edNomeParametro = new QLineEdit(Box);
  edNomeParametro->setObjectName("edNomeParametro");
  edValorInicial = new QLineEdit(Box);
  edValorInicial->setObjectName("edValorInicial");
  edDerivada = new QLineEdit(Box);
  edDerivada->setObjectName("edDerivada");
  btn_Expressao = new QPushButton(U("&Expressão ..."), Box);
  btn_Expressao->setObjectName("btn_Expressao");
  // Disabled until FormShow has asked the main dialog whether the current method uses derivatives.
  edDerivada->setEnabled(false);
  btn_Expressao->setEnabled(false);
  Form->addRow("&Nome", edNomeParametro);
  Form->addRow("&Valor Inicial", edValorInicial);
  auto* DerivRow = new QHBoxLayout;
  DerivRow->addWidget(edDerivada, 1);
  DerivRow->addWidget(btn_Expressao);
  auto* DerivLabel = new QLabel("&Derivada", Box);
  DerivLabel->setBuddy(edDerivada);
  Form->addRow(DerivLabel, DerivRow);
  Layout->addWidget(Box);
  OKBtn = new QPushButton("&OK", this);
  CancelBtn = new QPushButton("&Cancelar", this);
  HelpBtn = new QPushButton("A&juda", this);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  for (QPushButton* B : {OKBtn, CancelBtn, HelpBtn}) Buttons->addWidget(B);
  Layout->addLayout(Buttons);
  OKBtn->setDefault(true);
  // OK runs the checks first and closes the dialog only when they pass; Cancel rejects directly.
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpClick(); });
  connect(btn_Expressao, &QPushButton::clicked, this, [this] { btn_ExpressaoClick(); });
}

void TfoGeral_MNL_Dados_Do_Parametro::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
  edNomeParametro->setFocus();
}

// The derivative field and its button follow the main dialog's method. When they are disabled,
// text already loaded from the grid stays in the field and is written back on acceptance, so
// switching methods does not lose derivatives.
void TfoGeral_MNL_Dados_Do_Parametro::FormShow() {
  const bool Uses = FMain && FMain->UsesDerivatives();
  edDerivada->setEnabled(Uses);
  btn_Expressao->setEnabled(Uses);
}

void TfoGeral_MNL_Dados_Do_Parametro::btn_ExpressaoClick() {
  if (!FMain || !FMain->DataSet) return;
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor =
      TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(nullptr, this);
  Editor->SetDataSet(FMain->DataSet);
  // The expression replaces the derivative only when the editor is accepted; cancelling keeps what
  // was typed.
  if (Editor->exec() == QDialog::Accepted) edDerivada->setText(Q(Editor->Expression));
}

// NLinCheckParameter answers with a message, and an empty one means the entries are valid.
// Otherwise the dialog stays open, shows the message and moves the focus. The edited row becomes
// an index into Names: row 3 gives 2, and a new parameter gives -1.
void TfoGeral_MNL_Dados_Do_Parametro::OKBtnClick() {
  if (!FMain || !FMain->DataSet) return;
  const std::vector<std::string> Names = FMain->ParameterNames();
  const std::string Message =
      NLinCheckParameter(S(edNomeParametro->text()), S(edValorInicial->text()), S(edDerivada->text()),
                         FMain->UsesDerivatives(), Names, FEditedRow > 0 ? FEditedRow - 1 : -1, *FMain->DataSet);
  if (Message.empty()) {
    accept();
    return;
  }
  // The kind of notice is chosen from the message text: one starting with "Identificador" or equal
  // to NLinNoDerivativeMessage is an error, the rest are information. Rewording those messages
  // changes this choice.
  if (Message.rfind("Identificador", 0) == 0)
    GetNotifier().error(Message);
  else if (Message == NLinNoDerivativeMessage)
    GetNotifier().error(NLinNoDerivativeText(S(edNomeParametro->text()), FMain->Method()));
  else
    GetNotifier().info(Message);
  // The name field is the default. The searches are case-sensitive, and "Derivada" is tested last,
  // so it wins if a message contains both phrases.
  QLineEdit* Focus = edNomeParametro;
  if (Message.find("Valor inicial") != std::string::npos) Focus = edValorInicial;
  if (Message.find("Derivada") != std::string::npos) Focus = edDerivada;
  Focus->setFocus();
}

void TfoGeral_MNL_Dados_Do_Parametro::HelpClick() { HelpDisplayContext(NLinDlgHelpParameter); }
