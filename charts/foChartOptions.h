#pragma once
// The option dialogs of a chart window: the general options of the chart, the options of one
// series (a dialog per series class on a common base) and the point labels of a series. Every
// control writes into the chart model at once and calls OnChange, so the window re-renders; the
// dialogs have nothing to undo.
#include <functional>

#include <QDialog>

#include "qxChartModel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class TgrDialogo_BaseOpcoesSeries : public QDialog {
  Q_OBJECT
public:
  TgrDialogo_BaseOpcoesSeries(TqxChartSeries& Serie, std::function<void()> OnChange, QWidget* Parent = nullptr);
  TqxChartSeries& Serie;
  QLineEdit* edTitulo = nullptr;           // "Título:"
  QCheckBox* cbAtivada = nullptr;          // "Ativada"
  QCheckBox* cbLegenda = nullptr;          // "Mostrar na Legenda"
  QPushButton* btnCor = nullptr;           // "Cor"
  QFrame* paCor = nullptr;
  QCheckBox* cbMarcadores = nullptr;       // "Mostrar Marcadores"
  QPushButton* btnTitulos = nullptr;       // "Títulos ..."
  QPushButton* btnOk = nullptr;
  void SetColor(TColor Color);             // the colour dialog's choice
  // Asks for a colour (QColorDialog; tests put their own answer here). An invalid colour: cancelled.
  static std::function<QColor(const QColor& Initial, QWidget* Parent)> ChooseColor;

protected:
  void Changed();
  virtual void ColorClick();               // the "Cor" button
  QVBoxLayout* FExtra = nullptr;           // where derived dialogs add their groups
  std::function<void()> FOnChange;
};

class TgrDialogo_OpcoesSerieBarras : public TgrDialogo_BaseOpcoesSeries {
  Q_OBJECT
public:
  TgrDialogo_OpcoesSerieBarras(TqxChartSeries& Serie, std::function<void()> OnChange, QWidget* Parent = nullptr);
  QButtonGroup* rgDistribuicao = nullptr;   // "r0".."r3"
  QButtonGroup* rgEstilo = nullptr;         // "e0".."e6"
};

class TgrDialogo_OpcoesSeriePontos : public TgrDialogo_BaseOpcoesSeries {
  Q_OBJECT
public:
  TgrDialogo_OpcoesSeriePontos(TqxChartSeries& Serie, std::function<void()> OnChange, QWidget* Parent = nullptr);
  QSpinBox* seLargura = nullptr;
  QSpinBox* seAltura = nullptr;
  QComboBox* cbFormato = nullptr;
};

class TgrDialogo_OpcoesSerieLinhas : public TgrDialogo_BaseOpcoesSeries {
  Q_OBJECT
public:
  TgrDialogo_OpcoesSerieLinhas(TqxChartSeries& Serie, std::function<void()> OnChange, QWidget* Parent = nullptr);
  QSpinBox* seEspessura = nullptr;   // line pen width
  QButtonGroup* rgTipoTraco = nullptr;   // " Tipo de Traço  ": pen style 0..4, none checked at first
};

class TgrDialogo_OpcoesSerieVelas : public TgrDialogo_BaseOpcoesSeries {
  Q_OBJECT
public:
  TgrDialogo_OpcoesSerieVelas(TqxChartSeries& Serie, std::function<void()> OnChange, QWidget* Parent = nullptr);
  QSpinBox* seLargura = nullptr;     // "Largura:", candle width
  QSpinBox* seEspessura = nullptr;   // " Contorno ": "Espessura:"
  QComboBox* cbEstilo = nullptr;     // " Contorno ": "Estilo:"

protected:
  void ColorClick() override;        // series colour and down-close colour alike
};

class TgrDialogo_OpcoesSeriePizza : public TgrDialogo_BaseOpcoesSeries {
  Q_OBJECT
public:
  TgrDialogo_OpcoesSeriePizza(TqxChartSeries& Serie, std::function<void()> OnChange, QWidget* Parent = nullptr);
  QSpinBox* seGirar = nullptr;        // "Girar:" rotation, 0..100 step 5
  QSpinBox* seAfastar = nullptr;      // "Afastar maior:" the biggest slice pulled out, percent
  QCheckBox* cbPadrao = nullptr;      // "Padrão" patterns
  QCheckBox* cbBordaVisivel = nullptr;
  QComboBox* cbBordaEstilo = nullptr;
  QSpinBox* seBordaEspessura = nullptr;
  QPushButton* btnBordaCor = nullptr;
  QFrame* paBordaCor = nullptr;
  void BorderColorClick();            // the border's "Cor": the border pen colour only
};

// The point labels: one memo line per point. "Ok" sets label i from line i (empty when the user
// removed that line); "Cancelar" changes nothing.
class TfoDialogo_Opcoes_Labels : public QDialog {
  Q_OBJECT
public:
  explicit TfoDialogo_Opcoes_Labels(TqxChartSeries& Serie, QWidget* Parent = nullptr);
  TqxChartSeries& Serie;
  QPlainTextEdit* Memo = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;
  void OkClick();
};

class TgrDialogo_OpcoesGeraisGrafico : public QDialog {
  Q_OBJECT
public:
  TgrDialogo_OpcoesGeraisGrafico(TqxChartModel& Chart, std::function<void()> OnChange, QWidget* Parent = nullptr);
  TqxChartModel& Chart;
  QPlainTextEdit* memCabecalho = nullptr;   // "Cabeçalho:"
  QPlainTextEdit* memRodape = nullptr;      // "Rodapé:"
  QCheckBox* cb3D = nullptr;                // "Visualizar em 3D"
  QSpinBox* se3DPercent = nullptr;          // "Percentagem:"
  QPushButton* btnCorFundo = nullptr;       // "Cor de Fundo"
  QFrame* paCorFundo = nullptr;
  QCheckBox* cbLegenda = nullptr;           // "Visualizar Legenda"
  QComboBox* cbEstiloTexto = nullptr;       // "Estilo do Texto:"
  QComboBox* cbEstiloLegenda = nullptr;     // "Estilo da Legenda:"
  QCheckBox* cbEixos = nullptr;             // "Visualizar Eixos"
  QSpinBox* seAngulo = nullptr;             // "Âng. Rótulos", starts at 325
  QPushButton* btnOk = nullptr;

private:
  std::function<void()> FOnChange;
};

// The series dialog for the series' class (bars, candles, lines, points, pies; the base for the rest).
std::unique_ptr<TgrDialogo_BaseOpcoesSeries> CreateSeriesOptionsDialog(TqxChartSeries& Serie,
                                                                      std::function<void()> OnChange,
                                                                      QWidget* Parent);
