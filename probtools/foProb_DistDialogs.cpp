// The distribution-calculator dialogs, the node <-> dialog transfers and the manager window.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "SysUtilsEx.h"
#include "foMatriz_Editor.h"
#include "foProb_EditorExpressoes.h"
#include "kpEdit.h"
#include "qxApplication.h"
#include "qxBXMLTextOutput.h"
#include "qxGlib.h"
#include "qxGuard.h"
#include "qxMatrix.h"
#include "qxOutputViews.h"
#include "qxProbDistNodes.h"
#include "qxVec.h"

namespace probdist {

namespace {
// The captions hold accented letters as UTF-8 bytes, hence the explicit conversion.
QCheckBox* PddCheck(const char* Text, QWidget* Parent) { return new QCheckBox(QString::fromUtf8(Text), Parent); }
// A null edit reads as empty text, so callers may pass a parameter slot that has no edit.
std::string PddText(const QLineEdit* E) { return E ? E->text().toStdString() : std::string(); }
// Turns a typed list into a vector. Empty text and text that yields no elements both give null, so
// callers test one pointer and never meet a list of length zero.
std::unique_ptr<TqxDFVec> PddVector(const QLineEdit* E) {
  const std::string T = PddText(E);
  if (T.empty()) return nullptr;
  auto V = StrToDFVec(T);
  if (V && V->GetLen() == 0) return nullptr;
  return V;
}
}  // namespace

// Lays out what all the calculator dialogs share: options above data, with a stretch at the end.
// Derived constructors rely on this order, since they insert their own boxes and checks by index
// into FColumn and FOptionsLayout.
TfoProb_DP_Base::TfoProb_DP_Base(QWidget* Parent) : TfoGeral_Arvore_DialogoBase(Parent) {
  FColumn = new QVBoxLayout(ClientArea());
  FOptions = new QGroupBox(QStringLiteral(" Opções "), ClientArea());
  FOptionsLayout = new QVBoxLayout(FOptions);
  cbPA = PddCheck("Função de Distribuição", FOptions);
  cbC = PddCheck("Probab. do Complemento", FOptions);
  cbG = PddCheck("Gráfico da Distribuição", FOptions);
  cbMD = PddCheck("&Medidas Descritivas", FOptions);
  for (QCheckBox* C : {cbPA, cbC, cbG, cbMD}) FOptionsLayout->addWidget(C);
  auto* Data = new QGroupBox(QStringLiteral(" Dados "), ClientArea());
  auto* DL = new QVBoxLayout(Data);
  lbXVal = new QLabel(QStringLiteral("Valores de Y:"), Data);
  edXVal = new TkpEdit(Data);
  lbXVal->setBuddy(edXVal);
  edXVal->DataType = dtString;
  DL->addWidget(lbXVal);
  DL->addWidget(edXVal);
  FColumn->addWidget(FOptions);
  FColumn->addWidget(Data);
  FColumn->addStretch(1);
  QObject::connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1118); });
}

// Puts the parameter box above the options. A Count of zero or less adds no box, and at most three
// parameters get an edit, the size of the laP and edP slots used here.
void TfoProb_DP_Base::AddParams(int Count) {
  ParamCount = Count;
  if (Count <= 0) return;
  auto* G = new QGroupBox(QStringLiteral(" Parâmetros "), ClientArea());
  auto* L = new QGridLayout(G);
  for (int k = 0; k < Count && k < 3; ++k) {
    laP[k] = new QLabel(QStringLiteral("P%1").arg(k + 1), G);
    edP[k] = new TkpEdit(G);
    edP[k]->DataType = dtString;
    // Label and edit take alternate rows: parameter k = 1 has its label in row 2 and its edit in
    // row 3.
    L->addWidget(laP[k], 2 * k, 0);
    L->addWidget(edP[k], 2 * k + 1, 0);
  }
  FColumn->insertWidget(0, G);
}

