#pragma once
// Uniform random generators (TqxRandom and its kinds) and the variate generators (TqxRanDist and
// its 33 kinds) that every random value of the system comes from.
//
// Seeding: each TqxRandom takes a 32-bit global seed when it is created: from the clock mixed with
// a process-wide counter (two generators made in the same clock tick differ), or, after
// FixRandomSeeds(Base), from Base and that counter, so a test gets the same sequences every run.
// Every construction also reseeds the process-wide generator that TqxShuffle objects draw from.
//
// Uniform values are always in [0, LargestBelowOne]. A variate that can take ln U draws again on a
// U of exactly 0. Every rejection or redraw loop gives up after MaxVariateTries tries in one call;
// NextValue then returns MissValue, as it does for a result that is not finite.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TqxDFVec;

// The largest double below 1: the top of every uniform value.
inline constexpr double LargestBelowOne = 0x1.fffffffffffffp-1;  // 1 - 2^-53
// Tries (uniform draws in loops) one NextValue call may spend before it returns MissValue.
inline constexpr std::int64_t MaxVariateTries = 1000000;

// Test hook: the generators created from now on take the seeds Base, Base + step, ... in order
// of creation (the same sequence every run) until UseClockRandomSeeds.
void FixRandomSeeds(std::uint32_t Base);
// Back to seeds from the clock (the default).
void UseClockRandomSeeds();

// ---------------------------------------------------------------------------------------------
// Uniform generators

// Abstract uniform generator. A negative Seed means "not yet initialised": the first draw builds
// the generator's state from it and sets Seed to 1. Seed may be set directly (a negative value
// restarts the sequence that seed gives on the next draw).
class TqxRandom {
public:
  TqxRandom();  // Seed := minus the new global seed (always negative)
  virtual ~TqxRandom() = default;
  TqxRandom(const TqxRandom&) = delete;
  TqxRandom& operator=(const TqxRandom&) = delete;

  // The next value, clamped into [0, LargestBelowOne].
  double NextUniform();
  // Lo + Trunc(U * (Hi - Lo + 1)), in Lo..Hi. Hi < Lo: ERangeError; a width beyond 32 bits: EIntOverflow.
  virtual std::int32_t NextInt(std::int32_t Lo, std::int32_t Hi);

  std::int32_t Seed;

protected:
  virtual double RawUniform() = 0;  // the kind's own value, before the clamp
};

// Three linear congruential generators combined through a shuffle table of 97 entries.
class TqxLinear : public TqxRandom {
public:
  static constexpr std::int32_t M1 = 259200, A1 = 7141, C1 = 54773;
  static constexpr std::int32_t M2 = 134456, A2 = 8121, C2 = 28411;
  static constexpr std::int32_t M3 = 243000, A3 = 4561, C3 = 51349;
  static constexpr long double RM1 = 3.8580247e-6L;  // 1/M1 as the generator has always used it
  static constexpr long double RM2 = 7.4373773e-6L;  // 1/M2 likewise
  // (IX1 + IX2*RM2)*RM1 in extended precision, stored as double: the value a draw puts in the table.
  static double Combine(std::int32_t IX1, std::int32_t IX2);

  std::array<double, 97> Table{};  // entry j of the table is Table[j - 1]
  std::int32_t IX1 = 0, IX2 = 0, IX3 = 0;

protected:
  double RawUniform() override;

private:
  bool FBuilt = false;
};

// A shuffle table of 97 entries over the process-wide generator.
class TqxShuffle : public TqxRandom {
public:
  std::array<double, 97> Table{};
  double Last = 0;

protected:
  double RawUniform() override;

private:
  bool FBuilt = false;
};

// Returns the listed values in order, starting over after the last (for tests of the variates).
class TqxScriptedRandom : public TqxRandom {
public:
  explicit TqxScriptedRandom(std::vector<double> Values);  // empty list: ERangeError
  std::int64_t Draws = 0;  // values returned so far

protected:
  double RawUniform() override;

private:
  std::vector<double> FValues;
};

// ---------------------------------------------------------------------------------------------
// Variate generators. Each owns its uniform generator (a new TqxLinear unless SetGenerator hands
// over another). Setters raise EInvalidParam with the kind's Portuguese message and leave the
// fields unchanged; a setter a kind does not override, and NextValue on TqxRanDist or TqxGamma,
// raise EAbstractError. Fields are public, as the distribution objects set some of them directly.

