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

TqxChartAxis& TChartAxis::Axis() const {
  TqxChartModel& M = Form->Chart();
  switch (Which) {
    case 1: return M.LeftAxis;
    case 2: return M.RightAxis;
    case 3: return M.TopAxis;
    default: return M.BottomAxis;
  }
}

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
  std::uint32_t FormHandle = 0;
  TChart Chart;
  TChartAxis Axes[4];
  TStringList Title;
  std::vector<std::unique_ptr<TChartSeries>> Series;
  std::uint32_t ChartHandle = 0, SeriesListHandle = 0, TitleHandle = 0, AxisHandles[4] = {0, 0, 0, 0};
};

std::map<const TfoChart*, std::unique_ptr<LibChartSide>>& LibChartSides() {
  static std::map<const TfoChart*, std::unique_ptr<LibChartSide>> M;
  return M;
}

LibChartSide& LibChartSideOf(TfoChart* Form) {
  auto It = LibChartSides().find(Form);
  if (It == LibChartSides().end()) throw Exception("Objeto inválido ou já liberado");
  return *It->second;
}

// A borrowed handle kept in Slot, made again only when the one there has ended.
template <class T> std::uint32_t LibChartBorrow(std::uint32_t& Slot, T* Obj, std::uint32_t Owner) {
  if (!ObjectHandles::IsValid(Slot)) Slot = ObjectHandles::RegisterObject<T>(Obj, TObjectOwnership::Borrowed, Owner);
  return Slot;
}

TfoChart* LibChartNewForm() {
  auto* Form = new TfoChart(std::make_unique<TqxChartDocument>(std::string()));
  Form->resize(500, 400);
  auto Side = std::make_unique<LibChartSide>();
  Side->Chart.Form = Form;
  for (int I = 0; I < 4; ++I) Side->Axes[I] = TChartAxis{Form, I};
  Side->Title.OnChange = [Form, S = Side.get()]() {
    Form->Chart().Title = S->Title.Strings();
    Form->Invalidate();
  };
  LibChartSides()[Form] = std::move(Side);
  QObject::connect(Form, &QObject::destroyed, [Form]() { LibChartSides().erase(Form); });
  return Form;
}

// A byte argument (bar style, multi-bar mode): outside 0..255 it never reaches the chart.
int LibChartByte(int V) {
  if (V < 0 || V > 255) throw ERangeError();
  return V;
}

template <class T> std::uint32_t LibChartNewSeries(TfoChart* Form, int Index) {
  LibChartSide& Side = LibChartSideOf(Form);
  auto W = std::make_unique<T>();
  W->Form = Form;
  W->Index = Index;
  T* P = W.get();
  Side.Series.push_back(std::move(W));
  Form->Invalidate();
  return ObjectHandles::RegisterObject<T>(P, TObjectOwnership::Borrowed, Side.FormHandle);
}

// The vector a series is filled from: nil is refused before any series is made.
TqxVec* LibChartVecParam(TexeStack& S, int Index) {
  if (GetObjectHandleParam(S, Index) == 0) throw Exception("Vetor não inicializado");
  return GetScriptVecParam<TqxVec>(S, Index);
}

// A point index of a series, refused outside 0..Count-1.
std::size_t LibChartPoint(const TqxChartSeries& Series, int Index) {
  if (Index < 0 || Index >= static_cast<int>(Series.Points.size()))
    throw ERangeError("Índice de ponto fora dos limites (" + std::to_string(Index) + ")");
  return static_cast<std::size_t>(Index);
}

class LibChartClass : public TpsClass {
public:
  LibChartClass(TClassRef Wrapped, TClassRef Parent, const char* Desc, bool Creatable, const TClassList& List)
      : TpsClass(Wrapped, Parent, Desc, LibChartCategory, {}, {}, {}, Creatable, List) {}

protected:
  void Proc(const char* Name, const char* Desc, std::vector<TVariableType> Types, TRoutineHandler H,
            std::vector<TClassRef> Classes = {}, std::vector<bool> ByRef = {}) {
    Procedures.AddFunction(Name, Desc, "", Types, Classes, ByRef, pvtNull, nullptr, std::move(H));
  }
  void Func(const char* Name, const char* Desc, std::vector<TVariableType> Types, TVariableType R, TClassRef RC,
            TRoutineHandler H, const char* Category = "", std::vector<TClassRef> Classes = {},
            std::vector<bool> ByRef = {}) {
    Functions.AddFunction(Name, Desc, Category, Types, Classes, ByRef, R, RC, std::move(H));
  }
};

