// The virtual machine on hand-built bytecode. Expected values are hand arithmetic.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <new>
#include <stdexcept>
#include <thread>
#include <variant>
#include <vector>

#include "psCORE.h"
#include "qxExceptions.h"
#include "qxStopRequest.h"

using namespace psCORE;

namespace {

struct psCOREVmThing {
  double Level = 0;
};
struct psCOREVmOther {
  int Calls = 0;
};

}  // namespace

QX_SCRIPT_CLASS(psCOREVmThing, void, TObjectClass())
QX_SCRIPT_CLASS(psCOREVmOther, void, TObjectClass())

namespace {

// One operand: a variable or a literal text.
struct psCOREOpnd {
  TVariable* Var = nullptr;
  std::string Lit;
  psCOREOpnd() = default;
  psCOREOpnd(TVariable* V) : Var(V), Lit(V ? V->Name : "") {}
  psCOREOpnd(const char* L) : Lit(L) {}
};

class psCOREVm : public ::testing::Test {
protected:
  TScope Global;
  TByteCode Code;
  TLib Lib;
  TVirtualMachine VM{&Code, &Lib};

  TVariable* V(const std::string& Name, TVariableType Kind = pvtReal, TVariableValue Value = TVariableValue{0.0}) {
    return Global.Symbols.AddVariable(std::make_unique<TVariable>(Name, Kind, std::move(Value)));
  }
  TLineCode& Emit(std::uint8_t Op, TVariable* Result, psCOREOpnd A = {}, psCOREOpnd B = {}, std::uint8_t Type1 = 255,
                  std::uint8_t Type2 = 255) {
    TLineCode L;
    L.Op = Op;
    L.Result = Result;
    L.Var1 = A.Var;
    L.Operand1 = A.Lit;
    L.IOp1 = A.Var ? 0 : -1;
    L.Var2 = B.Var;
    L.Operand2 = B.Lit;
    L.IOp2 = B.Var ? 0 : -1;
    L.Type1 = Type1;
    L.Type2 = Type2;
    Code.AddCopy(L);
    return Code.GetInstruction(Code.Count() - 1);
  }
  static double Num(const TVariable* X) { return std::get<double>(X->Value); }
  static std::string Str(const TVariable* X) { return std::get<std::string>(X->Value); }
};

TEST_F(psCOREVm, Arithmetic) {
  TVariable* X = V("X", pvtInteger);
  TVariable* D = V("D");
  TVariable* Y = V("Y");
  TVariable* M = V("M");
  TVariable* Z = V("Z");
  Emit(opDIVIDE, X, "7", "2");     // 3.5
  Emit(opDIV, D, X, "2");          // Whole(3.5) = 4 (ties to even), 4 div 2 = 2
  Emit(opASSIGN, Y, "2.5");
  Emit(opDIV, Y, Y, "1");          // Whole(2.5) = 2
  Emit(opMOD, M, "-7", "2");       // -7 = -3*2 - 1
  Emit(opNEGATE, Z, "4");
  Emit(opMUL, Z, Z, "0.5");        // -2
  VM.Run();
  EXPECT_EQ(Num(X), 3.5);
  EXPECT_EQ(Num(D), 2);
  EXPECT_EQ(Num(Y), 2);
  EXPECT_EQ(Num(M), -1);
  EXPECT_EQ(Num(Z), -2);
}

TEST_F(psCOREVm, StringsAndComparisons) {
  TVariable* E = V("E");
  TVariable* N = V("N");
  TVariable* S = V("S", pvtString);
  TVariable* Never = V("Never", pvtString);
  TVariable* T = V("T", pvtString);
  TVariable* Lt = V("Lt");
  Emit(opEQ, E, "a", "A", pvtString);   // case-sensitive
  Emit(opNE, N, "a", "A", pvtString);
  Emit(opADD, S, "a", "b", pvtString);
  Emit(opASSIGN, T, Never, {}, pvtString);  // a String never assigned holds the number 0
  Emit(opLT, Lt, "1", "2");
  VM.Run();
  EXPECT_EQ(Num(E), 0);
  EXPECT_EQ(Num(N), 1);
  EXPECT_EQ(Str(S), "ab");
  EXPECT_EQ(Str(T), "0");
  EXPECT_EQ(Num(Lt), 1);
}

TEST_F(psCOREVm, NumberText) {
  // 1/3 to 15 significant digits; 0.1 + 0.2 = 0.30000000000000004 rounds to 0.3.
  TVariable* A = V("A");
  TVariable* B = V("B");
  TVariable* C = V("C");
  TVariable* TA = V("TA", pvtString);
  TVariable* TB = V("TB", pvtString);
  TVariable* TC = V("TC", pvtString);
  Emit(opDIVIDE, A, "1", "3");
  Emit(opADD, B, "0.1", "0.2");
  Emit(opNEGATE, C, "2");
  Emit(opASSIGN, TA, A, {}, pvtString);
  Emit(opASSIGN, TB, B, {}, pvtString);
  Emit(opASSIGN, TC, C, {}, pvtString);
  VM.Run();
  EXPECT_EQ(Str(TA), "0.333333333333333");
  EXPECT_EQ(Str(TB), "0.3");
  EXPECT_EQ(Str(TC), "-2");
  EXPECT_EQ(TVirtualMachine::NumberText(1E20), "1E20");
  EXPECT_EQ(TVirtualMachine::NumberText(1.5E-10), "1.5E-10");
}

TEST_F(psCOREVm, LogicOnLowBytes) {
  TVariable* A = V("A");
  TVariable* O = V("O");
  TVariable* N = V("N");
  Emit(opAND, A, "3", "6");   // 011 & 110 = 010
  Emit(opOR, O, "1", "256");  // (1 | 256) & 255 = 1
  Emit(opNEG, N, "2.7");      // trunc 2 xor 1 = 3
  VM.Run();
  EXPECT_EQ(Num(A), 2);
  EXPECT_EQ(Num(O), 1);
  EXPECT_EQ(Num(N), 3);
}

TEST_F(psCOREVm, NotOfALibraryBoolean) {
  Lib.Functions.AddFunction("Verdade", "", "", {}, {}, {}, pvtBoolean, nullptr,
                            [](const std::string&, TexeStack& S) { ReturnBool(S, true); });
  TVariable* B = V("B", pvtBoolean);
  TVariable* NB = V("NB", pvtBoolean);
  TLineCode& Call = Emit(opCALL, B, "Verdade", "F");
  Call.IOp1 = -1;
  Call.IOp2 = 0;
  Emit(opNEG, NB, B);
  VM.Run();
  EXPECT_EQ(Num(B), 1);
  EXPECT_EQ(Num(NB), 0);
  EXPECT_EQ(VM.ExecStack.Count(), 0u);
}

TEST_F(psCOREVm, ByReferenceArgumentIsTheVariable) {
  Lib.Procedures.AddFunction("Dobra", "", "", {pvtReal}, {}, {true}, pvtNull, nullptr,
                             [](const std::string& Name, TexeStack& S) {
                               EXPECT_EQ(Name, "Dobra");
                               TVariable* P = GetVariableParam(S, 1);
                               P->Value = std::get<double>(P->Value) * 2;
                             });
  TVariable* X = V("X", pvtReal, TVariableValue{21.0});
  Emit(opADDPAR, nullptr, X, {}, pvtReal, 1);
  TLineCode& Call = Emit(opCALL, nullptr, "Dobra", "P");
  Call.IOp1 = -1;
  Call.IOp2 = 0;
  VM.Run();
  EXPECT_EQ(Num(X), 42);
  EXPECT_EQ(VM.ExecStack.Count(), 0u);
}

// A script class over psCOREVmThing with one method Nivel(x): Real that adds x to the level.
class psCOREVmThingClass : public TpsClass {
public:
  explicit psCOREVmThingClass(const TClassList& L)
      : TpsClass(TScriptClassOf<psCOREVmThing>::Desc(), nullptr, "", "", {}, {}, {}, true, L) {}
  int Entered = 0;
  void AddMethods() override {
    Functions.AddFunction("Nivel", "", "", {pvtReal}, {}, {}, pvtReal, nullptr,
                          [this](const std::string&, TexeStack& S) {
                            ++Entered;
                            auto* T = GetSelfObject<psCOREVmThing>(S);
                            T->Level += GetRealParam(S, 1);
                            ReturnReal(S, T->Level);
                          });
  }
  std::uint32_t CreateObject(TexeStack&) override {
    return ObjectHandles::RegisterObject(new psCOREVmThing, TObjectOwnership::ScriptOwned);
  }
};

TEST_F(psCOREVm, MethodCallsAndObjectCreation) {
  auto* Cls = static_cast<psCOREVmThingClass*>(Lib.Classes.AddClass(std::make_unique<psCOREVmThingClass>(Lib.Classes)));
  TVariable* Obj = V("Obj", pvtObject);
  TVariable* R = V("R");
  TLineCode& Co = Emit(opCO, Obj, "psCOREVmThing");
  Co.IOp1 = 0;
  Emit(opADDPAR, nullptr, Obj, {}, pvtObject, 1);  // self
  Emit(opADDPAR, nullptr, "2.5", {}, pvtReal);
  TLineCode& Call = Emit(opCALL, R, "psCOREVmThing.Nivel", "F");
  Call.IOp1 = 0;
  Call.IOp2 = 0;
  VM.Run();
  EXPECT_EQ(Num(R), 2.5);
  EXPECT_EQ(Cls->Entered, 1);
  EXPECT_EQ(VM.ExecStack.Count(), 0u);
  EXPECT_EQ(Obj->Kind, pvtObject);
  EXPECT_EQ(Obj->ClassRef, TScriptClassOf<psCOREVmThing>::Desc());
  ObjectHandles::FreeObject(Obj->Handle());
}

TEST_F(psCOREVm, SelfOfAnotherClassNeverEntersTheHandler) {
  auto* Cls = static_cast<psCOREVmThingClass*>(Lib.Classes.AddClass(std::make_unique<psCOREVmThingClass>(Lib.Classes)));
  psCOREVmOther Other;
  const auto H = ObjectHandles::RegisterObject(&Other, TObjectOwnership::HostOwned);
  TVariable* Obj = V("Obj", pvtObject, TVariableValue{static_cast<double>(H)});
  TVariable* R = V("R");
  Emit(opADDPAR, nullptr, Obj, {}, pvtObject, 1);
  Emit(opADDPAR, nullptr, "1", {}, pvtReal);
  TLineCode& Call = Emit(opCALL, R, "psCOREVmThing.Nivel", "F");
  Call.IOp1 = 0;
  Call.IOp2 = 0;
  try {
    VM.Run();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Objeto da classe psCOREVmOther usado como psCOREVmThing.\r", 0), 0u)
        << E.what();
  }
  EXPECT_EQ(Cls->Entered, 0);
  ObjectHandles::Invalidate(H);
}

TEST_F(psCOREVm, ObjectArgumentsAreCheckedAgainstTheirClass) {
  int Entered = 0;
  Lib.Procedures.AddFunction("Usa", "", "", {pvtObject}, {TScriptClassOf<psCOREVmThing>::Desc()}, {true}, pvtNull,
                             nullptr, [&](const std::string&, TexeStack&) { ++Entered; });
  psCOREVmOther Other;
  const auto H = ObjectHandles::RegisterObject(&Other, TObjectOwnership::HostOwned);
  TVariable* Wrong = V("Wrong", pvtObject, TVariableValue{static_cast<double>(H)});
  TVariable* Nil = V("Nil", pvtObject);
  for (TVariable* Arg : {Nil, Wrong}) {
    Code.Clear();
    Emit(opADDPAR, nullptr, Arg, {}, pvtObject, 1);
    TLineCode& Call = Emit(opCALL, nullptr, "Usa", "P");
    Call.IOp1 = -1;
    Call.IOp2 = 0;
    if (Arg == Nil) {
      VM.Run();  // no object passes: the routine decides what nil means
      EXPECT_EQ(Entered, 1);
    } else {
      EXPECT_THROW(VM.Run(), Exception);
      EXPECT_EQ(Entered, 1);
    }
  }
  ObjectHandles::Invalidate(H);
}

TEST_F(psCOREVm, PumpEveryHundredInstructions) {
  for (int I = 0; I < 250; ++I) Emit(opNOP, nullptr);
  int Pumps = 0, Ends = 0;
  VM.EventPump = [&] { ++Pumps; return false; };
  VM.OnRunEnd = [&](TVirtualMachine&) { ++Ends; };
  VM.Run();
  EXPECT_EQ(Pumps, 2);
  EXPECT_EQ(Ends, 1);
}

TEST_F(psCOREVm, StopAndQuitFromThePump) {
  for (int I = 0; I < 250; ++I) Emit(opNOP, nullptr);
  int Steps = 0, Ends = 0;
  VM.OnStep = [&](TVirtualMachine&, int) { ++Steps; };
  VM.OnRunEnd = [&](TVirtualMachine&) { ++Ends; };
  VM.EventPump = [&] { VM.Stop(); return false; };
  VM.Run();
  EXPECT_EQ(Steps, 100);
  EXPECT_EQ(Ends, 1);
  EXPECT_FALSE(VM.QuitRequested);
  // A quit request stops the run the same way; the process goes on.
  Steps = Ends = 0;
  VM.EventPump = [] { return true; };
  VM.Run();
  EXPECT_EQ(Steps, 100);
  EXPECT_EQ(Ends, 1);
  EXPECT_TRUE(VM.QuitRequested);
}

TEST_F(psCOREVm, HaltAndStepIndexes) {
  TVariable* X = V("X");
  Emit(opNOP, nullptr);
  Emit(opHALT, nullptr);
  Emit(opASSIGN, X, "5");
  std::vector<int> Next;
  VM.OnStep = [&](TVirtualMachine&, int N) { Next.push_back(N); };
  VM.Run();
  EXPECT_EQ(Next, (std::vector<int>{1, 2}));
  EXPECT_EQ(Num(X), 0);
}

TEST_F(psCOREVm, JumpsAndLocalRoutines) {
  // 0: LCALL R; 1: IF C -> 2 else 4; 2: := X 7; 3: HALT; 4: HALT; 5 (R): := C 1; 6: RETURN
  TVariable* C = V("C");
  TVariable* X = V("X");
  auto R = std::make_unique<TLocalFunc>(&Global);
  R->Name = "R";
  R->EntryPoint = 5;
  TLocalFunc* PR = Global.LocalProcedures.Add(std::move(R));
  Emit(opLCALL, nullptr, "R").Local = PR;
  TLineCode& If = Emit(opIF, C);
  If.IOp1 = 2;
  If.IOp2 = 4;
  Emit(opASSIGN, X, "7");
  Emit(opHALT, nullptr);
  Emit(opHALT, nullptr);
  Emit(opASSIGN, C, "1");
  Emit(opRETURN, nullptr);
  VM.Run();
  EXPECT_EQ(Num(X), 7);
  EXPECT_TRUE(VM.ReturnStack.empty());
}

TEST_F(psCOREVm, RunTimeErrorText) {
  TVariable* X = V("X");
  for (int I = 0; I < 9; ++I) Emit(opNOP, nullptr);
  Emit(opDIVIDE, X, "1", "0");
  int Ends = 0;
  VM.OnRunEnd = [&](TVirtualMachine&) { ++Ends; };
  try {
    VM.Run();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Divisão por zero.\rErro ocorrido na linha 9 do byte-code.\rInstrução: < / >\r"
                           "Operando 1: < 1 >\rOperando 2: < 0 >\r");
  }
  EXPECT_EQ(Ends, 1);
  // The next run of a sound program succeeds.
  Code.Clear();
  Emit(opASSIGN, X, "3");
  EXPECT_NO_THROW(VM.Run());
  EXPECT_EQ(Num(X), 3);
  EXPECT_EQ(Ends, 2);
}

