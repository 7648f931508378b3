/*
 * Gathers the settings for smoothing data by moving medians and passes them as one options record
 * to RunMovingMedians. The constructor adds the X row, two radio groups and three check boxes to
 * the base form and connects the buttons through GuardedSlot. The settings live only in the
 * widgets, and btnAplicarClick reads them afresh on each click. The output and the objects to be
 * stored go through two callbacks built for that run.
 */
#include "foDataSet_MedianasMoveis.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxExploratorio.h"
#include "qxGuard.h"
#include "qxQtText.h"

namespace {

// A titled group of radio buttons, the first checked.
QGroupBox* MedianasRadioGroup(QWidget* Parent, const char* Name, const QString& Title,
                              std::initializer_list<const char*> Items, std::vector<QRadioButton*>& Out) {
  auto* Group = new QGroupBox(Title, Parent);
  Group->setObjectName(Name);
  auto* Layout = new QVBoxLayout(Group);
  for (const char* Text : Items) {
    auto* B = new QRadioButton(U(Text), Group);
    Layout->addWidget(B);
    // Buttons are appended in the order of Items, so an index into Out is the number of the
    // choice; btnAplicarClick depends on this.
    Out.push_back(B);
  }
  // Needs at least one item, since front() of an empty vector is undefined. The buttons share one
  // parent, so Qt keeps them mutually exclusive.
  Out.front()->setChecked(true);
  return Group;
}

}  // namespace

TfoDataSet_MedianasMoveis::TfoDataSet_MedianasMoveis(QWidget* Parent) : TfoDataSet_Base_4(Parent) {
  setObjectName("foDataSet_MedianasMoveis");
  setWindowTitle(U(" Suavização de Dados por Medianas Móveis"));
  btnAplicar->setText("&Aplicar");
  Help->setText("A&juda");
  labAnalisar->setText(U("Variáveis &Y:"));
  labAnalisar->setBuddy(lbAnalisar);

  auto* XRow = new QHBoxLayout;
  sbIncluiX = SpeedButton(Panel1, "sbIncluiX", Qt::RightArrow, U("Variável X"));
  sbExcluiX = SpeedButton(Panel1, "sbExcluiX", Qt::LeftArrow, U("Retira variável X"));
  labX = Named<QLabel>("labX", U("Variável &X:"), Panel1);
  edX = Named<QLineEdit>("edX", Panel1);
  labX->setBuddy(edX);
  XRow->addWidget(sbIncluiX);
  XRow->addWidget(sbExcluiX);
  XRow->addWidget(labX);
  XRow->addWidget(edX, 1);
  FRightColumn->insertLayout(0, XRow);

  auto* Row = new QHBoxLayout;
  rgMetodo = MedianasRadioGroup(this, "rgMetodo", U("&Método de Suavização:"), {SmoothMethodTexts[0], SmoothMethodTexts[1]},
                                MethodButtons);
  rgSaida = MedianasRadioGroup(this, "rgSaida", U("Na &Saída:"),
                               {"Gerar gráfico", "Gerar conjunto de dados", "Gerar gráfico e conjunto de dados"},
                               OutputButtons);
  auto* Boxes = new QVBoxLayout;
  chbImprime = Named<QCheckBox>("chbImprime", "Imprime", this);
  chbImprime->setChecked(true);
  chbSalva = Named<QCheckBox>("chbSalva", "Salva", this);
  chbSalvaDados = Named<QCheckBox>("chbSalvaDados", "Salva Dados", this);
  for (QCheckBox* B : {chbImprime, chbSalva, chbSalvaDados}) Boxes->addWidget(B);
  Boxes->addStretch();
  Row->addWidget(rgMetodo);
  Row->addWidget(rgSaida);
  Row->addLayout(Boxes);
  Row->addStretch();
  OptionsArea->addLayout(Row);

  connect(sbIncluiX, &QToolButton::clicked, this, GuardedSlot([this] { sbIncluiXClick(); }));
  connect(sbExcluiX, &QToolButton::clicked, this, GuardedSlot([this] { sbExcluiXClick(); }));
  connect(btnAplicar, &QPushButton::clicked, this, GuardedSlot([this] { btnAplicarClick(); }));
}

void TfoDataSet_MedianasMoveis::AddAnalysisVariable(const std::string& Name) {
  // Without a data set the check is skipped. The exception comes before the base class call, so a
  // refused factor never reaches the list of Y variables.
  if (DataSet && DataSet->IsFactor(Name)) throw Exception("Variáveis Fatores não são permitidas aqui");
  TfoDataSet_Base_4::AddAnalysisVariable(Name);
}

void TfoDataSet_MedianasMoveis::sbIncluiXClick() {
  if (QListWidgetItem* Item = lbVariaveis->currentItem()) edX->setText(Item->text());
}

void TfoDataSet_MedianasMoveis::sbExcluiXClick() { edX->clear(); }

void TfoDataSet_MedianasMoveis::btnAplicarClick() {
  if (!DataSet) return;
  TqxMovingMediansOptions O;
  O.X = edX->text().toStdString();
  O.Y = EntryTexts(*lbAnalisar);
  O.Groups = EntryTexts(*lbGrupos);
  O.Filter = edFiltro->text().toStdString();
  // One of the two buttons is checked, so anything but the first means 1, the position of the
  // second text in SmoothMethodTexts.
  O.Method = MethodButtons[0]->isChecked() ? 0 : 1;
  O.Kind = OutputButtons[0]->isChecked()   ? TqxSmoothOutput::Chart
           : OutputButtons[1]->isChecked() ? TqxSmoothOutput::Data
                                           : TqxSmoothOutput::ChartAndData;
  O.Print = chbImprime->isChecked();
  O.Save = chbSalva->isChecked();
  O.SaveData = chbSalvaDados->isChecked();
  TqxApplication* App = ApplicationModule();
  // An output is created only when the calculation calls this factory, which returns null if there
  // is no application module.
  const TqxOutputFactory MakeOutput = [App]() -> TqxBXML_Output* {
    return App ? &App->NewOutput(MovingMediansTitle) : nullptr;
  };
  // Ownership of the object moves on to StoreObject. The callback captures this, so it must not be
  // called once the dialog is gone.
  const TqxStoreObjectEvent Store = [this](const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    StoreObject(Sender, std::move(Obj));
  };
  RunMovingMedians(*DataSet, O, MakeOutput, Store, this);
}

void TfoDataSet_MedianasMoveis::HelpClick() { HelpDisplayContext(1086); }
