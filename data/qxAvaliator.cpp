/*
 * Compiles an expression into a postfix list of steps and runs it on an operand stack, reading
 * variables from a table. SetExpression tokenizes the text, parses it by precedence and works out
 * the result's kind; Evaluate can then run the same steps repeatedly as the table's values change.
 * Variables are bound by table position at compile time. Coded errors are raised while compiling
 * but come back inside the result while evaluating. TFunctions keeps a list of evaluators, each
 * with its own table and variable "x".
 */
#include "qxAvaliator.h"

#include <utility>

#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxExpressionParser.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxVec.h"

namespace {

const char* const NoTableMessage =
    "Nenhuma Tabela de Variáveis Associada ao Avaliador.Use o método SetTabVar() do Avaliador";

// Positions in the text are held in one byte: a scan may not step to the 256th position.
constexpr int MaxScanPos = 255;
// The name reported with code 1006 keeps this many characters.
constexpr std::size_t UnknownNameSize = 15;

bool IsDigit(char32_t C) { return C >= '0' && C <= '9'; }
bool IsIdentChar(char32_t C) { return IsIdentStart(C) || IsDigit(C); }

bool IsOperatorStart(char32_t C) {
  switch (C) {
    case '#': case '&': case '*': case '+': case '-': case '/': case '<': case '=': case '>':
    case '@': case '^': case '`': case '|': return true;
    default: return false;
  }
}

struct TOpLevel {
  const char* Text;
  TExprBinOp Op;
};

// Infix operators of each precedence level, lowest first (levels 1 to 7).
const std::vector<std::vector<TOpLevel>> LevelOps{
    {{"|", boOr}},
    {{"&", boAnd}},
    {{"<", boLT}, {"<=", boLE}, {">", boGT}, {">=", boGE}, {"=", boEQ}, {"^=", boNE}},
    {{"||", boJoinAcross}, {"//", boJoinDown}},
    {{"+", boAdd}, {"-", boSub}},
    {{"*", boMul}, {"/", boDiv}},
    {{"#", boElemMul}, {"<>", boMax}, {"><", boMin}, {"#/", boNone}, {"@/", boHorKron}, {"@", boKron}},
};
// One more than the number of rows in LevelOps: ParseLevel climbs through the rows and hands over
// to ParseUnary here, so a new row needs this raised too.
constexpr int UnaryLevel = 8;

}  // namespace

int FunctionCode(std::string_view Name) {
  for (int i = 0; i < FunctionCount; ++i)
    if (Name == FunctionNames[static_cast<std::size_t>(i)]) return i;
  return -1;
}

bool IsComparisonOp(std::string_view Text) {
  return Text == "<" || Text == ">" || Text == "<=" || Text == ">=" || Text == "=" || Text == "^=";
}

// ---- TEvalResult ----------------------------------------------------------------------------

void TEvalResult::CheckKind(std::uint8_t Wanted, const char* KindName) const {
  if (Kind() != Wanted) throw Exception(std::string("O resultado da operação não é do tipo ") + KindName);
}

double TEvalResult::AsFloat() const {
  CheckKind(vtNumeric, "FLOAT");
  return FOperand.Value;
}

TqxMatrix* TEvalResult::AsMatrix() const {
  CheckKind(vtMatrix, "MATRIZ");
  return FOperand.Matrix();
}

TqxDFVec* TEvalResult::AsVector() const {
  CheckKind(vtVector, "VETOR");
  return FOperand.Vector();
}

std::string TEvalResult::AsString() const { return FormatFloat(AsFloat(), 15, 0); }

std::unique_ptr<TqxMatrix> TEvalResult::TakeMatrix() {
  CheckKind(vtMatrix, "MATRIZ");
  std::unique_ptr<TqxMatrix> M = FOperand.TakeMatrix();
  // The object now belongs to the caller; a failure with code 0 takes its place so the result
  // stops presenting itself as a matrix.
  FOperand = TEvalOperand::Failure(0);
  return M;
}

std::unique_ptr<TqxDFVec> TEvalResult::TakeVector() {
  CheckKind(vtVector, "VETOR");
  std::unique_ptr<TqxDFVec> V = FOperand.TakeVector();
  FOperand = TEvalOperand::Failure(0);
  return V;
}

// ---- TAvaliator: table ----------------------------------------------------------------------

TAvaliator::TAvaliator() : FOwnTabVar(std::make_unique<TqxTabVar>()) { FTabVar = FOwnTabVar.get(); }

