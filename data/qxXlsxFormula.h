#pragma once
// Formulas as workbook files write them (A1 references, no leading '='): a shared formula is
// written once, in its first cell, and named by the others of its range; each of them is the
// first's text with its relative references moved by the distance between the two cells, as a
// spreadsheet program fills a formula down or across.
#include <string>
#include <string_view>

// Formula (the first cell's) with its relative references moved Rows rows down and Cols columns
// right (absolute parts, marked '$', stay): cells ("B2"), whole columns ("A:C") and whole rows
// ("1:3"), also on other sheets; texts in quotes, sheet names in quotes, function and table names
// and what brackets hold are left as they stand. A reference moved outside the sheet becomes
// "#REF!". False (Out unspecified) for a formula whose quotes or brackets do not close.
bool XlsxMoveFormula(std::string_view Formula, int Rows, int Cols, std::string& Out);
