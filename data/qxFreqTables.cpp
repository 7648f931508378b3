#include "qxFreqTables.h"

#include <cstdint>
#include <limits>

#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxNumText.h"

std::unique_ptr<TqxNumeric> FreqNumCol(const std::string& Name, const std::string& Label, int Size, int Precision) {
  return std::make_unique<TqxNumeric>(Name, Label, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Precision));
}

void AppendFreqCountCols(TqxDataSet& T, int CountSize, int CountPrecision) {
  T.AppendCol(FreqNumCol("Freq", "Frequência Absoluta", CountSize, CountPrecision));
  T.AppendCol(FreqNumCol("Fq_Rel", "Frequência Relativa", 10, 5));
  T.AppendCol(FreqNumCol("Fq_Acum", "Frequência Absoluta Acumulada", CountSize, CountPrecision));
  T.AppendCol(FreqNumCol("FR_Acum", "Frequência Relativa Acumulada", 10, 5));
}

double FreqRowWeight(const TqxDataSet& D, int I, int WeightColumn) {
  return WeightColumn < 1 ? 1 : FreqWeightOf(D.Get(I, WeightColumn));
}

const TqxFactor& FreqFactor(const TqxDataSet& D, int Column) {
  const auto* F = dynamic_cast<const TqxFactor*>(D.GetCol(Column));
  if (!F) throw Exception("A variável < " + D.GetColName(Column) + " > não é um fator");
  return *F;
}

double FreqClassOpening(double L, double h, double Magnitude, int Precision) {
  const double Room = h / 1024;
  double Opens = L;
  // Min, Max and h each carry half a unit in the last place of the values' magnitude, and so does
  // a value typed as the limit; eight units cover their sum.
  const double Rounding = 8 * std::numeric_limits<double>::epsilon() * Magnitude;
  if (Rounding <= Room) Opens = L - Rounding;
  double Printed = L;
  if (TryParseFloat(FormatFloat(L, Precision, 3), Printed) && Printed < Opens && L - Printed <= Room)
    Opens = Printed;
  return Opens;
}

std::unique_ptr<TqxQuantitative> TFreqClasses::Column(const TqxDataSetCol& Old) const {
  auto Col = std::make_unique<TqxQuantitative>(Old.GetName(), Old.GetLabel(), 15);
  for (std::size_t c = 0; c < Lower.size(); ++c) {
    const std::string Name = "Classe_" + std::to_string(c + 1);
    Col->AddLevel(Name);
    Col->SetLevelValue(Name, Lower[c]);
  }
  if (AnyMissing) {
    Col->AddLevel(FreqMissingLevel);
    Col->SetLevelValue(FreqMissingLevel, MissValue);
  }
  return Col;
}

namespace {

// Replaces column Column of D by NewCol holding Codes, at the same position.
void FreqReplaceColumn(TqxDataSet& D, int Column, std::unique_ptr<TqxDataSetCol> NewCol, const std::vector<double>& Codes) {
  const int N = D.GetNCols();
  D.DeleteCol(Column);
  D.AppendCol(std::move(NewCol));
  for (int i = 1; i <= D.GetNRows(); ++i) D.Set(i, N, Codes[static_cast<std::size_t>(i - 1)]);
  if (Column != N) {
    std::vector<std::int32_t> Index;
    for (int j = 1; j <= N; ++j) Index.push_back(j < Column ? j : j == Column ? N : j - 1);
    D.PermuteCols(*TqxLIVec::CreateFromArray(Index));
  }
}

}  // namespace

std::unique_ptr<TqxDFVec> ClassifyColumn(TqxDataSet& DataSet, int Column, int Method, const TqxDFVec* Limits) {
  const TqxDataSetCol& Old = *DataSet.GetCol(Column);
  const int n = DataSet.GetNRows();
  std::vector<double> X(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) X[static_cast<std::size_t>(i - 1)] = DataSet.Get(i, Column);
  const TFreqClasses C = FreqClassesOf(n, [&X](int i) { return X[static_cast<std::size_t>(i - 1)]; }, Method, Limits);
  std::vector<double> Codes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) Codes[static_cast<std::size_t>(i)] = C.Code(X[static_cast<std::size_t>(i)]);
  FreqReplaceColumn(DataSet, Column, C.Column(Old), Codes);
  return TqxDFVec::CreateFromArray(C.Widths);
}

