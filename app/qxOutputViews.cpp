#include "qxOutputViews.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "BXML_Viewer.h"
#include "Principal.h"
#include "qxApplication.h"
#include "qxBXMLOutput.h"
#include "qxExceptions.h"
#include "qxWinUtils.h"

namespace {

// Viewer in the main window's area, in front; a viewer the user closed meanwhile is not kept.
void DockOutputViewer(QWidget* Window, bool Shown) {
  auto* Viewer = static_cast<TBXML_Viewer*>(Window);
  TqxApplication* App = ApplicationModule();
  if (!Shown || App == nullptr) {
    Viewer->deleteLater();
    return;
  }
  QMdiArea& Area = App->MainWindow().MdiArea();
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(Viewer->parentWidget())) {
    Sub->showNormal();
    Area.setActiveSubWindow(Sub);
  } else {
    Viewer->ShowInArea(Area);
  }
}

}  // namespace

TBXML_Viewer* ShowInViewer(TBXML_Output& Doc, const std::string& Title, TBXML_Viewer* Viewer) {
  TqxApplication* App = ApplicationModule();
  if (App == nullptr) throw Exception("Aplicação não iniciada");
  const std::string File = Doc.SaveToTempFile();
  App->AddTempFile(File);
  const bool Refresh = Viewer != nullptr;
  if (Refresh) {
    Viewer->OpenFile(File);
  } else {
    Viewer = TBXML_Viewer::Load(File, App->PluginFolder);
    Viewer->SetFileListVisible(false);
  }
  Viewer->SetTitle(Title);
  if (!Viewer->HTMLFileName().empty()) App->AddTempFile(Viewer->HTMLFileName());
  // Made or refreshed by a button of a modal window: in front of it now, in the main window once
  // none is open. A page is read at the size it was given: a chart made later never squeezes it.
  if (!FloatAboveModal(Viewer, DockOutputViewer, FloatLeast, FloatWanted)) DockOutputViewer(Viewer, true);
  if (Refresh) Viewer->ScrollToEnd();
  return Viewer;
}

TqxModalOutputView::TqxModalOutputView(TBXML_Output& Doc, std::string Title)
    : FDoc(Doc), FTitle(std::move(Title)), FSeen(Doc.BlockCount()) {}

void TqxModalOutputView::ShowIfWritten() {
  if (FDoc.BlockCount() == FSeen || QApplication::activeModalWidget() == nullptr) return;
  FViewer = ShowInViewer(FDoc, FTitle, FViewer.data());
  FSeen = FDoc.BlockCount();
}
