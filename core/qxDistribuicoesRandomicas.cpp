/*
 * Draws uniform numbers from several generators and turns them into variates of continuous and
 * discrete distributions. A new generator takes its seed from one process-wide seed state, and a
 * distribution owns one generator, a TqxLinear unless SetGenerator replaces it. NextValue resets
 * the try counter and runs the distribution's Variate, which draws through U or UNonZero;
 * rejection loops count their rounds with Try, and running out of tries comes back as MissValue.
 * Parameter setters raise EInvalidParam for values they refuse and precompute constants that the
 * variate code reads, so some of them depend on the order of calls.
 */
#include "qxDistribuicoesRandomicas.h"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxNumText.h"
#include "qxVec.h"

namespace {

// Thrown inside a variate's algorithm when it gives up; NextValue turns it into MissValue.
struct TNoVariate {};

// ----- seeds

// Global seeds run over 1 .. 2^31 - 1. The step between the seeds of generators made in one clock
// tick (or after FixRandomSeeds) is coprime with TqxLinear's moduli, so their tables differ.
constexpr std::uint64_t SeedModulus = 2147483647u;
constexpr std::uint64_t SeedStep = 7919u;

struct TSeedState {
  bool Fixed = false;
  std::uint64_t Base = 0;
  std::uint64_t Count = 0;  // generators created since start-up or since FixRandomSeeds
  std::int64_t Last = 0;    // the previous global seed (0: none yet)
};

// The static lives inside the function so that it is ready on first use, even from a generator
// built during static initialization elsewhere.
TSeedState& SeedState() {
  static TSeedState State;
  return State;
}

// Folds the upper half of the tick count into the lower half and keeps 32 bits, so the sum formed
// in NewGlobalSeed stays far from overflowing 64 bits.
std::uint64_t ClockBits() {
  const auto Ticks = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
  return (Ticks ^ (Ticks >> 32)) & 0xFFFFFFFFu;
}

// Maps origin and generator count into 1 .. 2^31 - 1, so a seed is never 0 and its negative still
// fits. With a fixed base of 0 the formula gives 1, 7920, 15839 for the first three generators.
std::int32_t NewGlobalSeed() {
  TSeedState& S = SeedState();
  const std::uint64_t Origin = S.Fixed ? S.Base : ClockBits();
  const std::uint64_t K = S.Count++;
  std::int64_t Seed = static_cast<std::int64_t>(1 + (Origin + K * SeedStep) % SeedModulus);
  // TqxLinear only sees the seed modulo its first modulus: a clock step could land the next
  // seed on the previous one's sequence, so that case moves on by one.
  if (S.Last != 0 && (Seed - S.Last) % TqxLinear::M1 == 0) Seed = Seed % static_cast<std::int64_t>(SeedModulus) + 1;
  S.Last = Seed;
  return static_cast<std::int32_t>(Seed);
}

// The process-wide generator TqxShuffle draws from; reseeded by every TqxRandom constructor.
std::mt19937& GlobalGenerator() {
  static std::mt19937 Gen(1u);
  return Gen;
}

// A value in [0, 1) with 53 random bits.
double GlobalUniform() {
  // The two draws are separate statements so that their order is fixed. Hi shifted by 26 and Lo
  // fill 53 bits, which a double holds exactly; the largest result is 1 - 2^-53.
  std::mt19937& Gen = GlobalGenerator();
  const std::uint64_t Hi = Gen() >> 5;  // 27 bits
  const std::uint64_t Lo = Gen() >> 6;  // 26 bits
  return static_cast<double>((Hi << 26) | Lo) * 0x1p-53;
}

// x mod m in 0 .. m-1 whatever the sign of x.
std::int32_t FloorMod(std::int64_t X, std::int32_t M) {
  // The C++ remainder takes the sign of X: -7 % 5 is -2, and adding 5 gives 3.
  std::int64_t R = X % M;
  if (R < 0) R += M;
  return static_cast<std::int32_t>(R);
}

// ----- parameter messages

// One "%*.*g" field: width 8, 10 significant digits, right-aligned.
std::string ParamField(double Value) {
  std::string Text = FormatFloat(Value, 10, 3);
  // The width is a minimum: a longer number is kept whole.
  if (Text.size() < 8) Text.insert(0, 8 - Text.size(), ' ');
  return Text;
}

// Raises EInvalidParam with Pattern's "%*.*g" fields filled by Values in order.
[[noreturn]] void RaiseParam(std::string_view Pattern, std::initializer_list<double> Values) {
  // Copies the text before each field, then the formatted value, until fields or values run out;
  // the rest of the pattern is appended as it stands. Each message therefore needs as many fields
  // as the caller passes values, or a raw field would stay in the text.
  static constexpr std::string_view Field = "%*.*g";
  std::string Msg;
  auto Value = Values.begin();
  std::size_t Pos = 0;
  for (;;) {
    const std::size_t At = Pattern.find(Field, Pos);
    if (At == std::string_view::npos || Value == Values.end()) break;
    Msg.append(Pattern.substr(Pos, At - Pos));
    Msg += ParamField(*Value++);
    Pos = At + Field.size();
  }
  Msg.append(Pattern.substr(Pos));
  throw EInvalidParam(Msg);
}

constexpr std::string_view MsgNotProbability = "Valor %*.*g inválido como parâmetro (não é probabilidade)";
constexpr std::string_view MsgMinMax = "Valores Alfa = %*.*g e Beta = %*.*g inválidos como parâmetros";
constexpr std::string_view MsgAlfa = "Valor Alfa = %*.*g inválido como parâmetro";
constexpr std::string_view MsgLambda = "Valor Lambda = %*.*g inválido como parâmetro";
constexpr std::string_view MsgBeta = "Valor Beta = %*.*g inválido como parâmetro";
constexpr std::string_view MsgWeibullScale = "Valor = %*.*g inválido como parâmetro de dispersão";
constexpr std::string_view MsgGumbelScale = "Valor %*.*g inválido como parâmetro de dispersão";

// RealPower may raise EMathError on overflow; NextValue catches it and returns MissValue.
double Pow(double Base, double Exponent) {
  return static_cast<double>(RealPower(Base, Exponent));
}

}  // namespace