TEST_F(psCOREVm, ArithmeticFaults) {
  struct Case { std::uint8_t Op; const char* A; const char* B; const char* Msg; } Cases[] = {
      {opDIV, "7", "0", "Divisão por zero"},
      {opMOD, "7", "0", "Divisão por zero"},
      {opMUL, "1E300", "1E300", "Erro aritmético de ponto flutuante"},
      {opADD, "x1", "1", "'x1' não é um valor de ponto flutuante válido"},
  };
  TVariable* X = V("X");
  for (const auto& C : Cases) {
    Code.Clear();
    Emit(C.Op, X, C.A, C.B);
    try {
      VM.Run();
      ADD_FAILURE() << "no error for " << C.A;
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()).substr(0, std::string(C.Msg).size() + 1), std::string(C.Msg) + ".");
    }
  }
}

// s := s + 'ab' as the compiler emits it without the optimiser ("+" into a temporary, ":=" back)
// and with it (one "+" into S), a thousand times each, with a copy T taken after 500: by hand S
// ends with 2000 characters, T with 1000. Hosts watching every step see the same values.
TEST_F(psCOREVm, AppendsKeepTheLanguagesValues) {
  for (int Form = 0; Form < 3; ++Form) {
    Code.Clear();
    TVariable* S = V("S" + std::to_string(Form), pvtString, TVariableValue{std::string()});
    TVariable* T = V("T" + std::to_string(Form), pvtString, TVariableValue{std::string()});
    TVariable* Tmp = V("@@" + std::to_string(Form + 1), pvtString);
    TVariable* I = V("I" + std::to_string(Form));
    TVariable* C = V("C" + std::to_string(Form), pvtBoolean);
    // 0: I := I + 1; 1: the append (one or two instructions); then IF I = 500 THEN T := S;
    // IF I < 1000 GOTO 0.
    Emit(opADD, I, I, "1");
    if (Form == 1) {
      Emit(opADD, S, S, "ab", pvtString);
    } else {
      Emit(opADD, Tmp, S, "ab", pvtString);
      Emit(opASSIGN, S, Tmp, {}, pvtString);
    }
    const int Test = Code.Count();
    Emit(opEQ, C, I, "500");
    Emit(opIF, C).IOp1 = Test + 2;
    Code.GetInstruction(Test + 1).IOp2 = Test + 3;
    Emit(opASSIGN, T, S, {}, pvtString);
    Emit(opLT, C, I, "1000");
    Emit(opIF, C).IOp1 = 0;
    Code.GetInstruction(Code.Count() - 1).IOp2 = Code.Count();
    int Steps = 0;
    VM.OnStep = nullptr;
    if (Form == 2) VM.OnStep = [&Steps](TVirtualMachine&, int) { ++Steps; };
    VM.Run();
    EXPECT_EQ(Str(S).size(), 2000u) << Form;
    EXPECT_EQ(Str(S).substr(0, 6), "ababab") << Form;
    EXPECT_EQ(Str(T).size(), 1000u) << Form;
    // Seven instructions a pass, the copy once.
    if (Form == 2) {
      EXPECT_EQ(Steps, 1000 * 7 + 1);
    }
  }
  VM.OnStep = nullptr;
  // S := S + S, and an append onto a String never assigned (the number 0 reads "0").
  Code.Clear();
  TVariable* U = V("U", pvtString, TVariableValue{std::string("x")});
  TVariable* W = V("W", pvtString);
  Emit(opADD, U, U, U, pvtString);
  Emit(opADD, U, U, U, pvtString);
  Emit(opADD, W, W, "a", pvtString);
  VM.Run();
  EXPECT_EQ(Str(U), "xxxx");
  EXPECT_EQ(Str(W), "0a");
}

