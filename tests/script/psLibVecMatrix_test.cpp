// The vector and matrix script libraries called directly, the way the virtual machine calls
// them: who owns which vector after each call, and the kinds of the results. Expected values
// are hand arithmetic.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"
#include "OutPutClass.h"
#include "SysUtilsEx.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxExceptions.h"

namespace {

// An argument: a number or a variable (object and by-reference parameters).
using psLibArg = std::variant<double, TVariable*>;

// Plays the virtual machine's part: finds a method by class and name, lays out its stack and runs
// the handler. Objects travel as numeric handles kept by ObjectHandles, which is reached through
// static calls and not through the fixture, so each test ends the handles it made. FreeObject is
// used for objects the script owns, Invalidate for those that are local variables of the test.
// Checks then look at both sides: whether a handle is still valid, and what the C++ object behind
// it holds.
class psLibVecMatrix : public ::testing::Test {
protected:
  TLib Lib;
  void SetUp() override {
    Lib.RegisterLibrary(RegisterVectorLibrary);
    Lib.RegisterLibrary(RegisterMatrixLibrary);
  }
  // Calls method Name of the class ClassName on the object of Self with Args written in script
  // order; returns the pushed result cell of a function.
  TexeCell Call(const std::string& ClassName, bool IsFunction, const std::string& Name, std::uint32_t Self,
                std::vector<psLibArg> Args) {
    TpsClass* C = Lib.Classes.FindByClassName(ClassName);
    EXPECT_NE(C, nullptr) << ClassName;
    TFunctionList& L = IsFunction ? C->Functions : C->Procedures;
    const int I = L.IndexOf(Name);
    EXPECT_GE(I, 0) << Name;
    // The handle is carried as a double, which holds every 32-bit value exactly.
    TVariable SelfVar("", pvtObject, static_cast<double>(Self));
    TexeStack S;
    S.PushVariable(&SelfVar);
    // Self lies at the bottom and the arguments go on from last to first, so the first one ends on
    // top. For "SetRow" with {2, vector} the pushes are Self, vector, 2.
    for (auto It = Args.rbegin(); It != Args.rend(); ++It) {
      if (auto* V = std::get_if<TVariable*>(&*It)) S.PushVariable(*V);
      else S.PushReal(std::get<double>(*It));
    }
    L.GetItem(I)->Handler(Name, S);
    // Only a function leaves a result to pop; for a procedure an empty cell is returned.
    if (IsFunction) return S.Pop();
    return TexeCell{};
  }
  static psLibArg Obj(TVariable& V) { return &V; }
  static psLibArg Num(double X) { return X; }
  // An object result is a cell pointing to a variable that carries the handle; handle 0 is nil.
  static std::uint32_t HandleOfResult(const TexeCell& C) { return std::get<TVariable*>(C.Value)->Handle(); }
  static std::uint32_t NewMatrix(int R, int C) {
    return ObjectHandles::RegisterObject<TqxGeneral>(new TqxGeneral(R, C), TObjectOwnership::ScriptOwned);
  }
  static TqxGeneral* MatrixOf(std::uint32_t H) {
    // The cast is checked against the class description first and gives an untyped or base
    // pointer, hence the static_cast back.
    return static_cast<TqxGeneral*>(ObjectHandles::Cast(H, TScriptClassOf<TqxGeneral>::Desc()));
  }
};

TEST_F(psLibVecMatrix, AddTakesOverTheScriptsOwnVector) {
  const auto M = NewMatrix(0, 2);
  auto* V = new TqxDFVec(2);
  V->Set(1, 3);
  const auto HV = ObjectHandles::RegisterObject<TqxDFVec>(V, TObjectOwnership::ScriptOwned);
  TVariable Arg("", pvtObject, static_cast<double>(HV));
  Call("TqxGeneral", false, "Add", M, {Obj(Arg)});
  // The handle ends although the vector lives on: from here the matrix alone owns it, and a script
  // that kept the handle could otherwise free it a second time.
  EXPECT_FALSE(ObjectHandles::IsValid(HV));
  EXPECT_EQ(MatrixOf(M)->GetRow(1), V);  // the same vector, now the matrix's
  EXPECT_EQ(MatrixOf(M)->GetNRows(), 1);
  ObjectHandles::FreeObject(M);  // frees the row once (leak and double-free checks of ASan)
}

TEST_F(psLibVecMatrix, AddCopiesVectorsThatAreNotTheScripts) {
  const auto M = NewMatrix(0, 2);
  // A local variable of the test: if the matrix adopted it as a row, freeing the matrix would
  // delete memory that was never allocated with new.
  TqxDFVec Host(2);
  Host.Set(2, 5);
  const auto HH = ObjectHandles::RegisterObject<TqxDFVec>(&Host, TObjectOwnership::HostOwned);
  TVariable Arg("", pvtObject, static_cast<double>(HH));
  Call("TqxGeneral", false, "Add", M, {Obj(Arg)});
  // Changing the original after the call proves the copy: the matrix still reads 5 below.
  Host.Set(2, 7);
  EXPECT_TRUE(ObjectHandles::IsValid(HH));
  EXPECT_NE(MatrixOf(M)->GetRow(1), &Host);
  EXPECT_EQ(MatrixOf(M)->Get(1, 2), 5);

  // A row lent by another matrix is copied too, and outlives that matrix.
  const auto M2 = NewMatrix(1, 2);
  MatrixOf(M2)->Set(1, 1, 4);
  TexeCell Row = Call("TqxGeneral", true, "GetRow", M2, {Num(1)});
  const auto HR = HandleOfResult(Row);
  TVariable RowArg("", pvtObject, static_cast<double>(HR));
  Call("TqxGeneral", false, "Add", M, {Obj(RowArg)});
  // The lender goes first, so a row that was shared and not copied could no longer give the 4
  // expected in row 2.
  ObjectHandles::FreeObject(M2);
  EXPECT_FALSE(ObjectHandles::IsValid(HR));
  EXPECT_EQ(MatrixOf(M)->Get(2, 1), 4);
  // Invalidate ends the handle and leaves Host itself to the end of its scope.
  ObjectHandles::Invalidate(HH);
  ObjectHandles::FreeObject(M);
}

// The vector holds 2-byte integers, so it cannot become a row as it is. Its value arrives in the
// matrix through conversion, but for the script the effect is the same as for a vector taken over:
// the handle is finished.
TEST_F(psLibVecMatrix, AnotherKindIsConvertedAndItsHandleEnds) {
  const auto M = NewMatrix(0, 2);
  auto* V = new TqxSIVec(2);
  V->Set(1, 9);
  const auto HV = ObjectHandles::RegisterObject<TqxSIVec>(V, TObjectOwnership::ScriptOwned);
  TVariable Arg("", pvtObject, static_cast<double>(HV));
  Call("TqxGeneral", false, "Add", M, {Obj(Arg)});
  EXPECT_FALSE(ObjectHandles::IsValid(HV));
  EXPECT_EQ(MatrixOf(M)->Get(1, 1), 9);
  ObjectHandles::FreeObject(M);
}

TEST_F(psLibVecMatrix, WrongLengthLeavesTheVectorWithTheScript) {
  // Three columns against a vector of two elements: each of the three methods must refuse it
  // before taking ownership, or the script would lose a vector that no matrix holds.
  const auto M = NewMatrix(1, 3);
  const auto HV = ObjectHandles::RegisterObject<TqxDFVec>(new TqxDFVec(2), TObjectOwnership::ScriptOwned);
  TVariable Arg("", pvtObject, static_cast<double>(HV));
  for (const char* Name : {"Add", "Insert", "SetRow"}) {
    std::vector<psLibArg> Args;
    // "Insert" and "SetRow" take a row index before the vector; "Add" takes the vector alone.
    if (std::string(Name) != "Add") Args.push_back(Num(1));
    Args.push_back(Obj(Arg));
    EXPECT_THROW(Call("TqxGeneral", false, Name, M, std::move(Args)), Exception) << Name;
    EXPECT_TRUE(ObjectHandles::IsValid(HV)) << Name;
  }
  EXPECT_EQ(MatrixOf(M)->GetNRows(), 1);
  // Still the script's after three refusals, so it is freed here on its own.
  ObjectHandles::FreeObject(HV);
  ObjectHandles::FreeObject(M);
}

TEST_F(psLibVecMatrix, LentRowsEndWithTheirRow) {
  const auto M = NewMatrix(3, 2);
  const auto H1 = HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(1)}));
  EXPECT_EQ(HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(1)})), H1);  // one handle per row
  const auto H2 = HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(2)}));
  const auto H3 = HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(3)}));
  // Borrowed means that the matrix stays the owner; the handle only lends the row to the script.
  EXPECT_EQ(ObjectHandles::Find(H1)->Ownership, TObjectOwnership::Borrowed);

  // SetRow drops row 2: its handle ends; the new row is the script's vector itself.
  auto* V = new TqxDFVec(2);
  const auto HV = ObjectHandles::RegisterObject<TqxDFVec>(V, TObjectOwnership::ScriptOwned);
  TVariable Arg("", pvtObject, static_cast<double>(HV));
  Call("TqxGeneral", false, "SetRow", M, {Num(2), Obj(Arg)});
  EXPECT_FALSE(ObjectHandles::IsValid(H2));
  EXPECT_EQ(MatrixOf(M)->GetRow(2), V);

  // Giving a row back to its own place changes nothing.
  TVariable Back("", pvtObject, static_cast<double>(H1));
  // Treated as an ordinary replacement, this would free the very vector being put in. The handle
  // staying valid shows that the row was kept.
  Call("TqxGeneral", false, "SetRow", M, {Num(1), Obj(Back)});
  EXPECT_TRUE(ObjectHandles::IsValid(H1));

  // Row 3 moves up to place 2, yet its handle stays valid: a handle follows the vector, not the
  // row number.
  Call("TqxGeneral", false, "Delete", M, {Num(1)});
  EXPECT_FALSE(ObjectHandles::IsValid(H1));
  EXPECT_TRUE(ObjectHandles::IsValid(H3));
  ObjectHandles::FreeObject(M);
  EXPECT_FALSE(ObjectHandles::IsValid(H3));
}

