#pragma once
// The wizard "Análise de Modelos Lineares": it gathers the definition of a linear-model analysis
// page by page into one TqxLMManager, decides the route through the pages from the evaluated
// model (univariate regression, analysis of variance, multivariate regression, multivariate
// analysis of variance) and runs the analyses group by group through the manager. It computes
// nothing itself. It also keeps a list of model formulas saved to and read from ".mdl" files.
//
// Ownership: the manager (and through it the regression plots window) belongs to the wizard; the
// output document to the object tree; the data set is lent.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "foDataSet_Base.h"
#include "qxLMManager.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TfoDataSet_GraficoDoModeloDeRegressao;
class TfoGeral_MostrarTermos;
class TkpStringAlignGrid;
class TqxBXML_Output;
class TqxMatrix;

inline constexpr const char* LMNoDataSetMessage = "Conjunto de dados não foi definido";
inline constexpr const char* LMNoFormulaMessage = "Modelo não foi definido";
inline constexpr const char* LMListReadMessage = "Erro na leitura da lista de modelos";
inline constexpr const char* LMListWriteMessage = "Lista de modelos não pode ser gravada";
inline constexpr const char* LMErrorRateMessage = "Taxa de erro deve ser um número entre 0 e 1";

class TfoDataSet_ModelosLineares : public TfoDataSet_Base_2 {
  Q_OBJECT

public:
  explicit TfoDataSet_ModelosLineares(QWidget* Parent = nullptr);
  ~TfoDataSet_ModelosLineares() override;

  void FormShow() override;
  void btnAvancarClick();
  void btnVoltarClick();
  void btnAjudaClick();
  void btnQuadroClick();
  // The page of step Step on the current route; -1 past its end.
  int RoutePage(int AStep) const;
  int Step() const noexcept { return FStep; }
  int Route() const noexcept { return FRoute; }
  int CurrentPage() const;

  // Page 1: formula and model list.
  void OperatorClick(const QString& Op);
  void sbInsereVariavelClick();
  void btnExpressaoClick();
  void btnInsereModeloClick();
  void btnRetiraModeloClick();
  void cbListaModelosChange();
  void btnSalvaClick();
  void btnRecuperaClick();
  std::vector<std::string> ModelList() const;
  // Page 2.
  void cbProcessoChange();
  void btnAddCClick();
  void btnRemCClick();
  // Pages 3 and 6: the term test of the current row.
  void EditTermRow(bool Multivariate);
  void TestModeChange(bool Multivariate);
  // Page 4: Grid 0 comparisons, 1 contrasts, 2 polynomial regressions.
  void AddTestRow(int Grid);
  void EditTestRow(int Grid);
  void RemoveTestRow(int Grid);
  int TestRowCount(int Grid) const { return FTestCount[Grid]; }
  TkpStringAlignGrid* TestGrid(int Grid) const;
  // Page 5: a matrix for the pending hypothesis row (C when IsC, else W), and removal.
  void AddHypothesisMatrix(bool IsC, const std::string& Name);
  void RemoveHypothesis();

  // The check box of option Bit on Page (print or store column); nullptr when none.
  QCheckBox* OptionBox(int Page, int Bit) const;
  TqxLMManager& Manager() const { return *FManager; }
  TfoDataSet_GraficoDoModeloDeRegressao* Plots() const { return FPlots; }
  TqxBXML_Output* Output() const { return FOutput; }

  // Test seams: the file name for "Salva..." (Save true) or "Recupera..."; empty cancels. The
  // modal run of an option dialog (its result). The matrix chooser (its name; empty cancels).
  std::function<std::string(bool Save)> AskModelFile;
  std::function<int(QDialog&)> ExecDialog;
  std::function<std::string()> AskMatrix;

