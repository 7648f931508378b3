// Beta, F and t probabilities at large and very unequal shapes, both tails, to a few ulps. Two
// shapes of 10^4 and more used to leave the exponential of a sum of terms of their size, which
// cancel, with a fraction of an ulp of error per thousand of the shapes (Beta(1e5, 1e5) at 1/2
// gave 0.5000000000000063, and shapes summing to just under 4000 up to 5 ulps); one large shape against a small one put the continued fraction on
// its slow, cancelling side (up to 76 ulps at shapes of 1000, 6e-12 relative for t with 10^8
// degrees of freedom).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "qxFuncoesDeProbabilidade.h"
#include "qxQuantiles.h"

namespace qxlargeshapes {

enum TLawKind { Beta, F, T };

// Expected values: mpmath at 60 digits on the exact doubles, the regularized incomplete beta by
// its continued fraction written out in mpmath (agreeing with mpmath's betainc to 45 digits
// wherever that converges); F through its beta variable R / (1 + R), R = A F / B; t through
// P(|T| > t) = I_y(DF / 2, 1/2), y = DF / (DF + t^2), and P(|T| <= t) = I_x(1/2, DF / 2).
// Beta: X, shapes A (exponent of X) and B. F: X the F value, A and B the degrees of freedom.
// T: X the t value, A the degrees of freedom; Lower and Upper P(|T| <= t) and P(|T| > t).
// The notes: standard deviations from the mean where both shapes are large.
struct TLawRow {
  TLawKind Kind;
  double X, A, B;
  double Lower, Upper;
};

const TLawRow LawRows[] = {
      {Beta, 0.5, 10000, 10000, 0.5, 0.5},  // 0 sd
      {Beta, 0.5035354455208995, 10000, 10000, 0.841338696876042782, 0.158661303123957218},  // 1 sd
      {Beta, 0.4823227723955024, 10000, 10000, 2.8461296343087551421e-7, 0.99999971538703656912},  // -5 sd
      {Beta, 0.5, 100000, 100000, 0.5, 0.5},  // 0 sd
      {Beta, 0.5003354093581026, 100000, 100000, 0.61791100600084311192, 0.38208899399915688808},  // 0.3 sd
      {Beta, 0.49888196880632457, 100000, 100000, 0.15865585885750702616, 0.84134414114249297384},  // -1 sd
      {Beta, 0.505590155968377, 100000, 100000, 0.99999971355279568186, 2.8644720431813505179e-7},  // 5 sd
      {Beta, 0.23076923076923078, 30000, 100000, 0.50047136255475718317, 0.49952863744524281683},  // 0 sd
      {Beta, 0.23193777169840932, 30000, 100000, 0.84134432171363146435, 0.15865567828636853565},  // 1 sd
      {Beta, 0.22492652612333813, 30000, 100000, 2.4667531283575264007e-7, 0.99999975332468716425},  // -5 sd
      {Beta, 0.7692307692307693, 100000, 30000, 0.49952863744526176832, 0.50047136255473823168},  // 0 sd
      {Beta, 0.7703993101599478, 100000, 30000, 0.84134432250865879609, 0.15865567749134120391},  // 1 sd
      {Beta, 0.7633880645848766, 100000, 30000, 3.310726069601553993e-7, 0.99999966892739303984},  // -5 sd
      {Beta, 0.9970089730807578, 100000, 300, 0.49235669068776211377, 0.50764330931223788623},  // 0 sd
      {Beta, 0.9971814007917337, 100000, 300, 0.84148243358207328418, 0.15851756641792671582},  // 1 sd
      {Beta, 0.9961468345258779, 100000, 300, 2.041940420304128087e-6, 0.99999795805957969587},  // -5 sd
      {Beta, 0.0029910269192422734, 300, 100000, 0.50764330931230208556, 0.49235669068769791444},  // 0 sd
      {Beta, 0.0031634546302182474, 300, 100000, 0.84147155997763658534, 0.15852844002236341466},  // 1 sd
      {Beta, 0.002128888364362403, 300, 100000, 1.344026059388242918e-8, 0.99999998655973940612},  // -5 sd
      {Beta, 0.00029991002699190244, 30, 100000, 0.52427212060276595425, 0.47572787939723404575},  // 0 sd
      {Beta, 0.00035465737081297676, 30, 100000, 0.84253308607120038828, 0.15746691392879961172},  // 1 sd
      {Beta, 2.617330788653072e-05, 30, 100000, 1.0363024052743384914e-21, 1.0},  // -5 sd
      {Beta, 0.9998000399920016, 100000, 20, 0.47026614934972299498, 0.52973385065027700502},  // 0 sd
      {Beta, 0.9998447477150038, 100000, 20, 0.84374288837690731444, 0.15625711162309268556},  // 1 sd
      {Beta, 0.9995765013769912, 100000, 20, 4.7320856946729537717e-5, 0.99995267914305327046},  // -5 sd
      {Beta, 0.5048722796255309, 1896.26, 1877.91, 0.61787105795122231212, 0.38212894204877768788},  // 0.3 sd
      {Beta, 0.47635051243848475, 1688.11, 1855.73, 0.50021156226630266414, 0.49978843773369733586},  // 0 sd
      {Beta, 0.5001250312578145, 2000, 1999, 0.49999894826095217694, 0.50000105173904782306},  // 0 sd
      {Beta, 9.999000099990002e-05, 0.1, 1000, 0.82751398089368270918, 0.17248601910631729082},  // unequal
      {Beta, 0.9999000099990001, 1000, 0.1, 0.17248601910630474638, 0.82751398089369525362},  // unequal
      {Beta, 1.2349024293190777e-05, 0.5, 100000, 0.88394833806886648357, 0.11605166193113351643},  // unequal
      {Beta, 0.9999506975911275, 100000, 0.5, 0.0016884683106615890237, 0.99831153168933841098},  // unequal
      {Beta, 0.00011053572532047387, 0.01, 1000, 0.98274744085349808845, 0.017252559146501911548},  // unequal
      {Beta, 6.62083823445484e-06, 2, 1e+06, 0.98984687545713534634, 0.010153124542864653664},  // unequal
      {Beta, 0.9999995, 1e+06, 0.1, 0.058597566011804330752, 0.94140243398819566925},  // unequal
      {Beta, 0.9241868980306543, 20, 0.01, 9.5791374440001049654e-4, 0.9990420862555999895},  // unequal
      {Beta, 0.9991750737475091, 50, 0.01, 0.026334334913485602212, 0.97366566508651439779},  // unequal
      {Beta, 0.999000999000999, 10, 0.01, 0.04013564641143733821, 0.95986435358856266179},  // unequal
      {Beta, 0.9983710731481646, 0.1, 0.01, 0.14612449698898259653, 0.85387550301101740347},  // unequal
      {Beta, 0.9950248756218907, 2, 0.01, 0.042215024913979570294, 0.95778497508602042971},  // unequal
      {Beta, 0.9950248756218905, 10, 0.05, 0.11988806179776634772, 0.88011193820223365228},  // unequal
      {Beta, 0.004975124378109453, 0.05, 10, 0.88011193820223290251, 0.11988806179776709749},  // unequal
      {F, 0.9935824376386359, 100000, 100000, 0.1543455727741472429, 0.8456544272258527571},  // F
      {F, 1.0012973640988447, 100000, 100000, 0.58121308027930112956, 0.41878691972069887044},  // F
      {F, 2.4640895924451063, 1, 100000, 0.88352166396195654648, 0.11647833603804345352},  // F
      {F, 0.9904833221419147, 5131.5, 1749.7, 0.40097473442486467489, 0.59902526557513532511},  // F
      {F, 1.2653369440538123, 2150.1, 5141.1, 0.99999999997698567425, 2.3014325753813837444e-11},  // F
      {F, 1.0175261978010361, 300, 100000, 0.59489117865629002908, 0.40510882134370997092},  // F
      {F, 0.9208319333737817, 100000, 300, 0.14697255732381516784, 0.85302744267618483216},  // F
      {F, 0.40527249755113265, 3000, 1, 0.1163299113478956696, 0.8836700886521043304},  // F
      {F, 2.03369239324131, 2, 100000, 0.86914311518659946089, 0.13085688481340053911},  // F
      {F, 0.40042442772895653, 100000, 1, 0.114041194281127619, 0.885958805718872381},  // F
      // Two shapes of 100 and more take the uniform asymptotic expansion within Z^2 <= min(A, B) / 25
      // of the mean (Z the scaled deviation), the continued fraction elsewhere: both sides of each
      // switch.
      {Beta, 0.4080787925874639, 99.5, 150, 0.62060591305213831351, 0.37939408694786168649},  // fraction: a shape below 100
      {Beta, 0.40927662529654135, 100, 150, 0.62056615962604271175, 0.37943384037395728825},  // expansion from 100
      {Beta, 0.31556789200688723, 100, 150, 0.0025328169434932804303, 0.99746718305650671957},  // expansion, Z = 1.99
      {Beta, 0.31475379938016457, 100, 150, 0.0023195111446259823308, 0.99768048885537401767},  // fraction past Z^2 = 4
      {Beta, 0.5986617229482009, 2000, 1999, 1.0, 1.2652244493688180164e-36},  // far form, Z = 8.9
      {Beta, 0.5997466903503071, 2000, 1999, 1.0, 2.0896975394947088477e-37},  // far form past Z^2 = 80
      // The expansion near P = 1e-100, its exponent's rests at |t| = 0.04 and 0.08 (mpmath).
      {Beta, 0.6405, 100000, 50000, 2.0621780212679241091e-100, 1.0},  // expansion, -21.5 sd
      {Beta, 0.6925, 100000, 50000, 1.0, 4.9611090174358576461e-103},  // expansion, 21.2 sd
      // The expansion's far form (Z from 5 on, its polynomial and the normal tail): to Z^2 =
      // 0.13 min(A, B) from shapes of 1000 on, the fraction beyond; below the mean of a skewed pair
      // its polynomial's part takes away from the normal tail (mpmath).
      {Beta, 0.3367, 2000, 1999, 1.5419538534861651699e-100, 1.0},  // far form near P = 1e-100, Z^2 = 225.9
      {Beta, 0.6636, 2000, 1999, 1.0, 1.262685599978040289e-100},  // far form near P = 1e-100, Z^2 = 226.1
      {Beta, 0.32669, 1000, 1000, 6.6040396143328687249e-58, 1.0},  // far form, Z^2 = 128.0
      {Beta, 0.32417, 1000, 1000, 1.1829663468864807654e-59, 1.0},  // fraction, Z^2 = 132.0
      {Beta, 0.02821, 1000, 20000, 2.1649297051283047979e-54, 1.0},  // far form, skewed, Z^2 = 120.1
      {Beta, 0.97179, 20000, 1000, 1.0, 2.1649297051269601081e-54},  // far form, skewed, mirrored
      {Beta, 0.48402, 500, 800, 0.999999999999729122, 2.7087799804815448209e-13},  // far form, Z^2 = 26.0
      {Beta, 0.36251, 20000, 30000, 1.6981723654045921583e-67, 1.0},  // far form, Z^2 = 150.0
      {F, 1.6339, 8000, 6000, 1.0, 2.9312617182320842714e-89},  // far form, Z^2 = 200.0
      {F, 0.6189, 8000, 6000, 2.7623682517539337196e-89, 1.0},  // far form, Z^2 = 200.0
      {F, 0.97, 199, 300, 0.41045826098449535211, 0.58954173901550464789},  // fraction: 99.5 and 150
      {F, 0.97, 200, 300, 0.41027384017535687514, 0.58972615982464312486},  // expansion: 100 and 150
      // Beyond shapes of 10^5 (Beta(1e6, 1e4) was 10 ulps off near the mean).
      {Beta, 0.9900990099009901, 1000000.0, 10000.0, 0.49869002316039557353, 0.50130997683960442647},  // 0 sd
      {Beta, 0.99022314319198, 1000000.0, 10000.0, 0.89651907094641653585, 0.10348092905358346415},  // 1.26 sd
      {Beta, 0.9896064174764269, 1000000.0, 10000.0, 4.250797657139054881e-7, 0.99999957492023428609},  // -5 sd
      {Beta, 0.9909856762652038, 1000000.0, 10000.0, 0.99999999999999999999, 8.6730113560316481151e-21},  // 9 sd
      {Beta, 0.009776856808019973, 10000.0, 1000000.0, 0.1034809290535611017, 0.8965190709464388983},  // -1.26 sd
      {Beta, 0.5001060659906615, 1000000.0, 1000000.0, 0.61791138057007850661, 0.38208861942992149339},  // 0.3 sd
      // One large shape (1000 on) against an integer or half-integer one (F's degrees of freedom):
      // the expansion in incomplete gammas where the small shape's variable v lies below 0.05, the
      // fraction elsewhere; both sides of each switch. Below the median of Gamma(B) the expansion
      // takes P(B, u) as 1 - Q(B, u) down to 1/16, below by its series.
      {Beta, 0.9974, 1000, 2.5, 0.39071407524157155555, 0.60928592475842844445},  // expansion, v (A + B) just above B
      {Beta, 0.9976, 1000, 2.5, 0.4395850557159262109, 0.5604149442840737891},  // expansion, just below
      {Beta, 0.9993626279018281, 1000, 2.5, 0.93737097617099249154, 0.06262902382900750846},  // P(B, u) = 0.0626
      {Beta, 0.9993639009674409, 1000, 2.5, 0.93762897917105239797, 0.06237102082894760203},  // P(B, u) = 0.0624
      {Beta, 0.9999192253216115, 5000, 2, 0.93739120175416483108, 0.062608798245835168915},  // P(B, u) = 0.0626
      {Beta, 0.9999193867030751, 5000, 2, 0.93760873460334085083, 0.062391265396659149173},  // P(B, u) = 0.0624
      {F, 1.5, 10000, 5, 0.64875085113324900983, 0.35124914886675099017},  // expansion below the median
      {F, 5.0, 10000, 5, 0.9625577082957836481, 0.037442291704216351899},  // P(B, u) by its series
      {F, 400.0, 10000, 5, 0.99999907456211213719, 9.2543788786280955048e-7},  // u = 0.006
      {F, 0.4, 5, 10000, 0.15086879743104278114, 0.84913120256895721886},  // mirrored, below the median
      {F, 0.02, 5, 10000, 0.00016237461606563987967, 0.99983762538393436012},  // mirrored, P(B, u) by its series
      {Beta, 0.9501, 1000, 2.5, 1.6068579856019607245e-20, 0.99999999999999999998},  // expansion, v just below 0.05
      {Beta, 0.9499, 1000, 2.5, 1.3094873056935593886e-20, 0.99999999999999999999},  // fraction, just above
      {Beta, 0.996, 999.5, 2.5, 0.15524403940350403861, 0.84475596059649596139},  // fraction: below 1000
      {Beta, 0.996, 1000, 2.3, 0.12712567004024655421, 0.87287432995975344579},  // fraction: 2.3 no half-integer
      {Beta, 0.004, 2.5, 1000, 0.84497547005745708092, 0.15502452994254291908},  // expansion, mirrored
      {Beta, 0.984, 2000, 30, 0.30732198157533023744, 0.69267801842466976256},  // expansion, the largest finite shape
      {Beta, 0.984, 2000, 30.5, 0.33946909840177731763, 0.66053090159822268237},  // fraction
      {F, 0.5, 2000, 5, 0.075730938886929256587, 0.92426906111307074341},  // expansion: 1000 and 2.5
      {F, 0.3, 10000, 5, 0.0052021439206924743056, 0.99479785607930752569},  // expansion: 5000 and 2.5
      {F, 2.0, 10000, 5, 0.77648566215502012064, 0.22351433784497987936},  // expansion below the median
      {F, 3.0, 5, 2000, 0.98944463306716869552, 0.010555366932831304484},  // expansion: 2.5 and 1000
      {F, 1.0, 1998, 4, 0.40627652036655291005, 0.59372347963344708995},  // fraction: 999 and 2
      // The skewed laws near 1: shape 1/2 against 20 to 700, F with one numerator degree of freedom
      // against 50 to 1000, the large shape's variable within 0.05 of 1.
      {Beta, 0.999, 20, 0.5, 0.84241618601636143697, 0.15758381398363856303},  // skewed
      {Beta, 0.97, 20, 0.5, 0.27266835259889994502, 0.72733164740110005498},  // skewed
      {Beta, 0.9995, 50, 0.5, 0.82347604547688540146, 0.17652395452311459854},  // skewed
      {Beta, 0.988, 50, 0.5, 0.2730733699492959807, 0.7269266300507040193},  // skewed
      {Beta, 0.9998, 120, 0.5, 0.82674985750522961282, 0.17325014249477038718},  // skewed
      {Beta, 0.995, 120, 0.5, 0.27322028302446758384, 0.72677971697553241616},  // skewed
      {Beta, 0.99995, 450, 0.5, 0.83204792388425137867, 0.16795207611574862133},  // skewed
      {Beta, 0.9988, 450, 0.5, 0.29868673207994119436, 0.70131326792005880564},  // skewed
      {Beta, 0.99999, 700, 0.5, 0.90582935169942561468, 0.094170648300574385317},  // skewed
      {Beta, 0.9991, 700, 0.5, 0.2616288975513529525, 0.7383711024486470475},  // skewed
      {Beta, 0.02, 0.5, 30, 0.72710173476532317773, 0.27289826523467682227},  // skewed, mirrored
      {Beta, 0.002, 0.5, 300, 0.72671852849622310566, 0.27328147150377689434},  // skewed, mirrored
      {F, 0.3, 1, 50, 0.41368066027618167373, 0.58631933972381832627},  // one numerator degree
      {F, 2.5, 1, 50, 0.87984777181891405073, 0.12015222818108594927},  // one numerator degree
      {F, 0.1, 1, 120, 0.24762097288792290787, 0.75237902711207709213},  // one numerator degree
      {F, 4.0, 1, 120, 0.95224147265967162187, 0.04775852734032837813},  // one numerator degree
      {F, 1.0, 1, 200, 0.68148115209025333352, 0.31851884790974666648},  // one numerator degree
      {F, 6.5, 1, 200, 0.98846307987193212741, 0.011536920128067872585},  // one numerator degree
      {F, 0.02, 1, 500, 0.11240595576416123173, 0.88759404423583876827},  // one numerator degree
      {F, 3.0, 1, 500, 0.91611876355353709646, 0.083881236446462903541},  // one numerator degree
      {F, 0.5, 1, 1000, 0.52033513756222689369, 0.47966486243777310631},  // one numerator degree
      {F, 9.0, 1, 1000, 0.99723329095576180754, 0.0027667090442381924642},  // one numerator degree
      {Beta, 0.96, 120, 0.5, 0.0017671239498724364299, 0.99823287605012756357},  // skewed, a small tail
      {F, 30.0, 1, 1000, 0.99999994534017267747, 5.465982732253137381e-8},  // one numerator degree, a small tail
      {F, 12.0, 1, 60, 0.99901198899328070484, 0.00098801100671929515869},  // one numerator degree, a small tail
      {T, 2.0, 100000, 0, 0.95449703654249353675, 0.045502963457506463249},  // t
      {T, 3.1484709022382367, 1e+06, 0, 0.99835868114004532159, 0.0016413188599546784056},  // t
      {T, 1.9643306259906954, 1e+07, 0, 0.95050821009004598636, 0.049491789909954013635},  // t
      {T, 1.990347665240681, 1e+08, 0, 0.95344734657557542229, 0.046552653424424577706},  // t
      {T, 6.179928842638981, 1e+08, 0, 0.99999999935869253522, 6.4130746478451275554e-10},  // t
      {T, 10.015688881087659, 1e+08, 0, 1.0, 1.3005602488065557425e-23},  // t
      {T, 0.5, 1e+08, 0, 0.38292492144782206284, 0.61707507855217793716},  // t
      {T, 30.296077284642628, 1e+08, 0, 1.0, 1.2939102522361447341e-201},  // t
};

// Distance in units of the last place of the expected value.
double UlpsOff(double Actual, double Expected) {
  if (Actual == Expected) return 0.0;
  const double Size = std::max(std::fabs(Expected), DBL_MIN);
  return std::fabs(Actual - Expected) / (std::nextafter(Size, INFINITY) - Size);
}

}  // namespace qxlargeshapes

