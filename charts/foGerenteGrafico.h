#pragma once
// The graph manager of one data set: a page choosing group variables and a filter, and the tree
// of graph nodes whose docked dialogs draw one chart per group into one output document. The
// window owns its nodes; the output document belongs to the object tree. The charts a node's
// "Aplicar" makes, and what it writes into the document, are seen at once, in front of the
// window while it is modal.
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TFrame_Geral_ArvoreDeObjetos;
class TqxBXML_Output;
class TqxDataSet;
class TqxGraphicNode;
class TqxModalOutputView;

class TfoGerenteGrafico : public QDialog {
  Q_OBJECT
public:
  // Output: the document the nodes write into; nullptr makes a new one in the object tree
  // ("Gráficos/Ajustamento de Distribuições"), or, without an application, one of the window's own.
  explicit TfoGerenteGrafico(TqxDataSet* DataSet, TqxBXML_Output* Output = nullptr, QWidget* Parent = nullptr);
  ~TfoGerenteGrafico() override;   // the docked dialog, then the nodes

  TqxDataSet* DataSet = nullptr;   // not owned
  QTabWidget* Book = nullptr;
  QLineEdit* cbConjunto = nullptr;
  QLineEdit* edRotulo = nullptr;
  QListWidget* lbVariaveis = nullptr;
  QPlainTextEdit* memAtributos = nullptr;
  QListWidget* lbGrupos = nullptr;
  QPushButton* sbIncluiGrupo = nullptr;
  QPushButton* sbExcluiGrupo = nullptr;
  QPushButton* btnFiltro = nullptr;
  QLineEdit* edFiltro = nullptr;
  TFrame_Geral_ArvoreDeObjetos* Frame = nullptr;
  QTreeWidgetItem* GeneralFolder = nullptr;   // "Gráficos Gerais"
  QTreeWidgetItem* FittingFolder = nullptr;   // "Ajustamento de Distribuições"
  TqxBXML_Output* Output = nullptr;

  // A node item under Parent; the window takes the node over and gives it its context.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, int ImageIndex, std::unique_ptr<TqxGraphicNode> Node);
  // The data set, the names listed in "Variáveis de Grupo" (copied) and the filter text.
  void GetContext(TqxDataSet*& ADataSet, std::vector<std::string>& Groups, std::string& Filter) const;
  const std::vector<std::unique_ptr<TqxGraphicNode>>& Nodes() const { return FNodes; }

  void lbVariaveisClick();
  void sbIncluiGrupoClick();   // the selected factor columns not listed yet
  void sbExcluiGrupoClick();   // the selected group variables removed
  void btnFiltroClick();       // the expression editor; on OK its expression becomes the filter

protected:
  void showEvent(QShowEvent* Event) override;   // fitted again once its decorations are known

private:
  // The window as wide as the tree and the docked dialog need; no wider than leaves a chart room
  // beside it on its screen, as long as the dialog fits; moved back onto the screen where it grew
  // past its edge.
  void FitToDockedDialog();

  int FFittedWidth = 0;   // the width FitToDockedDialog gave the window last
  std::unique_ptr<TqxBXML_Output> FOwnOutput;
  std::unique_ptr<TqxModalOutputView> FView;   // only with an application
  std::vector<std::unique_ptr<TqxGraphicNode>> FNodes;
};

// The action "actnAnalise_GrafProb": the manager on the selected data set, modal.
void RunGraphManager();
