#pragma once
// How plain code asks for a chart without knowing the chart library: the charts layer installs
// its builder at start-up (as the notifier is installed); until then, and in tests, a default
// builder records every call and hands back a recording window.
//
// Ownership: X, Y and the segment and extra-series vectors are lent for the call; the returned
// window belongs to the caller.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxBXMLBlock.h"

class TqxDFVec;
class TqxGeneral;
class TqxMatrix;
class TqxVec;

// A chart window made by a builder.
class IqxChartWindow {
public:
  virtual ~IqxChartWindow() = default;
  // Title of the left (vertical) axis.
  virtual void SetLeftAxisTitle(const std::string& Text) = 0;
  virtual std::string GetLeftAxisTitle() const = 0;
  // Title of the bottom (horizontal) axis.
  virtual void SetBottomAxisTitle(const std::string& Text) = 0;
  virtual std::string GetBottomAxisTitle() const = 0;
  // The least distance of an axis' ticks (0: the axis chooses), Horizontal the bottom axis.
  virtual void SetAxisIncrement(bool Horizontal, double Increment) = 0;
  virtual double GetAxisIncrement(bool Horizontal) const = 0;

  // The lines of the chart's title.
  virtual void SetTitleLines(const std::vector<std::string>& Lines) = 0;
  virtual std::vector<std::string> GetTitleLines() const = 0;
  virtual void SetCaption(const std::string& Text) = 0;
  virtual std::string GetCaption() const = 0;
  // The window as one chart block ("TeeChart") of an output document; lent, valid while the
  // window lives, so WriteObject can take it.
  virtual const IqxBXMLBlock& AsBlock() const = 0;
  // Registers the window under "Gráficos" in the object tree and shows it; the window stays
  // reachable through this object.
  virtual void AddToTree() = 0;
};

// Series kind codes of the matrix-row charts.
inline constexpr std::uint8_t qxckLine = 0;
inline constexpr std::uint8_t qxckPoint = 2;
inline constexpr std::uint8_t qxckBar = 3;

// Error codes of the matrix-row charts (0: done).
inline constexpr std::int32_t qxceLengthMismatch = 2;  // Len(X) differs from Y's column count; no window
inline constexpr std::int32_t qxceExtraSeries = 3;     // X2 and Y2 differ in length; window without them
inline constexpr std::int32_t qxceBuildFailed = 4;     // the build failed; no window

class IqxChartBuilder {
public:
  virtual ~IqxChartBuilder() = default;
  // Window "Gráfico de Dispersão": one series of Kind per row of Y from FirstRow on, against X;
  // X2/Y2 (both or neither may be null) an extra point series. ErrorCode is set to 0 first,
  // then to one of the codes above; no window for codes 2 and 4.
  virtual std::unique_ptr<IqxChartWindow> PlotMatrixRows(const TqxDFVec& X, const TqxGeneral& Y, std::uint8_t Kind,
                                                         std::int32_t& ErrorCode, std::int32_t FirstRow,
                                                         const TqxVec* X2, const TqxVec* Y2) = 0;
  // PlotMatrixRows, then one line series "Formato nulo" through the point pairs 1-2, 3-4, ... of
  // SegmentX/SegmentY (equal lengths).
  virtual std::unique_ptr<IqxChartWindow> PlotMatrixRowsWithSegments(const TqxDFVec& X, const TqxGeneral& Y,
                                                                     std::uint8_t Kind, const TqxDFVec& SegmentX,
                                                                     const TqxDFVec& SegmentY, std::int32_t& ErrorCode,
                                                                     std::int32_t FirstRow, const TqxVec* X2,
                                                                     const TqxVec* Y2) = 0;
  // Bars of the frequency columns of a frequency table (or a raw data set) by class.
  virtual std::unique_ptr<IqxChartWindow> PlotHistogram(const TqxMatrix& Table, const std::string& ClassColumn,
                                                        const std::vector<std::string>& FrequencyColumns) = 0;
  // 95 % intervals, one per row; columns by number (1-based); red where the flag cell is 0.
  virtual std::unique_ptr<IqxChartWindow> PlotIntervals(const TqxMatrix& Matrix, int LowColumn, int HighColumn,
                                                        int FlagColumn) = 0;
  // One point series per Y column against XColumn (Title is not used).
  virtual std::unique_ptr<IqxChartWindow> PlotScatter(const TqxMatrix& Matrix, const std::string& XColumn,
                                                      const std::vector<std::string>& YColumns,
                                                      const std::string& Title) = 0;
  // Cumulative step chart of Y against X; ErrorCode as the vector charts give it (2: lengths
  // differ; no window unless 0).
  virtual std::unique_ptr<IqxChartWindow> PlotStepFunction(const TqxVec& X, const TqxVec& Y, std::uint8_t Kind,
                                                           std::int32_t& ErrorCode) = 0;
};

