/*
 * Builds printable tables of critical values and cumulative probabilities from lists of
 * probabilities and parameters. A builder reads its input vectors, prepares one distribution
 * object and usually passes a layout and small setter functions to a shared loop that fills the
 * cells; the F, gamma, hypergeometric and normal tables run their own loops. That one object is
 * reused from cell to cell, so its parameters must be set before each value is read. An exception
 * during the work, like a null input, ends in an empty pointer instead of a table.
 */
#include "qxFuncoesDeDistribuicao.h"

#include <cstdint>
#include <string>
#include <vector>

#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxProbBeta.h"
#include "qxProbDisc.h"
#include "qxProbExponential.h"
#include "qxProbGamma.h"
#include "qxProbNormal.h"
#include "qxProbWeibull.h"
#include "qxVec.h"

namespace {

// Moves from the 1-based positions of TqxVec to a 0-based std::vector, the form the loops below
// work on.
std::vector<double> Reals(const TqxVec& V) {
  std::vector<double> R;
  for (int i = 1; i <= V.GetLen(); ++i) R.push_back(V.Get(i));
  return R;
}

// Like Reals, but cuts each value toward zero, so 4.7 becomes 4.
std::vector<std::int32_t> Ints(const TqxVec& V) {
  std::vector<std::int32_t> R;
  for (int i = 1; i <= V.GetLen(); ++i) {
    const double X = V.Get(i);
    // Must come before the cast, since converting a double that does not fit an int32 is
    // undefined. NaN fails both comparisons and is refused too.
    if (!(X > -2147483649.0 && X < 2147483648.0)) throw ERangeError();
    R.push_back(static_cast<std::int32_t>(X));
  }
  return R;
}

// Numbered("p_", 3) gives "p_3".
std::string Numbered(const char* Prefix, std::size_t k) { return Prefix + std::to_string(k); }

// The number of Lead names decides where the heading columns begin, so it has to agree with the
// loop that fills the table: OneParameterQuantiles needs one leading column and
// TwoParameterQuantiles needs two.
struct TLayout {
  const char* Name;
  const char* Title;
  std::vector<std::string> Lead;  // the leading (parameter) columns
  const char* Prefix;             // of the heading columns, numbered from 1
  const char* HeaderRow;          // name of row 1, nullptr for none
  bool Formatted;                 // ColWidth 12 and Precision 5
};

// Rows rows: row 1 the header (MissValue in the leading cells, Heads after), the others named
// "Val" + (row number − 1).
std::unique_ptr<TqxGeneral> NewTable(const TLayout& L, std::size_t Rows, const std::vector<double>& Heads) {
  const std::size_t Lead = L.Lead.size();
  // Two leading columns and three headings make five columns. Rows already includes the header
  // row, so callers pass the number of data rows plus one.
  auto T = std::make_unique<TqxGeneral>(static_cast<int>(Rows), static_cast<int>(Lead + Heads.size()));
  std::vector<std::string> Cols = L.Lead;
  for (std::size_t k = 1; k <= Heads.size(); ++k) Cols.push_back(Numbered(L.Prefix, k));
  T->SetColNames(Cols);
  T->SetName(L.Name);
  T->SetMLab(L.Title);
  // Without the flag the table keeps the width and precision it was created with.
  if (L.Formatted) {
    T->SetColWidth(12);
    T->SetPrecision(5);
  }
  if (L.HeaderRow) T->SetRowName(1, L.HeaderRow);
  for (std::size_t j = 1; j <= Lead; ++j) T->Set(1, static_cast<int>(j), MissValue);
  // Headings follow the leading columns: with two of those, Heads[0] goes to column 3.
  for (std::size_t k = 0; k < Heads.size(); ++k) T->Set(1, static_cast<int>(Lead + k + 1), Heads[k]);
  // Names count data rows, so row 2 is "Val1".
  for (std::size_t i = 2; i <= Rows; ++i) T->SetRowName(static_cast<int>(i), Numbered("Val", i - 1));
  return T;
}

// Row i: the leading values in the first cells.
void SetLead(TqxGeneral& T, int i, std::initializer_list<double> Lead) {
  // Cells count from 1, hence the increment before use.
  int j = 0;
  for (double V : Lead) T.Set(i, ++j, V);
}

// The builder's result, or an empty pointer when any step raised: the tables dialog shows its
// own error.
template <class F>
std::unique_ptr<TqxGeneral> Guarded(F Build) {
  // Catches everything, including the std::out_of_range that at(0) raises in the builders when a
  // parameter list is empty. A partly filled table is freed during unwinding, so the caller gets a
  // whole table or none.
  try {
    return Build();
  } catch (...) {
    return nullptr;
  }
}

// One cumulative table of a discrete family: for each heading value (column) and each block,
// Probability of the block's largest value fills the family's tables, and row x reads entry
// x + 1. Block b is (its leading values, its largest value, its row count).
struct TBlock {
  // One value fewer than the layout's leading columns, because the last of these receives x. It is
  // empty when x is the sole leading column.
  std::vector<double> Lead;
  std::int32_t Largest;
  // Largest + 1 when the family counts from 0, Largest when its first tabulated entry stands for
  // 1.
  std::int32_t Rows;
};

// OnColumn sets the parameter that changes across columns and OnBlock the one that changes down
// the rows; either may do nothing when the family lacks such a parameter.
template <class SetColumn, class SetBlock>
std::unique_ptr<TqxGeneral> CumulativeTable(const TLayout& L, TqxProbDisc& D, const std::vector<double>& Heads,
                                            const std::vector<TBlock>& Blocks, SetColumn OnColumn, SetBlock OnBlock) {
  // Starts at 1 for the header row. Binomial sizes 2 and 3 need 1 + 3 + 4 = 8 rows.
  std::size_t Rows = 1;
  for (const TBlock& B : Blocks) Rows += static_cast<std::size_t>(B.Rows);
  auto T = NewTable(L, Rows, Heads);
  const int Lead = static_cast<int>(L.Lead.size());
  for (std::size_t k = 0; k < Heads.size(); ++k) {
    OnColumn(Heads[k]);
    // Restarts for every column, so each heading value passes down the same rows in the same
    // order.
    int r = 1;
    for (const TBlock& B : Blocks) {
      OnBlock(B);
      // Called for the tables it fills; its result is not used. It has to follow both setters and
      // come before the reads below, or the column would show entries of the previous parameters.
      D.Probability(B.Largest);
      for (std::int32_t x = 0; x < B.Rows; ++x) {
        ++r;
        // The leading cells are written again for every column.
        for (std::size_t j = 0; j < B.Lead.size(); ++j)
          T->Set(r, static_cast<int>(j + 1), B.Lead[j]);
        T->Set(r, Lead, x);
        // Entries count from 1 while x counts from 0. For a binomial with n = 2 and p = 0.5, the
        // rows x = 0, 1, 2 show 0.25, 0.75 and 1.
        T->Set(r, Lead + static_cast<int>(k) + 1, D.TabulatedCdf(x + 1));
      }
    }
  }
  return T;
}

}  // namespace

