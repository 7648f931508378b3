#pragma once
// The first step of every analysis: take a data set, keep the rows that satisfy a condition,
// compute the analysis variables from expressions and split the rows into one data set per group
// of the group columns. Also filtering by row ranges, sorting, finding blocks of equal group
// values, rewriting conditions that name factor levels, row-range texts and random samples.
//
// Ownership: every returned data set, list and block list is new and the caller's; a returned
// TqxDataSets owns its data sets. The source data set is only read unless a routine says it sorts
// it. Conditions keep a row only when they evaluate to exactly 1.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqxDataSet;
class TqxDataSets;
class TqxLIVec;
class TqxTabVar;

// Whether each computed value is also stored in the variable of its output name, so that a later
// expression of the same row can use it ("a := x + 1", "b := a * 2").
enum class TqxStoreValues : bool { No, Yes };
// Direction of every key of a row sort.
enum class TqxSortDirection : bool { Descending, Ascending };

// One block of consecutive rows with equal group values (rows 1-based).
struct TqxRecBloco {
  std::string Name;   // level names of the group columns joined by "."; empty without groups
  int FirstRow = 0;
  int LastRow = 0;
};
using TqxBlockList = std::vector<TqxRecBloco>;

// One range of rows, First <= Last.
struct TqxRowRange {
  int First = 0;
  int Last = 0;
};

// A list of row ranges (0-based).
class TListIndex {
public:
  // Appends the range, swapping the bounds when Last < First.
  void Add(int First, int Last);
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // Range I; Exception "Índice [I] da lista de índices inválido" outside 0..Count-1.
  TqxRowRange GetRange(int I) const;

private:
  std::vector<TqxRowRange> FItems;
};

// The label prefix of a group's data set (below), and the block name back from such a label (the
// label itself when it has no prefix).
inline constexpr std::string_view GroupLabelPrefix = "Grupo: ";
std::string GroupNameOfLabel(std::string_view Label);
// How a data set made from DataSetName for a group or a model is named to the user: DataSetName,
// then " - grupo " + the group's block name when Label is a group's label ("escola - grupo B").
// Such a copy's own name ("escola_2", "escola2") may be that of another data set of the tree.
std::string GroupCaption(std::string_view DataSetName, std::string_view Label);

// One new data set per group of GroupNames (one for all rows when the list is empty), named
// DataSet's name + "_k" (k the block's number among all blocks, kept when other groups end up
// empty) and labelled "Grupo: " + block name; rows whose group cell is missing go nowhere. Each
// line of Expressions is "Name := expression" or "expression"; a line that is just a column name
// copies the column (kind, levels, label), any other line gives a numeric column (Size 15,
// Precision 8) named by Names (when given, one per line), else by the text before ":=" (else the
// line itself), labelled with the line. Failures raise Exception with the Portuguese messages
// "Não há expressões ou variáveis a serem copiadas", "Não há correspondência entre os nomes e as
// variáveis...", "Erro na Condição <c>\r<message>.", "Erro na Expressão <e>\r<message>.", or the
// evaluator's error for a value that is not a number. With a condition, the factor columns of
// each result keep only the levels their rows show, in order of first appearance.
std::unique_ptr<TqxDataSets> PrepareGroupedDataSets(const std::vector<std::string>& Expressions,
                                                     const std::vector<std::string>& GroupNames,
                                                     std::string_view Condition, const TqxDataSet& DataSet,
                                                     const std::vector<std::string>* Names,
                                                     TqxStoreValues StoreValues);

// When a split would split nothing (no group names, a blank condition) and every line is just the
// name of a column, each column named once: those columns' positions in DataSet, one per line.
// PrepareGroupedDataSets would then make one data set named DataSet's name + "_1", without a
// label, holding copies of exactly these columns and every row in order (none when DataSet has
// no rows), so an analysis that only reads its group may read DataSet's columns in place.
// Empty otherwise.
std::vector<int> UnsplitColumns(const TqxDataSet& DataSet, const std::vector<std::string>& Lines,
                                const std::vector<std::string>& GroupNames, std::string_view Condition);

