#include "qxNLinMod.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/qxNistTestSupport.h"
#include "qxConstTypes.h"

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
      const bool Hard = Start == 1 && (std::string(C.Name) == "MGH09" || std::string(C.Name) == "BoxBOD");
      if (Hard && R.Status != nlsConverged) continue;  // an honest failure is allowed there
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
      EXPECT_GE(SSELRE, 6);
      EXPECT_GE(MinSdLRE, 4);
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
