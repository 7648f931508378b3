#pragma once
// Arithmetic beyond the double for the special functions: logs and exponentials to the extended
// format by tables, sums carried as pairs, and the far tails' exponents from exact products.
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "qxDoublePair.h"
#include "qxExtendedPrecision.h"

// ---- Extended-precision pieces of the exact tails --------------------------------------------
// A tail is a prefactor exp(E) times a continued fraction or series. E is a sum of terms of the
// size of the parameters times a log; formed in long double (64-bit mantissa) it keeps its error
// a thousand times below the last bit of the double result for parameters up to about 1e6.

inline constexpr long double LnSqrt2Pi = 0.918938533204672741780329736405617639861L;
inline constexpr long double LnSqrtPi = 0.572364942924700087071713675676529355824L;
inline constexpr long double InvPi = 0.318309886183790671537767526745028724069L;
inline constexpr long double Ln2 = 0.693147180559945309417232121458176568L;

// e^E for an extended exponent, to double precision: the double exponential of E's leading
// part times 1 + the small rest (cheaper than the extended exponential).
inline long double ExpL(long double E) {
  const double Hi = static_cast<double>(E);
  if (!(Hi > -700.0 && Hi < 700.0)) return std::exp(E);  // beyond the double range
  const long double Lo = E - Hi;
  return std::exp(Hi) * (1.0L + Lo);
}

// ln X for X > 0 as k ln 2 + ln(1 + f) with 1 + f in [0.70, 1.42]: the double log1p of a
// number below 0.35 in size, so the absolute error stays below 4e-17 whatever the size of ln X
// (the long double logl costs several times more).
inline long double LogSplit(double X) {
  int K = 0;
  double M = std::frexp(X, &K);
  if (M < 0.70710678118654752) {
    M *= 2.0;
    --K;
  }
  return K * Ln2 + std::log1p(M - 1.0);
}

// ---- Extended logs and exponential of the prefactor -------------------------------------------
// The library's extended log and log1p run the x87 logarithm (several times a double log), and
// ExpL leaves the prefactor half an ulp of the double exponential. Where the exponent holds the
// logs at a small multiple, a table of 184 logs and a short series give them to a few units of
// the extended format's last place, and a table of 64 powers of two the exponential. The tables
// are constants: a compiler that evaluates the library's logs while compiling would round them
// otherwise than the library does at run time.

