// Script values, execution stack, object handles and the routine registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "psBase.h"
#include "qxExceptions.h"
#include "qxVec.h"

namespace {
// Host classes of our own, unrelated to the vectors.
struct psBaseTestThing {
  virtual ~psBaseTestThing() = default;
  // The 7 is read back through GetSelfObject further down, which shows that a handle led to this
  // very object.
  int Value = 7;
};
}  // namespace

// Together with the next line this forms the chain TqxDFVec, TqxVec, TObjectClass() that the
// ancestor checks walk. psBaseTestThing hangs directly under TObjectClass(), so it is related to
// neither vector class.
QX_SCRIPT_CLASS(TqxVec, void, TObjectClass())
QX_SCRIPT_CLASS(TqxDFVec, TqxVec, TScriptClassOf<TqxVec>::Desc())
QX_SCRIPT_CLASS(psBaseTestThing, void, TObjectClass())

namespace {

// Returns a raw pointer into a static list, so a descriptor stays alive until the program ends.
// The unique_ptr keeps each address stable when the vector grows. Two calls with the same name
// give two distinct descriptors.
TClassRef psBaseDesc(const char* Name, TClassRef Parent) {
  static std::vector<std::unique_ptr<TClassDesc>> Keep;
  Keep.push_back(std::make_unique<TClassDesc>(TClassDesc{Name, Parent, nullptr}));
  return Keep.back().get();
}

// A script class that registers one function and one procedure named after a tag.
class psBaseTestClass : public TpsClass {
public:
  // FTag is initialised after the TpsClass constructor has returned, so AddMethods must run later,
  // once the object is complete. A call from the base constructor would not reach this override.
  psBaseTestClass(TClassRef Wrapped, TClassRef Parent, const std::string& Tag, const TClassList& L)
      : TpsClass(Wrapped, Parent, "descr " + Tag, "Cat" + Tag, {}, {}, {}, true, L), FTag(Tag) {}
  void AddMethods() override {
    // Tag "G" yields the function "FG" and, on the next line, the procedure "PG", so a routine's
    // name tells which class of a chain registered it.
    Functions.AddFunction("F" + FTag, "", "", {}, {}, {}, pvtReal, nullptr, {});
    Procedures.AddFunction("P" + FTag, "", "", {}, {}, {}, pvtNull, nullptr, {});
  }
private:
  std::string FTag;
};

TEST(psBase, TypeNames) {
  EXPECT_EQ(TypeName(pvtInteger), "Integer");
  EXPECT_EQ(TypeName(pvtObject), "Object");
  // pvtNull has no name of its own and gets the text for an unknown type.
  EXPECT_EQ(TypeName(pvtNull), "Tipo desconhecido");
}

TEST(psBase, NewLibDropsDescriptionsUntilToldOtherwise) {
  TLib Lib;
  Lib.Functions.AddFunction("Sin", "Seno", "Matemática", {pvtReal}, {}, {}, pvtReal, nullptr, {});
  // The class is built with the description "descr A" and the category "CatA"; the checks below
  // expect both to be gone.
  Lib.Classes.AddClass(std::make_unique<psBaseTestClass>(psBaseDesc("TA", TObjectClass()), nullptr, "A", Lib.Classes));
  EXPECT_EQ(Lib.Functions.GetItem(0)->Description, "");
  EXPECT_EQ(Lib.Functions.GetItem(0)->Category, "");
  EXPECT_TRUE(Lib.Functions.Categories.empty());
  EXPECT_EQ(Lib.Classes.GetItem(0)->Description, "");
  EXPECT_TRUE(Lib.Classes.Categories.empty());

  TLib Kept;
  // Functions and classes each have their own flag, and both are cleared before the first
  // registration into Kept.
  Kept.Functions.DropDescriptions = false;
  Kept.Classes.DropDescriptions = false;
  Kept.Functions.AddFunction("Sin", "Seno", "Matemática", {pvtReal}, {}, {}, pvtReal, nullptr, {});
  Kept.Functions.AddFunction("Cos", "Cosseno", "Matemática", {pvtReal}, {}, {}, pvtReal, nullptr, {});
  // Three registrations bring two categories, with the alphabetically first one added last, so
  // both the sorting and the removal of the repeated "Matemática" show.
  Kept.Functions.AddFunction("Abs", "Absoluto", "Aritmética", {pvtReal}, {}, {}, pvtReal, nullptr, {});
  Kept.Classes.AddClass(std::make_unique<psBaseTestClass>(psBaseDesc("TA", TObjectClass()), nullptr, "A", Kept.Classes));
  EXPECT_EQ(Kept.Functions.GetItem(0)->Description, "Seno");
  // Sorted, no duplicates.
  EXPECT_EQ(Kept.Functions.Categories, (std::vector<std::string>{"Aritmética", "Matemática"}));
  EXPECT_EQ(Kept.Classes.GetItem(0)->Description, "descr A");
  EXPECT_EQ(Kept.Classes.Categories, (std::vector<std::string>{"CatA"}));
}

TEST(psBase, IndexOfFindsFirstRegistrationIgnoringCase) {
  TFunctionList L;
  L.AddFunction("Soma", "", "", {}, {}, {}, pvtReal, nullptr, {});
  L.AddFunction("Outra", "", "", {}, {}, {}, pvtReal, nullptr, {});
  // Differs from item 0 in case alone, yet it is stored as a third entry rather than refused or
  // merged.
  L.AddFunction("SOMA", "", "", {pvtReal}, {}, {}, pvtReal, nullptr, {});
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.IndexOf("soma"), 0);
  EXPECT_EQ(L.IndexOf("nada"), -1);
  // The valid indexes are 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(L.GetItem(3), ERangeError);
}

