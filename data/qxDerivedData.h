#pragma once
// New data sets and output tables derived from a data set for the analyses: missing values filled
// from simple regressions on the other columns, standardised columns, the table of the four
// multivariate test statistics, the combinations of factor levels and the cross table written
// as block XML. Columns are 1-based positions (outside 1..NCols raises). Every returned object is
// new and the caller's; cells without a value hold MissValue.
#include <memory>
#include <utility>
#include <vector>

class TqxDataSet;
class TqxDataSets;
class TqxGeneral;
class TqxLIVec;
class TqxVec;
class TXML_Writer;

// Whether filled values get a normal deviate times the equation's standard deviation added.
enum class TqxAddNoise : bool { No, Yes };
// Whether StandardizeColumns works on a clone of the data set.
enum class TqxOnCopy : bool { No, Yes };

// Per listed column, named after it: element 1 the number of missing values, then their rows
// (1-based), a row that was filled stored negated.
using TqxMissingLists = std::vector<std::unique_ptr<TqxLIVec>>;

// The listed (numeric) columns copied into Name + "_LR", their missing values filled where an
// acceptable equation allows. Equations: for each listed column with missing values a data set
// named after it with one row per other listed column that shares at least 3 complete rows with
// it (Coef_Linear, Coef_Angular, Coef_Det, Desv_Padrao, Num_Obs, Condicao "Nao"/"Sim"), rows in
// descending Coef_Det; an equation is acceptable ("Sim") when it has at least MinObs rows and
// Coef_Det >= MinR2. A zero sum of squares leaves the cells it divides by MissValue (and
// "Nao"). Filling takes the acceptable equations in order, each predicting the rows still
// missing whose predictor value is present. A factor column in Columns raises Exception.
std::unique_ptr<TqxDataSet> FillMissingByRegression(const TqxDataSet& DataSet, const TqxLIVec& Columns, int MinObs,
                                                    double MinR2, TqxAddNoise AddNoise,
                                                    std::unique_ptr<TqxDataSets>& Equations,
                                                    std::unique_ptr<TqxMissingLists>& MissingLists);

// Transforms every non-missing value x of the listed (numeric) columns: Mode 0 (x - mean) / sd,
// 1 x / sd, 2 100 x / mean (sd with divisor n - 1). A zero or undefined divisor gives MissValue;
// missing cells stay missing. With OnCopy the work is done on a Clone, which is returned; otherwise
// on DataSet itself and the result is empty. Another Mode raises ERangeError, a factor column
// Exception.
std::unique_ptr<TqxDataSet> StandardizeColumns(TqxDataSet& DataSet, const TqxLIVec& Columns, int Mode, TqxOnCopy OnCopy);

// "MultEstat" (IdentVar "Estatísticas", label "Testes Multivariados"): rows Wilks, Pillai,
// Hot_Lawley and Roy with Valor, F, GL_Num, GL_Den, Valor_p (upper F tail) and Tipo (Exata, Aprox,
// L_Sup), from the largest S eigenvalues of the hypothesis matrix relative to the error matrix
// (Eigenvalues, largest first), the error degrees of freedom V and two pairs of counts whose
// smaller members are p (responses) and q (hypothesis degrees of freedom). Cells that cannot be
// computed (an eigenvalue not above -1, degrees of freedom not above 0) are MissValue. S outside
// 1..Len(Eigenvalues) raises ERangeError.
std::unique_ptr<TqxDataSet> MultivariateTestTable(const TqxVec& Eigenvalues, int S, double V,
                                                  std::pair<int, int> PCounts, std::pair<int, int> QCounts);

// "Combinacoes": one row per combination of the levels of the listed factor columns (the last
// varying fastest), one column per factor (named after it) holding the 0-based level codes.
std::unique_ptr<TqxGeneral> LevelCombinations(const TqxDataSet& DataSet, const TqxLIVec& Factors);

// Writes the cross table into Writer: a "br", then a "table" whose columns are every combination
// of the ColFactors' levels times every value column, one header row per column factor (runs of
// equal levels spanned) and one of value-column names, and one row per run of data-set rows with
// equal RowFactors values (row-factor level cells first; "." where no row gave a value; every
// other row, from the first, with bgColor "#eae7e6"). Every name is escaped. DataSet ITSELF is
// sorted on RowFactors first. Rows whose column-factor cell is missing are left out.
void WriteCrossTable(TqxDataSet& DataSet, const TqxLIVec& ColFactors, const TqxLIVec& RowFactors,
                     const TqxLIVec& ValueColumns, TXML_Writer& Writer);
