#pragma once
// The scaled complementary error function e^(y^2) erfc(y) in extended precision. The tails of
// the large-shape expansions are e^(-y^2) times erfc's share plus a correction: with erfc written
// so, the exponential of their common exponent is formed once, and an error in y moves the result
// by no more than its own relative size (erfc itself would multiply it by 2 y^2).

#include <cmath>

#include "qxExtendedPrecision.h"
#include "qxWholePart.h"

// 1 / sqrt(pi) to the extended format, the constant of erfc and its relatives.
inline constexpr long double InvSqrtPiL = 0x9.06eba8214db688dp-4L;

// e^(y^2) erfc(y) on [0, 5] in ten pieces of width 1/2: on piece j, the polynomial in
// h = y - (j + 1/2) / 2 of degree 16 nearest to it in the Chebyshev sense (mpmath at 60 digits,
// within 3e-20 relative). The terms from h^4 on stay below 1/1000 of the sum (|h| <= 1/4): their
// coefficients in double precision, summed in double, move it by less than 3e-19; the first four
// in the extended format.
inline constexpr int ScaledErfcPieces = 10;
inline constexpr long double ScaledErfcLead[ScaledErfcPieces][4] = {
    {0xc5356e6d17548f26p-64L, -0xbe42bdcd9e0c8986p-64L, 0x95a4bef9afd16cc3p-64L, -0xcbccbd6998204b49p-65L},
    {0x81c6aa751ec19c28p-64L, -0xbc66eaa8f728cdbep-65L, 0xec8049d708493c01p-66L, -0x84f3bea07011cb6cp-66L},
    {0xbc534909c3b3d005p-65L, -0xd5d566dfd4583452p-66L, 0xdab7a2f77bf2bd48p-67L, -0xcdb1ad631256a5f6p-68L},
    {0x91e7e178ee3f013bp-65L, -0x861ea9c223223bcep-66L, 0xe46867787c086736p-68L, -0xb65a97f244a2f8ebp-69L},
    {0xeca2236b13c98e58p-66L, -0xb538695d9ba087c0p-67L, 0x830ab38712d3d680p-68L, -0xb441fcc8cd0bcd0ap-70L},
    {0xc64f5b47f93eb489p-66L, -0x8182bc099804c6f0p-67L, 0xa1dcc5d641c117fdp-69L, -0xc274d59873559a19p-71L},
    {0xaa53d046a5da27d3p-66L, -0xc1542915c3450647p-68L, 0xd3f6ee4f73212b92p-70L, -0xe125a4e23d161eadp-72L},
    {0x951578ce0a497c0cp-66L, -0x9553281d66d08847p-68L, 0x917833279e5fc492p-70L, -0x8a1a5702c39d5548p-72L},
    {0x84731674644d6447p-66L, -0xed1ca99a924b808ap-69L, 0xcf7b8b48d2a8ffadp-71L, -0xb1b991376faa096cp-73L},
    {0xee301d1f3bf4d62bp-67L, -0xc08a4de2508258f7p-69L, 0x98be0a27c5a0c859p-71L, -0xee0d7c41d19e4114p-74L},
};
inline constexpr double ScaledErfcRest[ScaledErfcPieces][13] = {
    {0x1f0ac9d31f335ap-55, -0x1146985bd8e189p-55, 0x11d0c27d70a4f5p-56, -0x1132db7ba3472bp-57, 0x1f54ce1bff7c0fp-59,
     -0x1b1819ed621213p-60, 0x165b08ac34a1b3p-61, -0x11ac2d01794d66p-62, 0x1adcb3f4710086p-64, -0x13ad43dd99acc2p-65,
     0x1be0b655a9444dp-67, -0x13b1ba75f41f29p-68, 0x1a3264465f110cp-70},
    {0x11192f5bd6877dp-56, -0x1054d68295b17ep-57, 0x1d43a7c7a660cep-59, -0x18c97dd4ecb603p-60, 0x13f81897cfee82p-61,
     -0x1ec0cf4a29082dp-63, 0x16b982bf7cc122p-64, -0x102b17ec58f27cp-65, 0x1637258c508aeep-67, -0x1d89a2e82658dbp-69,
     0x130d9b679ab763p-70, -0x1879bb4360f29bp-72, 0x1dd537718ef76cp-74},
    {0x168a25a6641f26p-58, -0x1299636d6c5855p-59, 0x1d1b695aabbf27p-61, -0x15b8bc94c6e6c0p-62, 0x1f0fe6fb60b1e4p-64,
     -0x155c07d0db32bap-65, 0x1c5703583aa003p-67, -0x122fc54614208cp-68, 0x16a18d1875915fp-70, -0x1b5a70e1ae92b5p-72,
     0x101722d19a7f37p-73, -0x12d52e7d9ca20fp-75, 0x150eeabc07ec9cp-77},
    {0x113648a11ffe73p-59, -0x18bf716a8eabd4p-61, 0x1106bd5c04333dp-62, -0x16838884abbb22p-64, 0x1cb4c687e51f7dp-66,
     -0x11b2912c4f883ap-67, 0x15273f33c24f7fp-69, -0x188fb3f48c8d91p-71, 0x1bc1035ed7ca45p-73, -0x1e90d00140b3d1p-75,
     0x106e8f27bbe3c3p-76, -0x1191b414a2ebd0p-78, 0x120d86808366c8p-80},
    {0x1da595561f7d33p-61, -0x12bd251bb2f023p-62, 0x16d7743d3b2808p-64, -0x1aed7ebc9a0865p-66, 0x1ec773cc9283f1p-68,
     -0x1117a66607d1afp-69, 0x127af428990a2ap-71, -0x137b9ad1295063p-73, 0x140e794ff68978p-75, -0x142f6944ae9609p-77,
     0x13e30819dd2276p-79, -0x137b764f45d991p-81, 0x126f8d160ec6d0p-83},
    {0x1c2c72fd72763ep-62, -0x1f99e41ecb0901p-64, 0x1131bb16125572p-65, -0x12312b2596801fp-67, 0x12bfb5b0eb9abfp-69,
     -0x12da329c265ed2p-71, 0x12856fab0104c9p-73, -0x11ccf9f77ee222p-75, 0x10c160316cac25p-77, -0x1eebe8641b0870p-80,
     0x1bfff626bde3a6p-82, -0x1936cf00671423p-84, 0x16074847941cc2p-86},
    {0x1d085857a17f33p-63, -0x1d25ebba1c4910p-65, 0x1c882f0238146ep-67, -0x1b45d025fa2d51p-69, 0x197dd78d735922p-71,
     -0x1753cab56b8f7dp-73, 0x14ec091fdb9bb6p-75, -0x1268c3ee311304p-77, 0x1fcf8b42993ddfp-80, -0x1b01de077f3ccfp-82,
     0x168cd932da5a3ap-84, -0x12baad0ea9ad86p-86, 0x1e4c2188707bc7p-89},
    {0x1fff032a0df889p-64, -0x1cfcdea1b1f551p-66, 0x19b50d0d260d9cp-68, -0x165778aad3973ap-70, 0x130c2fb3feca15p-72,
     -0x1fe3e32b2e0c6cp-75, 0x1a3bee3165a1c2p-77, -0x1539512c6d5bdap-79, 0x10e5db4bb6f325p-81, -0x1a7ee427d25783p-84,
     0x1477d8a5a8403ap-86, -0x1f7772b1684dadp-89, 0x17a176fbb0939fp-91},
    {0x12a660fdec0456p-64, -0x1eb88e0e8f3b82p-67, 0x18d8e5975487b1p-69, -0x13c07763867df1p-71, 0x1ee335ecad18abp-74,
     -0x17c568d3d29f37p-76, 0x1204ae8b766a9fp-78, -0x1aeb42451a9521p-81, 0x13d3bccfe74cf6p-83, -0x1ccffa7c9ffb41p-86,
     0x14a9a2f7f71625p-88, -0x1d7fcb7160d9f1p-91, 0x14a1272b4c6fecp-93},
    {0x16cc10c16255a3p-65, -0x112f1743bc5a27p-67, 0x19818c0a1c70e3p-70, -0x12a625a21faf4fp-72, 0x1ae1faccb68a65p-75,
     -0x131c3e04148926p-77, 0x1acfa0ff0d4b13p-80, -0x12913cb1c58393p-82, 0x19662fe9aae24fp-85, -0x112a10a4a2a5bcp-87,
     0x16ee293e029f74p-90, -0x1e80a058eb414cp-93, 0x13ec1e1f995699p-95},
};

