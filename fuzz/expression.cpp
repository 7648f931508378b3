// The expression language: the token scanner over the input's lines, then each of the first lines
// compiled and evaluated by the evaluator over a table holding a number, a vector and a matrix,
// by reference and by copy, and as a function of x for graphs.
#include <cmath>

#include "FuzzSupport.h"
#include "qxAvaliator.h"
#include "qxExpressionParser.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"
#include "qxVec.h"

namespace {

void Scan(const std::string& Text) {
  TExpressionParser P;
  P.Functions = {"ABS", "MEDIA", "SOMA"};
  P.Operators = {"E", "OU", "NAO"};
  P.Reserved = {"SE", "ENTAO"};
  std::string Line;
  for (char C : Text) {
    if (C == '\n') {
      P.Lines.push_back(Line);
      Line.clear();
    } else {
      Line += C;
    }
  }
  P.Lines.push_back(Line);
  try {
    P.Parse();
  } catch (const Exception&) {
  }
  for (int k = 0; k < P.TokenCount(); ++k) {
    TToken& T = P.GetTokenAt(k);
    qxfuzz::Check(T.Kind >= tkInteger && T.Kind <= tkLineEnd, "a token of no class");
  }
  (void)P.GetText();
}

void Check(TEvalResult& R) {
  switch (R.Kind()) {
    case vtNumeric: qxfuzz::Check(std::isfinite(R.AsFloat()), "an evaluation gave a value that is not finite"); break;
    case vtMatrix: qxfuzz::Check(R.AsMatrix() != nullptr, "a matrix result without its matrix"); break;
    case vtVector: qxfuzz::Check(R.AsVector() != nullptr, "a vector result without its vector"); break;
    default: break;
  }
}

void Evaluate(const std::string& Text, bool ByReference) {
  TAvaliator Av;
  Av.ByReference = ByReference;
  TqxTabVar& T = *Av.GetTabVar();
  T.AddNumeric("X", 2.5);
  T.AddVector("V", TqxDFVec::CreateFromArray({1, 2, 3}));
  auto M = std::make_unique<TqxGeneral>(2, 2);
  M->Set(1, 1, 4);
  M->Set(1, 2, 7);
  M->Set(2, 1, 2);
  M->Set(2, 2, 6);
  T.AddMatrix("M", std::move(M));
  try {
    Av.SetExpression(Text);
    Check(Av.Evaluate());
    Check(Av.Evaluate());   // a compiled expression evaluates again
    if (!ByReference && Av.Result().Kind() == vtMatrix) (void)Av.Result().TakeMatrix();
    if (!ByReference && Av.Result().Kind() == vtVector) (void)Av.Result().TakeVector();
  } catch (const Exception&) {
  }
}

void Graph(const std::string& Text) {
  TFunctions F;
  try {
    const int I = F.Add(Text, -1, 1, 0.5);
    for (double X : {-1.0, 0.0, 0.5}) (void)F.Evaluate(I, X);
  } catch (const Exception&) {
  }
}

}  // namespace

QX_FUZZ_TARGET(expression) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), true);
  (void)Registered;
  qxfuzz::TNoticeReset Reset;
  const std::string_view Text = qxfuzz::AsText(Data, Size);
  Scan(std::string(Text));
  std::string Lines[3];
  qxfuzz::SplitLines(Text, Lines);
  for (const std::string& L : Lines) {
    if (L.empty()) continue;
    Evaluate(L, true);
    Evaluate(L, false);
    Graph(L);
  }
  return 0;
}
