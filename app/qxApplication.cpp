/*
 * Builds and tears down the running program: hooks, name table, action manager, settings and main
 * window, and keeps the object tree in step with the objects it shows. New objects come in through
 * AddObject, which hands data sets, matrices and vectors to the name table, hangs a node under the
 * matching folder and then broadcasts the addition. Later changes to data sets and matrices return
 * through their OnChange to ObjectChanged, which finds the node by the object's address. BindTree
 * must run before objects are added, because it fills the folder pointers.
 */
#include "qxApplication.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QTranslator>
#include <QTreeWidgetItemIterator>

#include "About.h"
#include "MessageManager.h"
#include "Principal.h"
#include "SysUtilsEx.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxIniFile.h"
#include "qxMatrixKinds.h"
#include "qxNotifier.h"
#include "qxObjectNodes.h"
#include "qxPrompts.h"
#include "qxScript.h"
#include "qxTextPreview.h"
#include "qxVars.h"
#include "qxWaitCursor.h"
#include "qxWorkbookWaitBox.h"
#include "qxWinUtils.h"

namespace fs = std::filesystem;

namespace {

// Both ids stay -1 until RegisterApplicationMessages runs; BroadcastVarAdded sends nothing while
// its id is negative.
int GObjetosRemovidosId = -1;
int GVarAddedId = -1;
// Set at the very end of the constructor and cleared in the destructor once the windows are
// closed, so a non-null pointer means a completely built application.
TqxApplication* GApplication = nullptr;
TqxActionManager* GActionManager = nullptr;

// The list is a static inside the function, so a registration made during static initialisation
// finds it already built, whatever the order of the source files.
std::vector<TLibRegistration>& ScriptLibraryRegistrations() {
  static std::vector<TLibRegistration> List;
  return List;
}

// Information, warnings and errors as message boxes over the active window. A message may carry
// a script's text (an error raised with it): a long one shows bounded (TextPreview), line breaks
// read as DisplayText reads them.
class TqxMessageBoxNotifier : public IqxNotifier {
public:
  void info(const std::string& Text) override {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Informação"), Shown(Text));
  }
  void warning(const std::string& Text) override {
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Aviso"), Shown(Text));
  }
  void error(const std::string& Text) override {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Erro"), Shown(Text));
  }
private:
  static QString Shown(const std::string& Text) {
    return QString::fromStdString(TextPreview(Text, TextPreviewWholeChars, true));
  }
};

// What was installed before InstallUiHooks ran, for RemoveUiHooks to put back. There is one set
// per process, so it serves one installation at a time.
TqxBusyHook GPreviousBusyHook;
TqxBeepHook GPreviousBeepHook;
TqxWorkbookWaitHook GPreviousWorkbookWaitHook;
IqxNotifier* GPreviousNotifier = nullptr;

// True when Path names something inside Folder (both made absolute, links of the folders
// resolved); the folder itself is not inside.
bool LiesInside(const fs::path& Path, const fs::path& Folder) {
  std::error_code Ec;
  const fs::path Abs = fs::absolute(Path, Ec);
  // A path ending in a slash has no file name and is refused, as is one that cannot be made
  // absolute.
  if (Ec || !Abs.has_filename()) return false;
  // Only the parent is resolved, not the last component: a link is judged by where it lies, not by
  // what it points to, which matches fs::remove deleting the link itself.
  const fs::path Parent = fs::weakly_canonical(Abs.parent_path(), Ec);
  if (Ec) return false;
  const fs::path Root = fs::weakly_canonical(Folder, Ec);
  if (Ec) return false;
  // With the folder /tmp/q, the path /tmp/q/../x has the parent /tmp and becomes /tmp/x, whose
  // relative form ../x begins with ".." and is refused; /tmp/q/a.txt gives a.txt and is accepted.
  // An empty result means that no relative path exists, for example between two drives.
  const fs::path Rel = (Parent / Abs.filename()).lexically_normal().lexically_relative(Root);
  return !Rel.empty() && *Rel.begin() != ".." && Rel != ".";
}

}  // namespace

