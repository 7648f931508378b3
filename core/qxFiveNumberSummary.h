#pragma once
// The five-number summary of a vector (minimum, quartiles, maximum), as the "Resumo de 5
// números" action writes it into a spreadsheet book.
#include <array>
#include <string>

class TqxVec;

// Row labels of the summary, rows 2 to 6 of its sheet.
inline constexpr const char* FiveNumberLabels[5] = {"Mínimo", "1o Quartil", "Mediana", "3o Quartil", "Máximo"};

// The quantiles at 0, 0.25, 0.5, 0.75 and 1 (TqxVec::Quantiles) of V's non-missing values in
// ascending order; all MissValue when V holds none. V itself is neither sorted nor changed.
std::array<double, 5> FiveNumberSummary(const TqxVec& V);

// The column heading of V: its name, or "Vet" + Position (from 1) when it has none.
std::string FiveNumberHeading(const TqxVec& V, int Position);
