// The distribution-fitting nodes: the return-period table of a normal fit by maximum likelihood,
// the test rows equal to the distribution object's own tests, and the eighteen models in order.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxDataSet.h"
#include "qxDistNodes.h"
#include "qxGeneral.h"
#include "qxNotifier.h"
#include "qxProbNormal.h"
#include "qxQtChartBuilder.h"
#include "qxVec.h"

namespace {

// Builds a data set "V" with the single numeric column "y", one row per value. Rows and columns
// count from 1 while the vector counts from 0, hence the i - 1. The caller owns the result; the
// GetContext lambdas below hand out its bare pointer, so it must live as long as the node may ask
// for it.
std::unique_ptr<TqxDataSet> DistNodesDataSet(const std::vector<double>& V) {
  auto DS = std::make_unique<TqxDataSet>("V");
  DS->GetStruct().AddNumeric("y", "", 15, 8);
  DS->SetRowCount(static_cast<int>(V.size()));
  for (int i = 1; i <= static_cast<int>(V.size()); ++i) DS->Set(i, 1, V[static_cast<std::size_t>(i - 1)]);
  return DS;
}

// The allowance scales with Want: for 8.048 and a Rel of 1e-8 it is about 8e-8. A Want of 0 would
// leave no allowance at all, so pass nonzero values.
void ExpectRelNear(double Got, double Want, double Rel, const char* What) {
  EXPECT_LE(std::fabs(Got - Want), Rel * std::fabs(Want)) << What << " got " << Got << " want " << Want;
}

// Runs the node without a dialog: the fields are set by hand, Apply does the fit, and the return
// matrix is then checked cell by cell against values worked out separately.
TEST(DistNodes, NormalMaximumLikelihoodReturnPeriods) {
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope(Builder);
  auto DS = DistNodesDataSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  TqxBXML_Output Out;
  const TqxDistModel* Normal = nullptr;
  // The model is looked up by its class name, so this test does not depend on its place in the
  // list, unlike those below that take index 10.
  for (const auto& M : DistributionModels())
    if (std::string(M.NodeClass) == "TqxDist_Normal") Normal = &M;
  ASSERT_NE(Normal, nullptr);
  TqxDist_Base Node(&Out, *Normal);
  // The node gets its data set, group variables and filter through this callback. Empty groups and
  // an empty filter leave one fit over all ten rows.
  Node.GetContext = [&](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
    D = DS.get();
    G.clear();
    F.clear();
  };
  Node.Variables = {"y"};
  // Method 3 is maximum likelihood, as the heading looked for at the end confirms.
  Node.Method = 3;
  Node.ReturnPeriods = true;
  // Each number in the text becomes one column, so three periods give T1 to T3.
  Node.MakeReturnMatrix("2 5 10");
  Node.Apply(nullptr);
  const TqxGeneral& R = *Node.ReturnMatrix;
  EXPECT_EQ(R.GetName(), "Y_Ret");
  // The sizes are asserted, not just expected, because the loops below read up to column 3 and row
  // 4.
  ASSERT_EQ(R.GetNCols(), 3);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(R.GetColName(j), "T" + std::to_string(j));
  ASSERT_EQ(R.GetNRows(), 4);
  EXPECT_EQ(R.GetRowName(1), "Periodos");
  EXPECT_EQ(R.GetRowName(2), "Prob_Acum");
  const double Periods[] = {2, 5, 10};
  const double Prob[] = {0.5, 0.8, 0.9};                                 // 1 - 1/T, by hand
  // The deviation behind these figures divides by n - 1: sqrt(82.5 / 9) = 3.0277. For T = 5 the
  // magnitude is 5.5 + 0.8416 * 3.0277 = 8.0481. Dividing by n would give 2.8723 and miss the
  // tolerance by far.
  const double Magn[] = {5.5, 8.0481348258, 9.3800900512};               // R: qnorm(p, 5.5, sd(1:10))
  const double Err[] = {0.9574271078, 1.1141437166, 1.2920609920};       // s/sqrt(n)*sqrt(1 + z^2/2), by hand
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(R.Get(1, j), Periods[j - 1]);
    // Probabilities get a tight bound that only forgives rounding in 1 - 1/T. The two rows after
    // it are looser because their expected values are written with ten decimals.
    ExpectRelNear(R.Get(2, j), Prob[j - 1], 1e-12, "Prob_Acum");
    ExpectRelNear(R.Get(3, j), Magn[j - 1], 1e-8, "magnitude");
    ExpectRelNear(R.Get(4, j), Err[j - 1], 1e-8, "Err_Padrao");
  }
  // All blocks are joined into one text, so the search does not depend on which block holds a
  // phrase.
  std::string All;
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const auto& L : Out.Block(b).Lines) All += L + "\n";
  for (const char* P : {"Modelo Normal de Probabilidades", "Estimados pelo Método da Máxima Verossimilhança",
                        "Análise da Variável: y"})
    EXPECT_NE(All.find(P), std::string::npos) << P;
}

