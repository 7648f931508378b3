#pragma once
// The help window: one top-level window whose browser shows the pages of the help folder "Ajuda"
// beside the program. It is the help hook of OpenHelpFile, so help buttons, contexts, F1 and the
// help links of the outputs all end here. Its own links open only pages inside the help folder
// (after canonical resolution), never through a shell; other links show the help error.
#include <string>

#include <QWidget>

class QTextBrowser;
class QUrl;

class TfoHelpWindow : public QWidget {
public:
  // The open help window, created (hidden) on first use; nullptr from Existing() when none.
  static TfoHelpWindow& Open();
  static TfoHelpWindow* Existing();

  // Shows File (canonical, inside the help folder) at Anchor and brings the window up.
  bool ShowPage(const std::string& File, const std::string& Anchor);
  // What a click on a link of the page does (public for the tests).
  void LinkClicked(const QUrl& Url);

  QTextBrowser* Browser() const noexcept { return FBrowser; }
  // The file and anchor shown ("" before any).
  std::string CurrentFile() const;
  std::string CurrentAnchor() const;

protected:
  void closeEvent(QCloseEvent* Event) override;   // closing only hides it

private:
  TfoHelpWindow();
  QTextBrowser* FBrowser;
};

// Installs the help window as the help hook (idempotent).
void InstallHelpWindow();