class TqxRanDist {
public:
  TqxRanDist();
  virtual ~TqxRanDist();
  TqxRanDist(const TqxRanDist&) = delete;
  TqxRanDist& operator=(const TqxRanDist&) = delete;

  virtual void SetParam1(double Value);
  virtual void SetParam2(double Value);
  virtual void SetParam3(double Value);
  // The next variate; MissValue when the tries run out or the result is not finite.
  double NextValue();
  // A new vector of N successive variates in order (N < 0: ERangeError).
  std::unique_ptr<TqxDFVec> Sample(std::int32_t N);
  // Frees the current uniform generator and takes G (null: ERangeError).
  void SetGenerator(std::unique_ptr<TqxRandom> G);
  TqxRandom& Generator() { return *FGenerator; }

protected:
  virtual double Variate();  // the kind's algorithm
  double U();                // next uniform value
  double UNonZero();         // next uniform value other than 0 (each redraw is a try)
  void Try();                // one more try of a loop; gives up at MaxVariateTries
  [[noreturn]] void NoVariate();  // gives up: NextValue returns MissValue

private:
  std::unique_ptr<TqxRandom> FGenerator;
  std::int64_t FTries = 0;
};

// Standard normal, polar method; the second value of each pair is kept for the next call.
class TqxNormal01 : public TqxRanDist {
public:
  bool HasSpare = false;
  double Spare = 0;
protected:
  double Variate() override;
  double Z() { return TqxNormal01::Variate(); }
};

class TqxNormal : public TqxNormal01 {
public:
  TqxNormal() = default;
  TqxNormal(double Mean, double StdDev);
  void SetParam1(double Value) override;  // Mean
  void SetParam2(double Value) override;  // StdDev > 0
  double Mean = 0, StdDev = 0;
protected:
  double Variate() override;  // Z*StdDev + Mean
};

class TqxHalfNormal : public TqxNormal01 {
public:
  TqxHalfNormal() = default;
  explicit TqxHalfNormal(double Dispersion);
  void SetParam1(double Value) override;  // Dispersion > 0
  double Dispersion = 0;
protected:
  double Variate() override;  // |Z| / Dispersion
};

class TqxStdLogNormal : public TqxNormal01 {
protected:
  double Variate() override;  // exp(Z)
};

// Mean and StdDev are those of the logarithm.
class TqxLogNormal : public TqxNormal {
public:
  TqxLogNormal() = default;
  TqxLogNormal(double Mean, double StdDev);
protected:
  double Variate() override;  // exp(Z*StdDev + Mean)
};

class TqxLogNormal3 : public TqxLogNormal {
public:
  TqxLogNormal3() = default;
  TqxLogNormal3(double Mean, double StdDev, double Theta);
  void SetParam3(double Value) override;  // Theta >= 0
  double Theta = 0;
protected:
  double Variate() override;  // exp(Z*StdDev + Mean) + Theta
};

class TqxStdWeibull : public TqxRanDist {
public:
  TqxStdWeibull() = default;
  explicit TqxStdWeibull(double Shape);
  void SetParam1(double Value) override;  // Shape > 0; InvShape := 1/Shape
  double Shape = 0, InvShape = 0;
protected:
  double Variate() override;  // (-ln U)^InvShape
  double StdVariate();
};

class TqxWeibull : public TqxStdWeibull {
public:
  TqxWeibull() = default;
  TqxWeibull(double Scale, double Shape);
  void SetParam2(double Value) override;  // Scale > 0
  double Scale = 0;
protected:
  double Variate() override;
};

// Scale is held reduced by Shift: each SetParam3 subtracts its Shift from the Scale held.
class TqxWeibull3 : public TqxWeibull {
public:
  TqxWeibull3() = default;
  TqxWeibull3(double Location, double Scale, double Shape);
  void SetParam3(double Value) override;  // Shift >= 0 and below the Scale held
  double Shift = 0;
protected:
  double Variate() override;  // (-ln U)^InvShape * Scale + Shift
};

class TqxStdGumbel : public TqxRanDist {
protected:
  double Variate() override;  // -ln(-ln U)
  double StdVariate();
};

