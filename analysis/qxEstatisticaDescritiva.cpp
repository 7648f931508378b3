#include "qxEstatisticaDescritiva.h"

#include <algorithm>
#include <memory>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlibText.h"
#include "qxNotifier.h"
#include "qxVec.h"

const TqxStatBox DescPositionBoxes[DescPositionBoxCount] = {
    {"CB_Media", "Media", 0, true},
    {"CB_Variancia", "Variância", 1, true},
    {"CB_Desvio", "Desvio Padrão", 2, true},
    {"CB_Total", "Total", 3, false},
    {"CB_Minimo", "Mínimo", 4, false},
    {"CB_Maximo", "Máximo", 5, false},
    {"CB_NumVal", "Número de Valores", 6, false},
    {"CB_NumValVal", "Número de Valores Válidos", 7, false},
    {"CB_Erro", "Erro Padrão da Média", 8, false},
    {"CB_Amplitude", "Amplitude", 9, true},
    {"CB_Curtose", "Curtose", 12, false},
    {"CB_SomaNCor", "Soma de Quadrados Não Corrigida", 13, false},
    {"CB_SomCor", "Soma de Quadrados Corrigida", 14, false},
    {"CB_SomPesos", "Soma dos Pesos", 15, false},
    {"CB_CoefVar", "Coeficiente de Variação", 10, false},
    {"CB_Assimetria", "Assimetria", 11, false},
};

const TqxStatBox DescPercentileBoxes[DescPercentileBoxCount] = {
    {"CBO_Minimo", "Mínimo", 0, true},
    {"CBO_Perc1", "Percentil 1%", 1, false},
    {"CBO_Perc5", "Percentil 5%", 2, false},
    {"CBO_Perc10", "Percentil 10%", 3, false},
    {"CBO_Quartil1", "Primeiro Quartil", 4, true},
    {"CBO_Mediana", "Mediana", 5, true},
    {"CBO_Quartil3", "Terceiro Quartil", 6, true},
    {"CBO_Maximo", "Máximo", 7, true},
    {"CBO_Amplitude", "Amplitude", 8, false},
    {"CBO_AmpInter", "Amplitude Interquartílica", 9, false},
    {"CBO_Perc90", "Percentil 90%", 10, false},
    {"CBO_Perc95", "Percentil 95%", 11, false},
    {"CBO_Perc99", "Percentil 99%", 12, false},
};

namespace {

struct TBoxRange {
  const TqxStatBox* First;
  const TqxStatBox* Last;
};

TBoxRange BoxesOf(TqxDescFamily Family) {
  if (Family == TqxDescFamily::Position) return {DescPositionBoxes, DescPositionBoxes + DescPositionBoxCount};
  return {DescPercentileBoxes, DescPercentileBoxes + DescPercentileBoxCount};
}

bool HasWeight(const TqxDescriptiveOptions& Options) {
  // The percentile routine takes no weight: a weight given with it is left out altogether.
  return Options.Family == TqxDescFamily::Position && !TrimBlanks(Options.Weight).empty();
}

std::vector<TqxHeaderItem> HeaderItems(const TqxDataSet& DataSet, const TqxDescriptiveOptions& Options) {
  std::vector<TqxHeaderItem> Items{{"Conjunto de Dados:", DataSetHeaderText(DataSet)}};
  if (!TrimBlanks(Options.Filter).empty()) Items.push_back({"Filtro:", Options.Filter});
  Items.push_back({"Variáveis: ", HeaderListText(Options.Entries)});
  if (HasWeight(Options)) Items.push_back({"Variável Peso:", Options.Weight});
  if (!Options.Groups.empty()) Items.push_back({"Variáveis de Grupo:", HeaderListText(Options.Groups)});
  return Items;
}

// Positions, in a group data set, of the columns the entries computed or copied.
std::unique_ptr<TqxLIVec> EntryColumns(const TqxDataSet& Group, const std::vector<std::string>& Entries) {
  auto Cols = std::make_unique<TqxLIVec>(static_cast<int>(Entries.size()));
  for (std::size_t k = 0; k < Entries.size(); ++k) {
    // The target keeps the blanks before ":="; the column was named without them.
    const std::string Target = TrimBlanks(AssignTarget(Entries[k]));
    const int Col = Group.GetStruct().IndexOf(Target);
    if (Col < 1) throw Exception("Variável < " + Target + " > Desconhecida");
    // Statistics of level codes mean nothing.
    if (Group.GetCol(Col)->IsFactor()) throw Exception("A variável < " + Target + " > não é numérica");
    Cols->SetInt(static_cast<int>(k) + 1, Col);
  }
  return Cols;
}

// The table of a group: Group's columns Cols (weights in WeightCol), the group's label GroupLabel
// (Group may be the data set itself, read in place for a split of nothing); Buffer: the room for
// the percentiles' column numbers that every group of the run shares.
std::unique_ptr<TqxGeneral> GroupTable(const TqxDataSet& Group, const TqxLIVec& Cols, const TqxLIVec& Codes,
                                       const TqxDescriptiveOptions& Options, int WeightCol,
                                       const std::string& GroupLabel, TqxColumnBuffer& Buffer) {
  std::unique_ptr<TqxGeneral> Table;
  const bool Weighted = HasWeight(Options);
  if (Options.Family == TqxDescFamily::Percentiles) {
    // The quantile table names the group's label in its own.
    Table = Group.ColQuantiles(Cols, Codes, &Buffer);
    Table->SetMLab("Quantis dos Dados - " + GroupLabel);
    return Table;
  }
  Table = Weighted ? Group.WDescStats(Cols, Codes, WeightCol) : Group.DescStats(Cols, Codes);
  std::string Label = Table->GetMLab();
  if (!GroupLabel.empty()) Label += " - " + GroupLabel;
  if (Weighted) Label += " - Peso: " + Options.Weight;
  Table->SetMLab(Label);
  return Table;
}

}  // namespace