// ---- quantile tables --------------------------------------------------------------------------

namespace {

// One row per parameter value v (Set(v) first): v, then Cell(p) for each probability p.
template <class Set, class Cell>
std::unique_ptr<TqxGeneral> OneParameterQuantiles(const TLayout& L, const std::vector<double>& P,
                                                  const std::vector<double>& V, Set OnValue, Cell Quantile) {
  auto T = NewTable(L, V.size() + 1, P);
  int r = 1;
  for (double v : V) {
    // Sets the parameter once for the whole row; the quantiles across the row then differ in p
    // alone.
    OnValue(v);
    SetLead(*T, ++r, {v});
    // Column 1 holds the parameter, so P[0] belongs in column 2, under its own heading.
    for (std::size_t k = 0; k < P.size(); ++k) T->Set(r, static_cast<int>(k) + 2, Quantile(P[k]));
  }
  return T;
}

// One row per pair (a, b), a outer (SetA once per a, SetB per row): a, b, then Cell(p).
template <class SetA, class SetB, class Cell>
std::unique_ptr<TqxGeneral> TwoParameterQuantiles(const TLayout& L, const std::vector<double>& P,
                                                  const std::vector<double>& A, const std::vector<double>& B,
                                                  SetA OnA, SetB OnB, Cell Quantile) {
  // Two values in A and three in B give 2 · 3 + 1 = 7 rows.
  auto T = NewTable(L, A.size() * B.size() + 1, P);
  int r = 1;
  for (double a : A) {
    // Set once for a whole run of rows, so OnB must leave this parameter alone.
    OnA(a);
    for (double b : B) {
      OnB(b);
      SetLead(*T, ++r, {a, b});
      // The pair takes columns 1 and 2, so the first probability is in column 3.
      for (std::size_t k = 0; k < P.size(); ++k) T->Set(r, static_cast<int>(k) + 3, Quantile(P[k]));
    }
  }
  return T;
}

}  // namespace

