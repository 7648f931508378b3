/*
 * Shared steps for the special matrix kinds: storing and reading back their rows, three-factor
 * products, operations with a scalar, and output pieces. ReadLowerRows squares the header itself
 * before it attaches rows, while ReadSingleRecord takes the expected length from its caller and
 * leaves the header alone. The shape checks apply the same rules to a finished matrix.
 * CongruenceSums tests no sizes, so CongruenceFits has to pass first; its results go through
 * StoredSum.
 */
#include "qxKindSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxMatrixProd.h"
#include "qxTaggedStream.h"
#include "qxVec.h"
#include "qxXMLWriter.h"

double StoredSum(long double Sum) {
  const double D = static_cast<double>(Sum);
  // A NaN sum is refused too, not only one that overflows on narrowing.
  if (!std::isfinite(D)) throw EMathError();
  return D;
}

void FitSquareHeader(TqxMatrix& M) {
  const int N = M.GetNRows();
  if (M.GetNCols() == N) return;
  // ReadColNames takes the column count from the names it read, so 0 here means an empty list, not
  // a matrix without columns.
  if (M.GetNCols() != 0) throw EReadError("Invalid property value");
  M.SetNCols(N);
  M.ClearColNames();
}

void WriteRowRecords(const TqxMatrix& M, TqxStreamWriter& Writer) {
  Writer.WriteListBegin();
  // GetRow makes the object of a row still held as bare numbers, so writing can add row objects to
  // a const matrix.
  for (int i = 1; i <= M.RowCount(); ++i) M.GetRow(i)->SaveToStream(Writer);
  Writer.WriteListEnd();
}

// Rows are appended, so M must arrive without any for record i to become row i.
void ReadLowerRows(TqxMatrix& M, TqxStreamReader& Reader) {
  FitSquareHeader(M);
  const int N = M.GetNRows();
  Reader.ReadListBegin();
  int Count = 0;
  while (!Reader.EndOfList()) {
    std::unique_ptr<TqxDFVec> Row = TqxVec::LoadFromStream(Reader);
    ++Count;
    // With N = 3 the lengths must run 1, 2, 3; a fourth record is refused before it is attached.
    if (Count > N || Row->GetLen() != Count) throw EReadError("Invalid property value");
    M.AttachRow(std::move(Row));
  }
  Reader.ReadListEnd();
  // The loop catches surplus records; this catches a list that ended early.
  if (Count != N) throw EReadError("Invalid property value");
}

bool LowerRowsShapeIsValid(const TqxMatrix& M) {
  if (M.GetNCols() != M.GetNRows() || M.RowCount() != M.GetNRows()) return false;
  for (int i = 1; i <= M.RowCount(); ++i)
    if (M.GetRow(i)->GetLen() != i) return false;
  return true;
}

void ReadSingleRecord(TqxMatrix& M, TqxStreamReader& Reader, int Len) {
  Reader.ReadListBegin();
  if (!Reader.EndOfList()) {
    std::unique_ptr<TqxDFVec> Row = TqxVec::LoadFromStream(Reader);
    // A negative Len counts as 0, so an order-0 matrix may also carry one empty record.
    if (Row->GetLen() != std::max(Len, 0)) throw EReadError("Invalid property value");
    M.AttachRow(std::move(Row));
  } else if (Len > 0) {
    throw EReadError("Invalid property value");
  }
  if (!Reader.EndOfList()) throw EReadError("Invalid property value");
  Reader.ReadListEnd();
}

bool SingleRecordShapeIsValid(const TqxMatrix& M, int Len) {
  if (M.GetNCols() != M.GetNRows() || M.RowCount() > 1) return false;
  if (M.RowCount() == 0) return Len <= 0;
  return M.GetRow(1)->GetLen() == std::max(Len, 0);
}

