#include "qxCrossProducts.h"

#include <cmath>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGlib.h"
#include "qxSymmetric.h"

namespace {

void CheckCol(const char* Routine, const TqxMatrix& M, int Col) {
  if (Col < 1 || Col > M.GetNCols())
    throw ERangeError(std::string(Routine) + ": Índice de Coluna inválido [" + std::to_string(Col) + "]");
}

std::vector<int> ColumnList(const char* Routine, const TqxMatrix& M, const TqxLIVec& Cols) {
  std::vector<int> List(static_cast<std::size_t>(Cols.GetLen()));
  for (int k = 1; k <= Cols.GetLen(); ++k) {
    List[static_cast<std::size_t>(k - 1)] = Cols.GetInt(k);
    CheckCol(Routine, M, Cols.GetInt(k));
  }
  return List;
}

// The updating pass shared by the plain and the weighted cross products. The running means and
// sums are kept in long double and stored as Double at the end; every value is shifted by its
// column's value in the first row taken (rows with a missing value or without a positive weight
// are not taken), so a large common offset costs no digits.
std::unique_ptr<TqxSymmetric> UpdateSSP(const TqxGeneral& M, const TqxLIVec& Cols, std::unique_ptr<TqxDFVec>& Means,
                                        int WeightCol, double& SumW, int& N) {
  const char* Routine = WeightCol > 0 ? "WeightedSSPMatrix" : "SSPMatrix";
  const std::vector<int> C = ColumnList(Routine, M, Cols);
  if (WeightCol > 0) CheckCol(Routine, M, WeightCol);
  const std::size_t p = C.size();
  std::vector<long double> m(p, 0.0L), S(p * (p + 1) / 2, 0.0L), c(p, 0.0L), y(p, 0.0L);
  long double SW = 0.0L;
  N = 0;
  // Each row adds d(j) (y(k) - m(k)) to S(j, k) for k <= j, with m(k) already updated. The
  // products of up to Block rows wait in D (d(j) of row r at [j][r]) and E (y(k) - m(k)), and each
  // S(j, k) then takes them row after row in one register: the same additions in the same order
  // as adding each row at once, without storing S between rows.
  constexpr std::size_t Block = 256;
  std::vector<long double> D(p * Block), E(p * Block);
  std::size_t Waiting = 0;
  auto AddWaitingRows = [&] {
    for (std::size_t j = 0; j < p; ++j) {
      const long double* Dj = &D[j * Block];
      long double* Sj = &S[j * (j + 1) / 2];
      // Four sums at a time, each on its own, so that the additions of one do not wait for another's.
      std::size_t k = 0;
      for (; k + 3 <= j; k += 4) {
        const long double *E0 = &E[k * Block], *E1 = E0 + Block, *E2 = E1 + Block, *E3 = E2 + Block;
        long double S0 = Sj[k], S1 = Sj[k + 1], S2 = Sj[k + 2], S3 = Sj[k + 3];
        for (std::size_t r = 0; r < Waiting; ++r) {
          const long double dj = Dj[r];
          S0 += dj * E0[r];
          S1 += dj * E1[r];
          S2 += dj * E2[r];
          S3 += dj * E3[r];
        }
        Sj[k] = S0;
        Sj[k + 1] = S1;
        Sj[k + 2] = S2;
        Sj[k + 3] = S3;
      }
      for (; k <= j; ++k) {
        const long double* Ek = &E[k * Block];
        long double Sum = Sj[k];
        for (std::size_t r = 0; r < Waiting; ++r) Sum += Dj[r] * Ek[r];
        Sj[k] = Sum;
      }
    }
    Waiting = 0;
  };
  std::vector<double> Listed(static_cast<std::size_t>(Cols.GetLen()));
  for (int K = 1; K <= Cols.GetLen(); ++K) Listed[static_cast<std::size_t>(K - 1)] = Cols.Get(K);
  for (int i = 1; i <= M.GetNRows(); ++i) {
    // Straight from the stored numbers: no row object is made for the pass.
    const double* X = M.RowNumbers(i);
    const int Len = M.RowLength(i);
    const auto Element = [X, Len](int k) {
      if (k < 1 || k > Len) throw ERangeError();
      return X[k - 1];
    };
    bool Missing = false;
    for (std::size_t K = 0; K < Listed.size() && !Missing; ++K) {
      const double P = Listed[K];
      Missing = P >= 1 && P <= Len && ::IsMissValue(X[static_cast<int>(P) - 1]);
    }
    if (Missing) continue;
    long double w = 1.0L;
    if (WeightCol > 0) {
      const double W = Element(WeightCol);
      if (::IsMissValue(W) || !(W > 0.0)) continue;
      w = W;
    }
    ++N;
    SW += w;
    for (std::size_t j = 0; j < p; ++j) {
      if (N == 1) c[j] = Element(C[j]);
      y[j] = Element(C[j]) - c[j];
    }
    for (std::size_t j = 0; j < p; ++j) {
      const long double dj = w * (y[j] - m[j]);
      m[j] += dj / SW;
      D[j * Block + Waiting] = dj;
      E[j * Block + Waiting] = y[j] - m[j];
    }
    if (++Waiting == Block) AddWaitingRows();
  }
  AddWaitingRows();
  auto Result = std::make_unique<TqxSymmetric>(static_cast<int>(p));
  Means = TqxDFVec::Create(static_cast<int>(p));
  for (std::size_t j = 0; j < p; ++j) {
    Means->Set(static_cast<int>(j + 1), static_cast<double>(c[j] + m[j]));
    for (std::size_t k = 0; k <= j; ++k)
      Result->Set(static_cast<int>(j + 1), static_cast<int>(k + 1), static_cast<double>(S[j * (j + 1) / 2 + k]));
  }
  SumW = static_cast<double>(SW);
  return Result;
}

// Element (Row, Col) of M: a general matrix's (or data set's) stored number read in place, Get
// for any other kind and for an element a stored row does not hold.
double ElementAt(const TqxMatrix& M, bool General, int Row, int Col) {
  if (General && Row <= M.RowCount() && Col >= 1 && Col <= M.RowLength(Row)) return M.RowNumbers(Row)[Col - 1];
  return M.Get(Row, Col);
}

bool KeysEqual(const TqxMatrix& M, bool General, int Row, const std::vector<int>& Keys,
               const std::vector<double>& Values) {
  for (std::size_t k = 0; k < Keys.size(); ++k)
    if (!FloatEquals(ElementAt(M, General, Row, Keys[k]), Values[k])) return false;
  return true;
}

}  // namespace

