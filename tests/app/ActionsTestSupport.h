#pragma once
// The application context for the tests of the everyday actions: a program folder of the test's
// own (help folder, importer plug-ins), the shipped viewer plug-ins, and recording forms of the
// save dialogs and of the launcher.
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "AppTestSupport.h"
#include "BXML_Viewer.h"
#include "SysUtilsEx.h"
#include "qxActionManager.h"
#include "qxActionOperations.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"
#include "qxVec.h"

// Answers save dialogs from a queue of names (nothing when it is empty) and keeps what was asked.
class TSaveChooser : public TFakeChooser {
public:
  std::optional<std::string> ChooseFileToSave(const std::string& Title, const std::string& Filter,
                                              const std::string& StartDir, const std::string& DefaultExt) override {
    Asked.push_back(Title + "|" + Filter + "|" + DefaultExt);
    LastStartDir = StartDir;
    if (SaveNames.empty()) return std::nullopt;
    std::string Name = SaveNames.front();
    SaveNames.pop_front();
    // The dialog adds the default extension to a name typed without one.
    if (std::filesystem::path(Name).extension().empty() && !DefaultExt.empty()) Name += "." + DefaultExt;
    return Name;
  }
  std::deque<std::string> SaveNames;
  std::vector<std::string> Asked;
};

class TSaveAsChooser : public IqxSaveAsChooser {
public:
  std::optional<TqxSaveChoice> ChooseFileToSaveAs(const std::string& Title, const std::string& Filter,
                                                  const std::string& StartDir) override {
    Asked.push_back(Title + "|" + Filter);
    LastStartDir = StartDir;
    if (Choices.empty()) return std::nullopt;
    TqxSaveChoice C = Choices.front();
    Choices.pop_front();
    if (std::filesystem::path(C.FileName).extension().empty())
      C.FileName += "." + FilterExtension(Filter, C.FilterIndex);
    return C;
  }
  std::deque<TqxSaveChoice> Choices;
  std::vector<std::string> Asked;
  std::string LastStartDir;
};

class TRecordingLauncher : public IqxFileLauncher {
public:
  void OpenFile(const std::string& FileName) override { Opened.push_back(FileName); }
  std::vector<std::string> Opened;
};

class ActionsTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    OldChooser = SetFileChooser(&Saves);
    OldSaveAs = SetSaveAsChooser(&SavesAs);
    OldLauncher = SetFileLauncher(&Launcher);
  }
  void TearDown() override {
    App.reset();
    SetFileLauncher(OldLauncher);
    SetSaveAsChooser(OldSaveAs);
    SetFileChooser(OldChooser);
    AppTest::TearDown();
  }
  // The context with the program folder moved to a folder of the test's own.
  TqxApplication& StartActions() {
    Start();
    Program = Folder / "programa";
    std::filesystem::create_directories(Program);
    App->ProgramFolder = Program.string() + "/";
    SetApplicationDir(App->ProgramFolder);
    App->PluginFolder = QX_VIEWER_PLUGIN_DIR;
    return *App;
  }
  QTreeWidgetItem* Add(std::unique_ptr<TqxDataSet> D) {
    const void* P = static_cast<TqxMatrix*>(D.get());
    App->AddObject(std::move(D));
    return App->FindNode(P);
  }
  QTreeWidgetItem* Add(std::unique_ptr<TqxMatrix> M) {
    const void* P = M.get();
    App->AddObject(std::move(M));
    return App->FindNode(P);
  }
  QTreeWidgetItem* Add(std::unique_ptr<TqxDFVec> V) {
    const void* P = static_cast<TqxVec*>(V.get());
    App->AddObject(std::move(V));
    return App->FindNode(P);
  }
  // The viewers open in the main window's MDI area.
  std::vector<TBXML_Viewer*> Viewers() const {
    std::vector<TBXML_Viewer*> Out;
    for (QMdiSubWindow* Sub : App->MainWindow().MdiArea().subWindowList())
      if (auto* V = dynamic_cast<TBXML_Viewer*>(Sub->widget())) Out.push_back(V);
    return Out;
  }
  void Run(const char* Operation) { App->Actions().Execute(Operation); }
  std::vector<std::string> ChildTexts(QTreeWidgetItem* Folder) const {
    std::vector<std::string> Out;
    for (int I = 0; I < Folder->childCount(); ++I) Out.push_back(Text(Folder->child(I)));
    return Out;
  }

  std::filesystem::path Program;
  TSaveChooser Saves;
  TSaveAsChooser SavesAs;
  TRecordingLauncher Launcher;

private:
  IqxFileChooser* OldChooser = nullptr;
  IqxSaveAsChooser* OldSaveAs = nullptr;
  IqxFileLauncher* OldLauncher = nullptr;
};

// A data set of two numeric columns x, y and the rows (1, 2) and (3, 4.5).
inline std::unique_ptr<TqxDataSet> SmallDataSet(const std::string& Name) {
  auto D = std::make_unique<TqxDataSet>(Name);
  D->GetStruct().AddCol(std::make_unique<TqxNumeric>("x", "", 10, 4));
  D->GetStruct().AddCol(std::make_unique<TqxNumeric>("y", "", 10, 4));
  D->SetRowCount(2);
  D->Set(1, 1, 1);
  D->Set(1, 2, 2);
  D->Set(2, 1, 3);
  D->Set(2, 2, 4.5);
  return D;
}

inline std::unique_ptr<TqxMatrix> SmallMatrix(const std::string& Name, double First) {
  auto M = std::make_unique<TqxGeneral>(2, 2);
  M->SetName(Name);
  M->Set(1, 1, First);
  M->Set(1, 2, First + 1);
  M->Set(2, 1, First + 2);
  M->Set(2, 2, First + 3);
  return M;
}

inline std::string FileBytes(const std::filesystem::path& Path) {
  std::ifstream F(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}
