// The chart and sheet libraries driven by scripts, then checked on the chart model and the sheet
// the windows hold. Expected values are hand derivations from the scripts (colours: Windows
// $00BBGGRR, so 255 is pure red; "#.##" shows at most two decimals, rounded to the nearest).
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTextDocument>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>
#include <string>
#include <vector>

#include "../fixtures/AxisTickLabels.h"
#include "../fixtures/SettledCharts.h"
#include "../fixtures/ShownBars.h"
#include "CorpusRunner.h"
#include "Lib_Chart.h"
#include "Lib_File.h"
#include "Lib_Listas.h"
#include "Lib_Math.h"
#include "Lib_Sheet.h"
#include "Lib_String.h"
#include "Lib_StringList.h"
#include "Lib_System.h"
#include "Lib_qxMatrix.h"
#include "Lib_qxVec.h"
#include "MessageManager.h"
#include "qxSheetView.h"
#include "StringList.h"
#include "foChart.h"
#include "psPascalScript.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxPrompts.h"
#include "qxScriptWindows.h"
#include "qxWorkbookFiles.h"

namespace fs = std::filesystem;

namespace {

// One script run whose objects stay alive for the checks: Error holds the run-time (or compile)
// message, empty when the script ran through.
class psChartSheet : public ::testing::Test {
protected:
  // Google Test builds a new fixture for each test, so every test starts with its own script
  // engine. Inside one test, repeated calls of Run share this engine and only replace its source.
  psCORE::TPascalScript PS;
  std::string Error;
  // Scratch directory of the test. The process id in its name keeps test programs running at the
  // same time from deleting each other's files; tests of one process reuse the name in turn, since
  // SetUp creates it and TearDown removes it.
  fs::path Dir;

