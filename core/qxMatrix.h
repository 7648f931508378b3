#pragma once
// The abstract two-dimensional numeric object: name and label, row and column names, rows held
// as vectors of Doubles, print format, file identity, editing lock and change notification.
// Every kind (general, symmetric, diagonal, triangular, Vandermonde, Toeplitz, data set) derives
// from it. Rows and columns are 1-based everywhere.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtilsEx.h"
#include "qxBXMLBlock.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

class TqxMatrix;
class TqxGeneral;  // result tables of the column statistics
class TBaseSpreadSheetBook;   // BaseSpreadSheetBook.h
class TBaseSheet;
class TXML_Writer;            // qxXMLWriter.h
class TqxCVec;                // qxCVec.h
struct _xmlNode;              // libxml2's node (xmlNode), as MSXML4.h hands it out
class TqxTriangular;

// Kind codes, written as the kind of the binary file.
enum TqxMatrixKind : std::uint8_t {
  mkGeneral = 0,
  mkSymmetric = 1,
  mkDiagonal = 2,
  mkTriangular = 3,
  mkVandermonde = 4,
  mkToeplitz = 5,
  mkDataSet = 6
};

// A set of change kinds 0..3 (bit k stands for kind k). Kind 0: the lock state changed;
// kinds 1..3: content changes, whose meaning the editors that send them fix.
using TqxMatrixChanges = std::uint8_t;
inline constexpr TqxMatrixChanges mcLockState = 1u << 0;
inline constexpr TqxMatrixChanges mcChange1 = 1u << 1;
inline constexpr TqxMatrixChanges mcChange2 = 1u << 2;
inline constexpr TqxMatrixChanges mcChange3 = 1u << 3;

// Owner's change handler, called by Lock, Unlock and NotifyChange.
using TqxMatrixChangeEvent = std::function<void(TqxMatrix& Sender, TqxMatrixChanges Changes)>;
// Asked for the colour of element (Row, Col); Color arrives as 0 and is a 0xRRGGBB value on
// return, 0 meaning none.
using TqxElementColorEvent = std::function<void(TqxMatrix& Sender, int Row, int Col, std::uint32_t& Color)>;

// Largest row count SetNRows accepts (2^27 - 1).
inline constexpr int MaxMatrixRows = 134217727;
// Most elements (rows x columns) a new matrix may have: 800 MB of doubles. A larger size, typed
// or computed, is refused rather than asked of the memory. The fuzzing build lowers it, so that
// sizes the fuzzer reaches stay quick to fill.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr long long MaxMatrixElements = 100000;
#else
inline constexpr long long MaxMatrixElements = 100000000;
#endif
// Error code of a matrix or data-set file that cannot be read.
inline constexpr std::int16_t qxFileReadError = 1501;

// Room for one column's numbers that a caller keeps across the column statistics of several
// matrices (the groups of one analysis), so that each is not mapped afresh: grown when a longer
// column needs it, never zeroed.
class TqxColumnBuffer {
public:
  double* Room(std::size_t N);  // room for N numbers, valid until the next call
private:
  std::unique_ptr<double[]> FNumbers;
  std::size_t FRoom = 0;
};

class TqxMatrix : public T_NRC_InterfacedObject, public IqxBXMLBlock {
public:
  ~TqxMatrix() override;
  TqxMatrix(const TqxMatrix&) = delete;
  TqxMatrix& operator=(const TqxMatrix&) = delete;

  // ---- Identity ----------------------------------------------------------------------------
  std::uint8_t GetKind() const noexcept { return FKind; }
  // The class name shown in messages ("TqxGeneral"), never a compiler-made name.
  std::string GetObjectClassName() const override;
  std::string GetBlockName() const override;          // "qxMatrix"
  std::string GetBlockDescription() const override;   // its style's description
  // False for a plain matrix; a data set says whether a column has a label.
  virtual bool PrintDescVars() const;

  // ---- Elements ----------------------------------------------------------------------------
  virtual double Get(int i, int j) const = 0;
  virtual void Set(int i, int j, double Value) = 0;   // sets Modified
  // The element in the general format with Precision digits (exponent of 3 digits),
  // right-aligned in ColWidth; a missing element is "-" right-aligned the same way.
  virtual std::string GetAsString(int i, int j) const;
  // Stores the trimmed text read as a number (a non-number stores MissValue); sets Modified.
  virtual void SetAsString(int i, int j, std::string_view Text);
  // Value := Get(i, j); true when it is the missing value.
  bool IsMissValue(int i, int j, double& Value) const;
  // `Name = [[a,b],[c,d]]` between grave accents, elements as trimmed GetAsString texts.
  std::string AsLiteral() const;

  // ---- Name, label and row/column names ---------------------------------------------------
  const std::string& GetName() const noexcept { return FName; }
  // Stores Text when it is a valid dotted name, else MakeIdentifier(Text); widens MaxIDSize.
  virtual void SetName(std::string_view Text);
  const std::string& GetMLab() const noexcept { return FMLab; }
  void SetMLab(std::string_view Text);                // sets Modified
  // The text after "Grupo:" in the label, empty when the label has none.
  std::string GroupName() const;

  virtual std::string GetRowName(int i) const;        // the name of stored row i
  // Stores Text as it is; widens MaxIDSize to its length + 3.
  void SetRowName(int i, std::string_view Text);
  // ColNames[j]; "Índice de coluna incorreto" for a bad index or when there is no list.
  virtual std::string GetColName(int j) const;
  // Trimmed and made an identifier; raises Exception for j outside 1..NCols; widens ColWidth.
  virtual void SetColName(int j, std::string_view Text);
  // The tokens of Text (runs outside the Delimiters characters), at most NCols, as they are;
  // columns without a token get "Col" + number. Replaces the list through SetColNames.
  void SetColNamesFromTokens(std::string_view Text, std::string_view Delimiters);
  // Stored row i gets token i; rows without a token get "L" + number.
  virtual void SetRowNamesFromTokens(std::string_view Text, std::string_view Delimiters);

