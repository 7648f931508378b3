/*
 * Drives the main window through its actions, mouse events, file drops and bus messages, then
 * reads back the tree, the menus, the notices and the questions asked. The fixture fills the tree
 * with one data set, one matrix, three vectors and one output, and its accessors find them by
 * position. Tests select items first, because the menu rule, the context menus and the removal all
 * work from the selection. A removal shifts positions, so items are fetched again afterwards
 * rather than kept.
 */
#include "Principal.h"

#include <QAction>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <fstream>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include "AppTestSupport.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxVars.h"

namespace fs = std::filesystem;

namespace {

// Two numeric columns and a qualitative one, so that tests can select columns of one class or of
// mixed classes.
std::unique_ptr<TqxDataSet> MakeShellDataSet(const std::string& Name) {
  auto D = std::make_unique<TqxDataSet>(Name);
  D->AppendCol(std::make_unique<TqxNumeric>("a", "", 10, 2));
  D->AppendCol(std::make_unique<TqxNumeric>("b", "", 10, 2));
  D->AppendCol(std::make_unique<TqxQualitative>("g", "", 8));
  D->SetRowCount(3);
  return D;
}

// The 2 columns matter: the window test below expects to read "M:2" from this matrix.
std::unique_ptr<TqxMatrix> MakeShellMatrix(const std::string& Name) {
  auto M = std::make_unique<TqxGeneral>(2, 2);
  M->SetName(Name);
  return M;
}

std::unique_ptr<TqxDFVec> MakeShellVector(const std::string& Name) {
  auto V = std::make_unique<TqxDFVec>(4);
  V->Name = Name;
  return V;
}

// The entries of a menu: captions, "-" for separators.
std::vector<std::string> Entries(const QMenu* Menu) {
  std::vector<std::string> Out;
  // A submenu that was not built gives an empty list, so a comparison fails with a readable
  // message instead of a crash.
  if (!Menu) return Out;
  for (const QAction* A : Menu->actions()) Out.push_back(A->isSeparator() ? "-" : A->text().toStdString());
  return Out;
}

class PrincipalTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    // AddObject takes over each object. The vectors are added in the order v1, v2, v3, so they
    // stand at positions 0, 1 and 2, and the names are distinct so that the name table can be
    // checked after removals.
    App->AddObject(MakeShellDataSet("D"));
    App->AddObject(MakeShellMatrix("M"));
    App->AddObject(MakeShellVector("v1"));
    App->AddObject(MakeShellVector("v2"));
    App->AddObject(MakeShellVector("v3"));
    App->NewOutput("Saida");
  }
  // The accessors look the item up on every call. After a removal the same index may mean another
  // object, and child() returns null for an index out of range.
  QTreeWidgetItem* DataSet() { return App->DataSetFolder->child(0); }
  QTreeWidgetItem* Column(int i) { return DataSet()->child(i); }
  QTreeWidgetItem* Matrix() { return App->MatrixFolder->child(0); }
  QTreeWidgetItem* Vector(int i) { return App->VectorFolder->child(i); }
  QTreeWidgetItem* Output() { return App->OutputFolder->child(0); }
  // Searches by object name on every call and returns null when there is no such menu. Tests rely
  // on the null to see that a rebuilt menu has lost its collective part.
  QMenu* SubMenu(const char* Name) { return Window().findChild<QMenu*>(QString::fromUtf8(Name)); }
  // Goes through the action as a user would, so nothing happens while the action is disabled.
  // Tests that must get past that call Execute directly.
  void Remover() { Window().Action("actnGeral_RemoverObjetos")->trigger(); }
};

// ---- Menu rule ----------------------------------------------------------------------------------------------

