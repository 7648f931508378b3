#include <gtest/gtest.h>

#include "qxChartBuilder.h"
#include "qxGeneral.h"
#include "qxVec.h"

namespace {

std::unique_ptr<TqxGeneral> TwoRows() {
  auto Y = std::make_unique<TqxGeneral>(0, 3);
  auto A = TqxDFVec::CreateFromArray({1, 2, 3});
  A->Name = "a";
  auto B = TqxDFVec::CreateFromArray({4, 5, 6});
  B->Name = "b";
  Y->Add(std::move(A));
  Y->Add(std::move(B));
  return Y;
}

}  // namespace

TEST(ChartBuilder, DefaultRecordsTheCallsAndReturnsAWindow) {
  DefaultChartBuilder().Clear();
  const auto X = TqxDFVec::CreateFromArray({0.5, 1, 1.5});
  const auto SX = TqxDFVec::CreateFromArray({0, 2}), SY = TqxDFVec::CreateFromArray({1, 3});
  const auto Y = TwoRows();
  std::int32_t Code = -1;
  auto W = GetChartBuilder().PlotMatrixRowsWithSegments(*X, *Y, qxckPoint, *SX, *SY, Code, 1, nullptr, nullptr);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(Code, 0);
  W->SetLeftAxisTitle("dados");
  EXPECT_EQ(W->GetLeftAxisTitle(), "dados");
  EXPECT_EQ(dynamic_cast<TqxRecordingChartWindow&>(*W).Caption, "Gráfico de Dispersão");

  ASSERT_EQ(DefaultChartBuilder().Calls().size(), 1u);
  const TqxChartCall& C = DefaultChartBuilder().Calls()[0];
  EXPECT_TRUE(C.WithSegments);
  EXPECT_EQ(C.X, (std::vector<double>{0.5, 1, 1.5}));
  EXPECT_EQ(C.Rows, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(C.RowNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(C.Kind, qxckPoint);
  EXPECT_EQ(C.FirstRow, 1);
  EXPECT_EQ(C.SegmentX, (std::vector<double>{0, 2}));
  EXPECT_EQ(C.SegmentY, (std::vector<double>{1, 3}));
  EXPECT_FALSE(C.HasExtraSeries);
  DefaultChartBuilder().Clear();
}

TEST(ChartBuilder, ErrorCodesAndWindows) {
  TqxRecordingChartBuilder B;
  TqxChartBuilderScope Scope(B);
  EXPECT_EQ(&GetChartBuilder(), &B);
  const auto Y = TwoRows();
  std::int32_t Code = -1;
  // X shorter than a row: code 2, no window
  EXPECT_EQ(GetChartBuilder().PlotMatrixRows(*TqxDFVec::CreateFromArray({1, 2}), *Y, 0, Code, 1, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(Code, qxceLengthMismatch);
  // extra series of unequal lengths: code 3 with a window
  const auto X = TqxDFVec::CreateFromArray({1, 2, 3});
  const auto X2 = TqxDFVec::CreateFromArray({1}), Y2 = TqxDFVec::CreateFromArray({1, 2});
  EXPECT_NE(GetChartBuilder().PlotMatrixRows(*X, *Y, 0, Code, 1, X2.get(), Y2.get()), nullptr);
  EXPECT_EQ(Code, qxceExtraSeries);
  // a forced failure
  B.ForcedErrorCode = qxceBuildFailed;
  EXPECT_EQ(GetChartBuilder().PlotMatrixRows(*X, *Y, 0, Code, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(Code, qxceBuildFailed);
  EXPECT_EQ(B.Calls().size(), 3u);
  EXPECT_EQ(B.Calls()[1].X2, (std::vector<double>{1}));
}

TEST(ChartBuilder, ScopePutsTheDefaultBack) {
  {
    TqxRecordingChartBuilder B;
    TqxChartBuilderScope Scope(B);
  }
  EXPECT_EQ(&GetChartBuilder(), &DefaultChartBuilder());
}

TEST(ChartBuilder, RecordsTheOtherBuildersAndTheWindowsOperations) {
  TqxRecordingChartBuilder B;
  const auto Y = TwoRows();
  Y->SetName("T");
  auto H = B.PlotHistogram(*Y, "c", {"f1", "f2"});
  auto I = B.PlotIntervals(*Y, 1, 2, 3);
  auto S = B.PlotScatter(*Y, "x", {"y"}, "t");
  const auto X1 = TqxDFVec::CreateFromArray({1, 2}), X2 = TqxDFVec::CreateFromArray({1});
  std::int32_t Code = -1;
  auto P = B.PlotStepFunction(*X1, *X1, qxckPoint, Code);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(B.PlotStepFunction(*X1, *X2, qxckPoint, Code), nullptr);
  EXPECT_EQ(Code, qxceLengthMismatch);
  ASSERT_EQ(B.Calls().size(), 5u);
  EXPECT_EQ(B.Calls()[0].Operation, "PlotHistogram");
  EXPECT_EQ(B.Calls()[0].Columns, (std::vector<std::string>{"c", "f1", "f2"}));
  EXPECT_EQ(B.Calls()[1].ColumnNumbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(B.Calls()[2].MatrixName, "T");
  EXPECT_EQ(B.Calls()[3].Operation, "PlotStepFunction");

  H->SetTitleLines({"a<b"});
  EXPECT_EQ(H->GetTitleLines(), std::vector<std::string>{"a<b"});
  H->AddToTree();
  EXPECT_EQ(dynamic_cast<TqxRecordingChartWindow&>(*H).AddedToTree, 1);
  std::vector<std::string> Lines;
  H->AsBlock().WriteBlock(Lines, 2);
  const std::vector<std::string> Expected = {"  <TeeChart:block>", "    <chart Width=\"500\" Height=\"330\">",
                                             "      <title>",       "        <string>a&lt;b</string>",
                                             "      </title>",      "    </chart>",
                                             "  </TeeChart:block>"};
  EXPECT_EQ(Lines, Expected);
}
