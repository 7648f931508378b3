// The probabilities where each call brings a shape not met before (a table of p-values over many
// tests, a simulation): the expansions' coefficients hold for every shape and a call makes only
// what it needs of its own, keeping it per thread for the next call at that shape. The values at
// shapes that are no whole or half-whole numbers, each met once, against 50-digit values; the same
// doubles whatever a thread made of a shape before (fewer terms, or more, for another point); and
// the ratio Gamma(z + 1/2) / Gamma(z) that the t's constants come from; -ln B(A, B) of two small
// shapes; ln Gamma of the small shapes that the gamma tails take it for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "qxExactTails.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxHalfGammaRatio.h"

namespace qxnewshapes {

enum TKind { Chi, T, Beta, F };

// Distance in units of the last place of the expected value.
double UlpsOff(double Actual, double Expected) {
  if (Actual == Expected) return 0.0;
  const double Size = std::max(std::fabs(Expected), DBL_MIN);
  return std::fabs(Actual - Expected) / (std::nextafter(Size, INFINITY) - Size);
}

double Tail(TKind Kind, double X, double A, double B, TqxTail Upper, std::uint16_t& S) {
  switch (Kind) {
    case Chi: return ChiSqrProb(X, A, Upper, S);
    case T: return TDistProb(X, A, TqxSides::TwoSided, Upper, S);
    case Beta: return BetaProb(X, A, B, Upper, S);
    case F: return FDistProb(X, A, B, Upper, S);
  }
  return 0.0;
}

// A tail that must come out as the correctly rounded double, with status OK.
struct TExactTail { TKind Kind; double X, A, B; TqxTail Side; double Expected; };
template <std::size_t N>
void ExpectExactTails(const TExactTail (&Cases)[N]) {
  for (const auto& C : Cases) {
    std::uint16_t S = 0;
    EXPECT_EQ(Tail(C.Kind, C.X, C.A, C.B, C.Side, S), C.Expected) << C.X << ", " << C.A << ", " << C.B;
    EXPECT_EQ(S, qxpsOk);
  }
}

// Expected values: mpmath at 70 digits on the exact doubles. Chi-square: P(DF/2, X/2) by its
// series x^a e^-x / Gamma(a + 1) sum x^k / ((a + 1)...(a + k)), Q its complement. Beta, F and t:
// the regularized incomplete beta by its continued fraction (modified Lentz, to 1e-55) on the
// side where it converges quickly, the other tail its complement; F at its beta variable
// A F / (A F + B) with shapes DF/2, t at t^2 / (DF + t^2) with shapes 1/2 and DF/2 (Lower
// P(|T| <= t), Upper P(|T| > t)).
struct TRow {
  TKind Kind;
  double X, A, B;
  double Lower, Upper;
} const Rows[] = {
      // chi-square: shapes 10.185 to 1.65e6, 0.3 and -2 and 4.5 standard deviations from the mean, and at
      // shape 12.3 far below it (|eta| near 1, where most columns of the expansion count) and far above
      {Chi, 22.284836807667954, 20.37, 0, 0.65357112003593622516, 0.34642887996406377484},
      {Chi, 7.604421282213643, 20.37, 0, 0.0047799273632047752035, 0.9952200726367952248},
      {Chi, 49.0925521150193, 20.37, 0, 0.99964128920150493925, 0.00035871079849506074521},
      {Chi, 99.26804301572615, 95.13, 0, 0.63455468178258420791, 0.36544531821741579209},
      {Chi, 67.54304656182563, 95.13, 0, 0.014448761557139316459, 0.98555123844286068354},
      {Chi, 157.2006452358923, 95.13, 0, 0.99993493483886252173, 6.506516113747827155e-5},
      {Chi, 1249.474114408899, 1234.567, 0, 0.62255742309596873515, 0.37744257690403126485},
      {Chi, 1135.1862372740077, 1234.567, 0, 0.020534800732264973, 0.979465199267735027},
      {Chi, 1458.173716133483, 1234.567, 0, 0.99999009701926181799, 9.9029807381820120104e-6},
      {Chi, 54419.97273964651, 54321.09, 0, 0.61861315405193364373, 0.38138684594806635627},
      {Chi, 53661.871735689914, 54321.09, 0, 0.022421536671824322545, 0.97757846332817567746},
      {Chi, 55804.331094697685, 54321.09, 0, 0.9999959344123574518, 4.0655876425481991821e-6},
      {Chi, 3300771.4140364625, 3300000.7, 0, 0.61800148098075342766, 0.38199851901924657234},
      {Chi, 3294862.6064235847, 3300000.7, 0, 0.022708083691005304719, 0.97729191630899469528},
      {Chi, 3311561.4105469347, 3300000.7, 0, 0.99999652175224224992, 3.4782477577500831208e-6},
      {Chi, 2.3, 24.6, 0, 1.8843429659883387286e-9, 0.99999999811565703401},
      {Chi, 60.0, 24.6, 0, 0.99991393547470256485, 8.6064525297435150333e-5},
      // t: below 30 degrees of freedom (the fraction, its density constant from the product of quotients),
      // from 30 on (the expansion, its constants from their series); t = 0.05 takes the inner series
      {T, 0.05, 0.7, 0, 0.029433874065611603002, 0.970566125934388397},
      {T, 1.3, 0.7, 0, 0.52167469792082016818, 0.47832530207917983182},
      {T, 4.0, 0.7, 0, 0.76665547941462865057, 0.23334452058537134943},
      {T, 0.05, 3.3, 0, 0.037002585277925335281, 0.96299741472207466472},
      {T, 1.3, 3.3, 0, 0.72304544861283774998, 0.27695455138716225002},
      {T, 4.0, 3.3, 0, 0.97658784771243037217, 0.023412152287569627828},
      {T, 0.05, 17.9, 0, 0.039323903360592378638, 0.96067609663940762136},
      {T, 1.3, 17.9, 0, 0.78990734087583695676, 0.21009265912416304324},
      {T, 4.0, 17.9, 0, 0.99915210404170712617, 0.00084789595829287382759},
      {T, 0.05, 29.5, 0, 0.039540599975317125696, 0.9604594000246828743},
      {T, 1.3, 29.5, 0, 0.79633276880877336631, 0.20366723119122663369},
      {T, 4.0, 29.5, 0, 0.99960926934923059844, 0.00039073065076940155569},
      {T, 0.05, 30.5, 0, 0.039551600252894343126, 0.96044839974710565687},
      {T, 1.3, 30.5, 0, 0.79665991110887863659, 0.20334008889112136341},
      {T, 4.0, 30.5, 0, 0.99962662054973959596, 0.0003733794502604040446},
      {T, 0.05, 77.7, 0, 0.03974930213160557603, 0.96025069786839442397},
      {T, 1.3, 77.7, 0, 0.80255575368902556227, 0.19744424631097443773},
      {T, 4.0, 77.7, 0, 0.99985659779832315645, 0.0001434022016768435455},
      {T, 0.05, 1234.5, 0, 0.039869523392628654877, 0.96013047660737134512},
      {T, 1.3, 1234.5, 0, 0.80615636237746664641, 0.19384363762253335359},
      {T, 4.0, 1234.5, 0, 0.9999328948547585454, 6.7105145241454602898e-5},
      {T, 0.05, 250000.3, 0, 0.039877571732810475696, 0.9601224282671895243},
      {T, 1.3, 250000.3, 0, 0.80639783227954443866, 0.19360216772045556134},
      {T, 4.0, 250000.3, 0, 0.99993663931358673384, 6.3360686413266161538e-5},
      // beta, two large shapes: ratios D2 / D1^2 below 1 and above, 0.3, -1, 2 and -4.5 standard deviations
      {Beta, 0.31738649793614887, 150.5, 333.3, 0.6220266631381407267, 0.3779733368618592733},
      {Beta, 0.2900538259507452, 150.5, 333.3, 0.1588505322920831512, 0.8411494677079168488},
      {Beta, 0.3531292228401383, 150.5, 333.3, 0.97533087842087553222, 0.024669121579124467776},
      {Beta, 0.2164658629131199, 150.5, 333.3, 7.2299642215586500389e-7, 0.99999927700357784413},
      {Beta, 0.012449765640685636, 1234.5, 98765.4, 0.62113693905784889089, 0.37886306094215110911},
      {Beta, 0.011995834692768043, 1234.5, 98765.4, 0.15862437132391029239, 0.84137562867608970761},
      {Beta, 0.01304336764950095, 1234.5, 98765.4, 0.97576352673876820729, 0.024236473261231792713},
      {Beta, 0.010773712909912985, 1234.5, 98765.4, 1.3361739380538463398e-6, 0.99999866382606194615},
      {Beta, 0.501324695020799, 5000.25, 5003.75, 0.61790391162163188991, 0.38209608837836811009},
      {Beta, 0.49482631980938513, 5000.25, 5003.75, 0.15866734734856449355, 0.84133265265143550645},
      {Beta, 0.5098225702972634, 5000.25, 5003.75, 0.97725218969858804775, 0.02274781030141195225},
      {Beta, 0.4773306942401938, 5000.25, 5003.75, 3.3660555097198159209e-6, 0.99999663394449028018},
      // beta, one large shape and one small with x near 1: the expansion in incomplete gammas and the fraction
      {Beta, 0.99969, 20000.5, 7.3, 0.61919828528439585487, 0.38080171471560414513},
      {Beta, 0.9988, 20000.5, 7.3, 1.9341497325355259663e-5, 0.99998065850267464474},
      {Beta, 0.998, 60.5, 0.3, 0.4254044424024799625, 0.5745955575975200375},
      {Beta, 0.97, 60.5, 0.3, 0.027276344774983752664, 0.97272365522501624734},
      // F, one large degree of freedom and one small (a half-whole shape: the finite sums)
      {F, 0.7, 40000.6, 9.0, 0.16922166547447660787, 0.83077833452552339213},
      {F, 1.3, 40000.6, 9.0, 0.64512736101216433933, 0.35487263898783566067},
      {F, 3.1, 40000.6, 9.0, 0.96800280167332393189, 0.031997198326676068115},
      {F, 0.25, 7.0, 30001.4, 0.027629811081886222537, 0.97237018891811377746},
};

}  // namespace qxnewshapes

