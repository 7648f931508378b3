// Index and sequence texts that name too many values, and the refusals of matrix and vector
// text files that name the file and the line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxMatrix.h"
#include "qxGeneral.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

namespace {

// The message of the exception F raises, or "" when it raises none.
template <class E, class F> std::string MessageOf(F Call) {
  try {
    Call();
  } catch (const E& Ex) {
    return Ex.what();
  }
  return "";
}

TEST(SequenceTexts, TooManyValuesAreRefusedBeforeAnythingIsMade) {
  // Counts by hand: 1..2000000000 is 2e9 values; (2e9 - 0) / 1 + 1 = 2000000001.
  EXPECT_EQ(MessageOf<ERangeError>([] { StrToIndexVec("1-2000000000"); }),
            "Sequência com elementos demais: 2000000000");
  EXPECT_EQ(MessageOf<ERangeError>([] { StrToIndexVec("0-611200018"); }), "Sequência com elementos demais: 611200019");
  // Two ranges that pass alone but not together: 6e7 + 6e7 values.
  EXPECT_EQ(MessageOf<ERangeError>([] { StrToIndexVec("1-60000000 60000000-1"); }),
            "Sequência com elementos demais: 120000000");
  EXPECT_EQ(MessageOf<ERangeError>([] { StrToDFSequence("0", "2e9", "1"); }),
            "Sequência com elementos demais: 2000000001");
  EXPECT_EQ(MessageOf<ERangeError>([] { StrToDFSequence(".1", "199999999", ".6"); }),
            "Sequência com elementos demais: 333333332");   // (199999999 - 0.1) / 0.6 + 1 = 333333332.5, half to even
  EXPECT_EQ(MessageOf<ERangeError>([] { StrToLISequence("0", "2000000000", "1"); }),
            "Sequência com elementos demais: 2000000001");
}

// An index list for something of Limit elements: a range longer than that cannot lie within it
// and is refused with the range, before its indices are made; ranges that fit, repeats and
// single indices (which the callers check themselves) pass.
TEST(SequenceTexts, IndexRangesLongerThanWhatTheyIndexAreRefused) {
  struct Case {
    const char* Text;
    int Limit;
    const char* Message;   // "" when the list is made
    int Length;
  } Cases[] = {
      {"1-100000000", 10, "Intervalo de índices maior que o número de elementos indexados (10): 1-100000000", 0},
      {"3 10-1 1-11", 10, "Intervalo de índices maior que o número de elementos indexados (10): 1-11", 0},
      {"0-9", 9, "Intervalo de índices maior que o número de elementos indexados (9): 0-9", 0},   // 10 indices
      {"1-2", 0, "Intervalo de índices maior que o número de elementos indexados (0): 1-2", 0},
      {"1-10 10-1 1-10", 10, "", 30},   // repeats are the caller's to allow
      {"5 99", 10, "", 2},              // a single index is checked where it is used
      {"1-20", -1, "", 20},             // no limit: only the count bound of every list
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    std::unique_ptr<TqxLIVec> V;
    EXPECT_EQ(MessageOf<ERangeError>([&] { V = StrToIndexVec(C.Text, C.Limit); }), C.Message);
    EXPECT_EQ(V ? V->GetLen() : 0, C.Length);
  }
}

TEST(SequenceTexts, ListsWithinTheBoundAreWhatTheyWere) {
  auto V = StrToIndexVec("5-3 7, 1");
  ASSERT_EQ(V->GetLen(), 5);
  const int Expected[] = {5, 4, 3, 7, 1};   // by hand
  for (int i = 0; i < 5; ++i) EXPECT_EQ(V->GetInt(i + 1), Expected[i]);
  EXPECT_EQ(StrToIndexVec("")->GetLen(), 0);
  EXPECT_THROW(StrToIndexVec("1-x"), EConvertError);
  auto S = StrToLISequence("10", "1", "-3");   // 10, 7, 4, 1
  ASSERT_EQ(S->GetLen(), 4);
  EXPECT_EQ(S->GetInt(4), 1);
  auto D = StrToDFSequence("0", "1", ".25");
  ASSERT_EQ(D->GetLen(), 5);
  EXPECT_EQ(D->Get(5), 1.0);
  EXPECT_FALSE(StrToDFSequence("a", "1", "1"));
}

// ---- Matrix text files ---------------------------------------------------------------------------------

TEST(MatrixTextRows, WithoutElementsReadBackAsWritten) {
  for (int Rows : {1, 2, 3}) {
    SCOPED_TRACE(Rows);
    TqxGeneral M(Rows, 0);
    M.SetName("A");
    std::ostringstream Out;
    M.WriteText(Out, true, ';', '/');
    std::istringstream In(Out.str());
    auto R = ReadMatrixText(In, ';', '/');
    ASSERT_TRUE(R);
    EXPECT_EQ(R->GetNRows(), Rows);
    EXPECT_EQ(R->GetNCols(), 0);
  }
}

class TextFileTest : public ::testing::Test {
protected:
  std::string Write(const std::string& Bytes) {
    Path = MakeUniqueFileName(GetTempDirWithSlash(), "txtb", ".txt");
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
  }
  void TearDown() override {
    if (!Path.empty()) std::filesystem::remove(Path);
  }
  std::string Path;
};

TEST_F(TextFileTest, MatrixFileRefusalsNameTheFileAndTheLine) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Message;   // "%s" stands for the file name
  };
  const Case Cases[] = {
      {"rows of unequal length", "TIPO=GERAL/\r\n\r\nA=1 2;\r\n3/\r\nFIM/\r\n",
       "Linha inválida passada para a matriz A\n%s, linha 3: esperado um comando de dados \"nome=linha;linha/\" cujas "
       "linhas formem uma matriz do tipo declarado"},
      {"empty file", "",
       "Erro durante a leitura do arquivo de matrizes.\n%s, linha 1: esperado um comando de dados \"nome=linha;linha/\" "
       "antes de \"FIM/\" ou do fim do arquivo"},
      {"binary file", std::string("TPF0\x01\x00", 6),
       "Erro durante a leitura do arquivo de matrizes.\n%s, linha 1: esperado texto (o arquivo contém bytes nulos; é "
       "um arquivo binário?)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string File = Write(C.Bytes);
    std::string Expected = C.Message;
    Expected.replace(Expected.find("%s"), 2, File);
    EXPECT_EQ(MessageOf<Exception>([&] { ReadMatrixTextFile(File, ';', '/'); }), Expected);
  }
  const std::string Good = Write("TIPO=GERAL/\nA=1 2;3 4/\nB=5/\nFIM/\n");
  const auto List = ReadMatrixTextFile(Good, ';', '/');
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[1]->GetName(), "B");
}

