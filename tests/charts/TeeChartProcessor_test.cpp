// The chart processor plug-in, loaded as the output viewer loads it: images, lines, names and
// the refusals of blocks it cannot use.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "BXML_DLL_Processor.h"
#include "qxChartAxes.h"
#include "qxChartRender.h"
#include "qxChartXML.h"
#include "qxFileUtils.h"
#include "qxNumText.h"
#include "qxSeriesList.h"

namespace {

namespace fs = std::filesystem;

// A host-side line list.
struct TTestLines {
  // Base must stay the first member: the three callbacks receive the address of Base and cast it
  // back to TTestLines*, which works only while both share one address.
  TBXML_Lines Base;
  std::vector<std::string> Items;
};
// Line is copied into a std::string, so the caller may reuse its buffer as soon as this returns.
int TestLinesAdd(TBXML_Lines* L, const char* Line) {
  reinterpret_cast<TTestLines*>(L)->Items.emplace_back(Line);
  return 1;
}
int TestLinesCount(const TBXML_Lines* L) {
  return static_cast<int>(reinterpret_cast<const TTestLines*>(L)->Items.size());
}
// at() throws on an index out of range. The pointer leads into the stored string and holds only
// until Items changes, since a growing vector moves its strings.
const char* TestLinesLine(const TBXML_Lines* L, int I) {
  return reinterpret_cast<const TTestLines*>(L)->Items.at(static_cast<std::size_t>(I)).c_str();
}
const TBXML_LinesTable TestLinesTable{TestLinesAdd, TestLinesCount, TestLinesLine};

class TeeChartProcessorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // RTLD_NOW resolves every symbol here, so a plug-in with a missing symbol fails at loading and
    // not in the middle of a test. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    Library = dlopen((std::string(QX_VIEWER_PLUGIN_DIR) + "/TeeChart.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Library, nullptr) << dlerror();
    auto New = reinterpret_cast<TBXML_NewProcessorFunc>(dlsym(Library, BXML_NEW_PROCESSOR_EXPORT));
    ASSERT_NE(New, nullptr);
    P = New();
    ASSERT_NE(P.Handle, nullptr);
    Lines.Base.Table = &TestLinesTable;
    // The plug-in gets only the address of Base and reaches Items through the table, so the table
    // is set before the buffer is handed over.
    P.Table->SetBuffer(P.Handle, &Lines.Base);
    // Each test gets a folder of its own, so an image left by another test cannot satisfy an
    // exists() check.
    Dir = MakeUniqueFileName(GetTempDirWithSlash(), "teechart", "");
    fs::create_directories(Dir);
    P.Table->SetOutputFolder(P.Handle, (Dir + "/").c_str());
    P.Table->SetOutputFileName(P.Handle, (Dir + "/rel.html").c_str());
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
    // The library stays loaded: the Qt objects it made belong to this process's application.
  }
  // Null means success; otherwise the result is the error message. Several runs may share one
  // processor, and its image numbers and lines then go on from the previous run.
  const char* Run(const std::string& XML) {
    P.Table->SetXML(P.Handle, XML.c_str());
    return P.Table->Process(P.Handle);
  }

  void* Library = nullptr;
  // Value-initialised, so Handle is null until the factory has returned a processor.
  TBXML_Processor P{};
  TTestLines Lines;
  std::string Dir;
};

// Builds the block with WriteChartBlock, so the processor reads what that writer produces. The ten
// points run from (0, 0) to (9, 4.5), and the accented title takes text beyond ASCII through the
// parser.
std::string ChartBlock(int Width, int Height) {
  TqxChartModel Chart;
  Chart.Width = Width;
  Chart.Height = Height;
  Chart.Title = {"Título"};
  TSeriesList L(Chart);
  auto& S = L.GetSeries(L.AddLineSeries("s", clRed));
  for (int I = 0; I < 10; ++I) AddXY(S, I, I * 0.5);
  std::vector<std::string> Out;
  WriteChartBlock(Chart, Out, 2);
  std::string Text;
  for (const auto& Line : Out) Text += Line + "\n";
  return Text;
}

// What the JPEG's frame header and quantisation tables say.
struct TJPEGFacts {
  bool Baseline = false;
  int Width = 0, Height = 0, Components = 0;
  // This flag and AllOnes start true and are only ever cleared, so they also stay true when no
  // frame or table was found. They mean something only together with Baseline, Components and
  // Tables.
  bool NoSubsampling = true;
  bool AllOnes = true;
  int Tables = 0;
};

