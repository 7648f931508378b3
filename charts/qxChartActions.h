#pragma once
// The chart operations of the object tree: showing chart windows and plotting vectors and
// data-set columns.
class TqxActionManager;

// Registers "ShowCharts", "PlotVectorsAsPoints", "PlotVectorsAsBars", "PlotSelectionAsPoints",
// "PlotSelectionAsBars" and "PlotColumnsAsLines", and "actnAnalise_GrafProb" (the graph manager on
// the selected data set, modal) and "actnDS_Graficos" (the chart wizard, modal).
void RegisterChartActions(TqxActionManager& Manager);
