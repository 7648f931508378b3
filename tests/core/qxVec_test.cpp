#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "MessageManager.h"
#include "qxConstTypes.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxExceptions.h"
#include "qxStopRequest.h"
#include "qxVec.h"

namespace {

std::vector<double> ValuesOf(const TqxVec& V) {
  std::vector<double> R;
  for (int I = 1; I <= V.GetLen(); ++I) R.push_back(V.Get(I));
  return R;
}

std::unique_ptr<TqxDFVec> DF(const std::vector<double>& Values) { return TqxDFVec::CreateFromArray(Values); }

const double M = MissValue;

// ---- kinds and element access ---------------------------------------------------------------

// A vector made by Create (numbers in the object's block) and one made by the constructor go
// through the same length changes and hold the same values at each step (values by hand).
TEST(VecElements, VectorsMadeAtAFixedLengthGrowAndShrinkAsAnyOther) {
  std::unique_ptr<TqxDFVec> Made[] = {TqxDFVec::Create(3), std::make_unique<TqxDFVec>(3)};
  for (auto& V : Made) {
    V->Set(1, 1.5);
    V->Set(3, -2);
    EXPECT_EQ(ValuesOf(*V), (std::vector<double>{1.5, 0, -2}));
    V->SetLen(2);                 // shorter: the first two kept
    V->SetLen(4);                 // longer again: the new places are 0, not the old -2
    EXPECT_EQ(ValuesOf(*V), (std::vector<double>{1.5, 0, 0, 0}));
    for (int K = 1; K <= 20; ++K) V->Append(K);  // far beyond the room it was made with
    EXPECT_EQ(V->GetLen(), 24);
    EXPECT_EQ(V->Get(1), 1.5);
    EXPECT_EQ(V->Get(24), 20);
    V->Delete(1, 23);
    EXPECT_EQ(ValuesOf(*V), (std::vector<double>{20}));
    V->Name = "w";
    EXPECT_EQ(V->Duplicate()->Name, "w");
  }
  EXPECT_EQ(TqxDFVec::Create(0)->GetLen(), 0);
  EXPECT_THROW(TqxDFVec::Create(-1), Exception);
}


TEST(VecElements, NewVectorHoldsZerosAndChecksIndexes) {
  TqxDFVec V(3);
  EXPECT_EQ(ValuesOf(V), (std::vector<double>{0, 0, 0}));
  EXPECT_THROW(V.Get(0), ERangeError);
  EXPECT_THROW(V.Get(4), ERangeError);
  EXPECT_THROW(V.Set(4, 1), ERangeError);
  EXPECT_FALSE(V.Modified);
  V.Set(2, 5);
  EXPECT_TRUE(V.Modified);
  EXPECT_EQ(V.Width, 13);
  EXPECT_EQ(V.Precision, 10);
  EXPECT_EQ(V.LineWidth, 400);
  EXPECT_FALSE(V.CenterLines);
}

TEST(VecElements, IntegerKindsTruncateAndRangeCheck) {
  // by hand: truncation toward zero; limits of 16 and 32 bits
  TqxSIVec S(1);
  TqxLIVec L(1);
  for (TqxVec* V : std::initializer_list<TqxVec*>{&S, &L}) {
    V->Set(1, 2.9);
    EXPECT_EQ(V->Get(1), 2);
    V->Set(1, -2.9);
    EXPECT_EQ(V->Get(1), -2);
  }
  EXPECT_THROW(S.Set(1, 40000), ERangeError);
  EXPECT_EQ(S.Get(1), -2);  // nothing stored
  S.Set(1, 32767.9);
  EXPECT_EQ(S.GetSmallInt(1), 32767);
  EXPECT_THROW(L.Set(1, MissValue), ERangeError);
  EXPECT_THROW(L.Set(1, 2147483648.0), ERangeError);
  L.Set(1, -2147483648.0);
  EXPECT_EQ(L.GetInt(1), -2147483647 - 1);

  auto Small = TqxSIVec::CreateFromArray({5, 6});
  EXPECT_EQ(Small->GetAsInteger(1), 5);
  EXPECT_EQ(Small->GetAsInteger(2), 6);
  EXPECT_EQ(Small->GetAsString(2), "6");  // plain integer, no padding

  TqxDFVec D(1);
  D.Set(1, -7.8);
  EXPECT_EQ(D.GetAsInteger(1), -7);
  D.Set(1, MissValue);
  EXPECT_THROW(D.GetAsInteger(1), ERangeError);
}

TEST(VecElements, IntegerKindsStorage) {
  // by hand: 16- and 32-bit elements; a new vector of the kind holds zeros and the print defaults
  struct Case {
    std::unique_ptr<TqxVec> V;
    const char* Kind;
    int Size;
  };
  Case Cases[2] = {{TqxSIVec::CreateFromArray({3, -1, 2}), "TqxSIVec", 2},
                   {std::make_unique<TqxLIVec>(3), "TqxLIVec", 4}};
  Cases[1].V->Set(1, 3);
  Cases[1].V->Set(2, -1);
  Cases[1].V->Set(3, 2);
  for (Case& C : Cases) {
    EXPECT_EQ(C.V->ElementSize(), C.Size) << C.Kind;
    auto N = C.V->NewOfKind(2);
    EXPECT_EQ(N->KindName(), C.Kind);
    EXPECT_EQ(ValuesOf(*N), (std::vector<double>{0, 0})) << C.Kind;
    EXPECT_EQ(N->Width, 13) << C.Kind;
    C.V->Modified = false;
    auto Positions = C.V->QuickSortIndex(true);
    EXPECT_TRUE(C.V->Modified) << C.Kind;
    EXPECT_EQ(ValuesOf(*C.V), (std::vector<double>{-1, 2, 3})) << C.Kind;
    EXPECT_EQ(ValuesOf(*Positions), (std::vector<double>{2, 3, 1})) << C.Kind;
  }
}

TEST(VecElements, SetIntLeavesModifiedAlone) {
  TqxLIVec L(2);
  L.SetInt(2, 9);
  EXPECT_FALSE(L.Modified);
  EXPECT_EQ(L.GetInt(2), 9);
  EXPECT_THROW(L.SetInt(3, 1), ERangeError);
}

TEST(VecElements, SinglePrecisionKind) {
  TqxSFVec V(3);
  V.Set(1, 0.1);
  EXPECT_EQ(V.Get(1), 0.10000000149011612);  // by hand: float(0.1) widened
  V.Set(2, MissValue);                          // a missing element stays missing
  double X;
  EXPECT_TRUE(V.IsMissValue(2, X));
  EXPECT_EQ(X, MissValue);
  EXPECT_THROW(V.Set(3, 1E300), EMathError);    // beyond the float range
  EXPECT_EQ(V.ElementSize(), 4);
}

TEST(VecElements, ElementTexts) {
  auto V = DF({1234.5, 0.000001, 0.0001, M, 1.5E12, -2});
  EXPECT_EQ(V->GetAsString(1), std::string(7, ' ') + "1234.5");
  EXPECT_EQ(V->GetAsString(2), std::string(7, ' ') + "1E-006");
  EXPECT_EQ(V->GetAsString(3), std::string(7, ' ') + "0.0001");
  EXPECT_EQ(V->GetAsString(4), std::string(12, ' ') + ".");
  EXPECT_EQ(V->GetAsString(5), std::string(6, ' ') + "1.5E012");
  EXPECT_EQ(V->GetAsStringPrec(1, 3), std::string(5, ' ') + "1.23E003");
  EXPECT_EQ(V->ToText(), V->GetAsString(1) + " " + V->GetAsString(2) + " " + V->GetAsString(3) + " " +
                             V->GetAsString(4) + " " + V->GetAsString(5) + " " + V->GetAsString(6));
}

TEST(VecElements, LengthChanges) {
  auto A = DF({1, 2});
  A->Append(7);
  EXPECT_EQ(ValuesOf(*A), (std::vector<double>{1, 2, 7}));
  auto B = DF({1, 2});
  B->Add(7);
  EXPECT_EQ(ValuesOf(*B), (std::vector<double>{1, 2, 7}));
  B->AddValues({8, 9});
  EXPECT_EQ(ValuesOf(*B), (std::vector<double>{1, 2, 7, 8, 9}));
  B->SetLen(6);
  EXPECT_EQ(B->Get(6), 0);

  struct Case { int From, Count; std::vector<double> Expected; };
  const Case Cases[] = {{2, 10, {1}}, {2, 1, {1, 3, 4}}, {5, 1, {1, 2, 3, 4}}, {4, 1, {1, 2, 3}}, {1, 4, {}}};
  for (const Case& C : Cases) {
    auto V = DF({1, 2, 3, 4});
    V->Delete(C.From, C.Count);
    EXPECT_EQ(ValuesOf(*V), C.Expected) << C.From << "," << C.Count;
  }
}

TEST(VecElements, NegativeLengthIsTheMemoryMessage) {
  TqxDFVec V(1);
  V.Name = "x";
  try {
    V.SetLen(-1);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Falta de memória ao alocar o Vetor x");
  }
  EXPECT_THROW(TqxLIVec(-1), Exception);
}

// A new vector of any kind writes its storage in blocks of 8 MiB with a stop question between
// them: a stop leaves no vector behind (the sanitizer build checks that nothing leaks), and a
// vector made to its end holds zeros. By hand, 8 MiB hold 1,048,576 doubles, 2,097,152 floats or
// 4-byte integers and 4,194,304 2-byte ones; three blocks and one element take three questions.
TEST(VecElements, NewVectorsAreWrittenWithStopQuestions) {
  struct TCase {
    const char* Kind;
    int PerBlock;
    std::unique_ptr<TqxVec> (*Make)(int N);
  };
  const TCase Cases[] = {
      {"TqxDFVec", 1048576, [](int N) -> std::unique_ptr<TqxVec> { return std::make_unique<TqxDFVec>(N); }},
      {"TqxDFVec::Create", 1048576, [](int N) -> std::unique_ptr<TqxVec> { return TqxDFVec::Create(N); }},
      {"TqxSFVec", 2097152, [](int N) -> std::unique_ptr<TqxVec> { return std::make_unique<TqxSFVec>(N); }},
      {"TqxLIVec", 2097152, [](int N) -> std::unique_ptr<TqxVec> { return std::make_unique<TqxLIVec>(N); }},
      {"TqxSIVec", 4194304, [](int N) -> std::unique_ptr<TqxVec> { return std::make_unique<TqxSIVec>(N); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Kind);
    const int N = 3 * C.PerBlock + 1;
    int Asked = 0;
    {
      TqxStopCheckScope Count([&Asked] {
        ++Asked;
        return false;
      });
      const std::unique_ptr<TqxVec> V = C.Make(N);
      EXPECT_EQ(Asked, 3);
      ASSERT_EQ(V->GetLen(), N);
      EXPECT_EQ(V->Get(1), 0);
      EXPECT_EQ(V->Get(N), 0);
    }
    Asked = 0;
    TqxStopCheckScope Stop([&Asked] { return ++Asked == 2; });
    EXPECT_THROW(C.Make(N), EStopRequested);
    EXPECT_EQ(Asked, 2);
    // Changing the length of a vector others may hold asks nothing: the question lets the
    // host's events through, and they must not meet a vector half changed.
    Asked = 0;
    const std::unique_ptr<TqxVec> Small = C.Make(1);
    Small->SetLen(N);
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Small->Get(N), 0);
    // A script's SetLen asks, and asks the owner after each question whether the vector lives:
    // a stop leaves it as it was, and a vector freed meanwhile is not touched again.
    const std::unique_ptr<TqxVec> Grown = C.Make(2);
    Grown->Set(2, 7);
    int Lives = 0;
    Asked = 0;
    EXPECT_THROW(Grown->SetLenStoppable(N, [&Lives] { return ++Lives > 0; }), EStopRequested);
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(Lives, 1);
    ASSERT_EQ(Grown->GetLen(), 2);
    EXPECT_EQ(Grown->Get(2), 7);
    Asked = -100;   // no stop from here on
    try {
      Grown->SetLenStoppable(N, [] { return false; });
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Objeto inválido ou já liberado");
    }
    ASSERT_EQ(Grown->GetLen(), 2);
    Lives = 0;
    Grown->SetLenStoppable(N, [&Lives] { return ++Lives > 0; });
    EXPECT_EQ(Lives, 2);   // 3 blocks less 2 elements: two questions
    ASSERT_EQ(Grown->GetLen(), N);
    EXPECT_EQ(Grown->Get(2), 7);
    EXPECT_EQ(Grown->Get(N), 0);
  }
}

TEST(VecElements, CopyDuplicateExchangeFill) {
  auto V = TqxSIVec::CreateFromArray({1, 2, 3, 4, 5});
  V->Name = "v";
  auto C = V->Copy(3, 5);
  ASSERT_TRUE(C);
  EXPECT_EQ(C->KindName(), "TqxSIVec");
  EXPECT_EQ(C->Name, "v");
  EXPECT_EQ(ValuesOf(*C), (std::vector<double>{3, 4, 5}));
  EXPECT_FALSE(V->Copy(6, 1));
  EXPECT_FALSE(V->Copy(0, 1));
  EXPECT_FALSE(V->Copy(1, 0));
  auto D = V->Duplicate();
  EXPECT_EQ(D->KindName(), "TqxSIVec");
  EXPECT_EQ(ValuesOf(*D), ValuesOf(*V));
  D->Exchange(1, 5);
  EXPECT_EQ(ValuesOf(*D), (std::vector<double>{5, 2, 3, 4, 1}));
  D->Fill(7);
  EXPECT_EQ(ValuesOf(*D), (std::vector<double>(5, 7)));
}

TEST(VecElements, FontIsMadeOnFirstRequest) {
  TqxDFVec V(0);
  EXPECT_FALSE(V.HasFont());
  TqxFont& F = V.GetFont();
  EXPECT_TRUE(V.HasFont());
  EXPECT_EQ(F.Name, "Arial");
  EXPECT_EQ(F.Size, 10);
  EXPECT_FALSE(F.Bold);
  EXPECT_FALSE(F.Italic);
}

class TChangeListener : public IMessageListener {
public:
  bool ReceiveMessage(TadvMessage& Msg) override {
    Received = Msg.GetObjectParam<TqxVec>(0);
    return true;
  }
  TqxVec* Received = nullptr;
};

TEST(VecElements, NotifyChangeBroadcastsTheVector) {
  TChangeListener Listener;
  const int Id = VectorChangeMessageId();
  EXPECT_EQ(GetMessageManager().GetMessageId("qxm_VectorChange"), Id);
  GetMessageManager().Subscribe(Id, Listener);
  TqxDFVec V(1);
  V.NotifyChange();
  EXPECT_EQ(Listener.Received, &V);
  GetMessageManager().Unsubscribe(Id, Listener);
}

TEST(VecElements, DataInterface) {
  TqxDFVec V(2);
  IqxDataVector& D = V;
  EXPECT_EQ(D.FirstIndex(), 1);
  EXPECT_EQ(D.LastIndex(), 2);
  D.SetText(1, " 2.5 ");
  D.SetText(2, "abc");
  double X;
  EXPECT_FALSE(D.IsMissing(1, X));
  EXPECT_EQ(X, 2.5);
  EXPECT_TRUE(D.IsMissing(2, X));
  D.SetInteger(2, 4);
  EXPECT_EQ(D.GetFloat(2), 4);
  EXPECT_EQ(D.GetInteger(1), 2);
  EXPECT_EQ(D.GetText(1), V.GetAsString(1));
}

// ---- element-wise operations ----------------------------------------------------------------

TEST(VecOps, ElemOpScalarBothOrders) {
  auto V = DF({1, 2});
  EXPECT_EQ(ValuesOf(*V->ElemOpScalar(1, true, 10, false)), (std::vector<double>{-9, -8}));
  EXPECT_EQ(ValuesOf(*V->ElemOpScalar(1, true, 10, true)), (std::vector<double>{9, 8}));
  EXPECT_FALSE(V->ElemOpScalar(3, false, 2, false));  // in place: the receiver is the result
  EXPECT_EQ(ValuesOf(*V), (std::vector<double>{2, 4}));
  // an unknown code leaves the target untouched; a new vector is then zeros
  EXPECT_EQ(ValuesOf(*V->ElemOpScalar(99, true, 2, false)), (std::vector<double>{0, 0}));
  TqxLIVec L(2);
  EXPECT_THROW(L.ElemOpScalar(0, true, 1, false), EAbstractError);
}

TEST(VecOps, ElemOpVectorAndLengthStatus) {
  auto A = DF({1, 2}), B = DF({1, 2, 3});
  std::int16_t Err = -1;
  EXPECT_FALSE(A->ElemOpVector(*B, 0, true, Err));
  EXPECT_EQ(Err, 701);
  auto C = DF({4, M});
  auto R = A->ElemOpVector(*C, 13, true, Err);  // max, missing-aware
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(ValuesOf(*R), (std::vector<double>{4, M}));
  // in place on an integer kind: results stored as that kind stores
  auto L = TqxLIVec::CreateFromArray({7, 9});
  EXPECT_FALSE(L->ElemOpVector(*DF({2, 2}), 2, false, Err));
  EXPECT_EQ(ValuesOf(*L), (std::vector<double>{3, 4}));
}

TEST(VecOps, ElemFunctionAndPairs) {
  auto V = DF({4, -1, M});
  EXPECT_EQ(ValuesOf(*V->ElemFunction(5, true)), (std::vector<double>{2, M, M}));  // RAIZ
  EXPECT_EQ(ValuesOf(*V->ElemFunction(21, true)), (std::vector<double>{0, 0, 0}));
  auto A = DF({1, 2, M}), B = DF({3, 4, 5});
  EXPECT_EQ(ValuesOf(*VecSum(*A, *B, true)), (std::vector<double>{4, 6, M}));
  EXPECT_EQ(ValuesOf(*VecSub(*A, *B, true)), (std::vector<double>{-2, -2, M}));
  EXPECT_EQ(ValuesOf(*VecProd(*A, *B, true)), (std::vector<double>{3, 8, M}));
  EXPECT_EQ(ValuesOf(*ProdEscVec(*A, true, 2)), (std::vector<double>{2, 4, M}));
  EXPECT_FALSE(VecSum(*A, *B, false));
  EXPECT_EQ(ValuesOf(*A), (std::vector<double>{4, 6, M}));
  auto Short = DF({1});
  try {
    VecSum(*A, *Short, true);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "VecSum: Os vetores não possuem o mesmo tamanho !");
  }
  try {
    VecProd(*A, *Short, true);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "VecProd: Os vetores não possuem o mesmo tamanho !");
  }
  EXPECT_THROW(VecSub(*A, *Short, true), Exception);
}

