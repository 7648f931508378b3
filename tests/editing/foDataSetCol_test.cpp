// The column attribute dialogs.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "EditingTestSupport.h"
#include "foDataSetCol.h"
#include "kpStringGrids.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"

namespace {

// Cell indices start at 1, and the column count comes from the first row, so Rows must not be
// empty and no row may be longer than the first. {{1}, {-1}} gives a 2 x 1 matrix with Set(1, 1,
// 1) and Set(2, 1, -1).
std::unique_ptr<TqxGeneral> ColTestMatrix(std::initializer_list<std::initializer_list<double>> Rows) {
  const int R = static_cast<int>(Rows.size()), C = static_cast<int>(Rows.begin()->size());
  auto M = std::make_unique<TqxGeneral>(R, C);
  int I = 1;
  for (const auto& Row : Rows) {
    int J = 1;
    for (double V : Row) M->Set(I, J++, V);
    ++I;
  }
  return M;
}

class ColumnDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    // The replaced prompt and notifier are kept because the fakes are members of the fixture;
    // TearDown puts the old ones back before the fakes are destroyed.
    OldPrompt = SetPrompt(&Prompt);
    OldNotifier = SetNotifier(&Notes);
    // D: Y numeric, A qualitative with levels a, b, c, Q quantitative with levels 1, 2.
    D = std::make_unique<TqxDataSet>("D");
    D->GetStruct().AddCol(std::make_unique<TqxNumeric>("Y", "", 10, 4));
    D->GetStruct().AddCol(std::make_unique<TqxQualitative>("A", "", 10));
    D->GetStruct().AddCol(std::make_unique<TqxQuantitative>("Q", "", 10));
    D->SetRowCount(3);
    const char* Levels[] = {"a", "b", "c"};
    for (int I = 1; I <= 3; ++I) {
      D->SetAsString(I, 1, std::to_string(I));
      D->SetAsString(I, 2, Levels[I - 1]);
      // Q reads 1, 1, 2, so three rows give it just two levels.
      D->SetAsString(I, 3, I == 3 ? "2" : "1");
    }
    // Hooked up last, so that filling the columns above leaves Changes empty.
    D->OnChange = [this](TqxMatrix&, TqxMatrixChanges C) { Changes.push_back(C); };
  }
  void TearDown() override {
    // The chooser is reached through the class, not a dialog, so it outlives the test, and the
    // pointer captured in Choose would then dangle.
    TfoDataSetCol_Factor::ChooseContrastMatrix() = nullptr;
    SetNotifier(OldNotifier);
    SetPrompt(OldPrompt);
  }
  // The cast to a reference throws if column 2 is not a factor, so a wrong setup fails here and
  // not in a later check.
  TqxFactor& A() { return dynamic_cast<TqxFactor&>(*D->GetCol(2)); }
  TfoDataSetCol_Factor* OpenA() {
    return dynamic_cast<TfoDataSetCol_Factor*>(TfoDataSetCol_Base::Create(A(), false, true, true));
  }
  // Answers for the user who picks a matrix in DefineClick. The lambda holds the bare pointer, so
  // the matrix must live until the last DefineClick that uses it.
  void Choose(const TqxMatrix* M) {
    TfoDataSetCol_Factor::ChooseContrastMatrix() = [M] { return M; };
  }

  std::unique_ptr<TqxDataSet> D;
  TFakePrompt Prompt;
  TqxRecordingNotifier Notes;
  std::vector<TqxMatrixChanges> Changes;
  IqxPrompt* OldPrompt = nullptr;
  IqxNotifier* OldNotifier = nullptr;
};

}  // namespace