// The source holds 7, -1, 9. "CopyEx" from 2 with a count of 5 runs past the end and still gives a
// vector, while a start of 0 gives nil, as indexes begin at 1. "Accum" and "Inv" answer with
// 8-byte reals even for an integer source; the other results keep the source's kind.
TEST_F(psLibVecMatrix, ResultsKeepTheirRunTimeKind) {
  auto* V = new TqxSIVec(3);
  V->Set(1, 7);
  V->Set(2, -1);
  V->Set(3, 9);
  const auto HV = ObjectHandles::RegisterObject<TqxSIVec>(V, TObjectOwnership::ScriptOwned);
  struct Row {
    const char* Method;
    std::vector<double> Args;
    TClassRef Kind;  // nullptr: nil
  } Rows[] = {
      {"Copy", {}, TScriptClassOf<TqxSIVec>::Desc()},
      {"CopyEx", {2, 5}, TScriptClassOf<TqxSIVec>::Desc()},
      {"CopyEx", {0, 3}, nullptr},
      {"FindGT", {0}, TScriptClassOf<TqxSIVec>::Desc()},
      {"Accum", {1}, TScriptClassOf<TqxDFVec>::Desc()},
      {"Inv", {1}, TScriptClassOf<TqxDFVec>::Desc()},
  };
  for (const auto& R : Rows) {
    std::vector<psLibArg> Args;
    for (double A : R.Args) Args.push_back(Num(A));
    const auto H = HandleOfResult(Call("TqxSIVec", true, R.Method, HV, std::move(Args)));
    // For nil there is no handle to inspect or free, so the round ends here.
    if (!R.Kind) {
      EXPECT_EQ(H, 0u) << R.Method;
      continue;
    }
    ASSERT_TRUE(ObjectHandles::IsValid(H)) << R.Method;
    EXPECT_EQ(ObjectHandles::Find(H)->Cls, R.Kind) << R.Method;
    // A result is a new object belonging to the script, so each round frees its own.
    EXPECT_EQ(ObjectHandles::Find(H)->Ownership, TObjectOwnership::ScriptOwned) << R.Method;
    ObjectHandles::FreeObject(H);
  }
  // Sorting in place returns the vector itself.
  EXPECT_EQ(HandleOfResult(Call("TqxSIVec", true, "Sort", HV, {Num(0), Num(1)})), HV);
  // "Sort" was given 0 for NewVec and 1 for Order, so V itself is rearranged and no second vector
  // exists to be freed.
  EXPECT_EQ(V->Get(1), -1);  // ascending: -1, 7, 9
  ObjectHandles::FreeObject(HV);
}