// Copying a long text (an assignment) and joining one (an append in place, a "+" into another
// variable) go block by block with stop questions between: a stop asked at the first question of
// each of these instructions ends the run with its result unwritten, and what came before it
// whole. A comparison reads the texts where they lie, and so does a routine given one (below).
TEST_F(psCOREVm, LongTextsAreCopiedAndJoinedWithStopQuestions) {
  const std::string Long(StopCheckBlockBytes + 10, 's');
  TVariable* S = V("S", pvtString, TVariableValue{Long});
  TVariable* T = V("T", pvtString);
  TVariable* U = V("U", pvtString);
  TVariable* C = V("C", pvtBoolean);
  Emit(opASSIGN, T, S, {}, pvtString);   // 0: T := S
  Emit(opADD, T, T, S, pvtString);       // 1: T := T + S, in place
  Emit(opADD, U, S, S, pvtString);       // 2: U := S + S
  Emit(opEQ, C, T, U, pvtString);        // 3: C := T = U
  for (int K = 0; K <= 3; ++K) {
    SCOPED_TRACE(K);
    T->Value = std::string("t");
    U->Value = std::string("u");
    C->Value = 0.0;
    const TLineCode* Target = K < 3 ? &Code.GetInstruction(K) : nullptr;   // 3: no stop
    VM.EventPump = [&] {
      if (VM.CurrentInstruction == Target) VM.Stop();
      return false;
    };
    VM.Run();
    EXPECT_EQ(VM.Stopped, K < 3);
    EXPECT_TRUE(Str(T) == (K == 0 ? "t" : K == 1 ? Long : Long + Long));   // not printed: megabytes
    EXPECT_TRUE(Str(U) == (K <= 2 ? "u" : Long + Long));
    EXPECT_EQ(Num(C), K < 3 ? 0 : 1);
  }
}