  // The column-name list: nullptr when the matrix has none.
  const std::vector<std::string>* GetColNames() const noexcept { return FColNames ? &*FColNames : nullptr; }
  bool HasColNames() const noexcept { return FColNames.has_value(); }
  // Replaces (or creates) the list: one name per column (else ERangeError). A data set renames
  // its column objects as well.
  virtual void SetColNames(std::vector<std::string> Names);
  // Removes the list (a matrix without column names).
  void ClearColNames() noexcept { FColNames.reset(); }

  // 1-based position of the column name (case ignored); raises Exception when absent.
  int IndexByName(std::string_view Text) const;
  // Positions of the names listed in Text, in their order (raises for an unknown name).
  virtual std::unique_ptr<TqxLIVec> IndexCols(std::string_view Text) const;
  // Positions of the names of List, in List's order (raises for an unknown name).
  virtual std::unique_ptr<TqxLIVec> IndexColsFromStrings(const std::vector<std::string>& List) const;

  // ---- Size ---------------------------------------------------------------------------------
  int GetNRows() const noexcept { return FNRows; }
  // NRows := N for 0 <= N <= MaxMatrixRows, else ignored; rows are neither created nor freed.
  void SetNRows(int N) noexcept;
  int GetNCols() const noexcept { return FNCols; }
  // NCols := N (N >= 0); storage and names are the caller's to keep in step.
  void SetNCols(int N);
  // Number of stored row vectors (the one-row kinds store one).
  int RowCount() const noexcept { return static_cast<int>(FRows.size()); }

  // ---- Rows and columns (each sets Modified) ----------------------------------------------
  // Stored row i, lent: it stays the matrix's. ERangeError outside 1..RowCount.
  virtual TqxDFVec* GetRow(int i) const;
  // The numbers of stored row i (RowLength(i) of them), lent, as GetRow(i)->Data() would give
  // them but without making the row object. Valid until the row is replaced, removed or resized.
  // ERangeError outside 1..RowCount.
  double* RowNumbers(int i) const;
  int RowLength(int i) const;
  // Stored row i's object when one has been made (by GetRow or handed in), else nullptr: what
  // a check of lent rows needs, without making an object for every row.
  const TqxDFVec* RowObjectIfMade(int i) const;
  // v takes the place of row i (i <= NRows and NCols elements, else Exception
  // "Linha inválida passada para a matriz " + Name and v is dropped); v already at i is kept.
  void SetRow(int i, std::unique_ptr<TqxDFVec> v);
  // Appends v to the rows; NRows is not changed (loaders count rows themselves).
  virtual void AttachRow(std::unique_ptr<TqxDFVec> v);
  // Appends v; widens MaxIDSize to its name; NRows + 1.
  virtual void Add(std::unique_ptr<TqxDFVec> v);
  // v becomes row i (1..RowCount + 1); widens MaxIDSize; NRows + 1.
  void Insert(int i, std::unique_ptr<TqxDFVec> v);
  // Frees row i; NRows - 1.
  virtual void Delete(int i);
  // Frees row i and stores v in its place.
  virtual void ReplaceRow(int i, std::unique_ptr<TqxDFVec> v);
  void Exchange(int i, int j);
  // Removes column j (element and name); nothing outside 1..NCols.
  virtual void DeleteCol(int j);
  // Removes the listed columns' elements from every row; nothing when an index is outside
  // 1..NCols. NCols and the names are the caller's.
  void DeleteColData(const TqxVec& Index);
  // Element k of every row := old element Index[k]; nothing when Index is not a list of
  // positions 1..NCols of NCols entries. Names stay; a data set moves its column objects.
  virtual void PermuteCols(const TqxVec& Index);
  // Column j as a new vector named after the column: all NRows values, or only those not missing.
  std::unique_ptr<TqxDFVec> CopyCol(int j, bool WithMissing) const;

  // ---- Column statistics (built in qxMatrixStats.cpp) ----------------------------------------
  // Missing values are skipped. Cols lists 1-based columns (one listed twice is computed twice),
  // Codes statistic codes (keys: DescStatKeys in qxConstTypes.h, QuantileStatKeys in
  // qxMatrixStats.h). A column outside 1..NCols or an unknown code raises ERangeError.
  // Results are new and the caller's.
  // Codes 0..15, one row per listed column, one column per code; "Variaveis", label
  // "Estatísticas descritivas".
  std::unique_ptr<TqxGeneral> DescStats(const TqxLIVec& Cols, const TqxLIVec& Codes) const;
  // The same with frequency weights from column WeightCol (a row takes part when its weight is
  // not missing and > 0); "Estat", label "Estatísticas descritivas ponderadas".
  std::unique_ptr<TqxGeneral> WDescStats(const TqxLIVec& Cols, const TqxLIVec& Codes, int WeightCol) const;
  // Element k := statistic Codes[k] of column Cols[k] (equal lengths, else ERangeError), the
  // coefficient of variation as a ratio; all MissValue when no listed column has a valid value.
  std::unique_ptr<TqxDFVec> DescStatsVec(const TqxLIVec& Cols, const TqxLIVec& Codes) const;
  std::unique_ptr<TqxDFVec> WDescStatsVec(const TqxLIVec& Cols, const TqxLIVec& Codes, int WeightCol) const;
  // Order statistics 0..19 of each listed column; "Variaveis", label "Quantis dos Dados - " +
  // MLab; a column without valid values gives a row of MissValue. Buffer: the caller's room for
  // the columns' numbers, kept across calls (else one of the call's own).
  std::unique_ptr<TqxGeneral> ColQuantiles(const TqxLIVec& Cols, const TqxLIVec& Codes,
                                           TqxColumnBuffer* Buffer = nullptr) const;
  // One value over the non-missing elements by function code: 21 sum of |x|, 22 mean, 23 sum,
  // 24 sum of squares, 29 Euclidean norm, 43 trace, 46 maximum, 47 minimum; Count := values
  // used. Another code gives 0; mean, maximum and minimum of no value give MissValue.
  double Reduce(int Op, int& Count) const;
  // Square root of the sum of squares of column Col over rows FromRow..ToRow, missing skipped.
  double ColNorm(int Col, int FromRow, int ToRow) const;
  // Sum of products of two columns over rows FromRow..ToRow; rows with a missing value skipped.
  double ColDotProduct(int ColA, int ColB, int FromRow, int ToRow) const;
  // Smallest and largest element of column Col, missing values taking part as stored.
  void ColMinMax(int Col, double& Min, double& Max) const;
  // True when column Col is non-decreasing (Ascending) or non-increasing.
  bool ColIsSorted(int Col, bool Ascending) const;

