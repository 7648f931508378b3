#include "qxExploratory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "qxConstTypes.h"
#include "qxDataPrepSupport.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxNumText.h"

namespace {

// The sorted non-missing values of column J.
std::vector<double> SortedValues(const TqxDataSet& DS, int J) {
  DS.GetCol(J);
  std::vector<double> X;
  for (int i = 1; i <= DS.GetNRows(); ++i) {
    const double V = DS.Get(i, J);
    if (!IsMissValue(V)) X.push_back(V);
  }
  std::sort(X.begin(), X.end());
  return X;
}

std::string Title(const TqxDataSetCol& C) {
  std::string T = "Ramo e Folhas para " + C.GetName();
  if (!C.GetLabel().empty()) T += " - " + C.GetLabel();
  return T;
}

std::string IntText(std::int64_t N) { return std::to_string(N); }

// The worked example of the unit line: the value of 12 units.
std::string TwelveUnits(double U, int Exponent) {
  if (U >= 1) return FormatFloat(12 * U, 15, 0);
  if (Exponent == -1) return "1.2";
  return "0," + std::string(static_cast<std::size_t>(-Exponent - 2), '0') + "12";
}

// One stem line: the zone (negative lines hold (Bound - k, Bound], the others [Bound, Bound + k))
// and its leaves.
struct TStemLine {
  bool Negative;
  std::int64_t Bound;
  std::string Leaves;
  int Count = 0;
};

std::string StemLabel(const TStemLine& L, int K) {
  const std::int64_t Stem = L.Bound / 10;
  const int Digit = static_cast<int>((L.Bound < 0 ? -L.Bound : L.Bound) % 10);
  const std::string Zero = L.Negative ? "-0" : "0";
  switch (K) {
    case 5:
      return (Stem == 0 ? (L.Negative ? "-0" : "+0") : IntText(Stem)) + (Digit > 4 ? "." : "*");
    case 2: {
      static constexpr std::array<const char*, 5> Symbols{"*", "T", "F", "S", "."};
      return (Stem == 0 ? (L.Negative ? "-0" : "+0") : IntText(Stem)) + Symbols[static_cast<std::size_t>(Digit / 2)];
    }
    default:
      return Stem == 0 ? Zero : IntText(Stem);
  }
}

void StemAndLeafColumn(const TqxDataSetCol& C, const std::vector<double>& X, TqxStemValues Values,
                       std::vector<std::string>& Out) {
  Out.push_back(Title(C));
  const int n = static_cast<int>(X.size());
  if (n == 0) {
    Out.push_back("INICIO");
    Out.push_back("FIM");
    return;
  }
  auto At = [&](int i) { return X[static_cast<std::size_t>(i - 1)]; };
  // Hinges and inner fences; values equal to a fence are outside.
  const int e = (n + 1) / 2, f = e / 2;
  const double LowHinge = (At(f + 1) + At(e - f)) / 2, HighHinge = (At(n + f + 1 - e) + At(n - f)) / 2;
  const double Step = 1.5 * (HighHinge - LowHinge);
  int a = 1, b = n;
  if (Values == TqxStemValues::SetOutsideApart) {
    while (a <= n && !(At(a) > LowHinge - Step)) ++a;
    while (b >= 1 && !(At(b) < HighHinge + Step)) --b;
    // No inside value at all (hinges equal) or only one distinct one: everything is inside.
    if (a > b || At(a) == At(b)) a = 1, b = n;
  }
  const int m = b - a + 1;
  double Lo = At(a), Hi = At(b);
  std::int64_t L = TruncUp(10 * std::log10(static_cast<double>(m)));
  if (Lo == Hi) {
    Hi = Lo + 1;
    L = 1;
    // From 2^53 on, adding 1 changes nothing: there is no width to scale by, as for a value
    // that does not fit the units.
    if (Hi == Lo) throw ERangeError("Valor fora da escala do ramo e folhas");
  }
  // Scale: the leaf unit and the nice line width k (in units).
  const int Exponent = static_cast<int>(std::floor(std::log10(static_cast<long double>(Hi - Lo) / L)));
  const double U = static_cast<double>(std::pow(10.0L, Exponent));
  static constexpr std::array<int, 4> Nice{1, 2, 5, 10};
  const double Ratio = (Hi - Lo) / (static_cast<double>(L) * U);
  std::size_t Ki = 0;
  while (Ki < 3 && Nice[Ki] < Ratio) ++Ki;
  auto LineCount = [&](int K) {
    const double W = K * U;
    std::int64_t Count = TruncUp(Hi / W) - TruncUp(Lo / W) + 1;
    if (Hi == 0 || (Hi > 0 && Lo < 0)) ++Count;
    return Count;
  };
  // When even width 10 gives more lines than L (by one or two, at zero or at the ends), those
  // lines are drawn: a ten times larger unit would squeeze the display into two or three lines.
  while (Ki < 3 && LineCount(Nice[Ki]) > L) ++Ki;
  int K = Nice[Ki];
  std::vector<std::int64_t> Units(X.size());
  for (int i = 1; i <= n; ++i) Units[static_cast<std::size_t>(i - 1)] = TruncUp(At(i) / U);
  auto UnitsAt = [&](int i) { return Units[static_cast<std::size_t>(i - 1)]; };
  if (K != 10) {
    bool AllTens = true;
    for (int i = a; i <= b; ++i) AllTens = AllTens && UnitsAt(i) % 10 == 0;
    if (AllTens) K = 10;
  }

  // Each inside value's line; zeros are shared with the "-0" line when there are negative values.
  bool AnyNegative = false;
  int Zeros = 0;
  for (int i = a; i <= b; ++i) {
    AnyNegative = AnyNegative || At(i) < 0;
    if (At(i) == 0) ++Zeros;
  }
  int ZerosToNegative = AnyNegative ? Zeros / 2 : 0;
  std::vector<std::pair<bool, std::int64_t>> Place(static_cast<std::size_t>(n));
  for (int i = a; i <= b; ++i) {
    const std::int64_t Un = UnitsAt(i);
    bool Neg = At(i) < 0;
    if (At(i) == 0 && ZerosToNegative > 0) {
      Neg = true;
      --ZerosToNegative;
    }
    Place[static_cast<std::size_t>(i - 1)] = Neg ? std::make_pair(true, -((-Un) / K) * K) : std::make_pair(false, (Un / K) * K);
  }
  // The lines: the negative zone up to the line of its highest value ("-0" when positive lines
  // follow), then the positive zone from "+0" (or from its lowest line) to the highest.
  std::vector<TStemLine> Lines;
  const auto First = Place[static_cast<std::size_t>(a - 1)], Last = Place[static_cast<std::size_t>(b - 1)];
  if (First.first) {
    const std::int64_t Top = Last.first ? Last.second : 0;
    for (std::int64_t B = First.second; B <= Top; B += K) Lines.push_back({true, B, {}, 0});
  }
  if (!Last.first) {
    const std::int64_t Bottom = First.first ? 0 : First.second;
    for (std::int64_t B = Bottom; B <= Last.second; B += K) Lines.push_back({false, B, {}, 0});
  }
  for (int i = a; i <= b; ++i) {
    const auto& P = Place[static_cast<std::size_t>(i - 1)];
    auto It = std::find_if(Lines.begin(), Lines.end(),
                           [&](const TStemLine& Line) { return Line.Negative == P.first && Line.Bound == P.second; });
    const std::int64_t Base = (It->Bound / 10) * 10;
    const std::int64_t Leaf = UnitsAt(i) - Base;
    ++It->Count;
    // After 90 leaves the line is marked and its other values are not written.
    if (It->Count <= 90)
      It->Leaves += IntText(Leaf < 0 ? -Leaf : Leaf);
    else if (It->Count == 91)
      It->Leaves += "*";
  }

  Out.push_back("Para leitura, multiplique valor por " + FormatFloat(U, 9, 0) + " - Por exemplo: 1  2 representa " +
                TwelveUnits(U, Exponent));
  auto OutsideLine = [&](const char* Head, int From, int To) {
    std::string S = Head;
    for (int i = From; i <= To; ++i) S += (i > From ? ", " : "") + IntText(UnitsAt(i));
    Out.push_back(S);
  };
  if (a > 1) OutsideLine("INF: ", 1, a - 1);
  Out.push_back("INICIO");
  int Cum = a - 1;
  bool Passed = false;
  for (const TStemLine& Line : Lines) {
    const int Before = Cum;
    Cum += Line.Count;
    std::string Depth;
    if (Passed) {
      Depth = std::to_string(n - Before);
    } else if (2 * Cum == n) {
      Depth = std::to_string(Cum);
      Passed = true;
    } else if (2 * Cum >= n + 1) {
      Depth = "(" + std::to_string(Line.Count) + ")";
      Passed = true;
    } else {
      Depth = std::to_string(Cum);
    }
    Out.push_back(Depth + "    " + StemLabel(Line, K) + " " + Line.Leaves);
  }
  Out.push_back("FIM");
  if (b < n) OutsideLine("SUP: ", b + 1, n);
}

// ---- Running medians --------------------------------------------------------------------------

double Median3(double A, double B, double C) { return std::max(std::min(A, B), std::min(std::max(A, B), C)); }

// The median of a window (the mean of the two middle values for an even span).
double MedianOf(std::vector<double> W) {
  std::sort(W.begin(), W.end());
  const std::size_t h = W.size() / 2;
  return W.size() % 2 ? W[h] : (W[h - 1] + W[h]) / 2;
}

// One pass of running medians of 3 over the interior; true when a value changed.
bool RunningMedian3(std::vector<double>& V) {
  const std::vector<double> Old = V;
  bool Changed = false;
  for (std::size_t i = 1; i + 1 < V.size(); ++i) {
    V[i] = Median3(Old[i - 1], Old[i], Old[i + 1]);
    Changed = Changed || V[i] != Old[i];
  }
  return Changed;
}

void EndPointRule(std::vector<double>& V) {
  const std::size_t n = V.size();
  V[0] = Median3(V[1], V[0], 3 * V[1] - 2 * V[2]);
  V[n - 1] = Median3(V[n - 2], V[n - 1], 3 * V[n - 2] - 2 * V[n - 3]);
}

// Running medians of 3 until nothing changes, then the end-point rule. Each pass settles at least
// one more value, so n passes suffice; reaching that bound means a fault, not a slow series.
void Smooth3R(std::vector<double>& V) {
  int Passes = 0;
  while (RunningMedian3(V))
    if (++Passes > static_cast<int>(V.size()))
      throw Exception("Alisamento 3R: as medianas móveis de 3 não se estabilizaram em " + std::to_string(V.size()) +
                      " passos");
  EndPointRule(V);
}

// Splits two-point peaks and valleys; true when a value changed.
bool SplitPass(std::vector<double>& V) {
  const int n = static_cast<int>(V.size());
  const std::vector<double> Old = V;
  // 1-based, reflected outside the series: v[0] is v[3], v[n + 1] is v[n - 2].
  auto O = [&](int i) {
    if (i == 0) i = 3;
    if (i == n + 1) i = n - 2;
    return Old[static_cast<std::size_t>(i - 1)];
  };
  auto Put = [&](int i, double X) { V[static_cast<std::size_t>(i - 1)] = X; };
  for (int i = 1; i <= n - 1; ++i) {
    if (!(O(i) == O(i + 1) && (O(i) - O(i - 1)) * (O(i + 2) - O(i + 1)) < 0)) continue;
    if (i > 2) Put(i, Median3(O(i - 1), O(i), 3 * O(i - 1) - 2 * O(i - 2)));
    if (i < n - 2) Put(i + 1, Median3(O(i + 2), O(i + 1), 3 * O(i + 2) - 2 * O(i + 3)));
  }
  return V != Old;
}

void Hanning(std::vector<double>& V) {
  const std::vector<double> Old = V;
  for (std::size_t i = 1; i + 1 < V.size(); ++i) V[i] = (Old[i - 1] + 2 * Old[i] + Old[i + 1]) / 4;
}

void SmoothTwice(std::vector<double>& V, TqxSmoother Smoother, std::vector<double>& Rough) {
  auto Smooth = Smoother == TqxSmoother::S4253H ? Smooth4253H : Smooth3RSSH;
  std::vector<double> S = V;
  Smooth(S);
  std::vector<double> T(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) T[i] = V[i] - S[i];
  Smooth(T);
  Rough.resize(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) {
    const double Fit = S[i] + T[i];
    Rough[i] = V[i] - Fit;
    V[i] = Fit;
  }
}

}  // namespace

