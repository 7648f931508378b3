/*
 * Runs the distribution-fitting nodes and their dialogs from one static table of models.
 * NodeToDialog fills the dialog, DialogToNode validates the choices and stores them in the node,
 * and Execute turns them into a distribution object and walks the group data sets and the selected
 * variables. For each sample it sets or estimates the parameters, then writes estimates, return
 * periods, one fit test and a probability plot. The integer codes Method, Test and ClassMode are
 * shared by dialog and node, so the order of the radio buttons, the branches in Execute and the
 * table's labels must stay in step.
 */
#include "qxDistNodes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <type_traits>

#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxDataSet.h"
#include "qxDistDescriptors.h"
#include "qxExceptions.h"
#include "qxGlib.h"
#include "qxNumText.h"
#include "qxGeneral.h"
#include "qxGlibText.h"
#include "qxNotifier.h"
#include "qxQtChartBuilder.h"
#include "qxProbCont.h"
#include "qxSymmetric.h"
#include "qxVec.h"
#include "HTMLHelpViewer.h"
#include "foDataSet_EditorDeExpressoes.h"
#include "kpEdit.h"
#include "qxDescricoes.h"
// The table is built on the first call and lives until the program ends. Nodes keep a reference to
// their row, not a copy, so the vector must not be changed or reallocated after it is returned.
const std::vector<TqxDistModel>& DistributionModels() {
  static const char* const Teta = "Deslocamento (Teta):";
  static const char* const Lambda = "Dispersão (Lambda):";
  static const char* const Alfa = "Formato (Alfa):";
  static const std::vector<TqxDistModel> Models = [] {
    // The order of Labels is the order of the parameters: entry 0 captions P1, entry 1 P2, entry 2
    // P3, and the typed values reach SetParams in that same order. For "Gamma3" this means Teta,
    // Lambda, Alfa. A row without Defaults has an empty vector there.
    std::vector<TqxDistModel> M = {
        {.Caption = "Exponencial", .NodeClass = "TqxDist_Exponential", .Family = "Exponential", .Labels = {Lambda},
         .Defaults = {1}, .ModelName = "Modelo Exponencial de Probabilidades", .AxisTitle = "Quantis Exponenciais"},
        {.Caption = "Exponencial (Dois Parâmetros)", .NodeClass = "TqxDist_Exponential2", .Family = "Exponential2",
         .Labels = {Teta, Lambda}, .Defaults = {0, 1},
         .ModelName = "Modelo Exponencial de Probabilidades (Dois Parâmetros)", .AxisTitle = "Quantis Exponenciais"},
        {.Caption = "Gama", .NodeClass = "TqxDist_Gamma", .Family = "Gamma", .Labels = {Alfa},
         .ModelName = "Modelo Gama de Probabilidades", .AxisTitle = "Quantis Gama"},
        {.Caption = "Gama (Dois Parâmetros)", .NodeClass = "TqxDist_Gamma2", .Family = "Gamma2", .Labels = {Lambda, Alfa},
         .ModelName = "Modelo Gama de Probabilidades (Dois Parâmetros)", .AxisTitle = "Quantis Gama"},
        {.Caption = "Gama (Três Parâmetros)", .NodeClass = "TqxDist_Gamma3", .Family = "Gamma3",
         .Labels = {Teta, Lambda, Alfa}, .ModelName = "Modelo Gama de Probabilidades (Três Parâmetros)",
         .AxisTitle = "Quantis Gama"},
        {.Caption = "Gumbel (Dois Parâmetros)", .NodeClass = "TqxDist_Gumbel", .Family = "Gumbel",
         .Labels = {Lambda, Alfa}, .ModelName = "Modelo Gumbel de Probabilidades (Dois Parâmetros)",
         .AxisTitle = "Quantis Gumbel"},
        {.Caption = "Gumbel Padronizada", .NodeClass = "TqxDist_StdGumbel", .Family = "StdGumbel",
         .ModelName = "Modelo Gumbel Padrão de Probabilidades", .AxisTitle = "Quantis Gumbel"},
        {.Caption = "Lognormal (Dois Parâmetros)", .NodeClass = "TqxDist_LogNormal", .Family = "LogNormal",
         .Labels = {Lambda, Alfa}, .ModelName = "Modelo Lognormal de Probabilidades", .AxisTitle = "Quantis Lognormais"},
        {.Caption = "Lognormal (Três Parâmetros)", .NodeClass = "TqxDist_Lognormal3", .Family = "LogNormal3",
         .Labels = {Teta, Lambda, Alfa}, .ModelName = "Modelo Lognormal de Probabilidades (Três Parametros)",
         .AxisTitle = "Quantis Lognormais"},
        {.Caption = "Log-Pearson Tipo III", .NodeClass = "TqxDist_LogPearson3", .Family = "LogPearson3",
         .Labels = {Teta, Lambda, Alfa}, .ModelName = "Modelo Log-Pearson de Probabilidades", .AxisTitle = "Quantis LP3"},
        {.Caption = "Normal", .NodeClass = "TqxDist_Normal", .Family = "Normal",
         .Labels = {"Posição (Média):", "Dispersão (Desv.Padr):"}, .ModelName = "Modelo Normal de Probabilidades",
         .AxisTitle = "Quantis Normal"},
        {.Caption = "Normal Padrão", .NodeClass = "TqxDist_StdNormal", .Family = "StdNormal",
         .ModelName = "Modelo Normal Padrão de Probabilidades", .AxisTitle = "Quantis Normais"},
        {.Caption = "Semi-Normal", .NodeClass = "TqxDist_HalfNormal", .Family = "HalfNormal", .Labels = {Lambda},
         .Defaults = {1}, .ModelName = "Modelo Semi-normal de Probabilidades", .AxisTitle = "Quantis semi-Normais"},
        {.Caption = "Qui quadrado", .NodeClass = "TqxDist_ChiSqr", .Family = "ChiSqr", .Labels = {"Graus de Liberdade:"},
         .ModelName = "Modelo Qui-quadrado de Probabilidades", .AxisTitle = "Quantis Qui-quadrado"},
        {.Caption = "Uniforme", .NodeClass = "TqxDist_Uniforme", .Family = "Uniform",
         .Labels = {"Limite Inferior:", "Limite Superior:"}, .Defaults = {0, 1},
         .ModelName = "Modelo Uniforme de Probabilidades", .AxisTitle = "Quantis Uniformes"},
        {.Caption = "Weibull Padronizada", .NodeClass = "TqxDist_StdWeibull", .Family = "StdWeibull", .Labels = {Alfa},
         .ModelName = "Modelo Weibull (Padrão) de Probabilidades", .AxisTitle = "Quantis Weibull"},
        {.Caption = "Weibull (Dois Parâmetros)", .NodeClass = "TqxDist_Weibull", .Family = "Weibull",
         .Labels = {Lambda, Alfa}, .ModelName = "Modelo Weibull de Probabilidades", .AxisTitle = "Quantis Weibull"},
        {.Caption = "Weibull (Três Parâmetros)", .NodeClass = "TqxDist_Weibull3", .Family = "Weibull3",
         .Labels = {Teta, Lambda, Alfa}, .ModelName = "Modelo Weibull de Probabilidades (Três Parâmetros)",
         .AxisTitle = "Quantis Weibull"},
    };
    // Second pass over the rows: the parameter count and the factory come from the family's
    // descriptor, so neither is repeated in the table. Family must therefore be a name that the
    // descriptor look-up knows.
    for (TqxDistModel& Model : M) {
      const TqxDistDescriptor& D = Distribution(Model.Family);
      Model.ParamCount = static_cast<int>(D.ParamCount());
      // The lambda refers to the descriptor object itself, not to a copy, so the descriptors have
      // to live as long as this table. Each call makes a new distribution.
      Model.Create = [&D] { return D.CreateAs<TqxProbCont>(); };
    }
    return M;
  }();
  return Models;
}