// Each row at a shape met for the first time: within an ulp for the chi-square (as at any shape),
// four for the others (as at large shapes).
TEST(ProbNewShapes, TailsAtShapesMetOnce) {
  using namespace qxnewshapes;
  for (const TRow& R : Rows)
    for (const TqxTail Upper : {TqxTail::Lower, TqxTail::Upper}) {
      std::uint16_t S = 99;
      const double P = Tail(R.Kind, R.X, R.A, R.B, Upper, S);
      const double Expected = Upper == TqxTail::Upper ? R.Upper : R.Lower;
      EXPECT_LE(UlpsOff(P, Expected), R.Kind == Chi ? 1.0 : 4.0)
          << "kind " << R.Kind << " x = " << R.X << " (" << R.A << ", " << R.B << ") tail " << static_cast<int>(Upper)
          << ": " << P << " against " << Expected;
    }
}

// A thread keeps what it made of a shape (the gamma expansion's column sums, the beta expansion's
// coefficients, the t's constants, the fraction's steps, the large-and-small expansion's d_n) and
// makes more where a later point needs more: every row's points in one order here, in the
// reverse order in a fresh thread, and in a third thread each row's points after the rows'
// points of the other order have filled every entry: the same doubles.
TEST(ProbNewShapes, SameValuesWhateverAThreadMadeBefore) {
  using namespace qxnewshapes;
  // Each shape with points from the mean to the far tails (more columns, coefficients, steps).
  struct TShape { TKind Kind; double A, B; std::vector<double> X; };
  std::vector<TShape> Shapes;
  for (int K = 0; K < 12; ++K) {
    const double DF = 20.4 * std::pow(2.3, K), Sd = std::sqrt(2.0 * DF);
    Shapes.push_back({Chi, DF, 0.0, {DF, DF + 0.3 * Sd, DF - 3.0 * Sd, DF + 6.0 * Sd, std::max(DF - 9.0 * Sd, 0.05 * DF)}});
    const double Nu = 0.7 * std::pow(2.1, K);
    Shapes.push_back({T, Nu, 0.0, {0.04, 0.3, 1.5, 4.0, 12.0}});
    const double A = 120.3 * std::pow(1.9, K), B = 170.7 * std::pow(1.7, K), M = A / (A + B);
    const double Sb = std::sqrt(A * B / ((A + B) * (A + B) * (A + B + 1.0)));
    // 4.8 standard deviations: near the edge of the uniform expansion (zeta^2 up to min(A, B) / 25),
    // where its sum runs past the coefficients first made.
    Shapes.push_back({Beta, A, B, {M, M + 0.5 * Sb, M - 2.5 * Sb, M + 4.8 * Sb, M - 4.8 * Sb, M - 6.0 * Sb}});
    const double Large = 1.0e4 * std::pow(1.7, K) + 0.5, Small = 0.3 + 1.7 * K;
    Shapes.push_back({Beta, Large, Small, {1.0 - 0.5 * Small / Large, 1.0 - 3.0 * Small / Large, 1.0 - 0.01, 0.96}});
    Shapes.push_back({F, 2.0 * Large, 2.0 * K + 3.0, {0.4, 1.0, 2.2, 6.0}});
    Shapes.push_back({Beta, 3.1 + K, 7.7 + 3.0 * K, {0.05, 0.2, 0.4, 0.7}});
  }
  const auto Values = [&](bool Reverse, bool FillFirst) {
    if (FillFirst)
      for (const TShape& Sh : Shapes)
        for (std::size_t I = 0; I < Sh.X.size(); ++I) {
          std::uint16_t S = 0;
          Tail(Sh.Kind, Sh.X[Reverse ? I : Sh.X.size() - 1 - I], Sh.A, Sh.B, TqxTail::Upper, S);
        }
    std::vector<double> V;
    for (const TShape& Sh : Shapes) {
      const std::size_t First = V.size();
      V.resize(First + 2 * Sh.X.size());
      for (std::size_t J = 0; J < Sh.X.size(); ++J) {
        const std::size_t I = Reverse ? Sh.X.size() - 1 - J : J;
        std::uint16_t S = 0;
        V[First + 2 * I] = Tail(Sh.Kind, Sh.X[I], Sh.A, Sh.B, TqxTail::Lower, S);
        V[First + 2 * I + 1] = Tail(Sh.Kind, Sh.X[I], Sh.A, Sh.B, TqxTail::Upper, S);
      }
    }
    return V;
  };
  const std::vector<double> Here = Values(false, false);
  std::vector<double> Reversed, Filled;
  std::thread([&] { Reversed = Values(true, false); }).join();
  std::thread([&] { Filled = Values(false, true); }).join();
  ASSERT_EQ(Here.size(), Reversed.size());
  ASSERT_EQ(Here.size(), Filled.size());
  for (std::size_t I = 0; I < Here.size(); ++I) {
    EXPECT_EQ(Here[I], Reversed[I]) << I;
    EXPECT_EQ(Here[I], Filled[I]) << I;
  }
}

