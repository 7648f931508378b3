// The distribution-calculator and sample-generator windows and the sample generation dialog,
// driven offscreen as a user would.
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QSplitter>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/TreeNames.h"
#include "BXML_Viewer.h"
#include "foProb_EditorExpressoes.h"
#include "kpEdit.h"
#include "qxChartBuilder.h"
#include "qxChartNodes.h"
#include "qxGeneral.h"
#include "qxVars.h"
#include "qxObjectNodes.h"
#include "qxActionManager.h"
#include "qxProbToolsActions.h"
#include "qxProbDistNodes.h"
#include "qxQtChartBuilder.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxGenericNode.h"
#include "qxValueGenerationNodes.h"

namespace {

// Runs the calculator, the sample generator and the sample dialog against a started application.
// In the two tree windows a test selects an item with Frame->ArvoreClick, casts the dialog this
// docks to its concrete type, fills the boxes and clicks btnGerar. What came out is read from a
// TableSink set on the item's node, from the child counts of the application's folders, or from
// the collected notices. Selecting an item may replace the docked dialog, so its pointer has to be
// fetched again after ArvoreClick.
class DistTrees : public AppTest {
protected:
  // The base fixture is set up before Start(). The tests then use App and its folders without a
  // null check, so both steps have to be complete when this returns.
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  // Reads direct children only, in tree order. Comparing the result with a full list therefore
  // checks the order and the number of the items as well as their names.
  static std::vector<std::string> Children(QTreeWidgetItem* Folder) {
    std::vector<std::string> T;
    for (int i = 0; i < Folder->childCount(); ++i) T.push_back(Folder->child(i)->text(0).toStdString());
    return T;
  }
  // The larger of the current size and the minimum hint is taken in each direction, because a
  // window not yet shown may still be smaller than its layout will force it to be. A size of 1000
  // x 600 with a hint of 1100 x 500 is judged as 1100 x 600.
  static void ExpectFits(QWidget& W) {
    const QSize S = W.size().expandedTo(W.minimumSizeHint());
    EXPECT_LE(S.width(), 1280);
    EXPECT_LE(S.height(), 720);
  }
  // Notices pile up over a whole test, so a caller either compares the complete list, clears
  // Notices first, or indexes the entry it expects.
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
};

}  // namespace

TEST_F(DistTrees, CalculatorTreeAndDocuments) {
  // Constructing the calculator adds a document to the output folder, so the count is taken before
  // the first window exists.
  const int Before = App->OutputFolder->childCount();
  TfoGeral_Gerente_ProbDist W;
  ExpectFits(W);
  EXPECT_EQ(W.windowTitle().toStdString(), "Distribuições de Probabilidade");
  // The order matters beyond this test: others reach their items by position, such as 0 for Beta
  // and 11 for Normal here, or 1 for Binomial, 5 for Poisson and 7 for Definir among the discrete
  // ones.
  const std::vector<std::string> Cont = {
      "Beta", "Exponencial (Um Parâmetro)", "Exponencial (Dois Parâmetros)", "F Snedecor", "Gama (Um Parâmetro)",
      "Gama (Dois Parâmetros)", "Gama (Três Parâmetros)", "Gumbel Padronizada", "Gumbel (Dois Parâmetros)",
      "Lognormal (Dois Parâmetros)", "Lognormal (Três Parâmetros)", "Normal", "Normal Padrão", "Qui Quadrado",
      "Semi-Normal", "t Student", "Uniforme", "Weibull Um Parâmetro", "Weibull Dois Parâmetros",
      "Weibull Três Parâmetros", "Definir"};
  const std::vector<std::string> Disc = {"Bernoulli", "Binomial", "Geométrica", "Hipergeométrica",
                                         "Binomial Negativa", "Poisson", "Uniforme", "Definir"};
  EXPECT_EQ(Children(W.ContinuousItem), Cont);
  EXPECT_EQ(Children(W.DiscreteItem), Disc);
  EXPECT_TRUE(W.ContinuousItem->isExpanded());
  // The texts alone do not prove what stands behind an item. The cast checks that position 19, the
  // last of the Weibull entries, really carries the three-parameter node.
  EXPECT_NE(dynamic_cast<probdist::TqxWeibull3Node*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(W.ContinuousItem->child(19))),
            nullptr);
  EXPECT_NE(dynamic_cast<probdist::TqxBernoulliNode*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(W.DiscreteItem->child(0))),
            nullptr);
  // Folders dock no dialog. AParameterTypedAsTextIsRefusedByName relies on this to leave an item
  // by clicking its folder.
  for (QTreeWidgetItem* F : {W.RootItem, W.ContinuousItem, W.DiscreteItem}) {
    W.Frame->ArvoreClick(F);
    EXPECT_EQ(W.Frame->DockedDialog(), nullptr);
  }
  // A second window opened while the first is alive gets a document of its own under the same
  // name; it neither shares nor renames the first one.
  TfoGeral_Gerente_ProbDist W2;
  ASSERT_EQ(App->OutputFolder->childCount(), Before + 2);
  for (int i = Before; i < Before + 2; ++i)
    EXPECT_EQ(App->OutputFolder->child(i)->text(0).toStdString(), "Distribuições de Probabilidade");
}