TEST(LargeShapes, TailsWithinFourUlps) {
  using namespace qxlargeshapes;
  for (const TLawRow& R : LawRows) {
    for (const TqxTail Tail : {TqxTail::Lower, TqxTail::Upper}) {
      const double Expected = Tail == TqxTail::Upper ? R.Upper : R.Lower;
      std::uint16_t S = 99;
      double P = 0.0;
      switch (R.Kind) {
        case Beta: P = BetaProb(R.X, R.A, R.B, Tail, S); break;
        case F: P = FDistProb(R.X, R.A, R.B, Tail, S); break;
        case T: P = TDistProb(R.X, R.A, TqxSides::TwoSided, Tail, S); break;
      }
      EXPECT_LE(UlpsOff(P, Expected), 4.0) << "kind " << R.Kind << " x = " << R.X << " (" << R.A << ", " << R.B
                                           << ") tail " << static_cast<int>(Tail) << ": " << P << " against "
                                           << Expected;
      // No small tail here is a complement (that would be flagged 2005).
      EXPECT_EQ(S, 0);
    }
    if (R.Kind == T) {
      // One-sided: the far tail is half the two-sided one, the near tail 1 minus that.
      std::uint16_t S = 99;
      EXPECT_LE(UlpsOff(TDistProb(R.X, R.A, TqxSides::OneSided, TqxTail::Upper, S), R.Upper / 2), 4.0) << R.A;
      EXPECT_LE(UlpsOff(TDistProb(-R.X, R.A, TqxSides::OneSided, TqxTail::Lower, S), R.Upper / 2), 4.0) << R.A;
    }
  }
}

