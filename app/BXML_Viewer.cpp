#include "BXML_Viewer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "BXML_Conversor.h"
#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxGuard.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxQtText.h"
#include "qxTaggedStream.h"
#include "qxWinUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxRecent = 20;
constexpr double PrintMarginMM = 19.05;
const char* const Caption = " Quantix 1.0";
const char* const SaveFilter =
    "Arquivo BXML (*.bxml)|*.bxml;*.BXML|Arquivos HTML (*.html)|*.html;*.HTML|Arquivos HTM (*.htm)|*.htm;*.HTM";
const char* const OpenFilter =
    "Arquivos BXML (*.bxml)|*.bxml;*.BXML|Arquivos HTML (*.html)|*.html;*.HTML|Arquivos HTM (*.htm)|*.htm;*.HTM";


std::string LowerExt(const std::string& Name) { return FoldCase(fs::path(Name).extension().string()); }

std::string FolderOf(const std::string& Name) { return AddTrailingBackslash(fs::path(Name).parent_path().string()); }

// The private folder of one viewer, inside the program's private temporary folder.
std::string MakeViewerFolder() {
  std::string Template = GetTempDirWithSlash() + "viewer-XXXXXX";
  if (mkdtemp(Template.data()) == nullptr)   // mode 0700
    throw Exception("Não foi possível criar a pasta temporária: " + Template);
  return Template + "/";
}

// The image sources of the document, in page order, each once.
std::vector<QString> ImageNames(const QTextDocument& Doc) {
  std::vector<QString> Names;
  for (QTextBlock B = Doc.begin(); B.isValid(); B = B.next())
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      const QTextCharFormat F = It.fragment().charFormat();
      if (!F.isImageFormat()) continue;
      const QString Name = F.toImageFormat().name();
      if (std::find(Names.begin(), Names.end(), Name) == Names.end()) Names.push_back(Name);
    }
  return Names;
}

// A file name fit for an src attribute: every byte outside the plain URL characters escaped.
std::string UrlPath(const std::string& Path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (unsigned char C : Path) {
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '.' || C == '_' ||
        C == '-' || C == '~' || C == '/')
      Out += static_cast<char>(C);
    else
      Out += std::string("%") + Hex[C >> 4] + Hex[C & 15];
  }
  return Out;
}

// Position of Sub in Text at or after From, without regard to ASCII case; npos when absent.
std::size_t FindNoCase(const std::string& Text, const std::string& Sub, std::size_t From) {
  auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  for (std::size_t I = From; I + Sub.size() <= Text.size(); ++I) {
    std::size_t K = 0;
    while (K < Sub.size() && Lower(Text[I + K]) == Lower(Sub[K])) ++K;
    if (K == Sub.size()) return I;
  }
  return std::string::npos;
}

// In Line, the text between the two double quotes after each "<img ... src" becomes
// Prefix + the plain file name of what stood there.
std::string RewriteImageSources(std::string Line, const std::string& Prefix) {
  std::size_t At = 0;
  while ((At = FindNoCase(Line, "<img", At)) != std::string::npos) {
    const std::size_t Src = FindNoCase(Line, "src", At + 4);
    if (Src == std::string::npos) break;
    const std::size_t Open = Line.find('"', Src + 3);
    const std::size_t Close = Open == std::string::npos ? Open : Line.find('"', Open + 1);
    if (Close == std::string::npos) break;
    const std::string Old = Line.substr(Open + 1, Close - Open - 1);
    const std::size_t Cut = Old.find_last_of("/\\");
    const std::string New = Prefix + (Cut == std::string::npos ? Old : Old.substr(Cut + 1));
    Line.replace(Open + 1, Old.size(), New);
    At = Open + 1 + New.size() + 1;
  }
  return Line;
}

// Text escaped for an HTML text node.
std::string HtmlText(const std::string& Text) {
  std::string Out;
  for (char C : Text) {
    switch (C) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      default: Out += C;
    }
  }
  return Out;
}

