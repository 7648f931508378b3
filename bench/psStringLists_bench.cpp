// The String library's list makers timed as a user's script calls them: Split(S, ' ') of a text
// and RemoveDuplicates of its lines, through the compiler and the virtual machine, with the event
// pump installed. The text is one 40-byte line of mixed ASCII and two-byte characters repeated to
// the argument's bytes (bench/vs_r.sh makes the same text for R and python). The peak benchmarks
// give the memory one call takes above what the process held before (the text made before).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BenchMemory.h"
#include "Lib_String.h"
#include "Lib_StringList.h"
#include "Lib_System.h"
#include "StringList.h"
#include "SysUtilsEx.h"
#include "psCORE.h"
#include "psPascalScript.h"

namespace {

// 40 bytes, 35 characters: seven blanks, five two-byte characters, a line feed.
constexpr const char* ListsBenchLine = "Ação em São Paulo: pão, água e mel\n";

std::string ListsBenchText(std::size_t Bytes) {
  const std::string Line = ListsBenchLine;
  std::string T;
  T.reserve(Bytes);
  while (T.size() + Line.size() <= Bytes) T += Line;
  return T;
}

// A compiled script with the libraries it calls; the host sets its variables before each run.
struct TListsBenchScript {
  psCORE::TPascalScript PS;
  explicit TListsBenchScript(std::vector<std::string> Source) {
    PS.RegisterLibrary(RegisterSystemLibrary);
    PS.RegisterLibrary(RegisterStringLibrary);
    PS.RegisterLibrary(RegisterStringListClass);
    PS.Scanner().SetSource(std::move(Source));
    PS.Machine().EventPump = [] { return false; };
  }
  TVariable* Var(const char* Name) { return PS.GetSymbolTable().Find(Name); }
};

// L := Split(S, ' '); the pieces counted by the script, the list freed by it.
void BM_ScriptSplitBlank(benchmark::State& State) {
  TListsBenchScript Script({"VAR S: STRING;", "    L: OBJECT;", "    N: INTEGER;", "BEGIN", "  L := Split(S, ' ');",
                            "  N := L.Count;", "  FreeObject(L)", "END."});
  if (!Script.PS.Compile()) {
    State.SkipWithError(("the script did not compile: " + (Script.PS.Errors.empty() ? std::string() : Script.PS.Errors[0])).c_str());
    return;
  }
  const std::string Text = ListsBenchText(static_cast<std::size_t>(State.range(0)));
  const double Pieces = static_cast<double>(Text.size() / 40 * 7 + 1);   // seven blanks a line
  for (auto _ : State) {
    State.PauseTiming();
    Script.Var("S")->Value = Text;
    State.ResumeTiming();
    Script.PS.Run();
    if (std::get<double>(Script.Var("N")->Value) != Pieces) State.SkipWithError("not the pieces expected");
  }
  State.SetBytesProcessed(State.iterations() * static_cast<long long>(Text.size()));
}
BENCHMARK(BM_ScriptSplitBlank)->Arg(1000000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

// M := RemoveDuplicates(L) of the text's lines (the list made by the host before the clock
// starts); every line repeats the first, and the empty piece after the last line feed is the
// second kept.
void BM_ScriptRemoveDuplicates(benchmark::State& State) {
  // The never-taken assignment gives L its class (the list the host hands over).
  TListsBenchScript Script({"VAR L, M: OBJECT;", "    N: INTEGER;", "BEGIN",
                            "  IF N < 0 THEN L := CREATEOBJECT(TStringList);", "  M := RemoveDuplicates(L);",
                            "  N := M.Count;", "  FreeObject(M)", "END."});
  if (!Script.PS.Compile()) {
    State.SkipWithError(("the script did not compile: " + (Script.PS.Errors.empty() ? std::string() : Script.PS.Errors[0])).c_str());
    return;
  }
  auto Lines = std::make_unique<TStringList>();
  Lines->AddMany(0, [&](TStringList::TPut& Put) {
    SplitPieces(ListsBenchText(static_cast<std::size_t>(State.range(0))), "\n",
                [&Put](std::size_t N) { Put.Reserve(N); }, [&Put](std::string_view P) { Put(std::string(P)); });
  });
  const std::uint32_t Handle = ObjectHandles::RegisterObject(Lines.get(), TObjectOwnership::HostOwned);
  for (auto _ : State) {
    Script.Var("L")->Value = static_cast<double>(Handle);
    Script.Var("N")->Value = 0.0;
    Script.PS.Run();
    if (std::get<double>(Script.Var("N")->Value) != 2) State.SkipWithError("not the two lines expected");
  }
  ObjectHandles::Invalidate(Handle);
  State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ScriptRemoveDuplicates)->Arg(1000000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

// The peak memory of one L := Split(S, ' ') above what the process held with the text made, the
// list kept until the figure is read: the list's storage and its pieces (the pieces of this text
// are short enough to lie inside their strings), no copy of the text or of the pieces.
void BM_ScriptSplitBlankPeak(benchmark::State& State) {
  TListsBenchScript Script({"VAR S: STRING;", "    L: OBJECT;", "BEGIN", "  L := Split(S, ' ')", "END."});
  if (!Script.PS.Compile()) {
    State.SkipWithError(("the script did not compile: " + (Script.PS.Errors.empty() ? std::string() : Script.PS.Errors[0])).c_str());
    return;
  }
  const std::string Text = ListsBenchText(static_cast<std::size_t>(State.range(0)));
  double Peak = 0;
  for (auto _ : State) {
    Script.Var("S")->Value = Text;
    Peak = PeakOf([&] {
      Script.PS.Run();
      return 0;
    });
  }
  State.counters["PeakMB"] = Peak / 1e6;
  State.counters["TextMB"] = static_cast<double>(Text.size()) / 1e6;
}
BENCHMARK(BM_ScriptSplitBlankPeak)->Arg(10000000)->Arg(100000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
