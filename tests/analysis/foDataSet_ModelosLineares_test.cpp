#include "foDataSet_ModelosLineares.h"

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "LinearModelTestSupport.h"
#include "RegressionTestSupport.h"
#include "foChart.h"
#include "foDataSet_GraficoDoModeloDeRegressao.h"
#include "foGeral_DadosDeComparacoesMedias.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxBXMLTextOutput.h"
#include "qxChartDocument.h"
#include "qxChartModel.h"
#include "qxModelList.h"
#include "qxQtChartBuilder.h"
#include "qxTerms.h"
#include "qxURegression.h"
#include "qxVec.h"

using namespace qxfix;

namespace {

// y, y2, x numeric; A (3 levels) and G (2 levels) factors; 12 rows.
std::unique_ptr<TqxDataSet> LMWizData() {
  return qxlm::MakeData("Dados",
                        {{"y", {5, 7, 6, 9, 8, 10, 4, 6, 7, 9, 8, 12}},
                         {"y2", {1, 3, 2, 2, 4, 5, 3, 1, 2, 6, 5, 4}},
                         {"x", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}}},
                        {{"A", {"a1", "a2", "a3"}, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2}},
                         {"G", {"g1", "g2"}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}}});
}

// R's PlantGrowth.
std::unique_ptr<TqxDataSet> LMWizPlantGrowth() {
  std::vector<double> W = {4.17, 5.58, 5.18, 6.11, 4.50, 4.61, 5.17, 4.53, 5.33, 5.14,
                           4.81, 4.17, 4.41, 3.59, 5.87, 3.83, 6.03, 4.89, 4.32, 4.69,
                           6.31, 5.12, 5.54, 5.50, 5.37, 5.29, 4.92, 6.15, 5.80, 5.26};
  std::vector<int> G;
  for (int g = 0; g < 30; ++g) G.push_back(g / 10);
  return qxlm::MakeData("PlantGrowth", {{"weight", W}}, {{"group", {"ctrl", "trt1", "trt2"}, G}});
}

class LMWizard : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    RegisterAnalysisActions(App->Actions());
  }
  void TearDown() override {
    Form.reset();
    AppTest::TearDown();
  }
  void Open(std::unique_ptr<TqxDataSet> D) {
    Data = std::move(D);
    Form = TfoDataSet_Base::Create<TfoDataSet_ModelosLineares>(Data.get());
    Form->show();
  }
  void Next() { Form->btnAvancarClick(); }
  int Page() const { return Form->Book->currentIndex(); }
  std::string Caption() const { return Form->windowTitle().toStdString(); }
  // To page 1, then the formula, Univariado as given, and on.
  void Model(const std::string& Formula, bool Univariate = true) {
    if (Page() == 0) Next();
    Form->edModelo->setText(QString::fromStdString(Formula));
    Form->OptionBox(1, 2)->setChecked(Univariate);
    Next();
  }
  bool OutputHas(const std::string& Text) const {
    const TBXML_Output& O = *Form->Output();
    for (int b = 0; b < O.BlockCount(); ++b)
      for (const std::string& L : O.Block(b).Lines)
        if (L.find(Text) != std::string::npos) return true;
    return false;
  }
  bool Told(const std::string& Text) const {
    for (const TqxNotice& N : Notices.Notices())
      if (N.Text == Text) return true;
    return false;
  }
  std::filesystem::path File(const std::string& Name) const { return Folder / Name; }
  void WriteBytes(const std::string& Name, const std::string& Bytes) const {
    std::ofstream F(File(Name), std::ios::binary);
    F << Bytes;
  }
  std::unique_ptr<TqxDataSet> Data;
  std::unique_ptr<TfoDataSet_ModelosLineares> Form;
};

// ---- routes and pages ------------------------------------------------------------------------------

TEST_F(LMWizard, RoutesFollowTheEvaluatedModel) {
  struct Case {
    const char* Formula;
    bool Univariate;
    int Route, Page;   // the page after the model page
  };
  const Case Cases[] = {
      {"y ~ A", true, 1, 3},
      {"y ~ x", true, 0, 2},
      {"y y2 ~ x", false, 2, 5},
      {"y y2 ~ A", false, 3, 6},
      // One response is univariate whatever "Univariado" says: the analysis of variance.
      {"y ~ A", false, 1, 3},
  };
  for (const Case& C : Cases) {
    Open(LMWizData());
    EXPECT_EQ(Page(), 0);
    Next();
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Caption(), "Modelos Lineares: Definição do Modelo");
    Model(C.Formula, C.Univariate);
    EXPECT_EQ(Form->Route(), C.Route) << C.Formula;
    EXPECT_EQ(Page(), C.Page) << C.Formula;
    if (C.Route == 1) {
      EXPECT_EQ(Caption(), "Análise da Variação: Teste F e opções de saída");
      // The term rows: A only (residual and total are not tested from here).
      EXPECT_EQ(Form->TabTermos->GetCell(0, 1), "A");
      EXPECT_EQ(Form->TabTermos->GetCell(1, 1), "Sim");
      Next();
      EXPECT_EQ(Page(), 4) << C.Formula;
    }
    if (C.Route == 0) {
      EXPECT_EQ(Form->btnAvancar->text().toStdString(), "Finalizar");
    }
  }
}

