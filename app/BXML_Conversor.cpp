/*
 * Turns a block-XML document into HTML by running each child element of the root through the
 * converter of its namespace prefix. A conversion first looks up a plug-in library or style sheet
 * for the prefixes declared on the root, then walks the blocks in document order. One line list is
 * threaded through that walk: a processor plug-in is given the current list and the list it
 * reports afterwards serves the next block, while style sheet output is appended to it directly.
 * The control processor has to come first, since other blocks are refused until a list exists.
 * Plug-ins are reached through C function tables whose failures become Exception here, and the
 * converters are destroyed when the walk ends, also on failure.
 */
#include "BXML_Conversor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#include <QLibrary>

#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "MSXML4.h"
#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"
#include "qxNotifier.h"

namespace fs = std::filesystem;

namespace {

std::string AsString(const xmlChar* Text) {
  return Text ? std::string(reinterpret_cast<const char*>(Text)) : std::string();
}

// Copies the text at once, because the memory belongs to the plug-in and a later call may reuse
// it; null becomes "".
std::string FromPlugin(const char* Text) { return Text ? std::string(Text) : std::string(); }

// ASCII letters, digits and "_", not starting with a digit. With no "/" or "." allowed, a prefix
// taken from the document cannot turn into a path: "tab_2" passes, "2tab" and "../tab" do not.
bool IsPlainIdentifier(std::string_view Text) {
  if (Text.empty()) return false;
  auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!Letter(Text.front())) return false;
  return std::all_of(Text.begin(), Text.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9'); });
}

// Folds A to Z only and leaves bytes beyond ASCII as they are, so the result does not depend on
// the locale.
std::string AsciiLower(std::string_view Text) {
  std::string Result(Text);
  for (char& C : Result)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Result;
}

// Adds Line to List through the list's own table.
void AddToBuffer(TBXML_Lines* List, const std::string& Line) {
  // The table answers 0 when the line was not added. A missing list or table is treated the same
  // way, so no HTML is dropped silently.
  if (List == nullptr || List->Table == nullptr || List->Table->Add(List, Line.c_str()) == 0)
    throw Exception("Não foi possível acrescentar ao documento HTML");
}

// Collects the messages libxslt and libxml2 give during a transformation, so that nothing is
// printed and the first one can be reported.
struct TXSLTErrors {
  std::string First;
};

// Keeps the first message that is not blank. One made only of spaces and line breaks is trimmed to
// "", so the next message gets its chance.
void CollectXSLTError(void* Ctx, const char* Format, ...) {
  auto* Errors = static_cast<TXSLTErrors*>(Ctx);
  if (!Errors->First.empty() || Format == nullptr) return;
  char Text[512];
  va_list Args;
  va_start(Args, Format);
  std::vsnprintf(Text, sizeof Text, Format, Args);
  va_end(Args);
  try {
    // A message longer than the buffer ends cut, perhaps inside a character.
    Errors->First = Utf8Cut(Text, sizeof Text);
    // The messages usually end in a line break, which would otherwise end up in the Exception
    // text.
    while (!Errors->First.empty() && (Errors->First.back() == '\n' || Errors->First.back() == ' '))
      Errors->First.pop_back();
  } catch (...) {
    Errors->First.clear();   // nothing may cross libxslt's C frames
  }
}

// Redirects libxslt's generic error handler for the lifetime of the object. The handler is library
// state shared with other code, so the old function and context are saved and put back together.
// The TXSLTErrors must outlive the capture, hence it is declared before it in both callers.
class TXSLTErrorCapture {
public:
  explicit TXSLTErrorCapture(TXSLTErrors& Errors) : FOld(xsltGenericError), FOldCtx(xsltGenericErrorContext) {
    xsltSetGenericErrorFunc(&Errors, CollectXSLTError);
  }
  ~TXSLTErrorCapture() { xsltSetGenericErrorFunc(FOldCtx, FOld); }
  TXSLTErrorCapture(const TXSLTErrorCapture&) = delete;
  TXSLTErrorCapture& operator=(const TXSLTErrorCapture&) = delete;

private:
  xmlGenericErrorFunc FOld;
  void* FOldCtx;
};

// Preferences that answer each of the five options with a refusal. A transform context keeps only
// a pointer to them, so they must live until that context is freed.
struct TSecurityPrefs {
  TSecurityPrefs() : Prefs(xsltNewSecurityPrefs()) {
    if (Prefs == nullptr) throw std::bad_alloc();
    for (xsltSecurityOption Option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK,
                                      XSLT_SECPREF_READ_FILE})
      xsltSetSecurityPrefs(Prefs, Option, xsltSecurityForbid);
  }
  ~TSecurityPrefs() { xsltFreeSecurityPrefs(Prefs); }
  TSecurityPrefs(const TSecurityPrefs&) = delete;
  TSecurityPrefs& operator=(const TSecurityPrefs&) = delete;
  xsltSecurityPrefsPtr Prefs;
};

