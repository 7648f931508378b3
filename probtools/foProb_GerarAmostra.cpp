// The sample-generator dialogs: the docked parameter dialogs of the tree, the tree's manager
// window and the single-form generation dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "HTMLHelpViewer.h"
#include "kpEdit.h"
#include "qxApplication.h"
#include "qxDataSet.h"
#include "qxDescricoes.h"
#include "qxGlib.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxValueGenerationNodes.h"

namespace valuegen {

// Builds the page shared by the leaves of the tree: data set name, sample settings and, for Count
// above 0, a group of parameter fields. The starting values are one sample of 10 values, the first
// generator and storage as levels; NodeToDialog overwrites them with the node's own.
TfoProb_GA_Base::TfoProb_GA_Base(int Count, QWidget* Parent) : TfoGeral_Arvore_DialogoBase(Parent), ParamCount(Count) {
  auto* Column = new QVBoxLayout(ClientArea());
  laNome = new QLabel(QStringLiteral("Nome do Conjunto de Dados:"), ClientArea());
  edNome = new QLineEdit(QStringLiteral("Conj1"), ClientArea());
  laNome->setBuddy(edNome);
  Column->addWidget(laNome);
  Column->addWidget(edNome);
  gbAmostras = new QGroupBox(QStringLiteral(" Amostras "), ClientArea());
  auto* F = new QFormLayout(gbAmostras);
  edNA = new TkpEdit(gbAmostras);
  edNA->setText(QStringLiteral("1"));
  edNV = new TkpEdit(gbAmostras);
  edNV->setText(QStringLiteral("10"));
  cbG = new QComboBox(gbAmostras);
  cbG->addItems({QStringLiteral("Linear Congruencial"), QStringLiteral("Embaralhamento"),
                 QStringLiteral("Método Subtrativo")});
  cbNiveis = new QCheckBox(QStringLiteral("Armazenadas como niveis"), gbAmostras);
  cbNiveis->setChecked(true);
  F->addRow(QStringLiteral("Número:"), edNA);
  F->addRow(QStringLiteral("Tamanho:"), edNV);
  F->addRow(QStringLiteral("Gerador:"), cbG);
  F->addRow(cbNiveis);
  Column->addWidget(gbAmostras);
  // Only a page with parameters gets accelerator keys in its captions and the extra group box.
  if (Count > 0) {
    laNome->setText(QStringLiteral("Conjunto de &Dados:"));
    gbAmostras->setTitle(QStringLiteral(" A&mostras "));
    auto* G = new QGroupBox(QStringLiteral("& Parâmetro(s) "), ClientArea());
    auto* L = new QGridLayout(G);
    // At most three rows, the number of parameters a node holds (P1 to P3). The captions "P1:" to
    // "P3:" are placeholders until NodeToDialog writes the family's own.
    for (int k = 0; k < Count && k < 3; ++k) {
      laP[k] = new QLabel(QStringLiteral("P%1:").arg(k + 1), G);
      edP[k] = new TkpEdit(G);
      // Kept as text, because P() does the conversion with StrToValue.
      edP[k]->DataType = dtString;
      L->addWidget(laP[k], k, 0);
      L->addWidget(edP[k], k, 1);
    }
    Column->addWidget(G);
  }
  Column->addStretch(1);
  QObject::connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1120); });
}

// k counts from 1, so P(1) reads edP[0]. An index outside 1..ParamCount or a field that was not
// built gives 0; a text that is no number comes back as the missing value, not as 0.
double TfoProb_GA_Base::P(int k) const {
  if (k < 1 || k > ParamCount || !edP[k - 1]) return 0;
  return StrToValue(edP[k - 1]->text().toStdString());
}

void TqxBaseNode::DialogToNode() {
  auto* D = qobject_cast<TfoProb_GA_Base*>(Dialog.data());
  // With no dialog open, or one of another class, the node keeps the values it has.
  if (!D) return;
  SampleSize = D->edNV->GetAsInteger();
  SampleCount = D->edNA->GetAsInteger();
  GeneratorIndex = D->cbG->currentIndex();
  DataSetName = D->edNome->text().toStdString();
  AsLevels = D->cbNiveis->isChecked();
  // Pointers to the three members let the loop write them by index. Only the first Leaf.ParamCount
  // are written: with two parameters P1 and P2 change and P3 keeps its value.
  double* P[3] = {&P1, &P2, &P3};
  for (int k = 1; k <= Leaf.ParamCount; ++k) *P[k - 1] = D->P(k);
}

