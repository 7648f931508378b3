#pragma once
// Conversion of a block-XML output document into HTML, block by block: each namespace prefix
// declared on the root finds its converter in the plug-in folder, a processor plug-in
// "<prefix>.so" or else a style sheet "<prefix>.xsl", and each block goes to the converter of
// its prefix, which appends HTML to the current line list. The control processor owns the HTML
// documents and names the file to show. Windowless: tests run it without a display.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BXML_DLL_Processor.h"

class QLibrary;
struct _xsltStylesheet;
struct _xmlDoc;

// Text ready for HTML in plain ASCII: "&", "<", ">" and '"' as entities, every character
// beyond ASCII as a decimal character reference (UTF-8 in; an invalid byte as U+FFFD).
std::string HTMLEscapeAscii(std::string_view Text);

// The file "<Prefix>.<Ext>" among the entries of Folder, matched without regard to case (the
// exact spelling first), as its canonical path; "" when Prefix is not a plain identifier, no
// entry matches, or the entry is not a regular file lying inside Folder once links are followed.
std::string FindConverterFile(const std::string& Folder, std::string_view Prefix, std::string_view Ext);

// The host's view of a processor a plug-in made: the plug-in owns it and frees it at unload.
class TBase_BXML_DLL_Processor {
public:
  explicit TBase_BXML_DLL_Processor(TBXML_Processor Processor) : FProcessor(Processor) {}

  std::string GetName() const;
  std::string GetOutputFileName() const;
  TBXML_Lines* GetBuffer() const;
  void SetBuffer(TBXML_Lines* Buffer);
  std::string GetXML() const;
  void SetXML(const std::string& XML);
  std::string GetInputFileName() const;
  void SetInputFileName(const std::string& FileName);
  void SetOutputFileName(const std::string& FileName);
  void SetOutputFolder(const std::string& Folder);

  // XML := the block; when not empty, Process. A failure inside Process leaves three lines in
  // the buffer: '<p><font color="red">Plugin:<b>' + name + '</b><br>', 'Error: ' + message and
  // '</font></p>' (name and message escaped). With no buffer to write into, the message is
  // raised as Exception instead.
  void Execute(const std::string& XML);

private:
  TBXML_Processor FProcessor;
};

// A converter of one prefix.
class TBXML_Conversor {
public:
  virtual ~TBXML_Conversor() = default;
  TBXML_Conversor(const TBXML_Conversor&) = delete;
  TBXML_Conversor& operator=(const TBXML_Conversor&) = delete;

  const std::string& Name() const noexcept { return FName; }          // the prefix served
  const std::string& FileName() const noexcept { return FFileName; }  // style sheet or library
  const std::string& Ext() const noexcept { return FExt; }            // "xsl" or "so"

protected:
  TBXML_Conversor(std::string Name, std::string FileName, std::string Ext)
      : FName(std::move(Name)), FFileName(std::move(FileName)), FExt(std::move(Ext)) {}

private:
  std::string FName;
  std::string FFileName;
  std::string FExt;
};

// A style sheet, parsed once; transforms one block into an HTML fragment.
class TBXML_XSL_Conversor : public TBXML_Conversor {
public:
  // Throws Exception when the file is no style sheet.
  TBXML_XSL_Conversor(std::string Name, std::string FileName);
  ~TBXML_XSL_Conversor() override;
  // The HTML of Block (a document whose root is the block element). Writing files, making
  // folders and the network are forbidden to the transformation; its errors raise Exception.
  std::string Transform(_xmlDoc* Block) const;

private:
  _xsltStylesheet* FXSL = nullptr;
};

// A processor plug-in, loaded for one conversion; its destruction unloads the library (which
// frees the processor) and nothing else.
class TBXML_DLL_Conversor : public TBXML_Conversor {
public:
  // Loads the library and makes its processor; throws Exception when the file cannot be
  // loaded, lacks NewProcessor or makes no processor.
  TBXML_DLL_Conversor(std::string Name, std::string FileName);
  ~TBXML_DLL_Conversor() override;
  TBase_BXML_DLL_Processor& Processor() noexcept { return FProcessor; }

private:
  std::unique_ptr<QLibrary> FModule;
  TBase_BXML_DLL_Processor FProcessor{TBXML_Processor{nullptr, nullptr}};
};

// The converters of one conversion, keyed by prefix without regard to case; owns them.
class TBXML_Conversors {
public:
  void Add(std::unique_ptr<TBXML_Conversor> Conversor);
  TBXML_Conversor* Find(std::string_view Prefix) const;   // nullptr when none
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  void Clear() noexcept { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TBXML_Conversor>> FItems;   // sorted by folded name
};

// One conversion of one block-XML file.
class TBXML_MultiConversor {
public:
  // PluginFolder gets a final "/" when it lacks one; every file of the conversion is written
  // into OutputFolder.
  TBXML_MultiConversor(const std::string& PluginFolder, const std::string& FileName, const std::string& OutputFolder);
  ~TBXML_MultiConversor();
  TBXML_MultiConversor(const TBXML_MultiConversor&) = delete;
  TBXML_MultiConversor& operator=(const TBXML_MultiConversor&) = delete;

  // Loads the document, builds the converters, converts every block; the plug-ins are
  // unloaded at the end, also on failure. True when it finished; failures raise Exception.
  bool Execute();

  const std::string& PluginFolder() const noexcept { return FPluginFolder; }
  const std::string& FileName() const noexcept { return FFileName; }
  // The HTML file to show; empty until a control processor named one.
  const std::string& OutputFileName() const noexcept { return FOutputFileName; }

private:
  void BuildConversors(_xmlDoc* Doc);
  void ExecuteBlocks(_xmlDoc* Doc);

  std::string FFileName;
  std::string FPluginFolder;
  std::string FOutputFolder;
  std::string FOutputFileName;
  TBXML_Conversors FConversors;
};