class Tps_Chart : public LibChartClass {
public:
  explicit Tps_Chart(const TClassList& L)
      : LibChartClass(TScriptClassOf<TChart>::Desc(), nullptr, "Encapsula um objeto do tipo TChart", false, L) {}
  void AddMethods() override {
    auto C = [](TexeStack& S) { return GetSelfObject<TChart>(S); };
    Proc("SetView3D", "Liga ou desliga a visualização em 3D", {pvtBoolean}, [C](const std::string&, TexeStack& S) {
      TChart* Ch = C(S);
      Ch->Form->Chart().View3D = GetBoolParam(S, 1);
      Ch->Form->Invalidate();
    });
    Func("Title", "Retorna uma referência a propriedade \"Title\" no qual é um objeto do tipo TStringList", {},
         pvtObject, TScriptClassOf<TStringList>::Desc(), [C](const std::string&, TexeStack& S) {
           TChart* Ch = C(S);
           LibChartSide& Side = LibChartSideOf(Ch->Form);
           ReturnObject(S, LibChartBorrow(Side.TitleHandle, &Side.Title, Side.ChartHandle));
         });
    const char* Names[4] = {"BottonAxis", "LeftAxis", "RightAxis", "TopAxis"};
    for (int I = 0; I < 4; ++I)
      Func(Names[I], "Retorna um eixo do gráfico", {}, pvtObject, TScriptClassOf<TChartAxis>::Desc(),
           [C, I](const std::string&, TexeStack& S) {
             LibChartSide& Side = LibChartSideOf(C(S)->Form);
             ReturnObject(S, LibChartBorrow(Side.AxisHandles[I], &Side.Axes[I], Side.ChartHandle));
           });
  }
};

class Tps_ChartAxis : public LibChartClass {
public:
  explicit Tps_ChartAxis(const TClassList& L)
      : LibChartClass(TScriptClassOf<TChartAxis>::Desc(), nullptr, "Representa um eixo do gráfico", false, L) {}
  void AddMethods() override {
    // Each change redraws the window's chart.
    auto Change = [](TexeStack& S, auto F) {
      TChartAxis* A = GetSelfObject<TChartAxis>(S);
      F(A->Axis());
      A->Form->Invalidate();
    };
    Proc("setTitle", "Título do eixo", {pvtString}, [Change](const std::string&, TexeStack& S) {
      const std::string T = GetStringParam(S, 1);
      Change(S, [&](TqxChartAxis& A) { A.Title = T; });
    });
    Proc("setLogarithmic", "Liga ou desliga a escala logarítmica do eixo", {pvtBoolean},
         [Change](const std::string&, TexeStack& S) {
           const bool On = GetBoolParam(S, 1);
           Change(S, [&](TqxChartAxis& A) { A.Logarithmic = On; });
         });
    Proc("setMaximum", "Valor máximo do eixo", {pvtReal}, [Change](const std::string&, TexeStack& S) {
      const double V = GetRealParam(S, 1);
      Change(S, [&](TqxChartAxis& A) {
        A.Maximum = V;
        A.Automatic = false;
      });
    });
    Proc("setMinimum", "Valor mínimo do eixo", {pvtReal}, [Change](const std::string&, TexeStack& S) {
      const double V = GetRealParam(S, 1);
      Change(S, [&](TqxChartAxis& A) {
        A.Minimum = V;
        A.Automatic = false;
      });
    });
  }
};

class Tps_ChartForm : public LibChartClass {
public:
  explicit Tps_ChartForm(const TClassList& L)
      : LibChartClass(TScriptClassOf<TfoChart>::Desc(), nullptr, "Encapsula uma janela contendo um gráfico", true, L) {}

  std::uint32_t CreateObject(TexeStack&) override {
    TfoChart* Form = LibChartNewForm();
    // The script's: freed by FreeObject, else it stays open after the script; the user may also
    // close it for good, which ends the handle.
    const std::uint32_t H = ObjectHandles::Register(Form, TScriptClassOf<TfoChart>::Desc(),
                                                    TObjectOwnership::ScriptOwned, [](void* P) {
                                                      if (QCoreApplication::instance())
                                                        delete static_cast<TfoChart*>(P);
                                                    });
    LibChartSideOf(Form).FormHandle = H;
    TrackScriptWindow(Form, H);
    return H;
  }

