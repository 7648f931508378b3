#include "qxDataSetText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <optional>
#include <utility>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxNumText.h"
#include "qxSafeSave.h"
#include "qxTaggedStream.h"

namespace {

constexpr const char* GeneralReadMessage = "Erro durante a leitura do arquivo texto.\rA operação será abortada.";

// ---- Files and lines -------------------------------------------------------------------------

// The bytes a pass over a file takes at a time: the text is never held whole, so that reading
// a large file takes little more than the data set it becomes.
constexpr std::size_t FileChunk = std::size_t{4} << 20;

using TFileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

TFileHandle OpenForReading(const std::string& Path) {
  TFileHandle F(std::fopen(Path.c_str(), "rb"), &std::fclose);
  // A folder opens on Linux but cannot be read: refused here, as a file that cannot be read.
  std::error_code Ec;
  if (F && std::filesystem::is_directory(Path, Ec)) F.reset();
  return F;
}

// Whether Chunk continues one UTF-8 text; Tail holds the bytes of a character that the chunk
// before cut off, and receives those this chunk cuts off.
bool Utf8Continues(std::string& Tail, std::string_view Chunk) {
  std::size_t From = 0;
  if (!Tail.empty()) {
    const unsigned char Lead = static_cast<unsigned char>(Tail[0]);
    const std::size_t Need = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : 2;
    From = std::min(Need - Tail.size(), Chunk.size());
    Tail.append(Chunk.substr(0, From));
    if (Tail.size() < Need) return true;
    if (!IsValidUtf8(Tail)) return false;
    Tail.clear();
  }
  const std::string_view Rest = Chunk.substr(From);
  std::size_t Cut = Rest.size();
  for (std::size_t k = 1; k <= 3 && k <= Rest.size(); ++k) {
    const unsigned char B = static_cast<unsigned char>(Rest[Rest.size() - k]);
    if ((B & 0xC0) == 0x80) continue;
    const std::size_t Need = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
    if (Need > k) Cut = Rest.size() - k;
    break;
  }
  Tail.assign(Rest.substr(Cut));
  return IsValidUtf8(Rest.substr(0, Cut));
}

// What one pass over a file's bytes tells before it is read as text.
struct TFileFacts {
  bool Utf8 = true;             // the bytes after a byte-order mark are UTF-8 (else Windows-1252)
  std::size_t Skip = 0;         // the byte-order mark's length
  bool HasNul = false;          // a zero byte: a binary file
  int NulLine = 0;              // the line of the first one
  int Lines = 0;                // the file's lines (the number of the last)
  std::size_t LineBreaks = 0;   // CR LF, LF and CR, each one
  std::size_t Ascii[128] = {};  // how often each ASCII byte occurs
};

// The line breaks of Bytes[0, n); PrevCR: the byte before them was CR (a LF after it ends no
// other line).
std::size_t CountBreaks(const char* Bytes, std::size_t n, bool PrevCR) {
  std::size_t Count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char C = Bytes[i];
    if (C == '\r' || (C == '\n' && !(i == 0 ? PrevCR : Bytes[i - 1] == '\r'))) ++Count;
  }
  return Count;
}

// One pass over the file's bytes; false when it cannot be read.
bool ScanFile(const std::string& Path, TFileFacts& Facts) {
  TFileHandle F = OpenForReading(Path);
  if (!F) return false;
  std::vector<char> Chunk(FileChunk);
  std::string Tail;
  bool First = true, PrevCR = false;
  char Last = '\0';
  std::size_t Total = 0;
  for (;;) {
    std::size_t n = std::fread(Chunk.data(), 1, Chunk.size(), F.get());
    if (std::ferror(F.get())) return false;
    const char* P = Chunk.data();
    if (First && n > 0) {
      First = false;
      if (n >= 3 && std::string_view(P, 3) == "\xEF\xBB\xBF") Facts.Skip = 3;
      P += Facts.Skip;
      n -= Facts.Skip;
    }
    if (n == 0) {
      if (std::feof(F.get())) break;
      continue;
    }
    Total += n;
    if (Facts.Utf8) Facts.Utf8 = Utf8Continues(Tail, std::string_view(P, n));
    if (!Facts.HasNul)
      if (const void* Z = std::memchr(P, 0, n)) {
        Facts.HasNul = true;
        const std::size_t At = static_cast<std::size_t>(static_cast<const char*>(Z) - P);
        Facts.NulLine = static_cast<int>(
            std::min<std::size_t>(Facts.LineBreaks + CountBreaks(P, At, PrevCR) + 1, static_cast<std::size_t>(INT_MAX)));
      }
    std::size_t Count[256] = {};
    for (std::size_t i = 0; i < n; ++i) ++Count[static_cast<unsigned char>(P[i])];
    // A CR LF counts once; its halves may lie in two chunks.
    std::size_t Pairs = PrevCR && P[0] == '\n' ? 1 : 0;
    for (const char* C = static_cast<const char*>(std::memchr(P, '\r', n)); C && C + 1 < P + n;
         C = static_cast<const char*>(std::memchr(C + 1, '\r', static_cast<std::size_t>(P + n - (C + 1)))))
      if (C[1] == '\n') ++Pairs;
    for (int c = 0; c < 128; ++c) Facts.Ascii[c] += Count[c];
    Facts.LineBreaks += Count[static_cast<unsigned char>('\r')] + Count[static_cast<unsigned char>('\n')] - Pairs;
    Last = P[n - 1];
    PrevCR = Last == '\r';
  }
  if (!Tail.empty()) Facts.Utf8 = false;   // a character cut off by the end of the file
  if (Total > 0)
    Facts.Lines = static_cast<int>(std::min<std::size_t>(Facts.LineBreaks + (Last == '\r' || Last == '\n' ? 0 : 1),
                                                         static_cast<std::size_t>(INT_MAX)));
  return true;
}

// A second pass over the file, as UTF-8 text a chunk at a time (the byte-order mark left out).
class TFileText {
public:
  TFileText(const std::string& Path, const TFileFacts& Facts) : FFile(OpenForReading(Path)), FFacts(Facts) {
    if (!FFile) throw Exception("o arquivo não pôde ser lido");
  }
  bool AtEnd() const noexcept { return FAtEnd; }
  // Appends the next chunk's text to Buf; false (nothing appended) at the end of the file.
  bool ReadMore(std::string& Buf) {
    if (FAtEnd) return false;
    std::size_t n = 0;
    const std::size_t Before = Buf.size();
    if (FFacts.Utf8) {
      Buf.resize(Before + FileChunk);
      n = std::fread(Buf.data() + Before, 1, FileChunk, FFile.get());
      Buf.resize(Before + n);
      if (FFirst) Buf.erase(Before, std::min(FFacts.Skip, n));
    } else {
      FRaw.resize(FileChunk);
      n = std::fread(FRaw.data(), 1, FileChunk, FFile.get());
      const std::size_t Skip = FFirst ? std::min(FFacts.Skip, n) : 0;
      Buf += Win1252ToUtf8(std::string_view(FRaw.data() + Skip, n - Skip));
    }
    if (std::ferror(FFile.get())) throw Exception("o arquivo não pôde ser lido");
    FFirst = false;
    if (n < FileChunk) FAtEnd = true;
    return Buf.size() > Before;
  }

private:
  TFileHandle FFile;
  const TFileFacts& FFacts;
  std::vector<char> FRaw;
  bool FFirst = true;
  bool FAtEnd = false;
};

// The next line of Buf from Pos, its line end left out (CR LF, LF or CR), reading more of the
// file as needed; false when the text is used up. Line stays valid until Buf is read into again.
bool NextLine(TFileText& File, std::string& Buf, std::size_t& Pos, std::string_view& Line) {
  for (;;) {
    std::size_t End = Pos;
    while (End < Buf.size() && Buf[End] != '\r' && Buf[End] != '\n') ++End;
    // A CR that ends the buffer may be the first half of a CR LF.
    const bool Whole = End < Buf.size() && !(Buf[End] == '\r' && End + 1 == Buf.size());
    if (Whole || File.AtEnd()) {
      if (Pos >= Buf.size()) return false;
      Line = std::string_view(Buf).substr(Pos, End - Pos);
      Pos = End < Buf.size() ? End + (Buf[End] == '\r' && End + 1 < Buf.size() && Buf[End + 1] == '\n' ? 2 : 1) : End;
      return true;
    }
    Buf.erase(0, Pos);
    Pos = 0;
    File.ReadMore(Buf);
  }
}

