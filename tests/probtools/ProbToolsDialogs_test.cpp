// The probability tools' dialogs, driven offscreen as a user would: controls found by name, a
// scripted file chooser and the recording notifier and chart builder.
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>

#include <QApplication>
#include <QButtonGroup>
#include <QLineSeries>
#include <QStackedWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "BXML_Viewer.h"
#include "Prob_AnaliseComb.h"
#include "Prob_CalculoDeIntegrais.h"
#include "qxIntegral.h"
#include "Prob_CalculoDeProbabilidade.h"
#include "Prob_TabelasDeDistribuicoes.h"
#include "Prob_Usuario.h"
#include "foProb_EditorExpressoes.h"
#include "foSimulacao_Base.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "foChart.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxChartNodes.h"
#include "qxGeneral.h"
#include "qxObjectNodes.h"
#include "qxProbDistNodes.h"
#include "qxProbToolsActions.h"
#include "qxQtChartBuilder.h"
#include "qxVec.h"

namespace {

// Opens the files of its list and saves to SaveTo.
class TProbToolsChooser : public TFakeChooser {
public:
  // Hands back SaveTo whatever is asked, so a test sets the path before it clicks a save button.
  // While SaveTo holds no value the answer is an empty optional, as when no file is chosen.
  std::optional<std::string> ChooseFileToSave(const std::string& Title, const std::string& Filter,
                                              const std::string& StartDir, const std::string&) override {
    LastTitle = Title;
    LastFilter = Filter;
    LastStartDir = StartDir;
    return SaveTo;
  }
  // Keeps its value after a save; a test that saves twice must set a new path in between or it
  // writes over the first file.
  std::optional<std::string> SaveTo;
};

// Binary mode keeps "\r\n" as the two bytes stored on disk, so the comparisons of line ends below
// hold on each platform. A file that cannot be opened gives an empty string.
std::string ProbToolsBytes(const std::filesystem::path& P) {
  std::ifstream F(P, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
}

// What a viewer's page shows, as text.
std::string ProbToolsPage(const TBXML_Viewer& Viewer) { return Viewer.Browser()->toPlainText().toStdString(); }

// How often Part occurs in Text.
int ProbToolsCount(const std::string& Text, const std::string& Part) {
  int N = 0;
  // The search goes on behind the whole match, so matches never overlap: "aa" is found once in
  // "aaa". Part must not be empty, as the position would then never move on.
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size())) ++N;
  return N;
}

// Starts the application for each test with two shared services put in a known state: the file
// chooser is replaced by Files, and the default chart builder is emptied. Tests then drive the
// dialogs through their named controls and read the outcome from the notices, the object tree and
// the dialogs' own fields.
class ProbToolsDialogs : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    // The call installs the new chooser and returns the one it replaces, which TearDown needs to
    // put back.
    OldChooser = SetFileChooser(&Files);
    DefaultChartBuilder().Clear();
  }
  void TearDown() override {
    DefaultChartBuilder().Clear();
    // Files is a member of the fixture and dies with it, so the global pointer must be turned away
    // from it before the test object goes.
    SetFileChooser(OldChooser);
    AppTest::TearDown();
  }
  // The texts stand in the order the notices came, so back() is the latest one. The list grows
  // through a test unless Notices is cleared.
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  TqxBXML_Output& OutputAt(int i) const {
    // i counts from 0 and must name an existing child that is an output: the cast to a reference
    // throws std::bad_cast for a node of another type, and the result of AsOutput is dereferenced
    // untested.
    return *dynamic_cast<const TObjectNode&>(*ItemData(App->OutputFolder->child(i))).AsOutput();
  }
  template <class T>
  static T* Child(QWidget& W, const char* Name) {
    // findChild searches the whole tree below W and compares names with case. A missing control is
    // reported by name and null is returned; an ASSERT_ macro cannot be used here because it needs
    // a function returning void.
    T* C = W.findChild<T*>(Name);
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  // setText emits textChanged but neither textEdited nor editingFinished, so whatever a dialog
  // does when the user leaves a field must be called by the test itself.
  static void SetText(QWidget& W, const char* Name, const char* Text) { Child<QLineEdit>(W, Name)->setText(Text); }
  static void Click(QWidget& W, const char* Name) {
    // Sends a real press and release to the middle of the button, so the click takes the same
    // event path as a user's.
    QTest::mouseClick(Child<QAbstractButton>(W, Name), Qt::LeftButton);
  }
  // Runs the calculator as its action does, Checks acting in it while it is the modal window; it
  // closes however the checks end. False when Checks never ran.
  bool RunCalculator(const std::function<void(TfoProb_CalculoDeProbabilidade*)>& Checks) {
    App->PluginFolder = QX_VIEWER_PLUGIN_DIR;
    RegisterProbToolsActions(App->Actions());
    bool Ran = false;
    // Must be queued before Execute, which does not return until the modal window is closed. The
    // timer fires inside that window's event loop, and this is where the calculator can be found
    // as the active modal widget.
    QTimer::singleShot(0, [&] {
      QWidget* Modal = QApplication::activeModalWidget();
      // The cast gives null when no modal window is open or it is of another class, so Checks has
      // to test its argument first.
      Checks(qobject_cast<TfoProb_CalculoDeProbabilidade*>(Modal));
      // Set even when an ASSERT_ inside Checks left it early, since that returns from Checks
      // alone. Callers therefore keep a flag of their own, set on the last line of their checks.
      Ran = true;
      if (Modal != nullptr) Modal->close();
    });
    App->Actions().Execute("actnProb_CalculoDeDistribuicoes");
    return Ran;
  }
  static void ExpectFits(QWidget& W) {
    // Takes the larger of the preferred and the minimum size in each direction: a hint of 900 x
    // 500 with a minimum of 1000 x 400 counts as 1000 x 500.
    const QSize S = W.sizeHint().expandedTo(W.minimumSizeHint());
    EXPECT_LE(S.width(), 1280) << W.objectName().toStdString();
    EXPECT_LE(S.height(), 720) << W.objectName().toStdString();
  }
  TProbToolsChooser Files;
  IqxFileChooser* OldChooser = nullptr;
};

// ---- probability calculator -------------------------------------------------------------------------

