/*
 * Compiles the script language in one pass by recursive descent and owns the scanner, the byte
 * code and the virtual machine that runs it. Compile resets everything, tokenizes and calls
 * ProgramRule; expression rules leave their values on the scanner's OperandStack, and the rules
 * above Pop them and Emit instructions. Forward jumps are emitted first and patched once their
 * target is known. Error records a message and may move the cursor to a synchronising token;
 * FSynced tells outer rules that this has happened, and FAbort ends the compilation. Source text
 * is split into lines at the end.
 */
#include "psPascalScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Lib_GlobalObjects.h"
#include "qxCodePage.h"
#include "qxExceptions.h"

namespace psCORE {

namespace {
// Where parsing can resume after a faulty declaration: these are the words that Declarations and
// Block look for.
const std::vector<std::string>& psPSDeclWords() {
  static const std::vector<std::string> W{"VAR", "PROCEDURE", "FUNCTION", "BEGIN"};
  return W;
}
const std::vector<std::string>& psPSStatementWords() {
  static const std::vector<std::string> W{"BEGIN", ";"};
  return W;
}
// Temporaries are recognised by their "@@" prefix; rfind from position 0 is a starts-with test.
bool psPSIsTemp(const TVarRec& R) { return R.IsVariable && R.Text.rfind("@@", 0) == 0; }
// "@@12" gives 12. Call it for a temporary alone: std::stoi throws when no number follows the
// first two characters.
int psPSTempNumber(const TVarRec& R) { return std::stoi(R.Text.substr(2)); }
std::string psPSRoutineMsg(const char* Lead, const std::string& Name, int Count) {
  return std::string(Lead) + " A rotina " + Name + " possui " + std::to_string(Count) + " parâmetro(s)";
}
}  // namespace

// ---- Front end ----

const std::vector<std::string>& ScriptReservedWords() {
  static const std::vector<std::string> Words = {
      "BEGIN", "END", "IF",           "THEN", "ELSE",    "DIV",     "MOD",     "WHILE",  "DO",
      "FOR",   "TO",  "DOWNTO",       "STEP", "NOT",     "OR",      "AND",     "EXIT",   "CREATEOBJECT",
      "REAL",  "INTEGER", "BOOLEAN",  "STRING", "OBJECT", "PROGRAM", "VAR",    "PROCEDURE", "FUNCTION"};
  return Words;
}

// Scanner and machine get the library, and the code gets the global scope, as plain pointers; the
// unique_ptr members keep the ownership. The scanner's Owner lets SetSource mark the program as
// outdated.
TPascalScript::TPascalScript()
    : FOwnLib(std::make_unique<TLib>()), FLib(FOwnLib.get()), FScope(std::make_unique<TScope>()) {
  FScanner = std::make_unique<TPascalScanner>(FLib);
  FScanner->Owner = this;
  FScanner->ReservedWords = ScriptReservedWords();
  FCode = std::make_unique<TByteCode>();
  FCode->GlobalScope = FScope.get();
  FCode->CurrentScope = FScope.get();
  FMachine = std::make_unique<TVirtualMachine>(FCode.get(), FLib);
}

TPascalScript::~TPascalScript() {
  // Instructions and the machine refer to variables of the scopes: they go first.
  FMachine.reset();
  FCode.reset();
  FScanner.reset();
  FDuplicates.clear();
  FScope.reset();
  if (FStoreHandle) ObjectHandles::Invalidate(FStoreHandle);
}

// Works once: later calls and a null library are ignored. The built-in library is freed last,
// after the scanner and the machine have been pointed at the new one.
void TPascalScript::UseLibrary(TLib* ALib) {
  if (FLibAdopted || !ALib) return;
  FLibAdopted = true;
  // The program refers to routines and classes of the old library by index.
  FCode->Clear();
  Compiled = false;
  FLib = ALib;
  FScanner->Lib = ALib;
  FMachine->Lib = ALib;
  FOwnLib.reset();
}

void TPascalScript::SetDropDescriptions(bool Value) {
  DropDescriptions = Value;
  FLib->Functions.DropDescriptions = Value;
  FLib->Procedures.DropDescriptions = Value;
  FLib->Classes.DropDescriptions = Value;
}

// The host keeps ownership of the store; only the handle belongs to this object. The old handle is
// invalidated first, even when the same store is set again, so the store then gets a new
// registration.
void TPascalScript::SetGlobalObjects(TGlobalObjects* Store) {
  if (FStoreHandle) ObjectHandles::Invalidate(FStoreHandle);
  FStoreHandle = 0;
  FStore = Store;
  if (!Store) return;
  FStoreHandle = ObjectHandles::RegisterObject(Store, TObjectOwnership::HostOwned);
  if (FLib->Classes.IndexOf("TGlobalObjects") < 0) RegisterGlobalObjectsClass(*FLib);
}

void TPascalScript::SetGlobalObjectsHandle(std::uint32_t Handle) {
  if (Handle == 0) {
    SetGlobalObjects(nullptr);
    return;
  }
  const TObjectEntry* E = ObjectHandles::Find(Handle);
  if (!E || !InheritsFrom(E->Cls, TScriptClassOf<TGlobalObjects>::Desc()))
    throw Exception("Objeto não é do tipo TGlobalObjects");
  // The pointer is fetched before SetGlobalObjects invalidates the current handle, so passing that
  // very handle works too.
  SetGlobalObjects(static_cast<TGlobalObjects*>(ObjectHandles::Cast(Handle, TScriptClassOf<TGlobalObjects>::Desc())));
}

TVariable* TPascalScript::FindOrDeclareVariable(const std::string& Name) {
  TSymbolTable& T = GetSymbolTable();
  if (TVariable* V = T.Find(Name)) return V;
  return T.AddVariable(std::make_unique<TVariable>(Name, pvtNull, TVariableValue{0.0}));
}

// Starts from nothing each time: code, local routines, global symbols, tokens and errors of the
// previous compilation are dropped. The result is the same as Compiled: true when the rules
// succeeded and no message was recorded.
bool TPascalScript::Compile() {
  Compiled = false;
  // Instructions refer to the variables about to go.
  FCode->Clear();
  FScope->LocalProcedures.Clear();
  FScope->LocalFunctions.Clear();
  FScope->Symbols.Clear(false);
  FDuplicates.clear();
  FScanner->ClearTokens();
  FScanner->OperandStack.clear();
  FCode->Reserved.clear();
  Errors.clear();
  FCreateError = false;
  FAbort = false;
  FSynced = false;
  FFirstIdent = -1;
  FDepth = 0;
  SetCurrentScope(FScope.get());

  // TRUE and FALSE are ordinary Boolean variables holding 1 and 0, not reserved words, so Primary
  // finds them by the same lookup as a declared name.
  FScope->Symbols.AddVariable(std::make_unique<TVariable>("TRUE", pvtBoolean, TVariableValue{1.0}));
  FScope->Symbols.AddVariable(std::make_unique<TVariable>("FALSE", pvtBoolean, TVariableValue{0.0}));
  // The handle's number is copied into the variable here, along with the class that member calls
  // on GlobalObjects need at compile time.
  if (FStore)
    FScope->Symbols.AddVariable(std::make_unique<TVariable>("GlobalObjects", pvtObject,
                                                            TVariableValue{static_cast<double>(FStoreHandle)},
                                                            TScriptClassOf<TGlobalObjects>::Desc()));

  FScanner->Tokenize();
  // Supplies the closing "." that ProgramRule asks for, so a source that stops after its last END
  // is accepted as well.
  FScanner->Tokens.push_back(TToken{tkDelimiter, ".", 0, 0});

  bool Result = ProgramRule() && !FCreateError;
  SetCurrentScope(FScope.get());
  FScanner->OperandStack.clear();
  // Code from a faulty source can contain unpatched jumps or null variables, so it is not
  // optimised.
  if (Result && Errors.empty() && OptimizeCode) FCode->Optimize();
  Compiled = Result && Errors.empty();
  return Compiled;
}

// Compiles on demand. When that fails, the machine isn't started and the reasons are left in
// Errors.
void TPascalScript::Run() {
  if (!Compiled) Compile();
  if (Compiled) FMachine->Run();
}

// ---- Errors ----

void TPascalScript::Error(const std::string& Msg, const std::vector<std::string>& Sync, TReEntry ReEntry) {
  // After an abort the rules unwind through their own error branches; their follow-up messages are
  // dropped here.
  if (FAbort) return;
  if (Errors.size() >= 100) {
    // Enough for one compilation: stop here.
    FAbort = true;
    return;
  }
  // The message gets the position of the token under the cursor, so callers advance to the
  // offending token before they report it.
  const TToken& T = Cur();
  Errors.push_back("(Lin: " + std::to_string(T.Line) + "  Col: " + std::to_string(T.Col) + ")  " + Msg);
  // Without synchronising tokens the cursor stays where it is and the caller decides how to go on.
  if (Sync.empty()) return;
  FScanner->SkipTo(Sync);
  const std::string& Here = Cur().Text;
  // SkipTo may stop at the end of the tokens, so the hit is checked again. A string literal
  // doesn't count, even if its text equals a synchronising word.
  const bool Found = Cur().Kind != tkString && std::find(Sync.begin(), Sync.end(), Here) != Sync.end();
  if (!Found) {
    // Nothing left to pick up from.
    FAbort = true;
    return;
  }
  // Statement rules look at the token after the cursor. With ";" at index 10 the cursor goes back
  // to 9, and StatementList sees the ";" through Peek.
  if (ReEntry == TReEntry::Statements) {
    // The statement list goes on from the synchronising token.
    --FScanner->Current;
    FSynced = true;
  }
}

void TPascalScript::StatementError(const std::string& Msg, const std::vector<std::string>& Sync) {
  Error(Msg, Sync, TReEntry::Statements);
}

// The cursor stays on the synchronising word itself, because Declarations and Block test the
// current token and not the next one.
void TPascalScript::DeclarationError(const std::string& Msg) {
  Error(Msg, psPSDeclWords(), TReEntry::Declarations);
}

// Silent recovery of a statement whose expression failed: the list goes on before the next
// BEGIN, ";" or END.
bool TPascalScript::SkipToStatementEnd(const std::vector<std::string>& Sync) {
  if (FAbort) return false;
  // An inner rule has already moved to a synchronising token; skipping again would lose the
  // statement that starts there.
  if (FSynced) return true;
  FScanner->SkipTo(Sync);
  if (FScanner->Current >= 0) --FScanner->Current;
  FSynced = true;
  return true;
}

// ---- Emission ----

void TPascalScript::Emit(std::uint8_t Op, TVariable* Result, const TVarRec* A, const TVarRec* B, int IOp1,
                         int IOp2) {
  // Without code generation the source is still checked in full. Callers that patch an instruction
  // test the same flag, since there would be none to patch.
  if (!GenerateCode) return;
  TLineCode L;
  L.Op = Op;
  L.Result = Result;
  L.IOp1 = IOp1;
  L.IOp2 = IOp2;
  // An operand overwrites the IOp passed in: 0 marks a variable, found through Var1, and -1 a
  // literal, held as text in Operand1. Callers that need an index of their own as well set it
  // after Emit.
  if (A) {
    L.Operand1 = A->Text;
    L.Var1 = A->IsVariable ? A->Ref : nullptr;
    L.IOp1 = L.Var1 ? 0 : -1;
    L.Type1 = static_cast<std::uint8_t>(A->Type);
  }
  if (B) {
    L.Operand2 = B->Text;
    L.Var2 = B->IsVariable ? B->Ref : nullptr;
    L.IOp2 = L.Var2 ? 0 : -1;
    L.Type2 = static_cast<std::uint8_t>(B->Type);
  }
  FCode->AddCopy(L);
}

void TPascalScript::EmitGoto(int Target) { Emit(opGOTO, nullptr, nullptr, nullptr, Target, -1); }
void TPascalScript::EmitHalt() { Emit(opHALT, nullptr); }
void TPascalScript::EmitReturn() { Emit(opRETURN, nullptr); }

// The code makes the name and FCur looks it up, so both must be in the same scope. Type can be 5,
// the value used when operands don't fit an operation.
TVarRec TPascalScript::NewTempRec(int Type, TClassRef Class) {
  TVarRec R;
  R.Text = FCode->NewTemp();
  R.Type = Type;
  R.Class = Class;
  R.Ref = FCur->Symbols.Find(R.Text);
  R.IsVariable = true;
  return R;
}

// Parser and code each keep the current scope; changing one without the other would make
// NewTempRec search the wrong symbol table.
void TPascalScript::SetCurrentScope(TScope* S) {
  FCur = S;
  FCode->CurrentScope = S;
}

TVariable* TPascalScript::LookupRef(const std::string& Name) const {
  if (Name.empty()) return nullptr;
  return FCur->FindVariable(Name);
}

// ---- Program structure and declarations ----

bool TPascalScript::ProgramRule() {
  Advance();
  // The PROGRAM header is optional. A fault in it is reported, and parsing resumes at the first
  // declaration word or BEGIN.
  if (Is(Cur(), "PROGRAM")) {
    Advance();
    if (Cur().Kind != tkIdentifier) {
      Error("Identificador esperado", psPSDeclWords());
    } else {
      Advance();
      if (!Is(Cur(), ";"))
        Error("\";\" esperado", psPSDeclWords());
      else
        Advance();
    }
    if (FAbort) return false;
  }
  // Instruction 0 jumps over the routines' code to the main block. If routines fill instructions 1
  // to 40, Count is 41 after Declarations and becomes the target.
  EmitGoto(-1);
  Declarations();
  if (FAbort) return false;
  SetCurrentScope(FScope.get());
  if (GenerateCode) FCode->GetInstruction(0).IOp1 = FCode->Count();
  if (!Block()) return false;
  Advance();
  if (!Is(Cur(), ".")) {
    Error("\".\" esperado");
    return false;
  }
  EmitHalt();
  return true;
}

// Expects the cursor on the first token to judge and leaves it on the first one that starts no
// declaration. A failed VAR section doesn't end the loop, as its error has already moved the
// cursor to a word from which it can go on.
bool TPascalScript::Declarations() {
  while (!FAbort) {
    if (Is(Cur(), "VAR")) {
      VarSection();
    } else if (Is(Cur(), "PROCEDURE") || Is(Cur(), "FUNCTION")) {
      if (!RoutineDecl(Is(Cur(), "FUNCTION"))) break;
    } else {
      break;
    }
  }
  return !FAbort;
}

bool TPascalScript::VarSection() {
  if (!VarDeclList(nullptr, false)) return false;
  Advance();
  if (!Is(Cur(), ";")) {
    DeclarationError("\";\" esperado");
    return false;
  }
  Advance();
  return true;
}

// Reads groups such as "a, b: INTEGER". The type comes after the names, so the variables are
// created without one and collected in Declared until TypeSpec knows it. With Params given, the
// names also become parameters. On success the cursor is on the last type.
bool TPascalScript::VarDeclList(TParams* Params, bool ByRef) {
  while (true) {
    std::vector<TVariable*> Declared;
    if (!IdentList(Params, ByRef, Declared)) return false;
    Advance();
    if (!Is(Cur(), ":")) {
      DeclarationError("\":\" esperado");
      return false;
    }
    TVariableType Kind = pvtNull;
    if (!TypeSpec(Kind)) return false;
    for (TVariable* V : Declared) V->Kind = Kind;
    // The list goes on across ";" when a name follows.
    if (!(Is(Peek(), ";") && Peek(2).Kind == tkIdentifier)) return true;
    Advance();
  }
}

bool TPascalScript::IdentList(TParams* Params, bool ByRef, std::vector<TVariable*>& Declared) {
  while (true) {
    Advance();
    if (Cur().Kind != tkIdentifier) {
      DeclarationError("Identificador esperado");
      return false;
    }
    if (FFirstIdent < 0) FFirstIdent = FScanner->Current;
    // The search covers the current scope alone, so a local name hides an outer one. A name
    // declared twice in the same scope keeps its variable and takes the later type.
    TVariable* V = FCur->Symbols.Find(Cur().Text);
    if (!V) V = FCur->Symbols.AddVariable(std::make_unique<TVariable>(Cur().Text, pvtNull, TVariableValue{0.0}));
    Declared.push_back(V);
    if (Params) Params->Add(V, ByRef);
    if (!Is(Peek(), ",")) break;
    Advance();
  }
  FFirstIdent = -1;
  return true;
}

bool TPascalScript::TypeSpec(TVariableType& Kind) {
  Advance();
  const std::string& T = Cur().Text;
  // The type names are reserved words; another reserved word leaves Kind at pvtNull and falls
  // through to the error.
  if (Cur().Kind == tkReserved) {
    if (T == "INTEGER") Kind = pvtInteger;
    else if (T == "BOOLEAN") Kind = pvtBoolean;
    else if (T == "REAL") Kind = pvtReal;
    else if (T == "STRING") Kind = pvtString;
    else if (T == "OBJECT") Kind = pvtObject;
    else Kind = pvtNull;
    if (Kind != pvtNull) return true;
  }
  DeclarationError("Tipo da(s) variável(s) esperado");
  return false;
}

// Compiles a routine with its nested declarations into a scope of its own. After a faulty header
// the body is still parsed, so its errors show up in the same run. On success the cursor is on the
// token after the closing ";".
bool TPascalScript::RoutineDecl(bool IsFunction) {
  if (!Nest()) return false;
  TDepth D{FDepth};
  TScope* Declaring = FCur;
  auto Owned = std::make_unique<TLocalFunc>(Declaring);
  TLocalFunc* F = Owned.get();
  bool HeaderOk = true;
  Advance();
  if (Cur().Kind != tkIdentifier) {
    // A routine without a usable name goes to FDuplicates, as a second declaration does: its body
    // is still compiled, and the emitted instructions point to variables of its scope, which must
    // stay alive.
    FDuplicates.push_back(std::move(Owned));
    DeclarationError("Identificador esperado");
    HeaderOk = false;
  } else {
    F->Name = Cur().Text;
    TLocalFuncList& List = IsFunction ? Declaring->LocalFunctions : Declaring->LocalProcedures;
    // The first declaration of a name stays the one that calls reach.
    if (List.Find(F->Name))
      FDuplicates.push_back(std::move(Owned));
    else
      List.Add(std::move(Owned));
  }
  SetCurrentScope(F->Scope.get());
  // Puts the declaring scope back on every way out, including the early returns below.
  struct Restore {
    TPascalScript* Self;
    TScope* S;
    ~Restore() { Self->SetCurrentScope(S); }
  } RestoreScope{this, Declaring};

  if (HeaderOk && Is(Peek(), "(")) HeaderOk = FormalParams(*F);
  if (HeaderOk && IsFunction) {
    Advance();
    if (!Is(Cur(), ":")) {
      DeclarationError("\":\" esperado");
      HeaderOk = false;
    } else {
      TVariableType Kind = pvtNull;
      HeaderOk = TypeSpec(Kind);
      if (HeaderOk) {
        F->ResultType = Kind;
        // The function's value is a local variable named RESULT; CallLocal finds it by that name
        // after the call.
        TVariable* R = F->Scope->Symbols.AddVariable(std::make_unique<TVariable>("RESULT", Kind, TVariableValue{0.0}));
        R->Kind = Kind;
      }
    }
  }
  if (HeaderOk) {
    Advance();
    if (!Is(Cur(), ";"))
      DeclarationError("\";\" esperado");
    else
      Advance();
  }
  if (FAbort) return false;
  // A header error resumed at a declaration word or BEGIN: the routine's body follows there.
  if (!Declarations()) return false;
  // Nested routines have emitted their code by now, so the entry lies behind them: if they fill
  // instructions 5 to 9, it is 10.
  F->EntryPoint = FCode->Count();
  if (!Block()) return false;
  Advance();
  if (!Is(Cur(), ";")) {
    // The return is emitted even without the ";", and the error has put the cursor where
    // Declarations can resume.
    EmitReturn();
    DeclarationError("\";\" esperado");
    return !FAbort;
  }
  EmitReturn();
  Advance();
  return true;
}

// An opening bracket calls for at least one name: "()" ends in the message about a missing
// identifier.
bool TPascalScript::FormalParams(TLocalFunc& F) {
  Advance();  // "("
  if (!ParamGroups(F)) return false;
  Advance();
  if (!Is(Cur(), ")")) {
    DeclarationError("\")\" esperado");
    return false;
  }
  return true;
}

// VarDeclList stops before a ";" that is not followed by a name, which leaves a "VAR" after it to
// this loop: "a: INTEGER; VAR b: REAL" is read as two groups.
bool TPascalScript::ParamGroups(TLocalFunc& F) {
  while (true) {
    bool ByRef = false;
    if (Is(Peek(), "VAR")) {
      Advance();
      ByRef = true;
    }
    if (!VarDeclList(&F.Params, ByRef)) return false;
    if (!Is(Peek(), ";")) return true;
    Advance();
  }
}

// ---- Statements ----

bool TPascalScript::Block() {
  // The cursor must already be on BEGIN, and a block ends with it on END. There is no recovery
  // from a missing BEGIN.
  if (!Is(Cur(), "BEGIN")) {
    Error("\"BEGIN\" esperado");
    FAbort = true;
    return false;
  }
  if (!StatementList()) return false;
  Advance();
  if (Is(Cur(), "END")) return true;
  // Recovery starts over at the next BEGIN, which is then read as this block. If there is none,
  // Error has set FAbort.
  Error("\"END\" ou \";\" esperado", {"BEGIN"}, TReEntry::Block);
  if (FAbort) return false;
  return Block();
}

// A first statement that failed without an abort doesn't stop the list. A later one that returns
// false does, and the caller then judges the token that follows.
bool TPascalScript::StatementList() {
  Statement();
  if (FAbort) return false;
  while (Is(Peek(), ";")) {
    Advance();
    if (!Statement()) break;
  }
  return !FAbort;
}

// Decides by the next token, with the cursor still before the statement. Local procedures are
// tried before variables, so a procedure hides a variable of the same name. False ends the
// enclosing list; after a recovered error the result is true.
bool TPascalScript::Statement() {
  if (!Nest()) return false;
  TDepth D{FDepth};
  // Each statement starts without a recovery, or an earlier error would make SkipToStatementEnd
  // leave the cursor where it is.
  FSynced = false;
  const TToken N = Peek();
  if (N.Kind == tkIdentifier) {
    if (TLocalFunc* P = FCur->FindLocalRoutine(N.Text, false)) {
      Advance();
      if (!CallLocal(*P)) return SkipToStatementEnd({"BEGIN", ";", "END"});
      return true;
    }
    if (TVariable* V = FCur->FindVariable(N.Text)) {
      Advance();
      if (V->Kind == pvtObject && Is(Peek(), ".")) {
        TVarRec R{V->Name, pvtObject, V->ClassRef, V, true};
        if (!MemberChain(R)) return SkipToStatementEnd({"BEGIN", ";", "END"});
        // Nothing reads a value in a call statement, so leftovers must not reach the next
        // expression.
        FScanner->OperandStack.clear();
        return true;
      }
      Advance();
      if (!Is(Cur(), ":=")) {
        StatementError("\":=\" ou \".\" esperado", psPSStatementWords());
        if (FAbort) return false;
        // Resumed before a BEGIN: that compound statement comes next.
        if (Is(Peek(), "BEGIN")) return Statement();
        return true;
      }
      // Caught before the expression rules because CREATEOBJECT is a statement form and Primary
      // doesn't accept it.
      if (Is(Peek(), "CREATEOBJECT")) {
        Advance();
        return CreateObjectStatement(V);
      }
      return Assignment(V);
    }
    Advance();
    StatementError("Variável desconhecida: " + N.Text, {";", "END"});
    return !FAbort;
  }
  if (Is(N, "EXIT")) {
    Advance();
    // EXIT emits the same instruction that closes the main program, also when it stands inside a
    // routine.
    EmitHalt();
    return true;
  }
  // Library procedures have a token kind of their own and so get past the identifier branch above.
  // A string is ruled out because its text might match a procedure's name.
  if (N.Kind != tkString && N.Kind != tkReserved) {
    const int Index = FLib->Procedures.IndexOf(N.Text);
    if (Index >= 0) {
      Advance();
      if (!CallRoutine(*FLib->Procedures.GetItem(Index), "P", nullptr, -1, Index))
        return SkipToStatementEnd({"BEGIN", ";", "END"});
      return true;
    }
  }
  if (Is(N, "BEGIN")) {
    Advance();
    return Compound();
  }
  if (Is(N, "WHILE")) {
    Advance();
    return WhileStatement();
  }
  if (Is(N, "IF")) {
    Advance();
    return IfStatement();
  }
  if (Is(N, "FOR")) {
    Advance();
    return ForStatement();
  }
  return true;  // the empty statement
}

// Unlike Block, it picks up at the next BEGIN or ";" and goes on with the same list, so one stray
// token costs a single statement.
bool TPascalScript::Compound() {
  while (true) {
    if (!StatementList()) return false;
    Advance();
    if (Is(Cur(), "END")) return true;
    StatementError("\"END\" ou \";\" esperado", {"BEGIN", ";"});
    if (FAbort) return false;
  }
}

bool TPascalScript::Assignment(TVariable* V) {
  // A new statement may reuse the temporaries of the previous one, except those a surrounding FOR
  // has reserved.
  FCode->ResetTemps();
  if (!Expression()) return SkipToStatementEnd({"BEGIN", ";", "END"});
  TVarRec E = Pop();
  const bool Agree = CheckTypes(V->Kind, E.Type, 0);
  // The variable's class is tracked at compile time in the order of the source, not of execution:
  // MemberCall resolves methods against the last assignment compiled so far.
  if (Agree && V->Kind == pvtObject) V->ClassRef = E.Class;
  Emit(opASSIGN, V, &E);
  return true;
}

// Emits the condition, opIF, the THEN part and, with ELSE, a jump over the ELSE part. For opIF at
// 10, THEN code at 11 to 14, the jump at 15 and ELSE code at 16 to 18, the false target is 16 and
// the jump goes to 19, where the NOP lies.
bool TPascalScript::IfStatement() {
  FCode->ResetTemps();
  if (!Expression()) {
    if (FAbort) return false;
    if (FSynced) return true;
    // The condition failed without finding a place to resume, so THEN is looked for; a ";", BEGIN
    // or END before it means the IF is given up.
    FScanner->SkipTo({"BEGIN", ";", "THEN", "END"});
    if (!Is(Cur(), "THEN")) return SkipToStatementEnd({"BEGIN", ";", "END"});
    // The condition is lost; its branches are still checked.
    Statement();
    if (Is(Peek(), "ELSE")) {
      Advance();
      Statement();
    }
    return !FAbort;
  }
  TVarRec C = Pop();
  CheckTypes(C.Type, pvtBoolean, 0);
  Advance();
  if (!Is(Cur(), "THEN")) {
    StatementError("\"THEN\" esperado", psPSStatementWords());
    return !FAbort;
  }
  const int IfAt = FCode->Count();
  Emit(opIF, C.IsVariable ? C.Ref : nullptr, nullptr, nullptr, IfAt + 1, -1);
  Statement();
  if (FAbort) return false;
  if (Is(Peek(), "ELSE")) {
    Advance();
    const int GotoAt = FCode->Count();
    EmitGoto(-1);
    // Patched after the GOTO is emitted, so that a false condition lands behind it, on the first
    // ELSE instruction.
    if (GenerateCode) FCode->GetInstruction(IfAt).IOp2 = FCode->Count();
    Statement();
    if (FAbort) return false;
    if (GenerateCode) FCode->GetInstruction(GotoAt).IOp1 = FCode->Count();
  } else if (GenerateCode) {
    FCode->GetInstruction(IfAt).IOp2 = FCode->Count();
  }
  // Gives the jumps above an instruction to land on, even when the IF comes last.
  Emit(opNOP, nullptr);
  return true;
}

bool TPascalScript::WhileStatement() {
  FCode->ResetTemps();
  // Taken before the condition's code, so each pass evaluates it again. With the condition at 20
  // and 21, opIF at 22 and the body at 23 to 25, the jump back is at 26 and the false target is
  // 27.
  const int Start = FCode->Count();
  if (!Expression()) {
    if (FAbort) return false;
    if (FSynced) return true;
    FScanner->SkipTo({"BEGIN", ";", "DO", "END"});
    if (!Is(Cur(), "DO")) return SkipToStatementEnd({"BEGIN", ";", "END"});
    Statement();
    return !FAbort;
  }
  TVarRec C = Pop();
  CheckTypes(C.Type, pvtBoolean, 0);
  Advance();
  if (!Is(Cur(), "DO")) {
    StatementError("\"DO\" esperado", psPSStatementWords());
    return !FAbort;
  }
  const int IfAt = FCode->Count();
  Emit(opIF, C.IsVariable ? C.Ref : nullptr, nullptr, nullptr, IfAt + 1, -1);
  Statement();
  if (FAbort) return false;
  EmitGoto(Start);
  if (GenerateCode) FCode->GetInstruction(IfAt).IOp2 = FCode->Count();
  return true;
}

// Assigns the start value, stores the limit in a temporary, then tests, runs the body and steps.
// The test comes first, so the body may not run at all. FOR i := 5 TO 9 STEP 2 runs with 5, 7 and
// 9 and leaves i at 11.
bool TPascalScript::ForStatement() {
  FCode->ResetTemps();
  Advance();
  if (Cur().Kind != tkIdentifier) {
    StatementError("Identificador esperado", psPSStatementWords());
    return !FAbort;
  }
  TVariable* V = FCur->FindVariable(Cur().Text);
  // Both messages pass no synchronising tokens, so the rest of the loop is still parsed and
  // checked.
  if (!V)
    Error("Variável desconhecida: " + Cur().Text);
  else if (V->Kind != pvtInteger && V->Kind != pvtReal)
    Error("Variável <" + V->Name + "> tem que ser do tipo \"INTEGER\" ou \"REAL\"");
  // Types are checked against a usable control variable only: one message is enough.
  const bool Usable = V && (V->Kind == pvtInteger || V->Kind == pvtReal);
  const int VType = V ? V->Kind : 5;
  auto CheckFor = [&](int Actual) { return !Usable || CheckTypes(VType, Actual, 0); };
  TVarRec VRec{V ? V->Name : Cur().Text, VType, nullptr, V, V != nullptr};
  Advance();
  if (!Is(Cur(), ":=")) {
    StatementError("\":=\" ou \".\" esperado", psPSStatementWords());
    return !FAbort;
  }
  if (!Expression()) return SkipToStatementEnd({"BEGIN", ";", "END"});
  TVarRec A = Pop();
  CheckFor(A.Type);
  // Emit fills in the operand types; this overwrites both with 255, the value CallRoutine also
  // gives its name operands.
  auto EmitUntyped = [&](std::uint8_t Op, TVariable* Result, const TVarRec* X, const TVarRec* Y) {
    Emit(Op, Result, X, Y);
    if (GenerateCode) {
      TLineCode& L = FCode->GetInstruction(FCode->Count() - 1);
      L.Type1 = 255;
      L.Type2 = 255;
    }
  };
  EmitUntyped(opASSIGN, V, &A, nullptr);
  const bool Down = Is(Peek(), "DOWNTO");
  if (!Down && !Is(Peek(), "TO")) return false;  // the enclosing list reports the token
  Advance();
  if (!Expression()) return SkipToStatementEnd({"BEGIN", ";", "END"});
  TVarRec B = Pop();
  CheckFor(B.Type);
  // The limit is evaluated once, into a temporary that the body must not reuse.
  TVarRec Limit = NewTempRec(pvtReal);
  std::vector<int> Reserved{psPSTempNumber(Limit)};
  // Statements in the body reset the temporaries; without the reservation one of them could
  // overwrite the limit while the loop still needs it.
  FCode->ReserveTemp(Reserved.back());
  // Frees the numbers on every exit. It holds a pointer to the vector, so a step temporary added
  // later is freed as well.
  struct Release {
    TByteCode* Code;
    std::vector<int>* Numbers;
    ~Release() {
      for (int N : *Numbers) Code->ReleaseTemp(N);
    }
  } ReleaseTemps{FCode.get(), &Reserved};
  EmitUntyped(opASSIGN, Limit.Ref, &B, nullptr);
  TVarRec Step{"1", pvtInteger, nullptr, nullptr, false};
  if (Is(Peek(), "STEP")) {
    Advance();
    if (!Expression()) return SkipToStatementEnd({"BEGIN", ";", "END"});
    Step = Pop();
    CheckFor(Step.Type);
    // A computed step lives in a temporary and is evaluated once, so it needs the same protection
    // as the limit. A plain variable is read again on each pass, so changes the body makes to it
    // take effect.
    if (psPSIsTemp(Step)) {
      Reserved.push_back(psPSTempNumber(Step));
      FCode->ReserveTemp(Reserved.back());
    }
  }
  Advance();
  if (!Is(Cur(), "DO")) {
    StatementError("\"DO\" esperado", psPSStatementWords());
    return !FAbort;
  }
  // The jump back lands here, after the limit and the step were evaluated and before the test.
  const int Head = FCode->Count();
  TVarRec Test = NewTempRec(pvtBoolean);
  EmitUntyped(Down ? opGE : opLE, Test.Ref, &VRec, &Limit);
  const int IfAt = FCode->Count();
  Emit(opIF, Test.Ref, nullptr, nullptr, IfAt + 1, -1);
  Statement();
  if (FAbort) return false;
  // DOWNTO subtracts the step, so a descending loop is written with a positive one.
  EmitUntyped(Down ? opSUB : opADD, V, &VRec, &Step);
  EmitGoto(Head);
  if (GenerateCode) FCode->GetInstruction(IfAt).IOp2 = FCode->Count();
  return true;
}

// ---- Expressions ----

TVarRec TPascalScript::Pop() {
  auto& S = FScanner->OperandStack;
  // An empty stack gives a nameless record of type 5, which spares callers a test of their own.
  if (S.empty()) return TVarRec{"", 5, nullptr, nullptr, false};
  TVarRec R = std::move(S.back());
  S.pop_back();
  return R;
}

// Two INTEGER operands stay INTEGER, even with "/"; an INTEGER with a REAL gives REAL. DIV and MOD
// need two INTEGER operands. A combination that doesn't fit gives 5 and no message here; it shows
// up when CheckTypes compares the result.
int TPascalScript::TypeOfOperation(int L, int R, const std::string& Op) {
  const bool Cmp = Op == "=" || Op == "<>" || Op == "<" || Op == "<=" || Op == ">" || Op == ">=";
  const bool Arith = Op == "+" || Op == "-" || Op == "*" || Op == "/";
  const bool IntOp = Op == "DIV" || Op == "MOD";
  const bool Logic = Op == "AND" || Op == "OR";
  auto Num = [](int T) { return T == pvtInteger || T == pvtReal; };
  if (L == pvtInteger && R == pvtInteger) {
    if (Arith || IntOp) return pvtInteger;
    if (Cmp) return pvtBoolean;
    return 5;
  }
  if (Num(L) && Num(R)) {
    if (Arith) return pvtReal;
    if (Cmp) return pvtBoolean;
    return 5;
  }
  if (L == pvtBoolean && R == pvtBoolean) return (Cmp || Logic) ? pvtBoolean : 5;
  const bool Eq = Op == "=" || Op == "<>";
  if (L == pvtString && R == pvtString) {
    if (Op == "+") return pvtString;
    return Eq ? pvtBoolean : 5;
  }
  if (L == pvtObject && R == pvtObject) return Eq ? pvtBoolean : 5;
  return 5;
}

std::uint8_t TPascalScript::OpcodeOf(const std::string& Op) {
  if (Op == "+") return opADD;
  if (Op == "-") return opSUB;
  if (Op == "*") return opMUL;
  if (Op == "/") return opDIVIDE;
  if (Op == "AND") return opAND;
  if (Op == "OR") return opOR;
  if (Op == "=") return opEQ;
  if (Op == "<>") return opNE;
  if (Op == ">") return opGT;
  if (Op == "<") return opLT;
  if (Op == ">=") return opGE;
  if (Op == "<=") return opLE;
  if (Op == "DIV") return opDIV;
  // The operators recognised by Binary are tested above except MOD, so what remains is taken as
  // MOD.
  return opMOD;
}

// An INTEGER is accepted where a REAL is expected, but not the reverse. ParamNo 0 means that no
// parameter is involved. The error doesn't move the cursor, so parsing goes on and later mistakes
// are found too.
bool TPascalScript::CheckTypes(int Expected, int Actual, int ParamNo) {
  if (Expected == Actual || (Expected == pvtReal && Actual == pvtInteger)) return true;
  if (ParamNo != 0)
    Error("Parâmetro " + std::to_string(ParamNo) + ": Tipos não combinam (" + TypeName(Expected) + " com " +
          TypeName(Actual) + ")");
  else
    Error("Tipos não combinam: " + TypeName(Expected) + " com " + TypeName(Actual));
  return false;
}

// Walks from the argument's class up through its parents and compares names, so a descendant is
// accepted. An unknown class on either side counts as a mismatch.
bool TPascalScript::CheckClass(TClassRef ArgClass, TClassRef ParamClass, int ParamNo) {
  if (ArgClass && ParamClass) {
    for (TClassRef C = ArgClass; C; C = C->Parent)
      if (C->Name == ParamClass->Name) return true;
  }
  Error("Parâmetro " + std::to_string(ParamNo) + ": Tipos não combinam (" +
        (ArgClass ? ArgClass->Name : std::string("Tipo desconhecido")) + " com " +
        (ParamClass ? ParamClass->Name : std::string("Tipo desconhecido")) + ")");
  return false;
}

// Levels: 0 comparisons, 1 adding operators, 2 multiplying operators.
bool TPascalScript::Binary(int Level) {
  // The three levels call each other downwards, from comparisons to Factor, and that gives the
  // operators their precedence.
  auto Next = [&]() { return Level == 0 ? SimpleExpression() : Level == 1 ? Term() : Factor(); };
  auto IsOp = [&](const TToken& T) {
    if (T.Kind == tkString) return false;
    const std::string& S = T.Text;
    if (Level == 0) return S == "<" || S == "<=" || S == ">" || S == ">=" || S == "=" || S == "<>";
    // OR ranks with "+", and AND with "*" below. So "a > 1 AND b" reads as a > (1 AND b), and
    // comparisons joined by AND need brackets.
    if (Level == 1) return S == "+" || S == "-" || S == "OR";
    return S == "*" || S == "/" || S == "AND" || S == "DIV" || S == "MOD";
  };
  if (!Next()) return false;
  // Works from left to right: 8 - 3 - 2 puts 8 - 3 in one temporary and subtracts 2 from that.
  while (IsOp(Peek())) {
    const int Save = FScanner->Current;
    Advance();
    const std::string Op = Cur().Text;
    if (!Next()) {
      // If no recovery has moved the cursor, it goes back before the operator, so the caller's own
      // skipping starts from there.
      if (!FSynced && !FAbort) FScanner->Current = Save;
      return false;
    }
    // The right operand was pushed last and comes off first; swapping the two would reverse
    // subtraction, division and comparisons.
    TVarRec R = Pop();
    TVarRec L = Pop();
    TVarRec T = NewTempRec(TypeOfOperation(L.Type, R.Type, Op));
    Emit(OpcodeOf(Op), T.Ref, &L, &R);
    Push(std::move(T));
  }
  return true;
}

bool TPascalScript::Expression() { return Binary(0); }
bool TPascalScript::SimpleExpression() { return Binary(1); }
bool TPascalScript::Term() { return Binary(2); }

// Limits the recursion of routines, statements and factors to 500 levels, so a deeply nested
// source ends with a message and not with a stack overflow. The callers count the level with a
// TDepth right after this test.
bool TPascalScript::Nest() {
  if (FDepth < 500) return true;
  Error("Aninhamento excessivo");
  FAbort = true;
  return false;
}

bool TPascalScript::Factor() {
  if (!Nest()) return false;
  TDepth D{FDepth};
  const TToken& N = Peek();
  const bool Minus = Is(N, "-"), Not = Is(N, "NOT");
  if (!Minus && !Not) return Primary();
  Advance();
  // The operand is a factor again, which allows NOT NOT b and makes a sign bind tighter than "*":
  // -a * b is (-a) * b.
  if (!Factor()) return false;
  TVarRec A = Pop();
  int Type = 5;
  if (Minus && (A.Type == pvtInteger || A.Type == pvtReal)) Type = A.Type;
  if (Not && A.Type == pvtBoolean) Type = pvtBoolean;
  TVarRec T = NewTempRec(Type);
  // The instruction follows the operand's type, not the operator: Boolean takes opNEG, other types
  // opNEGATE. If the operator doesn't suit the type, the result is typed 5.
  Emit(A.Type == pvtBoolean ? opNEG : opNEGATE, T.Ref, &A);
  Push(std::move(T));
  return true;
}

// Reads one operand and leaves its value on the stack when it succeeds. Local functions come
// before variables, as procedures do in Statement.
bool TPascalScript::Primary() {
  Advance();
  const TToken T = Cur();
  switch (T.Kind) {
    case tkIdentifier: {
      if (TLocalFunc* F = FCur->FindLocalRoutine(T.Text, true)) return CallLocal(*F);
      if (TVariable* V = FCur->FindVariable(T.Text)) {
        TVarRec R{V->Name, V->Kind, V->ClassRef, V, true};
        if (V->Kind == pvtObject && Is(Peek(), ".")) {
          // The chain updates R in place, so the value pushed below is the last function's result
          // and not the object it started from.
          if (!MemberChain(R)) return false;
        }
        Push(std::move(R));
        return true;
      }
      StatementError("Variável desconhecida: " + T.Text, {";", "END"});
      return false;
    }
    case tkInteger:
    case tkReal:
      Push(TVarRec{T.Text, T.Kind == tkInteger ? pvtInteger : pvtReal, nullptr, nullptr, false});
      return true;
    case tkString:
      // The token still has its quotes, and they are cut off here: 'ab' has four characters and
      // gives the two in the middle.
      Push(TVarRec{T.Text.size() >= 2 ? T.Text.substr(1, T.Text.size() - 2) : std::string(), pvtString, nullptr,
                   nullptr, false});
      return true;
    case tkFunction: {
      const int Index = FLib->Functions.IndexOf(T.Text);
      return CallRoutine(*FLib->Functions.GetItem(Index), "F", nullptr, -1, Index);
    }
    // A cast emits no instruction. It changes the class the compiler assumes for the value, and
    // with it the methods a later member call can find.
    case tkClass: {
      TpsClass* C = FLib->Classes.GetItem(FLib->Classes.IndexOf(T.Text));
      Advance();
      if (!Is(Cur(), "(")) {
        StatementError("\"(\" esperado", psPSStatementWords());
        return false;
      }
      if (!Expression()) return false;
      TVarRec A = Pop();
      if (A.Type != pvtObject)
        Error("Type-Casting inválido");
      else
        A.Class = C->WrappedClass;
      Advance();
      if (!Is(Cur(), ")")) {
        StatementError("\")\" esperado", psPSStatementWords());
        return false;
      }
      Push(std::move(A));
      return true;
    }
    default:
      break;
  }
  if (Is(T, "(")) {
    if (!Expression()) return false;
    Advance();
    if (!Is(Cur(), ")")) {
      StatementError("\")\" esperado", psPSStatementWords());
      return false;
    }
    // The inner value is already on the stack and simply stays there as the result.
    return true;
  }
  Error("Identificador esperado");
  return false;
}

// ---- Calls ----

bool TPascalScript::Arguments(const std::string& Name, int Count, const std::vector<TVariableType>& Types,
                              const std::vector<TClassRef>& Classes, const std::vector<bool>& ByRef,
                              bool Constructor, std::vector<TLineCode>& Pushes) {
  // For a constructor the caller has read the bracket and the class name, so the first argument
  // also needs a comma before it, and the closing bracket is left to the caller.
  const std::string CtorMsg = "\",\" esperada. O construtor da classe " + Name + " possui " +
                              std::to_string(Count) + " parâmetro(s)";
  if (!Constructor) {
    Advance();
    if (!Is(Cur(), "(")) {
      Error(psPSRoutineMsg("\"(\" esperado.", Name, Count));
      return false;
    }
  }
  for (int I = 1; I <= Count; ++I) {
    if (Constructor || I > 1) {
      Advance();
      if (!Is(Cur(), ",")) {
        Error(Constructor ? CtorMsg : psPSRoutineMsg("\",\" esperada.", Name, Count));
        return false;
      }
    }
    if (!Expression()) return false;
    TVarRec A = Pop();
    const auto U = static_cast<std::size_t>(I - 1);
    // A missing entry in ByRef means by value, so a shorter list is allowed.
    const bool Ref = U < ByRef.size() && ByRef[U];
    if (Ref) {
      if (!A.IsVariable) {
        Error("Parâmetro " + std::to_string(I) + ": Somente variáveis são permitidas em Parâmetros VAR");
      } else if (A.Type == pvtObject) {
        CheckClass(A.Class, U < Classes.size() ? Classes[U] : nullptr, I);
      }
    }
    // A mismatch leaves out the push but not the remaining arguments, so one call can report
    // several errors. The pushes are collected, not emitted: in F(G(1), 2) the whole call of G
    // must come before the first push for F.
    if (CheckTypes(U < Types.size() ? Types[U] : pvtNull, A.Type, I)) {
      TLineCode L;
      L.Op = opADDPAR;
      L.Operand1 = A.Text;
      L.Var1 = A.IsVariable ? A.Ref : nullptr;
      L.IOp1 = L.Var1 ? 0 : -1;
      L.Type1 = static_cast<std::uint8_t>(A.Type);
      // For opADDPAR, Type2 is not a type but tells whether the argument is passed by reference.
      L.Type2 = Ref ? 1 : 0;
      Pushes.push_back(std::move(L));
    }
  }
  if (!Constructor) {
    Advance();
    if (!Is(Cur(), ")")) {
      Error(psPSRoutineMsg("\")\" esperado.", Name, Count));
      return false;
    }
  }
  return true;
}

// Serves library routines and methods alike; Self and ClassIndex are set for methods. A routine
// without parameters takes no brackets, as Arguments is then skipped.
bool TPascalScript::CallRoutine(const TFunctionObject& R, const char* Kind, const TVarRec* Self, int ClassIndex,
                                int RoutineIndex) {
  std::vector<TLineCode> Pushes;
  if (R.ParamCount > 0 &&
      !Arguments(R.Name, R.ParamCount, R.ParamTypes, R.ParamClasses, R.ParamByRef, false, Pushes))
    return false;
  // Self is appended last and the list is emitted backwards: arguments a and b with the object s
  // become the pushes s, b, a.
  if (Self) {
    TLineCode L;
    L.Op = opADDPAR;
    L.Operand1 = Self->Text;
    L.Var1 = Self->Ref;
    L.IOp1 = L.Var1 ? 0 : -1;
    L.Type1 = pvtObject;
    L.Type2 = 1;
    Pushes.push_back(std::move(L));
  }
  // The self cell lies lowest and the first argument on top.
  if (GenerateCode)
    for (auto It = Pushes.rbegin(); It != Pushes.rend(); ++It) FCode->AddCopy(*It);
  const bool IsFunction = Kind[0] == 'F';
  TVarRec Result;
  if (IsFunction) Result = NewTempRec(R.ResultType, R.ResultClass);
  TVarRec Op1{ClassIndex >= 0 ? FLib->Classes.GetItem(ClassIndex)->GetClassName() + "." + R.Name : R.Name, 255,
              nullptr, nullptr, false};
  TVarRec Op2{Kind, 255, nullptr, nullptr, false};
  Emit(opCALL, IsFunction ? Result.Ref : nullptr, &Op1, &Op2);
  if (GenerateCode) {
    TLineCode& L = FCode->GetInstruction(FCode->Count() - 1);
    // Emit has put -1 in both fields because the operands are literals. The real indices replace
    // it here; ClassIndex stays -1 for a routine outside a class.
    L.IOp1 = ClassIndex;
    L.IOp2 = RoutineIndex;
  }
  if (IsFunction) Push(std::move(Result));
  return true;
}

// Expects the cursor on the member's name. A function's result replaces Var, so the chain goes on
// from it; a procedure leaves Var alone, and a further "." addresses the same object.
bool TPascalScript::MemberCall(TVarRec& Var) {
  // The class has to be known at compile time, from a CREATEOBJECT, an assignment, a cast or a
  // typed result earlier in the source.
  if (!Var.Class) {
    Var.Type = 5;
    Error("Objeto não inicializado (classe não definida)");
    return false;
  }
  const int CI = FLib->Classes.IndexOf(Var.Class->Name);
  if (CI < 0) {
    Var.Type = 5;
    Error("Tipo de classe desconhecido \"" + Var.Class->Name + "\"");
    return false;
  }
  TpsClass* C = FLib->Classes.GetItem(CI);
  const std::string Name = Cur().Text;
  const TVarRec Self = Var;
  if (const int FI = Cur().Kind == tkString ? -1 : C->Functions.IndexOf(Name); FI >= 0) {
    if (!CallRoutine(*C->Functions.GetItem(FI), "F", &Self, CI, FI)) return false;
    TVarRec R = Pop();
    Var.Type = R.Type;
    Var.Class = R.Class;
    Var.Text = R.Text;
    Var.Ref = R.Ref;
    Var.IsVariable = true;
    return true;
  }
  if (const int PI = Cur().Kind == tkString ? -1 : C->Procedures.IndexOf(Name); PI >= 0)
    return CallRoutine(*C->Procedures.GetItem(PI), "P", &Self, CI, PI);
  Var.Type = 5;
  StatementError("Método desconhecido: " + Name, psPSStatementWords());
  return false;
}

bool TPascalScript::MemberChain(TVarRec& Var) {
  // The cursor is on the object: "." and the member's name follow.
  do {
    // The callers start with an object, so this catches a further "." after a method whose result
    // is not one.
    if (Var.Type != pvtObject) {
      Advance();
      Error("Objeto não inicializado (classe não definida)");
      return false;
    }
    Advance();
    Advance();
    if (!MemberCall(Var)) return false;
  } while (Is(Peek(), "."));
  return true;
}

// VAR parameters work by copying in and back. For P(x, 2) with a first VAR parameter a, the code
// assigns x to a and 2 to the second parameter, calls, then assigns a to x. The caller's variable
// thus gets its new value after the call.
bool TPascalScript::CallLocal(TLocalFunc& F) {
  const int N = F.Params.Count();
  std::vector<TLineCode> CopyBacks;
  if (N > 0) {
    Advance();
    if (!Is(Cur(), "(")) {
      Error(psPSRoutineMsg("\"(\" esperado.", F.Name, N));
      return false;
    }
    for (int I = 1; I <= N; ++I) {
      if (I > 1) {
        Advance();
        if (!Is(Cur(), ",")) {
          Error(psPSRoutineMsg("\",\" esperada.", F.Name, N));
          return false;
        }
      }
      if (!Expression()) return false;
      TVarRec A = Pop();
      const TParam& P = F.Params.GetItem(I - 1);
      if (P.ByRef) {
        if (!A.IsVariable) {
          Error("Parâmetro " + std::to_string(I) + ": Somente variáveis são permitidas em Parâmetros VAR");
        } else {
          TLineCode L;
          L.Op = opASSIGN;
          L.Operand1 = P.Variable->Name;
          L.Var1 = P.Variable;
          L.IOp1 = 0;
          L.Type1 = P.Variable->Kind;
          // The instruction is built now, while the argument's variable is at hand, but emitted
          // after the opLCALL, when the parameter holds its final value.
          L.Result = A.Ref;
          CopyBacks.push_back(std::move(L));
          // A parameter's class is known only once the routine's body gave it one.
          if (A.Type == pvtObject && P.Variable->ClassRef) CheckClass(A.Class, P.Variable->ClassRef, I);
        }
      }
      if (CheckTypes(P.Variable->Kind, A.Type, I)) Emit(opADDLPAR, P.Variable, &A);
    }
    Advance();
    if (!Is(Cur(), ")")) {
      Error(psPSRoutineMsg("\")\" esperado.", F.Name, N));
      return false;
    }
  }
  TVariable* ResultVar = F.ResultType != pvtNull ? F.Scope->Symbols.Find("RESULT") : nullptr;
  if (GenerateCode) {
    TLineCode L;
    L.Op = opLCALL;
    L.Operand1 = F.Name;
    // The instruction refers to the routine and not to its entry point, which may not be set yet:
    // nested routines are compiled before the one that contains them gets its own.
    L.Local = &F;
    L.Result = ResultVar;
    FCode->AddCopy(L);
    for (const TLineCode& C : CopyBacks) FCode->AddCopy(C);
  }
  if (ResultVar) {
    // Each call's result gets a temporary of its own, so that two calls in one expression
    // do not read one shared RESULT.
    TVarRec R{"RESULT", F.ResultType, ResultVar->ClassRef, ResultVar, true};
    TVarRec T = NewTempRec(F.ResultType, ResultVar->ClassRef);
    Emit(opASSIGN, T.Ref, &R);
    Push(std::move(T));
  }
  return true;
}

// Handles V := CREATEOBJECT(class, arguments) with the cursor on CREATEOBJECT. The class must be
// written by name, so its index and the constructor's parameters are known at compile time.
bool TPascalScript::CreateObjectStatement(TVariable* V) {
  Advance();
  if (!Is(Cur(), "(")) {
    StatementError("\"(\" esperado", psPSStatementWords());
    return !FAbort;
  }
  Advance();
  if (Cur().Kind != tkClass) {
    StatementError("Identificador esperado", psPSStatementWords());
    return !FAbort;
  }
  const std::string Written = Cur().Text;
  const int CI = FLib->Classes.IndexOf(Written);
  TpsClass* C = FLib->Classes.GetItem(CI);
  if (!C->CanCreate) {
    Error("A classe \"" + C->GetClassName() + "\" não pode ser instanciada diretamente");
  } else {
    std::vector<TLineCode> Pushes;
    if (C->CtorParamCount > 0 &&
        !Arguments(C->GetClassName(), C->CtorParamCount, C->CtorParamTypes, C->CtorParamClasses, C->CtorParamByRef,
                   true, Pushes))
      return SkipToStatementEnd({"BEGIN", ";", "END"});
    if (GenerateCode)
      for (auto It = Pushes.rbegin(); It != Pushes.rend(); ++It) FCode->AddCopy(*It);
    TVarRec Op1{Written, 255, nullptr, nullptr, false};
    Emit(opCO, V, &Op1);
    // Emit marked the class name as a literal with -1; the class index takes its place.
    if (GenerateCode) FCode->GetInstruction(FCode->Count() - 1).IOp1 = CI;
  }
  Advance();
  if (!Is(Cur(), ")")) {
    StatementError("\")\" esperado", psPSStatementWords());
    return !FAbort;
  }
  if (V->Kind == pvtObject) {
    // From here on member calls on V are resolved against this class. A variable that has no type
    // yet passes without a message and keeps its class unset.
    V->ClassRef = C->WrappedClass;
  } else if (V->Kind != pvtNull) {
    FCreateError = true;
    Error("Variável \"" + V->Name + "\" não é do tipo Object");
    return SkipToStatementEnd({";"});
  }
  return true;
}

// Bytes that are not valid UTF-8 are converted as a whole from Windows-1252. CR, LF and CR LF each
// end one line, and a final break adds no empty one: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitScriptSource(const std::string& Bytes) {
  const std::string Text = IsValidUtf8(Bytes) ? Bytes : Win1252ToUtf8(Bytes);
  std::vector<std::string> Lines;
  std::string Line;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      Lines.push_back(std::move(Line));
      Line.clear();
      // Skips the LF of a pair, which would otherwise count as an empty line.
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    } else {
      Line += C;
    }
  }
  // Text after the last break still forms a line.
  if (!Line.empty()) Lines.push_back(std::move(Line));
  return Lines;
}

std::vector<std::string> ReadScriptFile(const std::string& FileName) {
  // Binary mode hands the line ends over unchanged; SplitScriptSource deals with them.
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw Exception("Não foi possível abrir o arquivo \"" + FileName + "\"");
  std::ostringstream S;
  S << In.rdbuf();
  return SplitScriptSource(S.str());
}

}  // namespace psCORE

// Declared in psCORE.h: the scanner tells its front end that the program no longer matches.
void psCORE::TAbstractScanner::SetSource(const std::vector<std::string>& Lines) {
  Source = Lines;
  // A scanner may have no owner. Otherwise the cleared flag makes the next Run compile the new
  // source first.
  if (Owner) Owner->Compiled = false;
}