  // ---- Group runs and constant columns (qxCrossProducts.cpp) ----------------------------------
  // The run of rows from Row whose key columns all equal row Row's within 1E-11 (rows ordered by
  // the keys): a new vector of the k key values, the r response means and the r counts (count s
  // of the non-missing values of response s; a mean over no value is MissValue). Row ends on the
  // first row of the next run; nullptr when Row > NRows. Columns outside 1..NCols: ERangeError.
  std::unique_ptr<TqxDFVec> NextGroupMeans(const TqxLIVec& Keys, const TqxLIVec& Responses, int& Row) const;
  // The same run, counting only rows without a missing response: a new vector of the keys, the
  // group means and the group count j. Each counted row also adds 1 to Total, updates
  // OverallMeans (one per response) and accumulates the total corrected sums of squares into
  // AccumSquares (element s) when SquaresOnly is set and ForceProducts clear, otherwise the
  // corrected products into the lower triangle of AccumProducts (s, u), u <= s. The accumulator
  // chosen must be given (else ERangeError).
  std::unique_ptr<TqxDFVec> NextGroupMoments(const TqxLIVec& Keys, const TqxLIVec& Responses, bool SquaresOnly,
                                             bool ForceProducts, int& Total, int& Row, TqxVec* AccumSquares,
                                             TqxMatrix* AccumProducts, TqxVec& OverallMeans) const;
  // True when every element of column j equals row 1's within 1E-11 (so for 0 or 1 rows).
  bool ColIsConstant(int j) const;

  // ---- Print format -------------------------------------------------------------------------
  std::uint8_t GetColWidth() const noexcept { return FColWidth; }
  void SetColWidth(std::uint8_t W) noexcept { FColWidth = W; }
  std::uint8_t GetPrecision() const noexcept { return FPrecision; }
  void SetPrecision(std::uint8_t P) noexcept { FPrecision = P; }
  std::uint8_t GetMaxIDSize() const noexcept { return FMaxIDSize; }
  void SetMaxIDSize(std::uint8_t W) noexcept { FMaxIDSize = W; }
  int GetLineWidth() const noexcept { return FLineWidth; }
  void SetLineWidth(int W) noexcept { FLineWidth = W; }
  bool GetCenterLines() const noexcept { return FCenterLines; }
  void SetCenterLines(bool C) noexcept { FCenterLines = C; }
  bool GetPrintColDescs() const noexcept { return FPrintColDescs; }
  void SetPrintColDescs(bool P) noexcept { FPrintColDescs = P; }
  // Appends "Nome:    " + Name, "Linhas:  " + NRows, "Colunas: " + NCols.
  virtual void PrintHeader(std::vector<std::string>& Out) const;

  // ---- State, locking and notification --------------------------------------------------------
  bool GetModified() const noexcept { return FModified; }
  void SetModified(bool M) noexcept { FModified = M; }
  // The full path of the last save or load (or of the text file an import read it from).
  const std::string& GetFileName() const noexcept { return FFileName; }
  void SetFileName(std::string Name) { FFileName = std::move(Name); }

  int GetLockCount() const noexcept { return FLockCount; }
  bool IsLocked() const noexcept { return FLockCount > 0; }
  // LockCount + 1; the first lock calls OnChange with {0}.
  void Lock();
  // LockCount - 1; the last unlock calls OnChange with {0}; unlocking an unlocked matrix
  // raises Exception "TqxMatrix: Unlock syncronize error" and leaves LockCount at 0.
  void Unlock();
  // Broadcasts "qxm_MatrixChange" with this matrix, then calls OnChange with Changes.
  void NotifyChange(TqxMatrixChanges Changes);

  TqxMatrixChangeEvent OnChange;
  TqxElementColorEvent OnElementColor;

  // ---- Whole-matrix operations and element functions (qxMatrixFuncs.cpp) ---------------------
  // They work through Get and Set, so every kind has them. Results are new general matrices
  // owned by the caller unless said otherwise. Operations with NewMatrix work in place on a
  // general matrix (kind 0) without NewMatrix and then return an empty pointer; otherwise on a
  // new general copy, which they return. ErrCode is 0, or 501 when the operands do not fit (the
  // result is then empty and nothing changes).

