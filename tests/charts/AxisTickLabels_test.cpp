// Every chart kind keeps the scale of its value axes at its default size: at least three labelled
// ticks on each, whole and apart, in the chart window as it opens and in the image of its block
// (the image the chart processor draws into an output document, and which a page saved as HTML
// copies). Labels are read from what Qt Charts lays out, not from the axes' settings.
#include <cmath>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QLogValueAxis>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "../fixtures/WizardKinds.h"
#include "foChart.h"
#include "foDataSet_Graficos.h"
#include "qxChartAxes.h"
#include "qxAvaliator.h"
#include "qxChartNodes.h"
#include "qxDataSet.h"
#include "qxObjectNodes.h"
#include "qxGeneral.h"
#include "qxGraficos.h"
#include "qxNumText.h"
#include "qxSeriesList.h"
#include "qxVec.h"

namespace {

struct TAxisTicksCase {
  std::string Name;
  std::unique_ptr<TqxChartDocument> Doc;
};

// The charts the program makes outside the wizard: the distribution trees' curves and steps,
// intervals, segments, vectors and Tukey's boxes.
std::vector<TAxisTicksCase> AxisTicksBuilderCases() {
  std::vector<TAxisTicksCase> Cases;
  // A normal density of mean 100 and deviation 15 over mean -+ 3 deviations, as the
  // distribution tree draws it: a tenth of each span as the axes' least step.
  std::vector<double> X, F;
  for (int I = 0; I < 100; ++I) {
    X.push_back(55 + 90.0 * I / 99);
    F.push_back(std::exp(-0.5 * std::pow((X.back() - 100) / 15, 2)) / (15 * std::sqrt(2 * M_PI)));
  }
  auto XV = TqxDFVec::CreateFromArray(X);
  TqxGeneral Rows(2, 100);
  for (int I = 1; I <= 100; ++I) {
    Rows.Set(1, I, X[static_cast<std::size_t>(I - 1)]);
    Rows.Set(2, I, F[static_cast<std::size_t>(I - 1)]);
  }
  Rows.SetRowName(2, "Mi=100, Sig=15");
  std::int32_t Code = 0;
  auto Normal = PlotMatrixRows(*XV, Rows, qxskLine, Code, 2, nullptr, nullptr);
  Normal->Chart.BottomAxis.Increment = 9;
  Normal->Chart.LeftAxis.Increment = (F[49] - F[0]) / 10;
  Cases.push_back({"densidade Normal(100, 15)", std::move(Normal)});
  Cases.push_back({"pontos de linhas de matriz", PlotMatrixRows(*XV, Rows, qxskPoint, Code, 2, nullptr, nullptr)});
  auto SegX = TqxDFVec::CreateFromArray({60, 60, 140, 140}), SegY = TqxDFVec::CreateFromArray({0, 0.02, 0, 0.02});
  Cases.push_back({"linhas de matriz com segmentos",
                   PlotMatrixRowsWithSegments(*XV, Rows, qxskLine, *SegX, *SegY, Code, 2, nullptr, nullptr)});
  // Binomial(10, 0.3) as a step function. R: pbinom(0:10, 10, 0.3)
  auto K = TqxDFVec::CreateFromArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto P = TqxDFVec::CreateFromArray({0.0282475249, 0.1493083459, 0.3827827864, 0.6496107184, 0.8497316674, 0.9526510126,
                                      0.9894079216, 0.9984096136, 0.9998563141, 0.9999940951, 1});
  Cases.push_back({"função em degraus", PlotStepFunction(*K, *P, qxskPoint, Code)});
  std::vector<const TqxVec*> Xs{K.get()}, Ys{P.get()};
  Cases.push_back({"barras de vetores", PlotVectors(Xs, Ys, {qxskBar}, Code)});
  // Three 95 % intervals about small means, the second missing 0.
  TqxGeneral Limits(3, 3);
  const double Cells[3][3] = {{-0.21, 0.18, 1}, {0.02, 0.31, 0}, {-0.12, 0.09, 1}};
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Limits.Set(I + 1, J + 1, Cells[I][J]);
  Cases.push_back({"intervalos", PlotIntervals(Limits, 1, 2, 3)});
  // Values whose labels need more than six significant digits to tell ticks apart: about 1E12,
  // and 1 with steps below 1E-9.
  for (const auto& [Name, Base, Span] : {std::tuple{"valores perto de 1E12", 1e12, 5e6}, std::tuple{"passos abaixo de 1E-9", 1.0, 4e-10}}) {
    auto Doc = std::make_unique<TqxChartDocument>(Name);
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("l", clBlue));
    for (int I = 0; I <= 10; ++I) AddXY(S, Base + Span * I / 10, Base + Span * (I % 3) / 2);
    Cases.push_back({Name, std::move(Doc)});
  }
  // Logarithmic left axes: over more than seven decades, and within one decade, where no power
  // of ten and only one of two lies on the axis.
  for (const auto& [Name, Lo, Hi] : {std::tuple{"eixo logarítmico largo", 1e-3, 5e5}, std::tuple{"eixo logarítmico estreito", 3.0, 7.0}}) {
    auto Doc = std::make_unique<TqxChartDocument>(Name);
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries("p", clRed));
    for (int I = 0; I <= 10; ++I) AddXY(S, I, Lo * std::pow(Hi / Lo, I / 10.0));
    Doc->Chart.LeftAxis.Logarithmic = true;
    Cases.push_back({Name, std::move(Doc)});
  }
  return Cases;
}

