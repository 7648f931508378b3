#include "qxDataSetText.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxFuncoesDeEscalares.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxNumText.h"

namespace {

constexpr const char* GeneralReadMessage = "Erro durante a leitura do arquivo texto.\rA operação será abortada.";

// ---- Files and lines -------------------------------------------------------------------------

bool ReadFileText(const std::string& Path, std::string& Text) {
  std::ifstream F(Path, std::ios::binary);
  if (!F) return false;
  std::string Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  if (F.bad()) return false;
  // A UTF-8 byte-order mark is no part of the first line.
  if (Bytes.size() >= 3 && Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) Bytes.erase(0, 3);
  Text = BytesToUtf8(Bytes);
  return true;
}

// The lines of Text, whatever their ends (CR LF, LF or CR); a final line end adds no line.
std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    Lines.emplace_back(Text.substr(Start, i - Start));
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    Start = i + 1;
  }
  if (Start < Text.size()) Lines.emplace_back(Text.substr(Start));
  return Lines;
}

// ---- Header values -------------------------------------------------------------------------

bool FieldSepFromWord(const std::string& Word, char& Sep) {
  const std::string W = UpperFold(Word);
  if (W == "ESPACO") Sep = ' ';
  else if (W == "TAB") Sep = '\t';
  else if (W == ";" || W == "/" || W == "\\" || W == "\"" || W == "'") Sep = W[0];
  else return false;
  return true;
}

bool ObsSepFromWord(const std::string& Word, char& Sep) {
  const std::string W = UpperFold(Word);
  if (W == "CR") Sep = '\n';
  else if (W == ";" || W == "/" || W == "\\") Sep = W[0];
  else return false;
  return true;
}

// A character position of a fixed-column file: an integer that a position byte can hold.
bool ReadPosition(const std::string& Token, std::uint8_t& Pos) {
  double Value;
  if (Token.empty() || Token.find_first_not_of("+-0123456789") != std::string::npos ||
      !TryParseFloat(Token, Value) || Value < 1.0 || Value > 255.0)
    return false;
  Pos = static_cast<std::uint8_t>(Value);
  return true;
}

// Reads one variable line (not empty, not "<DADOS>") into Spec; 0 or the line's error code.
int ParseVariableLine(const std::string& Line, bool Fixed, TqxRecFixFree& Spec) {
  const std::size_t Dollar = Line.find('$');
  std::vector<std::string> Tokens = TextToTokens(Line.substr(0, Dollar));
  if (Dollar != std::string::npos) {
    Spec.Label = Line.substr(Dollar + 1);
    RemoveChar(Spec.Label, U'$');
  }
  std::size_t t = 0;
  if (t < Tokens.size()) Spec.Name = Tokens[t++];
  Spec.Kind = t < Tokens.size() ? KindLetter(Tokens[t++]) : '\0';
  if (Spec.Kind == '\0') return qxtxBadKind;
  Spec.LevelType = 'F';
  if (Spec.Kind == 'A' || Spec.Kind == 'O' || Spec.Kind == 'Q') {
    if (t < Tokens.size() && SameTextFold(Tokens[t], "ALEATORIO")) {
      Spec.LevelType = 'A';
      ++t;
    } else if (t < Tokens.size() && SameTextFold(Tokens[t], "FIXO")) {
      ++t;
    }
  }
  if (Fixed) {
    if (t >= Tokens.size() || !ReadPosition(Tokens[t++], Spec.FirstCol)) return qxtxBadFirstCol;
    if (t >= Tokens.size() || !ReadPosition(Tokens[t++], Spec.LastCol)) return qxtxBadLastCol;
  }
  return 0;
}

// ---- Rows ------------------------------------------------------------------------------------

bool InSet(char32_t C, const std::u32string& Set) { return Set.find(C) != std::u32string::npos; }

// Blanks and control characters carry no observation.
bool IsBlankObservation(const std::u32string& Obs) {
  for (char32_t C : Obs)
    if (C > U' ' && !(C >= 0x7F && C <= 0x9F)) return false;
  return true;
}