  // The application comes first because Qt widgets need a QApplication, and the libraries are
  // registered before a script is compiled, since Run only sets the source, compiles and runs.
  void SetUp() override {
    ScriptCorpus::CorpusApplication();
    // The braced list makes R one deduced type, so a registration function added here must have
    // the same signature as the others.
    for (auto R : {RegisterSystemLibrary, RegisterMathLibrary, RegisterStringLibrary, RegisterStringListClass,
                   RegisterListsLibrary, RegisterFileLibrary, RegisterVectorLibrary, RegisterMatrixLibrary,
                   RegisterChartLibrary, RegisterSheetLibrary})
      PS.RegisterLibrary(R);
    Dir = fs::temp_directory_path() / ("qx_chartsheet_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  // Runs before the fixture's members are destroyed, so the windows go while the engine that made
  // their handles still exists.
  void TearDown() override {
    FreeScriptWindows();
    // No event loop runs here, so objects given to deleteLater would stay alive into the next test
    // unless their deferred deletes are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook is static state of TPlanilha. The printing test stores a lambda there that refers
    // to its own locals and to this fixture, so it must not outlive the test.
    TPlanilha::PrintHook() = nullptr;
    // With an error code remove_all reports a failure instead of throwing, so a file that can't be
    // deleted doesn't fail the test.
    std::error_code EC;
    fs::remove_all(Dir, EC);
  }
  // Returns false for a compile error as well as for an exception during the run, and Error tells
  // them apart only by its text. A failed compile gives its first message, or "?" when the list is
  // empty, so Error is not left blank in that case.
  bool Run(const std::string& Source) {
    std::vector<std::string> Lines;
    std::istringstream In(Source);
    // The scanner takes a list of lines, so the source is cut at each line feed; a last line
    // without one, such as "END.", is still added.
    for (std::string L; std::getline(In, L);) Lines.push_back(L);
    PS.Scanner().SetSource(Lines);
    Error.clear();
    try {
      if (!PS.Compile()) {
        Error = PS.Errors.empty() ? "?" : PS.Errors.front();
        return false;
      }
      PS.Run();
    } catch (const std::exception& E) {
      Error = E.what();
      return false;
    }
    return true;
  }
  // The result of FindVariable is used unchecked, so Name must be a variable that the script last
  // given to Run declares.
  std::uint32_t Handle(const char* Name) { return PS.GlobalScope().FindVariable(Name)->Handle(); }
  // Script numbers are read as double whether declared INTEGER or REAL, which is why the tests
  // compare counts such as n through Num. A variable holding something else makes std::get throw.
  double Num(const char* Name) { return std::get<double>(PS.GlobalScope().FindVariable(Name)->Value); }
  std::string Text(const char* Name) { return std::get<std::string>(PS.GlobalScope().FindVariable(Name)->Value); }
  // Cast checks the handle against the class description of T and throws when the handle has
  // ended, so the static_cast only follows a successful check. The pointer is borrowed: it is good
  // only while the script's object lives.
  template <class T> T* Obj(const char* Name) {
    return static_cast<T*>(ObjectHandles::Cast(Handle(Name), TScriptClassOf<T>::Desc()));
  }
  // The result is also pasted into script string literals, so a path holding a single quote would
  // end the literal early.
  std::string P(const char* File) const { return (Dir / File).string(); }
};

// ---- Charts --------------------------------------------------------------------------------

TEST_F(psChartSheet, LineSeriesFromVectorHasANullPointAndTheWindowShows) {
  // Vector elements count from 1 and chart points from 0, so the -1.0E16 put in element 2 has to
  // turn up as point 1. It marks a missing value: the point is kept as null instead of being
  // dropped, and Count is still 3.
  ASSERT_TRUE(Run("VAR f, s, v: OBJECT; n: INTEGER;\n"
                  "BEGIN\n"
                  "  v := CREATEOBJECT(TqxDFVec, 3);\n"
                  "  v.Set(1, 1); v.Set(2, 0 - 1.0E16); v.Set(3, 3);\n"
                  "  f := CREATEOBJECT(TfoChart);\n"
                  "  s := f.Series.AddLineSerieEx('a', 255, v);\n"
                  "  n := s.Count;\n"
                  "  f.Show\n"
                  "END."))
      << Error;
  EXPECT_EQ(Num("n"), 3);
  TfoChart* F = Obj<TfoChart>("f");
  const TqxChartSeries& S = F->Chart().Series.at(0);
  ASSERT_EQ(S.Points.size(), 3u);
  EXPECT_FALSE(S.IsNull(0));
  EXPECT_TRUE(S.IsNull(1));
  EXPECT_EQ(S.Points[2].Y, 3);
  EXPECT_EQ(S.Color, 255);
  // Show has to give a visible top-level window at the default size, with nothing in the script
  // setting that size.
  EXPECT_TRUE(F->isVisible());
  EXPECT_TRUE(F->isWindow());
  EXPECT_EQ(F->size(), QSize(500, 400));
}

// A script's charts (lines, points and bars of ordinary values and of 11 to 15 digits, a
// logarithmic axis) shown as windows of their own at their default size and narrowed to 380
// pixels: no label cut or running into another, no title cut while its first word fits, in the
// window and in the image of the block it writes.
TEST_F(psChartSheet, ChartsReadAtTheirSizes) {
  // Each body strains the labels differently. The point chart runs to x = 20 * 12345678901 =
  // 246913578020 and y = 964219753086420; the bars reach 12 * 81234567890123 = 974814814681476;
  // the last line climbs from 1 to 1E14, a factor of ten per point, on a logarithmic axis.
  const char* Scripts[] = {
      "f := CREATEOBJECT(TfoChart); s := f.Series.AddLineSerie('a', 255);\n"
      "FOR i := 1 TO 20 DO s.AddXY(i, i * i, '', 255);\n",
      "f := CREATEOBJECT(TfoChart); s := f.Series.AddPointSerie('a', 255);\n"
      "FOR i := 1 TO 20 DO s.AddXY(i * 12345678901.0, 100000000000000.0 + i * 43210987654321.0, '', 255);\n"
      "f.Chart.BottonAxis.setTitle('Média Estimada'); f.Chart.LeftAxis.setTitle('Valores Observados');\n",
      "f := CREATEOBJECT(TfoChart); s := f.Series.AddBarSerie('b', 255, 0, 1);\n"
      "FOR i := 1 TO 12 DO s.AddXY(i, i * 81234567890123.0, '', 255);\n",
      "f := CREATEOBJECT(TfoChart); s := f.Series.AddLineSerie('a', 255);\n"
      "v := 1; FOR i := 0 TO 14 DO BEGIN s.AddXY(i, v, '', 255); v := v * 10 END;\n"
      "f.Chart.LeftAxis.setLogarithmic(TRUE);\n",
  };
  for (const char* Body : Scripts) {
    SCOPED_TRACE(Body);
    // The body is placed directly before f.Show, so it must end with a semicolon, and it may use
    // only the variables f, s, i and v declared here.
    ASSERT_TRUE(Run(std::string("VAR f, s: OBJECT; i: INTEGER; v: REAL;\nBEGIN\n") + Body + "f.Show\nEND.")) << Error;
    TfoChart* F = Obj<TfoChart>("f");
    for (const int Width : {500, 380}) {
      SCOPED_TRACE(Width);
      F->resize(Width, 400);
      // Comes after the resize and before the checks, so that the labels are judged at the new
      // width and not at the previous one.
      SettleChartLayouts();
      // An empty list of faults means success. ADD_FAILURE doesn't stop the test, so one run
      // reports every fault of both widths, and the prefix tells the window ("janela") from the
      // block's image ("imagem do bloco").
      for (const std::string& Fault : ChartLabelFaults(*F->View().chart())) ADD_FAILURE() << "janela: " << Fault;
      for (const std::string& Fault : BlockImageLabelFaults(F->Document())) ADD_FAILURE() << "imagem do bloco: " << Fault;
    }
  }
}

// The index that Add returns is what SetXLabel and GetXLabel take, so the label written through i
// must come back through i and leave point j with its own label 'b'.
TEST_F(psChartSheet, PointsTitleAndCaption) {
  ASSERT_TRUE(Run("VAR f, s: OBJECT; i, j, n: INTEGER; c, l: STRING;\n"
                  "BEGIN\n"
                  "  f := CREATEOBJECT(TfoChart);\n"
                  "  s := f.Series.AddLineSerie('a', 255);\n"
                  "  i := s.Add(10); j := s.AddEx(20, 'b', 65280); n := s.Count;\n"
                  "  s.SetXLabel(i, 'x'); l := s.GetXLabel(i);\n"
                  "  f.Chart.Title.Append('T');\n"
                  "  f.setCaption('G'); c := f.getCaption\n"
                  "END."))
      << Error;
  // The two indexes only have to differ here; the checks on Points below fix the order, with the
  // point of Add first and that of AddEx second.
  EXPECT_NE(Num("i"), Num("j"));
  EXPECT_EQ(Num("n"), 2);
  EXPECT_EQ(Text("l"), "x");
  EXPECT_EQ(Text("c"), "G");
  TfoChart* F = Obj<TfoChart>("f");
  EXPECT_EQ(F->Chart().Title, std::vector<std::string>{"T"});
  EXPECT_EQ(F->windowTitle(), "G");
  const TqxChartSeries& S = F->Chart().Series.at(0);
  EXPECT_EQ(S.Points[1].Label, "b");
  EXPECT_EQ(S.Points[1].Color, 65280);     // Windows $0000FF00: green
  EXPECT_EQ(S.Points[0].Color, clDefault); // Add gives the automatic colour
}

// The last two arguments of AddBarSerie are ordinals: 0 has to become qxbsRectangle and 1
// qxmbSide. Scripts reach the bottom axis under the spelling BottonAxis, while the chart model
// calls it BottomAxis.
TEST_F(psChartSheet, BarSeriesAndAxes) {
  ASSERT_TRUE(Run("VAR f, b: OBJECT;\n"
                  "BEGIN\n"
                  "  f := CREATEOBJECT(TfoChart);\n"
                  "  b := f.Series.AddBarSerie('b', 255, 0, 1);\n"
                  "  b.SetBarWidthPercent(50);\n"
                  "  f.Chart.LeftAxis.setLogarithmic(TRUE);\n"
                  "  f.Chart.BottonAxis.setTitle('x');\n"
                  "  f.Chart.SetView3D(FALSE)\n"
                  "END."))
      << Error;
  TfoChart* F = Obj<TfoChart>("f");
  const TqxChartSeries& B = F->Chart().Series.at(0);
  EXPECT_EQ(B.Class, TqxSeriesClass::Bar);
  // A Windows colour has red in its low byte, so 255 = $000000FF turns into 0xFF0000 once
  // converted to RGB order.
  EXPECT_EQ(TColorToRGB(B.Color), 0xFF0000u);  // red
  EXPECT_EQ(B.BarStyle, qxbsRectangle);
  EXPECT_EQ(B.MultiBar, qxmbSide);
  EXPECT_EQ(B.BarWidthPercent, 50);
  EXPECT_TRUE(F->Chart().LeftAxis.Logarithmic);
  EXPECT_EQ(F->Chart().BottomAxis.Title, "x");
  EXPECT_FALSE(F->Chart().View3D);
}

// A script's bars show the colours its points were given (blue here: $00FF0000), the others
// the series' red.
TEST_F(psChartSheet, BarsShowTheirPointsColours) {
  ASSERT_TRUE(Run("VAR f, b: OBJECT; i: INTEGER;\n"
                  "BEGIN\n"
                  "  f := CREATEOBJECT(TfoChart);\n"
                  "  b := f.Series.AddBarSerie('b', 255, 0, 1);\n"
                  "  i := b.Add(3); i := b.AddEx(5, 'azul', 16711680); i := b.Add(4);\n"
                  "  f.Show\n"
                  "END."))
      << Error;
  TfoChart* F = Obj<TfoChart>("f");
  // Colours are listed in point order. The two points made by Add carry no colour of their own and
  // fall back on the series' 255, so only the middle bar is blue.
  EXPECT_EQ(ShownBarColours(F->View()), (std::vector<std::string>{"#ff0000", "#0000ff", "#ff0000"}));
}

TEST_F(psChartSheet, BadArgumentsStopTheScriptAndChangeNothing) {
  // 256 is the first value that no longer fits a byte. The nil vector is made by creating one and
  // freeing it: the expected message is the one for a vector without content, not the one for an
  // ended handle, so FreeObject has to leave v empty.
  struct Case {
    const char* Body;
    const char* Message;  // start of the run-time error
  };
  // Style and multi-bar are bytes; nil vector; point index past a 3-point series (0..2).
  const Case Cases[] = {
      {"b := f.Series.AddBarSerie('b', 255, 256, 1)", "Valor fora dos limites"},
      {"b := f.Series.AddBarSerie('b', 255, 0, 256)", "Valor fora dos limites"},
      {"v := CREATEOBJECT(TqxDFVec, 1); FreeObject(v); b := f.Series.AddLineSerieEx('a', 255, v)",
       "Vetor não inicializado"},
      {"v := CREATEOBJECT(TqxDFVec, 1); FreeObject(v); b := f.Series.AddPointSerieEx('a', 255, v)",
       "Vetor não inicializado"},
  };
  for (const Case& C : Cases) {
    // The chart is created before the failing statement, so f still holds a usable window after
    // the run has stopped and can be inspected below.
    ASSERT_FALSE(Run(std::string("VAR f, b, v: OBJECT;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n  ") + C.Body +
                     "\nEND."))
        << C.Body;
    // Searching backwards from position 0 matches only at the start, so this is a prefix test and
    // whatever text follows the message is left open.
    EXPECT_EQ(Error.rfind(C.Message, 0), 0u) << Error;
    // The arguments have to be checked before a series is added; otherwise a refused call would
    // leave an empty series in the chart.
    EXPECT_TRUE(Obj<TfoChart>("f")->Chart().Series.empty()) << C.Body;
  }
  // The series has the points 0 to 2, so index 99 must be refused by name in the message, and no
  // label may change.
  ASSERT_FALSE(Run("VAR f, s: OBJECT; i: INTEGER;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n"
                   "  s := f.Series.AddLineSerie('a', 255);\n  i := s.Add(1); i := s.Add(2); i := s.Add(3);\n"
                   "  s.SetXLabel(99, 'x')\nEND."));
  EXPECT_EQ(Error.rfind("Índice de ponto fora dos limites (99)", 0), 0u) << Error;
  for (const auto& Pt : Obj<TfoChart>("f")->Chart().Series.at(0).Points) EXPECT_EQ(Pt.Label, "");
}

// Methods belong to the series class that the call returned: SetBarWidthPercent exists for bars,
// as the bar test shows, and must be unknown for a line. The message quotes the name in capitals
// whatever the script wrote.
TEST_F(psChartSheet, LineSeriesHasNoBarMethod) {
  EXPECT_FALSE(Run("VAR f: OBJECT;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n"
                   "  f.Series.AddLineSerie('a', 255).SetBarWidthPercent(50)\nEND."));
  EXPECT_NE(Error.find("Método desconhecido: SETBARWIDTHPERCENT"), std::string::npos) << Error;
}

// The chart, its title, its axis and the series are parts of the window that scripts hold by
// separate handles. When the window goes, each of these handles must end too, or a script could
// reach freed memory through it.
TEST_F(psChartSheet, ClosingADestroyingChartEndsEveryHandleUnderIt) {
  ASSERT_TRUE(Run("VAR f, c, t, s, a: OBJECT;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n  c := f.Chart;\n"
                  "  t := c.Title;\n  a := c.LeftAxis;\n  s := f.Series.AddLineSerie('a', 255);\n  f.Show\nEND."))
      << Error;
  TfoChart* F = Obj<TfoChart>("f");
  // Handles are plain numbers, copied while the window lives so that they can still be asked about
  // after it has gone.
  const std::uint32_t Hs[] = {Handle("f"), Handle("c"), Handle("t"), Handle("s"), Handle("a")};
  F->SetDestroyOnClose(true);
  F->close();
  // Delivers the deferred delete of the closed window. From here on F points to a destroyed
  // object, so only the copied handles are used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (std::uint32_t H : Hs) EXPECT_FALSE(ObjectHandles::IsValid(H));
  EXPECT_EQ(ScriptWindowCount(), 0);
}

TEST_F(psChartSheet, ClosingAKeptChartOnlyHidesIt) {
  ASSERT_TRUE(Run("VAR f: OBJECT;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n  f.Show\nEND.")) << Error;
  TfoChart* F = Obj<TfoChart>("f");
  F->SetDestroyOnClose(false);
  F->close();
  // Same delivery as in the destroying case: if closing had queued a delete, it would happen here
  // and the next check would notice it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // ASSERT rather than EXPECT, because the line after it uses F, which is valid only if the window
  // survived.
  ASSERT_TRUE(ObjectHandles::IsValid(Handle("f")));
  EXPECT_FALSE(F->isVisible());
}

// Ownership decides what FreeObject accepts: the chart and its title belong to the window and are
// refused, while the window the script itself created can be freed, even when shown.
TEST_F(psChartSheet, FreeingBorrowedChartObjectsIsRefusedAndFreeingTheWindowClosesIt) {
  for (const char* Body : {"FreeObject(f.Chart)", "FreeObject(f.Chart.Title)"}) {
    ASSERT_FALSE(Run(std::string("VAR f: OBJECT;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n  ") + Body + "\nEND."));
    EXPECT_EQ(Error.rfind("O objeto não pertence ao script", 0), 0u) << Error;
  }
  // The two stopped scripts left their charts behind. They are freed first so that the count of 0
  // at the end speaks only for the window released by FreeObject.
  FreeScriptWindows();
  ASSERT_TRUE(Run("VAR f: OBJECT; ok: BOOLEAN;\nBEGIN\n  f := CREATEOBJECT(TfoChart);\n  f.Show;\n"
                  "  FreeObject(f)\nEND."))
      << Error;
  EXPECT_EQ(ScriptWindowCount(), 0);
}

// ---- Sheets --------------------------------------------------------------------------------

TEST_F(psChartSheet, SheetWritesAndReadsBack) {
  // Three views of one cell are compared: the shown text is rounded to two decimals, while the
  // number and the entry keep 3.14159.
  ASSERT_TRUE(Run("VAR s, v, a, b, c: OBJECT; t1, t2, e: STRING; x: REAL; n, la, lb, lc: INTEGER;\n"
                  "BEGIN\n"
                  "  s := CREATEOBJECT(TPlanilha);\n"
                  "  s.WriteFloat(1, 1, 3.14159); t1 := s.GetText(1, 1); x := s.GetFloat(1, 1); e := s.GetEntry(1, 1);\n"
                  "  s.WriteFloat(1, 2, 2.5); t2 := s.GetText(1, 2);\n"
                  "  s.Write(6, 2, 'antes');\n"
                  "  v := CREATEOBJECT(TqxDFVec, 3); v.Set(1, 1); v.Set(2, 0 - 1.0E16); v.Set(3, 3);\n"
                  "  s.WriteVecInCol(v, 2, 5);\n"
                  "  a := s.ColToVec(1, 3, 2); la := a.GetLen;\n"
                  "  s.WriteFloat(2, 4, 7); s.WriteFloat(3, 4, 8); s.WriteFloat(4, 4, 9);\n"
                  "  b := s.ColToVec2(4, 2); lb := b.GetLen;\n"
                  "  c := s.RowToVec2(1, 1); lc := c.GetLen;\n"
                  "  s.SetNRows(50); n := s.GetNRows\n"
                  "END."))
      << Error;
  EXPECT_EQ(Text("t1"), "3.14");
  EXPECT_EQ(Num("x"), 3.14159);
  EXPECT_EQ(Text("e"), "3.14159");
  EXPECT_EQ(Text("t2"), "2.5");
  // WriteVecInCol takes the column before the row, so (v, 2, 5) fills column 2 from row 5:
  // elements 1 to 3 belong to rows 5, 6 and 7. Element 2 is the missing value, and its row keeps
  // the text written earlier.
  TPlanilha* S = Obj<TPlanilha>("s");
  EXPECT_EQ(S->GetNumber(5, 2), 1);
  EXPECT_EQ(S->GetText(6, 2), "antes");  // the missing element left row 6 alone
  EXPECT_EQ(S->GetNumber(7, 2), 3);
  // ColToVec(1, 3, 2) asks for rows 3 to 2 of column 1, that is 2 - 3 + 1 = 0 elements, which is a
  // valid empty vector.
  EXPECT_EQ(Num("la"), 0);
  // ColToVec2(4, 2) is given no last row: it starts at row 2 of column 4 and ends with the last
  // filled one, so rows 2 to 4 give 3 elements.
  EXPECT_EQ(Num("lb"), 3);
  EXPECT_EQ(Num("lc"), 2);  // row 1 holds columns 1 and 2
  EXPECT_EQ(Num("n"), 50);
  // One row further apart, the length would be 2 - 4 + 1 = -1, and this must stop the script
  // instead of giving an empty vector.
  ASSERT_FALSE(Run("VAR s, a: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  a := s.ColToVec(1, 4, 2)\nEND."));
  EXPECT_EQ(Error.rfind("Falta de memória ao alocar o Vetor ", 0), 0u) << Error;
}

TEST_F(psChartSheet, NumbersRoundTripExactlyThroughTheCells) {
  // Doubles whose shortest texts need 17 significant digits.
  const double Values[] = {0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0 * 1e-300, 1.7976931348623157e308};
  // The script only creates the sheet. The values are written from C++, so the script language's
  // own number parsing has no part in the result.
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha)\nEND.")) << Error;
  TPlanilha* S = Obj<TPlanilha>("s");
  int R = 1;
  for (double V : Values) {
    S->WriteNumber(R, 1, 2, V);
    // Compared without tolerance on purpose: a number read back from the rounded cell text would
    // differ. The tiny value would become 0 that way, and the largest double would overflow if its
    // text were rounded up.
    EXPECT_EQ(S->GetNumber(R, 1), V);
    double Back = 0;
    EXPECT_TRUE(TryParseFloat(S->GetEntry(R, 1), Back));
    EXPECT_EQ(Back, V);
    ++R;
  }
}

// Format names are accepted in mixed case. 'xls' writes a workbook under the name q.xlsx instead
// of q.xls, while the unknown 'ABC' writes a workbook too but keeps the given name a.abc.
TEST_F(psChartSheet, TextAndWorkbookFilesRoundTrip) {
  const std::string T = P("t.txt"), Q = P("q.xls"), A = P("a.abc");
  const std::string Src = "VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n"
                          "  s.Write(1, 1, 'nome'); s.WriteFloat(1, 2, 2.5); s.WriteFloat(2, 1, 0.25);\n"
                          "  s.Write(2, 2, 'ação');\n"
                          "  s.SaveToFile('" + T + "', 'Txt');\n  s.SaveToFile('" + Q + "', 'xls');\n"
                          "  s.SaveToFile('" + A + "', 'ABC')\nEND.";
  ASSERT_TRUE(Run(Src)) << Error;
  // Opened as binary so that the CR LF line ends and the UTF-8 bytes of "ação" are compared
  // exactly as written.
  std::ifstream In(T, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // "#.##" shows no leading zero: 0.25 is ".25".
  EXPECT_EQ(Bytes, "nome\t2.5\r\n.25\tação\r\n");
  TPlanilha* S = Obj<TPlanilha>("s");
  // The sheet remembers the file saved last, which is the third one.
  EXPECT_EQ(S->FileName(), A);
  EXPECT_TRUE(fs::exists(P("q.xlsx")));
  EXPECT_FALSE(fs::exists(Q));
  for (const std::string& F : {T, P("q.xlsx"), A}) {
    // Cleared before each load, so the values checked can only come from the file just read and
    // not from the script or the previous round.
    S->Clear();
    S->LoadFromFile(F);
    EXPECT_EQ(S->GetText(1, 1), "nome") << F;
    EXPECT_EQ(S->GetNumber(1, 2), 2.5) << F;
    EXPECT_EQ(S->GetNumber(2, 1), 0.25) << F;
    EXPECT_EQ(S->GetText(2, 2), "ação") << F;
  }
  // The sheet XML of the workbook, read with unzip rather than our reader: 2.5 and 0.25 as numbers.
  QProcess Unzip;
  // Reading a.abc also proves that it is a zip package with a worksheet part, whatever its
  // extension says. The checks before this point have already run if the test ends up skipped.
  Unzip.start("unzip", {"-p", QString::fromStdString(A), "xl/worksheets/sheet1.xml"});
  if (Unzip.waitForFinished(20000) && Unzip.exitCode() == 0) {
    const std::string Xml = Unzip.readAllStandardOutput().toStdString();
    EXPECT_NE(Xml.find("<v>2.5</v>"), std::string::npos) << Xml;
    EXPECT_NE(Xml.find("<v>0.25</v>"), std::string::npos) << Xml;
  } else {
    GTEST_SKIP() << "unzip not available";
  }
}

TEST_F(psChartSheet, UnreadableFilesStopTheScriptAndKeepTheCells) {
  // A truncated workbook of each kind and a file that does not exist.
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.Write(1, 1, 'fica');\n"
                  "  s.SaveToFile('" + P("w.xlsx") + "', 'XLSX')\nEND."))
      << Error;
  // Keeps the first half of the bytes. A zip package has its directory at the end, so the cut xlsx
  // loses it. The copy goes to the scratch directory, which leaves the fixture file untouched.
  auto Truncate = [](const fs::path& From, const std::string& To) {
    std::ifstream In(From, std::ios::binary);
    std::string B((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::ofstream(To, std::ios::binary) << B.substr(0, B.size() / 2);
  };
  Truncate(P("w.xlsx"), P("cut.xlsx"));
  Truncate(fs::path(QX_FIXTURES_DIR) / "workbook" / "livro.xls", P("cut.xls"));
  // Each round builds a new sheet holding 'fica', so a load that emptied the cells before finding
  // the file unreadable would be caught. The message must name the file as well.
  for (const std::string& F : {P("cut.xlsx"), P("cut.xls"), P("nada.txt")}) {
    ASSERT_FALSE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.Write(1, 1, 'fica');\n"
                     "  s.LoadFromFile('" + F + "')\nEND."));
    EXPECT_NE(Error.find(F), std::string::npos) << Error;
    EXPECT_EQ(Obj<TPlanilha>("s")->GetText(1, 1), "fica");
  }
}

// No expected values are written out: each cell of the data layer's reader is looked up in the
// sheet, so the fixture can change without touching this test.
TEST_F(psChartSheet, OldWorkbookFixtureLoadsWithNumbers) {
  const std::string F = (fs::path(QX_FIXTURES_DIR) / "workbook" / "livro.xls").string();
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.LoadFromFile('" + F + "')\nEND."))
      << Error;
  // The reference: the same file through the workbook reader of the data layer.
  auto Book = LoadWorkbookFile(F);
  const TqxWorksheet& Ref = Book->Sheet(0);
  TPlanilha* S = Obj<TPlanilha>("s");
  // Without this the loop below would pass without checking anything if the reference reader
  // returned no cells.
  ASSERT_FALSE(Ref.Cells().empty());
  for (const auto& [Key, Cell] : Ref.Cells()) {
    // The worksheet's keys count from 0 and the sheet's rows and columns from 1, so the key (0, 0)
    // is read as cell (1, 1).
    if (Cell.IsNumber) EXPECT_EQ(S->GetNumber(Key.first + 1, Key.second + 1), Cell.Number);
    else EXPECT_EQ(S->GetText(Key.first + 1, Key.second + 1), Cell.Text);
  }
}

TEST_F(psChartSheet, FontsAndTheirRange) {
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.Write(1, 1, 'x');\n"
                  "  s.SetCellFont(1, 1, 'Arial', 12, 255, TRUE, FALSE, FALSE)\nEND."))
      << Error;
  TPlanilha* S = Obj<TPlanilha>("s");
  // Find counts from 0, so this is the cell that the script calls (1, 1).
  const TqxCell* C = S->Form->Sheet().Find(0, 0);
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->Style.Bold);
  EXPECT_FALSE(C->Style.Italic);
  EXPECT_EQ(C->Style.FontSize, 12);
  EXPECT_EQ(C->Style.Color, 0xFF0000u);  // Windows 255 = red
  // The first case has a size out of range and the second a negative colour. Both have to be
  // refused before the cell is touched: the sheet was empty, so Find must still return null
  // instead of a cell created for the style.
  for (const char* Args : {"'Arial', 70000, 0", "'Arial', 12, 0 - 1"}) {
    ASSERT_FALSE(Run(std::string("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.SetCellFont(1, 1, ") +
                     Args + ", TRUE, FALSE, FALSE)\nEND."));
    EXPECT_EQ(Error.rfind("Valor fora dos limites", 0), 0u) << Error;
    EXPECT_EQ(Obj<TPlanilha>("s")->Form->Sheet().Find(0, 0), nullptr);
  }
}

