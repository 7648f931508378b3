#include "SysUtilsEx.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <random>

#include "qxExceptions.h"
#include "qxNumText.h"
#include "qxStopRequest.h"

namespace {

constexpr char32_t EscapeBase = 0xDC00;   // invalid byte b is kept as EscapeBase + b
constexpr char32_t Replacement = 0xFFFD;

bool IsBlankOrTab(char32_t Ch) { return Ch == U' ' || Ch == U'\t'; }

bool InSet(char32_t Ch, std::u32string_view Set) { return Set.find(Ch) != std::u32string_view::npos; }

// Copy(Text, From, Count) with the usual clamping: From below 1 reads from 1.
std::u32string CopyCP(const std::u32string& Text, int From, int Count) {
  if (From < 1) From = 1;
  if (Count <= 0 || From > static_cast<int>(Text.size())) return {};
  return Text.substr(static_cast<size_t>(From - 1), static_cast<size_t>(Count));
}

std::u32string TrimBlanksCP(const std::u32string& Text) {
  size_t B = 0, E = Text.size();
  while (B < E && IsBlankOrTab(Text[B])) ++B;
  while (E > B && IsBlankOrTab(Text[E - 1])) --E;
  return Text.substr(B, E - B);
}

// Text without leading and trailing blanks and tabs.
std::string_view TrimmedOfBlanks(std::string_view Text) {
  const std::size_t B = std::min(Text.size(), Text.find_first_not_of(" \t"));
  const std::size_t E = Text.find_last_not_of(" \t");
  return E == std::string_view::npos ? std::string_view() : Text.substr(B, E + 1 - B);
}

// Optional sign and decimal digits only; false when out of int or not of that form.
bool TryTextToInt(std::string_view Text, int& Value) {
  std::string T = TrimBlanks(Text);
  std::string_view V = T;
  bool Plus = !V.empty() && V.front() == '+';
  if (Plus) V.remove_prefix(1);
  if (V.empty() || (Plus && V.front() == '-')) return false;
  int R = 0;
  auto [Ptr, Ec] = std::from_chars(V.data(), V.data() + V.size(), R, 10);
  if (Ec != std::errc() || Ptr != V.data() + V.size()) return false;
  Value = R;
  return true;
}

// The code point of the UTF-8 sequence at Text[i] (i < size) and its length in bytes; a byte
// that does not start a valid sequence is one character of its own, U+DC00 + the byte.
size_t Utf8Step(std::string_view Text, size_t i, char32_t& Cp) {
  const unsigned char B0 = static_cast<unsigned char>(Text[i]);
  if (B0 < 0x80) {
    Cp = B0;
    return 1;
  }
  int Len = 0;
  char32_t Min = 0;
  Cp = 0;
  if (B0 >= 0xC2 && B0 <= 0xDF) { Len = 2; Cp = B0 & 0x1F; Min = 0x80; }
  else if (B0 >= 0xE0 && B0 <= 0xEF) { Len = 3; Cp = B0 & 0x0F; Min = 0x800; }
  else if (B0 >= 0xF0 && B0 <= 0xF4) { Len = 4; Cp = B0 & 0x07; Min = 0x10000; }
  bool Ok = Len > 0 && i + static_cast<size_t>(Len) <= Text.size();
  for (int k = 1; Ok && k < Len; ++k) {
    unsigned char B = static_cast<unsigned char>(Text[i + static_cast<size_t>(k)]);
    if ((B & 0xC0) != 0x80) Ok = false;
    else Cp = (Cp << 6) | (B & 0x3F);
  }
  if (Ok && (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))) Ok = false;
  if (Ok) return static_cast<size_t>(Len);
  Cp = EscapeBase + B0;
  return 1;
}

// Calls Fn(Cp, Bytes) for each character of Text and the bytes that hold it, with a stop
// question after each StopCheckBlockBytes of text. Bytes are what Utf8Encode(Cp) gives back, so
// a routine that keeps a character may copy them.
template <class F> void ForEachCharStoppable(std::string_view Text, F&& Fn) {
  char32_t Cp = 0;
  for (size_t I = 0, Next = StopCheckBlockBytes; I < Text.size();) {
    const unsigned char B = static_cast<unsigned char>(Text[I]);
    const size_t N = B < 0x80 ? (Cp = B, 1) : Utf8Step(Text, I, Cp);
    Fn(Cp, Text.substr(I, N));
    I += N;
    if (I >= Next && I < Text.size()) {
      CheckStopRequest();
      Next = I + StopCheckBlockBytes;
    }
  }
}

// The scrambler's fixed multiplier and increment (any fixed 16-bit pair serves).
constexpr std::uint32_t ScrambleM = 52845;
constexpr std::uint32_t ScrambleA = 22719;

// The run of code points a character is scrambled within: printable ASCII, printable Latin-1, or
// the 256-block of any other character (the byte-order mark left out). Control characters (line
// ends among them), surrogates and the stand-ins of invalid bytes stay as they are, so the
// result is text of the same lines and length, valid UTF-8 when the input was.
bool ScrambleRun(char32_t C, char32_t& First, char32_t& Size) {
  if (C >= 0x20 && C <= 0x7E) {
    First = 0x20;
    Size = 95;
  } else if (C >= 0xA0 && C <= 0xFF) {
    First = 0xA0;
    Size = 96;
  } else if (C >= 0x100 && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF) && C != 0xFEFF) {
    First = C & ~char32_t{0xFF};
    Size = First == 0xFE00 ? 255 : 256;
  } else {
    return false;
  }
  return true;
}

std::string Scramble(std::string_view Text, int Key, bool Encrypting) {
  if (Key < 0 || Key > 65535) throw ERangeError();
  std::uint32_t K = static_cast<std::uint32_t>(Key);
  // A character stays within its run, whose characters all take the same bytes: the result is as
  // long as the text, and its storage is asked for once.
  std::string R;
  R.reserve(Text.size());
  ForEachCharStoppable(Text, [&](const char32_t In, std::string_view Bytes) {
    char32_t Ch = In, First = 0, Size = 0;
    if (ScrambleRun(In, First, Size)) {
      // A shift by the key's high byte within the run, undone by the opposite shift.
      const char32_t Shift = (K >> 8) % Size;
      Ch = First + (In - First + (Encrypting ? Shift : Size - Shift)) % Size;
    }
    if (Ch == In) R.append(Bytes);
    else R.append(Utf8Encode(Ch));
    const std::uint32_t C = Encrypting ? Ch : In;  // both directions advance on the scrambled character
    K = ((K + C) * ScrambleM + ScrambleA) & 0xFFFFu;
  });
  return R;
}

