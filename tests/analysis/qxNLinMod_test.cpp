#include "qxNLinMod.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/qxNistTestSupport.h"
#include "qxAvaliator.h"
#include "../fixtures/QxFixtures.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExceptions.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// One NIST StRD nonlinear problem read by its labels: the parameter lines "bk = start1 start2
// certified sd", "Residual Sum of Squares:" and the (y, x) rows after the last "Data:" line.
struct TNistNLin {
  std::vector<double> Start1, Start2, Certified, CertifiedSD;
  double CertifiedSSE = 0;
  std::vector<double> X, Y;
};

bool ReadNistNLin(const std::string& Name, TNistNLin& P) {
  std::ifstream F(NistDir() / (Name + ".dat"));
  if (!F) return false;
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(L);
  }
  std::size_t DataAt = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    // "  b1 =   start1   start2   certified   certified sd"
    std::istringstream S(Lines[i]);
    std::string Label, Eq;
    double V[4];
    const bool IsParam = (S >> Label >> Eq >> V[0] >> V[1] >> V[2] >> V[3]) && Label.size() > 1 && Label[0] == 'b' &&
                         Label.find_first_not_of("0123456789", 1) == std::string::npos && Eq == "=";
    std::string Rest;
    if (IsParam && !(S >> Rest)) {
      P.Start1.push_back(V[0]);
      P.Start2.push_back(V[1]);
      P.Certified.push_back(V[2]);
      P.CertifiedSD.push_back(V[3]);
    } else if (const auto At = Lines[i].find("Residual Sum of Squares:"); At != std::string::npos) {
      P.CertifiedSSE = std::stod(Lines[i].substr(At + 24));
    } else if (Lines[i].rfind("Data:", 0) == 0) {
      DataAt = i + 1;
    }
  }
  for (std::size_t i = DataAt; i < Lines.size(); ++i) {
    std::istringstream S(Lines[i]);
    double y, x;
    if (S >> y >> x) {
      P.Y.push_back(y);
      P.X.push_back(x);
    }
  }
  return !P.Certified.empty() && !P.Y.empty() && P.CertifiedSSE > 0;
}

// NIST models in the system's syntax, with derivatives derived by hand. "*" becomes the
// element-wise "#", which binds tighter than "/": a/b*c is a/(b*c), so divisors come last.
struct TNLinCase {
  const char* Name;
  const char* Model;
  std::vector<std::string> Derivs;
};

