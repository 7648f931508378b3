#pragma once
// The modal dialog that composes one function of x for a function chart: expression, lower and
// upper limit of x, step. OK adds the function to, or changes it in, the caller's list.
// The caller keeps the dialog on the stack and reads the four edits after exec().
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class TkpEdit;
class TFunctions;

class TfoGeral_EditorDeExpressoesAritmeticas : public QDialog {
  Q_OBJECT
public:
  explicit TfoGeral_EditorDeExpressoesAritmeticas(QWidget* Parent = nullptr);

  TFunctions* Functions = nullptr;   // the caller's list; not owned
  int EditIndex = -1;                // -1: OK adds; otherwise the entry OK changes

  QLineEdit* edFuncao = nullptr;     // "&Função:"
  TkpEdit* edLimInf = nullptr;       // "Limite &Inferior:"
  TkpEdit* edLimSup = nullptr;       // "Limite &Superior:"
  TkpEdit* edIncremento = nullptr;   // "I&ncremento:"
  QListWidget* lbFuncoes = nullptr;  // "F&unções Pré-definidas:"
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnAjuda = nullptr;

  // Raises Exception "Lista de Funções não associada" when Functions is not set.
  int exec() override;

  // Appends a blank and Text to the expression (operator buttons, double click on the list).
  void AppendToExpression(const QString& Text);
  // "&Ok": an empty field shows "Nenhuma informação pode ficar em branco"; a step not above 0
  // shows "Incremento deve ser positivo" and focuses the step; an expression that does not
  // compile shows the evaluator's message. In those cases nothing is added and the dialog stays
  // open; otherwise the list is changed and the dialog accepted. True when accepted.
  bool OkClick();
};

inline constexpr const char* qxMsgCamposEmBranco = "Nenhuma informação pode ficar em branco";
inline constexpr const char* qxMsgIncrementoPositivo = "Incremento deve ser positivo";
inline constexpr const char* qxMsgListaNaoAssociada = "Lista de Funções não associada";
