#pragma once
// General text and utility routines shared by every layer and offered to scripts.
// Texts are UTF-8; lengths and 1-based positions count code points, not bytes.
// A character set is given as a UTF-8 text whose code points are its members.
// Bytes that are not valid UTF-8 count as one character each and come back unchanged.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "qxStopRequest.h"

// ---- UTF-8 and the one case-folding rule -------------------------------------------------

// The code points of Text (an invalid byte b becomes U+DC00 + b, so that it round-trips).
std::u32string Utf8Decode(std::string_view Text);
// UTF-8 form of the code points (U+DC80..U+DCFF give back the raw byte they stand for).
std::string Utf8Encode(std::u32string_view Text);
std::string Utf8Encode(char32_t Ch);
// Number of code points of Text; a long count asks CheckStopRequest between blocks.
int Utf8Length(std::string_view Text);
// Byte offset of the character Count characters after the one at byte offset From (a character's
// start), or Text.size() when fewer are left; a long walk asks CheckStopRequest between blocks.
std::size_t Utf8Advance(std::string_view Text, std::size_t From, std::size_t Count);

// Lower case under the system's rule: ASCII A-Z and Latin-1 À-Þ (not ×) map to a-z, à-þ.
char32_t FoldCase(char32_t Ch);
std::string FoldCase(std::string_view Text);
// Upper case under the same rule: a-z and à-þ (not ÷) map to A-Z, À-Þ.
char32_t UpperFold(char32_t Ch);
std::string UpperFold(std::string_view Text);
// Equality and order of two texts without regard to case (the folding rule above).
bool SameTextFold(std::string_view A, std::string_view B);
int CompareTextFold(std::string_view A, std::string_view B);   // < 0, 0, > 0

// Calls Fn(Block) for Text in pieces of StopCheckBlockBytes, with a stop question between them,
// so that a routine going through a huge text can be stopped (a text of one block asks nothing).
// An Fn that answers false ends the walk there.
template <class F> void ForEachBlockStoppable(std::string_view Text, F&& Fn) {
  for (std::size_t From = 0; From < Text.size(); From += StopCheckBlockBytes) {
    if (From > 0) CheckStopRequest();
    if constexpr (std::is_same_v<std::invoke_result_t<F&, std::string_view>, bool>) {
      if (!Fn(Text.substr(From, StopCheckBlockBytes))) return;
    } else {
      Fn(Text.substr(From, StopCheckBlockBytes));
    }
  }
}

// ---- Base of objects reached through interfaces ---------------------------------------------

// Interfaces in this system never own: an object is freed by its owner only.
class T_NRC_InterfacedObject {
public:
  virtual ~T_NRC_InterfacedObject() = default;
};

// ---- Trimming, padding and characters ------------------------------------------------------

// Most bytes a text may hold: lengths and positions of texts are 32-bit integers. The padding
// routines below refuse a longer result before asking any memory, and write a long one block by
// block with CheckStopRequest between the blocks, so that a huge width can be stopped.
inline constexpr std::size_t MaxTextBytes = 2147483647;
// Refuses a text of Bytes bytes beyond MaxTextBytes: std::length_error (a Portuguese text; the
// script machine shows it as its memory message).
void CheckTextLength(std::size_t Bytes);
// The pieces one after another, in storage asked for once and written a block of
// StopCheckBlockBytes at a time with CheckStopRequest between the blocks, so that the copy of a
// huge text can be stopped; a result beyond MaxTextBytes is refused first.
std::string ConcatStoppable(std::initializer_list<std::string_view> Pieces);
// Appends Tail to Text in the same way. When Text must grow, its new storage (twice the old, or
// what is needed) is asked for once and the text so far copied over block by block, never by a
// reallocation that copies it all at once; a stop leaves Text as it was. Tail may lie in Text.
void AppendStoppable(std::string& Text, std::string_view Tail);

std::string TrimBlanks(std::string_view Text);                    // no leading/trailing blanks, tabs
// Text without trailing characters of CharSet; a text over 255 characters is a range error.
std::string RTrim(std::string_view Text, std::string_view CharSet);
std::string LTrimZeros(std::string_view Text);                    // "0" when empty or all zeros
std::string DelSpace1(std::string_view Text);                     // runs of blanks/tabs -> first one
std::string DelSpaces(std::string_view Text);                     // every blank and tab removed
void RemoveChar(std::string& Text, char32_t Ch);                  // every Ch deleted
std::string ChangeChar(std::string_view Text, char32_t OldChar, char32_t NewChar);
std::string AddCharL(char32_t Ch, std::string_view Text, int Width);   // Ch in front up to Width
std::string AddCharR(char32_t Ch, std::string_view Text, int Width);   // Ch after up to Width
std::string LeftStr(std::string_view Text, int Width);            // left-justified, never cut
std::string RightStr(std::string_view Text, int Width);           // right-justified, never cut
std::string StrPadZeroL(std::string_view Text, int Width);        // trimmed, "0" in front up to Width
std::string StrCenter(std::string_view Text, int Width);          // (Width/2 - Len/2) blanks, then Text
std::string Spaces(int N);                                        // N blanks (none when N <= 0)
char32_t LastChar(std::string_view Text);                         // 0 for an empty text
bool HasChar(char32_t Ch, std::string_view Text);
bool HasCharOf(std::string_view Text, std::string_view Chars);   // some character of Text in Chars
bool CharInSetOf(char32_t Ch, std::string_view CharSet);