TqxDist_Base::TqxDist_Base(TqxBXML_Output* AOutput, const TqxDistModel& AModel)
    : TqxGraphicNode(AOutput, AModel.Caption), Model(AModel) {
  // A model without parameters keeps Method 0, which makes Execute skip both SetParams and
  // estimation.
  if (Model.ParamCount > 0) Method = 3;   // "Máx. Verossimilhança" is the form's choice
}

// Defined here rather than in the header because the unique_ptr members point to classes that are
// only forward-declared there; deleting them needs the complete types.
TqxDist_Base::~TqxDist_Base() = default;

void TqxDist_Base::MakeReturnMatrix(const std::string& Text) {
  // The old matrix is dropped before the text is parsed, so if parsing throws, the node is left
  // with no matrix instead of one for earlier periods.
  ReturnMatrix.reset();
  ReturnMatrix = ReturnPeriodsMatrix(Text);
}

// Prepares a fresh distribution for a run and must come before any use of Distribution. Params is
// filled only for methods 1 and 4; with 2 and 3 it stays empty because the parameters are
// estimated from each sample.
void TqxDist_Base::CreateDistribution() {
  Distribution = Model.Create();
  ModelName = Model.ModelName;
  AxisTitle = Model.AxisTitle;
  Params.clear();
  if (Method == 1) Params = Model.Defaults;
  if (Method == 4) {
    const double Typed[] = {P1, P2, P3};
    // Takes the first ParamCount typed values: with two parameters and P1 = 1.5, P2 = 3, P3 = 0,
    // Params becomes {1.5, 3}. The array has three entries, so ParamCount must not exceed 3.
    Params.assign(Typed, Typed + Model.ParamCount);
  }
}

