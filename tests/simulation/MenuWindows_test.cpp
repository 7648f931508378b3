// Every window the main window's menus open, as a newcomer meets them with a data set selected:
// no title with blanks around it, no minimize button on a modal window, no label that shows its
// accelerator's "&" instead of underlining a letter, no text cut at the window's default size
// (buttons, labels, tabs, grid and list headers, grid values, chart axis labels) and no misspelt
// word; a simulation window's grid titles and values again after one run of its defaults,
// which fills them; and every window with result fields once more after a run with the inputs
// that give its longest results: each read-only field shows its number whole, or from its first
// digit with the whole number as its tool tip (a number cut at its start reads as another one).
// (This test program links every layer with windows but the script editor, which is why it
// lives here.)
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../fixtures/SettledCharts.h"
#include "../app/AppTestSupport.h"
#include "../fixtures/QxFixtures.h"
#include "ClippedTexts.h"
#include "Prob_AnaliseComb.h"
#include "Prob_CalculoDeIntegrais.h"
#include "Prob_Usuario.h"
#include "Simulacao_Amostras.h"
#include "Simulacao_IC.h"
#include "Simulacao_Probabilidades.h"
#include "Simulacao_RegLin.h"
#include "Simulacao_Testes.h"
#include "foDataSet_ModelosLineares.h"
#include "foGeral_DadosDeComparacoesMedias.h"
#include "foSimulacao_Base.h"
#include "kpEdit.h"
#include "kpStringGrids.h"
#include "qxActionManager.h"
#include "qxAnalysisActions.h"
#include "qxChartActions.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxEditingActions.h"
#include "qxNumText.h"
#include "qxProbToolsActions.h"
#include "qxSimulationActions.h"
#include "qxWindowConventions.h"

