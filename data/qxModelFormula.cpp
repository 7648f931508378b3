/*
 * Turns a model formula into a list of term names in three steps that must run in order: Scan cuts
 * the text into tokens and collects the names, Check walks the grammar without building, and Build
 * walks the same grammar again, now combining term lists on a stack. Because Check has passed,
 * Build pops the stack without testing it. Each operator's result goes through Combine and then
 * Normalise, so the next operator starts from a list without repeats. ParseModel hands over the
 * terms and names before it checks the bracketed definitions.
 */
#include "qxModelFormula.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "SysUtilsEx.h"
#include "qxAvaliator.h"
#include "qxDataSet.h"
#include "qxTerms.h"

namespace {

// Token classes.
enum : std::uint8_t { tcName = 0, tcOperator = 1, tcWord = 2, tcOpen = 3, tcClose = 4, tcEnd = 5 };

struct TModelToken {
  int Pos;            // 1-based position in the text
  std::uint8_t Class;
  std::string Text;   // the scanned text (the bracketed text without its brackets)
};

// Positions are held in one byte: stepping to the 256th is an overflow.
constexpr int MaxPosition = 255;

// Crossing and multiplying give exponentially many terms (A*B*...*L, twelve factors, builds
// 6141 before repeats are dropped); a list above this is refused before it is built.
constexpr std::size_t MaxCombinedTerms = 4096;

// Folds a to z alone; an accented letter stays as it is, fails IsFormulaLetter and can therefore
// stand only inside brackets.
char32_t UpAscii(char32_t C) { return (C >= U'a' && C <= U'z') ? C - U'a' + U'A' : C; }
bool IsFormulaLetter(char32_t C) { return C >= U'A' && C <= U'Z'; }
bool IsFormulaDigit(char32_t C) { return C >= U'0' && C <= U'9'; }

using TTermNames = std::vector<std::string>;

bool HasFactor(const std::vector<std::string>& Factors, const std::string& F) {
  return std::find(Factors.begin(), Factors.end(), F) != Factors.end();
}

// B occurs in A when every factor of B is a factor of A (a factor "A" does not occur in "AB").
bool Occurs(const std::string& B, const std::string& A) {
  const std::vector<std::string> FA = TermNameFactors(A);
  for (const std::string& F : TermNameFactors(B))
    if (!HasFactor(FA, F)) return false;
  return true;
}

// Returns the raw list, repeats included; Level normalises it afterwards. The count is taken
// before anything is built, and for the removing operators it is just an upper bound. Eleven
// crossed factors pass, as the last step builds 3 * 1023 = 3069 terms; the twelfth would need 3 *
// 2047 = 6141.
TTermNames Combine(const std::string& Op, const TTermNames& A, const TTermNames& B) {
  const std::size_t Count = Op == "." ? A.size() * B.size() : Op == "*" ? 3 * A.size() * B.size() : A.size() + B.size();
  if (Count > MaxCombinedTerms) throw EqxModel("Modelo com termos demais: " + std::to_string(Count));
  TTermNames R;
  if (Op == "+") {
    R = A;
    R.insert(R.end(), B.begin(), B.end());
  } else if (Op == ".") {
    for (const auto& a : A)
      for (const auto& b : B) R.push_back(a + "." + b);
  } else if (Op == "*") {
    // A*B*C arrives here as {A, B, A.B} and {C} and gives A, C, A.C, B, C, B.C, A.B, C, A.B.C;
    // Normalise then drops the second and third C.
    for (const auto& a : A)
      for (const auto& b : B) {
        R.push_back(a);
        R.push_back(b);
        R.push_back(a + "." + b);
      }
  } else if (Op == "/") {
    // For (A*B)/C the left list is A, B, A.B, its joined factors are A.B, and the result is A, B,
    // A.B, A.B.C.
    R = A;
    std::vector<std::string> F;
    for (const auto& a : A)
      for (const auto& f : TermNameFactors(a))
        if (!HasFactor(F, f)) F.push_back(f);
    std::string Joined;
    for (const auto& f : F) Joined += (Joined.empty() ? "" : ".") + f;
    for (const auto& b : B) R.push_back(Joined + "." + b);
  } else if (Op == "-") {
    // Terms are compared as text, so the order of factors matters: B.A does not remove A.B.
    for (const auto& a : A)
      if (std::find(B.begin(), B.end(), a) == B.end()) R.push_back(a);
  } else if (Op == "-*") {
    // {A, B, A.B, C} -* {B} leaves A and C, since B occurs in itself and in A.B.
    for (const auto& a : A)
      if (std::none_of(B.begin(), B.end(), [&](const std::string& b) { return Occurs(b, a); })) R.push_back(a);
  } else if (Op == "-/") {
    // The test b != a spares the named term itself: {A, B, A.B, C} -/ {B} leaves A, B and C.
    for (const auto& a : A)
      if (std::none_of(B.begin(), B.end(), [&](const std::string& b) { return b != a && Occurs(b, a); }))
        R.push_back(a);
  }
  return R;
}

// Drops repeated factors first, because that can make two terms equal: A.B.A and B.A both end as
// B.A, and the set then keeps the first.
void Normalise(TTermNames& Terms, bool OrderByDegree) {
  for (std::string& T : Terms) {
    const std::vector<std::string> F = TermNameFactors(T);
    std::string Kept;
    for (std::size_t i = 0; i < F.size(); ++i)
      if (std::find(F.begin() + static_cast<std::ptrdiff_t>(i) + 1, F.end(), F[i]) == F.end())
        Kept += (Kept.empty() ? "" : ".") + F[i];
    T = Kept;
  }
  // Equal without regard to case is equal after case folding: one set lookup per term keeps
  // long lists linear.
  TTermNames Unique;
  std::set<std::string> Seen;
  for (const std::string& T : Terms)
    if (Seen.insert(FoldCase(T)).second) Unique.push_back(T);
  // The number of dots is the degree less one; the stable sort leaves terms of equal degree in the
  // order the operators produced.
  if (OrderByDegree)
    std::stable_sort(Unique.begin(), Unique.end(), [](const std::string& X, const std::string& Y) {
      return std::count(X.begin(), X.end(), '.') < std::count(Y.begin(), Y.end(), '.');
    });
  Terms = std::move(Unique);
}

class TModelParser {
public:
  TModelParser(std::string_view Text, bool OrderByDegree) : FOrderByDegree(OrderByDegree) {
    FOriginal = Utf8Decode(Text);
    // The added ";" guarantees a closing tcEnd token, so the token list is never empty. FOriginal
    // stays without it for the error message.
    FSource = FOriginal + U";";
  }

