/*
 * Checks what the distribution classes share: starting state, error reporting, parameter setters
 * and the descriptive table. Most tests work on concrete normal-family objects, but the first
 * walks five of them through base pointers, so the common fields are read the same way for each.
 * Refusals show up as ERangeError or EAbstractError, while operations a family lacks go to a
 * notifier that the test installs for its own scope. After a refusal the tests read the getters
 * again, because which values survive is part of the contract.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbNormal.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Turns the exception into its text so that a table of cases can compare strings. Only ERangeError
// is caught; another exception type leaves the helper and fails the test, and a call that returns
// normally yields "no error".
std::string RaisedText(TqxProb& P, std::uint16_t Code, double Value) {
  try {
    P.RaiseProbError(Code, Value);
  } catch (const ERangeError& E) {
    return E.Message();
  }
  return "no error";
}

}  // namespace

TEST(DistributionObject, NewObjectsStartClearAndKeepTheMostDerivedGenerator) {
  TqxProbStdNormal S;
  TqxProbHalfNormal H;
  TqxProbNormal N;
  TqxProbLogNormal L;
  TqxProbLogNormal3 L3;
  for (TqxProb* P : std::array<TqxProb*, 5>{&S, &H, &N, &L, &L3}) {
    EXPECT_FALSE(P->UpperTail);
    EXPECT_EQ(P->NumEstimated, 0);
    EXPECT_EQ(P->GetEstimateCov(), nullptr);
    EXPECT_FALSE(P->ErrorFlag);
  }
  EXPECT_EQ(S.Tolerance, 1e-15);
  // The generator's dynamic type, read through a plain pointer (no call inside typeid).
  const auto DynamicType = [](const auto* G) -> const std::type_info& { return typeid(*G); };
  // typeid looks at the object behind the reference, so these lines fail if a derived constructor
  // leaves a base family's generator in place.
  EXPECT_EQ(DynamicType(S.GetGenerator()), typeid(TqxNormal01));
  EXPECT_EQ(DynamicType(H.GetGenerator()), typeid(TqxHalfNormal));
  EXPECT_EQ(DynamicType(N.GetGenerator()), typeid(TqxNormal));
  EXPECT_EQ(DynamicType(L.GetGenerator()), typeid(TqxLogNormal));
  EXPECT_EQ(DynamicType(L3.GetGenerator()), typeid(TqxLogNormal3));
  // Constructors with parameters keep the family's generator too, and feed it.
  TqxProbLogNormal L2(0.5, 2);
  ASSERT_EQ(DynamicType(L2.GetGenerator()), typeid(TqxLogNormal));
  // The static_cast is valid only because the ASSERT above has just confirmed the dynamic type.
  EXPECT_EQ(static_cast<TqxLogNormal*>(L2.GetGenerator())->Mean, 0.5);
  EXPECT_EQ(static_cast<TqxLogNormal*>(L2.GetGenerator())->StdDev, 2);
}

TEST(DistributionObject, RaiseProbErrorMessagesAndFlag) {
  // The value is appended after two carriage returns unless it is MissValue, as in the second
  // case. An unknown code such as 9999 still raises, with the value part alone as its text.
  struct Case { std::uint16_t Code; double Value; const char* Text; } const Cases[] = {
      {2, -1, "Valor do parâmetro inválido\r\rValor = -1"},
      {0, MissValue, "Valor de probabilidade fora da amplitude (0, 1)"},
      {2011, 0.5, "Foi utilizada a aproximação normal\r\rValor = 0.5"},
      {9999, 1, "\r\rValor = 1"},
  };
  for (const auto& C : Cases) {
    // A new object for each case, so a true ErrorFlag comes from this call and not from an earlier
    // one.
    TqxProbNormal P;
    EXPECT_EQ(RaisedText(P, C.Code, C.Value), C.Text);
    EXPECT_TRUE(P.ErrorFlag);
  }
}

TEST(DistributionObject, OperationsAFamilyLacksTellTheUserOrRaise) {
  TqxRecordingNotifier Notes;
  TqxNotifierScope Scope(Notes);
  TqxProbStdNormal S;
  const auto Data = TqxDFVec::CreateFromArray({1, 2, 3});
  auto Iterations = std::make_unique<TqxGeneral>(1, 1);
  // The raw address shows later that the call neither replaced nor released the caller's table; 77
  // does the same for the error code.
  TqxGeneral* Kept = Iterations.get();
  std::int32_t ErrCode = 77;
  EXPECT_EQ(S.EstimateMLE(*Data, Iterations, ErrCode, 1e-7, true, 25), nullptr);
  EXPECT_EQ(ErrCode, 77);
  EXPECT_EQ(Iterations.get(), Kept);
  EXPECT_EQ(S.EstimateMoments(*Data, true), nullptr);
  TqxGeneral Periods(1, 2);
  S.ReturnPeriodsMLE(*Data, &Periods);
  S.ReturnPeriodsMoments(*Data, &Periods);
  EXPECT_EQ(Periods.GetNRows(), 1);
  const TqxVec* Grid[] = {Data.get()};
  EXPECT_EQ(S.LogLikelihoodSurface(*Data, Grid), nullptr);
  EXPECT_EQ(S.PartialLogLikelihood(*Data, 0, 1, 0.5), nullptr);
  const std::vector<std::string> Expected = {
      "MLE ainda não implementado para esta distribuição",
      "Método momentos ainda não implementado para esta distribuição",
      "Períodos de retorno (MLE) ainda não implementados para esta distribuição",
      "Períodos de retorno (Mom) ainda não implementados para esta distribuição",
      "Log-verossimilhança ainda não implementada para esta distribuição",
      "Log-verossimilhança parcial ainda não implementada para esta distribuição"};
  // The size is asserted first because the loop indexes both lists; the texts must follow the
  // order of the calls above.
  ASSERT_EQ(Notes.Notices().size(), Expected.size());
  for (std::size_t i = 0; i < Expected.size(); ++i) {
    EXPECT_EQ(Notes.Notices()[i].Kind, TqxNoticeKind::Info);
    EXPECT_EQ(Notes.Notices()[i].Text, Expected[i]);
  }

  const double One[] = {1};
  EXPECT_THROW(S.SetParams(One), EAbstractError);
  EXPECT_THROW(S.LogLikelihood(*Data), EAbstractError);
  TqxProbHalfNormal H;
  EXPECT_THROW(H.LogLikelihood(*Data), EAbstractError);
}

TEST(DistributionObject, SetParamsStopsAtTheFirstMissingValueKeepingEarlierOnes) {
  TqxProbNormal N(0, 3);
  const double One[] = {1};
  // Values are stored one at a time: 1 becomes the mean before the absent second value raises, and
  // the deviation stays 3.
  EXPECT_THROW(N.SetParams(One), ERangeError);
  EXPECT_EQ(N.GetMean(), 1);
  EXPECT_EQ(N.GetStdDev(), 3);

  TqxProbLogNormal3 L3;
  const double WithMissing[] = {2, 0.5, MissValue};
  EXPECT_THROW(L3.SetParams(WithMissing), ERangeError);
  EXPECT_EQ(L3.GetTheta(), 2);
  EXPECT_EQ(L3.GetMean(), 0.5);
  EXPECT_EQ(L3.GetStdDev(), 0);

  const double All[] = {1, 0.25, 0.75};
  L3.SetParams(All);
  EXPECT_EQ(L3.GetTheta(), 1);
  EXPECT_EQ(L3.GetMean(), 0.25);
  EXPECT_EQ(L3.GetStdDev(), 0.75);
  EXPECT_EQ(static_cast<TqxLogNormal3*>(L3.GetGenerator())->Theta, 1);

  // An invalid value in the middle: the setter refuses it, the earlier value stays set.
  TqxProbNormal N2(5, 1);
  const double Bad[] = {7, -2};
  EXPECT_THROW(N2.SetParams(Bad), ERangeError);
  EXPECT_EQ(N2.GetMean(), 7);
  EXPECT_EQ(N2.GetStdDev(), 1);
}

TEST(DistributionObject, SettersRefuseInvalidValuesAndKeepTheOldOnes) {
  TqxProbNormal N(10, 2);
  EXPECT_THROW(N.SetStdDev(0), ERangeError);
  EXPECT_EQ(N.GetStdDev(), 2);
  // The factor is 1 / (σ√(2π)) with σ still 2, so the refused zero did not reach the derived value
  // either.
  EXPECT_EQ(N.GetDensityFactor(), 1 / (2 * 2.5066282746310005));
  TqxProbHalfNormal H;
  H.SetTheta(1);
  EXPECT_THROW(H.SetTheta(-0.5), ERangeError);
  EXPECT_EQ(H.GetTheta(), 1);
  TqxProbLogNormal3 L3;
  L3.SetTheta(0);  // a zero threshold is allowed
  EXPECT_THROW(L3.SetTheta(-1e-9), ERangeError);
  EXPECT_EQ(L3.GetTheta(), 0);
  EXPECT_TRUE(L3.ErrorFlag);
}

TEST(DistributionObject, DescriptiveMeasuresAppendOneRowPerCall) {
  TqxProbStdNormal S;
  std::unique_ptr<TqxGeneral> M;
  S.DescriptiveMeasures(M);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetName(), "Nor");
  EXPECT_EQ(M->GetMLab(), "Medidas Descritivas: Padrão");
  EXPECT_EQ(*M->GetColNames(), (std::vector<std::string>{"Media", "Variancia", "D_Padrao", "Assimetria", "Curtose"}));
  EXPECT_EQ(M->GetColWidth(), 12);
  EXPECT_EQ(M->GetPrecision(), 7);
  ASSERT_EQ(M->GetNRows(), 1);
  EXPECT_EQ(M->GetRowName(1), "Valores");
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(M->Get(1, j), (std::array<double, 5>{0, 1, 1, 0, 0}[j - 1]));
  // M now holds a table, so this call adds a second row to it instead of building a new one.
  S.DescriptiveMeasures(M);
  EXPECT_EQ(M->GetNRows(), 2);
  EXPECT_EQ(M->GetRowName(2), "Valores");
}
