// Grouping, filtering, row ranges, condition rewriting and samples of data sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qxDataPrepTestSupport.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"

using namespace qxprep;

namespace {

// "dados": grupo (qualitative a, b, c), peso, altura (label "Altura em metros"); row 5 has no group.
std::unique_ptr<TqxDataSet> DadosGrupos() {
  auto DS = MakeDataSet("dados", {{"grupo", std::vector<const char*>{"a", "b", "c", "a", nullptr, "c"}},
                                  {"peso", std::vector<double>{60, 70, 80, 50, 90, 72}},
                                  {"altura", std::vector<double>{1.5, 1.75, 2, 1.25, 1.8, 1.2}, "Altura em metros"}});
  DS->SetIdentVar("Pessoa");
  return DS;
}

const std::vector<std::string> ImcLines{"altura", "imc := peso/altura**2"};

}  // namespace

TEST(PrepareGroupedDataSets, GroupsConditionAndComputedColumns) {
  auto DS = DadosGrupos();
  const std::vector<double> PesoBefore = Column(*DS, 2);
  const std::vector<std::string> GrupoBefore = Texts(*DS, 1);
  auto Groups = PrepareGroupedDataSets(ImcLines, {"grupo"}, "peso ^= 70", *DS, nullptr, TqxStoreValues::No);
  ASSERT_EQ(Groups->Count(), 2);
  auto* A = Groups->GetAs<TqxDataSet>(0);
  auto* C = Groups->GetAs<TqxDataSet>(1);
  ASSERT_TRUE(A && C);
  // Group b loses its only row to the condition; the names keep the block numbers.
  EXPECT_EQ(A->GetName(), "dados_1");
  EXPECT_EQ(A->GetMLab(), "Grupo: a");
  EXPECT_EQ(C->GetName(), "dados_3");
  EXPECT_EQ(C->GetMLab(), "Grupo: c");
  EXPECT_EQ(A->GetIdentVar(), "Pessoa");

  // altura is a copy of the column; imc a new numeric column labelled with its line.
  ASSERT_EQ(A->GetNCols(), 2);
  EXPECT_EQ(A->GetCol(1)->GetName(), "altura");
  EXPECT_EQ(A->GetCol(1)->GetLabel(), "Altura em metros");
  EXPECT_EQ(A->GetCol(1)->GetKind(), ckNumeric);
  const auto* Imc = dynamic_cast<const TqxNumeric*>(A->GetCol(2));
  ASSERT_NE(Imc, nullptr);
  EXPECT_EQ(Imc->GetName(), "imc");
  EXPECT_EQ(Imc->GetLabel(), "imc := peso/altura**2");
  EXPECT_EQ(Imc->GetSize(), 15);
  EXPECT_EQ(Imc->GetPrecision(), 8);

  // By hand: 60 / 1.5^2 and 50 / 1.25^2; 80 / 2^2 and 72 / 1.2^2.
  ASSERT_EQ(A->GetNRows(), 2);
  EXPECT_EQ(Column(*A, 1), (std::vector<double>{1.5, 1.25}));
  EXPECT_DOUBLE_EQ(A->Get(1, 2), 26.666666666666668);
  EXPECT_DOUBLE_EQ(A->Get(2, 2), 32);
  EXPECT_EQ(A->GetRowName(1), "r1");
  EXPECT_EQ(A->GetRowName(2), "r4");
  ASSERT_EQ(C->GetNRows(), 2);
  EXPECT_DOUBLE_EQ(C->Get(1, 2), 20);
  EXPECT_NEAR(C->Get(2, 2), 50, 1e-12);

  // The source is untouched: same row order and values.
  EXPECT_EQ(Column(*DS, 2), PesoBefore);
  EXPECT_EQ(Texts(*DS, 1), GrupoBefore);
}

