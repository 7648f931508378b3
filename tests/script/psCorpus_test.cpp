// The corpus of scripts: each case's transcript, with the optimiser off and on, must equal its
// hand-derived ".expected" (or ".opt.expected" for the optimised run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorpusRunner.h"
#include "qxStopRequest.h"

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

// The stop cases' transcripts tell where the stop was seen: at a question of the routine counted,
// or at the machine's pump once it had returned. Made to lose its questions, a routine is counted
// only once after each call (each call of 100,000,000 bytes lasts well over the 20 ms after which a
// call is followed by a pump call), and the same case's transcript changes.
TEST(psCorpusStop, TheTranscriptShowsWhetherTheRoutineAskedItself) {
  // The text is local, as in the corpus's cases, so no variable is listed.
  const std::vector<std::string> Source = {"PROCEDURE Faz;", "VAR s: STRING;", "BEGIN",
                                           "  s := AddCharL('x', '', 100000000);", "  s := ''", "END;",
                                           "BEGIN", "  WHILE TRUE DO Faz", "END."};
  // A stop by the clock, long after either count is reached, so that no fault leaves it running.
  const auto Run = [&] { return ScriptCorpus::RunSource(Source, false, 3, false, false, {}, 60000, "AddCharL"); };
  // A question after each 8 MiB block while more than a block is left (11 in a call): the third
  // pump call counted is the first call's third question.
  EXPECT_EQ(Run(), "COMPILED\nSTOPPED INSIDE AddCharL\n");
  TqxStopQuestionsSkipped Skipped;
  EXPECT_EQ(Run(), "COMPILED\nSTOPPED AFTER AddCharL\n");
}

INSTANTIATE_TEST_SUITE_P(Corpus, psCorpus, ::testing::ValuesIn(psCorpusCases()),
                         [](const ::testing::TestParamInfo<ScriptCorpus::TCase>& I) {
                           std::string N = I.param.Area + "_" + I.param.Name;
                           for (char& Ch : N)
                             if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
                           return N;
                         });

}  // namespace