  // Every element x := the scalar function of Code (function codes 0..20, 26, 58; 30 is the
  // running sum in row order); any other code changes nothing.
  std::unique_ptr<TqxMatrix> ElemFunction(std::uint8_t Code, bool NewMatrix);
  // Len(RowIdx) x Len(ColIdx): (k, l) = A(RowIdx(k), ColIdx(l)), the chosen columns' names.
  // Empty (no error code) when an index is not a row (column) number of the matrix.
  std::unique_ptr<TqxMatrix> SubMatrix(const TqxVec& RowIdx, const TqxVec& ColIdx) const;
  // Symmetric block on the diagonal from (From, From), of order min(NRows - From + 1,
  // NCols - From + 1, Count) (at least 0); the columns' names name rows and columns. Empty when
  // From is not a row of the matrix.
  std::unique_ptr<TqxMatrix> SymSubMatrix(int From, int Count) const;
  // A general copy followed by B's rows (values and names); needs B.NCols = NCols.
  std::unique_ptr<TqxMatrix> AppendRows(const TqxMatrix& B, std::int16_t& ErrCode) const;
  // A's columns then B's, named as A, rows named as A's; B's unnamed columns are "Col" + their
  // position in the result. Needs B.NRows = NRows.
  std::unique_ptr<TqxMatrix> AppendCols(const TqxMatrix& B, std::int16_t& ErrCode) const;
  // One more row (column) of X, first or last; names kept, the new column named "Col" + position.
  std::unique_ptr<TqxMatrix> AddScalarRow(bool AtTop, double X) const;
  std::unique_ptr<TqxMatrix> AddScalarCol(bool AtLeft, double X) const;
  // v becomes the first or last row (needs Len(v) = NCols); the matrix takes v over (v is left
  // empty), except on failure, where the caller keeps it.
  std::unique_ptr<TqxMatrix> AddVecRow(std::unique_ptr<TqxDFVec>& v, bool NewMatrix, bool AtTop,
                                       std::int16_t& ErrCode);
  // A copy of v as the first or last column, named after v when v has a name (needs
  // Len(v) = NRows).
  std::unique_ptr<TqxMatrix> AddVecCol(const TqxVec& v, bool AtLeft, std::int16_t& ErrCode) const;
  // Every element := its rank over the whole matrix (ties: mean rank), row by row.
  std::unique_ptr<TqxMatrix> Ranks(bool NewMatrix);
  // Every element := its position in the sorted order of all elements (missing stays missing).
  std::unique_ptr<TqxMatrix> SortRanks(bool NewMatrix, bool Ascending);
  // Same shape, filled row by row with all elements sorted.
  std::unique_ptr<TqxMatrix> SortElements(bool Ascending) const;
  // Op(X, a) = 1 for every element a / for some element (Op a comparison code 5..10, X the left
  // operand); another code, or a matrix without elements, gives false.
  bool AllCompare(std::uint8_t Op, double X) const;
  bool AnyCompare(std::uint8_t Op, double X) const;
  // The row r >= i with the largest |A(r, j)|, the first on ties (i when none is larger).
  int PivotRow(int i, int j) const;
  // Reduced row echelon form (partial pivoting; |x| below 1E-11 counts as zero).
  std::unique_ptr<TqxMatrix> Echelon(bool NewMatrix);
  // All NRows·NCols elements row by row, whatever the kind stores.
  std::unique_ptr<TqxDFVec> ElementsToVector() const;

  // ---- Algebra: products, element-wise operations, conversions (qxMatrixProd.cpp) ------------
  // Results are new matrices and vectors owned by the caller; an operation that worked in place
  // returns an empty pointer (the receiver holds the result). ErrCode is 0, or 501 when the
  // dimensions do not fit: the result is then empty (MissValue for a number) and the operands
  // are unchanged. Products sum raw values in extended precision (a missing -1E16 enters the
  // sums; qxDenseProduct.h says how) and dispatch on the kind of B, so a diagonal or triangular
  // B costs no work on its zeros; a data set computes as a general matrix. Element-wise operations use the missing-aware operators of
  // the op code (0..14: + - / * ^ >= > <= < = <> or and max min).

