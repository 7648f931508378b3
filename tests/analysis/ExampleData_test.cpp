// The example the README walks through: examples/turma.txt imports as a data set and its
// descriptive statistics are those of the ten rows.
#include <filesystem>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxEstatisticaDescritiva.h"
#include "qxNotifier.h"

using namespace qxfix;

TEST(ExampleData, TurmaImportsAndDescribes) {
  const std::filesystem::path File = FixtureFolder() / ".." / ".." / "examples" / "turma.txt";
  int Code = -1;
  std::unique_ptr<TqxDataSet> Turma = LoadDataSetText(File.string(), Code);
  ASSERT_EQ(Code, 0);
  ASSERT_TRUE(Turma);
  EXPECT_EQ(Turma->GetName(), "turma");
  ASSERT_EQ(Turma->GetNCols(), 3);
  ASSERT_EQ(Turma->GetNRows(), 10);
  EXPECT_EQ(Turma->GetColName(1), "altura");
  EXPECT_EQ(Turma->GetColName(2), "peso");
  EXPECT_EQ(Turma->GetColName(3), "sexo");
  EXPECT_TRUE(Turma->GetCol(3)->IsFactor());
  EXPECT_EQ(Turma->CellAsText(1, 3), "F");
  EXPECT_EQ(Turma->CellAsText(10, 3), "M");

  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TStoreRecorder Store;
  TqxDescriptiveOptions O;
  O.Entries = {"altura", "peso"};
  O.Codes = DefaultDescriptiveCodes(TqxDescFamily::Position);
  O.PrintStats = false;
  O.StoreStats = true;
  ComputeDescriptiveStats(*Turma, O, nullptr, Store.Event(), nullptr);
  ASSERT_EQ(Store.Objects.size(), 1u);
  const TqxMatrix& T = *Store.Matrix(0);
  ASSERT_EQ(T.GetNRows(), 2);
  // R: a <- c(1.62,1.75,1.58,1.80,1.69,1.72,1.65,1.83,1.60,1.77); c(mean(a), var(a), sd(a), diff(range(a)))
  //    p <- c(55.4,72.1,50.2,80.5,63.0,70.3,58.8,85.0,52.6,76.4); the same for p
  const double Expected[2][4] = {{1.701, 0.00756555555555555, 0.08698020208964539, 0.25},
                                 {66.43, 148.4067777777778, 12.1822320523695, 34.8}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) ExpectRel(T.Get(r + 1, c + 1), Expected[r][c], 1e-12);
  EXPECT_TRUE(Notices.Notices().empty());
}
