// "Editar" and "Executar" on a script node of the object tree: the editor over the script's file
// with the tree's objects, and a run that the user can stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "../app/AppTestSupport.h"
#include "Lib_Math.h"
#include "Lib_String.h"
#include "Lib_System.h"
#include "Lib_Windows.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"
#include "RunTimeForm.h"
#include "psEditor.h"
#include "psPascalScript.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxVars.h"
#include "qxActionManager.h"
#include "psEditorComp.h"
#include "qxScript.h"
#include "qxScriptRunner.h"

class psEditorActionTest : public AppTest {};

TEST_F(psEditorActionTest, EditarOpensTheScriptsFile) {
  Start();
  RegisterScriptActions(App->Actions());
  EXPECT_TRUE(App->Actions().IsAvailable(qxop::EditScript));
  const std::filesystem::path File = Folder / "calc.pscript";
  std::ofstream(File) << "BEGIN\nEND.\n";
  App->OpenFile(File.string());
  Select({App->ScriptFolder->child(0)});
  const std::string Full = App->SelectedNode()->AsScript()->GetFullPath();
  App->Actions().Execute(qxop::EditScript);
  TpsEditor* Editor = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = qobject_cast<TpsEditor*>(W)) Editor = E;
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->windowTitle().toStdString(), "PascalScript Editor - " + Full);
  EXPECT_EQ(Editor->Codigo->Lines(), (std::vector<std::string>{"BEGIN", "END."}));
  delete Editor;
}

namespace {

// Records what scripts show with ShowMessage; answers every other dialog as cancelled.
class psTreeRecordingUI : public IpsUIService {
public:
  std::vector<std::string> Messages;
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
  bool SelectDirectory(const std::string&, const std::string&, std::string&) override { return false; }
};

// A tree with the application's script libraries, a data set "dados" and a matrix "m" (2 x 3).
class psScriptTreeTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    for (TLibRegistration R : {RegisterSystemLibrary, RegisterWindowsLibrary, RegisterMathLibrary,
                               RegisterStringLibrary, RegisterVectorLibrary, RegisterMatrixLibrary})
      RegisterScriptLibrary(R);
    Start();
    RegisterScriptActions(App->Actions());
    auto D = std::make_unique<TqxDataSet>("dados");
    D->AppendCol(std::make_unique<TqxNumeric>("x", "", 10, 2));
    D->SetRowCount(2);
    D->Set(1, 1, 1.5);
    D->Set(2, 1, -2);
    App->AddObject(std::move(D));
    auto M = std::make_unique<TqxGeneral>(2, 3);
    M->SetName("m");
    App->AddObject(std::unique_ptr<TqxMatrix>(std::move(M)));
  }
  void TearDown() override {
    ClearScriptLibraryRegistrations();
    AppTest::TearDown();
  }
  // Opens a script file of the given text into the tree and selects its node.
  void SelectScript(const std::string& Name, const std::string& Text) {
    const std::filesystem::path File = Folder / (Name + ".pscript");
    std::ofstream(File) << Text;
    App->OpenFile(File.string());
    for (int I = 0; I < App->ScriptFolder->childCount(); ++I)
      if (App->ScriptFolder->child(I)->text(0).toStdString() == Name) Select({App->ScriptFolder->child(I)});
  }
  QDialog* StopWindow() const { return App->MainWindow().findChild<QDialog*>(QStringLiteral("qxScriptStopWindow")); }
  TqxDataSet* Dados() const {
    int Index = -1;
    return App->NameTable().Find("dados", Index) ? App->NameTable().GetVar(Index)->AsDataSet() : nullptr;
  }
};

