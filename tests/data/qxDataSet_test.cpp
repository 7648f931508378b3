// Data sets: structure, cell views, editing, copies, ".dst" files, XML, printing and sheets.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../fixtures/SavedBytes.h"
#include "BaseSpreadSheetBook.h"
#include "MSXML4.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxWaitCursor.h"

using namespace std::string_literals;

namespace {

std::string Blanks(int N) { return std::string(static_cast<std::size_t>(N), ' '); }

// Runs F and hands back the message of the Exception it throws. When nothing is thrown the fixed
// text comes back instead, so a comparison with the expected message fails and shows why.
// Exceptions of other types are not caught here and go on to the test runner.
std::string DataSetMessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "(no exception)";
}

// "dados", label "Teste": x numeric (Size 15, Precision 8), sexo qualitative (levels F, M,
// label "Sexo"); rows (1.5, F) and (2, M).
std::unique_ptr<TqxDataSet> Dados() {
  // The columns go into the structure before SetRowCount, so the two new rows are made with a cell
  // for both columns and Set can fill them at once.
  auto DS = std::make_unique<TqxDataSet>("dados");
  DS->SetMLab("Teste");
  DS->GetStruct().AddNumeric("x", "", 15, 8);
  auto* Sexo = static_cast<TqxFactor*>(DS->GetStruct().AddQualitative("sexo", "Sexo", 15));
  Sexo->AddLevel("F");
  Sexo->AddLevel("M");
  DS->SetRowCount(2);
  DS->Set(1, 1, 1.5);
  // A factor cell holds the zero-based code of its level, in the order of the AddLevel calls: 0 is
  // F and 1 is M. Rows and columns are counted from 1.
  DS->Set(1, 2, 0);
  DS->Set(2, 1, 2);
  DS->Set(2, 2, 1);
  return DS;
}

// Failure has two forms here: a null result with Err set, or an exception from the reader that
// passes straight through. Callers that feed damaged bytes must be ready for both.
std::unique_ptr<TqxMatrix> LoadBytes(const std::string& Bytes, std::int16_t& Err) {
  TqxStreamReader Reader(Bytes);
  return TqxMatrix::LoadFromStream(Reader, Err);
}

class qxDataSetFile : public ::testing::Test {
protected:
  // Both kinds are registered before a test body runs, because these tests load data sets through
  // the general TqxMatrix loaders, and a factor may carry a TqxGeneral contrast matrix inside the
  // same file.
  void SetUp() override {
    RegisterGeneralKind();
    RegisterDataSetKind();
  }
};

}  // namespace

// ---- Structure and names ------------------------------------------------------------------------

TEST(qxDataSet, NamesOfDataSetsAndColumns) {
  // A name that starts with a digit gets an underscore in front, while a dot inside a name is
  // kept.
  EXPECT_EQ(TqxDataSet("1ab").GetName(), "_1ab");
  EXPECT_EQ(TqxDataSet("a.b").GetName(), "a.b");
  EXPECT_EQ(TqxDataSet("a").GetKind(), mkDataSet);
  EXPECT_EQ(TqxDataSet("a").GetObjectClassName(), "TqxDataSet");

  TqxDSStructure S;
  S.AddNumeric("Y", "", 15, 8);
  // The clash test ignores case, so "y" meets "Y" and becomes "y2" with its own case kept.
  S.AddNumeric("y", "", 15, 8);
  S.AddNumeric("x", "", 15, 8);
  S.AddNumeric("x2", "", 15, 8);
  // Both "x" and "x2" are taken by now, so the counter goes on to the first free number and gives
  // "x3".
  S.AddOrdered("x", "", 15);
  std::vector<std::string> Names;
  for (int k = 1; k <= S.Count(); ++k) Names.push_back(S.GetCol(k)->GetName());
  EXPECT_EQ(Names, (std::vector<std::string>{"Y", "y2", "x", "x2", "x3"}));
  EXPECT_EQ(S.FactorCount(), 1);
  // Positions count from 1 and the search ignores case; -1 means not found. IndexOf compares the
  // text as given, whereas ColByName below trims it first and throws when nothing matches.
  EXPECT_EQ(S.IndexOf("X3"), 5);
  EXPECT_EQ(S.IndexOf(" x"), -1);          // no trimming
  EXPECT_EQ(S.ColByName(" x2 ")->GetName(), "x2");
  EXPECT_EQ(DataSetMessageOf([&] { S.ColByName("zz"); }), "Variável < zz > Desconhecida");
  EXPECT_EQ(DataSetMessageOf([&] { S.GetCol(99); }), "Índice de coluna inválido <99>");
  // IndexCols reports the same unknown variable as ColByName, but with the class and method put in
  // front, separated by carriage returns.
  EXPECT_EQ(DataSetMessageOf([&] { S.IndexCols("x,zz"); }), "Classe: TqxDSStructure\rMétodo: IndexCols\rVariável < zz > Desconhecida");
  // The result follows the order of the list, not of the columns: x3 is column 5 and Y is column
  // 1.
  auto Idx = S.IndexCols("x3,Y");
  ASSERT_EQ(Idx->GetLen(), 2);
  EXPECT_EQ(Idx->GetInt(1), 5);
  EXPECT_EQ(Idx->GetInt(2), 1);
  S.DeleteCol(1);
  EXPECT_EQ(S.Count(), 4);
  // Deleting a column moves the later ones down by one but does not rename them: "y2" keeps its
  // number although "Y" is gone.
  EXPECT_EQ(S.GetCol(1)->GetName(), "y2");
}

