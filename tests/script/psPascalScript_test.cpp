// The script front end and compiler: emitted code, error limits, host variables, libraries and
// the global objects store. Expected instruction lists and values are derived by hand from the
// language rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Lib_GlobalObjects.h"
#include "MessageManager.h"
#include "psPascalScript.h"
#include "qxExceptions.h"

using namespace psCORE;

namespace {

// The listing of the program: mnemonic, operand 1, operand 2, result name ("-" when none).
std::vector<std::string> psPSListing(TPascalScript& PS) {
  std::vector<std::string> Out;
  // An empty operand still leaves its separating space, so an assignment from @@2 to X lists as
  // ":= @@2  X" with two spaces. Expected strings elsewhere depend on that exact spacing.
  for (int I = 0; I < PS.Code().Count(); ++I) {
    const TLineCode& L = PS.Code().GetInstruction(I);
    std::string M;
    TByteCode::Mnemonic(L.Op, M);
    // A jump shows its target as an instruction index, so "GOTO 1" leads to the second entry of
    // the listing. HALT, NOP and RETURN stay bare mnemonics; anything else gets its operands and a
    // result.
    if (L.Op == opGOTO) M += " " + std::to_string(L.IOp1);
    else if (L.Op != opHALT && L.Op != opNOP && L.Op != opRETURN)
      M += " " + L.Operand1 + " " + L.Operand2 + " " + (L.Result ? L.Result->Name : std::string("-"));
    Out.push_back(M);
  }
  return Out;
}

// Adds one library function whose result gives away the order of its arguments: Pair(1, 2) is 12,
// while swapped arguments would give 21. It fills whatever TLib it is given, so it serves both as
// a registration callback and for a library built by hand.
void psPSLib(TLib& L) {
  L.Functions.AddFunction("Pair", "", "", {pvtReal, pvtReal}, {}, {}, pvtReal, nullptr,
                          [](const std::string&, TexeStack& S) { ReturnReal(S, 10 * GetRealParam(S, 1) + GetRealParam(S, 2)); });
}

TEST(psPascalScript, EmptyProgramIsAJumpAndAHalt) {
  TPascalScript PS;
  PS.Scanner().SetSource({"BEGIN END."});
  ASSERT_TRUE(PS.Compile());
  EXPECT_EQ(psPSListing(PS), (std::vector<std::string>{"GOTO 1", "HALT"}));
}

// No source is ever set here, which is why the message carries position 0, 0 instead of a place in
// a line.
TEST(psPascalScript, EmptySourceWantsBegin) {
  TPascalScript PS;
  EXPECT_FALSE(PS.Compile());
  EXPECT_EQ(PS.Errors, (std::vector<std::string>{"(Lin: 0  Col: 0)  \"BEGIN\" esperado"}));
}

TEST(psPascalScript, ExpressionCodeFollowsPrecedence) {
  TPascalScript PS;
  PS.Scanner().SetSource({"VAR x: INTEGER;", "BEGIN x := 1 + 2 * 3 END."});
  ASSERT_TRUE(PS.Compile());
  // "*" first into the first temporary, then "+" into the second, then the assignment.
  EXPECT_EQ(psPSListing(PS), (std::vector<std::string>{"GOTO 1", "* 2 3 @@1", "+ 1 @@1 @@2", ":= @@2  X", "HALT"}));
  // With the option on, the addition writes straight into X, so the second temporary and the
  // separate assignment both disappear. The source is not set again: compiling anew replaces the
  // earlier listing.
  PS.OptimizeCode = true;
  ASSERT_TRUE(PS.Compile());
  EXPECT_EQ(psPSListing(PS), (std::vector<std::string>{"GOTO 1", "* 2 3 @@1", "+ 1 @@1 X", "HALT"}));
}

TEST(psPascalScript, LibraryArgumentsArePushedLastFirst) {
  TPascalScript PS;
  PS.RegisterLibrary(psPSLib);
  PS.Scanner().SetSource({"VAR a, b, r: REAL;", "BEGIN a := 1; b := 2; r := Pair(a, b) END."});
  ASSERT_TRUE(PS.Compile());
  const auto L = psPSListing(PS);
  // The eight entries are the opening GOTO, two assignments, two pushes, the call, the assignment
  // to r and HALT, so the call sequence starts at index 3.
  ASSERT_EQ(L.size(), 8u);
  EXPECT_EQ(L[3], "ADD PAR B  -");
  EXPECT_EQ(L[4], "ADD PAR A  -");
  EXPECT_EQ(L[5], "CALL Pair F @@1");
  PS.Run();
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("R")->Value), 12.0);  // 10 * 1 + 2
}

