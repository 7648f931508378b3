// The script editor window, offscreen, with scripted prompts, file choosers and notifier.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include "ByteCodeDLG.h"
#include "Lib_File.h"
#include "Lib_Listas.h"
#include "Lib_Math.h"
#include "Lib_String.h"
#include "Lib_StringList.h"
#include "Lib_System.h"
#include "Lib_Windows.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"
#include "ScriptTestApp.h"
#include "kpStringGrids.h"
#include "psEditor.h"
#include "psEditorComp.h"
#include "psPascalScript.h"
#include "qxActionManager.h"
#include "qxHelpHook.h"
#include "qxNotifier.h"
#include "qxObjectNodes.h"
#include "qxScriptRunner.h"
#include "SysUtilsEx.h"
#include "qxPrompts.h"
#include "qxTextPreview.h"

#include "../fixtures/Sanitized.h"

namespace fs = std::filesystem;

namespace {

class EditorPrompt : public IqxPrompt {
public:
  bool Confirm(const std::string& Text) override {
    Questions.push_back(Text);
    return true;
  }
  TqxAnswer Ask(const std::string& Text) override {
    Questions.push_back(Text);
    if (Answers.empty()) return TqxAnswer::Cancel;
    const TqxAnswer A = Answers.front();
    Answers.pop_front();
    return A;
  }
  std::deque<TqxAnswer> Answers;
  std::vector<std::string> Questions;
};

class EditorChooser : public IqxFileChooser {
public:
  std::vector<std::string> ChooseFilesToOpen(const std::string&, const std::string&, const std::string&) override {
    return Open;
  }
  std::optional<std::string> ChooseFileToSave(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override {
    return Save;
  }
  std::vector<std::string> Open;
  std::optional<std::string> Save;
};

// The built-in libraries in the application's order, descriptions kept.
class psEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ScriptTestApp();
    for (TFunctionList* L : {&Lib.Functions, &Lib.Procedures}) L->DropDescriptions = false;
    Lib.Classes.DropDescriptions = false;
    for (auto R : {RegisterSystemLibrary, RegisterWindowsLibrary, RegisterMathLibrary, RegisterStringLibrary,
                   RegisterStringListClass, RegisterListsLibrary, RegisterFileLibrary, RegisterVectorLibrary,
                   RegisterMatrixLibrary})
      Lib.RegisterLibrary(R);
    OldPrompt = SetPrompt(&Prompt);
    OldChooser = SetFileChooser(&Chooser);
    OldNotifier = SetNotifier(&Notes);
    Dir = fs::temp_directory_path() / ("qx_editor_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    // Deleting a window deletes its own top-level children (menus): hold guarded pointers.
    std::vector<QPointer<QWidget>> Tops;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (qobject_cast<TpsEditor*>(W) || qobject_cast<TByteCode_DLG*>(W)) Tops.emplace_back(W);  // popups go with their owners
    for (QPointer<QWidget>& W : Tops) delete W.data();
    SetPrompt(OldPrompt);
    SetFileChooser(OldChooser);
    SetNotifier(OldNotifier);
    std::error_code E;
    fs::remove_all(Dir, E);
  }
  TpsEditor* Open(const std::vector<std::string>& Lines, const std::string& File = {},
                  std::vector<std::unique_ptr<TVariable>> Vars = {}) {
    return OpenScriptEditor(Lib, File, Dir.string(), &Lines, std::move(Vars), nullptr, false);
  }
  std::string LastInfo(TpsEditor* E) { return E->Info->item(E->Info->count() - 1)->text().toStdString(); }
  static std::string Read(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
  }
  QTreeWidgetItem* Child(QTreeWidgetItem* P, const char* Text) {
    for (int I = 0; I < P->childCount(); ++I)
      if (P->child(I)->text(0) == QString::fromUtf8(Text)) return P->child(I);
    return nullptr;
  }
  TLib Lib;
  EditorPrompt Prompt;
  EditorChooser Chooser;
  TqxRecordingNotifier Notes;
  IqxPrompt* OldPrompt = nullptr;
  IqxFileChooser* OldChooser = nullptr;
  IqxNotifier* OldNotifier = nullptr;
  fs::path Dir;
};

}  // namespace

