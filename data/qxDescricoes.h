#pragma once
// Small routines the dialogs share: opening a help page, naming matrix kinds, filling lists
// with variables, matrices, rows and columns, describing a data-set column, the key filter of
// number edits, the title of a matrix and the stem-and-leaf writer.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxVars.h"

class TqxMatrix;
class TqxDataSet;
class TqxDataSetCol;
class TqxBXML_Output;

// The error for a help page that cannot be shown from the help folder: "Erro ao tentar abrir o
// arquivo de ajuda", Page on a second line, and on a third "As páginas de ajuda são lidas da
// pasta " + HelpFolder() (+ "Ajuda, ao lado do programa" while the program folder is unset). Never
// raises.
std::string HelpMissingText(std::string_view Page);
// Shows the help page Path (rules of ResolveHelpPage) through the installed help hook. A page
// outside the help folder or missing shows HelpMissingText(Path); a hook that is missing or fails
// shows "Erro ao tentar abrir o arquivo de ajuda" alone. Never raises; true when the hook showed
// the page.
bool OpenHelpFile(std::string_view Path);

// Text := "Geral", "Simétrica", "Diagonal", "Triangular", "Vandermonde", "Toeplitz" for the
// matrix kinds 0 to 5; any other kind leaves Text as it was.
void MatrixKindName(int Kind, std::string& Text);

// One entry of a variable list: the text shown and the variable (borrowed from its table).
using TqxVarListItem = std::pair<std::string, TqxVariable*>;

// Items := in table order, every variable whose kind is listed in Kinds (every one when Kinds
// holds vtAll); the text is the name, with WithLabels and a label "name (label)".
void ListVariables(std::vector<TqxVarListItem>& Items, const TqxTabVar& Table,
                   const std::vector<TqxEnumVarType>& Kinds, bool WithLabels);
// The same for the matrix variables whose matrix kind (0 to 5) is listed in MatrixKinds; the
// matrix is read through the variable, which marks it used.
void ListMatrices(std::vector<TqxVarListItem>& Items, const TqxTabVar& Table,
                  const std::vector<std::uint8_t>& MatrixKinds, bool WithLabels);

// Items := the name of each row 1 .. NRows, or the row number when the row has no name.
void ListRowNames(std::vector<std::string>& Items, const TqxMatrix& Matrix);
// Items := the names of the data set's columns in order.
void ListColumnNames(std::vector<std::string>& Items, const TqxDataSet& DataSet);

// Items := the attribute lines of Column: "Rótulo     : ", "Tipo Var.  : ", "Tamanho    : ";
// numeric: "Precisão   : "; factors: "Tipo Nível : ", "Contraste  : ", "Níveis     : " and one
// line per level, " i. name", a quantitative level followed by two blanks and its value
// (general format, 8 significant digits).
void DescribeColumn(std::vector<std::string>& Items, const TqxDataSetCol& Column);

// Key filter of number edits, given the edit's Text before the key: Key is accepted (returned)
// for the digits, "/", backspace (8), and "," when Text holds no comma yet; 0 refuses it.
char32_t FilterNumberKey(std::string_view Text, char32_t Key);

// The matrix's name; with a label (trimmed) followed by " " + label when the label begins with
// "-", else by " - " + label.
std::string MatrixTitle(const TqxMatrix& Matrix);

// Writes stem-and-leaf displays (the lines of the data set's stem-and-leaf routine) into the
// text block the caller opened in Output: for each display, the centred title, the reading
// note, a new line, the low outside values as a one-cell table, the stem lines as a table (depth,
// stem, leaves; a depth in parentheses bold) and the high outside values as a one-cell table.
void WriteStemAndLeaf(const std::vector<std::string>& Lines, TqxBXML_Output& Output);
