// The matrix data model through the general kind: names, rows and columns, locking and change
// notification, and the kind registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageManager.h"
#include "qxConstTypes.h"
#include "qxGeneral.h"
#include "qxStopRequest.h"

namespace {

// A general matrix with the given rows (all of one length).
std::unique_ptr<TqxGeneral> MakeMatrix(const std::vector<std::vector<double>>& Values) {
  // Takes the column count from the first row, so an empty list makes a 0 x 0 matrix. Matrix
  // indexes start at 1 and the lists at 0, hence the - 1 on both when the values are copied.
  const int NCols = Values.empty() ? 0 : static_cast<int>(Values[0].size());
  auto M = std::make_unique<TqxGeneral>(static_cast<int>(Values.size()), NCols);
  for (int i = 1; i <= M->GetNRows(); ++i)
    for (int j = 1; j <= NCols; ++j) M->Set(i, j, Values[i - 1][j - 1]);
  return M;
}

// Runs the action and hands back the text of the Exception it raises. Any other exception type
// passes through and fails the test, and an action that raises nothing yields a text that matches
// no expected message.
std::string MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "(no exception)";
}

// Keeps the first parameter of each message in order of arrival, so a test can check both how many
// messages came and which matrix they carried.
class Listener : public IMessageListener {
public:
  std::vector<std::intptr_t> Received;
  bool ReceiveMessage(TadvMessage& Msg) override {
    Received.push_back(Msg.GetParam(0));
    return true;
  }
};

}  // namespace

TEST(qxMatrix, NewMatrixHasTheDefaultFieldsAndCountsAsModified) {
  TqxGeneral M(2, 3);
  EXPECT_TRUE(M.GetModified());
  EXPECT_EQ(M.GetKind(), 0);
  EXPECT_EQ(M.GetVersion(), "1.0");
  EXPECT_EQ(M.GetColWidth(), 15);
  EXPECT_EQ(M.GetPrecision(), 7);
  EXPECT_EQ(M.GetMaxIDSize(), 8);
  EXPECT_EQ(M.GetLineWidth(), 400);
  EXPECT_EQ(M.GetLockCount(), 0);
  EXPECT_EQ(M.RowCount(), 2);
  ASSERT_NE(M.GetColNames(), nullptr);
  EXPECT_EQ(*M.GetColNames(), (std::vector<std::string>{"Col1", "Col2", "Col3"}));
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(M.Get(i, j), 0.0);
  // Row 3 and column 4 are each one past the end of the 2 x 3 matrix, so the two index checks are
  // exercised separately.
  EXPECT_THROW(M.Get(3, 1), ERangeError);
  EXPECT_THROW(M.Get(1, 4), ERangeError);
  EXPECT_THROW(TqxGeneral(-1, 2), ERangeError);

  // Without columns there is no name list, and every column index is "incorrect".
  TqxGeneral Empty(0, 0);
  EXPECT_FALSE(Empty.HasColNames());
  EXPECT_EQ(Empty.GetColName(1), "Índice de coluna incorreto");
}

// A matrix may be made with up to a hundred million columns, each with a name made for it: the
// names are made with a stop question every 65,536 of them, and a stop leaves no matrix behind.
// By hand: 200,000 columns ask after names 65,536, 131,072 and 196,608.
TEST(qxMatrix, MakingTheNamesOfManyColumnsCanBeStopped) {
  int Asked = 0;
  {
    TqxStopCheckScope Count([&Asked] {
      ++Asked;
      return false;
    });
    // With no rows, the questions counted can come only from the making of names. The last name is
    // checked to show that an unstopped run reaches the end.
    const TqxGeneral M(0, 200000);
    EXPECT_EQ(M.GetColName(200000), "Col200000");
    EXPECT_EQ(Asked, 3);
  }
  Asked = 0;
  // Answers yes at the second question, which comes after name 131,072, so the constructor must
  // throw before a third is asked.
  TqxStopCheckScope Stop([&Asked] { return ++Asked == 2; });
  EXPECT_THROW(TqxGeneral(1, 200000), EStopRequested);
  EXPECT_EQ(Asked, 2);
}

