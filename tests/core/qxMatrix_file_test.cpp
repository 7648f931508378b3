// Matrix binary files: exact bytes, round trips and the loader's checks on damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../fixtures/SavedBytes.h"
#include "qxConstTypes.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"

using namespace std::string_literals;

namespace {

// Checks the binary matrix format from three sides. OneByOneBytes spells out a valid 1 x 1 file by
// hand, and the tests compare saved output with it or replace bytes at known offsets to get odd or
// damaged input. Load reads from memory and expects success, while LoadMessage goes through a real
// file and returns the error text. Other tests save, load and save again, so that equal bytes
// prove nothing stored was lost. Files go to the temporary folder under names that differ from
// test to test.
class qxMatrixFile : public ::testing::Test {
protected:
  // The loader creates the object through the maker registered for the kind in the file, so this
  // must run before a load. A kind in range without a maker ends in the read error, as the kind 6
  // case below shows.
  void SetUp() override { RegisterGeneralKind(); }


  // Loads from memory; fails the test when the load does not succeed.
  static std::unique_ptr<TqxMatrix> Load(const std::string& Data) {
    TqxStreamReader Reader(Data);
    // Starts at a value that is not success, so a loader that leaves Err untouched fails here. The
    // checks do not stop the test, so M may come back null and callers test it before use.
    std::int16_t Err = -1;
    auto M = TqxMatrix::LoadFromStream(Reader, Err);
    EXPECT_EQ(Err, 0);
    EXPECT_NE(M, nullptr);
    return M;
  }

  static std::string Dir() { return GetTempDirWithSlash(); }

  static void WriteFile(const std::string& Path, const std::string& Data) { WriteFileBytes(Path, Data); }

  // The message of the exception LoadFromFile raises; "(loaded)" when it loads.
  static std::string LoadMessage(const std::string& Path) {
    try {
      auto M = TqxMatrix::LoadFromFile(Path);
      return M ? "(loaded)" : "(null)";
    } catch (const Exception& E) {
      return E.Message();
    }
  }
};

// The 1 x 1 general matrix A holding 1.0.
std::unique_ptr<TqxGeneral> OneByOne() {
  auto M = std::make_unique<TqxGeneral>(1, 1);
  M->SetName("A");
  M->Set(1, 1, 1.0);
  return M;
}

// By hand from the file format: signature, kind, header, column names, one row record.
std::string OneByOneBytes() {
  // The s suffix keeps zero bytes, at which a plain literal would end. Literals are split after a
  // hex escape where the next character could be read as a hex digit: "\x01A" would be one escape,
  // not 1 followed by A.
  std::string B = "TPF0"s;
  B += "\x02\x00"s;                          // kind 0
  B += "\x06\x03" "1.0"s;                    // version
  B += std::string(1024, '\0');              // reserved bytes
  B += "\x06\x01" "A"s;                      // name
  B += "\x06\x00"s;                          // empty label
  B += "\x02\x00"s "\x02\x00"s;              // Reserved1, Reserved2
  B += "\x02\x01"s;                          // NRows 1
  B += "\x02\x08"s;                          // MaxIDSize 8
  B += "\x01" "\x06\x04" "Col1" "\x00"s;     // column names
  B += "\x01" "TPF0" "\x02\x01" "\x06\x00"s; // storage: list, record of Len 1, no name
  B += "\x00\x00\x00\x00\x00\x00\xF0\x3F"s;  // 1.0 as IEEE 754, little-endian
  B += "\x00"s;                              // list end
  // The offsets below add up from these pieces: 4 + 2 + 5 + 1024 puts the name at 1035, the label
  // at 1038, NRows at 1044 and MaxIDSize at 1046. The column names take 8 bytes from 1048, the
  // list starts at 1056, and its first row has its Len at 1061, after the list byte and the four
  // signature bytes. A change to any piece moves all offsets after it.
  return B;
}

// Offsets in OneByOneBytes.
constexpr std::size_t KindAt = 4, VersionAt = 6, NRowsAt = 1044, MaxIDSizeAt = 1046, RowLenAt = 1061;

}  // namespace