// Both managers show their names whole at their own size ("Exponencial (Dois Parâmetros)",
// "Lognormal (Três Parâmetros)" among them).
TEST_F(DistTrees, TreeNamesShowWhole) {
  TfoGeral_Gerente_ProbDist Calculator;
  TfoGeral_Gerente_GeradorAmostral Generator;
  // The casts give both pointers one type, without which the braced list could not be deduced for
  // the loop.
  for (TfoGerenteArvore_Base* W : {static_cast<TfoGerenteArvore_Base*>(&Calculator),
                                   static_cast<TfoGerenteArvore_Base*>(&Generator)}) {
    SCOPED_TRACE(W->windowTitle().toStdString());
    ExpectFits(*W);
    W->show();
    // The widths checked below are only meaningful once the window is on screen and its layout and
    // splitter have settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    ExpectTreeNamesWhole(*W->Frame->Arvore);
    // The docked dialog keeps the width the window gave it before (its share, less the handle the
    // splitter takes from it), and the window grows by no more than the names need.
    const int Handle = W->Frame->Splitter->handleWidth();
    EXPECT_EQ(W->Frame->Splitter->sizes().value(1), (W == &Calculator ? 412 : 419) - Handle);
    // Since 674 - 262 = 412 and 634 - 215 = 419, this says that the window is its tree plus a
    // fixed remainder. A calculator tree 300 wide gives 674 + 300 - 262 = 712.
    EXPECT_EQ(W->width(), (W == &Calculator ? 674 : 634) + W->Frame->Arvore->width() - (W == &Calculator ? 262 : 215));
    W->hide();
  }
}

TEST_F(DistTrees, NormalThroughItsDialog) {
  TfoGeral_Gerente_ProbDist W;
  QTreeWidgetItem* Item = W.ContinuousItem->child(11);
  auto* Node = dynamic_cast<probdist::TqxBaseNode*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(Item));
  ASSERT_NE(Node, nullptr);
  std::vector<std::string> Written;
  // The sink notes table names in the order they are written, so the comparison after the click
  // also fixes that the cumulative table comes before the density.
  Node->TableSink = [&](const TqxGeneral& M) { Written.push_back(M.GetName()); };
  W.Frame->ArvoreClick(Item);
  auto* D = dynamic_cast<probdist::TfoProb_DP_Cont*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->laP[0]->text().toStdString(), "Posição (Média):");
  D->edP[0]->setText("0 1");
  D->edP[1]->setText("1 2");
  D->edXVal->setText("1.96 0");
  D->cbPA->setChecked(true);
  D->cbD->setChecked(true);
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  // Two means and two deviations were typed, yet there is one table per marked function and not
  // one per combination of parameters.
  EXPECT_EQ(Written, (std::vector<std::string>{"PAcum", "Densidade"}));
  // Marking the quantiles clears the others; density clears the quantiles again.
  D->cbI->setChecked(true);
  EXPECT_FALSE(D->cbPA->isChecked());
  EXPECT_FALSE(D->cbD->isChecked());
  // One box serves both directions: it takes probabilities when quantiles are asked for and values
  // of Y otherwise, so its caption has to follow the marks.
  EXPECT_EQ(D->lbXVal->text().toStdString(), "Valores de Probabilidade:");
  D->cbD->setChecked(true);
  EXPECT_FALSE(D->cbI->isChecked());
  EXPECT_EQ(D->lbXVal->text().toStdString(), "Valores de Y:");
  // Away and back: the values applied, sorted.
  W.Frame->ArvoreClick(W.ContinuousItem->child(0));
  W.Frame->ArvoreClick(Item);
  D = dynamic_cast<probdist::TfoProb_DP_Cont*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->edXVal->text().toStdString(), "0 1.96");
  EXPECT_EQ(D->edP[0]->text().toStdString(), "0 1");
  // Marking the quantiles had cleared this box after the click on btnGerar. Finding it marked
  // again shows that the node gives back the state of the last run, not the boxes as they were
  // left.
  EXPECT_TRUE(D->cbPA->isChecked());
  EXPECT_TRUE(D->cbD->isChecked());
  // An empty parameter list: nothing at all.
  D->edP[0]->setText("");
  // The other boxes still hold a valid request, so the empty list alone stops the run; the two
  // names counted next are those of the first click.
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  EXPECT_EQ(Written.size(), 2u);
}

