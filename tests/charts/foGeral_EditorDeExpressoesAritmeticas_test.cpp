// The function builder: OK adds or changes one function; empty fields, a step not above 0 and an
// expression that does not compile are refused with the dialog left open and the list unchanged.
#include <string>
#include <vector>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foGeral_EditorDeExpressoesAritmeticas.h"
#include "kpEdit.h"
#include "qxAvaliator.h"
#include "qxExceptions.h"
#include "qxGraficos.h"
#include "qxNotifier.h"

namespace {

// Each test drives the dialog without running it modally: FillBuilder types into the four fields,
// OkClick is called directly, and the outcome is read from its return value and the TFunctions
// list. That list belongs to the test and reaches the dialog through its Functions pointer, which
// is set before OkClick. Tests about messages also install a recording notifier, so a refusal can
// be read back as a notice.
void FillBuilder(TfoGeral_EditorDeExpressoesAritmeticas& D, const char* F, const char* Lo, const char* Hi,
                 const char* Step) {
  D.edFuncao->setText(F);
  D.edLimInf->setText(Lo);
  D.edLimSup->setText(Hi);
  D.edIncremento->setText(Step);
}

TEST(FunctionBuilder, OkAddsOneFunctionThatPlotsItsRange) {
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TFunctions F;
  // Locals are destroyed in reverse order, so the dialog goes before the list it points to and
  // before the recorder.
  TfoGeral_EditorDeExpressoesAritmeticas D;
  D.Functions = &F;
  FillBuilder(D, "2*X", "0", "1", "0.25");
  EXPECT_TRUE(D.OkClick());
  EXPECT_EQ(D.result(), QDialog::Accepted);
  ASSERT_EQ(F.Count(), 1);
  EXPECT_TRUE(Notices.Notices().empty());
  auto Doc = PlotFunctions(F, {"2*X"});
  ASSERT_EQ(Doc->Chart.Series.size(), 1u);
  // 0.25 and its multiples are exact in binary, so whole vectors can be compared with ==; a step
  // like 0.1 would need a tolerance.
  std::vector<double> X, Y;
  for (const auto& P : Doc->Chart.Series[0].Points) {
    X.push_back(P.X);
    Y.push_back(P.Y);
  }
  EXPECT_EQ(X, (std::vector<double>{0, 0.25, 0.5, 0.75}));   // by hand: x from 0 while below 1
  EXPECT_EQ(Y, (std::vector<double>{0, 0.5, 1, 1.5}));       // by hand: 2x
}

TEST(FunctionBuilder, RefusedInputLeavesTheListAndTheDialogAsTheyWere) {
  struct Case {
    const char *F, *Lo, *Hi, *Step;
    const char* Message;
  };
  const Case Cases[] = {
      {"2*x", "0", "1", "0", "Incremento deve ser positivo"},
      {"2*x", "0", "1", "-1", "Incremento deve ser positivo"},
      {"2*x", "0", "1", "", "Nenhuma informação pode ficar em branco"},
      {"", "0", "1", "0.5", "Nenhuma informação pode ficar em branco"},
      {"2*x", "", "1", "0.5", "Nenhuma informação pode ficar em branco"},
  };
  for (const Case& C : Cases) {
    // A fresh recorder, list and dialog for each case keep the count of one notice below from
    // including earlier refusals.
    TqxRecordingNotifier Notices;
    TqxNotifierScope Scope(Notices);
    TFunctions F;
    TfoGeral_EditorDeExpressoesAritmeticas D;
    D.Functions = &F;
    FillBuilder(D, C.F, C.Lo, C.Hi, C.Step);
    EXPECT_FALSE(D.OkClick()) << C.Step;
    EXPECT_EQ(F.Count(), 0) << C.Step;
    EXPECT_NE(D.result(), QDialog::Accepted);
    EXPECT_EQ(D.edIncremento->text(), C.Step);   // what was typed stays
    ASSERT_EQ(Notices.Notices().size(), 1u);
    EXPECT_EQ(Notices.Notices()[0], (TqxNotice{TqxNoticeKind::Error, C.Message}));
  }
  // An expression that does not compile: the evaluator's message, nothing added.
  TqxRecordingNotifier Notices;
  TqxNotifierScope Scope(Notices);
  TFunctions F;
  TfoGeral_EditorDeExpressoesAritmeticas D;
  D.Functions = &F;
  // The limits and the step are valid here, so only the unclosed parenthesis can cause the
  // refusal.
  FillBuilder(D, "2*(x", "0", "1", "0.5");
  EXPECT_FALSE(D.OkClick());
  EXPECT_EQ(F.Count(), 0);
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_FALSE(Notices.Notices()[0].Text.empty());
}

TEST(FunctionBuilder, EditChangesTheEntryInPlace) {
  TFunctions F;
  F.Add("x", 0, 1, 0.5);
  F.Add("x*x", 0, 1, 0.5);
  TfoGeral_EditorDeExpressoesAritmeticas D;
  D.Functions = &F;
  // With the index set, OK replaces entry 0 instead of appending, so the count stays at 2.
  D.EditIndex = 0;
  FillBuilder(D, "3*x", "1", "2", "0.5");
  ASSERT_TRUE(D.OkClick());
  ASSERT_EQ(F.Count(), 2);
  EXPECT_DOUBLE_EQ(F.Evaluate(0, 2), 6);   // by hand: 3*2
  EXPECT_DOUBLE_EQ(F.Evaluate(1, 2), 4);   // the other entry untouched
  EXPECT_EQ(F.GetEntry(0).XStart, 1);
}

TEST(FunctionBuilder, OperatorsAndListAppendABlankAndTheirText) {
  TfoGeral_EditorDeExpressoesAritmeticas D;
  D.edFuncao->setText("2*x");
  // The button is found by its caption; a second button with the same caption would append the
  // sign twice and break the next check.
  for (QPushButton* B : D.findChildren<QPushButton*>())
    if (B->text() == "+") B->click();
  EXPECT_EQ(D.edFuncao->text(), "2*x +");
  // This must stop the test on an empty list, because item(0) would then be null.
  ASSERT_EQ(D.lbFuncoes->count(), 24);
  EXPECT_EQ(D.lbFuncoes->item(0)->text(), "ABS( )");
  EXPECT_EQ(D.windowTitle(), " Construir Função");
  // Without a list the dialog refuses to run.
  EXPECT_THROW(D.exec(), Exception);
  EXPECT_LE(D.minimumSizeHint().width(), 1280);
  EXPECT_LE(D.minimumSizeHint().height(), 720);
}

}  // namespace
