/*
 * Computes erfc(Z) in extended precision from Z and E, where the formulas take E as e^-Z^2, so no
 * exponential is evaluated here. Up to just past Z = 8 the result starts from the nearest entry of
 * a table with step 1/64 and is corrected by a short series for the remaining distance. Farther
 * out a continued fraction of fixed length takes over. The series reads its divisors from a table
 * of reciprocals built at compile time, and calls share nothing but constants.
 */
#include "qxErfcExtended.h"

#include <array>
#include <cmath>

namespace {

// erfc(j / 64), j = 0..512, correctly rounded to the extended format (mpmath at 60 digits).
constexpr int ErfcPerUnit = 64, ErfcLastRow = 512;
// Entry j belongs to the point j / 64, from erfc(0) = 1 down to erfc(8), about 1.12e-29. Each
// literal has a leading hex digit from 8 to f and up to 15 more, which fits a 64-bit significand
// without a decimal conversion. The index and the distance H both come from ErfcPerUnit, so
// another step needs a new table. Too few entries would still compile and leave zeros at the end,
// so the count must stay at ErfcLastRow + 1.
constexpr long double ErfcTable[ErfcLastRow + 1] = {
    0x8.0p-3L, 0xf.b7ca23df03a17f5p-4L, 0xf.6f9d4dd116d6403p-4L, 0xf.278280876545d99p-4L,
    0xe.df82b7f16f9a7adp-4L, 0xe.97a6e5e17c4a2bp-4L, 0xe.4ff7eeb7578c61p-4L, 0xe.087ea613744afc5p-4L,
    0xd.c143cb94788ed18p-4L, 0xd.7a5007a136d4e31p-4L, 0xd.33abe8410aec23ep-4L, 0xc.ed5fde048480572p-4L,
    0xc.a77439003b5b35cp-4L, 0xc.61f125db99b9238p-4L, 0xc.1cdeaaf557e3cf3p-4L, 0xb.d844a59f51ae153p-4L,
    0xb.942ac7734a7ddbfp-4L, 0xb.509893c21f60419p-4L, 0xb.0d955d1ed0497b2p-4L, 0xa.cb284306b2347dp-4L,
    0xa.89582fa80370435p-4L, 0xa.482bd5c802238bfp-4L, 0xa.07a9aec98b070cbp-4L, 0x9.c7d7f8d52ba53d9p-4L,
    0x9.88bcb5237831d16p-4L, 0x9.4a5da66a595e5bep-4L, 0x9.0cc04f6dea92147p-4L, 0x8.cfe9f1b564b4d6bp-4L,
    0x8.93df8c64756e18p-4L, 0x8.58a5db39466bf13p-4L, 0x8.1e4155af5c18a66p-4L, 0xf.c96c5c8eae63b9bp-5L,
    0xf.5810a3e7122dd43p-5L, 0xe.e876cf525eeb324p-5L, 0xe.7aa5a02c22af9c2p-5L, 0xe.0ea34af43b2212ap-5L,
    0xd.a475774922809abp-5L, 0xd.3c214028293f1cfp-5L, 0xc.d5ab34724985196p-5L, 0xc.711757b4148ed0cp-5L,
    0xc.0e69232f0ecb3e5p-5L, 0xb.ada38722a69a568p-5L, 0xb.4ec8ec52caece17p-5L, 0xa.f1db35ca02d4469p-5L,
    0xa.96dbc2d4c564ce2p-5L, 0xa.3dcb7133b23d052p-5L, 0x9.e6aa9f822ea299cp-5L, 0x9.91792fced17e537p-5L,
    0x9.3e368a62f1a093bp-5L, 0x8.ece1a0b695a597ap-5L, 0x8.9d78f08df390bbap-5L, 0x8.4ffa873d9fc94c6p-5L,
    0x8.046405127f87d32p-5L, 0xf.756541b513e61a8p-6L, 0xe.e5c65716ba3f485p-6L, 0xe.59e4280751a464p-6L,
    0xd.d1b6d5c8e07493dp-6L, 0xd.4d35ccfe4b9d512p-6L, 0xc.cc57cdab51d6e44p-6L, 0xc.4f12f352677c697p-6L,
    0xb.d55cbd2aa2a1cb5p-6L, 0xb.5f2a1667fe17acdp-6L, 0xa.ec6f5e905566f14p-6L, 0xa.7d2071d79b39cc9p-6L,
    0xa.1130b17deeea726p-6L, 0x9.a8930c2a5cc891bp-6L, 0x9.433a063d3ed590fp-6L, 0x8.e117c21560f9007p-6L,
    0x8.821e08433bbe991p-6L, 0x8.263e4fa5cb47fa5p-6L, 0xf.9ad38ad979f059ep-7L, 0xe.ef22a9f7ca6ec58p-7L,
    0xe.494b5f584e786aep-7L, 0xd.a92ea8cc658dc22p-7L, 0xd.0ead2e276dcae5bp-7L, 0xc.79a74fc7c9d2e73p-7L,
    0xb.e9fd34c0b6dab03p-7L, 0xb.5f8ed89f9cc167ap-7L, 0xa.da3c18c7fc9cab4p-7L, 0xa.59e4c1619c638c6p-7L,
    0x9.de6899d507fdfcfp-7L, 0x9.67a770d2f87e294p-7L, 0x8.f58127e3a94255p-7L, 0x8.87d5be7b97ca2bbp-7L,
    0x8.1e855c939dc9f72p-7L, 0xf.72e0b9858a3dda8p-8L, 0xe.b0eeabb144cc867p-8L, 0xd.f6f647eed99fdbp-8L,
    0xd.44b9e25ae01f3a5p-8L, 0xc.99fc7b1baf9602bp-8L, 0xb.f681cd9264b5873p-8L, 0xb.5a0e5e8cc5e4042p-8L,
    0xa.c467897a2235a75p-8L, 0xa.35538ca5e991d68p-8L, 0x9.ac99947b55df061p-8L, 0x9.2a01c5d60ceb1c1p-8L,
    0x8.ad554764290270cp-8L, 0x8.365e4a1e92acf95p-8L, 0xf.89d021ba11998f3p-9L, 0xe.b17dee173ab5672p-9L,
    0xd.e360ed0f9890bf8p-9L, 0xd.1f1659574f6d621p-9L, 0xc.643dbd1bc1a76ebp-9L, 0xb.b278f8fb6ef4caep-9L,
    0xb.096c49842892744p-9L, 0xa.68be4b468315b5ep-9L, 0x9.d017fd8dbe76df1p-9L, 0x9.3f24c3cb9be96ap-9L,
    0x8.b59265c7c7c8f31p-9L, 0x8.33110ea29cebeeep-9L, 0xf.6ea695762d6d93dp-10L, 0xe.841c090f920c1b8p-10L,
    0xd.a5f100e55259d2bp-10L, 0xc.d398af8eb52a5d3p-10L, 0xc.0c8ae5871991954p-10L, 0xb.504403b19130ce5p-10L,
    0xa.9e44ec5d9eed731p-10L, 0x9.f612f2ead788d74p-10L, 0x9.5737ca2886ebcccp-10L, 0x8.c141718dd1f3e74p-10L,
    0x8.33c2216612b7511p-10L, 0xf.5ca06c18cc18609p-11L, 0xe.610c34a11c50d27p-11L, 0xd.7404623ce1b84c1p-11L,
    0xc.94cd7d012352c34p-11L, 0xb.c2b3a029f45c882p-11L, 0xa.fd0a4a161ea9f2cp-11L, 0xa.432c2b7fb194fcbp-11L,
    0x9.947af61a873346cp-11L, 0x8.f05f2abfd339a31p-11L, 0x8.5647e74bcdcb263p-11L, 0xf.8b5568a1152aae6p-12L,
    0xe.7c06a57e180c52bp-12L, 0xd.7da7134b49ef4dep-12L, 0xc.8f45e8418539d7ap-12L, 0xb.affd9f328cd0087p-12L,
    0xa.def394d35b078cdp-12L, 0xa.1b57a602c565aa7p-12L, 0x9.6463cf378251a9dp-12L, 0x8.b95bcd3d08c0842p-12L,
    0x8.198cbf634606c9fp-12L, 0xf.089996838a6291fp-13L, 0xd.f1f584573e103f9p-13L, 0xc.edfb90dcc6fcf96p-13L,
    0xb.fb89fce64bc1d7cp-13L, 0xb.198e57abdaed424p-13L, 0xa.4704d90a0a5fa46p-13L, 0x9.82f7bfedfdca58bp-13L,
    0x8.cc7eb50773deaf2p-13L, 0x8.22be31d4b348115p-13L, 0xf.09cdd82f5a4f2a6p-14L, 0xd.e46a8b7ed45cccep-14L,
    0xc.d3e18299b2422c7p-14L, 0xb.d6d6f56cb1768b2p-14L, 0xa.ec034993b5365a7p-14L, 0xa.123216147fba479p-14L,
    0x9.4841300321feb18p-14L, 0x8.8d1fbffddff5181p-14L, 0xf.bf9ac0d26e15eb8p-15L, 0xe.7eb288a02d9641ap-15L,
    0xd.55c2cd90564f312p-15L, 0xc.4323856ca353962p-15L, 0xb.45472597e460ec3p-15L, 0xa.5ab93325e96df23p-15L,
    0x9.821ce2b6d6fb129p-15L, 0x8.ba2bc7b77eae551p-15L, 0x8.01b492a46cc5778p-15L, 0xe.af33bbd41e152f5p-16L,
    0xd.75a211f34873659p-16L, 0xc.54c24250f469acap-16L, 0xb.4ac3afdaba502ep-16L, 0xa.55f50c1de2382c5p-16L,
    0x9.74c276a9f3bb81ap-16L, 0x8.a5b3b49c94674d7p-16L, 0xf.ced4fef4abaa885p-17L, 0xe.7141d4f1f198341p-17L,
    0xd.304fbac26995bb2p-17L, 0xc.09cb486068c34b3p-17L, 0xa.fba9254740d0cbdp-17L, 0xa.040375bc71a9a61p-17L,
    0x9.21176cad191a4fdp-17L, 0x8.5143008aab4e1b3p-17L, 0xf.2605833524b81acp-18L, 0xd.c9dfa06af665968p-18L,
    0xc.8b7be2f97bb2185p-18L, 0xb.6873822cc4656a4p-18L, 0xa.5e8dfd155d1e547p-18L, 0x9.6bbde9d1c15de9bp-18L,
    0x8.8e1df6c738b4e76p-18L, 0xf.87dc3682b3a29ep-19L, 0xe.1721ea0b8cbd989p-19L, 0xc.c712a100496d221p-19L,
    0xb.94efb281a11505ep-19L, 0xa.7e31e13e38d6ef7p-19L, 0x9.808550cc6f3bc3cp-19L, 0x8.99c5bf1398ca3bdp-19L,
    0xf.8ff5fbd48b551b8p-20L, 0xe.12ab5273d4879d3p-20L, 0xc.b8582c447ed0de9p-20L, 0xb.7deeef7f9847648p-20L,
    0xa.60a26cc270dc04bp-20L, 0x9.5de0ec3c6938ccp-20L, 0x8.734f93d1bef98fp-20L, 0xf.3d8c415e6562987p-21L,
    0xd.bc95de244d81e56p-21L, 0xc.601e969c88cd9b4p-21L, 0xb.24d80eb98884c8ap-21L, 0xa.07bca10443e3851p-21L,
    0x9.060981aa8786edfp-21L, 0x8.1d39515dee03168p-21L, 0xe.95fe31084405388p-22L, 0xd.1a83474e44e7442p-22L,
    0xb.c42e74fb3e6d5ffp-22L, 0xa.8f8356907261a03p-22L, 0x9.795549411f403e2p-22L, 0x8.7ec0b0654a50048p-22L,
    0xf.3a4984c18b32f45p-23L, 0xd.a43ba687c722acfp-23L, 0xc.37002811b18a8b2p-23L, 0xa.eea57bcc83545e7p-23L,
    0x9.c7974379c10adf7p-23L, 0x8.be9628595fd7805p-23L, 0xf.a160bd7075fb392p-24L, 0xd.f6758fcfad9e4edp-24L,
    0xc.77954d0c6c2b5a5p-24L, 0xb.205fb3a2992ed51p-24L, 0x9.ecdf2b13cf749fcp-24L, 0x8.d97f194c8eadc3cp-24L,
    0xf.c6061716746f358p-25L, 0xe.0cfd43ef1bfd6d8p-25L, 0xc.829c5ca1753e324p-25L, 0xb.221fee7861936f1p-25L,
    0x9.e73c25a08c984e7p-25L, 0x8.ce1197ea85c3feap-25L, 0xf.a6461c97dca20b3p-26L, 0xd.e6986fdeb08d96dp-26L,
    0xc.57726683760d757p-26L, 0xa.f3bdb5de90937a9p-26L, 0x9.b6e78c53232df47p-26L, 0x8.9cd3d9bfc23aab9p-26L,
    0xf.43a38727a122fc7p-27L, 0xd.85225517833edafp-27L, 0xb.f832545d41915dbp-27L, 0xa.977ef83066901e1p-27L,
    0x9.5e4155ce9181297p-27L, 0x8.483204a3696aabbp-27L, 0xe.a2f8ada4d9af211p-28L, 0xc.ed659621977a106p-28L,
    0xb.698936ba5b65dap-28L, 0xa.11e89d1db9f07ap-28L, 0x8.e19e69e1bd6e774p-28L, 0xf.a896e8adb9db8dap-29L,
    0xd.cc11e2893b704bap-29L, 0xc.26b7f0adb5c99d3p-29L, 0xa.b2548e6910f7d9p-29L, 0x9.6960484f5f5c411p-29L,
    0x8.46ee89de9af353dp-29L, 0xe.8d3a832d4639f8ap-30L, 0xc.c90c5c563fc710ap-30L, 0xb.3a6357306c28d5bp-30L,
    0x9.db15b557d863e92p-30L, 0x8.a5aa0217a22d4f9p-30L, 0xf.2a880b9dcd27c0ap-31L, 0xd.4b2769aa7cc1ccfp-31L,
    0xb.a58bce8f5d404f9p-31L, 0xa.32ed57e5458ebcdp-31L, 0x8.ed4a19d75de7878p-31L, 0xf.9ea0819e2266345p-32L,
    0xd.a8950fd8ec7e19bp-32L, 0xb.f01d8e636b9c0edp-32L, 0xa.6ddcc4800ec2199p-32L, 0x9.1b50cbdf85cd172p-32L,
    0xf.e5749fdb991e26bp-33L, 0xd.de0d01160a69e4cp-33L, 0xc.1776df20820396dp-33L, 0xa.89cd2f9b30fda2ep-33L,
    0x9.2e1aa59365a6d3p-33L, 0xf.fc7c220c6a88368p-34L, 0xd.e9a3a760b652a44p-34L, 0xc.1a2c2c6221c6a76p-34L,
    0xa.85bae29b7c937d8p-34L, 0x9.24f78e1df40b8a2p-34L, 0xf.e2dc3a442158d44p-35L, 0xd.cae76f36a92549cp-35L,
    0xb.f81dc9af471cc42p-35L, 0xa.61c4df4d65c15aap-35L, 0x9.003575b5e3b3f7cp-35L, 0xf.9975015aae916aep-36L,
    0xd.82e7f174ca1a4bfp-36L, 0xb.b27a3678cfcdd9bp-36L, 0xa.1f2b61f1a053541p-36L, 0x8.c11c05e97a49cafp-36L,
    0xf.22d4bc823060b41p-37L, 0xd.14265c1618e6c6ap-37L, 0xb.4baca9936bedd69p-37L, 0x9.c03d5a8a1b53fdp-37L,
    0x8.69d9a810eb4a6bdp-37L, 0xe.8311fa7a514768fp-38L, 0xc.827059d54151957p-38L, 0xa.c7394c57c3eca36p-38L,
    0x9.48365ca75a0672p-38L, 0xf.fac6d5a7953cb87p-39L, 0xd.bf8f98dab8daf1ep-39L, 0xb.d2a8781d8a2da5fp-39L,
    0xa.298a08411814dccp-39L, 0x8.bb0fc3d36e1e41cp-39L, 0xe.fe94b56f7c1533p-40L, 0xc.deaf7e96078aad3p-40L,
    0xb.0a807a949f82fbcp-40L, 0x9.77aff8191d94134p-40L, 0x8.1d48c112d4b2c7ap-40L, 0xd.e713517db8baf05p-41L,
    0xb.e77a174d30bea45p-41L, 0xa.302b07420ebc7c8p-41L, 0x8.b71e51ea1c9fbb8p-41L, 0xe.e75338483c0c9a1p-42L,
    0xc.bca2d50e4e1a48ap-42L, 0xa.e1413e4c35b0f64p-42L, 0x9.4a0a87d8c88c837p-42L, 0xf.dac7d1486a1b36fp-43L,
    0xd.860d3acfbb9c49bp-43L, 0xb.87a3a239ae1582bp-43L, 0x9.d34546091a7084ep-43L, 0x8.5e62fe9878ee6d2p-43L,
    0xe.3fd063f1dd63604p-44L, 0xc.200da99b545006ap-44L, 0xa.5014d3f53e684c6p-44L, 0x8.c4622b186e29647p-44L,
    0xe.e627d5f9978dd17p-45L, 0xc.a7603607f94f681p-45L, 0xa.bde4a8129c127f8p-45L, 0x9.1d40cbe9303f318p-45L,
    0xf.7593c48e95d951cp-46L, 0xd.1abc9b56f8bd466p-46L, 0xb.1a5bfab5852de58p-46L, 0x9.67151b482bb5be2p-46L,
    0xf.eaf84569594d1e6p-47L, 0xd.779e7056eabbf51p-47L, 0xb.63730f2bdfcd9e2p-47L, 0x9.a03daceb952d77p-47L,
    0x8.21dcf8b10ff973bp-47L, 0xd.bbf2e5eae8a3bb7p-48L, 0xb.978626474dffb29p-48L, 0x9.c770bd8a80c0e2fp-48L,
    0x8.3eeb419dd9bfd39p-48L, 0xd.e62c76d6aaac674p-49L, 0xb.b56523bb22137e8p-49L, 0x9.dbc88c604bd0bdcp-49L,
    0x8.4bfc17e020127b7p-49L, 0xd.f551eb60aa82032p-50L, 0xb.bc5f15ecbcad79ap-50L, 0x9.dccc1965f7eeb78p-50L,
    0x8.48c1599359146ddp-50L, 0xd.e907e61dbb6b753p-51L, 0xb.ac4903f48d68a88p-51L, 0x9.ca73d1564fe3613p-51L,
    0x8.354cb0cc78375a8p-51L, 0xd.c19477198574bf2p-52L, 0xb.857fa4489b75469p-52L, 0x9.a529e705ddb7b8bp-52L,
    0x8.120ef3618f2d539p-52L, 0xd.7fdc83685704855p-53L, 0xb.48e3e3b45f66cf8p-53L, 0x9.6dc654804848bb6p-53L,
    0xf.bfa7c43a8eda0a7p-54L, 0xd.255b23860e2df55p-54L, 0xa.f7d26b27acfb11ap-54L, 0x9.2586b9b403b728ep-54L,
    0xf.3f75017276c3cfbp-55L, 0xc.b4136cf481a0a89p-55L, 0xa.941696ac01fec5ep-55L, 0x8.ce02862b686b77p-55L,
    0xe.a654db1a765d05cp-56L, 0xc.2e7d65ba3bf8e5ap-56L, 0xa.1fd98bdaee1bbdbp-56L, 0x8.691c0ba3ce33a66p-56L,
    0xd.f78d8d09411ec9dp-57L, 0xb.976f1dbf55126a2p-57L, 0x9.9d8e4e8abb762c4p-57L, 0xf.f1de7a314ff50c9p-58L,
    0xd.36be8c418c43f4bp-58L, 0xa.f20316adb526fc5p-58L, 0x9.0fdbd40e2a22077p-58L, 0xe.ff7ded8cd63f29fp-59L,
    0xc.67c0aabe905b0d4p-59L, 0xa.417d3c62031a9fep-59L, 0x8.79862685f2dfda9p-59L, 0xd.ffc36cf6424c8c5p-60L,
    0xb.8e85aadbcdc30b8p-60L, 0x9.892fb51e92b83cp-60L, 0xf.baaf53b0243e4d7p-61L, 0xc.f75d502c4da71e7p-61L,
    0xa.aef8bc8797b09ecp-61L, 0x8.cc60c21aacc6a24p-61L, 0xe.7c17075b0cb548bp-62L, 0xb.ead7b289f15f0f2p-62L,
    0x9.cce13cf234cd383p-62L, 0x8.0e32c8b03096aa5p-62L, 0xd.3c741296102656bp-63L, 0xa.de7c9662aec2c1ap-63L,
    0x8.ebc8dd899250a98p-63L, 0xe.a31edafd1e0997dp-64L, 0xc.008fd82ff047ccdp-64L, 0x9.d638e71ae0e96afp-64L,
    0x8.0ee61567bbaa66p-64L, 0xd.322ce2d889a11d8p-65L, 0xa.ccb1577aa3d9543p-65L, 0x8.d587269427a209ep-65L,
    0xe.7216ec727d11b17p-66L, 0xb.ce21821ad3fe2bbp-66L, 0x9.a4893dacd90b52p-66L, 0xf.bec06e4c9f97a1p-67L,
    0xc.d9386126647cf31p-67L, 0xa.7acfcc881b3ee9dp-67L, 0x8.8b255a2d511a5eap-67L, 0xd.ec64b299d9cd6a6p-68L,
    0xb.570b920a675cfadp-68L, 0x9.3b439c927859cd6p-68L, 0xf.05d68c6271be912p-69L, 0xc.37bc4270e5565bfp-69L,
    0x9.ee7d7729547a4b2p-69L, 0x8.11c13ee4476c709p-69L, 0xd.1b336f03c458032p-70L, 0xa.a371c2912688065p-70L,
    0x8.a19324e43626513p-70L, 0xd.ff98b35e1b7726dp-71L, 0xb.589f5dcd2d6a3p-71L, 0x9.31279d054437c33p-71L,
    0xe.e2ef24b58c080bap-72L, 0xc.0c69d1ab334ecfdp-72L, 0x9.bf30fea607f0006p-72L, 0xf.c31bf5272955f77p-73L,
    0xc.bd1ee3108ce41bcp-73L, 0xa.4a51fb54d386e7bp-73L, 0x8.4ef719343b94b52p-73L, 0xd.68fcfdd259558d5p-74L,
    0xa.d122eaf2944e1fcp-74L, 0x8.b893be5de74e02ep-74L, 0xe.0e3a598685d828bp-75L, 0xb.5237a1f988c6297p-75L,
    0x9.1d42c48ee3959fep-75L, 0xe.ab0cb2183ee1ceap-76L, 0xb.cc25b1b568df222p-76L, 0x9.7be61c5e3146ab1p-76L,
    0xf.3db16733566f363p-77L, 0xc.3d8aed333bd76b4p-77L, 0x9.d368042953442cdp-77L, 0xf.c475d0208a65abbp-78L,
    0xc.a51409b7d398a92p-78L, 0xa.22c04a2dc228e3dp-78L, 0x8.1edfc6dc494c2dep-78L, 0xd.01832edaa525b52p-79L,
    0xa.68f975c2988019fp-79L, 0x8.540a50efe2f696bp-79L, 0xd.51b649217c5e1e4p-80L, 0xa.a535b3ceecb77a2p-80L,
    0x8.811189d889c0bcap-80L, 0xd.94acf243e49f9cdp-81L, 0xa.d6b3633f9fb1aacp-81L, 0x8.a563f499150cfbp-81L,
    0xd.c98dc41e3bf9301p-82L, 0xa.fcd12028744fbbcp-82L, 0x8.c08aa18db624d23p-82L, 0xd.efaaeecdee70312p-83L,
    0xb.17112f5e50c8049p-83L, 0x8.d22bb66ae6ee271p-83L, 0xe.0685ef5a357128cp-84L, 0xb.251c309bdcaa981p-84L,
    0x8.da0c5d110be2c47p-84L, 0xe.0dd24a85c7a7904p-85L, 0xb.26c30281593c437p-85L, 0x8.d8120a5399aba7ep-85L,
    0xe.057736b58a03081p-86L, 0xb.1bffc9cbf4c4763p-86L, 0x8.cc4312caab91b5ap-86L, 0xd.ed9027f8e6d16d2p-87L,
    0xb.04f613bdc38195p-87L, 0x8.b6c68920dc354b6p-87L, 0xd.c66c39e26f38f62p-88L, 0xa.e1f2129ce3b47efp-88L,
    0x8.97e366d7e886b5cp-88L, 0xd.908c7bad275b61ap-89L, 0xa.b366fa292f58182p-89L, 0x8.6fff05fe063a2e5p-89L,
    0xd.4ca12bcc8ae691fp-90L, 0xa.79ec88a6bccd465p-90L, 0x8.3f9af78d27dfcf5p-90L, 0xc.fb85f8253be7095p-91L,
    0xa.363bcf5d8a570b1p-91L, 0x8.075246f8f3fd64ep-91L, 0xc.9e3d5f7acd1615p-92L, 0x9.e92b52f7230ea49p-92L,
    0xf.8fac7f3370a13c3p-93L, 0xc.35eb56d6702715fp-93L, 0x9.93aaa0bda86e4a4p-93L, 0xf.03d59806e25ca18p-94L,
    0xb.c3cf5a91c0769e4p-94L, 0x9.36bd79434fe25cep-94L, 0xe.6cc513a5657165ap-95L, 0xb.493e161f24b7ce9p-95L,
    0x8.d376b349b774d4fp-95L, 0xd.cc355bf5eea9fc9p-96L, 0xa.c79acf86274778cp-96L, 0x8.6af2facef3e08adp-96L,
    0xd.23edac458ae7ac5p-97L, 0xa.4050c3cf47ab7fap-97L, 0xf.fca71fe50ba9276p-98L, 0xc.75b9c63b5978dffp-98L,
    0x9.b4cca05354086p-98L, 0xf.1d724ff7aa9a688p-99L, 0xb.c361ee50ac6237cp-99L, 0x9.26764229ed81885p-99L,
    0xe.3a7e2090befdbb6p-100L,
};

// 1 / n, n = 1..40, for the series below (a product where a division costs five).
constexpr int ErfcMaxTerms = 40;
// Index n holds 1 / n directly, hence the one extra element; entry 0 stays 0 and is not a usable
// divisor. The lambda runs during compilation, so no order of initialisation at start-up is
// involved. Each entry is a rounded quotient, so a product with it can differ from a true division
// in the last bit or so.
constexpr auto Reciprocal = [] {
  std::array<long double, ErfcMaxTerms + 1> R{};
  for (int N = 1; N <= ErfcMaxTerms; ++N) R[static_cast<std::size_t>(N)] = 1.0L / N;
  return R;
}();

// About 1.1283792, the factor in front of the integral that defines erfc. It scales the correction
// to a table entry.
constexpr long double TwoOverSqrtPi = 0x9.06eba8214db688dp-3L;
// The same digits with an exponent one lower, so exactly half of the constant above, about
// 0.5641896. It leads the continued fraction.
constexpr long double InvSqrtPi = 0x9.06eba8214db688dp-4L;

}  // namespace

