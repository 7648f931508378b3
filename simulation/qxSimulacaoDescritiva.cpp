/*
 * Draws samples and computes what a descriptive run shows. DescriptiveRun copies the values into a
 * one-column data set for the stem-and-leaf lines and the frequency classes, then goes back to the
 * plain values for the statistics, the deviations table and the fences. The stem lines come before
 * FrequencyClasses, which turns that column into a factor. The library vectors and tables count
 * from 1, the std::vector results from 0, so the loops shift by one.
 */
#include "qxSimulacaoDescritiva.h"

#include <algorithm>
#include <cmath>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExploratory.h"
#include "qxFreqTables.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxVec.h"

std::vector<double> DescriptiveSample(TqxDescShape Shape, int N, std::unique_ptr<TqxRanDist> Generator) {
  std::unique_ptr<TqxRanDist> G = std::move(Generator);
  switch (Shape) {
    case TqxDescShape::Negative:
      // The mean is 50 * 10 / 11.5, about 43.5, close to the upper end of the interval, so the
      // long tail runs towards the low values.
      if (!G) G = std::make_unique<TqxBetaAB>(0, 50, 10, 1.5);
      break;
    case TqxDescShape::Symmetric:
      if (!G) G = std::make_unique<TqxNormal>();
      // Set outside the null test, so a generator handed in and the default one draw with the same
      // parameters.
      G->SetParam1(10);
      G->SetParam2(3);
      break;
    case TqxDescShape::Positive:
      if (!G) G = std::make_unique<TqxLogNormal>();
      G->SetParam1(2);
      G->SetParam2(0.4);
      break;
  }
  const auto S = G->Sample(N);
  std::vector<double> V(static_cast<std::size_t>(N));
  for (int i = 1; i <= N; ++i) V[i - 1] = S->Get(i);
  return V;
}

void BuildDescriptiveTables(const TqxVec& Values, std::unique_ptr<TqxDFVec>& Stats, std::unique_ptr<TqxDFVec>& FiveNum,
                            std::unique_ptr<TqxDataSet>& Table) {
  const int n = Values.GetLen();
  // Sorting works on this copy, so the caller's values keep their order.
  std::vector<double> Copy(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) Copy[i - 1] = Values.Get(i);
  auto Sorted = TqxDFVec::CreateFromArray(Copy);
  Sorted->QuickSort(true);
  // FiveNum goes into Quantiles holding the probabilities and comes out holding the quantiles in
  // the same positions, so element 3 is the median.
  FiveNum = TqxDFVec::CreateFromArray(std::vector<double>{0, 0.25, 0.5, 0.75, 1});
  Sorted->Quantiles(*FiveNum);
  Stats = Sorted->DescStats();
  const double m = Stats->Get(3), y50 = FiveNum->Get(3);

  Table = std::make_unique<TqxDataSet>("EstatDesc");
  struct { const char* Name; const char* Label; int Precision; } Cols[] = {
      {"Y", "Valores da variável", 4},
      {"Desvios", "Diferenças entre cada valor e a média", 4},
      {"DMediana", "Diferenças entre cada valor e a mediana", 4},
      {"Desv^2", "Quadrados dos desvios", 5},
      {"QDMediana", "Quadrados das diferenças entre cada valor e a mediana", 5},
      {"Desv^3", "Cubos dos desvios", 5},
      {"Desv^4", "Desvios na quarta potência", 5},
  };
  for (const auto& C : Cols)
    Table->AppendCol(std::make_unique<TqxNumeric>(C.Name, C.Label, std::uint8_t{12}, static_cast<std::uint8_t>(C.Precision)));
  // One row more than the sample: row n + 1 takes the totals.
  Table->SetRowCount(n + 1);
  double Sums[7] = {};
  // For 1, 2, 6 the mean is 3 and the median 2. The deviations are -2, -1, 3 and the differences
  // from the median -1, 0, 4, so the totals are 9, 0, 3, 14, 17, 18 and 98.
  for (int i = 1; i <= n; ++i) {
    const double y = Sorted->Get(i), d = y - m, e = y - y50;
    const double Row[7] = {y, d, e, d * d, e * e, d * d * d, d * d * d * d};
    for (int j = 0; j < 7; ++j) {
      Table->Set(i, j + 1, Row[j]);
      Sums[j] += Row[j];
    }
    Table->SetRowName(i, "Obs." + std::to_string(i));
  }
  // Rounding in the loop can leave a tiny remainder here, so the exact value replaces the
  // accumulated one.
  Sums[1] = 0;  // the deviations from the mean sum to 0
  for (int j = 0; j < 7; ++j) Table->Set(n + 1, j + 1, Sums[j]);
  Table->SetRowName(n + 1, "Totais");
}

