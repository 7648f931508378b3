#pragma once
// The frame every processor plug-in is built on: the one export NewProcessor, the module list
// that owns each processor the library handed out (freed, in order, when the library is
// unloaded), the plug-in side of the processor contract and the line lists a plug-in makes.
// Nothing here may throw across the contract: the C entry points catch everything.
#include <memory>
#include <string>
#include <vector>

#include "BXML_DLL_Processor.h"

// A line list made by this module; its table's functions run here.
class TPluginLines : public TBXML_Lines {
public:
  TPluginLines();
  TPluginLines(const TPluginLines&) = delete;
  TPluginLines& operator=(const TPluginLines&) = delete;
  const std::vector<std::string>& Items() const noexcept { return FItems; }
  void Add(std::string Line) { FItems.push_back(std::move(Line)); }

private:
  std::vector<std::string> FItems;
};

// Appends Line to List through the list's own table (List may come from another module).
// Throws std::runtime_error when List is null or refuses the line.
void AddLine(TBXML_Lines* List, const std::string& Line);

// Base of the processor class of every plug-in. Process reports a failure by throwing; the
// frame turns the exception's message into the contract's failure text.
class TPluginProcessor {
public:
  TPluginProcessor() = default;
  virtual ~TPluginProcessor() = default;
  TPluginProcessor(const TPluginProcessor&) = delete;
  TPluginProcessor& operator=(const TPluginProcessor&) = delete;

  virtual void Process() = 0;                        // renders XML into Buffer
  virtual std::string GetName() const = 0;
  virtual std::string GetOutputFileName() const { return OutputFileName; }

  TBXML_Lines* Buffer = nullptr;   // lent by its maker
  std::string XML;                 // the block element being processed
  std::string InputFileName;       // the block-XML file converted
  std::string OutputFileName;      // the HTML file being written
  std::string OutputFolder;        // where every file of the conversion goes, ending in "/"

  // The contract's view of this processor.
  TBXML_Processor Contract();
  std::string& ReturnedText() noexcept { return FReturned; }

private:
  std::string FReturned;   // the text last handed to the host
};

// Made by each plug-in: a new processor of its own kind.
std::unique_ptr<TPluginProcessor> CreateProcessor();

// Number of processors the module list holds (all made since the library was loaded).
std::size_t ModuleProcessorCount() noexcept;