TEST_F(psEditorTest, OpensFileAndLinesWithHostVariables) {
  const fs::path F = Dir / "a.PScript";
  std::ofstream(F) << "BEGIN\nEND.\n";
  std::vector<std::unique_ptr<TVariable>> Vars;
  Vars.push_back(std::make_unique<TVariable>("N", pvtReal, TVariableValue{2.0}, nullptr, true));
  Vars.push_back(std::make_unique<TVariable>("N", pvtString, TVariableValue{std::string("x")}, nullptr, true));
  TpsEditor* E = Open({"VAR x: REAL;", "BEGIN x := N END."}, F.string(), std::move(Vars));
  EXPECT_EQ(E->windowTitle().toStdString(), "PascalScript Editor - " + F.string());
  EXPECT_EQ(E->Codigo->Lines(), (std::vector<std::string>{"VAR x: REAL;", "BEGIN x := N END."}));
  ASSERT_EQ(E->PredeclaredNode()->childCount(), 1);
  // The first N stays: a Real holding 2.
  EXPECT_EQ(E->PredeclaredNode()->child(0)->text(0).toStdString(), "N: Real = 2");
  EXPECT_EQ(E->btnCompile->toolTip(), QStringLiteral(" Compilar Script "));

  TpsEditor* M = Open({}, (Dir / "nada.PScript").string());
  EXPECT_EQ(M->windowTitle(), QStringLiteral("PascalScript Editor"));
  ASSERT_FALSE(Notes.Notices().empty());
  EXPECT_EQ(Notes.Notices().back().Kind, TqxNoticeKind::Info);
  EXPECT_EQ(Notes.Notices().back().Text, "Arquivo não existe.\r" + (Dir / "nada.PScript").string());
}

TEST_F(psEditorTest, CompileRunAndErrorPositions) {
  TpsEditor* E = Open({"VAR x: INTEGER;", "BEGIN", "  x := 3", "END."});
  E->btnCompile->trigger();
  const QRegularExpression Compiled(QStringLiteral("^Compilado com Sucesso em [0-9.eE+-]+ segundos !$"));
  EXPECT_TRUE(Compiled.match(QString::fromStdString(LastInfo(E))).hasMatch()) << LastInfo(E);
  // No run yet: the variable branches stay empty after a compile.
  EXPECT_EQ(E->LocalsNode()->childCount(), 0);
  E->btnRun->trigger();
  const QRegularExpression Ran(QStringLiteral("^Executado com Sucesso em [0-9.eE+-]+ segundos !$"));
  EXPECT_TRUE(Ran.match(QString::fromStdString(LastInfo(E))).hasMatch()) << LastInfo(E);
  ASSERT_EQ(E->LocalsNode()->childCount(), 1);
  EXPECT_EQ(E->LocalsNode()->child(0)->text(0).toStdString(), "X: Integer = 3");

  // An error on line 2: its Info line leads with the position, a double click goes there.
  E->Codigo->SetLines({"BEGIN", "  x := := 1", "END."});
  E->btnCompile->trigger();
  ASSERT_GT(E->Info->count(), 0);
  const std::string First = E->Info->item(0)->text().toStdString();
  EXPECT_EQ(First.rfind("(Lin: 2  Col: ", 0), 0u) << First;
  const int Col = std::stoi(First.substr(14));
  E->InfoDoubleClicked(E->Info->item(0));
  EXPECT_EQ(E->Codigo->textCursor().blockNumber(), 1);
  EXPECT_EQ(E->Codigo->textCursor().positionInBlock(), Col - 1);

  // A run-time error goes to the error box and adds no line.
  E->Codigo->SetLines({"BEGIN", "  CreateException('falhou')", "END."});
  E->btnRun->trigger();
  const int Lines = E->Info->count();
  EXPECT_EQ(Lines, 1);  // the compile line only
  ASSERT_FALSE(Notes.Notices().empty());
  EXPECT_EQ(Notes.Notices().back().Text.rfind("falhou.\rErro ocorrido na linha", 0), 0u);
  EXPECT_TRUE(E->btnRun->isEnabled());
}

