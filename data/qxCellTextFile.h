#pragma once
// The cell text file of the string grids (aggregation lists ".exp", integrand lists ".fco"):
// a header line "<columns>,<rows>", then one line "<column>,<row>,<text>" for every cell with a
// text, rows ascending and columns ascending within a row; the text stands as it is, commas
// included. Written in Windows-1252 with CR LF after every line; read as bytes, lines ended by
// LF or CR LF, as UTF-8 when the whole file is valid UTF-8, else as Windows-1252.
#include <string>
#include <string_view>

#include "qxExceptions.h"

class TkpStringGridCells;

// A file could not be written, or a text cannot be written in the file's code page.
class EInOutError : public Exception {
public:
  explicit EInOutError(std::string Msg = {}) : Exception(std::move(Msg)) {}
};

// The bytes of the cell text file of Grid; EInOutError when a text holds a character that
// Windows-1252 has no code for.
std::string CellTextFileBytes(const TkpStringGridCells& Grid);
// Writes them to FileName. The bytes are built before the file is touched, and saved through
// TqxSafeSave, so a failure never leaves a file half written. EInOutError when anything fails
// (a file that cannot be written: "Não foi possível gravar o arquivo <name>. <motivo>").
void SaveCellTextFile(const TkpStringGridCells& Grid, const std::string& FileName);

// Reads the bytes of a cell text file into Grid: a non-empty header sets ColCount and RowCount,
// every later line sets its cell; other cells keep their texts. A header, column or row that is
// not a decimal integer raises EConvertError (cells read before it keep their new texts); a
// negative column or row raises EListError.
void ReadCellText(TkpStringGridCells& Grid, std::string_view Bytes);
// ReadCellText on the file; a file that cannot be read raises "File <FileName> not found"
// (EInOutError) and leaves Grid unchanged.
void LoadCellTextFile(TkpStringGridCells& Grid, const std::string& FileName);

// UTF-8 Text in Windows-1252 into Out; false (Out unspecified) when a character has no code.
bool Utf8ToWin1252(std::string_view Text, std::string& Out);
