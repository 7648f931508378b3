#pragma once
// The actions of the analyses, registered with the action manager by the program at start-up.
class TqxActionManager;

// "actnAnalise_EstsDescs": the descriptive-statistics dialog on the selected data set, shown
// modally and freed afterwards (nothing without a selected data set).
void RegisterAnalysisActions(TqxActionManager& Manager);
