// The class table of one column, as the graph manager's histogram draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxDataPrepTestSupport.h"
#include "qxDataSet.h"
#include "qxFreqTables.h"

using namespace qxprep;

namespace {

// x = (1, 2, 2, 3, 10), g = (a, b, a, missing, a).
std::unique_ptr<TqxDataSet> Tabela() {
  return MakeDataSet("t", {{"x", std::vector<double>{1, 2, 2, 3, 10}},
                           {"g", std::vector<const char*>{"a", "b", "a", nullptr, "a"}}});
}

std::vector<double> ColumnOf(const TqxDataSet& T, const std::string& Name) {
  const int J = T.GetStruct().IndexOf(Name);
  std::vector<double> V;
  for (int i = 1; i <= T.GetNRows(); ++i) V.push_back(T.Get(i, J));
  return V;
}

}  // namespace

TEST(qxFreqTables, ANumericColumnIsCutBySturgesRule) {
  const auto D = Tabela();
  const auto T = ColumnClassTable(*D, "x");
  // By hand: n = 5, k = Trunc(3.32 log10 5 + 1) + 1 = 4 classes of width (10 - 1) / 4 = 2.25;
  // 1, 2, 2 and 3 fall in the first, 10 in the last.
  EXPECT_EQ(T->GetName(), "S_x");
  EXPECT_EQ(ColumnOf(*T, "L_Inf"), (std::vector<double>{1, 3.25, 5.5, 7.75}));
  EXPECT_EQ(ColumnOf(*T, "L_Sup"), (std::vector<double>{3.25, 5.5, 7.75, 10}));
  EXPECT_EQ(ColumnOf(*T, "Freq"), (std::vector<double>{4, 0, 0, 1}));
  EXPECT_EQ(ColumnOf(*T, "Fq_Rel"), (std::vector<double>{0.8, 0, 0, 0.2}));
  EXPECT_EQ(ColumnOf(*T, "FR_Acum"), (std::vector<double>{0.8, 0.8, 0.8, 1}));
  EXPECT_EQ(D->GetCol(1)->IsFactor(), false);   // the data set is not changed
}

TEST(qxFreqTables, AFactorIsTabledByItsLevelsWithTheMissingOneLast) {
  const auto D = Tabela();
  const auto T = ColumnClassTable(*D, "g");
  // By hand: a 3, b 1, and the missing cell in the level "Valor_Perdido".
  EXPECT_EQ(T->GetNRows(), 3);
  EXPECT_EQ(ColumnOf(*T, "Freq"), (std::vector<double>{3, 1, 1}));
  EXPECT_EQ(ColumnOf(*T, "Fq_Rel"), (std::vector<double>{0.6, 0.2, 0.2}));
  EXPECT_EQ(T->GetStruct().IndexOf("L_Inf"), -1);
}

TEST(qxFreqTables, AnUnknownColumnIsNamed) {
  const auto D = Tabela();
  try {
    ColumnClassTable(*D, "peso");
    ADD_FAILURE();
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), "Variável < peso > Desconhecida");
  }
}
