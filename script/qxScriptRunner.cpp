#include "qxScriptRunner.h"
#include "psEditor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

#include "MessageManager.h"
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
#include "qxVars.h"
#include "qxVec.h"

QX_SCRIPT_CLASS(TqxDataSet, TqxGeneral, TScriptClassOf<TqxGeneral>::Desc())

namespace {

bool GqxScriptRunning = false;

// A name scripts can write: an ASCII identifier that no library routine, reserved word or class
// takes first.
bool qxScriptRunnerReachable(const std::string& Name, psCORE::TPascalScript& PS) {
  if (Name.empty()) return false;
  auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
  if (!Letter(Name[0])) return false;
  for (char C : Name)
    if (!Letter(C) && !(C >= '0' && C <= '9') && C != '_') return false;
  TLib& Lib = PS.Lib();
  if (Lib.Functions.IndexOf(Name) >= 0 || Lib.Procedures.IndexOf(Name) >= 0 || Lib.Classes.IndexOf(Name) >= 0)
    return false;
  for (const auto& W : PS.Scanner().ReservedWords)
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

// The handles lent to one run: invalidated when their object leaves the table during the run,
// and all of them when the run ends.
class TqxScriptHostHandles : public IMessageListener {
public:
  explicit TqxScriptHostHandles(TqxTabVar& Vars) : FVars(Vars) {
    if (const int Id = ObjetosRemovidosMessageId(); Id >= 0) GetMessageManager().Subscribe(Id, *this);
    GetMessageManager().Subscribe(RemoverObjetoMessageId(), *this);
  }
  ~TqxScriptHostHandles() override {
    for (const auto& [H, Obj] : FHandles) ObjectHandles::Invalidate(H);
  }
  TqxScriptHostHandles(const TqxScriptHostHandles&) = delete;
  TqxScriptHostHandles& operator=(const TqxScriptHostHandles&) = delete;

  std::uint32_t Lend(void* Obj, const T_NRC_InterfacedObject* Held, TClassRef Cls) {
    const std::uint32_t H = ObjectHandles::Register(Obj, Cls, TObjectOwnership::HostOwned);
    FHandles.emplace_back(H, Held);
    return H;
  }

  bool ReceiveMessage(TadvMessage& Msg) override {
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

private:
  TqxTabVar& FVars;
  std::vector<std::pair<std::uint32_t, const T_NRC_InterfacedObject*>> FHandles;
};

std::string qxScriptRunnerLines(std::string Text) {
  for (char& C : Text)
    if (C == '\r') C = '\n';
  return Text;
}

// Marks the one run in progress.
struct TqxScriptRunGuard {
  TqxScriptRunGuard() { GqxScriptRunning = true; }
  ~TqxScriptRunGuard() { GqxScriptRunning = false; }
  TqxScriptRunGuard(const TqxScriptRunGuard&) = delete;
  TqxScriptRunGuard& operator=(const TqxScriptRunGuard&) = delete;
};

}  // namespace

bool ScriptRunInProgress() { return GqxScriptRunning; }

bool RunScriptFile(const std::string& FileName, TLib& Lib, TqxTabVar& Vars, const std::function<bool()>& Pump) {
  if (GqxScriptRunning) {
    GetNotifier().info("Um script já está em execução.");
    return false;
  }
  TqxScriptRunGuard Guard;
  try {
    std::vector<std::string> Source = psCORE::ReadScriptFile(FileName);
    TqxScriptHostHandles Handles(Vars);
    psCORE::TPascalScript PS;
    PS.Scanner().SetSource(Source);
    PS.UseLibrary(&Lib);
    for (int I = 0; I < Vars.Count(); ++I) {
      TqxVariable* V = Vars.GetVar(I);
      if (!V || !qxScriptRunnerReachable(V->Name, PS)) continue;
      std::unique_ptr<TVariable> SV;
      switch (V->Kind()) {
        case vtNumeric:
          SV = std::make_unique<TVariable>(V->Name, pvtReal, TVariableValue{V->AsNumeric()}, nullptr, true);
          break;
        case vtVector: {
          TClassRef C = qxScriptRunnerClass(Lib, "TqxDFVec");
          const auto H = Handles.Lend(V->AsVector(), V->Obj(), C);
          SV = std::make_unique<TVariable>(V->Name, pvtObject, TVariableValue{static_cast<double>(H)}, C, true);
          break;
        }
        case vtMatrix: {
          TClassRef C = qxScriptRunnerClass(Lib, "TqxMatrix");
          const auto H = Handles.Lend(V->AsMatrix(), V->Obj(), C);
          SV = std::make_unique<TVariable>(V->Name, pvtObject, TVariableValue{static_cast<double>(H)}, C, true);
          break;
        }
        case vtDataSet: {
          // A data set is a general matrix: unless a library wraps it, scripts use it as one.
          const TpsClass* Wrapped = Lib.Classes.FindByClassName("TqxDataSet");
          TClassRef C = Wrapped ? Wrapped->WrappedClass : TScriptClassOf<TqxDataSet>::Desc();
          const auto H = Handles.Lend(V->AsDataSet(), V->Obj(), C);
          SV = std::make_unique<TVariable>(V->Name, pvtObject, TVariableValue{static_cast<double>(H)}, C, true);
          break;
        }
        default:
          break;
      }
      if (SV) PS.GetSymbolTable().AddVariable(std::move(SV));
    }
    if (!PS.Compile()) {
      std::string Text;
      for (const auto& E : PS.Errors) Text += (Text.empty() ? "" : "\n") + E;
      GetNotifier().error(Text);
      return false;
    }
    PS.Machine().EventPump = Pump;
    PS.Run();
    return true;
  } catch (const std::exception& E) {
    GetNotifier().error(qxScriptRunnerLines(E.what()));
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
  RunScriptFile(Script->GetFullPath(), App->ScriptLib(), App->NameTable(), [&Watch] {
    QCoreApplication::processEvents();
    return Watch.QuitSeen;
  });
  if (Qt) Qt->removeEventFilter(&Watch);
  // The quit that stopped the run goes on now.
  if (Watch.QuitSeen && Qt) QCoreApplication::quit();
}

}  // namespace

void RegisterScriptActions(TqxActionManager& Manager) {
  Manager.RegisterHandler(qxop::RunScript, qxScriptRunSelected);
  RegisterScriptEditorActions(Manager);
}