TEST_F(ProbToolsDialogs, CalculatorOpenedAndClosedLeavesItsDocument) {
  {
    // The inner block destroys the calculator before the tree is looked at, so the checks after it
    // show what outlives the dialog.
    TfoProb_CalculoDeProbabilidade F;
    F.show();
    ExpectFits(F);
    EXPECT_EQ(F.distrib->currentRow(), 0);
    EXPECT_TRUE(F.RbProbAcumDC->isChecked());
    Click(F, "btnFechar");
  }
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Text(App->OutputFolder->child(0)), "Distribuições de Probabilidade");
}

TEST_F(ProbToolsDialogs, CalculatorOptionGroupsFollowTheDistribution) {
  TfoProb_CalculoDeProbabilidade F;
  F.show();
  F.distrib->setCurrentRow(1);   // Bernoulli
  // isVisibleTo asks whether the edit would be seen if F were, so it tells an edit hidden by the
  // dialog from one unseen because a window around it is not shown.
  EXPECT_FALSE(F.EdtPar2->isVisibleTo(&F));
  EXPECT_TRUE(F.RBProbDD->isChecked());
  EXPECT_EQ(F.stOptions->currentWidget(), F.GbODD);
  // Discrete and continuous distributions have separate sets of option buttons, while CurrentMode
  // gives one number for both. The set not in use must have nothing checked, or two options would
  // be on at once.
  for (QRadioButton* R : {F.RbProbAcumDC, F.BInver, F.Bden, F.RbMomentosDC, F.rbDC_G}) EXPECT_FALSE(R->isChecked());
  EXPECT_EQ(F.CurrentMode(), 0);
  F.distrib->setCurrentRow(0);   // Beta
  EXPECT_TRUE(F.RbProbAcumDC->isChecked());
  for (QRadioButton* R : {F.RBProbDD, F.RBProbAcumDD, F.RbMomentosDD, F.rbDD_G}) EXPECT_FALSE(R->isChecked());
  EXPECT_FALSE(F.Bilat->isEnabled());
  F.distrib->setCurrentRow(12);  // Student's t
  // Bilat depends on both choices: it is off for Beta with the same option checked, on for
  // Student's t, and off again for Student's t once Bden is chosen.
  EXPECT_TRUE(F.Bilat->isEnabled());
  F.Bden->click();
  EXPECT_FALSE(F.Bilat->isEnabled());
  EXPECT_EQ(F.CurrentMode(), 3);
  F.distrib->setCurrentRow(9);   // standard normal
  // The standard normal has no parameters, so even the first parameter edit is hidden, where
  // Bernoulli above hides just the second.
  EXPECT_FALSE(F.EdtPar1->isVisibleTo(&F));
  EXPECT_EQ(F.Lxval->text(), "Valor de z:");
}

TEST_F(ProbToolsDialogs, CalculatorTableGoesToTheOutput) {
  TfoProb_CalculoDeProbabilidade F;
  F.show();
  F.distrib->setCurrentRow(8);
  SetText(F, "EdtPar1", "0 10");
  SetText(F, "EdtPar2", "1 2");
  F.cbValor->setEditText("1.96 0");
  Click(F, "btnOK");
  ASSERT_NE(F.ResultMatrix(), nullptr);
  EXPECT_EQ(F.ResultMatrix()->GetName(), "Dist_Normal");
  // Row 2 belongs to mean 0 and deviation 1. The value 1.96 is typed first, yet its probability
  // stands in column 4; with the single value further down, the probability stands in column 3,
  // after the two parameters.
  EXPECT_NEAR(F.ResultMatrix()->Get(2, 4), 0.9750021048517796, 1e-12);   // R: pnorm(1.96)
  EXPECT_EQ(F.Output().BlockCount(), 2);   // the title, then the table
  Click(F, "btnOK");
  EXPECT_EQ(F.cbValor->count(), 2);   // the history keeps the repeat
  // An empty parameter edit becomes "0"; the mean 0 of N(0, 1) needs none.
  SetText(F, "EdtPar1", "");
  SetText(F, "EdtPar2", "1");
  F.cbValor->setEditText("0");
  Click(F, "btnOK");
  EXPECT_EQ(F.EdtPar1->text(), "0");
  // Half of a normal distribution lies below its mean, so the expected value is exact and is
  // compared without a tolerance.
  EXPECT_EQ(F.ResultMatrix()->Get(2, 3), 0.5);
}

TEST_F(ProbToolsDialogs, CalculatorRefusalsWriteNothing) {
  TfoProb_CalculoDeProbabilidade F;
  F.show();
  F.distrib->setCurrentRow(17);   // uniform
  // The lower end 2 lies above the upper end 1, which no uniform distribution allows.
  SetText(F, "EdtPar1", "2");
  SetText(F, "EdtPar2", "1");
  F.cbValor->setEditText("1.5");
  Click(F, "btnOK");
  ASSERT_EQ(Notices.Notices().size(), 1u);
  // rfind with start 0 can match at the first character alone, so this is a test for the beginning
  // of the text; what follows in the message is left open.
  EXPECT_EQ(Notices.Notices()[0].Text.rfind("Valor do parâmetro inválido", 0), 0u);
  F.distrib->setCurrentRow(8);
  SetText(F, "EdtPar1", "0 abc");
  Click(F, "btnOK");
  // The notices add up over the steps of this test, so the second refusal is number 2 and is read
  // at index 1.
  ASSERT_EQ(Notices.Notices().size(), 2u);
  EXPECT_EQ(Notices.Notices()[1].Kind, TqxNoticeKind::Info);
  EXPECT_EQ(Notices.Notices()[1].Text, "Valor inválido na lista: < abc >");
  EXPECT_EQ(F.Output().BlockCount(), 1);   // the title only
  // The refused text stays in the edit, where an empty one would have been replaced by "0".
  EXPECT_EQ(F.EdtPar1->text(), "0 abc");
  // Measures of the user discrete distribution without a matrix.
  F.distrib->setCurrentRow(14);
  F.RbMomentosDD->click();
  Click(F, "btnOK");
  EXPECT_EQ(Notes().back(), "É necessário definir uma matriz com os \rvalores das probabilidades.");
  EXPECT_EQ(F.Output().BlockCount(), 1);
}

