#pragma once
// The part of a chart window that is not a widget: caption, chart model, series list and the
// closing policy, and the chart block it writes into output documents. The Qt window shows one;
// builders fill one; tests read one.
#include <string>
#include <vector>

#include "qxBXMLBlock.h"
#include "qxChartModel.h"
#include "qxSeriesList.h"

class TqxChartDocument : public IqxBXMLBlock {
public:
  // Caption and saved caption set, chart title cleared, chart 500 x 330.
  explicit TqxChartDocument(std::string Caption = {});
  TqxChartDocument(const TqxChartDocument&) = delete;
  TqxChartDocument& operator=(const TqxChartDocument&) = delete;
  virtual ~TqxChartDocument() = default;

  std::string Caption;
  std::string SavedCaption;
  TqxChartModel Chart;
  TSeriesList SeriesList{Chart};
  bool DestroyOnClose = false;

  // IqxBXMLBlock: the "TeeChart" block of the chart.
  void WriteContent(std::vector<std::string>& Lines, int Indent) const override;
  std::string GetObjectClassName() const override { return "TfoChart"; }
  std::string GetBlockName() const override { return "TeeChart"; }
  std::string GetBlockDescription() const override { return "Plugin para renderização de gráficos TeeChart"; }
  void WriteBlock(std::vector<std::string>& Lines, int Indent) const override;
};
