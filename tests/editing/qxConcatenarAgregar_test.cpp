// Appending rows or variables of one data set to another, aggregating observations by groups and
// the aggregation lists.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "ReshapeTestSupport.h"
#include "qxConcatenarAgregar.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxMatrix.h"

using namespace qxfix;

namespace {

// Runs F and returns the what() text of the std::exception it throws, or an empty string when it
// returns normally. An empty result therefore means "no exception", which lets a test tell a
// thrown refusal from one that is only shown as a notice.
std::string ConcatMessage(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

// Destination D: A numeric, B factor (levels x, y); source S alike with levels y, z; rows named.
std::unique_ptr<TqxDataSet> MakeDest() {
  // Factor values are zero-based level codes, so {0, 1} reads x, y. The level "y" has code 1 here
  // but code 0 in the source, so appended rows come out right only if their codes are matched by
  // level text.
  auto D = BuildDataSet("D", {{"A", {}, {1, 2}}, {"B", {"x", "y"}, {0, 1}}});
  D->SetRowName(1, "d1");
  D->SetRowName(2, "d2");
  return D;
}
std::unique_ptr<TqxDataSet> MakeSource() {
  // The codes 0, 1, 0, 1 read y, z, y, z, and A is ten times the row number, so a copied row can
  // be recognised by its value.
  auto S = BuildDataSet("S", {{"A", {}, {10, 20, 30, 40}}, {"B", {"y", "z"}, {0, 1, 0, 1}}});
  for (int i = 1; i <= 4; ++i) S->SetRowName(i, "s" + std::to_string(i));
  return S;
}

// X = (1, 3, 2, 6, 5, 5), A = (a, a, b, b, c, c), W = (1, 3, 1, 1, 2, 2).
std::unique_ptr<TqxDataSet> MakeAgg() {
  // Group a is the only group with unequal weights (1 and 3), so weighting changes its mean alone:
  // (1*1 + 3*3) / 4 = 2.5 instead of 2. Groups b and c keep 4 and 5.
  return BuildDataSet("dados", {{"A", {"a", "b", "c"}, {0, 0, 1, 1, 2, 2}},
                                {"X", {}, {1, 3, 2, 6, 5, 5}},
                                {"W", {}, {1, 3, 1, 1, 2, 2}}});
}

TqxAggregateOptions ByA() {
  // Fields not set here keep their defaults, and the result is then named "Conj1", as the first
  // Aggregate test checks.
  TqxAggregateOptions O;
  O.Groups = {"A"};
  return O;
}

}  // namespace

TEST(ConcatObservations, RepeatedRowWithNameAndNewLevel) {
  auto D = MakeDest();
  const auto S = MakeSource();
  // Takes the place of the user: it records questions and notices. No answer is queued here and
  // the call still returns true, so an unanswered question counts as a yes.
  TAnswering Answers;
  TChangeCounter Changes(*D);
  // The text "2 2" yields row number 2 twice. Duplicates are kept, so the row is appended twice,
  // and both copies carry the name s2 because row names need not be unique.
  ASSERT_TRUE(ConcatObservations(*D, *S, ConcatRowNumbers("2 2", {}, S->GetNRows())));
  ASSERT_EQ(D->GetNRows(), 4);
  EXPECT_EQ(RowNames(*D), (std::vector<std::string>{"d1", "d2", "s2", "s2"}));
  EXPECT_EQ(ColumnValues(*D, 1), (std::vector<double>{1, 2, 20, 20}));
  // "z" exists only in the source: added as the destination's third level
  EXPECT_EQ(dynamic_cast<const TqxFactor*>(D->GetCol(2))->GetLevels(), (std::vector<std::string>{"x", "y", "z"}));
  // Code 1 of the source means z, which became level 2 of the destination, so the copied cells
  // hold 2 and not 1.
  EXPECT_EQ(ColumnValues(*D, 2), (std::vector<double>{0, 1, 2, 2}));
  ASSERT_TRUE(ConcatObservations(*D, *S, {3}));   // "y": the destination's code 1
  // Source row 3 stores code 0 for "y", and the destination must hold its own code 1 for the same
  // text.
  EXPECT_EQ(D->Get(5, 2), 1);
  // One mcChange2 per call: the first call appended two rows and the second one row, yet each
  // notified once.
  EXPECT_EQ(Changes.Changes, (std::vector<TqxMatrixChanges>{mcChange2, mcChange2}));
  EXPECT_EQ(Answers.Questions.at(0), "O conjunto <D> será modificado\n\r Continuar?");
}

TEST(ConcatObservations, WithItselfCopiesTheChosenRowsFirst) {
  auto D = MakeDest();
  TAnswering Answers;
  // Source and destination are the same object, so the rows being read belong to the set that
  // grows. The result must be rows 1 and 2 repeated as rows 3 and 4.
  ASSERT_TRUE(ConcatObservations(*D, *D, {1, 2}));
  EXPECT_EQ(ColumnValues(*D, 1), (std::vector<double>{1, 2, 1, 2}));
  EXPECT_EQ(ColumnTexts(*D, 2), (std::vector<std::string>{"x", "y", "x", "y"}));
}

TEST(ConcatObservations, RefusedBeforeAnyChange) {
  struct Case {
    // Each case owns its source. The unique_ptr makes Case move-only, which is why the cases are
    // added with push_back: the elements of an initializer list are const and could not be moved
    // into the vector.
    std::unique_ptr<TqxDataSet> Source;
    std::vector<int> Rows;
    bool Lock;
    const char* Message;
  };
  std::vector<Case> Cases;
  Cases.push_back({BuildDataSet("S", {{"A", {}, {1}}, {"B", {}, {1}}}), {1}, false,
                   "Erro: O tipo da coluna <B> (Numérica) não é igual ao tipo da coluna <B> (Fator Qualitativo)."});
  Cases.push_back({BuildDataSet("S", {{"A", {}, {1}}}), {1}, false,
                   "Erro: O número de variáveis deve ser igual nos dois conjuntos."});
  Cases.push_back({MakeSource(), {9}, false, "Índice de observação fora da amplitude: 9"});
  Cases.push_back({MakeSource(), {1}, true, "O Conjunto de Dados <D> está bloqueado para alterações"});
  for (Case& C : Cases) {
    // A fresh destination for each case, so that the row count of 2 checked below is not
    // influenced by the case before.
    auto D = MakeDest();
    if (C.Lock) D->Lock();
    TAnswering Answers;
    // Some refusals are thrown and others are shown as a notice. This catches the thrown text, and
    // the comparison below falls back to the first notice when nothing was thrown. If neither
    // exists, the empty text fails against the expected message.
    const std::string Raised = ConcatMessage([&] { ConcatObservations(*D, *C.Source, C.Rows); });
    const std::vector<std::string> Shown = Answers.Texts();
    EXPECT_EQ(Raised.empty() ? (Shown.empty() ? "" : Shown.front()) : Raised, C.Message);
    EXPECT_EQ(D->GetNRows(), 2);
    // The checks come before the confirmation, so a refused call must not have asked the user
    // anything.
    EXPECT_TRUE(Answers.Questions.empty());
    // Balances the Lock above, so that the data set is unlocked again before it is destroyed.
    if (C.Lock) D->Unlock();
  }
}

TEST(ConcatObservations, TypeMessageNamesSourceThenDestination) {
  auto D = BuildDataSet("D", {{"A", {}, {1}}, {"B", {}, {1}}});
  // The types are the reverse of the first refused case above: the source has the factor and the
  // destination the number. Together the two cases show that the message follows the roles of the
  // sets and not a fixed order of types.
  auto S = BuildDataSet("S", {{"A", {}, {1}}, {"B", {"u"}, {0}}});
  TAnswering Answers;
  EXPECT_FALSE(ConcatObservations(*D, *S, {1}));
  EXPECT_EQ(Answers.Texts(), (std::vector<std::string>{
                                 "Erro: O tipo da coluna <B> (Fator Qualitativo) não é igual ao tipo da coluna <B> "
                                 "(Numérica)."}));
}

TEST(ConcatVariables, AppendsColumnsRowByRow) {
  auto D = BuildDataSet("D", {{"A", {}, {1, 2, 3}}});
  const auto S = BuildDataSet("S", {{"B", {"u", "v"}, {1, 0, 1}}, {"C", {}, {7, 8, 9}}});
  TAnswering Answers;
  TChangeCounter Changes(*D);
  // The new columns follow the order of the given names, not that of the source: C is appended
  // before B although B comes first in S.
  ASSERT_TRUE(ConcatVariables(*D, *S, {"C", "B"}));
  EXPECT_EQ(ColumnNames(*D), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(ColumnValues(*D, 2), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(ColumnTexts(*D, 3), (std::vector<std::string>{"v", "u", "v"}));
  EXPECT_EQ(Answers.Questions, (std::vector<std::string>{"Variáveis serão incluídas no conjunto < D >\n\r Deseja continuar ?"}));
  // Two appended columns still give a single notification, and its kind is mcChange3, where
  // appended rows give mcChange2.
  EXPECT_EQ(Changes.Changes, (std::vector<TqxMatrixChanges>{mcChange3}));
}

TEST(ConcatVariables, RefusedBeforeAnyChange) {
  const auto S = BuildDataSet("S", {{"A", {}, {7, 8, 9}}, {"C", {}, {7, 8, 9}}});
  struct Case {
    // Row count of the destination. The source has 3 rows, so 2 is the mismatch and 3 lets the
    // call reach the checks of the names.
    int Rows;
    std::vector<std::string> Names;
    const char* Message;
  } Cases[] = {
      {2, {"C"}, "O número de Observações dos dois Conjuntos deve ser igual"},
      {3, {}, "Nenhuma variável foi selecionada"},
      {3, {"C", "A"}, "A variável < A > já existe no conjunto destino"},
  };
  for (const Case& C : Cases) {
    auto D = BuildDataSet("D", {{"A", {}, std::vector<double>(static_cast<std::size_t>(C.Rows), 1.0)}});
    TAnswering Answers;
    EXPECT_FALSE(ConcatVariables(*D, *S, C.Names));
    EXPECT_EQ(Answers.Texts(), (std::vector<std::string>{C.Message}));
    // In the last case "C" could be appended and stands before the clashing "A". Still one column
    // here means that the names are checked before the first one is added.
    EXPECT_EQ(D->GetNCols(), 1);
  }
  auto Same = BuildDataSet("D", {{"A", {}, {1, 2, 3}}});
  TAnswering Answers;
  // A set appended to itself has equal row counts, but its own variable name is already present,
  // so the call is refused.
  EXPECT_FALSE(ConcatVariables(*Same, *Same, {"A"}));
  EXPECT_EQ(Same->GetNCols(), 1);
}

TEST(Aggregate, MeanAndValidCountByGroup) {
  const auto D = MakeAgg();
  // Each definition has the form "name := statistic(variable)". The group variable comes first in
  // the result, followed by one column per definition in the given order, with one row per group.
  const auto R = AggregateObservations(*D, {{"X", "media", "MX := Media(X)"}, {"X", "n", "NX := nObsVal(X)"}}, ByA());
  EXPECT_EQ(R->GetName(), "Conj1");
  ASSERT_EQ(ColumnNames(*R), (std::vector<std::string>{"A", "MX", "NX"}));
  EXPECT_EQ(ColumnTexts(*R, 1), (std::vector<std::string>{"a", "b", "c"}));
  // Group means: (1 + 3) / 2 = 2, (2 + 6) / 2 = 4 and (5 + 5) / 2 = 5.
  EXPECT_EQ(ColumnValues(*R, 2), (std::vector<double>{2, 4, 5}));   // R: tapply(X, A, mean)
  EXPECT_EQ(ColumnValues(*R, 3), (std::vector<double>{2, 2, 2}));   // R: tapply(X, A, length)
  const auto* MX = dynamic_cast<const TqxNumeric*>(R->GetCol(2));
  // The column label joins the label of the definition and its full text with a colon.
  EXPECT_EQ(MX->GetLabel(), "media: MX := Media(X)");
  EXPECT_EQ(MX->GetSize(), 15);
  EXPECT_EQ(MX->GetPrecision(), 8);
}

TEST(Aggregate, StatisticsWeightsAndFilter) {
  const auto D = MakeAgg();
  struct Case {
    const char* Definition;
    const char* Weight;
    const char* Filter;
    // Values for groups a, b, c. Variance divides by n - 1: for b, with mean 4, (4 + 4) / 1 = 8.
    // Doubling each weight cancels out in a mean. The filter X > 1 drops row 1, so group a keeps
    // only X = 3.
    std::vector<double> Expected;
  } Cases[] = {
      {"V := Variancia(X)", "", "", {2, 8, 0}},        // R: tapply(X, A, var)
      {"M := Media(X)", "W", "", {2.5, 4, 5}},          // R: weighted.mean by group
      {"M := Media(X)", "P := W*2", "", {2.5, 4, 5}},   // R: the same, weights doubled
      {"M := Media(X)", "", "X > 1", {3, 4, 5}},        // R: tapply(X[X > 1], A[X > 1], mean)
  };
  for (const Case& C : Cases) {
    TqxAggregateOptions O = ByA();
    O.Weight = C.Weight;
    O.Filter = C.Filter;
    const auto R = AggregateObservations(*D, {{"X", "", C.Definition}}, O);
    EXPECT_EQ(ColumnValues(*R, 2), C.Expected) << C.Definition << " " << C.Weight << " " << C.Filter;
  }
}

TEST(Aggregate, MissingGroupLevelLeftOut) {
  auto D = MakeAgg();
  // Column 1 is the group factor, so row 1 now belongs to no group. It must neither count in group
  // a nor open a fourth group.
  D->Set(1, 1, MissValue);
  const auto R = AggregateObservations(*D, {{"X", "", "M := Media(X)"}}, ByA());
  EXPECT_EQ(ColumnValues(*R, 2), (std::vector<double>{3, 4, 5}));   // by hand: group a keeps row 2 only
}

TEST(Aggregate, RefusedBeforeAnythingIsBuilt) {
  const auto D = MakeAgg();
  TqxAggregateOptions NoGroup;
  TqxAggregateOptions BadName = ByA();
  // A name that starts with a digit is not accepted for the new set.
  BadName.Name = "1c";
  struct Case {
    std::vector<TqxAggregateDef> Defs;
    TqxAggregateOptions Options;
    const char* Message;
  } Cases[] = {
      {{{"X", "", "M := Media(X)"}}, NoGroup, "Selecione pelo menos uma variável de grupo"},
      {{{"X", "", "M := Media(X)"}}, BadName, "Nome do Novo conjunto incorreto"},
      {{{"X", "", "M := Mediana(X)"}}, ByA(), "Estatística desconhecida < Mediana >"},
      {{{"X", "", "M := Media(X)"}, {"X", "", " "}}, ByA(),
       "Você precisa definir pelo menos uma Variável ou com uma Expressão na 2o linha da grade de opções"},
  };
  // The statistic and the definitions are checked as well as the options. In the last case a valid
  // first definition does not make up for a blank second one.
  for (const Case& C : Cases) EXPECT_EQ(ConcatMessage([&] { AggregateObservations(*D, C.Defs, C.Options); }), C.Message);
}

TEST(AggregateList, KeysOfDefinitionTexts) {
  // The code 0 stands for Media, and the definition text is put together from result name,
  // statistic and variable.
  EXPECT_EQ(AggregateDefinition("MX", 0, "X"), "MX := Media(X)");
  EXPECT_EQ(AggregateKey("MX := Media(X)"), "Media");
  // The key is the text between ":=" and the opening parenthesis; the variable name plays no part
  // in it.
  EXPECT_EQ(AggregateKey("S := SQCorrig(peso)"), "SQCorrig");
  EXPECT_EQ(AggregateStatCode("SQCorrig"), 14);
  // An unknown statistic gives -1 and no exception, so callers must test for it before using the
  // code.
  EXPECT_EQ(AggregateStatCode("Mediana"), -1);
}

TEST(AggregateList, SavedAsWindows1252CellTextAndReadBack) {
  const std::filesystem::path Dir = NewFolder();
  TAnswering Answers;
  const std::vector<TqxAggregateDef> Defs{{"X", "media", "MX := Media(X)"}};
  // The path has no extension, and the file is read below as "lista.exp": saving appends the
  // extension.
  ASSERT_TRUE(SaveAggregateList(Defs, (Dir / "lista").string()));
  // Binary mode keeps the "\r\n" line ends visible to the byte comparison on platforms that would
  // translate them.
  std::ifstream In(Dir / "lista.exp", std::ios::binary);
  // The extra parentheses stop this from being parsed as a function declaration. In the expected
  // bytes the first line gives 3 columns and 2 rows, and each later line is column, row and text.
  // Row 0 holds the headings and row 1 the single definition.
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // by hand: the cell text file of the grid, "á" and "í" as single Windows-1252 bytes
  EXPECT_EQ(Bytes,
            "3,2\r\n0,0, Vari\xE1vel utilizada\r\n1,0, R\xF3tulo\r\n2,0, Estat\xEDstica\r\n0,1,X\r\n1,1,media\r\n"
            "2,1,MX := Media(X)\r\n");
  std::vector<TqxAggregateDef> Back;
  ASSERT_TRUE(LoadAggregateList((Dir / "lista.exp").string(), Back));
  ASSERT_EQ(Back.size(), 1u);
  EXPECT_EQ(Back[0].Variable, "X");
  EXPECT_EQ(Back[0].Label, "media");
  EXPECT_EQ(AggregateKey(Back[0].Definition), "Media");
  EXPECT_FALSE(SaveAggregateList({}, (Dir / "vazia.exp").string()));
  EXPECT_FALSE(LoadAggregateList((Dir / "nada.exp").string(), Back));
  // Only the two refused calls left a notice, in call order; the successful save and load before
  // them were silent.
  EXPECT_EQ(Answers.Texts(), (std::vector<std::string>{"É necessário indicar pelo menos uma variável",
                                                        "Arquivo de definições não existe"}));
  std::filesystem::remove_all(Dir);
}
