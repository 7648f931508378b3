// Matrix, data-set and vector files made to drive the record reader to gigabytes or minutes:
// rows whose length changes from one record to the next, a count that the records do not keep,
// a record cut short. Each file is under 1 MB; each is read correctly or refused with the file's
// read error, in under 5 s of CPU and 200 MB of memory above what the process held before.
//
// How it is measured: ru_maxrss is the peak of the whole process, which the tests before this
// one have already raised. So each file is loaded in a child process (qxfix::RunBounded) that
// reads its own rusage before and after the load: the peak's increase in the child is the load's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../fixtures/BoundedRun.h"
#include "../fixtures/SavedBytes.h"
#include "qxDataSet.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

namespace {

constexpr double RfbCpuLimit = 5.0;          // seconds
constexpr double RfbMemoryLimitMb = 200;
constexpr std::size_t RfbMaxFileBytes = 1 << 20;

// The numbers of the sound files: row r (1-based), column c; exact in binary, and row 1's
// first value appears nowhere else, so its record can be found in the written bytes.
double RfbValue(int r, int c) { return r + c / 16.0; }

std::string RfbRecord(int Len, int Row, std::string_view Name = {}) {
  std::vector<double> X(static_cast<std::size_t>(Len));
  for (int c = 1; c <= Len; ++c) X[static_cast<std::size_t>(c - 1)] = RfbValue(Row, c);
  std::string Bytes;
  TqxStreamWriter Writer(Bytes);
  TqxVec::WriteRecord(Writer, Name, X.data(), Len);
  return Bytes;
}

// Which rows are named "r" (the others are unnamed, as the system writes a row without a name).
enum class TRfbNames { None, All, EvenRows, AllButFirst };

// Records of the lengths given (rows numbered from 1).
std::string RfbRecords(const std::vector<int>& Lengths, TRfbNames Names = TRfbNames::None) {
  std::string Bytes;
  for (std::size_t k = 0; k < Lengths.size(); ++k) {
    const bool Named = Names == TRfbNames::All || (Names == TRfbNames::EvenRows && k % 2 == 1) ||
                       (Names == TRfbNames::AllButFirst && k > 0);
    Bytes += RfbRecord(Lengths[k], static_cast<int>(k) + 1, Named ? "r" : "");
  }
  return Bytes;
}

// The file the system writes for M (one row of Cols numbers, labelled "marca") with Records as
// its rows and HeaderRows as the row count of its header; what follows the rows stays as written.
std::string RfbFrame(TqxMatrix& M, int Cols, int HeaderRows, const std::string& Records) {
  const std::string Sound = qxfix::SavedBytes(M);
  const std::string Row = RfbRecord(Cols, 1);
  const std::size_t Start = Sound.find(Row);
  std::string Label, Count;
  TqxStreamWriter(Label).WriteString("marca");
  TqxStreamWriter(Count).WriteInteger(HeaderRows);
  // The header: ..., the label, two reserved integers, the row count, ...
  const std::size_t AfterLabel = Sound.find(Label) + Label.size();
  if (Start == std::string::npos || AfterLabel > Start) return {};
  const std::string_view Rest = std::string_view(Sound).substr(AfterLabel);
  TqxStreamReader Reader(Rest);
  Reader.ReadInteger();
  Reader.ReadInteger();
  const std::size_t CountAt = AfterLabel + Reader.Position();
  Reader.ReadInteger();
  const std::size_t CountEnd = AfterLabel + Reader.Position();
  return Sound.substr(0, CountAt) + Count + Sound.substr(CountEnd, Start - CountEnd) + Records +
         Sound.substr(Start + Row.size());
}

// A general matrix of Cols columns announcing HeaderRows rows, with Records as its rows.
std::string RfbMatFile(int HeaderRows, int Cols, const std::string& Records) {
  TqxGeneral M(1, Cols);
  for (int c = 1; c <= Cols; ++c) M.Set(1, c, RfbValue(1, c));
  M.SetMLab("marca");
  return RfbFrame(M, Cols, HeaderRows, Records);
}

// A data set of Cols numeric columns, as RfbMatFile.
std::unique_ptr<TqxDataSet> RfbDataSet(int Rows, int Cols) {
  auto D = std::make_unique<TqxDataSet>("d");
  for (int c = 1; c <= Cols; ++c) D->GetStruct().AddNumeric("x" + std::to_string(c), "", 15, 8);
  D->SetRowCount(Rows);
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Cols; ++c) D->Set(r, c, RfbValue(r, c));
  D->SetMLab("marca");
  return D;
}

std::string RfbDstFile(int HeaderRows, int Cols, const std::string& Records) {
  return RfbFrame(*RfbDataSet(1, Cols), Cols, HeaderRows, Records);
}

