#pragma once
// The system's XML DOM (libxml2): documents, loading with parse errors reported, and the few
// node operations the readers use. Nodes belong to their document and live as long as it does.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <libxml/tree.h>

struct TXMLDocFree {
  void operator()(xmlDoc* Doc) const noexcept;
};
// Owning handle of a DOM document.
using TXMLDocument = std::unique_ptr<xmlDoc, TXMLDocFree>;

// A new, empty document.
TXMLDocument CreateMSXMLDocument();

// Parses the file FileName (never through the network; entities and DTDs as libxml2's defaults).
// A file that is not well-formed or cannot be read throws Exception with XMLErrorText ("\"" +
// FileName + "\"", the parser's line, column and reason) + "\r" + the text of the offending line.
TXMLDocument LoadXMLDocument(const std::string& FileName);

// The message of an XML text that libxml2 refused: the Portuguese part first, then libxml2's
// reason (English), cut to at most MaxXMLReasonBytes at a character boundary:
//   "XML inválido: " + Where + ", linha " + Line + ", coluna " + Column + ": " + Reason
// (without line and column when Line <= 0). Always valid UTF-8.
inline constexpr std::size_t MaxXMLReasonBytes = 512;
std::string XMLErrorText(std::string_view Where, int Line, int Column, std::string_view Reason);

// Text as valid UTF-8 of at most MaxBytes bytes: a byte that does not belong to a UTF-8
// character becomes U+FFFD, a character cut off at the end of Text (a buffer that was too
// short) is dropped, and a longer text is cut between two characters and ends in "...".
std::string Utf8Cut(std::string_view Text, std::size_t MaxBytes);

// The root element, or nullptr for an empty document.
xmlNode* XMLDocumentElement(const TXMLDocument& Doc);

// Children are element children only: the indentation between elements is not a child.
int XMLChildCount(const xmlNode* Node);
// The child at 0-based Index among the element children, or nullptr outside 0..count-1.
xmlNode* XMLChildAt(const xmlNode* Node, int Index);

// Text of a node: for an element, its descendant text and CDATA in document order, less the
// blank text between element siblings; for any other node, its content. nullptr gives "".
std::string XMLNodeText(const xmlNode* Node);
std::string XMLNodeName(const xmlNode* Node);

// Attributes of an element in document order; outside 0..count-1 the name and text are "".
int XMLAttributeCount(const xmlNode* Node);
std::string XMLAttributeName(const xmlNode* Node, int Index);
std::string XMLAttributeText(const xmlNode* Node, int Index);