// ln Gamma(A) of the shapes below 20 that the gamma tails take it for (moved into [2, 3) by
// whole steps, there by polynomials): every step count, the ends and middles of the pieces, and
// the zeros at 1 and 2. Expected values: mpmath at 50 digits, loggamma(A).
TEST(ProbNewShapes, LnGammaOfSmallShape) {
  struct { double A; long double Ln; } const Cases[] = {
      {0.25, 1.28802252469807745737061L},      {0.3, 1.095797994818075560562999L},
      {0.999, 0.0005780385328913802381689031L}, {1.0, 0.0L},
      {1.37, -0.1173054538589876436122749L},   {1.9999, -0.00004227520877215345801134138L},
      {2.0, 0.0L},                             {2.0625, 0.0276675215228570234974073L},
      {2.5, 0.2846828704729191596324947L},     {2.87, 0.5765803002234749727695572L},
      {3.0, 0.6931471805599453094172321L},     {4.5, 2.453736570842442220504143L},
      {9.999, 12.79957578007741371468892L},    {10.3, 13.48203678613835859265301L},
      {15.75, 27.21604439872720242482587L},    {19.9, 39.04308858123620623248371L},
  };
  for (const auto& C : Cases) {
    // Two units of the extended format's last place of the value, and 1e-19 near its zeros (at a
    // zero itself, 1e-19 alone: the value has no last place).
    const long double Tolerance =
        C.Ln == 0.0L ? 1e-19L : 1e-19L + 2.0L * std::ldexp(1.0L, std::ilogb(std::fabs(C.Ln)) - 63);
    EXPECT_LE(std::fabs(ShapeLn(C.A, 0.0) - C.Ln), Tolerance) << C.A;
  }
}