// Affects only generators made afterwards; existing ones keep their state. For repeatable draws,
// call it before building the distributions, since their constructors take the seeds.
void FixRandomSeeds(std::uint32_t Base) {
  TSeedState& S = SeedState();
  S.Fixed = true;
  S.Base = Base;
  S.Count = 0;
  S.Last = 0;  // so the same Base repeats the same seeds in one process
}

// Count and Last stay as they are, so seeds made within one clock tick still differ by the step.
void UseClockRandomSeeds() { SeedState().Fixed = false; }

// ===== Uniform generators

TqxRandom::TqxRandom() {
  const std::int32_t GlobalSeed = NewGlobalSeed();  // always positive
  // Restarts the sequence shared by all TqxShuffle objects, so building any generator also changes
  // what an existing TqxShuffle draws next.
  GlobalGenerator().seed(static_cast<std::uint32_t>(GlobalSeed));
  // The negative sign tells RawUniform to build its table on the first draw; it then sets Seed to
  // 1.
  Seed = -GlobalSeed;
}

// Every source passes through these limits, so the variate code can count on 0 <= U < 1 whatever
// RawUniform returns.
double TqxRandom::NextUniform() {
  const double Value = RawUniform();
  if (!(Value >= 0.0)) return 0.0;  // also a NaN from a scripted source
  return Value > LargestBelowOne ? LargestBelowOne : Value;
}

std::int32_t TqxRandom::NextInt(std::int32_t Lo, std::int32_t Hi) {
  if (Hi < Lo) throw ERangeError();
  // Computed in 64 bits because Hi - Lo can exceed 32 bits. For 1 .. 6 the width is 6, and U =
  // 0.99 gives 5.94, truncated to 5, so the result is 6.
  const std::int64_t Width = static_cast<std::int64_t>(Hi) - Lo + 1;
  if (Width > std::numeric_limits<std::int32_t>::max()) throw EIntOverflow();
  // U < 1, so the offset stays below Width and the result within Lo..Hi.
  return Lo + static_cast<std::int32_t>(NextUniform() * static_cast<double>(Width));
}

double TqxLinear::Combine(std::int32_t X1, std::int32_t X2) {
  return static_cast<double>((static_cast<long double>(X1) + X2 * RM2) * RM1);
}

// Three linear congruential sequences work together: the first two make the numbers, the third
// picks which table entry goes out. The chosen entry is returned and its place refilled, which
// breaks up the serial order of the first two. Assigning a negative Seed rebuilds everything on
// the next draw.
double TqxLinear::RawUniform() {
  if (Seed < 0 || !FBuilt) {
    // The seed's sign is folded by a true modulus, so any Seed gives a state in range.
    IX1 = FloorMod(static_cast<std::int64_t>(C1) - Seed, M1);
    IX1 = (A1 * IX1 + C1) % M1;
    // The other two states are taken from successive values of the first sequence, so one seed
    // determines all three.
    IX2 = IX1 % M2;
    IX1 = (A1 * IX1 + C1) % M1;
    IX3 = IX1 % M3;
    for (double& Entry : Table) {
      IX1 = (A1 * IX1 + C1) % M1;
      IX2 = (A2 * IX2 + C2) % M2;
      Entry = Combine(IX1, IX2);
    }
    Seed = 1;
    FBuilt = true;
  }
  IX1 = (A1 * IX1 + C1) % M1;
  IX2 = (A2 * IX2 + C2) % M2;
  IX3 = (A3 * IX3 + C3) % M3;
  // IX3 is below M3, so the integer division gives 0 .. 96.
  const std::int32_t J = (97 * IX3) / M3;  // 0-based entry
  const double Result = Table[J];
  Table[J] = Combine(IX1, IX2);
  return Result;
}

