#include "psCORE.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string_view>

#include <time.h>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxNumText.h"
#include "qxStopRequest.h"

namespace psCORE {

// ---- Scanner ----

namespace {
bool psCOREIsLetter(char32_t C) { return (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z'); }
bool psCOREIsDigit(char32_t C) { return C >= U'0' && C <= U'9'; }
std::string psCOREUpper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}
// Equal but for the case of ASCII letters; compared in place, as the scanner asks it of every
// reserved word for each word it classifies.
bool psCORESameAscii(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  const auto Up = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; };
  for (std::size_t I = 0; I < A.size(); ++I)
    if (Up(A[I]) != Up(B[I])) return false;
  return true;
}
std::string psCOREEncode(const std::u32string& S, std::size_t From, std::size_t To) {
  std::string R;
  for (std::size_t I = From; I < To && I < S.size(); ++I) R += Utf8Encode(S[I]);
  return R;
}
}  // namespace

TAbstractScanner::TAbstractScanner(TLib* ALib) : Lib(ALib) {
  if (!Lib) {
    FOwnLib = std::make_unique<TLib>();
    Lib = FOwnLib.get();
  }
  EndToken = TToken{tkEnd, "", 0, 0};
}

void TAbstractScanner::Tokenize() {
  ClearTokens();
  State = 0;
  FLexMessages = 0;
  for (std::size_t L = 0; L < Source.size(); ++L) {
    std::u32string Line = Utf8Decode(Source[L]);
    Line.push_back(U'\0');
    const int Len = static_cast<int>(Line.size()) - 1;
    int Pos = 1;
    while (Pos <= Len) {
      TokenStart = Pos;
      std::string Text;
      if (ScanToken(Line, static_cast<int>(L) + 1, Pos, Text)) {
        TTokenKind K = Classify(Text);
        Tokens.push_back(TToken{K, std::move(Text), static_cast<int>(L) + 1, TokenStart});
      }
    }
  }
}

TTokenKind TAbstractScanner::Classify(std::string& Text) const {
  if (Text.empty()) throw Exception("Token <  > não reconhecido");
  const char C = Text[0];
  if (C >= '0' && C <= '9') {
    std::int32_t V = 0;
    auto R = std::from_chars(Text.data(), Text.data() + Text.size(), V);
    return (R.ec == std::errc() && R.ptr == Text.data() + Text.size()) ? tkInteger : tkReal;
  }
  if (Text == "(" || Text == ")" || Text == ";") return tkDelimiter;
  if (Text == "{") return tkBrace;
  if (C == '\'') return tkString;
  if (C == '#') {
    std::string Digits = Text.substr(1, 4);
    int V = 0;
    auto R = std::from_chars(Digits.data(), Digits.data() + Digits.size(), V);
    if (R.ec != std::errc() || R.ptr != Digits.data() + Digits.size() || Digits.empty())
      throw EConvertError("'" + Digits + "' não é um valor inteiro válido");
    if (V < 256) {
      // Code 0 stays a character inside the string: strings carry their length.
      std::string Ch = V == 0 ? std::string(1, '\0') : Win1252ToUtf8(std::string(1, static_cast<char>(V)));
      Text = " " + Ch + " ";
      return tkString;
    }
  }
  static const std::string Ops = "!#$&*+,-./:<=>?^|~@";
  if (Ops.find(C) != std::string::npos) return tkOperator;
  if (Lib->Functions.IndexOf(Text) >= 0) return tkFunction;
  if (Lib->Procedures.IndexOf(Text) >= 0) return tkProcedure;
  for (const auto& W : ReservedWords)
    if (psCORESameAscii(W, Text)) return tkReserved;
  if (Lib->Classes.IndexOf(Text) >= 0) return tkClass;
  if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')) return tkIdentifier;
  throw Exception("Token < " + Text + " > não reconhecido");
}

bool TPascalScanner::ScanToken(const std::u32string& Line, int LineNo, int& Pos, std::string& Text) {
  const int Len = static_cast<int>(Line.size()) - 1;  // the appended 0 is at Len + 1
  std::u32string T;
  auto Finish = [&](bool Ok) {
    Text = psCOREEncode(T, 0, T.size());
    if (!Text.empty() && Text[0] != '\'') Text = psCOREUpper(Text);
    return Ok;
  };
  auto Unrecognised = [&]() {
    if (!CanReport()) return;  // the message holds the whole line: build it only when kept
    AddError("Erro: Caracter não reconhecido. Expressão: < " + psCOREEncode(Line, 0, static_cast<std::size_t>(Len)) +
             " > Posição [" + std::to_string(LineNo) + ", " + std::to_string(TokenStart + 1) + "] ");
  };
  int I = Pos;  // position of the character examined next
  while (true) {
    const char32_t Ch = I <= Len + 1 ? Line[static_cast<std::size_t>(I - 1)] : U'\0';
    const int Here = I++;
    switch (State) {
      case 0:
        if (Ch == 0) { Pos = Len + 1; return false; }
        if (Ch == U' ' || Ch == 8) break;
        if (psCOREIsLetter(Ch) || Ch == U'_') { T = Ch; State = 1; }
        else if (psCOREIsDigit(Ch)) { T = Ch; State = 2; }
        else if (std::u32string_view(U"()*+,-.;=").find(Ch) != std::u32string_view::npos) {
          T = Ch; State = 0; Pos = Here + 1; return Finish(true);
        } else if (Ch == U':' || Ch == U'>') { T = Ch; State = 7; }
        else if (Ch == U'<') { T = Ch; State = 17; }
        else if (Ch == U'/') { T = Ch; State = 15; }
        else if (Ch == U'\'') { T = Ch; State = 12; }
        else if (Ch == U'#') { T = Ch; State = 10; }
        else if (Ch == U'{') State = 11;
        else { Unrecognised(); State = 0; Pos = Here + 1; return false; }
        break;
      case 1:
        if (psCOREIsLetter(Ch) || psCOREIsDigit(Ch) || Ch == U'_') T += Ch;
        else { State = 0; Pos = Here; return Finish(true); }
        break;
      case 2:
        if (psCOREIsDigit(Ch)) T += Ch;
        else if (Ch == U'.') { T += Ch; State = 3; }
        else { State = 0; Pos = Here; return Finish(true); }
        break;
      case 3:
        if (psCOREIsDigit(Ch)) { T += Ch; State = 4; }
        else { Unrecognised(); State = 0; Pos = Here + 1; return false; }
        break;
      case 4:
        if (psCOREIsDigit(Ch)) T += Ch;
        else if (Ch == U'E' || Ch == U'e') { T += Ch; State = 9; }
        else { State = 0; Pos = Here; return Finish(true); }
        break;
      case 9:
        if (Ch == U'+' || Ch == U'-' || psCOREIsDigit(Ch)) { T += Ch; State = 10; }
        else { State = 0; Pos = Here; return Finish(true); }
        break;
      case 10:
        if (psCOREIsDigit(Ch)) T += Ch;
        else { State = 0; Pos = Here; return Finish(true); }
        break;
      case 7:
        if (Ch == U'=') { T += Ch; State = 0; Pos = Here + 1; return Finish(true); }
        State = 0; Pos = Here; return Finish(true);
      case 17:
        if (Ch == U'=' || Ch == U'>') { T += Ch; State = 0; Pos = Here + 1; return Finish(true); }
        State = 0; Pos = Here; return Finish(true);
      case 15:
        if (Ch == U'/') State = 16;
        else { State = 0; Pos = Here; return Finish(true); }  // T already holds "/"
        break;
      case 16:
        if (Ch == 0) { State = 0; Pos = Len + 1; return false; }
        break;
      case 11:
        if (Ch == U'}') State = 0;
        else if (Ch == 0) { Pos = Len + 1; return false; }
        break;
      case 12:
        if (Ch == U'\'') { T += Ch; State = 0; Pos = Here + 1; return Finish(true); }
        if (Ch == 0) {
          AddError("Erro: String inválida. Caracter < \" ou '> não encontrado. Token: < " +
                   psCOREEncode(T, 0, T.size()) + " >  [Lin: " + std::to_string(LineNo) + ", Col " +
                   std::to_string(TokenStart + 1) + "]");
          State = 0; Pos = Len + 1; return false;
        }
        T += Ch;
        break;
      default:
        State = 0; Pos = Here + 1; return false;
    }
  }
}

const TToken& TAbstractScanner::First() {
  Current = 0;
  return TokenAt(0);
}

void TAbstractScanner::Advance() {
  if (Current < static_cast<int>(Tokens.size()) - 1) ++Current;
}

const TToken& TAbstractScanner::TokenAt(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(Tokens.size())) return EndToken;
  return Tokens[static_cast<std::size_t>(Index)];
}