// The base constructor has already placed its four checks at positions 0 to 3, so the index used
// for cbD counts from those; AddParams then puts the parameters on top.
TfoProb_DP_Cont::TfoProb_DP_Cont(int Count, QWidget* Parent) : TfoProb_DP_Base(Parent) {
  cbD = PddCheck("&Densidade", FOptions);
  cbI = PddCheck("&Quantis", FOptions);
  // Order from the top: distribution, complement, chart, density, measures, quantiles.
  FOptionsLayout->insertWidget(3, cbD);
  FOptionsLayout->addWidget(cbI);
  connect(cbI, &QCheckBox::toggled, this, [this] { cbIClick(); });
  connect(cbD, &QCheckBox::toggled, this, [this] { cbDClick(); });
  AddParams(Count);
}

// Quantiles start from probabilities, while the distribution, complement and density start from
// values of Y, so choosing quantiles clears those three and renames the input. Clearing cbD fires
// cbDClick, which returns at once because the box is off, so the handlers do not loop.
void TfoProb_DP_Cont::cbIClick() {
  if (!cbI->isChecked()) return;
  for (QCheckBox* C : {cbPA, cbD, cbC}) C->setChecked(false);
  lbXVal->setText(QStringLiteral("Valores de Probabilidade:"));
}

// The reverse switch: density needs values of Y, so quantiles go off and the caption returns.
void TfoProb_DP_Cont::cbDClick() {
  if (!cbD->isChecked()) return;
  cbI->setChecked(false);
  lbXVal->setText(QStringLiteral("Valores de Y:"));
}

// Passes a count of 0, so no parameter box is made; the box with expression and limits takes its
// place at the top. Its three fields are read-only and filled by the expression editor alone.
TfoProb_DP_Cont_User::TfoProb_DP_Cont_User(QWidget* Parent) : TfoProb_DP_Cont(0, Parent) {
  setWindowTitle(QStringLiteral("Distribuição Contínua Definida Pelo Usuário"));
  auto* G = new QGroupBox(ClientArea());
  auto* L = new QGridLayout(G);
  auto Grey = [G](const char* Hint) {
    // Read from its first character, whole in its tip while cut (a long expression or limit).
    auto* E = new TkpEdit(G);
    E->DataType = dtString;
    E->setReadOnly(true);
    E->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    if (*Hint) E->setToolTip(QString::fromUtf8(Hint));
    return E;
  };
  L->addWidget(new QLabel(QStringLiteral("Função de Densidade: "), G), 0, 0, 1, 2);
  edExpr = Grey("");
  L->addWidget(edExpr, 1, 0, 1, 2);
  L->addWidget(new QLabel(QStringLiteral("Extremo Inferior"), G), 2, 0);
  L->addWidget(new QLabel(QStringLiteral("Extremo Superior"), G), 2, 1);
  edInf = Grey("Extremo Inferior do Intervalo");
  edSup = Grey("Extremo Superior do Intervalo");
  L->addWidget(edInf, 3, 0);
  L->addWidget(edSup, 3, 1);
  BBAbreConj = new QPushButton(QStringLiteral("&Definir ..."), G);
  L->addWidget(BBAbreConj, 4, 0);
  FColumn->insertWidget(0, G);
  connect(BBAbreConj, &QPushButton::clicked, this, [this] { BBAbreConjClick(); });
}

// Copies only the texts of an accepted editor; TqxContUserNode::DialogToNode turns the limits into
// numbers later. Cancelling keeps the previous definition.
void TfoProb_DP_Cont_User::BBAbreConjClick() {
  TfoProb_EditorExpressoes Editor(this);
  if (Editor.exec() != QDialog::Accepted) return;
  edInf->setText(QString::fromStdString(Editor.LowerText));
  edSup->setText(QString::fromStdString(Editor.UpperText));
  edExpr->setText(QString::fromStdString(Editor.Expression));
}

