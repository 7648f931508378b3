/*
 * Checks the analysis of variance done on a list of model terms: expected mean squares, the
 * denominators chosen from them, F tests, variance components, the printed tables and the error
 * variance of a mean. The lists arrive with sums of squares, degrees of freedom and mean squares
 * filled in. ComputeVarianceComponents or ComputeFTests must then run before WriteAnovaTable,
 * which refuses untested terms. MeanErrorVariance draws on the components computed earlier.
 * Expected values are worked by hand or taken from R and mpmath.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxNumText.h"
#include "qxTerms.h"
#include "qxTermsTestSupport.h"
#include "qxTriangular.h"
#include "qxVec.h"

namespace {

using TRow = std::vector<std::string>;

// The tolerance scales with the expected value: 0.02 at 1e-9 allows a difference of 2e-11. An
// expected 0 would demand exact equality.
void ExpectRel(double Actual, double Expected, double Tol, const std::string& What) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << What;
}

// Reads row i of a lower triangle, which has i entries counted from 1, as texts so that whole rows
// compare at once.
TRow CoefRow(const TqxMatrix& M, int i) {
  TRow R;
  for (int j = 1; j <= i; ++j) R.push_back(FormatFloat(M.Get(i, j), 15, 0));
  return R;
}

// The rows of the text tables of a block: one entry per cell, "*" in front of a bold one.
std::vector<TRow> TableRows(const std::vector<std::string>& Lines) {
  std::vector<TRow> Rows;
  for (const std::string& L : Lines) {
    // Indentation is dropped first, so the prefix tests below can start at position 0. Each line
    // needs a nonblank character, because substr throws when the search finds none.
    const std::size_t At = L.find_first_not_of(' ');
    const std::string S = L.substr(At);
    if (S == "<row>") Rows.emplace_back();
    const bool Bold = S.rfind("<cell bold=\"1\">", 0) == 0;
    if (S.rfind("<cell", 0) == 0) {
      // The content starts after the first '>', which skips any attributes: <cell
      // bold="1">A</cell> becomes "*A". A <row> line must come before the first cell, since
      // Rows.back() needs an entry.
      const std::size_t Open = S.find('>') + 1;
      Rows.back().push_back((Bold ? "*" : "") + S.substr(Open, S.rfind("</cell>") - Open));
    }
  }
  return Rows;
}

// Matches part of a line, so indentation and surrounding markup do not matter.
bool HasLine(const std::vector<std::string>& Lines, const std::string& Text) {
  for (const std::string& L : Lines)
    if (L.find(Text) != std::string::npos) return true;
  return false;
}

// Option numbers index the 64 flags directly, so they must lie in 0 to 63; flags not listed stay
// off.
TBits Options(std::initializer_list<int> On) {
  TBits B(64, false);
  for (int i : On) B[static_cast<std::size_t>(i)] = true;
  return B;
}

// Holds the program folder for a test and puts the previous one back.
class AppDirScope {
public:
  explicit AppDirScope(const std::string& Dir) {
    // The old folder has to be read before it is replaced. Reading may throw, in which case the
    // test still goes on and the destructor puts back the cleared string.
    try {
      FPrevious = GetApplicationDir();
    } catch (const Exception&) {
      FPrevious.clear();
    }
    SetApplicationDir(Dir);
  }
  ~AppDirScope() { SetApplicationDir(FPrevious); }

private:
  std::string FPrevious;
};

}  // namespace

// A fixed, B random, A.B random: exact denominators everywhere.
TEST(qxTermsAnova, VarianceComponentsOfAMixedModel) {
  auto L = MixedTwoFactorList();
  // The first argument is the number of factors in the model, 2 here and 3 in the three-factor
  // test.
  L->ComputeVarianceComponents(2, TqxLIVec(1));
  const TqxTerm& A = L->TermByName("A");
  const TqxTerm& B = L->TermByName("B");
  const TqxTerm& AB = L->TermByName("A.B");
  // A fixed term shows as Q and a random one as V. The random A.B enters the lines of both A and
  // B, so each of them equals A.B's line plus its own part, which makes A.B the exact denominator
  // for both.
  EXPECT_EQ(A.EMS, "V(Erro)+2V(A.B)+8Q(A)");
  EXPECT_EQ(B.EMS, "V(Erro)+2V(A.B)+6V(B)");
  EXPECT_EQ(AB.EMS, "V(Erro)+2V(A.B)");

  // Rows run from the residual up to A, the reverse of the term list, without the total. Row i
  // holds the coefficients of one expected mean square; the 0 in row 4 says that B's component
  // does not enter A's.
  const TqxTriangular& C = *L->CoefComp;
  ASSERT_EQ(C.GetNRows(), 4);
  EXPECT_EQ(C.GetName(), "CoefComp");
  EXPECT_EQ(CoefRow(C, 1), (TRow{"1"}));
  EXPECT_EQ(CoefRow(C, 2), (TRow{"1", "2"}));
  EXPECT_EQ(CoefRow(C, 3), (TRow{"1", "2", "6"}));
  EXPECT_EQ(CoefRow(C, 4), (TRow{"1", "2", "0", "8"}));
  EXPECT_EQ(C.GetRowName(1), "RESIDUO");
  EXPECT_EQ(C.GetRowName(2), "A.B");
  EXPECT_EQ(C.GetColName(4), "A");

  struct TExpect {
    const TqxTerm* T;
    const char* Den;
    double DenDF, F, P, VarComp;
  };
  // P: R pf(8, 2, 6), pf(4, 3, 6), pf(2.5, 6, 12), all lower.tail = FALSE. VarComp by hand:
  // A.B (5 - 2)/2; B (20 - 2)/6 - 1.5*2/6; A (40 - 2)/8 - 1.5*2/8.
  const TExpect Cases[] = {{&A, "A.B", 6, 8, 0.0202854996243426, 4.375},
                           {&B, "A.B", 6, 4, 0.07010111616564539, 2.5},
                           {&AB, "RESIDUO", 12, 2.5, 0.08335352650902263, 1.5}};
  // Components are solved from the residual upward: A.B's 1.5 is needed before those of B and A
  // can be found. Index 1 is the first, and here the only, response.
  for (const TExpect& E : Cases) {
    EXPECT_EQ(E.T->DenExpr, E.Den);
    EXPECT_DOUBLE_EQ(E.T->DenDF->Get(1), E.DenDF);
    EXPECT_DOUBLE_EQ(E.T->F->Get(1), E.F);
    ExpectRel(E.T->PValue->Get(1), E.P, 1e-9, E.Den);
    EXPECT_DOUBLE_EQ(E.T->VarComp->Get(1), E.VarComp);
  }
}

// A, B, C random with a = 2, b = 3, c = 4, n = 2: no exact denominator for A.
TEST(qxTermsAnova, SynthesisedDenominator) {
  // The mean squares are A 120, B 60, C 40, A.B 20, A.C 15, B.C 10, A.B.C 5 and residual 2. Each
  // coefficient is the number of observations behind one level of its term, such as 3 * 4 * 2 = 24
  // for A.
  auto L = MakeTermList({{"A", {120}, 1, true, 24, {true, false, false}},
                         {"B", {120}, 2, true, 16, {false, true, false}},
                         {"C", {120}, 3, true, 12, {false, false, true}},
                         {"A.B", {40}, 2, true, 8, {true, true, false}},
                         {"A.C", {45}, 3, true, 6, {true, false, true}},
                         {"B.C", {60}, 6, true, 4, {false, true, true}},
                         {"A.B.C", {30}, 6, true, 2, {true, true, true}},
                         {"RESIDUO", {48}, 24, true, 1},
                         {"TOTAL", {583}, 47}});
  L->ComputeVarianceComponents(3, TqxLIVec(1));
  const TqxTerm& A = L->TermByName("A");
  EXPECT_EQ(A.EMS, "V(Erro)+2V(A.B.C)+6V(A.C)+8V(A.B)+24V(A)");
  // No single term has A's expected mean square without 24V(A). Adding the lines of A.B and A.C
  // gives 8V(A.B) and 6V(A.C) but counts V(Erro)+2V(A.B.C) twice, so A.B.C is taken off once.
  EXPECT_EQ(A.DenExpr, "1A.B+1A.C+-1A.B.C");
  EXPECT_DOUBLE_EQ(A.DenMS->Get(1), 30.0);                   // 20 + 15 - 5
  // Each mean square is squared and divided by its own degrees of freedom: 20^2/2, 15^2/3 and
  // 5^2/6. Squaring removes the minus sign of A.B.C, so its part is added.
  EXPECT_DOUBLE_EQ(A.DenDF->Get(1), 900.0 / (200.0 + 75.0 + 25.0 / 6.0));   // Satterthwaite by hand
  EXPECT_DOUBLE_EQ(A.F->Get(1), 4.0);
  // mpmath: betainc(d/2, 1/2, 0, d/(d + 4)) with d = 3.2238805970149254
  ExpectRel(A.PValue->Get(1), 0.13294251877863202, 1e-9, "PValue");
  // The ANOVA estimator (MS_A - MS_AB - MS_AC + MS_ABC) / bcn = 90/24.
  EXPECT_NEAR(A.VarComp->Get(1), 3.75, 1e-13);
}

TEST(qxTermsAnova, UntestedTermsAndNonFiniteQuotients) {
  auto L = MixedTwoFactorList();
  // The flag has to be cleared before the computation, which then stores missing values for B
  // instead of a test.
  L->TermByName("B").Test = false;
  L->ComputeVarianceComponents(2, TqxLIVec(1));
  EXPECT_TRUE(IsMissValue(L->TermByName("B").F->Get(1)));
  EXPECT_TRUE(IsMissValue(L->TermByName("B").PValue->Get(1)));

  auto Zero = MixedTwoFactorList();
  // Only the mean square is changed, not the sum of squares it came from. Dividing by it must
  // raise an error, not store an infinite F.
  Zero->TermByName("A.B").MS->Set(1, 0.0);   // A's denominator
  EXPECT_THROW(Zero->ComputeVarianceComponents(2, TqxLIVec(1)), EMathError);
}

TEST(qxTermsAnova, WriteAnovaTable) {
  // Fixes the folder that appears in the help link of the last block.
  AppDirScope Dir("/opt/quantix/");
  auto L = MixedTwoFactorList();
  L->ComputeVarianceComponents(2, TqxLIVec(1));
  TqxBXML_Output Out;
  std::vector<std::unique_ptr<TqxDataSet>> Kept;
  // The callback takes ownership of each table, so the tables outlive the call and can be
  // inspected afterwards.
  const TqxKeepTable Keep = [&](TqxTermList& List, std::unique_ptr<TqxDataSet> T) {
    EXPECT_EQ(&List, L.get());
    Kept.push_back(std::move(T));
  };
  // Option 20 writes the blocks and option 21 hands the table to Keep; with both on, the same
  // analysis is checked in both forms.
  L->WriteAnovaTable({"y"}, 0, Keep, Out, Options({20, 21, 60}), *TqxDFVec::CreateFromArray({10}));

  ASSERT_EQ(Kept.size(), 1u);
  const TqxDataSet& Q = *Kept[0];
  EXPECT_EQ(Q.GetName(), "Quadro");
  EXPECT_EQ(Q.GetIdentVar(), "Fontes");
  ASSERT_EQ(Q.GetNRows(), 5);
  EXPECT_EQ(Q.GetRowName(1), "A");
  // The columns are degrees of freedom, sum of squares, mean square and F, with the p value in the
  // fifth.
  const double RowA[] = {2, 80, 40, 8};
  for (int j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(Q.Get(1, j), RowA[j - 1]);
  ExpectRel(Q.Get(1, 5), 0.0202854996243426, 1e-9, "p of A");   // R: pf(8, 2, 6, lower.tail = FALSE)
  EXPECT_EQ(Q.GetRowName(4), "RESIDUO");
  EXPECT_DOUBLE_EQ(Q.Get(4, 1), 12);
  EXPECT_DOUBLE_EQ(Q.Get(4, 2), 24);
  EXPECT_DOUBLE_EQ(Q.Get(4, 3), 2);
  // The residual is not tested, so its F and p are missing; the total has no mean square either.
  EXPECT_TRUE(IsMissValue(Q.Get(4, 4)) && IsMissValue(Q.Get(4, 5)));
  EXPECT_EQ(Q.GetRowName(5), "TOTAL");
  EXPECT_DOUBLE_EQ(Q.Get(5, 1), 23);
  EXPECT_DOUBLE_EQ(Q.Get(5, 2), 194);
  for (int j = 3; j <= 5; ++j) EXPECT_TRUE(IsMissValue(Q.Get(5, j)));

  std::vector<std::string> Names;
  // XML blocks are numbered by their position in the output (1, 2, 5), while text blocks have a
  // count of their own whose first has no suffix.
  for (int i = 0; i < Out.BlockCount(); ++i) Names.push_back(Out.BlockName(i));
  EXPECT_EQ(Names, (std::vector<std::string>{"qxTextBlock", "BlockXML_1", "BlockXML_2", "qxTextBlock_2",
                                             "qxTextBlock_3", "BlockXML_5", "qxTextBlock_4"}));
  EXPECT_TRUE(HasLine(Out.Block(0).Lines, "<title3>Variável Resposta: y</title3>"));
  EXPECT_TRUE(HasLine(Out.Block(1).Lines, "Name=\"Quadro\""));
  // 100 * sqrt(2) / 10 and sqrt(2) at precision 7 under their own headers.
  EXPECT_TRUE(HasLine(Out.Block(2).Lines, "<Col>Coef_Var</Col>"));
  EXPECT_TRUE(HasLine(Out.Block(2).Lines, "<row Label=\"y\"><e>10</e><e>14.14214</e><e>1.414214</e></row>"));

  // After the bold name come mean square, degrees of freedom, those two for the denominator, F,
  // the kind of effect and the component. A's 4.375 is computed but prints as "." because A is
  // fixed; the residual's component is its own mean square, 2.
  const std::vector<TRow> Composition = TableRows(Out.Block(3).Lines);
  const std::vector<TRow> ExpectedComposition = {
      {"*A", "40", "2", "5", "6", "8", "Fixo", "."},
      {"*B", "20", "3", "5", "6", "4", "Aleatório", "2.5"},
      {"*A.B", "5", "6", "2", "12", "2.5", "Aleatório", "1.5"},
      {"*RESIDUO", "2", "12", ".", ".", ".", "Aleatório", "2"}};
  EXPECT_EQ(Composition, ExpectedComposition);

  const std::vector<TRow> EMS = TableRows(Out.Block(4).Lines);
  // The rows are read by index next, so a wrong count must stop the test. The total has no row
  // here.
  ASSERT_EQ(EMS.size(), 4u);
  EXPECT_EQ(EMS[0], (TRow{"*A", "A", "A.B", "V(Erro)+2V(A.B)+8Q(A)"}));
  EXPECT_EQ(EMS[3], (TRow{"*RESIDUO", "RESIDUO", ".", "V(Erro)"}));
  EXPECT_TRUE(HasLine(Out.Block(5).Lines, "Name=\"CoefComp\""));
  EXPECT_TRUE(HasLine(Out.Block(6).Lines,
                      "<link ref=\"/opt/quantix/Ajuda/Modelos_Lineares/Quadro da Analise.htm\">"
                      "Mais detalhes sobre Quadro da Análise</link>"));
}

TEST(qxTermsAnova, WriteAnovaTableOptionsAndMissingMean) {
  AppDirScope Dir("/opt/quantix/");
  // Two responses: the second has mean 0, so no coefficient of variation.
  auto L = MakeTermList({{"A", {80, 8}, 2, false, 8, {true}},
                         {"RESIDUO", {24, 24}, 12, true, 1},
                         {"TOTAL", {104, 32}, 14}});
  L->ComputeFTests();
  // The 1 passed below is an offset into this vector: the 99 is skipped, y gets mean 10 and z gets
  // 0. A 99 in the output would mean the offset was ignored.
  const auto Means = TqxDFVec::CreateFromArray({99, 10, 0});
  int Calls = 0;
  std::vector<std::unique_ptr<TqxDataSet>> Kept;
  const TqxKeepTable Keep = [&](TqxTermList&, std::unique_ptr<TqxDataSet> T) {
    ++Calls;
    Kept.push_back(std::move(T));
  };

  TqxBXML_Output Nothing;
  // With no option set, nothing is written and the callback is not called although one is given.
  L->WriteAnovaTable({"y", "z"}, 1, Keep, Nothing, Options({}), *Means);
  EXPECT_EQ(Nothing.BlockCount(), 0);
  EXPECT_EQ(Calls, 0);

  TqxBXML_Output KeepOnly;
  L->WriteAnovaTable({"y", "z"}, 1, Keep, KeepOnly, Options({21}), *Means);
  EXPECT_EQ(KeepOnly.BlockCount(), 0);
  // One call per response, in order: the second table holds z, whose sum of squares for A is 8.
  ASSERT_EQ(Calls, 2);
  EXPECT_TRUE(Kept[0]->GetPrintColDescs());   // the column descriptions are printed once
  EXPECT_FALSE(Kept[1]->GetPrintColDescs());
  EXPECT_DOUBLE_EQ(Kept[1]->Get(1, 2), 8);

  TqxBXML_Output Written;
  // With option 21 off no table is handed over, so the callback may be null.
  L->WriteAnovaTable({"y", "z"}, 1, nullptr, Written, Options({20}), *Means);
  ASSERT_EQ(Written.BlockCount(), 9);   // 4 per response and the link
  EXPECT_TRUE(HasLine(Written.Block(2).Lines, "<row Label=\"y\"><e>10</e><e>14.14214</e><e>1.414214</e></row>"));
  // Dividing by a mean of 0 is avoided by printing "-". The last figure equals y's because both
  // residual mean squares are 24/12 = 2.
  EXPECT_TRUE(HasLine(Written.Block(6).Lines, "<row Label=\"z\"><e>0</e><e>-</e><e>1.414214</e></row>"));

  // Terms never tested cannot be tabulated.
  auto Untested = MakeTermList({{"A", {80}, 2}, {"RESIDUO", {24}, 12}, {"TOTAL", {104}, 14}});
  EXPECT_THROW(Untested->WriteAnovaTable({"y"}, 0, nullptr, Written, Options({20}), *Means), Exception);
}

namespace {

// Data set with factor columns A (3 levels), B (4), C (3) and the response y.
std::unique_ptr<TqxDataSet> FactorialDataSet() {
  auto S = std::make_unique<TqxDSStructure>();
  const std::pair<const char*, int> Factors[] = {{"A", 3}, {"B", 4}, {"C", 3}};
  for (const auto& [Name, Levels] : Factors) {
    // The cast is not checked at run time, so it relies on AddQualitative having made a TqxFactor.
    // The structure S owns the factor until it is moved into the data set.
    auto* F = static_cast<TqxFactor*>(S->AddQualitative(Name, "", 8));
    for (int k = 1; k <= Levels; ++k) F->AddLevel("n" + std::to_string(k));
  }
  S->AddNumeric("y", "", 10, 4);
  return TqxDataSet::CreateFromStruct("D", 0, std::move(S));
}

}  // namespace

TEST(qxTermsAnova, MeanErrorVariance) {
  const auto DS = FactorialDataSet();
  TqxGeneral Rep(1, 2);
  Rep.Set(1, 2, 2);   // n = 2
  // Each call below replaces both results, so one pair serves the whole test.
  std::unique_ptr<TqxDFVec> Var, DF;

  // No random interaction: R / n and the residual's degrees of freedom.
  auto Fixed = MakeTermList({{"A", {80}, 2, false, 8}, {"B", {60}, 3, false, 6}, {"A.B", {30}, 6, false, 2},
                             {"RESIDUO", {24}, 12, true, 1}, {"TOTAL", {194}, 23}});
  Fixed->ComputeVarianceComponents(2, TqxLIVec(1));
  Fixed->MeanErrorVariance("A", TqxLIVec(1), Var, DF, *DS, Rep, nullptr);
  EXPECT_DOUBLE_EQ(Var->Get(1), 1.0);
  EXPECT_DOUBLE_EQ(DF->Get(1), 12.0);

  // With the random A.B: 2/2 + 1.5/2; DF (5/2)^2 / ((5/2)^2 / 6) = 6 (by hand).
  auto Mixed = MixedTwoFactorList();
  // Must come first, since the 1.5 added for A.B is the component this call computes.
  Mixed->ComputeVarianceComponents(2, TqxLIVec(1));
  Mixed->MeanErrorVariance("A", TqxLIVec(1), Var, DF, *DS, Rep, nullptr);
  EXPECT_DOUBLE_EQ(Var->Get(1), 1.75);
  EXPECT_DOUBLE_EQ(DF->Get(1), 6.0);
  // C listed: nothing divides n, the same result.
  const auto ListedC = TqxLIVec::CreateFromArray({3, 4});
  Mixed->MeanErrorVariance("A", TqxLIVec(1), Var, DF, *DS, Rep, ListedC.get());
  EXPECT_DOUBLE_EQ(Var->Get(1), 1.75);

  // C not listed: the cell replication is 2 div 3 = 0, and nothing can be divided by it.
  const TqxLIVec NoneListed(0);
  // An empty list differs from a null one. Null leaves n alone, while here C counts as unlisted
  // and n is divided by its 3 levels in whole numbers. The zero result must give missing values,
  // not a division by zero.
  Mixed->MeanErrorVariance("A", TqxLIVec(1), Var, DF, *DS, Rep, &NoneListed);
  EXPECT_TRUE(IsMissValue(Var->Get(1)));
  EXPECT_TRUE(IsMissValue(DF->Get(1)));

  // A replication of 0 likewise.
  Rep.Set(1, 2, 0);
  Mixed->MeanErrorVariance("A", TqxLIVec(1), Var, DF, *DS, Rep, nullptr);
  EXPECT_TRUE(IsMissValue(Var->Get(1)));
}
