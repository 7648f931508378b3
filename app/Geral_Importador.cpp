/*
 * Runs the import dialog: the user picks a plug-in, collects files through a chooser filtered by
 * that plug-in, and starts the import. The importer host does the work, while this code feeds it
 * the files, shows its log lines and passes the objects it publishes to the application's object
 * tree. A row in the plug-in list doubles as the host's index for binding, so the two must stay in
 * the same order. Adding and importing both bind the current row first when the host is bound to
 * another one.
 */
#include "Geral_Importador.h"

#include <type_traits>
#include <vector>

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "SysUtilsEx.h"
#include "qxApplication.h"
#include "qxGuard.h"
#include "qxImporterHost.h"
#include "qxMatrix.h"
#include "qxVec.h"
#include "qxNotifier.h"
#include "qxPrompts.h"
#include "qxQtText.h"
#include "qxWaitCursor.h"
#include "qxWinUtils.h"

// Set only while ShowImporter runs its dialog, null otherwise; it does not own the window.
TfoGeral_Importador* ImporterWindow = nullptr;

namespace {

QPlainTextEdit* LogMemo(const char* Name) {
  auto* Memo = new QPlainTextEdit;
  Memo->setObjectName(U(Name));
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return Memo;
}

// Published objects go to the object tree; one that names no file names the file being imported
// (the status line shows it).
TqxImportPublishers TreePublishers(const TfoGeral_Importador* Window) {
  // One generic lambda serves the three publishers. The file name is read when an object arrives,
  // not when the lambda is made, because the host is still being constructed at that point.
  const auto Add = [Window](auto Obj) {
    TqxApplication* App = ApplicationModule();
    if (App == nullptr) throw Exception("Aplicação não iniciada");
    const std::string& File = Window->Host().ImportingFile();
    // Matrices keep their file name behind accessors, the other objects in a plain field, so the
    // choice is made at compile time.
    if constexpr (std::is_base_of_v<TqxMatrix, typename decltype(Obj)::element_type>) {
      if (Obj && Obj->GetFileName().empty()) Obj->SetFileName(File);
    } else {
      if (Obj && Obj->FileName.empty()) Obj->FileName = File;
    }
    App->AddObject(std::move(Obj));
  };
  return {Add, Add, Add};
}

}  // namespace

// Adds an upper-case twin to each pattern, so that "Text|*.txt; *.CSV" becomes
// "Text|*.txt;*.TXT;*.CSV". Blanks around patterns and empty patterns are dropped, and a pattern
// already in upper case is not doubled.
std::string BothCaseFilter(const std::string& Filter) {
  std::vector<std::string> Parts = Split(Filter, "|");
  // Captions sit at even positions and patterns at odd ones, so captions pass through unchanged.
  for (std::size_t I = 1; I < Parts.size(); I += 2) {
    std::vector<std::string> Patterns;
    for (const std::string& P : Split(Parts[I], ";")) {
      const std::string T = TrimBlanks(P);
      if (T.empty()) continue;
      Patterns.push_back(T);
      const std::string Upper = UpperFold(T);
      if (Upper != T) Patterns.push_back(Upper);
    }
    Parts[I] = JoinStrings(Patterns, U';');
  }
  return JoinStrings(Parts, U'|');
}