// Separators of the script editor's word scan.
const std::u32string& EditorSeparators() {
  static const std::u32string Set = std::u32string(1, U'\0') + U"\n\r \"#%'()*+,-./:;<=>[\\]{}";
  return Set;
}

std::string& ApplicationDir() {
  static std::string Dir;
  return Dir;
}

TqxBeepHook& BeepHook() {
  static TqxBeepHook Hook;
  return Hook;
}

}  // namespace

// ---- UTF-8 and case folding ----------------------------------------------------------------

size_t Utf8Advance(std::string_view Text, size_t From, size_t Count) {
  // A stop question after each StopCheckBlockBytes of text walked.
  char32_t Cp = 0;
  for (size_t N = 0, Next = From + StopCheckBlockBytes; N < Count && From < Text.size(); ++N) {
    From += Utf8Step(Text, From, Cp);
    if (From >= Next) {
      CheckStopRequest();
      Next = From + StopCheckBlockBytes;
    }
  }
  return std::min(From, Text.size());
}

std::u32string Utf8Decode(std::string_view Text) {
  std::u32string R;
  R.reserve(Text.size());
  char32_t Cp = 0;
  for (size_t i = 0; i < Text.size();) {
    i += Utf8Step(Text, i, Cp);
    R += Cp;
  }
  return R;
}

namespace {

// The UTF-8 bytes of Cp written to Out (room for four); returns how many.
std::size_t Utf8Put(char32_t Cp, char* Out) {
  if (Cp >= EscapeBase + 0x80 && Cp <= EscapeBase + 0xFF) {
    Out[0] = static_cast<char>(Cp - EscapeBase);
    return 1;
  }
  if ((Cp >= 0xD800 && Cp <= 0xDFFF) || Cp > 0x10FFFF) Cp = Replacement;
  if (Cp < 0x80) {
    Out[0] = static_cast<char>(Cp);
    return 1;
  }
  if (Cp < 0x800) {
    Out[0] = static_cast<char>(0xC0 | (Cp >> 6));
    Out[1] = static_cast<char>(0x80 | (Cp & 0x3F));
    return 2;
  }
  if (Cp < 0x10000) {
    Out[0] = static_cast<char>(0xE0 | (Cp >> 12));
    Out[1] = static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out[2] = static_cast<char>(0x80 | (Cp & 0x3F));
    return 3;
  }
  Out[0] = static_cast<char>(0xF0 | (Cp >> 18));
  Out[1] = static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
  Out[2] = static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
  Out[3] = static_cast<char>(0x80 | (Cp & 0x3F));
  return 4;
}

}  // namespace

std::string Utf8Encode(char32_t Cp) {
  char Bytes[4];
  return std::string(Bytes, Utf8Put(Cp, Bytes));
}

std::string Utf8Encode(std::u32string_view Text) {
  std::string R;
  R.reserve(Text.size());
  char Bytes[4];
  for (char32_t Cp : Text) R.append(Bytes, Utf8Put(Cp, Bytes));
  return R;
}

int Utf8Length(std::string_view Text) {
  // Counted in place, ASCII 32 or 8 bytes at a time (each byte a character of its own), the rest a
  // character at a time: a long text is neither decoded nor stepped through byte by byte.
  size_t Count = 0;
  char32_t Cp = 0;
  for (size_t I = 0, Next = StopCheckBlockBytes; I < Text.size();) {
    const size_t End = std::min(Text.size(), Next);
    while (I < End) {
      std::uint64_t W[4] = {};
      if (I + 32 <= End && (std::memcpy(W, Text.data() + I, 32), ((W[0] | W[1] | W[2] | W[3]) & 0x8080808080808080ull) == 0)) {
        I += 32;
        Count += 32;
      } else if (I + 8 <= End && (std::memcpy(W, Text.data() + I, 8), (W[0] & 0x8080808080808080ull) == 0)) {
        I += 8;
        Count += 8;
      } else {
        I += Utf8Step(Text, I, Cp);
        ++Count;
      }
    }
    if (I < Text.size()) {
      CheckStopRequest();
      Next = I + StopCheckBlockBytes;
    }
  }
  return static_cast<int>(Count);
}

char32_t FoldCase(char32_t Ch) {
  if ((Ch >= U'A' && Ch <= U'Z') || (Ch >= 0xC0 && Ch <= 0xDE && Ch != 0xD7)) return Ch + 0x20;
  return Ch;
}

char32_t UpperFold(char32_t Ch) {
  if ((Ch >= U'a' && Ch <= U'z') || (Ch >= 0xE0 && Ch <= 0xFE && Ch != 0xF7)) return Ch - 0x20;
  return Ch;
}

std::string FoldCase(std::string_view Text) {
  std::u32string U = Utf8Decode(Text);
  for (char32_t& C : U) C = FoldCase(C);
  return Utf8Encode(U);
}

std::string UpperFold(std::string_view Text) {
  std::u32string U = Utf8Decode(Text);
  for (char32_t& C : U) C = UpperFold(C);
  return Utf8Encode(U);
}

