#pragma once
// The nodes of the sample-generator tree (32 distributions) and the engine of the single-form
// sample generation (19 distributions): random samples drawn into a new data set, either long
// (one row per value, the sample as a factor level) or wide (one column per sample).
//
// Size cap: more than MaxGeneratedValues values (size times count, in 64 bits) are refused with
// EqxTooManyValues before anything is allocated.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxGenericNode.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TkpEdit;
class TqxDataSet;
class TqxRanDist;

inline constexpr std::int64_t MaxGeneratedValues = 10000000;
inline constexpr const char* MsgTooManyValues = "Número de valores muito grande (máximo 10000000)";

// The refusal of the size cap, told to the user as an information.
class EqxTooManyValues : public Exception {
public:
  EqxTooManyValues() : Exception(MsgTooManyValues) {}
};

// A new data set named Name, labelled Title, of Count samples of Size draws of G, in the long
// layout (factor "A", values "Y") when AsLevels, else one column "Y1".. per sample. Counts of 0
// or less give no values. EqxTooManyValues above the cap.
std::unique_ptr<TqxDataSet> GenerateSamples(TqxRanDist& G, const std::string& Name, const std::string& Title,
                                            std::int32_t Size, std::int32_t Count, bool AsLevels);

namespace valuegen {

// One leaf of the tree.
struct TqxValueLeaf {
  const char* Caption;
  const char* ClassName;
  int ParamCount;
  std::vector<const char*> Captions;
  std::unique_ptr<TqxRanDist> (*Create)(double P1, double P2, double P3);   // raises the generator's errors
  const char* Title;   // the exponential's ends with its parameter
  bool Discrete;
};
const std::vector<TqxValueLeaf>& ValueLeaves();   // 32, in tree order (25 continuous first)
const TqxValueLeaf& ValueLeaf(const char* ClassName);   // the row of that class

class TfoProb_GA_Base : public TfoGeral_Arvore_DialogoBase {
  Q_OBJECT
public:
  explicit TfoProb_GA_Base(int ParamCount = 0, QWidget* Parent = nullptr);
  QLabel* laNome = nullptr;
  QLineEdit* edNome = nullptr;
  class QGroupBox* gbAmostras = nullptr;
  TkpEdit *edNA = nullptr, *edNV = nullptr;
  QComboBox* cbG = nullptr;
  QCheckBox* cbNiveis = nullptr;
  QLabel* laP[3] = {nullptr, nullptr, nullptr};
  TkpEdit* edP[3] = {nullptr, nullptr, nullptr};
  int ParamCount = 0;
  double P(int k) const;   // StrToValue of edit k (1-based)
};

// The dialogs with one, two and three parameters.
class TfoProb_GA_UmPar : public TfoProb_GA_Base {
public:
  explicit TfoProb_GA_UmPar(QWidget* Parent = nullptr) : TfoProb_GA_Base(1, Parent) {}
};
class TfoProb_GA_DoisPars : public TfoProb_GA_Base {
public:
  explicit TfoProb_GA_DoisPars(QWidget* Parent = nullptr) : TfoProb_GA_Base(2, Parent) {}
};
class TfoProb_GA_TresPars : public TfoProb_GA_Base {
public:
  explicit TfoProb_GA_TresPars(QWidget* Parent = nullptr) : TfoProb_GA_Base(3, Parent) {}
};

class TqxBaseNode : public TqxGenericNode {
public:
  TqxBaseNode(TqxBXML_Output* Output, const TqxValueLeaf& Leaf);
  ~TqxBaseNode() override;
  const TqxValueLeaf& Leaf;
  std::int32_t SampleSize = 0, SampleCount = 0, GeneratorIndex = 0;
  std::string DataSetName, Title;
  bool AsLevels = false;
  double P1 = 0, P2 = 0, P3 = 0;
  TqxDataSet* DataSet = nullptr;           // the last data set made; belongs to the object tree
  std::unique_ptr<TqxRanDist> Generator;   // made for the last generation