// ln(Gamma(z + 1/2) / Gamma(z)) below 15 (the product of quotients) and above, and K(T) and
// 1 / K(T). Expected values: mpmath at 50 digits, loggamma(z + 1/2) - loggamma(z) and
// e^that / sqrt(T) at z = T + 1/4.
TEST(ProbNewShapes, HalfGammaRatio) {
  struct { double Z; long double Ln; } const LnCases[] = {
      {0.25, -1.084741573266782085889177L}, {0.5, -0.5723649429247000870717137L},
      {1.0, -0.1207822376352452223455184L}, {7.3, 0.976827200527276033866936L},
      {14.999, 1.345659418647843588773889L}, {15.0, 1.34569330837693212385952L},
      {15.5, 1.362356892725277942136485L}, {40.2, 1.843824125232904595766155L},
      {1000.5, 3.454002639485860194256153L}, {100000.25, 5.756462732486676710044954L},
  };
  for (const auto& C : LnCases) {
    const TqxHalfGammaRatio H = HalfGammaRatio(C.Z);
    // A few units of the extended format's last place, the log taken here included.
    EXPECT_NEAR(static_cast<double>(0.5L * std::log(H.Square) + H.LnK - C.Ln), 0.0, 1e-18) << C.Z;
  }
  struct { double T; long double K; } const KCases[] = {
      {14.75, 1.000071769559329312548174L}, {20.0, 1.000039048022905154479356L},
      {100.3, 1.000001553144103448508745L}, {10000.0, 1.000000000156249999768066L},
  };
  for (const auto& C : KCases) {
    const TqxHalfGammaRatioScaled S = HalfGammaRatioScaled(C.T);
    EXPECT_NEAR(static_cast<double>(S.K / C.K - 1.0L), 0.0, 2e-19) << C.T;
    EXPECT_NEAR(static_cast<double>(S.InverseK * C.K - 1.0L), 0.0, 2e-19) << C.T;
  }
}

