#pragma once
// The application object: starts the program, owns the name table of objects, the script
// library, the settings of "Quantix.ini", the list of temporary files to delete at exit, and the
// main window with its object tree. Every object a user opens, imports or creates, and every
// result a dialog keeps, enters through AddObject or NewOutput, which place a node in the tree and
// announce the addition ("qxPM_VarAdded").
//
// ApplicationModule() and ActionManager() reach the one application context from the end of its
// start-up to the start of its shut-down; nullptr outside. Tests build the context without
// showing the window.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "psBase.h"
#include "qxDataSet.h"
#include "qxMatrix.h"
#include "qxObjectNodes.h"
#include "qxScript.h"
#include "qxVec.h"

class QTreeWidget;
class QTreeWidgetItem;
class TBXML_OutputNode;
class TfoPrincipal;
class TObjectNode;
class TqxActionManager;
class TqxBXML_Output;
class TqxDataSet;
class TqxDFVec;
class TqxScript;
class TqxTabVar;
class IqxNotifier;

// Ids of "qxPM_OBJETOS_REMOVIDOS" and "qxPM_VarAdded"; -1 before RegisterApplicationMessages.
int ObjetosRemovidosMessageId();
int VarAddedMessageId();
// Registers the two names on the process-wide bus, in that order (once per process; later calls
// only look the ids up).
void RegisterApplicationMessages();

// Installs Qt's own Portuguese texts ("qtbase_pt_BR" from Qt's translations folder) once per
// process, whatever the system locale, so that the standard buttons and dialogs read "Sim", "Não",
// "Cancelar", with the few texts that catalogue lacks (the file dialogs' "Pasta"). The default
// QLocale becomes pt_BR, so that the file dialogs show Portuguese file types; numbers go through
// the shared formatter and parser only, never through QLocale. False when the translation file is
// not installed (the dialogs then keep Qt's English).
bool InstallQtTranslations();

// Script-library registrations that the program target makes before start-up; LoadSettings
// registers them into the application's library in the order made.
void RegisterScriptLibrary(TLibRegistration Proc);
void ClearScriptLibraryRegistrations();

// An object handed over to the tree: exactly one owning pointer (or none).
using TqxNewObject = std::variant<std::monostate, std::unique_ptr<TqxDataSet>, std::unique_ptr<TqxMatrix>,
                                  std::unique_ptr<TqxDFVec>, std::unique_ptr<TBXML_OutputNode>,
                                  std::unique_ptr<TqxScript>>;

struct TqxAppEnvironment {
  // Folder of "Quantix.ini"; empty: the application's configuration folder
  // (QStandardPaths::AppConfigLocation, application "Quantix", no organisation).
  std::string ConfigDir;
  // Installs the Qt forms of the notifier (message boxes), the busy hook (override cursor), the
  // beep, the confirmation prompt and the file chooser. Tests leave them out and install fakes.
  bool InstallUiHooks = true;
};

class TqxApplication {
public:
  // Start-up: message names and matrix kinds registered, the name table, the action manager, the
  // program folder, the settings and the script library, then the main window and its tree.
  // A QApplication must exist.
  explicit TqxApplication(const TqxAppEnvironment& Env = {});
  // Shut-down: every other window closed and destroyed, the temporary files inside the private
  // temporary folder deleted, the settings written, the action manager, the tree's nodes (with
  // the objects they own) and the name table freed, then the main window.
  ~TqxApplication();
  TqxApplication(const TqxApplication&) = delete;
  TqxApplication& operator=(const TqxApplication&) = delete;

  // Runs the message loop until the main window has closed; returns the loop's exit code.
  int Run();

  // Remembers the tree and the refresh event and finds the six folder items; expands the tree.
  void BindTree(QTreeWidget& Tree, std::function<void()> OnRefresh);
  // [Paths] "LastDir" and "BXML_Plugins" read (defaults: empty, ProgramFolder +
  // "Plugins de Visualizacao"); the script library created with descriptions kept and the
  // registered libraries registered into it.
  void LoadSettings();
  // Also [Layout] "TreeWidth": the width of the tree panel (at least TfoPrincipal::MinTreeWidth).
  // [Paths] "LastDir" and "BXML_Plugins" written (a value holding a line break is written empty),
  // and [Layout] "TreeWidth".
  void SaveSettings();
  // ConfigDir + "/Quantix.ini".
  std::string SettingsFileName() const;

  // ---- Selection ----------------------------------------------------------------------------------
  // The node object of the tree's current item; nullptr for none or a folder.
  TObjectNode* SelectedNode() const;
  // The domain object of the current item when it is of that kind; nullptr otherwise.
  TqxDataSet* SelectedDataSet() const;
  TqxMatrix* SelectedMatrix() const;   // data sets too
  TqxDFVec* SelectedVector() const;
  // The selected items in selection order.
  std::vector<QTreeWidgetItem*> SelectedItems() const;