  QStackedWidget* Book = nullptr;
  QWidget* Pages[7] = {};
  QPushButton* btnVoltar = nullptr;
  QPushButton* btnAvancar = nullptr;
  QPushButton* btnCancelarW = nullptr;
  QPushButton* btnQuadro = nullptr;
  QPushButton* btnAjuda = nullptr;
  // Page 1.
  QListWidget* lbVariaveisModelo = nullptr;
  QLineEdit* edModelo = nullptr;
  std::vector<QPushButton*> OperatorButtons;
  QPushButton* btnApaga = nullptr;
  QPushButton* sbInsereVariavel = nullptr;
  QLineEdit* edOrdMax = nullptr;
  QPushButton* btnExpressao = nullptr;
  QComboBox* cbListaModelos = nullptr;
  QPushButton* btnInsereModelo = nullptr;
  QPushButton* btnRetiraModelo = nullptr;
  QPushButton* btnSalva = nullptr;
  QPushButton* btnRecupera = nullptr;
  // Page 2.
  QComboBox* cbProcesso = nullptr;
  QWidget* PS[5] = {};
  QLineEdit* edBackward = nullptr;
  QLineEdit* edForward = nullptr;
  QLineEdit* edStepEntrada = nullptr;
  QLineEdit* edStepSaida = nullptr;
  QLineEdit* edNumModelos = nullptr;
  QComboBox* cbOrdenar = nullptr;
  QLineEdit* edMatrizC = nullptr;
  QPushButton* btnAddC = nullptr;
  QPushButton* btnRemC = nullptr;
  // Page 3.
  TkpStringAlignGrid* TabTermos = nullptr;
  QRadioButton* rbAutomatico = nullptr;
  QRadioButton* rbUsuario = nullptr;
  QPushButton* btnEditarTermos = nullptr;
  QCheckBox* cbDiscriminacao = nullptr;
  // Page 4.
  TkpStringAlignGrid* TabCM = nullptr;
  TkpStringAlignGrid* TabC = nullptr;
  TkpStringAlignGrid* TabPO = nullptr;
  QPushButton* btnAdicionar[3] = {};
  QPushButton* btnEditar[3] = {};
  QPushButton* btnRemover[3] = {};
  // Page 5.
  QLineEdit* edTaxaErro = nullptr;
  TkpStringAlignGrid* TabMat = nullptr;
  QPushButton* btnAddC5 = nullptr;
  QPushButton* btnAddW5 = nullptr;
  QPushButton* btnRemMat = nullptr;
  // Page 6.
  TkpStringAlignGrid* TabTermosMVar = nullptr;
  QRadioButton* rbAutomaticoMV = nullptr;
  QRadioButton* rbUsuarioMV = nullptr;
  QPushButton* btnEditarTermosMV = nullptr;

protected:
  // A double click on a data row of the term grid (page 3) or of a test grid (page 4) edits it.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildPage1();
  void BuildPage2();
  void BuildPage3();
  void BuildPage4();
  void BuildPage5();
  void BuildPage6();
  // The terms page of the univariate (3) or multivariate (6) tests: the grid of terms, then
  // "Automático", "Usuário" and "&Editar" in a row (with "Discriminação da variação" for 3).
  void BuildTermsPage(bool Multi);
  void ShowPage(int Page);
  void PageAction(int Page);
  void NextGroup();
  // The term grid (univariate or multivariate) into the current group's terms, matched by name.
  void CopyTermGrid(bool Multivariate);
  void FillTermGrids();
  TqxTestGrid ReadTestGrid(int Grid) const;
  const TqxMatrix* MatrixByName(const std::string& Name) const;
  std::string ChooseMatrixName();
  int RunDialog(QDialog& D);
  void OptionClick(QCheckBox* Box, int Bit);
  // The regression page's "Gráficos" acts after the full influence diagnostics: it is enabled
  // only while "Influência (Completa)" is printed or stored, and says so when it is not.
  void UpdateRegressionPlotsBox();
  std::string StartFolder() const;
  void CloseTable();
  std::vector<std::string> TermNames() const;
  std::vector<std::string> MainEffects() const;

  std::unique_ptr<TqxLMManager> FManager;
  TfoDataSet_GraficoDoModeloDeRegressao* FPlots = nullptr;   // the manager's
  TqxBXML_Output* FOutput = nullptr;
  std::unique_ptr<TqxBXML_Output> FOwnOutput;                 // without a running application
  QPointer<TfoGeral_MostrarTermos> FTable;
  int FStep = 0;
  int FRoute = 0;
  int FTestCount[3] = {0, 0, 0};
  int FHypCount = 0;
  bool FBusy = false;
  struct TOptionBox {
    QCheckBox* Box;
    int Page;
    int Bit;
  };
  std::vector<TOptionBox> FBoxes;
};
