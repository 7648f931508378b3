/*
 * Runs three per-group displays (stem-and-leaf, letter values, moving medians) and one listing of
 * the whole data set as a cross table. The per-group runs share a path: the chosen variables,
 * groups and filter go through one split, then a loop computes a result for each group, writes it
 * and stores what is kept. They address the variables by position in the group data set, so the
 * order of the entries passed to the split matters. Results are written before they are handed to
 * the store event, because storing moves them away. The listing makes no split and works on column
 * numbers of the data set itself.
 */
#include "qxExploratorio.h"

#include <memory>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxChartBuilder.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxDerivedData.h"
#include "qxDescricoes.h"
#include "qxExceptions.h"
#include "qxExploratory.h"
#include "qxGlibText.h"
#include "qxVec.h"

namespace {

// The header's first lines: the data set, the filter and the group variables when given.
std::vector<TqxHeaderItem> qxExploratorioHeader(const TqxDataSet& DataSet, const TqxExploratorySplit& Split) {
  // The filter is tested without its blanks but shown as typed; a filter of blanks alone gets no
  // line.
  std::vector<TqxHeaderItem> Items{{"Conjunto de Dados:", DataSetHeaderText(DataSet)}};
  if (!TrimBlanks(Split.Filter).empty()) Items.push_back({"Filtro:", Split.Filter});
  if (!Split.Groups.empty()) Items.push_back({"Variáveis de Grupo:", CommaListText(Split.Groups)});
  return Items;
}

// Callers count on Columns being the first columns of each group data set, in the order given:
// entry 1 is column 1, and so on.
TqxGroupDataSets qxExploratorioSplit(const TqxDataSet& DataSet, const std::vector<std::string>& Columns,
                                     const TqxExploratorySplit& Split) {
  return TqxGroupDataSets(
      PrepareGroupedDataSets(Columns, Split.Groups, Split.Filter, DataSet, nullptr, TqxStoreValues::No));
}

// The names of the columns an entry list gives (the targets of "X := Y" lines).
std::vector<std::string> qxExploratorioTargets(const std::vector<std::string>& Entries) {
  // The target keeps the blanks before ":=", while the column is named without them: "Total := A +
  // B" must give "Total" for a lookup by name to succeed.
  std::vector<std::string> Names;
  for (const std::string& E : Entries) Names.push_back(TrimBlanks(AssignTarget(E)));
  return Names;
}

// The names of the listed columns, each followed by one blank.
std::string qxExploratorioNames(const TqxDataSet& DataSet, const std::vector<int>& Cols) {
  std::string Text;
  for (int C : Cols) Text += DataSet.GetColName(C) + " ";
  return Text;
}

// Turns a list of names into column positions, counted from 1. Blank text gives an empty list
// without asking the data set, which is how a table without column factors gets through.
std::vector<int> qxExploratorioIndexes(const TqxDataSet& DataSet, const std::string& Text) {
  std::vector<int> Cols;
  if (TrimBlanks(Text).empty()) return Cols;
  const std::unique_ptr<TqxLIVec> Index = DataSet.IndexCols(Text);
  for (int k = 1; k <= Index->GetLen(); ++k) Cols.push_back(Index->GetInt(k));
  return Cols;
}

std::unique_ptr<TqxLIVec> qxExploratorioVec(const std::vector<int>& Cols) {
  return TqxLIVec::CreateFromArray({Cols.begin(), Cols.end()});
}

}  // namespace

