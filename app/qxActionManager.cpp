/*
 * Maps operation names to handlers and runs them for the menus and the object tree. A row of the
 * action table gives an operation string, Execute looks that string up in FHandlers, and the
 * handler found runs inside RunGuarded. The constructor fills the map with the two operations
 * built here and then lets RegisterActionOperations add its own. The tree operations get their
 * items from the application module and do nothing while there is none. RemoveSelected is the
 * delicate one: it filters the selection, asks once, and only then closes windows and deletes
 * items.
 */
#include "qxActionManager.h"

#include <algorithm>
#include <set>

#include <QTreeWidgetItem>

#include "MessageManager.h"
#include "qxActionOperations.h"
#include "qxApplication.h"
#include "qxGuard.h"
#include "qxMatrix.h"
#include "qxDataSet.h"
#include "qxNotifier.h"
#include "qxObjectNodes.h"
#include "qxPrompts.h"
#include "qxWinUtils.h"

// The third column is the key that Execute and IsAvailable look up, and it can differ from the
// action's name: "actnArquivo_Abrir" runs "OpenFiles". It must equal the string given to
// RegisterHandler character for character, otherwise the action has no handler.
const std::vector<TqxActionInfo>& ActionTable() {
  // Built once, on the first call, and kept until the program ends, so references and row pointers
  // handed out stay valid.
  static const std::vector<TqxActionInfo> Table = {
      {"actnArquivo_Abrir", "&Abrir ...", "OpenFiles"},
      {"actnArquivo_NovoDS", "Conjunto de Dados ...", "actnArquivo_NovoDS"},
      {"actnArquivo_NovaMatriz", "Matriz ...", "actnArquivo_NovaMatriz"},
      {"actnArquivo_NovoVetor", "Vetor ...", "actnArquivo_NovoVetor"},
      {"actnArquivo_NovoEscalar", "Escalar ...", "actnArquivo_NovoEscalar"},
      {"actnArquivo_InserePlan", "actnArquivo_InserePlan", "actnArquivo_InserePlan"},
      {"actnArquivo_Importar_TF", "Texto Formatado ...", "actnArquivo_Importar_TF"},
      {"actnArquivo_Importar_TNF", "Texto não Formatado ...", "actnArquivo_Importar_TNF"},
      {"actnArquivo_Importar_TCC", "Texto com Cabeçalho ...", "actnArquivo_Importar_TCC"},
      {"actnArquivo_Importar_MatText", "Matriz de Arquivo Texto ...", "actnArquivo_Importar_MatText"},
      {"actnArquivo_Importar_VecText", "actnArquivo_Importar_VecText", "actnArquivo_Importar_VecText"},
      {"actnArquivo_Importar_Outros", "Outros ...", "actnArquivo_Importar_Outros"},
      {"actnArquivo_Salvar", "Salvar", "SaveSelected"},
      {"actnArquivo_SalvarComo", "Salvar Como ...", "SaveSelectedAs"},
      {"actnArquivo_Sair", "Sair", "actnArquivo_Sair"},
      {"actnGeral_RemoverObjetos", "Remover", "RemoveSelected"},
      {"actnGeral_Expressoes", "Expressões ...", "actnGeral_Expressoes"},
      {"actnDS_Editar", "Editar ...", "EditDataSets"},
      {"actnDS_Imprimir", "Imprimir Condicionalmente ...", "actnDS_Imprimir"},
      {"actnDS_ListarComoTabela", "Listar como Tabela ...", "actnDS_ListarComoTabela"},
      {"actnDS_GerarConjuntos", "Gerar Conjuntos ...", "actnDS_GerarConjuntos"},
      {"actnDS_GerarFatores", "Gerar Fatores ...", "actnDS_GerarFatores"},
      {"actnDS_GerarVarNum", "Gerar Variáveis Numéricas ...", "actnDS_GerarVarNum"},
      {"actnDS_Agregar", "Agregar ...", "actnDS_Agregar"},
      {"actnDS_SelecObs", "Selecionar Observações ...", "actnDS_SelecObs"},
      {"actnDS_ConcatObs", "Concatenar Observações ...", "actnDS_ConcatObs"},
      {"actnDS_ConcatVars", "Concatenar Variáveis ...", "actnDS_ConcatVars"},
      {"actnDS_Ordenar", "Ordenar ...", "actnDS_Ordenar"},
      {"actnDS_Recodificar", "Recodificar ...", "actnDS_Recodificar"},
      {"actnDS_RemoverVars", "Remover Variáveis ...", "actnDS_RemoverVars"},
      {"actnDS_Graficos", "Gráficos ...", "actnDS_Graficos"},
      {"actnDS_ModelosLineares", "Modelos Lineares ...", "actnDS_ModelosLineares"},
      {"actnDS_ModelosNaoLineares", "Modelos Não Lineares ...", "actnDS_ModelosNaoLineares"},
      {"actnEditarMatriz", "Editar Matriz ...", "EditMatrices"},
      {"actnEditar_Mat_CopiarMatrizes", "&Matrizes ...", "actnEditar_Mat_CopiarMatrizes"},
      {"actnEditar_Mat_CopiarCV", "Coluna p/ Vetor ...", "actnEditar_Mat_CopiarCV"},
      {"actnEditar_Mat_SubMatriz", "Sub Matriz ...", "actnEditar_Mat_SubMatriz"},
      {"actnEditar_Mat_Correl", "Matriz de Correlação ...", "actnEditar_Mat_Correl"},
      {"actnEditar_Mat_OperElem", "Operações Elementares ...", "actnEditar_Mat_OperElem"},
      {"actnEditar_Mat_MatElem", "Matrizes Elementares ...", "actnEditar_Mat_MatElem"},
      {"actnEditar_Mat_DVS", "Decomposição por Valores Singulares ...", "actnEditar_Mat_DVS"},
      {"actnEditar_Mat_DGS", "Decomposição de Gram-Schmidt ...", "actnEditar_Mat_DGS"},
      {"actnEditar_Mat_MQ", "Solução de Mínimos Quadrados ...", "actnEditar_Mat_MQ"},
      {"actnEditar_Mat_AA", "Autovalores e Autovetores ...", "actnEditar_Mat_AA"},
      {"actnEditar_Mat_Sweep", "Sweep ...", "actnEditar_Mat_Sweep"},
      {"actnEditar_Mat_PO", "&Polinômios Ortogonais ...", "actnEditar_Mat_PO"},
      {"actnEditar_Vet_Editar", "Editar ...", "EditVectors"},
      {"actnEditar_Vet_CopiarVetores", "Copiar ...", "actnEditar_Vet_CopiarVetores"},
      {"actnEditar_Vet_CopiarVD", "Vetor p/ Diagonal ...", "actnEditar_Vet_CopiarVD"},
      {"actnAnalise_EstsDescs", "Estatísticas Descritivas ...", "actnAnalise_EstsDescs"},
      {"actnAnaliseExp_RamosFolhas", "Ramos e Folhas ...", "actnAnaliseExp_RamosFolhas"},
      {"actnAnaliseExp_ValoresLetra", "Valores Letra ...", "actnAnaliseExp_ValoresLetra"},
      {"actnAnaliseExp_MedianasMoveis", "Medianas Móveis ...", "actnAnaliseExp_MedianasMoveis"},
      {"actnAnalise_Frequencias", "Frequências ...", "actnAnalise_Frequencias"},
      {"actnAnalise_GrafProb", "Gráficos de Probabilidade ...", "actnAnalise_GrafProb"},
      {"actnAnalise_Correlacoes", "Correlações ...", "actnAnalise_Correlacoes"},
      {"actnAnalise_TT_umaAmostra", "&Teste T de uma Amostra ...", "actnAnalise_TT_umaAmostra"},
      {"actnAnalise_TT_duasAmostras", "Teste T de duas Amostras ...", "actnAnalise_TT_duasAmostras"},
      {"actnProb_GerarAmostra", "Gerar Amostras ...", "actnProb_GerarAmostra"},
      {"actnProb_CalculoDeDistribuicoes", "Probabilidade em Distribuições ...", "actnProb_CalculoDeDistribuicoes"},
      {"actnProb_CalculoDeDistribuicoes_2", "Probabilidade em Distribuições 2 ...", "actnProb_CalculoDeDistribuicoes_2"},
      {"actnProb_GerarAmostra_2", "Gerar Amostras 2 ...", "actnProb_GerarAmostra_2"},
      {"actnProb_TabDist", "Tabelas ...", "actnProb_TabDist"},
      {"actnProb_AnaliseComb", "Análise Combinatória", "actnProb_AnaliseComb"},
      {"actnProb_CalculoDeIntegrais", "Integração ...", "actnProb_CalculoDeIntegrais"},
      {"actnProb_ProbUsuario", "Função de Densidade", "actnProb_ProbUsuario"},
      {"actn_pdisc", "Distribuições Discretas ...", "actn_pdisc"},
      {"actn_simul_norprob", "Distribuição Normal", "actn_simul_norprob"},
      {"actn_simul_ftq", "Distribuição F, t, Q2", "actn_simul_ftq"},
      {"actn_simul_NorBin", "Aprox Normal p/ Binomial ...", "actn_simul_NorBin"},
      {"actn_simul_MDPM", "Estatística Descritiva ...", "actn_simul_MDPM"},
      {"actn_simul_PFR", "Frequência Relativa ...", "actn_simul_PFR"},
      {"actn_simul_tcl", "Teorema Central do Limite ...", "actn_simul_tcl"},
      {"actn_Simul_IC", "Intervalos de Confiança", "actn_Simul_IC"},
      {"actn_simul_one", "Teste Para Uma Média", "actn_simul_one"},
      {"act_simul_two", "Teste Para Duas Médias", "act_simul_two"},
      {"actn_Simul_RegLin", "Regressão Linear ...", "actn_Simul_RegLin"},
      {"actn_simul_oneway", "Classificações Simples", "actn_simul_oneway"},
      {"actn_simul_TwoWay", "Classificações Duplas ...", "actn_simul_TwoWay"},
      {"actnGeral_MostrarAjuda", "Ajuda do Quantix", "actnGeral_MostrarAjuda"},
      {"actnGeral_MostrarAbout", "Informações ...", "actnGeral_MostrarAbout"},
      {"actn_geral_progdiv", "Programas Diversos", "actn_geral_progdiv"},
      {"actn_WindowArrange", "&Organizar Ícones", "actn_WindowArrange"},
      {"actn_WindowCascade", "Organizar em Cascata", "actn_WindowCascade"},
      {"actn_WindowTileHorizontal", "Organizar Horizontalmente", "actn_WindowTileHorizontal"},
      {"actn_WindowTileVertical", "Organizar Verticalmente", "actn_WindowTileVertical"},
      {"actn_WindowMinimizeAll", "&Minimizar Todas", "actn_WindowMinimizeAll"},
      {"actn_WindowClose", "Fechar", "actn_WindowClose"},
  };
  return Table;
}