// The chart of "Aplicar" enters the tree and is seen at once, in front of the modal window; it
// joins the main window's area when the window closes.
TEST_F(DistTrees, ChartOfApplyStandsInFrontOfTheWindow) {
  // Locals are destroyed in reverse order: the window goes first, then the scope, then the builder
  // the scope was given. Keep the three declarations in this order.
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  TfoGeral_Gerente_ProbDist W;
  // Qt applies a change of modality only when a window is shown, so this has to come before
  // show().
  W.setWindowModality(Qt::ApplicationModal);   // as its action shows it
  W.show();
  QTreeWidgetItem* Item = W.ContinuousItem->child(11);   // Normal
  W.Frame->ArvoreClick(Item);
  auto* D = dynamic_cast<probdist::TfoProb_DP_Cont*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  D->edP[0]->setText("0");
  D->edP[1]->setText("1");
  D->cbG->setChecked(true);
  const int Before = App->ChartFolder->childCount();
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  // Stops the test here if no chart was added, since child(Before) below is the new item only when
  // the count grew by one.
  ASSERT_EQ(App->ChartFolder->childCount(), Before + 1);
  auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(Before)));
  ASSERT_NE(Node, nullptr);
  EXPECT_TRUE(InFrontOfModal(Node->Window(), W));
  // Never below the size its labels read at, whatever room the screen leaves.
  EXPECT_GE(Node->Window()->width(), FloatChartLeast.width());
  EXPECT_GE(Node->Window()->height(), FloatChartLeast.height());
  W.close();
  // The window is asked for again after the close: the chart must outlive the calculator that
  // produced it, and its item stays in the tree.
  ASSERT_NE(Node->Window(), nullptr);
  EXPECT_TRUE(InMainWindowArea(Node->Window(), Window()));
  EXPECT_EQ(App->ChartFolder->childCount(), Before + 1);
}

