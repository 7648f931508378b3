#pragma once
// The first base form of the simulation windows and of the combinatorics and user-density
// dialogs: the button row "&Aplicar", "&Cancelar", "A&juda" at the bottom left, and a listener
// on the message bus that asks the window to refill its lists of objects whenever objects enter
// or leave the object tree ("qxPM_VarAdded", "qxPM_OBJETOS_REMOVIDOS"). The listener is
// subscribed by the constructor unless the window says it keeps no lists, and unsubscribed by
// the destructor, so the bus never calls a destroyed window.
#include <QDialog>

#include "MessageManager.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class TfoSimulacao_Base : public QDialog, public IMessageListener {
  Q_OBJECT

public:
  // Subscribe: false for a window without object lists, which never listens.
  explicit TfoSimulacao_Base(QWidget* Parent = nullptr, bool Subscribe = true);
  ~TfoSimulacao_Base() override;

  bool Subscribed() const noexcept { return FSubscribed; }
  // Refills the window's lists of data objects; empty here.
  virtual void RefreshObjectLists() {}
  // The bus's call: the two object messages refresh the lists, any other is ignored.
  bool ReceiveMessage(TadvMessage& Msg) override;

  QPushButton* btnAplicar;
  QPushButton* btnFechar;
  QPushButton* btnAjuda;

protected:
  // The window's own controls go here, above the button row.
  QVBoxLayout* ClientLayout() const { return FClient; }

private:
  QVBoxLayout* FClient;
  bool FSubscribed = false;
};
