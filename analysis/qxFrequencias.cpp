/*
 * Builds frequency tables for the columns of a data set, one-way or crossed, with the chi-square
 * and association statistics of the crossed ones. The TqxFreq constructor does the whole run: it
 * checks the request, splits the data into groups unless the data set's own columns will do, and
 * makes one table per item and group. Cells are first turned into level codes, the codes are
 * counted, and the counts become a data set with relative frequencies. A crossed table travels
 * with its TqxCrossTotals, and the matrices and statistics read both, so the two must come from
 * the same count. Each result is printed first and then handed to the store step, which takes
 * ownership of it.
 */
#include "qxFrequencias.h"

#include <algorithm>
#include <cmath>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGlibText.h"
#include "qxNotifier.h"
#include "qxVec.h"

namespace {

// Cell (I, J) read where it lies (a cell beyond a short row raises, as Get does).
double FreqCell(const TqxDataSet& D, int I, int J) {
  return J <= D.RowLength(I) ? D.RowNumbers(I)[J - 1] : D.Get(I, J);
}

std::vector<std::string> FreqItems(const std::string& TablesText) { return Split(TrimBlanks(TablesText), " "); }

std::unique_ptr<TqxGeneral> FreqNewMatrix(int NRows, int NCols, const std::string& Name, const std::string& Label) {
  auto M = std::make_unique<TqxGeneral>(NRows, NCols);
  M->SetName(Name);
  M->SetMLab(Label);
  return M;
}

// The counts of a crossed table as an r x c array (A major).
struct TFreqCounts {
  // Cell (i, j), both from 0, lies at i * C + j: in a 2 x 3 table, cell (1, 2) is element 5.
  int R = 0, C = 0;
  std::vector<double> N;
  double At(int i, int j) const { return N[static_cast<std::size_t>(i * C + j)]; }
};

// Takes the table's size from the totals and the counts from column 3 of Cross. This relies on the
// row order FreqPairTable writes, with the second factor varying fastest and a row for every pair,
// empty pairs included.
TFreqCounts FreqCountsOf(const TqxDataSet& Cross, const TqxCrossTotals& Totals) {
  TFreqCounts K;
  K.R = static_cast<int>(Totals.RowTotals.size());
  K.C = static_cast<int>(Totals.ColumnTotals.size());
  K.N.resize(static_cast<std::size_t>(K.R) * static_cast<std::size_t>(K.C));
  for (int k = 0; k < K.R * K.C; ++k) K.N[static_cast<std::size_t>(k)] = Cross.Get(k + 1, 3);
  return K;
}

std::vector<std::string> FreqLevelNames(const TqxDataSet& Cross, int Column) {
  return FreqFactor(Cross, Column).GetLevels();
}

// Row names are set as they are, while column names go through MakeIdentifier first. Both lists
// must follow the order of the matrix's rows and columns.
void FreqNameRowsCols(TqxGeneral& M, const std::vector<std::string>& Rows, const std::vector<std::string>& Cols) {
  for (std::size_t i = 0; i < Rows.size(); ++i) M.SetRowName(static_cast<int>(i) + 1, Rows[i]);
  std::vector<std::string> Names;
  for (const std::string& C : Cols) Names.push_back(MakeIdentifier(C));
  M.SetColNames(Names);
}


}  // namespace

// ---- parsing and input checks -----------------------------------------------------------------

int ParseCrossDefinition(const std::string& Item, std::string& A, std::string& B) {
  // The whole item is folded to upper case, so "cruz(sexo;idade)" gives A = "SEXO" and B =
  // "IDADE". Later lookups of these names must therefore ignore letter case.
  const std::string Up = UpperFold(TrimBlanks(Item));
  // Only "CRUZ(" opens a crossed item: a name such as CRUZAMENTO is a one-way table.
  if (Up.rfind("CRUZ(", 0) != 0) return 0;
  const std::string Inner = Up.substr(5);
  std::string Left, Right;
  // The closing bracket must be the last character. It is cut off before the split, so that it
  // does not end up in the second name.
  if (Inner.empty() || Inner.back() != ')' || SplitAtFirst(U';', Left, Right, true, Inner.substr(0, Inner.size() - 1)) == 0)
    throw Exception(FreqBadCrossPrefix + Item);
  // Both sides need a name, and a second ';' is refused because only two-way crossings exist:
  // "CRUZ(A;B;C)" would leave "B;C" on the right.
  if (Left.empty() || Right.empty() || Right.find(';') != std::string::npos) throw Exception(FreqBadCrossPrefix + Item);
  // A and B are written only on success. After a return of 0 or an exception they still hold what
  // the caller had in them.
  A = Left;
  B = Right;
  return 1;
}

// Gives the message for the first problem found, or an empty string when the request can run.
// Syntax is checked in a pass of its own, so the second parse below, which stands outside the try,
// meets only items that have already parsed.
std::string FreqInputError(const std::string& TablesText, const std::string& WeightText,
                           const std::vector<std::string>& GroupNames) {
  if (TrimBlanks(TablesText).empty()) return FreqNoTablesMessage;
  try {
    std::string A, B;
    for (const std::string& Item : FreqItems(TablesText)) ParseCrossDefinition(Item, A, B);
  } catch (const Exception& E) {
    return E.Message();
  }
  // A group or weight variable named among the tables (a whole name, letter case ignored; a mere
  // substring such as "x" inside "xy" is another variable). An empty weight never counts.
  std::vector<std::string> Names;
  for (const std::string& Item : FreqItems(TablesText)) {
    std::string A, B;
    // A crossed item puts forward both of its variables, so a group variable is caught on either
    // side of the ';'.
    if (ParseCrossDefinition(Item, A, B) == 1) Names.insert(Names.end(), {A, B});
    else Names.push_back(Item);
  }
  std::vector<std::string> Reserved;
  for (const std::string& G : GroupNames) Reserved.push_back(TrimBlanks(G));
  // Only the target part of the weight text is compared, the same part Run later uses to find the
  // weight column.
  Reserved.push_back(TrimBlanks(AssignTarget(WeightText)));
  for (const std::string& R : Reserved)
    for (const std::string& N : Names)
      if (!R.empty() && SameTextFold(N, R)) return FreqGroupOrWeightMessage;
  return {};
}

namespace {

// The value table of the values V of column Src (see BuildValueFrequencyTable).
std::unique_ptr<TqxDataSet> FreqValueTable(const TqxDataSetCol& Src, std::vector<double> V) {
  const int n = static_cast<int>(V.size());
  // Equal numbers are indistinguishable, so the order of ties does not matter here.
  std::sort(V.begin(), V.end());
  // Each pair holds a distinct value and its count. After the sort, equal values are neighbours,
  // so comparing with the last pair is enough: 2, 2, 5 gives (2, 2) and (5, 1).
  std::vector<std::pair<double, double>> Rows;
  for (double x : V) {
    if (!Rows.empty() && FloatEquals(x, Rows.back().first)) Rows.back().second += 1;
    else Rows.emplace_back(x, 1.0);
  }
  auto T = std::make_unique<TqxDataSet>("FreqVal");
  T->SetMLab("Tabela de frequencias por valor para " + Src.GetName());
  if (Src.IsFactor()) {
    // A factor's cells are level codes, so the value column is cloned from the source and keeps
    // its level names. A numeric column gets a plain number column instead.
    std::unique_ptr<TqxDataSetCol> C = CloneColumn(Src);
    C->SetLabel("Valores distintos da variável");
    T->AppendCol(std::move(C));
  } else {
    T->AppendCol(FreqNumCol(Src.GetName(), "Valores distintos da variável", 15, 8));
  }
  T->AppendCol(FreqNumCol("Freq", "Frequência do valor", 8, 7));
  T->AppendCol(FreqNumCol("F_Relat", "Frequência relativa do valor", 8, 5));
  T->AppendCol(FreqNumCol("F_Acum", "Frequência acumulada", 8, 5));
  T->AppendCol(FreqNumCol("FR_Acum", "Frequência relativa acumulada", 8, 5));
  T->SetRowCount(static_cast<int>(Rows.size()));
  double Acum = 0;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const int i = static_cast<int>(r) + 1;
    // The running sum is taken before the row is written, so the cumulative columns include the
    // row's own count. For 2, 2, 5 the rows read 2, 0.667, 2, 0.667 and 1, 0.333, 3, 1.
    Acum += Rows[r].second;
    T->Set(i, 1, Rows[r].first);
    T->Set(i, 2, Rows[r].second);
    T->Set(i, 3, Rows[r].second / n);
    T->Set(i, 4, Acum);
    T->Set(i, 5, Acum / n);
  }
  return T;
}

}  // namespace

