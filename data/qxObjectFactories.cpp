/*
 * Turns calls made through C function tables into checked C++ operations that build one vector,
 * matrix or data set at a time. A table entry casts its opaque pointer back to the factory, and
 * those that build, fill or publish run under Guard, where exceptions stop. The create operations
 * check sizes, finish the object in a local pointer and only then replace FBuilt; the setters
 * reach it through Object, which raises when nothing is built. Publish checks for an object, then
 * DoPublish checks the hook before it moves FBuilt out.
 */
#include "qxObjectFactories.h"

#include <algorithm>
#include <new>

#include "qxCodePage.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDiagonal.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxSymmetric.h"
#include "qxToeplitz.h"
#include "qxTriangular.h"
#include "qxVandermonde.h"
#include "qxVec.h"

namespace {

const char* const NothingBuilt = "Nenhum objeto foi criado";
const char* const NoHost = "A fábrica de objetos não está mais ligada ao programa";

[[noreturn]] void RaiseRange(const std::string& What, std::int64_t Value) {
  throw ERangeError(What + " inválido: " + std::to_string(Value));
}

// A count a plug-in asked for, checked before anything is allocated.
void CheckCount(const char* What, std::int64_t Count) {
  // Both bounds are accepted: 0 gives an empty object and 67108864 (2^26) still passes, one more
  // raises.
  if (Count < 0 || Count > MaxFactoryElements) RaiseRange(What, Count);
}

// A column count (each column also carries a name, so the limit is lower).
void CheckColumns(std::int64_t Count) {
  if (Count < 0 || Count > MaxFactoryColumns) RaiseRange("Número de colunas", Count);
}

// An 8-bit attribute of a column, checked explicitly (a plain conversion would wrap).
std::uint8_t ByteAttribute(const char* What, std::int32_t Value) {
  // 256 would wrap to 0 and -1 to 255 in the cast below, so both raise instead.
  if (Value < 0 || Value > 255) RaiseRange(What, Value);
  return static_cast<std::uint8_t>(Value);
}

// ---- The C tables: each entry finds its factory and runs the operation under Guard ----------

template <class T> T& Self(void* P) { return *static_cast<T*>(P); }

template <class T> std::int32_t TableAddRef(void* P) { return Self<T>(P).AddRef(); }
template <class T> std::int32_t TableRelease(void* P) { return Self<T>(P).Release(); }
template <class T> std::int32_t TablePublish(void* P) {
  T& F = Self<T>(P);
  return F.Guard([&] { F.Publish(); });
}
// Hands out the factory's own buffer, not a copy: the next guarded call rewrites it and the last
// Release frees it, so a caller that needs the text longer must copy it.
template <class T> const char* TableLastError(void* P) { return Self<T>(P).LastError().c_str(); }

// The initialisers of the three tables are positional, so their order has to follow the
// declarations in qxImporterPlugin.h.
const IqxVectorFactoryTable VectorTable = {
    &TableAddRef<TqxVectorFactory>,
    &TableRelease<TqxVectorFactory>,
    &TablePublish<TqxVectorFactory>,
    [](void* P, const char* Name, std::int32_t Kind, std::int32_t Length) {
      auto& F = Self<TqxVectorFactory>(P);
      // The text is converted inside the lambda, so running out of memory there is reported by
      // Guard too; the temporary string outlives the call that views it.
      return F.Guard([&] { F.CreateVector(FactoryText(Name), Kind, Length); });
    },
    [](void* P, std::int32_t Index, double Value) {
      auto& F = Self<TqxVectorFactory>(P);
      return F.Guard([&] { F.SetValue(Index, Value); });
    },
    &TableLastError<TqxVectorFactory>,
};

const IqxMatrixFactoryTable MatrixTable = {
    &TableAddRef<TqxImportMatrixFactory>,
    &TableRelease<TqxImportMatrixFactory>,
    &TablePublish<TqxImportMatrixFactory>,
    [](void* P, const char* Name, const char* Label, std::int32_t Kind, std::int32_t Rows, std::int32_t Cols) {
      auto& F = Self<TqxImportMatrixFactory>(P);
      return F.Guard([&] { F.CreateMatrix(FactoryText(Name), FactoryText(Label), Kind, Rows, Cols); });
    },
    [](void* P, std::int32_t Index, const char* Name) {
      auto& F = Self<TqxImportMatrixFactory>(P);
      return F.Guard([&] { F.SetColumnName(Index, FactoryText(Name)); });
    },
    [](void* P, std::int32_t Row, std::int32_t Col, double Value) {
      auto& F = Self<TqxImportMatrixFactory>(P);
      return F.Guard([&] { F.SetValue(Row, Col, Value); });
    },
    &TableLastError<TqxImportMatrixFactory>,
};

const IqxDataSetFactoryTable DataSetTable = {
    &TableAddRef<TqxDataSetFactory>,
    &TableRelease<TqxDataSetFactory>,
    &TablePublish<TqxDataSetFactory>,
    [](void* P, const char* Name, const char* Label) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] { F.CreateDataSet(FactoryText(Name), FactoryText(Label)); });
    },
    [](void* P, const char* Name, const char* Label, std::int32_t Kind, std::int32_t Size, std::int32_t Precision) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] { F.AddColumn(FactoryText(Name), FactoryText(Label), Kind, Size, Precision); });
    },
    [](void* P, const char* Level, double Value) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] { F.AddLevel(FactoryText(Level), Value); });
    },
    [](void* P, std::int32_t* Row) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] {
        const std::int32_t N = F.AddRow();
        // Row is optional, and is written only after AddRow succeeded, so a failed call leaves the
        // caller's number untouched.
        if (Row != nullptr) *Row = N;
      });
    },
    [](void* P, const char* Name) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] { F.SetRowName(FactoryText(Name)); });
    },
    [](void* P, std::int32_t Col, double Value) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] { F.SetCellValue(Col, Value); });
    },
    [](void* P, std::int32_t Col, const char* Text) {
      auto& F = Self<TqxDataSetFactory>(P);
      return F.Guard([&] { F.SetCellText(Col, FactoryText(Text)); });
    },
    &TableLastError<TqxDataSetFactory>,
};

}  // namespace

