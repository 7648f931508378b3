// The bracketed root finders: a scan for sign changes, Brent's method, a three-point interpolation.
#include "qxRootFinders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Bounds that keep every loop finite: a non-finite value or a tolerance below the spacing of
// doubles would otherwise spin forever. Normal runs stay far below them.
constexpr int MaxBracketedRootSteps = 200;
constexpr int MaxBrentSteps = 100;

}  // namespace

// NaN fails both comparisons and so gives 0, like an exact zero.
std::int32_t SignOf(double X) { return X > 0.0 ? 1 : (X < 0.0 ? -1 : 0); }

void ScanSignChanges(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1,
                     double X2, std::int32_t N, std::span<double> Lo, std::span<double> Hi, std::int32_t& Count) {
  // Count is the room on entry and the tally on return, so it has to be read here before it is
  // zeroed.
  const std::int64_t Capacity =
      std::min<std::int64_t>({static_cast<std::int64_t>(Count), static_cast<std::int64_t>(Lo.size()),
                              static_cast<std::int64_t>(Hi.size())});
  Count = 0;
  if (N <= 0 || Capacity <= 0) return;
  const double Step = (X2 - X1) / N;
  double X = X1;
  double Previous = F(Context, Upper, X1);
  for (std::int32_t K = 1; K <= N; ++K) {
    X += Step;
    const double V = F(Context, Upper, X);
    if (V * Previous < 0.0) {
      // The bracket's left end is taken back from X by Step, because X has already advanced.
      Lo[Count] = X - Step;
      Hi[Count] = X;
      ++Count;
      if (Count >= Capacity) return;
    }
    Previous = V;
  }
}

// B is the current estimate, A the one before it, and C the end whose value has the opposite sign
// to B's, so the root stays between B and C.
double BrentRoot(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1, double X2,
                 double Tol, std::int32_t& RootStatus) {
  RootStatus = qxRootFound;
  double A = X1, B = X2, C = X2, D = 0.0, E = 0.0;
  double Fa = F(Context, Upper, A), Fb = F(Context, Upper, B);
  if (Fa * Fb > 0.0) {
    RootStatus = SignOf(Fb);
    return 0.0;
  }
  // Giving Fc the sign of Fb makes the first pass set C to A, and D and E to the full width.
  double Fc = Fb;
  for (int Iter = 1; Iter <= MaxBrentSteps; ++Iter) {
    if (Fb * Fc > 0.0) {
      C = A;
      Fc = Fa;
      E = D = B - A;
    }
    if (std::fabs(Fc) < std::fabs(Fb)) {
      A = B;
      B = C;
      C = A;
      Fa = Fb;
      Fb = Fc;
      Fc = Fa;
    }
    // The term in B keeps the smallest step above the spacing of doubles even at Tol = 0.
    const double Tol1 = 2.0 * DBL_EPSILON * std::fabs(B) + 0.5 * Tol;
    const double Xm = 0.5 * (C - B);
    if (std::fabs(Xm) <= Tol1 || Fb == 0.0) return B;
    if (std::fabs(E) >= Tol1 && std::fabs(Fa) > std::fabs(Fb)) {
      const double S = Fb / Fa;
      double P, Q;
      // With A equal to C there are only two distinct points, so the step is a secant; with three
      // it is inverse quadratic.
      if (A == C) {
        P = 2.0 * Xm * S;
        Q = 1.0 - S;
      } else {
        Q = Fa / Fc;
        const double R = Fb / Fc;
        P = S * (2.0 * Xm * Q * (Q - R) - (B - A) * (R - 1.0));
        Q = (Q - 1.0) * (R - 1.0) * (S - 1.0);
      }
      if (P > 0.0) Q = -Q;
      P = std::fabs(P);
      // The step P / Q must stay within about 3/4 of the way from B to C and below half of E, the
      // step before last. With B = 0 and C = 4, Xm is 2 and P / Q must be under 3.
      if (2.0 * P < std::min(3.0 * Xm * Q - std::fabs(Tol1 * Q), std::fabs(E * Q))) {
        E = D;
        D = P / Q;
      } else {
        D = Xm;
        E = D;
      }
    } else {
      D = Xm;
      E = D;
    }
    A = B;
    Fa = Fb;
    B += std::fabs(D) > Tol1 ? D : (Xm >= 0.0 ? Tol1 : -Tol1);
    Fb = F(Context, Upper, B);
  }
  return B;
}

