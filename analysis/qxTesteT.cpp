/*
 * Runs Student t tests group by group: one mean against a hypothesis value, the difference of two
 * means by pooled and unequal variances, and the same difference by permutation or bootstrap. The
 * three public tests share one path: CheckRun validates the hypotheses, WriteTitle opens the
 * output, a loop over the groups fills a result table row by row, and Keep writes that table and
 * passes it on. The helpers at the top carry gaps through the arithmetic, so an input that cannot
 * be tested gives a row of MissValue cells, not an aborted run. ResamplingTest also leaves its
 * sorted replicates and quantiles in FRuns.
 */
#include "qxTesteT.h"

#include <algorithm>
#include <cmath>

#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFrequencias.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxLevelStats.h"
#include "qxNotifier.h"
#include "qxVec.h"

namespace {

// NaN and infinities count as missing too, so a helper that tests its arguments here passes on
// only finite numbers.
bool TTestMissing(double X) { return IsMissValue(X) || !std::isfinite(X); }

const char* TTestKindSuffix(int Kind) {
  return Kind == TTestLeft ? " - Unilateral à esquerda" : Kind == TTestRight ? " - Unilateral à direita" : " - Bilateral";
}

// Size and Precision are narrowed to eight bits, so both must lie in 0 to 255.
std::unique_ptr<TqxNumeric> TTestCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

// The order of the two levels is fixed by TTestDecision, which writes 0 for the first (not
// rejected) and 1 for the second (rejected).
std::unique_ptr<TqxQualitative> TTestDecisionCol(const std::string& Label, int Size) {
  auto C = std::make_unique<TqxQualitative>("Decisao", Label, static_cast<std::uint8_t>(Size));
  C->AddLevel("NaoRejeita");
  C->AddLevel("Rejeita");
  return C;
}

// Appends a row named Name holding Values (one per column).
void TTestAppendRow(TqxDataSet& T, const std::string& Name, const std::vector<double>& Values) {
  // Rows are 1-based and the table grows by one per call; the row must exist before its name and
  // cells are set.
  const int i = T.GetNRows() + 1;
  T.SetRowCount(i);
  T.SetRowName(i, Name);
  for (std::size_t j = 0; j < Values.size(); ++j) T.Set(i, static_cast<int>(j) + 1, Values[j]);
}

// p of the test of kind Kind for the statistic T with DF degrees of freedom (MissValue for a
// missing T): kind 0 P(t <= T), kind 1 P(t >= T), kind 2 P(|t| >= |T|), each tail computed directly.
double TTestP(double T, double DF, int Kind) {
  if (TTestMissing(T) || TTestMissing(DF) || !(DF > 0)) return MissValue;
  std::uint16_t Status = 0;
  if (Kind == TTestTwoSided) return TDistProb(std::fabs(T), DF, TqxSides::TwoSided, TqxTail::Upper, Status);
  // Folding T to its absolute value swaps the tails when the sign is against the tested side. For
  // the left test, T = -2 asks for P(t <= -2), which is the upper tail at 2, while T = 2 asks for
  // P(t <= 2), the lower tail at 2. Asking for the small tail itself avoids the loss of digits in
  // 1 - p.
  const bool UpperTail = (Kind == TTestLeft) ? T < 0 : T > 0;
  return TDistProb(std::fabs(T), DF, TqxSides::OneSided, UpperTail ? TqxTail::Upper : TqxTail::Lower, Status);
}

// The two-sided Student quantile for Alpha.
double TTestQuantile(double Alpha, double DF) {
  if (TTestMissing(DF) || !(DF > 0)) return MissValue;
  std::uint16_t Status = 0;
  return TDistQuantile(Alpha, DF, 1e-9, TqxTail::Upper, TqxSides::TwoSided, Status);
}

// A p equal to Alpha does not reject: with Alpha 0.05, p = 0.05 gives 0 and p = 0.049 gives 1. A
// missing p leaves the decision missing.
double TTestDecision(double P, double Alpha) { return TTestMissing(P) ? MissValue : (Alpha <= P ? 0 : 1); }

// X - Q S and X + Q S, missing when any part is.
std::pair<double, double> TTestLimits(double X, double Q, double S) {
  // A standard error of zero gives missing limits, not an interval of zero width.
  if (TTestMissing(X) || TTestMissing(Q) || TTestMissing(S) || !(S > 0)) return {MissValue, MissValue};
  return {X - Q * S, X + Q * S};
}

// A zero divisor gives MissValue in place of an infinity. A sample of equal values thus has no T,
// and through TTestOf no p, no decision and no limits either.
double TTestRatio(double A, double B) {
  if (TTestMissing(A) || TTestMissing(B) || !(B > 0)) return MissValue;
  return A / B;
}

// The parts go missing separately: T can be present while P is missing, when the degrees of
// freedom for p are not positive.
struct TTestOutcome {
  double T, P, Lo, Hi;
};

// The statistic Diff / SE, its p for Kind with DFp degrees of freedom, and the 100(1 - Alpha) %
// interval Centre -+ q SE with the quantile q for DFq degrees of freedom; missing parts stay missing.
TTestOutcome TTestOf(double Diff, double SE, double Centre, double DFp, double DFq, int Kind, double Alpha) {
  const double T = TTestRatio(Diff, SE);
  const double P = TTestP(T, DFp, Kind);
  // The interval is two-sided whatever Kind is, so a one-sided test may reject while the
  // hypothesis value lies inside the limits. With 20 degrees of freedom and Alpha 0.05, T = 1.8
  // passes the one-sided bound 1.725 but not the two-sided 2.086.
  const double Q = TTestMissing(T) ? MissValue : TTestQuantile(Alpha, DFq);
  const auto [Lo, Hi] = TTestLimits(Centre, Q, SE);
  return {T, P, Lo, Hi};
}

}  // namespace

