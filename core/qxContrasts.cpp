/*
 * Fills matrices that recode a factor's N levels as contrasts, and builds orthonormal polynomials
 * over numeric levels for polynomial regression. The contrast and reparametrisation makers take a
 * named, labelled shell from a shared helper and then write their own pattern into it. The
 * polynomial makers and the fit all start from one routine that runs a three-term recurrence in
 * long double. It keeps both the values at the levels and the recurrence's coefficients: the
 * makers copy out the values, while the fit also replays the coefficients to express each
 * polynomial in powers of x.
 */
#include "qxContrasts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxMatrixProd.h"

namespace {

std::string Numbered(const char* Prefix, int k) { return Prefix + std::to_string(k); }

void NameRows(TqxMatrix& R, const char* Prefix) {
  for (int i = 1; i <= R.GetNRows(); ++i) R.SetRowName(i, Numbered(Prefix, i));
}

void NameCols(TqxMatrix& R, const char* Prefix) {
  for (int j = 1; j <= R.GetNCols(); ++j) R.SetColName(j, Numbered(Prefix, j));
}

void SetFormat(TqxMatrix& R, const char* Label, std::uint8_t Width, std::uint8_t Prec) {
  R.SetMLab(Label);
  R.SetColWidth(Width);
  R.SetPrecision(Prec);
}

// The clamp keeps the column count at 0 rather than -1 for N = 0. Callers write only the cells
// that differ from zero and rely on the rest of the new matrix being zero.
std::unique_ptr<TqxGeneral> NewContrasts(int N, const char* Name, const char* ColPrefix) {
  auto R = std::make_unique<TqxGeneral>(N, std::max(N - 1, 0));
  R->SetName(Name);
  NameRows(*R, "Niv_");
  NameCols(*R, ColPrefix);
  return R;
}

// Rows x (N + 1) with columns "M", "t_1" .. "t_N"; unless Indicator, row 1 is the mean row "M".
std::unique_ptr<TqxGeneral> NewReparam(int Rows, int N, const char* Name, bool Indicator = false) {
  auto R = std::make_unique<TqxGeneral>(Rows, N + 1);
  R->SetName(Name);
  R->SetColName(1, "M");
  for (int k = 1; k <= N; ++k) R->SetColName(k + 1, Numbered("t_", k));
  // The indicator form skips this block because its row 1 belongs to level 1, not to the mean.
  if (!Indicator && Rows >= 1) {
    R->SetRowName(1, "M");
    R->Set(1, 1, 1.0);
    for (int k = 1; k <= N; ++k) R->Set(1, k + 1, 1.0 / N);
  }
  return R;
}

// The mean row, then row k + 1 (named Prefix + k) holding contrast k: Elem(k, l) in the column
// of level l; format 9, 5.
template <typename F>
std::unique_ptr<TqxGeneral> ContrastReparam(int N, const char* Name, const char* Label, const char* Prefix, F Elem) {
  std::unique_ptr<TqxGeneral> R = NewReparam(N, N, Name);
  SetFormat(*R, Label, 9, 5);
  for (int k = 1; k <= N - 1; ++k) {
    R->SetRowName(k + 1, Numbered(Prefix, k));
    // Level l sits in column l + 1 because column 1 is "M"; that column is left untouched in
    // contrast rows, so a contrast does not involve the mean.
    for (int l = 1; l <= N; ++l) R->Set(k + 1, l + 1, Elem(k, l));
  }
  return R;
}

// The orthonormal polynomials of degree 1..Degree at the levels x under the weights w (all 1
// when w is absent), with the recurrence's coefficients, for the makers and the fit.
struct TOrthoPolys {
  long double p0 = 0;                           // the constant polynomial's value
  std::vector<std::vector<long double>> Value;  // Value[d - 1][i - 1]: degree d at level i
  std::vector<long double> A, B, c;             // degree d's coefficients at index d - 1
  // Degree d (1..) at level i (1..), as stored.
  double At(int d, int i) const {
    // Rounds to double for storing in a matrix; the fit reads Value directly to keep the long
    // double digits.
    return static_cast<double>(Value[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(i - 1)]);
  }
};

long double Weight(const TqxVec* w, int i) { return w ? static_cast<long double>(w->Get(i)) : 1.0L; }

void CheckSameLength(const TqxVec& x, const TqxVec* Other) {
  if (Other && Other->GetLen() != x.GetLen()) throw ERangeError("Os vetores não possuem o mesmo tamanho");
}

// 1 / sqrt(V), or the arithmetic fault when nothing is left to normalise (V at most a rounding
// residue of zero or below).
long double InvSqrtPositive(long double V) {
  // Written as a negated comparison so that a NaN is refused too.
  if (!(V > 0)) throw EMathError();
  const long double R = 1.0L / std::sqrt(V);
  if (!std::isfinite(R)) throw EMathError();
  return R;
}

// Each degree is x times the previous polynomial, less its projections on the previous two,
// rescaled to unit length. For x = 1, 2, 3 without weights, p0 = 0.5774; degree 1 has A = 2, B =
// 0, c = 1.2247 and values -0.7071, 0, 0.7071. Degree 2 gives 0.4082, -0.8165, 0.4082, and degree
// 3 has nothing left and throws.
TOrthoPolys OrthoPolys(const TqxVec& x, const TqxVec* w, int Degree) {
  CheckSameLength(x, w);
  if (Degree < 0) throw ERangeError("Grau inválido: " + std::to_string(Degree));
  const int n = x.GetLen();
  TOrthoPolys P;
  long double SumW = 0;
  for (int i = 1; i <= n; ++i) SumW += Weight(w, i);
  // An empty x ends here as well, since its weights sum to 0, even when Degree is 0.
  P.p0 = InvSqrtPositive(SumW);
  // p holds the polynomial of degree d - 1 and q that of degree d - 2; q starts at zero because
  // nothing precedes the constant.
  std::vector<long double> p(static_cast<std::size_t>(n), P.p0), q(static_cast<std::size_t>(n), 0.0L);
  for (int d = 1; d <= Degree; ++d) {
    long double A = 0, B = 0, S = 0;
    for (int i = 1; i <= n; ++i) {
      const long double wi = Weight(w, i), xi = x.Get(i), pi = p[static_cast<std::size_t>(i - 1)];
      A += wi * xi * pi * pi;
      B += wi * xi * pi * q[static_cast<std::size_t>(i - 1)];
      S += wi * xi * xi * pi * pi;
    }
    // S is the squared weighted length of x times p, so subtracting the squares of its projections
    // A and B leaves the squared length of the remainder. This holds only while p and q are
    // orthonormal.
    const long double c = InvSqrtPositive(S - A * A - B * B);
    std::vector<long double> r(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      r[k] = c * (static_cast<long double>(x.Get(i)) - A) * p[k] - c * B * q[k];
    }
    // The order matters: q must take the old p before p is overwritten, and p must copy r before r
    // is moved into Value.
    q = p;
    p = r;
    P.Value.push_back(std::move(r));
    P.A.push_back(A);
    P.B.push_back(B);
    P.c.push_back(c);
  }
  return P;
}

// The n x Degree matrix of the polynomials' values (column d: degree d).
std::unique_ptr<TqxGeneral> ValuesOf(const TOrthoPolys& P, int n, int Degree) {
  auto R = std::make_unique<TqxGeneral>(n, Degree);
  for (int d = 1; d <= Degree; ++d)
    for (int i = 1; i <= n; ++i)
      R->Set(i, d, P.At(d, i));
  return R;
}

}  // namespace