// The chart of "&Aplicar" enters the tree and is seen at once, in front of the modal calculator;
// once the calculator closes it is a window of the main window's area.
TEST_F(ProbToolsDialogs, CalculatorChartEntersTheTreeInFrontOfTheCalculator) {
  // The builder and its scope are declared before the dialog because locals are destroyed in
  // reverse order: the calculator is gone before the builder it draws with.
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  TfoProb_CalculoDeProbabilidade F;
  F.setWindowModality(Qt::ApplicationModal);   // as its action shows it
  F.show();
  F.distrib->setCurrentRow(10);   // Poisson
  SetText(F, "EdtPar1", "4");
  F.rbDD_G->click();
  EXPECT_EQ(F.CurrentMode(), 5);
  Click(F, "btnOK");
  EXPECT_TRUE(Notices.Notices().empty()) << (Notices.Notices().empty() ? "" : Notices.Notices()[0].Text);
  ASSERT_EQ(F.Output().BlockCount(), 3);   // title, table "Poisson", chart
  EXPECT_EQ(F.Output().Block(2).Prefix, "TeeChart");
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(0)));
  ASSERT_NE(Node, nullptr);
  ASSERT_NE(Node->Window(), nullptr);
  const TqxChartModel& Chart = Node->Window()->Chart();
  EXPECT_EQ(Chart.BottomAxis.Title, "x");
  EXPECT_EQ(Chart.LeftAxis.Title, "p(x)");
  // Must hold before the next check, as back() on an empty list of title lines is undefined.
  ASSERT_FALSE(Chart.Title.empty());
  EXPECT_EQ(Chart.Title.back(), "Gráfico da Distribuição: Poisson");
  EXPECT_EQ(Text(App->ChartFolder->child(0)), "Gráfico da Distribuição: Poisson");
  EXPECT_TRUE(InFrontOfModal(Node->Window(), F));
  Click(F, "btnFechar");
  // Node points into the tree, so the tree is first seen to still hold its one chart before Node
  // is used again.
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  ASSERT_NE(Node->Window(), nullptr);
  EXPECT_TRUE(InMainWindowArea(Node->Window(), Window()));
}

// "&Aplicar" with only a probability asked is seen at once: the calculator's document in an output
// viewer in front of the modal calculator. A later "&Aplicar" refreshes that viewer, scrolled to the
// new result at the end; once the calculator closes, the viewer is a window of the main window's area
// and the document stays in the tree.
TEST_F(ProbToolsDialogs, CalculatorOutputIsSeenInFrontOfItAndFollowsEachApply) {
  // A QPointer turns null when its widget is destroyed. After the calculator has closed, this
  // tells a viewer that moved to the main window from one that was deleted along with the dialog.
  QPointer<TBXML_Viewer> Viewer;
  bool Ran = false;
  const auto Checks = [&](TfoProb_CalculoDeProbabilidade* F) {
    ASSERT_NE(F, nullptr);
    F->distrib->setCurrentRow(8);   // Normal
    ASSERT_TRUE(F->RbProbAcumDC->isChecked());
    SetText(*F, "EdtPar1", "0");
    SetText(*F, "EdtPar2", "1");
    F->cbValor->setEditText("1");
    Click(*F, "btnOK");
    std::vector<TBXML_Viewer*> Floats = FloatsAbove<TBXML_Viewer>(*F);
    ASSERT_EQ(Floats.size(), 1u);
    Viewer = Floats.front();
    EXPECT_TRUE(InFrontOfModal(Viewer, *F));
    EXPECT_EQ(Viewer->windowTitle().toStdString(), "Distribuições de Probabilidade");
    std::string Page = ProbToolsPage(*Viewer);
    EXPECT_NE(Page.find("0.8413"), std::string::npos) << Page;   // R: pnorm(1) = 0.8413447
    // Each table on the page carries the matrix name once, so this count is the number of results
    // shown: 1 now, 2 after the second click.
    EXPECT_EQ(ProbToolsCount(Page, "Dist_Normal"), 1) << Page;
    // Sixteen means at x = 2: a table longer than the viewer.
    SetText(*F, "EdtPar1", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    F->cbValor->setEditText("2");
    Click(*F, "btnOK");
    Floats = FloatsAbove<TBXML_Viewer>(*F);
    ASSERT_EQ(Floats.size(), 1u);
    // The same object must come back: the second result is added to the open viewer and no second
    // window appears.
    EXPECT_EQ(Floats.front(), Viewer.data());
    EXPECT_TRUE(InFrontOfModal(Viewer, *F));
    Page = ProbToolsPage(*Viewer);
    EXPECT_NE(Page.find("0.9772"), std::string::npos) << Page;   // R: pnorm(2) = 0.9772499
    EXPECT_EQ(ProbToolsCount(Page, "Dist_Normal"), 2) << Page;
    const QScrollBar* Bar = Viewer->Browser()->verticalScrollBar();
    // With a page that fits the viewer, value and maximum are both 0 and the next check would hold
    // without any scrolling.
    EXPECT_GT(Bar->maximum(), 0);
    EXPECT_EQ(Bar->value(), Bar->maximum());
    EXPECT_TRUE(Notices.Notices().empty()) << (Notices.Notices().empty() ? "" : Notices.Notices()[0].Text);
    // Reached only if none of the assertions above left the lambda early; the test asks for it
    // after RunCalculator.
    Ran = true;
  };
  ASSERT_TRUE(RunCalculator(Checks));
  ASSERT_TRUE(Ran);
  ASSERT_FALSE(Viewer.isNull());
  EXPECT_TRUE(InMainWindowArea(Viewer, Window()));
  // Inside the main window's area the viewer sits in a parent widget, so being shown and having a
  // title are checked on that parent.
  EXPECT_FALSE(Viewer->parentWidget()->isHidden());
  EXPECT_EQ(Viewer->parentWidget()->windowTitle().toStdString(), "Distribuições de Probabilidade");
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Text(App->OutputFolder->child(0)), "Distribuições de Probabilidade");
  EXPECT_EQ(OutputAt(0).BlockCount(), 3);   // the title and the two tables
}

