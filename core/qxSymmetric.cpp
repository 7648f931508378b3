#include "qxSymmetric.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "qxDenseProduct.h"
#include "qxDenseWork.h"
#include "qxKindSupport.h"
#include "qxMatrixProd.h"
#include "qxTriangular.h"

namespace {

constexpr std::int16_t SymImproperDims = 501;
constexpr std::int16_t SymSingularOnInversion = 1103;
constexpr std::int16_t SingularInSolve = 1106;
constexpr double SymSolveTol = 1.0E-8;  // absolute pivot tolerance of Solve and of the inverse step

// The lower triangle of a matrix as packed rows (row i holds columns 1..i, contiguous), loaded
// and stored through Get/Set: the factorisations run along rows of plain Doubles, each element
// held as a Double between steps exactly as when they worked element by element.
class TLowerWork {
public:
  explicit TLowerWork(const TqxMatrix& M)
      : FN(M.GetNRows()), FSize(static_cast<std::size_t>(FN) * static_cast<std::size_t>(FN + 1) / 2),
        FA(std::make_unique_for_overwrite<double[]>(FSize)) {
    Load(M);
  }
  void Load(const TqxMatrix& M) {
    if (StoresLowerRows(M)) {
      for (int i = 1; i <= FN; ++i) std::copy_n(M.RowNumbers(i), i, Row(i));
      return;
    }
    for (int i = 1; i <= FN; ++i)
      for (int j = 1; j <= i; ++j) (*this)(i, j) = M.Get(i, j);
  }
  // Every element 0 or of a magnitude the double-double sums take exactly (DenseIsSafe), and
  // the long double sums not asked for.
  bool IsSafe() const {
    bool Safe = !DenseSumsInLongDouble();
    for (std::size_t k = 0; k < FSize; ++k) Safe &= DenseIsSafe(FA[k]);
    return Safe;
  }
  int Order() const { return FN; }
  // Row i from column 1: Row(i)[j - 1] is element (i, j), j <= i.
  double* Row(int i) { return FA.get() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i) / 2; }
  double& operator()(int i, int j) { return Row(i)[j - 1]; }
  void StoreTo(TqxMatrix& M) {
    if (StoresLowerRows(M)) {
      for (int i = 1; i <= FN; ++i) std::copy_n(Row(i), i, M.RowNumbers(i));
      if (FN > 0) M.SetModified(true);
      return;
    }
    for (int i = 1; i <= FN; ++i)
      for (int j = 1; j <= i; ++j) M.Set(i, j, (*this)(i, j));
  }

private:
  // A symmetric or triangular matrix of this order as its kind stores it, element (i, j <= i)
  // at j - 1 in row i, which its Get and Set only read and write.
  bool StoresLowerRows(const TqxMatrix& M) const {
    if ((typeid(M) != typeid(TqxSymmetric) && typeid(M) != typeid(TqxTriangular)) || M.GetNRows() != FN ||
        M.RowCount() < FN)
      return false;
    for (int i = 1; i <= FN; ++i)
      if (M.RowLength(i) < i) return false;
    return true;
  }

  int FN;
  std::size_t FSize;
  std::unique_ptr<double[]> FA;
};

long double SumProducts(const double* a, const double* b, int n) { return DenseSumProducts(a, b, n); }

// Start - a[0]·b[0] - a[1]·b[1] - ... in long double.
long double SubtractProducts(long double Start, const double* a, const double* b, int n) {
  return Start - SumProducts(a, b, n);
}

// The kernels below run over blocks of columns: each row read from memory serves every column
// of the block while it is in the nearest cache. Every element is still the same sum of products
// in the same order as column by column, so the results are identical; a step that fails inside
// a block has the block undone and redone column by column, which fails at the same element and
// leaves the matrix as the column-by-column order leaves it.
constexpr int SymBlock = 16;

