// The vector's external forms: binary record and ".vet" files, text files, typed lists,
// printed layout, one-line texts and the output block.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

namespace {

// Checks that vectors survive the trip to each of their external forms and back, and that damaged
// input is refused with a definite error. Binary tests turn a vector into record bytes in memory,
// compare or alter those bytes, and load them again directly or through a file. Text tests parse
// streams and typed lists, then compare the values read, and the last ones compare printed lines,
// one-line texts and XML output exactly. The missing value runs through all these forms: it stands
// for unreadable text and non-finite numbers on input, and prints as a point.
const double MissV = MissValue;

// Elements are numbered from 1 to GetLen(), so an empty vector gives an empty list. Comparing
// whole lists checks the length along with the values.
std::vector<double> FileValuesOf(const TqxVec& V) {
  std::vector<double> R;
  for (int I = 1; I <= V.GetLen(); ++I) R.push_back(V.Get(I));
  return R;
}

// Taking ints lets byte values above 0x7F be listed without a narrowing error, and appending one
// char at a time keeps zero bytes, which a C string literal would end at.
std::string FileBytes(std::initializer_list<int> List) {
  std::string S;
  for (int B : List) S += static_cast<char>(B);
  return S;
}

std::string Record(const TqxVec& V) {
  std::string Out;
  TqxStreamWriter W(Out);
  V.SaveToStream(W);
  return Out;
}

// ---- binary record ------------------------------------------------------------------------------

TEST(VecRecord, IndexVectorRecordByteForByte) {
  // by hand from the record table: "TPF0", 02 02, 06 02 "ab", 1.0 and 2.0 as doubles
  auto V = TqxLIVec::CreateFromArray({1, 2});
  V->Name = "ab";
  // The record is 4 signature bytes, 2 for the length, 4 for the name and 2 * 8 for the values, 26
  // in all. Even an integer vector stores doubles.
  EXPECT_EQ(Record(*V), FileBytes({0x54, 0x50, 0x46, 0x30, 0x02, 0x02, 0x06, 0x02, 0x61, 0x62, 0, 0, 0, 0, 0,
                               0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40}));
}

TEST(VecRecord, LengthAndNameItemsFollowTheirSize) {
  TqxDFVec A(200), B(40000);
  // 200 is above 127, so the length takes tag 3 and two bytes; 40000 is above 32767 and takes tag
  // 4 and four bytes (0x9C40, low byte first). Offset 4 skips the signature.
  EXPECT_EQ(Record(A).substr(4, 3), FileBytes({0x03, 0xC8, 0x00}));
  EXPECT_EQ(Record(B).substr(4, 5), FileBytes({0x04, 0x40, 0x9C, 0x00, 0x00}));
  TqxDFVec C(0);
  C.Name = "Média";
  // Offset 6 skips the signature and the two-byte length item of an empty vector. The name has 5
  // letters but 6 bytes, because é takes two in UTF-8, and the stored length counts bytes.
  EXPECT_EQ(Record(C).substr(6), FileBytes({0x14, 0x06, 0x00, 0x00, 0x00, 0x4D, 0xC3, 0xA9, 0x64, 0x69, 0x61}));
}

TEST(VecRecord, LoadThenSaveGivesTheSameBytes) {
  auto V = TqxDFVec::CreateFromArray({1.5, MissV, -0.0, 1E-300, 3});
  V->Name = "Média x";
  const std::string First = Record(*V);
  TqxStreamReader R(First);
  auto L = TqxVec::LoadFromStream(R);
  EXPECT_EQ(R.Remaining(), 0u);
  EXPECT_EQ(L->Name, "Média x");
  EXPECT_FALSE(L->Modified);
  // Comparing bytes is stricter than comparing values: -0.0 equals 0.0 as a number, but its sign
  // bit would show here if it were lost.
  EXPECT_EQ(Record(*L), First);
  // every kind is stored as doubles and loads as a TqxDFVec
  auto S = TqxSFVec::CreateFromArray({0.5, MissV});
  const std::string SB = Record(*S);
  TqxStreamReader SR(SB);
  auto SL = TqxVec::LoadFromStream(SR);
  EXPECT_EQ(SL->KindName(), "TqxDFVec");
  EXPECT_EQ(FileValuesOf(*SL), (std::vector<double>{0.5, MissV}));
}

TEST(VecRecord, DamagedRecordsFailWithTheReadError) {
  struct Case { std::string Data; const char* Message; };
  // Each record breaks at one item, in stream order: signature, length, name, values. The cut one
  // holds 15 bytes where two doubles need 16, and the last claims a 200-byte name with only 9
  // bytes left.
  const Case Cases[] = {
      // a length of 2,147,483,647 before 16 bytes: refused before anything is allocated
      {FileBytes({'T', 'P', 'F', '0', 4, 0xFF, 0xFF, 0xFF, 0x7F, 6, 0}) + std::string(16, '\0'), "Stream read error"},
      {FileBytes({'T', 'P', 'F', '0', 2, 0xFF, 6, 0}), "Invalid property value"},          // negative length
      {FileBytes({'T', 'P', 'F', '1', 2, 0, 6, 0}), "Invalid stream format"},
      {FileBytes({'T', 'P', 'F', '0', 6, 1, 'x'}), "Invalid property value"},              // length not an integer
      {FileBytes({'T', 'P', 'F', '0', 2, 1, 2, 0}) + std::string(8, '\0'), "Invalid property value"},  // name
      {FileBytes({'T', 'P', 'F', '0', 2, 2, 6, 0}) + std::string(15, '\0'), "Stream read error"},      // cut short
      {FileBytes({'T', 'P', 'F', '0', 2, 1, 6, 200, 'a'}) + std::string(8, '\0'), "Stream read error"},
  };
  for (const Case& C : Cases) {
    TqxStreamReader R(C.Data);
    try {
      TqxVec::LoadFromStream(R);
      ADD_FAILURE() << C.Message;
    } catch (const EReadError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
}

TEST(VecRecord, StoredNonFiniteValuesLoadAsMissing) {
  std::string Data = FileBytes({'T', 'P', 'F', '0', 2, 2, 6, 0});
  Data += FileBytes({0, 0, 0, 0, 0, 0, 0xF8, 0x7F});  // NaN
  Data += FileBytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F});  // +infinity
  TqxStreamReader R(Data);
  // A NaN is unequal even to itself, so this comparison can pass only if loading replaced both
  // values.
  EXPECT_EQ(FileValuesOf(*TqxVec::LoadFromStream(R)), (std::vector<double>{MissV, MissV}));
}

TEST(VecRecord, FilesAddTheVetExtension) {
  const std::string Dir = GetTempDirWithSlash();
  auto V = TqxDFVec::CreateFromArray({1, 2, 3});
  V->Name = "d";
  // Set by hand so that the check after saving proves that SaveToFile cleared it.
  V->Modified = true;
  V->SaveToFile(Dir + "dados");
  EXPECT_FALSE(V->Modified);
  // Saving leaves FileName alone; only the vector loaded below takes the path.
  EXPECT_TRUE(V->FileName.empty());
  ASSERT_TRUE(std::filesystem::exists(Dir + "dados.vet"));
  EXPECT_EQ(std::filesystem::file_size(Dir + "dados.vet"), Record(*V).size());
  auto L = TqxVec::LoadFromFile(Dir + "dados.vet");
  EXPECT_EQ(L->FileName, Dir + "dados.vet");
  EXPECT_EQ(L->Name, "d");
  EXPECT_EQ(FileValuesOf(*L), (std::vector<double>{1, 2, 3}));
  // A name that already has an extension keeps it.
  V->SaveToFile(Dir + "dados.bin");
  EXPECT_TRUE(std::filesystem::exists(Dir + "dados.bin"));
  EXPECT_THROW(TqxVec::LoadFromFile(Dir + "missing.vet"), EFOpenError);
  EXPECT_THROW(V->SaveToFile(Dir + "no/such/folder/x.vet"), EFCreateError);
}

// Files large enough to be read in pieces: the values, their name and the stored non-finite
// values come back as from the record, and a file cut anywhere is refused as the record is.
TEST(VecRecord, LargeFilesLoadWholeAndRefuseCutCopies) {
  const std::string Dir = GetTempDirWithSlash();
  constexpr int N = 100000;
  std::vector<double> Values(N);
  // Steps of 0.25 are exact in binary, so the values can be compared for equality after loading.
  for (int I = 0; I < N; ++I) Values[static_cast<std::size_t>(I)] = I * 0.25 - 1000;
  auto V = TqxDFVec::CreateFromArray(Values);
  V->Name = "Média";
  std::string Bytes = Record(*V);
  // A NaN as the first value and +infinity as the last (little-endian doubles) load as missing.
  const std::size_t Body = Bytes.size() - 8 * static_cast<std::size_t>(N);
  Bytes.replace(Body, 8, FileBytes({0, 0, 0, 0, 0, 0, 0xF8, 0x7F}));
  Bytes.replace(Bytes.size() - 8, 8, FileBytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F}));
  Values.front() = MissV;
  Values.back() = MissV;
  const std::string Path = Dir + "grande.vet";
  // Mode "wb" empties the file first, so a shorter copy leaves no tail of the previous one, and it
  // keeps line-break bytes untranslated. A failed ASSERT leaves only this lambda, not the test.
  const auto Write = [&](const std::string& Data) {
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    ASSERT_EQ(std::fwrite(Data.data(), 1, Data.size(), F), Data.size());
    std::fclose(F);
  };
  Write(Bytes);
  auto L = TqxVec::LoadFromFile(Path);
  EXPECT_EQ(L->Name, "Média");
  EXPECT_EQ(L->FileName, Path);
  EXPECT_FALSE(L->Modified);
  EXPECT_EQ(FileValuesOf(*L), Values);
  Write(Bytes + "resto");  // bytes after the record are not read
  EXPECT_EQ(FileValuesOf(*TqxVec::LoadFromFile(Path)), Values);
  // Body is 4 + 5 + 11 = 20, the bytes before the first value, so that cut has a whole header and
  // no values. The cut at 70000 falls inside a number: (70000 - 20) / 8 = 8747.5.
  for (const std::size_t Cut : {Bytes.size() - 1, Bytes.size() - 8, Bytes.size() / 2, std::size_t{70000}, Body}) {
    SCOPED_TRACE(Cut);
    Write(Bytes.substr(0, Cut));
    try {
      TqxVec::LoadFromFile(Path);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& E) {
      EXPECT_STREQ(E.what(), "Stream read error");
    }
  }
  // An empty vector followed by many bytes that are not read.
  TqxDFVec Empty(0);
  Empty.Name = "vazio";
  Write(Record(Empty) + std::string(300000, 'x'));
  auto E = TqxVec::LoadFromFile(Path);
  EXPECT_EQ(E->GetLen(), 0);
  EXPECT_EQ(E->Name, "vazio");
  std::string WrongSignature = Bytes;
  // Only the signature differs and the length is whole, so the refusal cannot come from a short
  // file.
  WrongSignature[3] = '1';
  Write(WrongSignature);
  EXPECT_THROW(TqxVec::LoadFromFile(Path), EReadError);
  std::remove(Path.c_str());
}

