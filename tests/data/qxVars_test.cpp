// Variable table: unique names, lookup, removal, ownership and the two bus messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MessageManager.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxExprTestSupport.h"
#include "qxGeneral.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// A vector that reports its own destruction.
class TTrackedVec : public TqxDFVec {
public:
  // The flag is cleared here and set only by the destructor, so true means this object died,
  // whatever the caller's variable held before. The override shows that the base destructor is
  // virtual: deleting through a base pointer still sets the flag.
  TTrackedVec(int N, bool& Freed) : TqxDFVec(N), FFreed(Freed) { FFreed = false; }
  ~TTrackedVec() override { FFreed = true; }
private:
  // Refers to the caller's variable and is written during destruction, so the flag must outlive
  // the object. The tests declare it before the table; locals die in reverse order, so it still
  // exists when the table frees the object.
  bool& FFreed;
};

// The same probe for matrices, derived from TqxGeneral so that AddMatrix and SetMatrix accept it.
class TTrackedMatrix : public TqxGeneral {
public:
  TTrackedMatrix(int R, int C, bool& Freed) : TqxGeneral(R, C), FFreed(Freed) { FFreed = false; }
  ~TTrackedMatrix() override { FFreed = true; }
private:
  bool& FFreed;
};

// The message carries the addresses of the two strings, old name first. Strings built from
// literals at the call die soon after this function returns, so a listener must not keep the
// pointers.
void BroadcastRename(const std::string& Old, const std::string& New) {
  GetMessageManager().Broadcast(NomeMudouMessageId(), {MessageParam(&Old), MessageParam(&New)});
}

}  // namespace

TEST(TqxTabVar, AddMakesNamesUniqueAndValid) {
  struct TCase {
    std::vector<std::string> Existing;
    std::string Name;
    std::string Expected;
  };
  const std::vector<TCase> Cases{
      {{"x"}, "X", "X1"},              // the comparison ignores case
      {{}, " A ", "A"},                // trimmed
      {{"A"}, "A", "A1"},
      {{"A", "A1"}, "A", "A2"},        // the suffix goes on the base, never on a suffixed name
      {{}, "2 var", "_2_var"},
      {{}, "a.b", "a.b"},              // a dotted name stays
      {{}, "a.", "a_"},                // a final point is not valid
      {{}, "\tB\t", "B"},
  };
  for (const TCase& C : Cases) {
    // A new table for each case, or names left by one case would force suffixes in the next.
    TqxTabVar T;
    for (const std::string& E : C.Existing) T.AddNumeric(E, 0.0);
    const int I = T.AddNumeric(C.Name, 1.0);
    // The return value is the zero-based position at the end of the table: with A and A1 present,
    // the new A2 gets 2.
    EXPECT_EQ(I, static_cast<int>(C.Existing.size())) << C.Name;
    EXPECT_EQ(T.VarByIndex(I).Name, C.Expected) << C.Name;
  }
}

// The table settles the name and passes it to the object, replacing the one the object came with:
// the data set built as "outro" answers "D". All kinds share one set of names, so the numeric M
// pushes the matrix to M1.
TEST(TqxTabVar, ObjectsReceiveTheFinalName) {
  TqxTabVar T;
  T.AddNumeric("M", 0.0);
  T.AddMatrix("M", std::make_unique<TqxGeneral>(2, 2));
  T.AddVector("2 v", std::make_unique<TqxDFVec>(3));
  T.AddDataSet("D", std::make_unique<TqxDataSet>("outro"));
  EXPECT_EQ(T.VarByName("M1").AsMatrix()->GetName(), "M1");
  EXPECT_EQ(T.VarByName("_2_v").AsVector()->Name, "_2_v");
  EXPECT_EQ(T.VarByName("D").AsDataSet()->GetName(), "D");
  EXPECT_EQ(T.Count(), 4);
  EXPECT_EQ(T.LastCount, 4);
}