// Column q of the Cholesky factor (rows q..n) from the columns before it; returns false when
// the pivot is dropped.
bool CholeskyColumn(TLowerWork& L, int q, double Tol) {
  const int n = L.Order();
  const double* Lq = L.Row(q);
  if (q > 1)
    for (int s = q; s <= n; ++s) {
      double* Ls = L.Row(s);
      Ls[q - 1] = StoredSum(SubtractProducts(Ls[q - 1], Ls, Lq, q - 1));
    }
  // A negative pivot has no square root whatever the tolerance: it is dropped as well.
  bool Kept = true;
  if (L(q, q) < Tol || L(q, q) < 0) {
    L(q, q) = 0;
    Kept = false;
  }
  const double r = std::sqrt(L(q, q));
  for (int s = q; s <= n; ++s) L(s, q) = r == 0 ? 0.0 : L(s, q) / r;
  return Kept;
}

// Cholesky factor of the lower triangle held in L, column by column; returns the number of
// pivots kept.
int CholeskyDense(TLowerWork& L, double Tol) {
  const int n = L.Order();
  int Rank = n;
  std::vector<double> Saved;
  for (int q0 = 1; q0 <= n; q0 += SymBlock) {
    const int q1 = std::min(n, q0 + SymBlock - 1);
    Saved.clear();
    for (int s = q0; s <= n; ++s) Saved.insert(Saved.end(), L.Row(s) + (q0 - 1), L.Row(s) + std::min(q1, s));
    const int SavedRank = Rank;
    try {
      double r[SymBlock];
      // Row by row: column q of row s needs the columns before q of rows s and q, all final by
      // then (row q came first), and the pivot of q, found at row q.
      for (int s = q0; s <= n; ++s) {
        double* Ls = L.Row(s);
        for (int q = q0; q <= std::min(q1, s); ++q) {
          if (q > 1) Ls[q - 1] = StoredSum(SubtractProducts(Ls[q - 1], Ls, L.Row(q), q - 1));
          if (s == q) {
            if (Ls[q - 1] < Tol || Ls[q - 1] < 0) {
              Ls[q - 1] = 0;
              --Rank;
            }
            r[q - q0] = std::sqrt(Ls[q - 1]);
          }
          Ls[q - 1] = r[q - q0] == 0 ? 0.0 : Ls[q - 1] / r[q - q0];
        }
      }
    } catch (...) {
      auto From = Saved.cbegin();
      for (int s = q0; s <= n; ++s) {
        const auto Count = std::min(q1, s) - q0 + 1;
        std::copy(From, From + Count, L.Row(s) + (q0 - 1));
        From += Count;
      }
      Rank = SavedRank;
      for (int q = q0; q <= n; ++q)
        if (!CholeskyColumn(L, q, Tol)) --Rank;
      throw;  // not reached: the same element fails again
    }
  }
  return Rank;
}

// Column j of M = L⁻¹ below the diagonal into Col[j + 1..n] (Col[j] the diagonal): element
// (k, j) takes row k of L from column j on and the part of the column already found. On
// failure the elements found are stored in W before the error goes on.
void InverseColumn(TLowerWork& W, int j, std::vector<double>& Col) {
  const int n = W.Order();
  Col[static_cast<std::size_t>(j)] = W(j, j);
  int k = j + 1;
  try {
    for (; k <= n; ++k)
      Col[static_cast<std::size_t>(k)] = StoredSum(-W(k, k) * SumProducts(W.Row(k) + (j - 1), Col.data() + j, k - j));
  } catch (...) {
    for (int h = j + 1; h < k; ++h) W(h, j) = Col[static_cast<std::size_t>(h)];
    throw;
  }
  for (int h = j + 1; h <= n; ++h) W(h, j) = Col[static_cast<std::size_t>(h)];
}

