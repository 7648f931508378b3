/*
 * Shows a window for writing and running scripts: a source pane, a tree of library classes,
 * routines and variables, a message list and a toolbar. One front end, FScript, serves them all:
 * Compile hands it the text, RunScript executes the program, and RefreshVariables copies its
 * global variables into the tree. An edit clears Compiled, so the next run compiles first. A run
 * blocks its caller but lets events through; FRunning, FStopAsked and FCloseAfterRun carry stop
 * and close requests between the handlers and RunScript. OpenScriptEditor must attach the library
 * and variables before it builds the tree from them.
 */
#include "psEditor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "ByteCodeDLG.h"
#include "Lib_GlobalObjects.h"
#include "psEditorComp.h"
#include "psPascalScript.h"
#include "SysUtilsEx.h"
#include "qxActionManager.h"
#include "qxApplication.h"
#include "qxDescricoes.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxObjectNodes.h"
#include "qxPrompts.h"
#include "qxSafeSave.h"
#include "qxScript.h"
#include "qxScriptRunner.h"
#include "qxTextPreview.h"

namespace {

// These roles start at UserRole + 1 because psEditorNode keeps the node's image number in
// Qt::UserRole itself. A node without a role yields an invalid QVariant, which reads back as a
// null pointer, and the tree's handlers rely on that to tell the kinds of node apart.
constexpr int psEditorRoleRoutine = Qt::UserRole + 1;  // a TFunctionObject*
constexpr int psEditorRoleClass = Qt::UserRole + 2;    // a TpsClass*
constexpr int psEditorRoleValue = Qt::UserRole + 3;    // a variable's text with its whole value

const char* const psEditorOpenFilter = "Pascal Script (*.PScript)|*.PScript|Pascal (*.pas)|*.pas|Todos os arquivos (*.*)|*.*";
const char* const psEditorSaveFilter = "Pascal Script(*.PScript)|*.PScript|Pascal (*.pas)|*.pas|Todos os arquivos (*.*)|*.*";

QString psEditorQ(const std::string& S) { return QString::fromStdString(S); }

// The class goes between "<" and ">" because LocateTargets later cuts the names out of the node's
// text by these two marks; a change of the form here must be made there too.
std::string psEditorTypeLabel(TVariableType T, TClassRef C) {
  std::string S = TypeName(T);
  if (T == pvtObject && C) S += " <" + C->Name + ">";
  return S;
}

// With parameters A and B and result R, a function F reads "F (A, B) : R"; without parameters it
// reads "F : R". The blank before the colon comes from ") " in the first case and is added by hand
// in the second.
std::string psEditorRoutineLabel(const TFunctionObject& F, bool IsFunction) {
  std::string S = F.Name;
  if (F.ParamCount > 0) {
    S += " (";
    for (int I = 0; I < F.ParamCount; ++I) {
      if (I) S += ", ";
      S += psEditorTypeLabel(F.ParamTypes[static_cast<std::size_t>(I)], F.ParamClasses[static_cast<std::size_t>(I)]);
    }
    S += ") ";
  }
  if (IsFunction) {
    if (F.ParamCount == 0) S += " ";
    S += ": " + psEditorTypeLabel(F.ResultType, F.ResultClass);
  }
  return S;
}

// The new item belongs to Parent, which deletes it. Image is stored as plain data: the callers
// pass 0 for grouping nodes, 1 for variables, 2 for functions, 3 for procedures, and 4 or 5 for
// classes, 5 when scripts can create them.
QTreeWidgetItem* psEditorNode(QTreeWidgetItem* Parent, const std::string& Text, int Image) {
  auto* N = new QTreeWidgetItem(Parent, QStringList{psEditorQ(Text)});
  N->setData(0, Qt::UserRole, Image);
  return N;
}

// A message of the compiler as Info shows it: a message quotes the script's line or token, which
// may be of any length, so a long one is bounded (its position, in front, stays).
QString psEditorInfoLine(const std::string& Message) {
  return psEditorQ(TextPreview(Message, TextPreviewWholeChars, true));
}

// Milliseconds become seconds before formatting: 1500 is passed on as 1.5.
std::string psEditorTime(qint64 Ms) { return FormatFloat(static_cast<double>(Ms) / 1000.0, 15, 0); }

// A variable as the tree shows it: name: type, then the class of an object or " = " + the value.
// A text shows its first characters and its length (TextPreview), counted once for its two forms:
// the one line of its Label, and the longer form, line breaks kept, of the information pane
// (Whole; left empty for the other kinds). What reaches the widgets never grows with the text.
void psEditorVariableTexts(const TVariable& V, std::string& Label, std::string& Whole) {
  Label = V.Name + ": " + TypeName(V.Kind);
  Whole.clear();
  if (V.Kind == pvtObject) {
    // An object variable has no value text; a null ClassRef is what marks it as not initialised.
    Label += V.ClassRef ? " (" + V.ClassRef->Name + ")" : std::string(" (não inicializado)");
  } else if (const auto* S = std::get_if<std::string>(&V.Value)) {
    const int Chars = Utf8Length(*S);
    Whole = Label + " = " + TextPreview(*S, TextPreviewWholeChars, true, Chars);
    Label += " = " + TextPreview(*S, TextPreviewLabelChars, false, Chars);
  } else {
    // A value that holds neither a text nor a double is shown as "0".
    const auto* D = std::get_if<double>(&V.Value);
    Label += " = " + (D ? psCORE::TVirtualMachine::NumberText(*D) : std::string("0"));
  }
}

}  // namespace