// The files the system writes for Rows x Cols.
std::string RfbSoundMat(int Rows, int Cols) {
  TqxGeneral M(Rows, Cols);
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Cols; ++c) M.Set(r, c, RfbValue(r, c));
  return qxfix::SavedBytes(M);
}

std::string RfbSoundDst(int Rows, int Cols) { return qxfix::SavedBytes(*RfbDataSet(Rows, Cols)); }

std::vector<int> RfbAlternating(int Count, int A, int B) {
  std::vector<int> L(static_cast<std::size_t>(Count));
  for (int k = 0; k < Count; ++k) L[static_cast<std::size_t>(k)] = k % 2 == 0 ? A : B;
  return L;
}

std::vector<int> RfbRising(int Count) {
  std::vector<int> L(static_cast<std::size_t>(Count));
  for (int k = 0; k < Count; ++k) L[static_cast<std::size_t>(k)] = k + 1;
  return L;
}

std::vector<int> RfbSame(int Count, int Len) { return std::vector<int>(static_cast<std::size_t>(Count), Len); }

std::vector<int> RfbJoin(std::vector<int> A, const std::vector<int>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// What a load gave: "R x C" (", valores errados" when a number is not the written one) or the
// refusal's message.
std::string RfbMatrixOutcome(const TqxMatrix& M) {
  bool Right = true;
  for (int r = 1; r <= M.GetNRows() && Right; ++r)
    for (int c = 1; c <= M.GetNCols() && Right; ++c) Right = M.Get(r, c) == RfbValue(r, c);
  return std::to_string(M.GetNRows()) + " x " + std::to_string(M.GetNCols()) + (Right ? "" : ", valores errados");
}

std::string RfbVectorOutcome(const TqxVec& V) {
  bool Right = true;
  for (int c = 1; c <= V.GetLen() && Right; ++c) Right = V.Get(c) == RfbValue(1, c);
  return std::to_string(V.GetLen()) + (Right ? "" : ", valores errados");
}

struct TRfbCase {
  const char* What;
  const char* Ext;
  std::function<std::string()> Bytes;
  const char* Expected;   // "R x C" or the length loaded; nullptr: refused with the read error
};

class RecordFileBounds : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeneralKind();
    RegisterDataSetKind();
    FDir = MakeUniqueFileName(GetTempDirWithSlash(), "registros", "");
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  void Check(const TRfbCase& C) {
    SCOPED_TRACE(C.What);
    const std::string Bytes = C.Bytes();
    ASSERT_FALSE(Bytes.empty());
    ASSERT_LT(Bytes.size(), RfbMaxFileBytes);
    const std::string Path = FDir + "/caso" + C.Ext;
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    const bool Vector = std::string_view(C.Ext) == ".vet";
    // A vector file's reader refuses with the stream's error (EReadError), which the program
    // turns into a message naming the file.
    const std::string VectorRefused = "recusado";
    const qxfix::TBoundedRun R = qxfix::RunBounded([&]() -> std::string {
      try {
        if (!Vector) return RfbMatrixOutcome(*TqxMatrix::LoadFromFile(Path));
        try {
          return RfbVectorOutcome(*TqxVec::LoadFromFile(Path));
        } catch (const EReadError&) {
          return VectorRefused;
        }
      } catch (const Exception& E) {
        return E.Message();
      }
    });
    const std::string Refusal = Vector ? VectorRefused : "Erro de leitura do arquivo: \r\n" + Path;
    EXPECT_EQ(R.Said, C.Expected ? std::string(C.Expected) : Refusal);
    EXPECT_LT(R.CpuSeconds, RfbCpuLimit);
    EXPECT_LT(R.PeakRiseMb, RfbMemoryLimitMb);
  }

  std::string FDir;
};

}  // namespace

