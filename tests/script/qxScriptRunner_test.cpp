// The script runner: host variables from the variable table, messages through the notifier,
// one run at a time, and handles that die with their objects.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "../fixtures/Sanitized.h"
#if QX_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include "../foundation/SafeSaveTestSupport.h"
#include "Lib_BuiltIn.h"
#include "Lib_StringList.h"
#include "Lib_qxVec.h"
#include "MessageManager.h"
#include "psBase.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxNotifier.h"
#include "qxScriptRunner.h"
#include "qxStopRequest.h"
#include "qxVars.h"
#include "qxVec.h"

namespace fs = std::filesystem;

namespace {

// The memory the process holds now (resident pages, /proc/self/statm). Under the address
// sanitizer its quarantine of freed blocks is handed back first: that memory is the sanitizer's,
// not the program's.
long long qxRunnerResidentBytes() {
#if QX_TEST_ASAN
  __sanitizer_purge_allocator();
#endif
  std::ifstream In("/proc/self/statm");
  long long Size = 0, Resident = 0;
  In >> Size >> Resident;
  return Resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

class qxScriptRunnerTest : public ::testing::Test {
protected:
  TqxRecordingNotifier Notes;
  TqxNotifierScope NotesScope{Notes};
  TqxTabVar Vars;
  TLib Lib;
  std::vector<std::string> Log;
  fs::path File;

  void SetUp() override {
    RegisterApplicationMessages();
    File = fs::temp_directory_path() / ("qx_runner_" + std::to_string(getpid()) + ".pscript");
    Lib.Procedures.AddFunction("Note", "", "", {pvtString}, {nullptr}, {false}, pvtNull, nullptr,
                               [this](const std::string&, TexeStack& S) { Log.push_back(GetStringParam(S, 1)); });
    Lib.Functions.AddFunction("HostClass", "", "", {pvtObject}, {TObjectClass()}, {true}, pvtString, nullptr,
                              [](const std::string&, TexeStack& S) {
                                const TObjectEntry* E = ObjectHandles::Find(GetObjectHandleParam(S, 1));
                                ReturnString(S, E ? E->Cls->Name : "?");
                              });
  }
  void TearDown() override { fs::remove(File); }
  void Write(const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }
  bool Run(std::function<bool()> Pump = [] { return false; }) { return RunScriptFile(File.string(), Lib, Vars, Pump); }
};

TEST_F(qxScriptRunnerTest, TableObjectsAreScriptVariables) {
  Vars.AddNumeric("n", 2.5);
  Vars.AddVector("v", std::make_unique<TqxDFVec>(3));
  Vars.AddNumeric("note", 1);  // the name of a library routine: out of reach
  Write("BEGIN\r\n  Note(Str(n * 2));\r\n  Note(HostClass(v))\r\nEND.\r\n");
  Lib.Functions.AddFunction("Str", "", "", {pvtReal}, {nullptr}, {false}, pvtString, nullptr,
                            [](const std::string&, TexeStack& S) { ReturnString(S, std::to_string(GetIntParam(S, 1))); });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Log, (std::vector<std::string>{"5", "TqxDFVec"}));
  EXPECT_TRUE(Notes.Notices().empty());
  EXPECT_FALSE(ScriptRunInProgress());
}

TEST_F(qxScriptRunnerTest, CompilerMessagesAreShownAndNothingRuns) {
  Write("BEGIN\n  Note('a');\n  x := 1;\n  y := 2\nEND.\n");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Log.empty());
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Kind, TqxNoticeKind::Error);
  EXPECT_EQ(Notes.Notices()[0].Text,
            "(Lin: 3  Col: 1)  Variável desconhecida: X\n(Lin: 4  Col: 1)  Variável desconhecida: Y");
}