TpsEditor::TpsEditor() : FScript(std::make_unique<psCORE::TPascalScript>()) {
  // Closing the window deletes it, so it has to be created with new; OpenScriptEditor switches
  // this off for a modal window, whose lifetime it manages itself.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("PascalScript Editor"));
  resize(1000, 640);
  FScript->SetDropDescriptions(false);
  // The scanner drops lexical messages while Errors is null. It keeps this pointer and appends to
  // the list, which Compile empties before each scan.
  FScript->Scanner().Errors = &FLexMessages;
  // The two machine callbacks keep exactly one of the run and stop buttons enabled. They capture
  // this, so they must not be called once the window is gone.
  FScript->Machine().OnRunStart = [this](psCORE::TVirtualMachine&) {
    btnRun->setEnabled(false);
    btnStop->setEnabled(true);
  };
  FScript->Machine().OnRunEnd = [this](psCORE::TVirtualMachine&) {
    btnRun->setEnabled(true);
    btnStop->setEnabled(false);
  };

  auto* Bar = addToolBar(QStringLiteral("Ferramentas"));
  auto Button = [Bar](const char* Text, const char* Hint) {
    QAction* A = Bar->addAction(QString::fromUtf8(Text));
    A->setToolTip(QString::fromUtf8(Hint));
    return A;
  };
  btnNew = Button("Novo", " Cria um novo script ");
  btnOpen = Button("Abrir", " Abre um script ");
  btnSave = Button("Salvar", " Salvar ");
  btnSalvarComo = Button("Salvar como", " Salvar como ... ");
  btnImprimir = Button("Imprimir", " Imprimir ");
  btnCompile = Button("Compilar", " Compila o script ");
  btnRun = Button("Executar", " Executa o script ");
  btnStop = Button("Parar", " Termina a execução do script atual ");
  btnByteCode = Button("ByteCode", " Mostra o bytecode gerado ");
  btnHelp = Button("Ajuda", " Ajuda ");
  btnFechar = Button("Fechar", " Fechar ");
  btnStop->setEnabled(false);
  cbOtimizar = new QCheckBox(QStringLiteral("Otimizar Código"));
  cbOtimizar->setChecked(true);
  Bar->addWidget(cbOtimizar);

  Arvore = new QTreeWidget;
  Arvore->setHeaderHidden(true);
  Arvore->setMinimumWidth(120);
  // CustomContextMenu makes the tree emit customContextMenuRequested, to which the menu handler
  // below is connected.
  Arvore->setContextMenuPolicy(Qt::CustomContextMenu);
  FClasses = new QTreeWidgetItem(Arvore, QStringList{QStringLiteral("Classes")});
  FRoutines = new QTreeWidgetItem(Arvore, QStringList{QStringLiteral("Rotinas")});
  FVariables = new QTreeWidgetItem(Arvore, QStringList{QStringLiteral("Variáveis")});
  // The two variable groups are children of FVariables, so ClearVariableBranches can empty them
  // and keep the groups themselves.
  FLocals = new QTreeWidgetItem(FVariables, QStringList{QStringLiteral("Locais")});
  FPredeclared = new QTreeWidgetItem(FVariables, QStringList{QStringLiteral("Pré-Declaradas")});
  Arvore->setSortingEnabled(true);
  Arvore->sortItems(0, Qt::AscendingOrder);
  Menu_Loc = new QMenu(QStringLiteral("Localizar"), this);

  Codigo = new TScriptPascalEditor;
  // The window's colours over the control's defaults.
  const QColor Text = Codigo->palette().color(QPalette::Text);
  // Slot only stores the attributes; the text takes them on through the single Recolor call after
  // the last slot is set.
  auto Slot = [this](TEditorSlot S, QColor C, bool Bold, bool Italic) {
    Codigo->Colors[S].ForeColor = C;
    Codigo->Colors[S].Bold = Bold;
    Codigo->Colors[S].Italic = Italic;
  };
  Slot(esComment, QColor(128, 128, 128), false, true);
  Slot(esNumber, QColor(255, 0, 0), true, false);
  Slot(esStrings, QColor(0, 0, 255), false, false);
  Slot(esSymbol, QColor(0, 0, 0), true, false);
  Slot(esReserved, Text, true, false);
  Slot(esStatement, Text, true, false);
  Slot(esPreproc, QColor(0, 128, 0), false, false);
  for (TEditorSlot S : {esIdentifer, esFunctionCall, esDeclaration, esPlainText}) Slot(S, Text, false, false);
  Codigo->Recolor();
  // Each entry has three parts divided by "==": a short key, a title and the text to insert. The
  // marks "|" and "/n" are ordinary characters here and reach the editor control unexpanded.
  Codigo->Templates = {"for==for (simples)==for | :=  to  do/n",
                       "forb==for (bloco)==for | :=  to  do/n  begin/n/n  end;/n",
                       "while==while (simples)==while | do/n",
                       "whileb==while (bloco)==while | do/n  begin/n/n  end;",
                       "co==CreateObject==CreateObject('|');",
                       "b==bloco==begin/n|/nend;/n",
                       "if==if (simples sem else)==if | then/n",
                       "ife==if (simples com else)==if | then/n/nelse/n",
                       "ifb==if (bloco sem else)==if | then/n   begin/n/n   end;",
                       "ifbe==if (bloco com else)==if | then/n   begin/n/n   end/nelse/n   begin/n/n   end;",
                       "w==write==write('|');/n",
                       "v2s==ValToStr==ValToStr(|);",
                       "s2f==StrToFloat==StrToFloat(|);"};

  Info = new QListWidget;
  Info->setToolTip(QStringLiteral(" Informações "));
  Info->setFont(ScriptEditorFont(12));
  Info->setStyleSheet(QStringLiteral("QListWidget { background: #C0C0C0; }"));

  auto* Right = new QSplitter(Qt::Vertical);
  Right->addWidget(Codigo);
  Right->addWidget(Info);
  Right->setStretchFactor(0, 4);
  Right->setStretchFactor(1, 1);
  auto* Main = new QSplitter(Qt::Horizontal);
  Main->addWidget(Arvore);
  Main->addWidget(Right);
  Main->setSizes({286, 700});
  setCentralWidget(Main);

  const char* const PanelText[] = {"Lin: 1", "Col: 1", ""};
  const int PanelWidth[] = {70, 70, 50};
  for (int I = 0; I < 3; ++I) {
    Panels[I] = new QLabel(QString::fromUtf8(PanelText[I]));
    Panels[I]->setMinimumWidth(PanelWidth[I]);
    if (I < 2) Panels[I]->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(Panels[I]);
  }

  connect(btnNew, &QAction::triggered, this, &TpsEditor::New);
  connect(btnOpen, &QAction::triggered, this, &TpsEditor::Open);
  connect(btnSave, &QAction::triggered, this, [this] { Save(); });
  connect(btnSalvarComo, &QAction::triggered, this, [this] { SaveAs(); });
  connect(btnImprimir, &QAction::triggered, this, &TpsEditor::Print);
  connect(btnCompile, &QAction::triggered, this, &TpsEditor::Compile);
  connect(btnRun, &QAction::triggered, this, &TpsEditor::RunScript);
  connect(btnStop, &QAction::triggered, this, [this] {
    // FStopAsked is set before Stop so that RunScript, once Run returns, can tell an interrupted
    // run from a finished one. Outside a run the click is ignored, so no request is left over.
    if (!FRunning) return;
    FStopAsked = true;
    FScript->Stop();
  });
  connect(btnByteCode, &QAction::triggered, this, &TpsEditor::ShowByteCode);
  connect(btnHelp, &QAction::triggered, this, &TpsEditor::Help);
  connect(btnFechar, &QAction::triggered, this, &QWidget::close);
  connect(Codigo, &QPlainTextEdit::textChanged, this, [this] {
    FScript->Compiled = false;
    SetModified(Codigo->document()->isModified());
  });
  // SetModified writes the same value back to the document. Qt emits modificationChanged only when
  // the flag really changes, so this does not loop.
  connect(Codigo->document(), &QTextDocument::modificationChanged, this, &TpsEditor::SetModified);
  // The control counts lines and columns from 0 and the panels from 1: a caret at (11, 4) shows
  // "Lin: 12" and "Col: 5".
  connect(Codigo, &TScriptPascalEditor::CaretMoved, this, [this](int Line, int Col) {
    Panels[0]->setText(QStringLiteral("Lin: ") + QString::number(Line + 1));
    Panels[1]->setText(QStringLiteral("Col: ") + QString::number(Col + 1));
  });
  connect(Info, &QListWidget::itemDoubleClicked, this, &TpsEditor::InfoDoubleClicked);
  connect(Arvore, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* N) { ShowNodeInfo(N); });
  connect(Arvore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* N) { InsertCallTemplate(N); });
  connect(Arvore, &QWidget::customContextMenuRequested, this, [this](const QPoint& P) {
    QTreeWidgetItem* N = Arvore->itemAt(P);
    if (!N) return;
    // Menu_Loc is owned by the window and reused, so the entries of the previous node must go
    // first. The temporary Menu shows it without taking ownership.
    Menu_Loc->clear();
    for (const std::string& T : LocateTargets(N))
      Menu_Loc->addAction(psEditorQ(T), this, [this, T] {
        if (QTreeWidgetItem* C = FindNodeByText(T)) Arvore->setCurrentItem(C);
      });
    QMenu Menu;
    Menu.addMenu(Menu_Loc);
    Menu.exec(Arvore->viewport()->mapToGlobal(P));
  });
}