// What a page shows: the inside of its body when it has one, else the page without its document
// type, html and head elements (the converted pages are fragments).
std::string PageBody(const std::string& Page) {
  const std::size_t Body = FindNoCase(Page, "<body", 0);
  if (Body != std::string::npos) {
    const std::size_t Open = Page.find('>', Body);
    if (Open == std::string::npos) return {};
    const std::size_t Close = FindNoCase(Page, "</body", Open + 1);
    return Page.substr(Open + 1, (Close == std::string::npos ? Page.size() : Close) - Open - 1);
  }
  std::string Out = Page;
  const auto Cut = [&Out](const std::string& Start, const std::string& End) {
    for (std::size_t At; (At = FindNoCase(Out, Start, 0)) != std::string::npos;) {
      const std::size_t Stop = FindNoCase(Out, End, At + Start.size());
      Out.erase(At, Stop == std::string::npos ? std::string::npos : Stop + End.size() - At);
    }
  };
  Cut("<!doctype", ">");
  Cut("<head", "</head>");
  Cut("<html", ">");
  Cut("</html", ">");
  return Out;
}

}  // namespace

std::string CompleteHTMLPage(const std::string& Title, const std::string& Page) {
  return "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlText(Title) +
         "</title>\n</head>\n<body>\n" + PageBody(BytesToUtf8(Page)) + "\n</body>\n</html>\n";
}

// ---- encodings of the code page -------------------------------------------------------------------

std::string BXMLBytesToText(const std::string& Bytes) {
  std::string Text;
  Text.reserve(Bytes.size());
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    const auto C = static_cast<unsigned char>(Bytes[I]);
    if (C == '\r') {
      Text += '\n';
      if (I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ++I;
    } else {
      Text += Utf8Encode(static_cast<char32_t>(C));
    }
  }
  return Text;
}

std::string BXMLTextToBytes(const std::string& Text) {
  std::string Bytes;
  Bytes.reserve(Text.size());
  for (char32_t Ch : Utf8Decode(Text)) {
    if (Ch == '\n') Bytes += "\r\n";
    else if (Ch < 0x100) Bytes += static_cast<char>(Ch);
    else if (Ch >= 0xDC80 && Ch <= 0xDCFF) Bytes += static_cast<char>(Ch - 0xDC00);   // a byte kept as it was
    else Bytes += "&#" + std::to_string(static_cast<unsigned long>(Ch)) + ";";
  }
  return Bytes;
}

// ---- the window -----------------------------------------------------------------------------------------

TBXML_Viewer* TBXML_Viewer::Create(const std::string& FileName, const std::string& PluginFolder, QMdiArea* Area) {
  TBXML_Viewer* Viewer = Load(FileName, PluginFolder);
  if (Area != nullptr) Viewer->ShowInArea(*Area);
  else Viewer->show();
  return Viewer;
}

TBXML_Viewer* TBXML_Viewer::Load(const std::string& FileName, const std::string& PluginFolder) {
  auto* Viewer = new TBXML_Viewer(PluginFolder);
  try {
    Viewer->OpenFile(FileName);
  } catch (...) {
    delete Viewer;
    throw;
  }
  Viewer->setAttribute(Qt::WA_DeleteOnClose);
  return Viewer;
}

void TBXML_Viewer::ShowInArea(QMdiArea& Area) {
  // Room for a page: at least 800 x 600, two thirds of a larger area; the page scrolls inside.
  const QSize Room = Area.viewport()->size();
  QMdiSubWindow* Sub =
      ShowMdiChild(Area, this, QSize(std::max(800, Room.width() * 2 / 3), std::max(600, Room.height() * 2 / 3)));
  Sub->setWindowTitle(windowTitle());
}

TBXML_Viewer::TBXML_Viewer(const std::string& PluginFolder)
    : FPluginFolder(AddTrailingBackslash(PluginFolder)), FOutputFolder(MakeViewerFolder()) {
  setWindowTitle(Q(Caption));
  BuildControls();
}

void TBXML_Viewer::SetTitle(const std::string& Text) {
  Title = Text;
  setWindowTitle(Q(Text));
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget())) Sub->setWindowTitle(Q(Text));
}

TBXML_Viewer::~TBXML_Viewer() {
  std::error_code Ec;
  const fs::path Folder = fs::canonical(FOutputFolder, Ec);
  if (Ec) return;
  for (const std::string& File : FResultFiles) {
    const fs::path Path(File);
    std::error_code E;
    // Only what lies in the private folder itself; a link is removed, never followed.
    if (fs::canonical(Path.parent_path(), E) != Folder || E) continue;
    const fs::file_status St = fs::symlink_status(Path, E);
    if (fs::is_regular_file(St) || fs::is_symlink(St)) fs::remove(Path, E);
    const fs::path Images = Path.parent_path() / (Path.stem().string() + "_files");
    if (fs::is_directory(fs::symlink_status(Images, E))) fs::remove_all(Images, E);
    else if (fs::is_symlink(fs::symlink_status(Images, E))) fs::remove(Images, E);
  }
  fs::remove(Folder, Ec);   // only when nothing else was left there
}

