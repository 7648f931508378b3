// Chi-square and t probabilities and quantiles on both sides of each switch between their ways of
// computing: the closed forms of whole and half-whole shapes up to 10 (where the lower tail is at
// least 0.1), the uniform expansion of the incomplete gamma from shape 10 on (|eta| <= 1, its
// polynomial cut shorter for |y| <= 5), the series for the lower tail up to x = a + sqrt(a); the t
// closed forms of whole degrees of freedom below 30 (inner tail at most 0.8), the t expansion in
// incomplete gammas from 15 degrees of freedom on (inner tail at least 0.1, its corrections in
// double precision to ln(1 + t^2 / DF) = 1/2, served to 2 pi), the beta tail below and the inner
// tail's series; the Cornish-Fisher starts of the quantiles (chi-square from shape
// 10 where |z| <= 1 + shape^(1/4), exact tails from the first step from 50; t from 100 degrees of
// freedom where |z| <= 4). Also t probabilities at very small and very large degrees of freedom,
// where the header promises 4 ulps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "qxFuncoesDeProbabilidade.h"

namespace qxgammatpaths {

constexpr TqxTail Lower = TqxTail::Lower;
constexpr TqxTail Upper = TqxTail::Upper;

// Distance in units of the last place of the expected value.
double UlpsOff(double Actual, double Expected) {
  if (Actual == Expected) return 0.0;
  const double Size = std::max(std::fabs(Expected), DBL_MIN);
  return std::fabs(Actual - Expected) / (std::nextafter(Size, INFINITY) - Size);
}

// Expected values: mpmath at 50 digits on the exact doubles, gammainc(DF/2, 0, X/2) and
// gammainc(DF/2, X/2, inf), regularized (beyond shape 500, P by x^a e^-x / Gamma(a + 1)
// 1F1(1; a + 1; x) and Q as its complement at 80 digits).
struct TChiRow {
  double DF, X, Lower, Upper;
} const ChiRows[] = {
      {7.0, 2.8302738108975287, 0.099753224292912881741, 0.90024677570708711826},  // whole or half-whole shape, lower tail below 0.1
      {7.0, 2.835940024733159, 0.10024704322031247448, 0.89975295677968752552},  // whole or half-whole shape, lower tail above 0.1
      {19.0, 11.639259122094824, 0.099539238293670258054, 0.90046076170632974195},  // whole or half-whole shape, lower tail below 0.1
      {19.0, 11.662560942159077, 0.10046199568344773439, 0.89953800431655226561},  // whole or half-whole shape, lower tail above 0.1
      {20.0, 12.430166601239616, 0.099525135760493009128, 0.90047486423950699087},  // whole or half-whole shape, lower tail below 0.1
      {20.0, 12.455051819660515, 0.10047618557725209657, 0.89952381442274790343},  // whole or half-whole shape, lower tail above 0.1
      {7.2, 7.0, 0.54929923527678921768, 0.45070076472321078232},  // shape 3.6: no closed form
      {1.0, 0.01, 0.079655674554057963757, 0.92034432544594203624},  // shape 1/2, upper tail above 0.9: the series
      {1.0, 3.84, 0.94995647875129489681, 0.050043521248705103189},  // shape 1/2 by erfc
      {2.0, 0.1, 0.048770575499285993549, 0.95122942450071400645},  // shape 1, upper tail above 0.9: the series
      {2.0, 5.99, 0.94996337291341371748, 0.050036627086586282516},  // shape 1: e^-x
      {21.0, 20.3, 0.49766344884289560953, 0.50233655115710439047},  // shape 10.5: the expansion
      {19.98, 19.98, 0.54209134920626756648, 0.45790865079373243352},  // shape 9.99 at its mean
      {19.98, 6.1149388467111425, 0.0012829952480075266486, 0.99871700475199247335},  // shape 9.99, |eta| just below 1 under the mean
      {20.02, 20.02, 0.54204925343017718602, 0.45795074656982281398},  // shape 10.01 at its mean
      {20.02, 6.127180966524377, 0.0012693364088043944556, 0.99873066359119560554},  // shape 10.01, |eta| just below 1 under the mean
      {40.0, 93.61403428131216, 0.99999653710590305829, 3.4628940969417110921e-6},  // shape 20, |eta| below 1 above the mean
      {40.0, 12.242119813235519, 6.8965876619540160762e-6, 0.99999310341233804598},  // shape 20, |eta| below 1 below the mean
      {40.0, 95.00327745795877, 0.99999773310787315472, 2.2668921268452835763e-6},  // shape 20, |eta| above 1 above the mean
      {40.0, 11.896461307915908, 4.5722356992198507362e-6, 0.99999542776430078015},  // shape 20, |eta| above 1 below the mean
      {200.0, 376.1165295896529, 0.99999999999932119811, 6.7880189359640789381e-13},  // shape 100, y = 4.99
      {200.0, 89.9193433143254, 1.095900217392694627e-12, 0.99999999999890409978},  // shape 100, y = -4.99
      {200.0, 376.96967712967233, 0.99999999999944683317, 5.5316683470883973879e-13},  // shape 100, y = 5.01
      {200.0, 89.59367752806985, 8.9471582719429601364e-13, 0.99999999999910528417},  // shape 100, y = -5.01
      {10000.0, 11031.472597086471, 0.99999999999917702164, 8.2297836001118372524e-13},  // shape 5000, y = 4.99
      {10000.0, 9034.92032241721, 8.8072815027772771728e-13, 0.99999999999911927185},  // shape 5000, y = -4.99
      {10000.0, 11035.742538307795, 0.99999999999932888052, 6.7111948204403284133e-13},  // shape 5000, y = 5.01
      {10000.0, 9031.183596038478, 7.1840117927046126869e-13, 0.99999999999928159882},  // shape 5000, y = -5.01
      {1000000.0, 1010013.2277080589, 0.99999999999915174597, 8.4825403181917644597e-13},  // shape 500000, y = 4.99
      {1000000.0, 990053.1724851247, 8.5402647548246919434e-13, 0.99999999999914597352},  // shape 500000, y = -4.99
      {1000000.0, 1010053.4947074673, 0.9999999999993081888, 6.9181119538949223387e-13},  // shape 500000, y = 5.01
      {1000000.0, 990013.4388178644, 6.965372727049115626e-13, 0.99999999999930346273},  // shape 500000, y = -5.01
      {7.4, 11.22707681233427, 0.84839711589197573604, 0.15160288410802426396},  // shape 3.7, x = a + sqrt(a) -0.01
      {7.4, 11.267076812334269, 0.85023188661274666875, 0.14976811338725333125},  // shape 3.7, x = a + sqrt(a) +0.01
};

// Expected values: mpmath at 250 digits, P(|T| <= t) = betainc(1/2, DF/2, 0, t^2 / (DF + t^2)) and
// P(|T| > t) = betainc(DF/2, 1/2, 0, DF / (DF + t^2)), regularized, each tail directly where it is
// the smaller.
struct TTRow {
  double DF, T, Inner, Outer;
} const TRows[] = {
      {1.0, 3.046906701803501, 0.79811194933924776312, 0.20188805066075223688},  // DF 1, inner tail below 0.8 (closed form below only)
      {1.0, 3.108460372547006, 0.80185420186360669033, 0.19814579813639330967},  // DF 1, inner tail above 0.8 (closed form below only)
      {7.0, 1.4007746883740033, 0.7959810708537033909, 0.2040189291462966091},  // DF 7, inner tail below 0.8 (closed form below only)
      {7.0, 1.4290731669270136, 0.80394805914401128158, 0.19605194085598871842},  // DF 7, inner tail above 0.8 (closed form below only)
      {29.0, 1.2983193108285356, 0.79559174775446978118, 0.20440825224553021882},  // DF 29, inner tail below 0.8 (closed form below only)
      {29.0, 1.3245479837745666, 0.80433483253723350137, 0.19566516746276649863},  // DF 29, inner tail above 0.8 (closed form below only)
      {8.0, 1.382847156646426, 0.79591814023218192127, 0.20408185976781807873},  // DF 8, inner tail below 0.8 (closed form below only)
      {8.0, 1.4107834628413034, 0.80401046364352689678, 0.19598953635647310322},  // DF 8, inner tail above 0.8 (closed form below only)
      {7.5, 1.0, 0.65152397436924860804, 0.34847602563075139196},  // DF 7.5: no closed form
      {29.9, 0.05, 0.03954508796433868999, 0.96045491203566131001},  // DF 29.9
      {29.9, 1.0, 0.67466486306103292954, 0.32533513693896707046},  // DF 29.9
      {29.9, 2.5, 0.9818640485009148582, 0.018135951499085141796},  // DF 29.9
      {29.9, 6.0, 0.99999858739014695333, 1.4126098530466689847e-6},  // DF 29.9
      {30.0, 0.05, 0.039546191350046896938, 0.96045380864995310306},  // DF 30
      {30.0, 1.0, 0.67469138457397010877, 0.32530861542602989123},  // DF 30
      {30.0, 2.5, 0.9818843509319333059, 0.018115649068066694102},  // DF 30
      {30.0, 6.0, 0.99999860572312327953, 1.3942768767204742702e-6},  // DF 30
      {30.1, 0.05, 0.039547287438806751903, 0.9604527125611932481},  // DF 30.1
      {30.1, 1.0, 0.67471773137705311093, 0.32528226862294688907},  // DF 30.1
      {30.1, 2.5, 0.98190451080483874132, 0.018095489195161258684},  // DF 30.1
      {30.1, 6.0, 0.99999862374407857364, 1.3762559214263597095e-6},  // DF 30.1
      {30.0, 0.12546231700075286, 0.099005435708249512197, 0.9009945642917504878},  // DF 30, inner tail below 0.1
      {30.0, 0.12799690926339433, 0.10099439933845553082, 0.89900560066154446918},  // DF 30, inner tail above 0.1
      {1000.0, 0.12443632989352922, 0.099005181976979776576, 0.90099481802302022342},  // DF 1000, inner tail below 0.1
      {1000.0, 0.12695019514390354, 0.1009946607115241155, 0.8990053392884758845},  // DF 1000, inner tail above 0.1
      {99.9, 2.0, 0.95178509469720585733, 0.048214905302794142672},  // DF 99.9
      {100.0, 2.0, 0.9517878212688663204, 0.048212178731133679601},  // DF 100
      {100.1, 2.0, 0.95179054236989515965, 0.048209457630104840346},  // DF 100.1
      {50.0, 5.6383140982619775, 0.99999920593395598193, 7.9406604401807219575e-7},  // DF 50, ln(1 + t^2 / DF) below 1/2
      {50.0, 5.752219433580402, 0.99999947013698023453, 5.2986301976546942659e-7},  // DF 50, ln(1 + t^2 / DF) above 1/2
      {300.0, 13.8109925502825, 1.0, 6.3971927205233968796e-34},  // DF 300, ln(1 + t^2 / DF) below 1/2
      {300.0, 14.090002500793256, 1.0, 5.9639932379233189785e-35},  // DF 300, ln(1 + t^2 / DF) above 1/2
      {40.0, 144.75569371597402, 1.0, 4.9865378781465657419e-56},  // DF 40, ln(1 + t^2 / DF) below 2 pi
      {40.0, 147.68005116478156, 1.0, 2.2438067522318714369e-56},  // DF 40, ln(1 + t^2 / DF) above 2 pi
      {0.01, 10000.0, 0.11486924689858695478, 0.88513075310141304522},  // any DF
      {0.01, 0.001, 0.000099311632246549335555, 0.99990068836775345066},  // any DF
      {0.1, 3.0, 0.25230584602731555717, 0.74769415397268444283},  // any DF
      {0.1, 10000000000.0, 0.91652393725653565618, 0.083476062743464343823},  // any DF
      {0.5, 1000.0, 0.97971709091828581068, 0.020282909081714189321},  // any DF
      {100000000.0, 3.0, 0.99730020327196250561, 0.0026997967280374943869},  // any DF
      {100000000.0, 0.05, 0.039877611576884919559, 0.96012238842311508044},  // any DF
};

enum TQuantileKind { QChi, QTOne, QTTwo };

// Expected values: mpmath at 50 digits, the root of the tail (as above) at the exact double P;
// z = the normal deviate of P (of P / 2 for the two-sided t).
struct TQuantileRow {
  TQuantileKind Kind;
  double P, DF, Unused;
  TqxTail Tail;
  double Expected;
} const QuantileRows[] = {
      {QChi, 0.0034669738030406664, 19.98, 0, Lower, 7.0340081667571199641},  // shape 9.99, |z| = 2.7
      {QChi, 0.0034669738030406664, 19.98, 0, Upper, 41.2139862019234492},  // shape 9.99, |z| = 2.7
      {QChi, 0.0018658133003840384, 19.98, 0, Lower, 6.4404350355536965588},  // shape 9.99, |z| = 2.9
      {QChi, 0.0018658133003840384, 19.98, 0, Upper, 43.270486217282751847},  // shape 9.99, |z| = 2.9
      {QChi, 0.0034669738030406664, 20.02, 0, Lower, 7.0570720398491599061},  // shape 10.01, |z| = 2.7
      {QChi, 0.0034669738030406664, 20.02, 0, Upper, 41.271124306041553193},  // shape 10.01, |z| = 2.7
      {QChi, 0.0018658133003840384, 20.02, 0, Lower, 6.462330551016358311},  // shape 10.01, |z| = 2.9
      {QChi, 0.0018658133003840384, 20.02, 0, Upper, 43.328854127913758879},  // shape 10.01, |z| = 2.9
      {QChi, 0.15865525393145705, 99.9, 0, Lower, 85.81242310728696371},  // shape 49.95, |z| = 1
      {QChi, 0.15865525393145705, 99.9, 0, Upper, 113.98817253237126125},  // shape 49.95, |z| = 1
      {QChi, 0.00015910859015753383, 99.9, 0, Lower, 56.787460383186448445},  // shape 49.95, |z| = 3.6
      {QChi, 0.00015910859015753383, 99.9, 0, Upper, 158.90181382807567772},  // shape 49.95, |z| = 3.6
      {QChi, 0.00010779973347738826, 99.9, 0, Lower, 55.83130971707993999},  // shape 49.95, |z| = 3.7
      {QChi, 0.00010779973347738826, 99.9, 0, Upper, 160.82501879722559567},  // shape 49.95, |z| = 3.7
      {QChi, 0.15865525393145705, 100.1, 0, Lower, 85.99823316086658796},  // shape 50.05, |z| = 1
      {QChi, 0.15865525393145705, 100.1, 0, Upper, 114.20236128389814802},  // shape 50.05, |z| = 1
      {QChi, 0.00015910859015753383, 100.1, 0, Lower, 56.936781614316165166},  // shape 50.05, |z| = 3.6
      {QChi, 0.00015910859015753383, 100.1, 0, Upper, 159.15260762672425179},  // shape 50.05, |z| = 3.6
      {QChi, 0.00010779973347738826, 100.1, 0, Lower, 55.979249667364766668},  // shape 50.05, |z| = 3.7
      {QChi, 0.00010779973347738826, 100.1, 0, Upper, 161.07720642574069565},  // shape 50.05, |z| = 3.7
      {QTTwo, 9.619268803520547e-05, 99.9, 0, Upper, 4.0640750646814377006},  // DF 99.9, |z| = 3.9
      {QTTwo, 4.131501382509354e-05, 99.9, 0, Upper, 4.2901630395181235413},  // DF 99.9, |z| = 4.1
      {QTOne, 4.8096344017602716e-05, 99.9, 0, Lower, -4.0640750646814378156},  // DF 99.9, one-sided |z| = 3.9
      {QTTwo, 9.619268803520547e-05, 100.0, 0, Upper, 4.0639049653424753094},  // DF 100, |z| = 3.9
      {QTTwo, 4.131501382509354e-05, 100.0, 0, Upper, 4.2899652340435829024},  // DF 100, |z| = 4.1
      {QTOne, 4.8096344017602716e-05, 100.0, 0, Lower, -4.0639049653424754244},  // DF 100, one-sided |z| = 3.9
      {QTTwo, 9.619268803520547e-05, 100.1, 0, Upper, 4.0637352182138412232},  // DF 100.1, |z| = 3.9
      {QTTwo, 4.131501382509354e-05, 100.1, 0, Upper, 4.2897678394915774115},  // DF 100.1, |z| = 4.1
      {QTOne, 4.8096344017602716e-05, 100.1, 0, Lower, -4.0637352182138413381},  // DF 100.1, one-sided |z| = 3.9
};

}  // namespace qxgammatpaths