TEST_F(LMWizard, GroupsRunOnePassEach) {
  Open(LMWizData());
  QListWidget& Groups = *Form->lbGrupos;
  Groups.addItem("G");
  Form->cbDiscriminacao->setChecked(false);
  Model("y ~ A");
  ASSERT_EQ(Page(), 3);
  ASSERT_EQ(Form->Manager().FrameCount(), 2);
  Next();
  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(Caption(), "Dados - grupo g2 (2 de 2)");
  Next();
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Caption(), "Modelos Lineares: Definição do Modelo");
}

TEST_F(LMWizard, BackFreesFramesAndResets) {
  Open(LMWizData());
  Model("y ~ A");
  ASSERT_EQ(Page(), 3);
  Form->btnVoltarClick();
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Form->Manager().FrameCount(), 0);
  Form->btnVoltarClick();
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Caption(), "Conjunto de dados, filtro e variáveis de grupo");
  EXPECT_FALSE(Form->btnVoltar->isEnabled());
}

// ---- options ---------------------------------------------------------------------------------------

TEST_F(LMWizard, DefaultsAfterShowing) {
  Open(LMWizData());
  const std::set<int> On = {1, 2, 3, 4, 5, 8, 12, 14, 20, 33, 35, 37, 40, 41, 46, 48, 61};   // the defaults of the form
  for (int b = 0; b <= 80; ++b) EXPECT_EQ(Form->Manager().Options[static_cast<std::size_t>(b)], On.count(b) == 1) << b;
  EXPECT_EQ(Form->edBackward->text().toStdString(), "0.1");
  EXPECT_EQ(Form->edForward->text().toStdString(), "0.5");
  EXPECT_EQ(Form->edStepEntrada->text().toStdString(), "0.15");
  EXPECT_EQ(Form->edStepSaida->text().toStdString(), "0.15");
  EXPECT_EQ(Form->edNumModelos->text().toStdString(), "2");
  EXPECT_EQ(Form->cbOrdenar->currentText().toStdString(), "Coefic. de Determ. Ajustado");
  // The two influence prints exclude each other.
  Form->Book->setCurrentIndex(2);
  QTest::mouseClick(Form->OptionBox(2, 16), Qt::LeftButton);
  EXPECT_FALSE(Form->OptionBox(2, 14)->isChecked());
  EXPECT_FALSE(Form->Manager().Option(14));
  EXPECT_TRUE(Form->Manager().Option(16));
  EXPECT_EQ(Form->OptionBox(2, 14)->text().toStdString(), "Influência (Resumida)");
}

// ---- errors ----------------------------------------------------------------------------------------

TEST_F(LMWizard, ErrorsKeepThePage) {
  Form = std::make_unique<TfoDataSet_ModelosLineares>();
  Form->show();
  Next();
  EXPECT_EQ(Page(), 0);
  EXPECT_TRUE(Told("Conjunto de dados não foi definido"));
  Form.reset();
  Notices.Clear();
  Open(LMWizData());
  Next();
  Form->edModelo->setText("   ");
  Next();
  EXPECT_EQ(Page(), 1);
  EXPECT_TRUE(Told("Modelo não foi definido"));
  Notices.Clear();
  Form->edModelo->setText("y ~ (A +");
  Next();
  EXPECT_EQ(Page(), 1);
  ASSERT_FALSE(Notices.Notices().empty());
  EXPECT_EQ(Notices.Notices().front().Text.rfind("Erro na avaliação do Modelo\r", 0), 0u) << Notices.Notices().front().Text;
}

TEST_F(LMWizard, BadErrorRateStaysOnThePage) {
  Open(LMWizData());
  Model("y y2 ~ x", false);
  ASSERT_EQ(Page(), 5);
  for (const char* Bad : {"0,05x", "0", "1.5"}) {
    Notices.Clear();
    Form->edTaxaErro->setText(Bad);
    Next();
    EXPECT_EQ(Page(), 5);
    EXPECT_TRUE(Told(LMErrorRateMessage)) << Bad;
  }
}

// ---- model lists -----------------------------------------------------------------------------------

TEST_F(LMWizard, ModelListSavesAndReads) {
  Open(LMWizData());
  Next();
  for (const char* F : {"y ~ A", "y ~ x", "y ~ A + x"}) {
    Form->edModelo->setText(F);
    Form->btnInsereModeloClick();
  }
  const std::vector<std::string> Saved = Form->ModelList();   // newest first
  ASSERT_EQ(Saved.size(), 3u);
  std::string Name = File("lista.mdl").string();
  Form->AskModelFile = [&Name](bool) { return Name; };
  Form->btnSalvaClick();
  std::ifstream In(Name, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Bytes, "y ~ A + x\r\ny ~ x\r\ny ~ A\r\n");   // plain lines, no header
  while (Form->cbListaModelos->count() > 0) Form->btnRetiraModeloClick();
  Form->btnRecuperaClick();
  EXPECT_EQ(Form->ModelList(), Saved);

  // A file repeating a listed formula adds only the new lines; the list's first entry is shown.
  WriteBytes("mais.mdl", "y ~ x\r\nnovo ~ A\r\n");
  Name = File("mais.mdl").string();
  Form->btnRecuperaClick();
  const std::vector<std::string> Expected = {"y ~ A + x", "y ~ x", "y ~ A", "novo ~ A"};
  EXPECT_EQ(Form->ModelList(), Expected);
  EXPECT_EQ(Form->edModelo->text().toStdString(), "y ~ A + x");

  // Windows-1252 bytes keep their accent.
  WriteBytes("antigo.mdl", "Peso ~ Regi\xe3o\r\n");
  Name = File("antigo.mdl").string();
  Form->btnRecuperaClick();
  EXPECT_EQ(Form->ModelList().back(), "Peso ~ Região");
}