void TAbstractScanner::SkipTo(const std::vector<std::string>& Words) {
  auto Matches = [&](const std::string& S) {
    for (const auto& W : Words)
      if (psCORESameAscii(W, S)) return true;
    return false;
  };
  while (!Matches(CurrentToken().Text) && Current < static_cast<int>(Tokens.size()) - 1) Advance();
}

void TAbstractScanner::ClearTokens() {
  Tokens.clear();
  Current = -1;
}

// ---- Symbol tables and scopes ----

namespace {
template <class P> auto psCORELowerBound(std::vector<P>& Items, const std::string& Key) {
  return std::lower_bound(Items.begin(), Items.end(), Key,
                          [](const P& Item, const std::string& K) { return psCOREUpper(Item->Name) < K; });
}
template <class P> auto psCOREFindSorted(const std::vector<P>& Items, const std::string& Name) -> decltype(Items[0].get()) {
  const std::string Key = psCOREUpper(Name);
  auto It = std::lower_bound(Items.begin(), Items.end(), Key,
                             [](const P& Item, const std::string& K) { return psCOREUpper(Item->Name) < K; });
  return (It != Items.end() && psCOREUpper((*It)->Name) == Key) ? It->get() : nullptr;
}
}  // namespace

TVariable* TSymbolTable::AddVariable(std::unique_ptr<TVariable> V) {
  if (!V) return nullptr;
  const std::string Key = psCOREUpper(V->Name);
  auto It = psCORELowerBound(FItems, Key);
  if (It != FItems.end() && psCOREUpper((*It)->Name) == Key) return It->get();
  return FItems.insert(It, std::move(V))->get();
}