std::unique_ptr<TqxDataSet> BuildValueFrequencyTable(int Column, const TqxDataSet& DataSet) {
  const int n = DataSet.GetNRows();
  // The relative frequencies divide by the number of rows, so an empty data set is refused before
  // the table is built.
  if (n == 0) throw Exception(FreqEmptyDataMessage);
  std::vector<double> V;
  V.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) V.push_back(DataSet.Get(i, Column));
  return FreqValueTable(*DataSet.GetCol(Column), std::move(V));
}

// ---- crossed tables ---------------------------------------------------------------------------

namespace {

// The counts of the pairs of codes of rows 1..n (A major) with the totals; CodeA(i), CodeB(i):
// row i's codes (-1 for none), Weight(i) its weight.
template <class TCodeA, class TCodeB, class TWeight>
std::vector<double> FreqCountPairs(int n, int R, int C, TCodeA CodeA, TCodeB CodeB, TWeight Weight,
                                   TqxCrossTotals& Totals) {
  // Starts from fresh totals, so whatever the caller's object held before is dropped. The three
  // kinds of total grow in the same step as the cell, which keeps them equal to the sums of the
  // counts returned.
  Totals = TqxCrossTotals{};
  Totals.RowTotals.assign(static_cast<std::size_t>(R), 0.0);
  Totals.ColumnTotals.assign(static_cast<std::size_t>(C), 0.0);
  std::vector<double> Freq(static_cast<std::size_t>(R) * static_cast<std::size_t>(C), 0.0);
  for (int i = 1; i <= n; ++i) {
    const int a = CodeA(i);
    const int b = CodeB(i);
    const double w = Weight(i);
    // A row without a level has no pair: it cannot be placed in the table.
    if (a < 0 || b < 0 || w == 0) continue;
    Freq[static_cast<std::size_t>(a * C + b)] += w;
    Totals.RowTotals[static_cast<std::size_t>(a)] += w;
    Totals.ColumnTotals[static_cast<std::size_t>(b)] += w;
    Totals.Total += w;
  }
  return Freq;
}

// The crossed table of factors FA and FB from its counts (see BuildCrossTable).
std::unique_ptr<TqxDataSet> FreqPairTable(const TqxFactor& FA, const TqxFactor& FB, const std::vector<double>& Freq,
                                          const TqxCrossTotals& Totals) {
  const int R = FA.LevelCount(), C = FB.LevelCount();
  const std::string A = FA.GetName(), B = FB.GetName();
  auto T = std::make_unique<TqxDataSet>("C_" + A + "_" + B);
  T->SetMLab("Tabela de Frequências para " + A + " x " + B);
  // The clones bring the levels of both factors along. FreqLevelNames later reads the row and
  // column names of the matrices from these two columns.
  T->AppendCol(CloneColumn(FA));
  T->AppendCol(CloneColumn(FB));
  T->AppendCol(FreqNumCol("Freq", "Frequência Absoluta", 13, 7));
  T->AppendCol(FreqNumCol("FR_Lin", "Frequência Relativa para " + A, 10, 4));
  T->AppendCol(FreqNumCol("FR_Col", "Frequência Relativa para " + B, 10, 4));
  T->AppendCol(FreqNumCol("FR_Tot", "Frequência Relativa Total", 10, 4));
  // Every pair of levels gets a row, also one that never occurs, because FreqCountsOf finds a cell
  // by its position alone.
  T->SetRowCount(R * C);
  for (int a = 0; a < R; ++a)
    for (int b = 0; b < C; ++b) {
      // With C = 3, the pair (1, 2) goes to row 1 * 3 + 2 + 1 = 6. Changing this order would break
      // the functions that rebuild the matrix from the table.
      const int Row = a * C + b + 1;
      const double f = Freq[static_cast<std::size_t>(Row - 1)];
      T->Set(Row, 1, a);
      T->Set(Row, 2, b);
      T->Set(Row, 3, f);
      // The same count is divided by three bases: the total of its A level, the total of its B
      // level and the grand total. With counts 10, 20 / 30, 40, the first cell gives 10/30, 10/40
      // and 10/100.
      T->Set(Row, 4, FreqDiv(f, Totals.RowTotals[static_cast<std::size_t>(a)]));
      T->Set(Row, 5, FreqDiv(f, Totals.ColumnTotals[static_cast<std::size_t>(b)]));
      T->Set(Row, 6, FreqDiv(f, Totals.Total));
    }
  return T;
}

}  // namespace

// Both columns must be factors already. CellLevelCode gives a negative code to a cell without a
// level and FreqCountPairs leaves such a row out, so a caller who wants those rows counted has to
// run MissingToLevel first, as Run does.
std::unique_ptr<TqxDataSet> BuildCrossTable(int ColumnA, int ColumnB, int WeightColumn, TqxCrossTotals& Totals,
                                            const TqxDataSet& DataSet) {
  const TqxFactor& FA = FreqFactor(DataSet, ColumnA);
  const TqxFactor& FB = FreqFactor(DataSet, ColumnB);
  const int R = FA.LevelCount(), C = FB.LevelCount();
  const std::vector<double> Freq = FreqCountPairs(
      DataSet.GetNRows(), R, C, [&](int i) { return CellLevelCode(DataSet.Get(i, ColumnA), R); },
      [&](int i) { return CellLevelCode(DataSet.Get(i, ColumnB), C); },
      [&](int i) { return FreqRowWeight(DataSet, i, WeightColumn); }, Totals);
  return FreqPairTable(FA, FB, Freq, Totals);
}

// Lays the counts out as a matrix with one more row and column for the totals. The margins are
// copied from Totals rather than added up again, so Totals must belong to this Cross.
std::unique_ptr<TqxGeneral> BuildFrequencyMatrix(const TqxDataSet& Cross, const TqxCrossTotals& Totals) {
  const TFreqCounts K = FreqCountsOf(Cross, Totals);
  const std::vector<std::string> A = FreqLevelNames(Cross, 1), B = FreqLevelNames(Cross, 2);
  auto M = FreqNewMatrix(K.R + 1, K.C + 1, "Freq_Assoc",
                      "Matriz de Frequências para " + Cross.GetColName(1) + " x " + Cross.GetColName(2));
  for (int i = 0; i < K.R; ++i) {
    for (int j = 0; j < K.C; ++j) M->Set(i + 1, j + 1, K.At(i, j));
    M->Set(i + 1, K.C + 1, Totals.RowTotals[static_cast<std::size_t>(i)]);
  }
  for (int j = 0; j < K.C; ++j) M->Set(K.R + 1, j + 1, Totals.ColumnTotals[static_cast<std::size_t>(j)]);
  M->Set(K.R + 1, K.C + 1, Totals.Total);
  std::vector<std::string> Rows = A, Cols = B;
  Rows.push_back("Total");
  Cols.push_back("Total");
  FreqNameRowsCols(*M, Rows, Cols);
  return M;
}