// The factor L held in W becomes (L·L')⁻¹ (see InvertFromCholesky).
void InvertDense(TLowerWork& W, double Tol) {
  const int n = W.Order();
  const auto N1 = static_cast<std::size_t>(n) + 1;
  for (int i = 1; i <= n; ++i) {
    const double d = W(i, i);
    W(i, i) = std::fabs(d) > Tol ? StoredSum(1.0L / d) : 0.0;
  }
  // M = L⁻¹ column by column, a block of columns at a time, each gathered in its own Col so
  // that both operands run along memory. The block's columns of W are read (row k from column
  // j on) but stored only when the block is done.
  std::vector<std::vector<double>> Cols(SymBlock, std::vector<double>(N1));
  for (int j0 = 1; j0 < n; j0 += SymBlock) {
    const int j1 = std::min(n - 1, j0 + SymBlock - 1);
    try {
      for (int j = j0; j <= j1; ++j) Cols[static_cast<std::size_t>(j - j0)][static_cast<std::size_t>(j)] = W(j, j);
      for (int k = j0 + 1; k <= n; ++k) {
        const double* Wk = W.Row(k);
        const double Dk = W(k, k);
        for (int j = j0; j <= std::min(j1, k - 1); ++j) {
          std::vector<double>& Col = Cols[static_cast<std::size_t>(j - j0)];
          Col[static_cast<std::size_t>(k)] = StoredSum(-Dk * SumProducts(Wk + (j - 1), Col.data() + j, k - j));
        }
      }
    } catch (...) {
      for (int j = j0; j <= j1; ++j) InverseColumn(W, j, Cols[0]);
      throw;  // not reached: the same element fails again
    }
    for (int j = j0; j <= j1; ++j)
      for (int h = j + 1; h <= n; ++h) W(h, j) = Cols[static_cast<std::size_t>(j - j0)][static_cast<std::size_t>(h)];
  }
  // A⁻¹ = M'·M: element (k, j) is the product of columns k and j of M from row k down, taken
  // from the transpose Mt, whose rows are those columns; a block of columns j at a time.
  std::vector<double> Mt(N1 * N1);
  for (int a = 1; a <= n; ++a)
    for (int k = 1; k <= a; ++k) Mt[static_cast<std::size_t>(k) * N1 + static_cast<std::size_t>(a)] = W(a, k);
  const auto Product = [&](int k, int j) {
    const double* Mj = Mt.data() + static_cast<std::size_t>(j) * N1;
    const double* Mk = Mt.data() + static_cast<std::size_t>(k) * N1;
    W(k, j) = StoredSum(SumProducts(Mk + k, Mj + k, n - k + 1));
  };
  for (int j0 = 1; j0 <= n; j0 += SymBlock) {
    const int j1 = std::min(n, j0 + SymBlock - 1);
    try {
      for (int k = j0; k <= n; ++k)
        for (int j = j0; j <= std::min(j1, k); ++j) Product(k, j);
    } catch (...) {
      for (int j = j0; j <= j1; ++j)
        for (int k = j; k <= n; ++k) W(k, j) = Mt[static_cast<std::size_t>(j) * N1 + static_cast<std::size_t>(k)];
      for (int j = j0; j <= j1; ++j)
        for (int k = j; k <= n; ++k) Product(k, j);
      throw;  // not reached: the same element fails again
    }
  }
}

// ---- The same steps in double-double --------------------------------------------------------
// Each sum of products is taken in double-double in order of k (as the dense product sums its
// elements, DenseRowsByPanel), DenseLanes columns of the result at a time against a panel of
// them, and rounded once: at least as accurate as the long double sums above, and the same on
// every processor. This holds while every factor is 0 or of a safe magnitude: each step checks
// the elements it makes and reports false as soon as one is not, and the caller then redoes the
// work with the long double steps from the matrix as given.

