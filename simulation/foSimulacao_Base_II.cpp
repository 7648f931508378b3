/*
 * Formats numbers for grid cells and builds the form part that shows them: a raised panel with a
 * grid in the base form's client area. The static setters turn a value into text and pass it to
 * SetCell, and they work on any grid handed in, not just g. AddRowButton extends the button row
 * that the base constructor has already laid out.
 */
#include "foSimulacao_Base_II.h"

#include <charconv>
#include <cmath>

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "kpStringGrids.h"
#include "qxGlib.h"

std::string FormatGridFloat(double Value) {
  if (IsMissValue(Value) || !std::isfinite(Value)) return "";
  // The longest finite double takes 309 digits, a sign, a point and 3 decimals, 314 characters in
  // all, so to_chars cannot run out of room.
  char Buf[400];
  std::string T;
  // A tie at the third decimal is v = m/2000 with m odd, which the exact residue of fma shows.
  const double M = std::nearbyint(Value * 2000);
  // 0.0625 * 2000 is exactly 125, which is odd, so it is a tie: K = 126 / 2 = 63 gives "0.063",
  // where to_chars would round to the even "0.062". 0.0015 has no exact double, so its residue is
  // not zero and it takes the other branch. The bound keeps M below 2^53, where odd integers are
  // still exact.
  if (std::fabs(M) < 9.0e15 && std::fmod(std::fabs(M), 2.0) == 1.0 && std::fma(Value, 2000.0, -M) == 0.0) {
    const long long K = static_cast<long long>((M + (M > 0 ? 1 : -1)) / 2);  // thousandths, away from zero
    const long long A = K < 0 ? -K : K;
    // Adding 1000 and dropping the first digit keeps leading zeros: 63 becomes 1063, then "063".
    T = std::to_string(A / 1000) + "." + std::to_string(1000 + A % 1000).substr(1);
    if (K < 0) T.insert(0, "-");
  } else {
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::fixed, 3);
    T.assign(Buf, R.ptr);
  }
  // The point stops the stripping, so "100.000" becomes "100" and keeps its integer zeros.
  if (const auto Dot = T.find('.'); Dot != std::string::npos) {
    while (T.back() == '0') T.pop_back();
    if (T.back() == '.') T.pop_back();
  }
  // A small negative such as -0.0002 is written "-0.000" and stripped to "-0".
  if (T == "-0") T = "0";
  return T;
}

TfoSimulacao_Base_II::TfoSimulacao_Base_II(QWidget* Parent, bool Subscribe) : TfoSimulacao_Base(Parent, Subscribe) {
  setObjectName("foSimulacao_Base_II");
  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* L = new QVBoxLayout(Panel2);
  L->setContentsMargins(2, 2, 2, 2);
  g = new TkpStringAlignGrid(Panel2);
  g->setObjectName("g");
  g->SetColCount(6);
  L->addWidget(g);
  ClientLayout()->addWidget(Panel2);
}

// SetCell takes the column first; these setters take the row first and swap the two.
void TfoSimulacao_Base_II::SetGridText(TkpStringGrid& Grid, int Row, int Col, const std::string& Text) {
  Grid.SetCell(Col, Row, Text);
}

void TfoSimulacao_Base_II::SetGridFloat(TkpStringGrid& Grid, int Row, int Col, double Value) {
  Grid.SetCell(Col, Row, FormatGridFloat(Value));
}

void TfoSimulacao_Base_II::SetGridBool(TkpStringGrid& Grid, int Row, int Col, bool Value) {
  Grid.SetCell(Col, Row, Value ? "SIM" : "NÃO");
}

void TfoSimulacao_Base_II::SetGridInt(TkpStringGrid& Grid, int Row, int Col, int Value) {
  Grid.SetCell(Col, Row, std::to_string(Value));
}

// Inserting at count - 1 keeps the stretch last, so successive calls place their buttons from left
// to right.
QPushButton* TfoSimulacao_Base_II::AddRowButton(const char* Caption, const char* Name) {
  auto* B = new QPushButton(QString::fromUtf8(Caption), this);
  B->setObjectName(Name);
  B->setAutoDefault(false);
  // The bottom row is the second item of the form's layout: the three buttons, then a stretch.
  if (auto* Row = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout())) Row->insertWidget(Row->count() - 1, B);
  return B;
}
