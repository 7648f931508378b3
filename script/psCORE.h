#pragma once
// The core of the script engine: tokens and the scanner, symbol tables and scopes, bytecode and
// the virtual machine. Plain C++: no Qt here.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "psBase.h"

// In a namespace of its own: the expression parser of the data layer has its own TToken and
// token kinds, and a program holds both.
namespace psCORE {

// ---- Tokens and scanner --------------------------------------------------------------------

enum TTokenKind : std::uint8_t {
  tkInteger = 0, tkReal = 1, tkFunction = 2, tkProcedure = 3, tkDelimiter = 4, tkBrace = 5, tkString = 6,
  tkOperator = 8, tkIdentifier = 9, tkReserved = 10, tkClass = 11, tkEnd = 12
};

class TPascalScript;

// The compiler's view of a value: a variable, a temporary or a literal.
struct TVarRec {
  std::string Text;           // a variable's name, or a literal's text (strings without quotes)
  int Type = pvtNull;         // a TVariableType; 5 marks an ill-typed value
  TClassRef Class = nullptr;  // host class of an Object value
  TVariable* Ref = nullptr;   // the variable of a variable or temporary
  bool IsVariable = false;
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
  std::vector<TVarRec> OperandStack;           // the compiler's operands
  TPascalScript* Owner = nullptr;              // the front end whose program the source is

  // Copies Lines and marks the owner's program as not compiled.
  void SetSource(const std::vector<std::string>& Lines);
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
  // At most 100 lexical messages a scan: each names its whole line, and a long line of bad
  // characters must not grow a message per character.
  void AddError(std::string Msg) {
    if (Errors && FLexMessages < 100) {
      ++FLexMessages;
      Errors->push_back(std::move(Msg));
    }
  }
  bool CanReport() const { return Errors && FLexMessages < 100; }
  int FLexMessages = 0;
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

// ---- Symbol tables and scopes --------------------------------------------------------------

// Variables by name (compared without regard to case), unique, owned.
class TSymbolTable {
public:
  TSymbolTable() = default;
  TSymbolTable(const TSymbolTable&) = delete;
  TSymbolTable& operator=(const TSymbolTable&) = delete;
  // Adds V unless its name is taken; then V is dropped and the existing variable stays.
  // Returns the variable now under that name.
  TVariable* AddVariable(std::unique_ptr<TVariable> V);
  TVariable* Find(const std::string& Name) const;
  bool Contains(const std::string& Name) const { return Find(Name) != nullptr; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TVariable* GetVariable(int Index) const;  // in name order
  // Removes every variable (All) or only the script's own (IsExternal false).
  void Clear(bool All);
private:
  std::vector<std::unique_ptr<TVariable>> FItems;  // sorted by upper-case name
};

class TScope;

struct TParam {
  TVariable* Variable = nullptr;
  bool ByRef = false;
};

// The formal parameters of a local routine, in declaration order (at most 255).
class TParams {
public:
  void Add(TVariable* Variable, bool ByRef);
  const TParam& GetItem(int Index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
private:
  std::vector<TParam> FItems;
};

// A local procedure or function of a script, with its own scope.
class TLocalFunc {
public:
  explicit TLocalFunc(TScope* DeclaringScope);
  ~TLocalFunc();
  std::unique_ptr<TScope> Scope;
  int EntryPoint = 0;
  TVariableType ResultType = pvtNull;
  std::string Name;  // upper case
  TParams Params;
};

// Local routines by upper-case name, owned.
class TLocalFuncList {
public:
  // Adds F under its name; names are unique per list, so a second routine of a taken name is
  // dropped and the existing one returned.
  TLocalFunc* Add(std::unique_ptr<TLocalFunc> F);
  TLocalFunc* Find(const std::string& Name) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TLocalFunc* GetItem(int Index) const;
  void Clear() { FItems.clear(); }
private:
  std::vector<std::unique_ptr<TLocalFunc>> FItems;  // sorted by name
};

class TScope {
public:
  explicit TScope(TScope* AParent = nullptr) : Parent(AParent) {}
  TScope(const TScope&) = delete;
  TScope& operator=(const TScope&) = delete;
  TLocalFuncList LocalProcedures;
  TLocalFuncList LocalFunctions;
  TSymbolTable Symbols;
  TScope* Parent;
  // This scope, then the enclosing ones; nullptr when none has it.
  TVariable* FindVariable(const std::string& Name) const;
  TLocalFunc* FindLocalRoutine(const std::string& Name, bool IsFunction) const;
  // Entry points above Index move down by one, at every depth.
  void ShiftEntryPoints(int Index);
};

// ---- Bytecode ------------------------------------------------------------------------------

enum TOpCode : std::uint8_t {
  opIF = 0, opGOTO, opADD, opSUB, opMUL, opDIVIDE, opNEGATE, opASSIGN, opADDPAR, opCALL, opCO, opNEG, opAND, opOR,
  opEQ, opNE, opGT, opLT, opGE, opLE, opHALT, opDIV, opMOD, opRETURN, opLCALL, opADDLPAR, opNOP
};

// One three-address instruction. An operand is a variable when Var1/Var2 is set, else the
// literal text of Operand1/Operand2 (IOp1/IOp2 = -1). Jumps and calls use IOp1/IOp2 as
// indexes; LCALL names its routine in Local.
struct TLineCode {
  std::uint8_t Op = opNOP;
  std::string Operand1, Operand2;
  TVariable* Result = nullptr;
  int IOp1 = -1, IOp2 = -1;
  TVariable* Var1 = nullptr;
  TVariable* Var2 = nullptr;
  TLocalFunc* Local = nullptr;
  std::uint8_t Type1 = 255, Type2 = 255;
};

// The compiled program, with the compiler's temporaries and the peephole optimiser.
class TByteCode {
public:
  TByteCode() = default;
  TByteCode(const TByteCode&) = delete;
  TByteCode& operator=(const TByteCode&) = delete;

