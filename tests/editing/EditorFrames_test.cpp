// The editors shown in the main window's area leave no frame behind when they close (their "Ok",
// "Fechar", or the window's own close), and an object opened again brings its editor to the front.
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "foDataSet_Editor.h"
#include "foMatriz_Editor.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxDataSet.h"
#include "qxEditingActions.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

class EditorFrames : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterEditingActions(App->Actions());
    Window().setGeometry(0, 0, 1280, 720);
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  QMdiArea& Area() { return Window().MdiArea(); }
  // The events of a closing window delivered: its deferred deletion, then what it queued.
  static void Settle() {
    for (int Pass = 0; Pass < 3; ++Pass) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  // The subwindows on show in the area that show nothing: no widget, or a widget hidden.
  std::vector<std::string> EmptyFrames() {
    std::vector<std::string> Out;
    for (QMdiSubWindow* Sub : Area().subWindowList())
      if (Sub->isVisible() && (Sub->widget() == nullptr || Sub->widget()->isHidden()))
        Out.push_back(Sub->windowTitle().toStdString());
    return Out;
  }
  // The editor of the object of tree item Item, opened by a double click on it.
  void DoubleClick(QTreeWidgetItem* Item) {
    Tree().setCurrentItem(Item);
    emit Tree().itemDoubleClicked(Item, 0);
    Settle();
  }
  // W is the widget of the area's active subwindow, shown, not minimised.
  ::testing::AssertionResult InFront(const QWidget* W) {
    QMdiSubWindow* Active = Area().activeSubWindow();
    if (Active == nullptr || Active->widget() != W) return ::testing::AssertionFailure() << "not the active window";
    if (!Active->isVisible() || Active->isMinimized() || !W->isVisible())
      return ::testing::AssertionFailure() << "not on show";
    // Above every other visible subwindow that overlaps it.
    const QList<QMdiSubWindow*> Order = Area().subWindowList(QMdiArea::StackingOrder);
    if (Order.isEmpty() || Order.back() != Active) return ::testing::AssertionFailure() << "not on top";
    return ::testing::AssertionSuccess();
  }
};

TfoVetor_Editor* VectorEditorOf(const TqxDFVec* V) {
  return dynamic_cast<TfoVetor_Editor*>(FindFormByTag(reinterpret_cast<std::intptr_t>(static_cast<const TqxVec*>(V))));
}

TfoMatriz_Editor* MatrixEditorOf(const TqxMatrix* M) {
  return dynamic_cast<TfoMatriz_Editor*>(FindFormByTag(reinterpret_cast<std::intptr_t>(M)));
}

// Arquivo > Novo > Vetor (or Matriz): the creation dialog's "OK", then the editor in the area.
TqxVariable& NewThroughAction(TqxApplication& App, const char* Action, const char* Name) {
  qxfix::OnNextModal([Name](QDialog& D) {
    if (auto* V = dynamic_cast<TfoVetor_Opcoes*>(&D)) {
      V->editNome->setText(Name);
      V->oedElem->SetAsInteger(3);
      V->OKBtn->click();
    } else if (auto* M = dynamic_cast<TfoMatriz_Opcoes*>(&D)) {
      M->editNome->setText(Name);
      M->btnOK->click();
    }
  });
  App.Actions().Execute(Action);
  int I = -1;
  EXPECT_TRUE(App.NameTable().Find(Name, I)) << Name;
  return App.NameTable().VarByIndex(I);
}

}  // namespace