// Rebuilds the matrix from BuildFrequencyMatrix with three percentage rows under each count row
// and one under the totals. FreqMatrix must still have its (R + 1) x (C + 1) shape, because its
// rows are copied by position.
std::unique_ptr<TqxGeneral> AddPercentageRows(const TqxGeneral& FreqMatrix, const TqxDataSet& Cross,
                                              const TqxCrossTotals& Totals) {
  const TFreqCounts K = FreqCountsOf(Cross, Totals);
  const double n = Totals.Total;
  // Four rows per level of A, plus the total row and its percentages: 2 levels give 10 rows. The
  // extra column is the row total.
  auto M = FreqNewMatrix(K.R * 4 + 2, K.C + 1, FreqMatrix.GetName(), FreqMatrix.GetMLab());
  std::vector<std::string> Rows;
  int Row = 0;
  auto CopyRow = [&](int From) {
    ++Row;
    for (int j = 1; j <= K.C + 1; ++j) M->Set(Row, j, FreqMatrix.Get(From, j));
    Rows.push_back(FreqMatrix.GetRowName(From));
  };
  for (int i = 0; i < K.R; ++i) {
    CopyRow(i + 1);
    const double Ri = Totals.RowTotals[static_cast<std::size_t>(i)];
    for (const char* Name : {"Lin %", "Col %", "Tot %"}) {
      ++Row;
      Rows.push_back(Name);
      for (int j = 0; j < K.C; ++j) {
        const double Cj = Totals.ColumnTotals[static_cast<std::size_t>(j)];
        // The first letter of the row name picks the base: L the row total, C the column total, T
        // the grand total. With counts 10, 20 / 30, 40, the first cell becomes 33.3, 25 and 10.
        const double Div = Name[0] == 'L' ? Ri : Name[0] == 'C' ? Cj : n;
        const double P = FreqDiv(K.At(i, j), Div);
        // A missing quotient is stored as MissValue and not multiplied by 100, which would turn
        // the marker into an ordinary-looking number.
        M->Set(Row, j + 1, FreqIsMissing(P) ? MissValue : 100 * P);
      }
      const double T = FreqDiv(Ri, n);
      // In the Total column only the "Tot %" row has a value, the row's share of the grand total.
      // For a row total of 30 out of 100 it is 30.
      M->Set(Row, K.C + 1, Name[0] == 'T' && !FreqIsMissing(T) ? 100 * T : MissValue);
    }
  }
  CopyRow(K.R + 1);
  ++Row;
  Rows.push_back("Total %");
  for (int j = 0; j < K.C; ++j) {
    const double P = FreqDiv(Totals.ColumnTotals[static_cast<std::size_t>(j)], n);
    M->Set(Row, j + 1, FreqIsMissing(P) ? MissValue : 100 * P);
  }
  M->Set(Row, K.C + 1, 100);
  for (std::size_t i = 0; i < Rows.size(); ++i) M->SetRowName(static_cast<int>(i) + 1, Rows[i]);
  // The names are taken over from FreqMatrix, where they have already been through MakeIdentifier.
  if (const std::vector<std::string>* Cols = FreqMatrix.GetColNames()) M->SetColNames(*Cols);
  return M;
}

// Works out expected values, residuals and the test statistics in one pass over the cells. Warning
// 1 or 2 means a row or column total was not positive; the result then comes back without any
// matrix, so callers must look at Warning before they use one. Warnings 3 to 5 come with full
// results.
TqxChiSquareResult ChiSquareStatistics(const TqxDataSet& Cross, const TqxCrossTotals& Totals) {
  TqxChiSquareResult R;
  const TFreqCounts K = FreqCountsOf(Cross, Totals);
  for (double t : Totals.RowTotals)
    if (!(t > 0)) {
      R.Warning = 1;
      return R;
    }
  for (double t : Totals.ColumnTotals)
    if (!(t > 0)) {
      R.Warning = 2;
      return R;
    }
  const double n = Totals.Total;
  const std::string Name = Cross.GetName();
  R.Expected = FreqNewMatrix(K.R, K.C, "Val_Esp", "Valores Esperados Para Tabela " + Name);
  R.Residuals = FreqNewMatrix(K.R, K.C, "Residuos", "Residuos Para Tabela " + Name);
  R.StdResiduals = FreqNewMatrix(K.R, K.C, "Res_Pad", "Residuos Padronizados Para Tabela " + Name);
  int Below5 = 0, ExpBelow1 = 0;
  long double X2 = 0, G2 = 0;
  for (int i = 0; i < K.R; ++i)
    for (int j = 0; j < K.C; ++j) {
      const double O = K.At(i, j);
      // With counts 10, 20 / 30, 40, the first cell expects 30 * 40 / 100 = 12. Its residual is -2
      // and its standardized residual is -2 / sqrt(12), about -0.577.
      const double E = Totals.RowTotals[static_cast<std::size_t>(i)] * Totals.ColumnTotals[static_cast<std::size_t>(j)] / n;
      const double Z = (O - E) / std::sqrt(E);
      R.Expected->Set(i + 1, j + 1, E);
      R.Residuals->Set(i + 1, j + 1, O - E);
      R.StdResiduals->Set(i + 1, j + 1, Z);
      X2 += static_cast<long double>(Z) * Z;
      // An empty cell adds nothing to the likelihood ratio, since O * log(O / E) tends to 0 with
      // O. Computing it would give 0 times minus infinity, a NaN that spoils the whole sum.
      if (O != 0) G2 += O * std::log(static_cast<long double>(O) / E);
      if (O < 5) ++Below5;
      if (E < 1) ++ExpBelow1;
    }
  // Code 5 stands for both conditions at once and has to be tested first, otherwise 3 would hide
  // it. WriteTable turns these codes into its messages.
  R.Warning = Below5 > 0 && ExpBelow1 > 0 ? 5 : Below5 > 0 ? 3 : ExpBelow1 > 0 ? 4 : 0;
  const std::vector<std::string> A = FreqLevelNames(Cross, 1), B = FreqLevelNames(Cross, 2);
  for (TqxGeneral* M : {R.Expected.get(), R.Residuals.get(), R.StdResiduals.get()}) FreqNameRowsCols(*M, A, B);

  // A table with a single row or column has no degrees of freedom. The statistics are still
  // written, but GL and Prob then come out as MissValue.
  const double df = static_cast<double>(K.R - 1) * (K.C - 1);
  auto Prob = [df](double X) {
    if (!(df > 0) || FreqIsMissing(X)) return MissValue;
    std::uint16_t Status = 0;
    return ChiSqrProb(X, df, TqxTail::Upper, Status);
  };
  auto GL = [df] { return df > 0 ? df : MissValue; };
  R.Stats = FreqNewMatrix(6, 3, "Estatisticas", "Estatísticas Qui Quadrado e associadas");
  R.Stats->SetColNames({"GL", "Valor", "Prob"});
  const char* RowNames[] = {"Qui Quadrado", "Qui Quadr Ajust", "Razao Verossim", "Coeficiente Phi", "Coefic. Conting",
                            "V de Cramer"};
  for (int i = 0; i < 6; ++i) R.Stats->SetRowName(i + 1, RowNames[i]);
  const double Chi = static_cast<double>(X2);
  R.Stats->Set(1, 1, GL());
  R.Stats->Set(1, 2, Chi);
  R.Stats->Set(1, 3, Prob(Chi));
  // The continuity correction exists only for 2 x 2 tables; for other sizes the row stays in place
  // with missing values, so the row numbers never shift.
  if (K.R == 2 && K.C == 2) {
    const double Diff = std::fabs(K.At(0, 0) * K.At(1, 1) - K.At(0, 1) * K.At(1, 0));
    // When Diff is at most n / 2 the correction would overshoot, so the statistic is 0. With
    // counts 10, 20 / 30, 40, Diff is 200 and n / 2 is 50, giving 100 * 150 * 150 / (30 * 70 * 40
    // * 60), about 0.446 against 0.794 uncorrected.
    const double Yates = Diff <= n / 2 ? 0
                                       : n * (Diff - n / 2) * (Diff - n / 2) /
                                             (Totals.RowTotals[0] * Totals.RowTotals[1] * Totals.ColumnTotals[0] *
                                              Totals.ColumnTotals[1]);
    R.Stats->Set(2, 1, 1);
    R.Stats->Set(2, 2, Yates);
    R.Stats->Set(2, 3, Prob(Yates));
  } else {
    for (int j = 1; j <= 3; ++j) R.Stats->Set(2, j, MissValue);
  }
  // The sum above holds half of the likelihood ratio statistic, so it is doubled here before its
  // probability is taken.
  const double G = 2 * static_cast<double>(G2);
  R.Stats->Set(3, 1, GL());
  R.Stats->Set(3, 2, G);
  R.Stats->Set(3, 3, Prob(G));
  const int MinDim = std::min(K.R - 1, K.C - 1);
  R.Stats->Set(4, 2, std::sqrt(Chi / n));
  R.Stats->Set(5, 2, std::sqrt(Chi / (n + Chi)));
  // Cramer's V divides by the smaller dimension less one, which is zero for a table with one row
  // or column; the value is then missing.
  R.Stats->Set(6, 2, MinDim > 0 ? std::sqrt(Chi / n / MinDim) : MissValue);
  for (int i = 4; i <= 6; ++i) {
    // Phi, contingency and Cramer's V are plain measures without a test, so their GL and Prob
    // cells are marked missing.
    R.Stats->Set(i, 1, MissValue);
    R.Stats->Set(i, 3, MissValue);
  }
  return R;
}