// The block as a document of its own, its namespace declared on its root.
TXMLDocument BlockDocument(const xmlNode* Block) {
  // The block is copied recursively, so the source document stays unchanged and the walk over its
  // children can go on.
  TXMLDocument Doc = CreateMSXMLDocument();
  xmlNode* Copy = xmlDocCopyNode(const_cast<xmlNode*>(Block), Doc.get(), 1);
  if (Copy == nullptr) throw std::bad_alloc();
  xmlDocSetRootElement(Doc.get(), Copy);
  // A block normally inherits its prefix from the root of the source document. The declaration is
  // added only when the copy cannot find the prefix by itself; without it the serialised block
  // would use an undeclared prefix.
  if (Block->ns != nullptr && xmlSearchNs(Doc.get(), Copy, Block->ns->prefix) == nullptr)
    xmlSetNs(Copy, xmlNewNs(Copy, Block->ns->href, Block->ns->prefix));
  return Doc;
}

// The XML text of the document's root element (UTF-8).
std::string ElementText(xmlDoc* Doc) {
  xmlBufferPtr Buf = xmlBufferCreate();
  if (Buf == nullptr) throw std::bad_alloc();
  // Dumping the node instead of the document leaves out the XML declaration; the two zeros mean no
  // indentation and no added white space.
  xmlNodeDump(Buf, Doc, xmlDocGetRootElement(Doc), 0, 0);
  std::string Text = AsString(xmlBufferContent(Buf));
  xmlBufferFree(Buf);
  return Text;
}

}  // namespace

// ---- text and files -------------------------------------------------------------------------

std::string HTMLEscapeAscii(std::string_view Text) {
  // Works on characters, not bytes, so a multi-byte sequence gives one reference: "é<" becomes
  // "&#233;&lt;".
  std::string Result;
  Result.reserve(Text.size());
  for (char32_t Ch : Utf8Decode(Text)) {
    if (Ch >= 0xDC80 && Ch <= 0xDCFF) Ch = 0xFFFD;   // a byte that was not UTF-8
    switch (Ch) {
      case '&': Result += "&amp;"; break;
      case '<': Result += "&lt;"; break;
      case '>': Result += "&gt;"; break;
      case '"': Result += "&quot;"; break;
      default:
        if (Ch < 0x80) Result += static_cast<char>(Ch);
        else Result += "&#" + std::to_string(static_cast<unsigned long>(Ch)) + ";";
    }
  }
  return Result;
}