// A parameter typed as no number: the run is refused with a message naming the parameter (its
// caption in the dialog) and the text typed when its combination is reached; what was written
// before stays (the probability table of each Poisson mean is written as it is made).
TEST_F(DistTrees, AParameterTypedAsTextIsRefusedByName) {
  struct Case {
    bool Continuous;
    int Child;
    std::vector<const char*> Params;
    const char* Message;
    std::vector<std::string> Kept;   // with only "Função de Probabilidade" marked; else nothing
  };
  // The second case has a valid deviation, 1, ahead of the bad word and still keeps no table. The
  // Poisson case works through "2 um" one mean at a time, so the table for 2 is already written
  // when "um" is refused.
  const Case Cases[] = {
      {true, 11, {"abc", "1"}, "Parâmetro \"Posição (Média)\": \"abc\" não é um número válido", {}},
      {true, 11, {"0", "1 x2"}, "Parâmetro \"Dispersão (Desv.Padrão)\": \"x2\" não é um número válido", {}},
      {false, 1, {"abc", "0.5"}, "Parâmetro \"Núm. de Experimentos (n)\": \"abc\" não é um número válido", {}},
      {false, 5, {"2 um"}, "Parâmetro \"Média (Mi)\": \"um\" não é um número válido", {"Poisson"}},
  };
  TfoGeral_Gerente_ProbDist W;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    // All cases share one fixture; without this the full-list comparison below would also see the
    // messages of earlier passes.
    Notices.Clear();
    QTreeWidgetItem* Item = (C.Continuous ? W.ContinuousItem : W.DiscreteItem)->child(C.Child);
    auto* Node = dynamic_cast<probdist::TqxBaseNode*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(Item));
    ASSERT_NE(Node, nullptr);
    std::vector<std::string> Written;
    // Written lasts for one pass but the node lasts as long as W, and the first two cases use the
    // same node. The sink must therefore be set anew before the click.
    Node->TableSink = [&](const TqxGeneral& M) { Written.push_back(M.GetName()); };
    W.Frame->ArvoreClick(Item);
    auto* D = dynamic_cast<probdist::TfoProb_DP_Base*>(W.Frame->DockedDialog());
    ASSERT_NE(D, nullptr);
    for (std::size_t k = 0; k < C.Params.size(); ++k) D->edP[k]->setText(C.Params[k]);
    if (C.Kept.empty()) {
      D->edXVal->setText("1");
      D->cbPA->setChecked(true);
      D->cbMD->setChecked(true);
    } else {
      for (QCheckBox* B : {D->cbPA, D->cbC, D->cbG, D->cbMD}) B->setChecked(false);
      // Only a discrete distribution can have a Kept list, because cbProb belongs to the discrete
      // dialog and the result of the cast is used directly.
      dynamic_cast<probdist::TfoProb_DP_Disc*>(D)->cbProb->setChecked(true);
    }
    QTest::mouseClick(D->btnGerar, Qt::LeftButton);
    EXPECT_EQ(Written, C.Kept);
    EXPECT_EQ(Notes(), std::vector<std::string>{C.Message});
    // Back at the node, the boxes hold what was typed, not the missing value the word was read as.
    W.Frame->ArvoreClick(W.ContinuousItem);
    W.Frame->ArvoreClick(Item);
    D = dynamic_cast<probdist::TfoProb_DP_Base*>(W.Frame->DockedDialog());
    ASSERT_NE(D, nullptr);
    for (std::size_t k = 0; k < C.Params.size(); ++k) EXPECT_EQ(D->edP[k]->text().toStdString(), C.Params[k]);
  }
}

// The tables of "Aplicar" are seen at once: the window's document in an output viewer in front of
// the modal window, the same viewer refreshed by the next "Aplicar"; it joins the main window's
// area when the window closes, and the document stays in the tree.
TEST_F(DistTrees, TablesOfApplyAreSeenInFrontOfTheWindow) {
  App->PluginFolder = QX_VIEWER_PLUGIN_DIR;
  // A QPointer turns null when its object is deleted. Declared outside the inner block, it can
  // tell after the calculator is destroyed whether the viewer survived.
  QPointer<TBXML_Viewer> Viewer;
  {
    TfoGeral_Gerente_ProbDist W;
    W.setWindowModality(Qt::ApplicationModal);   // as its action shows it
    W.show();
    W.Frame->ArvoreClick(W.ContinuousItem->child(11));   // Normal
    auto* D = dynamic_cast<probdist::TfoProb_DP_Cont*>(W.Frame->DockedDialog());
    ASSERT_NE(D, nullptr);
    D->edP[0]->setText("0");
    D->edP[1]->setText("1");
    D->cbPA->setChecked(true);
    // R: pnorm(1) = 0.8413447, pnorm(2) = 0.9772499
    const struct {
      const char* X;
      const char* Probability;
    } Applies[] = {{"1", "0.8413"}, {"2", "0.9772"}};
    for (const auto& A : Applies) {
      D->edXVal->setText(A.X);
      QTest::mouseClick(D->btnGerar, Qt::LeftButton);
      // Exactly one floating viewer is expected after each click, so the second run has to reuse
      // the first viewer; its page must then show 0.9772 for X = 2.
      const std::vector<TBXML_Viewer*> Floats = FloatsAbove<TBXML_Viewer>(W);
      ASSERT_EQ(Floats.size(), 1u) << A.X;
      if (Viewer.isNull()) Viewer = Floats.front();
      EXPECT_EQ(Floats.front(), Viewer.data()) << A.X;
      EXPECT_TRUE(InFrontOfModal(Viewer, W)) << A.X;
      const std::string Page = Viewer->Browser()->toPlainText().toStdString();
      EXPECT_NE(Page.find(A.Probability), std::string::npos) << Page;
    }
    EXPECT_TRUE(Notes().empty());
    W.close();
  }
  ASSERT_FALSE(Viewer.isNull());
  EXPECT_TRUE(InMainWindowArea(Viewer, Window()));
  // Two runs leave one document, because both write to the one the window created.
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(App->OutputFolder->child(0)->text(0).toStdString(), "Distribuições de Probabilidade");
}