std::string FactoryText(const char* Text) { return Text == nullptr ? std::string() : BytesToUtf8(Text); }

// ---- TqxObjectFactory -----------------------------------------------------------------------------

TqxObjectFactory::~TqxObjectFactory() = default;

std::int32_t TqxObjectFactory::AddRef() noexcept { return ++FRefCount; }

std::int32_t TqxObjectFactory::Release() noexcept {
  // N is a copy because FRefCount is gone once the factory deletes itself. Create gives 1, an
  // AddRef 2, and two Releases return 1 and then 0, the second freeing it.
  const std::int32_t N = --FRefCount;
  if (N == 0) delete this;
  return N;
}

void TqxObjectFactory::CheckBuilt() const {
  if (!HasBuilt()) throw Exception(NothingBuilt);
}

void TqxObjectFactory::CheckHooked(bool Hooked) {
  if (!Hooked) throw Exception(NoHost);
}

void TqxObjectFactory::Publish() {
  CheckBuilt();
  DoPublish();
}

std::int32_t TqxObjectFactory::Guard(const std::function<void()>& Op) noexcept {
  try {
    FLastError.clear();
    Op();
    return qxImportOk;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to stand first to give this text
    // instead of the library's own.
    FLastError = "Memória insuficiente";
  } catch (const std::exception& E) {
    FLastError = E.what();
  } catch (...) {
    FLastError = "Erro desconhecido";
  }
  return qxImportFailed;
}

// ---- TqxVectorFactory -------------------------------------------------------------------------------

TqxVectorFactory::TqxVectorFactory(THook OnPublish) : TqxFactoryOf(std::move(OnPublish)) {}

TqxVectorFactory::~TqxVectorFactory() = default;

TqxVectorFactory* TqxVectorFactory::Create(THook OnPublish) { return new TqxVectorFactory(std::move(OnPublish)); }

// No reference is added here: the result is usable only while somebody holds one, so a plug-in
// that keeps it calls AddRef.
IqxVectorFactory TqxVectorFactory::Interface() noexcept { return {this, &VectorTable}; }