TEST_F(PrincipalTest, MenuRuleFollowsTheFocusedObject) {
  struct Case {
    const char* Selection;
    // A function rather than an item, so that the lookup happens when the row is run.
    std::function<QTreeWidgetItem*()> Item;
    TqxMenuRule Rule;   // Remover, Análise, Conjunto, Salvar, Editar matriz, Editar vetor
  };
  const Case Cases[] = {
      {"folder", [&] { return App->VectorFolder; }, {false, false, false, false, false, false}},
      {"data set", [&] { return DataSet(); }, {true, true, true, true, false, false}},
      {"column", [&] { return Column(0); }, {false, false, false, false, false, false}},
      {"matrix", [&] { return Matrix(); }, {true, false, false, true, true, false}},
      {"vector", [&] { return Vector(0); }, {true, false, false, true, false, true}},
      {"output", [&] { return Output(); }, {true, false, false, false, false, false}},
  };
  QMenu* Analise = SubMenu("MenuAnalise");
  QMenu* Conjunto = SubMenu("MenuConjuntoDeDados");
  ASSERT_NE(Analise, nullptr);
  ASSERT_NE(Conjunto, nullptr);
  for (const auto& C : Cases) {
    Select({C.Item()});
    EXPECT_EQ(Window().MenuRule(), C.Rule) << C.Selection;
    // Availability holds for "Remover", "Salvar", "Salvar Como ..." and the two menus, so their
    // state is the rule.
    EXPECT_EQ(Window().Action("actnGeral_RemoverObjetos")->isEnabled(), C.Rule.Remover) << C.Selection;
    EXPECT_EQ(Window().Action("actnArquivo_Salvar")->isEnabled(), C.Rule.Salvar) << C.Selection;
    EXPECT_EQ(Window().Action("actnArquivo_SalvarComo")->isEnabled(), C.Rule.Salvar) << C.Selection;
    EXPECT_EQ(Analise->menuAction()->isEnabled(), C.Rule.Analise) << C.Selection;
    EXPECT_EQ(Conjunto->menuAction()->isEnabled(), C.Rule.ConjuntoDeDados) << C.Selection;
    // The editors are not available yet: off whatever the rule says.
    for (const char* Name : {"actnEditarMatriz", "actnEditar_Vet_Editar"})
      EXPECT_FALSE(Window().Action(Name)->isEnabled()) << C.Selection << " " << Name;
  }
  // Both the selection and the current item are cleared, and the click handler is called by hand
  // since no mouse event takes place. With nothing focused the rule must equal a default one.
  Tree().clearSelection();
  Tree().setCurrentItem(nullptr);
  Window().Arvore_Click();
  EXPECT_EQ(Window().MenuRule(), TqxMenuRule{});
}