// Cholesky factor of the lower triangle held in L, DenseLanes columns at a time: for each row
// from the block down, the products over the columns before the block against the block's rows
// (negated, so that each sum starts from the element), then those within the block one by one.
bool CholeskyPanels(TLowerWork& L, double Tol, int& Rank) {
  const int n = L.Order();
  Rank = n;
  std::vector<double> Yp(static_cast<std::size_t>(n) * DenseLanes);
  double S[2][DenseLanes], C[2][DenseLanes], r[DenseLanes];
  bool Safe = true;
  for (int q0 = 1; q0 <= n; q0 += DenseLanes) {
    const int q1 = std::min(n, q0 + DenseLanes - 1);
    for (int k = 1; k < q0; ++k) {
      double* Row = Yp.data() + static_cast<std::size_t>(k - 1) * DenseLanes;
      for (int l = 0; l < DenseLanes; ++l) Row[l] = q0 + l <= q1 ? -L(q0 + l, k) : 0.0;
    }
    // Row s, column q of the block: its sum goes on over the block's columns before q (row s's
    // are final by then, and row q's, which came first), then the pivot of q, found at row q.
    const auto Finish = [&](int s, double* Ss, double* Cs) {
      double* Ls = L.Row(s);
      for (int q = q0; q <= std::min(q1, s); ++q) {
        const int l = q - q0;
        const double* Lq = L.Row(q);
        for (int k = q0; k < q; ++k) DenseSumStep(Ls[k - 1], -Lq[k - 1], Ss[l], Cs[l]);
        double v = Ss[l] + Cs[l];
        if (s == q) {
          if (v < Tol || v < 0) {
            v = 0;
            --Rank;
          }
          r[l] = std::sqrt(v);
        }
        Ls[q - 1] = r[l] == 0 ? 0.0 : v / r[l];
        Safe &= DenseIsSafe(Ls[q - 1]);
      }
    };
    for (int s = q0; s <= n && Safe; s += 2) {
      const int Pair = s < n ? 2 : 1;
      for (int t = 0; t < Pair; ++t)
        for (int l = 0; l < DenseLanes; ++l) {
          S[t][l] = q0 + l <= std::min(q1, s + t) ? L(s + t, q0 + l) : 0.0;
          C[t][l] = 0.0;
        }
      DenseRowsByPanel(L.Row(s), Pair == 2 ? L.Row(s + 1) : nullptr, Yp.data(), q0 - 1, S[0], C[0], S[1], C[1]);
      for (int t = 0; t < Pair; ++t) Finish(s + t, S[t], C[t]);
    }
    if (!Safe) return false;
  }
  return true;
}

// The factor L held in W becomes (L·L')⁻¹ (see InvertDense), DenseLanes columns at a time.
bool InvertPanels(TLowerWork& W, double Tol) {
  const int n = W.Order();
  for (int i = 1; i <= n; ++i) {
    const double d = W(i, i);
    W(i, i) = std::fabs(d) > Tol ? StoredSum(1.0L / d) : 0.0;
    if (!DenseIsSafe(W(i, i))) return false;
  }
  // The columns of M = L⁻¹ as rows: Mt(j)[a - j] is M(a, j) for a = j..n.
  const std::size_t nz = static_cast<std::size_t>(n);
  const auto MtNumbers = std::make_unique_for_overwrite<double[]>(nz * (nz + 1) / 2);
  const auto Mt = [&](int j) {
    const std::size_t j1 = static_cast<std::size_t>(j - 1);
    return MtNumbers.get() + j1 * (2 * nz - j1 + 1) / 2;
  };
  std::vector<double> Yp(nz * DenseLanes);
  const auto Panel = [&](int a, int j0) { return Yp.data() + static_cast<std::size_t>(a - j0) * DenseLanes; };
  double S[2][DenseLanes], C[2][DenseLanes];
  // M(k, j) = -D_k (sum over a = j..k-1 of L(k, a) M(a, j)), M(j, j) = D_j, for the columns
  // j0.. of a block at a time, the panel holding them from row j0 down as they are found.
  bool Safe = true;
  for (int j = 1; j <= n; ++j) Mt(j)[0] = W(j, j);
  for (int j0 = 1; j0 < n && Safe; j0 += DenseLanes) {
    const int j1 = std::min(n - 1, j0 + DenseLanes - 1);
    const auto Finish = [&](int k, double* Sk, double* Ck) {
      double* Out = Panel(k, j0);
      for (int l = 0; l < DenseLanes; ++l) {
        const int j = j0 + l;
        Out[l] = j < k && j <= j1 ? DenseSumTimes(Sk[l], Ck[l], -W(k, k)) : j == k ? W(k, k) : 0.0;
        if (j < k && j <= j1) {
          Mt(j)[k - j] = Out[l];
          Safe &= DenseIsSafe(Out[l]);
        }
      }
    };
    for (int l = 0; l < DenseLanes; ++l) Panel(j0, j0)[l] = l == 0 ? W(j0, j0) : 0.0;
    for (int k = j0 + 1; k <= n && Safe; k += 2) {
      const int Pair = k < n ? 2 : 1;
      std::fill_n(&S[0][0], 2 * DenseLanes, 0.0);
      std::fill_n(&C[0][0], 2 * DenseLanes, 0.0);
      DenseRowsByPanel(W.Row(k) + (j0 - 1), Pair == 2 ? W.Row(k + 1) + (j0 - 1) : nullptr, Panel(j0, j0), k - j0, S[0],
                       C[0], S[1], C[1]);
      Finish(k, S[0], C[0]);
      if (Pair == 2) {
        const double Lk = W(k + 1, k);
        for (int l = 0; l < DenseLanes; ++l) DenseSumStep(Lk, Panel(k, j0)[l], S[1][l], C[1][l]);
        Finish(k + 1, S[1], C[1]);
      }
    }
  }
  if (!Safe) return false;
  // A⁻¹ = M'·M: element (k, j) the product of columns k and j of M from row k down; the panel
  // holds columns j0.. of M.
  for (int j0 = 1; j0 <= n; j0 += DenseLanes) {
    const int j1 = std::min(n, j0 + DenseLanes - 1);
    for (int a = j0; a <= n; ++a)
      for (int l = 0; l < DenseLanes; ++l) Panel(a, j0)[l] = j0 + l <= std::min(j1, a) ? Mt(j0 + l)[a - j0 - l] : 0.0;
    for (int k = j0; k <= n; k += 2) {
      const int Pair = k < n ? 2 : 1;
      const double* Mk = Mt(k);
      std::fill_n(&S[0][0], 2 * DenseLanes, 0.0);
      std::fill_n(&C[0][0], 2 * DenseLanes, 0.0);
      for (int l = 0; l < DenseLanes; ++l) DenseSumStep(Mk[0], Panel(k, j0)[l], S[0][l], C[0][l]);
      DenseRowsByPanel(Mk + 1, Pair == 2 ? Mt(k + 1) : nullptr, Panel(k + 1, j0), n - k, S[0], C[0], S[1],
                       C[1]);
      for (int t = 0; t < Pair; ++t)
        for (int j = j0; j <= std::min(j1, k + t); ++j) W(k + t, j) = S[t][j - j0] + C[t][j - j0];
    }
  }
  return true;
}