// A by-value String argument reaches the routine where it lies, never copied: a variable's own
// text, a literal as the program holds it, a temporary's text handed over; only a number's text
// is made for the call.
TEST_F(psCOREVm, StringArgumentsAreReadWhereTheyLie) {
  std::vector<const char*> Where;
  std::vector<std::string> Texts;
  Lib.Procedures.AddFunction("Olha", "", "", {pvtString, pvtString, pvtString, pvtString}, {}, {}, pvtNull, nullptr,
                             [&](const std::string&, TexeStack& S) {
                               for (int I = 1; I <= 4; ++I) {
                                 Where.push_back(GetStringParamRef(S, I).data());
                                 Texts.push_back(GetStringParam(S, I));
                               }
                             });
  const std::string Long(100, 's'), LongTemp(100, 't');  // beyond any short-string buffer
  TVariable* S = V("S", pvtString, TVariableValue{Long});
  TVariable* N = V("N", pvtReal, TVariableValue{2.5});
  TVariable* Temp = V("@@1", pvtString, TVariableValue{LongTemp});
  const char* TempText = std::get<std::string>(Temp->Value).data();
  // Olha(S, 'lit', N, @@1): the last argument is pushed first.
  Emit(opADDPAR, nullptr, Temp, {}, pvtString);
  Emit(opADDPAR, nullptr, N, {}, pvtString);
  Emit(opADDPAR, nullptr, "lit", {}, pvtString);
  Emit(opADDPAR, nullptr, S, {}, pvtString);
  TLineCode& Call = Emit(opCALL, nullptr, "Olha", "P");
  Call.IOp1 = -1;
  Call.IOp2 = 0;
  VM.Run();
  ASSERT_EQ(Where.size(), 4u);
  EXPECT_EQ(Texts, (std::vector<std::string>{Long, "lit", "2.5", LongTemp}));
  EXPECT_EQ(Where[0], std::get<std::string>(S->Value).data());
  EXPECT_EQ(Where[1], Code.GetInstruction(2).Operand1.data());
  EXPECT_EQ(Where[3], TempText);
  EXPECT_EQ(Str(S), Long);
  EXPECT_EQ(VM.ExecStack.Count(), 0u);
}