namespace {

// The characters the tree holds under Node: every node's text and tip, and every text it carries
// beside them.
std::size_t psEditorTreeChars(const QTreeWidgetItem* Node) {
  std::size_t N = 0;
  for (int I = 0; I < Node->childCount(); ++I) {
    const QTreeWidgetItem* C = Node->child(I);
    N += static_cast<std::size_t>(C->text(0).size() + C->toolTip(0).size());
    for (int Role = Qt::UserRole; Role < Qt::UserRole + 16; ++Role)
      N += static_cast<std::size_t>(C->data(0, Role).toString().size());
    N += psEditorTreeChars(C);
  }
  return N;
}

}  // namespace

// Every variable's label names it and stays short whatever it holds: a text of 10^8 characters
// (10^6 under the address sanitizer) shows its first sixty and its length, a short one whole, a
// text from the host with line breaks, a tab and bytes that are not UTF-8 (read as
// Windows-1252: E9 é, 80 €) one line of blanks for its breaks, an object never set "(não
// inicializado)". Choosing a text's node shows it in Info with its line breaks, bounded the same
// way. The characters handed to the tree are the same for a text of 10^4 characters as for the
// long one, but for the digits of its length (in the label and in Info). Expected texts by hand.
TEST_F(psEditorTest, VariablesShowNamedBoundedLabels) {
  const std::size_t Long = QX_TEST_ASAN ? 1000000 : 100000000;
  std::string Lines;   // "linha 1\r\nlinha 2\tfim " ten times: 210 characters
  for (int I = 0; I < 10; ++I) Lines += "linha 1\r\nlinha 2\tfim ";
  std::size_t Chars[2] = {0, 0};
  for (const std::size_t Size : {std::size_t{10000}, Long}) {
    std::vector<std::unique_ptr<TVariable>> Vars;
    Vars.push_back(std::make_unique<TVariable>("H1", pvtString, TVariableValue{std::string("x\xE9y\x80")}, nullptr, true));
    Vars.push_back(std::make_unique<TVariable>("H2", pvtString, TVariableValue{Lines}, nullptr, true));
    TpsEditor* E = Open({"VAR S, CURTA: STRING; O: OBJECT; N: INTEGER;", "BEGIN",
                         "  S := AddCharR('a', '', " + std::to_string(Size) + ");", "  CURTA := 'oi';", "  N := 3",
                         "END."},
                        {}, std::move(Vars));
    E->btnRun->trigger();
    ASSERT_EQ(Notes.Notices().size(), 0u) << Notes.Notices()[0].Text;
    const std::string Count = "… (" + std::to_string(Size) + " caracteres)";
    std::set<std::string> Labels;
    for (QTreeWidgetItem* B : {E->LocalsNode(), E->PredeclaredNode()})
      for (int I = 0; I < B->childCount(); ++I) Labels.insert(B->child(I)->text(0).toStdString());
    EXPECT_EQ(Labels, (std::set<std::string>{
                          "S: String = " + std::string(60, 'a') + Count,
                          "CURTA: String = oi",
                          "O: Object (não inicializado)",
                          "N: Integer = 3",
                          "H1: String = xéy€",
                          "H2: String = linha 1  linha 2 fim linha 1  linha 2 fim linha 1  linha 2 f… (210 caracteres)",
                      }));
    EXPECT_TRUE(E->LocalsNode()->parent()->isExpanded());
    std::string WholeLines = "H2: String = ";
    for (int I = 0; I < 10; ++I) WholeLines += "linha 1\nlinha 2 fim ";
    for (QTreeWidgetItem* B : {E->LocalsNode(), E->PredeclaredNode()})
      for (int I = 0; I < B->childCount(); ++I) {
        const std::string L = B->child(I)->text(0).toStdString();
        E->ShowNodeInfo(B->child(I));
        const std::string Info = E->Info->count() ? E->Info->item(0)->text().toStdString() : std::string();
        if (L.rfind("S: ", 0) == 0) {
          EXPECT_EQ(Info, "S: String = " + std::string(5000, 'a') + Count);
        }
        if (L.rfind("H2: ", 0) == 0) {
          EXPECT_EQ(Info, WholeLines);
        }
      }
    Chars[Size == Long] = psEditorTreeChars(E->LocalsNode()->parent());
    delete E;
  }
  EXPECT_EQ(Chars[1] - Chars[0], 2 * (std::to_string(Long).size() - std::string("10000").size()))
      << Chars[0] << " and " << Chars[1] << " characters";
}

