#pragma once
// The text output window: a plain editor into which the action manager, the matrix operation
// dialogs and the expression calculator write lines. The program shows it as a window of the
// main window's MDI area; closing it only hides it.
#include <string>

#include <QSize>
#include <QWidget>

class QPlainTextEdit;

class TfoGeral_SaidaEmTexto : public QWidget {
public:
  // The size it asks for when shown.
  static constexpr QSize DefaultSize{640, 420};

  explicit TfoGeral_SaidaEmTexto(QWidget* Parent = nullptr);
  // Appends Text as one line, or as several when it holds CR LF, LF or CR.
  void AddLine(const std::string& Text);
  QPlainTextEdit* Editor() const noexcept { return FEditor; }

private:
  QPlainTextEdit* FEditor;
};