TEST_F(ColumnDialogs, CaptionKindAndLock) {
  QPointer<TfoDataSetCol_Factor> F = OpenA();
  EXPECT_EQ(F->windowTitle(), " Editar Atributos: D.A");
  EXPECT_EQ(F->edTipo->text(), "Fator Qualitativo");
  EXPECT_EQ(F->sgNiveis->GetCell(1, 0), " Níveis");
  // Row 0 holds the heading, so level number 3 stands in row 3.
  EXPECT_EQ(F->sgNiveis->GetCell(1, 3), "c");
  EXPECT_TRUE(D->IsLocked());
  EXPECT_LE(F->minimumSizeHint().width(), 1280);
  EXPECT_LE(F->minimumSizeHint().height(), 720);
  // Drops whatever opening the dialog may have sent, so that the checks below see the
  // notifications from OkClick.
  Changes.clear();
  F->OkClick();
  // No event loop runs in the test, so the deletion that closing posts has to be delivered by hand
  // before the QPointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(F.isNull());  // freed on close
  EXPECT_FALSE(D->IsLocked());
  ASSERT_FALSE(Changes.empty());
  EXPECT_TRUE(std::find(Changes.begin(), Changes.end(), mcChange3) != Changes.end());
}

TEST_F(ColumnDialogs, UserContrastsAreChecked) {
  // R: contr.helmert(3) = [[-1, -1], [1, -1], [0, 2]].
  const auto Helmert = ColTestMatrix({{-1, -1}, {1, -1}, {0, 2}});
  // Three levels take two contrast columns, so this 3 x 3 matrix fails on its shape before its
  // values matter.
  const auto Square = ColTestMatrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  const auto NotZero = ColTestMatrix({{1, -1}, {0, 1}, {0, 0}});  // by hand: the first column sums to 1
  EXPECT_EQ(OfferUserContrasts(A(), *Square), TqxContrastCheck::BadShape);
  EXPECT_EQ(OfferUserContrasts(A(), *NotZero), TqxContrastCheck::Refused);
  // Checked before the good matrix is offered: neither refusal may leave anything in the factor.
  EXPECT_EQ(A().GetContrMatrix(), nullptr);
  // Both columns sum to zero (-1 + 1 + 0 and -1 - 1 + 2) and their product does too (1 - 1 + 0),
  // so Helmert passes.
  EXPECT_EQ(OfferUserContrasts(A(), *Helmert), TqxContrastCheck::Taken);
  EXPECT_EQ(A().ContrTypeName(), "Usuario");
  ASSERT_NE(A().GetContrMatrix(), nullptr);
  EXPECT_EQ(A().GetContrMatrix()->Get(3, 2), 2);
  // A two-level factor takes one column summing to zero, with no orthogonality test.
  auto& Q = dynamic_cast<TqxFactor&>(*D->GetCol(3));
  EXPECT_EQ(OfferUserContrasts(Q, *ColTestMatrix({{1}, {-1}})), TqxContrastCheck::Taken);
}

TEST_F(ColumnDialogs, DefineThroughTheDialog) {
  const auto Square = ColTestMatrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  const auto Helmert = ColTestMatrix({{-1, -1}, {1, -1}, {0, 2}});
  TfoDataSetCol_Factor* F = OpenA();
  F->CbContr->setCurrentText("Usuario");
  EXPECT_TRUE(F->BtnDef->isEnabled());
  Choose(Square.get());
  // The 3 x 3 matrix is turned down with a notice and the dialog stays usable, so the next
  // DefineClick can offer a good one.
  F->DefineClick();
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "Matriz de contrastes mal definida");
  Choose(Helmert.get());
  F->DefineClick();
  EXPECT_TRUE(F->BtnVer->isEnabled());
  EXPECT_EQ(F->CbContr->currentText(), "Usuario");
  // Helmert over a user matrix asks first; No keeps the matrix.
  Prompt.Answers = {false};
  // The question is put during this call, from the combo's change signal, so the answer had to be
  // queued beforehand.
  F->CbContr->setCurrentText("Helmert");
  ASSERT_EQ(Prompt.Questions.size(), 1u);
  EXPECT_EQ(Prompt.Questions[0], "Troca elimina matriz de contrastes!. Prossegue?");
  EXPECT_NE(A().GetContrMatrix(), nullptr);
  F->CancelClick();
}