std::unique_ptr<TqxGeneral> BuildBetaTable(const TqxVec* Probabilities, const TqxVec* Alphas, const TqxVec* Betas) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    // A missing list gives the same empty result as a failure, without raising anything.
    if (!Probabilities || !Alphas || !Betas) return nullptr;
    const auto P = Reals(*Probabilities), A = Reals(*Alphas), B = Reals(*Betas);
    // The first pair only gives the object a starting state; the setters replace it before a
    // quantile is read. at(0) also turns an empty parameter list into an exception, and so into an
    // empty result.
    TqxProbBeta D(A.at(0), B.at(0));
    // Set once before the loops, since it decides which tail the p of every cell refers to.
    D.UpperTail = true;
    return TwoParameterQuantiles(
        {"Beta", "Valores Críticos Unilaterais da Distribuição Beta", {"Alfa", "Beta"}, "p_", "ProbAcum", false}, P, A,
        B, [&](double a) { D.SetAlpha(a); }, [&](double b) { D.SetBeta(b); }, [&](double p) { return D.Quantile(p); });
  });
}

std::unique_ptr<TqxGeneral> BuildWeibullTable(const TqxVec* Probabilities, const TqxVec* Lambdas, const TqxVec* Alphas) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Probabilities || !Lambdas || !Alphas) return nullptr;
    const auto P = Reals(*Probabilities), L = Reals(*Lambdas), A = Reals(*Alphas);
    TqxProbWeibull D(L.at(0), A.at(0));
    D.UpperTail = true;
    // Lambda is the outer parameter: rows run through all Alphas for the first Lambda before the
    // second one starts.
    return TwoParameterQuantiles({"Weibull", "Valores Críticos da Distribuição Acumulada de Weibull", {"Lambda", "Alfa"},
                                  "p_", "Prob_Acum", false},
                                 P, L, A, [&](double l) { D.SetLambda(l); }, [&](double a) { D.SetAlpha(a); },
                                 [&](double p) { return D.Quantile(p); });
  });
}

std::unique_ptr<TqxGeneral> BuildExponentialTable(const TqxVec* Probabilities, const TqxVec* Lambdas) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Probabilities || !Lambdas) return nullptr;
    const auto P = Reals(*Probabilities), L = Reals(*Lambdas);
    TqxProbExponential D(L.at(0));
    D.UpperTail = true;
    // The layout has a null header name, so row 1 carries the probabilities but is not given a
    // name here.
    return OneParameterQuantiles(
        {"Expon", "Valores Críticos Unilaterais da Distribuição Exponencial", {"Lambda"}, "p_", nullptr, false}, P, L,
        [&](double l) { D.SetLambda(l); }, [&](double p) { return D.Quantile(p); });
  });
}