// A routine reads in its by-value parameters the values the script passed, even when it changes
// the same variable through a var parameter first (a new text, or a number that frees the text);
// one that changes its by-value parameter (OwnStringParam) changes a copy of its own, also when
// its result is stored into that argument.
TEST_F(psCOREVm, ByValueTextsStayTheValuesPassed) {
  const TVariableValue NewValues[] = {TVariableValue{std::string("zz")}, TVariableValue{7.0}};
  const TVariableValue* NewValue = nullptr;
  // Troca(Src: String; var Dst: String): String sets Dst, then gives back Src; R := Troca(X, X).
  Lib.Functions.AddFunction("Troca", "", "", {pvtString, pvtString}, {}, {false, true}, pvtString, nullptr,
                            [&NewValue](const std::string&, TexeStack& S) {
                              GetVariableParam(S, 2)->Value = *NewValue;
                              ReturnString(S, GetStringParamRef(S, 1));
                            });
  TVariable* X = V("X", pvtString);
  TVariable* R = V("R", pvtString);
  Emit(opADDPAR, nullptr, X, {}, pvtString, 1);
  Emit(opADDPAR, nullptr, X, {}, pvtString);
  TLineCode& Call = Emit(opCALL, R, "Troca", "F");
  Call.IOp1 = -1;
  Call.IOp2 = 0;
  for (const TVariableValue& Value : NewValues) {
    SCOPED_TRACE(Value.index());
    NewValue = &Value;
    X->Value = std::string(40, 'x');
    VM.Run();
    EXPECT_EQ(Str(R), std::string(40, 'x'));
    EXPECT_EQ(X->Value, Value);
  }
  Code.Clear();
  // Muda(P: String): String appends "!" to its P and gives it back: R := Muda(X); X := Muda(X).
  Lib.Functions.AddFunction("Muda", "", "", {pvtString}, {}, {}, pvtString, nullptr, [](const std::string&, TexeStack& S) {
    std::string& P = OwnStringParam(S, 1);
    P += '!';
    ReturnString(S, P);
  });
  X->Value = std::string("abc");
  R->Value = 0.0;
  for (TVariable* Into : {R, X}) {
    Emit(opADDPAR, nullptr, X, {}, pvtString);
    TLineCode& MudaCall = Emit(opCALL, Into, "Muda", "F");
    MudaCall.IOp1 = -1;
    MudaCall.IOp2 = 1;
  }
  VM.Run();
  EXPECT_EQ(Str(R), "abc!");
  EXPECT_EQ(Str(X), "abc!");
}

