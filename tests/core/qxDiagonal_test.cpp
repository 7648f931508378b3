// Diagonal matrices: one stored vector, element-wise result kinds, inverse and solve, column
// deletion, printing, XML rows and the sheet view.
#include <gtest/gtest.h>

#include <map>

#include "BaseSpreadSheetBook.h"
#include "qxDiagonal.h"
#include "qxKindsTestSupport.h"
#include "qxSymmetric.h"
#include "qxXMLWriter.h"

namespace {

class qxDiagonal : public KindsTest {};

TEST_F(qxDiagonal, MakeDiagonalTakesTheVectorOver) {
  auto v = Vec({1, 2, 3});
  // The pointer is read before the move: ownership passes to the matrix, but the vector object
  // stays the same one. So GetRow(1) must return Raw, and the 7 stored through it shows up at (2,
  // 2).
  TqxDFVec* Raw = v.get();
  const auto D = MakeDiagonal(std::move(v));
  EXPECT_EQ(D->GetNRows(), 3);
  EXPECT_EQ(D->GetNCols(), 3);
  EXPECT_EQ(D->GetColName(3), "Col3");
  EXPECT_EQ(D->GetName(), "");
  EXPECT_EQ(D->GetRow(1), Raw);
  Raw->Set(2, 7);
  EXPECT_EQ(D->Get(2, 2), 7);

  auto Ints = std::make_unique<TqxLIVec>(2);
  Ints->SetInt(1, 4);
  Ints->SetInt(2, -1);
  Ints->Name = "d";
  const auto DI = MakeDiagonal(std::move(Ints));
  EXPECT_TRUE(ElementsNear(*DI, {{4, 0}, {0, -1}}));
  EXPECT_EQ(DI->GetRow(1)->Name, "d");
}

TEST_F(qxDiagonal, OffDiagonalReadsZeroAndIgnoresStores) {
  auto D = Square<TqxDiagonal>({{2}, {0, 3}});
  // The flag is cleared first, so that the ignored store can be seen not to set it again. Only
  // positions inside the order read zero: column 3 of an order 2 matrix raises ERangeError.
  D->SetModified(false);
  D->Set(1, 2, 5);
  EXPECT_EQ(D->Get(1, 2), 0);
  EXPECT_FALSE(D->GetModified());
  EXPECT_THROW(D->Get(1, 3), ERangeError);
}

// Op codes: 0 +, 2 /, 3 *, 4 ^. By hand: the zeros off the diagonal take part in a general
// result (0 + 1 = 1, 0 ^ 0 = 1).
TEST_F(qxDiagonal, ElemOpScalarResultKinds) {
  auto D = Square<TqxDiagonal>({{2}, {0, 3}});
  const auto Plus = D->ElemOpScalar(0, false, 1, false);
  EXPECT_EQ(Plus->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*Plus, {{3, 1}, {1, 4}}));
  EXPECT_TRUE(ElementsNear(*D, {{2, 0}, {0, 3}}));
  const auto Ones = D->ElemOpScalar(4, false, 0, false);
  EXPECT_EQ(Ones->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*Ones, {{1, 1}, {1, 1}}));
  const auto Third = D->ElemOpScalar(2, false, 3, true);
  EXPECT_EQ(Third->GetKind(), mkDiagonal);
  // With the last argument false and a result that is still diagonal, the product is stored in D
  // itself and null is returned: 2 * 2 = 4 and 3 * 2 = 6. The calls above left D as it was, which
  // these numbers also confirm.
  EXPECT_EQ(D->ElemOpScalar(3, false, 2, false), nullptr);
  EXPECT_TRUE(ElementsNear(*D, {{4, 0}, {0, 6}}));
}

// Op codes 0 + and 4 ^. By hand: diag(2, 3) ^ diag(1, 0) over all elements is
// [[2^1, 0^0], [0^0, 3^0]]; a diagonal A with a symmetric B gives a general sum.
TEST_F(qxDiagonal, ElemOpMatrixResultKinds) {
  auto D = Square<TqxDiagonal>({{2}, {0, 3}});
  // Starts at -1, so the 0 expected below must have been written by the call.
  std::int16_t Err = -1;
  const auto Pow = D->ElemOpMatrix(*Square<TqxDiagonal>({{1}, {0, 0}}), 4, true, Err);
  EXPECT_EQ(Err, 0);
  EXPECT_EQ(Pow->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*Pow, {{2, 1}, {1, 1}}));
  const auto SumS = D->ElemOpMatrix(*Square<TqxSymmetric>({{1}, {5, 1}}), 0, true, Err);
  EXPECT_EQ(SumS->GetKind(), mkGeneral);
  EXPECT_TRUE(ElementsNear(*SumS, {{3, 5}, {5, 4}}));
  const auto SumD = D->ElemOpMatrix(*Square<TqxDiagonal>({{1}, {0, 1}}), 0, true, Err);
  EXPECT_EQ(SumD->GetKind(), mkDiagonal);
  EXPECT_TRUE(ElementsNear(*SumD, {{3, 0}, {0, 4}}));
}

