/*
 * Compares the level means of a factor after a linear model has been fitted, by pairwise tests, by
 * contrasts or by polynomials in the level values. RunTests reads rows of text cells and hands
 * each one to CompareMeans, CompareContrasts or FitPolynomials, which turn the text into codes and
 * numbers. These share one driver that sorts the frame, cuts it into blocks by the group variables
 * and calls a numeric routine for each block and response. The matrix of means passed along holds
 * two columns per response, the mean and then its count, so response q has its mean in column 2q -
 * 1. Quantities that cannot be computed travel as MissValue and must be tested before any
 * arithmetic.
 */
#include "qxMeansTests.h"

#include <cmath>
#include <functional>

#include "SysUtilsEx.h"
#include "qxAmplitudeEstudentizada.h"
#include "qxAnalysisPattern.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxConstTypes.h"
#include "qxContrasts.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGeneral.h"
#include "qxLMManager.h"
#include "qxLevelStats.h"
#include "qxLinearModel.h"
#include "qxMath.h"
#include "qxMatrixBuild.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxTerms.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

// Infinities and NaN count as missing too, so results of a division by zero or a negative root are
// caught by the same test.
bool qxMeansMissing(double X) { return std::fabs(X - MissValue) < 1E-11 || !std::isfinite(X); }

std::unique_ptr<TqxNumeric> qxMeansCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

std::unique_ptr<TqxQualitative> qxMeansFactorCol(const std::string& Name, const std::string& Label, int Size,
                                                 const std::vector<std::string>& Levels) {
  auto C = std::make_unique<TqxQualitative>(Name, Label, static_cast<std::uint8_t>(Size));
  for (const std::string& L : Levels) C->AddLevel(L);
  return C;
}

// A table of comparisons between two level means: its first columns, both levels, both means and
// their difference.
std::unique_ptr<TqxDataSet> qxMeansPairTable(const std::string& Name, const std::string& Label,
                                             const std::string& Ident, const std::vector<std::string>& Levels) {
  auto T = std::make_unique<TqxDataSet>(Name);
  T->SetMLab(Label);
  T->SetIdentVar(Ident);
  // Both level columns receive the same list, so a level's 0-based position in Levels is its code
  // in either one. Columns appended by the callers start at position 6.
  T->AppendCol(qxMeansFactorCol("Nivel_I", "Nivel I do fator", 10, Levels));
  T->AppendCol(qxMeansFactorCol("Nivel_J", "Nivel J do fator", 10, Levels));
  T->AppendCol(qxMeansCol("Media_I", "Valor da média I", 12, 8));
  T->AppendCol(qxMeansCol("Media_J", "Valor da média J", 12, 8));
  T->AppendCol(qxMeansCol("Diferenca", "Diferença entre as médias I e J", 12, 8));
  return T;
}

// Values follow the order of the columns, and factor columns take 0-based level codes stored as
// numbers. The columns must exist before the first row is added.
void qxMeansAppendRow(TqxDataSet& T, const std::string& Name, const std::vector<double>& Values) {
  const int i = T.GetNRows() + 1;
  T.SetRowCount(i);
  T.SetRowName(i, Name);
  for (std::size_t j = 0; j < Values.size(); ++j) T.Set(i, static_cast<int>(j) + 1, Values[j]);
}

double qxMeansFTail(double F, double DF1, double DF2) {
  // A missing or negative F, or degrees of freedom that are not positive, give a missing
  // probability instead of a call to the distribution.
  if (qxMeansMissing(F) || !(DF1 > 0) || !(DF2 > 0) || F < 0) return MissValue;
  std::uint16_t Status = 0;
  return FDistProb(F, DF1, DF2, TqxTail::Upper, Status);
}

// Upper P quantile of F(DF1, DF2), tolerance 1E-10.
double qxMeansFQuantile(double P, double DF1, double DF2) {
  if (!(DF1 > 0) || !(DF2 > 0)) return MissValue;
  std::uint16_t Status = 0;
  const double Q = FDistQuantile(P, DF1, DF2, 1E-10, TqxTail::Upper, Status);
  return qxMeansMissing(Q) ? MissValue : Q;
}

// P is the lower probability here, unlike in qxMeansFQuantile, which takes the upper tail. A 5%
// test therefore passes 0.95 to this one and 0.05 to the other.
double qxMeansRange(double P, double Means, double DF) {
  std::int16_t Err = 0;
  const double Q = static_cast<double>(StudentizedRangeQuantile(P, DF, Means, Err));
  return Err != 0 || qxMeansMissing(Q) ? MissValue : Q;
}

// Multiplying MissValue would give an ordinary-looking number that later tests no longer
// recognise, hence the check on both factors.
double qxMeansTimes(double A, double B) { return qxMeansMissing(A) || qxMeansMissing(B) ? MissValue : A * B; }

std::unique_ptr<TqxGeneral> qxMeansInfo(const std::string& Label, const std::vector<std::string>& Cols,
                                        const std::vector<double>& Values) {
  auto I = std::make_unique<TqxGeneral>(1, static_cast<int>(Cols.size()));
  I->SetName("InfTeste");
  I->SetMLab(Label);
  I->SetColNames(Cols);
  I->SetRowName(1, "Valores");
  for (std::size_t j = 0; j < Values.size(); ++j) I->Set(1, static_cast<int>(j) + 1, Values[j]);
  return I;
}

void qxMeansTitles(TqxLMManager& M, const std::string& First, const std::string& Second) {
  if (!M.Output) return;
  M.Output->BeginText();
  M.Output->WriteCenteredTitle(3, First);
  M.Output->WriteCenteredTitle(3, Second);
  M.Output->EndText();
}

void qxMeansWrite(TqxLMManager& M, const IqxBXMLBlock& Obj) {
  if (M.Output) M.Output->WriteObject(Obj);
}

std::vector<std::string> qxMeansSplitGroups(const std::string& Text) {
  std::vector<std::string> R;
  std::string Piece;
  // The added blank closes the last piece. For "A, B;C" the comma ends A, the blank after it finds
  // nothing to add, the semicolon ends B and the added blank ends C. A variable name containing a
  // blank would come out as two names.
  for (char C : Text + " ") {
    if (C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == ',' || C == ';' || C == '=' || C == '\\' || C == '|') {
      if (!Piece.empty()) R.push_back(Piece);
      Piece.clear();
    } else {
      Piece += C;
    }
  }
  return R;
}

using TqxMeansStep = std::function<void(TqxGeneral& Means, int Response, double VarMedia, double GLib, double Variancia)>;

