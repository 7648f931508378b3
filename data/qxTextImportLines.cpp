/*
 * Converts one variable's dialog fields to a single text line and back; the parser finds its parts
 * by the first "(", "-", "[" and the separators after it, so the punctuation written by the
 * builder must stay in step with it.
 */
#include "qxTextImportLines.h"

#include "SysUtilsEx.h"
#include "qxExceptions.h"

std::string BuildSpecString(int Mode, const TqxSpecFields& F) {
  // An index outside the five types falls back to the first, 'N'.
  const int T = F.TypeIndex >= 0 && F.TypeIndex < 5 ? F.TypeIndex : 0;
  const char Kind = SpecKindLetters[T];
  std::string S = F.Name + " (" + Kind;
  if (Kind != 'N') S += std::string(" ") + (F.LevelIndex == 1 ? 'A' : 'F');
  S += ")";
  if (Mode == 0) S += " [" + F.FirstCol + "," + F.LastCol + "]";
  if (Kind != 'I') S += " - " + F.Label;
  return S;
}

namespace {
std::uint8_t qxTextImportLines_Position(std::string_view Text) {
  std::string T = TrimBlanks(Text);
  if (T.empty()) return 0;
  int V = TextToInt(T);
  // Positions are stored in one byte, so larger values are refused instead of wrapping.
  if (V < 0 || V > 255) throw ERangeError();
  return std::uint8_t(V);
}
}  // namespace

TqxRecFixFree ParseSpecString(std::string_view S, int Mode) {
  TqxRecFixFree R;
  R.Name = std::string(S.substr(0, S.find(' ')));
  if (std::size_t Dash = S.find('-'); Dash != std::string_view::npos) {
    // Decoding first makes the skipped character a whole one, even if it takes several bytes.
    std::u32string After = Utf8Decode(S.substr(Dash + 1));
    R.Label = After.empty() ? std::string() : Utf8Encode(std::u32string_view(After).substr(1));
  }
  if (std::size_t Open = S.find('('); Open != std::string_view::npos) {
    if (Open + 1 < S.size()) R.Kind = S[Open + 1];
    // In "(Q F)" the kind is one past the parenthesis and the level three past.
    if (R.Kind != 'I' && R.Kind != 'N' && Open + 3 < S.size()) R.LevelType = S[Open + 3];
  }
  if (Mode == 0) {
    std::size_t Open = S.find('[');
    std::size_t Comma = Open == std::string_view::npos ? Open : S.find(',', Open + 1);
    std::size_t Close = Comma == std::string_view::npos ? Comma : S.find(']', Comma + 1);
    // Without all three delimiters both positions keep their defaults.
    if (Close != std::string_view::npos) {
      R.FirstCol = qxTextImportLines_Position(S.substr(Open + 1, Comma - Open - 1));
      R.LastCol = qxTextImportLines_Position(S.substr(Comma + 1, Close - Comma - 1));
    }
  }
  return R;
}

int SpecTypeIndexOf(char Kind) {
  for (int I = 0; I < 5; ++I)
    if (SpecKindLetters[I] == Kind) return I;
  return 0;
}
