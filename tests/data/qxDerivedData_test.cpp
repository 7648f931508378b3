// Filling by regression, standardised columns, multivariate test tables, level combinations and
// cross tables.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <string>
#include <vector>

#include "qxDataPrepTestSupport.h"
#include "qxDecomp.h"
#include "qxDerivedData.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxXMLWriter.h"

using namespace qxprep;

namespace {

std::vector<int> LIValues(const TqxLIVec& V) {
  std::vector<int> R;
  for (int i = 1; i <= V.GetLen(); ++i) R.push_back(V.GetInt(i));
  return R;
}

struct TFill {
  std::unique_ptr<TqxDataSet> Result;
  std::unique_ptr<TqxDataSets> Equations;
  std::unique_ptr<TqxMissingLists> Lists;
};

TFill Fill(const TqxDataSet& DS, const std::vector<std::int32_t>& Cols, int MinObs, double MinR2,
           TqxAddNoise Noise = TqxAddNoise::No) {
  TFill F;
  F.Result = FillMissingByRegression(DS, *qxprep::Ints(Cols), MinObs, MinR2, Noise, F.Equations, F.Lists);
  return F;
}

}  // namespace

TEST(FillMissingByRegression, OneEquationFillsTheGap) {
  auto DS = MakeDataSet("dados", {{"y", std::vector<double>{1, 2, M, 4, 5}}, {"x", std::vector<double>{2, 4, 6, 8, 10}}});
  TFill F = Fill(*DS, {1, 2}, 3, 0.5);
  EXPECT_EQ(F.Result->GetName(), "dados_LR");
  // R: lm(y ~ x) on the four complete rows: intercept 0, slope 0.5, R^2 1, residual sd 0.
  EXPECT_DOUBLE_EQ(F.Result->Get(3, 1), 3);
  EXPECT_EQ(Column(*F.Result, 2), Column(*DS, 2));
  ASSERT_EQ(F.Equations->Count(), 1);
  auto* E = F.Equations->GetAs<TqxDataSet>(0);
  EXPECT_EQ(E->GetName(), "y");
  EXPECT_EQ(E->GetMLab(), "Equações de regressão utilizadas no preenchimento de y");
  ASSERT_EQ(E->GetNRows(), 1);
  EXPECT_EQ(E->GetRowName(1), "x");
  EXPECT_NEAR(E->Get(1, 1), 0, 1e-12);
  EXPECT_DOUBLE_EQ(E->Get(1, 2), 0.5);
  EXPECT_DOUBLE_EQ(E->Get(1, 3), 1);
  EXPECT_NEAR(E->Get(1, 4), 0, 1e-6);
  EXPECT_EQ(E->Get(1, 5), 4);
  EXPECT_EQ(E->CellAsText(1, 6), "Sim");
  ASSERT_EQ(F.Lists->size(), 2u);
  EXPECT_EQ((*F.Lists)[0]->Name, "y");
  EXPECT_EQ(LIValues(*(*F.Lists)[0]), (std::vector<int>{1, -3}));
  EXPECT_EQ(LIValues(*(*F.Lists)[1]), (std::vector<int>{0}));

  // No equation good enough: nothing is filled, the row stays listed as missing.
  TFill G = Fill(*DS, {1, 2}, 3, 1.5);
  EXPECT_TRUE(IsMissValue(G.Result->Get(3, 1)));
  EXPECT_EQ(G.Equations->GetAs<TqxDataSet>(0)->CellAsText(1, 6), "Nao");
  EXPECT_EQ(LIValues(*(*G.Lists)[0]), (std::vector<int>{1, 3}));
}