int CompareTextFold(std::string_view A, std::string_view B) {
  // Texts of 7-bit characters are compared where they lie: each byte is its own code point.
  const auto Ascii = [](std::string_view T) {
    for (char C : T)
      if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
  };
  if (Ascii(A) && Ascii(B)) {
    const size_t N = std::min(A.size(), B.size());
    for (size_t i = 0; i < N; ++i) {
      const char32_t CA = FoldCase(static_cast<unsigned char>(A[i])), CB = FoldCase(static_cast<unsigned char>(B[i]));
      if (CA != CB) return CA < CB ? -1 : 1;
    }
    if (A.size() == B.size()) return 0;
    return A.size() < B.size() ? -1 : 1;
  }
  std::u32string UA = Utf8Decode(A), UB = Utf8Decode(B);
  size_t N = std::min(UA.size(), UB.size());
  for (size_t i = 0; i < N; ++i) {
    char32_t CA = FoldCase(UA[i]), CB = FoldCase(UB[i]);
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  if (UA.size() == UB.size()) return 0;
  return UA.size() < UB.size() ? -1 : 1;
}

bool SameTextFold(std::string_view A, std::string_view B) { return CompareTextFold(A, B) == 0; }

bool SameTextAnsi(std::string_view A, std::string_view B) { return SameTextFold(A, B); }

// ---- Trimming, padding and characters ------------------------------------------------------

std::string TrimBlanks(std::string_view Text) { return std::string(TrimmedOfBlanks(Text)); }

std::string RTrim(std::string_view Text, std::string_view CharSet) {
  std::u32string U = Utf8Decode(Text);
  if (U.size() > 255) throw ERangeError();
  std::u32string Set = Utf8Decode(CharSet);
  while (!U.empty() && InSet(U.back(), Set)) U.pop_back();
  return Utf8Encode(U);
}

std::string LTrimZeros(std::string_view Text) {
  size_t B = Text.find_first_not_of('0');
  if (B == std::string_view::npos) return "0";
  return std::string(Text.substr(B));
}

// Blanks and tabs are one byte each and never part of another character, so the two routines
// below go through bytes. Their results are never longer than the text: storage asked for once.
std::string DelSpace1(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  bool AfterBlank = false;
  ForEachBlockStoppable(Text, [&R, &AfterBlank](std::string_view Block) {
    // Runs of other bytes, each with the blank or tab after it, go over whole.
    while (!Block.empty()) {
      if (AfterBlank) Block.remove_prefix(std::min(Block.size(), Block.find_first_not_of(" \t")));
      const std::size_t Blank = Block.find_first_of(" \t");
      const std::size_t Run = Blank == std::string_view::npos ? Block.size() : Blank + 1;
      R.append(Block.substr(0, Run));
      AfterBlank = Run > 0 && (Block[Run - 1] == ' ' || Block[Run - 1] == '\t');
      Block.remove_prefix(Run);
    }
  });
  return R;
}

std::string DelSpaces(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  ForEachBlockStoppable(Text, [&R](std::string_view Block) {
    for (std::size_t From = 0; From < Block.size();) {
      const std::size_t To = std::min(Block.size(), Block.find_first_of(" \t", From));
      R.append(Block.substr(From, To - From));
      From = To + 1;
    }
  });
  return R;
}

void RemoveChar(std::string& Text, char32_t Ch) {
  std::u32string U = Utf8Decode(Text);
  std::erase(U, Ch);
  Text = Utf8Encode(U);
}

// The result's size is counted first when the two characters differ in bytes, so that its
// storage is asked for once.
std::string ChangeChar(std::string_view Text, char32_t OldChar, char32_t NewChar) {
  const std::string New = Utf8Encode(NewChar);
  size_t Size = Text.size();
  if (New.size() != Utf8Encode(OldChar).size())
    ForEachCharStoppable(Text, [&](char32_t Cp, std::string_view Bytes) {
      if (Cp == OldChar) Size = Size - Bytes.size() + New.size();
    });
  CheckTextLength(Size);
  std::string R;
  R.reserve(Size);
  ForEachCharStoppable(Text, [&](char32_t Cp, std::string_view Bytes) { R.append(Cp == OldChar ? New : Bytes); });
  return R;
}

void CheckTextLength(std::size_t Bytes) {
  if (Bytes > MaxTextBytes)
    throw std::length_error("Memória insuficiente para um texto de " + std::to_string(Bytes) + " bytes");
}

namespace {

// Appends Piece to R, whose storage already holds it, a block of StopCheckBlockBytes at a time
// with a stop question before each block after the first.
void AppendBlocks(std::string& R, std::string_view Piece) {
  ForEachBlockStoppable(Piece, [&R](std::string_view Block) { R.append(Block); });
}

}  // namespace

std::string ConcatStoppable(std::initializer_list<std::string_view> Pieces) {
  std::size_t Size = 0;
  for (std::string_view P : Pieces) Size += P.size();
  CheckTextLength(Size);
  std::string R;
  R.reserve(Size);
  for (std::string_view P : Pieces) AppendBlocks(R, P);
  return R;
}

void AppendStoppable(std::string& Text, std::string_view Tail) {
  const std::size_t Size = Text.size() + Tail.size();
  CheckTextLength(Size);
  if (Size <= Text.capacity() || Size <= StopCheckBlockBytes) {
    // In place (or a short text, whose growth copies little): what a stop cuts short is undone.
    const std::size_t Old = Text.size();
    try {
      AppendBlocks(Text, Tail);
    } catch (...) {
      Text.resize(Old);
      throw;
    }
    return;
  }
  // Doubling keeps a loop of appends linear; the text so far goes over block by block, and Tail,
  // even when it lies in Text, stays readable until the new storage takes Text's place.
  std::string R;
  R.reserve(std::max(Size, std::min(2 * Text.capacity(), MaxTextBytes)));
  AppendBlocks(R, Text);
  AppendBlocks(R, Tail);
  Text.swap(R);
}

namespace {

// Before, Count copies of Unit, then After, in one buffer asked for once. The copies double from
// the first one, then go in blocks of StopCheckBlockBytes with a stop question after each.
std::string PadText(std::string_view Before, std::string_view Unit, long long Count, std::string_view After) {
  if (Count <= 0 || Unit.empty()) Count = 0;
  const std::size_t Run = Unit.size() * static_cast<std::size_t>(Count);
  CheckTextLength(Before.size() + Run + After.size());
  std::string R;
  R.reserve(Before.size() + Run + After.size());
  AppendBlocks(R, Before);
  if (Run > 0) {
    const std::size_t Start = R.size();
    const std::size_t Block = std::max(Unit.size(), StopCheckBlockBytes / Unit.size() * Unit.size());
    R.append(Unit);
    for (std::size_t Done = Unit.size(); Done < Run;) {
      // Whole units copied from the start of the run, which already holds them.
      const std::size_t N = std::min({Done, Run - Done, Block});
      R.append(R, Start, N);
      Done += N;
      if (N == Block && Done < Run) CheckStopRequest();
    }
  }
  AppendBlocks(R, After);
  return R;  // by name: returning what append returns would copy the whole text
}

long long MissingChars(std::string_view Text, int Width) {
  return static_cast<long long>(Width) - ::Utf8Length(Text);
}

}  // namespace

std::string AddCharL(char32_t Ch, std::string_view Text, int Width) {
  return PadText({}, Utf8Encode(Ch), MissingChars(Text, Width), Text);
}

std::string AddCharR(char32_t Ch, std::string_view Text, int Width) {
  return PadText(Text, Utf8Encode(Ch), MissingChars(Text, Width), {});
}

std::string LeftStr(std::string_view Text, int Width) { return AddCharR(U' ', Text, Width); }
std::string RightStr(std::string_view Text, int Width) { return AddCharL(U' ', Text, Width); }

std::string StrPadZeroL(std::string_view Text, int Width) { return AddCharL(U'0', TrimBlanks(Text), Width); }

std::string StrCenter(std::string_view Text, int Width) {
  return PadText({}, " ", Width / 2 - Utf8Length(Text) / 2, Text);
}

std::string Spaces(int N) { return PadText({}, " ", N, {}); }

char32_t LastChar(std::string_view Text) {
  std::u32string U = Utf8Decode(Text);
  return U.empty() ? U'\0' : U.back();
}

bool HasChar(char32_t Ch, std::string_view Text) { return InSet(Ch, Utf8Decode(Text)); }

bool HasCharOf(std::string_view Text, std::string_view Chars) {
  std::u32string Set = Utf8Decode(Chars);
  for (char32_t C : Utf8Decode(Text))
    if (InSet(C, Set)) return true;
  return false;
}

bool CharInSetOf(char32_t Ch, std::string_view CharSet) { return HasChar(Ch, CharSet); }

// ---- Searching, cutting and replacing --------------------------------------------------------

std::string TextBefore(std::string_view Text, std::string_view Sub) {
  size_t P = Text.find(Sub);
  return std::string(P == std::string_view::npos ? Text : Text.substr(0, P));
}

std::string SubString(std::string_view Text, char32_t StartChar, char32_t EndChar) {
  // Byte offsets: just after the first StartChar, and at the last EndChar.
  size_t After = std::string_view::npos, Last = std::string_view::npos, At = 0;
  ForEachCharStoppable(Text, [&](char32_t Cp, std::string_view Bytes) {
    if (Cp == StartChar && After == std::string_view::npos) After = At + Bytes.size();
    if (Cp == EndChar) Last = At;
    At += Bytes.size();
  });
  if (After == std::string_view::npos || Last == std::string_view::npos || Last < After) return {};
  return ConcatStoppable({Text.substr(After, Last - After)});
}

std::string CopyBetween(std::string_view Text, int P1, int P2) {
  if (P1 <= 0 || P2 <= 0) return {};
  return Utf8Encode(CopyCP(Utf8Decode(Text), P1 + 1, P2 - P1 - 1));
}

namespace {

// An item handled (an occurrence found, a piece or a line kept) costs about as much as copying
// this many bytes (the search, the calls and the storage around it), so that a text dense in short
// items asks as often as any other.
constexpr std::size_t ItemWorkBytes = 64;

// Whether the N bytes at A and B are equal; short runs are compared here, where a call would cost
// more than the comparison.
bool SameBytes(const char* A, const char* B, std::size_t N) {
  if (N > 16) return std::memcmp(A, B, N) == 0;
  for (std::size_t I = 0; I < N; ++I)
    if (A[I] != B[I]) return false;
  return true;
}

// Start of the first occurrence of Pattern (not empty) in Text that starts in [From, Last), or
// npos.
std::size_t FindStartingBefore(std::string_view Text, std::string_view Pattern, std::size_t From, std::size_t Last) {
  if (Text.size() < Pattern.size()) return std::string_view::npos;
  const char* T = Text.data();
  const std::size_t Rest = Pattern.size() - 1;
  Last = std::min(Last, Text.size() - Rest);   // a later start cannot hold the whole pattern
  for (; From < Last; ++From) {
    // Where occurrences lie close together the next one often starts right here.
    if (T[From] != Pattern[0]) {
      const void* Q = std::memchr(T + From + 1, Pattern[0], Last - From - 1);
      if (!Q) break;
      From = static_cast<std::size_t>(static_cast<const char*>(Q) - T);
    }
    if (SameBytes(T + From + 1, Pattern.data() + 1, Rest)) return From;
  }
  return std::string_view::npos;
}

// Goes through Text for the non-overlapping occurrences of OldPart (not empty), left to right, a
// block of StopCheckBlockBytes at a time: Piece(Kept, Matched) receives each stretch of text kept
// and whether an occurrence follows it. A stop question after each StopCheckBlockBytes of work:
// bytes searched or kept, and for each occurrence its bytes, NewSize (the bytes a writer adds for
// it) and ItemWorkBytes.
template <class F>
void ForEachOccurrence(std::string_view Text, std::string_view OldPart, std::size_t NewSize, F&& Piece) {
  const std::size_t OccurrenceWork = OldPart.size() + NewSize + ItemWorkBytes;
  std::size_t From = 0;
  TqxStopMeter Meter;
  while (From < Text.size()) {
    // An occurrence must start in [From, End) and may reach beyond End.
    const std::size_t End = std::min(Text.size(), From + StopCheckBlockBytes);
    const std::size_t P = FindStartingBefore(Text, OldPart, From, End);
    const bool Matched = P != std::string_view::npos;
    const std::size_t Kept = (Matched ? P : End) - From;
    Piece(Text.substr(From, Kept), Matched);
    From = Matched ? P + OldPart.size() : End;
    Meter.Add(Kept + (Matched ? OccurrenceWork : 0));
  }
}

// The occurrences of OldPart in Text, counted with a stop question after each block.
std::size_t CountOccurrences(std::string_view Text, std::string_view OldPart) {
  std::size_t Count = 0;
  if (OldPart.size() == 1) {
    // One byte: occurrences cannot overlap, and a plain count goes at memory speed.
    ForEachBlockStoppable(Text, [&Count, OldPart](std::string_view Block) {
      Count += static_cast<std::size_t>(std::count(Block.begin(), Block.end(), OldPart[0]));
    });
    return Count;
  }
  ForEachOccurrence(Text, OldPart, 0, [&Count](std::string_view, bool Matched) { Count += Matched ? 1 : 0; });
  return Count;
}

}  // namespace

// The result's size is known before it is written (the occurrences are counted first when the
// two parts differ in length), so its storage is asked for once: growing it by doubling would
// copy the whole text so far, and hold the old and the new storage at once, with no question in
// between. Counting and writing both ask after each block of StopCheckBlockBytes.
std::string ReplaceSubStrBetween(std::string_view Before, std::string_view Text, std::string_view OldPart,
                                 std::string_view NewPart, std::string_view After) {
  if (OldPart.empty()) return ConcatStoppable({Before, Text, After});
  std::size_t Size = Text.size();
  if (NewPart.size() != OldPart.size()) {
    const std::size_t Count = CountOccurrences(Text, OldPart);
    Size = Size - Count * OldPart.size() + Count * NewPart.size();
  }
  CheckTextLength(Before.size() + Size + After.size());
  std::string R;
  R.reserve(Before.size() + Size + After.size());
  AppendBlocks(R, Before);
  ForEachOccurrence(Text, OldPart, NewPart.size(), [&R, NewPart](std::string_view Kept, bool Matched) {
    if (!Kept.empty()) R.append(Kept);
    if (Matched) R.append(NewPart);
  });
  AppendBlocks(R, After);
  return R;
}

std::string ReplaceSubStr(std::string_view Text, std::string_view OldPart, std::string_view NewPart) {
  return ReplaceSubStrBetween({}, Text, OldPart, NewPart, {});
}

std::string ReplaceAll(std::string_view Text, std::string_view Pattern, std::string_view NewText) {
  return ReplaceSubStr(Text, Pattern, NewText);
}

std::string DeleteSubStr(std::string_view Text, char32_t StartChar, char32_t EndChar) {
  if (Utf8Advance(Text, 0, 1) == Text.size()) return std::string(Text);   // fewer than 2 characters
  // Never longer than the text: storage asked for once.
  std::string R;
  R.reserve(Text.size());
  bool Inside = false;   // from a StartChar through the next EndChar after it
  ForEachCharStoppable(Text, [&](char32_t Cp, std::string_view Bytes) {
    if (Inside) Inside = Cp != EndChar;
    else if (Cp == StartChar) Inside = true;
    else R.append(Bytes);
  });
  return R;
}

int LastPos(std::string_view Sub, std::string_view Text) {
  if (Sub.empty()) return -1;
  std::u32string U = Utf8Decode(Text), S = Utf8Decode(Sub);
  size_t P = U.rfind(S);
  return P == std::u32string::npos ? -1 : static_cast<int>(P) + 1;
}

int PosFrom(std::string_view Sub, std::string_view Text, int From) {
  if (Sub.empty()) return 0;
  if (From < 1) From = 1;
  std::u32string U = Utf8Decode(Text), S = Utf8Decode(Sub);
  if (static_cast<size_t>(From) > U.size()) return 0;
  size_t P = U.find(S, static_cast<size_t>(From - 1));
  return P == std::u32string::npos ? 0 : static_cast<int>(P) + 1;
}

// ---- Tokens, splitting and joining ------------------------------------------------------------

std::string NextToken(std::string_view Text, int& Pos, std::string_view Delimiters) {
  std::u32string U = Utf8Decode(Text), D = Utf8Decode(Delimiters);
  const int Len = static_cast<int>(U.size());
  int P = std::max(Pos, 1);
  while (P <= Len && InSet(U[static_cast<size_t>(P - 1)], D)) ++P;
  int Start = P;
  while (P <= Len && !InSet(U[static_cast<size_t>(P - 1)], D)) ++P;
  Pos = P;
  return Utf8Encode(CopyCP(U, Start, P - Start));
}

namespace {

// Calls Piece(P) for each piece of Text between characters of Delimiters, empty ones included (a
// final delimiter gives an empty last piece; an empty text gives none). The pieces are runs of
// Text's bytes: a delimiter is a whole character, so what lies between is whole characters too.
// When Reduce, each run of blanks and tabs counts as its first character only (the caller has
// trimmed them from both ends), as if the text had been through DelSpace1: a piece that holds
// such a run (a tab that is not a delimiter, then more) is joined around the dropped bytes in a
// scratch string; every other piece is a view of Text, and no reduced copy of the text is made.
// Stop questions after each block of text and each StopCheckBlockBytes of work on the pieces.
template <class F>
void ForEachPiece(std::string_view Text, std::u32string_view Delimiters, bool Reduce, F&& Piece) {
  if (Text.empty()) return;
  TqxStopMeter Meter;
  std::size_t Start = 0;
  std::string Joined;
  bool Joining = false;
  const auto Cut = [&](std::size_t At, std::size_t Bytes) {
    if (Joining) {
      Joined.append(Text.substr(Start, At - Start));
      Piece(std::string_view(Joined));
      Joined.clear();
      Joining = false;
    } else {
      Piece(Text.substr(Start, At - Start));
    }
    Start = At + Bytes;
    Meter.Add(ItemWorkBytes);
  };
  // A blank or tab after another is dropped: a piece starting there starts after it, and a piece
  // running through it is joined around it.
  const auto Drop = [&](std::size_t At) {
    if (Start != At) {
      Joined.append(Text.substr(Start, At - Start));
      Joining = true;
    }
    Start = At + 1;
  };
  const auto BlankOrTab = [](unsigned char B) { return B == ' ' || B == '\t'; };
  if (std::all_of(Delimiters.begin(), Delimiters.end(), [](char32_t C) { return C < 0x80; })) {
    // ASCII bytes are characters of their own and lie inside no other: found byte by byte. A byte's
    // class: 1 a delimiter, 2 a blank or tab that a run may drop, 0 neither (the usual byte).
    unsigned char Class[256] = {};
    for (char32_t C : Delimiters) Class[C] = 1;
    if (Reduce) {
      Class[static_cast<unsigned char>(' ')] |= 2;
      Class[static_cast<unsigned char>('\t')] |= 2;
    }
    ForEachBlockStoppable(Text, [&](std::string_view Block) {
      const std::size_t From = static_cast<std::size_t>(Block.data() - Text.data());
      for (std::size_t I = 0; I < Block.size(); ++I) {
        const unsigned char C = Class[static_cast<unsigned char>(Block[I])];
        if (C == 0) continue;
        const std::size_t At = From + I;
        if ((C & 2) && At > 0 && BlankOrTab(static_cast<unsigned char>(Text[At - 1]))) Drop(At);
        else if (C & 1) Cut(At, 1);
      }
    });
  } else {
    bool AfterBlank = false;
    ForEachCharStoppable(Text, [&](char32_t Cp, std::string_view Bytes) {
      const std::size_t At = static_cast<std::size_t>(Bytes.data() - Text.data());
      const bool Blank = Reduce && (Cp == U' ' || Cp == U'\t');
      if (Blank && AfterBlank) Drop(At);
      else if (InSet(Cp, Delimiters)) Cut(At, Bytes.size());
      AfterBlank = Blank;
    });
  }
  if (Joining) {
    Joined.append(Text.substr(Start));
    Piece(std::string_view(Joined));
  } else {
    Piece(Text.substr(Start));
  }
}

}  // namespace

// Two walks over the text: one counts the pieces, so that whoever keeps them asks for storage
// once; the other hands them over. With blank a delimiter the walks read the trimmed text and
// drop the bytes DelSpace1 would, instead of making that reduced copy of the text.
void SplitPieces(std::string_view Text, std::string_view Delimiters, const std::function<void(std::size_t)>& Count,
                 const std::function<void(std::string_view)>& Piece) {
  const std::u32string D = Utf8Decode(Delimiters);
  const bool Reduce = InSet(U' ', D);
  const std::string_view T = Reduce ? TrimmedOfBlanks(Text) : Text;
  std::size_t N = 0;
  ForEachPiece(T, D, Reduce, [&N](std::string_view) { ++N; });
  Count(N);
  ForEachPiece(T, D, Reduce, Piece);
}

void Split(std::string_view Text, std::vector<std::string>& List, std::string_view Delimiters) {
  std::vector<std::string> R;
  SplitPieces(Text, Delimiters, [&R](std::size_t N) { R.reserve(N); }, [&R](std::string_view P) { R.emplace_back(P); });
  List.swap(R);   // Text may lie in List
}

std::vector<std::string> Split(std::string_view Text, std::string_view Delimiters) {
  std::vector<std::string> List;
  Split(Text, List, Delimiters);
  return List;
}

int SplitAtFirst(char32_t Sep, std::string& Left, std::string& Right, bool Trim, std::string_view Text) {
  std::u32string U = Utf8Decode(Text);
  size_t P = U.find(Sep);
  if (P == std::u32string::npos) {
    Left.clear();
    Right = Trim ? TrimBlanks(Text) : std::string(Text);
    return 0;
  }
  std::u32string L = U.substr(0, P), R = U.substr(P + 1);
  if (Trim) {
    L = TrimBlanksCP(L);
    R = TrimBlanksCP(R);
  }
  Left = Utf8Encode(L);
  Right = Utf8Encode(R);
  return static_cast<int>(P) + 1;
}

std::string JoinStrings(const std::vector<std::string>& Lines, char32_t Sep) {
  std::string R, S = Utf8Encode(Sep);
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0) R += S;
    R += Lines[i];
  }
  return R;
}