// Scans the rows in order and compares text, not pointers, so the match is exact and
// case-sensitive. With duplicate names the first row would win.
const TqxActionInfo* FindActionInfo(std::string_view Name) {
  const auto& T = ActionTable();
  const auto It = std::find_if(T.begin(), T.end(), [Name](const TqxActionInfo& A) { return Name == A.Name; });
  // Points into the static table, so the caller must not free it and may keep it.
  return It == T.end() ? nullptr : &*It;
}

// Caption and pattern alternate, separated by '|'. The two literals are joined into one string, so
// the '|' that ends the first is what separates the script pattern from the last caption.
const char* const TqxActionManager::OpenFilter =
    "Conjuntos (*.dst)|*.dst|Matrizes (*.mat)|*.mat|Vetores (*.vet)|*.vet|Scripts (*.pscript)|*.pscript|"
    "Todos os Arquivos (*.*)|*.*";

// The handlers capture this, which stays valid because the class cannot be copied.
// OnAvailabilityChanged is still empty here, so these registrations notify nobody; whoever sets it
// later has to read the current state with IsAvailable.
TqxActionManager::TqxActionManager() {
  RegisterHandler("OpenFiles", [this] { OpenFiles(); });
  RegisterHandler(qxop::RemoveSelected, [this] { RemoveSelected(); });
  RegisterActionOperations(*this);
}

