/*
 * Derives new data sets from a data set's numeric columns and factor codes, and writes a cross
 * table as XML. Filling fits one-predictor equations per incomplete column, ranks them in a small
 * data set, then reads them back from there to predict the gaps. Standardising makes two passes
 * per column, moments first and rewriting second. The multivariate table turns eigenvalues into
 * statistics, approximate F values and tail probabilities. The cross table takes its column layout
 * from the level combinations, so both must number combinations alike, the last factor varying
 * fastest.
 */
#include "qxDerivedData.h"

#include <cmath>
#include <string>

#include "qxConstTypes.h"
#include "qxDataPrepSupport.h"
#include "qxDataSet.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"
#include "qxXMLWriter.h"

namespace {

// Narrows an extended-precision result to the stored type; infinity, NaN and a value too large for
// a double become MissValue, so they reach a cell as missing.
double Finite(long double X) { return std::isfinite(static_cast<double>(X)) ? static_cast<double>(X) : MissValue; }

// ---- Regression equations -----------------------------------------------------------------------

// The columns of an equation data set.
enum : int { ecLinear = 1, ecSlope, ecDet, ecStdDev, ecObs, ecCondition };

// Builds an empty equation table. The order in which columns are added must match the ec constants
// and the array in EquationRow, since both address cells by position. "Nao" is added before "Sim"
// so that the codes 0 and 1 mean refused and accepted.
std::unique_ptr<TqxDataSet> EquationShell(const std::string& Name) {
  auto E = std::make_unique<TqxDataSet>(Name);
  E->SetMLab("Equações de regressão utilizadas no preenchimento de " + Name);
  TqxDSStructure& S = E->GetStruct();
  S.AddNumeric("Coef_Linear", "Coeficiente linear da equação de regressão", 15, 8);
  S.AddNumeric("Coef_Angular", "Declividade da equação de regressão", 15, 8);
  S.AddNumeric("Coef_Det", "Coeficiente de determinação entre as variáveis", 15, 8);
  S.AddNumeric("Desv_Padrao", "Desvio padrão das observações", 15, 8);
  S.AddNumeric("Num_Obs", "Número de observações válidas", 15, 8);
  auto* C = static_cast<TqxFactor*>(S.AddQualitative("Condicao", "Condição da equação para participar da estimação", 15));
  C->AddLevel("Nao");
  C->AddLevel("Sim");
  return E;
}

// The equation row of y on x over the rows where both are present; nullptr below 3 such rows.
std::unique_ptr<TqxDFVec> EquationRow(const TqxDataSet& DS, int Y, int X, int MinObs, double MinR2) {
  // Means and sums of squares are updated in one pass. The deviations are taken from the means
  // before the current row enters them, and the factor (n - 1) / n corrects for that. With x = 1
  // then 3, the first row adds 0 to Sxx; the second has Dx = 2 and F = 0.5, so Sxx = 2, the sum of
  // squares about the mean 2.
  int n = 0;
  long double Mx = 0, My = 0, Sxx = 0, Syy = 0, Sxy = 0;
  for (int i = 1; i <= DS.GetNRows(); ++i) {
    const double x = DS.Get(i, X), y = DS.Get(i, Y);
    if (IsMissValue(x) || IsMissValue(y)) continue;
    ++n;
    const long double Dx = x - Mx, Dy = y - My, F = static_cast<long double>(n - 1) / n;
    Mx += Dx / n;
    My += Dy / n;
    Sxx += F * Dx * Dx;
    Syy += F * Dy * Dy;
    Sxy += F * Dx * Dy;
  }
  // At least 3 rows keep the residual divisor n - 2 at 1 or more.
  if (n < 3) return nullptr;
  double Slope = MissValue, Linear = MissValue, Det = MissValue, StdDev = MissValue;
  // A constant predictor leaves slope, intercept, Det and deviation missing. A constant response
  // leaves just Det missing, which is enough to refuse the equation.
  if (Sxx > 0) {
    const long double B = Sxy / Sxx, Explained = B * B * Sxx;
    Slope = Finite(B);
    Linear = Finite(My - B * Mx);
    if (Syy > 0) Det = Finite(Explained / Syy);
    // Rounding can leave the residual sum a little below zero.
    StdDev = Finite(std::sqrt(std::max(0.0L, (Syy - Explained) / (n - 2))));
  }
  const bool Accept = n >= MinObs && !IsMissValue(Det) && !IsMissValue(Slope) && Det >= MinR2;
  auto Row = TqxDFVec::CreateFromArray({Linear, Slope, Det, StdDev, static_cast<double>(n), Accept ? 1.0 : 0.0});
  // The row carries the predictor's column name; FillMissingByRegression finds the predictor again
  // through it after sorting has changed the row order.
  Row->Name = DS.GetCol(X)->GetName();
  return Row;
}

// ---- Multivariate tests -------------------------------------------------------------------------

struct TTestRow {
  // Written as the row name of the result table.
  const char* Name;
  double Value = MissValue, F = MissValue, NumDF = MissValue, DenDF = MissValue;
  // Code of the "Tipo" level: 0 exact, 1 approximate, 2 bound. It must follow the order in which
  // MultivariateTestTable adds those levels.
  int Kind = 0;
};

// Upper tail probability of F, or MissValue when an argument is missing, a degree of freedom is
// not positive, F is negative, or the distribution function reports a bad parameter or a point
// outside its support.
double UpperF(double F, double NumDF, double DenDF) {
  if (IsMissValue(F) || IsMissValue(NumDF) || IsMissValue(DenDF) || !(NumDF > 0) || !(DenDF > 0) || F < 0)
    return MissValue;
  std::uint16_t Status = 0;
  const double P = FDistProb(F, NumDF, DenDF, TqxTail::Upper, Status);
  if (Status == qxpsBadParameter || Status == qxpsOutsideSupport || !std::isfinite(P)) return MissValue;
  return P;
}

}  // namespace