  TLineCode Next;  // the instruction under construction, copied by Emit
  int TempCounter = 0, MaxTemp = 0;
  std::string LastTemp;
  std::vector<int> Reserved;
  TScope* GlobalScope = nullptr;   // whose routines' entry points follow deletions
  TScope* CurrentScope = nullptr;  // where NewTemp declares its variables

  void Emit() { FCode.push_back(Next); }
  void AddCopy(const TLineCode& Instruction) { FCode.push_back(Instruction); }
  TLineCode& GetInstruction(int Index);
  const TLineCode& GetInstruction(int Index) const;
  int Count() const { return static_cast<int>(FCode.size()); }
  // "@@n" with the next free number, declared as a Real variable of the current scope.
  std::string NewTemp();
  void ResetTemps() { TempCounter = 0; }
  void ReserveTemp(int N);
  void ReleaseTemp(int N);
  // Removes instruction Index keeping jump targets and entry points on the same instructions.
  void DeleteInstruction(int Index);
  void Optimize();
  void Clear();
  // The listing name of Op; other values leave Text as it was.
  static void Mnemonic(int Op, std::string& Text);
private:
  std::vector<TLineCode> FCode;
};

// ---- Virtual machine -----------------------------------------------------------------------

// Nested calls of local routines a run allows: 10^7 return addresses (40 MB), well below the
// 1 GB a deeper stack would need; an endless recursion ends with CallDepthMessage.
inline constexpr std::size_t MaxCallDepth = std::min<std::size_t>(10000000, (std::size_t{1} << 30) / sizeof(int));
inline constexpr const char* CallDepthMessage = "Chamadas aninhadas demais (recursão sem fim?)";
// A run that the memory could not serve (the library's allocation failures).
inline constexpr const char* OutOfMemoryMessage = "Memória insuficiente para continuar a execução do script";

// The text a run-time error shows for E: allocation failures as OutOfMemoryMessage, other texts
// of the C++ library (which name its types) as a Portuguese internal error, the rest as they are.
std::string RunTimeErrorText(const std::exception& E);

// Runs a TByteCode program. Values live in the variables the instructions name; library and
// host-object routines are reached through Lib by index.
class TVirtualMachine {
public:
  TVirtualMachine(TByteCode* ACode, TLib* ALib) : Code(ACode), Lib(ALib) {}
  TVirtualMachine(const TVirtualMachine&) = delete;
  TVirtualMachine& operator=(const TVirtualMachine&) = delete;

  TByteCode* Code;  // not owned
  TLib* Lib;        // not owned
  TexeStack ExecStack;
  std::vector<int> ReturnStack;
  bool Stopped = false;
  // Set when the event pump reported a quit request during the last run; the host quits after Run.
  bool QuitRequested = false;
  const TLineCode* CurrentInstruction = nullptr;

  std::function<void(TVirtualMachine&)> OnRunStart;
  std::function<void(TVirtualMachine&)> OnRunEnd;
  std::function<void(TVirtualMachine&, int Next)> OnStep;
  // Called every 100 instructions, after an instruction whose cost depends on its data (a call,
  // an object's creation, a string operation) when PumpIntervalMs have passed since the last
  // call, and at each stop question of a long routine (CheckStopRequest), to let the host's
  // events run (a stop request arrives this way); returns true when a quit request came in,
  // which stops the run.
  std::function<bool()> EventPump;
  static constexpr int PumpIntervalMs = 20;

  // Runs the program from instruction 0. A failing instruction raises Exception with the error's
  // text, the instruction's index, mnemonic and operands. However the run ends, the script's
  // objects it made and handed to no one are freed (ObjectHandles::FreeRunObjects).
  void Run();
  void Stop() { Stopped = true; }

  // Text of a number as scripts see it: 15 significant digits, "." and no trailing zeros.
  static std::string NumberText(double Value);

private:
  void Pump();
  // Pump when PumpIntervalMs have passed since the last one.
  void PumpIfDue();
  std::int64_t FLastPump = 0;  // coarse monotonic milliseconds
  int Execute(int Index, const TLineCode& L);
  // "+" of strings; returns the next instruction (past a ":=" it took over, FFused set).
  int Concatenate(int Index, const TLineCode& L);
  bool FFused = false;
  void Call(const TLineCode& L);
  void CreateObject(const TLineCode& L);
};

}  // namespace psCORE