TfoProb_DP_Disc::TfoProb_DP_Disc(int Count, QWidget* Parent) : TfoProb_DP_Base(Parent) {
  cbProb = PddCheck("Função de Probabilidade", FOptions);
  // Index 0 places the point probability above the checks the base constructor added.
  FOptionsLayout->insertWidget(0, cbProb);
  AddParams(Count);
}

// Like the continuous user dialog, passes a count of 0 and puts its own box where the parameters
// would be. The field shows the name of a matrix, which the user picks and cannot type.
TfoProb_DP_Disc_User::TfoProb_DP_Disc_User(QWidget* Parent) : TfoProb_DP_Disc(0, Parent) {
  setWindowTitle(QStringLiteral("Distribuição Discreta Definida Pelo Usuário"));
  auto* G = new QGroupBox(ClientArea());
  auto* L = new QVBoxLayout(G);
  L->addWidget(new QLabel(QStringLiteral("Distribuição Discreta: "), G));
  EdtExp = new TkpEdit(G);
  EdtExp->DataType = dtString;
  EdtExp->setReadOnly(true);
  EdtExp->setStyleSheet(QStringLiteral("background: #d4d0c8"));
  L->addWidget(EdtExp);
  BBAbreConj = new QPushButton(QStringLiteral("&Escolher ..."), G);
  L->addWidget(BBAbreConj);
  FColumn->insertWidget(0, G);
  // ChooseMatrix is a replaceable member that returns a matrix name. This default calls the free
  // function of the same name, which the leading :: selects over the member, and turns a null
  // matrix into an empty name.
  ChooseMatrix = [] {
    const TqxMatrix* M = ::ChooseMatrix();
    return M ? M->GetName() : std::string();
  };
  connect(BBAbreConj, &QPushButton::clicked, this, [this] { BBAbreConjClick(); });
}

void TfoProb_DP_Disc_User::BBAbreConjClick() {
  DefMatrix = ChooseMatrix ? ChooseMatrix() : std::string();
  if (!DefMatrix.empty()) EdtExp->setText(QString::fromStdString(DefMatrix));
}

// ---- node <-> dialog --------------------------------------------------------------------------

void TqxBaseNode::DialogToNode() {
  // Reads the dialog into the node. Without a dialog of this type the node stays unchanged, Ready
  // included.
  auto* D = qobject_cast<TfoProb_DP_Base*>(Dialog.data());
  if (!D) return;
  // Ready starts true and falls as soon as one expected parameter gives no list. An empty YValues
  // does not lower it.
  Ready = true;
  Complement = D->cbC->isChecked();
  Cumulative = D->cbPA->isChecked();
  Graph = D->cbG->isChecked();
  Measures = D->cbMD->isChecked();
  YValues = PddVector(D->edXVal);
  // The table of pointers lets one loop fill P1 to P3: k = 1 writes P2.
  std::unique_ptr<TqxDFVec>* P[3] = {&P1, &P2, &P3};
  for (int k = 0; k < ParamCount && k < 3; ++k) {
    *P[k] = PddVector(D->edP[k]);
    // The words are kept beside the parsed numbers so that NodeToDialog can show again what was
    // typed when one of them is not a number.
    Typed[k] = DFVecTokens(PddText(D->edP[k]));
    if (!*P[k]) Ready = false;
  }
}

// Shows the node's state in the dialog and then gives up its lists: after this call the edits hold
// the values, and YValues and the parameters are null until DialogToNode reads them back. Each
// text must be made before its list is reset.
void TqxBaseNode::NodeToDialog() {
  auto* D = qobject_cast<TfoProb_DP_Base*>(Dialog.data());
  if (!D) return;
  D->cbC->setChecked(Complement);
  D->cbPA->setChecked(Cumulative);
  D->cbG->setChecked(Graph);
  D->cbMD->setChecked(Measures);
  if (YValues) D->edXVal->setText(QString::fromStdString(VectorText(*YValues)));
  YValues.reset();
  std::unique_ptr<TqxDFVec>* P[3] = {&P1, &P2, &P3};
  for (int k = 0; k < ParamCount && k < 3; ++k) {
    if (*P[k] && D->edP[k]) {
      // A list with a word that is no number shows the words as typed, not the missing value
      // they were read as, so that the user sees (and mends) what the refusal named.
      D->edP[k]->setText(QString::fromStdString(TypedNotNumber(k) ? JoinStrings(Typed[k], U' ') : VectorText(**P[k])));
    }
    P[k]->reset();
  }
}