std::unique_ptr<TqxDataSet> FillMissingByRegression(const TqxDataSet& DataSet, const TqxLIVec& Columns, int MinObs,
                                                    double MinR2, TqxAddNoise AddNoise,
                                                    std::unique_ptr<TqxDataSets>& Equations,
                                                    std::unique_ptr<TqxMissingLists>& MissingLists) {
  // The column check comes before any work, and the two output pointers are assigned at the very
  // end, so an exception on the way leaves the caller's pointers as they were.
  RequireNumericColumns(DataSet, Columns);
  std::unique_ptr<TqxDataSet> R = DataSet.CopyCols(Columns);
  R->SetName(DataSet.GetName() + "_LR");
  auto Lists = std::make_unique<TqxMissingLists>();
  auto Eqs = std::make_unique<TqxDataSets>();
  std::unique_ptr<TqxNormal01> Noise;
  if (AddNoise == TqxAddNoise::Yes) Noise = std::make_unique<TqxNormal01>();

  const int K = Columns.GetLen();
  for (int k = 1; k <= K; ++k) {
    const int Y = Columns.GetInt(k);
    // Element 1 is reserved for the count and row numbers follow from element 2. With rows 4 and 9
    // missing the list becomes {2, 4, 9}; once row 4 is filled it reads {2, -4, 9}.
    auto List = std::make_unique<TqxLIVec>(1);
    List->Name = DataSet.GetCol(Y)->GetName();
    for (int i = 1; i <= R->GetNRows(); ++i)
      if (IsMissValue(R->Get(i, k))) List->Append(i);
    List->SetInt(1, List->GetLen() - 1);
    const int Missing = List->GetInt(1);
    if (Missing > 0) {
      std::unique_ptr<TqxDataSet> Eq = EquationShell(DataSet.GetCol(Y)->GetName());
      for (int k2 = 1; k2 <= K; ++k2)
        if (Columns.GetInt(k2) != Y)
          if (auto Row = EquationRow(DataSet, Y, Columns.GetInt(k2), MinObs, MinR2)) Eq->Add(std::move(Row));
      // Direction 0 sorts descending, so the equation with the highest coefficient of
      // determination is tried first.
      TqxLIVec Keys(1), Directions(1);
      Keys.SetInt(1, ecDet);
      Directions.SetInt(1, 0);
      Eq->SortRows(Keys, Directions);

      int Left = Missing;
      for (int e = 1; e <= Eq->GetNRows() && Left > 0; ++e) {
        // Skipped rather than ending the loop: an equation can rank high yet be refused for having
        // fewer than MinObs rows, while a lower one is acceptable.
        if (Eq->Get(e, ecCondition) != 1.0) continue;
        const int X = DataSet.GetStruct().IndexOf(Eq->GetRowName(e));
        const double A = Eq->Get(e, ecLinear), B = Eq->Get(e, ecSlope), Sd = Eq->Get(e, ecStdDev);
        for (int m = 2; m <= List->GetLen() && Left > 0; ++m) {
          const int Row = List->GetInt(m);
          // A negative entry was already filled by a better equation and must keep that value.
          if (Row < 0) continue;
          // Predictors are read from the source data set, not from R, so a filled value is not
          // used to predict another and the order of Columns does not affect the equations.
          const double x = DataSet.Get(Row, X);
          if (IsMissValue(x)) continue;
          long double Value = static_cast<long double>(A) + static_cast<long double>(B) * x;
          // One deviate is drawn per predicted value; a missing deviate leaves the plain
          // prediction. With A = 1, B = 2, x = 3, Sd = 0.5 and Z = -1 the cell gets 7 - 0.5 = 6.5.
          if (Noise) {
            const double Z = Noise->NextValue();
            if (!IsMissValue(Z)) Value += static_cast<long double>(Sd) * Z;
          }
          // An overflowing prediction leaves the row unfilled and still positive in the list, so
          // the next equation may try it.
          if (!std::isfinite(static_cast<double>(Value))) continue;
          R->Set(Row, k, static_cast<double>(Value));
          // Negating the entry and lowering Left go together with the write to R: the sign marks
          // the row as done, and Left ends both loops once nothing is missing.
          List->SetInt(m, -Row);
          --Left;
        }
      }
      Eqs->Add(std::move(Eq));
    }
    Lists->push_back(std::move(List));
  }
  Equations = std::move(Eqs);
  MissingLists = std::move(Lists);
  return R;
}