// The reverse of DialogToNode. Both must cover the same fields, or a setting would be lost between
// closing and reopening the page.
void TqxBaseNode::NodeToDialog() {
  auto* D = qobject_cast<TfoProb_GA_Base*>(Dialog.data());
  if (!D) return;
  D->edNV->SetAsInteger(SampleSize);
  D->edNA->SetAsInteger(SampleCount);
  D->cbG->setCurrentIndex(GeneratorIndex);
  D->edNome->setText(QString::fromStdString(DataSetName));
  D->cbNiveis->setChecked(AsLevels);
  const double P[3] = {P1, P2, P3};
  for (int k = 0; k < Leaf.ParamCount && k < 3; ++k) {
    // 15 significant digits bring a typed value such as 0.1 back as 0.1 instead of exposing its
    // binary rounding.
    D->edP[k]->setText(QString::fromStdString(FormatFloat(P[k], 15, 0)));
    D->laP[k]->setText(QString::fromUtf8(Leaf.Captions[static_cast<std::size_t>(k)]));
  }
}

// Chooses the page class by the number of parameters. The class must build at least
// Leaf.ParamCount fields, since NodeToDialog writes edP[k] and laP[k] without a null check. The
// caller owns the page returned.
std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxBaseNode::ShowDialog() {
  switch (Leaf.ParamCount) {
    case 1: return CreateDialog([] { return std::make_unique<TfoProb_GA_UmPar>(); });
    case 2: return CreateDialog([] { return std::make_unique<TfoProb_GA_DoisPars>(); });
    case 3: return CreateDialog([] { return std::make_unique<TfoProb_GA_TresPars>(); });
    default: return CreateDialog([] { return std::make_unique<TfoProb_GA_Base>(); });
  }
}

}  // namespace valuegen

// ---- the tree's window --------------------------------------------------------------------------

TfoGeral_Gerente_GeradorAmostral::TfoGeral_Gerente_GeradorAmostral(QWidget* Parent) : TfoGerenteArvore_Base(Parent) {
  setWindowTitle(QStringLiteral("Geração de Valores Aleatórios (Amostras) de Distribuições"));
  resize(634, 630);
  // The two shares add up to the window width set above: 215 + 419 = 634.
  Frame->SetShares(215, 419);
  Build();
}

// Files each value node under the discrete or the continuous folder, handing its ownership to
// AddNode.
void TfoGeral_Gerente_GeradorAmostral::BuildTree() {
  Output = nullptr;
  for (auto& N : valuegen::CreateValueNodes()) {
    // The folder is read from the node before the move below, which leaves N empty.
    QTreeWidgetItem* Folder = N->Leaf.Discrete ? DiscreteItem : ContinuousItem;
    AddNode(Folder, 0, std::move(N));
  }
}

// ---- the single-form dialog ---------------------------------------------------------------------

TfoProb_GerarAmostra::TfoProb_GerarAmostra(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral(" Gerar Amostras de Distribuições de Probabilidade"));
  auto* Main = new QVBoxLayout(this);
  auto* Grid = new QGridLayout;
  Distrib = new QComboBox(this);
  for (const auto& N : SampleDistributionNames()) Distrib->addItem(QString::fromStdString(N));
  // Makes a label whose accelerator key, marked by & in the text, moves the focus to W. W must
  // therefore exist before the label is made.
  const auto Buddy = [this](const char* Text, QWidget* W) {
    auto* L = new QLabel(QString::fromUtf8(Text), this);
    L->setBuddy(W);
    return L;
  };
  Grid->addWidget(Buddy("&Distribuições de probabilidade:", Distrib), 0, 0);
  Grid->addWidget(Distrib, 0, 1);
  LPar1 = new QLabel(QStringLiteral("Parâmetro 1: "), this);
  LPar2 = new QLabel(QStringLiteral("Parâmetro 2: "), this);
  LPar3 = new QLabel(QStringLiteral("Parâmetro 3: "), this);
  Par1 = new QLineEdit(this);
  Par2 = new QLineEdit(this);
  Par3 = new QLineEdit(this);
  Grid->addWidget(LPar1, 1, 0);
  Grid->addWidget(Par1, 1, 1);
  Grid->addWidget(LPar2, 2, 0);
  Grid->addWidget(Par2, 2, 1);
  Grid->addWidget(LPar3, 3, 0);
  Grid->addWidget(Par3, 3, 1);
  numval = new QLineEdit(QStringLiteral("100"), this);
  nAmostra = new QLineEdit(QStringLiteral("1"), this);
  EdtNome = new QLineEdit(QStringLiteral("Conj1"), this);
  numale = new QComboBox(this);
  numale->addItems({QStringLiteral("Linear Congruencial"), QStringLiteral("Gerador do Sistema com Embaralhamento"),
                    QStringLiteral("Método Subtrativo")});
  // Starts on the third generator, unlike the tree's pages, which start on the first.
  numale->setCurrentIndex(2);
  Grid->addWidget(Buddy("Número de &valores p/ cada amostra:", numval), 4, 0);
  Grid->addWidget(numval, 4, 1);
  Grid->addWidget(Buddy("Nú&mero de amostras:", nAmostra), 5, 0);
  Grid->addWidget(nAmostra, 5, 1);
  Grid->addWidget(Buddy("C&onjunto p/ armazenar valores gerados:", EdtNome), 6, 0);
  Grid->addWidget(EdtNome, 6, 1);
  Grid->addWidget(Buddy("&Gerador de Números Aleatórios:", numale), 7, 0);
  Grid->addWidget(numale, 7, 1);
  Main->addLayout(Grid);
  auto* Buttons = new QHBoxLayout;
  btnOk = new QPushButton(QStringLiteral("&Aplicar"), this);
  btnOk->setDefault(true);
  BitBtn6 = new QPushButton(QStringLiteral("&Cancelar"), this);
  BitBtn8 = new QPushButton(QStringLiteral("A&juda"), this);
  Buttons->addWidget(btnOk);
  Buttons->addWidget(BitBtn6);
  Buttons->addWidget(BitBtn8);
  Main->addLayout(Buttons);
  // Index 11 is the row of DistribChange with mean and standard deviation, so the dialog opens
  // with two parameter fields.
  Distrib->setCurrentIndex(11);
  // Called by hand because the signal is connected only on the next line; without it the captions
  // would stay "Parâmetro 1: " to "Parâmetro 3: " and all three fields would show.
  DistribChange();
  connect(Distrib, &QComboBox::currentIndexChanged, this, [this] { DistribChange(); });
  // btnOkClick does not close the dialog, so several sets can be generated in a row; Cancel is the
  // button that closes it.
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn8, &QPushButton::clicked, this, [] { OpenHelpFile("Probabilidade\\Distribuicoes Geral.htm#geracao"); });
}