  // a op b with B of the same shape. The result: symmetric for two symmetric matrices (over the
  // lower triangle), diagonal for two diagonal ones with + - / * max min, a general copy of A
  // with only its diagonal changed for a diagonal B with + -, A's diagonal times B's for a
  // diagonal B with *, otherwise general over all elements. A itself holds the result when
  // NewMatrix is clear and its kind can hold it (general, or the kinds above).
  virtual std::unique_ptr<TqxMatrix> ElemOpMatrix(const TqxMatrix& B, std::uint8_t Op, bool NewMatrix,
                                                  std::int16_t& ErrCode);
  // General NCols x NRows; row names become column names, column names row names.
  virtual std::unique_ptr<TqxMatrix> Transpose() const;
  // General A B; needs NCols = B.NRows.
  virtual std::unique_ptr<TqxMatrix> Mult(const TqxMatrix& B, std::int16_t& ErrCode) const;
  // x'A (PreMult, Len(x) = NRows) or A x (Len(x) = NCols).
  virtual std::unique_ptr<TqxDFVec> VecMult(const TqxVec& x, bool PreMult, std::int16_t& ErrCode) const;
  // Every element v becomes v op X (X op v with ScalarFirst), on this matrix or on a new copy.
  // Each kind supplies it; the base raises EAbstractError.
  virtual std::unique_ptr<TqxMatrix> ElemOpScalar(std::uint8_t Op, bool ScalarFirst, double X, bool NewMatrix);
  // A new matrix of TargetKind holding this one's values as far as that kind holds them, with
  // Name and column names copied; empty for a kind it cannot make. The base converts through
  // Get (kinds 0..3, leading square block for 1..3, no row names).
  virtual std::unique_ptr<TqxMatrix> Copy(int TargetKind) const;
  virtual std::unique_ptr<TqxMatrix> TranspMul1(const TqxMatrix& B, std::int16_t& ErrCode) const;  // A B'
  virtual std::unique_ptr<TqxMatrix> ProdAtB(const TqxMatrix& B, std::int16_t& ErrCode) const;     // A'B
  virtual std::unique_ptr<TqxMatrix> ProdAAt() const;   // symmetric A A'
  virtual std::unique_ptr<TqxMatrix> ProdAtA() const;   // symmetric A'A
  // General B'A B; needs A square and B.NRows = NRows.
  virtual std::unique_ptr<TqxMatrix> ProdBtAB(const TqxMatrix& B, std::int16_t& ErrCode) const;
  // x'A x; needs A square of order Len(x).
  virtual double QuadForm(const TqxVec& x, std::int16_t& ErrCode) const;
  // General B A B'; needs A square and B.NCols = NRows.
  virtual std::unique_ptr<TqxMatrix> ProdBABt(const TqxMatrix& B, std::int16_t& ErrCode) const;
  // b'A b for column j of B; needs A square, B.NRows = NRows and j in 1..B.NCols.
  virtual double ColQuadForm(const TqxMatrix& B, int j, std::int16_t& ErrCode) const;
  virtual std::unique_ptr<TqxDFVec> AsVector() const;      // all elements, row by row
  virtual std::unique_ptr<TqxDFVec> MainDiagonal() const;  // (i, i), i = 1..min(NRows, NCols)
  // General C'A D; needs C.NRows = NRows and NCols = D.NRows.
  std::unique_ptr<TqxMatrix> TripleProduct(const TqxMatrix& C, const TqxMatrix& D, std::int16_t& ErrCode) const;
  // Symmetric of order NCols: (i, j) = sum over rows From..To (cut to 1..NRows) of A(r, i) A(r, j).
  std::unique_ptr<TqxMatrix> CrossProdRows(int From, int To) const;
  // Kronecker products; element products through the missing-aware multiplication.
  std::unique_ptr<TqxMatrix> Kronecker(const TqxMatrix& B) const;
  // NRows x Len(x) NCols: row i holds, for each x(m) in turn, A(i, 1) x(m) .. A(i, NCols) x(m).
  std::unique_ptr<TqxMatrix> VecKronecker(const TqxVec& x) const;
  // Element (e - 1) B.NRows + h = A(e, a) B(h, b).
  std::unique_ptr<TqxDFVec> ColKronecker(const TqxMatrix& B, int a, int b) const;
  // Row d = A(d, 1) B(d, .), A(d, 2) B(d, .), ... (plain products); needs NRows = B.NRows.
  std::unique_ptr<TqxMatrix> HorKronecker(const TqxMatrix& B, std::int16_t& ErrCode) const;

  // ---- Elementary operations and searching (qxMatrixRows.cpp) ----------------------------------
  // Plain arithmetic stored through Set, so the special kinds change within what they store; an
  // index outside the matrix raises ERangeError, a result beyond the Double range EMathError.
  virtual void ExchangeCols(int a, int b);                       // names travel with the columns
  void ElementaryExchange(int a, int b, bool OnRows);            // rows a, b or columns a, b
  void ElementaryScale(int k, bool OnRows, double X);            // row or column k times X
  void ElementaryAdd(int a, int b, bool OnRows, double X);       // a := a + X b (rows or columns)
  // Binary search of X in row i, ordered ascending or descending over its columns: Pos is the
  // last position after which X belongs (0 before the first); true when X is found there.
  bool SearchRow(int i, int& Pos, bool Ascending, double X) const;
  // Removes the listed columns (distinct, ascending, in 1..NCols) and their names. Each kind
  // supplies it; the base raises EAbstractError.
  virtual void DeleteCols(const TqxVec& Index);

  // ---- Added with the special kinds (base bodies in qxKindSupport.cpp) ----------------------
  // The columns named in Names (all for an empty text) in print blocks, as each kind defines.
  // The base raises EAbstractError.
  virtual void PrintCols(std::string_view Names, std::vector<std::string>& Out) const;
  // Inverse in place: ErrCode 0, or the kind's code of a singular matrix. The base raises
  // EAbstractError; each kind that inverts supplies it.
  virtual void Inv(std::int16_t& ErrCode, double Tol);
  // Solves this matrix's system for the right-hand sides in B (as each kind defines: B's
  // columns, or B's first row); ErrCode 0, 501 for a B that does not fit, or the kind's code of
  // a singular matrix. The base raises EAbstractError.
  virtual void Solve(TqxMatrix& B, std::int16_t& ErrCode);

  // ---- Binary files ---------------------------------------------------------------------------
  // Header fields kept and written as they stand.
  const std::string& GetVersion() const noexcept { return FVersion; }
  void SetVersion(std::string_view V);                // cut to 10 characters
  std::array<std::uint8_t, 1024> Reserved{};
  std::int32_t Reserved1 = 0;
  std::int32_t Reserved2 = 0;

  // Writes the file (".mat", or the kind's extension, appended when Path has none);
  // then Modified := false and FileName := the path used. EFCreateError when it cannot.
  void SaveToFile(const std::string& Path);
  // Items of the file: signature, kind, header and storage. A matrix whose stored rows do not
  // have its kind's shape raises Exception and writes nothing.
  void SaveToStream(TqxStreamWriter& Writer);
  // A new matrix of the file's kind. A file that cannot be read raises Exception
  // "Erro de leitura do arquivo: \r\n" + Path; no object is returned.
  static std::unique_ptr<TqxMatrix> LoadFromFile(const std::string& Path);
  // Signature, kind, header and storage. A failure in the header or storage sets ErrCode to
  // 1501 and returns nothing; a bad signature or kind item raises the reader's error; a kind
  // above 6 raises "Método "UserCreate" não definido".
  static std::unique_ptr<TqxMatrix> LoadFromStream(TqxStreamReader& Reader, std::int16_t& ErrCode);
  // Checks the signature; returns the kind integer.
  static std::int32_t ReadSignature(TqxStreamReader& Reader);