// Computes gamma, the two taus and Somers' D with their standard errors. All of them treat the
// order of the levels as meaningful, so reordering the levels of either factor changes the
// results. The pass over all pairs of cells costs (R * C) squared steps, which matters for factors
// with many levels.
std::unique_ptr<TqxGeneral> AssociationMeasures(const TqxDataSet& Cross, const TqxCrossTotals& Totals) {
  const TFreqCounts K = FreqCountsOf(Cross, Totals);
  const double n = Totals.Total;
  // Concordant (A) and discordant (D) weights of every cell.
  std::vector<long double> Acc(K.N.size(), 0), Dis(K.N.size(), 0);
  for (int i = 0; i < K.R; ++i)
    for (int j = 0; j < K.C; ++j) {
      long double a = 0, d = 0;
      for (int k = 0; k < K.R; ++k)
        for (int l = 0; l < K.C; ++l) {
          // A cell is concordant with (i, j) when it lies further on in both directions or further
          // back in both, and discordant when the directions differ. Cells in the same row or
          // column are ties and count for neither.
          if ((k > i && l > j) || (k < i && l < j)) a += K.At(k, l);
          else if ((k > i && l < j) || (k < i && l > j)) d += K.At(k, l);
        }
      Acc[static_cast<std::size_t>(i * K.C + j)] = a;
      Dis[static_cast<std::size_t>(i * K.C + j)] = d;
    }
  // P and Q see every pair from both of its ends, so they are twice the pair counts. With 10, 20 /
  // 30, 40, P is 2 * 10 * 40 = 800 and Q is 2 * 20 * 30 = 1200.
  long double P = 0, Q = 0, SumR2 = 0, SumC2 = 0;
  for (int i = 0; i < K.R; ++i)
    for (int j = 0; j < K.C; ++j) {
      P += K.At(i, j) * Acc[static_cast<std::size_t>(i * K.C + j)];
      Q += K.At(i, j) * Dis[static_cast<std::size_t>(i * K.C + j)];
    }
  for (double t : Totals.RowTotals) SumR2 += static_cast<long double>(t) * t;
  for (double t : Totals.ColumnTotals) SumC2 += static_cast<long double>(t) * t;
  const long double n2 = static_cast<long double>(n) * n;
  // Dr and Dc are the squared total less the ties within rows and within columns. For 10, 20 / 30,
  // 40 they are 4200 and 4800, and either one is zero when all the weight falls in one level.
  const long double Dr = n2 - SumR2, Dc = n2 - SumC2, w = std::sqrt(Dr * Dc);
  const int m = std::min(K.R, K.C);
  // A zero denominator gives MissValue, so a degenerate table yields missing measures instead of
  // infinities.
  auto Div = [](long double A, long double B) { return B == 0 ? MissValue : static_cast<double>(A / B); };
  // For counts 10, 20 / 30, 40, P - Q is -400: gamma is -400 / 2000 = -0.2, tau-b about -0.089,
  // tau-c -400 / 5000 = -0.08 and Somers' D about -0.095.
  const double Gamma = Div(P - Q, P + Q);
  const double TauB = Div(P - Q, w);
  const double TauC = m > 1 ? Div(P - Q, n2 * (m - 1) / m) : MissValue;
  // Dividing by Dr alone corrects for ties in the row variable only, so the measure is not
  // symmetric: it takes the column variable as the dependent one. Swapping the two factors can
  // change it.
  const double Somers = Div(P - Q, Dr);

  // Each sum collects the weighted squares for one standard error, in the order gamma, tau-b,
  // tau-c and Somers' D. The point estimates must be known first, because P, Q and TauB enter the
  // terms.
  long double SG = 0, SB = 0, SC = 0, SD = 0;
  for (int i = 0; i < K.R; ++i)
    for (int j = 0; j < K.C; ++j) {
      const long double nij = K.At(i, j);
      if (nij == 0) continue;
      const long double a = Acc[static_cast<std::size_t>(i * K.C + j)], d = Dis[static_cast<std::size_t>(i * K.C + j)];
      const long double dij = a - d;
      const long double ri = Totals.RowTotals[static_cast<std::size_t>(i)], cj = Totals.ColumnTotals[static_cast<std::size_t>(j)];
      SG += nij * (Q * a - P * d) * (Q * a - P * d);
      // MissValue is an ordinary number to the arithmetic, so a missing TauB must not enter the
      // sum. SeTauB is set to missing by the same test.
      if (!FreqIsMissing(TauB)) {
        const long double v = ri * Dc + cj * Dr;
        const long double t = 2 * w * dij + TauB * v;
        SB += nij * t * t;
      }
      SC += nij * dij * dij;
      const long double s = Dr * dij - (P - Q) * (n - ri);
      SD += nij * s * s;
    }
  // The tau-b and tau-c errors subtract two nearly equal numbers when the association is strong.
  // Rounding can push the difference slightly below zero, and the clamp keeps the square root from
  // returning NaN.
  auto Root = [](long double X) { return std::sqrt(std::max<long double>(X, 0)); };
  const double SeGamma = Div(4 * Root(SG), (P + Q) * (P + Q));
  const double SeTauB = FreqIsMissing(TauB)
                            ? MissValue
                            : Div(Root(SB - static_cast<long double>(n) * n2 * TauB * TauB * (Dr + Dc) * (Dr + Dc)), w * w);
  const double SeTauC = m > 1 ? Div(2 * m * Root(SC - (P - Q) * (P - Q) / n), (m - 1) * n2) : MissValue;
  const double SeSomers = Div(2 * Root(SD), Dr * Dr);

  auto M = FreqNewMatrix(2, 4, "Est_Ass", "Estatísticas de Associação para " + Cross.GetColName(1) + " x " + Cross.GetColName(2));
  M->SetColNames({"Gama", "Tau_Kenndall", "Tau_Stuart", "D_Sommers"});
  M->SetRowName(1, "Estatisticas");
  M->SetRowName(2, "Erros_Padroes");
  // Both arrays must keep the order of the column names set above, since the values are placed by
  // position.
  const double Row1[] = {Gamma, TauB, TauC, Somers}, Row2[] = {SeGamma, SeTauB, SeTauC, SeSomers};
  for (int j = 0; j < 4; ++j) {
    M->Set(1, j + 1, Row1[j]);
    M->Set(2, j + 1, Row2[j]);
  }
  return M;
}

