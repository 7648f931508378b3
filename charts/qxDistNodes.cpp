#include "qxDistNodes.h"

#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxDataSet.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlibText.h"
#include "qxNotifier.h"
#include "qxProbBeta.h"
#include "qxProbExponential.h"
#include "qxProbGamma.h"
#include "qxProbGumbel.h"
#include "qxProbNormal.h"
#include "qxProbWeibull.h"
#include "qxQtChartBuilder.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {
template <class T>
std::unique_ptr<TqxProbCont> qxDistNodesMake() {
  return std::make_unique<T>();
}
}  // namespace

const std::vector<TqxDistModel>& DistributionModels() {
  static const char* const Teta = "Deslocamento (Teta):";
  static const char* const Lambda = "Dispersão (Lambda):";
  static const char* const Alfa = "Formato (Alfa):";
  static const std::vector<TqxDistModel> Models = {
      {"Exponencial", "TqxDist_Exponential", 1, qxDistNodesMake<TqxProbExponential>, {Lambda}, {1},
       "Modelo Exponencial de Probabilidades", "Quantis Exponenciais"},
      {"Exponencial (Dois Parâmetros)", "TqxDist_Exponential2", 2, qxDistNodesMake<TqxProbExponential2>,
       {Teta, Lambda}, {0, 1}, "Modelo Exponencial de Probabilidades (Dois Parâmetros)", "Quantis Exponenciais"},
      {"Gama", "TqxDist_Gamma", 1, qxDistNodesMake<TqxProbGamma>, {Alfa}, {}, "Modelo Gama de Probabilidades",
       "Quantis Gama"},
      {"Gama (Dois Parâmetros)", "TqxDist_Gamma2", 2, qxDistNodesMake<TqxProbGamma2>, {Lambda, Alfa}, {},
       "Modelo Gama de Probabilidades (Dois Parâmetros)", "Quantis Gama"},
      {"Gama (Três Parâmetros)", "TqxDist_Gamma3", 3, qxDistNodesMake<TqxProbGamma3>, {Teta, Lambda, Alfa}, {},
       "Modelo Gama de Probabilidades (Três Parâmetros)", "Quantis Gama"},
      {"Gumbel (Dois Parâmetros)", "TqxDist_Gumbel", 2, qxDistNodesMake<TqxProbGumbel>, {Lambda, Alfa}, {},
       "Modelo Gumbel de Probabilidades (Dois Parâmetros)", "Quantis Gumbel"},
      {"Gumbel Padronizada", "TqxDist_StdGumbel", 0, qxDistNodesMake<TqxProbStdGumbel>, {}, {},
       "Modelo Gumbel Padrão de Probabilidades", "Quantis Gumbel"},
      {"Lognormal (Dois Parâmetros)", "TqxDist_LogNormal", 2, qxDistNodesMake<TqxProbLogNormal>, {Lambda, Alfa}, {},
       "Modelo Lognormal de Probabilidades", "Quantis Lognormais"},
      {"Lognormal (Três Parâmetros)", "TqxDist_Lognormal3", 3, qxDistNodesMake<TqxProbLogNormal3>,
       {Teta, Lambda, Alfa}, {}, "Modelo Lognormal de Probabilidades (Três Parametros)", "Quantis Lognormais"},
      {"Log-Pearson Tipo III", "TqxDist_LogPearson3", 3, qxDistNodesMake<TqxProbLogPearson3>, {Teta, Lambda, Alfa},
       {}, "Modelo Log-Pearson de Probabilidades", "Quantis LP3"},
      {"Normal", "TqxDist_Normal", 2, qxDistNodesMake<TqxProbNormal>, {"Posição (Média):", "Dispersão (Desv.Padr):"},
       {}, "Modelo Normal de Probabilidades", "Quantis Normal"},
      {"Normal Padrão", "TqxDist_StdNormal", 0, qxDistNodesMake<TqxProbStdNormal>, {}, {},
       "Modelo Normal Padrão de Probabilidades", "Quantis Normais"},
      {"Semi-Normal", "TqxDist_HalfNormal", 1, qxDistNodesMake<TqxProbHalfNormal>, {Lambda}, {1},
       "Modelo Semi-normal de Probabilidades", "Quantis semi-Normais"},
      {"Qui quadrado", "TqxDist_ChiSqr", 1, qxDistNodesMake<TqxProbChiSqr>, {"Graus de Liberdade:"}, {},
       "Modelo Qui-quadrado de Probabilidades", "Quantis Qui-quadrado"},
      {"Uniforme", "TqxDist_Uniforme", 2, qxDistNodesMake<TqxProbUniform>, {"Limite Inferior:", "Limite Superior:"},
       {0, 1}, "Modelo Uniforme de Probabilidades", "Quantis Uniformes"},
      {"Weibull Padronizada", "TqxDist_StdWeibull", 1, qxDistNodesMake<TqxProbStdWeibull>, {Alfa}, {},
       "Modelo Weibull (Padrão) de Probabilidades", "Quantis Weibull"},
      {"Weibull (Dois Parâmetros)", "TqxDist_Weibull", 2, qxDistNodesMake<TqxProbWeibull>, {Lambda, Alfa}, {},
       "Modelo Weibull de Probabilidades", "Quantis Weibull"},
      {"Weibull (Três Parâmetros)", "TqxDist_Weibull3", 3, qxDistNodesMake<TqxProbWeibull3>, {Teta, Lambda, Alfa}, {},
       "Modelo Weibull de Probabilidades (Três Parâmetros)", "Quantis Weibull"},
  };
  return Models;
}

