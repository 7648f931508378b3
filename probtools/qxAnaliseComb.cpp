/*
 * Turns a counting technique and its inputs into one double: AnaliseCombCount checks and computes,
 * and CombinatoricsCount gives an overflow, whether raised or returned as a value that is not
 * finite, the same user message.
 */
#include "qxAnaliseComb.h"

#include <cmath>
#include <memory>
#include <vector>

#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxProbCalc.h"
#include "qxVec.h"

namespace {

double AnaliseCombCount(int Item, int N, int K, const std::string& List) {
  switch (Item) {
    case qxac::Combinations:
      if (N < K || N <= 0 || K <= 0) throw EqxProbCalcInfo("Valores incorretos para combinações");
      return Combinations(N, K);
    case qxac::Arrangements:
      if (N < K || N < 0 || K < 0) throw EqxProbCalcInfo("Valores incorretos para arranjos");
      return Permutations(N, K);
    case qxac::Permutations:
      if (N < 0) throw EqxProbCalcInfo("Valor incorreto para permutação");
      return Factorial(N);
    case qxac::Repetitions: {
      std::unique_ptr<TqxLIVec> L = StrToIndexVec(List);
      // Summed in 64 bits so that large counts do not wrap before the check. They may add up to
      // less than N: N = 5 takes 2 and 2 but refuses 3 and 3.
      long long Sum = 0;
      for (int i = 1; L && i <= L->GetLen(); ++i) Sum += L->GetAsInteger(i);
      if (N - Sum < 0) throw EqxProbCalcInfo("Valor incorreto para permutação com repetições");
      std::vector<int> Counts;
      for (int i = 1; L && i <= L->GetLen(); ++i) Counts.push_back(L->GetAsInteger(i));
      return FactorialQuotient(N, Counts);
    }
    case qxac::Possibilities: {
      std::unique_ptr<TqxLIVec> L = StrToIndexVec(List);
      // The stages multiply: 2, 3 and 4 give 24. A list without entries leaves 1.
      double R = 1;
      for (int i = 1; L && i <= L->GetLen(); ++i) R *= L->GetAsInteger(i);
      return R;
    }
    default: return 0;
  }
}

}  // namespace

double CombinatoricsCount(int Item, int N, int K, const std::string& List) {
  double R;
  try {
    R = AnaliseCombCount(Item, N, K, List);
  } catch (const EMathError&) {
    throw EqxProbCalcInfo(AnaliseCombTooLarge);
  }
  if (!std::isfinite(R) || IsMissValue(R)) throw EqxProbCalcInfo(AnaliseCombTooLarge);
  return R;
}