// The frame of the current group cut into blocks by the group variables; per block the level
// means of Factor and, per response, the variance of a mean and the error term.
void qxMeansForEachBlock(TqxLinearModel& Model, const std::string& Factor, const std::string& GroupVars,
                         const std::string& ErrorExpression, const TqxMeansStep& Step,
                         const std::function<void()>& Ready = {}) {
  TqxLMManager& M = Model.Manager;
  const TqxDataSet& F = M.MFrame(M.FrameIndex);
  F.GetStruct().ColByName(Factor);  // the data set's message for an unknown name
  std::unique_ptr<TqxDFVec> MS, GL;
  // MS and GL hold the error mean square and its degrees of freedom per response. They come from
  // the model and are the same for all blocks.
  Model.Terms->ErrorFromExpression(ErrorExpression, MS, GL);
  const std::vector<std::string> Groups = qxMeansSplitGroups(GroupVars);
  // Sorting brings equal group values together, so that each block is one run of rows from
  // FirstRow to LastRow. Column positions are looked up in this sorted copy because the means are
  // read from it.
  std::unique_ptr<TqxDataSet> S = SortDataSet(F, Groups, TqxSortDirection::Ascending, "");
  const int FactorCol = S->GetStruct().IndexOf(Factor);
  std::unique_ptr<TqxBlockList> Blocks = FindBlocks(*S, Groups);
  if (!Blocks) throw Exception("Variável de grupo desconhecida");
  TqxLIVec Responses(0);
  for (const std::string& R : M.Responses) Responses.Append(S->GetStruct().IndexOf(R));
  TqxLIVec GroupCols(0);
  for (const std::string& G : Groups) GroupCols.Append(S->GetStruct().IndexOf(G));
  // Ready runs once, after the names and the error term have been resolved and before any block
  // writes output, so a rejected request leaves no stray warning.
  if (Ready) Ready();
  for (const TqxRecBloco& B : *Blocks) {
    std::unique_ptr<TqxGeneral> Means = LevelMeans(*S, FactorCol, B.FirstRow, B.LastRow, Responses);
    std::unique_ptr<TqxDFVec> VM, VDF;
    // A null pointer stands for "no group variables"; otherwise the group columns go along with
    // the sorted frame.
    Model.Terms->MeanErrorVariance(Factor, Responses, VM, VDF, *S, *Means, Groups.empty() ? nullptr : &GroupCols);
    std::string Text;
    if (!Groups.empty()) {
      Text = " fixando ";
      for (std::size_t g = 0; g < Groups.size(); ++g)
        Text += (g ? "," : "") + Groups[g] + " = " + TrimBlanks(S->GetAsString(B.FirstRow, GroupCols.GetAsInteger(static_cast<int>(g) + 1)));
    }
    Means->SetName(Factor);
    Means->SetMLab(Factor + Text);
    // The same Means matrix is passed for every response of the block, so a step that reorders its
    // rows hands the new order on to the next response.
    for (int q = 1; q <= Responses.GetLen(); ++q)
      Step(*Means, q, VM->Get(q), GL->Get(q), MS->Get(q));
  }
}

// Indexed by the codes of ComparisonMethodCode; these names go to the matrix of critical values
// and differ from the displayed ones, as "LSD" does from "DMS". The order must also agree with the
// switch in PairwiseComparisons.
const char* const qxMeansCriticalNames[] = {"Duncan", "Tukey", "SNK", "LSD", "Bonferroni", "Scheffe", "", "TukeyB"};

}  // namespace

// The position in the list is the code, so "SNK" gives 2 whatever its case. An unknown name gives
// -1, which CompareMeans turns into an exception.
int ComparisonMethodCode(std::string_view Method) {
  const char* const Names[] = {"Duncan", "Tukey", "SNK", "DMS", "Bonferroni", "Scheffe", "", "Tukey B"};
  for (int k = 0; k < 8; ++k)
    if (*Names[k] && SameTextFold(Method, Names[k])) return k;
  return -1;
}

// The code is the position in this list, and Contrasts switches on it: "F" gives 2 and selects the
// t quantile there.
int ContrastMethodCode(std::string_view Method) {
  const char* const Names[] = {"Bonferroni", "Scheffe", "F", "Tukey"};
  for (int k = 0; k < 4; ++k)
    if (SameTextFold(Method, Names[k])) return k;
  return -1;
}

TqxMeansCount MeansCount(const TqxGeneral& Means, int MeanCol, double VarMedia) {
  TqxMeansCount R;
  for (int i = 1; i <= Means.GetNRows(); ++i) {
    // The count of each level stands in the column just right of its mean.
    R.Counts.push_back(Means.Get(i, MeanCol + 1));
    R.AllEqual = R.AllEqual && std::fabs(R.Counts.back() - R.Counts.front()) < 1E-11;
  }
  R.n = R.Counts.empty() ? MissValue : R.Counts.front();
  R.VarMedia = VarMedia;
  if (R.AllEqual) return R;
  long double S = 0;
  for (double x : R.Counts) S += 1.0L / x;
  // Unequal counts are replaced by their harmonic mean. Counts of 4 and 6 give 2 / (1/4 + 1/6) =
  // 4.8, below the plain mean of 5.
  R.n = static_cast<double>(static_cast<long double>(R.Counts.size()) / S);
  // The variance of a mean is rescaled from the first level's count to the harmonic one. With
  // counts 4 and 6, a variance of 3 becomes 3 * 4 / 4.8 = 2.5.
  if (const double n1 = std::trunc(R.Counts.front()); n1 > 0 && !qxMeansMissing(VarMedia)) R.VarMedia = VarMedia * n1 / R.n;
  return R;
}

// ---- Pairwise comparisons ---------------------------------------------------------------------

