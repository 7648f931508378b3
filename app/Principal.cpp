/*
 * Builds the main window: the object tree beside an MDI area, a status memo below, and menus and a
 * tool bar that share one QAction per action name. Menu entries, tool buttons and double clicks in
 * the tree all end in RunOperation, which passes an operation name to the attached action manager.
 * Tree selection sets the status text, the context menu and the rule that, together with the
 * manager's availability, enables the actions. AttachActionManager has to run before an operation
 * can be executed, and the manager has to stay alive until DetachActionManager.
 */
#include "Principal.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include "SysUtilsEx.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxQtText.h"
#include "qxVec.h"
#include "qxWinUtils.h"

namespace {

// Actions whose state the selection rule governs, besides availability.
const char* const RemoverAction = "actnGeral_RemoverObjetos";
const char* const SalvarAction = "actnArquivo_Salvar";
const char* const SalvarComoAction = "actnArquivo_SalvarComo";
const char* const EditarMatrizAction = "actnEditarMatriz";
const char* const EditarVetorAction = "actnEditar_Vet_Editar";

// The window commands the window carries out itself.
const char* const WindowCommands[] = {"actn_WindowArrange", "actn_WindowCascade", "actn_WindowTileHorizontal",
                                      "actn_WindowTileVertical", "actn_WindowMinimizeAll", "actn_WindowClose",
                                      "actnArquivo_Sair"};

}  // namespace

// Turns the focused node into the set of commands that make sense for it; a null node gives the
// default rule. A column cannot be removed on its own. A node that answers both AsMatrix and
// AsDataSet can be saved, but it gets the data set menus and not the matrix editor.
TqxMenuRule MenuRuleFor(const TObjectNode* Obj) {
  TqxMenuRule R;
  if (!Obj) return R;
  R.Remover = Obj->AsColumn() == nullptr;
  R.Analise = R.ConjuntoDeDados = Obj->AsDataSet() != nullptr;
  R.Salvar = Obj->AsMatrix() != nullptr || Obj->AsVector() != nullptr;
  R.EditarMatriz = Obj->AsMatrix() != nullptr && Obj->AsDataSet() == nullptr;
  R.EditarVetor = Obj->AsVector() != nullptr;
  return R;
}

// ---- Construction ----------------------------------------------------------------------------------------

TfoPrincipal::TfoPrincipal() {
  setObjectName(QStringLiteral("foPrincipal"));
  setWindowTitle(QStringLiteral("Quantix"));
  setAcceptDrops(true);

  auto* Central = new QWidget(this);
  auto* Layout = new QVBoxLayout(Central);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FSplitter = new QSplitter(Qt::Horizontal, Central);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FArvore = new QTreeWidget(FSplitter);
  FArvore->setObjectName(QStringLiteral("Arvore"));
  FMdi = new QMdiArea(FSplitter);
  FMdi->setObjectName(QStringLiteral("MDIClient"));
  // Sub-windows are children of the MDI area's viewport, not of the area itself, so their
  // ChildPolished events have to be watched there.
  FMdi->viewport()->installEventFilter(this);
  // The order counts: index 0 is the tree and index 1 the MDI area, and setSizes, splitterMoved
  // and SetTreeWidth rely on it.
  FSplitter->addWidget(FArvore);
  FSplitter->addWidget(FMdi);
  // The MDI area takes the extra room when the window grows, so the tree keeps its width.
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setSizes({FTreeWidth, 800});
  // With the tree on top, the first size is a height, so it is not stored. FTreeWidth therefore
  // keeps the last width for the return to the left side.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    if (FSplitter->orientation() == Qt::Horizontal) FTreeWidth = FSplitter->sizes().value(0, FTreeWidth);
  });
  Layout->addWidget(FSplitter, 1);

  auto* Bottom = new QWidget(Central);
  Bottom->setObjectName(QStringLiteral("PanelStatus"));
  Bottom->setFixedHeight(52);
  auto* BottomLayout = new QVBoxLayout(Bottom);
  BottomLayout->setContentsMargins(0, 0, 0, 0);
  FMemo = new QPlainTextEdit(Bottom);
  FMemo->setObjectName(QStringLiteral("MemoStatus"));
  FMemo->setReadOnly(true);
  FMemo->setFrameShape(QFrame::NoFrame);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette P = FMemo->palette();
  // The memo takes the button colour as its background, so it looks like part of the panel and not
  // like an input field.
  P.setColor(QPalette::Base, P.color(QPalette::Button));
  FMemo->setPalette(P);
  BottomLayout->addWidget(FMemo);
  Layout->addWidget(Bottom);
  setCentralWidget(Central);

  BuildTree();
  // The menus come before the tool bar because MakeAction keeps the first caption and shortcut
  // given for a name. Built the other way round, "Salvar" would lose its Ctrl+S and its menu
  // caption.
  BuildMenus();
  BuildToolBar();

  FVectorChangeId = VectorChangeMessageId();
  // A negative id means there is no such message to listen to; the destructor and ReceiveMessage
  // make the same test.
  FRemovidosId = ObjetosRemovidosMessageId();
  TMessageManager& Bus = GetMessageManager();
  Bus.Subscribe(FVectorChangeId, *this);
  if (FRemovidosId >= 0) Bus.Subscribe(FRemovidosId, *this);
  // This comes last because it goes through the actions and menus built above.
  UpdateMenuState(nullptr);
}

