/*
 * Carries out the save, import, view and help operations and registers them with the action
 * manager. Most handlers take the selected nodes from SelectedNodes, ask each node what kind of
 * object it holds, and pass over kinds they do not handle. Files are chosen through replaceable
 * interfaces; imported objects and new outputs are handed to the application module. Errors are
 * mostly left to escape as exceptions, which end the handler and reach the guard in the manager's
 * Execute. RegisterActionOperations, at the end, ties each function to its operation name.
 */
#include "qxActionOperations.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <utility>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QUrl>

#include "About.h"
#include "Geral_Importador.h"
#include "Geral_SaidaEmTexto.h"
#include "HTMLHelpViewer.h"
#include "HelpWindow.h"
#include "Principal.h"
#include "SysUtilsEx.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetText.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxObjectNodes.h"
#include "qxOutputViews.h"
#include "qxPrompts.h"
#include "qxTaggedStream.h"
#include "qxVec.h"
#include "qxWinUtils.h"

namespace {

const char* const TextFilter = "Arquivos Texto (*.txt)|*.txt";

// ---- The desktop's forms of the two interfaces ------------------------------------------------

class TqxDesktopLauncher : public IqxFileLauncher {
public:
  void OpenFile(const std::string& FileName) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(FileName)));
  }
};

class TqxSaveAsDialog : public IqxSaveAsChooser {
public:
  // Returns nothing on cancel. Otherwise it gives the path and the 1-based position of the filter
  // in use, the same numbering that FilterExtension takes.
  std::optional<TqxSaveChoice> ChooseFileToSaveAs(const std::string& Title, const std::string& Filter,
                                                  const std::string& StartDir) override {
    QFileDialog Dialog(QApplication::activeWindow(), QString::fromStdString(Title), QString::fromStdString(StartDir));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The list must keep the order of the pairs in Filter, because positions in it are turned into
    // filter numbers. With "Matrizes (*.mat)|*.mat|Modo Texto (*.txt)|*.txt", the text entry is at
    // position 1, so it is filter 2 and its suffix is "txt".
    const QStringList Filters = QString::fromStdString(QtNameFilter(Filter)).split(QStringLiteral(";;"));
    Dialog.setNameFilters(Filters);
    // The default suffix follows the filter the user picks.
    const auto Suffix = [&](const QString& Chosen) {
      // A filter that is not in the list gives indexOf -1, so index 0, for which FilterExtension
      // returns an empty suffix.
      Dialog.setDefaultSuffix(QString::fromStdString(FilterExtension(Filter, static_cast<int>(Filters.indexOf(Chosen)) + 1)));
    };
    QObject::connect(&Dialog, &QFileDialog::filterSelected, Suffix);
    // The signal reports only later choices, so the suffix of the first filter is set by hand.
    // Without this, a name typed without extension would get none unless the user changed the
    // filter.
    Suffix(Filters.value(0));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
    return TqxSaveChoice{Dialog.selectedFiles().front().toStdString(),
                         static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1};
  }
};

// An interface that tests may replace: the one installed, else the desktop's.
template <class I, class TDefault> class TqxReplaceable {
public:
  // The desktop default is created on the first call and lives until the program ends. An
  // installed object is only pointed to, not owned, so it must outlive its time here.
  I& Get() {
    static TDefault Default;
    return FInstalled != nullptr ? *FInstalled : Default;
  }
  // Returns what was installed before, nullptr if nothing was, so a caller can put it back
  // afterwards. Setting nullptr brings the default back.
  I* Set(I* Installed) { return std::exchange(FInstalled, Installed); }

private:
  I* FInstalled = nullptr;
};

TqxReplaceable<IqxFileLauncher, TqxDesktopLauncher> GLauncher;
TqxReplaceable<IqxSaveAsChooser, TqxSaveAsDialog> GSaveAsChooser;
// A QPointer turns null by itself when the window is destroyed, so TextWindow never returns a
// dangling pointer.
QPointer<TfoGeral_SaidaEmTexto> GTextWindow;
// The folder the header-text import dialog used last (its own, apart from LastDir).
std::string GHeaderTextDir;

// Throws instead of returning null, so the operations can use the result unchecked; the message
// reaches the user through the guard in Execute.
TqxApplication& App() {
  TqxApplication* A = ApplicationModule();
  if (A == nullptr) throw Exception("Aplicação não iniciada");
  return *A;
}

// The node objects of the selection, in selection order.
std::vector<TObjectNode*> SelectedNodes() {
  // The list is complete before a caller acts on any node, so work that changes the tree does not
  // disturb the walk. The nodes stay owned by the tree, and items without a node, such as folders,
  // are left out.
  std::vector<TObjectNode*> Nodes;
  ActionManager()->ForEachSelected([&](QTreeWidgetItem* Item) {
    if (TObjectNode* Node = NodeOf(Item)) Nodes.push_back(Node);
  });
  return Nodes;
}