// A group's copy is named to the user by the data set it came from and its group.
TEST(PrepareGroupedDataSets, GroupCaptionNamesTheSourceAndTheGroup) {
  auto DS = DadosGrupos();
  auto Groups = PrepareGroupedDataSets(ImcLines, {"grupo"}, "", *DS, nullptr, TqxStoreValues::No);
  ASSERT_EQ(Groups->Count(), 3);
  const std::vector<std::string> Expected = {"dados - grupo a", "dados - grupo b", "dados - grupo c"};
  for (int g = 0; g < 3; ++g)
    EXPECT_EQ(GroupCaption(DS->GetName(), Groups->GetAs<TqxDataSet>(g)->GetMLab()), Expected[static_cast<std::size_t>(g)]);
  const struct {
    const char* Label;
    const char* Caption;
  } Cases[] = {
      {"", "dados"},                             // no group: the data set alone
      {"Grupo: a.x", "dados - grupo a.x"},       // two group columns
      {"Médias de Caselas", "dados"},            // a label that names no group
      {"Grupo: ", "dados - grupo "},
  };
  for (const auto& C : Cases) EXPECT_EQ(GroupCaption("dados", C.Label), C.Caption) << C.Label;
}

TEST(PrepareGroupedDataSets, WithoutGroupsAndWithoutCondition) {
  auto DS = DadosGrupos();
  auto All = PrepareGroupedDataSets({"peso"}, {}, "", *DS, nullptr, TqxStoreValues::No);
  ASSERT_EQ(All->Count(), 1);
  auto* R = All->GetAs<TqxDataSet>(0);
  EXPECT_EQ(R->GetName(), "dados_1");
  EXPECT_EQ(R->GetMLab(), "");
  EXPECT_EQ(Column(*R, 1), Column(*DS, 2));

  // One row grouped by one factor: one result with that row.
  auto One = MakeDataSet("um", {{"g", std::vector<const char*>{"x"}}, {"v", std::vector<double>{7}}});
  auto G = PrepareGroupedDataSets({"v"}, {"g"}, "", *One, nullptr, TqxStoreValues::No);
  ASSERT_EQ(G->Count(), 1);
  EXPECT_EQ(G->GetAs<TqxDataSet>(0)->GetMLab(), "Grupo: x");
  EXPECT_EQ(Column(*G->GetAs<TqxDataSet>(0), 1), std::vector<double>{7});
}

TEST(PrepareGroupedDataSets, StoredValuesFeedLaterExpressions) {
  auto DS = MakeDataSet("d", {{"x", std::vector<double>{3, 10}}});
  auto R = PrepareGroupedDataSets({"a := x + 1", "b := a * 2"}, {}, "", *DS, nullptr, TqxStoreValues::Yes);
  auto* D = R->GetAs<TqxDataSet>(0);
  ASSERT_EQ(D->GetNRows(), 2);
  EXPECT_EQ(D->Get(1, 1), 4);
  EXPECT_EQ(D->Get(1, 2), 8);
  EXPECT_EQ(D->Get(2, 2), 22);
  EXPECT_EQ(D->GetCol(1)->GetName(), "a");
  // Without StoreValues "a" is no variable, so the second expression cannot compile.
  EXPECT_EQ(MessageOf([&] { PrepareGroupedDataSets({"a := x + 1", "b := a * 2"}, {}, "", *DS, nullptr,
                                                   TqxStoreValues::No); })
                .rfind("Erro na Expressão <a * 2>\r", 0),
            0u);
  // Names given replace the names before ":=".
  const std::vector<std::string> Names{"p", "q"};
  auto N = PrepareGroupedDataSets({"a := x + 1", "x * 3"}, {}, "", *DS, &Names, TqxStoreValues::No);
  EXPECT_EQ(N->GetAs<TqxDataSet>(0)->GetCol(1)->GetName(), "p");
  EXPECT_EQ(N->GetAs<TqxDataSet>(0)->GetCol(2)->GetName(), "q");
  EXPECT_EQ(N->GetAs<TqxDataSet>(0)->GetCol(2)->GetLabel(), "x * 3");
}

