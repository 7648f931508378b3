// Texts that would ask for huge results: the evaluator's builders and the model formula's
// crossings are refused with their errors, quickly and without the memory.
#include <gtest/gtest.h>

#include "qxAvaliator.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"
#include "qxModelFormula.h"
#include "qxTerms.h"

namespace {

std::string Factors(int N) {
  std::string Text;
  for (int k = 0; k < N; ++k) Text += std::string(Text.empty() ? "F" : "*F") + static_cast<char>('A' + k);
  return Text;
}

}  // namespace

TEST(SizeLimits, EvaluatorBuildersAboveTheLimitRaise) {
  RegisterGeneralKind();
  RegisterSpecialMatrixKinds();
  // By hand: order 10001 gives 10001^2 > 10^8 elements (HELMERT and IND one column more); ALOC
  // is 2 x N.
  for (const char* Text : {"HILBERT(10001)", "I(10001)", "HELMERT(10001)", "IND(10001)", "ALOC(50000001)"}) {
    SCOPED_TRACE(Text);
    TAvaliator Av;
    Av.SetExpression(Text);
    EXPECT_THROW(Av.Evaluate(), ERangeError);
  }
  for (const char* Text : {"VALUNIF(100000001)", "VNORM(100000001)"}) {
    SCOPED_TRACE(Text);
    TAvaliator Av;
    Av.SetExpression(Text);
    EXPECT_THROW(Av.Evaluate(), Exception);
  }
}

TEST(SizeLimits, ModelFormulaCrossingsAboveTheLimitRaise) {
  std::unique_ptr<TqxTermList> Terms;
  std::vector<TqxModelName> Names;
  // By hand: eleven crossed factors give 2^11 - 1 = 2047 terms.
  ParseModel(Factors(11), Terms, Names, false, nullptr);
  EXPECT_EQ(Terms->Count(), 2047);
  // The twelfth crosses those 2047 terms with L: 3 * 2047 = 6141 terms before repeats are dropped.
  std::unique_ptr<TqxTermList> Kept;
  std::vector<TqxModelName> KeptNames;
  try {
    ParseModel(Factors(12), Kept, KeptNames, false, nullptr);
    FAIL() << "no error";
  } catch (const EqxModel& E) {
    EXPECT_EQ(E.Message(), "Modelo com termos demais: 6141");
  }
  EXPECT_EQ(Kept, nullptr);
  EXPECT_TRUE(KeptNames.empty());
}
