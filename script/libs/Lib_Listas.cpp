#include "Lib_Listas.h"

#include <memory>
#include <string>

namespace {

using TLibListasHandler = void (*)(TexeStack&);

void LibListasAdd(TFunctionList& L, const char* Name, const std::string& Desc,
                  const std::vector<TVariableType>& Types, TVariableType Result, TLibListasHandler H) {
  L.AddFunction(Name, Desc, "", Types, {}, std::vector<bool>(Types.size(), false), Result, nullptr,
                [H](const std::string&, TexeStack& S) { H(S); });
}

template <class T> class Tps_Lista : public TpsClass {
public:
  Tps_Lista(const TClassList& L, const std::string& Description)
      : TpsClass(TScriptClassOf<T>::Desc(), nullptr, Description, "Listas", {}, {}, {}, true, L) {}
  std::uint32_t CreateObject(TexeStack&) override {
    return ObjectHandles::RegisterObject<T>(new T, TObjectOwnership::ScriptOwned);
  }
  void AddMethods() override;
};

template <class T> T* LibListasSelf(TexeStack& S) { return GetSelfObject<T>(S); }

template <> void Tps_Lista<TBooleanList>::AddMethods() {
  using L = TBooleanList;
  LibListasAdd(Procedures, "Add", "Adiciona um item Lógico (Verdadeiro/Falso) na lista", {pvtBoolean}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Add(GetBoolParam(S, 1)); });
  LibListasAdd(Procedures, "Remove", "Remove um item Lógico (Verdadeiro/Falso) da lista\r\nParâmetro: Índice do Item",
               {pvtInteger}, pvtNull, [](TexeStack& S) { LibListasSelf<L>(S)->Delete(GetIntParam(S, 1)); });
  LibListasAdd(Procedures, "Set", "", {pvtInteger, pvtBoolean}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Put(GetIntParam(S, 1), GetBoolParam(S, 2)); });
  LibListasAdd(Functions, "Count", "", {}, pvtInteger,
               [](TexeStack& S) { ReturnInt(S, LibListasSelf<L>(S)->Count()); });
  LibListasAdd(Functions, "Get", "", {pvtInteger}, pvtBoolean,
               [](TexeStack& S) { ReturnBool(S, LibListasSelf<L>(S)->Get(GetIntParam(S, 1))); });
}

template <> void Tps_Lista<TIntegerList>::AddMethods() {
  using L = TIntegerList;
  LibListasAdd(Procedures, "Add", "", {pvtInteger}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Add(GetIntParam(S, 1)); });
  LibListasAdd(Procedures, "Remove", "", {pvtInteger}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Delete(GetIntParam(S, 1)); });
  LibListasAdd(Procedures, "Clear", "", {}, pvtNull, [](TexeStack& S) { LibListasSelf<L>(S)->Clear(); });
  LibListasAdd(Procedures, "RemoveValue", "", {pvtInteger}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->RemoveValue(GetIntParam(S, 1)); });
  LibListasAdd(Procedures, "Set", "", {pvtInteger, pvtInteger}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Put(GetIntParam(S, 1), GetIntParam(S, 2)); });
  LibListasAdd(Procedures, "SetAsString", "", {pvtInteger, pvtString}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->SetAsString(GetIntParam(S, 1), GetStringParam(S, 2)); });
  LibListasAdd(Functions, "Count", "", {}, pvtInteger,
               [](TexeStack& S) { ReturnInt(S, LibListasSelf<L>(S)->Count()); });
  LibListasAdd(Functions, "ValueExists", "", {pvtInteger}, pvtBoolean, [](TexeStack& S) {
    int Index = -1;
    ReturnBool(S, LibListasSelf<L>(S)->Find(GetIntParam(S, 1), Index));
  });
  LibListasAdd(Functions, "Get", "", {pvtInteger}, pvtInteger,
               [](TexeStack& S) { ReturnInt(S, LibListasSelf<L>(S)->Get(GetIntParam(S, 1))); });
  LibListasAdd(Functions, "GetAsString", "", {pvtInteger}, pvtString,
               [](TexeStack& S) { ReturnString(S, LibListasSelf<L>(S)->GetAsString(GetIntParam(S, 1))); });
}

template <> void Tps_Lista<TDoubleList>::AddMethods() {
  using L = TDoubleList;
  LibListasAdd(Procedures, "Add", "", {pvtReal}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Add(GetRealParam(S, 1)); });
  LibListasAdd(Procedures, "Remove", "", {pvtInteger}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Delete(GetIntParam(S, 1)); });
  LibListasAdd(Procedures, "Set", "", {pvtInteger, pvtReal}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->Put(GetIntParam(S, 1), GetRealParam(S, 2)); });
  LibListasAdd(Procedures, "SetAsString", "", {pvtInteger, pvtString}, pvtNull,
               [](TexeStack& S) { LibListasSelf<L>(S)->SetAsString(GetIntParam(S, 1), GetStringParam(S, 2)); });
  LibListasAdd(Functions, "Count", "", {}, pvtInteger,
               [](TexeStack& S) { ReturnInt(S, LibListasSelf<L>(S)->Count()); });
  LibListasAdd(Functions, "Get", "", {pvtInteger}, pvtReal,
               [](TexeStack& S) { ReturnReal(S, LibListasSelf<L>(S)->Get(GetIntParam(S, 1))); });
  LibListasAdd(Functions, "GetAsString", "", {pvtInteger}, pvtString,
               [](TexeStack& S) { ReturnString(S, LibListasSelf<L>(S)->GetAsString(GetIntParam(S, 1))); });
}

}  // namespace

void RegisterListsLibrary(TLib& Lib) {
  Lib.Classes.AddClass(
      std::make_unique<Tps_Lista<TBooleanList>>(Lib.Classes, "Encapsula uma lista de valores booleanos"));
  Lib.Classes.AddClass(std::make_unique<Tps_Lista<TIntegerList>>(Lib.Classes, "Encapsula uma lista de valores Inteiros"));
  Lib.Classes.AddClass(std::make_unique<Tps_Lista<TDoubleList>>(
      Lib.Classes, "Encapsula uma lista de valores Reais (ponto flutuante)"));
}
