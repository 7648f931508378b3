#include "qxScriptRunner.h"
#include "psEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdint>
#include <memory>
#include <vector>

#include "MessageManager.h"
#include "Principal.h"
#include "psPascalScript.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "Lib_qxMatrix.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxObjectNodes.h"
#include "qxScript.h"
#include "qxStopRequest.h"
#include "qxVars.h"
#include "qxVec.h"

QX_SCRIPT_CLASS(TqxDataSet, TqxGeneral, TScriptClassOf<TqxGeneral>::Desc())

namespace {

bool GqxScriptRunning = false;
// The machine of the run in progress, and whether the user asked it to stop.
psCORE::TPascalScript* GqxScriptRun = nullptr;
bool GqxScriptStopAsked = false;

// A name scripts can write: an ASCII identifier that no library routine, reserved word or class
// takes first.
bool qxScriptRunnerReachable(const std::string& Name, TLib& Lib) {
  if (Name.empty()) return false;
  auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
  if (!Letter(Name[0])) return false;
  for (char C : Name)
    if (!Letter(C) && !(C >= '0' && C <= '9') && C != '_') return false;
  if (Lib.Functions.IndexOf(Name) >= 0 || Lib.Procedures.IndexOf(Name) >= 0 || Lib.Classes.IndexOf(Name) >= 0)
    return false;
  for (const auto& W : psCORE::ScriptReservedWords())
    if (SameTextFold(W, Name)) return false;
  return true;
}

// The descriptor scripts know a host class by: the registered script class's, else a bare one.
TClassRef qxScriptRunnerClass(TLib& Lib, const char* Name) {
  if (const TpsClass* C = Lib.Classes.FindByClassName(Name)) return C->WrappedClass;
  static std::vector<std::unique_ptr<TClassDesc>> Bare;
  for (const auto& D : Bare)
    if (D->Name == Name) return D.get();
  Bare.push_back(std::make_unique<TClassDesc>(TClassDesc{Name, TObjectClass(), nullptr}));
  return Bare.back().get();
}

std::string qxScriptRunnerLines(std::string Text) {
  for (char& C : Text)
    if (C == '\r') C = '\n';
  return Text;
}

// Marks the one run in progress.
struct TqxScriptRunGuard {
  explicit TqxScriptRunGuard(psCORE::TPascalScript& PS) {
    GqxScriptRunning = true;
    GqxScriptRun = &PS;
    GqxScriptStopAsked = false;
  }
  ~TqxScriptRunGuard() {
    GqxScriptRunning = false;
    GqxScriptRun = nullptr;
  }
  TqxScriptRunGuard(const TqxScriptRunGuard&) = delete;
  TqxScriptRunGuard& operator=(const TqxScriptRunGuard&) = delete;
};

}  // namespace

TqxScriptHostHandles::TqxScriptHostHandles(TqxTabVar& Vars) : FVars(Vars) {
  if (const int Id = ObjetosRemovidosMessageId(); Id >= 0) GetMessageManager().Subscribe(Id, *this);
  GetMessageManager().Subscribe(RemoverObjetoMessageId(), *this);
}

TqxScriptHostHandles::~TqxScriptHostHandles() {
  for (const auto& [H, Obj] : FHandles) ObjectHandles::Invalidate(H);
}

std::uint32_t TqxScriptHostHandles::Lend(void* Obj, const T_NRC_InterfacedObject* Held, TClassRef Cls) {
  const std::uint32_t H = ObjectHandles::Register(Obj, Cls, TObjectOwnership::HostOwned);
  FHandles.emplace_back(H, Held);
  return H;
}

bool TqxScriptHostHandles::ReceiveMessage(TadvMessage& Msg) {
  if (Msg.Id() == RemoverObjetoMessageId() && Msg.ParamCount() > 0) {
    const auto* Gone = reinterpret_cast<const T_NRC_InterfacedObject*>(Msg.GetParam(0));
    for (const auto& [H, Obj] : FHandles)
      if (Obj == Gone) ObjectHandles::Invalidate(H);
    return false;
  }
  // Objects removed from the tree: what the table no longer holds is gone.
  for (const auto& [H, Obj] : FHandles) {
    bool Held = false;
    for (int I = 0; I < FVars.Count() && !Held; ++I)
      if (const TqxVariable* V = FVars.GetVar(I)) Held = V->Obj() == Obj;
    if (!Held) ObjectHandles::Invalidate(H);
  }
  return false;
}

std::vector<std::unique_ptr<TVariable>> HostScriptVariables(TLib& Lib, TqxTabVar& Vars, TqxScriptHostHandles& Handles) {
  std::vector<std::unique_ptr<TVariable>> Result;
  auto Lent = [&](const std::string& Name, const char* ClassName, void* Obj, const T_NRC_InterfacedObject* Held) {
    TClassRef C = qxScriptRunnerClass(Lib, ClassName);
    const auto H = Handles.Lend(Obj, Held, C);
    return std::make_unique<TVariable>(Name, pvtObject, TVariableValue{static_cast<double>(H)}, C, true);
  };
  for (int I = 0; I < Vars.Count(); ++I) {
    TqxVariable* V = Vars.GetVar(I);
    if (!V || !qxScriptRunnerReachable(V->Name, Lib)) continue;
    switch (V->Kind()) {
      case vtNumeric:
        Result.push_back(std::make_unique<TVariable>(V->Name, pvtReal, TVariableValue{V->AsNumeric()}, nullptr, true));
        break;
      case vtVector: Result.push_back(Lent(V->Name, "TqxDFVec", V->AsVector(), V->Obj())); break;
      case vtMatrix: Result.push_back(Lent(V->Name, "TqxMatrix", V->AsMatrix(), V->Obj())); break;
      case vtDataSet: {
        // A data set is a general matrix: unless a library wraps it, scripts use it as one.
        const TpsClass* Wrapped = Lib.Classes.FindByClassName("TqxDataSet");
        TClassRef C = Wrapped ? Wrapped->WrappedClass : TScriptClassOf<TqxDataSet>::Desc();
        const auto H = Handles.Lend(V->AsDataSet(), V->Obj(), C);
        Result.push_back(std::make_unique<TVariable>(V->Name, pvtObject, TVariableValue{static_cast<double>(H)}, C, true));
        break;
      }
      default: break;
    }
  }
  return Result;
}