// A routine stopped between its steps ends the run as a stop does: no error, nothing after it
// runs, the end notification comes. The check lets the host's events through, so a stop asked
// for there reaches the routine at once.
TEST_F(psCOREVm, StopInsideARoutine) {
  int Steps = 0;
  Lib.Procedures.AddFunction("Longa", "", "", {}, {}, {}, pvtNull, nullptr, [&Steps](const std::string&, TexeStack&) {
    for (;;) {
      CheckStopRequest();
      ++Steps;
    }
  });
  TVariable* X = V("X");
  TLineCode& Call = Emit(opCALL, nullptr, "Longa", "P");
  Call.IOp1 = -1;
  Call.IOp2 = 0;
  Emit(opASSIGN, X, "1");
  int Pumps = 0, Ends = 0;
  VM.EventPump = [&] {
    if (++Pumps == 5) VM.Stop();
    return false;
  };
  VM.OnRunEnd = [&](TVirtualMachine&) { ++Ends; };
  EXPECT_NO_THROW(VM.Run());
  EXPECT_TRUE(VM.Stopped);
  EXPECT_FALSE(VM.QuitRequested);
  EXPECT_EQ(Steps, 4);
  EXPECT_EQ(Num(X), 0);
  EXPECT_EQ(Ends, 1);
  EXPECT_NO_THROW(CheckStopRequest());  // the run's check is gone with the run
}

