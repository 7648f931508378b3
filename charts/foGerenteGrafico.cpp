#include "foGerenteGrafico.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foDataSet_EditorDeExpressoes.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDescricoes.h"
#include "qxDistNodes.h"
#include "qxGenericNode.h"
#include "qxGraphicNodes.h"
#include "qxGuard.h"
#include "qxOutputViews.h"
#include "qxWinUtils.h"

namespace {
constexpr const char* GraphManagerOutputTitle = "Gráficos/Ajustamento de Distribuições";
// The width the docked dialogs were laid out for.
constexpr int GraphManagerAreaWidth = 534;
}  // namespace

TfoGerenteGrafico::TfoGerenteGrafico(TqxDataSet* ADataSet, TqxBXML_Output* AOutput, QWidget* Parent)
    : QDialog(Parent), DataSet(ADataSet) {
  setWindowTitle(QStringLiteral(" Gráficos e Ajustamento de Distribuições"));
  auto* Layout = new QVBoxLayout(this);
  Book = new QTabWidget(this);
  Layout->addWidget(Book);

  auto* Page1 = new QWidget(Book);
  auto* G = new QGridLayout(Page1);
  cbConjunto = new QLineEdit(Page1);
  cbConjunto->setReadOnly(true);
  edRotulo = new QLineEdit(Page1);
  edRotulo->setReadOnly(true);
  lbVariaveis = new QListWidget(Page1);
  lbVariaveis->setSelectionMode(QAbstractItemView::ExtendedSelection);
  memAtributos = new QPlainTextEdit(Page1);
  memAtributos->setReadOnly(true);
  lbGrupos = new QListWidget(Page1);
  lbGrupos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbGrupos->setToolTip(QStringLiteral("Variáveis de Grupo"));
  sbIncluiGrupo = new QPushButton(QStringLiteral(">"), Page1);
  sbIncluiGrupo->setToolTip(QStringLiteral(" Seleciona somente variáveis do tipo Fator "));
  sbExcluiGrupo = new QPushButton(QStringLiteral("<"), Page1);
  sbExcluiGrupo->setToolTip(QStringLiteral(" Exclui variáveis do grupo "));
  btnFiltro = new QPushButton(QStringLiteral("&Filtro..."), Page1);
  btnFiltro->setToolTip(QStringLiteral("Define expressão para a seleção das observações"));
  edFiltro = new QLineEdit(Page1);
  edFiltro->setToolTip(QStringLiteral("Condição para seleção das observações"));
  // Captions on the left, controls beside them: where a chart made from a docked dialog must
  // cover the node tree of the other page (a dialog too wide for room beside the window), it
  // covers captions here, not controls; where it must cover more (at the foot of the screen),
  // the attributes it shows, not the filter typed.
  G->addWidget(new QLabel(QStringLiteral("Conjunto:"), Page1), 0, 0);
  G->addWidget(cbConjunto, 0, 1);
  G->addWidget(new QLabel(QStringLiteral("Rótulo:"), Page1), 0, 2);
  G->addWidget(edRotulo, 0, 3);
  auto* Filter = new QHBoxLayout;
  Filter->addWidget(edFiltro, 1);
  Filter->addWidget(btnFiltro);
  G->addLayout(Filter, 1, 1, 1, 3);
  auto* laVar = new QLabel(QStringLiteral("&Variável:"), Page1);
  laVar->setBuddy(lbVariaveis);
  G->addWidget(laVar, 2, 1);
  G->addWidget(lbVariaveis, 3, 1, 3, 1);
  G->addWidget(sbIncluiGrupo, 3, 2);
  G->addWidget(sbExcluiGrupo, 4, 2);
  auto* laGrupo = new QLabel(QStringLiteral("Variáveis de &Grupo: "), Page1);
  laGrupo->setBuddy(lbGrupos);
  G->addWidget(laGrupo, 2, 3);
  G->addWidget(lbGrupos, 3, 3, 3, 1);
  G->setRowStretch(5, 1);
  G->addWidget(new QLabel(QStringLiteral("Atributos da Variável:"), Page1), 6, 0, Qt::AlignTop);
  G->addWidget(memAtributos, 6, 1, 1, 3);
  G->setColumnStretch(1, 1);
  G->setColumnStretch(3, 1);
  Book->addTab(Page1, QStringLiteral("Conjunto de Dados"));

  Frame = new TFrame_Geral_ArvoreDeObjetos(Book);
  Book->addTab(Frame, QStringLiteral("Gráficos/Distribuições"));
  Book->setCurrentIndex(1);
  QTreeWidgetItem* Root = Frame->AddFolder(nullptr, QStringLiteral("Gráficos"), 1);
  GeneralFolder = Frame->AddFolder(Root, QStringLiteral("Gráficos Gerais"), 2);
  FittingFolder = Frame->AddFolder(Root, QStringLiteral("Ajustamento de Distribuições"), 3);

  if (DataSet != nullptr) {
    cbConjunto->setText(QString::fromStdString(DataSet->GetName()));
    edRotulo->setText(QString::fromStdString(DataSet->GetMLab()));
    std::vector<std::string> Names;
    ListColumnNames(Names, *DataSet);
    for (const auto& N : Names) lbVariaveis->addItem(QString::fromStdString(N));
  }
  connect(lbVariaveis, &QListWidget::itemClicked, this, [this] { lbVariaveisClick(); });
  connect(sbIncluiGrupo, &QPushButton::clicked, this, [this] { sbIncluiGrupoClick(); });
  connect(sbExcluiGrupo, &QPushButton::clicked, this, [this] { sbExcluiGrupoClick(); });
  connect(btnFiltro, &QPushButton::clicked, this, [this] { btnFiltroClick(); });

  // The one output document of the window, in the object tree at once.
  Output = AOutput;
  if (Output == nullptr) {
    if (TqxApplication* App = ApplicationModule())
      Output = &App->NewOutput(GraphManagerOutputTitle);
    else {
      FOwnOutput = std::make_unique<TqxBXML_Output>();
      Output = FOwnOutput.get();
    }
  }
  // What an "Aplicar" writes (the header, the charts' blocks, the fits' tables) is seen at once.
  if (ApplicationModule() != nullptr) {
    FView = std::make_unique<TqxModalOutputView>(*Output, GraphManagerOutputTitle);
    connect(Frame, &TFrame_Geral_ArvoreDeObjetos::DialogApplied, this,
            [this] { RunGuarded([this] { FView->ShowIfWritten(); }); });
  }
  for (auto& N : CreateGeneralGraphNodes(Output)) AddNode(GeneralFolder, 0, std::move(N));
  for (auto& N : CreateDistributionNodes(Output)) AddNode(FittingFolder, 0, std::move(N));
  Root->setExpanded(true);
  GeneralFolder->setExpanded(true);
  FittingFolder->setExpanded(true);
  // The tree as wide as its names; the window as tall as the tallest dialog needs, so that it
  // keeps its height, and as wide as the dialog docked needs (FitToDockedDialog).
  Frame->SetShares(256, GraphManagerAreaWidth);
  Frame->FitTreeToNames();
  Frame->FitAreaToDialogs();
  connect(Frame, &TFrame_Geral_ArvoreDeObjetos::DialogDocked, this, [this] { FitToDockedDialog(); });
  FitToDockedDialog();
  resize(width(), std::max(560, minimumSizeHint().height()));
}