// The base class reads the shared fields first and also settles Ready; this step adds the two
// checks that only continuous dialogs have.
void TqxContNode::DialogToNode() {
  TqxBaseNode::DialogToNode();
  auto* D = qobject_cast<TfoProb_DP_Cont*>(Dialog.data());
  if (!D) return;
  Density = D->cbD->isChecked();
  Quantiles = D->cbI->isChecked();
}

void TqxContNode::NodeToDialog() {
  TqxBaseNode::NodeToDialog();
  auto* D = qobject_cast<TfoProb_DP_Cont*>(Dialog.data());
  if (!D) return;
  D->cbD->setChecked(Density);
  // Set last on purpose of order: when this turns cbI on, cbIClick runs and clears the
  // distribution, complement and density checks set just before, so quantiles prevail.
  D->cbI->setChecked(Quantiles);
}

// Picks the dialog class by the number of parameters; counts other than 1 to 3 get the plain
// dialog. CreateDialog receives a factory, not a finished dialog.
std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxContNode::ShowDialog() {
  switch (ParamCount) {
    case 1: return CreateDialog([] { return std::make_unique<TfoProb_DP_Cont_OnePar>(); });
    case 2: return CreateDialog([] { return std::make_unique<TfoProb_DP_Cont_TwoPars>(); });
    case 3: return CreateDialog([] { return std::make_unique<TfoProb_DP_Cont_ThreePars>(); });
    default: return CreateDialog([] { return std::make_unique<TfoProb_DP_Cont>(); });
  }
}

void TqxDiscNode::DialogToNode() {
  TqxBaseNode::DialogToNode();
  if (auto* D = qobject_cast<TfoProb_DP_Disc*>(Dialog.data())) PointProb = D->cbProb->isChecked();
}

// The point probability check exists only in discrete dialogs, so it is set after the shared part
// and skipped if the cast fails.
void TqxDiscNode::NodeToDialog() {
  TqxBaseNode::NodeToDialog();
  if (auto* D = qobject_cast<TfoProb_DP_Disc*>(Dialog.data())) D->cbProb->setChecked(PointProb);
}

// Mirrors the choice in TqxContNode::ShowDialog with the discrete classes.
std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxDiscNode::ShowDialog() {
  switch (ParamCount) {
    case 1: return CreateDialog([] { return std::make_unique<TfoProb_DP_Disc_OnePar>(); });
    case 2: return CreateDialog([] { return std::make_unique<TfoProb_DP_Disc_TwoPars>(); });
    case 3: return CreateDialog([] { return std::make_unique<TfoProb_DP_Disc_ThreePars>(); });
    default: return CreateDialog([] { return std::make_unique<TfoProb_DP_Disc>(); });
  }
}

// Replaces the default labels P1 to P3 with the captions of this distribution. Extra captions are
// ignored beyond the third, and a slot without a label is skipped.
void TqxContLeafNode::NodeToDialog() {
  TqxContNode::NodeToDialog();
  auto* D = qobject_cast<TfoProb_DP_Base*>(Dialog.data());
  if (!D) return;
  for (std::size_t k = 0; k < Leaf.Captions.size() && k < 3; ++k)
    if (D->laP[k]) D->laP[k]->setText(QString::fromUtf8(Leaf.Captions[k]));
}