// A key press as the view's event filter (the window) receives it. Sent straight to the filter:
// going through the application would make Qt's primary keyboard, which outlives the test
// program's application object and fails at exit.
void psChartSheetKey(QObject& Window, QWidget& View, int Key, Qt::KeyboardModifiers Mods) {
  // Declared before the event, which keeps a pointer to it, so the device is destroyed last.
  QInputDevice Keyboard(QStringLiteral("teclado"), 1, QInputDevice::DeviceType::Keyboard);
  QKeyEvent E(QEvent::KeyPress, Key, Mods, 0, 0, 0, Key == Qt::Key_C ? "c" : "", false, 1, &Keyboard);
  EXPECT_TRUE(Window.eventFilter(&View, &E));  // taken by the window, never by the view
}

TEST_F(psChartSheet, KeysClipboardAndPrinting) {
  std::vector<bool> Printed;
  // Stands in for the printer: it records who asked and prints the sheet's HTML table to a PDF
  // file, so no dialog or real printer is needed. It captures the locals by reference, which is
  // why TearDown clears it.
  TPlanilha::PrintHook() = [&](TPlanilha& Sheet, bool Interactive) {
    Printed.push_back(Interactive);
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(QString::fromStdString(P("folha.pdf")));
    QTextDocument Doc;
    Doc.setHtml(QString::fromStdString(Sheet.HtmlTable()));
    Doc.print(&Printer);
  };
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.Write(1, 1, 'a');\n"
                  "  s.WriteFloat(1, 2, 1.5);\n  s.Show;\n  s.Print\nEND."))
      << Error;
  TfoPlanilha* F = Obj<TPlanilha>("s")->Form;
  EXPECT_TRUE(F->isVisible());
  EXPECT_EQ(F->pos(), QPoint(100, 100));
  QTableView& V = F->View();
  V.setCurrentIndex(V.model()->index(0, 0));
  // Selects the two cells of the first row, 'a' and 1.5, which is the range the copy below has to
  // take.
  V.selectionModel()->select(QItemSelection(V.model()->index(0, 0), V.model()->index(0, 1)),
                             QItemSelectionModel::ClearAndSelect);
  // A known text is put on the clipboard first, so that Ctrl+Shift+C can be seen to copy nothing
  // although the window takes the key.
  QGuiApplication::clipboard()->setText("antes");
  psChartSheetKey(*F, V, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "antes");
  psChartSheetKey(*F, V, Qt::Key_C, Qt::ControlModifier);
  // Copied cells are separated by tabs and the row ends with a bare line feed, unlike the CR LF of
  // a saved text file.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\t1.5\n");
  F->PrintFromMenu();
  // The script's Print asks without interaction and the menu with it, in that order.
  EXPECT_EQ(Printed, (std::vector<bool>{false, true}));
  EXPECT_TRUE(fs::exists(P("folha.pdf")));
}