TEST(psBase, ParameterArraysAndTheLimitOf255) {
  // Three parameters, but two classes and two by-reference flags: the shorter lists are padded
  // with nullptr and false up to the parameter count.
  TFunctionObject F("F", "", "", {pvtReal, pvtObject, pvtString}, {nullptr, TObjectClass()}, {false, true},
                    pvtNull, nullptr, {});
  EXPECT_EQ(F.ParamCount, 3);
  ASSERT_EQ(F.ParamClasses.size(), 3u);
  EXPECT_EQ(F.ParamClasses[1], TObjectClass());
  EXPECT_EQ(F.ParamClasses[2], nullptr);
  EXPECT_EQ(F.ParamByRef, (std::vector<bool>{false, true, false}));
  // 255 is the largest count accepted and 256 the smallest refused. The last check applies the
  // same limit to the parameter list given to TpsClass.
  std::vector<TVariableType> P255(255, pvtReal), P256(256, pvtReal);
  EXPECT_NO_THROW(TFunctionObject("G", "", "", P255, {}, {}, pvtNull, nullptr, {}));
  EXPECT_THROW(TFunctionObject("G", "", "", P256, {}, {}, pvtNull, nullptr, {}), ERangeError);
  TClassList CL;
  EXPECT_THROW(TpsClass(psBaseDesc("TB", TObjectClass()), nullptr, "", "", P256, {}, {}, true, CL), ERangeError);
}

TEST(psBase, InheritedMethodsComeGrandparentFirst) {
  TLib Lib;
  TClassRef G = psBaseDesc("TGrand", TObjectClass());
  TClassRef P = psBaseDesc("TParent", G);
  TClassRef C = psBaseDesc("TChild", P);
  // Ancestors are registered before their descendants, so each parent can already be found in the
  // list when its child is added.
  Lib.Classes.AddClass(std::make_unique<psBaseTestClass>(G, nullptr, "G", Lib.Classes));
  Lib.Classes.AddClass(std::make_unique<psBaseTestClass>(P, G, "P", Lib.Classes));
  TpsClass* Child = Lib.Classes.AddClass(std::make_unique<psBaseTestClass>(C, P, "C", Lib.Classes));
  ASSERT_EQ(Child->Functions.Count(), 3);
  EXPECT_EQ(Child->Functions.GetItem(0)->Name, "FG");
  EXPECT_EQ(Child->Functions.GetItem(1)->Name, "FP");
  EXPECT_EQ(Child->Functions.GetItem(2)->Name, "FC");
  EXPECT_EQ(Child->Procedures.GetItem(0)->Name, "PG");
  // Inherited routines are shared, not copied.
  EXPECT_EQ(Child->Functions.GetItem(0), Lib.Classes.FindByClassName("tgrand")->Functions.GetItem(0));
  EXPECT_EQ(Lib.Classes.IndexOf("TCHILD"), 2);
  EXPECT_EQ(Child->GetClassName(), "TChild");
  // A parent that is not registered ends the chain.
  TpsClass* Lone = Lib.Classes.AddClass(
      std::make_unique<psBaseTestClass>(psBaseDesc("TLone", TObjectClass()), psBaseDesc("TMissing", nullptr), "L",
                                        Lib.Classes));
  // Just "FL" remains: the unknown parent contributes nothing and raises no error.
  EXPECT_EQ(Lone->Functions.Count(), 1);
}

