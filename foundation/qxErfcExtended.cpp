#include "qxErfcExtended.h"

#include <array>
#include <cmath>

namespace {

// erfc(j / 32), j = 0..256, correctly rounded to the extended format (mpmath at 60 digits).
constexpr int ErfcPerUnit = 32, ErfcLastRow = 256;
constexpr long double ErfcTable[ErfcLastRow + 1] = {
    0x8.0p-3L, 0xf.6f9d4dd116d6403p-4L, 0xe.df82b7f16f9a7adp-4L, 0xe.4ff7eeb7578c61p-4L,
    0xd.c143cb94788ed18p-4L, 0xd.33abe8410aec23ep-4L, 0xc.a77439003b5b35cp-4L, 0xc.1cdeaaf557e3cf3p-4L,
    0xb.942ac7734a7ddbfp-4L, 0xb.0d955d1ed0497b2p-4L, 0xa.89582fa80370435p-4L, 0xa.07a9aec98b070cbp-4L,
    0x9.88bcb5237831d16p-4L, 0x9.0cc04f6dea92147p-4L, 0x8.93df8c64756e18p-4L, 0x8.1e4155af5c18a66p-4L,
    0xf.5810a3e7122dd43p-5L, 0xe.7aa5a02c22af9c2p-5L, 0xd.a475774922809abp-5L, 0xc.d5ab34724985196p-5L,
    0xc.0e69232f0ecb3e5p-5L, 0xb.4ec8ec52caece17p-5L, 0xa.96dbc2d4c564ce2p-5L, 0x9.e6aa9f822ea299cp-5L,
    0x9.3e368a62f1a093bp-5L, 0x8.9d78f08df390bbap-5L, 0x8.046405127f87d32p-5L, 0xe.e5c65716ba3f485p-6L,
    0xd.d1b6d5c8e07493dp-6L, 0xc.cc57cdab51d6e44p-6L, 0xb.d55cbd2aa2a1cb5p-6L, 0xa.ec6f5e905566f14p-6L,
    0xa.1130b17deeea726p-6L, 0x9.433a063d3ed590fp-6L, 0x8.821e08433bbe991p-6L, 0xf.9ad38ad979f059ep-7L,
    0xe.494b5f584e786aep-7L, 0xd.0ead2e276dcae5bp-7L, 0xb.e9fd34c0b6dab03p-7L, 0xa.da3c18c7fc9cab4p-7L,
    0x9.de6899d507fdfcfp-7L, 0x8.f58127e3a94255p-7L, 0x8.1e855c939dc9f72p-7L, 0xe.b0eeabb144cc867p-8L,
    0xd.44b9e25ae01f3a5p-8L, 0xb.f681cd9264b5873p-8L, 0xa.c467897a2235a75p-8L, 0x9.ac99947b55df061p-8L,
    0x8.ad554764290270cp-8L, 0xf.89d021ba11998f3p-9L, 0xd.e360ed0f9890bf8p-9L, 0xc.643dbd1bc1a76ebp-9L,
    0xb.096c49842892744p-9L, 0x9.d017fd8dbe76df1p-9L, 0x8.b59265c7c7c8f31p-9L, 0xf.6ea695762d6d93dp-10L,
    0xd.a5f100e55259d2bp-10L, 0xc.0c8ae5871991954p-10L, 0xa.9e44ec5d9eed731p-10L, 0x9.5737ca2886ebcccp-10L,
    0x8.33c2216612b7511p-10L, 0xe.610c34a11c50d27p-11L, 0xc.94cd7d012352c34p-11L, 0xa.fd0a4a161ea9f2cp-11L,
    0x9.947af61a873346cp-11L, 0x8.5647e74bcdcb263p-11L, 0xe.7c06a57e180c52bp-12L, 0xc.8f45e8418539d7ap-12L,
    0xa.def394d35b078cdp-12L, 0x9.6463cf378251a9dp-12L, 0x8.198cbf634606c9fp-12L, 0xd.f1f584573e103f9p-13L,
    0xb.fb89fce64bc1d7cp-13L, 0xa.4704d90a0a5fa46p-13L, 0x8.cc7eb50773deaf2p-13L, 0xf.09cdd82f5a4f2a6p-14L,
    0xc.d3e18299b2422c7p-14L, 0xa.ec034993b5365a7p-14L, 0x9.4841300321feb18p-14L, 0xf.bf9ac0d26e15eb8p-15L,
    0xd.55c2cd90564f312p-15L, 0xb.45472597e460ec3p-15L, 0x9.821ce2b6d6fb129p-15L, 0x8.01b492a46cc5778p-15L,
    0xd.75a211f34873659p-16L, 0xb.4ac3afdaba502ep-16L, 0x9.74c276a9f3bb81ap-16L, 0xf.ced4fef4abaa885p-17L,
    0xd.304fbac26995bb2p-17L, 0xa.fba9254740d0cbdp-17L, 0x9.21176cad191a4fdp-17L, 0xf.2605833524b81acp-18L,
    0xc.8b7be2f97bb2185p-18L, 0xa.5e8dfd155d1e547p-18L, 0x8.8e1df6c738b4e76p-18L, 0xe.1721ea0b8cbd989p-19L,
    0xb.94efb281a11505ep-19L, 0x9.808550cc6f3bc3cp-19L, 0xf.8ff5fbd48b551b8p-20L, 0xc.b8582c447ed0de9p-20L,
    0xa.60a26cc270dc04bp-20L, 0x8.734f93d1bef98fp-20L, 0xd.bc95de244d81e56p-21L, 0xb.24d80eb98884c8ap-21L,
    0x9.060981aa8786edfp-21L, 0xe.95fe31084405388p-22L, 0xb.c42e74fb3e6d5ffp-22L, 0x9.795549411f403e2p-22L,
    0xf.3a4984c18b32f45p-23L, 0xc.37002811b18a8b2p-23L, 0x9.c7974379c10adf7p-23L, 0xf.a160bd7075fb392p-24L,
    0xc.77954d0c6c2b5a5p-24L, 0x9.ecdf2b13cf749fcp-24L, 0xf.c6061716746f358p-25L, 0xc.829c5ca1753e324p-25L,
    0x9.e73c25a08c984e7p-25L, 0xf.a6461c97dca20b3p-26L, 0xc.57726683760d757p-26L, 0x9.b6e78c53232df47p-26L,
    0xf.43a38727a122fc7p-27L, 0xb.f832545d41915dbp-27L, 0x9.5e4155ce9181297p-27L, 0xe.a2f8ada4d9af211p-28L,
    0xb.698936ba5b65dap-28L, 0x8.e19e69e1bd6e774p-28L, 0xd.cc11e2893b704bap-29L, 0xa.b2548e6910f7d9p-29L,
    0x8.46ee89de9af353dp-29L, 0xc.c90c5c563fc710ap-30L, 0x9.db15b557d863e92p-30L, 0xf.2a880b9dcd27c0ap-31L,
    0xb.a58bce8f5d404f9p-31L, 0x8.ed4a19d75de7878p-31L, 0xd.a8950fd8ec7e19bp-32L, 0xa.6ddcc4800ec2199p-32L,
    0xf.e5749fdb991e26bp-33L, 0xc.1776df20820396dp-33L, 0x9.2e1aa59365a6d3p-33L, 0xd.e9a3a760b652a44p-34L,
    0xa.85bae29b7c937d8p-34L, 0xf.e2dc3a442158d44p-35L, 0xb.f81dc9af471cc42p-35L, 0x9.003575b5e3b3f7cp-35L,
    0xd.82e7f174ca1a4bfp-36L, 0xa.1f2b61f1a053541p-36L, 0xf.22d4bc823060b41p-37L, 0xb.4baca9936bedd69p-37L,
    0x8.69d9a810eb4a6bdp-37L, 0xc.827059d54151957p-38L, 0x9.48365ca75a0672p-38L, 0xd.bf8f98dab8daf1ep-39L,
    0xa.298a08411814dccp-39L, 0xe.fe94b56f7c1533p-40L, 0xb.0a807a949f82fbcp-40L, 0x8.1d48c112d4b2c7ap-40L,
    0xb.e77a174d30bea45p-41L, 0x8.b71e51ea1c9fbb8p-41L, 0xc.bca2d50e4e1a48ap-42L, 0x9.4a0a87d8c88c837p-42L,
    0xd.860d3acfbb9c49bp-43L, 0x9.d34546091a7084ep-43L, 0xe.3fd063f1dd63604p-44L, 0xa.5014d3f53e684c6p-44L,
    0xe.e627d5f9978dd17p-45L, 0xa.bde4a8129c127f8p-45L, 0xf.7593c48e95d951cp-46L, 0xb.1a5bfab5852de58p-46L,
    0xf.eaf84569594d1e6p-47L, 0xb.63730f2bdfcd9e2p-47L, 0x8.21dcf8b10ff973bp-47L, 0xb.978626474dffb29p-48L,
    0x8.3eeb419dd9bfd39p-48L, 0xb.b56523bb22137e8p-49L, 0x8.4bfc17e020127b7p-49L, 0xb.bc5f15ecbcad79ap-50L,
    0x8.48c1599359146ddp-50L, 0xb.ac4903f48d68a88p-51L, 0x8.354cb0cc78375a8p-51L, 0xb.857fa4489b75469p-52L,
    0x8.120ef3618f2d539p-52L, 0xb.48e3e3b45f66cf8p-53L, 0xf.bfa7c43a8eda0a7p-54L, 0xa.f7d26b27acfb11ap-54L,
    0xf.3f75017276c3cfbp-55L, 0xa.941696ac01fec5ep-55L, 0xe.a654db1a765d05cp-56L, 0xa.1fd98bdaee1bbdbp-56L,
    0xd.f78d8d09411ec9dp-57L, 0x9.9d8e4e8abb762c4p-57L, 0xd.36be8c418c43f4bp-58L, 0x9.0fdbd40e2a22077p-58L,
    0xc.67c0aabe905b0d4p-59L, 0x8.79862685f2dfda9p-59L, 0xb.8e85aadbcdc30b8p-60L, 0xf.baaf53b0243e4d7p-61L,
    0xa.aef8bc8797b09ecp-61L, 0xe.7c17075b0cb548bp-62L, 0x9.cce13cf234cd383p-62L, 0xd.3c741296102656bp-63L,
    0x8.ebc8dd899250a98p-63L, 0xc.008fd82ff047ccdp-64L, 0x8.0ee61567bbaa66p-64L, 0xa.ccb1577aa3d9543p-65L,
    0xe.7216ec727d11b17p-66L, 0x9.a4893dacd90b52p-66L, 0xc.d9386126647cf31p-67L, 0x8.8b255a2d511a5eap-67L,
    0xb.570b920a675cfadp-68L, 0xf.05d68c6271be912p-69L, 0x9.ee7d7729547a4b2p-69L, 0xd.1b336f03c458032p-70L,
    0x8.a19324e43626513p-70L, 0xb.589f5dcd2d6a3p-71L, 0xe.e2ef24b58c080bap-72L, 0x9.bf30fea607f0006p-72L,
    0xc.bd1ee3108ce41bcp-73L, 0x8.4ef719343b94b52p-73L, 0xa.d122eaf2944e1fcp-74L, 0xe.0e3a598685d828bp-75L,
    0x9.1d42c48ee3959fep-75L, 0xb.cc25b1b568df222p-76L, 0xf.3db16733566f363p-77L, 0x9.d368042953442cdp-77L,
    0xc.a51409b7d398a92p-78L, 0x8.1edfc6dc494c2dep-78L, 0xa.68f975c2988019fp-79L, 0xd.51b649217c5e1e4p-80L,
    0x8.811189d889c0bcap-80L, 0xa.d6b3633f9fb1aacp-81L, 0xd.c98dc41e3bf9301p-82L, 0x8.c08aa18db624d23p-82L,
    0xb.17112f5e50c8049p-83L, 0xe.0685ef5a357128cp-84L, 0x8.da0c5d110be2c47p-84L, 0xb.26c30281593c437p-85L,
    0xe.057736b58a03081p-86L, 0x8.cc4312caab91b5ap-86L, 0xb.04f613bdc38195p-87L, 0xd.c66c39e26f38f62p-88L,
    0x8.97e366d7e886b5cp-88L, 0xa.b366fa292f58182p-89L, 0xd.4ca12bcc8ae691fp-90L, 0x8.3f9af78d27dfcf5p-90L,
    0xa.363bcf5d8a570b1p-91L, 0xc.9e3d5f7acd1615p-92L, 0xf.8fac7f3370a13c3p-93L, 0x9.93aaa0bda86e4a4p-93L,
    0xb.c3cf5a91c0769e4p-94L, 0xe.6cc513a5657165ap-95L, 0x8.d376b349b774d4fp-95L, 0xa.c79acf86274778cp-96L,
    0xd.23edac458ae7ac5p-97L, 0xf.fca71fe50ba9276p-98L, 0x9.b4cca05354086p-98L, 0xb.c361ee50ac6237cp-99L,
    0xe.3a7e2090befdbb6p-100L,
};

// 1 / n, n = 1..40, for the series below (a product where a division costs five).
constexpr int ErfcMaxTerms = 40;
constexpr auto Reciprocal = [] {
  std::array<long double, ErfcMaxTerms + 1> R{};
  for (int N = 1; N <= ErfcMaxTerms; ++N) R[static_cast<std::size_t>(N)] = 1.0L / N;
  return R;
}();

constexpr long double TwoOverSqrtPi = 0x9.06eba8214db688dp-3L;
constexpr long double InvSqrtPi = 0x9.06eba8214db688dp-4L;

}  // namespace

