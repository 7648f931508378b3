#pragma once
// Text data files. A self-describing file holds a header of "key = value" lines, a section
// "<VARIAVEIS>" with one line per variable and a section "<DADOS>" with the observations; plain
// text without a header is imported in fixed columns or in free format from a list of
// variable descriptions. Files are read as UTF-8, or as Windows-1252 when they are not valid UTF-8, and
// written as UTF-8 with CR LF line ends; positions and widths count characters. Only DataSetToText
// and a save that cannot write its file raise: every other failure is one of the codes below,
// and no process-wide setting ever changes.
// The readers work on the file's bytes where they lie: one pass, no copy per observation.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDataSet;

// The description of one variable of a text data file.
struct TqxRecFixFree {
  std::string Name;
  std::string Label;           // may be empty
  char Kind = 'N';             // 'N' numeric, 'Q' quantitative, 'A' qualitative, 'O' ordered, 'I' identifier
  char LevelType = 'F';        // factors: 'F' fixed, 'A' random
  std::uint8_t LastCol = 0;    // fixed columns: last character position (1-based, inclusive)
  std::uint8_t FirstCol = 0;   // fixed columns: first character position
};
using TqxRecFixFreeList = std::vector<TqxRecFixFree>;

// Error codes (0 is success).
inline constexpr int qxtxReadError = 1;           // the file could not be opened, or a row not read
inline constexpr int qxtxColumnError = 101;       // a column could not be made (unknown kind letter)
inline constexpr int qxtxNoSpecs = 201;           // the variable description list is empty
inline constexpr int qxtxOnlyIdent = 202;         // the list holds only an identifier
inline constexpr int qxtxBadTipo = 301;           // "TIPO" has another value
inline constexpr int qxtxBadNome = 311;           // "NOME" is not a valid name
inline constexpr int qxtxBadSepVar = 331;         // unknown "SEPVAR" word
inline constexpr int qxtxBadSepObs = 341;         // unknown "SEPOBS" word
inline constexpr int qxtxBadSepDec = 342;         // "SEPDEC" does not begin with "," or "."
inline constexpr int qxtxNoVariaveis = 351;       // no "<VARIAVEIS>" line
inline constexpr int qxtxBadKind = 371;           // unknown kind word
inline constexpr int qxtxBadFactorType = 372;     // invalid factor type (no reader path gives it)
inline constexpr int qxtxBadFirstCol = 373;       // first position not an integer in 1..255
inline constexpr int qxtxBadLastCol = 374;        // last position not an integer in 1..255
inline constexpr int qxtxUnreadable = 401;        // the file cannot be read (or holds zero bytes: not text)
inline constexpr int qxtxCutShort = 402;          // the file ends before the observations it declares
inline constexpr int qxtxUnsavable = 501;         // a value cannot be written so that it reads back

// What a reader found beyond its code: where and why it refused the file, and the values it
// read as missing without the file marking them so. Lines are the file's (1-based).
struct TqxTextReadReport {
  int Line = 0;              // the line refused; 0 when no line is concerned
  int Column = 0;            // the value's place on that line; 0 when not known
  std::string Expected;      // what the line should have held, and what it held
  int NonNumeric = 0;        // numeric cells whose text is no number (read as missing)
  int NonNumericLine = 0, NonNumericColumn = 0;   // the first of them (column: the value's place)
  int ShortRows = 0, ShortRowLine = 0;            // rows with fewer values than variables
  int LongRows = 0, LongRowLine = 0;              // rows with more values (the rest ignored)
  int HeaderLine = 0;        // a first line of column names, skipped (plain text in free format)
  std::string HeaderName;    // the first name found on it where a number was expected
  bool NoRows = false;       // the file holds no observation
  int NoRowsLine = 0;        // its "<DADOS>" line; 0 when it has none
  // A file cut short (code 402): the observations read and those its header declares; Line is
  // the file's last line.
  int RowsRead = 0, RowsDeclared = 0;
};

// The message the import action shows for Code.
std::string TextFileErrorMessage(int Code);
// The whole refusal of FileName: TextFileErrorMessage(Code), then "\n" + FileName, then
// ", linha N" and ": " + what was expected there when the report knows them. A file cut short
// (402): "O arquivo \"<FileName>\" termina antes do esperado: <k> de <n> observações (linha <l>)."
std::string TextFileRefusal(int Code, const std::string& FileName, const TqxTextReadReport& Report);
// The one notice of an import that succeeded with a line of column names skipped, values read as
// missing, short or long rows or no rows at all ("2 valores não numéricos lidos como ausentes; o
// primeiro na linha 3, coluna 2"), one line per finding and the file name last; empty when there
// is nothing to tell.
std::string TextFileNotice(const std::string& FileName, const TqxTextReadReport& Report);

// The header of a self-describing file, as ParseDataHeader reads it.
struct TqxDataHeader {
  bool Fixed = false;          // "TIPO = FORMATADO"
  std::string Name = "NONAME";
  std::string Label;           // the text after "=" and the one blank the writer puts there
  char FieldSep = ' ';         // SEPVAR
  char ObsSep = '\n';          // SEPOBS
  char DecSep = ',';           // SEPDEC
  int Observations = -1;       // NOBS, the number of observations; -1 when the header gives none
  // Index (0-based) of the first line after the "<DADOS>" line; the number of lines when the
  // file has no "<DADOS>" line (then there are no observations).
  int DataOffset = 0;
};