TEST(qxMatrix, ColumnNamesAreTrimmedMadeIdentifiersAndCheckedByIndex) {
  TqxGeneral M(1, 3);
  // A new matrix counts as modified, so the flag is cleared first; otherwise the check below would
  // pass even if SetColName never set it.
  M.SetModified(false);
  M.SetColName(2, " 2x ");
  EXPECT_EQ(M.GetColName(2), "_2x");
  EXPECT_TRUE(M.GetModified());
  M.SetColName(1, "peso.kg");  // a valid dotted name is kept
  EXPECT_EQ(M.GetColName(1), "peso.kg");
  EXPECT_EQ(M.GetColWidth(), 15);
  M.SetColName(3, "um_nome_bem_comprido");  // 20 characters reach ColWidth 15: widened to 22
  EXPECT_EQ(M.GetColWidth(), 22);

  EXPECT_EQ(MessageOf([&] { M.SetColName(0, "x"); }),
            "Classe: TqxGeneral\rPropriedade: ColName\rErro: Índice de coluna [0] inválido");
  EXPECT_EQ(MessageOf([&] { M.SetColName(4, "x"); }),
            "Classe: TqxGeneral\rPropriedade: ColName\rErro: Índice de coluna [4] inválido");
  EXPECT_EQ(M.GetColName(99), "Índice de coluna incorreto");
  EXPECT_EQ(M.GetColName(0), "Índice de coluna incorreto");

  EXPECT_EQ(M.IndexByName("PESO.KG"), 1);  // case ignored
  EXPECT_EQ(MessageOf([&] { M.IndexByName("y"); }),
            "Classe: TqxGeneral\rMétodo: IndexByName\r< y > Não é um identificador válido");
}

TEST(qxMatrix, ColumnPositionsFromNames) {
  TqxGeneral M(1, 3);
  // Each character of the second argument separates on its own, so the space and the comma split
  // this text into a, b and c.
  M.SetColNamesFromTokens("a b,c", " ,");
  // Positions come back in the order asked for, not in column order: c gives 3 and then A, matched
  // to a without regard to case, gives 1.
  auto Index = M.IndexColsFromStrings({"c", "A"});
  ASSERT_EQ(Index->GetLen(), 2);
  EXPECT_EQ(Index->GetInt(1), 3);
  EXPECT_EQ(Index->GetInt(2), 1);
  EXPECT_EQ(MessageOf([&] { M.IndexColsFromStrings({"a", "zz"}); }),
            "Classe: TqxGeneral\rMétodo: IndexColsFromStrings\rErro: Variável < zz > não existe");

  auto FromText = M.IndexCols("b c");
  ASSERT_EQ(FromText->GetLen(), 2);
  EXPECT_EQ(FromText->GetInt(1), 2);
  EXPECT_EQ(FromText->GetInt(2), 3);
}

TEST(qxMatrix, NamesFromTokensFillTheMissingOnesWithDefaults) {
  TqxGeneral M(3, 3);
  M.SetColNamesFromTokens("Peso Altura", " \t,/");
  EXPECT_EQ(*M.GetColNames(), (std::vector<std::string>{"Peso", "Altura", "Col3"}));
  M.SetColNamesFromTokens("a b c d", " ");  // at most NCols tokens
  EXPECT_EQ(*M.GetColNames(), (std::vector<std::string>{"a", "b", "c"}));

  EXPECT_THROW(M.SetColNames({"a", "b"}), ERangeError);  // one name per column
  // The refused list leaves the earlier names in place, so the third column is still c.
  EXPECT_EQ(M.GetColName(3), "c");

  M.SetRowNamesFromTokens("x,y", ",");
  EXPECT_EQ(M.GetRowName(1), "x");
  EXPECT_EQ(M.GetRowName(2), "y");
  EXPECT_EQ(M.GetRowName(3), "L3");
}

