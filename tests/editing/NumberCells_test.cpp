// Numbers in the grids and fields that show stored numbers: whole numbers as such ("30", not
// "3E1"), and where a column is too narrow for a number, the shortest form of the same number that
// fits, never digits cut. Each place gets a table of values, each in a column sized to hold a given
// text exactly in the place's font (or one pixel less).
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "SpreadSheetBook.h"
#include "foDataSetCol.h"
#include "foDataSet_Editor.h"
#include "foMatriz_Editor.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"
#include "qxSheetModel.h"
#include "qxSheetView.h"
#include "qxVec.h"

namespace {

// A value in a place whose room for text is the width of Room in the place's font (one pixel less
// where Less), and the text it shows there. Expected texts by hand from the rule: the shortest text
// that reads back as the value, plain from 1E-4 up to below 1E15, where it fits; else the form with
// the most significant digits that fits, rounded to nearest; "###" where none fits.
struct NumberCellCase {
  double Value;
  const char* Room;
  bool Less;
  const char* Shown;
};

const NumberCellCase kNumberCellCases[] = {
    {10, "10", false, "10"},
    {30, "30", false, "30"},
    {100, "100", false, "100"},
    {1500, "1500", false, "1500"},
    {2000, "2000", false, "2000"},
    {30, "30", true, "###"},  // "3E1" is wider still
    {0.001, "0.001", false, "0.001"},
    {12345678901234.5, "12345678901234.5", false, "12345678901234.5"},
    {12345678901234.5, "1.2346E13", false, "1.2346E13"},  // 1.2345|6789...: up, not "123456..."
    {12345678901234.5, "1.2346E13", true, "1.235E13"},
    {-0.000123456789, "-0.000123456789", false, "-0.000123456789"},
    {-0.000123456789, "-1.2346E-4", false, "-1.2346E-4"},  // not "-0.0001..."
    {1E15, "1E15", false, "1E15"},
    {1.5E-7, "1.5E-7", false, "1.5E-7"},
};
constexpr int kNumberCellCount = static_cast<int>(std::size(kNumberCellCases));

std::vector<double> NumberCellValues() {
  std::vector<double> V;
  for (const NumberCellCase& C : kNumberCellCases) V.push_back(C.Value);
  return V;
}

// Runs the table on a place: Shown(I, Room) is the text value I shows with Room pixels for text.
void CheckNumberPlace(const char* Place, const QFont& Font,
                      const std::function<QString(int I, int Room)>& Shown) {
  const QFontMetrics M(Font);
  for (int I = 0; I < kNumberCellCount; ++I) {
    const NumberCellCase& C = kNumberCellCases[I];
    const int Room = M.horizontalAdvance(QString::fromUtf8(C.Room)) - (C.Less ? 1 : 0);
    EXPECT_EQ(Shown(I, Room).toStdString(), C.Shown)
        << Place << ": " << C.Value << " in the room of " << C.Room << (C.Less ? " less a pixel" : "");
  }
}

// The pixels an item view keeps beside a cell's text: the style's text margin on both sides and the
// grid line, as Qt lays out an item's text.
int SheetCellExtra(const QTableView& View) {
  return 2 * (View.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &View) + 1) + (View.showGrid() ? 1 : 0);
}

// A sheet cell's text is drawn in the cell's own font.
QFont SheetCellFont(const QModelIndex& Cell) { return Cell.data(Qt::FontRole).value<QFont>(); }

// A text a user would type for V (any text that reads back as V).
QString NumberCellTyped(double V) {
  char Buf[64];
  return QString::fromLatin1(Buf, std::to_chars(Buf, Buf + sizeof Buf, V).ptr - Buf);
}

class NumberCells : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
};

}  // namespace

