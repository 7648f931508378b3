#include "qxNLinAnalysis.h"

#include <cmath>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExceptions.h"
#include "qxSymmetric.h"

namespace {

using qxfix::ExpectRel;

// NIST StRD Misra1a (y, x), copied from the published data file.
std::unique_ptr<TqxDataSet> NLinAMisra1a() {
  return qxfix::NumericDataSet(
      "Misra", {{"Y", {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78}},
                {"X", {77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0}}});
}

TqxNLinOptions NLinAMisraOptions() {
  TqxNLinOptions O;
  O.Model = "Y ~ B1*(1-EXP(-B2*X))";
  O.ParamNames = {"B1", "B2"};
  O.Initial = {250, 0.0005};  // NIST start 2
  O.Derivatives = {"1-EXP(-B2*X)", "B1*X*EXP(-B2*X)"};
  O.PrecisionText = "1E-10";
  O.MaxIterationsText = "50";
  return O;
}

std::string NLinAText(const TBXML_Output& Out) {
  std::string S;
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const std::string& L : Out.Block(b).Lines) S += L + "\n";
  return S;
}

const TqxMatrix* NLinAStored(const qxfix::TStoreRecorder& S, const std::string& Name) {
  for (std::size_t i = 0; i < S.Objects.size(); ++i)
    if (S.Matrix(i)->GetName() == Name) return S.Matrix(i);
  return nullptr;
}

std::string NLinAProperty(const TBXML_Output& Out, const std::string& Name) {
  for (const auto& [P, V] : qxfix::PropertyLines(Out))
    if (P == Name) return V;
  return "<absent>";
}

}  // namespace

