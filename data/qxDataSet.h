#pragma once
// The data set: a general matrix (kind 6) whose rows are observations and whose columns are
// described by typed column objects held in a column structure. Factor cells hold 0-based level
// codes, numeric cells values; a missing cell of either kind holds MissValue. One identifier
// variable may name the rows. The data set adds cell views (text, display value, code), column
// editing, copying, the ".dst" column list, the "Variables" XML block, printing with a variable
// table and the spreadsheet view.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "qxDataSetCol.h"
#include "qxGeneral.h"

// Cell interface offered to charts and other readers; non-owning. Rows and columns from 1.
class IqxDataTable {
public:
  virtual int RowCount() const = 0;
  virtual int ColCount() const = 0;
  virtual bool IsMissing(int Row, int Col, double& Value) const = 0;  // Value := the cell
  virtual std::string GetCellText(int Row, int Col) const = 0;
  virtual int GetCellInteger(int Row, int Col) const = 0;
  virtual double GetCellFloat(int Row, int Col) const = 0;
  virtual void SetCellText(int Row, int Col, const std::string& Text) = 0;
  virtual void SetCellInteger(int Row, int Col, int N) = 0;
  virtual void SetCellFloat(int Row, int Col, double X) = 0;

protected:
  ~IqxDataTable() = default;
};

// The columns of a structure in order (entry i holds column i + 1); owns them.
class TListCols {
public:
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  TqxDataSetCol* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)).get(); }
  // Adds the column after making its name unique: while another column has its name (case
  // ignored), it is renamed to the name it came with followed by 2, then 3, ...
  void AddObject(std::unique_ptr<TqxDataSetCol> Column);
  // The same rule when many columns are added at once: Taken holds the folded names of the list
  // (FoldedNames) and receives the new one.
  void AddObject(std::unique_ptr<TqxDataSetCol> Column, std::unordered_set<std::string>& Taken);
  std::unordered_set<std::string> FoldedNames() const;
  // Frees the entry at Index (0-based).
  void Delete(int Index);
  // Swaps the entries at A and B (0-based); Exception for a position outside the list.
  void Exchange(int A, int B);
  // Entry k := old entry From[k] (0-based); From must be a permutation of 0..Count - 1.
  void Permute(const std::vector<int>& From);

private:
  std::vector<std::unique_ptr<TqxDataSetCol>> FItems;
};

class TqxDSStructure {
public:
  TqxDSStructure() = default;
  ~TqxDSStructure();
  TqxDSStructure(const TqxDSStructure&) = delete;
  TqxDSStructure& operator=(const TqxDSStructure&) = delete;

  // The data set that holds the structure; nullptr while it is free-standing.
  TqxDataSet* GetOwner() const noexcept { return FOwner; }
  const TListCols& Columns() const noexcept { return FColumns; }
  int Count() const noexcept { return FColumns.Count(); }

  // A new free-standing structure of copies (CloneColumn) of all columns in order.
  std::unique_ptr<TqxDSStructure> Copy() const;
  // Column I (1-based); Exception "Índice de coluna inválido <I>" outside the list.
  TqxDataSetCol* GetCol(int I) const;
  // Number of factor columns.
  int FactorCount() const;
  // 1-based position of the column named Name (case ignored, no trimming), -1 when none.
  int IndexOf(std::string_view Name) const;
  // The column named by the blank-trimmed Name; Exception "Variável < Name > Desconhecida".
  TqxDataSetCol* ColByName(std::string_view Name) const;
  // Positions of the names of Text separated by "," (not trimmed). An unknown name raises
  // Exception "Classe: TqxDSStructure\rMétodo: IndexCols\rVariável < name > Desconhecida".
  std::unique_ptr<TqxLIVec> IndexCols(std::string_view Text) const;

