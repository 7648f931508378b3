#include "foDataSet_ModelosNaoLineares.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "kpEdit.h"
#include "AnalysisTestSupport.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxObjectNodes.h"

using namespace qxfix;

namespace {

// The parameter dialog as the user fills it: name, initial value, derivative, then OK.
struct TNLinDlgEntry {
  std::string Name, Initial, Derivative;
};

class NLinDialog : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
    // NIST StRD Misra1a (y, x), from the published data file.
    Data = NumericDataSet(
        "Misra", {{"Y", {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78}},
                  {"X", {77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0}}});
    Form = TfoDataSet_Base::Create<TfoDataSet_ModelosNaoLineares>(Data.get());
    Form->show();
    Form->ExecParameterDialog = [this](TfoGeral_MNL_Dados_Do_Parametro& P) {
      DerivativeEnabled = P.edDerivada->isEnabled();
      P.edNomeParametro->setText(QString::fromStdString(Next.Name));
      P.edValorInicial->setText(QString::fromStdString(Next.Initial));
      P.edDerivada->setText(QString::fromStdString(Next.Derivative));
      P.OKBtnClick();
      return P.result();
    };
  }
  void TearDown() override {
    Form.reset();
    AppTest::TearDown();
  }
  void Add(const TNLinDlgEntry& E) {
    Next = E;
    QTest::mouseClick(Form->sbAdicionar, Qt::LeftButton);
  }
  void Edit(int Row, const TNLinDlgEntry& E) {
    Next = E;
    Form->sgParametros->SetCurrentRow(Row);
    QTest::mouseClick(Form->sbEditar, Qt::LeftButton);
  }
  std::vector<std::string> Notes() const {
    std::vector<std::string> T;
    for (const TqxNotice& N : Notices.Notices()) T.push_back(N.Text);
    return T;
  }
  std::unique_ptr<TqxDataSet> Data;
  std::unique_ptr<TfoDataSet_ModelosNaoLineares> Form;
  TNLinDlgEntry Next;
  bool DerivativeEnabled = false;
};

}  // namespace

TEST_F(NLinDialog, ControlsAtCreation) {
  EXPECT_EQ(Form->windowTitle().toStdString(), "Análise de Modelos Não Lineares");
  EXPECT_EQ(Form->cbMetodo->currentText().toStdString(), "Gauss-Newton");
  EXPECT_EQ(Form->sgParametros->RowCount(), 2);
  EXPECT_EQ(Form->sgParametros->GetCell(2, 0), "Derivada Relativa ao Parâmetro");
  EXPECT_FALSE(Form->btnAplicar->isEnabled());
  EXPECT_FALSE(Form->sbEditar->isEnabled());
  EXPECT_FALSE(Form->sbRemover->isEnabled());
  EXPECT_EQ(Form->pfIteracoes->text().toStdString(), "30");
  EXPECT_TRUE(Form->chbIMatCov->isChecked());
  EXPECT_TRUE(Form->chbIEstPar->isChecked());
  EXPECT_TRUE(Form->chbICorr->isChecked());
  EXPECT_FALSE(Form->chbIDSFrame->isChecked());
  EXPECT_FALSE(Form->edPeso->isVisible());
}

// Both "&Expressão ..." buttons open the expression editor modally; its accepted text goes to the
// model box and to the derivative box.
TEST_F(NLinDialog, ExpressionButtonsFillTheirBoxes) {
  const auto AnswerEditor = [](const char* Text) {
    QTimer::singleShot(0, [Text] {
      auto* E = qobject_cast<TfoDataSet_EditorDeExpressoes*>(QApplication::activeModalWidget());
      if (E == nullptr) return;
      E->edExpr->setText(QString::fromUtf8(Text));
      E->btnOk->click();
    });
  };
  AnswerEditor("B1*(1-EXP(-B2*X))");
  Form->btn_Expressao->click();
  EXPECT_EQ(Form->edModelo->text().toStdString(), "B1*(1-EXP(-B2*X))");

  std::string Derivative;
  Form->ExecParameterDialog = [&](TfoGeral_MNL_Dados_Do_Parametro& P) {
    EXPECT_TRUE(P.btn_Expressao->isEnabled());
    AnswerEditor("1-EXP(-B2*X)");
    P.btn_Expressao->click();
    Derivative = P.edDerivada->text().toStdString();
    return static_cast<int>(QDialog::Rejected);
  };
  QTest::mouseClick(Form->sbAdicionar, Qt::LeftButton);
  EXPECT_EQ(Derivative, "1-EXP(-B2*X)");
}