// Undoes the subscriptions of the constructor under the same condition, so that the bus does not
// keep a reference to a destroyed window.
TfoPrincipal::~TfoPrincipal() {
  TMessageManager& Bus = GetMessageManager();
  Bus.Unsubscribe(FVectorChangeId, *this);
  if (FRemovidosId >= 0) Bus.Unsubscribe(FRemovidosId, *this);
}

void TfoPrincipal::BuildTree() {
  FArvore->setHeaderHidden(true);
  FArvore->setColumnCount(1);
  FArvore->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FArvore->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FArvore->setContextMenuPolicy(Qt::CustomContextMenu);
  // The selection stays visible while the tree has no focus.
  QPalette P = FArvore->palette();
  P.setColor(QPalette::Inactive, QPalette::Highlight, P.color(QPalette::Active, QPalette::Highlight));
  P.setColor(QPalette::Inactive, QPalette::HighlightedText, P.color(QPalette::Active, QPalette::HighlightedText));
  FArvore->setPalette(P);

  // With a null Parent the item is left without an owner and the caller must add it to the tree,
  // as is done for the root. The other folders belong to their parent item.
  const auto Folder = [](QTreeWidgetItem* Parent, const char* Caption, int Image) {
    auto* Item = new QTreeWidgetItem();
    Item->setText(0, QString::fromUtf8(Caption));
    SetNodeImage(Item, Image);
    if (Parent) Parent->addChild(Item);
    return Item;
  };
  QTreeWidgetItem* Root = Folder(nullptr, "Objetos e Resultados", 2);
  FArvore->addTopLevelItem(Root);
  QTreeWidgetItem* Objetos = Folder(Root, "Objetos", 3);
  Folder(Objetos, "Conjuntos de Dados", 0);
  Folder(Objetos, "Matrizes", 10);
  Folder(Objetos, "Vetores", 9);
  Folder(Root, "Scripts", 19);
  QTreeWidgetItem* Resultados = Folder(Root, "Resultados", 1);
  Folder(Resultados, "Saidas (HTML)", 17);
  Folder(Resultados, "Gráficos", 3);
  FArvore->expandAll();

  // The three signals overlap: a change of selection, a move of the current item that leaves the
  // selection alone, and a click on an item already selected. One click may therefore run
  // Arvore_Click several times, which works because it derives its result anew from the state of
  // the tree.
  connect(FArvore, &QTreeWidget::itemSelectionChanged, this, [this] { Arvore_Click(); });
  connect(FArvore, &QTreeWidget::currentItemChanged, this, [this] { Arvore_Click(); });
  connect(FArvore, &QTreeWidget::itemClicked, this, [this] { Arvore_Click(); });
  connect(FArvore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item) { TreeDoubleClicked(Item); });
  connect(FArvore, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { TreeContextMenuRequested(Pos); });

  FArvoreMenu = new QMenu(this);
  FArvoreMenu->setObjectName(QStringLiteral("Arvore_Menu"));
  QAction* Left = FArvoreMenu->addAction(QStringLiteral("Ajustar a &Esquerda"));
  Left->setObjectName(QStringLiteral("Arvore_AjustarEsquerda"));
  connect(Left, &QAction::triggered, this, [this] { SetTreeAtTop(false); });
  QAction* Top = FArvoreMenu->addAction(QStringLiteral("Ajustar na parte de &Cima"));
  Top->setObjectName(QStringLiteral("Arvore_AjustarCima"));
  connect(Top, &QAction::triggered, this, [this] { SetTreeAtTop(true); });

  // This menu stays empty until BuildObjectMenu fills it, just before it is shown.
  FObjectMenu = new QMenu(this);
  FObjectMenu->setObjectName(QStringLiteral("Arvore_MenuObjetos"));
}

// Returns the one action of this name, creating it on the first call. Later calls ignore
// MenuCaption and Shortcut, so the first caller decides both. Without a caption the one of the
// action table is used. The action belongs to the window, and FActions only points to it.
QAction* TfoPrincipal::MakeAction(const std::string& Name, const QString& MenuCaption, const QKeySequence& Shortcut) {
  if (auto It = FActions.find(Name); It != FActions.end()) return It->second;
  const TqxActionInfo* Info = FindActionInfo(Name);
  auto* A = new QAction(MenuCaption.isEmpty() && Info ? QString::fromUtf8(Info->Caption) : MenuCaption, this);
  A->setObjectName(Q(Name));
  if (!Shortcut.isEmpty()) A->setShortcut(Shortcut);
  // Name is captured by value because the reference may be gone by the time the action is
  // triggered.
  connect(A, &QAction::triggered, this, [this, Name] { RunAction(Name); });
  FActions[Name] = A;
  return A;
}