namespace {

bool Blanked(const QString& Title) { return !Title.isEmpty() && (Title.front().isSpace() || Title.back().isSpace()); }

// Misspellings users met in captions, tabs and titles.
const char* const Misspelt[] = {"Feqüência", "Fequência", "Probalilidade", "Raíz", "Análise de da", "Médianas",
                                "Infuência", "Cálcular", "Asterísco", "Parenteses"};

// Every text of Window a user reads: its title, captions, tabs, list and grid headers, combo
// items, chart titles and tool tips.
std::vector<QString> ReadTexts(const QWidget& Window) {
  std::vector<QString> Out{Window.windowTitle()};
  for (const QWidget* W : Window.findChildren<QWidget*>()) {
    Out.push_back(W->toolTip());
    if (auto* L = qobject_cast<const QLabel*>(W)) Out.push_back(L->text());
    if (auto* B = qobject_cast<const QAbstractButton*>(W)) Out.push_back(B->text());
    if (auto* G = qobject_cast<const QGroupBox*>(W)) Out.push_back(G->title());
    if (auto* T = qobject_cast<const QTabWidget*>(W))
      for (int I = 0; I < T->count(); ++I) Out.push_back(T->tabText(I));
    if (auto* C = qobject_cast<const QComboBox*>(W))
      for (int I = 0; I < C->count(); ++I) Out.push_back(C->itemText(I));
    if (auto* G = qobject_cast<const TkpStringAlignGrid*>(W))
      for (int R = 0; R < G->FixedRows(); ++R)
        for (int C = 0; C < G->ColCount(); ++C) Out.push_back(QString::fromStdString(G->GetCell(C, R)));
    if (auto* V = qobject_cast<const QChartView*>(W); V && V->chart()) {
      Out.push_back(V->chart()->title());
      for (const QAbstractAxis* A : V->chart()->axes()) Out.push_back(A->titleText());
    }
  }
  return Out;
}

// The read-only fields of Window that show a number wrongly: cut at their start (a read-only
// TkpEdit shows a text too long for it from its first character, with the whole text as its tool
// tip), or a number in a plain edit, which would show the end of a long one.
std::vector<std::string> CutResults(QWidget& Window) {
  std::vector<std::string> Out;
  for (QLineEdit* E : Window.findChildren<QLineEdit*>()) {
    if (!E->isReadOnly() || !E->isVisibleTo(&Window) || E->text().isEmpty()) continue;
    const std::string Name = E->objectName().toStdString(), Text = E->text().toStdString();
    auto* K = qobject_cast<TkpEdit*>(E);
    if (!K) {
      double V = 0;
      if (TryParseFloat(Text, V)) Out.push_back("número \"" + Text + "\" num campo que mostra o fim: " + Name);
      continue;
    }
    if (K->fontMetrics().horizontalAdvance(K->text()) <= clipped::Shown(*K, Window, K->TextRoom())) continue;
    if (K->cursorPosition() != 0) Out.push_back("campo " + Name + " mostra \"" + Text + "\" a partir do caráter " + std::to_string(K->cursorPosition()));
    if (K->toolTip() != K->text()) Out.push_back("campo " + Name + " cortado sem o valor na dica: \"" + K->toolTip().toStdString() + "\"");
  }
  return Out;
}

std::vector<std::string> ClippedTextsAndResults(QWidget& Window) {
  std::vector<std::string> Out = clipped::ClippedTexts(Window);
  for (std::string& C : CutResults(Window)) Out.push_back(std::move(C));
  return Out;
}

// W as a window of class T: itself, or the form of its MDI frame.
template <class T> T* As(QWidget& W) {
  if (auto* S = qobject_cast<QMdiSubWindow*>(&W)) return qobject_cast<T*>(S->widget());
  return qobject_cast<T*>(&W);
}

void Press(QAbstractButton* B) {
  B->click();
  QCoreApplication::sendPostedEvents();
}

class MenuWindows : public WindowRulesTest {
protected:
  // Every rule on one window of the walk; Seen keeps its title.
  void Check(QWidget& W) {
    Seen.push_back(W.windowTitle().toStdString());
    Rules(W, "");
    if (Run(W)) Rules(W, " (após Aplicar)");
    const QString Title = W.windowTitle().trimmed();
    if (QWidget* Shown = LongResults(W)) {
      Long.push_back(Title.toStdString());
      for (const std::string& C : clipped::OnEveryPage(*Shown, CutResults))
        ADD_FAILURE() << Shown->windowTitle().toStdString() << " (resultados longos): " << C;
      if (Shown != &W) Shown->close();
    }
  }
  // Every rule on W as it stands; When tells the failures of a run's results from the others.
  static void Rules(QWidget& W, const char* When) {
    const std::string Title = W.windowTitle().toStdString() + When;
    EXPECT_FALSE(Blanked(W.windowTitle())) << "[" << Title << "]";
    for (const std::string& L : LiteralAmpersandLabels(W)) ADD_FAILURE() << Title << ": " << L;
    for (const std::string& C : clipped::OnEveryPage(W, ClippedTextsAndResults)) ADD_FAILURE() << Title << ": " << C;
    for (const QString& T : ReadTexts(W))
      for (const char* Wrong : Misspelt)
        if (T.contains(QString::fromUtf8(Wrong))) ADD_FAILURE() << Title << ": \"" << T.toStdString() << "\"";
  }
  // A simulation window with grids in use (titled) runs once with its defaults, which fills
  // them; false for any other window.
  static bool Run(QWidget& W) {
    auto* S = qobject_cast<TfoSimulacao_Base*>(&W);
    const QList<TkpStringAlignGrid*> Grids = W.findChildren<TkpStringAlignGrid*>();
    const bool Titled = std::any_of(Grids.begin(), Grids.end(), [](const TkpStringAlignGrid* G) {
      for (int C = 0; C < G->ColCount(); ++C)
        if (!G->GetCell(C, 0).empty()) return true;
      return false;
    });
    if (!S || !Titled || !S->btnAplicar->isEnabled()) return false;
    S->btnAplicar->click();
    QCoreApplication::sendPostedEvents();
    return true;
  }
  // A window with result fields runs with the inputs that give its longest results (fifteen
  // digits, three-digit exponents, signs, long fixed fractions), each of its computations once;
  // the window whose fields show them (W, or one it opened), or null for a window without
  // result fields.
  static QWidget* LongResults(QWidget& W) {
    if (auto* F = As<TfoProb_AnaliseComb>(W)) {
      // Fifteen digits and an exponent of three: C(1000, 500) = 2.70288240945437E299, 170!/85!,
      // 170!, 170!/7!, and the product of 2 to 100 (100!).
      const std::vector<std::vector<std::pair<TkpEdit*, const char*>>> Inputs = {
          {{F->edCombN, "1000"}, {F->edCombX, "500"}}, {{F->edArrN, "170"}, {F->edArrX, "85"}},
          {{F->edPerm, "170"}}, {{F->edPerRN, "170"}}, {}};
      F->edPerRX->setText("7");
      F->edNumPos->setText("2-100");
      for (int Item = 0; Item < 5; ++Item) {
        Press(F->rgTecnicas->button(Item));
        for (const auto& [E, Text] : Inputs[std::size_t(Item)]) E->setText(Text);
        Press(F->btnAplicar);
      }
      return &W;
    }
    if (auto* F = As<TfoProb_CalculoDeIntegrais>(W)) {
      // Eight digits, a sign and an exponent of three: -b²/2 for b = 1.2345678E-150.
      F->EdExp->setText("-x");
      F->EdLL->setText("0");
      F->EdHL->setText("1.2345678e-150");
      Press(F->btnOk);
      return &W;
    }
    if (auto* F = As<TfoProb_Usuario>(W)) {
      // P(X < 0.0111111) = 0.000123456 for the density 2x on [0, 1]: the longest fixed fraction.
      F->EdExp->setText("2*x");
      F->EdLL->setText("0");
      F->EdHL->setText("1");
      F->cbMomentos->setChecked(false);
      F->rbProbInt->setChecked(true);
      F->edx1->setText("0");
      F->edx2->setText("0.0111111");
      Press(F->btnAplicar);
      F->rbMenor->setChecked(true);
      F->edx->setText("0.0111111");
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoSimulacao_NorProb>(W)) {
      // Quantiles near -1E-200, probabilities near 1E-300 (37 deviations below the mean).
      F->edxMP->setText("-1.23456789e-200");
      F->edxDVP->setText("1.11e-200");
      F->edx1->setText("-4.3e-199");
      F->edx2->setText("-4.2e-199");
      F->edx->setText("-4.2e-199");
      F->edAreaEntre->setText("0.987654");
      F->edAreaEsq->setText("0.0123456");
      F->edAreaDir->setText("0.0123456");
      for (QRadioButton* R : {F->rbProbInt, F->rbMenor, F->rbAreaEntre, F->rbAreaEsq, F->rbAreaDir}) {
        R->setChecked(true);
        Press(F->btnAplicar);
      }
      return &W;
    }
    if (auto* F = As<TfoSimulacao_FTQ>(W)) {
      // Both quantiles of F(1, 1) at 1E-10: near 1E-20 and 1E20.
      F->rbQuantil->setChecked(true);
      F->rbBilateral->setChecked(true);
      F->edPar1->setText("1");
      F->edPar2->setText("1");
      F->edx1->setText("1e-10");
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoSimulacao_NorBin>(W)) {
      F->edT->setText("1000");
      F->edP->setText("0.9997");   // a negative skewness, -1.825
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoSimulacao_PFR>(W)) {
      // A relative frequency of four digits.
      F->edT->setText("997");
      F->edP->setText("0.3333");
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoSimulacao_IC>(W)) {
      // Proportions of 7 samples, t quantiles on 1 degree of freedom (12.71, 63.66).
      F->edNA->setText("7");
      F->edTA->setText("2");
      Press(F->btnAplicar);
      return &W;
    }
    // Proportions of 7 samples, some rejected, averaged with the run of the defaults: fifteen digits.
    if (auto* F = As<TfoSimulacao_OSamp>(W)) {
      F->edNA->setText("7");
      F->edH0->setText("12");
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoSimulacao_TSamp>(W)) {
      F->edNA->setText("7");
      F->edyMP->setText("13");
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoSimulacao_RegLin>(W)) {
      // Means of six figures and a sign.
      F->edxMP->setText("-123456.789");
      F->edyMP->setText("-98765.4321");
      Press(F->btnAplicar);
      return &W;
    }
    if (auto* F = As<TfoDataSet_ModelosLineares>(W)) {
      // sono's paired design; the table browser of its analysis of variance shows sums of
      // squares of fifteen digits (6.80800000000001, 0.756444444444445).
      if (F->CurrentPage() == 0) F->btnAvancarClick();
      F->edModelo->setText("extra ~ group + ID");
      F->btnAvancarClick();
      F->btnAvancarClick();
      F->btnQuadroClick();
      auto* Table = F->findChild<TfoGeral_MostrarTermos*>();
      if (!Table) ADD_FAILURE() << "Análise de Modelos Lineares: sem o quadro da análise";
      else QCoreApplication::sendPostedEvents();
      return Table;
    }
    return nullptr;
  }
  void TearDown() override {
    UseClockRandomSeeds();
    WindowRulesTest::TearDown();
  }
  std::vector<std::string> Seen;
  // The windows run for their longest results.
  std::vector<std::string> Long;
};

}  // namespace