void TqxVectorFactory::CreateVector(std::string_view Name, std::int32_t Kind, std::int32_t Length) {
  CheckCount("Tamanho de vetor", Length);
  // The vector is finished in V before it replaces FBuilt, so a failed check or allocation leaves
  // the earlier vector under construction.
  std::unique_ptr<TqxVec> V;
  switch (Kind) {
    case 0: V = std::make_unique<TqxSFVec>(Length); break;
    case 2: V = std::make_unique<TqxSIVec>(Length); break;
    case 3: V = std::make_unique<TqxLIVec>(Length); break;
    default: V = TqxDFVec::Create(Length); break;
  }
  V->Name = Name;
  FBuilt = std::move(V);
}

void TqxVectorFactory::SetValue(std::int32_t Index, double Value) {
  // Object raises when nothing is built, whatever the index. An index outside the vector is then
  // skipped quietly: with length 3, an Index of 0 or 4 still returns qxImportOk through the table.
  TqxVec& V = Object();
  if (Index >= 1 && Index <= V.GetLen()) V.Set(Index, Value);
}

void TqxVectorFactory::DoPublish() {
  // Must come before the move, so that a factory without a hook keeps its vector.
  CheckHooked(Hooked());
  // From here on FBuilt is empty, and a second Publish raises until a new vector is created.
  std::unique_ptr<TqxVec> V = std::move(FBuilt);
  std::unique_ptr<TqxDFVec> D;
  if (dynamic_cast<TqxDFVec*>(V.get()) != nullptr) {
    D.reset(static_cast<TqxDFVec*>(V.release()));
  } else {
    D = TqxDFVec::Create(V->GetLen());
    for (int I = 1; I <= V->GetLen(); ++I) D->Set(I, V->Get(I));
    D->Name = V->Name;
  }
  Hand(std::move(D));
}

// ---- TqxImportMatrixFactory -------------------------------------------------------------------------------

TqxImportMatrixFactory::TqxImportMatrixFactory(THook OnPublish) : TqxFactoryOf(std::move(OnPublish)) {}

TqxImportMatrixFactory::~TqxImportMatrixFactory() = default;

TqxImportMatrixFactory* TqxImportMatrixFactory::Create(THook OnPublish) { return new TqxImportMatrixFactory(std::move(OnPublish)); }

IqxMatrixFactory TqxImportMatrixFactory::Interface() noexcept { return {this, &MatrixTable}; }

void TqxImportMatrixFactory::CreateMatrix(std::string_view Name, std::string_view Label, std::int32_t Kind,
                                    std::int32_t Rows, std::int32_t Cols) {
  const bool Square = Kind >= mkSymmetric && Kind <= mkToeplitz;
  // This has to come before the product: a negative Cols squared would look like a valid count, as
  // -3 * -3 = 9.
  CheckColumns(Cols);
  if (Square) {
    // The full square is counted for each of these kinds, in 64 bits because 65536 * 65536 = 2^32
    // does not fit in 32. The largest order is 8192, as 8192 * 8192 = 2^26.
    CheckCount("Ordem da matriz", std::int64_t{Cols} * Cols);
  } else {
    // Rows is checked alone since with Cols 0 the product below would be 0 for a negative Rows
    // too.
    CheckCount("Número de linhas", Rows);
    CheckCount("Tamanho da matriz", std::int64_t{Rows} * Cols);
  }
  std::unique_ptr<TqxMatrix> M;
  switch (Kind) {
    case mkSymmetric: M = std::make_unique<TqxSymmetric>(Cols); break;
    case mkDiagonal: M = std::make_unique<TqxDiagonal>(Cols); break;
    case mkTriangular: M = std::make_unique<TqxTriangular>(Cols); break;
    case mkVandermonde: M = std::make_unique<TqxVandermonde>(Cols); break;
    case mkToeplitz: M = std::make_unique<TqxToeplitz>(Cols); break;
    default: M = std::make_unique<TqxGeneral>(Rows, Cols); break;
  }
  M->SetName(Name);
  M->SetMLab(Label);
  FBuilt = std::move(M);
}

void TqxImportMatrixFactory::SetColumnName(std::int32_t Index, std::string_view Name) { Object().SetColName(Index, Name); }

void TqxImportMatrixFactory::SetValue(std::int32_t Row, std::int32_t Col, double Value) { Object().Set(Row, Col, Value); }

void TqxImportMatrixFactory::DoPublish() {
  CheckHooked(Hooked());
  Hand(std::move(FBuilt));
}

