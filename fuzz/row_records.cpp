// The row records of matrix and data-set files, as the loader's fast path reads them: many rows
// written the way the system writes them, then changed as a damaged or crafted file would be
// (a row of another length, named rows, rows dropped or repeated against the header's count, a
// record cut short, a number that is not finite, a length stored in a wider item). A few bytes
// describe a file of thousands of records. The loader must accept exactly the files whose rows
// all have the width and whose row count is the header's, give back the numbers written, and
// never hold more than a small multiple of the file's size while it reads (counted where the
// sanitizers' allocator offers its hooks).
//
// Input: byte 0 the object (0 general matrix with column names, 1 without them, 2 data set);
// bytes 1-2 the rows (1..2048); byte 3 the width (1..12); then changes of 4 bytes each: the
// operation, a row (2 bytes, modulo the rows there are then) and a value.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "MatrixFileRoundTrip.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

namespace {

enum TRowObject { roNamedCols, roUnnamedCols, roDataSet };

struct TRowRecord {
  int Source = 1;        // whose numbers it holds: Source + c / 16 for c = 1..Len
  int Len = 0;
  std::string Name;
  bool NonFinite = false;  // its first number is an infinity (read as missing)
  bool Wide = false;       // its length stored as a 4-byte integer
};

double RowValue(int Source, int c) { return Source + c / 16.0; }

std::vector<double> RowNumbers(const TRowRecord& R) {
  std::vector<double> X(static_cast<std::size_t>(R.Len));
  for (int c = 1; c <= R.Len; ++c) X[static_cast<std::size_t>(c - 1)] = RowValue(R.Source, c);
  if (R.NonFinite && R.Len > 0) X[0] = std::numeric_limits<double>::infinity();
  return X;
}

std::string RecordBytes(const TRowRecord& R) {
  std::string Bytes;
  TqxStreamWriter Writer(Bytes);
  const std::vector<double> X = RowNumbers(R);
  if (!R.Wide) {
    TqxVec::WriteRecord(Writer, R.Name, X.data(), R.Len);
    return Bytes;
  }
  Writer.WriteSignature();
  const auto Len = static_cast<std::uint32_t>(R.Len);
  const char Item[5] = {static_cast<char>(vaInt32), static_cast<char>(Len & 0xFF), static_cast<char>((Len >> 8) & 0xFF),
                        static_cast<char>((Len >> 16) & 0xFF), static_cast<char>(Len >> 24)};
  Writer.WriteRaw(std::string_view(Item, sizeof Item));
  Writer.WriteString(R.Name);
  Writer.WriteDoubles(X.data(), X.size());
  return Bytes;
}

// The object of Rows x Width that the system writes, its rows' numbers RowValue.
std::unique_ptr<TqxMatrix> SoundObject(TRowObject Object, int Rows, int Width) {
  std::unique_ptr<TqxMatrix> M;
  if (Object == roDataSet) {
    auto D = std::make_unique<TqxDataSet>("d");
    for (int c = 1; c <= Width; ++c) D->GetStruct().AddNumeric("x" + std::to_string(c), "", 15, 8);
    D->SetRowCount(Rows);
    M = std::move(D);
  } else {
    M = std::make_unique<TqxGeneral>(Rows, Width);
    if (Object == roUnnamedCols) M->ClearColNames();
  }
  for (int r = 1; r <= Rows; ++r)
    for (int c = 1; c <= Width; ++c) M->Set(r, c, RowValue(r, c));
  return M;
}

constexpr std::size_t MaxRecords = 8000;

}  // namespace