// A new data set with DataSet's name (no label, no identifier) holding copies of the named
// columns (all when Columns is nullptr; an unknown name raises "Variável < name > Desconhecida")
// and, range after range (all rows when Ranges is nullptr; each range cut to 1..NRows, so
// overlapping ranges repeat rows), the rows that satisfy Condition (all when it is empty). With a
// condition the factor columns keep only the levels the kept rows show.
std::unique_ptr<TqxDataSet> FilterDataSet(const TqxDataSet& DataSet, const TListIndex* Ranges,
                                          std::string_view Condition, const std::vector<std::string>* Columns);

// Sorts the rows of DataSet in place on the named columns (TqxGeneral::SortRows, every key in
// Direction; rows equal on all keys do not keep their order). Nothing when Names is empty; an
// unknown name raises the data set's IndexCols error.
void SortDataSet(TqxDataSet& DataSet, const std::vector<std::string>& Names, TqxSortDirection Direction);
// A sorted Clone of DataSet named NewName (DataSet's name when NewName is empty).
std::unique_ptr<TqxDataSet> SortDataSet(const TqxDataSet& DataSet, const std::vector<std::string>& Names,
                                        TqxSortDirection Direction, std::string_view NewName);

// The blocks of a data set already sorted on the group columns; null blocks (a missing group cell)
// are left out. Without group columns one block of all rows (none for an empty data set). A group
// name that is no column gives nullptr. Block name: the group columns' level names joined by ".",
// or, at the first numeric group column, that column's name.
std::unique_ptr<TqxBlockList> FindBlocks(const TqxDataSet& DataSet, const std::vector<std::string>& GroupNames);

// The columns' positions in the order of Names (case ignored); 0 for a name that is no column.
std::unique_ptr<TqxLIVec> IndexByNames(const TqxDataSet& DataSet, const std::vector<std::string>& Names);

// Condition with each level name compared with a factor column (column, comparison, level) replaced
// by the level's 0-based code. Raises Exception "Operador <op> não é um operador lógico", "<col>
// não é do tipo fator" or "Valor < level > do fator não reconhecido", and the term parser's errors.
std::string ReplaceLevelNames(const TqxDataSet& DataSet, std::string_view Condition);

// The variable named as each column receives row Row's cell (a level code for factors).
void SetRowVariables(TqxTabVar& Table, const TqxDataSet& DataSet, int Row);

// Items separated by tab, line feed, carriage return, blank, '"', '(', ')', ',', '=' or '\': "a-b"
// gives (a, b) read in ascending order, a side that is not an integer standing for -1 ("-5" is
// (-1, 5), which filtering reads as rows 1 to 5); any other item is an integer n giving (n, n),
// else EConvertError.
std::unique_ptr<TListIndex> ParseRowRanges(std::string_view Text);

// Random samples of rows into a new data set (Name, Label, DataSet's IdentVar) of copies of the
// listed columns (1-based positions; outside 1..NCols raises), rows in source order named as the
// source rows when DataSet has an identifier. Each call draws from a new TqxShuffle generator.
// SampleByFraction takes each row when a uniform number is below Fraction; SampleBySize takes
// exactly min(N, NRows) rows by selection sampling (N below 0 counts as 0).
std::unique_ptr<TqxDataSet> SampleByFraction(const TqxDataSet& DataSet, std::string_view Name,
                                             std::string_view Label, const TqxLIVec& Columns, double Fraction);
std::unique_ptr<TqxDataSet> SampleBySize(const TqxDataSet& DataSet, std::string_view Name, std::string_view Label,
                                         const TqxLIVec& Columns, int N);

// 1-based position of the column named Text (case ignored), else of the first column whose label
// equals Text exactly; -1 when there is none.
int FindColumn(const TqxDataSet& DataSet, std::string_view Text);
