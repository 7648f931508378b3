#include "MSXML4.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "qxExceptions.h"

namespace {

// The offending line is shown to the user: a longer line (minified XML) is cut to a window
// around the error's column.
constexpr std::size_t MaxSourceText = 1024;

// The first error of the parse, or its first warning when no error came (an unreadable file
// reports only a loader warning).
struct TParseReport {
  bool Have = false;
  bool IsError = false;
  std::string Message;
  int Line = 0;
  int Column = 0;
};

void CollectError(void* Ctx, xmlErrorPtr Err) noexcept {
  auto* Report = static_cast<TParseReport*>(Ctx);
  if (Err == nullptr || Err->level == XML_ERR_NONE) return;
  const bool IsError = Err->level >= XML_ERR_ERROR;
  if (Report->Have && (Report->IsError || !IsError)) return;
  try {
    Report->Message = Err->message ? Err->message : "";
  } catch (...) {
    Report->Message.clear();   // no exception may cross libxml2's C frames
  }
  while (!Report->Message.empty() &&
         (Report->Message.back() == '\n' || Report->Message.back() == '\r' || Report->Message.back() == ' '))
    Report->Message.pop_back();
  Report->Have = true;
  Report->IsError = IsError;
  Report->Line = Err->line;
  Report->Column = Err->int2;
}

// Routes libxml2's reports of this thread to a TParseReport while alive, so that nothing is
// printed on stderr, and restores the previous handler afterwards.
class TErrorCapture {
public:
  explicit TErrorCapture(TParseReport& Report)
      : FOldHandler(xmlStructuredError), FOldContext(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(&Report, CollectError);
  }
  ~TErrorCapture() { xmlSetStructuredErrorFunc(FOldContext, FOldHandler); }
  TErrorCapture(const TErrorCapture&) = delete;
  TErrorCapture& operator=(const TErrorCapture&) = delete;

private:
  xmlStructuredErrorFunc FOldHandler;
  void* FOldContext;
};

bool IsContinuation(unsigned char C) { return (C & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at Text[I], or 0 when the bytes there are not one.
std::size_t SequenceLength(std::string_view Text, std::size_t I) {
  const auto C = static_cast<unsigned char>(Text[I]);
  std::size_t N;
  unsigned Min;
  if (C < 0x80) return 1;
  if (C >= 0xC2 && C <= 0xDF) { N = 2; Min = 0x80; }
  else if (C >= 0xE0 && C <= 0xEF) { N = 3; Min = 0x800; }
  else if (C >= 0xF0 && C <= 0xF4) { N = 4; Min = 0x10000; }
  else return 0;
  if (I + N > Text.size()) return 0;
  unsigned Code = C & (0x7F >> N);
  for (std::size_t K = 1; K < N; ++K) {
    const auto D = static_cast<unsigned char>(Text[I + K]);
    if (!IsContinuation(D)) return 0;
    Code = (Code << 6) | (D & 0x3F);
  }
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return N;
}

// True when the bytes from I to the end of Text are the start of a character that the end cut off.
bool IsCutCharacter(std::string_view Text, std::size_t I) {
  const auto C = static_cast<unsigned char>(Text[I]);
  const std::size_t N = C >= 0xC2 && C <= 0xDF ? 2 : C >= 0xE0 && C <= 0xEF ? 3 : C >= 0xF0 && C <= 0xF4 ? 4 : 0;
  if (N == 0 || I + N <= Text.size()) return false;
  for (std::size_t K = I + 1; K < Text.size(); ++K)
    if (!IsContinuation(static_cast<unsigned char>(Text[K]))) return false;
  return true;
}

// Text as valid UTF-8 of at most MaxBytes bytes (Utf8Cut); DropCutEnd: a character cut off at the
// end of Text is dropped, else it becomes U+FFFD like any other byte that is not UTF-8.
std::string Utf8Text(std::string_view Text, std::size_t MaxBytes, bool DropCutEnd);

// Text of the 1-based line LineNo of the file, "" when it cannot be read or has no such line.
std::string SourceLine(const std::string& FileName, int LineNo, int Column) {
  if (LineNo <= 0) return {};
  std::FILE* F = std::fopen(FileName.c_str(), "rb");
  if (F == nullptr) return {};
  std::string Line;
  int Current = 1;
  for (int C; (C = std::getc(F)) != EOF;) {
    if (C == '\n') {
      if (Current == LineNo) break;
      ++Current;
    } else if (Current == LineNo) {
      Line += static_cast<char>(C);
    }
  }
  std::fclose(F);
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  if (Line.size() > MaxSourceText) {
    const std::size_t At = Column > 0 ? static_cast<std::size_t>(Column - 1) : 0;
    std::size_t Start = At > MaxSourceText / 2 ? At - MaxSourceText / 2 : 0;
    if (Start + MaxSourceText > Line.size()) Start = Line.size() - MaxSourceText;
    while (Start > 0 && IsContinuation(static_cast<unsigned char>(Line[Start]))) --Start;
    std::size_t End = Start + MaxSourceText;
    while (End < Line.size() && IsContinuation(static_cast<unsigned char>(Line[End]))) --End;
    Line = Line.substr(Start, End - Start);
  }
  return Utf8Text(Line, Line.size() * 3, false);  // a whole line: nothing was cut off
}

std::string AsString(const xmlChar* Text) {
  return Text ? std::string(reinterpret_cast<const char*>(Text)) : std::string();
}

// The node's full content as libxml2 computes it (entity references resolved).
std::string Content(const xmlNode* Node) {
  xmlChar* Text = xmlNodeGetContent(Node);
  std::string Result = AsString(Text);
  xmlFree(Text);
  return Result;
}

bool IsBlank(const xmlChar* Text) {
  if (Text == nullptr) return true;
  for (; *Text; ++Text)
    if (*Text != ' ' && *Text != '\t' && *Text != '\n' && *Text != '\r') return false;
  return true;
}

bool HasElementSibling(const xmlNode* Node) {
  const xmlNode* Parent = Node->parent;
  if (Parent == nullptr) return false;
  for (const xmlNode* C = Parent->children; C != nullptr; C = C->next)
    if (C->type == XML_ELEMENT_NODE) return true;
  return false;
}

void AppendText(const xmlNode* Node, std::string& Out) {
  for (const xmlNode* C = Node->children; C != nullptr; C = C->next) {
    switch (C->type) {
      case XML_TEXT_NODE:
        // Blank text beside elements is indentation, not content.
        if (!(IsBlank(C->content) && HasElementSibling(C))) Out += AsString(C->content);
        break;
      case XML_CDATA_SECTION_NODE: Out += AsString(C->content); break;
      case XML_ENTITY_REF_NODE: Out += Content(C); break;
      case XML_ELEMENT_NODE: AppendText(C, Out); break;
      default: break;   // comments and processing instructions are not text
    }
  }
}

const xmlAttr* AttributeAt(const xmlNode* Node, int Index) {
  if (Node == nullptr || Node->type != XML_ELEMENT_NODE || Index < 0) return nullptr;
  const xmlAttr* A = Node->properties;
  for (; A != nullptr && Index > 0; A = A->next) --Index;
  return A;
}

}  // namespace

void TXMLDocFree::operator()(xmlDoc* Doc) const noexcept {
  xmlFreeDoc(Doc);
}

TXMLDocument CreateMSXMLDocument() {
  TXMLDocument Doc(xmlNewDoc(BAD_CAST "1.0"));
  if (!Doc) throw std::bad_alloc();
  return Doc;
}

TXMLDocument LoadXMLDocument(const std::string& FileName) {
  xmlInitParser();
  TParseReport Report;
  TXMLDocument Doc;
  bool WellFormed = false;
  {
    TErrorCapture Capture(Report);
    xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
    if (Ctxt == nullptr) throw std::bad_alloc();
    Doc.reset(xmlCtxtReadFile(Ctxt, FileName.c_str(), nullptr, XML_PARSE_NONET));
    WellFormed = Ctxt->wellFormed != 0;
    xmlFreeParserCtxt(Ctxt);
  }
  if (Doc && WellFormed) return Doc;
  Doc.reset();
  const std::string Reason = Report.Have ? Report.Message : "failed to load \"" + FileName + "\"";
  throw Exception(XMLErrorText("\"" + FileName + "\"", Report.Line, Report.Column, Reason) + "\r" +
                  SourceLine(FileName, Report.Line, Report.Column));
}

std::string Utf8Cut(std::string_view Text, std::size_t MaxBytes) { return Utf8Text(Text, MaxBytes, true); }

namespace {

std::string Utf8Text(std::string_view Text, std::size_t MaxBytes, bool DropCutEnd) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD", Mark = "...";
  std::string Result;
  Result.reserve(std::min(Text.size(), MaxBytes));
  for (std::size_t I = 0; I < Text.size();) {
    if (DropCutEnd && IsCutCharacter(Text, I)) break;
    const std::size_t N = SequenceLength(Text, I);
    const std::string_view Piece = N == 0 ? Replacement : Text.substr(I, N);
    if (Result.size() + Piece.size() > MaxBytes) {
      // Cut between characters, with room for the mark.
      while (!Result.empty() && Result.size() + Mark.size() > MaxBytes) {
        while (IsContinuation(static_cast<unsigned char>(Result.back()))) Result.pop_back();
        Result.pop_back();
      }
      if (Result.size() + Mark.size() <= MaxBytes) Result.append(Mark);
      break;
    }
    Result.append(Piece);
    I += N == 0 ? 1 : N;
  }
  return Result;
}

}  // namespace

std::string XMLErrorText(std::string_view Where, int Line, int Column, std::string_view Reason) {
  std::string Text = "XML inválido: ";
  Text.append(Where);
  if (Line > 0) Text += ", linha " + std::to_string(Line) + ", coluna " + std::to_string(Column);
  return Text + ": " + Utf8Cut(Reason, MaxXMLReasonBytes);
}

xmlNode* XMLDocumentElement(const TXMLDocument& Doc) {
  return Doc ? xmlDocGetRootElement(Doc.get()) : nullptr;
}

int XMLChildCount(const xmlNode* Node) {
  int Count = 0;
  if (Node != nullptr)
    for (const xmlNode* C = Node->children; C != nullptr; C = C->next)
      if (C->type == XML_ELEMENT_NODE) ++Count;
  return Count;
}

xmlNode* XMLChildAt(const xmlNode* Node, int Index) {
  if (Node == nullptr || Index < 0) return nullptr;
  for (xmlNode* C = Node->children; C != nullptr; C = C->next)
    if (C->type == XML_ELEMENT_NODE && Index-- == 0) return C;
  return nullptr;
}

std::string XMLNodeText(const xmlNode* Node) {
  if (Node == nullptr) return {};
  if (Node->type != XML_ELEMENT_NODE && Node->type != XML_DOCUMENT_NODE) return Content(Node);
  std::string Text;
  AppendText(Node, Text);
  return Text;
}

std::string XMLNodeName(const xmlNode* Node) {
  return Node ? AsString(Node->name) : std::string();
}

int XMLAttributeCount(const xmlNode* Node) {
  int Count = 0;
  if (Node != nullptr && Node->type == XML_ELEMENT_NODE)
    for (const xmlAttr* A = Node->properties; A != nullptr; A = A->next) ++Count;
  return Count;
}

std::string XMLAttributeName(const xmlNode* Node, int Index) {
  const xmlAttr* A = AttributeAt(Node, Index);
  return A ? AsString(A->name) : std::string();
}

std::string XMLAttributeText(const xmlNode* Node, int Index) {
  const xmlAttr* A = AttributeAt(Node, Index);
  return A ? Content(reinterpret_cast<const xmlNode*>(A)) : std::string();
}
