#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "qxFileUtils.h"
#include "qxTaggedStream.h"

namespace {

std::string Bytes(std::initializer_list<int> List) {
  std::string S;
  for (int B : List) S += static_cast<char>(B);
  return S;
}

// Integer widths: the smallest of three that holds the value (by hand from the tag table).
TEST(TaggedStream, IntegersTakeTheSmallestWidthAndReadBack) {
  struct Case { std::int32_t Value; std::string Expected; };
  const Case Cases[] = {
      {0, Bytes({2, 0x00})},
      {-128, Bytes({2, 0x80})},
      {127, Bytes({2, 0x7F})},
      {128, Bytes({3, 0x80, 0x00})},
      {200, Bytes({3, 0xC8, 0x00})},
      {-32768, Bytes({3, 0x00, 0x80})},
      {32768, Bytes({4, 0x00, 0x80, 0x00, 0x00})},
      {40000, Bytes({4, 0x40, 0x9C, 0x00, 0x00})},
      {-2147483647 - 1, Bytes({4, 0x00, 0x00, 0x00, 0x80})},
  };
  for (const Case& C : Cases) {
    std::string Out;
    TqxStreamWriter W(Out);
    W.WriteInteger(C.Value);
    EXPECT_EQ(Out, C.Expected) << C.Value;
    TqxStreamReader R(Out);
    EXPECT_EQ(R.ReadInteger(), C.Value);
    EXPECT_EQ(R.Remaining(), 0u);
  }
}

TEST(TaggedStream, ReaderAcceptsAnyWidthForAnyValue) {
  const std::string Data = Bytes({4, 5, 0, 0, 0, 3, 0xFF, 0xFF});
  TqxStreamReader R(Data);
  EXPECT_EQ(R.ReadInteger(), 5);
  EXPECT_EQ(R.ReadInteger(), -1);
}

TEST(TaggedStream, StringTagsFollowTheText) {
  std::string Out;
  TqxStreamWriter W(Out);
  W.WriteString("ab");
  EXPECT_EQ(Out, Bytes({6, 2, 'a', 'b'}));

  Out.clear();
  W.WriteString(std::string(300, 'x'));  // plain ASCII over 255: tag 12, 4-byte length
  EXPECT_EQ(Out.substr(0, 5), Bytes({12, 0x2C, 0x01, 0, 0}));
  EXPECT_EQ(Out.size(), 305u);

  Out.clear();
  W.WriteString("Média");  // by hand: UTF-8 bytes 4D C3 A9 64 69 61
  EXPECT_EQ(Out, Bytes({20, 6, 0, 0, 0, 0x4D, 0xC3, 0xA9, 0x64, 0x69, 0x61}));
  TqxStreamReader R(Out);
  EXPECT_EQ(R.ReadString(), "Média");
}

TEST(TaggedStream, EightBitTextThatIsNotUtf8ReadsAsWindows1252) {
  // "Média" as stored by a Windows-1252 program: E9 is é; 80 is the euro sign.
  const std::string Data = Bytes({6, 5, 'M', 0xE9, 'd', 'i', 'a', 12, 1, 0, 0, 0, 0x80});
  TqxStreamReader R(Data);
  EXPECT_EQ(R.ReadString(), "Média");
  EXPECT_EQ(R.ReadString(), "€");
}

TEST(TaggedStream, Utf16TextConvertsToUtf8) {
  // "é😀" in UTF-16LE: E9 00, 3D D8 00 DE (surrogate pair of U+1F600)
  const std::string Data = Bytes({18, 3, 0, 0, 0, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE});
  TqxStreamReader R(Data);
  EXPECT_EQ(R.ReadString(), "é\xF0\x9F\x98\x80");
}

TEST(TaggedStream, ListsDoublesAndRawBytesRoundTrip) {
  std::string Out;
  TqxStreamWriter W(Out);
  W.WriteSignature();
  W.WriteListBegin();
  W.WriteInteger(7);
  W.WriteDouble(1.0);
  W.WriteDouble(-1.0E16);
  W.WriteListEnd();
  W.WriteRaw(std::string(3, '\x7F'));
  // by hand: 1.0 = 3FF0000000000000, little-endian
  EXPECT_EQ(Out.substr(7, 8), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

  TqxStreamReader R(Out);
  R.ReadSignature();
  R.ReadListBegin();
  EXPECT_FALSE(R.EndOfList());
  EXPECT_EQ(R.ReadInteger(), 7);
  EXPECT_EQ(R.ReadDouble(), 1.0);
  EXPECT_EQ(R.ReadDouble(), -1.0E16);
  EXPECT_TRUE(R.EndOfList());
  R.ReadListEnd();
  EXPECT_EQ(R.ReadRaw(3), std::string(3, '\x7F'));
}

void ExpectReadError(const std::string& Data, const char* Message, void (*Read)(TqxStreamReader&)) {
  TqxStreamReader R(Data);
  try {
    Read(R);
    ADD_FAILURE() << "no error for " << Message;
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), Message);
  }
}