// ln(j / 256) for j = 180..363, correctly rounded to the extended format (mpmath at 90 digits;
// the library's logl misses the last bit of about a quarter of them), and 256 / j: m in
// [0.703, 1.415] is read as c (1 + r) with c = j / 256 the nearest and |r| < 2^-8.4.
inline constexpr int LogTableFirst = 180, LogTableLast = 363;
inline constexpr long double LogTable[LogTableLast - LogTableFirst + 1] = {
    -0xb.45641f4e350a0d3p-5L, -0xb.1801859d56249dcp-5L, -0xa.eadeefacaf97d35p-5L, -0xa.bdfba9e468fd6f7p-5L,
    -0xa.9157039c51ebe71p-5L, -0xa.64f04f0b961df77p-5L, -0xa.38c6e138e20d832p-5L, -0xa.0cda11eaf46390ep-5L,
    -0x9.e1293b9998c1daap-5L, -0x9.b5b3bb5f088b767p-5L, -0x9.8a78f0e9ae71d85p-5L, -0x9.5f783e6e49a9cfap-5L,
    -0x9.34b1089a6dc93c2p-5L, -0x9.0a22b6875c6a1f8p-5L, -0x8.dfccb1ad35ca6edp-5L, -0x8.b5ae65d67db9acep-5L,
    -0x8.8bc74113f23def2p-5L, -0x8.6216b3b0b17188bp-5L, -0x8.389c3026ac3139bp-5L, -0x8.0f572b1363487bap-5L,
    -0xf.cc8e3659d9bcbedp-6L, -0xf.7ad6f26e7ff2ef7p-6L, -0xf.29877ff38809091p-6L, -0xe.d89ed86a44a01aap-6L,
    -0xe.881bf932af3dac1p-6L, -0xe.37fde37807b84e3p-6L, -0xd.e8439c1dec56877p-6L, -0xd.98ec2bade71e539p-6L,
    -0xd.49f69e456cf1b79p-6L, -0xc.fb6203844b3209bp-6L, -0xc.ad2d6e7b80bf914p-6L, -0xc.5f57f59c7f46156p-6L,
    -0xc.11e0b2a8d1e0ddcp-6L, -0xb.c4c6c2a226399fp-6L, -0xb.780945bab55dce4p-6L, -0xb.2ba75f46099cf8bp-6L,
    -0xa.dfa035aa1ed8fdcp-6L, -0xa.93f2f250dac67d2p-6L, -0xa.489ec199dab06f3p-6L, -0x9.fda2d2cc9465c4fp-6L,
    -0x9.b2fe580ac80b17dp-6L, -0x9.68b08643409ceb6p-6L, -0x9.1eb89524e100d24p-6L, -0x8.d515bf11fb94f1dp-6L,
    -0x8.8bc74113f23def2p-6L, -0x8.42cc5acf1d03445p-6L, -0xf.f4489cedeab2ca7p-7L, -0xf.639cc185088fe5dp-7L,
    -0xe.d393b1c2235128p-7L, -0xe.442c00de2591b47p-7L, -0xd.b56446d6ad8dfp-7L, -0xd.273b2058de1bd49p-7L,
    -0xc.99af2eaca4c4571p-7L, -0xc.0cbf17a071f80ddp-7L, -0xb.8069857560707a3p-7L, -0xa.f4ad26cbc8e5be7p-7L,
    -0xa.6988ae903f562edp-7L, -0x9.defad3e8f73217bp-7L, -0x9.550252238bd245dp-7L, -0x8.cb9de8a32ab368bp-7L,
    -0x8.42cc5acf1d03445p-7L, -0xf.7518e0035c3dd83p-8L, -0xe.65b9e6eed965c37p-8L, -0xd.5779687d887e0d2p-8L,
    -0xc.4a550a4fd9a19a9p-8L, -0xb.3e4a796a5dac208p-8L, -0xa.33576a16f1f4c64p-8L, -0x9.297997c68c1f4d7p-8L,
    -0x8.20aec4f3a222381p-8L, -0xe.31e9760a5578c64p-9L, -0xc.24929464655f45dp-9L, -0xa.195492cc06604e6p-9L,
    -0x8.102b2c49ac23a5p-9L, -0xc.122451c45155105p-10L, -0x8.080abac46f38946p-10L, -0x8.0402acac459abf3p-11L,
    0.0L, 0xf.f805515885e025p-12L, 0xf.f015358833c47e2p-11L, 0xb.ee23afc0853b6e9p-10L,
    0xf.e054587e01f1e7dp-10L, 0x9.e75221a352ba77ap-9L, 0xb.dc8d83ead88d549p-9L, 0xd.cfe013d7c8cbfdfp-9L,
    0xf.c14d873c1980268p-9L, 0x8.d86cc491ecbfe16p-8L, 0x9.cf43dcff5eafd48p-8L, 0xa.c52dd7e4726a463p-8L,
    0xb.ba2c7b196e7e232p-8L, 0xc.ae41876471f5bebp-8L, 0xd.a16eb88cb8df614p-8L, 0xe.93b5c56d85a908fp-8L,
    0xf.85186008b15330cp-8L, 0x8.3acc1acc7238981p-7L, 0x8.b29b7751bd70743p-7L, 0x9.29fb17850a0b7c8p-7L,
    0x9.a0ebcb0de8e8495p-7L, 0xa.176e5f5323781dep-7L, 0xa.8d839f830c1fb49p-7L, 0xb.032c549ba861d8fp-7L,
    0xb.78694572b5a5cdfp-7L, 0xb.ed3b36bd8966422p-7L, 0xc.61a2eb18cd907adp-7L, 0xc.d5a1231019d66dfp-7L,
    0xd.49369d256ab1b28p-7L, 0xd.bc6415d876d0842p-7L, 0xe.2f2a47ade3a18afp-7L, 0xe.a189eb3659aeaf2p-7L,
    0xf.1383b7157972f4fp-7L, 0xf.85186008b15330cp-7L, 0xf.f64898edf55d551p-7L, 0x8.338a89652cb7151p-6L,
    0x8.6bbf3e68472cb35p-6L, 0x8.a3c2c233a156345p-6L, 0x8.db956a97b3d0148p-6L, 0x9.13378c852d65bebp-6L,
    0x9.4aa97c0ffa91a6p-6L, 0x9.81eb8c723fe97f5p-6L, 0x9.b8fe100f47ba1dep-6L, 0x9.efe158766314e55p-6L,
    0xa.2695b665be8f33fp-6L, 0xa.5d1b79cd2af2ad1p-6L, 0xa.9372f1d0da1bd17p-6L, 0xa.c99c6ccc1042e9ap-6L,
    0xa.ff983853c9e9e44p-6L, 0xb.3566a13956a86f7p-6L, 0xb.6b07f38ce90e46bp-6L, 0xb.a07c7aa01bd264ep-6L,
    0xb.d5c481086c848dfp-6L, 0xc.0ae050a1abf56b4p-6L, 0xc.3fd032906488481p-6L, 0xc.74946f4436a0553p-6L,
    0xc.a92d4e7a2b5a3b2p-6L, 0xc.dd9b173efdc1aafp-6L, 0xd.11de0ff15ab18cap-6L, 0xd.45f67e44178c617p-6L,
    0xd.79e4a7405ff96c6p-6L, 0xd.ada8cf47dad2374p-6L, 0xd.e1433a16c66b15p-6L, 0xe.14b42ac60c60518p-6L,
    0xe.47fbe3cd4d10d61p-6L, 0xe.7b1aa704e2ee247p-6L, 0xe.ae10b5a7ddc8addp-6L, 0xe.e0de5055f63eb07p-6L,
    0xf.1383b7157972f4fp-6L, 0xf.460129552d2ff49p-6L, 0xf.7856e5ee2c9b291p-6L, 0xf.aa852b25bd9b839p-6L,
    0xf.dc8c36af1f1546bp-6L, 0x8.073622d6a80e634p-5L, 0x8.2012ca5a68206d7p-5L, 0x8.38dc2fe6ac868e9p-5L,
    0x8.51927139c871afcp-5L, 0x8.6a35abcd5ba5904p-5L, 0x8.82c5fcd7256a8c5p-5L, 0x8.9b438149d4582f7p-5L,
    0x8.b3ae55d5d30701dp-5L, 0x8.cc0696ea11b7b3ap-5L, 0x8.e44c60b4ccfd7dep-5L, 0x8.fc7fcf24517946cp-5L,
    0x9.14a0fde7bcb2d12p-5L, 0x9.2cb0086fbb1cf78p-5L, 0x9.44ad09ef4351af6p-5L, 0x9.5c981d5c4e924edp-5L,
    0x9.74715d708e984e1p-5L, 0x9.8c38e4aa20c27d6p-5L, 0x9.a3eecd4c3eaa6b2p-5L, 0x9.bb93315fec2d793p-5L,
    0x9.d3262ab4a2f4e39p-5L, 0x9.eaa7d2e0fb87c3ap-5L, 0xa.0218434353f1de8p-5L, 0xa.197795027409dadp-5L,
    0xa.30c5e10e2f613e8p-5L, 0xa.4803402004e866p-5L, 0xa.5f2fcabbbc506dap-5L, 0xa.764b99300134d7bp-5L,
    0xa.8d56c396fc1684ep-5L, 0xa.a45161d6e93167ep-5L, 0xa.bb3b8ba2ad362a5p-5L, 0xa.d215587a67f0ce3p-5L,
    0xa.e8dedfac04e5284p-5L, 0xa.ff983853c9e9e44p-5L, 0xb.1641795ce3ca97bp-5L, 0xb.2cdab981f0f940fp-5L,
};
inline constexpr auto LogInverse = [] {
  std::array<long double, LogTableLast - LogTableFirst + 1> T{};
  for (int J = LogTableFirst; J <= LogTableLast; ++J) T[static_cast<std::size_t>(J - LogTableFirst)] = 256.0L / J;
  return T;
}();
// j / 256 of each row, exact in double: read with the row, where converting j itself went through
// memory to the x87 unit on the log's chain.
inline constexpr auto LogCentre = [] {
  std::array<double, LogTableLast - LogTableFirst + 1> T{};
  for (int J = LogTableFirst; J <= LogTableLast; ++J) T[static_cast<std::size_t>(J - LogTableFirst)] = J / 256.0;
  return T;
}();
// 256 / j rounded to double, for the pairs' quotients by a centre (their remainder takes up its
// rounding).
inline constexpr auto LogCentreInverse = [] {
  std::array<double, LogTableLast - LogTableFirst + 1> T{};
  for (int J = LogTableFirst; J <= LogTableLast; ++J) T[static_cast<std::size_t>(J - LogTableFirst)] = 256.0 / J;
  return T;
}();