TVariable* TSymbolTable::Find(const std::string& Name) const { return psCOREFindSorted(FItems, Name); }

TVariable* TSymbolTable::GetVariable(int Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice Inválido (TSymbolTable[" + std::to_string(Index) + "])");
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TSymbolTable::Clear(bool All) {
  for (std::size_t I = FItems.size(); I-- > 0;)
    if (All || !FItems[I]->IsExternal) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(I));
}

void TParams::Add(TVariable* Variable, bool ByRef) {
  if (FItems.size() >= 255) throw ERangeError();
  FItems.push_back(TParam{Variable, ByRef});
}

const TParam& TParams::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice Inválido (TParams[" + std::to_string(Index) + "])");
  return FItems[static_cast<std::size_t>(Index)];
}

TLocalFunc::TLocalFunc(TScope* DeclaringScope) : Scope(std::make_unique<TScope>(DeclaringScope)) {}
TLocalFunc::~TLocalFunc() = default;

TLocalFunc* TLocalFuncList::Add(std::unique_ptr<TLocalFunc> F) {
  if (!F) return nullptr;
  F->Name = psCOREUpper(F->Name);
  auto It = psCORELowerBound(FItems, F->Name);
  if (It != FItems.end() && (*It)->Name == F->Name) return It->get();
  return FItems.insert(It, std::move(F))->get();
}

TLocalFunc* TLocalFuncList::Find(const std::string& Name) const { return psCOREFindSorted(FItems, Name); }

TLocalFunc* TLocalFuncList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice Inválido (TLocalFuncList[" + std::to_string(Index) + "])");
  return FItems[static_cast<std::size_t>(Index)].get();
}

TVariable* TScope::FindVariable(const std::string& Name) const {
  for (const TScope* S = this; S; S = S->Parent)
    if (TVariable* V = S->Symbols.Find(Name)) return V;
  return nullptr;
}

TLocalFunc* TScope::FindLocalRoutine(const std::string& Name, bool IsFunction) const {
  for (const TScope* S = this; S; S = S->Parent)
    if (TLocalFunc* F = (IsFunction ? S->LocalFunctions : S->LocalProcedures).Find(Name)) return F;
  return nullptr;
}

void TScope::ShiftEntryPoints(int Index) {
  for (TLocalFuncList* L : {&LocalProcedures, &LocalFunctions})
    for (int I = 0; I < L->Count(); ++I) {
      TLocalFunc* F = L->GetItem(I);
      if (F->EntryPoint > Index) --F->EntryPoint;
      F->Scope->ShiftEntryPoints(Index);
    }
}

// ---- Bytecode ----

namespace {
// A variable the compiler made for an intermediate value ("@@n", NewTemp).
bool psCOREIsTemp(const TVariable* V) { return V && V->Name.rfind("@@", 0) == 0; }
}  // namespace

TLineCode& TByteCode::GetInstruction(int Index) {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice Inválido (TByteCode[" + std::to_string(Index) + "])");
  return FCode[static_cast<std::size_t>(Index)];
}
const TLineCode& TByteCode::GetInstruction(int Index) const {
  return const_cast<TByteCode*>(this)->GetInstruction(Index);
}