// A chart made after the document's viewer floats shares the room with it on the design screen:
// Normal(100, 15) at x = 85 and 130, "&Aplicar", then " Gráfico" and "&Aplicar". The viewer
// keeps the size (and the area its page is read in) it had; the chart, at least the size its labels read at,
// covers none of the calculator's controls and, cascaded over the viewer where the screen has no
// room beside it, leaves the viewer's title bar in sight; every window lies on the screen.
TEST_F(ProbToolsDialogs, CalculatorChartLeavesTheViewerItsReadingArea) {
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  bool Ran = false;
  const auto Checks = [&](TfoProb_CalculoDeProbabilidade* F) {
    ASSERT_NE(F, nullptr);
    const QRect Screen = F->screen()->availableGeometry();
    // The placement checks below depend on how much room the screen has, so on another screen size
    // the test stops here instead of judging other positions.
    ASSERT_EQ(Screen.size(), QSize(1280, 720));   // the test program's screen
    F->distrib->setCurrentRow(8);                 // Normal
    SetText(*F, "EdtPar1", "100");
    SetText(*F, "EdtPar2", "15");
    F->cbValor->setEditText("85 130");
    ASSERT_TRUE(F->RbProbAcumDC->isChecked());
    Click(*F, "btnOK");
    const std::vector<TBXML_Viewer*> Viewers = FloatsAbove<TBXML_Viewer>(*F);
    ASSERT_EQ(Viewers.size(), 1u);
    TBXML_Viewer* Viewer = Viewers.front();
    // Both sizes are noted before the chart exists. The page is measured too, because the window
    // could keep its size while the area for reading shrinks.
    const QSize Read = Viewer->size(), Page = Viewer->Browser()->size();
    F->rbDC_G->click();
    Click(*F, "btnOK");
    // Lets waiting resize and layout events arrive, so that the sizes measured next are final.
    QCoreApplication::processEvents();
    const std::vector<TfoChart*> Floated = FloatsAbove<TfoChart>(*F);
    ASSERT_EQ(Floated.size(), 1u);
    const TfoChart* Chart = Floated.front();
    EXPECT_TRUE(InFrontOfModal(Chart, *F));
    EXPECT_EQ(Viewer->size(), Read);
    EXPECT_EQ(Viewer->Browser()->size(), Page);
    EXPECT_GE(Chart->width(), FloatChartLeast.width());
    EXPECT_GE(Chart->height(), FloatChartLeast.height());
    // frameGeometry includes the title bar and borders, which cover other windows just as the
    // contents do.
    const QRect Over = Chart->frameGeometry();
    for (const QRect& K : FloatScene(*F).Keep) EXPECT_FALSE(Over.intersects(K)) << K.x() << "," << K.y();
    const QRect ViewerFrame = Viewer->frameGeometry();
    // The bar runs from the top of the frame to the row above the contents. A QRect built from two
    // corners includes both, hence the - 1: with the frame at 100 and the contents at 130, it
    // covers rows 100 to 129.
    const QRect ViewerBar(ViewerFrame.topLeft(), QPoint(ViewerFrame.right(), Viewer->geometry().top() - 1));
    EXPECT_FALSE(Over.intersects(ViewerBar));
    const QWidget* Windows[] = {F, Viewer, Chart};
    for (const QWidget* W : Windows) EXPECT_TRUE(Screen.contains(W->frameGeometry())) << W->metaObject()->className();
    EXPECT_TRUE(Notices.Notices().empty()) << (Notices.Notices().empty() ? "" : Notices.Notices()[0].Text);
    Ran = true;
  };
  ASSERT_TRUE(RunCalculator(Checks));
  ASSERT_TRUE(Ran);
}

TEST_F(ProbToolsDialogs, DistributionChartsTitleAndStepTheirAxes) {
  TqxQtChartBuilder Charts;
  TqxChartBuilderScope Scope(Charts);
  TqxBXML_Output Out;
  // X from 0 to 5 in 0.5; two rows whose values span 0.1 .. 0.5 (by hand: increments 5 / 10 and
  // 0.4 / 10); the second row alone is flat: a tenth of one unit.
  auto X = TqxDFVec::CreateFromArray({0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5});
  TqxGeneral M(2, 11);
  for (int j = 1; j <= 11; ++j) {
    // For j = 1 this gives 0.1 and for j = 11 it gives 0.5, one column for each of the 11 points
    // of X.
    M.Set(1, j, 0.1 + 0.04 * (j - 1));
    M.Set(2, j, 0.2);
  }
  probdist::TqxContNode Cont(&Out, "Normal");
  Cont.PlotDistribution(*X, M, 1, false, "M=0, S=1", false);
  probdist::TqxDiscNode Disc(&Out, "Poisson");
  // Row 2 has a span of 0, and a tenth of that would be an axis step of 0; the expected step of
  // 0.1 comes from taking the span as 1.
  Disc.PlotDistribution(*X, M, 2, false, "L=4", false);
  struct Case {
    const char* Caption;
    const char* Left;
    double LeftIncrement;
  };
  const Case Cases[] = {{"Função de densidade: M=0, S=1", "f(y)", 0.04}, {"Distribuição L=4", "Prob", 0.1}};
  ASSERT_EQ(App->ChartFolder->childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(i)));
    ASSERT_NE(Node, nullptr);
    const TqxChartModel& Chart = Node->Window()->Chart();
    EXPECT_EQ(Text(App->ChartFolder->child(i)), Cases[i].Caption);
    EXPECT_EQ(Chart.Title.back(), Cases[i].Caption);
    EXPECT_EQ(Chart.BottomAxis.Title, "y");
    EXPECT_DOUBLE_EQ(Chart.BottomAxis.Increment, 0.5);
    EXPECT_EQ(Chart.LeftAxis.Title, Cases[i].Left);
    // 0.04 and 0.1 have no exact binary form and pass through a subtraction and a division, so a
    // small error is allowed.
    EXPECT_NEAR(Chart.LeftAxis.Increment, Cases[i].LeftIncrement, 1e-15) << i;
  }
}

