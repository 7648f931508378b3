#include "qxMatrixFuncs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGeneral.h"
#include "qxMatrixProd.h"

namespace {

constexpr std::int16_t FuncsImproperDims = 501;
// Below this magnitude an element counts as zero in the echelon form (absolute, so it depends
// on the scale of the data, as FloatEquals does).
constexpr double EchelonTol = 1.0E-11;

bool ShapeFits(bool Ok, std::int16_t& ErrCode) noexcept {
  ErrCode = Ok ? 0 : FuncsImproperDims;
  return Ok;
}

// Plain arithmetic of the echelon form: a result beyond the Double range is an arithmetic
// fault, never an infinity.
double FiniteStep(double X) {
  if (!std::isfinite(X)) throw EMathError();
  return X;
}

// The matrix an operation writes into: Self when it is general and NewMatrix is clear (Made
// stays empty), else a new general copy held in Made.
TqxMatrix& Target(TqxMatrix& Self, bool NewMatrix, std::unique_ptr<TqxMatrix>& Made) {
  if (!NewMatrix && Self.GetKind() == mkGeneral) return Self;
  Made = Self.Copy(mkGeneral);
  return *Made;
}

// The name of row i whatever the kind: a diagonal matrix names no rows; the generated kinds keep
// a list of their own; the others name their stored rows.
std::string RowNameOf(const TqxMatrix& M, int i) {
  switch (DispatchKind(M)) {
    case mkDiagonal: return {};
    case mkVandermonde:
    case mkToeplitz: return M.GetRowName(i);
    default: return i <= M.RowCount() ? M.GetRowName(i) : std::string();
  }
}

// Column j's name, or "Col" + j when the matrix keeps no name for it.
std::string ColNameOr(const TqxMatrix& M, int j, int DefaultPos) {
  const std::vector<std::string>* Names = M.GetColNames();
  if (Names && j >= 1 && j <= static_cast<int>(Names->size())) return (*Names)[static_cast<std::size_t>(j - 1)];
  return "Col" + std::to_string(DefaultPos);
}

// The positions held by an index vector, each a whole number of 1..Limit; false when one is not.
bool ReadIndexes(const TqxVec& Idx, int Limit, std::vector<int>& Out) {
  Out.clear();
  for (int k = 1; k <= Idx.GetLen(); ++k) {
    const double X = Idx.Get(k);
    if (!(X >= 1.0 && X <= static_cast<double>(Limit)) || X != std::trunc(X)) return false;
    Out.push_back(static_cast<int>(X));
  }
  return true;
}

// A new general matrix of NRows + dr rows and NCols + dc columns holding A's elements shifted
// down by Top rows and right by Left columns, with A's name and row names; the column names are
// A's, shifted, and "Col" + position for the new columns.
std::unique_ptr<TqxGeneral> Widened(const TqxMatrix& A, int dr, int dc, int Top, int Left) {
  const int n = A.GetNRows(), m = A.GetNCols();
  auto R = std::make_unique<TqxGeneral>(n + dr, m + dc);
  if (!A.GetName().empty()) R->SetName(A.GetName());
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) R->Set(i + Top, j + Left, A.Get(i, j));
    const std::string Name = RowNameOf(A, i);
    if (!Name.empty()) R->SetRowName(i + Top, Name);
  }
  if (A.HasColNames() && m + dc > 0) {
    std::vector<std::string> Names;
    for (int j = 1; j <= m + dc; ++j) {
      const int Src = j - Left;
      Names.push_back(Src >= 1 && Src <= m ? ColNameOr(A, Src, j) : "Col" + std::to_string(j));
    }
    R->SetColNames(std::move(Names));
  }
  return R;
}

// All n·m elements row by row, whatever the kind stores (a diagonal's AsVector is its diagonal).
std::unique_ptr<TqxDFVec> AllElements(const TqxMatrix& M) {
  auto V = TqxDFVec::Create(M.GetNRows() * M.GetNCols());
  double* Out = V->Data();
  for (int i = 1; i <= M.GetNRows(); ++i)
    for (int j = 1; j <= M.GetNCols(); ++j) *Out++ = M.Get(i, j);
  return V;
}

// Writes the elements of V row by row into R.
void FillRowByRow(TqxMatrix& R, const TqxVec& V) {
  int k = 0;
  for (int i = 1; i <= R.GetNRows(); ++i)
    for (int j = 1; j <= R.GetNCols(); ++j) R.Set(i, j, V.Get(++k));
}

}  // namespace

// ---- Element functions ------------------------------------------------------------------------

void ApplyElemFunction(std::uint8_t Code, TqxMatrix& M) {
  const int n = M.GetNRows(), m = M.GetNCols();
  if (Code == ElemFuncRunningSum) {
    double S = 0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= m; ++j) {
        S = ScalarAdd(S, M.Get(i, j));
        M.Set(i, j, S);
      }
    return;
  }
  const TScalarFunction F = ScalarFunction(Code);
  if (!F) return;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) M.Set(i, j, F(M.Get(i, j)));
}

