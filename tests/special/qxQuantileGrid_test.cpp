// The beta, chi-square, F and t quantiles against roots solved to 80 digits outside the code
// (tests/fixtures/quantile_roots.py, mpmath; its table quantile_roots.txt): t below one degree of
// freedom and at 100, P from 1e-300 to 1e-8, one-sided and both two-sided tails; F with one
// numerator degree of freedom far in the upper tail; chi-square with one degree of freedom in both
// tails; beta with a shape of 0.01 or 0.1. A root that is a normal double comes within 2 ulps,
// whatever the tolerance asked for; a root beyond the largest double is MissValue with a status; a
// root below the smallest normal double is 0 or a subnormal with a status, never 0 with status 0.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qxConstTypes.h"
#include "qxFuncoesDeProbabilidade.h"

namespace qxquantilegrid {

struct TRootRow {
  std::string Kind, Tail, Class;
  double A = 0.0, B = 0.0, P = 0.0, Nearest = 0.0, Rest = 0.0;
  std::string Text;  // the row as written, for messages
};

double Number(const std::string& S) {
  double V = 0.0;
  const auto R = std::from_chars(S.data(), S.data() + S.size(), V);
  EXPECT_TRUE(R.ec == std::errc() && R.ptr == S.data() + S.size()) << "not a number: " << S;
  return V;
}

std::vector<TRootRow> ReadRoots() {
  std::vector<TRootRow> Rows;
  std::ifstream In(std::filesystem::path(QX_FIXTURES_DIR) / "quantile_roots.txt");
  EXPECT_TRUE(In.good()) << "quantile_roots.txt not found in " << QX_FIXTURES_DIR;
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream Fields(Line);
    std::string A, B, P, Nearest, Rest;
    TRootRow R;
    Fields >> R.Kind >> A >> B >> R.Tail >> P >> R.Class >> Nearest >> Rest;
    R.A = Number(A);
    R.B = Number(B);
    R.P = Number(P);
    R.Nearest = Number(Nearest);
    R.Rest = Number(Rest);
    R.Text = Line;
    Rows.push_back(R);
  }
  return Rows;
}

struct TResult {
  double Value;
  std::uint16_t Status;
};

TResult QuantileOf(const TRootRow& R, double Tol) {
  std::uint16_t S = 99;
  double Q = 0.0;
  const TqxTail Tail = R.Tail == "upper" || R.Tail == "twoup" ? TqxTail::Upper : TqxTail::Lower;
  if (R.Kind == "t")
    Q = TDistQuantile(R.P, R.A, Tol, Tail, R.Tail == "one" ? TqxSides::OneSided : TqxSides::TwoSided, S);
  else if (R.Kind == "f")
    Q = FDistQuantile(R.P, R.A, R.B, Tol, Tail, S);
  else if (R.Kind == "chisq")
    Q = ChiSqrQuantile(R.P, R.A, Tol, Tail, S);
  else if (R.Kind == "beta")
    Q = BetaQuantile(R.P, R.A, R.B, Tol, Tail, S);
  else
    ADD_FAILURE() << "unknown kind in " << R.Text;
  return {Q, S};
}

// The distance from the root Nearest + Rest in units of the spacing of doubles on the root's side
// of Nearest.
double UlpsOff(const TRootRow& R, double Q) {
  const double M = std::fabs(R.Nearest);
  const double Spacing = (R.Rest >= 0.0) == (R.Nearest >= 0.0) ? std::nextafter(M, HUGE_VAL) - M
                                                               : M - std::nextafter(M, 0.0);
  return std::fabs((Q - R.Nearest) - R.Rest) / Spacing;
}

void CheckRow(const TRootRow& R, const TResult& Got, double Tol) {
  const std::string Where = R.Text + " (Tol " + std::to_string(Tol) + ")";
  if (R.Class == "normal") {
    EXPECT_LE(UlpsOff(R, Got.Value), 2.0) << Where << ": got " << Got.Value;
    EXPECT_EQ(Got.Status, 0) << Where;
  } else if (R.Class == "over") {
    EXPECT_EQ(Got.Value, MissValue) << Where;
    EXPECT_NE(Got.Status, 0) << Where;
  } else {
    ASSERT_EQ(R.Class, "under") << Where;
    EXPECT_TRUE(std::fabs(Got.Value) < DBL_MIN) << Where << ": got " << Got.Value;
    EXPECT_NE(Got.Status, 0) << Where;
  }
}

}  // namespace qxquantilegrid

TEST(QuantileGrid, WithinTwoUlpsOfTheRootOrAStatus) {
  using namespace qxquantilegrid;
  const std::vector<TRootRow> Rows = ReadRoots();
  ASSERT_GT(Rows.size(), 300u);
  // 1e-10 as the analyses ask; 1e-3 as a loose caller might (the root is as exact).
  for (const double Tol : {1e-10, 1e-3})
    for (const TRootRow& R : Rows) CheckRow(R, QuantileOf(R, Tol), Tol);
}

// The same results, to the bit, in another thread and in the opposite order (the per-thread
// caches of shapes must not show).
TEST(QuantileGrid, SameInAnyThreadAndOrder) {
  using namespace qxquantilegrid;
  const std::vector<TRootRow> Rows = ReadRoots();
  std::vector<TResult> Forward;
  for (const TRootRow& R : Rows) Forward.push_back(QuantileOf(R, 1e-10));
  std::vector<TResult> Backward(Rows.size());
  std::thread Other([&] {
    for (std::size_t I = Rows.size(); I-- > 0;) Backward[I] = QuantileOf(Rows[I], 1e-10);
  });
  Other.join();
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Forward[I].Value), std::bit_cast<std::uint64_t>(Backward[I].Value))
        << Rows[I].Text;
    EXPECT_EQ(Forward[I].Status, Backward[I].Status) << Rows[I].Text;
  }
}