double TqxShuffle::RawUniform() {
  if (Seed < 0 || !FBuilt) {
    Seed = 1;
    // The first 97 numbers after seeding are thrown away before the table is filled.
    for (int I = 0; I < 97; ++I) GlobalUniform();
    for (double& Entry : Table) Entry = GlobalUniform();
    Last = GlobalUniform();
    FBuilt = true;
  }
  // The previous output picks the next entry: Last = 0.5 gives 48.5 and so entry 48. Last is below
  // 1, which keeps the index at 96 or less.
  const auto J = static_cast<std::size_t>(97.0 * Last);
  Last = Table[J];
  Table[J] = GlobalUniform();
  return Last;
}

TqxScriptedRandom::TqxScriptedRandom(std::vector<double> Values) : FValues(std::move(Values)) {
  // An empty list would make the modulo in RawUniform divide by zero.
  if (FValues.empty()) throw ERangeError();
}

double TqxScriptedRandom::RawUniform() {
  // The list repeats from its start: with three values the fourth draw, at Draws = 3, reads index
  // 0 again.
  const double Value = FValues[static_cast<std::size_t>(Draws % static_cast<std::int64_t>(FValues.size()))];
  ++Draws;
  return Value;
}

// ===== Variate generators: the base

TqxRanDist::TqxRanDist() : FGenerator(std::make_unique<TqxLinear>()) {}

TqxRanDist::~TqxRanDist() = default;

// A distribution overrides the setters of the parameters it has; setting one it lacks ends here.
void TqxRanDist::SetParam1(double) { throw EAbstractError(); }
void TqxRanDist::SetParam2(double) { throw EAbstractError(); }
void TqxRanDist::SetParam3(double) { throw EAbstractError(); }
double TqxRanDist::Variate() { throw EAbstractError(); }

// The try budget is renewed for each value, so one hard draw does not use up the next one's. An
// overflow to infinity, as from std::exp, and a NaN also come back as MissValue.
double TqxRanDist::NextValue() {
  FTries = 0;
  double Value;
  try {
    Value = Variate();
  } catch (const TNoVariate&) {
    return MissValue;
  } catch (const EMathError&) {  // a power that overflowed
    return MissValue;
  }
  return std::isfinite(Value) ? Value : MissValue;
}

std::unique_ptr<TqxDFVec> TqxRanDist::Sample(std::int32_t N) {
  if (N < 0) throw ERangeError();
  auto Result = TqxDFVec::Create(N);
  // A draw that failed stays in the vector as MissValue; the length is N regardless.
  for (std::int32_t I = 1; I <= N; ++I) Result->Set(I, NextValue());
  return Result;
}

void TqxRanDist::SetGenerator(std::unique_ptr<TqxRandom> G) {
  // U dereferences the generator without a test, so a null one is refused here. The distribution
  // takes ownership, and the previous generator is destroyed.
  if (!G) throw ERangeError();
  FGenerator = std::move(G);
}

double TqxRanDist::U() { return FGenerator->NextUniform(); }

// For callers that take a logarithm. Each zero costs a try, so a scripted source of nothing but
// zeros ends in MissValue and not in an endless loop.
double TqxRanDist::UNonZero() {
  double Value = U();
  while (Value <= 0.0) {
    Try();
    Value = U();
  }
  return Value;
}

// One counter serves all nested loops of a value, including the gamma draws inside a beta variate.
void TqxRanDist::Try() {
  if (++FTries > MaxVariateTries) NoVariate();
}

void TqxRanDist::NoVariate() { throw TNoVariate{}; }

// ===== Normal family

double TqxNormal01::Variate() {
  if (HasSpare) {
    HasSpare = false;
    return Spare;
  }
  double W1, W2, R;
  do {
    Try();
    W1 = 2.0 * U() - 1.0;
    W2 = 2.0 * U() - 1.0;
    R = W1 * W1 + W2 * W2;
  } while (!(R > 0.0 && R < 1.0));
  const double F = std::sqrt(-2.0 * std::log(R) / R);
  Spare = W1 * F;
  HasSpare = true;
  return W2 * F;
}

TqxNormal::TqxNormal(double AMean, double AStdDev) {
  SetParam1(AMean);
  SetParam2(AStdDev);
}

void TqxNormal::SetParam1(double Value) { Mean = Value; }

void TqxNormal::SetParam2(double Value) {
  // Written as a negated comparison so that a NaN is refused too; the other setters use the same
  // form.
  if (!(Value > 0)) RaiseParam("Valor %*.*g inválido para desvio padrão", {Value});
  StdDev = Value;
}

double TqxNormal::Variate() { return Z() * StdDev + Mean; }

TqxHalfNormal::TqxHalfNormal(double ADispersion) { SetParam1(ADispersion); }

void TqxHalfNormal::SetParam1(double Value) {
  if (!(Value > 0)) RaiseParam("Valor %*.*g inválido para dispersão", {Value});
  Dispersion = Value;
}

