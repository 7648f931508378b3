#pragma once
// A continuous distribution given by a density expression in x over an interval: checked to be a
// density, the probability of an interval or of a lower tail, its moments and its curve.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qxpu {
inline constexpr int None = 0, Between = 1, Below = 2;
}

struct TqxUserDensityOptions {
  std::string Expression;
  std::string LowerText, UpperText;
  int Probability = qxpu::None;
  std::string X1, X2;   // "X entre" X1 "e" X2
  std::string X;        // "X menor que" X
  bool Moments = false;
};

struct TqxUserDensityResult {
  double Lower = 0, Upper = 0;
  std::optional<double> Probability;
  // Mean, variance, standard deviation, skewness and kurtosis less 3.
  std::vector<double> Moments;
  // (x, f(x)) from Lower in 30 steps, ending exactly at Upper.
  std::vector<std::pair<double, double>> Curve;
  double MinDensity = 1.7E308, MaxDensity = -1.7E308;
  // The abscissas of the vertical marks (one or two), each with its density.
  std::vector<std::pair<double, double>> Marks;
  // The message of the step that failed ("Esta não é uma distribuição de probabilidade válida.",
  // a value outside the limits, the evaluator's errors); empty when every step ran. The steps
  // before it keep their results, the later ones leave theirs empty.
  std::string Error;
};

TqxUserDensityResult UserDensityRun(const TqxUserDensityOptions& Opts);
