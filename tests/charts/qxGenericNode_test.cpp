// The manager-tree framework: the call order of a node's operations, docking in the frame, and the
// manager window freeing its nodes. Probe nodes record what runs; the frame runs offscreen.
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "qxBXMLBlock.h"
#include "qxBXMLTextOutput.h"
#include "qxGenericNode.h"

namespace {

// A dialog with one edit that the probe node fills and reads.
class TProbeDialog : public TfoGeral_Arvore_DialogoBase {
public:
  QLineEdit* edValor = new QLineEdit(ClientArea());
};

std::unique_ptr<TfoGeral_Arvore_DialogoBase> NewProbeDialog() { return std::make_unique<TProbeDialog>(); }

class TProbeNode : public TqxGenericNode {
public:
  TProbeNode(std::vector<std::string>& ALog, int* ADestroyed = nullptr, bool AGivesDialog = true)
      : TqxGenericNode(nullptr, "Sonda"), Log(ALog), Destroyed(ADestroyed), GivesDialog(AGivesDialog) {}
  ~TProbeNode() override {
    if (Destroyed) ++*Destroyed;
  }
  std::vector<std::string>& Log;
  int* Destroyed;
  bool GivesDialog;
  std::string Valor = "inicial";

  void Prepare() override { Log.push_back("Prepare"); }
  void NodeToDialog() override {
    Log.push_back("NodeToDialog");
    static_cast<TProbeDialog*>(Dialog.data())->edValor->setText(QString::fromStdString(Valor));
  }
  void DialogToNode() override {
    Log.push_back("DialogToNode");
    Valor = static_cast<TProbeDialog*>(Dialog.data())->edValor->text().toStdString();
  }
  void Execute() override { Log.push_back("Execute"); }
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override {
    return GivesDialog ? CreateDialog(NewProbeDialog) : nullptr;
  }
};

TEST(qxGenericNode, CreateDialogAndApplyRunInTheFrameworksOrder) {
  std::vector<std::string> Log;
  TProbeNode Node(Log);
  auto D = Node.CreateDialog(NewProbeDialog);
  ASSERT_TRUE(D);
  EXPECT_EQ(Node.Dialog.data(), D.get());
  EXPECT_EQ(Log, (std::vector<std::string>{"Prepare", "NodeToDialog"}));
  Log.clear();
  static_cast<TProbeDialog*>(D.get())->edValor->setText("novo");
  D->btnGerar->click();   // "&Aplicar" reaches the node through OnApply
  EXPECT_EQ(Log, (std::vector<std::string>{"Prepare", "DialogToNode", "Execute"}));
  EXPECT_EQ(Node.Valor, "novo");
  EXPECT_TRUE(D->isHidden() || !D->isVisible());
  // Once the frame has freed the dialog, Apply skips reading it.
  D.reset();
  Log.clear();
  Node.Apply(nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"Prepare", "Execute"}));
}

TEST(qxGenericNode, ApplyWithoutHandlerDoesNothingAndCancelHides) {
  TfoGeral_Arvore_DialogoBase D;
  D.show();
  D.btnGerar->click();   // no OnApply: nothing happens, the dialog stays
  EXPECT_TRUE(D.isVisible());
  D.btnCancel->click();
  EXPECT_FALSE(D.isVisible());
  EXPECT_EQ(D.btnGerar->text(), "&Aplicar");
  EXPECT_EQ(D.btnAjuda->text(), "A&juda");
  EXPECT_EQ(D.btnCancel->text(), "&Cancelar");
}

