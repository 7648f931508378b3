// The object factories as a plug-in sees them: through the C tables of the importer protocol.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxMatrix.h"
#include "qxObjectFactories.h"
#include "qxVec.h"

namespace {

// The three factories with hooks that keep what is published.
class Factories : public ::testing::Test {
protected:
  Factories()
      : FVectors(TqxVectorFactory::Create([this](std::unique_ptr<TqxDFVec> V) { Vectors.push_back(std::move(V)); })),
        FMatrices(TqxImportMatrixFactory::Create([this](std::unique_ptr<TqxMatrix> M) { Matrices.push_back(std::move(M)); })),
        FDataSets(TqxDataSetFactory::Create([this](std::unique_ptr<TqxDataSet> D) { DataSets.push_back(std::move(D)); })),
        V(FVectors->Interface()),
        M(FMatrices->Interface()),
        D(FDataSets->Interface()) {}

  std::vector<std::unique_ptr<TqxDFVec>> Vectors;
  std::vector<std::unique_ptr<TqxMatrix>> Matrices;
  std::vector<std::unique_ptr<TqxDataSet>> DataSets;
  TqxFactoryRef<TqxVectorFactory> FVectors;
  TqxFactoryRef<TqxImportMatrixFactory> FMatrices;
  TqxFactoryRef<TqxDataSetFactory> FDataSets;
  IqxVectorFactory V;
  IqxMatrixFactory M;
  IqxDataSetFactory D;
};

}  // namespace

TEST_F(Factories, VectorIndexesOutsideTheLengthChangeNothing) {
  ASSERT_EQ(V.Table->CreateVector(V.Self, "x", 1, 3), qxImportOk);
  for (int I = 1; I <= 3; ++I) EXPECT_EQ(V.Table->SetValue(V.Self, I, I * 10.0), qxImportOk);
  for (int Index : {0, 4, -1}) EXPECT_EQ(V.Table->SetValue(V.Self, Index, 99.0), qxImportOk) << Index;
  ASSERT_EQ(V.Table->Publish(V.Self), qxImportOk);
  ASSERT_EQ(Vectors.size(), 1u);
  EXPECT_EQ(Vectors[0]->Name, "x");
  EXPECT_EQ(std::vector<double>(Vectors[0]->Data(), Vectors[0]->Data() + 3), (std::vector<double>{10, 20, 30}));
}

TEST_F(Factories, VectorKindsStoreAsTheyDoAndPublishAsDoubles) {
  // Kind 0 keeps single precision: the published value is 0.1 rounded to float (by hand: the
  // float nearest 0.1 is 13421773 / 2^27).
  ASSERT_EQ(V.Table->CreateVector(V.Self, "s", 0, 1), qxImportOk);
  ASSERT_EQ(V.Table->SetValue(V.Self, 1, 0.1), qxImportOk);
  ASSERT_EQ(V.Table->Publish(V.Self), qxImportOk);
  EXPECT_EQ(Vectors.back()->Get(1), 13421773.0 / 134217728.0);
  // Kind 2 holds 16-bit integers: 40000 is refused with the vector's range error.
  ASSERT_EQ(V.Table->CreateVector(V.Self, "i", 2, 1), qxImportOk);
  EXPECT_EQ(V.Table->SetValue(V.Self, 1, 40000), qxImportFailed);
  EXPECT_STRNE(V.Table->LastError(V.Self), "");
  ASSERT_EQ(V.Table->SetValue(V.Self, 1, -7.9), qxImportOk);
  ASSERT_EQ(V.Table->Publish(V.Self), qxImportOk);
  EXPECT_EQ(Vectors.back()->Get(1), -7.0);   // truncated toward zero
  EXPECT_STREQ(V.Table->LastError(V.Self), "");   // cleared by the success
}

TEST_F(Factories, UntrustedSizesAreRefusedBeforeAllocating) {
  EXPECT_EQ(V.Table->CreateVector(V.Self, "v", 1, -1), qxImportFailed);
  EXPECT_STREQ(V.Table->LastError(V.Self), "Tamanho de vetor inválido: -1");
  EXPECT_EQ(V.Table->CreateVector(V.Self, "v", 1, 0x7fffffff), qxImportFailed);
  EXPECT_EQ(M.Table->CreateMatrix(M.Self, "m", "", 0, -3, 2), qxImportFailed);
  EXPECT_EQ(M.Table->CreateMatrix(M.Self, "m", "", 0, 0, 0x7fffffff), qxImportFailed);
  EXPECT_EQ(M.Table->CreateMatrix(M.Self, "m", "", 0, 0x7fffffff, 0), qxImportFailed);
  EXPECT_EQ(M.Table->CreateMatrix(M.Self, "m", "", 1, 0, 100000), qxImportFailed);
  EXPECT_EQ(M.Table->CreateMatrix(M.Self, "m", "", 0, 1 << 14, 1 << 14), qxImportFailed);
  EXPECT_FALSE(FVectors->HasBuilt());
  EXPECT_FALSE(FMatrices->HasBuilt());
}