// Misra1a from NIST start 2 by Gauss-Newton through the whole analysis: every table stored with
// the group's suffix, the values those of the NIST certified results.
TEST(NLinAnalysis, Misra1aTablesStored) {
  auto D = NLinAMisra1a();
  TqxNLinOptions O = NLinAMisraOptions();
  for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) O.Bits[static_cast<std::size_t>(b)] = true;
  TqxNLinAnalysis A(*D, O);
  qxfix::TStoreRecorder Store;
  TqxBXML_Output Out;
  ASSERT_EQ(A.Execute(&Out, Store.Event()), 1);

  const TqxMatrix* E = NLinAStored(Store, "Estatisticas0");
  ASSERT_NE(E, nullptr);
  ExpectRel(E->Get(1, 1), 2.3894212918E+02, 1E-8);  // NIST certified
  ExpectRel(E->Get(1, 2), 5.5015643181E-04, 1E-8);
  ExpectRel(E->Get(2, 1), 2.7070075241E+00, 1E-6);
  ExpectRel(E->Get(2, 2), 7.2668688436E-06, 1E-6);
  // Certified estimate -/+ standard error x 2.1788128297 (R: sqrt(qf(0.95, 1, 12))).
  ExpectRel(E->Get(3, 1), 233.0440665, 1E-6);
  ExpectRel(E->Get(4, 1), 244.8401919, 1E-6);

  const TqxMatrix* C = NLinAStored(Store, "Covar0");
  const TqxMatrix* Q = NLinAStored(Store, "Correl0");
  ASSERT_NE(C, nullptr);
  ASSERT_NE(Q, nullptr);
  ExpectRel(C->Get(1, 1), 2.7070075241 * 2.7070075241, 2E-6);  // certified standard error squared
  EXPECT_DOUBLE_EQ(Q->Get(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(Q->Get(2, 2), 1.0);
  EXPECT_NEAR(Q->Get(2, 1), C->Get(2, 1) / std::sqrt(C->Get(1, 1) * C->Get(2, 2)), 1E-15);
  ASSERT_NE(NLinAStored(Store, "GaussNewt0"), nullptr);

  // The stored copy of the data carries the fit: residuals add up to the certified SSE.
  const auto* G = dynamic_cast<const TqxDataSet*>(Store.Matrix(Store.Objects.size() - 1));
  ASSERT_NE(G, nullptr);
  ASSERT_EQ(G->GetNCols(), 4);
  EXPECT_EQ(G->GetColName(3), "Ajustado");
  EXPECT_EQ(G->GetColName(4), "Residuo");
  double SSE = 0;
  for (int i = 1; i <= G->GetNRows(); ++i) {
    EXPECT_NEAR(G->Get(i, 1) - G->Get(i, 3), G->Get(i, 4), 1E-12);
    SSE += G->Get(i, 4) * G->Get(i, 4);
  }
  ExpectRel(SSE, 1.2455138894E-01, 1E-7);  // NIST certified

  const std::string T = NLinAText(Out);
  // "Fontes" at the table's 7 digits: Regressão 33059.6331 (sum of y^2, by hand) minus the
  // certified SSE, and that over 2; Resíduo the certified SSE and that over 12.
  EXPECT_NE(T.find("<row Label=\"Regressão\"><e>2</e><e>33059.51</e><e>16529.75</e></row>"), std::string::npos) << T;
  EXPECT_NE(T.find("<row Label=\"Resíduo\"><e>12</e><e>0.1245514</e><e>0.01037928</e></row>"), std::string::npos);
  EXPECT_NE(T.find("Convergência alcançada"), std::string::npos);
  EXPECT_EQ(NLinAProperty(Out, "Modelo:"), O.Model);
  EXPECT_EQ(NLinAProperty(Out, "Método de ajustamento:"), "Gauss-Newton");
  EXPECT_EQ(NLinAProperty(Out, "Der(B1): "), "1-EXP(-B2*X)");
}

// Three groups stored give the iteration tables with suffixes 0, 1 and 2; y = k x exactly in
// group k - 2 gives the estimate k (hand derivation).
TEST(NLinAnalysis, ThreeGroupsStoredWithSuffixes) {
  auto D = qxfix::NumericDataSet("G3", {{"Y", {2, 4, 6, 3, 6, 9, 4, 8, 12}}, {"X", {1, 2, 3, 1, 2, 3, 1, 2, 3}}});
  auto F = std::make_unique<TqxQualitative>("g", "", 15);
  for (const char* L : {"a", "b", "c"}) F->AddLevel(L);
  D->AppendCol(std::move(F));
  for (int i = 1; i <= 9; ++i) D->Set(i, 3, (i - 1) / 3);
  TqxNLinOptions O;
  O.Model = "Y ~ A*X";
  O.ParamNames = {"A"};
  O.Initial = {1};
  O.Derivatives = {"X"};
  O.Groups = {"g"};
  O.Bits[8] = true;
  TqxNLinAnalysis A(*D, O);
  qxfix::TStoreRecorder Store;
  ASSERT_EQ(A.Execute(nullptr, Store.Event()), 3);
  EXPECT_EQ(Store.Names(), (std::vector<std::string>{"GaussNewt0", "GaussNewt1", "GaussNewt2"}));
  for (int g = 0; g < 3; ++g) EXPECT_NEAR(A.Results()[static_cast<std::size_t>(g)].Estimates[0], g + 2, 1E-12);
}

// Empty boxes fit with precision 0.001 and at most 30 iterations, and the header says so.
TEST(NLinAnalysis, EmptyBoxesUseDefaults) {
  auto D = NLinAMisra1a();
  TqxNLinOptions O = NLinAMisraOptions();
  O.PrecisionText = " ";
  O.MaxIterationsText = "";
  TqxNLinAnalysis A(*D, O);
  EXPECT_EQ(A.Precision(), 0.001);
  EXPECT_EQ(A.MaxIterations(), 30);
  TqxBXML_Output Out;
  A.Execute(&Out, {});
  EXPECT_EQ(NLinAProperty(Out, "Precisão Para Convergência:"), "0.001");
  EXPECT_EQ(NLinAProperty(Out, "Número Máximo de Iterações:"), "30");
  EXPECT_EQ(NLinPrecisionOf("1E-12"), 1E-12);
  EXPECT_EQ(NLinMaxIterationsOf(" 2000 "), 2000);
}

// Every refusal comes from the constructor, before anything is written.
TEST(NLinAnalysis, RefusalsBeforeAnyOutput) {
  auto D = NLinAMisra1a();
  struct TCase {
    const char* Model;
    std::vector<std::string> Derivs;
    std::string Prefix;
  };
  const TCase Cases[] = {
      {"", {"1", "1"}, "Definição do modelo é obrigatória"},
      {"B1*(1-EXP(-B2*X))", {"1", "1"}, "Variável dependente não definida no modelo"},
      {"Y ~ B1*(1-EXP(-B2*X))", {"1-EXP(-B2*X", "1"}, "Problemas na avaliação da derivada <"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Model);
    TqxNLinOptions O = NLinAMisraOptions();
    O.Model = C.Model;
    O.Derivatives = C.Derivs;
    try {
      TqxNLinAnalysis A(*D, O);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message().rfind(C.Prefix, 0), 0u) << E.Message();
    }
  }
}

