// Symbol tables, scopes and local routines; bytecode editing and the peephole optimiser.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "psCORE.h"
#include "qxExceptions.h"

using namespace psCORE;

namespace {

// Checks the script core's bookkeeping on structures built by hand, without running any program.
// The first tests fill symbol tables and nested scopes, then look names up, clear them or shift
// routine entry points. The bytecode tests edit an instruction list and watch jump targets, entry
// points and temporary names stay consistent with it. The optimiser tests emit a few instructions
// through a fixture, run Optimize and judge it by the instruction count and the surviving
// operands. Tables and lists take ownership through unique_ptr, so the tests go on with the raw
// pointers that the add calls return.
std::unique_ptr<TVariable> psCOREVar(const std::string& Name, bool External = false, double Value = 0) {
  return std::make_unique<TVariable>(Name, pvtReal, TVariableValue{Value}, nullptr, External);
}

TEST(psCOREScope, ClearKeepsHostVariables) {
  TSymbolTable T;
  T.AddVariable(psCOREVar("Host", true));
  T.AddVariable(psCOREVar("Mine"));
  // False spares variables created with External set; true empties the table whatever the flag.
  T.Clear(false);
  EXPECT_TRUE(T.Contains("HOST"));
  EXPECT_FALSE(T.Contains("mine"));
  T.Clear(true);
  EXPECT_EQ(T.Count(), 0);
}

TEST(psCOREScope, DuplicateKeepsTheFirst) {
  TSymbolTable T;
  TVariable* First = T.AddVariable(psCOREVar("x", false, 1));
  // The table answers a duplicate, matched without regard to case, with the variable it already
  // holds. The value 2 is dropped and the stored 1 stays.
  TVariable* Again = T.AddVariable(psCOREVar("X", false, 2));
  EXPECT_EQ(Again, First);
  EXPECT_EQ(T.Count(), 1);
  EXPECT_EQ(std::get<double>(T.Find("x")->Value), 1.0);
  // Name order, without regard to case.
  T.AddVariable(psCOREVar("b"));
  T.AddVariable(psCOREVar("A"));
  EXPECT_EQ(T.GetVariable(0)->Name, "A");
  EXPECT_EQ(T.GetVariable(1)->Name, "b");
  EXPECT_EQ(T.GetVariable(2)->Name, "x");
}

TEST(psCOREScope, LookupFollowsTheChainOutwardOnly) {
  TScope Global;
  TVariable* G = Global.Symbols.AddVariable(psCOREVar("G"));
  // The scope given here becomes the parent of the routine's own scope, which is what lets lookups
  // inside P go on to Global.
  auto Proc = std::make_unique<TLocalFunc>(&Global);
  Proc->Name = "p";
  TLocalFunc* P = Global.LocalProcedures.Add(std::move(Proc));
  TVariable* L = P->Scope->Symbols.AddVariable(psCOREVar("L"));
  EXPECT_EQ(P->Scope->FindVariable("g"), G);
  EXPECT_EQ(P->Scope->FindVariable("L"), L);
  EXPECT_EQ(Global.FindVariable("L"), nullptr);
  // An inner name hides the outer one.
  TVariable* Inner = P->Scope->Symbols.AddVariable(psCOREVar("G"));
  EXPECT_EQ(P->Scope->FindVariable("G"), Inner);
  // The name went in as "p"; the list stores it in upper case.
  EXPECT_EQ(P->Name, "P");
  EXPECT_EQ(P->ResultType, pvtNull);
}

TEST(psCOREScope, ProceduresAndFunctionsShareNames) {
  TScope Global;
  auto Proc = std::make_unique<TLocalFunc>(&Global);
  Proc->Name = "F";
  auto Func = std::make_unique<TLocalFunc>(&Global);
  Func->Name = "F";
  Func->ResultType = pvtReal;
  TLocalFunc* P = Global.LocalProcedures.Add(std::move(Proc));
  TLocalFunc* F = Global.LocalFunctions.Add(std::move(Func));
  auto Inner = std::make_unique<TLocalFunc>(F->Scope.get());
  Inner->Name = "q";
  TLocalFunc* Q = F->Scope->LocalProcedures.Add(std::move(Inner));
  // Q sits inside function F, so the search climbs from Q's scope through F's to Global. The flag
  // picks the list: false finds the procedure F, true the function of the same name.
  EXPECT_EQ(Q->Scope->FindLocalRoutine("f", false), P);
  EXPECT_EQ(Q->Scope->FindLocalRoutine("f", true), F);
  EXPECT_EQ(Global.FindLocalRoutine("Q", false), nullptr);
}

TEST(psCOREScope, ShiftEntryPointsAtEveryDepth) {
  TScope Global;
  auto A = std::make_unique<TLocalFunc>(&Global);
  A->Name = "A";
  A->EntryPoint = 7;
  TLocalFunc* PA = Global.LocalProcedures.Add(std::move(A));
  auto B = std::make_unique<TLocalFunc>(PA->Scope.get());
  B->Name = "B";
  B->EntryPoint = 7;
  TLocalFunc* PB = PA->Scope->LocalFunctions.Add(std::move(B));
  auto C = std::make_unique<TLocalFunc>(&Global);
  C->Name = "C";
  C->EntryPoint = 6;
  TLocalFunc* PC = Global.LocalFunctions.Add(std::move(C));
  // Entry points above 6 drop by one, as after deleting instruction 6: A and the nested B go from
  // 7 to 6, while C already stands at 6.
  Global.ShiftEntryPoints(6);
  EXPECT_EQ(PA->EntryPoint, 6);
  EXPECT_EQ(PB->EntryPoint, 6);
  EXPECT_EQ(PC->EntryPoint, 6);  // not above 6: stays
}

TEST(psCOREScope, ParamsLimit) {
  TParams P;
  TVariable V("v", pvtReal);
  // 255 parameters fit and the next one throws. Only the first is by reference, and repeating the
  // same variable is accepted.
  for (int I = 0; I < 255; ++I) P.Add(&V, I == 0);
  EXPECT_TRUE(P.GetItem(0).ByRef);
  EXPECT_THROW(P.Add(&V, false), ERangeError);
}

// ---- Bytecode ----

TLineCode psCOREJump(std::uint8_t Op, int A, int B = -1) {
  TLineCode L;
  L.Op = Op;
  L.IOp1 = A;
  L.IOp2 = B;
  return L;
}

TEST(psCOREByteCode, DeleteKeepsTargets) {
  TScope Global;
  auto R = std::make_unique<TLocalFunc>(&Global);
  R->Name = "R";
  R->EntryPoint = 5;
  TLocalFunc* PR = Global.LocalProcedures.Add(std::move(R));
  TByteCode B;
  // This link is how DeleteInstruction reaches the routines whose entry points must move with the
  // code.
  B.GlobalScope = &Global;
  for (int I = 0; I < 10; ++I) B.AddCopy(psCOREJump(opNOP, -1));
  B.GetInstruction(0) = psCOREJump(opGOTO, 5);
  B.GetInstruction(1) = psCOREJump(opGOTO, 3);
  B.GetInstruction(2) = psCOREJump(opIF, 4, 9);
  // Targets above 3 lose one: 5 becomes 4, 4 becomes 3 and 9 becomes 8. The jump to 3 itself is
  // unchanged and now lands on the instruction that followed the deleted one.
  B.DeleteInstruction(3);
  EXPECT_EQ(B.Count(), 9);
  EXPECT_EQ(B.GetInstruction(0).IOp1, 4);
  EXPECT_EQ(B.GetInstruction(1).IOp1, 3);
  EXPECT_EQ(B.GetInstruction(2).IOp1, 3);
  EXPECT_EQ(B.GetInstruction(2).IOp2, 8);
  EXPECT_EQ(PR->EntryPoint, 4);
}

TEST(psCOREByteCode, NewTempSkipsReservedNumbers) {
  TScope Global;
  TByteCode B;
  B.CurrentScope = &Global;
  EXPECT_EQ(B.NewTemp(), "@@1");
  // A reserved number is passed over without declaring a variable, so the name after @@1 is @@3.
  B.ReserveTemp(2);
  EXPECT_EQ(B.NewTemp(), "@@3");
  EXPECT_EQ(B.LastTemp, "@@3");
  ASSERT_NE(Global.Symbols.Find("@@3"), nullptr);
  EXPECT_EQ(Global.Symbols.Find("@@3")->Kind, pvtReal);
  EXPECT_EQ(Global.Symbols.Find("@@2"), nullptr);
  B.ResetTemps();
  B.ReleaseTemp(2);
  EXPECT_EQ(B.NewTemp(), "@@1");
  EXPECT_EQ(B.NewTemp(), "@@2");
  // MaxTemp keeps the highest number handed out, 3, although numbering restarted at 1.
  EXPECT_EQ(B.MaxTemp, 3);
  B.Clear();
  EXPECT_EQ(B.TempCounter, 0);
}

TEST(psCOREByteCode, Mnemonics) {
  struct Case { int Op; const char* Text; } Cases[] = {
      {opIF, "IF"}, {opDIVIDE, "/"}, {opASSIGN, ":="}, {opADDPAR, "ADD PAR"}, {opLE, "<="}, {opADDLPAR, "ADD LPAR"},
      {opNOP, "NOP"}};
  for (const auto& C : Cases) {
    std::string T;
    TByteCode::Mnemonic(C.Op, T);
    EXPECT_EQ(T, C.Text);
  }
  // Code 27 has no mnemonic, so the caller's text must come back untouched.
  std::string Keep = "?";
  TByteCode::Mnemonic(27, Keep);
  EXPECT_EQ(Keep, "?");
}

// A fixture of named variables for hand-built programs.
class psCOREOptimize : public ::testing::Test {
protected:
  TScope Global;
  TByteCode B;
  // NewTemp declares its variable in CurrentScope, so this must be set before a test asks for a
  // temporary.
  void SetUp() override { B.CurrentScope = B.GlobalScope = &Global; }
  TVariable* V(const std::string& Name) {
    return Global.Symbols.AddVariable(std::make_unique<TVariable>(Name, pvtReal, TVariableValue{0.0}));
  }
  // Op with a variable or literal first operand.
  void Emit(std::uint8_t Op, TVariable* Result, TVariable* A, const std::string& Lit = "", TVariable* Bv = nullptr) {
    TLineCode L;
    L.Op = Op;
    L.Result = Result;
    L.Var1 = A;
    L.Operand1 = A ? A->Name : Lit;
    // An index of 0 marks a variable operand, -1 a literal or an absent one.
    L.IOp1 = A ? 0 : -1;
    L.Var2 = Bv;
    L.Operand2 = Bv ? Bv->Name : "";
    L.IOp2 = Bv ? 0 : -1;
    B.AddCopy(L);
  }
  void Halt() { Emit(opHALT, nullptr, nullptr); }
};

TEST_F(psCOREOptimize, FoldsTemporaryIntoAssignment) {
  TVariable* X = V("X");
  TVariable* A = V("A");
  TVariable* Bv = V("B");
  TVariable* T = Global.Symbols.Find(B.NewTemp());
  Emit(opADD, T, A, "", Bv);
  // T only carries the sum to X, so the pair T := A + B, X := T shrinks to X := A + B, leaving two
  // instructions with the HALT.
  Emit(opASSIGN, X, T);
  Halt();
  B.Optimize();
  ASSERT_EQ(B.Count(), 2);
  EXPECT_EQ(B.GetInstruction(0).Op, opADD);
  EXPECT_EQ(B.GetInstruction(0).Result, X);
}

TEST_F(psCOREOptimize, KeepsAssignmentsThatAreRead) {
  TVariable* A = V("A");
  TVariable* Bv = V("B");
  Emit(opASSIGN, A, nullptr, "1");
  // This read keeps A := 1 alive. The store into B stays too, though nothing reads it before the
  // end.
  Emit(opASSIGN, Bv, A);
  Halt();
  B.Optimize();
  EXPECT_EQ(B.Count(), 3);
}

TEST_F(psCOREOptimize, DropsDeadStoreOnly) {
  TVariable* X = V("X");
  Emit(opASSIGN, X, nullptr, "1");
  // Nothing reads X between the two stores, so the first is dropped; the last one stays as the
  // variable's final value.
  Emit(opASSIGN, X, nullptr, "2");
  Halt();
  B.Optimize();
  ASSERT_EQ(B.Count(), 2);
  EXPECT_EQ(B.GetInstruction(0).Operand1, "2");
}

TEST_F(psCOREOptimize, SelfAssignmentReadsTheEarlierStore) {
  TVariable* X = V("X");
  Emit(opASSIGN, X, nullptr, "1");
  // The right side is read before X is written, so the store of 1 is not dead and all three
  // instructions remain.
  Emit(opASSIGN, X, X);
  Halt();
  B.Optimize();
  EXPECT_EQ(B.Count(), 3);
}

TEST_F(psCOREOptimize, LocalCallIsNotFolded) {
  TVariable* X = V("X");
  TVariable* T = Global.Symbols.Find(B.NewTemp());
  // Same shape as the folded addition, but the result of a local call must stay in its temporary
  // and be copied by the assignment.
  Emit(opLCALL, T, nullptr, "F");
  Emit(opASSIGN, X, T);
  Halt();
  B.Optimize();
  EXPECT_EQ(B.Count(), 3);
}

}  // namespace