void RunStemAndLeaf(const TqxDataSet& DataSet, const TqxStemLeafOptions& Options, TqxBXML_Output& Output,
                    const TqxStoreObjectEvent& Store, const void* Sender) {
  const int Count = static_cast<int>(Options.Variables.size());
  const std::unique_ptr<TqxLIVec> Columns = IndexSequence(1, Count);
  // Split before the text block is opened, so an error in the filter or an expression leaves no
  // block to close.
  TqxGroupDataSets Groups = qxExploratorioSplit(DataSet, Options.Variables, Options);

  std::vector<TqxHeaderItem> Items = qxExploratorioHeader(DataSet, Options);
  Items.push_back({"Variáveis:", CommaListText(Options.Variables)});
  Output.BeginText();
  try {
    // The items are written one by one, not with WriteAnalysisHeader, because the diagrams
    // continue the same text block.
    for (const TqxHeaderItem& Item : Items) Output.WritePropertyValue(Item.Property, Item.Value, 30, 0);
    const TqxStemValues Values = Options.ExcludeExtremes ? TqxStemValues::SetOutsideApart : TqxStemValues::AllValues;
    for (int g = 0; g < Groups.Count(); ++g) {
      const TqxDataSet& Group = *Groups.Item(g);
      // Computed before the group's title is written: if it raises, no title is left without its
      // diagram.
      const std::unique_ptr<std::vector<std::string>> Lines = StemAndLeaf(Group, *Columns, Values);
      // The group by the data set's name: the group's copy ("dados_2") may be another data set's.
      if (Groups.Count() > 1) Output.WriteCenteredTitle(2, GroupCaption(DataSet.GetName(), Group.GetMLab()));
      WriteStemAndLeaf(*Lines, Output);
      if (Options.SaveData) Groups.Store(g, Store, Sender);
    }
  } catch (...) {
    // Closes the block on the error path, then passes the error on; the normal path has its own
    // EndText.
    Output.EndText();
    throw;
  }
  Output.EndText();
}

void RunLetterValues(const TqxDataSet& DataSet, const TqxLetterValuesOptions& Options,
                     const TqxOutputFactory& MakeOutput, const TqxStoreObjectEvent& Store, const void* Sender) {
  TqxGroupDataSets Groups = qxExploratorioSplit(DataSet, Options.Variables, Options);
  // Output stays null when printing is off or the factory is empty; the groups are still computed
  // and can be stored.
  TqxBXML_Output* Output = Options.Print && MakeOutput ? MakeOutput() : nullptr;
  if (Output) {
    std::vector<TqxHeaderItem> Items = qxExploratorioHeader(DataSet, Options);
    Items.push_back({"Variáveis:", CommaListText(Options.Variables)});
    WriteAnalysisHeader(*Output, Items);
  }
  const std::unique_ptr<TqxLIVec> Columns = IndexSequence(1, static_cast<int>(Options.Variables.size()));
  for (int g = 0; g < Groups.Count(); ++g) {
    std::unique_ptr<TqxDataSet> Result = LetterValues(*Groups.Item(g), *Columns);
    if (Options.SaveData) Groups.Store(g, Store, Sender);
    if (Output) Output->WriteObject(*Result, Result->GetName());
    StoreOrFree(std::move(Result), Options.Save, Store, Sender);
  }
}