TEST_F(DistTrees, UserDiscreteWithAndWithoutMatrix) {
  auto M = std::make_unique<TqxGeneral>(2, 3);
  // The first row holds the values and the second their probabilities, which add up to 1.
  const double V[2][3] = {{0, 1, 2}, {0.25, 0.5, 0.25}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) M->Set(i, j, V[i - 1][j - 1]);
  // Ownership moves to the name table here, so M must not be used afterwards. The matrix is found
  // later by the name "Moeda".
  App->NameTable().AddMatrix("Moeda", std::move(M));
  TfoGeral_Gerente_ProbDist W;
  QTreeWidgetItem* Item = W.DiscreteItem->child(7);
  auto* Node = dynamic_cast<probdist::TqxBaseNode*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(Item));
  ASSERT_NE(Node, nullptr);
  std::vector<std::vector<double>> Rows;
  // Keeps row 2 of the table, one entry per value of the distribution, which is where the
  // cumulative probabilities are expected.
  Node->TableSink = [&](const TqxGeneral& T) {
    std::vector<double> R;
    for (int j = 1; j <= T.GetNCols(); ++j) R.push_back(T.Get(2, j));
    Rows.push_back(R);
  };
  W.Frame->ArvoreClick(Item);
  auto* D = dynamic_cast<probdist::TfoProb_DP_Disc_User*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  D->cbPA->setChecked(true);
  // No matrix chosen: the message, nothing written.
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  EXPECT_TRUE(Rows.empty());
  EXPECT_EQ(Notes(), std::vector<std::string>{probdist::MsgNoMatrix});
  // Replaces the question to the user by a fixed answer, so that the button can be clicked without
  // a window waiting for input.
  D->ChooseMatrix = [] { return std::string("Moeda"); };
  QTest::mouseClick(D->BBAbreConj, Qt::LeftButton);
  EXPECT_EQ(D->EdtExp->text().toStdString(), "Moeda");
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  ASSERT_EQ(Rows.size(), 1u);
  ASSERT_EQ(Rows[0].size(), 3u);
  // hand: cumulative sums of 0.25, 0.5, 0.25
  EXPECT_NEAR(Rows[0][0], 0.25, 1e-15);
  EXPECT_NEAR(Rows[0][1], 0.75, 1e-15);
  EXPECT_NEAR(Rows[0][2], 1, 1e-15);
}

// The read-only fields of the user distributions show a long expression, limit or matrix name
// from its first character, whole in their tip while cut, as result fields do: written by the
// expression editor's "&Ok" and by the matrix chooser.
TEST_F(DistTrees, UserDialogsShowLongTextsFromTheirStart) {
  const std::string Expr = "(3/(2*3.14159265358979))*EXP(-(X-1.5)**2/2)+(1/(2*3.14159265358979))*EXP(-(X+4.25)**2/8)";
  const std::string Low = "-123456789.123456789", High = "987654321.987654321";
  const std::string Matrix = "Distribuicao_Das_Faces_De_Um_Dado_Viciado_Lancado_Cem_Vezes";
  probdist::TfoProb_DP_Cont_User C;
  probdist::TfoProb_DP_Disc_User D;
  // The narrow width makes the long texts overflow their fields, and showing the dialogs gives the
  // fields real widths to measure.
  for (QWidget* W : {static_cast<QWidget*>(&C), static_cast<QWidget*>(&D)}) {
    W->resize(300, 500);
    W->show();
  }
  // Queued before BBAbreConjClick, because that call stays inside the modal editor until it
  // closes; the lambda runs from the editor's event loop. If another window is active it does
  // nothing, and the field checks below fail.
  QTimer::singleShot(0, [&] {
    auto* Editor = qobject_cast<TfoProb_EditorExpressoes*>(QApplication::activeModalWidget());
    if (Editor == nullptr) return;
    Editor->EdExp->setText(QString::fromStdString(Expr));
    Editor->edLLimit->setText(QString::fromStdString(Low));
    Editor->edHLimit->setText(QString::fromStdString(High));
    Editor->Ok();
  });
  C.BBAbreConjClick();
  D.ChooseMatrix = [&] { return Matrix; };
  D.BBAbreConjClick();
  const struct {
    TkpEdit* Field;
    std::string Text, Hint;
  } Fields[] = {{C.edExpr, Expr, ""},
                {C.edInf, Low, "Extremo Inferior do Intervalo"},
                {C.edSup, High, "Extremo Superior do Intervalo"},
                {D.EdtExp, Matrix, ""}};
  for (const auto& F : Fields) {
    SCOPED_TRACE(F.Text);
    ASSERT_EQ(F.Field->text().toStdString(), F.Text);
    EXPECT_TRUE(F.Field->isReadOnly());
    // A precondition for the next checks: with a text that fits, the cursor position and the tip
    // would prove nothing.
    ASSERT_GT(F.Field->fontMetrics().horizontalAdvance(F.Field->text()), F.Field->TextRoom());   // cut
    // A line edit leaves its cursor at the end after setText, which would scroll a long text to
    // its tail, so position 0 has to be restored by the field.
    EXPECT_EQ(F.Field->cursorPosition(), 0);
    EXPECT_EQ(F.Field->toolTip().toStdString(), F.Text);
    // Short enough to fit, the field has its own hint again.
    F.Field->setText("1");
    EXPECT_EQ(F.Field->toolTip().toStdString(), F.Hint);
  }
}

