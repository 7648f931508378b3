/*
 * Gives the script language its vectors: a base script class with the shared methods, one
 * creatable class per element kind, and free functions that combine vectors. A call reaches a
 * handler through the routine tables; the handler reads its parameters from the stack, fetches the
 * vector behind the handle, runs the TqxVec operation and puts the result back on the stack.
 * Fetching goes through CheckLentVecHandle first, so that a matrix row its matrix has dropped is
 * refused before its pointer is used. New vectors pass through RegisterScriptVec, which hands them
 * to the handle table; in-place operations return the handle they were called on.
 */
#include "Lib_qxVec.h"

#include <cmath>
#include <string>
#include <utility>

#include "Lib_qxMatrix.h"
#include "OutPutClass.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "psLibTable.h"

namespace {

TClassRef LibVecClass() { return TScriptClassOf<TqxVec>::Desc(); }

// Handle is written only when V really is a K, so the caller can chain several kinds with || and
// keep its 0 until one matches.
template <class K> bool LibVecTryRegister(TqxVec* V, TObjectOwnership Ownership, std::uint32_t Owner,
                                          std::uint32_t& Handle) {
  auto* P = dynamic_cast<K*>(V);
  if (!P) return false;
  Handle = ObjectHandles::RegisterObject<K>(P, Ownership, Owner);
  return true;
}

// Finds the run-time kind by trying each concrete class in turn; || stops at the first match, so a
// vector is registered once. A kind not listed here still gets a handle, but under the base class
// TqxVec, and scripts then see no more than that.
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

// Method handlers get their vector here or through LibVecResizable, which calls this, so the
// lent-row check runs before any of them touches the object.
TqxVec* LibVecSelf(TexeStack& S) { return GetScriptVecSelf(S); }

// A vector lent by its owner (a matrix row) keeps the length its owner relies on.
TqxVec* LibVecResizable(TexeStack& S) {
  TqxVec* V = LibVecSelf(S);
  // Ownership is kept in the table entry and not in the vector, hence the lookup by handle. Only
  // Borrowed is refused: script-owned and host-owned vectors may change length.
  const TObjectEntry* E = ObjectHandles::Find(GetSelfHandle(S));
  if (E && E->Ownership == TObjectOwnership::Borrowed)
    throw Exception("O vetor pertence a outro objeto e seu tamanho não pode ser alterado");
  return V;
}

// A vector's new result: the script owns it.
void LibVecReturnNew(TexeStack& S, std::unique_ptr<TqxVec> V) { ReturnObject(S, RegisterScriptVec(std::move(V))); }

// Element-wise 1/x: the missing value for a missing or zero element.
double LibVecInverse(double X) {
  // Tested before the division, so that the missing-value mark is not inverted as if it were a
  // number.
  if (IsMissValue(X) || X == 0) return MissValue;
  const double R = 1.0 / X;
  // A tiny divisor can overflow: 1e-310 gives 1e310, past the largest double (about 1.8e308), so
  // the quotient is infinite and the missing value is stored instead. A NaN ends the same way.
  return std::isfinite(R) ? R : MissValue;
}

// Built at program start-up like any global string, so RegisterVectorLibrary must not be called
// from another file's static initialiser, where this text may not exist yet.
const std::string LibVecCategory = "Quantix (vetores)";

// A statistic over the non-missing elements; how many there were goes into var parameter 1.
template <double (TqxVec::*Statistic)(int&) const> void LibVecCounted(TexeStack& S) {
  // The statistic is a template argument, which makes each instantiation a plain handler of its
  // own (Mean, Sum and SumOfSq use it). The count passes through a local int because the statistic
  // fills an int& while the script's variable is a TVariable.
  TVariable* N = GetVariableParam(S, 1);
  int Count = 0;
  const double R = (LibVecSelf(S)->*Statistic)(Count);
  LibVecSetVar(N, Count);
  ReturnReal(S, R);
}

// An element-wise function of the vectors of parameters 1 and 2, into a new vector.
template <std::unique_ptr<TqxDFVec> (*Pair)(TqxVec&, const TqxVec&, bool)> void LibVecPair(TexeStack& S) {
  // Both operands pass the lent-row check, and the same vector may be given twice. Lengths are not
  // compared here; that is left to Pair. The result is a TqxDFVec whatever the kinds of the
  // operands, and the final true asks for a new vector.
  TqxVec* A = GetScriptVecParam(S, 1);
  TqxVec* B = GetScriptVecParam(S, 2);
  LibVecReturnNew(S, Pair(*A, *B, true));
}

// Scripts create vectors through the kinds below, which override CreateObject; this class does
// not. It carries the methods for the whole family, and the kinds add none.
class Tps_qxVec : public TpsClass {
public:
  explicit Tps_qxVec(const TClassList& L)
      : TpsClass(LibVecClass(), nullptr, "Classe base para as classes de vetores", LibVecCategory, {}, {}, {}, false,
                 L) {}
  void AddMethods() override;
};

void Tps_qxVec::AddMethods() {
  const TClassRef V = LibVecClass();
  // Parameter numbers in the handlers count from 1 in the order of .Params, so inserting or moving
  // a parameter means renumbering the Get...Param calls of that row.
  const TpsRoutine<TpsStackHandler> Rows[] = {
      // ---- procedures ----
      // The printed lines go into the document as they are, without an HTML document's line breaks.
      {.Name = "Print", .Params = {VarParam(pvtObject, TScriptClassOf<TOutPut>::Desc())},
       .Handler = [](TexeStack& S) {
         TOutPut* Out = GetObjectParam<TOutPut>(S, 1);
         // The lines are gathered apart first: if Print raises, the document has received nothing.
         std::vector<std::string> Lines;
         LibVecSelf(S)->Print(Lines);
         for (const auto& L : Lines) Out->Lines.Add(L);
       }},
      {.Name = "Set", .Params = {pvtInteger, pvtReal},
       .Handler = [](TexeStack& S) { LibVecSelf(S)->Set(GetIntParam(S, 1), GetRealParam(S, 2)); }},
      {.Name = "Add", .Params = {pvtReal},
       .Handler = [](TexeStack& S) { LibVecResizable(S)->Add(GetRealParam(S, 1)); }},
      {.Name = "Delete",
       .Description = "Elimina N valores do vetor a partir de um índice\rParâmetros: Índice Inicial, Quantidade",
       .Params = {pvtInteger, pvtInteger},
       .Handler = [](TexeStack& S) {
         const int From = GetIntParam(S, 1);
         const int Count = GetIntParam(S, 2);
         // Position 0 is not an element either: refused before the vector is touched.
         if (From < 1 || Count < 0) throw ERangeError();
         // Ownership is asked only now, so a bad position on a matrix row raises the range error,
         // not the one about ownership. A count of 0 passes the test above.
         LibVecResizable(S)->Delete(From, Count);
       }},
      {.Name = "Fill", .Params = {pvtReal}, .Handler = [](TexeStack& S) { LibVecSelf(S)->Fill(GetRealParam(S, 1)); }},
      {.Name = "MinMax",
       .Description = "Retorna os valores mínimo e máximo do vetor \rParâmetros:\r"
                      "  Min: Variável que receberá o valor mínimo\r  Max: Variável que receberá o valor máximo",
       .Params = {VarParam(pvtInteger), VarParam(pvtInteger)},
       .Handler = [](TexeStack& S) {
         TVariable* Min = GetVariableParam(S, 1);
         TVariable* Max = GetVariableParam(S, 2);
         double A = 0, B = 0;
         LibVecSelf(S)->MinMax(A, B);
         LibVecSetVar(Min, A);
         LibVecSetVar(Max, B);
       }},
      {.Name = "SetLen", .Params = {pvtInteger},
       .Handler = [](TexeStack& S) {
         // A long growth lets "Parar" in; the host's events it lets through may free the vector.
         const std::uint32_t Self = GetSelfHandle(S);
         // The callback looks the handle up afresh each time. Testing the vector's pointer would
         // tell nothing, since it stays non-null after the object is freed.
         LibVecResizable(S)->SetLenStoppable(GetIntParam(S, 1), [Self] { return ObjectHandles::Find(Self) != nullptr; });
       }},
      // ---- functions ----
      {.Name = "Copy", .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->Duplicate()); }},
      {.Name = "CopyEx", .Params = {pvtInteger, pvtInteger}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const int From = GetIntParam(S, 1);
         const int Count = GetIntParam(S, 2);
         // An empty pointer from Copy is not an error here: RegisterScriptVec turns it into handle
         // 0. The same holds for the Find routines below.
         LibVecReturnNew(S, LibVecSelf(S)->Copy(From, Count));
       }},
      {.Name = "Get", .Params = {pvtInteger}, .Result = pvtReal,
       .Handler = [](TexeStack& S) { ReturnReal(S, LibVecSelf(S)->Get(GetIntParam(S, 1))); }},
      {.Name = "IsMissValue", .Params = {pvtInteger, VarParam(pvtReal)}, .Result = pvtBoolean,
       .Handler = [](TexeStack& S) {
         const int I = GetIntParam(S, 1);
         TVariable* Value = GetVariableParam(S, 2);
         // Starts at 0 so that the script's variable gets a defined number even if the call leaves
         // X alone.
         double X = 0;
         const bool Miss = LibVecSelf(S)->IsMissValue(I, X);
         LibVecSetVar(Value, X);
         ReturnBool(S, Miss);
       }},
      {.Name = "GetLen", .Result = pvtInteger, .Handler = [](TexeStack& S) { ReturnInt(S, LibVecSelf(S)->GetLen()); }},
      {.Name = "GetAsInteger", .Params = {pvtInteger}, .Result = pvtInteger,
       .Handler = [](TexeStack& S) { ReturnInt(S, LibVecSelf(S)->GetAsInteger(GetIntParam(S, 1))); }},
      {.Name = "GetName", .Result = pvtString, .Handler = [](TexeStack& S) { ReturnString(S, LibVecSelf(S)->Name); }},
      {.Name = "Mean", .Params = {VarParam(pvtInteger)}, .Result = pvtReal, .Handler = LibVecCounted<&TqxVec::Mean>},
      {.Name = "Sort",
       .Description = "Ordena o vetor em ordem crescente ou decrescente\rParâmetros:\r"
                      "  NewVec: TRUE = Cria um novo vetor / FALSE = Ordena o próprio vetor\r"
                      "  Order: TRUE = Crescente / FALSE = Decrescente",
       .Params = {pvtBoolean, pvtBoolean}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const bool NewVec = GetBoolParam(S, 1);
         const bool Ascending = GetBoolParam(S, 2);
         TqxVec* Self = LibVecSelf(S);
         if (!NewVec) {
           Self->Sort(false, Ascending);
           // The existing handle goes back. Registering the vector again as script-owned would
           // give one object two entries, each set to delete it.
           ReturnObject(S, GetSelfHandle(S));
           return;
         }
         // A copy of an empty vector is an empty vector of the same kind, not nil.
         std::unique_ptr<TqxVec> C = Self->Duplicate();
         C->QuickSort(Ascending);
         LibVecReturnNew(S, std::move(C));
       }},
      {.Name = "Sum", .Params = {VarParam(pvtInteger)}, .Result = pvtReal, .Handler = LibVecCounted<&TqxVec::Sum>},
      {.Name = "SumOfSq", .Params = {VarParam(pvtInteger)}, .Result = pvtReal,
       .Handler = LibVecCounted<&TqxVec::SumOfSq>},
      {.Name = "Accum", .Params = {pvtBoolean}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const bool NewVec = GetBoolParam(S, 1);
         // The returned pointer, not NewVec, decides what follows: with a vector in R the script
         // gets a new handle, with an empty R it gets the handle it called on, never 0.
         std::unique_ptr<TqxDFVec> R = LibVecSelf(S)->Accum(NewVec);
         if (R) LibVecReturnNew(S, std::move(R));
         else ReturnObject(S, GetSelfHandle(S));
       }},
      {.Name = "Inv",
       .Description = "Retorna o inverso de um vetor, isto é, 1/x\rParâmetro:\r"
                      "  NewVec: Se True um novo vetor é criado para armazenar os resultados, senão\r"
                      "          o proprio vetor será invertido",
       .Params = {pvtBoolean}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const bool NewVec = GetBoolParam(S, 1);
         TqxVec* Self = LibVecSelf(S);
         if (NewVec) {
           // The new vector holds 8-byte reals whatever the source's kind, so an integer element 4
           // gives 0.25 without loss.
           auto R = std::make_unique<TqxDFVec>(Self->GetLen());
           R->Name = Self->Name;
           for (int I = 1; I <= Self->GetLen(); ++I) R->Set(I, LibVecInverse(Self->Get(I)));
           LibVecReturnNew(S, std::move(R));
           return;
         }
         // Each element is read before its own place is overwritten and none depends on another,
         // so one pass is enough. The length stays, which is why a matrix row is accepted here.
         for (int I = 1; I <= Self->GetLen(); ++I) Self->Set(I, LibVecInverse(Self->Get(I)));
         ReturnObject(S, GetSelfHandle(S));
       }},
      {.Name = "FindGT", .Params = {pvtReal}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindGT(GetRealParam(S, 1))); }},
      {.Name = "FindGTE", .Params = {pvtReal}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindGTE(GetRealParam(S, 1))); }},
      {.Name = "FindLT", .Params = {pvtReal}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindLT(GetRealParam(S, 1))); }},
      {.Name = "FindLTE", .Params = {pvtReal}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) { LibVecReturnNew(S, LibVecSelf(S)->FindLTE(GetRealParam(S, 1))); }},
      {.Name = "FindMinMean", .Params = {pvtInteger}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const int P = GetIntParam(S, 1);
         // Checked before the cast, which would wrap silently: 65536 would become 0 and -1 would
         // become 65535.
         if (P < 0 || P > 65535) throw ERangeError();
         LibVecReturnNew(S, LibVecSelf(S)->FindMinMean(static_cast<std::uint16_t>(P)));
       }},
      {.Name = "FindMinSun", .Params = {pvtInteger}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const int P = GetIntParam(S, 1);
         // The same 16-bit limit as in FindMinMean, again refused before the narrowing.
         if (P < 0 || P > 65535) throw ERangeError();
         LibVecReturnNew(S, LibVecSelf(S)->FindMinSun(static_cast<std::uint16_t>(P)));
       }},
      {.Name = "Max", .Result = pvtReal, .Handler = [](TexeStack& S) { ReturnReal(S, LibVecSelf(S)->Max()); }},
      {.Name = "Min", .Result = pvtReal, .Handler = [](TexeStack& S) { ReturnReal(S, LibVecSelf(S)->Min()); }},
      {.Name = "REC",
       .Description = "Dado um vetor com índices, é retornado um vetor com os valores que \r"
                      "correspondem a estes índices.",
       .Params = {VarParam(pvtObject, V)}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         // The parameter holds the positions and the vector called on supplies the values. Both
         // may be matrix rows, and both are checked as such.
         TqxVec* Index = GetScriptVecParam(S, 1);
         LibVecReturnNew(S, LibVecSelf(S)->SelectByIndex(*Index));
       }},
  };
  AddRoutines(*this, Rows);
}

