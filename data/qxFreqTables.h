#pragma once
// One-way frequency tables of a data-set column: a numeric column cut into class intervals
// (ClassifyColumn), the missing level of a factor (MissingToLevel) and the class table of a
// factor (BuildFrequencyTable), with the pieces the frequency analysis counts its tables with.
// Plain code. Every returned table is new and the caller's; a data set passed by reference is
// changed only where a routine says so.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxVec.h"

class TqxDataSet;
class TqxDataSetCol;
class TqxFactor;
class TqxNumeric;
class TqxQuantitative;

inline constexpr const char* FreqEmptyDataMessage = "Erro: Conjunto de dados sem observações";
inline constexpr const char* FreqBadLimitsMessage = "Devem ser especificados pelo menos dois limites de classe";
inline constexpr const char* FreqMissingLevel = "Valor_Perdido";

// Class-interval methods.
inline constexpr int FreqSturges = 0;     // Trunc(3.32 log10 n + 1) + 1 classes of equal width
inline constexpr int FreqSquareRoot = 1;  // Trunc(sqrt n) + 1 classes of equal width
inline constexpr int FreqLimits = 2;      // classes between given limits

inline bool FreqIsMissing(double X) { return IsMissValue(X); }

inline double FreqDiv(double A, double B) { return B == 0 ? MissValue : A / B; }

// A numeric column of a frequency table.
std::unique_ptr<TqxNumeric> FreqNumCol(const std::string& Name, const std::string& Label, int Size, int Precision);
// Appends the four count columns of a class table ("Freq", "Fq_Rel", "Fq_Acum", "FR_Acum"); the
// absolute counts CountSize wide with CountPrecision digits, the relative ones 10 wide with 5.
void AppendFreqCountCols(TqxDataSet& T, int CountSize, int CountPrecision);

// The weight a weight cell gives: 0 for a weight that is missing or not above 0, so such rows
// change no frequency.
inline double FreqWeightOf(double W) {
  if (FreqIsMissing(W) || !(W > 0) || !std::isfinite(W)) return 0;
  return W;
}

// The weight of row I: 1 without a weight column.
double FreqRowWeight(const TqxDataSet& D, int I, int WeightColumn);

// Column Column of D as a factor; Exception "A variável < name > não é um fator" otherwise.
const TqxFactor& FreqFactor(const TqxDataSet& D, int Column);

// Significant digits the class tables print their limits with.
inline constexpr int FreqLimitPrecision = 8;
// The most significant digits a numeric column prints.
inline constexpr int FreqMaxLimitPrecision = 15;

// L as a table prints it with Digits significant digits, read back.
double FreqPrintedLimit(double L, int Digits);

// The significant digits a table prints the limits of the classes with lower limits Lower and
// widths Widths with (a class's upper limit is its lower limit plus its width): the fewest, from
// Precision up to FreqMaxLimitPrecision, that print the lower limits strictly increasing, the
// last upper limit above the last lower one, and each other upper limit as the next class's lower
// limit; where no number of digits prints the upper limits so, the fewest that meet the rest; 0
// where none prints the lower limits apart.
int FreqLimitDigits(const std::vector<double>& Lower, const std::vector<double>& Widths, int Precision);

// The classes ClassifyColumn makes of the n values of a numeric column, and the class code of a
// value: the last class for a missing value (the class "Valor_Perdido" follows the others).
struct TFreqClasses {
  std::vector<double> Lower;   // class lower limits
  std::vector<double> Widths;
  // Where each class opens: its lower limit as the table prints it (Digits significant digits),
  // so that a value is counted in the class the printed limits show it in; the stored limits
  // where no number of digits prints the limits apart.
  std::vector<double> Opens;
  int Digits = FreqLimitPrecision;
  bool AnyMissing = false, AnyValid = false, ByLimits = false;
  double Min = 0, h = 0;
  int k = 0;

  // Digits and Opens, for a table that prints the limits with at least Precision digits.
  void Open(int Precision);

  double Code(double V) const {
    if (Lower.empty()) return 0;
    if (FreqIsMissing(V)) return static_cast<double>(Lower.size());
    // Equal widths: the class number (V - Min) / h, which can be a class or more off the one the
    // printed limits show; Settle moves it there. Given limits: from the first.
    int c = 0;
    if (!ByLimits && h != 0) {
      const double q = (V - Min) / h;
      c = q >= 1 ? (q < k ? static_cast<int>(q) : k - 1) : 0;
    }
    return Settle(c, V);
  }

  // The last class whose opening V is not below, looked for from class c; values below the first
  // opening go to the first class and values beyond the last limit to the last class.
  int Settle(int c, double V) const {
    const int Last = static_cast<int>(Opens.size()) - 1;
    while (c < Last && !(V < Opens[static_cast<std::size_t>(c) + 1])) ++c;
    while (c > 0 && V < Opens[static_cast<std::size_t>(c)]) --c;
    return c;
  }

  // The quantitative factor of the classes, named and labelled as Old.
  std::unique_ptr<TqxQuantitative> Column(const TqxDataSetCol& Old) const;
};