  void DialogToNode() override;
  void NodeToDialog() override;
  std::unique_ptr<TfoGeral_Arvore_DialogoBase> ShowDialog() override;
  // The leaf's generator and title, then Generate with it; the cap is told as an information.
  void Execute() override;
  // The data set from G (the node keeps G as its Generator), registered in the object tree.
  void Generate(std::unique_ptr<TqxRanDist> G);
  // Where Generate hands the data set; empty: the object tree.
  std::function<void(std::unique_ptr<TqxDataSet>)> DataSetSink;
  // The title the leaf gives its data set.
  std::string LeafTitle() const;
};

// The leaves: each a thin class over its row (no output document: they write none).
#define QX_VALUEGEN_LEAF(Name)                                   \
  class Name final : public TqxBaseNode {                        \
  public:                                                        \
    Name() : TqxBaseNode(nullptr, ValueLeaf(#Name)) {}           \
  };
QX_VALUEGEN_LEAF(TqxBetaNode)
QX_VALUEGEN_LEAF(TqxStdNormalNode)
QX_VALUEGEN_LEAF(TqxNormalNode)
QX_VALUEGEN_LEAF(TqxHalfNormalNode)
QX_VALUEGEN_LEAF(TqxStdLogNormalNode)
QX_VALUEGEN_LEAF(TqxLogNormalNode)
QX_VALUEGEN_LEAF(TqxLogNormal3Node)
QX_VALUEGEN_LEAF(TqxErlangNode)
QX_VALUEGEN_LEAF(TqxMErlangNode)
QX_VALUEGEN_LEAF(TqxExponencialNode)
QX_VALUEGEN_LEAF(TqxExponencial2Node)
QX_VALUEGEN_LEAF(TqxGVENode)
QX_VALUEGEN_LEAF(TqxGammaNode)
QX_VALUEGEN_LEAF(TqxGamma2Node)
QX_VALUEGEN_LEAF(TqxGamma3Node)
QX_VALUEGEN_LEAF(TqxStdGumbelNode)
QX_VALUEGEN_LEAF(TqxGumbelNode)
QX_VALUEGEN_LEAF(TqxPearsonVNode)
QX_VALUEGEN_LEAF(TqxLPearson3Node)
QX_VALUEGEN_LEAF(TqxChiSqrNode)
QX_VALUEGEN_LEAF(TqxUniformNode)
QX_VALUEGEN_LEAF(TqxUniform2Node)
QX_VALUEGEN_LEAF(TqxStdWeibullNode)
QX_VALUEGEN_LEAF(TqxWeibullNode)
QX_VALUEGEN_LEAF(TqxWeibull3Node)
QX_VALUEGEN_LEAF(TqxBernouliNode)
QX_VALUEGEN_LEAF(TqxBinomialNode)
QX_VALUEGEN_LEAF(TqxNegBinNode)
QX_VALUEGEN_LEAF(TqxGeometricNode)
QX_VALUEGEN_LEAF(TqxHypergeomNode)
QX_VALUEGEN_LEAF(TqxPoissonNode)
QX_VALUEGEN_LEAF(TqxDiscUniformNode)
#undef QX_VALUEGEN_LEAF

// The 32 nodes in tree order.
std::vector<std::unique_ptr<TqxBaseNode>> CreateValueNodes();

}  // namespace valuegen

// ---- single-form generation ---------------------------------------------------------------------

// The 19 distributions of the list, in order; index 11 is "Normal".
const std::vector<std::string>& SampleDistributionNames();

struct TqxSampleRequest {
  int Index = 11;
  std::string Par1, Par2, Par3;   // as typed; read by StrToValue
  std::string Values = "100";     // per sample; strict integer
  std::string Samples = "1";
  std::string Name = "Conj1";
  int Generator = 2;   // 0 linear congruential, 1 shuffle, 2 the generator's own
};

// The variate generator of the list's distribution (its errors raised), and the label.
std::unique_ptr<TqxRanDist> SampleGenerator(int Index, double P1, double P2, double P3);
std::string SampleTitle(int Index, const std::string& P1, const std::string& P2, const std::string& P3);
// The whole generation: EConvertError for counts that are no integer, EqxTooManyValues above
// the cap, the generator's error for a rejected parameter.
std::unique_ptr<TqxDataSet> GenerateSampleSet(const TqxSampleRequest& R);

// The window "Geração de Valores Aleatórios (Amostras) de Distribuições".
class TfoGeral_Gerente_GeradorAmostral : public TfoGerenteArvore_Base {
  Q_OBJECT
public:
  explicit TfoGeral_Gerente_GeradorAmostral(QWidget* Parent = nullptr);
  void BuildTree() override;
  TqxBXML_Output* Output = nullptr;   // always empty: these nodes write no output
};

// The dialog " Gerar Amostras de Distribuições de Probabilidade".
class TfoProb_GerarAmostra : public QDialog {
  Q_OBJECT
public:
  explicit TfoProb_GerarAmostra(QWidget* Parent = nullptr);
  QComboBox* Distrib = nullptr;
  QLabel *LPar1 = nullptr, *LPar2 = nullptr, *LPar3 = nullptr;
  QLineEdit *Par1 = nullptr, *Par2 = nullptr, *Par3 = nullptr;
  QLineEdit *numval = nullptr, *nAmostra = nullptr, *EdtNome = nullptr;
  QComboBox* numale = nullptr;
  class QPushButton *btnOk = nullptr, *BitBtn6 = nullptr, *BitBtn8 = nullptr;
  std::int32_t LastValues = 0;
  void DistribChange();
  // Generates and registers; a failure is shown and nothing is registered.
  void btnOkClick();
};