void TfoPrincipal::BuildMenus() {
  QMenuBar* Bar = menuBar();
  const auto Menu = [](QWidget* Parent, const char* Caption, const char* Name) {
    QMenu* M = nullptr;
    // Parent must be the menu bar or a QMenu, since the cast in the other branch is unchecked.
    if (auto* B = qobject_cast<QMenuBar*>(Parent)) M = B->addMenu(QString::fromUtf8(Caption));
    else M = static_cast<QMenu*>(Parent)->addMenu(QString::fromUtf8(Caption));
    M->setObjectName(QString::fromUtf8(Name));
    // A QMenu does not show the tool tips of its actions by default; without this the hints set by
    // RefreshActions would stay hidden in the menus.
    M->setToolTipsVisible(true);
    return M;
  };
  // Leaving Caption out passes an empty string, which makes MakeAction take the caption from the
  // action table, as the window commands do.
  const auto Add = [this](QMenu* M, const char* Name, const char* Caption = nullptr, QKeySequence Key = {}) {
    M->addAction(MakeAction(Name, Caption ? QString::fromUtf8(Caption) : QString(), Key));
  };

  QMenu* Arquivo = Menu(Bar, "&Arquivo", "MenuArquivo");
  QMenu* Novo = Menu(Arquivo, "&Novo", "MenuNovo");
  Add(Novo, "actnArquivo_NovoDS", "Conjunto de Dados ...", QKeySequence(QStringLiteral("Ctrl+O")));
  Add(Novo, "actnArquivo_NovaMatriz", "Matriz ...", QKeySequence(QStringLiteral("Ctrl+M")));
  Add(Novo, "actnArquivo_NovoVetor", "Vetor ...");
  Add(Novo, "actnArquivo_InserePlan", "Planilha ...");
  Arquivo->addSeparator();
  Add(Arquivo, "actnArquivo_Abrir", "&Abrir ...", QKeySequence(QStringLiteral("Ctrl+A")));
  QMenu* Importar = Menu(Arquivo, "&Importar", "MenuImportar");
  Add(Importar, "actnArquivo_Importar_TF", "Texto Formatado ...");
  Add(Importar, "actnArquivo_Importar_TNF", "Texto não Formatado ...");
  Add(Importar, "actnArquivo_Importar_TCC", "Dados de Texto ...");
  Importar->addSeparator();
  Add(Importar, "actnArquivo_Importar_MatText", "Matriz de Texto ...");
  Importar->addSeparator();
  Add(Importar, "actnArquivo_Importar_VecText", "Vetor de Texto ...");
  Importar->addSeparator();
  Add(Importar, "actnArquivo_Importar_Outros", "Outros ...");
  Arquivo->addSeparator();
  Add(Arquivo, "actnArquivo_Salvar", "Salvar", QKeySequence(QStringLiteral("Ctrl+S")));
  Add(Arquivo, "actnArquivo_SalvarComo", "Salvar Como ...");
  Arquivo->addSeparator();
  Add(Arquivo, "actnArquivo_Sair", "&Sair");

  QMenu* Editar = Menu(Bar, "&Editar", "MenuEditar");
  Add(Editar, "actnGeral_Expressoes", "Expressões ...", QKeySequence(QStringLiteral("Ctrl+H")));
  // This menu and the analysis menu are kept in fields because RefreshActions enables or disables
  // each of them as a whole.
  FMenuConjunto = Menu(Editar, "Conjunto de Dados", "MenuConjuntoDeDados");
  Add(FMenuConjunto, "actnDS_Editar", "Editar ...", QKeySequence(QStringLiteral("Ctrl+E")));
  Add(FMenuConjunto, "actnDS_Imprimir", "Imprimir Com Filtros ...", QKeySequence(QStringLiteral("Ctrl+P")));
  Add(FMenuConjunto, "actnDS_ListarComoTabela", "Listar como Tabela ...");
  FMenuConjunto->addSeparator();
  Add(FMenuConjunto, "actnDS_GerarConjuntos", "Gerar Conjuntos ...");
  Add(FMenuConjunto, "actnDS_GerarFatores", "Gerar Fatores ...", QKeySequence(QStringLiteral("Ctrl+J")));
  Add(FMenuConjunto, "actnDS_GerarVarNum", "Gerar Variáveis Numéricas ...", QKeySequence(QStringLiteral("Ctrl+G")));
  Add(FMenuConjunto, "actnDS_Agregar", "Agregar Observações ...");
  Add(FMenuConjunto, "actnDS_SelecObs", "Selecionar Observações ...", QKeySequence(QStringLiteral("Ctrl+Z")));
  Add(FMenuConjunto, "actnDS_ConcatObs", "Concatenar Observações ...");
  Add(FMenuConjunto, "actnDS_ConcatVars", "Concatenar Variáveis ...");
  Add(FMenuConjunto, "actnDS_Ordenar", "Ordenar ...");
  Add(FMenuConjunto, "actnDS_Recodificar", "Recodificar ...", QKeySequence(QStringLiteral("Ctrl+K")));
  Add(FMenuConjunto, "actnDS_RemoverVars", "Remover Variáveis ...", QKeySequence(QStringLiteral("Ctrl+Q")));
  QMenu* Matrizes = Menu(Editar, "Matrizes", "MenuMatrizes");
  Add(Matrizes, "actnEditarMatriz", "Editar ...", QKeySequence(QStringLiteral("Ctrl+T")));
  Matrizes->addSeparator();
  QMenu* Copiar = Menu(Matrizes, "&Copiar", "MenuMatrizesCopiar");
  Add(Copiar, "actnEditar_Mat_CopiarMatrizes", "&Matrizes ...");
  Add(Copiar, "actnEditar_Mat_CopiarCV", "Coluna p/ Vetor ...");
  Add(Matrizes, "actnEditar_Mat_SubMatriz", "Submatriz ...");
  Matrizes->addSeparator();
  Add(Matrizes, "actnEditar_Mat_Correl", "Matriz de Correlação ...");
  Add(Matrizes, "actnEditar_Mat_OperElem", "Operações Elementares ...");
  Add(Matrizes, "actnEditar_Mat_MatElem", "Matrizes Elementares ...");
  Add(Matrizes, "actnEditar_Mat_DVS", "Decomposição por Valores Singulares ...");
  Add(Matrizes, "actnEditar_Mat_DGS", "Decomposição de Gram-Schmidt ...");
  Add(Matrizes, "actnEditar_Mat_MQ", "Solução de Mínimos Quadrados ...");
  Add(Matrizes, "actnEditar_Mat_AA", "Autovalores e Autovetores ...");
  Add(Matrizes, "actnEditar_Mat_Sweep", "Operador Sweep ...");
  QMenu* Vetores = Menu(Editar, "Vetores ...", "MenuVetores");
  Add(Vetores, "actnEditar_Vet_Editar", "Editar ...", QKeySequence(QStringLiteral("Ctrl+W")));
  Vetores->addSeparator();
  Add(Vetores, "actnEditar_Mat_PO", "&Polinômios Ortogonais ...");
  Add(Vetores, "actnEditar_Vet_CopiarVetores", "Copiar ...");
  Add(Vetores, "actnEditar_Vet_CopiarVD", "Vetor p/ Diagonal ...");

  FMenuAnalise = Menu(Bar, "A&nálise", "MenuAnalise");
  Add(FMenuAnalise, "actnAnalise_EstsDescs", "Descritiva ...", QKeySequence(QStringLiteral("Ctrl+D")));
  QMenu* Exploratoria = Menu(FMenuAnalise, "Exploratória", "MenuExploratoria");
  Add(Exploratoria, "actnAnaliseExp_RamosFolhas", "Ramo e Folhas ...");
  Add(Exploratoria, "actnAnaliseExp_ValoresLetra", "Valores Letra ...");
  Add(Exploratoria, "actnAnaliseExp_MedianasMoveis", "Medianas Móveis ...");
  Add(FMenuAnalise, "actnAnalise_Frequencias", "de Frequências ...", QKeySequence(QStringLiteral("Ctrl+F")));
  FMenuAnalise->addSeparator();
  Add(FMenuAnalise, "actnDS_Graficos", "Gráficos ...");
  Add(FMenuAnalise, "actnAnalise_GrafProb", "Gráfica e Ajustamento ...");
  FMenuAnalise->addSeparator();
  Add(FMenuAnalise, "actnAnalise_Correlacoes", "de Correlação ...");
  Add(FMenuAnalise, "actnDS_ModelosLineares", "de Modelos Lineares ...", QKeySequence(QStringLiteral("Ctrl+L")));
  Add(FMenuAnalise, "actnDS_ModelosNaoLineares", "de Modelos Não Lineares ...",
      QKeySequence(QStringLiteral("Ctrl+N")));
  FMenuAnalise->addSeparator();
  QMenu* Uma = Menu(FMenuAnalise, "de Uma Amostra", "MenuUmaAmostra");
  Add(Uma, "actnAnalise_TT_umaAmostra", "Uma Média ...");
  QMenu* Duas = Menu(FMenuAnalise, "de Duas Amostras", "MenuDuasAmostras");
  Add(Duas, "actnAnalise_TT_duasAmostras", "Duas Médias ...");

  QMenu* Prob = Menu(Bar, "&Probabilidade", "MenuProbabilidade");
  Add(Prob, "actnProb_CalculoDeDistribuicoes_2", "Probabilidade em Distribuições ...");
  Add(Prob, "actnProb_CalculoDeDistribuicoes", "Distribuições de Probabilidade ...");
  Add(Prob, "actnProb_GerarAmostra", "Gerar Amostras de Distribuições de Probabilidade ...");
  Add(Prob, "actnProb_TabDist", "Tabelas De Distribuições...");
  Prob->addSeparator();
  Add(Prob, "actnProb_AnaliseComb", "Análise Combinatória ...");
  Add(Prob, "actn_pdisc", "Distribuições Discretas ...");
  Prob->addSeparator();
  Add(Prob, "actnProb_CalculoDeIntegrais", "Cálculo de Integrais ...");
  Add(Prob, "actnProb_ProbUsuario", "Função de Densidade ...");
  Prob->addSeparator();
  Add(Prob, "actn_simul_norprob", "Distribuição Normal ...");
  Add(Prob, "actn_simul_ftq", "Outras Distribuições ...");
  Add(Prob, "actn_simul_NorBin", "Aprox Normal para Binomial ...");

  QMenu* Simul = Menu(Bar, "&Simulação", "MenuSimulacao");
  QMenu* Descritiva = Menu(Simul, "Estatística Descritiva", "MenuSimulDescritiva");
  Add(Descritiva, "actn_simul_MDPM", "Dist. Freq. e Prop. Média ...");
  QMenu* Probabilidade = Menu(Simul, "Probabilidade", "MenuSimulProbabilidade");
  Add(Probabilidade, "actn_simul_PFR", "Frequência Relativa ...");
  QMenu* Inferencia = Menu(Simul, "Inferência Estatística", "MenuSimulInferencia");
  Add(Inferencia, "actn_simul_tcl", "Teorema Central do Limite ...");
  Inferencia->addSeparator();
  Add(Inferencia, "actn_Simul_IC", "Intervalos de Confiança ...");
  Inferencia->addSeparator();
  Add(Inferencia, "actn_simul_one", "Teste Para Uma Média ...");
  Add(Inferencia, "act_simul_two", "Teste Para Duas Médias ...");
  Inferencia->addSeparator();
  Add(Inferencia, "actn_Simul_RegLin", "Regressão Linear ...");
  Inferencia->addSeparator();
  Add(Inferencia, "actn_simul_oneway", "Classificações Simples ...");
  Add(Inferencia, "actn_simul_TwoWay", "Classificações Duplas ...");
  Add(Simul, "actnProb_GerarAmostra_2", "Amostras de Distribuições ...");

  QMenu* Janelas = Menu(Bar, "Jane&las", "MenuJanelas");
  Add(Janelas, "actn_WindowArrange");
  Add(Janelas, "actn_WindowCascade");
  Add(Janelas, "actn_WindowTileHorizontal");
  Add(Janelas, "actn_WindowTileVertical");
  Janelas->addSeparator();
  Add(Janelas, "actn_WindowMinimizeAll");
  Add(Janelas, "actn_WindowClose");

  QMenu* Ajuda = Menu(Bar, "A&juda", "MenuAjuda");
  Add(Ajuda, "actnGeral_MostrarAjuda", "Ajuda do Quantix", QKeySequence(Qt::Key_F1));
  Add(Ajuda, "actnGeral_MostrarAbout", "Informações ...");

  QMenu* Programas = Menu(Bar, "Programas", "MenuProgramas");
  Add(Programas, "actn_geral_progdiv", "Programas Diversos ...");

  // Every other action of the table exists too (no menu entry, no tool button).
  for (const auto& Info : ActionTable()) MakeAction(Info.Name);
}