// ln(j / 256) as two doubles, Hi + Lo (mpmath at 60 digits; to about 2^-106), and ln 2 as
// Ln2HiD + Ln2LoD (Ln2HiD of 33 bits, so that k Ln2HiD is exact; the rest below 1.2e-26), for the
// exponents that must be carried beyond the extended format (GammaRestParts).
inline constexpr TDoublePair LnCentre[LogTableLast - LogTableFirst + 1] = {
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58}, {-0x1.630030b3aac49p-2, -0x1.dc18ce51fff99p-57},
    {-0x1.5d5bddf595f30p-2, 0x1.6541148cbb8a2p-56}, {-0x1.57bf753c8d1fbp-2, 0x1.0908d15f88b63p-57},
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57}, {-0x1.4c9e09e172c3cp-2, 0x1.123615b147a5dp-58},
    {-0x1.4718dc271c41bp-2, -0x1.8fb4c14c56eefp-60}, {-0x1.419b423d5e8c7p-2, -0x1.0dbb243827392p-57},
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56}, {-0x1.36b6776be1117p-2, 0x1.324f0e883858ep-58},
    {-0x1.314f1e1d35ce4p-2, 0x1.3d69909e5c3dcp-56}, {-0x1.2bef07cdc9354p-2, 0x1.82dad7fd86088p-56},
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56}, {-0x1.214456d0eb8d4p-2, -0x1.f7ae91aeba60ap-57},
    {-0x1.1bf99635a6b95p-2, 0x1.12aeb84249223p-57}, {-0x1.16b5ccbacfb73p-2, -0x1.66fbd28b40935p-56},
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57}, {-0x1.0c42d676162e3p-2, -0x1.162c79d5d11eep-58},
    {-0x1.07138604d5862p-2, -0x1.cdb16ed4e9138p-56}, {-0x1.01eae5626c691p-2, 0x1.18290bd2932e2p-59},
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57}, {-0x1.ef5ade4dcffe6p-3, 0x1.08ab2ddc708a0p-58},
    {-0x1.e530effe71012p-3, -0x1.2276041f43042p-59}, {-0x1.db13db0d48940p-3, -0x1.aa11d49f96cb9p-58},
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57}, {-0x1.c6ffbc6f00f71p-3, 0x1.8e58b2c57a4a5p-57},
    {-0x1.bd087383bd8adp-3, -0x1.dd355f6a516d7p-60}, {-0x1.b31d8575bce3dp-3, 0x1.6353ab386a94dp-57},
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57}, {-0x1.9f6c407089664p-3, -0x1.35a19605e67efp-59},
    {-0x1.95a5adcf7017fp-3, -0x1.142c507fb7a3dp-58}, {-0x1.8beafeb38fe8cp-3, -0x1.55aa8b6997a40p-58},
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57}, {-0x1.7898d85444c73p-3, -0x1.ef8f6ebcfb201p-58},
    {-0x1.6f0128b756abcp-3, 0x1.8de59c21e166cp-57}, {-0x1.6574ebe8c133ap-3, 0x1.d34f0f4621bedp-60},
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61}, {-0x1.527e5e4a1b58dp-3, 0x1.71a9682395bfdp-61},
    {-0x1.4913d8333b561p-3, 0x1.0d5604930f135p-58}, {-0x1.3fb45a59928ccp-3, 0x1.d87e6a354d056p-57},
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58}, {-0x1.2d1610c86813ap-3, 0x1.499a3f25af95fp-58},
    {-0x1.23d712a49c202p-3, 0x1.6e38161051d69p-57}, {-0x1.1aa2b7e23f72ap-3, 0x1.c6ef1d9b2ef7ep-59},
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58}, {-0x1.08598b59e3a07p-3, 0x1.dd7009902bf32p-57},
    {-0x1.fe89139dbd566p-4, 0x1.ac9f4215f9393p-58}, {-0x1.ec739830a1120p-4, 0x1.a2bf991780d3fp-59},
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58}, {-0x1.c885801bc4b23p-4, -0x1.a38cb559a6706p-58},
    {-0x1.b6ac88dad5b1cp-4, 0x1.0057eed1ca59fp-59}, {-0x1.a4e7640b1bc38p-4, 0x1.5b5ca203e4259p-58},
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58}, {-0x1.8197e2f40e3f0p-4, -0x1.b9f2dffbeed43p-60},
    {-0x1.700d30aeac0e1p-4, 0x1.72566212cdd05p-61}, {-0x1.5e95a4d9791cbp-4, -0x1.f38745c5c450ap-58},
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58}, {-0x1.3bdf5a7d1ee64p-4, -0x1.7a976d3b5b45fp-59},
    {-0x1.2aa04a44717a5p-4, 0x1.d15d38d2fa3f7p-58}, {-0x1.1973bd1465567p-4, 0x1.7558367a6acf6p-59},
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58}, {-0x1.eea31c006b87cp-5, 0x1.3e4fc93b7b66cp-59},
    {-0x1.ccb73cdddb2ccp-5, 0x1.e48fb0500efd4p-59}, {-0x1.aaef2d0fb10fcp-5, -0x1.a353bb42e0addp-61},
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60}, {-0x1.67c94f2d4bb58p-5, -0x1.0413e6505e603p-59},
    {-0x1.466aed42de3eap-5, 0x1.cdd6f7f4a137ep-59}, {-0x1.252f32f8d183fp-5, 0x1.947f792615916p-59},
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59}, {-0x1.c63d2ec14aaf2p-6, 0x1.ce030a686bd86p-60},
    {-0x1.8492528c8cabfp-6, 0x1.d192d0619fa67p-60}, {-0x1.432a925980cc1p-6, 0x1.8cdaf39004192p-60},
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60}, {-0x1.82448a388a2aap-7, -0x1.04b16137f09a0p-62},
    {-0x1.010157588de71p-7, -0x1.46662d417ced0p-62}, {-0x1.0080559588b35p-8, -0x1.f96638cf63677p-62},
    {0x0.0p+0, 0x0.0p+0}, {0x1.ff00aa2b10bc0p-9, 0x1.2821ad5a6d353p-63},
    {0x1.fe02a6b106789p-8, -0x1.e44b7e3711ebfp-67}, {0x1.7dc475f810a77p-7, -0x1.16d7687d3df21p-62},
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62}, {0x1.3cea44346a575p-6, -0x1.0cb5a902b3a1cp-62},
    {0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60}, {0x1.b9fc027af9198p-6, -0x1.0ae69229dc868p-64},
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60}, {0x1.1b0d98923d980p-5, -0x1.e9ae889bac481p-60},
    {0x1.39e87b9febd60p-5, -0x1.5bfa937f551bbp-59}, {0x1.58a5bafc8e4d5p-5, -0x1.ce55c2b4e2b72p-59},
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59}, {0x1.95c830ec8e3ebp-5, 0x1.f5a0e80520bf2p-59},
    {0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60}, {0x1.d276b8adb0b52p-5, 0x1.1e3c53257fd47p-61},
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59}, {0x1.075983598e471p-4, 0x1.80da5333c45b8p-59},
    {0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60}, {0x1.253f62f0a1417p-4, -0x1.c125963fc4cfdp-62},
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58}, {0x1.42edcbea646f0p-4, 0x1.ddd4f935996c9p-59},
    {0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58}, {0x1.60658a93750c4p-4, -0x1.388458ec21b6ap-58},
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58}, {0x1.7da766d7b12cdp-4, -0x1.eeedfcdd94131p-58},
    {0x1.8c345d6319b21p-4, -0x1.4a697ab3424a9p-61}, {0x1.9ab42462033adp-4, -0x1.2099e1c184e8ep-59},
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58}, {0x1.b78c82bb0eda1p-4, 0x1.0878cf0327e21p-61},
    {0x1.c5e548f5bc743p-4, 0x1.5d617ef8161b1p-60}, {0x1.d4313d66cb35dp-4, 0x1.790dd951d90fap-58},
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60}, {0x1.f0a30c01162a6p-4, 0x1.85f325c5bbacdp-58},
    {0x1.fec9131dbeabbp-4, -0x1.5746b9981b36cp-58}, {0x1.0671512ca596ep-3, 0x1.50c647eb86499p-58},
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57}, {0x1.14785846742acp-3, 0x1.a28813e3a7f07p-57},
    {0x1.1b72ad52f67a0p-3, 0x1.483023472cd74p-58}, {0x1.2266f190a5acbp-3, 0x1.f547bf1809e88p-57},
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57}, {0x1.303d718e47fd3p-3, -0x1.6b9c7d96091fap-63},
    {0x1.371fc201e8f74p-3, 0x1.de6cb62af18a0p-58}, {0x1.3dfc2b0ecc62ap-3, -0x1.ab3a8e7d81017p-58},
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57}, {0x1.4ba36f39a55e5p-3, 0x1.68981bcc36756p-57},
    {0x1.526e5e3a1b438p-3, -0x1.746ff8a470d3ap-57}, {0x1.59338d9982086p-3, -0x1.65d22aa8ad7cfp-58},
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58}, {0x1.66acd4272ad51p-3, -0x1.0900e4e1ea8b2p-58},
    {0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57}, {0x1.740f8f54037a5p-3, -0x1.b264062a84cdbp-58},
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59}, {0x1.815c0a14357ebp-3, -0x1.4be48073a0564p-58},
    {0x1.87fa06520c911p-3, -0x1.bf7fdbfa08d9ap-57}, {0x1.8e928de886d41p-3, -0x1.569d851a56770p-57},
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57}, {0x1.9bb362e7dfb83p-3, 0x1.575e31f003e0cp-57},
    {0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59}, {0x1.a8becfc882f19p-3, -0x1.e8c37918c39ebp-58},
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58}, {0x1.b5b519e8fb5a4p-3, 0x1.ba27fdc19e1a0p-57},
    {0x1.bc286742d8cd6p-3, 0x1.4fce744870f55p-58}, {0x1.c2968558c18c1p-3, -0x1.73dee38a3fb6bp-57},
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57}, {0x1.cf6354e09c5dcp-3, 0x1.239a07d55b695p-57},
    {0x1.d5c216b4fbb91p-3, 0x1.6e443597e4d40p-57}, {0x1.dc1bca0abec7dp-3, 0x1.834c51998b6fcp-57},
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59}, {0x1.e8c0252aa5a60p-3, -0x1.6e03a39bfc89bp-59},
    {0x1.ef0adcbdc5936p-3, 0x1.48637950dc20dp-57}, {0x1.f550a564b7b37p-3, 0x1.c5f6dfd018c37p-61},
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57}, {0x1.00e6c45ad501dp-2, -0x1.cb9568ff6feadp-57},
    {0x1.0402594b4d041p-2, -0x1.28ec217a5022dp-57}, {0x1.071b85fcd590dp-2, 0x1.d1707f97bde80p-58},
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56}, {0x1.0d46b579ab74bp-2, 0x1.03ec81c3cbd92p-57},
    {0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58}, {0x1.136870293a8b0p-2, 0x1.7b66298edd24ap-56},
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61}, {0x1.1980d2dd4236fp-2, 0x1.9d3d1b0e4d147p-56},
    {0x1.1c898c16999fbp-2, -0x1.0e5c62aff1c44p-60}, {0x1.1f8ff9e48a2f3p-2, -0x1.c9fdf9a0c4b07p-56},
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56}, {0x1.2596010df763ap-2, -0x1.0f76c57075e9ep-58},
    {0x1.2895a13de86a3p-2, 0x1.7ad24c13f040ep-56}, {0x1.2b9303ab89d25p-2, -0x1.896b5fd852ad4p-56},
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56}, {0x1.31871c9544185p-2, -0x1.51acc4c09b379p-60},
    {0x1.347dd9a987d55p-2, -0x1.4dd4c580919f8p-57}, {0x1.3772662bfd85bp-2, -0x1.b5629d8117de7p-59},
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57}, {0x1.3d54fa5c1f710p-2, -0x1.e3265c6a1c98dp-56},
    {0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56}, {0x1.432ef2a04e814p-2, -0x1.29931715ac903p-56},
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56}, {0x1.49006804009d1p-2, -0x1.9ffc341f177dcp-57},
    {0x1.4be5f957778a1p-2, -0x1.259b35b04813dp-57}, {0x1.4ec973260026ap-2, -0x1.42a87d977dc5ep-56},
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59}, {0x1.548a2c3add263p-2, -0x1.819cf7e308ddbp-57},
    {0x1.5767717455a6cp-2, 0x1.526adb283660cp-56}, {0x1.5a42ab0f4cfe2p-2, -0x1.8ebcb7dee9a3dp-56},
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56}, {0x1.5ff3070a793d4p-2, -0x1.bc60efafc6f6ep-57},
    {0x1.62c82f2b9c795p-2, 0x1.7b7af915300e5p-57}, {0x1.659b57303e1f3p-2, -0x1.f893d41c411f1p-56},
};
inline constexpr double Ln2HiD = 0x1.62e42feep-1, Ln2LoD = 0x1.a39ef35793c76p-33;

