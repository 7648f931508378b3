/*
 * Builds probability tables from up to three inputs, each given as a range with a step or as a
 * list of values. The chosen distribution decides through distribChange which input groups are
 * visible and how they are titled. btnOKClick copies the groups in a fixed order into the options,
 * lets BuildDistributionTable compute the table, writes it to a new output document and hands it
 * to the application. The combo box index links the names, the captions, the calculation and the
 * title suffixes, so their orders must agree.
 */
#include "Prob_TabelasDeDistribuicoes.h"

#include <memory>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxGeneral.h"
#include "qxGuard.h"
#include "qxNotifier.h"
#include "qxOutputViews.h"
#include "qxProbCalc.h"
#include "qxTabelasDeDistribuicoes.h"

namespace {

// Carries the widgets of one input group from MakeGroup to the constructor, which spreads them
// over the named members. The pointers own nothing; the widgets belong to their Qt parents.
struct TabDistGroupWidgets {
  QGroupBox* Box;
  QRadioButton* Range;
  QRadioButton* List;
  QLineEdit* Start;
  QLineEdit* Stop;
  QLineEdit* Step;
  QLineEdit* Values;
};

// Captions of the three groups by table; nullptr: the group is hidden.
struct TabDistCaptions {
  const char* First;
  const char* Second;
  const char* Third;
};

// Indexed by the row of distrib, so a new table needs its entry at the same position here as in
// TabDistNames(). Index 7 has a single input, index 3 has two and index 4 has three.
const TabDistCaptions TabDistCaptionTable[] = {
    {"Probabilidade:", "Parâmetro Alfa:", "Parâmetro Beta:"},
    {"Nº de Experimentos:", "Probabilidade de Sucesso:", nullptr},
    {"Nº de Tentativas:", "Nº de Sucessos:", "Probabilidade de Sucesso:"},
    {"Probabilidade:", "Parâmetro Lambda:", nullptr},
    {"Probabilidade:", "Graus de Liberdade do Numerador:", "Graus de Liberdade do Denominador:"},
    {"Probabilidade:", "Parâmetro Alfa:", nullptr},
    {"Nº de Experimentos:", "Probabilidade de Sucesso:", nullptr},
    {"Valor de z:", nullptr, nullptr},
    {"Valor de x:", "Média:", nullptr},
    {"Probabilidade superior:", "Graus de Liberdade:", nullptr},
    {"Probabilidade superior:", "Graus de Liberdade:", nullptr},
    {"Probabilidade acumulada:", "Parâmetro Alfa:", "Parâmetro Beta:"},
    {" Tamanho da População: ", " Tamanho do Grupo de Sucessos: ", " Tamanho da Amostra: "},
    {" Probabilidade: ", " G.L. Resíduo: ", " Número de Tratamentos: "},
    {" Probabilidade: ", " G.L. Resíduo: ", " Número de Tratamentos: "},
};

}  // namespace