TEST(qxDataSet, ColumnsAddedAppendedAndDeletedKeepTheMatrixInStep) {
  auto DS = Dados();
  EXPECT_EQ(DS->GetNCols(), 2);
  EXPECT_EQ(*DS->GetColNames(), (std::vector<std::string>{"x", "sexo"}));
  // AddColumn leaves the rows short for the caller; AppendCol extends them with 0.
  DS->AddColumn("z", "", ckNumeric, 10, 4);
  EXPECT_EQ(DS->GetNCols(), 3);
  EXPECT_EQ(DS->GetRow(1)->GetLen(), 2);
  // The structure has three columns while the rows still hold two cells, so the shape is invalid
  // until a cell is appended to both rows. Code that calls AddColumn on a data set with rows has
  // to do this before it reads the new column.
  EXPECT_FALSE(DS->StoredShapeIsValid());
  DS->GetRow(1)->Append(7);
  DS->GetRow(2)->Append(8);
  // The flag is cleared so that the next check can be met by AppendCol alone and not by the edits
  // before it.
  DS->SetModified(false);
  DS->AppendCol(std::make_unique<TqxOrdered>("x", "", 15));   // a name taken: x2
  EXPECT_TRUE(DS->GetModified());
  EXPECT_EQ(*DS->GetColNames(), (std::vector<std::string>{"x", "sexo", "z", "x2"}));
  EXPECT_EQ(DS->GetRow(2)->GetLen(), 4);
  EXPECT_EQ(DS->Get(2, 4), 0.0);
  EXPECT_EQ(DS->GetCol(4)->GetDataSet(), DS.get());
  EXPECT_TRUE(DS->IsFactor(" X2 "));
  EXPECT_FALSE(DS->IsFactor("z"));

  // Renaming a column object directly is seen by the matrix too.
  DS->GetCol(3)->SetName("peso");
  EXPECT_EQ(DS->IndexByName("PESO"), 3);
  DS->SetColName(3, " altura_em_centimetros ");   // 21 characters > Size 10
  EXPECT_EQ(DS->GetColName(3), "altura_em_centimetros");
  // The new size is the length of the name plus 2, here 21 + 2 = 23. Size is widened only because
  // the name is longer than the present 10.
  EXPECT_EQ(DS->GetCol(3)->GetSize(), 23);
  DS->SetColName(2, std::string(300, 'n'));        // 302 does not fit a byte: the widest width
  EXPECT_EQ(DS->GetCol(2)->GetSize(), 255);
  DS->SetColName(2, "sexo");
  // Writing a name to a column that does not exist throws, but reading one, as in the next line,
  // returns a message text in place of the name.
  EXPECT_THROW(DS->SetColName(5, "w"), Exception);
  EXPECT_EQ(DS->GetColName(9), "Índice de coluna incorreto");

  DS->DeleteCol(9);   // nothing
  EXPECT_EQ(DS->GetNCols(), 4);
  DS->DeleteCol(1);
  EXPECT_EQ(*DS->GetColNames(), (std::vector<std::string>{"sexo", "altura_em_centimetros", "x2"}));
  // After x is deleted, column 2 is the former z, whose first cell got 7 from the Append above.
  EXPECT_EQ(DS->Get(1, 2), 7.0);
  auto Bad = TqxLIVec::CreateFromArray({1, 4});
  // One bad index cancels the whole call, so the valid 1 in the list is not deleted either.
  DS->DeleteCols(*Bad);   // 4 is out of range: nothing
  EXPECT_EQ(DS->GetNCols(), 3);
  // The list is unsorted and holds 3 twice. Columns 1 and 3 of the present order are removed once,
  // and the middle one stays with its cells, which is why row 2 still shows the 8 appended
  // earlier.
  auto Two = TqxLIVec::CreateFromArray({3, 1, 3});
  DS->DeleteCols(*Two);
  EXPECT_EQ(*DS->GetColNames(), std::vector<std::string>{"altura_em_centimetros"});
  EXPECT_EQ(DS->GetRow(2)->GetLen(), 1);
  EXPECT_EQ(DS->Get(2, 1), 8.0);
  EXPECT_TRUE(DS->StoredShapeIsValid());
}

namespace {

// Dados with a third column: nivel ordered (levels baixo, alto), rows (alto, baixo).
std::unique_ptr<TqxDataSet> DadosComNivel() {
  // The rows already exist when nivel is added to the structure, so a cell must be appended to
  // both of them by hand. Code 1 is alto and 0 is baixo.
  auto DS = Dados();
  auto* Nivel = static_cast<TqxFactor*>(DS->GetStruct().AddOrdered("nivel", "", 15));
  Nivel->AddLevel("baixo");
  Nivel->AddLevel("alto");
  DS->GetRow(1)->Append(1);
  DS->GetRow(2)->Append(0);
  return DS;
}

// Row I as its cell texts, then the column names as the column objects and the matrix list give
// them; every column object must still name the data set.
std::vector<std::string> RowTexts(const TqxDataSet& DS, int I) {
  std::vector<std::string> Out;
  for (int J = 1; J <= DS.GetNCols(); ++J) Out.push_back(DS.CellAsText(I, J));
  return Out;
}

// Besides collecting the names, this checks the links on the way. The checks are EXPECTs, so a
// broken link is recorded as a failure while the caller still gets its list; J is printed to tell
// which column it was.
std::vector<std::string> ObjectNames(const TqxDataSet& DS) {
  std::vector<std::string> Out;
  for (int J = 1; J <= DS.GetStruct().Count(); ++J) {
    Out.push_back(DS.GetCol(J)->GetName());
    EXPECT_EQ(DS.GetCol(J)->GetDataSet(), &DS) << J;
  }
  EXPECT_EQ(*DS.GetColNames(), Out);   // the matrix's list follows the column objects
  return Out;
}

}  // namespace

// The column objects (kind, levels, name) move with their cells, so every cell still decodes to
// what it showed before the move.
TEST(qxDataSet, ExchangedAndPermutedColumnsTakeTheirColumnObjects) {
  auto DS = DadosComNivel();
  DS->ExchangeCols(1, 2);
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"sexo", "x", "nivel"}));
  EXPECT_EQ(RowTexts(*DS, 1), (std::vector<std::string>{"F", "1.5", "alto"}));
  EXPECT_EQ(RowTexts(*DS, 2), (std::vector<std::string>{"M", "2", "baixo"}));
  EXPECT_TRUE(DS->GetCol(1)->IsFactor());
  // Lookup by name gives the new position: x was column 1 and is found at 2 after the exchange.
  EXPECT_EQ(DS->IndexCols("x")->GetInt(1), 2);
  EXPECT_EQ(DS->IndexByName("sexo"), 1);
  // There are three columns, so 4 is out of range and the exchange throws, unlike DeleteCol and
  // PermuteCols, which leave the data set as it was.
  EXPECT_THROW(DS->ExchangeCols(1, 4), ERangeError);

  // The elementary exchange of columns takes the same road, and so back to the first order.
  DS->ElementaryExchange(2, 1, false);
  // The last argument picks the axis: false exchanges columns and true exchanges rows. Exchanging
  // 2 and 1 undoes the first exchange.
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"x", "sexo", "nivel"}));
  EXPECT_EQ(RowTexts(*DS, 1), (std::vector<std::string>{"1.5", "F", "alto"}));
  DS->ElementaryExchange(1, 2, true);   // rows: the columns stay
  EXPECT_EQ(RowTexts(*DS, 1), (std::vector<std::string>{"2", "M", "baixo"}));

  // New column k holds old column Index[k].
  DS->SetModified(false);
  // The order before is x, sexo, nivel. Index {3, 1, 2} puts old column 3 first, then old 1 and
  // old 2, giving nivel, x, sexo. Row 1 goes from "2", "M", "baixo" to "baixo", "2", "M".
  DS->PermuteCols(*TqxLIVec::CreateFromArray({3, 1, 2}));
  EXPECT_TRUE(DS->GetModified());
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"nivel", "x", "sexo"}));
  EXPECT_EQ(RowTexts(*DS, 1), (std::vector<std::string>{"baixo", "2", "M"}));
  EXPECT_EQ(RowTexts(*DS, 2), (std::vector<std::string>{"alto", "1.5", "F"}));
  // GetAsString pads the text to the column width, so the blanks are trimmed before comparing.
  EXPECT_EQ(TrimBlanks(DS->GetAsString(1, 2)), "2");

  // A list that is not a permutation of every column could only copy a column's cells without
  // its object: nothing moves.
  for (const auto& Bad : {std::vector<std::int32_t>{1, 1, 2}, {2, 1}, {2, 1, 3, 4}, {0, 1, 2}}) {
    // The four lists fail in different ways: a repeated column, too few entries, too many entries,
    // and an index below 1. The names and cells must stay as the last good permutation left them.
    DS->PermuteCols(*TqxLIVec::CreateFromArray(Bad));
    EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"nivel", "x", "sexo"}));
    EXPECT_EQ(RowTexts(*DS, 1), (std::vector<std::string>{"baixo", "2", "M"}));
  }

  // Deletion after a move removes the column now at that place, cells and object together.
  DS->DeleteCol(1);
  // Column 1 was nivel after the permutation, so x and sexo remain. Row 2 is the original first
  // row, since the rows were exchanged above.
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"x", "sexo"}));
  EXPECT_EQ(RowTexts(*DS, 2), (std::vector<std::string>{"1.5", "F"}));
  DS->ExchangeCols(1, 2);
  DS->DeleteCols(*TqxLIVec::CreateFromArray({2}));
  // The exchange puts sexo first and x second, so deleting column 2 removes x with its numbers and
  // leaves the factor able to decode its codes.
  EXPECT_EQ(ObjectNames(*DS), std::vector<std::string>{"sexo"});
  EXPECT_EQ(RowTexts(*DS, 1), std::vector<std::string>{"M"});
  EXPECT_TRUE(DS->StoredShapeIsValid());
}

