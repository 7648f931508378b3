// The script compiler on a generated 10,000-line script, and a compiled loop of 10^6 passes run
// on the virtual machine with the event pump installed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "psPascalScript.h"

namespace {

// Eight opening lines come first, so the fill starts at Lines[8 % 4], the first statement, and
// cycles through the four until 9,999 lines stand; the closing line makes 10,000.
std::vector<std::string> psCompilerBenchSource() {
  std::vector<std::string> Src{"VAR a, b, c: INTEGER;", "    x, y: REAL;", "    s: STRING;",
                               "FUNCTION F(n: INTEGER): INTEGER;", "BEGIN", "  RESULT := n * 2 + 1", "END;",
                               "BEGIN"};
  const char* const Lines[] = {"  a := (b + 3) * c - F(a) DIV 2;", "  IF a > b THEN x := x + 1.5 ELSE y := y - 2;",
                               "  WHILE c < 3 DO c := c + 1;", "  FOR b := 1 TO 10 STEP 2 DO s := s + 'x';"};
  while (Src.size() < 9999) Src.push_back(Lines[Src.size() % 4]);
  Src.push_back("  a := 0 END.");
  return Src;
}

void BM_psCompile10000Lines(benchmark::State& State) {
  const auto Src = psCompilerBenchSource();
  for (auto _ : State) {
    // A fresh compiler each pass keeps symbols and code of the previous pass out; its construction
    // and the copying of the source are therefore timed too.
    psCORE::TPascalScript PS;
    PS.Scanner().SetSource(Src);
    if (!PS.Compile()) State.SkipWithError("não compilou");
    benchmark::DoNotOptimize(PS.Code().Count());
  }
}
BENCHMARK(BM_psCompile10000Lines)->Unit(benchmark::kMillisecond);

void BM_psRunMillionPasses(benchmark::State& State) {
  psCORE::TPascalScript PS;
  PS.Scanner().SetSource({"VAR i: INTEGER; s: REAL;", "BEGIN", "  s := 0;",
                          "  FOR i := 1 TO 1000000 DO s := s + i * 0.5", "END."});
  // Set before Compile so that the argument, 0 or 1, governs the code generated.
  PS.OptimizeCode = static_cast<bool>(State.range(0));
  // No return is needed: after SkipWithError the timed loop below makes no passes.
  if (!PS.Compile()) State.SkipWithError("não compilou");
  PS.Machine().EventPump = [] { return false; };
  // Only execution is timed; the script resets s itself, so runs repeat the same work.
  for (auto _ : State) PS.Run();
}
BENCHMARK(BM_psRunMillionPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