// The t quantile at 10^6 to 10^8 degrees of freedom, whose steps ran on the double fraction's
// slow side (off by up to 6e-13). Expected values: mpmath at 60 digits, Newton steps on the beta
// tail through which the t tail is written (as above), to 1e-40. OneSided: the t with P its
// tail; TwoSided: P(|T| > t) = P (Upper) or P(|T| <= t) = P (Lower).
TEST(LargeShapes, TQuantilesToAFewUlps) {
  using enum TqxSides;
  using enum TqxTail;
  struct Case { TqxSides Sides; double P, DF; TqxTail Tail; double Expected; } const Cases[] = {
      {OneSided, 0.05, 1e+06, Lower, -1.6448551507220404657},
      {TwoSided, 0.05, 1e+06, Upper, 1.9599663568141070115},
      {OneSided, 0.001, 1e+06, Upper, 3.0902404563165196028},
      {TwoSided, 1e-10, 1e+06, Lower, 1.2533144506440737918e-10},
      {OneSided, 0.05, 1e+07, Lower, -1.6448537793284016474},
      {TwoSided, 0.05, 1e+07, Upper, 1.9599642217672054666},
      {OneSided, 0.001, 1e+07, Upper, 3.0902331211809118109},
      {TwoSided, 1e-10, 1e+07, Lower, 1.2533141686483541214e-10},
      {OneSided, 0.05, 1e+08, Lower, -1.6448536421891643057},
      {TwoSided, 0.05, 1e+08, Upper, 1.959964008262766797},
      {OneSided, 0.001, 1e+08, Upper, 3.0902323876691056396},
      {TwoSided, 1e-10, 1e+08, Lower, 1.2533141404487856441e-10},
  };
  for (const Case& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_NEAR(TDistQuantile(C.P, C.DF, 1e-10, C.Tail, C.Sides, S), C.Expected, 2e-15 * std::fabs(C.Expected))
        << C.P << " " << C.DF << " tail " << static_cast<int>(C.Tail);
    EXPECT_EQ(S, 0);
  }
}