TEST(FillMissingByRegression, BestEquationFirstAndDegenerateOnes) {
  // y = 2 w exactly; x is noisy; c is constant. Row 6 lacks w, so x must fill it.
  auto DS = MakeDataSet("d", {{"y", std::vector<double>{2, 4, 6, 8, 10, M, M}},
                              {"x", std::vector<double>{1, 3, 2, 5, 4, 6, M}},
                              {"w", std::vector<double>{1, 2, 3, 4, 5, M, 7}},
                              {"c", std::vector<double>{3, 3, 3, 3, 3, 3, 3}}});
  TFill F = Fill(*DS, {1, 2, 3, 4}, 3, 0.5);
  auto* E = F.Equations->GetAs<TqxDataSet>(0);
  ASSERT_EQ(E->GetNRows(), 3);
  EXPECT_EQ(E->GetRowName(1), "w");
  EXPECT_EQ(E->GetRowName(2), "x");
  EXPECT_EQ(E->GetRowName(3), "c");
  // By hand (Sxx 10, Sxy 16, Syy 40 on the five complete rows): slope 1.6, intercept 1.2, R^2 0.64, sigma
  // sqrt(14.4/3).
  EXPECT_NEAR(E->Get(2, 2), 1.6, 1e-12);
  EXPECT_NEAR(E->Get(2, 1), 1.2, 1e-12);
  EXPECT_NEAR(E->Get(2, 3), 0.64, 1e-12);
  EXPECT_NEAR(E->Get(2, 4), std::sqrt(14.4 / 3), 1e-12);
  // A constant predictor gives no slope, no determination and no use.
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(IsMissValue(E->Get(3, c))) << c;
  EXPECT_EQ(E->CellAsText(3, 6), "Nao");
  // Row 7 from w (2 * 7), row 6 from x (1.2 + 1.6 * 6).
  EXPECT_NEAR(F.Result->Get(7, 1), 14, 1e-12);
  EXPECT_NEAR(F.Result->Get(6, 1), 10.8, 1e-12);
  EXPECT_EQ(LIValues(*(*F.Lists)[0]), (std::vector<int>{2, -6, -7}));
  // The constant column as response: zero sum of squares, so no determination and no filling.
  auto K = MakeDataSet("k", {{"c", std::vector<double>{3, 3, 3, M}}, {"x", std::vector<double>{1, 2, 4, 5}}});
  TFill G = Fill(*K, {1, 2}, 3, 0);
  auto* EK = G.Equations->GetAs<TqxDataSet>(0);
  EXPECT_EQ(EK->Get(1, 2), 0);
  EXPECT_TRUE(IsMissValue(EK->Get(1, 3)));
  EXPECT_EQ(EK->CellAsText(1, 6), "Nao");
  EXPECT_TRUE(IsMissValue(G.Result->Get(4, 1)));
}

TEST(FillMissingByRegression, NoiseAndLongLists) {
  std::vector<double> Y, X;
  for (int i = 1; i <= 260; ++i) {
    X.push_back(i);
    Y.push_back(i > 250 ? (i % 2 ? 2.0 * i + 1 : 2.0 * i - 1) : M);
  }
  auto DS = MakeDataSet("d", {{"y", Y}, {"x", X}});
  FixRandomSeeds(99);
  TFill F = Fill(*DS, {1, 2}, 3, 0.5, TqxAddNoise::Yes);
  EXPECT_EQ((*F.Lists)[0]->GetInt(1), 250);
  EXPECT_EQ((*F.Lists)[0]->GetLen(), 251);
  auto* E = F.Equations->GetAs<TqxDataSet>(0);
  // The first filled row gets the equation plus sd times the first normal deviate of a generator
  // seeded alike.
  FixRandomSeeds(99);
  TqxNormal01 Same;
  const double Z = Same.NextValue();
  UseClockRandomSeeds();
  EXPECT_NEAR(F.Result->Get(1, 1), E->Get(1, 1) + E->Get(1, 2) * 1 + E->Get(1, 4) * Z, 1e-9);
  EXPECT_GT(E->Get(1, 4), 0);
}

TEST(StandardizeColumns, ModesAndDegenerateColumns) {
  auto DS = MakeDataSet("d", {{"a", std::vector<double>{1, 2, 3, M}}, {"k", std::vector<double>{4, 4, 4, 4}},
                              {"z", std::vector<double>{-1, 0, 1, M}}});
  auto Copy = StandardizeColumns(*DS, *qxprep::Ints({1, 2, 3}), 0, TqxOnCopy::Yes);
  ASSERT_TRUE(Copy);
  EXPECT_EQ(Copy->GetName(), "d");
  EXPECT_EQ(Column(*Copy, 1)[0], -1);
  EXPECT_EQ(Column(*Copy, 1)[1], 0);
  EXPECT_EQ(Column(*Copy, 1)[2], 1);
  EXPECT_TRUE(IsMissValue(Column(*Copy, 1)[3]));
  EXPECT_TRUE(IsMissValue(Copy->Get(1, 2)));   // zero standard deviation
  EXPECT_EQ(Column(*DS, 1)[0], 1);             // the source is unchanged
  auto Two = StandardizeColumns(*DS, *qxprep::Ints({1, 3}), 2, TqxOnCopy::Yes);
  EXPECT_EQ(Column(*Two, 1)[0], 50);
  EXPECT_EQ(Column(*Two, 1)[2], 150);
  EXPECT_TRUE(IsMissValue(Two->Get(1, 3)));   // zero mean
  EXPECT_EQ(Two->Get(1, 2), 4);                // not listed
  // Mode 1 in place; sd of (4, 4, 4, 4) is 0.
  EXPECT_EQ(StandardizeColumns(*DS, *qxprep::Ints({1, 2}), 1, TqxOnCopy::No), nullptr);
  EXPECT_EQ(DS->Get(3, 1), 3);
  EXPECT_TRUE(IsMissValue(DS->Get(1, 2)));
  EXPECT_THROW(StandardizeColumns(*DS, *qxprep::Ints({1}), 3, TqxOnCopy::No), ERangeError);
}