// Lookups fail in different ways: VarByName and VarByIndex throw, GetVar returns null, and Find
// returns false with the index at -1.
TEST(TqxTabVar, LookupErrors) {
  TqxTabVar T;
  T.AddNumeric("A", 1.5);
  EXPECT_EQ(T.VarByName(" A ").AsNumeric(), 1.5);
  EXPECT_EQ(T.VarByName("a").Name, "A");
  EXPECT_THROW(T.VarByName("zz"), EUnknownVariable);
  EXPECT_EQ(ExceptionText([&] { T.VarByName("zz"); }),
            "Classe: Tabela de Variáveis\rErro: Variável < zz > Desconhecida");
  // The message names the text as passed, blanks included.
  EXPECT_EQ(ExceptionText([&] { T.VarByName(" zz"); }),
            "Classe: Tabela de Variáveis\rErro: Variável <  zz > Desconhecida");
  // With one variable stored the only valid index is 0, so Count() is the first position past the
  // end.
  EXPECT_THROW(T.VarByIndex(T.Count()), EInvalidIndexVar);
  EXPECT_THROW(T.VarByIndex(-1), EInvalidIndexVar);
  EXPECT_EQ(ExceptionText([&] { T.VarByIndex(1); }), "Classe: Tabela de Variáveis\rErro: Índice Inválido");
  EXPECT_EQ(T.GetVar(T.Count()), nullptr);
  EXPECT_EQ(T.GetVar(-1), nullptr);
  // Starts at 5 so that the -1 below proves a failed search writes to the index.
  int Index = 5;
  EXPECT_FALSE(T.Find(" A", Index));   // Find does not trim
  EXPECT_EQ(Index, -1);
  // The switch acts on names already stored: "a" found A through VarByName above, and Find now
  // refuses it.
  T.CaseSensitive = true;
  EXPECT_FALSE(T.Find("a", Index));
  EXPECT_TRUE(T.Find("A", Index));
  EXPECT_EQ(Index, 0);
}

TEST(TqxTabVar, SetNumericByNameAndPosition) {
  TqxTabVar T;
  T.AddNumeric("A", 1.0);
  T.AddVector("V", std::make_unique<TqxDFVec>(1));
  T.SetNumeric(" a ", 2.0);
  EXPECT_EQ(T.VarByIndex(0).AsNumeric(), 2.0);
  T.SetNumericAt(0, 3.0);
  EXPECT_EQ(T.VarByIndex(0).AsNumeric(), 3.0);
  EXPECT_THROW(T.SetNumeric("B", 1.0), EUnknownVariable);
  // V exists but holds a vector, so the error concerns its kind, not its name.
  EXPECT_THROW(T.SetNumeric("V", 1.0), EAbstractError);
  // Two variables are stored, so 2 is one past the end. The exception is ERangeError, not the
  // EInvalidIndexVar that VarByIndex raises.
  EXPECT_THROW(T.SetNumericAt(2, 1.0), ERangeError);
}

TEST(TqxTabVar, RemoveFreesTheVariableAndItsObject) {
  bool Freed = false;
  TqxTabVar T;
  T.AddVector("A", std::make_unique<TTrackedVec>(2, Freed));
  T.AddNumeric("B", 1.0);
  // An unknown name is reported by the return value, not by an exception.
  EXPECT_FALSE(T.Remove("C"));
  EXPECT_EQ(T.Count(), 2);
  EXPECT_FALSE(Freed);
  EXPECT_TRUE(T.Remove(" A "));
  EXPECT_TRUE(Freed);
  EXPECT_EQ(T.Count(), 1);
  // Removal closes the gap: B moves from position 1 to 0, so an index kept from before a removal
  // may mean another variable.
  EXPECT_EQ(T.VarByIndex(0).Name, "B");
}

