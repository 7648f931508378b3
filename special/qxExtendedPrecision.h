#pragma once
// The special functions' precision contract: they compute in x86-64's 80-bit extended format.
#include <limits>

// Their tails carry exponents, Veltkamp splits and correctly rounded tables in a long double of 64
// mantissa bits; where long double is narrower (where it is double) the probabilities and quantiles
// would lose their last digits without a word, so the build stops here instead.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the special functions need a long double of at least 64 mantissa bits (x86-64's 80-bit "
              "extended format): their exact tails carry exponents, Veltkamp splits and tables in it, "
              "and a narrower one would cost the probabilities their last digits without a word");