// What is wrong with the value axes of Doc's chart in its window at the window's default size,
// and in the image of the block the shown window writes.
void AxisTicksCheck(const std::string& Name, std::unique_ptr<TqxChartDocument> Doc) {
  ASSERT_TRUE(Doc) << Name;
  TfoChart W(std::move(Doc));
  W.show();
  SettleChartLayouts();
  for (const std::string& F : AxisTickFaults(*W.View().chart())) ADD_FAILURE() << Name << ", janela: " << F;
  for (const std::string& F : BlockImageAxisTickFaults(W.Document())) ADD_FAILURE() << Name << ", imagem do bloco: " << F;
}

}  // namespace

TEST(AxisTickLabels, EveryWizardKindKeepsItsScale) {
  auto DS = WizardTurma();
  ASSERT_TRUE(DS);
  TFunctions Functions;
  Functions.Add("2*x", 0, 1, 0.25);
  const std::vector<TqxChartKindInputs> In = WizardTurmaInputs();
  for (int Kind = 0; Kind < qxChartKindCount; ++Kind) {
    auto Docs = BuildDataSetCharts(Kind, In[static_cast<std::size_t>(Kind)], {}, "", *DS, Functions, {"2*x"});
    ASSERT_EQ(Docs.size(), 1u) << Kind;
    AxisTicksCheck(std::string("Gráfico ") + ChartKind(Kind).Item, std::move(Docs[0]));
  }
}

TEST(AxisTickLabels, EveryBuilderChartKeepsItsScale) {
  for (auto& C : AxisTicksBuilderCases()) AxisTicksCheck(C.Name, std::move(C.Doc));
}

// A logarithmic axis over values that differ in their last bit only: the cube root of its span's
// ratio rounds to 1, no base; the axis takes powers of ten, as a span without a closer base does.
// (Its digits were once taken from the logarithm of 0, an infinity cast to int: undefined, and
// fatal under the sanitizers.)
TEST(AxisTickLabels, ALogarithmicAxisOverAlmostEqualValuesTakesBaseTen) {
  for (const double Lo : {1.0, 1e-200, 3e100}) {
    SCOPED_TRACE(Lo);
    auto Doc = std::make_unique<TqxChartDocument>("quase iguais");
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries("p", clRed));
    AddXY(S, 0, Lo);
    AddXY(S, 1, std::nextafter(Lo, 2 * Lo));
    Doc->Chart.LeftAxis.Logarithmic = true;
    TfoChart W(std::move(Doc));
    W.show();
    SettleChartLayouts();
    const TqxTickAxis* Axis = nullptr;
    for (const QAbstractAxis* A : W.View().chart()->axes())
      if (auto* T = dynamic_cast<const TqxTickAxis*>(A); T && T->Twin() != nullptr) Axis = T;
    ASSERT_NE(Axis, nullptr);
    EXPECT_EQ(Axis->Base(), 10);
    EXPECT_EQ(Axis->Twin()->base(), 10);
    // The powers of ten in the general format with six significant digits.
    for (const auto& [V, Text] : Axis->Labels()) EXPECT_EQ(Text, FormatFloat(V, 6, 0));
  }
}