// An instruction whose cost depends on its data (here a call that lasts 30 ms) lets the host's
// events through as soon as it ends, not only every 100 instructions: a stop request then
// reaches a loop of long calls at once.
TEST_F(psCOREVm, LongCallsPumpAsTheyEnd) {
  Lib.Procedures.AddFunction("Demora", "", "", {}, {}, {}, pvtNull, nullptr, [](const std::string&, TexeStack&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  });
  for (int I = 0; I < 3; ++I) {
    TLineCode& Call = Emit(opCALL, nullptr, "Demora", "P");
    Call.IOp1 = -1;
    Call.IOp2 = 0;
  }
  int Pumps = 0;
  VM.EventPump = [&] {
    if (++Pumps == 2) VM.Stop();
    return false;
  };
  VM.Run();
  EXPECT_EQ(Pumps, 2);  // after the first call and the second, which the stop ends the run after
  EXPECT_TRUE(VM.Stopped);
}

// However a run ends, the script objects it made and handed to no one are freed when it ends;
// what it handed on (KeepAfterRun) and what was there before it stay.
TEST_F(psCOREVm, ARunFreesTheObjectsItMadeAndHandedToNoOne) {
  int Freed = 0;
  auto Make = [&Freed] {
    return ObjectHandles::Register(new psCOREVmThing, TScriptClassOf<psCOREVmThing>::Desc(),
                                   TObjectOwnership::ScriptOwned, [&Freed](void* P) {
                                     ++Freed;
                                     delete static_cast<psCOREVmThing*>(P);
                                   });
  };
  std::vector<std::uint32_t> Kept;
  // Cria(Entrega): a new object of the script, handed on when Entrega.
  Lib.Procedures.AddFunction("Cria", "", "", {pvtBoolean}, {}, {false}, pvtNull, nullptr,
                             [&](const std::string&, TexeStack& S) {
                               const std::uint32_t H = Make();
                               if (GetBoolParam(S, 1)) {
                                 ObjectHandles::KeepAfterRun(H);
                                 Kept.push_back(H);
                               }
                             });
  // Fim(Como): 0 goes on to the end, 1 stops the run, 2 fails.
  Lib.Procedures.AddFunction("Fim", "", "", {pvtReal}, {}, {false}, pvtNull, nullptr,
                             [this](const std::string&, TexeStack& S) {
                               const int How = GetIntParam(S, 1);
                               if (How == 1) VM.Stop();
                               if (How == 2) throw Exception("falhou");
                             });
  auto Call = [&](int Routine) {
    TLineCode& C = Emit(opCALL, nullptr, Routine == 0 ? "Cria" : "Fim", "P");
    C.IOp1 = -1;
    C.IOp2 = Routine;
  };
  TVariable* How = V("Como");
  for (const char* Flag : {"0", "1", "0"}) {
    Emit(opADDPAR, nullptr, Flag, {}, pvtBoolean);
    Call(0);
  }
  Emit(opADDPAR, nullptr, How, {}, pvtReal);
  Call(1);
  const std::uint32_t Before = Make();
  for (int Ending = 0; Ending < 3; ++Ending) {
    SCOPED_TRACE(Ending);
    Freed = 0;
    How->Value = static_cast<double>(Ending);
    if (Ending == 2)
      EXPECT_THROW(VM.Run(), Exception);
    else
      VM.Run();
    EXPECT_EQ(Freed, 2);  // the two it kept to itself
    ASSERT_FALSE(Kept.empty());
    EXPECT_TRUE(ObjectHandles::IsValid(Kept.back()));
    EXPECT_TRUE(ObjectHandles::IsValid(Before));
  }
  for (std::uint32_t H : Kept) ObjectHandles::FreeObject(H);
  ObjectHandles::FreeObject(Before);
}

