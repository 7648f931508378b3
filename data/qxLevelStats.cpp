/*
 * Summarises value columns per level of a factor column, adding each row's cells to running
 * moments kept by level code and then copying the moments into a result table. LevelStats and
 * WeightedLevelStats are two settings of LevelTable, which like LevelMeans gets its moments from
 * Accumulate. LevelSummary has its own loops because it needs minima and maxima as well and takes
 * all rows. Listed columns are checked before a table is made. Level codes start at 0 and table
 * positions at 1, hence the + 1 in the index arithmetic.
 */
#include "qxLevelStats.h"

#include <algorithm>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDataPrepSupport.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlib.h"

namespace {

// The level code of row i's factor cell, -1 when the cell is missing or names no level.
int LevelOf(const TqxDataSet& DS, const TqxFactor& F, int i, int J) {
  return CellLevelCode(DS.Get(i, J), F.LevelCount());
}

// The columns returned are dropped; the calls serve to raise on a position outside the data set
// before a table is allocated, even when the row range is empty and no cell would be read.
void CheckColumns(const TqxDataSet& DS, const TqxLIVec& Columns) {
  for (int k = 1; k <= Columns.GetLen(); ++k) DS.GetCol(Columns.GetInt(k));
}

// The argument is computed before the flag is tested: for a level with one value the variance
// quotient is still formed, and the flag then discards it for MissValue.
double OrMissing(bool Defined, long double X) { return Defined ? static_cast<double>(X) : MissValue; }

// Running moments per (level, listed column) over rows FromRow..ToRow of one factor; a row enters
// when its factor cell names a level, its value is present and Weight (when given) accepts it.
std::vector<std::vector<TqxRunningMoments>> Accumulate(const TqxDataSet& DS, int FactorCol, int FromRow, int ToRow,
                                                       const TqxLIVec& Columns, int WeightCol) {
  const TqxFactor& F = FactorAt(DS, FactorCol);
  // Indexed by level code and by place in the list, both from 0; a level that no row reaches keeps
  // its fresh moments and shows up later with count 0.
  std::vector<std::vector<TqxRunningMoments>> M(static_cast<std::size_t>(F.LevelCount()),
                                                std::vector<TqxRunningMoments>(static_cast<std::size_t>(Columns.GetLen())));
  std::vector<int> Cols(static_cast<std::size_t>(Columns.GetLen()));
  for (int k = 1; k <= Columns.GetLen(); ++k) Cols[static_cast<std::size_t>(k - 1)] = Columns.GetInt(k);
  // The cells read where they lie (Get only for a cell beyond a short row, which raises).
  for (int i = std::max(FromRow, 1); i <= std::min(ToRow, DS.GetNRows()); ++i) {
    const double* Row = DS.RowNumbers(i);
    const int Len = DS.RowLength(i);
    auto Cell = [&](int J) { return J <= Len ? Row[J - 1] : DS.Get(i, J); };
    const int Code = CellLevelCode(Cell(FactorCol), F.LevelCount());
    // A row without a level is left before its weight and values are read.
    if (Code < 0) continue;
    double W = 1.0;
    if (WeightCol > 0) {
      W = Cell(WeightCol);
      // The negated comparison also turns away a NaN weight, which a test for W <= 0 would let
      // through.
      if (IsMissValue(W) || !(W > 0)) continue;
    }
    for (std::size_t k = 0; k < Cols.size(); ++k) {
      const double X = Cell(Cols[k]);
      // Missing values are skipped column by column, so the counts of one level may differ between
      // the listed columns.
      if (!IsMissValue(X)) M[static_cast<std::size_t>(Code)][k].Add(X, W);
    }
  }
  return M;
}

// The rows of LevelStats and WeightedLevelStats: each factor's levels in turn.
std::unique_ptr<TqxGeneral> LevelTable(const TqxDataSet& DS, const TqxLIVec& Factors, int FromRow, int ToRow,
                                       const TqxLIVec& Columns, int WeightCol, const std::vector<std::string>& Prefixes,
                                       const std::string& RowSep, const std::string& Name) {
  CheckColumns(DS, Columns);
  int Rows = 0;
  for (int f = 1; f <= Factors.GetLen(); ++f) Rows += FactorAt(DS, Factors.GetInt(f)).LevelCount();
  // Sets the width of each column group and must agree with WeightCol: three prefixes without
  // weights, four with them, since the writes below go up to c + 3 or c + 4.
  const int Per = static_cast<int>(Prefixes.size());
  auto M = std::make_unique<TqxGeneral>(Rows, Per * Columns.GetLen());
  M->SetName(Name);
  std::vector<std::string> ColNames;
  for (int k = 1; k <= Columns.GetLen(); ++k)
    for (const std::string& P : Prefixes) ColNames.push_back(P + DS.GetCol(Columns.GetInt(k))->GetName());
  M->SetColNames(ColNames);
  // Runs on across the factors: after a factor with 2 levels, the next factor's first level goes
  // to row 3.
  int Row = 0;
  for (int f = 1; f <= Factors.GetLen(); ++f) {
    const int FCol = Factors.GetInt(f);
    const TqxFactor& F = FactorAt(DS, FCol);
    const auto Acc = Accumulate(DS, FCol, FromRow, ToRow, Columns, WeightCol);
    for (int L = 0; L < F.LevelCount(); ++L) {
      ++Row;
      M->SetRowName(Row, LeadingChars(F.GetName(), 3) + RowSep + F.GetLevel(L));
      for (int k = 1; k <= Columns.GetLen(); ++k) {
        const TqxRunningMoments& R = Acc[static_cast<std::size_t>(L)][static_cast<std::size_t>(k - 1)];
        // With Per = 3 the second listed column has c = 3 and fills columns 4 to 6, matching the
        // order in which the names were pushed.
        const int c = (k - 1) * Per;
        M->Set(Row, c + 1, OrMissing(R.Count > 0, R.Mean));
        // Values 2 and 5 with weights 1 and 2 give mean 4, SS 4 + 2 = 6 and variance 6 / (3 - 1) =
        // 3, with count 2 and weight sum 3.
        if (WeightCol > 0) {
          // Frequency weights: the divisor is the sum of weights less one.
          M->Set(Row, c + 2, OrMissing(R.Count > 0 && R.SumW - 1 > 0, R.SS / (R.SumW - 1)));
          M->Set(Row, c + 3, R.Count);
          M->Set(Row, c + 4, static_cast<double>(R.SumW));
        } else {
          M->Set(Row, c + 2, OrMissing(R.Count > 1, R.SS / (R.Count - 1)));
          M->Set(Row, c + 3, R.Count);
        }
      }
    }
  }
  return M;
}

}  // namespace