// What the expansion needs of a pair of shapes is kept in each thread's cache of 256 pairs: run
// through 1000 pairs twice over, half with a second shape of 1, where I_x(A, 1) = x^A (the
// library's pow, within an ulp), half with 1/2, whose constants would spoil the others' if an
// entry kept them when its pair changed.
TEST(LargeShapes, CachedConstantsFollowTheirPairs) {
  for (int Round = 0; Round < 2; ++Round)
    for (int K = 0; K < 1000; ++K) {
      std::uint16_t S = 0;
      if (K % 2) {
        BetaProb(0.97, 60.0 + 7 * K, 0.5, TqxTail::Lower, S);
        continue;
      }
      const double A = 1e4 + 57 * K;
      EXPECT_LE(qxlargeshapes::UlpsOff(BetaProb(0.99, A, 1, TqxTail::Lower, S), std::pow(0.99, A)), 4.0) << A;
    }
}

// Beta and F quantiles at two shapes of 100 and more start from the inversion of the uniform
// asymptotic expansion and take one Halley step on its exact tail; below 100, from AS 109 on the
// continued fraction. Expected values: mpmath at 60 digits, Newton steps on the continued fraction
// written out in mpmath (as above) from a bisection, for the exact doubles P. F: A and B the
// degrees of freedom.
TEST(LargeShapes, QuantilesFromTheExpansionsInversion) {
  using namespace qxlargeshapes;
  using enum TqxTail;
  struct Case { TLawKind Kind; double P, A, B; TqxTail Tail; double Expected; } const Cases[] = {
      {Beta, 1e-10, 100, 150, Lower, 0.22038428956984899817},
      {Beta, 0.025, 100, 150, Upper, 0.46130904615756486828},
      {Beta, 0.5, 100, 150, Lower, 0.39973291784689370711},
      {Beta, 0.975, 100, 150, Lower, 0.46130904615756485699},
      {Beta, 1e-10, 99.5, 150, Lower, 0.21923939509175553425},
      {Beta, 0.025, 99.5, 150, Upper, 0.46014693349901240686},
      {Beta, 0.5, 99.5, 150, Lower, 0.39852675938918797084},
      {Beta, 0.975, 99.5, 150, Lower, 0.46014693349901239556},
      {Beta, 1e-10, 2000, 1999, Lower, 0.44995096504543097936},
      {Beta, 0.025, 2000, 1999, Upper, 0.51561903179026502957},
      {Beta, 0.5, 2000, 1999, Lower, 0.50012505210365310867},
      {Beta, 0.975, 2000, 1999, Lower, 0.51561903179026502676},
      {Beta, 1e-10, 100000, 50000, Lower, 0.65889514203006876946},
      {Beta, 0.025, 100000, 50000, Upper, 0.66905014207838251153},
      {Beta, 0.5, 100000, 50000, Lower, 0.66666740740923638947},
      {Beta, 0.975, 100000, 50000, Lower, 0.6690501420783825111},
      {F, 1e-10, 2000, 5000, Lower, 0.78458766885791222265},
      {F, 0.025, 2000, 5000, Upper, 1.0754803208059077157},
      {F, 0.5, 2000, 5000, Lower, 0.99979999162592186114},
      {F, 0.975, 2000, 5000, Lower, 1.0754803208059077016},
      {F, 1e-10, 200, 300, Lower, 0.42402484959208785492},
      {F, 0.025, 200, 300, Upper, 1.2845279177246844479},
      {F, 0.5, 200, 300, Lower, 0.99888765284218029988},
      {F, 0.975, 200, 300, Lower, 1.2845279177246843895},
  };
  for (const Case& C : Cases) {
    std::uint16_t S = 99;
    const double Q = C.Kind == Beta ? BetaQuantile(C.P, C.A, C.B, 1e-10, C.Tail, S)
                                    : FDistQuantile(C.P, C.A, C.B, 1e-10, C.Tail, S);
    EXPECT_NEAR(Q, C.Expected, 2e-15 * C.Expected)
        << "kind " << C.Kind << " P = " << C.P << " (" << C.A << ", " << C.B << ") tail " << static_cast<int>(C.Tail);
    EXPECT_EQ(S, 0);
  }
}

