#pragma once
// The discrete distribution objects: the base TqxProbDisc with its tables of point and cumulative
// probabilities, and the Poisson, Bernoulli, binomial, hypergeometric, negative binomial,
// geometric and discrete uniform families.
//
// Probability(X) of a family works on n = Trunc(X) (a value that does not fit in 32 bits raises
// code 1), refills both tables for the values from the start of the support up to n and returns
// P(X = n), or 1 − P(X = n) with UpperTail. The tables describe the last such call: read them
// through TabulatedProb / TabulatedCdf (1-based) after calling Probability with the largest value.
// Point probabilities come from the saddle-point form of the binomial and Poisson terms, so they
// neither underflow to 0 for large parameters nor lose digits in long recurrences.
//
// Setters raise RaiseProbError with the code given and keep the old value; the variate generator
// then applies its own checks (EInvalidParam), also keeping the old value.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "qxProb.h"

class TqxLIVec;

class TqxProbDisc : public TqxProb {
public:
  // Tables of the last Probability call (nullptr before the first).
  const TqxDFVec* GetCumProbs() const noexcept { return CumProbs.get(); }
  const TqxDFVec* GetPointProbs() const noexcept { return PointProbs.get(); }

  // New vector of point probabilities up to X (caller owns), empty for "none" [abstract].
  virtual std::unique_ptr<TqxDFVec> ProbVector(double X);
  // New labelled probability table (caller owns), empty for "none" [abstract].
  virtual std::unique_ptr<TqxGeneral> ProbTable(double X);

  // CumProbs[I] for 1 ≤ I ≤ its length, else 0; 1 minus that with UpperTail.
  double TabulatedCdf(std::int32_t I) const;
  // PointProbs[I] for 1 ≤ I ≤ its length, else 0; never complemented.
  double TabulatedProb(std::int32_t I) const;
  // X < 0 raises code 1. Calls Probability(X), then a new 3-row table "Y", "Prob", "P_Acum"
  // (ColWidth 10, Precision 4) with one column "y" + j per tabulated value.
  std::unique_ptr<TqxGeneral> BuildProbTable(double X);

protected:
  explicit TqxProbDisc(std::unique_ptr<TqxRanDist> Generator);
  // The value of the first table entry (row "Y" of BuildProbTable starts there).
  virtual double FirstTabulatedValue() const { return 0; }
  // Trunc(X) in 32 bits; a value outside (or not a number) raises code 1 with X.
  std::int32_t VariableValue(double X);
  // P, or 1 − P with UpperTail.
  double Tail(double P) const { return UpperTail ? 1.0 - P : P; }
  // PointProbs := Points, CumProbs := their running sums (never above 1).
  void FillTables(const std::vector<double>& Points);
  // A new vector of Points, each complemented with UpperTail.
  std::unique_ptr<TqxDFVec> TailVector(const std::vector<double>& Points) const;
  // BuildProbTable(X) labelled Label.
  std::unique_ptr<TqxGeneral> LabelledTable(double X, const char* Label);
  // The 32-bit integer of a SetParams value: Trunc, ERangeError when it does not fit.
  static std::int32_t IntParamAt(std::span<const double> Values, std::size_t Index);

  std::unique_ptr<TqxDFVec> CumProbs;
  std::unique_ptr<TqxDFVec> PointProbs;
};

// Poisson of mean Lambda; generator TqxPoisson. SetParams: (Lambda).
class TqxProbPoisson : public TqxProbDisc {
public:
  TqxProbPoisson();
  explicit TqxProbPoisson(double Lambda);
  double GetLambda() const noexcept { return Lambda; }
  void SetLambda(double Value);  // > 0, code 2

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                     // n < 0: code 1; tables 0..n
  // "Poisson": Lambda, Media, Variancia, D_Padrao, Assimetria, Curtose (excess); 12, 7.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;   // as Probability
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;  // "Distribuição de Probabilidades - Poisson"

private:
  std::vector<double> Points(std::int32_t n);
  double Lambda = 0;
};

// Bernoulli of success probability P; generator TqxBernoulli. SetParams: (P).
class TqxProbBernoulli : public TqxProbDisc {
public:
  TqxProbBernoulli();
  explicit TqxProbBernoulli(double P);
  double GetP() const noexcept { return P; }
  void SetP(double Value);  // 0 < P < 1, code 0

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                     // n not 0 or 1: code 1
  // "Ber": Prob_Suc, Media, Variancia, D_Padrao, Assimetria, Curtose (excess); 8, 4.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;   // one element for 0, two for 1
  // The table of 0 and 1 whatever X: "Distribuição de Probabilidades Bernoulli".
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;

private:
  std::vector<double> Points(std::int32_t n);
  double P = 0;
};