  void Scan();
  // The grammar check; the code of the outermost failing rule, 0 when the formula is sound.
  int Check();
  // The terms of the formula (Check must have passed).
  TTermNames Build();

  std::vector<TqxModelName> Names;

private:
  [[noreturn]] void ScanError(int Pos) const;
  void Step(int& Pos) const;
  void AddName(const std::string& Text, bool Definition);

  const TModelToken& Current() const { return FTokens[static_cast<std::size_t>(FIndex)]; }
  // An empty Text matches a token of the class whatever it says.
  bool CurrentIs(std::uint8_t Class, std::string_view Text = {}) const {
    return Current().Class == Class && (Text.empty() || Current().Text == Text);
  }
  // Stays on the last token instead of running past it, which keeps Current valid at the end of
  // the formula.
  void Next() {
    if (FIndex + 1 < static_cast<int>(FTokens.size())) ++FIndex;
  }

  bool Expression();
  bool Term1();
  bool Term2();
  bool Term3();
  bool Primary();
  // One left-associative level: Operand, then any number of an operator of Ops and Operand.
  bool Level(bool (TModelParser::*Operand)(), std::initializer_list<std::string_view> Ops);
  // Each enclosing rule overwrites the code as the failure travels outwards: in A+(B+) the missing
  // name sets 1004, then the parenthesis replaces it with 1008.
  bool Fail(int Code) {
    FCode = Code;
    return false;
  }

