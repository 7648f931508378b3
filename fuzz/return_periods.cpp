// The return periods typed in a fitting dialog: the list is read and checked, then the Gumbel and
// log-Pearson III models give their magnitudes for a fixed sample. Periods above 1 only, every probability
// inside (0, 1], and a magnitude is a number or the missing value.
#include <cmath>

#include "FuzzSupport.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMatrixKinds.h"
#include "qxProbGamma.h"
#include "qxProbGumbel.h"
#include "qxVec.h"

QX_FUZZ_TARGET(return_periods) {
  static const bool Registered = (RegisterGeneralKind(), true);
  (void)Registered;
  qxfuzz::TNoticeReset Reset;
  const std::string Text(qxfuzz::AsText(Data, Size));
  std::unique_ptr<TqxGeneral> M;
  try {
    M = ReturnPeriodsMatrix(Text);
  } catch (const Exception&) {
    return 0;
  }
  if (!M) return 0;
  qxfuzz::Check(M->GetNRows() == 1, "the periods take one row");
  for (int j = 1; j <= M->GetNCols(); ++j) qxfuzz::Check(M->Get(1, j) > 1, "a period not above 1 passed");
  if (M->GetNCols() > 1000) return 0;   // the models' work grows with the list, not its checks
  auto Sample = TqxDFVec::CreateFromArray({3.1, 4.7, 2.2, 5.9, 4.4, 3.8, 6.1, 2.9, 5.2, 4.0});
  TqxProbGumbel Gumbel;
  TqxProbLogPearson3 LogPearson;
  for (TqxProb* P : {static_cast<TqxProb*>(&Gumbel), static_cast<TqxProb*>(&LogPearson)}) {
    auto Copy = ReturnPeriodsMatrix(Text);   // each model fills a matrix of its own
    try {
      P->ReturnPeriodsMoments(*Sample, Copy.get());
    } catch (const Exception&) {
      continue;
    }
    qxfuzz::Check(Copy->GetNRows() == 4, "periods, probabilities, magnitudes and errors");
    for (int j = 1; j <= Copy->GetNCols(); ++j) {
      const double p = Copy->Get(2, j);
      // A period beyond 1E16 rounds 1 - 1/T to 1: no quantile, and the magnitude is missing.
      qxfuzz::Check(p > 0 && p <= 1, "a probability outside (0, 1]");
      if (p == 1) qxfuzz::Check(IsMissValue(Copy->Get(3, j)), "a magnitude at probability 1");
      for (int r = 3; r <= 4; ++r)
        qxfuzz::Check(IsMissValue(Copy->Get(r, j)) || std::isfinite(Copy->Get(r, j)), "a magnitude that is not finite");
    }
  }
  return 0;
}
