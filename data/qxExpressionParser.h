#pragma once
// Splitting expression texts into classified tokens without evaluating them, so that callers can
// rewrite names (term names into mean-square names, factor levels into level numbers) and put the
// text back together. TAbstractParser holds the source lines, the word lists that decide token
// classes, the tokens and the identifiers found; TExpressionParser scans with the token grammar
// of the expression language. Letters keep their case.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Token classes.
enum TTokenClass : int {
  tkInteger = 0,      // first character a digit, no "."
  tkReal = 1,         // first character a digit, with a "."
  tkFunction = 2,     // a word of Functions
  tkSeparator = 3,    // "(", ")" or ";"
  tkBrace = 4,        // "{"
  tkReserved = 5,     // a word of Reserved
  tkOperator = 6,     // a word of Operators
  tkIdentifier = 7,   // first character a letter or "_"
  tkOtherWord = 8,    // a word of OtherWords
  tkLineEnd = 9       // empty, or the line-end character (code 0)
};

class TToken {
public:
  TToken(std::string Text, int Kind) : Kind(Kind), Text(std::move(Text)) {}
  int Kind;
  std::string Text;
  const std::string& GetText() const noexcept { return Text; }
};

class TAbstractParser {
public:
  TAbstractParser() = default;
  virtual ~TAbstractParser() = default;
  TAbstractParser(const TAbstractParser&) = delete;
  TAbstractParser& operator=(const TAbstractParser&) = delete;

  // Word lists that decide classes 2, 8, 6 and 5 (compared without regard to case).
  std::vector<std::string> Functions;
  std::vector<std::string> OtherWords;
  std::vector<std::string> Operators;
  std::vector<std::string> Reserved;
  // The source lines.
  std::vector<std::string> Lines;

  // The identifiers of the last parse, sorted without regard to case, without repeats.
  const std::vector<std::string>& Identifiers() const noexcept { return FIdentifiers; }
  // Index of the token last read through GetTokenAt; -1 at creation.
  int CurrentIndex() const noexcept { return FCurrentIndex; }

  // Empties the tokens and identifiers, then reads every line (with the line-end character,
  // code 0, appended) token by token. A character that no token can begin raises Exception
  // "Expressão: \"<line>\" Posição <n>\rErro: Elemento não reconhecido" (the line with its code 0,
  // n 1-based); a token in no class raises Exception "Tipo do Elemento desconhecido: \"<text>\"";
  // a line of more than 253 characters raises EIntOverflow. Tokens read before an error stay.
  void Parse();
  // Reads one token of Line (code points) from the 1-based Pos, moving Pos past it; true when a
  // token was read.
  virtual bool GetToken(std::u32string_view Line, int& Pos, std::string& Text) = 0;

  int TokenCount() const noexcept { return static_cast<int>(FTokens.size()); }
  // Token I (0-based), which becomes the current one; a bad index raises Exception
  // "Método <GetTokenAt>.\r\nÍndice do Token Inválido".
  TToken& GetTokenAt(int I);
  // Puts a new token in place of token I; a bad index raises Exception
  // "Método <ReplaceToken>.\r\nÍndice do Token Inválido".
  void ReplaceToken(int I, std::string Text, int Kind);
  // The token texts joined without separators (the line-end characters included).
  std::string GetText() const;
  void ClearTokens();   // frees the tokens and empties Identifiers
  void Clear();         // the same

protected:
  // The class of a token text; adds identifiers to Identifiers.
  int Classify(const std::string& Text);

private:
  void AddIdentifier(const std::string& Text);
  std::vector<std::string> FIdentifiers;
  std::vector<std::unique_ptr<TToken>> FTokens;
  int FCurrentIndex = -1;
};

// The characters that may follow C in a two-character operator of the expression language
// ("<=", "<>", ">=", "><", "@/", "^=", "||", "##", "#/", "**", "-/", "//"); empty when C starts
// none. Shared by this scanner and the evaluator's.
std::u32string_view OperatorSecondChars(char32_t C);

class TExpressionParser : public TAbstractParser {
public:
  // Blanks are skipped; "&", "(", ")", "+", ";", "=" and the line end are one-character tokens;
  // "<" "<=" "<>", ">" ">=" "><", "@" "@/", "^" "^=", "|" "||", "#" "##" "#/", "*" "**",
  // "-" "-/", "/" "//" take the longer form when it is there; identifiers are letters, digits,
  // "_" and dotted parts ("A.B"); numbers are digits with an optional "." and digits.
  bool GetToken(std::u32string_view Line, int& Pos, std::string& Text) override;
};