  bool FOrderByDegree;
  std::u32string FOriginal;
  std::u32string FSource;
  std::vector<TModelToken> FTokens;
  int FIndex = 0;
  int FCode = 0;
  bool FBuilding = false;
  int FSilent = 0;   // > 0 inside a word's parentheses: nothing is built there
  // One term list per operand still waiting for its operator, the right operand on top.
  std::vector<TTermNames> FStack;
};

void TModelParser::ScanError(int Pos) const {
  // The text as the scan left it: upper case up to the character after the offending one.
  std::u32string Shown = FOriginal;
  // Pos is 1-based, so Pos + 1 characters reach one past the offending one: "ab?cd" fails at 3 and
  // is shown as "AB?Cd".
  for (int i = 0; i < std::min<int>(Pos + 1, static_cast<int>(Shown.size())); ++i)
    Shown[static_cast<std::size_t>(i)] = UpAscii(Shown[static_cast<std::size_t>(i)]);
  throw EqxModel("Erro no modelo < " + Utf8Encode(Shown) + " >\rPosição: " + std::to_string(Pos));
}

// With the end mark, 253 characters leave Pos at 255 after the last step; a 254th would bring it
// to 256 and raise.
void TModelParser::Step(int& Pos) const {
  if (++Pos > MaxPosition) throw EIntOverflow();
}

// The first appearance decides both the spelling kept and the Definition flag.
void TModelParser::AddName(const std::string& Text, bool Definition) {
  for (const TqxModelName& N : Names)
    if (SameTextFold(N.Text, Text)) return;
  Names.push_back({Text, Definition});
}

void TModelParser::Scan() {
  const int Len = static_cast<int>(FSource.size());
  // Takes a 1-based position and upper-cases on reading, which is why the letter test needs to
  // know capitals alone.
  auto At = [&](int P) -> char32_t { return P <= Len ? UpAscii(FSource[static_cast<std::size_t>(P - 1)]) : U'\0'; };
  int Pos = 1;
  while (Pos <= Len) {
    const char32_t C = At(Pos);
    const int Start = Pos;
    std::u32string Text;
    bool Bracketed = false;
    // The blank is the one character skipped between tokens; a tab or line break ends in
    // ScanError.
    if (C == U' ') {
      Step(Pos);
      continue;
    }
    if (C == U'(' || C == U')' || C == U'+' || C == U';') {
      Text = C;
      Step(Pos);
    } else if (C == U'*' || C == U'-' || C == U'.') {
      Text = C;
      Step(Pos);
      const char32_t D = At(Pos);
      // Two-character operators are taken whole. "**" and ".." become tokens too, but no grammar
      // level lists them, so A**B stops after A and gives 1001.
      if ((C == U'*' && D == U'*') || (C == U'-' && (D == U'*' || D == U'/')) || (C == U'.' && D == U'.')) {
        Text += D;
        Step(Pos);
      }
    } else if (C == U'/') {
      Text = C;
      Step(Pos);
      if (At(Pos) == U'/') Step(Pos);   // "//" reads as "/"
    } else if (IsFormulaLetter(C) || C == U'_') {
      while (Pos <= Len && (IsFormulaLetter(At(Pos)) || IsFormulaDigit(At(Pos)) || At(Pos) == U'_')) {
        Text += At(Pos);
        Step(Pos);
      }
    } else if (C == U'[') {
      // The closing bracket must lie in the formula itself, not in the appended end mark.
      int Close = Pos + 1;
      while (Close < Len && FSource[static_cast<std::size_t>(Close - 1)] != U']') ++Close;
      if (Close >= Len) ScanError(Pos);
      Step(Pos);
      while (Pos < Close) {
        Text += At(Pos);
        Step(Pos);
      }
      Step(Pos);
      Bracketed = true;
    } else {
      ScanError(Pos);
    }

    const std::string S = Utf8Encode(Text);
    std::uint8_t Class;
    // Tested before the words and signs, so that "[I]" stays a name and is not taken for the word
    // I.
    if (Bracketed) {
      Class = tcName;
      // The text is upper-cased by now, so a bare "i" is also the word and needs a "(" after it.
      AddName(S, true);
    } else if (S == "POLY" || S == "I") {
      Class = tcWord;
    } else if (IsFormulaLetter(Text[0])) {
      Class = tcName;
      AddName(S, false);
    } else if (S == "(") {
      Class = tcOpen;
    } else if (S == ")") {
      Class = tcClose;
    } else if (S == ";") {
      Class = tcEnd;
    } else {
      Class = tcOperator;
    }
    FTokens.push_back({Start, Class, S});
  }
}

int TModelParser::Check() {
  FIndex = 0;
  FCode = 0;
  FBuilding = false;
  // Expression stops at the first token it cannot use; anything but the end mark there, as in
  // "A)", is left-over text. On failure Fail has already set the code.
  if (Expression() && !CurrentIs(tcEnd)) FCode = 1001;
  return FCode;
}

TTermNames TModelParser::Build() {
  FIndex = 0;
  FCode = 0;
  FBuilding = true;
  FStack.clear();
  Expression();
  TTermNames Result = FStack.empty() ? TTermNames{} : std::move(FStack.back());
  FStack.clear();
  return Result;
}

// Looping instead of recursing on the right makes operators group from the left: A-B-C is (A-B)-C.
// An operator of another level ends the loop and is left for the caller to judge.
bool TModelParser::Level(bool (TModelParser::*Operand)(), std::initializer_list<std::string_view> Ops) {
  if (!(this->*Operand)()) return false;
  for (;;) {
    if (Current().Class != tcOperator) return true;
    const std::string Op = Current().Text;
    if (std::find(Ops.begin(), Ops.end(), Op) == Ops.end()) return true;
    Next();
    if (!(this->*Operand)()) return false;
    if (FBuilding && FSilent == 0) {
      // The right operand was pushed last and comes off first; swapping the two would change what
      // "-" and "/" mean.
      TTermNames B = std::move(FStack.back());
      FStack.pop_back();
      TTermNames A = std::move(FStack.back());
      FStack.pop_back();
      TTermNames R = Combine(Op, A, B);
      Normalise(R, FOrderByDegree);
      FStack.push_back(std::move(R));
    }
  }
}

// The chain of levels sets the precedence, loosest first: A+B*C/D.E is read as A+(B*(C/(D.E))).
bool TModelParser::Expression() { return Level(&TModelParser::Term1, {"+", "-", "-/", "-*"}); }
bool TModelParser::Term1() { return Level(&TModelParser::Term2, {"*"}); }
bool TModelParser::Term2() { return Level(&TModelParser::Term3, {"/"}); }
bool TModelParser::Term3() { return Level(&TModelParser::Primary, {"."}); }

bool TModelParser::Primary() {
  if (CurrentIs(tcName)) {
    if (FBuilding && FSilent == 0) FStack.push_back({Current().Text});
    Next();
    return true;
  }
  if (CurrentIs(tcWord)) {
    const std::string Word = Current().Text;
    Next();
    if (!CurrentIs(tcOpen)) return Fail(1002);
    Next();
    // The term's name: the word around the names and operators up to the first ")".
    std::string Name = Word + "(";
    for (std::size_t k = static_cast<std::size_t>(FIndex); k < FTokens.size() && FTokens[k].Class != tcClose; ++k)
      if (FTokens[k].Class == tcName || FTokens[k].Class == tcOperator) Name += FTokens[k].Text;
    Name += ")";
    // A counter, not a flag, because words nest: in I(POLY(A)+B) the end of POLY brings it from 2
    // to 1, and B still builds nothing.
    ++FSilent;
    const bool Inner = Expression();
    --FSilent;
    if (!Inner) return Fail(1002);
    if (!CurrentIs(tcClose)) return Fail(1003);
    Next();
    // Only the outermost word gets here with FSilent at 0 and pushes its single term; names inside
    // it were already recorded by Scan.
    if (FBuilding && FSilent == 0) FStack.push_back({Name});
    return true;
  }
  // Pushes nothing itself: the inner Expression has left its list on the stack as this operand.
  if (CurrentIs(tcOpen)) {
    Next();
    if (!Expression()) return Fail(1008);
    if (!CurrentIs(tcClose)) return Fail(1003);
    Next();
    return true;
  }
  return Fail(1004);
}

// The bracketed definitions: NAME := expression, each name once, each expression compiled over
// the data set's columns when there is one.
void CheckDefinitions(const std::vector<TqxModelName>& Names, const TqxDataSet* DataSet) {
  std::set<std::string> Defined;
  std::unique_ptr<TAvaliator> Ev;
  if (DataSet) {
    Ev = std::make_unique<TAvaliator>();
    // The 0.0 is a placeholder, as expressions are compiled here against the column names and no
    // data row is read.
    for (int j = 1; j <= DataSet->GetNCols(); ++j) Ev->GetTabVar()->AddNumeric(DataSet->GetColName(j), 0.0);
  }
  for (const TqxModelName& N : Names) {
    if (!N.Definition) continue;
    // The first ":=" splits the text: "X2 := X*X" gives the target X2, once trimmed, and the
    // expression after the two sign characters.
    const std::size_t Assign = N.Text.find(":=");
    if (Assign == std::string::npos)
      throw Exception("Falta o Operador de Atribuição < := > na Expressão: " + N.Text);
    const std::string Target = TrimBlanks(std::string_view(N.Text).substr(0, Assign));
    if (!IsValidDottedName(Target)) throw Exception("< " + Target + " > não é uma Variável Válida");
    if (!Defined.insert(FoldCase(Target)).second) throw Exception("Variável redefinida: " + Target);
    if (Ev) Ev->SetExpression(std::string_view(N.Text).substr(Assign + 2));
  }
}

}  // namespace

void ParseModel(std::string_view Text, std::unique_ptr<TqxTermList>& Terms, std::vector<TqxModelName>& Names,
                bool OrderByDegree, const TqxDataSet* DataSet) {
  if (Text.empty()) throw EqxModel("Modelo não especificado");
  TModelParser Parser(Text, OrderByDegree);
  Parser.Scan();
  if (const int Code = Parser.Check(); Code != 0) RaiseCodedError(Code);
  const TTermNames List = Parser.Build();

  // Filled apart and moved at the end, so an exception up to there leaves the caller's Terms
  // alone. A formula such as A-A yields an empty list, not a null pointer.
  auto Result = std::make_unique<TqxTermList>();
  for (const std::string& T : List) Result->AddTerm(T, std::make_unique<TqxTerm>());
  Terms = std::move(Result);
  // Must precede the check, which reads the caller's Names; the parser's own list has been moved
  // from.
  Names = std::move(Parser.Names);
  CheckDefinitions(Names, DataSet);
}
