/*
 * Drives the text import dialog through its own widgets, the way a user would, and checks what
 * comes out: the variable list, the notices, the preview and the data set hung in the
 * application's folder tree. A typical test writes a small file, opens the dialog in fixed (0) or
 * free (1) mode, declares variables with Add, presses OK and reads the result back through
 * Registered. Notices pile up during a test, so error counts include those of earlier steps. The
 * later tests cover the reorderable list on its own and the two menu actions that choose a file
 * and open the dialog.
 */
#include "foDataSet_LeituraDeArquivos.h"

#include <fstream>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "Frame_PL.h"
#include "kpEdit.h"
#include "qxActionManager.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxEditingActions.h"
#include "qxGlib.h"
#include "qxObjectNodes.h"

namespace fs = std::filesystem;

namespace {

// Starts the application anew for each test, so the data set folder begins empty and child 0 is
// the first data set the test imports.
class TextImportDialog : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  // Binary mode keeps "\r\n" and zero bytes exactly as the test spells them; text mode could
  // translate line ends on Windows and shift what the reader sees. The stream closes on return, so
  // the bytes are on disk before the dialog opens the file.
  std::string WriteFile(const std::string& Name, const std::string& Bytes) {
    const fs::path P = Folder / Name;
    std::ofstream F(P, std::ios::binary);
    F << Bytes;
    return P.string();
  }
  // The dialog is shown without exec(), so the test keeps control and can press buttons itself.
  // Showing matters: isVisible() on a child is false while its window is hidden. The caller owns
  // the dialog, which dies with the returned pointer.
  std::unique_ptr<TfoDataSet_LeituraDeArquivos> Open(int Mode, const std::string& File) {
    auto D = TfoDataSet_LeituraDeArquivos::Create(Mode, File);
    D->show();
    return D;
  }
  // Fills the variable editor and presses the add button.
  static void Add(TfoDataSet_LeituraDeArquivos& D, const char* Name, int Type, const char* First = "",
                  const char* Last = "", int Level = 0, const char* Label = "") {
    // All six inputs are overwritten on each call, so nothing typed for an earlier variable leaks
    // into the next one. Free format leaves the positions empty. The real button is clicked so
    // that the dialog's own checks run; a refused variable shows up in Errors() and not as a
    // return value.
    D.edNomeVar->setText(QString::fromUtf8(Name));
    D.EDescricao->setText(QString::fromUtf8(Label));
    D.CBTipoVar->setCurrentIndex(Type);
    D.CBTipoFator->setCurrentIndex(Level);
    D.edInicial->setText(First);
    D.edFinal->setText(Last);
    QTest::mouseClick(D.btnInsere, Qt::LeftButton);
  }
  static std::vector<std::string> ListOf(const TfoDataSet_LeituraDeArquivos& D) { return D.frPL->Items(); }
  // Collects the error notices in order since the test began; nothing here clears them. A test
  // with two refusals therefore expects size 2 after the second.
  std::vector<std::string> Errors() const {
    std::vector<std::string> E;
    for (const TqxNotice& N : Notices.Notices())
      if (N.Kind == TqxNoticeKind::Error) E.push_back(N.Text);
    return E;
  }
  // Gives null when there is no such child or its node holds no data set, so callers assert on the
  // pointer before using it.
  TqxDataSet* Registered(int Index) const {
    QTreeWidgetItem* Item = App->DataSetFolder->child(Index);
    if (!Item) return nullptr;
    TObjectNode* Node = NodeOf(Item);
    return Node ? Node->AsDataSet() : nullptr;
  }
};