TfoProb_TabelasDeDistribuicoes::TfoProb_TabelasDeDistribuicoes(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foProb_TabelasDeDistribuicoes");
  setWindowTitle(" Tabelas de Distribuições");
  auto* Main = new QVBoxLayout(this);
  Label1 = new QLabel("&Distribuições de Probabilidade:", this);
  distrib = new QComboBox(this);
  distrib->setObjectName("distrib");
  for (const std::string& N : TabDistNames()) distrib->addItem(QString::fromStdString(N));
  Label1->setBuddy(distrib);
  Main->addWidget(Label1);
  Main->addWidget(distrib);

  // Builds one group; the three groups share this layout and differ in names and titles. Only the
  // first call passes StepLabel, so only its heading labels get object names and can be found
  // again afterwards. The radio buttons have the group box as parent, which makes them exclusive
  // within their own group only.
  auto MakeGroup = [this, Main](const char* Name, const char* Caption, const char* RangeName, const char* ListName,
                                const char* StartName, const char* StopName, const char* StepName,
                                const char* ValuesName, QLabel** StepLabel) {
    TabDistGroupWidgets G;
    G.Box = new QGroupBox(Caption, this);
    G.Box->setObjectName(Name);
    auto* L = new QGridLayout(G.Box);
    G.Range = new QRadioButton("Amplitude:", G.Box);
    G.Range->setObjectName(RangeName);
    G.List = new QRadioButton("Valores:", G.Box);
    G.List->setObjectName(ListName);
    G.List->setChecked(true);
    auto Edit = [&](const char* EditName) {
      auto* E = new QLineEdit(G.Box);
      E->setObjectName(EditName);
      return E;
    };
    G.Start = Edit(StartName);
    G.Stop = Edit(StopName);
    G.Step = Edit(StepName);
    G.Values = Edit(ValuesName);
    auto* L3 = new QLabel("Inicial", G.Box);
    auto* L4 = new QLabel("Final", G.Box);
    auto* L5 = new QLabel("Acréscimo", G.Box);
    if (StepLabel) {
      L3->setObjectName("Label3");
      L4->setObjectName("Label4");
      L5->setObjectName("Label5");
      *StepLabel = L5;
    }
    L->addWidget(L3, 0, 1);
    L->addWidget(L4, 0, 2);
    L->addWidget(L5, 0, 3);
    L->addWidget(G.Range, 1, 0);
    L->addWidget(G.Start, 1, 1);
    L->addWidget(G.Stop, 1, 2);
    L->addWidget(G.Step, 1, 3);
    L->addWidget(G.List, 2, 0);
    L->addWidget(G.Values, 2, 1, 1, 3);
    // "Amplitude:" enables the range edits, "Valores:" the list edit.
    auto Sync = [G] {
      const bool Range = G.Range->isChecked();
      G.Start->setEnabled(Range);
      G.Stop->setEnabled(Range);
      G.Step->setEnabled(Range);
      G.Values->setEnabled(!Range);
    };
    connect(G.Range, &QRadioButton::clicked, this, Sync);
    connect(G.List, &QRadioButton::clicked, this, Sync);
    Main->addWidget(G.Box);
    return G;
  };
  TabDistGroupWidgets A = MakeGroup("probab", " &Valor da Probabilidade:  ", "amplval", "valval", "EdtXini", "EdtXFim",
                                    "EdtXac", "valx", &Label5);
  probab = A.Box; amplval = A.Range; valval = A.List; EdtXini = A.Start; EdtXFim = A.Stop; EdtXac = A.Step; valx = A.Values;
  // MakeGroup hands back only the step label, so the other two headings are looked up by the
  // object names it gave them.
  Label3 = probab->findChild<QLabel*>("Label3");
  Label4 = probab->findChild<QLabel*>("Label4");
  TabDistGroupWidgets B = MakeGroup("Para1", " Graus de Liberdade do &Numerador:  ", "amplpar1", "valpar1", "EdtPar1Ini",
                                    "EdtPar1Fim", "EdtPar1ac", "valp1", nullptr);
  Para1 = B.Box; amplpar1 = B.Range; valpar1 = B.List; EdtPar1Ini = B.Start; EdtPar1Fim = B.Stop; EdtPar1ac = B.Step;
  valp1 = B.Values;
  TabDistGroupWidgets C = MakeGroup("para2", " Graus de Liberdade do &Denominador:  ", "amplpar2", "valpar2",
                                    "EdtPar2Ini", "EdtPar2Fim", "EdtPar2Ac", "valp2", nullptr);
  para2 = C.Box; amplpar2 = C.Range; valpar2 = C.List; EdtPar2Ini = C.Start; EdtPar2Fim = C.Stop; EdtPar2Ac = C.Step;
  valp2 = C.Values;

  auto* Buttons = new QHBoxLayout;
  btnOK = new QPushButton("&Aplicar", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancelar = new QPushButton("&Cancelar", this);
  btnCancelar->setObjectName("btnCancelar");
  btnAjuda = new QPushButton("A&juda", this);
  btnAjuda->setObjectName("btnAjuda");
  for (QPushButton* P : {btnOK, btnCancelar, btnAjuda}) Buttons->addWidget(P);
  btnCancelar->setAutoDefault(false);
  btnAjuda->setAutoDefault(false);
  Main->addLayout(Buttons);
  Main->addStretch();
  // Ties the window to its size hint, so it shrinks and grows as distribChange hides and shows
  // groups.
  Main->setSizeConstraint(QLayout::SetFixedSize);

  connect(distrib, &QComboBox::currentIndexChanged, this, [this](int I) { distribChange(I); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::close);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1121); });
  {
    // The signal is blocked so that the setup runs just once, through the direct call below. Index
    // 4 uses all three groups.
    const QSignalBlocker Block(distrib);
    distrib->setCurrentIndex(4);
  }
  distribChange(4);
}