TEST_F(DistTrees, GeneratorTreeAndItsDialogs) {
  const int Outputs = App->OutputFolder->childCount();
  const int Sets = App->DataSetFolder->childCount();
  TfoGeral_Gerente_GeradorAmostral W;
  ExpectFits(W);
  // Unlike the calculator, this window creates no output document when it is built.
  EXPECT_EQ(App->OutputFolder->childCount(), Outputs);
  ASSERT_EQ(W.ContinuousItem->childCount(), 25);
  ASSERT_EQ(W.DiscreteItem->childCount(), 7);
  EXPECT_EQ(W.ContinuousItem->child(0)->text(0).toStdString(), "Beta");
  EXPECT_EQ(W.ContinuousItem->child(24)->text(0).toStdString(), "Weibull (3 param)");
  EXPECT_EQ(W.DiscreteItem->child(6)->text(0).toStdString(), "Uniforme Discreta");
  EXPECT_NE(dynamic_cast<valuegen::TqxBernouliNode*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(W.DiscreteItem->child(0))),
            nullptr);
  W.Frame->ArvoreClick(W.RootItem);
  EXPECT_EQ(W.Frame->DockedDialog(), nullptr);

  // The generator has its own order of items: Normal is at position 2 here, not 11.
  QTreeWidgetItem* Normal = W.ContinuousItem->child(2);
  W.Frame->ArvoreClick(Normal);
  auto* D = dynamic_cast<valuegen::TfoProb_GA_Base*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  // A never-applied node: 0, 0, the first generator, an empty name, a cleared box.
  EXPECT_EQ(D->edNA->text().toStdString(), "0");
  EXPECT_EQ(D->edNV->text().toStdString(), "0");
  EXPECT_EQ(D->cbG->currentIndex(), 0);
  EXPECT_TRUE(D->edNome->text().isEmpty());
  EXPECT_FALSE(D->cbNiveis->isChecked());
  EXPECT_EQ(D->laP[1]->text().toStdString(), "Dispersão (Sigma)");
  D->edNA->setText("2");
  D->edNV->setText("5");
  D->edNome->setText("Amostra");
  // Parameters are evaluated as expressions: "1/4" reaches the generator as 0.25, and the box
  // shows 0.25 when the item is selected again.
  D->edP[0]->setText("1/4");
  D->edP[1]->setText("2");
  D->cbG->setCurrentIndex(1);
  QTest::mouseClick(D->btnGerar, Qt::LeftButton);
  ASSERT_EQ(App->DataSetFolder->childCount(), Sets + 1);
  auto* Node = dynamic_cast<valuegen::TqxBaseNode*>(TFrame_Geral_ArvoreDeObjetos::NodeOf(Normal));
  ASSERT_NE(Node, nullptr);
  // The node keeps ownership of the generator; G only looks at it.
  auto* G = dynamic_cast<TqxNormal*>(Node->Generator.get());
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->Mean, 0.25);
  W.Frame->ArvoreClick(W.ContinuousItem->child(0));
  W.Frame->ArvoreClick(Normal);
  D = dynamic_cast<valuegen::TfoProb_GA_Base*>(W.Frame->DockedDialog());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->edNA->text().toStdString(), "2");
  EXPECT_EQ(D->edNV->text().toStdString(), "5");
  EXPECT_EQ(D->edNome->text().toStdString(), "Amostra");
  EXPECT_EQ(D->edP[0]->text().toStdString(), "0.25");
  EXPECT_EQ(D->cbG->currentIndex(), 1);
}

