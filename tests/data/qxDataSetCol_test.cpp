// Data-set columns: naming, levels, level values, stream records, XML and copies.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <memory>
#include <string>
#include <vector>

#include "MSXML4.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExceptions.h"

namespace {

// Writes the kind before the data, the order in which ReadRecord takes them back. The kind has to
// come first because it decides which class reads the rest.
std::string Record(const TqxDataSetCol& C) {
  std::string Out;
  TqxStreamWriter Writer(Out);
  C.WriteKind(Writer);
  C.WriteData(Writer);
  return Out;
}

// Reads a record written by Record into a new column of the stored kind.
std::unique_ptr<TqxDataSetCol> ReadRecord(const std::string& Bytes) {
  TqxStreamReader Reader(Bytes);
  auto C = CreateColumnByKind(Reader.ReadInteger());
  C->ReadData(Reader);
  // Bytes left over mean that ReadData stopped early, so each use of this helper also checks that
  // a record is consumed to its end.
  EXPECT_EQ(Reader.Remaining(), 0u);
  return C;
}

// xmlReadMemory returns null for text it cannot parse, so callers assert on the result before they
// ask for the document element. XML_PARSE_NONET keeps the parser off the network.
TXMLDocument ParseXML(const std::string& Text) {
  return TXMLDocument(xmlReadMemory(Text.data(), static_cast<int>(Text.size()), nullptr, "UTF-8", XML_PARSE_NONET));
}

// Puts a newline after every line, the last one included, so the expected texts must end in one
// too.
std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const auto& L : Lines) S += L + "\n";
  return S;
}

}  // namespace

TEST(qxDataSetCol, ConstructorMakesTheNameAnIdentifierAndKeepsTheGivenNameInTheLabel) {
  struct Case {
    const char* Name;
    const char* Label;
    const char* WantName;
    const char* WantLabel;
  };
  // Expected identifiers by hand: "_" in front of a leading digit, "_" for every other character.
  const Case Cases[] = {
      {"x", "Peso", "x", "Peso"},
      {"2x", "Rótulo", "_2x", "Rótulo - 2x"},
      {"peso (kg)", "Peso", "peso__kg_", "Peso - peso (kg)"},
      {"a.b", "", "a_b", " - a.b"},
  };
  for (const Case& C : Cases) {
    // Each replaced character gives its own underscore: in "peso (kg)" the blank and the opening
    // parenthesis become two, the closing one a third. The given name is appended to the label
    // after " - " only when it had to change, even if the label is empty.
    TqxNumeric N(C.Name, C.Label, 15, 8);
    EXPECT_EQ(N.GetName(), C.WantName) << C.Name;
    EXPECT_EQ(N.GetLabel(), C.WantLabel) << C.Name;
  }
  TqxQualitative Q("x", "", 15);
  Q.SetName("peso.kg");   // renaming keeps a valid dotted name and leaves the label alone
  EXPECT_EQ(Q.GetName(), "peso.kg");
  EXPECT_EQ(Q.GetLabel(), "");
  EXPECT_EQ(Q.BoldFont.Name, "Arial");
  EXPECT_TRUE(Q.BoldFont.Bold);
  EXPECT_EQ(Q.CellFont.Size, 10);
  EXPECT_FALSE(Q.CellFont.Bold);
  EXPECT_EQ(Q.GetVersion(), "1.0");
}

