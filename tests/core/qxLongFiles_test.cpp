// Long matrix and vector files, whose numbers are read in runs past the caches: the rows that
// break a run (a named row, a length written in a wider integer), stored infinities and NaN,
// and files cut anywhere read exactly as a file read item by item does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "qxConstTypes.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxVec.h"

using namespace std::string_literals;

namespace {

constexpr int RunRows = 60000;  // about 1.9 MB: far past the reader's first pieces
constexpr int RunCols = 3;
// Rows that break a run, in the reader's first piece and deep in the file, where the rows come
// straight from the file in batches.
constexpr int InfinityRow = 2001, NaNRow = 45000;
bool Named(int i) { return i == 700 || i == 50000; }
bool WideLength(int i) { return i == 1500 || i == 52345; }

double Element(int i, int j) { return i + j / 8.0; }

// A general matrix file of RunRows x RunCols written item by item, every row an unnamed record
// but the Named rows (named "linha"), the WideLength rows (the length as a 4-byte integer), and
// the last element of rows InfinityRow (+infinity) and NaNRow (NaN).
std::string RunFile() {
  TqxGeneral Header(RunRows, RunCols);
  Header.SetName("R");
  std::string Out;
  TqxStreamWriter W(Out);
  Header.WriteSignature(W);
  Header.WriteHeader(W);
  W.WriteListBegin();
  for (int i = 1; i <= RunRows; ++i) {
    W.WriteSignature();
    if (WideLength(i))
      W.WriteRaw("\x04\x03\x00\x00\x00"s);
    else
      W.WriteInteger(RunCols);
    W.WriteString(Named(i) ? "linha" : "");
    for (int j = 1; j <= RunCols; ++j) {
      double x = Element(i, j);
      if (j == RunCols && i == InfinityRow) x = std::numeric_limits<double>::infinity();
      if (j == RunCols && i == NaNRow) x = std::numeric_limits<double>::quiet_NaN();
      W.WriteDouble(x);
    }
  }
  W.WriteListEnd();
  return Out;
}

// The matrix read is the one written: stored infinities and NaN come back as MissValue.
void ExpectRunMatrix(const TqxMatrix& M) {
  ASSERT_EQ(M.GetNRows(), RunRows);
  ASSERT_EQ(M.GetNCols(), RunCols);
  ASSERT_EQ(M.RowCount(), RunRows);
  EXPECT_EQ(M.GetName(), "R");
  for (int i = 1; i <= RunRows; ++i) {
    ASSERT_EQ(M.RowLength(i), RunCols) << i;
    for (int j = 1; j <= RunCols; ++j) {
      const bool Stored = j == RunCols && (i == InfinityRow || i == NaNRow);
      ASSERT_EQ(M.Get(i, j), Stored ? MissValue : Element(i, j)) << i << ", " << j;
    }
    ASSERT_EQ(M.GetRowName(i), Named(i) ? "linha" : "") << i;
  }
}

// The message LoadFromFile raises for Path; empty when it loads.
std::string LoadMessage(const std::string& Path) {
  try {
    TqxMatrix::LoadFromFile(Path);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

class qxLongFiles : public ::testing::Test {
protected:
  void SetUp() override { RegisterGeneralKind(); }
};

TEST_F(qxLongFiles, LongFileReadsAsWrittenFromFileAndFromMemory) {
  const std::string Data = RunFile();
  const std::string Path = GetTempDirWithSlash() + "qx_runs.mat";
  WriteFileBytes(Path, Data);
  ExpectRunMatrix(*TqxMatrix::LoadFromFile(Path));
  TqxStreamReader Reader(Data);
  std::int16_t Err = -1;
  const auto M = TqxMatrix::LoadFromStream(Reader, Err);
  EXPECT_EQ(Err, 0);
  ASSERT_NE(M, nullptr);
  ExpectRunMatrix(*M);
  std::remove(Path.c_str());
}

// Cut inside a head, inside the numbers, at a record's end, within a batch and one byte short:
// the load fails with the read error and no matrix, from a file as from memory.
TEST_F(qxLongFiles, CutFilesFailWithTheReadError) {
  const std::string Data = RunFile();
  const std::size_t Record = 8 + 8 * RunCols;  // "TPF0", length, empty name, numbers
  const std::size_t LastRecord = Data.size() - 1 - Record;
  const std::size_t Cuts[] = {LastRecord + 3, LastRecord + 12, LastRecord, 1500000, 1048577, Data.size() - 1};
  const std::string Path = GetTempDirWithSlash() + "qx_runs_cut.mat";
  for (const std::size_t Cut : Cuts) {
    SCOPED_TRACE(Cut);
    const std::string Part = Data.substr(0, Cut);
    WriteFileBytes(Path, Part);
    EXPECT_EQ(LoadMessage(Path), "Erro de leitura do arquivo: \r\n" + Path);
    TqxStreamReader Reader(Part);
    std::int16_t Err = 0;
    EXPECT_EQ(TqxMatrix::LoadFromStream(Reader, Err), nullptr);
    EXPECT_EQ(Err, qxFileReadError);
  }
  std::remove(Path.c_str());
}

// A row of another length deep in a run is refused as in any other place.
TEST_F(qxLongFiles, RowOfAnotherLengthInARunIsRefused) {
  std::string Data = RunFile();
  // Row 30000's record: its length byte (after "TPF0" and the tag) says 2 instead of 3, which
  // leaves the record 8 bytes longer than its length: the list then no longer parses either.
  // Rows 30000 on are plain records up to the end but rows 50000 (named: 5 more bytes) and
  // 52345 (4-byte length: 3 more).
  const std::size_t Record = 8 + 8 * RunCols;
  const std::size_t Row30000 = Data.size() - 1 - static_cast<std::size_t>(RunRows - 30000 + 1) * Record - 5 - 3;
  ASSERT_EQ(Data.substr(Row30000, 6), "TPF0\x02\x03"s);
  Data[Row30000 + 5] = '\x02';
  const std::string Path = GetTempDirWithSlash() + "qx_runs_len.mat";
  WriteFileBytes(Path, Data);
  EXPECT_EQ(LoadMessage(Path), "Erro de leitura do arquivo: \r\n" + Path);
  std::remove(Path.c_str());
}

// A vector of 300000 numbers (2.4 MB, read past the caches) with an infinity, a NaN and a
// negative infinity at the start, across the first piece boundaries and at the end: each reads
// as MissValue, every other number as written, from a file and from memory.
TEST_F(qxLongFiles, LongVectorFileReadsAsWritten) {
  constexpr int N = 300000;
  const int Stored[] = {1, 131072, 131073, N};
  const double Bad[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  std::string Data;
  TqxStreamWriter W(Data);
  W.WriteSignature();
  W.WriteInteger(N);
  W.WriteString("v");
  for (int k = 1; k <= N; ++k) {
    double x = k * 0.25;
    for (int b = 0; b < 4; ++b)
      if (k == Stored[b]) x = Bad[b];
    W.WriteDouble(x);
  }
  const std::string Path = GetTempDirWithSlash() + "qx_long.vet";
  WriteFileBytes(Path, Data);
  TqxStreamReader Reader(Data);
  for (const auto& V : {TqxVec::LoadFromFile(Path), TqxVec::LoadFromStream(Reader)}) {
    ASSERT_EQ(V->GetLen(), N);
    EXPECT_EQ(V->Name, "v");
    for (int k = 1; k <= N; ++k) {
      const bool Missing = k == Stored[0] || k == Stored[1] || k == Stored[2] || k == Stored[3];
      ASSERT_EQ(V->Get(k), Missing ? MissValue : k * 0.25) << k;
    }
  }
  std::remove(Path.c_str());
}

}  // namespace
