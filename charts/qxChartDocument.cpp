/*
 * Delegates both block-writing calls to free functions, handing the chart model to one and the
 * document itself to the other.
 */
#include "qxChartDocument.h"

#include "qxChartXML.h"

// The first member gets a copy of the parameter and the second takes it by move, which relies on
// Caption being declared before SavedCaption.
TqxChartDocument::TqxChartDocument(std::string Caption) : Caption(Caption), SavedCaption(std::move(Caption)) {}

void TqxChartDocument::WriteContent(std::vector<std::string>& Lines, int Indent) const {
  WriteChartXML(Chart, Lines, Indent);
}

void TqxChartDocument::WriteBlock(std::vector<std::string>& Lines, int Indent) const {
  WriteBlockFrame(*this, Lines, Indent, Indent);
}
