/*
 * Lets the user pick variables and functions in dialogs and turns the choice into charts, one node
 * object per chart type. DialogToNode copies the dialog's lists into the node, NodeToDialog puts
 * them back, and each subclass calls its base first, so the lists build up along the inheritance
 * chain. Prepare fetches data set, groups and filter and has to come before Execute.
 * TqxGraphicNode::Execute then builds GroupSets, which Sets() and the derived Execute methods
 * read, and opens a text block that the derived method closes. Finished charts go through
 * qxGraphicNodesRegister or AddChartsToTree to the output and the object tree.
 */
#include "qxGraphicNodes.h"

#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "SysUtilsEx.h"
#include "foChart.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "foGeral_EditorDeExpressoesAritmeticas.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxAvaliator.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxFreqTables.h"
#include "qxGlibText.h"
#include "qxGraficos.h"
#include "HTMLHelpViewer.h"
#include "qxNotifier.h"
#include "qxVec.h"

namespace {

// Extended selection lets one click on an add or remove button act on several entries, which is
// why the click handlers loop over the whole list. Parent owns the widget.
QListWidget* qxGraphicNodesList(QWidget* Parent) {
  auto* L = new QListWidget(Parent);
  L->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return L;
}

// Writes the chart's block, then hands its window to the object tree.
void qxGraphicNodesRegister(TqxGenericNode& Node, std::unique_ptr<TqxChartDocument> Doc, const std::string& Caption,
                            bool Write) {
  // A builder that returned no chart leaves neither a block nor a window.
  if (!Doc) return;
  Doc->Caption = Caption;
  // Has to run while Doc still owns the chart: the move into TfoChart below leaves Doc empty.
  if (Write) Node.WriteMatrices({Doc.get()});
  auto* W = new TfoChart(std::move(Doc));
  W->SetCaption(Caption);
  std::vector<TqxTreeEntry> Entries;
  Entries.emplace_back(W);
  Node.AddChartsToTree(std::move(Entries));
}

}  // namespace

// ---- Dialogs -----------------------------------------------------------------------------------------

TfoGRF_Geral_A::TfoGRF_Geral_A(QWidget* Parent) : TfoGeral_Arvore_DialogoBase(Parent) {
  setWindowTitle(QStringLiteral("GRF_Geral_A"));
  auto* Grid = new QGridLayout(ClientArea());
  lbVars = qxGraphicNodesList(ClientArea());
  lbVars->setObjectName(QStringLiteral("lbVars"));
  lbY = qxGraphicNodesList(ClientArea());
  lbY->setObjectName(QStringLiteral("lbY"));
  btnAddY = new QPushButton(QStringLiteral(">"), ClientArea());
  btnRemY = new QPushButton(QStringLiteral("<"), ClientArea());
  btnExpY = new QPushButton(QStringLiteral("Expressão..."), ClientArea());
  memAtributos = new QPlainTextEdit(ClientArea());
  memAtributos->setReadOnly(true);
  memAtributos->setMaximumHeight(80);
  Grid->addWidget(new QLabel(QStringLiteral("Variáveis:"), ClientArea()), 0, 0);
  // Spans rows 1 to 3, while the two buttons take rows 1 and 2. Row 3 holds only the list, so
  // stretching it leaves the buttons at the top.
  Grid->addWidget(lbVars, 1, 0, 3, 1);
  Grid->addWidget(btnAddY, 1, 1);
  Grid->addWidget(btnRemY, 2, 1);
  FRight = new QWidget(ClientArea());
  // The layout of FRight must stay a QVBoxLayout: the derived dialogs cast it back to that type to
  // append their own widgets.
  auto* Right = new QVBoxLayout(FRight);
  Right->setContentsMargins(0, 0, 0, 0);
  Right->addWidget(new QLabel(QStringLiteral("Variáveis Y:"), FRight));
  Right->addWidget(lbY);
  Right->addWidget(btnExpY);
  // The attributes under the list they describe, beside the column that derived dialogs extend:
  // the dialog stays low enough to show whole beside the manager's tree.
  Grid->addWidget(FRight, 0, 2, 6, 1);
  Grid->addWidget(new QLabel(QStringLiteral("Atributos da Variável:"), ClientArea()), 4, 0, 1, 2);
  Grid->addWidget(memAtributos, 5, 0, 1, 2);
  Grid->setRowStretch(3, 1);   // the list takes the height, the captions stay by what they name
  btnRemY->setEnabled(false);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1151); });
  // An accepted expression becomes a plain text entry of lbY, next to the column names. Nodes
  // later take the column to draw from it with AssignTarget.
  connect(btnExpY, &QPushButton::clicked, this, [this] {
    if (DataSet == nullptr) return;
    auto Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(DataSet);
    if (Editor->exec() == QDialog::Accepted && !Editor->Expression.empty())
      lbY->addItem(QString::fromStdString(Editor->Expression));
    btnRemY->setEnabled(lbY->count() > 0);
  });
  connect(btnAddY, &QPushButton::clicked, this, [this] { btnAddYClick(); });
  connect(btnRemY, &QPushButton::clicked, this, [this] { btnRemYClick(); });
  // Only the first 30 characters of the entry are looked up as a column name. When the lookup
  // fails, by null or by exception, the memo keeps the text of the variable clicked before.
  connect(lbVars, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    if (DataSet == nullptr || Item == nullptr) return;
    std::vector<std::string> Lines;
    try {   // an expression entry names no column
      const TqxDataSetCol* Col = DataSet->GetStruct().ColByName(Item->text().left(30).toStdString());
      if (Col == nullptr) return;
      DescribeColumn(Lines, *Col);
    } catch (const std::exception&) {
      return;
    }
    QStringList Q;
    for (const auto& L : Lines) Q << QString::fromStdString(L);
    memAtributos->setPlainText(Q.join(QLatin1Char('\n')));
    memAtributos->setToolTip(QStringLiteral("Atributos da variável < %1 >").arg(Item->text()));
  });
}