// A compiler message quotes the script's line or token: one of 100,000 characters reaches Info
// bounded (TextPreview), its position in front kept.
TEST_F(psEditorTest, LongCompilerMessagesReachInfoBounded) {
  TpsEditor* E = Open({"BEGIN", "  " + std::string(100000, 'a') + " := 1", "END."});   // an unknown name
  E->btnCompile->trigger();
  ASSERT_GT(E->Info->count(), 0);
  bool Bounded = false;
  for (int I = 0; I < E->Info->count(); ++I) {
    const QString T = E->Info->item(I)->text();
    EXPECT_LE(T.size(), static_cast<qsizetype>(TextPreviewWholeChars + 30)) << I;
    Bounded = Bounded || T.endsWith(QStringLiteral(" caracteres)"));
  }
  EXPECT_TRUE(Bounded);
  EXPECT_TRUE(E->Info->item(0)->text().startsWith(QStringLiteral("(Lin: 2  Col: ")));
}

TEST_F(psEditorTest, StopEndsALoopingScript) {
  TpsEditor* E = Open({"BEGIN", "  WHILE TRUE DO", "  BEGIN END", "END."});
  QTimer::singleShot(50, E, [E] {
    EXPECT_FALSE(E->btnRun->isEnabled());
    E->btnStop->trigger();
  });
  E->btnRun->trigger();
  EXPECT_TRUE(E->btnRun->isEnabled());
  EXPECT_FALSE(E->btnStop->isEnabled());
  // The report says the run was interrupted, in the success line's number format; the next run,
  // ending by itself, is reported as a success again.
  const QRegularExpression Interrupted(QStringLiteral("^Interrompido em [0-9.eE+-]+ segundos$"));
  EXPECT_TRUE(Interrupted.match(QString::fromStdString(LastInfo(E))).hasMatch()) << LastInfo(E);
  E->Codigo->SetLines({"BEGIN", "END."});
  E->btnRun->trigger();
  const QRegularExpression Ran(QStringLiteral("^Executado com Sucesso em [0-9.eE+-]+ segundos !$"));
  EXPECT_TRUE(Ran.match(QString::fromStdString(LastInfo(E))).hasMatch()) << LastInfo(E);
}

TEST_F(psEditorTest, ClosingDuringARunStopsThenCloses) {
  TpsEditor* E = Open({"BEGIN", "  WHILE TRUE DO", "  BEGIN END", "END."});
  QPointer<TpsEditor> P(E);
  E->Codigo->document()->setModified(false);
  QTimer::singleShot(50, E, [E] { E->close(); });
  E->btnRun->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(P.isNull());
}

