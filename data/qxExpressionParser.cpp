/*
 * Cuts source lines into classified tokens and collects the identifiers met on the way. Parse adds
 * a code 0 to the line and calls the virtual GetToken until the line is used up; the text of a
 * token goes through Classify, which also passes names to AddIdentifier, and is stored as a TToken
 * in FTokens. Lines and the word lists must be filled before Parse, because Classify reads the
 * lists while the scan runs. OperatorSecondChars tells the scanner which operators may take a
 * second character.
 */
#include "qxExpressionParser.h"

#include <algorithm>

#include "SysUtilsEx.h"
#include "qxExceptions.h"

namespace {

// Positions within a line are held in one byte: a scan may not step to the 256th position.
constexpr int ParserMaxScanPos = 255;

bool IsDigitChar(char32_t C) { return C >= '0' && C <= '9'; }
// Only ASCII letters count, so an accented letter can neither begin nor continue a name.
bool IsLetter(char32_t C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }

bool InWords(const std::vector<std::string>& Words, const std::string& Text) {
  return std::any_of(Words.begin(), Words.end(), [&](const std::string& W) { return SameTextFold(W, Text); });
}

std::string TokenIndexError(const char* Method) {
  return std::string("Método <") + Method + ">.\r\nÍndice do Token Inválido";
}

}  // namespace

std::u32string_view OperatorSecondChars(char32_t C) {
  switch (C) {
    case '<': return U"=>";
    case '>': return U"<=";
    case '@': return U"/";
    case '^': return U"=";
    case '|': return U"|";
    case '#': return U"#/";
    case '*': return U"*";
    case '-': return U"/";
    case '/': return U"/";
    default: return U"";
  }
}

// ---- TAbstractParser ------------------------------------------------------------------------

void TAbstractParser::Parse() {
  ClearTokens();
  for (const std::string& Source : Lines) {
    // The added code 0 gives even an empty line one token, which marks where one source line ends
    // in the single token list.
    const std::u32string Line = Utf8Decode(Source) + U'\0';
    const int Len = static_cast<int>(Line.size());
    int Pos = 1;
    std::string Text;
    while (Pos <= Len) {
      if (!GetToken(Line, Pos, Text)) break;
      const int Kind = Classify(Text);
      FTokens.push_back(std::make_unique<TToken>(Text, Kind));
    }
  }
}

// The first test that fits wins, so the word lists settle only what the tests before them leave.
// "2.5" is tkReal because of its point; "<=" is looked for in Reserved before Operators.
int TAbstractParser::Classify(const std::string& Text) {
  const char First = Text.empty() ? '\0' : Text[0];
  if (IsLetter(static_cast<unsigned char>(First))) {
    AddIdentifier(Text);
    return tkIdentifier;
  }
  if (IsDigitChar(static_cast<unsigned char>(First)))
    return Text.find('.') == std::string::npos ? tkInteger : tkReal;
  if (First == '(' || First == ')' || First == ';') return tkSeparator;
  if (First == '{') return tkBrace;
  if (Text.empty() || Text == std::string(1, '\0')) return tkLineEnd;
  if (InWords(Reserved, Text)) return tkReserved;
  if (InWords(Operators, Text)) return tkOperator;
  if (InWords(Functions, Text)) return tkFunction;
  if (InWords(OtherWords, Text)) return tkOtherWord;
  throw Exception("Tipo do Elemento desconhecido: \"" + Text + "\"");
}

void TAbstractParser::AddIdentifier(const std::string& Text) {
  // Inserting at the lower bound keeps the list sorted, and the first spelling stays: after
  // "Yield", "YIELD" adds nothing.
  auto At = std::lower_bound(FIdentifiers.begin(), FIdentifiers.end(), Text,
                             [](const std::string& A, const std::string& B) { return CompareTextFold(A, B) < 0; });
  if (At == FIdentifiers.end() || CompareTextFold(*At, Text) != 0) FIdentifiers.insert(At, Text);
}

TToken& TAbstractParser::GetTokenAt(int I) {
  if (I < 0 || I >= TokenCount()) throw Exception(TokenIndexError("GetTokenAt"));
  FCurrentIndex = I;
  return *FTokens[static_cast<std::size_t>(I)];
}

// The old token is destroyed, so a reference to it from GetTokenAt must not be used afterwards.
// Kind is taken as given, and Identifiers keeps its content.
void TAbstractParser::ReplaceToken(int I, std::string Text, int Kind) {
  if (I < 0 || I >= TokenCount()) throw Exception(TokenIndexError("ReplaceToken"));
  FTokens[static_cast<std::size_t>(I)] = std::make_unique<TToken>(std::move(Text), Kind);
}

// Blanks were dropped by the scan, so "a + b" comes back as "a+b" followed by the code 0.
std::string TAbstractParser::GetText() const {
  std::string S;
  for (const auto& T : FTokens) S += T->Text;
  return S;
}

void TAbstractParser::ClearTokens() {
  FTokens.clear();
  FIdentifiers.clear();
}

void TAbstractParser::Clear() { ClearTokens(); }

// ---- TExpressionParser ----------------------------------------------------------------------

bool TExpressionParser::GetToken(std::u32string_view Line, int& Pos, std::string& Text) {
  const int Len = static_cast<int>(Line.size());
  // Gives 0 outside the line, so the loops below can look ahead without testing for the end.
  auto At = [&](int P) -> char32_t { return P >= 1 && P <= Len ? Line[static_cast<std::size_t>(P - 1)] : 0; };
  auto Step = [&] {
    if (Pos + 1 > ParserMaxScanPos) throw EIntOverflow();
    ++Pos;
  };
  auto Take = [&] {
    Text += Utf8Encode(At(Pos));
    Step();
  };
  auto Fail = [&]() -> bool {
    throw Exception("Expressão: \"" + Utf8Encode(Line) + "\" Posição " + IntegerToStr(Pos) +
                    "\rErro: Elemento não reconhecido");
  };

  Text.clear();
  while (Pos <= Len && At(Pos) == ' ') Step();
  if (Pos > Len) return false;
  const char32_t C = At(Pos);
  if (C == 0 || C == '&' || C == '(' || C == ')' || C == '+' || C == ';' || C == '=') {
    Take();
    return true;
  }
  if (!OperatorSecondChars(C).empty()) {
    // The longer operator wins: "<=>" gives "<=" and then ">".
    Take();
    if (Pos <= Len && OperatorSecondChars(C).find(At(Pos)) != std::u32string_view::npos) Take();
    return true;
  }
  if (IsLetter(C)) {
    // One round per dotted part. "A.5" fails with Pos at 3, on the digit after the point.
    for (;;) {
      while (IsLetter(At(Pos)) || IsDigitChar(At(Pos))) Take();
      if (At(Pos) != '.') return true;
      Take();
      if (!IsLetter(At(Pos))) return Fail();   // a dotted name goes on with a letter or "_"
    }
  }
  if (IsDigitChar(C)) {
    while (IsDigitChar(At(Pos))) Take();
    if (At(Pos) != '.') return true;
    Take();
    if (!IsDigitChar(At(Pos))) return Fail();   // the point needs a digit after it
    while (IsDigitChar(At(Pos))) Take();
    return true;
  }
  return Fail();
}