std::int64_t TruncUp(double X) {
  const long double Y = static_cast<long double>(X) * 1.000000001L;
  if (!(std::fabs(Y) < 9.2e18L)) throw ERangeError("Valor fora da escala do ramo e folhas");
  return static_cast<std::int64_t>(std::trunc(Y));
}

std::unique_ptr<std::vector<std::string>> StemAndLeaf(const TqxDataSet& DataSet, const TqxLIVec& Columns,
                                                      TqxStemValues Values) {
  auto Out = std::make_unique<std::vector<std::string>>();
  for (int k = 1; k <= Columns.GetLen(); ++k) {
    const int J = Columns.GetInt(k);
    StemAndLeafColumn(*DataSet.GetCol(J), SortedValues(DataSet, J), Values, *Out);
  }
  return Out;
}

// ---- Letter values ------------------------------------------------------------------------------

std::unique_ptr<TqxDataSet> LetterValues(const TqxDataSet& DataSet, const TqxLIVec& Columns) {
  struct TLetter {
    const char* Name;
    double Spread;
  };
  static constexpr std::array<TLetter, 5> Letters{{{"H-Quartos", 1.349},
                                                   {"E-Oitavos", 2.301},
                                                   {"D-Dec. Sextos", 3.068},
                                                   {"C-Trig. Segundos", 3.726},
                                                   {"B-Sexag. Quartos", 4.308}}};
  auto R = std::make_unique<TqxDataSet>("VL_" + DataSet.GetName());
  R->SetMLab("Valores Letra Para Variáveis do Conjunto " + DataSet.GetName());
  R->SetIdentVar("Valores_Letra");
  auto* Var = static_cast<TqxFactor*>(
      R->GetStruct().AddQualitative("Variavel", "Variáveis Especificadas para Valores Letra", 15));
  R->GetStruct().AddNumeric("Profundidade", "Profundidade do Valor Letra", 8, 5);
  R->GetStruct().AddNumeric("Inferior", "Valor Próximo ao Extremo Inferior", 8, 5);
  R->GetStruct().AddNumeric("Superior", "Valor Próximo ao Extremo Superior", 8, 5);
  R->GetStruct().AddNumeric("Media", "Média dos Limites Inferior e Superior", 8, 5);
  R->GetStruct().AddNumeric("Amplitude", "Limite Superior - Limite Inferior", 8, 5);
  R->GetStruct().AddNumeric("Disp_Gauss", "Dispersão Gaussiana", 8, 5);

  for (int k = 1; k <= Columns.GetLen(); ++k) {
    const int J = Columns.GetInt(k);
    const std::vector<double> X = SortedValues(DataSet, J);
    const int Code = Var->AddLevel(DataSet.GetCol(J)->GetName());
    auto AddRow = [&](const char* Name, double Depth, double Low, double High, double Range, double Spread) {
      auto Row = TqxDFVec::Create(7);
      Row->Name = Name;
      const bool Any = !X.empty();
      const std::array<double, 7> Cells{static_cast<double>(Code),
                                        Any ? Depth : MissValue,
                                        Any ? Low : MissValue,
                                        Any ? High : MissValue,
                                        Any ? (Low + High) / 2 : MissValue,
                                        Any ? Range : MissValue,
                                        Any && Spread > 0 ? Range / Spread : MissValue};
      for (std::size_t c = 0; c < Cells.size(); ++c) Row->Data()[c] = Cells[c];
      R->Add(std::move(Row));
    };
    const int n = static_cast<int>(X.size());
    auto At = [&](int i) { return n ? X[static_cast<std::size_t>(i - 1)] : MissValue; };
    // For an even count the lower of the two middle values is the lower one (x[n div 2 + 1] is
    // the upper middle value).
    AddRow("M-Mediana", (n + 1) / 2.0, At(n - n / 2), At(n / 2 + 1), MissValue, 0);
    double Depth = (n + 1) / 2.0;
    int c = n;
    for (std::size_t l = 0; n > 0 && l < Letters.size() && Depth > 2; ++l) {
      c = (c + 1) / 2;
      Depth = (c + 1) / 2.0;
      const int p = c / 2 + 1;
      const double Low = (At(p) + At(c - p + 1)) / 2, High = (At(n - c + p) + At(n - p + 1)) / 2;
      AddRow(Letters[l].Name, Depth, Low, High, High - Low, Letters[l].Spread);
    }
    AddRow("E-Extremos", 1, At(1), At(n), At(n) - At(1), 0);
  }
  return R;
}

