// The actions that open spreadsheet books: an empty book, the selection as sheets and the
// five-number summary of vectors.
#include <QAction>
#include <QFont>
#include <QMenu>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "SpreadSheetBook.h"
#include "qxActionManager.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxEditingActions.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxSheetModel.h"
#include "qxVec.h"

namespace {

// Starts the application with the editing actions registered, so that each test can run an action
// by name and look at the book windows it leaves in the main window's MDI area.
class SheetActions : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterEditingActions(App->Actions());
  }
  // Finds the books through the MDI subwindows; the cast drops any subwindow that holds another
  // kind of widget. The pointers are borrowed from those windows and hold only while they are
  // open.
  std::vector<TSpreadSheetBookForm*> Books() const {
    std::vector<TSpreadSheetBookForm*> Out;
    for (QMdiSubWindow* Sub : App->MainWindow().MdiArea().subWindowList())
      if (auto* F = dynamic_cast<TSpreadSheetBookForm*>(Sub->widget())) Out.push_back(F);
    return Out;
  }
  // Hands the object to the application and returns its tree node. The address is taken before the
  // move empties Obj, and as that of the base class, because a void pointer can no longer be
  // adjusted from derived to base when the node is looked up.
  template <class T> QTreeWidgetItem* Add(std::unique_ptr<T> Obj) {
    const void* P = Obj.get();
    if constexpr (std::is_same_v<T, TqxDFVec>) P = static_cast<const TqxVec*>(Obj.get());
    if constexpr (std::is_same_v<T, TqxDataSet>) P = static_cast<const TqxMatrix*>(Obj.get());
    App->AddObject(std::move(Obj));
    return App->FindNode(P);
  }
};

}  // namespace

TEST_F(SheetActions, EveryActionIsEnabled) {
  for (const char* Op : {"actnArquivo_InserePlan", qxop::ViewSelectionAsSheet, qxop::FiveNumberSummary})
    EXPECT_TRUE(App->Actions().IsAvailable(Op)) << Op;
  App->Actions().Execute("actnArquivo_InserePlan");
  ASSERT_EQ(Books().size(), 1u);
  EXPECT_EQ(Books()[0]->windowTitle(), " Planilha");
  EXPECT_EQ(Books()[0]->Book()->GetActiveSheet().GetCaption(), "Folha 1");
}

TEST_F(SheetActions, SelectionAsSheetGivesASheetPerObject) {
  auto D = std::make_unique<TqxDataSet>("D");
  D->GetStruct().AddCol(std::make_unique<TqxNumeric>("Y", "", 10, 4));
  D->SetRowCount(1);
  D->Set(1, 1, 2);
  QTreeWidgetItem* DI = Add(std::move(D));
  auto M = std::make_unique<TqxGeneral>(1, 1);
  M->SetName("M");
  M->Set(1, 1, 5);
  // Passed as a TqxMatrix pointer, so Add takes the matrix address directly; its two casts cover
  // TqxDFVec and TqxDataSet, not TqxGeneral.
  QTreeWidgetItem* MI = Add(std::unique_ptr<TqxMatrix>(std::move(M)));
  Select({DI, MI});
  App->Actions().Execute(qxop::ViewSelectionAsSheet);
  ASSERT_EQ(Books().size(), 1u);
  TSpreadSheetBookForm& F = *Books()[0];
  EXPECT_EQ(F.windowTitle(), "Matrizes/Conjuntos de Dados");
  ASSERT_EQ(F.Book()->GetPageCount(), 2);
  EXPECT_EQ(F.Frame().Tabs().tabText(0), "D");
  EXPECT_EQ(F.Frame().Tabs().tabText(1), "M");
  EXPECT_TRUE(F.Book()->GetActiveSheet().GetShowHeaders());
  EXPECT_FALSE(F.Frame().View().horizontalHeader()->isHidden());
  // The header flag is asked of a sheet, so the first page is made active and asked as well.
  F.Book()->SetActivePage(0);
  EXPECT_TRUE(F.Book()->GetActiveSheet().GetShowHeaders());
}

