/*
 * Shows an HTML file from disk in a window of its own, with buttons to reload, select, copy, save,
 * print and see its properties. FileName ties the actions together: ShowFile sets it, saving
 * copies that file and then moves the name to the copy, and the properties are read from it.
 * Printing works instead from the document loaded in the browser. InstallOutPutHTMLViewer connects
 * the window to script output, opening a new one for each document name it is given.
 */
#include "OutPut_HTML_DLG.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "BXML_Viewer.h"
#include "MessageManager.h"
#include "OutPut.h"
#include "qxActionOperations.h"
#include "qxNotifier.h"
#include "qxTaggedStream.h"

TOutPutHTML_DLG::TOutPutHTML_DLG(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  // The window frees itself on closing; the installed viewer creates it without a parent and keeps
  // no pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString());
  resize(544, 375);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  auto* Bar = new QHBoxLayout;
  Bar->setSpacing(0);
  // Hints, icons and the connections below share one index, 0 for saving up to 6 for properties,
  // so a button that is moved must move in all three.
  const char* Hints[7] = {"", " Atualizar ", " Parar ", " Selecionar Tudo ", " Copiar ", " Imprimir ",
                          " Propriedades do Documento "};
  const QStyle::StandardPixmap Icons[7] = {QStyle::SP_DialogSaveButton, QStyle::SP_BrowserReload,
                                           QStyle::SP_BrowserStop,      QStyle::SP_FileDialogListView,
                                           QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton,
                                           QStyle::SP_MessageBoxInformation};
  for (int I = 0; I < 7; ++I) {
    FButtons[I] = new QToolButton(this);
    FButtons[I]->setAutoRaise(true);
    FButtons[I]->setIcon(style()->standardIcon(Icons[I]));
    FButtons[I]->setToolTip(QString::fromUtf8(Hints[I]));
    Bar->addWidget(FButtons[I]);
  }
  Bar->addStretch();
  Layout->addLayout(Bar);

  FBrowser = new QTextBrowser(this);
  // Lines break only between words, as in the output viewer: a table wider than the window keeps
  // its headers and row names whole and scrolls sideways.
  FBrowser->setWordWrapMode(QTextOption::WordWrap);
  FBrowser->setOpenLinks(true);
  Layout->addWidget(FBrowser, 1);

  auto* Bottom = new QHBoxLayout;
  FInfo = new QLabel(this);
  FInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FProgress = new QProgressBar(this);
  FProgress->setRange(0, 100);
  FProgress->setValue(0);
  FProgress->setTextVisible(false);
  Bottom->addWidget(FInfo, 1);
  Bottom->addWidget(FProgress);
  Layout->addLayout(Bottom);

  connect(FButtons[0], &QToolButton::clicked, this, [this] { SaveAs(); });
  connect(FButtons[1], &QToolButton::clicked, FBrowser, &QTextBrowser::reload);
  // The document loads at once from its file: there is no load to stop.
  connect(FButtons[3], &QToolButton::clicked, FBrowser, &QTextBrowser::selectAll);
  connect(FButtons[4], &QToolButton::clicked, FBrowser, &QTextBrowser::copy);
  connect(FButtons[5], &QToolButton::clicked, this, [this] { PrintDocument(); });
  connect(FButtons[6], &QToolButton::clicked, this, [this] { ShowProperties(); });
  connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] {
    FProgress->setValue(0);
    FInfo->setText(QString::fromStdString(" " + FileName));
  });
}

void TOutPutHTML_DLG::ShowFile(const std::string& Name) {
  // Set before the source, because setSource fires sourceChanged and that handler writes FileName
  // into the label.
  FileName = Name;
  FInfo->setText(QString::fromStdString(" " + Name));
  // The explicit type has the file read as HTML whatever its extension.
  FBrowser->setSource(QUrl::fromLocalFile(QString::fromStdString(Name)), QTextDocument::HtmlResource);
}