// A model that overflows at its starting values ends without claiming convergence and its
// tables show missing values, never "nan" or "inf".
TEST(NLinAnalysis, NonFiniteFitWritesNoNan) {
  auto D = NLinAMisra1a();
  TqxNLinOptions O;
  O.Model = "Y ~ A*EXP(B*X)";
  O.ParamNames = {"A", "B"};
  O.Initial = {1, 5};  // exp(5 x 760) overflows
  O.Derivatives = {"EXP(B*X)", "A*X*EXP(B*X)"};
  for (int b : {1, 3, 5, 7, 9}) O.Bits[static_cast<std::size_t>(b)] = true;
  TqxNLinAnalysis A(*D, O);
  TqxBXML_Output Out;
  A.Execute(&Out, {});
  ASSERT_EQ(A.Results().size(), 1u);
  EXPECT_NE(A.Results()[0].Status, nlsConverged);
  const std::string T = NLinAText(Out);
  EXPECT_EQ(T.find("Convergência alcançada"), std::string::npos);
  // No "nan" or "inf" as a word, in any letter case.
  std::string Lower = T;
  for (char& C : Lower) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  const auto IsWordChar = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; };
  for (const char* Word : {"nan", "inf"})
    for (std::size_t At = Lower.find(Word); At != std::string::npos; At = Lower.find(Word, At + 1)) {
      const bool Before = At > 0 && IsWordChar(Lower[At - 1]);
      const bool After = At + 3 < Lower.size() && IsWordChar(Lower[At + 3]);
      EXPECT_TRUE(Before || After) << T;
    }
}

// How each group's fit ended is written just above its estimates as well as after everything,
// and the estimates' title says when they are not final. Misra1a from NIST start 1 (500, 1E-4),
// far from the certified minimum (238.9, 5.5E-4), needs more than two iterations with every
// method, so a cap of 2 stops each of them short; with 50 iterations Gauss-Newton converges.
TEST(NLinAnalysis, StatusAboveTheEstimates) {
  auto D = NLinAMisra1a();
  struct TCase {
    TqxNLinMethod Method;
    const char* MaxIterations;
    const char* Status;   // the status line's start
  };
  const char* const Short = "Número de iterações insuficientes para convergência";
  const TCase Cases[] = {
      {TqxNLinMethod::GaussNewton, "2", Short},
      {TqxNLinMethod::Hartley, "2", Short},
      {TqxNLinMethod::Marquardt, "2", Short},
      {TqxNLinMethod::DUD, "2", Short},
      {TqxNLinMethod::GaussNewton, "50", "Convergência alcançada com "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Status) + " " + std::to_string(static_cast<int>(C.Method)));
    TqxNLinOptions O = NLinAMisraOptions();
    O.Initial = {500, 1E-4};
    O.Method = C.Method;
    O.MaxIterationsText = C.MaxIterations;
    for (int b : {3, 5, 7, 9}) O.Bits[static_cast<std::size_t>(b)] = true;
    TqxNLinAnalysis A(*D, O);
    TqxBXML_Output Out;
    A.Execute(&Out, {});
    // The blocks in order: the header, "Fontes", the status, the estimates, the iteration table,
    // "Covar", "Correl", the status again.
    std::vector<std::string> Warnings;
    int FirstWarning = -1, Estimates = -1, Steps = -1;
    std::string EstimatesTitle;
    for (int b = 0; b < Out.BlockCount(); ++b)
      for (const std::string& L : Out.Block(b).Lines) {
        if (const auto At = L.find("<warning>"); At != std::string::npos) {
          Warnings.push_back(L.substr(At + 9, L.find("</warning>") - At - 9));
          if (FirstWarning < 0) FirstWarning = b;
        }
        if (L.find("Name=\"Estatisticas\"") != std::string::npos) {
          Estimates = b;
          const auto At = L.find("Label=\"") + 7;
          EstimatesTitle = L.substr(At, L.find('"', At) - At);
        }
        if (L.find("Label=\"Resultados do Processo Iterativo\"") != std::string::npos) Steps = b;
      }
    ASSERT_EQ(Warnings.size(), 2u);
    EXPECT_EQ(Warnings[0], Warnings[1]);
    EXPECT_EQ(Warnings[0].rfind(C.Status, 0), 0u) << Warnings[0];
    EXPECT_EQ(FirstWarning + 1, Estimates);
    EXPECT_LT(Estimates, Steps);
    const bool Converged = Warnings[0].rfind("Convergência alcançada", 0) == 0;
    EXPECT_EQ(EstimatesTitle, std::string("Estimativas, erros padrões e intervalo de confiança (5%) assintóticos") +
                                  (Converged ? "" : " (sem convergência)"));
  }
}
