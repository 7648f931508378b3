// The distribution-calculator leaves run headless: every table each leaf writes, its numbers
// against R, the charts through the recording builder.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxProbDistNodes.h"
#include "qxProbWeibull.h"
#include "qxVec.h"

using namespace probdist;

namespace {

// A written table as the user reads it.
struct PdnTable {
  std::string Name, Label;
  std::vector<std::string> RowNames, ColNames;
  // Row by row, including the leading row of values where the table has one.
  std::vector<std::vector<double>> Cells;
  // Takes indices from 1, as the matrices do, and shifts them for the vectors. Nothing checks the
  // range, so tests assert the number of rows or columns before reading cells that may be absent.
  double At(int i, int j) const { return Cells[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; }
};

// Everything one run of a node leaves behind: its output, its charts and copies of its tables.
// Builder is declared before Scope so that the scope, destroyed first, never outlives the builder
// it refers to. When a test holds several runs, charts go to the newest one. A node keeps the
// address of Out, so the run is declared before its node.
struct PdnRun {
  TqxBXML_Output Out;
  TqxRecordingChartBuilder Builder;
  std::unique_ptr<TqxChartBuilderScope> Scope = std::make_unique<TqxChartBuilderScope>(Builder);
  std::vector<PdnTable> Tables;
  void Attach(TqxBaseNode& N) {
    // The sink copies names and cells out of the matrix, so tests can read a table after the node
    // has finished with it. It captures this, so a run must stay where it is once a node is
    // attached.
    N.TableSink = [this](const TqxGeneral& M) {
      PdnTable T;
      T.Name = M.GetName();
      T.Label = M.GetMLab();
      for (int i = 1; i <= M.GetNRows(); ++i) {
        T.RowNames.push_back(M.GetRowName(i));
        std::vector<double> R;
        for (int j = 1; j <= M.GetNCols(); ++j) R.push_back(M.Get(i, j));
        T.Cells.push_back(R);
      }
      for (int j = 1; j <= M.GetNCols(); ++j) T.ColNames.push_back(M.GetColName(j));
      Tables.push_back(T);
    };
  }
  // Gives the first table of that name, or null. The pointer leads into Tables and a later table
  // can move the storage, so look tables up after the last Execute. Where several tables share a
  // name, as for Bernoulli, go by position instead.
  const PdnTable* Find(const std::string& Name) const {
    for (const auto& T : Tables)
      if (T.Name == Name) return &T;
    return nullptr;
  }
};

// Builds the node from the leaf description with this caption, compared as text. An unknown
// caption records a failure and gives null, which is why the tests that loop over captions assert
// the pointer.
std::unique_ptr<TqxContLeafNode> PdnCont(TqxBXML_Output& Out, const std::string& Caption) {
  for (const auto& L : ContinuousLeaves())
    if (Caption == L.Caption) return std::make_unique<TqxContLeafNode>(&Out, L);
  ADD_FAILURE() << Caption;
  return nullptr;
}
// The same lookup among the discrete leaves. It has to be a separate one because "Uniforme" is a
// caption in both lists.
std::unique_ptr<TqxDiscLeafNode> PdnDisc(TqxBXML_Output& Out, const std::string& Caption) {
  for (const auto& L : DiscreteLeaves())
    if (Caption == L.Caption) return std::make_unique<TqxDiscLeafNode>(&Out, L);
  ADD_FAILURE() << Caption;
  return nullptr;
}

// Puts a node in the state of a completed form: lists parsed, Ready set. An empty Y leaves YValues
// null, and the discrete leaves then tabulate over a range of their own. Output flags are not
// touched, so tests set them separately.
void PdnSet(TqxBaseNode& N, const std::vector<std::string>& Params, const std::string& Y) {
  N.Ready = true;
  // Addresses of the three parameter members, so that the loop can fill them by index; Params may
  // hold at most three lists, and members beyond its length keep what they had.
  std::unique_ptr<TqxDFVec>* P[3] = {&N.P1, &N.P2, &N.P3};
  for (std::size_t k = 0; k < Params.size(); ++k) *P[k] = StrToDFVec(Params[k]);
  N.YValues = Y.empty() ? nullptr : StrToDFVec(Y);
}

// Relative comparison. The floor of 1e-300 keeps the band from vanishing when Want is 0, but it is
// so narrow that such a cell must in effect be exactly 0. A NaN fails as well, since no comparison
// with it holds.
void PdnNear(double Got, double Want, double Rel, const std::string& What) {
  EXPECT_LE(std::fabs(Got - Want), Rel * std::max(1e-300, std::fabs(Want))) << What << " got " << Got << " want " << Want;
}

}  // namespace

TEST(ProbDistNodes, NormalTablesOverTheCombinations) {
  PdnRun R;
  auto N = PdnCont(R.Out, "Normal");
  R.Attach(*N);
  PdnSet(*N, {"0 1", "1 2"}, "1.96 0");
  N->Cumulative = true;
  N->Density = true;
  // A single Execute writes one table for each flag set, here the distribution function and the
  // density, over the same parameter rows.
  N->Execute();
  const PdnTable* F = R.Find("PAcum");
  const PdnTable* D = R.Find("Densidade");
  ASSERT_TRUE(F && D);
  EXPECT_EQ(F->ColNames, (std::vector<std::string>{"Media", "D_Padrao", "y1", "y2"}));
  // One row of y values and 2 × 2 combinations.
  ASSERT_EQ(F->Cells.size(), 5u);
  EXPECT_EQ(F->RowNames[0], "y");
  EXPECT_EQ(F->At(1, 1), MissValue);
  EXPECT_EQ(F->At(1, 2), MissValue);
  EXPECT_EQ(F->At(1, 3), 0);
  EXPECT_EQ(F->At(1, 4), 1.96);
  // R: pnorm(c(0, 1.96), m, s) and dnorm(c(0, 1.96), m, s)
  const double WantF[4][2] = {{0.5, 0.9750021048517796},
                              {0.5, 0.8364569406723077},
                              {0.158655253931457, 0.8314723925331622},
                              {0.3085375387259869, 0.6843863034837774}};
  const double WantD[4][2] = {{0.3989422804014327, 0.05844094433345147},
                              {0.1994711402007164, 0.1234047452835214},
                              {0.2419707245191434, 0.2516443410981171},
                              {0.1760326633821498, 0.1777662642529985}};
  // Combinations in table order, the second parameter varying fastest; table row r, from 2 to 5,
  // belongs to entry r − 2.
  const double Pars[4][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}};
  for (int r = 2; r <= 5; ++r) {
    EXPECT_EQ(F->RowNames[static_cast<std::size_t>(r - 1)], "F(y)");
    EXPECT_EQ(D->RowNames[static_cast<std::size_t>(r - 1)], "f(y)");
    EXPECT_EQ(F->At(r, 1), Pars[r - 2][0]);
    EXPECT_EQ(F->At(r, 2), Pars[r - 2][1]);
    for (int i = 0; i < 2; ++i) {
      PdnNear(F->At(r, 3 + i), WantF[r - 2][i], 1e-12, "F");
      PdnNear(D->At(r, 3 + i), WantD[r - 2][i], 1e-12, "f");
    }
  }
  // Execute reorders the node's own vector, so a caller that needs the typed order has to keep a
  // copy.
  EXPECT_EQ(VectorText(*N->YValues), "0 1.96");   // sorted in place
}