TEST_F(DistTrees, SampleGenerationDialog) {
  const int Sets = App->DataSetFolder->childCount();
  TfoProb_GerarAmostra F;
  ExpectFits(F);
  EXPECT_EQ(F.Distrib->currentText().toStdString(), "Normal");
  EXPECT_EQ(F.LPar1->text().toStdString(), "Média:");
  EXPECT_EQ(F.LPar2->text().toStdString(), "Desvio Padrão:");
  EXPECT_EQ(F.numale->currentText().toStdString(), "Método Subtrativo");
  // F is never shown, so isVisible() would be false for every field. isHidden() still tells a
  // field that was explicitly hidden from one that was not.
  EXPECT_TRUE(F.Par3->isHidden());
  F.Distrib->setCurrentIndex(7);
  EXPECT_FALSE(F.Par3->isHidden());
  EXPECT_EQ(F.LPar3->text().toStdString(), "Prob. Sucesso na População: ");
  F.Distrib->setCurrentIndex(0);
  EXPECT_TRUE(F.Par3->isHidden());
  EXPECT_TRUE(F.Par2->isHidden());

  F.Distrib->setCurrentIndex(11);
  F.Par1->setText("10");
  F.Par2->setText("2");
  F.nAmostra->setText("3");
  QTest::mouseClick(F.btnOk, Qt::LeftButton);
  ASSERT_EQ(App->DataSetFolder->childCount(), Sets + 1);
  EXPECT_TRUE(Notes().empty());

  // For this distribution a second parameter of 1.5 is refused: one notice appears and the data
  // set count stays as the previous run left it.
  F.Distrib->setCurrentIndex(1);
  F.Par1->setText("10");
  F.Par2->setText("1.5");
  QTest::mouseClick(F.btnOk, Qt::LeftButton);
  EXPECT_EQ(App->DataSetFolder->childCount(), Sets + 1);
  ASSERT_EQ(Notes().size(), 1u);

  // The second parameter is now acceptable, so only the size stops the run. The limit applies to
  // the product: 5000 x 3000 = 15000000 exceeds 10000000, although neither number does alone.
  F.Par2->setText("0.5");
  F.numval->setText("5000");
  F.nAmostra->setText("3000");
  QTest::mouseClick(F.btnOk, Qt::LeftButton);
  EXPECT_EQ(App->DataSetFolder->childCount(), Sets + 1);
  ASSERT_EQ(Notes().size(), 2u);
  EXPECT_EQ(Notes()[1], "Número de valores muito grande (máximo 10000000)");
  EXPECT_EQ(Notices.Notices()[1].Kind, TqxNoticeKind::Info);
}

TEST_F(DistTrees, ActionsOpenTheWindowsModally) {
  // The actions have to be registered before they can be found available or executed.
  RegisterProbToolsActions(App->Actions());
  const std::vector<std::pair<const char*, const char*>> Actions = {
      {"actnProb_CalculoDeDistribuicoes_2", "Distribuições de Probabilidade"},
      {"actnProb_GerarAmostra_2", "Geração de Valores Aleatórios (Amostras) de Distribuições"},
      {"actnProb_GerarAmostra", " Gerar Amostras de Distribuições de Probabilidade"}};
  for (const auto& [Action, Caption] : Actions) {
    EXPECT_TRUE(App->Actions().IsAvailable(Action)) << Action;
    std::string Seen;
    // Has to be queued before Execute, which returns only after the modal window closes. The
    // lambda notes the title and closes the window; if none opened, Seen stays empty and the
    // comparison fails.
    QTimer::singleShot(0, [&Seen] {
      if (QWidget* W = QApplication::activeModalWidget()) {
        Seen = W->windowTitle().toStdString();
        W->close();
      }
    });
    App->Actions().Execute(Action);
    EXPECT_EQ(Seen, Caption) << Action;
  }
}