TEST_F(LMWizard, ModelListFailures) {
  Open(LMWizData());
  Next();
  Form->edModelo->setText("y ~ A");
  Form->btnInsereModeloClick();
  std::string Name;
  Form->AskModelFile = [&Name](bool) { return Name; };
  struct Case {
    std::string FileName, Bytes;
  };
  const Case Cases[] = {
      {"falta.mdl", ""},                                          // no such file
      {"grande.mdl", std::string(qxModelListMaxBytes + 1, 'a')},  // over 1 MB
      {"linha.mdl", "y ~ A\r\n" + std::string(4097, 'b') + "\r\n"},
  };
  for (const Case& C : Cases) {
    Notices.Clear();
    if (!C.Bytes.empty()) WriteBytes(C.FileName, C.Bytes);
    Name = File(C.FileName).string();
    Form->btnRecuperaClick();
    EXPECT_TRUE(Told(LMListReadMessage)) << C.FileName;
    EXPECT_EQ(Form->ModelList(), std::vector<std::string>{"y ~ A"});
  }
  Notices.Clear();
  Name = (Folder / "nao" / "existe" / "x.mdl").string();
  Form->btnSalvaClick();
  EXPECT_TRUE(Told(LMListWriteMessage));
}

// ---- option dialogs --------------------------------------------------------------------------------

TEST_F(LMWizard, ComparisonRowsAreDefinedInTheirDialog) {
  Open(LMWizData());
  Model("y ~ A + G + A.G");
  ASSERT_EQ(Page(), 3);
  Next();
  ASSERT_EQ(Page(), 4);
  std::vector<std::string> Offered;
  int Runs = 0;
  Form->ExecDialog = [&](QDialog& D) {
    auto& C = dynamic_cast<TfoGeral_DadosTesteMedias&>(D);
    C.show();
    Offered.clear();
    for (int i = 0; i < C.lb_ListaTermos->count(); ++i) Offered.push_back(C.lb_ListaTermos->item(i)->text().toStdString());
    if (Runs++ == 0) {
      // The compared factor as its own group variable is refused and the form stays.
      C.Fator->setCurrentIndex(0);
      C.GrupoAux->item(0)->setSelected(true);
      C.OKClick();
      EXPECT_TRUE(Told("A variável A não pode ser variável de grupo"));
      EXPECT_EQ(C.result(), 0);
      C.GrupoAux->item(0)->setSelected(false);
      C.GrupoAux->item(1)->setSelected(true);
    } else {
      // Editing shows the saved group variables selected again.
      EXPECT_EQ(C.GetGroupText(), "G");
    }
    C.OKClick();
    return C.result();
  };
  Form->AddTestRow(0);
  EXPECT_EQ(Form->TestRowCount(0), 1);
  const TkpStringAlignGrid& G = *Form->TabCM;
  EXPECT_EQ(G.GetCell(0, 1), "Duncan");
  EXPECT_EQ(G.GetCell(1, 1), "A");
  EXPECT_EQ(G.GetCell(2, 1), "G");
  EXPECT_EQ(G.GetCell(3, 1), "  5 %");
  // Every term but the last (the total); the residual is offered.
  ASSERT_FALSE(Offered.empty());
  EXPECT_EQ(Offered.front(), "A");
  EXPECT_EQ(Offered.size(), static_cast<std::size_t>(Form->Manager().CurrentTerms()->Count() - 1));
  EXPECT_EQ(Offered.back(), "RESIDUO");
  // A double click on the row edits it.
  const QRect Cell = Form->TabCM->CellBounds(1, 1);
  QTest::mouseClick(Form->TabCM->viewport(), Qt::LeftButton, {}, Cell.center());
  QTest::mouseDClick(Form->TabCM->viewport(), Qt::LeftButton, {}, Cell.center());
  QCoreApplication::processEvents();
  EXPECT_EQ(Runs, 2);
}

TEST_F(LMWizard, DegreeMustBeAWholeNumberUpTo99) {
  TfoGeral_DadosDeRegressaoPolinomial D;
  D.SetFactors({"A"});
  D.show();
  for (const char* Bad : {"0", "100", "a"}) {
    Notices.Clear();
    D.Grau->setText(Bad);
    D.OKClick();
    EXPECT_TRUE(Told(LMDegreeMessage)) << Bad;
    EXPECT_EQ(D.result(), 0) << Bad;
  }
  Notices.Clear();
  D.Grau->setText("3");
  D.OKClick();
  EXPECT_TRUE(Notices.Notices().empty());
  EXPECT_EQ(D.result(), QDialog::Accepted);
}