// One row per leaf: parameters, two values of y, a probability, then R's F(y1), F(y2), Q(p),
// f(y1), mean and standard deviation (R 4: p*, q*, d* and the closed-form moments).
struct PdnLeafCase {
  const char* Caption;
  // Parameters in the order of the leaf's fields, for instance location, scale, shape for the
  // three-parameter Weibull.
  std::vector<double> Pars;
  // Y1 lies below Y2, as the table sorts them; P is the probability for which Q is the quantile,
  // and D1 is the density at Y1.
  double Y1, Y2, P, F1, F2, Q, D1, Mean, Sd;
};

TEST(ProbDistNodes, EveryContinuousLeafAgainstR) {
  const std::vector<PdnLeafCase> Cases = {
    {"Beta", {2, 3}, 0.20000000000000001, 0.59999999999999998, 0.29999999999999999, 0.18080000000000004, 0.82079999999999997, 0.2723839420751053, 1.536, 0.40000000000000002, 0.20000000000000001},
    {"Exponencial (Um Parâmetro)", {2}, 0.29999999999999999, 1.1000000000000001, 0.29999999999999999, 0.45118836390597356, 0.8891968416376661, 0.17833747196936617, 1.0976232721880528, 0.5, 0.5},
    {"Exponencial (Dois Parâmetros)", {1, 2}, 1.3, 2.1000000000000001, 0.29999999999999999, 0.45118836390597361, 0.8891968416376661, 1.1783374719693662, 1.0976232721880528, 1.5, 0.5},
    {"F Snedecor", {5, 10}, 0.69999999999999996, 1.8999999999999999, 0.29999999999999999, 0.3640224729731375, 0.81865539100509133, 0.60260311083603524, 0.63952006988130983, 1.25, 1.1636866703140785},
    {"Gama (Um Parâmetro)", {2.5}, 0.69999999999999996, 3.8999999999999999, 0.29999999999999999, 0.075686727198333054, 0.83239206864868742, 1.4999540663799533, 0.21877854159757579, 2.5, 1.5811388300841898},
    {"Gama (Dois Parâmetros)", {2, 3}, 0.69999999999999996, 7.9000000000000004, 0.29999999999999999, 0.0055089333844656665, 0.75447848398659745, 3.827551588254126, 0.021581072747635602, 6, 3.4641016151377544},
    {"Gama (Três Parâmetros)", {1, 2, 3}, 1.7, 8.9000000000000004, 0.29999999999999999, 0.0055089333844656665, 0.75447848398659745, 4.827551588254126, 0.021581072747635602, 7, 3.4641016151377544},
    {"Gumbel Padronizada", {}, -0.5, 1.2, 0.29999999999999999, 0.19229564554796491, 0.73993405478360619, -0.18562675886236574, 0.31704192107794216, 0.57721566490153231, 1.2825498301618641},
    {"Gumbel (Dois Parâmetros)", {1, 2}, -0.5, 3.2000000000000002, 0.29999999999999999, 0.12039226207982957, 0.71686260347486219, 0.62874648227526853, 0.12743521041151834, 2.1544313298030646, 2.5650996603237282},
    {"Lognormal (Dois Parâmetros)", {0.5, 0.80000000000000004}, 0.69999999999999996, 3.8999999999999999, 0.29999999999999999, 0.1421198615089454, 0.85908571599614625, 1.0838067257408528, 0.40152995873005293, 2.2704998375324061, 2.1497699638087386},
    {"Lognormal (Três Parâmetros)", {1, 0.5, 0.80000000000000004}, 1.7, 4.9000000000000004, 0.29999999999999999, 0.1421198615089454, 0.85908571599614625, 2.0838067257408528, 0.40152995873005293, 3.2704998375324061, 2.1497699638087386},
    {"Normal", {1, 2}, -0.69999999999999996, 3.8999999999999999, 0.29999999999999999, 0.19766254312269238, 0.9264707403903516, -0.048801025416081334, 0.13899244306549824, 1, 2},
    {"Normal Padrão", {}, -0.69999999999999996, 1.8999999999999999, 0.29999999999999999, 0.24196365222307298, 0.97128344018399815, -0.52440051270804067, 0.31225393336676127, 0, 1},
    {"Qui Quadrado", {4}, 0.69999999999999996, 6.9000000000000004, 0.29999999999999999, 0.048671078879736866, 0.85873191811759764, 2.1946984214069833, 0.12332041570077486, 4, 2.8284271247461903},
    {"Semi-Normal", {2}, 0.20000000000000001, 0.90000000000000002, 0.29999999999999999, 0.31084348322064836, 0.92813936177414846, 0.19266023320378381, 1.4730805612132933, 0.3989422804014327, 0.30140513749454345},
    {"t Student", {5}, -0.69999999999999996, 1.8999999999999999, 0.29999999999999999, 0.25757447415740825, 0.94206834794933592, -0.55942964446936105, 0.28676545757669791, 0, 1.2909944487358056},
    {"Uniforme", {1, 4}, 1.7, 3.8999999999999999, 0.29999999999999999, 0.23333333333333331, 0.96666666666666667, 1.8999999999999999, 0.33333333333333331, 2.5, 0.86602540378443871},
    {"Weibull Um Parâmetro", {1.5}, 0.69999999999999996, 1.8999999999999999, 0.29999999999999999, 0.44326283056188265, 0.92712205787379154, 0.5029387149157184, 0.6986996024319021, 0.90274529295093364, 0.61293579175467616},
    {"Weibull Dois Parâmetros", {2, 1.5}, 0.69999999999999996, 3.8999999999999999, 0.29999999999999999, 0.18703139987161002, 0.93432433438867268, 1.0058774298314368, 0.36071903246357728, 1.8054905859018673, 1.2258715835093523},
    {"Weibull Três Parâmetros", {1, 2, 1.5}, 1.7, 4.9000000000000004, 0.29999999999999999, 0.18703139987161002, 0.93432433438867268, 2.005877429831437, 0.36071903246357728, 2.8054905859018673, 1.2258715835093523},
  };
  // A leaf added to the list without a case here fails at once instead of going untested.
  ASSERT_EQ(Cases.size(), ContinuousLeaves().size());
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    PdnRun R;
    auto N = PdnCont(R.Out, C.Caption);
    ASSERT_TRUE(N);
    R.Attach(*N);
    std::vector<std::string> Pars;
    // The numbers go through text as a user's would. They have to come back unchanged, because the
    // parameter columns are compared exactly further down.
    for (double V : C.Pars) Pars.push_back(FormatFloatShortest(V, 0));
    // The larger value goes in first, so finding F(y1) in the first result column also proves the
    // sorting.
    PdnSet(*N, Pars, FormatFloatShortest(C.Y2, 0) + " " + FormatFloatShortest(C.Y1, 0));
    N->Cumulative = N->Complement = N->Density = N->Measures = true;
    N->Execute();
    // Quantiles need a run of their own because YValues changes meaning: it now holds the
    // probability 0.3 instead of values of y. The other flags are cleared so that they do not
    // write tables for 0.3 taken as a y.
    N->Quantiles = true;
    N->Cumulative = N->Complement = N->Density = N->Measures = false;
    N->YValues = StrToDFVec(FormatFloatShortest(C.P, 0));
    N->Execute();
    // The log-normal objects' F comes from their own erfc and the Gumbel objects' mean from a
    // 7-digit Euler constant: both agree with R to 1e-7 only (a matter of the distribution objects).
    const std::string Cap = C.Caption;
    const double TolF = Cap.rfind("Lognormal", 0) == 0 ? 1e-7 : 1e-10;
    const double TolM = Cap.rfind("Gumbel", 0) == 0 ? 1e-7 : 1e-10;
    // Off counts the parameter columns; o is the same number as an int for At, where the first
    // result is column o + 1.
    const std::size_t Off = C.Pars.size();
    const int o = static_cast<int>(Off);
    const PdnTable* F = R.Find("PAcum");
    const PdnTable* D = R.Find("Densidade");
    const PdnTable* Q = R.Find("Quantis");
    // The complement table goes by either of two names depending on the leaf, so Find with one
    // name would not do.
    const PdnTable* Cm = nullptr;
    for (const auto& T : R.Tables)
      if (T.Name == "ProbCompl" || T.Name == "Compl") Cm = &T;
    ASSERT_TRUE(F && D && Q && Cm);
    // The row of values and the row of the single combination.
    ASSERT_EQ(F->Cells.size(), 2u);
    for (std::size_t k = 0; k < Off; ++k) EXPECT_EQ(F->Cells[1][k], C.Pars[k]);
    PdnNear(F->At(2, o + 1), C.F1, TolF, "F(y1)");
    PdnNear(F->At(2, o + 2), C.F2, TolF, "F(y2)");
    // The reference is formed from R's F: for Beta, 1 − 0.1808 = 0.8192.
    PdnNear(Cm->At(2, o + 1), 1 - C.F1, TolF, "1-F(y1)");
    PdnNear(D->At(2, o + 1), C.D1, 1e-10, "f(y1)");
    EXPECT_EQ(Q->RowNames[1], "y");
    PdnNear(Q->At(2, o + 1), C.Q, 1e-8, "Q(p)");
    // The measures: the five columns after the parameters.
    const PdnTable* M = &R.Tables.front();
    // The measures table is the first one written and has no row of values, so its single row is
    // the combination itself.
    ASSERT_EQ(M->Cells.size(), 1u);
    ASSERT_EQ(M->ColNames.size(), Off + 5);
    // The mean is the first column after the parameters and the standard deviation the third.
    PdnNear(M->At(1, o + 1), C.Mean, TolM, "mean");
    PdnNear(M->At(1, o + 3), C.Sd, 1e-10, "sd");
    for (std::size_t k = 0; k < Off; ++k) EXPECT_EQ(M->Cells[0][k], C.Pars[k]);
  }
}

