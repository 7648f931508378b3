#include "Lib_StringList.h"

#include <memory>

#include "StringList.h"

namespace {

TClassRef LibStringListClass() { return TScriptClassOf<TStringList>::Desc(); }

// A handle read back from a list: 0 when its object has gone.
std::uint32_t LibStringListLive(std::uint32_t H) { return ObjectHandles::IsValid(H) ? H : 0u; }

class Tps_StringList : public TpsClass {
public:
  explicit Tps_StringList(const TClassList& List)
      : TpsClass(LibStringListClass(), nullptr, "Classe que encapsula uma lista de strings", "Listas", {}, {}, {}, true,
                 List) {}

  std::uint32_t CreateObject(TexeStack&) override {
    return ObjectHandles::RegisterObject(new TStringList, TObjectOwnership::ScriptOwned);
  }

  void AddMethods() override {
    auto L = [](TexeStack& S) { return GetSelfObject<TStringList>(S); };
    const TClassRef SL = LibStringListClass();
    const TClassRef Obj = TObjectClass();
    auto Proc = [this](const char* Name, const char* Desc, std::vector<TVariableType> Types,
                       std::vector<TClassRef> Classes, std::vector<bool> ByRef, TRoutineHandler H) {
      Procedures.AddFunction(Name, Desc, "", Types, Classes, ByRef, pvtNull, nullptr, std::move(H));
    };
    auto Func = [this](const char* Name, const char* Desc, std::vector<TVariableType> Types,
                       std::vector<TClassRef> Classes, std::vector<bool> ByRef, TVariableType R, TClassRef RC,
                       TRoutineHandler H) {
      Functions.AddFunction(Name, Desc, "", Types, Classes, ByRef, R, RC, std::move(H));
    };
    Proc("Append", "Adiciona uma string no final da lista", {pvtString}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->Append(GetStringParam(S, 1)); });
    Proc("AddStrings", "Adiciona as strings de outra lista", {pvtObject}, {SL}, {true},
         [L](const std::string&, TexeStack& S) { L(S)->AddStrings(*GetObjectParam<TStringList>(S, 1)); });
    Proc("BeginUpdate", "Inicia uma atualização da lista", {}, {}, {},
         [L](const std::string&, TexeStack& S) { L(S)->BeginUpdate(); });
    Proc("Clear", "Remove todas as strings da lista", {}, {}, {},
         [L](const std::string&, TexeStack& S) { L(S)->Clear(); });
    Proc("Delete", "Remove a string da posição indicada", {pvtInteger}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->Delete(GetIntParam(S, 1)); });
    Proc("EndUpdate", "Termina uma atualização da lista", {}, {}, {},
         [L](const std::string&, TexeStack& S) { L(S)->EndUpdate(); });
    Proc("Exchange", "Troca duas strings de posição", {pvtInteger, pvtInteger}, {nullptr, nullptr}, {false, false},
         [L](const std::string&, TexeStack& S) { L(S)->Exchange(GetIntParam(S, 1), GetIntParam(S, 2)); });
    Proc("Insert", "Insere uma string na posição indicada", {pvtInteger, pvtString}, {nullptr, nullptr},
         {false, false},
         [L](const std::string&, TexeStack& S) { L(S)->Insert(GetIntParam(S, 1), GetStringParam(S, 2)); });
    Proc("LoadFromFile", "Lê as strings de um arquivo texto", {pvtString}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->LoadFromFile(GetStringParam(S, 1)); });
    Proc("SaveToFile", "Salva as strings em um arquivo texto", {pvtString}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->SaveToFile(GetStringParam(S, 1)); });
    Proc("SetCommaText", "A adicionar", {pvtString}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->SetCommaText(GetStringParam(S, 1)); });
    Proc("PutObject", "Associa um objeto à string da posição indicada", {pvtInteger, pvtObject}, {nullptr, Obj},
         {false, true},
         [L](const std::string&, TexeStack& S) { L(S)->PutObject(GetIntParam(S, 1), GetObjectHandleParam(S, 2)); });
    Proc("SetValue", "Atribui o valor de uma string da forma Nome=Valor", {pvtString, pvtString}, {nullptr, nullptr},
         {false, false},
         [L](const std::string&, TexeStack& S) { L(S)->SetValue(GetStringParam(S, 1), GetStringParam(S, 2)); });
    Proc("Put", "Troca a string da posição indicada", {pvtInteger, pvtString}, {nullptr, nullptr}, {false, false},
         [L](const std::string&, TexeStack& S) { L(S)->Put(GetIntParam(S, 1), GetStringParam(S, 2)); });
    Proc("SetTextStr", "Troca o conteúdo da lista pelas linhas de um texto", {pvtString}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->SetTextStr(GetStringParam(S, 1)); });
    Proc("Sort", "Classifica, organiza as strings da lista em ordem ascendente", {}, {}, {},
         [L](const std::string&, TexeStack& S) { L(S)->Sort(); });
    Proc("SetDuplicates",
         "Especifica se a lista aceita strings duplicadas em uma lista ordenada\rParâmetros\r  0 - Ignora tentativas "
         "de adição\r  1 - Gera uma exceção\r  2 - Aceita strings duplicadas",
         {pvtInteger}, {nullptr}, {false}, [L](const std::string&, TexeStack& S) {
           const int Mode = GetIntParam(S, 1);
           L(S)->Duplicates = Mode == 0 ? dupIgnore : Mode == 1 ? dupError : dupAccept;
         });
    Proc("SetSorted", "Liga ou desliga a ordenação automática da lista", {pvtBoolean}, {nullptr}, {false},
         [L](const std::string&, TexeStack& S) { L(S)->SetSorted(GetBoolParam(S, 1)); });

    Func("Add", "Adiciona uma string e retorna a sua posição", {pvtString}, {nullptr}, {false}, pvtInteger, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnInt(S, L(S)->Add(GetStringParam(S, 1))); });
    Func("AddObject", "Adiciona uma string com um objeto associado e retorna a sua posição", {pvtString, pvtObject},
         {nullptr, Obj}, {false, true}, pvtInteger, nullptr, [L](const std::string&, TexeStack& S) {
           ReturnInt(S, L(S)->AddObject(GetStringParam(S, 1), GetObjectHandleParam(S, 2)));
         });
    Func("Equals", "Verifica se duas listas possuem as mesmas strings", {pvtObject}, {SL}, {true}, pvtBoolean, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnBool(S, L(S)->Equals(*GetObjectParam<TStringList>(S, 1))); });
    Func("IndexOf", "Retorna a posição de uma string ou -1 se ela não existir", {pvtString}, {nullptr}, {false},
         pvtInteger, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnInt(S, L(S)->IndexOf(GetStringParam(S, 1))); });
    Func("IndexOfName", "Retorna a posição da string da forma Nome=Valor ou -1 se ela não existir", {pvtString},
         {nullptr}, {false}, pvtInteger, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnInt(S, L(S)->IndexOfName(GetStringParam(S, 1))); });
    Func("IndexOfObject", "Retorna a posição da string associada a um objeto ou -1", {pvtObject}, {Obj}, {true},
         pvtInteger, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnInt(S, L(S)->IndexOfObject(GetObjectHandleParam(S, 1))); });
    Func("ObjectByString",
         "Retorna o Objeto associado com a string\rSe a string não for encontrada \"nil\" é retornado.", {pvtString},
         {nullptr}, {false}, pvtObject, Obj, [L](const std::string&, TexeStack& S) {
           TStringList* List = L(S);
           const int I = List->IndexOf(GetStringParam(S, 1));
           ReturnObject(S, I < 0 ? 0u : LibStringListLive(List->GetObject(I)));
         });
    Func("GetCommaText", "A adicionar", {}, {}, {}, pvtString, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnString(S, L(S)->GetCommaText()); });
    Func("Count", "Retorna o número de strings na lista", {}, {}, {}, pvtInteger, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnInt(S, L(S)->Count()); });
    Func("GetName", "Retorna o nome da string da forma Nome=Valor da posição indicada", {pvtInteger}, {nullptr},
         {false}, pvtString, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnString(S, L(S)->GetName(GetIntParam(S, 1))); });
    Func("GetObject", "Retorna o objeto associado à string da posição indicada", {pvtInteger}, {nullptr}, {false},
         pvtObject, Obj, [L](const std::string&, TexeStack& S) {
           ReturnObject(S, LibStringListLive(L(S)->GetObject(GetIntParam(S, 1))));
         });
    Func("GetValue", "Retorna o valor da string da forma Nome=Valor", {pvtString}, {nullptr}, {false}, pvtString,
         nullptr, [L](const std::string&, TexeStack& S) { ReturnString(S, L(S)->GetValue(GetStringParam(S, 1))); });
    Func("Get", "Retorna a string da posição indicada", {pvtInteger}, {nullptr}, {false}, pvtString, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnString(S, L(S)->Get(GetIntParam(S, 1))); });
    Func("GetTextStr", "Retorna todas as strings da lista, uma por linha", {}, {}, {}, pvtString, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnString(S, L(S)->GetTextStr()); });
    Func("GetDuplicates", "Olhar \"SetDuplicates\"", {}, {}, {}, pvtInteger, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnInt(S, static_cast<int>(L(S)->Duplicates)); });
    Func("GetSorted", "Indica se a lista é mantida ordenada", {}, {}, {}, pvtBoolean, nullptr,
         [L](const std::string&, TexeStack& S) { ReturnBool(S, L(S)->GetSorted()); });
  }
};

}  // namespace

void RegisterStringListClass(TLib& Lib) { Lib.Classes.AddClass(std::make_unique<Tps_StringList>(Lib.Classes)); }