TqxComparisonResult PairwiseComparisons(TqxLMManager& Manager, int Method, TqxGeneral& Means, double VarMedia,
                                        double GLib, double Variancia, double Alpha, int MeanCol) {
  TqxComparisonResult Out;
  const int k = Means.GetNRows();
  const int c = MeanCol;
  if (k < 2) throw Exception("Comparações exigem ao menos dois níveis do fator");
  if (Method < 0 || Method > 7 || Method == 6) throw Exception("Método de comparação desconhecido");
  qxMeansTitles(Manager, "Comparações Pareadas de Médias de " + Means.GetMLab(), "Variável Resposta: " + Means.GetColName(c));
  // Only 10%, 5% and 1% are accepted; any other level silently becomes 5%, so 0.025 is tested as
  // 0.05. The comparison allows for rounding in the parsed value.
  if (std::fabs(Alpha - 0.05) >= 1E-11 && std::fabs(Alpha - 0.01) >= 1E-11 && std::fabs(Alpha - 0.1) >= 1E-11) Alpha = 0.05;

  const TqxMeansCount Count = MeansCount(Means, c, VarMedia);
  const std::vector<double>& Counts = Count.Counts;
  const double n = Count.n;
  // The tests use this variance, built from the harmonic count; Count.VarMedia goes only into the
  // information table.
  const double vm = Variancia / n;
  {
    const char* const Shown[] = {"Duncan", "Tukey", "SNK", "DMS", "Bonferroni", "Scheffe", "", "Tukey B"};
    auto Info = qxMeansInfo(std::string("Informações Para o Teste de ") + Shown[Method],
                            {"Variancia", "VarMedia", "GLib", "NivSig", "nObs", "VarContr"},
                            {Variancia, Count.VarMedia, GLib, Alpha, n, 2 * vm});
    qxMeansWrite(Manager, *Info);
    Out.Info = std::move(Info);
  }

  // Column p - 1 belongs to a range of p ordered means, from 2 to k. Row 1 holds the critical
  // value and row 2 the smallest difference that counts as significant.
  auto Crit = std::make_unique<TqxGeneral>(2, k - 1);
  Crit->SetName(qxMeansCriticalNames[Method]);
  Crit->SetMLab("Diferenças Mínimas Significativas a " + FormatFloat(100 * Alpha, 15, 0) + "%");
  std::vector<std::string> ColNames;
  for (int p = 2; p <= k; ++p) ColNames.push_back("Amp" + std::to_string(p));
  Crit->SetColNames(ColNames);
  Crit->SetRowName(1, "ValorCrit");
  Crit->SetRowName(2, "DMS");
  // X stays missing for Duncan, SNK and Tukey B, whose critical value changes with the number of
  // means spanned. Those methods get no table of intervals.
  double X = MissValue;  // interval multiplier
  const double Sv = std::sqrt(vm), S2v = std::sqrt(2 * vm);
  for (int p = 2; p <= k; ++p) {
    double V = MissValue, D = MissValue;
    switch (Method) {
      case 0: V = DuncanCriticalValue(Alpha, p, GLib); D = qxMeansTimes(V, Sv); break;
      // Tukey uses the range of all k means whatever p is, so every column holds the same
      // difference. SNK, in the next case, lets the range shrink with p.
      case 1: V = qxMeansRange(1 - Alpha, k, GLib); D = qxMeansTimes(V, Sv); X = V; break;
      case 2: V = qxMeansRange(1 - Alpha, p, GLib); D = qxMeansTimes(V, Sv); break;
      // The root of an F quantile with 1 degree of freedom is a two-sided t quantile. X carries an
      // extra factor of root 2 because the half-width below divides the variance by 2.
      case 3: V = std::sqrt(qxMeansFQuantile(Alpha, 1, GLib)); D = qxMeansTimes(V, S2v); X = qxMeansTimes(V, std::sqrt(2.0)); break;
      case 4:
        // The level is split over the k(k - 1)/2 pairs. With k = 4 there are 6 pairs, and 2 * 0.05
        // / (4 * 3) = 0.05 / 6, about 0.0083.
        V = std::sqrt(qxMeansFQuantile(2 * Alpha / (k * (k - 1.0)), 1, GLib));
        D = qxMeansTimes(V, S2v);
        X = qxMeansTimes(V, std::sqrt(2.0));
        break;
      case 5:
        // With k - 1 numerator degrees of freedom the bound covers every contrast of the k means,
        // not just the pairs.
        V = std::sqrt((k - 1) * qxMeansFQuantile(Alpha, k - 1, GLib));
        D = qxMeansTimes(V, S2v);
        X = qxMeansTimes(V, std::sqrt(2.0));
        break;
      case 7: {
        // Tukey B averages the SNK value for p means and the Tukey value for k means. If these
        // were 3 and 4 the result would be 3.5; at p = k the two coincide.
        const double Qp = qxMeansRange(1 - Alpha, p, GLib), Qk = qxMeansRange(1 - Alpha, k, GLib);
        V = qxMeansMissing(Qp) || qxMeansMissing(Qk) ? MissValue : (Qp + Qk) / 2;
        D = qxMeansTimes(V, Sv);
        break;
      }
      default: break;
    }
    // A non-finite result is stored as MissValue, which CompareStep reads as "not significant".
    if (!std::isfinite(V)) V = MissValue;
    if (!std::isfinite(D)) D = MissValue;
    Crit->Set(1, p - 1, V);
    Crit->Set(2, p - 1, D);
  }
  qxMeansWrite(Manager, *Crit);

  // Simultaneous intervals, in the order of the level-means matrix.
  if (!qxMeansMissing(X)) {
    std::vector<std::string> Levels;
    for (int i = 1; i <= k; ++i) Levels.push_back(Means.GetRowName(i));
    std::unique_ptr<TqxDataSet> I = qxMeansPairTable(
        "Interv", "Intervalos de confiança simultâneos para comparações entre duas médias", "Contr", Levels);
    I->AppendCol(qxMeansCol("Extr_Inf", "Extremo inferior do intervalo", 12, 8));
    I->AppendCol(qxMeansCol("Extr_Sup", "Extremo superior do intervalo", 12, 8));
    I->AppendCol(qxMeansFactorCol("Cob", "Intervalo contém 0 ?", 5, {"Nao", "Sim"}));
    for (int l = 1; l < k; ++l)
      for (int m = l + 1; m <= k; ++m) {
        const double A = Means.Get(l, c), B = Means.Get(m, c), d = A - B;
        // The half-width uses the two levels' own counts, while the DMS row uses the harmonic one,
        // so with unequal counts the two tables may disagree. For X = 3.5, a variance of 8 and
        // counts of 4 and 4 it is 3.5 * sqrt(0.5 * 8 / 2), about 4.95. Counts keeps the original
        // row order, so this loop must run before the rows are sorted.
        const double h = X * std::sqrt((1 / Counts[static_cast<std::size_t>(l - 1)] + 1 / Counts[static_cast<std::size_t>(m - 1)]) * Variancia / 2);
        // The last value is the level code for zero lying strictly inside the interval. Limits of
        // -1 and 3 have a negative product and give 1, while limits of 0 and 4 give 0.
        qxMeansAppendRow(*I, Levels[static_cast<std::size_t>(l - 1)] + " x " + Levels[static_cast<std::size_t>(m - 1)],
                         {l - 1.0, m - 1.0, A, B, d, d - h, d + h, (d - h) * (d + h) < 0 ? 1.0 : 0.0});
      }
    // Columns 6, 7 and 8 are the lower limit, the upper limit and the flag for zero; inserting a
    // column before them would break the chart. The table is written with or without a chart.
    if (std::unique_ptr<IqxChartWindow> W = GetChartBuilder().PlotIntervals(*I, 6, 7, 8)) {
      qxMeansWrite(Manager, *I);
      W->AddToTree();
    } else {
      qxMeansWrite(Manager, *I);
    }
    Out.Intervals = std::move(I);
  }

  // Largest mean first.
  {
    TqxLIVec Keys(1), Dirs(1);
    Keys.SetInt(1, c);
    Dirs.SetInt(1, 0);
    // This reorders the caller's matrix. From here on row i is the i-th largest mean, and the
    // names must be read again, as done below.
    Means.SortRows(Keys, Dirs);
  }
  std::vector<std::string> Sorted;
  for (int i = 1; i <= k; ++i) Sorted.push_back(Means.GetRowName(i));
  std::unique_ptr<TqxDataSet> Comp =
      qxMeansPairTable("Comp", "Comparações realizadas entre duas médias", "Comparacao", Sorted);
  Comp->AppendCol(qxMeansCol("DMS", "Diferença mínima significativa", 12, 8));
  Comp->AppendCol(qxMeansFactorCol("Sig", "Significância da diferença no nível estabelecido", 5, {"NS", "Sig"}));

  // Step-down grouping over the sorted positions.
  auto CompareStep = [&](int i, int& j) {
    // Positions i to j span j - i + 1 means, whose difference stands in column j - i. Comparing
    // the first with the fourth mean uses column 3, named "Amp4".
    const double A = Means.Get(i, c), B = Means.Get(j, c), d = A - B, D = Crit->Get(2, j - i);
    const bool Sig = !qxMeansMissing(D) && d > D;
    // The level codes are i - 1 and j - 1 because the table was given its levels in sorted order.
    qxMeansAppendRow(*Comp, std::to_string(Comp->GetNRows() + 1), {i - 1.0, j - 1.0, A, B, d, D, Sig ? 1.0 : 0.0});
    // The caller's j moves down after a significant difference, so the next comparison spans one
    // mean less and uses its own critical difference.
    if (Sig) --j;
    return Sig;
  };
  std::vector<std::pair<int, int>> Ranges;
  // E is the last position of the previous range. Take means 10, 9, 6, 5 and a difference of 2
  // throughout: from i = 1, j falls from 4 to 2 and gives the range 1-2; from i = 2 it falls back
  // to 2 and adds nothing; from i = 3 it stays at 4 and gives 3-4.
  int i = 0, j = k, E = k;
  do {
    ++i;
    j = k;
    for (;;) {
      if (!CompareStep(i, j)) break;
      // Once j is back at E, the means from i to j already lie inside the previous range, so a
      // further comparison could add no group. The second test stops when no pair is left.
      if (j == E || i >= j) break;
    }
    // A range ending where the previous one ended would be contained in it and is not recorded.
    if (j != E) Ranges.emplace_back(i, j);
    E = j;
  } while (i + 1 < k && j < k);
  // No range is recorded when the largest and smallest means do not differ, and then all k means
  // form one group. Otherwise a last mean that no range reached gets a group of its own.
  if (Ranges.empty()) Ranges.emplace_back(1, k);
  else if (Ranges.back().second < k) Ranges.emplace_back(k, k);

  auto G = std::make_unique<TqxDataSet>("GrupHomog");
  G->SetMLab("Grupos homogêneos. Médias com a mesma letra não diferem entre si");
  G->SetIdentVar(Means.GetName());
  G->AppendCol(qxMeansCol("Medias", "Médias da variável", 12, 8));
  G->AppendCol(qxMeansCol("nObs", "Número de observações", 8, 5));
  // Each group is a factor column with "." as level 0 and its letter as level 1; the letter comes
  // from the character code 64 + g, so g = 1 gives "A" and g = 3 gives "C".
  for (std::size_t g = 1; g <= Ranges.size(); ++g)
    G->AppendCol(qxMeansFactorCol("G" + std::to_string(g), "Grupo de médias homogêneas " + std::to_string(g), 10,
                                  {".", std::string(1, static_cast<char>(64 + g))}));
  for (int p = 1; p <= k; ++p) {
    std::vector<double> Row{Means.Get(p, c), Means.Get(p, c + 1)};
    // A mean may lie in several ranges and then carries several letters; two means differ when
    // they share none.
    for (const auto& R : Ranges) Row.push_back(R.first <= p && p <= R.second ? 1.0 : 0.0);
    qxMeansAppendRow(*G, Sorted[static_cast<std::size_t>(p - 1)], Row);
  }
  if (Manager.Option(33)) {
    qxMeansWrite(Manager, *G);
    qxMeansWrite(Manager, *Comp);
  }
  // Under option 34 the manager takes over both tables, so a caller cannot count on finding them
  // in the result. They must be written before this point.
  if (Manager.Option(34)) {
    Manager.StoreObject(std::move(Comp));
    Manager.StoreObject(std::move(G));
  }
  Out.Critical = std::move(Crit);
  Out.Comp = std::move(Comp);
  Out.Groups = std::move(G);
  return Out;
}