// ---- Every chart kind read whole at its sizes ------------------------------------------------

namespace {

// The sizes a chart window is read at: its default, and the narrowest a chart is floated at
// beside a dialog (the distribution trees squeezed theirs to 380 pixels).
struct TChartSize {
  int Width, Height;
};
constexpr TChartSize ChartReadSizes[] = {{500, 400}, {380, 400}};

// What a reader cannot read on Doc's chart in its window at Size and in the image of the block the
// window writes at that size (the image of an output document and of a page saved as HTML).
void ChartReadsCheck(const std::string& Name, std::unique_ptr<TqxChartDocument> Doc, TChartSize Size) {
  ASSERT_TRUE(Doc) << Name;
  TfoChart W(std::move(Doc));
  W.resize(Size.Width, Size.Height);
  W.show();
  SettleChartLayouts();
  const std::string Where = Name + " (" + std::to_string(Size.Width) + " px)";
  for (const std::string& F : ChartLabelFaults(*W.View().chart())) ADD_FAILURE() << Where << ", janela: " << F;
  for (const std::string& F : BlockImageLabelFaults(W.Document())) ADD_FAILURE() << Where << ", imagem do bloco: " << F;
}

// The example class with its heights scaled to 11 digits and its weights to 15 (1.58 m: 15800000000;
// 50.2 kg: 502000000000000).
std::unique_ptr<TqxDataSet> ChartReadsLongTurma() {
  auto DS = WizardTurma();
  if (!DS) return DS;
  for (int I = 1; I <= DS->GetNRows(); ++I) {
    DS->Set(I, 1, DS->Get(I, 1) * 1e10);
    DS->Set(I, 2, DS->Get(I, 2) * 1e13);
  }
  return DS;
}

// Charts of long values the builders draw: means near 1E8 and 1E10 along the bottom (the linear
// regression's "Média Estimada", here with a title longer than a narrow plot), 15-digit values on both axes, a logarithmic axis up to 1E14,
// bars and intervals of 14 digits; and the wizard's histogram of 30 one-letter classes.
std::vector<TAxisTicksCase> ChartReadsLongCases() {
  std::vector<TAxisTicksCase> Cases;
  const auto Line = [](const char* Name, double X0, double X1, double Y0, double Y1, bool Log) {
    auto Doc = std::make_unique<TqxChartDocument>(Name);
    // A title longer than the narrow plot: broken between its words, never cut.
    Doc->Chart.BottomAxis.Title = "Média Estimada pelo Modelo de Regressão Linear Simples";
    Doc->Chart.LeftAxis.Title = "Valores Observados";
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries("p", clRed));
    for (int I = 0; I <= 10; ++I)
      AddXY(S, X0 + (X1 - X0) * I / 10, Log ? Y0 * std::pow(Y1 / Y0, I / 10.0) : Y0 + (Y1 - Y0) * I / 10);
    Doc->Chart.LeftAxis.Logarithmic = Log;
    return Doc;
  };
  Cases.push_back({"médias perto de 1E8 a 1E10", Line("m", 1e8, 1e10, 1e8, 1e10, false)});
  Cases.push_back({"valores de 15 dígitos", Line("q", 123456789012345.0, 987654321098765.0, 100000000000000.0,
                                                 900000000000000.0, false)});
  Cases.push_back({"eixo logarítmico até 1E14", Line("l", 0, 1, 1, 1e14, true)});
  auto K = TqxDFVec::CreateFromArray({1, 2, 3, 4, 5, 6});
  auto P = TqxDFVec::CreateFromArray({12345678901234, 23456789012345, 34567890123456, 45678901234567, 56789012345678,
                                      67890123456789});
  std::vector<const TqxVec*> Xs{K.get()}, Ys{P.get()};
  std::int32_t Code = 0;
  Cases.push_back({"barras de 14 dígitos", PlotVectors(Xs, Ys, {qxskBar}, Code)});
  TqxGeneral Limits(3, 3);
  const double Cells[3][3] = {{81234567890123, 91234567890123, 1}, {85234567890123, 99234567890123, 0},
                              {79234567890123, 89234567890123, 1}};
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Limits.Set(I + 1, J + 1, Cells[I][J]);
  Cases.push_back({"intervalos de 14 dígitos", PlotIntervals(Limits, 1, 2, 3)});
  // X turma (30 classes named by one letter), Y nota.
  auto DS = std::make_unique<TqxDataSet>("T");
  DS->GetStruct().AddQualitative("turma", "", 8);
  DS->GetStruct().AddNumeric("nota", "", 15, 8);
  DS->SetRowCount(30);
  for (int I = 1; I <= 30; ++I) {
    DS->SetAsString(I, 1, std::string(1, static_cast<char>('A' + I % 3)));
    DS->Set(I, 2, 5 + (I * 7) % 5);
  }
  TFunctions None;
  auto Docs = BuildDataSetCharts(7, {"turma", {"nota"}, "", ""}, {}, "", *DS, None, {});
  if (Docs.size() == 1) Cases.push_back({"histograma de 30 classes de uma letra", std::move(Docs[0])});
  return Cases;
}

}  // namespace