void TOutPutHTML_DLG::SaveAs() {
  const std::optional<TqxSaveChoice> Choice = GetSaveAsChooser().ChooseFileToSaveAs(
      "Salvar Como", "Arquivos HTML (*.HTML)|*.HTML|Arquivos HTM (*.HTM)|*.HTM|Arquivos Texto (*.TXT)|*.TXT",
      std::filesystem::path(FileName).parent_path().string());
  // No choice means the user cancelled, and nothing changes.
  if (!Choice) return;
  try {
    // The bytes are copied from the file on disk, not from the browser, so the markup is kept as
    // it was written.
    WriteFileBytes(Choice->FileName, ReadFileBytes(FileName));   // a failure keeps an earlier file
  } catch (const Exception& E) {
    GetNotifier().error("Não foi possível salvar o documento " + Choice->FileName + "\n" + E.Message());
    return;
  }
  FileName = Choice->FileName;
  // The message carries the address of the member, not a copy. A listener that needs the name
  // later must copy it during the broadcast, since another save overwrites it and closing the
  // window destroys it.
  GetMessageManager().Broadcast(FileCreateMessage(), {reinterpret_cast<std::intptr_t>(&FileName)});
  FInfo->setText(QString::fromStdString(" " + FileName));
}

void TOutPutHTML_DLG::PrintDocument() {
  // Straight to the default printer, without a dialog.
  QPrinter Printer;
  PrintTo(Printer);
}

void TOutPutHTML_DLG::PrintTo(QPrinter& Printer) {
  // A clone is laid out for paper, so the document on screen keeps its own width and page size.
  std::unique_ptr<QTextDocument> Doc(FBrowser->document()->clone());
  QPainter Painter;
  if (!Painter.begin(&Printer)) {
    GetNotifier().error("Não foi possível imprimir");
    return;
  }
  // Must precede the layout, so that text is measured with the printer's metrics rather than the
  // screen's.
  Doc->documentLayout()->setPaintDevice(&Printer);
  const QRectF Area = Printer.pageLayout().paintRectPixels(Printer.resolution());
  // A page wider than the paper (its words kept whole) is printed smaller, as the viewer prints it.
  const double Scale = LayOutForPaper(*Doc, Area.size());
  // Read after the layout, in the document's own units before scaling.
  const QSizeF Page = Doc->pageSize();
  const int Pages = std::max(Doc->pageCount(), 1);
  for (int P = 0; P < Pages; ++P) {
    // Beginning the painter already opened the first page, so three pages need only two calls.
    if (P > 0) Printer.newPage();
    Painter.save();
    // Scaling comes first so that the shift below counts in document units. With a page height of
    // 1000, P = 2 shifts up by 2000 and draws the band from 2000 to 3000 at the top of the sheet.
    // Save and restore keep the transforms from adding up from page to page.
    Painter.scale(Scale, Scale);
    Painter.translate(0, -P * Page.height());
    Doc->drawContents(&Painter, QRectF(QPointF(0, P * Page.height()), Page));
    Painter.restore();
  }
  Painter.end();
}

void TOutPutHTML_DLG::ShowProperties() {
  const QFileInfo Info(QString::fromStdString(FileName));
  auto* Box = new QMessageBox(QMessageBox::Information, QStringLiteral("Propriedades do Documento"),
                              QStringLiteral("Arquivo: %1\nTamanho: %2 bytes\nModificado em: %3")
                                  .arg(Info.absoluteFilePath())
                                  .arg(Info.size())
                                  .arg(Info.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
                              QMessageBox::Ok, this);
  // open() returns at once, so the box must live on the heap and delete itself when closed.
  Box->setAttribute(Qt::WA_DeleteOnClose);
  Box->open();
}

void InstallOutPutHTMLViewer() {
  FileCreateMessage();  // registered once, at start-up
  SetOutPutViewer([](const std::string& Name) {
    auto* Window = new TOutPutHTML_DLG;
    Window->show();
    Window->ShowFile(Name);
  });
}