TEST_F(TextImportDialog, CaptionsAndVisibleGroupsOfEachMode) {
  const std::string File = WriteFile("a.txt", "1 2\r\n");
  struct TCase { int Mode; const char* Caption; bool Fixed; };
  for (const TCase& C : {TCase{0, " Leitura de Arquivo Texto com Formato Fixo", true},
                         TCase{1, " Leitura de Arquivo Texto com Formato Livre", false}}) {
    auto D = Open(C.Mode, File);
    EXPECT_EQ(D->windowTitle().toStdString(), C.Caption);
    EXPECT_EQ(D->pnArquivo->text().toStdString(), " Arquivo:  " + File);
    // The column group and the preview box belong to fixed format, the field separator to free
    // format; the record separator below is shown in both.
    EXPECT_EQ(D->gbColunas->isVisible(), C.Fixed);
    EXPECT_EQ(D->cbVisualizar->isVisible(), C.Fixed);
    EXPECT_EQ(D->EditVariaveis->isVisible(), !C.Fixed);
    EXPECT_TRUE(D->EditObs->isVisible());
    EXPECT_FALSE(D->mmObservacao->isVisible());
    EXPECT_FALSE(D->edLidas->isVisible());
    EXPECT_EQ(D->EditObs->currentText().toStdString(), "CR/LF");
    EXPECT_EQ(D->EditVariaveis->currentText().toStdString(), "Espaço");
    EXPECT_EQ(D->cbSD->itemText(0).toStdString(), "Vírgula (,)");
    EXPECT_EQ(D->cbSD->currentIndex(), 0);
    if (C.Fixed) {
      // The file holds the default CR/LF separator, so the preview opens without the question
      // tested in PreviewAndCaretPositions.
      D->cbVisualizar->click();  // the largest form: with the preview
      EXPECT_TRUE(D->mmObservacao->isVisible());
    }
    EXPECT_LE(D->frameGeometry().width(), 1280);
    EXPECT_LE(D->frameGeometry().height(), 720);
  }
}

TEST_F(TextImportDialog, LevelTypeOnlyForFactorsAndNamesGetUnderscores) {
  auto D = Open(0, WriteFile("a.txt", "1\r\n"));
  // Only the three factor types in the middle take a level type; index 0 (numeric) and 4
  // (identifier) do not.
  const bool Enabled[] = {false, true, true, true, false};  // the five types in order
  for (int T = 0; T < 5; ++T) {
    D->CBTipoVar->setCurrentIndex(T);
    EXPECT_EQ(D->CBTipoFator->isEnabled(), Enabled[T]) << T;
  }
  // Focus changes reach the widgets only in an active window, and the names are checked once focus
  // has left the field. " a b " then reads "a_b": outer blanks go, the inner one becomes an
  // underscore.
  D->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(D.get()));
  D->edNomeVar->setFocus();
  QTest::keyClicks(D->edNomeVar, " a b ");
  D->EDescricao->setFocus();
  EXPECT_EQ(D->edNomeVar->text().toStdString(), "a_b");
  D->edConjunto->setFocus();
  QTest::keyClicks(D->edConjunto, "meu conj");
  D->ConjDesc->setFocus();
  EXPECT_EQ(D->edConjunto->text().toStdString(), "meu_conj");
}

