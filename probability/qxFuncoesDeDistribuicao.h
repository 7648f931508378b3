#pragma once
// Printed-style tables of distributions as new general matrices: critical values (quantiles) of
// the continuous families over grids of probabilities and parameters, cumulative probabilities
// of the discrete families over ranges of values, and the cumulative standard normal.
//
// Layout (all but the standard normal): row 1 is a header whose leading cells (the parameter
// columns) hold MissValue and whose other cells hold the values heading the columns; the other
// rows are named "Val" + a running number. An upper quantile is the value exceeded with
// probability p, a lower one the value not exceeded with probability p.
//
// Each builder returns a new table (owned by the caller), or an empty pointer when an argument
// is missing or any step raises (an invalid parameter, a probability outside (0, 1)); it shows
// no message of its own. Vectors are borrowed; the values and sizes of the discrete families are
// truncated to integers.
#include <memory>

class TqxGeneral;
class TqxVec;

// "Beta": "Alfa", "Beta", "p_" + k; row 1 "ProbAcum"; one row per (alpha, beta), alpha outer;
// upper quantiles.
std::unique_ptr<TqxGeneral> BuildBetaTable(const TqxVec* Probabilities, const TqxVec* Alphas, const TqxVec* Betas);
// "Binomail": "N_Exper", "Ate_x", "p_" + k; row 1 "Prob_Suc"; for each N the rows x = 0..N with
// the cumulative probabilities P(X ≤ x).
std::unique_ptr<TqxGeneral> BuildBinomialTable(const TqxVec* Ns, const TqxVec* Probabilities);
// "Bin_Neg": "Num_Suc", "Ate_x", "p_" + k; row 1 "Prob_Suc"; for each R (outer) and each X
// (inner) the rows x = 0..X with P(X ≤ x).
std::unique_ptr<TqxGeneral> BuildNegBinomialTable(const TqxVec* Xs, const TqxVec* Rs, const TqxVec* Probabilities);
// "Expon": "Lambda", "p_" + k; one row per lambda; upper quantiles.
std::unique_ptr<TqxGeneral> BuildExponentialTable(const TqxVec* Probabilities, const TqxVec* Lambdas);
// "F": "GLDen", "Alfa", "GLNum_" + k (row 1 "GLNum" the numerator degrees of freedom); one row
// per (denominator df, level), df outer; upper quantiles at the row's level.
std::unique_ptr<TqxGeneral> BuildFTable(const TqxVec* Levels, const TqxVec* NumDFs, const TqxVec* DenDFs);
// "Gama": "Prob", "Alfa_" + k (row 1 "Alfa" the shapes); one row per probability; upper quantiles.
std::unique_ptr<TqxGeneral> BuildGammaTable(const TqxVec* Probabilities, const TqxVec* Alphas);
// "tStudent": "GrausLib", "p_" + k; row 1 "Prob_Acum"; one row per df; one-sided upper quantiles
// (the title says "Bilaterias", as it always has).
std::unique_ptr<TqxGeneral> BuildTStudentTable(const TqxVec* Probabilities, const TqxVec* DFs);
// "Geomet": "Ate_x", "p_" + k; row 1 "ProbSuc"; for each X the rows x = 0..X − 1, the
// probability of at most x failures before the first success (at most x + 1 trials).
std::unique_ptr<TqxGeneral> BuildGeometricTable(const TqxVec* Xs, const TqxVec* Probabilities);
// "NormPad": 2 rows, "Valor_x" the values and "Valores" Φ(x); one column per value.
std::unique_ptr<TqxGeneral> BuildStdNormalTable(const TqxVec* Xs);
// "Poisson": "Ate_x", "Lam_" + k (row 1 "Lambda" the means); for each X the rows x = 0..X.
std::unique_ptr<TqxGeneral> BuildPoissonTable(const TqxVec* Xs, const TqxVec* Lambdas);
// "QuiQuad": "GrausLib", "p_" + k; row 1 "Prob_Acum"; one row per df; lower quantiles (the
// value below which the cumulative probability p lies).
std::unique_ptr<TqxGeneral> BuildChiSquareTable(const TqxVec* Probabilities, const TqxVec* DFs);
// "Weibull": "Lambda", "Alfa", "p_" + k; row 1 "Prob_Acum"; one row per (lambda, alpha), lambda
// outer; upper quantiles.
std::unique_ptr<TqxGeneral> BuildWeibullTable(const TqxVec* Probabilities, const TqxVec* Lambdas, const TqxVec* Alphas);
// "HiperGeom": "Tam_Popul", "Tam_Amost", "Ate_x", "M_" + k (row 1 "Grupo_Suc" the success-group
// sizes); for each population N, sample n and success group K the rows of the possible values x,
// P(X ≤ x) in the column of K and 0 in the others.
std::unique_ptr<TqxGeneral> BuildHyperGeomTable(const TqxVec* PopulationSizes, const TqxVec* SuccessSizes,
                                                const TqxVec* SampleSizes);