// One creatable class per element kind.
template <class K> class Tps_qxVecKind : public TpsClass {
public:
  // The three one-element lists describe the same single parameter, the length that CreateObject
  // reads; another constructor parameter needs an entry in each.
  Tps_qxVecKind(const TClassList& L, const std::string& Storage)
      : TpsClass(TScriptClassOf<K>::Desc(), LibVecClass(),
                 "Encapsula um vetor de N elementos com índice inicial em 1\r" + Storage, LibVecCategory,
                 {pvtInteger}, {nullptr}, {false}, true, L) {}
  std::uint32_t CreateObject(TexeStack& S) override {
    auto V = std::make_unique<K>(GetIntParam(S, 1));
    // The kind is known at compile time here, so the vector is registered as K directly, without
    // the run-time tests of LibVecRegister.
    return ObjectHandles::RegisterObject<K>(V.release(), TObjectOwnership::ScriptOwned);
  }
};

// The free functions always work on new vectors: their operands never change.
void LibVecAddFunctions(TLib& Lib) {
  const TClassRef V = LibVecClass();
  const TpsRoutine<TpsStackHandler> Rows[] = {
      {.Name = "ProdEscVec", .Description = "Realiza o produto entre um escalar e um vetor", .Category = "Vetores",
       .Params = {pvtReal, VarParam(pvtObject, V)}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S) {
         const double X = GetRealParam(S, 1);
         TqxVec* A = GetScriptVecParam(S, 2);
         // Scripts give the scalar first, the C++ function takes the vector first. The true asks
         // for a new vector, leaving A as it was.
         LibVecReturnNew(S, ProdEscVec(*A, true, X));
       }},
      {.Name = "VecProd", .Description = "Multiplica dois vetores de comprimentos iguais", .Category = "Vetores",
       .Params = {VarParam(pvtObject, V), VarParam(pvtObject, V)}, .Result = pvtObject, .ResultClass = V,
       .Handler = LibVecPair<VecProd>},
      {.Name = "VecSub", .Description = "Subtrai dois vetores de comprimentos iguais", .Category = "Vetores",
       .Params = {VarParam(pvtObject, V), VarParam(pvtObject, V)}, .Result = pvtObject, .ResultClass = V,
       .Handler = LibVecPair<VecSub>},
      {.Name = "VecSum", .Description = "Soma dois vetores de comprimentos iguais", .Category = "Vetores",
       .Params = {VarParam(pvtObject, V), VarParam(pvtObject, V)}, .Result = pvtObject, .ResultClass = V,
       .Handler = LibVecPair<VecSum>},
  };
  AddRoutines(Lib, Rows);
}

}  // namespace

