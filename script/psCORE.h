#pragma once
// The core of the script engine: tokens and the scanner, symbol tables and scopes, bytecode and
// the virtual machine. Plain C++: no Qt here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "psBase.h"

// ---- Tokens and scanner --------------------------------------------------------------------

enum TTokenKind : std::uint8_t {
  tkInteger = 0, tkReal = 1, tkFunction = 2, tkProcedure = 3, tkDelimiter = 4, tkBrace = 5, tkString = 6,
  tkOperator = 8, tkIdentifier = 9, tkReserved = 10, tkClass = 11, tkEnd = 12
};

struct TToken {
  TTokenKind Kind = tkEnd;
  std::string Text;  // upper case (ASCII) except string literals, which keep case and quotes
  int Line = 0;      // 1-based
  int Col = 0;       // 1-based code point where the scan for this token began
};

// The token list and the cursor over it; the character recogniser is ScanToken.
class TAbstractScanner {
public:
  // Uses Lib for classification, or a private TLib of its own when Lib is null.
  explicit TAbstractScanner(TLib* ALib = nullptr);
  virtual ~TAbstractScanner() = default;
  TAbstractScanner(const TAbstractScanner&) = delete;
  TAbstractScanner& operator=(const TAbstractScanner&) = delete;

  TLib* Lib;
  std::vector<std::string> ReservedWords;
  std::vector<std::string> Source;  // UTF-8 lines
  std::vector<TToken> Tokens;
  int Current = -1;
  TToken EndToken;
  int State = 0;
  int TokenStart = 0;                          // 1-based code point where the current scan began
  std::vector<std::string>* Errors = nullptr;  // lent by the host; lexical messages go here

  void SetSource(const std::vector<std::string>& Lines) { Source = Lines; }
  // Scans every line of Source into Tokens. "Token < %s > não reconhecido" (Exception) stops it.
  void Tokenize();
  const TToken& First();
  void Advance();
  const TToken& TokenAt(int Index) const;
  const TToken& CurrentToken() const { return TokenAt(Current); }
  // Advances to the first token (the current one included) whose text is one of Words.
  void SkipTo(const std::vector<std::string>& Words);
  void ClearTokens();

protected:
  // Scans one token of Line (code points, with 0 appended) from Pos (1-based); true with Text
  // when a token was read. Always advances Pos.
  virtual bool ScanToken(const std::u32string& Line, int LineNo, int& Pos, std::string& Text) = 0;
  void AddError(std::string Msg) {
    if (Errors) Errors->push_back(std::move(Msg));
  }
  TTokenKind Classify(std::string& Text) const;

private:
  std::unique_ptr<TLib> FOwnLib;
};

class TPascalScanner : public TAbstractScanner {
public:
  using TAbstractScanner::TAbstractScanner;

protected:
  bool ScanToken(const std::u32string& Line, int LineNo, int& Pos, std::string& Text) override;
};
