#pragma once
// The about box " Informações Gerais" with its scrolling credits and the logo frame, and the
// registration of the three window-manager message names.
#include <QDialog>
#include <QFrame>
#include <QPixmap>
#include <QStringList>

class QPushButton;
class QTimer;

// The logo frame: the product picture at the top and two centred labels at the bottom.
class TFrame_Splash : public QFrame {
public:
  explicit TFrame_Splash(QWidget* Parent = nullptr);
};

class TfoAbout : public QDialog {
public:
  // Height of the credits picture, in pixels.
  static constexpr int CreditsHeight = 570;

  explicit TfoAbout(QWidget* Parent = nullptr);

  // On activation: Offset 0, the credits drawn afresh, the 50 ms timer started.
  void Activate();
  // On deactivation: the timer and the picture freed.
  void Deactivate();
  // One timer tick: the credits drawn at -Offset, then Offset + 1; past 570 it restarts at -20.
  void Tick();

  // The credits' lines in drawing order, trimmed: "Quantix", "Sistema de Análise Estatística",
  // "Versão " + the application's Version, then the credit groups and the closing notice.
  static QStringList CreditTexts();

  int Offset() const noexcept { return FOffset; }
  bool TimerActive() const;
  const QPixmap& Credits() const noexcept { return FCredits; }
  QWidget* CreditsBox() const noexcept { return FBox; }
  QPushButton* CloseButton() const noexcept { return FFechar; }

protected:
  bool event(QEvent* Event) override;

private:
  void DrawCredits();

  QWidget* FBox;
  QPushButton* FFechar;
  QTimer* FTimer = nullptr;
  QPixmap FCredits;
  int FOffset = 0;
};

// Shows the about box modally.
void ShowAbout();

// Registers "WINDOWSCREATE", "WINMANAGER_ADD" and "WINMANAGER_REMOVE" on the message bus, in this
// order (later calls only look them up).
void RegisterWindowManagerMessages();
