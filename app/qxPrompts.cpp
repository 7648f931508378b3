/*
 * Asks the user questions and for file names through Qt's modal dialogs, unless other objects have
 * been installed in their place. GetPrompt and GetFileChooser look at two global pointers on each
 * call and fall back to a static default while the pointer is null. The Qt forms pass texts and
 * filters through the string functions at the end, which hold no state.
 */
#include "qxPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include "SysUtilsEx.h"

namespace {

// Looked up anew for each dialog, so that it opens over the window active at that moment; null
// when none is, and the dialog then has no parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

class TqxMessageBoxPrompt : public IqxPrompt {
public:
  bool Confirm(const std::string& Text) override {
    // No is the default button, so a stray Enter does not confirm; whatever is not Yes counts as
    // false.
    return QMessageBox::question(DialogParent(), QStringLiteral("Confirmação"),
                                 QString::fromStdString(DisplayText(Text)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  }
  TqxAnswer Ask(const std::string& Text) override {
    const auto B = QMessageBox::question(DialogParent(), QStringLiteral("Confirmação"),
                                         QString::fromStdString(DisplayText(Text)),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return B == QMessageBox::Yes ? TqxAnswer::Yes : B == QMessageBox::No ? TqxAnswer::No : TqxAnswer::Cancel;
  }
};

class TqxFileDialogChooser : public IqxFileChooser {
public:
  std::vector<std::string> ChooseFilesToOpen(const std::string& Title, const std::string& Filter,
                                             const std::string& StartDir) override {
    const QStringList Names = QFileDialog::getOpenFileNames(
        DialogParent(), QString::fromStdString(Title), QString::fromStdString(StartDir),
        QString::fromStdString(QtNameFilter(Filter)));
    std::vector<std::string> Out;
    for (const auto& N : Names) Out.push_back(N.toStdString());
    return Out;
  }
  std::optional<std::string> ChooseFileToSave(const std::string& Title, const std::string& Filter,
                                              const std::string& StartDir,
                                              const std::string& DefaultExt) override {
    // A dialog object rather than Qt's static call, since the default suffix and the starting
    // filter have to be set before it runs.
    QFileDialog Dialog(DialogParent(), QString::fromStdString(Title), QString::fromStdString(StartDir),
                       QString::fromStdString(QtNameFilter(Filter)));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
    // The dialog opens on the filter of the extension it adds.
    const int Shown = DefaultExtensionFilter(Filter, DefaultExt);
    // The number counts from 1 and the list from 0. The two agree because QtNameFilter writes one
    // entry for each pair of parts, even a pair left without patterns.
    if (Shown > 0) Dialog.selectNameFilter(Dialog.nameFilters().value(Shown - 1));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
    return Dialog.selectedFiles().front().toStdString();
  }
};

// Null stands for the default. An installed object must stay alive until another call replaces it.
IqxPrompt* GInstalledPrompt = nullptr;
IqxFileChooser* GInstalledChooser = nullptr;

}  // namespace

IqxPrompt& GetPrompt() {
  static TqxMessageBoxPrompt Default;
  return GInstalledPrompt ? *GInstalledPrompt : Default;
}

IqxFileChooser& GetFileChooser() {
  static TqxFileDialogChooser Default;
  return GInstalledChooser ? *GInstalledChooser : Default;
}

// A caller can restore the earlier state by passing the returned pointer back, null included.
IqxPrompt* SetPrompt(IqxPrompt* Prompt) {
  IqxPrompt* Old = GInstalledPrompt;
  GInstalledPrompt = Prompt;
  return Old;
}

IqxFileChooser* SetFileChooser(IqxFileChooser* Chooser) {
  IqxFileChooser* Old = GInstalledChooser;
  GInstalledChooser = Chooser;
  return Old;
}

// "Text (*.txt)|*.txt; *.csv|All|*.*" gives "Text (*.txt *.csv);;All (*)". A last description
// without patterns is dropped.
std::string QtNameFilter(const std::string& Filter) {
  const std::vector<std::string> Parts = Split(Filter, "|");
  std::string Out;
  for (std::size_t i = 0; i + 1 < Parts.size(); i += 2) {
    std::string Desc = TrimBlanks(Parts[i]);
    const auto Open = Desc.find('(');
    // A pattern list already in the description is cut off, as the one built below takes its
    // place.
    if (Open != std::string::npos) Desc = TrimBlanks(std::string_view(Desc).substr(0, Open));
    std::string Patterns;
    for (const auto& P : Split(Parts[i + 1], ";")) {
      const std::string T = TrimBlanks(P);
      if (T.empty()) continue;
      if (!Patterns.empty()) Patterns += ' ';
      Patterns += (T == "*.*") ? "*" : T;
    }
    if (!Out.empty()) Out += ";;";
    Out += Desc + " (" + Patterns + ")";
  }
  return Out;
}

std::string DisplayText(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char C = Text[i];
    if (C == '\r') {
      Out += '\n';
      // The second half of a pair is skipped, so "\r\n" gives one break while "\n\n" keeps both.
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else if (C == '\n') {
      Out += '\n';
      if (i + 1 < Text.size() && Text[i + 1] == '\r') ++i;
    } else {
      Out += C;
    }
  }
  return Out;
}

int DefaultExtensionFilter(const std::string& Filter, const std::string& DefaultExt) {
  if (DefaultExt.empty()) return 0;
  const std::vector<std::string> Parts = Split(Filter, "|");
  for (std::size_t i = 0; i + 1 < Parts.size(); i += 2)
    for (const auto& P : Split(Parts[i + 1], ";"))
      if (SameTextFold(TrimBlanks(P), "*." + DefaultExt)) return static_cast<int>(i / 2) + 1;
  return 0;
}

std::string SuggestedSavePath(const std::string& Folder, const std::string& Name, const std::string& Ext) {
  std::string File;
  // "a/b" with "txt" in "/tmp" gives "/tmp/a_b.txt"; a slash left in would name a subfolder.
  for (char C : TrimBlanks(Name)) File += (C == '/' || C == '\\') ? '_' : C;
  if (File.empty()) return Folder;
  if (!Ext.empty()) File += "." + Ext;
  if (Folder.empty()) return File;
  return Folder.back() == '/' ? Folder + File : Folder + "/" + File;
}
