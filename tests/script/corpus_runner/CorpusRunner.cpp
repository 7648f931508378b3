#include "CorpusRunner.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>

#include <unistd.h>

#include <QApplication>

#include "Lib_BuiltIn.h"
#include "Lib_GlobalObjects.h"
#include "Lib_Windows.h"
#include "qxActionOperations.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"
#include "OutPut.h"
#include "SysUtilsEx.h"
#include "psPascalScript.h"
#include "qxScriptWindows.h"
#include "qxExceptions.h"
#include "qxStopRequest.h"

namespace fs = std::filesystem;

// Host classes of the corpus's test library: a box holding a number, a bigger box derived from
// it, and a class scripts may not create.
struct TTestBox {
  virtual ~TTestBox() = default;
  double Value = 0;
};
struct TTestBigBox : TTestBox {
  int Size = 10;
};
struct TTestSealed {
  int Dummy = 0;
};
QX_SCRIPT_CLASS(TTestBox, void, TObjectClass())
QX_SCRIPT_CLASS(TTestBigBox, TTestBox, TScriptClassOf<TTestBox>::Desc())
QX_SCRIPT_CLASS(TTestSealed, void, TObjectClass())

namespace ScriptCorpus {

namespace {

// What a run produces outside the variables: the lines written by WriteLn.
struct CorpusOutput {
  std::vector<std::string> Lines;
};

class CorpusBoxClass : public TpsClass {
public:
  explicit CorpusBoxClass(const TClassList& L)
      : TpsClass(TScriptClassOf<TTestBox>::Desc(), nullptr, "", "", {pvtReal}, {nullptr}, {false}, true, L) {}
  std::uint32_t CreateObject(TexeStack& S) override {
    auto* B = new TTestBox;
    B->Value = GetRealParam(S, 1);
    return ObjectHandles::RegisterObject(B, TObjectOwnership::ScriptOwned);
  }
  void AddMethods() override {
    Functions.AddFunction("Value", "", "", {}, {}, {}, pvtReal, nullptr, [](const std::string&, TexeStack& S) {
      ReturnReal(S, GetSelfObject<TTestBox>(S)->Value);
    });
    Functions.AddFunction("Doubled", "", "", {}, {}, {}, pvtObject, TScriptClassOf<TTestBox>::Desc(),
                          [](const std::string&, TexeStack& S) {
                            auto* B = new TTestBox;
                            B->Value = 2 * GetSelfObject<TTestBox>(S)->Value;
                            ReturnObject(S, ObjectHandles::RegisterObject(B, TObjectOwnership::ScriptOwned));
                          });
    Functions.AddFunction("Sum3", "", "", {pvtReal, pvtReal, pvtReal}, {}, {}, pvtString, nullptr,
                          [](const std::string& Name, TexeStack& S) {
                            // Shows the order in which the arguments arrive.
                            ReturnString(S, Name + "(" + psCORE::TVirtualMachine::NumberText(GetRealParam(S, 1)) +
                                                ";" + psCORE::TVirtualMachine::NumberText(GetRealParam(S, 2)) + ";" +
                                                psCORE::TVirtualMachine::NumberText(GetRealParam(S, 3)) + ")");
                          });
    Procedures.AddFunction("Add", "", "", {pvtReal}, {nullptr}, {false}, pvtNull, nullptr,
                           [](const std::string&, TexeStack& S) { GetSelfObject<TTestBox>(S)->Value += GetRealParam(S, 1); });
    Procedures.AddFunction("Free", "", "", {}, {}, {}, pvtNull, nullptr,
                           [](const std::string&, TexeStack& S) { ObjectHandles::FreeObject(GetSelfHandle(S)); });
  }
};

class CorpusBigBoxClass : public TpsClass {
public:
  explicit CorpusBigBoxClass(const TClassList& L)
      : TpsClass(TScriptClassOf<TTestBigBox>::Desc(), TScriptClassOf<TTestBox>::Desc(), "", "", {}, {}, {}, true, L) {}
  std::uint32_t CreateObject(TexeStack&) override {
    auto* B = new TTestBigBox;
    return ObjectHandles::RegisterObject<TTestBigBox>(B, TObjectOwnership::ScriptOwned);
  }
  void AddMethods() override {
    Functions.AddFunction("Size", "", "", {}, {}, {}, pvtInteger, nullptr,
                          [](const std::string&, TexeStack& S) { ReturnInt(S, GetSelfObject<TTestBigBox>(S)->Size); });
  }
};

class CorpusSealedClass : public TpsClass {
public:
  explicit CorpusSealedClass(const TClassList& L)
      : TpsClass(TScriptClassOf<TTestSealed>::Desc(), nullptr, "", "", {}, {}, {}, false, L) {}
};

void CorpusRegister(TLib& Lib, CorpusOutput& Out) {
  using psCORE::TVirtualMachine;
  Lib.Functions.AddFunction("Str", "", "", {pvtReal}, {nullptr}, {false}, pvtString, nullptr,
                            [](const std::string&, TexeStack& S) { ReturnString(S, TVirtualMachine::NumberText(GetRealParam(S, 1))); });
  Lib.Functions.AddFunction("Twice", "", "", {pvtReal}, {nullptr}, {false}, pvtReal, nullptr,
                            [](const std::string&, TexeStack& S) { ReturnReal(S, 2 * GetRealParam(S, 1)); });
  Lib.Functions.AddFunction("Concat3", "", "", {pvtString, pvtString, pvtString}, {}, {}, pvtString, nullptr,
                            [](const std::string&, TexeStack& S) {
                              ReturnString(S, GetStringParam(S, 1) + GetStringParam(S, 2) + GetStringParam(S, 3));
                            });
  Lib.Functions.AddFunction("Positive", "", "", {pvtReal}, {nullptr}, {false}, pvtBoolean, nullptr,
                            [](const std::string&, TexeStack& S) { ReturnBool(S, GetRealParam(S, 1) > 0); });
  Lib.Functions.AddFunction("Len", "", "", {pvtString}, {nullptr}, {false}, pvtInteger, nullptr,
                            [](const std::string&, TexeStack& S) {
                              ReturnInt(S, static_cast<int>(Utf8Decode(GetStringParam(S, 1)).size()));
                            });
  Lib.Procedures.AddFunction("WriteLn", "", "", {pvtString}, {nullptr}, {false}, pvtNull, nullptr,
                             [&Out](const std::string&, TexeStack& S) { Out.Lines.push_back(GetStringParam(S, 1)); });
  Lib.Procedures.AddFunction("Swap", "", "", {pvtReal, pvtReal}, {nullptr, nullptr}, {true, true}, pvtNull, nullptr,
                             [](const std::string&, TexeStack& S) {
                               TVariable* A = GetVariableParam(S, 1);
                               TVariable* B = GetVariableParam(S, 2);
                               std::swap(A->Value, B->Value);
                             });
  // An allocation the memory cannot serve, as a library routine meets it.
  Lib.Procedures.AddFunction("Exhaust", "", "", {}, {}, {}, pvtNull, nullptr,
                             [](const std::string&, TexeStack&) { throw std::bad_alloc(); });
  Lib.Procedures.AddFunction("Fail", "", "", {pvtString}, {nullptr}, {false}, pvtNull, nullptr,
                             [](const std::string&, TexeStack& S) { throw Exception(GetStringParam(S, 1)); });
  Lib.Procedures.AddFunction("Spoil", "", "", {pvtReal}, {nullptr}, {true}, pvtNull, nullptr,
                             [](const std::string&, TexeStack& S) { GetVariableParam(S, 1)->Value = std::string("abc"); });
  Lib.Functions.AddFunction("Nothing", "", "", {}, {}, {}, pvtObject, TObjectClass(),
                            [](const std::string&, TexeStack& S) { ReturnObject(S, nullptr); });
  Lib.Functions.AddFunction("BigSize", "", "", {pvtObject}, {TScriptClassOf<TTestBigBox>::Desc()}, {true}, pvtInteger,
                            nullptr,
                            [](const std::string&, TexeStack& S) { ReturnInt(S, GetObjectParam<TTestBigBox>(S, 1)->Size); });
  Lib.Classes.AddClass(std::make_unique<CorpusBoxClass>(Lib.Classes));
  Lib.Classes.AddClass(std::make_unique<CorpusBigBoxClass>(Lib.Classes));
  Lib.Classes.AddClass(std::make_unique<CorpusSealedClass>(Lib.Classes));
}

std::string CorpusReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

std::string CorpusValueText(const TVariable& V) {
  if (const auto* S = std::get_if<std::string>(&V.Value)) return *S;
  if (const auto* D = std::get_if<double>(&V.Value)) return psCORE::TVirtualMachine::NumberText(*D);
  return "0";
}

}  // namespace

std::vector<TCase> FindCases(const std::string& Root) {
  std::vector<TCase> Cases;
  for (const auto& Area : fs::directory_iterator(Root)) {
    if (!Area.is_directory()) continue;
    for (const auto& F : fs::directory_iterator(Area.path())) {
      if (F.path().extension() != ".pscript") continue;
      TCase C;
      C.Area = Area.path().filename().string();
      C.Name = F.path().stem().string();
      C.Script = F.path().string();
      const fs::path Base = F.path().parent_path() / C.Name;
      C.Expected = Base.string() + ".expected";
      if (fs::exists(Base.string() + ".opt.expected")) C.OptExpected = Base.string() + ".opt.expected";
      if (fs::exists(Base.string() + ".input")) C.Input = Base.string() + ".input";
      Cases.push_back(std::move(C));
    }
  }
  std::sort(Cases.begin(), Cases.end(),
            [](const TCase& A, const TCase& B) { return std::tie(A.Area, A.Name) < std::tie(B.Area, B.Name); });
  return Cases;
}

std::string ReadExpected(const std::string& Path) {
  std::istringstream In(CorpusReadFile(Path));
  std::string Line, Out;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty() && Line[0] == '#') continue;
    Out += Line + "\n";
  }
  return Out;
}