// A text a compiler temporary holds is read once: the instruction that reads it takes it over
// (nothing is in memory twice); a named variable's text is copied and stays.
TEST_F(psCOREVm, TemporaryTextsAreTakenOverNamedOnesCopied) {
  TVariable* Temp = V("@@1", pvtString, TVariableValue{std::string("texto longo")});
  TVariable* S = V("S", pvtString);
  TVariable* T = V("T", pvtString);
  Emit(opASSIGN, S, Temp, {}, pvtString);
  Emit(opASSIGN, T, S, {}, pvtString);
  VM.Run();
  EXPECT_EQ(Str(S), "texto longo");
  EXPECT_EQ(Str(T), "texto longo");
  EXPECT_EQ(Str(Temp), "");
}

// Run-time messages never show the C++ library's texts.
TEST(psCORERunTimeText, LibraryTextsBecomePortuguese) {
  const std::string Memory = "Memória insuficiente para continuar a execução do script";
  const std::string Internal = "Erro interno durante a execução do script";
  EXPECT_EQ(RunTimeErrorText(std::bad_alloc()), Memory);
  EXPECT_EQ(RunTimeErrorText(std::bad_array_new_length()), Memory);
  EXPECT_EQ(RunTimeErrorText(std::length_error("vector::reserve")), Memory);
  EXPECT_EQ(RunTimeErrorText(Exception("std::bad_alloc")), Memory);
  EXPECT_EQ(RunTimeErrorText(std::bad_variant_access()), Internal);
  EXPECT_EQ(RunTimeErrorText(std::out_of_range("vector::_M_range_check")), Internal);
  EXPECT_EQ(RunTimeErrorText(Exception("std::get: wrong index for variant")), Internal);
  EXPECT_EQ(RunTimeErrorText(Exception("Divisão por zero")), "Divisão por zero");
  EXPECT_EQ(RunTimeErrorText(std::runtime_error("Pasta de saída não definida")), "Pasta de saída não definida");
}

}  // namespace
