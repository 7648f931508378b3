/*
 * Exercises the expression editor from typing through the saved list of expressions. The fixture
 * gives each test an editor on the data set P, a folder of its own, a recorder for messages and a
 * scripted chooser that stands in for the file dialogs, so a test sets Chooser.OpenFiles or
 * SaveFile before it presses the button. Expressions are built by appending names, functions and
 * operators, inserted at the front of the list, written one to a line and merged back at its end.
 * The file checks compare raw bytes, because encoding and line ends are part of what is tested.
 */
#include "foDataSet_EditorDeExpressoes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "kpEdit.h"
#include "qxDescricoes.h"
#include "qxExpressionList.h"

using namespace qxfix;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" as two bytes on Windows too. A file that cannot be opened reads as an
// empty string.
std::string ReadBytes(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The stream closes when the function returns, so the bytes are on file before the editor reads
// them.
void WriteBytes(const fs::path& P, const std::string& Bytes) {
  std::ofstream Out(P, std::ios::binary);
  Out << Bytes;
}

class ExpressionEditor : public ::testing::Test {
protected:
  void SetUp() override {
    P = MakeP();
    Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(nullptr);
    Editor->SetDataSet(P.get());
    Editor->show();
    Folder = NewFolder();
  }
  void TearDown() override {
    std::error_code Ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(Folder, Ec);
  }
  std::string Text() const { return Editor->edExpr->GetAsString(); }
  QToolButton* Operator(const char* Caption) const {
    for (QToolButton* B : Editor->findChildren<QToolButton*>())
      if (B->text() == Caption) return B;
    ADD_FAILURE() << "no operator " << Caption;
    return nullptr;
  }
  // Sets the selection from code, so tests call the click handler themselves. Rows must not be
  // empty, as its first entry becomes the current row; NoUpdate keeps that step from changing the
  // selection.
  void Select(QListWidget& L, std::initializer_list<int> Rows) {
    L.clearSelection();
    for (int R : Rows) L.item(R)->setSelected(true);
    L.setCurrentRow(*Rows.begin(), QItemSelectionModel::NoUpdate);
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }

  std::unique_ptr<TqxDataSet> P;
  std::unique_ptr<TfoDataSet_EditorDeExpressoes> Editor;
  fs::path Folder;
  TqxRecordingNotifier Notices;
  // Each scope follows the object it installs, so it is destroyed before that object.
  TqxNotifierScope Scope{Notices};
  TScriptedChooser Chooser;
  TChooserScope ChooserScope{Chooser};
};

TEST_F(ExpressionEditor, BlankExpressionIsRefusedAndTheEditorStaysOpen) {
  QTest::keyClicks(Editor->edExpr, "   ");
  QTest::mouseClick(Editor->btnOk, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Expressão inválida"});
  EXPECT_TRUE(Editor->isVisible());
  EXPECT_NE(Editor->result(), QDialog::Accepted);
  // A real one is kept exactly as typed.
  QTest::keyClicks(Editor->edExpr, "X > 1 ");
  QTest::mouseClick(Editor->btnOk, Qt::LeftButton);
  EXPECT_EQ(Editor->result(), QDialog::Accepted);
  // The three blanks typed first are still in the field, and neither end is trimmed.
  EXPECT_EQ(Editor->Expression, "   X > 1 ");
}

TEST_F(ExpressionEditor, VariablesFunctionsAndOperatorsAreAppended) {
  EXPECT_EQ(Editor->labVariaveis->text().toStdString(), "&Variáveis:");
  EXPECT_FALSE(Editor->SBInsVar->isEnabled());
  Select(*Editor->lbVariaveis, {0, 1});
  // Select sends no click, and it is this handler that enables the insert button.
  Editor->lbVariaveisClick();
  ASSERT_TRUE(Editor->SBInsVar->isEnabled());
  QTest::mouseClick(Editor->SBInsVar, Qt::LeftButton);
  EXPECT_EQ(Text(), "XW");
  QTest::mouseClick(Operator("&&"), Qt::LeftButton);
  // The caption's doubled & is only Qt's escape; a single one is inserted.
  EXPECT_EQ(Text(), "XW&");
  QTest::mouseClick(Operator("<="), Qt::LeftButton);
  QTest::mouseClick(Operator(":="), Qt::LeftButton);
  QTest::mouseClick(Operator("^="), Qt::LeftButton);
  EXPECT_EQ(Text(), "XW&<=:=^=");
  Editor->edExpr->clear();
  // Guards the fixed row numbers below, which depend on the function list's length and order.
  ASSERT_EQ(Editor->LBFuncoes->count(), 24);
  Select(*Editor->LBFuncoes, {15, 0});
  EXPECT_EQ(Editor->LBFuncoes->item(15)->text(), "LN()");
  Editor->LBFuncoesDblClick();
  // Insertion follows the order of the list, not of selection: row 0 comes before row 15 although
  // 15 is the current row.
  EXPECT_EQ(Text(), "ABS()LN()");
}

TEST_F(ExpressionEditor, HelpAsksForItsContext) {
  // This build has no help folder, so the request for context 1008 is refused by number.
  QTest::mouseClick(Editor->btnHelp, Qt::LeftButton);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0], HelpMissingText("1008"));
}