int ObjetosRemovidosMessageId() { return GObjetosRemovidosId; }
int VarAddedMessageId() { return GVarAddedId; }

void RegisterApplicationMessages() {
  GObjetosRemovidosId = GetMessageManager().RegisterOrGetMessageId("qxPM_OBJETOS_REMOVIDOS");
  GVarAddedId = GetMessageManager().RegisterOrGetMessageId("qxPM_VarAdded");
  RegisterWindowManagerMessages();
}

namespace {

// Texts of Qt's standard dialogs that its pt_BR catalogue leaves in English.
class TqxQtTextsTranslator : public QTranslator {
public:
  using QTranslator::QTranslator;
  // No catalogue is loaded into the base class, which would therefore report itself empty, and
  // installTranslator returns false for an empty translator.
  bool isEmpty() const override { return false; }
  QString translate(const char* Context, const char* Source, const char* Disambiguation, int N) const override {
    Q_UNUSED(Disambiguation);
    Q_UNUSED(N);
    struct TText {
      const char* Context;
      const char* Source;
      const char* Text;
    };
    // The type column of the file dialogs' list.
    static constexpr TText Texts[] = {{"QAbstractFileIconProvider", "Folder", "Pasta"},
                                      {"QAbstractFileIconProvider", "Drive", "Unidade"},
                                      {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
                                      {"QAbstractFileIconProvider", "Unknown", "Desconhecido"}};
    if (!Context || !Source) return {};
    for (const TText& T : Texts)
      if (qstrcmp(Context, T.Context) == 0 && qstrcmp(Source, T.Source) == 0) return QString::fromUtf8(T.Text);
    // A null string tells Qt that this translator has no answer, so it goes on to the next one and
    // finally to the source text.
    return {};
  }
};

}  // namespace

// Needs the QApplication to exist. A call after a success returns true at once; after a failure
// the catalogue is tried again, while the default locale and the extra translator stay in place.
bool InstallQtTranslations() {
  static QTranslator* Installed = nullptr;
  if (Installed) return true;
  // Dates and the file types of the standard dialogs (the MIME comments) follow the default
  // locale; the program's own numbers never do (they go through the shared formatter).
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // Kept apart from Installed so that a retry does not install it twice. Qt asks the translator
  // installed last first, so the catalogue loaded below takes precedence and this one fills its
  // gaps.
  static QTranslator* Extra = nullptr;
  if (!Extra) {
    Extra = new TqxQtTextsTranslator(qApp);
    QCoreApplication::installTranslator(Extra);
  }
  auto Translator = std::make_unique<QTranslator>();
  if (!Translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  if (!QCoreApplication::installTranslator(Translator.get())) return false;
  // It lives as long as the process: Qt keeps translating through it.
  Installed = Translator.release();
  return true;
}

// Must be called before the TqxApplication is constructed: LoadSettings goes through the list
// once, and a library registered later does not reach that script library.
void RegisterScriptLibrary(TLibRegistration Proc) { ScriptLibraryRegistrations().push_back(std::move(Proc)); }
void ClearScriptLibraryRegistrations() { ScriptLibraryRegistrations().clear(); }

TqxApplication* ApplicationModule() noexcept { return GApplication; }
TqxActionManager* ActionManager() noexcept { return GActionManager; }

// ---- Start-up and shut-down ----------------------------------------------------------------------------

TqxApplication::TqxApplication(const TqxAppEnvironment& Env) : FEnv(Env) {
  RegisterApplicationMessages();
  RegisterGeneralKind();
  RegisterSpecialMatrixKinds();
  RegisterDataSetKind();
  // Both names go into the path Qt builds for AppConfigLocation, so they are set before the
  // configuration folder is asked for below.
  QCoreApplication::setApplicationName(QStringLiteral("Quantix"));
  QCoreApplication::setOrganizationName(QString());
  // The destructor does not run when a constructor throws, so the handler has to give the hooks
  // back itself; otherwise the process would keep a notifier that is destroyed together with the
  // members.
  try {
    if (FEnv.InstallUiHooks) InstallUiHooks();
    FNameTable = std::make_unique<TqxTabVar>();
    FActionManager = std::make_unique<TqxActionManager>();
    // Numbers always go through the shared formatter and parser: no locale to set.
    ProgramFolder = AddTrailingBackslash(QCoreApplication::applicationDirPath().toStdString());
    ProgramName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    SetApplicationDir(ProgramFolder);
    FConfigDir = FEnv.ConfigDir.empty()
                     ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()
                     : FEnv.ConfigDir;
    // Needs ProgramFolder for the default plug-in folder and FConfigDir for the settings file, and
    // supplies the TreeWidth given to the window below.
    LoadSettings();
    // The private temporary folder is made at start-up: the folders of runs that were killed
    // are removed then.
    GetTempDirWithSlash();
    // The window comes last: it uses neither ApplicationModule nor ActionManager while built.
    FMainWindow = std::make_unique<TfoPrincipal>();
    FMainWindow->SetTreeWidth(TreeWidth);
    BindTree(FMainWindow->Arvore(), [this] { FMainWindow->Arvore_Click(); });
    FMainWindow->OnCloseConfirmed = [this] { CloseAllWindows(); };
    FMainWindow->AttachActionManager(*FActionManager);
  } catch (...) {
    // The window may already be attached to the action manager, so the tie is cut while both still
    // exist.
    if (FMainWindow) FMainWindow->DetachActionManager();
    RemoveUiHooks();
    throw;
  }
  GApplication = this;
  GActionManager = FActionManager.get();
}

TqxApplication::~TqxApplication() {
  // Windows first: editors and viewers may still read the objects while they close.
  CloseAllWindows();
  // Cleared only after the windows have closed, so code that runs while they close still gets the
  // application and the action manager.
  GApplication = nullptr;
  GActionManager = nullptr;
  DeleteTempFiles();
  try {
    // Has to run while the main window exists, because the tree width is read from it. An
    // exception must not leave a destructor, so it ends here.
    SaveSettings();
  } catch (...) {
    // A settings file that cannot be written keeps the previous settings.
  }
  FMainWindow->DetachActionManager();
  FActionManager.reset();
  // The order matters: the nodes refer to objects owned by the name table, and the tree belongs to
  // the main window. So the nodes go first, then the table, then the window.
  if (FTree) FreeTreeNodes(*FTree);
  FNameTable.reset();
  FScriptLib.reset();
  FMainWindow.reset();
  // Last, so that messages raised during the teardown above still reach the message boxes.
  RemoveUiHooks();
}

void TqxApplication::InstallUiHooks() {
  FNotifier = std::make_unique<TqxMessageBoxNotifier>();
  GPreviousNotifier = SetNotifier(FNotifier.get());
  GPreviousBusyHook = SetBusyHook([](bool Busy) {
    // Qt keeps override cursors on a stack, so each call with true needs its matching call with
    // false before the normal cursor returns.
    if (Busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
  });
  GPreviousBeepHook = SetBeepHook([] { QApplication::beep(); });
  GPreviousWorkbookWaitHook = SetWorkbookWaitHook(TqxWorkbookWaitBox::Hook());
  FHooksInstalled = true;
}

// Does nothing when the hooks are not installed, which covers both an environment without them and
// a constructor that failed before installing them.
void TqxApplication::RemoveUiHooks() {
  if (!FHooksInstalled) return;
  SetNotifier(GPreviousNotifier);
  SetBusyHook(GPreviousBusyHook);
  SetBeepHook(GPreviousBeepHook);
  SetWorkbookWaitHook(std::move(GPreviousWorkbookWaitHook));
  // The notifier is destroyed only after the previous one is back in place, so the installed
  // pointer never refers to a deleted object.
  FNotifier.reset();
  FHooksInstalled = false;
}

int TqxApplication::Run() {
  QObject::connect(FMainWindow.get(), &TfoPrincipal::Closed, qApp, &QCoreApplication::quit);
  return QApplication::exec();
}

void TqxApplication::CloseAllWindows() {
  // subWindowList returns a list of its own, so windows may disappear from the area while the loop
  // runs.
  if (FMainWindow)
    for (QMdiSubWindow* Sub : FMainWindow->MdiArea().subWindowList()) CloseAndDestroyForm(Sub);
  // Closing one window can destroy others, such as dialogs it owns. A QPointer turns null when its
  // widget dies, and the second loop skips it.
  std::vector<QPointer<QWidget>> Others;
  for (QWidget* W : QApplication::topLevelWidgets()) {
    if (W == FMainWindow.get() || qobject_cast<QMenu*>(W)) continue;
    // Qt's own helper windows (tool tips, popups of combo boxes) hold no object of ours.
    const bool QtOwn = W->metaObject()->className()[0] == 'Q' && FormTag(W) == 0 && !W->isVisible();
    // A widget class without its own meta-object reports the name of its Qt base class, so the
    // leading Q alone proves nothing; a form tag or being visible still gets such a window closed.
    if (!QtOwn) Others.emplace_back(W);
  }
  for (const auto& W : Others)
    if (W) CloseAndDestroyForm(W.data());
}

void TqxApplication::DeleteTempFiles() {
  const fs::path Private(GetTempDirWithSlash());
  for (const auto& File : FTempFiles) {
    if (!LiesInside(File, Private)) continue;   // never delete outside the private folder
    std::error_code Ec;
    // Errors land in Ec and are passed over: a file that is already gone or still in use does not
    // stop the rest. A folder would be removed only when empty.
    fs::remove(fs::absolute(File, Ec), Ec);
  }
}

// ---- Settings --------------------------------------------------------------------------------------------

std::string TqxApplication::SettingsFileName() const { return (fs::path(FConfigDir) / "Quantix.ini").string(); }

void TqxApplication::LoadSettings() {
  const TqxIniFile Ini(SettingsFileName());
  LastDir = Ini.ReadString("Paths", "LastDir", "");
  PluginFolder = Ini.ReadString("Paths", "BXML_Plugins", ProgramFolder + "Plugins de Visualizacao");
  TreeWidth = TfoPrincipal::MinTreeWidth;
  {
    // Read as text so that the whole value can be checked: "350" is taken, "350px" leaves
    // characters over and "99999" exceeds the limit, so both keep the default. A number below
    // MinTreeWidth is raised to it.
    const std::string Text = Ini.ReadString("Layout", "TreeWidth", "");
    int Width = 0;
    const auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Width);
    // A width no screen has is a damaged file: the default holds.
    if (Ec == std::errc() && End == Text.data() + Text.size() && Width <= 10000)
      TreeWidth = std::max(Width, TfoPrincipal::MinTreeWidth);
  }
  FScriptLib = std::make_unique<TLib>();
  // Set before the libraries register below, so that it already holds while they add their
  // entries.
  FScriptLib->Functions.DropDescriptions = false;
  FScriptLib->Procedures.DropDescriptions = false;
  FScriptLib->Classes.DropDescriptions = false;
  for (const auto& Proc : ScriptLibraryRegistrations()) FScriptLib->RegisterLibrary(Proc);
}

void TqxApplication::SaveSettings() {
  // A line break would split the value over two lines of the settings file, so such a value is
  // stored as empty.
  const auto OneLine = [](const std::string& V) {
    return V.find_first_of("\r\n") == std::string::npos ? V : std::string();
  };
  if (FMainWindow) TreeWidth = FMainWindow->TreeWidth();
  // Read and written under the file's lock: another Quantix saving at the same time keeps its keys.
  TqxIniFile::ChangeFile(SettingsFileName(), [&](TqxIniFile& Ini) {
    Ini.WriteString("Paths", "LastDir", OneLine(LastDir));
    Ini.WriteString("Paths", "BXML_Plugins", OneLine(PluginFolder));
    if (TreeWidth > 0) Ini.WriteString("Layout", "TreeWidth", IntegerToStr(TreeWidth));
  });
}

// ---- Tree ---------------------------------------------------------------------------------------------------

void TqxApplication::BindTree(QTreeWidget& Tree, std::function<void()> OnRefresh) {
  FTree = &Tree;
  FOnRefresh = std::move(OnRefresh);
  // The folders are found by position alone, without checks: under the root come objects, scripts
  // and results; objects holds data sets, matrices and vectors, and results holds outputs and
  // charts. Reordering the window's tree means changing these indices too.
  QTreeWidgetItem* Root = Tree.topLevelItem(0);
  QTreeWidgetItem* Objects = Root->child(0);
  DataSetFolder = Objects->child(0);
  MatrixFolder = Objects->child(1);
  VectorFolder = Objects->child(2);
  ScriptFolder = Root->child(1);
  OutputFolder = Root->child(2)->child(0);
  ChartFolder = Root->child(2)->child(1);
  Tree.expandAll();
}

// Goes by the tree's current item, which is a single one and can differ from the set that
// SelectedItems returns.
TObjectNode* TqxApplication::SelectedNode() const { return FTree ? NodeOf(FTree->currentItem()) : nullptr; }

TqxDataSet* TqxApplication::SelectedDataSet() const {
  const TObjectNode* N = SelectedNode();
  return N ? N->AsDataSet() : nullptr;
}

TqxMatrix* TqxApplication::SelectedMatrix() const {
  const TObjectNode* N = SelectedNode();
  return N ? N->AsMatrix() : nullptr;
}

TqxDFVec* TqxApplication::SelectedVector() const {
  const TObjectNode* N = SelectedNode();
  return N ? N->AsVector() : nullptr;
}

std::vector<QTreeWidgetItem*> TqxApplication::SelectedItems() const {
  if (!FTree) return {};
  const QList<QTreeWidgetItem*> Items = FTree->selectedItems();
  return {Items.begin(), Items.end()};
}

QTreeWidgetItem* TqxApplication::AddNode(QTreeWidgetItem* Folder, std::unique_ptr<TObjectNode> Node, int ImageIndex) {
  // Read before the node is moved into the tree item, after which Node is empty.
  const std::string Caption = Node->GetName();
  auto* Item = new TqxTreeItem(std::move(Node));
  Item->setText(0, QString::fromStdString(Caption));
  SetNodeImage(Item, ImageIndex);
  Folder->addChild(Item);
  return Item;
}

QTreeWidgetItem* TqxApplication::AddDataSet(std::unique_ptr<TqxDataSet> DataSet) {
  // The raw pointer stays good after the move, because the name table then owns the same object;
  // the tree node merely refers to it. The change handler captures this application, which must
  // therefore outlive the object's changes.
  TqxDataSet* D = DataSet.get();
  D->OnChange = [this](TqxMatrix& M, TqxMatrixChanges C) { ObjectChanged(M, C); };
  const std::string Name = D->GetName();
  FNameTable->AddDataSet(Name, std::move(DataSet));
  QTreeWidgetItem* Item = AddNode(DataSetFolder, std::make_unique<TqxDataSetNode>(D, *FNameTable), 0);
  AddColumnNodes(*D, Item);
  Item->setExpanded(true);   // its columns show at once
  return Item;
}

QTreeWidgetItem* TqxApplication::AddMatrix(std::unique_ptr<TqxMatrix> Matrix) {
  TqxMatrix* M = Matrix.get();
  M->OnChange = [this](TqxMatrix& Obj, TqxMatrixChanges C) { ObjectChanged(Obj, C); };
  const std::string Name = M->GetName();
  FNameTable->AddMatrix(Name, std::move(Matrix));
  // Image 10 here and 0 for data sets are repeated in ObjectChanged, which sets the image anew on
  // each change; keep the two places alike.
  return AddNode(MatrixFolder, std::make_unique<TqxMatrixNode>(M, *FNameTable), 10);
}

QTreeWidgetItem* TqxApplication::AddVector(std::unique_ptr<TqxDFVec> Vector) {
  TqxDFVec* V = Vector.get();
  const std::string Name = V->Name;
  FNameTable->AddVector(Name, std::move(Vector));
  return AddNode(VectorFolder, std::make_unique<TqxVectorNode>(V, *FNameTable), 9);
}

// Takes over whichever kind the variant holds. A null pointer inside it matches no branch, so
// nothing is added or broadcast and the result is false.
bool TqxApplication::AddObject(TqxNewObject Obj) {
  bool Taken = false;
  if (auto* D = std::get_if<std::unique_ptr<TqxDataSet>>(&Obj); D && *D) {
    AddDataSet(std::move(*D));
    Taken = true;
  } else if (auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&Obj); M && *M) {
    // A data set may arrive as a plain matrix pointer, as from TqxMatrix::LoadFromFile in
    // OpenFile. Its real type decides, so that it lands in the data set folder with its column
    // nodes.
    if (dynamic_cast<TqxDataSet*>(M->get()))
      AddDataSet(std::unique_ptr<TqxDataSet>(static_cast<TqxDataSet*>(M->release())));
    else
      AddMatrix(std::move(*M));
    Taken = true;
  } else if (auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&Obj); V && *V) {
    AddVector(std::move(*V));
    Taken = true;
  } else if (auto* O = std::get_if<std::unique_ptr<TBXML_OutputNode>>(&Obj); O && *O) {
    AddNode(OutputFolder, std::move(*O), 5);
    Taken = true;
  } else if (auto* S = std::get_if<std::unique_ptr<TqxScript>>(&Obj); S && *S) {
    AddNode(ScriptFolder, std::make_unique<TScriptNode>(std::move(*S)), 18);
    Taken = true;
  }
  // Sent once the node is in the tree, so a receiver that looks the object up finds it.
  if (Taken) BroadcastVarAdded();
  return Taken;
}

