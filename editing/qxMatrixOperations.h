#pragma once
// The work of the matrix-operation dialogs, with no user interface: each operation takes its
// operands (borrowed, never changed) and options, and hands back new result objects together
// with what the dialog does with each (print it, list it always or only when asked). Refusals
// and index errors are told through GetNotifier() with the user's Portuguese texts; an
// operation that is refused returns no result. Errors of the numeric routines (coded errors,
// an unknown column name) raise as those routines do.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class TqxDFVec;
class TqxMatrix;
class TqxTabVar;

// A result object, owned until the dialog hands it to its list (same type as the dialogs' list
// entries).
using TqxMatrixOpObject = std::variant<std::unique_ptr<TqxMatrix>, std::unique_ptr<TqxDFVec>>;

enum class TqxListMode : std::uint8_t { Never, WhenAsked, Always };

struct TqxOpResult {
  TqxMatrixOpObject Obj;
  bool Print = true;                          // into the text window when "Visualiza" is checked
  TqxListMode List = TqxListMode::WhenAsked;  // "Insere Lista" decides WhenAsked
};
using TqxOpResults = std::vector<TqxOpResult>;

// ---- Elementary matrices and operations -----------------------------------------------------
// Type 1: exchange I and J; 2: multiply I by K; 3: I := I + K x J. OnRows: rows, else columns.
struct TqxElementaryOp {
  int Type = 1;
  bool OnRows = true;
  int I = 1;
  int J = 2;
  double K = 2;
};
// Applies Op to M (an index outside M raises ERangeError).
void ApplyElementaryOp(TqxMatrix& M, const TqxElementaryOp& Op);
// The identity of order Size changed by Op: named ResName or "NoName", labelled
// "Matriz Elementar: Tipo " + "I", "II" or "III", precision 5, width 8. Listed when asked.
TqxOpResults ElementaryMatrix(int Size, const TqxElementaryOp& Op, const std::string& ResName);
// One step of the accumulating operations: Work is made a general copy of Selected when empty,
// takes the name ResName or "NoName" and is changed by Op. The result is a snapshot of Work
// (printed, listed when asked); Work stays the caller's.
TqxOpResults ElementaryOperationStep(std::unique_ptr<TqxMatrix>& Work, const TqxMatrix& Selected,
                                     const TqxElementaryOp& Op, const std::string& ResName);

// ---- Sweep ---------------------------------------------------------------------------------------
// A general copy of A named ResName or "S", labelled "Matriz operada pelo Sweep", swept on the
// columns of ColSeq (StrToIndexVec, a range longer than NCols refused) with tolerance Tol; an index outside 1..NCols is told
// ("Índice de coluna fora da amplitude") and skipped. ByStep: after each sweep a snapshot named
// name + k, labelled "Operação Sweep(" + name + ", " + column name + ")", listed always, and no
// final matrix; otherwise the final matrix, listed always.
TqxOpResults SweepOperation(const TqxMatrix& A, const std::string& ColSeq, double Tol, bool ByStep,
                            const std::string& ResName);

// ---- Submatrices -----------------------------------------------------------------------------------
// Rows and columns of A listed in RowText and ColText (blanks, '-' and digits only; empty: all;
// a range longer than A's rows or columns refused as StrToIndexVec refuses it); a new general
// matrix named ResName or "NoName", listed always.
TqxOpResults SubMatrixOperation(const TqxMatrix& A, const std::string& RowText, const std::string& ColText,
                                const std::string& ResName);

// ---- Singular values, least squares, Pearce condition ---------------------------------------------
// U, V, D of a general copy of A (tolerance 1E-8), in this order, listed when asked.
TqxOpResults SVDOperation(const TqxMatrix& A, const std::string& UName, const std::string& DName,
                          const std::string& VName);
// U and X of the least-squares solution of A X = B, listed when asked.
TqxOpResults LeastSquaresOperation(const TqxMatrix& A, const TqxMatrix& B, const std::string& ResName);
// The column and row condition matrices; the three flags as the check boxes show them.
struct TqxPearceFlags {
  bool ColsBalanced = false;
  bool RowsBalanced = false;
  bool Orthogonal = false;
};
TqxOpResults PearceOperation(const TqxMatrix& A, const std::string& ResName, TqxPearceFlags& Flags);

// ---- Copies -----------------------------------------------------------------------------------------
// Target 0..5: the matrix kinds (0 general, 1 symmetric, 2 diagonal, 3 triangular, 4 Vandermonde,
// 5 Toeplitz); 6 a data set. Named ResName or "NoName", listed always.
TqxOpResults CopyMatrixOperation(const TqxMatrix& A, int Target, const std::string& ResName);
TqxOpResults CopyVectorOperation(const TqxDFVec& V, const std::string& ResName);   // "V"
// Column Col (1-based) without its missing values; "V".
TqxOpResults ColumnToVectorOperation(const TqxMatrix& A, int Col, const std::string& ResName);
TqxOpResults VectorToDiagonalOperation(const TqxDFVec& V, const std::string& ResName);   // "D"

// ---- Sorting, correlations ------------------------------------------------------------------------
// Keys "name (A)" or "name (D)"; "M_Ord", label "Matriz Ordenada", listed when asked.
TqxOpResults SortOperation(const TqxMatrix& A, const std::vector<std::string>& Keys, const std::string& ResName);
// The key text for a column and direction, and the same key with its direction letter rewritten.
std::string SortKeyText(const std::string& Column, bool Ascending);
std::string SortKeyWithDirection(const std::string& Key, bool Ascending);
// Correlations of the Columns of A, weighted by the column Weight when it is not empty; "MCor",
// label "Matriz de correlações", precision 5, listed when asked.
TqxOpResults CorrelationOperation(const TqxMatrix& A, const std::vector<std::string>& Columns,
                                  const std::string& Weight, const std::string& ResName);

// ---- Eigen, Gram-Schmidt, orthogonal polynomials ----------------------------------------------------
// A symmetric A (within 1E-11 of its largest absolute element): V (ResName or "V") and D (DName
// or "D"), descending, listed when asked.
TqxOpResults EigenOperation(const TqxMatrix& A, const std::string& ResName, const std::string& DName);
// A and the optional weight D are looked up in Table by name; Q and R listed when asked.
TqxOpResults GramSchmidtOperation(const TqxTabVar& Table, const std::string& AName, const std::string& DName,
                                  const std::string& QName, const std::string& RName);
// X and the optional weight looked up in Table; degree MaxDegree when above 0, else Len(X) - 1;
// precision 5, "P", listed always.
TqxOpResults OrthoPolyOperation(const TqxTabVar& Table, const std::string& XName, const std::string& WName,
                                int MaxDegree, const std::string& ResName);

// ---- Expression calculator ----------------------------------------------------------------------------
// The text without blanks and tabs split at ":="; no ":=" raises Exception with the calculator's
// message.
void SplitAssignment(const std::string& Text, std::string& ResultName, std::string& ExpressionText);
// ResultName made free of the table's names and then of the names in Taken (the list entries),
// adding 1, 2, ... to the typed base; true when it had to change.
bool MakeFreeResultName(std::string& ResultName, const TqxTabVar& Table, const std::vector<std::string>& Taken);
// The calculator's operator and function lists, sorted as shown.
const std::vector<std::string>& CalculatorOperators();
const std::vector<std::string>& CalculatorFunctions();
// What a double click on an operator entry appends: the characters after the first, blanks out.
std::string OperatorInsertText(const std::string& Entry);
// The number's text as the calculator shows it (15 significant digits).
std::string CalculatorNumberText(double Value);