TEST_F(qxDiagonal, InverseAndSolve) {
  auto D = Square<TqxDiagonal>({{2}, {0, 4}});
  auto B = General({{2}, {4}});
  std::int16_t Err = -1;
  // Solve leaves two results: B becomes the solution (2 / 2 and 4 / 4), and D becomes its own
  // inverse (1 / 2 and 1 / 4). A caller that still needs the matrix must copy it first.
  D->Solve(*B, Err);
  EXPECT_EQ(Err, 0);
  EXPECT_TRUE(ElementsNear(*B, {{1}, {1}}));
  EXPECT_TRUE(ElementsNear(*D, {{0.5, 0}, {0, 0.25}}));

  auto Singular = Square<TqxDiagonal>({{2}, {0, 0}});
  auto C = General({{2, 1}, {4, 1}});
  // The zero at (2, 2) ends the work with 1103. The right-hand sides are untouched, but the first
  // element already reads 1 / 2 = 0.5: the matrix is not restored after a failure.
  Singular->Solve(*C, Err);
  EXPECT_EQ(Err, 1103);
  EXPECT_TRUE(ElementsNear(*C, {{2, 1}, {4, 1}}));
  EXPECT_EQ(Singular->Get(1, 1), 0.5);

  auto Wrong = General({{1}, {2}, {3}});
  D->Solve(*Wrong, Err);
  EXPECT_EQ(Err, 501);
}

// The order shrinks on both sides: the matrix stays square over its stored diagonal.
TEST_F(qxDiagonal, DeleteColsShrinksTheOrder) {
  auto D = Square<TqxDiagonal>({{1}, {0, 2}, {0, 0, 3}});
  D->SetColNames({"A", "B", "C"});
  const auto Index = TqxLIVec::CreateFromArray({2});
  D->DeleteCols(*Index);
  EXPECT_EQ(D->GetNRows(), 2);
  EXPECT_EQ(D->GetNCols(), 2);
  EXPECT_TRUE(ElementsNear(*D, {{1, 0}, {0, 3}}));
  EXPECT_EQ(D->GetColName(1), "A");
  EXPECT_EQ(D->GetColName(2), "C");
  EXPECT_TRUE(D->StoredShapeIsValid());
  // The order is 2 by now. Each list breaks one rule for the index (descending, repeated, below 1,
  // beyond the order), and a list that breaks one deletes nothing.
  for (const auto& Bad : {std::vector<std::int32_t>{2, 1}, {1, 1}, {0}, {3}}) {
    D->DeleteCols(*TqxLIVec::CreateFromArray(Bad));
    EXPECT_EQ(D->GetNCols(), 2);
  }
  D->DeleteCol(1);  // one column: the same rule
  EXPECT_EQ(D->GetNRows(), 1);
  EXPECT_TRUE(ElementsNear(*D, {{3}}));
  EXPECT_EQ(D->GetColName(1), "C");
}

TEST_F(qxDiagonal, PrintShowsTheDiagLine) {
  auto D = Square<TqxDiagonal>({{1}, {0, 2}, {0, 0, 3}});
  std::vector<std::string> Out;
  D->Print(Out);
  const std::string Pad14(14, ' ');
  ASSERT_EQ(Out.size(), 3u);
  EXPECT_EQ(Out[0], std::string(8, ' ') + "           Col1           Col2           Col3");
  EXPECT_EQ(Out[1], "    Diag" + Pad14 + "1" + Pad14 + "2" + Pad14 + "3");
  EXPECT_EQ(Out[2], "");

  D->SetMLab("Autovalores");
  D->SetLineWidth(8 + 2 * 15);  // two columns per block
  Out.clear();
  D->Print(Out);
  ASSERT_EQ(Out.size(), 7u);
  EXPECT_EQ(Out[0], "Autovalores");
  EXPECT_EQ(Out[3], "Autovalores");
  EXPECT_EQ(Out[5], "    Diag" + Pad14 + "3");

  std::vector<std::string> Cols;
  D->PrintCols("Col3", Cols);
  ASSERT_EQ(Cols.size(), 3u);
  EXPECT_EQ(Cols[0], std::string(8, ' ') + "           Col3");
  EXPECT_EQ(Cols[1], "    Diag" + Pad14 + "3");
}

