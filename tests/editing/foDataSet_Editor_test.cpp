// The data-set editor: the sheet it shows, typing, creating variables, the identifier column,
// writing back, closing and exporting.
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "foDataSetCol.h"
#include "foDataSet_Editor.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxEditingActions.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxSheetModel.h"
#include "qxVars.h"
#include "qxWorkbookFiles.h"

namespace {

class DataSetEditor : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterEditingActions(App->Actions());
    // D: Y numeric (1.5, missing, 3), A qualitative (x, y, x).
    auto DS = std::make_unique<TqxDataSet>("D");
    DS->GetStruct().AddCol(std::make_unique<TqxNumeric>("Y", "", 10, 4));
    DS->GetStruct().AddCol(std::make_unique<TqxQualitative>("A", "", 10));
    DS->SetRowCount(3);
    DS->SetAsString(1, 1, "1.5");
    DS->SetAsString(2, 1, "");
    DS->SetAsString(3, 1, "3");
    DS->SetAsString(1, 2, "x");
    DS->SetAsString(2, 2, "y");
    DS->SetAsString(3, 2, "x");
    D = DS.get();
    App->AddObject(std::move(DS));
  }
  TfoDataSet_Editor* Open() {
    TfoDataSet_Editor* E = OpenDataSetEditor(*D, false);
    Editor = E;
    return E;
  }
  std::string Cell(int Row, int Col) const {
    const TqxSheetModel& M = Editor->Model();
    return M.data(M.index(Row, Col)).toString().toStdString();
  }
  void Type(int Row, int Col, const char* Text) {
    EXPECT_TRUE(Editor->Model().setData(Editor->Model().index(Row, Col), QString::fromUtf8(Text)));
  }
  void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  TqxDataSet* D = nullptr;
  QPointer<TfoDataSet_Editor> Editor;
};

}  // namespace

