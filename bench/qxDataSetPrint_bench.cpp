// Printing a 10,000-row by 10-column data set with two colour codes into an output document:
// the colour conditions are evaluated once per cell of their columns. Target: under 2 s on one
// core.
#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetPrint.h"

namespace {

void BM_PrintDataSetWithColours(benchmark::State& State) {
  TqxDataSet DS("Dados");
  for (int c = 1; c <= 10; ++c) DS.GetStruct().AddNumeric("X" + std::to_string(c), "", 15, 8);
  DS.SetRowCount(10000);
  for (int c = 1; c <= 10; ++c) {
    const std::vector<double> V = BenchValues(10000, c);
    for (int r = 1; r <= 10000; ++r) DS.Set(r, c, V[static_cast<std::size_t>(r - 1)]);
  }
  const std::vector<TqxColourCode> Codes = {{"X1", "X1 > 0.5", "grandes", 0xFF0000},
                                            {"X2", "X2 < X1", "menores", 0x0000FF}};
  for (auto _ : State) {
    TqxBXML_Output Out;
    PrintDataSetWithColours(Out, DS, {}, Codes);
    benchmark::DoNotOptimize(Out.BlockCount());
  }
}
BENCHMARK(BM_PrintDataSetWithColours)->Unit(benchmark::kMillisecond);

}  // namespace