TEST(psPascalScript, TheHundredAndFirstErrorIsNotRecorded) {
  std::vector<std::string> Src{"BEGIN"};
  for (int I = 0; I < 101; ++I) Src.push_back("  z := 1;");
  Src.push_back("END.");
  TPascalScript PS;
  PS.Scanner().SetSource(Src);
  EXPECT_FALSE(PS.Compile());
  ASSERT_EQ(PS.Errors.size(), 100u);
  EXPECT_EQ(PS.Errors.back(), "(Lin: 101  Col: 1)  Variável desconhecida: Z");
}

TEST(psPascalScript, HostVariableSurvivesRecompilation) {
  TPascalScript PS;
  // The variable is put in the table by the host before any source exists. Scripts find it
  // whatever the case, as the source writes "host" and the lookup below asks for "HOST".
  PS.GetSymbolTable().AddVariable(std::make_unique<TVariable>("Host", pvtReal, TVariableValue{2.5}, nullptr, true));
  PS.Scanner().SetSource({"VAR mine: REAL;", "BEGIN mine := host * 2 END."});
  PS.Run();  // compiles first
  EXPECT_TRUE(PS.Compiled);
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("MINE")->Value), 5.0);
  // Compiling again without running separates the two kinds of variable: the host's keeps 2.5,
  // while MINE drops from 5 back to 0 because its declaration is processed anew.
  ASSERT_TRUE(PS.Compile());
  TVariable* H = PS.GetSymbolTable().Find("HOST");
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->Kind, pvtReal);
  EXPECT_EQ(std::get<double>(H->Value), 2.5);
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("MINE")->Value), 0.0);  // declared again
}

TEST(psPascalScript, NewSourceIsCompiledBeforeTheNextRun) {
  TPascalScript PS;
  PS.Scanner().SetSource({"VAR a: INTEGER;", "BEGIN a := 1 END."});
  ASSERT_TRUE(PS.Compile());
  PS.Scanner().SetSource({"VAR a: INTEGER;", "BEGIN a := 2 END."});
  // Setting a source already withdraws the compiled state. Without that, Run would execute the old
  // program and leave 1 in A.
  EXPECT_FALSE(PS.Compiled);
  PS.Run();
  // An INTEGER variable also holds its value as a double, so std::get must ask for double; naming
  // another alternative would throw.
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("A")->Value), 2.0);
}

TEST(psPascalScript, ProgramWithMessagesNeverRuns) {
  // The statement after the error would be compiled after recovery; nothing may run.
  TPascalScript PS;
  PS.Scanner().SetSource({"VAR a: INTEGER;", "BEGIN a := 7; q := 1; a := 8 END."});
  // Run compiles first and returns without throwing when that fails; the messages are left in
  // Errors. A keeps its initial 0, so not even the valid assignment of 7 ahead of the error has
  // taken effect.
  PS.Run();
  EXPECT_FALSE(PS.Compiled);
  EXPECT_EQ(PS.Errors.size(), 1u);
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("A")->Value), 0.0);
}