const std::vector<TNLinCase>& NLinNistCases() {
  static const std::vector<TNLinCase> Cases = {
      {"Misra1a", "B1*(1-EXP(-B2*X))", {"1-EXP(-B2*X)", "B1*X*EXP(-B2*X)"}},
      {"Misra1b", "B1*(1-(1+B2*X/2)**(-2))", {"1-(1+B2*X/2)**(-2)", "B1*X*(1+B2*X/2)**(-3)"}},
      {"Misra1c", "B1*(1-(1+2*B2*X)**(-0.5))", {"1-(1+2*B2*X)**(-0.5)", "B1*X*(1+2*B2*X)**(-1.5)"}},
      {"Misra1d", "B1*B2*X*((1+B2*X)**(-1))", {"B2*X/(1+B2*X)", "B1*X/(1+B2*X)**2"}},
      {"Chwirut1",
       "EXP(-B1*X)/(B2+B3*X)",
       {"-X*EXP(-B1*X)/(B2+B3*X)", "-EXP(-B1*X)/(B2+B3*X)**2", "-X*EXP(-B1*X)/(B2+B3*X)**2"}},
      {"Chwirut2",
       "EXP(-B1*X)/(B2+B3*X)",
       {"-X*EXP(-B1*X)/(B2+B3*X)", "-EXP(-B1*X)/(B2+B3*X)**2", "-X*EXP(-B1*X)/(B2+B3*X)**2"}},
      {"DanWood", "B1*X**B2", {"X**B2", "B1*X**B2*LN(X)"}},
      {"BoxBOD", "B1*(1-EXP(-B2*X))", {"1-EXP(-B2*X)", "B1*X*EXP(-B2*X)"}},
      {"Rat42",
       "B1/(1+EXP(B2-B3*X))",
       {"1/(1+EXP(B2-B3*X))", "-B1*EXP(B2-B3*X)/(1+EXP(B2-B3*X))**2", "B1*X*EXP(B2-B3*X)/(1+EXP(B2-B3*X))**2"}},
      {"Rat43",
       "B1/((1+EXP(B2-B3*X))**(1/B4))",
       {"(1+EXP(B2-B3*X))**(-1/B4)", "-B1*(1+EXP(B2-B3*X))**(-1/B4-1)*EXP(B2-B3*X)/B4",
        "B1*X*(1+EXP(B2-B3*X))**(-1/B4-1)*EXP(B2-B3*X)/B4",
        "B1*(1+EXP(B2-B3*X))**(-1/B4)*LN(1+EXP(B2-B3*X))/B4**2"}},
      {"MGH09",
       "B1*(X**2+X*B2)/(X**2+X*B3+B4)",
       {"(X**2+X*B2)/(X**2+X*B3+B4)", "B1*X/(X**2+X*B3+B4)", "-B1*(X**2+X*B2)*X/(X**2+X*B3+B4)**2",
        "-B1*(X**2+X*B2)/(X**2+X*B3+B4)**2"}},
      {"MGH10",
       "B1*EXP(B2/(X+B3))",
       {"EXP(B2/(X+B3))", "B1*EXP(B2/(X+B3))/(X+B3)", "-B1*B2*EXP(B2/(X+B3))/(X+B3)**2"}},
      {"Eckerle4",
       "(B1/B2)*EXP(-0.5*((X-B3)/B2)**2)",
       {"EXP(-0.5*((X-B3)/B2)**2)/B2",
        "-B1*EXP(-0.5*((X-B3)/B2)**2)/B2**2+B1*(X-B3)**2*EXP(-0.5*((X-B3)/B2)**2)/B2**4",
        "B1*(X-B3)*EXP(-0.5*((X-B3)/B2)**2)/B2**3"}},
      {"Bennett5",
       "B1*(B2+X)**(-1/B3)",
       {"(B2+X)**(-1/B3)", "-B1*(B2+X)**(-1/B3-1)/B3", "B1*(B2+X)**(-1/B3)*LN(B2+X)/B3**2"}},
      {"Lanczos2",
       "B1*EXP(-B2*X)+B3*EXP(-B4*X)+B5*EXP(-B6*X)",
       {"EXP(-B2*X)", "-B1*X*EXP(-B2*X)", "EXP(-B4*X)", "-B3*X*EXP(-B4*X)", "EXP(-B6*X)", "-B5*X*EXP(-B6*X)"}},
      {"Lanczos3",
       "B1*EXP(-B2*X)+B3*EXP(-B4*X)+B5*EXP(-B6*X)",
       {"EXP(-B2*X)", "-B1*X*EXP(-B2*X)", "EXP(-B4*X)", "-B3*X*EXP(-B4*X)", "EXP(-B6*X)", "-B5*X*EXP(-B6*X)"}},
      {"Lanczos1",
       "B1*EXP(-B2*X)+B3*EXP(-B4*X)+B5*EXP(-B6*X)",
       {"EXP(-B2*X)", "-B1*X*EXP(-B2*X)", "EXP(-B4*X)", "-B3*X*EXP(-B4*X)", "EXP(-B6*X)", "-B5*X*EXP(-B6*X)"}},
      {"Gauss1",
       "B1*EXP(-B2*X)+B3*EXP(-(X-B4)**2/B5**2)+B6*EXP(-(X-B7)**2/B8**2)",
       {"EXP(-B2*X)", "-B1*X*EXP(-B2*X)", "EXP(-(X-B4)**2/B5**2)", "2*B3*(X-B4)*EXP(-(X-B4)**2/B5**2)/B5**2",
        "2*B3*(X-B4)**2*EXP(-(X-B4)**2/B5**2)/B5**3", "EXP(-(X-B7)**2/B8**2)",
        "2*B6*(X-B7)*EXP(-(X-B7)**2/B8**2)/B8**2", "2*B6*(X-B7)**2*EXP(-(X-B7)**2/B8**2)/B8**3"}},
      {"Gauss2",
       "B1*EXP(-B2*X)+B3*EXP(-(X-B4)**2/B5**2)+B6*EXP(-(X-B7)**2/B8**2)",
       {"EXP(-B2*X)", "-B1*X*EXP(-B2*X)", "EXP(-(X-B4)**2/B5**2)", "2*B3*(X-B4)*EXP(-(X-B4)**2/B5**2)/B5**2",
        "2*B3*(X-B4)**2*EXP(-(X-B4)**2/B5**2)/B5**3", "EXP(-(X-B7)**2/B8**2)",
        "2*B6*(X-B7)*EXP(-(X-B7)**2/B8**2)/B8**2", "2*B6*(X-B7)**2*EXP(-(X-B7)**2/B8**2)/B8**3"}},
      {"Gauss3",
       "B1*EXP(-B2*X)+B3*EXP(-(X-B4)**2/B5**2)+B6*EXP(-(X-B7)**2/B8**2)",
       {"EXP(-B2*X)", "-B1*X*EXP(-B2*X)", "EXP(-(X-B4)**2/B5**2)", "2*B3*(X-B4)*EXP(-(X-B4)**2/B5**2)/B5**2",
        "2*B3*(X-B4)**2*EXP(-(X-B4)**2/B5**2)/B5**3", "EXP(-(X-B7)**2/B8**2)",
        "2*B6*(X-B7)*EXP(-(X-B7)**2/B8**2)/B8**2", "2*B6*(X-B7)**2*EXP(-(X-B7)**2/B8**2)/B8**3"}},
      {"Kirby2",
       "(B1+B2*X+B3*X**2)/(1+B4*X+B5*X**2)",
       {"1/(1+B4*X+B5*X**2)", "X/(1+B4*X+B5*X**2)", "X**2/(1+B4*X+B5*X**2)",
        "-(B1+B2*X+B3*X**2)*X/(1+B4*X+B5*X**2)**2", "-(B1+B2*X+B3*X**2)*X**2/(1+B4*X+B5*X**2)**2"}},
      {"Hahn1",
       "(B1+B2*X+B3*X**2+B4*X**3)/(1+B5*X+B6*X**2+B7*X**3)",
       {"1/(1+B5*X+B6*X**2+B7*X**3)", "X/(1+B5*X+B6*X**2+B7*X**3)", "X**2/(1+B5*X+B6*X**2+B7*X**3)", "X**3/(1+B5*X+B6*X**2+B7*X**3)", "-(B1+B2*X+B3*X**2+B4*X**3)*X/(1+B5*X+B6*X**2+B7*X**3)**2", "-(B1+B2*X+B3*X**2+B4*X**3)*X**2/(1+B5*X+B6*X**2+B7*X**3)**2",
        "-(B1+B2*X+B3*X**2+B4*X**3)*X**3/(1+B5*X+B6*X**2+B7*X**3)**2"}},
      {"Thurber",
       "(B1+B2*X+B3*X**2+B4*X**3)/(1+B5*X+B6*X**2+B7*X**3)",
       {"1/(1+B5*X+B6*X**2+B7*X**3)", "X/(1+B5*X+B6*X**2+B7*X**3)", "X**2/(1+B5*X+B6*X**2+B7*X**3)", "X**3/(1+B5*X+B6*X**2+B7*X**3)", "-(B1+B2*X+B3*X**2+B4*X**3)*X/(1+B5*X+B6*X**2+B7*X**3)**2", "-(B1+B2*X+B3*X**2+B4*X**3)*X**2/(1+B5*X+B6*X**2+B7*X**3)**2",
        "-(B1+B2*X+B3*X**2+B4*X**3)*X**3/(1+B5*X+B6*X**2+B7*X**3)**2"}},
      {"MGH17",
       "B1+B2*EXP(-X*B4)+B3*EXP(-X*B5)",
       {"1", "EXP(-X*B4)", "EXP(-X*B5)", "-B2*X*EXP(-X*B4)", "-B3*X*EXP(-X*B5)"}},
      {"Roszman1",
       "B1-B2*X-ARCTAN(B3/(X-B4))/3.14159265358979",
       {"1", "-X", "-(X-B4)/(((X-B4)**2+B3**2)*3.14159265358979)", "-B3/(((X-B4)**2+B3**2)*3.14159265358979)"}},
      {"ENSO",
       "B1+B2*COS(2*3.14159265358979*X/12)+B3*SEN(2*3.14159265358979*X/12)+B5*COS(2*3.14159265358979*X/B4)+B6*SEN(2*3.14159265358979*X/B4)+B8*COS(2*3.14159265358979*X/B7)+B9*SEN(2*3.14159265358979*X/B7)",
       {"1", "COS(2*3.14159265358979*X/12)", "SEN(2*3.14159265358979*X/12)", "(B5*SEN(2*3.14159265358979*X/B4)-B6*COS(2*3.14159265358979*X/B4))*2*3.14159265358979*X/B4**2", "COS(2*3.14159265358979*X/B4)", "SEN(2*3.14159265358979*X/B4)",
        "(B8*SEN(2*3.14159265358979*X/B7)-B9*COS(2*3.14159265358979*X/B7))*2*3.14159265358979*X/B7**2", "COS(2*3.14159265358979*X/B7)", "SEN(2*3.14159265358979*X/B7)"}},
  };
  return Cases;
}