// ---- Smoothing ------------------------------------------------------------------------------------

void Smooth3RSSH(std::vector<double>& V) {
  if (V.size() < 3) return;
  Smooth3R(V);
  if (SplitPass(V)) {
    Smooth3R(V);
    if (SplitPass(V)) Smooth3R(V);
  }
  Hanning(V);
}

void Smooth4253H(std::vector<double>& V) {
  const std::size_t n = V.size();
  if (n < 3) return;
  const std::vector<double> Original = V;
  if (n >= 4) {
    // Medians of 4 stored one place right of their centre, then means of 2 bring them back.
    std::vector<double> Old = V;
    V[1] = (Old[0] + Old[1]) / 2;
    for (std::size_t i = 0; i + 3 < n; ++i) V[i + 2] = MedianOf({Old[i], Old[i + 1], Old[i + 2], Old[i + 3]});
    V[n - 1] = (Old[n - 2] + Old[n - 1]) / 2;
    for (std::size_t i = 1; i + 1 < n; ++i) V[i] = (V[i] + V[i + 1]) / 2;
    V[n - 1] = Original[n - 1];
  }
  {
    std::vector<double> Old = V;
    for (std::size_t i = 0; i + 4 < n; ++i) V[i + 2] = MedianOf({Old[i], Old[i + 1], Old[i + 2], Old[i + 3], Old[i + 4]});
    V[1] = Median3(Old[0], Old[1], Old[2]);
    V[n - 2] = Median3(Old[n - 3], Old[n - 2], Old[n - 1]);
  }
  RunningMedian3(V);
  EndPointRule(V);
  Hanning(V);
}