std::unique_ptr<TqxGeneral> BuildTStudentTable(const TqxVec* Probabilities, const TqxVec* DFs) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Probabilities || !DFs) return nullptr;
    const auto P = Reals(*Probabilities), V = Reals(*DFs);
    // The degrees of freedom come through Reals, so they are not cut to whole numbers or
    // range-checked in this function.
    TqxProbTStudent D(V.at(0));
    D.UpperTail = true;
    return OneParameterQuantiles({"tStudent", "Valores Críticos Bilaterias da Distribuição t de Student", {"GrausLib"},
                                  "p_", "Prob_Acum", true},
                                 P, V, [&](double v) { D.SetDF(v); }, [&](double p) { return D.Quantile(p); });
  });
}

std::unique_ptr<TqxGeneral> BuildChiSquareTable(const TqxVec* Probabilities, const TqxVec* DFs) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Probabilities || !DFs) return nullptr;
    const auto P = Reals(*Probabilities), V = Reals(*DFs);
    // Lower quantiles: the cell at p is the value not exceeded with probability p (3.841 for
    // p = 0.95 and 1 df).
    TqxProbChiSqr D(V.at(0));
    D.UpperTail = false;
    return OneParameterQuantiles({"QuiQuad", "Valores Críticos Unilaterais da Distribuição Qui-Quadrado", {"GrausLib"},
                                  "p_", "Prob_Acum", true},
                                 P, V, [&](double v) { D.SetDF(v); }, [&](double p) { return D.Quantile(p); });
  });
}

// Laid out unlike the other quantile tables: the headings are numerator degrees of freedom and the
// probability is a row value. The shared loops pass headings to Quantile, so this table needs its
// own.
std::unique_ptr<TqxGeneral> BuildFTable(const TqxVec* Levels, const TqxVec* NumDFs, const TqxVec* DenDFs) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Levels || !NumDFs || !DenDFs) return nullptr;
    const auto A = Reals(*Levels), N = Reals(*NumDFs), M = Reals(*DenDFs);
    TqxProbF D(N.at(0), M.at(0));
    D.UpperTail = true;
    auto T = NewTable({"F", "Valores Críticos Unilaterais da Distribuição F", {"GLDen", "Alfa"}, "GLNum_", "GLNum",
                       false},
                      M.size() * A.size() + 1, N);
    int r = 1;
    for (double m : M) {
      D.SetDenDF(m);
      for (double a : A) {
        // Denominators {5, 10} with levels {0.05, 0.01} give the rows (5, 0.05), (5, 0.01), (10,
        // 0.05), (10, 0.01).
        SetLead(*T, ++r, {m, a});
        for (std::size_t k = 0; k < N.size(); ++k) {
          // The numerator changes with the column, so it is set again before each cell.
          D.SetNumDF(N[k]);
          T->Set(r, static_cast<int>(k) + 3, D.Quantile(a));
        }
      }
    }
    return T;
  });
}

// Transposed against the other one-parameter tables: a row is a probability and a column is an
// Alpha. No first value is needed to create the object, so an empty Alphas list yields a table
// with just the probability column.
std::unique_ptr<TqxGeneral> BuildGammaTable(const TqxVec* Probabilities, const TqxVec* Alphas) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Probabilities || !Alphas) return nullptr;
    const auto P = Reals(*Probabilities), A = Reals(*Alphas);
    // The gamma quantile reads lower tails only: the value exceeded with probability p is the
    // lower quantile of 1 − p.
    TqxProbGamma D;
    auto T = NewTable({"Gama", "Quantis da Distribuição Gama Incompleta", {"Prob"}, "Alfa_", "Alfa", true},
                      P.size() + 1, A);
    int r = 1;
    for (double p : P) {
      SetLead(*T, ++r, {p});
      for (std::size_t k = 0; k < A.size(); ++k) {
        D.SetAlpha(A[k]);
        // For p = 0.05 this asks for the 0.95 quantile, which is about 2.996 when Alpha is 1.
        T->Set(r, static_cast<int>(k) + 2, D.Quantile(1 - p));
      }
    }
    return T;
  });
}

// ---- cumulative tables of the discrete families -------------------------------------------------