namespace {

// FoldCase on UTF-8 bytes: A-Z become a-z, and the second byte of C3 80..C3 9E (À..Þ, not ×) gains
// 0x20 (à..þ). Which byte changes depends only on the byte before it: ASCII bytes are characters
// of their own, and C3 is a lead byte that any continuation byte completes into a character of
// that range. Characters that fold alike keep their length, so texts equal without regard to case
// are as long and their folded bytes equal. FoldedByte[After C3][byte].
struct TFoldedBytes {
  unsigned char Of[2][256];
  constexpr TFoldedBytes() : Of() {
    for (int B = 0; B < 256; ++B) {
      const bool Upper = B >= 'A' && B <= 'Z';
      Of[0][B] = static_cast<unsigned char>(Upper ? B + 32 : B);
      Of[1][B] = static_cast<unsigned char>(Upper || (B >= 0x80 && B <= 0x9E && B != 0x97) ? B + 32 : B);
    }
  }
};
constexpr TFoldedBytes FoldedByte;

std::uint64_t Rotl(std::uint64_t X, int B) { return (X << B) | (X >> (64 - B)); }

// SipHash-1-3 (Aumasson and Bernstein's keyed hash) of the folded bytes of Text. Its key is drawn
// at random once a process, so no input can be made whose lines fall on one value: a hash without
// a secret key can be aimed at, and every line sharing a value is compared with every other. A
// long line asks between blocks.
class TFoldedSipHash {
public:
  explicit TFoldedSipHash(std::uint64_t K0, std::uint64_t K1)
      : V0(K0 ^ 0x736f6d6570736575ull), V1(K1 ^ 0x646f72616e646f6dull), V2(K0 ^ 0x6c7967656e657261ull),
        V3(K1 ^ 0x7465646279746573ull) {}
  std::uint64_t Of(std::string_view Text) {
    std::uint64_t Word = 0;
    int Filled = 0;
    unsigned AfterC3 = 0;
    ForEachBlockStoppable(Text, [&](std::string_view Block) {
      for (const char Ch : Block) {
        const unsigned char B = static_cast<unsigned char>(Ch);
        Word |= static_cast<std::uint64_t>(FoldedByte.Of[AfterC3][B]) << (8 * Filled);
        AfterC3 = B == 0xC3;
        if (++Filled == 8) {
          Compress(Word);
          Word = 0;
          Filled = 0;
        }
      }
    });
    Compress(Word | (static_cast<std::uint64_t>(Text.size() & 0xFF) << 56));
    V2 ^= 0xFF;
    Round();
    Round();
    Round();
    return V0 ^ V1 ^ V2 ^ V3;
  }
private:
  void Round() {
    V0 += V1;
    V1 = Rotl(V1, 13);
    V1 ^= V0;
    V0 = Rotl(V0, 32);
    V2 += V3;
    V3 = Rotl(V3, 16);
    V3 ^= V2;
    V0 += V3;
    V3 = Rotl(V3, 21);
    V3 ^= V0;
    V2 += V1;
    V1 = Rotl(V1, 17);
    V1 ^= V2;
    V2 = Rotl(V2, 32);
  }
  void Compress(std::uint64_t M) {
    V3 ^= M;
    Round();
    V0 ^= M;
  }
  std::uint64_t V0, V1, V2, V3;
};

struct TFoldedHashKey {
  std::uint64_t K0, K1;
};

const TFoldedHashKey& FoldedHashKey() {
  static const TFoldedHashKey Key = [] {
    std::random_device Source;
    const auto Draw = [&Source] { return (static_cast<std::uint64_t>(Source()) << 32) ^ Source(); };
    const std::uint64_t K0 = Draw();
    return TFoldedHashKey{K0, Draw()};
  }();
  return Key;
}

// Whether A and B are equal without regard to case: equal bytes, else equal folded bytes (both
// texts have a C3 before a byte or neither, where the bytes so far fold alike: only C3 folds to
// C3). A long pair asks between blocks.
bool SameFoldedBytes(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  bool Same = true;
  ForEachBlockStoppable(A, [&](std::string_view Block) {
    const std::size_t From = static_cast<std::size_t>(Block.data() - A.data());
    const char* Other = B.data() + From;
    if (std::memcmp(Block.data(), Other, Block.size()) == 0) return true;
    unsigned AfterC3 = From > 0 && static_cast<unsigned char>(A[From - 1]) == 0xC3;
    for (std::size_t I = 0; I < Block.size(); ++I) {
      const unsigned char X = static_cast<unsigned char>(Block[I]), Y = static_cast<unsigned char>(Other[I]);
      if (FoldedByte.Of[AfterC3][X] != FoldedByte.Of[AfterC3][Y]) return Same = false;
      AfterC3 = X == 0xC3;
    }
    return true;
  });
  return Same;
}

// The first line of each class of lines equal without regard to case, by an open table of the
// kept lines' hashes (linear probing, at most half full). The stop questions count every line
// (its bytes, hashed) and every comparison (the bytes compared): a table whose lines all shared a
// value would still ask as the work goes.
template <class H>
std::vector<std::size_t> FirstOccurrencesHashed(std::size_t Count, const std::function<std::string_view(std::size_t)>& Line,
                                                H&& Hash) {
  struct TSlot {
    std::uint64_t Hash = 0;
    std::size_t Line = 0;   // 1 + the line's index; 0 for an empty slot
  };
  std::vector<TSlot> Table(64);
  std::size_t Mask = Table.size() - 1;
  std::vector<std::size_t> Kept;
  TqxStopMeter Meter;
  for (std::size_t I = 0; I < Count; ++I) {
    const std::string_view L = Line(I);
    const std::uint64_t HL = Hash(L);
    Meter.Add(L.size() + ItemWorkBytes);
    std::size_t P = static_cast<std::size_t>(HL) & Mask;
    bool Found = false;
    for (; Table[P].Line != 0 && !Found; P = (P + 1) & Mask) {
      if (Table[P].Hash != HL) {
        Meter.Add(sizeof(TSlot));
        continue;
      }
      const std::string_view K = Line(Table[P].Line - 1);
      Found = SameFoldedBytes(K, L);
      Meter.Add(std::min(K.size(), L.size()) + ItemWorkBytes);
    }
    if (Found) continue;
    Table[P] = {HL, I + 1};
    Kept.push_back(I);
    if (2 * Kept.size() > Table.size()) {
      std::vector<TSlot> Larger(2 * Table.size());
      Mask = Larger.size() - 1;
      for (const TSlot& S : Table) {
        if (S.Line == 0) continue;
        std::size_t Q = static_cast<std::size_t>(S.Hash) & Mask;
        while (Larger[Q].Line != 0) Q = (Q + 1) & Mask;
        Larger[Q] = S;
        Meter.Add(sizeof(TSlot));
      }
      Table.swap(Larger);
    }
  }
  return Kept;
}

}  // namespace