TEST_F(TextImportDialog, OneIdentifierAndValidNamesOnly) {
  auto D = Open(1, WriteFile("a.txt", "1\r\n"));
  Add(*D, "id", 4);
  EXPECT_TRUE(D->HasIdentifier());
  Add(*D, "id2", 4);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Não pode haver duas variáveis identificadoras"}));
  EXPECT_EQ(ListOf(*D), (std::vector<std::string>{"id (I F)"}));
  // Selects the row first, since the remove button acts on the selected variable. Removing the
  // identifier must also free its place, or no other could be added.
  D->lbListClick(0);
  QTest::mouseClick(D->btnRetira, Qt::LeftButton);
  EXPECT_FALSE(D->HasIdentifier());
  EXPECT_TRUE(ListOf(*D).empty());
  // A refused name must not take the identifier's place: "2x" is rejected as type 4, and "id2" is
  // still accepted right after it.
  Add(*D, "2x", 4);
  EXPECT_EQ(Errors().back(), "< 2x > Não é um identificador válido");
  EXPECT_FALSE(D->HasIdentifier());
  EXPECT_TRUE(ListOf(*D).empty());
  Add(*D, "id2", 4);
  EXPECT_EQ(ListOf(*D), (std::vector<std::string>{"id2 (I F)"}));
  Add(*D, "   ", 0);  // a blank name adds nothing, silently
  EXPECT_EQ(ListOf(*D).size(), 1u);
  // The two errors are the second identifier and "2x"; the blank name added none.
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(TextImportDialog, ClickFillsTheEditorAndCorrigirReplaces) {
  auto D = Open(0, WriteFile("a.txt", "1\r\n"));
  Add(*D, "x", 0, "1", "5", 0, "peso");
  Add(*D, "g", 2, "7", "8", 1, "grupo");
  // An entry reads name, type letter, level letter for factors, positions and label. Type 2 with
  // level 1 gives "(A A)", while a numeric variable shows no level letter.
  EXPECT_EQ(ListOf(*D), (std::vector<std::string>{"x (N) [1,5] - peso", "g (A A) [7,8] - grupo"}));
  EXPECT_FALSE(D->btnCorrigir->isEnabled());
  // Add left "7" and "8" in these fields. Without clearing them, the check below that a click
  // leaves the positions alone would prove nothing.
  D->edInicial->clear();
  D->edFinal->clear();
  QListWidget* L = D->frPL->lbList;
  // Item views take mouse events on their viewport, so the click goes there, at the middle of the
  // second row.
  QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, L->visualItemRect(L->item(1)).center());
  EXPECT_EQ(D->SelectedIndex(), 1);
  EXPECT_TRUE(D->btnCorrigir->isEnabled());
  EXPECT_EQ(D->edNomeVar->text().toStdString(), "g");
  EXPECT_EQ(D->EDescricao->text().toStdString(), "grupo");
  EXPECT_EQ(D->CBTipoVar->currentText().toStdString(), "Fator Qualitativo");
  EXPECT_EQ(D->CBTipoFator->currentText().toStdString(), "Aleatório");
  EXPECT_EQ(D->edInicial->text().toStdString(), "");  // positions are not filled back
  D->CBTipoVar->setCurrentIndex(3);
  // Since the click does not bring the positions back, they are typed again before the correction.
  // Name, label and level come from the filled editor, so only the type and the range change in
  // the entry.
  D->edInicial->setText("9");
  D->edFinal->setText("9");
  QTest::mouseClick(D->btnCorrigir, Qt::LeftButton);
  EXPECT_EQ(ListOf(*D), (std::vector<std::string>{"x (N) [1,5] - peso", "g (O A) [9,9] - grupo"}));
}

TEST_F(TextImportDialog, OkRefusesABlankNameAndABadPosition) {
  const std::string File = WriteFile("a.txt", "12345\r\n");
  auto D = Open(0, File);
  // Both faults are present at the first OK, yet only the missing name is reported: that check
  // comes first and ends the attempt.
  Add(*D, "x", 0, "1", "300");
  QTest::mouseClick(D->btnOk, Qt::LeftButton);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Conjunto de Dados sem nome"}));
  D->edConjunto->setText("T");
  QTest::mouseClick(D->btnOk, Qt::LeftButton);
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Errors()[1], "Valor fora dos limites");  // the range error, before any reading
  EXPECT_TRUE(D->isVisible());
  EXPECT_EQ(ListOf(*D).size(), 1u);
  EXPECT_EQ(App->DataSetFolder->childCount(), 0);
}