// The script's sheet shows its numbers as the other sheets do: whole numbers plain, and in a column
// too narrow for a number the shortest form of it that fits (by hand), not digits cut.
TEST_F(psChartSheet, NumbersShowAsNumbers) {
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.WriteFloatCenter(1, 1, 30);\n"
                  "  s.WriteFloat(2, 1, 12345678901234.5);\n  s.Show\nEND."))
      << Error;
  QTableView& V = Obj<TPlanilha>("s")->Form->View();
  auto* D = dynamic_cast<TqxSheetNumberDelegate*>(V.itemDelegate());
  ASSERT_NE(D, nullptr);
  // Asks the delegate for the text it would draw. The rectangle is fetched anew on each call
  // because the text depends on the column width, which changes between the checks.
  const auto Shown = [&](int Row) {
    const QModelIndex Cell = V.model()->index(Row, 0);
    QStyleOptionViewItem Opt;
    Opt.initFrom(&V);
    Opt.widget = &V;
    Opt.rect = V.visualRect(Cell);
    return D->ShownText(Opt, Cell).toStdString();
  };
  // Columns as wide as a text in the cell's font and what an item view keeps beside it.
  const QFontMetrics Metrics(V.model()->index(1, 0).data(Qt::FontRole).value<QFont>());
  const int Margin = V.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &V) + 1;
  // Room for the full number, the margin on both sides and one spare pixel. The next width is
  // built the same way around the shorter text, so the test doesn't depend on the font installed.
  V.setColumnWidth(0, Metrics.horizontalAdvance("12345678901234.5") + 2 * Margin + 1);
  EXPECT_EQ(Shown(0), "30");
  EXPECT_EQ(Shown(1), "12345678901234.5");
  V.setColumnWidth(0, Metrics.horizontalAdvance("1.2346E13") + 2 * Margin + 1);
  // 12345678901234.5 is 1.23456789...E13; with four decimals, the widest form this column holds,
  // the digits 1.2345|67 round up to 1.2346.
  EXPECT_EQ(Shown(1), "1.2346E13");
}

