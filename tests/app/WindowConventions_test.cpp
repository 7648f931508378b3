// The rules every window follows whichever dialog made it: no minimize button while modal, titles
// without surrounding blanks, arrow buttons large enough to hit, and Portuguese file dialogs.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Geral_Importador.h"
#include "qxApplication.h"
#include "qxFileUtils.h"
#include "qxWindowConventions.h"

namespace fs = std::filesystem;

namespace {

class WindowConventions : public WindowRulesTest {};

// The flags of Window, as the widget and its native window hold them, while it runs modally.
struct TModalFlags {
  Qt::WindowFlags Widget, Native;
  bool HasTransientParent = false;
};

TModalFlags FlagsWhileModal(QDialog& Window) {
  TModalFlags Seen;
  QTimer::singleShot(0, &Window, [&] {
    Seen.Widget = Window.windowFlags();
    Seen.Native = Window.windowHandle() ? Window.windowHandle()->flags() : Qt::WindowFlags();
    Seen.HasTransientParent = Window.windowHandle() && Window.windowHandle()->transientParent();
    Window.reject();
  });
  Window.exec();
  return Seen;
}

// Shows Dialog as Qt's own dialog and waits until its model lists Rows entries of Folder; its
// model, or nullptr when they do not come. ShownWidth: the dialog's width as it was first shown.
QFileSystemModel* ShowListing(QFileDialog& Dialog, const fs::path& Folder, int Rows, int* ShownWidth = nullptr) {
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  Dialog.show();
  if (ShownWidth != nullptr) *ShownWidth = Dialog.width();
  auto* Model = Dialog.findChild<QFileSystemModel*>();
  if (Model == nullptr) return nullptr;
  const QModelIndex Parent = Model->index(QString::fromStdString(Folder.string()));
  for (int Wait = 0; Wait < 250 && Model->rowCount(Parent) < Rows; ++Wait) QTest::qWait(20);
  return Model->rowCount(Parent) == Rows ? Model : nullptr;
}

}  // namespace