std::vector<std::string> NLinParamNames(std::size_t p) {
  std::vector<std::string> N;
  for (std::size_t r = 1; r <= p; ++r) N.push_back("B" + std::to_string(r));
  return N;
}

}  // namespace

// Marquardt at precision 1E-12 from both NIST starting points reaches the certified values.
TEST(NLinFit, NistMarquardtBothStarts) {
  for (const auto& C : NLinNistCases()) {
    TNistNLin P;
    if (!ReadNistNLin(C.Name, P)) QX_NIST_UNAVAILABLE();
    const auto Names = NLinParamNames(P.Certified.size());
    TqxNLinFit Fit(C.Model, C.Derivs, Names, "X", TqxNLinMethod::Marquardt);
    for (int Start = 1; Start <= 2; ++Start) {
      SCOPED_TRACE(std::string(C.Name) + " start " + std::to_string(Start));
      const auto R = Fit.Fit(P.X, P.Y, Start == 1 ? P.Start1 : P.Start2, 1E-12, 2000);
      // Known to defeat many programs: these may end without convergence, never at a wrong point.
      // MGH17 from start 1 must converge: its fifth derivative row is 1E-9 of the others, so the
      // damping has to grow far past ten tenfold increases before that step is held back.
      const std::string Nm = C.Name;
      const bool Hard = Start == 1 && (Nm == "MGH09" || Nm == "BoxBOD");
      if (Hard && R.Status != nlsConverged) {
        std::printf("%-9s start %d: %s\n", C.Name, Start, NLinStatusText(R, Names).c_str());
        continue;
      }
      EXPECT_EQ(R.Status, nlsConverged) << NLinStatusText(R, Names);
      double MinLRE = 16, MinSdLRE = 16;
      for (std::size_t r = 0; r < P.Certified.size(); ++r) {
        MinLRE = std::min(MinLRE, NistLRE(R.Estimates[r], P.Certified[r]));
        MinSdLRE = std::min(MinSdLRE, NistLRE(R.StdErrors[r], P.CertifiedSD[r]));
      }
      const double SSELRE = NistLRE(R.SSE, P.CertifiedSSE);
      std::printf("%-9s start %d: LRE estimates %.1f, SSE %.1f, std errors %.1f (%d iterations)\n", C.Name, Start,
                  MinLRE, SSELRE, MinSdLRE, R.Iterations);
      EXPECT_GE(MinLRE, 4);
      if (std::string(C.Name) == "Lanczos1") {
        // Certified residual SS 1.4307867721E-25: rounding level, so only its size is checked.
        EXPECT_LT(R.SSE, 1E-20);
        EXPECT_GE(MinSdLRE, 2);
      } else {
        EXPECT_GE(SSELRE, 6);
        EXPECT_GE(MinSdLRE, 4);
      }
    }
  }
}

namespace {

struct TNLinMethodCase {
  const char* Name;
  int Start;
  TqxNLinMethod Method;
  double Precision;
  int MaxIter;
  double EstTol, SdTol, SSETol;
};

}  // namespace

