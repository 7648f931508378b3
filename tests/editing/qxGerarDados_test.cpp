// New data sets of expressions by groups, factors of a regular design and computed numeric
// variables.
#include <algorithm>

#include <gtest/gtest.h>

#include "ReshapeTestSupport.h"
#include "qxExceptions.h"
#include "qxGerarDados.h"
#include "qxMatrix.h"

using namespace qxfix;

namespace {

// "dados": g with levels a and b, x numeric; rows named r1..r4.
std::unique_ptr<TqxDataSet> MakeDados() {
  // The codes alternate, so group a is rows 1 and 3 and group b rows 2 and 4.
  auto D = BuildDataSet("dados", {{"g", {"a", "b"}, {0, 1, 0, 1}}, {"x", {}, {1, 2, 3, 4}}});
  for (int i = 1; i <= 4; ++i) D->SetRowName(i, "r" + std::to_string(i));
  return D;
}

// Returns the text of a thrown std::exception, or an empty string when F returns normally, so a
// missing refusal shows up as a failed comparison with the expected message.
std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

}  // namespace

TEST(GenerateDataSets, OnePerGroupNamedAndLabelledByTheLines) {
  const auto D = MakeDados();
  // A line may be a plain variable or a definition with ":="; either way its full text becomes the
  // label of the column. There is one data set for each level of g.
  auto R = GenerateDataSets(*D, {"x", "y2 := x*2"}, {"g"}, "", "Novo", "");
  ASSERT_EQ(R.size(), 2u);
  // With groups the sets are numbered from 1 after the given name; without groups, as further
  // down, the name is used unchanged.
  EXPECT_EQ(R[0]->GetName(), "Novo_1");
  EXPECT_EQ(R[1]->GetName(), "Novo_2");
  EXPECT_EQ(R[0]->GetCol(1)->GetLabel(), "x");
  EXPECT_EQ(R[0]->GetCol(2)->GetLabel(), "y2 := x*2");
  // by hand: group a holds rows 1 and 3 (x = 1, 3), y2 = 2x; the split need not keep row order
  std::vector<double> Y2 = ColumnValues(*R[0], 2);
  std::sort(Y2.begin(), Y2.end());
  EXPECT_EQ(Y2, (std::vector<double>{2, 6}));
  auto One = GenerateDataSets(*D, {"x"}, {}, "", "Novo", "rótulo");
  ASSERT_EQ(One.size(), 1u);
  EXPECT_EQ(One[0]->GetName(), "Novo");
  // The last argument becomes the label of the data set itself, as distinct from the column labels
  // taken from the lines.
  EXPECT_EQ(One[0]->GetMLab(), "rótulo");
}

TEST(GenerateDataSets, NameCutToTwentyCharacters) {
  const auto D = MakeDados();
  // 25 characters, "é" (two bytes) the 22nd: the cut drops it
  auto R = GenerateDataSets(*D, {"x"}, {}, "", "Conjunto_abcdefghijklméno", "");
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0]->GetName(), "Conjunto_abcdefghijk");
  // "é" the 9th: the first 20 characters, not bytes, reach the check
  EXPECT_EQ(MessageOf([&] { GenerateDataSets(*D, {"x"}, {}, "", "Conjuntoé_abcdefghijklmnop", ""); }),
            "< Conjuntoé_abcdefghij > Não é um identificador válido");
}

TEST(GenerateDataSets, RefusesBadNameAndMissingDefinition) {
  const auto D = MakeDados();
  EXPECT_EQ(MessageOf([&] { GenerateDataSets(*D, {"x"}, {}, "", "1a", ""); }), "< 1a > Não é um identificador válido");
  const std::string NoLine =
      "Você precisa entrar com pelo menos uma Variável ou com uma Expressão na 1o linha da grade de opções";
  EXPECT_EQ(MessageOf([&] { GenerateDataSets(*D, {}, {}, "", "Novo", ""); }), NoLine);
  // A line of blanks counts as no definition and gives the same message as an empty list.
  EXPECT_EQ(MessageOf([&] { GenerateDataSets(*D, {" "}, {}, "", "Novo", ""); }), NoLine);
}

