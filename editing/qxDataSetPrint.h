#pragma once
// Printing a data set, or chosen variables and rows of it, into an output document, with the
// values that satisfy the user's colour codes written in the code's colour and a legend of the
// codes. No user interface: the dialog gathers the options and opens the output.
#include <cstdint>
#include <string>
#include <vector>

class TqxBXML_Output;
class TqxDataSet;

// One colour code: the variable whose values it colours, the condition (over the printed
// columns, factor levels by name), a comment for the legend and the colour 0xRRGGBB (0: none).
struct TqxColourCode {
  std::string Variable;
  std::string Condition;
  std::string Comment;
  std::uint32_t Colour = 0;
};

enum class TqxPrintRows : std::uint8_t { All, Condition, Indexes };

struct TqxPrintOptions {
  bool AllVariables = true;
  std::string Selection;   // the "Somente" names, separated by "," or ";"
  TqxPrintRows Rows = TqxPrintRows::All;
  std::string Condition;   // for TqxPrintRows::Condition
  std::string Indexes;     // for TqxPrintRows::Indexes, as ParseRowRanges reads them
};

// The legend text of a code: condition + " (" + comment + ")", the condition alone without one.
std::string ColourCodeLegendText(const TqxColourCode& Code);

// Writes into Out the printed data set (DataSet itself, or what FilterDataSet makes of it) as
// one data-set block. When the first code has a condition, a text block with the legend
// "Legenda" comes first and each value takes the colour of the last code on its column whose
// condition holds for its row (a later code without a condition colours every value of its
// column). Errors of filtering, of the row list and of compiling or evaluating a condition
// raise; DataSet never keeps a colour event, whatever happens.
void PrintDataSetWithColours(TqxBXML_Output& Out, TqxDataSet& DataSet, const TqxPrintOptions& Options,
                             const std::vector<TqxColourCode>& Codes);