TEST_F(psEditorTest, LibraryTree) {
  TpsEditor* E = Open({});
  QTreeWidgetItem* Math = Child(E->RoutinesNode(), "Matemática e Trigonometria");
  ASSERT_NE(Math, nullptr);
  EXPECT_NE(Child(Math, "Power (Real, Real) : Real"), nullptr);
  QTreeWidgetItem* Vec = Child(E->RoutinesNode(), "Vetores");
  ASSERT_NE(Vec, nullptr);
  QTreeWidgetItem* Prod = Child(Vec, "ProdEscVec (Real, Object <TqxVec>) : Object <TqxVec>");
  ASSERT_NE(Prod, nullptr);
  EXPECT_EQ(E->LocateTargets(Prod), (std::vector<std::string>{"TqxVec"}));
  EXPECT_TRUE(E->LocateTargets(Math).empty());
  QTreeWidgetItem* TV = E->FindNodeByText("TqxVec");
  ASSERT_NE(TV, nullptr);
  EXPECT_EQ(TV->data(0, Qt::UserRole).toInt(), 4);
  QTreeWidgetItem* DF = Child(TV, "TqxDFVec");
  ASSERT_NE(DF, nullptr);
  EXPECT_EQ(DF->data(0, Qt::UserRole).toInt(), 5);
  E->ShowNodeInfo(DF);
  EXPECT_EQ(E->Info->item(0)->text().toStdString().rfind("Instanciável\nCriação: CreateObject(TqxDFVec, Integer)", 0), 0u);
  // Call templates: three parameters, and none.
  E->Codigo->SetLines({});
  QTreeWidgetItem* SinCos = nullptr;
  QTreeWidgetItem* Randomize = nullptr;
  for (QTreeWidgetItemIterator It(E->RoutinesNode()); *It; ++It) {
    if ((*It)->text(0).startsWith(QStringLiteral("SinCos ("))) SinCos = *It;
    if ((*It)->text(0) == QStringLiteral("Randomize")) Randomize = *It;
  }
  ASSERT_NE(SinCos, nullptr);
  ASSERT_NE(Randomize, nullptr);
  E->InsertCallTemplate(SinCos);
  E->InsertCallTemplate(Randomize);
  EXPECT_EQ(E->Codigo->Lines(), (std::vector<std::string>{"SinCos( , , )Randomize"}));
}

TEST_F(psEditorTest, ByteCodeListing) {
  psCORE::TPascalScript PS;
  PS.Scanner().SetSource({"BEGIN END."});
  ASSERT_TRUE(PS.Compile());
  TByteCode_DLG D;
  D.Fill(PS.Code());
  // BEGIN END. compiles to a jump to the program's start, then the halt: 2 rows after titles.
  ASSERT_EQ(D.IC->RowCount(), 3);
  const char* Row1[] = {"0", "GOTO", "", "", "1", "", ""};
  for (int C = 0; C < 7; ++C) EXPECT_EQ(D.IC->GetCell(C, 1), Row1[C]) << C;
  EXPECT_EQ(D.IC->GetCell(1, 2), "HALT");
  EXPECT_EQ(ByteCodeRowColor("GOTO"), QColor(Qt::red));
  EXPECT_EQ(ByteCodeRowColor("HALT"), QColor(Qt::black));
  EXPECT_EQ(ByteCodeRowColor("NEG"), QColor(Qt::black));
  EXPECT_LE(D.width(), 1280);
  EXPECT_LE(D.height(), 720);
}

TEST_F(psEditorTest, ClosingAsksAndKeepsUnsavedText) {
  TpsEditor* E = Open({"BEGIN END."});
  QPointer<TpsEditor> P(E);
  E->Codigo->insertPlainText(QStringLiteral("{ x }"));
  // Yes, then a cancelled save: the window stays.
  Prompt.Answers = {TqxAnswer::Yes};
  Chooser.Save.reset();
  EXPECT_FALSE(E->close());
  ASSERT_EQ(Prompt.Questions.size(), 1u);
  EXPECT_EQ(Prompt.Questions[0], "Código modificado. Deseja salvá-lo ?");
  // New and Open: Cancel keeps text and name.
  const std::vector<std::string> Before = E->Codigo->Lines();
  Prompt.Answers = {TqxAnswer::Cancel};
  E->btnNew->trigger();
  Prompt.Answers = {TqxAnswer::Yes};
  Chooser.Open = {(Dir / "x.PScript").string()};
  E->btnOpen->trigger();
  EXPECT_EQ(E->Codigo->Lines(), Before);
  EXPECT_TRUE(E->FileName.empty());
  // No closes.
  Prompt.Answers = {TqxAnswer::No};
  EXPECT_TRUE(E->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(P.isNull());
}

TEST_F(psEditorTest, SaveAsWritesAndReloads) {
  TpsEditor* E = Open({"VAR s: STRING;", "BEGIN s := 'ação { }' END."});
  E->Codigo->document()->setModified(true);
  const fs::path F = Dir / "salvo.PScript";
  Chooser.Save = F.string();
  E->btnSalvarComo->trigger();
  EXPECT_EQ(Read(F), "VAR s: STRING;\nBEGIN s := 'ação { }' END.\n");
  EXPECT_EQ(E->FileName, F.string());
  EXPECT_EQ(E->Codigo->textCursor().position(), 0);
  EXPECT_FALSE(E->Codigo->document()->isModified());
  EXPECT_EQ(E->Panels[2]->text(), QString());
  // Reading back gives the same lines.
  EXPECT_EQ(psCORE::ReadScriptFile(F.string()), E->Codigo->Lines());

  // A folder that cannot be written: the error, and the text still modified.
  E->Codigo->insertPlainText(QStringLiteral("x"));
  E->FileName = (Dir / "nao" / "existe" / "a.PScript").string();
  const std::vector<std::string> Text = E->Codigo->Lines();
  EXPECT_FALSE(E->Save());
  EXPECT_EQ(Notes.Notices().back().Kind, TqxNoticeKind::Error);
  EXPECT_EQ(E->Codigo->Lines(), Text);
  EXPECT_EQ(E->Panels[2]->text(), QStringLiteral("Modificado"));
}

TEST_F(psEditorTest, PrintingAnEmptyScript) {
  TpsEditor* E = Open({});
  QPrinter Printer;
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString((Dir / "vazio.pdf").string()));
  PrintScriptLines(*E->Codigo, Printer);
  EXPECT_TRUE(fs::exists(Dir / "vazio.pdf"));
}