  void WriteSignature(TqxStreamWriter& Writer) const;   // "TPF0" and the kind
  void WriteHeader(TqxStreamWriter& Writer) const;      // version .. MaxIDSize, column names
  void ReadHeader(TqxStreamReader& Reader);
  virtual void WriteColNames(TqxStreamWriter& Writer) const;
  // A new list (none for an empty one); a repeated name (case ignored) gets 2, 3, ... appended
  // until it is new. NCols := the number of names.
  virtual void ReadColNames(TqxStreamReader& Reader);
  virtual void WriteData(TqxStreamWriter& Writer) = 0;  // the kind's storage
  virtual void ReadData(TqxStreamReader& Reader) = 0;
  // True when the stored rows have the kind's shape for NRows and NCols (checked after loading).
  virtual bool StoredShapeIsValid() const = 0;
  // Extension given to a path without one: ".mat" (a data set: ".dst").
  virtual std::string FileExtension() const;

  // ---- Printing, text file, sheet and XML (qxMatrixPrint/Text/Sheet/XML.cpp) ----------------
  // Printing appends lines to Out: column blocks that fit LineWidth - MaxIDSize, each with the
  // label, a header of names and dashes, one line per row and an empty line; then one more empty
  // line. An Exception while printing ends it with the line Name + ": " + message.
  virtual void Print(std::vector<std::string>& Out) const;
  // Label line (when set), PadLeft(Name, MaxIDSize) + the names of columns FromCol+1 ..
  // FromCol+Count right-aligned in ColWidth ("Col" + number without a name list), dashes.
  virtual void PrintColHeader(int FromCol, int Count, std::vector<std::string>& Out) const;
  // One line: the name ("SNom" when empty) and the names of the columns listed in Index.
  virtual void PrintColHeaderSel(const TqxVec& Index, std::vector<std::string>& Out) const;
  // Row label (the name, or "L" + i) and GetAsString of columns FromCol.. (Count of them, cut at
  // NCols); returns the length of the line before centring.
  virtual int PrintRow(int i, int FromCol, int Count, std::vector<std::string>& Out) const;
  // Cursor is the last column printed (0 at first); takes the next columns that fit, at least
  // one; returns how many (0 when none is left) and leaves Cursor on the last one.
  virtual int NextColBlock(int& Cursor) const;
  // The same over the positions 1..Len of the index vector Index.
  virtual int NextColBlockSel(int& Cursor, const TqxVec& Index) const;

  // Writes the matrix as statements of a matrix text file: "TIPO=" kind word, "NOMECOL=" names
  // (when it has a name list), Name "=" and one line per stored row (values with ColWidth
  // significant digits, rows ended by RowSep, the last by Terminator), and "FIM/" when WriteFim.
  void WriteText(std::ostream& F, bool WriteFim, char RowSep, char Terminator) const;

  // Fills the active sheet of Book (owned by the caller): caption " " + Name (" Sem Nome") and
  // " - " + label; column names bold and centred in row 1, row names bold in column 1, elements
  // centred. The wait cursor and the book's updates end on every path.
  virtual void ShowInBook(TBaseSpreadSheetBook& Book) const;