std::string FindConverterFile(const std::string& Folder, std::string_view Prefix, std::string_view Ext) {
  if (!IsPlainIdentifier(Prefix)) return {};
  std::error_code Ec;
  // The root is made canonical too, so that the containment test below compares two paths with
  // their links resolved. A missing folder gives "".
  const fs::path Root = fs::canonical(Folder, Ec);
  if (Ec || !fs::is_directory(Root, Ec)) return {};
  const std::string Wanted = std::string(Prefix) + "." + std::string(Ext);
  const std::string WantedFolded = AsciiLower(Wanted);
  std::vector<std::string> Names;
  for (fs::directory_iterator It(Root, Ec), End; !Ec && It != End; It.increment(Ec)) {
    const std::string Name = It->path().filename().string();
    if (AsciiLower(Name) == WantedFolded) Names.push_back(Name);
  }
  // Directory order is unspecified, so the names are sorted to make the choice repeatable, then
  // the exact spelling is moved to the front. For "tab.so", the entries "Tab.so", "tab.so" and
  // "TAB.so" are tried as "tab.so", "TAB.so", "Tab.so".
  std::sort(Names.begin(), Names.end());
  std::stable_partition(Names.begin(), Names.end(), [&](const std::string& N) { return N == Wanted; });
  for (const std::string& Name : Names) {
    const fs::path Real = fs::canonical(Root / Name, Ec);
    // Checked after links are resolved: an entry linking out of the folder is passed over and the
    // next spelling is tried.
    if (Ec || !PathIsInside(Real.string(), Root.string()) || !fs::is_regular_file(Real, Ec)) continue;
    return Real.string();
  }
  return {};
}

// ---- the host's view of a processor ------------------------------------------------------------

std::string TBase_BXML_DLL_Processor::GetName() const {
  return FromPlugin(FProcessor.Table->GetName(FProcessor.Handle));
}

std::string TBase_BXML_DLL_Processor::GetOutputFileName() const {
  return FromPlugin(FProcessor.Table->GetOutputFileName(FProcessor.Handle));
}

TBXML_Lines* TBase_BXML_DLL_Processor::GetBuffer() const { return FProcessor.Table->GetBuffer(FProcessor.Handle); }

// As in the other setters, a 0 from the table means the plug-in refused the value and is raised as
// Exception.
void TBase_BXML_DLL_Processor::SetBuffer(TBXML_Lines* Buffer) {
  if (FProcessor.Table->SetBuffer(FProcessor.Handle, Buffer) == 0) throw Exception("Plugin: SetBuffer falhou");
}

std::string TBase_BXML_DLL_Processor::GetXML() const { return FromPlugin(FProcessor.Table->GetXML(FProcessor.Handle)); }

void TBase_BXML_DLL_Processor::SetXML(const std::string& XML) {
  if (FProcessor.Table->SetXML(FProcessor.Handle, XML.c_str()) == 0) throw Exception("Plugin: SetXML falhou");
}

std::string TBase_BXML_DLL_Processor::GetInputFileName() const {
  return FromPlugin(FProcessor.Table->GetInputFileName(FProcessor.Handle));
}

void TBase_BXML_DLL_Processor::SetInputFileName(const std::string& FileName) {
  if (FProcessor.Table->SetInputFileName(FProcessor.Handle, FileName.c_str()) == 0)
    throw Exception("Plugin: SetInputFileName falhou");
}

void TBase_BXML_DLL_Processor::SetOutputFileName(const std::string& FileName) {
  if (FProcessor.Table->SetOutputFileName(FProcessor.Handle, FileName.c_str()) == 0)
    throw Exception("Plugin: SetOutputFileName falhou");
}

void TBase_BXML_DLL_Processor::SetOutputFolder(const std::string& Folder) {
  if (FProcessor.Table->SetOutputFolder(FProcessor.Handle, Folder.c_str()) == 0)
    throw Exception("Plugin: SetOutputFolder falhou");
}

