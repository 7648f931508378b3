#pragma once
// Term lists filled as the linear-model analyses fill them, shared by the term and ANOVA tests.
#include <memory>
#include <string>
#include <vector>

#include "qxTerms.h"
#include "qxVec.h"

struct TTermSpec {
  std::string Name;
  std::vector<double> SS;   // one per response
  double DF;
  bool Random = false;
  double Coef = 0.0;
  TBits Factors = {};
};

// The terms in order (the residual and the total last), with SS, DF and MS = SS / DF.
inline std::unique_ptr<TqxTermList> MakeTermList(const std::vector<TTermSpec>& Specs) {
  auto L = std::make_unique<TqxTermList>();
  for (const TTermSpec& S : Specs) {
    auto T = std::make_unique<TqxTerm>();
    T->SetSS(TqxDFVec::CreateFromArray(S.SS));
    T->DF = S.DF;
    std::vector<double> MS;
    for (double X : S.SS) MS.push_back(X / S.DF);
    T->MS = TqxDFVec::CreateFromArray(MS);
    T->Random = S.Random;
    T->Coef = S.Coef;
    T->Factors = S.Factors;
    L->AddTerm(S.Name, std::move(T));
  }
  return L;
}

// A fixed, B random, A.B random of a balanced design with a = 3, b = 4, n = 2: coefficients
// bn = 8, an = 6, n = 2; MS (DF) A 40 (2), B 20 (3), A.B 5 (6), residual 2 (12).
inline std::unique_ptr<TqxTermList> MixedTwoFactorList() {
  return MakeTermList({{"A", {80}, 2, false, 8, {true, false}},
                       {"B", {60}, 3, true, 6, {false, true}},
                       {"A.B", {30}, 6, true, 2, {true, true}},
                       {"RESIDUO", {24}, 12, true, 1, {}},
                       {"TOTAL", {194}, 23}});
}