TEST_F(Factories, MatrixKindsAndTheirOrder) {
  struct Case { int Kind; int Rows, Cols; std::uint8_t ExpectedKind; int Order; };
  const Case Cases[] = {
      {0, 3, 4, mkGeneral, -1},  {1, 3, 4, mkSymmetric, 4},   {2, 3, 4, mkDiagonal, 4},
      {3, 3, 4, mkTriangular, 4}, {4, 3, 4, mkVandermonde, 4}, {5, 3, 4, mkToeplitz, 4},
      {9, 3, 4, mkGeneral, -1},  {-1, 2, 5, mkGeneral, -1},
  };
  for (const Case& C : Cases) {
    ASSERT_EQ(M.Table->CreateMatrix(M.Self, "M", "rótulo", C.Kind, C.Rows, C.Cols), qxImportOk) << C.Kind;
    const TqxMatrix& Built = *FMatrices->Built();
    EXPECT_EQ(Built.GetKind(), C.ExpectedKind) << C.Kind;
    EXPECT_EQ(Built.GetNRows(), C.Order < 0 ? C.Rows : C.Order) << C.Kind;
    EXPECT_EQ(Built.GetNCols(), C.Cols) << C.Kind;
    EXPECT_EQ(Built.GetMLab(), "rótulo");
  }
  // Names go through the matrix's setters; a bad column index fails with the matrix's error.
  ASSERT_EQ(M.Table->CreateMatrix(M.Self, "nome com espaço", "", 2, 3, 4), qxImportOk);
  EXPECT_EQ(FMatrices->Built()->GetName(), "nome_com_espa_o");
  EXPECT_EQ(M.Table->SetColumnName(M.Self, 2, "b"), qxImportOk);
  EXPECT_EQ(M.Table->SetColumnName(M.Self, 5, "e"), qxImportFailed);
  EXPECT_EQ(M.Table->SetValue(M.Self, 4, 4, 2.5), qxImportOk);
  EXPECT_EQ(M.Table->SetValue(M.Self, 5, 5, 1.0), qxImportFailed);
  ASSERT_EQ(M.Table->Publish(M.Self), qxImportOk);
  ASSERT_EQ(Matrices.size(), 1u);
  EXPECT_EQ(Matrices[0]->GetColName(2), "b");
  EXPECT_EQ(Matrices[0]->Get(4, 4), 2.5);
}

TEST_F(Factories, PublishHandsTheObjectOverOnce) {
  // Nothing built: publish and setters fail and change nothing.
  EXPECT_EQ(V.Table->Publish(V.Self), qxImportFailed);
  EXPECT_STREQ(V.Table->LastError(V.Self), "Nenhum objeto foi criado");
  EXPECT_EQ(V.Table->SetValue(V.Self, 1, 1.0), qxImportFailed);
  EXPECT_EQ(M.Table->SetValue(M.Self, 1, 1, 1.0), qxImportFailed);
  EXPECT_EQ(D.Table->AddRow(D.Self, nullptr), qxImportFailed);

  ASSERT_EQ(V.Table->CreateVector(V.Self, "a", 1, 2), qxImportOk);
  ASSERT_EQ(V.Table->Publish(V.Self), qxImportOk);
  // A second publish registers nothing, and a setter cannot reach the published vector.
  EXPECT_EQ(V.Table->Publish(V.Self), qxImportFailed);
  EXPECT_EQ(V.Table->SetValue(V.Self, 1, 5.0), qxImportFailed);
  ASSERT_EQ(Vectors.size(), 1u);
  EXPECT_EQ(Vectors[0]->Get(1), 0.0);

  // An unpublished object replaced by a new one is freed (the sanitizer build checks the leak).
  ASSERT_EQ(M.Table->CreateMatrix(M.Self, "perdida", "", 0, 2, 2), qxImportOk);
  ASSERT_EQ(M.Table->CreateMatrix(M.Self, "nova", "", 0, 1, 1), qxImportOk);
  ASSERT_EQ(M.Table->Publish(M.Self), qxImportOk);
  ASSERT_EQ(Matrices.size(), 1u);
  EXPECT_EQ(Matrices[0]->GetName(), "nova");
}

TEST_F(Factories, DetachedFactoryKeepsItsObjectAndFails) {
  ASSERT_EQ(D.Table->CreateDataSet(D.Self, "ds", ""), qxImportOk);
  FDataSets->Detach();
  EXPECT_EQ(D.Table->Publish(D.Self), qxImportFailed);
  EXPECT_TRUE(FDataSets->HasBuilt());
  EXPECT_TRUE(DataSets.empty());
}

TEST_F(Factories, ReferenceCounting) {
  EXPECT_EQ(V.Table->AddRef(V.Self), 2);
  EXPECT_EQ(FVectors->RefCount(), 2);
  EXPECT_EQ(V.Table->Release(V.Self), 1);
  // The last release frees the factory: the sanitizer build checks that nothing is left.
  TqxVectorFactory* Extra = TqxVectorFactory::Create({});
  IqxVectorFactory E = Extra->Interface();
  ASSERT_EQ(E.Table->CreateVector(E.Self, "x", 1, 4), qxImportOk);
  EXPECT_EQ(E.Table->Release(E.Self), 0);
}

