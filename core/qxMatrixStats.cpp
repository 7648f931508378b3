#include "qxMatrixStats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMoments.h"

namespace {

// An extended value as a result: beyond the Double range it is missing, never inf.
double Num(long double V) {
  if (!std::isfinite(V) || std::fabs(V) > std::numeric_limits<double>::max()) return MissValue;
  return static_cast<double>(V);
}

void CheckColumn(const char* Routine, const TqxMatrix& M, int Col) {
  if (Col < 1 || Col > M.GetNCols()) throw ERangeError(std::string(Routine) + ": Índice de Coluna inválido");
}

void CheckColumns(const char* Routine, const TqxMatrix& M, const TqxLIVec& Cols) {
  for (int k = 1; k <= Cols.GetLen(); ++k) CheckColumn(Routine, M, Cols.GetInt(k));
}

void CheckCodes(const char* Routine, const TqxLIVec& Codes, int Count) {
  for (int k = 1; k <= Codes.GetLen(); ++k) {
    const int Code = Codes.GetInt(k);
    if (Code < 0 || Code >= Count)
      throw ERangeError(std::string(Routine) + ": Código de estatística inválido [" + std::to_string(Code) + "]");
  }
}

// The moments of one column with frequency weights (weight 1 for the unweighted routines).
// Every accumulator, the sum of weights included, belongs to the column: a row missing in this
// column adds nothing here even when other columns use it.
struct TColumnMoments {
  long double Mean = 0, M2 = 0, M3 = 0, M4 = 0, S2 = 0, SW = 0;
  int N = 0;
  double Min = 0, Max = 0;
};

enum class TStatForm {
  Plain,     // DescStats: CV in percent, kurtosis as a difference of two quotients
  Weighted,  // WDescStats: n read as the sum of weights, CV in percent
  Vector,    // DescStatsVec: CV as a ratio
  WVector    // WDescStatsVec
};

// Statistic Code of accumulated column A. "n" of the formulas is the count of values, or the sum
// of weights for the weighted forms. Divisions go through ScalarDiv; a statistic whose divisor
// would not be positive (too few values or too little weight) is missing.
double StatValue(const TColumnMoments& A, int Code, TStatForm Form, int NRows) {
  const bool Weighted = Form == TStatForm::Weighted || Form == TStatForm::WVector;
  const long double n = Weighted ? A.SW : static_cast<long double>(A.N);
  const double Variance = A.N > 0 && n > 1 ? ScalarDiv(Num(A.M2), Num(n - 1)) : MissValue;
  const double StdDev = ScalarSqrt(Variance);
  const double Mean = A.N > 0 ? Num(A.Mean) : MissValue;
  switch (Code) {
    case 0: return Mean;
    case 1: return Variance;
    case 2: return StdDev;
    case 3: return A.N > 0 ? Num(A.Mean * n) : 0.0;
    case 4: return A.N > 0 ? A.Min : MissValue;
    case 5: return A.N > 0 ? A.Max : MissValue;
    case 6: return NRows;
    case 7: return A.N;
    case 8: return ScalarSqrt(ScalarDiv(Variance, Num(n)));
    case 9: return A.N > 0 ? Num(static_cast<long double>(A.Max) - A.Min) : MissValue;
    case 10: {
      const double Ratio = ScalarDiv(StdDev, Mean);
      const bool Percent = Form == TStatForm::Plain || Form == TStatForm::Weighted;
      return Percent ? ScalarMul(100.0, Ratio) : Ratio;
    }
    case 11:
      if (!(n > 2) || IsMissValue(Variance)) return MissValue;
      return ScalarDiv(Num(n * A.M3), Num((n - 1) * (n - 2) * StdDev * static_cast<long double>(Variance)));
    case 12: {
      // Below four values (or that much weight) the divisors vanish or turn negative.
      if (!(n > 3) || IsMissValue(Variance)) return MissValue;
      const long double S4 = static_cast<long double>(Variance) * Variance;
      if (Form == TStatForm::Plain)
        return ScalarSub(ScalarDiv(Num(n * (n + 1) * A.M4), Num((n - 1) * (n - 2) * (n - 3) * S4)),
                         ScalarDiv(Num(3 * (n - 1) * (n - 1)), Num((n - 2) * (n - 3))));
      return ScalarDiv(Num(n * (n + 1) * A.M4 - 3 * (n - 1) * A.M2 * A.M2), Num((n - 1) * (n - 2) * (n - 3) * S4));
    }
    case 13: return Num(A.S2);
    case 14: return Num(A.M2);
    case 15: return Weighted ? Num(A.SW) : A.N;
    default: return MissValue;
  }
}

// Accumulates column Cols[k] into Acc[k] over every row, in two passes over the rows (the mean,
// then the deviations from it; see qxMoments.h); WeightCol 0 means unweighted. The rows of a
// general matrix or data set are read straight from their storage.
std::vector<TColumnMoments> Accumulate(const TqxMatrix& M, const std::vector<int>& Cols, int WeightCol) {
  const std::size_t K = Cols.size();
  const int NR = M.GetNRows();
  std::vector<TColumnMoments> Acc(K);
  std::vector<TqxTwoPassMoments> Pass(K);
  int Widest = WeightCol;
  for (int c : Cols) Widest = std::max(Widest, c);
  std::vector<const double*> Rows;
  if (dynamic_cast<const TqxGeneral*>(&M) && M.RowCount() >= NR) {
    Rows.resize(static_cast<std::size_t>(NR));
    for (int i = 1; i <= NR && !Rows.empty(); ++i) {
      if (M.RowLength(i) >= Widest)
        Rows[static_cast<std::size_t>(i - 1)] = M.RowNumbers(i);
      else
        Rows.clear();
    }
  }
  std::vector<double> Line(static_cast<std::size_t>(Widest));
  // Row i's elements at [j - 1], for every column j used.
  auto RowValues = [&](int i) -> const double* {
    if (!Rows.empty()) return Rows[static_cast<std::size_t>(i - 1)];
    for (int c : Cols) Line[static_cast<std::size_t>(c - 1)] = M.Get(i, c);
    if (WeightCol > 0) Line[static_cast<std::size_t>(WeightCol - 1)] = M.Get(i, WeightCol);
    return Line.data();
  };
  auto Weight = [&](const double* R) {
    if (WeightCol == 0) return 1.0;
    const double W = R[WeightCol - 1];
    return IsMissValue(W) || !(W > 0.0) ? 0.0 : W;
  };
  for (int i = 1; i <= NR; ++i) {
    const double* R = RowValues(i);
    const double W = Weight(R);
    if (W == 0.0) continue;
    for (std::size_t k = 0; k < K; ++k) {
      const double X = R[Cols[k] - 1];
      if (IsMissValue(X)) continue;
      TColumnMoments& A = Acc[k];
      Pass[k].First(X, W);
      A.S2 += W * static_cast<long double>(X) * X;
      if (++A.N == 1) {
        A.Min = A.Max = X;
      } else if (X < A.Min) {
        A.Min = X;
      } else if (X > A.Max) {
        A.Max = X;
      }
    }
  }
  for (TqxTwoPassMoments& P : Pass) P.StartSecond();
  for (int i = 1; i <= NR; ++i) {
    const double* R = RowValues(i);
    const double W = Weight(R);
    if (W == 0.0) continue;
    for (std::size_t k = 0; k < K; ++k) {
      const double X = R[Cols[k] - 1];
      if (!IsMissValue(X)) Pass[k].Second(X, W);
    }
  }
  for (std::size_t k = 0; k < K; ++k) {
    const TqxMoments Mo = Pass[k].Result();
    TColumnMoments& A = Acc[k];
    A.Mean = Mo.Mean;
    A.M2 = Mo.M2;
    A.M3 = Mo.M3;
    A.M4 = Mo.M4;
    A.SW = Mo.SW;
  }
  return Acc;
}

std::vector<int> IntsOf(const TqxLIVec& V) {
  std::vector<int> R(static_cast<std::size_t>(V.GetLen()));
  for (int k = 1; k <= V.GetLen(); ++k) R[static_cast<std::size_t>(k - 1)] = V.GetInt(k);
  return R;
}

std::unique_ptr<TqxGeneral> StatsTable(const TqxMatrix& M, const char* Routine, const TqxLIVec& Cols,
                                       const TqxLIVec& Codes, int WeightCol, TStatForm Form) {
  CheckColumns(Routine, M, Cols);
  CheckCodes(Routine, Codes, DescStatCount);
  const std::vector<int> ColList = IntsOf(Cols);
  const std::vector<int> CodeList = IntsOf(Codes);
  const std::vector<TColumnMoments> Acc = Accumulate(M, ColList, WeightCol);

  auto R = std::make_unique<TqxGeneral>(static_cast<int>(ColList.size()), static_cast<int>(CodeList.size()));
  for (std::size_t c = 0; c < CodeList.size(); ++c)
    R->SetColName(static_cast<int>(c) + 1, DescStatKeys[CodeList[c]]);
  for (std::size_t k = 0; k < ColList.size(); ++k) {
    const int Row = static_cast<int>(k) + 1;
    R->SetRowName(Row, M.GetColName(ColList[k]));
    for (std::size_t c = 0; c < CodeList.size(); ++c)
      R->Set(Row, static_cast<int>(c) + 1, StatValue(Acc[k], CodeList[c], Form, M.GetNRows()));
  }
  return R;
}

std::unique_ptr<TqxDFVec> StatsVector(const TqxMatrix& M, const char* Routine, const TqxLIVec& Cols,
                                      const TqxLIVec& Codes, int WeightCol, TStatForm Form) {
  if (Cols.GetLen() != Codes.GetLen())
    throw ERangeError(std::string(Routine) + ": listas de colunas e de códigos de tamanhos diferentes");
  CheckColumns(Routine, M, Cols);
  CheckCodes(Routine, Codes, DescStatCount);
  // Each distinct column is accumulated once.
  std::map<int, std::size_t> Slot;
  std::vector<int> Distinct;
  for (int k = 1; k <= Cols.GetLen(); ++k)
    if (Slot.emplace(Cols.GetInt(k), Distinct.size()).second) Distinct.push_back(Cols.GetInt(k));
  const std::vector<TColumnMoments> Acc = Accumulate(M, Distinct, WeightCol);

  bool AnyValue = false;
  for (const TColumnMoments& A : Acc) AnyValue = AnyValue || A.N > 0;
  auto R = TqxDFVec::Create(Codes.GetLen());
  for (int k = 1; k <= Codes.GetLen(); ++k)
    R->Set(k, AnyValue ? StatValue(Acc[Slot.at(Cols.GetInt(k))], Codes.GetInt(k), Form, M.GetNRows()) : MissValue);
  return R;
}

// The codes of ColQuantiles (keys in QuantileStatKeys) that are not one quantile, and the
// probabilities of those that are (-1 for the others).
enum : int {
  qsMin = 0, qsQuart25 = 4, qsQuart75 = 6, qsMax = 7, qsRange = 8, qsIQR = 9, qsLowFence = 13, qsHighFence = 14,
  qsBelow = 15, qsAbove = 16, qsNObs = 17, qsLowAdjacent = 18, qsHighAdjacent = 19
};
constexpr double CodeProbability[QuantileStatCount] = {0, 0.01, 0.05, 0.10, 0.25, 0.5, 0.75, 1,  -1, -1,
                                                       0.90, 0.95, 0.99, -1, -1, -1, -1, -1, -1, -1};

// What the codes asked for need: the quantiles (by code), and a pass over the values for the
// counts beyond the fences and the adjacent values.
struct TOrderNeeds {
  bool Quantile[QuantileStatCount] = {};
  bool FencePass = false;
};

TOrderNeeds NeedsOf(const std::vector<int>& Codes) {
  TOrderNeeds N;
  for (const int Code : Codes) {
    if (CodeProbability[Code] >= 0) N.Quantile[Code] = true;
    if (Code == qsRange) N.Quantile[qsMin] = N.Quantile[qsMax] = true;
    if (Code == qsIQR || Code == qsLowFence || Code == qsHighFence) N.Quantile[qsQuart25] = N.Quantile[qsQuart75] = true;
    if (Code == qsBelow || Code == qsAbove || Code == qsLowAdjacent || Code == qsHighAdjacent) {
      N.Quantile[qsQuart25] = N.Quantile[qsQuart75] = true;
      N.FencePass = true;
    }
    // The adjacent values start from the extremes.
    if (Code == qsLowAdjacent || Code == qsHighAdjacent) N.Quantile[qsMin] = N.Quantile[qsMax] = true;
  }
  return N;
}

// The order statistics of the valid values V (at least one; reordered) that Needs asks for,
// indexed by code (the others missing). The quantiles come by selection of only the ranks they
// need; the adjacent values and the counts beyond the fences by one pass.
std::vector<double> OrderStats(std::span<double> V, const TOrderNeeds& Needs, int NRows) {
  std::vector<double> Stats(QuantileStatCount, MissValue);
  std::vector<int> Asked;
  for (int Code = 0; Code < QuantileStatCount; ++Code)
    if (Needs.Quantile[Code]) Asked.push_back(Code);
  TqxDFVec P(static_cast<int>(Asked.size()));
  for (std::size_t k = 0; k < Asked.size(); ++k) P.Set(static_cast<int>(k) + 1, CodeProbability[Asked[k]]);
  QuantilesBySelection(V, P);
  for (std::size_t k = 0; k < Asked.size(); ++k)
    Stats[static_cast<std::size_t>(Asked[k])] = P.Get(static_cast<int>(k) + 1);
  const double Min = Stats[qsMin], Max = Stats[qsMax];
  if (Needs.Quantile[qsMin] && Needs.Quantile[qsMax]) Stats[qsRange] = Num(static_cast<long double>(Max) - Min);
  Stats[qsNObs] = NRows;
  if (!Needs.Quantile[qsQuart25] || !Needs.Quantile[qsQuart75]) return Stats;
  // Fences in extended precision, so the adjacent values are found even where a fence lies
  // beyond the Double range.
  const long double Q1 = Stats[qsQuart25], Q3 = Stats[qsQuart75];
  const long double IQR = Q3 - Q1;
  const long double Lower = Q1 - 1.5L * IQR;
  const long double Upper = Q3 + 1.5L * IQR;
  Stats[qsIQR] = Num(IQR);
  Stats[qsLowFence] = Num(Lower);
  Stats[qsHighFence] = Num(Upper);
  if (!Needs.FencePass) return Stats;
  const int n = static_cast<int>(V.size());
  // In sorted order: r - 1 values lie below the lower fence and r is the first at or above it
  // (at most n); s is the last at or below the upper fence (at least 1).
  int Below = 0, Above = 0;
  double LowAdjacent = Max, HighAdjacent = Min;
  for (const double X : V) {
    if (X < Lower) ++Below;
    else if (X < LowAdjacent) LowAdjacent = X;
    if (X > Upper) ++Above;
    else if (X > HighAdjacent) HighAdjacent = X;
  }
  const int r = std::min(Below + 1, n), s = std::max(n - Above, 1);
  Stats[qsBelow] = r - 1;
  Stats[qsAbove] = n - s;
  Stats[qsLowAdjacent] = LowAdjacent;
  Stats[qsHighAdjacent] = HighAdjacent;
  return Stats;
}

}  // namespace