TEST_F(MenuWindows, EveryMenuWindowFollowsTheRulesAtItsDefaultSize) {
  Start();
  FixRandomSeeds(20261215);   // the same runs every walk
  RegisterAnalysisActions(App->Actions());
  RegisterEditingActions(App->Actions());
  RegisterChartActions(App->Actions());
  RegisterProbToolsActions(App->Actions());
  RegisterSimulationActions(App->Actions());
  Window().resize(1280, 720);
  Window().show();
  App->OpenFile((qxfix::FixtureFolder() / "sono.dst").string());
  for (QAction* A : Window().findChildren<QAction*>())
    for (const char* Wrong : Misspelt)
      EXPECT_FALSE(A->text().contains(QString::fromUtf8(Wrong))) << A->text().toStdString();
  for (QAction* A : Window().findChildren<QAction*>()) {
    const std::string Name = A->objectName().toStdString();
    // File choosers and the way out are Qt's own or end the run.
    if (Name.empty() || !A->isEnabled() || Name.find("Sair") != std::string::npos ||
        Name.find("Abrir") != std::string::npos || Name.find("Importar") != std::string::npos ||
        Name.find("Salvar") != std::string::npos)
      continue;
    SCOPED_TRACE(Name);
    Select({App->DataSetFolder->child(0)});
    const QWidgetList Before = QApplication::topLevelWidgets();
    int Polls = 0;
    // Polls still queued when the iteration ends find this false and touch none of its locals.
    auto Live = std::make_shared<bool>(true);
    std::function<void()> Poll = [&, Live] {
      if (!*Live) return;
      if (QWidget* M = QApplication::activeModalWidget()) {
        EXPECT_FALSE(M->windowFlags() & Qt::WindowMinimizeButtonHint) << M->windowTitle().toStdString();
        SettleChartLayouts();
        Check(*M);
        if (auto* D = qobject_cast<QDialog*>(M)) D->reject();
        else M->close();
        return;
      }
      if (++Polls < 50) QTimer::singleShot(20, Poll);
    };
    QTimer::singleShot(20, Poll);
    A->trigger();
    QTest::qWait(40);
    *Live = false;
    SettleChartLayouts();
    for (QMdiSubWindow* S : Window().MdiArea().subWindowList()) {
      Check(*S);
      S->close();
    }
    // Windows of their own that are not modal (some simulations).
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && !Before.contains(W) && (W->windowType() == Qt::Window || W->windowType() == Qt::Dialog)) {
        Check(*W);
        W->close();
      }
  }
  // The walk reached the windows it is about.
  for (const char* Title : {"Estatísticas Descritivas", "Análise de Modelos Lineares", "Análise de Modelos Não Lineares",
                            "Duas Médias", "Editor de Observações", "Distribuições de Probabilidade",
                            "Teorema Central do Limite", "Taxas de Cobertura da Verdadeira Média em Intervalos de Confiança",
                            "Análise da Variação de Classificações Duplas"})
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Title), Seen.end()) << Title;
  // Every window with result fields ran for its longest results.
  for (const char* Title : {"Análise Combinatória", "Cálculo de Integrais", "Função Densidade de Probabilidade",
                            "Cálculo de Probabilidades na Distribuição Normal", "Distribuição F de Snedecor",
                            "Aproximação Normal Para a Distribuição Binomial", "Propriedades de Frequência Relativa",
                            "Taxas de Cobertura da Verdadeira Média em Intervalos de Confiança",
                            "Teste Bilateral Para Uma Amostra de População Normal",
                            "Comparação de Médias de Duas Amostras Independentes",
                            "Análise de Regressão e Correlação Linear Simples", "Análise de Modelos Lineares"})
    EXPECT_NE(std::find(Long.begin(), Long.end(), Title), Long.end()) << Title;
}
