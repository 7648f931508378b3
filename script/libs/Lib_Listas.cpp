/*
 * Offers typed lists of Booleans, integers and reals to scripts as classes they can create. One
 * class template supplies the description and the creation, and each element type specialises
 * AddMethods with a table of its own, because the parameter types and the set of methods differ.
 * When a script calls a method, its handler fetches the list the call was made on, reads the
 * parameters from the stack counting from 1, and passes the list's answer back through a Return
 * function.
 */
#include "Lib_Listas.h"

#include <memory>
#include <string>

#include "psLibTable.h"

namespace {

// T needs its script class declared with QX_SCRIPT_CLASS, which supplies Desc(), and a
// specialisation of AddMethods below. The template gives AddMethods no general body, so a list
// type without one does not build.
template <class T> class Tps_Lista : public TpsClass {
public:
  Tps_Lista(const TClassList& L, const std::string& Description)
      : TpsClass(TScriptClassOf<T>::Desc(), nullptr, Description, "Listas", {}, {}, {}, true, L) {}
  // Creation takes no script arguments, so the stack is unused. The new list is registered as
  // ScriptOwned, and the script works with the returned handle instead of the pointer.
  std::uint32_t CreateObject(TexeStack&) override {
    return ObjectHandles::RegisterObject<T>(new T, TObjectOwnership::ScriptOwned);
  }
  void AddMethods() override;
};

template <class T> T* LibListasSelf(TexeStack& S) { return GetSelfObject<T>(S); }

// The methods every kind of list has alike.
template <class T> void LibListasRemove(TexeStack& S) { LibListasSelf<T>(S)->Delete(GetIntParam(S, 1)); }
template <class T> void LibListasCount(TexeStack& S) { ReturnInt(S, LibListasSelf<T>(S)->Count()); }
// The text goes to the list as it is, so reading it as a number is the list's work. The integer
// and real tables use this; the Boolean one has no text methods.
template <class T> void LibListasSetAsString(TexeStack& S) {
  LibListasSelf<T>(S)->SetAsString(GetIntParam(S, 1), GetStringParam(S, 2));
}
template <class T> void LibListasGetAsString(TexeStack& S) {
  ReturnString(S, LibListasSelf<T>(S)->GetAsString(GetIntParam(S, 1)));
}

// The specialisations must stand before RegisterListsLibrary, whose make_unique calls instantiate
// the classes.
template <> void Tps_Lista<TBooleanList>::AddMethods() {
  using L = TBooleanList;
  const TpsRoutine<TpsStackHandler> Rows[] = {
      {.Name = "Add", .Description = "Adiciona um item Lógico (Verdadeiro/Falso) na lista", .Params = {pvtBoolean},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Add(GetBoolParam(S, 1)); }},
      {.Name = "Remove",
       .Description = "Remove um item Lógico (Verdadeiro/Falso) da lista\r\nParâmetro: Índice do Item",
       .Params = {pvtInteger}, .Handler = LibListasRemove<L>},
      {.Name = "Set", .Params = {pvtInteger, pvtBoolean},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Put(GetIntParam(S, 1), GetBoolParam(S, 2)); }},
      {.Name = "Count", .Result = pvtInteger, .Handler = LibListasCount<L>},
      {.Name = "Get", .Params = {pvtInteger}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) { ReturnBool(S, LibListasSelf<L>(S)->Get(GetIntParam(S, 1))); }},
  };
  AddRoutines(*this, Rows);
}

template <> void Tps_Lista<TIntegerList>::AddMethods() {
  using L = TIntegerList;
  // Remove takes a position and RemoveValue a value: on the list 5, 7, 9, Remove(1) takes out the
  // 7 and RemoveValue(9) the 9.
  const TpsRoutine<TpsStackHandler> Rows[] = {
      {.Name = "Add", .Params = {pvtInteger},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Add(GetIntParam(S, 1)); }},
      {.Name = "Remove", .Params = {pvtInteger}, .Handler = LibListasRemove<L>},
      {.Name = "Clear", .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Clear(); }},
      {.Name = "RemoveValue", .Params = {pvtInteger},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->RemoveValue(GetIntParam(S, 1)); }},
      {.Name = "Set", .Params = {pvtInteger, pvtInteger},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Put(GetIntParam(S, 1), GetIntParam(S, 2)); }},
      {.Name = "SetAsString", .Params = {pvtInteger, pvtString}, .Handler = LibListasSetAsString<L>},
      {.Name = "Count", .Result = pvtInteger, .Handler = LibListasCount<L>},
      {.Name = "ValueExists", .Params = {pvtInteger}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) {
         // Find wants a place for the position it finds. The script is given only whether the
         // value was found, so Index is dropped.
         int Index = -1;
         ReturnBool(S, LibListasSelf<L>(S)->Find(GetIntParam(S, 1), Index));
       }},
      {.Name = "Get", .Params = {pvtInteger}, .Result = pvtInteger,
       .Handler = [](TexeStack& S) { ReturnInt(S, LibListasSelf<L>(S)->Get(GetIntParam(S, 1))); }},
      {.Name = "GetAsString", .Params = {pvtInteger}, .Result = pvtString, .Handler = LibListasGetAsString<L>},
  };
  AddRoutines(*this, Rows);
}

template <> void Tps_Lista<TDoubleList>::AddMethods() {
  using L = TDoubleList;
  // Positions stay integers here and only the values are reals; mixing up the two getters would
  // still compile, since int and double convert silently.
  const TpsRoutine<TpsStackHandler> Rows[] = {
      {.Name = "Add", .Params = {pvtReal},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Add(GetRealParam(S, 1)); }},
      {.Name = "Remove", .Params = {pvtInteger}, .Handler = LibListasRemove<L>},
      {.Name = "Set", .Params = {pvtInteger, pvtReal},
       .Handler = [](TexeStack& S) { LibListasSelf<L>(S)->Put(GetIntParam(S, 1), GetRealParam(S, 2)); }},
      {.Name = "SetAsString", .Params = {pvtInteger, pvtString}, .Handler = LibListasSetAsString<L>},
      {.Name = "Count", .Result = pvtInteger, .Handler = LibListasCount<L>},
      {.Name = "Get", .Params = {pvtInteger}, .Result = pvtReal,
       .Handler = [](TexeStack& S) { ReturnReal(S, LibListasSelf<L>(S)->Get(GetIntParam(S, 1))); }},
      {.Name = "GetAsString", .Params = {pvtInteger}, .Result = pvtString, .Handler = LibListasGetAsString<L>},
  };
  AddRoutines(*this, Rows);
}

}  // namespace

// Each class is built with the same class list it is then added to, and the unique_ptr hands it
// over.
void RegisterListsLibrary(TLib& Lib) {
  Lib.Classes.AddClass(
      std::make_unique<Tps_Lista<TBooleanList>>(Lib.Classes, "Encapsula uma lista de valores booleanos"));
  Lib.Classes.AddClass(std::make_unique<Tps_Lista<TIntegerList>>(Lib.Classes, "Encapsula uma lista de valores Inteiros"));
  Lib.Classes.AddClass(std::make_unique<Tps_Lista<TDoubleList>>(
      Lib.Classes, "Encapsula uma lista de valores Reais (ponto flutuante)"));
}