TEST_F(ExpressionEditor, ListEntriesAreInsertedOnceAndDeleted) {
  EXPECT_FALSE(Editor->sbDelExpr->isEnabled());
  Editor->edExpr->setText("X > 1");
  QTest::mouseClick(Editor->btnInsere, Qt::LeftButton);
  // The text is already in the list, so the second press leaves the count at 1.
  QTest::mouseClick(Editor->btnInsere, Qt::LeftButton);
  ASSERT_EQ(Editor->cbExpressoes->count(), 1);
  Editor->edExpr->setText("W < 2");
  QTest::mouseClick(Editor->btnInsere, Qt::LeftButton);
  // A new entry goes to the front and becomes the current one.
  EXPECT_EQ(Editor->ListEntries(), (std::vector<std::string>{"W < 2", "X > 1"}));
  EXPECT_EQ(Editor->cbExpressoes->currentIndex(), 0);

  // Choosing an entry copies it into the expression.
  Editor->cbExpressoesChoose(1);
  EXPECT_EQ(Text(), "X > 1");
  EXPECT_TRUE(Editor->sbDelExpr->isEnabled());
  // Deletion works on the combo's current entry, so the index is set here and not left to the
  // handler called above.
  Editor->cbExpressoes->setCurrentIndex(1);
  QTest::mouseClick(Editor->sbDelExpr, Qt::LeftButton);
  EXPECT_EQ(Editor->cbExpressoes->currentIndex(), 0);   // the entry before it
  QTest::mouseClick(Editor->sbDelExpr, Qt::LeftButton);
  EXPECT_EQ(Editor->cbExpressoes->count(), 0);
  EXPECT_EQ(Editor->cbExpressoes->currentIndex(), -1);
  // With the last entry gone there is no current index, and so nothing to delete.
  EXPECT_FALSE(Editor->sbDelExpr->isEnabled());
}