// ---- TqxDataSetFactory ------------------------------------------------------------------------------

TqxDataSetFactory::TqxDataSetFactory(THook OnPublish) : TqxFactoryOf(std::move(OnPublish)) {}

TqxDataSetFactory::~TqxDataSetFactory() = default;

TqxDataSetFactory* TqxDataSetFactory::Create(THook OnPublish) { return new TqxDataSetFactory(std::move(OnPublish)); }

IqxDataSetFactory TqxDataSetFactory::Interface() noexcept { return {this, &DataSetTable}; }

void TqxDataSetFactory::CreateDataSet(std::string_view Name, std::string_view Label) {
  auto D = std::make_unique<TqxDataSet>(Name);
  D->SetMLab(Label);
  // FCurrent may point into the set that the next line frees, so it is cleared first; a failure
  // above keeps both the old set and its current column.
  FCurrent = nullptr;
  FBuilt = std::move(D);
}

void TqxDataSetFactory::AddColumn(std::string_view Name, std::string_view Label, std::int32_t Kind,
                                  std::int32_t Size, std::int32_t Precision) {
  TqxDataSet& D = Object();
  const std::uint8_t S = ByteAttribute("Tamanho de coluna", Size);
  CheckColumns(std::int64_t{D.GetNCols()} + 1);
  // Counts the cells as they will be with the new column: with 1000000 rows a 67th column fits
  // (67000000 cells) and a 68th exceeds 67108864.
  CheckCount("Tamanho do conjunto", std::int64_t{D.GetNRows()} * (std::int64_t{D.GetNCols()} + 1));
  std::unique_ptr<TqxDataSetCol> Column;
  switch (Kind) {
    case 1: Column = std::make_unique<TqxQualitative>(Name, Label, S); break;
    case 2: Column = std::make_unique<TqxQuantitative>(Name, Label, S); break;
    case 3: Column = std::make_unique<TqxOrdered>(Name, Label, S); break;
    // Precision is checked only here, so the factor kinds ignore whatever is passed.
    default: Column = std::make_unique<TqxNumeric>(Name, Label, S, ByteAttribute("Precisão de coluna", Precision)); break;
  }
  // AppendCol extends every existing row, so later cell access stays inside the rows.
  FCurrent = D.AppendCol(std::move(Column));
}

void TqxDataSetFactory::AddLevel(std::string_view Level, double Value) {
  // Called just for its check: without a data set this raises instead of returning quietly.
  Object();
  auto* Factor = dynamic_cast<TqxFactor*>(FCurrent);
  if (Factor == nullptr) return;
  const int Code = Factor->AddLevel(Level);
  // The level as stored (trimmed, "-" for an empty name) names the value.
  if (auto* Quant = dynamic_cast<TqxQuantitative*>(Factor)) Quant->SetLevelValue(Factor->GetLevel(Code), Value);
}

std::int32_t TqxDataSetFactory::AddRow() {
  TqxDataSet& D = Object();
  // max counts a row as at least one cell, so rows added before the first column are bounded too.
  CheckCount("Tamanho do conjunto", (std::int64_t{D.GetNRows()} + 1) * std::max(D.GetNCols(), 1));
  D.Add(TqxDFVec::Create(D.GetNCols()));
  return D.GetNRows();
}

void TqxDataSetFactory::SetRowName(std::string_view Name) {
  TqxDataSet& D = Object();
  // The last row is the one being filled; once AddRow is called again, no setter here reaches the
  // row before it.
  if (D.GetNRows() > 0) D.SetRowName(D.GetNRows(), Name);
}

void TqxDataSetFactory::SetCellValue(std::int32_t Col, double Value) {
  TqxDataSet& D = Object();
  if (D.GetNRows() > 0) D.Set(D.GetNRows(), Col, Value);
}

void TqxDataSetFactory::SetCellText(std::int32_t Col, std::string_view Text) {
  TqxDataSet& D = Object();
  if (D.GetNRows() > 0) D.SetAsString(D.GetNRows(), Col, Text);
}

void TqxDataSetFactory::DoPublish() {
  CheckHooked(Hooked());
  // The set is about to leave the factory, so no pointer to a column inside it may remain.
  FCurrent = nullptr;
  Hand(std::move(FBuilt));
}