TAvaliator::~TAvaliator() {
  // Objects of the last result may be borrowed from the own table: let go of them first.
  FResult.FOperand = TEvalOperand();
  FStack.clear();
}

// Only the pointer is stored, so the table must outlive its use here. The compiled steps stay as
// they are and will look up their positions in the new table; with null, Evaluate raises
// NoTableMessage.
void TAvaliator::SetTabVar(TqxTabVar* Table) { FTabVar = Table; }

void TAvaliator::ClearCompiled() {
  FTokens.clear();
  FNumbers.clear();
  FProgram.clear();
  FCompiled = false;
}

// ---- TAvaliator: compilation ----------------------------------------------------------------

void TAvaliator::SetExpression(std::string_view Text) {
  if (Text == FExpression) return;
  if (!FTabVar) throw EExpectedTabSim(NoTableMessage);
  ClearCompiled();
  FErrorCode = 0;
  FUnknownName.clear();
  // Every compilation starts afresh: an error never depends on an earlier text.
  FFurthestPos = -1;
  FPendingError = 0;
  FTokenIndex = -1;
  FTokenPos = 0;
  FExpression = UpperFold(Text) + ";";
  FExprLength = Utf8Length(FExpression);
  try {
    Tokenize();
  } catch (...) {
    // FErrorCode is still 0 on this path, so a later Evaluate finds nothing compiled and reports
    // 1004.
    ClearCompiled();
    FExpression.clear();
    FExprLength = 0;
    throw;
  }
  // An unknown name has already set 1006, and the parser is not run on the partial token list.
  // Otherwise the parser's last pending code is reported: "2+" gives 1004, "(2" gives 1003 and "2
  // 3" gives 1001.
  if (FErrorCode == 0 && !ParseStatement()) FErrorCode = FPendingError != 0 ? FPendingError : 1001;
  if (FErrorCode == 0) {
    FResultKind = ProgramKind();
    if (FResultKind > vtVector) FErrorCode = 1005;
  }
  if (FErrorCode != 0) {
    ClearCompiled();
    RaiseCodedError(FErrorCode, FUnknownName);
  }
  FCompiled = true;
}

void TAvaliator::Tokenize() {
  const std::u32string T = Utf8Decode(FExpression);
  const int Len = static_cast<int>(T.size());
  int Pos = 1;
  auto Ch = [&](int P) -> char32_t { return P >= 1 && P <= Len ? T[static_cast<std::size_t>(P - 1)] : 0; };
  auto Step = [&] {
    // Stepping off position 255 raises, and the end mark must itself be stepped over, so the text
    // with its ";" may have at most 254 characters.
    if (Pos + 1 > MaxScanPos) throw EIntOverflow();
    ++Pos;
  };
  // A malformed number or name is dropped together with the character that broke it.
  auto DropBreaker = [&] {
    if (Pos <= Len) Step();
  };

  while (Pos <= Len) {
    const char32_t C = Ch(Pos);
    const int Start = Pos;
    if (C == ' ') {
      Step();
      continue;
    }
    if (IsDigit(C)) {
      while (IsDigit(Ch(Pos))) Step();
      if (Ch(Pos) == '.') {
        Step();
        // A point needs a digit after it. In "12.+3" the "12." and the "+" are dropped and
        // scanning resumes at the 3.
        if (!IsDigit(Ch(Pos))) {
          DropBreaker();
          continue;
        }
        while (IsDigit(Ch(Pos))) Step();
      }
    } else if (IsIdentStart(C)) {
      bool Broken = false;
      for (;;) {
        while (IsIdentChar(Ch(Pos))) Step();
        if (Ch(Pos) != '.') break;
        Step();
        if (!IsIdentStart(Ch(Pos))) {
          Broken = true;
          break;
        }
      }
      if (Broken) {
        DropBreaker();
        continue;
      }
    } else if (C == '=' || C == '&' || C == '+' || C == '(' || C == ')' || C == ';') {
      Step();
    } else if (!OperatorSecondChars(C).empty()) {
      Step();
      // The second character is taken only when it is listed for the first, so the longer operator
      // wins: "<=" is one token, while "<2" gives "<" and then a number.
      if (OperatorSecondChars(C).find(Ch(Pos)) != std::u32string_view::npos) Step();
    } else {
      Step();   // a character that cannot begin a token is dropped
      continue;
    }

    // Token text: ASCII only, since only ASCII characters can make a token.
    std::string Text;
    for (int i = Start; i < Pos; ++i) Text += static_cast<char>(Ch(i));
    TToken Tok{Start, tcNone, {}, 0};
    if (IsDigit(C)) {
      double Value = 0.0;
      if (!TryParseFloat(Text, Value, '.')) throw EConvertError("'" + Text + "' não é um número válido");
      Tok.Class = tcNumber;
      Tok.Index = static_cast<int>(FNumbers.size());
      FNumbers.push_back(Value);
    } else if (const int Code = FunctionCode(Text); Code >= 0) {
      // Functions are tried before variables, so a table variable sharing a function's name is not
      // reachable from an expression.
      Tok.Class = tcFunction;
      Tok.Index = Code;
    } else if (IsValidDottedName(Text)) {
      int Index;
      if (!FTabVar->Find(Text, Index)) {
        FUnknownName = Text.substr(0, UnknownNameSize);
        FErrorCode = 1006;
        return;
      }
      Tok.Class = tcVariable;
      Tok.Index = Index;
    } else if (Text == "(") {
      Tok.Class = tcOpen;
    } else if (Text == ")") {
      Tok.Class = tcClose;
    } else if (IsOperatorStart(C)) {
      Tok.Class = tcOperator;
      Tok.OpText = Text;
    } else {
      Tok.Class = tcEnd;
      Tok.OpText = ";";
    }
    FTokens.push_back(std::move(Tok));
  }
}