TEST_F(qxMatrixFile, OneByOneMatrixHasTheExactBytes) {
  auto M = OneByOne();
  const std::string Expected = OneByOneBytes();
  ASSERT_EQ(Expected.size(), 1074u);
  EXPECT_EQ(qxfix::SavedBytes(*M), Expected);

  const std::string Path = Dir() + "um.mat";
  M->SaveToFile(Path);
  EXPECT_FALSE(M->GetModified());
  auto Back = TqxMatrix::LoadFromFile(Path);
  EXPECT_FALSE(Back->GetModified());
  EXPECT_EQ(Back->GetFileName(), Path);
  // Back now carries a file name, and its bytes are still the same: the path is not part of the
  // stream.
  EXPECT_EQ(qxfix::SavedBytes(*Back), Expected);
}

TEST_F(qxMatrixFile, RoundTripsKeepEveryStoredField) {
  // 3 x 2 with an accented label (UTF-8 item, tag 20), and one with a 300-character label (tag 12).
  auto Accented = std::make_unique<TqxGeneral>(3, 2);
  Accented->SetName("Medidas");
  Accented->SetMLab("Média final");
  Accented->SetColNamesFromTokens("Peso Altura", " ");
  const double Values[3][2] = {{72.5, 1.78}, {80, 1.8}, {65.25, MissValue}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) Accented->Set(i, j, Values[i - 1][j - 1]);
  Accented->SetRowName(2, "ana");
  // The first and last reserved bytes are set, so a block that is shifted or cut short shows up.
  Accented->Reserved[0] = 7;
  Accented->Reserved[1023] = 255;
  Accented->Reserved1 = -5;
  // Above 32767, so a signed 16-bit item could not hold it.
  Accented->Reserved2 = 40000;
  Accented->SetPrecision(3);  // not stored: comes back as the default

  auto LongLabel = OneByOne();
  LongLabel->SetMLab(std::string(300, 'r'));

  const std::string AccentedBytes = qxfix::SavedBytes(*Accented);
  // The length counts bytes, not characters: the label has 11 characters, but é takes two bytes in
  // UTF-8, which gives 12, or 0C.
  EXPECT_NE(AccentedBytes.find("\x14\x0C\x00\x00\x00" "Média final"s), std::string::npos);
  const std::string LongBytes = qxfix::SavedBytes(*LongLabel);
  // 2C 01 00 00 is 300 in little-endian order, too long for the one-byte length that follows tag
  // 06.
  EXPECT_NE(LongBytes.find("\x0C\x2C\x01\x00\x00"s + std::string(300, 'r')), std::string::npos);

  auto Back = Load(AccentedBytes);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(qxfix::SavedBytes(*Back), AccentedBytes);
  EXPECT_EQ(Back->GetName(), "Medidas");
  EXPECT_EQ(Back->GetMLab(), "Média final");
  EXPECT_EQ(Back->GetNRows(), 3);
  EXPECT_EQ(Back->GetNCols(), 2);
  EXPECT_EQ(*Back->GetColNames(), (std::vector<std::string>{"Peso", "Altura"}));
  EXPECT_EQ(Back->GetRowName(2), "ana");
  EXPECT_EQ(Back->GetMaxIDSize(), 8);
  EXPECT_EQ(Back->Reserved[0], 7);
  EXPECT_EQ(Back->Reserved[1023], 255);
  EXPECT_EQ(Back->Reserved1, -5);
  EXPECT_EQ(Back->Reserved2, 40000);
  EXPECT_EQ(Back->GetPrecision(), 7);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(Back->Get(i, j), Values[i - 1][j - 1]);

  auto LongBack = Load(LongBytes);
  ASSERT_NE(LongBack, nullptr);
  EXPECT_EQ(qxfix::SavedBytes(*LongBack), LongBytes);
}

TEST_F(qxMatrixFile, KindIsTakenModulo128AndVersionIsCutToTenCharacters) {
  std::string B = OneByOneBytes();
  B.replace(KindAt, 2, "\x03\x80\x00"s);  // kind 128, as a 16-bit integer
  auto M = Load(B);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetObjectClassName(), "TqxGeneral");
  EXPECT_EQ(M->GetKind(), 0);

  // Starts again from fresh bytes: the kind above grew from two bytes to three, so VersionAt would
  // now be one byte off.
  B = OneByOneBytes();
  B.replace(VersionAt, 5, "\x06\x0C" "123456789012"s);
  M = Load(B);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetVersion(), "1234567890");
}

