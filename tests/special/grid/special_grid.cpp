// The special functions on a fixed dense grid, every result written to the bit: a change that is
// meant to leave the numbers alone (a move, a faster path) is checked by comparing the grid's
// rows before and after it. Also the evaluator of the reference check (special/README.md): with
// --eval it reads calls from its input and writes their results.
//
//   special_grid [rows-file]   the grid: a line per function (name, points, digest of its rows)
//                              and a total; with rows-file every row too (inputs and results as
//                              the bits of the doubles, hexadecimal)
//   special_grid --eval        each input line "Function arg ...", arguments as decimals or
//                              hexadecimal floats; writes "Function result status" a line, the
//                              result as the shortest decimal that reads back as it
//
// The points (about 1.1 million): shapes and degrees of freedom on each side of every switch of
// the probabilities and quantiles, and at random (log-uniform), each with arguments from the
// middle of the law to its far tails (P below 1e-300), both tails; the internal tails the
// quantile searches use (qxExactTails.h); and the probability layer's beta, chi-square, F, t,
// gamma and normal objects. The random draws come from a fixed seed: the same points on every run.
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qxExactTails.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxProbBeta.h"
#include "qxProbGamma.h"
#include "qxProbNormal.h"

namespace {

// ---- Rows: a function's name, its inputs and results, as bits ---------------------------------

struct TRows {
  // Null means the rows are only counted and hashed. Grid opens the file and closes it; this
  // struct just writes to it.
  std::FILE* File = nullptr;
  struct TDigest {
    // The starting value and the multiplier in End are those of the 64-bit FNV-1a hash, so a
    // digest depends on the order of the rows as well as their content.
    std::uint64_t Count = 0, Hash = 0xcbf29ce484222325ULL;
  };
  // Being an ordered map, it lists the functions by name whatever order they first ran in, and the
  // total in Grid is folded in that same order.
  std::map<std::string, TDigest> Digests;
  // The row under construction. Add replaces it, the value writers append to it, and End hashes
  // it, so a row is built as Add, inputs, Sep, results, End.
  std::string Line;

