// The chart-block loader: libxml2 with the network off and no entity substitution or DTD
// loading, so a block from a document can neither reach out nor expand.
#include <charconv>
#include <cctype>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "MSXML4.h"
#include "qxChartXML.h"
#include "qxExceptions.h"
#include "qxNumText.h"

namespace {

// Compares byte by byte after an equal-length check. The unsigned char casts matter because
// tolower is undefined for negative char values, which UTF-8 bytes can give.
bool ChartLoaderSame(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

[[noreturn]] void ChartLoaderBad(std::string_view What, std::string_view Text) {
  throw Exception("Valor inválido em " + std::string(What) + ": \"" + std::string(Text) + "\"");
}

// Accepts only a complete decimal integer: from_chars skips no blanks and takes no plus sign, and
// the end pointer must reach the end of the text. So "-16777211" passes, while "", " 5", "+5",
// "12px" and "2147483648" all throw.
int ChartLoaderInt(std::string_view What, const std::string& Text) {
  int V = 0;
  const char* B = Text.data();
  const char* E = B + Text.size();
  auto R = std::from_chars(B, E, V);
  if (Text.empty() || R.ec != std::errc() || R.ptr != E) ChartLoaderBad(What, Text);
  return V;
}

// Flags are numbers in the block: "0" is false and any other integer is true, so "-1" gives true,
// but the word "true" throws.
bool ChartLoaderBool(std::string_view What, const std::string& Text) { return ChartLoaderInt(What, Text) != 0; }

double ChartLoaderFloat(std::string_view What, const std::string& Text) {
  double V = 0;
  if (!TryParseFloat(Text, V)) ChartLoaderBad(What, Text);
  return V;
}

// A free text as the block's writer can carry it: the writer puts line feeds, carriage returns
// and tabs into the block as they stand, and an XML reader turns them into blanks in an attribute
// and a carriage return into a line feed in an element. A character reference in a hand-edited
// block gives them back, so they are folded here the same way; otherwise a label would change
// on every save.
std::string ChartLoaderAttrText(std::string Text) {
  // Each control character becomes one blank, so the length stays the same and a carriage return
  // with its line feed gives two blanks.
  for (char& C : Text)
    if (C == '\n' || C == '\r' || C == '\t') C = ' ';
  return Text;
}

// Applies XML line-end folding: a carriage return before a line feed is dropped, because the line
// feed is copied on the next turn, and a lone one becomes a line feed. "a\r\nb\rc" turns into
// "a\nb\nc".
std::string ChartLoaderElementText(const std::string& Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r') Result += Text[I];
    else if (I + 1 >= Text.size() || Text[I + 1] != '\n') Result += '\n';
  }
  return Result;
}

// The value of the attribute Name (any case); false when absent.
bool ChartLoaderAttr(const xmlNode* Node, std::string_view Name, std::string& Text) {
  // The first match wins when names differ only in case. Text is left untouched when nothing
  // matches, so callers that reuse one string must test the result before reading it.
  const int N = XMLAttributeCount(Node);
  for (int I = 0; I < N; ++I)
    if (ChartLoaderSame(XMLAttributeName(Node, I), Name)) {
      Text = XMLAttributeText(Node, I);
      return true;
    }
  return false;
}

// Element children in order, walked along the sibling links (a block may hold 10^5 points).
template <class F>
void ChartLoaderEachChild(const xmlNode* Node, F&& Fn) {
  // Text, comments and other non-element nodes between the children are skipped, so indentation in
  // the block has no effect. A null node counts as having no children.
  if (Node == nullptr) return;
  for (const xmlNode* C = Node->children; C != nullptr; C = C->next)
    if (C->type == XML_ELEMENT_NODE) Fn(C, XMLNodeName(C));
}

// Overwrites only what the block states; an absent attribute keeps the model's default, such as
// the 90 degree title angle of the left axis. The range fields are not read here, so a fresh axis
// stays automatic.
void LoadAxis(TqxChartAxis& Axis, const xmlNode* Node) {
  std::string T;
  if (ChartLoaderAttr(Node, "visible", T)) Axis.Visible = ChartLoaderBool("visible", T);
  if (ChartLoaderAttr(Node, "increment", T)) Axis.Increment = ChartLoaderFloat("increment", T);
  if (ChartLoaderAttr(Node, "logarithmic", T)) Axis.Logarithmic = ChartLoaderBool("logarithmic", T);
  ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string& Name) {
    if (!ChartLoaderSame(Name, "title")) return;
    if (ChartLoaderAttr(C, "angle", T)) Axis.TitleAngle = ChartLoaderInt("angle", T);
    if (ChartLoaderAttr(C, "caption", T)) Axis.Title = ChartLoaderAttrText(T);
  });
}