// The buttons reuse the actions that BuildMenus created, so a button and its menu entry always
// share one enabled state and one tool tip.
void TfoPrincipal::BuildToolBar() {
  QToolBar* Bar = addToolBar(QStringLiteral("Ferramentas"));
  Bar->setObjectName(QStringLiteral("ToolBar"));
  Bar->setMovable(false);
  const auto Button = [this, Bar](const char* Name, QStyle::StandardPixmap Icon, const char* Hint) {
    QAction* A = MakeAction(Name);
    A->setIcon(style()->standardIcon(Icon));
    // The hint is stored instead of being set as the tool tip, because RefreshActions rewrites the
    // tool tips each time. Trimming takes the line break off the end of "Janelas em cascata\r\n".
    if (Hint) FHints[Name] = QString::fromStdString(DisplayText(Hint)).trimmed();
    Bar->addAction(A);
  };
  Button("actnArquivo_Abrir", QStyle::SP_DialogOpenButton, "Abrir arquivo");
  Button("actnArquivo_Salvar", QStyle::SP_DialogSaveButton, "Salvar objeto selecionado");
  Bar->addSeparator();
  Button("actn_WindowCascade", QStyle::SP_TitleBarNormalButton, "Janelas em cascata\r\n");
  Button("actn_WindowTileVertical", QStyle::SP_ToolBarHorizontalExtensionButton, "Janelas na vertical");
  // Without a hint, the tool tip of this button falls back to the action's caption.
  Button("actn_WindowTileHorizontal", QStyle::SP_ToolBarVerticalExtensionButton, nullptr);
  Bar->addSeparator();
  Button("actnGeral_RemoverObjetos", QStyle::SP_TrashIcon, "Eliminar objeto selecionado");
}

