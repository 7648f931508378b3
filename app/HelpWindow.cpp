/*
 * Keeps one help browser window, made on first use and hidden instead of closed, and shows local
 * pages in it. A clicked link does not move the browser directly: LinkClicked scrolls within the
 * page or hands the target to OpenHelpFile, which reaches ShowPage again through the hook set by
 * InstallHelpWindow. Pages and the resources they load are both checked against the help folder.
 */
#include "HelpWindow.h"

#include <exception>

#include <QCloseEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "qxDescricoes.h"
#include "qxFileUtils.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"
#include "qxQtText.h"

namespace {

// The pointer becomes null by itself when the window is destroyed, so Open then makes a new one
// and Existing returns nullptr.
QPointer<TfoHelpWindow> GHelpWindow;

// True when the local file Path lies inside the help folder once links are followed.
bool InsideHelpFolder(const std::string& Path) {
  try {
    return PathIsInside(Path, HelpFolder());
  } catch (const std::exception&) {
    return false;   // no program folder yet
  }
}

// The browser of the help window: pages, style sheets and images come only from the help folder.
class THelpBrowser : public QTextBrowser {
public:
  using QTextBrowser::QTextBrowser;
  // A relative name has no scheme and would fail the local file test, so it is resolved against
  // the current page first. A refused resource comes back as an empty QVariant.
  QVariant loadResource(int Type, const QUrl& Name) override {
    const QUrl Url = Name.isRelative() ? source().resolved(Name) : Name;
    if (!Url.isLocalFile() || !InsideHelpFolder(S(Url.toLocalFile()))) return {};
    return QTextBrowser::loadResource(Type, Url);
  }
};

}  // namespace

TfoHelpWindow::TfoHelpWindow() : FBrowser(new THelpBrowser) {
  setWindowTitle(QString::fromUtf8(" Ajuda do Quantix"));
  // A help window left open does not keep the application running once the other windows are
  // closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setObjectName(QStringLiteral("HelpWindow"));
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  // With open links on, the browser would follow the link itself and bypass LinkClicked.
  FBrowser->setOpenLinks(false);
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) { LinkClicked(Url); });
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FBrowser);
  resize(760, 560);
}

TfoHelpWindow& TfoHelpWindow::Open() {
  if (!GHelpWindow) GHelpWindow = new TfoHelpWindow;
  return *GHelpWindow;
}

TfoHelpWindow* TfoHelpWindow::Existing() { return GHelpWindow.data(); }

bool TfoHelpWindow::ShowPage(const std::string& File, const std::string& Anchor) {
  // A refused file leaves the page shown and the window's visibility as they were.
  if (!InsideHelpFolder(File)) return false;
  QUrl Url = QUrl::fromLocalFile(Q(File));
  if (!Anchor.empty()) Url.setFragment(Q(Anchor));
  FBrowser->setSource(Url);
  if (!Anchor.empty()) FBrowser->scrollToAnchor(Q(Anchor));
  show();
  raise();
  activateWindow();
  return true;
}

void TfoHelpWindow::LinkClicked(const QUrl& Url) {
  // A bare "#topic" link stays on the page shown, so no file is looked up.
  if (Url.isRelative() && Url.path().isEmpty() && Url.hasFragment()) {
    FBrowser->scrollToAnchor(Url.fragment());
    return;
  }
  const QUrl Target = Url.isRelative() ? FBrowser->source().resolved(Url) : Url;
  if (!Target.isLocalFile()) {   // the help shows local pages only
    GetNotifier().error("Erro ao tentar abrir o arquivo de ajuda\n" + S(Url.toString()));
    return;
  }
  // OpenHelpFile refuses a page outside the help folder with its message.
  std::string Page = S(Target.toLocalFile());
  if (Target.hasFragment()) Page += "#" + S(Target.fragment());
  OpenHelpFile(Page);
}

std::string TfoHelpWindow::CurrentFile() const { return S(FBrowser->source().toLocalFile()); }
std::string TfoHelpWindow::CurrentAnchor() const { return S(FBrowser->source().fragment()); }

void TfoHelpWindow::closeEvent(QCloseEvent* Event) {
  hide();
  Event->ignore();
}

void InstallHelpWindow() {
  // The window is created when the hook first runs, not when it is installed.
  SetHelpHook([](const std::string& File, const std::string& Anchor) { return TfoHelpWindow::Open().ShowPage(File, Anchor); });
}