// ---- Descriptive statistics ----------------------------------------------------------------------

std::unique_ptr<TqxGeneral> TqxMatrix::DescStats(const TqxLIVec& Cols, const TqxLIVec& Codes) const {
  auto R = StatsTable(*this, "DescStats", Cols, Codes, 0, TStatForm::Plain);
  R->SetName("Variaveis");
  R->SetMLab("Estatísticas descritivas");
  return R;
}

std::unique_ptr<TqxGeneral> TqxMatrix::WDescStats(const TqxLIVec& Cols, const TqxLIVec& Codes, int WeightCol) const {
  CheckColumn("WDescStats", *this, WeightCol);
  auto R = StatsTable(*this, "WDescStats", Cols, Codes, WeightCol, TStatForm::Weighted);
  R->SetName("Estat");
  R->SetMLab("Estatísticas descritivas ponderadas");
  return R;
}

std::unique_ptr<TqxDFVec> TqxMatrix::DescStatsVec(const TqxLIVec& Cols, const TqxLIVec& Codes) const {
  return StatsVector(*this, "DescStatsVec", Cols, Codes, 0, TStatForm::Vector);
}

std::unique_ptr<TqxDFVec> TqxMatrix::WDescStatsVec(const TqxLIVec& Cols, const TqxLIVec& Codes, int WeightCol) const {
  CheckColumn("WDescStatsVec", *this, WeightCol);
  return StatsVector(*this, "WDescStatsVec", Cols, Codes, WeightCol, TStatForm::WVector);
}