// Each thread keeps the constants of the last pairs of shapes it met (the expansions' coefficients
// among them) and rebuilds an entry when its pair changes: a value never depends on what the thread
// computed before. Pairs of every way (two large shapes, one large against an integer or a
// half-integer, the continued fraction), more than the cache holds, in one order here and in
// reverse order in a fresh thread: the same doubles.
TEST(LargeShapes, SameValuesInEveryThreadAndOrder) {
  struct Point { double X, A, B; bool F; };
  std::vector<Point> Points;
  for (int K = 0; K < 150; ++K) {
    const double A = 100.0 + 37.0 * K, B = 150.0 + 11.0 * K, Mean = A / (A + B);
    Points.push_back({Mean * (1.0 + 0.01 / std::sqrt(A)), A, B, false});         // the expansion
    Points.push_back({1.0 - 3.0 / (1000.0 + 100.0 * K), 1000.0 + 100.0 * K, 2.5, false});  // in gammas
    Points.push_back({1.0 + 0.002 * K, 40.0 + K, 60.0 + 2.0 * K, true});           // the fraction
  }
  const auto Values = [&](bool Reverse) {
    std::vector<double> V(2 * Points.size());
    for (std::size_t I = 0; I < Points.size(); ++I) {
      const std::size_t J = Reverse ? Points.size() - 1 - I : I;
      const Point& Pt = Points[J];
      std::uint16_t S = 0;
      V[2 * J] = Pt.F ? FDistProb(Pt.X, Pt.A, Pt.B, TqxTail::Upper, S) : BetaProb(Pt.X, Pt.A, Pt.B, TqxTail::Upper, S);
      V[2 * J + 1] = Pt.F ? FDistQuantile(0.3, Pt.A, Pt.B, 1e-10, TqxTail::Lower, S)
                          : BetaQuantile(0.3, Pt.A, Pt.B, 1e-10, TqxTail::Lower, S);
    }
    return V;
  };
  const std::vector<double> Here = Values(false);
  std::vector<double> There;
  std::thread([&] { There = Values(true); }).join();
  ASSERT_EQ(Here.size(), There.size());
  for (std::size_t I = 0; I < Here.size(); ++I) EXPECT_EQ(Here[I], There[I]) << I;
}