TEST_F(DataSetEditor, ShowsHeadersRowNumbersAndCells) {
  Open();
  EXPECT_EQ(Editor->windowTitle(), " Editor de Observações");
  EXPECT_EQ(Cell(0, 0), "Obs.");
  EXPECT_EQ(Cell(0, 1), "Y (Numérica)");
  EXPECT_EQ(Cell(0, 2), "A (Qualitativa)");
  EXPECT_EQ(Cell(1, 0), "1");
  EXPECT_EQ(Cell(3, 0), "3");
  EXPECT_EQ(Cell(1, 1), "1.5");
  EXPECT_EQ(Cell(2, 1), "-");
  EXPECT_EQ(Cell(2, 2), "y");
  EXPECT_EQ(Editor->edNome->text(), "D");
  const TqxSheetModel& M = Editor->Model();
  EXPECT_FALSE(M.flags(M.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(M.flags(M.index(2, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(M.flags(M.index(2, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(Editor->Model().setData(M.index(0, 1), "z"));
  EXPECT_FALSE(Editor->Modified());
  // Locked while open, unlocked when closed.
  EXPECT_TRUE(D->IsLocked());
  Editor->close();
  Flush();
  EXPECT_TRUE(Editor.isNull());
  EXPECT_FALSE(D->IsLocked());
}

// Each heading wraps at its blank and shows whole: its column holds its widest word in bold.
TEST_F(DataSetEditor, HeadingsAreNotCut) {
  Open();
  QFont Bold = Editor->p->font();
  Bold.setBold(true);
  const QFontMetrics M(Bold);
  for (int C = 0; C <= 2; ++C)
    for (const QString& Word : QString::fromStdString(Cell(0, C)).split(QLatin1Char(' ')))
      EXPECT_GT(Editor->p->columnWidth(C), M.horizontalAdvance(Word)) << Word.toStdString();
}

TEST_F(DataSetEditor, CreateVariableOnlyOnTheFirstFreeColumn) {
  Open();
  struct Case { int Col; bool Create, Edit; } Cases[] = {{1, false, true}, {2, false, true}, {3, true, false}, {4, false, false}};
  for (const Case& C : Cases) {
    Editor->SetActiveCell(1, C.Col);
    Editor->UpdateMenu();
    EXPECT_EQ(Editor->Menu_CriarVariavel->menuAction()->isEnabled(), C.Create) << C.Col;
    EXPECT_EQ(Editor->Menu_Editar->isEnabled(), C.Edit) << C.Col;
    EXPECT_EQ(Editor->Menu_RemoverVarivel->isEnabled(), C.Edit) << C.Col;
  }
  Editor->SetActiveCell(0, 2);
  Editor->UpdateMenu();
  EXPECT_FALSE(Editor->Menu_InserirLinha->isEnabled());
}

TEST_F(DataSetEditor, QualitativeFactorTakesTheTypedLevelsInOrder) {
  Open();
  Type(1, 3, "B");
  Type(2, 3, "A");
  Type(3, 3, "B");
  Editor->SetActiveCell(0, 3);
  std::vector<std::string> Shown;
  bool ReadOnly = false;
  qxfix::OnNextModal([&](QDialog& Dlg) {
    auto* F = dynamic_cast<TfoDataSetCol_Factor*>(&Dlg);
    ASSERT_NE(F, nullptr);
    for (int R = 1; R < F->sgNiveis->RowCount(); ++R) Shown.push_back(F->sgNiveis->GetCell(1, R));
    ReadOnly = !F->sgNiveis->Options().Has(goEditing);
    Dlg.reject();
  });
  Editor->CreateVariable(3);
  EXPECT_EQ(Shown, (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(ReadOnly);
  ASSERT_EQ(Editor->Structure().Count(), 3);
  const auto* F = dynamic_cast<const TqxFactor*>(Editor->Structure().GetCol(3));
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->GetKind(), ckQualitative);
  EXPECT_EQ(F->GetLevels(), (std::vector<std::string>{"B", "A"}));
  // Named "A", made unique among the columns by the structure.
  EXPECT_EQ(Cell(0, 3), F->GetName() + " (Qualitativa)");
  // Menu tag 2 is a quantitative factor, tag 4 an ordered one, tag 1 numeric.
  Editor->SetActiveCell(0, 4);
  qxfix::OnNextModal([](QDialog& Dlg) { Dlg.reject(); });
  Editor->CreateVariable(1);
  EXPECT_EQ(Editor->Structure().GetCol(4)->GetKind(), ckNumeric);
  EXPECT_EQ(Cell(0, 4), Editor->Structure().GetCol(4)->GetName() + " (Numérica)");
}

TEST_F(DataSetEditor, WriteBackKeepsRowsUpToTheLastFilledAndNotifies) {
  Open();
  std::vector<TqxMatrixChanges> Seen;
  auto Old = D->OnChange;
  D->OnChange = [&](TqxMatrix& M, TqxMatrixChanges C) {
    Seen.push_back(C);
    if (Old) Old(M, C);
  };
  Type(1, 1, "abc");  // not a number: missing
  Type(4, 2, "z");    // a fourth row, only a factor value
  Type(6, 1, "");     // an empty cell further down adds nothing
  Editor->WriteBack();
  ASSERT_EQ(D->GetNRows(), 4);
  EXPECT_EQ(D->Get(1, 1), MissValue);
  EXPECT_EQ(D->Get(3, 1), 3);
  EXPECT_EQ(D->CellAsText(4, 2), "z");
  EXPECT_EQ(D->CellAsText(4, 1), "-");
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.back(), mcChange1 | mcChange2 | mcChange3);
  EXPECT_FALSE(Editor->Modified());
  D->OnChange = Old;
  Editor->close();
}

// The editor shows every digit of a number (Python: repr(0.1 + 0.2)), so that writing back, which
// reads the cells' texts, gives back the same double.
TEST_F(DataSetEditor, NumbersKeepEveryDigit) {
  D->Set(1, 1, 0.1 + 0.2);
  D->Set(3, 1, 30);
  Open();
  EXPECT_EQ(Cell(1, 1), "0.30000000000000004");
  EXPECT_EQ(Cell(3, 1), "30");
  Editor->WriteBack();
  EXPECT_EQ(D->Get(1, 1), 0.1 + 0.2);
  EXPECT_EQ(D->Get(3, 1), 30);
  Editor->close();
}

TEST_F(DataSetEditor, RenamingGoesThroughTheVariableTable) {
  auto Other = std::make_unique<TqxGeneral>(1, 1);
  Other->SetName("X");
  App->AddObject(std::unique_ptr<TqxMatrix>(std::move(Other)));
  Open();
  Editor->edNome->setText("X");
  Editor->WriteBack();
  EXPECT_EQ(D->GetName(), "X1");  // X was taken by another entry
  int Index = -1;
  ASSERT_TRUE(App->NameTable().Find("X1", Index));
  EXPECT_EQ(App->NameTable().VarByIndex(Index).AsDataSet(), D);
  ASSERT_TRUE(App->NameTable().Find("X", Index));
  EXPECT_NE(App->NameTable().VarByIndex(Index).AsMatrix(), static_cast<TqxMatrix*>(D));
  EXPECT_EQ(App->FindNode(static_cast<const TqxMatrix*>(D))->text(0).toStdString().rfind("X1", 0), 0u);
  Editor->close();
}

TEST_F(DataSetEditor, IdentifierSwitch) {
  Open();
  // Cancelled: no mark, no column.
  qxfix::OnNextModal([](QDialog& Dlg) { Dlg.reject(); });
  Editor->ToggleIdentifier();
  EXPECT_FALSE(Editor->Menu_PossuiVI->isChecked());
  EXPECT_EQ(Editor->IdentOffset(), 0);
  EXPECT_EQ(Cell(0, 1), "Y (Numérica)");
  EXPECT_TRUE(D->GetIdentVar().empty());
  // On with "id": the variables move right and the data set has it at once.
  qxfix::OnNextModal([](QDialog& Dlg) {
    auto* In = qobject_cast<QInputDialog*>(&Dlg);
    ASSERT_NE(In, nullptr);
    In->setTextValue("id");
    Dlg.accept();
  });
  Editor->ToggleIdentifier();
  EXPECT_TRUE(Editor->Menu_PossuiVI->isChecked());
  EXPECT_EQ(Editor->IdentOffset(), 1);
  EXPECT_EQ(D->GetIdentVar(), "id");
  EXPECT_EQ(Cell(0, 1), "id");
  EXPECT_EQ(Cell(0, 2), "Y (Numérica)");
  Type(1, 1, "ana");
  Type(2, 1, "bia");
  // Off: the row names stay in the data set.
  Editor->ToggleIdentifier();
  EXPECT_EQ(Editor->IdentOffset(), 0);
  EXPECT_TRUE(D->GetIdentVar().empty());
  EXPECT_EQ(D->GetRowName(1), "ana");
  EXPECT_EQ(D->GetRowName(2), "bia");
  EXPECT_EQ(Cell(0, 1), "Y (Numérica)");
  Editor->close();
}

TEST_F(DataSetEditor, ClosingAfterAMoveAsksAndCancelKeepsTheEditor) {
  Open();
  Editor->SetActiveCell(2, 2);
  EXPECT_TRUE(Editor->Modified());
  Prompt.ThreeWay = {TqxAnswer::Cancel, TqxAnswer::No};
  Editor->close();
  Flush();
  ASSERT_FALSE(Editor.isNull());
  ASSERT_EQ(Prompt.Questions.size(), 1u);
  EXPECT_EQ(Prompt.Questions[0], "Dados Alterados. Atualizar ?");
  EXPECT_TRUE(D->IsLocked());
  Editor->close();  // No: closed without writing back
  Flush();
  EXPECT_TRUE(Editor.isNull());
  EXPECT_FALSE(D->IsLocked());
}

TEST_F(DataSetEditor, ExportWritesBackThenSavesAReadableWorkbook) {
  Open();
  Type(1, 1, "7");
  const std::string File = (Folder / "dados.xls").string();
  Chooser.Files.clear();
  qxfix::TScriptedChooser Saver;
  Saver.SaveFile = File;
  qxfix::TChooserScope Scope(Saver);
  Editor->Export();
  EXPECT_EQ(D->Get(1, 1), 7);  // written back first
  ASSERT_EQ(Saver.Asked.size(), 1u);
  EXPECT_EQ(Saver.Asked[0].Title, " Salvar Como");
  EXPECT_EQ(Saver.Asked[0].Filter, "Planilha (*.xlsx)|*.xlsx");
  const auto B = LoadWorkbookFile((Folder / "dados.xlsx").string());
  EXPECT_EQ(B->Sheet(0).Find(0, 0)->Text, "Obs.");
  EXPECT_EQ(B->Sheet(0).Find(0, 2)->Text, "A (Qualitativa)");
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_EQ(Notices.Notices().back().Text, "Planilha gravada no formato .xlsx como " + (Folder / "dados.xlsx").string());
  Editor->close();
}

TEST_F(DataSetEditor, NewDataSetActionRegistersSemNomeAndOpensItsEditor) {
  EXPECT_TRUE(App->Actions().IsAvailable("actnArquivo_NovoDS"));
  EXPECT_TRUE(App->Actions().IsAvailable(qxop::EditDataSets));
  App->Actions().Execute("actnArquivo_NovoDS");
  int Index = -1;
  ASSERT_TRUE(App->NameTable().Find("SemNome", Index));
  TqxDataSet* New = App->NameTable().VarByIndex(Index).AsDataSet();
  bool Found = false;
  for (QMdiSubWindow* Sub : App->MainWindow().MdiArea().subWindowList())
    if (auto* E = dynamic_cast<TfoDataSet_Editor*>(Sub->widget())) Found = Found || &E->DataSet() == New;
  EXPECT_TRUE(Found);
  EXPECT_TRUE(New->IsLocked());
}

TEST_F(DataSetEditor, WindowFitsTheScreen) {
  Open();
  EXPECT_LE(Editor->minimumSizeHint().width(), 1280);
  EXPECT_LE(Editor->minimumSizeHint().height(), 720);
  Editor->close();
}

TEST_F(DataSetEditor, InsertRowAndRemoveVariable) {
  Open();
  Editor->SetActiveCell(2, 1);
  Editor->InsertRow();
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_EQ(Cell(3, 1), "-");  // the old row 2 moved down
  EXPECT_EQ(Cell(4, 0), "4");  // renumbered
  // "Voce tem certeza ?" answered No changes nothing; Yes removes the column.
  Editor->SetActiveCell(1, 1);
  Prompt.Answers = {false, true};
  Editor->RemoveVariable();
  EXPECT_EQ(Editor->Structure().Count(), 2);
  Editor->RemoveVariable();
  EXPECT_EQ(Editor->Structure().Count(), 1);
  EXPECT_EQ(Cell(0, 1), "A (Qualitativa)");
  EXPECT_EQ(Prompt.Questions.back(), "Voce tem certeza ?");
  Prompt.ThreeWay = {TqxAnswer::No};
  Editor->close();
}

TEST_F(DataSetEditor, EditColumnActionOpensTheColumnDialogOnce) {
  QTreeWidgetItem* DI = App->FindNode(static_cast<const TqxMatrix*>(D));
  ASSERT_NE(DI, nullptr);
  ASSERT_GE(DI->childCount(), 2);
  Select({DI->child(1)});
  App->Actions().Execute(qxop::EditColumn);
  QWidget* W = FindFormByTag(reinterpret_cast<std::intptr_t>(D->GetCol(2)));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), " Editar Atributos: D.A");
  EXPECT_TRUE(D->IsLocked());
  App->Actions().Execute(qxop::EditColumn);  // locked: refused with the lock message
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_NE(Notices.Notices().back().Text.find("bloqueado"), std::string::npos);
  W->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(D->IsLocked());
}

TEST_F(DataSetEditor, ProgressBarIsEmptyWhileNothingRuns) {
  Open();
  EXPECT_EQ(Editor->Progress->text(), "");
  Type(1, 1, "2");
  Editor->WriteBack();
  EXPECT_EQ(Editor->Progress->text(), "");
  Editor->close();
}

namespace {

// The editor on its own window, shown, for the pointer and the keys.
class DataSetEditorSheet : public DataSetEditor {
protected:
  void SetUp() override {
    DataSetEditor::SetUp();
    Shown = std::make_unique<TfoDataSet_Editor>(*D, nullptr);
    Shown->resize(520, 380);
    Shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Shown.get()));
  }
  void TearDown() override {
    Shown.reset();
    DataSetEditor::TearDown();
  }
  TqxSheetView& View() const { return *Shown->p; }
  QModelIndex At(int Row, int Col) const { return Shown->Model().index(Row, Col); }
  // The headings row and the row numbers stand above and beside the cells, each in line with the
  // column (row) it heads, and the scrolled cells never show them.
  void ExpectFrozen() const {
    const TqxSheetView& V = View();
    const QHeaderView& Top = *V.horizontalHeader();
    const QHeaderView& Side = *V.verticalHeader();
    ASSERT_TRUE(Top.isVisible());
    ASSERT_TRUE(Side.isVisible());
    EXPECT_EQ(Top.height(), 40);   // the first row is 40 pixels deep
    EXPECT_EQ(Side.width(), V.columnWidth(0));
    EXPECT_EQ(Top.geometry().bottom() + 1, V.viewport()->geometry().top());
    EXPECT_EQ(Side.geometry().right() + 1, V.viewport()->geometry().left());
    EXPECT_GE(V.rowAt(0), 1);
    EXPECT_GE(V.columnAt(0), 1);
    for (int Y : {0, V.viewport()->height() / 2, V.viewport()->height() - 1}) EXPECT_EQ(Side.logicalIndexAt(Y), V.rowAt(Y)) << Y;
    for (int X : {0, V.viewport()->width() / 2, V.viewport()->width() - 1}) EXPECT_EQ(Top.logicalIndexAt(X), V.columnAt(X)) << X;
  }
  // Whether anything but the cell background is painted inside Rect of W.
  static bool Inked(QWidget& W, const QRect& Rect) {
    const QImage Img = W.grab(Rect).toImage();
    const QRgb Back = W.palette().color(QPalette::Base).rgb();
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X)
        if (Img.pixel(X, Y) != Back) return true;
    return false;
  }

  std::unique_ptr<TfoDataSet_Editor> Shown;
};

}  // namespace

// A selection dragged past the sheet's edges, the pointer held outside, goes on one cell a tick
// (the dialog grids' 60 ms) to the last row and column, spare ones past the data included, the
// pressed cell staying the anchor and the moving end in view; the headings and row numbers stay.
TEST_F(DataSetEditorSheet, SelectionDraggedPastTheEdgesReachesTheLastRowAndColumn) {
  TqxSheetView& V = View();
  const QTimer* Tick = V.findChild<QTimer*>("DragScrollTimer");
  ASSERT_NE(Tick, nullptr);
  EXPECT_EQ(Tick->interval(), 60);
  const int LastRow = Shown->Model().rowCount() - 1, LastCol = Shown->Model().columnCount() - 1;
  ASSERT_GT(LastRow, 60);   // far more rows and columns than the window shows
  ASSERT_GT(LastCol, 20);
  const QRect Anchor = V.visualRect(At(3, 2));
  const int W = V.viewport()->width(), H = V.viewport()->height();
  struct TCase {
    const char* Where;
    QPoint Outside;
    int Row, Col;
  };
  const TCase Cases[] = {
      {"right", {W + 20, Anchor.center().y()}, 3, LastCol},
      {"below and right", {W + 20, H + 20}, LastRow, LastCol},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Where);
    V.scrollTo(At(1, 1));
    ASSERT_TRUE(qxfix::HoldDragOutside(V, At(3, 2), C.Outside, At(C.Row, C.Col)));
    const QItemSelectionModel& S = *V.selectionModel();
    EXPECT_EQ(S.selectedIndexes().size(), (C.Row - 2) * (C.Col - 1));
    EXPECT_TRUE(S.isSelected(At(3, 2)));
    EXPECT_TRUE(S.isSelected(At(C.Row, C.Col)));
    EXPECT_FALSE(S.isSelected(At(2, 2)));
    EXPECT_FALSE(S.isSelected(At(3, 1)));
    EXPECT_TRUE(V.viewport()->rect().contains(V.visualRect(At(C.Row, C.Col))));
    ExpectFrozen();
    QTest::mouseRelease(V.viewport(), Qt::LeftButton, {}, C.Outside);
  }
  // Back over the corner, above and left of the cells: to the first scrolled row and column, and
  // no further into the headings or the row numbers.
  ASSERT_TRUE(qxfix::HoldDragOutside(V, At(LastRow, LastCol), {-5, -5}, At(1, 1)));
  QTest::qWait(30);
  EXPECT_EQ(V.currentIndex(), At(1, 1));
  EXPECT_EQ(V.selectionModel()->selectedIndexes().size(), LastRow * LastCol);
  EXPECT_EQ(V.rowViewportPosition(1), 0);
  EXPECT_EQ(V.columnViewportPosition(1), 0);
  ExpectFrozen();
  QTest::mouseRelease(V.viewport(), Qt::LeftButton, {}, {-5, -5});
}

// The arrow keys scroll the cells under the headings and beside the row numbers; moving up from
// the first row makes the heading the active cell without scrolling the headings row into the cells.
TEST_F(DataSetEditorSheet, ArrowKeysScrollTheCellsUnderTheFrozenHeadings) {
  TqxSheetView& V = View();
  // Opened: the first variable and the first observation whole at the cells' top left corner,
  // though the first column was widened after the sheet was laid out.
  EXPECT_EQ(V.columnViewportPosition(1), 0);
  EXPECT_EQ(V.rowViewportPosition(1), 0);
  ExpectFrozen();
  // The heading "A (Qualitativa)" is painted above its column.
  const QHeaderView& Top = *V.horizontalHeader();
  EXPECT_TRUE(Inked(*Top.viewport(), QRect(Top.sectionViewportPosition(2), 0, Top.sectionSize(2), Top.height()).adjusted(2, 2, -3, -3)));
  Shown->SetActiveCell(1, 1);
  for (int I = 0; I < 60; ++I) QTest::keyClick(&V, Qt::Key_Down);
  for (int I = 0; I < 30; ++I) QTest::keyClick(&V, Qt::Key_Right);
  const int LastCol = Shown->Model().columnCount() - 1;
  EXPECT_EQ(V.currentIndex(), At(61, LastCol));
  EXPECT_GT(V.rowAt(0), 1);
  EXPECT_GT(V.columnAt(0), 1);
  EXPECT_TRUE(V.viewport()->rect().contains(V.visualRect(At(61, LastCol))));
  ExpectFrozen();
  for (int I = 0; I < 61; ++I) QTest::keyClick(&V, Qt::Key_Up);
  EXPECT_EQ(V.currentIndex(), At(0, LastCol));
  EXPECT_EQ(V.rowViewportPosition(1), 0);
  ExpectFrozen();
  Shown->UpdateMenu();
  EXPECT_FALSE(Shown->Menu_InserirLinha->isEnabled());   // the active row is the headings row
}

// The frozen cells are cells: a press picks one as the active cell, and the right button's menu
// comes from there, at the place pressed.
TEST_F(DataSetEditorSheet, PressesOnTheFrozenCellsPickThem) {
  TqxSheetView& V = View();
  QHeaderView& Top = *V.horizontalHeader();
  QHeaderView& Side = *V.verticalHeader();
  auto Press = [](QWidget& Where, QPoint Pt, Qt::MouseButton Button) {
    QMouseEvent E(QEvent::MouseButtonPress, QPointF(Pt), Where.mapToGlobal(QPointF(Pt)), Button, Button, Qt::NoModifier);
    QApplication::sendEvent(&Where, &E);
  };
  // The heading of the first free column (3): "Criar Variável ..." there, no "Inserir Linha".
  const QPoint OnHeading(Top.sectionViewportPosition(3) + 5, Top.height() / 2);
  QSignalSpy Menu(&V, &QWidget::customContextMenuRequested);
  Press(*Top.viewport(), OnHeading, Qt::RightButton);
  QContextMenuEvent Context(QContextMenuEvent::Mouse, OnHeading, Top.viewport()->mapToGlobal(OnHeading));
  QApplication::sendEvent(Top.viewport(), &Context);
  Shown->Menu_Planilha->hide();
  EXPECT_EQ(V.currentIndex(), At(0, 3));
  ASSERT_EQ(Menu.count(), 1);
  EXPECT_EQ(V.viewport()->mapToGlobal(Menu[0][0].toPoint()), Top.viewport()->mapToGlobal(OnHeading));
  Shown->UpdateMenu();
  EXPECT_TRUE(Shown->Menu_CriarVariavel->menuAction()->isEnabled());
  EXPECT_FALSE(Shown->Menu_InserirLinha->isEnabled());
  // A row number, the columns scrolled: they stay where they are.
  V.horizontalScrollBar()->setValue(5);
  const int FirstCol = V.columnAt(0);
  ASSERT_GT(FirstCol, 1);
  Press(*Side.viewport(), {Side.width() / 2, Side.sectionViewportPosition(2) + 5}, Qt::LeftButton);
  EXPECT_EQ(V.currentIndex(), At(2, 0));
  EXPECT_TRUE(V.selectionModel()->isSelected(At(2, 0)));
  EXPECT_EQ(V.columnAt(0), FirstCol);
}