TEST_F(TextImportDialog, FixedColumnsEndToEnd) {
  // Columns 1-3 hold the id, 4 is blank, 5-9 the number and 10 the factor. The number field is
  // "12.5 ", " 7.0 " and "10.25", so blanks on either side must not disturb the value.
  const std::string File = WriteFile("dados.txt", "001 12.5 A\r\n002  7.0 B\r\n003 10.25A\r\n");
  auto D = Open(0, File);
  D->edConjunto->setText("Teste");
  D->ConjDesc->setText("rótulo");
  // The dialog starts with the decimal comma, so the point has to be chosen for this file.
  D->cbSD->setCurrentIndex(1);  // "Ponto (.)"
  Add(*D, "id", 4, "1", "3");
  Add(*D, "x", 0, "5", "9");
  Add(*D, "g", 2, "10", "10");
  QTest::mouseClick(D->btnOk, Qt::LeftButton);
  EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0]);
  EXPECT_EQ(D->result(), QDialog::Accepted);
  EXPECT_EQ(D->edLidas->text().toStdString(), "3");
  ASSERT_EQ(App->DataSetFolder->childCount(), 1);
  EXPECT_EQ(App->DataSetFolder->child(0)->text(0).toStdString(), "Teste");
  TqxDataSet* S = Registered(0);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetMLab(), "rótulo");
  ASSERT_EQ(S->GetNRows(), 3);
  // R: read.fwf(f, widths = c(3, 1, 5, 1)) gives x 12.5, 7, 10.25 and g A, B, A, ids 001..003.
  const double X[] = {12.5, 7.0, 10.25};
  const char* Ids[] = {"001", "002", "003"};
  const char* G[] = {"A", "B", "A"};
  // Rows and columns count from 1. The identifier supplies the row names and takes no column, so x
  // is column 1 and g column 2 although id was added first.
  for (int I = 1; I <= 3; ++I) {
    EXPECT_EQ(S->Get(I, 1), X[I - 1]);
    EXPECT_EQ(S->GetRowName(I), Ids[I - 1]);
    EXPECT_EQ(S->CellAsText(I, 2), G[I - 1]);
  }
  // The reference cast throws if the column is not a factor, which fails the test. "A" occurs
  // twice in the file but is one level.
  auto& Factor = dynamic_cast<TqxFactor&>(*S->GetCol(2));
  EXPECT_EQ(Factor.GetLevels(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TextImportDialog, FreeFormatEndToEndAndARejectedFile) {
  const std::string File = WriteFile("livre.txt", "1,5;2\r\n3;4\r\n");
  auto D = Open(1, File);
  D->edConjunto->setText("Livre");
  D->EditVariaveis->setCurrentIndex(2);  // "Ponto e vírgula"
  D->cbSD->setCurrentIndex(0);           // "Vírgula (,)"
  Add(*D, "a", 0);
  Add(*D, "b", 0);
  QTest::mouseClick(D->btnOk, Qt::LeftButton);
  ASSERT_TRUE(Errors().empty()) << Errors()[0];
  TqxDataSet* S = Registered(0);
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->GetNRows(), 2);
  EXPECT_EQ(S->Get(1, 1), 1.5);  // by hand: "1,5" with the comma as decimal separator
  EXPECT_EQ(S->Get(2, 1), 3.0);
  EXPECT_EQ(S->Get(1, 2), 2.0);
  EXPECT_EQ(S->Get(2, 2), 4.0);

  // A file that cannot be read: the message, the dialog stays open with its list, nothing registered.
  auto E = Open(1, (Folder / "missing.txt").string());
  E->edConjunto->setText("Nada");
  Add(*E, "a", 0);
  QTest::mouseClick(E->btnOk, Qt::LeftButton);
  ASSERT_EQ(Errors().size(), 1u);
  // rfind with start 0 tests for a prefix, so the line number that follows is left open.
  EXPECT_EQ(Errors()[0].rfind("Erro na leitura dos dados\n" + (Folder / "missing.txt").string() + ", linha ", 0), 0u)
      << Errors()[0];
  EXPECT_TRUE(E->isVisible());
  EXPECT_EQ(ListOf(*E).size(), 1u);
  // The one child is the data set of the first import; the failed one added nothing.
  EXPECT_EQ(App->DataSetFolder->childCount(), 1);
}