TEST(psPascalScript, UseLibraryKeepsTheFirstAdopted) {
  // Only First knows Pair. If the second call replaced the library, the script would fail to
  // compile instead of giving 10 * 3 + 4 = 34. Both libraries are declared before PS and so
  // outlive it, which matters because PS refers to First itself, as the address comparison shows.
  TLib First, Second;
  psPSLib(First);
  TPascalScript PS;
  PS.UseLibrary(&First);
  PS.UseLibrary(&Second);
  EXPECT_EQ(&PS.Lib(), &First);
  PS.Scanner().SetSource({"VAR r: REAL;", "BEGIN r := Pair(3, 4) END."});
  PS.Run();
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("R")->Value), 34.0);
}

TEST(psPascalScript, MethodCallPushesTheObjectFirst) {
  TGlobalObjects Store;
  TPascalScript PS;
  PS.SetGlobalObjects(&Store);
  PS.Scanner().SetSource({"VAR n: INTEGER; b: BOOLEAN;", "BEGIN b := GlobalObjects.Exists('x') END."});
  ASSERT_TRUE(PS.Compile()) << (PS.Errors.empty() ? "" : PS.Errors[0]);
  const auto L = psPSListing(PS);
  ASSERT_GE(L.size(), 4u);
  // Index 0 is the opening GOTO. The receiver goes onto the stack ahead of the argument, and the
  // call names the method with its class in front.
  EXPECT_EQ(L[1], "ADD PAR GlobalObjects  -");
  EXPECT_EQ(L[2], "ADD PAR x  -");
  EXPECT_EQ(L[3], "CALL TGlobalObjects.Exists F @@1");
}

class psPSListener : public IMessageListener {
public:
  std::vector<std::string> Log;
  bool ReceiveMessage(TadvMessage& Msg) override {
    // Whatever is not Change is logged as GO_CLOSE_DIALOG, which is right only while the listener
    // is subscribed to just these two messages. A further subscription would need its own branch.
    Log.push_back(Msg.Id() == GlobalObjectsMessages().Change ? "GO_CHANGE" : "GO_CLOSE_DIALOG");
    return true;
  }
};

struct psPSThing {
  int Dummy = 0;
};

}  // namespace

// The macro is used at global scope, so the unnamed namespace is closed before it and opened again
// after it. Both blocks are the same namespace within one translation unit, so psPSThing stays
// reachable by its plain name.
QX_SCRIPT_CLASS(psPSThing, void, TObjectClass())

