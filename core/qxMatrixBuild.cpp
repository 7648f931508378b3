#include "qxMatrixBuild.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "qxConstTypes.h"
#include "qxDiagonal.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMatrixProd.h"
#include "qxStopRequest.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"

namespace {

constexpr std::int16_t BuildImproperDims = 501;
// Pivot tolerance of the Cholesky factor of R and of its inverse (absolute).
constexpr double CholeskyTol = 1.0E-8;

// M as a general matrix: itself when it is one, else a general copy.
std::unique_ptr<TqxGeneral> AsGeneral(std::unique_ptr<TqxMatrix> M) {
  if (auto* G = dynamic_cast<TqxGeneral*>(M.get()); G && M->GetKind() == mkGeneral) {
    static_cast<void>(M.release());
    return std::unique_ptr<TqxGeneral>(G);
  }
  std::unique_ptr<TqxMatrix> C = M->Copy(mkGeneral);
  return std::unique_ptr<TqxGeneral>(static_cast<TqxGeneral*>(C.release()));
}

}  // namespace

// ---- Builders -----------------------------------------------------------------------------------

std::unique_ptr<TqxGeneral> MakeIdentity(int N) {
  auto R = std::make_unique<TqxGeneral>(N, N);
  for (int i = 1; i <= N; ++i) R->Set(i, i, 1.0);
  return R;
}

std::unique_ptr<TqxGeneral> MakeHilbert(int N) {
  auto R = std::make_unique<TqxGeneral>(N, N);
  for (int i = 1; i <= N; ++i) {
    double* Row = R->RowNumbers(i);
    for (int j = 1; j <= N; ++j) Row[j - 1] = static_cast<double>(1.0L / (static_cast<long double>(i) + j - 1));
  }
  return R;
}

std::unique_ptr<TqxMatrix> MakeConstMatrix(int NRows, int NCols, std::uint8_t Kind, double Value) {
  std::unique_ptr<TqxMatrix> R;
  if (Kind == mkGeneral)
    R = std::make_unique<TqxGeneral>(NRows, NCols);
  else if (Kind == mkSymmetric || Kind == mkDiagonal || Kind == mkTriangular)
    R = NewMatrixOfKind(Kind, NRows);
  else
    return nullptr;
  // Straight into the stored rows: each kind stores exactly the elements that take the value.
  for (int i = 1; i <= R->RowCount(); ++i) std::fill_n(R->RowNumbers(i), R->RowLength(i), Value);
  return R;
}

std::unique_ptr<TqxGeneral> VecsToMatrix(std::unique_ptr<TqxDFVec>& a, std::unique_ptr<TqxDFVec>& b,
                                         std::int16_t& ErrCode) {
  ErrCode = 0;
  if (!a || !b || a->GetLen() != b->GetLen()) {
    ErrCode = BuildImproperDims;
    return nullptr;
  }
  auto R = std::make_unique<TqxGeneral>(0, a->GetLen());
  R->Add(std::move(a));
  R->Add(std::move(b));
  return R;
}

std::unique_ptr<TqxGeneral> RandomizeTreatments(int N) {
  auto R = std::make_unique<TqxGeneral>(2, N);
  R->SetRowName(1, "ValUnif");
  R->SetRowName(2, "Unidades");
  for (int i = 1; i <= N; ++i) R->SetColName(i, "Trat" + std::to_string(i));
  R->SetColWidth(7);
  R->SetPrecision(3);
  TqxLinear Generator;
  TqxDFVec Work(N);
  for (int i = 1; i <= N; ++i) {
    const double u = Generator.NextUniform();
    Work.Set(i, u);
    R->Set(1, i, u);
  }
  // The k-th smallest value's treatment goes to unit k.
  const std::unique_ptr<TqxLIVec> Index = Work.QuickSortIndex(true);
  for (int k = 1; k <= N; ++k) R->Set(2, Index->GetInt(k), k);
  return R;
}

std::unique_ptr<TqxMatrix> MatrixPower(const TqxMatrix& A, int n, std::int16_t& ErrCode) {
  ErrCode = 0;
  if (A.GetNRows() != A.GetNCols() || n < 0) {
    ErrCode = BuildImproperDims;
    return nullptr;
  }
  if (n == 0) return MakeIdentity(A.GetNRows());
  // A data set computes as a general matrix; a kind that cannot copy itself does too.
  auto CopyOf = [](const TqxMatrix& M) {
    std::unique_ptr<TqxMatrix> C = M.Copy(DispatchKind(M));
    return C ? std::move(C) : M.Copy(mkGeneral);
  };
  // Base runs through A, A^2, A^4, ...; R gathers the powers of the exponent's set bits. Powers
  // of one matrix commute, so the order of the factors changes only the rounding.
  std::unique_ptr<TqxMatrix> Base = CopyOf(A);
  std::unique_ptr<TqxMatrix> R;
  if (!Base) return nullptr;
  for (unsigned Bits = static_cast<unsigned>(n);;) {
    if (Bits & 1u) {
      if (R) {
        CheckStopRequest();
        R = R->Mult(*Base, ErrCode);
        if (!R) return nullptr;
      } else {
        R = Bits == 1u ? std::move(Base) : CopyOf(*Base);
      }
    }
    Bits >>= 1;
    if (Bits == 0) break;
    CheckStopRequest();
    Base = Base->Mult(*Base, ErrCode);
    if (!Base) return nullptr;
  }
  return R;
}