// ---- recoding and vector tables ---------------------------------------------------------------

void RecodeColumn(TqxDataSet& DataSet, int Column, bool Ordered, const std::vector<TCodVar>& Rules,
                  const std::string& Label, const std::string& Name) {
  std::vector<std::string> Levels;
  std::vector<double> Codes;
  for (int i = 1; i <= DataSet.GetNRows(); ++i) {
    const double x = DataSet.Get(i, Column);
    std::string Level = "Outros";
    // Missing cells are settled before the rules are looked at, so even a catch-all rule of kind 4
    // does not reach them.
    if (FreqIsMissing(x)) {
      Level = FreqMissingLevel;
    } else {
      // The first rule that matches wins, so the order of Rules matters. Kind 1 includes both
      // limits, while kinds 2 and 3 leave the limit out: with the rules "1 to 5" and then "above
      // 3", the value 4 gets the first level. A value no rule matches stays "Outros".
      for (const TCodVar& R : Rules) {
        const bool Match = (R.Kind == 0 && x == R.V1) || (R.Kind == 1 && x >= R.V1 && x <= R.V2) ||
                           (R.Kind == 2 && x < R.V1) || (R.Kind == 3 && x > R.V1) || R.Kind == 4;
        if (Match) {
          Level = R.Level;
          break;
        }
      }
    }
    // Levels are numbered in the order the rows first show them. For a new name, At is the end of
    // the list, so its code equals the current size; this is why the code is taken before the name
    // is pushed.
    const auto At = std::find(Levels.begin(), Levels.end(), Level);
    Codes.push_back(static_cast<double>(At - Levels.begin()));
    if (At == Levels.end()) Levels.push_back(Level);
  }
  std::unique_ptr<TqxFactor> Col;
  if (Ordered) Col = std::make_unique<TqxOrdered>(Name, Label, 15);
  else Col = std::make_unique<TqxQualitative>(Name, Label, 15);
  std::vector<double> Map;
  // Map translates the local number of a level into the code AddLevel returned for it, so the two
  // numberings need not agree.
  for (const std::string& L : Levels) Map.push_back(Col->AddLevel(L));
  TqxDataSetCol* Added = DataSet.AppendCol(std::move(Col));
  // The position is looked up from the name the appended column carries, not from the Name passed
  // in.
  const int J = DataSet.GetStruct().IndexOf(Added->GetName());
  for (int i = 1; i <= DataSet.GetNRows(); ++i)
    DataSet.Set(i, J, Map[static_cast<std::size_t>(Codes[static_cast<std::size_t>(i - 1)])]);
}

std::unique_ptr<TqxDataSet> BuildVectorFrequencyTable(TqxDFVec& Vector) {
  const int n = Vector.GetLen();
  if (n == 0) throw Exception(FreqEmptyDataMessage);
  // The sort works on the caller's vector and leaves it in ascending order. The lines below depend
  // on it, reading the smallest value at position 1 and the largest at position n.
  Vector.QuickSort(true);
  // Sturges' rule, cut to a whole number, with one more class added below. For n = 100 it gives
  // 3.322 * 2 + 1 = 7.644, so k = 7 and the table has 8 classes.
  const int k = static_cast<int>(std::trunc(3.322 * std::log10(static_cast<double>(n)) + 1));
  const int c = k + 1;
  const double e = (Vector.Get(n) - Vector.Get(1)) / c;
  // Each lower limit is the one before plus the width, so a class's upper limit is the next
  // class's lower one; a value is counted in the class the limits, as the table prints them,
  // show it in.
  TFreqClasses Classes;
  Classes.ByLimits = true;
  double Lo = Vector.Get(1);
  for (int r = 1; r <= c; ++r) {
    if (r > 1) Lo += e;
    Classes.Lower.push_back(Lo);
    Classes.Widths.push_back(e);
  }
  const int LimitPrecision = 5;   // the digits the table prints its limits with
  // The lower limits and widths must be complete before Open is called, and Settle is used only
  // after it.
  Classes.Open(LimitPrecision);
  std::vector<double> Freq(static_cast<std::size_t>(c), 0.0), Limits = Classes.Lower;
  for (int i = 1; i <= n; ++i) Freq[static_cast<std::size_t>(Classes.Settle(0, Vector.Get(i)))] += 1;
  // Limits now holds all lower limits followed by all upper ones. AppendFreqLimitCols gets the
  // full set because both limit columns print from it.
  for (double L : Classes.Lower) Limits.push_back(L + e);

  auto T = std::make_unique<TqxDataSet>("Dist_Freq");
  T->SetMLab("Distribuição de Frequências " + Vector.Name);
  AppendFreqLimitCols(*T, 10, Classes.Digits, Limits);
  AppendFreqCountCols(*T, 11, 8);
  T->SetRowCount(c);
  double Acum = 0;
  for (int r = 1; r <= c; ++r) {
    const double f = Freq[static_cast<std::size_t>(r - 1)];
    Acum += f;
    T->Set(r, 1, Classes.Lower[static_cast<std::size_t>(r - 1)]);
    T->Set(r, 2, Classes.Lower[static_cast<std::size_t>(r - 1)] + e);
    T->Set(r, 3, f);
    T->Set(r, 4, f / n);
    T->Set(r, 5, Acum);
    T->Set(r, 6, Acum / n);
  }
  return T;
}

// ---- the analysis -----------------------------------------------------------------------------