TfoGeral_Importador::TfoGeral_Importador(QWidget* Parent)
    : QDialog(Parent),
      FHost(std::make_unique<TqxImporterHost>(TreePublishers(this))),
      FPlugins(new QListWidget),
      FDescription(LogMemo("mmDesc")),
      FFiles(new QListWidget),
      FStatus(LogMemo("Status")) {
  setObjectName(QStringLiteral("foGeral_Importador"));
  setWindowTitle(U(" Importador"));
  FPlugins->setObjectName(QStringLiteral("lbPlugins"));
  FFiles->setObjectName(QStringLiteral("lbArquivos"));
  FFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto* Grid = new QGridLayout(this);
  Grid->addWidget(new QLabel(U("Plugins de Importação:")), 0, 0);
  Grid->addWidget(FPlugins, 1, 0);
  Grid->addWidget(new QLabel(U("Descrição:")), 0, 1);
  Grid->addWidget(FDescription, 1, 1);
  Grid->addWidget(new QLabel(U("Arquivos a Importar:")), 2, 0);
  Grid->addWidget(FFiles, 3, 0);
  Grid->addWidget(new QLabel(U("Status:")), 2, 1);
  Grid->addWidget(FStatus, 3, 1);
  auto* Buttons = new QHBoxLayout;
  const auto Button = [&](const char* Caption, const char* Name, void (TfoGeral_Importador::*Slot)()) {
    auto* B = new QPushButton(U(Caption));
    B->setObjectName(U(Name));
    // Keeps Enter in the dialog from pressing one of these buttons.
    B->setAutoDefault(false);
    connect(B, &QPushButton::clicked, this, GuardedSlot([this, Slot] { (this->*Slot)(); }));
    Buttons->addWidget(B);
  };
  Button("&Adicionar", "btAdicionar", &TfoGeral_Importador::AddFiles);
  Button("&Remover", "btRemover", &TfoGeral_Importador::RemoveFiles);
  Button("&Importar", "btImportar", &TfoGeral_Importador::ImportFiles);
  Button("&Limpar", "btLimpar", &TfoGeral_Importador::ClearFiles);
  Buttons->addStretch(1);
  auto* Close = new QPushButton(U("&Fechar"));
  Close->setObjectName(QStringLiteral("btFechar"));
  Close->setAutoDefault(false);
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);
  Buttons->addWidget(Close);
  Grid->addLayout(Buttons, 4, 0, 1, 2);
  resize(720, 480);

  // Only a mouse click binds here; a row reached with the keyboard is bound later by AddFiles or
  // ImportFiles.
  connect(FPlugins, &QListWidget::itemClicked, this, GuardedSlot([this] { BindPlugin(); }));
  connect(FFiles, &QListWidget::itemClicked, this, GuardedSlot([this] { BindPlugin(); }));

  FHost->LoadFolder(ImporterPluginFolder());
  // Keeps the host's order, since BindPlugin passes the row as the index.
  for (const TqxImporterEntry& Entry : FHost->Entries()) FPlugins->addItem(QString::fromStdString(Entry.Caption));
}

TfoGeral_Importador::~TfoGeral_Importador() {
  // Covers an exception leaving ShowImporter, which would skip its own reset and leave a dangling
  // pointer.
  if (ImporterWindow == this) ImporterWindow = nullptr;
}

void TfoGeral_Importador::BindPlugin() {
  const int Row = FPlugins->currentRow();
  if (Row < 0) return;
  // Cleared before binding, so a bind that throws does not leave the previous plug-in's
  // description on view.
  FDescription->clear();
  FHost->Bind(Row);
  FDescription->setPlainText(QString::fromStdString(DisplayText(FHost->Description())));
}

void TfoGeral_Importador::AddFiles() {
  TqxImporterHost::CheckSelected(FPlugins->currentRow() >= 0);
  // The filter below comes from the bound plug-in, so binding must happen first.
  if (FHost->BoundIndex() != FPlugins->currentRow()) BindPlugin();
  TqxApplication* App = ApplicationModule();
  const std::vector<std::string> Chosen = GetFileChooser().ChooseFilesToOpen(
      " Arquivos a Importar", BothCaseFilter(FHost->Filter()), App != nullptr ? App->LastDir : std::string());
  // Appends to the files already listed, without removing duplicates.
  for (const std::string& File : Chosen) FFiles->addItem(QString::fromStdString(File));
}

void TfoGeral_Importador::RemoveFiles() { ListBoxDeleteKey(*FFiles, Qt::Key_Delete); }

void TfoGeral_Importador::ClearFiles() { FFiles->clear(); }

void TfoGeral_Importador::ImportFiles() {
  BeginWaitCursor();
  // Ends the wait cursor on every way out, including an exception from the checks or the import.
  struct TEnd {
    ~TEnd() { EndWaitCursor(); }
  } End;
  FStatus->clear();
  TqxImporterHost::CheckReady(FPlugins->currentRow() >= 0, static_cast<std::size_t>(FFiles->count()));
  if (FHost->BoundIndex() != FPlugins->currentRow()) BindPlugin();
  std::vector<std::string> Files;
  for (int I = 0; I < FFiles->count(); ++I) Files.push_back(FFiles->item(I)->text().toStdString());
  // Events are processed during the import so the status can repaint; user input is held back, so
  // the lists cannot be changed or a second import started meanwhile.
  FHost->ImportFiles(
      Files, [this](const std::string& Line) { FStatus->appendPlainText(QString::fromStdString(Line)); },
      [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void ShowImporter() {
  TfoGeral_Importador Window;
  ImporterWindow = &Window;
  Window.exec();
  ImporterWindow = nullptr;
}