TEST_F(ExpressionEditor, SaveWritesWindows1252LinesAndRecoverRestoresThem) {
  for (const char* E : {"Pressão := X*2", "X > 1"}) {
    Editor->edExpr->setText(QString::fromUtf8(E));
    Editor->btnInsereClick();
  }
  const fs::path File = Folder / "lista.cde";
  Chooser.SaveFile = File.string();
  QTest::mouseClick(Editor->btnSalva, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty());
  // "ã" is byte E3 in Windows-1252.
  EXPECT_EQ(ReadBytes(File), "X > 1\r\nPress\xE3o := X*2\r\n");
  ASSERT_EQ(Chooser.Asked.size(), 1u);
  EXPECT_EQ(Chooser.Asked[0].Title, "Listas de Expressões Para Conjuntos de Dados");
  EXPECT_EQ(Chooser.Asked[0].DefaultExt, "cde");
  EXPECT_NE(Chooser.Asked[0].Filter.find("*.cde;*.CDE"), std::string::npos);

  auto Other = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(nullptr);
  Other->SetDataSet(P.get());
  Chooser.OpenFiles = {File.string()};
  QTest::mouseClick(Other->btnRecupera, Qt::LeftButton);
  // The order of the file is kept; inserting line by line at the front would have turned it round.
  EXPECT_EQ(Other->ListEntries(), (std::vector<std::string>{"X > 1", "Pressão := X*2"}));
  EXPECT_EQ(Other->edExpr->GetAsString(), "X > 1");
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ExpressionEditor, RecoverMergesLinesAndShowsEntryZero) {
  Editor->edExpr->setText("b");
  Editor->btnInsereClick();
  Editor->edExpr->setText("a");
  Editor->btnInsereClick();
  Editor->edExpr->setText("typed");
  // Lines already held add nothing, but entry 0 is shown.
  const fs::path Known = Folder / "known.cde";
  WriteBytes(Known, "b\r\na\r\n");
  Chooser.OpenFiles = {Known.string()};
  Editor->btnRecuperaClick();
  // The file lists b before a, but entries already held keep their places.
  EXPECT_EQ(Editor->ListEntries(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Text(), "a");
  // An empty line is one empty entry, once; a UTF-8 file reads as UTF-8.
  const fs::path Blank = Folder / "blank.cde";
  WriteBytes(Blank, "c\n\n\nPress\xC3\xA3o > 1");
  Chooser.OpenFiles = {Blank.string()};
  Editor->btnRecuperaClick();
  // The lines are c, two empty ones and a last one without a line end. The new entries go behind a
  // and b, and the second empty line counts as a repeat.
  EXPECT_EQ(Editor->ListEntries(), (std::vector<std::string>{"a", "b", "c", "", "Pressão > 1"}));
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ExpressionEditor, ReadAndWriteFailuresAreReported) {
  const fs::path Empty = Folder / "vazio.cde";
  WriteBytes(Empty, "");
  // An empty file, a missing file and a folder given as a file all end in the same message and
  // leave the list empty.
  for (const fs::path& F : {Empty, Folder / "nao_existe.cde", Folder}) {
    Notices.Clear();
    Chooser.OpenFiles = {F.string()};
    QTest::mouseClick(Editor->btnRecupera, Qt::LeftButton);
    EXPECT_EQ(Notes(), std::vector<std::string>{"Problemas na leitura da lista de expressões"}) << F;
    EXPECT_EQ(Editor->cbExpressoes->count(), 0);
  }
  // A folder that does not exist, and a character Windows-1252 has no byte for.
  Editor->edExpr->setText(QString::fromUtf8("X → 1"));
  Editor->btnInsereClick();
  // The second path is writable, so only the arrow, which cannot be encoded, can make it fail.
  for (const fs::path& F : {Folder / "falta" / "x.cde", Folder / "seta.cde"}) {
    Notices.Clear();
    Chooser.SaveFile = F.string();
    QTest::mouseClick(Editor->btnSalva, Qt::LeftButton);
    EXPECT_EQ(Notes(), std::vector<std::string>{"Não conseguiu salvar arquivo de expressões"}) << F;
    // A failed save must not leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(F));
  }
  // Cancelled choices do nothing.
  Notices.Clear();
  // No chosen file is how the scripted chooser reports a cancelled dialog.
  Chooser.OpenFiles.clear();
  Chooser.SaveFile.reset();
  Editor->btnRecuperaClick();
  Editor->btnSalvaClick();
  EXPECT_TRUE(Notes().empty());
}

TEST(ExpressionListFile, Windows1252Encoding) {
  // The euro sign's three UTF-8 bytes become the single byte 80, where Windows-1252 departs from
  // Latin-1.
  EXPECT_EQ(Utf8ToWin1252("a\xC3\xA7\xE2\x82\xAC"), std::optional<std::string>("a\xE7\x80"));   // ç €
  // One character without a byte makes the whole conversion fail; no substitute such as "?" is put
  // in.
  EXPECT_EQ(Utf8ToWin1252("\xE2\x86\x92"), std::nullopt);                                         // →
}

}  // namespace