// Every wizard kind, on the example data and on its values scaled to 11 and 15 digits, at the
// window's default size and floated narrow: no label cut or running into another, no title cut
// while its first word fits, in the window and in its block's image.
TEST(ChartReads, EveryWizardKindAtItsSizes) {
  TFunctions Functions;
  Functions.Add("2*x", 0, 1, 0.25);
  const std::vector<TqxChartKindInputs> In = WizardTurmaInputs();
  for (const bool Long : {false, true}) {
    auto DS = Long ? ChartReadsLongTurma() : WizardTurma();
    ASSERT_TRUE(DS);
    for (const TChartSize Size : ChartReadSizes)
      for (int Kind = 0; Kind < qxChartKindCount; ++Kind) {
        auto Docs = BuildDataSetCharts(Kind, In[static_cast<std::size_t>(Kind)], {}, "", *DS, Functions, {"2*x"});
        ASSERT_EQ(Docs.size(), 1u) << Kind;
        ChartReadsCheck(std::string("Gráfico ") + ChartKind(Kind).Item + (Long ? " (valores longos)" : ""),
                        std::move(Docs[0]), Size);
      }
  }
}

// The builders' charts (the distribution trees' curves and steps, intervals, segments, vectors)
// and charts of long values, at the same sizes.
TEST(ChartReads, EveryBuilderChartAtItsSizes) {
  for (const TChartSize Size : ChartReadSizes) {
    for (auto& C : AxisTicksBuilderCases()) ChartReadsCheck(C.Name, std::move(C.Doc), Size);
    for (auto& C : ChartReadsLongCases()) ChartReadsCheck(C.Name, std::move(C.Doc), Size);
  }
}

