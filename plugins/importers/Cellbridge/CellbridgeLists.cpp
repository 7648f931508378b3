/*
 * Parses the typed lists of columns or rows, such as "A-C;F" or "1-3;7", into ranges counted from
 * 1. Zero marks an invalid end throughout, and one bad item rejects the whole list.
 */
#include "CellbridgeLists.h"

#include <charconv>
#include <string>

// Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28, and "ZZ" gives the largest
// result, 702.
int ColumnLettersToIndex(std::string_view Letters) {
  if (Letters.empty() || Letters.size() > 2) return 0;
  int N = 0;
  for (char C : Letters) {
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    if (C < 'A' || C > 'Z') return 0;
    N = N * 26 + (C - 'A' + 1);
  }
  return N;
}

namespace {

// One end of a range: a positive value, else 0.
int CellbridgeListValue(std::string_view Text, bool Letters) {
  if (Letters) return ColumnLettersToIndex(Text);
  if (Text.empty()) return 0;
  int V = 0;
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), V, 10);
  // Overflow sets ec, and trailing characters as in "12a" leave ptr short of the end.
  if (R.ec != std::errc() || R.ptr != Text.data() + Text.size() || V <= 0) return 0;
  return V;
}

}  // namespace

// Ranges stays empty on failure. A blank list succeeds with no ranges, empty items are skipped,
// and "9-3" keeps its ends in that order.
bool ParseCellList(std::string_view List, bool Letters, std::vector<TCellbridgeRange>& Ranges) {
  Ranges.clear();
  std::string Clean;
  for (char C : List)
    if (C != ' ' && C != '\t') Clean.push_back(C);
  std::vector<TCellbridgeRange> Out;
  std::string_view Rest = Clean;
  while (!Rest.empty()) {
    const std::size_t Semi = Rest.find(';');
    const std::string_view Item = Rest.substr(0, Semi);
    Rest = Semi == std::string_view::npos ? std::string_view() : Rest.substr(Semi + 1);
    if (Item.empty()) continue;
    if (static_cast<int>(Out.size()) == CellbridgeMaxListItems) return false;
    const std::size_t Dash = Item.find('-');
    TCellbridgeRange R;
    if (Dash == std::string_view::npos) {
      R.First = R.Last = CellbridgeListValue(Item, Letters);
    } else {
      if (Item.find('-', Dash + 1) != std::string_view::npos) return false;
      R.First = CellbridgeListValue(Item.substr(0, Dash), Letters);
      R.Last = CellbridgeListValue(Item.substr(Dash + 1), Letters);
    }
    if (R.First == 0 || R.Last == 0) return false;
    Out.push_back(R);
  }
  Ranges = std::move(Out);
  return true;
}
