/*
 * Registers the script classes that open chart windows and draw on them, and turns each script
 * call into a change or a read of the window's chart model. Creating a window also creates a
 * LibChartSide for it, kept in one map keyed by the window. Later calls find that entry, hand out
 * borrowed handles to the objects in it, and run on the model through the wrappers' Axis() and
 * Series(). Handlers that change the model directly then invalidate the window so it is drawn
 * again. The window's own handle must be stored in the entry before any other handle is made,
 * since it is their direct or indirect owner. The entry is erased when the window is destroyed.
 */
#include "Lib_Chart.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "Lib_qxVec.h"
#include "StringList.h"
#include "foChart.h"
#include "qxChartModel.h"
#include "qxExceptions.h"
#include "qxScriptWindows.h"
#include "qxSeriesList.h"
#include "psLibTable.h"

// Picks the axis anew at each call, so the wrapper holds only the window and a number. Which 3
// gives TopAxis, while 0 and any number outside 1..3 give BottomAxis. The result refers into the
// window's chart and must not outlive it.
TqxChartAxis& TChartAxis::Axis() const {
  TqxChartModel& M = Form->Chart();
  switch (Which) {
    case 1: return M.LeftAxis;
    case 2: return M.RightAxis;
    case 3: return M.TopAxis;
    default: return M.BottomAxis;
  }
}

// Finds the series by position at each call instead of keeping a reference to it, as the chart's
// list can grow or shrink between calls. With two series, Index 0 and 1 are accepted and 2 throws.
// Use the result at once and don't store it.
TqxChartSeries& TChartSeries::Series() const {
  auto& All = Form->Chart().Series;
  // The user may remove series from the window's own menu while the script holds one.
  if (Index < 0 || Index >= static_cast<int>(All.size())) throw Exception("A série não existe mais no gráfico");
  return All[static_cast<std::size_t>(Index)];
}