TEST_F(PrincipalTest, UnavailableActionsAreDisabledWithTheirHint) {
  QAction* Expr = Window().Action("actnGeral_Expressoes");
  ASSERT_NE(Expr, nullptr);
  EXPECT_FALSE(Expr->isEnabled());
  EXPECT_EQ(Expr->toolTip().toStdString(), "Ainda não disponível");
  int Runs = 0;
  // Registering a handler is all it takes to make the action available: the same QAction becomes
  // enabled and loses the "not available" hint, with no selection change in between.
  App->Actions().RegisterHandler("actnGeral_Expressoes", [&Runs] { ++Runs; });
  EXPECT_TRUE(Expr->isEnabled());
  EXPECT_NE(Expr->toolTip().toStdString(), "Ainda não disponível");
  Expr->trigger();
  EXPECT_EQ(Runs, 1);
  // Every action of the table exists with its name; the tool bar hints show on the open action.
  for (const auto& Info : ActionTable()) EXPECT_NE(Window().Action(Info.Name), nullptr) << Info.Name;
  EXPECT_EQ(Window().Action("actnArquivo_Abrir")->toolTip().toStdString(), "Abrir arquivo");
  EXPECT_EQ(Window().Action("actnArquivo_Abrir")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
}

// An exception thrown by a handler must stop at the action layer and become an error notice with
// its text, since it may not travel through Qt's event delivery.
TEST_F(PrincipalTest, HandlerExceptionsReachTheErrorBox) {
  App->Actions().RegisterHandler("actnGeral_Expressoes", [] { throw Exception("falhou"); });
  Window().Action("actnGeral_Expressoes")->trigger();
  // Guards back(), which is undefined on an empty list.
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_EQ(Notices.Notices().back(), (TqxNotice{TqxNoticeKind::Error, "falhou"}));
}

// ---- Object menu -----------------------------------------------------------------------------------------

TEST_F(PrincipalTest, ObjectMenuOffersTheCommonClassActions) {
  // Three objects of one class get that class's full individual menu plus a collective one. Which
  // context menu applies follows from the selection; BuildObjectMenu then fills it.
  Select({Vector(0), Vector(1), Vector(2)});
  ASSERT_EQ(Window().TreeContextMenu()->objectName().toStdString(), "Arvore_MenuObjetos");
  Window().BuildObjectMenu();
  EXPECT_EQ(Entries(SubMenu("AcoesIndividuais")),
            (std::vector<std::string>{"Remover ...", "-", "Editar", "-", "Plotar como Pontos", "Plotar como Barras"}));
  EXPECT_EQ(Entries(SubMenu("AcoesColetivas")).size(), 4u);
  EXPECT_EQ(Entries(SubMenu("AcoesColetivas"))[2], "Resumo de 5 números");

  // A matrix and a vector share only the removal, and no action on them as a group, so the
  // collective menu built a moment ago must be gone.
  Select({Matrix(), Vector(0)});
  Window().BuildObjectMenu();
  EXPECT_EQ(Entries(SubMenu("AcoesIndividuais")), (std::vector<std::string>{"Remover ..."}));
  EXPECT_EQ(SubMenu("AcoesColetivas"), nullptr);

  // Two numeric columns can be plotted against each other. Adding the qualitative one below moves
  // the common class up to the plain column, which keeps "Editar" but has no collective action.
  Select({Column(0), Column(1)});
  Window().BuildObjectMenu();
  EXPECT_EQ(Entries(SubMenu("AcoesIndividuais")), (std::vector<std::string>{"Editar"}));
  EXPECT_EQ(Entries(SubMenu("AcoesColetivas")), (std::vector<std::string>{"Plotar em Linha"}));
  Select({Column(0), Column(1), Column(2)});
  Window().BuildObjectMenu();
  EXPECT_EQ(Entries(SubMenu("AcoesIndividuais")), (std::vector<std::string>{"Editar"}));
  EXPECT_EQ(SubMenu("AcoesColetivas"), nullptr);
}

TEST_F(PrincipalTest, ObjectMenuEntriesFollowAvailability) {
  Select({Vector(0)});
  Window().BuildObjectMenu();
  // Separators count as actions: position 0 is "Remover ...", 1 the separator and 2 "Editar".
  const QMenu* Ind = SubMenu("AcoesIndividuais");
  ASSERT_NE(Ind, nullptr);
  EXPECT_TRUE(Ind->actions()[0]->isEnabled());            // "Remover ..."
  EXPECT_FALSE(Ind->actions()[2]->isEnabled());           // "Editar": not yet available
  EXPECT_EQ(Ind->actions()[2]->toolTip().toStdString(), "Ainda não disponível");
  Select({App->VectorFolder});
  EXPECT_EQ(Window().TreeContextMenu()->objectName().toStdString(), "Arvore_Menu");
}

TEST(NodeClasses, CommonClassClimbsToTheSharedAncestor) {
  // The nodes carry no object, since only their classes are compared. Each class has one
  // ClassInfo, so comparing addresses tells exactly which level was reached: numeric with
  // qualitative climbs to the data set column, qualitative with ordered stops at the factor
  // column, and an empty list gives the root.
  TqxNumericColNode Num1(nullptr), Num2(nullptr);
  TqxQualitativeColNode Qual(nullptr);
  TqxOrderedColNode Ord(nullptr);
  EXPECT_EQ(&CommonNodeClass({&Num1, &Num2}), &TqxNumericColNode::ClassInfo);
  EXPECT_EQ(&CommonNodeClass({&Num1, &Qual}), &TqxDataSetColNode::ClassInfo);
  EXPECT_EQ(&CommonNodeClass({&Qual, &Ord}), &TqxFactorColNode::ClassInfo);
  EXPECT_EQ(&CommonNodeClass({&Num1}), &TqxNumericColNode::ClassInfo);
  EXPECT_EQ(&CommonNodeClass({}), &TObjectNode::ClassInfo);
  TqxActionList L;
  TqxOrderedColNode::ClassInfo.AddIndividualActions(L);
  EXPECT_EQ(L, (TqxActionList{{"Editar", qxop::EditColumn}}));   // columns never offer "Remover ..."
}

// ---- Remover -----------------------------------------------------------------------------------------------

TEST_F(PrincipalTest, RemoverAsksOnceAndRemovesTheSelection) {
  // Counts the broadcasts from here on, so it has to exist before the first removal.
  TMessageCounter Removed("qxPM_OBJETOS_REMOVIDOS");
  Select({Vector(0), Vector(2)});
  // Refuses the first question only. Once this answer is used up the next question gets a yes,
  // which lets the second call remove the same, still selected, vectors.
  Prompt.Answers = {false};
  Remover();
  EXPECT_EQ(Prompt.Questions, (std::vector<std::string>{"Tem Certeza ?"}));
  EXPECT_EQ(App->VectorFolder->childCount(), 3);
  EXPECT_EQ(Removed.Count, 0);
  EXPECT_TRUE(Window().MenuRule().Remover);

  Remover();   // Yes
  EXPECT_EQ(Prompt.Questions.size(), 2u);
  ASSERT_EQ(App->VectorFolder->childCount(), 1);
  EXPECT_EQ(Text(Vector(0)), "v2");
  // One message for the whole selection, not one for each of the two vectors.
  EXPECT_EQ(Removed.Count, 1);
  EXPECT_EQ(Window().MenuRule(), TqxMenuRule{});
  int Index = -1;
  // A removed object also gives its name back; v2, which was not selected, keeps its entry.
  EXPECT_FALSE(App->NameTable().Find("v1", Index));
  EXPECT_TRUE(App->NameTable().Find("v2", Index));
}

TEST_F(PrincipalTest, ADataSetWithItsOwnColumnIsRemovedOnceAndFoldersStay) {
  // The column belongs to the data set selected beside it and goes with it, so it must not be
  // removed a second time. The folder is passed over, and of the vectors only the selected one
  // goes, 3 to 2.
  Select({DataSet(), Column(1), App->VectorFolder, Vector(1)});
  Remover();
  EXPECT_EQ(App->DataSetFolder->childCount(), 0);
  EXPECT_EQ(App->VectorFolder->childCount(), 2);
  ASSERT_NE(App->VectorFolder->treeWidget(), nullptr);
  EXPECT_EQ(Text(App->VectorFolder), "Vetores");
  int Index = -1;
  EXPECT_FALSE(App->NameTable().Find("D", Index));
  // A folder alone, or a column alone, gives nothing to remove and no question.
  Prompt.Questions.clear();
  Select({App->MatrixFolder});
  Remover();
  // Runs the operation without the action, so that the check does not rest on the action being
  // disabled for a folder.
  App->Actions().Execute(qxop::RemoveSelected);
  EXPECT_TRUE(Prompt.Questions.empty());
  EXPECT_EQ(App->MatrixFolder->childCount(), 1);
}

TEST_F(PrincipalTest, ALockedDataSetIsRefusedAndStays) {
  TqxDataSet* D = NodeOf(DataSet())->AsDataSet();
  D->Lock();
  Select({DataSet()});
  // The lock is checked before anything is asked: the user gets the notice and no question.
  App->Actions().Execute(qxop::RemoveSelected);
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0],
            (TqxNotice{TqxNoticeKind::Info, "O Conjunto de Dados <D> está bloqueado para alterações"}));
  EXPECT_TRUE(Prompt.Questions.empty());
  EXPECT_EQ(App->DataSetFolder->childCount(), 1);
  D->Unlock();
}