// A moved data set saved and loaded again decodes its cells as before.
TEST_F(qxDataSetFile, ExchangedColumnsAreSavedWithTheirObjects) {
  auto DS = DadosComNivel();
  DS->ExchangeCols(1, 3);
  // Err starts at a value other than 0, so the check for 0 below shows that the loader did set it.
  std::int16_t Err = -1;
  auto Loaded = LoadBytes(qxfix::SavedBytes(*DS), Err);
  ASSERT_EQ(Err, 0);
  auto* L = dynamic_cast<TqxDataSet*>(Loaded.get());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(ObjectNames(*L), (std::vector<std::string>{"nivel", "sexo", "x"}));
  EXPECT_EQ(RowTexts(*L, 1), (std::vector<std::string>{"alto", "F", "1.5"}));
  EXPECT_EQ(RowTexts(*L, 2), (std::vector<std::string>{"baixo", "M", "2"}));
}

// Replacing the name list renames the column objects through their own name rules, so the names
// that the structure, printing and files read are the new ones.
TEST(qxDataSet, ReplacingTheNameListRenamesTheColumns) {
  auto DS = DadosComNivel();
  DS->SetModified(false);
  DS->SetColNames({"peso", " genero ", "1nivel"});
  EXPECT_TRUE(DS->GetModified());
  // Trimmed as SetColName trims; a name that is no identifier goes through MakeIdentifier.
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"peso", "genero", "_1nivel"}));
  EXPECT_EQ(DS->GetColName(2), "genero");
  EXPECT_TRUE(DS->IsFactor("GENERO"));
  EXPECT_EQ(DS->GetStruct().IndexOf("sexo"), -1);
  // Renaming touches neither the levels nor the cells, so the row reads as it did before.
  EXPECT_EQ(RowTexts(*DS, 1), (std::vector<std::string>{"1.5", "F", "alto"}));

  // Names swapped between columns land on the right objects.
  DS->SetColNames({"genero", "peso", "_1nivel"});
  // At the time of the call "genero" belongs to column 2 and "peso" to column 1. The names must be
  // judged against the new list and not the old one, or the first column would clash and come out
  // as "genero2".
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"genero", "peso", "_1nivel"}));
  // The names changed places but the column objects did not: column 1 is still the numeric one.
  EXPECT_FALSE(DS->GetCol(1)->IsFactor());

  // A longer name widens the column as SetColName does: 31 characters > Size 15 gives 33.
  DS->SetColNames({"genero", "peso", "nivel_de_escolaridade_do_chefe_"});
  EXPECT_EQ(DS->GetCol(3)->GetSize(), 33);

  // A list of the wrong length renames nothing.
  EXPECT_THROW(DS->SetColNames({"a", "b"}), ERangeError);
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"genero", "peso", "nivel_de_escolaridade_do_chefe_"}));

  // Tokens go through the same road; columns without a token get "Col" and their number.
  DS->SetColNamesFromTokens("a; b", "; ");
  // The text has two tokens for three columns, so the third column gets the name "Col3" and is
  // found under it.
  EXPECT_EQ(ObjectNames(*DS), (std::vector<std::string>{"a", "b", "Col3"}));
  EXPECT_EQ(DS->IndexCols("Col3")->GetInt(1), 3);
}

TEST(qxDataSet, RowCountIdentifierAndStructures) {
  auto DS = Dados();
  DS->SetRowCount(4);
  EXPECT_EQ(DS->GetNRows(), 4);
  // Rows added by SetRowCount come with a cell for each column of the structure; a smaller count
  // cuts rows from the end.
  EXPECT_EQ(DS->GetRow(4)->GetLen(), 2);
  DS->SetRowCount(1);
  EXPECT_EQ(DS->GetNRows(), 1);
  // The class name picks the matrix's own RowCount. The IqxDataTable interface has a RowCount as
  // well, and both must agree with GetNRows.
  EXPECT_EQ(DS->TqxMatrix::RowCount(), 1);
  DS->SetIdentVar("identificador_longo");
  // The identifier column must be wide enough for its heading, so the size follows the 19
  // characters of the name. Shorter names leave it at 8, as the XML test shows with "a&b".
  EXPECT_EQ(DS->GetMaxIDSize(), 19);

  // The copy is detached: it has no owner and its columns name no data set. That lets it be moved
  // into a new data set, which then becomes the owner and sets the link in the columns. S is empty
  // after the move.
  auto S = DS->GetStruct().Copy();
  EXPECT_EQ(S->GetOwner(), nullptr);
  EXPECT_EQ(S->GetCol(2)->GetDataSet(), nullptr);
  auto New = TqxDataSet::CreateFromStruct("novo", 3, std::move(S));
  EXPECT_EQ(New->GetNRows(), 3);
  EXPECT_EQ(New->GetNCols(), 2);
  EXPECT_EQ(New->GetCol(2)->GetDataSet(), New.get());
  EXPECT_EQ(static_cast<TqxFactor*>(New->GetCol(2))->GetLevels(), (std::vector<std::string>{"F", "M"}));
  EXPECT_EQ(*New->GetColNames(), (std::vector<std::string>{"x", "sexo"}));
  EXPECT_TRUE(New->StoredShapeIsValid());
}

// ---- Cell views ---------------------------------------------------------------------------------