TEST_F(psLibVecMatrix, ProductsGiveTheirCodeAndNilOnMismatch) {
  // [[1,2,3],[4,5,6]] times [[1,0],[0,1],[1,1]] = [[4,5],[10,11]] (by hand).
  const auto A = NewMatrix(2, 3);
  const auto B = NewMatrix(3, 2);
  // The arrays count from 0 and the matrices from 1, hence the I - 1 and J - 1 in the loops.
  const double AV[2][3] = {{1, 2, 3}, {4, 5, 6}};
  const double BV[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (int I = 1; I <= 2; ++I)
    for (int J = 1; J <= 3; ++J) MatrixOf(A)->Set(I, J, AV[I - 1][J - 1]);
  for (int I = 1; I <= 3; ++I)
    for (int J = 1; J <= 2; ++J) MatrixOf(B)->Set(I, J, BV[I - 1][J - 1]);
  TVariable BArg("", pvtObject, static_cast<double>(B));
  // Starts at 7, a value that is neither result code, so the 0 expected after the product proves
  // that the handler wrote it.
  TVariable Err("", pvtInteger, 7.0);
  const auto P = HandleOfResult(Call("TqxGeneral", true, "Mult", A, {Obj(BArg), Obj(Err)}));
  EXPECT_EQ(std::get<double>(Err.Value), 0);
  // 1*1 + 2*0 + 3*1 = 4; in the same way the last cell is 4*0 + 5*1 + 6*1 = 11.
  EXPECT_EQ(MatrixOf(P)->Get(1, 1), 4);
  EXPECT_EQ(MatrixOf(P)->Get(1, 2), 5);
  EXPECT_EQ(MatrixOf(P)->Get(2, 1), 10);
  EXPECT_EQ(MatrixOf(P)->Get(2, 2), 11);
  // A times itself does not fit, with 3 columns against 2 rows: the answer is nil with code 501,
  // not an exception.
  TVariable AArg("", pvtObject, static_cast<double>(A));
  EXPECT_EQ(HandleOfResult(Call("TqxGeneral", true, "Mult", A, {Obj(AArg), Obj(Err)})), 0u);
  EXPECT_EQ(std::get<double>(Err.Value), 501);
  // Here the row counts differ, 2 in A and 3 in B, and the outcome is the same pair of nil and
  // 501.
  EXPECT_EQ(HandleOfResult(Call("TqxGeneral", true, "HorKronecker", A, {Obj(BArg), Obj(Err)})), 0u);
  EXPECT_EQ(std::get<double>(Err.Value), 501);
  for (auto H : {A, B, P}) ObjectHandles::FreeObject(H);
}

TEST_F(psLibVecMatrix, LentRowsKeepTheirLength) {
  const auto M = NewMatrix(2, 2);
  const auto HR = HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(1)}));
  // All rows of a matrix share its column count, so a call that would change the length of a lent
  // row is refused.
  EXPECT_THROW(Call("TqxDFVec", false, "SetLen", HR, {Num(1)}), Exception);
  EXPECT_THROW(Call("TqxDFVec", false, "Add", HR, {Num(1)}), Exception);
  EXPECT_THROW(Call("TqxDFVec", false, "Delete", HR, {Num(1), Num(1)}), Exception);
  // The write goes through the lent handle and is read back from the matrix as cell (1, 2), so
  // both name one vector and not a copy.
  Call("TqxDFVec", false, "Set", HR, {Num(2), Num(3)});  // values may change
  EXPECT_EQ(MatrixOf(M)->GetRow(1)->GetLen(), 2);
  EXPECT_EQ(MatrixOf(M)->Get(1, 2), 3);
  ObjectHandles::FreeObject(M);
}

