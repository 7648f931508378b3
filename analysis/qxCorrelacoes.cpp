#include "qxCorrelacoes.h"

#include <utility>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxCorrelations.h"
#include "qxDataSet.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxGlibText.h"
#include "qxNotifier.h"
#include "qxSymmetric.h"
#include "qxVec.h"

namespace {

// Positions, in Group, of the columns the entries copied or computed (an entry's target keeps
// the blanks before ":="; the column was named without them).
std::unique_ptr<TqxLIVec> qxCorrelacoesColumns(const TqxDataSet& Group, const std::vector<std::string>& Entries) {
  auto Cols = std::make_unique<TqxLIVec>(static_cast<int>(Entries.size()));
  for (std::size_t k = 0; k < Entries.size(); ++k) {
    const std::string Target = TrimBlanks(AssignTarget(Entries[k]));
    const int Col = Group.GetStruct().IndexOf(Target);
    if (Col < 1) throw Exception("Variável < " + Target + " > Desconhecida");
    Cols->SetInt(static_cast<int>(k) + 1, Col);
  }
  return Cols;
}

// The name the one group of a split of nothing takes: the data set's name + "_1", as a data set
// keeps it.
std::string qxCorrelacoesGroupName(const TqxDataSet& DataSet) {
  const std::string Name = DataSet.GetName() + "_1";
  return IsValidDottedName(Name) ? Name : MakeIdentifier(Name);
}

// The first Count characters (not bytes) of Text.
std::string qxCorrelacoesFirstChars(const std::string& Text, std::size_t Count) {
  const std::u32string Chars = Utf8Decode(Text);
  return Utf8Encode(std::u32string_view(Chars).substr(0, Count));
}

}  // namespace

