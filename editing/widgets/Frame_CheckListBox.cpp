/*
 * Builds a check list with a pop-up menu for marking all items or none, and keeps FMarked as a
 * copy of the checked items' texts and objects. A change in the list reaches lbItemsClickCheck
 * through itemChanged; the menu goes through SetAllChecks, which silences that signal and calls it
 * once itself. The copy is rebuilt from the whole list each time, so it follows the item order,
 * not the order of clicking.
 */
#include "Frame_CheckListBox.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFrameCheckListBox::TFrameCheckListBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameCheckListBox");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Panel = new QLabel("Items:", this);
  Panel->setObjectName("Panel");
  Panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbItems = new QListWidget(this);
  lbItems->setObjectName("lbItems");
  Layout->addWidget(Panel);
  Layout->addWidget(lbItems, 1);

  Menu = new QMenu(this);
  Menu->setObjectName("Menu");
  MenuST = Menu->addAction("Selecionar &Todos");
  MenuST->setObjectName("MenuST");
  MenuSN = Menu->addAction("Selecionar &Nenhum");
  MenuSN->setObjectName("MenuSN");
  connect(MenuST, &QAction::triggered, this, [this] { MenuSTClick(); });
  connect(MenuSN, &QAction::triggered, this, [this] { MenuSNClick(); });
  lbItems->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lbItems, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { Menu->popup(lbItems->viewport()->mapToGlobal(At)); });
  // Only a change of a check mark rebuilds the list; other item changes leave it.
  connect(lbItems, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { lbItemsClickCheck(); });
}

QListWidgetItem* TFrameCheckListBox::AddItem(const QString& Text, const QVariant& Object) {
  auto* Item = new QListWidgetItem(Text);
  Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
  Item->setCheckState(Qt::Unchecked);
  if (Object.isValid()) Item->setData(Qt::UserRole, Object);
  {
    // A new item is unchecked and cannot belong to FMarked, so no rebuild is needed.
    const QSignalBlocker Quiet(lbItems);
    lbItems->addItem(Item);
  }
  return Item;
}

void TFrameCheckListBox::SetAllChecks(bool Checked) {
  {
    // Unblocked, each mark that changes would rebuild the list: checking 50 items would mean 50
    // passes over 50 items instead of the one below.
    const QSignalBlocker Quiet(lbItems);
    for (int i = 0; i < lbItems->count(); ++i) lbItems->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
  }
  lbItemsClickCheck();
}

void TFrameCheckListBox::MenuSTClick() { SetAllChecks(true); }

void TFrameCheckListBox::MenuSNClick() { SetAllChecks(false); }

void TFrameCheckListBox::lbItemsClickCheck() {
  // Emptied first, so that unchecked items drop out and none is entered twice.
  FMarked.clear();
  for (int i = 0; i < lbItems->count(); ++i) {
    const QListWidgetItem* Item = lbItems->item(i);
    if (Item->checkState() == Qt::Checked) FMarked.push_back({Item->text(), Item->data(Qt::UserRole)});
  }
}