// The offset of the first CR or LF in Text[From, To), To when none (find_first_of would call
// memchr once per byte).
std::size_t FindBreak(std::string_view Text, std::size_t From, std::size_t To) {
  while (From < To && Text[From] != '\r' && Text[From] != '\n') ++From;
  return From;
}

// The line breaks (CR LF, LF or CR) that begin in Text[From, To).
int Breaks(std::string_view Text, std::size_t From, std::size_t To) {
  int Count = 0;
  for (std::size_t i = FindBreak(Text, From, To); i < To; i = FindBreak(Text, i + 1, To))
    if (Text[i] == '\n' || i + 1 >= Text.size() || Text[i + 1] != '\n') ++Count;
  return Count;
}

// A found text for a message: cut to 40 characters, in quotes.
std::string Quoted(std::string_view Text) {
  std::string T = TrimBlanks(Text);
  if (Utf8Length(T) > 40) T = Utf8Encode(std::u32string_view(Utf8Decode(T)).substr(0, 40)) + "…";
  return "\"" + T + "\"";
}

void SetRefusal(TqxTextReadReport* Report, int Line, int Column, std::string Expected) {
  if (!Report) return;
  Report->Line = Line;
  Report->Column = Column;
  Report->Expected = std::move(Expected);
}

bool IsVariaveisLine(std::string_view Line) { return SameTextFold(TrimBlanks(Line), "<VARIAVEIS>"); }

bool IsDadosLine(const std::vector<std::string>& Tokens) {
  return !Tokens.empty() && SameTextFold(Tokens[0], "<DADOS>");
}

// ---- Header values -------------------------------------------------------------------------

bool FieldSepFromWord(const std::string& Word, char& Sep) {
  const std::string W = UpperFold(Word);
  if (W == "ESPACO") Sep = ' ';
  else if (W == "TAB") Sep = '\t';
  else if (W == ";" || W == "/" || W == "\\" || W == "\"" || W == "'") Sep = W[0];
  else return false;
  return true;
}

bool ObsSepFromWord(const std::string& Word, char& Sep) {
  const std::string W = UpperFold(Word);
  if (W == "CR") Sep = '\n';
  else if (W == ";" || W == "/" || W == "\\") Sep = W[0];
  else return false;
  return true;
}

// A character position of a fixed-column file: an integer that a position byte can hold.
bool ReadPosition(const std::string& Token, std::uint8_t& Pos) {
  double Value;
  if (Token.empty() || Token.find_first_not_of("+-0123456789") != std::string::npos ||
      !TryParseFloat(Token, Value) || Value < 1.0 || Value > 255.0)
    return false;
  Pos = static_cast<std::uint8_t>(Value);
  return true;
}

// Reads one variable line (not empty, not "<DADOS>") into Spec; 0 or the line's error code, with
// what the line should have held in Expected.
int ParseVariableLine(const std::string& Line, bool Fixed, TqxRecFixFree& Spec, std::string& Expected) {
  const std::size_t Dollar = Line.find('$');
  std::vector<std::string> Tokens = TextToTokens(Line.substr(0, Dollar));
  if (Dollar != std::string::npos) {
    Spec.Label = Line.substr(Dollar + 1);
    RemoveChar(Spec.Label, U'$');
  }
  std::size_t t = 0;
  if (t < Tokens.size()) Spec.Name = Tokens[t++];
  Spec.Kind = t < Tokens.size() ? KindLetter(Tokens[t++]) : '\0';
  if (Spec.Kind == '\0') {
    Expected = "esperado o tipo NUMER, QUANT, QUALI, ORDEN ou IDENT depois do nome da variável (encontrado " +
               (t >= 2 ? Quoted(Tokens[1]) : std::string("nada")) + ")";
    return qxtxBadKind;
  }
  Spec.LevelType = 'F';
  if (Spec.Kind == 'A' || Spec.Kind == 'O' || Spec.Kind == 'Q') {
    if (t < Tokens.size() && SameTextFold(Tokens[t], "ALEATORIO")) {
      Spec.LevelType = 'A';
      ++t;
    } else if (t < Tokens.size() && SameTextFold(Tokens[t], "FIXO")) {
      ++t;
    }
  }
  if (Fixed) {
    auto Found = [&]() { return t < Tokens.size() ? Quoted(Tokens[t]) : std::string("nada"); };
    if (t >= Tokens.size() || !ReadPosition(Tokens[t], Spec.FirstCol)) {
      Expected = "esperada a primeira posição do valor, um inteiro de 1 a 255 (encontrado " + Found() + ")";
      return qxtxBadFirstCol;
    }
    ++t;
    if (t >= Tokens.size() || !ReadPosition(Tokens[t], Spec.LastCol)) {
      Expected = "esperada a última posição do valor, um inteiro de 1 a 255 (encontrado " + Found() + ")";
      return qxtxBadLastCol;
    }
    ++t;
  }
  return 0;
}

// ---- Rows ------------------------------------------------------------------------------------

// How the text is cut into observations. The separator and the dropped characters are code
// points given as their UTF-8 bytes; with LineBreaksAsLF every line break (CR LF, LF or CR)
// counts as one line feed, as in the lines of a self-describing file.
struct TObsScan {
  std::string Sep;
  std::vector<std::string> Drop;
  bool DropAscii[128] = {};
  bool IsDropChar[128] = {};   // DropAscii with CR when line breaks count as line feeds
  bool LineBreaksAsLF = false;

  TObsScan(char ObsSep, std::string_view DropSet, bool LineBreaks) : LineBreaksAsLF(LineBreaks) {
    Sep = Utf8Encode(std::u32string(1, static_cast<unsigned char>(ObsSep)));
    for (char32_t C : Utf8Decode(DropSet)) {
      if (C < 128) DropAscii[C] = true;
      else Drop.push_back(Utf8Encode(std::u32string(1, C)));
    }
    for (int C = 0; C < 128; ++C)
      IsDropChar[C] = DropAscii[C] || (LineBreaksAsLF && DropAscii[static_cast<unsigned char>('\n')] && C == '\r');
    ByLines = LineBreaksAsLF && Sep == "\n";
    NoneDroppedInLine = ByLines && Drop.empty();
    for (int C = 0; C < 128 && NoneDroppedInLine; ++C)
      NoneDroppedInLine = !IsDropChar[C] || C == '\r' || C == '\n';
  }
  // Observations are lines (every line break separates them), and then whether a line can hold
  // no dropped character (only line breaks are dropped, and a line holds none).
  bool ByLines = false;
  bool NoneDroppedInLine = false;
  // The offset of the next separator at or after Pos (the size of T when none).
  std::size_t NextSep(std::string_view T, std::size_t Pos) const {
    if (LineBreaksAsLF && Sep == "\n") return FindBreak(T, Pos, T.size());
    const std::size_t P = T.find(Sep, Pos);
    return P == std::string_view::npos ? T.size() : P;
  }
  // Whether Obs may hold a dropped character (a quick look; false is certain).
  bool MayDrop(std::string_view Obs) const {
    if (!Drop.empty()) return true;
    for (char C : Obs)
      if (static_cast<unsigned char>(C) < 128 && IsDropChar[static_cast<unsigned char>(C)]) return true;
    return false;
  }
  // The byte length of the character at i that is dropped; 0 when it is kept.
  std::size_t Dropped(std::string_view T, std::size_t i) const {
    const unsigned char B = static_cast<unsigned char>(T[i]);
    if (B < 128) {
      if (LineBreaksAsLF && (B == '\r' || B == '\n'))
        return DropAscii[static_cast<unsigned char>('\n')] ? (B == '\r' && i + 1 < T.size() && T[i + 1] == '\n' ? 2 : 1) : 0;
      return DropAscii[B] ? 1 : 0;
    }
    for (const std::string& D : Drop)
      if (T.compare(i, D.size(), D) == 0) return D.size();
    return 0;
  }
  // The byte length of the observation separator at i; 0 when there is none.
  std::size_t SepAt(std::string_view T, std::size_t i) const {
    if (LineBreaksAsLF && Sep == "\n") {
      if (T[i] == '\n') return 1;
      if (T[i] == '\r') return i + 1 < T.size() && T[i + 1] == '\n' ? 2 : 1;
      return 0;
    }
    return T.compare(i, Sep.size(), Sep) == 0 ? Sep.size() : 0;
  }
};