// Tests whether two variances are equal, with the larger one on top so that F is at least 1 and
// only the upper tail needs doubling. Every field is MissValue when a variance is not positive or
// a sample has fewer than two values.
TqxFoldedF FoldedFTest(double V1, double N1, double V2, double N2) {
  if (TTestMissing(V1) || TTestMissing(V2) || TTestMissing(N1) || TTestMissing(N2) || !(V1 > 0) || !(V2 > 0) ||
      !(N1 >= 2) || !(N2 >= 2))
    return {MissValue, MissValue, MissValue, MissValue};
  const bool FirstLarger = V1 >= V2;
  const double F = FirstLarger ? V1 / V2 : V2 / V1;
  // The degrees of freedom follow their variances when the ratio is turned over. With V1 = 4, N1 =
  // 10, V2 = 9, N2 = 6 the result is F = 2.25 with DF1 = 5 and DF2 = 9.
  const double DF1 = (FirstLarger ? N1 : N2) - 1, DF2 = (FirstLarger ? N2 : N1) - 1;
  std::uint16_t Status = 0;
  // Twice the upper tail passes 1 when the degrees of freedom differ: a probability stops at 1.
  return {F, DF1, DF2, std::min(1.0, 2 * FDistProb(F, DF1, DF2, TqxTail::Upper, Status))};
}

// ---- one sample -------------------------------------------------------------------------------

TqxOneSample::TqxOneSample(TqxGroupDataSets& Groups, const TqxStoreObjectEvent& Store, TqxBXML_Output* Output,
                           int WeightColumn, std::vector<int> Responses, const void* Sender)
    : FGroups(Groups), FStore(Store), FOutput(Output), FWeight(WeightColumn), FResponses(std::move(Responses)),
      FSender(Sender ? Sender : this) {}

