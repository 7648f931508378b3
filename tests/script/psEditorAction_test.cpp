// "Editar" on a script node of the object tree opens the editor over the script's file.
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>

#include "../app/AppTestSupport.h"
#include "psEditor.h"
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
