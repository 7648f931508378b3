// Column normalisation, the Gram-Schmidt family (classical, modified, and the decomposition
// A = Q R' plain and weighted) and the projection matrices built on A'A.
#include <cmath>
#include <string>

#include "qxDenseWork.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrixProd.h"
#include "qxTriangular.h"

namespace {

constexpr std::int16_t GSImproperDims = 501;
constexpr std::int16_t ErrSingular = 503;
// Squared column norm at or below which the decomposition calls the columns dependent. It is
// absolute, so it does not scale with the data: columns of very small values count as zero.
constexpr double GramSchmidtTol = 1E-8;

// A zero norm: the division fault the original raised here.
[[noreturn]] void RaiseZeroNorm() { throw EMathError("Divisão por zero em ponto flutuante"); }

// Divides the non-missing elements of column j by the norm of those elements.
void NormalizeDenseCol(TqxDenseWork& A, int j) {
  long double SumSq = 0.0L;
  for (int i = 1; i <= A.NRows(); ++i)
    if (!IsMissValue(A(i, j))) SumSq += static_cast<long double>(A(i, j)) * A(i, j);
  const double Norm = static_cast<double>(std::sqrt(SumSq));
  if (Norm == 0.0) RaiseZeroNorm();
  for (int i = 1; i <= A.NRows(); ++i)
    if (!IsMissValue(A(i, j))) A(i, j) /= Norm;
}

// The decomposition A = Q R' with the inner products weighted by w (empty: all weights 1).
void DecomposeQR(TqxMatrix& Self, const std::vector<double>& w, std::unique_ptr<TqxTriangular>& R,
                 std::int16_t& ErrCode) {
  const int m = Self.GetNRows(), n = Self.GetNCols();
  TqxDenseWork A(Self);
  auto T = std::make_unique<TqxTriangular>(n);
  auto Weight = [&w](int l) { return w.empty() ? 1.0L : static_cast<long double>(w[static_cast<std::size_t>(l - 1)]); };
  for (int j = 1; j <= n; ++j) {
    long double Sum = 0.0L;
    for (int l = 1; l <= m; ++l) Sum += Weight(l) * A(l, j) * A(l, j);
    const double c2 = static_cast<double>(Sum);
    if (c2 <= GramSchmidtTol) {
      ErrCode = ErrSingular;
      A.StoreTo(Self);   // the columns already processed stay transformed
      return;
    }
    const double c = std::sqrt(c2);
    for (int k = j + 1; k <= n; ++k) {
      long double F = 0.0L;
      for (int l = 1; l <= m; ++l) F += Weight(l) * A(l, j) * A(l, k);
      const double f = static_cast<double>(F);
      T->Set(k, j, f / c);
      const double Factor = f / c2;
      for (int l = 1; l <= m; ++l) A(l, k) -= Factor * A(l, j);
    }
    T->Set(j, j, c);
    for (int l = 1; l <= m; ++l) A(l, j) /= c;
  }
  A.StoreTo(Self);
  R = std::move(T);
}

std::unique_ptr<TqxGeneral> GeneralCopy(const TqxMatrix& Src) {
  return std::unique_ptr<TqxGeneral>(static_cast<TqxGeneral*>(ConvertByElements(Src, mkGeneral, true).release()));
}

}  // namespace

void TqxGeneral::NormalizeCol(int j) {
  if (j < 1 || j > GetNCols()) throw ERangeError("NormalizeCol: índice de coluna inválido");
  const double Norm = ColNorm(j, 1, GetNRows());
  if (Norm == 0.0) RaiseZeroNorm();
  double x;
  for (int i = 1; i <= GetNRows(); ++i)
    if (!IsMissValue(i, j, x)) Set(i, j, x / Norm);
}

std::unique_ptr<TqxGeneral> TqxMatrix::GramSchmidt() const {
  const int m = GetNRows(), n = GetNCols();
  const TqxDenseWork A(*this);
  TqxDenseWork Q(A);
  if (n >= 1) NormalizeDenseCol(Q, 1);
  for (int j = 2; j <= n; ++j) {
    // Classical: each projection uses the original column j, not the one being reduced.
    for (int d = 1; d < j; ++d) {
      long double S = 0.0L;
      for (int l = 1; l <= m; ++l) S += static_cast<long double>(A(l, j)) * Q(l, d);
      const double s = static_cast<double>(S);
      for (int l = 1; l <= m; ++l) Q(l, j) -= s * Q(l, d);
    }
    NormalizeDenseCol(Q, j);
  }
  auto R = std::make_unique<TqxGeneral>(m, n);
  Q.StoreTo(*R);
  CopyNamesTo(*this, *R);
  return R;
}

std::unique_ptr<TqxGeneral> TqxGeneral::ModGramSchmidt(bool NewMatrix) {
  std::unique_ptr<TqxGeneral> Made = NewMatrix ? GeneralCopy(*this) : nullptr;
  TqxGeneral& Target = Made ? *Made : *this;
  TqxDenseWork A(Target);
  const int m = A.NRows(), n = A.NCols();
  for (int j = 1; j <= n; ++j) {
    NormalizeDenseCol(A, j);
    for (int k = j + 1; k <= n; ++k) {
      long double S = 0.0L;
      for (int i = 1; i <= m; ++i)
        if (!::IsMissValue(A(i, j)) && !::IsMissValue(A(i, k))) S += static_cast<long double>(A(i, j)) * A(i, k);
      const double s = static_cast<double>(S);
      for (int i = 1; i <= m; ++i)
        if (!::IsMissValue(A(i, j)) && !::IsMissValue(A(i, k))) A(i, k) -= s * A(i, j);
    }
  }
  A.StoreTo(Target);
  return Made;
}

void TqxMatrix::GramSchmidtDecomp(std::unique_ptr<TqxTriangular>& R, std::int16_t& ErrCode) {
  R.reset();
  ErrCode = 0;
  if (DispatchKind(*this) != mkGeneral) {
    ErrCode = GSImproperDims;
    return;
  }
  DecomposeQR(*this, {}, R, ErrCode);
}

void TqxMatrix::WGramSchmidtDecomp(const TqxMatrix& W, std::unique_ptr<TqxTriangular>& R, std::int16_t& ErrCode) {
  R.reset();
  ErrCode = 0;
  if (DispatchKind(*this) != mkGeneral || W.GetNCols() != GetNRows() || W.GetNRows() < 1) {
    ErrCode = GSImproperDims;
    return;
  }
  std::vector<double> w(static_cast<std::size_t>(GetNRows()));
  for (int l = 1; l <= GetNRows(); ++l) w[static_cast<std::size_t>(l - 1)] = W.Get(1, l);
  DecomposeQR(*this, w, R, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxMatrix::ProjectionMatrix() const {
  std::unique_ptr<TqxMatrix> S = ProdAtA();
  std::int16_t Err = 0;
  // The tolerance is absolute: a cross-product matrix of very small values counts as singular.
  S->Inv(Err, 1E-8);
  if (Err != 0) return nullptr;
  std::unique_ptr<TqxMatrix> P = S->ProdBABt(*this, Err);
  if (Err != 0) return nullptr;
  return P;
}

std::unique_ptr<TqxMatrix> TqxMatrix::ResidualProjection() const {
  std::unique_ptr<TqxMatrix> P = ProjectionMatrix();
  if (!P) return nullptr;
  for (int i = 1; i <= P->GetNRows(); ++i)
    for (int j = 1; j <= i; ++j) P->Set(i, j, i == j ? 1.0 - P->Get(i, i) : -P->Get(i, j));
  return P;
}
