#pragma once
// The System script library: object housekeeping (validity, release), random numbers and the
// character of a code. Category "Sistema" except toASCII.
#include <cstdint>

#include "psBase.h"

// Registers the functions ObjectIsValid, Random, toASCII and the procedures FreeObject, Randomize.
void RegisterSystemLibrary(TLib& Lib);

// The generator behind Random: 0..N-1 without bias for N > 0, else a real in [0, 1). Its seed
// follows the run-time randomiser's hook (FixRandomSeeds / UseClockRandomSeeds).
double ScriptRandom(int Range);
// Reseeds the generator (from the clock, or from the fixed seeds while the hook is set).
void ScriptRandomize();