TEST_F(LMWizard, TermTableShowsDotsForMissingTests) {
  TqxTermList T;
  for (const char* N : {"A", "B", "RESIDUO", "TOTAL"}) {
    auto Term = std::make_unique<TqxTerm>();
    Term->DF = 2;
    auto SS = std::make_unique<TqxDFVec>(1);
    SS->Set(1, 8);
    Term->SetSS(std::move(SS));
    Term->EnsureResults(1);
    Term->MS = std::make_unique<TqxDFVec>(1);
    Term->MS->Set(1, 4);
    Term->F->Set(1, MissValue);
    Term->PValue->Set(1, MissValue);
    T.AddTerm(N, std::move(Term));
  }
  T.GetTerm(0).F->Set(1, 2);
  T.GetTerm(0).PValue->Set(1, 0.25);
  TqxDFVec Means(1);
  Means.Set(1, 0);
  TfoGeral_MostrarTermos W(T, {"y"}, &Means);
  W.show();
  EXPECT_EQ(W.lbTermos->count(), 2);   // all but residual and total
  EXPECT_EQ(W.FV->text().toStdString(), "2");
  W.lbTermos->setCurrentRow(1);
  EXPECT_EQ(W.FV->text().toStdString(), ".");
  EXPECT_EQ(W.PF->text().toStdString(), ".");
  // A grand mean of zero leaves the coefficient of variation undefined.
  EXPECT_EQ(W.CV->text().toStdString(), ".");
}

// ---- end to end ------------------------------------------------------------------------------------

// The header names the data set the user chose, not the model's internal copy of it, which bears
// the name of another data set of the tree ("escola1").
TEST_F(LMWizard, HeaderNamesTheChosenDataSet) {
  ASSERT_TRUE(App->AddObject(qxlm::MakeData("escola1", {{"nota", {1, 2, 3, 4}}}, {})));
  Open(qxlm::MakeData("escola", {{"nota", {6, 7, 5, 8, 9, 4}}}, {{"turma", {"A", "B"}, {0, 1, 0, 1, 0, 1}}}));
  Model("nota ~ turma");
  ASSERT_EQ(Page(), 3);
  Next();
  ASSERT_NE(Form->Output(), nullptr);
  const auto Lines = PropertyLines(*Form->Output());
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines.front(), (std::pair<std::string, std::string>{"Conjunto de Dados:", "escola"}));
}

// A model split by groups works on internal copies of the data set named "escola1", "escola2",
// ..., which the user would take for the data sets of the tree so named: every caption the wizard
// shows on its way through the groups, and every line it writes, names the data set chosen and the
// group instead.
TEST_F(LMWizard, GroupCopiesAreNeverNamedToTheUser) {
  for (const char* Other : {"escola1", "escola2"})
    ASSERT_TRUE(App->AddObject(qxlm::MakeData(Other, {{"nota", {1, 2, 3, 4}}}, {})));
  Open(qxlm::MakeData("escola", {{"nota", {6, 7, 5, 8, 9, 4, 7, 6, 8, 5, 9, 7}}},
                      {{"turma", {"A", "B"}, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
                       {"serie", {"s1", "s2", "s3"}, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}}}));
  Form->lbGrupos->addItem("serie");
  Form->cbDiscriminacao->setChecked(true);
  Model("nota ~ turma");
  ASSERT_EQ(Page(), 3);
  ASSERT_EQ(Form->Manager().FrameCount(), 3);
  std::vector<std::string> Captions;
  // Per group: the discrimination page, back to the options and forward again, then the next group.
  for (int g = 0; g < 3; ++g) {
    Next();
    Captions.push_back(Caption());
    Form->btnVoltarClick();
    Captions.push_back(Caption());
    Next();
    Captions.push_back(Caption());
    Next();
    Captions.push_back(Caption());
  }
  const std::string Discrimination = "Discriminação da Variação de Tratamentos - escola - grupo ";
  const std::vector<std::string> Expected = {
      Discrimination + "s1", "Opções para Análise da Variação", Discrimination + "s1", "escola - grupo s2 (2 de 3)",
      Discrimination + "s2", "Opções para Análise da Variação", Discrimination + "s2", "escola - grupo s3 (3 de 3)",
      Discrimination + "s3", "Opções para Análise da Variação", Discrimination + "s3", "Modelos Lineares: Definição do Modelo"};
  EXPECT_EQ(Captions, Expected);
  ASSERT_NE(Form->Output(), nullptr);
  const TBXML_Output& Out = *Form->Output();
  for (int b = 0; b < Out.BlockCount(); ++b)
    for (const std::string& Line : Out.Block(b).Lines)
      for (const char* Copy : {"escola1", "escola2", "escola3"}) EXPECT_EQ(Line.find(Copy), std::string::npos) << Line;
  for (const char* Group : {"s1", "s2", "s3"})
    EXPECT_TRUE(OutputHas("property=\"Grupo:\" value=\"" + std::string(Group) + "\"")) << Group;
}

