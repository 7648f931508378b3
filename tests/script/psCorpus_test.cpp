// The corpus of scripts: each case's transcript, with the optimiser off and on, must equal its
// hand-derived ".expected" (or ".opt.expected" for the optimised run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorpusRunner.h"

namespace {

std::vector<ScriptCorpus::TCase> psCorpusCases() { return ScriptCorpus::FindCases(QX_SCRIPT_CORPUS_DIR); }

class psCorpus : public ::testing::TestWithParam<ScriptCorpus::TCase> {};

TEST_P(psCorpus, TranscriptMatches) {
  const ScriptCorpus::TCase& C = GetParam();
  const std::string Expected = ScriptCorpus::ReadExpected(C.Expected);
  EXPECT_EQ(ScriptCorpus::Run(C, false), Expected) << C.Script;
  const std::string OptExpected = C.OptExpected.empty() ? Expected : ScriptCorpus::ReadExpected(C.OptExpected);
  EXPECT_EQ(ScriptCorpus::Run(C, true), OptExpected) << C.Script << " (otimizado)";
}

// Every prefix of every script, cut at a line end, compiles without crash or hang and runs
// under a bounded pump.
TEST_P(psCorpus, PrefixesCompileAndRun) {
  const ScriptCorpus::TCase& C = GetParam();
  const std::vector<std::string> Lines = ScriptCorpus::ReadSource(C.Script);
  for (std::size_t N = 0; N <= Lines.size(); ++N) {
    const std::vector<std::string> Prefix(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(N));
    for (bool Opt : {false, true}) {
      const std::string T = ScriptCorpus::RunSource(Prefix, Opt, 50);
      EXPECT_FALSE(T.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, psCorpus, ::testing::ValuesIn(psCorpusCases()),
                         [](const ::testing::TestParamInfo<ScriptCorpus::TCase>& I) {
                           std::string N = I.param.Area + "_" + I.param.Name;
                           for (char& Ch : N)
                             if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
                           return N;
                         });

}  // namespace