// ---- Searching, cutting and replacing --------------------------------------------------------

std::string TextBefore(std::string_view Text, std::string_view Sub);   // whole text when Sub absent
// Text between the first StartChar and the last EndChar; empty when either is missing.
std::string SubString(std::string_view Text, char32_t StartChar, char32_t EndChar);
// Characters strictly between positions P1 and P2; empty when P1 <= 0 or P2 <= 0.
std::string CopyBetween(std::string_view Text, int P1, int P2);
// Every non-overlapping occurrence of OldPart, left to right, replaced by NewPart (any length).
std::string ReplaceSubStr(std::string_view Text, std::string_view OldPart, std::string_view NewPart);
// Before, then Text with the same replacement, then After, in storage asked for once.
std::string ReplaceSubStrBetween(std::string_view Before, std::string_view Text, std::string_view OldPart,
                                 std::string_view NewPart, std::string_view After);
// The same replacement, under the script editor's name.
std::string ReplaceAll(std::string_view Text, std::string_view Pattern, std::string_view NewText);
// Every stretch from a StartChar through the next EndChar removed (an unclosed one runs to the
// end); texts shorter than 2 characters come back unchanged.
std::string DeleteSubStr(std::string_view Text, char32_t StartChar, char32_t EndChar);
int LastPos(std::string_view Sub, std::string_view Text);              // -1 when absent
int PosFrom(std::string_view Sub, std::string_view Text, int From);    // 0 when absent

// ---- Tokens, splitting and joining ------------------------------------------------------------

// Skips delimiters from Pos, returns the following run; Pos ends on the delimiter after it
// (or one past the end); empty when nothing is left.
std::string NextToken(std::string_view Text, int& Pos, std::string_view Delimiters);
// List := the pieces between delimiters, empty ones included (a final delimiter adds an empty
// piece); with blank as a delimiter the text is first trimmed and its blank runs reduced to one.
// A long text is gone through with stop questions between blocks, the list sized once.
void Split(std::string_view Text, std::vector<std::string>& List, std::string_view Delimiters);
// The same pieces handed over one by one, after Count(N) has told how many (so that whoever keeps
// them asks for storage once): Piece(P) in order, P valid only during the call.
void SplitPieces(std::string_view Text, std::string_view Delimiters, const std::function<void(std::size_t)>& Count,
                 const std::function<void(std::string_view)>& Piece);
std::vector<std::string> Split(std::string_view Text, std::string_view Delimiters);
// Splits at the first Sep into Left and Right (both trimmed when Trim); returns its position,
// 0 when absent (Left empty, Right the whole text).
int SplitAtFirst(char32_t Sep, std::string& Left, std::string& Right, bool Trim, std::string_view Text);
std::string JoinStrings(const std::vector<std::string>& Lines, char32_t Sep);
// The lines without repeats (without regard to case), first occurrences kept in order.
std::vector<std::string> RemoveDuplicates(const std::vector<std::string>& Lines);
// The same for Count lines, Line(I) giving the I-th: the indices of the lines kept, in order. Each
// line is hashed once (FoldedLineHash) and compared only with kept lines of its hash: linear in
// the lines' bytes, with stop questions counted by lines, bytes and comparisons.
std::vector<std::size_t> FirstOccurrences(std::size_t Count, const std::function<std::string_view(std::size_t)>& Line);
// The same with the hash given (it must give lines equal without regard to case one value): a
// test may give every line one value, the worst case, to see the questions still come.
std::vector<std::size_t> FirstOccurrences(std::size_t Count, const std::function<std::string_view(std::size_t)>& Line,
                                          const std::function<std::uint64_t(std::string_view)>& Hash);