// Decides by address alone whether a lent row is still its matrix's, without reading the row,
// which may already be freed. It must therefore run before the handle's object is used.
void CheckLentVecHandle(std::uint32_t Handle) {
  const TObjectEntry* E = ObjectHandles::Find(Handle);
  // Other handles pass without complaint, unknown ones included: this check concerns lent rows
  // only, and the object lookup that follows in the callers deals with the rest.
  if (!E || E->Ownership != TObjectOwnership::Borrowed || E->Owner == 0) return;
  const TObjectEntry* O = ObjectHandles::Find(E->Owner);
  // A borrowed vector whose owner is not a matrix, or is no longer in the table, has no rows to
  // compare with.
  if (!O || !InheritsFrom(O->Cls, TScriptClassOf<TqxMatrix>::Desc())) return;
  const auto* M = static_cast<const TqxMatrix*>(ObjectHandles::Cast(E->Owner, TScriptClassOf<TqxMatrix>::Desc()));
  // Rows are numbered from 1. The search is linear and runs at every use of a lent row: the last
  // row of a 1000-row matrix costs 1000 comparisons per call.
  for (int I = 1; I <= M->RowCount(); ++I)
    if (static_cast<const void*>(M->RowObjectIfMade(I)) == E->Object) return;  // a lent row has its object
  // The handle ends before the exception leaves, so a script that catches the error and tries
  // again does not reach the old pointer.
  ObjectHandles::Invalidate(Handle);
  throw Exception("Objeto inválido ou já liberado");
}