namespace {

const char* const LibChartCategory = "Gráficos (TChart)";

// What scripts hold of one window besides the window itself: the objects their borrowed handles
// point at, and those handles (made once, handed out again). It goes with the window.
struct LibChartSide {
  // Zero until CreateObject has registered the window. It is the owner given to the chart, series
  // list and series handles, so they end with the window.
  std::uint32_t FormHandle = 0;
  // Handles hold the address of this member and of Axes and Title, so a LibChartSide must stay
  // where it was allocated.
  TChart Chart;
  // The position in the array equals the Which of the axis stored there.
  TChartAxis Axes[4];
  // The lines a script edits. Its OnChange, set in LibChartNewForm, copies them to the chart's
  // title.
  TStringList Title;
  // Each wrapper has its own allocation, because handles point at it and growth of the vector
  // would otherwise move it. Wrappers are added for new series and released together with the
  // window's entry.
  std::vector<std::unique_ptr<TChartSeries>> Series;
  // Zero until the object is first asked for; LibChartBorrow fills them in.
  std::uint32_t ChartHandle = 0, SeriesListHandle = 0, TitleHandle = 0, AxisHandles[4] = {0, 0, 0, 0};
};

// The one map shared by all chart windows, built on the first call. Both the lookup by window and
// FormOf's search by series list go through it.
std::map<const TfoChart*, std::unique_ptr<LibChartSide>>& LibChartSides() {
  static std::map<const TfoChart*, std::unique_ptr<LibChartSide>> M;
  return M;
}

// An entry exists from LibChartNewForm until the window's destroyed signal. A window without one
// gets the exception instead of an empty entry, which operator[] would have created.
LibChartSide& LibChartSideOf(TfoChart* Form) {
  auto It = LibChartSides().find(Form);
  if (It == LibChartSides().end()) throw Exception("Objeto inválido ou já liberado");
  return *It->second;
}

// A borrowed handle kept in Slot, made again only when the one there has ended.
template <class T> std::uint32_t LibChartBorrow(std::uint32_t& Slot, T* Obj, std::uint32_t Owner) {
  // Slot is a reference into the window's entry, so the new handle is remembered there: the first
  // call registers Obj and a second returns the same number. Obj and Owner matter only when a
  // handle has to be made.
  if (!ObjectHandles::IsValid(Slot)) Slot = ObjectHandles::RegisterObject<T>(Obj, TObjectOwnership::Borrowed, Owner);
  return Slot;
}

// Builds a window together with its entry in the map. The caller still has to register the window
// and store its FormHandle, without which no borrowed handle has an owner.
TfoChart* LibChartNewForm() {
  auto* Form = new TfoChart(std::make_unique<TqxChartDocument>(std::string()));
  Form->resize(500, 400);
  auto Side = std::make_unique<LibChartSide>();
  Side->Chart.Form = Form;
  // Keeps Which equal to the array position: Axes[1] gets Which 1, which Axis() resolves to
  // LeftAxis.
  for (int I = 0; I < 4; ++I) Side->Axes[I] = TChartAxis{Form, I};
  // S is the plain address, taken before Side is moved into the map. Moving the unique_ptr does
  // not move the object, so the address stays right, and since Title lives in that same object the
  // callback cannot outlive it.
  Side->Title.OnChange = [Form, S = Side.get()]() {
    Form->Chart().Title = S->Title.Strings();
    Form->Invalidate();
  };
  LibChartSides()[Form] = std::move(Side);
  // Runs however the window ends, by FreeObject or by the user. Qt emits destroyed from the
  // QObject destructor, when the TfoChart part is already gone, so Form may serve here only as the
  // map key and must not be dereferenced.
  QObject::connect(Form, &QObject::destroyed, [Form]() { LibChartSides().erase(Form); });
  return Form;
}

// A byte argument (bar style, multi-bar mode): outside 0..255 it never reaches the chart.
int LibChartByte(int V) {
  if (V < 0 || V > 255) throw ERangeError();
  return V;
}

// Wraps a series the chart has just gained, at position Index, in a script object of kind T.
// Unlike the chart or the axes, which reuse their handle, each call makes a new wrapper and a new
// handle, because each call stands for a new series.
template <class T> std::uint32_t LibChartNewSeries(TfoChart* Form, int Index) {
  LibChartSide& Side = LibChartSideOf(Form);
  auto W = std::make_unique<T>();
  W->Form = Form;
  W->Index = Index;
  // Taken before the move, which leaves W null. The object itself stays at the same address, now
  // owned by Side.Series.
  T* P = W.get();
  Side.Series.push_back(std::move(W));
  Form->Invalidate();
  return ObjectHandles::RegisterObject<T>(P, TObjectOwnership::Borrowed, Side.FormHandle);
}

// The vector a series is filled from: nil is refused before any series is made.
TqxVec* LibChartVecParam(TexeStack& S, int Index) {
  // Zero is the nil handle. It is tested on the raw number, before the parameter is resolved to an
  // object.
  if (GetObjectHandleParam(S, Index) == 0) throw Exception("Vetor não inicializado");
  return GetScriptVecParam<TqxVec>(S, Index);
}

// A point index of a series, refused outside 0..Count-1.
std::size_t LibChartPoint(const TqxChartSeries& Series, int Index) {
  // The size is cast to int so that a negative index is compared as negative. With three points
  // 0..2 pass and 3 throws with "(3)" in its text; an empty series refuses every index.
  if (Index < 0 || Index >= static_cast<int>(Series.Points.size()))
    throw ERangeError("Índice de ponto fora dos limites (" + std::to_string(Index) + ")");
  return static_cast<std::size_t>(Index);
}

// Common base of the classes below: it fixes their category and leaves the methods to AddMethods.
// Creatable is true only for the window class, so the other objects are reached through a window
// or what it hands out.
class LibChartClass : public TpsClass {
public:
  LibChartClass(TClassRef Wrapped, TClassRef Parent, const char* Desc, bool Creatable, const TClassList& List)
      : TpsClass(Wrapped, Parent, Desc, LibChartCategory, {}, {}, {}, Creatable, List) {}
};

// Axis I of the call's chart (its handle made once).
template <int I> void LibChartAxisOf(TexeStack& S) {
  LibChartSide& Side = LibChartSideOf(GetSelfObject<TChart>(S)->Form);
  ReturnObject(S, LibChartBorrow(Side.AxisHandles[I], &Side.Axes[I], Side.ChartHandle));
}

// Runs F on the call's axis, then redraws the window's chart.
template <class F> void LibChartAxisChange(TexeStack& S, F Fn) {
  TChartAxis* A = GetSelfObject<TChartAxis>(S);
  // The axis is resolved just before Fn runs on it. If Fn throws, the redraw is skipped.
  Fn(A->Axis());
  A->Form->Invalidate();
}

// The chart object of a window. It holds no state of its own: its handlers write to the window's
// model or hand out the title lines and the axes.
class Tps_Chart : public LibChartClass {
public:
  explicit Tps_Chart(const TClassList& L)
      : LibChartClass(TScriptClassOf<TChart>::Desc(), nullptr, "Encapsula um objeto do tipo TChart", false, L) {}
  void AddMethods() override {
    // Result class shared by the four axis rows. The number in each LibChartAxisOf is both the
    // position in Side.Axes and the value Axis() switches on, so the two must agree:
    // LibChartAxisOf<2> takes Axes[2], whose Which is 2, and reaches RightAxis.
    const TClassRef Axis = TScriptClassOf<TChartAxis>::Desc();
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "SetView3D", .Description = "Liga ou desliga a visualização em 3D", .Params = {pvtBoolean},
         .Handler = [](TexeStack& S) {
           TChart* Ch = GetSelfObject<TChart>(S);
           Ch->Form->Chart().View3D = GetBoolParam(S, 1);
           Ch->Form->Invalidate();
         }},
        {.Name = "Title",
         .Description = "Retorna uma referência a propriedade \"Title\" no qual é um objeto do tipo TStringList",
         .Result = pvtObject, .ResultClass = TScriptClassOf<TStringList>::Desc(),
         .Handler = [](TexeStack& S) {
           TChart* Ch = GetSelfObject<TChart>(S);
           LibChartSide& Side = LibChartSideOf(Ch->Form);
           // The script gets the window's own list, not a copy. Editing it fires OnChange, which
           // updates the chart and redraws it, so this handler has no need to invalidate.
           ReturnObject(S, LibChartBorrow(Side.TitleHandle, &Side.Title, Side.ChartHandle));
         }},
        {.Name = "BottonAxis", .Description = "Retorna um eixo do gráfico", .Result = pvtObject, .ResultClass = Axis,
         .Handler = LibChartAxisOf<0>},
        {.Name = "LeftAxis", .Description = "Retorna um eixo do gráfico", .Result = pvtObject, .ResultClass = Axis,
         .Handler = LibChartAxisOf<1>},
        {.Name = "RightAxis", .Description = "Retorna um eixo do gráfico", .Result = pvtObject, .ResultClass = Axis,
         .Handler = LibChartAxisOf<2>},
        {.Name = "TopAxis", .Description = "Retorna um eixo do gráfico", .Result = pvtObject, .ResultClass = Axis,
         .Handler = LibChartAxisOf<3>},
    };
    AddRoutines(*this, Rows);
  }
};

