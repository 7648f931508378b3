/*
 * Supplies the script's mathematical functions and the two powers that C++ code can also call
 * directly. Most routines are plain functions of one or two doubles, which the Unary and Binary
 * helpers wrap in a handler that reads the parameters, calls the function and passes the result
 * through LibMathCheck. Routines with integer parameters, an integer result or by-reference
 * results have handlers written out in the table. Failures leave as exceptions: EMathError for a
 * bad argument or an overflow, ERangeError when Trunc's result does not fit an integer.
 */
#include "Lib_Math.h"

#include <cmath>
#include <numbers>

#include "qxExceptions.h"
#include "psLibTable.h"

namespace {

// Being noreturn, it lets callers go straight on after the check without a return of their own.
[[noreturn]] void LibMathDomain(const std::string& Name) {
  throw EMathError("Argumento fora do domínio da função " + Name);
}

// A result beyond the largest double is an overflow, not a wrong argument.
double LibMathCheck(const std::string& Name, double R) {
  // Infinity has to be tested first, since isfinite is false for it too. What is left for the next
  // line is NaN: an overflowing Power(10, 400) gets the plain error, a NaN the domain message.
  if (std::isinf(R)) throw EMathError();
  if (!std::isfinite(R)) LibMathDomain(Name);
  return R;
}

// Exponents beyond this many multiplications are left to the library's power, which gives the
// same value within rounding and keeps a script from stalling on Power(1.0000001, 2E9).
constexpr double LibMathMaxMultiplications = 16777216.0;

// The order of the cases matters: a zero exponent, then a zero base, then integral exponents, and
// last fractional ones, which need a positive base.
double LibMathPowerOf(double Base, double Exponent) {
  // Comes before the zero base test, so Power(0, 0) is 1.
  if (Exponent == 0) return 1;
  if (Base == 0) {
    if (Exponent > 0) return 0;
    LibMathDomain("Power");  // division by zero
  }
  // Integral exponents are the ones that accept a negative base: Power(-2, 3) multiplies 1, -2, 4,
  // -8.
  if (std::trunc(Exponent) == Exponent) {
    const double N = std::fabs(Exponent);
    // The limit also keeps N well inside the range of long for the cast in the loop.
    if (N <= LibMathMaxMultiplications) {
      double R = 1;
      for (long I = 0; I < static_cast<long>(N); ++I) {
        R *= Base;
        // Once R is zero or infinite, further factors cannot bring it back, so the remaining
        // rounds are skipped.
        if (R == 0 || !std::isfinite(R)) break;
      }
      // The reciprocal is taken once at the end: Power(2, -3) builds 8 and gives 0.125. If the
      // product overflowed, this gives 0; if it sank to 0, the result is infinite and LibMathCheck
      // raises the overflow.
      if (Exponent < 0) R = 1 / R;
      return LibMathCheck("Power", R);
    }
    return LibMathCheck("Power", std::pow(Base, Exponent));
  }
  // A negative base with a fractional exponent, such as Power(-8, 0.5), has no real result.
  if (Base < 0) LibMathDomain("Power");
  return LibMathCheck("Power", std::pow(Base, Exponent));
}

using TLibMathUnary = double (*)(double);

}  // namespace

// The script's Power row uses the same function, so direct callers get the same results and
// exceptions.
double ScriptPower(double Base, double Exponent) { return LibMathPowerOf(Base, Exponent); }

// Goes through the exponent's bits from the lowest, squaring B for each and multiplying it into R
// where the bit is set. For 3 to the 5th (binary 101), R becomes 3, B goes to 9 and then 81, and R
// ends as 3 * 81 = 243.
double ScriptIntPower(double Base, int Exponent) {
  if (Exponent == 0) return 1;
  if (Base == 0 && Exponent < 0) LibMathDomain("IntPower");
  // Widened before the sign is changed, because -2147483648 has no positive counterpart in int.
  long long N = Exponent < 0 ? -static_cast<long long>(Exponent) : Exponent;
  double R = 1, B = Base;
  while (true) {
    if (N & 1) R *= B;
    N >>= 1;
    // Leaves before another squaring that no remaining bit would use.
    if (N == 0) break;
    B *= B;
  }
  if (Exponent < 0) R = 1 / R;
  return LibMathCheck("IntPower", R);
}

