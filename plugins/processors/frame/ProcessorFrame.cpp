/*
 * Bridges the C function tables of the processor contract to C++ objects. NewProcessor puts a new
 * processor in the module list and returns its address as an opaque handle with ProcessorTable;
 * the table's functions cast the handle back and work on that object. Failure texts and computed
 * names share one return slot per processor, so such a pointer holds only until the next text is
 * handed out. Line lists follow the same pattern through LinesTable.
 */
#include "ProcessorFrame.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace {

// ---- line lists made here -------------------------------------------------------------------

TPluginLines* Own(TBXML_Lines* List) { return static_cast<TPluginLines*>(List); }
// The cast is unchecked, so it is valid only for lists whose table is LinesTable; other lists must
// be reached through their own table.
const TPluginLines* Own(const TBXML_Lines* List) { return static_cast<const TPluginLines*>(List); }

// A null Line is stored as an empty one. An exception becomes 0, which AddLine turns back into a
// throw on its side.
int LinesAdd(TBXML_Lines* List, const char* Line) noexcept {
  if (List == nullptr) return 0;
  try {
    Own(List)->Add(Line ? Line : "");
    return 1;
  } catch (...) {
    return 0;
  }
}

int LinesCount(const TBXML_Lines* List) noexcept {
  return List ? static_cast<int>(Own(List)->Items().size()) : 0;
}

// Index counts from 0: with two lines, 2 gives null. The pointer leads into the stored string, so
// a later Add may invalidate it.
const char* LinesLine(const TBXML_Lines* List, int Index) noexcept {
  if (List == nullptr || Index < 0 || static_cast<std::size_t>(Index) >= Own(List)->Items().size()) return nullptr;
  return Own(List)->Items()[static_cast<std::size_t>(Index)].c_str();
}

const TBXML_LinesTable LinesTable = {LinesAdd, LinesCount, LinesLine};

// ---- the module list ------------------------------------------------------------------------

// Made when the library is loaded, destroyed when it is unloaded: every processor handed out
// lives until then, and is freed in the order it was made.
class TModuleProcessors {
public:
  TModuleProcessors() = default;
  ~TModuleProcessors() {
    // The explicit loop fixes the order, since the standard does not say in which order a vector
    // destroys its elements.
    for (auto& P : FList) P.reset();
  }
  TModuleProcessors(const TModuleProcessors&) = delete;
  TModuleProcessors& operator=(const TModuleProcessors&) = delete;
  // The returned pointer survives later growth of the list, because only the unique_ptr moves, not
  // the processor.
  TPluginProcessor* Add(std::unique_ptr<TPluginProcessor> P) {
    FList.push_back(std::move(P));
    return FList.back().get();
  }
  std::size_t Count() const noexcept { return FList.size(); }

private:
  std::vector<std::unique_ptr<TPluginProcessor>> FList;
};

TModuleProcessors ModuleProcessors;

// ---- the contract's entry points --------------------------------------------------------------

TPluginProcessor* Self(TBXML_ProcessorHandle* P) { return reinterpret_cast<TPluginProcessor*>(P); }

// Hands Text out through the processor's return slot; NULL when it cannot be kept.
const char* Hand(TPluginProcessor* P, std::string Text) noexcept {
  try {
    P->ReturnedText() = std::move(Text);
    return P->ReturnedText().c_str();
  } catch (...) {
    return nullptr;
  }
}

const char* DoProcess(TBXML_ProcessorHandle* H) noexcept {
  TPluginProcessor* P = Self(H);
  try {
    P->Process();
    return nullptr;
  } catch (const std::exception& E) {
    const char* Text = Hand(P, E.what());
    // Null means success here, so a failure falls back to a literal, which needs no memory.
    return Text ? Text : "Erro";
  } catch (...) {
    const char* Text = Hand(P, "Erro desconhecido no processador");
    return Text ? Text : "Erro";
  }
}

// A text the processor computes, handed out; "" when it cannot be had.
template <class F> const char* HandResult(TBXML_ProcessorHandle* H, F Get) noexcept {
  try {
    const char* Text = Hand(Self(H), Get(*Self(H)));
    return Text ? Text : "";
  } catch (...) {
    return "";
  }
}

const char* DoGetName(TBXML_ProcessorHandle* H) noexcept {
  return HandResult(H, [](const TPluginProcessor& P) { return P.GetName(); });
}

// Asks the virtual getter, so the answer may differ from what DoSetOutputFileName stored: the
// Control processor gives its first document's file.
const char* DoGetOutputFileName(TBXML_ProcessorHandle* H) noexcept {
  return HandResult(H, [](const TPluginProcessor& P) { return P.GetOutputFileName(); });
}

TBXML_Lines* DoGetBuffer(TBXML_ProcessorHandle* H) noexcept { return Self(H)->Buffer; }

// Keeps only the pointer, so the list must outlive its use here; Process may also point Buffer
// elsewhere, as ActiveDoc does.
int DoSetBuffer(TBXML_ProcessorHandle* H, TBXML_Lines* Buffer) noexcept {
  Self(H)->Buffer = Buffer;
  return 1;
}

int Store(std::string& Field, const char* Text) noexcept {
  try {
    Field = Text ? Text : "";
    return 1;
  } catch (...) {
    return 0;
  }
}

// Points straight into the field, bypassing the return slot: valid until XML is next changed.
const char* DoGetXML(TBXML_ProcessorHandle* H) noexcept { return Self(H)->XML.c_str(); }
int DoSetXML(TBXML_ProcessorHandle* H, const char* T) noexcept { return Store(Self(H)->XML, T); }
const char* DoGetInputFileName(TBXML_ProcessorHandle* H) noexcept { return Self(H)->InputFileName.c_str(); }
int DoSetInputFileName(TBXML_ProcessorHandle* H, const char* T) noexcept { return Store(Self(H)->InputFileName, T); }
int DoSetOutputFileName(TBXML_ProcessorHandle* H, const char* T) noexcept {
  return Store(Self(H)->OutputFileName, T);
}
int DoSetOutputFolder(TBXML_ProcessorHandle* H, const char* T) noexcept { return Store(Self(H)->OutputFolder, T); }

// Entries are matched by position, and several setters share one signature, so a swapped pair
// would still compile.
const TBXML_ProcessorTable ProcessorTable = {
    DoProcess, DoGetName, DoGetOutputFileName, DoGetBuffer, DoSetBuffer, DoGetXML, DoSetXML,
    DoGetInputFileName, DoSetInputFileName, DoSetOutputFileName, DoSetOutputFolder};

}  // namespace

TPluginLines::TPluginLines() : TBXML_Lines{&LinesTable} {}

void AddLine(TBXML_Lines* List, const std::string& Line) {
  if (List == nullptr) throw std::runtime_error("Buffer não definido");
  if (List->Table->Add(List, Line.c_str()) == 0) throw std::runtime_error("Não foi possível acrescentar a linha");
}

// The handle must hold the address as a TPluginProcessor pointer, because Self casts back to
// exactly that type.
TBXML_Processor TPluginProcessor::Contract() {
  return {reinterpret_cast<TBXML_ProcessorHandle*>(this), &ProcessorTable};
}

std::size_t ModuleProcessorCount() noexcept { return ModuleProcessors.Count(); }

extern "C" __attribute__((visibility("default"))) TBXML_Processor NewProcessor(void) noexcept {
  try {
    return ModuleProcessors.Add(CreateProcessor())->Contract();
  } catch (...) {
    // The table is set even on failure, so only the null handle tells the host that no processor
    // was made.
    return {nullptr, &ProcessorTable};
  }
}
