#pragma once
// The expression evaluator: TAvaliator compiles one expression of the language (numbers,
// variables of a variable table, infix and prefix operators, 65 functions) once and evaluates it
// as often as asked, giving a number, a vector or a matrix in its TEvalResult. TFunctions keeps
// functions of x for graphs.
//
// Not re-entrant: an evaluator's stack and token cursor are members; use one evaluator per
// caller at a time.
//
// Ownership: objects made during an evaluation are freed as soon as they are consumed; the final
// one belongs to the result until the caller takes it. A variable's own object is only borrowed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxAvaliatorOps.h"
#include "qxVars.h"

class TqxMatrix;
class TqxDFVec;

// The 65 function names of the language; a function's code is its position.
inline constexpr int FunctionCount = 65;
inline constexpr std::array<const char*, FunctionCount> FunctionNames{
    "ABS",     "EXP",     "APROXIMA", "INT",     "LN",      "RAIZ",    "ARCTAN",  "ARCSEN",
    "ARCCOS",  "SEN",     "COS",      "SENH",    "COSH",    "TAN",     "LOG",     "ANG",
    "LGAMA",   "FLOOR",   "CEIL",     "INV",     "FRAC",    "ABSNORM", "MEDIA",   "SOMA",
    "SQUAD",   "RESOLVE", "TANH",     "POSTOEMP", "QSORT",  "ENORM",   "ACUM",    "T",
    "ATA",     "AAT",     "I",        "HELMERT", "CONTROLE", "EXPER",  "POLORT",  "VECDIAG",
    "DIAGVEC", "TODOS",   "ALGUM",    "TRACO",   "POSTO",   "GINV",    "MAX",     "MIN",
    "CHOL",    "PERFIL",  "VALUNIF",  "QNORM",   "VNORM",   "ECHELON", "GS",      "MGS",
    "HPROJ",   "QPROJ",   "TRIGAMA",  "ALOC",    "HILBERT", "G2INV",   "HERMITE", "IND",
    "CMEDIA"};

// Code of an upper-case function name, -1 when it is none.
int FunctionCode(std::string_view Name);

// True for "<", ">", "<=", ">=", "=" and "^=".
bool IsComparisonOp(std::string_view Text);

// The result of an evaluation: a number, a matrix, a vector, or kind 3 with an error code.
class TEvalResult {
public:
  std::uint8_t Kind() const noexcept { return FOperand.Kind; }   // 0 number, 1 matrix, 2 vector, 3 none
  int ErrorCode() const noexcept { return FOperand.ErrorCode; }  // 0 after a successful evaluation
  double Value() const noexcept { return FOperand.Value; }       // the number of kind 0, else 0

  // The number / matrix / vector; another kind raises Exception
  // "O resultado da operação não é do tipo FLOAT" ("MATRIZ", "VETOR").
  double AsFloat() const;
  TqxMatrix* AsMatrix() const;   // borrowed: stays the result's (or its variable's)
  TqxDFVec* AsVector() const;
  // AsFloat in the general format (15 significant digits).
  std::string AsString() const;

  // True when the object is a variable's own (ByReference and an expression of one name).
  bool IsBorrowed() const noexcept { return Kind() != vtNumeric && Kind() != vtNull && !FOperand.IsOwned(); }
  // The object for the caller to keep: the one the evaluation produced, or a copy when it is
  // borrowed, so a caller never owns a variable's object. The result is then empty (kind 3,
  // code 0). Another kind raises as AsMatrix / AsVector.
  std::unique_ptr<TqxMatrix> TakeMatrix();
  std::unique_ptr<TqxDFVec> TakeVector();

private:
  friend class TAvaliator;
  void CheckKind(std::uint8_t Wanted, const char* KindName) const;
  TEvalOperand FOperand;
};

class TAvaliator {
public:
  TAvaliator();    // own table in use, no expression, ByReference true
  ~TAvaliator();   // frees the own table, never an outside one
  TAvaliator(const TAvaliator&) = delete;
  TAvaliator& operator=(const TAvaliator&) = delete;

  // True: a matrix or vector result is the object the evaluation produced (for an expression
  // of one variable name, that variable's own object). False: Evaluate hands out a copy.
  bool ByReference = true;

  // Uses Table (not owned; nullptr for none); passing the own table back makes it current.
  void SetTabVar(TqxTabVar* Table);
  TqxTabVar* GetTabVar() const noexcept { return FTabVar; }
  // The evaluator's own table while an outside table (or none) is in use, else nullptr.
  TqxTabVar* OwnTabVar() const noexcept { return FTabVar == FOwnTabVar.get() ? nullptr : FOwnTabVar.get(); }