std::unique_ptr<TqxGeneral> LevelSummary(const TqxDataSet& DataSet, const TqxLIVec& Factors, int ValueCol,
                                         double& Mean, double& Min, double& Max) {
  DataSet.GetCol(ValueCol);
  int Widest = 0;
  for (int f = 1; f <= Factors.GetLen(); ++f)
    Widest = std::max(Widest, FactorAt(DataSet, Factors.GetInt(f)).LevelCount());
  // Sized for the factor with the most levels: factors of 3 and 2 levels give 15 columns, of which
  // the second factor uses 10 and leaves 11 to 15 as MissValue.
  auto M = std::make_unique<TqxGeneral>(Factors.GetLen(), 5 * Widest);
  std::vector<std::string> Names;
  for (int f = 1; f <= Factors.GetLen(); ++f) Names.push_back(DataSet.GetCol(Factors.GetInt(f))->GetName());
  for (int f = 1; f <= Factors.GetLen(); ++f) {
    M->SetRowName(f, Names[static_cast<std::size_t>(f - 1)]);
    for (int c = 1; c <= 5 * Widest; ++c) M->Set(f, c, MissValue);
  }
  // Overall statistics over every non-missing value.
  TqxRunningMoments All;
  double Lo = MissValue, Hi = MissValue;
  for (int i = 1; i <= DataSet.GetNRows(); ++i) {
    const double X = DataSet.Get(i, ValueCol);
    if (IsMissValue(X)) continue;
    // The first value sets both bounds whatever Lo and Hi hold, because Count is still 0; Add must
    // therefore come after these two tests.
    if (All.Count == 0 || X < Lo) Lo = X;
    if (All.Count == 0 || X > Hi) Hi = X;
    All.Add(X);
  }
  Mean = OrMissing(All.Count > 0, All.Mean);
  Min = Lo;
  Max = Hi;
  for (int f = 1; f <= Factors.GetLen(); ++f) {
    const int FCol = Factors.GetInt(f);
    const TqxFactor& F = FactorAt(DataSet, FCol);
    const int L = F.LevelCount();
    std::vector<TqxRunningMoments> Acc(static_cast<std::size_t>(L));
    std::vector<double> LMin(static_cast<std::size_t>(L)), LMax(static_cast<std::size_t>(L));
    for (int i = 1; i <= DataSet.GetNRows(); ++i) {
      const double X = DataSet.Get(i, ValueCol);
      const int Code = LevelOf(DataSet, F, i, FCol);
      if (Code < 0 || IsMissValue(X)) continue;
      const auto c = static_cast<std::size_t>(Code);
      // LMin and LMax start as plain zeros, so the count test is what keeps a 0 from passing for a
      // minimum or maximum.
      if (Acc[c].Count == 0 || X < LMin[c]) LMin[c] = X;
      if (Acc[c].Count == 0 || X > LMax[c]) LMax[c] = X;
      Acc[c].Add(X);
    }
    for (int l = 0; l < L; ++l) {
      const TqxRunningMoments& R = Acc[static_cast<std::size_t>(l)];
      const bool Any = R.Count > 0;
      M->Set(f, l + 1, OrMissing(Any, R.Mean));
      // Blocks are offset by this factor's own L, not by Widest: with 2 levels the minima lie in
      // columns 3 and 4, with 3 levels in 4 to 6. A reader of the table needs the level count to
      // find a block.
      M->Set(f, L + l + 1, Any ? LMin[static_cast<std::size_t>(l)] : MissValue);
      M->Set(f, 2 * L + l + 1, Any ? LMax[static_cast<std::size_t>(l)] : MissValue);
      M->Set(f, 3 * L + l + 1, OrMissing(Any, R.SS));
      M->Set(f, 4 * L + l + 1, R.Count);
    }
  }
  return M;
}