// ln(2^k j / 256), a log table row's centre times 2^k, as Hi + Lo: Hi the head of the exact sum of
// k Ln2HiD and ln(j / 256)'s head, Lo the rest (not normalized; up to 2^-23 with k's rest of ln 2).
inline TDoublePair LnOfCentre(int K, std::size_t Row) {
  const TDoublePair Lead = TwoSumD(K * Ln2HiD, LnCentre[Row].Hi);
  return {Lead.Hi, Lead.Lo + (K * Ln2LoD + LnCentre[Row].Lo)};
}

// ln 2 in two parts: K times the first (53 bits) is exact in long double for |K| < 2^11; the
// second is ln 2 - Ln2Hi rounded to the extended format (mpmath). (Ln2 - Ln2Hi, exact, kept Ln2's
// own rounding, 1.15e-20, which every log then carried k times: of 17,081 beta, F, t and chi-square
// tails it moved (2.8 million sampled from the laws and far tails) 8,928 are correctly rounded
// against 8,132, t's far tails at DF near 1 at most 1.00 ulp off against 1.23; mpmath.)
inline constexpr long double Ln2Hi = 0x1.62e42fefa39efp-1L;
inline constexpr long double Ln2Lo = 0xd.5e4f1d9cc01f97bp-59L;

// ln W for W in the double's normal range below 2^1022 (where 2^-k is a normal double) as
// Whole + Table + Near + Far: k ln 2 + ln c + ln(1 + r), Whole = k times ln 2's first 53 bits
// (exact), Table = ln c, Near = r - r^2 / 2 in long double and Far the rest of the series (below
// 2^-26, to r^8, in double, paired so that its steps overlap) with k times the rest of ln 2. Real:
// long double, or double where W is one (its scaling and m - c are then exact in double, and the
// same numbers).
struct TLogParts {
  long double Whole, Table, Near, Far;
};
// The log table's row for Wd > 0 in the double's normal range: k, the exponent of Wd, one more
// where its mantissa passes sqrt 2's (0x6a09e667f3bcd), so that M = Wd 2^-k lies in [0.707, 1.415)
// (exactly: Scale = 2^-k), and the row of the nearest centre j / 256 to M.
struct TLogRow {
  int K;
  double Scale;
  std::size_t Row;
};
inline TLogRow LogRowOf(double Wd) {
  const std::uint64_t Bits = std::bit_cast<std::uint64_t>(Wd);
  const int K = static_cast<int>(Bits >> 52) - 1023 + ((Bits & 0xFFFFFFFFFFFFFULL) > 0x6A09E667F3BCDULL ? 1 : 0);
  const double Scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - K) << 52);
  const int J = static_cast<int>(Wd * Scale * 256.0 + 0.5);
  return {K, Scale, static_cast<std::size_t>(J - LogTableFirst)};
}