  void AddMethods() override {
    auto F = [](TexeStack& S) { return GetSelfObject<TfoChart>(S); };
    Proc("Show", "Mostra a janela", {}, [F](const std::string&, TexeStack& S) {
      TfoChart* Form = F(S);
      Form->show();
      Form->raise();
    });
    Proc("setBounds", "Posição e tamanho da janela\rParâmetros: Esquerda, Topo, Largura, Altura",
         {pvtInteger, pvtInteger, pvtInteger, pvtInteger}, [F](const std::string&, TexeStack& S) {
           F(S)->setGeometry(GetIntParam(S, 1), GetIntParam(S, 2), GetIntParam(S, 3), GetIntParam(S, 4));
         });
    Proc("setCaption", "Título da janela", {pvtString},
         [F](const std::string&, TexeStack& S) { F(S)->SetCaption(GetStringParam(S, 1)); });
    Func("Chart", "Retorna o gráfico da janela", {}, pvtObject, TScriptClassOf<TChart>::Desc(),
         [F](const std::string&, TexeStack& S) {
           LibChartSide& Side = LibChartSideOf(F(S));
           ReturnObject(S, LibChartBorrow(Side.ChartHandle, &Side.Chart, Side.FormHandle));
         });
    Func("Series", "Retorna o gerenciador de séries da janela", {}, pvtObject, TScriptClassOf<TSeriesList>::Desc(),
         [F](const std::string&, TexeStack& S) {
           TfoChart* Form = F(S);
           LibChartSide& Side = LibChartSideOf(Form);
           ReturnObject(S, LibChartBorrow(Side.SeriesListHandle, &Form->Document().SeriesList, Side.FormHandle));
         });
    Func("getCaption", "Título da janela", {}, pvtString, nullptr,
         [F](const std::string&, TexeStack& S) { ReturnString(S, F(S)->Document().Caption); });
  }
};

class Tps_Series : public LibChartClass {
public:
  explicit Tps_Series(const TClassList& L)
      : LibChartClass(TScriptClassOf<TSeriesList>::Desc(), nullptr, "Gerencia as séries de um gráfico", false, L) {}

  // The window whose factory the script holds: the factory's chart is that window's.
  static TfoChart* FormOf(TSeriesList* List) {
    for (auto& [Form, Side] : LibChartSides())
      if (&Form->Document().SeriesList == List) return const_cast<TfoChart*>(Form);
    throw Exception("Objeto inválido ou já liberado");
  }