const TAvaliator::TToken& TAvaliator::Current() const {
  // Past the last token the parser sees a token that fits nothing, so a statement whose end
  // mark was swallowed fails instead of reading beyond the list.
  if (FTokenIndex < 0 || FTokenIndex >= static_cast<int>(FTokens.size())) return FNoToken;
  return FTokens[static_cast<std::size_t>(FTokenIndex)];
}

bool TAvaliator::CurrentIsOp(std::string_view Text) const {
  const TToken& T = Current();
  return T.Class == tcOperator && T.OpText == Text;
}

// An end mark alone does not prove the end, since the text may hold a ";" of its own: "1;2" stops
// at token 1 while the last token is 3, so it fails.
bool TAvaliator::ParseStatement() {
  FTokenIndex = 0;
  if (!ParseLevel(1)) return false;
  // The end mark must be the last token: text left over before it is an error.
  return Current().Class == tcEnd && FTokenIndex == static_cast<int>(FTokens.size()) - 1;
}

// Each level first parses a full operand of the next higher level, then loops over its own
// operators. Looping makes them left-associative, and pushing the operator after both operands
// gives postfix order: "5-2-1" becomes 5 2 - 1 -, that is 2.
bool TAvaliator::ParseLevel(int Level) {
  if (Level == UnaryLevel) return ParseUnary();
  if (!ParseLevel(Level + 1)) return false;
  const std::vector<TOpLevel>& Ops = LevelOps[static_cast<std::size_t>(Level - 1)];
  for (;;) {
    const TOpLevel* Found = nullptr;
    for (const TOpLevel& O : Ops)
      if (CurrentIsOp(O.Text)) Found = &O;
    if (!Found) return true;
    ++FTokenIndex;
    if (!ParseLevel(Level + 1)) return false;
    FProgram.push_back({TStepKind::Binary, Found->Op, 0});
  }
}

// Collects the prefixes, then parses the operand and its power before emitting them, so "-2**2"
// becomes 2 2 ** followed by the negation, giving -4.
bool TAvaliator::ParseUnary() {
  std::vector<TExprPrefixOp> Prefixes;
  for (;;) {
    if (CurrentIsOp("-")) Prefixes.push_back(poNeg);
    else if (CurrentIsOp("^")) Prefixes.push_back(poNot);
    else break;
    ++FTokenIndex;
  }
  if (!ParsePrimary()) return false;
  // Powers are right-associative and their right operand may carry prefixes.
  const bool ElemPow = CurrentIsOp("##");
  if (ElemPow || CurrentIsOp("**")) {
    ++FTokenIndex;
    // The recursion makes powers group from the right, "2**3**2" being 2**9, and lets "2**-1"
    // parse.
    if (!ParseUnary()) return false;
    FProgram.push_back({TStepKind::Binary, ElemPow ? boElemPow : boPow, 0});
  }
  // A prefix applies to the whole power; the innermost prefix acts first.
  for (auto It = Prefixes.rbegin(); It != Prefixes.rend(); ++It)
    FProgram.push_back({TStepKind::Prefix, *It, 0});
  return true;
}