TEST_F(qxScriptRunnerTest, RunTimeErrorIsShown) {
  Write("VAR a: INTEGER;\nBEGIN a := 0; a := 1 DIV a END.\n");
  EXPECT_FALSE(Run());
  ASSERT_EQ(Notes.Notices().size(), 1u);
  // Instructions: 0 GOTO, 1 ":=", 2 DIV.
  EXPECT_EQ(Notes.Notices()[0].Text,
            "Divisão por zero.\nErro ocorrido na linha 2 do byte-code.\nInstrução: < DIV >\nOperando 1: < 1 >\n"
            "Operando 2: < A >\n");
}

// A run-time error whose message ends its sentence keeps one period: a full disk under a
// script's save reads "... no disco.", then the instruction.
TEST_F(qxScriptRunnerTest, RunTimeErrorEndsWithOnePeriod) {
  Lib.RegisterLibrary(RegisterStringListClass);
  const fs::path Target = fs::temp_directory_path() / ("qx_runner_" + std::to_string(getpid()) + ".txt");
  Write("VAR l: OBJECT;\nBEGIN l := CREATEOBJECT(TStringList); l.Add('x'); l.SaveToFile('" + Target.string() +
        "') END.\n");
  {
    const TSaveHookGuard Full({0, {}});
    EXPECT_FALSE(Run());
  }
  ASSERT_EQ(Notes.Notices().size(), 1u);
  const std::string& Text = Notes.Notices()[0].Text;
  const std::string Expected = "Não foi possível gravar o arquivo \"" + Target.string() +
                               "\". Não há espaço no disco.\nErro ocorrido na linha ";
  EXPECT_EQ(Text.rfind(Expected, 0), 0u) << Text;
  EXPECT_FALSE(fs::exists(Target));
}

TEST_F(qxScriptRunnerTest, OneRunAtATime) {
  Write("VAR i: INTEGER;\nBEGIN FOR i := 1 TO 100 DO Note('x') END.\n");
  bool Inner = true;
  EXPECT_TRUE(Run([&] {
    Inner = Run();
    return false;
  }));
  EXPECT_FALSE(Inner);
  ASSERT_FALSE(Notes.Notices().empty());
  EXPECT_EQ(Notes.Notices()[0].Text, "Um script já está em execução.");
  EXPECT_EQ(Notes.Notices()[0].Kind, TqxNoticeKind::Info);
}

TEST_F(qxScriptRunnerTest, ObjectRemovedDuringTheRunIsNoLongerReachable) {
  Vars.AddVector("v", std::make_unique<TqxDFVec>(3));
  Write("VAR i: INTEGER;\nBEGIN FOR i := 1 TO 100 DO Note(HostClass(v)) END.\n");
  EXPECT_FALSE(Run([&] {
    // The tree removes the vector, as "Remover" does.
    Vars.Remove("v");
    GetMessageManager().Broadcast(ObjetosRemovidosMessageId());
    return false;
  }));
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text.rfind("Objeto inválido ou já liberado.\n", 0), 0u) << Notes.Notices()[0].Text;
  EXPECT_FALSE(Log.empty());
}

TEST_F(qxScriptRunnerTest, AQuitRequestStopsTheRun) {
  Write("VAR i: INTEGER;\nBEGIN i := 0; WHILE TRUE DO i := i + 1 END.\n");
  int Pumps = 0;
  EXPECT_TRUE(Run([&] { return ++Pumps == 3; }));
  EXPECT_EQ(Pumps, 3);
}

// "Parar" ends the run before its next instruction with the stopped-run message; outside a run
// the request does nothing.
TEST_F(qxScriptRunnerTest, AStopRequestEndsTheRunWithItsMessage) {
  RequestScriptStop();
  Write("VAR i: INTEGER;\nBEGIN i := 0; WHILE TRUE DO i := i + 1 END.\n");
  int Pumps = 0;
  EXPECT_TRUE(Run([&] {
    if (++Pumps == 3) RequestScriptStop();
    return false;
  }));
  EXPECT_EQ(Pumps, 3);
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0], (TqxNotice{TqxNoticeKind::Info, "Execução do script interrompida pelo usuário."}));
  // The next run is a run of its own: no stop left over.
  Notes.Clear();
  Write("BEGIN Note('fim') END.\n");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Log, std::vector<std::string>{"fim"});
  EXPECT_TRUE(Notes.Notices().empty());
}