std::uint64_t FoldedLineHash(std::string_view Line) {
  const TFoldedHashKey& Key = FoldedHashKey();
  return FoldedLineHash(Line, Key.K0, Key.K1);
}

std::uint64_t FoldedLineHash(std::string_view Line, std::uint64_t K0, std::uint64_t K1) {
  return TFoldedSipHash(K0, K1).Of(Line);
}

std::vector<std::size_t> FirstOccurrences(std::size_t Count, const std::function<std::string_view(std::size_t)>& Line) {
  const TFoldedHashKey Key = FoldedHashKey();
  return FirstOccurrencesHashed(Count, Line, [&Key](std::string_view L) { return TFoldedSipHash(Key.K0, Key.K1).Of(L); });
}

std::vector<std::size_t> FirstOccurrences(std::size_t Count, const std::function<std::string_view(std::size_t)>& Line,
                                          const std::function<std::uint64_t(std::string_view)>& Hash) {
  return FirstOccurrencesHashed(Count, Line, Hash);
}

std::vector<std::string> RemoveDuplicates(const std::vector<std::string>& Lines) {
  const std::vector<std::size_t> Kept =
      FirstOccurrences(Lines.size(), [&Lines](std::size_t I) { return std::string_view(Lines[I]); });
  std::vector<std::string> R;
  R.reserve(Kept.size());
  TqxStopMeter Meter;
  for (std::size_t I : Kept) {
    R.push_back(Lines[I]);
    Meter.Add(Lines[I].size() + ItemWorkBytes);
  }
  return R;
}