std::vector<int> DescriptiveCodes(TqxDescFamily Family, const std::vector<std::string>& CheckedNames) {
  std::vector<int> Codes;
  const TBoxRange Boxes = BoxesOf(Family);
  for (const TqxStatBox* B = Boxes.First; B != Boxes.Last; ++B)
    if (std::find(CheckedNames.begin(), CheckedNames.end(), B->Name) != CheckedNames.end()) Codes.push_back(B->Code);
  return Codes;
}

std::vector<int> DefaultDescriptiveCodes(TqxDescFamily Family) {
  std::vector<int> Codes;
  const TBoxRange Boxes = BoxesOf(Family);
  for (const TqxStatBox* B = Boxes.First; B != Boxes.Last; ++B)
    if (B->Checked) Codes.push_back(B->Code);
  return Codes;
}

std::string DescriptiveOptionsError(const TqxDescriptiveOptions& Options) {
  if (Options.Entries.empty()) return NoEntriesMessage;
  if (Options.Codes.empty()) return NoStatisticsMessage;
  return {};
}

bool DescriptiveNeedsOutput(const TqxDescriptiveOptions& Options) { return Options.PrintData || Options.PrintStats; }

int ComputeDescriptiveStats(const TqxDataSet& DataSet, const TqxDescriptiveOptions& Options,
                            TqxBXML_Output* Output, const TqxStoreObjectEvent& Store, const void* Sender) {
  if (const std::string Error = DescriptiveOptionsError(Options); !Error.empty()) {
    GetNotifier().info(Error);
    return 0;
  }
  if (Output) WriteAnalysisHeader(*Output, HeaderItems(DataSet, Options));

  std::vector<std::string> Lines = Options.Entries;
  if (HasWeight(Options)) Lines.push_back(Options.Weight);
  const std::unique_ptr<TqxLIVec> Codes = TqxLIVec::CreateFromArray({Options.Codes.begin(), Options.Codes.end()});
  const std::string TableName = DataSet.GetName() + "_Estat";

  // A run that splits nothing and neither prints nor keeps its group data set reads the data
  // set's columns where they lie: its one group would be a copy of them, without a label.
  const std::vector<int> InPlace = Options.PrintData || Options.StoreData
                                       ? std::vector<int>()
                                       : UnsplitColumns(DataSet, Lines, Options.Groups, Options.Filter);
  if (!InPlace.empty()) {
    if (DataSet.GetNRows() == 0) {
      GetNotifier().info(NoRowsMessage);
      return 0;
    }
    const std::unique_ptr<TqxLIVec> Cols = EntryColumns(DataSet, Options.Entries);
    TqxColumnBuffer Buffer;
    std::unique_ptr<TqxGeneral> Table = GroupTable(DataSet, *Cols, *Codes, Options, InPlace.back(), "", Buffer);
    Table->SetName(TableName);
    if (Output && Options.PrintStats) Output->WriteObject(*Table, Table->GetName());
    StoreOrFree(std::move(Table), Options.StoreStats, Store, Sender);
    return 1;
  }

  TqxGroupDataSets Groups(PrepareGroupedDataSets(Lines, Options.Groups, Options.Filter, DataSet, nullptr,
                                                 TqxStoreValues::No));
  if (Groups.Count() == 0) {
    GetNotifier().info(NoRowsMessage);
    return 0;
  }

  const std::unique_ptr<TqxLIVec> Cols = EntryColumns(*Groups.Item(0), Options.Entries);
  TqxColumnBuffer Buffer;
  for (int g = 0; g < Groups.Count(); ++g) {
    TqxDataSet& Group = *Groups.Item(g);
    std::unique_ptr<TqxGeneral> Table =
        GroupTable(Group, *Cols, *Codes, Options, Group.GetNCols(), Group.GetMLab(), Buffer);
    // Named before it is written, so that the output shows the name it is kept under.
    Table->SetName(TableName);
    if (Output && Options.PrintData) Output->WriteObject(Group, Group.GetName());
    if (Options.StoreData) Groups.Store(g, Store, Sender);
    if (Output && Options.PrintStats) Output->WriteObject(*Table, Table->GetName());
    StoreOrFree(std::move(Table), Options.StoreStats, Store, Sender);
  }
  return Groups.Count();
}