// ---- Actions ---------------------------------------------------------------------------------------------

QAction* TfoPrincipal::Action(const std::string& Name) const {
  const auto It = FActions.find(Name);
  return It == FActions.end() ? nullptr : It->second;
}

// Registers the window commands and follows changes of availability. The handlers and the callback
// capture this window, so DetachActionManager has to be called before the window is destroyed.
void TfoPrincipal::AttachActionManager(TqxActionManager& Manager) {
  FManager = &Manager;
  Manager.RegisterHandler("actn_WindowArrange", [this] { ArrangeIcons(); });
  Manager.RegisterHandler("actn_WindowCascade", [this] { Cascade(); });
  Manager.RegisterHandler("actn_WindowTileHorizontal", [this] { TileHorizontal(); });
  Manager.RegisterHandler("actn_WindowTileVertical", [this] { TileVertical(); });
  Manager.RegisterHandler("actn_WindowMinimizeAll", [this] { MinimizeAll(); });
  Manager.RegisterHandler("actn_WindowClose", [this] { CloseActive(); });
  // "Sair" closes the window through its close question.
  Manager.RegisterHandler("actnArquivo_Sair", [this] { close(); });
  Manager.OnAvailabilityChanged = [this] { RefreshActions(); };
  // The callback reports later changes only; this call applies the availability at the time of
  // attaching.
  RefreshActions();
}

// Takes back what AttachActionManager set up, and does nothing when no manager is attached.
// WindowCommands has to hold the same names that are registered there, or a handler would go on
// pointing to this window.
void TfoPrincipal::DetachActionManager() {
  if (!FManager) return;
  // The callback goes first, so that a change of availability caused by removing the handlers
  // cannot refresh the actions halfway through.
  FManager->OnAvailabilityChanged = nullptr;
  for (const char* Name : WindowCommands) FManager->RegisterHandler(Name, nullptr);
  FManager = nullptr;
  // With FManager null, this disables all the actions and gives them the hint for unavailable
  // ones.
  RefreshActions();
}