// Runs each goodness-of-fit test twice, through the node and directly on a TqxProbNormal, and
// compares the printed rows. Agreement shows that the node passes on the right sample and
// estimates; it does not check the statistics themselves.
TEST(DistNodes, TestRowsEqualTheDistributionObjectsTests) {
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope(Builder);
  const std::vector<double> V = {2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 4.9, 3.7, 3.0};
  auto DS = DistNodesDataSet(V);
  for (std::uint8_t Test : {1, 2, 3}) {
    TqxBXML_Output Out;
    TqxDist_Base Node(&Out, DistributionModels()[10]);   // "Normal"
    // Stops the test if a change in the list's order puts another model at index 10.
    ASSERT_EQ(Node.Name, "Normal");
    Node.GetContext = [&](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
      D = DS.get();
      G.clear();
      F.clear();
    };
    Node.Variables = {"y"};
    Node.Method = 3;
    Node.Test = Test;
    // With the plot and the estimates switched off, the test's own matrices are what ends the
    // output, which the block indexes below rely on.
    Node.ProbabilityPlot = false;
    Node.PrintEstimates = false;
    Node.Apply(nullptr);
    // The same test straight from the distribution object with the same estimates.
    TqxProbNormal N;
    auto Sample = TqxDFVec::CreateFromArray(V);
    std::unique_ptr<TqxGeneral> It;
    std::int32_t ErrCode = 0;
    // The estimation must come first, since the tests judge the sample against the parameters it
    // leaves in N.
    N.EstimateMLE(*Sample, It, ErrCode, 1e-7, true, 25);
    std::unique_ptr<TqxGeneral> Aux;
    // Test codes: 1 is chi-square, 2 Kolmogorov-Smirnov, 3 Anderson-Darling. Each call returns the
    // result matrix and hands a second one back through Aux.
    std::unique_ptr<TqxGeneral> Want = Test == 1   ? N.ChiSquareFitTest(*Sample, Aux, 0, nullptr)
                                       : Test == 2 ? N.KolmogorovSmirnovTest(*Sample, Aux)
                                                   : N.AndersonDarlingTest(*Sample, Aux);
    std::vector<std::string> WantLines;
    Want->WriteBlock(WantLines, 2);
    std::vector<std::string> AuxLines;
    Aux->WriteBlock(AuxLines, 2);
    // Guards the BlockCount() - 2 below from going negative.
    ASSERT_GE(Out.BlockCount(), 2) << int(Test);
    // The last two blocks are the test's two matrices, as the object writes them.
    auto Trimmed = [](const std::vector<std::string>& Lines) {
      // Leading spaces are dropped because the node may indent its blocks differently from the 2
      // used here. A line must hold something besides spaces, or substr would throw.
      std::vector<std::string> R;
      for (const auto& L : Lines) R.push_back(L.substr(L.find_first_not_of(' ')));
      return R;
    };
    // The order matters: the auxiliary matrix is written before the result.
    EXPECT_EQ(Trimmed(Out.Block(Out.BlockCount() - 2).Lines), Trimmed(AuxLines)) << int(Test);
    EXPECT_EQ(Trimmed(Out.Block(Out.BlockCount() - 1).Lines), Trimmed(WantLines)) << int(Test);
  }
}

