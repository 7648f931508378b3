/*
 * Helper routines that turn program objects into text for dialogs and reports. The list fillers
 * replace whatever Items held, and the variable lists pair each text with a pointer to the table's
 * own variable, so an entry is usable only while that variable lives. Help requests go from page
 * resolution to the installed hook, and a failure ends in a notifier message instead of an
 * exception. The stem-and-leaf writer walks plain text lines with one index and recognises the
 * parts of a display by their leading words, so it depends on the exact wording and order
 * StemAndLeaf produces.
 */
#include "qxDescricoes.h"

#include <algorithm>
#include <exception>

#include "SysUtilsEx.h"
#include "qxBXMLTextOutput.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxHelpHook.h"
#include "qxMatrix.h"
#include "qxNotifier.h"
#include "qxNumText.h"

namespace {

const char* const HelpErrorText = "Erro ao tentar abrir o arquivo de ajuda";

// substr clamps the count to the length of Text, so a Text shorter than Prefix simply compares
// unequal.
bool StartsWith(std::string_view Text, std::string_view Prefix) {
  return Text.substr(0, Prefix.size()) == Prefix;
}

void WriteOneCellTable(TqxBXML_Output& Output, std::string_view Text) {
  Output.BeginTable(1, 2);
  Output.BeginRow();
  Output.WriteCell(Text, 0);
  Output.EndRow();
  Output.EndTable();
}

// One stem line: depth, stem and leaves, separated by runs of blanks; a depth in parentheses
// (the line holding the median) makes the row bold.
void WriteStemRow(TqxBXML_Output& Output, std::string_view Line) {
  std::vector<std::string> Pieces;
  const std::string Text = DelSpace1(TrimBlanks(Line));
  // Leaving here on a blank line keeps Pieces[0] below valid.
  if (Text.empty()) return;
  Split(Text, Pieces, " \t");
  std::uint8_t Bold = 0;
  // For "(3)    2 0114" the depth cell becomes 3 and all three cells are bold.
  if (StartsWith(Pieces[0], "(")) {
    Pieces[0] = SubString(Pieces[0], U'(', U')');
    Bold = 1;
  }
  Output.BeginRow();
  Output.WriteCell(Pieces[0], Bold);
  Output.WriteCell(Pieces.size() > 1 ? Pieces[1] : std::string(), Bold);
  // A stem with no leaves, such as "5    3 ", splits into two pieces, and its row ends after two
  // cells.
  if (Pieces.size() > 2) {
    // Leaves never hold blanks; should a line carry more pieces, none of them is lost.
    std::vector<std::string> Leaves(Pieces.begin() + 2, Pieces.end());
    Output.WriteCell(JoinStrings(Leaves, U' '), Bold);
  }
  Output.EndRow();
}

std::string ListText(const TqxVariable& Var, bool WithLabels) {
  if (!WithLabels) return Var.Name;
  const std::string Label = Var.GetLabel();
  return Label.empty() ? Var.Name : Var.Name + " (" + Label + ")";
}

}  // namespace

std::string HelpMissingText(std::string_view Page) {
  // This build ships no pages: the user is told where they go.
  std::string Folder;
  // HelpFolder can throw; catching it here lets OpenHelpFile build its error message without
  // raising.
  try {
    Folder = HelpFolder();
  } catch (const std::exception&) {
    Folder = "Ajuda, ao lado do programa";   // no program folder yet
  }
  return std::string(HelpErrorText) + "\n" + std::string(Page) + "\nAs páginas de ajuda são lidas da pasta " + Folder;
}

bool OpenHelpFile(std::string_view Path) {
  std::string File, Anchor;
  if (!ResolveHelpPage(Path, File, Anchor)) {
    GetNotifier().error(HelpMissingText(Path));
    return false;
  }
  // Stays false when no hook is installed or the hook throws, so both cases reach the same message
  // below.
  bool Shown = false;
  if (const TqxHelpHook& Hook = GetHelpHook()) {
    try {
      Shown = Hook(File, Anchor);
    } catch (const std::exception&) {
      Shown = false;
    }
  }
  if (!Shown) GetNotifier().error(HelpErrorText);
  return Shown;
}

void MatrixKindName(int Kind, std::string& Text) {
  static const char* const Names[] = {"Geral", "Simétrica", "Diagonal", "Triangular", "Vandermonde", "Toeplitz"};
  if (Kind >= 0 && Kind <= 5) Text = Names[Kind];
}

void ListVariables(std::vector<TqxVarListItem>& Items, const TqxTabVar& Table,
                   const std::vector<TqxEnumVarType>& Kinds, bool WithLabels) {
  Items.clear();
  const bool All = std::find(Kinds.begin(), Kinds.end(), vtAll) != Kinds.end();
  // GetVar counts from 0 and its null result ends the loop. An empty Kinds matches nothing and
  // leaves Items empty.
  for (int i = 0; TqxVariable* Var = Table.GetVar(i); ++i)
    if (All || std::find(Kinds.begin(), Kinds.end(), Var->Kind()) != Kinds.end())
      Items.emplace_back(ListText(*Var, WithLabels), Var);
}