TEST(ProbDistNodes, StandardNormalQuantileAndExponentialRowNames) {
  PdnRun R;
  auto N = PdnCont(R.Out, "Normal Padrão");
  R.Attach(*N);
  // No parameter lists at all: this leaf is complete with its values alone, and Ready is set all
  // the same.
  PdnSet(*N, {}, "0.975");
  N->Quantiles = true;
  N->Execute();
  ASSERT_EQ(R.Tables.size(), 1u);
  const PdnTable& Q = R.Tables[0];
  EXPECT_EQ(Q.Name, "Quantis");
  // With no parameter there is no leading column, and the heading is p1 instead of y1 because the
  // values given are probabilities.
  EXPECT_EQ(Q.ColNames, std::vector<std::string>{"p1"});
  EXPECT_EQ(Q.RowNames, (std::vector<std::string>{"p", "y"}));
  EXPECT_EQ(Q.At(1, 1), 0.975);
  PdnNear(Q.At(2, 1), 1.959963984540054, 1e-12, "qnorm(0.975)");   // R qnorm(0.975)

  PdnRun E;
  auto X = PdnCont(E.Out, "Exponencial (Um Parâmetro)");
  E.Attach(*X);
  // The same 0.5 serves as a value of y in the first run and as a probability in the second.
  PdnSet(*X, {"2"}, "0.5");
  X->Cumulative = X->Complement = X->Density = true;
  X->Execute();
  // Flags stay set between runs; left on, they would write their three tables again and the count
  // below would be 7 instead of 4.
  X->Cumulative = X->Complement = X->Density = false;
  X->Quantiles = true;
  X->Execute();
  ASSERT_EQ(E.Tables.size(), 4u);
  const char* Row2[] = {"F(y)", "1-F(y)", "f(y)", "y"};   // the run's order, then the quantiles
  for (std::size_t t = 0; t < 4; ++t) {
    // This leaf heads its first row "Prob" in all four tables, where Normal has "y" and the
    // standard normal's quantiles have "p".
    EXPECT_EQ(E.Tables[t].RowNames[0], "Prob");
    EXPECT_EQ(E.Tables[t].RowNames[1], Row2[t]);
  }
}

