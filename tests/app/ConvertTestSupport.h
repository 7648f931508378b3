#pragma once
// Scratch folders, plug-in folders and test documents shared by the tests of the output
// converter and the viewer.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include <QApplication>
#include <QTextDocument>

#include "../core/MatrixOutputTestHelpers.h"
#include "qxConstTypes.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxGeneral.h"
#include "qxVec.h"

namespace qxtest {

namespace fs = std::filesystem;

// Where the build puts the shipped plug-ins and style sheets, and the test plug-ins.
inline const std::string ViewerPluginDir = QX_VIEWER_PLUGIN_DIR;
inline const std::string TestProcessorDir = QX_TEST_PROCESSOR_DIR;

inline bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// A folder of its own below the system's temporary folder, removed with its contents.
class TScratch {
public:
  TScratch() {
    std::string Template = (fs::temp_directory_path() / "qxconv-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp");
    FRoot = Template;
  }
  ~TScratch() {
    std::error_code Ec;
    fs::remove_all(FRoot, Ec);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const fs::path& Root() const { return FRoot; }
  // The folder Name below the root, made when missing, with a trailing "/".
  std::string Folder(const std::string& Name) const {
    fs::create_directories(FRoot / Name);
    return (FRoot / Name).string() + "/";
  }

private:
  fs::path FRoot;
};

inline std::string ReadAll(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// Copies the shipped style sheets, and Control.so when WithControl, into Folder.
inline void CopyShipped(const std::string& Folder, bool WithControl = true) {
  for (const char* Sheet : {"qxText.xsl", "qxGeneral.xsl", "qxVector.xsl"})
    fs::copy_file(ViewerPluginDir + "/" + Sheet, Folder + Sheet, fs::copy_options::overwrite_existing);
  if (WithControl)
    fs::copy_file(ViewerPluginDir + "/Control.so", Folder + "Control.so", fs::copy_options::overwrite_existing);
}

// Copies the test plug-in of Kind ("Echo", "Marker", "Count", "Images", "NoExport") as Folder + Name.
inline void CopyTestPlugin(const std::string& Kind, const std::string& Folder, const std::string& Name) {
  fs::copy_file(TestProcessorDir + "/qxTest" + Kind + ".so", Folder + Name, fs::copy_options::overwrite_existing);
}

// The header, declarations and opening control block of a block-XML file written by hand;
// Decls are extra lines of namespace declarations.
inline std::string DocumentHead(const std::vector<std::string>& Decls) {
  std::string Text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<blocks\r\n"
                     "  xmlns:Control=\"bloco de controle\"\r\n";
  for (const std::string& D : Decls) Text += "  " + D + "\r\n";
  Text += ">\r\n  <Control:block>\r\n    <NewDoc Name=\"A\"/> <ActiveDoc Name=\"A\"/>\r\n  </Control:block>\r\n";
  return Text;
}

inline std::string DocumentTail() {
  return "  <Control:block>\r\n    <SaveDoc Name=\"A\"/>\r\n  </Control:block>\r\n</blocks>\r\n";
}

// A text block of prefix Prefix holding one <text> element.
inline std::string TextBlock(const std::string& Prefix, const std::string& Text) {
  return "  <" + Prefix + ":block>\r\n    <text>" + Text + "</text>\r\n  </" + Prefix + ":block>\r\n";
}

// The document of the conversion table: title "Teste", the text "ação & <teste>", the 2 x 2
// matrix A (label Teste; row r1 = 1.5, 2; row 2 = missing, 4), the vector v = (1, 2, 3) and the
// data set "dados" with the columns altura and peso.
inline void WriteStandardDocument(const std::string& FileName) {
  TqxBXML_Output Doc;
  Doc.BeginText();
  Doc.WriteTitle(1, "Teste");
  Doc.WriteText("ação & <teste>");
  Doc.EndText();
  auto A = MakeNamedMatrix("A", {{1.5, 2}, {MissValue, 4}});
  A->SetMLab("Teste");
  A->SetRowName(1, "r1");
  Doc.WriteObject(*A, "A");
  auto V = TqxDFVec::CreateFromArray({1, 2, 3});
  V->Name = "v";
  Doc.WriteObject(*V, "v");
  TqxDataSet DS("dados");
  DS.SetMLab("Medidas");
  DS.GetStruct().AddNumeric("altura", "Altura (m)", 15, 4);
  DS.GetStruct().AddNumeric("peso", "", 15, 4);
  DS.SetRowCount(2);
  DS.Set(1, 1, 1.72);
  DS.Set(1, 2, 70.5);
  DS.Set(2, 1, 1.6);
  DS.Set(2, 2, 58);
  Doc.WriteObject(DS, "dados");
  Doc.SaveToFile(FileName);
}

// A QApplication for the tests that need one, when the test program made none.
inline void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int Argc = 1;
  static char Name[] = "test_app";
  static char* Argv[] = {Name, nullptr};
  new QApplication(Argc, Argv);   // lives until the process ends
}

// The text a reader sees on the HTML page.
inline std::string PageText(const std::string& Html) {
  EnsureApplication();
  QTextDocument Doc;
  Doc.setHtml(QString::fromUtf8(Html.data(), static_cast<int>(Html.size())));
  return Doc.toPlainText().toStdString();
}

// The lines of Bytes split at CR LF (a last line without one included).
inline std::vector<std::string> CRLFLines(const std::string& Bytes) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Start < Bytes.size()) {
    std::size_t End = Bytes.find("\r\n", Start);
    if (End == std::string::npos) End = Bytes.size();
    Lines.push_back(Bytes.substr(Start, End - Start));
    Start = End + 2;
  }
  return Lines;
}

}  // namespace qxtest