// Tells whether the focused object permits the action. Names not listed here do not depend on the
// object and pass. The data set and analysis entries are among them, since their menus are
// switched as a whole in RefreshActions.
bool TfoPrincipal::RuleAllows(const std::string& Name) const {
  if (Name == RemoverAction) return FRule.Remover;
  if (Name == SalvarAction || Name == SalvarComoAction) return FRule.Salvar;
  if (Name == EditarMatrizAction) return FRule.EditarMatriz;
  if (Name == EditarVetorAction) return FRule.EditarVetor;
  return true;
}

// An action is enabled when the manager offers its operation and the rule of the focused object
// allows it. The tool tip depends on availability alone: for a vector that is no matrix, an
// available "actnEditarMatriz" is disabled but keeps its usual hint. Without a manager, or for a
// name missing from the action table, the action counts as unavailable.
void TfoPrincipal::RefreshActions() {
  for (const auto& [Name, A] : FActions) {
    const TqxActionInfo* Info = FindActionInfo(Name);
    const bool Available = FManager && Info && FManager->IsAvailable(Info->Operation);
    A->setEnabled(Available && RuleAllows(Name));
    if (!Available) {
      A->setToolTip(QString::fromUtf8(NotAvailableHint));
    } else if (auto H = FHints.find(Name); H != FHints.end()) {
      A->setToolTip(H->second);
    } else {
      // text() returns a copy, so the caption keeps its "&" mark; "&Sair" gives the tool tip
      // "Sair".
      A->setToolTip(A->text().remove(QLatin1Char('&')));
    }
  }
  if (FMenuAnalise) FMenuAnalise->menuAction()->setEnabled(FRule.Analise);
  if (FMenuConjunto) FMenuConjunto->menuAction()->setEnabled(FRule.ConjuntoDeDados);
}

// Translates the action name into the operation of its table entry; a name without an entry does
// nothing.
void TfoPrincipal::RunAction(const std::string& Name) {
  const TqxActionInfo* Info = FindActionInfo(Name);
  if (Info) RunOperation(Info->Operation);
}

// Menus, tool buttons, tree menus and double clicks all come through here. Without an attached
// manager the request is dropped.
void TfoPrincipal::RunOperation(const std::string& Operation) {
  if (FManager) FManager->Execute(Operation);
}

// FRule has to be set first, because RefreshActions reads it through RuleAllows.
void TfoPrincipal::UpdateMenuState(const TObjectNode* Obj) {
  FRule = MenuRuleFor(Obj);
  RefreshActions();
}

// ---- Tree --------------------------------------------------------------------------------------------------

void TfoPrincipal::SetStatus(const std::string& Text) {
  // The text is kept as given, while the memo shows the form that DisplayText makes of it.
  FStatusText = Text;
  FMemo->setPlainText(Q(DisplayText(Text)));
}

// Brings the status, the context menu and the menu state in line with the tree. The current item
// decides the menu rule, while the selected items decide the status text and the class whose
// actions the object menu offers. Without a node under the current item, the status is cleared and
// the default rule applies.
void TfoPrincipal::Arvore_Click() {
  // Reset first, so that the early return and an empty selection both leave the tree's own
  // placement menu as the context menu.
  FObjectMenuActive = false;
  const TObjectNode* Focused = NodeOf(FArvore->currentItem());
  if (!Focused) {
    SetStatus("");
    UpdateMenuState(nullptr);
    return;
  }
  SetStatus("");
  const QList<QTreeWidgetItem*> Selected = FArvore->selectedItems();
  const auto N = Selected.size();
  if (N == 1) {
    FCommonClass = &Focused->NodeClass();
  } else if (N > 1) {
    // Selected items that carry no node are left out when the common class is sought.
    std::vector<const TObjectNode*> Nodes;
    for (QTreeWidgetItem* Item : Selected)
      if (const TObjectNode* Node = NodeOf(Item)) Nodes.push_back(Node);
    FCommonClass = &CommonNodeClass(Nodes);
  }
  // With nothing selected, FCommonClass keeps its former value, but it is not used because the
  // object menu stays inactive.
  if (N > 0) {
    FObjectMenuActive = true;
    SetStatus(N == 1 ? Focused->GetDescription() : IntegerToStr(N) + " objetos selecionados");
  }
  UpdateMenuState(Focused);
}

// Returns the menu that a right click would show now. It does not fill the object menu, which
// holds what BuildObjectMenu last put there.
QMenu* TfoPrincipal::TreeContextMenu() const { return FObjectMenuActive ? FObjectMenu : FArvoreMenu; }

// Adds one entry per action of List. The entries depend on the manager's availability alone; the
// rule for the focused object is not applied to them. They are set up once and not refreshed
// later, which suffices because the menu is rebuilt at each request.
void TfoPrincipal::FillActionMenu(QMenu& Menu, const TqxActionList& List) {
  for (const TqxNodeAction& Entry : List) {
    // Both conditions count: a "-" that carries an operation is added as an ordinary entry.
    if (Entry.Caption == "-" && Entry.Operation.empty()) {
      Menu.addSeparator();
      continue;
    }
    QAction* A = Menu.addAction(Q(Entry.Caption));
    A->setObjectName(Q(Entry.Operation));
    const bool Available = FManager && FManager->IsAvailable(Entry.Operation);
    A->setEnabled(Available);
    if (!Available) A->setToolTip(QString::fromUtf8(NotAvailableHint));
    // The operation is copied for the handler, because the lists that hold Entry are cleared at
    // the next rebuild.
    const std::string Op = Entry.Operation;
    connect(A, &QAction::triggered, this, [this, Op] { RunOperation(Op); });
  }
}