// A chooser that answers the save dialog with one name.
class psChartSheetChooser : public IqxFileChooser {
public:
  // Answer is set by the test beforehand; the other three keep what the save dialog was asked
  // with, so the test can check it afterwards.
  std::string Answer, Title, Filter, Ext;
  std::vector<std::string> ChooseFilesToOpen(const std::string&, const std::string&, const std::string&) override {
    return {Answer};
  }
  std::optional<std::string> ChooseFileToSave(const std::string& T, const std::string& F, const std::string&,
                                              const std::string& E) override {
    Title = T;
    Filter = F;
    Ext = E;
    return Answer;
  }
};

TEST_F(psChartSheet, MenuSavesAnOldWorkbookNameAsXlsxAndSaysSo) {
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.WriteFloat(1, 1, 4)\nEND.")) << Error;
  psChartSheetChooser Chooser;
  Chooser.Answer = P("dados.xls");
  // The chooser in use is global and this one is a local object, so the previous one is kept and
  // put back before the test can end.
  IqxFileChooser* Old = SetFileChooser(&Chooser);
  TqxRecordingNotifier Notes;
  {
    // The scope limits the recording to the save itself and has ended before the notices are read.
    TqxNotifierScope Scope(Notes);
    Obj<TPlanilha>("s")->Form->SaveFromMenu();
  }
  SetFileChooser(Old);
  EXPECT_EQ(Chooser.Title, "Salvamento");
  EXPECT_EQ(Chooser.Filter, "Texto (*.TXT)|*.TXT|Planilha (*.xlsx)|*.xlsx");
  EXPECT_EQ(Chooser.Ext, "TXT");
  EXPECT_TRUE(fs::exists(P("dados.xlsx")));
  // ASSERT protects the accesses to element 0 below. Exactly one notice is expected, and it must
  // name the .xlsx file actually written, not the .xls name that was chosen.
  ASSERT_EQ(Notes.Notices().size(), 1u);
  EXPECT_EQ(Notes.Notices()[0].Kind, TqxNoticeKind::Info);
  EXPECT_NE(Notes.Notices()[0].Text.find(P("dados.xlsx")), std::string::npos);
}