// Dispersion divides, so a larger value narrows the spread: Z = -1.5 with Dispersion 2 gives 0.75.
double TqxHalfNormal::Variate() { return std::fabs(Z()) / Dispersion; }

double TqxStdLogNormal::Variate() { return std::exp(Z()); }

TqxLogNormal::TqxLogNormal(double AMean, double AStdDev) {
  SetParam1(AMean);
  SetParam2(AStdDev);
}

// Mean and StdDev belong to the logarithm of the result: with Mean 0 the median is 1.
double TqxLogNormal::Variate() { return std::exp(Z() * StdDev + Mean); }

TqxLogNormal3::TqxLogNormal3(double AMean, double AStdDev, double ATheta) {
  SetParam1(AMean);
  SetParam2(AStdDev);
  SetParam3(ATheta);
}

void TqxLogNormal3::SetParam3(double Value) {
  if (!(Value >= 0)) RaiseParam("Valor %*.*g inválido para parâmetro Teta", {Value});
  Theta = Value;
}

// Theta is added after the exponential, so it is the lower bound of the values.
double TqxLogNormal3::Variate() { return std::exp(Z() * StdDev + Mean) + Theta; }

// ===== Weibull family

TqxStdWeibull::TqxStdWeibull(double AShape) { SetParam1(AShape); }

void TqxStdWeibull::SetParam1(double Value) {
  if (!(Value > 0)) RaiseParam("Valor = %*.*g inválido como parâmetro de formato", {Value});
  Shape = Value;
  InvShape = 1.0 / Value;
}

double TqxStdWeibull::StdVariate() {
  if (!(Shape > 0)) NoVariate();  // shape never set
  // Inverts the distribution function: Shape 2 and U = 0.5 give the root of 0.6931, about 0.833.
  return Pow(-std::log(UNonZero()), InvShape);
}

double TqxStdWeibull::Variate() { return StdVariate(); }

TqxWeibull::TqxWeibull(double AScale, double AShape) {
  // The constructor takes scale before shape, but the shape is parameter 1 and the scale parameter
  // 2.
  SetParam1(AShape);
  SetParam2(AScale);
}

void TqxWeibull::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam(MsgWeibullScale, {Value});
  Scale = Value;
}

double TqxWeibull::Variate() { return StdVariate() * Scale; }

TqxWeibull3::TqxWeibull3(double Location, double AScale, double AShape) {
  SetParam1(AShape);
  // The scale has to be in place before the location, which SetParam3 checks against it and takes
  // off it: scale 5 and location 2 leave Scale 3 and Shift 2, so variates are 2 + 3·W with W the
  // standard one.
  SetParam2(AScale);
  SetParam3(Location);
}

void TqxWeibull3::SetParam3(double Value) {
  // A shift that would leave the scale at or below 0 is refused, not subtracted.
  if (!(Value >= 0) || !(Scale - Value > 0))
    RaiseParam("Valor = %*.*g inválido como parâmetro de deslocamento", {Value});
  Shift = Value;
  Scale -= Value;
}

double TqxWeibull3::Variate() { return StdVariate() * Scale + Shift; }

// ===== Gumbel and extreme values

double TqxStdGumbel::StdVariate() { return -std::log(-std::log(UNonZero())); }

double TqxStdGumbel::Variate() { return StdVariate(); }

TqxGumbel::TqxGumbel(double ALocation, double AScale) {
  if (!(AScale > 0) || !std::isfinite(1.0 / AScale)) RaiseParam(MsgGumbelScale, {AScale});
  SetParam1(ALocation);
  // SetParam2 expects the rate, not the scale given here: a scale of 2 is stored as 0.5, and
  // dividing by it in Variate multiplies by 2 again. The test above also refuses a scale so small
  // that its reciprocal overflows.
  SetParam2(1.0 / AScale);  // the rate
}

void TqxGumbel::SetParam1(double Value) { Location = Value; }

void TqxGumbel::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam(MsgGumbelScale, {Value});
  Alpha = Value;
}

double TqxGumbel::Variate() { return StdVariate() / Alpha + Location; }

TqxGVE::TqxGVE(double ALocation, double ALambda, double AAlpha) {
  SetParam1(ALocation);
  SetParam2(ALambda);
  SetParam3(AAlpha);
}

void TqxGVE::SetParam1(double Value) { Location = Value; }

void TqxGVE::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam(MsgLambda, {Value});
  Lambda = Value;
}

void TqxGVE::SetParam3(double Value) {
  if (!(Value > 0)) RaiseParam(MsgAlfa, {Value});
  Alpha = Value;
  // Uses Lambda as it stands, which is why the constructor sets Lambda before Alpha.
  Ratio = Lambda / Alpha;
}

double TqxGVE::Variate() {
  if (!(Alpha > 0)) NoVariate();  // shape never set
  // The power is at least 0, so no value exceeds Location + Ratio. U = 1/e makes the power 1 and
  // returns Location itself.
  return (1.0 - Pow(-std::log(UNonZero()), Alpha)) * Ratio + Location;
}

// ===== Gamma family

