/*
 * Turns one column of a data set into a frequency table. A numeric column first goes through
 * ClassifyColumn, which swaps it for a factor of class codes and returns the class widths;
 * BuildFrequencyTable needs a factor, counts its codes and hands the counts to FreqLevelTable for
 * the layout. The same widths and Precision must be passed to both steps, so that the limits shown
 * are those the values were counted by. ColumnClassTable runs the whole chain on a one-column
 * copy.
 */
#include "qxFreqTables.h"

#include <algorithm>
#include <cstdint>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxNumText.h"

// Size and Precision are narrowed to one byte, so they must lie in 0..255; 256 would become 0.
std::unique_ptr<TqxNumeric> FreqNumCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

// FreqLevelTable fills these columns by position, so their order here must match the order of its
// Set calls.
void AppendFreqCountCols(TqxDataSet& T, int CountSize, int CountPrecision) {
  T.AppendCol(FreqNumCol("Freq", "Frequência Absoluta", CountSize, CountPrecision));
  T.AppendCol(FreqNumCol("Fq_Rel", "Frequência Relativa", 10, 5));
  T.AppendCol(FreqNumCol("Fq_Acum", "Frequência Absoluta Acumulada", CountSize, CountPrecision));
  T.AppendCol(FreqNumCol("FR_Acum", "Frequência Relativa Acumulada", 10, 5));
}

// Column numbers start at 1, so both 0 and -1 mean that there is no weight column.
double FreqRowWeight(const TqxDataSet& D, int I, int WeightColumn) {
  return WeightColumn < 1 ? 1 : FreqWeightOf(D.Get(I, WeightColumn));
}

const TqxFactor& FreqFactor(const TqxDataSet& D, int Column) {
  const auto* F = dynamic_cast<const TqxFactor*>(D.GetCol(Column));
  if (!F) throw Exception("A variável < " + D.GetColName(Column) + " > não é um fator");
  return *F;
}

// Goes through the printed text and back, so the result has the same rounding as the table:
// 0.123456789 with 8 digits gives 0.12345679. If the text can't be read back, L itself is
// returned.
double FreqPrintedLimit(double L, int Digits) {
  double Printed = L;
  return TryParseFloat(FormatFloat(L, Digits, 3), Printed) ? Printed : L;
}

// Lower limits 1 and 1.00000001 with widths 0.00000001 and Precision 8 print alike at 8 digits, so
// 9 is returned. Without lower limits the first number tried is returned; a Precision above
// FreqMaxLimitPrecision leaves nothing to try and gives 0.
int FreqLimitDigits(const std::vector<double>& Lower, const std::vector<double>& Widths, int Precision) {
  const std::size_t k = Lower.size();
  const bool WithUpper = k > 0 && Widths.size() == k;
  // Printed with p digits: the lower limits increase strictly (and the last upper limit is above
  // the last lower one when that class has a width); Joined, each class's upper limit, its lower
  // limit plus its width, also prints as the next class's lower limit.
  auto Apart = [&](int p, bool Joined) {
    for (std::size_t c = 1; c < k; ++c) {
      const double Next = FreqPrintedLimit(Lower[c], p);
      if (!(FreqPrintedLimit(Lower[c - 1], p) < Next)) return false;
      if (Joined && WithUpper && FreqPrintedLimit(Lower[c - 1] + Widths[c - 1], p) != Next) return false;
    }
    return !WithUpper || !(Widths.back() > 0) ||
           FreqPrintedLimit(Lower.back(), p) < FreqPrintedLimit(Lower.back() + Widths.back(), p);
  };
  // All digit counts are tried with joined limits before any without, so more digits are preferred
  // to an upper limit that prints differently from the next lower one.
  for (bool Joined : {true, false})
    for (int p = std::max(Precision, 1); p <= FreqMaxLimitPrecision; ++p)
      if (Apart(p, Joined)) return p;
  return 0;
}

// Call it once Lower and Widths are complete: Settle indexes Opens by class, so it must have one
// entry per lower limit. With a limit of 0.3333333333 and 8 digits the class opens at 0.33333333,
// and a value of 0.33333333 is counted in it.
void TFreqClasses::Open(int Precision) {
  const int p = FreqLimitDigits(Lower, Widths, Precision);
  Digits = p > 0 ? p : Precision;
  Opens.clear();
  for (double L : Lower) Opens.push_back(p > 0 ? FreqPrintedLimit(L, p) : L);
}