TEST_F(qxMatrixFile, RepeatedColumnNamesAreMadeUnique) {
  TqxGeneral M(1, 4);
  M.SetColNames({"x", "x", "x", "X"});
  auto Back = Load(qxfix::SavedBytes(M));
  ASSERT_NE(Back, nullptr);
  // The first x keeps its name, and a renamed column keeps its own case: X4, not x4.
  EXPECT_EQ(*Back->GetColNames(), (std::vector<std::string>{"x", "x2", "x3", "X4"}));  // case ignored
}

TEST_F(qxMatrixFile, MatrixWithoutColumnNamesComesBackWithoutThem) {
  TqxGeneral M(2, 3);
  M.Set(2, 3, 6.0);
  // Drops the names but not the columns. The header stores no column count, so after loading the 3
  // can only come from the length of the stored rows.
  M.ClearColNames();
  const std::string Saved = qxfix::SavedBytes(M);
  auto Back = Load(Saved);
  ASSERT_NE(Back, nullptr);
  EXPECT_FALSE(Back->HasColNames());
  EXPECT_EQ(Back->GetNCols(), 3);
  EXPECT_EQ(Back->Get(2, 3), 6.0);
  EXPECT_EQ(qxfix::SavedBytes(*Back), Saved);
}

TEST_F(qxMatrixFile, InconsistentMatrixIsNotWrittenOverAGoodFile) {
  const std::string Path = Dir() + "bom.mat";
  auto M = OneByOne();
  M->SaveToFile(Path);
  M->ReplaceRow(1, TqxDFVec::CreateFromArray({1, 2}));  // the row no longer fits NCols 1
  EXPECT_THROW(M->SaveToFile(Path), Exception);
  // The failed save must leave the earlier file whole, so the old 1.0 is still there.
  EXPECT_EQ(TqxMatrix::LoadFromFile(Path)->Get(1, 1), 1.0);
}

TEST_F(qxMatrixFile, SaveAddsTheExtensionAndKeepsTheFullPath) {
  auto M = OneByOne();
  M->SaveToFile(Dir() + "dados");
  EXPECT_TRUE(std::filesystem::exists(Dir() + "dados.mat"));
  EXPECT_EQ(M->GetFileName(), Dir() + "dados.mat");

  M->SaveToFile(Dir() + "dados.txt");  // an extension of its own is kept
  EXPECT_EQ(M->GetFileName(), Dir() + "dados.txt");
  EXPECT_EQ(TqxMatrix::LoadFromFile(Dir() + "dados.txt")->Get(1, 1), 1.0);

  const std::string Deep = Dir() + std::string(90, 'p') + "/";
  std::filesystem::create_directories(Deep);
  const std::string Long = Deep + "matriz_com_um_nome_longo.mat";
  // Makes sure the path really is longer than 80 characters, so that a name cut at that length
  // would be noticed.
  ASSERT_GT(Long.size(), 80u);
  M->SaveToFile(Long);
  EXPECT_EQ(M->GetFileName(), Long);
  M->Set(1, 1, 2.0);
  // If GetFileName had lost part of the path, this save would miss the file at Long, which would
  // still hold 1.0.
  M->SaveToFile(M->GetFileName());  // a later save goes to the same file
  auto Back = TqxMatrix::LoadFromFile(Long);
  EXPECT_EQ(Back->GetFileName(), Long);
  EXPECT_EQ(Back->Get(1, 1), 2.0);
}