TEST(GenerateFactors, RegularDesignOnEightRows) {
  auto D = BuildDataSet("dados", {{"x", {}, {1, 2, 3, 4, 5, 6, 7, 8}}});
  TAnswering Answers;
  TChangeCounter Changes(*D);
  // The fields are texts, as typed: name, label, type, effect, number of levels and number of
  // consecutive rows per level. For F, row 7 gives (6 / 2) mod 3 = 0, so the levels start again
  // after six rows. The eight rows need not be a multiple of the cycle.
  ASSERT_TRUE(GenerateFactors(*D, {{"F", "fator", "Qualitativo", "Fixo", "3", "2"},
                                   {"Q", "", "Quantitativo", "Aleatório", "3", "1"}}));
  ASSERT_EQ(ColumnNames(*D), (std::vector<std::string>{"x", "F", "Q"}));
  // R: ((0:7) %/% 2) %% 3
  EXPECT_EQ(ColumnValues(*D, 2), (std::vector<double>{0, 0, 1, 1, 2, 2, 0, 0}));
  // R: (0:7) %% 3
  EXPECT_EQ(ColumnValues(*D, 3), (std::vector<double>{0, 1, 2, 0, 1, 2, 0, 1}));
  const auto* F = dynamic_cast<const TqxFactor*>(D->GetCol(2));
  // Level names are made from the factor name and a number counted from 1, while the stored codes
  // count from 0.
  EXPECT_EQ(F->GetLevels(), (std::vector<std::string>{"F_1", "F_2", "F_3"}));
  EXPECT_EQ(F->GetKind(), ckQualitative);
  // "Fixo" gives level type 0, and "Aleatório", used for Q, gives 1.
  EXPECT_EQ(F->GetLevelType(), 0);
  EXPECT_EQ(F->GetLabel(), "fator");
  // The type "Quantitativo" creates a different column class, which also carries a numeric value
  // for each level; here these are 0, 1 and 2.
  const auto* Q = dynamic_cast<const TqxQuantitative*>(D->GetCol(3));
  ASSERT_NE(Q, nullptr);
  EXPECT_EQ(Q->GetLevelType(), 1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Q->GetLevelsValue().Get(k), k - 1);
  EXPECT_EQ(Answers.Questions, (std::vector<std::string>{"O conjunto <dados> será modificado\n\r Continuar?"}));
  EXPECT_EQ(Answers.Texts(), (std::vector<std::string>{"Fatores Incluídos no Conjunto: dados"}));
  // Both factors are announced by one change, after a single question.
  EXPECT_EQ(Changes.Changes, (std::vector<TqxMatrixChanges>{mcChange3}));
}

TEST(GenerateFactors, NoChangesNothing) {
  auto D = BuildDataSet("dados", {{"x", {}, {1, 2}}});
  TAnswering Answers;
  // Queues a "no" for the confirmation question, so the call must return false without a column or
  // a notification.
  Answers.Answers = {false};
  TChangeCounter Changes(*D);
  EXPECT_FALSE(GenerateFactors(*D, {{"F", "", "Qualitativo", "Fixo", "2", "1"}}));
  EXPECT_EQ(D->GetNCols(), 1);
  EXPECT_TRUE(Changes.Changes.empty());
}

