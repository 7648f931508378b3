// Keeps the probability library non-empty while its units are being added.
namespace qx_probability_anchor { int Anchor = 0; }