// The three series of the half gamma ratio in fixed chains over coefficient rows padded with
// zeros (a new DF takes no branch on the term count): the same doubles as the sums of the row's
// count of terms, bit for bit, at each bound of the count and a few units of the last place
// either side, and between the bounds.
TEST(ProbNewShapes, HalfRatioPaddedSeriesAsTheCountedSums) {
  std::vector<double> Ts = {14.75, 15.3, 17.0, 24.9, 41.25, 77.7, 150.0, 2500.5, 5.0e4, 3.0e7, 1.0e12, 1.0e15};
  for (const double Bound : {20.0, 30.0, 50.0, 100.0, 300.0, 1e4, 1e5, 1e11}) {
    double Below = Bound, Above = Bound;
    Ts.push_back(Bound);
    for (int K = 0; K < 3; ++K) {
      Below = std::nextafter(Below, 0.0);
      Above = std::nextafter(Above, INFINITY);
      Ts.push_back(Below);
      Ts.push_back(Above);
    }
  }
  for (const double T : Ts) {
    const int Terms = HalfRatioTermsFor(T);
    const double V = 1.0 / (T * T);
    const TqxHalfRatioSeries S = HalfRatioSeriesOf(T);
    EXPECT_EQ(S.K, HalfRatioSeries(HalfRatioK, Terms, V)) << T;
    EXPECT_EQ(S.InverseK, HalfRatioSeries(HalfRatioInverseK, Terms, V)) << T;
    EXPECT_EQ(HalfRatioPaddedSeries(HalfRatioPadded.LnK, T), HalfRatioSeries(HalfRatioLnK, Terms, V)) << T;
  }
  // Terms past the count sit below a unit of the sums' last place, so that the sums above hold
  // the chains' order more than the count: the rows themselves, and the row of each bound.
  for (int Row = 0; Row < HalfRatioRows; ++Row)
    for (int J = 0; J < HalfRatioTerms; ++J) {
      const bool In = J < HalfRatioTermsOfRow[Row];
      EXPECT_EQ(HalfRatioPadded.K[Row][J], In ? HalfRatioK[J] : 0.0) << Row << " " << J;
      EXPECT_EQ(HalfRatioPadded.InverseK[Row][J], In ? HalfRatioInverseK[J] : 0.0) << Row << " " << J;
      EXPECT_EQ(HalfRatioPadded.LnK[Row][J], In ? HalfRatioLnK[J] : 0.0) << Row << " " << J;
    }
  const double Bounds[] = {20.0, 30.0, 50.0, 100.0, 300.0, 1e4, 1e5, 1e11};
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(HalfRatioRowFor(std::nextafter(Bounds[I], 0.0)), I) << Bounds[I];
    EXPECT_EQ(HalfRatioRowFor(Bounds[I]), I + 1) << Bounds[I];
  }
  EXPECT_EQ(HalfRatioTermsFor(14.75), 9);
  EXPECT_EQ(HalfRatioTermsFor(1e11), 0);
}

// -ln B(A, B) of two shapes below 20 (the exponent of the beta tails' prefactor, and the quantiles'
// start), whole, half-whole and neither, from 0.04 to 19.99: within a unit of the extended
// format's last place (below 1/50 of a double's last place of the tail it scales), where three
// log-gammas, each rounded at the size of ln Gamma(A + B), left up to 7. Expected values: mpmath at
// 50 digits, -log(beta(a, b)) at the exact doubles.
TEST(ProbNewShapes, LnInverseBetaOfSmallShapes) {
  struct { double A, B; long double Ln; } const Cases[] = {
      {0.75, 3.25, 0.6526765866880342710725769L},    {1.3, 19.9, 4.005779748470848136548359L},
      {19.7, 18.3, 26.51323568023770353792293L},     {7.5, 12.25, 12.94882854813813898480178L},
      {0.04, 2.5, -3.16856211782769886891996L},      {5.0, 7.0, 7.745002803515839224580533L},
      {13.37, 17.91, 21.44154610402508337014654L},   {0.3, 0.6, -1.427655613152567498055636L},
      {2.2, 19.99, 6.556794020797765139725345L},     {11.11, 0.9, 2.096683449699736037668743L},
      {19.5, 19.5, 27.24602559659161871526317L},     {3.0, 17.0, 7.974876900558875923049053L},
  };
  for (const auto& C : Cases) {
    const long double Unit = std::nextafter(std::fabs(C.Ln), HUGE_VALL) - std::fabs(C.Ln);
    EXPECT_LE(std::fabs(ShapeLn(std::min(C.A, C.B), std::max(C.A, C.B)) - C.Ln), Unit) << C.A << ", " << C.B;
  }
}