// Decides whether a run can start, and tells the user when it cannot. Callers must stop on false,
// since they index Hypotheses by response without a further check.
bool TqxOneSample::CheckRun(std::vector<double>& Hypotheses) {
  if (FGroups.Count() == 0) {
    GetNotifier().info(TTestNoRowsMessage);
    return false;
  }
  // This changes the caller's vector: an empty one becomes a zero for each response. A vector
  // longer than the responses is accepted and its tail ignored, but a shorter one is refused, not
  // padded.
  if (Hypotheses.empty()) Hypotheses.assign(FResponses.size(), 0.0);
  if (Hypotheses.size() < FResponses.size()) {
    GetNotifier().info(TTestFewHypothesesMessage);
    return false;
  }
  return true;
}

void TqxOneSample::Keep(std::unique_ptr<T_NRC_InterfacedObject> Obj, bool Print, bool Store) {
  // Writing comes first because the next statement gives the object away. An object that is not a
  // TqxMatrix is passed on without being written.
  if (Print && FOutput)
    if (const auto* M = dynamic_cast<const TqxMatrix*>(Obj.get())) FOutput->WriteObject(*M, M->GetName());
  StoreOrFree(std::move(Obj), Store, FStore, FSender);
}

// FOutput may be null: the tests then still compute and store their tables, and every write in
// these methods is guarded in the same way.
void TqxOneSample::WriteTitle(const std::string& Title) {
  if (!FOutput) return;
  FOutput->BeginText();
  FOutput->WriteCenteredTitle(3, Title);
  FOutput->EndText();
}

// Adds one row per group and response to a single table, which is kept once the last group is
// done. Returns false only when CheckRun refuses the run.
bool TqxOneSample::Execute(std::vector<double>& Hypotheses, int Kind, double Alpha) {
  if (!CheckRun(Hypotheses)) return false;
  WriteTitle("Teste t: Comparação entre uma média e um padrão");
  const bool Weighted = FWeight > 0;
  // The position in this list fixes the column read below: the mean is column 1, the count column
  // 5, its standard error column 6, and the sum of weights, when asked for, column 7. A code
  // inserted earlier would shift those reads.
  std::vector<std::int32_t> Codes{0, 2, 4, 5, 7, 8};  // Media, DPadrao, Minimo, Maximo, nObsVal, EPMedia
  if (Weighted) Codes.push_back(15);                  // SomaPeso
  const auto CodeVec = TqxLIVec::CreateFromArray(Codes);
  const auto Cols = TqxLIVec::CreateFromArray({FResponses.begin(), FResponses.end()});

  auto Test = std::make_unique<TqxDataSet>("Teste_t");
  Test->SetMLab(std::string("Teste t para média de uma amostra") + TTestKindSuffix(Kind));
  Test->SetIdentVar("Variavel");
  Test->AppendCol(TTestCol("Media", "Média amostral", 15, 8));
  Test->AppendCol(TTestCol("Val_Hip", "Valor da hipótese", 15, 8));
  Test->AppendCol(TTestCol("Diferenca", "Diferença Media-Val_Hip", 15, 8));
  Test->AppendCol(TTestCol("T", "Valor da estatística T para hipótese H0", 10, 5));
  Test->AppendCol(TTestCol("p", "Probabilidade de ocorrer um valor maior que T observado", 10, 5));
  Test->AppendCol(TTestCol("Alfa", "Prob. erro Tipo I", 8, 4));
  Test->AppendCol(TTestDecisionCol("Decisão ao nível alfa", 6));
  Test->AppendCol(TTestCol("Extr_Inf", "EI do IC para média ao nível 100(1-alfa)%", 15, 8));
  Test->AppendCol(TTestCol("Extr_Sup", "ES do IC para média ao nível 100(1-alfa)%", 15, 8));

  for (int g = 0; g < FGroups.Count(); ++g) {
    TqxDataSet& Group = *FGroups.Item(g);
    std::unique_ptr<TqxGeneral> Stats = Weighted ? Group.WDescStats(*Cols, *CodeVec, FWeight) : Group.DescStats(*Cols, *CodeVec);
    Stats->SetMLab("Estatísticas Descritivas");
    if (PrintData && FOutput) FOutput->WriteObject(Group, Group.GetName());
    if (PrintTest && FOutput) FOutput->WriteObject(*Stats, Stats->GetName());
    for (int i = 1; i <= Stats->GetNRows(); ++i) {
      const double m = Stats->Get(i, 1), n = Stats->Get(i, 5), se = Stats->Get(i, 6);
      // Row i of the statistics belongs to response i, as Cols was built from FResponses in order;
      // the hypotheses use the same order, counted from 0.
      const double h = Hypotheses[static_cast<std::size_t>(i - 1)];
      const double d = TTestMissing(m) ? MissValue : m - h;
      const double DFq = Weighted ? Stats->Get(i, 7) - 1 : n - 1;
      const TTestOutcome R = TTestOf(d, se, m, TTestMissing(n) ? MissValue : n - 1,
                                     TTestMissing(DFq) ? MissValue : DFq, Kind, Alpha);
      TTestAppendRow(*Test, Stats->GetRowName(i), {m, h, d, R.T, R.P, Alpha, TTestDecision(R.P, Alpha), R.Lo, R.Hi});
    }
    if (StoreData) FGroups.Store(g, FStore, FSender);
  }
  Keep(std::move(Test), PrintTest, StoreTest);
  return true;
}

