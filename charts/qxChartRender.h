#pragma once
// The one renderer of the chart model: a QChart of Qt Charts, with the system's own series
// (intervals, box plots) drawn by a layer of our own over the plot area. Used by the chart
// windows and by the chart processor plug-in; it keeps no state and uses no process-wide service.
#include <QColor>
#include <QImage>

#include "qxChartModel.h"

class QChart;
class QGraphicsScene;

// Block colours and Qt colours. System colours: the window colour and the default give white,
// the window-text colour black, the button face light grey, any other system colour black; no
// colour gives a transparent colour.
QColor TColorToQColor(TColor Color);
// A plain colour (alpha ignored); a transparent colour gives clNone.
TColor QColorToTColor(const QColor& Color);

// Fills Chart (new and empty) from Model: series, axes with the model's ranges, titles, legend.
void RenderChart(const TqxChartModel& Model, QChart& Chart);
// Chart laid out at once at its present size, as the next passes of an event loop would lay it
// out: its axes' label fitting (calls they queue for themselves) included.
void LayOutChartNow(QChart& Chart);
// Model laid out off screen in Scene (which owns the new chart) at its Width x Height, as its
// image is drawn: axes and labels fitted to the plot as in a chart window, so that crowded
// category labels stand upright or every k-th, each whole (needs a QGuiApplication).
QChart& LayOutChartImage(const TqxChartModel& Model, QGraphicsScene& Scene);
// Model drawn into a new image of its Width x Height on white, laid out by LayOutChartImage.
QImage RenderChartImage(const TqxChartModel& Model);