TEST(MultivariateTestTable, FourStatistics) {
  auto Eigen = TqxDFVec::CreateFromArray({0.8, 0.1});
  auto T = MultivariateTestTable(*Eigen, 2, 20, {2, 4}, {3, 5});
  EXPECT_EQ(T->GetName(), "MultEstat");
  EXPECT_EQ(T->GetIdentVar(), "Estatísticas");
  EXPECT_EQ(T->GetMLab(), "Testes Multivariados");
  struct TRow {
    const char* Name;
    double Value, F, NumDF, DenDF, P;
    const char* Kind;
  } Rows[] = {
      // R: stats:::Wilks, Pillai, HL, Roy on eig = c(0.8, 0.1), q = 3, df.res = 20, and pf(upper).
      {"Wilks", 0.5050505050505051, 2.578456610331183, 6, 38, 0.03403924781830928, "Exata"},
      {"Pillai", 0.5353535353535354, 2.436781609195402, 6, 40, 0.04211864209601493, "Aprox"},
      {"Hot_Lawley", 0.9, 2.7, 6, 36, 0.02871823685523791, "Aprox"},
      {"Roy", 0.8, 5.333333333333333, 3, 20, 0.007283317694193435, "L_Sup"},
  };
  ASSERT_EQ(T->GetNRows(), 4);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(Rows[r].Name);
    EXPECT_EQ(T->GetRowName(r + 1), Rows[r].Name);
    const double E[] = {Rows[r].Value, Rows[r].F, Rows[r].NumDF, Rows[r].DenDF, Rows[r].P};
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(T->Get(r + 1, c + 1), E[c], 1e-9 * std::fabs(E[c])) << c;
    EXPECT_EQ(T->CellAsText(r + 1, 6), Rows[r].Kind);
  }
  // One eigenvalue, p = q = 1: t = 1 and the Wilks test is exact; the p-value is the upper F(1, 10)
  // tail at 5 (mpmath: betainc(5, 0.5, 0, 10/15, regularized=True)).
  auto One = MultivariateTestTable(*TqxDFVec::CreateFromArray({0.5}), 1, 10, {1, 1}, {1, 2});
  EXPECT_EQ(One->CellAsText(1, 6), "Exata");
  EXPECT_NEAR(One->Get(1, 2), 5, 1e-12);
  EXPECT_NEAR(One->Get(1, 4), 10, 1e-12);
  EXPECT_NEAR(One->Get(1, 5), 0.04933219563992176, 1e-9 * 0.0493);
  // p = q = 3 makes Wilks approximate; an eigenvalue at -1 leaves every statistic missing.
  EXPECT_EQ(MultivariateTestTable(*Eigen, 2, 20, {3, 3}, {3, 3})->CellAsText(1, 6), "Aprox");
  auto Bad = MultivariateTestTable(*TqxDFVec::CreateFromArray({-1}), 1, 10, {1, 1}, {1, 1});
  for (int c = 1; c <= 5; ++c) EXPECT_TRUE(IsMissValue(Bad->Get(1, c)));
  EXPECT_THROW(MultivariateTestTable(*Eigen, 3, 20, {2, 2}, {2, 2}), ERangeError);
}

