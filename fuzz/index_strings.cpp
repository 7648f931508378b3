// Index and sequence strings typed into fields: the index list (integers and ranges), the number
// lists, the column-name list, and the two sequences. Lines of the input: the list text, then the
// start, stop and step of the sequences. An index list read back from its elements joined by ","
// must give the same elements.
#include "FuzzSupport.h"
#include "qxVec.h"

namespace {

std::string Joined(const TqxVec& V) {
  std::string Text;
  for (int I = 1; I <= V.GetLen(); ++I) {
    if (I > 1) Text += ',';
    Text += std::to_string(static_cast<long long>(V.Get(I)));
  }
  return Text;
}

}  // namespace

QX_FUZZ_TARGET(index_strings) {
  qxfuzz::TNoticeReset Reset;
  std::string Lines[4];
  qxfuzz::SplitLines(qxfuzz::AsText(Data, Size), Lines);
  const std::string& List = Lines[0];

  try {
    auto Index = StrToIndexVec(List);
    qxfuzz::Check(Index != nullptr, "an index list read as nothing");
    if (Index->GetLen() <= 10000) {
      auto Again = StrToIndexVec(Joined(*Index));
      qxfuzz::Check(Again && Joined(*Again) == Joined(*Index), "an index list does not read back", List);
    }
  } catch (const Exception&) {
  }
  try { StrToIndexVec(List, 1000); } catch (const Exception&) {}   // for something of 1000 elements
  try { StrToDFVec(List); } catch (const Exception&) {}
  try { StrToLIVec(List); } catch (const Exception&) {}
  try { qxIndexCols(List, {"a", "B", "c.d", "ação"}); } catch (const Exception&) {}
  try { StrToDFSequence(Lines[1], Lines[2], Lines[3]); } catch (const Exception&) {}
  try { StrToLISequence(Lines[1], Lines[2], Lines[3]); } catch (const Exception&) {}
  return 0;
}