TEST_F(LMWizard, PlantGrowthAnovaWithTukey) {
  TqxQtChartBuilder Builder;
  TqxChartBuilderScope Scope(Builder);
  Open(LMWizPlantGrowth());
  Model("weight ~ group");
  ASSERT_EQ(Page(), 3);
  Next();
  ASSERT_EQ(Page(), 4);
  // The table browser on the fitted terms. R: anova(lm(weight ~ group, PlantGrowth)): F
  // 4.84608786238014, p 0.0159099583256229; mean(weight) 5.073; 100 sqrt(MSres) / mean 12.2880864827821.
  ASSERT_FALSE(Form->btnQuadro->isHidden());
  Form->btnQuadroClick();
  auto* Table = Form->findChild<TfoGeral_MostrarTermos*>();
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(Table->lbTermos->count(), 1);
  EXPECT_EQ(Table->GL->text().toStdString(), "2");
  EXPECT_EQ(Table->SQ->text().toStdString(), "3.76634");
  EXPECT_EQ(Table->FV->text().toStdString(), "4.846087862");   // ten digits
  EXPECT_EQ(Table->PF->text().toStdString(), "0.01591");   // five digits
  EXPECT_EQ(Table->Media->text().toStdString(), "5.073");
  EXPECT_EQ(Table->CV->text().toStdString(), "12.288");
  Form->ExecDialog = [](QDialog& D) {
    auto& C = dynamic_cast<TfoGeral_DadosDeComparacoesMedias&>(D);
    C.Teste->setCurrentText("Tukey");
    C.OKClick();
    return C.result();
  };
  Form->AddTestRow(0);
  const int ChartsBefore = App->ChartFolder->childCount();
  Next();
  EXPECT_EQ(Page(), 1);
  EXPECT_TRUE(Notices.Notices().empty());
  // R: anova(lm(weight ~ group, PlantGrowth)): group 2 df, SS 3.76634.
  EXPECT_TRUE(OutputHas("3.76634"));
  EXPECT_TRUE(OutputHas("Comparações Pareadas de Médias de group"));
  // R: qtukey(0.95, 3, 27) * sqrt(0.388595925925926 / 10) = 0.691216051410458, as the output's
  // seven digits show it.
  EXPECT_TRUE(OutputHas("<row Label=\"DMS\"><e>0.6912161</e>"));
  EXPECT_GT(App->ChartFolder->childCount(), ChartsBefore);
}

TEST_F(LMWizard, WarpbreaksTwoWayAnovaWithTukey) {
  // R's warpbreaks: wool A then B, tension L, M, H in runs of nine.
  const std::vector<double> Breaks = {26, 30, 54, 25, 70, 52, 51, 26, 67, 18, 21, 29, 17, 12, 18, 35, 30, 36,
                                      36, 21, 24, 18, 10, 43, 28, 15, 26, 27, 14, 29, 19, 29, 31, 41, 20, 44,
                                      42, 26, 19, 16, 39, 28, 21, 39, 29, 20, 21, 24, 17, 13, 15, 15, 16, 28};
  std::vector<int> Wool, Tension;
  for (int i = 0; i < 54; ++i) {
    Wool.push_back(i / 27);
    Tension.push_back((i % 27) / 9);
  }
  Open(qxlm::MakeData("warpbreaks", {{"breaks", Breaks}},
                      {{"wool", {"A", "B"}, Wool}, {"tension", {"L", "M", "H"}, Tension}}));
  Model("breaks ~ wool + tension + wool.tension");
  ASSERT_EQ(Page(), 3);
  Next();
  ASSERT_EQ(Page(), 4);
  // R: anova(lm(breaks ~ wool * tension, warpbreaks)).
  const TqxTermList& T = *Form->Manager().CurrentTerms();
  const std::pair<const char*, double> SS[] = {{"WOOL", 450.666666666667},
                                               {"TENSION", 2034.25925925926},
                                               {"WOOL.TENSION", 1002.77777777778}};
  for (const auto& [Name, Value] : SS) {
    ASSERT_GE(T.IndexOf(Name), 0) << Name;
    EXPECT_NEAR(T.GetTerm(T.IndexOf(Name)).GetSS(1), Value, 1e-9 * Value) << Name;
  }
  EXPECT_NEAR(T.GetTerm(T.ResidualIndex()).GetSS(1), 5745.11111111111, 1e-8);
  Form->ExecDialog = [](QDialog& D) {
    auto& C = dynamic_cast<TfoGeral_DadosDeComparacoesMedias&>(D);
    C.Teste->setCurrentText("Tukey");
    C.Fator->setCurrentText("tension");
    C.OKClick();
    return C.result();
  };
  Form->AddTestRow(0);
  EXPECT_EQ(Form->TabCM->GetCell(1, 1), "tension");
  Next();
  EXPECT_EQ(Page(), 1);
  EXPECT_TRUE(OutputHas("Comparações Pareadas de Médias de tension"));
  // R: qtukey(0.95, 3, 48) * sqrt(119.689814814815 / 18) = 8.81964715695105, to the output's seven digits.
  EXPECT_TRUE(OutputHas("<row Label=\"DMS\"><e>8.819647</e>"));
}

TEST_F(LMWizard, RegressionWithSelectionRuns) {
  Open(qxlm::MakeData("Hald", qxreg::HaldColumns(), {}));
  Model("y ~ x1 + x2 + x3 + x4");
  ASSERT_EQ(Page(), 2);
  Form->cbProcesso->setCurrentIndex(3);   // stepwise, entry and exit 0.15
  Next();
  EXPECT_EQ(Page(), 1);
  // The published path on Hald's data (Draper and Smith, stepwise at 0.15): x4, x1 and x2 enter,
  // then x4 leaves.
  EXPECT_TRUE(OutputHas("Variável incluída: X4"));
  EXPECT_TRUE(OutputHas("Passo 2 - Variável incluída: X1"));
  EXPECT_TRUE(OutputHas("Passo 3 - Variável incluída: X2"));
  EXPECT_TRUE(OutputHas("Passo 4 - Variável excluída: X4"));
}

