#include "qxSymmetric.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
      : FN(M.GetNRows()), FA(static_cast<std::size_t>(FN) * static_cast<std::size_t>(FN + 1) / 2) {
    for (int i = 1; i <= FN; ++i)
      for (int j = 1; j <= i; ++j) (*this)(i, j) = M.Get(i, j);
  }
  int Order() const { return FN; }
  // Row i from column 1: Row(i)[j - 1] is element (i, j), j <= i.
  double* Row(int i) { return FA.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i) / 2; }
  double& operator()(int i, int j) { return Row(i)[j - 1]; }
  void StoreTo(TqxMatrix& M) {
    for (int i = 1; i <= FN; ++i)
      for (int j = 1; j <= i; ++j) M.Set(i, j, (*this)(i, j));
  }

private:
  int FN;
  std::vector<double> FA;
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
  return OnLowerCopy(L, [Tol](TLowerWork& W) { return CholeskyDense(W, Tol); });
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
  OnLowerCopy(*this, [Tol](TLowerWork& W) {
    InvertDense(W, Tol);
    return 0;
  });
}

void TqxSymmetric::Inv(std::int16_t& ErrCode, double Tol) {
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
