/*
 * Records plotting requests and answers with small window objects that can write themselves as a
 * block. Each Plot method copies its arguments into a TqxChartCall and adds it to FCalls before
 * returning, also when the request ends in an error code. The two row plots share Record for the
 * copying and the checks. GetChartBuilder returns the installed builder, or else one shared
 * recording builder.
 */
#include "qxChartBuilder.h"

#include "qxGeneral.h"
#include "qxMatrix.h"
#include "qxXMLWriter.h"
#include "qxVec.h"

namespace {

// Returns a reference to the pointer so that SetChartBuilder can assign through it. The local
// static is initialised before its first use, whichever caller comes first; nullptr selects the
// default builder.
IqxChartBuilder*& Installed() {
  static IqxChartBuilder* B = nullptr;
  return B;
}

// Reads positions 1 to GetLen and copies the values, so a recorded call does not depend on the
// vector's lifetime.
std::vector<double> Elements(const TqxVec& V) {
  std::vector<double> R;
  R.reserve(static_cast<std::size_t>(V.GetLen()));
  for (int i = 1; i <= V.GetLen(); ++i) R.push_back(V.Get(i));
  return R;
}

}  // namespace

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::Record(TqxChartCall Call, const TqxDFVec& X,
                                                                 const TqxGeneral& Y, const TqxVec* X2,
                                                                 const TqxVec* Y2, std::int32_t& ErrorCode) {
  ErrorCode = 0;
  Call.X = Elements(X);
  for (int i = 1; i <= Y.RowCount(); ++i) {
    Call.Rows.push_back(Elements(*Y.GetRow(i)));
    Call.RowNames.push_back(Y.GetRowName(i));
  }
  // The extra series counts only when both vectors are given; one alone is left out of the
  // recording and raises no error.
  Call.HasExtraSeries = X2 && Y2;
  if (Call.HasExtraSeries) {
    Call.X2 = Elements(*X2);
    Call.Y2 = Elements(*Y2);
  }
  // The first matching case wins: a forced code hides the length tests, and a mismatch of X hides
  // one in the extra series. Five X values against four columns of Y give qxceLengthMismatch.
  if (ForcedErrorCode != 0) ErrorCode = ForcedErrorCode;
  else if (X.GetLen() != Y.GetNCols()) ErrorCode = qxceLengthMismatch;
  else if (Call.HasExtraSeries && X2->GetLen() != Y2->GetLen()) ErrorCode = qxceExtraSeries;
  // The code must be stored before the next line moves Call away, after which Call is no longer
  // used.
  Call.ErrorCode = ErrorCode;
  FCalls.push_back(std::move(Call));
  // An extra-series error still yields a window, so a caller has to look at ErrorCode as well as
  // at the pointer.
  if (ErrorCode != 0 && ErrorCode != qxceExtraSeries) return nullptr;
  return std::make_unique<TqxRecordingChartWindow>("Gráfico de Dispersão");
}

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::PlotMatrixRows(const TqxDFVec& X, const TqxGeneral& Y,
                                                                         std::uint8_t Kind, std::int32_t& ErrorCode,
                                                                         std::int32_t FirstRow, const TqxVec* X2,
                                                                         const TqxVec* Y2) {
  TqxChartCall Call;
  Call.Operation = "PlotMatrixRows";
  Call.Kind = Kind;
  Call.FirstRow = FirstRow;
  // Record fills in X, the rows with their names and the extra series, and sets ErrorCode.
  return Record(std::move(Call), X, Y, X2, Y2, ErrorCode);
}

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::PlotMatrixRowsWithSegments(
    const TqxDFVec& X, const TqxGeneral& Y, std::uint8_t Kind, const TqxDFVec& SegmentX, const TqxDFVec& SegmentY,
    std::int32_t& ErrorCode, std::int32_t FirstRow, const TqxVec* X2, const TqxVec* Y2) {
  TqxChartCall Call;
  Call.Operation = "PlotMatrixRowsWithSegments";
  Call.WithSegments = true;
  Call.Kind = Kind;
  Call.FirstRow = FirstRow;
  // The segment vectors are recorded as given; the length tests in Record cover X, Y and the extra
  // series only.
  Call.SegmentX = Elements(SegmentX);
  Call.SegmentY = Elements(SegmentY);
  return Record(std::move(Call), X, Y, X2, Y2, ErrorCode);
}

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::PlotHistogram(const TqxMatrix& Table,
                                                                        const std::string& ClassColumn,
                                                                        const std::vector<std::string>& FrequencyColumns) {
  TqxChartCall Call;
  Call.Operation = "PlotHistogram";
  Call.MatrixName = Table.GetName();
  // The class column comes first and the frequency columns follow in the caller's order, so
  // readers of Columns must rely on position.
  Call.Columns.push_back(ClassColumn);
  Call.Columns.insert(Call.Columns.end(), FrequencyColumns.begin(), FrequencyColumns.end());
  FCalls.push_back(std::move(Call));
  // This operation has no error output: ForcedErrorCode is not consulted and a window is returned.
  return std::make_unique<TqxRecordingChartWindow>("Histograma: " + Table.GetName());
}

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::PlotIntervals(const TqxMatrix& Matrix, int LowColumn,
                                                                        int HighColumn, int FlagColumn) {
  TqxChartCall Call;
  Call.Operation = "PlotIntervals";
  Call.MatrixName = Matrix.GetName();
  // The order is low, high, flag; the positions are all that tells the three numbers apart.
  Call.ColumnNumbers = {LowColumn, HighColumn, FlagColumn};
  FCalls.push_back(std::move(Call));
  return std::make_unique<TqxRecordingChartWindow>(Matrix.GetName());
}

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::PlotScatter(const TqxMatrix& Matrix,
                                                                      const std::string& XColumn,
                                                                      const std::vector<std::string>& YColumns,
                                                                      const std::string&) {
  TqxChartCall Call;
  Call.Operation = "PlotScatter";
  Call.MatrixName = Matrix.GetName();
  // Position 0 holds the X column; the Y columns start at 1.
  Call.Columns.push_back(XColumn);
  Call.Columns.insert(Call.Columns.end(), YColumns.begin(), YColumns.end());
  FCalls.push_back(std::move(Call));
  return std::make_unique<TqxRecordingChartWindow>(Matrix.GetName());
}