// The methods of one axis. Each handler reads its argument into a local first and changes the axis
// afterwards through LibChartAxisChange, so a parameter that cannot be read leaves the axis as it
// was.
class Tps_ChartAxis : public LibChartClass {
public:
  explicit Tps_ChartAxis(const TClassList& L)
      : LibChartClass(TScriptClassOf<TChartAxis>::Desc(), nullptr, "Representa um eixo do gráfico", false, L) {}
  void AddMethods() override {
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "setTitle", .Description = "Título do eixo", .Params = {pvtString},
         .Handler = [](TexeStack& S) {
           const std::string T = GetStringParam(S, 1);
           // Capturing by reference is enough, because the lambda runs before LibChartAxisChange
           // returns, while T is still alive.
           LibChartAxisChange(S, [&](TqxChartAxis& A) { A.Title = T; });
         }},
        {.Name = "setLogarithmic", .Description = "Liga ou desliga a escala logarítmica do eixo",
         .Params = {pvtBoolean},
         .Handler = [](TexeStack& S) {
           const bool On = GetBoolParam(S, 1);
           LibChartAxisChange(S, [&](TqxChartAxis& A) { A.Logarithmic = On; });
         }},
        {.Name = "setMaximum", .Description = "Valor máximo do eixo", .Params = {pvtReal},
         .Handler = [](TexeStack& S) {
           const double V = GetRealParam(S, 1);
           LibChartAxisChange(S, [&](TqxChartAxis& A) {
             A.Maximum = V;
             // Setting either limit turns Automatic off, and no method of this class turns it on
             // again. After setMaximum alone, the minimum is the one already stored in the model.
             A.Automatic = false;
           });
         }},
        {.Name = "setMinimum", .Description = "Valor mínimo do eixo", .Params = {pvtReal},
         .Handler = [](TexeStack& S) {
           const double V = GetRealParam(S, 1);
           LibChartAxisChange(S, [&](TqxChartAxis& A) {
             A.Minimum = V;
             A.Automatic = false;
           });
         }},
    };
    AddRoutines(*this, Rows);
  }
};

