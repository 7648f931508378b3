/*
 * Implements the columns of a data set: their names and widths, the level lists of factor columns,
 * their tagged-stream records and XML, and the builders that create, copy or rebuild them. Each
 * derived class first runs its base class's write or read and then handles its own fields, so a
 * record grows from base to derived and must be read in exactly the order it was written. Levels
 * are addressed by 0-based codes, while rows, columns and vector elements count from 1. Merging
 * equal level names while reading leaves a code map, which the quantitative factor uses to line up
 * its values.
 */
#include "qxDataSetCol.h"

#include <cmath>
#include <new>
#include <unordered_map>
#include <utility>

#include "MSXML4.h"
#include "SysUtilsEx.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxXMLWriter.h"

namespace {

// Tags of the Boolean items of the stream (the values of the same tagged encoding).
constexpr char TagFalse = 8;
constexpr char TagTrue = 9;

constexpr std::uint8_t DefaultColSize = 15;
constexpr std::uint8_t DefaultPrecision = 8;

// An integer item that must fit the single byte it is kept in.
std::uint8_t ReadByteItem(TqxStreamReader& Reader) {
  const std::int32_t V = Reader.ReadInteger();
  // The range is tested before the cast, which would otherwise wrap: a stored 256 would silently
  // become 0.
  if (V < 0 || V > 255) throw EReadError("Invalid property value");
  return static_cast<std::uint8_t>(V);
}

// The tag is itself the value, with no data after it, so the one byte is consumed only once it is
// known to be one of the two Boolean tags.
bool ReadBooleanItem(TqxStreamReader& Reader) {
  const std::uint8_t Tag = Reader.NextTag();
  if (Tag != TagFalse && Tag != TagTrue) throw EReadError("Invalid property value");
  Reader.ReadRaw(1);
  return Tag == TagTrue;
}

// Counts decoded characters rather than bytes, so an accented letter is never split. Text that
// already fits comes back unchanged.
std::string CutToChars(const std::string& Text, std::size_t Count) {
  const std::u32string Chars = Utf8Decode(Text);
  return Chars.size() > Count ? Utf8Encode(std::u32string_view(Chars).substr(0, Count)) : Text;
}

}  // namespace

std::string ColKindName(int Kind) {
  switch (Kind) {
    case ckNumeric: return "Numérica";
    case ckQuantitative: return "Fator Quantitativo";
    case ckQualitative: return "Fator Qualitativo";
    case ckOrdered: return "Fator Ordenado";
    default: return "";
  }
}

// The order of the names must follow the TqxContrType codes. SetContrTypeByName walks the same
// range 0..5, so a new name means changing the bound in both places.
std::string ContrTypeNameOf(int Code) {
  static const char* const Names[] = {"Helmert", "Polinomios Ortogonais", "Usuario", "Desvio", "Experimento", "Binario"};
  return Code >= 0 && Code <= 5 ? Names[Code] : "";
}

std::string LevelTypeNameOf(int Code) {
  return Code == 0 ? "Fixo" : Code == 1 ? "Aleatório" : "";
}

// ---- Base column --------------------------------------------------------------------------------

TqxDataSetCol::TqxDataSetCol(std::string_view Name, std::string_view Label, std::uint8_t Size, std::uint8_t Kind)
    : FKind(Kind), FSize(Size) {
  // The conversion runs even on a name SetName would keep as it is, which is why CloneColumn
  // copies FName directly. No data set is linked yet, so SetName notifies nobody here.
  SetName(MakeIdentifier(Name));
  FLabel = FName == Name ? std::string(Label) : std::string(Label) + " - " + std::string(Name);
  BoldFont.Bold = true;
}

TqxDataSetCol::~TqxDataSetCol() = default;

void TqxDataSetCol::SetName(std::string_view Text) {
  FName = IsValidDottedName(Text) ? std::string(Text) : MakeIdentifier(Text);
  // Runs after FName is assigned, so the data set finds the new name already in place.
  if (FDataSet) FDataSet->SyncColNames();
}

void TqxDataSetCol::WidenSize(int Width) noexcept {
  // Only ever widens: with Size 15, a Width of 12 changes nothing and a Width of 300 gives 255.
  // The cap is applied before the cast to a byte.
  if (Width > FSize) FSize = static_cast<std::uint8_t>(Width > MaxColSize ? MaxColSize : Width);
}

