// The chart block: number, colour and text encodings, point lists, class properties, the
// loader's tolerance of case and locale, its refusals, and write -> read -> write identity.
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxChartDocument.h"
#include "qxChartXML.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxSeriesList.h"
#include "qxVec.h"
#include "qxXMLWriter.h"

namespace {

std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const auto& L : Lines) S += L + "\n";
  return S;
}

// The indent of 2 puts the outer tag two blanks in and each nested level two more, so the data
// element sits ten blanks deep in the expected text. The same string also feeds LoadChart in the
// round trips.
std::string BlockText(const TqxChartModel& Chart) {
  std::vector<std::string> Lines;
  WriteChartBlock(Chart, Lines, 2);
  return Joined(Lines);
}

// Switches the process locale for one test and puts it back (the writer must not need it).
class ChartXMLLocale {
public:
  // setlocale with a null name only asks for the current locale. Its answer lives in a buffer that
  // a later call may overwrite, so it is copied into FOld before the body switches.
  explicit ChartXMLLocale(const char* Name) : FOld(std::setlocale(LC_ALL, nullptr)) {
    Active = std::setlocale(LC_ALL, Name) != nullptr;
  }
  // Runs as well when an ASSERT leaves the test early, so the locale of one test does not reach
  // the next.
  ~ChartXMLLocale() { std::setlocale(LC_ALL, FOld.c_str()); }
  bool Active = false;

private:
  std::string FOld;
};

}  // namespace

// Each value is the only point of a fresh chart, and the whole point element is looked for, quotes
// included, so extra digits or a decimal comma do not match.
TEST(ChartBlockWriter, NumbersColoursAndTextWhateverTheLocale) {
  ChartXMLLocale Locale("pt_BR.UTF-8");
  // Taken after the switch, so the comparison at the end shows that the writer left in place the
  // locale it was given.
  const std::string Before = std::setlocale(LC_ALL, nullptr);
  struct Case { double Value; const char* Text; };
  const Case Cases[] = {
      {0.5, "0.5"},                            // by hand: the general form
      {12, "12"},
      {0.0001, "0.0001"},                      // smallest magnitude still fixed
      {0.00001, "1E-5"},                       // below 0.0001: scientific, one-digit exponent
      {1e15, "1E15"},                          // 16 integer digits: scientific
      {123456789012345.0, "123456789012345"},  // 15 integer digits: fixed
      {1.0 / 3.0, "0.333333333333333"},        // 15 significant digits
      {0.0, "0"},
  };
  for (const auto& C : Cases) {
    TqxChartModel Chart;
    TSeriesList L(Chart);
    // No colour is given for the point, so it is written with the series colour: clBlue is 255 in
    // the third byte, 255 * 65536 = 16711680.
    AddXY(L.GetSeries(L.AddLineSeries("s", clBlue)), 0, C.Value);
    const std::string Text = BlockText(Chart);
    EXPECT_NE(Text.find("<d x=\"0\" y=\"" + std::string(C.Text) + "\" xLab=\"\" color=\"16711680\"/>"),
              std::string::npos)
        << C.Text;
  }
  TqxChartModel Chart;
  Chart.Title = {"a<b&c"};
  Chart.View3D = false;
  Chart.LegendVisible = true;
  TSeriesList L(Chart);
  L.AddLineSeries("r", clRed);
  const std::string Text = BlockText(Chart);
  EXPECT_NE(Text.find("<string>a&lt;b&#38;c</string>"), std::string::npos);
  EXPECT_NE(Text.find("View3D=\"0\""), std::string::npos);
  EXPECT_NE(Text.find("<legend visible=\"1\""), std::string::npos);
  EXPECT_NE(Text.find("<Color>255</Color>"), std::string::npos);            // red: low byte
  // Colours are written as signed 32-bit numbers, so with the top bit set they come out negative:
  // 0xFF000005 is 4278190085, less 4294967296 gives -16777211.
  EXPECT_NE(Text.find("BackColor=\"-16777211\""), std::string::npos);        // window colour 0xFF000005
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), Before);
}

