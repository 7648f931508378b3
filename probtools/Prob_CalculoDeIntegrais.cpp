/*
 * Integrates an expression in x between two limits typed as text and shows the value with a chosen
 * numeric method. The constructor builds the controls and connects the buttons to the handlers.
 * btnOkClick passes the raw texts and the selected row to IntegralValue, while edExpFileClick
 * fills the same edits from the expression editor. Both handlers also leave the numeric limits in
 * Lower and Upper.
 */
#include "Prob_CalculoDeIntegrais.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "foProb_EditorExpressoes.h"
#include "kpEdit.h"
#include "qxCalculoDeIntegrais.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxProbCalc.h"

TfoProb_CalculoDeIntegrais::TfoProb_CalculoDeIntegrais(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foProb_CalculoDeIntegrais");
  setWindowTitle("Cálculo de Integrais ");
  auto* Main = new QVBoxLayout(this);
  auto* MethodsLabel = new QLabel("&Métodos de Integração:", this);
  LBMetodos = new QListWidget(this);
  LBMetodos->setObjectName("LBMetodos");
  // The row number is the method code: btnOkClick passes currentRow() to IntegralValue unchanged,
  // so the order of these names must not change on its own.
  LBMetodos->addItems({"Método de Romberg", "Regra de Simpson", "Método do Trapezio"});
  LBMetodos->setCurrentRow(0);
  LBMetodos->setMaximumHeight(70);
  MethodsLabel->setBuddy(LBMetodos);
  Main->addWidget(MethodsLabel);
  Main->addWidget(LBMetodos);
  auto* Form = new QFormLayout;
  // Adds one captioned row to the form. It creates a plain QLineEdit unless one is passed in, as
  // the last call does with the TkpEdit for the result.
  auto Edit = [this, Form](const char* Name, const char* Caption, const char* Hint, QLineEdit* E = nullptr) {
    if (!E) E = new QLineEdit(this);
    E->setObjectName(Name);
    if (Hint) E->setToolTip(Hint);
    Form->addRow(Caption, E);
    return E;
  };
  EdExp = Edit("EdExp", "E&xpressão: ", "Expressão como função de x\nEx.: Abs(x**2)");
  EdExp->setMaxLength(255);
  EdLL = Edit("EdLL", "Limite &Inferior: ", "Limite Inferior para x");
  EdHL = Edit("EdHL", "Limite &Superior: ", "Limite Superior para x");
  EdResultado = new TkpEdit(this);
  EdResultado->DataType = dtString;
  EdResultado->setReadOnly(true);
  EdResultado->FitToFloatText(8);
  Edit("EdResultado", "Resultado: ", nullptr, EdResultado);
  Main->addLayout(Form);
  auto* Buttons = new QHBoxLayout;
  edExpFile = new QPushButton("&Editor ...", this);
  edExpFile->setObjectName("edExpFile");
  edExpFile->setToolTip("Obtém expressão de arquivo");
  btnOk = new QPushButton("&Aplicar", this);
  btnOk->setObjectName("btnOk");
  btnCancelar = new QPushButton("&Cancelar", this);
  btnCancelar->setObjectName("btnCancelar");
  btnAjuda = new QPushButton("A&juda", this);
  btnAjuda->setObjectName("btnAjuda");
  for (QPushButton* B : {edExpFile, btnOk, btnCancelar, btnAjuda}) {
    // A focused auto-default button would take over Enter in a QDialog; with this off, Enter stays
    // with btnOk.
    B->setAutoDefault(false);
    Buttons->addWidget(B);
  }
  btnOk->setDefault(true);
  Main->addLayout(Buttons);
  connect(edExpFile, &QPushButton::clicked, this, [this] { edExpFileClick(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::close);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1117); });
}

void TfoProb_CalculoDeIntegrais::btnOkClick() {
  const std::string Expr = EdExp->text().toStdString();
  const std::string Low = EdLL->text().toStdString(), High = EdHL->text().toStdString();
  try {
    const double V = IntegralValue(LBMetodos->currentRow(), Expr, Low, High);
    // Stored only after IntegralValue has returned, so a calculation that throws leaves the
    // earlier limits in place.
    Lower = StrToValue(Low);
    Upper = StrToValue(High);
    EdResultado->setText(QString::fromStdString(FormatFloat(V, 8, 0)));
  } catch (const EqxProbCalcInfo& E) {
    // An informational refusal keeps the previous result on display; the other errors below
    // replace it with "ERRO".
    GetNotifier().info(E.what());
  } catch (const std::exception& E) {
    EdResultado->setText("ERRO");
    GetNotifier().error(E.what());
  }
}

void TfoProb_CalculoDeIntegrais::edExpFileClick() {
  TfoProb_EditorExpressoes Editor(this);
  // A cancelled editor leaves the expression, the limit texts and the numeric limits as they were.
  if (Editor.exec() != QDialog::Accepted) return;
  EdExp->setText(QString::fromStdString(Editor.Expression));
  EdLL->setText(QString::fromStdString(Editor.LowerText));
  EdHL->setText(QString::fromStdString(Editor.UpperText));
  Lower = Editor.Lower;
  Upper = Editor.Upper;
}
