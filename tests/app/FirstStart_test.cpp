// What a newcomer meets first: Portuguese standard dialogs (numbers untouched), files named on
// the command line, the names in captions, results in view, and saved pages any browser reads.
#include <clocale>
#include <filesystem>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include "About.h"
#include "ActionsTestSupport.h"
#include "BXML_Viewer.h"
#include "ConvertTestSupport.h"
#include "qxActionManager.h"
#include "qxBXMLTextOutput.h"
#include "qxGeneral.h"
#include "qxNumText.h"
#include "qxObjectNodes.h"
#include "qxPrompts.h"

namespace fs = std::filesystem;

namespace {

// Qt's translation is a package of the system: CI always installs it, elsewhere it may be absent.
bool TranslationsOrSkip() {
  if (InstallQtTranslations()) return true;
  if (!qEnvironmentVariableIsEmpty("CI")) ADD_FAILURE() << "qtbase_pt_BR not installed (qt6-translations-l10n)";
  return false;
}

std::string Plain(const QString& Text) { return QString(Text).remove(QLatin1Char('&')).toStdString(); }

// The texts of the labels and buttons of a dialog, accelerators removed.
std::vector<std::string> Captions(const QWidget& Dialog) {
  std::vector<std::string> Out;
  for (const QLabel* L : Dialog.findChildren<QLabel*>()) Out.push_back(Plain(L->text()));
  for (const QAbstractButton* B : Dialog.findChildren<QAbstractButton*>()) Out.push_back(Plain(B->text()));
  return Out;
}

bool Has(const std::vector<std::string>& List, const std::string& Text) {
  return std::find(List.begin(), List.end(), Text) != List.end();
}

}  // namespace

// The standard dialogs read Portuguese (texts of Qt's own pt_BR catalogue), whatever the locale.
TEST(QtTranslations, StandardDialogsSpeakPortuguese) {
  if (!TranslationsOrSkip()) GTEST_SKIP() << "qtbase_pt_BR not installed: the dialogs keep Qt's English";
  QMessageBox Question(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(Plain(Question.button(QMessageBox::Yes)->text()), "Sim");
  EXPECT_EQ(Plain(Question.button(QMessageBox::No)->text()), "Não");
  EXPECT_EQ(Plain(Question.button(QMessageBox::Cancel)->text()), "Cancelar");

  QFileDialog Files;
  Files.setOption(QFileDialog::DontUseNativeDialog);
  Files.setAcceptMode(QFileDialog::AcceptOpen);
  const std::vector<std::string> F = Captions(Files);
  for (const char* Text : {"Abrir", "Cancelar", "Procurar em:", "Nome do arquivo:", "Arquivos do tipo:"})
    EXPECT_TRUE(Has(F, Text)) << Text;

  QPrinter Printer;
  QPrintDialog Print(&Printer);
  EXPECT_EQ(Print.windowTitle().toStdString(), "Imprimir");
  const std::vector<std::string> P = Captions(Print);
  for (const char* Text : {"Imprimir", "Cancelar", "Cópias:", "Imprimir tudo", "Página atual"})
    EXPECT_TRUE(Has(P, Text)) << Text;
}

// Loading the translation touches neither the formatter nor the parser, even under a pt_BR locale.
TEST(QtTranslations, NumbersKeepTheDecimalPoint) {
  InstallQtTranslations();
  const std::string Old = std::setlocale(LC_ALL, nullptr);
  const bool PtBr = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  EXPECT_EQ(FormatFloat(1234.5, 15, 0), "1234.5");   // by hand
  EXPECT_EQ(FormatFloat(0.25, 15, 0), "0.25");       // by hand
  double V = 0;
  EXPECT_TRUE(TryParseFloat("2.75", V));
  EXPECT_EQ(V, 2.75);
  EXPECT_FALSE(TryParseFloat("2,75", V));
  std::setlocale(LC_ALL, Old.c_str());
  if (!PtBr) GTEST_SKIP() << "pt_BR.UTF-8 locale not installed: only the C locale was checked";
}

// The files named on the command line open as "Abrir" opens them: each in turn, a bad one
// reported without stopping the rest, LastDir the folder of the last.
TEST_F(ActionsTest, FilesNamedOnTheCommandLineOpenAsAbrirWould) {
  StartActions();
  const fs::path Data = Folder / "dados";
  fs::create_directories(Data);
  TqxGeneral M(2, 2);
  M.SetName("M");
  M.SaveToFile((Data / "m.mat").string());
  App->Actions().OpenFileList({(Data / "falta.dst").string(), (Data / "m.mat").string()});
  ASSERT_EQ(App->MatrixFolder->childCount(), 1);
  EXPECT_EQ(Text(App->MatrixFolder->child(0)), "M");
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, "Arquivo Inválido: " + (Data / "falta.dst").string());
  EXPECT_EQ(App->LastDir, Data.string());
}

