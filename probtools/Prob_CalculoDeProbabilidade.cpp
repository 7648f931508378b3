/*
 * Lets the user choose a distribution, its parameters and a kind of result, and sends the computed
 * output to one document per dialog. Choosing a row runs distribClick, which switches the
 * parameter and option pages and checks the first option of the new page; the toggled signal then
 * runs OptionChosen, which unchecks the other options and enables the boxes that go with the
 * choice. btnOKClick reads the mode from the checked button, packs the controls and the stored
 * user-defined state with Options and calls ProbCalcRun. CurrentMode looks at both option groups
 * together, so it depends on at most one button being checked across them.
 */
#include "Prob_CalculoDeProbabilidade.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foChart.h"
#include "foMatriz_Editor.h"
#include "foProb_EditorExpressoes.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxDescricoes.h"
#include "qxGeneral.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxOutputViews.h"
#include "qxProbCalc.h"

namespace {

// Names the output document and also captions its viewer.
constexpr const char* CalcOutputTitle = "Distribuições de Probabilidade";

QString CalcQ(const std::string& S) { return QString::fromStdString(S); }

// Text the dialog writes into an entry (the expression, its limits, a limit put back), shown from
// its first character: a long number cut at its start would read as another number.
void CalcSetFromStart(QLineEdit* Edit, const std::string& Text) {
  Edit->setText(CalcQ(Text));
  Edit->setCursorPosition(0);
}

// Writes the zero into the edit itself, so the user sees the value that is used. Only a truly
// empty text counts; blanks are left alone.
void CalcDefaultToZero(QLineEdit* Edit) {
  if (Edit->text().isEmpty()) Edit->setText("0");
}

// Captions for the ordinary parameter page. Par2Shown controls only the second edit: its label
// stays visible, which is why entries without a second parameter give it an empty or blank
// caption.
struct CalcLabels {
  const char* Group;
  const char* Par1;
  const char* Par2;
  bool Par2Shown;
  const char* X;
};

// Called from distribClick for the distributions that are not user-defined. A distribution added
// without its own case gets the two-parameter Alfa and Beta captions from the default branch.
CalcLabels CalcLabelsOf(int i) {
  switch (i) {
    case qxpc::Bernoulli: return {" Parâmetros: ", "Prob. de Sucesso:", "", false, "Nº sucessos:"};
    case qxpc::Binomial: return {" Parâmetros: ", "Nº Experimentos:", "Prob. de Sucesso:", true, "Nº de sucessos:"};
    case qxpc::BinNeg: return {" Parâmetros: ", "Nº Sucessos:", "Prob. Sucesso:", true, "Nº Fracassos:"};
    case qxpc::Exponential: return {" Parâmetro: ", "Lam:", " ", false, "Valor de X:"};
    case qxpc::F: return {" Parâmetros: ", "G.L. Numerador:", "G.L. Denominador:", true, "Valor de X:"};
    case qxpc::Gamma: return {" Parâmetro: ", "Alfa:", " ", false, "Valor de X:"};
    case qxpc::Geometric: return {" Parâmetro: ", "Prob. Sucesso:", " ", false, "Valor de X:"};
    case qxpc::Normal: return {" Parâmetros: ", "Média:", "Desvio Padrão:", true, "Valor de X:"};
    case qxpc::StdNormal: return {" Sem Parâmetros ", " ", " ", false, "Valor de z:"};
    case qxpc::Poisson: return {" Parâmetro: ", "Média:", " ", false, "Valor de X:"};
    case qxpc::ChiSquare: case qxpc::TStudent: return {" Parâmetro: ", "Graus de Liberdade:", " ", false, "Valor de X:"};
    case qxpc::HyperGeom: return {"Parâmetros", "Tam. População:", "Tam. Grupo Sucessos:", true, "Valor de X :"};
    default: return {" Parâmetros: ", "Alfa:", "Beta:", true, "Valor de X:"};   // 0, 13, 17, 18
  }
}

}  // namespace