TEST_F(psLibVecMatrix, RowDroppedBehindTheScriptsBackIsNotUsed) {
  const auto M = NewMatrix(2, 2);
  const auto H1 = HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(1)}));
  const auto H2 = HandleOfResult(Call("TqxGeneral", true, "GetRow", M, {Num(2)}));
  // Called on the C++ object, so the library has no chance to end the handle at this moment. It
  // has to notice at the next use that the row is gone, and that use throws and ends the handle.
  MatrixOf(M)->Delete(1);  // the host, not through the library: row 1 is freed
  EXPECT_THROW(Call("TqxDFVec", true, "Get", H1, {Num(1)}), Exception);
  EXPECT_FALSE(ObjectHandles::IsValid(H1));
  const auto Other = NewMatrix(0, 2);
  // After the first deletion the former row 2 stands at place 1, so this frees the row that H2
  // names.
  MatrixOf(M)->Delete(1);
  TVariable Arg("", pvtObject, static_cast<double>(H2));
  // The same check must hold when the stale row comes as an argument and not as Self; nothing may
  // be added to Other.
  EXPECT_THROW(Call("TqxGeneral", false, "Add", Other, {Obj(Arg)}), Exception);
  EXPECT_EQ(MatrixOf(Other)->GetNRows(), 0);
  ObjectHandles::FreeObject(Other);
  ObjectHandles::FreeObject(M);
}