// Produces the whole report. One Distribution object serves the complete run, so with methods 1 to
// 4 the parameters are set or estimated anew for each variable of each group before anything reads
// them.
void TqxDist_Base::Execute() {
  if (Variables.empty()) throw Exception(qxMsgVariaveisNaoSelecionadas);
  CreateDistribution();
  // Values the model refuses stop the run before anything is written.
  if (Method == 1 || Method == 4) Distribution->SetParams(Params);
  TqxGraphicNode::Execute();
  // Indexed by Method. The empty first entry is for models without parameters, which have no
  // method to name.
  static const char* const MethodText[] = {"", "Sem especificação de valores", "Estimados pelo Método dos Momentos",
                                           "Estimados pelo Método da Máxima Verossimilhança",
                                           "Com valores especificados"};
  if (Output != nullptr) {
    Output->WritePropertyValue("Distribuição:", ModelName, 30, 0);
    Output->WritePropertyValue("Parâmetros:", Method <= 4 ? MethodText[Method] : "", 30, 0);
    Output->EndText();
  }
  for (TqxDataSet* Set : Sets()) {
    if (Output != nullptr) {
      Output->BeginText();
      Output->WriteCenteredTitle(3, Set->GetMLab());
      Output->EndText();
    }
    for (const std::string& Entry : Variables) {
      // An entry can be an expression from the editor as well as a plain column name, so the
      // column is looked up through AssignTarget, while the sample is named with the full text the
      // user selected. Column positions count from 1, hence Get(1) for the first and only match
      // asked for.
      const int Col = static_cast<int>(Set->IndexColsFromStrings({AssignTarget(Entry)})->Get(1));
      std::unique_ptr<TqxDFVec> Sample = Set->CopyCol(Col, false);
      Sample->Name = Entry;
      if (Output != nullptr) {
        Output->BeginText();
        Output->WriteCenteredTitle(3, "Análise da Variável: " + Entry);
        Output->EndText();
      }
      // Filled only by maximum likelihood; for the other methods it stays null.
      std::unique_ptr<TqxGeneral> Iterations;
      bool Converged = true;
      // Methods 2 and 3 are the ones that hand ReturnMatrix to the distribution, and they do so
      // after the estimation because the magnitudes depend on the fitted parameters.
      switch (Method) {
        case 1:
        case 4:
          // Set again although the values were already tried before the loop: the object is shared
          // by all samples, so each one starts from the same Params.
          Distribution->SetParams(Params);
          break;
        case 2:
          Distribution->EstimateMoments(*Sample, true);
          if (ReturnPeriods) Distribution->ReturnPeriodsMoments(*Sample, ReturnMatrix.get());
          break;
        case 3: {
          std::int32_t Err = 0;
          Distribution->EstimateMLE(*Sample, Iterations, Err, 1e-7, true, 25);
          // A nonzero Err counts as no convergence. The return periods are then skipped too, since
          // there are no usable estimates to compute them from.
          Converged = Err == 0;
          if (ReturnPeriods && Converged) Distribution->ReturnPeriodsMLE(*Sample, ReturnMatrix.get());
          break;
        }
        default:
          break;
      }
      // A failed fit ends only this variable: its title is already in the output, but estimates,
      // test and plot are left out, and the loop goes on with the next variable.
      if (!Converged) {
        GetNotifier().info(qxMsgMLENaoConvergiu);
        continue;
      }
      if (PrintEstimates) {
        std::unique_ptr<TqxGeneral> Measures;
        Distribution->DescriptiveMeasures(Measures);
        // Adds the sample size to the matrix label, so a sample of 30 values ends in " n=30".
        if (Measures) Measures->SetMLab(Measures->GetMLab() + " n=" + std::to_string(Sample->GetLen()));
        // The list can hold null pointers: Iterations exists only for method 3, and Measures only
        // if the distribution supplied it.
        WriteMatrices({Iterations.get(), Measures.get(), Distribution->GetEstimateCov()});
      }
      if (ReturnPeriods) WriteMatrices({ReturnMatrix.get()});
      if (Test != 0) {
        // Each test returns its second matrix and passes the first back through the argument; they
        // are written in that order. The chi-square test gets its classes in one of three ways:
        // automatic passes 0 and null, a fixed number such as 5 passes 5 and null, and given
        // proportions pass 0 and the vector.
        std::unique_ptr<TqxGeneral> First, Second;
        if (Test == 1)
          Second = Distribution->ChiSquareFitTest(*Sample, First, ClassMode == 2 ? 0 : FixedClasses,
                                                  ClassMode == 2 ? ClassProportions.get() : nullptr);
        else if (Test == 2)
          Second = Distribution->KolmogorovSmirnovTest(*Sample, First);
        else
          Second = Distribution->AndersonDarlingTest(*Sample, First);
        WriteMatrices({First.get(), Second.get()});
      }
      if (ProbabilityPlot) {
        std::unique_ptr<TqxGeneral> Data;
        // QuantilePlot takes ownership of the vector it is given, so it receives one rebuilt from
        // the sample's numbers. The array carries no name, which is why it is assigned again on
        // the next line.
        auto Copy = TqxDFVec::CreateFromArray(std::vector<double>(Sample->Data(), Sample->Data() + Sample->GetLen()));
        Copy->Name = Sample->Name;
        std::unique_ptr<IqxChartWindow> W =
            Distribution->QuantilePlot(std::move(Copy), IncludeNullShape, SimulateEnvelope, PlottingConstant, Data);
        // The plot may be absent; the data below are tested separately and can still be printed.
        if (W) {
          W->SetCaption(ModelName);
          // The model and group are appended to the title lines the plot already has, so those
          // lines are kept.
          std::vector<std::string> Title = W->GetTitleLines();
          Title.push_back(ModelName + " " + Set->GetMLab());
          W->SetTitleLines(Title);
          if (auto* H = dynamic_cast<TqxChartWindowHandle*>(W.get()))
            if (H->Window() != nullptr) H->Window()->Document().Chart.BottomAxis.Title = AxisTitle;
          WriteMatrices({&W->AsBlock()});
          W->AddToTree();
        }
        // Data is a by-product of the plot, so it can be printed only when the plot was asked for.
        // The dialog mirrors this by disabling "Imprimir dados" when the plot is switched off.
        if (PrintData && Data) {
          for (int j = 1; j <= Data->GetNCols(); ++j) Data->SetColName(j, "Obs" + std::to_string(j));
          // Must be written before the move below: once the tree entry owns the matrix, Data is
          // empty.
          WriteMatrices({Data.get()});
          std::vector<TqxTreeEntry> Entries;
          Entries.emplace_back(TqxNewObject(std::unique_ptr<TqxMatrix>(std::move(Data))));
          AddChartsToTree(std::move(Entries));
        }
      }
    }
  }
}