TEST(VecOps, ScaledKroneckerDot) {
  auto A = DF({1, 2}), B = DF({10, 20});
  std::int16_t Err;
  EXPECT_EQ(ValuesOf(*A->AddScaled(*B, true, 0.5, Err)), (std::vector<double>{6, 12}));
  EXPECT_EQ(A->DotProduct(*B, Err), 50);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(A->DotProduct(*DF({1}), Err), MissValue);
  EXPECT_EQ(Err, 701);
  // by hand: [1,2] (x) [10,20,M] = [10,20,M,20,40,M]
  auto K = A->KronProd(*DF({10, 20, M}));
  EXPECT_EQ(ValuesOf(*K), (std::vector<double>{10, 20, M, 20, 40, M}));
  auto L = KronProdList({A.get(), B.get(), A.get()});
  EXPECT_EQ(ValuesOf(*L), (std::vector<double>{10, 20, 20, 40, 20, 40, 40, 80}));
  EXPECT_EQ(ValuesOf(*KronProdList({B.get()})), (std::vector<double>{10, 20}));
  EXPECT_FALSE(KronProdList({}));
}

TEST(VecOps, WholeVectorTests) {
  auto V = DF({1, 2, 3});
  EXPECT_TRUE(V->AllCompare(5, 3));   // 3 >= each element
  EXPECT_FALSE(V->AllCompare(6, 3));
  EXPECT_TRUE(DF({1, 0, 5})->AnyCompare(9, 0));
  EXPECT_FALSE(V->AnyCompare(9, 0));
  EXPECT_TRUE(DF({})->AllCompare(5, 0));
  EXPECT_FALSE(DF({})->AnyCompare(5, 0));
  EXPECT_FALSE(V->AllCompare(0, 1));  // not a comparison code
  auto W = DF({1, M, 3});
  EXPECT_TRUE(W->HasMissing());
  EXPECT_FALSE(V->HasMissing());
  EXPECT_TRUE(W->AnyMissingAt(*TqxLIVec::CreateFromArray({9, 2})));
  EXPECT_FALSE(W->AnyMissingAt(*TqxLIVec::CreateFromArray({0, 1, 3, 4})));
}

