// The dialogs whose buttons float a result in front of them (a chart window, then the output
// viewer of their document), each in the state it has when it does so and centred on a 1280 x 720
// screen, as it opens over the main window (moved aside where it leaves no room, as it is for its
// first result): the two floated windows cover none of the dialog's buttons, lists and entry
// fields, on any of its pages, lie on the screen and do not stack on each other. (This test
// program links every layer with such dialogs, which is why it lives here.)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/QxFixtures.h"
#include "Prob_CalculoDeProbabilidade.h"
#include "Prob_TabelasDeDistribuicoes.h"
#include "foDataSet_GraficoDoModeloDeRegressao.h"
#include "foDataSet_Graficos.h"
#include "foGerenteGrafico.h"
#include "qxDataSet.h"
#include "qxDataSetGraficos.h"
#include "qxGenericNode.h"
#include "qxProbDistNodes.h"
#include "qxWinUtils.h"

namespace {

const QRect DesignScreen(0, 0, 1280, 720);

// The scene with the dialog (and what lies in it) moved by By.
TqxFloatScene MovedScene(TqxFloatScene S, const QPoint& By) {
  S.Dialog.translate(By);
  for (std::vector<QRect>* Rects : {&S.Keep, &S.Buttons, &S.Spare})
    for (QRect& R : *Rects) R.translate(By);
  return S;
}

// The scene of Dialog as it would be centred on the design screen.
TqxFloatScene CentredScene(const QWidget& Dialog) {
  TqxFloatScene S = FloatScene(Dialog);
  const QPoint Shift = QPoint((DesignScreen.width() - S.Dialog.width()) / 2, (DesignScreen.height() - S.Dialog.height()) / 2) -
                       S.Dialog.topLeft();
  S.Room = DesignScreen;
  for (QRect& R : S.Floats) R.translate(Shift);
  return MovedScene(S, Shift);
}

class FloatedWindows : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  // The chart and then the viewer floated in front of Dialog (shown), checked.
  static void Check(QWidget& Dialog, const std::string& What) {
    SCOPED_TRACE(What);
    TqxFloatScene S = CentredScene(Dialog);
    ASSERT_FALSE(S.Keep.empty());
    S = MovedScene(S, FloatDialogShift(S, FloatWanted, FloatLeast));
    for (int k = 0; k < 2; ++k) {
      const QRect R = PlaceFloat(S, FloatWanted, FloatLeast);
      EXPECT_TRUE(S.Room.contains(R)) << k;
      for (const std::vector<QRect>* Rects : {&S.Keep, &S.Spare})
        for (const QRect& K : *Rects)
          EXPECT_FALSE(R.intersects(K)) << k << ": covers (" << K.x() << "," << K.y() << " " << K.width() << "x" << K.height() << ")";
      for (const QRect& F : S.Floats) EXPECT_FALSE(R.intersects(F)) << k << ": stacked";
      S.Floats.push_back(R);
    }
  }
};

// Every dialog whose buttons float results, shown in each state it floats them from.
void ForEachFloatingDialog(const std::function<void(QWidget& Dialog, const std::string& What)>& Visit) {
  std::unique_ptr<TqxDataSet> Sono = qxfix::LoadSono();
  // The chart wizard makes its charts from its second page, one page per kind of chart.
  {
    TfoDataSet_Graficos W(Sono.get());
    W.show();
    W.Btn_AvancarClick();
    for (int K = 0; K < qxChartKindCount; ++K) {
      W.SetKind(K);
      QApplication::processEvents();
      Visit(W, "assistente, tipo " + std::to_string(K));
    }
  }
  // The graph manager, with a general node's dialog and a fitting node's dialog docked.
  {
    TfoGerenteGrafico M(Sono.get());
    M.show();
    for (QTreeWidgetItem* Item : {M.GeneralFolder->child(0), M.GeneralFolder->child(9), M.FittingFolder->child(0)}) {
      M.Frame->ArvoreClick(Item);
      QApplication::processEvents();
      Visit(M, "gerente de gráficos, " + Item->text(0).toStdString());
    }
  }
  // The probability calculator, with a continuous and a discrete distribution chosen.
  {
    TfoProb_CalculoDeProbabilidade C;
    C.show();
    for (int Row : {8, 1}) {
      C.distrib->setCurrentRow(Row);
      C.distribClick(Row);
      QApplication::processEvents();
      Visit(C, "calculadora, " + C.distrib->item(Row)->text().toStdString());
    }
  }
  // The distribution tree with the normal distribution's dialog docked.
  {
    TfoGeral_Gerente_ProbDist T;
    T.show();
    T.Frame->ArvoreClick(T.ContinuousItem->child(11));
    QApplication::processEvents();
    Visit(T, "árvore de distribuições");
  }
  {
    TfoProb_TabelasDeDistribuicoes T;
    T.show();
    QApplication::processEvents();
    Visit(T, "tabelas de distribuições");
  }
  {
    TfoDataSet_GraficoDoModeloDeRegressao G;
    G.show();
    QApplication::processEvents();
    Visit(G, "gráficos de regressão");
  }
}

TEST_F(FloatedWindows, ResultsFloatClearOfTheirDialogsControls) { ForEachFloatingDialog(Check); }

// A chart floats at a size its labels read at (FloatChartLeast at least; the distribution tree's
// at its whole default width, over the tree, as there is no room beside it) and covers none of
// its dialog's controls, the tree of a manager aside; the document's viewer after it covers
// neither the controls nor the chart. The graph manager, a distribution fit's dialog docked among
// others, is narrow enough for the chart beside it.
TEST_F(FloatedWindows, ChartsFloatAtASizeTheyReadAt) {
  ForEachFloatingDialog([](QWidget& Dialog, const std::string& What) {
    SCOPED_TRACE(What);
    TqxFloatScene S = CentredScene(Dialog);
    S = MovedScene(S, FloatDialogShift(S, FloatWanted, FloatChartLeast));
    const QRect R = PlaceFloat(S, FloatWanted, FloatChartLeast);
    EXPECT_TRUE(S.Room.contains(S.Dialog));
    EXPECT_TRUE(S.Room.contains(R));
    EXPECT_GE(R.width(), FloatChartLeast.width());
    EXPECT_GE(R.height(), FloatChartLeast.height());
    if (dynamic_cast<TfoGeral_Gerente_ProbDist*>(&Dialog)) {
      EXPECT_FALSE(S.Spare.empty());   // its tree
      EXPECT_GE(R.width(), FloatWanted.width());
    }
    for (const QRect& K : S.Keep)
      EXPECT_FALSE(R.intersects(K)) << "covers (" << K.x() << "," << K.y() << " " << K.width() << "x" << K.height() << ")";
    // The document's viewer after it: clear of the controls and of the chart.
    S.Floats.push_back(R);
    const QRect V = PlaceFloat(S, FloatWanted, FloatLeast);
    EXPECT_TRUE(S.Room.contains(V));
    EXPECT_FALSE(V.intersects(R));
    for (const QRect& K : S.Keep) EXPECT_FALSE(V.intersects(K)) << "viewer covers (" << K.x() << "," << K.y() << ")";
  });
}

}  // namespace