  void AddMethods() override {
    auto L = [](TexeStack& S) { return GetSelfObject<TSeriesList>(S); };
    Func("AddBarSerie", "Adiciona uma série de Barras em um gráfico\rParâmetros: Titulo, Cor, Tipo, Multi-Tipo",
         {pvtString, pvtInteger, pvtInteger, pvtInteger}, pvtObject, TScriptClassOf<TBarSeries>::Desc(),
         [L](const std::string&, TexeStack& S) {
           TSeriesList* List = L(S);
           const std::string Title = GetStringParam(S, 1);
           const TColor Color = static_cast<TColor>(GetIntParam(S, 2));
           const int Style = LibChartByte(GetIntParam(S, 3));
           const int Multi = LibChartByte(GetIntParam(S, 4));
           TfoChart* Form = FormOf(List);
           const int I = List->AddBarSeries(Title, Color, Style, Multi);
           ReturnObject(S, LibChartNewSeries<TBarSeries>(Form, I));
         });
    Func("AddLineSerie", "Adiciona uma série de Linhas em um gráfico\rParâmetros: Titulo, Cor",
         {pvtString, pvtInteger}, pvtObject, TScriptClassOf<TLineSeries>::Desc(),
         [L](const std::string&, TexeStack& S) {
           TSeriesList* List = L(S);
           const int I = List->AddLineSeries(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)));
           ReturnObject(S, LibChartNewSeries<TLineSeries>(FormOf(List), I));
         });
    Func("AddLineSerieEx", "Adiciona uma série de Linhas com os valores de um vetor\rParâmetros: Titulo, Cor, Vetor",
         {pvtString, pvtInteger, pvtObject}, pvtObject, TScriptClassOf<TLineSeries>::Desc(),
         [L](const std::string&, TexeStack& S) {
           TSeriesList* List = L(S);
           TqxVec* V = LibChartVecParam(S, 3);
           const int I =
               List->AddLineSeriesFromSource(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)), *V);
           ReturnObject(S, LibChartNewSeries<TLineSeries>(FormOf(List), I));
         },
         "", {nullptr, nullptr, TScriptClassOf<TqxVec>::Desc()}, {false, false, true});
    Func("AddPointSerie", "Adiciona uma série de Pontos em um gráfico\rParâmetros: Titulo, Cor",
         {pvtString, pvtInteger}, pvtObject, TScriptClassOf<TPointSeries>::Desc(),
         [L](const std::string&, TexeStack& S) {
           TSeriesList* List = L(S);
           const int I = List->AddPointSeries(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)));
           ReturnObject(S, LibChartNewSeries<TPointSeries>(FormOf(List), I));
         });
    Func("AddPointSerieEx", "Adiciona uma série de Pontos com os valores de um vetor\rParâmetros: Titulo, Cor, Vetor",
         {pvtString, pvtInteger, pvtObject}, pvtObject, TScriptClassOf<TPointSeries>::Desc(),
         [L](const std::string&, TexeStack& S) {
           TSeriesList* List = L(S);
           TqxVec* V = LibChartVecParam(S, 3);
           const int I =
               List->AddPointSeriesFromSource(GetStringParam(S, 1), static_cast<TColor>(GetIntParam(S, 2)), *V);
           ReturnObject(S, LibChartNewSeries<TPointSeries>(FormOf(List), I));
         },
         "", {nullptr, nullptr, TScriptClassOf<TqxVec>::Desc()}, {false, false, true});
    Func("AddPieSerie", "Adiciona uma série do tipo Pizza em um gráfico\rParâmetros: Titulo", {pvtString}, pvtObject,
         TScriptClassOf<TPieSeries>::Desc(), [L](const std::string&, TexeStack& S) {
           TSeriesList* List = L(S);
           const int I = List->AddPieSeries(GetStringParam(S, 1));
           ReturnObject(S, LibChartNewSeries<TPieSeries>(FormOf(List), I));
         });
  }
};

class Tps_Serie : public LibChartClass {
public:
  Tps_Serie(const TClassList& L, TClassRef Wrapped = TScriptClassOf<TChartSeries>::Desc(), TClassRef Parent = nullptr,
            const char* Desc = "Representa os dados de uma série")
      : LibChartClass(Wrapped, Parent, Desc, false, L) {}

  // Runs F on the series of the call's object, then redraws its window.
  template <class F> static void Change(TexeStack& S, F Fn) {
    TChartSeries* W = GetSelfObject<TChartSeries>(S);
    Fn(W->Series());
    W->Form->Invalidate();
  }