TEST(ProbDistNodes, CombinationOrderAndEmptyList) {
  PdnRun R;
  auto N = PdnCont(R.Out, "Gama (Dois Parâmetros)");
  R.Attach(*N);
  PdnSet(*N, {"1 2", "3 4 5"}, "1");
  N->Cumulative = true;
  N->Execute();
  ASSERT_EQ(R.Tables.size(), 1u);
  // The row of values and 2 × 3 combinations.
  ASSERT_EQ(R.Tables[0].Cells.size(), 7u);
  const double Want[6][2] = {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}};
  for (int r = 0; r < 6; ++r) {
    // r + 2 skips the row of values and moves from counting at 0 to counting at 1.
    EXPECT_EQ(R.Tables[0].At(r + 2, 1), Want[r][0]);
    EXPECT_EQ(R.Tables[0].At(r + 2, 2), Want[r][1]);
  }
  // An empty first list: nothing at all.
  PdnRun E;
  auto M = PdnCont(E.Out, "Exponencial (Um Parâmetro)");
  E.Attach(*M);
  PdnSet(*M, {""}, "1");
  // PdnSet has just set Ready, so it has to be cleared after that call and not before. With it
  // false, Execute produces neither table nor chart although three outputs are asked for.
  M->Ready = false;   // as an empty edit leaves it
  M->Cumulative = M->Graph = M->Measures = true;
  M->Execute();
  EXPECT_TRUE(E.Tables.empty());
  EXPECT_TRUE(E.Builder.Calls().empty());
}