void TBXML_Viewer::BuildControls() {
  FBook = new QTabWidget(this);
  FBook->setObjectName("Book");

  // Page "HTML": tool bar, file list, browser, status line.
  auto* HtmlPage = new QWidget;
  auto* HtmlLayout = new QVBoxLayout(HtmlPage);
  HtmlLayout->setContentsMargins(2, 2, 2, 2);
  auto* Tools = new QToolBar(HtmlPage);
  auto Button = [&](QStyle::StandardPixmap Icon, const char* Hint, auto Action) {
    QAction* A = Tools->addAction(style()->standardIcon(Icon), QString::fromUtf8(Hint));
    A->setToolTip(QString::fromUtf8(Hint));
    connect(A, &QAction::triggered, this, GuardedSlot(Action));
  };
  Button(QStyle::SP_DialogSaveButton, " Salvar Como ...", [this] { SaveAs(); });
  Button(QStyle::SP_BrowserReload, " Atualizar ", [this] { Refresh(); });
  Button(QStyle::SP_FileDialogListView, " Selecionar Tudo ", [this] { SelectAll(); });
  Button(QStyle::SP_FileDialogDetailedView, " Copiar ", [this] { Copy(); });
  Button(QStyle::SP_DesktopIcon, " Imprimir ", [this] {
    QPrinter Printer(QPrinter::HighResolution);
    QPrintDialog Dialog(&Printer, this);
    if (Dialog.exec() == QDialog::Accepted) PrintTo(Printer);
  });
  Button(QStyle::SP_BrowserStop, " Parar ", [this] { Stop(); });
  Button(QStyle::SP_FileDialogInfoView, " Propriedades do Documento ",
         [this] { GetNotifier().info(DocumentProperties()); });
  Button(QStyle::SP_DialogOpenButton, " Abrir ...", [this] { OpenWithChooser(); });
  Button(QStyle::SP_FileDialogContentsView, " Procurar ...", [this] {
    bool Ok = false;
    const QString Text = QInputDialog::getText(this, QString::fromUtf8(" Procurar"), QString::fromUtf8("Texto:"),
                                               QLineEdit::Normal, QString(), &Ok);
    if (Ok && !Text.isEmpty() && !Find(S(Text))) GetNotifier().info("Texto não encontrado: " + S(Text));
  });
  HtmlLayout->addWidget(Tools);

  FFileBar = new QWidget(HtmlPage);
  auto* FileLayout = new QHBoxLayout(FFileBar);
  FileLayout->setContentsMargins(0, 0, 0, 0);
  FFileLabel = new QLabel(QString::fromUtf8("Arquivo:"), FFileBar);
  FFileList = new QComboBox(FFileBar);
  FFileList->setEditable(true);
  FFileList->setInsertPolicy(QComboBox::NoInsert);
  FFileList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FileLayout->addWidget(FFileLabel);
  FileLayout->addWidget(FFileList);
  HtmlLayout->addWidget(FFileBar);
  connect(FFileList, &QComboBox::activated, this, [this](int Index) {
    const std::string Name = S(FFileList->itemText(Index));
    if (Name != FFileName) RunGuarded([&] { OpenFile(Name); });
  });
  // Enter on a listed name arrives as a choice of that entry; any other text is opened here.
  connect(FFileList->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    const QString Text = FFileList->currentText();
    if (FFileList->findText(Text) < 0) RunGuarded([&] { OpenFile(S(Text)); });
  });

  FBrowser = new QTextBrowser(HtmlPage);
  // Lines break only between words, as in a browser: a table wider than the page keeps its
  // headers and row names whole and scrolls sideways, instead of breaking "GLDen" letter by letter.
  FBrowser->setWordWrapMode(QTextOption::WordWrap);
  FBrowser->setOpenLinks(false);
  FBrowser->setOpenExternalLinks(false);
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) { RunGuarded([&] { LinkClicked(Url); }); });
  HtmlLayout->addWidget(FBrowser, 1);

  auto* StatusBar = new QWidget(HtmlPage);
  auto* StatusLayout = new QHBoxLayout(StatusBar);
  StatusLayout->setContentsMargins(0, 0, 0, 0);
  FInfo = new QLabel(QString(), StatusBar);
  FInfo->setObjectName("Info");
  FInfo->setFrameShape(QFrame::Panel);
  FInfo->setFrameShadow(QFrame::Sunken);
  FProgress = new QProgressBar(StatusBar);
  FProgress->setObjectName("Progress");
  FProgress->setRange(0, 100);
  FProgress->reset();   // empty until a page is read
  FProgress->setMaximumWidth(150);
  StatusLayout->addWidget(FInfo, 1);
  StatusLayout->addWidget(FProgress);
  HtmlLayout->addWidget(StatusBar);

  // Page "Código": the block XML, in a fixed-pitch font with tabs of three characters.
  FEditor = new QPlainTextEdit;
  const QFont Fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  FEditor->setFont(Fixed);
  FEditor->setTabStopDistance(3 * QFontMetricsF(Fixed).horizontalAdvance(QLatin1Char(' ')));
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);

  FBook->addTab(HtmlPage, QString::fromUtf8("HTML"));
  FBook->addTab(FEditor, QString::fromUtf8("Código"));
  connect(FBook, &QTabWidget::currentChanged, this, [this](int Index) { PageChanged(Index); });

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FBook);
  resize(760, 560);
}