// The window class, the only one here that a script can create. Chart and Series are the ways from
// it to everything else.
class Tps_ChartForm : public LibChartClass {
public:
  explicit Tps_ChartForm(const TClassList& L)
      : LibChartClass(TScriptClassOf<TfoChart>::Desc(), nullptr, "Encapsula uma janela contendo um gráfico", true, L) {}

  // The order matters: LibChartNewForm puts the entry in the map, registration gives the handle,
  // and FormHandle is stored before the script receives that handle and can ask for anything the
  // window owns.
  std::uint32_t CreateObject(TexeStack&) override {
    TfoChart* Form = LibChartNewForm();
    // The script's: freed by FreeObject, else it stays open after the script; the user may also
    // close it for good, which ends the handle.
    const std::uint32_t H = ObjectHandles::Register(Form, TScriptClassOf<TfoChart>::Desc(),
                                                    TObjectOwnership::ScriptOwned, [](void* P) {
                                                      // Widgets must not be destroyed without a live
                                                      // application object, so once it is gone the window
                                                      // is left alone.
                                                      if (QCoreApplication::instance())
                                                        delete static_cast<TfoChart*>(P);
                                                    });
    LibChartSideOf(Form).FormHandle = H;
    TrackScriptWindow(Form, H);
    return H;
  }