void EigenInvRH(const TqxSymmetric& H, const TqxSymmetric& R, std::unique_ptr<TqxGeneral>& Vectors,
                std::unique_ptr<TqxDiagonal>& Values, int& Rank, double Tol) {
  // Inv(R)·H = L'^-1 (L^-1 H L'^-1) L' with R = L L': the middle matrix is symmetric, and its
  // eigenvectors g give those of Inv(R)·H as L'^-1 g.
  std::unique_ptr<TqxMatrix> Work = R.Copy(mkSymmetric);
  const std::unique_ptr<TqxTriangular> L = static_cast<TqxSymmetric&>(*Work).Cholesky(Rank, true, CholeskyTol);
  if (Rank != R.GetNRows()) return;
  std::int16_t Err = 0;
  L->Inv(Err, CholeskyTol);
  if (Err != 0) return;
  std::unique_ptr<TqxMatrix> M = H.ProdBABt(*L, Err);
  if (Err != 0 || !M) return;
  std::unique_ptr<TqxGeneral> G = AsGeneral(std::move(M));
  std::unique_ptr<TqxDiagonal> Vals;
  int EigenRank = 0;
  G->Eigen(Vals, true, EigenRank, true, Tol, Err);
  if (Err != 0) return;
  std::unique_ptr<TqxMatrix> V = L->ProdAtB(*G, Err);
  if (Err != 0 || !V) return;
  Vectors = AsGeneral(std::move(V));
  Values = std::move(Vals);
  Rank = EigenRank;
}

std::unique_ptr<TqxGeneral> MakeEigenReport(const TqxMatrix& Values, int Rank) {
  const int N = Values.GetNRows();
  long double S = 0;
  for (int i = 1; i <= std::min(Rank, N); ++i) S += Values.Get(i, i);
  // The proportions divide by S: no sum, no table.
  if (S == 0 || !std::isfinite(S)) throw EMathError();
  auto R = std::make_unique<TqxGeneral>(N, 4);
  R->SetName("Autoval");
  R->SetMLab("Autovalores de Inv(R)*H");
  R->SetColName(1, "Auto_Valor");
  R->SetColName(2, "Diferenca");
  R->SetColName(3, "Proporcao");
  R->SetColName(4, "Prop_Acum");
  double Cum = 0;
  for (int i = 1; i <= N; ++i) {
    R->SetRowName(i, std::to_string(i));
    R->Set(i, 1, Values.Get(i, i));
    R->Set(i, 2, i == 1 ? MissValue : R->Get(i - 1, 1) - R->Get(i, 1));
    const double Prop = static_cast<double>(R->Get(i, 1) / S);
    R->Set(i, 3, Prop);
    Cum += Prop;
    R->Set(i, 4, Cum);
  }
  return R;
}

// ---- Contrast checks ----------------------------------------------------------------------------

bool ColSumsToZero(const TqxMatrix& A, int j) {
  double Sum = 0;
  for (int s = 1; s <= A.GetNRows(); ++s) Sum += A.Get(s, j);
  return FloatEquals(Sum, 0.0);
}

bool ColsSumToZero(const TqxMatrix& A, int& Index) {
  Index = 0;
  for (int j = 1; j <= A.GetNCols(); ++j)
    if (!ColSumsToZero(A, j)) {
      Index = j;
      return false;
    }
  return true;
}

bool ColsOrthogonal(const TqxMatrix& A, int& i, int& j) {
  const int m = A.GetNCols();
  // A single column is no pair: callers that accept it say so themselves.
  if (m < 2) return false;
  for (i = 1; i <= m - 1; ++i)
    for (j = i + 1; j <= m; ++j) {
      long double S = 0;
      for (int s = 1; s <= A.GetNRows(); ++s) S += static_cast<long double>(A.Get(s, i)) * A.Get(s, j);
      if (!FloatEquals(static_cast<double>(S), 0.0)) return false;
    }
  // The loops leave the indexes one past the last pair tested.
  i = m - 1;
  j = m;
  return true;
}

bool ColsWOrthogonal(const TqxMatrix& A, const TqxVec& w, int a, int b) {
  long double S = 0;
  for (int s = 1; s <= A.GetNRows(); ++s) {
    const double ws = w.Get(s);
    if (ws == 0) throw EMathError();
    S += static_cast<long double>(A.Get(s, a)) * A.Get(s, b) / ws;
  }
  if (!std::isfinite(S)) throw EMathError();
  return FloatEquals(static_cast<double>(S), 0.0);
}