TEST(ChiSqrAndTSwitches, ChiSquareTailsWithinAnUlp) {
  using namespace qxgammatpaths;
  for (const TChiRow& R : ChiRows) {
    for (const TqxTail Tail : {Lower, Upper}) {
      std::uint16_t S = 99;
      const double Expected = Tail == Lower ? R.Lower : R.Upper;
      const double P = ChiSqrProb(R.X, R.DF, Tail, S);
      EXPECT_LE(UlpsOff(P, Expected), 1.0) << R.X << " (" << R.DF << ") tail " << static_cast<int>(Tail) << ": " << P;
      EXPECT_TRUE(S == qxpsOk || S == qxpsComplementLoss) << "status " << S;
      // The incomplete gamma with an exact ln Gamma takes the same ways.
      const double G = IncompleteGammaProb(R.X / 2.0, R.DF / 2.0, std::lgamma(R.DF / 2.0), Tail, S);
      EXPECT_NEAR(G, Expected, 1e-13 * Expected) << R.X << " (" << R.DF << ")";
    }
  }
}

// Two-sided tails, and one-sided ones from them (the far side is half the outer tail, the near
// side 1 minus that), within the 4 ulps of the header.
TEST(ChiSqrAndTSwitches, TTailsWithinFourUlps) {
  using namespace qxgammatpaths;
  for (const TTRow& R : TRows) {
    std::uint16_t S = 99;
    const double Inner = TDistProb(R.T, R.DF, TqxSides::TwoSided, Lower, S);
    EXPECT_LE(UlpsOff(Inner, R.Inner), 4.0) << R.T << " (" << R.DF << "): " << Inner;
    const double Outer = TDistProb(R.T, R.DF, TqxSides::TwoSided, Upper, S);
    EXPECT_LE(UlpsOff(Outer, R.Outer), 4.0) << R.T << " (" << R.DF << "): " << Outer;
    const double Far = TDistProb(-R.T, R.DF, TqxSides::OneSided, Lower, S);
    EXPECT_LE(UlpsOff(Far, R.Outer / 2.0), 4.0) << -R.T << " (" << R.DF << "): " << Far;
    const double Near = TDistProb(R.T, R.DF, TqxSides::OneSided, Lower, S);
    EXPECT_LE(UlpsOff(Near, 1.0 - R.Outer / 2.0), 4.0) << R.T << " (" << R.DF << "): " << Near;
  }
}

