#pragma once
// The action manager: the table of every main-window action (name and caption), and the handler
// table through which each action and each context action of the object tree runs. An operation
// is available once a handler is registered for it; the higher libraries register theirs at
// start-up through their own registration functions. Until then the action stays disabled.
// The operations of the object tree that this layer carries out itself (open, remove, the lock
// check, the walk over the selection) are built here.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QTreeWidgetItem;
class TqxMatrix;

// One main-window action: its name, its own caption and the operation it runs.
struct TqxActionInfo {
  const char* Name;
  const char* Caption;
  const char* Operation;
};

// Every action, in the order of the action table.
const std::vector<TqxActionInfo>& ActionTable();
// The action of that name; nullptr when none.
const TqxActionInfo* FindActionInfo(std::string_view Name);

class TqxActionManager {
public:
  using THandler = std::function<void()>;

  // Registers the operations built here (OpenFiles, RemoveSelected).
  TqxActionManager();
  TqxActionManager(const TqxActionManager&) = delete;
  TqxActionManager& operator=(const TqxActionManager&) = delete;

  // Makes Operation available with Handler (a later registration replaces the earlier one).
  void RegisterHandler(const std::string& Operation, THandler Handler);
  bool IsAvailable(std::string_view Operation) const;
  // Runs Operation's handler; nothing when it is not available. An exception that escapes the
  // handler is shown in the error box (the notifier's error).
  void Execute(std::string_view Operation);
  // Called after each registration (the main window refreshes its actions).
  std::function<void()> OnAvailabilityChanged;

  // ---- Operations of the object tree --------------------------------------------------------------
  // Step(Item) for every selected tree item, in selection order.
  void ForEachSelected(const std::function<void(QTreeWidgetItem*)>& Step);
  // True when DataSet is locked; then the information "O Conjunto de Dados <name> está bloqueado
  // para alterações" is shown.
  bool CheckLocked(const TqxMatrix& DataSet);
  // The open dialog (title " Abrir arquivo", OpenFilter) starting in LastDir; each chosen file
  // opened in turn; a failure shows its message in the error box and the next file follows.
  void OpenFiles();
  // Opens Files in turn as OpenFiles does after its dialog (the files named on the command line).
  void OpenFileList(const std::vector<std::string>& Files);
  // Removes the selected objects. Folder items, column items and items whose ancestor is also
  // selected leave the work list; a locked data set or matrix is refused with CheckLocked's
  // message and stays. One "Tem Certeza ?" for the rest; on Yes every window tagged with an object
  // (or with one of a data set's columns) is closed and destroyed first, then each item, last to
  // first, frees its children and itself; one "qxPM_OBJETOS_REMOVIDOS" broadcast follows.
  void RemoveSelected();

  static const char* const OpenFilter;

private:
  std::map<std::string, THandler, std::less<>> FHandlers;
};