// Binomial of N trials with success probability P; generator TqxBinomial. SetParams: (N, P).
class TqxProbBinomial : public TqxProbDisc {
public:
  TqxProbBinomial();
  TqxProbBinomial(std::int32_t N, double P);  // SetP, then SetN
  double GetQ() const noexcept { return Q; }
  double GetP() const noexcept { return P; }
  std::int32_t GetN() const noexcept { return N; }
  void SetP(double Value);          // 0 < P < 1, code 0; Q := 1 − P
  void SetN(std::int32_t Value);    // > 0, code 2

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;   // N truncated
  double Probability(double X) override;                     // n < 0 or n > N: code 1
  // "Bin": Num_Exp, Prob_Suc, Media, Variancia, D_Padrao, Assimetria, Curtose (excess); 8, 5.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;   // n < 0: code 1; entries above N are 0
  // The table of 0..N whatever X: "Distribuição de Probabilidades Binomial".
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;

private:
  std::vector<double> Points(std::int32_t n) const;
  double Q = 0;
  double P = 0;
  std::int32_t N = 0;
};

// Hypergeometric: successes among SampleSize draws without replacement from PopulationSize items
// of which SuccessSize are successes; generator TqxHyperGeom. SetParams: (PopulationSize,
// SuccessSize, SampleSize), in that order, each truncated. Probability leaves the tables alone;
// ProbVector fills them (with Values) from Low. Once ErrorFlag is set, probabilities are 0 and
// vectors and tables empty.
class TqxProbHyperGeom : public TqxProbDisc {
public:
  TqxProbHyperGeom();
  TqxProbHyperGeom(std::int32_t PopulationSize, std::int32_t SampleSize, std::int32_t SuccessSize);
  ~TqxProbHyperGeom() override;
  std::int32_t GetSuccessSize() const noexcept { return SuccessSize; }
  std::int32_t GetSampleSize() const noexcept { return SampleSize; }
  std::int32_t GetPopulationSize() const noexcept { return PopulationSize; }
  std::int32_t GetLow() const noexcept { return Low; }
  std::int32_t GetHigh() const noexcept { return High; }
  double GetNumSamples() const noexcept { return NumSamples; }   // C(N, n); MissValue beyond Double
  const TqxLIVec* GetValues() const noexcept { return Values.get(); }
  void SetPopulationSize(std::int32_t Value);  // ≥ 0, code 2
  void SetSuccessSize(std::int32_t Value);     // 0 .. PopulationSize, code 2
  // 0 .. PopulationSize, code 2; sets NumSamples, Low := max(0, n − N + K), High := min(K, n).
  void SetSampleSize(std::int32_t Value);

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  // P(X = min(n, High)), 0 below Low; complemented with UpperTail. Sizes that no longer fit the
  // population (a population set smaller afterwards) raise code 2 with the population size.
  double Probability(double X) override;
  // "Hiper": N, m, n, Media, Variancia, D_Padrao, Assimetria, Curtose MissValue; 12, 7.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  TqxMoments MeasureMoments() override;   // the table has never shown the kurtosis
  // Empty with ErrorFlag or when min(n, High) < Low; else fills the tables and Values for
  // Low..min(n, High) and returns a copy of PointProbs (never complemented).
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;
  // ValueTable(X) labelled "Distribuição de Probabilidades Hipergeométrica".
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;

  // Values[I], or 0 beyond its length.
  std::int32_t TabulatedValue(std::int32_t I) const;
  // Empty with ErrorFlag; else row "y" (Low, Low + 1, ..) and the point probabilities up to High
  // as row "Probab" (X ≥ 0) or "ProbAcum" (X < 0); ColWidth 10, Precision 4.
  std::unique_ptr<TqxGeneral> ValueTable(double X);

protected:
  double FirstTabulatedValue() const override { return Low; }

private:
  void CheckSizes();
  std::int32_t CappedValue(double X);  // min(Trunc(X), High)
  double PointProb(std::int32_t k) const;
  std::int32_t SuccessSize = 0;
  std::int32_t SampleSize = 0;
  std::int32_t PopulationSize = 0;
  std::int32_t Low = 0;
  std::int32_t High = 0;
  std::unique_ptr<TqxLIVec> Values;
  double NumSamples = 0;
};

