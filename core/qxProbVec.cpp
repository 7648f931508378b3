/*
 * Builds the message text for range-error codes and computes lower-tail standard normal quantiles,
 * for one probability or a whole vector. Both quantile routines check the probability before
 * calling NormalQuantile and throw ERangeError with text from ProbErrorText when it fails. The
 * status NormalQuantile reports is discarded.
 */
#include "qxProbVec.h"

#include <cmath>

#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"
#include "qxNumText.h"
#include "qxVec.h"

namespace {

// The default case returns a real pointer, not null, because ProbErrorText constructs a
// std::string from the result.
const char* CodeText(std::uint16_t Code) {
  switch (Code) {
    case qxpeProbability: return "Valor de probabilidade fora da amplitude (0, 1)";
    case qxpeVariable: return "Valor da variável fora da amplitude permitida";
    case qxpeParameter: return "Valor do parâmetro inválido";
    case 2005: return "A integral I foi calculada como 1-I'";
    case 2006: return "A integral calculada como 1-I' causou perda de precisão";
    case 2007: return "Houve perda de dígitos significativos";
    case 2008: return "A integral foi calculada como 1-2I'";
    case 2011: return "Foi utilizada a aproximação normal";
    case 2014:
    case 2015: return "Foi utilizada uma aproximação";
    case 2020: return "Foi usada fórmula de Interpolação Harmônica de 3 pontos";
    case 2022:
    case 2023: return "Ponto percentual pode estar incorreto";
    default: return "";
  }
}

}  // namespace

std::string ProbErrorText(std::uint16_t Code, double Value) {
  std::string Text = CodeText(Code);
  // A value that is not a number has no text (none reaches here from the families' checks).
  if (!IsMissValue(Value) && std::isfinite(Value)) Text += "\r\rValor = " + FormatFloat(Value, 12, 7);
  return Text;
}

double CheckedNormalQuantile(double P, double Tol) {
  // Written as a negation so that NaN, for which both comparisons are false, is rejected along
  // with 0 and 1.
  if (!(P > 0.0 && P < 1.0)) throw ERangeError(ProbErrorText(qxpeProbability, P));
  std::uint16_t Status = 0;
  return NormalQuantile(P, Tol, TqxTail::Lower, Status);
}

std::unique_ptr<TqxDFVec> NormalQuantileVec(const TqxVec& V) {
  const int N = V.GetLen();
  auto R = TqxDFVec::CreateForOverwrite(N);
  double* Out = R->Data();
  // A vector of doubles is read straight from its storage, any other kind element by element.
  const auto* DF = dynamic_cast<const TqxDFVec*>(&V);
  const double* In = DF != nullptr ? DF->Data() : nullptr;
  for (int i = 0; i < N; ++i) {
    // Raw storage counts from 0 and Get from 1: i = 0 reads In[0] or V.Get(1).
    const double P = In != nullptr ? In[i] : V.Get(i + 1);
    // A missing element (-1E16) also fails here, and its message omits the value. The throw
    // releases R, so no partly filled vector escapes.
    if (!(P > 0.0 && P < 1.0)) throw ERangeError(ProbErrorText(qxpeProbability, P));
    std::uint16_t Status = 0;
    Out[i] = NormalQuantile(P, 1e-15, TqxTail::Lower, Status);
  }
  // Writes through Out bypass Set, so the flag is assigned by hand.
  R->Modified = N > 0;  // as element-wise Set leaves it
  return R;
}