void TqxApplication::BroadcastVarAdded() {
  if (GVarAddedId >= 0) GetMessageManager().Broadcast(GVarAddedId);
}

TqxBXML_Output& TqxApplication::NewOutput(const std::string& Title) {
  auto Output = std::make_unique<TqxBXML_Output>();
  // The reference outlives the move below, since only the owning pointer changes hands. The caller
  // gets this same reference, which is good for as long as the output's node exists.
  TqxBXML_Output& Doc = *Output;
  AddObject(std::make_unique<TBXML_OutputNode>(std::move(Output), Title));
  // The result is what the user looks for next.
  if (QTreeWidgetItem* Item = FindNode(&Doc); Item && FTree) {
    FTree->clearSelection();
    FTree->setCurrentItem(Item);
    Item->setSelected(true);
    FTree->scrollToItem(Item);
  }
  Doc.BeginText();
  Doc.WriteTitle(1, Title);
  Doc.EndText();
  return Doc;
}

void TqxApplication::OpenFile(const std::string& FileName) {
  const fs::path Path(FileName);
  // Remembered before loading, so the folder is kept even when the file turns out to be invalid or
  // has an extension not handled here.
  LastDir = Path.parent_path().string();
  // Folding the case makes ".DST" and ".dst" equal. An extension outside the four below opens
  // nothing and raises no error.
  const std::string Ext = FoldCase(Path.extension().string());
  try {
    if (Ext == ".dst" || Ext == ".mat") {
      AddObject(TqxMatrix::LoadFromFile(FileName));
    } else if (Ext == ".vet") {
      AddObject(TqxVec::LoadFromFile(FileName));
    } else if (Ext == ".pscript") {
      AddObject(std::make_unique<TqxScript>(Path.stem().string(), "", FileName));
    }
  } catch (...) {
    // Whatever went wrong while loading or adding, the caller gets one kind of exception that
    // names the file.
    throw Exception("Arquivo Inválido: " + FileName);
  }
}