TEST_F(RecordFileBounds, MatrixFiles) {
  // Record sizes (by hand): an unnamed record of n numbers takes 8 + 8n bytes (signature 4,
  // length 2, empty name 2), one named "r" 9 + 8n; the files stay under 1 MB.
  const auto Mat = [](int HeaderRows, int Cols, const std::vector<int>& Lengths, TRfbNames Names = TRfbNames::None) {
    return [=] { return RfbMatFile(HeaderRows, Cols, RfbRecords(Lengths, Names)); };
  };
  std::vector<int> OneShort = RfbSame(10000, 10);
  OneShort[5000] = 9;
  const std::vector<TRfbCase> Cases = {
      {"48,000 rows alternating 1 and 2 numbers", ".mat", Mat(48000, 2, RfbAlternating(48000, 1, 2)), nullptr},
      {"rows of 1, 2, ..., 480 numbers", ".mat", Mat(480, 480, RfbRising(480)), nullptr},
      {"5,000 rows of 10, then 24,000 alternating 1 and 2", ".mat",
       Mat(29000, 10, RfbJoin(RfbSame(5000, 10), RfbAlternating(24000, 1, 2))), nullptr},
      {"40,000 named rows alternating 1 and 2 numbers", ".mat",
       Mat(40000, 2, RfbAlternating(40000, 1, 2), TRfbNames::All), nullptr},
      {"36,000 named rows of 2 numbers", ".mat", Mat(36000, 2, RfbSame(36000, 2), TRfbNames::All), "36000 x 2"},
      {"36,000 rows of 2 numbers, every second named", ".mat", Mat(36000, 2, RfbSame(36000, 2), TRfbNames::EvenRows),
       "36000 x 2"},
      {"36,000 rows of 2 numbers, all but the first named", ".mat",
       Mat(36000, 2, RfbSame(36000, 2), TRfbNames::AllButFirst), "36000 x 2"},
      {"120,000 rows without numbers", ".mat", Mat(120000, 1, RfbSame(120000, 0)), nullptr},
      {"10,000 rows of 10, as written", ".mat", [] { return RfbSoundMat(10000, 10); }, "10000 x 10"},
      {"10,000 rows of 10, one in the middle of 9", ".mat", Mat(10000, 10, OneShort), nullptr},
      // The file ends 44 bytes into its last record (88 bytes) and without the list's end.
      {"10,000 rows of 10, the last cut short", ".mat",
       [] { const std::string F = RfbSoundMat(10000, 10); return F.substr(0, F.size() - 45); }, nullptr},
      {"a count of 100,000,000 rows over 10,000 records", ".mat", Mat(100000000, 10, RfbSame(10000, 10)), nullptr},
      {"a count of 5,000 rows over 10,000 records", ".mat", Mat(5000, 10, RfbSame(10000, 10)), nullptr},
      {"a count of -1 rows over 10,000 records", ".mat", Mat(-1, 10, RfbSame(10000, 10)), nullptr},
  };
  for (const TRfbCase& C : Cases) Check(C);
}

TEST_F(RecordFileBounds, DataSetFiles) {
  const auto Dst = [](int HeaderRows, int Cols, const std::vector<int>& Lengths) {
    return [=] { return RfbDstFile(HeaderRows, Cols, RfbRecords(Lengths)); };
  };
  const std::vector<TRfbCase> Cases = {
      {"48,000 rows alternating 1 and 2 numbers", ".dst", Dst(48000, 2, RfbAlternating(48000, 1, 2)), nullptr},
      {"rows of 1, 2, ..., 480 numbers", ".dst", Dst(480, 3, RfbRising(480)), nullptr},
      {"10,000 rows of 10, as written", ".dst", [] { return RfbSoundDst(10000, 10); }, "10000 x 10"},
      {"10,000 rows of 10, the last cut short", ".dst",
       [] { const std::string F = RfbSoundDst(10000, 10); return F.substr(0, F.size() - 50); }, nullptr},
      {"a count of 100,000,000 rows over 10,000 records", ".dst", Dst(100000000, 10, RfbSame(10000, 10)), nullptr},
  };
  for (const TRfbCase& C : Cases) Check(C);
}

TEST_F(RecordFileBounds, VectorFiles) {
  const auto Vector = [](int Len, std::int32_t Claimed) {
    std::string R = RfbRecord(Len, 1);
    // The length follows the signature as a 4-byte integer (tag 4) for lengths of 32768 up.
    if (Len >= 32768 && Claimed != Len) std::memcpy(&R[5], &Claimed, 4);
    return R;
  };
  const std::vector<TRfbCase> Cases = {
      {"100,000 numbers, as written", ".vet", [&] { return Vector(100000, 100000); }, "100000"},
      {"a length of 2^31 - 1 over 100,000 numbers", ".vet", [&] { return Vector(100000, 2147483647); }, nullptr},
      {"a length of 110,000 over 100,000 numbers", ".vet", [&] { return Vector(100000, 110000); }, nullptr},
      {"a negative length", ".vet", [&] { return Vector(100000, -100000); }, nullptr},
      {"100,000 numbers cut short", ".vet", [&] { return Vector(100000, 100000).substr(0, 400000); }, nullptr},
      // One record is the vector; what follows it is not read.
      {"48,000 records alternating 1 and 2 numbers", ".vet",
       [] { return RfbRecords(RfbAlternating(48000, 1, 2)); }, "1"},
  };
  for (const TRfbCase& C : Cases) Check(C);
}