namespace {

// A column of a table item coded as the tables count it: the factor that a copy of the column
// becomes (MissingToLevel for a factor, ClassifyColumn for a numeric column) and the level code
// of each of its cells (-1 for none).
struct TFreqCoded {
  std::unique_ptr<TqxFactor> Factor;
  bool Classified = false;
  int Levels = 0;      // the factor's levels before a missing level was added
  int MissCode = -1;   // the code a cell without a level gets, once that level is there
  TFreqClasses Classes;
  // The cell's code; a factor's cell without a level gives Levels while MissCode is not known.
  int Code(double X) const {
    // A numeric value goes to its class first, and the class number is then checked against the
    // factor's levels. A value no class takes gives -1 here, never the missing level.
    if (Classified) return CellLevelCode(Classes.Code(X), Factor->LevelCount());
    // Levels stays at the count from before a missing level was added, so valid codes are always 0
    // to Levels - 1. With 3 levels, a cell without a level gives 3 until MissCode is set.
    const int c = CellLevelCode(X, Levels);
    return c >= 0 ? c : MissCode >= 0 ? MissCode : Levels;
  }
  // A factor's cell without a level: the level "Valor_Perdido" joins the factor (as
  // MissingToLevel adds it) and gives those cells their code.
  void AddMissingLevel() {
    // Must run before MissCode is used for counting. The level count of the factor can grow here,
    // so arrays sized by LevelCount have to be made afterwards.
    MissCode = Factor->AddLevel(FreqMissingLevel);
    if (auto* Q = dynamic_cast<TqxQuantitative*>(Factor.get())) Q->SetLevelValue(FreqMissingLevel, MissValue);
  }
};

// Column J of Group coded; Limits gives the class limits of a numeric column. With Scan a factor's
// cells are looked at for one without a level; without, the caller counts those apart (code
// Levels) and calls AddMissingLevel when it found one.
template <class TLimits>
TFreqCoded FreqCodeColumn(const TqxDataSet& Group, int J, int Method, TLimits Limits, bool Scan) {
  TFreqCoded C;
  const TqxDataSetCol& Col = *Group.GetCol(J);
  const int n = Group.GetNRows();
  if (!Col.IsFactor()) {
    // Limits is called once for each column, so each classification works with its own vector, and
    // a null pointer stands for no given limits.
    const std::unique_ptr<TqxDFVec> L = Limits();
    C.Classes = FreqClassesOf(n, [&](int i) { return FreqCell(Group, i, J); }, Method, L.get());
    C.Factor = C.Classes.Column(Col);
    C.Classified = true;
    return C;
  }
  // The missing level is added to a copy, which leaves the group's own column as it was. The cast
  // relies on the IsFactor test above, and release hands the clone over to Factor.
  std::unique_ptr<TqxDataSetCol> Copy = CloneColumn(Col);
  C.Factor.reset(static_cast<TqxFactor*>(Copy.release()));
  C.Levels = C.Factor->LevelCount();
  if (Scan)
    for (int i = 1; i <= n; ++i)
      if (CellLevelCode(FreqCell(Group, i, J), C.Levels) < 0) {
        C.AddMissingLevel();
        break;
      }
  return C;
}

// The counts of a table item without weights, in one pass over the rows: every row counts 1 and a
// factor's cell without a level is counted apart, so whether the missing level is needed is
// known at the end. The counts are whole numbers, exact in any order of addition, so they and
// their totals are those of the row-by-row count of a coded copy. Columns Cols (one or two) of
// Group with their coded columns; Totals for two columns.
std::vector<double> FreqCountOnePass(const TqxDataSet& Group, const std::vector<int>& Cols,
                                     std::vector<TFreqCoded*> Coded, TqxCrossTotals& Totals) {
  const std::size_t K = Coded.size();
  // Codes 0..Width-1 per column: the factor's levels and one more for the cells without a level.
  std::vector<int> Width(K);
  // A factor with 2 levels gets width 3, the last code being for cells without a level. A
  // classified column needs no spare code, because its unplaced cells are negative and are
  // skipped.
  for (std::size_t k = 0; k < K; ++k)
    Width[k] = Coded[k]->Classified ? Coded[k]->Factor->LevelCount() : Coded[k]->Levels + 1;
  const int WB = K == 2 ? Width[1] : 1;
  std::vector<double> Raw(static_cast<std::size_t>(Width[0]) * static_cast<std::size_t>(WB), 0.0);
  const int n = Group.GetNRows();
  const int JA = Cols[0], JB = K == 2 ? Cols[1] : Cols[0];
  for (int i = 1; i <= n; ++i) {
    const double* X = Group.RowNumbers(i);
    const int Len = Group.RowLength(i);
    // The row pointer and length are fetched once per row and serve both columns; a cell beyond a
    // short row still goes through Get, as in FreqCell.
    const int a = Coded[0]->Code(JA <= Len ? X[JA - 1] : Group.Get(i, JA));
    const int b = K == 2 ? Coded[1]->Code(JB <= Len ? X[JB - 1] : Group.Get(i, JB)) : 0;
    // Only a classified column can give a negative code here, since a factor's cells without a
    // level receive the spare code.
    if (a < 0 || b < 0) continue;
    Raw[static_cast<std::size_t>(a) * static_cast<std::size_t>(WB) + static_cast<std::size_t>(b)] += 1;
  }
  // The missing level of each factor that had a cell without a level, and the final codes.
  std::vector<std::vector<int>> Final(K);
  for (std::size_t k = 0; k < K; ++k) {
    TFreqCoded& C = *Coded[k];
    bool Apart = false;
    // Looks for any count under the spare code, along a row of Raw for the first column and down a
    // column of Raw for the second. With widths 3 and 3, the first factor's spare cells are Raw[6]
    // to Raw[8].
    if (!C.Classified)
      for (int u = 0; u < (k == 0 ? WB : Width[0]) && !Apart; ++u)
        Apart = (k == 0 ? Raw[static_cast<std::size_t>(C.Levels) * static_cast<std::size_t>(WB) + static_cast<std::size_t>(u)]
                        : Raw[static_cast<std::size_t>(u) * static_cast<std::size_t>(WB) + static_cast<std::size_t>(C.Levels)]) > 0;
    if (Apart) C.AddMissingLevel();
    // If no cell used the spare code, its entry here is -1. It is never used as an index, because
    // the matching Raw cells are all zero and the copy below skips them.
    for (int c = 0; c < Width[k]; ++c) Final[k].push_back(C.Classified || c < C.Levels ? c : C.MissCode);
  }
  // The level counts are read again at this point because AddMissingLevel may have raised them. A
  // table thus gets its missing row or column only when some counted row needs it.
  const int R = Coded[0]->Factor->LevelCount(), Cn = K == 2 ? Coded[1]->Factor->LevelCount() : 1;
  std::vector<double> Freq(static_cast<std::size_t>(R) * static_cast<std::size_t>(Cn), 0.0);
  for (int a = 0; a < Width[0]; ++a)
    for (int b = 0; b < WB; ++b) {
      const double f = Raw[static_cast<std::size_t>(a) * static_cast<std::size_t>(WB) + static_cast<std::size_t>(b)];
      if (f == 0) continue;
      const int fa = Final[0][static_cast<std::size_t>(a)], fb = K == 2 ? Final[1][static_cast<std::size_t>(b)] : 0;
      Freq[static_cast<std::size_t>(fa) * static_cast<std::size_t>(Cn) + static_cast<std::size_t>(fb)] += f;
    }
  if (K == 2) {
    Totals = TqxCrossTotals{};
    Totals.RowTotals.assign(static_cast<std::size_t>(R), 0.0);
    Totals.ColumnTotals.assign(static_cast<std::size_t>(Cn), 0.0);
    for (int a = 0; a < R; ++a)
      for (int b = 0; b < Cn; ++b) {
        const double f = Freq[static_cast<std::size_t>(a) * static_cast<std::size_t>(Cn) + static_cast<std::size_t>(b)];
        Totals.RowTotals[static_cast<std::size_t>(a)] += f;
        Totals.ColumnTotals[static_cast<std::size_t>(b)] += f;
        Totals.Total += f;
      }
  }
  return Freq;
}

}  // namespace