TEST_F(psLibVecMatrix, HostMatrixCountsStayWithTheRowsHeld) {
  TqxGeneral Host(2, 2);
  const auto H = ObjectHandles::RegisterObject<TqxGeneral>(&Host, TObjectOwnership::HostOwned);
  // Code of the host may walk this matrix by its counts, so a script may not set them apart from
  // the 2 rows and 2 columns really held.
  EXPECT_THROW(Call("TqxGeneral", false, "SetNRows", H, {Num(5)}), Exception);
  EXPECT_THROW(Call("TqxGeneral", false, "SetNCols", H, {Num(1)}), Exception);
  Call("TqxGeneral", false, "SetNRows", H, {Num(200000000)});  // ignored, as for any matrix
  Call("TqxGeneral", false, "SetNRows", H, {Num(2)});
  EXPECT_EQ(Host.GetNRows(), 2);
  EXPECT_EQ(Host.GetNCols(), 2);
  EXPECT_TRUE(Host.StoredShapeIsValid());
  // The script's own matrix may disagree for a while; its methods then refuse it.
  const auto M = NewMatrix(2, 2);
  // Accepted, since the script owns this matrix, but the count now says 5 with 2 rows held. "Get"
  // refuses to work until the count is back at 2.
  Call("TqxGeneral", false, "SetNRows", M, {Num(5)});
  EXPECT_THROW(Call("TqxGeneral", true, "Get", M, {Num(1), Num(1)}), Exception);
  Call("TqxGeneral", false, "SetNRows", M, {Num(2)});
  EXPECT_EQ(std::get<double>(Call("TqxGeneral", true, "Get", M, {Num(1), Num(1)}).Value), 0);
  ObjectHandles::Invalidate(H);
  ObjectHandles::FreeObject(M);
}

