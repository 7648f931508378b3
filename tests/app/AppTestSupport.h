#pragma once
// Shared pieces of the shell's tests: a scripted prompt and file chooser, a counter of bus
// messages by name, a folder of its own per test, and the application context built without
// showing the window.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "MessageManager.h"
#include "Principal.h"
#include "qxApplication.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxWindowConventions.h"
#include "qxWinUtils.h"

// Answers confirmations from a script (Yes when the script is empty) and keeps the questions.
class TFakePrompt : public IqxPrompt {
public:
  bool Confirm(const std::string& Text) override {
    Questions.push_back(Text);
    if (Answers.empty()) return true;
    const bool A = Answers.front();
    Answers.pop_front();
    return A;
  }
  // Three-answer questions: from their own script (Yes when it is empty), kept with the others.
  TqxAnswer Ask(const std::string& Text) override {
    Questions.push_back(Text);
    if (ThreeWay.empty()) return TqxAnswer::Yes;
    const TqxAnswer A = ThreeWay.front();
    ThreeWay.pop_front();
    return A;
  }
  std::deque<bool> Answers;
  std::deque<TqxAnswer> ThreeWay;
  std::vector<std::string> Questions;
};

class TFakeChooser : public IqxFileChooser {
public:
  std::vector<std::string> ChooseFilesToOpen(const std::string& Title, const std::string& Filter,
                                             const std::string& StartDir) override {
    LastTitle = Title;
    LastFilter = Filter;
    LastStartDir = StartDir;
    return Files;
  }
  std::optional<std::string> ChooseFileToSave(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override {
    return std::nullopt;
  }
  std::vector<std::string> Files;
  std::string LastTitle, LastFilter, LastStartDir;
};

// Counts the broadcasts of one message name (looked up, never hard-coded).
class TMessageCounter : public IMessageListener {
public:
  explicit TMessageCounter(const std::string& Name) : FId(GetMessageManager().GetMessageId(Name)) {
    if (FId >= 0) GetMessageManager().Subscribe(FId, *this);
  }
  ~TMessageCounter() override = default;
  bool ReceiveMessage(TadvMessage&) override {
    ++Count;
    return false;
  }
  int Count = 0;

private:
  int FId;
};

// The labels of Window that show a literal "&": a single "&" in plain text with no buddy to take
// the accelerator (Qt underlines the letter only for a label with a buddy).
inline std::vector<std::string> LiteralAmpersandLabels(const QWidget& Window) {
  std::vector<std::string> Out;
  for (const QLabel* L : Window.findChildren<QLabel*>()) {
    const QString T = L->text();
    if (L->buddy() || L->textFormat() == Qt::RichText || !T.contains(QLatin1Char('&'))) continue;
    if (QString(T).remove(QStringLiteral("&&")).contains(QLatin1Char('&'))) Out.push_back(T.toStdString());
  }
  return Out;
}

// Window stands in front of the modal window Modal while Modal is still the active modal window:
// visible as a window of its own, kept above Modal by the window system (Modal is its transient
// parent) and left usable by the modality (Modal is among its parents).
inline ::testing::AssertionResult InFrontOfModal(const QWidget* Window, const QWidget& Modal) {
  if (Window == nullptr) return ::testing::AssertionFailure() << "no window";
  if (QApplication::activeModalWidget() != &Modal) return ::testing::AssertionFailure() << "the dialog is not modal";
  if (!Window->isWindow() || !Window->isVisible()) return ::testing::AssertionFailure() << "not a visible window";
  const QWidget* Up = Window->parentWidget();
  while (Up != nullptr && Up != &Modal) Up = Up->parentWidget();
  if (Up == nullptr) return ::testing::AssertionFailure() << "behind the dialog's modality";
  const QWindow* Handle = Window->windowHandle();
  if (Handle == nullptr || Handle->transientParent() != Modal.windowHandle())
    return ::testing::AssertionFailure() << "not kept above the dialog";
  return ::testing::AssertionSuccess();
}

// The windows of kind T floating above the modal window Modal (FloatAboveModal), in the order made.
// (By dynamic_cast: a window class without its own meta-object would match every widget.)
template <class T> std::vector<T*> FloatsAbove(const QWidget& Modal) {
  std::vector<T*> Out;
  for (QWidget* W : Modal.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (auto* Window = dynamic_cast<T*>(W); Window != nullptr && W->isWindow()) Out.push_back(Window);
  return Out;
}

// Window is a child window of the main window's area.
inline bool InMainWindowArea(const QWidget* Window, TfoPrincipal& Main) {
  const auto* Sub = Window != nullptr ? qobject_cast<const QMdiSubWindow*>(Window->parentWidget()) : nullptr;
  return Sub != nullptr && Sub->mdiArea() == &Main.MdiArea();
}

// A fresh folder for one test, removed afterwards.
inline std::filesystem::path NewTestFolder() {
  const std::string Dir = MakeUniqueFileName(GetTempDirWithSlash(), "apptest", "");
  std::filesystem::create_directories(Dir);
  return Dir;
}

// The application context with fakes installed and settings in a folder of the test's own.
class AppTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = NewTestFolder();
    ConfigDir = Folder / "config";
    OldPrompt = SetPrompt(&Prompt);
    OldChooser = SetFileChooser(&Chooser);
    OldNotifier = SetNotifier(&Notices);
  }
  void TearDown() override {
    App.reset();
    SetNotifier(OldNotifier);
    SetFileChooser(OldChooser);
    SetPrompt(OldPrompt);
    std::error_code Ec;
    std::filesystem::remove_all(Folder, Ec);
  }
  // Builds the context (settings from ConfigDir).
  TqxApplication& Start() {
    TqxAppEnvironment Env;
    Env.ConfigDir = ConfigDir.string();
    Env.InstallUiHooks = false;
    App = std::make_unique<TqxApplication>(Env);
    return *App;
  }
  TfoPrincipal& Window() { return App->MainWindow(); }
  QTreeWidget& Tree() { return App->MainWindow().Arvore(); }
  // Makes exactly these items selected, the first one current (as a click would).
  void Select(std::initializer_list<QTreeWidgetItem*> Items) {
    Tree().clearSelection();
    bool First = true;
    for (QTreeWidgetItem* Item : Items) {
      if (First) Tree().setCurrentItem(Item);
      Item->setSelected(true);
      First = false;
    }
    Window().Arvore_Click();
  }
  std::string Text(const QTreeWidgetItem* Item) const { return Item->text(0).toStdString(); }

  std::filesystem::path Folder;
  std::filesystem::path ConfigDir;
  TFakePrompt Prompt;
  TFakeChooser Chooser;
  TqxRecordingNotifier Notices;
  std::unique_ptr<TqxApplication> App;

private:
  IqxPrompt* OldPrompt = nullptr;
  IqxFileChooser* OldChooser = nullptr;
  IqxNotifier* OldNotifier = nullptr;
};

// The application context with the window rules the program installs at start-up.
class WindowRulesTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallWindowConventions();
  }
  void TearDown() override {
    RemoveWindowConventions();
    AppTest::TearDown();
  }
};