// Beta and F tails at two shapes below 20 (each pair met once), where the prefactor takes
// 1 / B(A, B) as a factor rather than its log in the exponent (the last four: whole and half-whole
// shapes, whose powers go by products, rather than the exponential of its log): points whose value
// came out a unit of the last place off, 0.53 to 0.81 ulps from the exact value, now correctly
// rounded. Expected
// values: mpmath at 90 digits on the exact doubles, the tail asked for as the regularized lower
// integral of its own variable (F's beta variable A F / (A F + B), shapes DF/2), rounded to the
// nearest double.
TEST(ProbNewShapes, TailsOfTwoSmallShapesCorrectlyRounded) {
  using namespace qxnewshapes;
  const TExactTail Cases[] = {
      {Beta, 0.1415167319273793, 0.041621439715010575, 1.6925101578149633, TqxTail::Upper, 0x1.ab9ac87aedce0p-5},
      {Beta, 0.09295726862348679, 0.036079908105066, 3.768358519001904, TqxTail::Upper, 0x1.fc1c65c685f60p-6},
      {Beta, 0.009910019691159374, 16.16008890336566, 10.84605931272997, TqxTail::Lower, 0x1.725443424857ap-86},
      {F, 141188066737468.5, 5.558944921862483, 3.8426738373401466, TqxTail::Upper, 0x1.fec66e2cf6029p-90},
      {F, 1.3253616316439782e+16, 8.645321257165618, 3.402898312914332, TqxTail::Upper, 0x1.a99713e208d71p-91},
      {Beta, 0.27699851365999156, 2.5, 10.5, TqxTail::Upper, 0x1.9c06ed77ebf10p-3},
      {Beta, 0.8122484333017098, 19.0, 1.5, TqxTail::Lower, 0x1.7866b9d91cbb6p-5},
      {Beta, 0.6549710691766494, 18.0, 18.0, TqxTail::Upper, 0x1.dd49260842e60p-6},
      {Beta, 0.3645045480282226, 16.5, 16.0, TqxTail::Lower, 0x1.93bf40c36a34cp-5},
  };
  ExpectExactTails(Cases);
}

// A small shape (0.1 to 20) against a large one (10 to 10^4), the large shape's variable near 1,
// past the fraction's switch point: these tails were 1.2 to 4.6 ulps off by the fraction (its first
// denominator cancels there at every step), now correctly rounded by the expansion in incomplete
// gammas. Expected values: mpmath at 90 digits on the exact doubles (F's beta variable
// A F / (A F + B), shapes DF/2), the same by the integral of either variable.
TEST(ProbNewShapes, SmallAgainstLargeShapeCorrectlyRounded) {
  using namespace qxnewshapes;
  const TExactTail Cases[] = {
      {Beta, 0.0007857543116262504, 1.2730137841700857, 4173.313147763549, TqxTail::Upper, 0x1.f9b11c9633f1bp-5},
      {Beta, 0.00042056814301038746, 1.7145868322262512, 6886.128937045866, TqxTail::Upper, 0x1.45e60b0ccc87cp-3},
      {Beta, 0.9927972102392152, 450.9066181220609, 1.2432944725840955, TqxTail::Lower, 0x1.ea92700a8d1e4p-5},
      {Beta, 0.003191702657683226, 1.5, 809.8213159251163, TqxTail::Upper, 0x1.45e60b0ccc87ep-3},
      {Beta, 0.9935053616691519, 691.0071137239037, 2.5, TqxTail::Lower, 0x1.bc53e3da7ae60p-4},
      {F, 2.054595527546814, 3.0, 1464.0, TqxTail::Upper, 0x1.aba0f879758f4p-4},
      {F, 1.4345863125096578, 5.0, 1095.0, TqxTail::Upper, 0x1.ac26c6994bd69p-3},
      {F, 0.27772273616394993, 93.97775421166159, 1.0, TqxTail::Lower, 0x1.f2466fb98b3a4p-5},
      {F, 9.898740914975983, 0.39768972107552675, 95.0, TqxTail::Upper, 0x1.d9cae4671d4bbp-7},
      {F, 0.4516565779329537, 96.0, 1.9221886839701756, TqxTail::Lower, 0x1.de81ef37a0d7dp-4},
      {Beta, 0.9627863270934113, 43.96184796393594, 0.6274683243753951, TqxTail::Lower, 0x1.84e1aa03b5651p-4},
      {Beta, 0.034963569038341004, 0.5, 49.353584487255105, TqxTail::Upper, 0x1.f82ea4707f119p-5},
      {Beta, 0.031239848426617995, 0.1570886662683152, 44.0, TqxTail::Upper, 0x1.700892275bd17p-6},
      {F, 3.666225113151607, 1.0, 98.0, TqxTail::Upper, 0x1.dec21fa10d9a1p-5},
      {Beta, 0.9252583214122123, 46.0, 2.5, TqxTail::Lower, 0x1.9d762cd3e4fdap-3},
      {Beta, 0.9385543500406616, 26.5, 0.5, TqxTail::Lower, 0x1.16b58c58b645fp-4},
      {F, 2.1695098346516617, 3.0, 84.0, TqxTail::Upper, 0x1.8ffca4aa16941p-4},
      {Beta, 0.05858793417339348, 0.12729401439647386, 17.659526277921206, TqxTail::Upper, 0x1.e3b2f8cd56cc2p-6},
      {F, 16.034420384931817, 0.1371470702798803, 34.30454146285386, TqxTail::Upper, 0x1.f04a691fdbf81p-7},
      {F, 0.06486198448030611, 34.07107555463005, 0.2105682994811675, TqxTail::Lower, 0x1.841205c90ca4bp-7},
  };
  ExpectExactTails(Cases);
}