// ---- statistics -----------------------------------------------------------------------------

TEST(VecStats, SumsAndMeansSkipMissing) {
  auto V = DF({1, M, 2});
  int N;
  EXPECT_EQ(V->Sum(N), 3);
  EXPECT_EQ(N, 2);
  EXPECT_EQ(V->Mean(N), 1.5);
  EXPECT_EQ(DF({-1, M, 2})->SumAbs(N), 3);
  EXPECT_EQ(DF({3, M, 4})->SumOfSq(N), 25);
  EXPECT_EQ(DF({3, M, 4})->Norm(N), 5);
  EXPECT_EQ(DF({M})->Mean(N), MissValue);
  EXPECT_EQ(N, 0);
  double Mean, Var;
  DF({M, 2, 4})->MeanVar(Mean, Var, N);
  EXPECT_EQ(Mean, 3);
  EXPECT_EQ(Var, 2);
  EXPECT_EQ(N, 2);
  DF({5})->MeanVar(Mean, Var, N);
  EXPECT_EQ(Var, 0);
  EXPECT_EQ(DF({1, 2, 3, 10})->RangeMean(2, 3, N), 2.5);
}

TEST(VecStats, ExtremesAndRunningSums) {
  double Min, Max;
  DF({M, 1, 5, M, 7})->MinMax(Min, Max);
  EXPECT_EQ(Min, 1);
  EXPECT_EQ(Max, 7);
  DF({4, M, 9, -3, 2, M})->MinMax(Min, Max);
  EXPECT_EQ(Min, -3);
  EXPECT_EQ(Max, 9);
  DF({M, M})->MinMax(Min, Max);
  EXPECT_EQ(Min, MissValue);
  EXPECT_EQ(Max, MissValue);
  EXPECT_EQ(DF({M, M})->Max(), MissValue);
  EXPECT_EQ(DF({M, 3, 8})->Min(), 3);
  EXPECT_EQ(DF({M, 3, 8})->Max(), 8);
  auto V = DF({3, M, 1, 1});
  EXPECT_EQ(V->Extreme(true), MissValue);  // no missing test
  int Pos;
  EXPECT_EQ(V->ExtremePos(false, Pos), 3);
  EXPECT_EQ(Pos, 1);
  EXPECT_THROW(DF({})->Extreme(true), ERangeError);
  EXPECT_EQ(ValuesOf(*DF({1, M, 2, 3})->Accum(true)), (std::vector<double>{1, M, 3, 6}));
  // by hand, Horner: 1 + 2x + 3x^2 at x = 2
  EXPECT_EQ(DF({1, 2, 3})->PolyValue(2), 17);
  EXPECT_THROW(DF({})->PolyValue(2), ERangeError);
}

