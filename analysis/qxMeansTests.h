#pragma once
// Tests on the level means of a factor after the analysis of variance of a group: pairwise
// comparisons by seven methods (critical values, comparisons made, homogeneous groups, and
// simultaneous intervals with a chart), contrasts by four methods, and the polynomial regression
// of the means of a quantitative factor. The model frame (fitted values) is split into blocks by
// the group variables; the error mean square and degrees of freedom come from an error-term
// expression over the model terms. Charts go through IqxChartBuilder, so the code stays headless.
//
// Ownership: the result objects of one response are returned to the caller (which frees them)
// unless an option bit hands them to the manager's store event.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDataSet;
class TqxGeneral;
class TqxLinearModel;
class TqxLMManager;
class TqxMatrix;
class TqxVec;

inline constexpr const char* ContrastsNoMatrixMessage = "Matriz de contrastes não foi definida";
inline constexpr const char* ContrastsRowCountMessage = "Número de coeficientes\n\rdiferente do número de médias";

// "Duncan" 0, "Tukey" 1, "SNK" 2, "DMS" 3, "Bonferroni" 4, "Scheffe" 5, "Tukey B" 7 (case
// ignored); -1 for any other name.
int ComparisonMethodCode(std::string_view Method);
// "Bonferroni" 0, "Scheffe" 1, "F" 2, "Tukey" 3 (case ignored); -1 otherwise.
int ContrastMethodCode(std::string_view Method);

// The count the summaries of the response whose means are column MeanCol of Means print (its
// counts in MeanCol + 1): the common count, or the harmonic mean of unequal counts; and the
// variance of a mean for that count, from VarMedia as the term list forms it with the first
// level's count (truncated). Every summary that prints VarMedia prints this one.
struct TqxMeansCount {
  std::vector<double> Counts;   // one per level
  bool AllEqual = true;
  double n = 0, VarMedia = 0;
};
TqxMeansCount MeansCount(const TqxGeneral& Means, int MeanCol, double VarMedia);

struct TqxComparisonResult {
  // "InfTeste", as written: "Variancia", "VarMedia", "GLib", "NivSig", "nObs", "VarContr".
  std::unique_ptr<TqxGeneral> Info;
  std::unique_ptr<TqxGeneral> Critical;    // rows "ValorCrit", "DMS"; columns "Amp2" ..
  std::unique_ptr<TqxDataSet> Comp;        // nullptr when stored (bit 34)
  std::unique_ptr<TqxDataSet> Groups;      // "GrupHomog"; nullptr when stored
  std::unique_ptr<TqxDataSet> Intervals;   // "Interv"; nullptr for the methods without one
};

// The comparisons of the response whose means are column MeanCol of Means (its counts in
// MeanCol + 1). Alpha other than 0.01, 0.05, 0.1 is taken as 0.05. Means is sorted in place
// (largest mean first). Fewer than two levels raise Exception.
TqxComparisonResult PairwiseComparisons(TqxLMManager& Manager, int Method, TqxGeneral& Means, double VarMedia,
                                        double GLib, double Variancia, double Alpha, int MeanCol);

// One grid row of comparisons: Rate "  1 %", "  5 %", "10 %"; Error "" for the residual.
void CompareMeans(TqxLinearModel& Model, const std::string& Method, const std::string& Factor,
                  const std::string& ErrorExpression, const std::string& Rate, const std::string& GroupVars);

// H of the Tukey intervals of contrast column j (1-based): with HalfSum ½ Σ|c|/√n, else the larger
// of the positive and the negative part of Σ c/√n.
double ContrastRangeFactor(const TqxMatrix& C, const TqxVec& Counts, int j, bool HalfSum);

// The "Contraste" table of one response (nullptr when stored by bit 36 or when C does not have
// one row per level, which the notifier tells). A column of C whose squares are all 0 has
// missing statistics.
std::unique_ptr<TqxDataSet> Contrasts(TqxLMManager& Manager, int Method, const TqxGeneral& Means, double VarMedia,
                                      double GLib, double Variancia, int MeanCol, const TqxMatrix& C);

// One grid row of contrasts; MatrixName "" takes the factor's own coding (user matrix or Helmert).
void CompareContrasts(TqxLinearModel& Model, const std::string& Method, const std::string& Factor,
                      const std::string& MatrixName, const std::string& ErrorExpression, const std::string& GroupVars);

struct TqxPolynomialResult {
  std::unique_ptr<TqxDataSet> Table;     // "Quadro"
  std::unique_ptr<TqxGeneral> Means;     // "Medias"; nullptr when stored (bit 38)
  std::unique_ptr<TqxGeneral> Model;     // "Modelo"
};

// The orthogonal polynomial decomposition of the means of one response up to Degree (cut to
// levels - 1). LevelValues: the factor's level values in code order.
TqxPolynomialResult PolynomialRegression(TqxLMManager& Manager, TqxGeneral& Means, int MeanCol, int Degree,
                                         double VarMedia, double GLib, double Variancia, const TqxVec& LevelValues);

// One grid row of polynomial regression; the factor must be quantitative.
void FitPolynomials(TqxLinearModel& Model, const std::string& Factor, const std::string& GroupVars,
                    const std::string& DegreeText, const std::string& ErrorExpression);