// Same relabelling as the continuous leaf, on top of the discrete transfer.
void TqxDiscLeafNode::NodeToDialog() {
  TqxDiscNode::NodeToDialog();
  auto* D = qobject_cast<TfoProb_DP_Base*>(Dialog.data());
  if (!D) return;
  for (std::size_t k = 0; k < Leaf.Captions.size() && k < 3; ++k)
    if (D->laP[k]) D->laP[k]->setText(QString::fromUtf8(Leaf.Captions[k]));
}

// Adds the user's definition to the continuous transfer. The base call must come first because it
// sets Ready anew, which would undo the false set here.
void TqxContUserNode::DialogToNode() {
  TqxContNode::DialogToNode();
  auto* D = qobject_cast<TfoProb_DP_Cont_User*>(Dialog.data());
  if (!D) return;
  // All three fields are required. If one is empty, the node is marked not ready and keeps its
  // former Lower, Upper and Expression.
  if (D->edInf->text().isEmpty() || D->edSup->text().isEmpty() || D->edExpr->text().isEmpty()) {
    Ready = false;
    return;
  }
  Lower = StrToValue(PddText(D->edInf));
  Upper = StrToValue(PddText(D->edSup));
  Expression = PddText(D->edExpr);
}

// For a user density the Quantiles flag stands for a probability between values, so its check gets
// another caption. The cast to TfoProb_DP_Cont is enough, as cbI belongs to that class.
void TqxContUserNode::NodeToDialog() {
  TqxContNode::NodeToDialog();
  if (auto* D = qobject_cast<TfoProb_DP_Cont*>(Dialog.data())) D->cbI->setText(QStringLiteral("Probabilidade Entre"));
}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxContUserNode::ShowDialog() {
  return CreateDialog([] { return std::make_unique<TfoProb_DP_Cont_User>(); });
}

// Takes over the name of the chosen matrix, not its contents.
void TqxUserDiscNode::DialogToNode() {
  TqxDiscNode::DialogToNode();
  if (auto* D = qobject_cast<TfoProb_DP_Disc_User*>(Dialog.data())) DefMatrix = D->DefMatrix;
}

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxUserDiscNode::ShowDialog() {
  return CreateDialog([] { return std::make_unique<TfoProb_DP_Disc_User>(); });
}

}  // namespace probdist

// ---- the manager window -----------------------------------------------------------------------

namespace {
constexpr const char* DistTreeOutputTitle = "Distribuições de Probabilidade";
}  // namespace

// Build is started here because a virtual call made from the base constructor would not reach this
// class's BuildTree.
TfoGeral_Gerente_ProbDist::TfoGeral_Gerente_ProbDist(QWidget* Parent) : TfoGerenteArvore_Base(Parent) {
  setWindowTitle(QStringLiteral("Distribuições de Probabilidade"));
  resize(674, 630);
  Frame->SetShares(262, 412);
  Build();
  // After each applied dialog the output view gets the chance to appear. FView is null when there
  // was no application module, and then nothing is shown.
  connect(Frame, &TFrame_Geral_ArvoreDeObjetos::DialogApplied, this, [this] {
    if (FView) RunGuarded([this] { FView->ShowIfWritten(); });
  });
}

// Defined here, where the included header completes TqxModalOutputView, since deleting through the
// unique_ptr FView needs the full type.
TfoGeral_Gerente_ProbDist::~TfoGeral_Gerente_ProbDist() = default;

// Output must be set before the nodes are created, because each factory call receives the pointer.
// FView refers to the same output, so what the nodes write there is what the view presents.
// Ownership of each node moves into the tree, under the continuous or the discrete item.
void TfoGeral_Gerente_ProbDist::BuildTree() {
  if (TqxApplication* App = ApplicationModule()) {
    Output = &App->NewOutput(DistTreeOutputTitle);
    FView = std::make_unique<TqxModalOutputView>(*Output, DistTreeOutputTitle);
  }
  for (auto& N : probdist::CreateContinuousNodes(Output)) AddNode(ContinuousItem, 0, std::move(N));
  for (auto& N : probdist::CreateDiscreteNodes(Output)) AddNode(DiscreteItem, 0, std::move(N));
}