  // The output block (IqxBXMLBlock): content is WriteXML at the block's indent.
  void WriteContent(std::vector<std::string>& Lines, int Indent) const override;
  void WriteBlock(std::vector<std::string>& Lines, int Indent) const override;
  // The "Matrix" element at Indent + 2 with its "Data": the column names and the row lines.
  virtual void WriteXML(std::vector<std::string>& Lines, int Indent) const;
  // "<Cols>", one "<Col>" per name of the list (escaped), "</Cols>" at the writer's indent.
  virtual void ColsToXML(TXML_Writer& Writer) const;
  // One line per row: <row Label="name or number"><e>text</e>...</row>, an element coloured by
  // OnElementColor getting cor="#RRGGBB".
  virtual void RowsToXML(TXML_Writer& Writer) const;
  // NCols := the number of element children of Node; their texts become the column names
  // (a new list, replacing any earlier one).
  virtual void ColNamesFromXML(const _xmlNode* Node);
  // ---- Sweeping, orthonormalisation, projections, pseudo-inverse (qxMatrixInv.cpp,
  // qxGramSchmidt.cpp, qxEigen.cpp) ---------------------------------------------------------------
  // The sweep operator on pivot k in place: a pivot below Tol (signed, absolute) clears row and
  // column k. The general kind supplies it; the base raises EAbstractError.
  virtual void Sweep(int k, double Tol);
  // A new general matrix of this size whose columns are this one's orthonormalised by classical
  // Gram-Schmidt (missing values skipped in the norms). A column of norm 0 raises EMathError.
  std::unique_ptr<TqxGeneral> GramSchmidt() const;
  // The columns become orthonormal columns Q in place, and R a new triangular matrix of order
  // NCols holding R' (A = Q R'). ErrCode 503 and R empty at a column of squared norm <= 1E-8
  // (earlier columns stay transformed); 501 for a kind whose storage cannot hold Q (kinds 1..5).
  void GramSchmidtDecomp(std::unique_ptr<TqxTriangular>& R, std::int16_t& ErrCode);
  // The same with the inner products weighted by row 1 of W (W.NCols = NRows, else 501).
  void WGramSchmidtDecomp(const TqxMatrix& W, std::unique_ptr<TqxTriangular>& R, std::int16_t& ErrCode);
  // The symmetric P = A (A'A)^-1 A' of order NRows; empty when A'A does not invert (tolerance
  // 1E-8, absolute: it does not scale with the data).
  std::unique_ptr<TqxMatrix> ProjectionMatrix() const;
  // The symmetric I - P; empty when P is.
  std::unique_ptr<TqxMatrix> ResidualProjection() const;
  // The Moore-Penrose pseudo-inverse (NCols x NRows) through the singular value decomposition,
  // singular values below 1E-8 of the largest taken as 0; empty when the decomposition fails.
  std::unique_ptr<TqxGeneral> PseudoInverse() const;

protected:
  // No rows; Version "1.0"; Col1..ColN names when NCols > 0; the empty label (so Modified).
  TqxMatrix(int NRows, int NCols);
  void SetKind(std::uint8_t Kind) noexcept { FKind = Kind; }
  // Throws ERangeError unless 1 <= i <= RowCount.
  void CheckRowIndex(int i) const;
  // Room for n stored rows in all.
  void ReserveRows(std::size_t n) { FRows.reserve(n); }
  // Appends v to the stored rows, as a constructor does: Modified is left alone.
  void PushRow(std::unique_ptr<TqxDFVec> v);
  // Appends a row whose Len numbers lie at Numbers, in a block the matrix owns.
  void PushBlockRow(double* Numbers, int Len);
  // Appends Count rows of Len zeros, their numbers together in one block; a row gets its object
  // only when GetRow asks for it (an object costs about as much again as ten numbers).
  void AppendBlockRows(int Count, int Len);
  // Room in one block for Count more rows of Len numbers (Len > 0), and in the row list: the next
  // AppendBlockRow calls of that length take it. Unused room costs no memory (the block is
  // calloc'd: a page is taken when written).
  void ReserveBlockRows(std::size_t Count, int Len);
  // Appends a row of Len zeros (Len > 0) without an object, in the room reserved, or else in a
  // new block with room for an eighth more rows; returns its numbers. NRows is the caller's.
  double* AppendBlockRow(int Len);
  // Every stored row gets Count zeros at its end (Count >= 0). The rows without an object move
  // into new blocks together; blocks no row's numbers lie in any more are freed.
  void ExtendStoredRows(int Count);
  // Every stored row's length := Len (>= 0), cut or extended with zeros, as ExtendStoredRows.
  void SetStoredRowLengths(int Len);
  // Row i := v; the row that was there is freed (its block numbers stay unused until the
  // matrix goes).
  void PutRow(int i, std::unique_ptr<TqxDFVec> v);
  // Reads row records up to the end of the list into the stored rows, unnamed rows straight into
  // blocks, named ones as objects. Every row must have Width numbers (Width < 0: as many as the
  // first), and there may be at most Rows of them: EReadError at the first row that breaks
  // either, as for any record that TqxVec::LoadFromStream refuses. The blocks reserve no more
  // rows than the bytes left can hold.
  void ReadRowRecords(TqxStreamReader& Reader, std::size_t Rows, int Width);
  // The numbers and length of stored row r + 1 (r < RowCount(), unchecked), for loops that
  // visit every row.
  const double* StoredNumbers(std::size_t r, int& Len) const noexcept {
    const TqxRowSlot& S = FRows[r];
    Len = S.Vec() ? S.Vec()->GetLen() : S.Len;
    return S.Vec() ? S.Vec()->Data() : S.Numbers;
  }
  // Reverses the order of the first n stored rows (n <= RowCount()).
  void ReverseRows(int n) { std::reverse(FRows.begin(), FRows.begin() + n); }
  // Stored row k := the row stored at From[k] (0-based positions, a permutation of
  // 0..From.size()-1); later rows stay. From is used up (it serves as the record of rows done).
  void ReorderRows(std::vector<int>& From);
  // Out[r * Cols.size() + k] := element (r + 1, Cols[k]) for r = 0..n-1, read straight from the
  // stored rows (Get for an element a stored row does not hold).
  void GatherElements(const std::vector<int>& Cols, int n, double* Out) const;
  // The elements of column j (1..NCols) in row order, the missing ones left out unless
  // WithMissing, into Out (room for NRows); returns how many. A general matrix's (or data set's)
  // stored rows are read where they lie; any other kind, and an element a stored row does not
  // hold, through Get.
  int CollectColumn(int j, bool WithMissing, double* Out) const;
  // Writes stored row i as the record TqxVec::SaveToStream writes.
  void WriteRowRecord(TqxStreamWriter& Writer, int i) const;
  // MaxIDSize := Width when larger (at most 255).
  void WidenMaxIDSize(int Width) noexcept;
  // Printing and sheet helpers: the text centred on 110 when CenterLines (a wider line is left
  // as it is); the header of column j (its name, or "Col" + j without a name list).
  std::string CenterLine(const std::string& Line) const;
  std::string ColHeaderText(int j) const;

  // ---- Shared by the sheet fills of the kinds and the data set --------------------------------
  // The book caption " " + Name (" Sem Nome") + " - " + label, then the column headers centred
  // and bold in row 1, columns 2..NCols+1.
  void WriteSheetFrame(TBaseSpreadSheetBook& Book, TBaseSheet& Sheet) const;

private:
  int FLockCount = 0;
  // A stored row: its object once something asked for it (owned; Len is then -1); until then
  // its Len numbers, which lie in one of FBlocks. Sixteen bytes, so that a row of ten numbers
  // takes 96 in all.
  struct TqxRowSlot {
    union {
      double* Numbers = nullptr;
      TqxDFVec* Object;
    };
    int Len = 0;

