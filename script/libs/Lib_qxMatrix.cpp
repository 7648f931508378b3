/*
 * Exposes matrices to the script language as tables of small handlers, one table per script class.
 * A call enters through the wrapper built by LibMatHandler, which resolves self, runs the handler
 * and then reconciles the lent rows with the rows still held. Handlers read their parameters by
 * 1-based index, test them against the matrix, do the work and push a result; new matrices reach
 * the script through RegisterScriptMatrix. The list of lent rows is shared by all matrices and
 * pairs each row handle with its matrix's handle, so removing a row can end what a script still
 * holds.
 */
#include "Lib_qxMatrix.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "OutPutClass.h"
#include "psLibTable.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMatrixBuild.h"
#include "qxTaggedStream.h"

namespace {

TClassRef LibMatClass() { return TScriptClassOf<TqxMatrix>::Desc(); }
TClassRef LibMatVecClass() { return TScriptClassOf<TqxVec>::Desc(); }

// The single error for a broken shape, a bad row or column index and a wrong kind; the text names
// only the matrix. Being noreturn, it lets callers go on after the test as if it had passed, as
// SortRows does with its cast pointer.
[[noreturn]] void LibMatBadRow(const TqxMatrix& M) {
  throw Exception("Linha inválida passada para a matriz " + NameInMessage(M.GetName()));
}

// ---- Rows lent to scripts ------------------------------------------------------------------

struct LibMatLentRow {
  // Both fields are handles of the object table, not positions: Row stays the same number wherever
  // the row stands in the matrix.
  std::uint32_t Matrix;
  std::uint32_t Row;
};

std::vector<LibMatLentRow>& LibMatLent() {
  static std::vector<LibMatLentRow> L;
  return L;
}

// Forgets lent rows whose handle went (the row, or its matrix, was freed).
void LibMatForgetDead() {
  // Only entries whose handle is already invalid leave the list; no handle is ended here.
  auto& L = LibMatLent();
  L.erase(std::remove_if(L.begin(), L.end(), [](const LibMatLentRow& R) { return !ObjectHandles::IsValid(R.Row); }),
          L.end());
}

// Invalidates the handles lent for Row of matrix MatrixH (the row is about to go).
void LibMatDropRow(std::uint32_t MatrixH, const TqxDFVec* Row) {
  // Rows are matched by address, so this must run while Row still exists. The loop only
  // invalidates and leaves the entries in place, because erasing from the vector here would break
  // the iteration; the sweep after it removes them.
  for (const auto& R : LibMatLent()) {
    const TObjectEntry* E = ObjectHandles::Find(R.Row);
    if (R.Matrix == MatrixH && E && E->Object == static_cast<const void*>(Row)) ObjectHandles::Invalidate(R.Row);
  }
  LibMatForgetDead();
}

// Invalidates the lent handles of rows the matrix no longer holds, whatever dropped them.
void LibMatSyncRows(std::uint32_t MatrixH, const TqxMatrix& M) noexcept {
  // Runs from the destructor of the guard in LibMatHandler, possibly while another exception is
  // unwinding, so nothing may escape. Held is complete before the first handle is invalidated, so
  // running out of memory while filling it changes nothing.
  try {
    std::vector<const void*> Held;
    for (int I = 1; I <= M.RowCount(); ++I)
      if (const TqxDFVec* Row = M.RowObjectIfMade(I)) Held.push_back(Row);  // a lent row has its object
    // Comparison is by address, not by index. If Held contains the objects of rows 1 and 2, a
    // handle lent for a former row 3 is invalidated, while those of 1 and 2 survive even if the
    // two have changed places.
    for (const auto& R : LibMatLent()) {
      const TObjectEntry* E = ObjectHandles::Find(R.Row);
      if (R.Matrix == MatrixH && E && std::find(Held.begin(), Held.end(), E->Object) == Held.end())
        ObjectHandles::Invalidate(R.Row);
    }
    LibMatForgetDead();
  } catch (...) {
    // Only bookkeeping failed (no memory): the handles stay as they were.
  }
}

// Lending the same row twice gives the same handle: a second GetRow(2) finds the entry of the
// first and returns it, so the script has one handle per row and one invalidation ends every use
// of it. Sweeping first keeps the list from growing with dead entries.
std::uint32_t LibMatLendRow(std::uint32_t MatrixH, TqxDFVec* Row) {
  LibMatForgetDead();
  for (const auto& R : LibMatLent()) {
    const TObjectEntry* E = ObjectHandles::Find(R.Row);
    if (R.Matrix == MatrixH && E && E->Object == static_cast<void*>(Row)) return R.Row;
  }
  // Borrowed, so the table does not become a second owner of a row that the matrix holds.
  const std::uint32_t H = ObjectHandles::RegisterObject<TqxDFVec>(Row, TObjectOwnership::Borrowed, MatrixH);
  LibMatLent().push_back({MatrixH, H});
  return H;
}

// ---- Checks of what the matrix really holds -------------------------------------------------

void LibMatCheckShape(const TqxMatrix& M) {
  if (!M.StoredShapeIsValid()) LibMatBadRow(M);
  // A list of column names, when there is one, must have exactly one entry per column: 3 names
  // with a column count of 4 are refused.
  if (M.HasColNames() && static_cast<int>(M.GetColNames()->size()) != M.GetNCols()) LibMatBadRow(M);
}

// Rows are added, replaced, moved and lent only in general matrices: the other kinds store
// their rows in shapes of their own, which a row edit would break.
void LibMatCheckGeneral(const TqxMatrix& M) {
  // The test is for the exact kind, so a data set is refused as well.
  if (M.GetKind() != mkGeneral) LibMatBadRow(M);
}

// The shape is tested before the index because GetNRows is a usable bound only when it agrees with
// the storage. Indexes count from 1: with 3 rows, 1 to 3 pass, while 0 and 4 raise.
void LibMatCheckRow(const TqxMatrix& M, int I) {
  LibMatCheckShape(M);
  if (I < 1 || I > M.GetNRows()) LibMatBadRow(M);
}

void LibMatCheckCell(const TqxMatrix& M, int I, int J) {
  LibMatCheckRow(M, I);
  if (J < 1 || J > M.GetNCols()) LibMatBadRow(M);
}

// Counts that disagree with the rows held are the script's own business only in its own
// matrices: a matrix of the host's must stay whole for the host's code, so the change is undone
// and refused.
template <class TUndo> void LibMatKeepHostShape(std::uint32_t Self, TqxMatrix& M, TUndo Undo) {
  // Call this after the count was changed, with an Undo that restores the old one. A handle that
  // is not found is treated like a host's matrix, the stricter case.
  const TObjectEntry* E = ObjectHandles::Find(Self);
  if (E && E->Ownership == TObjectOwnership::ScriptOwned) return;
  try {
    LibMatCheckShape(M);
  } catch (const Exception&) {
    // The count is restored first, then the bare throw passes on the original exception, so the
    // script sees the error while the host's matrix is as before.
    Undo(M);
    throw;
  }
}

// ---- Vectors passed in as rows ----------------------------------------------------------------

std::unique_ptr<TqxDFVec> LibMatCopyRow(const TqxVec& V) {
  // Builds a row of the type matrices store from a vector of any type, going through the common
  // Get and Set, which count from 1. The name goes along; a vector of length 0 gives an empty row.
  auto R = std::make_unique<TqxDFVec>(V.GetLen());
  R->Name = V.Name;
  for (int I = 1; I <= V.GetLen(); ++I) R->Set(I, V.Get(I));
  return R;
}

// The row vector of parameter Index, checked against M's columns first: the script's own vector
// itself (its handle goes invalid), or a copy of anything else.
std::unique_ptr<TqxDFVec> LibMatTakeRow(TexeStack& S, int Index, const TqxMatrix& M) {
  // The handle is kept next to the pointer because ownership is recorded in the table, not in the
  // vector. The length is compared before anything changes hands, so a refused vector stays valid
  // for the script.
  const std::uint32_t H = GetObjectHandleParam(S, Index);
  TqxVec* V = GetScriptVecParam(S, Index);
  if (V->GetLen() != M.GetNCols()) LibMatBadRow(M);
  const TObjectEntry* E = ObjectHandles::Find(H);
  // This is also the path of a row lent by GetRow: its handle is borrowed, so it is copied and the
  // lending matrix keeps its own.
  if (!E || E->Ownership != TObjectOwnership::ScriptOwned) return LibMatCopyRow(*V);
  // Only this type can be stored as it is. A vector of another type that the script owns is copied
  // below and then freed, so in both cases the script's handle ends.
  if (auto* D = dynamic_cast<TqxDFVec*>(V)) {
    ObjectHandles::Invalidate(H);  // the table lets go without freeing
    return std::unique_ptr<TqxDFVec>(D);
  }
  // Copy before freeing: V points into the object that FreeObject destroys.
  auto R = LibMatCopyRow(*V);
  ObjectHandles::FreeObject(H);
  return R;
}

// ---- Registration helpers -------------------------------------------------------------------

using TLibMatHandler = void (*)(TexeStack&, std::uint32_t, TqxMatrix&);

// Every method: the matrix from self, the handler, then the lent rows brought in step with the
// rows the matrix still holds (also when the handler raised).
TRoutineHandler LibMatHandler(TLibMatHandler H) {
  // Adapts a handler to the signature the script engine calls. The guard is declared before the
  // handler runs, so its destructor does the reconciling on a normal return as well as on an
  // exception.
  return [H](const std::string&, TexeStack& S) {
    const std::uint32_t Self = GetSelfHandle(S);
    TqxMatrix* M = GetSelfObject<TqxMatrix>(S);
    struct Sync {
      std::uint32_t H;
      TqxMatrix* M;
      ~Sync() {
        // M may be used only while its handle is valid; if the matrix went during the call, there
        // are no rows left to compare.
        if (ObjectHandles::IsValid(H)) LibMatSyncRows(H, *M);
      }
    } Guard{Self, M};
    H(S, Self, *M);
  };
}

// Script variables hold integers as doubles too, so status codes are converted here.
void LibMatSetInt(TVariable* V, int X) { V->Value = static_cast<double>(X); }

const std::string LibMatCategory = "Quantix (matrizes)";

// Sizes of products computed in int: refused before they overflow or outgrow the memory.
void LibMatCheckSize(long long Rows, long long Cols, const std::string& Name) {
  // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing.
  // With a limit of 1000 and 300 rows, 1000 / 300 is 3, so 3 columns (900 elements) pass and 4
  // (1200) are refused. The Rows > 0 part prevents a division by zero; no rows with any
  // non-negative column count passes.
  if (Rows < 0 || Cols < 0 || (Rows > 0 && Cols > MaxMatrixElements / Rows))
    throw Exception("Dimensões grandes demais para a matriz " + NameInMessage(Name));
}

// A product with the matrix of parameter 1; its status goes into var parameter 2.
template <std::unique_ptr<TqxMatrix> (TqxMatrix::*Product)(const TqxMatrix&, std::int16_t&) const>
void LibMatProduct(TexeStack& S, std::uint32_t, TqxMatrix& A) {
  // The product is a template argument, so each instance is a plain function that fits
  // TLibMatHandler without a capture. Both operands must have a sound shape before either is read.
  // The status variable is written last, so it keeps its old value if anything raises earlier.
  TqxMatrix* B = GetObjectParam<TqxMatrix>(S, 1);
  TVariable* Err = GetVariableParam(S, 2);
  LibMatCheckShape(A);
  LibMatCheckShape(*B);
  std::int16_t E = 0;
  ReturnObject(S, RegisterScriptMatrix((A.*Product)(*B, E)));
  LibMatSetInt(Err, E);
}

// Not creatable from a script: it takes no constructor parameters and has no CreateObject of its
// own. Scripts meet it as the type of matrices they are given and as the parent of TqxGeneral.
class Tps_qxMatrix : public TpsClass {
public:
  explicit Tps_qxMatrix(const TClassList& L)
      : TpsClass(LibMatClass(), nullptr, "Classe base para as matrizes", LibMatCategory, {}, {}, {}, false, L) {}
  void AddMethods() override;
};

void Tps_qxMatrix::AddMethods() {
  const TClassRef M = LibMatClass();
  const TClassRef V = LibMatVecClass();
  const std::string C = LibMatCategory;
  // This handler and Add have names because the table below lists each of them twice.
  const TLibMatHandler DeleteCol = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
    LibMatCheckShape(A);
    A.DeleteCol(GetIntParam(S, 1));
  };
  const TLibMatHandler Add = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
    LibMatCheckGeneral(A);
    LibMatCheckShape(A);
    A.Add(LibMatTakeRow(S, 1, A));
  };
  const TpsRoutine<TLibMatHandler> Rows[] = {
      // ---- procedures ----
      // The printed lines go into the document as they are, without an HTML document's line breaks.
      {.Name = "Print", .Params = {VarParam(pvtObject, TScriptClassOf<TOutPut>::Desc())},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         TOutPut* Out = GetObjectParam<TOutPut>(S, 1);
         LibMatCheckShape(A);
         // The lines are collected first, so an error inside Print leaves the document without
         // half a matrix.
         std::vector<std::string> Lines;
         A.Print(Lines);
         for (const auto& L : Lines) Out->Lines.Add(L);
       }},
      {.Name = "Set", .Params = {pvtInteger, pvtInteger, pvtReal},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1), J = GetIntParam(S, 2);
         LibMatCheckCell(A, I, J);
         A.Set(I, J, GetRealParam(S, 3));
       }},
      {.Name = "DeleteCol", .Category = C, .Params = {pvtInteger}, .Handler = DeleteCol},
      {.Name = "Add", .Category = C, .Params = {VarParam(pvtObject, V)}, .Handler = Add},
      {.Name = "Inv", .Description = "Inverte a matriz através do método de Gauss-Jordan com pivoteamento total",
       .Category = C, .Params = {VarParam(pvtInteger)},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         TVariable* Err = GetVariableParam(S, 1);
         LibMatCheckShape(A);
         // Works on the matrix itself and returns no object; the script learns the outcome from
         // the status variable, which stays untouched if Inv raises.
         std::int16_t E = 0;
         A.Inv(E, 1.0E-8);
         LibMatSetInt(Err, E);
       }},
      {.Name = "SetNRows", .Category = C, .Params = {pvtInteger},
       .Handler = [](TexeStack& S, std::uint32_t Self, TqxMatrix& A) {
         // The old count must be read before the change, for the undo. In a matrix the script
         // owns, a count that disagrees with the rows stays, and methods that test the shape raise
         // until the two agree again.
         const int Old = A.GetNRows();
         A.SetNRows(GetIntParam(S, 1));
         LibMatKeepHostShape(Self, A, [Old](TqxMatrix& M) { M.SetNRows(Old); });
       }},
      {.Name = "SetNCols", .Category = C, .Params = {pvtInteger},
       .Handler = [](TexeStack& S, std::uint32_t Self, TqxMatrix& A) {
         const int N = GetIntParam(S, 1);
         // A negative count is ignored without an error: SetNCols(-1) leaves the matrix as it was.
         if (N < 0) return;
         const int Old = A.GetNCols();
         A.SetNCols(N);
         LibMatKeepHostShape(Self, A, [Old](TqxMatrix& M) { M.SetNCols(Old); });
       }},
      {.Name = "SetAsString", .Category = C, .Params = {pvtInteger, pvtInteger, pvtString},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1), J = GetIntParam(S, 2);
         LibMatCheckCell(A, I, J);
         const std::string Text = GetStringParam(S, 3);
         // A number cell takes a number or the missing mark; a factor column of a data set
         // takes any text as a level.
         const auto* D = A.GetKind() == mkDataSet ? dynamic_cast<const TqxDataSet*>(&A) : nullptr;
         // D is null for everything but a data set, so there the text must be a number or the
         // missing mark: "abc" raises in a general matrix but is accepted in a factor column. J
         // was checked above, before it picks the column.
         const bool Level = D && D->GetCol(J)->IsFactor();
         if (!Level && !IsNumberOrMissingMark(Text))
           throw EConvertError("'" + Text + "' não é um valor de ponto flutuante válido");
         A.SetAsString(I, J, Text);
       }},
      {.Name = "SetRow", .Category = C, .Params = {pvtInteger, VarParam(pvtObject, V)},
       .Handler = [](TexeStack& S, std::uint32_t Self, TqxMatrix& A) {
         const int I = GetIntParam(S, 1);
         LibMatCheckGeneral(A);
         LibMatCheckRow(A, I);
         // Kept for the identity test below. Without that test, a script that calls GetRow(2) and
         // passes the result to SetRow(2, ...) would have its borrowed row copied, the original
         // replaced and its handle invalidated.
         TqxDFVec* Old = A.GetRow(I);
         // The row already in place stays as it is.
         if (GetScriptVecParam(S, 2) == static_cast<TqxVec*>(Old)) return;
         // The order matters: taking the new row can raise on a wrong length and must do so while
         // the old row and its handles are intact. The old handles are then ended before the
         // matrix lets go of the row they point to.
         std::unique_ptr<TqxDFVec> Row = LibMatTakeRow(S, 2, A);
         LibMatDropRow(Self, Old);
         A.SetRow(I, std::move(Row));
       }},
      {.Name = "SaveToFile", .Category = C, .Params = {pvtString},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         LibMatCheckShape(A);
         A.SaveToFile(GetStringParam(S, 1));
       }},
      {.Name = "SetMLab", .Category = C, .Params = {pvtString},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) { A.SetMLab(GetStringParam(S, 1)); }},
      {.Name = "SetRowName", .Category = C, .Params = {pvtInteger, pvtString},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1);
         LibMatCheckRow(A, I);
         A.SetRowName(I, GetStringParam(S, 2));
       }},
      {.Name = "SetColName", .Category = C, .Params = {pvtInteger, pvtString},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         LibMatCheckShape(A);
         A.SetColName(GetIntParam(S, 1), GetStringParam(S, 2));
       }},
      {.Name = "Insert", .Category = C, .Params = {pvtInteger, VarParam(pvtObject, V)},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1);
         LibMatCheckGeneral(A);
         LibMatCheckShape(A);
         // One position past the end is allowed and appends: with 3 rows, 1 to 4 pass, and an
         // empty matrix accepts only 1. The test comes before LibMatTakeRow, so a refused position
         // does not cost the script its vector.
         if (I < 1 || I > A.GetNRows() + 1) LibMatBadRow(A);
         A.Insert(I, LibMatTakeRow(S, 2, A));
       }},
      {.Name = "Delete", .Category = C, .Params = {pvtInteger},
       .Handler = [](TexeStack& S, std::uint32_t Self, TqxMatrix& A) {
         const int I = GetIntParam(S, 1);
         LibMatCheckGeneral(A);
         LibMatCheckRow(A, I);
         // The address is needed to find the lent handles, so they are ended before Delete removes
         // the row.
         LibMatDropRow(Self, A.GetRow(I));
         A.Delete(I);
       }},
      {.Name = "Exchange",
       .Description = "Troca duas linhas entre si\r  Parâmetros\r    i, j: Índices das linhas que serão trocadas",
       .Category = C, .Params = {pvtInteger, pvtInteger},
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1), J = GetIntParam(S, 2);
         LibMatCheckGeneral(A);
         // Both indexes are tested before anything moves. No lent handle needs attention here,
         // since handles belong to row objects and not to positions.
         LibMatCheckRow(A, I);
         LibMatCheckRow(A, J);
         A.Exchange(I, J);
       }},
      // Registered twice, as scripts have always seen them; the first entry is the one found.
      {.Name = "DeleteCol", .Category = C, .Params = {pvtInteger}, .Handler = DeleteCol},
      {.Name = "Add", .Category = C, .Params = {VarParam(pvtObject, V)}, .Handler = Add},
      // ---- functions ----
      {.Name = "Get", .Category = C, .Params = {pvtInteger, pvtInteger}, .Result = pvtReal,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1), J = GetIntParam(S, 2);
         LibMatCheckCell(A, I, J);
         ReturnReal(S, A.Get(I, J));
       }},
      {.Name = "Power",
       .Description = "Responsável em multiplicar \"n\" vezes a Matriz A por ela mesma (potência de matriz)\r"
                      "Parâmetros: Potência (inteiro)",
       .Params = {pvtInteger}, .Result = pvtObject, .ResultClass = TScriptClassOf<TqxGeneral>::Desc(),
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         // Only negative exponents are refused here; 0 and above go to MatrixPower. Unlike the
         // products, this method has no status variable, so a nonzero status becomes an exception,
         // raised after the result has been handed over.
         const int N = GetIntParam(S, 1);
         LibMatCheckShape(A);
         if (N < 0) throw Exception("Potenciação de Matrizes: Expoente Negativo");
         std::int16_t E = 0;
         std::unique_ptr<TqxMatrix> R = MatrixPower(A, N, E);
         ReturnObject(S, RegisterScriptMatrix(std::move(R)));
         if (E != 0) throw Exception("Potenciação de Matrizes: Dimensões Impróprias");
       }},
      {.Name = "GetNRows", .Category = C, .Result = pvtInteger,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) { ReturnInt(S, A.GetNRows()); }},
      {.Name = "GetNCols", .Category = C, .Result = pvtInteger,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) { ReturnInt(S, A.GetNCols()); }},
      {.Name = "IsMissValue", .Category = C, .Params = {pvtInteger, pvtInteger, VarParam(pvtReal)},
       .Result = pvtBoolean,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1), J = GetIntParam(S, 2);
         TVariable* Value = GetVariableParam(S, 3);
         LibMatCheckCell(A, I, J);
         // One read gives both answers: the function result tells whether the cell is missing, and
         // the variable receives X in either case. A bad index raises before the variable is
         // touched.
         double X = 0;
         const bool Miss = A.IsMissValue(I, J, X);
         Value->Value = X;
         ReturnBool(S, Miss);
       }},
      {.Name = "Transpose",
       .Description = "Retorna a transposta da matriz que chama o método\r"
                      "Sempre retorna uma matriz geral com a transposta",
       .Category = C, .Result = pvtObject, .ResultClass = M,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         LibMatCheckShape(A);
         ReturnObject(S, RegisterScriptMatrix(A.Transpose()));
       }},
      {.Name = "Mult", .Category = C, .Params = {VarParam(pvtObject, M), VarParam(pvtInteger)}, .Result = pvtObject,
       .ResultClass = M,
       .Handler = LibMatProduct<&TqxMatrix::Mult>},
      {.Name = "VecMult", .Category = C, .Params = {VarParam(pvtObject, V), pvtBoolean, VarParam(pvtInteger)},
       .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         // Has a handler of its own because the operand and the result are vectors and a flag
         // selects the side of the product, which LibMatProduct does not cover.
         TqxVec* X = GetScriptVecParam(S, 1);
         const bool PreMult = GetBoolParam(S, 2);
         TVariable* Err = GetVariableParam(S, 3);
         LibMatCheckShape(A);
         std::int16_t E = 0;
         ReturnObject(S, RegisterScriptVec(A.VecMult(*X, PreMult, E)));
         LibMatSetInt(Err, E);
       }},
      {.Name = "GetAsString", .Category = C, .Params = {pvtInteger, pvtInteger}, .Result = pvtString,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1), J = GetIntParam(S, 2);
         LibMatCheckCell(A, I, J);
         ReturnString(S, A.GetAsString(I, J));
       }},
      {.Name = "GetRow", .Category = C, .Params = {pvtInteger}, .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S, std::uint32_t Self, TqxMatrix& A) {
         const int I = GetIntParam(S, 1);
         LibMatCheckGeneral(A);
         LibMatCheckRow(A, I);
         // Lends the stored row instead of copying it, so a script that changes an element of the
         // returned vector changes the matrix.
         ReturnObject(S, LibMatLendRow(Self, A.GetRow(I)));
       }},
      {.Name = "VecKronecker", .Category = C, .Params = {VarParam(pvtObject, V)}, .Result = pvtObject, .ResultClass = M,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         TqxVec* X = GetScriptVecParam(S, 1);
         LibMatCheckShape(A);
         // The row count stays and the columns multiply: a 2 x 3 matrix with a vector of length 4
         // is tested as 2 x 12. The cast comes before the multiplication, so the product is
         // computed in long long.
         LibMatCheckSize(A.GetNRows(), static_cast<long long>(A.GetNCols()) * X->GetLen(), A.GetName());
         ReturnObject(S, RegisterScriptMatrix(A.VecKronecker(*X)));
       }},
      {.Name = "Kronecker", .Category = C, .Params = {VarParam(pvtObject, M)}, .Result = pvtObject, .ResultClass = M,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         TqxMatrix* B = GetObjectParam<TqxMatrix>(S, 1);
         LibMatCheckShape(A);
         LibMatCheckShape(*B);
         // Rows and columns both multiply: 2 x 3 with 4 x 5 is tested as 8 x 15, or 120 elements.
         // Without the casts, 50000 rows on each side would give 2500000000, beyond a 32-bit int,
         // before the test could see it.
         LibMatCheckSize(static_cast<long long>(A.GetNRows()) * B->GetNRows(),
                         static_cast<long long>(A.GetNCols()) * B->GetNCols(), A.GetName());
         ReturnObject(S, RegisterScriptMatrix(A.Kronecker(*B)));
       }},
      {.Name = "ColKronecker", .Category = C, .Params = {VarParam(pvtObject, M), pvtInteger, pvtInteger},
       .Result = pvtObject, .ResultClass = V,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         TqxMatrix* B = GetObjectParam<TqxMatrix>(S, 1);
         const int I = GetIntParam(S, 2), J = GetIntParam(S, 3);
         LibMatCheckShape(A);
         LibMatCheckShape(*B);
         if (I < 1 || I > A.GetNCols()) LibMatBadRow(A);
         if (J < 1 || J > B->GetNCols()) LibMatBadRow(*B);
         // The result is a single column whose length is the product of the row counts: 4 and 5
         // rows give 20 elements.
         LibMatCheckSize(static_cast<long long>(A.GetNRows()) * B->GetNRows(), 1, A.GetName());
         ReturnObject(S, RegisterScriptVec(A.ColKronecker(*B, I, J)));
       }},
      {.Name = "HorKronecker", .Category = C, .Params = {VarParam(pvtObject, M), VarParam(pvtInteger)},
       .Result = pvtObject, .ResultClass = M,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         TqxMatrix* B = GetObjectParam<TqxMatrix>(S, 1);
         TVariable* Err = GetVariableParam(S, 2);
         LibMatCheckShape(A);
         LibMatCheckShape(*B);
         // Only the columns multiply here: 3 x 2 with 3 x 4 is tested as 3 x 8. The row count of B
         // does not enter the size.
         LibMatCheckSize(A.GetNRows(), static_cast<long long>(A.GetNCols()) * B->GetNCols(), A.GetName());
         std::int16_t E = 0;
         ReturnObject(S, RegisterScriptMatrix(A.HorKronecker(*B, E)));
         LibMatSetInt(Err, E);
       }},
      {.Name = "TranspMul1", .Category = C, .Params = {VarParam(pvtObject, M), VarParam(pvtInteger)},
       .Result = pvtObject, .ResultClass = M,
       .Handler = LibMatProduct<&TqxMatrix::TranspMul1>},
      {.Name = "LoadFromFile", .Params = {pvtString}, .Result = pvtObject, .ResultClass = M,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix&) {
         // The matrix it is called on is neither read nor changed; the file becomes a new matrix
         // that the script owns. Only the failure to open is reworded, and other exceptions pass
         // through unchanged.
         const std::string Path = GetStringParam(S, 1);
         std::unique_ptr<TqxMatrix> M;
         try {
           M = TqxMatrix::LoadFromFile(Path);
         } catch (const EFOpenError&) {
           // A missing or closed file is unreadable too: the script gets the same message.
           throw Exception("Erro de leitura do arquivo: \r\n" + Path);
         }
         ReturnObject(S, RegisterScriptMatrix(std::move(M)));
       }},
      {.Name = "GetMLab", .Category = C, .Result = pvtString,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) { ReturnString(S, A.GetMLab()); }},
      {.Name = "GetRowName", .Category = C, .Params = {pvtInteger}, .Result = pvtString,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
         const int I = GetIntParam(S, 1);
         LibMatCheckRow(A, I);
         ReturnString(S, A.GetRowName(I));
       }},
      {.Name = "GetColName", .Category = C, .Params = {pvtInteger}, .Result = pvtString,
       .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) { ReturnString(S, A.GetColName(GetIntParam(S, 1))); }},
  };
  // Every entry is wrapped by LibMatHandler, so a new row in the table gets the reconciling of
  // lent rows without further code.
  AddRoutines(Functions, Procedures, Rows, LibMatHandler);
}

