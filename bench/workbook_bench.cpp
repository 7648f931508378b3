// Workbooks: reading a 100,000-cell ".xlsx" (10,000 rows by 10 columns of numbers and texts,
// written once by our own writer) into the workbook model; and the data-set editor filling its
// sheet from a 10,000-row by 10-column data set and writing it back. Each should take under a
// second on one core. The editor needs a QApplication, made on first use (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foDataSet_Editor.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxWorkbookFiles.h"

namespace {

std::string WorkbookBenchPath() { return (std::filesystem::temp_directory_path() / "qx_bench_livro.xlsx").string(); }

void BM_ReadXlsx100k(benchmark::State& State) {
  const std::string Path = WorkbookBenchPath();
  {
    TqxWorkbook B;
    B.AddSheet("Dados");
    for (int R = 0; R < 10000; ++R)
      for (int C = 0; C < 10; ++C) {
        if (C == 9)
          B.Sheet(0).SetText(R, C, "nível " + std::to_string(R % 7));
        else
          B.Sheet(0).SetNumber(R, C, R * 0.1 + C);
      }
    SaveXlsxFile(B, Path);
  }
  for (auto _ : State) {
    auto B = LoadWorkbookFile(Path);
    benchmark::DoNotOptimize(B->Sheet(0).CellCount());
  }
  std::remove(Path.c_str());
}
BENCHMARK(BM_ReadXlsx100k)->Unit(benchmark::kMillisecond);

void WorkbookBenchEnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int Argc = 1;
  static char Name[] = "qx_bench";
  static char* Argv[] = {Name, nullptr};
  static QApplication App(Argc, Argv);
}

void BM_DataSetEditorFillAndWriteBack(benchmark::State& State) {
  WorkbookBenchEnsureApplication();
  TqxDataSet D("D");
  for (int J = 1; J <= 10; ++J) D.GetStruct().AddCol(std::make_unique<TqxNumeric>("X" + std::to_string(J), "", 10, 4));
  D.SetRowCount(10000);
  for (int I = 1; I <= 10000; ++I)
    for (int J = 1; J <= 10; ++J) D.Set(I, J, I * 0.5 + J);
  for (auto _ : State) {
    TfoDataSet_Editor E(D, nullptr);
    E.WriteBack();
    benchmark::DoNotOptimize(D.GetNRows());
  }
}
BENCHMARK(BM_DataSetEditorFillAndWriteBack)->Unit(benchmark::kMillisecond);

}  // namespace