TEST(ProbDistNodes, UniformDrawsOneChartPerPair) {
  PdnRun R;
  auto N = PdnCont(R.Out, "Uniforme");
  PdnSet(*N, {"0 1", "2 3"}, "");
  // A chart needs no values of y, so the list is left null.
  N->Graph = true;
  N->Execute();
  ASSERT_EQ(R.Builder.Calls().size(), 4u);   // pairs (0,2), (0,3), (1,2), (1,3)
  // The first pair is 0 and 2, and the curve is drawn over exactly that interval.
  EXPECT_EQ(R.Builder.Calls()[0].X.front(), 0);
  EXPECT_EQ(R.Builder.Calls()[0].X.back(), 2);

  // Curve names: the parameters in general format; the half-normal names every curve "f(x)".
  PdnRun H;
  auto S = PdnCont(H.Out, "Semi-Normal");
  PdnSet(*S, {"1 2.5"}, "");
  S->Graph = true;
  S->Execute();
  // Here both parameters share one chart with a curve for each, unlike the uniform's chart per
  // pair.
  ASSERT_EQ(H.Builder.Calls().size(), 1u);
  EXPECT_EQ(H.Builder.Calls()[0].RowNames, (std::vector<std::string>{"f(x)", "f(x)"}));
  PdnRun G;
  auto Nm = PdnCont(G.Out, "Normal");
  PdnSet(*Nm, {"0 1.5", "1"}, "");
  Nm->Graph = true;
  Nm->Execute();
  ASSERT_EQ(G.Builder.Calls().size(), 1u);
  EXPECT_EQ(G.Builder.Calls()[0].RowNames, (std::vector<std::string>{"Mi=0, Sig=1", "Mi=1.5, Sig=1"}));
  EXPECT_EQ(G.Builder.Calls()[0].X.front(), -3);   // min(μ) − 3·max(σ)
  EXPECT_EQ(G.Builder.Calls()[0].X.back(), 4.5);   // max(μ) + 3·max(σ)
}

TEST(ProbDistNodes, ChartRangesCoverTheCurves) {
  {  // Gamma with a large location: the grid starts just above it and grows.
    PdnRun R;
    auto N = PdnCont(R.Out, "Gama (Três Parâmetros)");
    // The lists are location 10, scale 1 and shape 2.
    PdnSet(*N, {"10", "1", "2"}, "");
    N->Graph = true;
    N->Execute();
    ASSERT_EQ(R.Builder.Calls().size(), 1u);
    const auto& X = R.Builder.Calls()[0].X;
    ASSERT_EQ(X.size(), 100u);
    // The grid begins 1e-7 above the location. The tolerance allows about 1e-14 at this size,
    // enough for rounding but not for a start at 10 itself.
    PdnNear(X[0], 10.0000001, 1e-15, "start");
    for (std::size_t i = 1; i < X.size(); ++i) EXPECT_GT(X[i], X[i - 1]);
    // The mean is 12 and the deviation √2, so the grid ends near 16.243.
    PdnNear(X.back(), 10 + 2 + 3 * std::sqrt(2.0), 1e-12, "mean + 3 sd");   // hand: θ + αλ + 3λ√α
  }
  {  // Log-normal with a large mean: every abscissa and density finite.
    PdnRun R;
    auto N = PdnCont(R.Out, "Lognormal (Três Parâmetros)");
    // With a log mean of 20 and a log deviation of 1.5 the mean is exp(20 + 1.125), about 1.5e9,
    // so a range built from the moments becomes very large.
    PdnSet(*N, {"0", "20", "1.5"}, "");
    N->Graph = true;
    N->Execute();
    ASSERT_EQ(R.Builder.Calls().size(), 1u);
    for (double V : R.Builder.Calls()[0].X) EXPECT_TRUE(std::isfinite(V));
    for (double V : R.Builder.Calls()[0].Rows[0]) EXPECT_TRUE(std::isfinite(V));
  }
  {  // Weibull of scale 100: the grid ends at the mean + 3 sd.
    PdnRun R;
    auto N = PdnCont(R.Out, "Weibull Dois Parâmetros");
    // Mean 88.62 plus three times the deviation 46.33 gives 227.6. The same number is typed as y,
    // so the table shows how much of the curve the grid covers: 99.4 percent.
    PdnSet(*N, {"100", "2"}, "227.598105098107");
    N->Graph = N->Cumulative = true;
    R.Attach(*N);
    N->Execute();
    ASSERT_EQ(R.Builder.Calls().size(), 1u);
    // hand: 100·Γ(1.5) + 3·100·√(1 − Γ(1.5)²)
    PdnNear(R.Builder.Calls()[0].X.back(), 227.598105098107, 1e-9, "upper end");
    PdnNear(R.Tables[0].At(2, 3), 0.9943724986451314, 1e-12, "F");   // R pweibull(227.598105098107, 2, 100)
  }
  {  // An empty range (upper end 4·exp(−21) below 1e-7): no chart, tables still written.
    PdnRun R;
    auto N = PdnCont(R.Out, "Lognormal (Dois Parâmetros)");
    R.Attach(*N);
    // 4·exp(−21) is about 3.0e-9, so an axis starting at 1e-7 would run backwards.
    PdnSet(*N, {"-20", "1"}, "2");
    N->Graph = N->Cumulative = N->Measures = true;
    N->Execute();
    EXPECT_TRUE(R.Builder.Calls().empty());
    // Measures and distribution function: dropping the chart must not stop the other outputs.
    EXPECT_EQ(R.Tables.size(), 2u);
  }
  {  // Weibull 3: θ 10, λ 1, α 2 holds as typed.
    PdnRun R;
    auto N = PdnCont(R.Out, "Weibull Três Parâmetros");
    R.Attach(*N);
    // At y = 11 the scaled distance (11 − 10)/1 is 1, so the shape 2 has no effect on the result
    // and F is 1 − e^(−1).
    PdnSet(*N, {"10", "1", "2"}, "11");
    N->Cumulative = N->Measures = true;
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 2u);
    // Tables[0] is the measures table, whose parameters stand in row 1; Tables[1] has the row of
    // values first, so its result is in row 2, after the three parameters.
    EXPECT_EQ(R.Tables[0].At(1, 1), 10);
    EXPECT_EQ(R.Tables[0].At(1, 2), 1);
    PdnNear(R.Tables[1].At(2, 4), 0.6321205588285577, 1e-12, "F(11)");   // hand: 1 − e^(−1)
  }
}