TEST(qxMatrix, NameLabelAndPrintWidthsWidenOnlyUpwards) {
  TqxGeneral M(2, 1);
  M.SetName("1a-b");  // not an identifier: repaired
  EXPECT_EQ(M.GetName(), "_1a_b");
  M.SetName("um.nome_de_matriz");
  EXPECT_EQ(M.GetName(), "um.nome_de_matriz");
  // The name has 17 characters and MaxIDSize takes that length with nothing added, whereas a row
  // name below adds 3. The shorter name set next must not bring it down again.
  EXPECT_EQ(M.GetMaxIDSize(), 17);
  M.SetName("A");
  EXPECT_EQ(M.GetMaxIDSize(), 17);
  M.SetRowName(1, "linha_de_vinte_chars");  // 20 + 3
  EXPECT_EQ(M.GetMaxIDSize(), 23);
  // A length of 300 has to stop at 255; simply cut to one byte it would become 300 - 256 = 44 and
  // narrow the field.
  M.SetName(std::string(300, 'n'));  // the field is one byte
  EXPECT_EQ(M.GetMaxIDSize(), 255);

  M.SetModified(false);
  M.SetMLab("Médias Grupo: A");
  EXPECT_TRUE(M.GetModified());
  // The group name is whatever follows the colon, with its leading space kept; a label without a
  // colon gives an empty one.
  EXPECT_EQ(M.GroupName(), " A");
  M.SetMLab("Médias");
  EXPECT_EQ(M.GroupName(), "");
}

TEST(qxMatrix, ElementTextsAndLiteral) {
  auto M = MakeMatrix({{1, 2}, {3, 4}});
  M->SetName("A");
  EXPECT_EQ(M->AsLiteral(), "`A = [[1,2],[3,4]]`");

  M->Set(1, 1, MissValue);
  // Element texts are right-aligned in the default column width of 15: 14 spaces and the dash
  // here, 7 spaces and 8 characters for 1234.568, 9 spaces and 6 characters for 1E-006.
  EXPECT_EQ(M->GetAsString(1, 1), std::string(14, ' ') + "-");
  M->Set(1, 2, 1234.5678901);
  EXPECT_EQ(M->GetAsString(1, 2), std::string(7, ' ') + "1234.568");  // 7 significant digits
  M->Set(2, 1, 0.000001);
  EXPECT_EQ(M->GetAsString(2, 1), std::string(9, ' ') + "1E-006");

  // Blanks and tabs around the text are ignored and a fraction is worked out, 3 / 4 = 0.75. Text
  // that is no number does not raise: it stores the missing value.
  M->SetAsString(2, 2, " 3/4\t");
  EXPECT_EQ(M->Get(2, 2), 0.75);
  M->SetAsString(2, 2, "abc");
  double X = 0;
  EXPECT_TRUE(M->IsMissValue(2, 2, X));
  EXPECT_EQ(X, MissValue);
}

TEST(qxMatrix, UnlockWithoutLockRaisesAndOnlyTransitionsNotify) {
  TqxGeneral M(1, 1);
  std::vector<TqxMatrixChanges> Calls;
  M.OnChange = [&](TqxMatrix& Sender, TqxMatrixChanges Changes) {
    EXPECT_EQ(&Sender, &M);
    Calls.push_back(Changes);
  };
  // The refused Unlock must leave the count at 0 and stay silent, so the Lock calls that follow
  // start from a clean state.
  EXPECT_EQ(MessageOf([&] { M.Unlock(); }), "TqxMatrix: Unlock syncronize error");
  EXPECT_EQ(M.GetLockCount(), 0);
  EXPECT_TRUE(Calls.empty());

  M.Lock();
  M.Lock();
  EXPECT_TRUE(M.IsLocked());
  // Only the step from 0 to 1 notifies, so two locks give one call. On the way back 2 to 1 is
  // silent and 1 to 0 gives the second call.
  EXPECT_EQ(Calls, (std::vector<TqxMatrixChanges>{mcLockState}));
  M.Unlock();
  EXPECT_EQ(Calls.size(), 1u);
  M.Unlock();
  EXPECT_EQ(Calls, (std::vector<TqxMatrixChanges>{mcLockState, mcLockState}));
  EXPECT_FALSE(M.IsLocked());
}