// Listens to the window manager's messages.
class psChartSheetListener : public IMessageListener {
public:
  // Gathers the first parameter of each message received, which for this test is the address of
  // the removed window as an integer.
  std::vector<std::intptr_t> Removed;
  bool ReceiveMessage(TadvMessage& M) override {
    Removed.push_back(M.GetParam(0));
    return true;
  }
};

TEST_F(psChartSheet, ClosingADestroyingSheetEndsItsHandle) {
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.Show\nEND.")) << Error;
  TfoPlanilha* F = Obj<TPlanilha>("s")->Form;
  // The handle and, below, the window's address are saved as numbers before closing, because
  // neither the sheet nor F may be used after it.
  const std::uint32_t H = Handle("s");
  psChartSheetListener L;
  TMessageManager& M = GetMessageManager();
  const int Id = M.RegisterOrGetMessageId("WINMANAGER_REMOVE");
  M.Subscribe(Id, L);
  const auto Addr = reinterpret_cast<std::intptr_t>(F);
  F->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Done before the ASSERT that follows: a failed ASSERT leaves the test at once, and the message
  // manager would keep a reference to the local listener.
  M.Unsubscribe(Id, L);
  ASSERT_FALSE(L.Removed.empty());
  EXPECT_EQ(L.Removed.front(), Addr);
  EXPECT_FALSE(ObjectHandles::IsValid(H));
  // The script's variable still holds the ended handle.
  TVariable* S = PS.GlobalScope().FindVariable("s");
  // Handles are stored in script variables as doubles. Using one that has ended must raise an
  // exception instead of returning a stale pointer.
  S->Value = static_cast<double>(H);
  EXPECT_THROW(ObjectHandles::Cast(H, TScriptClassOf<TPlanilha>::Desc()), Exception);
}

