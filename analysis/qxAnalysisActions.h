#pragma once
// The actions of the analyses, registered with the action manager by the program at start-up.
class TqxActionManager;

// "actnAnalise_EstsDescs": the descriptive-statistics dialog on the selected data set, shown
// modally and freed afterwards (nothing without a selected data set); likewise
// "actnAnalise_Frequencias" (frequency tables), "actnAnalise_TT_umaAmostra" (one mean) and
// "actnAnalise_TT_duasAmostras" (two means).
void RegisterAnalysisActions(TqxActionManager& Manager);