// Rebuilds the object menu from FCommonClass, with one submenu for individual and one for
// collective actions. An empty list gets no submenu, and without a class the menu stays empty.
void TfoPrincipal::BuildObjectMenu() {
  FObjectMenu->clear();
  // clear() removes the submenus' entries but does not delete the submenus themselves, which would
  // otherwise pile up with each right click.
  for (QMenu* Sub : FObjectSubMenus) delete Sub;
  FObjectSubMenus.clear();
  FIndividualActions.clear();
  FCollectiveActions.clear();
  if (!FCommonClass) return;
  FCommonClass->AddIndividualActions(FIndividualActions);
  FCommonClass->AddCollectiveActions(FCollectiveActions);
  const auto AddGroup = [this](const char* Caption, const char* Name, const TqxActionList& List) {
    if (List.empty()) return;
    QMenu* Sub = FObjectMenu->addMenu(QString::fromUtf8(Caption));
    Sub->setObjectName(QString::fromUtf8(Name));
    Sub->setToolTipsVisible(true);
    FillActionMenu(*Sub, List);
    FObjectSubMenus.push_back(Sub);
  };
  AddGroup("Ações Individuais", "AcoesIndividuais", FIndividualActions);
  AddGroup("Ações Coletivas", "AcoesColetivas", FCollectiveActions);
}

// The position arrives in viewport coordinates, so it is mapped from the viewport and not from the
// tree widget. The object menu is built at this point so that it reflects the current selection
// and availability. popup() returns at once, which is why the menus are fields and not local
// objects.
void TfoPrincipal::TreeContextMenuRequested(const QPoint& Pos) {
  const QPoint Global = FArvore->viewport()->mapToGlobal(Pos);
  if (FObjectMenuActive) {
    BuildObjectMenu();
    FObjectMenu->popup(Global);
  } else {
    FArvoreMenu->popup(Global);
  }
}

// Runs the default operation of the current item, or of the clicked one if there is no current
// item. An item without a node, or a node without a default operation, does nothing.
void TfoPrincipal::TreeDoubleClicked(QTreeWidgetItem* Item) {
  const TObjectNode* Node = NodeOf(FArvore->currentItem() ? FArvore->currentItem() : Item);
  if (!Node) return;
  FArvore->scrollToItem(FArvore->currentItem());
  const std::string Op = Node->DefaultOperation();
  if (!Op.empty()) RunOperation(Op);
}

void TfoPrincipal::SetTreeAtTop(bool Top) {
  FSplitter->setOrientation(Top ? Qt::Vertical : Qt::Horizontal);
  // The numbers work as proportions, since the splitter scales them to the room it has. Going back
  // to the left side uses the last width stored in FTreeWidth.
  FSplitter->setSizes({Top ? 160 : FTreeWidth, 800});
}

// Sets the tree width, not below MinTreeWidth. With the tree on top the width is only remembered,
// for use when the tree returns to the left side.
void TfoPrincipal::SetTreeWidth(int Width) {
  FTreeWidth = std::max(Width, MinTreeWidth);
  if (FSplitter->orientation() == Qt::Horizontal) {
    QList<int> Sizes = FSplitter->sizes();
    // The MDI area is given at least 800. If 300 is wanted and the sizes are 200 and 700, Total is
    // max(900, 1100) = 1100 and the split becomes 300 and 800; from 200 and 1200 it becomes 300
    // and 1100.
    const int Total = std::max(Sizes.value(0) + Sizes.value(1), FTreeWidth + 800);
    FSplitter->setSizes({FTreeWidth, Total - FTreeWidth});
  }
}

// ---- Window commands ------------------------------------------------------------------------------------

namespace {
// Collects the windows that take part in tiling. Hidden and minimized ones are left out and so get
// no share of the area. The order is that of creation, the default of subWindowList.
std::vector<QMdiSubWindow*> OpenWindows(const QMdiArea& Area) {
  std::vector<QMdiSubWindow*> Out;
  for (QMdiSubWindow* W : Area.subWindowList())
    if (W->isVisible() && !W->isMinimized()) Out.push_back(W);
  return Out;
}
}  // namespace

void TfoPrincipal::Cascade() { FMdi->cascadeSubWindows(); }

void TfoPrincipal::TileHorizontal() {
  const auto Windows = OpenWindows(*FMdi);
  // Without this return, the division by the number of windows below would be a division by zero.
  if (Windows.empty()) return;
  const QRect Area = FMdi->viewport()->rect();
  // The division drops the remainder: three windows in a height of 700 get 233 each, at 0, 233 and
  // 466, and one pixel row stays free at the bottom.
  const int H = Area.height() / static_cast<int>(Windows.size());
  for (std::size_t i = 0; i < Windows.size(); ++i) {
    // A maximized window is restored first, so that the geometry set next applies to its normal
    // state.
    Windows[i]->showNormal();
    Windows[i]->setGeometry(0, static_cast<int>(i) * H, Area.width(), H);
  }
}

// The counterpart of TileHorizontal with columns: four windows in a width of 1000 get 250 each, at
// 0, 250, 500 and 750.
void TfoPrincipal::TileVertical() {
  const auto Windows = OpenWindows(*FMdi);
  if (Windows.empty()) return;
  const QRect Area = FMdi->viewport()->rect();
  const int W = Area.width() / static_cast<int>(Windows.size());
  for (std::size_t i = 0; i < Windows.size(); ++i) {
    Windows[i]->showNormal();
    Windows[i]->setGeometry(static_cast<int>(i) * W, 0, W, Area.height());
  }
}