std::string TByteCode::NewTemp() {
  ++TempCounter;
  while (std::find(Reserved.begin(), Reserved.end(), TempCounter) != Reserved.end()) ++TempCounter;
  MaxTemp = std::max(MaxTemp, TempCounter);
  LastTemp = "@@" + std::to_string(TempCounter);
  if (CurrentScope && !CurrentScope->Symbols.Contains(LastTemp))
    CurrentScope->Symbols.AddVariable(std::make_unique<TVariable>(LastTemp, pvtReal, TVariableValue{0.0}));
  return LastTemp;
}

void TByteCode::ReserveTemp(int N) { Reserved.push_back(N); }

void TByteCode::ReleaseTemp(int N) {
  auto It = std::find(Reserved.begin(), Reserved.end(), N);
  if (It != Reserved.end()) Reserved.erase(It);
}

void TByteCode::DeleteInstruction(int Index) {
  if (Index < 0 || Index >= Count()) throw ERangeError("Índice Inválido (TByteCode[" + std::to_string(Index) + "])");
  if (GlobalScope) GlobalScope->ShiftEntryPoints(Index);
  FCode.erase(FCode.begin() + Index);
  for (TLineCode& L : FCode) {
    if (L.Op == opIF) {
      if (L.IOp1 > Index) --L.IOp1;
      if (L.IOp2 > Index) --L.IOp2;
    } else if (L.Op == opGOTO) {
      if (L.IOp1 > Index) --L.IOp1;
    }
  }
}

void TByteCode::Optimize() {
  int I = 1;
  while (I < Count() - 1) {
    TLineCode& P = FCode[static_cast<std::size_t>(I - 1)];
    TLineCode& C = FCode[static_cast<std::size_t>(I)];
    if (C.Op == opASSIGN && P.Op != opLCALL && C.Result && C.Var1 && psCOREIsTemp(P.Result) && P.Result == C.Var1) {
      P.Result = C.Result;
      DeleteInstruction(I);
    } else if (P.Op == opASSIGN && C.Op == opASSIGN && C.Result && C.Result == P.Result && C.Var1 != P.Result) {
      // The earlier store is dead unless the later one reads it (x := 1; x := x).
      DeleteInstruction(I - 1);
    } else {
      ++I;
    }
  }
}

void TByteCode::Clear() {
  ResetTemps();
  FCode.clear();
}

void TByteCode::Mnemonic(int Op, std::string& Text) {
  static const char* const Names[] = {"IF", "GOTO", "+",   "-",   "*",   "/",    "!",   ":=",     "ADD PAR",
                                      "CALL", "CO", "NEG", "AND", "OR",  "=",    "<>",  ">",      "<",
                                      ">=", "<=",   "HALT", "DIV", "MOD", "RETURN", "LCALL", "ADD LPAR", "NOP"};
  if (Op >= 0 && Op <= opNOP) Text = Names[Op];
}

// ---- Virtual machine ----

namespace {
std::string psCOREFloatError(const std::string& Text) {
  return "'" + Text + "' não é um valor de ponto flutuante válido";
}
double psCOREParse(const std::string& Text) {
  double D = 0;
  if (!TryParseFloat(Text, D)) throw EConvertError(psCOREFloatError(Text));
  return D;
}
double psCOREValueNumber(const TVariableValue& V) {
  if (const double* D = std::get_if<double>(&V)) return *D;
  if (const std::string* S = std::get_if<std::string>(&V)) return psCOREParse(*S);
  return 0;  // a variable starts as the number 0
}
double psCOREFinite(double D) {
  if (!std::isfinite(D)) throw EMathError();
  return D;
}
int psCOREWholeOf(double D) {
  const double R = std::nearbyint(D);
  if (!(R >= -2147483648.0 && R <= 2147483647.0)) throw ERangeError();
  return static_cast<int>(R);
}
}  // namespace

std::string TVirtualMachine::NumberText(double Value) { return FormatFloat(Value, 15, 0); }