// ---- the recording default ------------------------------------------------------------------

class TqxRecordingChartWindow : public IqxChartWindow, public IqxBXMLBlock {
public:
  explicit TqxRecordingChartWindow(std::string Caption) : Caption(std::move(Caption)) {}
  void SetLeftAxisTitle(const std::string& Text) override { FLeftAxisTitle = Text; }
  std::string GetLeftAxisTitle() const override { return FLeftAxisTitle; }
  void SetBottomAxisTitle(const std::string& Text) override { BottomAxisTitle = Text; }
  std::string GetBottomAxisTitle() const override { return BottomAxisTitle; }
  void SetAxisIncrement(bool Horizontal, double Increment) override { Increments[Horizontal ? 0 : 1] = Increment; }
  double GetAxisIncrement(bool Horizontal) const override { return Increments[Horizontal ? 0 : 1]; }

  void SetTitleLines(const std::vector<std::string>& Lines) override { TitleLines = Lines; }
  std::vector<std::string> GetTitleLines() const override { return TitleLines; }
  void SetCaption(const std::string& Text) override { Caption = Text; }
  std::string GetCaption() const override { return Caption; }
  const IqxBXMLBlock& AsBlock() const override { return *this; }
  void AddToTree() override { ++AddedToTree; }

  // A chart block of a 500 x 330 chart with the title lines and no series.
  void WriteContent(std::vector<std::string>& Lines, int Indent) const override;
  std::string GetObjectClassName() const override { return "TfoChart"; }
  std::string GetBlockName() const override { return "TeeChart"; }
  std::string GetBlockDescription() const override { return "Plugin para renderização de gráficos TeeChart"; }
  void WriteBlock(std::vector<std::string>& Lines, int Indent) const override;

  std::string Caption;
  std::vector<std::string> TitleLines;
  std::string BottomAxisTitle;
  double Increments[2] = {0, 0};   // bottom, left
  int AddedToTree = 0;   // calls of AddToTree

private:
  std::string FLeftAxisTitle;
};

// One builder call as it was made: copies of the data handed over.
struct TqxChartCall {
  // "PlotMatrixRows", "PlotMatrixRowsWithSegments", "PlotHistogram", "PlotIntervals",
  // "PlotScatter", "PlotStepFunction".
  std::string Operation;
  std::string MatrixName;                  // name of the matrix or table given
  std::vector<std::string> Columns;        // column names given, in order (class column first)
  std::vector<int> ColumnNumbers;          // PlotIntervals: low, high, flag
  bool WithSegments = false;
  std::vector<double> X;
  std::vector<std::vector<double>> Rows;  // every row of Y, in order
  std::vector<std::string> RowNames;
  std::uint8_t Kind = 0;
  std::int32_t FirstRow = 0;
  std::vector<double> SegmentX, SegmentY;
  bool HasExtraSeries = false;             // X2 and Y2 were both given
  std::vector<double> X2, Y2;
  std::int32_t ErrorCode = 0;              // the code the call returned
};

// Records each call; checks the lengths as a real builder does (codes 2 and 3), and reports
// ForcedErrorCode instead when it is not 0.
class TqxRecordingChartBuilder : public IqxChartBuilder {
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
  const std::vector<TqxChartCall>& Calls() const { return FCalls; }
  void Clear() { FCalls.clear(); }
  std::int32_t ForcedErrorCode = 0;

private:
  std::unique_ptr<IqxChartWindow> Record(TqxChartCall Call, const TqxDFVec& X, const TqxGeneral& Y,
                                         const TqxVec* X2, const TqxVec* Y2, std::int32_t& ErrorCode);
  std::vector<TqxChartCall> FCalls;
};

// The process-wide builder: the installed one, else the default recorder.
IqxChartBuilder& GetChartBuilder();
// Installs Builder (not owned; nullptr goes back to the default); returns the previous one
// (nullptr when it was the default).
IqxChartBuilder* SetChartBuilder(IqxChartBuilder* Builder);
// The default recorder, whether installed or not.
TqxRecordingChartBuilder& DefaultChartBuilder();

// Installs a builder for the lifetime of the scope, then puts the previous one back.
class TqxChartBuilderScope {
public:
  explicit TqxChartBuilderScope(IqxChartBuilder& Builder) : FPrevious(SetChartBuilder(&Builder)) {}
  ~TqxChartBuilderScope() { SetChartBuilder(FPrevious); }
  TqxChartBuilderScope(const TqxChartBuilderScope&) = delete;
  TqxChartBuilderScope& operator=(const TqxChartBuilderScope&) = delete;

private:
  IqxChartBuilder* FPrevious;
};