// A missing value keeps its place: x still counts 0, 1, 2, so the 12 after it stays at 2. Its y is
// written as 0, and in the text only the colour, 536870911 or 0x1FFFFFFF, tells it from a real
// zero.
TEST(ChartBlockWriter, LineSeriesFromVectorWithMissingValue) {
  auto V = TqxDFVec::CreateFromArray({0.5, MissValue, 12});
  TqxChartModel Chart;
  TSeriesList L(Chart);
  L.AddLineSeriesFromSource("v", clRed, *V);
  const std::string Text = BlockText(Chart);
  const std::string Expected =
      "          <data>\n"
      "            <d x=\"0\" y=\"0.5\" xLab=\"\" color=\"255\"/>\n"
      "            <d x=\"1\" y=\"0\" xLab=\"\" color=\"536870911\"/>\n"
      "            <d x=\"2\" y=\"12\" xLab=\"\" color=\"255\"/>\n"
      "          </data>\n";
  EXPECT_NE(Text.find(Expected), std::string::npos) << Text;
  // A source shorter than the range asked for gives no point.
  L.AddLineSeriesRange("w", clRed, *V, 1, 4);
  // The vector holds three values and the range runs to 4. The series is still added, at index 1,
  // but it stays empty rather than taking the part that exists.
  EXPECT_TRUE(L.GetSeries(1).Points.empty());
}

TEST(ChartBlockWriter, EmptyChartShape) {
  TqxChartDocument Doc("c");
  std::vector<std::string> Lines;
  Doc.WriteBlock(Lines, 2);
  // Title, legend and series keep their opening and closing tags with nothing inside. The axis
  // title angle depends on the side: 0 at top and bottom, 90 at the left, 270 at the right.
  const std::vector<std::string> Expected = {
      "  <TeeChart:block>",
      "    <chart Width=\"500\" Height=\"330\" View3D=\"1\" BackColor=\"-16777211\">",
      "      <title>",
      "      </title>",
      "      <margin>",
      "        <top>4</top>",
      "        <left>3</left>",
      "        <right>3</right>",
      "        <bottom>4</bottom>",
      "      </margin>",
      "      <legend visible=\"1\" color=\"16777215\" inverted=\"0\">",
      "      </legend>",
      "      <axis>",
      "        <top visible=\"1\" increment=\"0\" logarithmic=\"0\">",
      "          <title angle=\"0\" caption=\"\">",
      "          </title>",
      "        </top>",
      "        <left visible=\"1\" increment=\"0\" logarithmic=\"0\">",
      "          <title angle=\"90\" caption=\"\">",
      "          </title>",
      "        </left>",
      "        <right visible=\"1\" increment=\"0\" logarithmic=\"0\">",
      "          <title angle=\"270\" caption=\"\">",
      "          </title>",
      "        </right>",
      "        <bottom visible=\"1\" increment=\"0\" logarithmic=\"0\">",
      "          <title angle=\"0\" caption=\"\">",
      "          </title>",
      "        </bottom>",
      "      </axis>",
      "      <series>",
      "      </series>",
      "    </chart>",
      "  </TeeChart:block>",
  };
  EXPECT_EQ(Lines, Expected);
}

TEST(ChartBlockWriter, DescendentPropertiesByClass) {
  TqxChartModel Chart;
  TSeriesList L(Chart);
  L.AddPointSeries("p", clRed);
  L.AddBarSeries("b", clRed, qxbsRectangle, qxmbSide);
  Chart.Series.push_back({});
  Chart.Series.back().Class = TqxSeriesClass::HorizBar;
  Chart.Series.push_back({});
  Chart.Series.back().Class = TqxSeriesClass::Bubble;
  std::vector<std::string> Lines;
  TXML_Writer W(Lines, 0);
  WriteDescendentProperties(Chart.Series[0], W);
  WriteDescendentProperties(Chart.Series[1], W);
  WriteDescendentProperties(Chart.Series[2], W);
  WriteDescendentProperties(Chart.Series[3], W);
  // What is written depends on the class: points and bubbles a pointer, here of size 3 for the
  // point series and 4 for the bubble, vertical bars their layout, horizontal bars an empty
  // element.
  const std::vector<std::string> Expected = {
      "<DescendentProperties>",
      "  <Pointer Style=\"1\" HorizSize=\"3\" VertSize=\"3\"/>",   // circle 3 x 3
      "</DescendentProperties>",
      "<DescendentProperties>",
      "  <Style>0</Style>",
      "  <MultiBar>1</MultiBar>",
      "  <BarWidthPercent>70</BarWidthPercent>",
      "  <OffsetPercent>0</OffsetPercent>",
      "  <SideMargins>1</SideMargins>",
      "  <YOrigin>0</YOrigin>",
      "</DescendentProperties>",
      "<DescendentProperties>",
      "</DescendentProperties>",
      "<DescendentProperties>",
      "  <Pointer Style=\"0\" HorizSize=\"4\" VertSize=\"4\"/>",
      "</DescendentProperties>",
  };
  EXPECT_EQ(Lines, Expected);
}