// "Finalizar" runs the regression of every group and goes back to the model page, as the analysis
// of variance does after its last group: a second click only moves on, it writes nothing again.
TEST_F(LMWizard, FinalizarTwiceWritesTheRegressionOnce) {
  Open(qxlm::MakeData("cars", qxreg::CarsColumns(), {}));
  Model("dist ~ speed");
  ASSERT_EQ(Page(), 2);
  ASSERT_EQ(Form->btnAvancar->text().toStdString(), "Finalizar");
  auto Runs = [this] {
    int N = 0;
    const TBXML_Output& O = *Form->Output();
    for (int b = 0; b < O.BlockCount(); ++b)
      for (const std::string& L : O.Block(b).Lines) N += L.find("Resposta: dist") != std::string::npos;
    return N;
  };
  QTest::mouseClick(Form->btnAvancar, Qt::LeftButton);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Caption(), "Modelos Lineares: Definição do Modelo");
  EXPECT_EQ(Form->btnAvancar->text().toStdString(), "&Avançar >");
  QTest::mouseClick(Form->btnAvancar, Qt::LeftButton);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(Page(), 2);
  EXPECT_TRUE(Notices.Notices().empty());
}

// The regression page's "Gráficos" acts only after the full influence diagnostics: it is enabled
// exactly while "Influência (Completa)" is printed or stored, and its hint says why otherwise.
TEST_F(LMWizard, RegressionPlotsBoxNeedsTheFullInfluence) {
  Open(qxlm::MakeData("cars", qxreg::CarsColumns(), {}));
  Model("dist ~ speed");
  ASSERT_EQ(Page(), 2);
  QCheckBox* Plots = Form->OptionBox(2, 40);
  QCheckBox* Print = Form->OptionBox(2, 16);
  QCheckBox* Store = Form->OptionBox(2, 17);
  QCheckBox* Summary = Form->OptionBox(2, 14);
  EXPECT_FALSE(Plots->isEnabled());
  EXPECT_NE(Plots->toolTip().toStdString().find("Influência (Completa)"), std::string::npos);
  struct Step {
    QCheckBox* Box;
    bool Enabled;   // afterwards
  };
  const Step Steps[] = {
      {Print, true},     // print on
      {Summary, false},  // the summary clears the full print
      {Store, true},     // store on
      {Print, true},     // print and store
      {Store, true},     // print alone
      {Print, false},    // neither
  };
  for (const Step& S : Steps) {
    QTest::mouseClick(S.Box, Qt::LeftButton);
    EXPECT_EQ(Plots->isEnabled(), S.Enabled) << S.Box->text().toStdString();
  }
  // The computation is as before: the box keeps its bit whether enabled or not.
  EXPECT_TRUE(Form->Manager().Option(40));
}

// The definition dialogs of the tests on means and of the F tests show their accelerators
// underlined, never as a literal "&".
TEST_F(LMWizard, DefinitionDialogsShowTheirAccelerators) {
  Open(LMWizData());
  std::vector<std::unique_ptr<QDialog>> Dialogs;
  Dialogs.push_back(std::make_unique<TfoGeral_DadosDeComparacoesMedias>(Form.get()));
  Dialogs.push_back(std::make_unique<TfoGeral_DadosDeContraste>(Form.get()));
  Dialogs.push_back(std::make_unique<TfoGeral_DadosDeRegressaoPolinomial>(Form.get()));
  Dialogs.push_back(std::make_unique<TfoGeral_DadosTabTermos>(Form.get()));
  for (const auto& D : Dialogs) EXPECT_EQ(LiteralAmpersandLabels(*D), std::vector<std::string>{}) << D->windowTitle().toStdString();
}