template <typename Real>
inline TLogParts LogParts(Real W) {
  const auto [K, Scale, Row] = LogRowOf(static_cast<double>(W));
  const Real M = W * Scale;
  // M - j / 256 is exact (the two lie within a factor 2 of each other).
  const long double R = static_cast<long double>(M - static_cast<Real>(LogCentre[Row])) * LogInverse[Row];
  const double Rd = static_cast<double>(R), R2 = Rd * Rd;
  // Products by the reciprocals, not divisions (a division costs several products; the rest is
  // below 2^-26 of the log, its own rounding far below the extended format's).
  const double Rest =
      Rd * R2 * ((1.0 / 3 - Rd * 0.25) + R2 * ((1.0 / 5 - Rd * (1.0 / 6)) + R2 * (1.0 / 7 - Rd * 0.125)));
  return {K * Ln2Hi, LogTable[Row], R - R * R * 0.5L, K * Ln2Lo + Rest};
}

// ln W for W > 0, to about 2e-19 relative, by LogParts; W outside its range goes to the library.
template <typename Real>
inline long double LogExtended(Real W) {
  const double Wd = static_cast<double>(W);
  if (!(Wd >= DBL_MIN && Wd < 0x1p1022)) return std::log(static_cast<long double>(W));
  const TLogParts L = LogParts(W);
  return (L.Whole + L.Table) + L.Near + L.Far;
}