namespace {

TEST(psGlobalObjects, UniqueNamesAndMessages) {
  psPSListener L;
  GetMessageManager().Subscribe(GlobalObjectsMessages().Change, L);
  GetMessageManager().Subscribe(GlobalObjectsMessages().CloseDialog, L);
  {
    TGlobalObjects Store;
    psPSThing A;
    const auto H = ObjectHandles::RegisterObject(&A, TObjectOwnership::HostOwned);
    EXPECT_EQ(Store.Add("X", H), "X");
    EXPECT_EQ(Store.Add("X", H), "X1");
    // Names are compared without regard to case but keep the spelling given: "x" clashes with "X",
    // "x1" clashes with "X1", and so "x2" is the first free name. The same handle may be stored
    // under several names.
    EXPECT_EQ(Store.Add("x", H), "x2");
    EXPECT_EQ(L.Log.size(), 3u);
    Store.Remove("nada");
    EXPECT_EQ(L.Log.size(), 3u);  // nothing there, nothing said
    try {
      Store.Get("nada");
      // Reached only if Get returns normally; without it a missing exception would pass unnoticed.
      ADD_FAILURE();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Variável desconhecida: nada");
    }
    // Not the script's: it stays with its owner.
    EXPECT_THROW(Store.RemoveAndFree("X"), Exception);
    EXPECT_TRUE(ObjectHandles::IsValid(H));
    Store.Clear();
    EXPECT_EQ(Store.Count(), 0);
    // Clear drops the entries but does not free a host-owned object, so its handle outlives them.
    EXPECT_TRUE(ObjectHandles::IsValid(H));
    Store.Clear();  // empty, still announced
    // Emptying the log last leaves only what the store's destructor sends at the closing brace:
    // first the request to close the dialog, then the change. The listener is declared outside the
    // block so that it is still there to receive them.
    L.Log.clear();
    ObjectHandles::Invalidate(H);
  }
  EXPECT_EQ(L.Log, (std::vector<std::string>{"GO_CLOSE_DIALOG", "GO_CHANGE"}));
}

TEST(psGlobalObjects, ScriptsCountAddAndFreeTheirObjects) {
  TGlobalObjects Store;
  psPSThing Host;
  const auto HostHandle = ObjectHandles::RegisterObject(&Host, TObjectOwnership::HostOwned);
  Store.Add("h", HostHandle);
  // The heap object is handed over with its handle: ScriptOwned lets RemoveAndFree destroy it, so
  // there is no delete here.
  const auto Mine = ObjectHandles::RegisterObject(new psPSThing, TObjectOwnership::ScriptOwned);
  Store.Add("m", Mine);
  TPascalScript PS;
  PS.SetGlobalObjects(&Store);
  PS.Scanner().SetSource({"VAR n, k: INTEGER; o: OBJECT; s: STRING;",
                          "BEGIN",
                          "  n := GlobalObjects.Count;",
                          "  o := GlobalObjects.Get('h');",
                          "  s := GlobalObjects.Add('h', o);",
                          "  GlobalObjects.RemoveAndFree('m');",
                          "  k := GlobalObjects.Count",
                          "END."});
  PS.Run();
  ASSERT_TRUE(PS.Compiled) << (PS.Errors.empty() ? "" : PS.Errors[0]);
  // The count starts at 2 with h and m, rises to 3 when the second "h" is stored as h1, and is
  // back at 2 once m is freed.
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("N")->Value), 2.0);
  EXPECT_EQ(std::get<std::string>(PS.GetSymbolTable().Find("S")->Value), "h1");
  EXPECT_EQ(std::get<double>(PS.GetSymbolTable().Find("K")->Value), 2.0);  // h, h1
  EXPECT_FALSE(ObjectHandles::IsValid(Mine));
  // Freeing the host's object is refused with a run-time error.
  PS.Scanner().SetSource({"BEGIN GlobalObjects.RemoveAndFree('h') END."});
  EXPECT_THROW(PS.Run(), Exception);
  EXPECT_TRUE(ObjectHandles::IsValid(HostHandle));
  // The handle refers to a local variable, so it is withdrawn before that variable goes out of
  // scope.
  ObjectHandles::Invalidate(HostHandle);
}

TEST(psGlobalObjects, OnlyAStoreIsAccepted) {
  psPSThing T;
  const auto H = ObjectHandles::RegisterObject(&T, TObjectOwnership::HostOwned);
  TPascalScript PS;
  try {
    // The handle is valid but refers to a psPSThing, so the refusal rests on the object's type and
    // comes at once, before any script is compiled.
    PS.SetGlobalObjectsHandle(H);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Objeto não é do tipo TGlobalObjects");
  }
  ObjectHandles::Invalidate(H);
}

}  // namespace

