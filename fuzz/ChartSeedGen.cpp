// Writes the seeds of the chart-block corpus with the chart writer, one block per series class
// it emits and one with all of them:
//   fuzz_chart_seedgen <corpus folder>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "qxChartXML.h"
#include "qxSeriesList.h"

namespace fs = std::filesystem;

namespace {

void Put(const fs::path& Folder, const std::string& Name, const TqxChartModel& Chart) {
  std::vector<std::string> Lines;
  WriteChartBlock(Chart, Lines, 0);
  fs::create_directories(Folder);
  std::ofstream F(Folder / ("gen-" + Name + ".xml"), std::ios::binary | std::ios::trunc);
  for (const std::string& L : Lines) F << L << "\n";
}

// A few points of every kind the block carries: fractions, a tiny and a huge number, a label with
// accents and markup characters, a point of its own colour and a null point.
void Fill(TqxChartSeries& S) {
  AddXY(S, 0.5, 12, "ação <&>");
  AddXY(S, 1, 1e-5, "", clBlue);
  AddNull(S, 2);
  AddXY(S, 3, -1e15, "b");
}

TqxChartModel OneClass(TqxSeriesClass Class) {
  TqxChartModel Chart;
  Chart.Title = {"Gráfico", "linha 2"};
  Chart.BottomAxis.Title = "x";
  Chart.LeftAxis.Title = "y";
  TqxChartSeries S;
  S.Class = Class;
  S.Title = SeriesClassName(Class);
  S.YOrigin = 0.25;
  Fill(S);
  Chart.Series.push_back(S);
  return Chart;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: fuzz_chart_seedgen <pasta do corpus>\n";
    return 2;
  }
  const fs::path Folder = fs::path(argv[1]) / "chart_block";
  TqxChartModel All;
  All.View3D = false;
  All.LegendInverted = true;
  All.LeftAxis.Logarithmic = true;
  All.BottomAxis.Automatic = false;
  All.BottomAxis.Minimum = -1;
  All.BottomAxis.Maximum = 4;
  All.BottomAxis.Increment = 0.5;
  for (int K = 0; K < qxSeriesClassCount; ++K) {
    const auto Class = static_cast<TqxSeriesClass>(K);
    const TqxChartModel One = OneClass(Class);
    Put(Folder, SeriesClassName(Class), One);
    All.Series.push_back(One.Series.front());
    All.Series.back().Points.resize(1);   // the per-class seeds carry the points
  }
  TSeriesList L(All);
  AddXY(L.GetSeries(L.AddBarSeries("barras", clGreen, qxbsPyramid, qxmbStacked)), 1, 2);
  Put(Folder, "todas", All);
  Put(Folder, "vazio", TqxChartModel{});
  return 0;
}
