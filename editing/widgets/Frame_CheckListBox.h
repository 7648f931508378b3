#pragma once
// A frame with a titled check-list box whose pop-up menu checks or unchecks every item; dialogs
// use it to let the user mark which results to keep. The frame keeps the list of marked items
// (text and object), rebuilt after every change of a check mark.
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

class TFrameCheckListBox : public QWidget {
  Q_OBJECT

public:
  struct TMarkedItem {
    QString Text;
    QVariant Object;   // what the host stored with the item (Qt::UserRole); null when none
  };

  explicit TFrameCheckListBox(QWidget* Parent = nullptr);

  // Appends an unchecked item (Object kept in Qt::UserRole).
  QListWidgetItem* AddItem(const QString& Text, const QVariant& Object = {});

  void MenuSTClick();        // every item checked, then the list rebuilt
  void MenuSNClick();        // every mark removed, then the list rebuilt
  void lbItemsClickCheck();  // the list := text and object of each checked item, in item order

  const QList<TMarkedItem>& MarkedItems() const noexcept { return FMarked; }

  QLabel* Panel = nullptr;       // caption "Items:", which hosts replace
  QListWidget* lbItems = nullptr;
  QMenu* Menu = nullptr;
  QAction* MenuST = nullptr;     // "Selecionar &Todos"
  QAction* MenuSN = nullptr;     // "Selecionar &Nenhum"

private:
  void SetAllChecks(bool Checked);
  QList<TMarkedItem> FMarked;
};
