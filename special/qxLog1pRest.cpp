// t - ln(1 + t) without cancellation: its series beyond the table, and the table of its values.
#include "qxLog1pRest.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

// 1 / (2k + 3), k = 6..38: the series' terms from V^6 on (below 1e-4 of S at V = 0.3), summed in
// double, where their rounding moves S by less than 1e-20 relative; 39 terms settle S to 1e-21
// at V = 0.3.
constexpr int AtanhRestTail = 33;
// Entry K is the coefficient of V^(K + 6) in S: entry 0 is 1/15 and entry 32 is 1/79. The offset 6
// has to match the number of terms AtanhRestSeriesFar writes out itself, 1/3 to 1/13; changing one
// without the other skips or doubles a term. Built at compile time, so a call pays for no division
// here.
constexpr auto AtanhTailReciprocal = [] {
  std::array<double, AtanhRestTail> R{};
  for (int K = 0; K < AtanhRestTail; ++K) R[static_cast<std::size_t>(K)] = 1.0 / (2 * (K + 6) + 3);
  return R;
}();

// Sum of C[First + j] V^j, j = 0..Count-1, by Estrin's scheme (pairs, then pairs of pairs...):
// its chains of products run side by side, where Horner's rule waits on each product in turn.
template <int First, int Count>
inline double AtanhTailSum(double V, double V2, double V4, double V8, double V16) {
  const auto& C = AtanhTailReciprocal;
  // The two smallest counts end the recursion. They must be if constexpr: a plain if would still
  // instantiate the last branch for Count 1, with a remainder of -1 terms, and so on without end.
  // Count 1 is reached because 33 splits into 16 + 17, and 17 into 16 + 1, which leaves C[32]
  // alone.
  if constexpr (Count == 1) {
    return C[First];
  } else if constexpr (Count == 2) {
    return C[First] + V * C[First + 1];
  } else {
    // The largest power of two below Count: the low part holds that many terms.
    constexpr int Half = Count > 16 ? 16 : Count > 8 ? 8 : Count > 4 ? 4 : 2;
    // V^Half, the factor that moves the upper part to its place. The 33 terms become P(0..15) +
    // V16 (P(16..31) + V16 C[32]), so V^32 arises from the nesting and V16 is the highest power a
    // caller has to supply.
    const double Power = Half == 16 ? V16 : Half == 8 ? V8 : Half == 4 ? V4 : V2;
    return AtanhTailSum<First, Half>(V, V2, V4, V8, V16) +
           Power * AtanhTailSum<First + Half, Count - Half>(V, V2, V4, V8, V16);
  }
}

}  // namespace

// A fixed number of terms with no convergence test, so the accuracy rests on V staying within 0.3:
// the first term left out, V^39 / 81, is about 5e-23 there and grows quickly beyond. A NaN arrives
// here too, since AtanhRestSeries tests !(V <= 0.03L), and passes through to the result.
long double AtanhRestSeriesFar(long double V) {
  // The first six terms in the extended format, the rest in double.
  const double Vd = static_cast<double>(V), V2 = Vd * Vd, V4 = V2 * V2, V8 = V4 * V4, V16 = V8 * V8;
  const double Tail = AtanhTailSum<0, AtanhRestTail>(Vd, V2, V4, V8, V16);
  // Squared again from the extended V, not taken from V2 and V4: those carry double rounding,
  // which in the V^2 / 7 term alone would move S by about 1e-18 at V = 0.3.
  const long double W2 = V * V, W4 = W2 * W2;
  // Tail starts at its own power 0, so W4 * W2 gives it back the missing V^6.
  return ((1.0L / 3.0L + V * (1.0L / 5.0L)) + W2 * (1.0L / 7.0L + V * (1.0L / 9.0L))) +
         W4 * ((1.0L / 11.0L + V * (1.0L / 13.0L)) + W2 * static_cast<long double>(Tail));
}