// From 15 to 30 degrees of freedom, whole and not, where the continued fraction left these 0.52 to
// 1.32 ulps off (its outer side near its cancelling start): correctly rounded by the expansion in
// incomplete gammas. Expected values: mpmath at 80 digits on the exact doubles, the far tail
// betainc(df/2, 1/2, 0, df/(df + t^2), regularized=True) / 2 (two-sided upper twice it), the inner
// betainc(1/2, df/2, 0, t^2/(df + t^2), regularized=True) (two-sided lower; the one-sided near side
// 1/2 + inner / 2), rounded to the nearest double.
TEST(ChiSqrAndTSwitches, TTailsFrom15DegreesCorrectlyRounded) {
  constexpr TqxSides One = TqxSides::OneSided, Two = TqxSides::TwoSided;
  struct { double T, DF; TqxSides Sides; TqxTail Tail; double Expected; } const Cases[] = {
      {2.0068997459174027, 27.85065081201686, Two, TqxTail::Upper, 0x1.beec4206b343bp-5},
      {1.998638316108334, 20.638118325544532, One, TqxTail::Upper, 0x1.e341ed61ba3cep-6},
      {-1.7683158054826946, 18.781426558376232, One, TqxTail::Lower, 0x1.7df216afd543bp-5},
      {1.6845631613196166, 17.0, Two, TqxTail::Upper, 0x1.c3f5a9d41fe2cp-4},
      {1.6297722629028477, 15.0, One, TqxTail::Upper, 0x1.fbc205291f8f3p-5},
      {-3.2611863097699136, 26.0, One, TqxTail::Lower, 0x1.95977d70088c5p-10},
      {1.6988692730560353, 22.09985448176158, Two, TqxTail::Lower, 0x1.cb11cb53ae198p-1},
      {-1.7108045142697543, 17.348305094331604, Two, TqxTail::Lower, 0x1.ca4588743e2c9p-1},
      {-1.7117854170601423, 17.631182319157617, One, TqxTail::Upper, 0x1.e5418082dc5e5p-1},
      {-1.514734934341232, 15.107474205791485, One, TqxTail::Upper, 0x1.d97a2a721f865p-1},
      {3.9451974537542838, 27.323397164032087, One, TqxTail::Upper, 0x1.07d07158e84d6p-12},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(TDistProb(C.T, C.DF, C.Sides, C.Tail, S), C.Expected) << C.T << " (" << C.DF << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// The extended logs split k ln 2 into two parts; the second must be ln 2 less the first rounded
// from ln 2 itself. Taken from ln 2's own extended rounding it was 1.15e-20 too large, k times in a
// log: t far out at DF near 1 (k near 800) came out more than an ulp off, and nearer tails rounded
// the wrong way. Expected values: mpmath at 80 digits on the exact doubles, betainc(DF/2, 1/2, 0,
// DF / (DF + t^2)) / 2 for the t, betainc(A, B, X, 1) and betainc(N/2, M/2, 0, N F / (M + N F)).
TEST(ChiSqrAndTSwitches, LogsOfFarArgumentsCorrectlyRounded) {
  struct { double T, DF, Expected; } const TCases[] = {
      {7.466846293644423e+120, 1.079730797117516, 0x1.c6463225ab7ecp-436},
      {2.057731279851947e+147, 0.8858344225800346, 0x1.c6463225ab7ecp-436},
      {6.98844554758214e+148, 0.5408446070957417, 0x1.e5aacf2156838p-270},
      {5.795399487927217e+111, 1.1678351006354033, 0x1.c6463225ab7ebp-436},
      {4.6181019059832934e+141, 0.9917954605990706, 0x1.8637f41fcad32p-469},
  };
  for (const auto& C : TCases) {
    std::uint16_t S = 99;
    EXPECT_EQ(TDistProb(C.T, C.DF, TqxSides::OneSided, TqxTail::Upper, S), C.Expected) << C.T << " (" << C.DF << ")";
    EXPECT_EQ(S, qxpsOk);
  }
  std::uint16_t S = 99;
  EXPECT_EQ(BetaProb(0.14435628151284868, 2.21631721117211, 19.008672911990278, TqxTail::Upper, S),
            0x1.dfbba9b2c132fp-3);
  EXPECT_EQ(FDistProb(0.4953287452257109, 95.03721270162752, 7.199897742880816, TqxTail::Lower, S),
            0x1.e1119ab049b54p-5);
}

// Below x = 2^-70 the lower tail is (x/2)^A / Gamma(A + 1) in logs: its exponential to the extended
// format, rounded once (the double exponential times 1 + the rest rounded twice, up to 1.63 ulps
// off). Expected values: mpmath at 60 digits on the exact doubles, gammainc(DF/2, 0, X/2).
TEST(ChiSqrAndTSwitches, TinyChiSquareLowerTailsCorrectlyRounded) {
  struct { double X, DF, Expected; } const Cases[] = {
      {5.161438328679309e-257, 1.891312660598461, 0x1.faa266f2b14e1p-807},
      {4.655783180238195e-52, 10.570038164789244, 0x1.d9ca29282468dp-915},
      {4.002298981781044e-90, 6.624398686086716, 0x1.d8bcfc9968f71p-991},
      {2.7675619383443074e-91, 5.458329162383729, 0x1.1d189b6e986a0p-826},
      {1.8575971234231972e-236, 1.6465850088151974, 0x1.7a82c139f7240p-646},
      {1.9210664806467155e-29, 12.47281275044399, 0x1.a3154309fe736p-612},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(ChiSqrProb(C.X, C.DF, TqxTail::Lower, S), C.Expected) << C.X << " (" << C.DF << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// Far from the mean the tails' exponent reaches -745: carried in the extended format alone (its own
// rounding, and the logs' times the shape) it left such tails up to 2 ulps off, beyond the uniform
// expansion (the first seven, by Stirling's form) and within it (the last four); carried beyond it
// they are correctly rounded. Expected values: mpmath at 80 digits on the exact doubles,
// gammainc(DF/2, 0, X/2) and gammainc(DF/2, X/2, inf), regularized.
TEST(ChiSqrAndTSwitches, FarTailsCorrectlyRounded) {
  struct { double X, DF; TqxTail Tail; double Expected; } const Cases[] = {
      {564.9056726671278, 2132.1149529440513, TqxTail::Lower, 0x1.c040f3e11ea3dp-919},
      {471.1222100805732, 1780.8010283766052, TqxTail::Lower, 0x1.ccf4aeae74814p-770},
      {179.20200531605758, 1233.9975668287484, TqxTail::Lower, 0x1.873a4b436b9f2p-963},
      {3.7183543406844444, 92.7630325248053, TqxTail::Lower, 0x1.ed1ee83ffadfdp-156},
      {4158.215936861623, 1286.3172167089187, TqxTail::Upper, 0x1.dd4091cb6132cp-991},
      {1657.618764161062, 103.9910552719734, TqxTail::Upper, 0x1.e237bd8626e69p-922},
      {4252.673808381325, 1389.7536643380702, TqxTail::Upper, 0x1.f2881ad72563bp-952},
      {18163.378107313005, 25404.33316741968, TqxTail::Lower, 0x1.719f8104a47f8p-932},
      {21453.825820197973, 28844.225593972104, TqxTail::Lower, 0x1.ccb93e1a31e32p-835},
      {30026.344470695254, 21502.007136559718, TqxTail::Upper, 0x1.99d3e9f2b10fap-977},
      {22339.748520884546, 15764.276133400992, TqxTail::Upper, 0x1.87e8fde4c78d0p-786},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(ChiSqrProb(C.X, C.DF, C.Tail, S), C.Expected) << C.X << " (" << C.DF << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

TEST(ChiSqrAndTSwitches, QuantilesAtTheStartsSwitches) {
  using namespace qxgammatpaths;
  for (const TQuantileRow& R : QuantileRows) {
    std::uint16_t S = 99;
    double Q = 0.0;
    switch (R.Kind) {
      case QChi: Q = ChiSqrQuantile(R.P, R.DF, 1e-10, R.Tail, S); break;
      case QTOne: Q = TDistQuantile(R.P, R.DF, 1e-10, R.Tail, TqxSides::OneSided, S); break;
      case QTTwo: Q = TDistQuantile(R.P, R.DF, 1e-10, R.Tail, TqxSides::TwoSided, S); break;
    }
    EXPECT_NEAR(Q, R.Expected, 2e-15 * std::fabs(R.Expected)) << "kind " << R.Kind << " P = " << R.P << " (" << R.DF
                                                              << ") tail " << static_cast<int>(R.Tail);
    EXPECT_EQ(S, 0);
  }
}

// The expansions keep per-thread caches of what they need of a shape (the chi-square's 32 last
// shapes, the t's 64 last degrees of freedom). Every value must be the same in every thread and
// in every order of calls: 80 shapes each way, run forward on one thread and backward on another,
// where each shape meets caches filled by others.
TEST(ChiSqrAndTSwitches, SameValuesInEveryThreadAndOrder) {
  constexpr int Count = 80;
  const auto Run = [](bool Backward, std::vector<double>& Out) {
    Out.assign(4 * Count, 0.0);
    for (int J = 0; J < Count; ++J) {
      const int K = Backward ? Count - 1 - J : J;
      const double DF = 20.0 * std::pow(1.15, K);  // 20 to about 1.2e6
      std::uint16_t S = 0;
      Out[4 * K] = ChiSqrProb(DF + std::sqrt(2.0 * DF), DF, TqxTail::Upper, S);
      Out[4 * K + 1] = ChiSqrQuantile(0.01, DF, 1e-10, TqxTail::Lower, S);
      Out[4 * K + 2] = TDistProb(2.0, DF, TqxSides::TwoSided, TqxTail::Upper, S);
      Out[4 * K + 3] = TDistQuantile(0.05, DF, 1e-10, TqxTail::Upper, TqxSides::TwoSided, S);
    }
  };
  std::vector<double> Forward, Backward, Here;
  std::thread A([&] { Run(false, Forward); });
  std::thread B([&] { Run(true, Backward); });
  A.join();
  B.join();
  Run(false, Here);
  for (int I = 0; I < 4 * Count; ++I) {
    EXPECT_EQ(Forward[I], Backward[I]) << I;
    EXPECT_EQ(Forward[I], Here[I]) << I;
  }
}