// Other methods from the certified NIST values (relative tolerances of the checks).
TEST(NLinFit, NistOtherMethods) {
  const TNLinMethodCase Cases[] = {
      {"Misra1a", 2, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"DanWood", 1, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"Rat42", 2, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::Hartley, 1E-10, 50, 1E-5, 1E-5, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::Marquardt, 1E-10, 50, 1E-5, 1E-5, 1E-8},
      // DUD's secant steps carry the rounding of differences of model values: they stop shrinking
      // well above 1E-10, and a precision they cannot reach ends with the stall status.
      {"Rat42", 2, TqxNLinMethod::DUD, 1E-6, 200, 1E-6, 1E-5, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::DUD, 1E-6, 200, 1E-6, 1E-5, 1E-8},
  };
  for (const auto& T : Cases) {
    TNistNLin P;
    if (!ReadNistNLin(T.Name, P)) QX_NIST_UNAVAILABLE();
    const TNLinCase* C = nullptr;
    for (const auto& K : NLinNistCases())
      if (std::string(K.Name) == T.Name) C = &K;
    ASSERT_NE(C, nullptr);
    SCOPED_TRACE(std::string(T.Name) + " method " + std::to_string(static_cast<int>(T.Method)));
    const auto Names = NLinParamNames(P.Certified.size());
    TqxNLinFit Fit(C->Model, C->Derivs, Names, "X", T.Method);
    const auto R = Fit.Fit(P.X, P.Y, T.Start == 1 ? P.Start1 : P.Start2, T.Precision, T.MaxIter);
    EXPECT_EQ(R.Status, nlsConverged) << NLinStatusText(R, Names);
    for (std::size_t r = 0; r < P.Certified.size(); ++r) {
      EXPECT_NEAR(R.Estimates[r], P.Certified[r], T.EstTol * std::fabs(P.Certified[r]));
      EXPECT_NEAR(R.StdErrors[r], P.CertifiedSD[r], T.SdTol * P.CertifiedSD[r]);
    }
    EXPECT_NEAR(R.SSE, P.CertifiedSSE, T.SSETol * P.CertifiedSSE);
  }
}

namespace {

// Values of Text over the x of a problem at Theta, through a separate evaluator.
std::vector<double> NLinEvalText(const std::string& Text, const std::vector<double>& X, const std::vector<double>& Theta) {
  TAvaliator E;
  for (std::size_t r = 0; r < Theta.size(); ++r) E.GetTabVar()->AddNumeric("B" + std::to_string(r + 1), Theta[r]);
  E.GetTabVar()->AddVector("X", TqxDFVec::CreateFromArray(X));
  std::string T = Text;
  for (char& c : T)
    if (c == '*') c = '#';
  E.SetExpression(T);
  TEvalResult& R = E.Evaluate();
  if (R.Kind() == vtNumeric) return std::vector<double>(X.size(), R.Value());
  std::vector<double> V(X.size());
  for (std::size_t i = 0; i < X.size(); ++i) V[i] = R.AsVector()->Get(static_cast<int>(i) + 1);
  return V;
}

}  // namespace

// Every hand-written derivative of the table agrees with central differences of its model at
// both starting points, so a typo in the table fails here before it can spoil a fit.
TEST(NLinFit, NistDerivativesMatchCentralDifferences) {
  for (const auto& C : NLinNistCases()) {
    TNistNLin P;
    if (!ReadNistNLin(C.Name, P)) QX_NIST_UNAVAILABLE();
    ASSERT_EQ(C.Derivs.size(), P.Certified.size()) << C.Name;
    for (const auto* Start : {&P.Start1, &P.Start2})
      for (std::size_t r = 0; r < Start->size(); ++r) {
        SCOPED_TRACE(std::string(C.Name) + " B" + std::to_string(r + 1));
        // Central differences at h and h / 2, Richardson-extrapolated (error of order h^4); near a
        // pole of a rational model (Hahn1) they still differ in the fifth digit.
        auto Central = [&](double h) {
          auto Up = *Start, Down = *Start;
          Up[r] += h;
          Down[r] -= h;
          const auto FU = NLinEvalText(C.Model, P.X, Up), FD = NLinEvalText(C.Model, P.X, Down);
          std::vector<double> G(P.X.size());
          for (std::size_t i = 0; i < G.size(); ++i) G[i] = (FU[i] - FD[i]) / (2 * h);
          return G;
        };
        const double h = 1E-6 * std::max(std::fabs((*Start)[r]), 1E-3);
        const auto G1 = Central(h), G2 = Central(h / 2);
        const auto D = NLinEvalText(C.Derivs[r], P.X, *Start);
        double Scale = 0, FMax = 0;
        for (double d : D) Scale = std::max(Scale, std::fabs(d));
        for (double f : NLinEvalText(C.Model, P.X, *Start)) FMax = std::max(FMax, std::fabs(f));
        const double Rounding = 100 * 2.2E-16 * FMax / h;  // rounding of the model values over h
        for (std::size_t i = 0; i < P.X.size(); ++i)
          ASSERT_NEAR(D[i], (4 * G2[i] - G1[i]) / 3, 1E-4 * std::fabs(D[i]) + 1E-6 * Scale + Rounding) << "x = " << P.X[i];
      }
  }
}

namespace {

const TNLinCase& NLinNistCase(const std::string& Name) {
  for (const auto& K : NLinNistCases())
    if (Name == K.Name) return K;
  throw std::runtime_error("no case " + Name);
}

}  // namespace

