// Instructions per second of the script virtual machine on a counting loop of Real variables
// ("+", ":=", "<", IF, GOTO), 10^7 instructions per run, with the event pump installed; and a
// script that builds a long text by 200,000 appends.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "psCORE.h"
#include "psPascalScript.h"

namespace {

void BM_psVirtualMachineLoop(benchmark::State& State) {
  using psCORE::TByteCode, psCORE::TLineCode, psCORE::TScope, psCORE::TVirtualMachine;
  using namespace psCORE;  // opcodes, inside this function only
  constexpr int Iterations = 2000000;  // five instructions each
  TScope Global;
  auto Var = [&](const char* Name) {
    return Global.Symbols.AddVariable(std::make_unique<TVariable>(Name, pvtReal, TVariableValue{0.0}));
  };
  TVariable* I = Var("I");
  TVariable* T = Var("T");
  TVariable* C = Var("C");
  TVariable* N = Var("N");
  N->Value = static_cast<double>(Iterations);
  TByteCode Code;
  auto Emit = [&](std::uint8_t Op, TVariable* Result, TVariable* A, const char* ALit, TVariable* B, int J1, int J2) {
    TLineCode L;
    L.Op = Op;
    L.Result = Result;
    L.Var1 = A;
    L.Operand1 = A ? A->Name : ALit;
    L.Var2 = B;
    L.Operand2 = B ? B->Name : "";
    L.IOp1 = J1;
    L.IOp2 = J2;
    Code.AddCopy(L);
  };
  TLib Lib;
  TVirtualMachine VM(&Code, &Lib);
  long Pumps = 0;
  VM.EventPump = [&Pumps] { ++Pumps; return false; };
  for (auto _ : State) {
    Code.Clear();
    I->Value = 0.0;
    Emit(opADD, T, I, "", nullptr, 0, -1);    // 0: T := I + 1 (literal second operand)
    Code.GetInstruction(0).Operand2 = "1";
    Emit(opASSIGN, I, T, "", nullptr, 0, -1);  // 1: I := T
    Emit(opLT, C, I, "", N, 0, 0);             // 2: C := I < N
    Emit(opIF, C, nullptr, "", nullptr, 3 + 1, 5);  // 3: IF C then 4 else 5
    Emit(opGOTO, nullptr, nullptr, "", nullptr, 0, -1);  // 4: GOTO 0
    Emit(opHALT, nullptr, nullptr, "", nullptr, -1, -1);  // 5
    VM.Run();
    if (std::get<double>(I->Value) != Iterations) State.SkipWithError("the loop did not count to its end");
    benchmark::DoNotOptimize(I->Value);
  }
  State.SetItemsProcessed(State.iterations() * (5LL * Iterations + 1));
  State.counters["pumps"] = static_cast<double>(Pumps);
}
BENCHMARK(BM_psVirtualMachineLoop)->Unit(benchmark::kMillisecond);

// s := s + 'ab' 200,000 times, compiled as a script is: argument 0 without the optimiser (as the
// tree's runner compiles), 1 with it (as the editor does by default). The text ends with 400,000
// characters.
void BM_psStringAppends(benchmark::State& State) {
  psCORE::TPascalScript PS;
  PS.Scanner().SetSource({"VAR s: STRING;", "    i: INTEGER;", "BEGIN", "  s := '';",
                          "  FOR i := 1 TO 200000 DO s := s + 'ab'", "END."});
  PS.OptimizeCode = State.range(0) != 0;
  if (!PS.Compile()) {
    State.SkipWithError("the script did not compile");
    return;
  }
  PS.Machine().EventPump = [] { return false; };
  for (auto _ : State) {
    PS.Run();
    const TVariable* S = PS.GetSymbolTable().Find("S");
    const std::string* Text = S ? std::get_if<std::string>(&S->Value) : nullptr;
    if (!Text || Text->size() != 400000) State.SkipWithError("the text does not hold 400,000 characters");
  }
}
BENCHMARK(BM_psStringAppends)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
