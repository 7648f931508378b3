#pragma once
// The column and row lists of the workbook import dialog: items separated by ";", each a value
// or a range lo-hi, blanks ignored. Columns are letters (A = 1 .. Z = 26, AA = 27 .. ZZ = 702,
// case ignored) or decimal numbers; rows are decimal numbers. Plain C++.
#include <string_view>
#include <vector>

// Lists longer than this are refused.
inline constexpr int CellbridgeMaxListItems = 25;

// A range of rows or columns, both ends included, from 1; Last < First reads nothing.
struct TCellbridgeRange {
  int First = 0;
  int Last = 0;
  bool operator==(const TCellbridgeRange&) const = default;
};

// 1..702 for one or two letters (any case), 0 for any other text.
int ColumnLettersToIndex(std::string_view Letters);

// Reads List into Ranges (a single value v gives v-v). False, with Ranges empty, when an item
// holds 0, a text that is no value, a second "-", or when there are more than 25 items. An
// empty list gives true and no range.
bool ParseCellList(std::string_view List, bool Letters, std::vector<TCellbridgeRange>& Ranges);