// The texts are compared, not the models. 1/3 is saved with 15 digits, so the value read back is
// not the same double, yet it writes the same digits again.
TEST(ChartBlockLoader, RoundTripOfEveryClassIsIdentical) {
  TqxChartModel Chart;
  Chart.Title = {"Primeira", "Segunda <&>"};
  Chart.View3D = false;
  Chart.LeftAxis.Title = "Y \"aspas\"";
  Chart.BottomAxis.Increment = 0.25;
  Chart.LeftAxis.Logarithmic = true;
  Chart.LegendInverted = true;
  for (int K = 0; K < qxSeriesClassCount; ++K) {
    TqxChartSeries S;
    S.Class = static_cast<TqxSeriesClass>(K);
    S.Title = std::string("s") + SeriesClassName(S.Class);
    S.Color = SeriesColor(K, true);
    S.ShowInLegend = K % 2 == 0;
    // Set on each class, even one that does not write them. The values differ from those of the
    // plain bar series tested above (6 for 0, 3 for 1, 93 for 70, -1.5 for 0), so a loader that
    // dropped one would give another text.
    S.BarStyle = 6;
    S.MultiBar = 3;
    S.BarWidthPercent = 93;
    S.YOrigin = -1.5;
    S.CandleStyle = 1;
    S.PointerStyle = qxpsDownTriangle;
    S.MarksVisible = true;
    S.MarksStyle = 4;
    AddXY(S, 1.0 / 3.0, -2.5e-7, "rótulo <1>");
    AddNull(S, 1);
    AddXY(S, 2, 1e20, "", clYellow);
    Chart.Series.push_back(S);
  }
  const std::string First = BlockText(Chart);
  TqxChartModel Read;
  LoadChart(Read, First);
  EXPECT_EQ(BlockText(Read), First);
}

TEST(ChartBlockLoader, NamesInAnyCaseAndNumbersWhateverTheLocale) {
  // German writes 2,5 for two and a half, so a loader reading numbers by the process locale would
  // stop at the point in 2.5.
  ChartXMLLocale Locale("de_DE.UTF-8");
  TqxChartModel Chart;
  LoadChart(Chart,
            "<TeeChart:block><CHART width=\"640\" HEIGHT=\"400\"><TITLE><string>T</string></TITLE>"
            "<Margin><TOP>7</TOP></Margin><series><SERIE type=\"tlineseries\"><data>"
            "<d x=\"2.5\" y=\"-1E-5\" xLab=\"a\" color=\"255\"/></data></SERIE></series></CHART></TeeChart:block>");
  EXPECT_EQ(Chart.Width, 640);
  EXPECT_EQ(Chart.Height, 400);
  EXPECT_EQ(Chart.Title, std::vector<std::string>{"T"});
  EXPECT_EQ(Chart.MarginTop, 7);
  ASSERT_EQ(Chart.Series.size(), 1u);
  EXPECT_EQ(Chart.Series[0].Class, TqxSeriesClass::Line);
  ASSERT_EQ(Chart.Series[0].Points.size(), 1u);
  EXPECT_EQ(Chart.Series[0].Points[0].X, 2.5);     // by hand
  EXPECT_EQ(Chart.Series[0].Points[0].Y, -1e-5);
  // A chart element without children keeps the defaults.
  TqxChartModel Bare;
  LoadChart(Bare, "<TeeChart:block><chart/></TeeChart:block>");
  EXPECT_EQ(Bare.Width, 500);
  EXPECT_EQ(Bare.Height, 330);
}

