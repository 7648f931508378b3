// Chart blocks: the loader of the chart processor reads the block as it stands in an output
// document. A block it accepts is written again, and that text loads and writes back to the very
// same bytes.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "qxChartXML.h"

namespace {

std::string BlockText(const TqxChartModel& Chart) {
  std::vector<std::string> Lines;
  WriteChartBlock(Chart, Lines, 0);
  std::string Text;
  for (const std::string& L : Lines) Text += L + "\n";
  return Text;
}

}  // namespace

QX_FUZZ_TARGET(chart_block) {
  qxfuzz::TNoticeReset Reset;
  TqxChartModel Chart;
  try {
    LoadChart(Chart, qxfuzz::AsText(Data, Size));
  } catch (const Exception&) {
    return 0;   // refused: not a chart block the loader can use
  }
  const std::string First = BlockText(Chart);
  TqxChartModel Again;
  try {
    LoadChart(Again, First);
  } catch (const Exception& E) {
    qxfuzz::Finding("a written chart block does not load", First + E.Message());
  }
  const std::string Second = BlockText(Again);
  qxfuzz::Check(Second == First, "a written chart block loads another chart", First + "----\n" + Second);
  return 0;
}