TEST_F(TextImportDialog, AFileWrittenByRReadsWithoutItsHeaderAndQuotesAndTellsSo) {
  // R's write.csv2 (tests/fixtures/textfiles/make_text_files.R): a quoted header, quoted texts,
  // ';' between fields, decimal comma and an empty field for each missing value.
  const std::string File = (fs::path(QX_FIXTURES_DIR) / "textfiles" / "r_write_csv2.csv").string();
  auto D = Open(1, File);
  D->edConjunto->setText("alunos");
  D->EditVariaveis->setCurrentIndex(2);  // "Ponto e vírgula"
  D->cbSD->setCurrentIndex(0);           // "Vírgula (,)"
  Add(*D, "aluno", 2);
  Add(*D, "sexo", 2);
  Add(*D, "altura", 0);
  Add(*D, "peso", 0);
  QTest::mouseClick(D->btnOk, Qt::LeftButton);
  ASSERT_TRUE(Errors().empty()) << Errors()[0];
  // Five observations: the header line is not counted.
  EXPECT_EQ(D->edLidas->text().toStdString(), "5");
  TqxDataSet* S = Registered(0);
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->GetNRows(), 5);
  // The script's data frame: Zé, M, no height, 80.5 kg; Ana "Aninha", F, 1.62, 55.3.
  EXPECT_EQ(S->CellAsText(1, 1), "Zé");
  EXPECT_EQ(S->CellAsText(1, 2), "M");
  EXPECT_TRUE(IsMissValue(S->Get(1, 3)));
  EXPECT_EQ(S->Get(1, 4), 80.5);
  // write.csv2 doubles quotes inside a quoted text, so the reader must turn each pair back into
  // one.
  EXPECT_EQ(S->CellAsText(2, 1), "Ana \"Aninha\"");
  EXPECT_EQ(S->Get(2, 3), 1.62);
  std::vector<std::string> Infos;
  for (const TqxNotice& N : Notices.Notices())
    if (N.Kind == TqxNoticeKind::Info) Infos.push_back(N.Text);
  // The notice names "altura" because it is the first field declared numeric. "aluno" and "sexo"
  // are factors, where text is valid and says nothing about a header.
  EXPECT_EQ(Infos, std::vector<std::string>{"A linha 1 tem nomes onde se esperavam números (\"altura\"); foi tomada "
                                            "como cabeçalho e não lida como observação\n" + File});
}

TEST_F(TextImportDialog, ARefusalNamesTheLineTheReaderRefused) {
  // A zero byte on line 3 (by hand): the file is no text, refused at that line.
  const std::string File = WriteFile("nul.txt", std::string("a;b\r\n1;2\r\n3;\0\r\n", 14));
  auto D = Open(1, File);
  D->edConjunto->setText("T");
  D->EditVariaveis->setCurrentIndex(2);  // "Ponto e vírgula"
  Add(*D, "a", 0);
  Add(*D, "b", 0);
  QTest::mouseClick(D->btnOk, Qt::LeftButton);
  // The line is counted in the file, with the line of names included, and the good row before it
  // is not kept as a partial data set.
  EXPECT_EQ(Errors(), std::vector<std::string>{"Erro na leitura dos dados\n" + File + ", linha 3"});
  EXPECT_EQ(App->DataSetFolder->childCount(), 0);
}

TEST_F(TextImportDialog, PreviewAndCaretPositions) {
  // No ";" in the first 5000 characters: the question; "No" leaves the memo empty.
  const std::string File = WriteFile("p.txt", "0123456789\nabcdefgh\n");
  auto D = Open(0, File);
  D->EditObs->setCurrentIndex(2);  // "Ponto e vírgula"
  // The answer is set before the click, because the question is asked while the click is being
  // handled.
  Prompt.Answers = {false};
  D->cbVisualizar->click();
  ASSERT_EQ(Prompt.Questions.size(), 1u);
  EXPECT_EQ(Prompt.Questions[0],
            "Finalizador de registro não foi encontrado nos primeiros 5000 caracteres. Deseja continuar assim mesmo ?");
  EXPECT_TRUE(D->mmObservacao->isVisible());
  EXPECT_TRUE(D->mmObservacao->toPlainText().isEmpty());
  // "Yes": the whole file is the record, cut at the line ends.
  D->cbVisualizar->click();
  EXPECT_FALSE(D->mmObservacao->isVisible());
  Prompt.Answers = {true};
  D->cbVisualizar->click();
  EXPECT_EQ(D->mmObservacao->toPlainText().toStdString(), "0123456789\nabcdefgh");
  // Block 1 is "abcdefgh" and starts at document position 11, after ten digits and the block
  // break. Three further on, the caret stands between "c" and "d".
  QTextCursor C(D->mmObservacao->document()->findBlockByNumber(1));
  C.setPosition(C.position() + 3);
  D->mmObservacao->setTextCursor(C);
  D->miInicioClick();
  EXPECT_EQ(D->edInicial->GetAsInteger(), 14);  // by hand: 10 + 3 + 1
  D->miFinalClick();
  EXPECT_EQ(D->edFinal->GetAsInteger(), 14);
  // With the record separator present, only the first record is shown.
  D->cbVisualizar->click();
  // Index 0 is "CR/LF", yet this file has bare "\n" line ends: they count as record ends too, so
  // no question comes. The preview is hidden and shown again to take up the new separator.
  D->EditObs->setCurrentIndex(0);
  D->cbVisualizar->click();
  EXPECT_EQ(D->mmObservacao->toPlainText().toStdString(), "0123456789");
  // Two questions for five clicks: hiding the preview asks nothing, nor does showing it when the
  // separator is found.
  EXPECT_EQ(Prompt.Questions.size(), 2u);
}