TEST_F(LMWizard, RegressionPlotsOnCars) {
  Open(qxlm::MakeData("cars", qxreg::CarsColumns(), {}));
  Model("dist ~ speed");
  ASSERT_EQ(Page(), 2);
  Form->Book->setCurrentIndex(2);
  QTest::mouseClick(Form->OptionBox(2, 16), Qt::LeftButton);
  ASSERT_TRUE(Form->Manager().Option(16));
  ASSERT_TRUE(Form->Manager().Option(40));
  int Shown = 0;
  const int ChartsBefore = App->ChartFolder->childCount();
  QPointer<TfoChart> FirstChart;
  std::vector<std::pair<std::size_t, std::size_t>> Series;   // per chart: series, points of the first
  double TrendX1 = 0, TrendY1 = 0, TrendX2 = 0, TrendY2 = 0;
  double Partial[4] = {0, 0, 0, 0};
  std::vector<std::string> Influence;
  Form->Plots()->ExecHook = [&](TfoDataSet_GraficoDoModeloDeRegressao& W) {
    ++Shown;
    W.show();
    for (int i = 0; i < W.lbInfluencia->count(); ++i) Influence.push_back(W.lbInfluencia->item(i)->text().toStdString());
    // R: m <- lm(dist ~ speed, cars); cooks.distance(m)[49], rstudent(m)[49], hatvalues(m)[1].
    const TqxDataSet& I = *W.Model->InfluenceData();
    auto Col = [&I](const char* Name) { return I.GetStruct().IndexOf(Name); };
    ASSERT_GT(Col("DCook"), 0);
    EXPECT_NEAR(I.Get(49, Col("DCook")), 0.340395933606438, 1e-12);
    EXPECT_NEAR(I.Get(49, Col("RSExt")), 3.18499284007545, 1e-12);
    EXPECT_NEAR(I.Get(1, Col("DiagH")), 0.114861313868614, 1e-13);
    auto Choose = [](QListWidget& L, const std::string& Name) {
      L.clearSelection();
      for (int i = 0; i < L.count(); ++i)
        if (L.item(i)->text().toStdString() == Name) L.item(i)->setSelected(true);
    };
    // Influence: RSExt against DCook and DFitS.
    Choose(*W.lbInfluencia, "RSExt");
    W.ListClick(1);
    W.sbInsereXClick();
    Choose(*W.lbInfluencia, "DCook");
    W.sbInsereYClick();
    Choose(*W.lbInfluencia, "DFitS");
    W.sbInsereYClick();
    EXPECT_EQ(W.edInfY->text().toStdString(), "DCook, DFitS");
    W.btnConstruirClick();
    // The chart is seen at once, in front of the modal window that made it, and is in the tree.
    EXPECT_EQ(App->ChartFolder->childCount(), ChartsBefore + 1);
    const auto Made = W.findChildren<TfoChart*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(Made.size(), 1);
    EXPECT_TRUE(InFrontOfModal(Made.front(), W));
    FirstChart = Made.front();
    // Component plus residual of speed, through the list (the regressor and its component column).
    W.rbComponente->setChecked(true);
    Choose(*W.lbComponente, "SPEED");
    W.ListClick(2);
    W.sbInsereXClick();
    Choose(*W.lbComponente, "SPEED_CR");
    W.sbInsereYClick();
    W.btnConstruirClick();
    EXPECT_TRUE(Notices.Notices().empty());
    // Partial regression of speed: the trend through the extremes of speed's own residuals.
    W.rbParcial->setChecked(true);
    W.edParX->setText("SPEED");
    W.edParY->setText("dist_SPEED");
    W.btnConstruirClick();
    for (TqxChartDocument* D : W.Charts()) {
      const auto& S = D->Chart.Series;
      Series.push_back({S.size(), S.empty() ? 0 : S.front().Points.size()});
    }
    auto Trend = [&W](std::size_t Chart, double* Out) {
      if (W.Charts().size() <= Chart) return;
      const auto& T = W.Charts()[Chart]->Chart.Series.back().Points;
      if (T.size() != 2) return;
      Out[0] = T[0].X, Out[1] = T[0].Y, Out[2] = T[1].X, Out[3] = T[1].Y;
    };
    double C[4] = {0, 0, 0, 0};
    Trend(1, C);
    TrendX1 = C[0], TrendY1 = C[1], TrendX2 = C[2], TrendY2 = C[3];
    Trend(2, Partial);
    // A column that is no regressor has no trend: the user is told and nothing is drawn.
    W.rbComponente->setChecked(true);
    W.edCompX->setText("dist");
    W.btnConstruirClick();
    EXPECT_EQ(W.Charts().size(), 3u);
    ASSERT_FALSE(Notices.Notices().empty());
    EXPECT_EQ(Notices.Notices().back().Text, LMPlotNotRegressorMessage);
    // The clearing mode empties a clicked edit; a second click on the panel ends it.
    W.rbIndices->setChecked(true);
    W.edIndice->setText("DCook");
    QTest::mouseClick(W.pnLimpar, Qt::LeftButton);
    EXPECT_TRUE(W.Clearing());
    QTest::mouseClick(W.edIndice, Qt::LeftButton);
    EXPECT_TRUE(W.edIndice->text().isEmpty());
    QTest::mouseClick(W.pnLimpar, Qt::LeftButton);
    EXPECT_FALSE(W.Clearing());
    W.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / "qx_graficos_regressao.png").string()));
  };
  Next();
  EXPECT_EQ(Shown, 1);
  // The window closed: its charts are windows of the main window's area.
  ASSERT_FALSE(FirstChart.isNull());
  EXPECT_TRUE(InMainWindowArea(FirstChart, App->MainWindow()));
  EXPECT_NE(std::find(Influence.begin(), Influence.end(), "RSExt"), Influence.end());
  ASSERT_EQ(Series.size(), 3u);
  EXPECT_EQ(Series[0], (std::pair<std::size_t, std::size_t>{2, 50}));
  // R: coef(lm(dist ~ speed, cars))["speed"]; speed runs from 4 to 25.
  const double b = 3.93240875912409;
  EXPECT_DOUBLE_EQ(TrendX1, 4);
  EXPECT_NEAR(TrendY1, b * 4, 1e-12);
  EXPECT_DOUBLE_EQ(TrendX2, 25);
  EXPECT_NEAR(TrendY2, b * 25, 1e-11);
  // By hand: speed's residuals on the intercept run from 4 - 15.4 to 25 - 15.4 (R: mean(cars$speed) = 15.4).
  EXPECT_NEAR(Partial[0], -11.4, 1e-12);
  EXPECT_NEAR(Partial[1], -11.4 * b, 1e-11);
  EXPECT_NEAR(Partial[2], 9.6, 1e-12);
  EXPECT_NEAR(Partial[3], 9.6 * b, 1e-11);
  EXPECT_EQ(App->ChartFolder->childCount(), ChartsBefore + 3);
  int ChartBlocks = 0;
  const TBXML_Output& O = *Form->Output();
  for (int k = 0; k < O.BlockCount(); ++k)
    for (const std::string& L : O.Block(k).Lines) ChartBlocks += L.find("<TeeChart:block>") != std::string::npos;
  EXPECT_EQ(ChartBlocks, 3);
}

