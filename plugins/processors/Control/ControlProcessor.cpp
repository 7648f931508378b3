// The control processor: keeps the named HTML documents of one conversion, lends the active
// one's lines to the host as its buffer and saves a document on request. Every document lies
// in the conversion's output folder, whatever name the block gives it.
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "MSXML4.h"
#include "PluginFileUtils.h"
#include "SysUtilsEx.h"
#include "ProcessorFrame.h"

namespace {

// Lower case of ASCII letters and of the Latin-1 capitals (U+00C0..U+00DE but U+00D7) in UTF-8.
std::string Fold(const std::string& Text) {
  std::string Result = Text;
  for (std::size_t I = 0; I < Result.size(); ++I) {
    unsigned char C = static_cast<unsigned char>(Result[I]);
    if (C >= 'A' && C <= 'Z') {
      Result[I] = static_cast<char>(C + 32);
    } else if (C == 0xC3 && I + 1 < Result.size()) {
      const unsigned char D = static_cast<unsigned char>(Result[I + 1]);
      if (D >= 0x80 && D <= 0x9E && D != 0x97) Result[I + 1] = static_cast<char>(D + 32);
      ++I;
    }
  }
  return Result;
}

std::string Text(const xmlChar* T) { return T ? std::string(reinterpret_cast<const char*>(T)) : std::string(); }

// The value of the attribute named exactly Name, or false when the element has none.
bool Attribute(const xmlNode* Element, const char* Name, std::string& Value) {
  for (const xmlAttr* A = Element->properties; A != nullptr; A = A->next) {
    if (A->ns != nullptr || Text(A->name) != Name) continue;
    xmlChar* V = xmlNodeListGetString(Element->doc, A->children, 1);
    Value = Text(V);
    xmlFree(V);
    return true;
  }
  return false;
}

struct TDocFree {
  void operator()(xmlDoc* Doc) const noexcept { xmlFreeDoc(Doc); }
};

// One output document: its HTML file and its lines.
struct TBuffer {
  explicit TBuffer(std::string AFileName) : FileName(std::move(AFileName)) {}
  std::string FileName;
  TPluginLines Lines;
};

class TProcessor : public TPluginProcessor {
public:
  void Process() override;
  std::string GetName() const override { return "Control"; }
  // The first document's file, empty before any NewDoc.
  std::string GetOutputFileName() const override { return FFirstFileName; }

private:
  void NewDoc(const xmlNode* Element);
  void ActiveDoc(const xmlNode* Element);
  void SaveDoc(const xmlNode* Element);
  TBuffer& Find(const xmlNode* Element);
  std::string DefaultOutputFileName() const;
  std::string Folder() const;

  // In order of creation; the first entry of a name wins.
  std::vector<std::pair<std::string, std::unique_ptr<TBuffer>>> FDocs;
  std::string FFirstFileName;
};

std::string NameOf(const xmlNode* Element) {
  std::string Name;
  if (!Attribute(Element, "Name", Name))
    throw std::runtime_error("Elemento " + Text(Element->name) + " sem o atributo Name");
  return Name;
}

void TProcessor::Process() {
  xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
  if (Ctxt == nullptr) throw std::bad_alloc();
  std::unique_ptr<xmlDoc, TDocFree> Doc(xmlCtxtReadMemory(Ctxt, XML.data(), static_cast<int>(XML.size()),
                                                           "block.xml", "UTF-8",
                                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  std::string Reason;
  int Line = 0, Column = 0;
  if (!Doc || Ctxt->wellFormed == 0) {
    const xmlError* E = xmlCtxtGetLastError(Ctxt);
    Reason = E && E->message ? E->message : "";
    while (!Reason.empty() && (Reason.back() == '\n' || Reason.back() == ' ')) Reason.pop_back();
    if (E) {
      Line = E->line;
      Column = E->int2;
    }
    Doc.reset();
  }
  xmlFreeParserCtxt(Ctxt);
  if (!Doc) throw std::runtime_error(XMLErrorText("bloco de \"" + InputFileName + "\"", Line, Column, Reason));

  const xmlNode* Root = xmlDocGetRootElement(Doc.get());
  if (Root == nullptr) return;
  for (const xmlNode* C = Root->children; C != nullptr; C = C->next) {
    if (C->type != XML_ELEMENT_NODE) continue;
    const std::string Kind = Fold(Text(C->name));
    if (Kind == "newdoc") NewDoc(C);
    else if (Kind == "activedoc") ActiveDoc(C);
    else if (Kind == "savedoc") SaveDoc(C);
  }
}

std::string TProcessor::Folder() const {
  if (OutputFolder.empty()) throw std::runtime_error("Pasta de saída não definida");
  return OutputFolder.back() == '/' ? OutputFolder : OutputFolder + "/";
}

std::string TProcessor::DefaultOutputFileName() const {
  std::string Base = PlainFileName(InputFileName);
  if (const std::size_t Dot = Base.rfind('.'); Dot != std::string::npos && Dot > 0) Base.erase(Dot);
  if (Base.empty() || Base == "." || Base == "..") Base = "saida";
  return Folder() + Base + ".html";
}

void TProcessor::NewDoc(const xmlNode* Element) {
  const std::string Name = NameOf(Element);
  std::string File;
  // A name from the document never chooses the folder: only its plain file name is kept.
  if (std::string Given; Attribute(Element, "FileName", Given)) {
    const std::string Plain = PlainFileName(Given);
    if (!Plain.empty() && Plain != "." && Plain != "..") File = Folder() + Plain;
  }
  if (File.empty()) File = DefaultOutputFileName();
  FDocs.emplace_back(Name, std::make_unique<TBuffer>(File));
  if (FFirstFileName.empty()) FFirstFileName = File;
}

TBuffer& TProcessor::Find(const xmlNode* Element) {
  const std::string Name = NameOf(Element);
  const std::string Key = Fold(Name);
  for (auto& [DocName, Doc] : FDocs)
    if (Fold(DocName) == Key) return *Doc;
  throw std::runtime_error("Documento desconhecido: " + Name);
}

void TProcessor::ActiveDoc(const xmlNode* Element) { Buffer = &Find(Element).Lines; }

void TProcessor::SaveDoc(const xmlNode* Element) {
  const TBuffer& Doc = Find(Element);
  std::string Bytes;
  for (const std::string& Line : Doc.Lines.Items()) Bytes += Line + "\r\n";
  // Never through a link planted where the document goes.
  const int Fd = ::open(Doc.FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Fd < 0) throw std::runtime_error("Não foi possível criar o arquivo \"" + Doc.FileName + "\". " + SystemErrorText(errno));
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0) {
      if (errno == EINTR) continue;
      const int Err = errno;
      ::close(Fd);
      throw std::runtime_error("Não foi possível gravar o arquivo \"" + Doc.FileName + "\". " + SystemErrorText(Err));
    }
    Done += static_cast<std::size_t>(N);
  }
  if (::close(Fd) != 0)
    throw std::runtime_error("Não foi possível gravar o arquivo \"" + Doc.FileName + "\". " + SystemErrorText(errno));
}

}  // namespace

std::unique_ptr<TPluginProcessor> CreateProcessor() { return std::make_unique<TProcessor>(); }