// Endless recursion and allocations the memory cannot serve end with Portuguese messages, never
// with the C++ library's texts.
TEST_F(qxScriptRunnerTest, ResourceFailuresSpeakPortuguese) {
  Lib.RegisterLibrary(RegisterVectorLibrary);
  Lib.Procedures.AddFunction("Exhaust", "", "", {}, {}, {}, pvtNull, nullptr,
                             [](const std::string&, TexeStack&) { throw std::bad_alloc(); });
  struct Case {
    const char* Source;
    const char* Start;
  };
  const Case Cases[] = {
      {"PROCEDURE r;\nBEGIN r END;\nBEGIN r END.\n", "Chamadas aninhadas demais (recursão sem fim?).\n"},
      {"VAR v: OBJECT;\nBEGIN v := CREATEOBJECT(TqxDFVec, 268435456) END.\n",
       "Vetor sem nome grande demais: 268435456 elementos pedidos, o máximo permitido é 100000000.\n"},
      {"BEGIN Exhaust END.\n", "Memória insuficiente para continuar a execução do script.\n"},
  };
  for (const Case& C : Cases) {
    Notes.Clear();
    Write(C.Source);
    EXPECT_FALSE(Run()) << C.Source;
    ASSERT_EQ(Notes.Notices().size(), 1u) << C.Source;
    const std::string& Text = Notes.Notices()[0].Text;
    EXPECT_EQ(Text.rfind(C.Start, 0), 0u) << Text;
    EXPECT_EQ(Text.find("std::"), std::string::npos) << Text;
  }
}