std::unique_ptr<TqxGeneral> LevelMeans(const TqxDataSet& DataSet, int Factor, int FromRow, int ToRow,
                                       const TqxLIVec& Columns) {
  CheckColumns(DataSet, Columns);
  const TqxFactor& F = FactorAt(DataSet, Factor);
  // Weight column 0 stands for no weighting, so each value enters with weight 1.
  const auto Acc = Accumulate(DataSet, Factor, FromRow, ToRow, Columns, 0);
  auto M = std::make_unique<TqxGeneral>(F.LevelCount(), 2 * Columns.GetLen());
  M->SetName("Medias");
  std::vector<std::string> Names;
  for (int k = 1; k <= Columns.GetLen(); ++k) {
    const std::string& Name = DataSet.GetCol(Columns.GetInt(k))->GetName();
    Names.push_back(Name);
    Names.push_back(LeadingChars(Name, 4) + "_n");
  }
  M->SetColNames(Names);
  for (int L = 0; L < F.LevelCount(); ++L) {
    M->SetRowName(L + 1, F.GetLevel(L));
    for (int k = 1; k <= Columns.GetLen(); ++k) {
      const TqxRunningMoments& R = Acc[static_cast<std::size_t>(L)][static_cast<std::size_t>(k - 1)];
      // Two cells per listed column: k = 2 puts the mean in column 3 and the count in column 4.
      M->Set(L + 1, 2 * k - 1, OrMissing(R.Count > 0, R.Mean));
      M->Set(L + 1, 2 * k, R.Count);
    }
  }
  return M;
}

std::unique_ptr<TqxGeneral> LevelStats(const TqxDataSet& DataSet, const TqxLIVec& Factors, int FromRow, int ToRow,
                                       const TqxLIVec& Columns) {
  return LevelTable(DataSet, Factors, FromRow, ToRow, Columns, 0, {"M_", "V_", "n_"}, "-", "Niveis");
}

std::unique_ptr<TqxGeneral> WeightedLevelStats(const TqxDataSet& DataSet, const TqxLIVec& Factors, int FromRow,
                                               int ToRow, int WeightCol, const TqxLIVec& Columns) {
  // Must come first: a WeightCol of 0 would mean "no weighting" to LevelTable, which would then
  // fill three of the four columns in each group.
  DataSet.GetCol(WeightCol);
  return LevelTable(DataSet, Factors, FromRow, ToRow, Columns, WeightCol, {"Med_", "Var_", "Obs_", "Pes_"}, ".",
                    "PFatEstat");
}