void RegisterMathLibrary(TLib& Lib) {
  const std::string Cat = "Matemática e Trigonometria";
  // One real argument: the routine checks its domain and the result is checked for finiteness.
  auto Unary = [&](const char* Name, const char* Desc, double (*F)(double)) -> TpsRoutine<> {
    // F is captured by value because the handler runs long after this helper has returned. N is
    // the routine's name, used in the error text.
    return {.Name = Name, .Description = Desc, .Category = Cat, .Params = {pvtReal}, .Result = pvtReal,
            .Handler = [F](const std::string& N, TexeStack& S) {
              ReturnReal(S, LibMathCheck(N, F(GetRealParam(S, 1))));
            }};
  };
  auto Binary = [&](const char* Name, const char* Desc, double (*F)(double, double)) -> TpsRoutine<> {
    return {.Name = Name, .Description = Desc, .Category = Cat, .Params = {pvtReal, pvtReal}, .Result = pvtReal,
            .Handler = [F](const std::string& N, TexeStack& S) {
              ReturnReal(S, LibMathCheck(N, F(GetRealParam(S, 1), GetRealParam(S, 2))));
            }};
  };
  // The lambdas below spell out their own names in LibMathDomain, since a plain function of
  // doubles is not given N.
  const TpsRoutine<> Rows[] = {
      Unary("SQR", "Calcula o quadrado de um número", [](double X) { return X * X; }),
      Binary("Power", "Eleva um número a outro\rParâmetros: Valor a ser elevado, Potência", LibMathPowerOf),
      Unary("ArcCos", "Calcula o Arco-Cosseno de um número", [](double X) {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused too. The other domain tests follow the same form.
        if (!(std::fabs(X) <= 1)) LibMathDomain("ArcCos");
        return std::acos(X);
      }),
      Unary("ArcSin", "Calcula o Arco-Seno de um número", [](double X) {
        if (!(std::fabs(X) <= 1)) LibMathDomain("ArcSin");
        return std::asin(X);
      }),
      Unary("Tan", "Calcula o Tangente de um número", [](double X) { return std::tan(X); }),
      Unary("CoTan", "Calcula a Co-Tangente de um número", [](double X) {
        const double T = std::tan(X);
        // Without this test CoTan(0) would divide by zero and be reported as an overflow instead
        // of a wrong argument.
        if (T == 0) LibMathDomain("CoTan");
        return 1 / T;
      }),
      Binary("Hypot", "Calcula o tamanho da Hipotenusa de um triângulo",
             [](double X, double Y) { return std::hypot(X, Y); }),
      Unary("DegToRad", "Converte graus para radianos", [](double X) { return X * (std::numbers::pi / 180); }),
      Unary("RadToDeg", "Converte radianos para graus", [](double X) { return X * (180 / std::numbers::pi); }),
      Unary("Cosh", "Calcula o Cosseno Hiperbólico de um número",
            [](double X) { return std::fabs(X) <= 1E-16 ? 1.0 : std::cosh(X); }),
      Unary("Sinh", "Calcula o Seno Hiperbólico de um número",
            [](double X) { return std::fabs(X) <= 1E-16 ? 0.0 : std::sinh(X); }),
      Unary("Tanh", "Calcula a Tangente Hiperbólica de um número",
            [](double X) { return std::fabs(X) <= 1E-16 ? 0.0 : std::tanh(X); }),
      Unary("ArcCosh", "Calcula o Arco-Cosseno Hiperbólico de um número", [](double X) {
        if (!(X >= 1)) LibMathDomain("ArcCosh");
        return std::acosh(X);
      }),
      Unary("ArcSinh", "Calcula o Arco-Seno Hiperbólico de um número", [](double X) { return std::asinh(X); }),
      Unary("ArcTanh", "Calcula o Arco-Tangente Hiperbólico de um número", [](double X) {
        // The bounds are excluded because at 1 and -1 the result is infinite.
        if (!(std::fabs(X) < 1)) LibMathDomain("ArcTanh");
        return std::atanh(X);
      }),
      Unary("LnXP1", "Retorna o Logaritmo Natural de (X+1).\rUtilize LnXP1 quando o número for um valor próximo a 0",
            [](double X) {
              if (!(X > -1)) LibMathDomain("LnXP1");
              return std::log1p(X);
            }),
      Unary("Log10", "Retorna o logarítimo de base 10 de um número", [](double X) {
        if (!(X > 0)) LibMathDomain("Log10");
        return std::log10(X);
      }),
      Unary("Log2", "Retorna o logarítimo de base 2 de um número", [](double X) {
        if (!(X > 0)) LibMathDomain("Log2");
        return std::log2(X);
      }),
      Binary("LogN", "Retorna o logarítimo de base N de um número\rParâmetros: Base, Valor", [](double Base, double X) {
        // Base 1 is refused because its logarithm is 0 and would be the divisor.
        if (!(X > 0) || !(Base > 0) || Base == 1) LibMathDomain("LogN");
        // The quotient in extended precision, so that exact powers come out whole (LogN(2, 8) = 3).
        return static_cast<double>(std::log(static_cast<long double>(X)) / std::log(static_cast<long double>(Base)));
      }),
      {.Name = "IntPower", .Description = "Calcula a potenciação integral de um número\rParâmetros: Base, Expoente",
       .Category = Cat, .Params = {pvtReal, pvtInteger}, .Result = pvtReal,
       .Handler = [](const std::string&, TexeStack& S) {
         // ScriptIntPower checks its own result, so no LibMathCheck is needed here.
         ReturnReal(S, ScriptIntPower(GetRealParam(S, 1), GetIntParam(S, 2)));
       }},
      {.Name = "Ldexp", .Description = "Calcula X * 2 ** P ", .Category = Cat, .Params = {pvtReal, pvtInteger},
       .Result = pvtReal,
       .Handler = [](const std::string& N, TexeStack& S) {
         // Ldexp(1.5, 4) is 1.5 * 16 = 24; an exponent that pushes the result past the largest
         // double raises the overflow.
         ReturnReal(S, LibMathCheck(N, std::ldexp(GetRealParam(S, 1), GetIntParam(S, 2))));
       }},
      Binary("Min", "Retorna o menor de dois números", [](double A, double B) { return A < B ? A : B; }),
      Binary("Max", "Retorna o maior de dois números", [](double A, double B) { return A > B ? A : B; }),
      Unary("ABS", "Retorna o valor absoluto de um número", [](double X) { return std::fabs(X); }),
      {.Name = "Trunc", .Description = "Realiza o truncamento de um número real, retornando um inteiro",
       .Category = Cat, .Params = {pvtReal}, .Result = pvtInteger,
       .Handler = [](const std::string&, TexeStack& S) {
         const double T = std::trunc(GetRealParam(S, 1));
         // The range is tested on the truncated value, so 2147483647.9 still passes and -2.7 gives
         // -2. The test has to precede the cast, which is undefined for a double outside int; the
         // negated form also stops NaN.
         if (!(T >= -2147483648.0 && T <= 2147483647.0)) throw ERangeError();
         ReturnInt(S, static_cast<int>(T));
       }},
      {.Name = "SinCos", .Description = "Retorna o Seno e o Cosseno de um número", .Category = Cat,
       .Params = {pvtReal, VarParam(pvtReal), VarParam(pvtReal)},
       .Handler = [](const std::string&, TexeStack& S) {
         // The angle is read once, before either result is stored, so both come from the same
         // value. The sine goes to parameter 2 and the cosine to parameter 3.
         const double A = GetRealParam(S, 1);
         GetVariableParam(S, 2)->Value = std::sin(A);
         GetVariableParam(S, 3)->Value = std::cos(A);
       }},
  };
  AddRoutines(Lib, Rows);
}
