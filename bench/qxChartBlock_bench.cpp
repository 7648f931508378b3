// Chart blocks and chart images: writing and reading back a block of one line series with
// 100,000 points, and drawing a chart of 10,000 points into a 500 x 330 JPEG.
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "qxChartJPEG.h"
#include "qxChartRender.h"
#include "qxChartXML.h"
#include "qxSeriesList.h"

namespace {

TqxChartModel ChartBenchModel(int N) {
  TqxChartModel Chart;
  TSeriesList L(Chart);
  auto& S = L.GetSeries(L.AddLineSeries("s", clRed));
  for (int I = 0; I < N; ++I) AddXY(S, I * 0.001, (I % 997) / 7.0);
  return Chart;
}

// Drawing needs a GUI application; the benchmark runs without a display.
void ChartBenchEnsureApplication() {
  static int Argc = 1;
  static char Name[] = "bench_qxChartBlock";
  static char* Argv[] = {Name, nullptr};
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication App(Argc, Argv);
}

void BM_ChartBlockWriteRead(benchmark::State& State) {
  const TqxChartModel Chart = ChartBenchModel(100000);
  for (auto _ : State) {
    std::vector<std::string> Lines;
    WriteChartBlock(Chart, Lines, 2);
    std::string Text;
    for (const auto& Line : Lines) Text += Line + "\n";
    TqxChartModel Read;
    LoadChart(Read, Text);
    benchmark::DoNotOptimize(Read.Series.size());
  }
}
BENCHMARK(BM_ChartBlockWriteRead)->Unit(benchmark::kMillisecond);

void BM_ChartRenderJPEG(benchmark::State& State) {
  ChartBenchEnsureApplication();
  TqxChartModel Chart = ChartBenchModel(10000);
  Chart.Width = 500;
  Chart.Height = 330;
  for (auto _ : State) {
    const QImage Image = RenderChartImage(Chart);
    std::FILE* File = std::tmpfile();
    WriteChartJPEG(Image, File);
    std::fclose(File);
  }
}
BENCHMARK(BM_ChartRenderJPEG)->Unit(benchmark::kMillisecond);

}  // namespace