// Z must not be negative: from -1.5 / 64 down the table index itself would be negative. E must be
// e^-Z^2 for this same Z. A relative error in E passes in full to the result of the continued
// fraction, but within the table it touches only the small correction. A NaN in Z fails the
// comparison below and comes back as NaN through the fraction.
long double ErfcExtended(long double Z, long double E) {
  // The limit is 512.5 / 64 = 8.0078125, half a step past the last row. Below it Z * 64 + 0.5
  // stays under 513, so the cut to an integer gives at most 512, the last valid index. Z = 8.005
  // still uses row 512 with H = 0.005, while Z = 8.01 goes to the fraction.
  if (Z < (ErfcLastRow + 0.5L) / ErfcPerUnit) {
    // From the nearest row c = j / 64, h = Z - c in [-1/128, 1/128]:
    //   erfc(Z) = erfc(c) - 2 / sqrt(pi) e^-Z^2 D,  D = integral_0^h e^(2 Z t - t^2) dt = h sum b_n / (n + 1),
    // with b_n h^-n the Taylor coefficients of e^(2 Z t - t^2): b_0 = 1, b_1 = 2 Z h,
    // (n + 1) b_(n+1) = 2 Z h b_n - 2 h^2 b_(n-1). |2 Z h| <= 1/8: at most 13 terms to 1e-21.
    const int J = static_cast<int>(Z * ErfcPerUnit + 0.5L);
    // Z = 0.51 gives 32.64 + 0.5 = 33.14, so J = 33, c = 0.515625 and H = -0.005625. H is negative
    // whenever the nearest row lies above Z. J / 64 is exact, and Z and c are so close that their
    // difference adds no rounding error of its own; an error here would go straight into the
    // correction.
    const long double H = Z - static_cast<long double>(J) / ErfcPerUnit;
    // Both stay fixed through the loop. With the powers of H folded into them, the terms need no
    // running power of H. For Z = 0.51, P = -0.0057375 and Q = 0.0000633. When Z lies exactly on a
    // row both are 0 and the table entry comes back unchanged.
    const long double P = 2.0L * Z * H, Q = 2.0L * H * H;
    // B0 and B1 start as b_0 and b_1, the two values the recurrence needs. Sum already contains
    // their shares, b_0 / 1 and b_1 / 2, so the loop begins with b_2.
    long double B0 = 1.0L, B1 = P, Sum = 1.0L + P * 0.5L;
    // The last possible pass has N = 38 and reads entry N + 2 = 40, the end of Reciprocal. The
    // bound and the table size both follow ErfcMaxTerms, so a longer series is had by raising that
    // constant, not by loosening the bound.
    for (int N = 1; N < ErfcMaxTerms - 1; ++N) {
      // This is b_(N+1). The derivative of f = e^(2 Z t - t^2) is (2 Z - 2 t) f, and matching
      // powers of t ties each coefficient to the two before it. For Z = 0.51 the first pass gives
      // (0.0000329 - 0.0000633) / 2 = -0.0000152.
      const long double B2 = (P * B1 - Q * B0) * Reciprocal[static_cast<std::size_t>(N + 1)];
      // Integrating t^n from 0 to H gives H^(n+1) / (n + 1), so b_(N+1) is divided by N + 2. The
      // one H left over multiplies the whole sum in the return line. For Z = 0.51 the first Part
      // is -0.0000051.
      const long double Part = B2 * Reciprocal[static_cast<std::size_t>(N + 2)];
      Sum += Part;
      if (std::fabs(Part) <= 1e-21L * Sum) break;
      // B0 must take the old B1 before B1 is replaced, so that the next pass sees the last two
      // coefficients in order.
      B0 = B1;
      B1 = B2;
    }
    // Writing the integral from c to Z with u = Z - t brings out the factor e^-Z^2, which is why E
    // at Z serves and no exponential at c is needed. For Z = 0.51, Sum = 0.997126 and E =
    // 0.770975, so the product is -0.004879 and the result 0.465877 + 0.004879 = 0.470756. With H
    // positive the correction takes off about an eighth of the entry at most, so the subtraction
    // cancels few digits.
    return ErfcTable[J] - TwoOverSqrtPi * E * H * Sum;
  }
  // Beyond the table, Laplace's continued fraction
  //   erfc(Z) = e^-Z^2 / sqrt(pi) / (Z + (1/2) / (Z + (2/2) / (Z + (3/2) / (Z + ...)))),
  // whose first 16 steps settle it to below 1e-20 from Z = 8 on.
  long double T = 0.0L;
  // Runs from the innermost step outward: T = 0 stands for everything beyond step 16, and the last
  // pass, K = 1, yields the 1/2 term next to Z. With Z above 8 every denominator is positive, so
  // no division meets zero. A fixed count is enough because the fraction settles faster as Z
  // grows; a smaller Z needs more steps, so a table that ends earlier would call for a new count.
  for (int K = 16; K > 0; --K) T = (K * 0.5L) / (Z + T);
  // For Z = 10 the loop leaves T = 0.0495121, so the result is 0.5641896 / 10.0495121 = 0.0561410
  // times e^-100, about 2.088e-45. Its smallness comes almost wholly from E, and once E has
  // underflowed to 0 the result is 0 as well.
  return InvSqrtPi * E / (Z + T);
}
