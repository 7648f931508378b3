#include "qxDataSetText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The file's text as UTF-8: the bytes themselves when they are UTF-8 (no copy), else their
// Windows-1252 reading. A byte-order mark is no part of the first line. False when the file
// cannot be read; Nul receives the offset of the first zero byte (npos when none), a sign of a
// binary file.
bool ReadFileText(const std::string& Path, std::string& Text, std::size_t& Nul) {
  std::ifstream F(Path, std::ios::binary);
  if (!F) return false;
  // One read of the whole file; a file whose size cannot be told is read to its end.
  std::string Bytes;
  F.seekg(0, std::ios::end);
  const std::streamoff Size = F.tellg();
  F.seekg(0, std::ios::beg);
  if (Size > 0 && F) {
    Bytes.resize(static_cast<std::size_t>(Size));
    F.read(Bytes.data(), Size);
    Bytes.resize(static_cast<std::size_t>(F.gcount()));
  } else {
    F.clear();
    Bytes.assign(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
  }
  if (F.bad()) return false;
  const std::size_t Skip = Bytes.size() >= 3 && Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const std::string_view Body = std::string_view(Bytes).substr(Skip);
  Nul = Body.find('\0');
  if (IsValidUtf8(Body)) {
    if (Skip != 0) Bytes.erase(0, Skip);
    Text = std::move(Bytes);
  } else {
    Text = BytesToUtf8(Body);
  }
  return true;
}

// The 1-based line of the byte at Offset (CR LF, LF and CR each end a line).
int LineAt(std::string_view Text, std::size_t Offset) {
  int Line = 1;
  for (std::size_t i = 0; i < Offset && i < Text.size(); ++i)
    if (Text[i] == '\n' || (Text[i] == '\r' && (i + 1 >= Text.size() || Text[i + 1] != '\n'))) ++Line;
  return Line;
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
// is a view of Text itself unless dropped characters lie inside it.
template <class TFill>
void ForEachObservation(std::string_view Text, const TObsScan& Scan, int FirstLine, TFill Fill) {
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
}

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

// Texts that stand for a missing number on purpose, or are numbers (a fraction too) whatever
// value they give.
bool IsNumberOrMissingMark(std::string_view Text, char DecSep) {
  const std::string T = TrimBlanks(Text);
  if (T.empty() || T == "-" || T == ".") return true;
  double V;
  if (TryParseFloat(T, V, DecSep)) return true;
  const std::size_t Slash = T.find('/');
  return Slash != std::string::npos && TryParseFloat(TrimBlanks(std::string_view(T).substr(0, Slash)), V, DecSep) &&
         TryParseFloat(TrimBlanks(std::string_view(T).substr(Slash + 1)), V, DecSep);
}

// The reading of the rows: the data set and what the report collects.
struct TRowSink {
  TqxDataSet& DataSet;
  TqxTextReadReport* Report;
  std::vector<char> FactorCol = {};  // per column, asked once: the columns do not change while reading

  // Stores the text of one value: a factor takes (or adds) its level, a number is read; a text
  // that holds no number is counted (Position: the value's place on the line).
  void StoreCell(int Row, int Col, std::string_view Text, char DecSep, int Line, int Position) {
    if (FactorCol.empty())
      for (int c = 1; c <= DataSet.GetNCols(); ++c) FactorCol.push_back(DataSet.GetCol(c)->IsFactor() ? 1 : 0);
    if (Col < 1 || Col > static_cast<int>(FactorCol.size()) || FactorCol[static_cast<std::size_t>(Col - 1)]) {
      DataSet.SetAsString(Row, Col, Text);
      return;
    }
    const double X = ValueFromText(Text, DecSep);
    DataSet.Set(Row, Col, X);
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

// Shared frame of the two readers: FillRow stores the values of one observation in row Row.
template <class TFill>
int ReadRows(std::string_view Text, const TObsScan& Scan, int FirstLine, TqxDataSet& DataSet,
             const TqxRecFixFreeList& Specs, int& RowCount, TqxTextReadReport* Report, TFill FillRow) {
  RowCount = 0;
  int Line = FirstLine;
  try {
    const int NCols = ValueColumns(Specs);
    if (NCols != DataSet.GetNCols()) return qxtxReadError;
    TRowSink Sink{DataSet, Report};
    ForEachObservation(Text, Scan, FirstLine, [&](std::string_view Obs, int ObsLine) {
      Line = ObsLine;
      DataSet.Add(TqxDFVec::Create(NCols));
      FillRow(Sink, Obs, DataSet.GetNRows(), ObsLine);
      ++RowCount;
    });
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

int FixedRows(std::string_view Text, const TObsScan& Scan, int FirstLine, TqxDataSet& DataSet,
              const TqxRecFixFreeList& Specs, int& RowCount, TqxTextReadReport* Report) {
  return ReadRows(Text, Scan, FirstLine, DataSet, Specs, RowCount, Report,
                  [&](TRowSink& Sink, std::string_view Obs, int Row, int Line) {
                    int Col = 0;
                    for (const TqxRecFixFree& S : Specs) {
                      const std::string_view Value = Utf8Range(Obs, S.FirstCol, S.LastCol);
                      if (S.Kind == 'I')
                        DataSet.SetRowName(Row, TrimBlanks(Value));
                      else
                        Sink.StoreCell(Row, ++Col, Value, '.', Line, S.FirstCol);
                    }
                  });
}

int FreeRows(std::string_view Text, const TObsScan& Scan, int FirstLine, char FieldSep, char DecSep,
             TqxDataSet& DataSet, const TqxRecFixFreeList& Specs, int& RowCount, TqxTextReadReport* Report) {
  return ReadRows(Text, Scan, FirstLine, DataSet, Specs, RowCount, Report,
                  [&](TRowSink& Sink, std::string_view Obs, int Row, int Line) {
                    std::size_t Pos = 0;
                    // The next run between field separators; empty when the observation is used up.
                    auto NextValue = [&]() {
                      while (Pos < Obs.size() && Obs[Pos] == FieldSep) ++Pos;
                      const std::size_t Start = Pos;
                      while (Pos < Obs.size() && Obs[Pos] != FieldSep) ++Pos;
                      return Obs.substr(Start, Pos - Start);
                    };
                    int Col = 0, Position = 0;
                    bool Short = false;
                    for (const TqxRecFixFree& S : Specs) {
                      const std::string_view Value = NextValue();
                      ++Position;
                      if (Value.empty()) Short = true;
                      if (S.Kind == 'I')
                        DataSet.SetRowName(Row, TrimBlanks(Value));
                      else
                        Sink.StoreCell(Row, ++Col, Value, DecSep, Line, Position);
                    }
                    if (Short) Sink.ShortRow(Line);
                    else if (!NextValue().empty()) Sink.LongRow(Line);
                  });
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
  return FixedRows(Text, TObsScan(ObsSep, DropSet, false), 1, DataSet, Specs, RowCount, Report);
}

int ReadFreeRows(std::string_view Text, char ObsSep, char FieldSep, char DecSep, TqxDataSet& DataSet,
                 const TqxRecFixFreeList& Specs, std::string_view DropSet, int& RowCount, TqxTextReadReport* Report) {
  return FreeRows(Text, TObsScan(ObsSep, DropSet, false), 1, FieldSep, DecSep, DataSet, Specs, RowCount, Report);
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
    std::string Text;
    std::size_t Nul = std::string::npos;
    if (!ReadFileText(FileName, Text, Nul)) {
      ErrCode = qxtxUnreadable;
      SetRefusal(Report, 0, 0, "o arquivo não pôde ser lido");
      return nullptr;
    }
    if (Nul != std::string::npos) {
      ErrCode = qxtxUnreadable;
      SetRefusal(Report, LineAt(Text, Nul), 0, "esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)");
      return nullptr;
    }
    // The header and variable lines, up to the "<DADOS>" line; the rows are read from the text
    // after it, where they lie.
    std::vector<std::string> Lines;
    std::size_t Pos = 0, DataStart = Text.size();
    bool InVariables = false, HasDados = false;
    while (Pos < Text.size()) {
      std::size_t End = Text.find_first_of("\r\n", Pos);
      if (End == std::string::npos) End = Text.size();
      Lines.emplace_back(std::string_view(Text).substr(Pos, End - Pos));
      Pos = End < Text.size() ? End + (Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n' ? 2 : 1) : End;
      if (!InVariables) {
        InVariables = IsVariaveisLine(Lines.back());
      } else if (IsDadosLine(TextToTokens(Lines.back()))) {
        DataStart = Pos;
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
    const std::string_view Data = std::string_view(Text).substr(DataStart);
    const TObsScan Scan(Header.ObsSep, "\r\n", true);
    const int FirstLine = static_cast<int>(Lines.size()) + 1;
    int RowCount = 0;
    ErrCode = Header.Fixed
                  ? FixedRows(Data, Scan, FirstLine, *DataSet, Specs, RowCount, Report)
                  : FreeRows(Data, Scan, FirstLine, Header.FieldSep, Header.DecSep, *DataSet, Specs, RowCount, Report);
    if (ErrCode != 0) return nullptr;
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
  std::string Text;
  std::size_t Nul = std::string::npos;
  try {
    if ((Mode != 0 && Mode != 1) || !ReadFileText(FileName, Text, Nul)) {
      ErrCode = qxtxReadError;
      SetRefusal(Report, 0, 0, "o arquivo não pôde ser lido");
      return DataSet;
    }
  } catch (...) {
    ErrCode = qxtxReadError;
    SetRefusal(Report, 0, 0, "memória insuficiente para ler o arquivo");
    return DataSet;
  }
  if (Nul != std::string::npos) {
    ErrCode = qxtxReadError;
    SetRefusal(Report, LineAt(Text, Nul), 0, "esperado texto; o arquivo contém bytes nulos (é um arquivo binário?)");
    return DataSet;
  }
  std::string Drop(DropSet);
  Drop += ObsSep;
  const TObsScan Scan(ObsSep, Drop, false);
  ErrCode = Mode == 0 ? FixedRows(Text, Scan, 1, *DataSet, Specs, RowCount, Report)
                      : FreeRows(Text, Scan, 1, FieldSep, DecSep, *DataSet, Specs, RowCount, Report);
  return DataSet;
}

std::string TextFileRefusal(int Code, const std::string& FileName, const TqxTextReadReport& Report) {
  std::string Text = TextFileErrorMessage(Code == 0 ? qxtxUnreadable : Code) + "\n" + FileName;
  if (Report.Line > 0) Text += ", linha " + std::to_string(Report.Line);
  if (!Report.Expected.empty()) Text += ": " + Report.Expected;
  return Text;
}

std::string TextFileNotice(const std::string& FileName, const TqxTextReadReport& Report) {
  std::vector<std::string> Parts;
  const auto N = [](int K) { return std::to_string(K); };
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
