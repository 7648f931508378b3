// CompareStr and CompareText of two long texts, timed as a script uses them: a compiled script
// r := CompareStr(s, t) run on the virtual machine, s and t two variables holding the same text
// in storage of their own (a 40-byte line of ASCII and two-byte characters repeated to the size
// asked for). bench/vs_r.sh times the same comparisons in R and python on the same text.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "Lib_String.h"
#include "psPascalScript.h"

namespace {

// 40 bytes, 33 characters; vs_r.sh writes the same line with escapes.
constexpr const char* psTextCompareLine = "Maçã, pão e café: ação às 9h! Ok ";

std::string psTextCompareText(std::size_t Bytes) {
  const std::string Line = psTextCompareLine;
  std::string T;
  T.reserve(Bytes);
  while (T.size() + Line.size() <= Bytes) T += Line;
  return T;
}

// Argument 0: the text's size in bytes; argument 1, for CompareText: 1 when t is s with a-z
// written as A-Z (equal without regard to case, so the comparison folds every byte), 0 when t is
// a copy of s.
void psTextCompareRun(benchmark::State& State, const char* Routine) {
  psCORE::TPascalScript PS;
  PS.RegisterLibrary(RegisterStringLibrary);
  PS.Scanner().SetSource({"VAR s, t: STRING;", "    r: INTEGER;", "BEGIN",
                          std::string("  r := ") + Routine + "(s, t)", "END."});
  if (!PS.Compile()) {
    State.SkipWithError("the script did not compile");
    return;
  }
  PS.Machine().EventPump = [] { return false; };
  const std::string Text = psTextCompareText(static_cast<std::size_t>(State.range(0)));
  psCORE::TSymbolTable& Vars = PS.GetSymbolTable();
  Vars.Find("S")->Value = Text;
  Vars.Find("T")->Value = State.range(1) != 0 ? ScriptUpperCase(Text) : Text;
  const TVariable* R = Vars.Find("R");
  for (auto _ : State) {
    PS.Run();
    const double* Result = std::get_if<double>(&R->Value);
    if (!Result || *Result != 0) State.SkipWithError("the texts did not compare equal");
  }
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

void BM_psCompareStr(benchmark::State& State) { psTextCompareRun(State, "CompareStr"); }
void BM_psCompareText(benchmark::State& State) { psTextCompareRun(State, "CompareText"); }

BENCHMARK(BM_psCompareStr)->Args({1000000, 0})->Args({10000000, 0})->Args({100000000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_psCompareText)
    ->Args({1000000, 0})->Args({10000000, 0})->Args({100000000, 0})->Args({100000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
