#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include "qxCompactString.h"

namespace {

// Empty until given a text; then it reads, compares and joins as the std::string it holds.
TEST(CompactString, ReadsComparesAndJoinsAsItsText) {
  TqxCompactString S;
  EXPECT_TRUE(S.empty());
  EXPECT_EQ(S.str(), "");
  EXPECT_EQ(S, "");
  S = "Média";
  EXPECT_FALSE(S.empty());
  EXPECT_EQ(S.size(), 6u);  // UTF-8 bytes
  EXPECT_EQ(S, std::string("Média"));
  EXPECT_EQ("Média", S);
  EXPECT_NE(S, std::string_view("Media"));
  EXPECT_EQ("[" + S + "]", "[Média]");
  EXPECT_EQ(S + std::string("!"), "Média!");
  EXPECT_EQ(S + '1', "Média1");
  EXPECT_GT(S, std::string_view("Mz"));  // bytes compare unsigned, as in std::string: é (C3 A9) after z
  EXPECT_LT(S, std::string_view("N"));
  EXPECT_EQ(S.find('d'), 3u);
  EXPECT_EQ(S.substr(0, 1), "M");

  TqxCompactString T(S);  // a copy owns its own text
  T += "s";
  EXPECT_EQ(T, "Médias");
  EXPECT_EQ(S, "Média");
  T.edit()[0] = 'm';
  EXPECT_EQ(T, "médias");
  T = std::string();
  EXPECT_TRUE(T.empty());
  S.clear();
  EXPECT_EQ(S, T);

  std::ostringstream Out;
  Out << TqxCompactString("x");
  EXPECT_EQ(Out.str(), "x");
  EXPECT_EQ(sizeof(TqxCompactString), sizeof(void*));
}

}  // namespace
