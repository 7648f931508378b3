/*
 * Cuts a byte buffer into tokens and pieces, using 1-based positions. NextToken, GetToken and
 * SubVec move the caller's Pos, so passing the same variable again resumes where the last call
 * ended. Tokens cuts the whole text at once, and ToDFVec builds its numbers on that.
 */
#include "qxCVec.h"
#include "qxGlib.h"
#include "qxVec.h"

TqxCharSet::TqxCharSet(std::string_view Chars) {
  for (char C : Chars) Include(C);
}

char TqxCVec::GetChar(int Pos) const {
  // A zero byte in the text gives the same result as a position outside it, so the loops below
  // test Pos against GetLen as well.
  if (Pos < 1 || Pos > GetLen()) return '\0';
  return Text[static_cast<std::size_t>(Pos - 1)];
}

std::string TqxCVec::Copy(int From, int Count) const {
  // Moving From up does not shorten Count: Copy(-2, 3) returns the first three characters.
  if (From < 1) From = 1;
  if (Count <= 0 || From > GetLen()) return {};
  return Text.substr(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(Count));
}

void TqxCVec::Append(std::string_view S) { Text.append(S); }

void TqxCVec::ReadFromText(std::istream& F, char Terminator, const TqxCharSet& Ignore) {
  std::string Chunk;
  for (int C = F.get(); C != std::char_traits<char>::eof(); C = F.get()) {
    const char Ch = static_cast<char>(C);
    if (!Ignore.Contains(Ch)) Chunk += Ch;
    if (Ch == Terminator) break;
  }
  Text += Chunk;
}

// On "a,," with Pos 2 and a comma delimiter, Pos stops at 3 and the token is empty. The empty
// token, not Pos, tells that nothing is left.
void TqxCVec::NextToken(const TqxCharSet& Delimiters, int& Pos, std::string& Token) const {
  if (Pos < 1) Pos = 1;
  while (Pos < GetLen() && Delimiters.Contains(GetChar(Pos))) ++Pos;
  Token.clear();
  while (Pos <= GetLen() && !Delimiters.Contains(GetChar(Pos))) Token += GetChar(Pos++);
}

// On the same "a,," with Pos 2, Pos ends at 4, one past the text.
void TqxCVec::GetToken(int& Pos, const TqxCharSet& Delimiters, std::string& Token) const {
  if (Pos < 1) Pos = 1;
  while (Pos <= GetLen() && Delimiters.Contains(GetChar(Pos))) ++Pos;
  Token.clear();
  while (Pos <= GetLen() && !Delimiters.Contains(GetChar(Pos))) Token += GetChar(Pos++);
}

// Leading delimiters are not skipped, so empty fields survive: "a,,b" yields "a", an empty piece
// and "b".
std::unique_ptr<TqxCVec> TqxCVec::SubVec(const TqxCharSet& Delimiters, int& Pos) const {
  if (Pos < 1) Pos = 1;
  auto Piece = std::make_unique<TqxCVec>();
  const int Start = Pos;
  while (Pos <= GetLen() && !Delimiters.Contains(GetChar(Pos))) ++Pos;
  Piece->Append(Copy(Start, Pos - Start));
  if (Pos <= GetLen()) ++Pos;  // past the delimiter
  return Piece;
}

std::vector<std::string> TqxCVec::Tokens(const TqxCharSet& Delimiters) const {
  std::vector<std::string> List;
  std::string Token;
  for (char C : Text) {
    if (Delimiters.Contains(C)) {
      if (!Token.empty()) List.push_back(std::move(Token));
      // A moved-from string has an unspecified value, so it is cleared before the next token is
      // collected.
      Token.clear();
    } else {
      Token += C;
    }
  }
  if (!Token.empty()) List.push_back(std::move(Token));
  return List;
}

std::unique_ptr<TqxDFVec> TqxCVec::ToDFVec() const {
  static const TqxCharSet Separators(std::string_view("\t\n\r \"(),=\\"));
  std::vector<double> Values;
  for (const std::string& Token : Tokens(Separators)) Values.push_back(StrToValue(Token));
  return TqxDFVec::CreateFromArray(Values);
}

bool TqxCVec::FileHasChar(std::istream& F, char Ch, int MaxCount) {
  int Count = 0;
  char Last = '\0';
  while (Count < MaxCount) {
    const int C = F.get();
    if (C == std::char_traits<char>::eof()) break;
    ++Count;
    Last = static_cast<char>(C);
    if (Last == Ch) break;
  }
  // Reading to the end sets the stream's fail state, under which seekg would do nothing; it has to
  // be cleared first.
  F.clear();
  F.seekg(0);
  // Last starts as character 0, so without the count an empty stream would seem to contain that
  // character.
  return Count > 0 && Last == Ch;
}
