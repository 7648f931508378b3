#pragma once
// The script front end: one object that holds the source, compiles it into bytecode with a
// recursive-descent parser and runs it on the virtual machine. Plain C++: no Qt here.
#include <memory>
#include <string>
#include <vector>

#include "psCORE.h"

class TGlobalObjects;

namespace psCORE {

class TPascalScript {
public:
  TPascalScript();
  ~TPascalScript();
  TPascalScript(const TPascalScript&) = delete;
  TPascalScript& operator=(const TPascalScript&) = delete;

  bool GenerateCode = true;
  bool OptimizeCode = false;
  // True when the last compilation succeeded without messages; SetSource clears it.
  bool Compiled = false;
  bool DropDescriptions = true;
  // The compiler's message lines of the last compilation, "(Lin: l  Col: c)  " + message.
  std::vector<std::string> Errors;

  TPascalScanner& Scanner() { return *FScanner; }
  TByteCode& Code() { return *FCode; }
  TVirtualMachine& Machine() { return *FMachine; }
  TLib& Lib() { return *FLib; }
  TScope& GlobalScope() { return *FScope; }
  TGlobalObjects* GlobalStore() const { return FStore; }

  // The source lines, for the host to fill (this does not clear Compiled).
  std::vector<std::string>& GetSource() { return FScanner->Source; }
  // Compiles the source; true only when the parse succeeded and no message was recorded.
  // Lexical failures that stop the scanner are raised.
  bool Compile();
  // Compiles first when needed, then runs the program when it compiled cleanly.
  void Run();
  void Stop() { FMachine->Stop(); }

  void RegisterLibrary(const TLibRegistration& Proc) { FLib->RegisterLibrary(Proc); }
  // Adopts the host's library the first time it is given one; the private library goes away.
  void UseLibrary(TLib* ALib);
  // Lends a store to scripts as the variable "GlobalObjects"; nullptr withdraws it.
  void SetGlobalObjects(TGlobalObjects* Store);
  // Same, from an object handle: a handle of another class raises
  // "Objeto não é do tipo TGlobalObjects".
  void SetGlobalObjectsHandle(std::uint32_t Handle);
  void SetDropDescriptions(bool Value);
  TSymbolTable& GetSymbolTable() { return (FCur ? FCur : FScope.get())->Symbols; }
  TVariable* FindOrDeclareVariable(const std::string& Name);

private:
  // Recovery after an error: where the grammar picks up again.
  enum class TReEntry { None, Declarations, Block, Statements };

  std::unique_ptr<TLib> FOwnLib;
  TLib* FLib = nullptr;
  bool FLibAdopted = false;
  std::unique_ptr<TScope> FScope;
  std::unique_ptr<TPascalScanner> FScanner;
  std::unique_ptr<TByteCode> FCode;
  std::unique_ptr<TVirtualMachine> FMachine;
  TGlobalObjects* FStore = nullptr;
  std::uint32_t FStoreHandle = 0;

  // Compilation state.
  TScope* FCur = nullptr;
  bool FCreateError = false;
  bool FAbort = false;   // no way to go on: unwind the parse
  bool FSynced = false;  // the last error already moved the cursor to a statement boundary
  int FFirstIdent = -1;
  // Nesting of statements, routines and factors: deep enough for any real script, shallow
  // enough for the stack.
  int FDepth = 0;
  struct TDepth {
    int& Depth;
    explicit TDepth(int& D) : Depth(D) { ++Depth; }
    ~TDepth() { --Depth; }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;
  };
  bool Nest();
  // Routines whose name was already declared in their scope: kept alive for their variables.
  std::vector<std::unique_ptr<TLocalFunc>> FDuplicates;

  // Cursor.
  const TToken& Cur() const { return FScanner->CurrentToken(); }
  const TToken& Peek(int Ahead = 1) const { return FScanner->TokenAt(FScanner->Current + Ahead); }
  void Advance() { FScanner->Advance(); }
  bool Is(const TToken& T, const char* Text) const { return T.Text == Text && T.Kind != tkString; }

  // Errors.
  void Error(const std::string& Msg, const std::vector<std::string>& Sync = {}, TReEntry ReEntry = TReEntry::None);
  void StatementError(const std::string& Msg, const std::vector<std::string>& Sync);
  void DeclarationError(const std::string& Msg);
  bool SkipToStatementEnd(const std::vector<std::string>& Sync);

  // Emission.
  void Emit(std::uint8_t Op, TVariable* Result, const TVarRec* A = nullptr, const TVarRec* B = nullptr,
            int IOp1 = -1, int IOp2 = -1);
  void EmitGoto(int Target);
  void EmitHalt();
  void EmitReturn();
  TVarRec NewTempRec(int Type, TClassRef Class = nullptr);
  void SetCurrentScope(TScope* S);

  // Grammar (statements and declarations).
  bool ProgramRule();
  bool Declarations();
  bool VarSection();
  bool VarDeclList(TParams* Params, bool ByRef);
  bool IdentList(TParams* Params, bool ByRef, std::vector<TVariable*>& Declared);
  bool TypeSpec(TVariableType& Kind);
  bool RoutineDecl(bool IsFunction);
  bool FormalParams(TLocalFunc& F);
  bool ParamGroups(TLocalFunc& F);
  bool Block();
  bool StatementList();
  bool Statement();
  bool Compound();
  bool IfStatement();
  bool WhileStatement();
  bool ForStatement();
  bool Assignment(TVariable* V);

  // Grammar (expressions and calls).
  bool Expression();
  bool SimpleExpression();
  bool Term();
  bool Factor();
  bool Primary();
  bool Binary(int Level);
  TVarRec Pop();
  void Push(TVarRec R) { FScanner->OperandStack.push_back(std::move(R)); }
  static int TypeOfOperation(int Left, int Right, const std::string& Op);
  static std::uint8_t OpcodeOf(const std::string& Op);
  bool CheckTypes(int Expected, int Actual, int ParamNo);
  bool CheckClass(TClassRef ArgClass, TClassRef ParamClass, int ParamNo);
  bool CallRoutine(const TFunctionObject& R, const char* Kind, const TVarRec* Self, int ClassIndex,
                   int RoutineIndex);
  bool Arguments(const std::string& Name, int Count, const std::vector<TVariableType>& Types,
                 const std::vector<TClassRef>& Classes, const std::vector<bool>& ByRef, bool Constructor,
                 std::vector<TLineCode>& Pushes);
  bool MemberCall(TVarRec& Var);
  bool MemberChain(TVarRec& Var);
  bool CallLocal(TLocalFunc& F);
  bool CreateObjectStatement(TVariable* V);
  TVariable* LookupRef(const std::string& Name) const;
};

// The reserved words, in the order the scanner is given them.
const std::vector<std::string>& ScriptReservedWords();

// The lines of a script text: UTF-8, or Windows-1252 when the bytes are not valid UTF-8;
// LF, CR LF and CR end lines, and no CR stays in a line.
std::vector<std::string> SplitScriptSource(const std::string& Bytes);
// The lines of a script file; a file that cannot be read raises Exception.
std::vector<std::string> ReadScriptFile(const std::string& FileName);

}  // namespace psCORE
