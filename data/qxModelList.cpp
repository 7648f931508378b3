/*
 * Converts between the raw bytes of a formula list and its lines of text. Reading goes from file
 * to bytes to ParseModelList, writing from FormatModelList to SaveFileSafely, and both ends answer
 * with a bool.
 */
#include "qxModelList.h"

#include <fstream>
#include <iterator>

#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxSafeSave.h"

bool ParseModelList(std::string_view Bytes, std::vector<std::string>& Lines) {
  Lines.clear();
  if (Bytes.size() > qxModelListMaxBytes) return false;
  const std::string Text = BytesToUtf8(Bytes);
  std::vector<std::string> Out;
  std::size_t Start = 0;
  // Line lengths are checked on the raw bytes, so that decoding cannot stretch a line past the bound.
  std::size_t LineBytes = 0;
  for (char C : Bytes) {
    if (C == '\r' || C == '\n') {
      LineBytes = 0;
      continue;
    }
    // 4096 bytes pass and the 4097th fails; the line ends themselves are not counted.
    if (++LineBytes > qxModelListMaxLine) return false;
  }
  for (std::size_t i = 0; i <= Text.size(); ++i) {
    if (i == Text.size()) {
      // Only text after the final line end is added, so "a\n" gives one line and "a\n\n" gives "a"
      // and "".
      if (i > Start) Out.push_back(Text.substr(Start));
      break;
    }
    const char C = Text[i];
    if (C != '\r' && C != '\n') continue;
    Out.push_back(Text.substr(Start, i - Start));
    if (C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    Start = i + 1;
  }
  Lines = std::move(Out);
  return true;
}

std::string FormatModelList(const std::vector<std::string>& Lines) {
  std::string T;
  for (const std::string& L : Lines) {
    T += L;
    T += "\r\n";
  }
  return T;
}

bool ReadModelListFile(const std::string& FileName, std::vector<std::string>& Lines) {
  Lines.clear();
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  std::string Bytes;
  char Buf[65536];
  while (In) {
    In.read(Buf, sizeof Buf);
    Bytes.append(Buf, static_cast<std::size_t>(In.gcount()));
    // Checked after each block, so an oversized file is given up early instead of being read
    // whole.
    if (Bytes.size() > qxModelListMaxBytes) return false;
  }
  // Reaching the end also sets the fail bit, so only bad() tells a real read error.
  if (In.bad()) return false;
  return ParseModelList(Bytes, Lines);
}

bool WriteModelListFile(const std::string& FileName, const std::vector<std::string>& Lines) {
  try {
    SaveFileSafely(FileName, FormatModelList(Lines));   // a failure keeps the earlier file
  } catch (const Exception&) {
    return false;
  }
  return true;
}