TEST(PrepareGroupedDataSets, FailuresCarryTheirMessages) {
  auto DS = DadosGrupos();
  auto Run = [&](const std::vector<std::string>& Lines, const std::string& Cond,
                 const std::vector<std::string>* Names = nullptr) {
    return MessageOf([&] { PrepareGroupedDataSets(Lines, {"grupo"}, Cond, *DS, Names, TqxStoreValues::No); });
  };
  EXPECT_EQ(Run({}, ""), "Não há expressões ou variáveis a serem copiadas");
  const std::vector<std::string> OneName{"n"};
  EXPECT_EQ(Run(ImcLines, "", &OneName),
            "Não há correspondência entre os nomes e as variáveis\rQuantidade de Nomes: 1\rQuantidade de Expressões: 2");
  EXPECT_EQ(Run(ImcLines, "grupo = z"), "Erro na Condição <grupo = z>\rValor < z > do fator não reconhecido.");
  EXPECT_NE(Run(ImcLines, "grupo + a").find("Operador + não é um operador lógico"), std::string::npos);
  EXPECT_NE(Run(ImcLines, "peso = a").find("peso não é do tipo fator"), std::string::npos);
  EXPECT_EQ(Run({"peso +"}, "").rfind("Erro na Expressão <peso +>\r", 0), 0u);
}

