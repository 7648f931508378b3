/*
 * Keeps a table of named variables, each holding a number or owning one vector, matrix or data
 * set. Adding a variable settles a free name, writes it into the object and wraps the object in
 * the matching variable class; lookups then go through a linear search by name or by position.
 * Access to the value goes through virtual accessors that work only for the variable's own kind.
 * Two broadcast messages keep the table current: one renames variables, the other drops the
 * variable whose object is leaving.
 */
#include "qxVars.h"

#include <utility>

#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxVec.h"

namespace {

// Names in a table are plain ASCII identifiers, and the comparison ignores ASCII letter case.
bool SameAsciiText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char X = A[i], Y = B[i];
    if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 'a' + 'A');
    if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 'a' + 'A');
    if (X != Y) return false;
  }
  return true;
}

std::string TabVarError(std::string_view Detail) {
  return "Classe: Tabela de Variáveis\rErro: " + std::string(Detail);
}

// A vector, matrix or data set variable always holds its object: readers never meet nothing.
template <class T>
std::unique_ptr<T> Checked(std::unique_ptr<T> Obj) {
  if (!Obj) throw EInvalidParam(TabVarError("Objeto inexistente"));
  return Obj;
}

// Ownership moves through the raw pointer without a type check. That is valid because each kind's
// constructor and setter accept only its own object type.
template <class T>
std::unique_ptr<T> Downcast(std::unique_ptr<T_NRC_InterfacedObject> P) {
  return std::unique_ptr<T>(static_cast<T*>(P.release()));
}

}  // namespace

// The id is registered on first use and then reused, so sender and subscriber that call this
// function agree on it.
int RemoverObjetoMessageId() {
  static const int Id = GetMessageManager().RegisterOrGetMessageId("QXM_REMOVER_OBJETO");
  return Id;
}

int NomeMudouMessageId() {
  static const int Id = GetMessageManager().RegisterOrGetMessageId("QXM_NOME_MUDOU");
  return Id;
}

// ---- TqxVariable ----------------------------------------------------------------------------

TqxVariable::TqxVariable(std::string AName, TqxEnumVarType Kind, std::unique_ptr<T_NRC_InterfacedObject> Obj)
    : Name(std::move(AName)), FKind(Kind), FObj(std::move(Obj)) {
  GetMessageManager().Subscribe(NomeMudouMessageId(), *this);
}

// The message manager was given a reference to this variable, so the subscription must end with
// it.
TqxVariable::~TqxVariable() {
  GetMessageManager().Unsubscribe(NomeMudouMessageId(), *this);
}

// The caller receives the previous object and with it the duty to free it.
std::unique_ptr<T_NRC_InterfacedObject> TqxVariable::SwapObj(std::unique_ptr<T_NRC_InterfacedObject> Obj) {
  std::swap(FObj, Obj);
  return Obj;
}

// Each kind overrides only the accessors that fit it. Asking a variable for another kind, such as
// a matrix from a numeric one, therefore raises EAbstractError instead of returning null.
TqxDataSet* TqxVariable::AsDataSet() { throw EAbstractError(); }
TqxMatrix* TqxVariable::AsMatrix() { throw EAbstractError(); }
TqxDFVec* TqxVariable::AsVector() { throw EAbstractError(); }
double TqxVariable::AsNumeric() { throw EAbstractError(); }
std::string TqxVariable::GetLabel() const { throw EAbstractError(); }
std::unique_ptr<TqxDataSet> TqxVariable::SetDataSet(std::unique_ptr<TqxDataSet>) { throw EAbstractError(); }
std::unique_ptr<TqxMatrix> TqxVariable::SetMatrix(std::unique_ptr<TqxMatrix>) { throw EAbstractError(); }
std::unique_ptr<TqxDFVec> TqxVariable::SetVector(std::unique_ptr<TqxDFVec>) { throw EAbstractError(); }
void TqxVariable::SetNumeric(double) { throw EAbstractError(); }

bool TqxVariable::ReceiveMessage(TadvMessage& Msg) {
  if (Msg.Id() != NomeMudouMessageId() || Msg.ParamCount() < 2) return false;
  // The match is exact, letter case included, whatever the table's CaseSensitive says. Only the
  // variable's Name changes here, not the name inside the held object.
  if (Name == Msg.GetStringParam(0)) Name = Msg.GetStringParam(1);
  return false;
}

// ---- Kinds ----------------------------------------------------------------------------------

TqxNumericVar::TqxNumericVar(std::string AName, double AValue)
    : TqxVariable(std::move(AName), vtNumeric, nullptr), Value(AValue) {}

double TqxNumericVar::AsNumeric() {
  MarkUsed();
  return Value;
}

std::string TqxNumericVar::GetLabel() const { return {}; }

void TqxNumericVar::SetNumeric(double AValue) {
  MarkUsed();
  Value = AValue;
}

TqxVectorVar::TqxVectorVar(std::string AName, std::unique_ptr<TqxDFVec> Vector)
    : TqxVariable(std::move(AName), vtVector, Checked(std::move(Vector))) {}