TEST(qxMatrix, NotifyChangeBroadcastsTheMatrixThenCallsTheOwner) {
  TqxGeneral M(1, 1);
  Listener L;
  GetMessageManager().Subscribe(MatrixChangeMessageId(), L);
  EXPECT_EQ(GetMessageManager().GetMessageId("qxm_MatrixChange"), MatrixChangeMessageId());
  std::vector<TqxMatrixChanges> Calls;
  M.OnChange = [&](TqxMatrix&, TqxMatrixChanges Changes) {
    // Checked inside the callback, because after NotifyChange returns both sides have been told
    // and the order could no longer be seen.
    EXPECT_EQ(L.Received.size(), 1u);  // the bus is told first
    Calls.push_back(Changes);
  };
  M.NotifyChange(mcChange2 | mcChange3);
  // Done before the ASSERT below, which leaves the test at once on failure: the listener is a
  // local object and must not stay subscribed after it is gone.
  GetMessageManager().Unsubscribe(MatrixChangeMessageId(), L);
  ASSERT_EQ(L.Received.size(), 1u);
  EXPECT_EQ(L.Received[0], MessageParam(&M));
  EXPECT_EQ(Calls, (std::vector<TqxMatrixChanges>{mcChange2 | mcChange3}));
}

TEST(qxMatrix, SetRowTakesOwnershipAndKeepsARowAlreadyInPlace) {
  auto M = MakeMatrix({{1, 2}, {3, 4}});
  M->SetName("A");
  TqxDFVec* Row1 = M->GetRow(1);
  // The temporary pointer claims a vector the matrix already owns. SetRow has to recognise it and
  // give up that second claim, or the row would be freed here and used again by the next lines.
  M->SetRow(1, std::unique_ptr<TqxDFVec>(Row1));  // the same vector: kept, not freed
  EXPECT_EQ(M->GetRow(1), Row1);
  EXPECT_EQ(M->Get(1, 2), 2.0);

  auto New = TqxDFVec::CreateFromArray({7, 8});
  // The address is noted before the move empties New, so the test can show that the matrix holds
  // this very vector and not a copy.
  TqxDFVec* NewRow = New.get();
  M->SetRow(2, std::move(New));
  EXPECT_EQ(M->GetRow(2), NewRow);
  EXPECT_EQ(M->Get(2, 1), 7.0);

  M->SetModified(false);
  const std::string Invalid = "Linha inválida passada para a matriz A";
  // Three ways to be refused with one message: a row of the wrong length, a row number past the
  // end, and no row at all.
  EXPECT_EQ(MessageOf([&] { M->SetRow(1, TqxDFVec::CreateFromArray({1, 2, 3})); }), Invalid);
  EXPECT_EQ(MessageOf([&] { M->SetRow(3, TqxDFVec::CreateFromArray({1, 2})); }), Invalid);
  EXPECT_EQ(MessageOf([&] { M->SetRow(1, nullptr); }), Invalid);
  EXPECT_TRUE(M->GetModified());  // set even when the row is refused
  EXPECT_EQ(M->Get(1, 1), 1.0);
}