TEST(ProbDistNodes, BernoulliKinds) {
  PdnRun R;
  auto N = PdnDisc(R.Out, "Bernoulli");
  R.Attach(*N);
  // With no values typed, the node tabulates the whole support, 0 and 1.
  PdnSet(*N, {"0.3"}, "");
  N->PointProb = N->Cumulative = N->Complement = true;
  N->Execute();
  ASSERT_EQ(R.Tables.size(), 3u);
  // hand: P(0) = 0.7, P(1) = 0.3
  const double Row2[3][2] = {{0.7, 0.3}, {0.7, 1}, {0.3, 0}};
  // The order in which one Execute writes the three kinds: point probability, distribution
  // function, complement.
  const char* Names[3] = {"f(y)", "F(y)", "1-F(y)"};
  for (std::size_t t = 0; t < 3; ++t) {
    const PdnTable& T = R.Tables[t];
    // All three tables carry the same name, so the name of row 2 is what tells them apart.
    EXPECT_EQ(T.Name, "Bernoulli");
    ASSERT_EQ(T.Cells.size(), 2u);
    ASSERT_EQ(T.ColNames.size(), 3u);
    EXPECT_EQ(T.RowNames[0], "Param&Y");
    EXPECT_EQ(T.RowNames[1], Names[t]);
    // The parameter stands in the row of values and the cell below it is missing, the reverse of
    // the tables for continuous leaves.
    EXPECT_EQ(T.Cells[0], (std::vector<double>{0.3, 0, 1}));
    EXPECT_EQ(T.At(2, 1), MissValue);
    PdnNear(T.At(2, 2), Row2[t][0], 1e-15, Names[t]);
    // An absolute tolerance, because the complement at 1 should be 0 and rounding may leave a
    // trace that a relative test would reject.
    EXPECT_NEAR(T.At(2, 3), Row2[t][1], 1e-15) << Names[t];
  }
}

TEST(ProbDistNodes, DiscreteTablesAgainstR) {
  {
    PdnRun R;
    auto N = PdnDisc(R.Out, "Poisson");
    R.Attach(*N);
    // The range is worked out from the parameter: 4 + 3·√4 = 10, so the values are 0 to 10 and,
    // with the parameter column, there are 12 columns.
    PdnSet(*N, {"4"}, "");
    N->Cumulative = N->Graph = true;
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 1u);
    const PdnTable& T = R.Tables[0];
    ASSERT_EQ(T.ColNames.size(), 12u);
    EXPECT_EQ(T.ColNames[0], "Mi");
    EXPECT_EQ(T.ColNames[11], "y11");
    // R: ppois(0:10, 4)
    const double Want[] = {0.018315638888734179, 0.091578194443670935, 0.238103305553544364, 0.433470120366709011,
                           0.628836935179873491, 0.785130387030405275, 0.889326021597426353, 0.948866384207152636,
                           0.978636565512015832, 0.991867757203066081, 0.997160233879486269};
    for (int s = 0; s < 11; ++s) {
      EXPECT_EQ(T.At(1, s + 2), s);
      PdnNear(T.At(2, s + 2), Want[s], 1e-12, "ppois");
    }
    ASSERT_EQ(R.Builder.Calls().size(), 1u);
    // With the distribution function selected, the chart is drawn as steps instead of bars.
    EXPECT_EQ(R.Builder.Calls()[0].Operation, "PlotStepFunction");
  }
  {
    PdnRun R;
    auto N = PdnDisc(R.Out, "Binomial");
    R.Attach(*N);
    // 10.7 trials count as 10, giving the values 0 to 10 and, with two parameters, 13 columns; the
    // parameter cell still shows what was typed.
    PdnSet(*N, {"10.7", "0.5"}, "");
    N->PointProb = true;
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 1u);
    const PdnTable& T = R.Tables[0];
    ASSERT_EQ(T.ColNames.size(), 13u);
    EXPECT_EQ(T.At(1, 1), 10.7);
    const double Want[] = {0.0009765625, 0.009765625, 0.0439453125, 0.1171875, 0.205078125, 0.24609375,
                           0.205078125, 0.1171875, 0.0439453125, 0.009765625, 0.0009765625};   // R dbinom(0:10, 10, 0.5)
    for (int s = 0; s < 11; ++s) PdnNear(T.At(2, s + 3), Want[s], 1e-12, "dbinom");
  }
  {
    PdnRun R;
    auto N = PdnDisc(R.Out, "Geométrica");
    R.Attach(*N);
    // Counting starts at the first trial, so there is no column for 0. The upper end is 2 + 3·√2 =
    // 6.24, rounded to 6.
    PdnSet(*N, {"0.5"}, "");
    N->PointProb = true;
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 1u);
    const PdnTable& T = R.Tables[0];
    ASSERT_EQ(T.ColNames.size(), 7u);
    for (int s = 1; s <= 6; ++s) {
      EXPECT_EQ(T.At(1, s + 1), s);
      // With p = 0.5 the probability of s trials is 2^(−s), for example 0.125 at 3.
      PdnNear(T.At(2, s + 1), std::ldexp(1.0, -s), 1e-12, "dgeom");   // R dgeom(s - 1, 0.5)
    }
  }
  {
    PdnRun R;
    auto N = PdnDisc(R.Out, "Hipergeométrica");
    R.Attach(*N);
    PdnSet(*N, {"10", "4", "3"}, "");
    N->Cumulative = true;
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 1u);
    const PdnTable& T = R.Tables[0];
    ASSERT_EQ(T.ColNames.size(), 7u);
    // With 4 successes and 6 failures, P(0) = C(6,3)/C(10,3) = 20/120, and one success adds
    // 4·15/120, which makes 2/3.
    const double Want[] = {1.0 / 6, 2.0 / 3, 29.0 / 30, 1};   // R phyper(0:3, 4, 6, 3)
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(T.At(1, s + 4), s);
      PdnNear(T.At(2, s + 4), Want[s], 1e-12, "phyper");
    }
  }
}

