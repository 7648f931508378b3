// Block-XML loading: the document loader, the node reading of every element, and the readers of
// the column blocks a matrix ("Cols") and a data set ("Variables") write into their blocks. Each
// column block read is written again, and that text loads back to the same columns.
#include <libxml/tree.h>

#include "FuzzSupport.h"
#include "MSXML4.h"
#include "qxDataSet.h"
#include "qxGeneral.h"
#include "qxMatrixKinds.h"
#include "qxXMLWriter.h"

namespace {

std::vector<std::string> ColsText(const TqxMatrix& M) {
  std::vector<std::string> Lines;
  TXML_Writer Writer(Lines, 0);
  M.ColsToXML(Writer);
  return Lines;
}

// Reads the block with a new empty object of the same kind, as the block's reader does.
std::unique_ptr<TqxMatrix> ReadCols(const xmlNode* Node, bool DataSet) {
  std::unique_ptr<TqxMatrix> M;
  if (DataSet) M = std::make_unique<TqxDataSet>("bloco");
  else M = std::make_unique<TqxGeneral>(0, 0);
  M->ColNamesFromXML(Node);
  return M;
}

void RoundTrip(const TqxMatrix& M, bool DataSet) {
  const std::vector<std::string> First = ColsText(M);
  std::string Text;
  for (const std::string& L : First) Text += L + "\n";
  const std::string& Path = qxfuzz::ScratchPath(".out.xml");
  qxfuzz::WriteScratch(Path, Text);
  std::unique_ptr<TqxMatrix> Again;
  try {
    TXMLDocument Doc = LoadXMLDocument(Path);
    Again = ReadCols(XMLDocumentElement(Doc), DataSet);
  } catch (const Exception& E) {
    qxfuzz::Finding("a written column block does not load", Text + E.Message());
  }
  qxfuzz::Check(Again->GetNCols() == M.GetNCols(), "a written column block loads another column count", Text);
  qxfuzz::Check(ColsText(*Again) == First, "a written column block loads other columns", Text);
}

void Visit(const xmlNode* Node, int Depth) {
  for (const xmlNode* C = Node->children; C != nullptr; C = C->next) {
    if (C->type != XML_ELEMENT_NODE) continue;
    const std::string Name = XMLNodeName(C);
    (void)XMLNodeText(C);
    for (int k = 0; k < XMLAttributeCount(C); ++k) (void)(XMLAttributeName(C, k) + XMLAttributeText(C, k));
    if (Name == "Cols" || Name == "Variables") {
      const bool DataSet = Name == "Variables";
      std::unique_ptr<TqxMatrix> M;
      try {
        M = ReadCols(C, DataSet);
      } catch (const Exception&) {
        M.reset();
      }
      if (M) RoundTrip(*M, DataSet);
    }
    if (Depth < 64) Visit(C, Depth + 1);
  }
}

}  // namespace

QX_FUZZ_TARGET(bxml_block) {
  static const bool Registered = (RegisterGeneralKind(), RegisterSpecialMatrixKinds(), RegisterDataSetKind(), true);
  (void)Registered;
  qxfuzz::TNoticeReset Reset;
  const std::string& Path = qxfuzz::ScratchPath(".xml");
  qxfuzz::WriteScratch(Path, qxfuzz::AsText(Data, Size));
  TXMLDocument Doc;
  try {
    Doc = LoadXMLDocument(Path);
  } catch (const Exception&) {
    return 0;   // not a well-formed document
  }
  if (const xmlNode* Root = XMLDocumentElement(Doc)) {
    // The root itself may be the column block.
    xmlNode Holder{};
    Holder.children = const_cast<xmlNode*>(Root);
    Visit(&Holder, 0);
  }
  return 0;
}