// An object without a name is named "sem nome" in its messages, never left as a gap.
TEST(qxMatrix, MessagesNameAnUnnamedObject) {
  auto M = MakeMatrix({{1, 2}, {3, 4}});   // never named, as a matrix a script creates
  ASSERT_EQ(M->GetName(), "");
  auto Short = MakeMatrix({{1, 2}, {3, 4}});
  // SetNRows changes the count alone, so the matrix now claims 3 rows while holding 2, which is
  // what the save below must refuse.
  Short->SetNRows(3);   // counts a row it does not hold
  std::string Bytes;
  TqxStreamWriter Writer(Bytes);
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  } Cases[] = {
      {"a row of another length", [&] { M->SetRow(1, TqxDFVec::CreateFromArray({1, 2, 3})); },
       "Linha inválida passada para a matriz sem nome"},
      {"no row", [&] { M->Add(nullptr); }, "Linha inválida passada para a matriz sem nome"},
      {"a save of rows that disagree with the count", [&] { Short->SaveToStream(Writer); },
       "Matriz sem nome inconsistente: as linhas não conferem com 3 x 2"},
      {"a vector too long", [] { TqxDFVec V(3); V.SetLen(-1); }, "Falta de memória ao alocar o Vetor sem nome"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(MessageOf(C.Call), C.Message);
  }
}

TEST(qxMatrix, RowsAreAddedInsertedDeletedExchangedAndReplaced) {
  TqxGeneral M(0, 2);
  auto Row = [](const char* Name, double A, double B) {
    auto V = TqxDFVec::CreateFromArray({A, B});
    V->Name = Name;
    return V;
  };
  M.AttachRow(Row("", 1, 1));  // the loaders count rows themselves
  EXPECT_EQ(M.GetNRows(), 0);
  EXPECT_EQ(M.RowCount(), 1);
  // Brings the count level with the one row attached, so that Add below goes on from 1 to 2.
  M.SetNRows(1);
  M.Add(Row("segunda_linha", 2, 2));  // 13 characters: MaxIDSize widened without the + 3
  EXPECT_EQ(M.GetNRows(), 2);
  EXPECT_EQ(M.GetMaxIDSize(), 13);
  // Inserting at 1 moves the two rows down and makes three; position 4 is then one past the last,
  // which appends. With four rows, position 6 would leave a gap and is refused.
  M.Insert(1, Row("r0", 0, 0));
  M.Insert(4, Row("r3", 3, 3));
  EXPECT_EQ(M.GetNRows(), 4);
  EXPECT_THROW(M.Insert(6, Row("x", 9, 9)), ERangeError);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(M.Get(i, 1), i - 1);

  M.Exchange(1, 4);
  EXPECT_EQ(M.GetRowName(1), "r3");
  EXPECT_EQ(M.GetRowName(4), "r0");
  // After the exchange the rows hold 3, 1, 2, 0. Deleting the second leaves 3, 2, 0, so row 2 now
  // reads 2.
  M.Delete(2);
  EXPECT_EQ(M.GetNRows(), 3);
  EXPECT_EQ(M.Get(2, 1), 2.0);
  M.ReplaceRow(2, Row("nova", 5, 6));
  EXPECT_EQ(M.GetRowName(2), "nova");
  TqxDFVec* Kept = M.GetRow(2);
  // As with SetRow, handing back the vector already in place must neither free it nor replace it.
  M.ReplaceRow(2, std::unique_ptr<TqxDFVec>(Kept));
  EXPECT_EQ(M.GetRow(2), Kept);
  EXPECT_THROW(M.Delete(4), ERangeError);
  EXPECT_THROW(M.GetRow(0), ERangeError);

  M.SetNRows(MaxMatrixRows + 1);  // ignored
  EXPECT_EQ(M.GetNRows(), 3);
}