std::unique_ptr<TqxGeneral> BuildBinomialTable(const TqxVec* Ns, const TqxVec* Probabilities) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Ns || !Probabilities) return nullptr;
    const auto N = Ints(*Ns);
    const auto P = Reals(*Probabilities);
    std::vector<TBlock> Blocks;
    for (std::int32_t n : N) {
      // Refused before the block is made, since n + 1 is used as a row count. n = 0 is valid and
      // gives the single row x = 0.
      if (n < 0) throw ERangeError();
      Blocks.push_back({{static_cast<double>(n)}, n, n + 1});
    }
    TqxProbBinomial D;
    // The block's largest value is n itself, so SetN takes it from there and the tabulated entries
    // cover 0 to n.
    return CumulativeTable({"Binomail", "Distribuição Binomial Acumulada", {"N_Exper", "Ate_x"}, "p_", "Prob_Suc", true},
                           D, P, Blocks, [&](double p) { D.SetP(p); },
                           [&](const TBlock& B) { D.SetN(B.Largest); });
  });
}

std::unique_ptr<TqxGeneral> BuildNegBinomialTable(const TqxVec* Xs, const TqxVec* Rs, const TqxVec* Probabilities) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Xs || !Rs || !Probabilities) return nullptr;
    const auto X = Ints(*Xs);
    const auto R = Reals(*Rs), P = Reals(*Probabilities);
    std::vector<TBlock> Blocks;
    // Rows are grouped by r, and within it each x of the list opens a block of its own that starts
    // again at 0: r = 2 with Xs {1, 3} gives 2 + 4 rows.
    for (double r : R)
      for (std::int32_t x : X) {
        if (x < 0) throw ERangeError();
        Blocks.push_back({{r}, x, x + 1});
      }
    TqxProbBinNeg D;
    // Here Largest is the bound on x and not a parameter, so the block setter takes r from the
    // leading value.
    return CumulativeTable({"Bin_Neg", "Distribuição Binomial Negativa Acumulada", {"Num_Suc", "Ate_x"}, "p_",
                            "Prob_Suc", true},
                           D, P, Blocks, [&](double p) { D.SetP(p); },
                           [&](const TBlock& B) { D.SetR(B.Lead[0]); });
  });
}

std::unique_ptr<TqxGeneral> BuildGeometricTable(const TqxVec* Xs, const TqxVec* Probabilities) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Xs || !Probabilities) return nullptr;
    const auto X = Ints(*Xs);
    const auto P = Reals(*Probabilities);
    // The object counts trials (entries 1..X); row x reads entry x + 1, the probability of at most
    // x failures before the first success.
    std::vector<TBlock> Blocks;
    for (std::int32_t x : X) {
      // Zero is refused too, unlike in the other cumulative tables, because the first entry stands
      // for one trial.
      if (x < 1) throw ERangeError();
      // x = 3 gives three rows, labelled 0, 1 and 2; for p = 0.5 they show 0.5, 0.75 and 0.875.
      Blocks.push_back({{}, x, x});
    }
    TqxProbGeometric D;
    return CumulativeTable({"Geomet", "Tabela da Distribuição Geométrica Acumulada", {"Ate_x"}, "p_", "ProbSuc", true},
                           D, P, Blocks, [&](double p) { D.SetP(p); }, [](const TBlock&) {});
  });
}

std::unique_ptr<TqxGeneral> BuildPoissonTable(const TqxVec* Xs, const TqxVec* Lambdas) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Xs || !Lambdas) return nullptr;
    const auto X = Ints(*Xs);
    const auto L = Reals(*Lambdas);
    std::vector<TBlock> Blocks;
    for (std::int32_t x : X) {
      if (x < 0) throw ERangeError();
      // Each x starts a separate block from 0, so Xs {2, 4} repeat the rows 0 to 2 and the table
      // has 1 + 3 + 5 = 9 rows.
      Blocks.push_back({{}, x, x + 1});
    }
    TqxProbPoisson D;
    // Lambda is the column parameter and nothing changes between blocks, hence the empty block
    // setter.
    return CumulativeTable({"Poisson", "Tabela da Distribuição Acumulada de Poisson", {"Ate_x"}, "Lam_", "Lambda", true},
                           D, L, Blocks, [&](double l) { D.SetLambda(l); }, [](const TBlock&) {});
  });
}