// Which elements count depends on S.Class, so the class must be set before this runs. Elements
// that do not belong to the class are ignored without an error.
void LoadDescendentProperties(TqxChartSeries& S, const xmlNode* Node) {
  ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string& Name) {
    const std::string Text = XMLNodeText(C);
    if (S.Class == TqxSeriesClass::Bar) {
      // "Style" is read into a different field for bars and for candles, hence the split by class
      // before the split by name.
      if (ChartLoaderSame(Name, "Style")) S.BarStyle = ChartLoaderInt(Name, Text);
      else if (ChartLoaderSame(Name, "MultiBar")) S.MultiBar = ChartLoaderInt(Name, Text);
      else if (ChartLoaderSame(Name, "BarWidthPercent")) S.BarWidthPercent = ChartLoaderInt(Name, Text);
      else if (ChartLoaderSame(Name, "OffsetPercent")) S.OffsetPercent = ChartLoaderInt(Name, Text);
      else if (ChartLoaderSame(Name, "SideMargins")) S.SideMargins = ChartLoaderBool(Name, Text);
      else if (ChartLoaderSame(Name, "YOrigin")) S.YOrigin = ChartLoaderFloat(Name, Text);
    } else if (S.Class == TqxSeriesClass::Candle) {
      if (ChartLoaderSame(Name, "Style")) S.CandleStyle = ChartLoaderInt(Name, Text);
    } else if (IsPointerClass(S.Class) && ChartLoaderSame(Name, "Pointer")) {
      // Pointer settings sit in attributes of the element, unlike the bar and candle settings,
      // which are element text.
      std::string T;
      if (ChartLoaderAttr(C, "Style", T)) S.PointerStyle = ChartLoaderInt("Style", T);
      if (ChartLoaderAttr(C, "HorizSize", T)) S.PointerHorizSize = ChartLoaderInt("HorizSize", T);
      if (ChartLoaderAttr(C, "VertSize", T)) S.PointerVertSize = ChartLoaderInt("VertSize", T);
    }
  });
}

// Fills a series whose Class the caller has already set, since DescendentProperties is interpreted
// by it. Elements may come in any order, and unknown names are skipped, but a known one with a
// malformed number throws.
void LoadSeries(TqxChartSeries& S, const xmlNode* Node) {
  ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string& Name) {
    if (ChartLoaderSame(Name, "Title")) S.Title = ChartLoaderElementText(XMLNodeText(C));
    else if (ChartLoaderSame(Name, "Color")) S.Color = ChartLoaderInt(Name, XMLNodeText(C));
    else if (ChartLoaderSame(Name, "ShowInLegend")) S.ShowInLegend = ChartLoaderBool(Name, XMLNodeText(C));
    else if (ChartLoaderSame(Name, "ValueFormat")) S.ValueFormat = ChartLoaderElementText(XMLNodeText(C));
    else if (ChartLoaderSame(Name, "ColorEachPoint")) S.ColorEachPoint = ChartLoaderBool(Name, XMLNodeText(C));
    else if (ChartLoaderSame(Name, "PercentFormat")) S.PercentFormat = ChartLoaderElementText(XMLNodeText(C));
    else if (ChartLoaderSame(Name, "Marks")) {
      std::string T;
      if (ChartLoaderAttr(C, "Visible", T)) S.MarksVisible = ChartLoaderBool("Visible", T);
      if (ChartLoaderAttr(C, "Transparent", T)) S.MarksTransparent = ChartLoaderBool("Transparent", T);
      if (ChartLoaderAttr(C, "Style", T)) S.MarksStyle = ChartLoaderInt("Style", T);
    } else if (ChartLoaderSame(Name, "data")) {
      // Every child element of data is one point, whatever its name. Points are appended in
      // document order, and that order is their index in the series.
      ChartLoaderEachChild(C, [&](const xmlNode* D, const std::string&) {
        // The four attributes are taken by position, as the writer orders them.
        if (XMLAttributeCount(D) < 4) throw Exception("Ponto de série incompleto no gráfico");
        // Attribute names are not checked, so swapping x and y in a block swaps the coordinates;
        // attributes past the fourth are ignored. The colour may be a marker: 536870911 (clNone)
        // makes a null point and -16777216 (clDefault) takes the series colour.
        TqxChartPoint P;
        P.X = ChartLoaderFloat("x", XMLAttributeText(D, 0));
        P.Y = ChartLoaderFloat("y", XMLAttributeText(D, 1));
        P.Label = ChartLoaderAttrText(XMLAttributeText(D, 2));
        P.Color = ChartLoaderInt("color", XMLAttributeText(D, 3));
        S.Points.push_back(std::move(P));
      });
    } else if (ChartLoaderSame(Name, "DescendentProperties")) {
      LoadDescendentProperties(S, C);
    }
  });
}

// Limits a chart side to 1 .. 8000, both ends included: "8000" passes, "0" and "8001" throw with
// the same message as malformed text.
int ChartLoaderSize(std::string_view What, const std::string& Text) {
  const int V = ChartLoaderInt(What, Text);
  if (V < 1 || V > 8000) ChartLoaderBad(What, Text);
  return V;
}

