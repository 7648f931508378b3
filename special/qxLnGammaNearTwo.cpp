// ln Gamma(Z) for Z in [2, 3) by eight Taylor pieces.
#include "qxLnGammaNearTwo.h"

namespace {

// On piece j (centre 2 + (2j + 1) / 16) the coefficients of h^k, h = Z - centre, |h| <= 1/16:
// ln Gamma(centre) and psi^(k-1)(centre) / k!. The terms from h^4 on stay below 3e-7 of a unit:
// their coefficients in double precision, summed in double, move the sum by less than 1e-22; the
// first four in the extended format.
constexpr int LnGammaPieces = 8;
constexpr long double LnGammaLead[LnGammaPieces][4] = {
    {0xe2a6ff8343f8235bp-69L, 0xecb599031d7970c1p-65L, 0x9ee017e9f205764ap-65L, -0xffed3969b64bc526p-68L},
    {0xb8b4d59084f30661p-67L, 0x897fd1a9ce9ec321p-64L, 0x93b431345c09f98dp-65L, -0xdde98e549dfca863p-68L},
    {0xa59d234837ea660cp-66L, 0x9b573101cc93312fp-64L, 0x89f939e3a36c9359p-65L, -0xc228bc559cb47370p-68L},
    {0xf7810237ad00e25fp-66L, 0xac0ab9411a37da8ap-64L, 0x816d196180d71fb8p-65L, -0xab3ca8fcd5f0d083p-68L},
    {0xa8be80a844722b32p-65L, 0xbbbceddd1cbff1bdp-64L, 0xf3b8e1b25398b3ecp-66L, -0x98191fae3952f467p-68L},
    {0xd98bf01d245dc75bp-65L, 0xca8a9d01353ea515p-64L, 0xe63d84596379028dp-66L, -0x87f63e0c133bb34ap-68L},
    {0x86f966444f63ffbfp-64L, 0xd88c0dd3c6a9e406p-64L, 0xda277453e34c4ff1p-66L, -0xf4797823aa835f9bp-69L},
    {0xa2e15627f5b49bb3p-64L, 0xe5d5e50c6f2903b2p-64L, 0xcf427dbb983bd522p-66L, -0xdcf0fec95293fd69p-69L},
};
constexpr double LnGammaRest[LnGammaPieces][10] = {
    {0x1.2dff93b893104p-6, -0x1.a2f6e97567798p-8, 0x1.3d36baf52f72fp-9, -0x1.fac69b1df68d4p-11, 0x1.a363fc12024fdp-12,
     -0x1.63c29b6482bcfp-13, 0x1.33465f53804fep-14, -0x1.0d09f8545ba0dp-15, 0x1.dc25f45e3dfc5p-17,
     -0x1.a8ef52d6881d0p-18},
    {0x1.e9b23c1abe45fp-7, -0x1.3e3c9081d9979p-8, 0x1.c42a85718ffd6p-10, -0x1.534d30ecb98a8p-11, 0x1.0804cd5796138p-12,
     -0x1.a573fd4821437p-14, 0x1.56aed553154c4p-15, -0x1.1a91f959717c1p-16, 0x1.d71e00026cd91p-18,
     -0x1.8c2b92d9b115fp-19},
    {0x1.922c8d58dfbeap-7, -0x1.eb808a17f55c0p-9, 0x1.48c51745ff232p-10, -0x1.d11328ee0901fp-12, 0x1.5563379004aefp-13,
     -0x1.01361dd28cc8cp-14, 0x1.8b09f0c4d7238p-16, -0x1.33c3a0c053235p-17, 0x1.e4f2488a81863p-19,
     -0x1.817e873d42d6dp-20},
    {0x1.4e1968fe0b5d1p-7, -0x1.812e35c74fd38p-9, 0x1.e6b486cfee920p-11, -0x1.4574fae2c4c4dp-12, 0x1.c41324c5df7adp-14,
     -0x1.427672edcd28ap-15, 0x1.d5192ec06300ep-17, -0x1.5a4a39b190150p-18, 0x1.0296c6738cfb9p-19,
     -0x1.85c022bfcc922p-21},
    {0x1.1867a63defda9p-7, -0x1.31de726444292p-9, 0x1.6e133482ece78p-11, -0x1.d0227323628b0p-13, 0x1.31d021f6de07fp-14,
     -0x1.9e1f3e9479022p-16, 0x1.1e0ec886b4b49p-17, -0x1.91397a6b6eb6dp-19, 0x1.1cb6dcc62dc9dp-20,
     -0x1.97e1ee0957831p-22},
    {0x1.db08f1731a5c5p-8, -0x1.eb96d12bba5a7p-10, 0x1.175afc9840607p-11, -0x1.509ca027f263cp-13, 0x1.a5d8c49095638p-15,
     -0x1.0fc6ca59301a1p-16, 0x1.65698326f956ep-18, -0x1.dd5edcddb9777p-20, 0x1.42a9f98de3a3bp-21,
     -0x1.b865de0c58cefp-23},
    {0x1.95bde655e5ec5p-8, -0x1.8f50e4d920602p-10, 0x1.affcfc078441fp-12, -0x1.efd4189662bbap-14, 0x1.28204413f0ff5p-15,
     -0x1.6bdb24a0623cfp-17, 0x1.c87cf3e1c6492p-19, -0x1.22eb47694fb9bp-20, 0x1.7767aa178deb5p-22,
     -0x1.e934baf7a384bp-24},
    {0x1.5d2f1a4dbbf6dp-8, -0x1.478e32ed6ff0ep-10, 0x1.5205ce3ca4c5fp-12, -0x1.7256e02e17825p-14, 0x1.a67c240140bb7p-16,
     -0x1.f005db037090fp-18, 0x1.296c7cf1b405ep-19, -0x1.6a7c146487005p-21, 0x1.bf5fd7798030cp-23,
     -0x1.16dad63caffa5p-24},
};

}  // namespace

long double LnGammaNearTwo(double Offset) {
  const int J = static_cast<int>(Offset * 8.0);
  // Exact: a multiple of Offset's last place (2^-54 at the least) below 1/16 in size.
  const double Hd = Offset - (2 * J + 1) / 16.0;
  const long double H = Hd;
  // The terms from h^4 on by Estrin's scheme in double (chains side by side).
  const double* C = LnGammaRest[J];
  const double H2 = Hd * Hd, H4 = H2 * H2, H8 = H4 * H4;
  const double Low =
      ((C[0] + Hd * C[1]) + H2 * (C[2] + Hd * C[3])) + H4 * ((C[4] + Hd * C[5]) + H2 * (C[6] + Hd * C[7]));
  const double Rest = Low + H8 * (C[8] + Hd * C[9]);
  const long double* L = LnGammaLead[J];
  const long double H2l = H * H;
  return (L[0] + H * L[1]) + H2l * ((L[2] + H * L[3]) + H2l * static_cast<long double>(Rest));
}
