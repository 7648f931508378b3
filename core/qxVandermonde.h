#pragma once
// The Vandermonde matrix, kind 4: element (i, j) = x(i)^(j-1), stored as x alone.
#include <cstdint>
#include <memory>

#include "qxGeneratedMatrix.h"

class TqxVandermonde : public TqxGeneratedMatrix {
public:
  // Order N over x = N zeros (no storage for N = 0); no row names.
  explicit TqxVandermonde(int N);

  std::string GetObjectClassName() const override;   // "TqxVandermonde"
  std::string GetBlockName() const override;         // "qxGeneral"
  std::string GetBlockDescription() const override;

  // 1 for j = 1, x(i) for j = 2, RealPower(x(i), j - 1) beyond (EMathError on overflow).
  double Get(int i, int j) const override;
  // Only column 2 holds a free value: Set(i, 2, v) makes x(i) = v. Any other column throws
  // Exception "Somente a coluna 2 de uma matriz de Vandermonde pode ser alterada" and stores
  // nothing.
  void Set(int i, int j, double Value) override;

  // "Tipo:    mtVandermonde", then the common header lines.
  void PrintHeader(std::vector<std::string>& Out) const override;

  // Kind 0: every element; 1, 3: the lower triangle; 2: the diagonal (no row names for these);
  // 4: a copy of x with the row names; 5 and others: nullptr.
  std::unique_ptr<TqxMatrix> Copy(int Kind) const override;
  // Always a new general matrix over every element.
  std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X,
                                          bool NewMatrix) override;
  // The transposed system of the classic O(N²) solver: w with sum over i of x(i)^(k-1)·w(i) = q(k),
  // k = 1..N, q = row 1 of B, appended to B as a new row. B must be a row-stored (general)
  // matrix of N columns with at least one row, else 501 and B unchanged. Equal values in x make
  // the system singular: EMathError, nothing appended.
  void Solve(TqxMatrix& B, std::int16_t& ErrCode) override;

protected:
  int StorageLength(int N) const override { return N; }
};

// Registers the maker of the empty Vandermonde matrix as kind 4 with the kind registry.
void RegisterVandermondeKind();