void TBXML_Viewer::SetStatus(const std::string& Text) { FInfo->setText(Q(Text)); }

void TBXML_Viewer::SetFileListVisible(bool Visible) {
  FFileLabel->setVisible(Visible);
  FFileList->setVisible(Visible);
  FFileBar->setVisible(Visible);
}

void TBXML_Viewer::AddRecent(const std::string& Name) {
  if (std::find(FRecent.begin(), FRecent.end(), Name) == FRecent.end()) {
    FRecent.insert(FRecent.begin(), Name);
    if (FRecent.size() > MaxRecent) FRecent.pop_back();
  }
  const QSignalBlocker Block(FFileList);
  FFileList->clear();
  for (const std::string& R : FRecent) FFileList->addItem(Q(R));
  FFileList->setEditText(Q(Name));
}

void TBXML_Viewer::OpenFile(const std::string& Name) {
  std::error_code Ec;
  if (Name.empty() || !fs::is_regular_file(Name, Ec)) return;
  FFileName = Name;
  SetStatus(" " + Name);
  AddRecent(Name);
  FEditor->setPlainText(Q(BXMLBytesToText(ReadFileBytes(Name))));
  FEditor->document()->setModified(false);
  Convert(Name);
}

void TBXML_Viewer::Convert(const std::string& Name) {
  SetStatus(" Lendo documento ...");
  FProgress->setValue(0);
  bool Shown = false;
  try {
    TBXML_MultiConversor Conv(FPluginFolder, Name, FOutputFolder);
    if (Conv.Execute()) {
      Shown = true;
      FHTMLFileName = Conv.OutputFileName();
      if (FHTMLFileName.empty()) {
        FBrowser->clear();   // a document that names no page shows nothing
      } else {
        if (std::find(FResultFiles.begin(), FResultFiles.end(), FHTMLFileName) == FResultFiles.end())
          FResultFiles.push_back(FHTMLFileName);
        Navigate(FHTMLFileName);
      }
    }
  } catch (...) {
    FProgress->reset();
    SetStatus(" " + FFileName);
    throw;
  }
  // A page read says so; nothing read leaves the box empty, never a "0%" that reads as stuck.
  if (Shown) FProgress->setValue(FProgress->maximum());
  else FProgress->reset();
  SetStatus(" " + FFileName);
}

void TBXML_Viewer::Navigate(const std::string& File) {
  const QUrl Url = QUrl::fromLocalFile(Q(File));
  if (FBrowser->source() == Url) FBrowser->reload();
  else FBrowser->setSource(Url);
}

void TBXML_Viewer::PageChanged(int Index) {
  if (Index != 0 || FFileName.empty() || !FEditor->document()->isModified()) return;
  if (!GetPrompt().Confirm("Código modificado. Deseja recarregar o arquivo ?")) return;
  RunGuarded([this] {
    // Always the block-XML file shown, never a page saved as HTML.
    WriteFileBytes(FFileName, BXMLTextToBytes(S(FEditor->toPlainText())));
    FEditor->document()->setModified(false);
    Convert(FFileName);
  });
}