// The XML is set even when empty, so the processor does not keep the text of an earlier block.
// Process returns null on success and the error text on failure.
void TBase_BXML_DLL_Processor::Execute(const std::string& XML) {
  SetXML(XML);
  if (XML.empty()) return;
  const char* Failure = FProcessor.Table->Process(FProcessor.Handle);
  if (Failure == nullptr) return;
  const std::string Message = Failure;   // copied before the next call reuses it
  // Asked for after Process, since the processor may have changed its list while running; the
  // error then lands in the list now in use.
  TBXML_Lines* Buffer = GetBuffer();
  if (Buffer == nullptr) throw Exception(Message);
  const std::string Name = GetName();
  AddToBuffer(Buffer, "<p><font color=\"red\">Plugin:<b>" + HTMLEscapeAscii(Name) + "</b><br>");
  AddToBuffer(Buffer, "Error: " + HTMLEscapeAscii(Message));
  AddToBuffer(Buffer, "</font></p>");
}

// ---- converters ---------------------------------------------------------------------------------

TBXML_XSL_Conversor::TBXML_XSL_Conversor(std::string Name, std::string FileName)
    : TBXML_Conversor(std::move(Name), std::move(FileName), "xsl") {
  // The parameter FileName was moved into the base class and hides the method of that name, hence
  // this->FileName().
  TXMLDocument Doc = LoadXMLDocument(this->FileName());
  TXSLTErrors Errors;
  {
    TXSLTErrorCapture Capture(Errors);
    FXSL = xsltParseStylesheetDoc(Doc.get());
  }
  // On failure libxslt leaves the document to the caller, so Doc still frees it while the
  // Exception leaves the constructor.
  if (FXSL == nullptr) throw Exception("Folha de estilo inválida: " + this->FileName() + "\r" + Errors.First);
  Doc.release();   // the style sheet owns it now
}

TBXML_XSL_Conversor::~TBXML_XSL_Conversor() { xsltFreeStylesheet(FXSL); }

std::string TBXML_XSL_Conversor::Transform(xmlDoc* Block) const {
  TSecurityPrefs Security;
  TXSLTErrors Errors;
  TXSLTErrorCapture Capture(Errors);
  xsltTransformContextPtr Ctxt = xsltNewTransformContext(FXSL, Block);
  if (Ctxt == nullptr) throw std::bad_alloc();
  xsltSetCtxtSecurityPrefs(Security.Prefs, Ctxt);
  // The context has its own error function besides the generic one, so both are pointed at the
  // same collector.
  xsltSetTransformErrorFunc(Ctxt, &Errors, CollectXSLTError);
  TXMLDocument Result(xsltApplyStylesheetUser(FXSL, Block, nullptr, nullptr, nullptr, Ctxt));
  // A result tree may exist although the run was stopped, for instance by xsl:message with
  // terminate="yes", so the state counts as well. It must be read before the context is freed.
  const bool Failed = !Result || Ctxt->state != XSLT_STATE_OK;
  xsltFreeTransformContext(Ctxt);
  if (Failed) throw Exception("Erro na transformação XSL (" + Name() + "): " + Errors.First);
  xmlChar* Text = nullptr;
  int Length = 0;
  if (xsltSaveResultToString(&Text, &Length, Result.get(), FXSL) != 0) {
    xmlFree(Text);
    throw Exception("Erro na transformação XSL (" + Name() + "): " + Errors.First);
  }
  // An empty result leaves Text null with length 0. Line breaks at the end are then dropped,
  // because the fragment is added to the list as one entry.
  std::string Html = Text ? std::string(reinterpret_cast<const char*>(Text), static_cast<std::size_t>(Length)) : "";
  xmlFree(Text);
  while (!Html.empty() && (Html.back() == '\n' || Html.back() == '\r')) Html.pop_back();
  return Html;
}