// Negative binomial: failures before the R-th success, success probability P (R need not be
// whole); generator TqxNegBin. SetParams: (R, P).
class TqxProbBinNeg : public TqxProbDisc {
public:
  TqxProbBinNeg();
  TqxProbBinNeg(double R, double P);  // SetP, then SetR
  double GetP() const noexcept { return P; }
  double GetR() const noexcept { return R; }
  void SetP(double Value);  // 0 < P < 1, code 0
  void SetR(double Value);  // > 0, code 2

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                     // n < 0: code 1; tables 0..n
  // "BNeg": Num_Suc, Prob_Suc, Media, Variancia, D_Padrao, Assimetria, Curtose (excess); 12, 7.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;   // as Probability
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;  // "... Binomial Negativa"

private:
  std::vector<double> Points(std::int32_t n) const;
  double P = 0;
  double R = 0;
};

// Geometric: the number of trials up to and including the first success (support 1, 2, ..,
// mean 1/P); generator TqxGeometric (which counts failures: RandomValue adds 1). SetParams: (P).
class TqxProbGeometric : public TqxProbDisc {
public:
  TqxProbGeometric();
  explicit TqxProbGeometric(double P);
  double GetP() const noexcept { return P; }
  void SetP(double Value);  // 0 < P < 1, code 0

  double RandomValue() override;                             // failures + 1
  void SetParams(std::span<const double> Values) override;
  double Probability(double X) override;                     // n < 1: code 1; tables 1..n
  // "Geom": Prob_Suc, Media, Variancia, D_Padrao, Assimetria, Curtose (excess); 12, 7.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;   // as Probability, n entries
  // Row "Y" 1..n: "Distribuição de Probabilidades Geométrica".
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;

protected:
  double FirstTabulatedValue() const override { return 1; }

private:
  std::vector<double> Points(std::int32_t n) const;
  double P = 0;
};

// Discrete uniform on the integers Lower..Upper; generator TqxDiscreteUnif. SetParams: (Lower,
// Upper), each truncated. UpperTail is honoured by CumProb only. Counts and sums that do not fit
// in 32 bits raise EIntOverflow; Lower above Upper (left by SetLower) raises code 2 in every
// operation that needs the count.
class TqxProbUniDisc : public TqxProbDisc {
public:
  TqxProbUniDisc();
  TqxProbUniDisc(std::int32_t Lower, std::int32_t Upper);  // SetLower, then SetUpper
  std::int32_t GetLower() const noexcept { return Lower; }
  std::int32_t GetUpper() const noexcept { return Upper; }
  void SetLower(std::int32_t Value);  // always
  void SetUpper(std::int32_t Value);  // ≥ Lower, code 2

  double RandomValue() override;
  void SetParams(std::span<const double> Values) override;
  // 1/c for Lower ≤ X ≤ Upper, else 0 (c = Upper − Lower + 1); the tables become c entries 1/c
  // with cumulative j/c, whatever X.
  double Probability(double X) override;
  // "UDisc": Alfa, Beta, Media, Variancia, D_Padrao, Assimetria, Curtose (not excess); 12, 7.
  void DescriptiveMeasures(std::unique_ptr<TqxGeneral>& M) override;
  TqxMoments Moments() override;
  TqxMoments MeasureMoments() override;   // the kurtosis itself, not its excess
  // Empty when X lies outside [Lower, Upper]; else c elements 1/c (never complemented).
  std::unique_ptr<TqxDFVec> ProbVector(double X) override;
  // BuildUniformTable labelled "Distribuição de Probabilidades Uniforme Discreta".
  std::unique_ptr<TqxGeneral> ProbTable(double X) override;

  // P(X ≤ x) over the integers: 0 below Lower, (Floor(x) − Lower + 1)/c inside, 1 above Upper;
  // complemented with UpperTail.
  double CumProb(double X);
  // Rows "Y", "Probab", "Prob_Acum", one column "y" + i per value; ColWidth 10, Precision 4.
  std::unique_ptr<TqxGeneral> BuildUniformTable();

protected:
  double FirstTabulatedValue() const override { return Lower; }

private:
  std::int32_t Count();  // c
  void FillUniformTables(std::int32_t c);
  std::int32_t Lower = 0;
  std::int32_t Upper = 0;
};