  // Compiles Text (without a final ";") against the table in use; nothing happens when Text is
  // the stored compiled form itself. Failures raise: the coded errors 1001-1006 (RaiseCodedError),
  // EIntOverflow for a text of more than 253 characters that reaches its end, EExpectedTabSim
  // without a table.
  void SetExpression(std::string_view Text);
  // Evaluates with the current values of the variables; the returned result is overwritten by
  // the next call. An operation's failure gives kind 3 and its code (an operation between two
  // matrices also tells the notifier "Ocorreu um erro durante a operação"); without a table it
  // raises EExpectedTabSim. A variable table changed since compilation can make it raise the
  // table's index error or EAbstractError.
  TEvalResult& Evaluate();

  const std::string& Expression() const noexcept { return FExpression; }   // upper case, ";" appended
  int ExprLength() const noexcept { return FExprLength; }
  int ErrorCode() const noexcept { return FErrorCode; }
  std::uint8_t ResultKind() const noexcept { return FResultKind; }
  const std::string& UnknownName() const noexcept { return FUnknownName; }
  TEvalResult& Result() noexcept { return FResult; }
  // The 0-based position of the variable when the compiled expression is that variable alone
  // (its evaluation is then the variable's value); -1 otherwise.
  int SingleVariable() const noexcept {
    return FProgram.size() == 1 && FProgram.front().Kind == TStepKind::Variable ? FProgram.front().Index : -1;
  }

private:
  // Token classes.
  enum : std::uint8_t { tcVariable = 0, tcOperator = 2, tcNumber = 3, tcFunction = 4, tcOpen = 5,
                        tcClose = 6, tcEnd = 7, tcNone = 255 };
  struct TToken {
    int Pos;             // 1-based character position in Expression
    std::uint8_t Class;
    std::string OpText;  // operator text (at most 2 characters); ";" for the end mark
    int Index;           // variable position, number position or function code
  };
  // One step of the compiled program, in postfix order.
  enum class TStepKind : std::uint8_t { Number, Variable, Binary, Prefix, Function };
  struct TStep {
    TStepKind Kind;
    std::uint8_t Op;      // TExprBinOp, TExprPrefixOp, or the variable's kind
    int Index;            // number position, variable position, function code
  };

  void ClearCompiled();
  void Tokenize();
  // Syntax pass: recursive descent over the tokens, writing the postfix program.
  bool ParseStatement();
  bool ParseLevel(int Level);
  bool ParseUnary();
  bool ParsePrimary();
  const TToken& Current() const;
  bool CurrentIsOp(std::string_view Text) const;
  // Kind pass over the program: the result kind.
  std::uint8_t ProgramKind();
  // Value pass; false with FErrorCode set when an operation fails.
  bool Run();

  std::string FExpression;
  int FExprLength = 0;
  int FErrorCode = 0;
  std::uint8_t FResultKind = vtNumeric;
  int FTokenIndex = -1;
  int FTokenPos = 0;
  int FFurthestPos = -1;
  int FPendingError = 0;
  bool FCompiled = false;
  TqxTabVar* FTabVar = nullptr;
  std::unique_ptr<TqxTabVar> FOwnTabVar;
  std::vector<double> FNumbers;
  std::vector<TToken> FTokens;
  const TToken FNoToken{0, tcNone, {}, 0};
  std::vector<TStep> FProgram;
  std::vector<TEvalOperand> FStack;
  std::vector<std::uint8_t> FKindStack;
  std::string FUnknownName;
  TEvalResult FResult;
};

// One function of x for a graph: its plotting range and its evaluator (borrowed from the list).
struct TFunctionEntry {
  double XStart = 0.0;
  double XEnd = 0.0;
  double Step = 0.0;
  TAvaliator* Avaliator = nullptr;
};

class TFunctions {
public:
  // A new entry whose evaluator's own table holds the numeric variable "x" = 0, compiling
  // Expression; a compile error passes on and adds nothing. Returns the entry's index.
  int Add(std::string_view Expression, double XStart, double XEnd, double Step);
  // Value of entry Index at X; MissValue when the evaluation fails or gives no number.
  double Evaluate(int Index, double X);
  // A copy of the entry (its evaluator stays the list's).
  TFunctionEntry GetEntry(int Index) const;
  // Stores the range and recompiles the entry's expression.
  void Change(int Index, std::string_view Expression, double XStart, double XEnd, double Step);
  // Frees the entry and its evaluator.
  void Delete(int Index);
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // A bad index in any of the above raises Exception "Índice [Index] de função inválido".

private:
  struct TItem {
    TFunctionEntry Entry;
    std::unique_ptr<TAvaliator> Owner;
  };
  TItem& Item(int Index);
  const TItem& Item(int Index) const;
  std::vector<TItem> FItems;
};
