/*
 * Checks the texts of an integral, converts the limits and returns what the integrator selected by
 * Method computes.
 */
#include "qxCalculoDeIntegrais.h"

#include <memory>

#include "qxGlib.h"
#include "qxIntegral.h"
#include "qxProbCalc.h"

double IntegralValue(int Method, const std::string& Expression, const std::string& LowerText,
                     const std::string& UpperText) {
  if (Expression.empty() || LowerText.empty() || UpperText.empty()) throw EqxProbCalcInfo(IntegralMissingInput);
  const double Lower = StrToValue(LowerText);
  const double Upper = StrToValue(UpperText);
  // A limit that is no number would reach the integrator as the missing value.
  if (IsMissValue(Lower) || IsMissValue(Upper)) throw EqxProbCalcInfo(IntegralMissingInput);
  std::unique_ptr<TqxIntegral> I;
  // Any Method other than 1 and 2 ends at Romberg, so an unknown number raises no error. The order
  // of the limits is not checked here.
  if (Method == 1) I = std::make_unique<TqxMISimpson>(Expression, Lower, Upper);
  else if (Method == 2) I = std::make_unique<TqxMIQtrapezio>(Expression, Lower, Upper);
  else I = std::make_unique<TqxMIRomberg>(Expression, Lower, Upper);
  return I->Integrate();
}