TpsEditor::~TpsEditor() = default;

// Keeps the document's flag and the status panel in step. ConfirmDiscard reads the document's
// flag, so setting the panel alone would not be enough.
void TpsEditor::SetModified(bool Value) {
  Codigo->document()->setModified(Value);
  Panels[2]->setText(Value ? QStringLiteral("Modificado") : QString());
}

// Loads the file as well as naming it, so the editor's text is replaced on success. An empty name
// resets just the name and title and leaves the text alone. A path that is not a regular file also
// clears the name, with a notice. When reading throws, the error is shown and text, title and
// FileName stay as they were.
void TpsEditor::SetFileName(const std::string& Name) {
  if (Name.empty()) {
    FileName.clear();
    setWindowTitle(QStringLiteral("PascalScript Editor"));
    return;
  }
  // With an error_code the check reports a failure as false instead of throwing; a directory
  // counts as not existing too.
  std::error_code E;
  if (!std::filesystem::is_regular_file(Name, E)) {
    FileName.clear();
    setWindowTitle(QStringLiteral("PascalScript Editor"));
    GetNotifier().info("Arquivo não existe.\r" + Name);
    return;
  }
  try {
    Codigo->SetLines(psCORE::ReadScriptFile(Name));
  } catch (const std::exception& X) {
    GetNotifier().error(X.what());
    return;
  }
  Codigo->MoveCaret(0, 0);
  // Must follow SetLines: loading is a change of the document, and the freshly read text has to
  // count as unmodified.
  SetModified(false);
  setWindowTitle(psEditorQ("PascalScript Editor - " + Name));
  FileName = Name;
}