TEST_F(psChartSheet, ClosingAKeptSheetOnlyHidesIt) {
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  s.Show\nEND.")) << Error;
  TPlanilha* S = Obj<TPlanilha>("s");
  // The action starts checked, so a new sheet is destroyed on closing; triggering it once switches
  // that off.
  S->Form->DestroyAction()->trigger();  // unchecks it
  EXPECT_FALSE(S->Form->DestroyOnClose);
  S->Form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(ObjectHandles::IsValid(Handle("s")));
  EXPECT_FALSE(S->Form->isVisible());
  // Hiding must leave the cells usable, so a script can go on writing to the sheet after the user
  // has closed it.
  S->WriteText(1, 1, "x");
  EXPECT_EQ(S->GetText(1, 1), "x");
}

// The user closes the windows while the script runs (at the first pump after they are shown: a
// long call may pump before); the script then reaches for the sheet, a chart's title list or the
// chart's series.
TEST_F(psChartSheet, ObjectsOfWindowsClosedDuringTheRunStopTheScript) {
  // Plays the user from inside the running script. Sheets are destroyed on closing by default, but
  // a chart is told so explicitly. After the false returned here, the script is expected to go on
  // to its next statement.
  PS.Machine().EventPump = []() {
    for (QWidget* W : QApplication::topLevelWidgets()) {
      // The pump may also run before the Show calls. Closing hidden windows then would end the
      // objects while the script is still collecting t, a and l.
      if (!W->isVisible()) continue;  // only what the user sees can be closed
      if (auto* C = qobject_cast<TfoChart*>(W)) C->SetDestroyOnClose(true);
      W->close();
    }
    // Delivered after the loop, because a delete inside it could leave the list of widgets with
    // pointers to destroyed windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return false;
  };
  // One use for each kind of handle: the sheet itself, the title list, an axis and a series. The
  // last three are parts of the chart window and must end with it.
  const char* Uses[] = {"s.Write(1, 1, 'x')", "t.Append('y')", "a.setTitle('y')", "i := l.Add(1)"};
  for (const char* Use : Uses) {
    // The empty loop of 200 rounds gives the engine occasion to call the pump between Show and the
    // use being tested.
    ASSERT_FALSE(Run(std::string("VAR s, f, t, a, l: OBJECT; i: INTEGER;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n") +
                     "  f := CREATEOBJECT(TfoChart); t := f.Chart.Title; a := f.Chart.LeftAxis;\n"
                     "  l := f.Series.AddLineSerie('a', 255);\n  s.Show; f.Show;\n"
                     "  FOR i := 1 TO 200 DO BEGIN END;\n  " + Use + "\nEND."))
        << Use;
    EXPECT_EQ(Error.rfind("Objeto inválido ou já liberado", 0), 0u) << Error;
    EXPECT_EQ(ScriptWindowCount(), 0);
  }
}

