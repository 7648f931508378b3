#pragma once
// The probability tools' actions: the calculator, the distribution tables, the combinatorics,
// the integrals, the user density, the distribution-calculator and sample-generator trees and the
// sample generation, each a modal dialog freed when it closes.
class TqxActionManager;

void RegisterProbToolsActions(TqxActionManager& Manager);
