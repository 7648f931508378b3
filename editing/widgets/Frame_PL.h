#pragma once
// A titled list of texts with buttons that move the selected entries up or down; the text
// import dialog keeps its variable lines in it (the order is the order of the columns).
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QListWidget;
class QToolButton;

class TfrPL : public QWidget {
  Q_OBJECT

public:
  explicit TfrPL(QWidget* Parent = nullptr);

  // Replaces the items by a copy of Strings.
  void SetItems(const std::vector<std::string>& Strings);
  std::vector<std::string> Items() const;

  // Every selected item but the first of the list, in list order, changes place with the one
  // above, which becomes current; OnItemMoved follows each move.
  void btnUpClick();
  // The first selected item that is not the last changes place with the one below, which becomes
  // current; OnItemMoved follows. Other selected items stay.
  void btnDownClick();

  std::function<void(TfrPL* Sender, int FromIndex, int ToIndex)> OnItemMoved;

  QLabel* Texto = nullptr;   // caption "Texto:", which hosts replace
  QListWidget* lbList = nullptr;
  QToolButton* btnUp = nullptr;
  QToolButton* btnDown = nullptr;

private:
  void SwapRows(int A, int B);
};