  void AddMethods() override {
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "Show", .Description = "Mostra a janela",
         .Handler = [](TexeStack& S) {
           TfoChart* Form = GetSelfObject<TfoChart>(S);
           Form->show();
           // show() alone does not bring a window that is already visible to the front.
           Form->raise();
         }},
        {.Name = "setBounds", .Description = "Posição e tamanho da janela\rParâmetros: Esquerda, Topo, Largura, Altura",
         .Params = {pvtInteger, pvtInteger, pvtInteger, pvtInteger},
         .Handler = [](TexeStack& S) {
           TfoChart* Form = GetSelfObject<TfoChart>(S);
           // Qt's setGeometry leaves out the window frame, so the position and size are those of
           // the area inside it.
           Form->setGeometry(GetIntParam(S, 1), GetIntParam(S, 2), GetIntParam(S, 3), GetIntParam(S, 4));
         }},
        {.Name = "setCaption", .Description = "Título da janela", .Params = {pvtString},
         .Handler = [](TexeStack& S) { GetSelfObject<TfoChart>(S)->SetCaption(GetStringParam(S, 1)); }},
        {.Name = "Chart", .Description = "Retorna o gráfico da janela", .Result = pvtObject,
         .ResultClass = TScriptClassOf<TChart>::Desc(),
         .Handler = [](TexeStack& S) {
           LibChartSide& Side = LibChartSideOf(GetSelfObject<TfoChart>(S));
           // First link of the ownership chain: the chart handle belongs to the window handle, and
           // the title and axis handles belong to the chart handle. Ending the window's handle
           // therefore ends them all.
           ReturnObject(S, LibChartBorrow(Side.ChartHandle, &Side.Chart, Side.FormHandle));
         }},
        {.Name = "Series", .Description = "Retorna o gerenciador de séries da janela", .Result = pvtObject,
         .ResultClass = TScriptClassOf<TSeriesList>::Desc(),
         .Handler = [](TexeStack& S) {
           TfoChart* Form = GetSelfObject<TfoChart>(S);
           LibChartSide& Side = LibChartSideOf(Form);
           // This handle points into the window's document, not into its entry. FormOf relies on
           // that address to find the window again.
           ReturnObject(S, LibChartBorrow(Side.SeriesListHandle, &Form->Document().SeriesList, Side.FormHandle));
         }},
        {.Name = "getCaption", .Description = "Título da janela", .Result = pvtString,
         .Handler = [](TexeStack& S) { ReturnString(S, GetSelfObject<TfoChart>(S)->Document().Caption); }},
    };
    AddRoutines(*this, Rows);
  }
};

// The series factory. A handler adds the series to the model, which returns its position, finds
// the window with FormOf, and wraps that position with LibChartNewSeries, which also asks for the
// redraw.
class Tps_Series : public LibChartClass {
public:
  explicit Tps_Series(const TClassList& L)
      : LibChartClass(TScriptClassOf<TSeriesList>::Desc(), nullptr, "Gerencia as séries de um gráfico", false, L) {}

  // The window whose factory the script holds: the factory's chart is that window's.
  static TfoChart* FormOf(TSeriesList* List) {
    // Compares addresses over all open windows, so the cost grows with their number. The
    // const_cast only removes the const of the map's key type; the window was created non-const in
    // LibChartNewForm.
    for (auto& [Form, Side] : LibChartSides())
      if (&Form->Document().SeriesList == List) return const_cast<TfoChart*>(Form);
    throw Exception("Objeto inválido ou já liberado");
  }