// ---- vector text files ------------------------------------------------------------------------

TEST(VecTextFile, RecordsUpToFim) {
  std::istringstream F("x=1 2 3;\nFIM\n");
  auto X = ReadVectorText(F);
  ASSERT_TRUE(X);
  EXPECT_EQ(X->Name, "x");
  EXPECT_EQ(FileValuesOf(*X), (std::vector<double>{1, 2, 3}));
  // A null pointer is the normal end of the records, not an error.
  EXPECT_FALSE(ReadVectorText(F));

  std::istringstream G("y = 1/4 abc;\r\nfim\r\n");
  auto Y = ReadVectorText(G);
  // The name keeps the blank before "=". Among the values, a fraction is worked out and a word
  // becomes missing.
  EXPECT_EQ(Y->Name, "y ");
  EXPECT_EQ(FileValuesOf(*Y), (std::vector<double>{0.25, MissV}));
  EXPECT_FALSE(ReadVectorText(G));
}

TEST(VecTextFile, LastRecordAtTheVeryEndIsKept) {
  std::istringstream F("a=1;b=2;");
  EXPECT_EQ(ReadVectorText(F)->Name, "a");
  auto B = ReadVectorText(F);
  ASSERT_TRUE(B);
  EXPECT_EQ(B->Name, "b");
  EXPECT_EQ(FileValuesOf(*B), (std::vector<double>{2}));
  EXPECT_FALSE(ReadVectorText(F));

  std::istringstream G("a=1;\r\n  \r\n");  // only blanks left
  EXPECT_TRUE(ReadVectorText(G));
  EXPECT_FALSE(ReadVectorText(G));

  std::istringstream H("a=1 2\n 3");  // a last record without its ";" (line breaks dropped)
  auto A = ReadVectorText(H);
  ASSERT_TRUE(A);
  EXPECT_EQ(FileValuesOf(*A), (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(ReadVectorText(H));
}

TEST(VecTextFile, Windows1252NamesDecode) {
  // The literal is split because "d" is a hexadecimal digit and would otherwise be taken into the
  // \xE9 escape.
  std::istringstream F("M\xE9" "dia=1;");
  EXPECT_EQ(ReadVectorText(F)->Name, "Média");
  std::istringstream G("Média=1;");
  EXPECT_EQ(ReadVectorText(G)->Name, "Média");
}

// ---- typed lists ------------------------------------------------------------------------------

TEST(VecLists, Parsers) {
  EXPECT_EQ(FileValuesOf(*StrToIndexVec("5-3 7")), (std::vector<double>{5, 4, 3, 7}));
  EXPECT_EQ(FileValuesOf(*StrToIndexVec("1 3 5-8")), (std::vector<double>{1, 3, 5, 6, 7, 8}));
  // In "-3--1" the first minus is a sign, the second marks the range and the third is a sign
  // again, giving -3, -2, -1.
  EXPECT_EQ(FileValuesOf(*StrToIndexVec("2,4 -1 -3--1")), (std::vector<double>{2, 4, -1, -3, -2, -1}));
  // An empty index list is an empty vector, whereas the two value parsers below return null for
  // empty text.
  auto Empty = StrToIndexVec("");
  ASSERT_TRUE(Empty);
  EXPECT_EQ(Empty->GetLen(), 0);
  EXPECT_THROW(StrToIndexVec("1 x"), EConvertError);
  EXPECT_THROW(StrToIndexVec("5-"), EConvertError);

  // The comma neither separates values nor marks decimals here, so the whole token is unreadable
  // and becomes one missing value.
  EXPECT_EQ(FileValuesOf(*StrToDFVec("1,5")), (std::vector<double>{MissV}));
  EXPECT_EQ(FileValuesOf(*StrToDFVec("1 (2) \"3\" x=1/2\t.")), (std::vector<double>{1, 2, 3, MissV, 0.5, MissV}));
  EXPECT_FALSE(StrToDFVec(""));
  std::string Many;
  for (int I = 1; I <= 300; ++I) Many += std::to_string(I) + " ";
  auto V = StrToDFVec(Many);
  ASSERT_EQ(V->GetLen(), 300);
  EXPECT_EQ(V->Get(300), 300);

  EXPECT_EQ(FileValuesOf(*StrToLIVec(" 4 -2 ")), (std::vector<double>{4, -2}));
  // Unlike StrToDFVec, the integer parser throws on a token it cannot read.
  EXPECT_THROW(StrToLIVec("4 2.5"), EConvertError);
  EXPECT_FALSE(StrToLIVec(""));
}

TEST(VecLists, IndexColsByName) {
  const std::vector<std::string> Names = {"a", "Média", "c"};
  // The result holds positions counted from 1, in the order asked for, and case is ignored for
  // accented letters too.
  EXPECT_EQ(FileValuesOf(*qxIndexCols("c, A MÉDIA", Names)), (std::vector<double>{3, 1, 2}));
  try {
    qxIndexCols("a zz", Names);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Função: qxIndexCols\r< zz > Não é um identificador válido");
  }
}

// ---- printed and one-line texts --------------------------------------------------------------

TEST(VecTexts, PrintedLayout) {
  auto V = TqxDFVec::CreateFromArray({1.5, MissV});
  V->Name = "v";
  std::vector<std::string> Lines;
  V->Print(Lines);
  ASSERT_EQ(Lines.size(), 4u);
  // A named vector starts each line with a 5-character label column, followed by fields 13 wide:
  // 12 blanks and "1", or 10 blanks and "1.5".
  EXPECT_EQ(Lines[0], std::string(5 + 12, ' ') + "1" + std::string(12, ' ') + "2");
  EXPECT_EQ(Lines[1], "    v" + std::string(10, ' ') + "1.5" + std::string(12, ' ') + ".");
  EXPECT_EQ(Lines[2], "");
  EXPECT_EQ(Lines[3], "");

  TqxDFVec Long(31);
  Lines.clear();
  Long.Print(Lines);  // blocks of (400 - 5) div 13 = 30 elements
  // 31 elements make two blocks, of 30 and 1. Each block is a number line, a value line and a
  // blank, and one more blank closes the print: 2 * 3 + 1 = 7.
  ASSERT_EQ(Lines.size(), 7u);
  EXPECT_EQ(Lines[0].size(), 30u * 13);
  EXPECT_EQ(Lines[3], std::string(11, ' ') + "31");
  EXPECT_EQ(Lines[6], "");

  TqxDFVec None(0);
  Lines.clear();
  None.Print(Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{""}));

  auto Short = TqxDFVec::CreateFromArray({7});
  Short->CenterLines = true;
  Short->LineWidth = 41;
  Short->Width = 5;
  Lines.clear();
  Short->Print(Lines);
  EXPECT_EQ(Lines[0], std::string(18, ' ') + "    1");  // 41 div 2 - 5 div 2 blanks
  EXPECT_EQ(Lines[1], std::string(18, ' ') + "    7");
}

TEST(VecTexts, OneLineTexts) {
  auto V = TqxDFVec::CreateFromArray({1.5, MissV, 2});
  V->Name = "v";
  EXPECT_EQ(V->ToExprText(), "`v = [1.5,.,2]`");
  TqxDFVec E(0);
  E.Name = "e";
  EXPECT_EQ(E.ToExprText(), "`e = [`");

  std::ostringstream F;
  TqxDFVec::CreateFromArray({0.000001, 1234.5, MissV})->WriteToText(F, 12);
  // The first line is the length and the name, empty here. The missing value is written as its
  // number, not as the point used in the other texts.
  EXPECT_EQ(F.str(), "3;\n1E-0006;1234.5;-1E0016\n");
  std::ostringstream G;
  E.WriteToText(G, 7);
  EXPECT_EQ(G.str(), "0;e\n");
}

// ---- output block ---------------------------------------------------------------------------

TEST(VecBlock, BlockLinesAndEscapedName) {
  auto V = TqxDFVec::CreateFromArray({1.5, MissV});
  V->Name = "v";
  std::vector<std::string> Lines;
  V->WriteBlock(Lines, 2);
  // The indent of 2 applies to the block tags, and the content goes two further in.
  EXPECT_EQ(Lines, (std::vector<std::string>{"  <qxVector:block>",
                                             "    <Vector Name=\"v\"><e>1.5</e><e>.</e></Vector>",
                                             "  </qxVector:block>"}));
  V->Name = "a\"<b";
  Lines.clear();
  V->WriteContent(Lines, 0);
  // The name sits inside a quoted attribute, so its quote must be escaped as well as the "<".
  EXPECT_EQ(Lines[0], "<Vector Name=\"a&#34;&lt;b\"><e>1.5</e><e>.</e></Vector>");

  auto L = TqxLIVec::CreateFromArray({-3});
  Lines.clear();
  L->WriteContent(Lines, 1);
  // Without a name the attribute is left out altogether.
  EXPECT_EQ(Lines[0], " <Vector><e>-3</e></Vector>");
  const IqxBXMLBlock& B = *L;
  EXPECT_EQ(B.GetObjectClassName(), "TqxLIVec");
  EXPECT_EQ(B.GetBlockName(), "qxVector");
  EXPECT_EQ(B.GetBlockDescription(), "Biblioteca para Renderização de Vetores");
}

}  // namespace