// The order matters: the check has to come before GetSelfObject hands out the pointer.
TqxVec* GetScriptVecSelf(TexeStack& Stack) {
  CheckLentVecHandle(GetSelfHandle(Stack));
  return GetSelfObject<TqxVec>(Stack);
}

std::uint32_t RegisterScriptVec(std::unique_ptr<TqxVec> V) {
  if (!V) return 0;
  // V still owns the vector during registration, so an exception there frees it; releasing first
  // would leak it.
  const std::uint32_t H = LibVecRegister(V.get(), TObjectOwnership::ScriptOwned, 0);
  static_cast<void>(V.release());  // the table holds it now
  return H;
}

// For a matrix row, Owner must be the matrix's handle: with 0, CheckLentVecHandle has nothing to
// compare with and lets a dropped row through. Borrowed also makes the script's length-changing
// methods refuse the vector. A null V gives 0.
std::uint32_t RegisterLentVec(TqxVec* V, TObjectOwnership Ownership, std::uint32_t Owner) {
  return LibVecRegister(V, Ownership, Owner);
}

// A further element kind needs a line here, its QX_SCRIPT_CLASS in the header and a test in
// LibVecRegister; without the last, vectors returned by routines would show up as plain TqxVec.
void RegisterVectorLibrary(TLib& Lib) {
  LibVecAddFunctions(Lib);
  Lib.Classes.AddClass(std::make_unique<Tps_qxVec>(Lib.Classes));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxSFVec>>(Lib.Classes, "Armazena números reais de 4 bytes"));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxDFVec>>(Lib.Classes, "Armazena números reais de 8 bytes"));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxSIVec>>(Lib.Classes, "Armazena números inteiros de 2 bytes"));
  Lib.Classes.AddClass(std::make_unique<Tps_qxVecKind<TqxLIVec>>(Lib.Classes, "Armazena números inteiros de 4 bytes"));
}