  void AddMethods() override {
    const TClassRef Vec = TScriptClassOf<TqxVec>::Desc();
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "AddBarSerie",
         .Description = "Adiciona uma série de Barras em um gráfico\rParâmetros: Titulo, Cor, Tipo, Multi-Tipo",
         .Params = {pvtString, pvtInteger, pvtInteger, pvtInteger}, .Result = pvtObject,
         .ResultClass = TScriptClassOf<TBarSeries>::Desc(),
         .Handler = [](TexeStack& S) {
           TSeriesList* List = GetSelfObject<TSeriesList>(S);
           const std::string Title = GetStringParam(S, 1);
           const TColor Color = static_cast<TColor>(GetIntParam(S, 2));
           // Both byte arguments are checked and the window is found before the series is added,
           // so a refused value such as 256 leaves the chart unchanged.
           const int Style = LibChartByte(GetIntParam(S, 3));
           const int Multi = LibChartByte(GetIntParam(S, 4));
           TfoChart* Form = FormOf(List);
           const int I = List->AddBarSeries(Title, Color, Style, Multi);
           ReturnObject(S, LibChartNewSeries<TBarSeries>(Form, I));
         }},
        {.Name = "AddLineSerie", .Description = "Adiciona uma série de Linhas em um gráfico\rParâmetros: Titulo, Cor",
         .Params = {pvtString, pvtInteger}, .Result = pvtObject, .ResultClass = TScriptClassOf<TLineSeries>::Desc(),
         .Handler = [](TexeStack& S) {
           TSeriesList* List = GetSelfObject<TSeriesList>(S);
           const int I = List->AddLineSeries(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)));
           ReturnObject(S, LibChartNewSeries<TLineSeries>(FormOf(List), I));
         }},
        {.Name = "AddLineSerieEx",
         .Description = "Adiciona uma série de Linhas com os valores de um vetor\rParâmetros: Titulo, Cor, Vetor",
         .Params = {pvtString, pvtInteger, VarParam(pvtObject, Vec)}, .Result = pvtObject,
         .ResultClass = TScriptClassOf<TLineSeries>::Desc(),
         .Handler = [](TexeStack& S) {
           TSeriesList* List = GetSelfObject<TSeriesList>(S);
           // Resolved before the list is touched, so a nil vector throws without leaving an empty
           // series in the chart.
           TqxVec* V = LibChartVecParam(S, 3);
           const int I =
               List->AddLineSeriesFromSource(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)), *V);
           ReturnObject(S, LibChartNewSeries<TLineSeries>(FormOf(List), I));
         }},
        {.Name = "AddPointSerie", .Description = "Adiciona uma série de Pontos em um gráfico\rParâmetros: Titulo, Cor",
         .Params = {pvtString, pvtInteger}, .Result = pvtObject, .ResultClass = TScriptClassOf<TPointSeries>::Desc(),
         .Handler = [](TexeStack& S) {
           TSeriesList* List = GetSelfObject<TSeriesList>(S);
           const int I = List->AddPointSeries(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)));
           ReturnObject(S, LibChartNewSeries<TPointSeries>(FormOf(List), I));
         }},
        {.Name = "AddPointSerieEx",
         .Description = "Adiciona uma série de Pontos com os valores de um vetor\rParâmetros: Titulo, Cor, Vetor",
         .Params = {pvtString, pvtInteger, VarParam(pvtObject, Vec)}, .Result = pvtObject,
         .ResultClass = TScriptClassOf<TPointSeries>::Desc(),
         .Handler = [](TexeStack& S) {
           TSeriesList* List = GetSelfObject<TSeriesList>(S);
           TqxVec* V = LibChartVecParam(S, 3);
           const int I =
               List->AddPointSeriesFromSource(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)), *V);
           ReturnObject(S, LibChartNewSeries<TPointSeries>(FormOf(List), I));
         }},
        {.Name = "AddPieSerie", .Description = "Adiciona uma série do tipo Pizza em um gráfico\rParâmetros: Titulo",
         .Params = {pvtString}, .Result = pvtObject, .ResultClass = TScriptClassOf<TPieSeries>::Desc(),
         .Handler = [](TexeStack& S) {
           TSeriesList* List = GetSelfObject<TSeriesList>(S);
           const int I = List->AddPieSeries(GetStringParam(S, 1));
           ReturnObject(S, LibChartNewSeries<TPieSeries>(FormOf(List), I));
         }},
    };
    AddRoutines(*this, Rows);
  }
};

// The methods common to all series. With its default arguments it describes TChartSeries itself,
// without a parent; the kinds derive from it and pass TChartSeries as Parent.
class Tps_Serie : public LibChartClass {
public:
  Tps_Serie(const TClassList& L, TClassRef Wrapped = TScriptClassOf<TChartSeries>::Desc(), TClassRef Parent = nullptr,
            const char* Desc = "Representa os dados de uma série")
      : LibChartClass(Wrapped, Parent, Desc, false, L) {}

  // Runs F on the series of the call's object, then redraws its window.
  template <class F> static void Change(TexeStack& S, F Fn) {
    // All changes to the common properties and points pass here. Series() throws when the series
    // has gone, before Fn runs or a redraw is asked for.
    TChartSeries* W = GetSelfObject<TChartSeries>(S);
    Fn(W->Series());
    W->Form->Invalidate();
  }

