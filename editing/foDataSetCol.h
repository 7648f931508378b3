#pragma once
// The column attribute dialogs: name, size and label of every column; the precision of a numeric
// column; for a factor its level type, its levels and its contrasts (a kind, or a user matrix that
// is tested before it is taken). The dialog carries its column as its tag. Opened from the tree
// (not modal, freed on close, levels editable) and from the data-set editor (modal, hidden on
// close, levels read-only). Created in two phases: the controls, then ShowColumn.
#include <functional>
#include <memory>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TkpStringAlignGrid;
class TqxDataSetCol;
class TqxFactor;
class TqxGeneral;
class TqxMatrix;

// Texts of the dialogs.
inline constexpr const char* qxColContrBadShape = "Matriz de contrastes mal definida";
inline constexpr const char* qxColContrSwitch = "Troca elimina matriz de contrastes!. Prossegue?";
inline constexpr const char* qxColContrDrop = "Matriz de contrastes será eliminada!. Prossegue?";

// The result of offering a user contrast matrix to a factor.
enum class TqxContrastCheck { Taken, BadShape, Refused };
// Checks Matrix as user contrasts of Factor (levels rows, one column less; with more than one
// column every pair orthogonal; every column summing to zero); when it passes the factor takes a
// general copy of it and the contrast type "Usuario". BadShape and Refused change nothing.
TqxContrastCheck OfferUserContrasts(TqxFactor& Factor, const TqxMatrix& Matrix);

class TfoDataSetCol_Base : public QDialog {
public:
  // The dialog of Column's kind (see the source): locks Column's data set when it has one, shows
  // the column and, when Modal, runs modally (the result in result()); else shows it as a window
  // of Parent (the main window when null and there is one). FreeOnClose frees it when closed.
  static TfoDataSetCol_Base* Create(TqxDataSetCol& Column, bool Modal, bool FreeOnClose, bool AllowLevelEdit,
                                    QWidget* Parent = nullptr);
  ~TfoDataSetCol_Base() override;

  TqxDataSetCol& Column() const { return FColumn; }
  // Fill the controls from the column, and write them back (EConvertError / ERangeError for a
  // text that is not a valid integer or number; attributes before it keep their new values).
  virtual void ShowColumn();
  virtual void ApplyColumn();

  // "&OK": ApplyColumn, then the change notification (element 3) of the column's data set, then
  // closes with OK; a failure shows its message and the dialog stays open.
  void OkClick();
  void CancelClick();

  QLineEdit* edNome;
  QLineEdit* edRot;
  QLineEdit* edTipo;
  QLineEdit* edTam;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* Button1;

  void done(int Result) override;

protected:
  TfoDataSetCol_Base(TqxDataSetCol& Column, QWidget* Parent);
  // The form's layout: the shared rows, then what the kind adds.
  class QFormLayout* Form;
  class QVBoxLayout* Main;

private:
  void ReleaseLock();
  TqxDataSetCol& FColumn;
  bool FFreeOnClose = false;
  bool FLocked = false;
};

class TfoDataSetCol_Numeric : public TfoDataSetCol_Base {
public:
  explicit TfoDataSetCol_Numeric(TqxDataSetCol& Column, QWidget* Parent = nullptr);
  void ShowColumn() override;
  void ApplyColumn() override;  // a precision above 15 is stored as 15
  QLineEdit* edPre;
};

class TfoDataSetCol_Factor : public TfoDataSetCol_Base {
public:
  explicit TfoDataSetCol_Factor(TqxDataSetCol& Column, QWidget* Parent = nullptr);
  ~TfoDataSetCol_Factor() override;
  void ShowColumn() override;
  // Refuses a grid whose level names repeat ("Nível repetido: < name >", nothing applied), then
  // the contrast type, the level type and the levels in grid order.
  void ApplyColumn() override;
  void SetLevelsEditable(bool Value);

  // How "Definir Contraste..." picks a matrix; unset: the object chooser of the matrix dialogs
  // (ChooseMatrix). A null answer picks nothing.
  static std::function<const TqxMatrix*()>& ChooseContrastMatrix();

  void ContrChanged();
  void DefineClick();
  void DropClick();

  QLabel* LbContr;
  QComboBox* CbContr;
  QPushButton* BtnDef;
  QPushButton* BtnVer;
  QPushButton* btnElim;
  QRadioButton* rbFixo;
  QRadioButton* rbAleatorio;
  TkpStringAlignGrid* sgNiveis;

protected:
  TqxFactor& Factor() const;
  void UpdateButtons();
  bool FShowing = false;

private:
  friend class TfoDataSetCol_Base;
  void RestoreContrasts();
  std::unique_ptr<TqxGeneral> FSavedContr;  // the user matrix at opening (a copy), for cancel
  int FSavedContrType = 0;
  bool FHadContr = false;
};

class TfoDataSetCol_Quantitative : public TfoDataSetCol_Factor {
public:
  explicit TfoDataSetCol_Quantitative(TqxDataSetCol& Column, QWidget* Parent = nullptr);
  void ShowColumn() override;
  void ApplyColumn() override;  // level values from column 2 ("Valores")
};

class TfoDataSetCol_Qualitative : public TfoDataSetCol_Factor {
public:
  explicit TfoDataSetCol_Qualitative(TqxDataSetCol& Column, QWidget* Parent = nullptr);
};

class TfoDataSetCol_Ordered : public TfoDataSetCol_Factor {
public:
  explicit TfoDataSetCol_Ordered(TqxDataSetCol& Column, QWidget* Parent = nullptr);
};