TEST_F(psChartSheet, SheetWindowMenuAndSize) {
  ASSERT_TRUE(Run("VAR s, f: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha);\n  f := CREATEOBJECT(TfoChart)\nEND."))
      << Error;
  TfoPlanilha* F = Obj<TPlanilha>("s")->Form;
  EXPECT_FALSE(F->isVisible());  // hidden until Show
  EXPECT_EQ(F->windowTitle(), " Planilha");
  QStringList Texts;
  // Separators have no text of their own, so they are shown as "-" and their places are compared
  // along with the captions.
  for (QAction* A : F->Menu().actions()) Texts << (A->isSeparator() ? QString("-") : A->text());
  EXPECT_EQ(Texts, QStringList({"&Copiar", "C&olar", "&Recortar", "-", "&Abrir ...", "&Salvar ...", "-",
                                "&Destruir Planilha ao Fechar", "Sempre no &Topo", "-", "&Imprimir ..."}));
  EXPECT_TRUE(F->DestroyAction()->isChecked());
  F->TopAction()->trigger();
  EXPECT_TRUE(F->windowFlags() & Qt::WindowStaysOnTopHint);
  // Both windows fit a 1280 x 720 screen.
  for (QWidget* W : {static_cast<QWidget*>(F), static_cast<QWidget*>(Obj<TfoChart>("f"))}) {
    EXPECT_LE(W->frameGeometry().width(), 1280);
    EXPECT_LE(W->frameGeometry().height(), 720);
  }
}

TEST_F(psChartSheet, MenuOpensThroughTheChooser) {
  ASSERT_TRUE(Run("VAR s: OBJECT;\nBEGIN\n  s := CREATEOBJECT(TPlanilha)\nEND.")) << Error;
  // The second row ends with a tab, so its second field exists but is empty. The CR has to be
  // dropped with the line end, or cell (1, 2) would read "x" plus a stray character.
  std::ofstream(P("in.txt"), std::ios::binary) << "1.5\tx\r\n-2\t\r\n";
  psChartSheetChooser Chooser;
  Chooser.Answer = P("in.txt");
  IqxFileChooser* Old = SetFileChooser(&Chooser);
  TPlanilha* S = Obj<TPlanilha>("s");
  S->Form->OpenFromMenu();
  SetFileChooser(Old);
  // Fields that read as numbers must arrive as numbers, including the negative one, while 'x'
  // stays text.
  EXPECT_EQ(S->GetNumber(1, 1), 1.5);
  EXPECT_EQ(S->GetText(1, 2), "x");
  EXPECT_EQ(S->GetNumber(2, 1), -2);
  EXPECT_EQ(S->GetText(2, 2), "");
}

}  // namespace
