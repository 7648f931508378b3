#pragma once
// Tables of critical values for comparing several means: Duncan's multiple range test and
// Tukey's test on the studentized range, as result matrices owned by the caller.
#include <memory>

class TqxDFVec;
class TqxGeneral;

// "Duncan": 3 rows per residual degree of freedom (levels 0.05, 0.01, 0.10), columns "GL_Res",
// "Alfa", "Amp_2" .. "Amp_A"; cells from DuncanCriticalValue (MissValue outside its table).
// A below 1 is taken as 1 (no range columns).
std::unique_ptr<TqxGeneral> MakeDuncanTable(int A, const TqxDFVec& Degrees);

// "Tab_Tukey": one row per (degree of freedom, level), degrees the outer loop; columns "GL_Res",
// "Alfa", "Trat2" .. "TratA" holding the studentized range quantile of 1 - level. A cell whose
// quantile fails (level outside (0, 1), degrees below 1 or missing) holds MissValue.
std::unique_ptr<TqxGeneral> MakeTukeyTable(int A, const TqxDFVec& Degrees, const TqxDFVec& Levels);
