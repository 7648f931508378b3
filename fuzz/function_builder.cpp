// The function builder's four texts (expression, lower and upper limits, step), one per line,
// compiled into a function list and drawn as the functions chart does: a refusal is an Exception,
// never a crash, a hang on a tiny step or a drawn value that is not finite.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "qxAvaliator.h"
#include "qxChartDocument.h"
#include "qxGraficos.h"
#include "qxNumText.h"

QX_FUZZ_TARGET(function_builder) {
  qxfuzz::TNoticeReset Reset;
  std::string Texts[4];
  qxfuzz::SplitLines(qxfuzz::AsText(Data, Size), Texts);
  double Limits[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    if (!TryParseFloat(Texts[k + 1], Limits[k]) && !TryParseFloat(Texts[k + 1], Limits[k], ',')) return 0;
  TFunctions Functions;
  try {
    Functions.Add(Texts[0], Limits[0], Limits[1], Limits[2]);
    auto Doc = PlotFunctions(Functions, {Texts[0]});
    for (const auto& S : Doc->Chart.Series) {
      qxfuzz::Check(static_cast<long long>(S.Points.size()) <= qxMaxFunctionPoints + 1, "more points than the limit");
      for (std::size_t K = 0; K < S.Points.size(); ++K)
        if (!S.IsNull(K)) qxfuzz::Check(std::isfinite(S.Points[K].X) && std::isfinite(S.Points[K].Y), "a drawn point that is not finite");
    }
  } catch (const Exception&) {
  }
  return 0;
}