std::unique_ptr<TqxMatrix> TqxMatrix::ElemFunction(std::uint8_t Code, bool NewMatrix) {
  std::unique_ptr<TqxMatrix> Made;
  // A special kind cannot hold f of the elements it does not store (f(0) off a diagonal), so it
  // always works on a general copy.
  ApplyElemFunction(Code, Target(*this, NewMatrix, Made));
  return Made;
}

// ---- Submatrices and joins --------------------------------------------------------------------

std::unique_ptr<TqxMatrix> TqxMatrix::SubMatrix(const TqxVec& RowIdx, const TqxVec& ColIdx) const {
  std::vector<int> Rws, Cls;
  if (!ReadIndexes(RowIdx, GetNRows(), Rws) || !ReadIndexes(ColIdx, GetNCols(), Cls)) return nullptr;
  const int r = static_cast<int>(Rws.size()), c = static_cast<int>(Cls.size());
  auto R = std::make_unique<TqxGeneral>(r, c);
  for (int k = 1; k <= r; ++k)
    for (int l = 1; l <= c; ++l)
      R->Set(k, l, Get(Rws[static_cast<std::size_t>(k - 1)], Cls[static_cast<std::size_t>(l - 1)]));
  if (HasColNames() && c > 0) {
    std::vector<std::string> Names;
    for (int l = 1; l <= c; ++l) Names.push_back(ColNameOr(*this, Cls[static_cast<std::size_t>(l - 1)], l));
    R->SetColNames(std::move(Names));
  }
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::SymSubMatrix(int From, int Count) const {
  if (From < 1 || From > GetNRows()) return nullptr;
  // The block stays inside the matrix on both sides, so a rectangular matrix gives no reads
  // past its last column.
  const int Order = std::max(0, std::min({GetNRows() - From + 1, GetNCols() - From + 1, Count}));
  std::unique_ptr<TqxMatrix> R = NewMatrixOfKind(mkSymmetric, Order);
  for (int i = 1; i <= Order; ++i)
    for (int j = 1; j <= i; ++j) R->Set(i, j, Get(From + i - 1, From + j - 1));
  if (HasColNames() && Order > 0) {
    std::vector<std::string> Names;
    for (int k = 1; k <= Order; ++k) Names.push_back(ColNameOr(*this, From + k - 1, k));
    for (int k = 1; k <= Order; ++k) R->SetRowName(k, Names[static_cast<std::size_t>(k - 1)]);
    R->SetColNames(std::move(Names));
  }
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::AppendRows(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!ShapeFits(GetNCols() == B.GetNCols(), ErrCode)) return nullptr;
  std::unique_ptr<TqxMatrix> R = Copy(mkGeneral);
  for (int i = 1; i <= B.GetNRows(); ++i) {
    auto Row = TqxDFVec::Create(B.GetNCols());
    for (int j = 1; j <= B.GetNCols(); ++j) Row->Set(j, B.Get(i, j));
    Row->Name = RowNameOf(B, i);
    R->Add(std::move(Row));
  }
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::AppendCols(const TqxMatrix& B, std::int16_t& ErrCode) const {
  if (!ShapeFits(GetNRows() == B.GetNRows(), ErrCode)) return nullptr;
  const int m = GetNCols(), mb = B.GetNCols();
  std::unique_ptr<TqxGeneral> R = Widened(*this, 0, mb, 0, 0);
  for (int i = 1; i <= GetNRows(); ++i)
    for (int j = 1; j <= mb; ++j) R->Set(i, m + j, B.Get(i, j));
  if (HasColNames() && m + mb > 0) {
    std::vector<std::string> Names = *R->GetColNames();
    for (int j = 1; j <= mb; ++j)
      Names[static_cast<std::size_t>(m + j - 1)] = ColNameOr(B, j, m + j);
    R->SetColNames(std::move(Names));
  }
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::AddScalarRow(bool AtTop, double X) const {
  std::unique_ptr<TqxGeneral> R = Widened(*this, 1, 0, AtTop ? 1 : 0, 0);
  const int New = AtTop ? 1 : GetNRows() + 1;
  for (int j = 1; j <= GetNCols(); ++j) R->Set(New, j, X);
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::AddScalarCol(bool AtLeft, double X) const {
  std::unique_ptr<TqxGeneral> R = Widened(*this, 0, 1, 0, AtLeft ? 1 : 0);
  const int New = AtLeft ? 1 : GetNCols() + 1;
  for (int i = 1; i <= GetNRows(); ++i) R->Set(i, New, X);
  return R;
}

std::unique_ptr<TqxMatrix> TqxMatrix::AddVecRow(std::unique_ptr<TqxDFVec>& v, bool NewMatrix, bool AtTop,
                                                std::int16_t& ErrCode) {
  if (!ShapeFits(v && v->GetLen() == GetNCols(), ErrCode)) return nullptr;
  std::unique_ptr<TqxMatrix> Made;
  TqxMatrix& R = Target(*this, NewMatrix, Made);
  if (AtTop)
    R.Insert(1, std::move(v));
  else
    R.Add(std::move(v));
  return Made;
}

std::unique_ptr<TqxMatrix> TqxMatrix::AddVecCol(const TqxVec& v, bool AtLeft, std::int16_t& ErrCode) const {
  if (!ShapeFits(v.GetLen() == GetNRows(), ErrCode)) return nullptr;
  std::unique_ptr<TqxGeneral> R = Widened(*this, 0, 1, 0, AtLeft ? 1 : 0);
  const int New = AtLeft ? 1 : GetNCols() + 1;
  for (int i = 1; i <= GetNRows(); ++i) R->Set(i, New, v.Get(i));
  if (!v.Name.empty()) R->SetColName(New, v.Name);
  return R;
}

// ---- Ranks, sorted elements and comparisons ---------------------------------------------------

std::unique_ptr<TqxMatrix> TqxMatrix::Ranks(bool NewMatrix) {
  const std::unique_ptr<TqxDFVec> Rk = AllElements(*this)->Ranks();
  std::unique_ptr<TqxMatrix> Made;
  FillRowByRow(Target(*this, NewMatrix, Made), *Rk);
  return Made;
}

std::unique_ptr<TqxMatrix> TqxMatrix::SortRanks(bool NewMatrix, bool Ascending) {
  const std::unique_ptr<TqxDFVec> Rk = AllElements(*this)->SortRanks(Ascending, true);
  std::unique_ptr<TqxMatrix> Made;
  FillRowByRow(Target(*this, NewMatrix, Made), *Rk);
  return Made;
}

std::unique_ptr<TqxMatrix> TqxMatrix::SortElements(bool Ascending) const {
  const std::unique_ptr<TqxDFVec> V = AllElements(*this);
  V->QuickSort(Ascending);
  auto R = std::make_unique<TqxGeneral>(GetNRows(), GetNCols());
  if (!GetName().empty()) R->SetName(GetName());
  FillRowByRow(*R, *V);
  return R;
}

bool TqxMatrix::AllCompare(std::uint8_t Op, double X) const {
  if (Op < 5 || Op > 10 || GetNRows() == 0 || GetNCols() == 0) return false;
  const TScalarOperator F = ScalarOperator(Op);
  for (int i = 1; i <= GetNRows(); ++i)
    for (int j = 1; j <= GetNCols(); ++j)
      if (F(X, Get(i, j)) != 1.0) return false;
  return true;
}

bool TqxMatrix::AnyCompare(std::uint8_t Op, double X) const {
  if (Op < 5 || Op > 10) return false;
  const TScalarOperator F = ScalarOperator(Op);
  for (int i = 1; i <= GetNRows(); ++i)
    for (int j = 1; j <= GetNCols(); ++j)
      if (F(X, Get(i, j)) == 1.0) return true;
  return false;
}

std::unique_ptr<TqxDFVec> TqxMatrix::ElementsToVector() const { return AllElements(*this); }

// ---- Reduced row echelon form -----------------------------------------------------------------

int TqxMatrix::PivotRow(int i, int j) const {
  int Best = i;
  double Largest = i <= GetNRows() ? std::fabs(Get(i, j)) : 0.0;
  for (int r = i + 1; r <= GetNRows(); ++r) {
    const double a = std::fabs(Get(r, j));
    if (a > Largest) {
      Largest = a;
      Best = r;
    }
  }
  return Best;
}

std::unique_ptr<TqxMatrix> TqxMatrix::Echelon(bool NewMatrix) {
  std::unique_ptr<TqxMatrix> Made;
  TqxMatrix& R = Target(*this, NewMatrix, Made);
  const int n = R.GetNRows(), m = R.GetNCols();
  // Row p takes the pivot of the lead column; a lead column with nothing usable in rows p..n is
  // passed over without using up row p. Every column before the lead is then zero in rows p..n,
  // so each row operation starts at the lead column.
  int p = 1;
  for (int Lead = 1; Lead <= m && p <= n; ++Lead) {
    const int r = R.PivotRow(p, Lead);
    if (std::fabs(R.Get(r, Lead)) < EchelonTol) {
      // Rounding residues below the tolerance are zeros of the form: clearing them leaves the
      // rows past the rank exactly zero.
      for (int q = p; q <= n; ++q) R.Set(q, Lead, 0.0);
      continue;
    }
    if (r != p) R.Exchange(p, r);
    const double Pivot = R.Get(p, Lead);
    for (int c = Lead + 1; c <= m; ++c) R.Set(p, c, FiniteStep(R.Get(p, c) / Pivot));
    R.Set(p, Lead, 1.0);
    for (int q = 1; q <= n; ++q) {
      const double f = q == p ? 0.0 : R.Get(q, Lead);
      if (f == 0.0) continue;
      for (int c = Lead + 1; c <= m; ++c) R.Set(q, c, FiniteStep(R.Get(q, c) - f * R.Get(p, c)));
      R.Set(q, Lead, 0.0);
    }
    ++p;
  }
  return Made;
}