TEST_F(psEditorTest, WindowFitsTheScreen) {
  TpsEditor* E = Open({});
  EXPECT_LE(E->width(), 1280);
  EXPECT_LE(E->height(), 720);
  EXPECT_LE(E->minimumSizeHint().width(), 1280);
  EXPECT_LE(E->minimumSizeHint().height(), 720);
}

TEST_F(psEditorTest, TemplatesExpandAtTheCaret) {
  // By hand: "/n" breaks the line, "|" is where the caret stays.
  const TExpandedTemplate T = ExpandTemplate("for | :=  to  do/n  begin/n/n  end;/n");
  EXPECT_EQ(T.Text, "for  :=  to  do\n  begin\n\n  end;\n");
  EXPECT_EQ(T.Caret, 4);
  TpsEditor* E = Open({});
  ASSERT_EQ(E->Codigo->Templates.size(), 13u);
  E->Codigo->insertPlainText(QStringLiteral("x := 1;\nforb"));
  EXPECT_TRUE(E->Codigo->CompleteTemplate());
  EXPECT_EQ(E->Codigo->Lines(), (std::vector<std::string>{"x := 1;", "for  :=  to  do", "  begin", "", "  end;", ""}));
  EXPECT_EQ(E->Codigo->textCursor().blockNumber(), 1);
  EXPECT_EQ(E->Codigo->textCursor().positionInBlock(), 4);
  // A prefix of several keys opens the list instead.
  E->Codigo->insertPlainText(QStringLiteral("\ni"));
  EXPECT_FALSE(E->Codigo->CompleteTemplate());
  EXPECT_EQ(E->Codigo->TemplateCompleter()->completionCount(), 4);  // if, ife, ifb, ifbe
}