TEST(qxDataSet, CellTexts) {
  auto DS = Dados();
  auto* Sexo = static_cast<TqxFactor*>(DS->GetCol(2));
  Sexo->AddLevel("Indefinido");   // code 2
  DS->SetRowCount(4);
  DS->Set(3, 1, MissValue);
  DS->Set(3, 2, 2.9);             // truncated: level 2
  // A very small number is written with an exponent. The padded view fills the 15 characters
  // exactly with "E-006", while CellAsText drops the zeros of the exponent.
  DS->Set(4, 1, -1.2345678e-6);
  DS->Set(4, 2, MissValue);
  struct Case {
    int I, J;
    std::string Padded, Text;
  };
  // The padded texts are all 15 characters long, the Size of both columns: 12 blanks and "1.5", or
  // 5 blanks and the ten letters of "Indefinido".
  const Case Cases[] = {
      {1, 1, Blanks(12) + "1.5", "1.5"},
      {1, 2, Blanks(14) + "F", "F"},
      {3, 1, Blanks(14) + "-", "-"},
      {3, 2, Blanks(5) + "Indefinido", "Indefinido"},
      {4, 1, "-1.2345678E-006", "-1.2345678E-6"},
      {4, 2, Blanks(14) + "-", "-"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(DS->GetAsString(C.I, C.J), C.Padded) << C.I << "," << C.J;
    EXPECT_EQ(DS->CellAsText(C.I, C.J), C.Text) << C.I << "," << C.J;
  }
  // The width follows a name longer than Size; a longer level is cut to the width.
  DS->GetCol(2)->SetSize(3);
  // Size is 3 but the name "sexo" needs 4, so the width is 4 and "Indefinido" is cut to "Inde".
  // The stored cell is untouched, as the integer view below shows.
  EXPECT_EQ(DS->GetAsString(3, 2), "Inde");
  EXPECT_EQ(DS->CellAsInteger(3, 2), 2);
  EXPECT_THROW(DS->CellAsInteger(3, 1), ERangeError);   // MissValue is no code
  DS->Set(1, 2, 7);                                     // no such level
  // A code without a level is shown like a missing value, although the cell still holds 7.
  EXPECT_EQ(DS->CellAsText(1, 2), "-");
}

TEST(qxDataSet, SetAsStringAndDisplayValues) {
  auto DS = Dados();
  DS->SetModified(false);
  // The text is trimmed and matched with the levels ignoring case, so "  m " finds M and stores
  // its code 1 without adding a level.
  DS->SetAsString(1, 2, "  m ");
  EXPECT_EQ(DS->Get(1, 2), 1.0);
  // A text that matches no level becomes a new level at the end. With F and M present, "Outro"
  // gets code 2 and the level count grows to 3.
  DS->SetAsString(2, 2, "Outro");
  EXPECT_EQ(DS->Get(2, 2), 2.0);
  EXPECT_EQ(static_cast<TqxFactor*>(DS->GetCol(2))->LevelCount(), 3);
  // A numeric column accepts a fraction as text: 1/4 is stored as 0.25. Text that is no number
  // stores MissValue and does not throw.
  DS->SetAsString(1, 1, " 1/4 ");
  EXPECT_EQ(DS->Get(1, 1), 0.25);
  DS->SetAsString(2, 1, "abc");
  EXPECT_EQ(DS->Get(2, 1), MissValue);
  EXPECT_TRUE(DS->GetModified());

  DS->SetRowCount(3);
  DS->SetRowName(3, "ab");
  // IsNumber starts as true, so the first check below proves that GetDisplayValue sets it to false
  // for a missing cell.
  bool IsNumber = true;
  std::string Text;
  double Value = 0;
  DS->GetDisplayValue(2, 1, IsNumber, Text, Value);
  EXPECT_FALSE(IsNumber);
  // The display view writes a missing number as four dashes, while CellAsText gives a single one.
  // Sheet output relies on the same four dashes.
  EXPECT_EQ(Text, "----");
  // Column 0 stands for the row heading. A named row gives its name and then its number in
  // brackets; a row without a name gives just the number.
  DS->GetDisplayValue(3, 0, IsNumber, Text, Value);
  EXPECT_EQ(Text, "ab  (3)");
  DS->GetDisplayValue(2, 0, IsNumber, Text, Value);
  EXPECT_EQ(Text, "2");
  DS->GetDisplayValue(1, 2, IsNumber, Text, Value);
  EXPECT_FALSE(IsNumber);
  EXPECT_EQ(Text, "M");
  DS->GetDisplayValue(1, 1, IsNumber, Text, Value);
  EXPECT_TRUE(IsNumber);
  EXPECT_EQ(Value, 0.25);

  // From here the same object is used through its table interface. Writes made through it must
  // reach the same cells: "F" is stored as code 0, and a float is read back unchanged.
  IqxDataTable& T = *DS;
  EXPECT_EQ(T.RowCount(), 3);
  EXPECT_EQ(T.ColCount(), 2);
  EXPECT_TRUE(T.IsMissing(2, 1, Value));
  EXPECT_EQ(T.GetCellText(2, 2), "Outro");
  T.SetCellText(3, 2, "F");
  EXPECT_EQ(T.GetCellInteger(3, 2), 0);
  T.SetCellFloat(3, 1, 4.5);
  EXPECT_EQ(T.GetCellFloat(3, 1), 4.5);
}

TEST(qxDataSet, RemoveUnusedLevelsRenumbersTheCells) {
  auto DS = std::make_unique<TqxDataSet>("d");
  auto* F = static_cast<TqxFactor*>(DS->AddColumn("f", "", ckOrdered, 15, 0));
  for (const char* L : {"a", "b", "c"}) F->AddLevel(L);
  DS->SetRowCount(4);
  // No cell uses code 1, so level b is dropped and c moves from code 2 to 1. The cells holding 2
  // must be rewritten to 1 or they would point past the last level; the missing cell stays
  // missing.
  const double Codes[] = {0, 2, MissValue, 2};
  for (int i = 1; i <= 4; ++i) DS->Set(i, 1, Codes[i - 1]);
  F->RemoveUnusedLevels();
  EXPECT_EQ(F->GetLevels(), (std::vector<std::string>{"a", "c"}));
  const char* Want[] = {"a", "c", "-", "c"};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(DS->CellAsText(i, 1), Want[i - 1]);
  EXPECT_EQ(DS->Get(2, 1), 1.0);

  TqxQualitative Free("g", "", 15);   // outside a data set: nothing
  Free.AddLevel("a");
  Free.RemoveUnusedLevels();
  EXPECT_EQ(Free.LevelCount(), 1);
}

// ---- Copies ---------------------------------------------------------------------------------------

TEST(qxDataSet, CloneAndCopyCols) {
  auto DS = Dados();
  DS->SetRowName(1, "r1");
  DS->SetIdentVar("id");
  DS->GetRow(2)->GetFont().Italic = true;
  // The name is changed on the column object and not through the data set, so the clone shows
  // whether the column's own name is what gets copied.
  DS->GetCol(1)->SetName("peso.kg");
  auto C = DS->Clone();
  EXPECT_EQ(C->GetName(), "dados");
  EXPECT_EQ(C->GetMLab(), "Teste");
  EXPECT_EQ(C->GetIdentVar(), "id");
  EXPECT_EQ(C->GetMaxIDSize(), DS->GetMaxIDSize());
  EXPECT_EQ(*C->GetColNames(), (std::vector<std::string>{"peso.kg", "sexo"}));
  EXPECT_EQ(C->GetCol(2)->GetLabel(), "Sexo");
  EXPECT_EQ(C->GetNRows(), 2);
  EXPECT_EQ(C->GetRowName(1), "r1");
  EXPECT_TRUE(C->GetRow(2)->GetFont().Italic);
  EXPECT_EQ(C->CellAsText(2, 2), "M");
  // The clone has its own row objects. Writing 9 into it must leave 1.5 in the source.
  EXPECT_NE(C->GetRow(1), DS->GetRow(1));
  C->Set(1, 1, 9);
  EXPECT_EQ(DS->Get(1, 1), 1.5);

  // The same column is asked for twice. Both copies decode their cells, and the second is renamed
  // "sexo2" because names must be unique within a data set.
  auto Idx = TqxLIVec::CreateFromArray({2, 2});
  auto P = DS->CopyCols(*Idx);
  EXPECT_EQ(P->GetName(), "dados_1");
  EXPECT_EQ(P->GetIdentVar(), "id");
  EXPECT_EQ(*P->GetColNames(), (std::vector<std::string>{"sexo", "sexo2"}));
  EXPECT_EQ(P->GetRowName(1), "r1");
  EXPECT_EQ(P->CellAsText(2, 1), "M");
  EXPECT_EQ(P->CellAsText(2, 2), "M");
  EXPECT_TRUE(P->StoredShapeIsValid());
  // The source has two columns, so 3 is invalid. CopyCols throws here, where DeleteCols with a bad
  // index does nothing.
  auto Out = TqxLIVec::CreateFromArray({3});
  EXPECT_EQ(DataSetMessageOf([&] { DS->CopyCols(*Out); }), "Índice de coluna inválido <3>");
}

TEST(qxDataSet, ToDataSetOfAGeneralMatrix) {
  TqxGeneral M(3, 2);
  M.SetName("medidas");
  M.SetMLab("Medidas");
  M.SetColNames({"Peso", "Altura"});
  const double V[3][2] = {{72.5, 1.78}, {80, MissValue}, {65.25, 1.62}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) M.Set(i, j, V[i - 1][j - 1]);
  M.SetRowName(2, "b");
  // The conversion keeps the cells, column names, row names and label, and adds "_CD" to the name.
  // All columns become numeric with a numbered label, Size 14 and Precision 9; a MissValue is
  // carried over and read as missing.
  auto DS = ToDataSet(M);
  EXPECT_EQ(DS->GetName(), "medidas_CD");
  EXPECT_EQ(DS->GetMLab(), "Medidas");
  EXPECT_EQ(*DS->GetColNames(), (std::vector<std::string>{"Peso", "Altura"}));
  for (int j = 1; j <= 2; ++j) {
    const auto& C = static_cast<const TqxNumeric&>(*DS->GetCol(j));
    EXPECT_EQ(C.GetKind(), ckNumeric);
    EXPECT_EQ(C.GetLabel(), "Coluna " + std::to_string(j));
    EXPECT_EQ(C.GetSize(), 14);
    EXPECT_EQ(C.GetPrecision(), 9);
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(DS->Get(i, j), V[i - 1][j - 1]);
  EXPECT_EQ(DS->CellAsText(2, 2), "-");
  EXPECT_EQ(DS->GetRowName(2), "b");
  EXPECT_TRUE(DS->StoredShapeIsValid());
}

// ---- ".dst" files --------------------------------------------------------------------------------

TEST_F(qxDataSetFile, ColumnRecordsAreExact) {
  auto DS = Dados();
  DS->GetCol(2)->SetLabel("");
  std::string Out;
  TqxStreamWriter Writer(Out);
  DS->WriteColNames(Writer);
  // By hand from the tagged encoding of the column record.
  const std::string X = "\x06\x01x\x02\x00\x06\x03" "1.0\x06\x01x\x06\x00\x02\x0F\x02\x08"s;
  // The literals are split because a hex escape takes in all hex digits that follow: without the
  // break, the "1" of "1.0" or the letter F would become part of the escape. The s suffix keeps
  // the zero bytes, at which a plain C string would end.
  const std::string Sexo =
      "\x06\x04sexo\x02\x02\x06\x03" "1.0\x06\x04sexo\x06\x00\x02\x0F\x01\x06\x01" "F\x06\x01M\x00\x02\x00\x02\x00\x08"s;
  EXPECT_EQ(Out, "\x01"s + X + Sexo + "\x00"s);
}

TEST_F(qxDataSetFile, SaveLoadSaveGivesTheSameBytes) {
  auto DS = Dados();
  auto* Sexo = static_cast<TqxFactor*>(DS->GetCol(2));
  Sexo->SetContrType(ctUsuario);
  auto C = std::make_unique<TqxGeneral>(2, 1);
  C->SetName("Contraste");
  C->Set(1, 1, -1);
  C->Set(2, 1, 1);
  // The matrix is moved into the factor, which owns it from here on. It has one row per level, F
  // and M, and a single column.
  Sexo->SetContrMatrix(std::move(C));
  auto* Dose = static_cast<TqxQuantitative*>(DS->AddColumn("dose", "Dose (mg)", ckQuantitative, 15, 0));
  for (const char* L : {"10", "20"}) Dose->AddLevel(L);
  Dose->SetLevelValue("10", 10);
  Dose->SetLevelValue("20", 20.5);
  // AddColumn left both rows short, so a cell is appended for dose here and for id below. Code 1
  // in row 1 is the level "20", and row 2 has no dose.
  DS->GetRow(1)->Append(1);
  DS->GetRow(2)->Append(MissValue);
  DS->AddColumn("id", "", ckNumeric, 15, 8);
  DS->GetRow(1)->Append(101);
  DS->GetRow(2)->Append(102);
  DS->SetRowName(1, "101");
  DS->SetRowName(2, "102");
  DS->SetIdentVar("id");

  // The path has no extension. SaveToFile adds ".dst" and keeps the full name, which is then
  // needed to read the file back.
  const std::string Path = GetTempDirWithSlash() + "qxDataSet_roundtrip";
  DS->SaveToFile(Path);
  EXPECT_EQ(DS->GetFileName(), Path + ".dst");
  EXPECT_FALSE(DS->GetModified());
  const std::string First = ReadFileBytes(Path + ".dst");
  // The file must hold the same bytes as a save to memory, so First can serve as the reference for
  // both ways of saving.
  EXPECT_EQ(First, qxfix::SavedBytes(*DS));

  auto M = TqxMatrix::LoadFromFile(Path + ".dst");
  auto* L = dynamic_cast<TqxDataSet*>(M.get());
  ASSERT_NE(L, nullptr);
  EXPECT_FALSE(L->GetModified());
  EXPECT_EQ(L->GetName(), "dados");
  EXPECT_EQ(L->GetIdentVar(), "id");
  EXPECT_EQ(L->GetRowName(2), "102");
  EXPECT_EQ(*L->GetColNames(), (std::vector<std::string>{"x", "sexo", "dose", "id"}));
  EXPECT_EQ(L->CellAsText(2, 2), "M");
  EXPECT_EQ(L->Get(2, 3), MissValue);
  const auto& LD = static_cast<const TqxQuantitative&>(*L->GetCol(3));
  // The values of the levels are counted from 1 although the codes start at 0: entry 2 belongs to
  // "20", code 1.
  EXPECT_EQ(LD.GetLevelsValue().Get(2), 20.5);
  EXPECT_EQ(LD.GetLabel(), "Dose (mg)");
  const auto& LS = static_cast<const TqxFactor&>(*L->GetCol(2));
  EXPECT_EQ(LS.GetContrType(), ctUsuario);
  ASSERT_NE(LS.GetContrMatrix(), nullptr);
  EXPECT_EQ(LS.GetContrMatrix()->Get(1, 1), -1.0);
  EXPECT_EQ(L->GetCol(4)->GetDataSet(), L);
  // Saving the loaded object again and comparing the bytes also covers the stored fields that have
  // no check of their own above.
  EXPECT_EQ(qxfix::SavedBytes(*L), First);
}

TEST_F(qxDataSetFile, AFileCutShortLoadsNothing) {
  auto DS = Dados();
  auto* Q = static_cast<TqxQuantitative*>(DS->AddColumn("q", "", ckQuantitative, 15, 0));
  Q->AddLevel("1");
  // A contrast matrix and a quantitative column are added so that some of the cuts fall inside a
  // nested matrix and inside the level data, not just between simple fields.
  static_cast<TqxFactor*>(DS->GetCol(2))->SetContrMatrix(std::make_unique<TqxGeneral>(2, 1));
  DS->GetRow(1)->Append(0);
  DS->GetRow(2)->Append(0);
  const std::string Bytes = qxfix::SavedBytes(*DS);
  // The loop tries every proper prefix, from no bytes up to one byte less than the whole. A partly
  // read data set must not come back for any of them.
  for (std::size_t N = 0; N < Bytes.size(); ++N) {
    const std::string Cut = Bytes.substr(0, N);
    std::int16_t Err = 0;
    std::unique_ptr<TqxMatrix> M;
    try {
      M = LoadBytes(Cut, Err);
    } catch (const EReadError&) {
      Err = -1;   // no signature or kind: the reader's own error
    }
    EXPECT_EQ(M, nullptr) << N;
    EXPECT_NE(Err, 0) << N;
  }
  const std::string Path = GetTempDirWithSlash() + "qxDataSet_cut.dst";
  WriteFileBytes(Path, Bytes.substr(0, Bytes.size() / 2));
  // Loading from a file turns the failure into an exception that names the path, instead of a null
  // result with an error code.
  EXPECT_EQ(DataSetMessageOf([&] { TqxMatrix::LoadFromFile(Path); }), "Erro de leitura do arquivo: \r\n" + Path);
}

TEST_F(qxDataSetFile, MergedLevelsAndCodesBeyondTheLevelsAreRemapped) {
  // A hand-made file: factor f with stored levels a, A, b and rows coded 0, 1, 2, 5.
  std::string B;
  // The calls below must stay in the order in which the loader reads the fields, since a value
  // written out of place would be taken for another field.
  TqxStreamWriter W(B);
  W.WriteSignature();
  W.WriteInteger(6);
  W.WriteString("1.0");
  W.WriteRaw(std::string(1024, '\0'));
  W.WriteString("feito");
  W.WriteString("");
  W.WriteInteger(0);
  W.WriteInteger(0);
  W.WriteInteger(4);
  W.WriteInteger(8);
  W.WriteListBegin();
  W.WriteString("f");
  W.WriteInteger(2);
  W.WriteString("1.0");
  W.WriteString("f");
  W.WriteString("");
  W.WriteInteger(15);
  W.WriteListBegin();
  // "A" equals "a" when case is ignored, so the loader cannot keep both as levels. The three
  // stored levels become a and b.
  for (const char* L : {"a", "A", "b"}) W.WriteString(L);
  W.WriteListEnd();
  W.WriteInteger(0);
  W.WriteInteger(0);
  W.WriteRaw("\x08");
  W.WriteListEnd();
  W.WriteListBegin();
  // The rows are vectors of one cell. Code 5 lies beyond the three stored levels, which tests the
  // remapping to a missing value.
  for (double Code : {0.0, 1.0, 2.0, 5.0}) TqxDFVec::CreateFromArray({Code})->SaveToStream(W);
  W.WriteListEnd();
  W.WriteString("");

  std::int16_t Err = 0;
  auto M = LoadBytes(B, Err);
  ASSERT_EQ(Err, 0);
  auto* DS = dynamic_cast<TqxDataSet*>(M.get());
  ASSERT_NE(DS, nullptr);
  EXPECT_EQ(static_cast<TqxFactor*>(DS->GetCol(1))->GetLevels(), (std::vector<std::string>{"a", "b"}));
  const char* Want[] = {"a", "a", "b", "-"};
  // The stored codes map as 0 to 0, 1 to 0, 2 to 1 and 5 to MissValue. Without the remapping, the
  // third row would hold code 2, which no longer has a level.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(DS->CellAsText(i, 1), Want[i - 1]) << i;
  EXPECT_EQ(DS->Get(4, 1), MissValue);

  // The same file with a column kind no class has fails as a whole.
  std::string Unknown = B;
  // The search finds the start of the column record by its name and the kind written after it. The
  // kind value is the fifth byte of the match, hence P + 4 below.
  const auto P = Unknown.find("\x06\x01" "f\x02\x02");
  ASSERT_NE(P, std::string::npos);
  Unknown[P + 4] = 7;
  M = LoadBytes(Unknown, Err);
  EXPECT_EQ(M, nullptr);
  // An unknown column kind gives a null result and the read error code; the columns are not
  // skipped one by one.
  EXPECT_EQ(Err, qxFileReadError);
}

// ---- XML ------------------------------------------------------------------------------------------

TEST(qxDataSet, VariablesBlockAndItsReading) {
  auto DS = Dados();
  std::vector<std::string> Lines;
  DS->GetStruct().ToXML(Lines, 2);
  // Empty fields differ: a missing identifier still writes an empty element, but a column without
  // a label writes no Label at all. The contrast and level types of sexo were not set in Dados, so
  // these are the values a new factor starts with.
  const std::vector<std::string> Want = {
      "  <Variables>",
      "    <IdentVar/>",
      "    <Variable type=\"0\">",
      "      <Name>x</Name>",
      "      <Type>Numérica</Type>",
      "      <Size>15</Size>",
      "    </Variable>",
      "    <Variable type=\"2\">",
      "      <Name>sexo</Name>",
      "      <Type>Fator Qualitativo</Type>",
      "      <Size>15</Size>",
      "      <Label>Sexo</Label>",
      "      <ContrType>Helmert</ContrType>",
      "      <LevelType>Fixo</LevelType>",
      "      <Levels>",
      "        <string>F</string>",
      "        <string>M</string>",
      "      </Levels>",
      "    </Variable>",
      "  </Variables>",
  };
  EXPECT_EQ(Lines, Want);

  std::string Text;
  for (const auto& L : Lines) Text += L + "\n";
  const auto P = Text.find("<Name>x</Name>");
  // The 14 is the length of "<Name>x</Name>". The parser turns the entity into "a<b", which is no
  // identifier, so the column ends up as "a_b".
  Text.replace(P, 14, "<Name>a&lt;b</Name>");
  // The text has no XML declaration, so the encoding is passed explicitly; the accented letters in
  // the type names depend on it. The option keeps the parser from using the network.
  TXMLDocument Doc(xmlReadMemory(Text.data(), static_cast<int>(Text.size()), nullptr, "UTF-8", XML_PARSE_NONET));
  ASSERT_NE(Doc, nullptr);
  TqxDataSet R("r");
  // The columns are built in an empty data set from the variables block alone, including their
  // kinds. The data set has no rows at this point.
  R.ColNamesFromXML(XMLDocumentElement(Doc));
  EXPECT_EQ(R.GetNCols(), 2);
  EXPECT_EQ(R.GetCol(1)->GetKind(), ckNumeric);
  EXPECT_EQ(R.GetCol(2)->GetKind(), ckQualitative);
  EXPECT_EQ(*R.GetColNames(), (std::vector<std::string>{"a_b", "sexo"}));
  EXPECT_EQ(R.GetCol(2)->GetSize(), 15);
  EXPECT_EQ(R.GetIdentVar(), "");
}

TEST(qxDataSet, MatrixXMLCarriesTheVariablesAndLevelNames) {
  auto DS = Dados();
  DS->SetIdentVar("a&b");
  DS->Set(2, 1, MissValue);
  std::vector<std::string> Lines;
  DS->WriteXML(Lines, 0);
  ASSERT_GE(Lines.size(), 6u);
  EXPECT_EQ(Lines[0], "  <Matrix Name=\"dados\" Rows=\"2\" Cols=\"2\" MaxIDSize=\"8\" Precision=\"7\" Label=\"Teste\" PrintDescVars=\"1\">");
  EXPECT_EQ(Lines[2], "      <Variables>");
  // The ampersand of the identifier must be escaped or the output would not be well-formed XML.
  EXPECT_EQ(Lines[3], "        <IdentVar>a&#38;b</IdentVar>");
  // The rows are found by counting from the end, so the check does not depend on how many lines
  // the variables block takes. Factor cells are written as level names, and a missing number as a
  // dash.
  EXPECT_EQ(Lines[Lines.size() - 4], "      <row Label=\"1\"><e>1.5</e><e>F</e></row>");
  EXPECT_EQ(Lines[Lines.size() - 3], "      <row Label=\"2\"><e>-</e><e>M</e></row>");
  EXPECT_EQ(DS->GetBlockName(), "qxGeneral");
}

// ---- Printing ------------------------------------------------------------------------------------

TEST(qxDataSet, PrintWithTheVariableTable) {
  auto DS = Dados();
  DS->SetPrintColDescs(true);
  DS->Set(2, 1, MissValue);
  std::vector<std::string> Out;
  DS->Print(Out);
  const std::string Dash92(92, '-');
  // The variable table has fields of 13, 50, 10, 9 and 10 characters, 92 in all; "Fator
  // Qualitativo" is cut to its field of 10. In the listing below it, the observation number takes
  // 6 and both columns take 15 plus a blank, so the rule is 6 + 2 * 16 = 38 long.
  const std::vector<std::string> Want = {
      "dados: Teste",
      "Variável" + Blanks(5) + "Rótulo" + Blanks(44) + "Tipo" + Blanks(6) + Blanks(3) + "Níveis" + Blanks(3) + "T.Nível",
      Dash92,
      "x" + Blanks(12) + Blanks(50) + "Numérica" + Blanks(2) + Blanks(8) + "-" + Blanks(9) + "-",
      "sexo" + Blanks(9) + "Sexo" + Blanks(46) + "Fator Qual" + Blanks(8) + "2" + Blanks(6) + "Fixo",
      Dash92,
      Blanks(2) + "Obs." + Blanks(14) + "x " + Blanks(11) + "sexo ",
      std::string(38, '-'),
      Blanks(5) + "1" + Blanks(12) + "1.5 " + Blanks(14) + "F ",
      Blanks(5) + "2" + Blanks(14) + "- " + Blanks(14) + "M ",
      "",
      "",
  };
  EXPECT_EQ(Out, Want);
}

TEST(qxDataSet, PrintBlocksAndIdentifier) {
  auto DS = std::make_unique<TqxDataSet>("d");
  for (int k = 1; k <= 30; ++k) DS->AddColumn("c" + std::to_string(k), "", ckNumeric, 15, 8);
  DS->SetRowCount(1);
  DS->SetRowName(1, "um");
  int Cursor = 0;
  // 400 - 8 = 392 characters: 26 columns of 15.
  EXPECT_EQ(DS->NextColBlock(Cursor), 26);
  // The cursor holds the number of columns already placed, and the call moves it on. After 26 the
  // next block has the last 4, and 0 then tells the caller to stop.
  EXPECT_EQ(Cursor, 26);
  EXPECT_EQ(DS->NextColBlock(Cursor), 4);
  EXPECT_EQ(DS->NextColBlock(Cursor), 0);
  Cursor = 31;
  // A cursor of 30 means that all columns are done and gives 0; 31 is beyond the 30 columns and is
  // an error.
  EXPECT_EQ(DataSetMessageOf([&] { DS->NextColBlock(Cursor); }), "Classe: TqxDataSet\rMétodo: ColsToImp\rErro: Índice [31] inválido");

  // With an identifier the line loses MaxIDSize more: 400 - 8 - 8 = 384, 25 columns.
  DS->SetIdentVar("c1");
  std::vector<std::string> Out;
  DS->Print(Out);
  ASSERT_GE(Out.size(), 4u);
  EXPECT_EQ(Out[1], "");
  EXPECT_EQ(Out[2].substr(0, 15), Blanks(2) + "Obs." + Blanks(7) + "c1");
  EXPECT_EQ(Out[4].substr(0, 15), Blanks(5) + "1" + Blanks(7) + "um");
  // The first block has 25 columns, printed with their 15 characters and a blank: 6 + 9 + 25 * 16
  // = 415.
  EXPECT_EQ(Out[2].size(), static_cast<std::size_t>(6 + 9 + 25 * 16));
  EXPECT_EQ(DS->GetLineWidth(), 400);   // restored

  // A single column wider than the line still prints, alone in its block.
  DS->SetLineWidth(20);
  Cursor = 0;
  // The identifier is still set, so 20 - 8 - 8 leaves 4 characters for a column of 15. At least
  // one column must be returned, because 0 would be read as the end and the columns would be lost.
  EXPECT_EQ(DS->NextColBlock(Cursor), 1);
}

// ---- Sheet ----------------------------------------------------------------------------------------

namespace {

// Plays both the book and its active sheet and writes the calls it gets to one log. With a single
// log, a test can check the order of calls across the two interfaces.
class FakeBook : public TBaseSpreadSheetBook, public TBaseSheet {
public:
  std::vector<std::string> Log;
  TBaseSheet& GetActiveSheet() override { return *this; }
  void SetCaption(const std::string& Text) override { Log.push_back("Caption(" + Text + ")"); }
  void BeginUpdate() override { Log.push_back("BeginUpdate"); }
  void EndUpdate() override { Log.push_back("EndUpdate"); }
  void SetShowHeaders(bool Show) override { Log.push_back("ShowHeaders(" + std::to_string(Show) + ")"); }
  void SetActiveText(const std::string& Text) override { Log.push_back("Active(" + Text + ")"); }
  void WriteTextBold(int R, int C, bool Bold, const std::string& Text) override {
    Log.push_back("Bold" + Cell(R, C) + std::to_string(Bold) + "," + Text + ")");
  }
  void WriteTextCentered(int R, int C, const std::string& Text) override { Log.push_back("Text" + Cell(R, C) + Text + ")"); }
  void WriteNumberCentered(int R, int C, double Value, std::uint8_t Decimals) override {
    // std::to_string writes a double with six decimals, so 1.5 appears as 1.500000 in the log; the
    // number after it is the count of decimals asked for.
    Log.push_back("Number" + Cell(R, C) + std::to_string(Value) + "," + std::to_string(Decimals) + ")");
  }
  void SetBold(int R, int C) override { Log.push_back("SetBold(" + std::to_string(R) + "," + std::to_string(C) + ")"); }
  void SetFont(int R, int C, const std::string& Name, int Size, std::uint32_t Color, bool Bold, bool Italic) override {
    Log.push_back("Font" + Cell(R, C) + Name + "," + std::to_string(Size) + "," + std::to_string(Color) + "," +
                  std::to_string(Bold) + "," + std::to_string(Italic) + ")");
  }

private:
  // Leaves the bracket open after the column so that the caller can add its own arguments and
  // close it. SetBold has no further arguments and therefore builds its text itself.
  static std::string Cell(int R, int C) { return "(" + std::to_string(R) + "," + std::to_string(C) + ","; }
};

}  // namespace

TEST(qxDataSet, ShowInBookFillsTheSheet) {
  auto DS = Dados();
  DS->Set(2, 1, MissValue);
  DS->SetRowName(2, "b");
  DS->GetCol(2)->CellFont.Color = 0xFF0000;
  FakeBook Book;
  // The hook writes into the log of the book, so the busy signals appear in order among the sheet
  // calls. It holds a reference to Book, so the old hook has to be put back before Book goes out
  // of scope.
  const TqxBusyHook Old = SetBusyHook([&Book](bool Busy) { Book.Log.push_back(Busy ? "Busy" : "NotBusy"); });
  DS->ShowInBook(Book);
  SetBusyHook(Old);
  // The headings take sheet row 1 and the row labels sheet column 1, so cell (i, j) lands at (i +
  // 1, j + 1). Font calls appear just for the column whose colour was changed: 0xFF0000 is
  // 16711680. The missing number goes out as text, not as a number.
  const std::vector<std::string> Want = {
      "ShowHeaders(0)",
      "Busy",
      "BeginUpdate",
      "Active(Obs.)",
      "Caption( dados - Teste)",
      "Text(1,2,x)",
      "SetBold(1,2)",
      "Text(1,3,sexo)",
      "SetBold(1,3)",
      "Text(2,1,1)",
      "Number(2,2,1.500000,2)",
      "Text(2,3,F)",
      "Font(2,3,Arial,10,16711680,0,0)",
      "Text(3,1,b  (2))",
      "Text(3,2,----)",
      "Text(3,3,M)",
      "Font(3,3,Arial,10,16711680,0,0)",
      "EndUpdate",
      "NotBusy",
  };
  EXPECT_EQ(Book.Log, Want);

  // A row font wins over the column's.
  DS->GetRow(1)->GetFont().Bold = true;
  DS->SetIdentVar("id");
  DS->SetName("");
  Book.Log.clear();
  DS->ShowInBook(Book);
  // The recording hook is gone by now, so this log has no "Busy" entry and the positions after the
  // first are one lower than in the list above.
  EXPECT_EQ(Book.Log[2], "Active(Obs./id)");
  // An empty name is replaced by an underscore, which is what the caption shows.
  EXPECT_EQ(Book.Log[3], "Caption( _ - Teste)");
  EXPECT_EQ(Book.Log[9], "Number(2,2,1.500000,2)");
  EXPECT_EQ(Book.Log[10], "Font(2,2,Arial,10,0,1,0)");
}

// Many columns appended at once: the same names, order and zero cells as one AppendCol each.
TEST(DataSetAppendCols, NamesMadeUniqueAndRowsExtended) {
  TqxDataSet D("D");
  D.AppendCol(std::make_unique<TqxNumeric>("a", "", 8, 3));
  D.SetRowCount(2);
  D.Set(1, 1, 5);
  std::vector<std::unique_ptr<TqxDataSetCol>> Cols;
  // "A" clashes with the existing "a", and the second "b" clashes with the first one of the same
  // batch. Names must therefore be compared with columns added earlier in the call too, not just
  // with those present before it.
  for (const char* Name : {"b", "A", "b"}) Cols.push_back(std::make_unique<TqxNumeric>(Name, "", 8, 3));
  // The column objects are handed over to the data set by the move. The two existing rows are
  // extended by three zero cells, and the 5 already stored stays in place.
  D.AppendCols(std::move(Cols));
  ASSERT_EQ(4, D.GetNCols());
  // By hand: the rule of AppendCol, a clash renamed with 2, 3, ... (case ignored).
  const char* Names[] = {"a", "b", "A2", "b2"};
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(Names[j - 1], D.GetColName(j)) << j;
  EXPECT_EQ(5, D.Get(1, 1));
  for (int i = 1; i <= 2; ++i)
    for (int j = 2; j <= 4; ++j) EXPECT_EQ(0, D.Get(i, j));
}
