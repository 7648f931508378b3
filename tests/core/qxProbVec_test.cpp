/*
 * Checks normal quantiles taken over a whole vector and the texts that report probability errors.
 * Quantiles are compared with reference values from R, far into the lower tail as well, and the
 * input vector must come out unchanged. Probabilities outside the open interval must raise
 * ERangeError, whose message a helper captures for comparison. The last test asks for the error
 * texts directly, by code and value.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxProbVec.h"
#include "qxVec.h"

namespace {

// Puts one probability through the vector function and returns the text of the ERangeError. Any
// other exception type escapes and fails the test.
std::string RangeMessage(double P) {
  TqxDFVec V(1);
  V.Set(1, P);
  try {
    NormalQuantileVec(V);
  } catch (const ERangeError& E) {
    return E.Message();
  }
  return "no error";
}

}  // namespace

TEST(NormalQuantileVec, QuantilesInOrderAndInputKept) {
  const auto V = TqxDFVec::CreateFromArray({0.025, 0.5, 0.975, 1e-300});
  const auto Q = NormalQuantileVec(*V);
  ASSERT_EQ(Q->GetLen(), 4);
  EXPECT_NEAR(Q->Get(1), -1.959963984540054, 1e-12);  // R: qnorm(0.025)
  EXPECT_NEAR(Q->Get(2), 0.0, 1e-15);
  EXPECT_NEAR(Q->Get(3), 1.959963984540054, 1e-12);   // R: qnorm(0.975)
  EXPECT_NEAR(Q->Get(4), -37.0471, 1e-4);             // R: qnorm(1e-300)
  EXPECT_EQ(V->Get(1), 0.025);
  EXPECT_TRUE(NormalQuantileVec(TqxDFVec(0))->GetLen() == 0);
}

TEST(NormalQuantileVec, ProbabilityOutsideTheOpenIntervalRaisesTheDistributionText) {
  EXPECT_EQ(RangeMessage(1), "Valor de probabilidade fora da amplitude (0, 1)\r\rValor = 1");
  EXPECT_EQ(RangeMessage(0), "Valor de probabilidade fora da amplitude (0, 1)\r\rValor = 0");
  EXPECT_EQ(RangeMessage(-0.5), "Valor de probabilidade fora da amplitude (0, 1)\r\rValor = -0.5");
  EXPECT_EQ(RangeMessage(MissValue), "Valor de probabilidade fora da amplitude (0, 1)");
}

TEST(ProbErrorText, CodesAndValueFormat) {
  // A missing or infinite value drops the value line altogether, and an unknown code such as 9999
  // has no text of its own, leaving just that line.
  struct Case { std::uint16_t Code; double Value; const char* Text; } const Cases[] = {
      {2, -1, "Valor do parâmetro inválido\r\rValor = -1"},
      {1, 0.125, "Valor da variável fora da amplitude permitida\r\rValor = 0.125"},
      {2011, 0.5, "Foi utilizada a aproximação normal\r\rValor = 0.5"},
      {2015, MissValue, "Foi utilizada uma aproximação"},
      {2023, 2, "Ponto percentual pode estar incorreto\r\rValor = 2"},
      {9999, 1, "\r\rValor = 1"},
      // 12 significant digits; scientific with the exponent digits clamped to four
      {2, 1.0 / 3, "Valor do parâmetro inválido\r\rValor = 0.333333333333"},
      {2, 1.5e-7, "Valor do parâmetro inválido\r\rValor = 1.5E-0007"},
      {2, std::numeric_limits<double>::infinity(), "Valor do parâmetro inválido"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ProbErrorText(C.Code, C.Value), C.Text) << C.Code;
}
