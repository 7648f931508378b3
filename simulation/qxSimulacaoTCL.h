#pragma once
// The computations of the central limit theorem window (no Qt): the parent distribution as it is
// drawn, the means of the simulated samples, their frequency classes and the normal that the
// theorem predicts for the mean, scaled to the class width. The window only draws what a run returns.
#include <memory>
#include <vector>

#include "qxDistribuicoesRandomicas.h"
#include "qxSimulacaoDescritiva.h"

class TqxDataSet;

// The parents in the order of the window's radio buttons. A1, A2: normal mean and standard
// deviation; uniform lower and upper limits; exponential rate (A2 unused); binomial number of
// trials (truncated for the draws) and success probability; Poisson mean (A2 unused).
enum class TqxCLTParent { Normal = 0, Uniform, Exponential, Binomial, Poisson };

// The normal the mean of N values of the parent approaches: the parent's mean, and the square
// root of its variance over N (the moments of the distribution sampled, so the binomial's with
// the truncated number of trials).
struct TqxMeanNormal {
  double Mean = 0, StdError = 0;
};
TqxMeanNormal CentralLimitNormal(TqxCLTParent Parent, double A1, double A2, int N);

struct TqxCentralLimitRun {
  TqxMeanNormal Normal;
  bool Discrete = false;                 // bars P(X = k) rather than a density curve
  std::vector<double> ParentX, ParentY;  // 50 density points, or k = 0, 1, ... and P(X = k)
  std::unique_ptr<TqxDataSet> Means;     // "NoName": "Media" (made the classes' factor) and "Total", a row per sample
  TqxClassTable Classes;                 // of the means; no table when all means are equal
  std::vector<double> CurveX, CurveY;    // the predicted normal scaled by the class width
  explicit operator bool() const { return Means != nullptr; }
};

// K samples of N values of the parent. A parameter the distribution refuses raises its error
// before anything is drawn; a count the sampler refuses gives an empty run (its message went to
// the notifier). A generator handed in replaces the parent's for the draws.
TqxCentralLimitRun CentralLimitRun(TqxCLTParent Parent, double A1, double A2, int N, int K,
                                   std::unique_ptr<TqxRanDist> Generator = nullptr);