TEST_F(TextFileTest, VectorFileOfPlainNumbersIsRefused) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Message;
  };
  const Case Cases[] = {
      {"plain numbers", "1 2 3\r\n4 5 6\r\n",
       "Erro durante a leitura do arquivo de vetores.\n%s, linha 1: esperado um registro da forma nome = valores; "
       "(encontrado \"1 2 3\")"},
      {"a record without a name after a good one", "x=1 2;\r\n\r\n = 3 4;\r\n",
       "Erro durante a leitura do arquivo de vetores.\n%s, linha 3: esperado um registro da forma nome = valores; "
       "(encontrado \"= 3 4;\")"},
      {"empty file", "",
       "Erro durante a leitura do arquivo de vetores.\n%s, linha 1: esperado ao menos um registro da forma nome = "
       "valores; antes de FIM ou do fim do arquivo"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string File = Write(C.Bytes);
    std::string Expected = C.Message;
    Expected.replace(Expected.find("%s"), 2, File);
    EXPECT_EQ(MessageOf<EReadError>([&] { ReadVectorTextFile(File); }), Expected);
  }
  const auto List = ReadVectorTextFile(Write("x=1 2 3;\r\ny = 1/4 abc;\r\nFIM\r\n"));
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[1]->Name, "y ");
  EXPECT_EQ(List[1]->Get(1), 0.25);
}

}  // namespace