void ListMatrices(std::vector<TqxVarListItem>& Items, const TqxTabVar& Table,
                  const std::vector<std::uint8_t>& MatrixKinds, bool WithLabels) {
  Items.clear();
  for (int i = 0; TqxVariable* Var = Table.GetVar(i); ++i) {
    // The kind is tested before AsMatrix because reading a variable through it marks the variable
    // used; variables of other kinds stay untouched.
    if (Var->Kind() != vtMatrix) continue;
    const TqxMatrix* M = Var->AsMatrix();
    if (M != nullptr && std::find(MatrixKinds.begin(), MatrixKinds.end(), M->GetKind()) != MatrixKinds.end())
      Items.emplace_back(ListText(*Var, WithLabels), Var);
  }
}

void ListRowNames(std::vector<std::string>& Items, const TqxMatrix& Matrix) {
  Items.clear();
  for (int i = 1; i <= Matrix.GetNRows(); ++i) {
    std::string Name = Matrix.GetRowName(i);
    Items.push_back(Name.empty() ? IntegerToStr(i) : std::move(Name));
  }
}

void ListColumnNames(std::vector<std::string>& Items, const TqxDataSet& DataSet) {
  Items.clear();
  for (int j = 1; j <= DataSet.GetNCols(); ++j) Items.push_back(DataSet.GetCol(j)->GetName());
}

void DescribeColumn(std::vector<std::string>& Items, const TqxDataSetCol& Column) {
  std::vector<std::string> Lines{"Rótulo     : " + Column.GetLabel(), "Tipo Var.  : " + Column.ColTypeName(),
                                 "Tamanho    : " + IntegerToStr(Column.GetSize())};
  if (const auto* Numeric = dynamic_cast<const TqxNumeric*>(&Column)) {
    Lines.push_back("Precisão   : " + IntegerToStr(Numeric->GetPrecision()));
  } else if (const auto* Factor = dynamic_cast<const TqxFactor*>(&Column)) {
    Lines.push_back("Tipo Nível : " + Factor->LevelTypeName());
    Lines.push_back("Contraste  : " + Factor->ContrTypeName());
    Lines.push_back("Níveis     : " + IntegerToStr(Factor->LevelCount()));
    // Null for factors that are not quantitative; their levels then show only number and name.
    const auto* Quantitative = dynamic_cast<const TqxQuantitative*>(Factor);
    for (int k = 0; k < Factor->LevelCount(); ++k) {
      std::string Line = " " + IntegerToStr(k + 1) + ". " + Factor->GetLevel(k);
      // GetLevel counts from 0 but the level values count from 1, so level k = 0 prints as 1 and
      // takes value 1. The length test skips the value when the vector is shorter than the level
      // list.
      if (Quantitative != nullptr && k + 1 <= Quantitative->GetLevelsValue().GetLen())
        Line += "  " + FormatFloat(Quantitative->GetLevelsValue().Get(k + 1), 8, 0);
      Lines.push_back(std::move(Line));
    }
  }
  // Items is replaced only once every line is built, so an exception on the way leaves the old
  // list intact.
  Items = std::move(Lines);
}

char32_t FilterNumberKey(std::string_view Text, char32_t Key) {
  if (Key == 8 || Key == U'/' || (Key >= U'0' && Key <= U'9')) return Key;
  // Whether a comma is still free is read from the edit's own text: no state is shared between edits.
  if (Key == U',' && Text.find(',') == std::string_view::npos) return Key;
  // With "1,5" in the edit a second comma ends here, as do letters and a minus sign. A slash is
  // accepted however many Text already holds.
  return 0;
}

std::string MatrixTitle(const TqxMatrix& Matrix) {
  const std::string Label = TrimBlanks(Matrix.GetMLab());
  if (Label.empty()) return Matrix.GetName();
  // Labels "notas" and "- notas" on a matrix A both give "A - notas", so the dash is not doubled.
  return Matrix.GetName() + (StartsWith(Label, "-") ? " " : " - ") + Label;
}

void WriteStemAndLeaf(const std::vector<std::string>& Lines, TqxBXML_Output& Output) {
  const std::size_t N = Lines.size();
  std::size_t i = 0;
  while (i < N) {
    // Lines ahead of a title are skipped one by one until the next display starts.
    if (!StartsWith(Lines[i], "Ramo")) {
      ++i;
      continue;
    }
    Output.WriteCenteredTitle(3, Lines[i++]);
    if (i < N) Output.WriteCentered(1, Lines[i++]);
    Output.WriteNewLine();
    // The low outside values come before "INICIO", whereas the high ones follow "FIM". The skip
    // can carry i past N on a truncated list, which is why later reads test i < N first.
    if (i < N && StartsWith(Lines[i], "INF:")) {
      WriteOneCellTable(Output, Lines[i]);
      i += 2;   // the outside values and the header line "INICIO"
    } else {
      ++i;      // the header line
    }
    Output.BeginTable(0, 2);
    while (i < N && TrimBlanks(Lines[i]) != "FIM") WriteStemRow(Output, Lines[i++]);
    Output.EndTable();
    if (i < N) ++i;   // "FIM"
    if (i < N && StartsWith(Lines[i], "SUP:")) WriteOneCellTable(Output, Lines[i++]);
  }
}