// Alpha is the rate (1/scale); the constructor takes the scale.
class TqxGumbel : public TqxStdGumbel {
public:
  TqxGumbel() = default;
  TqxGumbel(double Location, double Scale);  // Scale > 0; Alpha := 1/Scale
  void SetParam1(double Value) override;     // Location
  void SetParam2(double Value) override;     // Alpha > 0
  double Location = 0, Alpha = 0;
protected:
  double Variate() override;  // -ln(-ln U)/Alpha + Location
};

class TqxGVE : public TqxRanDist {
public:
  TqxGVE() = default;
  TqxGVE(double Location, double Lambda, double Alpha);
  void SetParam1(double Value) override;  // Location
  void SetParam2(double Value) override;  // Lambda > 0 (only stored)
  void SetParam3(double Value) override;  // Alpha > 0; Ratio := Lambda/Alpha with Lambda as held
  double Ratio = 0, Location = 0, Lambda = 0, Alpha = 0;
protected:
  double Variate() override;  // (1 - (-ln U)^Alpha)*Ratio + Location
};

// Base of the gamma family: P1 is the family's first parameter.
class TqxGamma : public TqxRanDist {
public:
  double P1 = 0;
};

// Standard gamma of shape Alpha (in P1): -ln U at 1, Cheng's rejection above, Ahrens-Dieter below.
class TqxGamma1 : public TqxGamma {
public:
  TqxGamma1() = default;
  explicit TqxGamma1(double Alpha);
  void SetParam1(double Value) override;  // Alpha > 0; regime constants
  double K1 = 0, K2 = 0, K3 = 0, K4 = 0, K5 = 0;
protected:
  double Variate() override;
  double GammaVariate();
};

class TqxChiSquare : public TqxGamma1 {
public:
  TqxChiSquare() = default;
  explicit TqxChiSquare(double DF);
  void SetParam1(double Value) override;  // DF; Alpha := DF/2 > 0
protected:
  double Variate() override;  // 2 * gamma(DF/2)
};

class TqxGamma2 : public TqxGamma1 {
public:
  TqxGamma2() = default;
  TqxGamma2(double Alpha, double Lambda);
  void SetParam2(double Value) override;  // Lambda (scale) > 0
  double Lambda = 0;
protected:
  double Variate() override;  // gamma(Alpha)*Lambda
};

class TqxGamma3 : public TqxGamma2 {
public:
  TqxGamma3() = default;
  TqxGamma3(double Alpha, double Lambda, double Theta);
  void SetParam3(double Value) override;  // Theta
  double Theta = 0;
protected:
  double Variate() override;  // gamma(Alpha)*Lambda + Theta
};

class TqxLPearson3 : public TqxGamma3 {
public:
  TqxLPearson3() = default;
  TqxLPearson3(double Alpha, double Lambda, double Theta);
protected:
  double Variate() override;  // exp(gamma(Alpha)*Lambda + Theta)
};

class TqxPearson5 : public TqxGamma2 {
public:
  TqxPearson5() = default;
  TqxPearson5(double Alpha, double Beta);
  void SetParam2(double Value) override;  // Beta > 0; Lambda := 1/Beta
protected:
  double Variate() override;  // 1/(gamma(Alpha)*Lambda)
};

// Beta(Alpha, Beta) on [0, 1]; Alpha is the gamma shape P1.
class TqxBeta01 : public TqxGamma1 {
public:
  TqxBeta01() = default;
  TqxBeta01(double Alpha, double Beta);
  void SetParam2(double Value) override;  // Beta > 0
  double Beta = 0;
protected:
  double Variate() override;
  double BetaVariate();
};

class TqxBetaAB : public TqxBeta01 {
public:
  TqxBetaAB() = default;
  TqxBetaAB(double Min, double Max, double Alpha, double Beta);  // Max > Min
  double Min = 0, Range = 0;
protected:
  double Variate() override;  // beta*Range + Min
};

// Erlang of integer shape P1 := Trunc(Shape), rate 1.
class TqxErlang : public TqxGamma {
public:
  TqxErlang() = default;
  explicit TqxErlang(double Shape);
  void SetParam1(double Value) override;  // Shape >= 1
protected:
  double Variate() override;
  double ErlangVariate();
};