namespace {

// Hostile sources end in messages, never in a crash or a hang.
TEST(psPascalScript, BadSourcesCompileOrReport) {
  // The length is given because construction from a plain literal would stop at the NUL and keep
  // only "BEGIN". The count is 5 letters, the NUL, a space and the 4 characters of "END.".
  const std::string Nul("BEGIN\0 END.", 11);
  const std::vector<std::vector<std::string>> Sources{
      {"VAR s: STRING;", std::string("BEGIN s := 'a\0b' END."), "END."},
      {Nul},
      {std::string(100000, 'a')},
      {std::string(100000, '?')},
      {"VAR x: INTEGER; BEGIN x := " + std::string(50000, '(') + "1" + std::string(50000, ')') + " END."},
      {std::string(100000, '{')},
  };
  for (const auto& Src : Sources) {
    TPascalScript PS;
    std::vector<std::string> Lex;
    // The scanner's messages go into a list of their own, apart from the compiler's, and each list
    // is held to 100 entries. The result of Compile is ignored since either outcome is acceptable.
    PS.Scanner().Errors = &Lex;
    PS.Scanner().SetSource(Src);
    PS.Compile();
    EXPECT_LE(Lex.size(), 100u);
    EXPECT_LE(PS.Errors.size(), 100u);
  }
}

TEST(psPascalScript, SourceTextIsUtf8OrWindows1252) {
  // "ação" in Windows-1252 bytes, CR LF, a lone CR and a last line without an end.
  const auto Lines = SplitScriptSource(std::string("a\xe7\xe3o\r\nb\rc\nd"));
  // The byte E7 would open a three-byte UTF-8 sequence, but E3 cannot continue it, so the text is
  // not valid UTF-8 and is read as Windows-1252.
  EXPECT_EQ(Lines, (std::vector<std::string>{"ação", "b", "c", "d"}));
  // A final line end closes the last line and does not add an empty one after it.
  EXPECT_EQ(SplitScriptSource("ação\n"), (std::vector<std::string>{"ação"}));
}

}  // namespace

namespace {

struct psPSPair {
  double A = 0;
  std::string B;
};

}  // namespace

QX_SCRIPT_CLASS(psPSPair, void, TObjectClass())

namespace {

// Describes psPSPair to scripts: a constructor taking a real and a string, and one method, Text.
// The two kinds given to the base class must agree in number and order with the parameters
// CreateObject reads.
class psPSPairClass : public TpsClass {
public:
  explicit psPSPairClass(const TClassList& L)
      : TpsClass(TScriptClassOf<psPSPair>::Desc(), nullptr, "", "", {pvtReal, pvtString}, {nullptr, nullptr},
                 {false, false}, true, L) {}
  std::uint32_t CreateObject(TexeStack& S) override {
    auto* P = new psPSPair;
    P->A = GetRealParam(S, 1);
    P->B = GetStringParam(S, 2);
    // Registering as ScriptOwned passes the new object on; only the handle goes back to the
    // caller.
    return ObjectHandles::RegisterObject(P, TObjectOwnership::ScriptOwned);
  }
  void AddMethods() override {
    Functions.AddFunction("Text", "", "", {}, {}, {}, pvtString, nullptr, [](const std::string&, TexeStack& S) {
      // Text takes no arguments, so the object it was called on is all it reads from the stack.
      // For 1.5 and "x" it returns "1.5x".
      const psPSPair* P = GetSelfObject<psPSPair>(S);
      ReturnString(S, TVirtualMachine::NumberText(P->A) + P->B);
    });
  }
};

TEST(psPascalScript, ConstructorArgumentsFollowTheClassName) {
  TPascalScript PS;
  PS.RegisterLibrary([](TLib& L) { L.Classes.AddClass(std::make_unique<psPSPairClass>(L.Classes)); });
  PS.Scanner().SetSource({"VAR p: OBJECT; s: STRING;", "BEGIN p := CREATEOBJECT(psPSPair, 1.5, 'x'); s := p.Text END."});
  PS.Run();
  ASSERT_TRUE(PS.Compiled) << (PS.Errors.empty() ? "" : PS.Errors[0]);
  const auto L = psPSListing(PS);
  // The second argument is pushed first, so that the first is parameter 1.
  EXPECT_EQ(L[1], "ADD PAR x  -");
  EXPECT_EQ(L[2], "ADD PAR 1.5  -");
  // The creation stores into P directly, with no temporary and no assignment after it.
  EXPECT_EQ(L[3], "CO PSPSPAIR  P");
  EXPECT_EQ(std::get<std::string>(PS.GetSymbolTable().Find("S")->Value), "1.5x");
  // Without the arguments: the ")" at column 33 stands where the "," should be.
  PS.Scanner().SetSource({"VAR p: OBJECT;", "BEGIN p := CREATEOBJECT(psPSPair) END."});
  EXPECT_FALSE(PS.Compile());
  ASSERT_EQ(PS.Errors.size(), 1u);
  EXPECT_EQ(PS.Errors[0], "(Lin: 2  Col: 33)  \",\" esperada. O construtor da classe psPSPair possui 2 parâmetro(s)");
}

}  // namespace

