/*
 * Implements a square diagonal matrix that keeps only its n diagonal values, in one stored row
 * reached as row 1. Get and Set map element (i, i) onto that row, and the arithmetic works through
 * them, so the zeros off the diagonal are produced on reading and take no storage. Products with
 * another operand compare dimensions first, report a mismatch through ErrCode with an empty or
 * missing result, and then choose the kind of the result from the kind of that operand. Inv and
 * Solve overwrite the matrix itself, so its old values are gone afterwards.
 */
#include "qxDiagonal.h"

#include <cmath>
#include <optional>
#include <vector>

#include "BaseSpreadSheetBook.h"
#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlibText.h"
#include "qxKindSupport.h"
#include "qxMatrixProd.h"
#include "qxNumText.h"
#include "qxSymmetric.h"
#include "qxXMLWriter.h"

namespace {

constexpr std::int16_t ImproperDimensions = 501;
constexpr std::int16_t SingularOnInversion = 1103;
// Absolute limit Solve hands to Inv: a |d(i)| of 1E-8 or less counts as singular, however large
// the other elements are.
constexpr double SolveTol = 1.0E-8;

// A diagonal element as the column lists print it: "-" only for exactly the missing value.
std::string ColumnListElement(const TqxMatrix& M, double X) {
  return RightStr(X == MissValue ? std::string("-") : FormatFloat(X, M.GetPrecision(), 3), M.GetColWidth());
}

}  // namespace

// Order 0 leaves the matrix without any row, so code that reads GetRow(1) directly has to test
// RowCount first, as PrintBlocks and RowsToXML do.
TqxDiagonal::TqxDiagonal(int N) : TqxMatrix(N, N) {
  SetKind(mkDiagonal);
  if (N > 0) PushRow(TqxDFVec::Create(N));
}

std::string TqxDiagonal::GetObjectClassName() const { return "TqxDiagonal"; }
std::string TqxDiagonal::GetBlockName() const { return "qxGeneral"; }
std::string TqxDiagonal::GetBlockDescription() const {
  return "Estilo de formatação para Matrizes do tipo TqxDiagonal";
}

// Off the diagonal no stored element is touched, so the range has to be tested here; on the
// diagonal the index goes on to the stored row.
double TqxDiagonal::Get(int i, int j) const {
  if (i != j) {
    if (i < 1 || j < 1 || i > GetNRows() || j > GetNCols()) throw ERangeError("Índice fora dos limites da matriz");
    return 0.0;
  }
  return GetRow(1)->Get(i);
}

// Dropping off-diagonal stores silently lets a loop over all (i, j) write into this kind without
// testing it. Such a store does not mark the matrix modified.
void TqxDiagonal::Set(int i, int j, double Value) {
  if (i != j) return;
  GetRow(1)->Set(i, Value);
  SetModified(true);
}

void TqxDiagonal::WriteData(TqxStreamWriter& Writer) { WriteRowRecords(*this, Writer); }

// FitSquareHeader has to run first, because the record length expected by the next call is taken
// from GetNRows after it.
void TqxDiagonal::ReadData(TqxStreamReader& Reader) {
  FitSquareHeader(*this);
  ReadSingleRecord(*this, Reader, GetNRows());
}

bool TqxDiagonal::StoredShapeIsValid() const { return SingleRecordShapeIsValid(*this, GetNRows()); }

std::unique_ptr<TqxMatrix> TqxDiagonal::Copy(int Kind) const {
  if (Kind < mkGeneral || Kind > mkTriangular) return nullptr;
  return ConvertByElements(*this, Kind, false);
}

std::unique_ptr<TqxMatrix> TqxDiagonal::Transpose() const { return Copy(mkDiagonal); }

std::unique_ptr<TqxMatrix> TqxDiagonal::ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                                     bool NewMatrix) {
  // The kind survives only where the operation leaves the off-diagonal zeros at zero: 0 * 3 is
  // still 0, but 0 + 3 would put 3 in every element, which needs a general matrix.
  return ElemOpScalarAs(*this, ElemOpScalarKeepsKind(Op, ScalarFirst) ? mkDiagonal : mkGeneral, Op,
                        ScalarFirst, X, NewMatrix);
}

// ---- Products -------------------------------------------------------------------------------