// Takes all entries in display order, repeats included, whether selected or not. Selection matters
// only to the add and remove buttons.
std::vector<std::string> TfoGRF_Geral_A::Items(const QListWidget* List) {
  std::vector<std::string> R;
  for (int i = 0; i < List->count(); ++i) R.push_back(List->item(i)->text().toStdString());
  return R;
}

// Replaces the whole content, so any selection in the list is lost. No button is clicked here, and
// callers must set the state of the remove button themselves.
void TfoGRF_Geral_A::SetItems(QListWidget* List, const std::vector<std::string>& Values) {
  List->clear();
  // One insertion for the whole list, not one per item: the graph manager fills every node's
  // dialog once when it opens.
  QStringList Texts;
  Texts.reserve(static_cast<qsizetype>(Values.size()));
  for (const auto& V : Values) Texts << QString::fromStdString(V);
  List->addItems(Texts);
}

// Entries are appended in the row order of lbVars, not in the order they were clicked: selecting
// row 4 and then row 1 adds row 1 first. They also stay in lbVars.
void TfoGRF_Geral_A::btnAddYClick() {
  for (int i = 0; i < lbVars->count(); ++i)
    if (lbVars->item(i)->isSelected()) lbY->addItem(lbVars->item(i)->text());
  btnRemY->setEnabled(lbY->count() > 0);
}

void TfoGRF_Geral_A::btnRemYClick() {
  // Runs from the end because a removal moves the later rows up. With rows 1 and 2 selected, an
  // upward loop would remove row 1, find the old row 2 at index 1 and step past it. takeItem hands
  // over ownership, hence the delete.
  for (int i = lbY->count() - 1; i >= 0; --i)
    if (lbY->item(i)->isSelected()) delete lbY->takeItem(i);
  btnRemY->setEnabled(lbY->count() > 0);
}

TfoGRF_Geral_ABA::TfoGRF_Geral_ABA(QWidget* Parent) : TfoGRF_Geral_A(Parent) {
  setWindowTitle(QStringLiteral("GRF_Geral_ABA"));
  // The base constructor has already run, so FRight and its layout exist and the X widgets land
  // below the Y widgets.
  auto* Right = static_cast<QVBoxLayout*>(FRight->layout());
  laP1 = new QLabel(QStringLiteral("Variáveis X:"), FRight);
  lbX = qxGraphicNodesList(FRight);
  lbX->setObjectName(QStringLiteral("lbX"));
  auto* Row = new QHBoxLayout;
  btnAddX = new QPushButton(QStringLiteral(">"), FRight);
  btnDelX = new QPushButton(QStringLiteral("<"), FRight);
  btnExpX = new QPushButton(QStringLiteral("Expressão..."), FRight);
  Row->addWidget(btnAddX);
  Row->addWidget(btnDelX);
  Row->addWidget(btnExpX);
  Right->addWidget(laP1);
  Right->addWidget(lbX);
  Right->addLayout(Row);
  btnDelX->setEnabled(false);
  // Passing this as context object makes the dialog the receiver of the connection, which is what
  // lets TfoGRF_Geral_ABAn disconnect these handlers by receiver.
  connect(btnAddX, &QPushButton::clicked, this, [this] { btnAddXClick(); });
  connect(btnDelX, &QPushButton::clicked, this, [this] { btnDelXClick(); });
  connect(btnExpX, &QPushButton::clicked, this, [this] {
    if (DataSet == nullptr) return;
    auto Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(DataSet);
    if (Editor->exec() == QDialog::Accepted && !Editor->Expression.empty())
      lbX->addItem(QString::fromStdString(Editor->Expression));
    btnDelX->setEnabled(lbX->count() > 0);
  });
}

