/*
 * Window that computes one of five counting techniques from typed inputs. The constructor lays out
 * one grid row per technique, with its radio button, inputs and a read-only result. The checked
 * button's id ties the parts together: it is the grid row, the index of the input to focus, and
 * the technique code that btnAplicarClick switches on and passes to CombinatoricsCount.
 */
#include "Prob_AnaliseComb.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "qxAnaliseComb.h"
#include "qxNotifier.h"
#include "qxProbCalc.h"

TfoProb_AnaliseComb::TfoProb_AnaliseComb(QWidget* Parent) : TfoSimulacao_Base(Parent) {
  setObjectName("foProb_AnaliseComb");
  setWindowTitle("Análise Combinatória");
  btnFechar->setText("&Fechar");
  auto* Box = new QGroupBox(" Técnicas de Contagem ", this);
  Box->setObjectName("gbTecnicas");
  auto* G = new QGridLayout(Box);
  rgTecnicas = new QButtonGroup(this);
  // The position of each caption becomes its button id, so this order has to agree with the qxac
  // constants tested in btnAplicarClick and with FirstInputs below.
  const char* Items[] = {"Combinações", "Arranjos", "Permutações", "Permutações c/ repetições",
                         "Número de possibilidades"};
  for (int i = 0; i < 5; ++i) {
    auto* R = new QRadioButton(Items[i], Box);
    R->setObjectName(QString("rbTecnica%1").arg(i));
    rgTecnicas->addButton(R, i);
    G->addWidget(R, i, 0);
  }
  // Starting with a checked button means Technique has a valid id before the user picks anything.
  rgTecnicas->button(0)->setChecked(true);
  // An integer edit with its up-down (0 to 100, writing into the edit).
  auto IntEdit = [Box, G](const char* Name, int Row, int Col) {
    auto* E = new TkpEdit(Box);
    E->setObjectName(Name);
    E->DataType = dtInteger;
    E->setText("1");
    auto* Up = new QSpinBox(Box);
    Up->setObjectName(QString("ud") + Name);
    Up->setRange(0, 100);
    Up->setValue(1);
    Up->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Up->setMaximumWidth(20);
    // The link runs one way, from the spin box to the edit, and btnAplicarClick reads only the
    // edit. It is connected after setValue(1), so the starting text comes from setText.
    connect(Up, &QSpinBox::valueChanged, E, [E](int V) { E->SetAsInteger(V); });
    auto* Line = new QHBoxLayout;
    Line->setSpacing(0);
    Line->addWidget(E);
    Line->addWidget(Up);
    G->addLayout(Line, Row, Col);
    return E;
  };
  auto Result = [Box, G](const char* Name, int Row) {
    auto* E = new TkpEdit(Box);
    E->setObjectName(Name);
    E->DataType = dtFloat;
    E->setReadOnly(true);
    E->FitToFloatText(15);   // the texts of SetAsFloat
    G->addWidget(new QLabel("=", Box), Row, 4);
    G->addWidget(E, Row, 5);
    return E;
  };
  // Plain text inputs, since these two rows hand their whole text to CombinatoricsCount as a list
  // instead of a single integer.
  auto Text = [Box, G](const char* Name, int Row, int Col, int Span) {
    auto* E = new QLineEdit("1", Box);
    E->setObjectName(Name);
    G->addWidget(E, Row, Col, 1, Span);
    return E;
  };
  edCombN = IntEdit("edCombN", 0, 1);
  G->addWidget(new QLabel("tomados", Box), 0, 2);
  edCombX = IntEdit("edCombX", 0, 3);
  edCombRes = Result("edCombRes", 0);
  edArrN = IntEdit("edArrN", 1, 1);
  G->addWidget(new QLabel("tomados", Box), 1, 2);
  edArrX = IntEdit("edArrX", 1, 3);
  edArrRes = Result("edArrRes", 1);
  edPerm = IntEdit("edPerm", 2, 1);
  edPerRes = Result("edPerRes", 2);
  edPerRN = IntEdit("edPerRN", 3, 1);
  G->addWidget(new QLabel("repetidos", Box), 3, 2);
  edPerRX = Text("edPerRX", 3, 3, 1);
  edPerRRes = Result("edPerRRes", 3);
  edNumPos = Text("edNumPos", 4, 1, 3);
  edNPosRes = Result("edNPosRes", 4);
  ClientLayout()->addWidget(Box);
  QWidget* FirstInputs[] = {edCombN, edArrN, edPerm, edPerRN, edNumPos};
  // The array is captured by copy, so the pointers outlive the constructor. idClicked fires on
  // user clicks, not on setChecked, so the initial selection moves no focus.
  connect(rgTecnicas, &QButtonGroup::idClicked, this, [FirstInputs](int Id) {
    if (Id >= 0 && Id < 5) FirstInputs[Id]->setFocus();
  });
  connect(btnAplicar, &QPushButton::clicked, this, [this] { btnAplicarClick(); });
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1116); });
}

// Gives -1 when no button is checked, which btnAplicarClick leaves through its default case.
int TfoProb_AnaliseComb::Technique() const { return rgTecnicas->checkedId(); }

void TfoProb_AnaliseComb::btnAplicarClick() {
  const int Item = Technique();
  // Inputs that a technique does not use stay 0 or empty and are still passed on.
  int N = 0, K = 0;
  std::string List;
  TkpEdit* Res = nullptr;
  switch (Item) {
    case qxac::Combinations: N = edCombN->GetAsInteger(); K = edCombX->GetAsInteger(); Res = edCombRes; break;
    case qxac::Arrangements: N = edArrN->GetAsInteger(); K = edArrX->GetAsInteger(); Res = edArrRes; break;
    case qxac::Permutations: N = edPerm->GetAsInteger(); Res = edPerRes; break;
    case qxac::Repetitions: N = edPerRN->GetAsInteger(); List = edPerRX->text().toStdString(); Res = edPerRRes; break;
    case qxac::Possibilities: List = edNumPos->text().toStdString(); Res = edNPosRes; break;
    default: return;
  }
  // If the count throws, SetAsFloat is not reached and the result box keeps its earlier text. The
  // specific handler stands first so that its messages go out as information and other exceptions
  // as errors.
  try {
    Res->SetAsFloat(CombinatoricsCount(Item, N, K, List));
  } catch (const EqxProbCalcInfo& E) {
    GetNotifier().info(E.what());
  } catch (const std::exception& E) {
    GetNotifier().error(E.what());
  }
}