std::unique_ptr<TqxGeneral> BuildHyperGeomTable(const TqxVec* PopulationSizes, const TqxVec* SuccessSizes,
                                                const TqxVec* SampleSizes) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!PopulationSizes || !SuccessSizes || !SampleSizes) return nullptr;
    const auto Ns = Ints(*PopulationSizes), Ks = Ints(*SuccessSizes), ns = Ints(*SampleSizes);
    std::vector<double> Heads(Ks.begin(), Ks.end());
    // Created with the header row alone. The number of data rows depends on the range of values
    // each combination allows, so they are appended as they are computed.
    auto T = NewTable({"HiperGeom", "Distribuição Hipergeométrica Acumulada", {"Tam_Popul", "Tam_Amost", "Ate_x"}, "M_",
                       "Grupo_Suc", true},
                      1, Heads);
    const int Cols = T->GetNCols();
    TqxProbHyperGeom D;
    for (std::int32_t N : Ns) {
      // Number of the first row name for the current sample size. It restarts for each population,
      // so names repeat between populations.
      std::int64_t b = 1;
      for (std::int32_t n : ns) {
        for (std::size_t k = 0; k < Ks.size(); ++k) {
          D.SetPopulationSize(N);
          D.SetSuccessSize(Ks[k]);
          D.SetSampleSize(n);
          // Fills the tables read below, so it must follow the three setters. A refusal abandons
          // the whole table, not just this combination.
          if (!D.ProbVector(n)) throw ERangeError();
          // Both ends count: a low of 0 and a high of 3 give four rows. Entry 1 belongs to the low
          // end, which need not be 0, so the value shown is read from the object and not derived
          // from v.
          const std::int32_t Values = D.GetHigh() - D.GetLow() + 1;
          for (std::int32_t v = 1; v <= Values; ++v) {
            auto Row = std::make_unique<TqxDFVec>(Cols);
            Row->Set(1, N);
            Row->Set(2, n);
            Row->Set(3, D.TabulatedValue(v));
            // Columns 1 to 3 hold N, n and the value. Each success size has its own rows and
            // writes its probability under its own heading, the first in column 4.
            Row->Set(4 + static_cast<int>(k), D.TabulatedCdf(v));
            // Blocks of different group sizes within one (N, n) pair repeat the same names.
            Row->Name = "Val" + std::to_string(b + v - 1);
            // The table takes the row over; Row must not be used afterwards.
            T->Add(std::move(Row));
          }
        }
        // A sample of n has at most n + 1 different values, 0 to n, so this keeps the names of
        // different sample sizes apart. After n = 3 the next size starts at "Val5".
        b += n + 1;
      }
    }
    return T;
  });
}

// ---- standard normal --------------------------------------------------------------------------

std::unique_ptr<TqxGeneral> BuildStdNormalTable(const TqxVec* Xs) {
  return Guarded([&]() -> std::unique_ptr<TqxGeneral> {
    if (!Xs) return nullptr;
    const auto X = Reals(*Xs);
    // Lies on its side compared with the other tables: one column per x, the x values in row 1 and
    // their probabilities in row 2, with no leading columns. That is why NewTable is not used.
    auto T = std::make_unique<TqxGeneral>(2, static_cast<int>(X.size()));
    T->SetName("NormPad");
    T->SetMLab("Probabilidades Acumuladas da Distribuicao Normal Padrao");
    T->SetColWidth(12);
    T->SetPrecision(5);
    T->SetRowName(1, "Valor_x");
    T->SetRowName(2, "Valores");
    // The lower tail directly: 1 minus the upper tail would lose every digit far below 0.
    TqxProbStdNormal D;
    for (std::size_t j = 0; j < X.size(); ++j) {
      T->Set(1, static_cast<int>(j) + 1, X[j]);
      // x = 0 gives 0.5 and x = 1.96 about 0.975.
      T->Set(2, static_cast<int>(j) + 1, D.Probability(X[j]));
    }
    return T;
  });
}
