#pragma once
// The continued fraction of I_x(a, b), in the flavours its callers take, and Lentz's form of it.
//
// Which caller takes which flavour (BetaSide chooses; Gap: A + 1 times the size of the first
// denominator 1 - (A + B) x / (A + 1)):
//
// | Flavour                                | Taken by, and why                                        |
// |----------------------------------------|----------------------------------------------------------|
// | BetaFraction<long double>, the pair's  | every precise tail (the probabilities, the quantiles'    |
// | table (TFractionTable)                 | exact steps): the first coefficients made once a pair    |
// | BetaFraction<long double, true>, the   | the slow side of a skewed law (SlowBetaSide): Slow goes  |
// | table                                  | on until the rest lies below the tolerance               |
// | BetaFraction<long double> and <long    | a skewed pair near its switch point (Gap < 0.1 (A + 1),  |
// | double, true>, no table                | A > 20 B): the tabled coefficients lost ulps there; and  |
// |                                        | a rough step with Gap < 0.1 (A + 1)                      |
// | BetaFraction<long double, Slow, true>  | t's outer side at a new DF (InPlace): no pair's entry    |
// |                                        | claimed for a shape not met again                        |
// | BetaFraction<long double, false, true, | t's inner side (A = 1/2) at a new DF (HalfA): the        |
// | true>                                  | coefficients without a division                          |
// | BetaFraction<long double, false, true, | t's inner side at a held DF (HalfATabled): those         |
// | true, true>                            | products made once a DF (WithHalfATable)                 |
// | BetaFraction<double>                   | a quantile's rough first steps (not Precise): a guide,   |
// |                                        | not a result                                             |
// | BetaFractionLentz<Slow>                | a first denominator nearly cancelling (Gap < 1e-3        |
// |                                        | (A + 1): large shapes near the mean, a large B with x    |
// |                                        | near 1), where the recurrence loses every digit          |
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>

#include "qxBetaShapes.h"

inline constexpr int MaxFractionSteps = 20000;

// d(2m) and d(2m + 1) of the fraction of I_x(A, B) at x = 1, each quotient taken as it stands.
inline long double EvenFractionStep(long double Al, long double Bl, int M) {
  return M * (Bl - M) / ((Al + (2 * M - 1)) * (Al + 2 * M));
}
inline long double OddFractionStep(long double Al, long double Bl, int M) {
  return -(Al + M) * (Al + Bl + M) / ((Al + 2 * M) * (Al + (2 * M + 1)));
}

// At A = 1/2 the steps' denominators are B's alone: d(2m) = (B - m) m / ((2m - 1/2)(2m + 1/2))
// and d(2m + 1) = -(B + m + 1/2) (m + 1/2) / ((2m + 1/2)(2m + 3/2)), the quotients of m here.
inline constexpr auto HalfAEven = [] {
  std::array<long double, TabledSteps> T{};
  for (int M = 1; M <= TabledSteps; ++M) T[M - 1] = M / ((2 * M - 0.5L) * (2 * M + 0.5L));
  return T;
}();
inline constexpr auto HalfAOdd = [] {
  std::array<long double, TabledSteps> T{};
  for (int M = 1; M <= TabledSteps; ++M) T[M - 1] = -(M + 0.5L) / ((2 * M + 0.5L) * (2 * M + 1.5L));
  return T;
}();

// The whole numbers 0..2 TabledSteps + 1 and the halves m + 1/2, as floats (exact), for the steps
// made in place: their m, 2m - 1, 2m, 2m + 1 and m + 1/2 read from here rather than converted from
// the step's count, which went to memory and back for every use (the same numbers; t at a new DF
// below 15 DF about 2 % less time).
inline constexpr auto StepWholes = [] {
  std::array<float, 2 * TabledSteps + 2> T{};
  for (int M = 0; M < 2 * TabledSteps + 2; ++M) T[M] = static_cast<float>(M);
  return T;
}();
inline constexpr auto StepHalves = [] {
  std::array<float, TabledSteps + 1> T{};
  for (int M = 0; M <= TabledSteps; ++M) T[M] = static_cast<float>(M) + 0.5f;
  return T;
}();