TEST(TaggedStream, MalformedStreamsFailWithTheReadError) {
  ExpectReadError("TPF1", "Invalid stream format", [](TqxStreamReader& R) { R.ReadSignature(); });
  ExpectReadError("TP", "Invalid stream format", [](TqxStreamReader& R) { R.ReadSignature(); });
  ExpectReadError(Bytes({6, 1, 'a'}), "Invalid property value", [](TqxStreamReader& R) { R.ReadInteger(); });
  ExpectReadError(Bytes({2, 1}), "Invalid property value", [](TqxStreamReader& R) { R.ReadString(); });
  ExpectReadError(Bytes({0}), "Invalid property value", [](TqxStreamReader& R) { R.ReadListBegin(); });
  ExpectReadError(Bytes({3, 1}), "Stream read error", [](TqxStreamReader& R) { R.ReadInteger(); });
  // A stored length far beyond the bytes left is refused before anything is allocated.
  ExpectReadError(Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), "Stream read error",
                  [](TqxStreamReader& R) { R.ReadString(); });
  ExpectReadError(Bytes({20, 0xFF, 0xFF, 0xFF, 0xFF}), "Invalid property value",
                  [](TqxStreamReader& R) { R.ReadString(); });
  ExpectReadError(Bytes({18, 0xFF, 0xFF, 0xFF, 0x7F}), "Stream read error",
                  [](TqxStreamReader& R) { R.ReadString(); });
  ExpectReadError(std::string(7, '\0'), "Stream read error", [](TqxStreamReader& R) { R.ReadDouble(); });
}

// A stream of several megabytes whose items straddle the pieces a file reader takes (a text
// longer than a piece, a run of doubles across a boundary, small items in between).
std::string LongStream() {
  std::string Out;
  TqxStreamWriter W(Out);
  W.WriteSignature();
  W.WriteListBegin();
  for (int K = 0; K < 40000; ++K) {
    W.WriteInteger(K * 37);
    W.WriteString("v" + std::to_string(K));
  }
  W.WriteString(std::string(1500000, 'z'));
  std::vector<double> X(300000);
  for (std::size_t K = 0; K < X.size(); ++K) X[K] = 0.5 * static_cast<double>(K);
  W.WriteInteger(static_cast<std::int32_t>(X.size()));
  W.WriteDoubles(X.data(), X.size());
  W.WriteString("Média");
  W.WriteListEnd();
  return Out;
}

// Everything read from the stream, item by item, and where it stopped: the reads of a file
// must match the reads of its bytes exactly, refusals included.
std::string ReadLog(TqxStreamReader& R) {
  std::string Log;
  try {
    R.ReadSignature();
    R.ReadListBegin();
    while (!R.EndOfList() && R.NextTag() != vaLString) {
      Log += std::to_string(R.ReadInteger()) + ",";
      Log += R.ReadString() + ";";
    }
    Log += std::to_string(R.ReadString().size()) + ";";
    std::vector<double> X(static_cast<std::size_t>(R.ReadInteger()));
    R.ReadDoubles(X.data(), X.size());
    for (double V : X) Log += std::to_string(V) + " ";
    Log += R.ReadString();
    R.ReadListEnd();
  } catch (const EReadError& E) {
    Log += std::string("!") + E.what();
  }
  return Log + "@" + std::to_string(R.Position()) + "/" + std::to_string(R.Remaining());
}