// ---- two samples ------------------------------------------------------------------------------

TqxTwoSample::TqxTwoSample(TqxGroupDataSets& Groups, const TqxStoreObjectEvent& Store, TqxBXML_Output* Output,
                           int WeightColumn, std::vector<int> Responses, std::vector<int> Factors, const void* Sender)
    : TqxOneSample(Groups, Store, Output, WeightColumn, std::move(Responses), Sender), FFactors(std::move(Factors)) {}

// Gives each response a pooled-variance row for every factor with exactly two levels. When the
// variances differ at 5 %, the F test is written out and a second row, named with the suffix
// "_Het", repeats the test without pooling.
bool TqxTwoSample::Execute(std::vector<double>& Hypotheses, int Kind, double Alpha) {
  if (!CheckRun(Hypotheses)) return false;
  WriteTitle("Teste t: Comparação entre duas médias");
  const bool Weighted = FWeight > 0;
  const auto Cols = TqxLIVec::CreateFromArray({FResponses.begin(), FResponses.end()});
  const auto Facts = TqxLIVec::CreateFromArray({FFactors.begin(), FFactors.end()});

  auto Test = std::make_unique<TqxDataSet>("Teste_t");
  Test->SetMLab(std::string("Teste t para comparação entre médias de duas amostras independentes") + TTestKindSuffix(Kind));
  Test->SetIdentVar("Variável");
  Test->AppendCol(TTestCol("Diferenca", "Diferença entre as médias", 15, 8));
  Test->AppendCol(TTestCol("Val_Hip", "Valor da hipótese", 9, 5));
  Test->AppendCol(TTestCol("Dif_Hip", "Diferença entre as médias e o valor da hipótese", 15, 8));
  Test->AppendCol(TTestCol("Variancia", "Variância da comparação", 15, 8));
  Test->AppendCol(TTestCol("G_Lib", "Graus de liberdade da variância combinada", 9, 6));
  Test->AppendCol(TTestCol("T", "Valor da estatística T para hipótese", 10, 5));
  Test->AppendCol(TTestCol("p", "Probabilidade de ocorrer um valor maior que T observado", 10, 4));
  Test->AppendCol(TTestCol("Alfa", "Prob. erro Tipo I", 8, 4));
  Test->AppendCol(TTestDecisionCol("Decisão ao nível Alfa", 7));
  Test->AppendCol(TTestCol("Extr_Inf", "EI do IC para diferença ao nível 100(1-alfa)%", 15, 8));
  Test->AppendCol(TTestCol("Extr_Sup", "ES do IC para diferença ao nível 100(1-alfa)%", 15, 8));

  for (int g = 0; g < FGroups.Count(); ++g) {
    TqxDataSet& Group = *FGroups.Item(g);
    const int NRows = Group.GetNRows();
    std::unique_ptr<TqxGeneral> Stats = Weighted ? WeightedLevelStats(Group, *Facts, 1, NRows, FWeight, *Cols)
                                                 : LevelStats(Group, *Facts, 1, NRows, *Cols);
    Stats->SetMLab("Estatísticas Descritivas");
    if (PrintData && FOutput) FOutput->WriteObject(Group, Group.GetName());
    if (PrintTest && FOutput) FOutput->WriteObject(*Stats, Stats->GetName());
    // Each response takes a block of columns that starts with mean and variance. For the second
    // response the block starts at column 4 without weights, with the count in column 6, and at
    // column 5 with weights, with the sum of weights in column 8.
    const int Width = Weighted ? 4 : 3;  // columns per response
    const int CountCol = Weighted ? 3 : 2;  // the weighted count is the sum of weights
    int FirstRow = 1;
    for (int F : FFactors) {
      const auto* Factor = dynamic_cast<const TqxFactor*>(Group.GetCol(F));
      const int Levels = Factor ? Factor->LevelCount() : 0;
      // A factor with another number of levels, or a column that is not a factor, adds no row and
      // no message here.
      if (Levels == 2) {
        for (std::size_t r = 0; r < FResponses.size(); ++r) {
          const int c = static_cast<int>(r) * Width + 1;
          const double m1 = Stats->Get(FirstRow, c), m2 = Stats->Get(FirstRow + 1, c);
          const double v1 = Stats->Get(FirstRow, c + 1), v2 = Stats->Get(FirstRow + 1, c + 1);
          const double n1 = Stats->Get(FirstRow, c + CountCol), n2 = Stats->Get(FirstRow + 1, c + CountCol);
          const double h = Hypotheses[r];
          const std::string Name = Group.GetColName(FResponses[r]);
          const bool Valid = !TTestMissing(m1) && !TTestMissing(m2) && !TTestMissing(v1) && !TTestMissing(v2) &&
                             !TTestMissing(n1) && !TTestMissing(n2);
          const double D = Valid ? m1 - m2 : MissValue;
          const double DH = Valid ? D - h : MissValue;
          const double GL = Valid ? n1 + n2 - 2 : MissValue;
          // The pooled variance weighs each variance by its degrees of freedom. With n1 = 5, v1 =
          // 4, n2 = 7, v2 = 10 it is (16 + 60) / 10 = 7.6, and the standard error is sqrt((1/5 +
          // 1/7) * 7.6), about 1.61.
          const double S2 = Valid && GL > 0 ? ((n1 - 1) * v1 + (n2 - 1) * v2) / GL : MissValue;
          const double SE = TTestMissing(S2) ? MissValue : std::sqrt((1 / n1 + 1 / n2) * S2);
          // T is computed from DH, the difference less the hypothesis, but the interval is centred
          // on D, so its limits are for the difference itself.
          const TTestOutcome R = TTestOf(DH, SE, D, GL, GL, Kind, Alpha);
          TTestAppendRow(*Test, Name, {D, h, DH, S2, GL, R.T, R.P, Alpha, TTestDecision(R.P, Alpha), R.Lo, R.Hi});

          const TqxFoldedF FT = Valid ? FoldedFTest(v1, n1, v2, n2) : TqxFoldedF{MissValue, MissValue, MissValue, MissValue};
          const double Fv = FT.F, pF = FT.P;
          // The 5 % level is fixed and does not follow Alpha. A missing p also ends the work on
          // this response; past this point both variances are positive and both counts at least 2,
          // so the divisions below have nonzero denominators.
          if (TTestMissing(pF) || !(pF < 0.05)) continue;
          if (FOutput) {
            TqxGeneral M(1, 6);
            M.SetName("Teste_F");
            M.SetMLab("Teste F bilateral (5%) para as variâncias");
            M.SetRowName(1, "Valores");
            M.SetColNames({"Var_1", "Var_2", "GL_1", "GL_2", "F", "p"});
            // Variances and degrees of freedom stand in level order, while F is always larger over
            // smaller: variances 2 and 20 are shown in that order with F = 10.
            const double Row[] = {v1, v2, n1 - 1, n2 - 1, Fv, pF};
            for (int j = 0; j < 6; ++j) M.Set(1, j + 1, Row[j]);
            FOutput->WriteObject(M, M.GetName());
          }
          const double e1 = v1 / n1, e2 = v2 / n2;
          const double V = e1 + e2;
          // Welch-Satterthwaite degrees of freedom, usually not a whole number. With v1 = 2, v2 =
          // 20 and n1 = n2 = 10, V is 2.2 and GW is 4.84 / (0.04/9 + 4/9), about 10.8, against 18
          // for the pooled test.
          const double GW = V * V / (e1 * e1 / (n1 - 1) + e2 * e2 / (n2 - 1));
          const TTestOutcome W = TTestOf(DH, std::sqrt(V), D, GW, GW, Kind, Alpha);
          TTestAppendRow(*Test, Name + "_Het",
                         {D, h, DH, V, GW, W.T, W.P, Alpha, TTestDecision(W.P, Alpha), W.Lo, W.Hi});
        }
      }
      // The statistics hold the levels of all factors one below the other, so the row must advance
      // past skipped factors too. After a factor with 3 levels, the next one is read from rows 4
      // and 5.
      FirstRow += Levels;
    }
    if (StoreData) FGroups.Store(g, FStore, FSender);
  }
  Keep(std::move(Test), PrintTest, StoreTest);
  return true;
}

