// Text data files are read a piece at a time, straight into the data set: files longer than one
// piece read as a whole would (rows, levels, line numbers, the text's encoding), and a file that
// declares its observations (NOBS) and ends before them is refused with nothing loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxFileUtils.h"

namespace {

// The reader takes the file 4 MiB at a time; the cases below put a line break, a character of
// two bytes and a lone CR across that boundary. (Were the size to change, the cases would still
// hold; they would only no longer fall on the boundary.)
constexpr std::size_t StreamChunk = std::size_t{4} << 20;

class StreamFile {
public:
  StreamFile() : Path(MakeUniqueFileName(GetTempDirWithSlash(), "dsstream", ".txt")) {}
  ~StreamFile() { std::filesystem::remove(Path); }
  void Write(const std::string& Bytes) const {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F << Bytes;
  }
  const std::string Path;
};

std::string StreamHeader(const std::string& End, const std::string& Extra = "") {
  return "Tipo   = NaoFormatado" + End + "Nome   = grande" + End + Extra + "SEPVAR = ESPACO" + End + "SEPOBS = CR" + End +
         "SEPDEC = ." + End + End + "<VARIAVEIS>" + End + "x = NUMER" + End + "g = QUALI Fixo" + End + End + "<DADOS>" +
         End;
}

}  // namespace

// Rows i = 1, 2, ... of "i g" with g "ação" for even i and "b" for odd i, until the file passes
// the first piece; the byte named by the case falls exactly on the last byte of the first piece
// (the row before it is padded with blanks to put it there). The last row's x is "?", a text
// that is no number: the report names its line, which counts the line breaks before it.
TEST(LoadDataSetTextStream, AFileOfSeveralPiecesReadsAsAWhole) {
  struct TCase {
    const char* Name;
    std::string End;   // line end
    char AtBoundary;   // the byte that ends the first piece: the line end's first byte, or the
                       // first byte of "ç" (0xC3)
  };
  const TCase Cases[] = {{"CR LF split", "\r\n", '\r'}, {"LF", "\n", '\n'}, {"lone CR", "\r", '\r'},
                         {"two-byte character split", "\r\n", '\xC3'}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Header = StreamHeader(C.End);
    std::string Text = Header;
    int Rows = 0;
    auto Row = [&](int i, const std::string& Pad = "") {
      return Pad + std::to_string(i) + " " + (i % 2 == 0 ? "ação" : "b") + C.End;
    };
    while (Text.size() + 200 < StreamChunk) Text += Row(++Rows);
    // The probe row, after one padded row, must put its special byte on offset StreamChunk - 1;
    // for "ç" it must be an even row.
    if (C.AtBoundary == '\xC3' && (Rows + 2) % 2 != 0) Text += Row(++Rows);
    const std::string Probe = Row(Rows + 2);
    const std::size_t InProbe = C.AtBoundary == '\xC3' ? Probe.find('\xC3') : Probe.find(C.End);
    ASSERT_NE(InProbe, std::string::npos);
    const std::size_t Need = StreamChunk - 1 - InProbe;   // where the probe row must begin
    const std::string Plain = Row(Rows + 1);
    ASSERT_GT(Need, Text.size() + Plain.size());
    Text += Row(++Rows, std::string(Need - Text.size() - Plain.size(), ' '));
    Text += Row(++Rows);
    ASSERT_EQ(Text[StreamChunk - 1], C.AtBoundary);
    for (int k = 0; k < 1000; ++k) Text += Row(++Rows);
    Text += "? b" + C.End;
    ++Rows;

    StreamFile F;
    F.Write(Text);
    int Code = -1;
    TqxTextReadReport Report;
    auto D = LoadDataSetText(F.Path, Code, &Report);
    ASSERT_EQ(Code, 0);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->GetNRows(), Rows);
    // Each row holds its own number; the levels appear in the order of the rows.
    for (int i : {1, 2, Rows - 3, Rows - 2, Rows - 1}) EXPECT_EQ(D->Get(i, 1), i);
    EXPECT_EQ(D->CellAsText(Rows - 2, 2), (Rows - 2) % 2 == 0 ? "ação" : "b");
    EXPECT_EQ(static_cast<TqxFactor*>(D->GetCol(2))->GetLevel(0), "b");
    EXPECT_EQ(static_cast<TqxFactor*>(D->GetCol(2))->GetLevel(1), "ação");
    EXPECT_EQ(static_cast<TqxFactor*>(D->GetCol(2))->LevelCount(), 2);
    // The header takes 11 lines, then one line per row.
    EXPECT_EQ(Report.NonNumeric, 1);
    EXPECT_EQ(Report.NonNumericLine, 11 + Rows);
    EXPECT_EQ(Report.ShortRows, 0);
  }
}