// A hash of Line's characters as FoldCase reads them, under a key drawn at random once a process,
// so that no input can be made whose lines share one value.
std::uint64_t FoldedLineHash(std::string_view Line);
// The same hash under the key given: SipHash-1-3 of Line's folded bytes, K0 and K1 the key's first
// and last eight bytes read little-endian (so a line that folds to itself hashes to the
// algorithm's published values).
std::uint64_t FoldedLineHash(std::string_view Line, std::uint64_t K0, std::uint64_t K1);
// Every text between an OpenDelim and the next CloseDelim; without AllowDuplicates sorted
// (without regard to case) and with repeats dropped.
std::vector<std::string> ExtractAllBetween(std::string_view Text, std::string_view OpenDelim,
                                           std::string_view CloseDelim, bool AllowDuplicates);
// The Index-th field (0-based) between Sep characters; empty when empty or absent.
std::string ExtractField(std::string_view Text, int Index, char32_t Sep);

// ---- Identifiers ----------------------------------------------------------------------------

bool IsIdentStart(char32_t Ch);                                   // ASCII letter or "_"
// "_" in front unless the text starts with an ASCII letter or "_"; every other character that
// is not an ASCII letter, digit or "_" becomes "_" ("" gives "_").
std::string MakeIdentifier(std::string_view Text);
// Non-empty, starts with a letter or "_", does not end with ".", only letters, digits, "_", ".".
bool IsValidDottedName(std::string_view Text);

// ---- Script editor helpers ------------------------------------------------------------------

// The run of characters outside the editor separators around Pos, with its first and last
// positions; the single character at Pos when it is a separator; nothing (0, "", 0) when Pos
// lies outside the text.
void WordAtPos(std::string_view Text, int Pos, int& WordStart, std::string& Word, int& WordEnd);
std::string WordAtPosDelims(std::string_view Text, int Pos);
// Line := the line breaks ("\r\n", "\r" or "\n") among the first Pos characters, Col := the
// characters after the last of them; both -1 when Pos is outside 0..Length.
void PosToLineCol(std::string_view Text, int Pos, int& Col, int& Line);
bool SameTextAnsi(std::string_view A, std::string_view B);        // SameTextFold

// ---- Keys -------------------------------------------------------------------------------------

// Key when it belongs to one of CharSets, else 0 (and the beep hook is called when Beep).
char32_t FilterKey(char32_t Key, std::initializer_list<std::string_view> CharSets, bool Beep);
using TqxBeepHook = std::function<void()>;
// Installs the beep FilterKey sounds (none by default, headless); returns the previous one.
TqxBeepHook SetBeepHook(TqxBeepHook Hook);
// Whether the key of a virtual-key code (0x10 Shift, 0x11 Control, 0x12 Alt, 0x30-0x39 digits,
// 0x41-0x5A letters, ...) is held down, as the installed hook answers; false without one.
bool IsKeyDown(int VirtualKey);
using TqxKeyDownHook = std::function<bool(int VirtualKey)>;
// Installs the answer of IsKeyDown (the Qt layer's key state); returns the previous one.
TqxKeyDownHook SetKeyDownHook(TqxKeyDownHook Hook);

// ---- Conversions ------------------------------------------------------------------------------

std::string BooleanToStr(bool B);                                 // "Sim" / "Não"
bool TextToBoolean(std::string_view Text);   // "1", "SIM", "TRUE", "VERDADEIRO", "S", "T" (any case)
// The number in Text (blanks and tabs around it allowed, "." as separator), else Default.
double StrToFloatDefault(std::string_view Text, double Default);
std::string IntegerToStr(long long N);
// Optional sign and decimal digits (blanks around allowed); anything else, or a value outside
// int, raises EConvertError.
int TextToInt(std::string_view Text);
// The integer in Copy(Text, From, Count) (trimmed when Trim); Default when it is not one.
int CopyToIntDef(std::string_view Text, int From, int Count, int Default, bool Trim);

// ---- Small chores -------------------------------------------------------------------------------

void SwapIntegers(int& A, int& B);
template <class T> void FreeAndNilObject(T*& Obj) {
  T* Old = Obj;
  Obj = nullptr;
  delete Old;
}

// The program folder, stored at start-up; GetApplicationDir raises Exception
// "SysUtilsEx: Invalid Application Dir" while it is empty.
void SetApplicationDir(std::string Dir);
std::string GetApplicationDir();

// ---- Reversible scrambler for script texts (characters in, characters out, same length) -----

// Key must lie in 0..65535 (else a range error). Decrypt(Encrypt(T, K), K) == T. Each character
// becomes one of its own kind (printable ASCII, printable Latin-1, or its 256-block; controls
// and line ends stay), so a scrambled text is valid UTF-8 and survives a text file.
std::string Encrypt(std::string_view Text, int Key);
std::string Decrypt(std::string_view Text, int Key);

// ---- System errors ---------------------------------------------------------------------------

// The reason an operating-system call failed (an errno value), in Portuguese, ending with ".".
std::string SystemErrorText(int Err);