TEST(TqxTabVar, WrongKindRaisesAbstractErrorAndChangesNothing) {
  TqxTabVar T;
  T.AddNumeric("N", 4.0);
  T.AddMatrix("M", std::make_unique<TqxGeneral>(1, 1));
  TqxVariable& N = T.VarByName("N");
  EXPECT_THROW(N.AsMatrix(), EAbstractError);
  EXPECT_THROW(N.AsVector(), EAbstractError);
  EXPECT_THROW(N.AsDataSet(), EAbstractError);
  EXPECT_THROW(N.SetMatrix(std::make_unique<TqxGeneral>(1, 1)), EAbstractError);
  EXPECT_THROW(T.VarByName("M").AsNumeric(), EAbstractError);
  // Checked before the AsNumeric call below, because a successful As call marks the variable as
  // used; the refused calls above must not.
  EXPECT_FALSE(N.Used());
  EXPECT_EQ(T.Count(), 2);
  EXPECT_EQ(N.AsNumeric(), 4.0);
  EXPECT_EQ(N.Kind(), vtNumeric);
  EXPECT_EQ(T.VarByName("M").Kind(), vtMatrix);
}

TEST(TqxVariable, UsedFollowsAsAndSetButNotGetLabel) {
  TqxTabVar T;
  auto M = std::make_unique<TqxGeneral>(1, 1);
  M->SetMLab("Rótulo");
  T.AddMatrix("M", std::move(M));
  auto D = std::make_unique<TqxDataSet>("D");
  D->SetMLab("Dados");
  T.AddDataSet("D", std::move(D));
  T.AddNumeric("N", 1.0);
  T.AddVector("V", std::make_unique<TqxDFVec>(1));
  TqxVariable& VM = T.VarByName("M");
  EXPECT_EQ(VM.GetLabel(), "Rótulo");
  EXPECT_EQ(T.VarByName("D").GetLabel(), "Dados");
  EXPECT_EQ(T.VarByName("N").GetLabel(), "");
  EXPECT_EQ(T.VarByName("V").GetLabel(), "");
  // VarByName and GetLabel have run on all four variables by now, so this shows that neither sets
  // the mark.
  for (int i = 0; i < T.Count(); ++i) EXPECT_FALSE(T.VarByIndex(i).Used());
  T.VarByName("N").SetNumeric(2.0);
  EXPECT_TRUE(T.VarByName("N").Used());
  (void)T.VarByName("V").AsVector();
  EXPECT_TRUE(T.VarByName("V").Used());
}

TEST(TqxVariable, SettersHandBackThePreviousObject) {
  bool OldFreed = false, NewFreed = false;
  TqxTabVar T;
  T.AddMatrix("M", std::make_unique<TTrackedMatrix>(1, 1, OldFreed));
  auto* Old = T.VarByName("M").AsMatrix();
  // Ownership crosses over in one call: the table takes the 2 by 2 matrix and Back receives the 1
  // by 1, which lives until Back is reset.
  std::unique_ptr<TqxMatrix> Back = T.VarByName("M").SetMatrix(std::make_unique<TTrackedMatrix>(2, 2, NewFreed));
  EXPECT_EQ(Back.get(), Old);
  EXPECT_FALSE(OldFreed);
  EXPECT_EQ(T.VarByName("M").AsMatrix()->GetNRows(), 2);
  Back.reset();
  EXPECT_TRUE(OldFreed);
  EXPECT_FALSE(NewFreed);
  T.Remove("M");
  EXPECT_TRUE(NewFreed);

  T.AddVector("V", std::make_unique<TqxDFVec>(1));
  auto PrevV = T.VarByName("V").SetVector(std::make_unique<TqxDFVec>(3));
  EXPECT_EQ(PrevV->GetLen(), 1);
  T.AddDataSet("D", std::make_unique<TqxDataSet>("D"));
  auto PrevD = T.VarByName("D").SetDataSet(std::make_unique<TqxDataSet>("E"));
  EXPECT_EQ(PrevD->GetName(), "D");
  EXPECT_EQ(T.VarByName("D").AsDataSet()->GetName(), "E");
  // A variable never holds nothing.
  EXPECT_THROW(T.VarByName("V").SetVector(nullptr), EInvalidParam);
  EXPECT_THROW(T.AddMatrix("Z", nullptr), EInvalidParam);
  // Still the vector of length 3 from the earlier swap: the rejected null left it in place.
  EXPECT_EQ(T.VarByName("V").AsVector()->GetLen(), 3);
}