TEST(VecStats, DescStatsAgainstR) {
  // R: x <- c(2,4,4,4,5,5,7,9); var, sd, sd/sqrt(8), 100*sd/mean; skewness and excess kurtosis
  // with the s^3 / s^4 denominators (e1071::skewness type 2, kurtosis type 2)
  auto S = DF({2, 4, M, 4, 4, 5, 5, 7, 9})->DescStats();
  ASSERT_EQ(S->GetLen(), 11);
  EXPECT_EQ(S->Get(1), 8);
  EXPECT_EQ(S->Get(2), 8);
  EXPECT_EQ(S->Get(3), 5);
  EXPECT_EQ(S->Get(4), 40);
  EXPECT_NEAR(S->Get(5), 4.571428571428571, 1E-15);
  EXPECT_NEAR(S->Get(6), 2.138089935299395, 1E-15);
  EXPECT_NEAR(S->Get(7), 0.7559289460184544, 1E-15);
  EXPECT_NEAR(S->Get(8), 42.76179870598791, 1E-13);
  EXPECT_EQ(S->Get(9), 32);
  EXPECT_NEAR(S->Get(10), 0.8184875533567996, 1E-15);
  EXPECT_NEAR(S->Get(11), 0.940625, 1E-15);

  // 1, 2, 3, 4: skewness 0, kurtosis -1.2 (by hand)
  auto T = DF({1, 2, 3, 4})->DescStats();
  EXPECT_NEAR(T->Get(10), 0, 1E-15);
  EXPECT_NEAR(T->Get(11), -1.2, 1E-14);
}

