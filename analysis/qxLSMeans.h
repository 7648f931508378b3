#pragma once
// Least-squares (adjusted) means of the levels of every tested main-effect term, after a balanced
// covariance analysis or an unbalanced analysis of an incomplete design: per term and response a
// data set "MMQ" + response with the mean, its standard error and the covariances of the means.
// The tables are kept by their term (TqxTerm::Extra, a TqxLSMeansTables) and written into the
// manager's output.
//
// Balanced covariance: grand mean + coding row x adjusted estimates, variance from the model's
// coefficient variances. Unbalanced incomplete: L_h b with L_h the average of the model rows of
// every level combination that has level h of the term's factor (the other factors weighted
// equally), variance s² L_h (X´WX)⁻ L_g´; a mean whose L_h is not estimable (an empty cell
// enters it) is missing.
#include <memory>
#include <vector>

#include "qxTerms.h"

class TqxAnova;
class TqxDataSet;

class TqxLSMeansTables : public TqxTermExtra {
public:
  std::vector<std::unique_ptr<TqxDataSet>> Tables;  // one per response
};

void LeastSquaresMeans(TqxAnova& Model);