void RunMovingMedians(const TqxDataSet& DataSet, const TqxMovingMediansOptions& Options,
                      const TqxOutputFactory& MakeOutput, const TqxStoreObjectEvent& Store, const void* Sender) {
  if (TrimBlanks(Options.X).empty()) throw Exception(NoXMessage);
  if (Options.Y.empty()) throw Exception(NoYMessage);
  // X goes first, which fixes the positions used below: with three Y entries, X is column 1 and
  // the responses are columns 2 to 4.
  std::vector<std::string> Entries{Options.X};
  Entries.insert(Entries.end(), Options.Y.begin(), Options.Y.end());
  TqxGroupDataSets Groups = qxExploratorioSplit(DataSet, Entries, Options);

  // Brings Method to 0 or 1, so that it can index the two method texts and the header names the
  // smoother really used; a value of 5 counts as 1.
  const int Method = Options.Method == 0 ? 0 : 1;
  TqxBXML_Output* Output = Options.Print && MakeOutput ? MakeOutput() : nullptr;
  if (Output) {
    std::vector<TqxHeaderItem> Items = qxExploratorioHeader(DataSet, Options);
    Items.push_back({"Variável X:", Options.X});
    Items.push_back({"Resposta(s):", CommaListText(Options.Y)});
    Items.push_back({"Método de Alisamento:", SmoothMethodTexts[Method]});
    WriteAnalysisHeader(*Output, Items);
  }
  const std::string XName = TrimBlanks(AssignTarget(Options.X));
  const std::vector<std::string> YNames = qxExploratorioTargets(Options.Y);
  const std::unique_ptr<TqxLIVec> Columns = IndexSequence(2, static_cast<int>(Entries.size()));
  const bool Chart = Options.Kind != TqxSmoothOutput::Data;
  const bool Data = Options.Kind != TqxSmoothOutput::Chart;
  for (int g = 0; g < Groups.Count(); ++g) {
    TqxDataSet& Group = *Groups.Item(g);
    // Tested for each group, since X may be in order in one group and not in another.
    const TqxOrderState State = Group.ColIsSorted(1, true) ? TqxOrderState::Sorted : TqxOrderState::Unsorted;
    std::unique_ptr<TqxDataSet> Smoothed =
        SmoothColumns(Group, 1, *Columns, State, Method == 0 ? TqxSmoother::S4253H : TqxSmoother::S3RSSH);
    // Stays null when only data are wanted or the builder returns no window, hence the tests of
    // Window below.
    std::unique_ptr<IqxChartWindow> Window;
    if (Chart) {
      // The group by the data set's name: the group's copy ("dados_2") may be another data set's.
      const std::string Title = MovingMediansChartTitle + GroupCaption(DataSet.GetName(), Group.GetMLab());
      Window = GetChartBuilder().PlotScatter(*Smoothed, XName, YNames, Title);
      // The builder leaves the title to its caller.
      if (Window) Window->SetTitleLines({Title});
    }
    if (Output && Data) Output->WriteObject(*Smoothed, Smoothed->GetName());
    if (Output && Window) Output->WriteObject(Window->AsBlock());
    // Kept, the chart goes to the object tree, which owns it from then on; the handle is freed.
    if (Options.Save && Window) Window->AddToTree();
    // Comes after the chart and the writing, which still need Smoothed. With Kind at Chart the
    // data set is freed even when Save is set.
    StoreOrFree(std::move(Smoothed), Options.Save && Data, Store, Sender);
    if (Options.SaveData) Groups.Store(g, Store, Sender);
  }
}

void RunListByTable(const TqxDataSet& DataSet, const TqxListByTableOptions& Options, TqxBXML_Output& Output) {
  // Names are resolved before the block is opened, so an unknown one raises with nothing left
  // open.
  const std::vector<int> Values = qxExploratorioIndexes(DataSet, Options.Values);
  const std::vector<int> ColFactors = qxExploratorioIndexes(DataSet, Options.ColFactors);
  std::vector<int> RowFactors;
  for (int j = 1; j <= DataSet.GetNCols(); ++j) {
    const std::uint8_t Kind = DataSet.GetCol(j)->GetKind();
    // Other kinds of column cannot be row factors. With factors in columns 1, 2 and 4 and column 2
    // chosen as column factor, the rows get 1 and 4.
    if (Kind != ckQualitative && Kind != ckQuantitative) continue;
    bool InColumns = false;
    for (int C : ColFactors) InColumns = InColumns || C == j;
    if (!InColumns) RowFactors.push_back(j);
  }
  // The cross table sorts the rows it lists.
  const std::unique_ptr<TqxDataSet> Copy = DataSet.Clone();
  Output.BeginText();
  try {
    Output.WritePropertyValue("Variáveis Para Listagem", qxExploratorioNames(DataSet, Values), 30, 0);
    Output.WritePropertyValue("Fatores em Linha", qxExploratorioNames(DataSet, RowFactors), 30, 0);
    Output.WritePropertyValue("Fatores em Coluna", qxExploratorioNames(DataSet, ColFactors), 30, 0);
    // The positions were found in DataSet but hold for its clone too. The three vectors are
    // temporaries that live only until this call returns.
    WriteCrossTable(*Copy, *qxExploratorioVec(ColFactors), *qxExploratorioVec(RowFactors), *qxExploratorioVec(Values),
                    Output.Writer());
  } catch (...) {
    Output.EndText();
    throw;
  }
  Output.EndText();
}