void TqxDataSetCol::ToXML(std::vector<std::string>& Lines, int Indent) const {
  TXML_Writer Writer(Lines, Indent);
  // The name is escaped like any text: one read from a document may hold markup.
  Writer.WriteElement("Name", FName);
  // ColumnFromXML finds Name and Size by position, as children 0 and 2, so Name, Type and Size
  // must stay first and in this order. The optional Label comes after them, where its absence
  // shifts neither.
  Writer.WriteElement("Type", ColTypeName());
  Writer.WriteElement("Size", std::to_string(FSize));
  if (!FLabel.empty()) Writer.WriteElement("Label", FLabel);
}

// The kind is not part of this record: a reader needs it beforehand to create an object of the
// right class, whose ReadData then takes these items in the same order.
void TqxDataSetCol::WriteData(TqxStreamWriter& Writer) const {
  Writer.WriteString(FVersion);
  Writer.WriteString(FName);
  Writer.WriteString(FLabel);
  Writer.WriteInteger(FSize);
}

void TqxDataSetCol::ReadData(TqxStreamReader& Reader) {
  FVersion = CutToChars(Reader.ReadString(), 10);
  SetName(Reader.ReadString());
  FLabel = Reader.ReadString();
  FSize = ReadByteItem(Reader);
}

// ---- Numeric column -----------------------------------------------------------------------------

TqxNumeric::TqxNumeric(std::string_view Name, std::string_view Label, std::uint8_t Size, std::uint8_t Precision)
    : TqxDataSetCol(Name, Label, Size, ckNumeric) {
  // Goes through the setter so that its limit applies here too: 20 becomes 15.
  SetPrecision(Precision);
}

void TqxNumeric::WriteData(TqxStreamWriter& Writer) const {
  TqxDataSetCol::WriteData(Writer);
  Writer.WriteInteger(FPrecision);
}

void TqxNumeric::ReadData(TqxStreamReader& Reader) {
  TqxDataSetCol::ReadData(Reader);
  FPrecision = ReadByteItem(Reader);
}

// ---- Factors ------------------------------------------------------------------------------------

TqxFactor::TqxFactor(std::string_view Name, std::string_view Label, std::uint8_t Size, std::uint8_t Kind,
                     std::uint8_t ContrType)
    : TqxDataSetCol(Name, Label, Size, Kind), FContrType(ContrType) {}

TqxFactor::~TqxFactor() = default;

void TqxFactor::ToXML(std::vector<std::string>& Lines, int Indent) const {
  TqxDataSetCol::ToXML(Lines, Indent);
  TXML_Writer Writer(Lines, Indent);
  Writer.WriteElement("ContrType", ContrTypeName());
  Writer.WriteElement("LevelType", LevelTypeName());
  Writer.BeginElement("Levels");
  WriteStringElements(FLevels, Lines, Indent + 2);
  Writer.EndElement("Levels");
}

void TqxFactor::WriteData(TqxStreamWriter& Writer) const {
  TqxDataSetCol::WriteData(Writer);
  // A stored string's length is a signed 4-byte count: a longer level is refused, never cut.
  constexpr std::size_t MaxStoredLevel = 2147483647;
  // Checked before the list is opened, so the list is never begun with a level it cannot hold. The
  // message counts levels from 1, so code 0 is reported as level 1.
  for (std::size_t k = 0; k < FLevels.size(); ++k)
    if (FLevels[k].size() > MaxStoredLevel)
      throw Exception("O nível " + std::to_string(k + 1) + " da coluna " + GetName() + " tem " +
                      std::to_string(FLevels[k].size()) + " bytes, mais do que o arquivo de dados comporta (" +
                      std::to_string(MaxStoredLevel) + ").");
  Writer.WriteListBegin();
  for (const std::string& Level : FLevels) Writer.WriteString(Level);
  Writer.WriteListEnd();
  Writer.WriteInteger(FContrType);
  Writer.WriteInteger(FLevelType);
  // One raw byte, the form ReadBooleanItem expects. The matrix header and data follow only after
  // the true tag.
  Writer.WriteRaw(std::string(1, FContrMatrix ? TagTrue : TagFalse));
  if (FContrMatrix) {
    // A matrix the reader would refuse is not written.
    if (!FContrMatrix->StoredShapeIsValid())
      throw Exception("Matriz de contrastes da variável " + GetName() + " inconsistente");
    FContrMatrix->WriteHeader(Writer);
    FContrMatrix->WriteData(Writer);
  }
}