// A data set imported from a text file names that file in the status line, as an opened one does.
TEST_F(ActionsTest, ImportedDataSetNamesItsFileInTheStatusLine) {
  // The line keeps the first 90 characters of the file's name (characters, not bytes: the long
  // folder's accents make the two differ), whatever folder the test runs in.
  const fs::path Source = fs::path(QX_FIXTURES_DIR) / ".." / ".." / "examples" / "turma.txt";
  const fs::path Long = Folder / "Área de Trabalho" / "pasta com acentuação, espaços e um nome bem comprido para passar dos noventa";
  const struct {
    fs::path File;
    bool MustCut;  // longer than 90 characters wherever the test folder is
  } Cases[] = {{Folder / "t.txt", false}, {Long / "turma.txt", true}};
  StartActions();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File.string());
    fs::create_directories(C.File.parent_path());
    fs::copy_file(Source, C.File, fs::copy_options::overwrite_existing);
    Saves.Files = {C.File.string()};
    Window().Action("actnArquivo_Importar_TCC")->trigger();
    QTreeWidgetItem* Node = App->DataSetFolder->child(App->DataSetFolder->childCount() - 1);
    ASSERT_NE(Node, nullptr);
    Select({Node});
    // The first 90 characters, counted by Qt's UCS-4 conversion rather than the program's decoder.
    const QList<uint> Chars = QString::fromStdString(C.File.string()).toUcs4();
    const std::string Shown = QString::fromUcs4(reinterpret_cast<const char32_t*>(Chars.data()),
                                                std::min<qsizetype>(Chars.size(), 90)).toStdString();
    if (C.MustCut) {
      EXPECT_LT(Shown.size(), C.File.string().size());
    }
    EXPECT_EQ(Window().StatusText().rfind(" Arquivo: " + Shown + "\r\n", 0), 0u) << Window().StatusText();
  }
}

// The save dialogs suggest the object's name in the last folder; the viewer's opens on the HTML
// filter with the output's name.
TEST_F(ActionsTest, SaveDialogsSuggestTheObjectsName) {
  StartActions();
  App->LastDir = Folder.string();
  Select({Add(SmallDataSet("Notas"))});
  Window().Action("actnArquivo_Salvar")->trigger();
  EXPECT_EQ(Saves.LastStartDir, (Folder / "Notas.dst").string());
  Window().Action("actnArquivo_SalvarComo")->trigger();
  EXPECT_EQ(SavesAs.LastStartDir, (Folder / "Notas").string());

  TqxBXML_Output& Doc = App->NewOutput("Estatísticas Descritivas");
  Doc.BeginText();
  Doc.WriteText("texto");
  Doc.EndText();
  Select({App->OutputFolder->child(0)});
  Run(qxop::ViewOutputs);
  ASSERT_EQ(Viewers().size(), 1u);
  Viewers()[0]->LastPath = Folder.string() + "/";
  Viewers()[0]->SaveAs();
  EXPECT_EQ(Saves.LastStartDir, (Folder / "Estatísticas Descritivas.html").string());
}

// Each viewer is titled with the output it shows, so that several can be told apart.
TEST_F(ActionsTest, ViewersAreNamedAfterTheirOutputs) {
  StartActions();
  for (const char* Title : {"Estatísticas Descritivas", "Análise de Modelos Lineares"}) {
    TqxBXML_Output& Doc = App->NewOutput(Title);
    Doc.BeginText();
    Doc.WriteText("texto");
    Doc.EndText();
  }
  for (int I = 0; I < 2; ++I) {
    Select({App->OutputFolder->child(I)});
    Run(qxop::ViewOutputs);
  }
  const std::vector<TBXML_Viewer*> Open = Viewers();
  ASSERT_EQ(Open.size(), 2u);
  for (int I = 0; I < 2; ++I) {
    const std::string Node = Text(App->OutputFolder->child(I));
    EXPECT_EQ(Open[static_cast<std::size_t>(I)]->windowTitle().toStdString(), Node);
    EXPECT_EQ(Open[static_cast<std::size_t>(I)]->parentWidget()->windowTitle().toStdString(), Node);
  }
}

// The filter a save dialog opens on: the one of its default extension.
TEST(SaveDialogs, FilterOfTheDefaultExtension) {
  struct Case {
    const char* Filter;
    const char* Ext;
    int Index;
  };
  const Case Cases[] = {
      {"Arquivo BXML (*.bxml)|*.bxml|Arquivos HTML (*.html)|*.html|Arquivos HTM (*.htm)|*.htm", "html", 2},
      {"Arquivo BXML (*.bxml)|*.bxml;*.BXML|Arquivos HTML (*.html)|*.html;*.HTML", "HTML", 2},
      {"Conjunto de Dados (*.dst)|*.dst|Todos (*.*)|*.*", "dst", 1},
      {"Vetores (*.vet)|*.vet", "mat", 0},
      {"Vetores (*.vet)|*.vet", "", 0},
  };
  for (const Case& C : Cases) EXPECT_EQ(DefaultExtensionFilter(C.Filter, C.Ext), C.Index) << C.Filter << " " << C.Ext;
  EXPECT_EQ(SuggestedSavePath("/dados", "a/b", "dst"), "/dados/a_b.dst");
  EXPECT_EQ(SuggestedSavePath("/dados/", " ", "dst"), "/dados/");
  EXPECT_EQ(SuggestedSavePath("", "x", ""), "x");
}