TEST_F(psLibVecMatrix, PrintAppendsThePrintedLinesAsTheyAre) {
  for (TOutPutKind Kind : {okText, okHTML}) {
    TOutPut Out(Kind, "documento_de_teste");  // named: no file is reserved or written
    // A line already in the output shows that printing appends and does not start the document
    // afresh.
    Out.Lines.Add("antes");
    const auto HO = ObjectHandles::RegisterObject<TOutPut>(&Out, TObjectOwnership::HostOwned);
    TVariable OutArg("", pvtObject, static_cast<double>(HO));

    auto* V = new TqxDFVec(2);
    V->Set(1, 1.5);
    const auto HV = ObjectHandles::RegisterObject<TqxDFVec>(V, TObjectOwnership::ScriptOwned);
    const auto M = NewMatrix(1, 2);
    std::vector<std::string> Expected{"antes"};
    // The expected lines come from the objects' own Print, called in the same order, so the test
    // follows the format of those methods and checks only that the library passes the lines on
    // unchanged, for text and HTML alike.
    V->Print(Expected);
    MatrixOf(M)->Print(Expected);

    Call("TqxDFVec", false, "Print", HV, {Obj(OutArg)});
    Call("TqxGeneral", false, "Print", M, {Obj(OutArg)});
    // The assertion stops the test on another count, so the loop cannot index past Expected.
    ASSERT_EQ(Out.Lines.Count(), static_cast<int>(Expected.size()));
    for (int I = 0; I < Out.Lines.Count(); ++I) EXPECT_EQ(Out.Lines.Get(I), Expected[static_cast<std::size_t>(I)]) << I;
    // Out goes out of scope at the end of each round, so its handle must end first.
    ObjectHandles::Invalidate(HO);
    ObjectHandles::FreeObject(HV);
    ObjectHandles::FreeObject(M);
  }
}

TEST_F(psLibVecMatrix, SavedMatrixLoadsAsANewMatrix) {
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "qx_libmatrix_file";
  std::filesystem::create_directories(Dir);
  const auto M = NewMatrix(2, 3);
  // The last cell of a matrix that is not square, so swapped dimensions would show; 6.25 has an
  // exact binary form and can be compared with equality.
  MatrixOf(M)->Set(2, 3, 6.25);
  MatrixOf(M)->SetMLab("rótulo");
  TVariable Name("", pvtString, (Dir / "m").string());
  TexeStack S;
  TVariable SelfVar("", pvtObject, static_cast<double>(M));
  // Call passes only numbers and variables, so text arguments need this helper. The stack is
  // cleared at its start and not at its end, which leaves a function's result on top for the
  // caller.
  auto CallWithText = [&](bool IsFunction, const std::string& Method, const std::string& Text) {
    TFunctionList& L = IsFunction ? Lib.Classes.FindByClassName("TqxGeneral")->Functions
                                  : Lib.Classes.FindByClassName("TqxGeneral")->Procedures;
    S.Clear();
    S.PushVariable(&SelfVar);
    S.PushString(Text);
    L.GetItem(L.IndexOf(Method))->Handler(Method, S);
  };
  CallWithText(false, "SaveToFile", (Dir / "m").string());  // ".mat" added
  ASSERT_TRUE(std::filesystem::exists(Dir / "m.mat"));
  CallWithText(true, "LoadFromFile", (Dir / "m.mat").string());
  const auto L = std::get<TVariable*>(S.Top().Value)->Handle();
  // Loading is called on M but must not fill M; were the two handles the same, the clean-up below
  // would free one object twice.
  ASSERT_NE(L, M);
  EXPECT_EQ(MatrixOf(L)->GetNRows(), 2);
  EXPECT_EQ(MatrixOf(L)->GetNCols(), 3);
  EXPECT_EQ(MatrixOf(L)->Get(2, 3), 6.25);
  EXPECT_EQ(MatrixOf(L)->GetMLab(), "rótulo");
  EXPECT_EQ(ObjectHandles::Find(L)->Ownership, TObjectOwnership::ScriptOwned);
  const std::string Missing = (Dir / "nada.mat").string();
  try {
    CallWithText(true, "LoadFromFile", Missing);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    // The message names the file after a "\r\n", exactly as the script passed it.
    EXPECT_EQ(E.Message(), "Erro de leitura do arquivo: \r\n" + Missing);
  }
  S.Clear();
  ObjectHandles::FreeObject(L);
  ObjectHandles::FreeObject(M);
  std::filesystem::remove_all(Dir);
}

