// The matrix text file: statements ended by a terminator ("TIPO=", "NOMECOL=", "NOMEL...=",
// "COMEN...=", the data statement "Name=row;row/", "FIM/"), written and read one matrix at a time.
#include <array>
#include <istream>
#include <new>
#include <sstream>
#include <vector>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "SysUtilsEx.h"
#include "qxCVec.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxMatrix.h"
#include "qxNumText.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

namespace {

// Kind words of the TIPO statement, by kind code 0..5.
constexpr std::array<std::string_view, 6> KindWords = {"GERAL",      "SIMETRICA",   "DIAGONAL",
                                                       "TRIANGULAR", "VANDERMONDE", "TOEPLITZ"};

// Separators of the names in the NOMECOL and NOMEL statements.
constexpr std::string_view NameDelimiters = "\t\n\r ,/";

// The first Count bytes of Text in ASCII capitals.
std::string UpperPrefix(std::string_view Text, std::size_t Count) {
  std::string Prefix(Text.substr(0, std::min(Count, Text.size())));
  for (char& C : Prefix)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return Prefix;
}

TqxCharSet CharSetOf(std::initializer_list<char> Chars) {
  TqxCharSet Set;
  for (char C : Chars) Set.Include(C);
  return Set;
}

// A row piece holding no number (blanks only, as after a final row separator) adds no row.
bool IsBlankPiece(const std::string& Text) {
  return Text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

int MatrixTextKeyword(std::string_view Text) {
  static constexpr std::array<std::string_view, 5> Keywords = {"TIPO", "NOMEC", "NOMEL", "COMEN", "FIM"};
  const std::string Prefix = UpperPrefix(Text, 5);
  for (std::size_t k = 0; k < Keywords.size(); ++k)
    if (Prefix == Keywords[k]) return static_cast<int>(k) + 1;
  return 0;
}

int MatrixTextKind(std::string_view Text) {
  static constexpr std::array<std::string_view, 6> Kinds = {"GE", "SI", "DI", "TR", "VA", "TO"};
  const std::string Prefix = UpperPrefix(Text, 2);
  for (std::size_t k = 0; k < Kinds.size(); ++k)
    if (Prefix == Kinds[k]) return static_cast<int>(k) + 1;
  return 0;
}

void TqxMatrix::WriteText(std::ostream& F, bool WriteFim, char RowSep, char Terminator) const {
  const std::uint8_t Kind = GetKind();
  std::string Text = "TIPO=";
  Text += Kind < KindWords.size() ? KindWords[Kind] : KindWords[0];
  Text += Terminator;
  Text += '\n';
  if (HasColNames()) {
    Text += "NOMECOL=";
    for (int j = 1; j <= GetNCols(); ++j) Text += " " + GetColName(j);
    Text += Terminator;
    Text += '\n';
  }
  Text += GetName() + "=";
  const int Count = RowCount();
  // A matrix without rows still ends its data statement, so that its kind and names do not
  // carry over to the next matrix of the file.
  if (Count == 0) {
    Text += Terminator;
    Text += '\n';
  }
  for (int k = 1; k <= Count; ++k) {
    const TqxDFVec& Row = *GetRow(k);
    for (int e = 1; e <= Row.GetLen(); ++e) Text += "  " + FormatFloat(Row.Get(e), GetColWidth(), GetPrecision());
    Text += k < Count ? RowSep : Terminator;
    Text += '\n';
  }
  if (WriteFim) Text += "FIM/\n";
  F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

std::unique_ptr<TqxMatrix> BuildMatrixFromText(const std::optional<std::string>& RowNames,
                                                const std::optional<std::string>& ColNames,
                                                const TqxCVec& Statement, char Terminator, char RowSep,
                                                int Kind) {
  int Pos = 1;
  std::string Name;
  Statement.NextToken(CharSetOf({'\0', '=', Terminator}), Pos, Name);
  ++Pos;  // past the "=" (or the terminator) that ended the name

  std::unique_ptr<TqxMatrix> M = CreateMatrixOfKind(Kind);
  if (!M) throw Exception("Tipo de matriz não disponível: " + std::to_string(Kind));
  M->SetName(TrimBlanks(Name));

  const TqxCharSet RowDelimiters = CharSetOf({'\0', RowSep, Terminator});
  int LastLen = 0;
  int Pieces = 0;
  do {
    const std::unique_ptr<TqxCVec> Piece = Statement.SubVec(RowDelimiters, Pos);
    ++Pieces;
    if (IsBlankPiece(Piece->Text)) continue;
    std::unique_ptr<TqxDFVec> Row = Piece->ToDFVec();
    LastLen = Row->GetLen();
    M->Add(std::move(Row));
  } while (Pos <= Statement.GetLen());
  // Only blank pieces: rows without elements, one per piece, as WriteText writes them ("A=/"
  // one, "A=;/" two).
  if (M->RowCount() == 0)
    for (int k = 0; k < Pieces; ++k) M->Add(TqxDFVec::Create(0));

  switch (Kind) {
    case mkDiagonal:
    case mkVandermonde:
      M->SetNCols(LastLen);
      M->SetNRows(LastLen);
      break;
    case mkToeplitz:
      M->SetNCols((LastLen + 1) / 2);
      M->SetNRows((LastLen + 1) / 2);
      break;
    default:
      M->SetNCols(LastLen);
      break;
  }
  // Rows of unequal length, or a storage that does not fit the kind, would leave a matrix whose
  // elements cannot all be read (and a file that could not be loaded again).
  if (!M->StoredShapeIsValid()) throw Exception("Linha inválida passada para a matriz " + NameInMessage(M->GetName()));

  if (RowNames) M->SetRowNamesFromTokens(*RowNames, NameDelimiters);
  if (ColNames) {
    M->SetColNamesFromTokens(*ColNames, NameDelimiters);
  } else {
    std::vector<std::string> Names;
    for (int j = 1; j <= M->GetNCols(); ++j) Names.push_back("Col" + std::to_string(j));
    M->SetColNames(std::move(Names));
  }
  return M;
}

namespace {

std::unique_ptr<TqxMatrix> ReadMatrixStatements(std::istream& F, char RowSep, char Terminator,
                                                std::streamoff* StatementStart) {
  const TqxCharSet LineBreaks = CharSetOf({'\r', '\n'});
  const TqxCharSet KeyDelimiters = CharSetOf({'\0', '=', Terminator});
  const TqxCharSet TextDelimiters = CharSetOf({'\0', Terminator});
  int Kind = mkGeneral;
  std::optional<std::string> RowNames;
  std::optional<std::string> ColNames;
  std::string Comment;
  for (;;) {
    TqxCVec Statement;
    if (StatementStart) *StatementStart = F.tellg();
    Statement.ReadFromText(F, Terminator, LineBreaks);
    Statement.Text = BytesToUtf8(Statement.Text);
    int Pos = 1;
    std::string Token;
    Statement.NextToken(KeyDelimiters, Pos, Token);
    Token = TrimBlanks(Token);
    int P = Pos + 1;  // just after the character that ended the keyword
    std::string Value;
    switch (MatrixTextKeyword(Token)) {
      case 1: {
        Statement.NextToken(TextDelimiters, P, Value);
        const int Code = MatrixTextKind(Value);
        Kind = Code >= 2 ? Code - 1 : mkGeneral;
        break;
      }
      case 2:
        ColNames = Statement.SubVec(TextDelimiters, P)->Text;
        break;
      case 3:
        RowNames = Statement.SubVec(TextDelimiters, P)->Text;
        break;
      case 4:
        Statement.NextToken(TextDelimiters, P, Comment);
        break;
      case 5:
        return nullptr;
      default: {
        // An empty statement (also the end of the file) ends the reading.
        if (Token.empty()) return nullptr;
        std::unique_ptr<TqxMatrix> M = BuildMatrixFromText(RowNames, ColNames, Statement, Terminator, RowSep, Kind);
        M->SetMLab(Comment);
        return M;
      }
    }
  }
}

}  // namespace

std::unique_ptr<TqxMatrix> ReadMatrixText(std::istream& F, char RowSep, char Terminator,
                                          std::streamoff* StatementStart) {
  try {
    return ReadMatrixStatements(F, RowSep, Terminator, StatementStart);
  } catch (const std::bad_alloc&) {
    throw Exception("Memória insuficiente para a matriz do arquivo texto");
  }
}

namespace {

// The 1-based line of the byte at Offset (CR LF, LF and CR each end a line).
int LineOfOffset(const std::string& Bytes, std::size_t Offset) {
  int Line = 1;
  for (std::size_t i = 0; i < Offset && i < Bytes.size(); ++i)
    if (Bytes[i] == '\n' || (Bytes[i] == '\r' && (i + 1 >= Bytes.size() || Bytes[i + 1] != '\n'))) ++Line;
  return Line;
}

}  // namespace

std::vector<std::unique_ptr<TqxMatrix>> ReadMatrixTextFile(const std::string& FileName, char RowSep,
                                                           char Terminator) {
  const std::string Head = "Erro durante a leitura do arquivo de matrizes.";
  std::string Bytes;
  try {
    Bytes = ReadFileBytes(FileName);
  } catch (const std::exception&) {
    throw Exception(Head + "\n" + FileName + ": o arquivo não pôde ser lido");
  }
  auto Where = [&](std::size_t Offset) {
    return "\n" + FileName + ", linha " + std::to_string(LineOfOffset(Bytes, Offset)) + ": ";
  };
  const std::size_t Nul = Bytes.find('\0');
  if (Nul != std::string::npos)
    throw Exception(Head + Where(Nul) + "esperado texto (o arquivo contém bytes nulos; é um arquivo binário?)");
  std::istringstream F(Bytes);
  std::vector<std::unique_ptr<TqxMatrix>> List;
  std::streamoff Start = 0;
  // The statement that failed begins at its first character that is not a blank or a line break.
  auto StatementAt = [&]() {
    const std::size_t From = Start < 0 ? Bytes.size() : static_cast<std::size_t>(Start);
    return std::min(Bytes.find_first_not_of(" \t\r\n", From), Bytes.size());
  };
  try {
    while (std::unique_ptr<TqxMatrix> M = ReadMatrixText(F, RowSep, Terminator, &Start)) {
      List.push_back(std::move(M));
      F.clear();
    }
  } catch (const std::bad_alloc&) {
    throw Exception(Head + Where(StatementAt()) + "memória insuficiente para a matriz");
  } catch (const std::exception& E) {
    throw Exception(std::string(E.what()) + Where(StatementAt()) + "esperado um comando de dados \"nome=linha" +
                    RowSep + "linha" + Terminator + "\" cujas linhas formem uma matriz do tipo declarado");
  }
  // A file whose text names no matrix at all is not a matrix text file.
  if (List.empty())
    throw Exception(Head + Where(StatementAt()) + "esperado um comando de dados \"nome=linha" + RowSep + "linha" +
                    Terminator + "\" antes de \"FIM" + Terminator + "\" ou do fim do arquivo");
  return List;
}
