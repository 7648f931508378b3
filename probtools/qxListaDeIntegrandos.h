#pragma once
// Integrand lists (".fco"): the cell text file of a three-column grid whose row 0 holds the
// headers "Expressão", "Limite Inferior", "Limite Superior" and every further row an expression
// with its two limit texts.
#include <string>
#include <string_view>

class TkpStringGridCells;

inline constexpr const char* IntegrandListMissing = "Arquivo de expressões não existe";
inline constexpr const char* IntegrandListNotSaved = "Não pode salvar lista de funções matemáticas";
// Most rows a list may declare.
inline constexpr int IntegrandListMaxRows = 10000;

// True when Bytes is a list the grid can take: a header of 3 columns and 2 to
// IntegrandListMaxRows rows, and every cell line's indexes inside them.
bool IntegrandListValid(std::string_view Bytes);
// Reads FileName into Grid (its cells cleared first); false, with Grid untouched, when the file
// cannot be read or is not a valid list.
bool LoadIntegrandList(TkpStringGridCells& Grid, const std::string& FileName);
// Writes Grid to FileName (Windows-1252, CR LF); false when a text has no Windows-1252 code or
// the file cannot be written.
bool SaveIntegrandList(const TkpStringGridCells& Grid, const std::string& FileName);