long double ErfcExtended(long double Z, long double E) {
  if (Z < (ErfcLastRow + 0.5L) / ErfcPerUnit) {
    // From the nearest row c = j / 32, h = Z - c in [-1/64, 1/64]:
    //   erfc(Z) = erfc(c) - 2 / sqrt(pi) e^-Z^2 D,  D = integral_0^h e^(2 Z t - t^2) dt = h sum b_n / (n + 1),
    // with b_n h^-n the Taylor coefficients of e^(2 Z t - t^2): b_0 = 1, b_1 = 2 Z h,
    // (n + 1) b_(n+1) = 2 Z h b_n - 2 h^2 b_(n-1). |2 Z h| <= 1/4: at most 14 terms to 1e-21.
    const int J = static_cast<int>(Z * ErfcPerUnit + 0.5L);
    const long double H = Z - static_cast<long double>(J) / ErfcPerUnit;
    const long double P = 2.0L * Z * H, Q = 2.0L * H * H;
    long double B0 = 1.0L, B1 = P, Sum = 1.0L + P * 0.5L;
    for (int N = 1; N < ErfcMaxTerms - 1; ++N) {
      const long double B2 = (P * B1 - Q * B0) * Reciprocal[static_cast<std::size_t>(N + 1)];
      const long double Part = B2 * Reciprocal[static_cast<std::size_t>(N + 2)];
      Sum += Part;
      if (std::fabs(Part) <= 1e-21L * Sum) break;
      B0 = B1;
      B1 = B2;
    }
    return ErfcTable[J] - TwoOverSqrtPi * E * H * Sum;
  }
  // Beyond the table, Laplace's continued fraction
  //   erfc(Z) = e^-Z^2 / sqrt(pi) / (Z + (1/2) / (Z + (2/2) / (Z + (3/2) / (Z + ...)))),
  // whose first 16 steps settle it to below 1e-20 from Z = 8 on.
  long double T = 0.0L;
  for (int K = 16; K > 0; --K) T = (K * 0.5L) / (Z + T);
  return InvSqrtPi * E / (Z + T);
}