TEST(GenerateFactors, BadRowRefusedBeforeAnyChange) {
  const TqxFactorDef Bad[] = {
      {"F", "", "Qualitativo", "Fixo", "0", "2"},       // no level
      {"F", "", "Qualitativo", "Fixo", "x", "2"},       // text
      {"F", "", "Qualitativo", "Fixo", "2", "65536"},   // beyond 16 bits
      {"F", "", "Misto", "Fixo", "2", "1"},             // unknown type
      {"2F", "", "Qualitativo", "Fixo", "2", "1"},      // bad name
  };
  for (const TqxFactorDef& B : Bad) {
    auto D = BuildDataSet("dados", {{"x", {}, {1, 2}}});
    TAnswering Answers;
    TChangeCounter Changes(*D);
    // A valid definition placed before the bad one. If the rows were checked and added one at a
    // time, G would already be in the set when the bad one is refused.
    const TqxFactorDef Good{"G", "", "Qualitativo", "Fixo", "2", "1"};
    // The message names the bad factor and not the valid one before it.
    EXPECT_EQ(MessageOf([&] { GenerateFactors(*D, {Good, B}); }), "Definição inválida do fator < " + B.Name + " >");
    EXPECT_EQ(D->GetNCols(), 1);
    // Looks at a row as well as the column count: neither the columns nor the cells of the rows
    // may have grown.
    EXPECT_EQ(D->GetRow(1)->GetLen(), 1);
    EXPECT_TRUE(Changes.Changes.empty());
    // The definitions are checked before the user is asked to confirm.
    EXPECT_TRUE(Answers.Questions.empty());
  }
}

TEST(GenerateFactors, RowNumbersBeyondSixteenBitsDoNotWrap) {
  // Two rows more than 65536, so a 16-bit row counter would wrap. For row 65537 the right level is
  // 65536 mod 3 = 1, while a zero-based row number wrapped to 0 would give level 0.
  const int N = 65538;
  auto D = std::make_unique<TqxDataSet>("grande");
  D->AppendCol(std::make_unique<TqxNumeric>("x", "", 15, 8));
  // Creates the rows without filling x; the factor depends on the row number alone.
  D->SetRowCount(N);
  TAnswering Answers;
  ASSERT_TRUE(GenerateFactors(*D, {{"F", "", "Qualitativo", "Fixo", "3", "1"}}));
  // by hand: row i holds level (i - 1) mod 3; 65535 = 3 * 21845
  EXPECT_EQ(D->Get(65536, 2), 0);
  EXPECT_EQ(D->Get(65537, 2), 1);
  EXPECT_EQ(D->Get(65538, 2), 2);
}

TEST(GenerateNumericVars, AppendsComputedColumnsKeepingRowNames) {
  auto D = MakeDados();
  TChangeCounter Changes(*D);
  // The text left of ":=" names the new column and the whole line becomes its label. The columns
  // are added to D itself, so its row names must survive.
  ASSERT_TRUE(GenerateNumericVars(*D, {"z := x*2"}));
  ASSERT_EQ(ColumnNames(*D), (std::vector<std::string>{"g", "x", "z"}));
  EXPECT_EQ(ColumnValues(*D, 3), (std::vector<double>{2, 4, 6, 8}));   // by hand: 2x
  EXPECT_EQ(D->GetCol(3)->GetLabel(), "z := x*2");
  EXPECT_EQ(RowNames(*D), (std::vector<std::string>{"r1", "r2", "r3", "r4"}));
  EXPECT_EQ(Changes.Changes, (std::vector<TqxMatrixChanges>{mcChange3}));
  ASSERT_TRUE(GenerateNumericVars(*D, {"z := x*2"}));   // a second time appends again
  // The name z is already taken at this point, yet the repeated call succeeds and adds a fourth
  // column.
  EXPECT_EQ(D->GetNCols(), 4);
  EXPECT_EQ(ColumnValues(*D, 4), (std::vector<double>{2, 4, 6, 8}));
}

TEST(GenerateNumericVars, BadExpressionChangesNothing) {
  auto D = MakeDados();
  // The expression uses the unknown name "nada". It must fail before a column is added, which the
  // count below confirms.
  EXPECT_THROW(GenerateNumericVars(*D, {"z := nada*2"}), std::exception);
  EXPECT_EQ(D->GetNCols(), 2);
  TAnswering Answers;
  // An empty list is refused differently from a bad expression: with a notice and false, not with
  // an exception.
  EXPECT_FALSE(GenerateNumericVars(*D, {}));
  EXPECT_EQ(Answers.Texts(), (std::vector<std::string>{"Não pode criar conjunto com as novas variáveis"}));
}
