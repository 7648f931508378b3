/*
 * Turns the texts of a string grid into lines of Windows-1252 bytes and back. Saving collects the
 * whole output in one string, with each text passing through Utf8ToWin1252, before SaveFileSafely
 * gets it. Loading reads the whole file, converts it to UTF-8 in one go and cuts lines and numbers
 * from that text as views, so the converted string has to outlive them.
 */
#include "qxCellTextFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxSafeSave.h"
#include "qxStringGridCells.h"

namespace {
// Code points of the bytes 0x80..0x9F of Windows-1252; the five unassigned bytes stand for the
// C1 controls of the same value, as the decoder reads them.
constexpr char32_t qxCellTextFile_High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Below 0x80 and from 0xA0 to 0xFF the byte equals the code point; the rest are found by their
// position in the table, so U+20AC at index 0 becomes 0x80 and U+0178 at index 31 becomes 0x9F.
bool qxCellTextFile_Encode(char32_t Ch, char& Byte) {
  if (Ch < 0x80 || (Ch >= 0xA0 && Ch <= 0xFF)) {
    Byte = char(static_cast<unsigned char>(Ch));
    return true;
  }
  for (int I = 0; I < 32; ++I)
    if (qxCellTextFile_High[I] == Ch) {
      Byte = char(static_cast<unsigned char>(0x80 + I));
      return true;
    }
  return false;
}
}  // namespace

bool Utf8ToWin1252(std::string_view Text, std::string& Out) {
  Out.clear();
  if (!IsValidUtf8(Text)) return false;
  for (char32_t Ch : Utf8Decode(Text)) {
    char B = 0;
    if (!qxCellTextFile_Encode(Ch, B)) return false;
    Out += B;
  }
  return true;
}

std::string CellTextFileBytes(const TkpStringGridCells& Grid) {
  std::string Bytes = std::to_string(Grid.ColCount()) + "," + std::to_string(Grid.RowCount()) + "\r\n";
  std::string Encoded;
  Grid.ForEachText([&](int C, int R, const std::string& Text) {
    // Encoded is reused from cell to cell; Utf8ToWin1252 empties it first, so nothing of the
    // previous text remains.
    if (!Utf8ToWin1252(Text, Encoded))
      throw EInOutError("O texto da célula (" + std::to_string(C) + ", " + std::to_string(R) +
                        ") tem um caractere que o arquivo não pode guardar");
    Bytes += std::to_string(C) + "," + std::to_string(R) + "," + Encoded + "\r\n";
  });
  return Bytes;
}

void SaveCellTextFile(const TkpStringGridCells& Grid, const std::string& FileName) {
  SaveFileSafely(FileName, CellTextFileBytes(Grid), [](const std::string& Target, int Err) {
    throw EInOutError("Não foi possível gravar o arquivo " + Target + ". " + SystemErrorText(Err));
  });
}

void ReadCellText(TkpStringGridCells& Grid, std::string_view Bytes) {
  const std::string Text = BytesToUtf8(Bytes);
  std::string_view Rest = Text;
  auto NextLine = [&Rest](std::string_view& Line) {
    if (Rest.empty()) return false;
    // Without a line feed End is npos: the line takes the remainder and Rest becomes empty, which
    // makes the next call return false. A final line feed therefore yields no extra empty line.
    std::size_t End = Rest.find('\n');
    Line = Rest.substr(0, End);
    Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    return true;
  };
  // The text before the first comma of Line (all of it without one) as a decimal integer;
  // Line keeps what follows the comma.
  auto TakeInt = [](std::string_view& Line) {
    std::size_t P = Line.find(',');
    std::string_view Part = P == std::string_view::npos ? std::string_view() : Line.substr(0, P);
    Line = P == std::string_view::npos ? Line : Line.substr(P + 1);
    return TextToInt(Part);
  };
  std::string_view Line;
  if (!NextLine(Line)) return;
  if (!Line.empty()) {
    std::string_view H = Line;
    int Cols = TakeInt(H);
    int Rows = TextToInt(H);
    Grid.SetColCount(Cols);
    Grid.SetRowCount(Rows);
  }
  // The sizes are set before the update block opens. From here on EndUpdate has to run on both
  // ways out, hence the catch that rethrows.
  Grid.BeginUpdate();
  try {
    while (NextLine(Line)) {
      int C = TakeInt(Line);
      int R = TakeInt(Line);
      Grid.SetCell(C, R, std::string(Line));
    }
  } catch (...) {
    Grid.EndUpdate();
    throw;
  }
  Grid.EndUpdate();
}

void LoadCellTextFile(TkpStringGridCells& Grid, const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  std::error_code Ec;
  // On some systems a directory opens as a stream, hence the separate test; the overload with Ec
  // reports a failure without throwing.
  if (!F || std::filesystem::is_directory(FileName, Ec)) throw EInOutError("File " + FileName + " not found");
  std::string Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  if (F.bad()) throw EInOutError("File " + FileName + " not found");
  ReadCellText(Grid, Bytes);
}