std::vector<std::string> ExtractAllBetween(std::string_view Text, std::string_view OpenDelim,
                                           std::string_view CloseDelim, bool AllowDuplicates) {
  std::vector<std::string> R;
  if (OpenDelim.empty() || CloseDelim.empty()) return R;
  size_t From = 0;
  while (true) {
    size_t O = Text.find(OpenDelim, From);
    if (O == std::string_view::npos) break;
    size_t S = O + OpenDelim.size();
    size_t C = Text.find(CloseDelim, S);
    if (C == std::string_view::npos) break;
    std::string Found(Text.substr(S, C - S));
    From = C + CloseDelim.size();
    if (AllowDuplicates) {
      R.push_back(std::move(Found));
      continue;
    }
    // A sorted list that ignores duplicates (compared without regard to case).
    auto It = std::lower_bound(R.begin(), R.end(), Found, [](const std::string& A, const std::string& B) {
      return CompareTextFold(A, B) < 0;
    });
    if (It == R.end() || !SameTextFold(*It, Found)) R.insert(It, std::move(Found));
  }
  return R;
}

std::string ExtractField(std::string_view Text, int Index, char32_t Sep) {
  if (Index < 0) return {};
  std::u32string U = Utf8Decode(Text);
  size_t Start = 0;
  for (int k = 0; k < Index; ++k) {
    size_t P = U.find(Sep, Start);
    if (P == std::u32string::npos) return {};
    Start = P + 1;
  }
  size_t End = U.find(Sep, Start);
  if (End == std::u32string::npos) End = U.size();
  return Utf8Encode(std::u32string_view(U).substr(Start, End - Start));
}

