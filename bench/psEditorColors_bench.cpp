// Colouring of a long script: the full comment rescan plus every line's slots, over 20,000
// lines of 80 columns with brace and "(*" comments (the cost of a rescan after an edit that
// moves a comment's bounds).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "psEditorColors.h"

namespace {

std::vector<std::u16string> EditorBenchScript() {
  std::vector<std::u16string> Lines;
  const std::u16string Kinds[] = {
      u"  x := x + 1.5 * y - $1F; { a brace comment that closes here }  s := 'txt';  ",
      u"  IF a <= b THEN c := d DIV 3 ELSE e := 'it''s' + f;  (* open a comment ...   ",
      u"     ... inside the comment ) still inside ... *)  WHILE g DO h := h - 1;     ",
      u"  { a brace comment over two lines ...                                         ",
      u"  ... ends here }  FOR i := 1 TO 10 DO WriteLn(ValToStr(i)); // note {        ",
  };
  for (int I = 0; I < 20000; ++I) Lines.push_back(Kinds[I % 5].substr(0, 80));
  return Lines;
}

void BM_EditorFullRescan(benchmark::State& State) {
  const std::vector<std::u16string> Lines = EditorBenchScript();
  for (auto _ : State) {
    const std::vector<std::uint8_t> States = RescanComments(Lines, true);
    std::size_t Slots = 0;
    for (std::size_t K = 0; K < Lines.size(); ++K)
      Slots += GetLineAttrs(Lines[K], LineStartState(States, static_cast<int>(K), true)).size();
    benchmark::DoNotOptimize(Slots);
  }
}
BENCHMARK(BM_EditorFullRescan)->Unit(benchmark::kMillisecond);

}  // namespace