// ---- Contrasts ------------------------------------------------------------------------------------

std::unique_ptr<TqxGeneral> MakeHelmertContrasts(int N) {
  std::unique_ptr<TqxGeneral> R = NewContrasts(N, "Helmert", "C_");
  R->SetMLab("Matriz de contrastes de Helmert");
  // Column j compares level j + 1 with the mean of levels 1..j, so it sums to zero: for N = 4,
  // column 2 is -1/2, -1/2, 1, 0.
  for (int j = 1; j <= N - 1; ++j) {
    for (int i = 1; i <= j; ++i) R->Set(i, j, -1.0 / j);
    R->Set(j + 1, j, 1.0);
  }
  return R;
}

std::unique_ptr<TqxGeneral> MakeControlContrasts(int N) {
  std::unique_ptr<TqxGeneral> R = NewContrasts(N, "Controle", "C_");
  for (int j = 1; j <= N - 1; ++j) {
    R->Set(j, j, 1.0);
    R->Set(N, j, -1.0);
  }
  return R;
}

std::unique_ptr<TqxGeneral> MakeBinaryContrasts(int N) {
  std::unique_ptr<TqxGeneral> R = NewContrasts(N, "Experim", "Bin_");
  // These columns do not sum to zero: level 1 is the baseline that the others are measured from.
  for (int j = 1; j <= N - 1; ++j) R->Set(j + 1, j, 1.0);
  return R;
}

