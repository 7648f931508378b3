// Keeps the core library non-empty while its units are being added.
namespace qx_core_anchor { int Anchor = 0; }