// A file whose only byte that is not UTF-8 lies beyond the first piece is Windows-1252 text
// throughout, its header included: "Ã§" in the label, the bytes C3 A7 read one by one
// (Windows-1252: C3 = Ã, A7 = §), and the level "ç" (E7).
TEST(LoadDataSetTextStream, Windows1252IsDecidedOverTheWholeFile) {
  std::string Text = StreamHeader("\r\n", "Rotulo = \xC3\xA7\r\n");
  int Rows = 0;
  while (Text.size() < StreamChunk + 4096) Text += std::to_string(++Rows) + " b\r\n";
  Text += "1 \xE7\r\n";
  ++Rows;
  StreamFile F;
  F.Write(Text);
  int Code = -1;
  auto D = LoadDataSetText(F.Path, Code);
  ASSERT_EQ(Code, 0);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->GetMLab(), "Ã§");
  EXPECT_EQ(D->GetNRows(), Rows);
  EXPECT_EQ(D->CellAsText(Rows, 2), "ç");
}

// NOBS declares the observations. By hand: the header below takes 12 lines (NOBS among them),
// so observation k stands on line 12 + k, and a file without observations ends on line 12.
TEST(LoadDataSetTextStream, AFileEndingBeforeItsDeclaredObservationsIsRefused) {
  const std::string Rows6 = "1 b\r\n2 b\r\n3 b\r\n4 b\r\n5 b\r\n6 b\r\n";
  struct TCase {
    const char* Name;
    std::string Nobs;   // the NOBS line's value
    std::string Data;   // what follows the header
    int Code;
    int Read, Declared, Line;   // for code 402
    int NRows;                  // for code 0
  };
  const TCase Cases[] = {
      {"cut at half, at a line end", "6", Rows6.substr(0, 15), qxtxCutShort, 3, 6, 15, 0},
      {"cut inside a row", "6", Rows6.substr(0, 17), qxtxCutShort, 4, 6, 16, 0},
      {"no observation at all", "2", "", qxtxCutShort, 0, 2, 12, 0},
      {"all there", "6", Rows6, 0, 0, 0, 0, 6},
      {"all there, no line end after the last", "6", Rows6.substr(0, 28), 0, 0, 0, 0, 6},
      {"more than declared", "4", Rows6, 0, 0, 0, 0, 6},
      {"none declared and none there", "0", "", 0, 0, 0, 0, 0},
      {"an empty value declares nothing", " ", Rows6.substr(0, 15), 0, 0, 0, 0, 3},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    StreamFile F;
    F.Write(StreamHeader("\r\n", "NOBS   = " + C.Nobs + "\r\n") + C.Data);
    int Code = -1;
    TqxTextReadReport Report;
    auto D = LoadDataSetText(F.Path, Code, &Report);
    EXPECT_EQ(Code, C.Code);
    if (C.Code == 0) {
      ASSERT_NE(D, nullptr);
      EXPECT_EQ(D->GetNRows(), C.NRows);
      continue;
    }
    EXPECT_EQ(D, nullptr);
    EXPECT_EQ(TextFileRefusal(Code, F.Path, Report),
              "O arquivo \"" + F.Path + "\" termina antes do esperado: " + std::to_string(C.Read) + " de " +
                  std::to_string(C.Declared) + " observações (linha " + std::to_string(C.Line) + ").");
  }
}

// A large file cut at half of its declared observations: the refusal counts the rows that are
// there and names the file's last line.
TEST(LoadDataSetTextStream, ALargeFileCutAtHalfIsRefused) {
  const int N = 400000;
  std::string Data;
  for (int i = 1; i <= N; ++i) Data += std::to_string(i) + " b\r\n";
  std::size_t Half = 0;
  for (int i = 1; i <= N / 2; ++i) Half += std::to_string(i).size() + 4;
  StreamFile F;
  F.Write(StreamHeader("\r\n", "NOBS   = " + std::to_string(N) + "\r\n") + Data.substr(0, Half));
  int Code = -1;
  TqxTextReadReport Report;
  EXPECT_EQ(LoadDataSetText(F.Path, Code, &Report), nullptr);
  EXPECT_EQ(Code, qxtxCutShort);
  EXPECT_EQ(TextFileRefusal(Code, F.Path, Report),
            "O arquivo \"" + F.Path + "\" termina antes do esperado: 200000 de 400000 observações (linha 200012).");
}

TEST(LoadDataSetTextStream, ANobsThatIsNoCountIsRefused) {
  for (const char* Value : {"x", "-1", "2.5", "134217728"}) {
    SCOPED_TRACE(Value);
    StreamFile F;
    F.Write(StreamHeader("\r\n", std::string("NOBS   = ") + Value + "\r\n") + "1 b\r\n");
    int Code = -1;
    TqxTextReadReport Report;
    EXPECT_EQ(LoadDataSetText(F.Path, Code, &Report), nullptr);
    EXPECT_EQ(Code, qxtxReadError);
    EXPECT_EQ(Report.Line, 3);
    EXPECT_EQ(Report.Expected, std::string("esperado NOBS = o número de observações, um inteiro de 0 a 134217727 "
                                           "(encontrado \"") + Value + "\")");
  }
}