TEST_F(Factories, DataSetRowsAndCells) {
  ASSERT_EQ(D.Table->CreateDataSet(D.Self, "ensaio", "Ensaio de campo"), qxImportOk);
  // Before the first row, row setters change nothing.
  EXPECT_EQ(D.Table->SetCellValue(D.Self, 1, 3.0), qxImportOk);
  EXPECT_EQ(D.Table->SetCellText(D.Self, 1, "x"), qxImportOk);
  EXPECT_EQ(D.Table->SetRowName(D.Self, "r"), qxImportOk);
  EXPECT_EQ(FDataSets->Built()->GetNRows(), 0);

  ASSERT_EQ(D.Table->AddColumn(D.Self, "dose", "mg", 0, 8, 3), qxImportOk);
  int32_t Row = 0;
  ASSERT_EQ(D.Table->AddRow(D.Self, &Row), qxImportOk);
  EXPECT_EQ(Row, 1);
  ASSERT_EQ(D.Table->SetCellValue(D.Self, 1, 1.5), qxImportOk);
  ASSERT_EQ(D.Table->AddRow(D.Self, &Row), qxImportOk);
  EXPECT_EQ(Row, 2);
  ASSERT_EQ(D.Table->SetRowName(D.Self, "segunda"), qxImportOk);
  ASSERT_EQ(D.Table->SetCellValue(D.Self, 1, 2.5), qxImportOk);

  // A column added after two rows extends both rows (with 0); the new cells are reachable.
  ASSERT_EQ(D.Table->AddColumn(D.Self, "grupo", "", 2, 6, 300), qxImportOk);   // precision ignored
  const TqxDataSet& DS = *FDataSets->Built();
  ASSERT_EQ(DS.GetNCols(), 2);
  for (int I = 1; I <= 2; ++I) {
    EXPECT_EQ(DS.GetRow(I)->GetLen(), 2) << I;
    EXPECT_EQ(DS.Get(I, 2), 0.0) << I;
  }
  ASSERT_EQ(D.Table->AddLevel(D.Self, " alto ", 10.0), qxImportOk);
  ASSERT_EQ(D.Table->AddLevel(D.Self, "baixo", 2.0), qxImportOk);
  ASSERT_EQ(D.Table->SetCellText(D.Self, 2, "baixo"), qxImportOk);
  EXPECT_EQ(D.Table->SetCellValue(D.Self, 3, 1.0), qxImportFailed);   // no column 3

  ASSERT_EQ(D.Table->Publish(D.Self), qxImportOk);
  ASSERT_EQ(DataSets.size(), 1u);
  const TqxDataSet& P = *DataSets[0];
  EXPECT_EQ(P.GetName(), "ensaio");
  EXPECT_EQ(P.GetMLab(), "Ensaio de campo");
  EXPECT_EQ(P.GetRowName(2), "segunda");
  EXPECT_EQ(P.Get(1, 1), 1.5);
  EXPECT_EQ(P.Get(2, 1), 2.5);
  EXPECT_EQ(P.Get(2, 2), 1.0);   // the code of "baixo"
  const auto* Grupo = dynamic_cast<const TqxQuantitative*>(P.GetCol(2));
  ASSERT_NE(Grupo, nullptr);
  EXPECT_EQ(Grupo->GetLevels(), (std::vector<std::string>{"alto", "baixo"}));
  EXPECT_EQ(Grupo->GetLevelsValue().Get(1), 10.0);
  EXPECT_EQ(Grupo->GetLevelsValue().Get(2), 2.0);
}

TEST_F(Factories, DataSetColumnKindsAndByteAttributes) {
  ASSERT_EQ(D.Table->CreateDataSet(D.Self, "k", ""), qxImportOk);
  // The factory's kind codes differ from the data model's: 1 qualitative, 2 quantitative.
  struct Case { int Kind; std::uint8_t Expected; };
  const Case Cases[] = {{0, ckNumeric}, {1, ckQualitative}, {2, ckQuantitative}, {3, ckOrdered}, {7, ckNumeric}};
  int Col = 0;
  for (const Case& C : Cases) {
    ASSERT_EQ(D.Table->AddColumn(D.Self, "c", "", C.Kind, 10, 4), qxImportOk) << C.Kind;
    EXPECT_EQ(FDataSets->Built()->GetCol(++Col)->GetKind(), C.Expected) << C.Kind;
  }
  // Size and a numeric precision outside 0..255 are range errors, not wrapped bytes.
  EXPECT_EQ(D.Table->AddColumn(D.Self, "n", "", 0, 256, 2), qxImportFailed);
  EXPECT_EQ(D.Table->AddColumn(D.Self, "n", "", 1, -1, 2), qxImportFailed);
  EXPECT_EQ(D.Table->AddColumn(D.Self, "n", "", 0, 10, 256), qxImportFailed);
  EXPECT_EQ(FDataSets->Built()->GetNCols(), 5);
  // A numeric current column ignores levels.
  EXPECT_EQ(D.Table->AddLevel(D.Self, "x", 1.0), qxImportOk);
}