TEST(TaggedStream, FileReaderReadsAsTheBytesDoWholeOrCut) {
  const std::string Data = LongStream();
  const std::string Path = GetTempDirWithSlash() + "qx_tagged_long.bin";
  // Cut points: nothing, inside the signature, around the first piece boundary (1 MiB), inside
  // the long text, inside the doubles, one byte short, and the whole stream.
  const std::size_t Cuts[] = {0, 3, 1048575, 1048576, 1048577, 1500000, Data.size() - 1000000,
                              Data.size() - 1, Data.size()};
  for (const std::size_t Cut : Cuts) {
    const std::string Part = Data.substr(0, Cut);
    std::ofstream(Path, std::ios::binary).write(Part.data(), static_cast<std::streamsize>(Part.size()));
    TqxStreamReader FromBytes(Part);
    TqxStreamReader FromFile(TqxFileSource{Path});
    EXPECT_EQ(ReadLog(FromFile), ReadLog(FromBytes)) << Cut;
  }
  std::remove(Path.c_str());
  EXPECT_THROW(TqxStreamReader(TqxFileSource{Path}), EFOpenError);
}

}  // namespace

namespace {

// The same items, written with no sink and through sinks of several chunk sizes (down to one
// byte, and ones that cut a run of numbers in the middle of a number), give the same bytes.
void WriteItems(TqxStreamWriter& W, const std::vector<double>& Run) {
  W.WriteSignature();
  W.WriteListBegin();
  for (int r = 0; r < 3; ++r) {
    W.WriteSignature();
    W.WriteInteger(static_cast<std::int32_t>(Run.size()));
    W.WriteString(r == 1 ? "linha" : "");
    W.WriteDoubles(Run.data(), Run.size());
  }
  W.WriteListEnd();
}

TEST(TaggedStream, WritingThroughASinkGivesTheSameBytes) {
  std::vector<double> Run(1000);
  for (std::size_t k = 0; k < Run.size(); ++k) Run[k] = 0.5 + static_cast<double>(k);
  std::string Whole;
  TqxStreamWriter Plain(Whole);
  WriteItems(Plain, Run);
  for (std::size_t Chunk : {1u, 7u, 13u, 4096u, 8003u, 100000u}) {
    std::string Buffer, Sunk;
    TqxStreamWriter W(Buffer);
    W.SetSink([&Sunk](std::string_view B) { Sunk.append(B); }, Chunk);
    WriteItems(W, Run);
    W.Flush();
    EXPECT_TRUE(Buffer.empty()) << Chunk;
    EXPECT_EQ(Sunk, Whole) << Chunk;
  }
}

TEST(TaggedStream, StreamedFileHasTheBytesAndARefusalLeavesTheOldFile) {
  const std::string Path = GetTempDirWithSlash() + "qx_streamed_file.bin";
  // Over two megabytes: the file is written in pieces.
  std::vector<double> Run(300000);
  for (std::size_t k = 0; k < Run.size(); ++k) Run[k] = static_cast<double>(k) / 3;
  std::string Whole;
  TqxStreamWriter Plain(Whole);
  WriteItems(Plain, Run);
  WriteStreamToFile(Path, [&Run](TqxStreamWriter& W) { WriteItems(W, Run); });
  EXPECT_EQ(ReadFileBytes(Path), Whole);
  EXPECT_THROW(WriteStreamToFile(Path, [](TqxStreamWriter&) { throw Exception("recusado"); }), Exception);
  EXPECT_EQ(ReadFileBytes(Path), Whole);
  WriteStreamToFile(Path, [](TqxStreamWriter&) {});
  EXPECT_EQ(ReadFileBytes(Path), "");
  std::remove(Path.c_str());
  try {
    WriteStreamToFile(GetTempDirWithSlash() + "sem_pasta_qx/arquivo.bin", [](TqxStreamWriter& W) { W.WriteSignature(); });
    ADD_FAILURE() << "no error for a missing folder";
  } catch (const EFCreateError& E) {
    EXPECT_NE(E.Message().find("Não foi possível criar o arquivo \"" + GetTempDirWithSlash() + "sem_pasta_qx/arquivo.bin\"."),
              std::string::npos);
  }
}

}  // namespace