std::unique_ptr<TqxMatrix> TqxDiagonal::Mult(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (GetNCols() != B.GetNRows()) {
    ErrCode = ImproperDimensions;
    return nullptr;
  }
  ErrCode = 0;
  switch (DispatchKind(B)) {
    case mkDiagonal: return ProdDiagDiag(*this, B);
    case mkTriangular: return ProdDiagTriang(*this, B, true);
    // B is passed first and the diagonal factor second, although the product is D·B.
    default: return ProdDiagonal(B, *this, true);
  }
}

// The unnamed flag for the side of the product is ignored: D equals its transpose, so x'·D and D·x
// have the same elements d(i)·x(i).
std::unique_ptr<TqxDFVec> TqxDiagonal::VecMult(const TqxVec& x, bool, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (x.GetLen() != n) {
    ErrCode = ImproperDimensions;
    return nullptr;
  }
  ErrCode = 0;
  auto R = TqxDFVec::Create(n);
  for (int i = 1; i <= n; ++i) R->Set(i, StoredSum(static_cast<long double>(Get(i, i)) * x.Get(i)));
  return R;
}

// Forms D·B', which is why the column counts must agree. Element (i, j) is d(i)·B(j, i): d = (2,
// 3) with the 1 x 2 matrix B = (5, 7) gives the 2 x 1 result 10, 21. A diagonal B is its own
// transpose and goes to the diagonal product.
std::unique_ptr<TqxMatrix> TqxDiagonal::TranspMul1(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (GetNCols() != B.GetNCols()) {
    ErrCode = ImproperDimensions;
    return nullptr;
  }
  ErrCode = 0;
  if (DispatchKind(B) == mkDiagonal) return ProdDiagDiag(*this, B);
  const int n = GetNRows(), m = B.GetNRows();
  auto R = std::make_unique<TqxGeneral>(n, m);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) R->Set(i, j, StoredSum(static_cast<long double>(Get(i, i)) * B.Get(j, i)));
  return R;
}

std::unique_ptr<TqxMatrix> TqxDiagonal::ProdAtB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (GetNRows() != B.GetNRows()) {
    ErrCode = ImproperDimensions;
    return nullptr;
  }
  std::int16_t Err = 0;
  auto R = Mult(B, Err);   // D' = D
  ErrCode = Err;
  return R;
}

std::unique_ptr<TqxMatrix> TqxDiagonal::ProdAAt() const {
  const int n = GetNRows();
  auto R = std::make_unique<TqxDiagonal>(n);
  for (int i = 1; i <= n; ++i) R->Set(i, i, StoredSum(static_cast<long double>(Get(i, i)) * Get(i, i)));
  return R;
}

std::unique_ptr<TqxMatrix> TqxDiagonal::ProdAtA() const { return ProdAAt(); }

std::unique_ptr<TqxMatrix> TqxDiagonal::ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, true, ErrCode);
}

std::unique_ptr<TqxMatrix> TqxDiagonal::ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const {
  return Congruence(B, false, ErrCode);
}

// CongruenceFits sets ErrCode and stops a mismatch before anything is allocated. The result takes
// its order from the side of B that is not summed over: with a 3 x 5 B and order 3, B'·A·B has
// order 5, while B·A·B' needs a B with 3 columns.
std::unique_ptr<TqxMatrix> TqxDiagonal::Congruence(const TqxMatrix& B, bool Transposed, std::int16_t& ErrCode) const {
  if (!CongruenceFits(*this, B, Transposed, ErrCode)) return nullptr;
  // Diagonal with a diagonal B (b²·d), else symmetric: sums over k of b_i(k)·d(k)·b_j(k).
  std::unique_ptr<TqxMatrix> R;
  if (DispatchKind(B) == mkDiagonal)
    R = std::make_unique<TqxDiagonal>(GetNRows());
  else
    R = std::make_unique<TqxSymmetric>(Transposed ? B.GetNCols() : B.GetNRows());
  CongruenceSums(*this, B, Transposed, true, true, *R);
  return R;
}

// Without off-diagonal elements x'·D·x has no cross terms and is the sum of d(i)·x(i)². For d =
// (2, 3) and x = (1, 2) that is 2 + 12 = 14.
double TqxDiagonal::QuadForm(const TqxVec& x, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (x.GetLen() != n) {
    ErrCode = ImproperDimensions;
    return MissValue;
  }
  ErrCode = 0;
  long double Sum = 0;
  for (int i = 1; i <= n; ++i) Sum += static_cast<long double>(x.Get(i)) * x.Get(i) * Get(i, i);
  return StoredSum(Sum);
}