TEST_F(ProbToolsDialogs, CalculatorUserContinuousThroughTheEditor) {
  TfoProb_CalculoDeProbabilidade F;
  F.show();
  F.distrib->setCurrentRow(15);
  EXPECT_EQ(F.stParams->currentWidget(), F.gbUserDisc);
  EXPECT_EQ(F.BInver->text(), "Probabilidade");
  // Queued before the click, because the click opens the modal editor and comes back only when Ok
  // ends it. The lambda captures nothing; it finds the editor as the active modal widget.
  QTimer::singleShot(0, [] {
    auto* E = qobject_cast<TfoProb_EditorExpressoes*>(QApplication::activeModalWidget());
    ASSERT_NE(E, nullptr);
    // 2*X is a density on 0 to 1: its integral there is 1² - 0² = 1.
    E->EdExp->setText("2*X");
    E->edLLimit->setText("0");
    E->edHLimit->setText("1");
    E->Ok();
  });
  Click(F, "BBAbreConj");
  EXPECT_EQ(F.UserExpression, "2*X");
  EXPECT_EQ(F.UpperLimit, 1.0);
  EXPECT_EQ(F.EdtExp->text(), "2*X");
  F.RbMomentosDC->click();
  Click(F, "btnOK");
  ASSERT_NE(F.ResultMatrix(), nullptr);
  EXPECT_EQ(F.ResultMatrix()->GetMLab(), "Medidas descritivas da distribuição: 2*X");
  // A limit outside the expression's is put back.
  F.LL->setText("5");
  F.LLExit();
  EXPECT_EQ(Notes().back(), "Valor de X1 fora dos limites.");
  EXPECT_EQ(F.LL->text(), "0");
}

// The expression and the limits the editor writes into the user density's fields, and a limit
// put back, show from their first character (a number cut at its start reads as another one: the
// limit 12345678901234.5678 read "2345678901234.5678").
TEST_F(ProbToolsDialogs, CalculatorShowsLongLimitsFromTheirStart) {
  const std::string Expr = "(3/(2*3.14159265358979))*EXP(-(X-1.5)**2/2)+(1/(2*3.14159265358979))*EXP(-(X+4.25)**2/8)";
  // Both texts have more digits than the fields can show, and the upper limit is a sum, so what is
  // kept in the field is the typed expression and not its value.
  const std::string Low = "-12345678901234.56789012345", High = "12345678901234.5678+1234567890.12345";
  TfoProb_CalculoDeProbabilidade F;
  F.show();
  F.distrib->setCurrentRow(15);
  QTimer::singleShot(0, [&] {
    auto* E = qobject_cast<TfoProb_EditorExpressoes*>(QApplication::activeModalWidget());
    ASSERT_NE(E, nullptr);
    E->EdExp->setText(QString::fromStdString(Expr));
    E->edLLimit->setText(QString::fromStdString(Low));
    E->edHLimit->setText(QString::fromStdString(High));
    E->Ok();
  });
  Click(F, "BBAbreConj");
  const struct {
    QLineEdit* Field;
    std::string Text;
  } Fields[] = {{F.EdtExp, Expr}, {F.LL, Low}, {F.HL, High}};
  for (const auto& C : Fields) {
    SCOPED_TRACE(C.Text);
    ASSERT_EQ(C.Field->text().toStdString(), C.Text);
    // Guards the test itself: if the text fitted the field, the cursor position would prove
    // nothing about what can be seen.
    ASSERT_GT(C.Field->fontMetrics().horizontalAdvance(C.Field->text()), C.Field->width());   // cut
    // A line edit scrolls to keep its cursor in view and setText leaves the cursor at the end, so
    // position 0 is what brings the first characters into sight.
    EXPECT_EQ(C.Field->cursorPosition(), 0);
  }
  // A limit outside the expression's put back: the lower limit as a number, from its start.
  F.LL->setText("1E300");
  F.LLExit();
  // Fourteen digits stand before the point, which leaves one of the 15 for the decimals: .5678 is
  // rounded to .6.
  ASSERT_EQ(F.LL->text(), "-12345678901234.6");   // Low to 15 significant digits, by hand
  EXPECT_EQ(F.LL->cursorPosition(), 0);
}

// ---- distribution tables ------------------------------------------------------------------------------

TEST_F(ProbToolsDialogs, TablesGroupsFollowTheTable) {
  TfoProb_TabelasDeDistribuicoes F;
  F.show();
  ExpectFits(F);
  EXPECT_EQ(F.distrib->currentText(), "F");
  // F shows three groups, one for the value and one for each parameter; the standard normal below
  // has no parameters and keeps just the first.
  EXPECT_EQ(F.VisibleGroups(), 3);
  F.distrib->setCurrentIndex(7);
  EXPECT_EQ(F.VisibleGroups(), 1);
  EXPECT_EQ(F.probab->title(), "Valor de z:");
  F.distrib->setCurrentIndex(14);
  EXPECT_FALSE(F.amplval->isEnabled());
  EXPECT_FALSE(F.amplpar2->isEnabled());
  EXPECT_TRUE(F.amplpar1->isEnabled());
  // Going back to F shows that the groups switched off by table 14 are switched on again and do
  // not stay disabled.
  F.distrib->setCurrentIndex(0);
  EXPECT_TRUE(F.amplval->isEnabled());
  EXPECT_TRUE(F.amplpar2->isEnabled());
}

TEST_F(ProbToolsDialogs, TablesMakeOneDocumentAndOneMatrix) {
  TfoProb_TabelasDeDistribuicoes F;
  F.show();
  SetText(F, "valx", "0.05 0.01");
  for (const char* Group : {"amplpar1", "amplpar2"}) Child<QRadioButton>(F, Group)->click();
  for (const char* Edit : {"EdtPar1Ini", "EdtPar2Ini"}) SetText(F, Edit, "1");
  for (const char* Edit : {"EdtPar1Fim", "EdtPar2Fim"}) SetText(F, Edit, "10");
  // Object names are matched with case, so the different endings "ac" and "Ac" must stay as they
  // are.
  for (const char* Edit : {"EdtPar1ac", "EdtPar2Ac"}) SetText(F, Edit, "1");
  // The folder may already hold matrices, so the test compares with the count before the click.
  const int Matrices = App->MatrixFolder->childCount();
  Click(F, "btnOK");
  EXPECT_TRUE(Notices.Notices().empty());
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(Text(App->OutputFolder->child(0)), "Tabelas De Distribuições: F");
  EXPECT_EQ(App->MatrixFolder->childCount(), Matrices + 1);
  ASSERT_NE(F.ResultTable(), nullptr);
  // The table is asked with the upper tail 0.05, which is the quantile at 1 - 0.05 = 0.95. The
  // tolerance is relative, 1e-7 of the value.
  EXPECT_NEAR(F.ResultTable()->Get(2, 3), 161.4476387975882, 1e-7 * 161.45);   // R: qf(0.95, 1, 1)

  F.distrib->setCurrentIndex(14);
  SetText(F, "valx", "0.05");
  F.valpar1->click();
  SetText(F, "valp1", "10");
  SetText(F, "valp2", "");
  Click(F, "btnOK");
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text, "Erro na especificação de valores ou parâmetros");
  // The refused table adds no document, so the first one is still alone in the folder.
  EXPECT_EQ(App->OutputFolder->childCount(), 1);
}