// Misra1a by Gauss-Newton from start 2: the sums of the variation table and the 95 % limits.
TEST(NLinFit, Misra1aTables) {
  TNistNLin P;
  if (!ReadNistNLin("Misra1a", P)) QX_NIST_UNAVAILABLE();
  const auto& C = NLinNistCase("Misra1a");
  TqxNLinFit Fit(C.Model, C.Derivs, NLinParamNames(2), "X", TqxNLinMethod::GaussNewton);
  const auto R = Fit.Fit(P.X, P.Y, P.Start2, 1E-10, 50);
  ASSERT_EQ(R.Status, nlsConverged);
  EXPECT_EQ(R.N, 14);
  EXPECT_NEAR(R.SumY2, 33059.6331, 1E-9);                        // sum of y^2, by hand
  EXPECT_NEAR(R.SumY2 - R.SSE, 33059.5085486111, 1E-9);          // 33059.6331 - certified SSE
  EXPECT_NEAR(R.SSE, 1.2455138894E-01, 1E-8 * 1.2455138894E-01);  // NIST certified
  EXPECT_NEAR(R.SSE / 12, 0.0103792824, 1E-9);                   // certified SSE / 12
  // Certified estimate -/+ standard error x 2.1788128297 (R: sqrt(qf(0.95, 1, 12))).
  EXPECT_NEAR(R.Lower[0], 233.0440665, 1E-6 * 233.0440665);
  EXPECT_NEAR(R.Upper[0], 244.8401919, 1E-6 * 244.8401919);
  ASSERT_EQ(R.Covariance.size(), 4u);
  const double Corr = R.Covariance[1] / std::sqrt(R.Covariance[0] * R.Covariance[3]);
  EXPECT_GT(std::fabs(Corr), 0.9);  // the two rates trade off strongly
  EXPECT_LE(std::fabs(Corr), 1.0);
  EXPECT_EQ(R.Covariance[1], R.Covariance[2]);
}

// Gauss-Newton from Rat42 start 1 never reports convergence away from the certified minimum
// (a pivot left unswept would give a zero step and a false "converged").
TEST(NLinFit, GaussNewtonNeverConvergesFalsely) {
  TNistNLin P;
  if (!ReadNistNLin("Rat42", P)) QX_NIST_UNAVAILABLE();
  const auto& C = NLinNistCase("Rat42");
  TqxNLinFit Fit(C.Model, C.Derivs, NLinParamNames(3), "X", TqxNLinMethod::GaussNewton);
  for (int MaxIter : {30, 50, 200}) {
    const auto R = Fit.Fit(P.X, P.Y, P.Start1, 1E-10, MaxIter);
    if (R.Status == nlsConverged) {
      EXPECT_NEAR(R.SSE, P.CertifiedSSE, 1E-8 * P.CertifiedSSE);
    }
    std::printf("Rat42 start 1, Gauss-Newton, %d iterations: %s, SSE %.10g\n", MaxIter,
                NLinStatusText(R, NLinParamNames(3)).c_str(), R.SSE);
    for (double v : R.Estimates) EXPECT_TRUE(std::isfinite(v));
  }
}

// A model that overflows at the start gives status 4 and no infinite or NaN number anywhere.
TEST(NLinFit, NonFiniteModelNeverConverges) {
  for (auto Method : {TqxNLinMethod::GaussNewton, TqxNLinMethod::Hartley, TqxNLinMethod::Marquardt,
                      TqxNLinMethod::DUD}) {
    TqxNLinFit Fit("EXP(B1*X)", {"X*EXP(B1*X)"}, {"B1"}, "X", Method);
    const auto R = Fit.Fit({1000, 2000, 3000}, {1, 2, 3}, {1}, 1E-8, 30);
    EXPECT_EQ(R.Status, nlsNotFinite);
    EXPECT_EQ(NLinStatusText(R, {"B1"}), "Valores não finitos na avaliação do modelo");
    for (const auto* V : {&R.Estimates, &R.StdErrors, &R.Lower, &R.Upper, &R.Covariance})
      for (double v : *V) EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(R.SSE));
    for (const auto& S : R.Steps)
      for (double v : S.Values) EXPECT_TRUE(std::isfinite(v));
  }
}

// Precision 1 makes no iteration; the covariance is then that of the initial values:
// y = B1 x on (1, 1), (2, 2), (3, 2) at B1 = 0.5: residuals 0.5, 1, 0.5, SSE 1.5, sum x^2 14,
// covariance 1.5 / 2 / 14 (by hand).
TEST(NLinFit, PrecisionOneGivesCovarianceAtInitialValues) {
  for (auto Method : {TqxNLinMethod::GaussNewton, TqxNLinMethod::Hartley, TqxNLinMethod::Marquardt}) {
    TqxNLinFit Fit("B1*X", {"X"}, {"B1"}, "X", Method);
    const auto R = Fit.Fit({1, 2, 3}, {1, 2, 2}, {0.5}, 1, 30);
    EXPECT_EQ(R.Status, nlsConverged);
    EXPECT_EQ(NLinStatusText(R, {"B1"}), "Convergência alcançada com 0 iterações");
    EXPECT_DOUBLE_EQ(R.SSE, 1.5);
    ASSERT_EQ(R.Covariance.size(), 1u);
    EXPECT_NEAR(R.Covariance[0], 1.5 / 2 / 14, 1E-15);
  }
}

// Convergence reached at the last allowed step still reports the iteration limit.
TEST(NLinFit, ConvergenceAtLastStepIsIterationLimit) {
  TNistNLin P;
  if (!ReadNistNLin("Misra1a", P)) QX_NIST_UNAVAILABLE();
  const auto& C = NLinNistCase("Misra1a");
  TqxNLinFit Fit(C.Model, C.Derivs, NLinParamNames(2), "X", TqxNLinMethod::GaussNewton);
  const auto Free = Fit.Fit(P.X, P.Y, P.Start2, 1E-10, 50);
  ASSERT_EQ(Free.Status, nlsConverged);
  const auto R = Fit.Fit(P.X, P.Y, P.Start2, 1E-10, Free.Iterations);
  EXPECT_EQ(R.Status, nlsIterLimit);
  EXPECT_EQ(NLinStatusText(R, NLinParamNames(2)), "Número de iterações insuficientes para convergência");
  EXPECT_EQ(R.Steps.back().Name, "Passo_" + std::to_string(Free.Iterations));
}