void CompareMeans(TqxLinearModel& Model, const std::string& Method, const std::string& Factor,
                  const std::string& ErrorExpression, const std::string& Rate, const std::string& GroupVars) {
  TqxLMManager& M = Model.Manager;
  const int Code = ComparisonMethodCode(Method);
  if (Code < 0) throw Exception("Método de comparação desconhecido: " + Method);
  const TqxDataSet& F = M.MFrame(M.FrameIndex);
  const TqxDataSetCol* Col = F.GetStruct().ColByName(Factor);
  // The warning depends on the kind of the factor column and is passed as Ready, so it appears
  // once and not for each block.
  auto Ready = [&M, Col, &Factor] {
    if (Col->GetKind() != ckQuantitative || !M.Output) return;
    M.Output->BeginText();
    M.Output->WriteNewLine();
    M.Output->WriteWarning(Factor + " é quantitativo. Análise de Regressão Polinomial " + "pode ser mais adequada para este fator");
    M.Output->EndText();
  };
  std::string R = Rate;
  // The last character is dropped without being looked at, so the rate is expected to end in a
  // sign: "5%" becomes "5" and then 0.05. Text that does not parse ends at a value
  // PairwiseComparisons does not accept, and is replaced there by 5%.
  if (!R.empty()) R.pop_back();
  double Alpha = 0.05;
  if (!TryParseFloat(TrimBlanks(R), Alpha)) Alpha = 0.05;
  Alpha /= 100;
  qxMeansForEachBlock(Model, Factor, GroupVars, ErrorExpression, [&](TqxGeneral& Means, int q, double VM, double GL, double MS) {
    // Response q has its mean in column 2q - 1 and its count in column 2q.
    PairwiseComparisons(M, Code, Means, VM, GL, MS, Alpha, 2 * q - 1);
  }, Ready);
  WriteHelpLink(M.Output, "Veja mais detalhes sobre Comparações Pareadas", "Ajuda\\Modelos_Lineares\\Comparacoes Multiplas.htm");
}