namespace {
// The text of an operand where it lies: a string variable's own text, else Scratch made to hold
// the literal or the variable's number as text.
std::string_view psCOREView(const TVariable* V, const std::string& Literal, std::string& Scratch) {
  if (!V) return Literal;
  if (const std::string* S = std::get_if<std::string>(&V->Value)) return *S;
  const double* D = std::get_if<double>(&V->Value);
  Scratch = D ? TVirtualMachine::NumberText(*D) : "0";
  return Scratch;
}
// A copy of the text of an operand; a long one is copied block by block with stop questions.
std::string psCOREText(const TVariable* V, const std::string& Literal) {
  std::string Scratch;
  const std::string_view T = psCOREView(V, Literal, Scratch);
  return T.data() == Scratch.data() ? Scratch : ConcatStoppable({T});
}
// The text of an operand that is read once: a compiler temporary ("@@n") holds a value that
// one instruction reads and nothing reads again, so its text is taken over instead of copied
// (a text of gigabytes is then never in memory twice).
std::string psCORETakeText(TVariable* V, const std::string& Literal) {
  if (psCOREIsTemp(V))
    if (std::string* S = std::get_if<std::string>(&V->Value)) return std::move(*S);
  return psCOREText(V, Literal);
}
double psCORENumber(const TVariable* V, const std::string& Literal) {
  return V ? psCOREValueNumber(V->Value) : psCOREParse(Literal);
}
int psCOREWhole(const TVariable* V, const std::string& Literal) {
  if (V) return psCOREWholeOf(psCOREValueNumber(V->Value));
  int I = 0;
  auto R = std::from_chars(Literal.data(), Literal.data() + Literal.size(), I);
  if (R.ec != std::errc() || R.ptr != Literal.data() + Literal.size())
    throw EConvertError("'" + Literal + "' não é um valor inteiro válido");
  return I;
}
bool psCORETruth(const TVariable* V) {
  const double* D = V ? std::get_if<double>(&V->Value) : nullptr;
  return D && *D != 0;
}
void psCORESetNumber(TVariable* R, double D) {
  if (R) R->Value = psCOREFinite(D);
}
// Low byte of a value truncated toward zero (range-checked so C++ never casts out of range).
int psCORELowByte(double D) {
  const double T = std::trunc(D);
  if (!(T >= -9.2e18 && T <= 9.2e18)) throw ERangeError();
  return static_cast<int>(static_cast<std::int64_t>(T) & 0xFF);
}
std::int64_t psCORETrunc64(double D) {
  const double T = std::trunc(D);
  if (!(T >= -9.2e18 && T <= 9.2e18)) throw ERangeError();
  return static_cast<std::int64_t>(T);
}
}  // namespace

std::string RunTimeErrorText(const std::exception& E) {
  // The C++ library's own texts are English and name its types: the user gets what they mean.
  if (dynamic_cast<const std::bad_alloc*>(&E) || dynamic_cast<const std::length_error*>(&E))
    return OutOfMemoryMessage;
  const std::string_view Text = E.what();
  if (Text.find("std::bad_alloc") != std::string_view::npos) return OutOfMemoryMessage;
  // Our errors and run-time errors of routines carry texts for the user; the library's other
  // exceptions (a bad cast, an index checked by the library) are faults of the program.
  const bool ForTheUser = dynamic_cast<const Exception*>(&E) || dynamic_cast<const std::runtime_error*>(&E);
  if (!ForTheUser || Text.find("std::") != std::string_view::npos) return "Erro interno durante a execução do script";
  return std::string(Text);
}

namespace {
// A cheap clock for the time between pumps: the coarse monotonic clock costs a few nanoseconds
// and ticks every few milliseconds, well within the interval.
std::int64_t psCOREMilliseconds() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &T);
  return static_cast<std::int64_t>(T.tv_sec) * 1000 + T.tv_nsec / 1000000;
}
}  // namespace

void TVirtualMachine::Pump() {
  // A quit request only stops the run; the host's normal quit follows Run.
  FLastPump = psCOREMilliseconds();
  if (EventPump && EventPump()) {
    QuitRequested = true;
    Stopped = true;
  }
}

void TVirtualMachine::PumpIfDue() {
  if (psCOREMilliseconds() - FLastPump >= PumpIntervalMs) Pump();
}