class TqxMErlang : public TqxErlang {
public:
  TqxMErlang() = default;
  TqxMErlang(double Scale, double Shape);
  void SetParam2(double Value) override;  // Scale > 0; ScalePerShape := Scale/P1 with P1 as held
  double Scale = 0, ScalePerShape = 0;
protected:
  double Variate() override;  // Erlang*ScalePerShape
};

// Exponential of rate Lambda (in P1).
class TqxExponential : public TqxGamma {
public:
  TqxExponential() = default;
  explicit TqxExponential(double Lambda);
  void SetParam1(double Value) override;  // Lambda > 0
protected:
  double Variate() override;  // -ln U / Lambda
};

class TqxExponential2 : public TqxExponential {
public:
  TqxExponential2() = default;
  TqxExponential2(double Theta, double Lambda);
  void SetParam2(double Value) override;  // Theta >= 0
  double Theta = 0;
protected:
  double Variate() override;  // -ln U / Lambda + Theta
};

class TqxPoisson : public TqxRanDist {
public:
  TqxPoisson() = default;
  explicit TqxPoisson(double Lambda);
  void SetParam1(double Value) override;  // Lambda >= 0
  double Sq = 0, LnLambda = 0, G = 1, Lambda = 0;  // as set for Lambda 0
protected:
  double Variate() override;
};

// Failures before the first success, success probability P.
class TqxGeometric : public TqxRanDist {
public:
  TqxGeometric() = default;
  explicit TqxGeometric(double P);
  void SetParam1(double Value) override;  // 0 < P <= 1
  double P = 0;
protected:
  double Variate() override;  // Floor(ln U / ln(1 - P)); 0 when P = 1
  double GeometricVariate();
};

class TqxBernoulli : public TqxRanDist {
public:
  TqxBernoulli() = default;
  explicit TqxBernoulli(double P);
  void SetParam1(double Value) override;  // 0 < P < 1
  double P = 0;
protected:
  double Variate() override;  // 1 when U <= P
};

// Failures before the Trunc(R)-th success.
class TqxNegBin : public TqxGeometric {
public:
  TqxNegBin() = default;
  TqxNegBin(double R, double P);
  void SetParam2(double Value) override;  // R > 0
  double R = 0;
protected:
  double Variate() override;
};

class TqxUniform : public TqxRanDist {
public:
  TqxUniform() = default;
  TqxUniform(double Min, double Max);     // Min < Max
  void SetParam1(double Value) override;  // Min (only stored)
  void SetParam2(double Value) override;  // Max > Min as held; Range := Max - Min
  double Min = 0, Max = 0, Range = 0;
protected:
  double Variate() override;  // U*Range + Min
};

class TqxDiscreteUnif : public TqxRanDist {
public:
  TqxDiscreteUnif() = default;
  TqxDiscreteUnif(double Min, double Max);  // Min < Max
  void SetParam1(double Value) override;    // Min (only stored)
  void SetParam2(double Value) override;    // Max > Min as held; Count := Max - Min + 1
  double Min = 0, Max = 0, Count = 0;
protected:
  double Variate() override;  // Floor(U*Count) + Min
};

// Binomial(Trunc(N), P): direct count, Poisson-like product or Lorentzian rejection by size.
class TqxBinomial : public TqxRanDist {
public:
  TqxBinomial() = default;
  TqxBinomial(double N, double P);
  void SetParam1(double Value) override;  // 0 < N < 2^31
  void SetParam2(double Value) override;  // 0 < P < 1
  double P = 0, LnGammaN1 = 0, N = 0, Q = 0, LnP = 0, LnQ = 0, NGiven = 0, PGiven = 0;
  std::int32_t NInt = 0;
protected:
  double Variate() override;
};

// Successes among SampleSize draws without replacement from PopulationSize holding SuccessSize.
class TqxHyperGeom : public TqxRanDist {
public:
  TqxHyperGeom() = default;
  TqxHyperGeom(double PopulationSize, double SampleSize, double SuccessSize);
  void SetParam1(double Value) override;  // PopulationSize > 0
  void SetParam2(double Value) override;  // 0 < SampleSize <= PopulationSize
  void SetParam3(double Value) override;  // 0 < SuccessSize <= PopulationSize
  double PopulationSize = 0, SampleSize = 0, SuccessSize = 0;
protected:
  double Variate() override;
};