// ---- Contrasts --------------------------------------------------------------------------------

double ContrastRangeFactor(const TqxMatrix& C, const TqxVec& Counts, int j, bool HalfSum) {
  long double Pos = 0, Neg = 0, Abs = 0;
  for (int i = 1; i <= C.GetNRows(); ++i) {
    // Each coefficient is divided by the root of its level's count, so the result multiplies the
    // standard deviation of one observation rather than that of a mean.
    const long double v = C.Get(i, j) / std::sqrt(static_cast<long double>(Counts.Get(i)));
    Abs += std::fabs(v);
    if (v > 0) Pos += v;
    else Neg -= v;
  }
  // Coefficients 1, 1, -2 with counts of 4 give 0.5, 0.5 and -1: both sides sum to 1, and half the
  // absolute sum is 1 too. The two forms part when the scaled coefficients do not sum to zero; for
  // 1, 1, 0 they give 1 and 0.5.
  return static_cast<double>(HalfSum ? Abs / 2 : std::max(Pos, Neg));
}

std::unique_ptr<TqxDataSet> Contrasts(TqxLMManager& Manager, int Method, const TqxGeneral& Means, double VarMedia,
                                      double GLib, double Variancia, int MeanCol, const TqxMatrix& C) {
  const int k = Means.GetNRows(), m = C.GetNCols(), c = MeanCol;
  // C needs one row per level. A mismatch is reported through the notifier and gives a null
  // result, without an exception, so the remaining blocks and responses still run.
  if (C.GetNRows() != k) {
    GetNotifier().info(ContrastsRowCountMessage);
    return nullptr;
  }
  if (Method < 0 || Method > 3) throw Exception("Método de contrastes desconhecido");
  const TqxMeansCount Count = MeansCount(Means, c, VarMedia);
  const std::vector<double>& N = Count.Counts;
  const bool AllEqual = Count.AllEqual;
  TqxDFVec Counts(k);
  for (int i = 1; i <= k; ++i) Counts.Set(i, N[static_cast<std::size_t>(i - 1)]);
  // These checks only warn; the computation goes on with columns that are not contrasts or not
  // orthogonal. Orthogonality is judged with the counts as weights, so it can be lost when the
  // counts differ.
  if (Manager.Output) {
    Manager.Output->BeginText();
    Manager.Output->WriteCenteredTitle(3, "Contrastes de Médias de " + Means.GetMLab());
    Manager.Output->WriteCenteredTitle(3, "Variável Resposta: " + Means.GetColName(c));
    for (int j = 1; j <= m; ++j)
      if (!ColSumsToZero(C, j)) Manager.Output->WriteWarning("Coluna " + std::to_string(j) + " não define um contraste");
    for (int a = 1; a <= m; ++a)
      for (int b = a + 1; b <= m; ++b)
        if (!ColsWOrthogonal(C, Counts, a, b))
          Manager.Output->WriteWarning("Colunas " + std::to_string(a) + " e " + std::to_string(b) + "\n\r não definem contrastes ortogonais");
    if (!AllEqual) Manager.Output->WriteWarning("Comparação de médias com precisão distinta");
    Manager.Output->EndText();
  }
  double V = MissValue;
  std::string Text;
  std::uint16_t Status = 0;
  switch (Method) {
    // The level is fixed at 5% for every method. Bonferroni splits it over the m columns, so five
    // contrasts are each tested at 0.01.
    case 0: V = std::sqrt(qxMeansFQuantile(0.05 / m, 1, GLib)); Text = "Bonferroni"; break;
    case 1: V = std::sqrt((k - 1) * qxMeansFQuantile(0.05, k - 1, GLib)); Text = "Scheffé"; break;
    case 2: V = GLib > 0 ? TDistQuantile(0.05, GLib, 1E-10, TqxTail::Upper, TqxSides::TwoSided, Status) : MissValue; Text = "T"; break;
    // The lower probability 0.95 corresponds to the same 5% level, since the range quantile works
    // from the lower tail.
    default: V = qxMeansRange(0.95, k, GLib); Text = "Tukey"; break;
  }
  if (!std::isfinite(V)) V = MissValue;
  {
    auto Info = qxMeansInfo("Informações Para o Teste F com Intervalo de Confiança " + Text,
                            {"Variancia", "VarMedia", "nObs", "GLib", "ValCrit"},
                            {Variancia, Count.VarMedia, AllEqual ? N.front() : MissValue, GLib, V});
    qxMeansWrite(Manager, *Info);
  }
  // Tukey's H sums half the absolute coefficients only for orthogonal contrasts of equal counts.
  const bool HalfSum = AllEqual && m >= 2 && ColSumsToZero(C, m) && ColsWOrthogonal(C, Counts, m - 1, m);
  auto T = std::make_unique<TqxDataSet>("Contraste");
  T->SetMLab("Estatisticas para contrastes");
  T->SetIdentVar("Contrastes");
  T->AppendCol(qxMeansCol("ValContr", "Valor do contraste", 11, 7));
  T->AppendCol(qxMeansCol("SQ", "Soma de Quadrados do Contraste", 15, 8));
  T->AppendCol(qxMeansCol("GL", "Graus de Liberdade", 6, 5));
  T->AppendCol(qxMeansCol("F", "Valor observado da estatística F", 12, 7));
  T->AppendCol(qxMeansCol("p", "Probabilidade de ocorrer um valor maior que F observado", 11, 4));
  T->AppendCol(qxMeansCol("LimInf", "Limite Inferior do Intervalo de Confiança", 15, 8));
  T->AppendCol(qxMeansCol("LimSup", "Limite Superior do Intervalo de Confiança", 15, 8));
  for (int j = 1; j <= m; ++j) {
    long double L = 0, D = 0;
    for (int i = 1; i <= k; ++i) {
      const long double a = C.Get(i, j);
      // L is the value of the contrast and D its variance divided by the error variance.
      // Coefficients 1 and -1 on means 10 and 7 with counts of 4 give L = 3, D = 0.5 and a sum of
      // squares of 9 / 0.5 = 18; an error variance of 6 makes F = 3.
      L += a * Means.Get(i, c);
      D += a * a / N[static_cast<std::size_t>(i - 1)];
    }
    double SQ = MissValue, F = MissValue, P = MissValue, Lo = MissValue, Hi = MissValue;
    // A column of zeros gives D = 0, and an empty level with a nonzero coefficient gives an
    // infinite D. In both cases the statistics stay missing and only L is reported.
    if (D > 0 && std::isfinite(static_cast<double>(D))) {
      SQ = static_cast<double>(L * L / D);
      F = Variancia > 0 ? SQ / Variancia : MissValue;
      P = qxMeansFTail(F, 1, GLib);
      double H = MissValue;
      if (!qxMeansMissing(V)) {
        // Tukey's critical value is a range and needs the factor built from the positive and
        // negative coefficients; the other methods multiply the standard error of the contrast.
        if (Method == 3) H = std::sqrt(Variancia) * V * ContrastRangeFactor(C, Counts, j, HalfSum);
        else H = V * std::sqrt(Variancia * static_cast<double>(D));
      }
      if (!qxMeansMissing(H)) {
        Lo = static_cast<double>(L) - H;
        Hi = static_cast<double>(L) + H;
      }
    }
    qxMeansAppendRow(*T, C.GetColName(j), {static_cast<double>(L), SQ, 1, F, P, Lo, Hi});
  }
  std::int16_t Err = 0;
  // The table of means beside the coefficients is written only if the two matrices could be
  // joined; the contrast table does not depend on it.
  if (std::unique_ptr<TqxMatrix> Both = Means.AppendCols(C, Err)) {
    Both->SetMLab("Médias, repetições e coeficientes dos contrastes");
    if (Manager.Option(35)) qxMeansWrite(Manager, *T);
    qxMeansWrite(Manager, *Both);
  } else if (Manager.Option(35)) {
    qxMeansWrite(Manager, *T);
  }
  // Once stored, the table belongs to the manager and the caller gets null, so a null result does
  // not by itself mean a failure.
  if (Manager.Option(36)) {
    Manager.StoreObject(std::move(T));
    return nullptr;
  }
  return T;
}

