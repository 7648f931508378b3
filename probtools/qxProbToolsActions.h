#pragma once
// The probability tools' actions: the calculator, the distribution tables, the combinatorics,
// the integrals and the user density, each a modal dialog freed when it closes.
class TqxActionManager;

void RegisterProbToolsActions(TqxActionManager& Manager);