// ln(1 + Z) for Z > -1: the log of W = 1 + Z and the first-order part of what rounding W lost.
inline long double Log1pExtended(long double Z) {
  const long double W = 1.0L + Z;
  const long double Lost = Z - (W - 1.0L);
  const long double L = LogExtended(W);
  return Lost == 0.0L ? L : L + Lost / W;
}

// 2^(j / 64), j = 0..63, correctly rounded to the extended format (mpmath at 90 digits).
inline constexpr long double PowerTable[64] = {
    0x8.0p-3L, 0x8.164d1f3bc030773p-3L, 0x8.2cd8698ac2ba1d7p-3L, 0x8.43a28c3acde4046p-3L,
    0x8.5aac367cc487b15p-3L, 0x8.71f61969e8d101p-3L, 0x8.8980e8092da8527p-3L, 0x8.a14d575496efd9ap-3L,
    0x8.b95c1e3ea8bd6e7p-3L, 0x8.d1adf5b7e5ba9e6p-3L, 0x8.ea4398b45cd53cp-3L, 0x9.031dc431466b1dcp-3L,
    0x9.1c3d373ab11c336p-3L, 0x9.35a2b2f13e6e92cp-3L, 0x9.4f4efa8fef70961p-3L, 0x9.6942d3720185ap-3L,
    0x9.837f0518db8a96fp-3L, 0x9.9e0459320b7fa65p-3L, 0x9.b8d39b9d54e5539p-3L, 0x9.d3ed9a72cffb751p-3L,
    0x9.ef5326091a111aep-3L, 0xa.0b0510fb9714fc2p-3L, 0xa.27043030c496819p-3L, 0xa.43515ae09e6809ep-3L,
    0xa.5fed6a9b15138eap-3L, 0xa.7cd93b4e965356ap-3L, 0xa.9a15ab4ea7c0ef8p-3L, 0xa.b7a39b5a93ed337p-3L,
    0xa.d583eea42a14ac6p-3L, 0xa.f3b78ad690a4375p-3L, 0xb.123f581d2ac259p-3L, 0xb.311c412a9112489p-3L,
    0xb.504f333f9de6484p-3L, 0xb.6fd91e328d17791p-3L, 0xb.8fbaf4762fb9ee9p-3L, 0xb.aff5ab2133e45fbp-3L,
    0xb.d08a39f580c36bfp-3L, 0xb.f1799b67a731083p-3L, 0xc.12c4cca66709456p-3L, 0xc.346ccda24976407p-3L,
    0xc.5672a115506daddp-3L, 0xc.78d74c8abb9b15dp-3L, 0xc.9b9bd866e2f27a3p-3L, 0xc.bec14fef2727c5dp-3L,
    0xc.e248c151f8480e4p-3L, 0xd.06333daef2b2595p-3L, 0xd.2a81d91f12ae45ap-3L, 0xd.4f35aabcfedfa1fp-3L,
    0xd.744fccad69d6af4p-3L, 0xd.99d15c278afd7b6p-3L, 0xd.bfbb797daf23755p-3L, 0xd.e60f4825e0e9124p-3L,
    0xe.0ccdeec2a94e111p-3L, 0xe.33f8972be8a5a51p-3L, 0xe.5b906e77c8348a8p-3L, 0xe.8396a503c4bdc68p-3L,
    0xe.ac0c6e7dd24392fp-3L, 0xe.d4f301ed9942b84p-3L, 0xe.fe4b99bdcdaf5cbp-3L, 0xf.281773c59ffb13ap-3L,
    0xf.5257d152486cc2cp-3L, 0xf.7d0df730ad13bb9p-3L, 0xf.a83b2db722a033ap-3L, 0xf.d3e0c0cf486c175p-3L,
};

