#pragma once
// Exploratory displays of data-set columns: the stem-and-leaf display (text lines), the
// letter-value table (a data set) and resistant smoothing of series by running medians (a data
// set of smooth values and roughs). The first two use the column's non-missing values sorted
// ascending. Columns are 1-based positions (outside 1..NCols raises). Results are new and the
// caller's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TqxDataSet;
class TqxLIVec;

// Whether the stem-and-leaf sets the values beyond the inner fences apart ("INF:", "SUP:").
enum class TqxStemValues : bool { SetOutsideApart, AllValues };
// Whether the data set is already sorted on the order column of a smoothing.
enum class TqxOrderState : bool { Unsorted, Sorted };
// The running-median smoother applied (twice) by SmoothColumns.
enum class TqxSmoother : bool { S3RSSH, S4253H };

// X times 1.000000001, truncated toward zero: the stem-and-leaf's way of turning a real number into
// a count or a position. ERangeError when the result does not fit 64 bits.
std::int64_t TruncUp(double X);

// One display per listed column, one after the other: the title "Ramo e Folhas para " + name
// (+ " - " + label), the unit line, "INF: " + low outside values in units (when there are),
// "INICIO", one line per stem (depth, four blanks, the stem label, a blank, the leaves), "FIM",
// "SUP: " + high outside values. A column without values gives its title, "INICIO" and "FIM".
// Values that truncate to 0 units are shared between the "-0" and "+0" lines: negative ones in
// "-0", exact zeros split in half (the smaller half in "-0") when the display has negative values.
std::unique_ptr<std::vector<std::string>> StemAndLeaf(const TqxDataSet& DataSet, const TqxLIVec& Columns,
                                                      TqxStemValues Values);

// "VL_" + name, IdentVar "Valores_Letra": per listed column the median row "M-Mediana", the rows
// "H-Quartos" .. "B-Sexag. Quartos" while the previous depth is above 2, and "E-Extremos", with the
// columns Variavel, Profundidade, Inferior, Superior, Media, Amplitude, Disp_Gauss (the spread
// divided by 1.349, 2.301, 3.068, 3.726, 4.308). A column without values gives a median and an
// extremes row of missing values.
std::unique_ptr<TqxDataSet> LetterValues(const TqxDataSet& DataSet, const TqxLIVec& Columns);

// Name + "_Alisado": a copy of the order column, the listed (numeric) columns smoothed twice by the
// chosen smoother (smooth, then smooth the roughs and add them back) and a rough column per listed
// column (first 4 characters of its name + "_Rug", label "Rugosidades para a variável " + name).
// Unless State is Sorted, DataSet ITSELF is first sorted on OrderCol, ascending. Missing values
// take no part: each column's non-missing rows are smoothed as one series, and a missing row stays
// missing in both its columns. A factor column in Columns raises Exception.
std::unique_ptr<TqxDataSet> SmoothColumns(TqxDataSet& DataSet, int OrderCol, const TqxLIVec& Columns,
                                          TqxOrderState State, TqxSmoother Smoother);

// The smoothers on one series (exposed for their tests): 3RSSH and 4253H, each applied once.
// Series of fewer than 3 values come back unchanged.
void Smooth3RSSH(std::vector<double>& V);
void Smooth4253H(std::vector<double>& V);