// The observations of Text: the runs up to each ObsSep, without the characters of Drop.
std::vector<std::u32string> Observations(std::string_view Text, char ObsSep, std::string_view DropSet) {
  const std::u32string U = Utf8Decode(Text);
  const std::u32string Drop = Utf8Decode(DropSet);
  const char32_t Sep = static_cast<unsigned char>(ObsSep);
  std::vector<std::u32string> List;
  std::u32string Obs;
  for (char32_t C : U) {
    if (C == Sep) {
      List.push_back(std::move(Obs));
      Obs.clear();
    } else if (!InSet(C, Drop)) {
      Obs.push_back(C);
    }
  }
  List.push_back(std::move(Obs));
  return List;
}

// A number written with DecSep as decimal separator, as StrToValue reads one with ".".
double ValueFromText(std::string_view Text, char DecSep) {
  if (DecSep == '.') return StrToValue(Text);
  auto Read = [DecSep](std::string_view T) {
    double Value;
    return TryParseFloat(TrimBlanks(T), Value, DecSep) ? Value : MissValue;
  };
  const std::string T = TrimBlanks(Text);
  const std::size_t Slash = T.find('/');
  if (Slash != std::string::npos) return ScalarDiv(Read(std::string_view(T).substr(0, Slash)),
                                                   Read(std::string_view(T).substr(Slash + 1)));
  return Read(T);
}

// Stores the text of one value: a factor takes (or adds) its level, a number is read.
void StoreCell(TqxDataSet& DataSet, int Row, int Col, const std::string& Text, char DecSep) {
  if (DataSet.GetCol(Col)->IsFactor())
    DataSet.SetAsString(Row, Col, Text);
  else
    DataSet.Set(Row, Col, ValueFromText(Text, DecSep));
}

int ValueColumns(const TqxRecFixFreeList& Specs) {
  int N = 0;
  for (const TqxRecFixFree& S : Specs)
    if (S.Kind != 'I') ++N;
  return N;
}

// Shared frame of the two readers: FillRow stores the values of one observation in row Row.
template <class TFill>
int ReadRows(std::string_view Text, char ObsSep, TqxDataSet& DataSet, const TqxRecFixFreeList& Specs,
             std::string_view DropSet, int& RowCount, TFill FillRow) {
  RowCount = 0;
  try {
    const int NCols = ValueColumns(Specs);
    if (NCols != DataSet.GetNCols()) return qxtxReadError;
    for (const std::u32string& Obs : Observations(Text, ObsSep, DropSet)) {
      if (IsBlankObservation(Obs)) continue;
      DataSet.Add(std::make_unique<TqxDFVec>(NCols));
      FillRow(Obs, DataSet.GetNRows());
      ++RowCount;
    }
  } catch (...) {
    return qxtxReadError;
  }
  return 0;
}

std::string Utf8Range(const std::u32string& Obs, int First, int Last) {
  const int From = std::max(First, 1);
  if (Last < From || From > static_cast<int>(Obs.size())) return {};
  return Utf8Encode(std::u32string_view(Obs).substr(static_cast<std::size_t>(From - 1),
                                                    static_cast<std::size_t>(Last - From + 1)));
}

// The row name of an identifier value: blanks around it are no part of it.
void StoreRowName(TqxDataSet& DataSet, int Row, const std::string& Text) { DataSet.SetRowName(Row, TrimBlanks(Text)); }

std::string LevelTypeWord(const TqxDataSetCol& Col) {
  const auto* F = dynamic_cast<const TqxFactor*>(&Col);
  return F && F->GetLevelType() == 1 ? " Aleatorio" : " Fixo";
}

std::string KindWord(const TqxDataSetCol& Col) {
  switch (Col.GetKind()) {
    case ckQuantitative: return "QUANT" + LevelTypeWord(Col);
    case ckQualitative: return "QUALI" + LevelTypeWord(Col);
    case ckOrdered: return "ORDEN" + LevelTypeWord(Col);
    default: return "NUMER";
  }
}

