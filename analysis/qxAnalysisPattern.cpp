/*
 * Helpers for the output of an analysis and for handing its results over: they build header texts,
 * write the header block and the help link, and pass objects to a store event or free them.
 * Ownership travels by unique_ptr, so an object has one owner at each step.
 */
#include "qxAnalysisPattern.h"

#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDecomp.h"

void StoreOrFree(std::unique_ptr<T_NRC_InterfacedObject> Obj, bool Keep, const TqxStoreObjectEvent& Store,
                 const void* Sender) {
  if (Keep && Store && Obj) Store(Sender, std::move(Obj));
  // Anything not handed over is freed as Obj goes out of scope.
}

std::string DataSetHeaderText(const TqxDataSet& DataSet) {
  if (DataSet.GetMLab().empty()) return DataSet.GetName();
  return DataSet.GetName() + " - " + DataSet.GetMLab();
}

std::string HeaderListText(const std::vector<std::string>& Items) {
  std::string Text;
  for (const std::string& Item : Items) Text += " " + Item + ", ";
  // Drops the final comma and blank: the single item "a" first gives " a, " and ends as " a".
  if (!Text.empty()) Text.resize(Text.size() - 2);
  return Text;
}

std::string CommaListText(const std::vector<std::string>& Items) {
  std::string Text;
  for (const std::string& Item : Items) Text += (Text.empty() ? "" : ", ") + Item;
  return Text;
}

void WriteAnalysisHeader(TqxBXML_Output& Output, const std::vector<TqxHeaderItem>& Items) {
  Output.BeginText();
  for (const TqxHeaderItem& Item : Items) Output.WritePropertyValue(Item.Property, Item.Value, 30, 0);
  Output.EndText();
}

void WriteHelpLink(TqxBXML_Output* Output, std::string_view Text, std::string_view Page) {
  if (Output) Output->WriteLink(Text, Page);
}

// A null list is replaced by an empty one, so the other methods can use FList without a check.
TqxGroupDataSets::TqxGroupDataSets(std::unique_ptr<TqxDataSets> List)
    : FList(List ? std::move(List) : std::make_unique<TqxDataSets>()) {}

TqxGroupDataSets::~TqxGroupDataSets() = default;

int TqxGroupDataSets::Count() const noexcept { return FList->Count(); }

TqxDataSet* TqxGroupDataSets::Item(int I) const { return FList->GetAs<TqxDataSet>(I); }

void TqxGroupDataSets::Store(int I, const TqxStoreObjectEvent& Store, const void* Sender) {
  // Tested before Take, so that without a receiver the group stays in the list and is freed with
  // it.
  if (!Store || !FList->GetItem(I)) return;
  Store(Sender, FList->Take(I));
}