TEST(ProbDistNodes, PointProbabilityTable) {
  {
    PdnRun R;
    auto N = PdnDisc(R.Out, "Uniforme");
    R.Attach(*N);
    PdnSet(*N, {"1", "6"}, "0 3 9");
    // No output flag is set: values of y alone are enough for the table of point probabilities.
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 1u);
    EXPECT_EQ(R.Tables[0].Name, "FProb");
    // Two parameter columns come first, so 0, 3 and 9 are in columns 3 to 5; 0 and 9 lie outside 1
    // to 6 and get probability 0.
    EXPECT_EQ(R.Tables[0].At(2, 3), 0);
    PdnNear(R.Tables[0].At(2, 4), 1.0 / 6, 1e-15, "1/6");
    EXPECT_EQ(R.Tables[0].At(2, 5), 0);
  }
  // −0.5 is the harder of the two: cut to a whole number it becomes 0, whose probability is
  // e^(−4), about 0.018. The negative value must give 0 while 2 keeps its own probability.
  for (const char* Y : {"-1 2", "-0.5 2"}) {
    PdnRun R;
    auto N = PdnDisc(R.Out, "Poisson");
    R.Attach(*N);
    PdnSet(*N, {"4"}, Y);
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 1u);
    EXPECT_EQ(R.Tables[0].At(2, 2), 0) << Y;
    PdnNear(R.Tables[0].At(2, 3), 0.14652511110987346, 1e-12, "dpois(2, 4)");   // R
  }
  PdnRun R;
  auto N = PdnDisc(R.Out, "Poisson");
  R.Attach(*N);
  PdnSet(*N, {"4"}, "-1");
  // A list with nothing but a negative value is refused by an exception, unlike the mixed lists
  // above, and no table has been written by then.
  EXPECT_THROW(N->Execute(), Exception);
  EXPECT_TRUE(R.Tables.empty());
}

TEST(ProbDistNodes, UserDefinedLeaves) {
  PdnRun R;
  // The user-defined nodes are built directly, not from a leaf description, and take their formula
  // or matrix from fields of their own.
  TqxContUserNode C(&R.Out, "Definir");
  R.Attach(C);
  C.Ready = true;
  C.Expression = "2*X";
  C.Lower = 0;
  C.Upper = 1;
  C.YValues = StrToDFVec("0 1 0.5");
  // For this node the flag produces the probability of an interval, in a single row: the two ends,
  // then the integral between them.
  C.Quantiles = true;
  C.Execute();
  ASSERT_EQ(R.Tables.size(), 1u);
  EXPECT_EQ(R.Tables[0].Name, "ProbInt");
  ASSERT_EQ(R.Tables[0].Cells.size(), 1u);
  EXPECT_EQ(R.Tables[0].At(1, 1), 0);
  EXPECT_EQ(R.Tables[0].At(1, 2), 1);
  // The antiderivative of 2x is x², and 1² − 0² = 1.
  PdnNear(R.Tables[0].At(1, 3), 1, 1e-9, "integral of 2x over [0, 1]");   // hand

  // No matrix: the message, nothing written.
  TqxRecordingNotifier Rec;
  // SetNotifier gives back the notifier that was in place. It has to be restored before the test
  // ends, because Rec is a local object and must not stay installed.
  IqxNotifier* Old = SetNotifier(&Rec);
  PdnRun E;
  TqxUserDiscNode D(&E.Out, "Definir");
  E.Attach(D);
  D.Ready = D.Cumulative = true;
  // A missing matrix is reported through the notifier and Execute returns normally, so the test
  // counts notices instead of expecting an exception.
  D.Execute();
  SetNotifier(Old);
  EXPECT_TRUE(E.Tables.empty());
  ASSERT_EQ(Rec.Notices().size(), 1u);
  EXPECT_EQ(Rec.Notices()[0].Text, MsgNoMatrix);
}