TEST_F(ColumnDialogs, CancelGivesTheDroppedMatrixBack) {
  // The temporary matrix dies at the end of this statement, so the later Get(1, 1) relies on the
  // factor holding values of its own.
  OfferUserContrasts(A(), *ColTestMatrix({{-1, -1}, {1, -1}, {0, 2}}));
  TfoDataSetCol_Factor* F = OpenA();
  EXPECT_TRUE(F->btnElim->isEnabled());
  F->DropClick();  // the fake prompt answers Yes
  // The drop reaches the factor at once, not on Ok, which is why CancelClick has something to
  // restore.
  EXPECT_EQ(A().GetContrMatrix(), nullptr);
  F->CancelClick();
  ASSERT_NE(A().GetContrMatrix(), nullptr);
  EXPECT_EQ(A().GetContrMatrix()->Get(1, 1), -1);
  EXPECT_EQ(A().ContrTypeName(), "Usuario");
}

TEST_F(ColumnDialogs, PrecisionIsCappedAndBadTextsKeepTheDialogOpen) {
  auto* N = dynamic_cast<TfoDataSetCol_Numeric*>(TfoDataSetCol_Base::Create(*D->GetCol(1), false, false, true));
  ASSERT_NE(N, nullptr);
  N->edPre->setText("20");
  N->OkClick();
  // 20 is stored as 15, the cap, without refusing the entry.
  EXPECT_EQ(dynamic_cast<TqxNumeric&>(*D->GetCol(1)).GetPrecision(), 15);
  // Deleting the dialog directly also discards a deferred deletion still posted for it, as Qt
  // removes an object's pending events with it.
  delete N;
  // A level value that is no number: the message, no notification, the dialog stays.
  auto* Q = dynamic_cast<TfoDataSetCol_Quantitative*>(TfoDataSetCol_Base::Create(*D->GetCol(3), false, false, true));
  ASSERT_NE(Q, nullptr);
  Q->sgNiveis->SetCell(2, 1, "x");
  Changes.clear();
  Notes.Clear();
  // Visibility is the sign that Ok was refused, and a dialog that was never shown would be
  // invisible either way.
  Q->show();
  Q->OkClick();
  EXPECT_TRUE(Q->isVisible());
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Text, "'x' não é um valor de ponto flutuante válido");
  EXPECT_TRUE(std::find(Changes.begin(), Changes.end(), mcChange3) == Changes.end());
  delete Q;
}

TEST_F(ColumnDialogs, RepeatedLevelNameIsRefused) {
  TfoDataSetCol_Factor* F = OpenA();
  F->sgNiveis->SetCell(1, 3, " A ");  // c renamed a (case and blanks ignored)
  F->show();
  F->OkClick();
  EXPECT_TRUE(F->isVisible());
  ASSERT_EQ(Notes.Notices().size(), 1u);
  // The message quotes the name with its blanks trimmed but its case kept, although the comparison
  // with "a" ignores case.
  EXPECT_EQ(Notes.Notices()[0].Text, "Nível repetido: < A >");
  // The refused Ok must leave all the levels as they were, not only the repeated one.
  EXPECT_EQ(A().GetLevels(), (std::vector<std::string>{"a", "b", "c"}));
  // A rename to a new name goes through, the observations keep their level numbers.
  F->sgNiveis->SetCell(1, 3, "z");
  F->OkClick();
  EXPECT_EQ(A().GetLevels(), (std::vector<std::string>{"a", "b", "z"}));
  // Row 3 was never rewritten: it still refers to level 3, whose name is now "z".
  EXPECT_EQ(D->CellAsText(3, 2), "z");
}

TEST_F(ColumnDialogs, LevelsReadOnlyWhenAsked) {
  QPointer<TfoDataSetCol_Base> F = TfoDataSetCol_Base::Create(A(), false, true, false);
  // The call above differs from the one in OpenA only in its last argument, here false, and the
  // grid then lacks goEditing.
  EXPECT_FALSE(dynamic_cast<TfoDataSetCol_Factor*>(F.data())->sgNiveis->Options().Has(goEditing));
  F->CancelClick();
}