TEST(qxDataSetCol, CreateColumnByKindGivesTheKindsWithTheirDefaults) {
  struct Case {
    int Kind;
    const char* TypeName;
    int ContrType;
  };
  // A ContrType of -1 marks the numeric kind, which has a precision to check where the factors
  // have contrast settings.
  const Case Cases[] = {{0, "Numérica", -1}, {1, "Fator Quantitativo", 1}, {2, "Fator Qualitativo", 0}, {3, "Fator Ordenado", 0}};
  for (const Case& K : Cases) {
    auto C = CreateColumnByKind(K.Kind);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetKind(), K.Kind);
    EXPECT_EQ(C->GetName(), "Noname");
    EXPECT_EQ(C->GetSize(), 15);
    EXPECT_EQ(C->ColTypeName(), K.TypeName);
    if (K.ContrType < 0) {
      EXPECT_EQ(static_cast<TqxNumeric&>(*C).GetPrecision(), 8);
    } else {
      // The downcast relies on the kind: 0 is a TqxNumeric, while 1 to 3 all derive from
      // TqxFactor.
      auto& F = static_cast<TqxFactor&>(*C);
      EXPECT_EQ(F.GetContrType(), K.ContrType);
      EXPECT_EQ(F.LevelTypeName(), "Fixo");
      EXPECT_EQ(F.GetContrMatrix(), nullptr);
    }
  }
  // Numbers just past the last kind, contrast type and level type give null or an empty text, not
  // an exception, so callers have to test the result.
  EXPECT_EQ(CreateColumnByKind(4), nullptr);
  EXPECT_EQ(ColKindName(4), "");
  EXPECT_EQ(ContrTypeNameOf(1), "Polinomios Ortogonais");
  EXPECT_EQ(ContrTypeNameOf(6), "");
  EXPECT_EQ(LevelTypeNameOf(1), "Aleatório");
  EXPECT_EQ(LevelTypeNameOf(2), "");
}

TEST(qxDataSetCol, AddLevelTrimsMergesWithoutRegardToCaseAndWidens) {
  TqxQualitative F("f", "", 15);
  EXPECT_EQ(F.AddLevel("  \t "), 0);   // blanks give "-"
  EXPECT_EQ(F.GetLevel(0), "-");
  EXPECT_EQ(F.AddLevel(" A\t"), 1);
  EXPECT_EQ(F.AddLevel("a"), 1);       // the code of A
  EXPECT_EQ(F.LevelCount(), 2);
  EXPECT_EQ(F.LevelIndex("  a "), 1);
  EXPECT_EQ(F.LevelIndex("b"), -1);
  EXPECT_EQ(F.GetSize(), 15);
  F.AddLevel(std::string(16, 'z'));    // 16 + 3
  EXPECT_EQ(F.GetSize(), 19);
  F.AddLevel(std::string(254, 'y'));   // 257 does not fit a byte: the widest width instead
  EXPECT_EQ(F.GetSize(), 255);
  F.AddLevel("ção");                   // characters, not bytes, count
  EXPECT_EQ(F.GetSize(), 255);
  TqxOrdered O("o", "", 15);
  O.AddLevel("ãããããããããããããããã");      // 16 characters, 32 bytes
  // 16 characters + 3 = 19; counting the 32 bytes would have given 35.
  EXPECT_EQ(O.GetSize(), 19);
}

TEST(qxDataSetCol, QuantitativeLevelValuesFollowTheLevels) {
  TqxQuantitative Q("dose", "", 15);
  for (const char* L : {"10", "20", "30"}) Q.AddLevel(L);
  ASSERT_EQ(Q.GetLevelsValue().GetLen(), 3);
  // Level codes start at 0 but the vector is indexed from 1, so the level with code k - 1 has its
  // value at position k.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Q.GetLevelsValue().Get(k), k - 1);   // the codes until set
  // The level is looked up by its trimmed name: "20" has code 1, so the value lands at position 2.
  Q.SetLevelValue(" 20 ", 20.0);
  EXPECT_EQ(Q.GetLevelsValue().Get(2), 20.0);
  try {
    Q.SetLevelValue("zz", 1.0);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Nível <zz> desconhecido");
  }
  // DeleteLevel takes the zero-based code. Removing "10" must also remove its value, so the 20.0
  // set for "20" moves from position 2 to position 1.
  Q.DeleteLevel(0);
  EXPECT_EQ(Q.GetLevels(), (std::vector<std::string>{"20", "30"}));
  EXPECT_EQ(Q.GetLevelsValue().GetLen(), 2);
  EXPECT_EQ(Q.GetLevelsValue().Get(1), 20.0);
  // Two levels remain, with codes 0 and 1, so 2 is the first code out of range.
  EXPECT_THROW(Q.DeleteLevel(2), ERangeError);
  EXPECT_TRUE(Q.ClearLevels());
  EXPECT_EQ(Q.LevelCount(), 0);
  EXPECT_EQ(Q.GetLevelsValue().GetLen(), 0);
}

