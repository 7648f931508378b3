#include "Lib_qxVec.h"

#include <cmath>
#include <string>
#include <utility>

#include "Lib_qxMatrix.h"
#include "OutPutClass.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"

namespace {

TClassRef LibVecClass() { return TScriptClassOf<TqxVec>::Desc(); }

template <class K> bool LibVecTryRegister(TqxVec* V, TObjectOwnership Ownership, std::uint32_t Owner,
                                          std::uint32_t& Handle) {
  auto* P = dynamic_cast<K*>(V);
  if (!P) return false;
  Handle = ObjectHandles::RegisterObject<K>(P, Ownership, Owner);
  return true;
}

std::uint32_t LibVecRegister(TqxVec* V, TObjectOwnership Ownership, std::uint32_t Owner) {
  if (!V) return 0;
  std::uint32_t H = 0;
  if (LibVecTryRegister<TqxDFVec>(V, Ownership, Owner, H) || LibVecTryRegister<TqxSFVec>(V, Ownership, Owner, H) ||
      LibVecTryRegister<TqxSIVec>(V, Ownership, Owner, H) || LibVecTryRegister<TqxLIVec>(V, Ownership, Owner, H))
    return H;
  return ObjectHandles::RegisterObject<TqxVec>(V, Ownership, Owner);
}

// Writes X into the script variable passed by reference as parameter Index.
void LibVecSetVar(TVariable* V, double X) { V->Value = X; }

using TLibVecHandler = void (*)(TexeStack&);

void LibVecFunc(TFunctionList& L, const char* Name, const std::string& Desc, const std::string& Cat,
                const std::vector<TVariableType>& Types, const std::vector<TClassRef>& Classes,
                const std::vector<bool>& ByRef, TVariableType Result, TClassRef ResultClass, TLibVecHandler H) {
  L.AddFunction(Name, Desc, Cat, Types, Classes, ByRef, Result, ResultClass,
                [H](const std::string&, TexeStack& S) { H(S); });
}

TqxVec* LibVecSelf(TexeStack& S) { return GetScriptVecSelf(S); }

// A vector lent by its owner (a matrix row) keeps the length its owner relies on.
TqxVec* LibVecResizable(TexeStack& S) {
  TqxVec* V = LibVecSelf(S);
  const TObjectEntry* E = ObjectHandles::Find(GetSelfHandle(S));
  if (E && E->Ownership == TObjectOwnership::Borrowed)
    throw Exception("O vetor pertence a outro objeto e seu tamanho não pode ser alterado");
  return V;
}

// A vector's new result: the script owns it.
void LibVecReturnNew(TexeStack& S, std::unique_ptr<TqxVec> V) { ReturnObject(S, RegisterScriptVec(std::move(V))); }

// Element-wise 1/x: the missing value for a missing or zero element.
double LibVecInverse(double X) {
  if (IsMissValue(X) || X == 0) return MissValue;
  const double R = 1.0 / X;
  return std::isfinite(R) ? R : MissValue;
}

const std::string LibVecCR = "\r";
const std::string LibVecCategory = "Quantix (vetores)";

class Tps_qxVec : public TpsClass {
public:
  explicit Tps_qxVec(const TClassList& L)
      : TpsClass(LibVecClass(), nullptr, "Classe base para as classes de vetores", LibVecCategory, {}, {}, {}, false,
                 L) {}
  void AddMethods() override;
};

void Tps_qxVec::AddMethods() {
  const TClassRef V = LibVecClass();
  // ---- procedures ----
  // The printed lines go into the document as they are, without an HTML document's line breaks.
  LibVecFunc(Procedures, "Print", "", "", {pvtObject}, {TScriptClassOf<TOutPut>::Desc()}, {true}, pvtNull, nullptr,
             [](TexeStack& S) {
               TOutPut* Out = GetObjectParam<TOutPut>(S, 1);
               std::vector<std::string> Lines;
               LibVecSelf(S)->Print(Lines);
               for (const auto& L : Lines) Out->Lines.Add(L);
             });
  LibVecFunc(Procedures, "Set", "", "", {pvtInteger, pvtReal}, {}, {false, false}, pvtNull, nullptr,
             [](TexeStack& S) { LibVecSelf(S)->Set(GetIntParam(S, 1), GetRealParam(S, 2)); });
  LibVecFunc(Procedures, "Add", "", "", {pvtReal}, {}, {false}, pvtNull, nullptr,
             [](TexeStack& S) { LibVecResizable(S)->Add(GetRealParam(S, 1)); });
  LibVecFunc(Procedures, "Delete",
             "Elimina N valores do vetor a partir de um índice" + LibVecCR + "Parâmetros: Índice Inicial, Quantidade",
             "", {pvtInteger, pvtInteger}, {}, {false, false}, pvtNull, nullptr, [](TexeStack& S) {
               const int From = GetIntParam(S, 1);
               const int Count = GetIntParam(S, 2);
               // Position 0 is not an element either: refused before the vector is touched.
               if (From < 1 || Count < 0) throw ERangeError();
               LibVecResizable(S)->Delete(From, Count);
             });
  LibVecFunc(Procedures, "Fill", "", "", {pvtReal}, {}, {false}, pvtNull, nullptr,
             [](TexeStack& S) { LibVecSelf(S)->Fill(GetRealParam(S, 1)); });
  LibVecFunc(Procedures, "MinMax",
             "Retorna os valores mínimo e máximo do vetor " + LibVecCR + "Parâmetros:" + LibVecCR +
                 "  Min: Variável que receberá o valor mínimo" + LibVecCR + "  Max: Variável que receberá o valor máximo",
             "", {pvtInteger, pvtInteger}, {}, {true, true}, pvtNull, nullptr, [](TexeStack& S) {
               TVariable* Min = GetVariableParam(S, 1);
               TVariable* Max = GetVariableParam(S, 2);
               double A = 0, B = 0;
               LibVecSelf(S)->MinMax(A, B);
               LibVecSetVar(Min, A);
               LibVecSetVar(Max, B);
             });
  LibVecFunc(Procedures, "SetLen", "", "", {pvtInteger}, {}, {false}, pvtNull, nullptr,
             [](TexeStack& S) { LibVecResizable(S)->SetLen(GetIntParam(S, 1)); });

  // ---- functions ----
  LibVecFunc(Functions, "Copy", "", "", {}, {}, {}, pvtObject, V,
             [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->Duplicate()); });
  LibVecFunc(Functions, "CopyEx", "", "", {pvtInteger, pvtInteger}, {}, {false, false}, pvtObject, V,
             [](TexeStack& S) {
               const int From = GetIntParam(S, 1);
               const int Count = GetIntParam(S, 2);
               LibVecReturnNew(S, LibVecSelf(S)->Copy(From, Count));
             });
  LibVecFunc(Functions, "Get", "", "", {pvtInteger}, {}, {false}, pvtReal, nullptr,
             [](TexeStack& S) { ReturnReal(S, LibVecSelf(S)->Get(GetIntParam(S, 1))); });
  LibVecFunc(Functions, "IsMissValue", "", "", {pvtInteger, pvtReal}, {}, {false, true}, pvtBoolean, nullptr,
             [](TexeStack& S) {
               const int I = GetIntParam(S, 1);
               TVariable* Value = GetVariableParam(S, 2);
               double X = 0;
               const bool Miss = LibVecSelf(S)->IsMissValue(I, X);
               LibVecSetVar(Value, X);
               ReturnBool(S, Miss);
             });
  LibVecFunc(Functions, "GetLen", "", "", {}, {}, {}, pvtInteger, nullptr,
             [](TexeStack& S) { ReturnInt(S, LibVecSelf(S)->GetLen()); });
  LibVecFunc(Functions, "GetAsInteger", "", "", {pvtInteger}, {}, {false}, pvtInteger, nullptr,
             [](TexeStack& S) { ReturnInt(S, LibVecSelf(S)->GetAsInteger(GetIntParam(S, 1))); });
  LibVecFunc(Functions, "GetName", "", "", {}, {}, {}, pvtString, nullptr,
             [](TexeStack& S) { ReturnString(S, LibVecSelf(S)->Name); });
  LibVecFunc(Functions, "Mean", "", "", {pvtInteger}, {}, {true}, pvtReal, nullptr, [](TexeStack& S) {
    TVariable* N = GetVariableParam(S, 1);
    int Count = 0;
    const double R = LibVecSelf(S)->Mean(Count);
    LibVecSetVar(N, Count);
    ReturnReal(S, R);
  });
  LibVecFunc(Functions, "Sort",
             "Ordena o vetor em ordem crescente ou decrescente" + LibVecCR + "Parâmetros:" + LibVecCR +
                 "  NewVec: TRUE = Cria um novo vetor / FALSE = Ordena o próprio vetor" + LibVecCR +
                 "  Order: TRUE = Crescente / FALSE = Decrescente",
             "", {pvtBoolean, pvtBoolean}, {}, {false, false}, pvtObject, V, [](TexeStack& S) {
               const bool NewVec = GetBoolParam(S, 1);
               const bool Ascending = GetBoolParam(S, 2);
               TqxVec* Self = LibVecSelf(S);
               if (!NewVec) {
                 Self->Sort(false, Ascending);
                 ReturnObject(S, GetSelfHandle(S));
                 return;
               }
               // A copy of an empty vector is an empty vector of the same kind, not nil.
               std::unique_ptr<TqxVec> C = Self->Duplicate();
               C->QuickSort(Ascending);
               LibVecReturnNew(S, std::move(C));
             });
  LibVecFunc(Functions, "Sum", "", "", {pvtInteger}, {}, {true}, pvtReal, nullptr, [](TexeStack& S) {
    TVariable* N = GetVariableParam(S, 1);
    int Count = 0;
    const double R = LibVecSelf(S)->Sum(Count);
    LibVecSetVar(N, Count);
    ReturnReal(S, R);
  });
  LibVecFunc(Functions, "SumOfSq", "", "", {pvtInteger}, {}, {true}, pvtReal, nullptr, [](TexeStack& S) {
    TVariable* N = GetVariableParam(S, 1);
    int Count = 0;
    const double R = LibVecSelf(S)->SumOfSq(Count);
    LibVecSetVar(N, Count);
    ReturnReal(S, R);
  });
  LibVecFunc(Functions, "Accum", "", "", {pvtBoolean}, {}, {false}, pvtObject, V, [](TexeStack& S) {
    const bool NewVec = GetBoolParam(S, 1);
    std::unique_ptr<TqxDFVec> R = LibVecSelf(S)->Accum(NewVec);
    if (R) LibVecReturnNew(S, std::move(R));
    else ReturnObject(S, GetSelfHandle(S));
  });
  LibVecFunc(Functions, "Inv",
             "Retorna o inverso de um vetor, isto é, 1/x" + LibVecCR + "Parâmetro:" + LibVecCR +
                 "  NewVec: Se True um novo vetor é criado para armazenar os resultados, senão" + LibVecCR +
                 "          o proprio vetor será invertido",
             "", {pvtBoolean}, {}, {false}, pvtObject, V, [](TexeStack& S) {
               const bool NewVec = GetBoolParam(S, 1);
               TqxVec* Self = LibVecSelf(S);
               if (NewVec) {
                 auto R = std::make_unique<TqxDFVec>(Self->GetLen());
                 R->Name = Self->Name;
                 for (int I = 1; I <= Self->GetLen(); ++I) R->Set(I, LibVecInverse(Self->Get(I)));
                 LibVecReturnNew(S, std::move(R));
                 return;
               }
               for (int I = 1; I <= Self->GetLen(); ++I) Self->Set(I, LibVecInverse(Self->Get(I)));
               ReturnObject(S, GetSelfHandle(S));
             });
  LibVecFunc(Functions, "FindGT", "", "", {pvtReal}, {}, {false}, pvtObject, V,
             [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindGT(GetRealParam(S, 1))); });
  LibVecFunc(Functions, "FindGTE", "", "", {pvtReal}, {}, {false}, pvtObject, V,
             [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindGTE(GetRealParam(S, 1))); });
  LibVecFunc(Functions, "FindLT", "", "", {pvtReal}, {}, {false}, pvtObject, V,
             [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindLT(GetRealParam(S, 1))); });
  LibVecFunc(Functions, "FindLTE", "", "", {pvtReal}, {}, {false}, pvtObject, V,
             [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindLTE(GetRealParam(S, 1))); });
  LibVecFunc(Functions, "FindMinMean", "", "", {pvtInteger}, {}, {false}, pvtObject, V, [](TexeStack& S) {
    const int P = GetIntParam(S, 1);
    if (P < 0 || P > 65535) throw ERangeError();
    LibVecReturnNew(S, LibVecSelf(S)->FindMinMean(static_cast<std::uint16_t>(P)));
  });
  LibVecFunc(Functions, "FindMinSun", "", "", {pvtInteger}, {}, {false}, pvtObject, V, [](TexeStack& S) {
    const int P = GetIntParam(S, 1);
    if (P < 0 || P > 65535) throw ERangeError();
    LibVecReturnNew(S, LibVecSelf(S)->FindMinSun(static_cast<std::uint16_t>(P)));
  });
  LibVecFunc(Functions, "Max", "", "", {}, {}, {}, pvtReal, nullptr,
             [](TexeStack& S) { ReturnReal(S, LibVecSelf(S)->Max()); });
  LibVecFunc(Functions, "Min", "", "", {}, {}, {}, pvtReal, nullptr,
             [](TexeStack& S) { ReturnReal(S, LibVecSelf(S)->Min()); });
  LibVecFunc(Functions, "REC",
             "Dado um vetor com índices, é retornado um vetor com os valores que " + LibVecCR +
                 "correspondem a estes índices.",
             "", {pvtObject}, {V}, {true}, pvtObject, V, [](TexeStack& S) {
               TqxVec* Index = GetScriptVecParam(S, 1);
               LibVecReturnNew(S, LibVecSelf(S)->SelectByIndex(*Index));
             });
}