// 'A' for "QUALI", 'Q' "QUANT", 'O' "ORDEN" or "ORD", 'N' "NUMER", 'I' "IDENT" (case ignored);
// '\0' for any other token.
char KindLetter(std::string_view Token);

// Reads the header and the variable lines of Lines (the file's lines without their line ends)
// into Header and Specs (Specs is filled as far as it got, even on error). Returns 0, 201 (no
// variable line), 202 (only an identifier), 301, 311, 331, 341, 342, 351, 371, 373 or 374, or 1
// for a NOBS value that is not a whole number of observations; Report (when given) receives the
// refused line and what it should have held.
int ParseDataHeader(const std::vector<std::string>& Lines, TqxDataHeader& Header, TqxRecFixFreeList& Specs,
                    TqxTextReadReport* Report = nullptr);

// Adds one column per variable description to DataSet (the identifier sets IdentVar and takes no
// column) and then NRows rows of NCols zeros. 0, or 101 when a kind letter is unknown.
int CreateColumnsFromSpecs(TqxDataSet& DataSet, const TqxRecFixFreeList& Specs, int NRows);
// A new data set Name with Label, the columns of Specs and NRows empty rows. ErrCode 201 or 202
// give nothing; 101 gives the data set as far as it was made.
std::unique_ptr<TqxDataSet> CreateDataSetFromSpecs(std::string_view Name, std::string_view Label, int NRows,
                                                   const TqxRecFixFreeList& Specs, int& ErrCode);

// The row readers. Text (UTF-8) is cut into observations at ObsSep, the characters of DropSet
// (a UTF-8 text whose characters are its members) and ObsSep itself being dropped; an
// observation that holds only blanks and control characters is skipped; every other one adds a
// row. RowCount := the rows added. Returns 0, or 1 when a row could not be stored. Report (when
// given) counts numeric values that are no number, and in free format short and long rows.
// Fixed columns: each variable description takes the characters FirstCol..LastCol of the observation;
// numbers are read with "." as decimal separator.
int ReadFixedRows(std::string_view Text, char ObsSep, TqxDataSet& DataSet, const TqxRecFixFreeList& Specs,
                  std::string_view DropSet, int& RowCount, TqxTextReadReport* Report = nullptr);
// Free format, one value per variable description in order (missing ones are empty texts);
// numbers are read with DecSep as decimal separator. Plain text is read as other programs write
// it: a FieldSep other than the blank ends each field, so an empty field is a missing value in
// its own column (runs of blanks count as one); a field wrapped in double quotes is read without
// them (a doubled quote inside is one quote, a separator inside is text); and a first observation
// that holds names where the numeric variables expect numbers, followed by one with numbers
// there, is a line of column names: skipped, and told in Report (HeaderLine). A self-describing
// file's rows (LoadDataSetText) are the runs between its separators, a run counting as one.
int ReadFreeRows(std::string_view Text, char ObsSep, char FieldSep, char DecSep, TqxDataSet& DataSet,
                 const TqxRecFixFreeList& Specs, std::string_view DropSet, int& RowCount,
                 TqxTextReadReport* Report = nullptr);

// The data set as the lines of a self-describing file, written so that it reads back as it is:
// every number in the shortest text that reads back to the same double, every level whole, "-"
// for a missing cell. The field separator is a blank (values aligned in at least 10 characters)
// unless a level or row name holds one; then ";", or TAB, "/", "\\", the double quote or "'" (the
// first that no text holds), the values standing between single separators. Raises Exception,
// naming the column and row, for a text holding every separator or a line break, and for a row
// whose values are only control characters (the reader skips such a row).
std::vector<std::string> DataSetToText(const TqxDataSet& DataSet);
// DataSetToText written to Path as UTF-8 with CR LF line ends, a row at a time, through
// TqxSafeSave: 0, or 501 (nothing written; Refusal, when given, receives DataSetToText's
// message). A file that cannot be written raises EFCreateError 'Não foi possível criar o arquivo
// "<Path>". <motivo>', as the binary writers do, and the earlier file stays as it was.
int SaveDataSetText(const TqxDataSet& DataSet, const std::string& Path, std::string* Refusal = nullptr);
// Reads a self-describing file: the new data set, or nothing with ErrCode set; Report as above.
// A header that declares the number of observations (NOBS) makes a file that ends before them
// a refusal (402) in which nothing is loaded. The file is read a chunk at a time, its rows
// straight into the data set's blocks.
std::unique_ptr<TqxDataSet> LoadDataSetText(const std::string& FileName, int& ErrCode,
                                            TqxTextReadReport* Report = nullptr);

// Imports a plain text file: a data set named after the file (no folder, no extension) with the
// columns of Specs and the rows of the whole file; Mode 0 fixed columns, 1 free format. DecSep
// is the decimal separator of free format; DropSet the characters dropped from every
// observation (ObsSep is added). Free format reads fields as ReadFreeRows does. The data set is
// returned in every case; ErrCode 0 when all was read (1: the file could not be opened or a row
// not stored; 101: a column not made).
std::unique_ptr<TqxDataSet> ImportTextFile(const std::string& FileName, const TqxRecFixFreeList& Specs, int Mode,
                                           char DecSep, char ObsSep, char FieldSep, std::string_view DropSet,
                                           int& ErrCode, int& RowCount, TqxTextReadReport* Report = nullptr);