// The sheet window: typed numbers are stored as numbers in the general format.
TEST_F(NumberCells, SheetWindow) {
  TSpreadSheetBook B;
  TSpreadSheetBookFrame& F = B.Form()->Frame();
  auto& View = dynamic_cast<TqxSheetView&>(F.View());
  TqxSheetModel& M = F.Model();
  for (int I = 0; I < kNumberCellCount; ++I) ASSERT_TRUE(M.setData(M.index(I, 0), NumberCellTyped(kNumberCellCases[I].Value)));
  const int Extra = SheetCellExtra(View);
  CheckNumberPlace("planilha", SheetCellFont(M.index(0, 0)), [&](int I, int Room) {
    View.setColumnWidth(0, Room + Extra);
    return View.ShownText(M.index(I, 0));
  });
  for (int I = 0; I < kNumberCellCount; ++I)
    EXPECT_TRUE(M.data(M.index(I, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight) << I;
}

// A number format of its own: the text as the format writes it where it fits, a shorter form of the
// number it shows where not, "###" where that text is no plain number (a percentage).
TEST_F(NumberCells, SheetWindowFormats) {
  TSpreadSheetBook B;
  TSpreadSheetBookFrame& F = B.Form()->Frame();
  auto& View = dynamic_cast<TqxSheetView&>(F.View());
  TqxSheetModel& M = F.Model();
  TqxWorksheet& S = F.Workbook().Sheet(0);
  S.SetNumber(0, 0, 12345678901234.5, "0.00");
  S.SetNumber(1, 0, 0.125, "0.0%");
  M.Reset();
  const QFontMetrics Metrics(SheetCellFont(M.index(0, 0)));
  const int Extra = SheetCellExtra(View);
  View.setColumnWidth(0, Metrics.horizontalAdvance("12345678901234.50") + Extra);
  EXPECT_EQ(View.ShownText(M.index(0, 0)).toStdString(), "12345678901234.50");  // by hand: two decimals
  EXPECT_EQ(View.ShownText(M.index(1, 0)).toStdString(), "12.5%");
  View.setColumnWidth(0, Metrics.horizontalAdvance("1.2346E13") + Extra);
  EXPECT_EQ(View.ShownText(M.index(0, 0)).toStdString(), "1.2346E13");
  View.setColumnWidth(0, Metrics.horizontalAdvance("12.5%") - 1 + Extra);
  EXPECT_EQ(View.ShownText(M.index(1, 0)).toStdString(), "###");
}

// The data-set editor: the data set's numbers as it loads them (texts), and numbers typed in the
// first free column.
TEST_F(NumberCells, DataSetEditor) {
  TqxDataSet D("D");
  D.GetStruct().AddCol(std::make_unique<TqxNumeric>("Y", "", 10, 4));
  D.SetRowCount(kNumberCellCount);
  for (int I = 0; I < kNumberCellCount; ++I) D.Set(I + 1, 1, kNumberCellCases[I].Value);
  TfoDataSet_Editor E(D, nullptr);
  TqxSheetView& View = *E.p;
  TqxSheetModel& M = E.Model();
  for (int I = 0; I < kNumberCellCount; ++I) ASSERT_TRUE(M.setData(M.index(I + 1, 2), NumberCellTyped(kNumberCellCases[I].Value)));
  const int Extra = SheetCellExtra(View);
  for (int Col : {1, 2}) {
    CheckNumberPlace(Col == 1 ? "editor de observações" : "editor de observações, digitado", SheetCellFont(M.index(1, Col)), [&](int I, int Room) {
      View.setColumnWidth(Col, Room + Extra);
      return View.ShownText(M.index(I + 1, Col));
    });
    for (int I = 0; I < kNumberCellCount; ++I)
      EXPECT_TRUE(M.data(M.index(I + 1, Col), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight) << I;
  }
}

// The matrix editor reopened on a matrix: the values below the column names.
TEST_F(NumberCells, MatrixEditor) {
  TqxGeneral Matrix(kNumberCellCount, 1);
  for (int I = 0; I < kNumberCellCount; ++I) Matrix.Set(I + 1, 1, kNumberCellCases[I].Value);
  TfoMatriz_Editor E(Matrix, false);
  CheckNumberPlace("editor de matrizes", E.Grid->font(), [&](int I, int Room) {
    E.Grid->State().SetColWidths(1, Room + 4);  // the text 2 pixels in and 2 free at the right
    return E.Grid->ShownText(1, I + 1);
  });
  E.Modified = false;
}

TEST_F(NumberCells, VectorEditor) {
  auto V = TqxDFVec::CreateFromArray(NumberCellValues());
  TfoVetor_Editor E(*V, false);
  CheckNumberPlace("editor de vetores", E.GridVetor->font(), [&](int I, int Room) {
    E.GridVetor->State().SetColWidths(1, Room + 4);
    return E.GridVetor->ShownText(1, I + 1);
  });
  E.Modified = false;
}

// The levels' values of a quantitative factor.
TEST_F(NumberCells, LevelValues) {
  TqxQuantitative Q("Q", "", 10);
  for (int I = 0; I < kNumberCellCount; ++I) {
    const std::string Level = "n" + std::to_string(I);
    Q.AddLevel(Level);
    Q.SetLevelValue(Level, kNumberCellCases[I].Value);
  }
  std::unique_ptr<TfoDataSetCol_Base> Dialog(TfoDataSetCol_Base::Create(Q, false, false, true));
  auto* F = dynamic_cast<TfoDataSetCol_Factor*>(Dialog.get());
  ASSERT_NE(F, nullptr);
  CheckNumberPlace("níveis", F->sgNiveis->font(), [&](int I, int Room) {
    F->sgNiveis->State().SetColWidths(2, Room + 4);
    return F->sgNiveis->ShownText(2, I + 1);
  });
}

// A field that shows a stored number (the matrix dialogs' value of a scalar): refitted when its
// width changes, the whole number its tool tip while it shows a shorter form.
TEST_F(NumberCells, ValueField) {
  TkpEdit E;
  E.setReadOnly(true);
  E.resize(400, E.sizeHint().height());
  E.show();
  const int Extra = E.width() - E.TextRoom();
  CheckNumberPlace("campo", E.font(), [&](int I, int Room) {
    E.resize(400, E.height());
    E.ShowNumber(kNumberCellCases[I].Value);
    E.resize(Room + Extra, E.height());
    return E.text();
  });
  E.resize(400, E.height());
  E.ShowNumber(12345678901234.5);
  EXPECT_TRUE(E.alignment() & Qt::AlignRight);
  EXPECT_EQ(E.text(), "12345678901234.5");
  E.resize(QFontMetrics(E.font()).horizontalAdvance("1.2346E13") + Extra, E.height());
  EXPECT_EQ(E.text(), "1.2346E13");
  EXPECT_EQ(E.toolTip(), "12345678901234.5");
  // A text written afterwards is a text again.
  E.setText("T");
  E.resize(20, E.height());
  EXPECT_EQ(E.text(), "T");
  EXPECT_FALSE(E.alignment() & Qt::AlignRight);
}