// One creatable class per element kind.
template <class K> class Tps_qxVecKind : public TpsClass {
public:
  Tps_qxVecKind(const TClassList& L, const std::string& Storage)
      : TpsClass(TScriptClassOf<K>::Desc(), LibVecClass(),
                 "Encapsula um vetor de N elementos com índice inicial em 1" + LibVecCR + Storage, LibVecCategory,
                 {pvtInteger}, {nullptr}, {false}, true, L) {}
  std::uint32_t CreateObject(TexeStack& S) override {
    auto V = std::make_unique<K>(GetIntParam(S, 1));
    return ObjectHandles::RegisterObject<K>(V.release(), TObjectOwnership::ScriptOwned);
  }
};

// The free functions always work on new vectors: their operands never change.
void LibVecAddFunctions(TFunctionList& L) {
  const TClassRef V = LibVecClass();
  LibVecFunc(L, "ProdEscVec", "Realiza o produto entre um escalar e um vetor", "Vetores", {pvtReal, pvtObject},
             {nullptr, V}, {false, true}, pvtObject, V, [](TexeStack& S) {
               const double X = GetRealParam(S, 1);
               TqxVec* A = GetScriptVecParam(S, 2);
               LibVecReturnNew(S, ProdEscVec(*A, true, X));
             });
  LibVecFunc(L, "VecProd", "Multiplica dois vetores de comprimentos iguais", "Vetores", {pvtObject, pvtObject},
             {V, V}, {true, true}, pvtObject, V, [](TexeStack& S) {
               TqxVec* A = GetScriptVecParam(S, 1);
               TqxVec* B = GetScriptVecParam(S, 2);
               LibVecReturnNew(S, VecProd(*A, *B, true));
             });
  LibVecFunc(L, "VecSub", "Subtrai dois vetores de comprimentos iguais", "Vetores", {pvtObject, pvtObject}, {V, V},
             {true, true}, pvtObject, V, [](TexeStack& S) {
               TqxVec* A = GetScriptVecParam(S, 1);
               TqxVec* B = GetScriptVecParam(S, 2);
               LibVecReturnNew(S, VecSub(*A, *B, true));
             });
  LibVecFunc(L, "VecSum", "Soma dois vetores de comprimentos iguais", "Vetores", {pvtObject, pvtObject}, {V, V},
             {true, true}, pvtObject, V, [](TexeStack& S) {
               TqxVec* A = GetScriptVecParam(S, 1);
               TqxVec* B = GetScriptVecParam(S, 2);
               LibVecReturnNew(S, VecSum(*A, *B, true));
             });
}

}  // namespace