// The coefficients of the first steps of the fraction of I_x(A, B), at x = 1, from the pair's
// entry: each made once, the same whatever call first needs it.
struct TFractionTable {
  TBetaShapes* Pair;
  int Count;
  const long double* Even() const { return Pair->Table.get(); }
  const long double* Odd() const { return Pair->Table.get() + TabledSteps; }
  // Makes the steps' coefficients up to N that the pair has not made yet (in order), out of the
  // fraction's loop (inlined there, it slowed the steps read from the table): the steps made.
  [[gnu::noinline]] int MakeTo(int N) const {
    long double* Table = Pair->Table.get();
    const long double Al = Pair->A, Bl = Pair->B;
    for (int M = Pair->Filled + 1; M <= N; ++M) {
      Table[M - 1] = EvenFractionStep(Al, Bl, M);
      Table[TabledSteps + M - 1] = OddFractionStep(Al, Bl, M);
    }
    Pair->Filled = std::max(Pair->Filled, N);
    return Pair->Filled;
  }
};

inline TFractionTable FractionTable(double A, double B) {
  TBetaShapes& E = ShapesOf(A, B);
  if (!E.Table) E.Table = std::make_unique<long double[]>(2 * TabledSteps);
  return {&E, TabledSteps};
}

// Whether a slowly converging fraction has settled, from its last two relative changes: the rest
// is about Change r / (1 - r), r = Change / Last.
// (Static, as the tails' other templates: file-local to each file that takes it, as when it shared
// one with its callers, so that the compiler keeps its copies specialised to them; shared by
// several files, the gamma fraction's loop spilled an extended value a step.)
template <typename Real>
static bool SlowFractionSettled(Real Change, Real Last) {
  const Real R = Change / Last;
  return R < 1 && Change * R <= (1 - R) * (DBL_EPSILON / 4);
}

