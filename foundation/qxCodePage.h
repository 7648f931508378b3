#pragma once
// Byte texts from files into the system's UTF-8: files of the original Windows program hold
// Windows-1252 text, newer ones UTF-8; UTF-16LE appears in stored strings.
#include <string>
#include <string_view>

// True when Text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view Text);
// The same question for a text that comes in pieces (a file read a block at a time): a character
// may be cut between two pieces. Feed each piece in order, then ask Valid.
class TqxUtf8Check {
public:
  void Feed(std::string_view Piece);
  // Every piece fed so far is well-formed UTF-8 and no character is left cut at the end.
  bool Valid() const noexcept { return FValid && FNeed == 0; }
private:
  bool FValid = true;
  int FNeed = 0;          // continuation bytes the character under way still needs
  char32_t FCp = 0, FMin = 0;
};
// True when every byte of Text is below 128.
bool IsAsciiText(std::string_view Text);
// Each byte read as a Windows-1252 character (the five unassigned bytes map to U+0081, U+008D,
// U+008F, U+0090 and U+009D, as Windows itself does), written in UTF-8.
std::string Win1252ToUtf8(std::string_view Bytes);
// Bytes as they stand when they are valid UTF-8, else decoded as Windows-1252.
std::string BytesToUtf8(std::string_view Bytes);
// UTF-16 code units (little-endian order already applied) in UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Units);
