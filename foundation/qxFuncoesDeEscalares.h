#pragma once
// Missing-aware scalar operators and functions, shared by vectors, matrices and the evaluator
// so that a missing value behaves alike wherever it meets arithmetic.
// A missing operand gives MissValue unless said otherwise. "Guarded" routines turn an
// arithmetic fault (overflow, division by zero, invalid operation) into MissValue; the others
// throw EMathError.

// Binary operators, by operation code (0..14).
double ScalarAdd(double X, double Y);    // 0: X + Y
double ScalarSub(double X, double Y);    // 1: X - Y
double ScalarDiv(double X, double Y);    // 2: X / Y; guarded, Y = 0 gives MissValue
double ScalarMul(double X, double Y);    // 3: X * Y
double ScalarPower(double X, double Y);  // 4: RealPower(X, Y); guarded
double ScalarGE(double X, double Y);     // 5: 1 or 0; a missing operand counts as -1.7E308
double ScalarGT(double X, double Y);     // 6: idem
double ScalarLE(double X, double Y);     // 7: idem
double ScalarLT(double X, double Y);     // 8: idem
double ScalarEQ(double X, double Y);     // 9: 1 when X = Y exactly (no missing test, no tolerance)
double ScalarNE(double X, double Y);     // 10: 1 when X != Y exactly
double ScalarOr(double X, double Y);     // 11: 1 when X != 0 or Y != 0 (MissValue is non-zero)
double ScalarAnd(double X, double Y);    // 12: 1 when X != 0 and Y != 0
double ScalarMax(double X, double Y);    // 13: X when X > Y, else Y
double ScalarMin(double X, double Y);    // 14: Y when X >= Y, else X

// Unary functions, by function code (position in the evaluator's function-name table).
double ScalarAbs(double X);        // 0 "ABS"
double ScalarExp(double X);        // 1 "EXP"; guarded
double ScalarApprox(double X);     // 2 "APROXIMA": ApproxInteger
double ScalarInt(double X);        // 3 "INT": truncated toward zero
double ScalarLn(double X);         // 4 "LN"; X <= 0 gives MissValue; guarded
double ScalarSqrt(double X);       // 5 "RAIZ"; X < 0 gives MissValue; guarded
double ScalarArcTan(double X);     // 6 "ARCTAN", radians
double ScalarArcSin(double X);     // 7 "ARCSEN"; outside [-1, 1] gives MissValue
double ScalarArcCos(double X);     // 8 "ARCCOS"; outside [-1, 1] gives MissValue
double ScalarSin(double X);        // 9 "SEN"; guarded
double ScalarCos(double X);        // 10 "COS"
double ScalarSinh(double X);       // 11 "SENH"
double ScalarCosh(double X);       // 12 "COSH"
double ScalarTan(double X);        // 13 "TAN"; guarded
double ScalarLog10(double X);      // 14 "LOG"; X <= 0 gives MissValue; guarded
double ScalarAng(double X);        // 15 "ANG": arcsin(sqrt(X)) in degrees; a missing step gives MissValue
double ScalarLnGamma(double X);    // 16 "LGAMA"; X <= 0 gives MissValue
double ScalarFloor(double X);      // 17 "FLOOR" of ApproxInteger(X)
double ScalarCeil(double X);       // 18 "CEIL" of ApproxInteger(X)
double ScalarInv(double X);        // 19 "INV": 1 / X; X = 0 gives MissValue; guarded
double ScalarFrac(double X);       // 20 "FRAC": X minus its integer part (sign of X)
double ScalarTanh(double X);       // 26 "TANH"
double ScalarTrigamma(double X);   // 58 "TRIGAMA": Trigamma, MissValue for X <= 0
double ScalarSquare(double X);     // X * X (no code); guarded

using TScalarOperator = double (*)(double, double);
using TScalarFunction = double (*)(double);

// The operator of a binary operation code, nullptr for a code outside 0..14.
TScalarOperator ScalarOperator(int Code);

// The function of a function code above, nullptr for any other code.
TScalarFunction ScalarFunction(int Code);
