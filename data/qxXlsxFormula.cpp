#include "qxXlsxFormula.h"

#include <cstdint>

#include "qxWorkbook.h"

namespace {

bool XlsxFormulaLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool XlsxFormulaDigit(char C) { return C >= '0' && C <= '9'; }
// Characters of a word: a name, a function, a number or a reference (non-ASCII letters included).
bool XlsxFormulaWordChar(char C) {
  return XlsxFormulaLetter(C) || XlsxFormulaDigit(C) || C == '_' || C == '.' || C == '$' || C == '\\' ||
         static_cast<unsigned char>(C) >= 0x80;
}

// The parts of a word that may be a reference: "$"? letters "$"? digits, either side optional.
struct TXlsxRefWord {
  bool ColAbs = false, RowAbs = false;
  long long Col = 0, Row = 0;  // 1-based; 0 when the part is absent
};

// Reads Word as [$]letters[$]digits with either part missing (not both); false for anything else.
bool XlsxRefParts(std::string_view Word, TXlsxRefWord& R) {
  std::size_t I = 0;
  R = {};
  if (I < Word.size() && Word[I] == '$' && I + 1 < Word.size() && XlsxFormulaLetter(Word[I + 1])) {
    R.ColAbs = true;
    ++I;
  }
  const std::size_t Letters = I;
  while (I < Word.size() && XlsxFormulaLetter(Word[I]) && I - Letters < 4) {
    const char C = static_cast<char>(Word[I] & ~0x20);
    R.Col = R.Col * 26 + (C - 'A' + 1);
    ++I;
  }
  if (I - Letters > 3) return false;
  if (I < Word.size() && Word[I] == '$') {
    R.RowAbs = true;
    ++I;
  }
  const std::size_t Digits = I;
  while (I < Word.size() && XlsxFormulaDigit(Word[I]) && I - Digits < 8) R.Row = R.Row * 10 + (Word[I++] - '0');
  if (I != Word.size() || (R.Col == 0 && R.Row == 0)) return false;
  if (R.RowAbs && R.Row == 0) return false;  // "A$" is no reference
  return R.Col <= qxWorkbookMaxCols && R.Row <= qxWorkbookMaxRows && (R.Row > 0 || Digits == I);
}

std::string XlsxColumnLetters(long long Col) {
  std::string S;
  for (; Col > 0; Col = (Col - 1) / 26) S.insert(S.begin(), static_cast<char>('A' + (Col - 1) % 26));
  return S;
}

// Word (a cell, a column or a row) moved; "#REF!" once outside the sheet.
std::string XlsxMovedRef(const TXlsxRefWord& R, int Rows, int Cols) {
  long long Col = R.Col, Row = R.Row;
  if (Col > 0 && !R.ColAbs) Col += Cols;
  if (Row > 0 && !R.RowAbs) Row += Rows;
  if ((R.Col > 0 && (Col < 1 || Col > qxWorkbookMaxCols)) || (R.Row > 0 && (Row < 1 || Row > qxWorkbookMaxRows)))
    return "#REF!";
  std::string S;
  if (R.Col > 0) S += (R.ColAbs ? "$" : "") + XlsxColumnLetters(Col);
  if (R.Row > 0) S += (R.RowAbs ? "$" : "") + std::to_string(Row);
  return S;
}

}  // namespace

bool XlsxMoveFormula(std::string_view F, int Rows, int Cols, std::string& Out) {
  Out.clear();
  Out.reserve(F.size() + 8);
  std::size_t I = 0;
  // The end of the word starting at From.
  const auto WordEnd = [&](std::size_t From) {
    while (From < F.size() && XlsxFormulaWordChar(F[From])) ++From;
    return From;
  };
  while (I < F.size()) {
    const char C = F[I];
    if (C == '"' || C == '\'') {
      // A text, or a sheet name in quotes; a doubled quote stands for one.
      std::size_t J = I + 1;
      for (;; ++J) {
        if (J >= F.size()) return false;
        if (F[J] != C) continue;
        if (J + 1 < F.size() && F[J + 1] == C) {
          ++J;
          continue;
        }
        break;
      }
      Out.append(F, I, J + 1 - I);
      I = J + 1;
    } else if (C == '[') {
      // A table's columns or another book's number: nothing inside moves.
      int Depth = 0;
      std::size_t J = I;
      for (; J < F.size(); ++J) {
        if (F[J] == '[') ++Depth;
        else if (F[J] == ']' && --Depth == 0) break;
      }
      if (J >= F.size()) return false;
      Out.append(F, I, J + 1 - I);
      I = J + 1;
    } else if (C == '#') {
      // An error value ("#REF!", "#N/A", "#DIV/0!"), or the spill mark after a reference.
      std::size_t J = I + 1;
      while (J < F.size() && (XlsxFormulaLetter(F[J]) || XlsxFormulaDigit(F[J]) || F[J] == '/' || F[J] == '_')) ++J;
      if (J < F.size() && (F[J] == '!' || F[J] == '?')) ++J;
      Out.append(F, I, J - I);
      I = J;
    } else if (XlsxFormulaWordChar(C)) {
      const std::size_t End = WordEnd(I);
      const std::string_view Word = F.substr(I, End - I);
      const char Next = End < F.size() ? F[End] : '\0';
      TXlsxRefWord A, B;
      if (Next == '!' || Next == '(' || Next == '[' || !XlsxRefParts(Word, A)) {
        Out.append(Word);  // a sheet, function, table or other name, or a number
        I = End;
        continue;
      }
      if (A.Col > 0 && A.Row > 0) {
        Out += XlsxMovedRef(A, Rows, Cols);
        I = End;
        continue;
      }
      // A whole column or row stands only as one end of a range of the same kind ("A:C", "1:3").
      const std::size_t End2 = Next == ':' ? WordEnd(End + 1) : End;
      if (End2 > End + 1 && XlsxRefParts(F.substr(End + 1, End2 - End - 1), B) && (A.Row == 0) == (B.Row == 0) &&
          (A.Col == 0) == (B.Col == 0)) {
        Out += XlsxMovedRef(A, Rows, Cols) + ":" + XlsxMovedRef(B, Rows, Cols);
        I = End2;
      } else {
        Out.append(Word);
        I = End;
      }
    } else {
      Out += C;
      ++I;
    }
  }
  return true;
}