TEST_F(qxDiagonal, XMLRowIsOneLine) {
  auto D = Square<TqxDiagonal>({{1.5}, {0, MissValue}});
  std::vector<std::string> Lines;
  TXML_Writer Writer(Lines, 6);
  D->RowsToXML(Writer);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0], "      <row Label=\"1\"><e>1.5</e><e>-</e></row>");

  D->GetRow(1)->Name = "a\"b";
  // A colour of 0 adds no attribute, so only the second element gets one. The row label now comes
  // from the vector's Name, with the quote escaped; the unnamed vector above was labelled 1.
  D->OnElementColor = [](TqxMatrix&, int Row, int, std::uint32_t& Color) { Color = Row == 2 ? 0xFF0000 : 0; };
  Lines.clear();
  D->RowsToXML(Writer);
  EXPECT_EQ(Lines.at(0), "      <row Label=\"a&#34;b\"><e>1.5</e><e cor=\"#FF0000\">-</e></row>");

  TqxDiagonal Empty(0);
  Lines.clear();
  Empty.RowsToXML(Writer);
  EXPECT_TRUE(Lines.empty());
}

// Records the cells a sheet receives.
class FakeSheet : public TBaseSheet {
public:
  // Cells are keyed by (row, column), counted from 1. Column 1 holds the label, so element j of
  // the diagonal is in column j + 1.
  std::map<std::pair<int, int>, std::string> Text;
  std::map<std::pair<int, int>, bool> Bold;
  bool Headers = true;
  void SetShowHeaders(bool Show) override { Headers = Show; }
  void SetActiveText(const std::string&) override {}
  void WriteTextBold(int Row, int Col, bool B, const std::string& T) override {
    Text[{Row, Col}] = T;
    Bold[{Row, Col}] = B;
  }
  void WriteTextCentered(int Row, int Col, const std::string& T) override { Text[{Row, Col}] = T; }
  // Numbers are not recorded: the test expects the elements as text, and one written through here
  // would leave its cell empty in Text.
  void WriteNumberCentered(int, int, double, std::uint8_t) override {}
  void SetBold(int Row, int Col) override { Bold[{Row, Col}] = true; }
  void SetFont(int, int, const std::string&, int, std::uint32_t, bool, bool) override {}
};

class FakeBook : public TBaseSpreadSheetBook {
public:
  FakeSheet Sheet;
  std::string Caption;
  // Each BeginUpdate must be matched by an EndUpdate, which brings the count back to 0.
  int Updates = 0;
  TBaseSheet& GetActiveSheet() override { return Sheet; }
  void SetCaption(const std::string& Text) override { Caption = Text; }
  void BeginUpdate() override { ++Updates; }
  void EndUpdate() override { --Updates; }
};

TEST_F(qxDiagonal, ShowInBookFillsTwoRows) {
  auto D = Square<TqxDiagonal>({{1}, {0, 2}});
  D->SetName("D");
  FakeBook Book;
  D->ShowInBook(Book);
  EXPECT_EQ(Book.Caption, " D");
  EXPECT_EQ(Book.Updates, 0);
  EXPECT_FALSE(Book.Sheet.Headers);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments. A
  // cell that was never written is created empty by the map and fails the comparison.
  EXPECT_EQ((Book.Sheet.Text[{1, 3}]), "Col2");
  EXPECT_TRUE((Book.Sheet.Bold[{1, 3}]));
  EXPECT_EQ((Book.Sheet.Text[{2, 1}]), "Diag");
  EXPECT_TRUE((Book.Sheet.Bold[{2, 1}]));
  EXPECT_EQ((Book.Sheet.Text[{2, 3}]), D->GetAsString(2, 2));
}

TEST_F(qxDiagonal, HeaderAndVectors) {
  auto D = Square<TqxDiagonal>({{1}, {0, 2}});
  std::vector<std::string> Out;
  D->PrintHeader(Out);
  EXPECT_EQ(Out.at(0), "Tipo:    mtDiagonal");
  const auto v = D->AsVector();
  ASSERT_EQ(v->GetLen(), 2);
  EXPECT_EQ(v->Get(2), 2);
  EXPECT_EQ(D->Transpose()->GetKind(), mkDiagonal);
}

}  // namespace
