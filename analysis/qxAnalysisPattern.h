#pragma once
// Pieces every analysis shares, whatever its dialog: the store-object event through which an
// engine hands over the results the user keeps, the header block of an output document, the
// link to the analysis's help page, and the list of group data sets that hands stored items over
// and frees the rest. Plain code: engines and their tests use it without a user interface.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtilsEx.h"

class TqxBXML_Output;
class TqxDataSet;
class TqxDataSets;

// Called by an engine (Sender) with each object the user asked to keep; the receiver takes Obj
// over (the dialogs pass it to the object tree). An engine calls it only when it is assigned.
using TqxStoreObjectEvent = std::function<void(const void* Sender, std::unique_ptr<T_NRC_InterfacedObject> Obj)>;

// Hands Obj to Store when Keep and Store is assigned; otherwise Obj is freed here.
void StoreOrFree(std::unique_ptr<T_NRC_InterfacedObject> Obj, bool Keep, const TqxStoreObjectEvent& Store,
                 const void* Sender);

// One line of an analysis header: property and value.
struct TqxHeaderItem {
  std::string Property;
  std::string Value;
};

// The value of "Conjunto de Dados:": the name, or name + " - " + label when there is a label.
std::string DataSetHeaderText(const TqxDataSet& DataSet);
// " " + item + ", " for every item, without the last two characters (" a,  b"); empty for none.
std::string HeaderListText(const std::vector<std::string>& Items);
// The items joined by ", " ("a, b"); empty for none.
std::string CommaListText(const std::vector<std::string>& Items);
// The header: one text block with one property line per item (property column 30 %, border 0).
void WriteAnalysisHeader(TqxBXML_Output& Output, const std::vector<TqxHeaderItem>& Items);

// Appends the link Text -> Page (a page below the program folder, "\" or "/" separated) to
// Output; nothing when there is no output document.
void WriteHelpLink(TqxBXML_Output* Output, std::string_view Text, std::string_view Page);

// The group data sets of one run (PrepareGroupedDataSets): a group handed to the store event
// leaves the list; the others are freed with it.
class TqxGroupDataSets {
public:
  explicit TqxGroupDataSets(std::unique_ptr<TqxDataSets> List);
  ~TqxGroupDataSets();
  TqxGroupDataSets(const TqxGroupDataSets&) = delete;
  TqxGroupDataSets& operator=(const TqxGroupDataSets&) = delete;

  int Count() const noexcept;
  // Group I (0-based), lent; nullptr once it was handed over. ERangeError outside 0..Count-1.
  TqxDataSet* Item(int I) const;
  // Hands group I to Store (which takes it over); nothing when Store is empty or the group has
  // already left.
  void Store(int I, const TqxStoreObjectEvent& Store, const void* Sender);

private:
  std::unique_ptr<TqxDataSets> FList;
};