void TBXML_Viewer::LinkClicked(const QUrl& Url) {
  if (Url.isRelative() && Url.path().isEmpty() && Url.hasFragment()) {
    FBrowser->scrollToAnchor(Url.fragment());
    return;
  }
  if (!Url.scheme().isEmpty() && !Url.isLocalFile()) return;   // the viewer shows local pages only
  // A page of the help folder, however the link names it, goes to the help window.
  std::string Page = Url.isLocalFile() ? S(Url.toLocalFile()) : S(Url.path());
  if (Url.hasFragment()) Page += "#" + S(Url.fragment());
  std::string File, Anchor;
  if (ResolveHelpPage(Page, File, Anchor)) {
    OpenHelpFile(Page);
    return;
  }
  const QUrl Target = FBrowser->source().resolved(Url);
  if (!Target.isLocalFile()) return;
  const std::string Local = S(Target.toLocalFile());
  const std::string Ext = LowerExt(Local);
  std::error_code Ec;
  if ((Ext == ".htm" || Ext == ".html") && fs::is_regular_file(Local, Ec)) {
    FBrowser->setSource(Target);
    SetStatus(" " + Local);
  }
}

// ---- tool buttons ------------------------------------------------------------------------------------------

void TBXML_Viewer::SaveAs() {
  // The page is what most users keep: the dialog opens on the HTML filter with the output's name.
  const std::string Name = !Title.empty() ? Title : fs::path(FFileName).stem().string();
  const std::optional<std::string> Chosen =
      GetFileChooser().ChooseFileToSave(" Salvar Como", SaveFilter, SuggestedSavePath(LastPath, Name, "html"), "html");
  if (Chosen) SaveAsFile(*Chosen);
}

void TBXML_Viewer::SaveAsFile(const std::string& Chosen) {
  LastPath = FolderOf(Chosen);
  if (LowerExt(Chosen) == ".bxml") {
    WriteFileBytes(Chosen, BXMLTextToBytes(S(FEditor->toPlainText())));
    FFileName = Chosen;
  } else {
    const QUrl PageUrl = FBrowser->source();
    const std::string Old = PageUrl.isLocalFile() ? S(PageUrl.toLocalFile()) : FHTMLFileName;
    if (Old.empty()) throw Exception("Nenhuma página para salvar");
    const std::string Base = fs::path(Chosen).stem().string();
    const fs::path ImageFolder = fs::path(Chosen).parent_path() / (Base + "_files");
    bool FolderMade = false;
    for (const QString& Name : ImageNames(*FBrowser->document())) {
      const QUrl Image = PageUrl.resolved(QUrl(Name));
      if (!Image.isLocalFile()) continue;
      const fs::path Source(S(Image.toLocalFile()));
      std::error_code Ec;
      if (!fs::is_regular_file(Source, Ec)) continue;
      if (!FolderMade) {
        fs::create_directories(ImageFolder, Ec);
        FolderMade = true;
      }
      // An image that cannot be copied is left out, as a browser would (an earlier copy stays).
      try {
        WriteFileBytes((ImageFolder / Source.filename()).string(), ReadFileBytes(Source.string()));
      } catch (const Exception&) {
      }
    }
    const std::string Bytes = CompleteHTMLPage(
        Title.empty() ? fs::path(FFileName.empty() ? Old : FFileName).stem().string() : Title, ReadFileBytes(Old));
    const std::string Prefix = UrlPath(Base + "_files/");
    std::string Out;
    std::size_t Start = 0;
    while (Start < Bytes.size()) {
      std::size_t End = Bytes.find('\n', Start);
      End = End == std::string::npos ? Bytes.size() : End + 1;
      Out += RewriteImageSources(Bytes.substr(Start, End - Start), Prefix);
      Start = End;
    }
    WriteFileBytes(Chosen, Out);
    FSavedHTMLFileName = Chosen;
  }
  SetStatus(" " + Chosen);
}

void TBXML_Viewer::OpenWithChooser() {
  const std::vector<std::string> Files = GetFileChooser().ChooseFilesToOpen(" Abrir", OpenFilter, LastPath);
  if (Files.empty()) return;
  const std::string& Name = Files.front();
  LastPath = FolderOf(Name);
  const std::string Ext = LowerExt(Name);
  if (Ext == ".bxml") {
    OpenFile(Name);
  } else if (Ext == ".htm" || Ext == ".html") {
    FBrowser->setSource(QUrl::fromLocalFile(Q(Name)));
    SetStatus(" " + Name);
  }
}

void TBXML_Viewer::Refresh() { FBrowser->reload(); }

