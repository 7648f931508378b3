#pragma once
// The system's XML DOM (libxml2): documents, loading with parse errors reported, and the few
// node operations the readers use. Nodes belong to their document and live as long as it does.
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
// A file that is not well-formed or cannot be read throws Exception
// "Invalid Document: " + the parser's reason + "\r" + the text of the offending line.
TXMLDocument LoadXMLDocument(const std::string& FileName);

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