// ---- Order statistics ----------------------------------------------------------------------------

double* TqxColumnBuffer::Room(std::size_t N) {
  if (N > FRoom) {
    FNumbers.reset();  // the old room goes before the new one is asked for
    FNumbers.reset(new double[N]);
    FRoom = N;
  }
  return FNumbers.get();
}

std::unique_ptr<TqxGeneral> TqxMatrix::ColQuantiles(const TqxLIVec& Cols, const TqxLIVec& Codes,
                                                    TqxColumnBuffer* Buffer) const {
  CheckColumns("ColQuantiles", *this, Cols);
  CheckCodes("ColQuantiles", Codes, QuantileStatCount);
  const std::vector<int> CodeList = IntsOf(Codes);
  const TOrderNeeds Needs = NeedsOf(CodeList);
  auto R = std::make_unique<TqxGeneral>(Cols.GetLen(), Codes.GetLen());
  R->SetName("Variaveis");
  R->SetMLab("Quantis dos Dados - " + GetMLab());
  for (int c = 1; c <= Codes.GetLen(); ++c) R->SetColName(c, QuantileStatKeys[Codes.GetInt(c)]);
  // One buffer for every column: each is read into it once, where its rows lie, and its order
  // statistics selected there.
  TqxColumnBuffer Own;
  double* const Values = (Buffer ? *Buffer : Own).Room(static_cast<std::size_t>(GetNRows()));
  for (int k = 1; k <= Cols.GetLen(); ++k) {
    R->SetRowName(k, GetColName(Cols.GetInt(k)));
    const int n = CollectColumn(Cols.GetInt(k), false, Values);
    // A column without valid values has no quantiles: its whole row is missing.
    std::vector<double> Stats(QuantileStatCount, MissValue);
    if (n > 0) Stats = OrderStats(std::span<double>(Values, static_cast<std::size_t>(n)), Needs, GetNRows());
    for (int c = 1; c <= Codes.GetLen(); ++c) R->Set(k, c, Stats[static_cast<std::size_t>(CodeList[static_cast<std::size_t>(c - 1)])]);
  }
  return R;
}