TEST(LevelCombinations, LastFactorFastest) {
  auto DS = MakeDataSet("d", {{"a", std::vector<const char*>{"p", "q"}}, {"b", std::vector<const char*>{"x", "y"}},
                              {"c", std::vector<const char*>{"u", "u"}}});
  auto L = LevelCombinations(*DS, *qxprep::Ints({1, 2, 3}));
  ASSERT_EQ(L->GetNRows(), 4);
  EXPECT_EQ(*L->GetColNames(), (std::vector<std::string>{"a", "b", "c"}));
  const double Expected[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(L->Get(i + 1, j + 1), Expected[i][j]);
}

namespace {

std::vector<xmlNode*> Children(xmlNode* Node) {
  std::vector<xmlNode*> V;
  for (xmlNode* C = Node->children; C; C = C->next)
    if (C->type == XML_ELEMENT_NODE) V.push_back(C);
  return V;
}

std::string Text(xmlNode* Node) {
  xmlChar* T = xmlNodeGetContent(Node);
  std::string S = T ? reinterpret_cast<const char*>(T) : "";
  xmlFree(T);
  return S;
}

std::string Attr(xmlNode* Node, const char* Name) {
  xmlChar* T = xmlGetProp(Node, reinterpret_cast<const xmlChar*>(Name));
  std::string S = T ? reinterpret_cast<const char*>(T) : "";
  xmlFree(T);
  return S;
}

}  // namespace

TEST(WriteCrossTable, EscapedLevelsAndLayout) {
  auto DS = MakeDataSet("d", {{"rf", std::vector<const char*>{"r3", "r&1", "r2", "r&1"}},
                              {"cf", std::vector<const char*>{"a&b", "x<1", "x<1", "a&b"}},
                              {"v", std::vector<double>{4.25, 1.5, 3, 2}}});
  // Level order of rf: r3, r&1, r2; sorting by code puts r3 first.
  std::vector<std::string> Lines;
  TXML_Writer W(Lines, 0);
  WriteCrossTable(*DS, *qxprep::Ints({2}), *qxprep::Ints({1}), *qxprep::Ints({3}), W);
  std::string Doc = "<doc>";
  for (const std::string& L : Lines) Doc += L + "\n";
  Doc += "</doc>";
  xmlDoc* X = xmlReadMemory(Doc.data(), static_cast<int>(Doc.size()), "t.xml", nullptr, XML_PARSE_NONET);
  ASSERT_NE(X, nullptr) << Doc;
  std::vector<xmlNode*> Top = Children(xmlDocGetRootElement(X));
  ASSERT_EQ(Top.size(), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Top[0]->name), "br");
  EXPECT_EQ(Attr(Top[1], "border"), "1");
  std::vector<xmlNode*> Rows = Children(Top[1]);
  ASSERT_EQ(Rows.size(), 5u);   // two header rows, three data rows
  std::vector<xmlNode*> H = Children(Rows[0]);
  ASSERT_EQ(H.size(), 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(H[0]->name), "blankCell");
  // The column factor's levels in level order: a&b (code 0), x<1.
  EXPECT_EQ(Text(H[1]), "a&b");
  EXPECT_EQ(Text(H[2]), "x<1");
  EXPECT_EQ(Attr(H[1], "colspan"), "1");
  EXPECT_EQ(Text(Children(Rows[1])[1]), "v");
  const std::vector<std::vector<std::string>> Data{{"r3", "4.25", "."}, {"r&1", "2", "1.5"}, {"r2", ".", "3"}};
  for (int r = 0; r < 3; ++r) {
    std::vector<xmlNode*> C = Children(Rows[static_cast<std::size_t>(r) + 2]);
    ASSERT_EQ(C.size(), 3u);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Text(C[static_cast<std::size_t>(c)]), Data[r][c]) << r << c;
    EXPECT_EQ(Attr(Rows[static_cast<std::size_t>(r) + 2], "bgColor"), r == 1 ? "" : "#eae7e6");
  }
  xmlFreeDoc(X);
}

TEST(WriteCrossTable, NestedHeaderRuns) {
  auto DS = MakeDataSet("d", {{"a", std::vector<const char*>{"p", "q"}}, {"b", std::vector<const char*>{"x", "x"}},
                              {"v", std::vector<double>{1, 2}}, {"w", std::vector<double>{3, 4}}});
  std::vector<std::string> Lines;
  TXML_Writer W(Lines, 0);
  WriteCrossTable(*DS, *qxprep::Ints({1, 2}), *qxprep::Ints({}), *qxprep::Ints({3, 4}), W);
  // Two combinations times two value columns; b's single level does not span across a's levels.
  std::string All;
  for (const std::string& L : Lines) All += L + "\n";
  EXPECT_NE(All.find("<cell colspan=\"2\" bgcolor=\"silver\">p</cell>"), std::string::npos) << All;
  EXPECT_EQ(All.find("colspan=\"4\""), std::string::npos) << All;
  EXPECT_NE(All.find("<cell>1</cell>"), std::string::npos) << All;
}