void TfoGerenteGrafico::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FitToDockedDialog();
}

void TfoGerenteGrafico::FitToDockedDialog() {
  QScrollArea* Area = Frame->SB;
  const int Border = 2 * Area->frameWidth();
  // The window's least width with the area at least Width wide (the widgets between them told at
  // once: Qt tells a hidden window's layouts only as it shows).
  const auto LeastWith = [this, Area](int Width) {
    Area->setMinimumWidth(Width);
    for (QWidget* W = Area; W != nullptr && W != this; W = W->parentWidget()) W->updateGeometry();
    return minimumSizeHint().width();
  };
  // As wide as the area was designed, where that leaves a chart made from the dialog room to
  // float beside the window on its screen at a size its labels read at (every dialog but the
  // functions graph's, with its grid, fits such an area).
  const int Designed = LeastWith(GraphManagerAreaWidth + Border);
  // Never narrower than the dialog docked needs: its controls whole, without scrolling sideways.
  const TfoGeral_Arvore_DialogoBase* Dialog = Frame->DockedDialog();
  const int Least = LeastWith((Dialog != nullptr ? Dialog->minimumSizeHint().width() : 0) + Border);
  layout()->activate();   // the window's least size too, which a resize respects
  const int Decoration = frameGeometry().width() - geometry().width();
  const int Fitted = std::max(Least, std::min(Designed, FloatBesideWidth(*this) - Decoration));
  // A width the user gave the window stays while the dialog fits it.
  const int Width = FFittedWidth == 0 || width() == FFittedWidth ? Fitted : std::max(width(), Least);
  resize(Width, height());
  FFittedWidth = width();
  if (!isVisible()) return;
  // A window grown past the screen's edge moves back onto it.
  const QRect Room = screen()->availableGeometry();
  const int X = std::max(Room.left(), std::min(pos().x(), Room.right() + 1 - (width() + Decoration)));
  if (X != pos().x()) move(X, pos().y());
  // Charts it made before, now over the controls of a wider dialog, make way where they can (the
  // controls where they will show: the layouts, parents first, made now rather than as events).
  layout()->activate();
  for (QWidget* W : findChildren<QWidget*>())
    if (QLayout* L = W->layout(); L != nullptr && W->isVisible()) L->activate();
  PlaceFloatsAnew(*this);
}