// ---- Reductions and column routines ------------------------------------------------------------

double TqxMatrix::Reduce(int Op, int& Count) const {
  Count = 0;
  long double Acc = 0;
  double Extreme = MissValue;
  auto Take = [&](double X) {
    ++Count;
    switch (Op) {
      case 21: Acc += std::fabs(static_cast<long double>(X)); break;
      case 22: Acc += (X - Acc) / Count; break;
      case 23: case 43: Acc += X; break;
      case 24: case 29: Acc += static_cast<long double>(X) * X; break;
      case 46: if (Count == 1 || X > Extreme) Extreme = X; break;
      case 47: if (Count == 1 || X < Extreme) Extreme = X; break;
    }
  };
  switch (Op) {
    case 21: case 22: case 23: case 24: case 29: case 46: case 47:
      for (int i = 1; i <= GetNRows(); ++i)
        for (int j = 1; j <= GetNCols(); ++j) {
          const double X = Get(i, j);
          if (!::IsMissValue(X)) Take(X);
        }
      break;
    case 43:
      for (int i = 1; i <= std::min(GetNRows(), GetNCols()); ++i) {
        const double X = Get(i, i);
        if (!::IsMissValue(X)) Take(X);
      }
      break;
    default:
      return 0.0;
  }
  switch (Op) {
    case 22: return Count > 0 ? Num(Acc) : MissValue;
    case 29: return ScalarSqrt(Num(Acc));
    case 46: case 47: return Extreme;
    default: return Num(Acc);
  }
}

