#pragma once
// The framework of the manager trees: a node that creates, fills and reads its own parameter
// dialog and executes into an output document; the base of those dialogs; the frame with the
// node tree and the area where the selected node's dialog is docked; the base of a manager window.
//
// Call order a manager relies on:
//   CreateDialog: new dialog -> OnApply := Apply -> Dialog := it -> Prepare -> NodeToDialog.
//   Apply:        Prepare -> DialogToNode (when the dialog still exists) -> Execute.
// Ownership: the manager window owns its nodes; the frame owns the docked dialog and frees it
// without telling its node, so a node keeps its dialog in a QPointer.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "qxApplication.h"

class QPushButton;
class QScrollArea;
class QSplitter;
class QFrame;
class QTreeWidget;
class QTreeWidgetItem;
class IqxBXMLBlock;
class TqxBXML_Output;
class TqxDataSet;
class TfoChart;
class TqxGraphics;

// The base of every node dialog: borderless so it can be docked.
class TfoGeral_Arvore_DialogoBase : public QWidget {
  Q_OBJECT
public:
  explicit TfoGeral_Arvore_DialogoBase(QWidget* Parent = nullptr);
  ~TfoGeral_Arvore_DialogoBase() override;

  QPushButton* btnGerar = nullptr;    // "&Aplicar"
  QPushButton* btnAjuda = nullptr;    // "A&juda": each dialog family binds its own help
  QPushButton* btnCancel = nullptr;   // "&Cancelar"
  // Set by the node that creates the dialog; called with the dialog as sender.
  std::function<void(QObject*)> OnApply;
  // The data set whose columns the dialog offers; not owned; the base never reads it.
  TqxDataSet* DataSet = nullptr;

  // Derived dialogs place their controls here, above the three buttons.
  QWidget* ClientArea() const { return FClient; }

  // OnApply(this) when assigned; its failure is shown through the notifier. The dialog stays open.
  // Applied follows, whether the apply finished or failed.
  void btnGerarClick();
  void btnCancelClick();   // hides the dialog; the frame still owns it

signals:
  void Applied();

private:
  QWidget* FClient = nullptr;
};

// A dialog class: a factory of a fresh, unowned dialog.
using TqxDialogClass = std::function<std::unique_ptr<TfoGeral_Arvore_DialogoBase>()>;

// What a node may hand to the object tree: chart windows (taken over by their tree node), sets of
// chart documents (one window each) and new objects; empty entries are skipped.
using TqxTreeEntry = std::variant<std::monostate, TfoChart*, TqxGraphics*, TqxNewObject>;

class TqxGenericNode {
public:
  TqxGenericNode(TqxBXML_Output* Output, std::string Name);
  virtual ~TqxGenericNode();
  TqxGenericNode(const TqxGenericNode&) = delete;
  TqxGenericNode& operator=(const TqxGenericNode&) = delete;

  std::string Name;                                // the caption of the node's tree item
  QPointer<TfoGeral_Arvore_DialogoBase> Dialog;    // created last by CreateDialog; not owned
  TqxBXML_Output* Output = nullptr;                // not owned; nullptr for nodes that write nothing

  // A new dialog of the class, wired to Apply, stored in Dialog, then Prepare and NodeToDialog.
  // Overrides call this first and then set further fields of the dialog.
  virtual std::unique_ptr<TfoGeral_Arvore_DialogoBase> CreateDialog(const TqxDialogClass& DialogClass);
  virtual void DialogToNode() {}
  virtual void NodeToDialog() {}
  virtual void Prepare() {}
  virtual void Execute() {}
  // A new dialog for docking, or none (the base).
  virtual std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() { return nullptr; }

  // Prepare, DialogToNode when the dialog exists, Execute. An exception leaves at that point.
  void Apply(QObject* Sender);
  // Every non-empty entry into the object tree, each chart window shown at once (in front of the
  // modal window open, ShowChartAsMdi); a window that finds no tree is freed.
  void AddChartsToTree(std::vector<TqxTreeEntry> Objects);
  // Every non-null block into Output, with no block name; nothing without Output.
  void WriteMatrices(const std::vector<const IqxBXMLBlock*>& Blocks);
};