// Each editor closed as a user closes it: no empty frame stays in the area, and the object opened
// again from the tree shows its editor in front (the first case is the walk that found the frame:
// Arquivo > Novo > Vetor, values typed, "Ok", a double click on the vector).
TEST_F(EditorFrames, ClosingEditorsLeaveNoFrame) {
  struct TCase {
    std::string Name;
    // Opens the editor; returns it and the tree item of its object.
    std::function<std::pair<QWidget*, QTreeWidgetItem*>()> Open;
    std::function<void(QWidget&)> Close;
  };
  const auto ClickOk = [](QWidget& E) {
    auto* Ok = E.findChild<QPushButton*>("OKBtn");
    ASSERT_NE(Ok, nullptr);
    QTest::mouseClick(Ok, Qt::LeftButton);
  };
  const auto OwnClose = [](QWidget& E) { qobject_cast<QMdiSubWindow*>(E.parentWidget())->close(); };
  const auto NewVector = [this](const char* Name) {
    TqxDFVec* V = NewThroughAction(*App, "actnArquivo_NovoVetor", Name).AsVector();
    TfoVetor_Editor* E = VectorEditorOf(V);
    if (E != nullptr)
      for (int K = 1; K <= 3; ++K) E->GridVetor->SetCell(1, K, std::to_string(10 * K));
    return std::pair<QWidget*, QTreeWidgetItem*>(E, App->FindNode(static_cast<const TqxVec*>(V)));
  };
  const auto NewMatrix = [this](const char* Name) {
    TqxMatrix* M = NewThroughAction(*App, "actnArquivo_NovaMatriz", Name).AsMatrix();
    return std::pair<QWidget*, QTreeWidgetItem*>(MatrixEditorOf(M), App->FindNode(M));
  };
  const std::vector<TCase> Cases = {
      {"vetor, Ok", [&] { return NewVector("v"); }, ClickOk},
      {"matriz, Ok", [&] { return NewMatrix("A"); }, ClickOk},
      {"conjunto de dados, Fechar",
       [this] {
         TfoDataSet_Editor* E = NewDataSet();
         return std::pair<QWidget*, QTreeWidgetItem*>(E, E != nullptr ? App->FindNode(&E->DataSet()) : nullptr);
       },
       [](QWidget& E) { static_cast<TfoDataSet_Editor&>(E).Menu_Fechar->trigger(); }},
      {"vetor, fechado pela janela", [&] { return NewVector("w"); }, OwnClose},
      {"conjunto de dados, fechado pela janela",
       [this] {
         TfoDataSet_Editor* E = NewDataSet();
         return std::pair<QWidget*, QTreeWidgetItem*>(E, E != nullptr ? App->FindNode(&E->DataSet()) : nullptr);
       },
       OwnClose},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto [Editor, Item] = C.Open();
    ASSERT_NE(Editor, nullptr);
    ASSERT_NE(Item, nullptr);
    ASSERT_TRUE(InFront(Editor));
    const qsizetype Before = Area().subWindowList().size();
    const std::intptr_t Tag = FormTag(Editor);
    QPointer<QWidget> Closed = Editor;
    C.Close(*Editor);
    Settle();
    EXPECT_TRUE(Closed.isNull());
    for (const std::string& F : EmptyFrames()) ADD_FAILURE() << "moldura vazia: " << F;
    EXPECT_EQ(Area().subWindowList().size(), Before - 1);
    DoubleClick(Item);
    QMdiSubWindow* Active = Area().activeSubWindow();
    ASSERT_NE(Active, nullptr);
    EXPECT_TRUE(InFront(Active->widget()));
    EXPECT_EQ(FormTag(Active->widget()), Tag);
    EXPECT_EQ(Area().subWindowList().size(), Before);
    for (const std::string& F : EmptyFrames()) ADD_FAILURE() << "moldura vazia: " << F;
    CloseAndDestroyForm(Active->widget());
    Settle();
  }
}

// An editor open behind another window, or minimised, comes to the front when its object is
// opened again: the same editor, no second one.
TEST_F(EditorFrames, OpeningAgainBringsTheEditorToTheFront) {
  auto V = TqxDFVec::CreateFromArray({10, 30, 100});
  V->Name = "v";
  TqxDFVec* Raw = V.get();
  App->AddObject(std::move(V));
  auto M = std::make_unique<TqxGeneral>(2, 2);
  M->SetName("A");
  TqxMatrix* RawM = M.get();
  App->AddObject(std::move(M));
  QTreeWidgetItem* VectorItem = App->FindNode(static_cast<const TqxVec*>(Raw));
  QTreeWidgetItem* MatrixItem = App->FindNode(RawM);
  ASSERT_NE(VectorItem, nullptr);
  ASSERT_NE(MatrixItem, nullptr);
  DoubleClick(VectorItem);
  TfoVetor_Editor* E = VectorEditorOf(Raw);
  ASSERT_NE(E, nullptr);
  DoubleClick(MatrixItem);
  ASSERT_NE(MatrixEditorOf(RawM), nullptr);
  ASSERT_TRUE(InFront(MatrixEditorOf(RawM)));
  for (const bool Minimised : {false, true}) {
    SCOPED_TRACE(Minimised ? "minimizado" : "atrás de outro");
    auto* Sub = qobject_cast<QMdiSubWindow*>(E->parentWidget());
    ASSERT_NE(Sub, nullptr);
    if (Minimised) Sub->showMinimized();
    Settle();
    // Minimising hides the editor inside its frame: the frame stays, minimised.
    EXPECT_TRUE(Sub->isVisible());
    DoubleClick(VectorItem);
    EXPECT_EQ(VectorEditorOf(Raw), E);
    EXPECT_TRUE(InFront(E));
    DoubleClick(MatrixItem);
  }
  for (const std::string& F : EmptyFrames()) ADD_FAILURE() << "moldura vazia: " << F;
}
