/*
 * Gathers the variables, groups, filter and two switches of the stem-and-leaf dialog into one
 * options record and hands it to RunStemAndLeaf. Factors are turned away when a variable is added,
 * so btnAplicarClick only copies the lists, opens an output document and supplies the callback
 * through which results are stored.
 */
#include "foDataSet_RamosFolhas.h"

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

TfoDataSet_RamosFolhas::TfoDataSet_RamosFolhas(QWidget* Parent) : TfoDataSet_Base_4(Parent) {
  setObjectName("foDataSet_RamosFolhas");
  setWindowTitle(U(StemLeafTitle));
  btnAplicar->setText("&Aplicar");
  Help->setText("A&juda");
  chbExcluirExtremos = Named<QCheckBox>("chbExcluirExtremos", "Excluir Extremos", this);
  chbExcluirExtremos->setToolTip("Exclui valores discrepantes do diagrama");
  chbExcluirExtremos->setChecked(true);
  chbSalvarDados = Named<QCheckBox>("chbSalvarDados", "Salvar Dados", this);
  auto* Row = new QHBoxLayout;
  Row->addWidget(chbExcluirExtremos);
  Row->addWidget(chbSalvarDados);
  Row->addStretch();
  OptionsArea->addLayout(Row);
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
}

void TfoDataSet_RamosFolhas::AddAnalysisVariable(const std::string& Name) {
  // The check stands before the base call, so the exception leaves the list as it was. With no
  // data set there is nothing to ask, and the name goes straight to the base class.
  if (DataSet && DataSet->IsFactor(Name)) throw Exception("Variáveis do tipo fator não são permitidas aqui");
  TfoDataSet_Base_4::AddAnalysisVariable(Name);
}

void TfoDataSet_RamosFolhas::btnAplicarClick() {
  if (!DataSet) return;
  TqxStemLeafOptions O;
  O.Variables = EntryTexts(*lbAnalisar);
  O.Groups = EntryTexts(*lbGrupos);
  O.Filter = edFiltro->text().toStdString();
  O.ExcludeExtremes = chbExcluirExtremos->isChecked();
  O.SaveData = chbSalvarDados->isChecked();
  TqxApplication* App = ApplicationModule();
  // The call below dereferences App to create the document, so a null application ends the run
  // here.
  if (!App) return;
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  RunStemAndLeaf(*DataSet, O, App->NewOutput(StemLeafTitle), Store, this);
}

void TfoDataSet_RamosFolhas::HelpClick() { HelpDisplayContext(1085); }
