#pragma once
// Moments of many values at once, for the statistics routines that see a whole vector or column
// (the routines that update moments one value at a time keep their own formulas).
//
// The valid values (missing ones, and in the weighted form those whose weight is missing or not
// above 0, left out) are read from contiguous storage in two passes: the first sums them shifted
// by the first valid value (nearby values differ exactly in binary, so a large common offset
// costs no digits), the second sums the powers of the deviations from that mean, and the
// deviations' own sum corrects the central sums for the mean's last rounding. Every sum is long
// double, in independent accumulators written out here (no reassociation by the compiler).
#include <cstddef>

struct TqxMoments {
  long double N = 0;     // count of valid values
  long double SW = 0;    // sum of their weights (N when unweighted)
  long double Mean = 0;  // weighted mean
  long double Sum = 0;   // sum of w x
  long double M2 = 0, M3 = 0, M4 = 0;  // sums of w (x - Mean)^k; M3 and M4 only for Order 4
};

// X[0..n): values, MissValue where missing; Order 2 (mean and M2) or 4 (also M3, M4).
TqxMoments VectorMoments(const double* X, std::size_t n, int Order);

// The weighted form over values and weights both in contiguous storage: W[k] the weight of X[k].
TqxMoments WeightedMoments(const double* X, const double* W, std::size_t n, int Order);

// The same two passes driven by the caller, for values stored apart (the columns of a matrix whose
// rows are separate vectors): First for every valid value and its weight (> 0), then Second for
// the same values, then Result. The first value given to First is the shift.
class TqxTwoPassMoments {
public:
  void First(double X, double W) {
    if (FN == 0) FShift = X;
    FSW += W;
    FS += W * (X - static_cast<long double>(FShift));
    FN += 1;
  }
  // The approximate mean the deviations of the second pass are taken from.
  void StartSecond() { FM = FN > 0 ? FShift + FS / FSW : 0.0L; }
  void Second(double X, double W) {
    const long double d = X - FM;
    const long double wd = W * d;
    const long double wd2 = wd * d;
    FD1 += wd;
    FD2 += wd2;
    FD3 += wd2 * d;
    FD4 += wd2 * d * d;
  }
  TqxMoments Result() const;

private:
  double FShift = 0;
  long double FSW = 0, FS = 0, FN = 0, FM = 0;
  long double FD1 = 0, FD2 = 0, FD3 = 0, FD4 = 0;
};