TEST(psBase, ParameterNumbersCountFromTheTop) {
  // A method call with two arguments f(10, 'x'): self at the bottom, then the arguments last to first.
  TVariable Self("S", pvtObject, TVariableValue{0.0});
  TexeStack S;
  // Number 1 is the last value pushed, so pushing self, "x" and 10 makes them parameters 3, 2 and
  // 1.
  S.PushVariable(&Self);
  S.PushString("x");
  S.PushReal(10);
  EXPECT_EQ(GetRealParam(S, 1), 10);
  EXPECT_EQ(GetStringParam(S, 2), "x");
  EXPECT_EQ(GetVariableParam(S, 3), &Self);
  // Self was built with the value 0.0, which reads as handle 0.
  EXPECT_EQ(GetSelfHandle(S), 0u);
  // The stack holds three cells, so number 4 lies below its bottom.
  EXPECT_THROW(GetRealParam(S, 4), ERangeError);
}

TEST(psBase, IntegerAndCharacterAccessors) {
  // Truncation toward zero; 3E9 is above 2^31 - 1 = 2147483647.
  struct Case { double In; int Out; } Cases[] = {{2.9, 2}, {-2.9, -2}, {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1}};
  // -2.9 gives -2, where rounding down would give -3. Both ends of the int range are still
  // accepted.
  for (const auto& C : Cases) {
    TexeStack S;
    S.PushReal(C.In);
    EXPECT_EQ(GetIntParam(S, 1), C.Out) << C.In;
  }
  // The second value is one below the smallest int, -2147483648.
  for (double Bad : {3E9, -2147483649.0}) {
    TexeStack S;
    S.PushReal(Bad);
    EXPECT_THROW(GetIntParam(S, 1), ERangeError) << Bad;
  }
  TexeStack S;
  // Pushed first, so it is parameter 2; an empty string gives the null character instead of an
  // error.
  S.PushString("");
  S.PushString("abc");
  EXPECT_EQ(GetCharParam(S, 1), 'a');
  EXPECT_EQ(GetCharParam(S, 2), '\0');
}

TEST(psBase, ReturnObjectOfNothing) {
  TexeStack S;
  ReturnObject(S, nullptr);
  ASSERT_EQ(S.Count(), 1u);
  TVariable* V = GetVariableParam(S, 1);
  // The result is still an object cell; "nothing" is expressed by handle 0, stored as the double
  // 0.0.
  EXPECT_EQ(V->Kind, pvtObject);
  EXPECT_EQ(V->Handle(), 0u);
  EXPECT_EQ(std::get<double>(V->Value), 0.0);
  EXPECT_EQ(V->ClassRef, nullptr);
  EXPECT_EQ(V->Name, "");
  EXPECT_FALSE(V->IsExternal);
}

