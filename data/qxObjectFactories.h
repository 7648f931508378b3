#pragma once
// The object factories handed to importer plug-ins: a plug-in creates a vector, matrix or data
// set through them, fills it and publishes it; publishing hands the object to the factory's
// publish hook (the application registers it in the object tree).
//
// Factories are reference counted: the creator holds the first reference, each plug-in that keeps
// one adds its own, and the last Release frees the factory. The C++ operations raise on failure;
// the C tables of qxImporterPlugin.h wrap them, turning every exception into qxImportFailed with
// its message in LastError.
//
// Plug-in numbers are not trusted: lengths, orders and sizes are checked before anything is
// allocated. Publish hands the object over and clears it, so it is published at most once and
// later setters cannot touch an object of the tree; creating a new object frees an unpublished one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "qxImporterPlugin.h"

class TqxDFVec;
class TqxVec;
class TqxMatrix;
class TqxDataSet;
class TqxDataSetCol;

// Most elements one factory object may hold (vector length, matrix or data-set cells).
inline constexpr std::int64_t MaxFactoryElements = std::int64_t{1} << 26;
// Most columns of one factory matrix or data set.
inline constexpr std::int64_t MaxFactoryColumns = std::int64_t{1} << 16;

class TqxObjectFactory {
public:
  TqxObjectFactory(const TqxObjectFactory&) = delete;
  TqxObjectFactory& operator=(const TqxObjectFactory&) = delete;

  // Reference counting; Release frees the factory when the count reaches 0.
  std::int32_t AddRef() noexcept;
  std::int32_t Release() noexcept;
  std::int32_t RefCount() const noexcept { return FRefCount; }

  // True while an object is under construction.
  virtual bool HasBuilt() const noexcept = 0;
  // Hands the built object to the publish hook and clears it. Exception "Nenhum objeto foi
  // criado" when nothing is built; a factory whose host is gone raises too and keeps it.
  void Publish();
  // Forgets the publish hook (the host is going away); later publishes fail.
  virtual void Detach() = 0;

  // The message of the last failure of a table call ("" after a success).
  const std::string& LastError() const noexcept { return FLastError; }
  // Runs Op for a table call: qxImportOk, or qxImportFailed with the exception's message kept.
  std::int32_t Guard(const std::function<void()>& Op) noexcept;

protected:
  TqxObjectFactory() = default;
  virtual ~TqxObjectFactory();
  virtual void DoPublish() = 0;
  // Exception "Nenhum objeto foi criado" unless an object is built.
  void CheckBuilt() const;
  // Exception when the factory has lost its host (no publish hook).
  static void CheckHooked(bool Hooked);

private:
  std::int32_t FRefCount = 1;
  std::string FLastError;
};

// What the three factories share: the publish hook, taking objects of kind TPublished, and the
// object under construction, of kind TObject.
template <class TObject, class TPublished> class TqxFactoryOf : public TqxObjectFactory {
public:
  using THook = std::function<void(std::unique_ptr<TPublished>)>;
  const TObject* Built() const noexcept { return FBuilt.get(); }
  bool HasBuilt() const noexcept override { return FBuilt != nullptr; }
  void Detach() override { FOnPublish = nullptr; }

protected:
  explicit TqxFactoryOf(THook OnPublish) : FOnPublish(std::move(OnPublish)) {}
  // The object under construction; Exception "Nenhum objeto foi criado" when there is none.
  TObject& Object() const {
    CheckBuilt();
    return *FBuilt;
  }
  // Hands Obj to the hook (the host must still be there).
  void Hand(std::unique_ptr<TPublished> Obj) { FOnPublish(std::move(Obj)); }
  bool Hooked() const noexcept { return static_cast<bool>(FOnPublish); }
  std::unique_ptr<TObject> FBuilt;

private:
  THook FOnPublish;
};

class TqxVectorFactory : public TqxFactoryOf<TqxVec, TqxDFVec> {
public:
  // A new factory holding one reference (the caller's).
  static TqxVectorFactory* Create(THook OnPublish);
  ~TqxVectorFactory() override;