void TqxApplication::AddTempFile(const std::string& FileName) { FTempFiles.push_back(FileName); }

void TqxApplication::AddColumnNodes(TqxDataSet& DataSet, QTreeWidgetItem* Node) {
  // Painting is held back so that a data set with many columns does not redraw the tree for each
  // node.
  if (FTree) FTree->setUpdatesEnabled(false);
  // Dropping the old children first lets the same method serve a new data set and a rebuild after
  // a change.
  FreeNodeChildren(Node);
  // Columns are numbered from 1, so the last index equals Count.
  for (int j = 1; j <= DataSet.GetStruct().Count(); ++j) {
    int Image = 11;
    auto ColNode = NewColumnNode(DataSet.GetCol(j), Image);
    AddNode(Node, std::move(ColNode), Image);
  }
  if (FTree) FTree->setUpdatesEnabled(true);
}

void TqxApplication::RebuildColumnNodes(TqxDataSet& DataSet) {
  if (!DataSetFolder) return;
  // Converted to TqxMatrix before void, because a void pointer compares the bare address and a
  // base part may lie elsewhere in the object; FindNode gets its address from ObjectChanged in the
  // same form.
  const void* Key = static_cast<const TqxMatrix*>(&DataSet);
  for (int i = 0; i < DataSetFolder->childCount(); ++i) {
    QTreeWidgetItem* Child = DataSetFolder->child(i);
    const TObjectNode* Node = NodeOf(Child);
    if (Node && Node->GetData() == Key) {
      AddColumnNodes(DataSet, Child);
      Child->setExpanded(true);
    }
  }
}