// One row per discrete leaf: parameters, the values of the distribution-function table (R p*
// over the table's range) and the mean and standard deviation (closed forms).
struct PdnDiscCase {
  const char* Caption;
  // Kept as text, since these strings go straight to PdnSet.
  std::vector<std::string> Pars;
  // Where the table's range begins: 0 for most leaves, 1 for the geometric and the lower bound for
  // the uniform. F then covers consecutive whole numbers from there.
  double FirstValue;
  std::vector<double> F;
  double Mean, Sd;
};

TEST(ProbDistNodes, EveryDiscreteLeafAgainstR) {
  const std::vector<PdnDiscCase> Cases = {
      {"Bernoulli", {"0.3"}, 0, {0.7, 1}, 0.3, 0.45825756949558399},
      // pbinom(0:5, 5, 0.4)
      {"Binomial", {"5", "0.4"}, 0,
       {0.077759999999999996, 0.33695999999999993, 0.68255999999999983, 0.91295999999999999, 0.98975999999999997, 1},
       2, 1.0954451150103321},
      // 1 - 0.5^(1:6): trials to the first success
      {"Geométrica", {"0.5"}, 1, {0.5, 0.75, 0.875, 0.9375, 0.96875, 0.984375}, 2, 1.4142135623730951},
      // phyper(0:3, 4, 6, 3)
      {"Hipergeométrica", {"10", "4", "3"}, 0, {0.1666666666666666, 0.66666666666666696, 0.96666666666666667, 1}, 1.2,
       0.74833147735478833},
      // pnbinom(0:16, 3, 0.4)
      {"Binomial Negativa", {"3", "0.4"}, 0,
       {0.064000000000000029, 0.17920000000000008, 0.31744000000000017, 0.4556800000000002, 0.58009599999999995,
        0.68460544000000012, 0.76821299200000015, 0.83271024640000002, 0.88108318720000001, 0.91655667712,
        0.9420975898624, 0.96020841889792008, 0.97288599922278407, 0.98166278560153608, 0.98768115340410878,
        0.9917736435098583, 0.99453607433123925},
       4.5, 3.3541019662496847},
      // ppois(0:7, 2.5)
      {"Poisson", {"2.5"}, 0,
       {0.0820849986238988, 0.28729749518364578, 0.54381311588332959, 0.75757613313306593, 0.89117801891415127,
        0.95797896180469388, 0.98581268800908661, 0.99575330451065547},
       2.5, 1.5811388300841898},
      {"Uniforme", {"2", "5"}, 2, {0.25, 0.5, 0.75, 1}, 3.5, 1.1180339887498949},
  };
  // As with the continuous leaves, a new discrete leaf needs its case here.
  ASSERT_EQ(Cases.size(), DiscreteLeaves().size());
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    PdnRun R;
    auto N = PdnDisc(R.Out, C.Caption);
    ASSERT_TRUE(N);
    R.Attach(*N);
    PdnSet(*N, C.Pars, "");
    N->Cumulative = N->Measures = true;
    N->Execute();
    ASSERT_EQ(R.Tables.size(), 2u);
    const PdnTable* F = nullptr;
    const PdnTable* M = nullptr;
    // The conditional picks which of the two pointers receives the address. The size is tested
    // first because the measures table has one row and reading RowNames[1] there would run past
    // the end.
    for (const auto& T : R.Tables) (T.RowNames.size() == 2 && T.RowNames[1] == "F(y)" ? F : M) = &T;
    ASSERT_TRUE(F && M);
    const int Off = static_cast<int>(C.Pars.size());
    // The width fixes the range as well as the values: one column more or less at the upper end
    // fails here, before any cell is read.
    ASSERT_EQ(F->ColNames.size(), C.Pars.size() + C.F.size());
    for (std::size_t s = 0; s < C.F.size(); ++s) {
      EXPECT_EQ(F->At(1, Off + 1 + static_cast<int>(s)), C.FirstValue + static_cast<double>(s));
      PdnNear(F->At(2, Off + 1 + static_cast<int>(s)), C.F[s], 1e-12, "F");
    }
    // Five measures follow the parameters, starting with the mean.
    ASSERT_EQ(M->ColNames.size(), C.Pars.size() + 5);
    EXPECT_EQ(M->ColNames[C.Pars.size()], "Media");
    PdnNear(M->At(1, Off + 1), C.Mean, 1e-12, "mean");
    PdnNear(M->At(1, Off + 3), C.Sd, 1e-12, "sd");
  }
}

// Both ranges would need a billion columns or more. The node has to refuse them with an exception
// before a table is written, not try to allocate them.
TEST(ProbDistNodes, TablesTooLongForAVectorAreRefused) {
  for (const std::vector<std::string>& Case :
       {std::vector<std::string>{"Poisson", "1e9"}, std::vector<std::string>{"Binomial", "2e9", "0.5"}}) {
    PdnRun R;
    auto N = PdnDisc(R.Out, Case[0]);
    R.Attach(*N);
    // The first string is the caption and the rest are the parameter lists, one for Poisson and
    // two for Binomial.
    PdnSet(*N, std::vector<std::string>(Case.begin() + 1, Case.end()), "");
    N->Cumulative = true;
    EXPECT_THROW(N->Execute(), Exception) << Case[0];
    EXPECT_TRUE(R.Tables.empty());
  }
}
