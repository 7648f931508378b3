#pragma once
// The variable lines of the text data import dialog: one line per variable, built from
// the dialog's fields and parsed back into the reader's variable description.
//   type part:  "x (N)", "x (Q F)", "x (A A)", "x (O F)", "x (I F)"
//   fixed columns (mode 0):  "<type> [<first>,<last>] - <label>", an identifier "<type> [<first>,<last>]"
//   free format (mode 1):    "<type> - <label>", an identifier "<type>"
// Positions count characters (1-based).
#include <string>
#include <string_view>

#include "qxDataSetText.h"

// The items of "Tipo de Variável" in order and their kind letters N, Q, A, O, I.
inline constexpr const char* SpecTypeNames[5] = {"Numérica", "Fator Quantitativo", "Fator Qualitativo",
                                                 "Fator Qualit. Ordenado", "Identificadora"};
inline constexpr char SpecKindLetters[5] = {'N', 'Q', 'A', 'O', 'I'};

// The fields of one variable as the dialog holds them.
struct TqxSpecFields {
  std::string Name;
  std::string Label;
  int TypeIndex = 0;       // index into SpecTypeNames
  int LevelIndex = 0;      // 0 "Fixo" (F), 1 "Aleatório" (A)
  std::string FirstCol;    // texts of the position fields (mode 0)
  std::string LastCol;
};

// The variable line of F in Mode (0 fixed columns, 1 free format).
std::string BuildSpecString(int Mode, const TqxSpecFields& F);

// Parses a variable line: Name before the first blank; Label after the first "-" and the
// character after it; Kind the first character after the first "("; LevelType (factors only)
// the third. Mode 0 also reads the bracket group: FirstCol from the first "[" to the first ","
// after it, LastCol from there to the first "]" after it; an empty text reads 0, a text that is
// not an integer raises EConvertError, a value outside 0..255 ERangeError.
TqxRecFixFree ParseSpecString(std::string_view S, int Mode);

// The index into SpecTypeNames of a kind letter (0 for an unknown one).
int SpecTypeIndexOf(char Kind);
