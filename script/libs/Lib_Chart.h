#pragma once
// The chart library of the script language: scripts open chart windows and draw on them. The
// window is the script's (CREATEOBJECT), and everything reached from it (its chart, axes, title
// lines, series factory and series) is borrowed from it: when the window goes, every one of those
// handles ends with it, so a script never reaches a freed chart.
#include <cstdint>

#include "psBase.h"

class TfoChart;
class TSeriesList;
struct TqxChartAxis;
struct TqxChartSeries;

// The chart of a window as scripts see it.
struct TChart {
  TfoChart* Form = nullptr;
};

// One of the four axes of a window's chart (0 bottom, 1 left, 2 right, 3 top).
struct TChartAxis {
  TfoChart* Form = nullptr;
  int Which = 0;
  TqxChartAxis& Axis() const;
};

// A series of a window's chart, by its position (series are never removed by scripts).
struct TChartSeries {
  virtual ~TChartSeries() = default;
  TfoChart* Form = nullptr;
  int Index = 0;
  TqxChartSeries& Series() const;
};
struct TBarSeries : TChartSeries {};
struct TLineSeries : TChartSeries {};
struct TPointSeries : TChartSeries {};
struct TPieSeries : TChartSeries {};

QX_SCRIPT_CLASS(TChart, void, TObjectClass())
QX_SCRIPT_CLASS(TChartAxis, void, TObjectClass())
QX_SCRIPT_CLASS(TfoChart, void, TObjectClass())
QX_SCRIPT_CLASS(TSeriesList, void, TObjectClass())
QX_SCRIPT_CLASS(TChartSeries, void, TObjectClass())
QX_SCRIPT_CLASS(TBarSeries, TChartSeries, TScriptClassOf<TChartSeries>::Desc())
QX_SCRIPT_CLASS(TLineSeries, TChartSeries, TScriptClassOf<TChartSeries>::Desc())
QX_SCRIPT_CLASS(TPointSeries, TChartSeries, TScriptClassOf<TChartSeries>::Desc())
QX_SCRIPT_CLASS(TPieSeries, TChartSeries, TScriptClassOf<TChartSeries>::Desc())

// Registers the nine chart classes; no free routine.
void RegisterChartLibrary(TLib& Lib);