void TVirtualMachine::Run() {
  if (!Code) return;
  ExecStack.Clear();
  ReturnStack.clear();
  QuitRequested = false;
  // The handles given after this one are the objects of this run.
  struct TRunObjects {
    std::uint32_t Before;
    ~TRunObjects() { ObjectHandles::FreeRunObjects(Before); }
  } RunObjects{ObjectHandles::LastHandle()};
  if (OnRunStart) OnRunStart(*this);
  int Next = 0;
  std::uint64_t Executed = 0;
  Stopped = false;
  FLastPump = psCOREMilliseconds();
  // Long library routines ask between their steps, so that a stop reaches them too.
  TqxStopCheckScope StopCheck([this] {
    Pump();
    return Stopped;
  });
  try {
    while (Next < Code->Count() && !Stopped) {
      const TLineCode& L = Code->GetInstruction(Next);
      CurrentInstruction = &L;
      const int Index = Next;
      try {
        Next = Execute(Index, L);
      } catch (const EStopRequested&) {
        // Stopped inside a routine: what it was building is gone, as if the instruction had not begun.
        Stopped = true;
        break;
      } catch (const std::exception& E) {
        std::string M;
        TByteCode::Mnemonic(L.Op, M);
        // The error's sentence ends with one period, its own when it has one ("... no disco.").
        std::string Text = RunTimeErrorText(E);
        if (Text.empty() || Text.back() != '.') Text += '.';
        throw Exception(Text + "\rErro ocorrido na linha " + std::to_string(Index) +
                        " do byte-code.\rInstrução: < " + M + " >\rOperando 1: < " + L.Operand1 +
                        " >\rOperando 2: < " + L.Operand2 + " >\r");
      }
      // A fused pair counts as the two instructions it stands for.
      const int Steps = (FFused && Next == Index + 2) ? 2 : 1;
      FFused = false;
      if (OnStep) OnStep(*this, Next);
      bool Pumped = false;
      for (int K = 0; K < Steps; ++K)
        if (++Executed % 100 == 0) {
          Pump();
          Pumped = true;
        }
      // Numbers and jumps take a bounded time; calls, creations and strings take what their
      // data asks, and one of them may have lasted long.
      if (!Pumped && (L.Op == opCALL || L.Op == opCO || L.Type1 == pvtString)) PumpIfDue();
    }
  } catch (...) {
    CurrentInstruction = nullptr;
    if (OnRunEnd) OnRunEnd(*this);
    throw;
  }
  CurrentInstruction = nullptr;
  if (OnRunEnd) OnRunEnd(*this);
}

int TVirtualMachine::Execute(int Index, const TLineCode& L) {
  auto N1 = [&] { return psCORENumber(L.Var1, L.Operand1); };
  auto N2 = [&] { return psCORENumber(L.Var2, L.Operand2); };
  auto Bool = [&](bool B) { psCORESetNumber(L.Result, B ? 1 : 0); };
  switch (L.Op) {
    case opIF: return psCORETruth(L.Result) ? L.IOp1 : L.IOp2;
    case opGOTO: return L.IOp1;
    case opADD:
      if (L.Type1 == pvtString) return Concatenate(Index, L);
      else {
        psCORESetNumber(L.Result, N1() + N2());
      }
      break;
    case opSUB: psCORESetNumber(L.Result, N1() - N2()); break;
    case opMUL: psCORESetNumber(L.Result, N1() * N2()); break;
    case opDIVIDE: {
      const double A = N1(), B = N2();
      if (B == 0) throw EMathError("Divisão por zero");
      psCORESetNumber(L.Result, A / B);
      break;
    }
    case opNEGATE: psCORESetNumber(L.Result, -N1()); break;
    case opASSIGN:
    case opADDLPAR:
      if (L.Type1 == pvtString) {
        std::string S = psCORETakeText(L.Var1, L.Operand1);
        if (L.Result) L.Result->Value = std::move(S);
      } else {
        psCORESetNumber(L.Result, N1());
      }
      break;
    case opADDPAR:
      if (L.Type2 == 1) {
        if (!L.Var1) throw Exception("Parâmetro por referência sem variável");
        ExecStack.PushVariable(L.Var1);
      } else if (L.Type1 == pvtBoolean) {
        ExecStack.PushBool(L.Var1 ? psCORETruth(L.Var1) : (psCOREWhole(nullptr, L.Operand1) & 0xFF) != 0);
      } else if (L.Type1 == pvtString) {
        // A by-value text is lent to the call, not copied: the routine reads the variable's text
        // (or the program's literal) where it lies. Nothing runs between the pushes of a call's
        // arguments and the call, so the text is still the argument's value when the routine
        // reads it. A temporary's text is handed over; a number's text is made.
        const std::string* Held = L.Var1 ? std::get_if<std::string>(&L.Var1->Value) : &L.Operand1;
        if (Held && !psCOREIsTemp(L.Var1))
          ExecStack.PushLentString(*Held, L.Var1);
        else
          ExecStack.PushString(psCORETakeText(L.Var1, L.Operand1));
      } else if (L.Type1 == pvtObject && L.Var1) {
        ExecStack.PushVariable(L.Var1);
      } else {
        ExecStack.PushReal(N1());
      }
      break;
    case opCALL: Call(L); break;
    case opCO: CreateObject(L); break;
    case opNEG: psCORESetNumber(L.Result, psCORELowByte(N1()) ^ 1); break;
    case opAND: psCORESetNumber(L.Result, psCORELowByte(N1()) & psCORELowByte(N2())); break;
    case opOR: psCORESetNumber(L.Result, static_cast<double>((psCORETrunc64(N1()) | psCORETrunc64(N2())) & 0xFF)); break;
    case opEQ:
    case opNE: {
      std::string S1, S2;
      const bool Eq = L.Type1 == pvtString ? psCOREView(L.Var1, L.Operand1, S1) == psCOREView(L.Var2, L.Operand2, S2)
                                           : N1() == N2();
      Bool(L.Op == opEQ ? Eq : !Eq);
      break;
    }
    case opGT: Bool(N1() > N2()); break;
    case opLT: Bool(N1() < N2()); break;
    case opGE: Bool(N1() >= N2()); break;
    case opLE: Bool(N1() <= N2()); break;
    case opHALT: Stopped = true; break;
    case opDIV:
    case opMOD: {
      const int A = psCOREWhole(L.Var1, L.Operand1), B = psCOREWhole(L.Var2, L.Operand2);
      if (B == 0) throw EMathError("Divisão por zero");
      // In 64 bits so that -2^31 DIV -1 does not overflow.
      const std::int64_t Q = static_cast<std::int64_t>(A) / B, R = static_cast<std::int64_t>(A) % B;
      psCORESetNumber(L.Result, static_cast<double>(L.Op == opDIV ? Q : R));
      break;
    }
    case opRETURN: {
      if (ReturnStack.empty()) throw ERangeError("Índice Inválido (ReturnStack[0])");
      const int To = ReturnStack.back();
      ReturnStack.pop_back();
      return To;
    }
    case opLCALL:
      if (!L.Local) throw Exception("Rotina local inválida");
      if (ReturnStack.size() >= MaxCallDepth) throw Exception(CallDepthMessage);
      ReturnStack.push_back(Index + 1);
      return L.Local->EntryPoint;
    case opNOP: break;
    default: throw Exception("Instrução inválida");
  }
  return Index + 1;
}