// Takes any variable without looking at its type; the factor check exists only in
// btnAddXFactorClick.
void TfoGRF_Geral_ABA::btnAddXClick() {
  for (int i = 0; i < lbVars->count(); ++i)
    if (lbVars->item(i)->isSelected()) lbX->addItem(lbVars->item(i)->text());
  btnDelX->setEnabled(lbX->count() > 0);
}

// Same backward removal as in btnRemYClick. TfoGRF_Geral_ABAn also calls it and then updates its
// add button.
void TfoGRF_Geral_ABA::btnDelXClick() {
  for (int i = lbX->count() - 1; i >= 0; --i)
    if (lbX->item(i)->isSelected()) delete lbX->takeItem(i);
  btnDelX->setEnabled(lbX->count() > 0);
}

TfoGRF_Geral_ABAn::TfoGRF_Geral_ABAn(int AMaxFactors, QWidget* Parent) : TfoGRF_Geral_ABA(Parent), MaxFactors(AMaxFactors) {
  setWindowTitle(QStringLiteral("GRF_Geral_ABAn"));
  laP1->setText(QStringLiteral("Fator(es):"));
  // An expression would enter lbX without passing the factor check of btnAddXFactorClick, so this
  // way in is closed.
  btnExpX->hide();
  btnExpX->setEnabled(false);
  // The factor rule replaces the plain add and delete.
  disconnect(btnAddX, nullptr, this, nullptr);
  // If the base handlers stayed connected, one click would run both: the plain add would put the
  // variable in unchecked, and the factor add would follow it.
  disconnect(btnDelX, nullptr, this, nullptr);
  connect(btnAddX, &QPushButton::clicked, this, [this] { btnAddXFactorClick(); });
  connect(btnDelX, &QPushButton::clicked, this, [this] { btnDelXFactorClick(); });
}

// Keeps the add button in step with the limit. With MaxFactors 2 it is enabled at one entry and
// disabled at two; with MaxFactors 0 its state is never touched.
void TfoGRF_Geral_ABAn::UpdateAddX() {
  btnDelX->setEnabled(lbX->count() > 0);
  if (MaxFactors > 0) btnAddX->setEnabled(lbX->count() < MaxFactors);
}

void TfoGRF_Geral_ABAn::btnAddXFactorClick() {
  for (int i = 0; i < lbVars->count(); ++i) {
    QListWidgetItem* Item = lbVars->item(i);
    if (!Item->isSelected()) continue;
    // Tested per item, since one click can bring several: with MaxFactors 1 and two factors
    // selected, the first goes in and the loop ends. Refused variables don't count towards the
    // limit.
    if (MaxFactors > 0 && lbX->count() >= MaxFactors) break;
    const std::string Name = Item->text().toStdString();
    // Without a data set no variable counts as a factor, so each selected one is reported instead
    // of added.
    if (DataSet != nullptr && DataSet->IsFactor(Name))
      lbX->addItem(Item->text());
    else
      GetNotifier().info("Variável " + Name + " deve ser do tipo fator");
  }
  UpdateAddX();
}

// Removing an entry may bring the list back under MaxFactors, so the add button has to be looked
// at again afterwards.
void TfoGRF_Geral_ABAn::btnDelXFactorClick() {
  btnDelXClick();
  UpdateAddX();
}

TfoGRF_Geral_ABAA::TfoGRF_Geral_ABAA(QWidget* Parent) : TfoGRF_Geral_ABA(Parent) {
  setWindowTitle(QStringLiteral("GRF_Geral_ABAA"));
  btnExpY->hide();
  auto* Right = static_cast<QVBoxLayout*>(FRight->layout());
  Right->addWidget(new QLabel(QStringLiteral("Lista de funções:"), FRight));
  sgExp = new TkpStringAlignGrid(FRight);
  sgExp->setObjectName(QStringLiteral("sgExp"));
  sgExp->SetColCount(4);
  sgExp->SetFixedCols(0);
  sgExp->SetRowCount(2);
  sgExp->setMinimumHeight(90);
  Right->addWidget(sgExp);
  auto* Row = new QHBoxLayout;
  btnAdd = new QPushButton(QStringLiteral("&Adicionar ..."), FRight);
  btnEditar = new QPushButton(QStringLiteral("&Editar ..."), FRight);
  btnRemover = new QPushButton(QStringLiteral("&Remover"), FRight);
  Row->addWidget(btnAdd);
  Row->addWidget(btnEditar);
  Row->addWidget(btnRemover);
  Right->addLayout(Row);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnEditar, &QPushButton::clicked, this, [this] { btnEditarClick(); });
  connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(); });
  // Must stay last: FillGrid uses sgExp, btnEditar and btnRemover, which are null until the lines
  // above have run.
  FillGrid();
}