// takeChildren hands the items over to the caller, so they are deleted here; the tree would no
// longer free them.
void TpsEditor::ClearVariableBranches() {
  qDeleteAll(FLocals->takeChildren());
  qDeleteAll(FPredeclared->takeChildren());
}

// Success needs both a true result and an empty error list. Lexical messages are listed even then,
// ahead of the success line; after a failure they appear only if the compiler gave no error of its
// own. An exception is turned into one more error, so it never leaves this method.
void TpsEditor::Compile() {
  Info->clear();
  ClearVariableBranches();
  FLexMessages.clear();
  // The scanner works on a copy of the lines, and SetSource marks the program as not compiled, so
  // a failed compilation cannot leave an older program looking valid.
  FScript->Scanner().SetSource(Codigo->Lines());
  FScript->OptimizeCode = cbOtimizar->isChecked();
  QElapsedTimer T;
  T.start();
  bool Ok = false;
  std::vector<std::string> Errors;
  try {
    Ok = FScript->Compile();
    Errors = FScript->Errors;
  } catch (const std::exception& X) {
    Errors.push_back(psCORE::RunTimeErrorText(X));
  }
  const qint64 Ms = T.elapsed();
  if (Ok && Errors.empty()) {
    for (const std::string& L : FLexMessages) Info->addItem(psEditorInfoLine(L));
    Info->addItem(psEditorQ("Compilado com Sucesso em " + psEditorTime(Ms) + " segundos !"));
    // RunScript turns this refresh off because it refreshes after the run, when the variables hold
    // their results.
    if (RefreshAfterCompile) RefreshVariables();
  } else {
    if (Errors.empty()) Errors = FLexMessages;
    for (const std::string& L : Errors) Info->addItem(psEditorInfoLine(L));
  }
}

