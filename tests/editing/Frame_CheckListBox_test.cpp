/*
 * Drives a check-list frame through its two menu actions and a direct toggle of one item,
 * comparing after each step the frame's marked items with the check states its list widget shows.
 */
#include "Frame_CheckListBox.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QStringList MarkedTexts(const TFrameCheckListBox& F) {
  QStringList T;
  for (const auto& M : F.MarkedItems()) T << M.Text;
  return T;
}

TEST(TFrameCheckListBox, MenuMarksAllOrNoneAndTogglesRebuildTheList) {
  TFrameCheckListBox F;
  EXPECT_EQ(F.Panel->text(), "Items:");
  ASSERT_EQ(F.Menu->actions().size(), 2);
  EXPECT_EQ(F.MenuST->text(), "Selecionar &Todos");
  EXPECT_EQ(F.MenuSN->text(), "Selecionar &Nenhum");
  F.AddItem("A", 10);
  F.AddItem("B");
  F.AddItem("C", 30);

  F.MenuST->trigger();
  EXPECT_EQ(MarkedTexts(F), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(F.MarkedItems()[0].Object.toInt(), 10);
  EXPECT_FALSE(F.MarkedItems()[1].Object.isValid());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(F.lbItems->item(i)->checkState(), Qt::Checked);

  // A user's toggle of one mark rebuilds the list.
  F.lbItems->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(MarkedTexts(F), (QStringList{"A", "C"}));
  // With B unmarked, C moves up from index 2 to 1 and brings its own object, 30, so text and
  // object stay paired when the list is rebuilt.
  EXPECT_EQ(F.MarkedItems()[1].Object.toInt(), 30);

  F.MenuSN->trigger();
  EXPECT_TRUE(F.MarkedItems().isEmpty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(F.lbItems->item(i)->checkState(), Qt::Unchecked);
}

}  // namespace