namespace {

// ColNames sets the width, so V must have at least as many elements as there are names; they are
// matched by position.
std::unique_ptr<TqxGeneral> DescRowMatrix(const char* Name, const char* Label, const TqxVec& V,
                                          const std::vector<const char*>& ColNames) {
  auto M = std::make_unique<TqxGeneral>(1, static_cast<int>(ColNames.size()));
  M->SetName(Name);
  M->SetMLab(Label);
  M->SetRowName(1, "Valor");
  for (std::size_t j = 0; j < ColNames.size(); ++j) {
    M->SetColName(static_cast<int>(j + 1), ColNames[j]);
    M->Set(1, static_cast<int>(j + 1), V.Get(static_cast<int>(j + 1)));
  }
  return M;
}

// Splits a display line at blanks.
std::vector<std::string> DescWords(const std::string& S) {
  // Runs of blanks produce no empty words: "  3   1 0" gives "3", "1", "0". A blank line gives an
  // empty list.
  std::vector<std::string> W;
  std::size_t i = 0;
  while (i < S.size()) {
    while (i < S.size() && S[i] == ' ') ++i;
    std::size_t j = i;
    while (j < S.size() && S[j] != ' ') ++j;
    if (j > i) W.push_back(S.substr(i, j - i));
    i = j;
  }
  return W;
}

// Text already as wide as Width is returned whole, never cut, so it pushes the rest of its line to
// the right.
std::string DescRight(const std::string& S, std::size_t Width) {
  return S.size() >= Width ? S : std::string(Width - S.size(), ' ') + S;
}

}  // namespace