TqxDFVec* TqxVectorVar::AsVector() {
  MarkUsed();
  return static_cast<TqxDFVec*>(HeldObject());
}

std::string TqxVectorVar::GetLabel() const { return {}; }

std::unique_ptr<TqxDFVec> TqxVectorVar::SetVector(std::unique_ptr<TqxDFVec> Vector) {
  MarkUsed();
  // A null argument raises before the swap, so the variable keeps its current vector. The matrix
  // and data set setters follow the same order.
  return Downcast<TqxDFVec>(SwapObj(Checked(std::move(Vector))));
}

TqxMatrixVar::TqxMatrixVar(std::string AName, std::unique_ptr<TqxMatrix> Matrix)
    : TqxVariable(std::move(AName), vtMatrix, Checked(std::move(Matrix))) {}

TqxMatrix* TqxMatrixVar::AsMatrix() {
  MarkUsed();
  return static_cast<TqxMatrix*>(HeldObject());
}

std::string TqxMatrixVar::GetLabel() const {
  const auto* M = static_cast<const TqxMatrix*>(HeldObject());
  // The pointer can be null once the object has been released, and the label is then empty.
  return M ? M->GetMLab() : std::string();
}

std::unique_ptr<TqxMatrix> TqxMatrixVar::SetMatrix(std::unique_ptr<TqxMatrix> Matrix) {
  MarkUsed();
  return Downcast<TqxMatrix>(SwapObj(Checked(std::move(Matrix))));
}

TqxDataSetVar::TqxDataSetVar(std::string AName, std::unique_ptr<TqxDataSet> DataSet)
    : TqxVariable(std::move(AName), vtDataSet, Checked(std::move(DataSet))) {}

TqxDataSet* TqxDataSetVar::AsDataSet() {
  MarkUsed();
  return static_cast<TqxDataSet*>(HeldObject());
}

std::string TqxDataSetVar::GetLabel() const {
  const auto* D = static_cast<const TqxDataSet*>(HeldObject());
  return D ? D->GetMLab() : std::string();
}

std::unique_ptr<TqxDataSet> TqxDataSetVar::SetDataSet(std::unique_ptr<TqxDataSet> DataSet) {
  MarkUsed();
  return Downcast<TqxDataSet>(SwapObj(Checked(std::move(DataSet))));
}

// ---- TqxTabVar ------------------------------------------------------------------------------

TqxTabVar::TqxTabVar() { GetMessageManager().Subscribe(RemoverObjetoMessageId(), *this); }

// Unsubscribing first keeps removal messages from reaching the table while its variables are being
// destroyed.
TqxTabVar::~TqxTabVar() {
  GetMessageManager().Unsubscribe(RemoverObjetoMessageId(), *this);
  for (auto& Var : FItems) Var.reset();
}

int TqxTabVar::Count() {
  // LastCount is refreshed only here, so it can lag behind additions and removals.
  LastCount = static_cast<int>(FItems.size());
  return LastCount;
}

// Returns the first match in insertion order. Every entry is dereferenced, so the list must not
// contain empty slots while it is searched.
bool TqxTabVar::Find(std::string_view Name, int& Index) const {
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    const std::string& Candidate = FItems[i]->Name;
    if (CaseSensitive ? Candidate == Name : SameAsciiText(Candidate, Name)) {
      Index = static_cast<int>(i);
      return true;
    }
  }
  Index = -1;
  return false;
}

TqxVariable& TqxTabVar::VarByName(std::string_view Name) const {
  int Index;
  // Blanks around the name are ignored in the search, while the message quotes the name as it was
  // given.
  if (!Find(TrimBlanks(Name), Index))
    throw EUnknownVariable(TabVarError("Variável < " + std::string(Name) + " > Desconhecida"));
  return *FItems[static_cast<std::size_t>(Index)];
}

TqxVariable& TqxTabVar::VarByIndex(int Index) const {
  TqxVariable* Var = GetVar(Index);
  if (!Var) throw EInvalidIndexVar(TabVarError("Índice Inválido"));
  return *Var;
}

// The lenient form of index access: outside the list it returns nullptr, which VarByIndex turns
// into an exception.
TqxVariable* TqxTabVar::GetVar(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FItems.size())) return nullptr;
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TqxTabVar::MakeUniqueName(std::string& Name) const {
  std::string Base = TrimBlanks(Name);
  if (!IsValidDottedName(Base)) Base = MakeIdentifier(Base);
  Name = Base;
  int Index;
  // The number is always attached to the base: with X and X1 taken, X becomes X2, not X11. A name
  // that is free stays without a suffix.
  for (int n = 1; Find(Name, Index); ++n) Name = Base + IntegerToStr(n);
}

std::string TqxTabVar::RenameObject(TqxMatrix& Obj, std::string_view NewName) {
  Obj.SetName(RenameHeld(&Obj, NewName));
  // Reads the name back from the matrix, so the caller sees what the object really stores.
  return Obj.GetName();
}