// The wizard's histogram of 30 classes named by one letter each at the window's default size: the
// classes read as letters (every k-th, the others marked by ticks), not as dots.
TEST(ChartReads, OneLetterClassesShowLetters) {
  auto Cases = ChartReadsLongCases();
  ASSERT_EQ(Cases.back().Name, "histograma de 30 classes de uma letra");
  TfoChart W(std::move(Cases.back().Doc));
  W.resize(520, 480 - 30);
  W.show();
  SettleChartLayouts();
  const TqxTickAxis* Classes = nullptr;
  for (const QAbstractAxis* A : W.View().chart()->axes())
    if (auto* T = dynamic_cast<const TqxTickAxis*>(A); T && !IsValueAxis(*T)) Classes = T;
  ASSERT_NE(Classes, nullptr);
  EXPECT_FALSE(Classes->labelsTruncated());
  // By hand: the letters of classes 1, 1 + k, ... ('A' + I % 3 for class I = 1 .. 30).
  ASSERT_GE(Classes->Labels().size(), 10u);
  for (const auto& [Position, Text] : Classes->Labels())
    EXPECT_EQ(Text, std::string(1, static_cast<char>('A' + (static_cast<int>(Position) + 1) % 3))) << Position;
  EXPECT_EQ(Classes->Labels().size() + Classes->Unwritten().size(), 30u);
  // The axis' title whole.
  for (const std::string& F : ChartLabelFaults(*W.View().chart())) ADD_FAILURE() << F;
}

// Long values in the program's number format: the means near 1E8 and 1E10 read in E-notation
// ("1E10") where their 11 digits crowd the axis, and a logarithmic axis writes 1E6, never "1e+06".
TEST(ChartReads, LongValuesInTheProgramsFormat) {
  auto Cases = ChartReadsLongCases();
  for (std::size_t C : {std::size_t{0}, std::size_t{2}}) {
    SCOPED_TRACE(Cases[C].Name);
    TfoChart W(std::move(Cases[C].Doc));
    W.resize(380, 400);
    W.show();
    SettleChartLayouts();
    for (const QAbstractAxis* A : W.View().chart()->axes()) {
      auto* T = dynamic_cast<const TqxTickAxis*>(A);
      if (T == nullptr) continue;
      for (const auto& [V, Text] : T->Labels()) {
        EXPECT_EQ(Text.find('e'), std::string::npos) << Text;
        EXPECT_EQ(Text.find('+'), std::string::npos) << Text;
        double Read = 0;
        ASSERT_TRUE(TryParseFloat(Text, Read)) << Text;
        EXPECT_NEAR(Read, V, std::fabs(V) * 1e-12) << Text;
      }
      if (T->Kind() == TqxTickAxis::TKind::Logarithmic) {
        std::vector<std::string> Texts;
        for (const auto& L : T->Labels()) Texts.push_back(L.second);
        EXPECT_NE(std::find(Texts.begin(), Texts.end(), "1E6"), Texts.end()) << ::testing::PrintToString(Texts);
      }
    }
  }
  // The bottom axis of the means at 380 pixels: 1E10 in E-notation (11 digits do not fit).
  auto Means = ChartReadsLongCases();
  TfoChart W(std::move(Means[0].Doc));
  W.resize(380, 400);
  W.show();
  SettleChartLayouts();
  bool E10 = false;
  for (const QAbstractAxis* A : W.View().chart()->axes(Qt::Horizontal))
    if (auto* T = dynamic_cast<const TqxTickAxis*>(A))
      for (const auto& L : T->Labels()) E10 = E10 || L.second == "1E10";
  EXPECT_TRUE(E10);
}

