#pragma once
// "Agregar Observações Como Estatísticas": definitions of per-group statistics in a grid (variable,
// label, "Name := Key(Variable)") with their keys kept beside it, saved to and read from ".exp"
// lists; "&Aplicar" builds the aggregated data set (AggregateObservations) and registers it.
#include <string>
#include <vector>

#include "foDataSet_Base.h"
#include "qxConcatenarAgregar.h"

class QComboBox;
class TkpStringAlignGrid;

// One aggregation definition: variable, label, new name and statistic.
class TfoGeral_OpcoesParaAgregar : public QDialog {
  Q_OBJECT

public:
  TfoGeral_OpcoesParaAgregar(const std::vector<std::string>& Variables, QWidget* Parent = nullptr);
  // Closes in every case; the result is OK only when no message was shown ("Uma variável para
  // agregação deve ser escolhida", "Nome <name> escolhido para a variável não é válido", "Não foi
  // definida nenhuma estatística agregadora").
  void OKClick();
  // The definition and its statistic code; Preset fills the fields from them.
  TqxAggregateDef Definition() const;
  int Code() const;
  void Preset(const TqxAggregateDef& Def, int Code);

  QComboBox* Nome = nullptr;
  QLineEdit* Rotulo = nullptr;
  QLineEdit* NomeEstat = nullptr;
  QComboBox* Estatisticas = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
};

class TfoDataSet_Agregar : public TfoDataSet_Base_2 {
  Q_OBJECT

public:
  explicit TfoDataSet_Agregar(QWidget* Parent = nullptr);

  void FormShow() override;
  void AddDefinition(const TqxAggregateDef& Def, const std::string& Key);
  void ReplaceDefinition(const TqxAggregateDef& Def, const std::string& Key);   // at the cursor's row
  void btnAdicionarClick();
  void btnEditarClick();
  void btnExcluirClick();
  void btnSalvarClick();
  void btnRecuperarClick();
  void btnOKClick();   // registers the aggregated data set; stays open
  std::vector<TqxAggregateDef> Definitions() const;

  QLineEdit* EditNovo = nullptr;
  QLineEdit* edRotuloNovoConjunto = nullptr;
  TkpStringAlignGrid* sgExpressoes = nullptr;
  QPushButton* btnAdicionar = nullptr;
  QPushButton* btnEditar = nullptr;
  QPushButton* btnExcluir = nullptr;
  QPushButton* btnSalvar = nullptr;
  QPushButton* btnRecuperar = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  std::vector<std::string> StatKeys;   // one key per definition row, in grid order
  int Count = 0;

  static const char* const FileFilter;
  static const char* const FileTitle;

  // The grid's hint for the column at viewport point (X, Y).
  std::string GridHint(int X, int Y) const;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void UpdateButtons();
  std::string StartFolder() const;
};