  void Add(const std::string& Name) { Line = Name; }
  // Zero-padding to a fixed width keeps the columns aligned and makes equal bits give equal text.
  void Hex(std::uint64_t Bits, int Digits) {
    char Text[24];
    std::snprintf(Text, sizeof Text, " %0*llx", Digits, static_cast<unsigned long long>(Bits));
    Line += Text;
  }
  TRows& D(double V) {
    // Writing the bits rather than a decimal tells -0 from 0 and one NaN from another; 1.0 gives
    // 3ff0000000000000.
    Hex(std::bit_cast<std::uint64_t>(V), 16);
    return *this;
  }
  // The 80 bits of an extended value (its padding left out), sign and exponent first.
  TRows& L(long double V) {
    // This relies on the x87 layout in little-endian order: the 64-bit mantissa in bytes 0 to 7,
    // then sign and exponent in bytes 8 and 9. The bytes after them are padding with no fixed
    // value, which would make the digest vary. 1.0L gives 3fff 8000000000000000.
    unsigned char Bytes[sizeof(long double)];
    std::memcpy(Bytes, &V, sizeof Bytes);
    std::uint64_t Mantissa = 0, Head = 0;
    std::memcpy(&Mantissa, Bytes, 8);
    Head = Bytes[8] | (static_cast<std::uint64_t>(Bytes[9]) << 8);
    Hex(Head, 4);
    Hex(Mantissa, 16);
    return *this;
  }
  TRows& I(long long V) {
    Line += ' ' + std::to_string(V);
    return *this;
  }
  // The colon divides a row's inputs from its results, so when two grids differ one can see
  // whether the points or the answers moved.
  TRows& Sep() {
    Line += " :";
    return *this;
  }
  // Name picks the digest, while the row's own text starts with the name given to Add; callers
  // pass the same one to both. The digest is then that of the function's lines as they stand in
  // the rows file.
  void End(const std::string& Name) {
    TDigest& G = Digests[Name];
    ++G.Count;
    for (const unsigned char C : Line) G.Hash = (G.Hash ^ C) * 0x100000001b3ULL;
    // The newline is hashed as well, so the boundary between two rows counts.
    G.Hash = (G.Hash ^ '\n') * 0x100000001b3ULL;
    if (File) {
      std::fputs(Line.c_str(), File);
      std::fputc('\n', File);
    }
  }
};

// ---- Deterministic draws (splitmix64) ---------------------------------------------------------

struct TDraws {
  // The one state behind every point of the grid. A draw added, dropped or moved anywhere shifts
  // all the points that come after it.
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t Z = (State += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
  }
  // The top 53 bits scaled by 2^-53 give a value in [0, 1): 0 can occur, and the largest is 1 -
  // 2^-53, so 1 cannot.
  double U() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  double Between(double Lo, double Hi) { return Lo + (Hi - Lo) * U(); }
  // Lo and Hi must be above 0. Each decade gets an equal share: from 1e-300 to 1, half the draws
  // fall below 1e-150. The points pass through std::log and std::exp, so digests made with
  // different math libraries may differ through the inputs alone.
  double LogBetween(double Lo, double Hi) { return std::exp(Between(std::log(Lo), std::log(Hi))); }
  bool Coin() { return (Next() >> 63) != 0; }
};

// Also indexed by K % 2, where 0 is the lower tail and 1 the upper; rows that alternate tails
// write that index.
const TqxTail Tails[] = {TqxTail::Lower, TqxTail::Upper};

// Shapes on each side of the switches: 2^-5 and 1/16 (small shapes), 1/4 to 20 (log-gammas of a
// shape), 1/2, 1, 10, 15, 20, 30 (t), 50 (whole and half-whole powers), 100, 500, 1000, 10^4,
// and beyond.
const double SwitchShapes[] = {1e-5,  1e-3,   0.01,  0.03,  0.03125, 0.0624, 0.0625, 0.07,   0.1,    0.25,
                               0.4999, 0.5,   0.75,  1.0,   1.5,     2.0,    2.5,    3.0,    5.0,    7.0,
                               9.99,  10.0,   10.5,  14.5,  15.0,    19.5,   19.999, 20.0,   20.5,   25.0,
                               30.0,  49.5,   50.0,  60.0,  99.5,    100.0,  150.0,  200.0,  499.0,  500.0,
                               501.0, 999.5,  1000.0, 1500.0, 2000.0, 5000.0, 1e4,   3e4,    1e5,    1e6,
                               1e7};

// x in (0, 1) for a beta law with shapes A and B: from the mean to 45 standard deviations on each
// side, small x down to e^-700 and x near 1.
double BetaPoint(TDraws& R, double A, double B) {
  // Mean and standard deviation of the beta law: A = B = 1 gives 0.5 and sqrt(1 / 12) = 0.2887.
  const double C = A + B, Mean = A / C, Sd = std::sqrt(A * B / (C * C * (C + 1.0)));
  // A rejected point is drawn again together with its branch, so the number of draws varies with
  // the shapes. The loop also ends when one shape is 0: Sd is then 0 and the mean is 0 or 1, so
  // the first branch is rejected each time and the other two supply the point.
  for (;;) {
    const double Pick = R.U();
    double X;
    if (Pick < 0.5)
      X = Mean + R.Between(-45.0, 45.0) * Sd;
    else if (Pick < 0.75)
      X = std::exp(-R.LogBetween(1e-3, 700.0));
    else
      X = 1.0 - std::exp(-R.LogBetween(1e-3, 36.0));
    // Both ends are excluded, which lets F and Smaller divide by 1 - X. The last branch stays
    // below 1 by itself: e^-36 is 2.3e-16, about two steps of a double just under 1.
    if (X > 0.0 && X < 1.0) return X;
  }
}

// One draw in ten lies near 1e-100, half are log-uniform up to 0.5, three in ten crowd towards 1,
// and the rest are uniform. The result stays below 1, as 1 - 1e-16 rounds to 1 - 2^-53.
double ProbabilityPoint(TDraws& R) {
  const double Pick = R.U();
  if (Pick < 0.1) return 1e-100 * R.Between(0.5, 2.0);
  if (Pick < 0.6) return R.LogBetween(1e-300, 0.5);
  if (Pick < 0.9) return 1.0 - R.LogBetween(1e-16, 0.5);
  return R.U();
}

// ---- The public probabilities and quantiles ---------------------------------------------------

void Beta(TRows& W, TDraws& R, double A, double B, int Points) {
  // Both tails are taken at the same X, so a fault of one side shows next to its partner. The
  // other public functions below follow this pattern, with the status last in the row.
  for (int K = 0; K < Points; ++K) {
    const double X = BetaPoint(R, A, B);
    for (const TqxTail T : Tails) {
      std::uint16_t S = 0;
      const double P = BetaProb(X, A, B, T, S);
      W.Add("BetaProb");
      W.D(X).D(A).D(B).I(static_cast<int>(T)).Sep().D(P).I(S);
      W.End("BetaProb");
    }
  }
}

void F(TRows& W, TDraws& R, double N, double M, int Points) {
  for (int K = 0; K < Points; ++K) {
    // If Xb follows the beta law with shapes N/2 and M/2, then M/N * Xb / (1 - Xb) follows F with
    // N and M degrees of freedom, so the beta points serve here too. For N = 2, M = 4 and Xb =
    // 0.5, X is 2.
    const double Xb = BetaPoint(R, N / 2.0, M / 2.0);
    const double X = M / N * (Xb / (1.0 - Xb));
    for (const TqxTail T : Tails) {
      std::uint16_t S = 0;
      const double P = FDistProb(X, N, M, T, S);
      W.Add("FDistProb");
      W.D(X).D(N).D(M).I(static_cast<int>(T)).Sep().D(P).I(S);
      W.End("FDistProb");
    }
  }
}

double TPoint(TDraws& R, double DF) {
  const double Pick = R.U();
  // Drawn before the branches, so a sign is used up even where it is not needed; moving it into
  // the first branch would change every later point.
  const double Sign = R.Coin() ? 1.0 : -1.0;
  if (Pick < 0.35) return Sign * R.LogBetween(1e-10, 1e300);
  // The standard deviation sqrt(DF / (DF - 2)) exists only above 2 degrees of freedom; at or below
  // that the scale is 1. For DF = 4 it is 1.414, so X runs to about 56.6 on each side.
  if (Pick < 0.7) return R.Between(-40.0, 40.0) * (DF > 2.0 ? std::sqrt(DF / (DF - 2.0)) : 1.0);
  return R.Between(-10.0, 10.0);
}

void T(TRows& W, TDraws& R, double DF, int Points) {
  for (int K = 0; K < Points; ++K) {
    const double X = TPoint(R, DF);
    // Four rows a point: two-sided and one-sided, each with both tails.
    for (const TqxSides Sides : {TqxSides::TwoSided, TqxSides::OneSided})
      for (const TqxTail Tail : Tails) {
        std::uint16_t S = 0;
        const double P = TDistProb(X, DF, Sides, Tail, S);
        W.Add("TDistProb");
        W.D(X).D(DF).I(static_cast<int>(Sides)).I(static_cast<int>(Tail)).Sep().D(P).I(S);
        W.End("TDistProb");
      }
  }
}

double ChiPoint(TDraws& R, double DF) {
  const double Pick = R.U();
  if (Pick < 0.5) {
    // The chi-square law has mean DF and variance 2 DF. With DF = 2 the range is -88 to 92, so
    // nearly half of these draws are not positive.
    const double X = DF + R.Between(-45.0, 45.0) * std::sqrt(2.0 * DF);
    if (X > 0.0) return X;
  }
  // Draws rejected above land here too, since their Pick is below 0.5; no new Pick is made.
  if (Pick < 0.8) return R.LogBetween(1e-300, 10.0 * DF + 100.0);
  return R.LogBetween(1e-30, 3.0 * DF + 2000.0);
}

void ChiSqr(TRows& W, TDraws& R, double DF, int Points) {
  for (int K = 0; K < Points; ++K) {
    const double X = ChiPoint(R, DF);
    for (const TqxTail T : Tails) {
      std::uint16_t S = 0;
      const double P = ChiSqrProb(X, DF, T, S);
      W.Add("ChiSqrProb");
      W.D(X).D(DF).I(static_cast<int>(T)).Sep().D(P).I(S);
      W.End("ChiSqrProb");
    }
    std::uint16_t S = 0;
    // A chi-square value X with DF degrees of freedom has the tail of a gamma value X / 2 with
    // shape DF / 2, so this row covers the same law through the other entry. Lg is an input of the
    // call and is written with the inputs.
    const double A = DF / 2.0, Lg = std::lgamma(A);
    const double G = IncompleteGammaProb(X / 2.0, A, Lg, Tails[K % 2], S);
    W.Add("IncompleteGammaProb");
    W.D(X / 2.0).D(A).D(Lg).I(K % 2).Sep().D(G).I(S);
    W.End("IncompleteGammaProb");
  }
}

void Quantiles(TRows& W, TDraws& R, double A, double B, int Points) {
  for (int K = 0; K < Points; ++K) {
    const double P = ProbabilityPoint(R);
    // Every fourth point uses the looser tolerance, so both settings of the search are covered.
    const double Tol = K % 4 == 3 ? 1e-10 : 1e-15;
    for (const TqxTail Tail : Tails) {
      std::uint16_t S = 0;
      double Q = BetaQuantile(P, A, B, Tol, Tail, S);
      W.Add("BetaQuantile");
      W.D(P).D(A).D(B).D(Tol).I(static_cast<int>(Tail)).Sep().D(Q).I(S);
      W.End("BetaQuantile");
      // Shapes A and B of the beta law correspond to 2A and 2B degrees of freedom of F, so both
      // searches work on the same law and the same P.
      Q = FDistQuantile(P, 2.0 * A, 2.0 * B, Tol, Tail, S);
      W.Add("FDistQuantile");
      W.D(P).D(2.0 * A).D(2.0 * B).D(Tol).I(static_cast<int>(Tail)).Sep().D(Q).I(S);
      W.End("FDistQuantile");
    }
  }
}

void OneShapeQuantiles(TRows& W, TDraws& R, double DF, int Points) {
  for (int K = 0; K < Points; ++K) {
    const double P = ProbabilityPoint(R);
    const double Tol = K % 4 == 3 ? 1e-10 : 1e-15;
    for (const TqxTail Tail : Tails) {
      std::uint16_t S = 0;
      double Q = ChiSqrQuantile(P, DF, Tol, Tail, S);
      W.Add("ChiSqrQuantile");
      W.D(P).D(DF).D(Tol).I(static_cast<int>(Tail)).Sep().D(Q).I(S);
      W.End("ChiSqrQuantile");
      for (const TqxSides Sides : {TqxSides::TwoSided, TqxSides::OneSided}) {
        Q = TDistQuantile(P, DF, Tol, Tail, Sides, S);
        W.Add("TDistQuantile");
        W.D(P).D(DF).D(Tol).I(static_cast<int>(Tail)).I(static_cast<int>(Sides)).Sep().D(Q).I(S);
        W.End("TDistQuantile");
      }
    }
    std::uint16_t S = 0;
    // This function takes no tail and no tolerance, so it gets one row a point, with P kept
    // between 0.000001 and 0.999999.
    const double Pp = R.Between(0.000001, 0.999999);
    const double Q = ChiSqrPercentPoint(Pp, DF, std::lgamma(DF / 2.0), S);
    W.Add("ChiSqrPercentPoint");
    W.D(Pp).D(DF).Sep().D(Q).I(S);
    W.End("ChiSqrPercentPoint");
  }
}

void Smaller(TRows& W, TDraws& R) {
  for (int K = 0; K < 40000; ++K) {
    // The first half spreads evenly over -30 to 30; the second is log-uniform in size with a
    // random sign, which reaches the values next to 0.
    const double X = K < 20000 ? R.Between(-30.0, 30.0) : (R.Coin() ? 1.0 : -1.0) * R.LogBetween(1e-300, 40.0);
    W.Add("Erfc");
    W.D(X).Sep().D(Erfc(X));
    W.End("Erfc");
    for (const TqxTail T : Tails) {
      // The factor 1.4 stretches the same points to 42 on each side in the first half and to 56 in
      // the second.
      W.Add("NormalProb");
      W.D(X * 1.4).I(static_cast<int>(T)).Sep().D(NormalProb(X * 1.4, T));
      W.End("NormalProb");
    }
    const double Y = K < 20000 ? R.Between(0.0, 30.0) : R.LogBetween(1e-3, 40.0);
    W.Add("KolmogorovProb");
    W.D(Y).Sep().D(KolmogorovProb(Y));
    W.End("KolmogorovProb");
    const double G = R.LogBetween(1e-25, 1e10);
    W.Add("PeizerPrattG");
    W.D(G).Sep().D(PeizerPrattG(G));
    W.End("PeizerPrattG");
  }
  for (int K = 0; K < 30000; ++K) {
    const double P = ProbabilityPoint(R), Tol = K % 2 ? 1e-10 : 1e-15;
    for (const TqxTail T : Tails) {
      std::uint16_t S = 0;
      const double Q = NormalQuantile(P, Tol, T, S);
      W.Add("NormalQuantile");
      W.D(P).D(Tol).I(static_cast<int>(T)).Sep().D(Q).I(S);
      W.End("NormalQuantile");
    }
    std::uint16_t S = 0;
    // D stays below 0.5. About half the draws are shrunk by a log-uniform factor, so offsets down
    // to around 1e-300 occur as well as ordinary ones.
    const double D = R.Between(0.0, 0.5) * (R.Coin() ? 1.0 : R.LogBetween(1e-300, 1.0));
    const double Q = NormalQuantileAboveMedian(D, S);
    W.Add("NormalQuantileAboveMedian");
    W.D(D).Sep().D(Q).I(S);
    W.End("NormalQuantileAboveMedian");
  }
  // The beta routines of the older interface: the series, the bare fraction, I_x and F's tail.
  for (int K = 0; K < 20000; ++K) {
    const double A = R.LogBetween(0.05, 300.0), B = R.LogBetween(0.05, 300.0);
    const double X = BetaPoint(R, A, B);
    // Lab is the log of Gamma(A + B) / (Gamma(A + 1) Gamma(B + 1)); A = B = 2 gives ln(6 / 4) =
    // 0.405. The declarators are evaluated left to right, so La and Lb must come before it.
    const double La = std::lgamma(A + 1.0), Lb = std::lgamma(B + 1.0), Lab = std::lgamma(A + B) - La - Lb;
    const TqxTail T = Tails[K % 2];
    W.Add("IncompleteBetaSeries");
    W.D(X).D(A).D(B).I(K % 2).Sep().D(IncompleteBetaSeries(X, A, B, La, Lb, Lab, T));
    W.End("IncompleteBetaSeries");
    std::uint16_t S = 0;
    double V = BetaContinuedFraction(A, B, X, S);
    W.Add("BetaContinuedFraction");
    W.D(A).D(B).D(X).Sep().D(V).I(S);
    W.End("BetaContinuedFraction");
    // Every fiftieth call gets X - 1, which is negative and so outside the range of a beta value.
    // The row keeps the unshifted X.
    V = IncompleteBeta(A, B, K % 50 == 0 ? X - 1.0 : X, S);
    W.Add("IncompleteBeta");
    W.D(A).D(B).D(X).Sep().D(V).I(S);
    W.End("IncompleteBeta");
    // The F value that matches X for 2A and 2B degrees of freedom. Every fiftieth call passes it
    // negated, while the row keeps it positive.
    const double Fv = (B / A) * (X / (1.0 - X));
    V = FDistTailProb(2.0 * A, 2.0 * B, K % 50 == 1 ? -Fv : Fv, S);
    W.Add("FDistTailProb");
    W.D(2.0 * A).D(2.0 * B).D(Fv).Sep().D(V).I(S);
    W.End("FDistTailProb");
  }
}

// ---- The internal tails of the quantile searches (qxExactTails.h) -----------------------------

void Internal(TRows& W, TDraws& R) {
  for (int K = 0; K < 30000; ++K) {
    // The first half stays below 1/16, among the small shapes; the second half covers the wide
    // range.
    const double A = K < 15000 ? R.LogBetween(1e-6, 0.0625) : R.LogBetween(1e-3, 1e6);
    const double B = R.LogBetween(1e-4, 1e6);
    long double Lead = 0.0L, Rest = 0.0L;
    // Fills Lead and Rest, which LnLowerTimesShapeBeta takes further down, so it has to run first.
    ShapeLnTimesBetaParts(A, B, Lead, Rest);
    W.Add("ShapeLn");
    W.D(A).D(B).Sep().L(ShapeLn(A, B)).L(ShapeLn(A, 0.0)).L(ShapeLnTimesBeta(A, B)).L(Lead).L(Rest);
    W.L(ShapeLnGammaOnePlus(A));
    // Drawn in the middle of the row and not written to it; the point can still be reproduced
    // because the seed is fixed.
    const double P = ProbabilityPoint(R);
    W.L(LnLowerTimesShapeBeta(P, K % 2 == 1, A, B, Lead, Rest));
    W.End("ShapeLn");
    // Half the values run from the smallest subnormal to nearly the largest double; the other half
    // lie around 1, where a logarithm passes through 0 and relative accuracy is hardest to keep.
    const double X = R.Coin() ? R.LogBetween(4.9e-324, 1.7e308) : R.Between(0.5, 2.0);
    // (LogPairOf below 2^1022: its callers take it below 1.)
    const TDoublePair Pair = X < 0x1p1022 ? LogPairOf(X) : TDoublePair{0.0, 0.0};
    W.Add("Logs");
    // The exponent range passes both ends of a double: e^x rounds to 0 below about -745 and
    // overflows above about 709.8.
    W.D(X).Sep().L(ExtendedLog(X)).D(Pair.Hi).D(Pair.Lo).L(SplitLog(X)).L(ExpToDouble(R.Between(-760.0, 720.0)));
    W.End("Logs");
  }
  for (int K = 0; K < 40000; ++K) {
    const double A = K % 3 == 0 ? SwitchShapes[K % std::size(SwitchShapes)] : R.LogBetween(1e-4, 1e6);
    // Half a chi-square value with 2A degrees of freedom is a gamma value with shape A.
    const double X = ChiPoint(R, 2.0 * A) / 2.0;
    for (const bool Precise : {false, true})
      for (const bool Upper : {false, true}) {
        // The outputs start at 0 so that the row is defined even when the call returns false
        // without setting them; the same holds for the other outputs in this function.
        long double Tail = 0.0L, G = 0.0L;
        bool Complement = false;
        // Odd K hands over the log-gamma and even K passes null, so both ways of calling are
        // covered; K % 2 in the row tells them apart.
        const long double Lg = std::lgamma(static_cast<long double>(A));
        const bool Ok = GammaTailExtended(X, A, K % 2 ? &Lg : nullptr, Precise, Upper, Tail, &G, Complement);
        W.Add("GammaTailExtended");
        W.D(X).D(A).I(K % 2).I(Precise).I(Upper).Sep().I(Ok).L(Tail).L(G).I(Complement);
        W.End("GammaTailExtended");
      }
    if (A < 0.0625) {
      long double Lower = 0.0L, Upper = 0.0L;
      const bool Ok = SmallShapeGammaTails(A, X, ExtendedLog(X), ShapeLnGammaOnePlus(A), Lower, Upper);
      W.Add("SmallShapeGammaTails");
      W.D(A).D(X).Sep().I(Ok).L(Lower).L(Upper);
      W.End("SmallShapeGammaTails");
    }
  }
  for (int K = 0; K < 60000; ++K) {
    const double A = K % 3 == 0 ? SwitchShapes[K % std::size(SwitchShapes)] : R.LogBetween(1e-4, 1e6);
    // K / 3 steps through the table one entry at a time, so each switch shape has its turn as B
    // against a random A.
    const double B = K % 3 == 1 ? SwitchShapes[(K / 3) % std::size(SwitchShapes)] : R.LogBetween(1e-4, 1e6);
    const double X = BetaPoint(R, A, B);
    // The complement and both logs are taken in extended precision. log1p keeps LnY for small X:
    // at 1e-20, 1 - X rounds to 1 and its log would be 0 instead of -1e-20.
    const long double Xl = X, Yl = 1.0L - Xl, LnX = std::log(Xl), LnY = std::log1p(-Xl);
    const long double Lambda = BetaLambda(A, B, X);
    const bool Precise = K % 5 != 0;
    // Wanted runs through -1, 0, 1 and 2. The periods 5, 4 and 7 of the three settings share no
    // factor, so every combination of them comes up within 140 points.
    const int Wanted = K % 4 - 1;
    const bool Exact = K % 7 != 0;
    const TBetaTail T =
        BetaTailExtended(A, B, Xl, Yl, LnX, LnY, ShapeLn(A, B), Precise, Wanted, Exact,
                         BetaCentralShapes(A, B) ? &Lambda : nullptr);
    W.Add("BetaTailExtended");
    W.D(X).D(A).D(B).I(Precise).I(Wanted).I(Exact).Sep().L(Lambda).L(T.Direct).I(T.LowerIsDirect).I(T.Converged);
    // The outcome of both shape tests is part of the row, so a switch that moves changes the
    // digest even where the two methods agree to the bit.
    W.I(BetaAsymptoticShapes(A, B)).I(BetaCentralShapes(A, B));
    W.End("BetaTailExtended");
    // The asymptotic tail is called only for shapes that its own test accepts.
    if (BetaAsymptoticShapes(A, B)) {
      TBetaTail U;
      long double LnPre = 0.0L;
      const bool Ok = BetaAsymptoticTail(A, B, Lambda, U, &LnPre);
      W.Add("BetaAsymptoticTail");
      W.D(X).D(A).D(B).Sep().I(Ok).L(U.Direct).I(U.LowerIsDirect).L(LnPre);
      W.End("BetaAsymptoticTail");
    }
    if (A < 0.0625) {
      long double Lower = 0.0L, Upper = 0.0L, E = 0.0L;
      const bool Ok = SmallShapeBetaTails(A, B, Xl, LnX, ShapeLnTimesBeta(A, B), Lower, Upper);
      // The log form runs on the same point as the plain tails and shares their row, so the two
      // can be compared.
      const bool OkLog = SmallShapeBetaLog(A, B, Xl, LnX, E);
      W.Add("SmallShapeBetaTails");
      W.D(X).D(A).D(B).Sep().I(Ok).L(Lower).L(Upper).I(OkLog).L(E);
      W.End("SmallShapeBetaTails");
    }
  }
  for (int K = 0; K < 40000; ++K) {
    const double DF = K % 3 == 0 ? 2.0 * SwitchShapes[K % std::size(SwitchShapes)] : R.LogBetween(1e-5, 1e8);
    const double X = TPoint(R, DF);
    long double Outer = 0.0L, Inner = 0.0L, LnDensity = 0.0L;
    double Density = 0.0;
    const bool Ok = StudentTailsExtended(X, DF, Outer, Inner, LnDensity, Density);
    W.Add("StudentTailsExtended");
    W.D(X).D(DF).Sep().I(Ok).L(Outer).L(Inner).L(LnDensity).D(Density).L(StudentLnDensity0(DF));
    W.End("StudentTailsExtended");
  }
}

// ---- The probability layer's objects ----------------------------------------------------------

template <typename TLaw>
void Law(TRows& W, TDraws& R, const char* Name, TLaw& Law, double Mean, double Sd, double Lo, double Hi,
         int Points) {
  for (int K = 0; K < Points; ++K) {
    // Drawn for every K, even when the next line replaces it.
    double X = Mean + R.Between(-30.0, 30.0) * Sd;
    // Every third point is instead uniform over Lo to Hi or a fraction of the mean down to 1e-200.
    // For the laws centred on 0 that fraction gives exactly 0, the centre itself.
    if (K % 3 == 0) X = R.Coin() ? Lo + (Hi - Lo) * R.U() : Mean * R.LogBetween(1e-200, 1.0);
    const double P = ProbabilityPoint(R);
    for (const bool Upper : {false, true}) {
      // The tail is a setting of the object, not an argument, so it must be set before the calls;
      // the object is left on the upper tail.
      Law.UpperTail = Upper;
      W.Add(Name);
      W.D(X).D(P).I(Upper).Sep();
      // A refusal is a result like any other, and the row records it in place of the number.
      // Probability and Quantile are caught apart, so one raising does not lose the other's value.
      try {
        W.D(Law.Probability(X));
      } catch (const std::exception&) {
        W.Line += " raised";
      }
      try {
        W.D(Law.Quantile(P));
      } catch (const std::exception&) {
        W.Line += " raised";
      }
      W.D(Law.Density(X));
      W.End(Name);
    }
  }
}

void Laws(TRows& W, TDraws& R) {
  for (int K = 0; K < 400; ++K) {
    const double A = K < 200 ? SwitchShapes[K % std::size(SwitchShapes)] : R.LogBetween(0.01, 1e5);
    // 7 shares no factor with the table's 51 entries, so B reaches each of them, in another order
    // than A: K = 1 pairs 1e-3 with 0.07. A table whose length is a multiple of 7 would break
    // this.
    const double B = K < 200 ? SwitchShapes[(K * 7) % std::size(SwitchShapes)] : R.LogBetween(0.01, 1e5);
    const double C = A + B;
    TqxProbBeta Beta(A, B);
    Law(W, R, "TqxProbBeta", Beta, A / C, std::sqrt(A * B / (C * C * (C + 1.0))), 0.0, 1.0, 25);
    TqxProbF F(2.0 * A, 2.0 * B);
    // The mean of F with 2B denominator degrees of freedom is B / (B - 1) and exists only for B >
    // 1. It also serves as the spread: B = 2 gives 2 for both.
    const double Fm = B > 1.0 ? B / (B - 1.0) : 1.0;
    Law(W, R, "TqxProbF", F, Fm, Fm, 0.0, 10.0 * Fm, 25);
    TqxProbTStudent T(2.0 * A);
    T.OneSided = K % 2 == 0;
    // The variance of t with 2A degrees of freedom is A / (A - 1), finite only for A > 1; 3 stands
    // in for the standard deviation otherwise.
    Law(W, R, "TqxProbTStudent", T, 0.0, A > 1.0 ? std::sqrt(A / (A - 1.0)) : 3.0, -1e10, 1e10, 25);
    TqxProbChiSqr Chi(2.0 * A);
    Law(W, R, "TqxProbChiSqr", Chi, 2.0 * A, 2.0 * std::sqrt(A), 0.0, 20.0 * A + 50.0, 25);
    TqxProbGamma Gamma(A);
    Law(W, R, "TqxProbGamma", Gamma, A, std::sqrt(A), 0.0, 20.0 * A + 50.0, 25);
  }
  TqxProbStdNormal Normal;
  Law(W, R, "TqxProbStdNormal", Normal, 0.0, 1.0, -40.0, 40.0, 5000);
}

int Grid(const char* Path) {
  TRows W;
  // Without a path nothing is opened and only the digests are printed. A path that cannot be
  // written ends the run before any point is computed.
  if (Path && !(W.File = std::fopen(Path, "w"))) {
    std::cerr << "special_grid: cannot write " << Path << "\n";
    return 2;
  }
  // One generator runs through all the calls below, so their order and point counts are part of
  // the grid. A group added at the end leaves the earlier points as they were.
  TDraws R{0x5eed0001ULL};
  std::vector<double> Shapes(std::begin(SwitchShapes), std::end(SwitchShapes));
  // Pairs of switch shapes, then random pairs (log-uniform, 1e-4 to 1e7).
  for (const double A : Shapes)
    for (const double B : Shapes) Beta(W, R, A, B, 40);
  for (int K = 0; K < 2000; ++K) Beta(W, R, R.LogBetween(1e-4, 1e7), R.LogBetween(1e-4, 1e7), 20);
  for (const double A : Shapes)
    for (const double B : Shapes) F(W, R, 2.0 * A, 2.0 * B, 16);
  for (int K = 0; K < 1000; ++K) F(W, R, R.LogBetween(1e-3, 1e7), R.LogBetween(1e-3, 1e7), 16);
  // Degrees of freedom <= 0: the infinite side.
  for (const double A : Shapes) {
    F(W, R, 2.0 * A, 0.0, 4);
    F(W, R, 0.0, 2.0 * A, 4);
  }
  for (const double A : Shapes) T(W, R, 2.0 * A, 400);
  for (int Df = 1; Df <= 40; ++Df) T(W, R, Df, 400);
  for (int K = 0; K < 1500; ++K) T(W, R, R.LogBetween(1e-6, 1e9), 20);
  T(W, R, 0.0, 400);
  for (const double A : Shapes) ChiSqr(W, R, 2.0 * A, 400);
  for (int K = 0; K < 3000; ++K) ChiSqr(W, R, R.LogBetween(1e-5, 1e9), 10);
  // A takes the even entries and B the odd ones: 26 * 25 = 650 pairs instead of 51 * 51 = 2601.
  for (std::size_t I = 0; I < Shapes.size(); I += 2)
    for (std::size_t J = 1; J < Shapes.size(); J += 2) Quantiles(W, R, Shapes[I], Shapes[J], 4);
  for (int K = 0; K < 15000; ++K) Quantiles(W, R, R.LogBetween(0.01, 1e6), R.LogBetween(0.01, 1e6), 2);
  for (const double A : Shapes) OneShapeQuantiles(W, R, 2.0 * A, 60);
  for (int K = 0; K < 20000; ++K) OneShapeQuantiles(W, R, R.LogBetween(1e-3, 1e8), 2);
  Smaller(W, R);
  Internal(W, R);
  Laws(W, R);
  if (W.File) std::fclose(W.File);
  std::uint64_t Count = 0, Hash = 0xcbf29ce484222325ULL;
  for (const auto& [Name, G] : W.Digests) {
    std::printf("%-28s %9llu %016llx\n", Name.c_str(), static_cast<unsigned long long>(G.Count),
                static_cast<unsigned long long>(G.Hash));
    Count += G.Count;
    // The total folds in each function's digest as one 64-bit word, so a change in any single row
    // is expected to show in the last line too.
    Hash = (Hash ^ G.Hash) * 0x100000001b3ULL;
  }
  std::printf("%-28s %9llu %016llx\n", "total", static_cast<unsigned long long>(Count),
              static_cast<unsigned long long>(Hash));
  return 0;
}

// ---- --eval: one call a line ------------------------------------------------------------------

bool Number(const std::string& Text, double& V) {
  // std::from_chars takes no 0x prefix in its hexadecimal format, so the prefix is skipped and a
  // minus sign before it applied afterwards: -0x1.8p1 is read as 1.8p1 = 3 and becomes -3.
  if (Text.size() > 2 && (Text.rfind("0x", 0) == 0 || Text.rfind("-0x", 0) == 0)) {
    const bool Minus = Text[0] == '-';
    const char* First = Text.data() + (Minus ? 3 : 2);
    const auto R = std::from_chars(First, Text.data() + Text.size(), V, std::chars_format::hex);
    if (Minus) V = -V;
    return R.ec == std::errc() && R.ptr == Text.data() + Text.size();
  }
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), V);
  // The whole word must be consumed and the value must fit a double: 1.5x and 1e400 are both
  // refused.
  return R.ec == std::errc() && R.ptr == Text.data() + Text.size();
}

