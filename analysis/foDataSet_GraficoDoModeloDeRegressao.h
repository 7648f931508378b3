#pragma once
// The window " Gráficos de Regressão": charts drawn from the diagnostics of a univariate
// regression (influence scatters, component plus residual, partial regression, index plots).
// The linear-model manager owns it as its plot host: it resets it before each group's
// regression and shows it on each response's model once the influence diagnostics exist. Every
// chart made is written into the analysis' output and enters the object tree at once, shown in
// front of this modal window; it joins the main window once no modal window is open.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "qxLMManager.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TqxBXML_Output;
class TqxChartDocument;
class TqxChartWindowHandle;
class TqxUReg;

class TfoDataSet_GraficoDoModeloDeRegressao : public QDialog, public IqxRegressionPlotHost {
  Q_OBJECT

public:
  explicit TfoDataSet_GraficoDoModeloDeRegressao(QWidget* Parent = nullptr);
  ~TfoDataSet_GraficoDoModeloDeRegressao() override;

  // IqxRegressionPlotHost: the lists and the six X/Y edits cleared; the model set, then the
  // window shown modally (a model of another class shows nothing).
  void Reset() override;
  void ShowForModel(TqxLinearModel& Model) override;

  void FormShow();
  // Tag: 1 influence, 2 component plus residual, 3 partial regression.
  void ListClick(int Tag);
  void sbInsereXClick();
  void sbInsereYClick();
  // Toggles the clearing mode: while it is on, a click on one of the seven edits empties it.
  void pnLimparClick();
  void btnConstruirClick();

  bool Clearing() const noexcept { return FClearing; }
  int CurrentList() const noexcept { return FCurrentList; }
  // The charts made during the current showing (their windows belong to the object tree).
  const std::vector<TqxChartDocument*>& Charts() const noexcept { return FMadeDocs; }

  TqxUReg* Model = nullptr;                // lent, set by ShowForModel
  TqxBXML_Output* Output = nullptr;        // lent; charts are written into it
  // Replaces the modal run (tests drive the window from it); empty: exec().
  std::function<void(TfoDataSet_GraficoDoModeloDeRegressao&)> ExecHook;

  QListWidget* lbInfluencia = nullptr;
  QListWidget* lbComponente = nullptr;
  QListWidget* lbParcial = nullptr;
  QLineEdit *edInfX = nullptr, *edInfY = nullptr, *edCompX = nullptr, *edCompY = nullptr;
  QLineEdit *edParX = nullptr, *edParY = nullptr, *edIndice = nullptr;
  QRadioButton *rbInfluencia = nullptr, *rbComponente = nullptr, *rbParcial = nullptr, *rbIndices = nullptr;
  QToolButton* sbInsereX = nullptr;
  QToolButton* sbInsereY = nullptr;
  QPushButton* btnConstruir = nullptr;
  QPushButton* btnFinalizar = nullptr;
  QPushButton* btnAjuda = nullptr;
  QPushButton* pnLimpar = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // Writes Doc into the output and hands its window to the object tree, which shows it.
  void Keep(std::unique_ptr<TqxChartDocument> Doc, const std::string& Caption);
  // The trend of a component or partial plot through limits rows (R1, R1 + 4) and (R2, R2 + 4)
  // of Regressor's column; false when the regressor has no column there.
  bool TrendOf(const std::string& Regressor, int R1, double& X1, double& Y1, double& X2, double& Y2) const;
  std::vector<QLineEdit*> Edits() const;
  bool FClearing = false;
  int FCurrentList = 0;
  std::vector<std::unique_ptr<TqxChartWindowHandle>> FMade;   // own the windows only without a tree
  std::vector<TqxChartDocument*> FMadeDocs;
};

// The message when the X variable of a component or partial plot is not a regressor.
inline constexpr const char* LMPlotNotRegressorMessage = "A variável do eixo X deve ser uma variável do modelo";
