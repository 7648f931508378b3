#pragma once
// The Math script library: powers, logarithms, trigonometric and hyperbolic functions, angle
// conversions, minimum, maximum, absolute value and truncation (category "Matemática e
// Trigonometria"). No routine lets an infinity or NaN through: an argument outside a function's
// domain, or a result that does not fit a double, raises EMathError "Argumento fora do domínio
// da função " + the routine's name.
#include "psBase.h"

// Registers the functions SQR ... Trunc, then the procedure SinCos.
void RegisterMathLibrary(TLib& Lib);

// The two powers, for direct use: Power multiplies repeatedly for an integral exponent,
// IntPower squares.
double ScriptPower(double Base, double Exponent);
double ScriptIntPower(double Base, int Exponent);