TEST(VecStats, MomentsOfOffsetValuesKeepEveryDigit) {
  // Missing values, then 1E9 + k * Step, k = 1..1001, all exact in binary. By hand: mean
  // 1E9 + 501 Step, variance 1001 * 1002 / 12 * Step^2, skewness 0; the excess kurtosis of an
  // equally spaced sample is -1.2 (exact rational arithmetic, Python fractions). A Double vector
  // is read from its storage, an integer vector through a copy.
  struct Case { double Step; bool Integer; double Mean, Variance, Total; };
  const Case Cases[] = {
      {0.125, false, 1e9 + 62.625, 1305.9921875, 1001000062687.625},
      {1.0, true, 1e9 + 501, 83583.5, 1001000501501.0},
  };
  for (const Case& C : Cases) {
    std::vector<double> Values = {M, M};
    for (int k = 1; k <= 1001; ++k) Values.push_back(1e9 + k * C.Step);
    std::unique_ptr<TqxVec> V;
    if (C.Integer)
      V = TqxLIVec::CreateFromArray(std::vector<std::int32_t>(Values.begin() + 2, Values.end()));
    else
      V = DF(Values);
    auto S = V->DescStats();
    EXPECT_EQ(S->Get(1), 1001) << C.Step;
    EXPECT_EQ(S->Get(3), C.Mean) << C.Step;
    EXPECT_EQ(S->Get(4), C.Total) << C.Step;
    EXPECT_EQ(S->Get(5), C.Variance) << C.Step;
    EXPECT_EQ(S->Get(10), 0.0) << C.Step;
    EXPECT_NEAR(S->Get(11), -1.2, 1e-14) << C.Step;
    double Mean = 0, Var = 0;
    int N = 0;
    V->MeanVar(Mean, Var, N);
    EXPECT_EQ(N, 1001);
    EXPECT_EQ(Mean, C.Mean);
    EXPECT_EQ(Var, C.Variance);
  }
}