  // With an owner: the owner's AppendCol (every row gets 0.0); without: added to the list.
  TqxDataSetCol* AppendCol(std::unique_ptr<TqxDataSetCol> Column);
  // Links the column and adds it; with an owner NCols + 1 and the rows are left one short.
  TqxDataSetCol* AddCol(std::unique_ptr<TqxDataSetCol> Column);
  TqxDataSetCol* AddColCopy(const TqxDataSetCol& Column);   // AppendCol(CloneColumn(Column))
  // With an owner, the owner's AddColumn (rows not extended); without, a new column in the list.
  TqxDataSetCol* AddNumeric(std::string_view Name, std::string_view Label, std::uint8_t Size,
                            std::uint8_t Precision);
  TqxDataSetCol* AddQualitative(std::string_view Name, std::string_view Label, std::uint8_t Size);
  TqxDataSetCol* AddOrdered(std::string_view Name, std::string_view Label, std::uint8_t Size);
  // With an owner, the owner's DeleteCol; without, frees column I (nothing outside the list).
  void DeleteCol(int I);

  // The "Variables" block at Indent blanks: IdentVar (escaped, or <IdentVar/>), then each column
  // as <Variable type="kind"> with its lines at Indent + 4.
  void ToXML(std::vector<std::string>& Lines, int Indent) const;
  // The inverse, over element children: child 0 gives IdentVar (when not empty), each further
  // child a column (ColumnFromXML) added with AddCol.
  void FromXML(const _xmlNode* Node);

private:
  friend class TqxDataSet;
  // Links the column to this structure (and its owner) and adds it to the list.
  TqxDataSetCol* Adopt(std::unique_ptr<TqxDataSetCol> Column);
  TqxDataSet* FOwner = nullptr;
  TListCols FColumns;
};

class TqxDataSet : public TqxGeneral, public IqxDataTable {
public:
  // An empty data set (0 x 0), named through SetName, without identifier.
  explicit TqxDataSet(std::string_view Name);
  ~TqxDataSet() override;

  // NRows rows of as many zeros as Struct has columns, described by Struct.
  static std::unique_ptr<TqxDataSet> CreateFromStruct(std::string_view Name, int NRows,
                                                      std::unique_ptr<TqxDSStructure> Struct);

  std::string GetObjectClassName() const override;   // "TqxDataSet"
  TqxDataSet* AsDataSet() noexcept { return this; }
  const TqxDSStructure& GetStruct() const noexcept { return *FStruct; }
  TqxDSStructure& GetStruct() noexcept { return *FStruct; }
  // Frees the current structure and adopts Struct: NCols its column count, the names its names.
  void SetStruct(std::unique_ptr<TqxDSStructure> Struct);
  // Column J (1-based); Exception "Índice de coluna inválido <J>" outside the structure.
  TqxDataSetCol* GetCol(int J) const { return FStruct->GetCol(J); }

  // Deletes rows from the end, or appends rows of NCols zeros, until NRows = N (N >= 0).
  void SetRowCount(int N);
  // Appends a row of NCols zeros as SetRowCount(NRows + 1) does and returns its numbers (valid
  // until the row is removed or resized). Rows are held in blocks; a row's object is made only
  // when GetRow asks for it.
  double* AppendRow();
  // Room for Count more rows in one block, for a reader that knows how many will come (unused
  // room takes no memory).
  void ReserveRowRoom(int Count);
  // Every row cut or extended with zeros to NCols numbers.
  void FitRowsToColumns();
  const std::string& GetIdentVar() const noexcept { return FIdentVar; }
  // IdentVar := Text; MaxIDSize widened to its length.
  void SetIdentVar(std::string_view Text);

