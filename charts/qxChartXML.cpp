/*
 * Turns a chart model into indented XML lines appended to the caller's list. WriteChartBlock puts
 * the outer tags around WriteChartXML, which creates a single TXML_Writer over that list and hands
 * it by reference to the axis and series writers. The current indentation lives in that shared
 * writer, so each helper must undo its own IncIndent and close its own element before it returns,
 * or everything written after it is shifted or wrongly nested.
 */
#include "qxChartXML.h"

#include "qxXMLWriter.h"

// Attribute names and values sit in two parallel lists matched by position, so a new attribute
// must go at the same place in both. The title element is written even when the axis has no title.
void WriteAxisXML(const TqxChartAxis& Axis, TXML_Writer& Writer, std::string_view Name) {
  Writer.BeginElementAttrs(Name, {"visible", "increment", "logarithmic"},
                           {Axis.Visible, Axis.Increment, Axis.Logarithmic});
  Writer.IncIndent();
  Writer.BeginElementAttrs("title", {"angle", "caption"}, {Axis.TitleAngle, Axis.Title});
  Writer.EndElement("title");
  Writer.DecIndent();
  Writer.EndElement(Name);
}

void WriteDescendentProperties(const TqxChartSeries& Series, TXML_Writer& Writer) {
  Writer.BeginElement("DescendentProperties");
  Writer.IncIndent();
  // "Style" carries BarStyle for bars and CandleStyle for candles, so its number means something
  // only together with the Type attribute of the series. A class that fits none of the three
  // branches still gets the element, with nothing in it.
  if (Series.Class == TqxSeriesClass::Bar) {
    Writer.WriteInteger("Style", Series.BarStyle);
    Writer.WriteInteger("MultiBar", Series.MultiBar);
    Writer.WriteInteger("BarWidthPercent", Series.BarWidthPercent);
    Writer.WriteInteger("OffsetPercent", Series.OffsetPercent);
    Writer.WriteBoolean("SideMargins", Series.SideMargins);
    Writer.WriteFloat("YOrigin", Series.YOrigin);
  } else if (Series.Class == TqxSeriesClass::Candle) {
    Writer.WriteInteger("Style", Series.CandleStyle);
  } else if (IsPointerClass(Series.Class)) {
    Writer.WriteElementAttrs("Pointer", {"Style", "HorizSize", "VertSize"}, {},
                             {Series.PointerStyle, Series.PointerHorizSize, Series.PointerVertSize});
  }
  Writer.DecIndent();
  Writer.EndElement("DescendentProperties");
}

void WriteSeriesXML(const TqxChartSeries& Series, TXML_Writer& Writer) {
  Writer.BeginElementAttrs("serie", {"Type"}, {SeriesClassName(Series.Class)});
  Writer.IncIndent();
  Writer.WriteElement("Title", Series.Title);
  Writer.WriteInteger("Color", Series.Color);
  Writer.WriteBoolean("ShowInLegend", Series.ShowInLegend);
  Writer.WriteElement("ValueFormat", Series.ValueFormat);
  Writer.WriteBoolean("ColorEachPoint", Series.ColorEachPoint);
  Writer.WriteElement("PercentFormat", Series.PercentFormat);
  Writer.WriteElementAttrs("Marks", {"Visible", "Transparent", "Style"}, {},
                           {Series.MarksVisible, Series.MarksTransparent, Series.MarksStyle});
  Writer.BeginElement("data");
  Writer.IncIndent();
  // The loop runs by index because PointColor needs the position of the point, not the point
  // itself.
  for (std::size_t I = 0; I < Series.Points.size(); ++I) {
    const auto& P = Series.Points[I];
    Writer.WriteElementAttrs("d", {"x", "y", "xLab", "color"}, {}, {P.X, P.Y, P.Label, Series.PointColor(I)});
  }
  Writer.DecIndent();
  Writer.EndElement("data");
  WriteDescendentProperties(Series, Writer);
  Writer.DecIndent();
  Writer.EndElement("serie");
}

void WriteChartXML(const TqxChartModel& Chart, std::vector<std::string>& Lines, int Indent) {
  // The writer's numbers never depend on the process locale, so nothing is switched here.
  TXML_Writer W(Lines, Indent);
  // One step in before the first element, so that the chart nests under the block tag: with Indent
  // 4 the tag stands at 4 blanks and the chart element at 6.
  W.IncIndent();
  W.BeginElementAttrs("chart", {"Width", "Height", "View3D", "BackColor"},
                      {Chart.Width, Chart.Height, Chart.View3D, Chart.BackColor});
  W.IncIndent();
  W.BeginElement("title");
  W.IncIndent();
  for (const auto& Line : Chart.Title) W.WriteElement("string", Line);
  W.DecIndent();
  W.EndElement("title");
  W.BeginElement("margin");
  W.IncIndent();
  W.WriteInteger("top", Chart.MarginTop);
  W.WriteInteger("left", Chart.MarginLeft);
  W.WriteInteger("right", Chart.MarginRight);
  W.WriteInteger("bottom", Chart.MarginBottom);
  W.DecIndent();
  W.EndElement("margin");
  W.BeginElementAttrs("legend", {"visible", "color", "inverted"},
                      {Chart.LegendVisible, Chart.LegendColor, Chart.LegendInverted});
  W.EndElement("legend");
  W.BeginElement("axis");
  W.IncIndent();
  WriteAxisXML(Chart.TopAxis, W, "top");
  WriteAxisXML(Chart.LeftAxis, W, "left");
  WriteAxisXML(Chart.RightAxis, W, "right");
  WriteAxisXML(Chart.BottomAxis, W, "bottom");
  W.DecIndent();
  W.EndElement("axis");
  W.BeginElement("series");
  W.IncIndent();
  for (const auto& S : Chart.Series) WriteSeriesXML(S, W);
  W.DecIndent();
  W.EndElement("series");
  W.DecIndent();
  W.EndElement("chart");
}

void WriteChartBlock(const TqxChartModel& Chart, std::vector<std::string>& Lines, int Indent) {
  // A negative Indent counts as 0 here; cast to size_t unchanged it would ask for a huge string.
  const std::string Blanks(static_cast<std::size_t>(Indent < 0 ? 0 : Indent), ' ');
  Lines.push_back(Blanks + "<TeeChart:block>");
  WriteChartXML(Chart, Lines, Indent);
  Lines.push_back(Blanks + "</TeeChart:block>");
}