double TqxMatrix::ColNorm(int Col, int FromRow, int ToRow) const {
  CheckMatrixIndex("ColNorm", *this, Col, FromRow, ToRow);
  long double S = 0;
  for (int i = FromRow; i <= ToRow; ++i) {
    const double X = Get(i, Col);
    if (!::IsMissValue(X)) S += static_cast<long double>(X) * X;
  }
  return ScalarSqrt(Num(S));
}

double TqxMatrix::ColDotProduct(int ColA, int ColB, int FromRow, int ToRow) const {
  CheckMatrixIndex("ColDotProduct", *this, ColA, FromRow, ToRow);
  CheckMatrixIndex("ColDotProduct", *this, ColB, FromRow, ToRow);
  long double S = 0;
  for (int i = FromRow; i <= ToRow; ++i) {
    const double A = Get(i, ColA), B = Get(i, ColB);
    if (!::IsMissValue(A) && !::IsMissValue(B)) S += static_cast<long double>(A) * B;
  }
  return Num(S);
}

void TqxMatrix::ColMinMax(int Col, double& Min, double& Max) const {
  CheckColumn("ColMinMax", *this, Col);
  const int n = GetNRows();
  if (n == 0) {
    Min = Max = MissValue;
    return;
  }
  // Pairs: the smaller member against Min, the larger against Max.
  int i = 1;
  if (n % 2 == 1) {
    Min = Max = Get(1, Col);
    i = 2;
  } else {
    const double A = Get(1, Col), B = Get(2, Col);
    Min = std::min(A, B);
    Max = std::max(A, B);
    i = 3;
  }
  for (; i < n; i += 2) {
    double A = Get(i, Col), B = Get(i + 1, Col);
    if (A > B) std::swap(A, B);
    if (A < Min) Min = A;
    if (B > Max) Max = B;
  }
}