// Copies the request into the members and runs the analysis at once, so the object is finished
// when the constructor returns and any exception leaves through it. Without a Sender the object
// itself is named as the sender of stored results.
TqxFreq::TqxFreq(const TqxDataSet& DataSet, const TqxStoreObjectEvent& StoreObject, const TqxOutputFactory& Output,
                 const std::vector<bool>& Options, int IntervalMethod, const std::string& LimitsText,
                 const std::string& TablesText, const std::string& WeightText, const std::string& FilterText,
                 const std::vector<std::string>& GroupNames, const void* Sender)
    : FDataSet(DataSet), FStore(StoreObject), FOptions(Options), FMethod(IntervalMethod), FLimits(LimitsText),
      FTables(TablesText), FWeight(TrimBlanks(WeightText)), FFilter(FilterText), FGroups(GroupNames),
      FSender(Sender ? Sender : this) {
  Run(Output);
}

// An option beyond the end of the list counts as off, so callers may pass a shorter vector.
bool TqxFreq::Bit(int I) const { return I >= 0 && I < static_cast<int>(FOptions.size()) && FOptions[static_cast<std::size_t>(I)]; }

// Prints an object if asked and then gives it up. Printing has to come first, because StoreOrFree
// takes the pointer; an object that is not an output block is passed on without printing.
void TqxFreq::Keep(std::unique_ptr<T_NRC_InterfacedObject> Obj, bool Print, bool Store, const std::string& Name) {
  if (Print && FOutput)
    if (const auto* Block = dynamic_cast<const IqxBXMLBlock*>(Obj.get())) FOutput->WriteObject(*Block, Name);
  StoreOrFree(std::move(Obj), Store, FStore, FSender);
}

void TqxFreq::Run(const TqxOutputFactory& OutputFactory) {
  // A request that cannot run ends with a notice instead of an exception. FRan is still unset then
  // and no output has been opened.
  if (const std::string Error = FreqInputError(FTables, FWeight, FGroups); !Error.empty()) {
    GetNotifier().info(Error);
    return;
  }
  const std::vector<std::string> Items = FreqItems(FTables);
  // Gathers every variable the tables need, the weight included, so that the split can carry them
  // all. A variable used in several items is listed once.
  std::vector<std::string> Vars;
  for (const std::string& Item : Items) {
    std::string A, B;
    if (ParseCrossDefinition(Item, A, B) == 1) {
      Vars.push_back(A);
      Vars.push_back(B);
    } else {
      Vars.push_back(Item);
    }
  }
  if (!FWeight.empty()) Vars.push_back(FWeight);
  // Without this step, items such as "X CRUZ(X;Y)" would ask for the same column twice.
  Vars = RemoveDuplicates(Vars);
  // A run that splits nothing and hands no group data set out counts from the data set's own
  // columns: its one group would be a copy of them.
  const bool InPlace = !Bit(1) && !(Bit(2) && FStore) && !UnsplitColumns(FDataSet, Vars, FGroups, FFilter).empty();
  std::unique_ptr<TqxGroupDataSets> Split;
  if (!InPlace)
    Split = std::make_unique<TqxGroupDataSets>(
        PrepareGroupedDataSets(Vars, FGroups, FFilter, FDataSet, nullptr, TqxStoreValues::No));
  const int GroupCount = InPlace ? (FDataSet.GetNRows() > 0 ? 1 : 0) : Split->Count();
  // An empty selection is refused before any output is made.
  if (GroupCount == 0) {
    GetNotifier().info(FreqNoRowsMessage);
    return;
  }
  // From here on the run counts as made. The output exists only if a factory was given, which is
  // why the writes below test FOutput.
  FRan = true;
  FOutput = OutputFactory ? OutputFactory() : nullptr;
  if (FOutput) {
    FOutput->BeginText();
    FOutput->WritePropertyValue("Conjunto de Dados:", DataSetHeaderText(FDataSet), 30, 0);
    if (!TrimBlanks(FFilter).empty()) FOutput->WritePropertyValue("Filtro:", FFilter, 30, 0);
    if (!FGroups.empty()) FOutput->WritePropertyValue("Variáveis de grupo:", CommaListText(FGroups), 30, 0);
    FOutput->WritePropertyValue("Tabelas definidas:", FTables, 30, 0);
    if (!FWeight.empty()) FOutput->WritePropertyValue("Variável Peso:", FWeight, 30, 0);
    FOutput->WriteNewLine();
    FOutput->WriteNewLine();
    FOutput->EndText();
  }

  const TqxDataSet& First = InPlace ? FDataSet : *Split->Item(0);
  // The weight's position is found in the first group and used for all of them, and it is found
  // before the loop because a group may be handed out there.
  const int WeightCol = FWeight.empty() ? -1 : FindColumn(First, TrimBlanks(AssignTarget(FWeight)));
  for (int g = 0; g < GroupCount; ++g) {
    const TqxDataSet* Group = InPlace ? &FDataSet : Split->Item(g);
    // The one group of a split of nothing has no label.
    const std::string GroupLabel = InPlace ? std::string() : Group->GetMLab();
    if (Bit(1) && FOutput) FOutput->WriteObject(*Group, Group->GetName());
    // The group may leave for the object tree: the tables are made from a copy of it.
    std::unique_ptr<TqxDataSet> Copy;
    if (Bit(2) && FStore) {
      // The copy is made before Store gives the group away, and Group then points to the copy for
      // the rest of this pass. Split exists here, since InPlace is ruled out by the same option
      // and store event.
      Copy = Group->Clone();
      Split->Store(g, FStore, FSender);
      Group = Copy.get();
    }
    for (const std::string& Item : Items) {
      int Method = FMethod;
      // Asking for given limits without giving any falls back to Sturges' rule, decided anew for
      // each item.
      if (Method == FreqLimits && TrimBlanks(FLimits).empty()) Method = FreqSturges;
      auto Find = [&](const std::string& Name) {
        const int J = FindColumn(*Group, TrimBlanks(AssignTarget(Name)));
        if (J < 1) throw Exception("Variável < " + Name + " > Desconhecida");
        return J;
      };
      // Each column classified reads its own limits.
      auto Limits = [&] { return Method == FreqLimits ? StrToDFVec(FLimits) : std::unique_ptr<TqxDFVec>(); };
      std::string A, B;
      const bool Crossed = ParseCrossDefinition(Item, A, B) == 1;
      std::vector<std::int32_t> Cols;
      if (Crossed) Cols = {Find(A), Find(B)};
      else Cols = {Find(Item)};
      // The weight goes last, which is why Work below finds it at position 3, after the two
      // crossed columns.
      if (WeightCol > 0) Cols.push_back(WeightCol);
      std::unique_ptr<TqxDataSet> Table;
      std::string RelCol;
      TqxCrossTotals Totals;
      // A column crossed with itself (or with another of the same name) is named apart in a copy:
      // that case is made as ever, from a copy of the columns.
      if (Crossed && SameTextFold(Group->GetColName(Cols[0]), Group->GetColName(Cols[1]))) {
        std::unique_ptr<TqxDataSet> Work = Group->CopyCols(*TqxLIVec::CreateFromArray(Cols));
        // Work has its own numbering: the crossed columns are 1 and 2, and the weight, if there is
        // one, is the last.
        const int W = WeightCol > 0 ? static_cast<int>(Cols.size()) : -1;
        for (int j = 1; j <= 2; ++j) {
          if (Work->GetCol(j)->IsFactor()) MissingToLevel(*Work, j);
          else ClassifyColumn(*Work, j, Method, Limits().get());
        }
        Table = BuildCrossTable(1, 2, W, Totals, *Work);
        RelCol = "FR_Tot";
      } else {
        // The counts straight from the group's cells, as the tables of a copy of the columns
        // coded by MissingToLevel or ClassifyColumn would give them.
        const int n = Group->GetNRows();
        auto Weight = [&](int i) { return WeightCol > 0 ? FreqWeightOf(FreqCell(*Group, i, WeightCol)) : 1.0; };
        const int J = Cols[0];
        // Without weights every count is a whole number: one pass counts them.
        const bool OnePass = WeightCol < 1;
        if (Crossed) {
          // The scan for missing cells is left out when one pass counts, because FreqCountOnePass
          // finds them itself. The weighted count needs the missing level in place beforehand,
          // since it sizes its arrays from LevelCount.
          TFreqCoded CA = FreqCodeColumn(*Group, J, Method, Limits, !OnePass);
          TFreqCoded CB = FreqCodeColumn(*Group, Cols[1], Method, Limits, !OnePass);
          const std::vector<double> Freq =
              OnePass ? FreqCountOnePass(*Group, {J, Cols[1]}, {&CA, &CB}, Totals)
                      : FreqCountPairs(
                            n, CA.Factor->LevelCount(), CB.Factor->LevelCount(),
                            [&](int i) { return CA.Code(FreqCell(*Group, i, J)); },
                            [&](int i) { return CB.Code(FreqCell(*Group, i, Cols[1])); }, Weight, Totals);
          Table = FreqPairTable(*CA.Factor, *CB.Factor, Freq, Totals);
          RelCol = "FR_Tot";
        } else if (Bit(18) || Bit(19)) {
          if (n == 0) throw Exception(FreqEmptyDataMessage);
          std::vector<double> V(static_cast<std::size_t>(n));
          for (int i = 1; i <= n; ++i) V[static_cast<std::size_t>(i - 1)] = FreqCell(*Group, i, J);
          // The table by value works on the raw cells, so a numeric column is not classified here
          // and each distinct number gets its own row.
          Table = FreqValueTable(*Group->GetCol(J), std::move(V));
          RelCol = "F_Relat";
        } else {
          TFreqCoded C = FreqCodeColumn(*Group, J, Method, Limits, !OnePass);
          if (n == 0) throw Exception(FreqEmptyDataMessage);
          double Sum = 0;
          std::vector<double> Freq;
          if (OnePass) {
            TqxCrossTotals Unused;
            Freq = FreqCountOnePass(*Group, {J}, {&C}, Unused);
            // The one-pass count fills totals only for two columns, so the sum of a one-way table
            // is added up here.
            for (double f : Freq) Sum += f;
          } else {
            Freq = FreqCountLevels(
                n, C.Factor->LevelCount(), [&](int i) { return C.Code(FreqCell(*Group, i, J)); }, Weight, Sum);
          }
          // Only a classified column has class widths; for a factor a null pointer is passed on.
          const std::unique_ptr<TqxDFVec> Widths = C.Classified ? TqxDFVec::CreateFromArray(C.Classes.Widths) : nullptr;
          Table = FreqLevelTable(*C.Factor, Freq, Sum, Widths.get(), C.Classified);
          RelCol = "Fq_Rel";
        }
      }
      // The label is added before the histogram and the table are written, so both are made from
      // the table with its group named.
      if (!GroupLabel.empty()) Table->SetMLab(Table->GetMLab() + " - " + GroupLabel);
      if (Bit(17)) {
        // Written as a block; with a store event the window goes to the object tree, which owns
        // it from then on; otherwise the handle frees it here.
        std::unique_ptr<IqxChartWindow> Window = GetChartBuilder().PlotHistogram(*Table, Table->GetColName(1), {RelCol});
        if (Window) {
          Window->SetCaption("Histograma: " + Table->GetName());
          if (FOutput) FOutput->WriteObject(Window->AsBlock());
          if (FStore) Window->AddToTree();
        }
      }
      // Comes last because it takes the table over; the histogram above still needed it.
      WriteTable(Crossed, std::move(Table), Totals);
    }
  }
}