// Hartley giving up keeps the best point seen, not the last (worse) trial.
TEST(NLinFit, HartleyFailureKeepsBestPoint) {
  int Failures = 0;
  for (const char* Name : {"MGH09", "MGH17", "BoxBOD", "Bennett5", "MGH10", "Eckerle4"}) {
    TNistNLin P;
    if (!ReadNistNLin(Name, P)) QX_NIST_UNAVAILABLE();
    const auto& C = NLinNistCase(Name);
    TqxNLinFit Fit(C.Model, C.Derivs, NLinParamNames(P.Certified.size()), "X", TqxNLinMethod::Hartley);
    const auto R = Fit.Fit(P.X, P.Y, P.Start1, 1E-12, 200);
    if (R.Status != nlsNoImprovement) continue;
    ++Failures;
    double Best = R.Steps.front().Values[0];
    for (const auto& S : R.Steps)
      if (S.Values[0] != MissValue) Best = std::min(Best, S.Values[0]);
    EXPECT_LE(R.SSE, Best) << Name;
  }
  EXPECT_GT(Failures, 0);  // at least one of these far starts defeats Hartley
}

namespace {

// A minimum a claim of convergence is judged against: a problem's certified one, or a local
// minimum that one method reaches from one start.
struct TNLinMinimum {
  double SSE;
  std::vector<double> Estimates;
  bool SSEIsNoise = false;  // the sum is rounding noise of the data: only the estimates count
};

// What is wrong with a claim of convergence at R (empty when nothing is). At the tight precisions
// (1E-10 and finer) the residual sum of squares may lie no more than 1E-6 of it above the
// minimum's; at the looser ones the claim is wrong when the sum lies more than 1 % above it and
// some estimate is wrong in its first digit (off by more than a tenth of its value). Where the
// minimum's sum is rounding noise, the estimates need 6 correct digits at the tight precisions.
std::string NLinWrongClaim(const TqxNLinFitResult& R, const TNLinMinimum& M, bool Tight) {
  double MinLRE = 16;
  for (std::size_t r = 0; r < M.Estimates.size(); ++r) MinLRE = std::min(MinLRE, NistLRE(R.Estimates[r], M.Estimates[r]));
  const bool Wrong = M.SSEIsNoise ? MinLRE < (Tight ? 6 : 1)
                     : Tight      ? R.SSE > M.SSE * (1 + 1E-6)
                                  : R.SSE > M.SSE * 1.01 && MinLRE < 1;
  if (!Wrong) return {};
  std::ostringstream T;
  T.precision(11);
  T << "SSE " << R.SSE << " (minimum " << M.SSE << "), correct digits of the worst estimate " << MinLRE;
  return T.str();
}

// Fits every single-predictor NIST problem with Method from both starts at precisions 1E-3 (the
// dialog's default), 1E-6, 1E-8, 1E-10 and 1E-12 with up to 5000 iterations; every claim of
// convergence must hold against the certified minimum. Runs that end otherwise say so with a
// status that is not convergence.
void NLinCheckClaims(TqxNLinMethod Method) {
  // Gauss-Newton from MGH09's start 2 ends at a true local minimum, where its step criterion is
  // met (R: BFGS and Gauss-Newton from there converge to these estimates and sum; optimHess has
  // the eigenvalues 28.8, 4.94, 0.0653, 0.0360, all positive).
  struct TLocalMinimum {
    const char* Name;
    int Start;
    TqxNLinMethod Method;
    TNLinMinimum Minimum;
  };
  const TLocalMinimum LocalMinima[] = {
      {"MGH09", 2, TqxNLinMethod::GaussNewton,
       {4.2367462647E-4, {0.2253564378, -0.4147538060, -0.0244526962, -0.1779696598}}},
  };
  // Gauss-Newton from Gauss3's start 2 falls by its 250th iteration into a cycle at SSE 9857.63
  // that it never leaves (run to 5000 iterations at every precision, with the same status): 300
  // iterations show the same in a sixteenth of the time, which counts under the sanitizers.
  struct TShortRun {
    const char* Name;
    int Start;
    TqxNLinMethod Method;
    int MaxIter;
  };
  const TShortRun ShortRuns[] = {{"Gauss3", 2, TqxNLinMethod::GaussNewton, 300}};
  const double Precisions[] = {1E-3, 1E-6, 1E-8, 1E-10, 1E-12};
  int Runs = 0, Claims = 0;
  for (const auto& C : NLinNistCases()) {
    TNistNLin P;
    if (!ReadNistNLin(C.Name, P)) QX_NIST_UNAVAILABLE();
    const auto Names = NLinParamNames(P.Certified.size());
    TqxNLinFit Fit(C.Model, C.Derivs, Names, "X", Method);
    for (int Start = 1; Start <= 2; ++Start) {
      // Lanczos1's certified sum (1.4307867721E-25) is rounding noise of its 13-digit data.
      TNLinMinimum Minimum{P.CertifiedSSE, P.Certified, std::string(C.Name) == "Lanczos1"};
      const TNLinMinimum* Local = nullptr;
      for (const auto& L : LocalMinima)
        if (C.Name == std::string(L.Name) && Start == L.Start && Method == L.Method) Local = &L.Minimum;
      int MaxIter = 5000;
      for (const auto& S : ShortRuns)
        if (C.Name == std::string(S.Name) && Start == S.Start && Method == S.Method) MaxIter = S.MaxIter;
      for (const double Precision : Precisions) {
        SCOPED_TRACE(std::string(C.Name) + " start " + std::to_string(Start) + " precision " +
                     std::to_string(Precision));
        const auto R = Fit.Fit(P.X, P.Y, Start == 1 ? P.Start1 : P.Start2, Precision, MaxIter);
        const bool Tight = Precision <= 1E-10;
        ++Runs;
        if (Local && Tight) {
          EXPECT_NEAR(R.SSE, Local->SSE, 1E-9 * Local->SSE);
        }
        if (R.Status != nlsConverged) {
          EXPECT_NE(NLinStatusText(R, Names).rfind("Convergência alcançada", 0), 0u);
          continue;
        }
        ++Claims;
        EXPECT_EQ(NLinWrongClaim(R, Local ? *Local : Minimum, Tight), "")
            << NLinStatusText(R, Names);
      }
    }
  }
  // Not passed by claiming nothing: every method converges from most starts.
  EXPECT_GT(Claims, Runs / 4) << Claims << " of " << Runs;
}

}  // namespace