long double Log1pRest(long double T) {
  // These bounds also keep the series in its range: at T = 3, W would be 0.6 and V 0.36, past the
  // 0.3 it is summed for. T = -1 gives plus infinity through log1p. A NaN fails both compares and
  // comes out of the series as NaN.
  if (T < -0.6L || T > 1.0L) return T - std::log1p(T);
  // The divisor is at least 1.4 here. V peaks at the lower end, T = -0.6, with 9/49 = 0.184; at T
  // = 1 it is 1/9.
  const long double W = T / (2.0L + T), V = W * W;  // |w| <= 3/7, V <= 0.19
  // For T = 1: 1/3 - (2/27) 0.357487 = 0.306853, which is 1 - ln 2. For negative T both parts are
  // positive and add; for positive T the second is below a tenth of the first, so little is lost
  // in the subtraction. T = 0 gives exactly 0.
  return T * W - 2.0L * W * V * AtanhRestSeries(V);
}

// t_j - ln(1 + t_j), t_j = j / 128, correctly rounded to the extended format (mpmath at 60 digits).
const long double Log1pRestTable[Log1pRestTableLast - Log1pRestTableFirst + 1] = {
    0xa.3250fb93918e0b8p-5L, 0x9.d33e4e1cf068114p-5L, 0x9.7733584ea2dfa45p-5L, 0x9.1e1319cf495bb46p-5L,
    0x8.c7c22aff9df4c16p-5L, 0x8.74269f84330e2dp-5L, 0x8.2327eb6ac2c37f8p-5L, 0xf.a95d954ac640968p-6L,
    0xf.114a553c9389826p-6L, 0xe.7dec2b5c02600d2p-6L, 0xd.ef1b40886a46d19p-6L, 0xd.64b1af315c66f8fp-6L,
    0xc.de8b637da962df9p-6L, 0xc.5c85fdf473de6afp-6L, 0xb.de80b86c93bf4c7p-6L, 0xb.645c4d0cf0ae662p-6L,
    0xa.edfadf2e183ee23p-6L, 0xa.7b3fe5f247899ecp-6L, 0xa.0c10186d7f6a465p-6L, 0x9.a0515b3b190b84p-6L,
    0x9.37eaaf61be8591bp-6L, 0x8.d2c42269b724f07p-6L, 0x8.70c6bf8c2cb1b7ap-6L, 0x8.11dc81e4794cc4fp-6L,
    0xf.6be08f1d6a9e6e1p-7L, 0xe.b9db8b4153e90d7p-7L, 0xe.0d82f9d80eb3bap-7L, 0xd.66b15ef491085fap-7L,
    0xc.c542ad6827c9fd1p-7L, 0xc.2914344e4d9b29cp-7L, 0xb.92048dbdf4d6ecp-7L, 0xa.fff38e8aa992489p-7L,
    0xa.72c23701c5f617p-7L, 0x9.ea52a4919ba0cebp-7L, 0x9.66880449f4f1916p-7L, 0x8.e7468626ad5b9d9p-7L,
    0x8.6c7351165be9478p-7L, 0xf.ebe8ef60546fb7ap-8L, 0xf.0761db19eec584ap-8L, 0xe.2b20fa71a850699p-8L,
    0xd.56f77d657cbe9acp-8L, 0xc.8ab81ce28f5f384p-8L, 0xb.c63709c7106c19p-8L, 0xb.0949dcccc60ed53p-8L,
    0xa.53c7874d738ec29p-8L, 0x9.a58844d36e49e0fp-8L, 0x8.fe658d69ae5376bp-8L, 0x8.5e3a089f91ef78dp-8L,
    0xf.89c3026ac3139b6p-9L, 0xe.6471b2cecde5f66p-9L, 0xd.4c3bff9c404848ap-9L, 0xc.40dfc99579ed606p-9L,
    0xb.421ce0ef62b43bap-9L, 0xa.4fb4f22b678dbcbp-9L, 0x9.696b73dc05fc8a1p-9L, 0x8.8f0595468f06eddp-9L,
    0xf.80945bab55dce43p-10L, 0xd.fa035aa1ed8fdc1p-10L, 0xc.89ec199dab06f2bp-10L, 0xb.2fe580ac80b17d4p-10L,
    0x9.eb89524e100d239p-10L, 0x8.bc74113f23def1ap-10L, 0xf.4489cedeab2ca6cp-11L, 0xd.393b1c223512804p-11L,
    0xb.56446d6ad8deffbp-11L, 0x9.9af2eaca4c4570fp-11L, 0x8.069857560707a37p-11L, 0xd.3115d207eac5da8p-12L,
    0xa.a04a44717a48ba9p-12L, 0x8.598b59e3a0688a4p-12L, 0xc.b73cdddb2cb86dcp-13L, 0x9.4aa149fb3433518p-13L,
    0xc.d5da85bc7d31915p-14L, 0x8.2bb13ce8888e02ep-14L, 0x9.24a5191957d1737p-15L, 0x8.159624d611d27c9p-16L,
    0x8.0abac46f3894666p-18L, 0.0L, 0xf.eaca77cc3b81e45p-19L, 0xf.d5d3c0ff070c185p-17L, 0x8.dc9f0549dcaadbp-15L,
    0xf.ac9e30f99ff660ep-15L, 0xc.2f08c028540adfdp-14L, 0x8.ba709cd2303b9cbp-13L, 0xb.d228ee68e413d73p-13L,
    0xf.5cf3fee9d599e83p-13L, 0x9.ac9115c851f179ep-12L, 0xb.e2869e42e2f6d66p-12L, 0xe.4f8c0f9e7c096d8p-12L,
    0x8.796ba8d4a5a320ep-11L, 0x9.e5d14e7326f852ap-11L, 0xb.6c962da954e4d7ap-11L, 0xd.0d5b8521c5e7515p-11L,
    0xe.c7c48ea868d0b0bp-11L, 0x8.4dbb38905515574p-10L, 0x9.440c197b8d34cb4p-10L, 0xa.46a95684c2feb7dp-10L,
    0xb.55683f0056e59fdp-10L, 0xc.701eff0b845e219p-10L, 0xd.96a499a4170cc16p-10L, 0xe.c8d0e2f25e42e8ep-10L,
    0x8.033e3d61b0b0de3p-9L, 0x8.a7c06398b78dcabp-9L, 0x9.51dbf7bc9bdb907p-9L, 0xa.017e6b7cdbbdbf8p-9L,
    0xa.b6958c2ea52e27p-9L, 0xb.710f80752a739b2p-9L, 0xc.30dac5fd00349ccp-9L, 0xc.f5e62f49cca7582p-9L,
    0xd.c020e19597794f7p-9L, 0xe.8f7a52c111ba91cp-9L, 0xf.63e247543468585p-9L, 0x8.1ea468474d935bdp-8L,
    0x8.8dcf254383aae55p-8L, 0x8.ff69ad2cbefc947p-8L, 0x9.736c7631bc72823p-8L, 0x9.e9d01946d4ab9d8p-8L,
    0xa.628d515167c7f19p-8L, 0xa.dd9cfa59981410ep-8L, 0xb.5af810c21a6976fp-8L, 0xb.da97b085e572853p-8L,
    0xc.5c75147b8b3d8f5p-8L, 0xc.e089959e0aaca6fp-8L, 0xd.66ceaa5ae858e34p-8L, 0xd.ef3de5e560710bdp-8L,
    0xe.79d0f78e84f60bdp-8L, 0xf.0681aa221d7c92dp-8L, 0xf.9549e3481f4bd8ep-8L, 0x8.1311d1754b2756dp-7L,
    0x8.5c84814fec6b5eep-7L, 0x8.a6fa1a8c70d5a12p-7L, 0x8.f26fc2c9d6a2778p-7L, 0x9.3ee2aba8bc38e7ep-7L,
    0x9.8c5012885ff2c64p-7L, 0x9.dab5404570bb07dp-7L, 0xa.2a0f88faa07936ap-7L, 0xa.7a5c4bc2e9d16d9p-7L,
    0xa.cb98f27d7b4a94bp-7L, 0xb.1dc2f1933a7103dp-7L, 0xb.70d7c7bdd20a8b6p-7L, 0xb.c4d4fdd03eea68bp-7L,
    0xc.19b82680cf681a9p-7L, 0xc.6f7ede3489eba8p-7L, 0xc.c626cacbef6ce57p-7L, 0xd.1dad9b710f29ddap-7L,
    0xd.76110866e13ae68p-7L, 0xd.cf4ed2d9de094cep-7L, 0xe.2964c4b1c90810fp-7L, 0xe.8450b064a56518ap-7L,
    0xe.e01070cacbbca7bp-7L, 0xf.3ca1e8f4182909p-7L, 0xf.9a0303fe28553c4p-7L, 0xf.f831b4eba1835f6p-7L,
    0x8.2b95fb3e3b5f412p-6L, 0x8.5b77e58393d9e34p-6L, 0x8.8bbd9e2978781c8p-6L, 0x8.bc662db9733fe8ap-6L,
    0x8.ed70a050f9134cap-6L, 0x9.1edc058fd7539ecp-6L, 0x9.50a770870ce1265p-6L, 0x9.82d1f7a80b67aa7p-6L,
    0x9.b55ab4b45e0272cp-6L, 0x9.e840c4adb25b34p-6L, 0xa.1b8347c6417f635p-6L, 0xa.4f21615195be8dcp-6L,
    0xa.831a37b5aafa92dp-6L, 0xa.b76cf45c66e8123p-6L, 0xa.ec18c3a566d2044p-6L, 0xb.211cd4d820875ap-6L,
    0xb.56785a16542cacep-6L, 0xb.8c2a884eccbe807p-6L, 0xb.c23297306d22674p-6L, 0xb.f88fc11d87b686dp-6L,
    0xc.2f41431f7e5f842p-6L, 0xc.66465cdaa924d96p-6L, 0xc.9d9e5082817afa4p-6L, 0xc.d54862ce106987fp-6L,
    0xd.0d43daec9dca291p-6L, 0xd.4590027a9eea6f4p-6L, 0xd.7e2c2576e2e88d1p-6L, 0xd.b7179237fb2f7f5p-6L,
    0xd.f0519961de83c09p-6L, 0xe.29d98ddbc51d9bfp-6L, 0xe.63aec4c63c59d23p-6L, 0xe.9dd095717094744p-6L,
    0xe.d83e5953abccac7p-6L, 0xf.12f76c0007baa0ep-6L, 0xf.4dfb2b1d520ab7fp-6L, 0xf.8948f65d217b496p-6L,
    0xf.c4e02f731aa3373p-6L, 0x8.00601d063198859p-5L, 0x8.1e743de3a13d82fp-5L, 0x8.3cac2e1577208c3p-5L,
    0x8.5b07a24fc144fdep-5L, 0x8.7986503311c64e9p-5L, 0x8.9827ee48a44f635p-5L, 0x8.b6ec33fe9794b43p-5L,
    0x8.d5d2d9a43a55119p-5L, 0x8.f4db98666b6856fp-5L, 0x9.14062a4c0c66beep-5L, 0x9.33524a328676cf7p-5L,
    0x9.52bfb3ca60d304dp-5L, 0x9.724e2393e89b731p-5L, 0x9.91fd56dbe98a8f3p-5L, 0x9.b1cd0bb87727358p-5L,
    0x9.d1bd0105c610ca8p-5L,
};

// 1 / (1 + t_j), by which Log1pRestTabled turns T - t_j into u without dividing. It shares its row
// number, j - First, with Log1pRestTable, so the two must keep the same bounds. First is -77
// because -0.6 * 128 = -76.8 rounds there. For T = 0.3, 38.4 gives j = 38, row 115, entry 128/166,
// and u = 0.003125 * 0.7711 = 0.00241. The header's extern declaration is what gives this
// constexpr array external linkage.
constexpr std::array<long double, Log1pRestTableLast - Log1pRestTableFirst + 1> Log1pRestTableInverse = [] {
  std::array<long double, Log1pRestTableLast - Log1pRestTableFirst + 1> T{};
  // Last is included. The divisor runs from 51 to 256, so a First of -128 or less would bring in a
  // division by zero. Both operands are whole numbers, hence one rounding an entry; j = 0 gives
  // exactly 1, which leaves u = T around zero.
  for (int J = Log1pRestTableFirst; J <= Log1pRestTableLast; ++J)
    T[static_cast<std::size_t>(J - Log1pRestTableFirst)] = 128.0L / (128 + J);
  return T;
}();
