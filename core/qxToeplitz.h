#pragma once
// The Toeplitz matrix, kind 5: constant along each diagonal, stored as v of 2N - 1 elements with
// element (i, j) = v(N - j + i): v(N) the main diagonal, v(N + k) the k-th below, v(N - k) above.
#include <cstdint>
#include <memory>

#include "qxGeneratedMatrix.h"

class TqxToeplitz : public TqxGeneratedMatrix {
public:
  // Order N over 2N - 1 zeros (no storage for N = 0); no row names.
  explicit TqxToeplitz(int N);

  std::string GetObjectClassName() const override;   // "TqxToeplitz"
  std::string GetBlockName() const override;         // "qxGeneral"
  std::string GetBlockDescription() const override;

  double Get(int i, int j) const override;
  // Stores v(N - j + i): the whole diagonal through (i, j) changes. Sets Modified.
  void Set(int i, int j, double Value) override;

  // "Tipo:    mtToeplitz", then the common header lines.
  void PrintHeader(std::vector<std::string>& Out) const override;

  // Kind 0: every element; 1, 3: the lower triangle; 2: the diagonal; 5: a copy of v; 4 and
  // others: nullptr. Row names go with kinds 0, 1, 3 and 5 when the matrix has them.
  std::unique_ptr<TqxMatrix> Copy(int Kind) const override;
  // The operation over v, so the result stays Toeplitz: a copy with NewMatrix, else in place
  // (empty result).
  std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                          bool NewMatrix) override;
  // Levinson's recursion, O(N²), for A·x = y with y = row 1 of B; x is appended to B as a new
  // row. A zero main diagonal or a singular leading minor gives 1105 and x as far as computed
  // (zeros beyond). B must be a row-stored (general) matrix of N columns with at least one row,
  // else 501 and B unchanged.
  void Solve(TqxMatrix& B, std::int16_t& ErrCode) override;

protected:
  int StorageLength(int N) const override { return 2 * N - 1; }
};

// Registers the maker of the empty Toeplitz matrix as kind 5 with the kind registry.
void RegisterToeplitzKind();