// Each "&Aplicar" of the modal tables window makes a new document: each is seen at once in a viewer
// of its own in front of the window, and joins the main window's area when the window closes.
TEST_F(ProbToolsDialogs, TablesShowEachDocumentInFrontOfTheWindow) {
  App->PluginFolder = QX_VIEWER_PLUGIN_DIR;
  // Declared outside the block so that the viewers can be followed after the dialog has been
  // destroyed.
  std::vector<QPointer<TBXML_Viewer>> Viewers;
  {
    TfoProb_TabelasDeDistribuicoes F;
    F.setWindowModality(Qt::ApplicationModal);   // as its action shows it
    F.show();
    F.distrib->setCurrentIndex(7);   // standard normal
    for (const char* Values : {"1.96", "2.5758"}) {
      SetText(F, "valx", Values);
      Click(F, "btnOK");
      const std::vector<TBXML_Viewer*> Floats = FloatsAbove<TBXML_Viewer>(F);
      // Viewers holds those of the earlier passes, so one more float is expected each time: 1 in
      // the first pass, 2 in the second.
      ASSERT_EQ(Floats.size(), Viewers.size() + 1);
      Viewers.emplace_back(Floats.back());
      EXPECT_TRUE(InFrontOfModal(Floats.back(), F));
      EXPECT_EQ(Floats.back()->windowTitle().toStdString(), "Tabelas De Distribuições: Norm Padrão");
      const std::string Page = ProbToolsPage(*Floats.back());
      // The title is the same for both documents, so the typed value on the page is what shows
      // that the last float belongs to this click.
      EXPECT_NE(Page.find(Values), std::string::npos) << Page;
    }
    EXPECT_TRUE(Notices.Notices().empty()) << (Notices.Notices().empty() ? "" : Notices.Notices()[0].Text);
    F.close();
  }
  ASSERT_EQ(App->OutputFolder->childCount(), 2);
  for (const QPointer<TBXML_Viewer>& V : Viewers) {
    ASSERT_FALSE(V.isNull());
    EXPECT_TRUE(InMainWindowArea(V, Window()));
  }
}

// ---- expression editor ----------------------------------------------------------------------------------

TEST_F(ProbToolsDialogs, EditorListsSavesAndRestores) {
  TfoProb_EditorExpressoes E;
  E.show();
  ExpectFits(E);
  const char* Rows[3][3] = {{"X", "0", "1"}, {"X**2", "0", "2"}, {"APROXIMA(X, 2)", "0", "3"}};
  for (const auto& R : Rows) {
    E.EdExp->setText(R[0]);
    E.edLLimit->setText(R[1]);
    E.edHLimit->setText(R[2]);
    QTest::mouseClick(E.sbInsExpr, Qt::LeftButton);
  }
  // GetCell takes the column, then the row, and row 0 holds the headings. Each new expression goes
  // in at row 1 and pushes the others down, so the first one entered ends in row 3.
  EXPECT_EQ(E.gFunc->GetCell(0, 1), "APROXIMA(X, 2)");
  EXPECT_EQ(E.gFunc->GetCell(0, 2), "X**2");
  EXPECT_EQ(E.gFunc->GetCell(0, 3), "X");
  const auto File = Folder / "lista.fco";
  Files.SaveTo = File.string();
  QTest::mouseClick(E.BBSalvar, Qt::LeftButton);
  const std::string Bytes = ProbToolsBytes(File);
  // Windows-1252: "ã" is the byte E3.
  EXPECT_EQ(Bytes.rfind("3,5\r\n0,0,Express\xe3o\r\n1,0,Limite Inferior\r\n2,0,Limite Superior\r\n", 0), 0u);
  // The expression has a comma of its own, so a reader may split a line at its first two commas
  // and no further; the second editor below proves this by loading it whole.
  EXPECT_NE(Bytes.find("0,1,APROXIMA(X, 2)\r\n"), std::string::npos);

  TfoProb_EditorExpressoes G;
  Files.Files = {File.string()};
  QTest::mouseClick(G.BBAbreConj, Qt::LeftButton);
  EXPECT_EQ(G.EdExp->text(), "APROXIMA(X, 2)");
  EXPECT_EQ(G.edHLimit->text(), "3");
  // A second file is needed, since comparing the first one with itself would show nothing about
  // what was loaded.
  const auto Again = Folder / "outra.fco";
  Files.SaveTo = Again.string();
  QTest::mouseClick(G.BBSalvar, Qt::LeftButton);
  EXPECT_EQ(ProbToolsBytes(Again), Bytes);
  EXPECT_TRUE(Notices.Notices().empty());
}