// e^(H + L) for an exponent given as two doubles (|L| far below an ulp of H), to about 3 units of
// 2^-64 relative, H within (-700, 700): H + L = (64 n + j) ln 2 / 64 + r with |r| <= ln 2 / 128,
// r = Rh + Rl as a pair of doubles (H - n' (ln 2 / 64)'s first 33 bits is exact, the rest's product
// kept by a two-sum), e^r = 1 + Rh + (Rh^2 / 2 + ...) + Rl (1 + Rh + ...) in double, whose last
// part is below 2^-69 of the whole, then times 2^(j / 64) and 2^n in the extended format. The
// reduction and the series in double, where they had been in the extended format: each x87 step
// there, and the stores and loads between it and the doubles, cost the far tails' prefactors
// their time (at P = 1e-100: t at 2.5 DF 7 % faster, beta (30, 60), (100, 200) and (0.5, 50) and
// F (5, 12) 3 to 4 %); against 50-digit values at 200,000 exponents down to -745 at most 2.9 units
// of 2^-64 off, where the extended reduction reached 4.0. Of 1,247,000 beta, F, t and chi-square
// tails 233 moved by an ulp: 119 correctly rounded against 116, the largest error among them 0.74
// ulps against 0.53 (a t tail at 1.66 DF near 1e-283, whose extended exponent alone is rounded by
// a quarter of an ulp; mpmath).
inline long double ExpOfParts(double H, double L) {
  constexpr double InvStep = 92.33248261689366;  // 64 / ln 2
  constexpr double StepHi = 0x1.62e42feep-7, StepLo = 0x1.a39ef35793c76p-39;
  // The nearest whole number by the double's own rounding (|H| 64 / ln 2 < 2^51; no library call).
  constexpr double Round = 0x1.8p52;
  const double Kd = (H * InvStep + Round) - Round;
  const int K = static_cast<int>(Kd);
  // Kd StepHi is exact (16 and 33 bits) and lies within a factor 2 of H: its difference is exact.
  const TDoublePair R = TwoSumD(H - Kd * StepHi, -(Kd * StepLo));
  const double Rh = R.Hi, Rl = R.Lo + L, R2 = Rh * Rh;
  const double Rest =
      R2 * ((0.5 + Rh * (1.0 / 6)) + R2 * ((1.0 / 24 + Rh * (1.0 / 120)) + R2 * (1.0 / 720 + Rh * (1.0 / 5040))));
  const double Head = 1.0 + Rh, HeadLost = (1.0 - Head) + Rh;
  const long double Series = static_cast<long double>(Head) + (HeadLost + (Rest + (Rl + Rl * (Rh + Rest))));
  const double Scale = std::bit_cast<double>(static_cast<std::uint64_t>((K >> 6) + 1023) << 52);
  return PowerTable[K & 63] * Series * Scale;
}

// e^E to about 3 units of 2^-64 relative (ExpL: 0.5 ulp of a double), E's head and its rest (at
// most 11 bits, exact) as doubles.
inline long double ExpExtended(long double E) {
  const double Hi = static_cast<double>(E);
  if (!(Hi > -700.0 && Hi < 700.0)) return std::exp(E);  // beyond the double range
  return ExpOfParts(Hi, static_cast<double>(E - Hi));
}

// A long double sum carried as Hi + Lo exactly (Knuth's two-sum).
struct TLongPair {
  long double Hi, Lo;
};
inline TLongPair TwoSumL(long double A, long double B) {
  const long double S = A + B, V = S - A;
  return {S, (A - (S - V)) + (B - V)};
}

// Head + Low as Hi + Lo: Hi the rounded sum, Lo what the rounding left (exactly where
// |Head| >= |Low|).
inline TLongPair PairOf(long double Head, long double Low) {
  const long double Hi = Head + Low;
  return {Hi, (Head - Hi) + Low};
}

// Lead - Rest as Hi + Lo, Hi the rounded difference.
inline TLongPair DifferenceParts(long double Lead, const TLongPair& Rest) {
  const TLongPair Sum = TwoSumL(Lead, -Rest.Hi);
  return PairOf(Sum.Hi, Sum.Lo - Rest.Lo);
}

