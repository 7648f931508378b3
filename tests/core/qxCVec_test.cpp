#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "qxCVec.h"
#include "qxConstTypes.h"
#include "qxVec.h"

namespace {

const TqxCharSet LineBreaks(std::string_view("\r\n"));

TEST(CVec, ReadsUpToTheTerminatorDroppingIgnoredBytes) {
  std::istringstream F("x = 1 2;\r\ny = 3;");
  TqxCVec C;
  C.ReadFromText(F, ';', LineBreaks);
  EXPECT_EQ(C.Text, "x = 1 2;");
  EXPECT_EQ(C.GetLen(), 8);
  C.ReadFromText(F, ';', LineBreaks);  // appends
  EXPECT_EQ(C.Text, "x = 1 2;y = 3;");

  std::istringstream G("a\nb");  // no terminator: the rest of the file
  TqxCVec D;
  D.ReadFromText(G, ';', LineBreaks);
  EXPECT_EQ(D.Text, "ab");

  std::istringstream H("a;b");  // a terminator in the ignore set is left out too
  TqxCVec E;
  E.ReadFromText(H, ';', TqxCharSet(std::string_view(";")));
  EXPECT_EQ(E.Text, "a");
}

TEST(CVec, CharactersAndCopies) {
  TqxCVec C;
  C.Append("abc");
  EXPECT_EQ(C.GetChar(0), '\0');
  EXPECT_EQ(C.GetChar(4), '\0');
  EXPECT_EQ(C.GetChar(2), 'b');
  EXPECT_EQ(C.Copy(2, 5), "bc");
  EXPECT_EQ(C.Copy(4, 1), "");
}

TEST(CVec, TokensAndPieces) {
  TqxCVec C;
  C.Append("x = 1");
  int Pos = 1;
  std::string Token;
  C.NextToken(TqxCharSet(std::string_view("=")), Pos, Token);
  EXPECT_EQ(Token, "x ");
  EXPECT_EQ(Pos, 3);
  C.NextToken(TqxCharSet(std::string_view("= ")), Pos, Token);
  EXPECT_EQ(Token, "1");
  EXPECT_EQ(Pos, 6);

  // A delimiter in the last position: NextToken stops on it, GetToken passes it.
  TqxCVec D;
  D.Append("a;");
  Pos = 2;
  D.NextToken(TqxCharSet(std::string_view(";")), Pos, Token);
  EXPECT_EQ(Pos, 2);
  D.GetToken(Pos, TqxCharSet(std::string_view(";")), Token);
  EXPECT_EQ(Pos, 3);
  EXPECT_EQ(Token, "");

  const TqxCharSet Ends(std::string_view("\0;", 2));
  for (const char* Text : {"1 2 3", "1 2 3;"}) {
    TqxCVec E;
    E.Append(Text);
    Pos = 1;
    auto Piece = E.SubVec(Ends, Pos);
    EXPECT_EQ(Piece->Text, "1 2 3");
    EXPECT_EQ(Pos, 6 + (E.GetLen() == 6 ? 1 : 0));
  }

  TqxCVec F;
  F.Append(";a;;bc;");
  EXPECT_EQ(F.Tokens(TqxCharSet(std::string_view(";"))), (std::vector<std::string>{"a", "bc"}));
}

TEST(CVec, ToDFVecReadsFractionsAndMissing) {
  TqxCVec C;
  C.Append("1, 2.5 (3) 1/2 x");
  auto V = C.ToDFVec();
  ASSERT_EQ(V->GetLen(), 5);
  EXPECT_EQ(V->Get(1), 1);
  EXPECT_EQ(V->Get(2), 2.5);
  EXPECT_EQ(V->Get(3), 3);
  EXPECT_EQ(V->Get(4), 0.5);
  EXPECT_EQ(V->Get(5), MissValue);
}

TEST(CVec, FileHasCharLooksWithinTheFirstCharactersAndRewinds) {
  std::istringstream F("abc;def;");
  EXPECT_TRUE(TqxCVec::FileHasChar(F, ';', 4));
  EXPECT_EQ(F.get(), 'a');
  EXPECT_TRUE(TqxCVec::FileHasChar(F, ';', 5000));
  EXPECT_FALSE(TqxCVec::FileHasChar(F, ';', 3));
  EXPECT_EQ(F.get(), 'a');
  std::istringstream G("abc");
  EXPECT_FALSE(TqxCVec::FileHasChar(G, ';', 10));
  EXPECT_TRUE(TqxCVec::FileHasChar(G, 'c', 10));
}

}  // namespace