int TVirtualMachine::Concatenate(int Index, const TLineCode& L) {
  // The tail is read where it lies, even when it is the text it is appended to (S := S + S).
  std::string TailScratch;
  const std::string_view Tail = psCOREView(L.Var2, L.Operand2, TailScratch);
  // S := S + X appends in place: the string grows by doubling, so a loop of appends is linear,
  // and a long text goes over to its new storage block by block, with stop questions between.
  // Other variables hold their own copies, so no one else sees the change.
  auto AppendTo = [Tail](TVariable& V) {
    if (std::string* S = std::get_if<std::string>(&V.Value)) {
      AppendStoppable(*S, Tail);
    } else {
      V.Value = ConcatStoppable({psCOREText(&V, {}), Tail});
    }
  };
  if (L.Result && L.Result == L.Var1) {
    AppendTo(*L.Result);
    return Index + 1;
  }
  // Without the optimiser the same statement is "+" into a temporary and ":=" of it into S: done
  // as one append, as the optimiser's fold would compile it. Hosts that watch every step see
  // the two instructions run one by one.
  if (!OnStep && psCOREIsTemp(L.Result) && L.Var1 && Index + 1 < Code->Count()) {
    const TLineCode& N = Code->GetInstruction(Index + 1);
    if (N.Op == opASSIGN && N.Type1 == pvtString && N.Var1 == L.Result && N.Result == L.Var1) {
      AppendTo(*L.Var1);
      FFused = true;
      return Index + 2;
    }
  }
  // A temporary's text is taken over (unless it is the tail too); a variable's is copied.
  std::string S;
  std::string* Temp = psCOREIsTemp(L.Var1) && L.Var2 != L.Var1 ? std::get_if<std::string>(&L.Var1->Value) : nullptr;
  if (Temp) {
    S = std::move(*Temp);
    AppendStoppable(S, Tail);
  } else {
    std::string HeadScratch;
    S = ConcatStoppable({psCOREView(L.Var1, L.Operand1, HeadScratch), Tail});
  }
  if (L.Result) L.Result->Value = std::move(S);
  return Index + 1;
}

namespace {
// The object of a variable cell must be of class Expected or a descendant; nil passes for
// arguments, never for self.
void psCORECheckObject(TVariable* V, TClassRef Expected, bool AllowNil) {
  const std::uint32_t H = V ? V->Handle() : 0;
  if (H == 0 && AllowNil) return;
  const TObjectEntry* E = ObjectHandles::Find(H);
  if (!E) throw Exception("Objeto inválido ou já liberado");
  if (Expected && !InheritsFrom(E->Cls, Expected))
    throw Exception("Objeto da classe " + E->Cls->Name + " usado como " + Expected->Name);
}
TVariable* psCORECellVariable(TexeCell& C) {
  TVariable** V = std::get_if<TVariable*>(&C.Value);
  if (!V) throw Exception("Tipo de parâmetro inesperado na pilha de execução");
  return *V;
}
// A routine may change the variables it is given (var parameters, self): the texts other
// arguments of the call borrow from them become the arguments' own first, so that the routine
// reads the values the script passed (Insert(S, S, 1)) and never a text it has changed or freed.
void psCOREOwnTextsOfVariables(TexeStack& Stack, std::size_t Cells) {
  for (std::size_t I = 1; I <= Cells && I <= Stack.Count(); ++I)
    if (TVariable* const* V = std::get_if<TVariable*>(&Stack.Param(static_cast<int>(I)).Value))
      Stack.OwnTextsOf(*V, Cells);
}
}  // namespace