TqxGamma1::TqxGamma1(double Alpha) { SetParam1(Alpha); }

// Prepares the constants for the branch GammaVariate will take, so K2 and K3 mean different things
// below and above 1. A shape of 1 needs none, as that case is a plain exponential. K3 must come
// before K4: for shape 5, K3 is 1/3, K4 is 8 and K5 about 3.61.
void TqxGamma1::SetParam1(double Value) {
  if (!(Value > 0)) RaiseParam(MsgAlfa, {Value});
  P1 = Value;
  if (Value < 1) {
    K1 = (Value + 2.718281828459) / 2.718281828459;
    K2 = 1.0 / Value;
    K3 = Value - 1.0;
  } else if (Value > 1) {
    K2 = 2.50407739677627;  // 1 + ln 4.5
    K3 = 1.0 / std::sqrt(2.0 * Value - 1.0);
    K4 = Value + 1.0 / K3;
    K5 = Value - 1.38629436111989;  // Alpha - ln 4
  }
}

double TqxGamma1::GammaVariate() {
  const double Alpha = P1;
  if (!(Alpha > 0)) NoVariate();  // shape never set
  if (Alpha == 1.0) return -std::log(UNonZero());
  if (Alpha > 1.0) {
    // Cheng's rejection with a logistic envelope.
    for (;;) {
      Try();
      const double U1 = U();
      const double U2 = U();
      if (U1 <= 0.0) continue;  // ln(U1/(1 - U1)) needs U1 > 0
      const double V = K3 * std::log(U1 / (1.0 - U1));
      const double X = Alpha * std::exp(V);
      const double W = K5 + K4 * V - X;
      const double R = U1 * U1 * U2;
      // The first test is a cheap sufficient condition that usually spares the logarithm in the
      // second.
      if (W + K2 - 4.5 * R >= 0.0 || W >= std::log(R)) return X;
    }
  }
  // Ahrens and Dieter's rejection on two pieces.
  for (;;) {
    Try();
    // K1 is the combined weight of the two pieces. P up to 1 gives X = P^(1/Alpha), at most 1,
    // accepted with probability exp(-X). Above 1, K1 - P is less than Alpha/e, so X exceeds 1 and
    // is accepted with probability X^(Alpha - 1).
    const double P = K1 * U();
    const double U2 = U();
    if (P > 1.0) {
      const double X = -std::log((K1 - P) / Alpha);
      if (U2 <= Pow(X, K3)) return X;
    } else {
      const double X = Pow(P, K2);
      if (U2 <= std::exp(-X)) return X;
    }
  }
}

double TqxGamma1::Variate() { return GammaVariate(); }

TqxChiSquare::TqxChiSquare(double DF) { SetParam1(DF); }

// A chi-square with DF degrees of freedom is twice a gamma of shape DF/2, so DF = 2 reduces to
// -2·ln U.
void TqxChiSquare::SetParam1(double Value) { TqxGamma1::SetParam1(Value / 2.0); }

double TqxChiSquare::Variate() { return 2.0 * GammaVariate(); }

TqxGamma2::TqxGamma2(double Alpha, double ALambda) {
  SetParam1(Alpha);
  SetParam2(ALambda);
}

void TqxGamma2::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam(MsgLambda, {Value});
  Lambda = Value;
}

// Lambda multiplies and so acts as a scale, unlike in TqxExponential, where the parameter divides.
double TqxGamma2::Variate() { return GammaVariate() * Lambda; }

TqxGamma3::TqxGamma3(double Alpha, double ALambda, double ATheta) {
  SetParam1(Alpha);
  SetParam2(ALambda);
  SetParam3(ATheta);
}

void TqxGamma3::SetParam3(double Value) { Theta = Value; }

double TqxGamma3::Variate() { return GammaVariate() * Lambda + Theta; }

TqxLPearson3::TqxLPearson3(double Alpha, double ALambda, double ATheta) {
  SetParam1(Alpha);
  SetParam2(ALambda);
  SetParam3(ATheta);
}

double TqxLPearson3::Variate() { return std::exp(GammaVariate() * Lambda + Theta); }

TqxPearson5::TqxPearson5(double Alpha, double Beta) {
  SetParam1(Alpha);
  SetParam2(Beta);
}

void TqxPearson5::SetParam2(double Value) {
  if (!(Value > 0) || !std::isfinite(1.0 / Value)) RaiseParam(MsgBeta, {Value});
  // Stores the reciprocal in Lambda, so Variate's 1/(G·Lambda) equals Beta/G for a gamma variate
  // G. A Beta whose reciprocal overflows is refused.
  TqxGamma2::SetParam2(1.0 / Value);
}

double TqxPearson5::Variate() { return 1.0 / (GammaVariate() * Lambda); }

// ===== Beta

TqxBeta01::TqxBeta01(double Alpha, double ABeta) {
  SetParam1(Alpha);
  SetParam2(ABeta);
}

void TqxBeta01::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam(MsgBeta, {Value});
  Beta = Value;
}