// Runs Step on a packed copy of M's lower triangle and stores the copy back, also when Step
// fails part way (the matrix then holds what was done, as when it was worked on in place).
template <class TStep>
auto OnLowerCopy(TqxMatrix& M, TStep Step) {
  TLowerWork W(M);
  try {
    const auto R = Step(W);
    W.StoreTo(M);
    return R;
  } catch (...) {
    W.StoreTo(M);
    throw;
  }
}

int CholeskyInPlace(TqxMatrix& L, double Tol) {
  return OnLowerCopy(L, [&L, Tol](TLowerWork& W) {
    int Rank = 0;
    if (W.IsSafe() && CholeskyPanels(W, Tol, Rank)) return Rank;
    W.Load(L);
    return CholeskyDense(W, Tol);
  });
}

}  // namespace

TqxSymmetric::TqxSymmetric(int N) : TqxMatrix(N, N) {
  SetKind(mkSymmetric);
  ReserveRows(static_cast<std::size_t>(N));
  for (int i = 1; i <= N; ++i) PushRow(TqxDFVec::Create(i));
}

std::string TqxSymmetric::GetObjectClassName() const { return "TqxSymmetric"; }
std::string TqxSymmetric::GetBlockName() const { return "qxGeneral"; }
std::string TqxSymmetric::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxSymmetric";
}

double TqxSymmetric::Get(int i, int j) const { return GetRow(std::max(i, j))->Get(std::min(i, j)); }

void TqxSymmetric::Set(int i, int j, double Value) {
  GetRow(std::max(i, j))->Set(std::min(i, j), Value);
  SetModified(true);
}

void TqxSymmetric::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    Simétrica");
  TqxMatrix::PrintHeader(Out);
}

void TqxSymmetric::WriteData(TqxStreamWriter& Writer) { WriteRowRecords(*this, Writer); }
void TqxSymmetric::ReadData(TqxStreamReader& Reader) { ReadLowerRows(*this, Reader); }
bool TqxSymmetric::StoredShapeIsValid() const { return LowerRowsShapeIsValid(*this); }