void FillFunctionGrid(TkpStringAlignGrid& Grid, const std::vector<TqxFunctionRow>& Rows,
                      const char* const (&Header)[4]) {
  const int Count = static_cast<int>(Rows.size());
  // One title row plus one row per function, but never fewer than two: no function gives 2 rows,
  // one gives 2, three give 4.
  Grid.SetRowCount(std::max(2, Count + 1));
  // When the last function is removed the row count stays at 2 and the loop below writes nothing,
  // so row 1 would go on showing it without this call. The titles are written afterwards.
  Grid.ClearCells(false);
  for (int c = 0; c < 4; ++c) Grid.SetCell(c, 0, Header[c]);
  for (int r = 0; r < Count; ++r) {
    const TqxFunctionRow& F = Rows[static_cast<std::size_t>(r)];
    Grid.SetCell(0, r + 1, F.Expression);
    Grid.SetCell(1, r + 1, F.LowerText);
    Grid.SetCell(2, r + 1, F.UpperText);
    Grid.SetCell(3, r + 1, F.StepText);
  }
  // Every title whole, every column in view.
  Grid.FitColsToTitles();
  // Follows the column fit because the width of the grid depends on the final column widths.
  Grid.FitWidthToCols();
  Grid.viewport()->update();
}

// Each change to Functions ends here, whether made by the dialog or by
// TqxGeral_ABAA::NodeToDialog, so the grid and the two buttons follow the vector. Code that
// assigns Functions directly must call it too.
void TfoGRF_Geral_ABAA::FillGrid() {
  FillFunctionGrid(*sgExp, Functions, {"Funções", "Limite inferior", "Limite superior", "Acréscimo"});
  btnEditar->setEnabled(FunctionCount() > 0);
  btnRemover->setEnabled(FunctionCount() > 0);
}

void TfoGRF_Geral_ABAA::AddFunction(const TqxFunctionRow& Row) {
  Functions.push_back(Row);
  FillGrid();
}

// An index out of range is ignored, which covers both the title row and the empty row shown when
// there are no functions.
void TfoGRF_Geral_ABAA::ChangeFunction(int Index, const TqxFunctionRow& Row) {
  if (Index < 0 || Index >= FunctionCount()) return;
  Functions[static_cast<std::size_t>(Index)] = Row;
  FillGrid();
}

void TfoGRF_Geral_ABAA::RemoveFunction(int Index) {
  if (Index < 0 || Index >= FunctionCount()) return;
  Functions.erase(Functions.begin() + Index);
  FillGrid();
}

// Runs the builder modally. On cancel Row keeps its old value, so callers may pass a copy and
// store it only on true.
bool AskFunctionRow(QWidget* Parent, TqxFunctionRow& Row) {
  TFunctions Check;   // the builder compiles into a list of its own; the rows are the caller's
  TfoGeral_EditorDeExpressoesAritmeticas B(Parent);
  // Check is declared before B and so outlives the builder that points to it.
  B.Functions = &Check;
  // A row equal to the default one counts as new, and the boxes then keep whatever the builder
  // starts with.
  if (!(Row == TqxFunctionRow{})) {
    B.edFuncao->setText(QString::fromStdString(Row.Expression));
    B.edLimInf->setText(QString::fromStdString(Row.LowerText));
    B.edLimSup->setText(QString::fromStdString(Row.UpperText));
    B.edIncremento->setText(QString::fromStdString(Row.StepText));
  }
  if (B.exec() != QDialog::Accepted) return false;
  // The values follow the member order of TqxFunctionRow: expression, three limit and step texts,
  // then their three numbers. The texts are kept beside the numbers so that a later edit shows
  // what was typed.
  Row = {B.edFuncao->text().toStdString(), B.edLimInf->text().toStdString(), B.edLimSup->text().toStdString(),
         B.edIncremento->text().toStdString(), B.edLimInf->GetAsFloat(), B.edLimSup->GetAsFloat(),
         B.edIncremento->GetAsFloat()};
  return true;
}

// The fresh Row equals the default row, which AskFunctionRow takes as the sign of a new function.
void TfoGRF_Geral_ABAA::btnAddClick() {
  TqxFunctionRow Row;
  if (AskFunctionRow(this, Row)) AddFunction(Row);
}

void TfoGRF_Geral_ABAA::btnEditarClick() {
  const int Index = sgExp->CurrentRow() - 1;   // row r is function r - 1
  if (Index < 0 || Index >= FunctionCount()) return;
  // The builder works on a copy; the vector and the grid change only through ChangeFunction after
  // OK.
  TqxFunctionRow Row = Functions[static_cast<std::size_t>(Index)];
  if (AskFunctionRow(this, Row)) ChangeFunction(Index, Row);
}