TEST(TfrPL, UpMovesEverySelectedButTheFirstDownMovesOne) {
  TfrPL F;
  F.SetItems({"a", "b", "c", "d"});
  std::vector<std::pair<int, int>> Moves;
  F.OnItemMoved = [&](TfrPL* Sender, int From, int To) {
    EXPECT_EQ(Sender, &F);
    Moves.emplace_back(From, To);
  };
  F.lbList->item(0)->setSelected(true);
  F.lbList->item(2)->setSelected(true);
  QTest::mouseClick(F.btnUp, Qt::LeftButton);
  // "c" goes from 2 to 1, while "a" is already at the top and stays. The callback reports just the
  // real move, and the current row follows the moved item.
  EXPECT_EQ(F.Items(), (std::vector<std::string>{"a", "c", "b", "d"}));
  EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(F.lbList->currentRow(), 1);
  Moves.clear();
  // Selected now: "a" (0) and "c" (1). Down moves only "a".
  QTest::mouseClick(F.btnDown, Qt::LeftButton);
  // "a" goes from 0 to 1 and trades places with "c", which is selected too but gets no move of its
  // own.
  EXPECT_EQ(F.Items(), (std::vector<std::string>{"c", "a", "b", "d"}));
  EXPECT_EQ(Moves, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(F.lbList->currentRow(), 1);
  // The last item selected alone does not move down.
  F.lbList->clearSelection();
  F.lbList->item(3)->setSelected(true);
  Moves.clear();
  F.btnDownClick();
  EXPECT_TRUE(Moves.empty());
}

TEST_F(TextImportDialog, ImportActionsAskForATextFileAndOpenTheDialog) {
  // The actions must be registered before they can be looked up or executed below.
  RegisterEditingActions(App->Actions());
  App->LastDir = Folder.string();
  const std::string File = WriteFile("t.txt", "1\r\n");
  struct TCase { const char* Action; const char* Title; const char* Caption; };
  for (const TCase& C : {TCase{"actnArquivo_Importar_TF", " Importar Texto Formatado", " Leitura de Arquivo Texto com Formato Fixo"},
                         TCase{"actnArquivo_Importar_TNF", " Importar Arquivo Texto", " Leitura de Arquivo Texto com Formato Livre"}}) {
    QAction* A = Window().Action(C.Action);
    ASSERT_NE(A, nullptr);
    EXPECT_TRUE(A->isEnabled()) << C.Action;
    Chooser.Files = {File};
    std::string Seen;
    // The hook is set before Execute because the modal dialog holds that call until it closes;
    // reject() lets it return. The title is copied out so it can be compared afterwards, and stays
    // empty if no dialog appeared.
    qxfix::OnNextModal([&](QDialog& D) {
      Seen = D.windowTitle().toStdString();
      D.reject();
    });
    App->Actions().Execute(C.Action);
    EXPECT_EQ(Chooser.LastTitle, C.Title);
    EXPECT_EQ(Chooser.LastFilter, "Arquivos Texto (*.txt)|*.txt");
    EXPECT_EQ(Chooser.LastStartDir, Folder.string());
    EXPECT_EQ(Seen, C.Caption);
  }
  // A cancelled choice opens nothing.
  Chooser.Files.clear();
  // Cleared so that the title checked next can only come from this call, which shows that the
  // chooser did appear before it was cancelled.
  Chooser.LastTitle.clear();
  App->Actions().Execute("actnArquivo_Importar_TF");
  EXPECT_EQ(Chooser.LastTitle, " Importar Texto Formatado");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
