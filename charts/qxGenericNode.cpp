#include "qxGenericNode.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "foChart.h"
#include "qxBXMLTextOutput.h"
#include "qxChartNodes.h"
#include "qxGraficos.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxWinUtils.h"

// ---- TfoGeral_Arvore_DialogoBase ------------------------------------------------------------------

TfoGeral_Arvore_DialogoBase::TfoGeral_Arvore_DialogoBase(QWidget* Parent) : QWidget(Parent) {
  setWindowTitle(QStringLiteral("Base"));
  auto* Layout = new QVBoxLayout(this);
  FClient = new QWidget(this);
  Layout->addWidget(FClient, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  btnGerar = new QPushButton(QStringLiteral("&Aplicar"), this);
  btnGerar->setObjectName(QStringLiteral("btnGerar"));
  btnAjuda = new QPushButton(QStringLiteral("A&juda"), this);
  btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
  btnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  Buttons->addWidget(btnGerar);
  Buttons->addWidget(btnAjuda);
  Buttons->addWidget(btnCancel);
  Layout->addLayout(Buttons);
  connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TfoGeral_Arvore_DialogoBase::~TfoGeral_Arvore_DialogoBase() = default;

void TfoGeral_Arvore_DialogoBase::btnGerarClick() {
  if (!OnApply) return;
  // A failure of the node's apply stops it there; the user reads its message, the dialog stays.
  RunGuarded([this] { OnApply(this); });
  emit Applied();
}

void TfoGeral_Arvore_DialogoBase::btnCancelClick() { hide(); }

// ---- TqxGenericNode -------------------------------------------------------------------------------

TqxGenericNode::TqxGenericNode(TqxBXML_Output* AOutput, std::string AName)
    : Name(std::move(AName)), Output(AOutput) {}

TqxGenericNode::~TqxGenericNode() = default;

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxGenericNode::CreateDialog(const TqxDialogClass& DialogClass) {
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> D = DialogClass ? DialogClass() : nullptr;
  if (!D) return nullptr;
  D->OnApply = [this](QObject* Sender) { Apply(Sender); };
  Dialog = D.get();
  Prepare();
  NodeToDialog();
  return D;
}

void TqxGenericNode::Apply(QObject*) {
  Prepare();
  if (Dialog) DialogToNode();
  Execute();
}

void TqxGenericNode::AddChartsToTree(std::vector<TqxTreeEntry> Objects) {
  for (auto& Entry : Objects) {
    if (auto* W = std::get_if<TfoChart*>(&Entry)) {
      if (*W == nullptr) continue;
      // Without a tree nobody takes the window: free it rather than leak it.
      if (AddChartToTree(*W) == nullptr) delete *W;
      else ShowChartAsMdi(*W);
    } else if (auto* G = std::get_if<TqxGraphics*>(&Entry)) {
      if (*G != nullptr)
        for (TfoChart* Window : AddChartSetToTree(**G)) ShowChartAsMdi(Window);
    } else if (auto* O = std::get_if<TqxNewObject>(&Entry)) {
      if (TqxApplication* App = ApplicationModule()) App->AddObject(std::move(*O));
    }
  }
}

void TqxGenericNode::WriteMatrices(const std::vector<const IqxBXMLBlock*>& Blocks) {
  if (Output == nullptr) return;
  for (const IqxBXMLBlock* B : Blocks)
    if (B != nullptr) Output->WriteObject(*B);
}

// ---- TFrame_Geral_ArvoreDeObjetos -----------------------------------------------------------------

namespace {
// The role under which a node item keeps its node.
constexpr int qxGenericNodeRole = Qt::UserRole + 1;
}  // namespace

TFrame_Geral_ArvoreDeObjetos::TFrame_Geral_ArvoreDeObjetos(QWidget* Parent) : QWidget(Parent) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  paPai = new QFrame(this);
  paPai->setFrameShape(QFrame::NoFrame);
  auto* PaiLayout = new QHBoxLayout(paPai);
  PaiLayout->setContentsMargins(0, 0, 0, 0);
  Splitter = new QSplitter(Qt::Horizontal, paPai);
  Arvore = new QTreeWidget(Splitter);
  Arvore->setObjectName(QStringLiteral("Arvore"));
  Arvore->setHeaderHidden(true);
  Arvore->setIndentation(27);
  // The column is as wide as its longest name: a tree made narrow scrolls sideways rather than
  // cutting names short.
  Arvore->header()->setStretchLastSection(false);
  Arvore->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // A chart or page floated in front of the window may cover the tree where it has no other room
  // of its least size: the docked dialog that made it stays in sight.
  SetFloatMayCover(*Arvore);
  SB = new QScrollArea(Splitter);
  SB->setObjectName(QStringLiteral("SB"));
  SB->setFrameShape(QFrame::NoFrame);
  SB->setWidgetResizable(true);
  Splitter->addWidget(Arvore);
  Splitter->addWidget(SB);
  Splitter->setStretchFactor(1, 1);
  PaiLayout->addWidget(Splitter);
  Layout->addWidget(paPai, 1);
  paInfo = new QFrame(this);
  paInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  paInfo->setMinimumHeight(8);
  Layout->addWidget(paInfo);
  connect(Arvore, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int) { ArvoreClick(Item); });
}

TFrame_Geral_ArvoreDeObjetos::~TFrame_Geral_ArvoreDeObjetos() { FreeDockedDialog(); }

QTreeWidgetItem* TFrame_Geral_ArvoreDeObjetos::AddFolder(QTreeWidgetItem* Parent, const QString& Caption,
                                                         int ImageIndex) {
  auto* Item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Arvore);
  Item->setText(0, Caption);
  Item->setData(0, Qt::UserRole, ImageIndex);
  Item->setFlags(Qt::ItemIsEnabled);   // not selectable
  return Item;
}