void CompareContrasts(TqxLinearModel& Model, const std::string& Method, const std::string& Factor,
                      const std::string& MatrixName, const std::string& ErrorExpression, const std::string& GroupVars) {
  TqxLMManager& M = Model.Manager;
  const int Code = ContrastMethodCode(Method);
  if (Code < 0) throw Exception("Método de contrastes desconhecido: " + Method);
  const TqxDataSet& F = M.MFrame(M.FrameIndex);
  const auto* Fac = dynamic_cast<const TqxFactor*>(F.GetStruct().ColByName(Factor));
  const TqxMatrix* C = nullptr;
  // Own keeps generated contrasts alive while C points to them. In the other cases C points to a
  // matrix owned by the variable or by the factor.
  std::unique_ptr<TqxGeneral> Own;
  // A matrix named in the request comes first, then the factor's own user-defined contrasts, and
  // last Helmert contrasts for its number of levels. A column that is not a factor, with no matrix
  // named, leaves C null and ends in the exception below.
  if (!TrimBlanks(MatrixName).empty()) {
    if (!M.VarTable) throw Exception(ContrastsNoMatrixMessage);
    TqxVariable& Var = M.VarTable->VarByName(MatrixName);
    C = Var.AsMatrix();
  } else if (Fac && Fac->GetContrType() == ctUsuario) {
    C = Fac->GetContrMatrix();
  } else if (Fac) {
    Own = MakeHelmertContrasts(Fac->LevelCount());
    C = Own.get();
  }
  if (!C) throw Exception(ContrastsNoMatrixMessage);
  qxMeansForEachBlock(Model, Factor, GroupVars, ErrorExpression, [&](TqxGeneral& Means, int q, double VM, double GL, double MS) {
    Contrasts(M, Code, Means, VM, GL, MS, 2 * q - 1, *C);
  });
  WriteHelpLink(M.Output, "Veja mais detalhes sobre Contrastes", "Ajuda\\Modelos_Lineares\\Contrastes.htm");
}

// ---- Polynomial regression --------------------------------------------------------------------

namespace {

// The short form serves as row name in the variation table and in the table of means, the long one
// in the coefficient table and the chart.
std::string qxMeansDegreeName(int d, bool Short) {
  switch (d) {
    case 1: return "Linear";
    case 2: return Short ? "Quadr" : "Quadrático";
    case 3: return "Cúbico";
    default: return "Grau " + std::to_string(d);
  }
}

}  // namespace

