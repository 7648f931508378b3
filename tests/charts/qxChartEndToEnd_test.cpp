// From a chart drawn by plain code to the HTML page: the quantile plot of a distribution, written
// into an output document, converted through the shipped processors into a page with its image.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "BXML_Conversor.h"
#include "qxBXMLTextOutput.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxProbNormal.h"
#include "qxQtChartBuilder.h"
#include "qxVec.h"

namespace fs = std::filesystem;

// Seven values go through the whole chain: QuantilePlot draws them with the installed chart
// builder, the plot's block is saved in a .bxml document, and the converter turns that into a page
// using the processors copied into the test's own plugin directory. The builder must be in scope
// before the plot is made, and the document saved before the converter runs.
TEST(ChartEndToEnd, QuantilePlotBecomesAnImageOfThePage) {
  const std::string Root = MakeUniqueFileName(GetTempDirWithSlash(), "chartdoc", "");
  const std::string Plugins = Root + "/plugins/", Out = Root + "/out/", Input = Root + "/doc.bxml";
  fs::create_directories(Plugins);
  fs::create_directories(Out);
  for (const char* F : {"Control.so", "TeeChart.so", "qxText.xsl"})
    fs::copy_file(std::string(QX_VIEWER_PLUGIN_DIR) + "/" + F, Plugins + F);

  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope(Builder);
  TqxProbNormal N(10, 2);
  auto Data = TqxDFVec::CreateFromArray({7.5, 9.1, 10.2, 11.8, 12.4, 8.8, 10.9});
  Data->Name = "x";
  std::unique_ptr<TqxGeneral> Result;
  auto W = N.QuantilePlot(std::move(Data), true, false, 0.5, Result);
  ASSERT_NE(W, nullptr);
  TqxBXML_Output Doc;
  Doc.WriteObject(W->AsBlock(), "Quantis");
  Doc.SaveToFile(Input);

  TBXML_MultiConversor Conv(Plugins, Input, Out);
  ASSERT_TRUE(Conv.Execute());
  const std::string Page = Conv.OutputFileName();
  ASSERT_FALSE(Page.empty());
  std::ifstream F(Page, std::ios::binary);
  const std::string Html((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  const std::string Base = fs::path(Page).stem().string();
  // The link is relative to the page: a page with the stem doc must name doc_files/Chart1.jpg, and
  // the image must exist there.
  const std::string Src = Base + "_files/Chart1.jpg";
  EXPECT_NE(Html.find("<img src=\"" + Src + "\""), std::string::npos) << Html;
  EXPECT_EQ(Html.find("Chart2.jpg"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(Page).parent_path() / Src));
  std::error_code Ec;
  // The overload with an error code does not throw when the directory cannot be removed.
  fs::remove_all(Root, Ec);
}