// The creatable class: its two integer parameters are the numbers of rows and columns, and its
// parent is the class above.
class Tps_qxGeneral : public TpsClass {
public:
  explicit Tps_qxGeneral(const TClassList& L)
      : TpsClass(TScriptClassOf<TqxGeneral>::Desc(), LibMatClass(), "Encapsula uma matriz Geral N x N",
                 LibMatCategory, {pvtInteger, pvtInteger}, {nullptr, nullptr}, {false, false}, true, L) {}
  std::uint32_t CreateObject(TexeStack& S) override {
    const int R = GetIntParam(S, 1), C = GetIntParam(S, 2);
    // Negative sizes get the range error here, before the size test could report them as too
    // large. Zero passes both tests, so an empty matrix can be created.
    if (R < 0 || C < 0) throw ERangeError();
    LibMatCheckSize(R, C, "");
    auto M = std::make_unique<TqxGeneral>(R, C);
    return ObjectHandles::RegisterObject<TqxGeneral>(M.release(), TObjectOwnership::ScriptOwned);
  }
  void AddMethods() override {
    const TClassRef Index = TScriptClassOf<TqxLIVec>::Desc();
    const TpsRoutine<TLibMatHandler> Rows[] = {
        {.Name = "SortRows", .Category = LibMatCategory,
         .Params = {VarParam(pvtObject, Index), VarParam(pvtObject, Index)},
         .Handler = [](TexeStack& S, std::uint32_t, TqxMatrix& A) {
           TqxLIVec* Keys = GetScriptVecParam<TqxLIVec>(S, 1);
           TqxLIVec* Dirs = GetScriptVecParam<TqxLIVec>(S, 2);
           LibMatCheckShape(A);
           // The shared handler type passes self as the base class, so the sort, which only
           // general matrices have, needs this cast; a failed cast is reported as a bad matrix.
           auto* G = dynamic_cast<TqxGeneral*>(&A);
           if (!G) LibMatBadRow(A);
           G->SortRows(*Keys, *Dirs);
         }},
    };
    AddRoutines(Functions, Procedures, Rows, LibMatHandler);
  }
};

}  // namespace

std::uint32_t RegisterScriptMatrix(std::unique_ptr<TqxMatrix> M) {
  if (!M) return 0;
  std::uint32_t H = 0;
  // The type used for registering decides which class the script sees, so the derived one is tried
  // first; a type derived from TqxGeneral also lands there.
  if (auto* G = dynamic_cast<TqxGeneral*>(M.get()))
    H = ObjectHandles::RegisterObject<TqxGeneral>(G, TObjectOwnership::ScriptOwned);
  else
    H = ObjectHandles::RegisterObject<TqxMatrix>(M.get(), TObjectOwnership::ScriptOwned);
  // Released only after the registration succeeded: had it raised, the unique_ptr would still free
  // the matrix.
  static_cast<void>(M.release());  // the table holds it now
  return H;
}

void RegisterMatrixLibrary(TLib& Lib) {
  // The base goes in first because the second class names it as its parent.
  Lib.Classes.AddClass(std::make_unique<Tps_qxMatrix>(Lib.Classes));
  Lib.Classes.AddClass(std::make_unique<Tps_qxGeneral>(Lib.Classes));
}