TBXML_DLL_Conversor::TBXML_DLL_Conversor(std::string Name, std::string FileName)
    : TBXML_Conversor(std::move(Name), std::move(FileName), "so"),
      FModule(std::make_unique<QLibrary>(QString::fromStdString(this->FileName()))) {
  if (!FModule->load()) throw Exception("Não foi possível carregar " + this->FileName());
  auto* New = reinterpret_cast<TBXML_NewProcessorFunc>(FModule->resolve(BXML_NEW_PROCESSOR_EXPORT));
  // The export must come from this very file, not from a name the loader tried instead.
  Dl_info Info{};
  std::error_code Ec;
  // dladdr tells which file the function's address lies in, and equivalent compares the files
  // themselves, so a different spelling of the same path still matches. New is called only when
  // this holds.
  const bool Ours = New != nullptr && dladdr(reinterpret_cast<void*>(New), &Info) != 0 && Info.dli_fname != nullptr &&
                    fs::equivalent(Info.dli_fname, this->FileName(), Ec);
  TBXML_Processor P{nullptr, nullptr};
  if (Ours) P = New();
  if (P.Handle == nullptr || P.Table == nullptr) {
    // The destructor does not run when a constructor throws, and destroying a QLibrary does not
    // unload it, so the unload is done by hand.
    FModule->unload();
    throw Exception(New == nullptr || !Ours ? this->FileName() + " não exporta NewProcessor"
                                            : this->FileName() + " não criou o processador");
  }
  FProcessor = TBase_BXML_DLL_Processor(P);
}

// After this the handle and table in FProcessor point into unloaded code; nothing may call the
// processor any more, nor use a line list the plug-in owned.
TBXML_DLL_Conversor::~TBXML_DLL_Conversor() { FModule->unload(); }

// Inserts at the place lower_bound gives, which keeps FItems sorted by folded name as Find needs.
// Duplicates are not rejected here; BuildConversors asks Find first.
void TBXML_Conversors::Add(std::unique_ptr<TBXML_Conversor> Conversor) {
  const std::string Key = FoldCase(Conversor->Name());
  auto At = std::lower_bound(FItems.begin(), FItems.end(), Key,
                             [](const auto& Item, const std::string& K) { return FoldCase(Item->Name()) < K; });
  FItems.insert(At, std::move(Conversor));
}

TBXML_Conversor* TBXML_Conversors::Find(std::string_view Prefix) const {
  const std::string Key = FoldCase(Prefix);
  auto At = std::lower_bound(FItems.begin(), FItems.end(), Key,
                             [](const auto& Item, const std::string& K) { return FoldCase(Item->Name()) < K; });
  // lower_bound gives the first name not below the key, which may be another one: with "control"
  // and "table" stored, "graph" lands on "table", and the comparison turns that into nullptr.
  return At != FItems.end() && FoldCase((*At)->Name()) == Key ? At->get() : nullptr;
}

// ---- one conversion ------------------------------------------------------------------------------

TBXML_MultiConversor::TBXML_MultiConversor(const std::string& PluginFolder, const std::string& FileName,
                                           const std::string& OutputFolder)
    : FFileName(FileName), FPluginFolder(AddTrailingBackslash(PluginFolder)),
      FOutputFolder(AddTrailingBackslash(OutputFolder)) {}

TBXML_MultiConversor::~TBXML_MultiConversor() = default;

bool TBXML_MultiConversor::Execute() {
  TXMLDocument Doc = LoadXMLDocument(FFileName);
  try {
    BuildConversors(Doc.get());
    ExecuteBlocks(Doc.get());
  } catch (...) {
    // Unloads the plug-ins before the error goes on to the caller.
    FConversors.Clear();
    throw;
  }
  FConversors.Clear();
  return true;
}