std::unique_ptr<TqxDataSet> SmoothColumns(TqxDataSet& DataSet, int OrderCol, const TqxLIVec& Columns,
                                          TqxOrderState State, TqxSmoother Smoother) {
  const TqxDataSetCol& Order = *DataSet.GetCol(OrderCol);
  RequireNumericColumns(DataSet, Columns);
  if (State == TqxOrderState::Unsorted) {
    TqxLIVec Keys(1), Directions(1);
    Keys.SetInt(1, OrderCol);
    Directions.SetInt(1, 1);
    DataSet.SortRows(Keys, Directions);
  }
  const int NC = Columns.GetLen(), N = DataSet.GetNRows();
  auto R = std::make_unique<TqxDataSet>(DataSet.GetName() + "_Alisado");
  R->AppendCol(CloneColumn(Order));
  for (int k = 1; k <= NC; ++k) R->AppendCol(CloneColumn(*DataSet.GetCol(Columns.GetInt(k))));
  for (int k = 1; k <= NC; ++k) {
    const std::string& Name = DataSet.GetCol(Columns.GetInt(k))->GetName();
    R->GetStruct().AddNumeric(LeadingChars(Name, 4) + "_Rug", "Rugosidades para a variável " + Name, 8, 5);
  }
  for (int i = 1; i <= N; ++i) {
    auto Row = TqxDFVec::Create(1 + 2 * NC);
    Row->Name = DataSet.GetRowName(i);
    Row->Data()[0] = DataSet.Get(i, OrderCol);
    for (int k = 1; k <= NC; ++k) Row->Data()[k] = DataSet.Get(i, Columns.GetInt(k));
    R->Add(std::move(Row));
  }
  for (int k = 1; k <= NC; ++k) {
    std::vector<int> Rows;
    std::vector<double> V;
    for (int i = 1; i <= N; ++i) {
      const double X = R->Get(i, 1 + k);
      if (IsMissValue(X)) {
        R->Set(i, 1 + NC + k, MissValue);
      } else {
        Rows.push_back(i);
        V.push_back(X);
      }
    }
    std::vector<double> Rough;
    SmoothTwice(V, Smoother, Rough);
    for (std::size_t r = 0; r < Rows.size(); ++r) {
      R->Set(Rows[r], 1 + k, V[r]);
      R->Set(Rows[r], 1 + NC + k, Rough[r]);
    }
  }
  return R;
}
