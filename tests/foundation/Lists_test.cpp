/*
 * Checks three index-based lists, of doubles, booleans and integers, through their public calls
 * alone. Indexes run from 0 to Count() - 1, and the numeric lists raise ERangeError outside that
 * range, with the list's name and the index in the message. Their text conversions are tested both
 * ways, and a refused text must leave the stored value as it was. The boolean list is also driven
 * past 64 values, where its capacity grows and a deletion has to carry a bit across the boundary.
 */
#include "Lists.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "qxExceptions.h"

namespace {

// Runs Action, which must raise ERangeError with exactly Message.
template <class Fn>
void ExpectRangeError(Fn&& Action, const std::string& Message) {
  // ADD_FAILURE is reached only when Action returns normally. An exception of another type is not
  // caught here and fails the test by escaping.
  try {
    Action();
    ADD_FAILURE() << "no error, expected " << Message;
  } catch (const ERangeError& E) {
    EXPECT_EQ(E.Message(), Message);
  }
}

TEST(TDoubleList, StartsWithCountZerosAndKeepsOrder) {
  TDoubleList L(3);
  // The old 9.0 shows that ToArray replaces the contents of its target and does not append to
  // them.
  std::vector<double> A{9.0};
  L.ToArray(A);
  EXPECT_EQ(A, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(L.Add(2.5), 3);
  L.Put(0, -1.0);
  // The list is -1, 0, 0, 2.5 here; dropping index 1 closes the gap and leaves -1, 0, 2.5.
  L.Delete(1);
  L.ToArray(A);
  EXPECT_EQ(A, (std::vector<double>{-1.0, 0, 2.5}));

  TDoubleList Empty;
  Empty.ToArray(A);
  EXPECT_TRUE(A.empty());
  EXPECT_EQ(TDoubleList(-2).Count(), 0);
}

TEST(TDoubleList, IndexErrorsNameTheListAndTheIndex) {
  TDoubleList L(2);
  ExpectRangeError([&] { L.Get(2); }, "Índice Inválido (TDoubleList[2])");
  ExpectRangeError([&] { L.Put(-1, 1); }, "Índice Inválido (TDoubleList[-1])");
  ExpectRangeError([&] { L.Delete(5); }, "Índice Inválido (TDoubleList[5])");
  ExpectRangeError([&] { L.GetAsString(2); }, "Índice Inválido (TDoubleList[2])");
  ExpectRangeError([&] { L.SetAsString(2, "1"); }, "Índice Inválido (TDoubleList[2])");
  EXPECT_EQ(L.Count(), 2);
}

TEST(TDoubleList, TextIsTheLocaleFreeGeneralFormat) {
  // Expected texts by hand: 15 significant digits, shortest exponent, "." always.
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {
      {0.1, "0.1"}, {-2.5, "-2.5"}, {1.0 / 3.0, "0.333333333333333"}, {1e-6, "1E-6"},
      {1.5e20, "1.5E20"}, {-1e16, "-1E16"}, {123456789012345.0, "123456789012345"},
  };
  TDoubleList L(1);
  for (const auto& C : Cases) {
    L.Put(0, C.Value);
    EXPECT_EQ(L.GetAsString(0), C.Text);
  }

  L.SetAsString(0, " -2.5E-3 ");
  EXPECT_EQ(L.Get(0), -0.0025);
  L.SetAsString(0, "+7");
  EXPECT_EQ(L.Get(0), 7.0);
  // The refused texts include forms strtod would accept, such as inf, nan and 0x10, and 1e999,
  // which is beyond the range of a double.
  for (const char* Bad : {"", "abc", "1,5", "1 5", "inf", "nan", "0x10", "1e999"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(L.SetAsString(0, Bad), EConvertError);
    EXPECT_EQ(L.Get(0), 7.0);  // a refused text leaves the value
  }
}

TEST(TBooleanList, GrowsInStepsOf64Bits) {
  TBooleanList L;
  EXPECT_EQ(L.Capacity(), 64);
  for (int I = 0; I < 64; ++I) L.Add(I % 3 == 0);
  EXPECT_EQ(L.Capacity(), 64);
  L.Add(true);  // the 65th value
  EXPECT_EQ(L.Count(), 65);
  EXPECT_EQ(L.Capacity(), 128);
  // Growing must carry the first 64 values over unchanged.
  for (int I = 0; I < 64; ++I) EXPECT_EQ(L.Get(I), I % 3 == 0) << I;
  EXPECT_TRUE(L.Get(64));
  ExpectRangeError([&] { L.Get(65); }, "Índice Inválido (TBooleanList[65])");
  ExpectRangeError([&] { L.Get(-1); }, "Índice Inválido (TBooleanList[-1])");
}

TEST(TBooleanList, DeleteShiftsAcrossWordsAndOutOfRangeWritesAreIgnored) {
  TBooleanList L;
  L.Add(true);
  L.Add(false);
  L.Add(true);
  L.Delete(0);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_FALSE(L.Get(0));
  EXPECT_TRUE(L.Get(1));

  // Index 2 equals Count(), the first one past the end. Put neither raises nor extends the list
  // there, unlike Get.
  L.Put(2, true);
  L.Put(-1, true);
  L.Delete(2);
  L.Delete(-1);
  EXPECT_EQ(L.Count(), 2);

  // A value past the first 64 bits moves into it.
  TBooleanList M;
  // Only value 64 is true, the first past the boundary. Deleting index 3 moves it to 63, and the
  // false from 65 takes its place.
  for (int I = 0; I < 70; ++I) M.Add(I == 64);
  M.Delete(3);
  EXPECT_TRUE(M.Get(63));
  EXPECT_FALSE(M.Get(64));
  EXPECT_EQ(M.Count(), 69);
  M.Put(0, true);
  M.Put(0, false);
  EXPECT_FALSE(M.Get(0));
}

TEST(TIntegerList, FindAndRemoveValueUseTheFirstOccurrence) {
  TIntegerList L;
  for (int V : {3, 7, 7}) L.Add(V);
  // The 99 makes it visible that Find sets Index itself, to -1 when the value is absent.
  int Index = 99;
  EXPECT_TRUE(L.Find(7, Index));
  EXPECT_EQ(Index, 1);
  L.RemoveValue(7);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Get(0), 3);
  EXPECT_EQ(L.Get(1), 7);
  EXPECT_FALSE(L.Find(5, Index));
  EXPECT_EQ(Index, -1);
  L.RemoveValue(5);
  EXPECT_EQ(L.Count(), 2);
  L.Delete(0);
  EXPECT_EQ(L.Get(0), 7);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
}

TEST(TIntegerList, EveryIndexedOperationChecksItsIndex) {
  TIntegerList L;
  L.Add(1);
  ExpectRangeError([&] { L.Get(-1); }, "Índice Inválido (TIntegerList[-1])");
  ExpectRangeError([&] { L.Put(1, 0); }, "Índice Inválido (TIntegerList[1])");
  ExpectRangeError([&] { L.GetAsString(1); }, "Índice Inválido (TIntegerList[1])");
  ExpectRangeError([&] { L.SetAsString(-3, "1"); }, "Índice Inválido (TIntegerList[-3])");
  ExpectRangeError([&] { L.Delete(1); }, "Índice Inválido (TIntegerList[1])");
  EXPECT_EQ(L.Count(), 1);
}

TEST(TIntegerList, TextIsDecimalWithinThe32BitRange) {
  TIntegerList L;
  // Written as a subtraction because 2147483648 does not fit in a 32-bit int, even with a minus
  // sign before it.
  L.Add(-2147483647 - 1);
  EXPECT_EQ(L.GetAsString(0), "-2147483648");
  L.SetAsString(0, " 2147483647 ");
  EXPECT_EQ(L.Get(0), 2147483647);
  L.SetAsString(0, "+12");
  EXPECT_EQ(L.GetAsString(0), "12");
  // 2147483648 is one above the largest value and must be refused, not wrapped to a negative
  // number.
  for (const char* Bad : {"", "+", "-", "+-1", "12a", "1.0", "1e3", "2147483648", "0x10"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(L.SetAsString(0, Bad), EConvertError);
    EXPECT_EQ(L.Get(0), 12);
  }
}

}  // namespace
