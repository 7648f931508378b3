#pragma once
// Text data files. A self-describing file holds a header of "key = value" lines, a section
// "<VARIAVEIS>" with one line per variable and a section "<DADOS>" with the observations; plain
// text without a header is imported in fixed columns or in free format from a list of
// variable descriptions. Files are read as UTF-8, or as Windows-1252 when they are not valid UTF-8, and
// written as UTF-8 with CR LF line ends; positions and widths count characters. No routine here
// raises: every failure is one of the codes below, and no process-wide setting ever changes.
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
inline constexpr int qxtxUnreadable = 401;        // the file cannot be read

// The message the import action shows for Code.
std::string TextFileErrorMessage(int Code);

// The header of a self-describing file, as ParseDataHeader reads it.
struct TqxDataHeader {
  bool Fixed = false;          // "TIPO = FORMATADO"
  std::string Name = "NONAME";
  std::string Label;           // the whole text after "=", blanks included
  char FieldSep = ' ';         // SEPVAR
  char ObsSep = '\n';          // SEPOBS
  char DecSep = ',';           // SEPDEC
  // Index (0-based) of the first line after the "<DADOS>" line; the number of lines when the
  // file has no "<DADOS>" line (then there are no observations).
  int DataOffset = 0;
};

// 'A' for "QUALI", 'Q' "QUANT", 'O' "ORDEN" or "ORD", 'N' "NUMER", 'I' "IDENT" (case ignored);
// '\0' for any other token.
char KindLetter(std::string_view Token);

// Reads the header and the variable lines of Lines (the file's lines without their line ends)
// into Header and Specs (Specs is filled as far as it got, even on error). Returns 0, 301, 311,
// 331, 341, 342, 351, 371, 373 or 374.
int ParseDataHeader(const std::vector<std::string>& Lines, TqxDataHeader& Header, TqxRecFixFreeList& Specs);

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
// row. RowCount := the rows added. Returns 0, or 1 when a row could not be stored.
// Fixed columns: each variable description takes the characters FirstCol..LastCol of the observation;
// numbers are read with "." as decimal separator.
int ReadFixedRows(std::string_view Text, char ObsSep, TqxDataSet& DataSet, const TqxRecFixFreeList& Specs,
                  std::string_view DropSet, int& RowCount);
// Free format: the values are the runs between FieldSep characters (a run of separators counts
// as one), one per variable description in order (missing ones are empty texts); numbers are read with
// DecSep as decimal separator.
int ReadFreeRows(std::string_view Text, char ObsSep, char FieldSep, char DecSep, TqxDataSet& DataSet,
                 const TqxRecFixFreeList& Specs, std::string_view DropSet, int& RowCount);

// The data set as the lines of a self-describing file (free format, "." as decimal separator,
// one blank before every value so that a value filling its width still reads back).
std::vector<std::string> DataSetToText(const TqxDataSet& DataSet);
// DataSetToText written to Path as UTF-8 with CR LF line ends; 0, or 1 when it cannot be written.
int SaveDataSetText(const TqxDataSet& DataSet, const std::string& Path);
// Reads a self-describing file: the new data set, or nothing with ErrCode set.
std::unique_ptr<TqxDataSet> LoadDataSetText(const std::string& FileName, int& ErrCode);

// Imports a plain text file: a data set named after the file (no folder, no extension) with the
// columns of Specs and the rows of the whole file; Mode 0 fixed columns, 1 free format. DecSep
// is the decimal separator of free format; DropSet the characters dropped from every
// observation (ObsSep is added). The data set is returned in every case; ErrCode 0 when all was
// read (1: the file could not be opened or a row not stored; 101: a column not made).
std::unique_ptr<TqxDataSet> ImportTextFile(const std::string& FileName, const TqxRecFixFreeList& Specs, int Mode,
                                           char DecSep, char ObsSep, char FieldSep, std::string_view DropSet,
                                           int& ErrCode, int& RowCount);