// On the title row this passes 0 - 1 = -1, and on the empty row of a grid without functions it
// passes 0. RemoveFunction ignores both.
void TfoGRF_Geral_ABAA::btnRemoverClick() { RemoveFunction(sgExp->CurrentRow() - 1); }

// ---- Nodes ---------------------------------------------------------------------------------------------

TqxGraphicNode::TqxGraphicNode(TqxBXML_Output* AOutput, std::string AName)
    : TqxGenericNode(AOutput, std::move(AName)) {}

// Defined here because the header only forward-declares TqxDataSets and TqxLIVec, and the
// unique_ptr members need the complete types to delete them.
TqxGraphicNode::~TqxGraphicNode() = default;

// Hands the node's data set to the new dialog, whose expression buttons and attribute memo do
// nothing without one. The ShowDialog methods all create their dialogs through this override.
std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGraphicNode::CreateDialog(const TqxDialogClass& DialogClass) {
  auto D = TqxGenericNode::CreateDialog(DialogClass);
  if (D) D->DataSet = DataSet;
  return D;
}

void TqxGraphicNode::Prepare() {
  // Without a context function the fields keep the values the caller gave them, so a node can also
  // be run with a data set assigned by hand.
  if (!GetContext) return;
  // Emptied first, so a context function that leaves the filter alone means no filter, not the one
  // of the previous run.
  Filter.clear();
  GetContext(DataSet, Groups, Filter);
}

// The pointers belong to GroupSets: they hold until the next Execute replaces it, and the list is
// empty before the first one.
std::vector<TqxDataSet*> TqxGraphicNode::Sets() const {
  std::vector<TqxDataSet*> R;
  if (GroupSets)
    for (int i = 0; i < GroupSets->Count(); ++i)
      if (auto* D = GroupSets->GetAs<TqxDataSet>(i)) R.push_back(D);
  return R;
}

// Uses the name of the whole data set with the label of the group, and falls back to the group's
// own name when DataSet is null.
std::string TqxGraphicNode::CaptionOf(const TqxDataSet& Group) const {
  return GroupCaption(DataSet != nullptr ? DataSet->GetName() : Group.GetName(), Group.GetMLab());
}

// Derived classes call this first. It leaves the text block open so that they can add lines, and
// they must call EndText under the same test of Output.
void TqxGraphicNode::Execute() {
  if (Variables.empty()) throw Exception(qxMsgVariaveisNaoSelecionadas);
  if (DataSet == nullptr) throw Exception(qxMsgVariaveisNaoSelecionadas);
  // Variables is passed with the expressions still in it. The split comes before BeginText, so an
  // exception thrown here leaves no text block open.
  GroupSets = PrepareGroupedDataSets(Variables, Groups, Filter, *DataSet, nullptr, TqxStoreValues::No);
  GroupIndex = DataSet->IndexColsFromStrings(Groups);
  // Reached with GroupSets already built, so a node without output can still draw its charts.
  if (Output == nullptr) return;
  Output->BeginText();
  Output->WritePropertyValue("Conjunto de Dados:", DataSet->GetName() + " - " + DataSet->GetMLab(), 30, 0);
  if (!Groups.empty()) {
    std::string G;
    for (const auto& S : Groups) G += S + " ";
    Output->WritePropertyValue("Variáveis de Grupo:", G, 30, 0);
  }
  if (!Filter.empty()) Output->WritePropertyValue("Filtro:", Filter, 30, 0);
  std::string V;
  for (const auto& S : Variables) V += S + " ";
  Output->WritePropertyValue("Variáveis:", V, 30, 0);
}

// Takes every name of lbVars as a variable to analyse; TqxGeral_A narrows this to its Y entries.
// With no dialog, or one of another type, the node keeps its values.
void TqxGraph_Base::DialogToNode() {
  if (auto* D = qobject_cast<TfoGRF_Geral_A*>(Dialog.data())) Variables = TfoGRF_Geral_A::Items(D->lbVars);
}

void TqxGraph_Base::NodeToDialog() {
  auto* D = qobject_cast<TfoGRF_Geral_A*>(Dialog.data());
  if (D == nullptr || DataSet == nullptr) return;
  // lbVars is filled from the columns of the data set, not from Variables, so it offers the full
  // choice each time.
  std::vector<std::string> Names;
  ListColumnNames(Names, *DataSet);
  TfoGRF_Geral_A::SetItems(D->lbVars, Names);
}

void TqxGeral_A::DialogToNode() {
  TqxGraph_Base::DialogToNode();
  auto* D = qobject_cast<TfoGRF_Geral_A*>(Dialog.data());
  if (D == nullptr) return;
  YList = TfoGRF_Geral_A::Items(D->lbY);
  // Marks YList as read from a dialog. NodeToDialog then restores even an empty list, while a node
  // never applied leaves lbY as the dialog made it.
  HasYList = true;
  // Overwrites the full column list that the base method has just stored.
  Variables = YList;
}