TqxCorr::TqxCorr(const TqxDataSet& ADataSet, TqxStoreObjectEvent AStoreObject, TqxBXML_Output* AOutput,
                 const TqxCorrOptions& AOptions, int& ErrorCode, const std::vector<std::string>& Fixed,
                 const std::vector<std::string>& Analysed, const std::string& Weight, const std::string& Filter,
                 const std::vector<std::string>& Groups, const void* Sender)
    : Options(AOptions), DataSet(&ADataSet), Output(AOutput), StoreObject(std::move(AStoreObject)), FSender(Sender) {
  ErrorCode = CorrDone;
  if (Analysed.size() < 2) {
    ErrorCode = CorrTooFewVariables;
    return;
  }
  const bool Weighted = !TrimBlanks(Weight).empty();
  const bool Partial = !Fixed.empty();

  std::vector<std::string> Entries = Analysed;
  Entries.insert(Entries.end(), Fixed.begin(), Fixed.end());
  if (Weighted) Entries.push_back(Weight);
  // A run that splits nothing and neither writes nor keeps its group data set reads the data
  // set's columns where they lie: its one group would be a copy of them, without a label.
  const bool InPlace = !Bit(1) && !Bit(2) && !UnsplitColumns(*DataSet, Entries, Groups, Filter).empty();
  if (!InPlace) {
    try {
      GroupSets = std::make_unique<TqxGroupDataSets>(
          PrepareGroupedDataSets(Entries, Groups, Filter, *DataSet, nullptr, TqxStoreValues::No));
    } catch (const std::exception& E) {
      FErrorMessage = E.what();
      ErrorCode = CorrGroupingFailed;
      return;
    }
  }
  const int GroupCount = InPlace ? (DataSet->GetNRows() > 0 ? 1 : 0) : GroupSets->Count();

  std::unique_ptr<TqxLIVec> VarIndex, FixIndex;
  int WeightIndex = 0;
  std::string WeightName;
  if (GroupCount > 0) {
    const TqxDataSet& First = InPlace ? *DataSet : *GroupSets->Item(0);
    VarIndex = qxCorrelacoesColumns(First, Analysed);
    if (Partial) FixIndex = qxCorrelacoesColumns(First, Fixed);
    if (Weighted) {
      WeightIndex = qxCorrelacoesColumns(First, {Weight})->GetInt(1);
      WeightName = First.GetColName(WeightIndex);
    }
  }
  FMode = Weighted ? (Partial ? 4 : 3) : (Partial ? 2 : 1);

  if (Output) {
    std::vector<TqxHeaderItem> Items{{"Conjunto de Dados:", DataSetHeaderText(*DataSet)}};
    if (!TrimBlanks(Filter).empty()) Items.push_back({"Filtro:", Filter});
    if (!Groups.empty()) Items.push_back({"Variáveis de Grupo:", CommaListText(Groups)});
    Items.push_back({"Correlações entre:", CommaListText(Analysed)});
    if (Partial) Items.push_back({"Parcial em relação a:", CommaListText(Fixed)});
    if (Weighted) Items.push_back({"Ponderada por:", Weight});
    WriteAnalysisHeader(*Output, Items);
  }
  if (GroupCount == 0) {
    GetNotifier().info(CorrNoRowsMessage);
    return;
  }

  const bool WantStats = Bit(5) || Bit(6);
  for (int g = 0; g < GroupCount; ++g) {
    CurrentIndex = g;
    CurrentSet = InPlace ? nullptr : GroupSets->Item(g);
    const TqxDataSet& Set = InPlace ? *DataSet : *CurrentSet;
    // A result this group does not produce must not be taken from the previous group.
    CorrMatrix.reset();
    StatsMatrix.reset();
    TestsSet.reset();
    const std::string GroupName = InPlace ? qxCorrelacoesGroupName(*DataSet) : CurrentSet->GetName();
    const std::string GroupLabel = InPlace ? std::string() : CurrentSet->GetMLab();
    std::string Label;
    switch (FMode) {
      case 1:
        CorrMatrix = Correlations(Set, *VarIndex, WantStats, StatsMatrix, TestsSet);
        Label = GroupLabel.empty() ? "Matriz de correlações de Pearson" : "Matriz de correlações de Pearson - " + GroupLabel;
        break;
      case 2:
        CorrMatrix = PartialCorrelations(Set, *VarIndex, *FixIndex, WantStats, StatsMatrix, TestsSet);
        Label = GroupLabel.empty() ? "Matriz de correlações parciais" : "Matriz de correlações parciais - " + GroupLabel;
        break;
      case 3:
        CorrMatrix = WCorrelations(Set, *VarIndex, WeightIndex, WantStats, StatsMatrix, TestsSet);
        Label = "Matriz de correlações de Pearson/ Peso: " + WeightName + GroupLabel;
        break;
      default:
        CorrMatrix =
            WPartialCorrelations(Set, *VarIndex, *FixIndex, WeightIndex, WantStats, StatsMatrix, TestsSet);
        Label = "Matriz de correlações parciais/ Peso: " + WeightName + GroupLabel;
        break;
    }
    // The statistics table is named after the matrix it was computed from: the group's name.
    if (InPlace && StatsMatrix) StatsMatrix->SetName("Estat_" + qxCorrelacoesFirstChars(GroupName, 4));
    if (CorrMatrix) {
      CorrMatrix->SetName("Corr_" + qxCorrelacoesFirstChars(GroupName, 5));
      CorrMatrix->SetMLab(Label);
    }
    if (WantStats && StatsMatrix && !GroupLabel.empty()) StatsMatrix->SetMLab(StatsMatrix->GetMLab() + GroupLabel);
    WriteResults();
  }
}

TqxCorr::~TqxCorr() = default;

void TqxCorr::WriteResults() {
  if (Bit(1) && Output) Output->WriteObject(*CurrentSet, CurrentSet->GetName());
  // Handed over, the group data set leaves the list that would free it.
  if (Bit(2)) GroupSets->Store(CurrentIndex, StoreObject, FSender);
  if (Bit(3)) {
    if (CorrMatrix) {
      if (Output) Output->WriteObject(*CorrMatrix, CorrMatrix->GetName());
    } else {
      GetNotifier().info(CorrNoMatrixMessage);
    }
    if (TestsSet) {
      if (Output) Output->WriteObject(*TestsSet, TestsSet->GetName());
    } else {
      GetNotifier().info(CorrNoTestsMessage);
    }
  }
  StoreOrFree(std::move(CorrMatrix), Bit(4), StoreObject, FSender);
  StoreOrFree(std::move(TestsSet), Bit(4), StoreObject, FSender);
  if (Bit(5) && StatsMatrix && Output) Output->WriteObject(*StatsMatrix, StatsMatrix->GetName());
  StoreOrFree(std::move(StatsMatrix), Bit(6), StoreObject, FSender);
  WriteHelpLink(Output, CorrHelpLinkText, CorrHelpPage);
}
