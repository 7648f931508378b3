// Marquardt fits of two of the largest NIST StRD nonlinear problems from their first starting
// point, the model and derivative texts compiled once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qxNLinMod.h"

namespace {

// X and Y run in parallel, one entry for each observation; Start holds the starting values in file
// order, so Start[0] belongs to B1.
struct TNLinBenchData {
  std::vector<double> X, Y, Start;
};

// The (y, x) rows after the last "Data:" line and the first-start column of the "bk =" lines.
bool NLinBenchRead(const std::string& Name, TNLinBenchData& D) {
  std::ifstream F(std::filesystem::path(QX_REFDATA_DIR) / "nist" / (Name + ".dat"));
  if (!F) return false;
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) Lines.push_back(L);
  std::size_t DataAt = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    std::istringstream S(Lines[i]);
    std::string Label, Eq;
    double Start;
    // A line such as "b1 = 10 1 ..." yields the label, the sign and 10, so just the first start
    // column is kept. The length test rejects a bare "b".
    if (S >> Label >> Eq >> Start && Label.size() > 1 && Label[0] == 'b' && Eq == "=") D.Start.push_back(Start);
    // rfind with position 0 is a prefix test. Each match overwrites DataAt, so an earlier "Data:"
    // line in the header loses to the last one.
    if (Lines[i].rfind("Data:", 0) == 0) DataAt = i + 1;
  }
  for (std::size_t i = DataAt; i < Lines.size(); ++i) {
    std::istringstream S(Lines[i]);
    double y, x;
    // Lines that do not begin with two numbers are skipped, blank ones included.
    if (S >> y >> x) {
      D.Y.push_back(y);
      D.X.push_back(x);
    }
  }
  return !D.Start.empty() && !D.Y.empty();
}

void NLinBenchRun(benchmark::State& State, const std::string& Name, const std::string& Model,
                  const std::vector<std::string>& Derivs) {
  TNLinBenchData D;
  if (!NLinBenchRead(Name, D)) {
    State.SkipWithError("NIST reference data not found");
    return;
  }
  // The names must match those in the model text; their count comes from the file's start lines.
  std::vector<std::string> Params;
  for (std::size_t r = 1; r <= D.Start.size(); ++r) Params.push_back("B" + std::to_string(r));
  // Built outside the timed loop, so that just the fitting is measured.
  TqxNLinFit Fit(Model, Derivs, Params, "X", TqxNLinMethod::Marquardt);
  for (auto _ : State) {
    auto R = Fit.Fit(D.X, D.Y, D.Start, 1E-12, 2000);
    benchmark::DoNotOptimize(R.SSE);
  }
}

void BM_NLinMarquardtHahn1(benchmark::State& State) {
  // The outer parentheses keep each polynomial whole when the texts are joined by "/" and "*".
  // Derivatives follow parameter order: B1 gives 1/Dn, B5 gives -N*X/Dn**2.
  const std::string N = "(B1+B2*X+B3*X**2+B4*X**3)", Dn = "(1+B5*X+B6*X**2+B7*X**3)";
  NLinBenchRun(State, "Hahn1", N + "/" + Dn,
               {"1/" + Dn, "X/" + Dn, "X**2/" + Dn, "X**3/" + Dn, "-" + N + "*X/" + Dn + "**2",
                "-" + N + "*X**2/" + Dn + "**2", "-" + N + "*X**3/" + Dn + "**2"});
}
BENCHMARK(BM_NLinMarquardtHahn1)->Unit(benchmark::kMillisecond);

void BM_NLinMarquardtBennett5(benchmark::State& State) {
  NLinBenchRun(State, "Bennett5", "B1*(B2+X)**(-1/B3)",
               {"(B2+X)**(-1/B3)", "-B1*(B2+X)**(-1/B3-1)/B3", "B1*(B2+X)**(-1/B3)*LN(B2+X)/B3**2"});
}
BENCHMARK(BM_NLinMarquardtBennett5)->Unit(benchmark::kMillisecond);

}  // namespace