  void AddMethods() override {
    if (ParentClass) return;  // the kinds inherit these
    Proc("SetXLabel", "Rótulo de um ponto\rParâmetros: Índice, Texto", {pvtInteger, pvtString},
         [](const std::string&, TexeStack& S) {
           const int I = GetIntParam(S, 1);
           const std::string T = GetStringParam(S, 2);
           Change(S, [&](TqxChartSeries& Se) { Se.Points[LibChartPoint(Se, I)].Label = T; });
         });
    Proc("setValueFormat", "Formato dos valores", {pvtString}, [](const std::string&, TexeStack& S) {
      const std::string T = GetStringParam(S, 1);
      Change(S, [&](TqxChartSeries& Se) { Se.ValueFormat = T; });
    });
    Proc("setTitle", "Título da série (legenda)", {pvtString}, [](const std::string&, TexeStack& S) {
      const std::string T = GetStringParam(S, 1);
      Change(S, [&](TqxChartSeries& Se) { Se.Title = T; });
    });
    Proc("ShowInLegend", "Mostra ou esconde a série na legenda", {pvtBoolean}, [](const std::string&, TexeStack& S) {
      const bool On = GetBoolParam(S, 1);
      Change(S, [&](TqxChartSeries& Se) { Se.ShowInLegend = On; });
    });
    Proc("Delete", "Remove um ponto da série\rParâmetros: Índice", {pvtInteger}, [](const std::string&, TexeStack& S) {
      const int I = GetIntParam(S, 1);
      Change(S, [&](TqxChartSeries& Se) {
        Se.Points.erase(Se.Points.begin() + static_cast<std::ptrdiff_t>(LibChartPoint(Se, I)));
      });
    });
    auto Ret = [](TexeStack& S, int V) { ReturnInt(S, V); };
    Func("Add", "Adiciona um valor retornando o índice deste ponto na série", {pvtReal}, pvtInteger, nullptr,
         [Ret](const std::string&, TexeStack& S) {
           const double Y = GetRealParam(S, 1);
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) {
             I = AddXY(Se, static_cast<double>(Se.Points.size()), Y, std::string(), clDefault);
           });
           Ret(S, I);
         });
    Func("AddEx", "Adiciona um valor retornando o índice deste ponto na série.", {pvtReal, pvtString, pvtInteger},
         pvtInteger, nullptr,
         [Ret](const std::string&, TexeStack& S) {
           const double Y = GetRealParam(S, 1);
           const std::string Label = GetStringParam(S, 2);
           const TColor Color = static_cast<TColor>(GetIntParam(S, 3));
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) { I = AddXY(Se, static_cast<double>(Se.Points.size()), Y, Label, Color); });
           Ret(S, I);
         },
         "Parâmetros: Valor, Título e Cor");
    Func("AddXY", "Adiciona um ponto (X, Y) retornando o índice deste ponto na série.",
         {pvtReal, pvtReal, pvtString, pvtInteger}, pvtInteger, nullptr,
         [Ret](const std::string&, TexeStack& S) {
           const double X = GetRealParam(S, 1), Y = GetRealParam(S, 2);
           const std::string Label = GetStringParam(S, 3);
           const TColor Color = static_cast<TColor>(GetIntParam(S, 4));
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) { I = AddXY(Se, X, Y, Label, Color); });
           Ret(S, I);
         },
         "Parâmetros: Valor de X, Valor de Y, Título e Cor");
    Func("GetXLabel", "Rótulo de um ponto\rParâmetros: Índice", {pvtInteger}, pvtString, nullptr,
         [](const std::string&, TexeStack& S) {
           const TqxChartSeries& Se = GetSelfObject<TChartSeries>(S)->Series();
           ReturnString(S, Se.Points[LibChartPoint(Se, GetIntParam(S, 1))].Label);
         });
    Func("AddNull", "Adiciona um ponto nulo com um rótulo, retornando o seu índice", {pvtString}, pvtInteger, nullptr,
         [Ret](const std::string&, TexeStack& S) {
           const std::string Label = GetStringParam(S, 1);
           int I = 0;
           Change(S, [&](TqxChartSeries& Se) {
             I = AddNull(Se, static_cast<double>(Se.Points.size()));
             Se.Points[static_cast<std::size_t>(I)].Label = Label;
           });
           Ret(S, I);
         });
    Func("Count", "Número de pontos da série", {}, pvtInteger, nullptr, [](const std::string&, TexeStack& S) {
      ReturnInt(S, static_cast<int>(GetSelfObject<TChartSeries>(S)->Series().Points.size()));
    });
  }
};

class Tps_BarSerie : public Tps_Serie {
public:
  explicit Tps_BarSerie(const TClassList& L)
      : Tps_Serie(L, TScriptClassOf<TBarSeries>::Desc(), TScriptClassOf<TChartSeries>::Desc(),
                  "Encapsula uma Serie do tipo \"Barras\"") {}
  void AddMethods() override {
    Proc("SetBarWidthPercent", "Largura das barras em percentual do espaço disponível", {pvtInteger},
         [](const std::string&, TexeStack& S) {
           TBarSeries* W = GetSelfObject<TBarSeries>(S);
           W->Series().BarWidthPercent = GetIntParam(S, 1);
           W->Form->Invalidate();
         });
  }
};

template <class T> class Tps_SerieKind : public Tps_Serie {
public:
  Tps_SerieKind(const TClassList& L, const char* Desc)
      : Tps_Serie(L, TScriptClassOf<T>::Desc(), TScriptClassOf<TChartSeries>::Desc(), Desc) {}
};

}  // namespace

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