// Tree order is table order. The nodes refer to rows of the static table, which is why the loop
// variable has to be a reference: a copy would die with the iteration.
std::vector<std::unique_ptr<TqxGraphicNode>> CreateDistributionNodes(TqxBXML_Output* Output) {
  std::vector<std::unique_ptr<TqxGraphicNode>> R;
  for (const TqxDistModel& M : DistributionModels()) R.push_back(std::make_unique<TqxDist_Base>(Output, M));
  return R;
}

// ---- Dialogs -------------------------------------------------------------------------------------------

namespace {
// A box's rows close together (a check or radio box's own height apart is plenty to click): the
// fitting dialogs hold twenty-two rows of them and still fit the screen's height in the manager.
template <class TLayout>
TLayout* qxDistNodesBoxLayout(QGroupBox* Box) {
  auto* L = new TLayout(Box);
  L->setContentsMargins(8, 4, 8, 6);
  L->setSpacing(2);
  // The check is made at compile time because QVBoxLayout has no setHorizontalSpacing; an ordinary
  // if would not compile for it.
  if constexpr (std::is_same_v<TLayout, QGridLayout>) L->setHorizontalSpacing(6);   // a caption apart from its field
  return L;
}
}  // namespace

// Builds the controls, sets their opening state and connects them. The data set is not used here,
// only when a button is clicked or when NodeToDialog fills the lists.
TfoGRF_ProbDist::TfoGRF_ProbDist(QWidget* Parent) : TfoGeral_Arvore_DialogoBase(Parent) {
  setWindowTitle(QStringLiteral("GRF_ProbDist"));
  btnGerar->setText(QStringLiteral("Aplicar"));
  // Narrow enough that the manager, its tree beside the dialog, leaves a chart room to float
  // beside it on a 1280 x 720 screen, and low enough that it fits such a screen: the lists on
  // top, then the method and its values beside the options, then the tests beside the classes
  // of the chi-square test. (The base's margins hold the whole; none of its own again.)
  auto* Main = new QVBoxLayout(ClientArea());
  Main->setContentsMargins(0, 0, 0, 0);
  auto* GB = new QGroupBox(QStringLiteral(" Definições: "), ClientArea());
  auto* G = qxDistNodesBoxLayout<QGridLayout>(GB);
  lbVars = new QListWidget(GB);
  lbVars->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbSels = new QListWidget(GB);
  lbSels->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnAdd = new QPushButton(QStringLiteral(">"), GB);
  btDel = new QPushButton(QStringLiteral("<"), GB);
  btnExp = new QPushButton(QStringLiteral("Expressão..."), GB);
  G->addWidget(new QLabel(QStringLiteral("Variáveis Numéricas:"), GB), 0, 0);
  G->addWidget(lbVars, 1, 0, 4, 1);
  G->addWidget(btnAdd, 1, 1);
  G->addWidget(btDel, 2, 1);
  G->addWidget(btnExp, 3, 1);
  G->addWidget(new QLabel(QStringLiteral("Variáveis Selecionadas:"), GB), 0, 2);
  G->addWidget(lbSels, 1, 2, 4, 1);
  G->setRowStretch(4, 1);   // the lists take the height, their captions stay above them
  G->setColumnStretch(0, 1);
  G->setColumnStretch(2, 1);
  Main->addWidget(GB, 1);

  // Sits to the left of the options and stays empty in this class; the derived dialog puts its
  // method and value boxes into it.
  FColumn = new QVBoxLayout;
  auto* Upper = new QHBoxLayout;
  Upper->addLayout(FColumn);
  auto* Opts = new QGroupBox(QStringLiteral(" Opções "), ClientArea());
  auto* O = qxDistNodesBoxLayout<QGridLayout>(Opts);
  cbImpEst = new QCheckBox(QStringLiteral("Imprimir estimativas"), Opts);
  cbImpEst->setChecked(true);
  cbImpr = new QCheckBox(QStringLiteral("Imprimir dados"), Opts);
  cbIFN = new QCheckBox(QStringLiteral("Incluir Formato Nulo"), Opts);
  cbIFN->setChecked(true);
  cbSE = new QCheckBox(QStringLiteral("Simular Envelope"), Opts);
  cbGraph = new QCheckBox(QStringLiteral("Gráfico de Probabilidade"), Opts);
  cbGraph->setChecked(true);
  cbReturn = new QCheckBox(QStringLiteral("Tempos de Retorno"), Opts);
  kpReturn = new QLineEdit(QStringLiteral("2 5 10 20 50 100"), Opts);
  kpReturn->setEnabled(false);
  edCC = new TkpEdit(Opts);
  edCC->DataType = dtFloat;
  edCC->setText(QStringLiteral("0.375"));
  // One column: the periods under their check box, the constant beside its caption.
  int Row = 0;
  // Row runs on through the block: the six check boxes take rows 0 to 5, the periods row 6, and
  // the constant with its caption row 7. Another check box in the list moves the rest down by
  // itself.
  for (QCheckBox* B : {cbImpEst, cbImpr, cbIFN, cbSE, cbGraph, cbReturn}) O->addWidget(B, Row++, 0, 1, 2);
  O->addWidget(kpReturn, Row++, 0, 1, 2);
  O->addWidget(new QLabel(QStringLiteral("Constante C:"), Opts), Row, 0);
  O->addWidget(edCC, Row, 1);
  Upper->addWidget(Opts);
  Main->addLayout(Upper);

  auto* Lower = new QHBoxLayout;
  auto* Tests = new QGroupBox(QStringLiteral(" Testes de Ajustamento "), ClientArea());
  auto* T = qxDistNodesBoxLayout<QVBoxLayout>(Tests);
  rgTestes = new QButtonGroup(this);
  int Id = 0;
  // The button ids 0 to 3 are stored directly as the node's Test, so the order of these captions
  // is part of the meaning and must match the branches in Execute.
  for (const char* C : {"Nenhum", "Qui-quadrado", "Kolmogorov-Smirnov", "Anderson-Darling"}) {
    auto* R = new QRadioButton(QString::fromUtf8(C), Tests);
    rgTestes->addButton(R, Id++);
    T->addWidget(R);
  }
  rgTestes->button(0)->setChecked(true);
  gbInter = new QGroupBox(QStringLiteral(" Intervalos "), ClientArea());
  auto* I = qxDistNodesBoxLayout<QGridLayout>(gbInter);
  rgNInt = new QButtonGroup(this);
  Id = 0;
  // The ids 0 to 2 are the node's ClassMode and also the grid rows, so the two edits below are
  // placed in rows 1 and 2 beside the choices they belong to.
  for (const char* C : {"Automático", "Fixado", "Prop. Distintas"}) {
    auto* R = new QRadioButton(QString::fromUtf8(C), gbInter);
    rgNInt->addButton(R, Id);
    I->addWidget(R, Id++, 0);
  }
  rgNInt->button(0)->setChecked(true);
  edFix = new TkpEdit(gbInter);
  edFix->setText(QStringLiteral("5"));
  edPropDist = new QLineEdit(gbInter);
  I->addWidget(edFix, 1, 1);
  I->addWidget(edPropDist, 2, 1);
  I->setRowStretch(3, 1);
  // Its room stays when it is hidden: choosing the chi-square test moves nothing.
  QSizePolicy Keep = gbInter->sizePolicy();
  Keep.setRetainSizeWhenHidden(true);
  gbInter->setSizePolicy(Keep);
  gbInter->hide();
  Lower->addWidget(Tests);
  Lower->addWidget(gbInter, 1);
  Main->addLayout(Lower);

  btDel->setEnabled(false);
  connect(btnAjuda, &QPushButton::clicked, this, [] { HelpDisplayContext(1115); });
  // Unlike the ">" button, this one does not look for duplicates: an accepted, non-empty
  // expression is added as it is. Without a data set there is nothing to build an expression on,
  // so the click does nothing.
  connect(btnExp, &QPushButton::clicked, this, [this] {
    if (DataSet == nullptr) return;
    auto Editor = TfoDataSet_Base::Create<TfoDataSet_EditorDeExpressoes>(DataSet);
    if (Editor->exec() == QDialog::Accepted && !Editor->Expression.empty())
      lbSels->addItem(QString::fromStdString(Editor->Expression));
    btDel->setEnabled(lbSels->count() > 0);
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btDel, &QPushButton::clicked, this, [this] { btDelClick(); });
  connect(cbReturn, &QCheckBox::toggled, kpReturn, &QWidget::setEnabled);
  // These three options only affect the plot or its data. The toggled signal also fires when code
  // changes the box, so the state follows NodeToDialog as well.
  connect(cbGraph, &QCheckBox::toggled, this, [this](bool On) {
    cbIFN->setEnabled(On);
    cbSE->setEnabled(On);
    cbImpr->setEnabled(On);
  });
  // idClicked is sent for user clicks only, not for setChecked. Code that selects a test must
  // therefore show or hide the class box itself, as NodeToDialog does.
  connect(rgTestes, &QButtonGroup::idClicked, this, [this](int Id) { gbInter->setVisible(Id == 1); });
  connect(rgNInt, &QButtonGroup::idClicked, this, [this](int Id) {
    if (Id == 1) edFix->setFocus();
    if (Id == 2) edPropDist->setFocus();
  });
}

// Appends in the order of the variable list, not in the order of clicking, and skips a name whose
// exact text is already selected.
void TfoGRF_ProbDist::btnAddClick() {
  for (int i = 0; i < lbVars->count(); ++i) {
    QListWidgetItem* Item = lbVars->item(i);
    if (Item->isSelected() && lbSels->findItems(Item->text(), Qt::MatchExactly).isEmpty()) lbSels->addItem(Item->text());
  }
  btDel->setEnabled(lbSels->count() > 0);
}

void TfoGRF_ProbDist::btDelClick() {
  // Runs backwards because removing a row shifts the ones after it. With rows 0 and 1 selected, a
  // forward loop would remove row 0, find the other at row 0 and step past it. takeItem gives up
  // ownership, so the item has to be deleted here.
  for (int i = lbSels->count() - 1; i >= 0; --i)
    if (lbSels->item(i)->isSelected()) delete lbSels->takeItem(i);
  btDel->setEnabled(lbSels->count() > 0);
}

TfoGRF_Dist_WithParameters::TfoGRF_Dist_WithParameters(int AParamCount, QWidget* Parent)
    : TfoGRF_ProbDist(Parent), ParamCount(AParamCount) {
  gbPars = new QGroupBox(QStringLiteral(" Parâmetros: "), ClientArea());
  auto* P = qxDistNodesBoxLayout<QVBoxLayout>(gbPars);
  R1 = new QRadioButton(QStringLiteral("Não especificar"), gbPars);
  R2 = new QRadioButton(QStringLiteral("Momentos"), gbPars);
  R3 = new QRadioButton(QStringLiteral("Máx. Verossimilhança"), gbPars);
  R4 = new QRadioButton(QStringLiteral("Especificar"), gbPars);
  R3->setChecked(true);
  // The four buttons share one parent, which makes them mutually exclusive without a button group.
  for (QRadioButton* R : {R1, R2, R3, R4}) P->addWidget(R);
  gbParVal = new QGroupBox(QStringLiteral(" Valores dos Parâmetros "), ClientArea());
  auto* V = qxDistNodesBoxLayout<QGridLayout>(gbParVal);
  // The arrays hold three fields, so the loop stops there; pointers beyond ParamCount stay null.
  // "P1:" and so on are provisional captions that NodeToDialog replaces with the model's labels.
  for (int k = 0; k < ParamCount && k < 3; ++k) {
    laP[k] = new QLabel(QStringLiteral("P%1:").arg(k + 1), gbParVal);
    edP[k] = new TkpEdit(gbParVal);
    edP[k]->DataType = dtFloat;
    V->addWidget(laP[k], k, 0);
    V->addWidget(edP[k], k, 1);
  }
  gbParVal->setEnabled(false);
  FColumn->addWidget(gbPars);
  FColumn->addWidget(gbParVal);
  if (ParamCount == 3) cbReturn->setText(QStringLiteral("Períodos de Retorno"));
  // A change of method toggles two buttons and so runs this twice. It reads R4 instead of the
  // signal's value, so the last call leaves the right state whichever button reports first.
  for (QRadioButton* R : {R1, R2, R3, R4})
    connect(R, &QRadioButton::toggled, this, [this] { gbParVal->setEnabled(R4->isChecked()); });
}

// ---- Node <-> dialog -------------------------------------------------------------------------------------

std::unique_ptr<TfoGeral_Arvore_DialogoBase> TqxDist_Base::ShowDialog() {
  // Copied into a local so that the factory lambda captures the number and not the node. The
  // dialog class chosen here also decides whether the other two methods handle Method and the
  // typed values.
  const int Count = Model.ParamCount;
  if (Count == 0) return CreateDialog([] { return std::make_unique<TfoGRF_ProbDist>(); });
  return CreateDialog([Count] { return std::make_unique<TfoGRF_Dist_WithParameters>(Count); });
}

// Works in two phases: read and check into locals, then assign. Any new field that can be refused
// belongs in the first phase.
void TqxDist_Base::DialogToNode() {
  auto* D = qobject_cast<TfoGRF_ProbDist*>(Dialog.data());
  if (D == nullptr) return;
  // Everything is read and checked first, so a refused field leaves the node as it was.
  const bool NewReturn = D->cbReturn->isChecked();
  const std::string PeriodsText = D->kpReturn->text().toStdString();
  // Parsed only for the exception it may raise; the result is thrown away. The same text is parsed
  // again once the node is being written.
  if (NewReturn) (void)ReturnPeriodsMatrix(PeriodsText);
  // checkedId is -1 when no button is checked, which is taken as automatic.
  const int NewMode = D->rgNInt->checkedId() < 0 ? 0 : D->rgNInt->checkedId();
  int NewFixed = 0;
  std::unique_ptr<TqxDFVec> NewProps;
  if (NewMode == 1) {
    const std::string T = D->edFix->text().toStdString();
    const double V = StrToValue(T);
    // Accepts whole numbers only: "5" passes, while "5.5" is refused because truncation gives 5.
    // The limit of 1e9 keeps the conversion to int below within range.
    if (IsMissValue(V) || V != std::trunc(V) || std::fabs(V) > 1e9)
      throw Exception("'" + T + "' não é um valor inteiro válido");
    NewFixed = static_cast<int>(V);
  } else if (NewMode == 2) {
    NewProps = StrToDFVec(D->edPropDist->text().toStdString());
  }
  // Starts from the node's present values, so parameters the model does not have, and Method in
  // the dialog without parameters, are written back unchanged.
  double Typed[3] = {P1, P2, P3};
  std::uint8_t NewMethod = Method;
  if (auto* W = qobject_cast<TfoGRF_Dist_WithParameters*>(D)) {
    NewMethod = W->R1->isChecked() ? 1 : W->R2->isChecked() ? 2 : W->R3->isChecked() ? 3 : 4;
    for (int k = 0; k < W->ParamCount; ++k) {
      const std::string T = W->edP[k]->text().toStdString();
      // An empty or unreadable value is an error only when "Especificar" is chosen; for the other
      // methods the fields are not used by the run and are not checked.
      if (NewMethod == 4 && (T.empty() || IsMissValue(StrToValue(T))))
        throw Exception("Valor inválido para " + W->laP[k]->text().toStdString() + " " + T);
      Typed[k] = W->edP[k]->GetAsFloat();
    }
  }

  ProbabilityPlot = D->cbGraph->isChecked();
  ReturnPeriods = NewReturn;
  if (ReturnPeriods)
    MakeReturnMatrix(PeriodsText);
  else
    ReturnMatrix.reset();
  IncludeNullShape = D->cbIFN->isChecked();
  SimulateEnvelope = D->cbSE->isChecked();
  PlottingConstant = StrToValue(D->edCC->text().toStdString());
  PrintData = D->cbImpr->isChecked();
  PrintEstimates = D->cbImpEst->isChecked();
  Variables = TfoGRF_Geral_A::Items(D->lbSels);
  Test = static_cast<std::uint8_t>(D->rgTestes->checkedId() < 0 ? 0 : D->rgTestes->checkedId());
  ClassMode = static_cast<std::uint8_t>(NewMode);
  FixedClasses = NewFixed;
  // Replaced only in mode 2. In the other modes an earlier vector stays in the node, but Execute
  // and NodeToDialog read it only when ClassMode is 2.
  if (NewMode == 2) ClassProportions = std::move(NewProps);
  Method = NewMethod;
  P1 = Typed[0];
  P2 = Typed[1];
  P3 = Typed[2];
}

// Shows only part of the node's state. The plot, the null shape, the constant, the printing of
// estimates and the test open at fixed choices, whatever the last run used; the other fields come
// from the node.
void TqxDist_Base::NodeToDialog() {
  auto* D = qobject_cast<TfoGRF_ProbDist*>(Dialog.data());
  if (D == nullptr) return;
  D->cbGraph->setChecked(true);
  D->cbReturn->setChecked(ReturnPeriods);
  D->kpReturn->setText(QStringLiteral("2 5 10 20 50 100"));
  // Rebuilds the text from the first row of the matrix, where the periods stand: 2, 5 and 10
  // become "2 5 10". Without a matrix the standard list set above remains.
  if (ReturnPeriods && ReturnMatrix && ReturnMatrix->GetNRows() >= 1) {
    std::string T;
    for (int j = 1; j <= ReturnMatrix->GetNCols(); ++j)
      T += (j > 1 ? " " : "") + FormatFloat(ReturnMatrix->Get(1, j), 15, 0);
    D->kpReturn->setText(QString::fromStdString(T));
  }
  D->cbIFN->setChecked(true);
  D->cbSE->setChecked(SimulateEnvelope);
  D->edCC->SetAsFloat(0.375);
  D->cbImpr->setChecked(PrintData);
  D->cbImpEst->setChecked(true);
  if (DataSet != nullptr) {
    // The numeric columns by their own kind (a look-up by name for each made this quadratic in
    // the columns), in one insertion (see TfoGRF_Geral_A::SetItems).
    QStringList Names;
    for (int j = 1; j <= DataSet->GetNCols(); ++j)
      if (const TqxDataSetCol* C = DataSet->GetCol(j); !C->IsFactor()) Names << QString::fromStdString(C->GetName());
    D->lbVars->addItems(Names);
  }
  TfoGRF_Geral_A::SetItems(D->lbSels, Variables);
  D->btDel->setEnabled(!Variables.empty());
  D->rgTestes->button(0)->setChecked(true);
  // Needed because checking "Nenhum" from code sends no idClicked. The class choices below are
  // still restored, ready for when the chi-square test is picked.
  D->gbInter->hide();
  if (QAbstractButton* B = D->rgNInt->button(ClassMode)) B->setChecked(true);
  if (ClassMode == 1) D->edFix->SetAsInteger(FixedClasses);
  if (ClassMode == 2 && ClassProportions) D->edPropDist->setText(QString::fromStdString(ClassProportions->ToText()));
  if (auto* W = qobject_cast<TfoGRF_Dist_WithParameters*>(D)) {
    // Checking the button fires toggled, which also enables or disables the value box. A Method
    // outside 1 to 4 leaves the constructor's choice, maximum likelihood.
    if (Method >= 1 && Method <= 4) (Method == 1 ? W->R1 : Method == 2 ? W->R2 : Method == 3 ? W->R3 : W->R4)->setChecked(true);
    const double Typed[3] = {P1, P2, P3};
    for (int k = 0; k < W->ParamCount; ++k) {
      W->edP[k]->SetAsFloat(Typed[k]);
      // A parameter without a label in the table keeps its provisional caption. The labels are
      // narrow strings with accents, hence the conversion from UTF-8.
      if (k < static_cast<int>(Model.Labels.size())) W->laP[k]->setText(QString::fromUtf8(Model.Labels[static_cast<std::size_t>(k)]));
    }
  }
}