void MissingToLevel(TqxDataSet& DataSet, int Column) {
  auto* F = dynamic_cast<TqxFactor*>(DataSet.GetCol(Column));
  if (!F) return;
  int Code = -1;
  for (int i = 1; i <= DataSet.GetNRows(); ++i) {
    if (CellLevelCode(DataSet.Get(i, Column), F->LevelCount()) >= 0) continue;
    if (Code < 0) {
      Code = F->AddLevel(FreqMissingLevel);
      if (auto* Q = dynamic_cast<TqxQuantitative*>(F)) Q->SetLevelValue(FreqMissingLevel, MissValue);
    }
    DataSet.Set(i, Column, Code);
  }
}

std::unique_ptr<TqxDataSet> FreqLevelTable(const TqxFactor& F, const std::vector<double>& Freq, double W,
                                           const TqxDFVec* Widths, bool WithLimits) {
  const std::string Var = F.GetName();
  const int L = F.LevelCount();
  const auto* Q = dynamic_cast<const TqxQuantitative*>(&F);
  WithLimits = WithLimits && Q;

  auto T = std::make_unique<TqxDataSet>("S_" + Var);
  T->SetMLab("Tabela de Frequências para " + Var);
  T->AppendCol(CloneColumn(F));
  if (WithLimits) {
    T->AppendCol(FreqNumCol("L_Inf", "Limite Inferior", 15, FreqLimitPrecision));
    T->AppendCol(FreqNumCol("L_Sup", "Limite Superior", 15, FreqLimitPrecision));
  }
  AppendFreqCountCols(*T, 13, 7);
  T->SetRowCount(L);
  double Acum = 0;
  for (int c = 0; c < L; ++c) {
    int j = 1;
    T->Set(c + 1, j++, c);
    if (WithLimits) {
      const double Lo = Q->GetLevelsValue().Get(c + 1);
      const bool HasWidth = Widths && c < Widths->GetLen();
      T->Set(c + 1, j++, Lo);
      T->Set(c + 1, j++, FreqIsMissing(Lo) || !HasWidth ? MissValue : Lo + Widths->Get(c + 1));
    }
    const double f = Freq[static_cast<std::size_t>(c)];
    Acum += f;
    T->Set(c + 1, j++, f);
    T->Set(c + 1, j++, FreqDiv(f, W));
    T->Set(c + 1, j++, Acum);
    T->Set(c + 1, j++, FreqDiv(Acum, W));
  }
  return T;
}

std::unique_ptr<TqxDataSet> BuildFrequencyTable(int Column, int WeightColumn, const TqxDataSet& DataSet,
                                                const TqxDFVec* Widths, bool WithLimits) {
  if (DataSet.GetNRows() == 0) throw Exception(FreqEmptyDataMessage);
  const TqxFactor& F = FreqFactor(DataSet, Column);
  const int L = F.LevelCount();
  double W = 0;
  const std::vector<double> Freq = FreqCountLevels(
      DataSet.GetNRows(), L, [&](int i) { return CellLevelCode(DataSet.Get(i, Column), L); },
      [&](int i) { return FreqRowWeight(DataSet, i, WeightColumn); }, W);
  return FreqLevelTable(F, Freq, W, Widths, WithLimits);
}

std::unique_ptr<TqxDataSet> ColumnClassTable(const TqxDataSet& Set, const std::string& Column) {
  const int J = FindColumn(Set, Column);
  if (J < 1) throw Exception("Variável < " + Column + " > Desconhecida");
  std::unique_ptr<TqxDataSet> Work = Set.CopyCols(*TqxLIVec::CreateFromArray({J}));
  if (Work->GetCol(1)->IsFactor()) {
    MissingToLevel(*Work, 1);
    return BuildFrequencyTable(1, -1, *Work, nullptr, false);
  }
  const std::unique_ptr<TqxDFVec> Widths = ClassifyColumn(*Work, 1, FreqSturges, nullptr);
  return BuildFrequencyTable(1, -1, *Work, Widths.get(), true);
}