double BracketedRoot(const TqxRootTarget& F, const TqxRootContext& Context, TqxTail Upper, double X1,
                     double X2, double Tol, std::int32_t& RootStatus) {
  RootStatus = qxRootFound;
  // Slots -1, 0, 1 are stored at 0, 1, 2.
  double X[3], Fx[3];
  // The slots sum to zero, so the third is minus the sum of the other two.
  auto S = [](int Slot) { return Slot + 1; };
  X[S(-1)] = X1;
  Fx[S(-1)] = F(Context, Upper, X1);
  X[S(1)] = X2;
  Fx[S(1)] = F(Context, Upper, X2);
  if (Fx[S(-1)] * Fx[S(1)] > 0.0) {
    RootStatus = SignOf(Fx[S(1)]);
    return 0.0;
  }
  if (Fx[S(-1)] == 0.0) return X1;
  if (Fx[S(1)] == 0.0) return X2;
  int I = 0, J = 1, Count = 0, N = 0;
  double G = (X1 + X2) / 2.0;
  for (int Step = 1;; ++Step) {
    if (Step > MaxBracketedRootSteps) {
      RootStatus = qxRootIterationLimit;
      return std::fabs(Fx[S(J)]) < std::fabs(Fx[S(N)]) ? X[S(J)] : X[S(N)];
    }
    X[S(I)] = G;
    Fx[S(I)] = F(Context, Upper, G);
    if (Fx[S(I)] == 0.0) return G;
    if (SignOf(Fx[S(I)]) == SignOf(Fx[S(J)])) {
      // J moves to the other old end, so that J and the new point always bracket the root. From I
      // = 0, J = 1 this gives J = -1, and slot 1 is overwritten next.
      J = -I - J;
      // Once six rounds have kept the same J, Count is no longer reset and every later step
      // bisects.
      if (Count < 6) Count = 0;
    } else {
      ++Count;
    }
    N = I;
    I = -N - J;
    if (std::fabs(X[S(I)] - X[S(J)]) <= Tol || std::fabs(X[S(I)] - X[S(N)]) <= Tol) return G;
    bool Bisect = true;
    if (Count < 6) {
      double W[3];
      for (int M = -1; M <= 1; ++M) {
        if (Fx[S(M)] == 0.0) return X[S(M)];
        const int Next = M == 1 ? -1 : M + 1;
        const int Prev = M == -1 ? 1 : M - 1;
        // These weights give the zero of a fraction (x - r) / (a x + b) through the three points.
        // Values -1, 1, 2 at x = 0, 2, 3 give weights 1, 3, -1 and r = 3 / 3 = 1.
        W[S(M)] = (X[S(Next)] - X[S(Prev)]) / Fx[S(M)];
      }
      double S1 = 0.0, S2 = 0.0;
      for (int M = -1; M <= 1; ++M) {
        S1 += (X[S(M)] - X[S(N)]) * W[S(M)];
        S2 += W[S(M)];
      }
      if (S2 != 0.0 && std::fabs(Fx[S(I)]) > std::fabs(Fx[S(N)])) {
        G = X[S(N)] + S1 / S2;
        // Negating the comparison sends a NaN G to bisection too.
        Bisect = !(std::fabs(G - X[S(N)]) <= std::fabs(X[S(J)] - X[S(N)]) / 2.0);
      }
    }
    if (Bisect) G = (X[S(J)] + X[S(N)]) / 2.0;
  }
}