// Line breaks and tabs given by character references come back as the writer's raw characters
// would (XML attribute and end-of-line rules: blanks in an attribute, a line feed for a carriage
// return in an element), so the next save writes what it loaded.
TEST(ChartBlockLoader, LineBreaksByReferenceFoldLikeRawOnes) {
  // An XML parser folds raw line breaks but leaves characters given by reference as they are, so
  // the folding tested here has to happen after parsing.
  TqxChartModel Chart;
  LoadChart(Chart,
            "<b><chart><title><string>a&#13;&#10;b&#13;c</string></title><axis><left>"
            "<title caption=\"x&#9;y\"/></left></axis><series><serie Type=\"TLineSeries\"><Title>s&#13;t</Title>"
            "<data><d x=\"1\" y=\"2\" xLab=\"p&#10;q&#13;r\" color=\"255\"/></data></serie></series></chart></b>");
  // Carriage return plus line feed folds to one line feed and a lone carriage return to another,
  // hence two breaks and not three.
  EXPECT_EQ(Chart.Title, std::vector<std::string>{"a\nb\nc"});
  EXPECT_EQ(Chart.LeftAxis.Title, "x y");
  ASSERT_EQ(Chart.Series.size(), 1u);
  EXPECT_EQ(Chart.Series[0].Title, "s\nt");
  ASSERT_EQ(Chart.Series[0].Points.size(), 1u);
  EXPECT_EQ(Chart.Series[0].Points[0].Label, "p q r");
  const std::string First = BlockText(Chart);
  TqxChartModel Read;
  LoadChart(Read, First);
  EXPECT_EQ(BlockText(Read), First);
}

TEST(ChartBlockLoader, RefusesWhatItCannotUse) {
  // Widths of 0 and 9000 lie outside the accepted range, where 640 lies inside. A number has to be
  // used up whole: 5x, the empty text and 1,5 are refused rather than read as 5, 0 or 1.
  const char* Bad[] = {
      "<b><chart Width=\"0\"/></b>",
      "<b><chart Width=\"9000\"/></b>",
      "<b><chart Width=\"5x\"/></b>",
      "<b><chart Height=\"\"/></b>",
      "<b><chart><series><serie Type=\"TArrowSeries\"/></series></chart></b>",
      "<b><chart><series><serie Type=\"TLineSeries\"><data><d x=\"1\" y=\"2\"/></data></serie></series></chart></b>",
      "<b><chart><series><serie Type=\"TLineSeries\"><data><d x=\"inf\" y=\"2\" l=\"\" c=\"0\"/></data></serie></series></chart></b>",
      "<b><chart><axis><left increment=\"1,5\"/></axis></chart></b>",
      "<b><chart>",
      "<!DOCTYPE b [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><b><chart><title><string>&e;</string></title></chart></b>",
  };
  for (const char* Text : Bad) {
    TqxChartModel Chart;
    bool Refused = false;
    try {
      LoadChart(Chart, Text);
    } catch (const Exception&) {
      Refused = true;
    }
    // The external entity is never loaded: either refused or read as nothing.
    if (!Refused) {
      ASSERT_EQ(Chart.Title.size(), 1u) << Text;
      EXPECT_EQ(Chart.Title[0].find("root"), std::string::npos);
    } else {
      SUCCEED();
    }
    // The text with the ENTITY declaration is the one case allowed to load; the others have to be
    // refused.
    if (std::string(Text).find("ENTITY") == std::string::npos) {
      EXPECT_TRUE(Refused) << Text;
    }
  }
  // The loop has already required a refusal of this same text, so here only the message is
  // checked: it has to name the class that was not known.
  try {
    TqxChartModel Chart;
    LoadChart(Chart, "<b><chart><series><serie Type=\"TArrowSeries\"/></series></chart></b>");
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("TArrowSeries"), std::string::npos);
  }
}