// Walks the header segments: 0xFF, a marker byte, then a big-endian length that counts its own two
// bytes. The walk ends at 0xDA, because the compressed data after it has no such lengths.
TJPEGFacts ReadJPEG(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  const std::string B((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  TJPEGFacts F;
  // Plain char may be signed, and 0xFF would then read as -1 and spoil both the comparison and the
  // shifts. at() throws on a file cut short.
  auto U = [&](std::size_t I) { return static_cast<unsigned char>(B.at(I)); };
  std::size_t I = 2;   // after SOI
  while (I + 4 <= B.size() && U(I) == 0xFF) {
    const int Marker = U(I + 1);
    const std::size_t Len = (U(I + 2) << 8) | U(I + 3);
    if (Marker == 0xDB) {   // DQT: one or more tables
      std::size_t K = I + 4;
      // The segment ends at I + 2 + Len. One 8-bit table gives Len = 2 + 1 + 64 = 67 and one pass;
      // two in the same segment give 132 and two passes.
      while (K < I + 2 + Len) {
        // The high four bits tell the entry size: 0 for one byte, otherwise two bytes, high byte
        // first. The low four bits are the table's number, not needed here.
        const int Precision = U(K) >> 4;
        ++K;
        for (int Q = 0; Q < 64; ++Q) {
          const int V = Precision ? (U(K) << 8) | U(K + 1) : U(K);
          K += Precision ? 2 : 1;
          F.AllOnes = F.AllOnes && V == 1;
        }
        ++F.Tables;
      }
    } else if (Marker == 0xC0) {   // baseline frame
      F.Baseline = true;
      // The byte at I + 4 is the sample precision, so the height starts at I + 5. A width of 500
      // is stored as 0x01 0xF4: 256 + 244.
      F.Height = (U(I + 5) << 8) | U(I + 6);
      F.Width = (U(I + 7) << 8) | U(I + 8);
      F.Components = U(I + 9);
      // Each component takes three bytes from I + 10: id, sampling factors, table number. 0x11 is
      // one sample each way; halved colour would show as 0x22 on the first component.
      for (int C = 0; C < F.Components; ++C) F.NoSubsampling = F.NoSubsampling && U(I + 11 + 3 * C) == 0x11;
    } else if (Marker == 0xDA) {
      break;
    }
    I += 2 + Len;
  }
  return F;
}

// The pixels of a JPEG file (libjpeg's own error exit ends the test program on a bad file).
QImage DecodeJPEG(const std::string& File) {
  std::FILE* F = std::fopen(File.c_str(), "rb");
  // A null image has size 0 x 0, so a missing file fails the caller's size comparison before any
  // pixel is read.
  if (F == nullptr) return {};
  jpeg_decompress_struct Info{};
  jpeg_error_mgr Err{};
  // The error manager must be in place before jpeg_create_decompress, which may already report
  // through it.
  Info.err = jpeg_std_error(&Err);
  jpeg_create_decompress(&Info);
  jpeg_stdio_src(&Info, F);
  jpeg_read_header(&Info, TRUE);
  // Set after jpeg_read_header, which fills in the defaults, and before jpeg_start_decompress,
  // which uses it. RGB order matches Format_RGB888, so rows decode straight into the image.
  Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&Info);
  QImage Image(static_cast<int>(Info.output_width), static_cast<int>(Info.output_height), QImage::Format_RGB888);
  while (Info.output_scanline < Info.output_height) {
    // The row address is asked for each time because QImage pads rows to four bytes: 50 pixels
    // take 150 bytes but occupy 152.
    JSAMPROW Row = Image.scanLine(static_cast<int>(Info.output_scanline));
    jpeg_read_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  std::fclose(F);
  return Image;
}

// A histogram of 14 classes named by their lower limits ("-9.646667", ...), as the permutation
// test draws one: far wider labels than the classes.
std::string CrowdedHistogramBlock() {
  TqxChartModel Chart;
  Chart.Width = 500;
  Chart.Height = 330;
  Chart.LegendVisible = false;
  TSeriesList L(Chart);
  auto& S = L.GetSeries(L.AddBarSeries("Fq_Rel", clRed, 0, 0));
  // Labels run from "-9.646667" at K = 0 to about 8.8621 at K = 13, while 500 pixels leave each
  // class less than 36.
  for (int K = 0; K < 14; ++K) AddXY(S, K, 0.01 * (K + 1), FormatFloat(-9.646667 + 1.4237513 * K, 7, 0));
  std::vector<std::string> Out;
  WriteChartBlock(Chart, Out, 2);
  std::string Text;
  for (const auto& Line : Out) Text += Line + "\n";
  return Text;
}

}  // namespace

TEST_F(TeeChartProcessorTest, ImagesAndLinesBesideTheDocument) {
  ASSERT_EQ(Run(ChartBlock(500, 400)), nullptr);
  const std::string Image = Dir + "/rel_files/Chart1.jpg";
  ASSERT_TRUE(fs::exists(Image));
  ASSERT_EQ(Lines.Items.size(), 1u);
  // The source is relative to the document, so the page and its _files folder can be moved
  // together.
  EXPECT_EQ(Lines.Items[0],
            "<center><img src=\"rel_files/Chart1.jpg\" width=\"500\" height=\"400\" alt=\"TeeChart\" "
            "border=\"0\"></center>");
  const TJPEGFacts F = ReadJPEG(Image);
  EXPECT_TRUE(F.Baseline);
  EXPECT_EQ(F.Width, 500);
  EXPECT_EQ(F.Height, 400);
  EXPECT_EQ(F.Components, 3);
  EXPECT_TRUE(F.NoSubsampling);
  // Without this count AllOnes would pass on a file in which no table was found.
  EXPECT_GE(F.Tables, 2);
  EXPECT_TRUE(F.AllOnes);   // quality 100
  ASSERT_EQ(Run(ChartBlock(200, 100)), nullptr);
  EXPECT_TRUE(fs::exists(Dir + "/rel_files/Chart2.jpg"));
  EXPECT_NE(Lines.Items[1].find("rel_files/Chart2.jpg\" width=\"200\" height=\"100\""), std::string::npos);
  // A chart element without children: the default size.
  ASSERT_EQ(Run("<TeeChart:block><chart/></TeeChart:block>"), nullptr);
  EXPECT_NE(Lines.Items[2].find("width=\"500\" height=\"330\""), std::string::npos);
  EXPECT_EQ(std::string(P.Table->GetName(P.Handle)), "TeeChart");
}

TEST_F(TeeChartProcessorTest, BlocksItCannotUseAreErrorsWithoutFiles) {
  // In order: a series type it does not take, a width of zero, one too large, one with a letter
  // after the digit, and text that is not XML.
  const char* Bad[] = {
      "<b><chart><series><serie Type=\"TGanttSeries\"/></series></chart></b>",
      "<b><chart Width=\"0\"/></b>",
      "<b><chart Width=\"9000\"/></b>",
      "<b><chart Width=\"5x\"/></b>",
      "não é XML",
  };
  for (const char* XML : Bad) {
    const char* Message = Run(XML);
    ASSERT_NE(Message, nullptr) << XML;
    EXPECT_GT(std::string(Message).size(), 0u);
  }
  EXPECT_TRUE(Lines.Items.empty());
  EXPECT_FALSE(fs::exists(Dir + "/rel_files/Chart1.jpg"));
}

TEST_F(TeeChartProcessorTest, AFolderThatCannotBeMadeIsAnError) {
  // A plain file holding the folder's name makes creating the folder fail. The temporary stream
  // closes at the end of the statement, so the file is there before Run.
  std::ofstream(Dir + "/rel_files") << "no lugar da pasta";
  EXPECT_NE(Run(ChartBlock(100, 100)), nullptr);
  EXPECT_TRUE(Lines.Items.empty());
}

TEST_F(TeeChartProcessorTest, TheSourceIsEncoded) {
  P.Table->SetOutputFileName(P.Handle, (Dir + "/a b&c.html").c_str());
  ASSERT_EQ(Run(ChartBlock(50, 40)), nullptr);
  // On disk the name keeps its space and ampersand; only the src attribute has them
  // percent-encoded.
  EXPECT_TRUE(fs::exists(Dir + "/a b&c_files/Chart1.jpg"));
  ASSERT_EQ(Lines.Items.size(), 1u);
  EXPECT_NE(Lines.Items[0].find("src=\"a%20b%26c_files/Chart1.jpg\""), std::string::npos);
}

// The image of a crowded histogram (and so the one a saved page copies) is the chart laid out with
// its class labels fitted as in a chart window: upright, every k-th where they crowd, each whole;
// not every label cut to "-...".
TEST_F(TeeChartProcessorTest, CrowdedClassLabelsAreFittedInTheImage) {
  const std::string Block = CrowdedHistogramBlock();
  TqxChartModel Model;
  LoadChart(Model, Block);
  QGraphicsScene Scene;
  const QChart& Chart = LayOutChartImage(Model, Scene);
  const TqxTickAxis* Classes = nullptr;
  for (QAbstractAxis* A : Chart.axes()) {
    EXPECT_FALSE(A->labelsTruncated()) << A->titleText().toStdString();
    // Both axes may be TqxTickAxis, so the class axis is the one that is not a value axis.
    if (auto* C = dynamic_cast<const TqxTickAxis*>(A); C && !IsValueAxis(*C)) Classes = C;
  }
  ASSERT_NE(Classes, nullptr);
  EXPECT_EQ(Classes->labelsAngle(), -90);
  ASSERT_FALSE(Classes->Labels().empty());
  EXPECT_EQ(Classes->Labels().front().second, "-9.646667");

  ASSERT_EQ(Run(Block), nullptr);
  const QImage Drawn = DecodeJPEG(Dir + "/rel_files/Chart1.jpg");
  // The same model drawn directly is the reference, brought to the pixel format of the decoded
  // file.
  const QImage Expected = RenderChartImage(Model).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(Drawn.size(), Expected.size());
  // JPEG at quality 100 moves a channel by a step or two; labels drawn otherwise move hundreds of
  // pixels by up to 255.
  long long Off = 0;
  for (int Y = 0; Y < Drawn.height(); ++Y)
    for (int X = 0; X < Drawn.width(); ++X) {
      const QRgb A = Drawn.pixel(X, Y), B = Expected.pixel(X, Y);
      // The sum grows by one per pixel, however many channels are off: a difference of 25 in red
      // alone counts, 24 in all three does not. Fewer than 20 of the 165000 pixels may count.
      Off += std::abs(qRed(A) - qRed(B)) > 24 || std::abs(qGreen(A) - qGreen(B)) > 24 || std::abs(qBlue(A) - qBlue(B)) > 24;
    }
  EXPECT_LT(Off, 20) << "pixels that differ";
}