// The object of a node as an output block, with its name; nullptr for other nodes.
const IqxBXMLBlock* BlockOf(const TObjectNode& Node, std::string& Name) {
  // Name is written only when a block is returned. The block still belongs to the node, so it must
  // not be freed or kept beyond the node's life.
  if (const TqxMatrix* M = Node.AsMatrix()) {
    Name = M->GetName();
    return M;
  }
  if (const TqxDFVec* V = Node.AsVector()) {
    Name = V->Name;
    return V;
  }
  return nullptr;
}

// Each call opens a new window, and GTextWindow then refers to the latest one. Objects of the
// other kind add no line, so a selection without a match leaves the window empty.
void WriteLiterals(bool Matrices) {
  auto* Window = new TfoGeral_SaidaEmTexto;
  // Keeps this window out of Qt's count of windows that hold the application open, so leaving it
  // open does not stop the program from ending.
  Window->setAttribute(Qt::WA_QuitOnClose, false);
  GTextWindow = Window;
  QMdiSubWindow* Sub = ShowMdiChild(App().MainWindow().MdiArea(), Window, TfoGeral_SaidaEmTexto::DefaultSize);
  for (TObjectNode* Node : SelectedNodes()) {
    if (Matrices) {
      if (const TqxMatrix* M = Node->AsMatrix()) Window->AddLine(M->AsLiteral());
    } else if (const TqxDFVec* V = Node->AsVector()) {
      Window->AddLine(V->ToExprText());
    }
  }
  App().MainWindow().MdiArea().setActiveSubWindow(Sub);
}

// The file dialogs of the three imports: the chosen text files, in order.
std::vector<std::string> ChooseTextFiles(const std::string& Title, const std::string& StartDir) {
  return GetFileChooser().ChooseFilesToOpen(Title, TextFilter, StartDir);
}

void ShowHelpContents() { HelpShowTableOfContents(); }

}  // namespace

// ---- Interfaces -------------------------------------------------------------------------------------

IqxFileLauncher& GetFileLauncher() { return GLauncher.Get(); }
IqxFileLauncher* SetFileLauncher(IqxFileLauncher* Launcher) { return GLauncher.Set(Launcher); }
IqxSaveAsChooser& GetSaveAsChooser() { return GSaveAsChooser.Get(); }
IqxSaveAsChooser* SetSaveAsChooser(IqxSaveAsChooser* Chooser) { return GSaveAsChooser.Set(Chooser); }

// Gives the extension of the Index-th caption and pattern pair, counted from 1, without its dot.
// An empty result means there is no fixed extension: the index is out of range, the pattern has no
// dot, or it ends in ".*".
std::string FilterExtension(const std::string& Filter, int Index) {
  const std::vector<std::string> Parts = Split(Filter, "|");
  // Patterns sit at the odd positions: index 1 reads part 1 and index 2 reads part 3. For index 0
  // the unsigned subtraction wraps to a huge value, which does no harm because Index < 1 is
  // rejected before Parts is read.
  const std::size_t Pattern = 2 * static_cast<std::size_t>(Index) - 1;
  if (Index < 1 || Pattern >= Parts.size()) return {};
  // Only the first of several patterns counts, so "*.txt;*.csv" gives "txt".
  const std::string First = TrimBlanks(ExtractField(Parts[Pattern], 0, U';'));
  const std::size_t Dot = First.rfind('.');
  if (Dot == std::string::npos) return {};
  const std::string Ext = First.substr(Dot + 1);
  return Ext == "*" ? std::string() : Ext;
}

// Null before the first literal window is opened and after the latest one is destroyed.
TfoGeral_SaidaEmTexto* TextWindow() { return GTextWindow.data(); }

// ---- Saving -------------------------------------------------------------------------------------------

namespace {

// A data set or matrix saved to its object file takes that file as its own: the status line,
// which names the selected object's file, shows it at once. (A vector keeps the file it was
// read from, and a text copy is no object file.)
void SaveObjectFileShown(TqxMatrix& M, const std::string& FileName) {
  // If the save throws, the refresh is skipped and the status line keeps what it showed.
  M.SaveToFile(FileName);
  App().MainWindow().Arvore_Click();
}

}  // namespace

