#pragma once
// The body shared by the matrix and data-set file targets: read the object file, and check that
// what loads saves, loads again and saves again to the same bytes.
#include "FuzzSupport.h"
#include "qxMatrix.h"
#include "qxTaggedStream.h"

namespace qxfuzz {

inline std::string SaveMatrix(TqxMatrix& M) {
  std::string Bytes;
  TqxStreamWriter Writer(Bytes);
  try {
    M.SaveToStream(Writer);
  } catch (const Exception& E) {
    Finding("a loaded matrix cannot be saved", E.Message());
  }
  return Bytes;
}

// What loaded saves, loads again and saves again to the same bytes.
inline void MatrixRoundTrip(TqxMatrix& M) {
  const std::string First = SaveMatrix(M);
  std::unique_ptr<TqxMatrix> Again;
  try {
    TqxStreamReader Reader(First);
    std::int16_t Err = 0;
    Again = TqxMatrix::LoadFromStream(Reader, Err);
    Check(Err == 0 && Again != nullptr, "a saved matrix does not load");
  } catch (const Exception& E) {
    Finding("a saved matrix does not load", E.Message());
  }
  Check(Again->GetKind() == M.GetKind() && Again->GetNRows() == M.GetNRows() && Again->GetNCols() == M.GetNCols(),
        "matrix kind or shape changed");
  Check(SaveMatrix(*Again) == First, "a saved matrix does not save again byte for byte");
}

inline void MatrixFileRoundTrip(std::string_view Bytes) {
  TNoticeReset Reset;
  std::unique_ptr<TqxMatrix> M;
  try {
    TqxStreamReader Reader(Bytes);
    std::int16_t Err = 0;
    M = TqxMatrix::LoadFromStream(Reader, Err);
    if (Err != 0) return;   // the file's read error
  } catch (const Exception&) {
    return;
  }
  Check(M != nullptr, "a matrix file read as nothing without an error");
  MatrixRoundTrip(*M);
}

}  // namespace qxfuzz