  void AddMethods() override {
    // Only the TChartSeries registration has no parent, so the table below is added once. For
    // TLineSeries, for example, the method ends here.
    if (ParentClass) return;  // the kinds inherit these
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "SetXLabel", .Description = "Rótulo de um ponto\rParâmetros: Índice, Texto",
         .Params = {pvtInteger, pvtString},
         .Handler = [](TexeStack& S) {
           const int I = GetIntParam(S, 1);
           const std::string T = GetStringParam(S, 2);
           // LibChartPoint runs before the element is reached, so a bad index throws with no label
           // changed and no redraw.
           Change(S, [&](TqxChartSeries& Se) { Se.Points[LibChartPoint(Se, I)].Label = T; });
         }},
        {.Name = "setValueFormat", .Description = "Formato dos valores", .Params = {pvtString},
         .Handler = [](TexeStack& S) {
           const std::string T = GetStringParam(S, 1);
           Change(S, [&](TqxChartSeries& Se) { Se.ValueFormat = T; });
         }},
        {.Name = "setTitle", .Description = "Título da série (legenda)", .Params = {pvtString},
         .Handler = [](TexeStack& S) {
           const std::string T = GetStringParam(S, 1);
           Change(S, [&](TqxChartSeries& Se) { Se.Title = T; });
         }},
        {.Name = "ShowInLegend", .Description = "Mostra ou esconde a série na legenda", .Params = {pvtBoolean},
         .Handler = [](TexeStack& S) {
           const bool On = GetBoolParam(S, 1);
           Change(S, [&](TqxChartSeries& Se) { Se.ShowInLegend = On; });
         }},
        {.Name = "Delete", .Description = "Remove um ponto da série\rParâmetros: Índice", .Params = {pvtInteger},
         .Handler = [](TexeStack& S) {
           const int I = GetIntParam(S, 1);
           Change(S, [&](TqxChartSeries& Se) {
             // Later points move down by one: after removing point 1 of four, the former point 2
             // is at index 1. Indexes a script got earlier for later points no longer match.
             Se.Points.erase(Se.Points.begin() + static_cast<std::ptrdiff_t>(LibChartPoint(Se, I)));
           });
         }},
        {.Name = "Add", .Description = "Adiciona um valor retornando o índice deste ponto na série",
         .Params = {pvtReal}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) {
           const double Y = GetRealParam(S, 1);
           // Declared outside because Change returns nothing; the lambda writes the new index here
           // by reference.
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) {
             // X is the number of points before the addition, so the first value of an empty
             // series goes to X 0 and the third to X 2.
             I = AddXY(Se, static_cast<double>(Se.Points.size()), Y, std::string(), clDefault);
           });
           ReturnInt(S, I);
         }},
        {.Name = "AddEx", .Description = "Adiciona um valor retornando o índice deste ponto na série.",
         .Category = "Parâmetros: Valor, Título e Cor", .Params = {pvtReal, pvtString, pvtInteger},
         .Result = pvtInteger,
         .Handler = [](TexeStack& S) {
           const double Y = GetRealParam(S, 1);
           const std::string Label = GetStringParam(S, 2);
           const TColor Color = static_cast<TColor>(GetIntParam(S, 3));
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) {
             I = AddXY(Se, static_cast<double>(Se.Points.size()), Y, Label, Color);
           });
           ReturnInt(S, I);
         }},
        {.Name = "AddXY", .Description = "Adiciona um ponto (X, Y) retornando o índice deste ponto na série.",
         .Category = "Parâmetros: Valor de X, Valor de Y, Título e Cor",
         .Params = {pvtReal, pvtReal, pvtString, pvtInteger}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) {
           const double X = GetRealParam(S, 1), Y = GetRealParam(S, 2);
           const std::string Label = GetStringParam(S, 3);
           const TColor Color = static_cast<TColor>(GetIntParam(S, 4));
           int I = 0;
           // X comes from the script here, while the other adding methods take it from the point
           // count.
           Change(S, [&](TqxChartSeries& Se) { I = AddXY(Se, X, Y, Label, Color); });
           ReturnInt(S, I);
         }},
        {.Name = "GetXLabel", .Description = "Rótulo de um ponto\rParâmetros: Índice", .Params = {pvtInteger},
         .Result = pvtString,
         .Handler = [](TexeStack& S) {
           // Reads go straight to Series() and not through Change, as nothing is altered and no
           // redraw is needed.
           const TqxChartSeries& Se = GetSelfObject<TChartSeries>(S)->Series();
           ReturnString(S, Se.Points[LibChartPoint(Se, GetIntParam(S, 1))].Label);
         }},
        {.Name = "AddNull", .Description = "Adiciona um ponto nulo com um rótulo, retornando o seu índice",
         .Params = {pvtString}, .Result = pvtInteger,
         .Handler = [](TexeStack& S) {
           const std::string Label = GetStringParam(S, 1);
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) {
             I = AddNull(Se, static_cast<double>(Se.Points.size()));
             // AddNull takes no label, so it is set afterwards through the returned index. Both
             // steps sit in the same Change, ahead of the redraw.
             Se.Points[static_cast<std::size_t>(I)].Label = Label;
           });
           ReturnInt(S, I);
         }},
        {.Name = "Count", .Description = "Número de pontos da série", .Result = pvtInteger,
         .Handler = [](TexeStack& S) {
           ReturnInt(S, static_cast<int>(GetSelfObject<TChartSeries>(S)->Series().Points.size()));
         }},
    };
    AddRoutines(*this, Rows);
  }
};