TEST_F(SheetActions, FiveNumberSummaryOfTwoVectors) {
  auto A = TqxDFVec::CreateFromArray({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  A->Name = "V";
  QTreeWidgetItem* AI = Add(std::move(A));
  QTreeWidgetItem* BI = Add(TqxDFVec::CreateFromArray({9, 2, 7, 4, 5, 4}));
  // The tree may have named the second vector; the summary heads it by its name then.
  const std::string SecondName = NodeOf(BI)->AsVector()->Name;
  Select({AI, BI});
  App->Actions().Execute(qxop::FiveNumberSummary);
  ASSERT_EQ(Books().size(), 1u);
  TBaseSheet& S = Books()[0]->Book()->GetActiveSheet();
  const TqxSheetModel& M = Books()[0]->Frame().Model();
  const char* Labels[] = {"Mínimo", "1o Quartil", "Mediana", "3o Quartil", "Máximo"};
  // The sheet counts rows and columns from 1 and the model from 0: for I = 0 the label is at sheet
  // cell (2, 1), which is model index (1, 0).
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(S.GetText(I + 2, 1), Labels[I]);
    EXPECT_TRUE(M.data(M.index(I + 1, 0), Qt::FontRole).value<QFont>().bold());
  }
  EXPECT_EQ(S.GetText(1, 2), "V");
  EXPECT_EQ(S.GetText(1, 3), SecondName.empty() ? "Vet2" : SecondName);
  EXPECT_TRUE(M.data(M.index(0, 1), Qt::FontRole).value<QFont>().bold());
  // R: quantile(1:10, type = 2) and quantile(c(9, 2, 7, 4, 5, 4), type = 2).
  const char* First[] = {"1.000", "3.000", "5.500", "8.000", "10.000"};
  // Sorted, the second vector is 2, 4, 4, 5, 7, 9. For the first quartile 6 * 0.25 = 1.5 goes up
  // to the 2nd value, 4; for the median 6 * 0.5 = 3 is whole, so the 3rd and 4th are averaged to
  // 4.5; the third quartile is the 5th value, 7.
  const char* Second[] = {"2.000", "4.000", "4.500", "7.000", "9.000"};
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(S.GetDisplayText(I + 2, 2), First[I]);
    EXPECT_EQ(S.GetDisplayText(I + 2, 3), Second[I]);
  }
}

TEST_F(SheetActions, StayOnTopKeepsAnMdiBookAbove) {
  App->Actions().Execute("actnArquivo_InserePlan");
  ASSERT_EQ(Books().size(), 1u);
  TSpreadSheetBookForm* F = Books()[0];
  for (QAction* A : F->Frame().Menu().actions())
    if (A->text() == "Sempre no &Topo") A->trigger();
  QMdiArea& Area = App->MainWindow().MdiArea();
  // The subwindow takes ownership of this widget and the area that of the subwindow, so the test
  // deletes neither.
  auto* Other = new QWidget;
  QMdiSubWindow* Sub = Area.addSubWindow(Other);
  Sub->show();
  // Activating a subwindow normally raises it, so without the menu option this one would end above
  // the book.
  Area.setActiveSubWindow(Sub);
  QCoreApplication::processEvents();
  // Stacking order runs from the bottom to the top, so the last entry is the window above the
  // others.
  const auto Order = Area.subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(Order.isEmpty());
  EXPECT_EQ(Order.last(), F->SubWindow());
}

// Writes straight to a sheet, without the object tree that might name the vector. The number in
// the heading is the place among all the vectors: the unnamed one is second, hence "Vet2",
// although it is the first without a name.
TEST_F(SheetActions, UnnamedVectorIsHeadedByItsPosition) {
  TSpreadSheetBook B;
  const auto A = TqxDFVec::CreateFromArray({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  A->Name = "V";
  const auto U = TqxDFVec::CreateFromArray({9, 2, 7, 4, 5, 4});  // no name
  WriteFiveNumberSummary(B.GetActiveSheet(), {A.get(), U.get()});
  EXPECT_EQ(B.GetActiveSheet().GetText(1, 2), "V");
  EXPECT_EQ(B.GetActiveSheet().GetText(1, 3), "Vet2");
  // R: quantile(c(9, 2, 7, 4, 5, 4), type = 2)
  const char* Second[] = {"2.000", "4.000", "4.500", "7.000", "9.000"};
  for (int I = 0; I < 5; ++I) EXPECT_EQ(B.GetActiveSheet().GetDisplayText(I + 2, 3), Second[I]);
}