QX_FUZZ_TARGET(row_records) {
  static const bool Registered = (RegisterGeneralKind(), RegisterDataSetKind(), true);
  (void)Registered;
  if (Size < 4) return 0;
  const auto Object = static_cast<TRowObject>(Data[0] % 3);
  const int Rows = 1 + ((Data[1] | Data[2] << 8) % 2048);
  const int Width = 1 + Data[3] % 12;

  // The file as the system writes it: the rows' records lie between Prefix and Suffix.
  const std::string Written = qxfuzz::SaveMatrix(*SoundObject(Object, Rows, Width));
  std::vector<TRowRecord> Records(static_cast<std::size_t>(Rows));
  for (int r = 1; r <= Rows; ++r) Records[static_cast<std::size_t>(r - 1)] = {r, Width, "", false, false};
  const std::size_t Start = Written.find(RecordBytes(Records[0]));
  qxfuzz::Check(Start != std::string::npos, "the first row's record is not in the written file");
  const std::size_t RecordsEnd = Start + RecordBytes(Records[0]).size() * Records.size();
  const std::string Prefix = Written.substr(0, Start), Suffix = Written.substr(RecordsEnd);

  // The changes.
  std::size_t CutRecord = 0, CutInto = 0;
  bool Cut = false;
  for (std::size_t p = 4; p + 4 <= Size; p += 4) {
    const int Op = Data[p] % 8;
    const int Value = Data[p + 3];
    if (Records.empty()) break;
    const std::size_t k = static_cast<std::size_t>(Data[p + 1] | Data[p + 2] << 8) % Records.size();
    switch (Op) {
      case 0: Records[k].Len = Value % 16; break;
      case 1: Records[k].Name = "r" + std::to_string(Value); break;
      case 2:  // from row k on, every second row of another length
        for (std::size_t i = k + 1; i < Records.size(); i += 2) Records[i].Len = Value % 16;
        break;
      case 3: Records.erase(Records.begin() + static_cast<std::ptrdiff_t>(k),
                            Records.begin() + static_cast<std::ptrdiff_t>(std::min(Records.size(), k + 1 + Value)));
        break;
      case 4:
        Records.insert(Records.begin() + static_cast<std::ptrdiff_t>(k),
                       std::min<std::size_t>(1 + Value % 8, MaxRecords - std::min(MaxRecords, Records.size())),
                       Records[k]);
        break;
      case 5: Records[k].NonFinite = true; break;
      case 6: Records[k].Wide = true; break;
      case 7:
        Cut = true;
        CutRecord = k;
        CutInto = static_cast<std::size_t>(Value);
        break;
    }
  }

  std::string File = Prefix;
  for (std::size_t k = 0; k < Records.size(); ++k) {
    const std::string R = RecordBytes(Records[k]);
    if (Cut && k == CutRecord) {
      File += R.substr(0, CutInto % R.size());
      break;
    }
    File += R;
  }
  if (!Cut || Records.empty()) File += Suffix;
  Cut = Cut && !Records.empty();

  // Loaded exactly when every row has the width (without column names, the first row's) and
  // the rows are as many as the header counts.
  const int Expected = Object == roUnnamedCols && !Records.empty() ? Records[0].Len : Width;
  const bool Loadable = !Cut && Records.size() == static_cast<std::size_t>(Rows) &&
                      std::all_of(Records.begin(), Records.end(), [&](const TRowRecord& R) { return R.Len == Expected; });

  qxfuzz::TNoticeReset Reset;
  std::unique_ptr<TqxMatrix> M;
  const long long Growth = qxfuzz::HeapGrowthDuring([&] {
    try {
      TqxStreamReader Reader(File);
      std::int16_t Err = 0;
      M = TqxMatrix::LoadFromStream(Reader, Err);
      if (Err != 0) M.reset();
    } catch (const Exception&) {
      M.reset();
    }
  });
  // Numbers take at most the bytes of their records, a row's slot and object a few dozen
  // bytes for a record of at least eight.
  qxfuzz::Check(Growth <= static_cast<long long>(32 * File.size() + (64 << 10)), "the load took far more memory than the file",
                std::to_string(Growth) + " bytes for a file of " + std::to_string(File.size()));
  qxfuzz::Check((M != nullptr) == Loadable, Loadable ? "a sound file was refused" : "a damaged file was loaded");
  if (!M) return 0;
  qxfuzz::Check(M->GetNRows() == Rows && M->GetNCols() == Expected, "the loaded shape is not the written one");
  for (int r = 1; r <= Rows; ++r) {
    const TRowRecord& R = Records[static_cast<std::size_t>(r - 1)];
    const std::vector<double> X = RowNumbers(R);
    for (int c = 1; c <= R.Len; ++c) {
      const double Want = std::isfinite(X[static_cast<std::size_t>(c - 1)]) ? X[static_cast<std::size_t>(c - 1)] : MissValue;
      qxfuzz::Check(M->Get(r, c) == Want, "a loaded number is not the written one");
    }
    qxfuzz::Check(R.Name.empty() || M->GetRowName(r) == R.Name, "a row's name was lost");
  }
  qxfuzz::MatrixRoundTrip(*M);
  return 0;
}