// DUD: the derivative box stays disabled and no derivative is needed; Aplicar follows the grid;
// removing the only row empties it and disables Editar and Excluir.
TEST_F(NLinDialog, DudParameterAndOnlyRowRemoved) {
  Form->cbMetodo->setCurrentIndex(3);
  Add({"B1", "250", ""});
  EXPECT_FALSE(DerivativeEnabled);
  EXPECT_TRUE(Notes().empty()) << Notes()[0];
  EXPECT_EQ(Form->sgParametros->GetCell(0, 1), "B1");
  EXPECT_TRUE(Form->btnAplicar->isEnabled());
  EXPECT_TRUE(Form->sbEditar->isEnabled());
  EXPECT_TRUE(Form->sbRemover->isEnabled());

  Form->sgParametros->SetCurrentRow(1);
  QTest::mouseClick(Form->sbRemover, Qt::LeftButton);
  EXPECT_EQ(Form->sgParametros->RowCount(), 2);
  EXPECT_EQ(Form->sgParametros->GetCell(0, 1), "");
  EXPECT_FALSE(Form->btnAplicar->isEnabled());
  EXPECT_FALSE(Form->sbEditar->isEnabled());
  EXPECT_FALSE(Form->sbRemover->isEnabled());
}

// Refusals of the parameter dialog, letter case ignored, on add and on edit alike.
TEST_F(NLinDialog, ParameterRefusals) {
  Add({"B1", "250", "1-EXP(-B2*X)"});
  EXPECT_TRUE(DerivativeEnabled);
  Add({"B2", "0.0005", "B1*X*EXP(-B2*X)"});
  ASSERT_EQ(Form->sgParametros->RowCount(), 3);
  struct TCase {
    TNLinDlgEntry Entry;
    const char* Message;
  };
  const TCase Cases[] = {
      {{"exp", "1", "1"}, "Erro: Nome do parametro igual a nome de função."},
      {{"Exp", "1", "1"}, "Erro: Nome do parametro igual a nome de função."},
      {{"X", "1", "1"}, "Erro: Nome do parametro igual a nome de variável (coluna)."},
      {{"b1", "1", "1"}, "Erro: Parâmetro já existe."},
      {{"C", "um", "1"}, "Erro: Valor inicial não é um número válido."},
      {{"C", "1", " "},
       "Erro: Derivada não definida para o parâmetro C.\nO método Gauss-Newton usa a derivada de cada parâmetro; "
       "o método DUD não precisa de derivadas."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Entry.Name);
    Notices.Clear();
    Add(C.Entry);
    EXPECT_EQ(Notes(), std::vector<std::string>{C.Message});
    EXPECT_EQ(Form->sgParametros->RowCount(), 3);
  }
  // The missing derivative is an error, not an information.
  EXPECT_EQ(Notices.Notices().back().Kind, TqxNoticeKind::Error);
  // Renaming row 2 to the first parameter's name, in any case, is refused too.
  Notices.Clear();
  Edit(2, {"b1", "0.0005", "B1*X*EXP(-B2*X)"});
  EXPECT_EQ(Notes(), std::vector<std::string>{"Erro: Parâmetro já existe."});
  EXPECT_EQ(Form->sgParametros->GetCell(0, 2), "B2");
  // Keeping its own name while editing is fine.
  Notices.Clear();
  Edit(2, {"B2", "0.0006", "B1*X*EXP(-B2*X)"});
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(Form->sgParametros->GetCell(1, 2), "0.0006");
}

