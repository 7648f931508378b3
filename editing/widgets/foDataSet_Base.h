#pragma once
// The form bases of every dialog that works on one data set. TfoDataSet_Base shows the data set
// (name, label, variables) and the attributes of the clicked variable; TfoDataSet_Base_2 adds
// group variables, a filter expression and a weight; TfoDataSet_Base_3 puts that panel on the
// first page of a two-page notebook and adds the OK, cancel and help buttons. The bases compute
// nothing: descendants read their controls when the user applies them.
//
// The dialog borrows its data set: it never frees it and takes no lock on it. Every control's
// object name is the name the dialogs use (lbVariaveis, sbIncluiGrupo, edPeso...), and hints
// are tool tips.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "SysUtilsEx.h"

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TqxDataSet;

class TfoDataSet_Base : public QDialog {
  Q_OBJECT

public:
  // Two-phase creation: constructs the form (parented to the main window when the application
  // runs), then calls the virtual SetDataSet, so that the descendant's override runs.
  template <class TForm, class... Args>
  static std::unique_ptr<TForm> Create(TqxDataSet* DataSet, Args&&... A) {
    auto Form = std::make_unique<TForm>(std::forward<Args>(A)...);
    Form->SetDataSet(DataSet);
    return Form;
  }

  explicit TfoDataSet_Base(QWidget* Parent = nullptr);
  ~TfoDataSet_Base() override;

  // Nothing for no data set; otherwise keeps it, shows its name as the only item of cbConjunto
  // and its column names in lbVariaveis.
  virtual void SetDataSet(TqxDataSet* ADataSet);
  // Moves Panel1 onto Sheet at its top left.
  virtual void PlaceOnTabSheet(QWidget* Sheet);
  // The attributes of the clicked variable, looked up by its whole name.
  virtual void lbVariaveisClick();
  // Rescaling to 96 dots per inch: Qt lays the form out for the screen already.
  virtual void FormCreate();
  // Selects the data-set name, shows the label.
  virtual void FormShow();

  // The store-object event of the engines: Obj goes to the application's object tree (a data
  // set, matrix or vector); without a running application, or for another object, it is freed.
  void StoreObject(const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj);

  TqxDataSet* DataSet = nullptr;

  QFrame* Panel1 = nullptr;
  QLabel* labConjunto = nullptr;
  QLabel* labRotulo = nullptr;
  QLabel* labVariaveis = nullptr;
  QLabel* labAtributos = nullptr;
  QComboBox* cbConjunto = nullptr;
  QLineEdit* edRotulo = nullptr;
  QListWidget* lbVariaveis = nullptr;
  QPlainTextEdit* memAtributos = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Pieces the dialogs build their forms from.
  // A control of class W made from A (its parent among them) and named Name.
  template <class W, class... Args>
  static W* Named(const char* Name, Args&&... A) {
    auto* Control = new W(std::forward<Args>(A)...);
    Control->setObjectName(Name);
    return Control;
  }
  // A flat speed button with an arrow and a hint.
  static QToolButton* SpeedButton(QWidget* Parent, const char* Name, Qt::ArrowType Arrow, const QString& Hint);
  // A list of chosen entries: the include and exclude buttons beside it, Label (and Extra, when
  // given, at its right) above it.
  static QHBoxLayout* ListSection(QToolButton* Include, QToolButton* Exclude, QLabel* Label, QListWidget* List,
                                  QWidget* Extra = nullptr);
  // Removes List's selected entries; a list left empty disables Button and clears its hint.
  static void RemoveSelectedEntries(QListWidget& List, QToolButton& Button);
  // The texts of List's entries, in order.
  static std::vector<std::string> EntryTexts(const QListWidget& List);
  // The buttons in a row at the right.
  static QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> Buttons);

  QVBoxLayout* FMainLayout = nullptr;     // the dialog's own layout (Panel1, then descendants')
  QHBoxLayout* FPanelColumns = nullptr;   // Panel1's columns, the data set's first
};

