#pragma once
// The complementary error function to the extended format's precision, for the expansions of the
// incomplete beta and gamma functions in the error function. The library's erfcl runs at several
// times the cost of a whole tail; a table and a short series do it at a fraction of that.

// erfc(Z) for Z >= 0, to a few units of the extended format's last place, given E = e^-Z^2 to that
// precision (the expansions have it: it is their prefactor).
long double ErfcExtended(long double Z, long double E);
