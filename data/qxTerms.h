#pragma once
// The terms of a linear model: TqxTerm carries, per term, its sums of squares for every response,
// degrees of freedom, random flag, error expression and the results of its F test; TqxTermList
// keeps them in model order under their names. Layout every routine relies on: the last entry is
// the total, the one before it the residual ("RESIDUO"), the entries before those the model terms.
// The number of responses is the length of the first term's SS.
//
// Error and test expressions are written over term names ("A.B", "(A.B + RESIDUO)/2") and
// evaluated with each name replaced by the term's internal name, the variable holding its mean
// square. The analysis-of-variance routines (ComputeVarianceComponents, WriteAnovaTable,
// MeanErrorVariance) live in qxTermsAnova.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qxExpressionParser.h"
#include "qxMatrix.h"   // SS holds a vector or a matrix by value of the variant
#include "qxVec.h"

class TqxTriangular;
class TqxDataSet;
class TqxBXML_Output;
class TqxTermList;

// A set of flags by 0-based index; an index beyond the size reads false.
using TBits = std::vector<bool>;
inline bool BitIsSet(const TBits& Bits, int Index) {
  return Index >= 0 && static_cast<std::size_t>(Index) < Bits.size() && Bits[static_cast<std::size_t>(Index)];
}

// The sums of squares of a term: one element per response, or the matrix of sums of squares and
// products (responses x responses).
using TqxTermSS = std::variant<std::unique_ptr<TqxDFVec>, std::unique_ptr<TqxMatrix>>;

// Base of the object the linear-model analyses hang on a term (TqxTerm::Extra).
class TqxTermExtra {
public:
  virtual ~TqxTermExtra() = default;
};

class TqxTerm {
public:
  TqxTerm();
  ~TqxTerm();
  TqxTerm(const TqxTerm&) = delete;
  TqxTerm& operator=(const TqxTerm&) = delete;

  TqxTermSS SS;
  bool Random = false;
  std::string InternalName;   // "_Term<n>_": the variable that holds the mean square
  std::string NumExpr;        // numerator of the F test (the term itself when empty)
  std::string DenExpr;        // denominator of the F test (the residual when empty)
  std::string EMS;            // expected mean square, "V(Erro)+...V(X)+...Q(Y)"
  double DF = 0.0;
  // One element per response. MS is filled by the analyses; the test routines create the others.
  std::unique_ptr<TqxDFVec> DenMS, NumMS, VarComp, MS, PValue, DenDF, NumDF, F;
  int FirstCol = 0;           // the term's block of columns in the design (the analyses')
  int LastCol = 0;
  bool Test = false;          // the term is to be tested; set when it enters a list
  TBits ExtraBits1;           // the analyses'
  TBits Factors;              // one flag per factor of the model that the term contains
  TBits ExtraBits2;           // the analyses'
  double Coef = 0.0;          // coefficient of the term's own variance component in its EMS
  std::unique_ptr<TqxTermExtra> Extra;

  // SS of response I (1-based): element I of the vector, or element (I, I) of the matrix;
  // ERangeError when there is no SS.
  double GetSS(int I) const;
  TqxDFVec* SSVector() const noexcept;   // nullptr when SS is not a vector
  TqxMatrix* SSMatrix() const noexcept;  // nullptr when SS is not a matrix
  void SetSS(TqxTermSS Obj);
  // Number of responses held in SS (vector length or matrix order); 0 without SS.
  int SSCount() const noexcept;
  // Random := some flag below the size of RandomFactors is set in RandomFactors and in Factors.
  void MarkRandom(const TBits& RandomFactors);
  // True when the seven result vectors exist.
  bool HasResults() const noexcept { return DenMS != nullptr; }
  // Creates the seven result vectors (N elements each) unless DenMS already exists.
  void EnsureResults(int N);
};

// Receives a finished analysis-of-variance table that the caller keeps (WriteAnovaTable with
// option 21). Whatever the caller needs besides (its object manager) it captures.
using TqxKeepTable = std::function<void(TqxTermList& List, std::unique_ptr<TqxDataSet> Table)>;

class TqxTermList {
public:
  TqxTermList();
  ~TqxTermList();
  TqxTermList(const TqxTermList&) = delete;
  TqxTermList& operator=(const TqxTermList&) = delete;

  // Triangular matrix of variance-component coefficients (ComputeVarianceComponents); owned.
  std::unique_ptr<TqxTriangular> CoefComp;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // Name of entry I (0-based); ERangeError outside the list.
  const std::string& Name(int I) const;
  // Position of the term named Name (case ignored), -1 when none.
  int IndexOf(std::string_view Name) const;

  // Appends Term under the upper-cased Name: Test true, InternalName "_Term<Count-1>_".
  TqxTerm& AddTerm(std::string_view Name, std::unique_ptr<TqxTerm> Term);
  // Inserts Term under Name (as given) at the 1-based Pos: Test true, InternalName "_Term<Pos-1>_";
  // the terms behind keep their internal names. ERangeError for Pos outside 1 .. Count + 1.
  TqxTerm& InsertTerm(int Pos, std::string_view Name, std::unique_ptr<TqxTerm> Term);
  // Every term's internal name becomes "_Term<its 0-based position>_".
  void RenumberTerms();
  // Removes and returns entry I (0-based).
  std::unique_ptr<TqxTerm> Extract(int I);
  // Frees CoefComp, the parser and every term.
  void Clear();