TqxPolynomialResult PolynomialRegression(TqxLMManager& Manager, TqxGeneral& Means, int MeanCol, int Degree,
                                         double VarMedia, double GLib, double Variancia, const TqxVec& LevelValues) {
  TqxPolynomialResult Out;
  const int k = Means.GetNRows(), c = MeanCol;
  const std::string Label = Means.GetMLab();
  qxMeansTitles(Manager, "Regressão Polinomial Para " + Label, "Variável Resposta: " + Means.GetColName(c));
  const TqxMeansCount Count = MeansCount(Means, c, VarMedia);
  {
    auto Info = qxMeansInfo("Informações Para Análise de Regressão Polinomial", {"Variancia", "VarMedia", "nObs", "GLib", "OrdMax"},
                            {Variancia, Count.VarMedia, Count.AllEqual ? Means.Get(1, c + 1) : MissValue, GLib,
                             static_cast<double>(Degree)});
    qxMeansWrite(Manager, *Info);
  }
  // Levels in ascending order of their values (the rows of Means follow the level codes).
  std::vector<int> Order(static_cast<std::size_t>(k));
  // Order lists 1-based level codes by increasing level value. Values 30, 10 and 20 end as {2, 3,
  // 1}.
  for (int i = 0; i < k; ++i) Order[static_cast<std::size_t>(i)] = i + 1;
  for (int a = 1; a < k; ++a)  // insertion sort: equal values keep their order
    for (int b = a; b > 0 && LevelValues.Get(Order[static_cast<std::size_t>(b - 1)]) > LevelValues.Get(Order[static_cast<std::size_t>(b)]); --b)
      std::swap(Order[static_cast<std::size_t>(b - 1)], Order[static_cast<std::size_t>(b)]);
  TqxLIVec Perm(k);
  for (int i = 1; i <= k; ++i) Perm.SetInt(i, Order[static_cast<std::size_t>(i - 1)]);
  std::int16_t Err = 0;
  Means.PermuteRows(Perm, Err);
  // A polynomial through k points has degree k - 1 at most, so a request for degree 5 with 4
  // levels is cut to 3. A negative degree becomes 0, which leaves the mean alone.
  const int d = std::max(0, std::min(Degree, k - 1));

  TqxDFVec X(k), W(k), Y(k);
  for (int i = 1; i <= k; ++i) {
    X.Set(i, LevelValues.Get(Order[static_cast<std::size_t>(i - 1)]));
    W.Set(i, Means.Get(i, c + 1));
    Y.Set(i, Means.Get(i, c));
  }
  // The matrix starts without rows and grows by AddRow: level values, observed means, counts, then
  // a fitted row and a deviation row for each degree.
  auto Med = std::make_unique<TqxGeneral>(0, k);
  Med->SetName("Medias");
  Med->SetMLab("Valores dos níveis, médias e médias estimadas");
  std::vector<std::string> Levels;
  for (int i = 1; i <= k; ++i) Levels.push_back(Means.GetRowName(i));
  Med->SetColNames(Levels);
  auto AddRow = [&Med, k](const std::string& Name, const std::function<double(int)>& F) {
    auto R = std::make_unique<TqxDFVec>(k);
    R->Name = Name;
    for (int i = 1; i <= k; ++i) R->Set(i, F(i));
    Med->Add(std::move(R));
  };
  AddRow(Means.GetName(), [&X](int i) { return X.Get(i); });
  AddRow("Observadas", [&Y](int i) { return Y.Get(i); });

  // Between-levels SS about the count-weighted mean, in one running pass.
  long double SW = 0, Mean = 0, SSB = 0;
  for (int i = 1; i <= k; ++i) {
    const long double w = W.Get(i), y = Y.Get(i);
    // Levels without observations are skipped; with a first weight of 0 the division by SW would
    // be 0 / 0.
    if (!(w > 0)) continue;
    SW += w;
    const long double Dev = y - Mean;
    Mean += Dev * w / SW;
    // One factor is the deviation from the old mean and the other from the new one, which makes
    // the update exact. For means 4 and 8 with counts of 2, the second step has Dev = 4 and moves
    // the mean from 4 to 6, so it adds 2 * 4 * 2 = 16, the full sum of squares.
    SSB += w * Dev * (y - Mean);
  }
  std::unique_ptr<TqxMatrix> Fitted;
  std::unique_ptr<TqxDFVec> SS;
  // With degree 0 there is no fit: Fitted and SS stay null, and the model table takes the weighted
  // mean computed above.
  if (d >= 1) OrthoPolyFit(X, W, Y, d, Fitted, SS);
  AddRow("nObs", [&W](int i) { return W.Get(i); });

  auto Q = std::make_unique<TqxDataSet>("Quadro");
  Q->SetMLab("Quadro da análise da variação");
  Q->SetIdentVar("Fontes");
  Q->AppendCol(qxMeansCol("GL", "Graus de liberdade", 6, 5));
  Q->AppendCol(qxMeansCol("SQ", "Quadrado médio", 15, 8));
  Q->AppendCol(qxMeansCol("F", "Valor observado da estatística F", 12, 7));
  Q->AppendCol(qxMeansCol("p", "Probabilidade de ocorrer um valor maior que F observado", 11, 4));
  Q->AppendCol(qxMeansCol("R2", "Coeficiente de determinação acumulado", 9, 4));
  const double B = static_cast<double>(SSB);
  qxMeansAppendRow(*Q, Means.GetName(), {k - 1.0, B, MissValue, MissValue, MissValue});
  long double Sum = 0;
  double R2 = 0;
  for (int g = 1; g <= d && SS; ++g) {
    // Element g + 1 belongs to degree g. Each degree is tested with 1 degree of freedom against
    // the error variance.
    const double S = SS->Get(g + 1);
    Sum += S;
    const double F = Variancia > 0 ? S / Variancia : MissValue;
    // R2 accumulates in percent: with B = 50, degree sums of 40 and 5 give 80 and then 90. Once it
    // is missing it stays so for the higher degrees.
    if (!qxMeansMissing(R2)) R2 = B > 0 ? R2 + 100 * S / B : MissValue;
    qxMeansAppendRow(*Q, qxMeansDegreeName(g, true), {1, S, F, qxMeansFTail(F, 1, GLib), R2});
  }
  // What the fitted degrees leave of the variation between levels is the lack of fit. Five levels
  // and degree 2 leave 2 degrees of freedom; at degree k - 1 nothing is left and the row is
  // omitted.
  if (k - 1 - d > 0) {
    const double GL = k - 1 - d, S = B - static_cast<double>(Sum);
    const double F = Variancia > 0 ? S / GL / Variancia : MissValue;
    qxMeansAppendRow(*Q, "Desvio", {GL, S, F, qxMeansFTail(F, GL, GLib), qxMeansMissing(R2) ? MissValue : 100 - R2});
  }
  qxMeansAppendRow(*Q, "Resíduo", {GLib, GLib * Variancia, MissValue, MissValue, MissValue});

  auto Model = std::make_unique<TqxGeneral>(d + 1, d + 1);
  Model->SetName("Modelo");
  Model->SetMLab("Coeficientes dos modelos polinomiais");
  std::vector<std::string> Powers;
  for (int p = 0; p <= d; ++p) Powers.push_back("X^" + std::to_string(p));
  Model->SetColNames(Powers);
  for (int g = 0; g <= d; ++g) {
    // The coefficient table writes the higher degrees without a blank ("Grau4").
    Model->SetRowName(g + 1, g == 0 ? "Média" : g > 3 ? "Grau" + std::to_string(g) : qxMeansDegreeName(g, false));
    // Row g + 1 holds the polynomial of degree g with its constant first. Only powers up to g are
    // set, so the matrix is lower triangular.
    for (int p = 0; p <= g; ++p) Model->Set(g + 1, p + 1, Fitted ? Fitted->Get(g + 1, p + 1) : (p == 0 ? static_cast<double>(Mean) : 0));
  }
  auto Poly = [&Model](int g, double x) {
    long double V = 0;
    // Horner's scheme from the highest power down. For 2 + 3x + x^2 at x = 2, V goes 1, 5, 12.
    for (int p = g; p >= 0; --p) V = V * x + Model->Get(g + 1, p + 1);
    return static_cast<double>(V);
  };
  for (int g = 1; g <= d; ++g) {
    AddRow(qxMeansDegreeName(g, true), [&](int i) { return Poly(g, X.Get(i)); });
    AddRow("Desvio " + qxMeansDegreeName(g, true), [&](int i) { return Y.Get(i) - Poly(g, X.Get(i)); });
  }

  // 51 abscissas from the smallest to the largest level, both included.
  if (Manager.Option(40) && d >= 1 && k >= 1) {
    // X is in ascending order, so its ends are the smallest and the largest level value.
    const double Lo = X.Get(1), Hi = X.Get(k);
    TqxDFVec Xs(51);
    // The last abscissa is set to Hi itself, so rounding in the formula cannot move the end of the
    // curve. From 0 to 10 the step is 0.2.
    for (int s = 0; s <= 50; ++s) Xs.Set(s + 1, s == 50 ? Hi : Lo + (Hi - Lo) * s / 50.0);
    TqxGeneral Lines(0, 51);
    for (int g = 1; g <= d; ++g) {
      auto R = std::make_unique<TqxDFVec>(51);
      R->Name = qxMeansDegreeName(g, false);
      for (int s = 1; s <= 51; ++s) R->Set(s, Poly(g, Xs.Get(s)));
      Lines.Add(std::move(R));
    }
    std::int32_t Code = 0;
    // X and Y go along as the observed points beside the curves. A null window means no chart, and
    // the tables are still written.
    if (std::unique_ptr<IqxChartWindow> Win = GetChartBuilder().PlotMatrixRows(Xs, Lines, qxckLine, Code, 1, &X, &Y)) {
      Win->SetCaption("Gráficos das Equações Polinomiais");
      Win->SetTitleLines({"Modelos Polinomiais: " + Label});
      Win->SetLeftAxisTitle(Means.GetColName(c));
      Win->SetBottomAxisTitle(Means.GetName());
      qxMeansWrite(Manager, Win->AsBlock());
      Win->AddToTree();
    }
  }
  // Only the table of means depends on option 37; the variation table and the coefficients are
  // written in any case.
  if (Manager.Option(37)) qxMeansWrite(Manager, *Med);
  qxMeansWrite(Manager, *Q);
  qxMeansWrite(Manager, *Model);
  // Under option 38 the manager takes the table of means, so a caller should not expect it in
  // Out.Means.
  if (Manager.Option(38)) Manager.StoreObject(std::move(Med));
  Out.Table = std::move(Q);
  Out.Means = std::move(Med);
  Out.Model = std::move(Model);
  return Out;
}