void TBXML_Viewer::ScrollToEnd() {
  // The start of the last line: its end, after a chart wider than the viewer, would scroll the
  // page sideways, out of sight of the row names and the axis titles at its left.
  QTextCursor End = FBrowser->textCursor();
  End.movePosition(QTextCursor::End);
  End.movePosition(QTextCursor::StartOfLine);
  FBrowser->setTextCursor(End);
  // Lays the page out to its end; the document's bottom margin lies below the last line.
  FBrowser->ensureCursorVisible();
  QScrollBar* Bar = FBrowser->verticalScrollBar();
  Bar->setValue(Bar->maximum());
  // A new result is read from its left edge, wherever the reader had scrolled sideways before.
  FBrowser->horizontalScrollBar()->setValue(FBrowser->horizontalScrollBar()->minimum());
}

void TBXML_Viewer::SelectAll() { FBrowser->selectAll(); }

void TBXML_Viewer::Copy() { FBrowser->copy(); }

bool TBXML_Viewer::Find(const std::string& Text) {
  if (Text.empty()) return false;
  if (FBrowser->find(Q(Text))) return true;
  QTextCursor Cursor = FBrowser->textCursor();
  Cursor.movePosition(QTextCursor::Start);
  FBrowser->setTextCursor(Cursor);
  return FBrowser->find(Q(Text));
}

std::string TBXML_Viewer::DocumentProperties() const {
  const QUrl PageUrl = FBrowser->source();
  const std::string File = PageUrl.isLocalFile() ? S(PageUrl.toLocalFile()) : FHTMLFileName;
  std::error_code Ec;
  const auto Size = fs::file_size(File, Ec);
  return "Arquivo: " + File + "\nTamanho: " + (Ec ? std::string("-") : std::to_string(Size)) +
         " bytes\nImagens: " + std::to_string(ImageNames(*FBrowser->document()).size());
}

double LayOutForPaper(QTextDocument& Doc, const QSizeF& Body) {
  Doc.setPageSize(Body);
  // The page's lines break only between words, so a table can need more than the paper's width
  // (its size then says how much): the page is laid out that wide and printed smaller, as a
  // browser fits a page to the paper, so that no column is cut off at the margin.
  const double Needed = Doc.size().width();
  if (!(Needed > Body.width())) return 1.0;
  const double Scale = Body.width() / Needed;
  Doc.setPageSize(QSizeF(Needed, Body.height() / Scale));
  return Scale;
}

void TBXML_Viewer::PrintTo(QPrinter& Printer) {
  Printer.setPageOrientation(QPageLayout::Portrait);
  Printer.setPageMargins(QMarginsF(PrintMarginMM, PrintMarginMM, PrintMarginMM, PrintMarginMM),
                         QPageLayout::Millimeter);
  std::unique_ptr<QTextDocument> Doc(FBrowser->document()->clone());
  QPainter Painter;
  if (!Painter.begin(&Printer)) throw Exception("Não foi possível imprimir");
  Doc->documentLayout()->setPaintDevice(&Printer);
  const QRectF Area = Printer.pageLayout().paintRectPixels(Printer.resolution());
  const QFontMetricsF Metrics(Painter.font(), &Printer);
  const double Band = Metrics.height() * 2;
  const QSizeF Body(Area.width(), std::max(Area.height() - 2 * Band, Band));
  const double Scale = LayOutForPaper(*Doc, Body);
  const QSizeF Page = Doc->pageSize();
  const int Pages = std::max(Doc->pageCount(), 1);
  const QUrl PageUrl = FBrowser->source();
  const QString Address = PageUrl.isLocalFile() ? PageUrl.toLocalFile() : Q(FHTMLFileName);
  const QString Date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  for (int P = 0; P < Pages; ++P) {
    if (P > 0) Printer.newPage();
    const QRectF Header(0, 0, Area.width(), Band);
    Painter.drawText(Header, Qt::AlignLeft | Qt::AlignTop, windowTitle());
    Painter.drawText(Header, Qt::AlignRight | Qt::AlignTop,
                     QString::fromUtf8("Página %1 de %2").arg(P + 1).arg(Pages));
    Painter.save();
    Painter.translate(0, Band);
    Painter.scale(Scale, Scale);
    Painter.translate(0, -P * Page.height());
    Doc->drawContents(&Painter, QRectF(QPointF(0, P * Page.height()), Page));
    Painter.restore();
    const QRectF Footer(0, Area.height() - Band, Area.width(), Band);
    Painter.drawText(Footer, Qt::AlignLeft | Qt::AlignBottom, Address);
    Painter.drawText(Footer, Qt::AlignRight | Qt::AlignBottom, Date);
  }
  Painter.end();
}