// R must be m x m already and distinct from A and B, which are still read after its first elements
// are set.
void CongruenceSums(const TqxMatrix& A, const TqxMatrix& B, bool Transposed, bool ALower, bool LowerOnly,
                    TqxMatrix& R) {
  const int n = A.GetNRows();
  const int m = Transposed ? B.GetNCols() : B.GetNRows();
  const int Kind = DispatchKind(B);
  if (Kind == mkDiagonal) {
    // With ALower and a full R, the elements above the diagonal are not set and keep what R held.
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= (LowerOnly ? i : m); ++j)
        if (!ALower || j <= i)
          R.Set(i, j, StoredSum(static_cast<long double>(B.Get(i, i)) * B.Get(j, j) * A.Get(i, j)));
    return;
  }
  const auto b = [&B, Transposed](int i, int l) { return Transposed ? B.Get(l, i) : B.Get(i, l); };
  // Where b_i can be non-zero: a lower triangular B holds column i from row i down and row i up
  // to column i.
  const bool BLower = Kind == mkTriangular;
  const auto First = [=](int i) { return BLower && Transposed ? i : 1; };
  // For n = 3 and i = 2, a triangular B gives the range 1..2 here, and 2..3 when Transposed.
  const auto Last = [=](int i) { return BLower && !Transposed ? std::min(i, n) : n; };
  // Slot 0 is unused, so t is indexed from 1 like the matrices.
  std::vector<long double> t(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= m; ++i) {
    for (int h = 1; h <= n; ++h) {
      long double Sum = 0;
      // A lower triangular A has A(l, h) = 0 for l < h, hence the start at h; an empty range
      // leaves the sum 0.
      for (int l = ALower ? std::max(h, First(i)) : First(i); l <= Last(i); ++l)
        Sum += static_cast<long double>(b(i, l)) * A.Get(l, h);
      // Kept as long double and unchecked: only the final element has to fit a Double.
      t[static_cast<std::size_t>(h)] = Sum;
    }
    for (int j = 1; j <= (LowerOnly ? i : m); ++j) {
      long double Sum = 0;
      for (int h = First(j); h <= Last(j); ++h) Sum += b(j, h) * t[static_cast<std::size_t>(h)];
      R.Set(i, j, StoredSum(Sum));
    }
  }
}

bool CongruenceFits(const TqxMatrix& A, const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) {
  const bool Fits = (Transposed ? B.GetNRows() : B.GetNCols()) == A.GetNRows();
  ErrCode = Fits ? 0 : 501;
  return Fits;
}

bool ElemOpScalarKeepsKind(std::uint8_t Op, bool ScalarFirst) {
  constexpr std::uint8_t OpDiv = 2, OpMul = 3;
  // 0 * 5 and 0 / 5 stay 0, but 5 / 0 does not, so the order matters for division.
  return Op == OpMul || (Op == OpDiv && !ScalarFirst);
}

std::unique_ptr<TqxMatrix> ElemOpScalarAs(TqxMatrix& M, int Kind, std::uint8_t Op, bool ScalarFirst,
                                          double X, bool NewMatrix) {
  // A change of kind forces a copy even without NewMatrix; M then stays unchanged and the caller
  // must use the returned matrix.
  std::unique_ptr<TqxMatrix> R = (NewMatrix || Kind != M.GetKind()) ? M.Copy(Kind) : nullptr;
  TqxMatrix& Target = R ? *R : M;
  for (int i = 1; i <= Target.RowCount(); ++i) Target.GetRow(i)->ElemOpScalar(Op, false, X, ScalarFirst);
  // The rows were changed directly, past the matrix's own setters.
  Target.SetModified(true);
  return R;
}

std::unique_ptr<TqxLIVec> PrintedColumns(const TqxMatrix& M, std::string_view Names) {
  if (!TrimBlanks(Names).empty()) return M.IndexCols(Names);
  auto Index = std::make_unique<TqxLIVec>(M.GetNCols());
  for (int j = 1; j <= M.GetNCols(); ++j) Index->SetInt(j, j);
  return Index;
}

std::string XMLElementText(const TqxMatrix& M, int i, int j) {
  // Stays 0 if the handler sets nothing; 0 means no colour attribute.
  std::uint32_t Color = 0;
  if (M.OnElementColor) M.OnElementColor(const_cast<TqxMatrix&>(M), i, j, Color);
  std::string Open = Color != 0 ? "<e cor=\"#" + ColorToHex(Color) + "\">" : std::string("<e>");
  return Open + XMLEscape(TrimBlanks(M.GetAsString(i, j)), false) + "</e>";
}

// ---- Base bodies of the operations that only some kinds supply -----------------------------------

void TqxMatrix::PrintCols(std::string_view, std::vector<std::string>&) const {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: PrintCols não implementado");
}

// ErrCode is left unset: the exception alone reports the failure.
void TqxMatrix::Inv(std::int16_t&, double) {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: Inv não implementado");
}

void TqxMatrix::Solve(TqxMatrix&, std::int16_t&) {
  throw EAbstractError("Classe: " + GetObjectClassName() + "\rMétodo: Solve não implementado");
}