TqxDescriptiveRun DescriptiveRun(const std::vector<double>& Values, const std::string& Label) {
  TqxDescriptiveRun R;
  R.N = static_cast<int>(Values.size());
  TqxDataSet Aux("Aux");
  Aux.AppendCol(std::make_unique<TqxNumeric>("X", "Dados " + Label, std::uint8_t{12}, std::uint8_t{8}));
  Aux.SetRowCount(R.N);
  for (int i = 1; i <= R.N; ++i) Aux.Set(i, 1, Values[i - 1]);

  // The stem-and-leaf lines, the depth, stem and leaves of each stem line in columns.
  auto Cols = TqxLIVec::CreateFromArray(std::vector<std::int32_t>{1});
  const auto Lines = StemAndLeaf(Aux, *Cols, TqxStemValues::SetOutsideApart);
  const auto& Ls = *Lines;
  // With fewer than two lines StemLines stays empty.
  if (Ls.size() >= 2) {
    R.StemLines.push_back(Ls[0]);
    R.StemLines.push_back(Ls[1]);
    R.StemLines.push_back("");
    // Ls[2] is kept only when it is the "INF:" line. The stems are read from index 3, or from
    // index 4 after an "INF:" line, so the line just before them is left out in the second case
    // too.
    std::size_t k = 3;
    if (Ls.size() > 2 && Ls[2].rfind("INF:", 0) == 0) {
      R.StemLines.push_back(Ls[2]);
      k = 4;
    }
    R.StemLines.push_back("Profund   Ramo  Folhas");
    // The words are the depth, the stem and then the leaf groups, which are joined without blanks.
    // "3 1 02 5" becomes "3" right-aligned in 6 places, "1" in 8, two blanks and "025".
    for (; k < Ls.size() && Ls[k] != "FIM"; ++k) {
      const auto W = DescWords(Ls[k]);
      std::string Leaves;
      for (std::size_t j = 2; j < W.size(); ++j) Leaves += W[j];
      R.StemLines.push_back(DescRight(W.size() > 0 ? W[0] : "", 6) + DescRight(W.size() > 1 ? W[1] : "", 8) + "  " +
                            Leaves);
    }
    // k rests on "FIM" here, so k + 1 is the line after it. If "FIM" was never found, k equals the
    // size and the test fails.
    if (k + 1 < Ls.size() && Ls[k + 1].rfind("SUP:", 0) == 0) R.StemLines.push_back(Ls[k + 1]);
  }

  // Freq is null when all values are equal, hence the test before labelling. W, L and U are then 0
  // and the bar vectors empty, while the statistics below are still computed.
  auto C = FrequencyClasses(Aux, 1, SimDescriptiveLimitDigits);
  if (C.Freq) C.Freq->SetMLab("Tabela de Frequências para X");
  R.Freq = std::move(C.Freq);
  R.W = C.W;
  R.L = C.L;
  R.U = C.U;
  R.Mid = std::move(C.Mid);
  R.Count = std::move(C.Count);

  auto V = TqxDFVec::CreateFromArray(Values);
  std::unique_ptr<TqxDFVec> Stats, Five;
  BuildDescriptiveTables(*V, Stats, Five, R.Table);
  R.Sorted.resize(Values.size());
  // Column 1 of the table already holds the sorted values; stopping at N leaves out the "Totais"
  // row.
  for (int i = 1; i <= R.N; ++i) R.Sorted[i - 1] = R.Table->Get(i, 1);
  // Elements 2 and 4 of Five are the quartiles at 0.25 and 0.75.
  R.Fences = BoxFences(R.Sorted, Five->Get(2), Five->Get(4));
  // DescStats: nObs, weight sum, mean, total, variance, sd, se, cv, corrected SS, skewness, kurtosis.
  R.Summary = {Stats->Get(3), Stats->Get(5), Stats->Get(6), Stats->Get(10), Stats->Get(11),
               Five->Get(1),  Five->Get(2),  Five->Get(3),  Five->Get(4),   Five->Get(5)};
  R.Stats = DescRowMatrix("Estatisticas", "Estatísticas da amostra", *Stats,
                          {"nObs", "Soma_Peso", "Media", "Total", "s2", "s", "EPM", "CV", "SQ_Cor", "Assimetria", "Curtose"});
  R.FiveNum = DescRowMatrix("Resumo_5", "Resumo de 5 números", *Five,
                            {"Minimo", "Quartil_1", "Mediana", "Quartil_3", "Maximo"});
  return R;
}

// Classifies the column first, then builds the table from the widths that come back. The same
// LimitDigits goes to both calls, so classes and table limits rest on the same precision.
TqxClassTable FrequencyClasses(TqxDataSet& D, int Column, int LimitDigits) {
  TqxClassTable R;
  const auto Widths = ClassifyColumn(D, Column, FreqSturges, nullptr, LimitDigits);
  // A null or empty result counts as width 0, and the negated test below also stops a NaN width.
  // Either way the caller gets a table with Freq null.
  R.W = Widths && Widths->GetLen() > 0 ? Widths->Get(1) : 0;
  if (!(R.W > 0)) {
    GetNotifier().info(SimAllEqualMessage);
    return R;
  }
  R.Freq = BuildFrequencyTable(Column, -1, D, Widths.get(), true, LimitDigits);
  const int K = R.Freq->RowCount();
  // Column 2 of the first row is the lowest limit and column 3 of the last row the highest;
  // columns 4 and 5 hold the frequency and the relative frequency.
  R.L = R.Freq->Get(1, 2);
  R.U = R.Freq->Get(K, 3);
  for (int k = 1; k <= K; ++k) {
    // Midpoints are stepped from L by the common width: L = 10 and W = 4 give 12, 16, 20.
    R.Mid.push_back(R.L + R.W / 2 + (k - 1) * R.W);
    R.Count.push_back(R.Freq->Get(k, 4));
    R.Relative.push_back(R.Freq->Get(k, 5));
  }
  return R;
}