// Shows one dialog per object. Cancelling skips just that object, while a failed save throws and
// leaves the remaining ones unsaved.
void SaveSelected() {
  TqxApplication& A = App();
  for (TObjectNode* Node : SelectedNodes()) {
    const char* Filter = nullptr;
    const char* Ext = nullptr;
    // Data sets must be tested before matrices, because they answer AsMatrix as well and would
    // otherwise be offered the matrix filter. The save below relies on this by writing both
    // through AsMatrix.
    if (Node->AsDataSet() != nullptr) {
      Filter = "Conjunto de Dados (*.dst)|*.dst|Todos (*.*)|*.*";
      Ext = "dst";
    } else if (Node->AsMatrix() != nullptr) {
      Filter = "Matrizes (*.mat)|*.mat|Todos (*.*)|*.*";
      Ext = "mat";
    } else if (Node->AsVector() != nullptr) {
      Filter = "Vetores (*.vet)|*.vet|Todos (*.*)|*.*";
      Ext = "vet";
    } else {
      continue;   // other objects have no object file
    }
    // The dialog suggests the object's name.
    const std::optional<std::string> Chosen =
        GetFileChooser().ChooseFileToSave(" Salvar", Filter, SuggestedSavePath(A.LastDir, Node->GetName(), Ext), Ext);
    if (!Chosen) continue;
    if (TqxMatrix* M = Node->AsMatrix())
      SaveObjectFileShown(*M, *Chosen);
    else
      Node->AsVector()->SaveToFile(*Chosen);
  }
}

// The position of the filter chosen decides the format: the second filter writes text, and any
// other result writes the object file.
void SaveSelectedAs() {
  TqxApplication& A = App();
  for (TObjectNode* Node : SelectedNodes()) {
    TqxDataSet* D = Node->AsDataSet();
    TqxMatrix* M = Node->AsMatrix();
    TqxDFVec* V = Node->AsVector();
    // The text format must stay second in these strings, since the code below tests for index 2.
    // Vectors have no second filter, so they take the object file branch.
    const char* Filter = D != nullptr   ? "Conjunto de Dados (*.dst)|*.dst|Modo Texto (*.txt)|*.txt"
                         : M != nullptr ? "Matrizes (*.mat)|*.mat|Modo Texto (*.txt)|*.txt"
                         : V != nullptr ? "Vetores (*.vet)|*.vet"
                                        : nullptr;
    if (Filter == nullptr) continue;
    // The object's name is suggested; the extension follows the filter chosen.
    const std::optional<TqxSaveChoice> Chosen =
        GetSaveAsChooser().ChooseFileToSaveAs(" Salvar Como", Filter, SuggestedSavePath(A.LastDir, Node->GetName(), ""));
    if (!Chosen) continue;
    if (Chosen->FilterIndex != 2) {
      if (M != nullptr)
        SaveObjectFileShown(*M, Chosen->FileName);
      else
        V->SaveToFile(Chosen->FileName);
    } else if (D != nullptr) {
      // Refusal receives the reason when the data set cannot be put into text form. Throwing it
      // ends the whole operation, so objects later in the selection are not saved.
      std::string Refusal;
      // A file that cannot be written raises the file error itself.
      if (SaveDataSetText(*D, Chosen->FileName, &Refusal) == qxtxUnsavable) throw Exception(Refusal);
    } else if (M != nullptr) {
      // The text is built in memory first, so an error while formatting leaves the target file
      // untouched. ';' and '/' are the same pair that ImportMatrices reads with; change them
      // together or exported files will no longer import.
      std::ostringstream Text;
      M->WriteText(Text, true, ';', '/');
      WriteFileBytes(Chosen->FileName, Text.str());
    }
  }
}

// ---- Importing ------------------------------------------------------------------------------------------

void ImportHeaderText() {
  TqxApplication& A = App();
  for (const std::string& File :
       ChooseTextFiles(" Importação de Conjunto de Dados a partir de Texto Com Cabeçalho", GHeaderTextDir)) {
    // Remembered before the file is read, so the next dialog starts in this folder even if the
    // import is refused.
    GHeaderTextDir = std::filesystem::path(File).parent_path().string();
    int Code = 0;
    TqxTextReadReport Report;
    std::unique_ptr<TqxDataSet> D = LoadDataSetText(File, Code, &Report);
    // Success needs both a zero code and an object. Files imported before a refused one stay in
    // the tree.
    if (Code == 0 && D) {
      // Has to precede AddObject, since D is empty once it has been moved.
      D->SetFileName(File);   // the status line names it
      A.AddObject(std::move(D));
      // Values read as missing that the file did not mark so: one notice per file, not silence.
      const std::string Notice = TextFileNotice(File, Report);
      if (!Notice.empty()) GetNotifier().info(Notice);
    } else {
      GetNotifier().error(TextFileRefusal(Code, File, Report));
      return;   // the operation is aborted
    }
  }
}

namespace {

// Reads every object of each file before registering any: a refused file adds nothing.
template <class T, class Reader> void ImportObjects(const std::string& Title, Reader Read) {
  // If Read throws, the files after it are not tried, but objects from earlier files stay
  // registered.
  TqxApplication& A = App();
  for (const std::string& File : ChooseTextFiles(Title, A.LastDir))
    for (std::unique_ptr<T>& Obj : Read(File)) {
      // Decided at compile time: for vectors the SetFileName call is discarded, so TqxDFVec does
      // not need such a method.
      if constexpr (std::is_base_of_v<TqxMatrix, T>) Obj->SetFileName(File);   // the status line names it
      A.AddObject(std::move(Obj));
    }
}

}  // namespace

