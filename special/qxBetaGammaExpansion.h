#pragma once
// The incomplete beta function of one large shape A and one small B as an expansion in incomplete
// gamma functions (Temme's; DiDonato and Morris' BGRAT sums the same series). At x = e^-S, with
// T = A + (B - 1)/2, u = T S and K = Gamma(A + B) / (Gamma(A) T^B),
//   I_x(A, B)     = K sum_n d_n Gamma(B + 2n, u) / (Gamma(B) T^2n)   (asymptotic in 1 / T),
//   1 - I_x(A, B) = K sum_n d_n gamma(B + 2n, u) / (Gamma(B) T^2n)   (convergent for S < 2 pi),
// d_n the coefficients of (sinh(s/2) / (s/2))^(B-1) = sum_n d_n s^2n. By their two-step recurrence
// each incomplete gamma is the first one times a constant of the pair, plus or minus a small
// positive rest, so that a tail costs a few terms whatever A, where the continued fraction's side
// of it cancels more with every step as A grows. Student's t with n degrees of freedom is the case
// A = n/2, B = 1/2: P(|T| > t) is I_x(n/2, 1/2) at x = n / (n + t^2).

// The most terms kept (the series in 1 / T^2 is asymptotic: its terms shrink to about e^(-2 pi T)).
inline constexpr int BetaGammaTerms = 30;

// What the sums need of a pair of shapes.
struct TqxBetaGammaTerms {
  long double B = 0.0L;             // the small shape
  const long double* D = nullptr;   // d_0 = 1, d_1, ..., d_(Count-1)
  int Count = 0;
  long double T2 = 0.0L, InvT2 = 0.0L;  // T^2 and 1 / T^2
  long double Weight = 0.0L;        // GammaSumWeight
};

// d_n, n = From..To - 1, for the small shape B (to a few units of the extended format's last
// place: the exponential of the series of ln(sinh(s/2) / (s/2))), from d_0..d_(From-1) in D; the
// same numbers whether made at once or a part at a time.
void SinhPowerCoefficients(long double B, long double* D, int From = 0, int To = BetaGammaTerms);

// sum_n d_n Gamma(B + 2n) / (Gamma(B) T^2n): the weight of Q(B, u) in the upper sum and of P(B, u)
// in the lower (the two sums add up to it), a constant of the pair (Terms' Weight unused), to the
// extended format's precision where T >= 7. Settled (where given): its terms fell below 1e-22 of
// it within Terms' Count (else Count more would change it).
long double GammaSumWeight(const TqxBetaGammaTerms& Terms, bool* Settled = nullptr);

// The rest of either sum: with R = u^B e^-u / Gamma(B), Gamma(B + 2n, u) / (Gamma(B) T^2n) =
// Alpha(n) Q(B, u) + Beta(n) R and gamma(B + 2n, u) / (Gamma(B) T^2n) = Alpha(n) P(B, u) -
// Beta(n) R, so that the upper sum is Weight Q(B, u) + R Rest and the lower one Weight P(B, u) -
// R Rest, Rest = sum_(n>=1) d_n Beta(n) (every Beta(n) positive). Its terms are summed until one
// falls below Least (1e-21 of the least the whole can be, over R), in double precision where R Rest
// stays below 1/200 of the whole (|B - 1| S^2 <= 1/8). False where they do not settle within the
// terms.
bool GammaSumRest(const TqxBetaGammaTerms& Terms, long double S, long double U, long double Least, long double& Rest);

// Student's t: the weight of erfc in its sum for T = n/2 - 1/4 >= 7 (a constant of the degrees of
// freedom).
long double StudentErfcWeight(long double T);

// Student's t: e^u P(|T| > t) / K for S = ln(1 + t^2 / n) in (0, 2 pi) and T = n/2 - 1/4 >= 7
// (n >= 14.5), Weight = StudentErfcWeight(T), to about 1e-18 relative; U returns u = T S. False
// elsewhere (the series in 1 / T^2 is asymptotic: its first 24 terms reach 1e-21 from T = 7 on
// where S is not near 2 pi), or where they do not settle.
bool StudentOuterScaled(long double S, long double T, long double Weight, long double& U, long double& Scaled);