bool TqxMatrix::ColIsSorted(int Col, bool Ascending) const {
  CheckColumn("ColIsSorted", *this, Col);
  for (int i = 1; i < GetNRows(); ++i)
    if (CompareFloat(Ascending, Get(i, Col), Get(i + 1, Col)) > 0) return false;
  return true;
}

// ---- Plain routines ----------------------------------------------------------------------------

void CheckMatrixIndex(const std::string& RoutineName, const TqxMatrix& Matrix, int Col, int FromRow, int ToRow) {
  if (Col > Matrix.GetNCols()) throw Exception(RoutineName + ": Índice de Coluna inválido");
  if (ToRow > Matrix.GetNRows() || FromRow < 1) throw Exception(RoutineName + ": Índice de Linha inválido");
}

namespace {

// The first non-missing value of the range and then every better one; MissValue when none.
double ColumnExtreme(const char* Routine, const TqxMatrix& Matrix, int Col, int FromRow, int ToRow, bool IsMin) {
  CheckMatrixIndex(Routine, Matrix, Col, FromRow, ToRow);
  double Best = MissValue;
  bool Found = false;
  for (int i = FromRow; i <= ToRow; ++i) {
    const double X = Matrix.Get(i, Col);
    if (IsMissValue(X)) continue;
    if (!Found || (IsMin ? X < Best : X > Best)) Best = X;
    Found = true;
  }
  return Best;
}

}  // namespace

double qxMatrixMax(const TqxMatrix& Matrix, int Col, int FromRow, int ToRow) {
  return ColumnExtreme("qxMatrixMax", Matrix, Col, FromRow, ToRow, false);
}

double qxMatrixMin(const TqxMatrix& Matrix, int Col, int FromRow, int ToRow) {
  return ColumnExtreme("qxMatrixMin", Matrix, Col, FromRow, ToRow, true);
}