// SetAsString takes a number (a fraction too) or the mark of a missing one; other text, a decimal
// comma among it, is refused as StrToFloat refuses it. A factor column of a data set takes any
// text as a level. Values by hand.
TEST_F(psLibVecMatrix, SetAsStringRefusesWhatIsNoNumber) {
  // One row with two columns: 1 is numeric and 2 a factor. The data set is registered under the
  // class TqxGeneral, so the script reaches it through the plain matrix methods.
  TqxDataSet D("dados");
  D.AppendCol(std::make_unique<TqxNumeric>("x", "", 10, 2));
  D.AppendCol(std::make_unique<TqxQualitative>("g", "", 8));
  D.SetRowCount(1);
  const auto H = ObjectHandles::RegisterObject<TqxGeneral>(&D, TObjectOwnership::HostOwned);
  TVariable SelfVar("", pvtObject, static_cast<double>(H));
  TexeStack S;
  auto SetAsString = [&](int Col, const std::string& Text) {
    // The stack is cleared on each call because a refused text leaves the handler by an exception,
    // with whatever it had not yet popped still there.
    S.Clear();
    S.PushVariable(&SelfVar);
    S.PushString(Text);  // parameters from the last: Text, Col, Row
    S.PushReal(Col);
    S.PushReal(1);
    TFunctionList& L = Lib.Classes.FindByClassName("TqxGeneral")->Procedures;
    L.GetItem(L.IndexOf("SetAsString"))->Handler("SetAsString", S);
  };
  struct Case {
    std::string Text;
    double Value;  // MissValue for the missing marks
  };
  // Blanks around the text are accepted and a fraction is divided out: " 3/4 " gives 0.75. The
  // last entry leaves the cell at MissValue, which the refusals below rely on as the value that
  // must stay.
  const Case Taken[] = {{"2.5", 2.5}, {" 3/4 ", 0.75}, {"-1E3", -1000}, {"", MissValue}, {".", MissValue}, {"-", MissValue}};
  for (const Case& C : Taken) {
    EXPECT_NO_THROW(SetAsString(1, C.Text)) << C.Text;
    EXPECT_EQ(D.Get(1, 1), C.Value) << C.Text;
  }
  // "1.5x" and "3/x" begin like numbers: the whole text has to be one, and a valid start is not
  // enough.
  for (const std::string Text : {"2,5", "abc", "1.5x", "3/x"}) {
    try {
      SetAsString(1, Text);
      ADD_FAILURE() << "no error for " << Text;
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), "'" + Text + "' não é um valor de ponto flutuante válido");
    }
    EXPECT_EQ(D.Get(1, 1), MissValue) << "left as it was";
  }
  EXPECT_NO_THROW(SetAsString(2, "2,5"));
  // The text comes back padded to the column, so the blanks are trimmed before comparing.
  EXPECT_EQ(TrimBlanks(D.GetAsString(1, 2)), "2,5");  // the level, in the column's width
  S.Clear();
  // D is a local variable, so only its handle is ended here.
  ObjectHandles::Invalidate(H);
}

}  // namespace