TEST(VecStats, VarianceOfValuesNearALargeOffset) {
  // 1E8 + u_k, u_k = fmod(k * 0.6180339887498949, 1), k = 1..10000 (the same Doubles in Python):
  // the exact variance of these Doubles, by exact rational arithmetic (Python fractions), is
  // 0.08332737954205816 and their mean 100000000.49996075, each rounded once.
  std::vector<double> Values;
  for (int k = 1; k <= 10000; ++k) Values.push_back(1e8 + std::fmod(k * 0.6180339887498949, 1.0));
  auto V = DF(Values);
  auto S = V->DescStats();
  EXPECT_NEAR(S->Get(5), 0.08332737954205816, 2e-16 * 0.0833);
  EXPECT_EQ(S->Get(3), 100000000.49996075);
  double Mean = 0, Var = 0;
  int N = 0;
  V->MeanVar(Mean, Var, N);
  EXPECT_NEAR(Var, 0.08332737954205816, 2e-16 * 0.0833);
}

TEST(VecStats, DescStatsUndefinedEntriesAreMissingOthersStand) {
  auto Three = DF({1, 2, 3})->DescStats();
  EXPECT_EQ(Three->Get(5), 1);
  EXPECT_NEAR(Three->Get(10), 0, 1E-15);
  EXPECT_EQ(Three->Get(11), MissValue);

  auto Constant = DF({5, 5, 5, 5})->DescStats();
  EXPECT_EQ(Constant->Get(3), 5);
  EXPECT_EQ(Constant->Get(4), 20);
  EXPECT_EQ(Constant->Get(5), 0);
  EXPECT_EQ(Constant->Get(8), 0);
  EXPECT_EQ(Constant->Get(10), MissValue);
  EXPECT_EQ(Constant->Get(11), MissValue);

  auto One = DF({3})->DescStats();
  EXPECT_EQ(One->Get(3), 3);
  for (int K : {5, 6, 7, 8, 10, 11}) EXPECT_EQ(One->Get(K), MissValue) << K;

  auto None = DF({M})->DescStats();
  EXPECT_EQ(None->Get(1), 0);
  EXPECT_EQ(None->Get(3), MissValue);
  EXPECT_EQ(None->Get(4), 0);
  EXPECT_EQ(None->Get(5), MissValue);

  auto ZeroMean = DF({-1, 1})->DescStats();
  EXPECT_EQ(ZeroMean->Get(8), MissValue);
}

TEST(VecStats, QuantilesType2AndRanks) {
  // R: quantile(1:4, c(0, .5, .6, 1), type = 2) = 1, 2.5, 3, 4
  auto V = DF({1, 2, 3, 4});
  auto P = DF({0, 0.5, 0.6, 1, 1.2, -0.1, 0.25});
  TqxVec& Q = V->Quantiles(*P);
  EXPECT_EQ(&Q, P.get());
  EXPECT_EQ(ValuesOf(*P), (std::vector<double>{1, 2.5, 3, 4, M, M, 1.5}));
  // R: rank(c(10, 20, 20, 5)); missing values rank as the small number they are
  EXPECT_EQ(ValuesOf(*DF({10, 20, 20, 5})->Ranks()), (std::vector<double>{2, 3.5, 3.5, 1}));
  EXPECT_EQ(ValuesOf(*DF({3, M, M, 1})->Ranks()), (std::vector<double>{4, 1.5, 1.5, 3}));
}

// ---- sorting and searching ------------------------------------------------------------------

TEST(VecSort, QuickSortIndexDescending) {
  auto V = DF({2, 9, 4});
  auto Index = V->QuickSortIndex(false);
  EXPECT_EQ(ValuesOf(*V), (std::vector<double>{9, 4, 2}));
  EXPECT_EQ(ValuesOf(*Index), (std::vector<double>{2, 3, 1}));
}

// The hole partition moves ties; these permutations come from the plain two-sided recursion of
// the partition, run by hand in a separate script.
TEST(VecSort, QuickSortIndexTieOrderIsTheHolePartitions) {
  struct Case { std::vector<double> Values; bool Ascending; std::vector<double> Index; };
  const Case Cases[] = {
      {{1, 1, 2}, true, {2, 1, 3}},        // already ordered input: ties still move
      {{5, 5, 5, 5}, true, {3, 4, 1, 2}},
      {{3, 1, 3, 2}, true, {2, 4, 1, 3}},
      {{1, 2, 2, 3}, false, {4, 3, 2, 1}},
  };
  for (const Case& C : Cases) {
    auto V = DF(C.Values);
    EXPECT_EQ(ValuesOf(*V->QuickSortIndex(C.Ascending)), C.Index);
  }
}

// The partition as first written: recursion on both sides, no shortcut for ordered ranges.
void PlainQuickSort(std::vector<double>& V, std::vector<double>& Index, int L, int R, bool Asc) {
  if (L >= R) return;
  auto Cmp = [Asc](double A, double B) { return Asc ? (A > B) - (A < B) : (A < B) - (A > B); };
  int I = L, J = R;
  const double P = V[L], PI = Index[L];
  while (I < J) {
    while (I < J && Cmp(V[J], P) > 0) --J;
    if (I < J) { V[I] = V[J]; Index[I] = Index[J]; ++I; }
    while (I < J && Cmp(V[I], P) < 0) ++I;
    if (I < J) { V[J] = V[I]; Index[J] = Index[I]; --J; }
  }
  V[I] = P;
  Index[I] = PI;
  PlainQuickSort(V, Index, L, I - 1, Asc);
  PlainQuickSort(V, Index, I + 1, R, Asc);
}