// Prints and stores one finished table and, for a crossed one, the matrices the options ask for.
// Everything derived from the table is computed before the table is handed to StoreOrFree, since
// it may not be used after that.
void TqxFreq::WriteTable(bool Crossed, std::unique_ptr<TqxDataSet> Table, const TqxCrossTotals& Totals) {
  if ((Bit(3) || Bit(18)) && FOutput) FOutput->WriteObject(*Table, Table->GetName());
  if (!Crossed) {
    StoreOrFree(std::move(Table), Bit(4) || Bit(19), FStore, FSender);
    return;
  }
  TqxChiSquareResult Chi;
  const bool WithChi = Bit(7) || Bit(8);
  // One option for the statistics is enough to run the test. The expected values and residuals
  // come from the same call, so their own options have an effect only when option 7 or 8 is on.
  if (WithChi) Chi = ChiSquareStatistics(*Table, Totals);
  if (Chi.Warning != 0 && FOutput) {
    static const char* const Texts[] = {"Ocorrência de algum total de linha <= 0",
                                        "Ocorrência de algum total de coluna <= 0",
                                        "Ocorrência de freqüência(s) observada(s) < 5",
                                        "Obs.: Ocorrência de freqüência esperada < 1"};
    FOutput->BeginText();
    if (Chi.Warning == 5) {
      FOutput->WriteText("Ocorrência de freqüência(s) observada(s) < 5");
      FOutput->WriteText("Ocorrência de freqüência(s) esperada(s) < 1");
    } else {
      // Warnings 1 to 4 match the texts in order, so warning 1 reads Texts[0]. Code 5 has no entry
      // of its own and is handled above with two lines.
      FOutput->WriteText(Texts[Chi.Warning - 1]);
    }
    FOutput->EndText();
  }
  std::unique_ptr<TqxGeneral> Matrix = BuildFrequencyMatrix(*Table, Totals);
  std::unique_ptr<TqxGeneral> Assoc;
  if (Bit(15) || Bit(16)) Assoc = AssociationMeasures(*Table, Totals);
  // The plain matrix is the source of the rows copied into the larger one and is released only
  // once the new one is complete.
  if (Bit(5) || Bit(6)) Matrix = AddPercentageRows(*Matrix, *Table, Totals);
  StoreOrFree(std::move(Table), Bit(4), FStore, FSender);
  Keep(std::move(Matrix), Bit(5), Bit(6), "Freq_Assoc");
  if (Assoc) Keep(std::move(Assoc), Bit(15), Bit(16), "Est_Ass");
  // Warnings 1 and 2 mean the calculation stopped before any matrix was made, so there is nothing
  // to hand out. The higher codes are remarks on small frequencies, and their results are still
  // delivered.
  if (WithChi && (Chi.Warning == 0 || Chi.Warning >= 3)) {
    Keep(std::move(Chi.Expected), Bit(9), Bit(10), "Val_Esp");
    Keep(std::move(Chi.Residuals), Bit(11), Bit(12), "Residuos");
    Keep(std::move(Chi.StdResiduals), Bit(13), Bit(14), "Res_Pad");
    Keep(std::move(Chi.Stats), Bit(7), Bit(8), "Estatisticas");
  }
}