int Eval() {
  std::string Line;
  while (std::getline(std::cin, Line)) {
    std::istringstream Fields(Line);
    std::string Name, Word;
    Fields >> Name;
    std::vector<double> V;
    // An empty line counts as a bad one and still gets its answer, so output lines match input
    // lines one for one.
    bool Ok = !Name.empty();
    while (Ok && Fields >> Word) {
      double X = 0.0;
      Ok = Number(Word, X);
      V.push_back(X);
    }
    // A missing argument reads as 0 and extra ones are ignored. For a tail 0 means lower, and for
    // the sides it means two-sided.
    const auto Arg = [&](std::size_t I) { return I < V.size() ? V[I] : 0.0; };
    const auto Tail = [&](std::size_t I) { return Arg(I) != 0.0 ? TqxTail::Upper : TqxTail::Lower; };
    const auto Sides = [&](std::size_t I) { return Arg(I) != 0.0 ? TqxSides::OneSided : TqxSides::TwoSided; };
    // Stays 0 for the functions that report no status, and for a line that could not be read or
    // names no known function. Such a line comes back as its name with a question mark in front,
    // then 0 0.
    std::uint16_t S = 0;
    double Result = 0.0;
    if (!Ok)
      Name = "?" + Name;
    else if (Name == "BetaProb")
      Result = BetaProb(Arg(0), Arg(1), Arg(2), Tail(3), S);
    else if (Name == "FDistProb")
      Result = FDistProb(Arg(0), Arg(1), Arg(2), Tail(3), S);
    else if (Name == "TDistProb")
      Result = TDistProb(Arg(0), Arg(1), Sides(2), Tail(3), S);
    else if (Name == "ChiSqrProb")
      Result = ChiSqrProb(Arg(0), Arg(1), Tail(2), S);
    else if (Name == "IncompleteGammaProb")
      Result = IncompleteGammaProb(Arg(0), Arg(1), std::lgamma(Arg(1)), Tail(2), S);
    else if (Name == "NormalProb")
      Result = NormalProb(Arg(0), Tail(1));
    else if (Name == "Erfc")
      Result = Erfc(Arg(0));
    else if (Name == "KolmogorovProb")
      Result = KolmogorovProb(Arg(0));
    else if (Name == "NormalQuantile")
      Result = NormalQuantile(Arg(0), 1e-15, Tail(1), S);
    else if (Name == "ChiSqrQuantile")
      Result = ChiSqrQuantile(Arg(0), Arg(1), 1e-15, Tail(2), S);
    else if (Name == "BetaQuantile")
      Result = BetaQuantile(Arg(0), Arg(1), Arg(2), 1e-15, Tail(3), S);
    else if (Name == "FDistQuantile")
      Result = FDistQuantile(Arg(0), Arg(1), Arg(2), 1e-15, Tail(3), S);
    else if (Name == "TDistQuantile")
      Result = TDistQuantile(Arg(0), Arg(1), 1e-15, Tail(2), Sides(3), S);
    else
      Name = "?" + Name;
    // The shortest decimal that reads back as the same double.
    char Text[64];
    // Without a precision std::to_chars writes the shortest text that reads back exactly, at most
    // some 24 characters for a double, so the buffer cannot run short.
    const auto End = std::to_chars(Text, Text + sizeof Text, Result).ptr;
    std::cout << Name << ' ' << std::string(Text, End) << ' ' << S << '\n';
  }
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  // Only the exact word --eval selects the evaluator; any other first argument is taken as the
  // path of the rows file.
  if (Argc > 1 && std::strcmp(Argv[1], "--eval") == 0) return Eval();
  return Grid(Argc > 1 ? Argv[1] : nullptr);
}