void TqxFactor::ReadData(TqxStreamReader& Reader) {
  TqxDataSetCol::ReadData(Reader);
  // The old matrix goes first, because a record whose flag is false must leave the column without
  // one.
  FContrMatrix.reset();
  // A virtual call: on a quantitative column it empties the level values as well.
  ClearLevels();
  FReadCodeMap.clear();
  // AddLevel's rule, with the folded names kept at hand: a stored list may be long.
  std::unordered_map<std::string, int> Codes;
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    std::string Level = TrimBlanks(Reader.ReadString());
    if (Level.empty()) Level = "-";
    // LevelCount() is taken before the level is added, so it is the code a new level will get.
    // Stored levels "A", "b", "a " leave the list "A", "b" and the map 0, 1, 0: the third trims
    // and folds to the first one's key.
    const auto [It, IsNew] = Codes.try_emplace(FoldCase(Level), LevelCount());
    if (IsNew) {
      // The width must be measured before the next line moves the text away. It can enlarge the
      // size just read from the record.
      WidenSize(Utf8Length(Level) + 3);
      FLevels.push_back(std::move(Level));
    }
    // Filled for merged levels too, so the map has one entry per stored level, not per kept level.
    // TqxQuantitative::ReadData checks its value count against that.
    FReadCodeMap.push_back(It->second);
  }
  Reader.ReadListEnd();
  FContrType = ReadByteItem(Reader);
  FLevelType = ReadByteItem(Reader);
  if (ReadBooleanItem(Reader)) {
    // The matrix is built aside and handed to the column only after its shape passes, so a refused
    // one is never attached.
    auto M = std::make_unique<TqxGeneral>(0, 0);
    M->ReadHeader(Reader);
    M->ReadData(Reader);
    if (!M->StoredShapeIsValid()) throw EReadError("Invalid property value");
    M->SetModified(false);
    FContrMatrix = std::move(M);
  }
}

