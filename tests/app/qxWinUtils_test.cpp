#include "qxWinUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class TCounted : public TqxTreeItemData {
public:
  explicit TCounted(int* Freed) : FFreed(Freed) {}
  ~TCounted() override { ++*FFreed; }

private:
  int* FFreed;
};

TEST(WinUtils, FindNodeByTextSearchesOnwardsAndMatchesCase) {
  QTreeWidget Tree;
  auto* A = new QTreeWidgetItem(QStringList{"Dados"});
  auto* B = new QTreeWidgetItem(QStringList{"Outros"});
  Tree.addTopLevelItems({A, B});
  auto* A1 = new QTreeWidgetItem(QStringList{"x"});
  A->addChild(A1);
  auto* B1 = new QTreeWidgetItem(QStringList{"Dados"});
  B->addChild(B1);
  EXPECT_EQ(FindNodeByText(A, "Dados"), A);
  EXPECT_EQ(FindNodeByText(A, "dados"), nullptr);
  EXPECT_EQ(FindNodeByText(A1, "Dados"), B1);   // from A1 on, A lies behind
  EXPECT_EQ(FindNodeByText(A, "x"), A1);
  EXPECT_EQ(FindNodeByText(B, "x"), nullptr);
}

TEST(WinUtils, FreeingTreeNodesFreesTheirData) {
  QTreeWidget Tree;
  int Freed = 0;
  auto* Root = new TqxTreeItem(std::make_unique<TCounted>(&Freed));
  Tree.addTopLevelItem(Root);
  for (int i = 0; i < 3; ++i) Root->addChild(new TqxTreeItem(std::make_unique<TCounted>(&Freed)));
  Root->addChild(new QTreeWidgetItem(QStringList{"pasta"}));
  SetNodeImage(Root, 7);
  EXPECT_EQ(NodeImage(Root), 7);
  EXPECT_EQ(NodeImage(Root->child(3)), -1);
  FreeNodeChildren(Root);
  EXPECT_EQ(Freed, 3);
  EXPECT_EQ(Root->childCount(), 0);
  FreeTreeNodes(Tree);
  EXPECT_EQ(Freed, 4);
  EXPECT_EQ(Tree.topLevelItemCount(), 0);
}

TEST(WinUtils, ListBoxChores) {
  QListWidget Source, Dest;
  Source.addItems({"a", "B", "c"});
  Source.setSelectionMode(QAbstractItemView::ExtendedSelection);
  Source.item(0)->setSelected(true);
  Source.item(1)->setSelected(true);
  Dest.addItem("b");
  CopySelectedItems(Source, Dest, false);
  EXPECT_EQ(Dest.count(), 2);   // "B" is already there as "b"
  EXPECT_EQ(Dest.item(1)->text(), "a");
  CopySelectedItems(Source, Dest, true);
  EXPECT_EQ(Dest.count(), 4);

  QListWidget Single;
  Single.addItems({"x", "y"});
  Single.setSelectionMode(QAbstractItemView::SingleSelection);
  Single.setCurrentRow(1);
  QListWidget To;
  CopySelectedItems(Single, To, false);
  ASSERT_EQ(To.count(), 1);
  EXPECT_EQ(To.item(0)->text(), "y");

  ListBoxDeleteKey(Single, Qt::Key_Period);   // code 46 in Qt is the full stop, not Delete
  EXPECT_EQ(Single.count(), 2);
  ListBoxDeleteKey(Single, Qt::Key_Delete);
  ASSERT_EQ(Single.count(), 1);
  EXPECT_EQ(Single.item(0)->text(), "x");

  Dest.setSelectionMode(QAbstractItemView::ExtendedSelection);
  Dest.item(0)->setSelected(true);
  Dest.item(2)->setSelected(true);
  DeleteSelectedItems(Dest);
  ASSERT_EQ(Dest.count(), 2);
  EXPECT_EQ(Dest.item(0)->text(), "a");
}

TEST(WinUtils, CaretAndControls) {
  QPlainTextEdit Memo;
  Memo.setPlainText("ab\ncdef");
  QTextCursor C = Memo.textCursor();
  C.setPosition(5);   // by hand: "ab\n" is 3 characters, so line 1 column 2
  C.setPosition(7, QTextCursor::KeepAnchor);
  Memo.setTextCursor(C);
  int Line = -1, Col = -1;
  GetMemoCaretPos(Memo, Line, Col);
  EXPECT_EQ(Line, 1);
  EXPECT_EQ(Col, 2);

  QLineEdit Edit("texto");
  QLabel Label("rótulo");
  QListWidget List;
  List.addItem("item");
  ClearControls({&Edit, &Label, &List, &Memo});
  EXPECT_TRUE(Edit.text().isEmpty());
  EXPECT_TRUE(Label.text().isEmpty());
  EXPECT_EQ(List.count(), 0);
  EXPECT_TRUE(Memo.toPlainText().isEmpty());
  SetControlsEnabled({&Edit, &Label}, false, 0xFF0000);
  EXPECT_FALSE(Edit.isEnabled());
  EXPECT_EQ(Edit.palette().color(QPalette::Base), QColor(255, 0, 0));
  SetControlsVisible({&Edit}, true);
  EXPECT_FALSE(Edit.isHidden());
}

}  // namespace
