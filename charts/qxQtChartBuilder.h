#pragma once
// The chart builder the program installs: the builders of this layer, each chart put into a
// chart window. The window belongs to the returned object until it is added to the object tree;
// then the tree's node owns it and the returned object only reaches it while it lives.
#include <memory>

#include <QPointer>

#include "foChart.h"
#include "qxChartBuilder.h"

class TqxChartWindowHandle : public IqxChartWindow {
public:
  explicit TqxChartWindowHandle(std::unique_ptr<TqxChartDocument> Document);
  ~TqxChartWindowHandle() override;
  void SetLeftAxisTitle(const std::string& Text) override;
  std::string GetLeftAxisTitle() const override;
  void SetBottomAxisTitle(const std::string& Text) override;
  std::string GetBottomAxisTitle() const override;
  void SetAxisIncrement(bool Horizontal, double Increment) override;
  double GetAxisIncrement(bool Horizontal) const override;
  void SetTitleLines(const std::vector<std::string>& Lines) override;
  std::vector<std::string> GetTitleLines() const override;
  void SetCaption(const std::string& Text) override;
  std::string GetCaption() const override;
  const IqxBXMLBlock& AsBlock() const override;
  void AddToTree() override;   // registered under "Gráficos" and shown as an MDI child
  TfoChart* Window() const { return FWindow.data(); }

private:
  QPointer<TfoChart> FWindow;
  bool FOwned = true;
  TqxChartDocument FGone;   // answers for a window the user has already removed
};

class TqxQtChartBuilder : public IqxChartBuilder {
public:
  std::unique_ptr<IqxChartWindow> PlotMatrixRows(const TqxDFVec& X, const TqxGeneral& Y, std::uint8_t Kind,
                                                 std::int32_t& ErrorCode, std::int32_t FirstRow, const TqxVec* X2,
                                                 const TqxVec* Y2) override;
  std::unique_ptr<IqxChartWindow> PlotMatrixRowsWithSegments(const TqxDFVec& X, const TqxGeneral& Y,
                                                             std::uint8_t Kind, const TqxDFVec& SegmentX,
                                                             const TqxDFVec& SegmentY, std::int32_t& ErrorCode,
                                                             std::int32_t FirstRow, const TqxVec* X2,
                                                             const TqxVec* Y2) override;
  std::unique_ptr<IqxChartWindow> PlotHistogram(const TqxMatrix& Table, const std::string& ClassColumn,
                                                const std::vector<std::string>& FrequencyColumns) override;
  std::unique_ptr<IqxChartWindow> PlotIntervals(const TqxMatrix& Matrix, int LowColumn, int HighColumn,
                                                int FlagColumn) override;
  std::unique_ptr<IqxChartWindow> PlotScatter(const TqxMatrix& Matrix, const std::string& XColumn,
                                              const std::vector<std::string>& YColumns,
                                              const std::string& Title) override;
  std::unique_ptr<IqxChartWindow> PlotStepFunction(const TqxVec& X, const TqxVec& Y, std::uint8_t Kind,
                                                   std::int32_t& ErrorCode) override;
};
