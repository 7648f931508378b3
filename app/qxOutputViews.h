#pragma once
// Output documents shown in the output viewer: the one routine behind the tree's "Visualizar",
// and the view through which a window whose button writes into a document while it is modal
// shows what the button wrote at once.
#include <string>

#include <QPointer>

class TBXML_Output;
class TBXML_Viewer;

// Saves Doc to a new temporary file (deleted at exit, with the page made from it) and shows it in
// an output viewer titled Title, its recent-file list hidden; returns that viewer. Viewer, when
// given, is one an earlier call made: it reloads the new file and shows the end of the page, where
// the newest result lies, instead of a new viewer opening. A viewer outside the main window's area
// floats above the modal window open (FloatAboveModal) and joins the area once none is; with no
// modal window open it goes there at once. A conversion failure raises Exception.
TBXML_Viewer* ShowInViewer(TBXML_Output& Doc, const std::string& Title, TBXML_Viewer* Viewer = nullptr);

// The output document of a window whose buttons write into it while it is modal: ShowIfWritten,
// called after a button's work, shows Doc when a modal window is open and Doc has blocks it had
// not when the view was made or last shown, always in the same viewer while that one is open.
// Doc must outlive the view; the viewer outlives both.
class TqxModalOutputView {
public:
  TqxModalOutputView(TBXML_Output& Doc, std::string Title);
  void ShowIfWritten();

private:
  TBXML_Output& FDoc;
  std::string FTitle;
  int FSeen;
  QPointer<TBXML_Viewer> FViewer;
};