// Far from the mean (tails below about 1e-11) the exponent of two large shapes' tails reaches
// -745: carried in the extended format (its rounding, and lambda's and the logs' times the shapes)
// it left beta and F tails up to 3 ulps off, by the expansion's far form (the first two of each
// law) and by the continued fraction with its prefactor about the mean (the others); carried
// beyond it they are correctly rounded. Expected values: mpmath at 80 digits on the exact doubles
// (the continued fraction of I_x(a, b), F's variable n X / (m + n X) exact in mpmath), rounded
// once to double.
TEST(LargeShapes, FarTailsCorrectlyRounded) {
  struct { bool F; double A, B, X; TqxTail Tail; double Expected; } const Cases[] = {
      {false, 6304.546705765678, 81422.70153927778, 0.044090908815856686, TqxTail::Lower, 0x1.bf3cefaa6dd0fp-987},
      {false, 7213.035051970851, 60822.75122281151, 0.06976100718691565, TqxTail::Lower, 0x1.e115499c42b83p-874},
      {false, 54108.14902869767, 2553.4100494364125, 0.9800562567215325, TqxTail::Upper, 0x1.c81c6d7509238p-983},
      {false, 983.5649867535797, 16995.162552058522, 0.014278868190938368, TqxTail::Lower, 0x1.e32c55ff2ebbcp-886},
      {false, 4365.22120488577, 10066.315130981837, 0.18584652205497346, TqxTail::Lower, 0x1.8d20685248411p-829},
      {false, 91841.39561584403, 1694.4810051000873, 0.9930629849943919, TqxTail::Upper, 0x1.47abc7c81be95p-853},
      {true, 8347.0, 55721.0, 1.6635739648134016, TqxTail::Upper, 0x1.e955418654766p-775},
      {true, 91145.0, 17513.0, 1.483939915971772, TqxTail::Upper, 0x1.885f299348394p-761},
      {true, 13669.0, 2909.0, 2.9509371265931432, TqxTail::Upper, 0x1.cc79ef4e15f08p-803},
      {true, 18495.0, 4708.0, 2.54864406972955, TqxTail::Upper, 0x1.c7e9b980389e6p-982},
      {true, 51416.0, 1336.0, 0.334340333568092, TqxTail::Lower, 0x1.ffb65e7d323c9p-824},
      {true, 4264.0, 6153.0, 0.33979305792459275, TqxTail::Lower, 0x1.db03ef7e4dd6bp-960},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double P = C.F ? FDistProb(C.X, C.A, C.B, C.Tail, S) : BetaProb(C.X, C.A, C.B, C.Tail, S);
    EXPECT_EQ(P, C.Expected) << (C.F ? "F " : "beta ") << C.X << " (" << C.A << ", " << C.B << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// At numerator degrees of freedom from about 1e20 on, F's variable n X / (m + n X) rounds to 1 in
// the extended format: the choice of which side's fraction to sum was tested on it, which sent
// these tails to the other side, whose value was wrong or did not settle (status 2002). Expected
// values: the law's limit as n grows, P(F <= X) = Q(m / 2, m / (2 X)) (mpmath at 40 digits), which
// the finite n moves by about m / n, far below a double's last place here.
TEST(LargeShapes, FAtHugeNumeratorDegreesOfFreedom) {
  struct { double N, M, X, Lower, Upper; } const Cases[] = {
      {1e25, 95.1476276052816, 0.389630248209282, 0x1.4d676a7ea27bep-48, 0x1.fffffffffffd6p-1},
      {1.3331935064046276e+43, 24.79564900343701, 0.08387546409709952, 0x1.479af682455afp-158, 1.0},
      {6.922902747065662e+27, 21.843092845215132, 0.021660587826961213, 0x1.1c8a9b797bb7cp-660, 1.0},
      {1.280231782964358e+38, 1.1748199018696026, 0.0029727327518846796, 0x1.20669cd2fab63p-289, 1.0},
      {1.3415900856317918e+89, 24.94641549052642, 0.10680026537915852, 0x1.6ec704f41ae4fp-117, 1.0},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    EXPECT_EQ(FDistProb(C.X, C.N, C.M, TqxTail::Lower, S), C.Lower) << C.X << " (" << C.N << ", " << C.M << ")";
    EXPECT_EQ(S, qxpsOk);
    EXPECT_EQ(FDistProb(C.X, C.N, C.M, TqxTail::Upper, S), C.Upper) << C.X << " (" << C.N << ", " << C.M << ")";
    EXPECT_EQ(S, qxpsOk);
  }
}

// F quantiles at numerator degrees of freedom of 1e15 and 1e20 (one huge shape and one of 47.5 in
// the beta variable): roots found by mpmath at 60 digits on the continued fraction of I_x, held to
// 4 ulps. The search had stopped short of them with no status (up to 1.3e-4 off at 1e20).
TEST(LargeShapes, FQuantileAtHugeNumeratorDegreesOfFreedom) {
  struct { double N, P; TqxTail Tail; double Root; } const Cases[] = {
      {1e15, 0.05, TqxTail::Lower, 0x1.99982d4441c7dp-1}, {1e15, 0.5, TqxTail::Lower, 0x1.01ce90c968ab9p+0},
      {1e15, 0.05, TqxTail::Upper, 0x1.4acb8a929c783p+0}, {1e20, 0.05, TqxTail::Lower, 0x1.99982d4441cd9p-1},
      {1e20, 0.5, TqxTail::Lower, 0x1.01ce90c968abcp+0},  {1e20, 0.05, TqxTail::Upper, 0x1.4acb8a929c74bp+0},
  };
  for (const auto& C : Cases) {
    std::uint16_t S = 99;
    const double Q = FDistQuantile(C.P, C.N, 95.0, 1e-14, C.Tail, S);
    EXPECT_LE(std::fabs(Q - C.Root), 4.0 * std::nextafter(C.Root, 2.0 * C.Root) - 4.0 * C.Root) << C.N << " " << C.P;
    EXPECT_EQ(S, qxpsOk);
  }
  // The same root in the beta variable: y = 95 / (95 + 1e20 F) of shapes (47.5, 5e19).
  std::uint16_t S = 99;
  const double Y = BetaQuantile(0.05, 47.5, 5e19, 1e-14, TqxTail::Upper, S);
  EXPECT_LE(std::fabs(Y - 0x1.5e7e2e54c4421p-60), 4.0 * 0x1p-112);
  EXPECT_EQ(S, qxpsOk);
}