void TqxApplication::RefreshDataSet(TqxMatrix* Obj) {
  // The columns are rebuilt before the refresh callback runs, so the callback sees the new nodes.
  // A plain matrix skips this step.
  if (auto* D = dynamic_cast<TqxDataSet*>(Obj)) RebuildColumnNodes(*D);
  if (FOnRefresh) FOnRefresh();
}

void TqxApplication::ObjectChanged(TqxMatrix& Obj, TqxMatrixChanges Changes) {
  QTreeWidgetItem* Item = FindNode(&Obj);
  // An object that is not in the tree yet, such as one changed while it is being added, has no
  // caption to update.
  if (!Item) return;
  const bool IsDataSet = dynamic_cast<TqxDataSet*>(&Obj) != nullptr;
  std::string Caption = Obj.GetName();
  int Image = IsDataSet ? 0 : 10;
  // For a matrix named "A" that has just been locked, the caption becomes "A (Bloqueado)" with
  // image 15 in place of 10.
  if ((Changes & mcLockState) && Obj.IsLocked()) {
    Caption += " (Bloqueado)";
    Image = 15;
  }
  Item->setText(0, QString::fromStdString(Caption));
  SetNodeImage(Item, Image);
  // Any one of the three change bits is enough. A change of the lock state alone leaves the column
  // nodes as they are.
  if (Changes & (mcChange1 | mcChange2 | mcChange3)) RefreshDataSet(&Obj);
}

QTreeWidgetItem* TqxApplication::FindNode(const void* Obj) const {
  // A null pointer is turned away here, as it would otherwise match the first node that carries no
  // data.
  if (!FTree || !Obj) return nullptr;
  // Visits the whole tree, column nodes included, so the cost grows with the number of items; the
  // first node with this address wins.
  for (QTreeWidgetItemIterator It(FTree); *It; ++It) {
    const TObjectNode* Node = NodeOf(*It);
    if (Node && Node->GetData() == Obj) return *It;
  }
  return nullptr;
}