// Adapts the parameter captions and fields to the chosen distribution. A field that is not needed
// is hidden, while its label stays in place with a blank text.
void TfoProb_GerarAmostra::DistribChange() {
  struct Row {
    const char *L1, *L2;
    bool V1, V2;
  };
  // One row per item of the combo box, in the order of SampleDistributionNames; a distribution
  // added or moved there needs the same change here and in the bound 18 below.
  static const Row Rows[19] = {
      {"Prob. de Sucesso:", "", true, false},       {"Nº Experimentos:", "Prob. Sucesso:", true, true},
      {"Nº Sucessos:", "Prob. Sucesso:", true, true}, {"Alfa:", "", true, false},
      {"Alfa:", " ", true, false},                  {"Alfa:", " ", true, false},
      {"Prob. Sucesso:", " ", true, false},         {"Tamanho da População:", "Tamanho da Amostra:", true, true},
      {"Média:", "Desvio Padrão:", true, true},      {" ", " ", false, false},
      {"m:", "Beta:", true, true},                  {"Média:", "Desvio Padrão:", true, true},
      {" ", " ", false, false},                     {"Média:", " ", true, false},
      {"Alfa:", "Beta:", true, true},               {"Alfa:", "Beta:", true, true},
      {"Alfa:", "Beta:", true, true},               {"Alfa:", "Beta:", true, true},
      {"Alfa:", "Beta:", true, true}};
  const int i = Distrib->currentIndex();
  // currentIndex is -1 when nothing is selected.
  if (i < 0 || i > 18) return;
  LPar1->setText(QString::fromUtf8(Rows[i].L1));
  LPar2->setText(QString::fromUtf8(Rows[i].L2));
  Par1->setVisible(Rows[i].V1);
  Par2->setVisible(Rows[i].V2);
  // Only row 7, the one with population and sample size, takes a third parameter, so it is handled
  // here and not in the table.
  Par3->setVisible(i == 7);
  LPar3->setText(i == 7 ? QStringLiteral("Prob. Sucesso na População: ") : QString());
}

// Passes the field texts on unconverted, those of hidden fields included; GenerateSampleSet gets
// them all with the distribution's index. If it throws, LastValues keeps its former value and
// nothing is added to the application.
void TfoProb_GerarAmostra::btnOkClick() {
  TqxSampleRequest R;
  R.Index = Distrib->currentIndex();
  R.Par1 = Par1->text().toStdString();
  R.Par2 = Par2->text().toStdString();
  R.Par3 = Par3->text().toStdString();
  R.Values = numval->text().toStdString();
  R.Samples = nAmostra->text().toStdString();
  R.Name = EdtNome->text().toStdString();
  R.Generator = numale->currentIndex();
  try {
    auto DS = GenerateSampleSet(R);
    // Read before the move below, after which DS no longer holds the set.
    LastValues = static_cast<std::int32_t>(DS->GetNRows());
    if (TqxApplication* App = ApplicationModule()) App->AddObject(std::move(DS));
  } catch (const EqxTooManyValues& E) {
    // Too many values is shown as information, not as an error; its handler stands before the
    // general one, which would otherwise be tried first.
    GetNotifier().info(E.what());
  } catch (const std::exception& E) {
    GetNotifier().error(E.what());
  }
}
