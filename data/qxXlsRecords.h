#pragma once
// The cells of an ".xls" (BIFF5 and BIFF8, in its compound file) that libfreexl does not give:
// formula cells, whose value the file stores beside the formula (a number, a text, a truth value,
// an error value or an empty text), and error values, which libfreexl gives as the number 1. The
// file is outside input: every sector number, chain, record length and string length is checked
// against the bytes there are, and a chain is followed at most as many sectors as the file holds.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One cell as the file stores it: Sheet in the order of the workbook's sheet records (libfreexl's
// order), Row and Col from 0.
struct TqxXlsStoredCell {
  enum class TKind : std::uint8_t { Number, Text, Truth, Error, Empty };
  int Sheet = 0, Row = 0, Col = 0;
  TKind Kind = TKind::Number;
  bool Formula = false;  // a formula's value (else an error value standing alone)
  double Number = 0;  // Number; Truth: 1 or 0
  std::string Text;   // Text (UTF-8); Error: "#DIV/0!", "#N/A", ...
};

// Calls Take for each formula cell and each error cell of the workbook in Bytes, in the file's
// order. False, having called Take for the cells read so far, when the container or the records
// cannot be read.
bool XlsStoredCells(std::string_view Bytes, const std::function<void(const TqxXlsStoredCell&)>& Take);