void TpsEditor::RunScript() {
  if (FRunning) return;  // the machine lets events through: a second run waits for the first
  RefreshAfterCompile = false;
  if (!FScript->Compiled) Compile();
  RefreshAfterCompile = true;
  // Compile has already listed the errors in Info, so there is nothing more to report.
  if (!FScript->Compiled) return;
  FRunning = true;
  FStopAsked = false;
  // The machine calls this from inside Run, so clicks on the stop button, edits and a close
  // request are handled while the script is busy. It returns false throughout: stopping goes
  // through FScript->Stop, not through a quit request.
  FScript->Machine().EventPump = [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return false;
  };
  QElapsedTimer T;
  T.start();
  bool Ok = true;
  try {
    FScript->Run();
  } catch (const std::exception& X) {
    Ok = false;
    // The buttons are reset here too, so they are right after a failure whatever the callbacks
    // did.
    btnRun->setEnabled(true);
    btnStop->setEnabled(false);
    GetNotifier().error(psCORE::RunTimeErrorText(X));
  }
  const qint64 Ms = T.elapsed();
  // Has to be cleared before the close below, or closeEvent would take the run as still active and
  // refuse again.
  FRunning = false;
  if (Ok) {
    // A run ended by "Parar" did not finish: its line must not read as one that did.
    Info->addItem(psEditorQ(FStopAsked ? "Interrompido em " + psEditorTime(Ms) + " segundos"
                                       : "Executado com Sucesso em " + psEditorTime(Ms) + " segundos !"));
    RefreshVariables();
  }
  // A close asked for during the run goes on now, with its question.
  if (FCloseAfterRun) {
    // Cleared before close() asks its question: if the user cancels, the window stays open and a
    // later run must not try to close it.
    FCloseAfterRun = false;
    close();
  }
}

// The iterator starts at From, or at the class branch, and goes on through the rest of the tree in
// display order, not just the children of that node. The first exact, case-sensitive match wins;
// nullptr means no match.
QTreeWidgetItem* TpsEditor::FindNodeByText(const std::string& Text, QTreeWidgetItem* From) const {
  const QString Q = psEditorQ(Text);
  QTreeWidgetItemIterator It(From ? From : FClasses);
  for (; *It; ++It)
    if ((*It)->text(0) == Q) return *It;
  return nullptr;
}

void TpsEditor::BuildLibraryTree() {
  // Sorting is off while nodes are added, so that insertions do not reorder the tree each time;
  // one sort at the end does it.
  Arvore->setSortingEnabled(false);
  qDeleteAll(FClasses->takeChildren());
  qDeleteAll(FRoutines->takeChildren());
  TLib& Lib = FScript->Lib();
  // The category nodes come first because the classes below find their parent by its text.
  for (const std::string& C : Lib.Classes.Categories) psEditorNode(FClasses, C, 0);
  for (int I = 0; I < Lib.Classes.Count(); ++I) {
    TpsClass* C = Lib.Classes.GetItem(I);
    QTreeWidgetItem* Parent = nullptr;
    // A class goes under its parent class if that node already exists, else under its category,
    // else directly under the root. A parent that comes later in the list is not found here, so
    // the category is used.
    if (C->ParentClass) Parent = FindNodeByText(C->ParentClass->Name);
    if (!Parent && !C->Category.empty()) Parent = FindNodeByText(C->Category);
    if (!Parent) Parent = FClasses;
    QTreeWidgetItem* N = psEditorNode(Parent, C->GetClassName(), C->CanCreate ? 5 : 4);
    // The node keeps a bare pointer into the library, here and for the routines. The library must
    // outlive the tree's nodes, and the value has to be stored as void* because the readers ask
    // for exactly that type.
    N->setData(0, psEditorRoleClass, QVariant::fromValue(static_cast<void*>(C)));
    if (C->Procedures.Count() + C->Functions.Count() > 0) {
      QTreeWidgetItem* M = psEditorNode(N, "Métodos", 0);
      for (int K = 0; K < C->Procedures.Count(); ++K) {
        TFunctionObject* F = C->Procedures.GetItem(K);
        psEditorNode(M, psEditorRoutineLabel(*F, false), 3)
            ->setData(0, psEditorRoleRoutine, QVariant::fromValue(static_cast<void*>(F)));
      }
      for (int K = 0; K < C->Functions.Count(); ++K) {
        TFunctionObject* F = C->Functions.GetItem(K);
        psEditorNode(M, psEditorRoutineLabel(*F, true), 2)
            ->setData(0, psEditorRoleRoutine, QVariant::fromValue(static_cast<void*>(F)));
      }
    }
  }
  // Functions and procedures share the category nodes: the first routine of a category creates its
  // node, and later ones of either kind find it by text among the direct children of FRoutines.
  auto AddRoutines = [this](TFunctionList& List, bool IsFunction) {
    for (int I = 0; I < List.Count(); ++I) {
      TFunctionObject* F = List.GetItem(I);
      QTreeWidgetItem* Cat = nullptr;
      for (int K = 0; K < FRoutines->childCount(); ++K)
        if (FRoutines->child(K)->text(0) == psEditorQ(F->Category)) Cat = FRoutines->child(K);
      if (!Cat) Cat = psEditorNode(FRoutines, F->Category, 0);
      psEditorNode(Cat, psEditorRoutineLabel(*F, IsFunction), IsFunction ? 2 : 3)
          ->setData(0, psEditorRoleRoutine, QVariant::fromValue(static_cast<void*>(F)));
    }
  };
  AddRoutines(Lib.Functions, true);
  AddRoutines(Lib.Procedures, false);
  Arvore->setSortingEnabled(true);
  Arvore->sortItems(0, Qt::AscendingOrder);
}

