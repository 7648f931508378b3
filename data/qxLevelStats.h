#pragma once
// Per-level summaries of data-set columns: for each level of a factor column, the running mean,
// variance and count of value columns (weighted or not), as result tables that analyses and
// charts read. Rows of a result are indexed by the factor's level codes; a factor cell that is
// missing (or holds no level) puts its row in no level. Columns are 1-based positions (outside
// 1..NCols raises); row ranges are cut to 1..NRows. Every result is new and the caller's; cells
// without a value hold MissValue.
#include <memory>

class TqxDataSet;
class TqxGeneral;
class TqxLIVec;

// One row per factor of Factors: its L levels give 5L cells (L means, L minima, L maxima, L sums
// of squared deviations, L counts, each block by level code + 1); a factor with fewer levels than
// the widest leaves its trailing cells MissValue, and a level without values has MissValue mean,
// minimum, maximum and sum with count 0. Mean, Min and Max: of all non-missing values of
// ValueCol (MissValue when there is none).
std::unique_ptr<TqxGeneral> LevelSummary(const TqxDataSet& DataSet, const TqxLIVec& Factors, int ValueCol,
                                         double& Mean, double& Min, double& Max);

// "Medias": one row per level of Factor (named after it); per listed column its mean (MissValue
// over no value) and count, columns name and the first 4 characters of the name + "_n".
std::unique_ptr<TqxGeneral> LevelMeans(const TqxDataSet& DataSet, int Factor, int FromRow, int ToRow,
                                       const TqxLIVec& Columns);

// "Niveis": one row per level of each factor in turn, named with the first 3 characters of the
// factor's name + "-" + the level name; per listed column "M_", "V_", "n_" + name: mean, variance
// (divisor count - 1, MissValue below 2 values) and count.
std::unique_ptr<TqxGeneral> LevelStats(const TqxDataSet& DataSet, const TqxLIVec& Factors, int FromRow, int ToRow,
                                       const TqxLIVec& Columns);

// "PFatEstat": the same rows named with "." in place of "-"; per listed column "Med_", "Var_",
// "Obs_", "Pes_" + name: weighted mean, weighted variance (divisor sum of weights - 1, MissValue
// when that is not above 0), count and sum of weights. Rows whose value is missing or whose weight
// is missing or not above 0 are skipped.
std::unique_ptr<TqxGeneral> WeightedLevelStats(const TqxDataSet& DataSet, const TqxLIVec& Factors, int FromRow,
                                               int ToRow, int WeightCol, const TqxLIVec& Columns);