TEST(TqxTabVar, FreeingTheTableFreesEveryObject) {
  bool VecFreed = false, MatFreed = false;
  {
    // The inner block ends the table's life while the flags, declared outside, can still be read.
    TqxTabVar T;
    T.AddVector("V", std::make_unique<TTrackedVec>(3, VecFreed));
    T.AddMatrix("M", std::make_unique<TTrackedMatrix>(2, 2, MatFreed));
    T.AddDataSet("D", std::make_unique<TqxDataSet>("D"));
    T.AddNumeric("N", 0.0);
  }
  EXPECT_TRUE(VecFreed);
  EXPECT_TRUE(MatFreed);
}

TEST(TqxTabVar, RemoveObjectMessageDropsTheVariableAndKeepsTheObject) {
  bool Freed = false;
  TqxTabVar T;
  T.AddNumeric("A", 1.0);
  auto Own = std::make_unique<TTrackedMatrix>(2, 2, Freed);
  // Taken before the move empties Own; it identifies the matrix in the message and later lets Back
  // take ownership.
  TTrackedMatrix* M = Own.get();
  T.AddMatrix("M", std::move(Own));
  T.AddVector("V", std::make_unique<TqxDFVec>(2));

  TqxGeneral Stranger(1, 1);
  GetMessageManager().Broadcast(RemoverObjetoMessageId(), {MessageParam(&Stranger)});
  EXPECT_EQ(T.Count(), 3);

  // Must come before Back wraps M: until the table lets go it owns the matrix, and two owners
  // would free it twice.
  GetMessageManager().Broadcast(RemoverObjetoMessageId(), {MessageParam(M)});
  EXPECT_EQ(T.Count(), 2);
  EXPECT_FALSE(Freed);
  int Index;
  EXPECT_FALSE(T.Find("M", Index));
  // The object left the table: its sender owns it and it stays usable.
  std::unique_ptr<TqxMatrix> Back(M);
  Back->Set(1, 1, 7.0);
  EXPECT_EQ(Back->Get(1, 1), 7.0);
  Back.reset();
  EXPECT_TRUE(Freed);
}

TEST(TqxVariable, RenameMessageFollowsExactOldName) {
  TqxTabVar T;
  T.AddMatrix("A", std::make_unique<TqxGeneral>(1, 1));
  // Name lookups ignore case by default, but a rename compares it exactly, so a message about "a"
  // leaves A alone.
  BroadcastRename("a", "b");
  EXPECT_EQ(T.VarByIndex(0).Name, "A");
  BroadcastRename("A", "B");
  EXPECT_EQ(T.VarByIndex(0).Name, "B");
  EXPECT_EQ(T.VarByIndex(0).AsMatrix()->GetName(), "A");   // the object keeps its own name
}

TEST(TqxTabVar, NoDeadListenerAfterDestruction) {
  // Other code may listen on the shared message manager, so counts are taken first and only
  // differences are checked.
  const int RemoveListeners = GetMessageManager().ListenerCount(RemoverObjetoMessageId());
  const int RenameListeners = GetMessageManager().ListenerCount(NomeMudouMessageId());
  TqxGeneral Object(1, 1);
  {
    TqxTabVar T;
    T.AddNumeric("A", 1.0);
    T.AddNumeric("B", 1.0);
    // Each variable listens for renames on its own: two variables, two more listeners.
    EXPECT_EQ(GetMessageManager().ListenerCount(NomeMudouMessageId()), RenameListeners + 2);
    T.Remove("A");
    EXPECT_EQ(GetMessageManager().ListenerCount(NomeMudouMessageId()), RenameListeners + 1);
  }
  EXPECT_EQ(GetMessageManager().ListenerCount(RemoverObjetoMessageId()), RemoveListeners);
  EXPECT_EQ(GetMessageManager().ListenerCount(NomeMudouMessageId()), RenameListeners);
  // Under the sanitizer build a call to a freed listener would fail here.
  BroadcastRename("B", "C");
  GetMessageManager().Broadcast(RemoverObjetoMessageId(), {MessageParam(&Object)});
}