std::string CrossProductColName(const TqxMatrix& A, int j) {
  if (A.GetKind() == mkDataSet || (A.GetColNames() && j >= 1 && j <= static_cast<int>(A.GetColNames()->size())))
    return A.GetColName(j);
  return "Col" + std::to_string(j);
}

// ---- Corrected sums of squares and products --------------------------------------------------

std::unique_ptr<TqxSymmetric> TqxGeneral::SSPMatrix(const TqxLIVec& Cols, std::unique_ptr<TqxDFVec>& Means,
                                                    int& N) const {
  double SumW = 0.0;
  return UpdateSSP(*this, Cols, Means, 0, SumW, N);
}

std::unique_ptr<TqxSymmetric> TqxGeneral::WeightedSSPMatrix(const TqxLIVec& Cols, std::unique_ptr<TqxDFVec>& Means,
                                                            int WeightCol, double& SumW, int& N) const {
  if (WeightCol < 1) CheckCol("WeightedSSPMatrix", *this, WeightCol);
  return UpdateSSP(*this, Cols, Means, WeightCol, SumW, N);
}

void TqxSymmetric::CovToCorr() {
  const int n = GetNRows();
  std::vector<double> Diag(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) Diag[static_cast<std::size_t>(i - 1)] = Get(i, i);
  // Missing-aware: a zero or negative variance gives MissValue for that column's correlations.
  for (int i = 2; i <= n; ++i)
    for (int j = 1; j < i; ++j)
      Set(i, j, ScalarDiv(Get(i, j), ScalarSqrt(ScalarMul(Diag[static_cast<std::size_t>(i - 1)],
                                                          Diag[static_cast<std::size_t>(j - 1)]))));
  for (int i = 1; i <= n; ++i) Set(i, i, 1.0);
}