// One test per method, so that the test program's processes share them out.
TEST(NLinFit, NistConvergenceClaimsOnlyAtTheMinimumGaussNewton) { NLinCheckClaims(TqxNLinMethod::GaussNewton); }
TEST(NLinFit, NistConvergenceClaimsOnlyAtTheMinimumHartley) { NLinCheckClaims(TqxNLinMethod::Hartley); }
TEST(NLinFit, NistConvergenceClaimsOnlyAtTheMinimumMarquardt) { NLinCheckClaims(TqxNLinMethod::Marquardt); }
TEST(NLinFit, NistConvergenceClaimsOnlyAtTheMinimumDud) { NLinCheckClaims(TqxNLinMethod::DUD); }

// A derivative typed with the wrong sign points every step uphill. Marquardt raises the damping
// until its steps are tiny and none lowers the sums; that is no minimum, and the status says so.
// Hartley's ten halvings fail likewise. With the right derivative both reach the least-squares
// estimate (R: Gauss-Newton iterations to convergence, b = 0.499482630342089, SSE 0.0335569116894694).
TEST(NLinFit, WrongDerivativeNeverConverges) {
  const std::vector<double> X{1, 2, 3, 4, 5}, Y{1.6, 2.8, 4.4, 7.5, 12.1};
  struct TCase {
    const char* Derivative;
    TqxNLinMethod Method;
    int Status;
  };
  const TCase Cases[] = {
      {"-X*EXP(B1*X)", TqxNLinMethod::Marquardt, nlsNoDescent},
      {"-X*EXP(B1*X)", TqxNLinMethod::Hartley, nlsNoImprovement},
      {"X*EXP(B1*X)", TqxNLinMethod::Marquardt, nlsConverged},
      {"X*EXP(B1*X)", TqxNLinMethod::Hartley, nlsConverged},
  };
  for (const auto& C : Cases)
    for (const double Precision : {1E-3, 1E-8}) {
      SCOPED_TRACE(std::string(C.Derivative) + " method " + std::to_string(static_cast<int>(C.Method)) +
                   " precision " + std::to_string(Precision));
      TqxNLinFit Fit("EXP(B1*X)", {C.Derivative}, {"B1"}, "X", C.Method);
      const auto R = Fit.Fit(X, Y, {0.3}, Precision, 50);
      EXPECT_EQ(R.Status, C.Status) << NLinStatusText(R, {"B1"});
      if (C.Status == nlsConverged) {
        EXPECT_NEAR(R.Estimates[0], 0.499482630342089, Precision * 0.5);
        EXPECT_NEAR(R.SSE, 0.0335569116894694, Precision * 0.0335569116894694);
        continue;
      }
      EXPECT_EQ(R.Estimates[0], 0.3);  // nothing better was found: the start is kept
      EXPECT_EQ(R.Iterations, 1);
    }
  TqxNLinFit Fit("EXP(B1*X)", {"-X*EXP(B1*X)"}, {"B1"}, "X", TqxNLinMethod::Marquardt);
  EXPECT_EQ(NLinStatusText(Fit.Fit(X, Y, {0.3}, 1E-3, 50), {"B1"}),
            "Convergência não alcançada: nenhum passo do método de Marquardt reduziu a soma de quadrados dos "
            "resíduos, mas as estimativas ainda não atingiram a precisão pedida (confira as derivadas)");
}

// DUD on Bennett5 from start 2 (-1500, 45, 0.85) at precision 1E-12 either reaches the certified
// estimates to 6 digits or says that it did not converge.
TEST(NLinFit, DudBennett5ReachesTheMinimumOrSaysItDidNot) {
  TNistNLin P;
  if (!ReadNistNLin("Bennett5", P)) QX_NIST_UNAVAILABLE();
  const auto Names = NLinParamNames(3);
  TqxNLinFit Fit("B1*(B2+X)**(0-1/B3)", {}, Names, "X", TqxNLinMethod::DUD);
  const auto R = Fit.Fit(P.X, P.Y, P.Start2, 1E-12, 2000);
  std::printf("Bennett5 start 2, DUD: %s, SSE %.10g, B = %.10g %.10g %.10g\n", NLinStatusText(R, Names).c_str(),
              R.SSE, R.Estimates[0], R.Estimates[1], R.Estimates[2]);
  if (R.Status == nlsConverged) {
    for (std::size_t r = 0; r < 3; ++r) EXPECT_GE(NistLRE(R.Estimates[r], P.Certified[r]), 6) << "B" << r + 1;
  } else {
    EXPECT_NE(NLinStatusText(R, Names).rfind("Convergência alcançada", 0), 0u);
  }
  // Whatever the status, the point kept is the best one the iterations saw.
  double Best = R.Steps.front().Values[1];
  for (const auto& S : R.Steps)
    if (S.Values[1] != MissValue) Best = std::min(Best, S.Values[1]);
  EXPECT_EQ(R.SSE, Best);
}