// Adds the one method that only bars have. It does not call the base AddMethods, since the common
// methods come from TChartSeries as the script parent class.
class Tps_BarSerie : public Tps_Serie {
public:
  explicit Tps_BarSerie(const TClassList& L)
      : Tps_Serie(L, TScriptClassOf<TBarSeries>::Desc(), TScriptClassOf<TChartSeries>::Desc(),
                  "Encapsula uma Serie do tipo \"Barras\"") {}
  void AddMethods() override {
    const TpsRoutine<TpsStackHandler> Rows[] = {
        {.Name = "SetBarWidthPercent", .Description = "Largura das barras em percentual do espaço disponível",
         .Params = {pvtInteger},
         .Handler = [](TexeStack& S) {
           TBarSeries* W = GetSelfObject<TBarSeries>(S);
           // The same steps as Change, written out because the handler takes its object as
           // TBarSeries.
           W->Series().BarWidthPercent = GetIntParam(S, 1);
           W->Form->Invalidate();
         }},
    };
    AddRoutines(*this, Rows);
  }
};

// A kind with no methods of its own, used for lines, points and pies. The inherited AddMethods
// returns at once because a parent is given, so only the class, its parent and its description are
// registered.
template <class T> class Tps_SerieKind : public Tps_Serie {
public:
  Tps_SerieKind(const TClassList& L, const char* Desc)
      : Tps_Serie(L, TScriptClassOf<T>::Desc(), TScriptClassOf<TChartSeries>::Desc(), Desc) {}
};

}  // namespace

// Every class receives the same list it is added to. TChartSeries goes in ahead of the four kinds
// that name it as their parent; a new kind belongs after it.
void RegisterChartLibrary(TLib& Lib) {
  auto& C = Lib.Classes;
  C.AddClass(std::make_unique<Tps_Chart>(C));
  C.AddClass(std::make_unique<Tps_ChartAxis>(C));
  C.AddClass(std::make_unique<Tps_ChartForm>(C));
  C.AddClass(std::make_unique<Tps_Series>(C));
  C.AddClass(std::make_unique<Tps_Serie>(C));
  C.AddClass(std::make_unique<Tps_BarSerie>(C));
  C.AddClass(std::make_unique<Tps_SerieKind<TLineSeries>>(C, "Encapsula uma Serie do tipo \"Linhas\""));
  C.AddClass(std::make_unique<Tps_SerieKind<TPointSeries>>(C, "Encapsula uma Serie do tipo \"Pontos\""));
  C.AddClass(std::make_unique<Tps_SerieKind<TPieSeries>>(C, "Encapsula uma Serie do tipo \"Pizza\""));
}