// Gives element (j, j) of B'·D·B without forming the product. A diagonal B has one non-zero in
// column j, so one term is enough.
double TqxDiagonal::ColQuadForm(const TqxMatrix& B, int j, std::int16_t& ErrCode) const {
  const int n = GetNRows();
  if (B.GetNRows() != n || j < 1 || j > B.GetNCols()) {
    ErrCode = ImproperDimensions;
    return MissValue;
  }
  ErrCode = 0;
  const int Kind = DispatchKind(B);
  if (Kind == mkDiagonal) return StoredSum(static_cast<long double>(B.Get(j, j)) * B.Get(j, j) * Get(j, j));
  long double Sum = 0;
  // For a triangular B the sum starts at row j, which relies on column j being zero above the
  // diagonal.
  for (int k = Kind == mkTriangular ? j : 1; k <= n; ++k)
    Sum += static_cast<long double>(B.Get(k, j)) * B.Get(k, j) * Get(k, k);
  return StoredSum(Sum);
}

std::unique_ptr<TqxDFVec> TqxDiagonal::AsVector() const {
  const int n = GetNRows();
  auto v = TqxDFVec::Create(n);
  for (int i = 1; i <= n; ++i) v->Set(i, Get(i, i));
  return v;
}

std::unique_ptr<TqxDFVec> TqxDiagonal::MainDiagonal() const { return AsVector(); }

// The whole list is checked before anything changes, so a bad one leaves the matrix as it was.
// Each entry must exceed the one before: with n = 4 the list (1, 3) passes, while (3, 1) and (2,
// 2) are refused. The negated test also refuses a NaN.
void TqxDiagonal::DeleteCols(const TqxVec& Index) {
  const int n = GetNCols();
  int Last = 0;
  for (int k = 1; k <= Index.GetLen(); ++k) {
    const double X = Index.Get(k);
    if (!(X > Last && X <= n) || X != std::trunc(X)) return;
    Last = static_cast<int>(X);
  }
  if (Index.GetLen() == 0) return;
  DeleteColData(Index);
  std::optional<std::vector<std::string>> Names;
  if (const std::vector<std::string>* Old = GetColNames()) {
    Names = *Old;
    // Erasing from the back keeps the earlier positions valid: removing 1 and 3 from a, b, c, d
    // takes out c, then a, and leaves b, d.
    for (int k = Index.GetLen(); k >= 1; --k) Names->erase(Names->begin() + (Index.GetAsInteger(k) - 1));
  }
  // The order shrinks on both sides, so the matrix stays square over its stored diagonal.
  const int Order = n - Index.GetLen();
  SetNCols(Order);
  SetNRows(Order);
  if (Names) SetColNames(std::move(*Names));
  SetModified(true);
}

void TqxDiagonal::DeleteCol(int j) { DeleteCols(*TqxLIVec::CreateFromArray({j})); }

// Works element by element without undoing: d = (4, 0) with Tol 0 becomes (0.25, 0) and returns
// 1103. A caller that still needs the old values must copy the matrix first.
void TqxDiagonal::Inv(std::int16_t& ErrCode, double Tol) {
  for (int i = 1; i <= GetNRows(); ++i) {
    const double d = Get(i, i);
    if (std::fabs(d) <= Tol) {
      ErrCode = SingularOnInversion;
      return;
    }
    Set(i, i, StoredSum(1.0L / d));
  }
  ErrCode = 0;
}

void TqxDiagonal::Solve(TqxMatrix& B, std::int16_t& ErrCode) {
  const int n = GetNRows();
  if (B.GetNRows() != n) {
    ErrCode = ImproperDimensions;
    return;
  }
  // Inv completes before B is touched, so the Get(i, i) in the loop below already reads 1/d(i):
  // with d(i) = 4 an 8 in row i of B becomes 2.
  Inv(ErrCode, SolveTol);
  if (ErrCode != 0) return;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= B.GetNCols(); ++j) B.Set(i, j, StoredSum(static_cast<long double>(B.Get(i, j)) * Get(i, i)));
}

// ---- Printing, XML and sheet ------------------------------------------------------------------

void TqxDiagonal::PrintHeader(std::vector<std::string>& Out) const {
  Out.push_back("Tipo:    mtDiagonal");
  TqxMatrix::PrintHeader(Out);
}