// ---- Reparametrisations -----------------------------------------------------------------------------

std::unique_ptr<TqxGeneral> MakeHelmertReparam(int N) {
  return ContrastReparam(N, "LHelmert", "Matriz de reparametrização (MCS) com constrastes de Helemert", "H_",
                         [](int k, int l) { return l <= k ? -1.0 / k : l == k + 1 ? 1.0 : 0.0; });
}

std::unique_ptr<TqxGeneral> MakeIndicatorReparam(int N) {
  std::unique_ptr<TqxGeneral> R = NewReparam(N, N, "LIndic", true);
  SetFormat(*R, "Matriz indicadora MCS", 8, 4);
  for (int i = 1; i <= N; ++i) {
    R->SetRowName(i, Numbered("t_", i));
    R->Set(i, 1, 1.0);
    R->Set(i, i + 1, 1.0);
  }
  return R;
}

std::unique_ptr<TqxGeneral> MakeControlReparam(int N) {
  return ContrastReparam(N, "LControle", "Matriz de reparametrização (MCS) - Desvios com último tratamento", "D_",
                         [N](int k, int l) { return l == k ? 1.0 : l == N ? -1.0 : 0.0; });
}

std::unique_ptr<TqxGeneral> MakeProfileReparam(int N) {
  return ContrastReparam(N, "Perfis", "Matriz de reparametrização (MCS) utilizando perfis", "P_",
                         [](int k, int l) { return l == k ? 1.0 : l == k + 1 ? -1.0 : 0.0; });
}

std::unique_ptr<TqxGeneral> MakeMeanReparam(int N) {
  return ContrastReparam(N, "LMedia", "Matriz de reparametrização (MCS) utilizando contrastes simples", "M_",
                         [N](int k, int l) { return l == k ? (N - 1.0) / N : -1.0 / N; });
}

// ---- Orthonormal polynomials ------------------------------------------------------------------------

std::unique_ptr<TqxGeneral> MakeOrthoPolyContrasts(const TqxVec& x, int Degree) {
  std::unique_ptr<TqxGeneral> R = ValuesOf(OrthoPolys(x, nullptr, Degree), x.GetLen(), Degree);
  R->SetName("PolOrt");
  NameRows(*R, "x_");
  NameCols(*R, "Pol_");
  return R;
}

std::unique_ptr<TqxGeneral> MakeOrthoPolyReparam(const TqxVec& x, int Degree) {
  const int n = x.GetLen();
  // Runs before the matrix is made, so a negative Degree is refused before Degree + 1 is used as a
  // size.
  const TOrthoPolys P = OrthoPolys(x, nullptr, Degree);
  std::unique_ptr<TqxGeneral> R = NewReparam(Degree + 1, n, "L_PolOrt");
  SetFormat(*R, "Matriz de reparametrização utilizando polinômios ortogonais", 9, 5);
  for (int d = 1; d <= Degree; ++d) {
    R->SetRowName(d + 1, Numbered("Pol_", d));
    for (int i = 1; i <= n; ++i)
      R->Set(d + 1, i + 1, P.At(d, i));
  }
  return R;
}

std::unique_ptr<TqxGeneral> MakeWOrthoPolyContrasts(const TqxVec& x, const TqxVec& w, int Degree) {
  std::unique_ptr<TqxGeneral> R = ValuesOf(OrthoPolys(x, &w, Degree), x.GetLen(), Degree);
  R->SetName("WPolOrt");
  NameRows(*R, "Niv_");
  return R;
}