// Mode and columns are checked before anything is cloned or changed. The result is null when the
// work is done in place.
std::unique_ptr<TqxDataSet> StandardizeColumns(TqxDataSet& DataSet, const TqxLIVec& Columns, int Mode,
                                               TqxOnCopy OnCopy) {
  if (Mode < 0 || Mode > 2) throw ERangeError("Modo de padronização inválido <" + std::to_string(Mode) + ">");
  RequireNumericColumns(DataSet, Columns);
  std::unique_ptr<TqxDataSet> Copy;
  if (OnCopy == TqxOnCopy::Yes) Copy = DataSet.Clone();
  TqxDataSet& DS = Copy ? *Copy : DataSet;
  for (int k = 1; k <= Columns.GetLen(); ++k) {
    const int J = Columns.GetInt(k);
    // The moments must be complete before the second loop overwrites the column they come from.
    TqxRunningMoments M;
    for (int i = 1; i <= DS.GetNRows(); ++i)
      if (!IsMissValue(DS.Get(i, J))) M.Add(DS.Get(i, J));
    // Fewer than two values give a deviation of 0, which the modes dividing by it treat as
    // undefined.
    const long double Sd = M.Count > 1 ? std::sqrt(M.SS / (M.Count - 1)) : 0.0L;
    for (int i = 1; i <= DS.GetNRows(); ++i) {
      const double X = DS.Get(i, J);
      if (IsMissValue(X)) continue;
      long double Y = 0;
      bool Defined = false;
      // For 2, 4, 6 (mean 4, deviation 2) mode 0 gives -1, 0, 1, mode 1 gives 1, 2, 3 and mode 2
      // gives 50, 100, 150. The quotient is computed even for a zero divisor, but Defined then
      // discards it.
      switch (Mode) {
        case 0: Defined = Sd > 0, Y = (X - M.Mean) / Sd; break;
        case 1: Defined = Sd > 0, Y = X / Sd; break;
        default: Defined = M.Mean != 0, Y = 100 * X / M.Mean; break;
      }
      DS.Set(i, J, Defined ? Finite(Y) : MissValue);
    }
  }
  return Copy;
}