TEST(PrepareGroupedDataSets, ConditionCompactsFactorLevels) {
  auto DS = DadosGrupos();
  auto R = PrepareGroupedDataSets({"grupo", "peso"}, {}, "grupo ^= a", *DS, nullptr, TqxStoreValues::No);
  auto* D = R->GetAs<TqxDataSet>(0);
  const auto* G = dynamic_cast<const TqxFactor*>(D->GetCol(1));
  ASSERT_NE(G, nullptr);
  // The missing group cell passes "^=" and stays missing.
  EXPECT_EQ(G->GetLevels(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Texts(*D, 1), (std::vector<std::string>{"b", "c", "-", "c"}));
}

TEST(FilterDataSet, RangesConditionAndLevels) {
  auto DS = DadosGrupos();
  auto F = FilterDataSet(*DS, nullptr, "GRUPO ^= A", nullptr);
  EXPECT_EQ(F->GetName(), "dados");
  EXPECT_EQ(F->GetIdentVar(), "");
  const auto* G = dynamic_cast<const TqxFactor*>(F->GetCol(1));
  EXPECT_EQ(G->GetLevels(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Texts(*F, 1), (std::vector<std::string>{"b", "c", "-", "c"}));
  EXPECT_EQ(Column(*F, 2), (std::vector<double>{70, 80, 90, 72}));
  EXPECT_EQ(F->GetRowName(3), "r5");

  // "-5" stands for rows 1 to 5; overlapping ranges repeat rows; listed columns only.
  const std::vector<std::string> Cols{"altura", "peso"};
  auto Head = FilterDataSet(*DS, ParseRowRanges("-5").get(), "", &Cols);
  EXPECT_EQ(Column(*Head, 2), (std::vector<double>{60, 70, 80, 50, 90}));
  EXPECT_EQ(Head->GetCol(1)->GetName(), "altura");
  auto Twice = FilterDataSet(*DS, ParseRowRanges("1-2 2-3 9").get(), "", &Cols);
  EXPECT_EQ(Column(*Twice, 2), (std::vector<double>{60, 70, 70, 80}));
  const std::vector<std::string> Bad{"nada"};
  EXPECT_EQ(MessageOf([&] { FilterDataSet(*DS, nullptr, "", &Bad); }), "Variável < nada > Desconhecida");
}

TEST(ParseRowRanges, ItemsAndErrors) {
  struct TCase {
    const char* Text;
    std::vector<std::pair<int, int>> Ranges;
  } Cases[] = {
      {"1-10 15", {{1, 10}, {15, 15}}},
      {"5-2", {{2, 5}}},   // a reversed range is read in ascending order
      {"-5", {{-1, 5}}},
      {"(3,4)\t7=8", {{3, 3}, {4, 4}, {7, 7}, {8, 8}}},
      {"", {}},
  };
  for (const TCase& C : Cases) {
    auto L = ParseRowRanges(C.Text);
    std::vector<std::pair<int, int>> Got;
    for (int i = 0; i < L->Count(); ++i) Got.emplace_back(L->GetRange(i).First, L->GetRange(i).Last);
    EXPECT_EQ(Got, C.Ranges) << C.Text;
  }
  EXPECT_THROW(ParseRowRanges("1 x"), EConvertError);
  auto Two = ParseRowRanges("1 2");
  EXPECT_EQ(MessageOf([&] { Two->GetRange(3); }), "Índice [3] da lista de índices inválido");
  EXPECT_EQ(MessageOf([&] { Two->GetRange(-1); }), "Índice [-1] da lista de índices inválido");
}

TEST(ReplaceLevelNames, RewritesOnlyFactorComparisons) {
  auto DS = MakeDataSet("d", {{"sexo", std::vector<const char*>{"F", "M", "2x"}},
                              {"idade", std::vector<double>{1, 2, 3}}});
  // Levels compare without regard to case; a level that begins with a digit is a number.
  EXPECT_EQ(ReplaceLevelNames(*DS, "sexo = f & idade > 1"), "sexo = 0 & idade > 1");
  EXPECT_EQ(ReplaceLevelNames(*DS, "(sexo ^= M)"), "( sexo ^= 1 )");
  EXPECT_EQ(ReplaceLevelNames(*DS, "idade >= 2"), "idade >= 2");
  EXPECT_EQ(ReplaceLevelNames(*DS, "sexo = idade"), "sexo = idade");
}

TEST(FindBlocks, BlocksNamesAndNullBlocks) {
  auto DS = MakeDataSet("d", {{"g", std::vector<const char*>{nullptr, "a", "a", "b"}},
                              {"h", std::vector<const char*>{"x", "x", "y", "y"}},
                              {"n", std::vector<double>{1, 1, 2, 2}}});
  auto B = FindBlocks(*DS, {"g", "h"});
  ASSERT_TRUE(B);
  ASSERT_EQ(B->size(), 3u);   // the block of row 1 has no group and is dropped
  EXPECT_EQ((*B)[0].Name, "a.x");
  EXPECT_EQ((*B)[0].FirstRow, 2);
  EXPECT_EQ((*B)[0].LastRow, 2);
  EXPECT_EQ((*B)[1].Name, "a.y");
  EXPECT_EQ((*B)[2].Name, "b.y");
  EXPECT_EQ((*B)[2].LastRow, 4);
  // A numeric group column names its blocks after itself.
  auto N = FindBlocks(*DS, {"n"});
  ASSERT_EQ(N->size(), 2u);
  EXPECT_EQ((*N)[0].Name, "n");
  EXPECT_EQ((*N)[1].FirstRow, 3);
  EXPECT_EQ(FindBlocks(*DS, {"nada"}), nullptr);
  auto All = FindBlocks(*DS, {});
  ASSERT_EQ(All->size(), 1u);
  EXPECT_EQ((*All)[0].Name, "");
  EXPECT_EQ((*All)[0].LastRow, 4);
  EXPECT_EQ(IndexByNames(*DS, {"N", "nada", "g"})->GetInt(1), 3);
  EXPECT_EQ(IndexByNames(*DS, {"N", "nada", "g"})->GetInt(2), 0);
}

TEST(SortDataSet, InPlaceAndCopy) {
  auto DS = MakeDataSet("d", {{"k", std::vector<double>{3, 1, 2}}});
  auto Copy = SortDataSet(*DS, {"k"}, TqxSortDirection::Descending, "ordenado");
  EXPECT_EQ(Copy->GetName(), "ordenado");
  EXPECT_EQ(Column(*Copy, 1), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(Column(*DS, 1), (std::vector<double>{3, 1, 2}));
  SortDataSet(*DS, {"K"}, TqxSortDirection::Ascending);
  EXPECT_EQ(Column(*DS, 1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(DS->GetRowName(1), "r2");
}

TEST(FindColumn, NameThenLabel) {
  auto DS = MakeDataSet("d", {{"a", std::vector<double>{1}, "Peso"}, {"b", std::vector<double>{1}, "a"}});
  EXPECT_EQ(FindColumn(*DS, "A"), 1);
  EXPECT_EQ(FindColumn(*DS, "Peso"), 1);
  EXPECT_EQ(FindColumn(*DS, "peso"), -1);
  EXPECT_EQ(FindColumn(*DS, "x"), -1);
}

// ---- Samples ------------------------------------------------------------------------------------

class Samples : public ::testing::Test {
protected:
  void SetUp() override { FixRandomSeeds(20240611); }
  void TearDown() override { UseClockRandomSeeds(); }
  std::unique_ptr<TqxDataSet> Ten() {
    std::vector<double> V;
    for (int i = 1; i <= 10; ++i) V.push_back(i);
    auto DS = MakeDataSet("dez", {{"v", V}, {"w", V}});
    DS->SetIdentVar("Id");
    return DS;
  }
};

TEST_F(Samples, SizeAndFractionBounds) {
  auto DS = Ten();
  const auto Cols = Ints({2});
  auto All = SampleBySize(*DS, "amostra", "Amostra", *Cols, 10);
  EXPECT_EQ(All->GetName(), "amostra");
  EXPECT_EQ(All->GetMLab(), "Amostra");
  EXPECT_EQ(All->GetIdentVar(), "Id");
  EXPECT_EQ(All->GetNCols(), 1);
  EXPECT_EQ(All->GetCol(1)->GetName(), "w");
  EXPECT_EQ(Column(*All, 1), Column(*DS, 2));
  EXPECT_EQ(All->GetRowName(10), "r10");
  EXPECT_EQ(SampleBySize(*DS, "a", "", *Cols, 0)->GetNRows(), 0);
  EXPECT_EQ(SampleBySize(*DS, "a", "", *Cols, 25)->GetNRows(), 10);
  EXPECT_EQ(SampleByFraction(*DS, "a", "", *Cols, 0)->GetNRows(), 0);
  EXPECT_EQ(SampleByFraction(*DS, "a", "", *Cols, 1)->GetNRows(), 10);
  for (int Run = 0; Run < 50; ++Run) {
    auto S = SampleBySize(*DS, "a", "", *Cols, 3);
    ASSERT_EQ(S->GetNRows(), 3);
    EXPECT_LT(S->Get(1, 1), S->Get(2, 1));   // source order
    EXPECT_LT(S->Get(2, 1), S->Get(3, 1));
  }
}

TEST_F(Samples, EveryRowEquallyLikelyInASampleOfThree) {
  auto DS = Ten();
  const auto Cols = Ints({1});
  const int Runs = 2000;
  std::vector<int> Taken(10, 0);
  for (int Run = 0; Run < Runs; ++Run) {
    auto S = SampleBySize(*DS, "a", "", *Cols, 3);
    for (int i = 1; i <= S->GetNRows(); ++i) ++Taken[static_cast<std::size_t>(S->Get(i, 1)) - 1];
  }
  // Counts of a sample of 3 from 10 have variance Runs*0.21 and covariance -Runs*7/300 between
  // rows; on the 9 free directions the variance is Runs*(0.21 + 7/300), so the sum of squared
  // deviations over that is chi-square with 9 degrees of freedom.
  double Chi2 = 0;
  for (int c : Taken) Chi2 += (c - 0.3 * Runs) * (c - 0.3 * Runs);
  Chi2 /= Runs * (0.21 + 7.0 / 300);
  std::uint16_t Status = 0;
  EXPECT_GT(ChiSqrProb(Chi2, 9, TqxTail::Upper, Status), 1e-3) << Chi2;
}

// Data sets beyond a few hundred rows are grouped in the order of a stable sort: within a group
// the rows keep their order of entry. Expected groups built here by hand from the definition:
// every combination of group values present (group codes ascending, a missing cell in no group)
// numbered in that order, holding its rows in source order that satisfy the condition.
TEST(PrepareGroupedDataSets, ManyRowsKeepTheirOrderWithinEachGroup) {
  constexpr int N = 600;
  auto DS = std::make_unique<TqxDataSet>("d");
  DS->SetIdentVar("Pessoa");
  auto* G = static_cast<TqxFactor*>(DS->GetStruct().AddQualitative("g", "", 15));
  for (const char* L : {"p", "q", "r"}) G->AddLevel(L);
  auto* H = static_cast<TqxFactor*>(DS->GetStruct().AddQualitative("h", "", 15));
  for (const char* L : {"u", "v"}) H->AddLevel(L);
  DS->GetStruct().AddNumeric("x", "", 15, 8);
  DS->GetStruct().AddNumeric("w", "", 15, 8);
  DS->SetRowCount(N);
  auto CodeG = [](int i) { return i % 17 == 0 ? MissValue : double((i * 7) % 3); };
  auto CodeH = [](int i) { return i % 23 == 0 ? MissValue : double((i / 5) % 2); };
  auto ValueW = [](int i) { return i % 29 == 0 ? MissValue : (i % 4) * 0.5; };
  auto RowName = [](int i) {
    return i == 250 ? std::string("observação_longa_250") : i % 3 == 0 ? "r" + std::to_string(i) : std::string();
  };
  for (int i = 1; i <= N; ++i) {
    DS->Set(i, 1, CodeG(i));
    DS->Set(i, 2, CodeH(i));
    DS->Set(i, 3, i);
    DS->Set(i, 4, ValueW(i));
    if (!RowName(i).empty()) DS->SetRowName(i, RowName(i));
  }

  struct TCase {
    const char* Title;
    std::vector<std::string> Groups;
    const char* Condition;
    std::function<bool(int)> Keeps;          // the condition, by hand
    std::function<std::string(int)> Label;   // the group name of a row, by hand
  };
  const char* LevelsG[] = {"p", "q", "r"};
  const char* LevelsH[] = {"u", "v"};
  const TCase Cases[] = {
      {"one factor", {"g"}, "", [](int) { return true; },
       [&](int i) { return std::string(LevelsG[int(CodeG(i))]); }},
      {"two factors under a condition", {"g", "h"}, "x > 100", [](int i) { return i > 100; },
       [&](int i) { return std::string(LevelsG[int(CodeG(i))]) + "." + LevelsH[int(CodeH(i))]; }},
      {"a numeric group column", {"w"}, "h = v", [&](int i) { return CodeH(i) == 1; },
       [](int) { return std::string("w"); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    // The key of each row with every group cell present, and the rows of each key in order.
    std::map<std::vector<double>, std::vector<int>> ByKey;
    for (int i = 1; i <= N; ++i) {
      std::vector<double> Key;
      for (const std::string& Name : C.Groups) Key.push_back(DS->Get(i, DS->GetStruct().IndexOf(Name)));
      if (std::none_of(Key.begin(), Key.end(), [](double X) { return IsMissValue(X); })) ByKey[Key].push_back(i);
    }
    auto R = PrepareGroupedDataSets({"x", "y := x * 2"}, C.Groups, C.Condition, *DS, nullptr, TqxStoreValues::No);
    int Block = 0, Made = 0;
    for (const auto& [Key, Rows] : ByKey) {
      ++Block;
      std::vector<int> Kept;
      for (int i : Rows)
        if (C.Keeps(i)) Kept.push_back(i);
      if (Kept.empty()) continue;
      ASSERT_LT(Made, R->Count());
      const auto* D = R->GetAs<TqxDataSet>(Made++);
      EXPECT_EQ(D->GetName(), "d_" + std::to_string(Block));
      EXPECT_EQ(D->GetMLab(), "Grupo: " + C.Label(Rows.front()));
      EXPECT_EQ(D->GetIdentVar(), "Pessoa");
      ASSERT_EQ(D->GetNRows(), static_cast<int>(Kept.size()));
      bool HasLong = false;
      for (int r = 1; r <= D->GetNRows(); ++r) {
        const int i = Kept[static_cast<std::size_t>(r - 1)];
        ASSERT_EQ(D->Get(r, 1), i) << "row " << r;
        ASSERT_EQ(D->Get(r, 2), 2.0 * i);
        ASSERT_EQ(D->GetRowName(r), RowName(i));
        HasLong = HasLong || i == 250;
      }
      // The identifier field widens to the longest row name (20 characters), else stays at 8.
      EXPECT_EQ(D->GetMaxIDSize(), HasLong ? 20 : 8);
    }
    EXPECT_EQ(Made, R->Count());
  }
}