// "Parar" reaches a routine writing a text of two billion characters, one writing the billion
// blanks that centre a text in a width of two billion, a loop making vectors of 80 MB, a vector
// lengthened to a hundred million numbers, replacements that make a text of 80 MB and undo it (the
// corpus's "stop" area), and one replacement of 200 million characters by 800 MB, a single call of
// seconds. The user's "Parar" reaches the host at a pump call, as the host's events do; here it is
// made at the first pump call that is a routine's own stop question once the work is under way
// (half a second into the run, or a tenth of a second after the replacement's last argument was
// worked out, as it begins). That question must end the routine and the run: no pump call follows
// it, the run ends with the stop message, and the memory of the process is back within 50 MB of
// what it was before the run. A routine that stopped asking calls the host only between
// instructions, after its call has ended: after 20 s without a question the stop is made there and
// the case fails. Where the stop is seen is checked first; the time is checked only against a
// generous bound, as a catcher of a "Parar" never honoured: the run must end within 15 s of the
// moment the stop was due. A working stop ends in a fraction of a second, and in at most 4 s
// seen under the address sanitizer on a busy machine of 2 cores (freeing blocks of up to 2 GB
// written over); a routine that never asks, or asks only every 15 s or more, or an unwinding that
// drags on, overruns it (with the questions skipped every case ends 20 s after that moment).
TEST_F(qxScriptRunnerTest, AStopReachesLongRoutinesAtOnceAndTheirMemoryIsGivenBack) {
  for (const TLibRegistration& Library : BuiltInScriptLibraries()) Lib.RegisterLibrary(Library);
  using TClock = std::chrono::steady_clock;
  // Pronto(S) gives S back and notes the moment: the work that follows is what the stop must reach.
  TClock::time_point Ready{};
  Lib.Functions.AddFunction("Pronto", "", "", {pvtString}, {nullptr}, {false}, pvtString, nullptr,
                            [&Ready](const std::string&, TexeStack& S) {
                              Ready = TClock::now();
                              ReturnString(S, GetStringParamRef(S, 1));
                            });
  const auto CorpusSource = [](const char* Name) {
    std::ifstream In(std::string(QX_SCRIPT_CORPUS_DIR) + "/stop/" + Name + ".pscript", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  struct TCase {
    const char* Name;
    std::string Source;
    int DelayMs;  // to the "Parar": from the run's start, or from the call of Pronto
  };
  const TCase Cases[] = {
      {"addcharl", CorpusSource("addcharl"), 500},
      {"strcenter", CorpusSource("strcenter"), 500},
      {"vectors", CorpusSource("vectors"), 500},
      {"setlen", CorpusSource("setlen"), 500},
      {"replacesubstr", CorpusSource("replacesubstr"), 500},
      // Counting the 200,000,000 occurrences, then writing each: seconds in one call, begun once
      // its arguments are worked out (the text is a result, handed over without a copy).
      {"one long replacement",
       "PROCEDURE Troca;\nVAR s: STRING;\nBEGIN\n  WHILE TRUE DO\n"
       "    s := ReplaceSubStr(AddCharL('x', '', 200000000), 'x', Pronto('çã'))\nEND;\nBEGIN\n  Troca\nEND.\n",
       100},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write(C.Source);
    Notes.Clear();
    const long long Before = qxRunnerResidentBytes();
    const bool WaitsForPronto = C.Source.find("Pronto") != std::string::npos;
    Ready = WaitsForPronto ? TClock::time_point{} : TClock::now();
    bool Asked = false;             // the user's "Parar" was made
    bool AskedAtAQuestion = false;  // ... at a routine's own stop question
    int PumpsAfter = 0;             // pump calls after it
    TClock::time_point FirstDue{};  // the first moment the stop was due, whatever Pronto says later
    TClock::time_point GiveUp{};    // 20 s past it
    EXPECT_TRUE(Run([&] {
      if (Asked) {
        ++PumpsAfter;
      } else if (Ready != TClock::time_point{}) {
        const TClock::time_point Due = Ready + std::chrono::milliseconds(C.DelayMs);
        if (GiveUp == TClock::time_point{}) {
          FirstDue = Due;
          GiveUp = Due + std::chrono::seconds(20);
        }
        const TClock::time_point Now = TClock::now();
        if (Now >= Due && (StopQuestionUnderWay() || Now >= GiveUp)) {
          Asked = true;
          AskedAtAQuestion = StopQuestionUnderWay();
          RequestScriptStop();
        }
      }
      return false;
    }));
    const std::chrono::duration<double> Ending = TClock::now() - FirstDue;
    ASSERT_TRUE(Asked);
    EXPECT_TRUE(AskedAtAQuestion) << "nenhuma pergunta da rotina em 20 s";
    EXPECT_EQ(PumpsAfter, 0);
    EXPECT_LE(Ending.count(), 15.0) << "a execução não terminou em 15 s depois do pedido de parada";
    ASSERT_EQ(Notes.Notices().size(), 1u);
    EXPECT_EQ(Notes.Notices()[0], (TqxNotice{TqxNoticeKind::Info, "Execução do script interrompida pelo usuário."}));
    EXPECT_LE(qxRunnerResidentBytes() - Before, 50LL << 20);
  }
}

TEST_F(qxScriptRunnerTest, MissingFileIsReported) {
  fs::remove(File);
  EXPECT_FALSE(Run());
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Não foi possível abrir o arquivo \"" + File.string() + "\"");
}

}  // namespace

namespace {

TEST(qxScriptActions, ExecutarBecomesAvailable) {
  TqxActionManager Manager;
  EXPECT_FALSE(Manager.IsAvailable("RunScript"));
  RegisterScriptActions(Manager);
  EXPECT_TRUE(Manager.IsAvailable("RunScript"));
  // Without an application there is no script to run: nothing happens.
  Manager.Execute("RunScript");
}

}  // namespace
