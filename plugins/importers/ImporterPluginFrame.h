#pragma once
// What every importer plug-in keeps while it is loaded: counted references to the host's three
// factories, the host's status procedure, and the text of its last failure. A plug-in holds one
// static TqxImporterState; unloading the library destroys it, which releases the references.
// Nothing here ever throws.
#include <string>

#include "qxImporterPlugin.h"

class TqxImporterState {
public:
  IqxVectorFactory Vectors{nullptr, nullptr};
  IqxMatrixFactory Matrices{nullptr, nullptr};
  IqxDataSetFactory DataSets{nullptr, nullptr};
  TImportStatusProc Status = nullptr;

  TqxImporterState() = default;
  TqxImporterState(const TqxImporterState&) = delete;
  TqxImporterState& operator=(const TqxImporterState&) = delete;
  ~TqxImporterState() { ReleaseFactories(); }

  // Takes references to the new factories first (the host may hand the same ones again), then
  // releases the old ones.
  void SetFactories(IqxVectorFactory V, IqxMatrixFactory M, IqxDataSetFactory D) noexcept {
    if (V.Table != nullptr) V.Table->AddRef(V.Self);
    if (M.Table != nullptr) M.Table->AddRef(M.Self);
    if (D.Table != nullptr) D.Table->AddRef(D.Self);
    ReleaseFactories();
    Vectors = V;
    Matrices = M;
    DataSets = D;
  }
  // Releases the kept references: data-set factory first, then the matrix and the vector factory.
  void ReleaseFactories() noexcept {
    if (DataSets.Table != nullptr) DataSets.Table->Release(DataSets.Self);
    if (Matrices.Table != nullptr) Matrices.Table->Release(Matrices.Self);
    if (Vectors.Table != nullptr) Vectors.Table->Release(Vectors.Self);
    DataSets = {nullptr, nullptr};
    Matrices = {nullptr, nullptr};
    Vectors = {nullptr, nullptr};
  }
  // Keeps Message as the failure Import returns; valid until the next failure.
  const char* Fail(const char* Message) noexcept {
    try {
      FError = Message != nullptr ? Message : "";
      return FError.c_str();
    } catch (...) {
      return "Memória insuficiente";
    }
  }

private:
  std::string FError;
};
