#include <gtest/gtest.h>

#include <cmath>

#include "qxConstTypes.h"
#include "qxExprTestSupport.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxTerms.h"
#include "qxTermsTestSupport.h"
#include "qxVec.h"

namespace {

// Relative closeness.
void ExpectRel(double Actual, double Expected, double Tol, const char* What) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << What;
}

}  // namespace

TEST(qxTerms, AddInsertRenumberAndLookup) {
  TqxTermList L;
  L.AddTerm("a", std::make_unique<TqxTerm>());
  L.AddTerm("b", std::make_unique<TqxTerm>());
  TqxTerm& AB = L.AddTerm("a.b", std::make_unique<TqxTerm>());
  EXPECT_EQ(L.Name(2), "A.B");
  EXPECT_EQ(AB.InternalName, "_Term2_");
  EXPECT_TRUE(AB.Test);

  L.InsertTerm(1, "c", std::make_unique<TqxTerm>());   // the name as given
  EXPECT_EQ(L.Name(0), "c");
  EXPECT_EQ(L.InternalNameAt(0), "_Term0_");
  EXPECT_EQ(L.InternalNameAt(1), "_Term0_");   // the others keep theirs until renumbered
  EXPECT_EQ(L.InternalNameOf("a.B"), "_Term2_");
  L.RenumberTerms();
  for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L.InternalNameAt(i), "_Term" + std::to_string(i) + "_");

  EXPECT_EQ(&L.TermByName("C"), &L.GetTerm(0));
  EXPECT_THROW(L.TermByName("D"), ERangeError);
  EXPECT_THROW(L.InsertTerm(6, "E", std::make_unique<TqxTerm>()), ERangeError);

  TqxTermList M;
  M.AddTerm("A.B.C", std::make_unique<TqxTerm>());
  M.AddTerm("POLY(X)", std::make_unique<TqxTerm>());
  EXPECT_EQ(M.TermOrder(0), 3);
  EXPECT_EQ(M.TermFactors(0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(M.TermOrder(1), 1);
}

TEST(qxTerms, SumsOfSquaresAsVectorOrMatrix) {
  TqxTerm T;
  EXPECT_THROW(T.GetSS(1), ERangeError);
  T.SetSS(TqxDFVec::CreateFromArray({3, 4}));
  EXPECT_EQ(T.GetSS(2), 4);
  EXPECT_EQ(T.SSCount(), 2);
  EXPECT_EQ(T.SSMatrix(), nullptr);
  auto M = std::make_unique<TqxGeneral>(2, 2);
  M->Set(1, 1, 5);
  M->Set(1, 2, 1);
  M->Set(2, 2, 7);
  T.SetSS(std::move(M));
  EXPECT_EQ(T.SSVector(), nullptr);
  EXPECT_EQ(T.GetSS(2), 7);   // the diagonal
  EXPECT_EQ(T.SSCount(), 2);
}

TEST(qxTerms, MarkRandomAndFactorsSubset) {
  TqxTerm T;
  T.Factors = {true, false, true};
  T.MarkRandom({false, true});
  EXPECT_FALSE(T.Random);
  T.MarkRandom({false, false, true, true});
  EXPECT_TRUE(T.Random);
  EXPECT_TRUE(FactorsSubset(3, {true}, {true, true}));
  EXPECT_FALSE(FactorsSubset(3, {false, true}, {true}));
  EXPECT_TRUE(FactorsSubset(1, {false, true}, {false}));   // only the flags below N count
}

TEST(qxTerms, ErrorFromExpression) {
  // SS/DF: A.B 60/6, RESIDUO 48/12; a second response through a matrix of SS and products.
  auto L = MakeTermList({{"A", {80, 80}, 2}, {"A.B", {60, 30}, 6}, {"RESIDUO", {48, 36}, 12}, {"TOTAL", {188, 146}, 20}});
  auto SSP = std::make_unique<TqxGeneral>(2, 2);
  SSP->Set(1, 1, 48);
  SSP->Set(1, 2, -3);
  SSP->Set(2, 1, -3);
  SSP->Set(2, 2, 36);
  L->GetTerm(2).SetSS(std::move(SSP));

  std::unique_ptr<TqxDFVec> MS, DF;
  L->ErrorFromExpression("(A.B + RESIDUO)/2", MS, DF);
  // By hand: (10 + 4)/2 = 7; 14^2 / (10^2/6 + 4^2/12) = 98/9. Response 2: (5 + 3)/2 = 4;
  // 8^2 / (5^2/6 + 3^2/12) = 64 / (59/12) = 768/59.
  EXPECT_DOUBLE_EQ(MS->Get(1), 7.0);
  EXPECT_DOUBLE_EQ(DF->Get(1), 98.0 / 9.0);
  EXPECT_DOUBLE_EQ(MS->Get(2), 4.0);
  EXPECT_DOUBLE_EQ(DF->Get(2), 768.0 / 59.0);

  L->ErrorFromExpression("", MS, DF);   // the residual
  EXPECT_DOUBLE_EQ(MS->Get(1), 4.0);
  EXPECT_DOUBLE_EQ(DF->Get(1), 12.0);
  L->ErrorFromExpression("a.b", MS, DF);
  EXPECT_DOUBLE_EQ(MS->Get(2), 5.0);
  EXPECT_DOUBLE_EQ(DF->Get(2), 6.0);

  // A name that is no term: the lookup fails and both results stay empty.
  EXPECT_THROW(L->ErrorFromExpression("A.C + RESIDUO", MS, DF), ERangeError);
  EXPECT_EQ(MS, nullptr);
  EXPECT_EQ(DF, nullptr);
}

TEST(qxTerms, ComputeFTestsUseTheNumeratorsOwnDegreesOfFreedom) {
  auto L = MakeTermList({{"A", {80}, 2},
                         {"A.B", {40}, 4},
                         {"A.C", {48}, 6},
                         {"A.B.C", {48}, 12},
                         {"RESIDUO", {24}, 12},
                         {"TOTAL", {240}, 36}});
  TqxTerm& A = L->TermByName("A");
  A.NumExpr = "A + A.B.C";
  A.DenExpr = "A.B + A.C";
  L->TermByName("A.C").Test = false;   // A.B keeps the defaults: itself over the residual
  L->ComputeFTests();

  ExpectRel(A.NumMS->Get(1), 44, 1e-15, "NumMS");
  ExpectRel(A.NumDF->Get(1), 2.415973377703827, 1e-13, "NumDF");   // mpmath: 44^2/(40^2/2 + 4^2/12)
  ExpectRel(A.DenMS->Get(1), 18, 1e-15, "DenMS");
  ExpectRel(A.DenDF->Get(1), 9.084112149532711, 1e-13, "DenDF");
  ExpectRel(A.F->Get(1), 2.444444444444445, 1e-13, "F");
  // mpmath betainc at 40 digits, the beta variable of F = 44/18 at those degrees of freedom (R's
  // pf agrees to 15 digits); with A's own 2 DF it would be 0.1414499481657066.
  ExpectRel(A.PValue->Get(1), 0.13649728997262703, 1e-14, "PValue");

  const TqxTerm& AB = L->TermByName("A.B");
  ExpectRel(AB.F->Get(1), 5, 1e-15, "F(A.B)");
  // 7 x^6 (1 - x) + x^7 at x = 3/8, a double: within an ulp and a half.
  ExpectRel(AB.PValue->Get(1), 0.01320934295654296875, 2e-16, "PValue(A.B)");

  const TqxTerm& AC = L->TermByName("A.C");
  EXPECT_TRUE(IsMissValue(AC.F->Get(1)));
  EXPECT_TRUE(IsMissValue(AC.PValue->Get(1)));
}

TEST(qxTerms, ComputeFTestsRefuseNonFiniteQuotients) {
  auto L = MakeTermList({{"A", {80}, 2}, {"RESIDUO", {0}, 12}, {"TOTAL", {80}, 14}});
  try {
    L->ComputeFTests();
    FAIL() << "no exception";
  } catch (const EMathError& E) {
    EXPECT_EQ(E.Message(), "Erro aritmético no teste F do termo < A >");
  }
  const TqxTerm& A = L->GetTerm(0);
  ASSERT_TRUE(A.F);
  EXPECT_TRUE(std::isfinite(A.F->Get(1)));   // nothing infinite stored
}