// A label on one line: a line break inside it would end the header line or the variable line.
std::string OneLine(std::string_view Text) {
  std::string S(Text);
  for (char& C : S)
    if (C == '\r' || C == '\n') C = ' ';
  return S;
}

}  // namespace

std::string TextFileErrorMessage(int Code) {
  switch (Code) {
    case 0: return {};
    case qxtxBadKind:
      return "Erro durante a leitura do arquivo texto. Tipo de variável inválida.\rA operação será abortada.";
    case qxtxBadFactorType:
      return "Erro durante a leitura do arquivo texto. Tipo de Fator inválido.\rA operação será abortada.";
    default: return GeneralReadMessage;
  }
}

char KindLetter(std::string_view Token) {
  const std::string T = UpperFold(Token);
  if (T == "QUALI") return 'A';
  if (T == "QUANT") return 'Q';
  if (T == "ORDEN" || T == "ORD") return 'O';
  if (T == "NUMER") return 'N';
  if (T == "IDENT") return 'I';
  return '\0';
}

int ParseDataHeader(const std::vector<std::string>& Lines, TqxDataHeader& Header, TqxRecFixFreeList& Specs) {
  Header = TqxDataHeader();
  Specs.clear();
  std::size_t i = 0;
  bool HasVariables = false;
  for (; i < Lines.size() && !HasVariables; ++i) {
    std::string Line = Lines[i];
    if (SameTextFold(TrimBlanks(Line), "<VARIAVEIS>")) {
      HasVariables = true;
      continue;
    }
    const std::size_t Comment = Line.find("//");
    if (Comment != std::string::npos) Line.resize(Comment);
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string::npos) continue;
    const std::string Key = UpperFold(TrimBlanks(Line.substr(0, Eq)));
    const std::string Raw = Line.substr(Eq + 1);
    const std::string Value = TrimBlanks(Raw);
    if (Key == "TIPO") {
      const std::string V = UpperFold(Value);
      if (V == "FORMATADO") Header.Fixed = true;
      else if (V.empty() || V == "NAOFORMATADO") Header.Fixed = false;
      else return qxtxBadTipo;
    } else if (Key == "NOME") {
      if (Value.empty()) Header.Name = "NONAME";
      // A dotted name is a valid data-set name, and the writer writes one as it is.
      else if (IsValidDottedName(Value)) Header.Name = Value;
      else return qxtxBadNome;
    } else if (Key == "ROTULO") {
      Header.Label = Raw;
    } else if (Key == "SEPVAR") {
      if (!Value.empty() && !FieldSepFromWord(Value, Header.FieldSep)) return qxtxBadSepVar;
    } else if (Key == "SEPOBS") {
      if (!Value.empty() && !ObsSepFromWord(Value, Header.ObsSep)) return qxtxBadSepObs;
    } else if (Key == "SEPDEC") {
      if (Value.empty()) continue;
      if (Value[0] != ',' && Value[0] != '.') return qxtxBadSepDec;
      Header.DecSep = Value[0];
    }
  }
  if (!HasVariables) return qxtxNoVariaveis;
  Header.DataOffset = static_cast<int>(Lines.size());
  for (; i < Lines.size(); ++i) {
    const std::string& Line = Lines[i];
    const std::vector<std::string> Tokens = TextToTokens(Line);
    if (Tokens.empty() && Line.find('$') == std::string::npos) continue;
    if (!Tokens.empty() && SameTextFold(Tokens[0], "<DADOS>")) {
      Header.DataOffset = static_cast<int>(i + 1);
      break;
    }
    Specs.emplace_back();
    const int Code = ParseVariableLine(Line, Header.Fixed, Specs.back());
    if (Code != 0) return Code;
  }
  return 0;
}