    TqxRowSlot() noexcept {}
    TqxRowSlot(TqxRowSlot&& O) noexcept : Len(O.Len) { TakeFrom(O); }
    TqxRowSlot& operator=(TqxRowSlot&& O) noexcept {
      if (this != &O) {
        FreeObject();
        Len = O.Len;
        TakeFrom(O);
      }
      return *this;
    }
    ~TqxRowSlot() { FreeObject(); }
    TqxDFVec* Vec() const noexcept { return Len < 0 ? Object : nullptr; }
    // The row becomes v (none: an empty row); an object held before is freed.
    void SetVec(std::unique_ptr<TqxDFVec> v) noexcept {
      FreeObject();
      Len = v ? -1 : 0;
      if (v)
        Object = v.release();
      else
        Numbers = nullptr;
    }

  private:
    void TakeFrom(TqxRowSlot& O) noexcept {
      if (Len < 0)
        Object = O.Object;
      else
        Numbers = O.Numbers;
      O.Len = 0;
      O.Numbers = nullptr;
    }
    void FreeObject() noexcept {
      if (Len < 0) delete Object;
      Len = 0;
      Numbers = nullptr;
    }
  };
  struct TqxFreeBlock {
    void operator()(double* P) const noexcept;
  };
  struct TqxBlock {
    std::unique_ptr<double, TqxFreeBlock> Numbers;
    std::size_t Count = 0;                          // how many numbers it holds
  };
  TqxRowSlot& Slot(int i) const;                    // ERangeError outside 1..RowCount
  double* NewBlock(std::size_t Numbers);            // zeroed, owned by the matrix
  void RoomForMoreRows(std::size_t Count);          // capacity for Count more stored rows
  // The rows' new lengths, each row's own plus Count (Len < 0) or Len; see ExtendStoredRows.
  void RelayStoredRows(int Count, int Len);
  // Frees the blocks in which no stored row's numbers lie.
  void FreeUnusedBlocks();
  std::vector<TqxBlock> FBlocks;
  mutable std::vector<TqxRowSlot> FRows;            // row objects are made on demand
  double* FSpare = nullptr;                         // room reserved for FSpareRows rows of FSpareLen
  std::size_t FSpareRows = 0;
  int FSpareLen = 0;
  bool FModified = false;
  std::string FName;
  int FNCols = 0;
  std::optional<std::vector<std::string>> FColNames;
  std::uint8_t FKind = mkGeneral;
  std::string FMLab;
  int FNRows = 0;
  std::string FVersion = "1.0";
  bool FCenterLines = false;
  bool FPrintColDescs = false;
  std::uint8_t FPrecision = 7;
  std::uint8_t FColWidth = 15;
  std::uint8_t FMaxIDSize = 8;
  int FLineWidth = 400;
  std::string FFileName;
};

// Id of the message "qxm_MatrixChange" on the process-wide bus (registered on first use).
int MatrixChangeMessageId();

// ---- Kind registry ---------------------------------------------------------------------------
// Each kind registers a maker of its empty matrix (order 0: no rows, no columns); the file and
// text readers create matrices through it.
using TqxMatrixFactory = std::function<std::unique_ptr<TqxMatrix>()>;
// Kind 0..6; a later registration of the same kind replaces the earlier one.
void RegisterMatrixKind(int Kind, TqxMatrixFactory Factory);
// The empty matrix of Kind (0..6); nullptr when that kind has no maker. Kinds 0..5 have theirs
// from the registry's first use; the data set's (6) is registered by the data layer. A kind of 7..127
// raises Exception "Método "UserCreate" não definido"; any other is an ERangeError.
std::unique_ptr<TqxMatrix> CreateMatrixOfKind(int Kind);

// ---- Matrix text file and XML helpers (qxMatrixText.cpp, qxMatrixXML.cpp) -------------------
// 1..5 when the first five characters of Text (all of it when shorter) are "TIPO", "NOMEC",
// "NOMEL", "COMEN" or "FIM", case ignored; 0 otherwise.
int MatrixTextKeyword(std::string_view Text);
// 1..6 when the first two characters are "GE", "SI", "DI", "TR", "VA" or "TO", case ignored; else 0.
int MatrixTextKind(std::string_view Text);
// The matrix of one data statement "Name=row;row/" of kind Kind (0..5), named through SetName;
// row and column names from the NOMEL and NOMECOL texts when given (else Col1..ColN).
// Blank row pieces add no row. Rows that do not fit the kind raise Exception
// "Linha inválida passada para a matriz " + Name; a kind without a maker raises Exception.
std::unique_ptr<TqxMatrix> BuildMatrixFromText(const std::optional<std::string>& RowNames,
                                                const std::optional<std::string>& ColNames,
                                                const TqxCVec& Statement, char Terminator, char RowSep,
                                                int Kind);
// Reads statements from F (bytes; line breaks dropped; text that is not UTF-8 read as
// Windows-1252) up to one data statement: a new matrix, labelled by a COMEN statement; nullptr
// at "FIM", at an empty statement and at the end of the file.
// StatementStart (when given) receives the stream position where the last statement read began.
// Memory running out raises Exception "Memória insuficiente para a matriz do arquivo texto".
std::unique_ptr<TqxMatrix> ReadMatrixText(std::istream& F, char RowSep, char Terminator,
                                          std::streamoff* StatementStart = nullptr);
// Every matrix of the matrix text file FileName, for an import that registers all or nothing.
// A refusal raises Exception with the reader's message, then "\n" + FileName + ", linha N: " and
// what was expected there (a file that cannot be read names no line).
std::vector<std::unique_ptr<TqxMatrix>> ReadMatrixTextFile(const std::string& FileName, char RowSep,
                                                           char Terminator);
// The colour 0xRRGGBB as six upper-case hexadecimal digits RRGGBB.
std::string ColorToHex(std::uint32_t Color);