// e^(Y^2) erfc(Y) for Y >= 0 (0 at infinity), to about 2e-19 relative; for Y < 0 (not the
// expansions' case) by 2 e^(Y^2) minus its value at -Y. Inline: called once per value, it passed its
// extended numbers through memory.
inline long double ScaledErfc(long double Y) {
  if (Y < 0.0L) return 2.0L * std::exp(Y * Y) - ScaledErfc(-Y);  // erfc(-y) = 2 - erfc(y)
  if (Y < 5.0L) {
    // The piece holding Y. Its terms from h^4 on by Estrin's scheme in double (chains in
    // h^2 and h^4 side by side, where one Horner chain would wait on each product in turn).
    const int J = WholePart(Y * 2.0L);
    const long double H = Y - (J + 0.5L) * 0.5L;
    const double* C = ScaledErfcRest[J];
    const double Hd = static_cast<double>(H), H2 = Hd * Hd, H4 = H2 * H2, H8 = H4 * H4;
    const double Low =
        ((C[0] + Hd * C[1]) + H2 * (C[2] + Hd * C[3])) + H4 * ((C[4] + Hd * C[5]) + H2 * (C[6] + Hd * C[7]));
    const double High = ((C[8] + Hd * C[9]) + H2 * (C[10] + Hd * C[11])) + H4 * C[12];
    const long double* L = ScaledErfcLead[J];
    const long double H2l = H * H;
    return (L[0] + H * L[1]) + H2l * ((L[2] + H * L[3]) + H2l * static_cast<long double>(Low + H8 * High));
  }
  if (!(Y < 1e10L)) return Y > 0.0L ? InvSqrtPiL / Y : Y;  // infinity gives 0; NaN stays NaN
  // Laplace's continued fraction 1 / (y + (1/2) / (y + (2/2) / (y + ...))) / sqrt(pi), from the
  // depth at which it has settled to the extended format (21 steps at 5, fewer beyond), its value
  // F = P / Q carried as the pair (P, Q) <- (y P + (k/2) Q, P): one division at the end, where a
  // division per step made each step wait on the one before.
  const int Depth = Y < 6.0L ? 21 : Y < 8.0L ? 17 : Y < 12.0L ? 14 : Y < 20.0L ? 10 : 8;
  // The steps below the last three in double precision: a relative error e in the ratio Q / P at
  // depth k + 1 reaches the value as about e k! / (2 y^2)^k, at y = 5 and k = 3 below 5e-5 e
  // (the extended format's steps cost several times a double's).
  const double Yd = static_cast<double>(Y);
  double Pd = Yd, Qd = 1.0;
  for (int K = Depth; K > 3; --K) {
    const double Next = Yd * Pd + (K * 0.5) * Qd;
    Qd = Pd;
    Pd = Next;
  }
  long double P = Pd, Q = Qd;
  for (int K = 3; K > 0; --K) {
    const long double Next = Y * P + (K * 0.5L) * Q;
    Q = P;
    P = Next;
  }
  return InvSqrtPiL * Q / P;
}

// The same for Y >= 12 from Y and Y2 = Y^2 (a caller that has Y2 exactly, as the exponent Y came
// from), by the asymptotic series (1 / (Y sqrt(pi))) sum_k (-1)^k (2k - 1)!! / (2 Y^2)^k to k = 14,
// whose first term left out is below 8e-22 of the sum there: fifteen products by exact
// coefficients where the continued fraction takes ten dependent steps and a division.
long double ScaledErfcFar(long double Y, long double Y2);