std::vector<std::string> ReadSource(const std::string& Path) { return psCORE::ReadScriptFile(Path); }

namespace {
// Each run works in a scratch folder of its own, left and removed afterwards: scripts may create
// files and folders and change the current folder, and no run may see another's.
class CorpusScratch {
public:
  CorpusScratch() {
    std::error_code E;
    FOld = fs::current_path(E);
    std::string Pattern = (fs::temp_directory_path(E) / "qx_corpus_XXXXXX").string();
    if (::mkdtemp(Pattern.data())) {
      FDir = Pattern;
      fs::current_path(FDir, E);
    }
  }
  ~CorpusScratch() {
    std::error_code E;
    if (!FOld.empty()) fs::current_path(FOld, E);
    if (!FDir.empty()) fs::remove_all(FDir, E);
  }
  CorpusScratch(const CorpusScratch&) = delete;
  CorpusScratch& operator=(const CorpusScratch&) = delete;
private:
  fs::path FOld, FDir;
};
// Scripted answers to the scripts' dialogs, in order ("INPUT <text>", "CANCEL", "DIR <path>"),
// and a log of messages shown and documents opened (their name and lines as opened).
class CorpusUI : public IpsUIService, public IqxFileLauncher {
public:
  explicit CorpusUI(std::vector<std::string> Answers) : FAnswers(std::move(Answers)) {}
  std::vector<std::string> Log;
  bool InputQuery(const std::string&, const std::string&, std::string& Value) override {
    const std::string A = Next();
    if (A.rfind("INPUT ", 0) != 0) return false;
    Value = A.substr(6);
    return true;
  }
  void ShowMessage(const std::string& Text) override { Log.push_back("MSG " + Text); }
  bool SelectDirectory(const std::string&, const std::string&, std::string& Directory) override {
    const std::string A = Next();
    if (A.rfind("DIR ", 0) != 0) return false;
    Directory = A.substr(4);
    return true;
  }
  void OpenFile(const std::string& FileName) override {
    Log.push_back("SHOW " + fs::path(FileName).filename().string());
    std::istringstream In(CorpusReadFile(FileName));
    std::string Line;
    while (std::getline(In, Line)) {
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      Log.push_back("> " + Line);
    }
  }
private:
  std::string Next() { return FNext < FAnswers.size() ? FAnswers[FNext++] : std::string("CANCEL"); }
  std::vector<std::string> FAnswers;
  std::size_t FNext = 0;
};

// Where a stop asked at this pump call is seen: " INSIDE <name>" at a stop question of the
// instruction under way (the routine a call names, the class a creation names, otherwise the
// instruction's mnemonic), whose question then ends it; " AFTER <name>" at the machine's pump
// after a call or creation has returned; nothing at its pump after any other instruction.
std::string CorpusStopPlace(const psCORE::TLineCode* Now) {
  const bool Call = Now && (Now->Op == psCORE::opCALL || Now->Op == psCORE::opCO);
  std::string Name;
  if (Call) Name = Now->Operand1;
  else if (Now) psCORE::TByteCode::Mnemonic(Now->Op, Name);
  if (StopQuestionUnderWay()) return " INSIDE " + Name;
  return Call ? " AFTER " + Name : std::string();
}

}  // namespace

