// Binary vector files (".vet"): the record reader, and the round trip of what it accepts.
#include "FuzzSupport.h"
#include "qxTaggedStream.h"
#include "qxVec.h"

namespace {

std::string Save(const TqxDFVec& V) {
  std::string Bytes;
  TqxStreamWriter Writer(Bytes);
  V.SaveToStream(Writer);
  return Bytes;
}

}  // namespace

QX_FUZZ_TARGET(vet_file) {
  qxfuzz::TNoticeReset Reset;
  std::unique_ptr<TqxDFVec> V;
  try {
    TqxStreamReader Reader(qxfuzz::AsText(Data, Size));
    V = TqxDFVec::LoadFromStream(Reader);
  } catch (const Exception&) {
    return 0;   // the file's read error
  }
  qxfuzz::Check(V != nullptr, "a vector record read as nothing");
  // The reference bytes come from the loaded vector, not from the input, so input the reader
  // accepts in another layout than the writer's is no mismatch.
  const std::string First = Save(*V);
  std::unique_ptr<TqxDFVec> Again;
  try {
    TqxStreamReader Reader(First);
    Again = TqxDFVec::LoadFromStream(Reader);
  } catch (const Exception& E) {
    qxfuzz::Finding("a saved vector does not load", E.Message());
  }
  qxfuzz::Check(Again && Again->Name == V->Name && Again->GetLen() == V->GetLen(), "vector name or length changed");
  // The check above compares just name and length. Comparing the saved bytes extends the round
  // trip to the numbers, and holds even for a NaN, which never equals itself.
  qxfuzz::Check(Save(*Again) == First, "a saved vector does not save again byte for byte");
  return 0;
}