TEST(qxMatrix, DeleteColKeepsNamesOverTheirOwnData) {
  auto M = MakeMatrix({{1, 2, 3}, {4, 5, 6}});
  M->SetColNamesFromTokens("A B C", " ");
  M->DeleteCol(2);
  EXPECT_EQ(M->GetNCols(), 2);
  EXPECT_EQ(*M->GetColNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(M->GetRow(1)->GetLen(), 2);
  EXPECT_EQ(M->Get(1, 2), 3.0);  // C's own value
  EXPECT_EQ(M->Get(2, 2), 6.0);
  M->DeleteCol(3);  // beyond NCols: nothing
  M->DeleteCol(0);
  EXPECT_EQ(M->GetNCols(), 2);
  EXPECT_EQ(M->Get(2, 1), 4.0);
}

TEST(qxMatrix, ColumnDataRemovedPermutedAndCopied) {
  auto M = MakeMatrix({{1, 2, 3}, {4, MissValue, 6}});
  M->GetRow(2)->Name = "r2";
  M->DeleteColData(*TqxLIVec::CreateFromArray({4}));  // an index out of range: no change
  EXPECT_EQ(M->GetRow(1)->GetLen(), 3);

  // New column j takes its values from the old column at position j of the list: row 1 turns from
  // 1, 2, 3 into 3, 1, 2, and row 2 ends with its missing value.
  M->PermuteCols(*TqxLIVec::CreateFromArray({3, 1, 2}));
  EXPECT_EQ(M->Get(1, 1), 3.0);
  EXPECT_EQ(M->Get(1, 2), 1.0);
  EXPECT_EQ(M->Get(2, 3), MissValue);
  EXPECT_EQ(M->GetColName(1), "Col1");  // names stay

  auto All = M->CopyCol(3, true);
  EXPECT_EQ(All->Name, "Col3");
  ASSERT_EQ(All->GetLen(), 2);
  EXPECT_EQ(All->Get(2), MissValue);
  // With false the missing values are left out, so the copy is shorter than the matrix and its
  // positions no longer match row numbers.
  auto Valid = M->CopyCol(3, false);
  ASSERT_EQ(Valid->GetLen(), 1);
  EXPECT_EQ(Valid->Get(1), 2.0);

  // The positions come in descending order and both must refer to the columns as they stood before
  // the call. What remains is the third, missing in row 2.
  M->DeleteColData(*TqxLIVec::CreateFromArray({2, 1}));
  ASSERT_EQ(M->GetRow(2)->GetLen(), 1);
  EXPECT_EQ(M->Get(2, 1), MissValue);
  EXPECT_EQ(M->GetRowName(2), "r2");
  EXPECT_EQ(M->GetNCols(), 3);  // left to the caller
}

TEST(qxMatrix, HeaderLinesAndBlockIdentity) {
  auto M = MakeMatrix({{1, 2}, {3, 4}});
  M->SetName("A");
  std::vector<std::string> Out;
  M->PrintHeader(Out);
  EXPECT_EQ(Out, (std::vector<std::string>{"Tipo:    Geral", "Nome:    A", "Linhas:  2", "Colunas: 2"}));
  EXPECT_EQ(M->GetObjectClassName(), "TqxGeneral");
  EXPECT_EQ(M->GetBlockName(), "qxGeneral");
  EXPECT_EQ(M->GetBlockDescription(), "Estilo de formatação para Matrizes do tipo TqxGeneral");
  EXPECT_FALSE(M->PrintDescVars());
}

TEST(qxMatrix, KindRegistryCreatesEmptyMatricesOfRegisteredKinds) {
  RegisterGeneralKind();
  auto M = CreateMatrixOfKind(mkGeneral);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->GetObjectClassName(), "TqxGeneral");
  EXPECT_EQ(M->GetNRows(), 0);
  EXPECT_EQ(M->GetNCols(), 0);
  EXPECT_FALSE(M->HasColNames());
  // A known kind with no creator registered gives null, which callers have to check for, while a
  // code outside the kinds raises, both here and when registering.
  EXPECT_EQ(CreateMatrixOfKind(mkDataSet), nullptr);  // registered by the data layer only
  EXPECT_EQ(MessageOf([] { CreateMatrixOfKind(7); }), "Método \"UserCreate\" não definido");
  EXPECT_THROW(RegisterMatrixKind(7, [] { return std::make_unique<TqxGeneral>(0, 0); }), ERangeError);
}