TEST(qxDataSetCol, ContrastSettings) {
  TqxQualitative F("f", "", 15);
  F.SetContrTypeByName("DESVIO");
  EXPECT_EQ(F.GetContrType(), ctDesvio);
  F.SetContrTypeByName("nenhum");   // unknown: unchanged
  EXPECT_EQ(F.GetContrType(), ctDesvio);
  // The column takes over the matrix. The contrast type is still ctDesvio here, which is why the
  // first clear leaves the matrix in place and the same call works once the type is "usuario".
  F.SetContrMatrix(std::make_unique<TqxGeneral>(2, 1));
  F.ClearContrMatrix();             // only a user contrast is cleared
  EXPECT_NE(F.GetContrMatrix(), nullptr);
  F.SetContrTypeByName("usuario");
  F.ClearContrMatrix();
  EXPECT_EQ(F.GetContrMatrix(), nullptr);
}

TEST(qxDataSetCol, StreamRecordsAreExactAndReadBack) {
  // Bytes by hand from the tagged encoding: kind, version, name, label, size, precision.
  TqxNumeric X("x", "", 15, 8);
  // The length 16 is passed because the record contains zero bytes, which would end a plain C
  // string. The literal is split after \x03 because the digit 1 would otherwise be read as part of
  // the hex escape.
  EXPECT_EQ(Record(X), std::string("\x02\x00\x06\x03" "1.0\x06\x01x\x06\x00\x02\x0F\x02\x08", 16));

  // The setter caps the precision at 15, so a column holding 20 can only be had here by changing
  // the stored byte, the last one of a numeric record.
  X.SetPrecision(20);
  EXPECT_EQ(X.GetPrecision(), 15);
  std::string Bytes = Record(X);
  Bytes[Bytes.size() - 1] = 20;   // a stored precision is taken as it is
  EXPECT_EQ(static_cast<TqxNumeric&>(*ReadRecord(Bytes)).GetPrecision(), 20);

  TqxQuantitative Q("dose", "Dose (mg)", 15);
  // Levels are added before their values are set, since SetLevelValue throws for a name it does
  // not find.
  for (const char* L : {"10", "20"}) Q.AddLevel(L);
  Q.SetLevelValue("10", 10.0);
  Q.SetLevelValue("20", 20.0);
  Q.SetLevelType(1);
  Q.SetContrTypeByName("Usuario");
  auto M = std::make_unique<TqxGeneral>(2, 1);
  M->SetName("C");
  M->Set(1, 1, -1.0);
  M->Set(2, 1, 1.0);
  Q.SetContrMatrix(std::move(M));
  const std::string QBytes = Record(Q);
  auto R = ReadRecord(QBytes);
  auto& RQ = static_cast<TqxQuantitative&>(*R);
  EXPECT_EQ(RQ.GetName(), "dose");
  EXPECT_EQ(RQ.GetLabel(), "Dose (mg)");
  EXPECT_EQ(RQ.GetLevels(), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(RQ.GetLevelsValue().Get(2), 20.0);
  EXPECT_EQ(RQ.LevelTypeName(), "Aleatório");
  EXPECT_EQ(RQ.GetContrType(), ctUsuario);
  ASSERT_NE(RQ.GetContrMatrix(), nullptr);
  EXPECT_EQ(RQ.GetContrMatrix()->GetName(), "C");
  EXPECT_EQ(RQ.GetContrMatrix()->Get(1, 1), -1.0);
  // Writing the column again must give the same bytes, which also covers stored fields that are
  // not compared one by one above.
  EXPECT_EQ(Record(RQ), QBytes);
}

TEST(qxDataSetCol, RecordWithEqualLevelNamesReadsBackWithOneLevel) {
  TqxQualitative F("f", "", 15);
  F.AddLevel("a");
  F.AddLevel("b");
  std::string Bytes = Record(F);
  // Finds the level "b" by its string tag and length 1, so the letter itself is at P + 2. The
  // literal is split because b is a hex digit and would extend the escape.
  const auto P = Bytes.find("\x06\x01" "b");
  ASSERT_NE(P, std::string::npos);
  Bytes[P + 2] = 'A';   // levels a, A as another program could have stored them
  auto R = ReadRecord(Bytes);
  auto& RF = static_cast<TqxFactor&>(*R);
  EXPECT_EQ(RF.GetLevels(), std::vector<std::string>{"a"});
  // The map gives the new code for each stored code. Stored codes 0 and 1 both become 0, so cells
  // saved with either one end up at the single level "a".
  EXPECT_EQ(RF.TakeReadCodeMap(), (std::vector<int>{0, 0}));
}

TEST(qxDataSetCol, DamagedRecordsAreReadErrors) {
  TqxQuantitative Q("q", "", 15);
  Q.AddLevel("1");
  Q.AddLevel("2");
  const std::string Good = Record(Q);
  // Cut short anywhere.
  for (std::size_t N = 1; N < Good.size(); ++N) EXPECT_THROW(ReadRecord(Good.substr(0, N)), EReadError) << N;
  // The Boolean item takes only the tags 8 and 9.
  std::string BadBool = Good;
  // The tag is searched together with the text that follows it, because a lone byte 8 could also
  // turn up elsewhere in the record.
  const auto P = BadBool.find("\x08TPF0");
  ASSERT_NE(P, std::string::npos);
  BadBool[P] = 1;
  EXPECT_THROW(ReadRecord(BadBool), EReadError);
  // Level values: one per stored level.
  TqxQuantitative Short("q", "", 15);
  Short.AddLevel("1");
  std::string Values = Record(Short);
  // Joins the part of Good that lists two levels to the tail of Short, which carries one value, so
  // the counts disagree: 2 against 1.
  std::string Mixed = Good.substr(0, Good.find("TPF0")) + Values.substr(Values.find("TPF0"));
  EXPECT_THROW(ReadRecord(Mixed), EReadError);
  // A size that does not fit a byte.
  TqxNumeric X("x", "", 15, 8);
  std::string Wide = Record(X);
  // A numeric record ends with two bytes for the size and two for the precision. The size becomes
  // a 16-bit integer, low byte first: 0x012C = 300.
  Wide.replace(Wide.size() - 4, 2, std::string("\x03\x2C\x01", 3));   // 300
  EXPECT_THROW(ReadRecord(Wide), EReadError);
}

TEST(qxDataSetCol, XMLLinesOfEachKind) {
  std::vector<std::string> Lines;
  TqxNumeric X("x", "", 15, 8);
  X.ToXML(Lines, 2);
  // An empty label gives no Label line, and the second argument of ToXML is the number of blanks
  // before each line.
  EXPECT_EQ(Joined(Lines), "  <Name>x</Name>\n  <Type>Numérica</Type>\n  <Size>15</Size>\n");

  Lines.clear();
  TqxQuantitative Q("dose", "A & B", 15);
  Q.AddLevel("<1>");
  Q.AddLevel("2");
  Q.SetLevelValue("2", 2.5);
  // Only "2" was given a value, so the vector shows 0, its code, for "<1>" and 2.5 for "2". Items
  // inside Levels and LevelsValue are indented by two more blanks.
  Q.ToXML(Lines, 0);
  EXPECT_EQ(Joined(Lines),
            "<Name>dose</Name>\n<Type>Fator Quantitativo</Type>\n<Size>15</Size>\n<Label>A &#38; B</Label>\n"
            "<ContrType>Polinomios Ortogonais</ContrType>\n<LevelType>Fixo</LevelType>\n<Levels>\n"
            "  <string>&lt;1&gt;</string>\n  <string>2</string>\n</Levels>\n<LevelsValue>\n"
            "  <Vector><e>0</e><e>2.5</e></Vector>\n</LevelsValue>\n");
}

TEST(qxDataSetCol, ColumnFromXMLKeepsKindNameAndSize) {
  auto Doc = ParseXML(
      "<Variable type=\"2\">\n  <Name>a&lt;b</Name>\n  <Type>Fator Qualitativo</Type>\n  <Size>20</Size>\n"
      "  <Label>L</Label>\n  <Levels><string>F</string></Levels>\n</Variable>");
  ASSERT_NE(Doc, nullptr);
  auto C = ColumnFromXML(XMLDocumentElement(Doc));
  EXPECT_EQ(C->GetKind(), ckQualitative);
  EXPECT_EQ(C->GetName(), "a_b");   // a name read from a document is fixed like any other
  EXPECT_EQ(C->GetSize(), 20);
  // The Label and Levels elements of the document are not taken over, and the changed name adds
  // nothing to the label either.
  EXPECT_EQ(C->GetLabel(), "");
  EXPECT_EQ(static_cast<TqxFactor&>(*C).LevelCount(), 0);

  struct Bad {
    const char* Xml;
    bool Range;   // ERangeError, else EConvertError
  };
  // Text that is no number, or a missing element, is a conversion error. A number that parses but
  // fits no kind, such as 7, or no byte, such as 256, is a range error.
  const Bad Cases[] = {
      {"<Variable type=\"x\"><Name>a</Name><Type/><Size>15</Size></Variable>", false},
      {"<Variable type=\"300\"><Name>a</Name><Type/><Size>15</Size></Variable>", true},
      {"<Variable type=\"7\"><Name>a</Name><Type/><Size>15</Size></Variable>", true},
      {"<Variable type=\"0\"><Name>a</Name><Type/><Size>256</Size></Variable>", true},
      {"<Variable type=\"0\"><Name>a</Name><Type/><Size>abc</Size></Variable>", false},
      {"<Variable type=\"0\"><Name>a</Name></Variable>", false},
  };
  for (const Bad& B : Cases) {
    auto D = ParseXML(B.Xml);
    ASSERT_NE(D, nullptr);
    if (B.Range)
      EXPECT_THROW(ColumnFromXML(XMLDocumentElement(D)), ERangeError) << B.Xml;
    else
      EXPECT_THROW(ColumnFromXML(XMLDocumentElement(D)), EConvertError) << B.Xml;
  }
}

TEST(qxDataSetCol, CloneCopiesEverythingExactly) {
  TqxQuantitative Q("dose", "Dose", 15);
  // The constructor would turn the dot into an underscore and extend the label. Renaming
  // afterwards gives a name that the clone can match only by copying it unchanged.
  Q.SetName("dose.mg");
  // The levels are deliberately out of alphabetical order, so a copy that sorted them would change
  // their codes and fail.
  for (const char* L : {"b", "a"}) Q.AddLevel(L);
  Q.SetLevelValue("a", 7.0);
  Q.SetLevelType(1);
  Q.SetContrType(ctUsuario);
  auto M = std::make_unique<TqxGeneral>(2, 1);
  M->Set(2, 1, 3.0);
  Q.SetContrMatrix(std::move(M));
  Q.SetSize(40);
  auto C = CloneColumn(Q);
  auto& R = static_cast<TqxQuantitative&>(*C);
  EXPECT_EQ(R.GetName(), "dose.mg");
  EXPECT_EQ(R.GetLabel(), "Dose");
  EXPECT_EQ(R.GetLevels(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(R.GetLevelsValue().Get(2), 7.0);
  EXPECT_EQ(R.GetLevelType(), 1);
  EXPECT_EQ(R.GetContrType(), ctUsuario);
  ASSERT_NE(R.GetContrMatrix(), nullptr);
  // The clone must own a matrix of its own with equal values; a shared pointer would tie the two
  // columns together.
  EXPECT_NE(R.GetContrMatrix(), Q.GetContrMatrix());
  EXPECT_EQ(R.GetContrMatrix()->Get(2, 1), 3.0);
  EXPECT_EQ(R.GetSize(), 40);

  // Width 12 and precision 4 differ from the defaults 15 and 8, so a clone that fell back on the
  // defaults would be noticed.
  TqxNumeric N("x", "", 12, 4);
  auto NC = CloneColumn(N);
  EXPECT_EQ(static_cast<TqxNumeric&>(*NC).GetPrecision(), 4);
  EXPECT_EQ(NC->GetSize(), 12);
}