std::unique_ptr<TqxMatrix> TqxSymmetric::Copy(int Kind) const {
  if (Kind < mkGeneral || Kind > mkTriangular) return nullptr;
  return ConvertByElements(*this, Kind, true);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::Transpose() const { return Copy(mkSymmetric); }

std::unique_ptr<TqxMatrix> TqxSymmetric::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                                      bool NewMatrix) {
  return ElemOpScalarAs(*this, mkSymmetric, Op, ScalarFirst, X, NewMatrix);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, true, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, false, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxSymmetric::Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const {
  if (!CongruenceFits(*this, B, Transposed, ErrCode)) return nullptr;
  auto R = std::make_unique<TqxSymmetric>(Transposed ? B.GetNCols() : B.GetNRows());
  CongruenceSums(*this, B, Transposed, false, true, *R);
  return R;
}

std::unique_ptr<TqxTriangular> TqxSymmetric::Cholesky(int& Rank, bool NewMatrix, double Tol) {
  if (!NewMatrix) {
    Rank = CholeskyInPlace(*this, Tol);
    return nullptr;
  }
  std::unique_ptr<TqxMatrix> C = Copy(mkTriangular);
  std::unique_ptr<TqxTriangular> L(static_cast<TqxTriangular*>(C.release()));
  Rank = CholeskyInPlace(*L, Tol);
  return L;
}

void TqxSymmetric::InvertFromCholesky(double Tol) {
  OnLowerCopy(*this, [this, Tol](TLowerWork& W) {
    if (W.IsSafe() && InvertPanels(W, Tol)) return 0;
    W.Load(*this);
    InvertDense(W, Tol);
    return 0;
  });
}

void TqxSymmetric::Inv(std::int16_t& ErrCode, double Tol) {
  // Both steps in double-double on one copy where they can take it; else each on its own, as
  // Cholesky and InvertFromCholesky do them.
  {
    TLowerWork W(*this);
    int Rank = 0;
    if (W.IsSafe() && CholeskyPanels(W, Tol, Rank) && (Rank < GetNRows() || InvertPanels(W, SymSolveTol))) {
      W.StoreTo(*this);
      ErrCode = Rank < GetNRows() ? SymSingularOnInversion : 0;
      return;
    }
  }
  int Rank = 0;
  Cholesky(Rank, false, Tol);
  if (Rank < GetNRows()) {
    ErrCode = SymSingularOnInversion;
    return;
  }
  InvertFromCholesky(SymSolveTol);
  ErrCode = 0;
}

void TqxSymmetric::Solve(TqxMatrix& B, std::int16_t& ErrCode) {
  const int n = GetNRows();
  if (B.GetNRows() != n) {
    ErrCode = SymImproperDims;
    return;
  }
  int Rank = 0;
  Cholesky(Rank, false, SymSolveTol);
  ErrCode = Rank < n ? SingularInSolve : 0;
  // A zero pivot gives 0 for its component instead of the quotient.
  const auto Quotient = [](long double Num, double Den) { return Den == 0 ? 0.0 : StoredSum(Num / Den); };
  std::vector<double> y(static_cast<std::size_t>(n) + 1);
  for (int c = 1; c <= B.GetNCols(); ++c) {
    for (int r = 1; r <= n; ++r) {
      long double Sum = B.Get(r, c);
      for (int d = 1; d < r; ++d) Sum -= static_cast<long double>(Get(r, d)) * y[static_cast<std::size_t>(d)];
      y[static_cast<std::size_t>(r)] = Quotient(Sum, Get(r, r));
    }
    for (int r = n; r >= 1; --r) {
      long double Sum = y[static_cast<std::size_t>(r)];
      for (int j = r + 1; j <= n; ++j) Sum -= static_cast<long double>(Get(j, r)) * B.Get(j, c);
      B.Set(r, c, Quotient(Sum, Get(r, r)));
    }
  }
}

void RegisterSymmetricKind() {
  RegisterMatrixKind(mkSymmetric, [] { return std::make_unique<TqxSymmetric>(0); });
}