// e^(E.Hi + E.Lo) for an exponent carried as a pair (Lo below an ulp of Hi): Hi's double head, and
// Hi's rest with Lo as the second double, by ExpOfParts.
inline long double ExpOfPair(const TLongPair& E) {
  const double Hi = static_cast<double>(E.Hi);
  if (!(Hi > -700.0 && Hi < 700.0)) return std::exp(E.Hi) * (1.0L + E.Lo);
  return ExpOfParts(Hi, static_cast<double>((E.Hi - Hi) + E.Lo));
}

// e^(Lead - Rest) for Rest a pair of doubles (Hi + Lo, Lo below an ulp of Hi), the difference
// taken in doubles: Lead's double head and its rest (exact), a two-sum with Rest's head. Kept in
// doubles from the pair arithmetic that made Rest to the exponential's reduction, the far tails'
// exponents no longer went to the extended format and back (each way a store and a load; the
// same value to about 2^-100 of itself).
inline long double ExpOfLeadLess(long double Lead, const TDoublePair& Rest) {
  const double LeadHi = static_cast<double>(Lead), LeadLo = static_cast<double>(Lead - LeadHi);
  const TDoublePair Head = TwoSumD(LeadHi, -Rest.Hi);
  if (Head.Hi > -700.0 && Head.Hi < 700.0) return ExpOfParts(Head.Hi, Head.Lo + (LeadLo - Rest.Lo));
  // Beyond the doubles' range: the extended pair, as ExpOfPair takes it there.
  return ExpOfPair(DifferenceParts(Lead, PairOf(Rest.Hi, Rest.Lo)));
}

// The point of a beta or F probability as its caller gave it (beta's x: DenDF 0; F's statistic and
// degrees of freedom), from which BetaRestParts forms x / x0 and y / y0 beyond the extended format;
// with what BetaRestParts made of it in the call (Made: 0 not yet, 1 Rest, -1 beyond its reach),
// which the expansion and then the fraction may each ask for.
struct TBetaPoint {
  // (Rest is left unset until made: the probabilities near the mean never ask for it.)
  explicit TBetaPoint(double X, double NumDF = 0.0, double DenDF = 0.0) : X(X), NumDF(NumDF), DenDF(DenDF) {}
  double X, NumDF, DenDF;
  mutable int Made = 0;
  mutable TDoublePair Rest;
};

// u = M ln(1 + t^2 / DF), the exponent of t's far tails (M = DF/2 - 1/4 in the expansion in
// incomplete gammas, DF/2 or (DF + 1)/2 in the fraction's prefactor), as Hi + Lo: far out (u up
// to 745) its rounding in the extended format, times u, had left t's tails up to 1.8 ulps off, a
// fifth of them beyond half an ulp from P = 1e-250 on (mpmath). With q = 1 + d, d = t^2 / DF to
// about 2^-104 (t^2 exact, the quotient from its exact remainder): up to d = 2^20 ln q =
// d - (q - 1 - ln q), the latter BetaRestTerm's pair, which cancels against d by at most
// q / ln q; beyond, ln d (LnOfPair) + ln(1 + 1/d).
// The pair and ln(1 + t^2 / DF) itself as a pair, in doubles (not normalized): in the extended
// format they went through memory at 80 bits each.
struct TStudentExponent {
  TDoublePair U, LnQ;
};

// The far t tail's exponent M ln(1 + t^2 / DF) and ln(1 + t^2 / DF) itself, each as a pair.
TStudentExponent StudentExponentParts(double T, double DF, long double M);
// e^(C - M ln(1 + t^2 / DF)), the exponent carried as a pair to the exponential.
long double StudentPower(double T, double DF, long double M, long double C);
// M ln V for V a double or a pair (its head normal) as two doubles, Hi + Lo (not normalized).
TDoublePair ScaledLnPair(double M, const TDoublePair& V);

inline TLongPair ScaledLn(double M, const TDoublePair& V) {
  const TDoublePair R = ScaledLnPair(M, V);
  return PairOf(R.Hi, R.Lo);
}
inline TLongPair ScaledLn(double M, double V) { return ScaledLn(M, TDoublePair{V, 0.0}); }

// The exponent u of the expansion of a large shape A and a small B at the large one's variable
// 1 - V (V exact), as Hi + Lo.
TLongPair ExpansionExponent(double A, double B, double V);
// F = A (q1 - 1 - ln q1) + B (q2 - 1 - ln q2), two large shapes' exponent at Point, as Hi + Lo;
// false beyond its reach.
bool MakeBetaRestParts(double A, double B, const TBetaPoint& Point, TDoublePair& Rest);

// MakeBetaRestParts once per point: A and B are always its call's own.
inline bool BetaRestParts(double A, double B, const TBetaPoint& Point, TDoublePair& Rest) {
  if (Point.Made == 0) Point.Made = MakeBetaRestParts(A, B, Point, Point.Rest) ? 1 : -1;
  Rest = Point.Rest;
  return Point.Made > 0;
}

// From this size of a tail's exponent on (tails below about 1e-11) the t, beta and gamma tails
// carry the exponent's large terms beyond the extended format, as pairs of doubles.
inline constexpr long double FarExponent = 25.0L;

// Both tails from the log E of the lower one, the upper by -expm1: where E is small the upper is
// not 1 minus a number near 1.
inline bool TailsFromLog(long double E, long double& Lower, long double& Upper) {
  if (!(E <= 0.0L)) return false;
  Lower = std::exp(E);
  Upper = -std::expm1(E);
  return true;
}