void CheckLentVecHandle(std::uint32_t Handle) {
  const TObjectEntry* E = ObjectHandles::Find(Handle);
  if (!E || E->Ownership != TObjectOwnership::Borrowed || E->Owner == 0) return;
  const TObjectEntry* O = ObjectHandles::Find(E->Owner);
  if (!O || !InheritsFrom(O->Cls, TScriptClassOf<TqxMatrix>::Desc())) return;
  const auto* M = static_cast<const TqxMatrix*>(ObjectHandles::Cast(E->Owner, TScriptClassOf<TqxMatrix>::Desc()));
  for (int I = 1; I <= M->RowCount(); ++I)
    if (static_cast<const void*>(M->RowObjectIfMade(I)) == E->Object) return;  // a lent row has its object
  ObjectHandles::Invalidate(Handle);
  throw Exception("Objeto inválido ou já liberado");
}

TqxVec* GetScriptVecSelf(TexeStack& Stack) {
  CheckLentVecHandle(GetSelfHandle(Stack));
  return GetSelfObject<TqxVec>(Stack);
}

std::uint32_t RegisterScriptVec(std::unique_ptr<TqxVec> V) {
  if (!V) return 0;
  const std::uint32_t H = LibVecRegister(V.get(), TObjectOwnership::ScriptOwned, 0);
  static_cast<void>(V.release());  // the table holds it now
  return H;
}

std::uint32_t RegisterLentVec(TqxVec* V, TObjectOwnership Ownership, std::uint32_t Owner) {
  return LibVecRegister(V, Ownership, Owner);
}

void RegisterVectorLibrary(TLib& Lib) {
  LibVecAddFunctions(Lib.Functions);
  Lib.Classes.AddClass(std::make_unique<Tps_qxVec>(Lib.Classes));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxSFVec>>(Lib.Classes, "Armazena números reais de 4 bytes"));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxDFVec>>(Lib.Classes, "Armazena números reais de 8 bytes"));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxSIVec>>(Lib.Classes, "Armazena números inteiros de 2 bytes"));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxLIVec>>(Lib.Classes, "Armazena números inteiros de 4 bytes"));
}
