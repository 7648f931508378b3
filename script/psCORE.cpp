#include "psCORE.h"

#include <algorithm>
#include <charconv>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"

// ---- Scanner ----

namespace {
bool psCOREIsLetter(char32_t C) { return (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z'); }
bool psCOREIsDigit(char32_t C) { return C >= U'0' && C <= U'9'; }
std::string psCOREUpper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}
bool psCORESameAscii(const std::string& A, const std::string& B) { return psCOREUpper(A) == psCOREUpper(B); }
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
  auto IsTemp = [](const TVariable* V) { return V && V->Name.rfind("@@", 0) == 0; };
  int I = 1;
  while (I < Count() - 1) {
    TLineCode& P = FCode[static_cast<std::size_t>(I - 1)];
    TLineCode& C = FCode[static_cast<std::size_t>(I)];
    if (C.Op == opASSIGN && P.Op != opLCALL && C.Result && C.Var1 && IsTemp(P.Result) && P.Result == C.Var1) {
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