// Values of 14 digits that differ in their last four only (a probability plot of such data): every
// label needs all 14 digits, and a short axis holds no three of them side by side, nor upright in
// the room Qt gives the labels across a short chart. Two whole labels still give the axis' scale;
// labels cut to "12345..." give none. In the window at its default size and as a floated chart
// asks for it (520 x 480), and in the image of its block (500 x 330). (Narrower, two such labels
// no longer stand apart: 109 pixels each.)
TEST(ChartReads, LongLabelsOnAShortAxisStayWhole) {
  for (const TChartSize Size : {TChartSize{500, 400}, TChartSize{520, 480}}) {
    auto Doc = std::make_unique<TqxChartDocument>("p");
    Doc->Chart.BottomAxis.Title = "Quantis Normal";
    Doc->Chart.LeftAxis.Title = "longo";
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddPointSeries("longo", clRed));
    for (int I = 0; I <= 20; ++I) AddXY(S, 12345678901000.0 + 80.0 * I, 12345678901000.0 + 80.0 * ((I * 7) % 21));
    TfoChart W(std::move(Doc));
    W.resize(Size.Width, Size.Height);
    W.show();
    SettleChartLayouts();
    const std::string Where = std::to_string(Size.Width) + " px";
    const auto Check = [&Where](const QChart& Chart, const std::string& In) {
      for (const TAxisTickLabels& A : AxisTickLabels(Chart)) {
        std::string Texts;
        for (const std::string& T : A.Texts) Texts += " " + T;
        const std::string Said = Where + ", " + In + ", " + A.Axis + ":" + Texts;
        EXPECT_GE(A.Texts.size(), 2u) << Said;
        EXPECT_FALSE(A.Truncated) << Said;
        EXPECT_FALSE(A.Overlapping) << Said;
        EXPECT_FALSE(A.PastEdge) << Said;
        // Every label its value whole: all 14 digits.
        for (const std::string& T : A.Texts) EXPECT_EQ(T.size(), 14u) << Said;
      }
      return std::vector<std::string>{};
    };
    Check(*W.View().chart(), "janela");
    BlockImageFaults(W.Document(), [&Check](const QChart& C) { return Check(C, "imagem do bloco"); });
  }
}

// ---- Every chart kind read whole wherever its window goes --------------------------------------

namespace {

// A chart of Name as a user meets it: floated in front of a modal dialog (made there), moved into
// the main window's area as the dialog closes, that window then widened, narrowed, and minimised
// and restored; at every step what it shows reads (ChartReadFaults): the labels fitted again to
// the chart's size then.
class ChartReadsWherever : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    Window().setGeometry(0, 0, 1280, 720);
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  void Check(const std::string& Name, std::unique_ptr<TqxChartDocument> Doc) {
    ASSERT_TRUE(Doc) << Name;
    const std::vector<std::string> Title = Doc->Chart.Title;
    QDialog Dialog(&Window());
    Dialog.setWindowModality(Qt::ApplicationModal);
    Dialog.resize(300, 200);
    Dialog.show();
    auto* W = new TfoChart(std::move(Doc));
    ASSERT_NE(AddChartToTree(W), nullptr) << Name;
    QPointer<TfoChart> Chart = W;
    ShowChartAsMdi(W);
    const auto Read = [&](const char* Where) {
      SettleChartLayouts();
      ASSERT_FALSE(Chart.isNull());
      for (const std::string& F : ChartReadFaults(*Chart->View().chart(), Title))
        ADD_FAILURE() << Name << ", " << Where << " (" << Chart->width() << " x " << Chart->height() << "): " << F;
    };
    EXPECT_TRUE(Chart->isWindow()) << Name;
    Read("flutuando");
    Dialog.hide();
    auto* Sub = qobject_cast<QMdiSubWindow*>(Chart->parentWidget());
    ASSERT_NE(Sub, nullptr) << Name;
    Read("na janela principal");
    const QSize Docked = Sub->size();
    Sub->resize(Docked + QSize(140, 80));
    Read("ampliado");
    Sub->resize(Docked - QSize(40, 30));
    Read("reduzido");
    Sub->showMinimized();
    SettleChartLayouts();
    Sub->showNormal();
    Read("restaurado");
    delete App->FindNode(Chart.data());   // the node frees the window
  }
};

// The scatter of values near 1.23456789012E13 that differ in their last digits: floated, its 14
// digits stand upright; in the main window, a little shorter, they cannot, and stand whole side by
// side, fewer of them.
std::unique_ptr<TqxDataSet> ChartReadsFourteenDigitData() {
  auto DS = std::make_unique<TqxDataSet>("D");
  DS->GetStruct().AddNumeric("x", "", 20, 8);
  DS->GetStruct().AddNumeric("y", "", 20, 8);
  DS->SetRowCount(25);
  for (int I = 1; I <= 25; ++I) {
    DS->Set(I, 1, 12345678901200.0 + 10.0 * I);
    DS->Set(I, 2, (I * 7) % 11);
  }
  return DS;
}

