#pragma once
// A variate generator for tests: returns the listed values in order, starting over after the
// last, and ignores the parameters the routines set, so a test states the values drawn.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "qxDistribuicoesRandomicas.h"

class TqxScriptedVariate : public TqxRanDist {
public:
  explicit TqxScriptedVariate(std::vector<double> Values) : FValues(std::move(Values)) {}
  void SetParam1(double) override {}
  void SetParam2(double) override {}
  std::size_t Draws = 0;

  static std::unique_ptr<TqxRanDist> Make(std::vector<double> Values) {
    return std::make_unique<TqxScriptedVariate>(std::move(Values));
  }

protected:
  double Variate() override { return FValues[Draws++ % FValues.size()]; }

private:
  std::vector<double> FValues;
};