// Parses a number, a variable, a call with one argument or a parenthesised expression, and emits
// the steps that leave exactly one value on the stack. On failure the code goes to FPendingError,
// and an enclosing call or parenthesis overwrites the one set inside it.
bool TAvaliator::ParsePrimary() {
  if (FTokenIndex > FFurthestPos) {
    FFurthestPos = FTokenIndex;
    FPendingError = 1001;
  }
  const TToken& T = Current();
  FTokenPos = T.Pos;
  switch (T.Class) {
    case tcNumber:
      FProgram.push_back({TStepKind::Number, 0, T.Index});
      ++FTokenIndex;
      return true;
    case tcVariable:
      FProgram.push_back({TStepKind::Variable, vtNull, T.Index});
      ++FTokenIndex;
      return true;
    case tcFunction: {
      const int Code = T.Index;
      ++FTokenIndex;
      if (Current().Class == tcOpen) {
        ++FTokenIndex;
        if (ParseLevel(1) && Current().Class == tcClose) {
          ++FTokenIndex;
          FProgram.push_back({TStepKind::Function, 0, Code});
          return true;
        }
      }
      // Replaces a code from inside the argument, so a syntax error within a call's parentheses is
      // reported as 1002.
      FPendingError = 1002;
      return false;
    }
    case tcOpen:
      ++FTokenIndex;
      if (!ParseLevel(1)) {
        FPendingError = 1004;
        return false;
      }
      if (Current().Class != tcClose) {
        FPendingError = 1003;
        return false;
      }
      ++FTokenIndex;
      return true;
    default:
      FPendingError = 1004;
      return false;
  }
}

// Runs the program on kinds instead of values, with the same pushes and pops as Run, and returns
// the kind left at the end. It also records each variable's kind in its step, which Run relies on
// to choose the accessor, so it must come first.
std::uint8_t TAvaliator::ProgramKind() {
  FKindStack.clear();
  auto Pop = [this] {
    const std::uint8_t K = FKindStack.back();
    FKindStack.pop_back();
    return K;
  };
  for (TStep& S : FProgram) {
    switch (S.Kind) {
      case TStepKind::Number: FKindStack.push_back(vtNumeric); break;
      case TStepKind::Variable: {
        const TqxVariable* Var = FTabVar->GetVar(S.Index);
        S.Op = Var ? Var->Kind() : vtNull;
        FKindStack.push_back(S.Op);
        break;
      }
      case TStepKind::Binary: {
        const std::uint8_t R = Pop(), L = Pop();
        FKindStack.push_back(BinaryKind(static_cast<TExprBinOp>(S.Op), L, R));
        break;
      }
      case TStepKind::Prefix: break;
      case TStepKind::Function: FKindStack.push_back(FunctionKind(S.Index, Pop())); break;
    }
  }
  return FKindStack.empty() ? static_cast<std::uint8_t>(vtNull) : Pop();
}

// ---- TAvaliator: evaluation -----------------------------------------------------------------

bool TAvaliator::Run() {
  FStack.clear();
  auto Pop = [this] {
    TEvalOperand O = std::move(FStack.back());
    FStack.pop_back();
    return O;
  };
  auto Fail = [this](int Code) {
    FErrorCode = Code;
    FStack.clear();
    return false;
  };
  for (const TStep& S : FProgram) {
    switch (S.Kind) {
      case TStepKind::Number:
        FStack.push_back(TEvalOperand::Number(FNumbers[static_cast<std::size_t>(S.Index)]));
        break;
      case TStepKind::Variable: {
        // By position, as compiled: a changed table raises its index or abstract-method error.
        TqxVariable& Var = FTabVar->VarByIndex(S.Index);
        if (S.Op == vtNumeric) FStack.push_back(TEvalOperand::Number(Var.AsNumeric()));
        else if (S.Op == vtMatrix) FStack.push_back(TEvalOperand::Borrowed(Var.AsMatrix()));
        else FStack.push_back(TEvalOperand::Borrowed(Var.AsVector()));
        break;
      }
      case TStepKind::Binary: {
        TEvalOperand Right = Pop();
        TEvalOperand Left = Pop();
        TEvalOperand R = ApplyBinary(static_cast<TExprBinOp>(S.Op), Left, Right);
        if (R.Kind == vtNull) {
          if (Left.Kind == vtMatrix && Right.Kind == vtMatrix) GetNotifier().info("Ocorreu um erro durante a operação");
          return Fail(R.ErrorCode);
        }
        FStack.push_back(std::move(R));
        break;
      }
      case TStepKind::Prefix:
        FStack.push_back(ApplyPrefix(static_cast<TExprPrefixOp>(S.Op), Pop()));
        break;
      case TStepKind::Function: {
        TEvalOperand R = ApplyFunction(S.Index, Pop());
        if (R.Kind == vtNull) return Fail(R.ErrorCode);
        FStack.push_back(std::move(R));
        break;
      }
    }
  }
  return true;
}