  TqxTerm& GetTerm(int I) const;   // 0-based; ERangeError outside the list
  // The term named Name (case ignored); ERangeError "Índice da lista fora dos limites (-1)"
  // when none.
  TqxTerm& TermByName(std::string_view Name) const;
  const std::string& InternalNameAt(int I) const;
  const std::string& InternalNameOf(std::string_view Name) const;
  int TermOrder(int I) const;                       // count of "." in the name, plus one
  std::vector<std::string> TermFactors(int I) const;   // the name's pieces split at "."

  // Number of responses: the length of the first term's SS (0 for an empty list).
  int ResponseCount() const;
  // Index of the residual (Count - 2) and of the total (Count - 1); ERangeError for a list
  // of fewer than two entries.
  int ResidualIndex() const;

  // Text := Expr with every identifier replaced by the internal name of the term of that name
  // (unknown names raise the lookup's ERangeError); Names := the identifiers, sorted, once each.
  // Scanning errors of the term expression parser pass on.
  void TranslateExpression(std::string_view Expr, std::vector<std::string>& Names, std::string& Text);
  // Per response, the mean square and Satterthwaite degrees of freedom of the error expression
  // Expr ("" = "RESIDUO"; "(X + Y)/n" divides the mean square by n). Terms' mean squares are
  // GetSS(r) / DF. Failures raise and leave ErrMS and ErrDF empty.
  void ErrorFromExpression(std::string_view Expr, std::unique_ptr<TqxDFVec>& ErrMS,
                           std::unique_ptr<TqxDFVec>& ErrDF);
  // F tests of the tested model terms from their NumExpr and DenExpr (the term's own name and
  // "RESIDUO" when empty); untested terms get MissValue in F and PValue. A quotient or degrees
  // of freedom that is not finite raises EMathError naming the term.
  void ComputeFTests();
  // (sum of MS(r))^2 / sum of (MS(r)^2 / DF) over the terms named in Names; MissValue when the
  // quotient is not finite.
  double SatterthwaiteDF(int R, const std::vector<std::string>& Names) const;

  // ---- Analysis of variance (qxTermsAnova.cpp) --------------------------------------------------
  // Expected mean squares, CoefComp, variance components and F tests with exact or synthesised
  // denominators of the model terms. NFactors: the number of factor flags compared between terms;
  // Responses: its length is the number of responses.
  void ComputeVarianceComponents(int NFactors, const TqxLIVec& Responses);
  // For each response the table "Quadro"; with option 20 the table, the auxiliary statistics
  // "Variavel" and the composition of the F tests written into Output; with option 21 the table
  // handed to KeepTable; with option 60 the expected mean squares and CoefComp written after the
  // last response. The overall mean of response r is element MeanOffset + r of Means.
  void WriteAnovaTable(const std::vector<std::string>& ResponseNames, int MeanOffset,
                       const TqxKeepTable& KeepTable, TqxBXML_Output& Output, const TBits& Options,
                       const TqxVec& Means);
  // Error variance and degrees of freedom for comparing the means of FactorName: the residual's
  // MS / n plus the variance components of the random interactions holding FactorName, each
  // divided by its cell replication. n is Replications(1, r + 1); ListedColumns nullptr for none.
  // A response whose replication or cell replication is 0 gets MissValue in both.
  void MeanErrorVariance(std::string_view FactorName, const TqxVec& Responses,
                         std::unique_ptr<TqxDFVec>& ErrVar, std::unique_ptr<TqxDFVec>& ErrDF,
                         const TqxDataSet& DataSet, const TqxMatrix& Replications,
                         const TqxLIVec* ListedColumns);

private:
  struct TEntry {
    std::string Name;
    std::unique_ptr<TqxTerm> Term;
  };
  const TEntry& Entry(int I) const;
  TExpressionParser& Parser();
  // The row of CoefComp nearest above row I (I - 1 down to 1) equal to row I in columns 1 .. I-1;
  // 0 when none.
  int FindExactDenominator(int I) const;
  // Coefficients c(1 .. I-1) of the rows above I whose combination matches row I.
  std::vector<double> SolveDenominatorCoefficients(int I) const;
  // n divided by the level count of each factor column of DataSet that is neither a factor of
  // TermName nor in ListedColumns; n itself without ListedColumns.
  static int CellReplication(std::string_view TermName, int N, const TqxDataSet& DataSet,
                             const TqxLIVec* ListedColumns);

  std::vector<TEntry> FItems;
  std::unique_ptr<TExpressionParser> FParser;
};

// The factors of a term name: its pieces split at "." ("A.B.C" gives A, B, C).
std::vector<std::string> TermNameFactors(std::string_view Name);

// True when every flag below N set in A is also set in B.
bool FactorsSubset(int N, const TBits& A, const TBits& B);
