/*
 * Loads a text file as UTF-8 lines and saves such lines as Windows-1252 with CRLF ends. Failures
 * are reported through the return value, and a save is all or nothing.
 */
#include "qxExpressionList.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxSafeSave.h"

namespace {

// Code point -> byte for the bytes 0x80..0xFF, taken from the one Windows-1252 decoder so that
// both directions agree.
const std::map<char32_t, char>& Win1252Bytes() {
  static const std::map<char32_t, char> Map = [] {
    std::map<char32_t, char> M;
    for (int B = 0x80; B <= 0xFF; ++B) {
      const char Byte = static_cast<char>(B);
      const std::u32string Cp = Utf8Decode(Win1252ToUtf8(std::string_view(&Byte, 1)));
      // A byte that does not decode to exactly one code point gets no entry, so its character
      // cannot be encoded.
      if (Cp.size() == 1) M.emplace(Cp[0], Byte);
    }
    return M;
  }();
  return Map;
}

}  // namespace

std::optional<std::string> Utf8ToWin1252(std::string_view Text) {
  std::string Bytes;
  for (const char32_t Ch : Utf8Decode(Text)) {
    if (Ch < 0x80) {
      Bytes += static_cast<char>(Ch);
      continue;
    }
    const auto It = Win1252Bytes().find(Ch);
    // One character without a byte rejects the whole text; nothing is replaced or dropped.
    if (It == Win1252Bytes().end()) return std::nullopt;
    Bytes += It->second;
  }
  return Bytes;
}

std::optional<std::vector<std::string>> LoadExpressionList(const std::string& FileName) {
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(FileName, Ec)) return std::nullopt;
  std::string Bytes;
  try {
    std::ifstream In(FileName, std::ios::binary);
    if (!In) return std::nullopt;
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    if (In.bad()) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const std::string Text = BytesToUtf8(Bytes);
  std::vector<std::string> Lines;
  std::string Line;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char C = Text[i];
    if (C == '\r' || C == '\n') {
      Lines.push_back(std::move(Line));
      Line.clear();
      // CR, LF and CRLF each end one line: "a\r\n\r\nb" gives "a", "" and "b".
      if (C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      Line += C;
    }
  }
  // Keeps a last line without an end; a file that finishes with a line end gets no extra empty
  // line.
  if (!Line.empty()) Lines.push_back(std::move(Line));
  // An empty file gives the same result as an unreadable one, so a saved empty list does not load
  // as a list.
  if (Lines.empty()) return std::nullopt;
  return Lines;
}

bool SaveExpressionList(const std::string& FileName, const std::vector<std::string>& Lines) {
  std::string Bytes;
  for (const std::string& Line : Lines) {
    const std::optional<std::string> Encoded = Utf8ToWin1252(Line);
    // The lines are all encoded before the file is touched, so a refusal here leaves it as it was.
    if (!Encoded) return false;
    Bytes += *Encoded + "\r\n";
  }
  try {
    SaveFileSafely(FileName, Bytes);   // a failure keeps the earlier file
  } catch (const Exception&) {
    return false;
  }
  return true;
}