  // Marks the data set modified; keeps a valid dotted name, else MakeIdentifier(Text).
  void SetName(std::string_view Text) override;
  // Name of column J; "Índice de coluna incorreto" for a bad index.
  std::string GetColName(int J) const override;
  // The matrix checks (Exception for J outside 1..NCols), then the column's SetName of the
  // trimmed text; Size widened to its length + 2 (at most 255).
  void SetColName(int J, std::string_view Text) override;
  // One name per column (else ERangeError, nothing renamed); column k renamed to Names[k] as
  // SetColName renames it.
  void SetColNames(std::vector<std::string> Names) override;
  // True when the blank-trimmed Name is a factor column.
  bool IsFactor(std::string_view Name) const;
  // True when some column has a label.
  bool PrintDescVars() const override;

  // ---- Cell views -----------------------------------------------------------------------------
  // The cell truncated toward zero; ERangeError outside the 32-bit range (MissValue too).
  int CellAsInteger(int I, int J) const;
  // "-" when missing; the level name in a factor column ("-" for a code outside its levels);
  // else the value with up to 15 significant digits.
  std::string CellAsText(int I, int J) const;
  // The cell right-aligned in W = the larger of the column's Size and its name's length: "-"
  // when missing; numeric: the general format with the column's Precision; factors: the level
  // name (cut to W).
  std::string GetAsString(int I, int J) const override;
  // Marks modified; the blank-trimmed Text stored as AddLevel(Text) in a factor column, as
  // StrToValue(Text) in a numeric one.
  void SetAsString(int I, int J, std::string_view Text) override;
  // What a grid shows. Col 0: the row number, or name + "  (" + number + ")"; a factor: the
  // trimmed GetAsString; a numeric cell: its value (IsNumber), or "----" when missing.
  void GetDisplayValue(int Row, int Col, bool& IsNumber, std::string& Text, double& Value) const;

  // ---- Copies and column editing --------------------------------------------------------------
  // A full copy: name, label, IdentVar, MaxIDSize, columns and rows (with names and fonts).
  std::unique_ptr<TqxDataSet> Clone() const;
  // A new data set Name + "_1" with copies of the listed columns (positions 1..NCols, else
  // Exception) and their cells; label and IdentVar copied.
  std::unique_ptr<TqxDataSet> CopyCols(const TqxVec& Index) const;
  // A new column of Kind 0..3 (else ERangeError) added through the structure's AddCol: NCols + 1,
  // the rows left one element short for the caller to extend. Precision is for numeric columns.
  TqxDataSetCol* AddColumn(std::string_view Name, std::string_view Label, int Kind, std::uint8_t Size,
                           std::uint8_t Precision);
  // Links and adds the column (made unique by name), NCols + 1, 0.0 appended to every row.
  TqxDataSetCol* AppendCol(std::unique_ptr<TqxDataSetCol> Column);
  // AppendCol for many columns at once, in time linear in their number (results with one column
  // per simulated sample).
  void AppendCols(std::vector<std::unique_ptr<TqxDataSetCol>> Columns);
  // The matrix's exchange of the cells and names, and the two column objects with them.
  void ExchangeCols(int a, int b) override;
  // The cells reordered as the matrix reorders them, and the column objects with them. A data
  // set cannot show one column twice: an Index that is not a permutation of 1..NCols changes
  // nothing.
  void PermuteCols(const TqxVec& Index) override;
  // Removes column J from every row and frees its column object; nothing outside 1..NCols.
  void DeleteCol(int J) override;
  // Removes the listed columns (any order, repeats counted once); nothing when a position lies
  // outside 1..NCols.
  void DeleteCols(const TqxVec& Index) override;
  // The structure's IndexCols; IndexColsFromStrings joins the names with ",".
  std::unique_ptr<TqxLIVec> IndexCols(std::string_view Text) const override;
  std::unique_ptr<TqxLIVec> IndexColsFromStrings(const std::vector<std::string>& Names) const override;