TqxDist_Base::TqxDist_Base(TqxBXML_Output* AOutput, const TqxDistModel& AModel)
    : TqxGraphicNode(AOutput, AModel.Caption), Model(AModel) {
  if (Model.ParamCount > 0) Method = 3;   // "Máx. Verossimilhança" is the form's choice
}

TqxDist_Base::~TqxDist_Base() = default;

void TqxDist_Base::MakeReturnMatrix(const std::string& Text) {
  ReturnMatrix.reset();
  std::unique_ptr<TqxDFVec> Periods = StrToDFVec(Text);
  if (!Periods || Periods->GetLen() < 1) return;
  Periods->Name = "Periodos";
  const int K = Periods->GetLen();
  auto M = std::make_unique<TqxGeneral>(0, K);
  for (int j = 1; j <= K; ++j) M->SetColName(j, "T" + std::to_string(j));
  M->SetName("Y_Ret");
  M->SetMLab("Magnitudes para os períodos de retorno especificados");
  M->Add(std::move(Periods));
  ReturnMatrix = std::move(M);
}

void TqxDist_Base::CreateDistribution() {
  Distribution = Model.Create();
  ModelName = Model.ModelName;
  AxisTitle = Model.AxisTitle;
  Params.clear();
  if (Method == 1) Params = Model.Defaults;
  if (Method == 4) {
    const double Typed[] = {P1, P2, P3};
    Params.assign(Typed, Typed + Model.ParamCount);
  }
}

void TqxDist_Base::Execute() {
  TqxGraphicNode::Execute();
  CreateDistribution();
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
      const int Col = static_cast<int>(Set->IndexColsFromStrings({AssignTarget(Entry)})->Get(1));
      std::unique_ptr<TqxDFVec> Sample = Set->CopyCol(Col, false);
      Sample->Name = Entry;
      if (Output != nullptr) {
        Output->BeginText();
        Output->WriteCenteredTitle(3, "Análise da Variável: " + Entry);
        Output->EndText();
      }
      std::unique_ptr<TqxGeneral> Iterations;
      bool Converged = true;
      switch (Method) {
        case 1:
        case 4:
          Distribution->SetParams(Params);
          break;
        case 2:
          Distribution->EstimateMoments(*Sample, true);
          if (ReturnPeriods) Distribution->ReturnPeriodsMoments(*Sample, ReturnMatrix.get());
          break;
        case 3: {
          std::int32_t Err = 0;
          Distribution->EstimateMLE(*Sample, Iterations, Err, 1e-7, true, 25);
          Converged = Err == 0;
          if (ReturnPeriods && Converged) Distribution->ReturnPeriodsMLE(*Sample, ReturnMatrix.get());
          break;
        }
        default:
          break;
      }
      if (!Converged) {
        GetNotifier().info(qxMsgMLENaoConvergiu);
        continue;
      }
      if (PrintEstimates) {
        std::unique_ptr<TqxGeneral> Measures;
        Distribution->DescriptiveMeasures(Measures);
        if (Measures) Measures->SetMLab(Measures->GetMLab() + " n=" + std::to_string(Sample->GetLen()));
        WriteMatrices({Iterations.get(), Measures.get(), Distribution->GetEstimateCov()});
      }
      if (ReturnPeriods) WriteMatrices({ReturnMatrix.get()});
      if (Test != 0) {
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
        auto Copy = TqxDFVec::CreateFromArray(std::vector<double>(Sample->Data(), Sample->Data() + Sample->GetLen()));
        Copy->Name = Sample->Name;
        std::unique_ptr<IqxChartWindow> W =
            Distribution->QuantilePlot(std::move(Copy), IncludeNullShape, SimulateEnvelope, PlottingConstant, Data);
        if (W) {
          W->SetCaption(ModelName);
          std::vector<std::string> Title = W->GetTitleLines();
          Title.push_back(ModelName + " " + Set->GetMLab());
          W->SetTitleLines(Title);
          if (auto* H = dynamic_cast<TqxChartWindowHandle*>(W.get()))
            if (H->Window() != nullptr) H->Window()->Document().Chart.BottomAxis.Title = AxisTitle;
          WriteMatrices({&W->AsBlock()});
          W->AddToTree();
        }
        if (PrintData && Data) {
          for (int j = 1; j <= Data->GetNCols(); ++j) Data->SetColName(j, "Obs" + std::to_string(j));
          WriteMatrices({Data.get()});
          std::vector<TqxTreeEntry> Entries;
          Entries.emplace_back(TqxNewObject(std::unique_ptr<TqxMatrix>(std::move(Data))));
          AddChartsToTree(std::move(Entries));
        }
      }
    }
  }
}

std::vector<std::unique_ptr<TqxGraphicNode>> CreateDistributionNodes(TqxBXML_Output* Output) {
  std::vector<std::unique_ptr<TqxGraphicNode>> R;
  for (const TqxDistModel& M : DistributionModels()) R.push_back(std::make_unique<TqxDist_Base>(Output, M));
  return R;
}