void TqxGeral_A::NodeToDialog() {
  TqxGraph_Base::NodeToDialog();
  auto* D = qobject_cast<TfoGRF_Geral_A*>(Dialog.data());
  if (D != nullptr && HasYList) {
    TfoGRF_Geral_A::SetItems(D->lbY, YList);
    // SetItems runs no click handler, so the remove button has to be set here.
    D->btnRemY->setEnabled(!YList.empty());
  }
}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGeral_A::ShowDialog() {
  return CreateDialog([] { return std::make_unique<TfoGRF_Geral_A>(); });
}

// Y entries may be expressions; the chart builders get the names of their target columns, in the
// order of YList.
std::vector<std::string> TqxGeral_A::YTargets() const {
  std::vector<std::string> R;
  for (const auto& Y : YList) R.push_back(AssignTarget(Y));
  return R;
}

void TqxGeral_ABA::DialogToNode() {
  TqxGeral_A::DialogToNode();
  auto* D = qobject_cast<TfoGRF_Geral_ABA*>(Dialog.data());
  if (D == nullptr) return;
  XList = TfoGRF_Geral_A::Items(D->lbX);
  HasXList = true;
  // Extends the Y entries set by the base: Y {A} and X {B, C} give {A, B, C}. Both sides have to
  // be in Variables, because the group data sets are prepared from it.
  Variables.insert(Variables.end(), XList.begin(), XList.end());
}

void TqxGeral_ABA::NodeToDialog() {
  TqxGeral_A::NodeToDialog();
  auto* D = qobject_cast<TfoGRF_Geral_ABA*>(Dialog.data());
  if (D != nullptr && HasXList) {
    TfoGRF_Geral_A::SetItems(D->lbX, XList);
    D->btnDelX->setEnabled(!XList.empty());
  }
}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGeral_ABA::ShowDialog() {
  return CreateDialog([] { return std::make_unique<TfoGRF_Geral_ABA>(); });
}

void TqxGeral_ABAA::DialogToNode() {
  TqxGeral_ABA::DialogToNode();
  auto* D = qobject_cast<TfoGRF_Geral_ABAA*>(Dialog.data());
  if (D == nullptr) return;
  // A step not above 0 would never reach the upper limit when the chart is drawn.
  for (const TqxFunctionRow& F : D->Functions)
    if (!(F.Step > 0)) throw Exception(qxMsgIncrementoPositivo);
  // Reached only when every row has passed the step check, so one bad row leaves the node's
  // previous functions whole. The Y and X lists have been taken over by then.
  Functions = D->Functions;
}

void TqxGeral_ABAA::NodeToDialog() {
  TqxGeral_ABA::NodeToDialog();
  if (auto* D = qobject_cast<TfoGRF_Geral_ABAA*>(Dialog.data())) {
    // The dialog gets its own copy, and its edits reach the node only through DialogToNode.
    D->Functions = Functions;
    D->FillGrid();
  }
}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGeral_ABAA::ShowDialog() {
  return CreateDialog([] { return std::make_unique<TfoGRF_Geral_ABAA>(); });
}

// Builds a new list on each call from the numeric limits, in the order of Functions, so that entry
// i matches text i in TqxGeral_Funcoes::Execute.
std::unique_ptr<TFunctions> TqxGeral_ABAA::BuildFunctions() const {
  auto F = std::make_unique<TFunctions>();
  for (const TqxFunctionRow& R : Functions) F->Add(R.Expression, R.Lower, R.Upper, R.Step);
  return F;
}

void TqxGeral_Funcoes::Execute() {
  TqxGraphicNode::Execute();
  if (Output != nullptr) Output->EndText();
  std::unique_ptr<TFunctions> F = BuildFunctions();
  std::vector<std::string> Texts;
  for (const TqxFunctionRow& R : Functions) Texts.push_back(R.Expression);
  // Without X variables the functions are drawn alone in a single chart, whatever the groups.
  // Otherwise each pair of group and X gets a scatter chart with all Y and all functions: 3 groups
  // and 2 X give 6 charts. With neither X nor functions the loops draw nothing.
  if (XList.empty() && FunctionCount() >= 1) {
    qxGraphicNodesRegister(*this, PlotFunctions(*F, Texts), "Gráfico de Funções", true);
    return;
  }
  const std::vector<std::string> Ys = YTargets();
  for (TqxDataSet* S : Sets())
    for (const std::string& X : XList)
      qxGraphicNodesRegister(*this,
                             PlotScatterWithFunctions(*S, AssignTarget(X), Ys, *F, Texts,
                                                      "Gráfico de Dispersão de Pontos Incluindo Funções"),
                             "Diagrama de Pontos (" + CaptionOf(*S) + "." + X + ")", true);
}