// Tests visibility relative to the dialog, so the count is right even before the dialog is shown,
// when isVisible() would be false for each group. Index 7 gives 1 and index 4 gives 3.
int TfoProb_TabelasDeDistribuicoes::VisibleGroups() const {
  return (probab->isVisibleTo(this) ? 1 : 0) + (Para1->isVisibleTo(this) ? 1 : 0) + (para2->isVisibleTo(this) ? 1 : 0);
}

// Fits the groups to a table. It first shows again what an earlier table may have hidden, then
// applies the captions; a null caption hides its group and leaves the old title on it. For index 5
// the third group disappears and the other two are retitled.
void TfoProb_TabelasDeDistribuicoes::distribChange(int Index) {
  Para1->setVisible(true);
  Label5->setVisible(true);
  EdtXac->setVisible(true);
  // The last two tables, those with a number of treatments, lock the range button of the first and
  // third groups; the second group keeps its choice.
  const bool Ranges = Index != 13 && Index != 14;
  amplval->setEnabled(Ranges);
  amplpar2->setEnabled(Ranges);
  // Also covers -1, which a combo box reports when it has no current item, before the caption
  // table is read.
  if (Index < 0 || Index >= static_cast<int>(std::size(TabDistCaptionTable))) return;
  const TabDistCaptions& C = TabDistCaptionTable[Index];
  probab->setTitle(C.First);
  if (C.Second) Para1->setTitle(C.Second);
  if (C.Third) para2->setTitle(C.Third);
  Para1->setVisible(C.Second != nullptr);
  para2->setVisible(C.Third != nullptr);
  if (Index == 7) Label5->setVisible(false);
  adjustSize();
}

void TfoProb_TabelasDeDistribuicoes::btnOKClick() {
  // Cleared first, so after a failure the pointer does not still show the table of an earlier run.
  FResultTable = nullptr;
  const int Index = distrib->currentIndex();
  TqxTabDistOptions O;
  O.Index = Index;
  // Both arrays follow the order of O.Input: first, second and third group. Within a row of Edits
  // the order is start, stop, step and list, matching the subscripts in the loop.
  const QRadioButton* Ranges[3] = {amplval, amplpar1, amplpar2};
  const QLineEdit* Edits[3][4] = {{EdtXini, EdtXFim, EdtXac, valx},
                                  {EdtPar1Ini, EdtPar1Fim, EdtPar1ac, valp1},
                                  {EdtPar2Ini, EdtPar2Fim, EdtPar2Ac, valp2}};
  // Hidden groups are copied as well, and both the range texts and the list are passed; the Range
  // flag tells which form was chosen.
  for (int g = 0; g < 3; ++g) {
    O.Input[g].Range = Ranges[g]->isChecked();
    O.Input[g].Start = Edits[g][0]->text().toStdString();
    O.Input[g].Stop = Edits[g][1]->text().toStdString();
    O.Input[g].Step = Edits[g][2]->text().toStdString();
    O.Input[g].List = Edits[g][3]->text().toStdString();
  }
  std::unique_ptr<TqxGeneral> Table;
  try {
    Table = BuildDistributionTable(O);
  } catch (const EqxProbCalcInfo& E) {
    GetNotifier().info(E.what());
    return;
  } catch (const std::exception& E) {
    GetNotifier().error(E.what());
    return;
  }
  TqxApplication* App = ApplicationModule();
  // Without an application there is nowhere to put the table: it is discarded on return and
  // FResultTable stays null.
  if (!App) return;
  const std::string Title = "Tabelas De Distribuições:" + TabDistSuffixes()[static_cast<std::size_t>(Index)];
  TqxBXML_Output& Out = App->NewOutput(Title);
  TqxModalOutputView View(Out, Title);
  Out.WriteObject(*Table);
  // The address has to be taken, and the table written, before the next statement moves the object
  // away and leaves Table empty. From then on FResultTable only points at an object handed to the
  // application, and is valid no longer than that object lives.
  FResultTable = Table.get();
  App->AddObject(TqxNewObject(std::unique_ptr<TqxMatrix>(std::move(Table))));
  // The new document is seen at once, in front of this modal window.
  RunGuarded([&View] { View.ShowIfWritten(); });
}
