/*
 * Lays out a client area over the button row and keeps the bus subscription paired: FSubscribed,
 * set in the constructor, tells the destructor whether there is anything to undo.
 */
#include "foSimulacao_Base.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "qxApplication.h"

TfoSimulacao_Base::TfoSimulacao_Base(QWidget* Parent, bool Subscribe) : QDialog(Parent) {
  setObjectName("foSimulacao_Base");
  auto* Main = new QVBoxLayout(this);
  FClient = new QVBoxLayout;
  Main->addLayout(FClient);
  auto* Row = new QHBoxLayout;
  btnAplicar = new QPushButton("&Aplicar", this);
  btnAplicar->setObjectName("btnAplicar");
  btnFechar = new QPushButton("&Cancelar", this);
  btnFechar->setObjectName("btnFechar");
  btnAjuda = new QPushButton("A&juda", this);
  btnAjuda->setObjectName("btnAjuda");
  for (QPushButton* B : {btnAplicar, btnFechar, btnAjuda}) {
    // A push button in a QDialog is auto-default by itself; without this, Enter pressed in a field
    // of the window would click one of them.
    B->setAutoDefault(false);
    Row->addWidget(B);
  }
  Row->addStretch();
  Main->addLayout(Row);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
  if (Subscribe) {
    TMessageManager& Bus = GetMessageManager();
    const int Added = VarAddedMessageId(), Removed = ObjetosRemovidosMessageId();
    // A negative id is not subscribed. The destructor makes the same test, so the two stay paired.
    if (Added >= 0) Bus.Subscribe(Added, *this);
    if (Removed >= 0) Bus.Subscribe(Removed, *this);
    FSubscribed = true;
  }
}

TfoSimulacao_Base::~TfoSimulacao_Base() {
  if (!FSubscribed) return;
  TMessageManager& Bus = GetMessageManager();
  if (VarAddedMessageId() >= 0) Bus.Unsubscribe(VarAddedMessageId(), *this);
  if (ObjetosRemovidosMessageId() >= 0) Bus.Unsubscribe(ObjetosRemovidosMessageId(), *this);
}

bool TfoSimulacao_Base::ReceiveMessage(TadvMessage& Msg) {
  if (Msg.Id() == VarAddedMessageId() || Msg.Id() == ObjetosRemovidosMessageId()) RefreshObjectLists();
  return false;
}
