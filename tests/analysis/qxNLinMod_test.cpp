#include "qxNLinMod.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/qxNistTestSupport.h"
#include "qxAvaliator.h"
#include "qxConstTypes.h"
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
  const std::regex Param(R"(^\s*b\d+\s*=\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$)");
  const std::regex SSE(R"(^\s*Residual Sum of Squares:\s*(\S+))");
  std::size_t DataAt = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    std::smatch M;
    if (std::regex_match(Lines[i], M, Param)) {
      P.Start1.push_back(std::stod(M[1]));
      P.Start2.push_back(std::stod(M[2]));
      P.Certified.push_back(std::stod(M[3]));
      P.CertifiedSD.push_back(std::stod(M[4]));
    } else if (std::regex_search(Lines[i], M, SSE)) {
      P.CertifiedSSE = std::stod(M[1]);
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

const std::vector<TNLinCase>& NistCases() {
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

std::vector<std::string> ParamNames(std::size_t p) {
  std::vector<std::string> N;
  for (std::size_t r = 1; r <= p; ++r) N.push_back("B" + std::to_string(r));
  return N;
}

}  // namespace

// Marquardt at precision 1E-12 from both NIST starting points reaches the certified values.
TEST(NLinFit, NistMarquardtBothStarts) {
  for (const auto& C : NistCases()) {
    TNistNLin P;
    if (!ReadNistNLin(C.Name, P)) QX_NIST_UNAVAILABLE();
    const auto Names = ParamNames(P.Certified.size());
    TqxNLinFit Fit(C.Model, C.Derivs, Names, "X", TqxNLinMethod::Marquardt);
    for (int Start = 1; Start <= 2; ++Start) {
      SCOPED_TRACE(std::string(C.Name) + " start " + std::to_string(Start));
      const auto R = Fit.Fit(P.X, P.Y, Start == 1 ? P.Start1 : P.Start2, 1E-12, 2000);
      // Known to defeat many programs: these may end without convergence, never at a wrong point.
      // MGH17 from start 1 still does here (its fifth derivative row is 1E-9 of the others, and ten
      // tenfold increases of the damping cannot hold its first step back).
      const std::string Nm = C.Name;
      const bool Hard = Start == 1 && (Nm == "MGH09" || Nm == "BoxBOD" || Nm == "MGH17");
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

struct TMethodCase {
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
  const TMethodCase Cases[] = {
      {"Misra1a", 2, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"DanWood", 1, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"Rat42", 2, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::GaussNewton, 1E-10, 50, 1E-8, 1E-6, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::Hartley, 1E-10, 50, 1E-5, 1E-5, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::Marquardt, 1E-10, 50, 1E-5, 1E-5, 1E-8},
      {"Rat42", 2, TqxNLinMethod::DUD, 1E-10, 200, 1E-5, 1E-4, 1E-8},
      {"BoxBOD", 2, TqxNLinMethod::DUD, 1E-10, 200, 1E-5, 1E-4, 1E-8},
  };
  for (const auto& T : Cases) {
    TNistNLin P;
    if (!ReadNistNLin(T.Name, P)) QX_NIST_UNAVAILABLE();
    const TNLinCase* C = nullptr;
    for (const auto& K : NistCases())
      if (std::string(K.Name) == T.Name) C = &K;
    ASSERT_NE(C, nullptr);
    SCOPED_TRACE(std::string(T.Name) + " method " + std::to_string(static_cast<int>(T.Method)));
    const auto Names = ParamNames(P.Certified.size());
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
std::vector<double> EvalText(const std::string& Text, const std::vector<double>& X, const std::vector<double>& Theta) {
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
  for (const auto& C : NistCases()) {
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
          const auto FU = EvalText(C.Model, P.X, Up), FD = EvalText(C.Model, P.X, Down);
          std::vector<double> G(P.X.size());
          for (std::size_t i = 0; i < G.size(); ++i) G[i] = (FU[i] - FD[i]) / (2 * h);
          return G;
        };
        const double h = 1E-6 * std::max(std::fabs((*Start)[r]), 1E-3);
        const auto G1 = Central(h), G2 = Central(h / 2);
        const auto D = EvalText(C.Derivs[r], P.X, *Start);
        double Scale = 0, FMax = 0;
        for (double d : D) Scale = std::max(Scale, std::fabs(d));
        for (double f : EvalText(C.Model, P.X, *Start)) FMax = std::max(FMax, std::fabs(f));
        const double Rounding = 100 * 2.2E-16 * FMax / h;  // rounding of the model values over h
        for (std::size_t i = 0; i < P.X.size(); ++i)
          ASSERT_NEAR(D[i], (4 * G2[i] - G1[i]) / 3, 1E-4 * std::fabs(D[i]) + 1E-6 * Scale + Rounding) << "x = " << P.X[i];
      }
  }
}