// DUD's standard errors, from differences of the model alone, agree with the certified ones to 6
// digits for every NIST problem: the fit is asked for no iteration from the certified estimates,
// so only the covariance is computed. Lanczos1 is left out: its residuals are rounding noise, and
// so is the error variance its standard errors scale with.
TEST(NLinFit, DudStandardErrorsReachSixDigits) {
  for (const auto& C : NLinNistCases()) {
    if (std::string(C.Name) == "Lanczos1") continue;
    TNistNLin P;
    if (!ReadNistNLin(C.Name, P)) QX_NIST_UNAVAILABLE();
    const auto Names = NLinParamNames(P.Certified.size());
    TqxNLinFit Fit(C.Model, {}, Names, "X", TqxNLinMethod::DUD);
    const auto R = Fit.Fit(P.X, P.Y, P.Certified, 1, 0);
    ASSERT_EQ(R.Status, nlsConverged) << C.Name << ": " << NLinStatusText(R, Names);
    for (std::size_t r = 0; r < P.Certified.size(); ++r)
      EXPECT_GE(NistLRE(R.StdErrors[r], P.CertifiedSD[r]), 6) << C.Name << " B" << r + 1 << ": " << R.StdErrors[r];
  }
}

// DUD moves a parameter that starts at 0 (DanWood from (1, 0)).
TEST(NLinFit, DudMovesParameterStartingAtZero) {
  TNistNLin P;
  if (!ReadNistNLin("DanWood", P)) QX_NIST_UNAVAILABLE();
  TqxNLinFit Fit("B1*X**B2", {}, NLinParamNames(2), "X", TqxNLinMethod::DUD);
  const auto R = Fit.Fit(P.X, P.Y, {1, 0}, 1E-10, 1);
  ASSERT_GE(R.Steps.size(), 2u);
  EXPECT_EQ(R.Steps[1].Name, "Passo_1_0");
  EXPECT_NE(R.Steps[1].Values[3], 0.0);  // EPS, SQRes, B1, B2
}

// The model text's refusals, each with the message the user reads.
TEST(NLinFit, ModelCheckMessages) {
  auto D = qxfix::NumericDataSet("D", {{"Y", {1, 2, 3}}, {"X", {1, 2, 3}}, {"Z", {3, 2, 1}}});
  auto G = std::make_unique<TqxQualitative>("G", "", 15);
  G->AddLevel("a");
  D->AppendCol(std::move(G));
  struct TCase {
    const char* Model;
    std::vector<std::string> Params;
    const char* Message;
  };
  const TCase Cases[] = {
      {"  ", {"A"}, "Definição do modelo é obrigatória"},
      {"A*EXP(B*X)", {"A", "B"}, "Variável dependente não definida no modelo"},
      {"Y = A*EXP(B*X)", {"A", "B"}, "Use ~ entre a variável dependente e a expressão (por exemplo y ~ a*exp(-b*x))"},
      {"Y ~ A*EXP(B*X)", {"A", "B", "C"}, "Parâmetro C não utilizado no modelo"},
      {"Y ~ A*X + B*Z", {"A", "B"}, "Existe mais de uma variável no modelo"},
      {"Y ~ A*EXP(B*Y)", {"A", "B"}, "Variável independente igual à variável dependente"},
      {"Y ~ A*W", {"A"}, "Variável W não existe no conjunto de dados"},
      {"Y ~ A*G", {"A"}, "A variável G não é do tipo numérica"},
      {"Y ~ A*EXP(B)", {"A", "B"}, "Ausência da variável independente no modelo"},
      {"G ~ A*X", {"A"}, "Variável dependente do tipo Fator"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Model);
    try {
      NLinCheckModel(C.Model, C.Params, *D);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  // Letter case is ignored for parameters and function names.
  const auto M = NLinCheckModel(" Y ~ a*exp(-b*X) ", {"A", "B"}, *D);
  EXPECT_EQ(M.Dependent, "Y");
  EXPECT_EQ(M.Expression, "a*exp(-b*X)");
  EXPECT_EQ(M.Independent, "X");
}

// The parameter grid's row check: function names and other rows compared ignoring case, on add
// and on edit alike (the row being edited excluded).
TEST(NLinFit, ParameterRowCheck) {
  auto D = qxfix::NumericDataSet("D", {{"Y", {1, 2}}, {"X", {1, 2}}});
  const std::vector<std::string> Grid{"A", "B"};
  struct TCase {
    const char* Name;
    const char* Value;
    const char* Deriv;
    bool UsesDerivs;
    int Edited;
    const char* Message;
  };
  const TCase Cases[] = {
      {"1A", "1", "X", true, -1, "Identificador Inválido --> < 1A >"},
      {"exp", "1", "X", true, -1, "Erro: Nome do parametro igual a nome de função."},
      {"Exp", "1", "X", true, -1, "Erro: Nome do parametro igual a nome de função."},
      {"x", "1", "X", true, -1, "Erro: Nome do parametro igual a nome de variável (coluna)."},
      {"a", "1", "X", true, -1, "Erro: Parâmetro já existe."},
      {"a", "1", "X", true, 1, "Erro: Parâmetro já existe."},   // renaming B to A
      {"A", "1", "X", true, 0, ""},                              // A edited keeps its name
      {"C", "1,5x", "X", true, -1, "Erro: Valor inicial não é um número válido."},
      {"C", "1.5", "  ", true, -1, "Erro: Derivada não definida."},
      {"C", "1.5", "", false, -1, ""},                           // DUD needs no derivative
  };
  for (const auto& C : Cases)
    EXPECT_EQ(NLinCheckParameter(C.Name, C.Value, C.Deriv, C.UsesDerivs, Grid, C.Edited, *D), C.Message) << C.Name;
}