void TVirtualMachine::Call(const TLineCode& L) {
  if (!Lib) throw Exception("Nenhuma biblioteca de rotinas");
  const bool IsFunction = L.Operand2 == "F";
  TpsClass* Cls = nullptr;
  if (L.IOp1 != -1) Cls = Lib->Classes.GetItem(L.IOp1);
  TFunctionList& List = Cls ? (IsFunction ? Cls->Functions : Cls->Procedures)
                            : (IsFunction ? Lib->Functions : Lib->Procedures);
  TFunctionObject* F = List.GetItem(L.IOp2);
  // A type cast changes only the compile-time class: check what really arrives.
  if (Cls) psCORECheckObject(psCORECellVariable(ExecStack.Bottom()), Cls->WrappedClass, false);
  for (int I = 0; I < F->ParamCount && !F->TakesStaleObjects; ++I)
    if (F->ParamTypes[static_cast<std::size_t>(I)] == pvtObject)
      psCORECheckObject(psCORECellVariable(ExecStack.Param(I + 1)), F->ParamClasses[static_cast<std::size_t>(I)], true);
  if (!F->Handler) throw Exception("Rotina sem implementação: " + L.Operand1);
  const std::size_t Cells = static_cast<std::size_t>(F->ParamCount) + (Cls ? 1 : 0);
  psCOREOwnTextsOfVariables(ExecStack, Cells);
  F->Handler(L.Operand1, ExecStack);
  if (IsFunction) {
    TexeCell C = ExecStack.Pop();
    // The arguments go before the result is stored: a lent text may be the result's variable's.
    ExecStack.Drop(Cells);
    if (L.Result) {
      switch (F->ResultType) {
        case pvtString:
          if (auto* S = std::get_if<std::string>(&C.Value)) L.Result->Value = std::move(*S);
          else throw Exception("Tipo de resultado inesperado na pilha de execução");
          break;
        case pvtObject: {
          TVariable* V = psCORECellVariable(C);
          if (!V) throw Exception("Tipo de resultado inesperado na pilha de execução");
          L.Result->Kind = V->Kind;
          L.Result->ClassRef = V->ClassRef;
          L.Result->Value = V->Value;
          break;  // the temporary variable goes with the cell
        }
        case pvtBoolean:
          if (auto* B = std::get_if<bool>(&C.Value)) L.Result->Value = *B ? 1.0 : 0.0;
          else if (auto* D = std::get_if<double>(&C.Value)) L.Result->Value = (*D != 0) ? 1.0 : 0.0;
          else throw Exception("Tipo de resultado inesperado na pilha de execução");
          break;
        default:
          if (auto* D = std::get_if<double>(&C.Value)) L.Result->Value = psCOREFinite(*D);
          else throw Exception("Tipo de resultado inesperado na pilha de execução");
          break;
      }
    }
    return;
  }
  ExecStack.Drop(Cells);
}

void TVirtualMachine::CreateObject(const TLineCode& L) {
  if (!Lib) throw Exception("Nenhuma biblioteca de rotinas");
  TpsClass* Cls = Lib->Classes.GetItem(L.IOp1);
  for (int I = 0; I < Cls->CtorParamCount; ++I)
    if (Cls->CtorParamTypes[static_cast<std::size_t>(I)] == pvtObject)
      psCORECheckObject(psCORECellVariable(ExecStack.Param(I + 1)), Cls->CtorParamClasses[static_cast<std::size_t>(I)],
                        true);
  const std::size_t Cells = static_cast<std::size_t>(Cls->CtorParamCount);
  psCOREOwnTextsOfVariables(ExecStack, Cells);
  const std::uint32_t H = Cls->CreateObject(ExecStack);
  ExecStack.Drop(Cells);
  if (L.Result) {
    const TObjectEntry* E = ObjectHandles::Find(H);
    L.Result->Kind = pvtObject;
    L.Result->ClassRef = E ? E->Cls : nullptr;
    L.Result->Value = static_cast<double>(E ? H : 0);
  }
}

}  // namespace psCORE