std::unique_ptr<IqxChartWindow> TqxRecordingChartBuilder::PlotStepFunction(const TqxVec& X, const TqxVec& Y,
                                                                           std::uint8_t Kind,
                                                                           std::int32_t& ErrorCode) {
  TqxChartCall Call;
  Call.Operation = "PlotStepFunction";
  Call.Kind = Kind;
  Call.X = Elements(X);
  // Y is stored as the single entry of Rows, without a row name.
  Call.Rows.push_back(Elements(Y));
  ErrorCode = ForcedErrorCode != 0 ? ForcedErrorCode : (X.GetLen() != Y.GetLen() ? qxceLengthMismatch : 0);
  Call.ErrorCode = ErrorCode;
  FCalls.push_back(std::move(Call));
  // Unlike in Record, any non-zero code gives nullptr here, even a forced qxceExtraSeries.
  if (ErrorCode != 0) return nullptr;
  return std::make_unique<TqxRecordingChartWindow>("Gráficos de Vetores");
}

void TqxRecordingChartWindow::WriteContent(std::vector<std::string>& Lines, int Indent) const {
  TXML_Writer W(Lines, Indent);
  // WriteBlock passes the block line's own indent for the content, so this step sets the chart
  // inside the block. At indent 2 the chart tag stands at 4, the title at 6 and its strings at 8.
  W.IncIndent();
  W.BeginElementAttrs("chart", {"Width", "Height"}, {500, 330});
  W.IncIndent();
  W.BeginElement("title");
  W.IncIndent();
  for (const auto& L : TitleLines) W.WriteElement("string", L);
  W.DecIndent();
  W.EndElement("title");
  W.DecIndent();
  W.EndElement("chart");
}

void TqxRecordingChartWindow::WriteBlock(std::vector<std::string>& Lines, int Indent) const {
  WriteBlockFrame(*this, Lines, Indent, Indent);
}

// Built on first use and shared from then on, so the calls of all users of the default builder
// gather in one list.
TqxRecordingChartBuilder& DefaultChartBuilder() {
  static TqxRecordingChartBuilder B;
  return B;
}

IqxChartBuilder& GetChartBuilder() { return Installed() ? *Installed() : DefaultChartBuilder(); }

// Returns the builder installed before, nullptr for the default, so that a caller can put it back
// later. Only the pointer is kept and nothing here frees it: the builder must live as long as it
// is installed.
IqxChartBuilder* SetChartBuilder(IqxChartBuilder* Builder) {
  IqxChartBuilder* Old = Installed();
  Installed() = Builder;
  return Old;
}