// The continued fraction of I_x(a, b): I_x(a, b) = x^a (1-x)^b / (a B(a, b)) * H with
// H = 1 / (1 + d1 / (1 + d2 / (1 + ...))), by the forward recurrence of its numerators and
// denominators (one division for each pair of terms, one for the convergent; rescaled by a power
// of two before they leave the range). Fast for x below about (a + 1) / (a + b + 2). False when
// it does not settle. Table: the first steps' coefficients at x = 1 (one product each, where
// computing them costs two divisions).
//
// Slow (long double only): the fraction converges slowly (x well above that point, on the other
// side of a skewed law), so that what is left after a change below the tolerance is many such
// changes: it goes on until that rest, about the last change times r / (1 - r) with r the ratio
// of the last two changes, is below an eighth of the tolerance.
//
// InPlace (long double, no table): the table's steps with their coefficients made in
// place, for shapes that are not met again.
//
// HalfA (with InPlace, A = 1/2: t's inner side): the first steps' coefficients as (B - m) and
// (B + m + 1/2) times constants of m alone, with no division (and no pair's entry) at any B;
// HalfATabled: those products made beforehand (WithHalfATable, at a held DF), from HalfATable.
template <typename Real, bool Slow = false, bool InPlace = false, bool HalfA = false, bool HalfATabled = false>
static bool BetaFraction(Real A, Real B, Real X, long double& Result, int MaxSteps = MaxFractionSteps,
                  const TFractionTable* Table = nullptr, const long double* HalfATable = nullptr) {
  constexpr Real Eps = 2.0 * DBL_EPSILON;
  constexpr Real Big = 0x1p+500, Small = 0x1p-500;
  const Real Qab = A + B;
  // Convergents n - 1 and n: numerators P, denominators Q of 1 + d1 / (1 + ...). In long double
  // with the table both are scaled by A + 1, which takes the division out of the first one: the
  // chain from x to the result then holds the last division only. (Without the table, on a skewed
  // law's cancelling side, the scaled first step took a point of beta (2.5, 700) from 1.3 to 3.3
  // ulps off.)
  Real P0 = 1, Q0 = 1;                      // n = 0
  Real P1 = 1 - Qab * X / (A + 1), Q1 = 1;  // n = 1
  if (sizeof(Real) > sizeof(double) && (Table || InPlace)) {
    P0 = Q0 = Q1 = A + 1;
    P1 = (A + 1) - Qab * X;
  }
  [[maybe_unused]] Real H = Q1 / P1;  // the last convergent (the double run's test)
  [[maybe_unused]] Real LastChange = 1;  // relative, for Slow
  // Pair M of steps with its coefficients: 1 where the fraction has settled (Result set), -1
  // where it has no value, 0 to go on. Test: whether to look at the change (long double only; the
  // tabled steps look every other pair, their products of the test weighing as much as the steps').
  const auto Step = [&](int M, Real Even, Real Odd, bool Test = true) {
    const Real P2 = P1 + Even * P0, Q2 = Q1 + Even * Q0;
    const Real P3 = P2 + Odd * P1, Q3 = Q2 + Odd * Q1;
    if constexpr (sizeof(Real) > sizeof(double)) {
      // |Q3 / P3 - Q1 / P1| <= Eps |Q3 / P3| with the two products in place of the two divisions
      // (the extended range holds them); the convergent is divided out once, at the end.
      const Real Cross = Test ? Q3 * P1 : 0, Before = Test ? Q1 * P3 : 0;
      P0 = P2;
      Q0 = Q2;
      P1 = P3;
      Q1 = Q3;
      [[maybe_unused]] const Real Change = Slow && Test ? std::fabs(Cross - Before) / std::fabs(Cross) : 0;
      if (Test && std::fabs(Cross - Before) <= Eps * std::fabs(Cross) &&
          (!Slow || SlowFractionSettled(Change, LastChange))) {
        if (P1 == 0) return -1;  // a zero denominator: the fraction has no value
        Result = Q1 / P1;
        return std::isfinite(Result) ? 1 : -1;
      }
      if constexpr (Slow) {
        if (Test) LastChange = Change;
      }
      // A pair of steps multiplies the convergents by at most (a + b + 2)^2: eight pairs cannot
      // leave the extended range from 2^500 for shapes below 1e290.
      if (M % 8 == 0 && (std::fabs(P1) > Big || std::fabs(Q1) > Big)) {
        P0 *= Small;
        Q0 *= Small;
        P1 *= Small;
        Q1 *= Small;
      }
    } else {
      P0 = P2;
      Q0 = Q2;
      P1 = P3;
      Q1 = Q3;
      if (std::fabs(P1) > Big || std::fabs(Q1) > Big) {
        P0 *= Small;
        Q0 *= Small;
        P1 *= Small;
        Q1 *= Small;
      }
      const Real Next = Q1 / P1;
      if (std::fabs(Next - H) <= Eps * std::fabs(Next)) {
        if (!std::isfinite(Next)) return -1;  // a zero denominator: the fraction has no value
        Result = Next;
        return 1;
      }
      H = Next;
    }
    return 0;
  };
  int M = 1;
  if constexpr (InPlace) {
    // The tabled steps without the table: their coefficients made beside the steps as the table
    // makes them (the same numbers), the same pairs tested, so the result is the table's to the bit
    // (HalfA: by its constants instead, whether or not the pair's table holds them).
    const auto Even = [&](int K) -> Real {
      if constexpr (HalfA && HalfATabled)
        return HalfATable[K - 1] * X;
      else if constexpr (HalfA)
        return (B - StepWholes[K]) * HalfAEven[K - 1] * X;
      else
        return StepWholes[K] * (B - StepWholes[K]) / ((A + StepWholes[2 * K - 1]) * (A + StepWholes[2 * K])) * X;
    };
    const auto Odd = [&](int K) -> Real {
      if constexpr (HalfA && HalfATabled)
        return HalfATable[TabledSteps + K - 1] * X;
      else if constexpr (HalfA)
        return (B + StepHalves[K]) * HalfAOdd[K - 1] * X;
      else
        return -(A + StepWholes[K]) * (A + B + StepWholes[K]) / ((A + StepWholes[2 * K]) * (A + StepWholes[2 * K + 1])) * X;
    };
    const int Tabled = std::min(TabledSteps, MaxSteps);
    if constexpr (!Slow && !HalfA) {
      // Steps with divisions: four steps' coefficients at a time in a loop of their own, then
      // those steps (the same numbers, the same pairs tested). Made beside the steps, their
      // divisions waited on the fraction's chain for the x87 registers; t's outer side at a new DF
      // below 15 DF about 10 % less time (0.97 of the calls' at DF 0.5 to 15). HalfA's steps,
      // without divisions, stay beside them: batched, their stores and loads cost 8 % more.
      constexpr int Batch = 4;
      Real Evens[Batch], Odds[Batch];
      while (M + 1 <= Tabled) {
        const int Count = std::min(Batch, (Tabled - M + 1) & ~1);
        for (int K = 0; K < Count; ++K) {
          Evens[K] = Even(M + K);
          Odds[K] = Odd(M + K);
        }
        for (int K = 0; K < Count; K += 2, M += 2) {
          Step(M, Evens[K], Odds[K], false);
          if (const int Done = Step(M + 1, Evens[K + 1], Odds[K + 1])) return Done > 0;
        }
      }
    } else if constexpr (!Slow) {
      for (; M + 1 <= Tabled; M += 2) {
        Step(M, Even(M), Odd(M), false);
        if (const int Done = Step(M + 1, Even(M + 1), Odd(M + 1))) return Done > 0;
      }
    }
    for (; M <= Tabled; ++M)
      if (const int Done = Step(M, Even(M), Odd(M))) return Done > 0;
  }
  // The tabled steps first, in loops of their own (no test of the table per step), each made where
  // the fraction is the first to reach it. In long double (not Slow) two pairs at a time, the
  // change tested after the second: the fraction may run a pair beyond the one where it settled
  // (the same pairs tested whatever the table held before).
  if (Table) {
    const int Tabled = std::min(Table->Count, MaxSteps);
    const long double *Even = Table->Even(), *Odd = Table->Odd();
    // The steps made (the pair's, up to Tabled).
    int Ready = std::min(Table->Pair->Filled, Tabled);
    if constexpr (sizeof(Real) > sizeof(double) && !Slow) {
      if (Ready == 0) {
        // A pair met for the first time: its coefficients made as MakeTo makes them (the same
        // numbers), four steps at a time in a loop of their own, then those steps run from the
        // table. A call per pair of steps spilled the fraction's state from the x87 registers and
        // back; made beside the steps, two at a time, the divisions crowded those registers too
        // (beta probabilities at a new pair of shapes on every call about 4 % slower).
        constexpr int Batch = 4;
        long double* Made = Table->Pair->Table.get();
        const long double Al = Table->Pair->A, Bl = Table->Pair->B;
        while (M + 1 <= Tabled) {
          // An even count of steps: fewer at the table's end.
          const int Last = M + std::min(Batch, (Tabled - M + 1) & ~1) - 1;
          for (int K = M; K <= Last; ++K) {
            Made[K - 1] = EvenFractionStep(Al, Bl, K);
            Made[TabledSteps + K - 1] = OddFractionStep(Al, Bl, K);
          }
          Table->Pair->Filled = Last;
          for (; M < Last; M += 2) {
            Step(M, Made[M - 1] * X, Made[TabledSteps + M - 1] * X, false);
            if (const int Done = Step(M + 1, Made[M] * X, Made[TabledSteps + M] * X)) return Done > 0;
          }
        }
        Ready = Table->Pair->Filled;
      }
      for (;; M += 2) {
        if (M + 1 > Ready) [[unlikely]] {
          if (M + 1 > Tabled) break;
          Ready = Table->MakeTo(M + 1);
        }
        Step(M, Even[M - 1] * X, Odd[M - 1] * X, false);
        if (const int Done = Step(M + 1, Even[M] * X, Odd[M] * X)) return Done > 0;
      }
    }
    for (; M <= Tabled; ++M) {
      if (M > Ready) [[unlikely]]
        Ready = Table->MakeTo(M);
      if (const int Done = Step(M, Even[M - 1] * X, Odd[M - 1] * X)) return Done > 0;
    }
  }
  for (; M <= MaxSteps; ++M) {
    const Real Ne = M * (B - M) * X, De = (A + (2 * M - 1)) * (A + 2 * M);
    const Real No = -(A + M) * (Qab + M) * X, Do = (A + 2 * M) * (A + (2 * M + 1));
    const Real Inv = 1 / (De * Do);
    if (const int Done = Step(M, Ne * Do * Inv, No * De * Inv)) return Done > 0;
  }
  return false;
}