std::unique_ptr<TqxChartDocument> ChartReadsFourteenDigitScatter() {
  auto DS = ChartReadsFourteenDigitData();
  TFunctions None;
  auto Docs = BuildDataSetCharts(1, {"x", {"y"}, "", ""}, {}, "", *DS, None, {});
  return Docs.size() == 1 ? std::move(Docs[0]) : nullptr;
}

}  // namespace

// Every wizard kind on the example class scaled to 11 and 15 digits, the builders' charts of long
// values and the scatter of 14-digit values, wherever their windows go.
TEST_F(ChartReadsWherever, EveryKindOfLongValues) {
  TFunctions Functions;
  Functions.Add("2*x", 0, 1, 0.25);
  const std::vector<TqxChartKindInputs> In = WizardTurmaInputs();
  auto DS = ChartReadsLongTurma();
  ASSERT_TRUE(DS);
  for (int Kind = 0; Kind < qxChartKindCount; ++Kind) {
    auto Docs = BuildDataSetCharts(Kind, In[static_cast<std::size_t>(Kind)], {}, "", *DS, Functions, {"2*x"});
    ASSERT_EQ(Docs.size(), 1u) << Kind;
    Check(std::string("Gráfico ") + ChartKind(Kind).Item + " (valores longos)", std::move(Docs[0]));
  }
  for (auto& C : ChartReadsLongCases()) Check(C.Name, std::move(C.Doc));
  Check("dispersão de 14 dígitos", ChartReadsFourteenDigitScatter());
}

// The chart wizard's scatter of x (14 digits) against y, made with "Concluir" and moved into the
// main window by "Fechar": labels whole there (none cut to "123456789012..."), each of its 14
// digits, within the data's span.
TEST_F(ChartReadsWherever, FourteenDigitsStayWholeInTheMainWindow) {
  auto DS = ChartReadsFourteenDigitData();
  TfoDataSet_Graficos Wizard(DS.get());
  Wizard.setWindowModality(Qt::ApplicationModal);   // as its action shows it
  Wizard.show();
  Wizard.Btn_AvancarClick();
  Wizard.SetKind(1);   // "de Dispersão bivariado"
  using TAdd = void (TfoDataSet_Graficos::*)();
  for (const auto& [Column, Add] : {std::pair<const char*, TAdd>{"x", &TfoDataSet_Graficos::AddToX},
                                    std::pair<const char*, TAdd>{"y", &TfoDataSet_Graficos::AddToY}}) {
    Wizard.lbVariaveis2->clearSelection();
    for (int I = 0; I < Wizard.lbVariaveis2->count(); ++I)
      Wizard.lbVariaveis2->item(I)->setSelected(Wizard.lbVariaveis2->item(I)->text() == Column);
    (Wizard.*Add)();
  }
  ASSERT_TRUE(Wizard.Btn_Avancar->isEnabled());
  QTest::mouseClick(Wizard.Btn_Avancar, Qt::LeftButton);   // "Conclui&r"
  ASSERT_EQ(App->ChartFolder->childCount(), 1);
  auto* Node = dynamic_cast<TChartNode*>(NodeOf(App->ChartFolder->child(0)));
  ASSERT_NE(Node, nullptr);
  QPointer<TfoChart> W = Node->Window();
  ASSERT_FALSE(W.isNull());
  EXPECT_TRUE(W->isWindow());   // floated in front of the wizard
  SettleChartLayouts();
  QTest::mouseClick(Wizard.Btn_Cancela, Qt::LeftButton);   // "F&echar"
  SettleChartLayouts();
  ASSERT_FALSE(W.isNull());
  ASSERT_TRUE(InMainWindowArea(W, Window()));
  const std::vector<TAxisTickLabels> Axes = AxisTickLabels(*W->View().chart());
  ASSERT_FALSE(Axes.empty());
  const TAxisTickLabels& Bottom = Axes.front();
  ASSERT_EQ(Bottom.Axis.rfind("eixo inferior", 0), 0u) << Bottom.Axis;
  EXPECT_FALSE(Bottom.Truncated) << ::testing::PrintToString(Bottom.Texts);
  ASSERT_GE(Bottom.Texts.size(), 2u);
  for (const std::string& T : Bottom.Texts) {
    EXPECT_EQ(T.size(), 14u) << T;
    double V = 0;
    ASSERT_TRUE(TryParseFloat(T, V)) << T;
    // By hand: the data run from 12345678901210 to 12345678901450.
    EXPECT_GE(V, 12345678901200.0) << T;
    EXPECT_LE(V, 12345678901460.0) << T;
  }
}