// The map is updated before the callback runs, so a listener that calls IsAvailable sees the new
// state. Storing an empty handler makes the operation unavailable again.
void TqxActionManager::RegisterHandler(const std::string& Operation, THandler Handler) {
  FHandlers[Operation] = std::move(Handler);
  if (OnAvailabilityChanged) OnAvailabilityChanged();
}

// An entry alone is not enough, because the stored function may be empty. The map's std::less<>
// lets find take the string_view directly, without building a std::string.
bool TqxActionManager::IsAvailable(std::string_view Operation) const {
  const auto It = FHandlers.find(Operation);
  return It != FHandlers.end() && It->second;
}

// The second test keeps an empty function from being called, which would throw
// std::bad_function_call.
void TqxActionManager::Execute(std::string_view Operation) {
  const auto It = FHandlers.find(Operation);
  if (It == FHandlers.end() || !It->second) return;
  const THandler Handler = It->second;   // a copy: the handler may register others
  RunGuarded(Handler);   // the backstop of every menu action
}

void TqxActionManager::ForEachSelected(const std::function<void(QTreeWidgetItem*)>& Step) {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  for (QTreeWidgetItem* Item : App->SelectedItems()) Step(Item);
}

// True means the caller must leave the object alone, and the user has then already been told why.
// An unlocked object gives false and no message, so call this only when a change is really about
// to be made.
bool TqxActionManager::CheckLocked(const TqxMatrix& DataSet) {
  if (!DataSet.IsLocked()) return false;
  GetNotifier().info("O Conjunto de Dados <" + DataSet.GetName() + "> está bloqueado para alterações");
  return true;
}

