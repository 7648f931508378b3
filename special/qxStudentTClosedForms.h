#pragma once
// Student's t with whole degrees of freedom n in closed form (Student's and Fisher's finite sums):
// with s = |t| / sqrt(n + t^2), c = sqrt(n) / sqrt(n + t^2) and theta = atan(|t| / sqrt(n)),
//   n even: P(|T| <= |t|) = s sum_{k < n/2} (1/2)_k / k! c^2k,
//   n odd:  P(|T| <= |t|) = (2 / pi) (theta + s c sum_{k < (n - 1)/2} k! / (3/2)_k c^2k),
// sums of positive terms, a few where the continued fraction takes a dozen steps or more.
#include "qxExtendedPrecision.h"

// The degrees of freedom served: whole, from 1 to below this (above, the expansion in incomplete
// gammas serves).
inline constexpr double MaxClosedFormTDF = 30.0;

// P(|T| <= |T|) for whole DF from 1 to 29 and finite T, to a few units of the extended format's
// last place; false for any other DF or T.
bool StudentInnerClosedForm(double T, double DF, long double& Inner);
