/*
 * Shows a list of texts with two buttons that shift selected entries by one place. Both handlers
 * swap the contents of neighbouring rows through SwapRows, make the target row current, and then
 * call OnItemMoved if one is set, so the host sees the list already in its new order.
 */
#include "Frame_PL.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrPL::TfrPL(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frPL");
  Texto = new QLabel("Texto:", this);
  Texto->setObjectName("Texto");
  lbList = new QListWidget(this);
  lbList->setObjectName("lbList");
  lbList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnUp = new QToolButton(this);
  btnUp->setObjectName("btnUp");
  btnUp->setArrowType(Qt::UpArrow);
  btnUp->setToolTip("Diminui ordem da codificação");
  btnDown = new QToolButton(this);
  btnDown->setObjectName("btnDown");
  btnDown->setArrowType(Qt::DownArrow);
  btnDown->setToolTip("Aumenta ordem da codificação");
  auto* Buttons = new QVBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(btnUp);
  Buttons->addWidget(btnDown);
  Buttons->addStretch();
  auto* Row = new QHBoxLayout;
  Row->addWidget(lbList, 1);
  Row->addLayout(Buttons);
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  Main->addWidget(Texto);
  Main->addLayout(Row, 1);
  connect(btnUp, &QToolButton::clicked, this, [this] { btnUpClick(); });
  connect(btnDown, &QToolButton::clicked, this, [this] { btnDownClick(); });
}

void TfrPL::SetItems(const std::vector<std::string>& Strings) {
  lbList->clear();
  for (const std::string& S : Strings) lbList->addItem(QString::fromStdString(S));
}

std::vector<std::string> TfrPL::Items() const {
  std::vector<std::string> V;
  for (int I = 0; I < lbList->count(); ++I) V.push_back(lbList->item(I)->text().toStdString());
  return V;
}

// Texts, data and selection marks change places; the items themselves stay.
void TfrPL::SwapRows(int A, int B) {
  QListWidgetItem* IA = lbList->item(A);
  QListWidgetItem* IB = lbList->item(B);
  // The values of A are saved first, because A is overwritten before B is filled.
  const QString T = IA->text();
  const QVariant D = IA->data(Qt::UserRole);
  const bool S = IA->isSelected();
  IA->setText(IB->text());
  IA->setData(Qt::UserRole, IB->data(Qt::UserRole));
  IA->setSelected(IB->isSelected());
  IB->setText(T);
  IB->setData(Qt::UserRole, D);
  IB->setSelected(S);
}

void TfrPL::btnUpClick() {
  // The rows are noted before the first swap, since swaps move the selection marks. With rows 2
  // and 3 of A B C D selected, the steps give A C B D and then A C D B, so the two keep their
  // order.
  std::vector<int> Rows;
  for (int I = 0; I < lbList->count(); ++I)
    if (lbList->item(I)->isSelected()) Rows.push_back(I);
  for (int I : Rows) {
    if (I == 0) continue;
    SwapRows(I, I - 1);
    // NoUpdate leaves the marks as SwapRows set them.
    lbList->setCurrentRow(I - 1, QItemSelectionModel::NoUpdate);
    if (OnItemMoved) OnItemMoved(this, I, I - 1);
  }
}

void TfrPL::btnDownClick() {
  // Stops one short of the end, as the last row has no neighbour below.
  for (int I = 0; I < lbList->count() - 1; ++I) {
    if (!lbList->item(I)->isSelected()) continue;
    SwapRows(I, I + 1);
    lbList->setCurrentRow(I + 1, QItemSelectionModel::NoUpdate);
    if (OnItemMoved) OnItemMoved(this, I, I + 1);
    // Without this return the loop would meet the moved entry again at I + 1 and carry it to the
    // bottom.
    return;
  }
}