// The reference returned is to FResult, which the next call overwrites, so a caller keeping a
// matrix or vector should take it first. Exceptions from a step pass through, while coded errors
// become a failure operand.
TEvalResult& TAvaliator::Evaluate() {
  if (!FTabVar) throw EExpectedTabSim(NoTableMessage);
  FResult.FOperand = TEvalOperand();
  // A failed evaluation does not outlive the values that caused it; a failed compilation does.
  if (FCompiled) FErrorCode = 0;
  else if (FErrorCode == 0) FErrorCode = 1004;   // nothing compiled: the empty expression's code
  if (FErrorCode == 0) {
    try {
      Run();
    } catch (...) {
      FStack.clear();
      throw;
    }
  }
  if (FErrorCode != 0) {
    FResult.FOperand = TEvalOperand::Failure(FErrorCode);
    return FResult;
  }
  TEvalOperand Final = std::move(FStack.back());
  FStack.clear();
  // Borrowed objects still belong to the table. Unless ByReference is set they are turned into
  // owned ones, so the result does not depend on the table afterwards.
  if (!ByReference && !Final.IsOwned()) {
    if (Final.Kind == vtMatrix) Final = TEvalOperand::Owned(Final.TakeMatrix());
    else if (Final.Kind == vtVector) Final = TEvalOperand::Owned(Final.TakeVector());
  }
  Final.Kind = FResultKind;
  Final.ErrorCode = 0;
  FResult.FOperand = std::move(Final);
  return FResult;
}

// ---- TFunctions -----------------------------------------------------------------------------

TFunctions::TItem& TFunctions::Item(int Index) {
  return const_cast<TItem&>(static_cast<const TFunctions&>(*this).Item(Index));
}

const TFunctions::TItem& TFunctions::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception("Índice [" + IntegerToStr(Index) + "] de função inválido");
  return FItems[static_cast<std::size_t>(Index)];
}

// Registers "x" before compiling, since names are looked up during SetExpression and a missing one
// ends in 1006. If compilation raises, the new evaluator is freed and the list is unchanged.
int TFunctions::Add(std::string_view Expression, double XStart, double XEnd, double Step) {
  auto Av = std::make_unique<TAvaliator>();
  Av->GetTabVar()->AddNumeric("x", 0.0);
  Av->SetExpression(Expression);
  // Braced initialisers run left to right, so the raw pointer is read before Av is moved from. It
  // stays good when FItems grows, because the evaluator itself does not move.
  TItem I{{XStart, XEnd, Step, Av.get()}, std::move(Av)};
  FItems.push_back(std::move(I));
  return Count() - 1;
}

double TFunctions::Evaluate(int Index, double X) {
  TAvaliator& Av = *Item(Index).Owner;
  Av.GetTabVar()->SetNumeric("x", X);
  const TEvalResult& R = Av.Evaluate();
  // A coded failure, like a matrix or vector result, gives MissValue; exceptions still reach the
  // caller.
  return R.Kind() == vtNumeric ? R.Value() : MissValue;
}

// The copy holds a raw pointer to the evaluator, good only until the item is deleted.
TFunctionEntry TFunctions::GetEntry(int Index) const { return Item(Index).Entry; }

void TFunctions::Change(int Index, std::string_view Expression, double XStart, double XEnd, double Step) {
  TItem& I = Item(Index);
  I.Entry.XStart = XStart;
  I.Entry.XEnd = XEnd;
  I.Entry.Step = Step;
  I.Owner->SetExpression(Expression);
}

// Later functions move down by one: after deleting 1, the former 2 is 1. Item is called just for
// its range check, as erase has none.
void TFunctions::Delete(int Index) {
  (void)Item(Index);
  FItems.erase(FItems.begin() + Index);
}