// ---- Group runs ------------------------------------------------------------------------------

std::unique_ptr<TqxDFVec> TqxMatrix::NextGroupMeans(const TqxLIVec& Keys, const TqxLIVec& Responses, int& Row) const {
  if (Row > GetNRows()) return nullptr;
  if (Row < 1) throw ERangeError("NextGroupMeans: Índice de Linha inválido [" + std::to_string(Row) + "]");
  const std::vector<int> K = ColumnList("NextGroupMeans", *this, Keys);
  const std::vector<int> R = ColumnList("NextGroupMeans", *this, Responses);
  const int k = static_cast<int>(K.size()), r = static_cast<int>(R.size());
  auto Result = TqxDFVec::Create(k + 2 * r);
  std::vector<double> KeyValues(K.size());
  for (int a = 0; a < k; ++a) {
    KeyValues[static_cast<std::size_t>(a)] = Get(Row, K[static_cast<std::size_t>(a)]);
    Result->Set(a + 1, KeyValues[static_cast<std::size_t>(a)]);
  }
  const bool General = dynamic_cast<const TqxGeneral*>(this) != nullptr;
  // Each response's values are shifted by its first valid one and averaged in long double.
  std::vector<double> Shift(R.size(), 0.0);
  std::vector<long double> Mean(R.size(), 0.0L);
  std::vector<int> Count(R.size(), 0);
  while (Row <= GetNRows() && KeysEqual(*this, General, Row, K, KeyValues)) {
    for (std::size_t s = 0; s < R.size(); ++s) {
      const double x = ElementAt(*this, General, Row, R[s]);
      if (::IsMissValue(x)) continue;
      if (++Count[s] == 1) Shift[s] = x;
      Mean[s] += (static_cast<long double>(x) - Shift[s] - Mean[s]) / Count[s];
    }
    ++Row;
  }
  for (int s = 0; s < r; ++s) {
    const std::size_t i = static_cast<std::size_t>(s);
    Result->Set(k + s + 1, Count[i] > 0 ? static_cast<double>(Shift[i] + Mean[i]) : MissValue);
    Result->Set(k + r + s + 1, Count[static_cast<std::size_t>(s)]);
  }
  return Result;
}