TEST_F(ProbToolsDialogs, EditorRefusesListsThatBreakTheirCounts) {
  // In turn: a list of 4 columns where the editor writes 3, a cell in row 7 of a list of 5 rows, a
  // count of 100000 rows with no cells behind it, and a row count that is no number.
  struct Case { const char* Name; const char* Bytes; } Cases[] = {
      {"quatro.fco", "4,2\r\n0,0,Expressão\r\n"},
      {"fora.fco", "3,5\r\n0,7,X\r\n"},
      {"grande.fco", "3,100000\r\n"},
      {"letras.fco", "3,x\r\n"},
  };
  TfoProb_EditorExpressoes E;
  E.EdExp->setText("X");
  E.edLLimit->setText("0");
  E.edHLimit->setText("1");
  // One expression is put in first, so that each refused file can be seen to leave the list as it
  // was.
  QTest::mouseClick(E.sbInsExpr, Qt::LeftButton);
  for (const Case& C : Cases) {
    const auto P = Folder / C.Name;
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // written and closed before the editor opens it.
    std::ofstream(P, std::ios::binary) << C.Bytes;
    Files.Files = {P.string()};
    Notices.Clear();
    QTest::mouseClick(E.BBAbreConj, Qt::LeftButton);
    EXPECT_EQ(Notes(), std::vector<std::string>{"Arquivo de expressões não existe"}) << C.Name;
    EXPECT_EQ(E.gFunc->RowCount(), 3) << C.Name;
    EXPECT_EQ(E.gFunc->GetCell(0, 1), "X") << C.Name;
  }
}

TEST_F(ProbToolsDialogs, EditorOkNeedsEveryField) {
  TfoProb_EditorExpressoes E;
  E.show();
  QTest::mouseClick(E.findChild<QPushButton*>("btnOp11"), Qt::LeftButton);   // the and-button
  EXPECT_EQ(E.EdExp->text(), "&");
  E.EdExp->setText("X");
  E.edLLimit->setText("0");
  QTest::mouseClick(E.BBOk, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{"É necessário indicar a expressão e os limites."});
  EXPECT_TRUE(E.isVisible());
  // QDialog::Rejected is 0 as well, so it takes the visibility check before this one to show that
  // the dialog has not been closed.
  EXPECT_EQ(E.result(), 0);
  E.edHLimit->setText("1/2");
  QTest::mouseClick(E.BBOk, Qt::LeftButton);
  EXPECT_EQ(E.result(), QDialog::Accepted);
  // A limit may be an expression: the text "1/2" is accepted and evaluated to 0.5.
  EXPECT_EQ(E.Upper, 0.5);
}

// ---- integrals, user density, combinatorics -------------------------------------------------------------

TEST_F(ProbToolsDialogs, IntegralsShowTheValueOrTheError) {
  TfoProb_CalculoDeIntegrais F;
  F.show();
  ExpectFits(F);
  SetText(F, "EdExp", "X**2");
  SetText(F, "EdLL", "0");
  SetText(F, "EdHL", "1");
  for (int Method : {0, 1}) {
    F.LBMetodos->setCurrentRow(Method);
    // Emptied before each run, so the second method cannot pass on the result the first one left
    // in the field.
    F.EdResultado->clear();
    Click(F, "btnOk");
    EXPECT_EQ(F.EdResultado->text(), "0.33333333");   // by hand: 1/3
  }
  for (const char* Upper : {"", "abc"}) {
    SetText(F, "EdHL", Upper);
    Click(F, "btnOk");
    EXPECT_EQ(Notes().back(), "É necessário especificar uma expressão e seus limites.");
    // A missing or unreadable limit brings a notice and leaves the last result standing, whereas a
    // failed integration below replaces it with "ERRO".
    EXPECT_EQ(F.EdResultado->text(), "0.33333333");
  }
  SetText(F, "EdExp", "1/X");
  SetText(F, "EdHL", "1");
  // The lower limit is still 0, where 1/X has no value.
  Click(F, "btnOk");
  EXPECT_EQ(F.EdResultado->text(), "ERRO");
  EXPECT_NE(Notes().back().find("integrando indefinido"), std::string::npos);
  // An integral near the double's limit is computed; one past it is the error, with its message.
  const struct {
    const char* Expression;
    const char* Upper;
    const char* Shown;
    const char* Note;
  } Limits[] = {{"-EXP(X)", "700", "-1.0142321E304", nullptr},   // mpmath: -(e^700 - 1) = -1.0142320547E304
                {"EXP(709)", "3", "ERRO", IntegralOverflow}};    // 3 e^709 = 2.46E308 > 1.797E308
  for (const auto& L : Limits)
    for (int Method : {0, 1}) {
      SCOPED_TRACE(std::string(L.Expression) + " " + std::to_string(Method));
      F.LBMetodos->setCurrentRow(Method);
      SetText(F, "EdExp", L.Expression);
      SetText(F, "EdLL", "0");
      SetText(F, "EdHL", L.Upper);
      // Notices from the earlier steps are still in the list, so each case is judged by how much
      // the list grows: by one for an error, by none for a computed value.
      const std::size_t Before = Notes().size();
      Click(F, "btnOk");
      EXPECT_EQ(F.EdResultado->text(), L.Shown);
      if (L.Note) {
        ASSERT_EQ(Notes().size(), Before + 1);
        EXPECT_EQ(Notes().back(), L.Note);
      } else {
        EXPECT_EQ(Notes().size(), Before);
      }
    }
}

TEST_F(ProbToolsDialogs, UserDensityProbabilityAndMoments) {
  TfoProb_Usuario F;
  F.show();
  ExpectFits(F);
  // This window does not listen for changes in the object lists, unlike the simulation base form
  // tested further down.
  EXPECT_FALSE(F.Subscribed());
  SetText(F, "EdExp", "2*X");
  SetText(F, "EdLL", "0");
  SetText(F, "EdHL", "1");
  F.rbMenor->click();
  SetText(F, "edx", "0.5");
  Click(F, "btnAplicar");
  EXPECT_TRUE(Notices.Notices().empty());
  EXPECT_EQ(F.edMenor->text(), "0.25");   // by hand: 0.5²
  // Hand: mean 2/3, variance 1/18, skewness −2√2/5, kurtosis 2.4 − 3.
  const char* Expected[] = {"0.6666667", "0.05555556", "0.2357023", "-0.5656854", "-0.6"};
  // Grid rows count from 1 here and the array from 0. The third value is the standard deviation,
  // the root of 1/18.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(F.g3->GetCell(1, r), Expected[r - 1]);
  EXPECT_FALSE(F.cbMomentos->isChecked());
  // Applying clears the choices, even rbMenor, which was clicked before; a further request has to
  // be chosen anew.
  EXPECT_FALSE(F.rbMenor->isChecked());
  // The curve runs to the upper limit, where 2*X is 2.
  EXPECT_EQ(F.Curve->points().back(), QPointF(1, 2));
  EXPECT_EQ(F.Mark1->count(), 2);
  // X integrates to 1/2 over 0 to 1, and a density must integrate to 1.
  SetText(F, "EdExp", "X");
  Click(F, "btnAplicar");
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Text.rfind("Esta não é uma distribuição de probabilidade válida.", 0), 0u);
}