// Rebuilds both groups from the global scope, so the values shown are a snapshot taken at the
// call; the tree does not follow later changes.
void TpsEditor::RefreshVariables() {
  ClearVariableBranches();
  const psCORE::TSymbolTable& Table = FScript->GlobalScope().Symbols;
  for (int I = 0; I < Table.Count(); ++I) {
    const TVariable* V = Table.GetVariable(I);
    // Leaves out what the script's author did not declare or cannot use: the compiler's
    // temporaries, named like "@@3", variables without a type, and the constants TRUE and FALSE.
    if (V->Name.empty() || V->Name[0] == '@' || V->Kind == pvtNull || V->Name == "TRUE" || V->Name == "FALSE") continue;
    std::string Label, Whole;
    psEditorVariableTexts(*V, Label, Whole);
    QTreeWidgetItem* N = psEditorNode(V->IsExternal ? FPredeclared : FLocals, Label, 1);
    // The whole value, shown in Info when the node is chosen (a long text bounded all the same).
    if (!Whole.empty()) N->setData(0, psEditorRoleValue, psEditorQ(Whole));
  }
  FVariables->setExpanded(true);
}

void TpsEditor::ShowNodeInfo(QTreeWidgetItem* Node) {
  // Qt also reports the loss of the current item, with a null node, for instance when the tree is
  // emptied.
  if (!Node) return;
  // A text variable carries its longer form in this role. Nodes with none of the three roles, such
  // as categories, fall through all the tests and leave Info untouched.
  if (const QVariant Value = Node->data(0, psEditorRoleValue); Value.isValid()) {
    Info->clear();
    Info->addItem(Value.toString());
    return;
  }
  if (auto* F = static_cast<TFunctionObject*>(Node->data(0, psEditorRoleRoutine).value<void*>())) {
    Info->clear();
    Info->addItem(psEditorQ(F->Name + ": " + F->Description));
    return;
  }
  if (auto* C = static_cast<TpsClass*>(Node->data(0, psEditorRoleClass).value<void*>())) {
    std::string S;
    if (C->CanCreate) {
      S = "Instanciável\nCriação: CreateObject(" + C->GetClassName();
      for (TVariableType T : C->CtorParamTypes) S += ", " + TypeName(T);
      S += ")\n" + C->Description;
    } else {
      S = "Não Instanciável\n" + C->Description;
    }
    Info->clear();
    Info->addItem(psEditorQ(S));
  }
}

// Inserts the call at the caret with blanks for the arguments: no parameters give "F", one gives
// "F()", and three give "F( , , )", since the loop adds one comma fewer than there are parameters.
// Nodes without a routine are ignored.
void TpsEditor::InsertCallTemplate(QTreeWidgetItem* Node) {
  auto* F = Node ? static_cast<TFunctionObject*>(Node->data(0, psEditorRoleRoutine).value<void*>()) : nullptr;
  if (!F) return;
  std::string S = F->Name;
  if (F->ParamCount > 0) {
    S += "(";
    for (int I = 1; I < F->ParamCount; ++I) S += " ,";
    S += F->ParamCount == 1 ? ")" : " )";
  }
  Codigo->insertPlainText(psEditorQ(S));
}