// Pins the order of the list at its start, middle and end. Other tests take "Normal" by index 10,
// so a model inserted before it breaks them too.
TEST(DistNodes, EighteenModelsInTreeOrder) {
  const auto& M = DistributionModels();
  ASSERT_EQ(M.size(), 18u);
  EXPECT_STREQ(M.front().Caption, "Exponencial");
  EXPECT_STREQ(M[10].Caption, "Normal");
  EXPECT_STREQ(M.back().Caption, "Weibull (Três Parâmetros)");
  for (const auto& D : M) {
    // One label per parameter; the dialog shows these beside its parameter entries.
    EXPECT_EQ(D.Labels.size(), static_cast<std::size_t>(D.ParamCount)) << D.Caption;
    EXPECT_TRUE(D.Create()) << D.Caption;
  }
}

}  // namespace

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "kpEdit.h"

namespace {

// Drives the real dialog through a table of entries. A refusal must give exactly one notice, write
// no block and leave the typed text in its field.
TEST(DistNodes, DialogRefusesBadFieldsAndKeepsWhatWasTyped) {
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope ChartScope(Builder);
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  auto DS = DistNodesDataSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  struct Case {
    const char* Periods;   // nullptr: return periods off
    const char* P1;        // typed first parameter (method "Especificar")
    const char* Fixed;     // nullptr: automatic classes
    bool Refused;
  };
  // Each row sets exactly one of the three texts, so a refusal has a single cause. The failure
  // message further down also needs this, as it prints the first text that is not null.
  const Case Cases[] = {
      {"2 5 10", nullptr, nullptr, false},
      {"2 x 10", nullptr, nullptr, true},   // not a number
      {"1 5", nullptr, nullptr, true},      // a period of 1 has no magnitude
      {nullptr, "", nullptr, true},         // typed value missing
      {nullptr, "abc", nullptr, true},
      {nullptr, "0", nullptr, false},       // a mean of 0 with standard deviation 1 is a model
      {nullptr, nullptr, "2.5", true},      // class count not an integer
      {nullptr, nullptr, "4", false},
  };
  for (const Case& C : Cases) {
    // The notifier is shared by all cases, so notices of the case before must go first.
    Notices.Clear();
    TqxBXML_Output Out;
    TqxDist_Base Node(&Out, DistributionModels()[10]);   // "Normal"
    Node.GetContext = [&](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
      D = DS.get();
      G.clear();
      F.clear();
    };
    // The context has to be set by now: the dialog fills its variable list from it, hence the one
    // entry expected below.
    auto Dlg = Node.ShowDialog();
    auto* W = qobject_cast<TfoGRF_Dist_WithParameters*>(Dlg.get());
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->laP[0]->text(), "Posição (Média):");
    EXPECT_EQ(W->laP[1]->text(), "Dispersão (Desv.Padr):");
    ASSERT_EQ(W->lbVars->count(), 1);
    W->lbVars->item(0)->setSelected(true);
    W->btnAddClick();
    W->cbGraph->setChecked(false);
    if (C.Periods) {
      W->cbReturn->setChecked(true);
      W->kpReturn->setText(C.Periods);
    }
    if (C.P1) {
      W->R4->setChecked(true);
      W->edP[0]->setText(C.P1);
      // The second parameter is valid, so a refusal can only come from the first.
      W->edP[1]->setText("1");
    }
    if (C.Fixed) {
      // Button 1 chooses the chi-square test, the one that uses classes; the next line switches
      // from automatic classes to a fixed count.
      W->rgTestes->button(1)->click();
      W->rgNInt->button(1)->click();
      W->edFix->setText(C.Fixed);
    }
    W->btnGerar->click();
    if (C.Refused) {
      ASSERT_EQ(Notices.Notices().size(), 1u) << (C.Periods ? C.Periods : C.P1 ? C.P1 : C.Fixed);
      EXPECT_EQ(Out.BlockCount(), 0);   // nothing written
      if (C.Periods) {
        EXPECT_EQ(W->kpReturn->text(), C.Periods);
      }
      if (C.P1) {
        EXPECT_EQ(W->edP[0]->text(), C.P1);
      }
    } else {
      EXPECT_TRUE(Notices.Notices().empty());
      EXPECT_GT(Out.BlockCount(), 0);
    }
  }
}

}  // namespace

