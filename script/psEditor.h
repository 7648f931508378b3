#pragma once
// The script editor window: writes, opens, saves, compiles, runs, stops and prints scripts,
// with a tree of the library (classes, routines, the script's variables) and a message list.
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "psBase.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TGlobalObjects;
class TScriptPascalEditor;
class TqxScriptHostHandles;
namespace psCORE {
class TPascalScript;
}

class TpsEditor : public QMainWindow {
  Q_OBJECT
public:
  TpsEditor();
  ~TpsEditor() override;

  QAction *btnNew, *btnOpen, *btnSave, *btnSalvarComo, *btnImprimir, *btnCompile, *btnRun, *btnStop, *btnByteCode,
      *btnHelp, *btnFechar;
  QCheckBox* cbOtimizar;
  QTreeWidget* Arvore;
  TScriptPascalEditor* Codigo;
  QListWidget* Info;
  QLabel* Panels[3];
  QMenu* Menu_Loc;

  std::string FileName;
  std::string InitialDir;
  bool RefreshAfterCompile = false;
  // The loan of the host's objects that the window's variables refer to: it ends with the window.
  std::unique_ptr<TqxScriptHostHandles> HostHandles;
  psCORE::TPascalScript& Script() { return *FScript; }
  bool Running() const { return FRunning; }

  void SetFileName(const std::string& Name);
  void Compile();
  void RunScript();
  void BuildLibraryTree();
  void RefreshVariables();
  void ShowNodeInfo(QTreeWidgetItem* Node);
  void InsertCallTemplate(QTreeWidgetItem* Node);
  // The class names the "Localizar" menu offers for a node.
  std::vector<std::string> LocateTargets(QTreeWidgetItem* Node) const;
  // The first node with exactly Text, from "Classes" onward in tree order.
  QTreeWidgetItem* FindNodeByText(const std::string& Text, QTreeWidgetItem* From = nullptr) const;
  QTreeWidgetItem* ClassesNode() const { return FClasses; }
  QTreeWidgetItem* RoutinesNode() const { return FRoutines; }
  QTreeWidgetItem* LocalsNode() const { return FLocals; }
  QTreeWidgetItem* PredeclaredNode() const { return FPredeclared; }
  void InfoDoubleClicked(QListWidgetItem* Item);

  // The commands; false when cancelled or failed.
  void New();
  void Open();
  bool Save();
  bool SaveAs();
  void Print();
  void ShowByteCode();
  void Help();

signals:
  void Closed();

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  // Asks about modified text: true to go on (saved or discarded), false to keep everything.
  bool ConfirmDiscard();
  bool WriteLines(const std::string& Name);
  void ClearVariableBranches();
  void SetModified(bool Value);
  std::unique_ptr<psCORE::TPascalScript> FScript;
  std::vector<std::string> FLexMessages;
  QTreeWidgetItem *FClasses, *FRoutines, *FVariables, *FLocals, *FPredeclared;
  bool FRunning = false;
  bool FCloseAfterRun = false;
  bool FStopAsked = false;  // "Parar" during the run under way: its report says it was interrupted
};

// Opens an editor over Lib (adopted, not owned) with the host's Variables added to its global
// table (a name already there keeps its variable), GlobalObjects lent, the file FileName and,
// when given, the text Lines. Modeless: returns the window at once (it frees itself when
// closed); Modal: waits until it closes and returns nullptr. ResultFileName gets the window's
// file name.
TpsEditor* OpenScriptEditor(TLib& Lib, const std::string& FileName, const std::string& InitialDir,
                            const std::vector<std::string>* Lines, std::vector<std::unique_ptr<TVariable>> Variables,
                            TGlobalObjects* GlobalObjects, bool Modal, std::string* ResultFileName = nullptr);

class TqxActionManager;
// Makes "Editar" on a script node of the tree open the editor over its file, starting in LastDir,
// with the variable table's objects as host variables, as "Executar" runs it.
void RegisterScriptEditorActions(TqxActionManager& Manager);