int CreateColumnsFromSpecs(TqxDataSet& DataSet, const TqxRecFixFreeList& Specs, int NRows) {
  try {
    for (const TqxRecFixFree& S : Specs) {
      std::unique_ptr<TqxDataSetCol> Col;
      switch (S.Kind) {
        case 'I': DataSet.SetIdentVar(S.Name); continue;
        case 'N': Col = std::make_unique<TqxNumeric>(S.Name, S.Label, 15, 8); break;
        case 'A': Col = std::make_unique<TqxQualitative>(S.Name, S.Label, 15); break;
        case 'O': Col = std::make_unique<TqxOrdered>(S.Name, S.Label, 15); break;
        case 'Q': Col = std::make_unique<TqxQuantitative>(S.Name, S.Label, 15); break;
        default: return qxtxColumnError;
      }
      if (auto* F = dynamic_cast<TqxFactor*>(Col.get())) F->SetLevelType(S.LevelType == 'A' ? 1 : 0);
      DataSet.GetStruct().AddCol(std::move(Col));
    }
    for (int r = 0; r < NRows; ++r) DataSet.Add(std::make_unique<TqxDFVec>(DataSet.GetNCols()));
  } catch (...) {
    return qxtxColumnError;
  }
  return 0;
}

std::unique_ptr<TqxDataSet> CreateDataSetFromSpecs(std::string_view Name, std::string_view Label, int NRows,
                                                   const TqxRecFixFreeList& Specs, int& ErrCode) {
  if (Specs.empty()) {
    ErrCode = qxtxNoSpecs;
    return nullptr;
  }
  if (ValueColumns(Specs) == 0) {
    ErrCode = qxtxOnlyIdent;
    return nullptr;
  }
  auto DataSet = std::make_unique<TqxDataSet>(Name);
  ErrCode = CreateColumnsFromSpecs(*DataSet, Specs, NRows);
  DataSet->SetMLab(Label);
  return DataSet;
}

int ReadFixedRows(std::string_view Text, char ObsSep, TqxDataSet& DataSet, const TqxRecFixFreeList& Specs,
                  std::string_view DropSet, int& RowCount) {
  return ReadRows(Text, ObsSep, DataSet, Specs, DropSet, RowCount, [&](const std::u32string& Obs, int Row) {
    int Col = 0;
    for (const TqxRecFixFree& S : Specs) {
      const std::string Value = Utf8Range(Obs, S.FirstCol, S.LastCol);
      if (S.Kind == 'I')
        StoreRowName(DataSet, Row, Value);
      else
        StoreCell(DataSet, Row, ++Col, Value, '.');
    }
  });
}

int ReadFreeRows(std::string_view Text, char ObsSep, char FieldSep, char DecSep, TqxDataSet& DataSet,
                 const TqxRecFixFreeList& Specs, std::string_view DropSet, int& RowCount) {
  return ReadRows(Text, ObsSep, DataSet, Specs, DropSet, RowCount, [&](const std::u32string& Obs, int Row) {
    const std::string Line = Utf8Encode(Obs);
    std::size_t Pos = 0;
    // The next run between field separators; empty when the observation is used up.
    auto NextValue = [&]() {
      while (Pos < Line.size() && Line[Pos] == FieldSep) ++Pos;
      const std::size_t Start = Pos;
      while (Pos < Line.size() && Line[Pos] != FieldSep) ++Pos;
      return Line.substr(Start, Pos - Start);
    };
    int Col = 0;
    for (const TqxRecFixFree& S : Specs) {
      const std::string Value = NextValue();
      if (S.Kind == 'I')
        StoreRowName(DataSet, Row, Value);
      else
        StoreCell(DataSet, Row, ++Col, Value, DecSep);
    }
  });
}