namespace {

// Here both texts are proper numbers, so reading the fields succeeds and the refusal rests on the
// values: a deviation of -1 is no normal model. Even the header must not have been written by
// then.
TEST(DistNodes, TypedValuesTheModelRefusesWriteNothing) {
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  auto DS = DistNodesDataSet({1, 2, 3});
  TqxBXML_Output Out;
  TqxDist_Base Node(&Out, DistributionModels()[10]);   // "Normal"
  Node.GetContext = [&](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
    D = DS.get();
    G.clear();
    F.clear();
  };
  auto Dlg = Node.ShowDialog();
  auto* W = qobject_cast<TfoGRF_Dist_WithParameters*>(Dlg.get());
  W->lbVars->item(0)->setSelected(true);
  W->btnAddClick();
  W->R4->setChecked(true);
  W->edP[0]->setText("0");
  W->edP[1]->setText("-1");   // a negative standard deviation
  W->btnGerar->click();
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Out.BlockCount(), 0);
}

// A fitting dialog offers the data set's numeric columns, in their order; its factors stay out.
TEST(DistNodes, DialogOffersTheNumericColumnsOnly) {
  TqxDataSet DS("V");
  DS.GetStruct().AddNumeric("x", "", 15, 8);
  DS.GetStruct().AddQualitative("A", "", 8);
  DS.GetStruct().AddNumeric("y", "", 15, 8);
  DS.GetStruct().AddQualitative("B", "", 8);
  DS.GetStruct().AddNumeric("z", "", 15, 8);
  // No output is needed, as the dialog is only shown and never applied.
  TqxDist_Base Node(nullptr, DistributionModels()[10]);   // "Normal"
  Node.GetContext = [&](TqxDataSet*& D, std::vector<std::string>& G, std::string& F) {
    D = &DS;
    G.clear();
    F.clear();
  };
  auto Dlg = Node.ShowDialog();
  auto* W = qobject_cast<TfoGRF_ProbDist*>(Dlg.get());
  ASSERT_NE(W, nullptr);
  std::vector<std::string> Offered;
  for (int i = 0; i < W->lbVars->count(); ++i) Offered.push_back(W->lbVars->item(i)->text().toStdString());
  // Comparing the whole list checks the order as well as the absence of A and B, which stand
  // between the numeric columns.
  EXPECT_EQ(Offered, (std::vector<std::string>{"x", "y", "z"}));
}

}  // namespace

namespace {

// Checks that the node's default constant, the dialog's text and the resulting positions agree.
TEST(DistNodes, PlottingPositionsOfTheDefaultConstant) {
  TqxDist_Base Node(nullptr, DistributionModels()[10]);
  EXPECT_EQ(Node.PlottingConstant, 0.375);
  // No GetContext is set here, so the dialog must also open without a data set.
  auto Dlg = Node.ShowDialog();
  auto* W = qobject_cast<TfoGRF_ProbDist*>(Dlg.get());
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->edCC->text(), "0.375");
  TqxProbNormal N;
  // The sample is unsorted on purpose, yet the positions come out ascending. The divisor is n + 1
  // - 2 * 0.375 = 4.25, so the first is 0.625 / 4.25 = 0.147.
  auto Data = TqxDFVec::CreateFromArray({4, 1, 3, 2});
  std::unique_ptr<TqxDFVec> Positions;
  N.PlottingQuantiles(*Data, Positions, Node.PlottingConstant);
  ASSERT_TRUE(Positions);
  ASSERT_EQ(Positions->GetLen(), 4);
  const double Want[] = {0.1470588235294118, 0.3823529411764706, 0.6176470588235294, 0.8529411764705882};   // (i - 0.375)/4.25, by hand
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Positions->Data()[i], Want[i], 1e-15) << i;
}

}  // namespace