// LastDir only sets where the dialog starts. If the chooser returns an empty list, OpenFileList
// has nothing to loop over.
void TqxActionManager::OpenFiles() {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  OpenFileList(GetFileChooser().ChooseFilesToOpen(" Abrir arquivo", OpenFilter, App->LastDir));
}

// Each file gets its own guard inside the loop. With one guard around the whole loop, the first
// failure would skip the files after it.
void TqxActionManager::OpenFileList(const std::vector<std::string>& Files) {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  for (const auto& File : Files) {
    RunGuarded([&] { App->OpenFile(File); });
  }
}

namespace {
// Closes and destroys every window that shows Obj.
void CloseWindowsOf(const void* Obj) {
  // A window's tag is the address of the object it shows, held as an integer. Several windows can
  // share a tag, hence the loop; it ends only when no form with the tag is found, so
  // CloseAndDestroyForm must put the form out of FindFormByTag's reach before it returns.
  const auto Tag = reinterpret_cast<std::intptr_t>(Obj);
  while (QWidget* Form = FindFormByTag(Tag)) CloseAndDestroyForm(Form);
}
}  // namespace

// Works in two phases: the first only reads the tree and builds Work, the second destroys. Nothing
// is closed or deleted before the question is answered, so a No leaves everything as it was.
void TqxActionManager::RemoveSelected() {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  const std::vector<QTreeWidgetItem*> Items = App->SelectedItems();
  // Folder items never leave the tree, so only object items count as selected ancestors.
  std::set<QTreeWidgetItem*> Selected;
  for (QTreeWidgetItem* Item : Items)
    if (NodeOf(Item)) Selected.insert(Item);
  std::vector<QTreeWidgetItem*> Work;
  for (QTreeWidgetItem* Item : Items) {
    const TObjectNode* Node = NodeOf(Item);
    // The null test comes first because a folder has no node to ask for a column. A column chosen
    // together with its data set is dropped here too and goes with the data set.
    if (!Node || Node->AsColumn()) continue;   // folders and columns are never removed here
    bool AncestorSelected = false;
    // Climbs to the top of the tree; a top-level item has no parent, so the loop does not start.
    // With A > B > C and both A and C selected, C passes B, meets A and is skipped. Keeping C in
    // Work could leave a dangling pointer once A's children are freed. A locked ancestor still
    // counts, so its selected descendants stay with it.
    for (QTreeWidgetItem* P = Item->parent(); P && !AncestorSelected; P = P->parent())
      AncestorSelected = Selected.count(P) > 0;
    if (AncestorSelected) continue;            // goes with its ancestor
    // Tested last, so the lock message appears only for objects that would otherwise be removed,
    // once for each.
    if (const TqxMatrix* M = Node->AsMatrix(); M && CheckLocked(*M)) continue;
    Work.push_back(Item);
  }
  // If everything was filtered out or locked, the user is not asked to confirm an empty removal.
  if (Work.empty()) return;
  if (!GetPrompt().Confirm("Tem Certeza ?")) return;
  for (auto It = Work.rbegin(); It != Work.rend(); ++It) {
    QTreeWidgetItem* Item = *It;
    // Not null here, since Work took only items that have a node.
    const TObjectNode* Node = NodeOf(Item);
    // Columns are numbered from 1. Windows opened on a single column carry that column's address,
    // not the data set's, so they need their own pass while the columns still exist.
    if (const TqxDataSet* D = Node->AsDataSet())
      for (int j = 1; j <= D->GetStruct().Count(); ++j) CloseWindowsOf(D->GetCol(j));
    // Must come before the delete: a window left open would go on showing a destroyed object, and
    // its tag could later match a new object placed at the same address.
    CloseWindowsOf(Node->GetData());
    FreeNodeChildren(Item);
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    // Neither Item nor Node may be used after this.
    delete Item;   // the item's node goes with it, and with the node its object
  }
  // Sent once, after the last deletion, so receivers find the tree in its final state. A negative
  // id means there is no message to send.
  if (const int Id = ObjetosRemovidosMessageId(); Id >= 0) GetMessageManager().Broadcast(Id);
}