// Because the polynomials are orthonormal under w, each coefficient is just the weighted sum of y
// times that polynomial. No system of equations is solved, and raising the degree leaves the lower
// coefficients unchanged.
std::unique_ptr<TqxGeneral> OrthoPolyFit(const TqxVec& x, const TqxVec& w, const TqxVec& y, int Degree,
                                         std::unique_ptr<TqxMatrix>& Fitted,
                                         std::unique_ptr<TqxDFVec>& SumsOfSquares) {
  CheckSameLength(x, &y);
  // Also checks the length of w and the sign of Degree, which the sizes and loops below depend on.
  const TOrthoPolys P = OrthoPolys(x, &w, Degree);
  const int n = x.GetLen();
  // T(k, m): coefficient of x^m in the orthonormal polynomial of degree k (lower triangle).
  std::vector<std::vector<long double>> T(static_cast<std::size_t>(Degree) + 1);
  auto At = [&T](int k, int m) -> long double {
    // Zero outside the triangle lets the recurrence below ask for degree -1, power -1 or a power
    // above the degree without special cases.
    if (k < 0 || m < 0 || m > k) return 0.0L;
    return T[static_cast<std::size_t>(k)][static_cast<std::size_t>(m)];
  };
  T[0] = {P.p0};
  std::vector<long double> Coef(static_cast<std::size_t>(Degree) + 1);
  long double c0 = 0;
  for (int i = 1; i <= n; ++i) c0 += static_cast<long double>(w.Get(i)) * y.Get(i);
  Coef[0] = c0 * P.p0;
  for (int d = 1; d <= Degree; ++d) {
    const std::size_t k = static_cast<std::size_t>(d - 1);
    const long double c = P.c[k], A = P.A[k], B = P.B[k];
    T[static_cast<std::size_t>(d)].resize(static_cast<std::size_t>(d) + 1);
    // The same recurrence applied to coefficients: multiplying by x moves a coefficient from power
    // m - 1 to m. For x = 1, 2, 3 degree 1 becomes -1.4142 + 0.7071 x.
    for (int m = 0; m <= d; ++m)
      T[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)] =
          -c * A * At(d - 1, m) + c * At(d - 1, m - 1) - c * B * At(d - 2, m);
    long double S = 0;
    for (int i = 1; i <= n; ++i)
      S += static_cast<long double>(w.Get(i)) * y.Get(i) * P.Value[k][static_cast<std::size_t>(i - 1)];
    Coef[static_cast<std::size_t>(d)] = S;
  }
  // Row d + 1 of the fits adds degree d's term to the fit of degree d - 1.
  std::unique_ptr<TqxMatrix> F = NewMatrixOfKind(mkTriangular, Degree + 1);
  std::vector<long double> Fit(static_cast<std::size_t>(Degree) + 1, 0.0L);
  auto SS = TqxDFVec::Create(Degree + 1);
  for (int d = 0; d <= Degree; ++d) {
    const long double cd = Coef[static_cast<std::size_t>(d)];
    for (int m = 0; m <= d; ++m) {
      // Fit carries over between degrees, so lower powers change as terms are added. With x = 1,
      // 2, 3, unit weights and y = 2, 4, 6, the coefficients are 6.9282 and 2.8284; row 1 is 4 and
      // row 2 is 0, 2, that is y = 2x.
      Fit[static_cast<std::size_t>(m)] += cd * At(d, m);
      F->Set(d + 1, m + 1, static_cast<double>(Fit[static_cast<std::size_t>(m)]));
    }
    // Element 1 is the coefficient itself, not its square, so it must not be added to the others
    // as a sum of squares. In the example above the vector is 6.9282, 8.
    SS->Set(d + 1, static_cast<double>(d == 0 ? cd : cd * cd));
  }
  // The outputs are replaced only after the computation, so input refused by the checks above
  // leaves the caller's pointers as they were.
  Fitted = std::move(F);
  SumsOfSquares = std::move(SS);
  return ValuesOf(P, n, Degree);
}