TEST_F(qxMatrixFile, DamagedFilesFailWithTheReadErrorAndNoObject) {
  // A 2 x 2 header over a first row of 2 elements and a second row of 3.
  auto RaggedBytes = [] {
    // M supplies only the signature and a header for two columns. The rows are written by hand
    // because SaveToFile refuses a matrix whose rows do not fit, as the test of the good file
    // shows.
    TqxGeneral M(2, 2);
    std::string Out;
    TqxStreamWriter Writer(Out);
    M.WriteSignature(Writer);
    M.WriteHeader(Writer);
    Writer.WriteListBegin();
    TqxDFVec::CreateFromArray({1, 2})->SaveToStream(Writer);
    TqxDFVec::CreateFromArray({1, 2, 3})->SaveToStream(Writer);
    Writer.WriteListEnd();
    return Out;
  };
  struct Case {
    const char* What;
    std::function<std::string()> Make;
  };
  // Cut 1070 falls within the eight bytes of the element, 1065 to 1072; cut 600 within the
  // reserved bytes; cut 1073 drops just the list end. Tag 04 brings a 32-bit integer, 03 a 16-bit
  // one (2C 01 is 300) and 02 a signed byte (FF is -1). 1035 and 1038 are the tags of the name and
  // the label.
  const std::vector<Case> Cases = {
      {"cut inside the storage", [] { return OneByOneBytes().substr(0, 1070); }},
      {"cut inside the header", [] { return OneByOneBytes().substr(0, 600); }},
      {"cut inside the signature", [] { return OneByOneBytes().substr(0, 3); }},
      {"row length 2147483647",
       [] { return OneByOneBytes().replace(RowLenAt, 2, "\x04\xFF\xFF\xFF\x7F"s); }},
      {"negative row length", [] { return OneByOneBytes().replace(RowLenAt, 2, "\x02\xFF"s); }},
      {"MaxIDSize 300", [] { return OneByOneBytes().replace(MaxIDSizeAt, 2, "\x03\x2C\x01"s); }},
      {"NRows 2 with one stored row", [] { return OneByOneBytes().replace(NRowsAt, 2, "\x02\x02"s); }},
      {"label of 2^31 - 1 bytes", [] { return OneByOneBytes().replace(1038, 2, "\x0C\xFF\xFF\xFF\x7F"s); }},
      {"unknown tag for the name", [] { return OneByOneBytes().replace(1035, 1, "\x07"s); }},
      {"no list end", [] { return OneByOneBytes().substr(0, 1073); }},
      {"kind 6 without a maker", [] { return OneByOneBytes().replace(KindAt, 2, "\x02\x06"s); }},
      {"second row of 3 elements", RaggedBytes},
  };
  const std::string Path = Dir() + "estragado.mat";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    WriteFile(Path, C.Make());
    // The same message whatever the damage, with the path at its end.
    EXPECT_EQ(LoadMessage(Path), "Erro de leitura do arquivo: \r\n" + Path);
  }

  // Every cut of a good file fails without an object.
  const std::string Good = OneByOneBytes();
  for (std::size_t Cut = 0; Cut < Good.size(); ++Cut) {
    const std::string Part = Good.substr(0, Cut);
    TqxStreamReader Reader(Part);
    // Starts as success, so the loader itself has to report the error.
    std::int16_t Err = 0;
    try {
      auto M = TqxMatrix::LoadFromStream(Reader, Err);
      EXPECT_EQ(M, nullptr) << Cut;
      EXPECT_EQ(Err, qxFileReadError) << Cut;
    } catch (const EReadError&) {
      // The signature takes 4 bytes and the kind 2. From cut 6 on, the failure must come back
      // through Err with a null matrix, not as an exception. LoadFromFile gives the same message
      // either way, as the 3-byte case above shows.
      EXPECT_LT(Cut, 6u);  // only while the signature or the kind is incomplete
    }
  }
}

TEST_F(qxMatrixFile, KindsAbove6AndMissingFilesKeepTheirOwnErrors) {
  const std::string Path = Dir() + "tipo7.mat";
  WriteFile(Path, OneByOneBytes().replace(KindAt, 2, "\x02\x07"s));
  // Kind 7 fails with its own message, unlike kind 6 without a maker, which gives the read error.
  EXPECT_EQ(LoadMessage(Path), "Método \"UserCreate\" não definido");
  EXPECT_THROW(TqxMatrix::LoadFromFile(Dir() + "nao_existe.mat"), EFOpenError);
  EXPECT_EQ(LoadMessage(Dir() + "nao_existe.mat"),
            "Não foi possível abrir o arquivo \"" + Dir() + "nao_existe.mat\". O arquivo ou a pasta não existe.");
  // Saving does not create a missing folder, which is why the long path test makes its own first.
  EXPECT_THROW(OneByOne()->SaveToFile(Dir() + "sem_pasta/x.mat"), EFCreateError);
}