void TqxGeral_Bivariate::Execute() {
  TqxGraphicNode::Execute();
  // Closes the header that the base left open before any chart block is written.
  if (Output != nullptr) Output->EndText();
  const std::vector<std::string> Ys = YTargets();
  for (TqxDataSet* S : Sets())
    for (const std::string& X : XList)
      qxGraphicNodesRegister(*this, PlotScatter(*S, AssignTarget(X), Ys, ""),
                             "Diagrama de Pontos (" + CaptionOf(*S) + "." + X + ")", true);
}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGeral_ABAn::ShowDialog() {
  // Copied to a local so that the lambda holds the number and not the node.
  const int Max = MaxFactors;
  return CreateDialog([Max] { return std::make_unique<TfoGRF_Geral_ABAn>(Max); });
}

namespace {
// Which dialog each kind shows: 0 A, 1 ABA, 2 ABAn (factors, MaxFactors of the node).
int qxGraphicNodesDialogOf(TqxGeral_Chart::TKind K) {
  using C = TqxGeral_Chart;
  // Kinds with dialog 0 have no X list, so their XList isn't filled from the dialog. A kind added
  // to the enum gets the factor dialog unless it is named here.
  switch (K) {
    case C::Univariate: case C::Indice: case C::Caixas: case C::Quantis: case C::Simetria: return 0;
    case C::Linhas: case C::QuantisEmpiricos: return 1;
    default: return 2;
  }
}
int qxGraphicNodesMaxFactors(TqxGeral_Chart::TKind K) {
  using C = TqxGeral_Chart;
  // Columns, pie and histogram use only the first X entry, hence 1. Interaction takes 2, and 0
  // means no limit, as Delineamento needs for its whole XList.
  return K == C::Colunas || K == C::Pizza || K == C::Histograma ? 1 : K == C::Interacao ? 2 : 0;
}
// Replaces only the first %s and inserts the text as it is, so a percent sign in a variable name
// isn't read as a format. "Histograma: (%s)" with "D.Y" gives "Histograma: (D.Y)".
std::string qxGraphicNodesFill(const char* Pattern, const std::string& Text) {
  std::string S = Pattern;
  const auto P = S.find("%s");
  if (P != std::string::npos) S.replace(P, 2, Text);
  return S;
}
}  // namespace

// The base gets its limit from the parameter AKind, since the member Kind isn't set until the base
// has been built.
TqxGeral_Chart::TqxGeral_Chart(TqxBXML_Output* AOutput, std::string AName, TKind AKind)
    : TqxGeral_ABAn(AOutput, std::move(AName), qxGraphicNodesMaxFactors(AKind)), Kind(AKind) {}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGeral_Chart::ShowDialog() {
  // The qualified calls skip virtual dispatch; a plain ShowDialog() would come back to this
  // method.
  switch (qxGraphicNodesDialogOf(Kind)) {
    case 0: return TqxGeral_A::ShowDialog();
    case 1: return TqxGeral_ABA::ShowDialog();
    default: return TqxGeral_ABAn::ShowDialog();
  }
}

