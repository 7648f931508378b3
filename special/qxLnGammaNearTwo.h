#pragma once
// ln Gamma(Z) for Z in [2, 3), the base of the log-gamma of a small shape (the shape moved into
// [2, 3) by whole steps, the product of the steps' factors left to the caller's logarithm).
#include "qxExtendedPrecision.h"

// To about 4e-20 (absolute; ln Gamma lies in [0, ln 2] there): eight pieces of width 1/8, on each
// the Taylor polynomial of degree 13 about its centre (mpmath at 80 digits; the first term left out
// below 4e-23). Taken at Offset = Z - 2 in [0, 1), a double (the shape's fraction, exact): its
// piece and the distance to the piece's centre then come out of double arithmetic, exactly,
// without the extended format's conversion to a whole number (which reloads the control word).
long double LnGammaNearTwo(double Offset);