void ImportMatrices() {
  ImportObjects<TqxMatrix>(" Importar Matriz de Arquivo Texto",
                           [](const std::string& File) { return ReadMatrixTextFile(File, ';', '/'); });
}

void ImportVectors() {
  ImportObjects<TqxDFVec>(" Importar Vetor de Arquivo Texto",
                          [](const std::string& File) { return ReadVectorTextFile(File); });
}

// ---- Views ------------------------------------------------------------------------------------------------

void ViewObjectsAsHTML() {
  // Makes a separate output and viewer for each matrix, data set or vector, whereas
  // ViewSelectionAsHTML puts them all into one.
  TqxApplication& A = App();
  for (TObjectNode* Node : SelectedNodes()) {
    std::string Name;
    const IqxBXMLBlock* Block = BlockOf(*Node, Name);
    if (Block == nullptr) continue;
    const std::string Title = Name + " (como HTML)";
    TqxBXML_Output& Doc = A.NewOutput(Title);
    Doc.WriteObject(*Block);
    ShowInViewer(Doc, Title);
  }
}

void ViewSelectionAsHTML() {
  TqxApplication& A = App();
  // Taken before NewOutput, so nothing that call does to the tree can alter the list.
  const std::vector<TObjectNode*> Nodes = SelectedNodes();
  const std::string Title = "Matrizes/Conjuntos como HTML";
  TqxBXML_Output& Doc = A.NewOutput(Title);
  for (TObjectNode* Node : Nodes) {
    std::string Name;
    if (const IqxBXMLBlock* Block = BlockOf(*Node, Name)) Doc.WriteObject(*Block);
  }
  ShowInViewer(Doc, Title);
}

// Shows outputs that already exist and creates none; nodes that hold no output are passed over.
void ViewOutputs() {
  for (TObjectNode* Node : SelectedNodes())
    if (TqxBXML_Output* Doc = Node->AsOutput()) ShowInViewer(*Doc, Node->GetName());
}

void ViewOutputCode() {
  TqxApplication& A = App();
  for (TObjectNode* Node : SelectedNodes()) {
    TqxBXML_Output* Doc = Node->AsOutput();
    if (Doc == nullptr) continue;
    const std::string File = Doc->SaveToTempFile();
    // Recorded with the application before the launcher runs, so the file is already known there
    // if opening it fails.
    A.AddTempFile(File);
    GetFileLauncher().OpenFile(File);
  }
}

void MatricesAsLiterals() { WriteLiterals(true); }
void VectorsAsLiterals() { WriteLiterals(false); }

// ---- Registration ----------------------------------------------------------------------------------------

void RegisterActionOperations(TqxActionManager& Manager) {
  // Done before the help handler is registered, so the help window is in place by the time the
  // action can run.
  InstallHelpWindow();
  // These literals must match the operation column of ActionTable exactly; a misspelt one would
  // register without complaint and leave its menu action disabled.
  Manager.RegisterHandler("actnArquivo_Importar_TCC", ImportHeaderText);
  Manager.RegisterHandler("actnArquivo_Importar_MatText", ImportMatrices);
  Manager.RegisterHandler("actnArquivo_Importar_VecText", ImportVectors);
  Manager.RegisterHandler("actnArquivo_Importar_Outros", ShowImporter);
  Manager.RegisterHandler("SaveSelected", SaveSelected);
  Manager.RegisterHandler("SaveSelectedAs", SaveSelectedAs);
  Manager.RegisterHandler("actnGeral_MostrarAjuda", ShowHelpContents);
  Manager.RegisterHandler("actnGeral_MostrarAbout", ShowAbout);
  // Two operations share one function, because BlockOf sorts out the kind of each node. Both
  // therefore show every matrix, data set and vector in the selection, not just the kind in their
  // name.
  Manager.RegisterHandler(qxop::ViewDataSetsAsHTML, ViewObjectsAsHTML);
  Manager.RegisterHandler(qxop::ViewMatricesAsHTML, ViewObjectsAsHTML);
  Manager.RegisterHandler(qxop::ViewSelectionAsHTML, ViewSelectionAsHTML);
  Manager.RegisterHandler(qxop::ViewOutputs, ViewOutputs);
  Manager.RegisterHandler(qxop::ViewOutputCode, ViewOutputCode);
  Manager.RegisterHandler(qxop::MatricesAsLiterals, MatricesAsLiterals);
  Manager.RegisterHandler(qxop::VectorsAsLiterals, VectorsAsLiterals);
}
