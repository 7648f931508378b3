/*
 * Collects the variables, groups, filter and output choices for letter values and passes them to
 * RunLetterValues in one options record. The lists and their editing come from the base class;
 * this class adds three check boxes and turns factors away. Results come back through two
 * callbacks, one making the output document and one storing objects.
 */
#include "foDataSet_ValoresLetras.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxExploratorio.h"
#include "qxGuard.h"
#include "qxQtText.h"

TfoDataSet_ValoresLetras::TfoDataSet_ValoresLetras(QWidget* Parent) : TfoDataSet_Base_4(Parent) {
  setObjectName("foDataSet_ValoresLetras");
  setWindowTitle(U(" Valores Letra"));
  btnAplicar->setText("&Aplicar");
  Help->setText("A&juda");
  chbImprime = Named<QCheckBox>("chbImprime", "Imprime", this);
  chbImprime->setChecked(true);
  chbSalva = Named<QCheckBox>("chbSalva", "Salva", this);
  chbDados = Named<QCheckBox>("chbDados", "Dados", this);
  auto* Row = new QHBoxLayout;
  for (QCheckBox* B : {chbImprime, chbSalva, chbDados}) Row->addWidget(B);
  Row->addStretch();
  OptionsArea->addLayout(Row);
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
}

void TfoDataSet_ValoresLetras::AddAnalysisVariable(const std::string& Name) {
  // Throwing before the base call leaves the list unchanged. Without a data set the type cannot be
  // checked and the name passes on.
  if (DataSet && DataSet->IsFactor(Name)) throw Exception("Variáveis Fatores não são permitidas aqui");
  TfoDataSet_Base_4::AddAnalysisVariable(Name);
}

void TfoDataSet_ValoresLetras::btnAplicarClick() {
  if (!DataSet) return;
  TqxLetterValuesOptions O;
  O.Variables = EntryTexts(*lbAnalisar);
  O.Groups = EntryTexts(*lbGrupos);
  O.Filter = edFiltro->text().toStdString();
  O.Print = chbImprime->isChecked();
  O.Save = chbSalva->isChecked();
  O.SaveData = chbDados->isChecked();
  TqxApplication* App = ApplicationModule();
  // A factory rather than a finished document: nothing is created until RunLetterValues asks for
  // it, and it may get null when there is no application module.
  const TqxOutputFactory MakeOutput = [App]() -> TqxBXML_Output* {
    return App ? &App->NewOutput(LetterValuesTitle) : nullptr;
  };
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  RunLetterValues(*DataSet, O, MakeOutput, Store, this);
}

void TfoDataSet_ValoresLetras::HelpClick() { HelpDisplayContext(1087); }
