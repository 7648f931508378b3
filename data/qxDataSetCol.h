#pragma once
// The column objects of a data set: name, label, display width and kind of each column. A numeric
// column holds values; the three factor kinds hold level codes (the 0-based position of a level
// name in the column's level list) and carry the contrast and level types read by the linear
// models, an optional user contrast matrix and, for quantitative factors, one value per level.
// Columns stream themselves into ".dst" files, write themselves as XML and are rebuilt from XML.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qxGeneral.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

struct _xmlNode;  // libxml2's node (xmlNode), as MSXML4.h hands it out

class TqxDataSet;
class TqxDSStructure;

// Column kinds (the "type" attribute of the XML and the first item of the stream record).
enum TqxColKind : std::uint8_t {
  ckNumeric = 0,
  ckQuantitative = 1,
  ckQualitative = 2,
  ckOrdered = 3
};

// Contrast type codes of the factors.
enum TqxContrType : std::uint8_t {
  ctHelmert = 0,
  ctPolinomios = 1,
  ctUsuario = 2,
  ctDesvio = 3,
  ctExperimento = 4,
  ctBinario = 5
};

// The widest display width a column records (a single byte).
inline constexpr int MaxColSize = 255;

// "Numérica", "Fator Quantitativo", "Fator Qualitativo", "Fator Ordenado"; "" for another kind.
std::string ColKindName(int Kind);
// "Helmert", "Polinomios Ortogonais", "Usuario", "Desvio", "Experimento", "Binario"; "" otherwise.
std::string ContrTypeNameOf(int Code);
// "Fixo", "Aleatório"; "" otherwise.
std::string LevelTypeNameOf(int Code);
// The level code a factor cell holds (truncated toward zero); -1 when the cell is missing or the
// code lies outside 0..LevelCount - 1. Inline: analyses call it for every cell of a column.
inline int CellLevelCode(double X, int LevelCount) {
  // A missing cell lies far below -1; the cast rounds toward zero, as std::trunc does here.
  return X > -1.0 && X < static_cast<double>(LevelCount) ? static_cast<int>(X) : -1;
}

class TqxDataSetCol {
public:
  virtual ~TqxDataSetCol();
  TqxDataSetCol(const TqxDataSetCol&) = delete;
  TqxDataSetCol& operator=(const TqxDataSetCol&) = delete;

  const std::string& GetName() const noexcept { return FName; }
  // Keeps Text when it is a valid dotted name, else MakeIdentifier(Text); the data set that holds
  // the column follows the new name. The label is not touched.
  void SetName(std::string_view Text);
  const std::string& GetLabel() const noexcept { return FLabel; }
  void SetLabel(std::string_view Text) { FLabel = Text; }
  std::uint8_t GetKind() const noexcept { return FKind; }
  bool IsFactor() const noexcept { return FKind != ckNumeric; }
  // Display width in characters.
  std::uint8_t GetSize() const noexcept { return FSize; }
  void SetSize(std::uint8_t Size) noexcept { FSize = Size; }
  // Size := the larger of Size and Width, at most 255.
  void WidenSize(int Width) noexcept;
  const std::string& GetVersion() const noexcept { return FVersion; }
  std::string ColTypeName() const { return ColKindName(FKind); }

  // Fonts of the column in a spreadsheet view; not streamed.
  TqxFont BoldFont;   // "Arial" 10, bold
  TqxFont CellFont;   // "Arial" 10, no style: the font of the column's cells

  // The data set and the structure that hold the column (not owned; nullptr when free-standing).
  TqxDataSet* GetDataSet() const noexcept { return FDataSet; }
  TqxDSStructure* GetStruct() const noexcept { return FStruct; }
  void SetLinks(TqxDataSet* DataSet, TqxDSStructure* Struct) noexcept {
    FDataSet = DataSet;
    FStruct = Struct;
  }

  // Element lines at Indent blanks: Name (escaped), Type, Size, Label when not empty; factors
  // add ContrType, LevelType and Levels; quantitative factors LevelsValue.
  virtual void ToXML(std::vector<std::string>& Lines, int Indent) const;
  // The column record from the version on (the kind is written first, by WriteKind).
  virtual void WriteData(TqxStreamWriter& Writer) const;
  // Reads the record from the version on; EReadError for a damaged record.
  virtual void ReadData(TqxStreamReader& Reader);
  void WriteKind(TqxStreamWriter& Writer) const { Writer.WriteInteger(FKind); }

protected:
  // The name goes through MakeIdentifier; when that changes it, the label gets " - " and the
  // given name appended. Version "1.0", the two fonts "Arial" 10.
  TqxDataSetCol(std::string_view Name, std::string_view Label, std::uint8_t Size, std::uint8_t Kind);

private:
  friend std::unique_ptr<TqxDataSetCol> CloneColumn(const TqxDataSetCol& Column);
  std::string FName;
  std::string FLabel;
  std::uint8_t FKind;
  std::uint8_t FSize;
  std::string FVersion = "1.0";
  TqxDataSet* FDataSet = nullptr;
  TqxDSStructure* FStruct = nullptr;
};

class TqxNumeric : public TqxDataSetCol {
public:
  TqxNumeric(std::string_view Name, std::string_view Label, std::uint8_t Size, std::uint8_t Precision);
  std::uint8_t GetPrecision() const noexcept { return FPrecision; }
  // Significant digits of the printed values: P, at most 15.
  void SetPrecision(std::uint8_t P) noexcept { FPrecision = P > 15 ? 15 : P; }
  void WriteData(TqxStreamWriter& Writer) const override;
  void ReadData(TqxStreamReader& Reader) override;   // the precision as stored, not limited

private:
  std::uint8_t FPrecision = 8;
};

