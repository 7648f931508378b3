#pragma once
// The main window: an MDI parent holding the object tree "Arvore" on the left, the status text
// "MemoStatus" at the bottom, the main menu and tool bar whose actions run through the action
// manager, and the context menus of the tree (folders: "Arvore_Menu"; objects:
// "Arvore_MenuObjetos", built from the node classes of the selection when it opens).
// While it is being built it uses neither ApplicationModule nor ActionManager; the application
// attaches the action manager afterwards.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>

#include "MessageManager.h"
#include "qxObjectNodes.h"

class QAction;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TqxActionManager;

// Which elements the selection enables (before availability is taken into account).
struct TqxMenuRule {
  bool Remover = false;           // action "Remover": an object that is not a column
  bool Analise = false;           // menu "A&nálise": a data set
  bool ConjuntoDeDados = false;   // menu "Conjunto de Dados" under "&Editar": a data set
  bool Salvar = false;            // "Salvar", "Salvar Como ...": a matrix, data set or vector
  bool EditarMatriz = false;      // "Editar ..." under "Matrizes": a matrix that is no data set
  bool EditarVetor = false;       // "Editar ..." under "Vetores ...": a vector
  bool operator==(const TqxMenuRule&) const = default;
};
// The rule for the object of the focused item (nullptr for none or a folder).
TqxMenuRule MenuRuleFor(const TObjectNode* Obj);

// The tooltip of an action whose operation is not available yet.
inline constexpr const char* NotAvailableHint = "Ainda não disponível";
// The question asked before closing.
inline constexpr const char* CloseQuestion =
    "O sistema será fechado e o conteúdo atual da memória SERÁ PERDIDO.\n\rDeseja continuar ?";

class TfoPrincipal : public QMainWindow, public IMessageListener {
  Q_OBJECT
public:
  // Builds the window (menus, tool bar, the tree with its nine folder items) and subscribes to
  // "qxm_VectorChange" and "qxPM_OBJETOS_REMOVIDOS".
  TfoPrincipal();
  ~TfoPrincipal() override;

  QTreeWidget& Arvore() const { return *FArvore; }
  QMdiArea& MdiArea() const { return *FMdi; }
  QPlainTextEdit& MemoStatus() const { return *FMemo; }
  // The status text as stored ("\r\n" and the like turn into line breaks only in the memo).
  const std::string& StatusText() const noexcept { return FStatusText; }

  // Connects the actions to the manager (and registers the window's own commands with it);
  // Detach undoes it.
  void AttachActionManager(TqxActionManager& Manager);
  void DetachActionManager();

  // The selection handler, also the application's refresh event.
  void Arvore_Click();
  // Enables menus and actions for Obj (nullptr for none): the rule AND availability.
  void UpdateMenuState(const TObjectNode* Obj);
  const TqxMenuRule& MenuRule() const noexcept { return FRule; }
  // The class shared by the current selection's node objects (nullptr before any).
  const TObjectNodeClass* CommonClass() const noexcept { return FCommonClass; }
  // The menu a right click on the tree opens now.
  QMenu* TreeContextMenu() const;
  // Fills "Arvore_MenuObjetos" for the current common class, as when it opens.
  void BuildObjectMenu();
  // The main-window action of that name (nullptr when none).
  QAction* Action(const std::string& Name) const;

  // Window commands of the MDI area.
  void ArrangeIcons();
  void Cascade();
  void TileHorizontal();   // the windows one above the other, each as wide as the area
  void TileVertical();     // the windows side by side, each as tall as the area
  void MinimizeAll();
  void CloseActive();
  // The tree panel at the top (true) or at the left (false).
  void SetTreeAtTop(bool Top);
  // The width of the tree panel at the left: at least MinTreeWidth when set, and as the user
  // drags the splitter (the application keeps it in "Quantix.ini").
  static constexpr int MinTreeWidth = 260;
  int TreeWidth() const noexcept { return FTreeWidth; }
  void SetTreeWidth(int Width);

  bool ReceiveMessage(TadvMessage& Msg) override;

  // Called when closing has been confirmed (the application closes its other windows).
  std::function<void()> OnCloseConfirmed;

signals:
  // The window closed after confirmation.
  void Closed();

protected:
  // Every window of the MDI area, however it was added, is brought inside the area when shown.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  void BuildTree();
  void BuildMenus();
  void BuildToolBar();
  QAction* MakeAction(const std::string& Name, const QString& MenuCaption = QString(),
                      const QKeySequence& Shortcut = QKeySequence());
  void RefreshActions();
  bool RuleAllows(const std::string& Name) const;
  void RunAction(const std::string& Name);
  void RunOperation(const std::string& Operation);
  void SetStatus(const std::string& Text);
  void TreeDoubleClicked(QTreeWidgetItem* Item);
  void TreeContextMenuRequested(const QPoint& Pos);
  void FillActionMenu(QMenu& Menu, const TqxActionList& List);

  QTreeWidget* FArvore = nullptr;
  QMdiArea* FMdi = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  QSplitter* FSplitter = nullptr;
  QMenu* FArvoreMenu = nullptr;
  QMenu* FObjectMenu = nullptr;
  std::vector<QMenu*> FObjectSubMenus;
  QMenu* FMenuAnalise = nullptr;
  QMenu* FMenuConjunto = nullptr;
  bool FObjectMenuActive = false;
  std::map<std::string, QAction*> FActions;
  std::map<std::string, QString> FHints;
  TqxActionManager* FManager = nullptr;
  TqxMenuRule FRule;
  const TObjectNodeClass* FCommonClass = nullptr;
  TqxActionList FIndividualActions;
  TqxActionList FCollectiveActions;
  std::string FStatusText;
  int FTreeWidth = MinTreeWidth;
  int FVectorChangeId = -1;
  int FRemovidosId = -1;
};
