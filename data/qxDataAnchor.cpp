// Keeps the data library non-empty while its units are being added.
namespace qx_data_anchor { int Anchor = 0; }