class TqxFactor : public TqxDataSetCol {
public:
  ~TqxFactor() override;
  void ToXML(std::vector<std::string>& Lines, int Indent) const override;
  void WriteData(TqxStreamWriter& Writer) const override;
  // Levels are added through AddLevel, so equal names merge; the merge is remembered as a map
  // from stored to new codes that the data set applies to its cells after reading its rows.
  void ReadData(TqxStreamReader& Reader) override;

  // Empties the level list; false when that fails (nothing changed then).
  virtual bool ClearLevels();
  // Trims blanks and tabs (an empty result is "-"); returns the code of the level equal to it
  // without regard to case, else appends it, widens Size to its length + 3 (at most 255) and
  // returns the new code.
  virtual int AddLevel(std::string_view Text);
  // Removes the level at Code (0-based); ERangeError outside the list.
  virtual void DeleteLevel(int Code);
  int LevelCount() const noexcept { return static_cast<int>(FLevels.size()); }
  const std::vector<std::string>& GetLevels() const noexcept { return FLevels; }
  // The level at Code (0-based); ERangeError outside the list.
  const std::string& GetLevel(int Code) const;
  // 0-based code of the blank-trimmed Text (case ignored), -1 when absent.
  int LevelIndex(std::string_view Text) const;

  std::uint8_t GetContrType() const noexcept { return FContrType; }
  void SetContrType(std::uint8_t Code) noexcept { FContrType = Code; }
  std::string ContrTypeName() const { return ContrTypeNameOf(FContrType); }
  // Sets the code whose name equals Text without regard to case; another text changes nothing.
  void SetContrTypeByName(std::string_view Text);
  std::uint8_t GetLevelType() const noexcept { return FLevelType; }
  void SetLevelType(std::uint8_t Code) noexcept { FLevelType = Code; }
  std::string LevelTypeName() const { return LevelTypeNameOf(FLevelType); }

  // The user contrast matrix (owned; nullptr when none).
  TqxGeneral* GetContrMatrix() const noexcept { return FContrMatrix.get(); }
  void SetContrMatrix(std::unique_ptr<TqxGeneral> M) { FContrMatrix = std::move(M); }
  // Frees the contrast matrix when the contrast type is "Usuario"; otherwise nothing.
  void ClearContrMatrix();

  // Removes the levels no row of the column's data set shows and renumbers the remaining codes
  // in the cells, so every row keeps its level. Nothing for a column outside a data set.
  void RemoveUnusedLevels();

  // After ReadData: entry k is the code now held by the level stored at position k (taken
  // from the column, so a second call gives an empty map).
  std::vector<int> TakeReadCodeMap() { return std::move(FReadCodeMap); }

protected:
  TqxFactor(std::string_view Name, std::string_view Label, std::uint8_t Size, std::uint8_t Kind,
            std::uint8_t ContrType);
  // Filled by ReadData: the code now held by each stored level.
  std::vector<int> FReadCodeMap;

private:
  friend std::unique_ptr<TqxDataSetCol> CloneColumn(const TqxDataSetCol& Column);
  std::vector<std::string> FLevels;
  std::uint8_t FContrType;
  std::uint8_t FLevelType = 0;
  std::unique_ptr<TqxGeneral> FContrMatrix;
};

class TqxQualitative : public TqxFactor {
public:
  TqxQualitative(std::string_view Name, std::string_view Label, std::uint8_t Size);
};

class TqxOrdered : public TqxFactor {
public:
  TqxOrdered(std::string_view Name, std::string_view Label, std::uint8_t Size);
};

class TqxQuantitative : public TqxFactor {
public:
  TqxQuantitative(std::string_view Name, std::string_view Label, std::uint8_t Size);
  void ToXML(std::vector<std::string>& Lines, int Indent) const override;
  void WriteData(TqxStreamWriter& Writer) const override;
  // The level values are read as a vector record, one value per stored level (else EReadError),
  // and follow the merge of equal level names.
  void ReadData(TqxStreamReader& Reader) override;
  bool ClearLevels() override;
  int AddLevel(std::string_view Text) override;   // a new level's value is its code
  void DeleteLevel(int Code) override;

  // Element k + 1 is the value of level code k.
  const TqxDFVec& GetLevelsValue() const noexcept { return *FLevelsValue; }
  // Stores X as the value of the level named by the blank-trimmed LevelName (case ignored);
  // Exception "Nível <name> desconhecido" when there is none.
  void SetLevelValue(std::string_view LevelName, double X);

private:
  friend std::unique_ptr<TqxDataSetCol> CloneColumn(const TqxDataSetCol& Column);
  std::unique_ptr<TqxDFVec> FLevelsValue;
};

// A new column named "Noname" with an empty label and Size 15 (numeric: Precision 8) of kind
// 0..3; nullptr for any other kind.
std::unique_ptr<TqxDataSetCol> CreateColumnByKind(int Kind);
// A free-standing copy: same kind, name, label, size and precision; factors with their levels as
// they are, level and contrast types, a copy of the contrast matrix and of the level values.
std::unique_ptr<TqxDataSetCol> CloneColumn(const TqxDataSetCol& Column);
// A new column from a "Variable" element: the kind from its first attribute, the name (through
// SetName) from element child 0, the size from element child 2. A kind that is not a number, or
// a size above 255, raises EConvertError or ERangeError; so does an unknown kind or a missing child.
std::unique_ptr<TqxDataSetCol> ColumnFromXML(const _xmlNode* Node);