TEST_F(ProbToolsDialogs, CombinatoricsCounts) {
  TfoProb_AnaliseComb F;
  F.show();
  ExpectFits(F);
  EXPECT_EQ(F.btnFechar->text(), "&Fechar");
  struct Case { int Item; std::vector<std::pair<const char*, const char*>> Inputs; const char* Result; const char* Value; } Cases[] = {
      {0, {{"edCombN", "5"}, {"edCombX", "2"}}, "edCombRes", "10"},   // by hand
      {1, {{"edArrN", "5"}, {"edArrX", "2"}}, "edArrRes", "20"},      // by hand
      {2, {{"edPerm", "5"}}, "edPerRes", "120"},                      // by hand
      {3, {{"edPerRN", "5"}, {"edPerRX", "2 2"}}, "edPerRRes", "30"}, // by hand: 5!/(2!·2!)
      {4, {{"edNumPos", "2-4"}}, "edNPosRes", "24"},                  // by hand: 2·3·4
  };
  for (const Case& C : Cases) {
    // The button's id is the number of the technique, the first field of each case. It has to be
    // chosen before "btnAplicar", which serves the five techniques alike.
    F.rgTecnicas->button(C.Item)->click();
    for (const auto& [Name, Value] : C.Inputs) SetText(F, Name, Value);
    Click(F, "btnAplicar");
    EXPECT_EQ(Child<QLineEdit>(F, C.Result)->text().toStdString(), C.Value);
  }
  EXPECT_TRUE(Notices.Notices().empty());
  F.rgTecnicas->button(3)->click();
  // Three groups of 2 make 6 elements, more than the 5 still in edPerRN. The refusal leaves the
  // earlier result, 30, in its field.
  SetText(F, "edPerRX", "2 2 2");
  Click(F, "btnAplicar");
  EXPECT_EQ(Notes().back(), "Valor incorreto para permutação com repetições");
  EXPECT_EQ(F.edPerRRes->text(), "30");
  F.rgTecnicas->button(0)->click();
  SetText(F, "edCombX", "0");
  Click(F, "btnAplicar");
  EXPECT_EQ(Notes().back(), "Valores incorretos para combinações");
  F.rgTecnicas->button(2)->click();
  // 170! is about 7.26E306 and still fits a double; 171! is about 1.24E309, past the limit of
  // 1.797E308.
  SetText(F, "edPerm", "171");
  Click(F, "btnAplicar");
  EXPECT_EQ(Notes().back(), "Valor muito grande para ser representado");
  EXPECT_EQ(F.edPerRes->text(), "120");
  // Long counts read from their first digit: whole in their fields at the dialog's default size.
  const Case Long[] = {
      {1, {{"edArrN", "60"}, {"edArrX", "6"}}, "edArrRes", "36045979200"},   // python3: math.perm(60, 6)
      {2, {{"edPerm", "20"}}, "edPerRes", "2.43290200817664E18"},            // python3: math.factorial(20)
      {2, {{"edPerm", "30"}}, "edPerRes", "2.65252859812191E32"},            // python3: math.factorial(30)
  };
  for (const Case& C : Long) {
    F.rgTecnicas->button(C.Item)->click();
    for (const auto& [Name, Value] : C.Inputs) SetText(F, Name, Value);
    Click(F, "btnAplicar");
    const TkpEdit* R = Child<TkpEdit>(F, C.Result);
    EXPECT_EQ(R->text().toStdString(), C.Value);
    // Compares the text's width in pixels with the room inside the edit, so a change of font or
    // layout that would cut a digit fails here.
    EXPECT_LE(R->fontMetrics().horizontalAdvance(R->text()), R->TextRoom()) << C.Value;
    EXPECT_EQ(R->cursorPosition(), 0) << C.Value;
  }
}

// ---- the simulation base and the actions -----------------------------------------------------------------

class TProbToolsListWindow : public TfoSimulacao_Base {
public:
  // The counter belongs to the test and is held by reference, so it can still be read after the
  // window has been destroyed.
  explicit TProbToolsListWindow(int& Count) : FCount(Count) {}
  void RefreshObjectLists() override { ++FCount; }

private:
  int& FCount;
};

TEST_F(ProbToolsDialogs, BaseFormRefreshesWhileItLives) {
  int Count = 0;
  auto W = std::make_unique<TProbToolsListWindow>(Count);
  EXPECT_TRUE(W->Subscribed());
  GetMessageManager().Broadcast(VarAddedMessageId());
  GetMessageManager().Broadcast(ObjetosRemovidosMessageId());
  // One refresh for each of the two messages, added and removed.
  EXPECT_EQ(Count, 2);
  W.reset();
  // Sent to show that the destructor ended the subscription: a manager still holding the window
  // would call into a destroyed object.
  GetMessageManager().Broadcast(VarAddedMessageId());
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(GetMessageManager().ListenerCount(VarAddedMessageId()), 0);
}

TEST_F(ProbToolsDialogs, ActionsOpenModalDialogs) {
  RegisterProbToolsActions(App->Actions());
  for (const char* Action : {"actnProb_CalculoDeDistribuicoes", "actnProb_TabDist", "actnProb_AnaliseComb",
                             "actnProb_CalculoDeIntegrais", "actnProb_ProbUsuario"}) {
    EXPECT_TRUE(App->Actions().IsAvailable(Action)) << Action;
    bool Seen = false;
    // Queued before Execute for the same reason as in RunCalculator. Closing the window is what
    // lets Execute return, so Seen is still alive whenever the timer fires during that call.
    QTimer::singleShot(0, [&Seen] {
      if (QWidget* W = QApplication::activeModalWidget()) {
        Seen = true;
        W->close();
      }
    });
    App->Actions().Execute(Action);
    EXPECT_TRUE(Seen) << Action;
  }
}

}  // namespace