// A beta variate is X1/(X1 + X2) for gammas of shapes Alpha and Beta. GammaVariate reads its shape
// from P1, so Alpha is saved on entry and P1 is switched to Beta for the second draw.
double TqxBeta01::BetaVariate() {
  const double Alpha = P1;
  if (!(Alpha > 0) || !(Beta > 0)) NoVariate();  // shapes never set
  // With Beta 1 the distribution function is x^Alpha, which inverts directly: Alpha 2 and U = 0.25
  // give 0.5.
  if (FloatEquals(Beta, 1.0)) return FloatEquals(Alpha, 1.0) ? U() : Pow(U(), 1.0 / Alpha);
  for (;;) {
    Try();
    const double X1 = GammaVariate();
    // The second variate takes the gamma constants of Beta; Alpha's come back whatever happens.
    TqxGamma1::SetParam1(Beta);
    double X2;
    try {
      X2 = GammaVariate();
    } catch (...) {
      TqxGamma1::SetParam1(Alpha);
      throw;
    }
    TqxGamma1::SetParam1(Alpha);
    // Both variates can underflow to 0 for tiny shapes; 0/0 is no beta value, so draw again.
    if (X1 + X2 > 0.0) return X1 / (X1 + X2);
  }
}

double TqxBeta01::Variate() { return BetaVariate(); }

TqxBetaAB::TqxBetaAB(double AMin, double AMax, double Alpha, double ABeta) {
  // Checked before anything is stored; an empty or reversed interval would give a Range of 0 or
  // less.
  if (!(AMax > AMin)) RaiseParam("Valores Mínimo = %*.*g e Máximo = %*.*g inválidos", {AMin, AMax});
  SetParam1(Alpha);
  SetParam2(ABeta);
  Min = AMin;
  Range = AMax - AMin;
}

double TqxBetaAB::Variate() { return BetaVariate() * Range + Min; }

// ===== Erlang and exponential

TqxErlang::TqxErlang(double Shape) { SetParam1(Shape); }

void TqxErlang::SetParam1(double Value) {
  // The shape is used truncated: below 1 it would leave no exponential to add up.
  if (!(Value >= 1)) RaiseParam("Valor = %*.*g inválido para parâmetro de formato", {Value});
  P1 = std::trunc(Value);
}

double TqxErlang::ErlangVariate() {
  const double K = P1;
  if (!(K >= 1)) NoVariate();  // shape never set
  // The sum of K unit exponentials is minus the logarithm of a product of K uniforms, so small
  // shapes take one logarithm and no rejection.
  if (K <= 5) {
    double Product = 1.0;
    for (int I = 0; I < static_cast<int>(K); ++I) Product *= UNonZero();
    return -std::log(Product);
  }
  // Rejection with a Cauchy-like envelope; y = w2/w1 is the tangent of a uniform angle.
  const double Am = K - 1.0;
  const double S = std::sqrt(2.0 * Am + 1.0);
  for (;;) {
    double Y, X;
    do {
      double W1, W2;
      do {
        Try();
        W1 = 2.0 * U() - 1.0;
        // W1 = 0 is rejected because it is the divisor of the tangent.
        W2 = 2.0 * U() - 1.0;
      } while (W1 * W1 + W2 * W2 > 1.0 || W1 == 0.0);
      Y = W2 / W1;
      X = S * Y + Am;
    } while (X <= 0.0);
    double E = (1.0 + Y * Y) * std::exp(Am * std::log(X / Am) - S * Y);
    // An infinite E would be accepted at once; the tiny substitute makes that point almost sure to
    // be rejected.
    if (!std::isfinite(E)) E = 1e-30;
    if (U() <= E) return X;
  }
}

double TqxErlang::Variate() { return ErlangVariate(); }

TqxMErlang::TqxMErlang(double AScale, double Shape) {
  SetParam1(Shape);
  // The shape goes in first because SetParam2 divides by P1, already truncated. Scale 6 with shape
  // 3.7 gives 6/3 = 2 for each of three exponentials, so the mean is the scale.
  SetParam2(AScale);
}

void TqxMErlang::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam("Valor = %*.*g inválido para parâmetro de dispersão", {Value});
  Scale = Value;
  ScalePerShape = Value / P1;
}

double TqxMErlang::Variate() { return ErlangVariate() * ScalePerShape; }

TqxExponential::TqxExponential(double Lambda) { SetParam1(Lambda); }

void TqxExponential::SetParam1(double Value) {
  if (!(Value > 0)) RaiseParam(MsgLambda, {Value});
  P1 = Value;
}

// P1 is a rate: the mean is 1/P1.
double TqxExponential::Variate() { return -std::log(UNonZero()) / P1; }

TqxExponential2::TqxExponential2(double ATheta, double Lambda) {
  SetParam1(Lambda);
  SetParam2(ATheta);
}

void TqxExponential2::SetParam2(double Value) {
  if (!(Value >= 0)) RaiseParam("Valor Theta = %*.*g inválido como parâmetro", {Value});
  Theta = Value;
}