// Missing limits don't widen the columns. The width ends up in one byte through FreqNumCol.
void AppendFreqLimitCols(TqxDataSet& T, int Size, int Digits, const std::vector<double>& Limits) {
  int Width = Size;
  for (double L : Limits)
    if (!FreqIsMissing(L)) Width = std::max(Width, static_cast<int>(FormatFloat(L, Digits, 3).size()));
  T.AppendCol(FreqNumCol("L_Inf", "Limite Inferior", Width, Digits));
  T.AppendCol(FreqNumCol("L_Sup", "Limite Superior", Width, Digits));
}

// Levels are added in class order, so a level's code equals its class index. With 5 classes the
// codes are 0 to 4 and the missing level gets 5, which is what Code returns for a missing value.
std::unique_ptr<TqxQuantitative> TFreqClasses::Column(const TqxDataSetCol& Old) const {
  auto Col = std::make_unique<TqxQuantitative>(Old.GetName(), Old.GetLabel(), 15);
  for (std::size_t c = 0; c < Lower.size(); ++c) {
    const std::string Name = "Classe_" + std::to_string(c + 1);
    Col->AddLevel(Name);
    Col->SetLevelValue(Name, Lower[c]);
  }
  if (AnyMissing) {
    Col->AddLevel(FreqMissingLevel);
    Col->SetLevelValue(FreqMissingLevel, MissValue);
  }
  return Col;
}

namespace {

// Replaces column Column of D by NewCol holding Codes, at the same position.
void FreqReplaceColumn(TqxDataSet& D, int Column, std::unique_ptr<TqxDataSetCol> NewCol, const std::vector<double>& Codes) {
  // Deleting and appending leaves the count at N, so the new column stands at position N until the
  // permutation below.
  const int N = D.GetNCols();
  D.DeleteCol(Column);
  D.AppendCol(std::move(NewCol));
  for (int i = 1; i <= D.GetNRows(); ++i) D.Set(i, N, Codes[static_cast<std::size_t>(i - 1)]);
  if (Column != N) {
    std::vector<std::int32_t> Index;
    // Entry j names the column that goes to position j. With N = 4 and Column = 2 the index is 1,
    // 4, 2, 3.
    for (int j = 1; j <= N; ++j) Index.push_back(j < Column ? j : j == Column ? N : j - 1);
    D.PermuteCols(*TqxLIVec::CreateFromArray(Index));
  }
}

}  // namespace

std::unique_ptr<TqxDFVec> ClassifyColumn(TqxDataSet& DataSet, int Column, int Method, const TqxDFVec* Limits,
                                         int Precision) {
  const TqxDataSetCol& Old = *DataSet.GetCol(Column);
  const int n = DataSet.GetNRows();
  std::vector<double> X(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) X[static_cast<std::size_t>(i - 1)] = DataSet.Get(i, Column);
  // Ten values 1 to 10 by Sturges give Trunc(4.32) + 1 = 5 classes of width 1.8, opening at 1,
  // 2.8, 4.6, 6.4 and 8.2; the value 10 goes to the last one. Bad limits throw here, before
  // DataSet has been changed.
  const TFreqClasses C =
      FreqClassesOf(n, [&X](int i) { return X[static_cast<std::size_t>(i - 1)]; }, Method, Limits, Precision);
  std::vector<double> Codes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) Codes[static_cast<std::size_t>(i)] = C.Code(X[static_cast<std::size_t>(i)]);
  // C.Column(Old) is evaluated before the call deletes the old column; Old must not be used after
  // this line.
  FreqReplaceColumn(DataSet, Column, C.Column(Old), Codes);
  return TqxDFVec::CreateFromArray(C.Widths);
}

void MissingToLevel(TqxDataSet& DataSet, int Column) {
  auto* F = dynamic_cast<TqxFactor*>(DataSet.GetCol(Column));
  if (!F) return;
  int Code = -1;
  for (int i = 1; i <= DataSet.GetNRows(); ++i) {
    if (CellLevelCode(DataSet.Get(i, Column), F->LevelCount()) >= 0) continue;
    // The level is added at the first cell that needs it, so a column without such cells keeps its
    // levels. In a quantitative factor its value is the missing value, by which FreqLevelTable
    // tells it from the classes.
    if (Code < 0) {
      Code = F->AddLevel(FreqMissingLevel);
      if (auto* Q = dynamic_cast<TqxQuantitative*>(F)) Q->SetLevelValue(FreqMissingLevel, MissValue);
    }
    DataSet.Set(i, Column, Code);
  }
}

