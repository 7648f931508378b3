/*
 * Makes TStringList usable from scripts. A table pairs each script method with its parameter
 * types, its result type and a small handler; the handler finds the list the call was made on,
 * reads its arguments from the stack by position, counted from 1, and passes them to the list.
 * Lists made by a script live in the object handle table and are known to it by number, not by
 * pointer. Objects tied to strings are also kept as handles, which can outlive the object, so both
 * methods that give one back check it first and answer nil (0) for a dead one.
 */
#include "Lib_StringList.h"

#include <memory>

#include "StringList.h"
#include "psLibTable.h"

namespace {

// The one source of the class descriptor: the constructor registers under it and the methods that
// take another list declare their parameter with it, so the two cannot drift apart.
TClassRef LibStringListClass() { return TScriptClassOf<TStringList>::Desc(); }

// Resolves the list a method was called on. The handlers use the pointer without testing it, so a
// list must stand behind the call by the time a handler runs.
TStringList* LibSLSelf(TexeStack& S) { return GetSelfObject<TStringList>(S); }

// A handle read back from a list: 0 when its object has gone.
std::uint32_t LibStringListLive(std::uint32_t H) { return ObjectHandles::IsValid(H) ? H : 0u; }

// Describes the class to the script engine: CreateObject makes the instances and AddMethods
// supplies what can be called on them. It holds no list itself; the handlers find theirs through
// the stack on each call.
class Tps_StringList : public TpsClass {
public:
  // List is the class list this description is about to join; it is handed on to the base class.
  explicit Tps_StringList(const TClassList& List)
      : TpsClass(LibStringListClass(), nullptr, "Classe que encapsula uma lista de strings", "Listas", {}, {}, {}, true,
                 List) {}

  // Returns the handle of a new empty list, not its address. Registering it as ScriptOwned is what
  // lets the script release it with FreeObject, which throws for an object of any other ownership.
  std::uint32_t CreateObject(TexeStack&) override {
    return ObjectHandles::RegisterObject(new TStringList, TObjectOwnership::ScriptOwned);
  }