TfoProb_CalculoDeProbabilidade::TfoProb_CalculoDeProbabilidade(QWidget* Parent) : QDialog(Parent) {
  setObjectName("foProb_CalculoDeProbabilidade");
  setWindowTitle(" Distribuições de Probabilidade: ");
  // One output document per opening, made before anything is computed.
  if (TqxApplication* App = ApplicationModule()) {
    // Only a plain pointer is kept, so the document must outlive this dialog. Without an
    // application the dialog owns the document through FOwnOutput and has no viewer, and
    // btnOKClick then shows nothing.
    FOutput = &App->NewOutput(CalcOutputTitle);
    FView = std::make_unique<TqxModalOutputView>(*FOutput, CalcOutputTitle);
  } else {
    FOwnOutput = std::make_unique<TqxBXML_Output>();
    FOutput = FOwnOutput.get();
  }

  auto* Main = new QHBoxLayout(this);
  auto* Left = new QVBoxLayout;
  Label1 = new QLabel("&Distribuições: ", this);
  distrib = new QListWidget(this);
  distrib->setObjectName("distrib");
  // The row number serves as the distribution code and is compared with the qxpc constants, so the
  // names have to arrive in the order of those constants.
  for (const std::string& N : ProbCalcDistributionNames()) distrib->addItem(CalcQ(N));
  Label1->setBuddy(distrib);
  Left->addWidget(Label1);
  Left->addWidget(distrib);
  Main->addLayout(Left);

  auto* Right = new QVBoxLayout;
  stParams = new QStackedWidget(this);
  stParams->setObjectName("stParams");

  paramet = new QGroupBox(" Pa&râmetros: ", this);
  paramet->setObjectName("paramet");
  auto* PG = new QGridLayout(paramet);
  // Adds a label and an edit in columns 0 and 1 of a row. The edit is the return value and the
  // label comes back through L; making the edit the label's buddy lets a shortcut in the caption
  // focus it.
  auto AddEdit = [](QWidget* Owner, QGridLayout* G, const char* LabelName, const char* Caption, const char* Name,
                    int Row, QLabel*& L) {
    L = new QLabel(Caption, Owner);
    L->setObjectName(LabelName);
    auto* E = new QLineEdit(Owner);
    E->setObjectName(Name);
    L->setBuddy(E);
    G->addWidget(L, Row, 0);
    G->addWidget(E, Row, 1);
    return E;
  };
  EdtPar1 = AddEdit(paramet, PG, "Lpar1", "Parâmetro 1:", "EdtPar1", 0, Lpar1);
  EdtPar2 = AddEdit(paramet, PG, "Lpar2", "Parâmetro 2:", "EdtPar2", 1, Lpar2);
  EdValXHyper = AddEdit(paramet, PG, "HyperXval", "Tam. Amostra:", "EdValXHyper", 2, HyperXval);
  Lxval = new QLabel("Valor de x:", paramet);
  Lxval->setObjectName("Lxval");
  cbValor = new QComboBox(paramet);
  cbValor->setObjectName("cbValor");
  cbValor->setEditable(true);
  // By default an editable combo box adds the typed text to its list on Enter. That is turned off
  // because btnOKClick adds the applied text itself, and the entry would otherwise be listed by
  // both.
  cbValor->setInsertPolicy(QComboBox::NoInsert);
  cbValor->setEditText("0");
  Lxval->setBuddy(cbValor);
  PG->addWidget(Lxval, 3, 0);
  PG->addWidget(cbValor, 3, 1);
  stParams->addWidget(paramet);

  gbUserDisc = new QGroupBox(" Distribuição Definida Pelo Usuário ", this);
  gbUserDisc->setObjectName("gbUserDisc");
  auto* UG = new QGridLayout(gbUserDisc);
  EdtExp = AddEdit(gbUserDisc, UG, "Label2", "Função de Densidade: ", "EdtExp", 0, Label2);
  BBAbreConj = new QPushButton("&Escolher ...", gbUserDisc);
  BBAbreConj->setObjectName("BBAbreConj");
  BBAbreConj->setAutoDefault(false);
  UG->addWidget(BBAbreConj, 0, 2);
  LL = AddEdit(gbUserDisc, UG, "LabL", "de: ", "LL", 1, LabL);
  LL->setToolTip("Extremo Inferior do Intervalo");
  HL = AddEdit(gbUserDisc, UG, "LabH", "a: ", "HL", 2, LabH);
  HL->setToolTip("Extremo Superior do Intervalo");
  EdValX = AddEdit(gbUserDisc, UG, "LbValorXUC", "Valor de X:", "EdValX", 3, LbValorXUC);
  stParams->addWidget(gbUserDisc);
  Right->addWidget(stParams);

  stOptions = new QStackedWidget(this);
  stOptions->setObjectName("stOptions");
  auto MakeRadio = [](QGroupBox* G, QVBoxLayout* L, const char* Name, const char* Caption) {
    auto* R = new QRadioButton(Caption, G);
    R->setObjectName(Name);
    // Qt refuses to uncheck the checked button of an exclusive set, and ClearOptionGroup has to
    // leave a whole group unchecked.
    R->setAutoExclusive(false);   // the groups are kept exclusive by hand
    L->addWidget(R);
    return R;
  };
  auto MakeCheck = [](QGroupBox* G, QVBoxLayout* L, const char* Name, const char* Caption) {
    auto* C = new QCheckBox(Caption, G);
    C->setObjectName(Name);
    L->addWidget(C);
    return C;
  };
  GbODD = new QGroupBox(" &Distribuições Discretas: ", this);
  GbODD->setObjectName("GbODD");
  auto* DL = new QVBoxLayout(GbODD);
  RBProbDD = MakeRadio(GbODD, DL, "RBProbDD", " &Probabilidade");
  RBProbAcumDD = MakeRadio(GbODD, DL, "RBProbAcumDD", " Probabilidade &Acumulada");
  RbMomentosDD = MakeRadio(GbODD, DL, "RbMomentosDD", " &Momentos");
  rbDD_G = MakeRadio(GbODD, DL, "rbDD_G", " Gráfico");
  CBSuperiorDD = MakeCheck(GbODD, DL, "CBSuperiorDD", " &Complemento ");
  stOptions->addWidget(GbODD);
  GbODC = new QGroupBox(" &Distribuições Contínuas: ", this);
  GbODC->setObjectName("GbODC");
  auto* CL = new QVBoxLayout(GbODC);
  RbProbAcumDC = MakeRadio(GbODC, CL, "RbProbAcumDC", " Prob.  &Acumulada");
  BInver = MakeRadio(GbODC, CL, "BInver", " I&nversa");
  Bden = MakeRadio(GbODC, CL, "Bden", " &Densidade");
  RbMomentosDC = MakeRadio(GbODC, CL, "RbMomentosDC", " &Medidas Descritivas");
  rbDC_G = MakeRadio(GbODC, CL, "rbDC_G", " Gráfico");
  Iupper = MakeCheck(GbODC, CL, "Iupper", " &Complemento");
  Bilat = MakeCheck(GbODC, CL, "Bilat", " &Bilateral");
  stOptions->addWidget(GbODC);
  Right->addWidget(stOptions);

  FDiscrete = new QButtonGroup(this);
  // Exclusive mode would block ClearOptionGroup here too. The two button groups serve as lists of
  // their members, and OptionChosen does the unchecking.
  FDiscrete->setExclusive(false);
  for (QRadioButton* R : {RBProbDD, RBProbAcumDD, RbMomentosDD, rbDD_G}) FDiscrete->addButton(R);
  FContinuous = new QButtonGroup(this);
  FContinuous->setExclusive(false);
  for (QRadioButton* R : {RbProbAcumDC, BInver, Bden, RbMomentosDC, rbDC_G}) FContinuous->addButton(R);
  for (QRadioButton* R : {RBProbDD, RBProbAcumDD, RbMomentosDD, rbDD_G, RbProbAcumDC, BInver, Bden, RbMomentosDC, rbDC_G}) {
    // The toggled signal also fires for setChecked calls made in code, so the selections made by
    // distribClick pass through OptionChosen as well. Ignoring the "off" signals keeps
    // OptionChosen from being entered again while it unchecks the other buttons.
    connect(R, &QRadioButton::toggled, this, [this, R](bool On) {
      if (On) OptionChosen(R);
    });
    // A click on the checked option keeps it checked, as a radio button does.
    connect(R, &QRadioButton::clicked, this, [R](bool On) {
      // Checking the button again emits toggled once more, so OptionChosen runs anew for the same
      // option. For RBProbDD, for example, that also clears the complement box.
      if (!On) R->setChecked(true);
    });
  }
  // Must follow the connections and the creation of the controls that OptionChosen touches, since
  // it runs at once. No row is current yet, so Index() gives -1 and the two-sided box comes out
  // disabled.
  RbProbAcumDC->setChecked(true);

  auto* Buttons = new QHBoxLayout;
  btnOK = new QPushButton("&Aplicar", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnFechar = new QPushButton("&Cancelar", this);
  btnFechar->setObjectName("btnFechar");
  btnAjuda = new QPushButton("A&juda", this);
  btnAjuda->setObjectName("btnAjuda");
  for (QPushButton* B : {btnOK, btnFechar, btnAjuda}) Buttons->addWidget(B);
  btnFechar->setAutoDefault(false);
  btnAjuda->setAutoDefault(false);
  Right->addLayout(Buttons);
  Right->addStretch();
  Main->addLayout(Right);

  // The list reports -1 when no row is current, and there is then nothing to set up.
  connect(distrib, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (Row >= 0) distribClick(Row);
  });
  connect(BBAbreConj, &QPushButton::clicked, this, [this] { BBAbreConjClick(); });
  connect(LL, &QLineEdit::editingFinished, this, [this] { LLExit(); });
  connect(HL, &QLineEdit::editingFinished, this, [this] { HLExit(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
  connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });
  FormShow();
}

// Defined here rather than in the header because the unique_ptr members need the complete types of
// the classes that the header only declares.
TfoProb_CalculoDeProbabilidade::~TfoProb_CalculoDeProbabilidade() = default;

// Sets the starting state for row 0 by hand. The blocker keeps the row change from reaching
// distribClick, so the captions are written here; they are the same ones CalcLabelsOf gives for
// index 0 and must be kept in step with it.
void TfoProb_CalculoDeProbabilidade::FormShow() {
  {
    const QSignalBlocker Block(distrib);
    distrib->setCurrentRow(0);
  }
  stParams->setCurrentWidget(paramet);
  stOptions->setCurrentWidget(GbODC);
  paramet->setTitle(" Parâmetros: ");
  Lpar1->setText("Alfa:");
  Lpar2->setText("Beta:");
  EdtPar1->setVisible(true);
  EdtPar2->setVisible(true);
  EdValXHyper->setVisible(false);
  HyperXval->setVisible(false);
  Bilat->setEnabled(false);
}

int TfoProb_CalculoDeProbabilidade::Index() const { return distrib->currentRow(); }

// Works without asking which page is shown, because switching pages clears the group left behind.
// For example, going from a continuous chart to a discrete distribution checks RBProbDD, whose
// handling unchecks rbDC_G, so the result is ModeProb. With no button checked it falls back to
// ModeCum.
int TfoProb_CalculoDeProbabilidade::CurrentMode() const {
  if (RBProbDD->isChecked()) return qxpc::ModeProb;
  if (RbProbAcumDC->isChecked() || RBProbAcumDD->isChecked()) return qxpc::ModeCum;
  if (BInver->isChecked()) return qxpc::ModeInverse;
  if (Bden->isChecked()) return qxpc::ModeDensity;
  if (RbMomentosDC->isChecked() || RbMomentosDD->isChecked()) return qxpc::ModeMeasures;
  if (rbDC_G->isChecked() || rbDD_G->isChecked()) return qxpc::ModeChart;
  return qxpc::ModeCum;
}

void TfoProb_CalculoDeProbabilidade::ClearOptionGroup(int Which) {
  QButtonGroup* G = Which == 1 ? FContinuous : FDiscrete;
  // Each change emits toggled with "off", which the connected handler ignores, so this can be
  // called from OptionChosen without recursion.
  for (QAbstractButton* B : G->buttons()) B->setChecked(false);
  if (Which == 1) {
    Iupper->setChecked(false);
    Bilat->setChecked(false);
  } else {
    CBSuperiorDD->setChecked(false);
  }
}

// Runs each time a button becomes checked, whether by a click or from code. It first unchecks the
// button's own neighbours, then clears the other group with its check boxes, and last sets which
// boxes and edits are available. The two chart buttons match no branch below, so those boxes and
// edits keep their state.
void TfoProb_CalculoDeProbabilidade::OptionChosen(QRadioButton* R) {
  // The group's own exclusivity.
  QButtonGroup* Own = FDiscrete->buttons().contains(R) ? FDiscrete : FContinuous;
  for (QAbstractButton* B : Own->buttons())
    if (B != R) B->setChecked(false);
  const int i = Index();
  const bool User = i == qxpc::UserDisc || i == qxpc::UserCont;
  if (R == RBProbDD) {
    ClearOptionGroup(1);
    CBSuperiorDD->setChecked(false);
    // The point probability of a user-defined distribution offers no complement. The cumulative
    // option below enables the box for every discrete distribution.
    CBSuperiorDD->setEnabled(!User);
    LL->setEnabled(true);
    HL->setEnabled(true);
  } else if (R == RBProbAcumDD) {
    ClearOptionGroup(1);
    CBSuperiorDD->setEnabled(true);
  } else if (R == RbMomentosDD) {
    ClearOptionGroup(1);
    CBSuperiorDD->setChecked(false);
    CBSuperiorDD->setEnabled(false);
  } else if (R == RbProbAcumDC) {
    ClearOptionGroup(2);
    Iupper->setEnabled(true);
    // The two-sided choice is offered for Student's t only, and only with the cumulative and
    // inverse options.
    Bilat->setEnabled(i == qxpc::TStudent);
    LL->setEnabled(false);
    HL->setEnabled(false);
    EdValX->setEnabled(true);
  } else if (R == BInver) {
    ClearOptionGroup(2);
    Iupper->setChecked(false);
    Iupper->setEnabled(false);
    Bilat->setEnabled(i == qxpc::TStudent);
    Bilat->setChecked(false);
    // For qxpc::UserCont this button is captioned "Probabilidade", and the interval edits open
    // with it. The mode is still ModeInverse, so the caption must not be taken for the mode.
    LL->setEnabled(true);
    HL->setEnabled(true);
  } else if (R == Bden) {
    ClearOptionGroup(2);
    Iupper->setChecked(false);
    Iupper->setEnabled(false);
    Bilat->setEnabled(false);
    EdValX->setEnabled(true);
  } else if (R == RbMomentosDC) {
    ClearOptionGroup(2);
    Iupper->setChecked(false);
    Iupper->setEnabled(false);
    Bilat->setChecked(false);
    Bilat->setEnabled(false);
  }
}

// Prepares the dialog for another distribution. The check boxes and EdValX are reset, while the
// texts of the parameter edits and of cbValor are kept. An index outside the known distributions
// is ignored.
void TfoProb_CalculoDeProbabilidade::distribClick(int i) {
  if (i < 0 || i >= qxpc::Count) return;
  EdValX->setEnabled(true);
  for (QWidget* W : std::initializer_list<QWidget*>{RBProbDD, RBProbAcumDD, CBSuperiorDD, Bden, Iupper, RbProbAcumDC,
                                                    RbMomentosDC})
    W->setEnabled(true);
  CBSuperiorDD->setChecked(false);
  Iupper->setChecked(false);
  // Set here as well as in OptionChosen: when RbProbAcumDC is already checked, the setChecked call
  // below changes nothing, emits no signal and so does not reach OptionChosen.
  Bilat->setEnabled(i == qxpc::TStudent);
  Bilat->setChecked(false);
  EdValX->clear();
  const bool User = i == qxpc::UserDisc || i == qxpc::UserCont;
  stParams->setCurrentWidget(User ? static_cast<QWidget*>(gbUserDisc) : paramet);
  if (ProbCalcIsDiscrete(i)) {
    stOptions->setCurrentWidget(GbODD);
    RBProbDD->setEnabled(true);
    // If the button was off, this runs OptionChosen, which also clears the continuous group left
    // from the previous distribution.
    RBProbDD->setChecked(true);
  } else {
    if (i == qxpc::UserCont) {
      BInver->setText("Probabilidade");
      for (QWidget* W : std::initializer_list<QWidget*>{LabL, LabH, LL, HL}) W->setVisible(false);
      LbValorXUC->setVisible(true);
      EdValX->setVisible(true);
    } else {
      // Puts back the caption that qxpc::UserCont replaces, since both uses share one button.
      BInver->setText("Inversa");
    }
    stOptions->setCurrentWidget(GbODC);
    RbProbAcumDC->setChecked(true);
  }
  // The third parameter edit is shown for the hypergeometric distribution only, but Options copies
  // its text into Par3 whatever the distribution.
  EdValXHyper->setVisible(i == qxpc::HyperGeom);
  HyperXval->setVisible(i == qxpc::HyperGeom);
  if (!User) {
    const CalcLabels L = CalcLabelsOf(i);
    paramet->setTitle(L.Group);
    Lpar1->setText(L.Par1);
    Lpar2->setText(L.Par2);
    EdtPar1->setVisible(i != qxpc::StdNormal);
    EdtPar2->setVisible(L.Par2Shown);
    Lxval->setText(L.X);
  } else if (i == qxpc::UserDisc) {
    CalcSetFromStart(EdtExp, UserMatrix);
    Label2->setText("Distribuição:");
    for (QWidget* W : std::initializer_list<QWidget*>{LabL, LabH, LL, HL}) W->setVisible(false);
    EdValX->setEnabled(true);
  } else {
    CalcSetFromStart(EdtExp, UserExpression);
    Label2->setText("Expressão:");
    for (QWidget* W : std::initializer_list<QWidget*>{LabL, LabH, LL, HL}) {
      W->setVisible(true);
      // This comes after RbProbAcumDC has been checked, so the limits start visible but locked;
      // choosing BInver unlocks them.
      W->setEnabled(false);
    }
    BInver->setText("Probabilidade");
  }
}

// One button with two roles: for the user-defined discrete distribution it picks a matrix,
// otherwise it opens the expression editor.
void TfoProb_CalculoDeProbabilidade::BBAbreConjClick() {
  if (Index() == qxpc::UserDisc) {
    const TqxMatrix* M = ChooseMatrix();
    if (M == nullptr) {
      UserMatrix.clear();
      return;
    }
    // Only the name is stored, not the pointer. Options later passes that name along with the
    // application's name table.
    UserMatrix = M->GetName();
    CalcSetFromStart(EdtExp, UserMatrix);
    return;
  }
  TfoProb_EditorExpressoes Editor(this);
  if (Editor.exec() != QDialog::Accepted) return;
  // The numeric limits are kept beside their texts because LLExit and HLExit check typed values
  // against these numbers, and Options passes them on.
  LowerLimit = Editor.Lower;
  UpperLimit = Editor.Upper;
  CalcSetFromStart(LL, Editor.LowerText);
  CalcSetFromStart(HL, Editor.UpperText);
  UserExpression = Editor.Expression;
  CalcSetFromStart(EdtExp, UserExpression);
}

// Runs when editing ends, on Enter or when the focus leaves. The stored interval includes its
// ends: with limits 0 and 1, an entry of 1 stays, while 1.5 or an empty text brings a message and
// the stored lower limit back.
void TfoProb_CalculoDeProbabilidade::LLExit() {
  const double V = StrToValue(LL->text().toStdString());
  if (LL->text().isEmpty() || V < LowerLimit || V > UpperLimit) {
    GetNotifier().info("Valor de X1 fora dos limites.");
    CalcSetFromStart(LL, FormatFloat(LowerLimit, 15, 0));
  }
}

// The same check as LLExit against the same stored interval, but a rejected entry is replaced by
// the upper limit.
void TfoProb_CalculoDeProbabilidade::HLExit() {
  const double V = StrToValue(HL->text().toStdString());
  if (HL->text().isEmpty() || V < LowerLimit || V > UpperLimit) {
    GetNotifier().info("Valor de X2 fora dos limites.");
    CalcSetFromStart(HL, FormatFloat(UpperLimit, 15, 0));
  }
}

// Takes a snapshot of the dialog for one calculation. Fields are filled whether or not the
// distribution uses them, and the numbers typed as parameters and x values stay text. The matrix
// name, the expression and the limits come from the members set in BBAbreConjClick.
TqxProbCalcOptions TfoProb_CalculoDeProbabilidade::Options(int Mode) const {
  TqxProbCalcOptions O;
  O.Index = Index();
  O.Mode = Mode;
  O.Par1 = EdtPar1->text().toStdString();
  O.Par2 = EdtPar2->text().toStdString();
  O.Par3 = EdValXHyper->text().toStdString();
  O.Values = cbValor->currentText().toStdString();
  O.UserValues = EdValX->text().toStdString();
  // Each option page has its own complement box, so the kind of distribution decides which one is
  // read.
  O.Complement = ProbCalcIsDiscrete(O.Index) ? CBSuperiorDD->isChecked() : Iupper->isChecked();
  O.TwoSided = Bilat->isChecked();
  O.UserMatrix = UserMatrix;
  // Without an application there is no name table, and Vars keeps its default.
  if (TqxApplication* App = ApplicationModule()) O.Vars = &App->NameTable();
  O.UserExpression = UserExpression;
  O.LowerLimit = LowerLimit;
  O.UpperLimit = UpperLimit;
  return O;
}

void TfoProb_CalculoDeProbabilidade::btnOKClick() {
  const int Mode = CurrentMode();
  const int i = Index();
  // The modes are compared by number: those up to ModeDensity work on x values, while measures and
  // charts do not add to the history. A new mode has to be numbered with this test in mind.
  if (Mode <= qxpc::ModeDensity) {
    // The value list's history keeps every text applied, repeats included.
    cbValor->addItem(cbValor->currentText());
    if (i == qxpc::UserDisc || i == qxpc::UserCont) CalcDefaultToZero(EdValX);
  }
  // The defaults must be written before Options reads the edits. Hidden edits are filled too, so
  // the second parameter of a one-parameter distribution becomes "0".
  CalcDefaultToZero(EdtPar1);
  CalcDefaultToZero(EdtPar2);
  if (Mode == qxpc::ModeChart && i == qxpc::HyperGeom) CalcDefaultToZero(EdValXHyper);
  const TqxProbCalcOptions O = Options(Mode);
  try {
    std::unique_ptr<TqxGeneral> M = ProbCalcRun(O, *FOutput, nullptr);
    // A run that returns no matrix, or throws, leaves the previous result matrix in place.
    if (M) FResultMatrix = std::move(M);
  } catch (const EqxProbCalcInfo& E) {
    GetNotifier().info(E.what());
  } catch (const std::exception& E) {
    GetNotifier().error(E.what());
  }
  // Whatever was written, also before a refusal, is seen now rather than when the dialog closes.
  if (FView) RunGuarded([this] { FView->ShowIfWritten(); });
}

// Help is opened by topic path and anchor here, whereas the integrals and tables dialogs use a
// context number.
void TfoProb_CalculoDeProbabilidade::btnAjudaClick() { OpenHelpFile("Probabilidade\\Distribuicoes Geral.htm#calculo"); }