void TBXML_MultiConversor::BuildConversors(xmlDoc* Doc) {
  FConversors.Clear();
  const xmlNode* Root = xmlDocGetRootElement(Doc);
  if (Root == nullptr) return;
  std::vector<std::string> Unusable;
  // Only declarations on the root count, so a prefix first declared on a block gets no converter
  // of its own.
  for (const xmlNs* Ns = Root->nsDef; Ns != nullptr; Ns = Ns->next) {
    const std::string Prefix = AsString(Ns->prefix);
    // The default namespace has no prefix and is skipped. Of prefixes differing only in case the
    // first one wins, as the lookup ignores case.
    if (Prefix.empty() || FConversors.Find(Prefix) != nullptr) continue;
    std::unique_ptr<TBXML_Conversor> Conv;
    // A processor plug-in wins over a style sheet of the same prefix; one that cannot be used
    // counts as absent.
    if (const std::string Lib = FindConverterFile(FPluginFolder, Prefix, "so"); !Lib.empty()) {
      try {
        auto Dll = std::make_unique<TBXML_DLL_Conversor>(Prefix, Lib);
        Dll->Processor().SetOutputFolder(FOutputFolder);
        Dll->Processor().SetInputFileName(FFileName);
        // Handed over only once both setters succeeded. If one throws, Dll is destroyed, the
        // library is unloaded, and the style sheet below is tried.
        Conv = std::move(Dll);
      } catch (const Exception&) {
        Unusable.push_back(Lib);
      }
    }
    if (!Conv)
      if (const std::string Sheet = FindConverterFile(FPluginFolder, Prefix, "xsl"); !Sheet.empty()) {
        try {
          Conv = std::make_unique<TBXML_XSL_Conversor>(Prefix, Sheet);
        } catch (const Exception&) {
          Unusable.push_back(Sheet);
        }
      }
    if (Conv) FConversors.Add(std::move(Conv));
  }
  // One warning for the whole document, after the loop. A library that failed is listed even when
  // a style sheet took its place.
  if (!Unusable.empty())
    GetNotifier().warning("Não foi possível usar os arquivos de visualização:\n" + JoinStrings(Unusable, U'\n'));
}

void TBXML_MultiConversor::ExecuteBlocks(xmlDoc* Doc) {
  const xmlNode* Root = xmlDocGetRootElement(Doc);
  if (Root == nullptr) return;
  // The list new HTML goes to; it belongs to the plug-in side and is never freed here. It is null
  // until a processor, in practice control, supplies one.
  TBXML_Lines* Buffer = nullptr;
  for (const xmlNode* Child = Root->children; Child != nullptr; Child = Child->next) {
    // Skips text, comments and elements without a prefix.
    if (Child->type != XML_ELEMENT_NODE || Child->ns == nullptr || Child->ns->prefix == nullptr) continue;
    const std::string Prefix = AsString(Child->ns->prefix);
    TBXML_Conversor* Conv = FConversors.Find(Prefix);
    if (Conv == nullptr) continue;   // blocks without a converter produce nothing
    TXMLDocument Block = BlockDocument(Child);
    if (auto* Xsl = dynamic_cast<TBXML_XSL_Conversor*>(Conv)) {
      if (Buffer == nullptr) throw Exception("Buffer não definido. Bloco: " + Prefix);
      AddToBuffer(Buffer, Xsl->Transform(Block.get()));
    } else if (auto* Dll = dynamic_cast<TBXML_DLL_Conversor*>(Conv)) {
      TBase_BXML_DLL_Processor& P = Dll->Processor();
      const bool IsControl = SameTextFold(Conv->Name(), "control");
      if (!IsControl) {
        // Only the control processor may run before a document exists.
        if (Buffer == nullptr) throw Exception("Buffer não definido. Bloco: " + Prefix);
        P.SetOutputFileName(FOutputFileName);
      }
      // For the control processor this may still be null; it is then expected to create the list
      // while running.
      P.SetBuffer(Buffer);
      P.Execute(ElementText(Block.get()));
      // Read back after each processor, so one that switches lists redirects the blocks after it.
      // If it reports null, the next block not meant for control raises the Exception above.
      Buffer = P.GetBuffer();
      // Only control names the output file; the other processors are told the latest name before
      // they run.
      if (IsControl) FOutputFileName = P.GetOutputFileName();
    }
  }
}