double TqxExponential2::Variate() { return -std::log(UNonZero()) / P1 + Theta; }

// ===== Poisson

TqxPoisson::TqxPoisson(double ALambda) { SetParam1(ALambda); }

// G has two meanings, split at 12 exactly as in Variate: below it the limit exp(-Lambda) for the
// product of uniforms, from 12 on a logarithm used to normalize the acceptance ratio. The two
// thresholds must change together.
void TqxPoisson::SetParam1(double Value) {
  if (!(Value >= 0)) RaiseParam(MsgAlfa, {Value});
  Lambda = Value;
  if (Value >= 12) {
    Sq = std::sqrt(2.0 * Value);
    LnLambda = std::log(Value);
    G = Value * LnLambda - LnGamma(Value + 1.0);
  } else {
    G = std::exp(-Value);
  }
}

double TqxPoisson::Variate() {
  if (Lambda < 12) {
    // Multiply uniforms until the product falls to exp(-Lambda).
    double Em = -1.0, T = 1.0;
    do {
      Try();
      T *= U();
      Em += 1.0;
    } while (!(T <= G));
    return Em;
  }
  // Rejection with a Lorentzian envelope.
  for (;;) {
    double Y, Em;
    do {
      Try();
      Y = std::tan(std::numbers::pi * U());
      Em = Sq * Y + Lambda;
    } while (Em < 0.0);
    // Truncation comes after the sign test; before it, a value such as -0.4 would turn into 0 and
    // pass.
    Em = std::trunc(Em);
    double T = 0.9 * (1.0 + Y * Y) * std::exp(Em * LnLambda - LnGamma(Em + 1.0) - G);
    if (!std::isfinite(T)) T = 1e-20;
    if (U() <= T) return Em;
  }
}

// ===== Bernoulli, geometric, negative binomial

TqxGeometric::TqxGeometric(double AP) { SetParam1(AP); }

void TqxGeometric::SetParam1(double Value) {
  if (!(Value > 0 && Value <= 1)) RaiseParam(MsgNotProbability, {Value});
  P = Value;
}

// Counts the failures before the first success by inverting the distribution function: P = 0.5 and
// U = 0.3 give 1.74, so 1. log1p keeps its precision when P is tiny.
double TqxGeometric::GeometricVariate() {
  if (P >= 1.0) return 0.0;  // the first trial succeeds
  return std::floor(std::log(UNonZero()) / std::log1p(-P));
}

double TqxGeometric::Variate() { return GeometricVariate(); }

TqxBernoulli::TqxBernoulli(double AP) { SetParam1(AP); }

void TqxBernoulli::SetParam1(double Value) {
  if (!(Value > 0 && Value < 1)) RaiseParam(MsgNotProbability, {Value});
  P = Value;
}

double TqxBernoulli::Variate() { return U() > P ? 0.0 : 1.0; }

TqxNegBin::TqxNegBin(double AR, double AP) {
  SetParam1(AP);
  SetParam2(AR);
}

void TqxNegBin::SetParam2(double Value) {
  if (!(Value > 0)) RaiseParam("Valor %*.*g inválido como parâmetro", {Value});
  R = Value;
}

// Adds the failures before each of Trunc(R) successes, so R = 2.7 sums two geometric variates.
double TqxNegBin::Variate() {
  const double K = std::trunc(R);
  double Sum = 0.0;
  for (double I = 0; I < K; I += 1.0) Sum += GeometricVariate();
  return Sum;
}

// ===== Uniform

TqxUniform::TqxUniform(double AMin, double AMax) {
  if (!(AMin < AMax)) RaiseParam(MsgMinMax, {AMin, AMax});
  Min = AMin;
  Max = AMax;
  Range = AMax - AMin;
}

void TqxUniform::SetParam1(double Value) { Min = Value; }

void TqxUniform::SetParam2(double Value) {
  if (!(Min < Value)) RaiseParam(MsgMinMax, {Min, Value});
  Max = Value;
  // Range is computed from Min as it stands; to move the interval, call SetParam1 first and
  // SetParam2 after it.
  Range = Value - Min;
}

double TqxUniform::Variate() { return U() * Range + Min; }

TqxDiscreteUnif::TqxDiscreteUnif(double AMin, double AMax) {
  if (!(AMin < AMax)) RaiseParam(MsgMinMax, {AMin, AMax});
  Min = AMin;
  Max = AMax;
  // The + 1 makes both ends possible: 1 .. 6 has Count 6, and U = 0.5 gives 3 + 1 = 4. U below 1
  // keeps the result from passing Max. As with TqxUniform, SetParam2 must follow a new Min.
  Count = AMax - AMin + 1.0;
}

void TqxDiscreteUnif::SetParam1(double Value) { Min = Value; }

void TqxDiscreteUnif::SetParam2(double Value) {
  if (!(Min < Value)) RaiseParam(MsgMinMax, {Min, Value});
  Max = Value;
  Count = Value - Min + 1.0;
}