std::unique_ptr<TqxDataSet> MultivariateTestTable(const TqxVec& Eigenvalues, int S, double V,
                                                  std::pair<int, int> PCounts, std::pair<int, int> QCounts) {
  if (S < 1 || S > Eigenvalues.GetLen())
    throw ERangeError("Número de autovalores inválido <" + std::to_string(S) + ">");
  const double p = std::min(PCounts.first, PCounts.second), q = std::min(QCounts.first, QCounts.second);
  const double s = S;
  // Parameters of the Pillai and Hotelling-Lawley approximations. With p = 2, q = 3 and V = 20, m
  // = 0 and n = 8.5; for S = 2 Pillai's degrees of freedom are then 2 * 3 = 6 and 2 * 20 = 40.
  const double m = (std::fabs(p - q) - 1) / 2, n = (V - p - 1) / 2;

  // One unusable eigenvalue invalidates the whole set: the four rows are still returned with their
  // names and types, but their numbers stay MissValue.
  bool Valid = true;
  long double Lambda = 1, Pillai = 0, HL = 0;
  for (int i = 1; i <= S; ++i) {
    const long double L = Eigenvalues.Get(i);
    if (IsMissValue(static_cast<double>(L)) || !(L > -1)) {
      Valid = false;
      break;
    }
    Lambda /= 1 + L;
    Pillai += L / (1 + L);
    HL += L;
  }
  TTestRow Rows[4] = {{"Wilks"}, {"Pillai"}, {"Hot_Lawley"}, {"Roy"}};
  // Rao's F is exact for Wilks' lambda when the smaller of p and q is 1 or 2.
  Rows[0].Kind = std::min(p, q) <= 2 ? 0 : 1;
  Rows[1].Kind = Rows[2].Kind = 1;
  Rows[3].Kind = 2;
  if (Valid) {
    // Wilks' lambda through Rao's F.
    const double D = p * p + q * q - 5;
    // The fallback of 1 avoids a zero or negative divisor, as for p = 1, q = 2 where D = 0. With p
    // = 2, q = 3 and V = 20, D = 8, t = sqrt(32 / 8) = 2, r = 20, and the degrees of freedom are 6
    // and 20 * 2 - 2 = 38.
    const double t = D > 0 ? std::sqrt((p * p * q * q - 4) / D) : 1.0;
    const double r = V - (p - q + 1) / 2;
    Rows[0].Value = Finite(Lambda);
    Rows[0].NumDF = p * q;
    Rows[0].DenDF = r * t - (p * q - 2) / 2;
    const long double Root = std::pow(Lambda, 1.0L / t);
    Rows[0].F = Finite((1 - Root) / Root * Rows[0].DenDF / Rows[0].NumDF);
    // Pillai's trace.
    Rows[1].Value = Finite(Pillai);
    Rows[1].NumDF = s * (2 * m + s + 1);
    Rows[1].DenDF = s * (2 * n + s + 1);
    // The F divides by s - Pillai; when that is zero, F stays missing and so does its probability.
    if (s - Pillai != 0) Rows[1].F = Finite((2 * n + s + 1) / (2 * m + s + 1) * Pillai / (s - Pillai));
    // Hotelling-Lawley trace.
    Rows[2].Value = Finite(HL);
    Rows[2].NumDF = s * (2 * m + s + 1);
    Rows[2].DenDF = 2 * (s * n + 1);
    Rows[2].F = Finite(2 * (s * n + 1) * HL / (s * s * (2 * m + s + 1)));
    // Roy's largest root: an upper bound on F.
    const double Rmax = std::max(p, q), Theta = Eigenvalues.Get(1);
    Rows[3].Value = Theta;
    Rows[3].NumDF = Rmax;
    Rows[3].DenDF = V - Rmax + q;
    Rows[3].F = Finite(Theta * (V - Rmax + q) / Rmax);
  }

  auto T = std::make_unique<TqxDataSet>("MultEstat");
  T->SetIdentVar("Estatísticas");
  T->SetMLab("Testes Multivariados");
  TqxDSStructure& St = T->GetStruct();
  St.AddNumeric("Valor", "Valor da Estatística", 12, 7);
  St.AddNumeric("F", "Estatística F", 12, 7);
  St.AddNumeric("GL_Num", "Graus de liberdade do numerador", 6, 5);
  St.AddNumeric("GL_Den", "Graus de liberdade do denominador", 6, 5);
  St.AddNumeric("Valor_p", "Nível mínimo de significância", 11, 4);
  // The levels are added in the order of the codes 0, 1, 2 held in TTestRow::Kind.
  auto* Kind = static_cast<TqxFactor*>(St.AddQualitative("Tipo", "Tipo de aproximação para estatística", 8));
  Kind->AddLevel("Exata");
  Kind->AddLevel("Aprox");
  Kind->AddLevel("L_Sup");
  for (const TTestRow& R : Rows) {
    auto Row = TqxDFVec::CreateFromArray(
        {R.Value, R.F, R.NumDF, R.DenDF, UpperF(R.F, R.NumDF, R.DenDF), static_cast<double>(R.Kind)});
    Row->Name = R.Name;
    T->Add(std::move(Row));
  }
  return T;
}