TEST_F(AppTest, AboutBoxNamesTheSystemAndItsVersion) {
  Start();
  App->Version = "1.0";
  const QStringList Lines = TfoAbout::CreditTexts();
  ASSERT_GE(Lines.size(), 3);
  EXPECT_EQ(Lines[0].toStdString(), "Quantix");
  EXPECT_EQ(Lines[1].toStdString(), "Sistema de Análise Estatística");
  EXPECT_EQ(Lines[2].toStdString(), "Versão 1.0");
}

// A new output becomes the tree's current item and is scrolled into view.
TEST_F(AppTest, NewOutputBecomesTheCurrentNode) {
  Start();
  Window().resize(400, 200);
  Window().show();
  // Enough objects to push the output folder below the tree's bottom.
  for (int I = 0; I < 40; ++I) {
    auto M = std::make_unique<TqxGeneral>(1, 1);
    M->SetName("M" + std::to_string(I));
    App->AddObject(std::move(M));
  }
  Select({App->MatrixFolder->child(0)});
  TqxBXML_Output& Doc = App->NewOutput("Resultado");
  QTreeWidgetItem* Item = App->FindNode(&Doc);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Tree().currentItem(), Item);
  EXPECT_EQ(Tree().selectedItems(), QList<QTreeWidgetItem*>{Item});
  EXPECT_TRUE(Tree().viewport()->rect().contains(Tree().visualItemRect(Item)));
  EXPECT_EQ(Window().StatusText(), "Resultado");
}

// ---- Saved pages ------------------------------------------------------------------------------------

// The saved page is a document of its own: type, language, character set, title, then the body.
TEST(SavedPage, CompleteDocumentTable) {
  struct Case {
    std::string Page, Body;   // the page shown; what the saved body must hold
  };
  const std::string Head = "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  const Case Cases[] = {
      {"<p>M&#233;dia</p>", "<p>M&#233;dia</p>"},                                        // a fragment
      {"<html><head><title>x</title></head><BODY bgcolor=\"w\"><p>a</p></BODY></html>", "<p>a</p>"},
      {"<!DOCTYPE html><html><head><meta charset=\"x\"></head><p>b</p></html>", "<p>b</p>"},
      {"<p>Vari\xe2ncia</p>", "<p>Variância</p>"},                                        // Windows-1252 bytes
      {"<p>Variância</p>", "<p>Variância</p>"},                                           // UTF-8 kept
  };
  for (const Case& C : Cases) {
    const std::string Out = CompleteHTMLPage("Média & <x>", C.Page);
    EXPECT_EQ(Out, Head + "Média &amp; &lt;x&gt;</title>\n</head>\n<body>\n" + C.Body + "\n</body>\n</html>\n") << C.Page;
  }
}

namespace {

// Headless Chromium's reading of a page: the DOM it built, or nothing when it could not run.
std::string ChromiumDom(const fs::path& Page, const fs::path& Profile, QString& Error) {
  const QString Chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (Chromium.isEmpty()) {
    Error = QStringLiteral("chromium not installed (Debian package chromium)");
    return {};
  }
  QProcess P;
  P.start(Chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                     QStringLiteral("--user-data-dir=") + QString::fromStdString(Profile.string()),
                     QStringLiteral("--dump-dom"), QUrl::fromLocalFile(QString::fromStdString(Page.string())).toString()});
  if (!P.waitForFinished(120000) || P.exitCode() != 0) {
    P.kill();
    Error = QStringLiteral("chromium did not run: ") + QString::fromUtf8(P.readAllStandardError().right(400));
    return {};
  }
  return P.readAllStandardOutput().toStdString();
}

}  // namespace

// A page saved from the viewer shows its accents in a browser that knows nothing else about it.
TEST_F(ActionsTest, SavedPageShowsItsAccentsInChromium) {
  StartActions();
  TqxBXML_Output& Doc = App->NewOutput("Média e Variância");
  Doc.BeginText();
  Doc.WriteText("Média = 2.5; Variância = 1.25");
  Doc.EndText();
  Select({App->FindNode(&Doc)});
  Run(qxop::ViewOutputs);
  ASSERT_EQ(Viewers().size(), 1u);
  const fs::path Saved = Folder / "salvo" / "pagina.html";
  fs::create_directories(Saved.parent_path());
  Viewers()[0]->SaveAsFile(Saved.string());
  const std::string Bytes = qxtest::ReadAll(Saved.string());
  EXPECT_EQ(Bytes.rfind("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
  EXPECT_NE(Bytes.find("<title>Média e Variância</title>"), std::string::npos);

  QString Error;
  const std::string Dom = ChromiumDom(Saved, Folder / "chromium", Error);
  if (Dom.empty()) GTEST_SKIP() << Error.toStdString();
  for (const char* Word : {"Média", "Variância", "<title>Média e Variância</title>"})
    EXPECT_NE(Dom.find(Word), std::string::npos) << Word << "\n" << Dom;
}