// Aplicar: an empty model is refused before any output; a sound one fits into a new output
// ending with the help link, the estimates those certified by NIST for Misra1a.
TEST_F(NLinDialog, AplicarFitsIntoANewOutput) {
  Add({"B1", "250", "1-EXP(-B2*X)"});
  Add({"B2", "0.0005", "B1*X*EXP(-B2*X)"});
  QTest::mouseClick(Form->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Definição do modelo é obrigatória"});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);

  // A refusal of the model also comes before the output.
  Notices.Clear();
  Form->edModelo->setText("B1*(1-EXP(-B2*X))");
  QTest::mouseClick(Form->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Variável dependente não definida no modelo"});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);
  EXPECT_EQ(Form->edModelo->text().toStdString(), "B1*(1-EXP(-B2*X))");  // kept as typed

  Notices.Clear();
  Form->edModelo->setText("Y ~ B1*(1-EXP(-B2*X))");
  Form->pfPrecisao->setText("1E-10");
  Form->pfIteracoes->setText("50");
  QTest::mouseClick(Form->btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Notes().empty()) << Notes()[0];
  ASSERT_EQ(App->OutputFolder->childCount(), 1);
  EXPECT_EQ(App->OutputFolder->child(0)->text(0).toStdString(), "Modelos Não Lineares");
  const TqxBXML_Output& Out = *dynamic_cast<const TObjectNode&>(*ItemData(App->OutputFolder->child(0))).AsOutput();
  std::string Text;
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const std::string& L : Out.Block(b).Lines) Text += L + "\n";
  EXPECT_NE(Text.find("Convergência alcançada"), std::string::npos);
  EXPECT_NE(Text.find("Mais detalhes sobre Modelos Não Lineares"), std::string::npos);
  EXPECT_NE(Text.find("Nao_Linear"), std::string::npos);
  // NIST certified B1 = 2.3894212918E+02 and B2 = 5.5015643181E-04 at the table's 7 digits.
  EXPECT_NE(Text.find("<row Label=\"Estimativas\"><e>238.9421</e><e>0.0005501564</e></row>"), std::string::npos) << Text;
}

// Parameters added for DUD have no derivative: a method that needs them, chosen since, refuses to
// run in an error box that names the parameter; no output is made.
TEST_F(NLinDialog, MethodNeedingDerivativesNamesTheParameterWithout) {
  Form->cbMetodo->setCurrentIndex(3);
  Add({"B1", "250", ""});
  Add({"B2", "0.0005", ""});
  Form->cbMetodo->setCurrentIndex(2);
  Form->edModelo->setText("Y ~ B1*(1-EXP(-B2*X))");
  Notices.Clear();
  QTest::mouseClick(Form->btnAplicar, Qt::LeftButton);
  ASSERT_EQ(Notices.Notices().size(), 1u);
  EXPECT_EQ(Notices.Notices()[0].Kind, TqxNoticeKind::Error);
  EXPECT_EQ(Notices.Notices()[0].Text, "Erro: Derivada não definida para o parâmetro B1.\nO método Marquardt usa a "
                                       "derivada de cada parâmetro; o método DUD não precisa de derivadas.");
  EXPECT_EQ(App->OutputFolder->childCount(), 0);
  // Written with "=", the model is refused with the way to write it.
  Form->cbMetodo->setCurrentIndex(3);
  Form->edModelo->setText("Y = B1*(1-EXP(-B2*X))");
  Notices.Clear();
  QTest::mouseClick(Form->btnAplicar, Qt::LeftButton);
  EXPECT_EQ(Notes(), std::vector<std::string>{"Use ~ entre a variável dependente e a expressão (por exemplo y ~ a*exp(-b*x))"});
  EXPECT_EQ(App->OutputFolder->childCount(), 0);
  // The first page is named after what it holds; the parameter dialog's labels underline their
  // accelerators.
  EXPECT_EQ(Form->PageControl1->tabText(0).toStdString(), "Modelo");
  TfoGeral_MNL_Dados_Do_Parametro Parameter(Form.get(), 0);
  EXPECT_EQ(LiteralAmpersandLabels(Parameter), std::vector<std::string>{});
}

TEST_F(NLinDialog, ActionIsRegistered) {
  EXPECT_TRUE(App->Actions().IsAvailable("actnDS_ModelosNaoLineares"));
}