// A window showing a matrix, which reads it while closing.
class TMatrixWindow : public QWidget {
public:
  // The tag is the address of the matrix, the key by which the windows showing an object are
  // found. Neither pointer is owned, and the string must outlive the window because closing writes
  // to it.
  TMatrixWindow(const TqxMatrix* M, std::string* Seen) : FMatrix(M), FSeen(Seen) {
    SetFormTag(this, reinterpret_cast<std::intptr_t>(M));
  }

protected:
  // Reads the matrix while closing, so a matrix freed before its windows would be read after its
  // end.
  void closeEvent(QCloseEvent* E) override {
    *FSeen = FMatrix->GetName() + ":" + std::to_string(FMatrix->GetNCols());
    QWidget::closeEvent(E);
  }

private:
  const TqxMatrix* FMatrix;
  std::string* FSeen;
};

TEST_F(PrincipalTest, WindowsShowingAnObjectCloseBeforeItIsFreed) {
  const TqxMatrix* M = NodeOf(Matrix())->AsMatrix();
  std::string Seen;
  // QPointer turns null when the widget is destroyed, so the test can see that the window is gone
  // without touching freed memory.
  QPointer<QWidget> Loose = new TMatrixWindow(M, &Seen);
  Loose->show();
  std::string SeenMdi;
  auto* Inner = new TMatrixWindow(M, &SeenMdi);
  // Takes the tag off the inner widget, leaving the subwindow as the only one to carry it. The
  // search must therefore match subwindows as well as loose windows.
  SetFormTag(Inner, 0);
  QPointer<QMdiSubWindow> Sub = Window().MdiArea().addSubWindow(Inner);
  SetFormTag(Sub, reinterpret_cast<std::intptr_t>(M));   // the subwindow carries the tag
  Sub->show();
  EXPECT_EQ(FindFormByTag(reinterpret_cast<std::intptr_t>(M)) != nullptr, true);
  Select({Matrix()});
  Remover();
  EXPECT_TRUE(Loose.isNull());
  EXPECT_TRUE(Sub.isNull());
  // Name and column count, both still readable when the windows closed.
  EXPECT_EQ(Seen, "M:2");
  EXPECT_EQ(SeenMdi, "M:2");
  EXPECT_EQ(App->MatrixFolder->childCount(), 0);
  // Here M is only a number to search for; the matrix behind it no longer exists.
  EXPECT_EQ(FindFormByTag(reinterpret_cast<std::intptr_t>(M)), nullptr);
}

