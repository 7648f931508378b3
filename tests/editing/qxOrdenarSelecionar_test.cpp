// Sorting by keys, selecting observations and variables, removing variables.
#include <gtest/gtest.h>

#include "ReshapeTestSupport.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxOrdenarSelecionar.h"

using namespace qxfix;

namespace {

// X = (2, 1, 2, 1), Y = (1, 5, 3, 2), rows named a..d.
std::unique_ptr<TqxDataSet> MakeXY() {
  // X holds two pairs of ties and Y no repeats, so sorting by X leaves the order inside each pair
  // to Y and the expected order is unique.
  auto D = BuildDataSet("XY", {{"X", {}, {2, 1, 2, 1}}, {"Y", {}, {1, 5, 3, 2}}});
  const char* Names[] = {"a", "b", "c", "d"};
  for (int i = 1; i <= 4; ++i) D->SetRowName(i, Names[i - 1]);
  return D;
}

// Gives the text of the exception F raises, or an empty string when F returns normally, so a
// comparison with a nonempty message also fails when nothing was raised.
std::string SortMessage(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

const std::vector<std::string> XAscYDesc{"X - Ascendente", "Y - Descendente"};

}  // namespace

TEST(SortKeys, AddsEachVariableOnce) {
  std::vector<std::string> K = AddSortKeys({}, {"X"}, true);
  // X is already a key, so naming it again neither moves it nor turns it to descending; only Y is
  // appended, and false gives it the Descendente suffix.
  K = AddSortKeys(K, {"Y", "X"}, false);
  EXPECT_EQ(K, XAscYDesc);
}

TEST(SortObservations, NamedCopyLeavesTheSource) {
  auto D = MakeXY();
  TAnswering Answers;
  // The nonblank name asks for a new data set. Ascending X puts b and d before a and c; descending
  // Y then orders b (5) before d (2) and c (3) before a (1), and the row names move with their
  // values.
  std::unique_ptr<TqxDataSet> S = SortObservations(*D, XAscYDesc, "Ord", "ordenado");
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetName(), "Ord");
  EXPECT_EQ(S->GetMLab(), "ordenado");
  // R: order(X, -Y) gives 2 4 3 1
  EXPECT_EQ(ColumnValues(*S, 1), (std::vector<double>{1, 1, 2, 2}));
  EXPECT_EQ(ColumnValues(*S, 2), (std::vector<double>{5, 2, 3, 1}));
  EXPECT_EQ(RowNames(*S), (std::vector<std::string>{"b", "d", "c", "a"}));
  EXPECT_EQ(ColumnValues(*D, 2), (std::vector<double>{1, 5, 3, 2}));
  EXPECT_TRUE(Answers.Questions.empty());
}

TEST(SortObservations, InPlaceAsksFirst) {
  auto D = MakeXY();
  TAnswering Answers;
  // The answers are used in order: the first sort is refused, the second accepted.
  Answers.Answers = {false, true};
  TChangeCounter Changes(*D);
  // A name of blanks counts as no name, so the sort is in place. Refusal returns null and leaves
  // the values untouched, with no change notified.
  EXPECT_EQ(SortObservations(*D, XAscYDesc, "  ", ""), nullptr);
  EXPECT_EQ(ColumnValues(*D, 2), (std::vector<double>{1, 5, 3, 2}));
  EXPECT_TRUE(Changes.Changes.empty());
  SortObservations(*D, XAscYDesc, "", "");
  EXPECT_EQ(ColumnValues(*D, 2), (std::vector<double>{5, 2, 3, 1}));   // R: order(X, -Y)
  EXPECT_EQ(RowNames(*D), (std::vector<std::string>{"b", "d", "c", "a"}));
  // Changes has been counting since before the refused call, so a single mcChange2 shows that only
  // the accepted sort notified, and once.
  EXPECT_EQ(Changes.Changes, (std::vector<TqxMatrixChanges>{mcChange2}));
  EXPECT_EQ(Answers.Questions.at(0), "Conjunto <XY> será modificado\n\r Continuar?");
}

TEST(SortObservations, BadNameRaisesFirst) {
  auto D = MakeXY();
  EXPECT_EQ(SortMessage([&] { SortObservations(*D, XAscYDesc, "1x", ""); }), "< 1x > Não é um identificador válido");
}

TEST(SelectObservations, IndexesRepeatAndKeepNames) {
  const auto D = MakeXY();
  // A range may run downwards, a repeated index yields its row again, and both blank and comma
  // separate indexes.
  struct Case {
    const char* Text;
    std::vector<std::string> Rows;   // by hand, from the index text
  } Cases[] = {{"3-1", {"c", "b", "a"}}, {"2 2", {"b", "b"}}, {"4,1", {"d", "a"}}};
  for (const Case& C : Cases) {
    TqxSelectOptions O;
    O.Mode = TqxSelectMode::Indices;
    O.Text = C.Text;
    auto S = SelectObservations(*D, O);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(RowNames(*S), C.Rows) << C.Text;
    EXPECT_EQ(S->GetNCols(), 2);
  }
}