std::unique_ptr<TqxDFVec> TqxMatrix::NextGroupMoments(const TqxLIVec& Keys, const TqxLIVec& Responses,
                                                      bool SquaresOnly, bool ForceProducts, int& Total, int& Row,
                                                      TqxVec* AccumSquares, TqxMatrix* AccumProducts,
                                                      TqxVec& OverallMeans) const {
  if (Row > GetNRows()) return nullptr;
  if (Row < 1) throw ERangeError("NextGroupMoments: Índice de Linha inválido [" + std::to_string(Row) + "]");
  const std::vector<int> K = ColumnList("NextGroupMoments", *this, Keys);
  const std::vector<int> R = ColumnList("NextGroupMoments", *this, Responses);
  const int k = static_cast<int>(K.size()), r = static_cast<int>(R.size());
  const bool Products = !SquaresOnly || ForceProducts;
  if (OverallMeans.GetLen() < r || (Products && (!AccumProducts || AccumProducts->GetNRows() < r)) ||
      (!Products && (!AccumSquares || AccumSquares->GetLen() < r)))
    throw ERangeError("NextGroupMoments: acumulador ausente ou de tamanho inválido");
  auto Result = TqxDFVec::Create(k + r + 1);
  const bool General = dynamic_cast<const TqxGeneral*>(this) != nullptr;
  std::vector<double> KeyValues(K.size());
  for (int a = 0; a < k; ++a) {
    KeyValues[static_cast<std::size_t>(a)] = Get(Row, K[static_cast<std::size_t>(a)]);
    Result->Set(a + 1, KeyValues[static_cast<std::size_t>(a)]);
  }
  // Every value is shifted by the group's first complete row before it is accumulated: the
  // differences of nearby values are exact, so the means and sums keep the digits a large common
  // offset would take. The running sums are long double within the call; the overall mean and
  // the accumulators cross calls as Doubles, with the same shift applied to the overall mean.
  const std::size_t rs = R.size();
  std::vector<double> x(rs), Shift(rs, 0.0);
  std::vector<long double> Mean(rs, 0.0L), Overall(rs, 0.0L), Squares(rs, 0.0L), Dev(rs, 0.0L);
  std::vector<long double> Prods(Products ? rs * (rs + 1) / 2 : 0, 0.0L);
  int j = 0;
  while (Row <= GetNRows() && KeysEqual(*this, General, Row, K, KeyValues)) {
    bool AnyMissing = false;
    for (std::size_t s = 0; s < rs && !AnyMissing; ++s) {
      x[s] = ElementAt(*this, General, Row, R[s]);
      AnyMissing = ::IsMissValue(x[s]);
    }
    ++Row;
    if (AnyMissing) continue;
    if (j == 0) {
      for (std::size_t s = 0; s < rs; ++s) {
        const int c = static_cast<int>(s) + 1;
        Shift[s] = x[s];
        Overall[s] = static_cast<long double>(OverallMeans.Get(c)) - Shift[s];
        if (Products) {
          for (std::size_t u = 0; u <= s; ++u)
            Prods[s * (s + 1) / 2 + u] = AccumProducts->Get(c, static_cast<int>(u) + 1);
        } else {
          Squares[s] = AccumSquares->Get(c);
        }
      }
    }
    ++j;
    ++Total;
    for (std::size_t s = 0; s < rs; ++s) {
      const long double y = static_cast<long double>(x[s]) - Shift[s];
      Mean[s] += (y - Mean[s]) / j;
      Dev[s] = y - Overall[s];
      Overall[s] += Dev[s] / Total;
      if (Products) {
        // (x(u) - mean(u)) with mean(u) already updated for u <= s.
        for (std::size_t u = 0; u <= s; ++u)
          Prods[s * (s + 1) / 2 + u] += (static_cast<long double>(x[u]) - Shift[u] - Overall[u]) * Dev[s];
      } else {
        Squares[s] += Dev[s] * ((Total - 1.0L) / Total) * Dev[s];
      }
    }
  }
  for (std::size_t s = 0; s < rs; ++s) {
    const int c = static_cast<int>(s) + 1;
    Result->Set(k + c, static_cast<double>(Shift[s] + Mean[s]));
    if (j == 0) continue;
    OverallMeans.Set(c, static_cast<double>(Shift[s] + Overall[s]));
    if (Products) {
      for (std::size_t u = 0; u <= s; ++u)
        AccumProducts->Set(c, static_cast<int>(u) + 1, static_cast<double>(Prods[s * (s + 1) / 2 + u]));
    } else {
      AccumSquares->Set(c, static_cast<double>(Squares[s]));
    }
  }
  Result->Set(k + r + 1, j);
  return Result;
}

bool TqxMatrix::ColIsConstant(int j) const {
  CheckCol("ColIsConstant", *this, j);
  if (GetNRows() < 2) return true;
  const double First = Get(1, j);
  for (int i = 2; i <= GetNRows(); ++i)
    if (!FloatEquals(Get(i, j), First)) return false;
  return true;
}

// ---- Pearce condition ------------------------------------------------------------------------