// Reads class names back out of a label: "F (Object <TB>, Object <TA>) : Object <TB>" gives TA and
// TB, as the set sorts them and drops the repetition. A "<" that is never closed ends the search.
std::vector<std::string> TpsEditor::LocateTargets(QTreeWidgetItem* Node) const {
  std::set<std::string> R;
  const std::string L = Node ? Node->text(0).toStdString() : std::string();
  std::size_t P = 0;
  while ((P = L.find('<', P)) != std::string::npos) {
    const std::size_t E = L.find('>', P + 1);
    if (E == std::string::npos) break;
    R.insert(L.substr(P + 1, E - P - 1));
    P = E + 1;
  }
  return {R.begin(), R.end()};
}

void TpsEditor::InfoDoubleClicked(QListWidgetItem* Item) {
  // Compiler messages start "(Lin: l  Col: c)".
  static const QRegularExpression Pos(QStringLiteral("^\\(Lin: (\\d+)\\s+Col: (\\d+)\\)"));
  const QRegularExpressionMatch M = Pos.match(Item ? Item->text() : QString());
  if (!M.hasMatch()) return;
  // The message counts from 1 and MoveCaret from 0: "(Lin: 12  Col: 5)" moves to (11, 4). Lines
  // without such a prefix, like the timing line, have already been left out.
  Codigo->MoveCaret(M.captured(1).toInt() - 1, M.captured(2).toInt() - 1);
  Codigo->setFocus();
}

// True means the caller may replace or close the text. Answering yes is not enough by itself: if
// saving fails or its file dialog is cancelled, Save returns false and the caller must stop, so
// the text is kept.
bool TpsEditor::ConfirmDiscard() {
  if (!Codigo->document()->isModified()) return true;
  switch (GetPrompt().Ask("Código modificado. Deseja salvá-lo ?")) {
    case TqxAnswer::Yes: return Save();
    case TqxAnswer::No: return true;
    case TqxAnswer::Cancel: break;
  }
  return false;
}

void TpsEditor::New() {
  if (!ConfirmDiscard()) return;
  Codigo->SetLines({});
  ClearVariableBranches();
  Info->clear();
  // Comes after SetLines, which changes the document, so that an empty new script does not ask to
  // be saved.
  SetModified(false);
  SetFileName({});
}

static std::string psEditorStartDir(const std::string& InitialDir) {
  if (!InitialDir.empty()) return InitialDir;
  const char* Home = std::getenv("HOME");
  // HOME may be unset, and a std::string must not be built from a null pointer.
  return Home ? Home : "";
}

void TpsEditor::Open() {
  if (!ConfirmDiscard()) return;
  const std::vector<std::string> Files =
      GetFileChooser().ChooseFilesToOpen("Abrir arquivo", psEditorOpenFilter, psEditorStartDir(InitialDir));
  if (Files.empty()) return;
  // The chooser can return several files; just the first is opened.
  const std::string F = Files.front();
  std::error_code E;
  // Checked before anything is cleared, so a wrong choice leaves the current script on screen.
  if (!std::filesystem::is_regular_file(F, E)) {
    GetNotifier().info("Arquivo não existe.\r" + F);
    return;
  }
  InitialDir = std::filesystem::path(F).parent_path().string();
  Codigo->SetLines({});
  ClearVariableBranches();
  Info->clear();
  SetFileName(F);
  FScript->Compiled = false;
}

// Each line ends in a line feed, the last one included: lines "a" and "b" are written as "a\nb\n".
// The result tells whether the guarded save went through, and callers clear the modified flag only
// on true.
bool TpsEditor::WriteLines(const std::string& Name) {
  std::string Text;
  for (const std::string& L : Codigo->Lines()) (Text += L) += '\n';
  return RunGuarded([&] { SaveFileSafely(Name, Text); });
}

bool TpsEditor::Save() {
  if (FileName.empty()) return SaveAs();
  if (!WriteLines(FileName)) return false;
  SetModified(false);
  return true;
}

// The name and folder change only after the file has been written. SetFileName then reads the new
// file back into the editor, which also puts the caret at the start.
bool TpsEditor::SaveAs() {
  const std::optional<std::string> F =
      GetFileChooser().ChooseFileToSave("Salvar arquivo", psEditorSaveFilter, psEditorStartDir(InitialDir), "PScript");
  if (!F) return false;
  if (!WriteLines(*F)) return false;
  InitialDir = std::filesystem::path(*F).parent_path().string();
  SetFileName(*F);
  SetModified(false);
  return true;
}

void TpsEditor::Print() {
  QPrinter Printer;
  // The dialog works on Printer itself, so the settings chosen there apply to the printing that
  // follows.
  QPrintDialog Dlg(&Printer, this);
  if (Dlg.exec() == QDialog::Accepted) PrintScriptLines(*Codigo, Printer);
}