class TfoDataSet_Base_2 : public TfoDataSet_Base {
  Q_OBJECT

public:
  explicit TfoDataSet_Base_2(QWidget* Parent = nullptr);

  // The base's display, then the group and weight buttons follow the clicked column's kind.
  void lbVariaveisClick() override;
  virtual void sbIncluiGrupoClick();
  virtual void sbExcluiGrupoClick();
  virtual void btnFiltroClick();
  virtual void btnPesoClick();
  virtual void lbGruposClick();
  void sbIncluiPesoClick();

  QLabel* labGrupos = nullptr;
  QListWidget* lbGrupos = nullptr;
  QToolButton* sbIncluiGrupo = nullptr;
  QToolButton* sbExcluiGrupo = nullptr;
  QPushButton* btnFiltro = nullptr;
  QLineEdit* edFiltro = nullptr;
  QLabel* l_Peso = nullptr;
  QToolButton* sbIncluiPeso = nullptr;
  QPushButton* btnPeso = nullptr;
  QLineEdit* edPeso = nullptr;

protected:
  // Opens the expression editor on this dialog's data set; on OK its expression replaces Target.
  void EditExpressionInto(QLineEdit& Target);
  // Opens the expression editor on this dialog's data set; an "X := Y" line it gives is added to
  // List once. False when the user cancelled, or when the line has no ":=" (Message is then shown).
  bool AddAssignmentInto(QListWidget& List, const char* Message);
  // Adds lbVariaveis's selected entries to Target, each once: the factors when Factors, otherwise
  // the numeric variables other than the weight.
  void AddChosenEntries(QListWidget& Target, bool Factors);
  // Whether the column of lbVariaveis's entry Row is a factor (looked up by its whole name).
  bool EntryIsFactor(int Row) const;

  QVBoxLayout* FRightColumn = nullptr;   // the chosen lists, filter and weight
};

class TfoDataSet_Base_3 : public TfoDataSet_Base_2 {
  Q_OBJECT

public:
  explicit TfoDataSet_Base_3(QWidget* Parent = nullptr);

  // The base's show, then Panel1 onto TabSheet1.
  void FormShow() override;

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QPushButton* btnAplicar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* Help = nullptr;
};

// TfoDataSet_Base_2 with a list of the variables to analyse ("Variáveis a Analisar:") and the
// buttons "&Ok", "&Cancelar", "&Ajuda"; the weight controls are hidden. Descendants put their
// own controls into OptionsArea (between the panel and the buttons) and refuse entries by
// overriding AddAnalysisVariable.
class TfoDataSet_Base_4 : public TfoDataSet_Base_2 {
  Q_OBJECT

public:
  explicit TfoDataSet_Base_4(QWidget* Parent = nullptr);

  // The base's display, then the insert button is enabled only for a column that is no factor.
  void lbVariaveisClick() override;
  // Every selected variable not yet listed, through AddAnalysisVariable (the first it refuses
  // ends the insertion with its exception).
  virtual void sbIncluiAnalisarClick();
  virtual void sbExcluiAnalisarClick();
  virtual void lbAnalisarClick();
  // The expression editor on the data set; on OK its text goes through AddAnalysisVariable.
  virtual void btnDefinirClick();
  virtual void HelpClick() {}
  // Appends Name to lbAnalisar.
  virtual void AddAnalysisVariable(const std::string& Name);

  QLabel* labAnalisar = nullptr;
  QListWidget* lbAnalisar = nullptr;
  QToolButton* sbIncluiAnalisar = nullptr;
  QToolButton* sbExcluiAnalisar = nullptr;
  QPushButton* btnDefinir = nullptr;
  QPushButton* btnAplicar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* Help = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The dialog's own controls, below the panel.
  QVBoxLayout* OptionsArea = nullptr;
};