// The node tree on the left, the docked dialog of the selected node on the right.
class TFrame_Geral_ArvoreDeObjetos : public QWidget {
  Q_OBJECT
public:
  explicit TFrame_Geral_ArvoreDeObjetos(QWidget* Parent = nullptr);
  ~TFrame_Geral_ArvoreDeObjetos() override;   // frees the docked dialog first

  QFrame* paPai = nullptr;
  QTreeWidget* Arvore = nullptr;
  QSplitter* Splitter = nullptr;
  QScrollArea* SB = nullptr;
  QFrame* paInfo = nullptr;

  // A folder item: carries no node and cannot be selected.
  QTreeWidgetItem* AddFolder(QTreeWidgetItem* Parent, const QString& Caption, int ImageIndex = 0);
  // A node item under Parent captioned with the node's Name; the node is not owned.
  QTreeWidgetItem* AddNodeItem(QTreeWidgetItem* Parent, TqxGenericNode* Node, int ImageIndex);
  // The splitter's parts: Tree pixels for the tree, Area for the docked dialogs. (A splitter not
  // yet laid out reports the sizes of its default geometry, not those it was given: the frame
  // keeps them for FitTreeToNames.)
  void SetShares(int Tree, int Area);
  // Makes the tree at least as wide as the names shown (expanded items) need beside a vertical
  // scroll bar, widening its part of the splitter as set last (SetShares, or as laid out), the
  // other part kept; returns the pixels it grew (0 when it fitted).
  int FitTreeToNames();
  // Makes the docked area at least as tall as the tallest dialog of the tree's nodes needs (each
  // node's ShowDialog measured once and freed; the dialog a node has docked stays its own), so
  // that the window keeps one height whichever dialog docks; returns the largest dialog size.
  // (How wide the area is follows the dialog docked: see DialogDocked.)
  QSize FitAreaToDialogs();
  // The node an item carries; nullptr for a folder.
  static TqxGenericNode* NodeOf(const QTreeWidgetItem* Item);

  // A click on Item: a folder item changes nothing; a node item becomes selected, the previous
  // dialog is freed and the node's ShowDialog, when it gives one, is docked.
  void ArvoreClick(QTreeWidgetItem* Item);
  TfoGeral_Arvore_DialogoBase* DockedDialog() const { return FDocked.get(); }
  void FreeDockedDialog();

signals:
  // The docked dialog's Applied: a node has just run from it.
  void DialogApplied();
  // A node item was clicked: its dialog is docked (or none, for a node without one).
  void DialogDocked();

private:
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> FDocked;
  QList<int> FShares;   // as SetShares gave them last; empty before
};

// The base of a manager window: the frame filling it, the root "Distribuições" with the folders
// "Contínuas" and "Discretas". Derived managers call Build once constructed (BuildTree is
// virtual, so the constructor cannot call it).
class TfoGerenteArvore_Base : public QDialog {
  Q_OBJECT
public:
  explicit TfoGerenteArvore_Base(QWidget* Parent = nullptr);
  ~TfoGerenteArvore_Base() override;   // the docked dialog, then the nodes

  TFrame_Geral_ArvoreDeObjetos* Frame = nullptr;
  QTreeWidgetItem* RootItem = nullptr;        // "Distribuições"
  QTreeWidgetItem* ContinuousItem = nullptr;  // "Contínuas"
  QTreeWidgetItem* DiscreteItem = nullptr;    // "Discretas"

  // BuildTree, then the first root item expanded with all its descendants; the window widens by
  // what the tree needs to show the names whole.
  void Build();
  virtual void BuildTree() = 0;
  // A node item under Parent; the window takes the node over.
  virtual QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, int ImageIndex, std::unique_ptr<TqxGenericNode> Node);
  const std::vector<std::unique_ptr<TqxGenericNode>>& Nodes() const { return FNodes; }

private:
  std::vector<std::unique_ptr<TqxGenericNode>> FNodes;
};
