// Writes the seeds of the fuzz corpora that come from the project's own writers:
//   fuzz_seedgen <corpus folder>
// Each file is named gen-*; hand-written seeds and reproducers sit beside them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "../tests/fixtures/XlsxCraft.h"
#include "qxBXMLOutput.h"
#include "qxConstTypes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxGeneral.h"
#include "qxIniFile.h"
#include "qxMatrixKinds.h"
#include "qxModelList.h"
#include "qxNumText.h"
#include "qxTaggedStream.h"
#include "qxToeplitz.h"
#include "qxVandermonde.h"
#include "qxVec.h"
#include "qxWorkbook.h"
#include "qxWorkbookFiles.h"

namespace fs = std::filesystem;

namespace {

fs::path Root;

void Put(const std::string& Target, const std::string& Name, const std::string& Bytes) {
  fs::create_directories(Root / Target);
  std::ofstream F(Root / Target / ("gen-" + Name), std::ios::binary | std::ios::trunc);
  F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// A seed of both ".xlsx" targets: the sheet windows' reading and the importer's.
void PutXlsx(const std::string& Name, const std::string& Bytes) {
  Put("workbook_xlsx", Name, Bytes);
  Put("workbook_import", Name, Bytes);
}

// Book as our writer saves it, a seed of both ".xlsx" targets.
void PutSavedBook(const TqxWorkbook& Book, const std::string& Name) {
  const fs::path Xlsx = fs::temp_directory_path() / "qx_seed_livro.xlsx";
  SaveXlsxFile(Book, Xlsx.string());
  std::ifstream In(Xlsx, std::ios::binary);
  std::ostringstream Bytes;
  Bytes << In.rdbuf();
  PutXlsx(Name, Bytes.str());
  fs::remove(Xlsx);
}

std::unique_ptr<TqxGeneral> Matrix3() {
  auto M = std::make_unique<TqxGeneral>(3, 3);
  const double E[3][3] = {{4, 1, 0.5}, {1, 3, -2}, {0.5, -2, 1e-300}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) M->Set(i, j, E[i - 1][j - 1]);
  M->SetName("Medidas");
  M->SetColName(1, "Peso");
  M->SetColName(2, "Altura");
  M->SetColName(3, "ação");
  M->SetMLab("Medidas do grupo");
  return M;
}

// Numeric x, qualitative g (levels with a blank, a ";" and accents), ordered o, identifier.
std::unique_ptr<TqxDataSet> DataSet() {
  const TqxRecFixFreeList Specs = {{"id", "", 'I', 'F', 0, 0}, {"x", "peso (kg)", 'N', 'F', 0, 0},
                                   {"g", "grupo", 'A', 'F', 0, 0}, {"o", "", 'O', 'A', 0, 0}};
  int Err = 0;
  auto DS = CreateDataSetFromSpecs("dados", "abc", 4, Specs, Err);
  const char* Rows[4][3] = {{"123456789", "grupo A", "baixo"}, {"0.1", "ação", "alto"},
                            {"1e-300", "a;b", "baixo"}, {"-2.5", "grupo A", "médio"}};
  for (int i = 1; i <= 4; ++i) {
    DS->SetRowName(i, "r" + std::to_string(i));
    for (int j = 1; j <= 3; ++j) DS->SetAsString(i, j, Rows[i - 1][j - 1]);
  }
  DS->Set(4, 1, MissValue);
  return DS;
}

std::string VectorBytes(const TqxDFVec& V) {
  std::string B;
  TqxStreamWriter W(B);
  V.SaveToStream(W);
  return B;
}

std::string MatrixBytes(TqxMatrix& M) {
  std::string B;
  TqxStreamWriter W(B);
  M.SaveToStream(W);
  return B;
}

// The kinds that are not copies of a general matrix: Vandermonde over x, Toeplitz over a diagonal
// vector.
std::vector<std::unique_ptr<TqxMatrix>> GeneratedKinds() {
  std::vector<std::unique_ptr<TqxMatrix>> All;
  auto V = std::make_unique<TqxVandermonde>(3);
  for (int i = 1; i <= 3; ++i) V->Set(i, 2, 0.5 * i);
  V->SetName("Vand");
  All.push_back(std::move(V));
  auto T = std::make_unique<TqxToeplitz>(3);
  T->Set(1, 1, 2);
  T->Set(2, 1, -1);
  T->Set(1, 3, 0.25);
  T->SetName("Toep");
  All.push_back(std::move(T));
  return All;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: fuzz_seedgen <pasta do corpus>\n";
    return 2;
  }
  Root = argv[1];
  RegisterGeneralKind();
  RegisterSpecialMatrixKinds();
  RegisterDataSetKind();

  // Model lists of the linear-model wizard.
  Put("model_list", "modelos.mdl", FormatModelList({"Peso ~ Região", "y ~ A + B + A.B", "y1 y2 ~ x1 + x2"}));
  Put("model_list", "vazio.mdl", FormatModelList({}));

  // Binary vectors.
  auto V = TqxDFVec::CreateFromArray({1.5, MissValue, -2, 1e-300});
  V->Name = "ação";
  Put("vet_file", "four.vet", VectorBytes(*V));
  auto E = TqxDFVec::CreateFromArray({});
  E->Name = "v";
  Put("vet_file", "empty.vet", VectorBytes(*E));

  // Binary matrices of every kind, and a data set.
  for (int Kind = mkGeneral; Kind <= 5; ++Kind) {
    try {
      auto M = Matrix3()->Copy(Kind);
      if (!M) continue;   // a kind this matrix cannot become
      Put("mat_file", "kind" + std::to_string(Kind) + ".mat", MatrixBytes(*M));
    } catch (const Exception& Ex) {
      std::cerr << "kind " << Kind << ": " << Ex.Message() << "\n";
    }
  }
  for (auto& M : GeneratedKinds()) Put("mat_file", "kind" + std::to_string(M->GetKind()) + ".mat", MatrixBytes(*M));
  auto DS = DataSet();
  Put("dst_file", "dados.dst", MatrixBytes(*DS));

  // Matrix text statements of every kind.
  for (int Kind = mkGeneral; Kind <= 5; ++Kind) {
    try {
      std::ostringstream F;
      auto M = Matrix3()->Copy(Kind);
      if (!M) continue;
      M->WriteText(F, true, ';', '/');
      Put("matrix_text", "kind" + std::to_string(Kind) + ".txt", F.str());
    } catch (const Exception& Ex) {
      std::cerr << "text kind " << Kind << ": " << Ex.Message() << "\n";
    }
  }

  for (auto& M : GeneratedKinds()) {
    std::ostringstream F;
    M->WriteText(F, true, ';', '/');
    Put("matrix_text", "kind" + std::to_string(M->GetKind()) + ".txt", F.str());
  }

  // Text data file.
  std::string Text;
  for (const std::string& L : DataSetToText(*DS)) Text += L + "\r\n";
  Put("data_text", "dados.txt", Text);

  // Numbers in the general format.
  for (const double X : {123456789.0, 0.1, 1e-300, -2.5e17, 5e-324, 1.7976931348623157e308})
    Put("num_text", FormatFloat(X, 17, 3), FormatFloat(X, 17, 3));

  // INI document.
  TqxIniFile Ini("");
  Ini.LoadFromText("; Quantix\n[Paths]\nLastDir=/home/ana/dados\n\n[Outros]\nchave = valor \n");
  Ini.WriteString("Paths", "BXML_Plugins", "/usr/lib/quantix/Plugins de Visualizacao");
  Put("ini_file", "quantix.ini", "/tmp/ação\n" + Ini.ToText());

  // Output documents holding a matrix and a data set block.
  TBXML_Output Out;
  auto M = Matrix3();
  Out.WriteObject(*M);
  Out.WriteObject(*DS);
  Put("bxml_block", "saida.xml", Out.SaveToBytes());

  // A two-sheet workbook (bold, a merge, widths, formats) and its first sheet as clipboard text.
  TqxWorkbook Book;
  Book.AddSheet("Medidas");
  Book.AddSheet("Resumo");
  TqxWorksheet& S = Book.Sheet(0);
  S.SetText(0, 0, "Pressão");
  S.At(0, 0).Style.Bold = true;
  S.SetNumber(1, 0, 0.1);
  S.SetNumber(1, 1, 2.5, "0.000");
  S.SetText(3, 0, "mesclado");
  S.AddMerge({3, 0, 3, 2});
  S.SetColWidth(0, 120);
  Book.Sheet(1).SetText(0, 0, "fim");
  PutSavedBook(Book, "duas-folhas.xlsx");
  Put("workbook_text", "medidas.txt", WorksheetRangeText(S, {0, 0, 3, 2}));

  // Containers the ".xlsx" readers must take apart or refuse: zip64 records as other programs
  // write them (the local headers' offsets in the zip64 field; the real sizes in the local
  // headers), zip64 fields of length 0 and running past the extra data, eight entries packed over
  // one deflate stream 5 bytes apart, and a sheet with comments and processing instructions.
  {
    using namespace qxcraft;
    std::vector<std::string> Targets;
    for (int I = 1; I <= 8; ++I) Targets.push_back("worksheets/p" + std::to_string(I) + ".xml");
    std::vector<TCraftPart> Book = CraftBook(Targets);
    Book.push_back({"xl/worksheets/p1.xml",
                    "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>42</v></c>"
                    "<c r=\"B1\" t=\"inlineStr\"><is><t><![CDATA[<!--a--><?b?>]]></t></is></c></row>",
                    "<!-- - --><?p?>", 40, "</sheetData></worksheet>"});
    std::vector<TCraftPart> One = CraftBook({Targets[0]});
    One.push_back(Book.back());
    std::vector<std::pair<std::string, TCraftOptions>> Shapes(6);
    Shapes[0].first = "zip64-deslocamentos.xlsx";
    Shapes[0].second.Zip64 = Shapes[0].second.Zip64BothSizes = Shapes[0].second.Zip64Offsets = true;
    Shapes[1].first = "zip64-so-no-diretorio.xlsx";
    Shapes[1].second.Zip64 = Shapes[1].second.Zip64BothSizes = Shapes[1].second.Zip64LocalSizes = true;
    Shapes[2].first = "campo-zip64-vazio.xlsx";
    Shapes[2].second.Zip64 = true;
    Shapes[2].second.Zip64Field = TCraftZip64Field::Empty;
    Shapes[3].first = "campo-zip64-alem-do-fim.xlsx";
    Shapes[3].second.Zip64 = Shapes[3].second.Zip64Offsets = true;
    Shapes[3].second.Zip64Field = TCraftZip64Field::PastEnd;
    Shapes[4].first = "entradas-sobrepostas.xlsx";
    for (int I = 2; I <= 8; ++I) Shapes[4].second.Shifted.push_back("xl/" + Targets[static_cast<std::size_t>(I - 1)]);
    Shapes[5].first = "comentarios.xlsx";
    for (const auto& [Name, Options] : Shapes) {
      const std::string Zip = CraftZip(Options.Shifted.empty() ? One : Book, Options);
      PutXlsx(Name, Zip);
    }
  }
  // Three sheets naming one part of widths, row heights and merges, which the sheet windows
  // share, with texts of the cells' own (a formula's cached text, an inline string about a
  // comment) beside a shared string.
  {
    using namespace qxcraft;
    std::vector<TCraftPart> Book = CraftBook({"worksheets/sheet1.xml", "worksheets/sheet1.xml", "worksheets/sheet1.xml"});
    Book.push_back({"xl/sharedStrings.xml", "<sst " + CraftNs + "><si><t>partilhado</t></si></sst>", "", 0, ""});
    Book.push_back({"xl/worksheets/sheet1.xml",
                    "<worksheet " + CraftNs + "><cols><col min=\"1\" max=\"1\" width=\"10\"/><col min=\"2\" max=\"3\" "
                    "width=\"20\"/></cols><sheetData><row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\" t=\"str\">"
                    "<f>B1</f><v>próprio</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>em <!-- - -->linha</t></is></c>"
                    "<c r=\"C1\" t=\"s\"><v>0</v></c></row><row r=\"3\" ht=\"15\" customHeight=\"1\"/>"
                    "<row r=\"4\"><c r=\"A4\"><v>4.5</v></c></row></sheetData><mergeCells count=\"1\">"
                    "<mergeCell ref=\"A2:C2\"/></mergeCells></worksheet>",
                    "", 0, ""});
    const std::string Zip = CraftZip(Book);
    PutXlsx("folhas-de-uma-parte.xlsx", Zip);
  }
  // Markup characters where the parser looked for a tag's end again and again: character data
  // sections of '<', '&', '>' and ']' (one ending in "]]]>", one beside a text's "&gt;"), '>'
  // inside attribute values (a number format's condition, a font's and a sheet's names), and
  // comments of '>'.
  {
    using namespace qxcraft;
    std::vector<TCraftPart> Book = CraftBook({"worksheets/sheet1.xml"});
    Book[0].Head.replace(Book[0].Head.find("name=\"S1\""), 9, "name=\"a>b\"");
    Book.push_back({"xl/sharedStrings.xml",
                    "<sst " + CraftNs + "><si><t><![CDATA[a<b&c>d]]></t></si><si><t><![CDATA[x]]]></t></si>"
                    "<si><t><![CDATA[]]]]><![CDATA[>]]></t></si><si><t><![CDATA[a]]>]]&gt;b</t></si></sst>",
                    "", 0, ""});
    Book.push_back({"xl/styles.xml",
                    "<styleSheet " + CraftNs + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[>=100]0.0\"/>"
                    "</numFmts><fonts count=\"1\"><font><name val=\">Fonte>\"/></font></fonts><cellXfs count=\"1\">"
                    "<xf numFmtId=\"164\" fontId=\"0\"/></cellXfs></styleSheet>",
                    "", 0, ""});
    Book.push_back({"xl/worksheets/sheet1.xml",
                    "<worksheet " + CraftNs + "><sheetData><row r=\"1\" x='>>'><c r=\"A1\" t=\"s\"><v>0</v></c>"
                    "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\" s=\"0\"><v>2</v></c><!-->>>>--><c r=\"D1\" "
                    "t=\"s\"><v>3</v></c><c r=\"E1\" t=\"inlineStr\"><is><t><![CDATA[>]]]]]]></t></is></c></row>",
                    "<row><c t=\"str\"><v><![CDATA[>>]]></v></c></row><!-- > -->", 20, "</sheetData></worksheet>"});
    const std::string Zip = CraftZip(Book);
    PutXlsx("marcacao.xlsx", Zip);
    // A section, a value and a comment of 200,000 '>' each (a file of a few kilobytes).
    std::vector<TCraftPart> Long = CraftBook({"worksheets/sheet1.xml"});
    const std::string Gt(200000, '>');
    Long.push_back({"xl/worksheets/sheet1.xml",
                    "<worksheet " + CraftNs + "><sheetData><row><c t=\"str\"><v><![CDATA[" + Gt + "]]></v></c><c x=\"" + Gt +
                        "\"><v>2</v></c><!--" + Gt + "--></row></sheetData></worksheet>",
                    "", 0, ""});
    const std::string LongZip = CraftZip(Long);
    PutXlsx("marcacao-longa.xlsx", LongZip);
  }
  // What other writers write: formulas without a stored value (<v></v>, <v/>, none), shared
  // formulas with their values, an array formula, truth values "true" and "false", dates as ISO
  // texts, inline strings of runs and empty ones, rows and cells without numbers, defined names;
  // and references whose ';' comes late (100,000 letters; twelve of '>' with 100,000 leading
  // zeros), which the reading refuses before the parser sees them; twelve sections of 100,000 '>'.
  {
    using namespace qxcraft;
    std::vector<TCraftPart> Book = CraftBook({"worksheets/sheet1.xml"});
    Book[0].Head.replace(Book[0].Head.find("</workbook>"), 11,
                         "<definedNames><definedName name=\"Taxa\">S1!$A$1</definedName><definedName name=\"Local\" "
                         "localSheetId=\"0\">S1!$B$4:$B$6</definedName></definedNames></workbook>");
    Book.push_back({"xl/worksheets/sheet1.xml",
                    "<worksheet " + CraftNs + "><sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f><v></v></c>"
                    "<c r=\"C1\"><f>A1+1</f><v/></c><c r=\"D1\"><f>A1-1</f></c><c r=\"E1\" t=\"str\"><f>\"a\"&amp;A1</f><v>a2</v></c>"
                    "<c r=\"F1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"G1\" t=\"b\"><f>A1&gt;1</f><v>true</v></c>"
                    "<c r=\"H1\" t=\"b\"><v>false</v></c><c r=\"I1\" t=\"d\"><v>2024-03-01T13:45:30</v></c></row>"
                    "<row><c t=\"inlineStr\"><is><r><t>em </t></r><r><rPr><b/></rPr><t>negrito</t></r></is></c>"
                    "<c t=\"inlineStr\"><is/></c><c t=\"inlineStr\"/><c s=\"0\"/></row>"
                    "<row r=\"4\"><c r=\"A4\"><v>10</v></c><c r=\"B4\"><f t=\"shared\" ref=\"B4:B6\" si=\"0\">A4*2+$A$4</f>"
                    "<v>30</v></c></row><row><c r=\"A5\"><v>11</v></c><c r=\"B5\"><f t=\"shared\" si=\"0\"/><v>32</v></c></row>"
                    "<row><c><v>12</v></c><c><f t=\"shared\" si=\"0\"/><v>34</v></c><c><f t=\"array\" ref=\"C6\">SUM(A4:A6*2)</f>"
                    "<v>66</v></c><c><f t=\"shared\" si=\"7\"/><v>1</v></c></row></sheetData></worksheet>",
                    "", 0, ""});
    PutXlsx("formulas.xlsx", CraftZip(Book));
    std::vector<TCraftPart> Letters = CraftBook({"worksheets/sheet1.xml"});
    Letters.push_back({"xl/worksheets/sheet1.xml",
                       "<worksheet " + CraftNs + "><sheetData><row><c t=\"inlineStr\"><is><t>&", "a", 100000,
                       ";</t></is></c></row></sheetData></worksheet>"});
    PutXlsx("referencia-longa.xlsx", CraftZip(Letters));
    std::vector<TCraftPart> Zeros = CraftBook({"worksheets/sheet1.xml"});
    Zeros.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData><row>",
                     "<c t=\"inlineStr\"><is><t>&#" + std::string(100000, '0') + "62;</t></is></c>", 12,
                     "</row></sheetData></worksheet>"});
    PutXlsx("referencias-de-zeros.xlsx", CraftZip(Zeros));
    std::vector<TCraftPart> Sections = CraftBook({"worksheets/sheet1.xml"});
    Sections.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData><row>",
                        "<c t=\"inlineStr\"><is><t><![CDATA[" + std::string(100000, '>') + "]]></t></is></c>", 12,
                        "</row></sheetData></worksheet>"});
    PutXlsx("secoes-de-maior.xlsx", CraftZip(Sections));
  }
  // Sheets written as one part in entries of the same bytes (the second and third; the first has
  // its own), with row heights and merges written into the parts; and two entries of the same
  // bytes a book names by two relationships.
  {
    TqxWorkbook Same;
    for (const char* Name : {"Um", "Dois", "Tres"}) {
      Same.AddSheet(Name);
      TqxWorksheet& S = Same.Sheet(Same.SheetCount() - 1);
      S.SetNumber(0, 0, 0.1);
      S.SetText(2, 1, "igual");
      S.SetRowHeight(1, 20);
      S.SetRowHeight(2, 0);
      S.SetRowHeight(40, 33);
      S.AddMerge({5, 0, 9, 3});
    }
    PutSavedBook(Same, "folhas-iguais.xlsx");
    using namespace qxcraft;
    std::vector<TCraftPart> Book = CraftBook({"worksheets/a.xml", "worksheets/b.xml"});
    for (const char* Part : {"xl/worksheets/a.xml", "xl/worksheets/b.xml"})
      Book.push_back({Part, "<worksheet " + CraftNs + "><sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"B2\">"
                            "<v>3</v></c></row></sheetData></worksheet>", "", 0, ""});
    const std::string Zip = CraftZip(Book);
    PutXlsx("entradas-iguais.xlsx", Zip);
  }
  // Names and ids of some length, which each reading counts as it keeps them: sheet names, sheet
  // and relationship ids, relationships that no sheet names, font names and number formats.
  {
    using namespace qxcraft;
    const std::string Pad(300, 'n');
    std::vector<TCraftPart> Book = CraftBook({"worksheets/sheet1.xml", "worksheets/sheet1.xml"});
    for (TCraftPart& Part : Book)
      for (const char* Key : {"name=\"S", "Id=\"rId", "id=\"rId"})
        for (std::size_t At = 0; (At = Part.Head.find(Key, At)) != std::string::npos;)
          Part.Head.insert(At += std::string_view(Key).size() - 1, Pad);
    Book[1].Head.insert(Book[1].Head.rfind("</Relationships>"),
                        "<Relationship Id=\"" + Pad + "\" Type=\"t\" Target=\"" + Pad + "\"/>");
    Book.push_back({"xl/styles.xml",
                    "<styleSheet " + CraftNs + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"" + Pad + "\"/></numFmts>"
                    "<fonts><font><name val=\"" + Pad + "\"/></font></fonts><cellXfs><xf numFmtId=\"164\"><alignment "
                    "horizontal=\"" + Pad + "\"/></xf></cellXfs></styleSheet>", "", 0, ""});
    Book.push_back({"xl/worksheets/sheet1.xml", "<worksheet " + CraftNs + "><sheetData><row><c s=\"0\"><v>5</v></c></row>"
                    "</sheetData></worksheet>", "", 0, ""});
    const std::string Zip = CraftZip(Book);
    PutXlsx("nomes-longos.xlsx", Zip);
  }
  return 0;
}