// Numbers the combinations as a mixed-radix count whose digits are the level codes, the last
// factor being the lowest digit. WriteCrossTable computes the same number from a row's codes, so
// the two must change together.
std::unique_ptr<TqxGeneral> LevelCombinations(const TqxDataSet& DataSet, const TqxLIVec& Factors) {
  const int NF = Factors.GetLen();
  std::vector<int> Counts;
  long long Rows = 1;
  std::vector<std::string> Names;
  for (int f = 1; f <= NF; ++f) {
    const TqxFactor& F = FactorAt(DataSet, Factors.GetInt(f));
    Counts.push_back(F.LevelCount());
    Names.push_back(F.GetName());
    Rows *= F.LevelCount();
    // Testing after each factor also keeps the product far from overflowing before the next
    // multiplication.
    if (Rows > MaxMatrixRows) throw ERangeError("Número de combinações de níveis grande demais");
  }
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Rows), NF);
  M->SetName("Combinacoes");
  M->SetColNames(Names);
  for (int i = 1; i <= Rows; ++i) {
    // With 2 and 3 levels, row 5 starts from 4: 4 mod 3 = 1 for the second factor, then 4 div 3 =
    // 1 and 1 mod 2 = 1 for the first, giving codes (1, 1).
    long long Rest = i - 1;
    for (int f = NF; f >= 1; --f) {
      const int L = Counts[static_cast<std::size_t>(f - 1)];
      M->Set(i, f, static_cast<double>(Rest % L));
      Rest /= L;
    }
  }
  return M;
}

