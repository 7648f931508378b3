// The matrix text file: the written statements, reading them back, keywords and kinds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MatrixOutputTestHelpers.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"

namespace {

class MatrixText : public ::testing::Test {
protected:
  void SetUp() override { RegisterGeneralKind(); }

  // Every matrix of Text, read as the importer does (row separator ";", terminator "/").
  static std::vector<std::unique_ptr<TqxMatrix>> ReadAll(const std::string& Text) {
    std::istringstream F(Text);
    std::vector<std::unique_ptr<TqxMatrix>> All;
    while (auto M = ReadMatrixText(F, ';', '/')) All.push_back(std::move(M));
    return All;
  }

  static std::vector<double> RowValues(const TqxMatrix& M, int i) {
    std::vector<double> V;
    for (int j = 1; j <= M.GetRow(i)->GetLen(); ++j) V.push_back(M.GetRow(i)->Get(j));
    return V;
  }

  static std::unique_ptr<TqxGeneral> Medidas() {
    auto M = MakeNamedMatrix("Medidas", {{72.5, 1.78}, {80, 1.8}, {65.25, 1.62}});
    M->SetColName(1, "Peso");
    M->SetColName(2, "Altura");
    return M;
  }
};

TEST_F(MatrixText, WritesTheStatementsOfOneMatrix) {
  std::ostringstream F;
  Medidas()->WriteText(F, true, ';', '/');
  // By hand from the written form of the format.
  EXPECT_EQ(F.str(),
            "TIPO=GERAL/\n"
            "NOMECOL= Peso Altura/\n"
            "Medidas=  72.5  1.78;\n"
            "  80  1.8;\n"
            "  65.25  1.62/\n"
            "FIM/\n");
}

TEST_F(MatrixText, ReadsBackNameKindNamesAndValuesButNotRowNamesOrLabel) {
  auto Original = Medidas();
  Original->SetRowName(1, "primeiro");
  Original->SetMLab("Medidas do grupo");
  Original->Set(2, 2, MissValue);
  Original->Set(3, 1, 0.000001);  // written in the scientific form
  std::ostringstream F;
  Original->WriteText(F, true, ';', '/');

  const auto All = ReadAll(F.str());
  ASSERT_EQ(All.size(), 1u);
  const TqxMatrix& M = *All[0];
  EXPECT_EQ(M.GetName(), "Medidas");
  EXPECT_EQ(M.GetKind(), mkGeneral);
  EXPECT_EQ(M.GetNRows(), 3);
  EXPECT_EQ(M.GetNCols(), 2);
  EXPECT_EQ(M.GetColName(1), "Peso");
  EXPECT_EQ(M.GetColName(2), "Altura");
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(M.Get(i, j), Original->Get(i, j)) << i << "," << j;
  EXPECT_EQ(M.GetRowName(1), "");
  EXPECT_EQ(M.GetMLab(), "");
}

TEST_F(MatrixText, NamesAndCommentApplyToTheNextMatrixOnly) {
  // CR LF line ends; the comment is Windows-1252 ("M\xE9dia" is "Média").
  const auto All = ReadAll(
      "NOMELIN=a b/\r\nCOMENTARIO=M\xE9" "dia final/\r\nNOMECOL=x,y/\r\nB=1 2;3 4/\r\n"
      "C=5/\r\nFIM/\r\nD=6/\r\n");
  ASSERT_EQ(All.size(), 2u);  // nothing after FIM
  const TqxMatrix& B = *All[0];
  EXPECT_EQ(B.GetName(), "B");
  EXPECT_EQ(B.GetMLab(), "Média final");
  EXPECT_EQ(B.GetRowName(1), "a");
  EXPECT_EQ(B.GetRowName(2), "b");
  EXPECT_EQ(B.GetColName(1), "x");
  EXPECT_EQ(B.GetColName(2), "y");
  EXPECT_EQ(RowValues(B, 2), (std::vector<double>{3, 4}));

  const TqxMatrix& C = *All[1];
  EXPECT_EQ(C.GetName(), "C");
  EXPECT_EQ(C.GetMLab(), "");
  EXPECT_EQ(C.GetRowName(1), "");
  EXPECT_EQ(C.GetColName(1), "Col1");
}

TEST_F(MatrixText, StatementsAsTheReaderSeesThem) {
  struct Case {
    const char* Text;
    const char* Name;
    std::vector<std::vector<double>> Rows;
  };
  const Case Cases[] = {
      // The kind word is not trimmed: " SIMETRICA" is no kind, so the matrix is general.
      {"TIPO = SIMETRICA/\nS=1 2/\n", "S", {{1, 2}}},
      // Line breaks are dropped, so the digits on both sides join.
      {"A=1 2 3\n4 5 6/", "A", {{1, 2, 34, 5, 6}}},
      // A final row separator adds no empty row; blanks around the name go.
      {"A = 1 2;/\n", "A", {{1, 2}}},
      // No FIM and no line break at the end; commas and parentheses separate values.
      {"X=(1,2) 3/", "X", {{1, 2, 3}}},
      // A token that is not a number is a missing value.
      {"V=abc 2.5/", "V", {{MissValue, 2.5}}},
      // An invalid identifier is made valid.
      {"1x=7/", "_1x", {{7}}},
  };
  for (const Case& C : Cases) {
    const auto All = ReadAll(C.Text);
    ASSERT_EQ(All.size(), 1u) << C.Text;
    const TqxMatrix& M = *All[0];
    EXPECT_EQ(M.GetName(), C.Name) << C.Text;
    EXPECT_EQ(M.GetKind(), mkGeneral) << C.Text;
    ASSERT_EQ(M.GetNRows(), static_cast<int>(C.Rows.size())) << C.Text;
    EXPECT_EQ(M.GetNCols(), static_cast<int>(C.Rows[0].size())) << C.Text;
    for (int i = 1; i <= M.GetNRows(); ++i) EXPECT_EQ(RowValues(M, i), C.Rows[static_cast<std::size_t>(i - 1)]) << C.Text;
  }
}

TEST_F(MatrixText, EmptyInputAndEmptyStatementsEndTheReading) {
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(ReadAll("  \r\n").empty());
  EXPECT_TRUE(ReadAll("FIM/A=1/").empty());
  EXPECT_EQ(ReadAll("A=1/ /B=2/").size(), 1u);
}

TEST_F(MatrixText, RowsOfUnequalLengthAreRefused) {
  std::istringstream F("A=1 2;3/");
  try {
    ReadMatrixText(F, ';', '/');
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Linha inválida passada para a matriz A");
  }
}

TEST_F(MatrixText, AMatrixWithoutRowsKeepsItsStatementsToItself) {
  // Its kind and names must not pass to the matrix written after it.
  auto Empty = MakeNamedMatrix("E", {});
  auto Next = MakeNamedMatrix("N", {{1, 2}});
  std::ostringstream F;
  Empty->WriteText(F, false, ';', '/');
  Next->WriteText(F, true, ';', '/');
  EXPECT_EQ(F.str(), "TIPO=GERAL/\nE=/\nTIPO=GERAL/\nNOMECOL= Col1 Col2/\nN=  1  2/\nFIM/\n");
  const auto All = ReadAll(F.str());
  ASSERT_EQ(All.size(), 2u);
  EXPECT_EQ(All[0]->GetNCols(), 0);
  EXPECT_EQ(All[1]->GetName(), "N");
  EXPECT_EQ(All[1]->GetNCols(), 2);
}

TEST(MatrixTextKeywords, KeywordsAndKindWords) {
  const std::pair<const char*, int> Keywords[] = {
      {"nomec", 2},      {"NOMECOL", 2}, {"NOMECOLUNAS", 2}, {"TIPOS", 0}, {"TIPO", 1}, {"tipo", 1},
      {"NomeLinhas", 3}, {"COMENT", 4},  {"Fim", 5},         {"FIMX", 0},  {"TIP", 0},  {"", 0}};
  for (const auto& [Text, Code] : Keywords) EXPECT_EQ(MatrixTextKeyword(Text), Code) << Text;

  const std::pair<const char*, int> Kinds[] = {{"GERAL", 1}, {"si", 2},          {"Diagonal", 3}, {"TR", 4},
                                               {"va", 5},    {"TOEPLITZ", 6},    {" SI", 0},      {"S", 0}};
  for (const auto& [Text, Code] : Kinds) EXPECT_EQ(MatrixTextKind(Text), Code) << Text;
}

}  // namespace