// ---- Identifiers ----------------------------------------------------------------------------

namespace {
bool IsAsciiLetter(char32_t Ch) { return (Ch >= U'A' && Ch <= U'Z') || (Ch >= U'a' && Ch <= U'z'); }
bool IsAsciiDigit(char32_t Ch) { return Ch >= U'0' && Ch <= U'9'; }
bool IsIdentChar(char32_t Ch) { return IsAsciiLetter(Ch) || IsAsciiDigit(Ch) || Ch == U'_'; }
}  // namespace

bool IsIdentStart(char32_t Ch) { return IsAsciiLetter(Ch) || Ch == U'_'; }

std::string MakeIdentifier(std::string_view Text) {
  std::u32string U = Utf8Decode(Text);
  std::string R;
  if (U.empty() || !IsIdentStart(U[0])) R += '_';
  for (char32_t C : U) R += IsIdentChar(C) ? static_cast<char>(C) : '_';
  return R;
}

bool IsValidDottedName(std::string_view Text) {
  if (Text.empty() || !IsIdentStart(static_cast<unsigned char>(Text.front())) || Text.back() == '.') return false;
  return std::all_of(Text.begin(), Text.end(),
                     [](char C) { return C == '.' || IsIdentChar(static_cast<unsigned char>(C)); });
}