// ---- Chart titles ---------------------------------------------------------------------------------

// A chart's title breaks between words as the axis titles do, up to three lines (more where it has
// more of its own), in the window at its default size and in the image of its block: whole where
// that holds it; where a word is longer than the chart, or the words need more than three lines,
// cut to "..." with the whole title as the tool tip.
TEST(ChartTitles, BreakBetweenWordsUpToThreeLines) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Title;
    std::size_t LeastLines, MostLines;
    bool Cut;
  };
  std::string Words, Long(160, 'x');
  for (int I = 0; I < 60; ++I) Words += "palavra" + std::to_string(I) + " ";
  const TCase Cases[] = {
      {"curto", {"Gráfico da Distribuição: Normal"}, 1, 1, false},
      {"densidade do usuário",
       {"Função de densidade: Distribuição contínua definida: 0.5*exp(-abs(x-123456789.123456))"}, 2, 3, false},
      {"duas linhas próprias", {"Primeira linha do título", "Segunda linha do título"}, 2, 2, false},
      {"palavra mais longa que o gráfico", {"Título " + Long}, 2, 2, true},
      {"palavras demais para três linhas", {Words}, 3, 3, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Doc = std::make_unique<TqxChartDocument>("t");
    Doc->Chart.Title = C.Title;
    auto& S = Doc->SeriesList.GetSeries(Doc->SeriesList.AddLineSeries("l", clBlue));
    for (int I = 0; I <= 10; ++I) AddXY(S, I, I * I);
    std::string Whole;
    for (const std::string& L : C.Title) Whole += (Whole.empty() ? "" : "\n") + L;
    TfoChart W(std::move(Doc));
    W.show();
    SettleChartLayouts();
    const auto Expect = [&](const QChart& Chart, const char* Where) {
      const TChartTitleShown T = ChartTitleShown(Chart, C.Title);
      ASSERT_TRUE(T.Found) << Where;
      EXPECT_GE(T.Lines.size(), C.LeastLines) << Where << ": " << ::testing::PrintToString(T.Lines);
      EXPECT_LE(T.Lines.size(), C.MostLines) << Where << ": " << ::testing::PrintToString(T.Lines);
      EXPECT_EQ(T.Cut, C.Cut) << Where << ": " << ::testing::PrintToString(T.Lines);
      if (!C.Cut) {
        std::string Shown;
        for (const std::string& L : T.Lines) Shown += (Shown.empty() ? "" : " ") + L;
        EXPECT_EQ(QString::fromStdString(Shown).simplified(), QString::fromStdString(Whole).simplified()) << Where;
      }
      EXPECT_EQ(T.ToolTip, C.Cut ? Whole : std::string()) << Where;
      for (const std::string& F : ChartTitleFaults(Chart, C.Title)) ADD_FAILURE() << Where << ": " << F;
    };
    Expect(*W.View().chart(), "janela");
    BlockImageFaults(W.Document(), [&Expect](const QChart& Chart) {
      Expect(Chart, "imagem do bloco");
      return std::vector<std::string>{};
    });
  }
}