std::unique_ptr<TqxDataSet> FreqLevelTable(const TqxFactor& F, const std::vector<double>& Freq, double W,
                                           const TqxDFVec* Widths, bool WithLimits, int Precision) {
  const std::string Var = F.GetName();
  const int L = F.LevelCount();
  const auto* Q = dynamic_cast<const TqxQuantitative*>(&F);
  // Limits come from level values, so a factor that is not quantitative gets no limit columns even
  // when they are asked for.
  WithLimits = WithLimits && Q;

  // The limits of each level, and the classes' lower limits and widths as they were classified
  // (the missing level is none of them), which give the digits the limits print with.
  std::vector<double> Lo, Up, Lower, ClassWidths;
  if (WithLimits)
    for (int c = 0; c < L; ++c) {
      const double V = Q->GetLevelsValue().Get(c + 1);
      const bool HasWidth = Widths && c < Widths->GetLen();
      Lo.push_back(V);
      // The missing level follows the classes and has no width, so both its limits are missing.
      Up.push_back(FreqIsMissing(V) || !HasWidth ? MissValue : V + Widths->Get(c + 1));
      if (FreqIsMissing(V)) continue;
      Lower.push_back(V);
      if (HasWidth) ClassWidths.push_back(Widths->Get(c + 1));
    }
  const int Digits = FreqLimitDigits(Lower, ClassWidths, Precision);

  auto T = std::make_unique<TqxDataSet>("S_" + Var);
  T->SetMLab("Tabela de Frequências para " + Var);
  T->AppendCol(CloneColumn(F));
  if (WithLimits) {
    std::vector<double> Limits = Lo;
    Limits.insert(Limits.end(), Up.begin(), Up.end());
    AppendFreqLimitCols(*T, 15, Digits > 0 ? Digits : Precision, Limits);
  }
  AppendFreqCountCols(*T, 13, 7);
  T->SetRowCount(L);
  // Counts 2, 3, 5 with W = 10 give relative values 0.2, 0.3, 0.5, running counts 2, 5, 10 and
  // running shares 0.2, 0.5, 1. With W = 0 the relative values are missing.
  double Acum = 0;
  for (int c = 0; c < L; ++c) {
    // j walks the columns in the order they were appended, with or without the two limit columns.
    int j = 1;
    T->Set(c + 1, j++, c);
    if (WithLimits) {
      T->Set(c + 1, j++, Lo[static_cast<std::size_t>(c)]);
      T->Set(c + 1, j++, Up[static_cast<std::size_t>(c)]);
    }
    const double f = Freq[static_cast<std::size_t>(c)];
    Acum += f;
    T->Set(c + 1, j++, f);
    T->Set(c + 1, j++, FreqDiv(f, W));
    T->Set(c + 1, j++, Acum);
    T->Set(c + 1, j++, FreqDiv(Acum, W));
  }
  return T;
}

std::unique_ptr<TqxDataSet> BuildFrequencyTable(int Column, int WeightColumn, const TqxDataSet& DataSet,
                                                const TqxDFVec* Widths, bool WithLimits, int Precision) {
  if (DataSet.GetNRows() == 0) throw Exception(FreqEmptyDataMessage);
  const TqxFactor& F = FreqFactor(DataSet, Column);
  const int L = F.LevelCount();
  double W = 0;
  // Rows without a level code add neither to Freq nor to W, so the relative frequencies are shares
  // of the counted rows only.
  const std::vector<double> Freq = FreqCountLevels(
      DataSet.GetNRows(), L, [&](int i) { return CellLevelCode(DataSet.Get(i, Column), L); },
      [&](int i) { return FreqRowWeight(DataSet, i, WeightColumn); }, W);
  return FreqLevelTable(F, Freq, W, Widths, WithLimits, Precision);
}

std::unique_ptr<TqxDataSet> ColumnClassTable(const TqxDataSet& Set, const std::string& Column) {
  const int J = FindColumn(Set, Column);
  if (J < 1) throw Exception("Variável < " + Column + " > Desconhecida");
  // Both branches change the column they work on, so they get a copy and Set stays as it is.
  std::unique_ptr<TqxDataSet> Work = Set.CopyCols(*TqxLIVec::CreateFromArray({J}));
  if (Work->GetCol(1)->IsFactor()) {
    MissingToLevel(*Work, 1);
    return BuildFrequencyTable(1, -1, *Work, nullptr, false);
  }
  const std::unique_ptr<TqxDFVec> Widths = ClassifyColumn(*Work, 1, FreqSturges, nullptr);
  return BuildFrequencyTable(1, -1, *Work, Widths.get(), true);
}