TfoGerenteGrafico::~TfoGerenteGrafico() {
  // The docked dialog calls back into its node: free it while the nodes still exist.
  Frame->FreeDockedDialog();
  FNodes.clear();
}

QTreeWidgetItem* TfoGerenteGrafico::AddNode(QTreeWidgetItem* Parent, int ImageIndex,
                                            std::unique_ptr<TqxGraphicNode> Node) {
  if (!Node) return nullptr;
  QTreeWidgetItem* Item = Frame->AddNodeItem(Parent, Node.get(), ImageIndex);
  Node->GetContext = [this](TqxDataSet*& D, std::vector<std::string>& Groups, std::string& Filter) {
    GetContext(D, Groups, Filter);
  };
  FNodes.push_back(std::move(Node));
  return Item;
}

void TfoGerenteGrafico::GetContext(TqxDataSet*& ADataSet, std::vector<std::string>& Groups,
                                   std::string& Filter) const {
  ADataSet = DataSet;
  Groups.clear();
  for (int i = 0; i < lbGrupos->count(); ++i) Groups.push_back(lbGrupos->item(i)->text().toStdString());
  Filter = edFiltro->text().toStdString();
}

void TfoGerenteGrafico::lbVariaveisClick() {
  QListWidgetItem* Item = lbVariaveis->currentItem();
  if (DataSet == nullptr || Item == nullptr) return;
  std::vector<std::string> Lines;
  try {
    if (const TqxDataSetCol* Col = DataSet->GetStruct().ColByName(Item->text().toStdString()))
      DescribeColumn(Lines, *Col);
  } catch (const std::exception&) {
    return;
  }
  QStringList Q;
  for (const auto& L : Lines) Q << QString::fromStdString(L);
  memAtributos->setPlainText(Q.join(QLatin1Char('\n')));
}

void TfoGerenteGrafico::sbIncluiGrupoClick() {
  if (DataSet == nullptr) return;
  for (int i = 0; i < lbVariaveis->count(); ++i) {
    QListWidgetItem* Item = lbVariaveis->item(i);
    if (!Item->isSelected()) continue;
    const std::string Name = Item->text().toStdString();
    if (!DataSet->IsFactor(Name)) continue;
    if (!lbGrupos->findItems(Item->text(), Qt::MatchExactly).isEmpty()) continue;
    lbGrupos->addItem(Item->text());
  }
}

void TfoGerenteGrafico::sbExcluiGrupoClick() {
  for (int i = lbGrupos->count() - 1; i >= 0; --i)
    if (lbGrupos->item(i)->isSelected()) delete lbGrupos->takeItem(i);
}

void TfoGerenteGrafico::btnFiltroClick() {
  if (DataSet == nullptr) return;
  auto Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(DataSet);
  if (Editor->exec() == QDialog::Accepted) edFiltro->setText(QString::fromStdString(Editor->Expression));
}

void RunGraphManager() {
  TqxApplication* App = ApplicationModule();
  TqxDataSet* DataSet = App ? App->SelectedDataSet() : nullptr;
  if (DataSet == nullptr) return;
  TfoGerenteGrafico Manager(DataSet);
  Manager.exec();
}