void TqxDiagonal::PrintBlocks(const TqxVec& Cols, bool WithLabel, std::vector<std::string>& Out) const {
  const std::string RowName = RowCount() > 0 ? GetRow(1)->Name : std::string();
  const std::string ValueLabel = PadLeft(RowName.empty() ? "Diag" : RowName, GetMaxIDSize());
  int Cursor = 0;
  while (Cursor < Cols.GetLen()) {
    // NextColBlockSel moves Cursor past the block it returns, so the start is saved first; the
    // block covers positions From + 1 to From + Count of Cols, which are then translated to column
    // numbers.
    const int From = Cursor;
    const int Count = NextColBlockSel(Cursor, Cols);
    if (WithLabel && !GetMLab().empty()) Out.push_back(CenterLine(GetMLab()));
    std::string Header = PadLeft(GetName(), GetMaxIDSize());
    std::string Values = ValueLabel;
    for (int k = From + 1; k <= From + Count; ++k) {
      const int j = Cols.GetAsInteger(k);
      Header += RightStr(ColHeaderText(j), GetColWidth());
      Values += WithLabel ? GetAsString(j, j) : ColumnListElement(*this, Get(j, j));
    }
    Out.push_back(CenterLine(Header));
    Out.push_back(CenterLine(Values));
  }
  Out.emplace_back();
}

// A failure becomes a text line after whatever was already printed; PrintCols lets the exception
// reach its caller instead.
void TqxDiagonal::Print(std::vector<std::string>& Out) const {
  try {
    PrintBlocks(*PrintedColumns(*this, ""), true, Out);
  } catch (const Exception& E) {
    Out.push_back(GetName() + ": " + E.Message());
    Out.emplace_back();
  }
}

void TqxDiagonal::PrintCols(std::string_view Names, std::vector<std::string>& Out) const {
  PrintBlocks(*PrintedColumns(*this, Names), false, Out);
}

void TqxDiagonal::RowsToXML(TXML_Writer& Writer) const {
  const int n = GetNRows();
  // An order-0 matrix has no stored row to take a label from and writes no line.
  if (n == 0 || RowCount() == 0) return;
  const std::string& RowName = GetRow(1)->Name;
  std::string Line = "<row Label=\"" + (RowName.empty() ? std::string("1") : XMLEscape(RowName, true)) + "\">";
  for (int i = 1; i <= n; ++i) Line += XMLElementText(*this, i, i);
  Writer.WriteLine(Line + "</row>");
}

void TqxDiagonal::ShowInBook(TBaseSpreadSheetBook& Book) const {
  TBaseSheet& Sheet = Book.GetActiveSheet();
  Sheet.SetShowHeaders(false);
  // Lives until the method returns, so it spans all the cell writes below.
  const TSheetFillGuard Guard(Book);
  WriteSheetFrame(Book, Sheet);
  Sheet.WriteTextBold(2, 1, true, "Diag");
  // Sheet column 1 holds the "Diag" label, which moves d(i) to column i + 1.
  for (int i = 1; i <= GetNRows(); ++i) Sheet.WriteTextCentered(2, i + 1, GetAsString(i, i));
}

// ---- Makers -----------------------------------------------------------------------------------

std::unique_ptr<TqxDiagonal> MakeDiagonal(std::unique_ptr<TqxVec> v) {
  if (!v) throw Exception("MakeDiagonal: vetor inexistente");
  // Starting from order 0 leaves no zero row in the way, so the attached row becomes row 1; the
  // dimensions are set to its length afterwards.
  auto D = std::make_unique<TqxDiagonal>(0);
  const int n = v->GetLen();
  std::unique_ptr<TqxDFVec> Row;
  if (auto* DF = dynamic_cast<TqxDFVec*>(v.get())) {
    // v gives up the object before Row takes it, so the vector has one owner throughout and is not
    // copied.
    static_cast<void>(v.release());
    Row.reset(DF);
  } else {
    // The rows of a matrix are Double vectors: another kind hands over its values and name.
    Row = TqxDFVec::Create(n);
    for (int i = 1; i <= n; ++i) Row->Set(i, v->Get(i));
    Row->Name = v->Name;
  }
  D->AttachRow(std::move(Row));
  std::vector<std::string> Names;
  for (int j = 1; j <= n; ++j) Names.push_back("Col" + std::to_string(j));
  D->SetNRows(n);
  D->SetNCols(n);
  D->SetColNames(std::move(Names));
  return D;
}

void RegisterDiagonalKind() {
  // The maker yields order 0; ReadData then fits the dimensions and loads the row.
  RegisterMatrixKind(mkDiagonal, [] { return std::make_unique<TqxDiagonal>(0); });
}