TEST(VecSort, QuickSortIndexMatchesThePlainRecursion) {
  // Random vectors with many ties, and ordered ones (where the shortcut applies), both ways.
  unsigned Seed = 12345;
  auto Next = [&Seed] { Seed = Seed * 1103515245u + 12345u; return (Seed >> 16) % 7; };
  for (int Trial = 0; Trial < 200; ++Trial) {
    std::vector<double> Values(1 + Trial % 40);
    for (double& X : Values) X = Next() == 0 ? MissValue : Next();
    if (Trial % 3 == 0) std::sort(Values.begin(), Values.end());
    if (Trial % 6 == 0) std::reverse(Values.begin(), Values.end());
    for (bool Asc : {true, false}) {
      std::vector<double> V = Values, Index(Values.size());
      for (std::size_t K = 0; K < Index.size(); ++K) Index[K] = static_cast<double>(K + 1);
      PlainQuickSort(V, Index, 0, static_cast<int>(V.size()) - 1, Asc);
      auto W = DF(Values);
      EXPECT_EQ(ValuesOf(*W->QuickSortIndex(Asc)), Index) << Trial;
      EXPECT_EQ(ValuesOf(*W), V);
    }
  }
}

TEST(VecSort, SortsOrderAndKeepMissingFirst) {
  for (bool Shell : {false, true}) {
    auto V = DF({3, M, -1, 7, 3, 0});
    if (Shell) V->ShellSort(true);
    else V->QuickSort(true);
    EXPECT_EQ(ValuesOf(*V), (std::vector<double>{M, -1, 0, 3, 3, 7}));
    if (Shell) V->ShellSort(false);
    else V->QuickSort(false);
    EXPECT_EQ(ValuesOf(*V), (std::vector<double>{7, 3, 3, 0, -1, M}));
  }
  auto V = TqxLIVec::CreateFromArray({3, 1, 2});
  auto Copy = V->Sort(true, true);
  EXPECT_EQ(Copy->KindName(), "TqxLIVec");
  EXPECT_EQ(ValuesOf(*Copy), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(ValuesOf(*V), (std::vector<double>{3, 1, 2}));
  EXPECT_FALSE(V->Sort(false, false));
  EXPECT_EQ(ValuesOf(*V), (std::vector<double>{3, 2, 1}));
}

TEST(VecSort, LongOrderedInputFinishes) {
  // Ordered input makes every pass of this partition scan the whole range; a million sorted
  // elements (and their reverse, asked descending) must neither exhaust the stack nor stall.
  const int N = 1000000;
  TqxDFVec V(N);
  for (int I = 1; I <= N; ++I) V.Set(I, I / 3);  // ordered, with ties
  V.QuickSort(true);
  EXPECT_EQ(V.Get(1), 0);
  EXPECT_EQ(V.Get(N), N / 3);
  auto Index = V.QuickSortIndex(true);
  EXPECT_EQ(Index->GetLen(), N);
  TqxDFVec D(N);
  for (int I = 1; I <= N; ++I) D.Set(I, N - I);
  D.QuickSort(false);
  EXPECT_EQ(D.Get(1), N - 1);
}

TEST(VecSort, SortRanksPermuteSelect) {
  auto V = DF({3, M, 1});
  EXPECT_EQ(ValuesOf(*V->SortRanks(true, false)), (std::vector<double>{3, M, 2}));
  EXPECT_EQ(ValuesOf(*V), (std::vector<double>{3, M, 1}));  // a copy was sorted
  V->SortRanks(true, true);
  EXPECT_EQ(ValuesOf(*V), (std::vector<double>{M, 1, 3}));

  auto W = DF({10, 20, 30});
  std::int16_t Err;
  W->Permute(*TqxLIVec::CreateFromArray({3, 1, 2}), Err);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(ValuesOf(*W), (std::vector<double>{30, 10, 20}));
  W->Permute(*TqxLIVec::CreateFromArray({1}), Err);
  EXPECT_EQ(Err, 701);
  EXPECT_THROW(W->Permute(*TqxLIVec::CreateFromArray({1, 2, 4}), Err), ERangeError);
  EXPECT_EQ(ValuesOf(*W), (std::vector<double>{30, 10, 20}));
  auto S = W->SelectByIndex(*TqxLIVec::CreateFromArray({2, 2, 1}));
  EXPECT_EQ(ValuesOf(*S), (std::vector<double>{10, 10, 30}));
  EXPECT_THROW(W->SelectByIndex(*TqxLIVec::CreateFromArray({4})), ERangeError);
}

TEST(VecSort, Searches) {
  auto V = DF({1, 3, M, 5});
  int Index;
  EXPECT_TRUE(V->Find(3 + 1E-12, Index));
  EXPECT_EQ(Index, 2);
  EXPECT_FALSE(V->Find(4, Index));
  EXPECT_EQ(Index, -1);
  EXPECT_EQ(ValuesOf(*V->FindGT(2)), (std::vector<double>{2, 4}));
  EXPECT_EQ(ValuesOf(*V->FindGTE(3)), (std::vector<double>{2, 4}));
  EXPECT_EQ(ValuesOf(*V->FindLT(3)), (std::vector<double>{1}));
  EXPECT_EQ(ValuesOf(*V->FindLTE(3)), (std::vector<double>{1, 2}));
  EXPECT_EQ(V->FindGT(2)->KindName(), "TqxSIVec");
  // positions above 32767 do not fit the 16-bit result
  TqxDFVec Long(40000);
  Long.Set(40000, 1);
  EXPECT_THROW(Long.FindGT(0), ERangeError);

  auto W = DF({5, 1, 1, 5, 0, 2});
  EXPECT_EQ(ValuesOf(*W->FindMinSun(2)), (std::vector<double>{2, 3}));
  EXPECT_EQ(ValuesOf(*W->FindMinMean(3)), (std::vector<double>{3, 4, 5}));  // sums 7, 7, 6, 7
  for (int Period : {0, 7}) {
    try {
      W->FindMinSun(static_cast<std::uint16_t>(Period));
      FAIL();
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Período inválido");
    }
  }
}

// ---- builders -------------------------------------------------------------------------------

TEST(VecBuilders, Sequences) {
  EXPECT_EQ(ValuesOf(*IndexSequence(3, 5)), (std::vector<double>{3, 4, 5}));
  EXPECT_FALSE(IndexSequence(5, 4));
  std::int16_t Err;
  auto S = StepSequence(Err, 0, 1, 0.25);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(ValuesOf(*S), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_FALSE(StepSequence(Err, 1, 0, 0.5));
  EXPECT_EQ(Err, 1);
  EXPECT_THROW(StepSequence(Err, 0, 1, 0), EMathError);
  // 0.3 / 0.1 is 2.9999999999999996: truncated here, rounded by StrToDFSequence
  EXPECT_EQ(StepSequence(Err, 0, 0.3, 0.1)->GetLen(), 3);
  EXPECT_EQ(StrToDFSequence("0", "0.3", "0.1")->GetLen(), 4);
  EXPECT_EQ(ValuesOf(*StrToDFSequence(" 1", "2 ", "0.5")), (std::vector<double>{1, 1.5, 2}));
  EXPECT_FALSE(StrToDFSequence("0", "x", "1"));
  EXPECT_FALSE(StrToDFSequence("0", "1", "0"));
  EXPECT_FALSE(StrToDFSequence("0", "-5", "1"));
  // (4 - 1) / 2 + 1 = 2.5 rounds to 2 (halves to even)
  EXPECT_EQ(ValuesOf(*StrToLISequence("1", "4", "2")), (std::vector<double>{1, 3}));
  EXPECT_EQ(ValuesOf(*StrToLISequence("10", "4", "-3")), (std::vector<double>{10, 7, 4}));
  EXPECT_FALSE(StrToLISequence("1", "2.5", "1"));
}

TEST(VecBuilders, ConstantsPairsAndConcatenation) {
  auto C = ConstantVec(3, false, 2.7);
  EXPECT_EQ(C->KindName(), "TqxLIVec");
  EXPECT_EQ(ValuesOf(*C), (std::vector<double>{2, 2, 2}));
  EXPECT_EQ(ConstantVec(2, true, 2.7)->KindName(), "TqxDFVec");
  EXPECT_EQ(ValuesOf(*VecOfTwo(1, M)), (std::vector<double>{1, M}));
  auto V = DF({1, 2});
  V->Name = "v";
  auto Front = AddValueAt(*V, true, 0);
  EXPECT_EQ(ValuesOf(*Front), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Front->Name, "v");
  EXPECT_EQ(ValuesOf(*AddValueAt(*V, false, 3)), (std::vector<double>{1, 2, 3}));

  std::unique_ptr<TqxDFVec> A = DF({1, 2});
  TqxDFVec* Old = A.get();
  auto Kept = ConcatDFVec(A, *DF({3, 4, 5}), true, 2);
  EXPECT_EQ(A.get(), Old);
  EXPECT_EQ(ValuesOf(*Kept), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_FALSE(ConcatDFVec(A, *DF({3, 4, 5}), false, 10));
  EXPECT_EQ(ValuesOf(*A), (std::vector<double>{1, 2, 3, 4, 5}));
  std::unique_ptr<TqxLIVec> L;
  ConcatLIVec(L, *DF({7, 8}), false, 1);
  EXPECT_EQ(ValuesOf(*L), (std::vector<double>{7}));
}

TEST(VecBuilders, RandomVectorsDrawFromNewGenerators) {
  // With the seed hook, a generator made afterwards repeats the builder's draws.
  FixRandomSeeds(2024);
  auto Dice = RandomIntVec(1000, 6, 1);
  FixRandomSeeds(2024);
  TqxLinear Same;
  for (int I = 1; I <= 1000; ++I) {
    const double X = Dice->Get(I);
    EXPECT_EQ(X, std::trunc(Same.NextUniform() * 6) + 1);
    EXPECT_TRUE(X >= 1 && X <= 6) << X;
  }
  FixRandomSeeds(77);
  auto Z = NormalRandomVec(5);
  FixRandomSeeds(77);
  TqxNormal01 Normal;
  ASSERT_EQ(Z->GetLen(), 5);
  for (int I = 1; I <= 5; ++I) EXPECT_EQ(Z->Get(I), Normal.NextValue());
  UseClockRandomSeeds();
  EXPECT_EQ(NormalRandomVec(0)->GetLen(), 0);
}

}  // namespace