double TqxDiscreteUnif::Variate() { return std::floor(U() * Count) + Min; }

// ===== Binomial

TqxBinomial::TqxBinomial(double AN, double AP) {
  SetParam1(AN);
  SetParam2(AP);
}

void TqxBinomial::SetParam1(double Value) {
  // The upper limit is 2^31, so the truncated value fits the 32-bit NInt.
  if (!(Value > 0 && Value < 2147483648.0)) RaiseParam("Valor n = %*.*g inválido como parâmetro", {Value});
  NGiven = Value;
  N = Value;
  NInt = static_cast<std::int32_t>(Value);
  // Every regime draws Binomial(Trunc(N), P): a fractional N is not a number of trials.
  LnGammaN1 = LnGamma(NInt + 1.0);
}

void TqxBinomial::SetParam2(double Value) {
  if (!(Value > 0 && Value < 1)) RaiseParam("Valor p = %*.*g inválido como parâmetro (não é probabilidade)", {Value});
  PGiven = Value;
  P = Value > 0.5 ? 1.0 - Value : Value;
  Q = 1.0 - P;
  LnP = std::log(P);
  LnQ = std::log(Q);
}

double TqxBinomial::Variate() {
  const std::int32_t Trials = NInt;
  const double En = Trials;
  double Result;
  // Up to 24 trials are simulated one by one; larger counts use a method whose cost does not grow
  // with each trial.
  if (Trials <= 24) {
    int Count = 0;
    for (std::int32_t J = 0; J < Trials; ++J)
      if (U() < P) ++Count;
    Result = Count;
  } else if (const double Am = En * P; Am < 1.0) {
    // Few successes expected: count Poisson-like events, at most Trials.
    const double Gm = std::exp(-Am);
    double T = 1.0;
    std::int32_t J = -1;
    do {
      Try();
      T *= U();
      ++J;
    } while (!(T < Gm || J == Trials));
    Result = J;
  } else {
    // Rejection with a Lorentzian envelope.
    const double Sq = std::sqrt(2.0 * Am * Q);
    for (;;) {
      double Y, Em;
      do {
        Try();
        Y = std::tan(std::numbers::pi * U());
        Em = Sq * Y + Am;
      } while (!(Em >= 0.0 && Em < En + 1.0));
      Em = std::trunc(Em);
      // The exponential is the binomial probability of Em, built from logarithms so that huge
      // factorials do not overflow; the factors before it undo the density of the envelope.
      double T = 1.2 * Sq * (1.0 + Y * Y) *
                 std::exp(LnGammaN1 - LnGamma(Em + 1.0) - LnGamma(En - Em + 1.0) + Em * LnP + (En - Em) * LnQ);
      if (!std::isfinite(T)) T = 1e-20;
      if (U() <= T) {
        Result = Em;
        break;
      }
    }
  }
  return P != PGiven ? En - Result : Result;
}

// ===== Hypergeometric

TqxHyperGeom::TqxHyperGeom(double APopulationSize, double ASampleSize, double ASuccessSize) {
  // The population goes in first because the other two setters compare their sizes with it.
  SetParam1(APopulationSize);
  SetParam2(ASampleSize);
  SetParam3(ASuccessSize);
}

void TqxHyperGeom::SetParam1(double Value) {
  if (!(Value > 0)) RaiseParam("Valor %*.*g inválido para Tamanho da população", {Value});
  PopulationSize = Value;
}

void TqxHyperGeom::SetParam2(double Value) {
  if (!(Value > 0 && Value <= PopulationSize)) RaiseParam("Valor %*.*g inválido para Tamanho da amostra", {Value});
  SampleSize = Value;
}

void TqxHyperGeom::SetParam3(double Value) {
  if (!(Value > 0 && Value <= PopulationSize)) RaiseParam("Valor %*.*g inválido para Tamanho grupo sucesso", {Value});
  SuccessSize = Value;
}

// Draws one item at a time without replacement, with Pr the share of successes still in the urn.
double TqxHyperGeom::Variate() {
  const double Draws = std::trunc(SampleSize);
  if (Draws <= 0) return 0.0;
  // A population made smaller after the sizes were set leaves no urn to draw from.
  if (SampleSize > PopulationSize || SuccessSize > PopulationSize) NoVariate();
  double Pr = SuccessSize / PopulationSize;
  double M = PopulationSize;
  double Count = 0.0;
  for (double I = 1; I <= Draws; I += 1.0) {
    // No success can come once the successes are used up, even from a U of 0.
    const double Draw = U();
    const bool Success = Pr > 0.0 && Draw - Pr <= 0.0;
    if (Success) Count += 1.0;
    // Pr·M is the number of successes left: with 4 in 10, a first success leaves (0.4·10 - 1)/9 =
    // 1/3. The last draw skips the update, because a sample as large as the population would then
    // divide by zero.
    if (I < Draws) {
      Pr = (Pr * M - (Success ? 1.0 : 0.0)) / (M - 1.0);
      M -= 1.0;
    }
  }
  return Count;
}
