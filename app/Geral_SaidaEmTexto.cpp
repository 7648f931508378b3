/*
 * Puts a plain editor in a fixed-pitch font, with tab stops three spaces wide and no wrapping, so
 * that text laid out in columns stays aligned.
 */
#include "Geral_SaidaEmTexto.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfoGeral_SaidaEmTexto::TfoGeral_SaidaEmTexto(QWidget* Parent) : QWidget(Parent) {
  setWindowTitle(QString::fromUtf8(" Saída em Texto"));
  FEditor = new QPlainTextEdit(this);
  const QFont Fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  FEditor->setFont(Fixed);
  FEditor->setTabStopDistance(3 * QFontMetricsF(Fixed).horizontalAdvance(QLatin1Char(' ')));
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FEditor);
  resize(DefaultSize);
  // Closing hides the window; whoever made it keeps it for the next lines.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

// Each CR LF, LF or CR ends one line, so "a\r\nb\n" appends "a", "b" and an empty line. An empty
// Text appends one empty line.
void TfoGeral_SaidaEmTexto::AddLine(const std::string& Text) {
  std::size_t Start = 0;
  for (;;) {
    const std::size_t Break = Text.find_first_of("\r\n", Start);
    if (Break == std::string::npos) {
      FEditor->appendPlainText(QString::fromStdString(Text.substr(Start)));
      return;
    }
    FEditor->appendPlainText(QString::fromStdString(Text.substr(Start, Break - Start)));
    // CR LF is skipped as a pair; stepping over one character would add an empty line between the
    // two.
    Start = Break + (Text.compare(Break, 2, "\r\n") == 0 ? 2 : 1);
  }
}