bool ScriptRunInProgress() { return GqxScriptRunning; }

void RequestScriptStop() {
  if (!GqxScriptRun) return;
  GqxScriptStopAsked = true;
  GqxScriptRun->Stop();
}

bool RunScriptFile(const std::string& FileName, TLib& Lib, TqxTabVar& Vars, const std::function<bool()>& Pump) {
  if (GqxScriptRunning) {
    GetNotifier().info("Um script já está em execução.");
    return false;
  }
  try {
    std::vector<std::string> Source = psCORE::ReadScriptFile(FileName);
    TqxScriptHostHandles Handles(Vars);
    psCORE::TPascalScript PS;
    TqxScriptRunGuard Guard(PS);
    PS.Scanner().SetSource(Source);
    PS.UseLibrary(&Lib);
    for (auto& V : HostScriptVariables(Lib, Vars, Handles)) PS.GetSymbolTable().AddVariable(std::move(V));
    if (!PS.Compile()) {
      std::string Text;
      for (const auto& E : PS.Errors) Text += (Text.empty() ? "" : "\n") + E;
      GetNotifier().error(Text);
      return false;
    }
    PS.Machine().EventPump = Pump;
    PS.Run();
    // The user's stop, not a quit or the script's own HALT.
    if (GqxScriptStopAsked && !PS.Machine().QuitRequested) GetNotifier().info(std::string(StopRequestedMessage) + ".");
    return true;
  } catch (const std::exception& E) {
    GetNotifier().error(qxScriptRunnerLines(psCORE::RunTimeErrorText(E)));
    return false;
  }
}

namespace {

// Notes a quit request that arrives while a script runs, so that the run stops and the
// normal quit follows.
class TqxScriptQuitWatch : public QObject {
public:
  bool QuitSeen = false;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Quit) QuitSeen = true;
    return QObject::eventFilter(Watched, Event);
  }
};

// The small window of a run from the tree: "Executando <script> ..." with "Parar" (and Esc, and
// closing it) to stop the run. It appears only when the run lasts half a second, never while a
// dialog of the script holds the modal state, and without taking the focus: a dialog the script
// opens stays the one the user answers.
class TqxScriptStopWindow : public QDialog {
public:
  TqxScriptStopWindow(const std::string& ScriptName, QWidget* Parent) : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("qxScriptStopWindow"));
    setModal(false);
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QString Text = QStringLiteral("Executando ") + QString::fromStdString(ScriptName) + QStringLiteral(" ...");
    setWindowTitle(Text);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(new QLabel(Text, this));
    Parar = new QPushButton(QStringLiteral("Parar"), this);
    Parar->setObjectName(QStringLiteral("btnParar"));
    Parar->setAutoDefault(false);
    Layout->addWidget(Parar, 0, Qt::AlignHCenter);
    connect(Parar, &QPushButton::clicked, this, [] { RequestScriptStop(); });
    Delay.setSingleShot(true);
    connect(&Delay, &QTimer::timeout, this, [this] {
      // A dialog of the script is up: try again once it has gone.
      if (QApplication::activeModalWidget()) {
        Delay.start(ShowDelayMs);
        return;
      }
      show();
    });
    Delay.start(ShowDelayMs);
  }
  static constexpr int ShowDelayMs = 500;
  QPushButton* Parar;

  // Esc, like "Parar".
  void reject() override { RequestScriptStop(); }

protected:
  void closeEvent(QCloseEvent* Event) override {
    RequestScriptStop();
    Event->ignore();
  }

private:
  QTimer Delay;
};

void qxScriptRunSelected() {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  TObjectNode* Node = App->SelectedNode();
  TqxScript* Script = Node ? Node->AsScript() : nullptr;
  if (!Script) return;
  if (ScriptRunInProgress()) {
    GetNotifier().info("Um script já está em execução.");
    return;
  }
  TqxScriptQuitWatch Watch;
  QCoreApplication* Qt = QCoreApplication::instance();
  if (Qt) Qt->installEventFilter(&Watch);
  std::unique_ptr<TqxScriptStopWindow> StopWindow;
  if (qobject_cast<QApplication*>(Qt)) StopWindow = std::make_unique<TqxScriptStopWindow>(Script->Name, &App->MainWindow());
  RunScriptFile(Script->GetFullPath(), App->ScriptLib(), App->NameTable(), [&Watch] {
    QCoreApplication::processEvents();
    return Watch.QuitSeen;
  });
  StopWindow.reset();
  if (Qt) Qt->removeEventFilter(&Watch);
  // The quit that stopped the run goes on now.
  if (Watch.QuitSeen && Qt) QCoreApplication::quit();
}

}  // namespace

void RegisterScriptActions(TqxActionManager& Manager) {
  Manager.RegisterHandler(qxop::RunScript, qxScriptRunSelected);
  RegisterScriptEditorActions(Manager);
}
