// Sorting inputs that make a first-element-pivot quick sort quadratic (reversed, ordered with
// the ends swapped, organ pipe, constant), and those a single pass settles (in order, strictly
// reversed), for every vector kind; the expected order is the standard library's sort of the
// same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxVec.h"

namespace {

constexpr int N = 100000;

std::vector<double> SortValuesOf(const TqxVec& V) {
  std::vector<double> R;
  for (int I = 1; I <= V.GetLen(); ++I) R.push_back(V.Get(I));
  return R;
}

// Inputs of N values in -30000..30000 (so every kind holds them), with missing values in the
// reversed one.
std::vector<double> Input(const std::string& Shape) {
  std::vector<double> V(N);
  for (int k = 0; k < N; ++k) V[static_cast<std::size_t>(k)] = (k * 7919) % 60001 - 30000;
  if (Shape == "reversed") {
    std::sort(V.begin(), V.end(), [](double a, double b) { return a > b; });
    V[N / 2] = MissValue;
    V[N / 3] = MissValue;
  } else if (Shape == "strictly reversed") {
    for (int k = 0; k < N; ++k) V[static_cast<std::size_t>(k)] = N / 2 - 1 - k;  // no two equal
  } else if (Shape == "in order") {
    std::sort(V.begin(), V.end());
  } else if (Shape == "ends swapped") {
    std::sort(V.begin(), V.end());
    std::swap(V.front(), V.back());
  } else if (Shape == "organ pipe") {
    for (int k = 0; k < N; ++k) V[static_cast<std::size_t>(k)] = std::min(k, N - 1 - k) % 30000;
  } else if (Shape == "constant") {
    std::fill(V.begin(), V.end(), 3.0);
  }
  return V;
}

std::unique_ptr<TqxVec> OfKind(const std::string& Kind, const std::vector<double>& Values) {
  std::unique_ptr<TqxVec> V;
  if (Kind == "TqxDFVec") V = std::make_unique<TqxDFVec>(N);
  if (Kind == "TqxSFVec") V = std::make_unique<TqxSFVec>(N);
  if (Kind == "TqxSIVec") V = std::make_unique<TqxSIVec>(N);
  if (Kind == "TqxLIVec") V = std::make_unique<TqxLIVec>(N);
  for (int I = 1; I <= N; ++I) V->Set(I, Values[static_cast<std::size_t>(I - 1)]);
  return V;
}

TEST(VecSortLarge, AdversarialInputsSortAsTheStandardSortDoes) {
  // Each shape and its standard sorts are made once for the four kinds (sorting 100000 values in
  // this file's unoptimised code costs more than the sorts under test).
  for (const std::string Shape : {"reversed", "strictly reversed", "in order", "ends swapped", "organ pipe", "constant"}) {
    const std::vector<double> Values = Input(Shape);
    for (const bool Ascending : {true, false}) {
      std::vector<double> Expected = Values;
      if (Ascending)
        std::sort(Expected.begin(), Expected.end());
      else
        std::sort(Expected.begin(), Expected.end(), [](double a, double b) { return a > b; });
      for (const std::string Kind : {"TqxDFVec", "TqxSFVec", "TqxSIVec", "TqxLIVec"}) {
        SCOPED_TRACE(Shape + " " + Kind + (Ascending ? " ascending" : " descending"));
        if (Shape == "reversed" && (Kind == "TqxSIVec" || Kind == "TqxLIVec")) continue;  // no missing values
        if (Shape == "strictly reversed" && Kind == "TqxSIVec") continue;  // beyond 16 bits
        auto V = OfKind(Kind, Values);
        V->Modified = false;
        V->QuickSort(Ascending);
        EXPECT_EQ(SortValuesOf(*V), Expected);
        EXPECT_TRUE(V->Modified);
      }
    }
  }
}

TEST(VecSortLarge, IndexSortOfReversedInputIsAPermutationInOrder) {
  // Reversed with runs of ten equal values: the positions must be a permutation that puts the
  // values in order; equal values (a quadratic case for the tie-keeping quick sort) keep their
  // original order once the sort has had to give that quick sort up.
  std::vector<double> Values(N);
  for (int k = 0; k < N; ++k) Values[static_cast<std::size_t>(k)] = (N - 1 - k) / 10;
  auto V = TqxDFVec::CreateFromArray(Values);
  const auto Index = V->QuickSortIndex(true);
  std::vector<double> Sorted = Values;
  std::sort(Sorted.begin(), Sorted.end());
  EXPECT_EQ(SortValuesOf(*V), Sorted);
  std::vector<bool> Seen(N + 1, false);
  for (int k = 1; k <= N; ++k) {
    const int p = Index->GetInt(k);
    ASSERT_TRUE(p >= 1 && p <= N && !Seen[static_cast<std::size_t>(p)]);
    Seen[static_cast<std::size_t>(p)] = true;
    EXPECT_EQ(Values[static_cast<std::size_t>(p - 1)], V->Get(k));
    if (k > 1 && V->Get(k) == V->Get(k - 1)) {
      EXPECT_LT(Index->GetInt(k - 1), p);
    }
  }
}

}  // namespace

namespace {

// Values of every sign and size (zeros of both signs, subnormals, the missing value, infinities,
// repeats) in shuffled order, long enough for the radix path and short enough for the
// comparison path: the result is the standard sort's order, and the same values (bit patterns
// counted) are all there.
TEST(VecSortLarge, MixedDoublesSortAsTheStandardSortDoes) {
  const double Pool[] = {MissValue, -1e300, -2.5, -1.0, -4.9e-324, -2.2e-308, -0.0, 0.0, 4.9e-324,
                         2.2e-308, 1e-300, 0.1, 1.0, 2.5, 3.0, 1e15, 1e300,
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const int Len : {100, 5000, 70000})
    for (const bool Ascending : {true, false}) {
      SCOPED_TRACE(std::to_string(Len) + (Ascending ? " ascending" : " descending"));
      std::vector<double> Values(static_cast<std::size_t>(Len));
      std::uint32_t Lcg = 2026;
      for (double& X : Values) {
        Lcg = Lcg * 1664525u + 1013904223u;
        // Half from the pool, half spread over many magnitudes.
        X = (Lcg >> 31) != 0 ? Pool[(Lcg >> 8) % std::size(Pool)]
                             : std::ldexp(static_cast<double>(Lcg % 1000003) - 500000.0, static_cast<int>(Lcg % 97) - 48);
      }
      auto V = TqxDFVec::CreateFromArray(Values);
      V->QuickSort(Ascending);
      std::vector<double> Expected = Values;
      if (Ascending)
        std::sort(Expected.begin(), Expected.end());
      else
        std::sort(Expected.begin(), Expected.end(), [](double a, double b) { return a > b; });
      const std::vector<double> Got(V->Data(), V->Data() + Len);
      EXPECT_EQ(Got, Expected);  // == on doubles: -0 and 0 are equal, as the order says
      std::vector<std::uint64_t> BitsIn, BitsOut;
      for (double X : Values) BitsIn.push_back(std::bit_cast<std::uint64_t>(X));
      for (double X : Got) BitsOut.push_back(std::bit_cast<std::uint64_t>(X));
      std::sort(BitsIn.begin(), BitsIn.end());
      std::sort(BitsOut.begin(), BitsOut.end());
      EXPECT_EQ(BitsOut, BitsIn);
    }
}

}  // namespace
