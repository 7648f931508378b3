#pragma once
// Constants shared by every numeric routine of the system.

// The missing value: stored in every numeric cell, element or result that is missing or undefined.
inline constexpr double MissValue = -1.0E16;
// Distance within which ApproxInteger and SnapToInteger replace a value by the nearest integer.
inline constexpr double IntegerTolerance = 1.0E-10;
// Absolute tolerance of FloatEquals (and so of the missing test).
inline constexpr long double EqualityTolerance = 1.0E-11L;
// The value a missing operand takes in the four ordering comparisons.
inline constexpr double MissOrderValue = -1.7E308;

// ---- Descriptive statistics of matrix columns ------------------------------------------------
// Keys (the result column names) and descriptions of the statistic codes 0..15 of DescStats,
// WDescStats, DescStatsVec and WDescStatsVec; the code is the position in these tables.
inline constexpr int DescStatCount = 16;
inline constexpr const char* DescStatKeys[DescStatCount] = {
    "Media",   "Variancia", "DPadrao", "Total",      "Minimo",     "Maximo",
    "nObs",    "nObsVal",   "EPMedia", "Amplitude",  "CoefVar",    "Assimetria",
    "Curtose", "SQNCorrig", "SQCorrig", "SomaPeso"};
inline constexpr const char* DescStatDescriptions[DescStatCount] = {
    "Média",
    "Variância",
    "Desvio Padrão",
    "Total",
    "Mínimo",
    "Máximo",
    "Número de Valores",
    "Número de Valores Válidos",
    "Erro Padrão da Média",
    "Amplitude",
    "Coeficiente de Variação",
    "Assimetria",
    "Curtose",
    "Soma de Quadrados Não Corrigida",
    "Soma de Quadrados Corrigida",
    "Soma dos Pesos"};