// ---- Drops, double clicks and bus messages --------------------------------------------------------------

// A drop as the window system delivers it: the drag enters the window, then the files drop.
void Drop(QWidget& Target, const std::vector<fs::path>& Files) {
  // The events below hold only a pointer to this data, so it has to live until both have been
  // sent.
  QMimeData Mime;
  QList<QUrl> Urls;
  for (const auto& F : Files) Urls.push_back(QUrl::fromLocalFile(QString::fromStdString(F.string())));
  Mime.setUrls(Urls);
  // The events go to the native window, as the platform would send them, and not to the widget.
  // The handle is null until the window has been created, so callers show the window first.
  QWindow* Handle = Target.windowHandle();
  ASSERT_NE(Handle, nullptr);
  const QPoint P(Target.width() / 2, Target.height() / 2);   // window coordinates
  // The enter event has to come first: Qt picks the widget that will receive the drop from it, and
  // a drop without it reaches no one.
  QDragEnterEvent Enter(P, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Handle, &Enter);
  QDropEvent Event(QPointF(P), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Handle, &Event);
}

TEST_F(PrincipalTest, DroppedFilesAreOpenedUntilOneFails) {
  MakeShellDataSet("Solto")->SaveToFile((Folder / "solto.dst").string());
  MakeShellVector("w")->SaveToFile((Folder / "w.vet").string());
  TMessageCounter Added("qxPM_VarAdded");
  Window().resize(800, 600);
  Window().show();
  Drop(Window(), {Folder / "solto.dst", Folder / "w.vet"});
  EXPECT_EQ(Added.Count, 2);
  EXPECT_EQ(App->DataSetFolder->childCount(), 2);
  EXPECT_EQ(App->VectorFolder->childCount(), 4);

  // The temporary stream is destroyed at the end of the statement, so the text is on disk before
  // the drop. The bad file comes first: had the opening gone on, w.vet would have made a fifth
  // vector.
  std::ofstream(Folder / "ruim.mat") << "isto não é uma matriz";
  Drop(Window(), {Folder / "ruim.mat", Folder / "w.vet"});
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0],
            (TqxNotice{TqxNoticeKind::Error, "Arquivo Inválido: " + (Folder / "ruim.mat").string()}));
  EXPECT_EQ(App->VectorFolder->childCount(), 4);   // the file after the failure is not opened
}

void DoubleClick(QTreeWidget& Tree, QTreeWidgetItem* Item) {
  // The rectangle is empty for an item that is not visible, so the window must be shown before
  // this is called.
  const QPoint P = Tree.visualItemRect(Item).center();
  // The order in which Qt reports a double click: the second press arrives as MouseButtonDblClick,
  // and both clicks end in a release. On a release the button that changed is still the left one,
  // but none is held any more.
  for (QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                         QEvent::MouseButtonRelease}) {
    QMouseEvent E(T, QPointF(P), Tree.viewport()->mapToGlobal(QPointF(P)), Qt::LeftButton,
                  T == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree.viewport(), &E);
  }
}