  // ---- Printing, XML and sheet ---------------------------------------------------------------
  // The matrix's printing in blocks of columns; with an identifier the line is MaxIDSize shorter.
  void Print(std::vector<std::string>& Out) const override;
  // Title (Name + ": " + label), the variable table when PrintColDescs, dashes, the header of
  // "Obs.", the identifier and the column names, dashes. A failure writes Name + ": " + message.
  void PrintColHeader(int FromCol, int Count, std::vector<std::string>& Out) const override;
  // Row number, row name when there is an identifier, then GetAsString + " " per column.
  int PrintRow(int i, int FromCol, int Count, std::vector<std::string>& Out) const override;
  // Columns after Cursor while their Sizes fit LineWidth - MaxIDSize (at least one per block).
  int NextColBlock(int& Cursor) const override;
  // The "Variables" block in place of the column names.
  void ColsToXML(TXML_Writer& Writer) const override;
  // The structure's FromXML; NCols follows the columns (the element children less one when the
  // data set had none).
  void ColNamesFromXML(const _xmlNode* Node) override;
  // Caption, "Obs." in the active cell, names bold and centred in row 1, every row with its
  // display values (numbers with 2 decimals), fonts other than "Arial" 10 plain applied.
  void ShowInBook(TBaseSpreadSheetBook& Book) const override;

  // ---- ".dst" files ------------------------------------------------------------------------------
  std::string FileExtension() const override;   // ".dst"
  // The column list: per column its name, then its record.
  void WriteColNames(TqxStreamWriter& Writer) const override;
  // Reads the column list (EReadError for an unknown kind or a damaged record).
  void ReadColNames(TqxStreamReader& Reader) override;
  // The rows, then IdentVar; clears Modified.
  void WriteData(TqxStreamWriter& Writer) override;
  // The rows and IdentVar; factor cells follow the level merges of their columns, and a code
  // outside the stored level list becomes MissValue.
  void ReadData(TqxStreamReader& Reader) override;
  // The general shape, and one column object per column.
  bool StoredShapeIsValid() const override;

  // ---- IqxDataTable ------------------------------------------------------------------------------
  // RowCount here is NRows (TqxMatrix::RowCount counts stored rows).
  int RowCount() const override { return GetNRows(); }
  int ColCount() const override { return GetNCols(); }
  bool IsMissing(int Row, int Col, double& Value) const override { return IsMissValue(Row, Col, Value); }
  std::string GetCellText(int Row, int Col) const override { return CellAsText(Row, Col); }
  int GetCellInteger(int Row, int Col) const override { return CellAsInteger(Row, Col); }
  double GetCellFloat(int Row, int Col) const override { return Get(Row, Col); }
  void SetCellText(int Row, int Col, const std::string& Text) override { SetAsString(Row, Col, Text); }
  void SetCellInteger(int Row, int Col, int N) override { Set(Row, Col, N); }
  void SetCellFloat(int Row, int Col, double X) override { Set(Row, Col, X); }

private:
  friend class TqxDSStructure;
  friend class TqxDataSetCol;
  // The matrix's name list follows the column objects (products and copies read it).
  void SyncColNames();
  // The column's SetName of the blank-trimmed Text; Size widened to fit it.
  void RenameCol(int J, std::string_view Text);
  // Takes the columns of Struct as this data set's.
  void LinkStruct();
  // Adds the columns (names made unique) with NCols following; the rows are not touched.
  void AdoptColumns(std::vector<std::unique_ptr<TqxDataSetCol>> Columns);
  // The column at J as a factor, or nullptr for a numeric column.
  const TqxFactor* FactorAt(int J) const;

  std::string FIdentVar;
  std::unique_ptr<TqxDSStructure> FStruct;
  mutable int FPrintLineCut = 0;   // set by Print while the identifier takes part of the line
};

// Registers the maker of the empty data set ("NoName") as kind 6 with the kind registry.
void RegisterDataSetKind();

// A new data set Name + "_CD" labelled as M with one numeric column per column of M (named after
// it, label "Coluna " + j, Size 14, Precision 9) and every row of M with its name.
std::unique_ptr<TqxDataSet> ToDataSet(const TqxMatrix& M);