  // ---- Registration ---------------------------------------------------------------------------------
  // Takes Obj over and registers it by kind, data set before matrix: data sets under
  // "Conjuntos de Dados" (0) with a child per column, matrices under "Matrizes" (10), vectors
  // under "Vetores" (9), output nodes under "Saidas (HTML)" (5), scripts under "Scripts" (18); then
  // broadcasts "qxPM_VarAdded". An empty entry adds nothing and broadcasts nothing. True when the
  // object was taken.
  bool AddObject(TqxNewObject Obj);
  // The typed registrations (no broadcast). Data sets, matrices and vectors enter the name table,
  // which may give them a unique name; the caption is the name it settled. Matrices and data sets
  // get ObjectChanged as their change event. Each returns the new item.
  QTreeWidgetItem* AddDataSet(std::unique_ptr<TqxDataSet> DataSet);
  QTreeWidgetItem* AddMatrix(std::unique_ptr<TqxMatrix> Matrix);
  QTreeWidgetItem* AddVector(std::unique_ptr<TqxDFVec> Vector);
  // A child of Folder captioned Node's GetName, carrying Node, with picture ImageIndex.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* Folder, std::unique_ptr<TObjectNode> Node, int ImageIndex);
  // A new output document under "Saidas (HTML)", owned by its node, begun with a text block
  // holding Title as a level-1 title; the caller writes on into it. The new node becomes the
  // tree's current (and only selected) item, scrolled into view.
  TqxBXML_Output& NewOutput(const std::string& Title);
  // Opens a saved object file by its extension (compared in lower case): ".dst", ".mat", ".vet",
  // ".pscript"; any other extension registers nothing. LastDir := the file's folder in every case.
  // A failure raises Exception "Arquivo Inválido: " + FileName.
  void OpenFile(const std::string& FileName);
  // Registers a file for deletion at shut-down (only files inside the private temporary folder
  // are ever deleted).
  void AddTempFile(const std::string& FileName);
  const std::vector<std::string>& TempFiles() const noexcept { return FTempFiles; }

  // ---- Tree upkeep --------------------------------------------------------------------------------------
  // Rebuilds the column items of a data-set item.
  void AddColumnNodes(TqxDataSet& DataSet, QTreeWidgetItem* Node);
  void RebuildColumnNodes(TqxDataSet& DataSet);
  // Column items rebuilt for a data set, then the refresh event.
  void RefreshDataSet(TqxMatrix* Obj);
  // The change event of registered matrices and data sets: caption and picture follow the name
  // and the lock (" (Bloqueado)", 15); content changes (elements 1..3) refresh a data set.
  void ObjectChanged(TqxMatrix& Obj, TqxMatrixChanges Changes);
  // The first item, in pre-order from the tree's first item, whose node object holds Obj.
  QTreeWidgetItem* FindNode(const void* Obj) const;
  // Closes and destroys every MDI child and every other window of the program but the main one.
  void CloseAllWindows();

  // ---- Parts ------------------------------------------------------------------------------------------------
  TqxTabVar& NameTable() const { return *FNameTable; }
  TLib& ScriptLib() const { return *FScriptLib; }
  TqxActionManager& Actions() const { return *FActionManager; }
  TfoPrincipal& MainWindow() const { return *FMainWindow; }
  QTreeWidget* Tree() const noexcept { return FTree; }

  QTreeWidgetItem* DataSetFolder = nullptr;
  QTreeWidgetItem* MatrixFolder = nullptr;
  QTreeWidgetItem* VectorFolder = nullptr;
  QTreeWidgetItem* ScriptFolder = nullptr;
  QTreeWidgetItem* OutputFolder = nullptr;
  QTreeWidgetItem* ChartFolder = nullptr;

  std::string LastDir;
  std::string PluginFolder;
  std::string ProgramFolder;   // with its trailing "/"
  std::string ProgramName;
  std::string Version = "1.0";
  int TreeWidth = 0;   // as read by LoadSettings

private:
  void InstallUiHooks();
  void RemoveUiHooks();
  void DeleteTempFiles();
  void BroadcastVarAdded();

  TqxAppEnvironment FEnv;
  std::string FConfigDir;
  std::unique_ptr<TqxTabVar> FNameTable;
  std::unique_ptr<TqxActionManager> FActionManager;
  std::unique_ptr<TLib> FScriptLib;
  std::unique_ptr<TfoPrincipal> FMainWindow;
  QTreeWidget* FTree = nullptr;
  std::function<void()> FOnRefresh;
  std::vector<std::string> FTempFiles;
  std::unique_ptr<IqxNotifier> FNotifier;
  bool FHooksInstalled = false;
};

TqxApplication* ApplicationModule() noexcept;
TqxActionManager* ActionManager() noexcept;