TEST(SelectObservations, ChosenVariablesInTheirOrder) {
  const auto D = MakeXY();
  TqxSelectOptions O;
  O.Mode = TqxSelectMode::Indices;
  O.Text = "1-2";
  O.AllVariables = false;
  O.Variables = "Y,X";
  O.Name = " Sel ";
  O.Label = "seleção";
  auto S = SelectObservations(*D, O);
  EXPECT_EQ(ColumnNames(*S), (std::vector<std::string>{"Y", "X"}));
  EXPECT_EQ(ColumnValues(*S, 1), (std::vector<double>{1, 5}));
  EXPECT_EQ(S->GetName(), "Sel");
  EXPECT_EQ(S->GetMLab(), "seleção");
  // O keeps its variable list, so column 1 is still Y: X > 1 holds for rows 1 and 3, where Y is 1
  // and 3.
  O.Mode = TqxSelectMode::Filter;
  O.Text = "X > 1";
  S = SelectObservations(*D, O);
  EXPECT_EQ(ColumnValues(*S, 1), (std::vector<double>{1, 3}));   // by hand: rows 1 and 3
}

TEST(SelectObservations, ExactSampleTakesRowsOfTheSource) {
  const auto D = MakeXY();
  FixRandomSeeds(11);
  TqxSelectOptions O;
  O.Mode = TqxSelectMode::Exactly;
  O.Text = "2";
  O.Name = "Amostra";
  auto S = SelectObservations(*D, O);
  ASSERT_EQ(S->GetNRows(), 2);
  EXPECT_EQ(S->GetName(), "Amostra");
  for (int i = 1; i <= 2; ++i) {
    bool Found = false;
    // No X, Y pair occurs twice in the source, so matching both columns identifies one source row.
    for (int r = 1; r <= 4; ++r) Found = Found || (S->Get(i, 1) == D->Get(r, 1) && S->Get(i, 2) == D->Get(r, 2));
    EXPECT_TRUE(Found);
  }
}

TEST(SelectObservations, BadInputCreatesNothing) {
  const auto D = MakeXY();
  struct Case {
    TqxSelectMode Mode;
    const char* Text;
    const char* Message;
  } Cases[] = {
      {TqxSelectMode::Indices, "0", "Índice de observação fora da amplitude: 0"},
      {TqxSelectMode::Indices, "1 7", "Índice de observação fora da amplitude: 7"},
      {TqxSelectMode::Indices, "1-100000000", "Intervalo de índices maior que o número de elementos indexados (4): 1-100000000"},
      {TqxSelectMode::Exactly, "abc", "'abc' não é um valor inteiro válido"},
      {TqxSelectMode::Approximately, "1,5", "'1,5' não é um valor de ponto flutuante válido"},
  };
  // The range 1-100000000 is refused for its length against the 4 observations, not for its first
  // index out of range, which would be 5.
  for (const Case& C : Cases) {
    TqxSelectOptions O;
    O.Mode = C.Mode;
    O.Text = C.Text;
    EXPECT_EQ(SortMessage([&] { SelectObservations(*D, O); }), C.Message);
  }
}

TEST(RemoveVariables, ListedOrKept) {
  auto Three = [] { return BuildDataSet("D", {{"A", {}, {1}}, {"B", {}, {2}}, {"C", {}, {3}}}); };
  {
    auto D = Three();
    TAnswering Answers;
    TChangeCounter Changes(*D);
    // True removes the listed variables; false, as in the next block, keeps them and removes the
    // rest.
    EXPECT_TRUE(RemoveVariables(*D, {"A", "B"}, true));
    EXPECT_EQ(ColumnNames(*D), (std::vector<std::string>{"C"}));
    EXPECT_EQ(ColumnValues(*D, 1), (std::vector<double>{3}));
    EXPECT_EQ(Changes.Changes, (std::vector<TqxMatrixChanges>{mcChange3}));
    EXPECT_EQ(Answers.Questions, (std::vector<std::string>{"Tem certeza ?"}));
  }
  {
    auto D = Three();
    TAnswering Answers;
    // Keeping every variable still returns true, with nothing removed.
    EXPECT_TRUE(RemoveVariables(*D, {"A", "B", "C"}, false));
    EXPECT_EQ(D->GetNCols(), 3);
    EXPECT_TRUE(RemoveVariables(*D, {"B"}, false));
    EXPECT_EQ(ColumnNames(*D), (std::vector<std::string>{"B"}));
  }
  {
    auto D = Three();
    TAnswering Answers;
    Answers.Answers = {false};
    EXPECT_FALSE(RemoveVariables(*D, {"A"}, true));
    EXPECT_EQ(D->GetNCols(), 3);
    EXPECT_FALSE(RemoveVariables(*D, {}, true));
  }
}
