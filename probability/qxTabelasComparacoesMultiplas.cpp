/*
 * Fills two matrices of critical values for comparing means, one row per pair of residual degrees
 * of freedom and significance level. Both builders get an empty, labelled matrix from NewTable,
 * then walk the degrees in the outer loop and the levels in the inner one, with a running 1-based
 * row counter. Columns 1 and 2 hold the pair, and the value for a range of P means goes to column
 * P + 1.
 */
#include "qxTabelasComparacoesMultiplas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qxAmplitudeEstudentizada.h"
#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxMath.h"
#include "qxVec.h"

namespace {

// The empty table: name, label, print format and the column names.
std::unique_ptr<TqxGeneral> NewTable(int NRows, int A, const char* Name, const char* Label, const char* Prefix) {
  // A + 1 columns are the two key columns plus one for each P from 2 to A, so the names pushed
  // below must come to the same count: A = 4 gives 5.
  auto T = std::make_unique<TqxGeneral>(NRows, A + 1);
  T->SetName(Name);
  T->SetMLab(Label);
  std::vector<std::string> Names{"GL_Res", "Alfa"};
  for (int P = 2; P <= A; ++P) Names.push_back(Prefix + std::to_string(P));
  T->SetColNames(std::move(Names));
  T->SetColWidth(10);
  T->SetPrecision(8);
  return T;
}

}  // namespace

std::unique_ptr<TqxGeneral> MakeDuncanTable(int A, const TqxDFVec& Degrees) {
  static constexpr double Levels[3] = {0.05, 0.01, 0.10};
  // With A = 1 the loop over P never runs and only the key columns remain.
  A = std::max(A, 1);
  auto T = NewTable(3 * Degrees.GetLen(), A, "Duncan", "Limites Críticos para o Teste de Amplitude Múltipla de Duncan",
                    "Amp_");
  int Row = 0;
  for (int K = 1; K <= Degrees.GetLen(); ++K) {
    const double V = Degrees.Get(K);
    for (const double Alpha : Levels) {
      ++Row;
      T->Set(Row, 1, V);
      T->Set(Row, 2, Alpha);
      for (int P = 2; P <= A; ++P) T->Set(Row, P + 1, IsMissValue(V) ? MissValue : DuncanCriticalValue(Alpha, P, V));
    }
  }
  return T;
}

std::unique_ptr<TqxGeneral> MakeTukeyTable(int A, const TqxDFVec& Degrees, const TqxDFVec& Levels) {
  A = std::max(A, 1);
  auto T = NewTable(Degrees.GetLen() * Levels.GetLen(), A, "Tab_Tukey",
                    "Limites Críticos para o Teste da Amplitude Estudentizada (Tukey)", "Trat");
  int Row = 0;
  for (int K = 1; K <= Degrees.GetLen(); ++K) {
    const double V = Degrees.Get(K);
    for (int L = 1; L <= Levels.GetLen(); ++L) {
      const double Alpha = Levels.Get(L);
      ++Row;
      T->Set(Row, 1, V);
      T->Set(Row, 2, Alpha);
      for (int P = 2; P <= A; ++P) {
        // Degrees below 1 (a missing one included) have no studentized range; the two-mean
        // shortcut would otherwise read them as the normal limit.
        double Cell = MissValue;
        if (V >= 1.0 && !IsMissValue(Alpha)) {
          std::int16_t Code = 0;
          // The level is an upper tail area, while the quantile takes the cumulative probability:
          // 0.05 asks for 0.95.
          const long double Q = StudentizedRangeQuantile(1.0L - Alpha, V, P, Code);
          if (Code == qxsrOk && std::isfinite(static_cast<double>(Q))) Cell = static_cast<double>(Q);
        }
        T->Set(Row, P + 1, Cell);
      }
    }
  }
  return T;
}