// Tests the difference of two means against a distribution built from the data. For each group,
// two-level factor and response it draws Repetitions - 1 new differences, counts how many are at
// least as extreme as the observed one, and takes that share as p. Weights are not used.
bool TqxTwoSample::ResamplingTest(std::vector<double>& Hypotheses, int Kind, bool Permutation, int Repetitions,
                                  double Alpha) {
  // Earlier runs are dropped before the checks, so a refused call leaves FRuns empty.
  FRuns.clear();
  if (Repetitions < TTestMinRepetitions || Repetitions > TTestMaxRepetitions) {
    GetNotifier().info(TTestRepetitionsMessage);
    return false;
  }
  if (!CheckRun(Hypotheses)) return false;
  WriteTitle(Permutation ? "Teste de Permutação Para Diferença de Médias" : "Teste Bootstrap Para Diferença de Médias");
  TqxLinear Random;
  const int r = Repetitions;
  // Summaries are held back until all groups are done, so in the output they follow the
  // distributions and charts of every response.
  std::vector<std::unique_ptr<TqxDataSet>> Summaries;

  for (int g = 0; g < FGroups.Count(); ++g) {
    TqxDataSet& Group = *FGroups.Item(g);
    if (PrintData && FOutput) FOutput->WriteObject(Group, Group.GetName());
    for (int F : FFactors) {
      const auto* Factor = dynamic_cast<const TqxFactor*>(Group.GetCol(F));
      if (!Factor || Factor->LevelCount() != 2) {
        if (FOutput) {
          FOutput->BeginText();
          FOutput->WriteText("O fator " + Group.GetColName(F) + " não possui exatamente dois níveis: não foi testado");
          FOutput->EndText();
        }
        continue;
      }
      // The first two columns take their names from the factor's levels, so each group and factor
      // needs a table of its own.
      auto Sum = std::make_unique<TqxDataSet>("TesteCas");
      Sum->SetMLab(std::string("Teste de casualização para comparação entre médias de dos conjuntos de valores") +
                   TTestKindSuffix(Kind));
      Sum->SetIdentVar("Variável");
      Sum->AppendCol(TTestCol(Factor->GetLevel(0), "Nome do grupo 1", 15, 8));
      Sum->AppendCol(TTestCol(Factor->GetLevel(1), "Nome do grupo 2", 15, 8));
      Sum->AppendCol(TTestCol("Dif_Obs", "Diferença entre as médias observadas", 15, 8));
      Sum->AppendCol(TTestCol("Val_Hip", "Valor da hipótese", 9, 5));
      Sum->AppendCol(TTestCol("Repet", "Número de permutações realizadas", 15, 8));
      Sum->AppendCol(TTestCol("Nulidade", "Número de ocorrências da nulidade", 15, 8));
      Sum->AppendCol(TTestCol("Prop", "Proporção de ocorrências da nulidade", 9, 6));
      Sum->AppendCol(TTestCol("Alfa", "Nível descritivo para decisão", 8, 4));
      Sum->AppendCol(TTestDecisionCol("Decisão ao nível Alfa", 7));

      for (std::size_t k = 0; k < FResponses.size(); ++k) {
        const int Col = FResponses[k];
        const double h = Hypotheses[k];
        std::vector<double> Pool;
        int n1 = 0;
        // Sample 1 first, then sample 2; rows without a value or a level take no part.
        for (int Level = 0; Level < 2; ++Level)
          for (int i = 1; i <= Group.GetNRows(); ++i) {
            const double x = Group.Get(i, Col);
            if (TTestMissing(x) || CellLevelCode(Group.Get(i, F), 2) != Level) continue;
            // Adding the hypothesis to the second sample makes the tested statement "equal means",
            // which is what mixing the values assumes. With h = 2 and raw means 12 and 9, the
            // second mean becomes 11 and Obs is 1.
            Pool.push_back(Level == 1 ? x + h : x);
            if (Level == 0) ++n1;
          }
        const int N = static_cast<int>(Pool.size()), n2 = N - n1;
        const std::string Name = Group.GetColName(Col);
        // An empty sample would make Mean divide by zero. The response keeps a row of missing
        // results but adds no entry to FRuns, so FRuns can be shorter than the summaries.
        if (n1 == 0 || n2 == 0) {
          TTestAppendRow(*Sum, Name, {MissValue, MissValue, MissValue, h, static_cast<double>(r), MissValue, MissValue,
                                      Alpha, MissValue});
          continue;
        }
        // Summing in long double keeps rounding small where the platform's type is wider than
        // double; Count must not be zero.
        auto Mean = [](const double* First, int Count) {
          long double S = 0;
          for (int i = 0; i < Count; ++i) S += First[i];
          return static_cast<double>(S / Count);
        };
        const double Mean1 = Mean(Pool.data(), n1), Mean2 = Mean(Pool.data() + n1, n2);
        const double Obs = Mean1 - Mean2;
        double Scale = 0;
        for (double x : Pool) Scale = std::max(Scale, std::fabs(x));

        TqxResamplingRun Run;
        Run.Response = Name;
        Run.Replicates.reserve(static_cast<std::size_t>(r));
        // The observed difference is itself the first replicate, so the loop starts at 2 and p
        // cannot be zero: with 1000 repetitions the smallest is 0.001 one-sided and 0.002
        // two-sided.
        Run.Replicates.push_back(Obs);
        // Work is not restored between repetitions: a shuffle that starts from any order gives an
        // equally random split. Pool stays untouched because the bootstrap draws from it each
        // time.
        std::vector<double> Work = Pool, Draw(static_cast<std::size_t>(N));
        for (int rep = 2; rep <= r; ++rep) {
          if (Permutation) {
            // A partial shuffle: the first n1 places get values drawn from the places not yet taken.
            for (int i = 0; i < n1; ++i) std::swap(Work[static_cast<std::size_t>(i)], Work[static_cast<std::size_t>(Random.NextInt(i, N - 1))]);
            // The values not drawn form the second sample, so each value is used exactly once.
            // Only membership matters to the means, which is why shuffling the first n1 places is
            // enough.
            Run.Replicates.push_back(Mean(Work.data(), n1) - Mean(Work.data() + n1, n2));
          } else {
            // Both samples are drawn with replacement from the joint pool, so a value may appear
            // several times, or in both samples.
            for (int i = 0; i < N; ++i) Draw[static_cast<std::size_t>(i)] = Pool[static_cast<std::size_t>(Random.NextInt(0, N - 1))];
            Run.Replicates.push_back(Mean(Draw.data(), n1) - Mean(Draw.data() + n1, n2));
          }
        }
        // Replicates within 1E-12 (relative to the data's size) of the observed value are ties:
        // sums of the same values in another order differ in the last bits.
        const double Tol = 1e-12 * std::max({std::fabs(Obs), Scale, 1e-300});
        // A tie counts on both sides, so GE + LE can exceed r. The observed value is among the
        // replicates, hence both end at 1 or more.
        int GE = 0, LE = 0;
        for (double x : Run.Replicates) {
          if (x >= Obs - Tol) ++GE;
          if (x <= Obs + Tol) ++LE;
        }
        // The two-sided count doubles the smaller side and stops at r, so that the proportion
        // stays within 1. With r = 1000, GE = 30 and LE = 975, K is 60 and p is 0.06, which does
        // not reject at 0.05.
        const int K = Kind == TTestLeft ? LE : Kind == TTestRight ? GE : std::min(r, 2 * std::min(GE, LE));
        const double Prop = static_cast<double>(K) / r;
        TTestAppendRow(*Sum, Name, {Mean1, Mean2, Obs, h, static_cast<double>(r), static_cast<double>(K), Prop, Alpha,
                                    Prop >= Alpha ? 0.0 : 1.0});

        // Sorting puts the replicates in order for the quantiles and is also how they stay in
        // FRuns; from here on the first entry is the minimum, no longer the observed difference.
        std::sort(Run.Replicates.begin(), Run.Replicates.end());
        auto Sorted = TqxDFVec::CreateFromArray(Run.Replicates);
        // These twelve probabilities match the twelve column names below one for one, with 0 and 1
        // giving the minimum and maximum. A change here needs the same change in the names and in
        // the loop bound.
        auto Q = TqxDFVec::CreateFromArray({0, 0.025, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975, 0.99, 1});
        // The quantiles replace the probabilities in Q, which is read back from the same positions
        // below.
        Sorted->Quantiles(*Q);
        auto Perc = std::make_unique<TqxGeneral>(1, 12);
        Perc->SetName("D_Perc");
        Perc->SetMLab("Percentis dos desvios");
        Perc->SetRowName(1, "Quantis");
        Perc->SetColNames({"Minimo", "Perc025", "Perc05", "Perc10", "Perc25", "Perc50", "Perc75", "Perc90", "Perc95",
                           "Perc975", "Perc99", "Maximo"});
        for (int j = 1; j <= 12; ++j) {
          Perc->Set(1, j, Q->Get(j));
          Run.Quantiles.push_back(Q->Get(j));
        }
        Sorted->Name = Name;
        std::unique_ptr<TqxDataSet> Dist = BuildVectorFrequencyTable(*Sorted);
        if (PrintTest) {
          // The histogram of the replicates, its classes named by their lower limits; with a
          // store event the window goes to the object tree, which owns it from then on.
          std::unique_ptr<IqxChartWindow> Window = GetChartBuilder().PlotHistogram(*Dist, "L_Inf", {"Fq_Rel"});
          if (FOutput) FOutput->WriteObject(*Dist, Dist->GetName());
          if (Window) {
            if (FOutput) FOutput->WriteObject(Window->AsBlock());
            if (FStore) Window->AddToTree();
          }
          if (FOutput) FOutput->WriteObject(*Perc, Perc->GetName());
        }
        // Run is moved out here, so its replicates and quantiles must be complete by this point.
        FRuns.push_back(std::move(Run));
      }
      Summaries.push_back(std::move(Sum));
    }
    if (StoreData) FGroups.Store(g, FStore, FSender);
  }
  // Every summary made is written and kept, one per group and factor.
  for (std::unique_ptr<TqxDataSet>& Sum : Summaries) Keep(std::move(Sum), PrintTest, StoreTest);
  return true;
}
