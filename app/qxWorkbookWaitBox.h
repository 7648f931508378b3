#pragma once
// The user interface's side of a slow workbook reading (IqxWorkbookWait, qxWorkbookFiles.h): the
// wait cursor at once and, when the reading lasts more than half a second, an application-modal
// box "Lendo a planilha <file> ..." with "Cancelar", which stops the reading. Header only: the
// program installs it at start-up and the workbook importer plug-in, which holds its own copy of
// the readers, while it imports.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>

#include <memory>
#include <string>

#include "qxWorkbookFiles.h"

class TqxWorkbookWaitBox : public IqxWorkbookWait {
public:
  explicit TqxWorkbookWaitBox(const std::string& FileName) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FBox.setWindowTitle(QStringLiteral("Quantix"));
    FBox.setLabelText(QStringLiteral("Lendo a planilha %1 ...")
                          .arg(QFileInfo(QString::fromStdString(FileName)).fileName()));
    FBox.setCancelButtonText(QStringLiteral("Cancelar"));
    FBox.setRange(0, 0);  // no measure of progress: a busy bar
    FBox.setWindowModality(Qt::ApplicationModal);
    FBox.setAutoReset(false);
    FBox.setAutoClose(false);
    FBox.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    FBox.reset();  // no showing of its own: KeepWaiting shows it
    FClock.start();
  }
  ~TqxWorkbookWaitBox() override {
    FBox.hide();
    QGuiApplication::restoreOverrideCursor();
  }
  TqxWorkbookWaitBox(const TqxWorkbookWaitBox&) = delete;
  TqxWorkbookWaitBox& operator=(const TqxWorkbookWaitBox&) = delete;

  bool KeepWaiting() override {
    // Only the box takes input while it is up.
    if (!FBox.isVisible() && FClock.elapsed() >= ShowAfterMs) FBox.show();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !FBox.wasCanceled();
  }
  static constexpr int ShowAfterMs = 500;

  QProgressDialog& Box() { return FBox; }

  // The hook that makes one box per reading.
  static TqxWorkbookWaitHook Hook() {
    return [](const std::string& FileName) -> std::unique_ptr<IqxWorkbookWait> {
      if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
      return std::make_unique<TqxWorkbookWaitBox>(FileName);
    };
  }

private:
  QProgressDialog FBox;
  QElapsedTimer FClock;
};