bool TqxFactor::ClearLevels() {
  try {
    // The swap gives the old storage to a temporary that frees it at once; clear() would keep the
    // capacity.
    std::vector<std::string>().swap(FLevels);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The first spelling wins: adding "CONTROLE " after "Controle" returns the existing code and
// leaves the list as it was.
int TqxFactor::AddLevel(std::string_view Text) {
  std::string Level = TrimBlanks(Text);
  if (Level.empty()) Level = "-";
  for (std::size_t k = 0; k < FLevels.size(); ++k)
    if (SameTextFold(FLevels[k], Level)) return static_cast<int>(k);
  WidenSize(Utf8Length(Level) + 3);
  FLevels.push_back(std::move(Level));
  return static_cast<int>(FLevels.size()) - 1;
}

// Each higher code drops by one, but the data set's cells are not touched. A caller whose cells
// hold such codes must renumber them, as RemoveUnusedLevels does.
void TqxFactor::DeleteLevel(int Code) {
  if (Code < 0 || Code >= LevelCount()) throw ERangeError("Nível inexistente <" + std::to_string(Code) + ">");
  FLevels.erase(FLevels.begin() + Code);
}

// The reference points into the level list, so it must not be kept across a call that adds,
// deletes or clears levels.
const std::string& TqxFactor::GetLevel(int Code) const {
  if (Code < 0 || Code >= LevelCount()) throw ERangeError("Nível inexistente <" + std::to_string(Code) + ">");
  return FLevels[static_cast<std::size_t>(Code)];
}

// Unlike AddLevel, blank text is not turned into "-": it gives -1 even when a level "-" exists.
int TqxFactor::LevelIndex(std::string_view Text) const {
  const std::string Key = TrimBlanks(Text);
  for (std::size_t k = 0; k < FLevels.size(); ++k)
    if (SameTextFold(FLevels[k], Key)) return static_cast<int>(k);
  return -1;
}

void TqxFactor::SetContrTypeByName(std::string_view Text) {
  for (int Code = 0; Code <= 5; ++Code)
    if (SameTextFold(ContrTypeNameOf(Code), Text)) {
      FContrType = static_cast<std::uint8_t>(Code);
      return;
    }
}

void TqxFactor::ClearContrMatrix() {
  if (FContrType == ctUsuario) FContrMatrix.reset();
}

void TqxFactor::RemoveUnusedLevels() {
  TqxDataSet* DS = GetDataSet();
  if (!DS) return;
  int J = 0;
  // The column does not store its own position, so it is found by comparing pointers. J stays 0
  // when the structure does not hold this column.
  for (int k = 1; k <= DS->GetStruct().Count() && J == 0; ++k)
    if (DS->GetCol(k) == this) J = k;
  if (J == 0) return;
  // Codes rather than texts: a level named "-" is not taken for a missing cell.
  std::vector<bool> Used(static_cast<std::size_t>(LevelCount()), false);
  for (int i = 1; i <= DS->GetNRows(); ++i) {
    const int Code = CellLevelCode(DS->Get(i, J), LevelCount());
    if (Code >= 0) Used[static_cast<std::size_t>(Code)] = true;
  }
  // Going from the highest code down keeps Used valid: a deletion shifts only higher codes, which
  // have been dealt with already. With levels A, B, C and cells holding 0 and 2, code 1 is deleted
  // and each 2 becomes 1.
  for (int Code = LevelCount() - 1; Code >= 0; --Code) {
    if (Used[static_cast<std::size_t>(Code)]) continue;
    DeleteLevel(Code);
    for (int i = 1; i <= DS->GetNRows(); ++i) {
      const double X = DS->Get(i, J);
      if (!IsMissValue(X) && std::trunc(X) > Code) DS->Set(i, J, X - 1.0);
    }
  }
}

TqxQualitative::TqxQualitative(std::string_view Name, std::string_view Label, std::uint8_t Size)
    : TqxFactor(Name, Label, Size, ckQualitative, ctHelmert) {}

TqxOrdered::TqxOrdered(std::string_view Name, std::string_view Label, std::uint8_t Size)
    : TqxFactor(Name, Label, Size, ckOrdered, ctHelmert) {}

// ---- Quantitative factor -----------------------------------------------------------------------

TqxQuantitative::TqxQuantitative(std::string_view Name, std::string_view Label, std::uint8_t Size)
    : TqxFactor(Name, Label, Size, ckQuantitative, ctPolinomios), FLevelsValue(TqxDFVec::Create(0)) {}

void TqxQuantitative::ToXML(std::vector<std::string>& Lines, int Indent) const {
  TqxFactor::ToXML(Lines, Indent);
  TXML_Writer Writer(Lines, Indent);
  Writer.BeginElement("LevelsValue");
  FLevelsValue->WriteContent(Lines, Indent + 2);
  Writer.EndElement("LevelsValue");
}

void TqxQuantitative::WriteData(TqxStreamWriter& Writer) const {
  TqxFactor::WriteData(Writer);
  FLevelsValue->SaveToStream(Writer);
}

void TqxQuantitative::ReadData(TqxStreamReader& Reader) {
  TqxFactor::ReadData(Reader);
  std::unique_ptr<TqxDFVec> Stored = TqxVec::LoadFromStream(Reader);
  // Compared with the number of stored levels, not LevelCount(), which is smaller after a merge.
  // This needs the map still in place, so TakeReadCodeMap may be called only after this method.
  if (Stored->GetLen() != static_cast<int>(FReadCodeMap.size())) throw EReadError("Invalid property value");
  // Merged levels keep the value stored with their first occurrence.
  auto Values = TqxDFVec::Create(LevelCount());
  Values->Name = Stored->Name;
  std::vector<bool> Done(static_cast<std::size_t>(LevelCount()), false);
  for (std::size_t k = 0; k < FReadCodeMap.size(); ++k) {
    const auto Code = static_cast<std::size_t>(FReadCodeMap[k]);
    // Stored levels "A", "b", "a" with values 10, 20, 30 give the map 0, 1, 0 and the values 10,
    // 20; the 30 is dropped.
    if (Done[Code]) continue;
    Done[Code] = true;
    Values->Set(FReadCodeMap[k] + 1, Stored->Get(static_cast<int>(k) + 1));
  }
  Values->Modified = false;
  FLevelsValue = std::move(Values);
}

bool TqxQuantitative::ClearLevels() {
  try {
    // The replacement is allocated before the levels are cleared, so running out of memory here
    // leaves both the names and the values as they were.
    auto Empty = TqxDFVec::Create(0);
    if (!TqxFactor::ClearLevels()) return false;
    FLevelsValue = std::move(Empty);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int TqxQuantitative::AddLevel(std::string_view Text) {
  const int Before = LevelCount();
  const int Code = TqxFactor::AddLevel(Text);
  // A grown count tells a new level from one that was found, keeping one value per name. The third
  // distinct level has code 2 and starts with the value 2.
  if (LevelCount() > Before) FLevelsValue->Append(Code);
  return Code;
}

void TqxQuantitative::DeleteLevel(int Code) {
  // The base call comes first because it throws for a code outside the list, before the values are
  // changed.
  TqxFactor::DeleteLevel(Code);
  FLevelsValue->Delete(Code + 1, 1);
}

void TqxQuantitative::SetLevelValue(std::string_view LevelName, double X) {
  const int Code = LevelIndex(LevelName);
  if (Code < 0) throw Exception("Nível <" + std::string(LevelName) + "> desconhecido");
  // A value vector shorter than the level list (built elsewhere) grows to hold the value.
  if (FLevelsValue->GetLen() < Code + 1) FLevelsValue->SetLen(Code + 1);
  FLevelsValue->Set(Code + 1, X);
}

// ---- Builders -----------------------------------------------------------------------------------

std::unique_ptr<TqxDataSetCol> CreateColumnByKind(int Kind) {
  switch (Kind) {
    case ckNumeric: return std::make_unique<TqxNumeric>("Noname", "", DefaultColSize, DefaultPrecision);
    case ckQuantitative: return std::make_unique<TqxQuantitative>("Noname", "", DefaultColSize);
    case ckQualitative: return std::make_unique<TqxQualitative>("Noname", "", DefaultColSize);
    case ckOrdered: return std::make_unique<TqxOrdered>("Noname", "", DefaultColSize);
    // Callers must test for null; both builders below turn it into an ERangeError.
    default: return nullptr;
  }
}

std::unique_ptr<TqxDataSetCol> CloneColumn(const TqxDataSetCol& Column) {
  std::unique_ptr<TqxDataSetCol> C = CreateColumnByKind(Column.GetKind());
  if (!C) throw ERangeError("Tipo de variável inválido <" + std::to_string(Column.GetKind()) + ">");
  // A copy keeps its name and label exactly: a dotted name is valid and must still be found.
  C->FName = Column.FName;
  C->FLabel = Column.FLabel;
  C->BoldFont = Column.BoldFont;
  C->CellFont = Column.CellFont;
  // The casts below rely on the kind alone: it is fixed at construction, and each kind belongs to
  // one class.
  if (Column.GetKind() == ckNumeric) {
    static_cast<TqxNumeric&>(*C).SetPrecision(static_cast<const TqxNumeric&>(Column).GetPrecision());
  } else {
    const auto& Src = static_cast<const TqxFactor&>(Column);
    auto& Dst = static_cast<TqxFactor&>(*C);
    if (Column.GetKind() == ckQuantitative) {
      const auto& SrcValues = *static_cast<const TqxQuantitative&>(Column).FLevelsValue;
      auto Values = TqxDFVec::Create(SrcValues.GetLen());
      Values->Name = SrcValues.Name;
      for (int k = 1; k <= SrcValues.GetLen(); ++k) Values->Set(k, SrcValues.Get(k));
      Values->Modified = false;
      static_cast<TqxQuantitative&>(Dst).FLevelsValue = std::move(Values);
    }
    // The list is copied whole instead of through AddLevel, so codes keep their meaning for cells
    // copied along, and nothing is appended to the values copied above.
    Dst.FLevels = Src.FLevels;
    Dst.FLevelType = Src.FLevelType;
    Dst.FContrType = Src.FContrType;
    if (Src.FContrMatrix) {
      // Copy returns the base matrix type, so ownership is released and taken over again as
      // TqxGeneral, the type requested by mkGeneral.
      std::unique_ptr<TqxMatrix> Copy = Src.FContrMatrix->Copy(mkGeneral);
      Dst.FContrMatrix.reset(static_cast<TqxGeneral*>(Copy.release()));
    }
  }
  C->FSize = Column.FSize;
  return C;
}

// Restores only kind, name and size. Label, levels and the other settings stay as
// CreateColumnByKind leaves them, so a factor starts with an empty level list.
std::unique_ptr<TqxDataSetCol> ColumnFromXML(const xmlNode* Node) {
  if (XMLAttributeCount(Node) < 1) throw EConvertError("Variável sem o atributo type");
  const int Kind = TextToInt(XMLAttributeText(Node, 0));
  // A kind of 300 stops here; a kind of 7 passes and is refused below, when no column can be
  // created for it.
  if (Kind < 0 || Kind > 255) throw ERangeError("Tipo de variável fora dos limites <" + std::to_string(Kind) + ">");
  std::unique_ptr<TqxDataSetCol> C = CreateColumnByKind(Kind);
  if (!C) throw ERangeError("Tipo de variável inválido <" + std::to_string(Kind) + ">");
  const xmlNode* NameNode = XMLChildAt(Node, 0);
  // Child 1, the type's display name, is skipped because the kind comes from the attribute.
  const xmlNode* SizeNode = XMLChildAt(Node, 2);
  if (!NameNode || !SizeNode) throw EConvertError("Descrição de variável incompleta");
  C->SetName(XMLNodeText(NameNode));
  const int Size = TextToInt(XMLNodeText(SizeNode));
  if (Size < 0 || Size > MaxColSize) throw ERangeError("Tamanho de variável fora dos limites <" + std::to_string(Size) + ">");
  C->SetSize(static_cast<std::uint8_t>(Size));
  return C;
}
