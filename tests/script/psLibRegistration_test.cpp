// What the list, file, vector and matrix libraries register, as the library tree shows it:
// names in registration order, categories, telling descriptions, classes and their parents.
// Expected texts are the documented ones, copied by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib_File.h"
#include "Lib_Listas.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"

namespace {

// Registers four libraries into a fresh TLib for each test and then reads its lists back: free
// functions, classes, and the methods held by each class. The order of the calls in SetUp fixes
// the positions that the tests expect, so moving a registration breaks them even when nothing is
// missing. Texts are compared whole, line breaks included.
class psLibRegistration : public ::testing::Test {
protected:
  TLib Lib;
  void SetUp() override {
    // These flags are set before anything registers, because the tests compare the description
    // texts that registration leaves in the lists.
    Lib.Functions.DropDescriptions = false;
    Lib.Procedures.DropDescriptions = false;
    Lib.Classes.DropDescriptions = false;
    // This order gives three list classes, then five vector and two matrix classes; among the free
    // functions, the thirteen for files come before the four for vectors.
    Lib.RegisterLibrary(RegisterListsLibrary);
    Lib.RegisterLibrary(RegisterFileLibrary);
    Lib.RegisterLibrary(RegisterVectorLibrary);
    Lib.RegisterLibrary(RegisterMatrixLibrary);
  }
  // Keeps registration order and repeated names, so comparing the result with a literal vector
  // also catches a routine that moved or was registered twice.
  static std::vector<std::string> Names(const TFunctionList& L) {
    std::vector<std::string> N;
    for (int I = 0; I < L.Count(); ++I) N.push_back(L.GetItem(I)->Name);
    return N;
  }
  TpsClass& Class(const std::string& Name) {
    TpsClass* C = Lib.Classes.FindByClassName(Name);
    EXPECT_NE(C, nullptr) << Name;
    return *C;
  }
  // IndexOf gives the first match, so for a name registered twice this is the earlier routine.
  static const TFunctionObject& Routine(const TFunctionList& L, const std::string& Name) {
    return *L.GetItem(L.IndexOf(Name));
  }
};

TEST_F(psLibRegistration, ClassesInOrderWithTheirParents) {
  // The vector kinds share this first line; the carriage return at its end separates it from the
  // line that each kind adds.
  const std::string First = "Encapsula um vetor de N elementos com índice inicial em 1\r";
  // A null Parent stands for a class without one. CtorParams is 1 for the concrete vectors and 2
  // for TqxGeneral, while the two base classes cannot be created at all.
  struct Row {
    const char* Name;
    const char* Parent;
    bool CanCreate;
    int CtorParams;
    std::string Description, Category;
  } Rows[] = {
      {"TBooleanList", nullptr, true, 0, "Encapsula uma lista de valores booleanos", "Listas"},
      {"TIntegerList", nullptr, true, 0, "Encapsula uma lista de valores Inteiros", "Listas"},
      {"TDoubleList", nullptr, true, 0, "Encapsula uma lista de valores Reais (ponto flutuante)", "Listas"},
      {"TqxVec", nullptr, false, 0, "Classe base para as classes de vetores", "Quantix (vetores)"},
      {"TqxSFVec", "TqxVec", true, 1, First + "Armazena números reais de 4 bytes", "Quantix (vetores)"},
      {"TqxDFVec", "TqxVec", true, 1, First + "Armazena números reais de 8 bytes", "Quantix (vetores)"},
      {"TqxSIVec", "TqxVec", true, 1, First + "Armazena números inteiros de 2 bytes", "Quantix (vetores)"},
      {"TqxLIVec", "TqxVec", true, 1, First + "Armazena números inteiros de 4 bytes", "Quantix (vetores)"},
      {"TqxMatrix", nullptr, false, 0, "Classe base para as matrizes", "Quantix (matrizes)"},
      {"TqxGeneral", "TqxMatrix", true, 2, "Encapsula uma matriz Geral N x N", "Quantix (matrizes)"},
  };
  // The assertion ends the test on another count, so the loop below does not index past the
  // registered classes.
  ASSERT_EQ(Lib.Classes.Count(), 10);
  for (int I = 0; I < 10; ++I) {
    const Row& R = Rows[I];
    const TpsClass& C = *Lib.Classes.GetItem(I);
    EXPECT_EQ(C.GetClassName(), R.Name);
    // Both sides turn a missing parent into empty text, so no string is built from a null pointer.
    EXPECT_EQ(C.ParentClass ? C.ParentClass->Name : std::string(), R.Parent ? R.Parent : "") << R.Name;
    EXPECT_EQ(C.CanCreate, R.CanCreate) << R.Name;
    EXPECT_EQ(C.CtorParamCount, R.CtorParams) << R.Name;
    EXPECT_EQ(C.Description, R.Description) << R.Name;
    EXPECT_EQ(C.Category, R.Category) << R.Name;
  }
}

TEST_F(psLibRegistration, FreeFunctions) {
  EXPECT_EQ(Names(Lib.Functions),
            (std::vector<std::string>{"DeleteFile", "RenameFile", "ChangeFileExt", "FileExists", "GetCurrentDir",
                                      "SetCurrentDir", "CreateDir", "RemoveDir", "ExtractFilePath", "ExtractFileDir",
                                      "ExtractFileDrive", "ExtractFileName", "ExtractFileExt", "ProdEscVec", "VecProd",
                                      "VecSub", "VecSum"}));
  EXPECT_EQ(Lib.Procedures.Count(), 0);
  // Indexes 0 to 12 are the file functions, 13 to 16 the vector ones from "ProdEscVec" to
  // "VecSum". A function added to the file library shifts this border.
  for (int I = 0; I < 13; ++I) EXPECT_EQ(Lib.Functions.GetItem(I)->Category, "Arquivos");
  for (int I = 13; I < 17; ++I) EXPECT_EQ(Lib.Functions.GetItem(I)->Category, "Vetores");
  EXPECT_EQ(Routine(Lib.Functions, "ExtractFileName").Description, "Retorna o nome e a extensão de um nome de arquivo");
  EXPECT_EQ(Routine(Lib.Functions, "ProdEscVec").Description, "Realiza o produto entre um escalar e um vetor");
  EXPECT_EQ(Routine(Lib.Functions, "RenameFile").ParamCount, 2);
}

TEST_F(psLibRegistration, VectorMethods) {
  const TpsClass& V = Class("TqxVec");
  EXPECT_EQ(Names(V.Procedures),
            (std::vector<std::string>{"Print", "Set", "Add", "Delete", "Fill", "MinMax", "SetLen"}));
  EXPECT_EQ(Names(V.Functions),
            (std::vector<std::string>{"Copy", "CopyEx", "Get", "IsMissValue", "GetLen", "GetAsInteger", "GetName",
                                      "Mean", "Sort", "Sum", "SumOfSq", "Accum", "Inv", "FindGT", "FindGTE", "FindLT",
                                      "FindLTE", "FindMinMean", "FindMinSun", "Max", "Min", "REC"}));
  // Every kind has them all through its parent.
  EXPECT_EQ(Names(Class("TqxSIVec").Functions), Names(V.Functions));
  // The child's own list already holds the inherited routines, in the parent's order, so a lookup
  // on the child need not climb to the parent.
  EXPECT_EQ(Names(Class("TqxLIVec").Procedures), Names(V.Procedures));
  EXPECT_EQ(Routine(V.Functions, "Sort").Description,
            "Ordena o vetor em ordem crescente ou decrescente\rParâmetros:\r"
            "  NewVec: TRUE = Cria um novo vetor / FALSE = Ordena o próprio vetor\r"
            "  Order: TRUE = Crescente / FALSE = Decrescente");
  EXPECT_EQ(Routine(V.Procedures, "Delete").Description,
            "Elimina N valores do vetor a partir de um índice\rParâmetros: Índice Inicial, Quantidade");
  // A procedure has no result, so both numbers can come back only through the by-reference
  // parameters; losing either flag would lose a value.
  const TFunctionObject& MinMax = Routine(V.Procedures, "MinMax");
  EXPECT_EQ(MinMax.ParamTypes, (std::vector<TVariableType>{pvtInteger, pvtInteger}));
  EXPECT_EQ(MinMax.ParamByRef, (std::vector<bool>{true, true}));
  EXPECT_EQ(Routine(V.Functions, "Get").Category, "");
}

TEST_F(psLibRegistration, MatrixMethods) {
  const TpsClass& M = Class("TqxMatrix");
  // "DeleteCol" stands at indexes 2 and 16 and "Add" at 3 and 17. Both entries of each pair belong
  // to the expected list of eighteen.
  EXPECT_EQ(Names(M.Procedures),
            (std::vector<std::string>{"Print", "Set", "DeleteCol", "Add", "Inv", "SetNRows", "SetNCols", "SetAsString",
                                      "SetRow", "SaveToFile", "SetMLab", "SetRowName", "SetColName", "Insert",
                                      "Delete", "Exchange", "DeleteCol", "Add"}));
  EXPECT_EQ(M.Procedures.IndexOf("Add"), 3);  // the first of the two is found
  EXPECT_EQ(Names(M.Functions),
            (std::vector<std::string>{"Get", "Power", "GetNRows", "GetNCols", "IsMissValue", "Transpose", "Mult",
                                      "VecMult", "GetAsString", "GetRow", "VecKronecker", "Kronecker", "ColKronecker",
                                      "HorKronecker", "TranspMul1", "LoadFromFile", "GetMLab", "GetRowName",
                                      "GetColName"}));
  for (int I = 0; I < M.Procedures.Count(); ++I) {
    const TFunctionObject& R = *M.Procedures.GetItem(I);
    // Only these two procedures are registered without a category; the loop requires the matrix
    // category of all the others, both entries of the repeated names included.
    const bool None = R.Name == "Print" || R.Name == "Set";
    EXPECT_EQ(R.Category, None ? "" : "Quantix (matrizes)") << R.Name;
  }
  for (int I = 0; I < M.Functions.Count(); ++I) {
    const TFunctionObject& R = *M.Functions.GetItem(I);
    // "Power" has a description, checked below, yet no category: the two are independent of each
    // other.
    const bool None = R.Name == "Power" || R.Name == "LoadFromFile";
    EXPECT_EQ(R.Category, None ? "" : "Quantix (matrizes)") << R.Name;
  }
  EXPECT_EQ(Routine(M.Functions, "Power").Description,
            "Responsável em multiplicar \"n\" vezes a Matriz A por ela mesma (potência de matriz)\r"
            "Parâmetros: Potência (inteiro)");
  EXPECT_EQ(Routine(M.Procedures, "Exchange").Description,
            "Troca duas linhas entre si\r  Parâmetros\r    i, j: Índices das linhas que serão trocadas");
  const TpsClass& G = Class("TqxGeneral");
  // Inherited procedures come first and the class's own after them: 18 from the parent plus one
  // makes 19, with "SortRows" at index 18.
  EXPECT_EQ(G.Procedures.Count(), M.Procedures.Count() + 1);
  EXPECT_EQ(G.Procedures.GetItem(G.Procedures.Count() - 1)->Name, "SortRows");
}

TEST_F(psLibRegistration, ListMethods) {
  // The three lists do not offer the same methods: only TIntegerList has "Clear", "RemoveValue"
  // and "ValueExists", and TBooleanList has no text access.
  EXPECT_EQ(Names(Class("TBooleanList").Procedures), (std::vector<std::string>{"Add", "Remove", "Set"}));
  EXPECT_EQ(Names(Class("TBooleanList").Functions), (std::vector<std::string>{"Count", "Get"}));
  EXPECT_EQ(Names(Class("TIntegerList").Procedures),
            (std::vector<std::string>{"Add", "Remove", "Clear", "RemoveValue", "Set", "SetAsString"}));
  EXPECT_EQ(Names(Class("TIntegerList").Functions),
            (std::vector<std::string>{"Count", "ValueExists", "Get", "GetAsString"}));
  EXPECT_EQ(Names(Class("TDoubleList").Procedures), (std::vector<std::string>{"Add", "Remove", "Set", "SetAsString"}));
  EXPECT_EQ(Names(Class("TDoubleList").Functions), (std::vector<std::string>{"Count", "Get", "GetAsString"}));
  // This text breaks its line with "\r\n", where the vector and matrix descriptions above use "\r"
  // alone; the comparison is exact, so the two must not be unified on one side only.
  EXPECT_EQ(Routine(Class("TBooleanList").Procedures, "Remove").Description,
            "Remove um item Lógico (Verdadeiro/Falso) da lista\r\nParâmetro: Índice do Item");
  EXPECT_EQ(Routine(Class("TBooleanList").Procedures, "Add").Description,
            "Adiciona um item Lógico (Verdadeiro/Falso) na lista");
}

}  // namespace
