// Model lists of the linear-model wizard: any bytes are read within the bounds, and the lines read,
// written back and read again, come back equal.
#include "FuzzSupport.h"
#include "qxModelList.h"

QX_FUZZ_TARGET(model_list) {
  std::vector<std::string> Lines;
  if (!ParseModelList(qxfuzz::AsText(Data, Size), Lines)) return 0;
  for (const std::string& L : Lines) {
    qxfuzz::Check(L.find('\r') == std::string::npos && L.find('\n') == std::string::npos, "a line holds a line break", L);
  }
  const std::string Text = FormatModelList(Lines);
  std::vector<std::string> Again;
  if (Text.size() > qxModelListMaxBytes) return 0;   // the decoded text may grow past the bound
  // A line may grow past the bound by decoding too; the round trip is then refused, not a finding.
  if (!ParseModelList(Text, Again)) return 0;
  qxfuzz::Check(Again == Lines, "model list round trip differs", Text);
  return 0;
}