// The same fraction by the modified Lentz method, in long double: two divisions per term more than
// the recurrence, but stable where the terms nearly cancel (x near 1 with a large b, where the
// recurrence loses everything).
template <bool Slow = false>
static bool BetaFractionLentz(long double A, long double B, long double X, long double& Result, int MaxSteps) {
  using Real = long double;
  constexpr Real Tiny = 1e-300;
  constexpr Real Eps = 2.0 * DBL_EPSILON;
  const Real Qab = A + B, Qap = A + 1, Qam = A - 1;
  Real C = 1, D = 1 - Qab * X / Qap;
  if (std::fabs(D) < Tiny) D = Tiny;
  D = 1 / D;
  Real H = D, LastChange = 1;
  for (int M = 1; M <= MaxSteps; ++M) {
    const Real M2 = 2 * M;
    Real Aa = M * (B - M) * X / ((Qam + M2) * (A + M2));
    D = 1 + Aa * D;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = 1 + Aa / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    H *= D * C;
    Aa = -(A + M) * (Qab + M) * X / ((A + M2) * (Qap + M2));
    D = 1 + Aa * D;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = 1 + Aa / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    const Real Del = D * C;
    H *= Del;
    const Real Change = std::fabs(Del - 1);
    if (Change <= Eps && (!Slow || SlowFractionSettled(Change, LastChange))) {
      Result = H;
      return std::isfinite(Result);
    }
    LastChange = Change;
  }
  return false;
}
