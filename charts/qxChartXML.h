#pragma once
// The chart block: the text a chart writes into an output document (prefix "TeeChart"), and the
// loader that reads it back into the same model (the chart processor renders what it loads).
// Numbers use "." and at most 15 significant digits whatever the locale; colours are the block's
// signed integers.
#include <string>
#include <string_view>
#include <vector>

#include "qxChartModel.h"

class TXML_Writer;

// Appends the "chart" element of Chart to Lines; the element starts at Indent + 2 blanks.
void WriteChartXML(const TqxChartModel& Chart, std::vector<std::string>& Lines, int Indent);
void WriteAxisXML(const TqxChartAxis& Axis, TXML_Writer& Writer, std::string_view Name);
void WriteSeriesXML(const TqxChartSeries& Series, TXML_Writer& Writer);
void WriteDescendentProperties(const TqxChartSeries& Series, TXML_Writer& Writer);
// The whole block: "<TeeChart:block>", the chart element, "</TeeChart:block>", at Indent.
void WriteChartBlock(const TqxChartModel& Chart, std::vector<std::string>& Lines, int Indent);

// Reads one block (its first element child is the chart element) into Chart, which keeps its
// defaults for whatever the block leaves out; title lines and series are appended. Names are
// compared without regard to case. Anything it cannot use (text that is not XML, an unknown
// series class, a bad number, a size outside 1..8000) throws Exception with a Portuguese
// message; the network is never used and external entities are never loaded.
void LoadChart(TqxChartModel& Chart, std::string_view XML);