// Blanks and control characters (C0, DEL and C1) carry no observation.
bool IsBlankObservation(std::string_view Obs) {
  for (std::size_t i = 0; i < Obs.size(); ++i) {
    const unsigned char B = static_cast<unsigned char>(Obs[i]);
    if (B <= 0x20 || B == 0x7F) continue;
    if (B == 0xC2 && i + 1 < Obs.size() && static_cast<unsigned char>(Obs[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(Obs[i + 1]) <= 0x9F) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// Calls Fill(Observation, Line) for every observation of Text that is not blank, in order;
// Line is the 1-based line (counted from FirstLine) of its first character. The observation
// is a view of Text itself unless dropped characters lie inside it. Returns the line after the
// last observation separator, where text that follows Text would begin.
template <class TFill>
int ForEachObservation(std::string_view Text, const TObsScan& Scan, int FirstLine, TFill Fill) {
  std::string Buf;
  std::size_t Pos = 0;
  int Line = FirstLine;
  while (Pos <= Text.size()) {
    // The observation's bytes run from Pos up to the separator (or the end).
    const std::size_t End = Scan.NextSep(Text, Pos);
    const std::size_t SepLen = End < Text.size() ? Scan.SepAt(Text, End) : 0;
    std::size_t B = Pos, E = End;
    while (B < E) {
      const std::size_t D = Scan.Dropped(Text, B);
      if (D == 0) break;
      B += D;
    }
    // Observations that are lines hold no line break: the line count moves by the separator.
    const int ObsLine = Scan.ByLines ? Line : Line + Breaks(Text, Pos, B);
    // Dropped characters at the end (a CR before LF) need no copy either.
    while (E > B && Scan.Dropped(Text, E - 1) == 1) --E;
    std::string_view Obs = Text.substr(B, E - B);
    bool Inner = false;
    if (!Scan.NoneDroppedInLine && Scan.MayDrop(Obs))
      for (std::size_t i = B; i < E && !Inner; ++i) Inner = Scan.Dropped(Text, i) != 0;
    if (Inner) {
      Buf.clear();
      for (std::size_t i = B; i < E;) {
        const std::size_t D = Scan.Dropped(Text, i);
        if (D != 0) {
          i += D;
        } else {
          Buf += Text[i];
          ++i;
        }
      }
      Obs = Buf;
    }
    if (!IsBlankObservation(Obs)) Fill(Obs, ObsLine);
    const std::size_t Next = End + SepLen;
    if (SepLen == 0) break;
    Line += Scan.ByLines ? 1 : Breaks(Text, Pos, Next);
    Pos = Next;
  }
  return Line;
}

// The text of the observations, handed to the row readers in pieces that each end right after
// an observation separator (the last one at the end of the text): no observation is cut.
class TPieces {
public:
  virtual ~TPieces() = default;
  // The next piece; false when the text is used up. A piece stays valid until the next call.
  virtual bool Next(std::string_view& Piece) = 0;
};

// A text held whole: one piece.
class TWholeText : public TPieces {
public:
  explicit TWholeText(std::string_view Text) : FText(Text) {}
  bool Next(std::string_view& Piece) override {
    if (FDone) return false;
    FDone = true;
    Piece = FText;
    return true;
  }

private:
  std::string_view FText;
  bool FDone = false;
};

// The rest of a file from Buf[Pos] on, read a chunk at a time.
class TFilePieces : public TPieces {
public:
  TFilePieces(TFileText& File, std::string& Buf, std::size_t Pos, const TObsScan& Scan)
      : FFile(File), FBuf(Buf), FPos(Pos), FScan(Scan) {}
  bool Next(std::string_view& Piece) override {
    FBuf.erase(0, FPos);   // what was handed out before
    FPos = 0;
    for (;;) {
      if (FFile.AtEnd()) {
        if (FBuf.empty() || FDone) return false;
        FDone = true;
        Piece = FBuf;
        FPos = FBuf.size();
        return true;
      }
      if (const std::size_t Cut = LastCut(); Cut > 0) {
        Piece = std::string_view(FBuf).substr(0, Cut);
        FPos = Cut;
        return true;
      }
      FFile.ReadMore(FBuf);
    }
  }

private:
  // Just after the last observation separator of the buffer; 0 when there is none. (A CR LF
  // may be cut in two: the readers count its line once.)
  std::size_t LastCut() const {
    if (FScan.ByLines) {
      std::size_t i = FBuf.size();
      while (i > 0 && FBuf[i - 1] != '\n' && FBuf[i - 1] != '\r') --i;
      return i;
    }
    const std::size_t At = FBuf.rfind(FScan.Sep);
    return At == std::string::npos ? 0 : At + FScan.Sep.size();
  }
  TFileText& FFile;
  std::string& FBuf;
  std::size_t FPos;
  const TObsScan& FScan;
  bool FDone = false;
};

// A number written with DecSep as decimal separator, as StrToValue reads one with ".".
double ValueFromText(std::string_view Text, char DecSep) {
  if (DecSep == '.') return StrToValue(Text);
  auto Read = [DecSep](std::string_view T) {
    double Value;
    return TryParseFloat(TrimBlanks(T), Value, DecSep) ? Value : MissValue;
  };
  const std::string T = TrimBlanks(Text);
  const std::size_t Slash = T.find('/');
  if (Slash != std::string::npos) return ScalarDiv(Read(std::string_view(T).substr(0, Slash)),
                                                   Read(std::string_view(T).substr(Slash + 1)));
  return Read(T);
}

// The reading of the rows: the data set and what the report collects. Cells are stored straight
// into the numbers of the row being read.
struct TRowSink {
  TqxDataSet& DataSet;
  TqxTextReadReport* Report;
  std::vector<TqxFactor*> Factor = {};  // per column, asked once: the columns do not change while reading
  double* Cells = nullptr;              // the numbers of the row being read

  void BeginRow() {
    if (Factor.empty())
      for (int c = 1; c <= DataSet.GetNCols(); ++c)
        Factor.push_back(DataSet.GetCol(c)->IsFactor() ? static_cast<TqxFactor*>(DataSet.GetCol(c)) : nullptr);
    Cells = DataSet.AppendRow();
  }
  // Stores the text of one value: a factor takes (or adds) its level, a number is read; a text
  // that holds no number is counted (Position: the value's place on the line).
  void StoreCell(int Row, int Col, std::string_view Text, char DecSep, int Line, int Position) {
    if (Col < 1 || Col > static_cast<int>(Factor.size())) {
      DataSet.SetAsString(Row, Col, Text);   // refused there, as any cell outside the data set
      return;
    }
    if (TqxFactor* F = Factor[static_cast<std::size_t>(Col - 1)]) {
      Cells[Col - 1] = F->AddLevel(TrimBlanks(Text));
      return;
    }
    const double X = ValueFromText(Text, DecSep);
    Cells[Col - 1] = X;
    if (Report && IsMissValue(X) && !IsNumberOrMissingMark(Text, DecSep) && Report->NonNumeric++ == 0) {
      Report->NonNumericLine = Line;
      Report->NonNumericColumn = Position;
    }
  }
  void ShortRow(int Line) {
    if (Report && Report->ShortRows++ == 0) Report->ShortRowLine = Line;
  }
  void LongRow(int Line) {
    if (Report && Report->LongRows++ == 0) Report->LongRowLine = Line;
  }
};

int ValueColumns(const TqxRecFixFreeList& Specs) {
  int N = 0;
  for (const TqxRecFixFree& S : Specs)
    if (S.Kind != 'I') ++N;
  return N;
}

// Shared frame of the two readers: FillRow(Sink, Observation, Line) stores the values of one
// observation in the rows it adds (Sink.BeginRow each) and returns how many it added; a reader
// may hold an observation back and store it later, from FillRow or from Finish(Sink), called
// once the text is used up.
template <class TFill, class TFinish>
int ReadRows(TPieces& Text, const TObsScan& Scan, int FirstLine, TqxDataSet& DataSet,
             const TqxRecFixFreeList& Specs, int& RowCount, TqxTextReadReport* Report, TFill FillRow,
             TFinish Finish) {
  RowCount = 0;
  int Line = FirstLine;
  try {
    const int NCols = ValueColumns(Specs);
    if (NCols != DataSet.GetNCols()) return qxtxReadError;
    TRowSink Sink{DataSet, Report};
    std::string_view Piece;
    int PieceLine = FirstLine;
    bool EndsInCR = false;
    while (Text.Next(Piece)) {
      // A CR LF split between two pieces ends one line, not two.
      if (EndsInCR && !Piece.empty() && Piece[0] == '\n') --PieceLine;
      PieceLine = ForEachObservation(Piece, Scan, PieceLine, [&](std::string_view Obs, int ObsLine) {
        Line = ObsLine;
        RowCount += FillRow(Sink, Obs, ObsLine);
      });
      EndsInCR = !Piece.empty() && Piece.back() == '\r';
    }
    RowCount += Finish(Sink);
  } catch (...) {
    SetRefusal(Report, Line, 0, "a linha não pôde ser guardada (memória insuficiente?)");
    return qxtxReadError;
  }
  return 0;
}

// The characters First..Last (1-based, inclusive) of Obs.
std::string_view Utf8Range(std::string_view Obs, int First, int Last) {
  const int From = std::max(First, 1);
  if (Last < From) return {};
  // Byte offset of character K (1-based) counted from the start; npos past the end.
  auto ByteOf = [&Obs](int K) {
    std::size_t i = 0;
    for (int c = 1; c < K; ++c) {
      if (i >= Obs.size()) return std::string_view::npos;
      ++i;
      while (i < Obs.size() && (static_cast<unsigned char>(Obs[i]) & 0xC0) == 0x80) ++i;
    }
    return i < Obs.size() ? i : std::string_view::npos;
  };
  const std::size_t B = ByteOf(From);
  if (B == std::string_view::npos) return {};
  std::size_t E = B;
  for (int c = From; c <= Last && E < Obs.size(); ++c) {
    ++E;
    while (E < Obs.size() && (static_cast<unsigned char>(Obs[E]) & 0xC0) == 0x80) ++E;
  }
  return Obs.substr(B, E - B);
}

int FixedRows(TPieces& Text, const TObsScan& Scan, int FirstLine, TqxDataSet& DataSet,
              const TqxRecFixFreeList& Specs, int& RowCount, TqxTextReadReport* Report) {
  return ReadRows(
      Text, Scan, FirstLine, DataSet, Specs, RowCount, Report,
      [&](TRowSink& Sink, std::string_view Obs, int Line) {
        Sink.BeginRow();
        const int Row = DataSet.GetNRows();
        int Col = 0;
        for (const TqxRecFixFree& S : Specs) {
          const std::string_view Value = Utf8Range(Obs, S.FirstCol, S.LastCol);
          if (S.Kind == 'I')
            DataSet.SetRowName(Row, TrimBlanks(Value));
          else
            Sink.StoreCell(Row, ++Col, Value, '.', Line, S.FirstCol);
        }
        return 1;
      },
      [](TRowSink&) { return 0; });
}

// The values of one free-format observation, in order. In this system's own files runs of
// field separators count as one. Plain text is read as other programs write it (AsWritten):
// a separator other than the blank ends each field, so that an empty field is a value of its
// own (runs of blanks still count as one); a field wrapped in double quotes is read without
// them, a doubled quote inside being one quote and separators inside belonging to the text.
// A quote that is never closed wraps nothing: the field is read as it stands.
class TFreeValues {
public:
  TFreeValues(std::string_view Obs, char Sep, bool AsWritten)
      : FObs(Obs), FSep(Sep), FAsWritten(AsWritten), FQuotes(AsWritten && Sep != '"') {}
  // The next value; false when the observation is used up. Value stays valid until the next call.
  bool Next(std::string_view& Value) {
    if (!FAsWritten || FSep == ' ') {
      while (FPos < FObs.size() && FObs[FPos] == FSep) ++FPos;
      if (FPos >= FObs.size()) return false;
    } else if (FDone) {
      return false;
    }
    Value = Field();
    if (FAsWritten && FSep != ' ') {
      // The separator that ended the field begins another one, empty if nothing follows.
      if (FPos < FObs.size()) ++FPos;
      else FDone = true;
    }
    return true;
  }
  // Whether a value that is not blank is left (the rest read).
  bool MoreValues() {
    std::string_view Value;
    while (Next(Value))
      if (!FAsWritten || !IsBlankObservation(Value)) return true;
    return false;
  }

private:
  // The field from FPos up to the next separator outside quotes; FPos ends at that separator.
  std::string_view Field() {
    const std::size_t Start = FPos;
    std::size_t Open = Start;
    if (FQuotes && FSep != ' ')
      while (Open < FObs.size() && FObs[Open] == ' ') ++Open;
    if (FQuotes && Open < FObs.size() && FObs[Open] == '"') {
      // The closing quote: the first one not doubled.
      std::size_t Close = Open + 1;
      bool Doubled = false;
      for (; Close < FObs.size(); ++Close) {
        if (FObs[Close] != '"') continue;
        if (Close + 1 < FObs.size() && FObs[Close + 1] == '"') {
          Doubled = true;
          ++Close;
          continue;
        }
        break;
      }
      if (Close < FObs.size()) {
        FPos = Close + 1;
        while (FPos < FObs.size() && FObs[FPos] != FSep) ++FPos;
        const std::string_view Inside = FObs.substr(Open + 1, Close - Open - 1);
        const std::string_view After = FObs.substr(Close + 1, FPos - Close - 1);
        if (!Doubled && After.empty()) return Inside;
        FText.clear();
        for (std::size_t i = 0; i < Inside.size(); ++i) {
          FText += Inside[i];
          if (Inside[i] == '"') ++i;   // the second of a doubled quote
        }
        FText += After;
        return FText;
      }
    }
    FPos = Start;
    while (FPos < FObs.size() && FObs[FPos] != FSep) ++FPos;
    return FObs.substr(Start, FPos - Start);
  }

  std::string_view FObs;
  char FSep;
  bool FAsWritten, FQuotes;
  std::size_t FPos = 0;
  bool FDone = false;
  std::string FText;
};

// What a value of a numeric column is, for telling a line of column names from an observation.
enum class TNumericField { Number, Missing, Name, Other };

TNumericField ClassifyNumericField(std::string_view Value, char DecSep) {
  const std::string T = TrimBlanks(Value);
  if (T.empty() || T == "-" || T == ".") return TNumericField::Missing;
  if (IsNumberOrMissingMark(T, DecSep)) return TNumericField::Number;
  // The marks other programs write for a missing number are no names.
  for (const char* Mark : {"NA", "N/A", "NaN", "NULL"})
    if (SameTextFold(T, Mark)) return TNumericField::Missing;
  // A name holds a letter; "1,2,3" or "?" are values no one could read.
  for (char C : T)
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || static_cast<unsigned char>(C) >= 0x80)
      return TNumericField::Name;
  return TNumericField::Other;
}

// The fields of Obs under the numeric variables of Specs, in order.
std::vector<std::string> NumericFields(std::string_view Obs, char FieldSep, const TqxRecFixFreeList& Specs) {
  std::vector<std::string> Fields;
  TFreeValues Values(Obs, FieldSep, true);
  std::string_view Value;
  for (const TqxRecFixFree& S : Specs) {
    if (!Values.Next(Value)) Value = {};
    if (S.Kind == 'N') Fields.emplace_back(Value);
  }
  return Fields;
}

// The first observation of a plain text file is a line of column names, as every program that
// writes a header writes one, when no numeric variable finds a number on it and some find a
// name, a text with a letter that is not a mark of a missing number; and the next observation
// holds numbers (NumbersUnderNames). A first observation whose numbers are all missing or
// unreadable stays an observation, and so does one whose factor levels alone are texts: a header
// is told by its numeric columns only. The name found first, or empty when Obs could be no header.
std::string FirstName(std::string_view Obs, char FieldSep, char DecSep, const TqxRecFixFreeList& Specs) {
  std::string First;
  for (const std::string& F : NumericFields(Obs, FieldSep, Specs)) {
    const TNumericField Kind = ClassifyNumericField(F, DecSep);
    if (Kind == TNumericField::Number || Kind == TNumericField::Other) return {};
    if (Kind == TNumericField::Name && First.empty()) First = TrimBlanks(F);
  }
  return First;
}

// Whether Next, the observation after a possible header, holds numbers under its names: each
// column named there holds a number or a missing one, and some numeric column a number. (R's
// write.table puts no name above its row names, so the names may stand one column left.)
bool NumbersUnderNames(std::string_view Header, std::string_view Next, char FieldSep, char DecSep,
                       const TqxRecFixFreeList& Specs) {
  const std::vector<std::string> Names = NumericFields(Header, FieldSep, Specs);
  const std::vector<std::string> Values = NumericFields(Next, FieldSep, Specs);
  bool AnyNumber = false;
  for (std::size_t k = 0; k < Names.size(); ++k) {
    const TNumericField Kind = ClassifyNumericField(Values[k], DecSep);
    if (Kind == TNumericField::Number) AnyNumber = true;
    else if (Kind != TNumericField::Missing && ClassifyNumericField(Names[k], DecSep) == TNumericField::Name)
      return false;
  }
  return AnyNumber;
}

int FreeRows(TPieces& Text, const TObsScan& Scan, int FirstLine, char FieldSep, char DecSep, bool AsWritten,
             TqxDataSet& DataSet, const TqxRecFixFreeList& Specs, int& RowCount, TqxTextReadReport* Report) {
  auto Store = [&](TRowSink& Sink, std::string_view Obs, int Line) {
    Sink.BeginRow();
    const int Row = DataSet.GetNRows();
    TFreeValues Values(Obs, FieldSep, AsWritten);
    std::string_view Value;
    int Col = 0, Position = 0;
    bool Short = false;
    for (const TqxRecFixFree& S : Specs) {
      ++Position;
      if (!Values.Next(Value)) {
        Value = {};
        Short = true;
      }
      if (S.Kind == 'I')
        DataSet.SetRowName(Row, TrimBlanks(Value));
      else
        Sink.StoreCell(Row, ++Col, Value, DecSep, Line, Position);
    }
    if (Short) Sink.ShortRow(Line);
    else if (Values.MoreValues()) Sink.LongRow(Line);
    return 1;
  };
  // Plain text: the first observation that may be a line of names waits for the second.
  enum { First, Waiting, Decided } State = AsWritten ? First : Decided;
  std::string Held, HeldName;
  int HeldLine = 0;
  return ReadRows(
      Text, Scan, FirstLine, DataSet, Specs, RowCount, Report,
      [&](TRowSink& Sink, std::string_view Obs, int Line) {
        if (State == First) {
          HeldName = FirstName(Obs, FieldSep, DecSep, Specs);
          if (!HeldName.empty()) {
            State = Waiting;
            Held.assign(Obs);
            HeldLine = Line;
            return 0;
          }
        } else if (State == Waiting) {
          State = Decided;
          if (NumbersUnderNames(Held, Obs, FieldSep, DecSep, Specs)) {
            if (Report) {
              Report->HeaderLine = HeldLine;
              Report->HeaderName = HeldName;
            }
            return Store(Sink, Obs, Line);
          }
          return Store(Sink, Held, HeldLine) + Store(Sink, Obs, Line);
        }
        State = Decided;
        return Store(Sink, Obs, Line);
      },
      // A file of one line: nothing shows it to be names.
      [&](TRowSink& Sink) { return State == Waiting ? Store(Sink, Held, HeldLine) : 0; });
}

// ---- Writing ---------------------------------------------------------------------------------

std::string LevelTypeWord(const TqxDataSetCol& Col) {
  const auto* F = dynamic_cast<const TqxFactor*>(&Col);
  return F && F->GetLevelType() == 1 ? " Aleatorio" : " Fixo";
}

std::string KindWord(const TqxDataSetCol& Col) {
  switch (Col.GetKind()) {
    case ckQuantitative: return "QUANT" + LevelTypeWord(Col);
    case ckQualitative: return "QUALI" + LevelTypeWord(Col);
    case ckOrdered: return "ORDEN" + LevelTypeWord(Col);
    default: return "NUMER";
  }
}

// A label on one line: a line break inside it would end the header line or the variable line.
std::string OneLine(std::string_view Text) {
  std::string S(Text);
  for (char& C : S)
    if (C == '\r' || C == '\n') C = ' ';
  return S;
}

// The row name as saved: an empty name would let the next value take its place.
std::string RowSaveText(const TqxDataSet& D, int I) {
  const std::string Name = TrimBlanks(D.GetRowName(I));
  return Name.empty() ? std::string("-") : Name;
}

// The field separators the reader accepts, in the writer's order of preference, with their words.
constexpr std::pair<char, const char*> SaveSeparators[] = {{' ', "ESPACO"}, {';', ";"}, {'\t', "TAB"}, {'/', "/"},
                                                           {'\\', "\\"},   {'"', "\""}, {'\'', "'"}};

}  // namespace

std::string TextFileErrorMessage(int Code) {
  switch (Code) {
    case 0: return {};
    case qxtxBadKind:
      return "Erro durante a leitura do arquivo texto. Tipo de variável inválida.\rA operação será abortada.";
    case qxtxBadFactorType:
      return "Erro durante a leitura do arquivo texto. Tipo de Fator inválido.\rA operação será abortada.";
    default: return GeneralReadMessage;
  }
}

char KindLetter(std::string_view Token) {
  const std::string T = UpperFold(Token);
  if (T == "QUALI") return 'A';
  if (T == "QUANT") return 'Q';
  if (T == "ORDEN" || T == "ORD") return 'O';
  if (T == "NUMER") return 'N';
  if (T == "IDENT") return 'I';
  return '\0';
}

int ParseDataHeader(const std::vector<std::string>& Lines, TqxDataHeader& Header, TqxRecFixFreeList& Specs,
                    TqxTextReadReport* Report) {
  Header = TqxDataHeader();
  Specs.clear();
  std::size_t i = 0;
  bool HasVariables = false;
  // Refuses line i with what it should have held.
  auto Refuse = [&](int Code, const std::string& Expected) {
    SetRefusal(Report, static_cast<int>(i) + 1, 0, Expected);
    return Code;
  };
  for (; i < Lines.size() && !HasVariables; ++i) {
    std::string Line = Lines[i];
    if (IsVariaveisLine(Line)) {
      HasVariables = true;
      continue;
    }
    const std::size_t Comment = Line.find("//");
    if (Comment != std::string::npos) Line.resize(Comment);
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string::npos) continue;
    const std::string Key = UpperFold(TrimBlanks(Line.substr(0, Eq)));
    const std::string Raw = Line.substr(Eq + 1);
    const std::string Value = TrimBlanks(Raw);
    if (Key == "TIPO") {
      const std::string V = UpperFold(Value);
      if (V == "FORMATADO") Header.Fixed = true;
      else if (V.empty() || V == "NAOFORMATADO") Header.Fixed = false;
      else return Refuse(qxtxBadTipo, "esperado TIPO = FORMATADO ou NAOFORMATADO (encontrado " + Quoted(Value) + ")");
    } else if (Key == "NOME") {
      if (Value.empty()) Header.Name = "NONAME";
      // A dotted name is a valid data-set name, and the writer writes one as it is.
      else if (IsValidDottedName(Value)) Header.Name = Value;
      else
        return Refuse(qxtxBadNome, "esperado um nome válido: letras, dígitos e \"_\", sem dígito no início (encontrado " +
                                       Quoted(Value) + ")");
    } else if (Key == "ROTULO") {
      // The writer puts one blank after "="; the label is what follows it.
      Header.Label = !Raw.empty() && Raw[0] == ' ' ? Raw.substr(1) : Raw;
    } else if (Key == "SEPVAR") {
      if (!Value.empty() && !FieldSepFromWord(Value, Header.FieldSep))
        return Refuse(qxtxBadSepVar, "esperado SEPVAR = ESPACO, TAB, ;, /, \\, \" ou ' (encontrado " + Quoted(Value) + ")");
    } else if (Key == "SEPOBS") {
      if (!Value.empty() && !ObsSepFromWord(Value, Header.ObsSep))
        return Refuse(qxtxBadSepObs, "esperado SEPOBS = CR, ;, / ou \\ (encontrado " + Quoted(Value) + ")");
    } else if (Key == "SEPDEC") {
      if (Value.empty()) continue;
      if (Value[0] != ',' && Value[0] != '.')
        return Refuse(qxtxBadSepDec, "esperado SEPDEC = , ou . (encontrado " + Quoted(Value) + ")");
      Header.DecSep = Value[0];
    } else if (Key == "NOBS") {
      if (Value.empty()) continue;
      double N = 0;
      if (Value.find_first_not_of("0123456789") != std::string::npos || !TryParseFloat(Value, N) || N > MaxMatrixRows)
        return Refuse(qxtxReadError, "esperado NOBS = o número de observações, um inteiro de 0 a " +
                                         std::to_string(MaxMatrixRows) + " (encontrado " + Quoted(Value) + ")");
      Header.Observations = static_cast<int>(N);
    }
  }
  if (!HasVariables) {
    if (Lines.empty() || (Lines.size() == 1 && Lines[0].empty())) {
      i = 0;
      return Refuse(qxtxNoVariaveis, "esperado o cabeçalho de um arquivo de dados; o arquivo está vazio");
    }
    i = Lines.size() - 1;
    return Refuse(qxtxNoVariaveis,
                  "fim do arquivo sem a linha <VARIAVEIS>: esperado um cabeçalho de linhas chave = valor terminado "
                  "por <VARIAVEIS>, com as variáveis e os dados depois (a linha 1 é " + Quoted(Lines[0]) + ")");
  }
  Header.DataOffset = static_cast<int>(Lines.size());
  for (; i < Lines.size(); ++i) {
    const std::string& Line = Lines[i];
    const std::vector<std::string> Tokens = TextToTokens(Line);
    if (Tokens.empty() && Line.find('$') == std::string::npos) continue;
    if (IsDadosLine(Tokens)) {
      Header.DataOffset = static_cast<int>(i + 1);
      break;
    }
    Specs.emplace_back();
    std::string Expected;
    const int Code = ParseVariableLine(Line, Header.Fixed, Specs.back(), Expected);
    if (Code != 0) return Refuse(Code, Expected);
  }
  if (Specs.empty())
    return Refuse(qxtxNoSpecs, "esperada ao menos uma linha de variável (nome = tipo) entre <VARIAVEIS> e <DADOS>");
  if (ValueColumns(Specs) == 0)
    return Refuse(qxtxOnlyIdent, "esperada ao menos uma variável além do identificador entre <VARIAVEIS> e <DADOS>");
  return 0;
}

int CreateColumnsFromSpecs(TqxDataSet& DataSet, const TqxRecFixFreeList& Specs, int NRows) {
  try {
    for (const TqxRecFixFree& S : Specs) {
      std::unique_ptr<TqxDataSetCol> Col;
      switch (S.Kind) {
        case 'I': DataSet.SetIdentVar(S.Name); continue;
        case 'N': Col = std::make_unique<TqxNumeric>(S.Name, S.Label, 15, 8); break;
        case 'A': Col = std::make_unique<TqxQualitative>(S.Name, S.Label, 15); break;
        case 'O': Col = std::make_unique<TqxOrdered>(S.Name, S.Label, 15); break;
        case 'Q': Col = std::make_unique<TqxQuantitative>(S.Name, S.Label, 15); break;
        default: return qxtxColumnError;
      }
      if (auto* F = dynamic_cast<TqxFactor*>(Col.get())) F->SetLevelType(S.LevelType == 'A' ? 1 : 0);
      DataSet.GetStruct().AddCol(std::move(Col));
    }
    for (int r = 0; r < NRows; ++r) DataSet.Add(TqxDFVec::Create(DataSet.GetNCols()));
  } catch (...) {
    return qxtxColumnError;
  }
  return 0;
}

std::unique_ptr<TqxDataSet> CreateDataSetFromSpecs(std::string_view Name, std::string_view Label, int NRows,
                                                   const TqxRecFixFreeList& Specs, int& ErrCode) {
  if (Specs.empty()) {
    ErrCode = qxtxNoSpecs;
    return nullptr;
  }
  if (ValueColumns(Specs) == 0) {
    ErrCode = qxtxOnlyIdent;
    return nullptr;
  }
  auto DataSet = std::make_unique<TqxDataSet>(Name);
  ErrCode = CreateColumnsFromSpecs(*DataSet, Specs, NRows);
  DataSet->SetMLab(Label);
  return DataSet;
}

int ReadFixedRows(std::string_view Text, char ObsSep, TqxDataSet& DataSet, const TqxRecFixFreeList& Specs,
                  std::string_view DropSet, int& RowCount, TqxTextReadReport* Report) {
  TWholeText Whole(Text);
  return FixedRows(Whole, TObsScan(ObsSep, DropSet, false), 1, DataSet, Specs, RowCount, Report);
}

int ReadFreeRows(std::string_view Text, char ObsSep, char FieldSep, char DecSep, TqxDataSet& DataSet,
                 const TqxRecFixFreeList& Specs, std::string_view DropSet, int& RowCount, TqxTextReadReport* Report) {
  TWholeText Whole(Text);
  return FreeRows(Whole, TObsScan(ObsSep, DropSet, false), 1, FieldSep, DecSep, true, DataSet, Specs, RowCount,
                  Report);
}

namespace {

// Saving a data set as text, in two passes over its rows. The first (the constructor) makes
// every check that can refuse the data set, before any byte is written: no text may hold a line
// break or every separator, the texts together must leave one separator free, and no row may
// read back as a blank observation. It also finds the separator and the width of the row names.
// A number's text holds no separator, so only row names and factor levels are looked at, each
// level once. The second pass (AppendRow) makes one row's line at a time.
class TqxTextSaveLayout {
public:
  explicit TqxTextSaveLayout(const TqxDataSet& D);
  std::vector<std::string> HeaderLines() const;
  // Row I's line, without its end, appended to Line.
  void AppendRow(int I, std::string& Line) const;

private:
  struct TLevels {
    const TqxFactor* Factor = nullptr;  // nullptr for a numeric column
    std::vector<int> Width;             // characters of each level seen in the data; -1 unseen
    std::vector<char> Blank;            // the level is only blanks and control characters
  };
  void Check(const std::string& T, int I, int J);
  std::string_view CellText(const double* Row, int J, char* Buf, int& Width) const;

  const TqxDataSet& FD;
  bool FHasIdent;
  int FNRows, FNCols;
  std::vector<TLevels> FCols;  // index J - 1
  bool FHolds[std::size(SaveSeparators)] = {};
  std::size_t FSep = 0;
  int FIdWidth = 0;
};

TqxTextSaveLayout::TqxTextSaveLayout(const TqxDataSet& D)
    : FD(D), FHasIdent(!D.GetIdentVar().empty()), FNRows(D.GetNRows()), FNCols(D.GetNCols()),
      FCols(static_cast<std::size_t>(D.GetNCols())) {
  for (int J = 1; J <= FNCols; ++J) {
    TLevels& C = FCols[static_cast<std::size_t>(J - 1)];
    C.Factor = dynamic_cast<const TqxFactor*>(D.GetCol(J));
    if (C.Factor) {
      C.Width.assign(static_cast<std::size_t>(C.Factor->LevelCount()), -1);
      C.Blank.assign(static_cast<std::size_t>(C.Factor->LevelCount()), 0);
    }
  }
  int FirstBlankRow = 0;
  for (int I = 1; I <= FNRows; ++I) {
    bool AllBlank = true;   // every text of the row only blanks and control characters
    if (FHasIdent) {
      const std::string T = RowSaveText(D, I);
      Check(T, I, 0);
      FIdWidth = std::max(FIdWidth, Utf8Length(T));
      AllBlank = IsBlankObservation(T);
    }
    const double* Row = D.RowNumbers(I);
    const int Length = D.RowLength(I);
    for (int J = 1; J <= FNCols; ++J) {
      if (J > Length) (void)D.Get(I, J);   // raises, as reading the cell does
      TLevels& C = FCols[static_cast<std::size_t>(J - 1)];
      const double X = Row[J - 1];
      const int Code = C.Factor && !IsMissValue(X) ? CellLevelCode(X, C.Factor->LevelCount()) : -1;
      if (Code < 0) {
        AllBlank = false;   // a number or "-"
        continue;
      }
      const auto K = static_cast<std::size_t>(Code);
      if (C.Width[K] < 0) {
        const std::string& T = C.Factor->GetLevel(Code);
        Check(T, I, J);
        C.Width[K] = Utf8Length(T);
        C.Blank[K] = IsBlankObservation(T);
      }
      AllBlank = AllBlank && C.Blank[K];
    }
    if (AllBlank && FirstBlankRow == 0) FirstBlankRow = I;
  }
  // The first separator no text holds. Each value is checked alone above; several values may
  // still hold every separator between them.
  while (FSep < std::size(SaveSeparators) && FHolds[FSep]) ++FSep;
  if (FSep == std::size(SaveSeparators))
    throw Exception("Os valores do conjunto contêm, juntos, todos os separadores aceitos (espaço, tab, ; / \\ \" '); "
                    "o conjunto não pode ser salvo em modo texto.");
  // The reader skips a line of blanks and control characters: a row of such texts makes one
  // when its separators are blanks too, or when it has a single value.
  const char FieldSep = SaveSeparators[FSep].first;
  const int Fields = (FHasIdent ? 1 : 0) + FNCols;
  if (FirstBlankRow > 0 && Fields > 0 && (FieldSep == ' ' || FieldSep == '\t' || Fields == 1))
    throw Exception("Os valores da linha " + std::to_string(FirstBlankRow) +
                    " têm apenas caracteres de controle e não seriam lidos de volta; o conjunto não pode ser salvo "
                    "em modo texto.");
}

void TqxTextSaveLayout::Check(const std::string& T, int I, int J) {
  auto Place = [&] {
    return J == 0 ? "do identificador " + FD.GetIdentVar() + ", linha " + std::to_string(I)
                  : "da coluna " + FD.GetCol(J)->GetName() + ", linha " + std::to_string(I);
  };
  if (T.find_first_of("\r\n") != std::string::npos)
    throw Exception("O valor " + Place() + ", contém uma quebra de linha e não pode ser salvo em modo texto.");
  bool All = true;
  for (std::size_t K = 0; K < std::size(SaveSeparators); ++K) {
    const bool H = T.find(SaveSeparators[K].first) != std::string::npos;
    FHolds[K] = FHolds[K] || H;
    All = All && H;
  }
  if (All)
    throw Exception("O valor " + Quoted(T) + " " + Place() +
                    ", contém todos os separadores aceitos (espaço, tab, ; / \\ \" ') e não pode ser salvo em "
                    "modo texto.");
}

std::vector<std::string> TqxTextSaveLayout::HeaderLines() const {
  std::vector<std::string> Lines = {"Tipo   = NaoFormatado",
                                    "Nome   = " + FD.GetName(),
                                    "Rotulo = " + OneLine(FD.GetMLab()),
                                    std::string("SEPVAR = ") + SaveSeparators[FSep].second,
                                    "SEPOBS = CR",
                                    "SEPDEC = .",
                                    "",
                                    "<VARIAVEIS>"};
  if (FHasIdent) Lines.push_back(FD.GetIdentVar() + " = IDENT $Variável Identificadora$");
  for (int J = 1; J <= FNCols; ++J) {
    const TqxDataSetCol& Col = *FD.GetCol(J);
    std::string Line = Col.GetName() + " = " + KindWord(Col);
    if (!Col.GetLabel().empty()) Line += "$" + OneLine(Col.GetLabel()) + "$";
    Lines.push_back(std::move(Line));
  }
  Lines.emplace_back();
  Lines.emplace_back("<DADOS>");
  return Lines;
}

// The text cell J of Row is saved as, and its width in characters: the whole level of a factor,
// every digit of a number (the display precision is no part of the data; written into Buf),
// "-" when missing.
std::string_view TqxTextSaveLayout::CellText(const double* Row, int J, char* Buf, int& Width) const {
  const double X = Row[J - 1];
  if (IsMissValue(X)) {
    Width = 1;
    return "-";
  }
  const TLevels& C = FCols[static_cast<std::size_t>(J - 1)];
  if (C.Factor) {
    const int Code = CellLevelCode(X, C.Factor->LevelCount());
    if (Code < 0) {
      Width = 1;
      return "-";
    }
    Width = C.Width[static_cast<std::size_t>(Code)];
    return C.Factor->GetLevel(Code);
  }
  const char* const End = FormatFloatShortestTo(Buf, X, 3);
  Width = static_cast<int>(End - Buf);
  return std::string_view(Buf, static_cast<std::size_t>(End - Buf));
}

void TqxTextSaveLayout::AppendRow(int I, std::string& Line) const {
  const double* Row = FD.RowNumbers(I);
  const char FieldSep = SaveSeparators[FSep].first;
  char Buf[FormatFloatShortestRoom];
  int Width = 0;
  // Blank-separated rows are aligned: row names in the width of the longest, values in at least
  // 10 characters after one blank. Other separators stand alone between the values.
  if (FieldSep == ' ') {
    if (FHasIdent) {
      const std::string T = RowSaveText(FD, I);
      Line.append(static_cast<std::size_t>(std::max(FIdWidth - Utf8Length(T), 0)), ' ');
      Line += T;
    }
    for (int J = 1; J <= FNCols; ++J) {
      const std::string_view T = CellText(Row, J, Buf, Width);
      Line.append(static_cast<std::size_t>(1 + std::max(10 - Width, 0)), ' ');
      Line += T;
    }
  } else {
    if (FHasIdent) Line += RowSaveText(FD, I);
    for (int J = 1; J <= FNCols; ++J) {
      if (FHasIdent || J > 1) Line += FieldSep;
      Line += CellText(Row, J, Buf, Width);
    }
  }
}

}  // namespace

std::vector<std::string> DataSetToText(const TqxDataSet& DataSet) {
  const TqxTextSaveLayout Layout(DataSet);
  std::vector<std::string> Lines = Layout.HeaderLines();
  for (int I = 1; I <= DataSet.GetNRows(); ++I) {
    std::string Line;
    Layout.AppendRow(I, Line);
    Lines.push_back(std::move(Line));
  }
  return Lines;
}

int SaveDataSetText(const TqxDataSet& DataSet, const std::string& Path, std::string* Refusal) {
  std::optional<TqxTextSaveLayout> Layout;
  try {
    Layout.emplace(DataSet);
  } catch (const Exception& E) {
    if (Refusal) *Refusal = E.what();
    return qxtxUnsavable;
  } catch (...) {
    if (Refusal) *Refusal = "Memória insuficiente para salvar o conjunto em modo texto.";
    return qxtxUnsavable;
  }
  // One row's line at a time, through the buffered safe writer: the file's text is never held whole.
  TqxSafeSave File(Path, RaiseFileCreateError);
  std::string Line;
  for (const std::string& Header : Layout->HeaderLines()) {
    Line.assign(Header);
    Line += "\r\n";
    File.Write(Line);
  }
  for (int I = 1; I <= DataSet.GetNRows(); ++I) {
    Line.clear();
    Layout->AppendRow(I, Line);
    Line += "\r\n";
    File.Write(Line);
  }
  File.Commit();
  return 0;
}

std::unique_ptr<TqxDataSet> LoadDataSetText(const std::string& FileName, int& ErrCode, TqxTextReadReport* Report) {
  ErrCode = 0;
  try {
    TFileFacts Facts;
    if (!ScanFile(FileName, Facts)) {
      ErrCode = qxtxUnreadable;
      SetRefusal(Report, 0, 0, "o arquivo não pôde ser lido");
      return nullptr;
    }
    if (Facts.HasNul) {
      ErrCode = qxtxUnreadable;
      SetRefusal(Report, Facts.NulLine, 0, "esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)");
      return nullptr;
    }
    // The header and variable lines, up to the "<DADOS>" line; the rows are read from the text
    // after it, a chunk at a time.
    TFileText File(FileName, Facts);
    std::string Buf;
    std::size_t Pos = 0;
    std::vector<std::string> Lines;
    bool InVariables = false, HasDados = false;
    std::string_view Line;
    while (NextLine(File, Buf, Pos, Line)) {
      Lines.emplace_back(Line);
      if (!InVariables) {
        InVariables = IsVariaveisLine(Lines.back());
      } else if (IsDadosLine(TextToTokens(Lines.back()))) {
        HasDados = true;
        break;
      }
    }
    TqxDataHeader Header;
    TqxRecFixFreeList Specs;
    ErrCode = ParseDataHeader(Lines, Header, Specs, Report);
    if (ErrCode != 0) return nullptr;
    std::unique_ptr<TqxDataSet> DataSet = CreateDataSetFromSpecs(Header.Name, Header.Label, 0, Specs, ErrCode);
    if (ErrCode != 0) return nullptr;
    const TObsScan Scan(Header.ObsSep, "\r\n", true);
    // Room for as many rows as the file can hold (observation separators + 1), or as it declares.
    const unsigned char SepByte = static_cast<unsigned char>(Header.ObsSep);
    std::size_t Room = (Scan.ByLines ? Facts.LineBreaks : SepByte < 128 ? Facts.Ascii[SepByte] : 0) + 1;
    if (Header.Observations >= 0) Room = std::min(Room, static_cast<std::size_t>(Header.Observations));
    DataSet->ReserveRowRoom(static_cast<int>(std::min(Room, static_cast<std::size_t>(MaxMatrixRows))));
    if (!HasDados) Pos = Buf.size();   // no data section: no observation
    TFilePieces Data(File, Buf, Pos, Scan);
    const int FirstLine = static_cast<int>(Lines.size()) + 1;
    int RowCount = 0;
    ErrCode = Header.Fixed
                  ? FixedRows(Data, Scan, FirstLine, *DataSet, Specs, RowCount, Report)
                  : FreeRows(Data, Scan, FirstLine, Header.FieldSep, Header.DecSep, false, *DataSet, Specs,
                             RowCount, Report);
    if (ErrCode != 0) return nullptr;
    // A file that declares its observations and ends before them was cut short: nothing of it
    // is loaded.
    if (RowCount < Header.Observations) {
      ErrCode = qxtxCutShort;
      SetRefusal(Report, Facts.Lines, 0, "");
      if (Report) {
        Report->RowsRead = RowCount;
        Report->RowsDeclared = Header.Observations;
      }
      return nullptr;
    }
    if (Report && RowCount == 0) {
      Report->NoRows = true;
      Report->NoRowsLine = HasDados ? static_cast<int>(Lines.size()) : 0;
    }
    return DataSet;
  } catch (...) {
    ErrCode = qxtxReadError;
    SetRefusal(Report, 0, 0, "memória insuficiente para ler o arquivo");
    return nullptr;
  }
}

std::unique_ptr<TqxDataSet> ImportTextFile(const std::string& FileName, const TqxRecFixFreeList& Specs, int Mode,
                                           char DecSep, char ObsSep, char FieldSep, std::string_view DropSet,
                                           int& ErrCode, int& RowCount, TqxTextReadReport* Report) {
  RowCount = 0;
  auto DataSet = std::make_unique<TqxDataSet>(std::filesystem::path(FileName).stem().string());
  ErrCode = CreateColumnsFromSpecs(*DataSet, Specs, 0);
  if (ErrCode != 0) return DataSet;
  TFileFacts Facts;
  try {
    if ((Mode != 0 && Mode != 1) || !ScanFile(FileName, Facts)) {
      ErrCode = qxtxReadError;
      SetRefusal(Report, 0, 0, "o arquivo não pôde ser lido");
      return DataSet;
    }
  } catch (...) {
    ErrCode = qxtxReadError;
    SetRefusal(Report, 0, 0, "memória insuficiente para ler o arquivo");
    return DataSet;
  }
  if (Facts.HasNul) {
    ErrCode = qxtxReadError;
    SetRefusal(Report, Facts.NulLine, 0, "esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)");
    return DataSet;
  }
  std::string Drop(DropSet);
  Drop += ObsSep;
  const TObsScan Scan(ObsSep, Drop, false);
  try {
    const unsigned char SepByte = static_cast<unsigned char>(ObsSep);
    if (SepByte < 128)
      DataSet->ReserveRowRoom(static_cast<int>(std::min<std::size_t>(Facts.Ascii[SepByte] + 1, MaxMatrixRows)));
    TFileText File(FileName, Facts);
    std::string Buf;
    TFilePieces Text(File, Buf, 0, Scan);
    ErrCode = Mode == 0 ? FixedRows(Text, Scan, 1, *DataSet, Specs, RowCount, Report)
                        : FreeRows(Text, Scan, 1, FieldSep, DecSep, true, *DataSet, Specs, RowCount, Report);
  } catch (...) {
    ErrCode = qxtxReadError;
    SetRefusal(Report, 0, 0, "o arquivo não pôde ser lido");
  }
  return DataSet;
}

std::string TextFileRefusal(int Code, const std::string& FileName, const TqxTextReadReport& Report) {
  if (Code == qxtxCutShort)
    return "O arquivo \"" + FileName + "\" termina antes do esperado: " + std::to_string(Report.RowsRead) + " de " +
           std::to_string(Report.RowsDeclared) + " observações (linha " + std::to_string(Report.Line) + ").";
  std::string Text = TextFileErrorMessage(Code == 0 ? qxtxUnreadable : Code) + "\n" + FileName;
  if (Report.Line > 0) Text += ", linha " + std::to_string(Report.Line);
  if (!Report.Expected.empty()) Text += ": " + Report.Expected;
  return Text;
}

std::string TextFileNotice(const std::string& FileName, const TqxTextReadReport& Report) {
  std::vector<std::string> Parts;
  const auto N = [](int K) { return std::to_string(K); };
  if (Report.HeaderLine > 0)
    Parts.push_back("A linha " + N(Report.HeaderLine) + " tem nomes onde se esperavam números (" +
                    Quoted(Report.HeaderName) + "); foi tomada como cabeçalho e não lida como observação");
  if (Report.NonNumeric == 1)
    Parts.push_back("1 valor não numérico lido como ausente, na linha " + N(Report.NonNumericLine) + ", coluna " +
                    N(Report.NonNumericColumn));
  else if (Report.NonNumeric > 1)
    Parts.push_back(N(Report.NonNumeric) + " valores não numéricos lidos como ausentes; o primeiro na linha " +
                    N(Report.NonNumericLine) + ", coluna " + N(Report.NonNumericColumn));
  if (Report.ShortRows == 1)
    Parts.push_back("1 linha com menos valores que variáveis, a linha " + N(Report.ShortRowLine) +
                    "; os que faltam foram lidos como ausentes");
  else if (Report.ShortRows > 1)
    Parts.push_back(N(Report.ShortRows) + " linhas com menos valores que variáveis; os que faltam foram lidos como "
                    "ausentes; a primeira é a linha " + N(Report.ShortRowLine));
  if (Report.LongRows == 1)
    Parts.push_back("1 linha com mais valores que variáveis, a linha " + N(Report.LongRowLine) +
                    "; os valores a mais foram ignorados");
  else if (Report.LongRows > 1)
    Parts.push_back(N(Report.LongRows) + " linhas com mais valores que variáveis; os valores a mais foram ignorados; "
                    "a primeira é a linha " + N(Report.LongRowLine));
  if (Report.NoRows)
    Parts.push_back(Report.NoRowsLine > 0
                        ? "Nenhuma observação lida depois da linha <DADOS> (linha " + N(Report.NoRowsLine) +
                              "); o conjunto foi criado sem linhas"
                        : "Nenhuma observação lida: o arquivo não tem a linha <DADOS>; o conjunto foi criado sem linhas");
  if (Parts.empty()) return {};
  std::string Text;
  for (const std::string& P : Parts) Text += P + "\n";
  return Text + FileName;
}