namespace {

// Token soup from the language's own words: every compilation ends (with or without messages),
// and what compiles runs under a bounded pump.
TEST(psPascalScript, RandomTokenSoupNeverCrashes) {
  const std::vector<std::string> Words{
      "BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "DO", "FOR", "TO", "DOWNTO", "STEP", "NOT", "AND", "OR",
      "DIV", "MOD", "EXIT", "CREATEOBJECT", "VAR", "PROCEDURE", "FUNCTION", "PROGRAM", "INTEGER", "REAL",
      "STRING", "BOOLEAN", "OBJECT", "a", "b", "p", "f", "g", "o", "x", "RESULT", ":=", ";", ":", ",", ".", "(",
      ")", "+", "-", "*", "/", "=", "<>", "<", ">=", "1", "2.5", "'s'", "#65", "GlobalObjects", "Count", "Add",
      "TGlobalObjects", "Pair", "TRUE"};
  std::uint32_t Seed = 12345;
  auto Next = [&Seed](std::uint32_t N) {
    // The unsigned product wraps modulo 2^32, which is well defined. The low 8 bits are shifted
    // away because in such a generator they repeat after short periods. N must not be 0.
    Seed = Seed * 1664525u + 1013904223u;  // a linear congruential generator: same soup every run
    return (Seed >> 8) % N;
  };
  // The function f calls itself with no end condition, so programs that reach it also exercise
  // runaway recursion.
  const std::string Prelude = "VAR a, b: INTEGER; x: REAL; o: OBJECT; s: STRING; "
                              "PROCEDURE p(VAR a: INTEGER); BEGIN a := a + 1 END; "
                              "FUNCTION f(a: INTEGER): INTEGER; BEGIN RESULT := f(a) END; ";
  // One store serves all the cases, so objects a program leaves in it are met by the later ones.
  TGlobalObjects Store;
  for (int Case = 0; Case < 3000; ++Case) {
    // Odd cases start with the declarations and an open BEGIN, even ones with nothing, and every
    // third gets a closing "END.". Case 3 is thus framed at both ends, while case 2 is bare words.
    // Between them come 0 to 39 words.
    std::string Src = Case % 2 ? Prelude + "BEGIN " : "";
    const std::uint32_t Len = Next(40);
    for (std::uint32_t I = 0; I < Len; ++I) Src += Words[Next(static_cast<std::uint32_t>(Words.size()))] + " ";
    if (Case % 3 == 0) Src += "END.";
    TPascalScript PS;
    PS.RegisterLibrary(psPSLib);
    PS.SetGlobalObjects(&Store);
    PS.OptimizeCode = Case % 4 == 0;
    int Pumps = 0;
    // Returning true on the twentieth call ends the run, so a generated endless loop cannot hang
    // the test. The counter starts at 0 for each program.
    PS.Machine().EventPump = [&Pumps] { return ++Pumps >= 20; };
    PS.Scanner().SetSource({Src});
    try {
      // Run would compile a failed source a second time, so it is called only after success.
      if (PS.Compile()) PS.Run();
    } catch (const Exception&) {
      // Run-time errors are fine; crashes and hangs are not.
    }
    EXPECT_LE(PS.Errors.size(), 100u);
  }
}

}  // namespace