namespace {

bool AllEqualFirst(const TqxGeneral& M) {
  for (int j = 2; j <= M.GetNCols(); ++j)
    if (!FloatEquals(M.Get(1, j), M.Get(1, 1))) return false;
  return true;
}

std::string CrossRowName(const TqxMatrix& A, int i) {
  const std::string Name = i <= A.RowCount() ? A.GetRowName(i) : std::string();
  return Name.empty() ? "L" + std::to_string(i) : Name;
}

// One row "Val_Conc" holding Value(a, b) for every pair a < b of 1..n, each column named by the
// names of a and b joined by ".".
template <class TValue, class TName>
std::unique_ptr<TqxGeneral> PairTable(const char* Name, const char* Label, int n, TValue Value, TName NameOf) {
  auto Table = std::make_unique<TqxGeneral>(1, n * (n - 1) / 2);
  Table->SetName(Name);
  Table->SetMLab(Label);
  Table->SetRowName(1, "Val_Conc");
  std::vector<std::string> Names;
  for (int a = 1; a <= n; ++a)
    for (int b = a + 1; b <= n; ++b) {
      Names.push_back(NameOf(a) + "." + NameOf(b));
      const double V = static_cast<double>(Value(a, b));
      Table->Set(1, static_cast<int>(Names.size()), std::isfinite(V) ? V : MissValue);
    }
  Table->SetColNames(std::move(Names));
  return Table;
}

}  // namespace

void ComputePearceCondition(const TqxMatrix& A, std::unique_ptr<TqxGeneral>& ColRes,
                            std::unique_ptr<TqxGeneral>& RowRes, bool& Proportional, bool& RowsEqual,
                            bool& ColsEqual) {
  const int r = A.GetNRows(), c = A.GetNCols();
  std::vector<long double> s(static_cast<std::size_t>(r), 0.0L), t(static_cast<std::size_t>(c), 0.0L);
  long double T = 0.0L;
  for (int l = 1; l <= r; ++l)
    for (int v = 1; v <= c; ++v) {
      const long double a = A.Get(l, v);
      s[static_cast<std::size_t>(l - 1)] += a;
      t[static_cast<std::size_t>(v - 1)] += a;
      T += a;
    }
  // Every concurrence value divides by these sums: a zero one has no defined condition.
  for (int l = 1; l <= r; ++l)
    if (s[static_cast<std::size_t>(l - 1)] == 0.0L)
      throw EMathError("Condição de Pearce: a soma da linha " + std::to_string(l) + " é zero");
  for (int v = 1; v <= c; ++v)
    if (t[static_cast<std::size_t>(v - 1)] == 0.0L)
      throw EMathError("Condição de Pearce: a soma da coluna " + std::to_string(v) + " é zero");

  auto Cols = PairTable("Pearce_Col", "Condição de Pearce aplicada às colunas", c, [&](int k, int e) {
    long double Sum = 0.0L;
    for (int l = 1; l <= r; ++l)
      Sum += static_cast<long double>(A.Get(l, k)) * A.Get(l, e) / s[static_cast<std::size_t>(l - 1)];
    return Sum;
  }, [&](int k) { return CrossProductColName(A, k); });
  auto Rows = PairTable("Pearce_Lin", "Condição de Pearce aplicada às linhas", r, [&](int o, int u) {
    long double Sum = 0.0L;
    for (int v = 1; v <= c; ++v)
      Sum += static_cast<long double>(A.Get(o, v)) * A.Get(u, v) / t[static_cast<std::size_t>(v - 1)];
    return Sum;
  }, [&](int o) { return CrossRowName(A, o); });

  // A zero total (row sums that cancel) admits no proportional table.
  Proportional = T != 0.0L;
  for (int v = 1; v <= r && Proportional; ++v)
    for (int w = 1; w <= c && Proportional; ++w)
      Proportional = FloatEquals(A.Get(v, w), static_cast<double>(s[static_cast<std::size_t>(v - 1)] *
                                                                   t[static_cast<std::size_t>(w - 1)] / T));
  ColsEqual = AllEqualFirst(*Cols);
  RowsEqual = AllEqualFirst(*Rows);
  ColRes = std::move(Cols);
  RowRes = std::move(Rows);
}