void WriteCrossTable(TqxDataSet& DataSet, const TqxLIVec& ColFactors, const TqxLIVec& RowFactors,
                     const TqxLIVec& ValueColumns, TXML_Writer& Writer) {
  // These lookups are made for their range check, so a bad position raises before the data set is
  // sorted or anything is written.
  for (int k = 1; k <= ValueColumns.GetLen(); ++k) DataSet.GetCol(ValueColumns.GetInt(k));
  for (int k = 1; k <= RowFactors.GetLen(); ++k) DataSet.GetCol(RowFactors.GetInt(k));
  const std::unique_ptr<TqxGeneral> Combos = LevelCombinations(DataSet, ColFactors);
  const int NV = ValueColumns.GetLen(), NC = Combos->GetNRows() * NV, NF = ColFactors.GetLen();
  // Sorting brings rows with equal keys together, which the run detection below relies on. Without
  // row factors the order is kept and the whole data set forms one run.
  if (RowFactors.GetLen() > 0) {
    TqxLIVec Directions(RowFactors.GetLen());
    for (int k = 1; k <= RowFactors.GetLen(); ++k) Directions.SetInt(k, 1);
    DataSet.SortRows(RowFactors, Directions);
  }
  // Layout column c (1-based) holds value column ((c - 1) mod NV) + 1 of combination (c - 1) div NV + 1.
  auto ComboOf = [&](int c) { return (c - 1) / NV + 1; };
  // With two value columns, layout columns 1 and 2 are the two values of combination 1, and column
  // 3 is the first value of combination 2.
  auto ValueOf = [&](int c) { return ValueColumns.GetInt((c - 1) % NV + 1); };

  Writer.WriteEmptyElement("br");
  Writer.BeginElementAttrs("table", {"border", "align"}, {TXMLValue(1), TXMLValue("center")});
  auto BeginRow = [&](bool Shaded) {
    if (Shaded)
      Writer.BeginElementAttrs("row", {"align", "bgColor"}, {TXMLValue("center"), TXMLValue("#eae7e6")});
    else
      Writer.BeginElementAttrs("row", {"align"}, {TXMLValue("center")});
  };
  // Header rows start with one blank per row factor so that their cells line up with the body,
  // where the row-factor levels come first.
  auto BlankCells = [&] {
    for (int k = 1; k <= RowFactors.GetLen(); ++k) Writer.WriteEmptyElement("blankCell");
  };
  // A header cell spans the run of layout columns whose combinations agree on this factor and on
  // every factor above it.
  for (int f = 1; f <= NF; ++f) {
    const TqxFactor& F = FactorAt(DataSet, ColFactors.GetInt(f));
    BeginRow(false);
    BlankCells();
    // Comparing the factors above as well keeps spans inside their parent: under a two-level
    // factor, a factor with a single level gets two cells instead of one merged cell.
    auto SameUpTo = [&](int c1, int c2) {
      for (int g = 1; g <= f; ++g)
        if (Combos->Get(ComboOf(c1), g) != Combos->Get(ComboOf(c2), g)) return false;
      return true;
    };
    // With factors of 2 and 3 levels and two value columns there are 12 layout columns: the first
    // header row has two cells spanning 6, the second six cells spanning 2.
    for (int c = 1; c <= NC;) {
      int End = c;
      while (End < NC && SameUpTo(c, End + 1)) ++End;
      Writer.WriteElementAttrs("cell", {"colspan", "bgcolor"},
                               F.GetLevel(static_cast<int>(Combos->Get(ComboOf(c), f))),
                               {TXMLValue(End - c + 1), TXMLValue("silver")});
      c = End + 1;
    }
    Writer.EndElement("row");
  }
  BeginRow(false);
  BlankCells();
  for (int c = 1; c <= NC; ++c)
    Writer.WriteElementAttrs("cell", {"bgcolor"}, DataSet.GetCol(ValueOf(c))->GetName(), {TXMLValue("silver")});
  Writer.EndElement("row");

  std::vector<const TqxFactor*> ColF;
  for (int f = 1; f <= NF; ++f) ColF.push_back(&FactorAt(DataSet, ColFactors.GetInt(f)));
  // Missing values print as ".", factors as their level text and numbers with the column's
  // precision. The factor test must precede the cast to TqxNumeric.
  auto CellText = [&](int i, int J) {
    const double X = DataSet.Get(i, J);
    if (IsMissValue(X)) return std::string(".");
    if (DataSet.GetCol(J)->IsFactor()) return DataSet.CellAsText(i, J);
    const auto* Num = static_cast<const TqxNumeric*>(DataSet.GetCol(J));
    return TrimBlanks(DataSet.GetRow(i)->GetAsStringPrec(J, Num->GetPrecision()));
  };
  auto SameRowKey = [&](int i, int j) {
    for (int k = 1; k <= RowFactors.GetLen(); ++k)
      if (DataSet.Get(i, RowFactors.GetInt(k)) != DataSet.Get(j, RowFactors.GetInt(k))) return false;
    return true;
  };
  const int N = DataSet.GetNRows();
  int TableRow = 0;
  for (int First = 1; First <= N;) {
    int Last = First;
    while (Last < N && SameRowKey(First, Last + 1)) ++Last;
    // Starts from "." so that combinations without a row in this run still take their place in the
    // table row.
    std::vector<std::string> Cells(static_cast<std::size_t>(NC), ".");
    for (int i = First; i <= Last; ++i) {
      int Combo = 0;
      bool Known = true;
      for (int f = 1; f <= NF && Known; ++f) {
        const int Code = CellLevelCode(DataSet.Get(i, ColFactors.GetInt(f)), ColF[static_cast<std::size_t>(f - 1)]->LevelCount());
        Known = Code >= 0;
        // Builds the 0-based combination number used by LevelCombinations: with 2 and 3 levels,
        // codes (1, 1) give 1 * 3 + 1 = 4, its row 5. A negative code ends the loop and the row is
        // skipped, so the spoiled number is not used as an index.
        Combo = Combo * ColF[static_cast<std::size_t>(f - 1)]->LevelCount() + Code;
      }
      if (!Known) continue;
      // Values are placed, not summed: when several rows of a run share a combination, the text of
      // the last one stands.
      for (int v = 1; v <= NV; ++v)
        Cells[static_cast<std::size_t>(Combo * NV + v - 1)] = CellText(i, ValueColumns.GetInt(v));
    }
    BeginRow(TableRow % 2 == 0);
    // The first row of the run supplies the labels, since its rows agree on the row factors.
    for (int k = 1; k <= RowFactors.GetLen(); ++k)
      Writer.WriteElementAttrs("cell", {"align", "bgcolor"}, DataSet.CellAsText(First, RowFactors.GetInt(k)),
                               {TXMLValue("left"), TXMLValue("silver")});
    for (const std::string& C : Cells) Writer.WriteElement("cell", C);
    Writer.EndElement("row");
    ++TableRow;
    First = Last + 1;
  }
  Writer.EndElement("table");
}