// Cell(i) gives value i of n (i from 1). Method 2 checks Limits (Exception FreqBadLimitsMessage).
// The limits print with at least Precision significant digits (TFreqClasses::Open).
template <class TCell>
TFreqClasses FreqClassesOf(int n, TCell Cell, int Method, const TqxDFVec* Limits, int Precision = FreqLimitPrecision) {
  TFreqClasses C;
  double Max = 0;
  for (int i = 1; i <= n; ++i) {
    const double V = Cell(i);
    if (FreqIsMissing(V)) {
      C.AnyMissing = true;
      continue;
    }
    if (!C.AnyValid || V < C.Min) C.Min = V;
    if (!C.AnyValid || V > Max) Max = V;
    C.AnyValid = true;
  }
  if (Method == FreqLimits) {
    if (!Limits || Limits->GetLen() < 2) throw Exception(FreqBadLimitsMessage);
    for (int k = 1; k < Limits->GetLen(); ++k)
      if (!(Limits->Get(k + 1) > Limits->Get(k))) throw Exception(FreqBadLimitsMessage);
    const int m = Limits->GetLen();
    C.ByLimits = true;
    for (int k = 1; k < m; ++k) {
      C.Lower.push_back(Limits->Get(k));
      C.Widths.push_back(Limits->Get(k + 1) - Limits->Get(k));
    }
  } else if (C.AnyValid) {
    C.k = Method == FreqSquareRoot ? static_cast<int>(std::trunc(std::sqrt(static_cast<double>(n)))) + 1
                                   : static_cast<int>(std::trunc(3.32 * std::log10(static_cast<double>(n)) + 1)) + 1;
    C.h = (Max - C.Min) / C.k;
    if (C.h == 0) {
      C.Lower.push_back(C.Min);
      C.Widths.push_back(0);
    } else {
      for (int c = 0; c < C.k; ++c) {
        C.Lower.push_back(C.Min + c * C.h);
        C.Widths.push_back(C.h);
      }
    }
  }
  C.Open(Precision);
  return C;
}

// Replaces numeric column Column (1-based) of DataSet by a quantitative factor of class numbers
// (levels "Classe_1".., level value = the lower limit; "Valor_Perdido" with the missing value
// when any value is missing, and every missing value gets its code). Method 2 reads Limits (at
// least two ascending values, else Exception FreqBadLimitsMessage); values below the first limit
// go to the first class, values not below the last to the last one; a value is counted by the
// limits as a table printing them with at least Precision digits shows them (TFreqClasses).
// Returns the widths, one per class (zeros when all values are equal). The rows keep their order.
std::unique_ptr<TqxDFVec> ClassifyColumn(TqxDataSet& DataSet, int Column, int Method, const TqxDFVec* Limits,
                                         int Precision = FreqLimitPrecision);

// A factor column whose cells hold the missing value (or no level) gets the level "Valor_Perdido"
// and those cells its code; nothing otherwise.
void MissingToLevel(TqxDataSet& DataSet, int Column);

// Freq[c] := the count (or weight sum) of the rows 1..n of level code c; W their total. Code(i)
// is row i's code, -1 for none.
template <class TCode, class TWeight>
std::vector<double> FreqCountLevels(int n, int L, TCode Code, TWeight Weight, double& W) {
  std::vector<double> Freq(static_cast<std::size_t>(L), 0.0);
  W = 0;
  for (int i = 1; i <= n; ++i) {
    const int c = Code(i);
    const double w = Weight(i);
    if (c < 0 || w == 0) continue;
    Freq[static_cast<std::size_t>(c)] += w;
    W += w;
  }
  return Freq;
}

// Appends the limit columns "L_Inf" and "L_Sup" of a class table, printing Digits significant
// digits, Size wide or as wide as the widest of Limits so printed.
void AppendFreqLimitCols(TqxDataSet& T, int Size, int Digits, const std::vector<double>& Limits);

// The class table of factor F from its counts Freq (one per level) and their total W (see
// BuildFrequencyTable).
std::unique_ptr<TqxDataSet> FreqLevelTable(const TqxFactor& F, const std::vector<double>& Freq, double W,
                                           const TqxDFVec* Widths, bool WithLimits, int Precision = FreqLimitPrecision);

// The class table "S_" + name of a factor column (a classified column or any factor): one row per
// level; L_Inf/L_Sup when WithLimits (from the quantitative level values and Widths, printed with
// the digits FreqLimitDigits gives for Precision: the digits ClassifyColumn counted by);
// Freq counts rows or sums WeightColumn (-1 for none; rows whose weight is missing or not above 0
// are skipped); Fq_Rel, Fq_Acum, FR_Acum. Exception FreqEmptyDataMessage for a data set without
// rows.
std::unique_ptr<TqxDataSet> BuildFrequencyTable(int Column, int WeightColumn, const TqxDataSet& DataSet,
                                                const TqxDFVec* Widths, bool WithLimits,
                                                int Precision = FreqLimitPrecision);

// The class table of the column named Column of Set, as the frequency analysis makes it by
// Sturges' rule: a factor by its levels (MissingToLevel first), a numeric column by its classes
// with their limits; its first column the classes, "Fq_Rel" the relative frequencies. Set is not
// changed. Exception "Variável < Column > Desconhecida" when Set has no such column.
std::unique_ptr<TqxDataSet> ColumnClassTable(const TqxDataSet& Set, const std::string& Column);