// Lines up the minimized windows from the lower left corner, row upon row. Y is the bottom edge of
// the current row. In an area of 500 by 400 with icons of 200 by 30, the first two go to (0, 370)
// and (200, 370); the third would end at 600, so it starts a new row at (0, 340).
void TfoPrincipal::ArrangeIcons() {
  const QRect Area = FMdi->viewport()->rect();
  int X = 0;
  int Y = Area.height();
  for (QMdiSubWindow* W : FMdi->subWindowList()) {
    if (!W->isMinimized()) continue;
    const QSize S = W->size();
    // The test X > 0 keeps an icon wider than the whole area in the row it begins, instead of
    // leaving an empty row below it.
    if (X > 0 && X + S.width() > Area.width()) {
      X = 0;
      Y -= S.height();
    }
    W->move(X, Y - S.height());
    X += S.width();
  }
}

void TfoPrincipal::MinimizeAll() {
  for (QMdiSubWindow* W : FMdi->subWindowList()) W->showMinimized();
}

void TfoPrincipal::CloseActive() { FMdi->closeActiveSubWindow(); }

// ---- Messages and window events --------------------------------------------------------------------------

bool TfoPrincipal::ReceiveMessage(TadvMessage& Msg) {
  if (Msg.Id() == FVectorChangeId && Msg.ParamCount() > 0) {
    // The pointer serves only for comparison with the data of the nodes and is not dereferenced
    // here.
    const void* Vec = reinterpret_cast<const TqxVec*>(Msg.GetParam(0));
    for (QTreeWidgetItemIterator It(FArvore); *It; ++It) {
      const TObjectNode* Node = NodeOf(*It);
      if (!Node || Node->GetData() != Vec || !Node->AsVector()) continue;
      // The changed vector becomes the sole selected item, and its caption is read again from Name
      // so that a new name shows in the tree.
      FArvore->clearSelection();
      FArvore->setCurrentItem(*It);
      (*It)->setSelected(true);
      (*It)->setText(0, Q(Node->AsVector()->Name));
      break;
    }
    // Called even if the item was already current and selected, when the tree sends no signal, so
    // that the status shows the vector's present description.
    Arvore_Click();
  } else if (FRemovidosId >= 0 && Msg.Id() == FRemovidosId) {
    // The menus return to the state for no object, so that they no longer follow a node that may
    // have been removed.
    UpdateMenuState(nullptr);
  }
  return false;
}

// Watches the viewport for new sub-windows and the sub-windows for being shown. The events are
// still passed on to the base class, so nothing is held back here.
bool TfoPrincipal::eventFilter(QObject* Watched, QEvent* Event) {
  // A child is whole only once polished (when added it may still be half built); the polish
  // comes before its first show.
  if (Event->type() == QEvent::ChildPolished && Watched == FMdi->viewport()) {
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(Event)->child())) {
      // Makes the Show events of this sub-window reach the branch below.
      Sub->installEventFilter(this);
      // However it was added, no empty frame stays behind a window that closes.
      FollowMdiContent(*Sub);
    }
  } else if (Event->type() == QEvent::Show) {
    // Maximized and minimized windows are skipped because the MDI area sets their geometry itself.
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(Watched); Sub && !Sub->isMaximized() && !Sub->isMinimized())
      FitInsideMdiArea(*Sub);
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// Runs for the window's close button and for "Sair" alike. A refusal leaves the window open; after
// a confirmation OnCloseConfirmed, if set, runs before Closed is emitted.
void TfoPrincipal::closeEvent(QCloseEvent* Event) {
  if (!GetPrompt().Confirm(CloseQuestion)) {
    Event->ignore();
    return;
  }
  Event->accept();
  if (OnCloseConfirmed) OnCloseConfirmed();
  emit Closed();
}

// The title is completed at each showing and not in the constructor, so it picks up the version of
// the application module once there is one. Until then it ends in "1.0".
void TfoPrincipal::showEvent(QShowEvent* Event) {
  const TqxApplication* App = ApplicationModule();
  setWindowTitle(QStringLiteral("Quantix - Sistema de Análise Estatística - Versão ") +
                 Q(App ? App->Version : std::string("1.0")));
  QMainWindow::showEvent(Event);
}

// Qt delivers a drop only if the drag was accepted here. Any URL is accepted at this stage;
// dropEvent sorts out those that are not local files.
void TfoPrincipal::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TfoPrincipal::dropEvent(QDropEvent* Event) {
  TqxApplication* App = ApplicationModule();
  if (!App || !Event->mimeData()->hasUrls()) return;
  Event->acceptProposedAction();
  for (const QUrl& Url : Event->mimeData()->urls()) {
    const QString Path = Url.toLocalFile();
    // A URL that is not a local file gives an empty path and is passed over without stopping the
    // rest.
    if (Path.isEmpty()) continue;
    // The exception is caught here because Qt does not support exceptions that leave an event
    // handler. Files opened before the failing one stay open.
    try {
      App->OpenFile(Path.toStdString());
    } catch (const std::exception& E) {
      // The first file that fails stops the rest.
      GetNotifier().error(E.what());
      break;
    }
  }
}