TEST_F(PrincipalTest, DoubleClickRunsTheDefaultActionOnceAvailable) {
  Window().show();
  DoubleClick(Tree(), Vector(1));   // not available yet: nothing happens
  EXPECT_EQ(Tree().currentItem(), Vector(1));
  std::vector<std::string> Edited;
  // From here on the default action of a vector has a handler. It goes through ForEachSelected, so
  // the recorded "v2" also shows that the double click selected the item it hit.
  App->Actions().RegisterHandler(qxop::EditVectors, [&] {
    App->Actions().ForEachSelected([&](QTreeWidgetItem* I) { Edited.push_back(Text(I)); });
  });
  DoubleClick(Tree(), Vector(1));
  EXPECT_EQ(Edited, (std::vector<std::string>{"v2"}));
  DoubleClick(Tree(), App->VectorFolder);   // a folder has no default action
  EXPECT_EQ(Edited.size(), 1u);
  Window().hide();
}

TEST_F(PrincipalTest, VectorChangeSelectsTheVectorAndShowsItsNewName) {
  TqxDFVec* V = NodeOf(Vector(2))->AsVector();
  Select({Matrix()});
  // Changing the field alone does not tell the tree; the broadcast that follows makes it show the
  // new text and moves the selection from the matrix to this vector.
  V->Name = "renomeado";
  const int Answered = GetMessageManager().Broadcast(VectorChangeMessageId(), {MessageParam(static_cast<TqxVec*>(V))});
  EXPECT_EQ(Answered, 0);   // the window answers false
  EXPECT_EQ(Tree().currentItem(), Vector(2));
  EXPECT_EQ(Tree().selectedItems().size(), 1);
  EXPECT_EQ(Text(Vector(2)), "renomeado");
  // The menu rule has to follow a selection made by a message just as it follows a click.
  EXPECT_TRUE(Window().MenuRule().EditarVetor);
  // A vector the tree does not know changes nothing.
  TqxDFVec Other(2);
  GetMessageManager().Broadcast(VectorChangeMessageId(), {MessageParam(static_cast<TqxVec*>(&Other))});
  EXPECT_EQ(Tree().currentItem(), Vector(2));
}

TEST_F(PrincipalTest, FolderMenuPutsTheTreeLeftOrOnTop) {
  // A vertical splitter stacks its panes, which puts the tree on top, and a horizontal one sets
  // them side by side. Both commands are tried in turn, so the result does not depend on the
  // layout at the start.
  auto* Splitter = Window().findChild<QSplitter*>(QStringLiteral("Splitter"));
  ASSERT_NE(Splitter, nullptr);
  Window().findChild<QAction*>(QStringLiteral("Arvore_AjustarCima"))->trigger();
  EXPECT_EQ(Splitter->orientation(), Qt::Vertical);
  Window().findChild<QAction*>(QStringLiteral("Arvore_AjustarEsquerda"))->trigger();
  EXPECT_EQ(Splitter->orientation(), Qt::Horizontal);
}

TEST_F(PrincipalTest, WindowCommandsTileTheChildren) {
  Window().resize(900, 700);
  Window().show();
  std::vector<QMdiSubWindow*> Subs;
  for (int i = 0; i < 3; ++i) {
    Subs.push_back(Window().MdiArea().addSubWindow(new QWidget));
    Subs.back()->show();
  }
  // Measured after the window is shown and the children are added, so that it is the area the
  // tiling works with.
  const QRect Area = Window().MdiArea().viewport()->rect();
  Window().Action("actn_WindowTileHorizontal")->trigger();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Subs[i]->geometry().width(), Area.width());
    // The height is divided as an integer: an area 500 high gives rows of 166 with tops at 0, 166
    // and 332. The children are expected in the order they were added.
    EXPECT_EQ(Subs[i]->geometry().top(), i * (Area.height() / 3));
  }
  Window().Action("actn_WindowTileVertical")->trigger();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Subs[i]->geometry().height(), Area.height());
    // The same rule turned sideways: full height, with the left edges at multiples of a third of
    // the width.
    EXPECT_EQ(Subs[i]->geometry().left(), i * (Area.width() / 3));
  }
  Window().Action("actn_WindowMinimizeAll")->trigger();
  for (auto* S : Subs) EXPECT_TRUE(S->isMinimized());
  Window().Action("actn_WindowClose")->trigger();
  Window().hide();
}

}  // namespace
