#pragma once
// Lists of matrices, data sets and vectors, and the two decompositions that keep their factors
// in such a list: A = T D T' of a symmetric matrix (with the regression of one variable on the
// ones before it) and least squares by Householder triangularisation.
//
// Ownership: a list owns its items. The caller takes an item out with Take / TakeAs (its slot
// stays, empty, so the other items keep their indexes); an item taken outlives the list, and
// items never taken are freed with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "SysUtilsEx.h"

class TqxMatrix;
class TqxGeneral;
class TqxSymmetric;
class TqxTriangular;
class TqxDiagonal;
class TqxVec;
class TqxDFVec;

class TqxDataSets {
public:
  TqxDataSets() = default;
  virtual ~TqxDataSets();
  TqxDataSets(const TqxDataSets&) = delete;
  TqxDataSets& operator=(const TqxDataSets&) = delete;

  // Appends Obj; returns its index (0-based).
  int Add(std::unique_ptr<T_NRC_InterfacedObject> Obj);
  // Removes item i from the list and hands it to the caller; later items move down.
  std::unique_ptr<T_NRC_InterfacedObject> Delete(int i);
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // Item i, lent (nullptr for a slot whose item was taken). ERangeError outside 0..Count-1.
  T_NRC_InterfacedObject* GetItem(int i) const;
  // Obj takes slot i; the item there before is freed. ERangeError outside 0..Count-1.
  void SetItem(int i, std::unique_ptr<T_NRC_InterfacedObject> Obj);
  // Item i read as a matrix, a vector, or a given class: nullptr when it is not one.
  TqxMatrix* GetMatrix(int i) const;
  TqxVec* GetVec(int i) const;
  template <class T>
  T* GetAs(int i) const {
    return dynamic_cast<T*>(GetItem(i));
  }
  // Item i handed to the caller; its slot stays, empty. ERangeError outside 0..Count-1.
  std::unique_ptr<T_NRC_InterfacedObject> Take(int i);
  // The same for an item of class T; an item of another class stays and the result is empty.
  template <class T>
  std::unique_ptr<T> TakeAs(int i) {
    if (!GetAs<T>(i)) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(Take(i).release()));
  }

private:
  void CheckIndex(int i) const;
  std::vector<std::unique_ptr<T_NRC_InterfacedObject>> FItems;
};

// A list of result matrices; the base of the decompositions.
class TqxMatList : public TqxDataSets {};

// A = T D T' of the symmetric matrix A (lower triangle read), T unit lower triangular.
// Items: 0 "FatT" (triangular T), 1 "FatD" (diagonal D); when no pivot fell to the tolerance,
// 2 "L_Inv" (T^-1, triangular) and, when Resp > 0, 3 "TD_Cov" (symmetric of order Resp - 1,
// the inverse of A's leading block of that order).
class TqxTrDecomp : public TqxMatList {
public:
  // Decomposes A of order n with the pivot tolerance 1E-9 (absolute). Resp: the column of the
  // response (1..n), 0 for none; ERangeError outside 0..n. A non-square A gives ErrCode 501 and
  // no items. A is only read, during construction.
  TqxTrDecomp(const TqxMatrix& A, int Resp);

  int GetRank() const noexcept { return FRank; }       // n minus the pivots not above 1E-9
  int GetResp() const noexcept { return FResp; }
  // 0, 501 (A not square), or 1103 when Rank < n (then only FatT and FatD are made).
  std::int16_t GetErrCode() const noexcept { return FErrCode; }
  double GetTolerance() const noexcept { return FTolerance; }
  const TqxMatrix* GetSource() const noexcept { return FSource; }

  // Items 0..3; nullptr when not made or taken.
  TqxTriangular* FatT() const;
  TqxDiagonal* FatD() const;
  TqxTriangular* LInv() const;
  TqxSymmetric* Cov() const;

  // D(i, i) for 1 <= i <= n, else 0 (kept by the decomposition, so FatD may be taken).
  double DiagD(int i) const;
  // The coefficient of variable i in the regression of Resp on variables 1..Resp-1:
  // -L_Inv(Resp, i) for 0 < i < Resp, else 0 (0 also when L_Inv was not made).
  double Coef(int i) const;

private:
  void Factorize(const TqxMatrix& A);
  void ComputeCov(const TqxTriangular& L);
  TqxMatrix* ItemMatrix(int i) const;

  int FRank = 0;
  int FResp = 0;
  std::int16_t FErrCode = 0;
  double FTolerance = 1E-9;
  const TqxMatrix* FSource = nullptr;
  std::vector<double> FD;      // d(1..n) at index 0..n-1
  std::vector<double> FCoef;   // -L_Inv(Resp, i) at index i-1, i < Resp
};

// Least squares by Householder triangularisation of the data matrix A (N x M): columns
// 1..FirstResp-1 are the regressors, FirstResp..M the responses. A is transformed in place: its
// leading block holds R, the responses' first rows the rotated responses. With regressors, the
// decomposition keeps one copy of the data as given (N x M numbers) for Solve's refinement.
// Items: 0 and 1 work vectors of the Householder vectors' first elements and scale factors,
// 2 the regression and 3 the residual sums of squares (one per response), 4 "Solucao_MQ" after
// Solve.
class TqxHouseLSP : public TqxMatList {
public:
  // FirstResp outside 1..M+1, or an A of a kind that cannot hold the factor, is an ERangeError.
  // ErrCode 504 (no items, A partly transformed) when a Householder scale vanishes, the test
  // being |s + d b| <= N 2^-20: absolute, so it depends on the scale of the data.
  TqxHouseLSP(TqxMatrix& A, int FirstResp);

  int GetFirstResp() const noexcept { return FFirstResp; }
  std::int16_t GetErrCode() const noexcept { return FErrCode; }
  TqxMatrix* GetSource() const noexcept { return FSource; }

  // The solution (p x responses, "Solucao_MQ") by back substitution, as item 4 (replacing an
  // earlier one), then refined on the augmented system (solution and residual together, defects
  // in double-double, corrections from the same Householder factors): at most three steps, fewer
  // when a correction does not shrink. Nothing after a failure or after InvertR (R is gone
  // then). A must still live.
  void Solve();
  // Replaces R in A's leading block by the upper triangle of R^-1 R^-T = (X'X)^-1. Once only;
  // nothing after a failure.
  void InvertR();

  TqxGeneral* Solution() const;   // item 4; nullptr before Solve or when taken
  // Sum of squares of response j (1-based) explained by the regressors and left over.
  // ERangeError for j outside the responses or after a failure.
  double RegressionSS(int j) const;
  double ResidualSS(int j) const;

private:
  void Decompose();

  int FFirstResp = 1;
  std::int16_t FErrCode = 0;
  TqxMatrix* FSource = nullptr;
  bool FInverted = false;
  std::vector<double> FRegSS, FResSS;
  // The data as given (row-major, N x M; none without regressors) and each reflection's first
  // element u and scale h, kept for the refinement of the solution.
  std::unique_ptr<double[]> FData;
  std::vector<double> FU, FH;
};