std::vector<std::string> DataSetToText(const TqxDataSet& DataSet) {
  std::vector<std::string> Lines = {"Tipo   = NaoFormatado",
                                    "Nome   = " + DataSet.GetName(),
                                    "Rotulo = " + OneLine(DataSet.GetMLab()),
                                    "SEPVAR = ESPACO",
                                    "SEPOBS = CR",
                                    "SEPDEC = .",
                                    "",
                                    "<VARIAVEIS>"};
  const bool HasIdent = !DataSet.GetIdentVar().empty();
  if (HasIdent) Lines.push_back(DataSet.GetIdentVar() + " = IDENT $Variável Identificadora$");
  for (int j = 1; j <= DataSet.GetNCols(); ++j) {
    const TqxDataSetCol& Col = *DataSet.GetCol(j);
    std::string Line = Col.GetName() + " = " + KindWord(Col);
    if (!Col.GetLabel().empty()) Line += "$" + OneLine(Col.GetLabel()) + "$";
    Lines.push_back(std::move(Line));
  }
  Lines.emplace_back();
  Lines.emplace_back("<DADOS>");
  for (int i = 1; i <= DataSet.GetNRows(); ++i) {
    std::string Line;
    if (HasIdent) {
      // An empty name would let the next value take its place when the row is read back.
      const std::string RowName = DataSet.GetRowName(i);
      Line = RightStr(RowName.empty() ? "-" : RowName, DataSet.GetMaxIDSize());
    }
    // One blank before every value: a value as wide as its column still stands apart.
    for (int j = 1; j <= DataSet.GetNCols(); ++j) Line += " " + RightStr(DataSet.GetAsString(i, j), 10);
    Lines.push_back(std::move(Line));
  }
  return Lines;
}

int SaveDataSetText(const TqxDataSet& DataSet, const std::string& Path) {
  try {
    std::string Text;
    for (const std::string& Line : DataSetToText(DataSet)) Text += Line + "\r\n";
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    if (!F) return qxtxReadError;
    F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
    F.close();
    return F ? 0 : qxtxReadError;
  } catch (...) {
    return qxtxReadError;
  }
}

std::unique_ptr<TqxDataSet> LoadDataSetText(const std::string& FileName, int& ErrCode) {
  ErrCode = 0;
  try {
    std::string Text;
    if (!ReadFileText(FileName, Text)) {
      ErrCode = qxtxUnreadable;
      return nullptr;
    }
    const std::vector<std::string> Lines = SplitLines(Text);
    TqxDataHeader Header;
    TqxRecFixFreeList Specs;
    ErrCode = ParseDataHeader(Lines, Header, Specs);
    if (ErrCode != 0) return nullptr;
    std::unique_ptr<TqxDataSet> DataSet = CreateDataSetFromSpecs(Header.Name, Header.Label, 0, Specs, ErrCode);
    if (ErrCode != 0) return nullptr;
    // The rows begin on the line after "<DADOS>", whatever the file's line ends.
    std::string Data;
    for (std::size_t i = static_cast<std::size_t>(Header.DataOffset); i < Lines.size(); ++i) Data += Lines[i] + "\n";
    int RowCount = 0;
    ErrCode = Header.Fixed ? ReadFixedRows(Data, Header.ObsSep, *DataSet, Specs, "\r\n", RowCount)
                           : ReadFreeRows(Data, Header.ObsSep, Header.FieldSep, Header.DecSep, *DataSet, Specs,
                                          "\r\n", RowCount);
    if (ErrCode != 0) return nullptr;
    return DataSet;
  } catch (...) {
    ErrCode = qxtxReadError;
    return nullptr;
  }
}

std::unique_ptr<TqxDataSet> ImportTextFile(const std::string& FileName, const TqxRecFixFreeList& Specs, int Mode,
                                           char DecSep, char ObsSep, char FieldSep, std::string_view DropSet,
                                           int& ErrCode, int& RowCount) {
  RowCount = 0;
  auto DataSet = std::make_unique<TqxDataSet>(std::filesystem::path(FileName).stem().string());
  ErrCode = CreateColumnsFromSpecs(*DataSet, Specs, 0);
  if (ErrCode != 0) return DataSet;
  std::string Text;
  if ((Mode != 0 && Mode != 1) || !ReadFileText(FileName, Text)) {
    ErrCode = qxtxReadError;
    return DataSet;
  }
  std::string Drop(DropSet);
  Drop += ObsSep;
  ErrCode = Mode == 0 ? ReadFixedRows(Text, ObsSep, *DataSet, Specs, Drop, RowCount)
                      : ReadFreeRows(Text, ObsSep, FieldSep, DecSep, *DataSet, Specs, Drop, RowCount);
  return DataSet;
}