// The expansion of a large shape against a small one as Q(B, u) + K R Rest (K times its weight
// is 1): K Weight Q(B, u) left these tails 0.504 to 0.544 ulps off, the rounding of K and of the
// weight on the whole; now correctly rounded. Small shapes below 20 and from 20 on, both tails,
// down to P = 1e-30. Expected values: mpmath at 60 digits on the exact doubles, the smaller tail
// directly, betainc(a, b, 0, x, regularized=True) or betainc(b, a, 0, 1 - x, ...) (F at its beta
// variable A F / (B + A F), shapes DF/2), the same by the continued fraction written out.
TEST(ProbNewShapes, LargeAgainstSmallShapeWithUnitWeight) {
  using namespace qxnewshapes;
  const TExactTail Cases[] = {
      {F, 0x1.15a05685774e2p+2, 46.0, 6365.0, TqxTail::Upper, 0x1.e4f8ead377c72p-67},
      {Beta, 0x1.ffddfc3b73ac6p-1, 100000.0, 17.2, TqxTail::Lower, 0x1.cc190f4d09343p-6},
      {Beta, 0x1.ee0956a05ec78p-8, 11.266, 2898.41, TqxTail::Upper, 0x1.2427cff4b592dp-8},
      {F, 0x1.8e02772a8de23p+3, 15.0, 3205.0, TqxTail::Upper, 0x1.5d85863879133p-100},
      {Beta, 0x1.fefebe73746ffp-1, 500.0, 19.0, TqxTail::Upper, 0x1.d534c0427275dp-59},
      {F, 0x1.d7fe59a63fe63p-1, 60.0, 20000.0, TqxTail::Lower, 0x1.692ecefe5dd1bp-2},
      {F, 0x1.4c47c556f9222p+0, 2677.0, 27.0, TqxTail::Upper, 0x1.a45e3445efdbfp-3},
      {Beta, 0x1.95e4a1cdd7089p-8, 10.0, 500.0, TqxTail::Lower, 0x1.8dae35a05b14bp-10},
  };
  ExpectExactTails(Cases);
}

// -ln B(A, B) of a shape below 20 and one from 20 on (F and beta laws with one small degree of
// freedom): ln Gamma(A + B) - ln Gamma(B) by Stirling's form, so that no two log-gammas of the size
// of B ln B cancel, within four units of the extended format's last place of the value. Expected
// values: mpmath at 50 digits, -log(beta(a, b)) at the exact doubles.
TEST(ProbNewShapes, LnInverseBetaOfSmallAndLargeShape) {
  struct { double A, B; long double Ln; } const Cases[] = {
      {0.3, 250.0, 0.5602201687760893329690992L},     {1.0, 20.0, 2.995732273553990993435224L},
      {2.5, 1e5, 28.49764954182765306245459L},        {7.25, 33.3, 19.00164254668063430202065L},
      {19.99, 20.0, 27.94493255430927253746435L},     {0.04, 500.0, -2.948532261605429868676415L},
      {12.5, 4096.5, 85.25678371633131986224783L},    {5.0, 99999.0, 54.38662349375320814722202L},
      {0.5, 60.0, 1.472724028963662278577048L},       {17.3, 1234.567, 91.74769484855250284831568L},
      {0.75, 20.5, 2.057483465507803649459766L},      {3.0, 1e4, 26.93817391037160247386465L},
  };
  for (const auto& C : Cases) {
    const long double Unit = std::nextafter(std::fabs(C.Ln), HUGE_VALL) - std::fabs(C.Ln);
    EXPECT_LE(std::fabs(ShapeLn(C.A, C.B) - C.Ln), 4.0L * Unit) << C.A << ", " << C.B;
  }
}

// The same within one unit at pairs where the small shape times ln(A + B), rounded before it was
// taken up to 20 times, left -ln B 3.3 to 3.8 units off (of 5,000 pairs of the law of the
// shapes-per-call benchmark, 181 beyond two units then, one now). Expected values: mpmath at 50
// digits, -log(beta(a, b)) at the exact doubles.
TEST(ProbNewShapes, LnInverseBetaOfSmallAndLargeShapeWithinAUnit) {
  struct { double A, B; long double Ln; } const Cases[] = {
      {5.273493698803937, 20.108624600192503, 12.74905012118092920425655L},
      {7.683373490809862, 7329.70876860914, 60.48942702714340636997254L},
      {0.5208869387050207, 3669.6210975704766, 3.742919712454862872590034L},
      {7.166783921824395, 177.81986237979677, 30.35849449066906920950116L},
      {92.73681123827464, 0.5121659466237516, 1.769807373246386409666803L},
      {63.96947302368306, 15.675232735274063, 39.84209923836781373951538L},
      {191.99817928062146, 7.064159866919682, 30.55030569427086906550535L},
      {3.249978445890995, 157.5511850731439, 15.53137217563436694366044L},
  };
  for (const auto& C : Cases) {
    const long double Unit = std::nextafter(std::fabs(C.Ln), HUGE_VALL) - std::fabs(C.Ln);
    EXPECT_LE(std::fabs(ShapeLn(C.A, C.B) - C.Ln), Unit) << C.A << ", " << C.B;
  }
}