QApplication& CorpusApplication() {
  if (auto* A = qobject_cast<QApplication*>(QCoreApplication::instance())) return *A;
  static int Argc = 1;
  static char Name[] = "script_corpus";
  static char* Argv[] = {Name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication App(Argc, Argv);
  return App;
}

std::string RunSource(const std::vector<std::string>& Lines, bool Optimize, int StopAtPump, bool WithStore,
                      bool WithHostMatrix, const std::vector<std::string>& UIAnswers, int StopAfterMs,
                      const std::string& StopIn) {
  // Chart and sheet scripts open windows.
  CorpusApplication();
  CorpusScratch Scratch;
  CorpusOutput Out;
  CorpusUI UI(UIAnswers);
  IpsUIService* OldUI = SetScriptUIService(&UI);
  IqxFileLauncher* OldLauncher = SetFileLauncher(&UI);
  TOutPutViewer OldTextViewer = SetOutPutTextViewer([&UI](const std::string& FileName) { UI.OpenFile(FileName); });
  // A matrix of the host's, lent through the store as "matriz": [[4, 0], [0, 1]].
  TqxGeneral Host(2, 2);
  Host.SetName("hospedeira");
  Host.Set(1, 1, 4);
  Host.Set(2, 2, 1);
  std::uint32_t HostHandle = 0;
  TGlobalObjects Store;
  if (WithHostMatrix) {
    WithStore = true;
    HostHandle = ObjectHandles::RegisterObject<TqxGeneral>(&Host, TObjectOwnership::HostOwned);
    Store.Add("matriz", HostHandle);
  }
  std::ostringstream T;
  std::vector<std::string> Lex;
  bool StoppedByHook = false;
  std::string StopSeen;   // where the stop was seen, as the transcript's STOPPED line ends
  {
    psCORE::TPascalScript PS;
    // The built-in libraries in the application's order, then the test library.
    for (const TLibRegistration& Library : BuiltInScriptLibraries()) PS.RegisterLibrary(Library);
    PS.RegisterLibrary([&Out](TLib& L) { CorpusRegister(L, Out); });
    if (WithStore) PS.SetGlobalObjects(&Store);
    PS.Scanner().SetSource(Lines);
    PS.Scanner().Errors = &Lex;
    PS.OptimizeCode = Optimize;
    int Pumps = 0;
    auto Started = std::chrono::steady_clock::now();
    PS.Machine().EventPump = [&]() {
      // The instruction under way is the one the machine set last: during a call, the call
      // itself (the pump calls of its stop questions); after it, until the next one begins.
      const psCORE::TLineCode* Now = PS.Machine().CurrentInstruction;
      if (StopIn.empty() || (Now && (Now->Op == psCORE::opCALL || Now->Op == psCORE::opCO) && SameTextFold(Now->Operand1, StopIn)))
        ++Pumps;
      const bool Late =
          StopAfterMs > 0 && std::chrono::steady_clock::now() - Started >= std::chrono::milliseconds(StopAfterMs);
      if ((StopAtPump > 0 && Pumps == StopAtPump) || (Late && !StoppedByHook)) {
        StoppedByHook = true;
        StopSeen = CorpusStopPlace(Now);
        PS.Stop();
      }
      return false;
    };
    bool Ok = false;
    try {
      Ok = PS.Compile();
    } catch (const std::exception& E) {
      for (const auto& M : Lex) T << "LEX " << M << "\n";
      Lex.clear();
      T << "ERR " << E.what() << "\n";
    }
    for (const auto& M : Lex) T << "LEX " << M << "\n";
    if (Ok) {
      T << "COMPILED\n";
      try {
        Started = std::chrono::steady_clock::now();
        PS.Run();
        if (StoppedByHook) T << "STOPPED" << StopSeen << "\n";
      } catch (const std::exception& E) {
        std::string Msg = E.what();
        std::string Esc;
        for (char C : Msg) Esc += C == '\r' ? std::string("\\r") : std::string(1, C);
        T << "RUNERR " << Esc << "\n";
      }
    } else {
      for (const auto& M : PS.Errors) T << "ERR " << M << "\n";
    }
    if (!Out.Lines.empty()) {
      T << "OPEN saida.txt\n";
      for (const auto& L : Out.Lines) T << "| " << L << "\n";
    }
    for (const auto& L : UI.Log) T << L << "\n";
    if (Ok) {
      std::vector<const TVariable*> Vars;
      const psCORE::TSymbolTable& Table = PS.GlobalScope().Symbols;
      for (int I = 0; I < Table.Count(); ++I) {
        const TVariable* V = Table.GetVariable(I);
        if (V->Name.empty() || V->Name[0] == '@' || V->Kind == pvtNull || V->Name == "TRUE" || V->Name == "FALSE")
          continue;
        Vars.push_back(V);
      }
      std::stable_sort(Vars.begin(), Vars.end(),
                       [](const TVariable* A, const TVariable* B) { return FoldCase(A->Name) < FoldCase(B->Name); });
      for (const TVariable* V : Vars) {
        T << "VAR " << V->Name << ": " << TypeName(V->Kind);
        if (V->Kind == pvtObject)
          T << (V->ClassRef ? " (" + V->ClassRef->Name + ")" : std::string(" (não inicializado)"));
        else
          T << " = " << CorpusValueText(*V);
        T << "\n";
      }
    }
  }
  // The windows a script opened outlive it; the case's run ends here, and they go with it.
  FreeScriptWindows();
  if (WithHostMatrix) {
    ObjectHandles::Invalidate(HostHandle);
    T << "HOST " << Host.GetNRows() << " " << Host.GetNCols() << " "
      << psCORE::TVirtualMachine::NumberText(Host.Get(1, 1)) << "\n";
  }
  SetScriptUIService(OldUI);
  SetFileLauncher(OldLauncher);
  SetOutPutTextViewer(std::move(OldTextViewer));
  return T.str();
}

std::string Run(const TCase& Case, bool Optimize) {
  int Stop = 0, StopAfter = 0;
  std::string StopIn;
  bool WithStore = false;
  bool WithHostMatrix = false;
  std::vector<std::string> Answers;
  if (!Case.Input.empty()) {
    std::istringstream Lines(CorpusReadFile(Case.Input));
    std::string Line;
    while (std::getline(Lines, Line)) {
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      std::istringstream In(Line);
      std::string Word;
      In >> Word;
      if (Word == "STOP") In >> Stop;
      if (Word == "STOPAFTER") In >> StopAfter;
      if (Word == "STOPIN") In >> StopIn >> Stop;
      if (Word == "GLOBALOBJECTS") WithStore = true;
      if (Word == "HOSTMATRIX") WithHostMatrix = true;
      if (Word == "INPUT" || Word == "CANCEL" || Word == "DIR") Answers.push_back(Line);
    }
  }
  return RunSource(ReadSource(Case.Script), Optimize, Stop, WithStore, WithHostMatrix, Answers, StopAfter, StopIn);
}

}  // namespace ScriptCorpus