// Handles one child of the chart element, chosen by name; an unknown name is ignored.
void LoadChartElement(TqxChartModel& Chart, const xmlNode* Node, const std::string& Name) {
  if (ChartLoaderSame(Name, "title")) {
    // Title lines are appended, not replaced, so a model that already holds a title keeps its old
    // lines in front. Each child element is one line, whatever its name.
    ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string&) { Chart.Title.push_back(ChartLoaderElementText(XMLNodeText(C))); });
  } else if (ChartLoaderSame(Name, "margin")) {
    ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string& N) {
      if (ChartLoaderSame(N, "top")) Chart.MarginTop = ChartLoaderInt(N, XMLNodeText(C));
      else if (ChartLoaderSame(N, "left")) Chart.MarginLeft = ChartLoaderInt(N, XMLNodeText(C));
      else if (ChartLoaderSame(N, "right")) Chart.MarginRight = ChartLoaderInt(N, XMLNodeText(C));
      else if (ChartLoaderSame(N, "bottom")) Chart.MarginBottom = ChartLoaderInt(N, XMLNodeText(C));
    });
  } else if (ChartLoaderSame(Name, "legend")) {
    std::string T;
    if (ChartLoaderAttr(Node, "visible", T)) Chart.LegendVisible = ChartLoaderBool("visible", T);
    if (ChartLoaderAttr(Node, "color", T)) Chart.LegendColor = ChartLoaderInt("color", T);
    if (ChartLoaderAttr(Node, "inverted", T)) Chart.LegendInverted = ChartLoaderBool("inverted", T);
  } else if (ChartLoaderSame(Name, "axis")) {
    ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string& N) {
      if (ChartLoaderSame(N, "top")) LoadAxis(Chart.TopAxis, C);
      else if (ChartLoaderSame(N, "left")) LoadAxis(Chart.LeftAxis, C);
      else if (ChartLoaderSame(N, "right")) LoadAxis(Chart.RightAxis, C);
      else if (ChartLoaderSame(N, "bottom")) LoadAxis(Chart.BottomAxis, C);
    });
  } else if (ChartLoaderSame(Name, "series")) {
    ChartLoaderEachChild(Node, [&](const xmlNode* C, const std::string&) {
      // The class is settled before LoadSeries, which needs it to read the class-specific
      // properties. An unknown class throws instead of being skipped, unlike an unknown element.
      const std::string ClassName = XMLAttributeText(C, 0);   // the first attribute names the class
      TqxChartSeries S;
      if (!SeriesClassFromName(ClassName, S.Class))
        throw Exception("Classe de série desconhecida: \"" + ClassName + "\"");
      LoadSeries(S, C);
      // Added only once fully read, so a series that fails halfway never reaches the model.
      Chart.Series.push_back(std::move(S));
    });
  }
}

}  // namespace

// Fills Chart in place on top of its current values, so callers wanting the defaults for absent
// settings pass a fresh model. If a value throws, what was read before it stays in Chart.
void LoadChart(TqxChartModel& Chart, std::string_view XML) {
  // xmlReadMemory takes the length as an int, so a longer text is refused before the cast could
  // change its size.
  if (XML.size() > static_cast<std::size_t>(INT32_MAX)) throw Exception("Bloco de gráfico grande demais");
  // The explicit encoding makes libxml2 read the bytes as UTF-8 whatever the block declares. The
  // two NO flags for errors and warnings silence its own messages; malformed XML shows up as the
  // null result tested next.
  xmlDoc* Raw = xmlReadMemory(XML.data(), static_cast<int>(XML.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (Raw == nullptr) throw Exception("Bloco de gráfico não é XML válido");
  TXMLDocument Doc(Raw);
  const xmlNode* Root = XMLDocumentElement(Doc);
  // The chart is taken by position as the root's child 0; neither its name nor the root's is
  // checked.
  const xmlNode* ChartNode = XMLChildAt(Root, 0);
  if (ChartNode == nullptr) return;   // the defaults stand
  const int N = XMLAttributeCount(ChartNode);
  // Attributes are matched by name in any order, and unknown ones are ignored, unlike those of the
  // points, which go by position.
  for (int I = 0; I < N; ++I) {
    const std::string Name = XMLAttributeName(ChartNode, I), Text = XMLAttributeText(ChartNode, I);
    if (ChartLoaderSame(Name, "Width")) Chart.Width = ChartLoaderSize("Width", Text);
    else if (ChartLoaderSame(Name, "Height")) Chart.Height = ChartLoaderSize("Height", Text);
    else if (ChartLoaderSame(Name, "View3D")) Chart.View3D = ChartLoaderBool("View3D", Text);
    else if (ChartLoaderSame(Name, "BackColor")) Chart.BackColor = ChartLoaderInt("BackColor", Text);
  }
  // Children are handled in document order, so the series keep the order in which the block lists
  // them.
  ChartLoaderEachChild(ChartNode, [&](const xmlNode* C, const std::string& Name) { LoadChartElement(Chart, C, Name); });
}