// t below 15 degrees of freedom (no whole numbers), t on the inner side of the fraction
// (I_x(1/2, DF/2)): a DF's first call in a thread makes that side's coefficients in place, its
// later calls take them from the DF's table; the far side P(T > t) and the inner P(|T| <= t)
// correctly rounded either way, the last two points of 6.45 and 9.8 through the outer side
// (inner tail above 0.8). Expected values: mpmath at 50 digits on the exact doubles,
//   far   = betainc(df/2, 1/2, 0, df/(df + t^2), regularized=True) / 2
//   inner = betainc(1/2, df/2, 0, t^2/(df + t^2), regularized=True)
TEST(ProbNewShapes, TInnerSideAtHeldDegreesOfFreedom) {
  struct TCase { double DF, T, Far, Inner; };
  static const TCase Cases[] = {
      {0.7, 0.02, 0x1.f9f781dd5728ep-2, 0x1.821f88aa35c9ap-7},
      {0.7, 0.3, 0x1.a89183ac50901p-2, 0x1.5db9f14ebdbfdp-3},
      {1.9, 0.02, 0x1.f8cd90b1e66f6p-2, 0x1.cc9bd3866429fp-7},
      {1.9, 0.3, 0x1.966c40f61bddbp-2, 0x1.a64efc2790895p-3},
      {1.9, 0.9, 0x1.de9582eeeed43p-3, 0x1.10b53e888895ep-1},
      {3.3, 0.02, 0x1.f86b1d46403bdp-2, 0x1.e538ae6ff10c1p-7},
      {3.3, 0.3, 0x1.906efc7093309p-2, 0x1.be440e3db33ddp-3},
      {3.3, 0.9, 0x1.b73779f6dd549p-3, 0x1.246443049155bp-1},
      {6.45, 0.02, 0x1.f823c36f2259cp-2, 0x1.f70f2437698eap-7},
      {6.45, 0.3, 0x1.8c16f6be0dd62p-2, 0x1.cfa42507c8a78p-3},
      {6.45, 0.9, 0x1.9a157d4d61d69p-3, 0x1.32f541594f14bp-1},
      {6.45, 1.45, 0x1.8d12b240a6ef2p-4, 0x1.9cbb536fd6444p-1},
      {9.8, 0.02, 0x1.f80922f83db53p-2, 0x1.fdb741f092b2fp-7},
      {9.8, 0.3, 0x1.8a779f1024a7bp-2, 0x1.d62183bf6d614p-3},
      {9.8, 0.9, 0x1.8f0d8dd78f808p-3, 0x1.38793914383fcp-1},
      {9.8, 1.45, 0x1.6d26d5032a928p-4, 0x1.a4b64abf355b6p-1},
      {13.7, 0.02, 0x1.f7fa5446021dap-2, 0x1.00b5773fbc4b7p-6},
      {13.7, 0.3, 0x1.899088333e42dp-2, 0x1.d9bddf3306f4cp-3},
      {13.7, 0.9, 0x1.88e0306b8f281p-3, 0x1.3b8fe7ca386bfp-1},
  };
  // A fresh thread: each DF is new to it at its first call. Twice through: the second pass all held.
  std::thread([] {
    for (int Pass = 0; Pass < 2; ++Pass)
      for (const TCase& C : Cases) {
        std::uint16_t S = 0;
        EXPECT_EQ(TDistProb(C.T, C.DF, TqxSides::OneSided, TqxTail::Upper, S), C.Far) << C.T << " (" << C.DF << ")";
        EXPECT_EQ(TDistProb(C.T, C.DF, TqxSides::TwoSided, TqxTail::Lower, S), C.Inner) << C.T << " (" << C.DF << ")";
        EXPECT_EQ(TDistProb(-C.T, C.DF, TqxSides::OneSided, TqxTail::Lower, S), C.Far) << C.T << " (" << C.DF << ")";
        EXPECT_EQ(TDistProb(-C.T, C.DF, TqxSides::TwoSided, TqxTail::Lower, S), C.Inner) << C.T << " (" << C.DF << ")";
        EXPECT_EQ(S, qxpsOk);
      }
  }).join();
}
