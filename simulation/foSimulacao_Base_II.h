#pragma once
// The second simulation base form: the first one's button row and object-list listener, plus a
// result grid `g` in a panel and helpers that write a text, a number, a yes/no value or an
// integer into a cell of any grid of the window, row before column.
#include <string>

#include "foSimulacao_Base.h"

class QFrame;
class QPushButton;
class TkpStringGrid;
class TkpStringAlignGrid;

// The text "0.###" gives: at most three decimals, rounded with exact ties away from zero, no
// trailing zeros nor a bare point, "." as the separator, "-" for negatives. Missing: "".
std::string FormatGridFloat(double Value);

class TfoSimulacao_Base_II : public TfoSimulacao_Base {
  Q_OBJECT

public:
  explicit TfoSimulacao_Base_II(QWidget* Parent = nullptr, bool Subscribe = true);

  static void SetGridText(TkpStringGrid& Grid, int Row, int Col, const std::string& Text);
  static void SetGridFloat(TkpStringGrid& Grid, int Row, int Col, double Value);
  static void SetGridBool(TkpStringGrid& Grid, int Row, int Col, bool Value);
  static void SetGridInt(TkpStringGrid& Grid, int Row, int Col, int Value);

  QFrame* Panel2;
  TkpStringAlignGrid* g;

protected:
  // A further button in the bottom row, after "A&juda".
  QPushButton* AddRowButton(const char* Caption, const char* Name);
};

// Help contexts of the simulation windows.
namespace qxsimhelp {
inline constexpr int IC = 1132, OneWay = 1135, TwoWay = 1136, OSamp = 1137, TSamp = 1138, RegLin = 1139;
}
