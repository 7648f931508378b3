#pragma once
// One description of each distribution family: how to make it, its parameters in the order
// SetParams takes them (the order of stored files and scripts), and the range its density or
// bars are drawn over by default. The windows and engines that offer a family read it here; its
// moments come from the object itself (TqxProb::Moments).
//
// Adding a family touches two files besides its tests: the source that defines its class
// (SetParams, Moments and the operations it supports; a header only where other code needs the
// class's own methods, else a factory function declared beside the table) and its row in
// qxDistDescriptors.cpp. A window that offers the family adds it to its own list of captions.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "qxExceptions.h"
#include "qxProb.h"

// One parameter: its name, and whether the tools that read lists of values take its integer part
// (a value outside the 32-bit range being a range error) before SetParams.
struct TqxDistParam {
  const char* Name = "";
  bool Whole = false;
};

// The lists of parameter values a range is computed from, one per parameter, none empty.
using TqxParamLists = std::span<const std::vector<double>>;

struct TqxDistDescriptor {
  // The family's key: the class name without "TqxProb" ("Normal", "Gamma2", "BinNeg").
  const char* Id = "";
  bool Discrete = false;
  std::vector<TqxDistParam> Params{};
  // A new object with the class's default parameters.
  std::unique_ptr<TqxProb> (*Create)() = nullptr;
  // The default plot range over every combination of Lists (nullptr: the family has none and the
  // caller decides).
  void (*PlotRange)(TqxParamLists Lists, double& Lo, double& Hi) = nullptr;

  std::size_t ParamCount() const noexcept { return Params.size(); }
  // Sets Values through D.SetParams, whole parameters truncated first; nothing for a family
  // without parameters.
  void Apply(TqxProb& D, std::span<const double> Values) const;
  // A new object of the kind Kind (TqxProbCont, TqxProbDisc); EAbstractError when it is not one.
  template <class Kind>
  std::unique_ptr<Kind> CreateAs() const {
    std::unique_ptr<TqxProb> P = Create();
    auto* K = dynamic_cast<Kind*>(P.get());
    if (!K) throw EAbstractError();
    P.release();
    return std::unique_ptr<Kind>(K);
  }
  // A new object with Values applied.
  std::unique_ptr<TqxProb> Make(std::span<const double> Values) const;
  // The moments at Values.
  TqxMoments MomentsAt(std::span<const double> Values) const;
};

// Every family, in a fixed order.
const std::vector<TqxDistDescriptor>& DistributionDescriptors();
// The family of that Id, or nullptr.
const TqxDistDescriptor* FindDistribution(std::string_view Id);
// The family of that Id; ERangeError when there is none.
const TqxDistDescriptor& Distribution(std::string_view Id);

// The largest mean + 3 standard deviations over every combination of Lists: the upper end of the
// ranges that follow the curves. -DBL_MAX when no combination has both moments.
double MaxMeanPlus3Sd(const TqxDistDescriptor& D, TqxParamLists Lists);