void TqxGeral_Chart::Execute() {
  TqxGraphicNode::Execute();
  if (Output != nullptr) Output->EndText();
  const std::vector<std::string> Ys = YTargets();
  const std::string FirstX = XList.empty() ? std::string() : XList.front();
  auto Reg = [this](std::unique_ptr<TqxChartDocument> D, const std::string& Caption, bool Write) {
    qxGraphicNodesRegister(*this, std::move(D), Caption, Write);
  };
  // Lines and box plots take all groups in one builder call and return here. The other kinds go on
  // to the loop that draws group by group.
  switch (Kind) {
    case Linhas:
      for (const std::string& X : XList)
        Reg(PlotLines(*GroupSets, AssignTarget(X), Ys), qxGraphicNodesFill("Gráfico de Linhas (%s)", X), true);
      return;
    case Caixas: {
      std::vector<std::unique_ptr<TqxMatrix>> Stats;
      std::unique_ptr<TqxGraphics> Set = PlotBoxPlots(*GroupSets, Ys, Stats);
      if (Set && Set->ChartCount() > 0 && Set->Charts.front())
        Set->Charts.front()->Caption = qxGraphicNodesFill("Gráfico de Caixas (%s)", DataSet->GetName());
      if (Set) {
        std::vector<TqxTreeEntry> Entries;
        Entries.emplace_back(Set.get());
        AddChartsToTree(std::move(Entries));
      }
      // The tables are written after the charts have been handed over, each as a block of its own,
      // and also when no Set came back.
      for (const auto& M : Stats) WriteMatrices({M.get()});
      return;
    }
    default:
      break;
  }
  for (TqxDataSet* S : Sets()) {
    const std::string N = CaptionOf(*S);
    switch (Kind) {
      case Univariate: {
        auto D = PlotUnivariateScatter(*S, Ys, "");
        // The null test is needed here because the axis is touched before qxGraphicNodesRegister
        // makes its own test.
        if (D) D->Chart.LeftAxis.Visible = false;
        // Passing false registers only the window and writes no block; Indice and Simetria do the
        // same.
        Reg(std::move(D), qxGraphicNodesFill("Diagrama de Dispersão Univariado (%s): ", N), false);
        break;
      }
      case Colunas:
        Reg(PlotColumns(*S, Ys, FirstX), qxGraphicNodesFill("Gráfico de Colunas: (%s)", N + "." + FirstX), true);
        break;
      case Histograma:
        // With a factor, all Y variables go into one histogram over it; without one, each Y gets
        // its own.
        if (!FirstX.empty()) {
          Reg(PlotHistogram(*S, FirstX, Ys), qxGraphicNodesFill("Histograma: (%s)", N + "." + FirstX), true);
          break;
        }
        // Without a class factor each variable is classified and drawn by its class frequencies.
        for (const std::string& Y : YList) {
          // A temporary table for one variable: its column 1 supplies the classes and Fq_Rel the
          // heights. It lives until Reg has finished.
          std::unique_ptr<TqxDataSet> Table = ColumnClassTable(*S, AssignTarget(Y));
          Reg(PlotHistogram(*Table, Table->GetColName(1), {"Fq_Rel"}), qxGraphicNodesFill("Histograma: (%s)", N + "." + Y),
              true);
        }
        break;
      default:
        for (const std::string& Y : YList) {
          // The builders get the target column, while the caption keeps the entry as listed, which
          // may be an expression.
          const std::string T = AssignTarget(Y);
          const std::string NY = N + "." + Y;
          switch (Kind) {
            case Indice: Reg(PlotIndex(*S, T), qxGraphicNodesFill("Valores Contra Índices (%s): ", NY), false); break;
            case Pizza: Reg(PlotPie(*S, T, FirstX), qxGraphicNodesFill("Gráfico de Setores: (%s)", NY), true); break;
            case Delineamento:
              Reg(PlotDesign(*S, T, XList), qxGraphicNodesFill("Gráfico de Delineamento: (%s)", NY), true);
              break;
            case Interacao: {
              // Cloned anew for each Y, so the rows of S keep their order for the variables that
              // follow.
              std::unique_ptr<TqxDataSet> Copy = S->Clone();   // the builder sorts the rows
              std::unique_ptr<TqxDataSet> Means;
              Reg(PlotInteraction(*Copy, T, XList, Means), qxGraphicNodesFill("Gráfico de Interação: (%s)", NY), true);
              // Means is filled by the builder through the reference and written after the chart's
              // own block.
              if (Means) WriteMatrices({Means.get()});
              break;
            }
            case Quantis: Reg(PlotQuantiles(*S, T), qxGraphicNodesFill("Quantis  (%s): ", NY), true); break;
            case Simetria: Reg(PlotSymmetry(*S, T), qxGraphicNodesFill("Verificação de Simetria: (%s)", NY), false); break;
            case QuantisEmpiricos:
              // One chart for each pair of Y and X within a group: 2 groups, 2 Y and 3 X give 12.
              for (const std::string& X : XList)
                Reg(PlotEmpiricalQuantiles(*S, AssignTarget(X), T),
                    qxGraphicNodesFill("Quantis Empíricos (%s)", NY + "." + X), true);
              break;
            default: break;
          }
        }
    }
  }
}

// The position in R is the position in the tree. The two nodes with classes of their own come
// first, then the twelve TqxGeral_Chart kinds in table order, which differs from the enum order.
std::vector<std::unique_ptr<TqxGraphicNode>> CreateGeneralGraphNodes(TqxBXML_Output* Output) {
  using C = TqxGeral_Chart;
  std::vector<std::unique_ptr<TqxGraphicNode>> R;
  R.push_back(std::make_unique<TqxGeral_Funcoes>(Output, "Gráfico de Funções"));
  R.push_back(std::make_unique<TqxGeral_Bivariate>(Output, "Dispersão Bivariado"));
  const struct {
    const char* Caption;
    C::TKind Kind;
  } Table[] = {{"Dispersão Univariado", C::Univariate}, {"Índice", C::Indice}, {"Linhas", C::Linhas},
               {"Colunas", C::Colunas}, {"Setores", C::Pizza}, {"Histograma", C::Histograma},
               {"Delineamento", C::Delineamento}, {"Interação", C::Interacao}, {"Caixas", C::Caixas},
               {"Quantis", C::Quantis}, {"Quantis Empíricos", C::QuantisEmpiricos}, {"Simetria", C::Simetria}};
  for (const auto& T : Table) R.push_back(std::make_unique<C>(Output, T.Caption, T.Kind));
  return R;
}