void TpsEditor::ShowByteCode() {
  // An edit since the last compilation also ends here, as the bytecode would no longer match the
  // text.
  if (!FScript->Compiled) return;
  auto* D = new TByteCode_DLG;
  D->Fill(FScript->Code());
  D->show();
}

void TpsEditor::Help() { OpenHelpFile("PascalScript/index.html"); }

void TpsEditor::closeEvent(QCloseEvent* Event) {
  if (FRunning) {
    // The front end is on the stack: stop the run, close once it has returned.
    FCloseAfterRun = true;
    FStopAsked = true;
    FScript->Stop();
    Event->ignore();
    return;
  }
  if (!ConfirmDiscard()) {
    Event->ignore();
    return;
  }
  Event->accept();
  // Emitted just for a close that goes ahead; the modal loop in OpenScriptEditor waits for this
  // signal, so a refused close keeps it waiting.
  emit Closed();
}

// Takes over Variables; one whose name is already in the table is dropped by AddVariable. Lines,
// when given, replace the text loaded from FileName, while the name stays. A modal call returns
// nullptr after the window has closed, with the final file name in ResultFileName. Otherwise the
// window is returned and deletes itself on closing, and ResultFileName gets the name as it is at
// opening.
TpsEditor* OpenScriptEditor(TLib& Lib, const std::string& FileName, const std::string& InitialDir,
                            const std::vector<std::string>* Lines, std::vector<std::unique_ptr<TVariable>> Variables,
                            TGlobalObjects* GlobalObjects, bool Modal, std::string* ResultFileName) {
  auto* W = new TpsEditor;
  if (!FileName.empty()) W->SetFileName(FileName);
  W->InitialDir = InitialDir;
  W->Script().UseLibrary(&Lib);
  for (auto& V : Variables) W->Script().GetSymbolTable().AddVariable(std::move(V));
  W->Script().SetGlobalObjects(GlobalObjects);
  W->btnRun->setEnabled(true);
  W->btnByteCode->setEnabled(true);
  W->cbOtimizar->setChecked(true);
  W->btnCompile->setToolTip(QStringLiteral(" Compilar Script "));
  W->BuildLibraryTree();
  W->RefreshVariables();
  if (Lines) {
    W->Codigo->SetLines(*Lines);
    // The lines come from the caller and count as the starting text, so closing without an edit
    // asks nothing.
    W->Codigo->document()->setModified(false);
  }
  if (Modal) {
    // Kept until its file name is read, then freed here.
    std::unique_ptr<TpsEditor> Owned(W);
    // Owned deletes the window at the end of this block; with the attribute left on, Qt would
    // delete it as well.
    W->setAttribute(Qt::WA_DeleteOnClose, false);
    W->setWindowModality(Qt::ApplicationModal);
    QEventLoop Loop;
    // showMaximized returns at once, so this loop is what makes the call wait. It is connected
    // before the window appears, so no close can be missed.
    QObject::connect(W, &TpsEditor::Closed, &Loop, &QEventLoop::quit);
    W->showMaximized();
    Loop.exec();
    if (ResultFileName) *ResultFileName = W->FileName;
    return nullptr;
  }
  W->showMaximized();
  if (ResultFileName) *ResultFileName = W->FileName;
  return W;
}

namespace {
// Does nothing without an application, a selected node or a script in that node. The window is
// opened non-modal, so it outlives this function and everything its variables need must go with
// it.
void psEditorEditSelected() {
  TqxApplication* App = ApplicationModule();
  if (!App) return;
  TObjectNode* Node = App->SelectedNode();
  TqxScript* S = Node ? Node->AsScript() : nullptr;
  if (!S) return;
  auto Handles = std::make_unique<TqxScriptHostHandles>(App->NameTable());
  std::vector<std::unique_ptr<TVariable>> Vars = HostScriptVariables(App->ScriptLib(), App->NameTable(), *Handles);
  TpsEditor* W = OpenScriptEditor(App->ScriptLib(), S->GetFullPath(), App->LastDir, nullptr, std::move(Vars), nullptr, false);
  // The handles are passed to the window because the host variables were made with them. Moving
  // the unique_ptr does not move the object, so references to it stay valid.
  if (W) W->HostHandles = std::move(Handles);
}
}  // namespace

// Ties the edit action to the selected script; call it once the action manager exists.
void RegisterScriptEditorActions(TqxActionManager& Manager) {
  Manager.RegisterHandler(qxop::EditScript, psEditorEditSelected);
}