QTreeWidgetItem* TFrame_Geral_ArvoreDeObjetos::AddNodeItem(QTreeWidgetItem* Parent, TqxGenericNode* Node,
                                                           int ImageIndex) {
  auto* Item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Arvore);
  Item->setText(0, QString::fromStdString(Node ? Node->Name : std::string()));
  Item->setData(0, Qt::UserRole, ImageIndex);
  Item->setData(0, qxGenericNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(Node)));
  Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return Item;
}

TqxGenericNode* TFrame_Geral_ArvoreDeObjetos::NodeOf(const QTreeWidgetItem* Item) {
  if (Item == nullptr) return nullptr;
  return reinterpret_cast<TqxGenericNode*>(Item->data(0, qxGenericNodeRole).value<quintptr>());
}

int TFrame_Geral_ArvoreDeObjetos::FitTreeToNames() {
  // The names as the tree shows them (indented by level; sizeHintForColumn is public in the base
  // class), its frame, and room for the vertical scroll bar that a long list takes.
  const int Need = static_cast<QAbstractItemView*>(Arvore)->sizeHintForColumn(0) + 2 * Arvore->frameWidth() +
                   Arvore->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Arvore->verticalScrollBar());
  // However the splitter shares out the room it gets.
  Arvore->setMinimumWidth(Need);
  const QList<int> Sizes = FShares.size() == 2 ? FShares : Splitter->sizes();
  if (Sizes.size() < 2 || Need <= Sizes[0]) return 0;
  SetShares(Need, Sizes[1]);
  return Need - Sizes[0];
}

void TFrame_Geral_ArvoreDeObjetos::SetShares(int Tree, int Area) {
  FShares = {Tree, Area};
  Splitter->setSizes(FShares);
}

QSize TFrame_Geral_ArvoreDeObjetos::FitAreaToDialogs() {
  QSize Largest(0, 0);
  for (QTreeWidgetItemIterator It(Arvore); *It; ++It) {
    TqxGenericNode* Node = NodeOf(*It);
    if (Node == nullptr) continue;
    const QPointer<TfoGeral_Arvore_DialogoBase> Own = Node->Dialog;
    if (const std::unique_ptr<TfoGeral_Arvore_DialogoBase> D = Node->ShowDialog())
      Largest = Largest.expandedTo(D->minimumSizeHint());
    Node->Dialog = Own;
  }
  // The area's frame around the dialog.
  SB->setMinimumHeight(Largest.height() + 2 * SB->frameWidth());
  return Largest;
}

void TFrame_Geral_ArvoreDeObjetos::FreeDockedDialog() {
  if (!FDocked) return;
  // The scroll area owns what it shows: take the dialog back before freeing it.
  if (SB->widget() == FDocked.get()) SB->takeWidget();
  FDocked.reset();
}

void TFrame_Geral_ArvoreDeObjetos::ArvoreClick(QTreeWidgetItem* Item) {
  // A folder refuses the selection: the selection and the docked dialog stay as they were.
  TqxGenericNode* Node = NodeOf(Item);
  if (Node == nullptr) return;
  Arvore->setCurrentItem(Item);
  FreeDockedDialog();
  FDocked = Node->ShowDialog();
  if (FDocked) {
    connect(FDocked.get(), &TfoGeral_Arvore_DialogoBase::Applied, this, &TFrame_Geral_ArvoreDeObjetos::DialogApplied);
    SB->setWidget(FDocked.get());
    FDocked->move(0, 0);
    FDocked->setVisible(true);
  }
  emit DialogDocked();
}

// ---- TfoGerenteArvore_Base ------------------------------------------------------------------------

TfoGerenteArvore_Base::TfoGerenteArvore_Base(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral(" Distribuições"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Frame = new TFrame_Geral_ArvoreDeObjetos(this);
  Layout->addWidget(Frame);
  RootItem = Frame->AddFolder(nullptr, QStringLiteral("Distribuições"), 0);
  ContinuousItem = Frame->AddFolder(RootItem, QStringLiteral("Contínuas"), 0);
  DiscreteItem = Frame->AddFolder(RootItem, QStringLiteral("Discretas"), 0);
  resize(760, 520);   // fits a 1280 x 720 screen
}

TfoGerenteArvore_Base::~TfoGerenteArvore_Base() {
  // The docked dialog calls back into its node: free it while the nodes still exist.
  Frame->FreeDockedDialog();
  FNodes.clear();
}

void TfoGerenteArvore_Base::Build() {
  BuildTree();
  if (QTreeWidgetItem* First = Frame->Arvore->topLevelItem(0)) {
    First->setExpanded(true);
    Frame->Arvore->expandItem(First);
    std::vector<QTreeWidgetItem*> Stack{First};
    while (!Stack.empty()) {
      QTreeWidgetItem* I = Stack.back();
      Stack.pop_back();
      I->setExpanded(true);
      for (int k = 0; k < I->childCount(); ++k) Stack.push_back(I->child(k));
    }
  }
  // The whole names show beside a docked dialog as wide as before.
  if (const int Grow = Frame->FitTreeToNames(); Grow > 0) resize(width() + Grow, height());
}

QTreeWidgetItem* TfoGerenteArvore_Base::AddNode(QTreeWidgetItem* Parent, int ImageIndex,
                                                std::unique_ptr<TqxGenericNode> Node) {
  if (!Node) return nullptr;
  QTreeWidgetItem* Item = Frame->AddNodeItem(Parent, Node.get(), ImageIndex);
  FNodes.push_back(std::move(Node));
  return Item;
}