// ---- Script editor helpers ------------------------------------------------------------------

void WordAtPos(std::string_view Text, int Pos, int& WordStart, std::string& Word, int& WordEnd) {
  WordStart = 0;
  WordEnd = 0;
  Word.clear();
  std::u32string U = Utf8Decode(Text);
  const int Len = static_cast<int>(U.size());
  if (Pos < 1 || Pos > Len) return;
  const std::u32string& Seps = EditorSeparators();
  auto IsSep = [&](int P) { return InSet(U[static_cast<size_t>(P - 1)], Seps); };
  WordStart = WordEnd = Pos;
  if (!IsSep(Pos)) {
    while (WordStart > 1 && !IsSep(WordStart - 1)) --WordStart;
    while (WordEnd < Len && !IsSep(WordEnd + 1)) ++WordEnd;
  }
  Word = Utf8Encode(CopyCP(U, WordStart, WordEnd - WordStart + 1));
}

std::string WordAtPosDelims(std::string_view Text, int Pos) {
  int S = 0, E = 0;
  std::string W;
  WordAtPos(Text, Pos, S, W, E);
  return W;
}

void PosToLineCol(std::string_view Text, int Pos, int& Col, int& Line) {
  std::u32string U = Utf8Decode(Text);
  if (Pos < 0 || Pos > static_cast<int>(U.size())) {
    Col = Line = -1;
    return;
  }
  Line = 0;
  Col = 0;
  for (size_t i = 0; i < static_cast<size_t>(Pos); ++i) {
    bool Break = U[i] == U'\n' ? (i == 0 || U[i - 1] != U'\r') : U[i] == U'\r';
    if (Break) {
      ++Line;
      Col = 0;
    } else if (U[i] != U'\n') {
      ++Col;
    }
  }
}

// ---- Keys -------------------------------------------------------------------------------------

char32_t FilterKey(char32_t Key, std::initializer_list<std::string_view> CharSets, bool Beep) {
  for (std::string_view Set : CharSets)
    if (CharInSetOf(Key, Set)) return Key;
  if (Beep && BeepHook()) BeepHook()();
  return U'\0';
}

TqxBeepHook SetBeepHook(TqxBeepHook Hook) {
  TqxBeepHook Old = std::move(BeepHook());
  BeepHook() = std::move(Hook);
  return Old;
}

static TqxKeyDownHook& SysUtilsExKeyDownHook() {
  static TqxKeyDownHook Hook;
  return Hook;
}

bool IsKeyDown(int VirtualKey) { return SysUtilsExKeyDownHook() ? SysUtilsExKeyDownHook()(VirtualKey) : false; }

TqxKeyDownHook SetKeyDownHook(TqxKeyDownHook Hook) {
  TqxKeyDownHook Old = std::move(SysUtilsExKeyDownHook());
  SysUtilsExKeyDownHook() = std::move(Hook);
  return Old;
}

// ---- Conversions ------------------------------------------------------------------------------

std::string BooleanToStr(bool B) { return B ? "Sim" : "Não"; }

bool TextToBoolean(std::string_view Text) {
  std::string U = UpperFold(Text);
  for (const char* W : {"1", "SIM", "TRUE", "VERDADEIRO", "S", "T"})
    if (U == W) return true;
  return false;
}

double StrToFloatDefault(std::string_view Text, double Default) {
  double V = 0.0;
  return TryParseFloat(TrimBlanks(Text), V, '.') ? V : Default;
}

std::string IntegerToStr(long long N) {
  char Buf[24];
  auto [Ptr, Ec] = std::to_chars(Buf, Buf + sizeof Buf, N);
  (void)Ec;
  return std::string(Buf, Ptr);
}

int TextToInt(std::string_view Text) {
  int V = 0;
  if (!TryTextToInt(Text, V)) throw EConvertError("'" + std::string(Text) + "' não é um valor inteiro válido");
  return V;
}

int CopyToIntDef(std::string_view Text, int From, int Count, int Default, bool Trim) {
  std::string Piece = Utf8Encode(CopyCP(Utf8Decode(Text), From, Count));
  if (!Trim && Piece != TrimBlanks(Piece)) return Default;
  int V = 0;
  return TryTextToInt(Piece, V) ? V : Default;
}

// ---- Small chores -------------------------------------------------------------------------------

void SwapIntegers(int& A, int& B) { std::swap(A, B); }

void SetApplicationDir(std::string Dir) { ApplicationDir() = std::move(Dir); }

std::string GetApplicationDir() {
  if (ApplicationDir().empty()) throw Exception("SysUtilsEx: Invalid Application Dir");
  return ApplicationDir();
}

// ---- Scrambler --------------------------------------------------------------------------------

std::string Encrypt(std::string_view Text, int Key) { return Scramble(Text, Key, true); }
std::string Decrypt(std::string_view Text, int Key) { return Scramble(Text, Key, false); }

// ---- System errors ---------------------------------------------------------------------------

std::string SystemErrorText(int Err) {
  switch (Err) {
    case ENOENT: return "O arquivo ou a pasta não existe.";
    case EACCES:
    case EPERM: return "Acesso negado.";
    case EISDIR: return "O nome é de uma pasta.";
    case ENOTDIR: return "Uma parte do caminho não é uma pasta.";
    case EEXIST: return "O arquivo já existe.";
    case ENOSPC: return "Não há espaço no disco.";
    case EDQUOT: return "A cota de disco foi excedida.";
    case EROFS: return "O disco é somente de leitura.";
    case ENAMETOOLONG: return "O nome do arquivo é longo demais.";
    case EMFILE:
    case ENFILE: return "Há arquivos abertos demais.";
    case EIO: return "Erro de entrada e saída no dispositivo.";
    case ELOOP: return "Há ligações simbólicas demais no caminho.";
    case EFBIG: return "O arquivo é grande demais.";
    case EINVAL: return "Argumento inválido.";
    default: return "Erro do sistema " + std::to_string(Err) + ".";
  }
}