// Acceptance of "Parar": a runaway loop and a loop of huge matrix powers, started from the tree,
// are stopped from the run's window ("Parar" for one, Esc for the other) a second after they
// start; the run ends with the stopped-run message and the tree's data set is as it was.
TEST_F(psScriptTreeTest, PararStopsARunFromTheTree) {
  struct Case {
    const char* Name;
    const char* Text;
    bool Esc;
  };
  const Case Cases[] = {
      {"laco", "VAR x: REAL;\nBEGIN\n  WHILE TRUE DO\n    IF ObjectIsValid(dados) THEN x := x + 1\nEND.\n", false},
      {"potencia",
       "VAR a, p: OBJECT;\nBEGIN\n  a := CREATEOBJECT(TqxGeneral, 2, 2);\n  a.Set(1, 1, 1); a.Set(1, 2, 1); a.Set(2, 2, 1);\n"
       "  WHILE TRUE DO\n  BEGIN\n    p := a.Power(2000000000);\n    FreeObject(p)\n  END\nEND.\n",
       true},
  };
  const int Nodes = Tree().topLevelItemCount();
  for (const Case& C : Cases) {
    SelectScript(C.Name, C.Text);
    Notices.Clear();
    bool Pressed = false;
    QTimer::singleShot(1000, [&] {
      QDialog* W = StopWindow();
      ASSERT_NE(W, nullptr) << "no stop window while the script runs";
      EXPECT_FALSE(W->isModal());
      if (C.Esc) {
        QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(W, &Esc);
      } else {
        auto* Parar = W->findChild<QPushButton*>(QStringLiteral("btnParar"));
        ASSERT_NE(Parar, nullptr);
        EXPECT_EQ(Parar->text().toStdString(), "Parar");
        Parar->click();
      }
      Pressed = true;
    });
    App->Actions().Execute(qxop::RunScript);
    EXPECT_TRUE(Pressed) << C.Name;
    ASSERT_EQ(Notices.Notices().size(), 1u) << C.Name;
    EXPECT_EQ(Notices.Notices()[0], (TqxNotice{TqxNoticeKind::Info, "Execução do script interrompida pelo usuário."}))
        << Notices.Notices()[0].Text;
    EXPECT_EQ(StopWindow(), nullptr) << "the window goes with the run";
    ASSERT_NE(Dados(), nullptr);
    EXPECT_EQ(Dados()->GetNRows(), 2);
    EXPECT_EQ(Dados()->Get(1, 1), 1.5);
    EXPECT_EQ(Dados()->Get(2, 1), -2);
    EXPECT_EQ(Tree().topLevelItemCount(), Nodes);
    EXPECT_FALSE(ScriptRunInProgress());
  }
}

// A dialog the script opens keeps the modal state while the stop window waits for its turn; the
// run goes on after it and is still stopped with "Parar".
TEST_F(psScriptTreeTest, TheStopWindowLeavesTheScriptsDialogModal) {
  IpsUIService* Old = SetScriptUIService(&DesktopScriptUIService());
  SelectScript("dialogo", "VAR x: REAL;\nBEGIN\n  ShowMessage('oi');\n  WHILE TRUE DO x := x + 1\nEND.\n");
  Notices.Clear();
  bool SawBox = false, Pressed = false;
  QTimer Poll;
  Poll.setInterval(50);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (!SawBox) {
      auto* Box = qobject_cast<QMessageBox*>(Modal);
      if (!Box) return;
      SawBox = true;
      if (QDialog* W = StopWindow()) {
        EXPECT_FALSE(W->isModal());
      }
      Box->accept();
      return;
    }
    if (Modal) return;
    if (QDialog* W = StopWindow()) {
      W->findChild<QPushButton*>(QStringLiteral("btnParar"))->click();
      Pressed = true;
      Poll.stop();
    }
  });
  Poll.start();
  App->Actions().Execute(qxop::RunScript);
  SetScriptUIService(Old);
  EXPECT_TRUE(SawBox);
  EXPECT_TRUE(Pressed);
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_EQ(Notices.Notices().back().Text, "Execução do script interrompida pelo usuário.");
}

// "Editar" lends the editor what "Executar" lends a run: the tree's objects as host variables (a
// data set, a matrix), and LastDir as the folder its file dialogs start in. The loan ends with
// the window.
TEST_F(psScriptTreeTest, EditarLendsTheTreesObjectsAsExecutarDoes) {
  psTreeRecordingUI UI;
  IpsUIService* Old = SetScriptUIService(&UI);
  App->LastDir = (Folder / "inicio").string();
  SelectScript("ver", "BEGIN\n  ShowMessage(BooleanToStr(ObjectIsValid(dados)) + ' ' + ValToStr(m.GetNCols))\nEND.\n");
  App->Actions().Execute(qxop::RunScript);
  App->Actions().Execute(qxop::EditScript);
  TpsEditor* Editor = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = qobject_cast<TpsEditor*>(W)) Editor = E;
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->InitialDir, App->LastDir);
  std::vector<std::string> Lent;
  for (int I = 0; I < Editor->PredeclaredNode()->childCount(); ++I)
    Lent.push_back(Editor->PredeclaredNode()->child(I)->text(0).toStdString());
  std::sort(Lent.begin(), Lent.end());
  EXPECT_EQ(Lent, (std::vector<std::string>{"dados: Object (TqxDataSet)", "m: Object (TqxMatrix)"}));
  Editor->RunScript();
  EXPECT_EQ(UI.Messages, (std::vector<std::string>{"Sim 3", "Sim 3"}));  // by hand: m has 3 columns
  const TVariable* V = Editor->Script().GetSymbolTable().Find("dados");
  ASSERT_NE(V, nullptr);
  const std::uint32_t Handle = V->Handle();
  EXPECT_TRUE(ObjectHandles::IsValid(Handle));
  delete Editor;
  EXPECT_FALSE(ObjectHandles::IsValid(Handle));
  SetScriptUIService(Old);
}

}  // namespace