TEST(psBase, HandlesAreNeverReusedAndFreedOnesAreInvalid) {
  auto H1 = ObjectHandles::RegisterObject(new TqxDFVec(3), TObjectOwnership::ScriptOwned);
  ASSERT_TRUE(ObjectHandles::IsValid(H1));
  ObjectHandles::FreeObject(H1);
  EXPECT_FALSE(ObjectHandles::IsValid(H1));
  auto H2 = ObjectHandles::RegisterObject(new TqxDFVec(3), TObjectOwnership::ScriptOwned);
  EXPECT_NE(H2, H1);
  // Handles grow, so an old one cannot come to mean a new object, even if the allocator hands out
  // the same address again.
  EXPECT_GT(H2, H1);
  // Invalidated (the host removed the object) reads as invalid; what was borrowed from it too.
  psBaseTestThing Host;
  auto H3 = ObjectHandles::RegisterObject(&Host, TObjectOwnership::HostOwned);
  auto H4 = ObjectHandles::RegisterObject(&Host, TObjectOwnership::Borrowed, H3);
  // Host now has two handles; the lookup by address gives the owning H3, not the borrowed H4.
  EXPECT_EQ(ObjectHandles::HandleOf(&Host), H3);
  ObjectHandles::Invalidate(H3);
  EXPECT_FALSE(ObjectHandles::IsValid(H3));
  EXPECT_FALSE(ObjectHandles::IsValid(H4));
  EXPECT_EQ(ObjectHandles::HandleOf(&Host), 0u);
  // A host-owned object is not deleted by FreeObject (Host lives on the stack here).
  auto H5 = ObjectHandles::RegisterObject(&Host, TObjectOwnership::HostOwned);
  ObjectHandles::FreeObject(H5);
  EXPECT_FALSE(ObjectHandles::IsValid(H5));
  ObjectHandles::FreeObject(H2);
  ObjectHandles::FreeObject(H2);  // twice is harmless
}

TEST(psBase, TypedObjectParametersCheckTheClass) {
  auto* Vec = new TqxDFVec(2);
  Vec->Name = "v";
  auto HVec = ObjectHandles::RegisterObject(Vec, TObjectOwnership::ScriptOwned);
  psBaseTestThing Thing;
  auto HThing = ObjectHandles::RegisterObject(&Thing, TObjectOwnership::HostOwned);

  // A variable carries the handle as a double, not a pointer, so each access has to go through the
  // handle registry.
  TVariable VVec("V", pvtObject, TVariableValue{static_cast<double>(HVec)});
  TVariable VThing("T", pvtObject, TVariableValue{static_cast<double>(HThing)});
  TexeStack S;
  S.PushVariable(&VThing);  // self of a method call
  S.PushVariable(&VVec);
  // A descendant passes as its ancestor, converted along the chain (TqxVec is not the first base).
  TqxVec* AsVec = GetObjectParam<TqxVec>(S, 1);
  EXPECT_EQ(AsVec, static_cast<TqxVec*>(Vec));
  EXPECT_EQ(AsVec->Name, "v");
  EXPECT_EQ(GetObjectParam<TqxDFVec>(S, 1), Vec);
  EXPECT_EQ(GetSelfObject<psBaseTestThing>(S)->Value, 7);
  // An unrelated class raises the run-time error naming both classes.
  try {
    // Parameter 2 is VThing, the cell pushed first.
    GetObjectParam<TqxVec>(S, 2);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Objeto da classe psBaseTestThing usado como TqxVec");
  }
  EXPECT_THROW(GetSelfObject<TqxVec>(S), Exception);
  // A freed handle raises instead of reading freed memory.
  ObjectHandles::FreeObject(HVec);
  // VVec still holds the old number; the check happens on each access, so the stale handle is
  // noticed here.
  EXPECT_THROW(GetObjectParam<TqxVec>(S, 1), Exception);
  ObjectHandles::Invalidate(HThing);
  EXPECT_THROW(GetSelfObject<psBaseTestThing>(S), Exception);
}

TEST(psBase, ReturnObjectCarriesTheActualClass) {
  auto H = ObjectHandles::RegisterObject(new TqxDFVec(1), TObjectOwnership::ScriptOwned);
  TexeStack S;
  ReturnObject(S, H);
  TVariable* V = GetVariableParam(S, 1);
  EXPECT_EQ(V->Handle(), H);
  // Only the handle was passed to ReturnObject, so the class comes from what was registered:
  // TqxDFVec, not its ancestor TqxVec.
  EXPECT_EQ(V->ClassRef, TScriptClassOf<TqxDFVec>::Desc());
  EXPECT_TRUE(InheritsFrom(V->ClassRef, TScriptClassOf<TqxVec>::Desc()));
  EXPECT_TRUE(InheritsFrom(V->ClassRef, TObjectClass()));
  EXPECT_FALSE(InheritsFrom(V->ClassRef, TScriptClassOf<psBaseTestThing>::Desc()));
  S.Clear();  // the temporary variable goes with its cell
  ObjectHandles::FreeObject(H);
}

}  // namespace