  // To add a method, list Params in the order the handler reads them, and set Result exactly when
  // the handler ends in a matching Return call; rows without Result are procedures and return
  // nothing. The handlers capture nothing, so whatever they need must come from the stack.
  void AddMethods() override {
    // For parameters that must be string lists: AddStrings and Equals read theirs as a TStringList
    // and dereference it at once.
    const TClassRef SL = LibStringListClass();
    // For the associated objects, which may be of any class and are passed on as bare handles.
    const TClassRef Obj = TObjectClass();
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "Append", .Description = "Adiciona uma string no final da lista", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Append(GetStringParam(S, 1)); }},
        {.Name = "AddStrings", .Description = "Adiciona as strings de outra lista", .Params = {VarParam(pvtObject, SL)},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->AddStrings(*GetObjectParam<TStringList>(S, 1)); }},
        {.Name = "BeginUpdate", .Description = "Inicia uma atualização da lista",
         .Handler = [](TexeStack& S) { LibSLSelf(S)->BeginUpdate(); }},
        {.Name = "Clear", .Description = "Remove todas as strings da lista",
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Clear(); }},
        {.Name = "Delete", .Description = "Remove a string da posição indicada", .Params = {pvtInteger},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Delete(GetIntParam(S, 1)); }},
        {.Name = "EndUpdate", .Description = "Termina uma atualização da lista",
         .Handler = [](TexeStack& S) { LibSLSelf(S)->EndUpdate(); }},
        {.Name = "Exchange", .Description = "Troca duas strings de posição", .Params = {pvtInteger, pvtInteger},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Exchange(GetIntParam(S, 1), GetIntParam(S, 2)); }},
        {.Name = "Insert", .Description = "Insere uma string na posição indicada", .Params = {pvtInteger, pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Insert(GetIntParam(S, 1), GetStringParam(S, 2)); }},
        {.Name = "LoadFromFile", .Description = "Lê as strings de um arquivo texto", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->LoadFromFile(GetStringParam(S, 1)); }},
        {.Name = "SaveToFile", .Description = "Salva as strings em um arquivo texto", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->SaveToFile(GetStringParam(S, 1)); }},
        {.Name = "SetCommaText", .Description = "A adicionar", .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->SetCommaText(GetStringParam(S, 1)); }},
        {.Name = "PutObject", .Description = "Associa um objeto à string da posição indicada",
         .Params = {pvtInteger, VarParam(pvtObject, Obj)},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->PutObject(GetIntParam(S, 1), GetObjectHandleParam(S, 2)); }},
        {.Name = "SetValue", .Description = "Atribui o valor de uma string da forma Nome=Valor",
         .Params = {pvtString, pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->SetValue(GetStringParam(S, 1), GetStringParam(S, 2)); }},
        {.Name = "Put", .Description = "Troca a string da posição indicada", .Params = {pvtInteger, pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Put(GetIntParam(S, 1), GetStringParam(S, 2)); }},
        {.Name = "SetTextStr", .Description = "Troca o conteúdo da lista pelas linhas de um texto",
         .Params = {pvtString},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->SetTextStr(GetStringParam(S, 1)); }},
        {.Name = "Sort", .Description = "Classifica, organiza as strings da lista em ordem ascendente",
         .Handler = [](TexeStack& S) { LibSLSelf(S)->Sort(); }},
        {.Name = "SetDuplicates",
         .Description = "Especifica se a lista aceita strings duplicadas em uma lista ordenada\rParâmetros\r"
                        "  0 - Ignora tentativas de adição\r  1 - Gera uma exceção\r  2 - Aceita strings duplicadas",
         .Params = {pvtInteger},
         .Handler = [](TexeStack& S) {
           // Only 0 and 1 are told apart; every other number, such as 2, 7 or -1, selects
           // dupAccept and raises no error. GetDuplicates returns the enumerator's own number, so
           // a script reads back the 0, 1 or 2 it set only while the enumerators keep those
           // values.
           const int Mode = GetIntParam(S, 1);
           LibSLSelf(S)->Duplicates = Mode == 0 ? dupIgnore : Mode == 1 ? dupError : dupAccept;
         }},
        {.Name = "SetSorted", .Description = "Liga ou desliga a ordenação automática da lista", .Params = {pvtBoolean},
         .Handler = [](TexeStack& S) { LibSLSelf(S)->SetSorted(GetBoolParam(S, 1)); }},
        {.Name = "Add", .Description = "Adiciona uma string e retorna a sua posição", .Params = {pvtString},
         .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSLSelf(S)->Add(GetStringParam(S, 1))); }},
        {.Name = "AddObject", .Description = "Adiciona uma string com um objeto associado e retorna a sua posição",
         .Params = {pvtString, VarParam(pvtObject, Obj)}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) {
           // Stores the object's handle beside the string. Nothing here checks that the object
           // still lives; that is done when the handle is read back.
           ReturnInt(S, LibSLSelf(S)->AddObject(GetStringParam(S, 1), GetObjectHandleParam(S, 2)));
         }},
        {.Name = "Equals", .Description = "Verifica se duas listas possuem as mesmas strings",
         .Params = {VarParam(pvtObject, SL)}, .Result = pvtBoolean,
         .Handler = [](TexeStack& S) { ReturnBool(S, LibSLSelf(S)->Equals(*GetObjectParam<TStringList>(S, 1))); }},
        {.Name = "IndexOf", .Description = "Retorna a posição de uma string ou -1 se ela não existir",
         .Params = {pvtString}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSLSelf(S)->IndexOf(GetStringParam(S, 1))); }},
        {.Name = "IndexOfName",
         .Description = "Retorna a posição da string da forma Nome=Valor ou -1 se ela não existir",
         .Params = {pvtString}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSLSelf(S)->IndexOfName(GetStringParam(S, 1))); }},
        {.Name = "IndexOfObject", .Description = "Retorna a posição da string associada a um objeto ou -1",
         .Params = {VarParam(pvtObject, Obj)}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSLSelf(S)->IndexOfObject(GetObjectHandleParam(S, 1))); }},
        {.Name = "ObjectByString",
         .Description = "Retorna o Objeto associado com a string\rSe a string não for encontrada \"nil\" é retornado.",
         .Params = {pvtString}, .Result = pvtObject, .ResultClass = Obj,
         .Handler = [](TexeStack& S) {
           // Kept in a variable because the list is needed twice, for the search and for the
           // object at the position found.
           TStringList* List = LibSLSelf(S);
           const int I = List->IndexOf(GetStringParam(S, 1));
           // A missing string gives I = -1, which must not reach GetObject, so 0 is returned
           // directly. A string whose object has been freed also ends as 0, so a script cannot
           // tell the two cases apart by the result; IndexOf can.
           ReturnObject(S, I < 0 ? 0u : LibStringListLive(List->GetObject(I)));
         }},
        {.Name = "GetCommaText", .Description = "A adicionar", .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSLSelf(S)->GetCommaText()); }},
        {.Name = "Count", .Description = "Retorna o número de strings na lista", .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, LibSLSelf(S)->Count()); }},
        {.Name = "GetName", .Description = "Retorna o nome da string da forma Nome=Valor da posição indicada",
         .Params = {pvtInteger}, .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSLSelf(S)->GetName(GetIntParam(S, 1))); }},
        {.Name = "GetObject", .Description = "Retorna o objeto associado à string da posição indicada",
         .Params = {pvtInteger}, .Result = pvtObject, .ResultClass = Obj,
         .Handler = [](TexeStack& S) {
           // The list may still hold the number of an object freed elsewhere, for example by
           // FreeObject. The check turns that number into 0 instead of handing the script a dead
           // handle.
           ReturnObject(S, LibStringListLive(LibSLSelf(S)->GetObject(GetIntParam(S, 1))));
         }},
        {.Name = "GetValue", .Description = "Retorna o valor da string da forma Nome=Valor", .Params = {pvtString},
         .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSLSelf(S)->GetValue(GetStringParam(S, 1))); }},
        {.Name = "Get", .Description = "Retorna a string da posição indicada", .Params = {pvtInteger},
         .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSLSelf(S)->Get(GetIntParam(S, 1))); }},
        {.Name = "GetTextStr", .Description = "Retorna todas as strings da lista, uma por linha", .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, LibSLSelf(S)->GetTextStr()); }},
        {.Name = "GetDuplicates", .Description = "Olhar \"SetDuplicates\"", .Result = pvtInteger,
         .Handler = [](TexeStack& S) { ReturnInt(S, static_cast<int>(LibSLSelf(S)->Duplicates)); }},
        {.Name = "GetSorted", .Description = "Indica se a lista é mantida ordenada", .Result = pvtBoolean,
         .Handler = [](TexeStack& S) { ReturnBool(S, LibSLSelf(S)->GetSorted()); }},
    };
    // Given the class itself, the helper attaches the rows as its methods; the libraries pass
    // their TLib instead to get free-standing routines.
    AddRoutines(*this, Rows);
  }
};

}  // namespace

// Lib.Classes serves twice: the new description is built with it, then moved into it. The
// constructor runs before AddClass, so it sees the list without this class. Ownership passes with
// the unique_ptr.
void RegisterStringListClass(TLib& Lib) { Lib.Classes.AddClass(std::make_unique<Tps_StringList>(Lib.Classes)); }