void FitPolynomials(TqxLinearModel& Model, const std::string& Factor, const std::string& GroupVars,
                    const std::string& DegreeText, const std::string& ErrorExpression) {
  TqxLMManager& M = Model.Manager;
  const TqxDataSet& F = M.MFrame(M.FrameIndex);
  const auto* Q = dynamic_cast<const TqxQuantitative*>(F.GetStruct().ColByName(Factor));
  // The fit needs numeric level values, which a quantitative column supplies through
  // GetLevelsValue; any other column is refused.
  if (!Q) throw Exception("Fator < " + Factor + " > deve ser quantitativo");
  double Deg = 0;
  // The degree is read as a real number and must be whole: "2" passes and "2.5" is refused. Its
  // range is not checked here, because PolynomialRegression limits it.
  if (!TryParseFloat(TrimBlanks(DegreeText), Deg) || Deg != std::trunc(Deg))
    throw Exception("'" + DegreeText + "' não é um valor inteiro válido");
  qxMeansForEachBlock(Model, Factor, GroupVars, ErrorExpression, [&](TqxGeneral& Means, int q, double VM, double GL, double MS) {
    PolynomialRegression(M, Means, 2 * q - 1, static_cast<int>(Deg), VM, GL, MS, Q->GetLevelsValue());
  });
  WriteHelpLink(M.Output, "Veja mais detalhes sobre Regressão Polinomial", "Ajuda\\Modelos_Lineares\\Regressao Polinomial.htm");
}

// ---- The manager's test grids -----------------------------------------------------------------

void TqxLMManager::RunTests(const TqxTestGrid& Comparisons, const TqxTestGrid& ContrastRows, const TqxTestGrid& Polynomials) {
  // A row shorter than expected yields empty text for its missing cells instead of reading past
  // the end.
  auto Cell = [](const std::vector<std::string>& Row, std::size_t i) { return i < Row.size() ? Row[i] : std::string(); };
  // Only the first cell of the first row decides. A grid whose first row starts blank is skipped
  // whole, even if later rows are filled.
  auto Empty = [&Cell](const TqxTestGrid& G) { return G.empty() || TrimBlanks(Cell(G.front(), 0)).empty(); };
  auto Each = [](const TqxTestGrid& G, const std::function<void(const std::vector<std::string>&)>& F) {
    for (const auto& Row : G) {
      // Each row has its own handler, so a failing request is reported and the rows after it still
      // run.
      try {
        F(Row);
      } catch (const std::exception& E) {
        GetNotifier().error(E.what());
      }
    }
  };
  TqxLinearModel& M = GetModel();
  if (!Empty(Comparisons))
    Each(Comparisons, [&](const std::vector<std::string>& R) {
      // The grid holds method, factor, group variables, rate and error expression in that order,
      // which is not the parameter order of CompareMeans.
      CompareMeans(M, Cell(R, 0), Cell(R, 1), Cell(R, 4), Cell(R, 3), Cell(R, 2));
    });
  if (!Empty(ContrastRows))
    Each(ContrastRows, [&](const std::vector<std::string>& R) {
      // Here cell 3 is the error expression and cell 4 the name of the contrast matrix, where the
      // comparison grid has the rate and the error expression.
      CompareContrasts(M, Cell(R, 0), Cell(R, 1), Cell(R, 4), Cell(R, 3), Cell(R, 2));
    });
  // This grid has no method column, so the factor comes first, followed by group variables, error
  // expression and degree.
  if (!Empty(Polynomials))
    Each(Polynomials, [&](const std::vector<std::string>& R) { FitPolynomials(M, Cell(R, 0), Cell(R, 1), Cell(R, 3), Cell(R, 2)); });
}