std::string TqxTabVar::RenameHeld(const T_NRC_InterfacedObject* Held, std::string_view NewName) {
  std::string Base = TrimBlanks(NewName);
  if (!IsValidDottedName(Base)) Base = MakeIdentifier(Base);
  TqxVariable* Own = nullptr;
  // The owner is recognised by the object's address, since its name is what is about to change.
  for (const auto& V : FItems)
    if (V->Obj() == Held) Own = V.get();
  auto TakenByOther = [&](const std::string& Name) {
    for (const auto& V : FItems) {
      // The variable's own entry is skipped, so renaming it to its present name adds no number.
      if (V.get() == Own) continue;
      if (CaseSensitive ? V->Name == Name : SameAsciiText(V->Name, Name)) return true;
    }
    return false;
  };
  std::string Name = Base;
  // An object that no variable holds only gets a valid identifier; uniqueness matters just for
  // names in the table.
  if (Own)
    for (int n = 1; TakenByOther(Name); ++n) Name = Base + IntegerToStr(n);
  if (Own) Own->Name = Name;
  return Name;
}

int TqxTabVar::Append(std::unique_ptr<TqxVariable> Var) {
  FItems.push_back(std::move(Var));
  // The position stays valid only until an earlier variable is removed, because removal shifts the
  // later ones down.
  return static_cast<int>(FItems.size()) - 1;
}

int TqxTabVar::AddNumeric(std::string_view Name, double Value) {
  std::string Unique(Name);
  MakeUniqueName(Unique);
  return Append(std::make_unique<TqxNumericVar>(std::move(Unique), Value));
}

int TqxTabVar::AddVector(std::string_view Name, std::unique_ptr<TqxDFVec> Vector) {
  std::string Unique(Name);
  MakeUniqueName(Unique);
  // The check must come before the name is written through the pointer; the variable's constructor
  // would test for null too late. Unique is moved only after the object has taken its copy.
  Vector = Checked(std::move(Vector));
  Vector->Name = Unique;
  return Append(std::make_unique<TqxVectorVar>(std::move(Unique), std::move(Vector)));
}

int TqxTabVar::AddMatrix(std::string_view Name, std::unique_ptr<TqxMatrix> Matrix) {
  std::string Unique(Name);
  MakeUniqueName(Unique);
  Matrix = Checked(std::move(Matrix));
  Matrix->SetName(Unique);
  return Append(std::make_unique<TqxMatrixVar>(std::move(Unique), std::move(Matrix)));
}

int TqxTabVar::AddDataSet(std::string_view Name, std::unique_ptr<TqxDataSet> DataSet) {
  std::string Unique(Name);
  MakeUniqueName(Unique);
  DataSet = Checked(std::move(DataSet));
  DataSet->SetName(Unique);
  return Append(std::make_unique<TqxDataSetVar>(std::move(Unique), std::move(DataSet)));
}

// An unknown name raises EUnknownVariable, and a variable of another kind raises EAbstractError.
void TqxTabVar::SetNumeric(std::string_view Name, double Value) { VarByName(Name).SetNumeric(Value); }

void TqxTabVar::SetNumericAt(int Index, double Value) {
  TqxVariable* Var = GetVar(Index);
  if (!Var) throw ERangeError("Índice Inválido (TqxTabVar[" + IntegerToStr(Index) + "])");
  Var->SetNumeric(Value);
}

bool TqxTabVar::Remove(std::string_view Name) {
  int Index;
  // An unknown name is not an error here; the result only tells whether something was removed.
  if (!Find(TrimBlanks(Name), Index)) return false;
  // Taken out of the list before it is freed, so the table never holds a dying variable.
  std::unique_ptr<TqxVariable> Var = std::move(FItems[static_cast<std::size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  Var.reset();
  return true;
}

// Handles the notice that an object is leaving. The variable holding it must go without deleting
// it, hence ReleaseObj before the variable is destroyed.
bool TqxTabVar::ReceiveMessage(TadvMessage& Msg) {
  if (Msg.Id() != RemoverObjetoMessageId() || Msg.ParamCount() < 1) return false;
  const void* Leaving = Msg.GetObjectParam<const void>(0);
  if (!Leaving) return false;
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    const T_NRC_InterfacedObject* Held = FItems[i]->Obj();
    // The sender's address may refer to the complete object while Held points to a base part
    // inside it. The dynamic_cast to void yields the address of the complete object, so both forms
    // are recognised.
    if (Held && (Held == Leaving || dynamic_cast<const void*>(Held) == Leaving)) {
      // The variable itself goes, by position: after a renaming its name may be shared or
      // padded, and removing by name could free another variable's object.
      FItems[i]->ReleaseObj();
      std::unique_ptr<TqxVariable> Var = std::move(FItems[i]);
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
      // An object belongs to one variable at most, and the erase has shifted the positions, so the
      // search ends here.
      break;
    }
  }
  return false;
}