TEST_F(LMWizard, TermRowsGoIntoTheTermsByName) {
  Open(LMWizData());
  Model("y ~ A + G");
  ASSERT_EQ(Page(), 3);
  std::vector<std::string> Offered;
  Form->ExecDialog = [&Offered](QDialog& D) {
    auto& T = dynamic_cast<TfoGeral_DadosTabTermos&>(D);
    T.show();
    for (int i = 0; i < T.lb_ListaTermos->count(); ++i) Offered.push_back(T.lb_ListaTermos->item(i)->text().toStdString());
    EXPECT_EQ(T.cbTermos->currentText().toStdString(), "G");
    T.rbNaoExecutar->setChecked(true);
    T.accept();
    return T.result();
  };
  Form->TabTermos->SetCurrentRow(2);
  Form->EditTermRow(false);
  EXPECT_EQ(Form->TabTermos->GetCell(1, 2), "Não");
  // Every term but the total: the residual is offered for the denominator.
  EXPECT_EQ(Offered, (std::vector<std::string>{"A", "G", "RESIDUO"}));
  Next();
  const TqxTermList& T = *Form->Manager().CurrentTerms();
  EXPECT_TRUE(T.TermByName("A").Test);
  EXPECT_FALSE(T.TermByName("G").Test);
}

TEST_F(LMWizard, MultivariateRegressionRunsFromPage5) {
  Open(qxlm::MakeData("mtcars", qxreg::MtcarsColumns(), {}));
  Model("mpg qsec ~ disp + hp + wt", false);
  ASSERT_EQ(Page(), 5);
  const int Blocks = Form->Output()->BlockCount();
  Next();
  EXPECT_EQ(Page(), 5);
  for (const TqxNotice& N : Notices.Notices()) ADD_FAILURE() << N.Text;
  EXPECT_GT(Form->Output()->BlockCount(), Blocks);
}

TEST_F(LMWizard, HypothesisRowsCompleteWithBothMatrices) {
  Open(LMWizData());
  Model("y y2 ~ x", false);
  ASSERT_EQ(Page(), 5);
  TkpStringAlignGrid& G = *Form->TabMat;
  Form->AddHypothesisMatrix(true, "C1");
  EXPECT_EQ(G.GetCell(1, 1), "C1");
  EXPECT_TRUE(G.GetCell(2, 1).empty());
  Form->AddHypothesisMatrix(false, "W1");   // the pending row becomes complete
  Form->AddHypothesisMatrix(false, "W2");   // the next row is pending
  EXPECT_EQ(G.GetCell(2, 1), "W1");
  EXPECT_EQ(G.GetCell(2, 2), "W2");
  Form->AddHypothesisMatrix(true, "C2");
  EXPECT_EQ(G.RowCount(), 3);
  Form->RemoveHypothesis();   // the second complete row goes
  EXPECT_EQ(G.RowCount(), 2);
  EXPECT_EQ(G.GetCell(1, 1), "C1");
  Form->RemoveHypothesis();   // the first one is emptied
  EXPECT_TRUE(G.GetCell(1, 1).empty());
  Form->RemoveHypothesis();   // none complete: the grid is cleared, the button disabled
  EXPECT_FALSE(Form->btnRemMat->isEnabled());
}

TEST_F(LMWizard, RegisteredForTheMenuAction) { EXPECT_TRUE(App->Actions().IsAvailable("actnDS_ModelosLineares")); }

TEST_F(LMWizard, EveryPageFitsA720pScreen) {
  Open(LMWizData());
  for (int p = 0; p < 7; ++p) {
    Form->Book->setCurrentIndex(p);
    const QSize S = Form->minimumSizeHint();
    EXPECT_LE(S.width(), 1280) << p;
    EXPECT_LE(S.height(), 720) << p;
    Form->resize(Form->sizeHint().boundedTo(QSize(1280, 720)));
    Form->grab().save(QString::fromStdString(
        (std::filesystem::temp_directory_path() / ("qx_modelos_lineares_" + std::to_string(p) + ".png")).string()));
  }
  TfoDataSet_GraficoDoModeloDeRegressao W;
  EXPECT_LE(W.minimumSizeHint().width(), 1280);
  EXPECT_LE(W.minimumSizeHint().height(), 720);
  std::vector<std::unique_ptr<QWidget>> Forms;
  Forms.push_back(std::make_unique<TfoGeral_DadosDeComparacoesMedias>());
  Forms.push_back(std::make_unique<TfoGeral_DadosDeContraste>());
  Forms.push_back(std::make_unique<TfoGeral_DadosDeRegressaoPolinomial>());
  Forms.push_back(std::make_unique<TfoGeral_DadosTabTermosMVar>());
  for (auto& F : Forms) {
    EXPECT_LE(F->minimumSizeHint().width(), 1280);
    EXPECT_LE(F->minimumSizeHint().height(), 720);
  }
}

}  // namespace