  // A new vector of Length elements of Kind (0 single, 1 double, 2 16-bit, 3 32-bit integers,
  // other double) named Name replaces the built one. Length outside 0..MaxFactoryElements
  // raises ERangeError.
  void CreateVector(std::string_view Name, std::int32_t Kind, std::int32_t Length);
  // Element Index := Value as the kind stores it; nothing when Index is outside 1..length.
  void SetValue(std::int32_t Index, double Value);
  // The interface handed to plug-ins.
  IqxVectorFactory Interface() noexcept;

protected:
  // The tree holds Double vectors: another kind is published as a Double copy of its values.
  void DoPublish() override;

private:
  explicit TqxVectorFactory(THook OnPublish);
};

// (The matrix factory of the importers; TqxMatrixFactory names the matrix kind registry's makers.)
class TqxImportMatrixFactory : public TqxFactoryOf<TqxMatrix, TqxMatrix> {
public:
  static TqxImportMatrixFactory* Create(THook OnPublish);
  ~TqxImportMatrixFactory() override;

  // A new matrix replaces the built one: Kind 1..5 of order Cols (Rows ignored), else general
  // Rows x Cols; named through SetName, labelled Label. Negative sizes, more columns than
  // MaxFactoryColumns or more elements than MaxFactoryElements raise ERangeError.
  void CreateMatrix(std::string_view Name, std::string_view Label, std::int32_t Kind, std::int32_t Rows,
                    std::int32_t Cols);
  // The matrix's own SetColName (which checks the index).
  void SetColumnName(std::int32_t Index, std::string_view Name);
  // The matrix's element setter (which checks the indexes).
  void SetValue(std::int32_t Row, std::int32_t Col, double Value);
  IqxMatrixFactory Interface() noexcept;

protected:
  void DoPublish() override;

private:
  explicit TqxImportMatrixFactory(THook OnPublish);
};

class TqxDataSetFactory : public TqxFactoryOf<TqxDataSet, TqxDataSet> {
public:
  static TqxDataSetFactory* Create(THook OnPublish);
  ~TqxDataSetFactory() override;

  // A new empty data set named Name (through SetName) with label Label replaces the built one;
  // no current column.
  void CreateDataSet(std::string_view Name, std::string_view Label);
  // Appends a column and makes it current: Kind 0 numeric (Size, Precision), 1 qualitative,
  // 2 quantitative, 3 ordered (Size), other numeric. Size, and a numeric column's Precision,
  // outside 0..255 raise ERangeError. Rows already added get 0 in the new column.
  void AddColumn(std::string_view Name, std::string_view Label, std::int32_t Kind, std::int32_t Size,
                 std::int32_t Precision);
  // A factor current column gets the level (a quantitative one also its Value); a numeric
  // current column, or none, ignores the call.
  void AddLevel(std::string_view Level, double Value);
  // Appends a row of zeros (one per column); returns its number (from 1).
  std::int32_t AddRow();
  // The last row's name; nothing while there is no row.
  void SetRowName(std::string_view Name);
  // Element Col of the last row; nothing while there is no row; Col is checked by the data set.
  void SetCellValue(std::int32_t Col, double Value);
  // Element Col of the last row from text (a level name becomes its code); nothing without rows.
  void SetCellText(std::int32_t Col, std::string_view Text);
  const TqxDataSetCol* CurrentColumn() const noexcept { return FCurrent; }
  IqxDataSetFactory Interface() noexcept;

protected:
  void DoPublish() override;

private:
  explicit TqxDataSetFactory(THook OnPublish);
  TqxDataSetCol* FCurrent = nullptr;
};

// One counted reference to a factory, released when the holder goes.
template <class T> class TqxFactoryRef {
public:
  TqxFactoryRef() = default;
  // Takes over a reference the caller already holds (as Create returns it).
  explicit TqxFactoryRef(T* Factory) noexcept : FFactory(Factory) {}
  ~TqxFactoryRef() { Reset(); }
  TqxFactoryRef(const TqxFactoryRef&) = delete;
  TqxFactoryRef& operator=(const TqxFactoryRef&) = delete;
  void Reset() noexcept {
    if (FFactory != nullptr) FFactory->Release();
    FFactory = nullptr;
  }
  T* Get() const noexcept { return FFactory; }
  T* operator->() const noexcept { return FFactory; }
  T& operator*() const noexcept { return *FFactory; }

private:
  T* FFactory = nullptr;
};

// A factory text argument: "" for NULL, else the bytes as UTF-8 (Windows-1252 when not UTF-8).
std::string FactoryText(const char* Text);
