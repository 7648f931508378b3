// Everything the built-in script libraries register, in the application's order, then the class
// of the global-object store, written out as one listing and compared with the stored listing
// tests/fixtures/script_libraries.txt: routine and class names in order, parameter kinds,
// classes and var parameters, results, descriptions, categories, inherited methods. Scripts,
// the library tree and the editor's completion all read these lists, so any change to them
// shows here line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../fixtures/QxFixtures.h"
#include "Lib_BuiltIn.h"
#include "Lib_GlobalObjects.h"

namespace {

// Control characters of descriptions written visibly, so that each routine stays on one line.
std::string ListingText(const std::string& S) {
  std::string R;
  for (char C : S) {
    if (C == '\r') R += "\\r";
    else if (C == '\n') R += "\\n";
    else if (C == '\\') R += "\\\\";
    else R += C;
  }
  return R;
}

std::string ListingClass(TClassRef C) { return C ? C->Name : std::string("-"); }

std::string ListingParams(const std::vector<TVariableType>& Types, const std::vector<TClassRef>& Classes,
                          const std::vector<bool>& ByRef) {
  std::string R = "(";
  for (std::size_t I = 0; I < Types.size(); ++I) {
    if (I > 0) R += ", ";
    if (ByRef.at(I)) R += "var ";
    R += TypeName(Types[I]);
    if (Classes.at(I)) R += "<" + Classes[I]->Name + ">";
  }
  return R + ")";
}

void ListingRoutines(std::ostream& O, const char* Kind, const TFunctionList& L, const TFunctionList* Parent,
                     const std::string& Indent) {
  for (int I = 0; I < L.Count(); ++I) {
    const TFunctionObject& F = *L.GetItem(I);
    bool Inherited = false;
    for (int J = 0; Parent && J < Parent->Count() && !Inherited; ++J) Inherited = Parent->GetItem(J) == &F;
    O << Indent << Kind << " " << F.Name << ListingParams(F.ParamTypes, F.ParamClasses, F.ParamByRef);
    O << ": " << TypeName(F.ResultType);
    if (F.ResultClass) O << "<" << F.ResultClass->Name << ">";
    O << " [" << F.Category << "] \"" << ListingText(F.Description) << "\"";
    if (F.TakesStaleObjects) O << " stale";
    if (Inherited) O << " inherited";
    O << "\n";
  }
}

void ListingCategories(std::ostream& O, const char* Title, const std::vector<std::string>& C,
                       const std::string& Indent) {
  O << Indent << Title << ":";
  for (const std::string& S : C) O << " [" << S << "]";
  O << "\n";
}

std::string Listing(const TLib& Lib) {
  std::ostringstream O;
  ListingCategories(O, "function categories", Lib.Functions.Categories, "");
  ListingRoutines(O, "function", Lib.Functions, nullptr, "");
  ListingCategories(O, "procedure categories", Lib.Procedures.Categories, "");
  ListingRoutines(O, "procedure", Lib.Procedures, nullptr, "");
  ListingCategories(O, "class categories", Lib.Classes.Categories, "");
  for (int I = 0; I < Lib.Classes.Count(); ++I) {
    const TpsClass& C = *Lib.Classes.GetItem(I);
    const TpsClass* Parent = C.ParentClass ? Lib.Classes.FindByClassName(C.ParentClass->Name) : nullptr;
    O << "class " << C.GetClassName() << " parent " << ListingClass(C.ParentClass) << " [" << C.Category << "] \""
      << ListingText(C.Description) << "\"";
    if (C.CanCreate) O << " create" << ListingParams(C.CtorParamTypes, C.CtorParamClasses, C.CtorParamByRef);
    O << "\n";
    ListingCategories(O, "function categories", C.Functions.Categories, "  ");
    ListingRoutines(O, "function", C.Functions, Parent ? &Parent->Functions : nullptr, "  ");
    ListingCategories(O, "procedure categories", C.Procedures.Categories, "  ");
    ListingRoutines(O, "procedure", C.Procedures, Parent ? &Parent->Procedures : nullptr, "  ");
  }
  return O.str();
}

TEST(psLibListing, AllLibrariesRegisterAsListed) {
  TLib Lib;
  Lib.Functions.DropDescriptions = false;
  Lib.Procedures.DropDescriptions = false;
  Lib.Classes.DropDescriptions = false;
  for (const TLibRegistration& R : BuiltInScriptLibraries()) Lib.RegisterLibrary(R);
  // Then the class of the global-object store, which a run adds when it is given a store.
  RegisterGlobalObjectsClass(Lib);
  const std::string Actual = Listing(Lib);

  const std::filesystem::path Stored = qxfix::FixtureFolder() / "script_libraries.txt";
  std::ifstream In(Stored, std::ios::binary);
  ASSERT_TRUE(In) << Stored;
  std::ostringstream Expected;
  Expected << In.rdbuf();

  if (Actual != Expected.str()) {
    // The new listing beside the build, to compare with (or, for a wanted change, replace) the
    // stored one.
    const std::filesystem::path Out = std::filesystem::path(::testing::TempDir()) / "script_libraries.txt";
    std::ofstream(Out, std::ios::binary) << Actual;
    std::istringstream A(Actual), E(Expected.str());
    std::string LA, LE;
    for (int Line = 1;; ++Line) {
      const bool HasA = static_cast<bool>(std::getline(A, LA)), HasE = static_cast<bool>(std::getline(E, LE));
      if (!HasA && !HasE) break;
      if (!HasA || !HasE || LA != LE) {
        ADD_FAILURE() << "first difference at line " << Line << "\n  stored: " << (HasE ? LE : "(end)")
                      << "\n  now:    " << (HasA ? LA : "(end)") << "\nthe new listing: " << Out.string();
        break;
      }
    }
  }
}

}  // namespace