// A dialog run modally has no minimize button, whether it asked for one (as the editors' windows
// do) or not; the other title-bar buttons stay.
TEST_F(WindowConventions, ModalDialogsHaveNoMinimizeButton) {
  Start();
  Window().resize(300, 200);
  Window().show();
  Window().activateWindow();
  QDialog Editor;
  Editor.setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  TfoGeral_Importador Importer;
  for (QDialog* D : {&Editor, static_cast<QDialog*>(&Importer)}) {
    SCOPED_TRACE(D->metaObject()->className());
    const TModalFlags F = FlagsWhileModal(*D);
    EXPECT_FALSE(F.Widget & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(F.Native & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(F.Native & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(F.Native & Qt::WindowTitleHint);
  }
  EXPECT_TRUE(Editor.windowFlags() & Qt::WindowMaximizeButtonHint);
  // A window that is not modal keeps its buttons.
  QWidget Free;
  Free.setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  Free.show();
  EXPECT_TRUE(Free.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(ModalWindowFlagsTable, MinimizeGoesTheRestStays) {
  struct Case {
    Qt::WindowFlags In, Out;
  };
  const Case Cases[] = {
      {Qt::Dialog, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint},
      {Qt::Window | Qt::WindowMinMaxButtonsHint, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                     Qt::WindowMaximizeButtonHint},
      // A title bar stated already (here without close) is kept, less the minimize button.
      {Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint,
       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint},
      {Qt::Dialog | Qt::FramelessWindowHint, Qt::Dialog | Qt::FramelessWindowHint},
  };
  for (const Case& C : Cases) EXPECT_EQ(ModalWindowFlags(C.In), C.Out) << std::hex << C.In.toInt();
}

// Captions drawn with blanks around them show without.
TEST_F(WindowConventions, TitlesLoseSurroundingBlanks) {
  struct Case {
    const char* Set;
    const char* Shown;
  };
  const Case Cases[] = {{" Informações Gerais", "Informações Gerais"},
                        {" Opções ", "Opções"},
                        {"Análise de Modelos Lineares", "Análise de Modelos Lineares"}};
  for (const Case& C : Cases) {
    QDialog D;
    D.setWindowTitle(QString::fromUtf8(C.Set));
    EXPECT_EQ(D.windowTitle().toStdString(), C.Shown);
  }
}

// An arrow button is at least 24 x 24 pixels once shown; other tool buttons are left alone.
TEST_F(WindowConventions, ArrowButtonsAreLargeEnoughToHit) {
  QDialog D;
  auto* Layout = new QVBoxLayout(&D);
  auto* Arrow = new QToolButton(&D);
  Arrow->setArrowType(Qt::RightArrow);
  Arrow->setAutoRaise(true);
  auto* Plain = new QToolButton(&D);
  Plain->setText("x");
  Layout->addWidget(Arrow);
  Layout->addWidget(Plain);
  D.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&D));
  EXPECT_GE(Arrow->width(), ArrowButtonLeast);
  EXPECT_GE(Arrow->height(), ArrowButtonLeast);
  EXPECT_EQ(Plain->minimumSize(), QSize(0, 0));
}

// The file dialogs read Portuguese: a folder's type is "Pasta", a text file's is not English.
TEST_F(WindowConventions, FileDialogTypesArePortuguese) {
  if (!InstallQtTranslations()) {
    if (!qEnvironmentVariableIsEmpty("CI")) FAIL() << "qtbase_pt_BR not installed (qt6-translations-l10n)";
    GTEST_SKIP() << "qtbase_pt_BR not installed: the dialogs keep Qt's English";
  }
  const fs::path Root = fs::path(GetTempDirWithSlash()) / "dialogo_pasta";
  fs::create_directories(Root / "dados");
  std::ofstream(Root / "notas.txt") << "texto\n";
  QFileDialog Dialog(nullptr, QStringLiteral("Abrir"), QString::fromStdString(Root.string()));
  QFileSystemModel* Model = ShowListing(Dialog, Root, 2);
  ASSERT_NE(Model, nullptr);
  const QModelIndex Parent = Model->index(QString::fromStdString(Root.string()));
  for (int Row = 0; Row < 2; ++Row) {
    const std::string Name = Model->data(Model->index(Row, 0, Parent)).toString().toStdString();
    const std::string Type = Model->data(Model->index(Row, 2, Parent)).toString().toStdString();
    if (Name == "dados") {
      EXPECT_EQ(Type, "Pasta");
    } else {
      EXPECT_NE(Type, "plain text document") << Name;
    }
  }
  // The headers of its list too.
  EXPECT_EQ(Model->headerData(2, Qt::Horizontal).toString().toStdString(), "Tipo");
  Dialog.close();
  fs::remove_all(Root);
}

// The columns of size, type and date of a file dialog show their texts and headers whole, and
// the dialog is wide enough to show them all beside the names.
TEST_F(WindowConventions, FileDialogColumnsShowTheirTextsWhole) {
  const fs::path Root = Folder / "colunas";
  fs::create_directories(Root / "dados");
  std::ofstream(Root / "notas.txt") << std::string(799, 'x');
  std::ofstream(Root / "um nome de arquivo bem comprido.dst") << std::string(123456, 'x');
  QFileDialog Dialog(nullptr, QStringLiteral("Abrir"), QString::fromStdString(Root.string()));
  QFileSystemModel* Model = ShowListing(Dialog, Root, 3);
  auto* List = Dialog.findChild<QTreeView*>();
  ASSERT_NE(Model, nullptr);
  ASSERT_NE(List, nullptr);
  // The rows' widths reach the columns, then the dialog's width.
  const QHeaderView* Header = List->header();
  (void)QTest::qWaitFor([&] { return Header->length() <= List->viewport()->width(); }, 2000);
  for (int Column = 1; Column < Header->count(); ++Column) {
    SCOPED_TRACE(Model->headerData(Column, Qt::Horizontal).toString().toStdString());
    // sizeHintForColumn is the widest text of the rows shown (public in the base class).
    EXPECT_GE(List->columnWidth(Column), static_cast<QAbstractItemView*>(List)->sizeHintForColumn(Column));
    EXPECT_GE(Header->sectionSize(Column), Header->sectionSizeHint(Column));
  }
  EXPECT_LE(Header->length(), List->viewport()->width());
  Dialog.close();
}

// A folder holding only folders: at the dialog's own size the columns lie within the list, with
// no sideways scroll bar, and each header shows whole ("Data de modificação" in Portuguese); the
// name column gives up the room its few names leave, so the dialog need not widen.
TEST_F(WindowConventions, FileDialogOfFoldersOnlyFitsItsWidth) {
  InstallQtTranslations();   // the Portuguese headers where Qt's catalogue is installed
  const fs::path Root = Folder / "so_pastas";
  for (const char* Name : {"dados", "graficos", "saidas"}) fs::create_directories(Root / Name);
  // Qt's own column widths, not those a dialog of an earlier test left in Qt's settings.
  QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog/treeViewHeader"));
  QFileDialog Dialog(nullptr, QStringLiteral("Abrir"), QString::fromStdString(Root.string()));
  int DefaultWidth = 0;
  QFileSystemModel* Model = ShowListing(Dialog, Root, 3, &DefaultWidth);
  auto* List = Dialog.findChild<QTreeView*>();
  ASSERT_NE(Model, nullptr);
  ASSERT_NE(List, nullptr);
  // The queued fitting, once the rows are in.
  const QHeaderView* Header = List->header();
  (void)QTest::qWaitFor([&] { return Header->length() <= List->viewport()->width(); }, 1000);
  EXPECT_LE(Header->length(), List->viewport()->width());
  EXPECT_FALSE(List->horizontalScrollBar()->isVisible());
  EXPECT_EQ(Dialog.width(), DefaultWidth);
  for (int Column = 0; Column < Header->count(); ++Column) {
    SCOPED_TRACE(Model->headerData(Column, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(Header->sectionSize(Column), Header->sectionSizeHint(Column));
  }
  Dialog.close();
}

// The type column names the program's own files, in any case of the extension; other files keep
// the name Qt gives them.
TEST_F(WindowConventions, FileDialogNamesTheProgramsFiles) {
  const fs::path Root = Folder / "tipos";
  fs::create_directories(Root);
  struct Case {
    const char* File;
    const char* Type;   // nullptr: none of the program's names
  };
  const Case Cases[] = {{"dados.dst", "Conjunto de dados"}, {"m.MAT", "Matriz"},  {"v.vet", "Vetor"},
                        {"rotina.pscript", "Script"},       {"saida.bxml", "Saída"}, {"outro.xyz", nullptr}};
  // Bytes as the object files begin: no text a MIME sniffer would name.
  for (const Case& C : Cases) std::ofstream(Root / C.File, std::ios::binary) << std::string("TPF0\0\x01", 6);
  QFileDialog Dialog(nullptr, QStringLiteral("Abrir"), QString::fromStdString(Root.string()));
  QFileSystemModel* Model = ShowListing(Dialog, Root, static_cast<int>(std::size(Cases)));
  ASSERT_NE(Model, nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const QString Path = QString::fromStdString((Root / C.File).string());
    const std::string Type = Model->data(Model->index(Path, 2)).toString().toStdString();
    if (C.Type != nullptr) {
      EXPECT_EQ(Type, C.Type);
    } else {
      for (const char* Ours : {"Conjunto de dados", "Matriz", "Vetor", "Script", "Saída"}) EXPECT_NE(Type, Ours);
    }
  }
  Dialog.close();
}

// Before the application starts, the time category becomes pt_BR (Qt's file dialogs date their
// files with it), unless the user fixed every category with LC_ALL.
TEST(PortugueseLocale, TimeCategoryUnlessEverythingIsFixed) {
  const QByteArray OldAll = qgetenv("LC_ALL"), OldTime = qgetenv("LC_TIME");
  const bool HadAll = qEnvironmentVariableIsSet("LC_ALL"), HadTime = qEnvironmentVariableIsSet("LC_TIME");
  qunsetenv("LC_ALL");
  qputenv("LC_TIME", "C");
  PreparePortugueseLocale();
  EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("pt_BR.UTF-8"));
  qputenv("LC_ALL", "C.UTF-8");
  qputenv("LC_TIME", "C");
  PreparePortugueseLocale();
  EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("C"));
  if (HadAll) qputenv("LC_ALL", OldAll);
  else qunsetenv("LC_ALL");
  if (HadTime) qputenv("LC_TIME", OldTime);
  else qunsetenv("LC_TIME");
}