// Typing restarts a pause of 800 ms after which the list of the keys the word begins opens
// (nothing is inserted); a word that begins no key opens nothing; a key that types nothing
// cancels the pause. Ctrl+J needs no pause (above).
TEST_F(psEditorTest, APauseAfterTypingOpensTheTemplateList) {
  TpsEditor* E = Open({});
  TScriptPascalEditor* C = E->Codigo;
  EXPECT_EQ(C->TemplateTimer()->interval(), 800);
  EXPECT_TRUE(C->TemplateTimer()->isSingleShot());
  auto Type = [C](const QString& Text) {
    for (QChar Ch : Text) {
      QKeyEvent Press(QEvent::KeyPress, Ch.toUpper().unicode(), Qt::NoModifier, QString(Ch));
      QCoreApplication::sendEvent(C, &Press);
    }
  };
  auto AwaitPause = [C] {
    QElapsedTimer Guard;
    Guard.start();
    while (C->TemplateTimer()->isActive() && Guard.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  Type(QStringLiteral("if"));
  EXPECT_TRUE(C->TemplateTimer()->isActive());
  AwaitPause();
  ASSERT_NE(C->TemplateCompleter(), nullptr);
  EXPECT_TRUE(C->TemplateCompleter()->popup()->isVisible());
  EXPECT_EQ(C->TemplateCompleter()->completionCount(), 4);  // if, ife, ifb, ifbe
  EXPECT_EQ(C->Lines(), std::vector<std::string>{"if"});
  Type(QStringLiteral("x"));  // "ifx" begins no key
  AwaitPause();
  EXPECT_FALSE(C->TemplateCompleter()->popup()->isVisible());
  Type(QStringLiteral(" w"));
  EXPECT_TRUE(C->TemplateTimer()->isActive());
  QKeyEvent Left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(C, &Left);
  EXPECT_FALSE(C->TemplateTimer()->isActive());
}

TEST_F(psEditorTest, TabInsertsSpaces) {
  TpsEditor* E = Open({});
  QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(E->Codigo, &Tab);
  EXPECT_EQ(E->Codigo->Lines(), (std::vector<std::string>{"   "}));
  // Ctrl+Shift+3 sets bookmark 3 on the caret's line; Ctrl+3 comes back to it.
  E->Codigo->SetLines({"a", "b", "c"});
  E->Codigo->MoveCaret(2, 0);
  QKeyEvent Set(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  QCoreApplication::sendEvent(E->Codigo, &Set);
  EXPECT_EQ(E->Codigo->Bookmark(3), 2);
  E->Codigo->MoveCaret(0, 0);
  QKeyEvent Go(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier);
  QCoreApplication::sendEvent(E->Codigo, &Go);
  EXPECT_EQ(E->Codigo->textCursor().blockNumber(), 2);
}

TEST_F(psEditorTest, HelpShowsThePageOfTheHelpFolder) {
  std::string OldDir;
  try {
    OldDir = GetApplicationDir();
  } catch (const std::exception&) {
  }
  SetApplicationDir((Dir / "prog").string() + "/");
  std::vector<std::string> Shown;
  const TqxHelpHook OldHook = SetHelpHook([&Shown](const std::string& F, const std::string&) {
    Shown.push_back(F);
    return true;
  });
  TpsEditor* E = Open({});
  // Missing page: OpenHelpFile's own message.
  E->btnHelp->trigger();
  EXPECT_TRUE(Shown.empty());
  ASSERT_FALSE(Notes.Notices().empty());
  EXPECT_EQ(Notes.Notices().back().Text.rfind("Erro ao tentar abrir o arquivo de ajuda", 0), 0u);
  // The page in Ajuda/PascalScript: its canonical path goes to the help window.
  fs::create_directories(Dir / "prog" / "Ajuda" / "PascalScript");
  std::ofstream(Dir / "prog" / "Ajuda" / "PascalScript" / "index.html") << "<html></html>";
  E->btnHelp->trigger();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], fs::canonical(Dir / "prog" / "Ajuda" / "PascalScript" / "index.html").string());
  SetHelpHook(OldHook);
  SetApplicationDir(OldDir);
}

TEST_F(psEditorTest, EditActionIsRegistered) {
  TqxActionManager M;
  EXPECT_FALSE(M.IsAvailable(qxop::EditScript));
  RegisterScriptActions(M);
  EXPECT_TRUE(M.IsAvailable(qxop::EditScript));
  EXPECT_TRUE(M.IsAvailable(qxop::RunScript));
}

TEST_F(psEditorTest, ModalEditorGivesItsFileName) {
  const fs::path F = Dir / "m.PScript";
  std::ofstream(F) << "BEGIN END.\n";
  QTimer::singleShot(0, [] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* E = qobject_cast<TpsEditor*>(W)) E->close();
  });
  std::string Result;
  EXPECT_EQ(OpenScriptEditor(Lib, F.string(), {}, nullptr, {}, nullptr, true, &Result), nullptr);
  EXPECT_EQ(Result, F.string());
}