TEST(qxGenericNode, FrameDocksAFreshDialogPerClickAndNothingForFolders) {
  std::vector<std::string> Log;
  TProbeNode Node(Log);
  TProbeNode Empty(Log, nullptr, false);
  TFrame_Geral_ArvoreDeObjetos Frame;
  QTreeWidgetItem* Folder = Frame.AddFolder(nullptr, "Gráficos Gerais");
  QTreeWidgetItem* Item = Frame.AddNodeItem(Folder, &Node, 1);
  QTreeWidgetItem* EmptyItem = Frame.AddNodeItem(Folder, &Empty, 1);
  EXPECT_EQ(Item->text(0), "Sonda");
  EXPECT_FALSE(Folder->flags() & Qt::ItemIsSelectable);

  Frame.ArvoreClick(Folder);   // a folder docks nothing
  EXPECT_EQ(Frame.DockedDialog(), nullptr);
  EXPECT_EQ(Frame.SB->widget(), nullptr);

  Frame.ArvoreClick(Item);
  QPointer<TfoGeral_Arvore_DialogoBase> First = Frame.DockedDialog();
  ASSERT_FALSE(First.isNull());
  EXPECT_EQ(Frame.SB->widget(), First.data());
  static_cast<TProbeDialog*>(First.data())->edValor->setText("digitado");   // typed, not applied

  Frame.ArvoreClick(Folder);   // the folder leaves the docked dialog as it was
  EXPECT_EQ(Frame.DockedDialog(), First.data());
  EXPECT_EQ(Frame.Arvore->currentItem(), Item);

  Frame.ArvoreClick(Item);     // the same node again: a fresh dialog, the typed value gone
  ASSERT_NE(Frame.DockedDialog(), nullptr);
  EXPECT_TRUE(First.isNull());
  EXPECT_EQ(static_cast<TProbeDialog*>(Frame.DockedDialog())->edValor->text(), "inicial");

  QPointer<TfoGeral_Arvore_DialogoBase> Second = Frame.DockedDialog();
  Frame.ArvoreClick(EmptyItem);   // no dialog: the previous one is freed, the area left empty
  EXPECT_TRUE(Second.isNull());
  EXPECT_EQ(Frame.DockedDialog(), nullptr);
  EXPECT_EQ(Frame.SB->widget(), nullptr);
}

class TProbeManager : public TfoGerenteArvore_Base {
public:
  TProbeManager(std::vector<std::string>& ALog, int& ADestroyed) : Log(ALog), Destroyed(ADestroyed) {}
  std::vector<std::string>& Log;
  int& Destroyed;
  void BuildTree() override {
    AddNode(ContinuousItem, 1, std::make_unique<TProbeNode>(Log, &Destroyed));
    AddNode(ContinuousItem, 1, std::make_unique<TProbeNode>(Log, &Destroyed));
    AddNode(DiscreteItem, 1, std::make_unique<TProbeNode>(Log, &Destroyed));
  }
};

TEST(qxGenericNode, ManagerBuildsItsTreeAndFreesEveryNode) {
  std::vector<std::string> Log;
  int Destroyed = 0;
  {
    TProbeManager M(Log, Destroyed);
    M.Build();
    EXPECT_EQ(M.windowTitle(), " Distribuições");
    EXPECT_EQ(M.RootItem->text(0), "Distribuições");
    EXPECT_EQ(M.ContinuousItem->text(0), "Contínuas");
    EXPECT_EQ(M.DiscreteItem->text(0), "Discretas");
    EXPECT_TRUE(M.RootItem->isExpanded());
    EXPECT_TRUE(M.ContinuousItem->isExpanded());
    EXPECT_EQ(M.ContinuousItem->childCount(), 2);
    M.Frame->ArvoreClick(M.ContinuousItem->child(0));   // a docked dialog at closing time
    ASSERT_NE(M.Frame->DockedDialog(), nullptr);
    EXPECT_EQ(Destroyed, 0);
  }
  EXPECT_EQ(Destroyed, 3);
}

// A block that writes one fixed line.
class TProbeBlock : public IqxBXMLBlock {
public:
  void WriteContent(std::vector<std::string>& Lines, int Indent) const override {
    Lines.push_back(std::string(Indent, ' ') + "<sonda/>");
  }
  std::string GetObjectClassName() const override { return "TProbeBlock"; }
  std::string GetBlockName() const override { return "qxSonda"; }
  std::string GetBlockDescription() const override { return "Sonda"; }
  void WriteBlock(std::vector<std::string>& Lines, int Indent) const override {
    WriteBlockFrame(*this, Lines, Indent, Indent + 2);
  }
};

TEST(qxGenericNode, WriteMatricesAndAddChartsToTreeSkipEmptyEntries) {
  TqxBXML_Output Out;
  TqxGenericNode Node(&Out, "N");
  TProbeBlock A, B;
  Node.WriteMatrices({&A, nullptr, &B, nullptr});
  EXPECT_EQ(Out.BlockCount(), 2);
  TqxGenericNode Silent(nullptr, "S");
  Silent.WriteMatrices({&A});   // no output: nothing written, no crash
  // Without an application nothing registers and nothing leaks (the sanitizer build checks).
  std::vector<TqxTreeEntry> Entries;
  Entries.emplace_back(std::monostate{});
  Entries.emplace_back(static_cast<TfoChart*>(nullptr));
  Entries.emplace_back(static_cast<TqxGraphics*>(nullptr));
  Node.AddChartsToTree(std::move(Entries));
}

}  // namespace
