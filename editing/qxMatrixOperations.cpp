/*
 * Runs one matrix or vector operation per call and returns its products as a list of named
 * results, each flagged for when it is to be listed. Most operations make a copy, let the
 * numerical routine overwrite it, give it the requested or a default name and pack it with
 * MatOpsResult. Unusable input ends in a notifier message or in an exception, depending on the
 * operation. Only ElementaryOperationStep carries a matrix from one call to the next, and the
 * caller holds it. The last functions are text helpers for the expression calculator.
 */
#include "qxMatrixOperations.h"

#include <algorithm>
#include <cmath>

#include "SysUtilsEx.h"
#include "qxContrasts.h"
#include "qxCorrelations.h"
#include "qxCrossProducts.h"
#include "qxDataSet.h"
#include "qxDiagonal.h"
#include "qxEigen.h"
#include "qxExceptions.h"
#include "qxGeneral.h"
#include "qxMatrixBuild.h"
#include "qxNotifier.h"
#include "qxNumText.h"
#include "qxSymmetric.h"
#include "qxTriangular.h"
#include "qxVars.h"
#include "qxVec.h"

namespace {

std::string MatOpsNameOr(const std::string& Name, const char* Default) { return Name.empty() ? Default : Name; }

// A general copy of any kind (a data set's copy is general too).
std::unique_ptr<TqxGeneral> MatOpsGeneralCopy(const TqxMatrix& A) {
  std::unique_ptr<TqxMatrix> C = A.Copy(mkGeneral);
  // C keeps ownership through the cast test, so the throw frees the copy. Only afterwards is the
  // object released and handed to the new pointer, which avoids two owners.
  auto* G = dynamic_cast<TqxGeneral*>(C.get());
  if (!G) throw Exception("Cópia geral da matriz " + NameInMessage(A.GetName()) + " não disponível");
  (void)C.release();
  return std::unique_ptr<TqxGeneral>(G);
}

TqxOpResult MatOpsResult(std::unique_ptr<TqxMatrix> M, TqxListMode List, bool Print = true) {
  TqxOpResult R;
  R.Obj = std::move(M);
  R.List = List;
  R.Print = Print;
  return R;
}

TqxOpResult MatOpsResult(std::unique_ptr<TqxDFVec> V, TqxListMode List) {
  TqxOpResult R;
  R.Obj = std::move(V);
  R.List = List;
  return R;
}

// Reading through the TqxVec base lets a vector of another kind become a TqxDFVec. The length is
// set first so that elements 1 to GetLen() exist when Set writes them.
std::unique_ptr<TqxDFVec> MatOpsDFCopy(const TqxVec& V) {
  auto C = TqxDFVec::CreateFromArray({});
  C->SetLen(V.GetLen());
  for (int i = 1; i <= V.GetLen(); ++i) C->Set(i, V.Get(i));
  C->Name = V.Name;
  return C;
}

}  // namespace

// ---- Elementary matrices and operations ---------------------------------------------------------

void ApplyElementaryOp(TqxMatrix& M, const TqxElementaryOp& Op) {
  // Type 1 ignores K and type 2 ignores J; a type other than 1 or 2 is taken as the addition.
  // OnRows chooses between rows and columns in all three.
  switch (Op.Type) {
    case 1: M.ElementaryExchange(Op.I, Op.J, Op.OnRows); break;
    case 2: M.ElementaryScale(Op.I, Op.OnRows, Op.K); break;
    default: M.ElementaryAdd(Op.I, Op.J, Op.OnRows, Op.K); break;
  }
}

TqxOpResults ElementaryMatrix(int Size, const TqxElementaryOp& Op, const std::string& ResName) {
  if (Size < 1) throw ERangeError("Tamanho inválido para a matriz elementar");
  // An elementary matrix is the identity with the operation applied once: size 3 and type 1 with I
  // = 1, J = 3 exchanges the first and third rows (or columns) of the identity.
  std::unique_ptr<TqxGeneral> M = MakeIdentity(Size);
  M->SetPrecision(5);
  M->SetColWidth(8);
  M->SetName(MatOpsNameOr(ResName, "NoName"));
  ApplyElementaryOp(*M, Op);
  static const char* const Types[] = {"I", "II", "III"};
  M->SetMLab(std::string("Matriz Elementar: Tipo ") + Types[std::clamp(Op.Type, 1, 3) - 1]);
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(M), TqxListMode::WhenAsked));
  return R;
}

TqxOpResults ElementaryOperationStep(std::unique_ptr<TqxMatrix>& Work, const TqxMatrix& Selected,
                                     const TqxElementaryOp& Op, const std::string& ResName) {
  // Work belongs to the caller and gathers the operations: the first call copies Selected, later
  // calls go on from the last state and no longer look at Selected. Resetting Work starts over.
  if (!Work) Work = MatOpsGeneralCopy(Selected);
  Work->SetName(MatOpsNameOr(ResName, "NoName"));
  ApplyElementaryOp(*Work, Op);
  TqxOpResults R;
  // The result is a separate copy, since the next step changes Work in place and would otherwise
  // alter a result already given out.
  R.push_back(MatOpsResult(MatOpsGeneralCopy(*Work), TqxListMode::WhenAsked));
  return R;
}

// ---- Sweep ----------------------------------------------------------------------------------------------

TqxOpResults SweepOperation(const TqxMatrix& A, const std::string& ColSeq, double Tol, bool ByStep,
                            const std::string& ResName) {
  // W is swept in place, one column after another, so each step starts from the outcome of the one
  // before, and A stays as it was. An index out of range is reported and skipped while the rest go
  // on.
  std::unique_ptr<TqxGeneral> W = MatOpsGeneralCopy(A);
  W->SetName(MatOpsNameOr(ResName, "S"));
  W->SetMLab("Matriz operada pelo Sweep");
  const std::unique_ptr<TqxLIVec> Seq = StrToIndexVec(ColSeq, W->GetNCols());
  TqxOpResults R;
  for (int s = 1; s <= Seq->GetLen(); ++s) {
    const int k = static_cast<int>(Seq->Get(s));
    if (k < 1 || k > W->GetNCols()) {
      GetNotifier().error("Índice de coluna fora da amplitude");
      continue;
    }
    W->Sweep(k, Tol);
    if (ByStep) {
      // The step is copied before the next Sweep overwrites W. Its name is the base plus the
      // column, so "S" at column 2 gives "S2".
      std::unique_ptr<TqxGeneral> Step = MatOpsGeneralCopy(*W);
      Step->SetName(W->GetName() + std::to_string(k));
      Step->SetMLab("Operação Sweep(" + W->GetName() + ", " + CrossProductColName(*W, k) + ")");
      R.push_back(MatOpsResult(std::move(Step), TqxListMode::Always));
    }
  }
  // Without ByStep only the final state is returned, and an empty sequence then gives the unswept
  // copy. With ByStep an empty sequence gives no result at all.
  if (!ByStep) R.push_back(MatOpsResult(std::move(W), TqxListMode::Always));
  return R;
}

// ---- Submatrices -------------------------------------------------------------------------------------------

namespace {

// The first character that is not a blank, '-' or a digit; 0 when there is none.
char MatOpsBadIndexChar(const std::string& Text) {
  for (char C : Text)
    if (C != ' ' && C != '-' && (C < '0' || C > '9')) return C;
  return 0;
}

}  // namespace

TqxOpResults SubMatrixOperation(const TqxMatrix& A, const std::string& RowText, const std::string& ColText,
                                const std::string& ResName) {
  if (const char C = MatOpsBadIndexChar(RowText)) {
    GetNotifier().info(std::string("Caractere inválido <") + C + "> no campo 'Indices das Linhas'.");
    return {};
  }
  if (const char C = MatOpsBadIndexChar(ColText)) {
    GetNotifier().info(std::string("Caractere inválido <") + C + "> no campo 'Indices das Colunas'");
    return {};
  }
  // A blank text stands for the full range: with 4 rows it becomes the indices 1 to 4.
  const bool RowsEmpty = TrimBlanks(RowText).empty();
  const bool ColsEmpty = TrimBlanks(ColText).empty();
  std::unique_ptr<TqxLIVec> Rows = RowsEmpty ? IndexSequence(1, A.GetNRows()) : StrToIndexVec(RowText, A.GetNRows());
  std::unique_ptr<TqxLIVec> Cols = ColsEmpty ? IndexSequence(1, A.GetNCols()) : StrToIndexVec(ColText, A.GetNCols());
  if (Cols->GetLen() == 0) {
    GetNotifier().info("Especificação inválida para índice de coluna");
    return {};
  }
  std::unique_ptr<TqxMatrix> S = A.SubMatrix(*Rows, *Cols);
  if (!S) {
    GetNotifier().info("Índice de linha ou de coluna fora da amplitude.");
    return {};
  }
  S->SetName(MatOpsNameOr(ResName, "NoName"));
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(S), TqxListMode::Always));
  return R;
}

// ---- Singular values, least squares, Pearce ------------------------------------------------------------------

TqxOpResults SVDOperation(const TqxMatrix& A, const std::string& UName, const std::string& DName,
                          const std::string& VName) {
  // U enters SVDecompose as a copy of A and comes back as the factor U, while D and V are created
  // by the routine, so A itself isn't touched.
  std::unique_ptr<TqxGeneral> U = MatOpsGeneralCopy(A);
  std::unique_ptr<TqxDiagonal> D;
  std::unique_ptr<TqxGeneral> V;
  int Rank = 0;
  std::int16_t Err = 0;
  SVDecompose(*U, D, V, Rank, Err, 1E-8);
  if (Err != 0 || !D || !V) {
    GetNotifier().error("Erro na decomposição podr valores singulares");
    return {};
  }
  U->SetPrecision(8);
  V->SetPrecision(8);
  U->SetName(MatOpsNameOr(UName, "U"));
  V->SetName(MatOpsNameOr(VName, "V"));
  D->SetName(MatOpsNameOr(DName, "D"));
  U->SetMLab("Fator U da decomposição A=UDV'");
  V->SetMLab("Fator V da decomposição A=UDV'");
  D->SetMLab("Fator D (valores singulares) da decomposição A=UDV'");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(U), TqxListMode::WhenAsked));
  R.push_back(MatOpsResult(std::move(V), TqxListMode::WhenAsked));
  R.push_back(MatOpsResult(std::move(D), TqxListMode::WhenAsked));
  return R;
}

TqxOpResults LeastSquaresOperation(const TqxMatrix& A, const TqxMatrix& B, const std::string& ResName) {
  std::unique_ptr<TqxGeneral> U = MatOpsGeneralCopy(A);
  // X goes in as the right-hand side B and comes out holding the solution. U goes in as A and is
  // returned as the routine leaves it, under the fixed name "U".
  std::unique_ptr<TqxGeneral> X = MatOpsGeneralCopy(B);
  std::int16_t Err = 0;
  SVDLeastSquares(*U, *X, Err);
  if (Err != 0) RaiseCodedError(Err);
  // Rows beyond the unknowns keep B's values: the solution is the leading NCols(A) rows.
  if (X->GetNRows() > A.GetNCols()) {
    // For A of 10 rows by 3 columns and B of 10 by 2, X is 10 by 2 here and is cut to its first 3
    // rows, one for each column of A. SubMatrix returns a base-class pointer, hence the second
    // general copy.
    auto Rows = IndexSequence(1, A.GetNCols());
    auto Cols = IndexSequence(1, X->GetNCols());
    std::unique_ptr<TqxMatrix> Sol = X->SubMatrix(*Rows, *Cols);
    X = MatOpsGeneralCopy(*Sol);
  }
  X->SetMLab("Solução De Mínimos Quadrados");
  X->SetName(MatOpsNameOr(ResName, "NoName"));
  U->SetName("U");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(U), TqxListMode::WhenAsked));
  R.push_back(MatOpsResult(std::move(X), TqxListMode::WhenAsked));
  return R;
}

TqxOpResults PearceOperation(const TqxMatrix& A, const std::string& ResName, TqxPearceFlags& Flags) {
  std::unique_ptr<TqxGeneral> ColRes, RowRes;
  bool Proportional = false, RowsEqual = false, ColsEqual = false;
  ComputePearceCondition(A, ColRes, RowRes, Proportional, RowsEqual, ColsEqual);
  Flags.ColsBalanced = ColsEqual;
  Flags.RowsBalanced = RowsEqual;
  Flags.Orthogonal = Proportional;
  ColRes->SetMLab("Condição de Pearce para Colunas");
  RowRes->SetMLab("Condição de Pearce para Linhas");
  for (TqxGeneral* M : {ColRes.get(), RowRes.get()}) {
    M->SetPrecision(6);
    M->SetColWidth(9);
  }
  // The default replaces only the base and the suffixes stay, so an empty ResName gives
  // "Pearce_Col" and "Pearce_Lin".
  const std::string Base = ResName.empty() ? "Pearce" : ResName;
  ColRes->SetName(Base + "_Col");
  RowRes->SetName(Base + "_Lin");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(ColRes), TqxListMode::WhenAsked));
  R.push_back(MatOpsResult(std::move(RowRes), TqxListMode::WhenAsked));
  return R;
}

// ---- Copies ----------------------------------------------------------------------------------------------------

TqxOpResults CopyMatrixOperation(const TqxMatrix& A, int Target, const std::string& ResName) {
  // Vandermonde and Toeplitz matrices have a pattern that arbitrary elements don't follow, so only
  // a source already of that kind is accepted for them.
  if (Target == mkVandermonde && A.GetKind() != mkVandermonde) {
    GetNotifier().info("Matriz de Origem deve ser do tipo Vandermonde");
    return {};
  }
  if (Target == mkToeplitz && A.GetKind() != mkToeplitz) {
    GetNotifier().info("Matriz de Origem deve ser do tipo Toeplitz");
    return {};
  }
  std::unique_ptr<TqxMatrix> C;
  if (Target == 6)
    C = ToDataSet(A);
  else
    C = A.Copy(Target);
  if (!C) throw Exception("Cópia da matriz " + NameInMessage(A.GetName()) + " para o tipo pedido não disponível");
  C->SetName(MatOpsNameOr(ResName, "NoName"));
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(C), TqxListMode::Always));
  return R;
}

TqxOpResults CopyVectorOperation(const TqxDFVec& V, const std::string& ResName) {
  std::unique_ptr<TqxDFVec> C = MatOpsDFCopy(V);
  C->Name = MatOpsNameOr(ResName, "V");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(C), TqxListMode::Always));
  return R;
}

TqxOpResults ColumnToVectorOperation(const TqxMatrix& A, int Col, const std::string& ResName) {
  if (Col < 1 || Col > A.GetNCols()) throw ERangeError("Índice de coluna fora da amplitude");
  std::unique_ptr<TqxDFVec> C = A.CopyCol(Col, false);
  C->Name = MatOpsNameOr(ResName, "V");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(C), TqxListMode::Always));
  return R;
}

TqxOpResults VectorToDiagonalOperation(const TqxDFVec& V, const std::string& ResName) {
  // MakeDiagonal takes ownership of the vector it gets, so it is given a copy and V stays with the
  // caller.
  std::unique_ptr<TqxDiagonal> D = MakeDiagonal(MatOpsDFCopy(V));
  D->SetName(MatOpsNameOr(ResName, "D"));
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(D), TqxListMode::Always));
  return R;
}

// ---- Sorting, correlations -----------------------------------------------------------------------------------------

std::string SortKeyText(const std::string& Column, bool Ascending) {
  // SortOperation and SortKeyWithDirection read this layout back: the first blank ends the column
  // name and the letter after "(" gives the direction.
  return Column + (Ascending ? " (A)" : " (D)");
}

std::string SortKeyWithDirection(const std::string& Key, bool Ascending) {
  std::string K = Key;
  // Only the letter after the first "(" changes: "Peso (A)" with Ascending false becomes "Peso
  // (D)". A key without "(" comes back as it was.
  const auto Open = K.find('(');
  if (Open != std::string::npos && Open + 1 < K.size()) K[Open + 1] = Ascending ? 'A' : 'D';
  return K;
}

TqxOpResults SortOperation(const TqxMatrix& A, const std::vector<std::string>& Keys, const std::string& ResName) {
  std::vector<std::string> Names;
  std::vector<std::int32_t> Dirs;
  // Names and Dirs grow in step, one entry per key, since the sort pairs them by position. "Peso
  // (D)" gives "Peso" and 0; "Idade (A)" gives "Idade" and 1. A key without a blank is taken whole
  // as the name, and without a "(" its direction is 0.
  for (const std::string& Key : Keys) {
    const auto Blank = Key.find(' ');
    Names.push_back(Key.substr(0, Blank));
    const auto Open = Key.find('(');
    Dirs.push_back(Open != std::string::npos && Open + 1 < Key.size() && Key[Open + 1] == 'A' ? 1 : 0);
  }
  std::unique_ptr<TqxGeneral> S = MatOpsGeneralCopy(A);
  if (!Names.empty()) {
    std::unique_ptr<TqxLIVec> Cols = S->IndexColsFromStrings(Names);
    std::unique_ptr<TqxLIVec> Directions = TqxLIVec::CreateFromArray(Dirs);
    S->SortRows(*Cols, *Directions);
  }
  S->SetName(MatOpsNameOr(ResName, "M_Ord"));
  S->SetMLab("Matriz Ordenada");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(S), TqxListMode::WhenAsked));
  return R;
}

TqxOpResults CorrelationOperation(const TqxMatrix& A, const std::vector<std::string>& Columns,
                                  const std::string& Weight, const std::string& ResName) {
  if (Columns.size() < 2) {
    GetNotifier().info("Devem ser selecionadas pelo menos duas colunas");
    return {};
  }
  // A blank weight means unweighted correlations. Otherwise it must name a column of A that isn't
  // among those correlated, and both comparisons ignore case.
  const bool HasWeight = !TrimBlanks(Weight).empty();
  if (HasWeight) {
    for (const std::string& C : Columns)
      if (SameTextFold(C, Weight)) {
        GetNotifier().info("Peso não pode estar entre as colunas selecionadas");
        return {};
      }
    bool Found = false;
    // A matrix without column names gives null here, so Found stays false and the weight is
    // refused.
    if (const auto* Names = A.GetColNames())
      for (const std::string& N : *Names) Found = Found || SameTextFold(N, Weight);
    if (!Found) {
      GetNotifier().info("Peso deve ser uma das colunas da matriz");
      return {};
    }
  }
  std::string Joined;
  // IndexCols takes a single text, so the columns A, B and C go in as "A,B,C"; the comma is put
  // before a name once Joined holds something.
  for (const std::string& C : Columns) Joined += (Joined.empty() ? "" : ",") + C;
  std::unique_ptr<TqxLIVec> Cols = A.IndexCols(Joined);
  std::unique_ptr<TqxGeneral> G = MatOpsGeneralCopy(A);
  std::unique_ptr<TqxGeneral> Stats;
  std::unique_ptr<TqxDataSet> Test;
  std::unique_ptr<TqxSymmetric> C = HasWeight ? WCorrelations(*G, *Cols, A.IndexByName(Weight), false, Stats, Test)
                                              : Correlations(*G, *Cols, false, Stats, Test);
  if (!C) throw Exception("Correlações não calculadas: poucas linhas na matriz " + NameInMessage(A.GetName()));
  C->SetPrecision(5);
  C->SetName(MatOpsNameOr(ResName, "MCor"));
  C->SetMLab("Matriz de correlações");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(C), TqxListMode::WhenAsked));
  return R;
}

// ---- Eigen, Gram-Schmidt, orthogonal polynomials ---------------------------------------------------------------------

TqxOpResults EigenOperation(const TqxMatrix& A, const std::string& ResName, const std::string& DName) {
  // The routine reads only the lower triangle: anything but a symmetric matrix would give the
  // eigenvalues of another matrix.
  bool Symmetric = A.GetNRows() == A.GetNCols();
  // The tolerance scales with the largest absolute element: a largest value of 200 allows a
  // difference of 2E-9 between A(i, j) and A(j, i). Since Symmetric stands in the outer loop
  // conditions, a non-square matrix skips both scans.
  double Largest = 0;
  for (int i = 1; Symmetric && i <= A.GetNRows(); ++i)
    for (int j = 1; j <= A.GetNCols(); ++j) Largest = std::max(Largest, std::fabs(A.Get(i, j)));
  // The pairs below the diagonal are enough, as each is compared with its mirror above. The test
  // is strict, so a zero matrix, whose tolerance is 0, passes.
  for (int i = 1; Symmetric && i <= A.GetNRows(); ++i)
    for (int j = 1; j < i; ++j)
      if (std::fabs(A.Get(i, j) - A.Get(j, i)) > 1E-11 * Largest) Symmetric = false;
  if (!Symmetric) {
    GetNotifier().info("A matriz deve ser simétrica");
    return {};
  }
  std::unique_ptr<TqxGeneral> V = MatOpsGeneralCopy(A);
  std::unique_ptr<TqxDiagonal> D;
  int Rank = 0;
  std::int16_t Err = 0;
  V->Eigen(D, true, Rank, true, 1E-10, Err);
  if (Err != 0 || !D) {
    GetNotifier().error("Erro no cálculo de autovalores e autovetores");
    return {};
  }
  V->SetName(MatOpsNameOr(ResName, "V"));
  V->SetMLab("Matriz dos Autovetores");
  D->SetName(MatOpsNameOr(DName, "D"));
  D->SetMLab("Matriz dos Autovalores");
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(V), TqxListMode::WhenAsked));
  R.push_back(MatOpsResult(std::move(D), TqxListMode::WhenAsked));
  return R;
}

TqxOpResults GramSchmidtOperation(const TqxTabVar& Table, const std::string& AName, const std::string& DName,
                                  const std::string& QName, const std::string& RName) {
  if (TrimBlanks(AName).empty()) {
    GetNotifier().error("Matriz A deve ser indicada");
    return {};
  }
  if (SameTextFold(AName, DName)) {
    GetNotifier().error("Peso não pode ser igual a " + AName);
    return {};
  }
  // W stays null when no weight is named, and that picks the unweighted routine below. It borrows
  // the matrix from the table and mustn't be freed here. A name not found, a variable of another
  // type and a matrix that isn't diagonal all end in the same message.
  const TqxMatrix* W = nullptr;
  if (!TrimBlanks(DName).empty()) {
    int Index = -1;
    TqxVariable* DV = Table.Find(DName, Index) ? Table.GetVar(Index) : nullptr;
    if (DV && DV->Kind() == vtMatrix) W = DV->AsMatrix();
    if (!W || W->GetKind() != mkDiagonal) {
      GetNotifier().error("Peso deve ser uma matriz diagonal da lista de matrizes");
      return {};
    }
  }
  const TqxMatrix* A = Table.VarByName(AName).AsMatrix();
  if (A->GetKind() != mkGeneral) {
    GetNotifier().info("Matriz para fatoração deve ser geral");
    return {};
  }
  std::unique_ptr<TqxGeneral> Q = MatOpsGeneralCopy(*A);
  std::unique_ptr<TqxTriangular> R;
  std::int16_t Err = 0;
  if (W)
    Q->WGramSchmidtDecomp(*W, R, Err);
  else
    Q->GramSchmidtDecomp(R, Err);
  // A missing R without an error code is raised as 503, so the lines below can rely on R being
  // there.
  if (Err != 0 || !R) RaiseCodedError(Err != 0 ? Err : 503);
  Q->SetName(MatOpsNameOr(QName, "Q"));
  Q->SetMLab("Matriz Q (ortogonal) da decomposição A=QR");
  R->SetName(MatOpsNameOr(RName, "R"));
  R->SetMLab("Fator Triangular R da decomposição A=QR");
  TqxOpResults Res;
  Res.push_back(MatOpsResult(std::move(Q), TqxListMode::WhenAsked));
  Res.push_back(MatOpsResult(std::move(R), TqxListMode::WhenAsked));
  return Res;
}

TqxOpResults OrthoPolyOperation(const TqxTabVar& Table, const std::string& XName, const std::string& WName,
                                int MaxDegree, const std::string& ResName) {
  if (TrimBlanks(XName).empty()) {
    GetNotifier().info("Campo <Seleção> obrigatório.");
    return {};
  }
  const TqxDFVec* W = nullptr;
  if (!TrimBlanks(WName).empty()) {
    int Index = -1;
    TqxVariable* WV = Table.Find(WName, Index) ? Table.GetVar(Index) : nullptr;
    if (!WV || WV->Kind() != vtVector) {
      GetNotifier().info("Peso deve ser um vetor da lista");
      return {};
    }
    W = WV->AsVector();
  }
  const TqxDFVec* X = Table.VarByName(XName).AsVector();
  // Zero or a negative MaxDegree asks for the highest degree, one less than the number of values:
  // 5 values give degree 4.
  const int Degree = MaxDegree > 0 ? MaxDegree : X->GetLen() - 1;
  std::unique_ptr<TqxGeneral> P = W ? MakeWOrthoPolyContrasts(*X, *W, Degree) : MakeOrthoPolyContrasts(*X, Degree);
  P->SetPrecision(5);
  P->SetName(MatOpsNameOr(ResName, "P"));
  TqxOpResults R;
  R.push_back(MatOpsResult(std::move(P), TqxListMode::Always));
  return R;
}

// ---- Expression calculator -----------------------------------------------------------------------------------------------

void SplitAssignment(const std::string& Text, std::string& ResultName, std::string& ExpressionText) {
  // Blanks and tabs are dropped everywhere, not just at the ends, so "C := A * B" gives "C" and
  // "A*B".
  std::string T;
  for (char C : Text)
    if (C != ' ' && C != '\t') T += C;
  // The first ":=" splits the text and a later one stays in the expression. Without one the
  // exception leaves both outputs unchanged; ":=A" passes and gives an empty result name.
  const auto At = T.find(":=");
  if (At == std::string::npos)
    throw Exception("Especifique uma expressão do tipo  #13 Nome_Res := Expressão ==> Ex: C := A*B ");
  ResultName = T.substr(0, At);
  ExpressionText = T.substr(At + 2);
}

bool MakeFreeResultName(std::string& ResultName, const TqxTabVar& Table, const std::vector<std::string>& Taken) {
  // Numbers are added to Base, not to the last try, and i runs on from the table search into the
  // Taken search. With "C" and "C1" in the table and "C2" in Taken, the name goes C, C1, C2, C3,
  // and true tells the caller it was replaced.
  const std::string Base = ResultName;
  int i = 1;
  int Index = -1;
  bool Changed = false;
  while (Table.Find(ResultName, Index)) {
    ResultName = Base + std::to_string(i++);
    Changed = true;
  }
  auto InList = [&] {
    return std::any_of(Taken.begin(), Taken.end(), [&](const std::string& N) { return SameTextFold(N, ResultName); });
  };
  while (InList()) {
    ResultName = Base + std::to_string(i++);
    Changed = true;
  }
  return Changed;
}

const std::vector<std::string>& CalculatorOperators() {
  // Each entry is a blank, the operator padded to two places, a blank and its description.
  // OperatorInsertText cuts by these positions, so a new entry must keep them.
  static const std::vector<std::string> L = {
      " -  Subtração",         " #  Produto por elemento", " ## Potência por elemento", " &  E lógico",
      " () Parênteses",        " *  Produto",              " ** Potência",              " /  Divisão",
      " // Concatenação de linhas", " := Atribuição",      " @  Produto direto",        " @/ Produto direto horizontal",
      " ^= Diferente",         " |  Ou lógico",            " || Concatenação de colunas", " +  Soma",
      " <  Menor que",         " <= Menor ou igual",       " <> Elemento mínimo",       " =  Igual",
      " >  Maior que",         " >< Elemento máximo",      " >= Maior ou igual"};
  return L;
}

const std::vector<std::string>& CalculatorFunctions() {
  // The list is built at the first call and shared by later ones. The parentheses are added here,
  // so names go into the array without them.
  static const std::vector<std::string> L = [] {
    const char* const Names[] = {
        "AAt",   "ABS",    "ABSNORM", "ACUM",  "ALGUM",   "ALOC",  "ANG",    "APROXIMA", "ARCCOS", "ARCSEN",
        "ARCTAN", "AtA",   "CEIL",    "CHOL",  "CMEDIA",  "CONTROLE", "COS", "COSH",     "DIAGVEC", "ECHELON",
        "ENORM", "EXP",    "EXPER",   "FLOOR", "FRAC",    "G2INV", "GINV",   "GS",       "HELMERT", "HERMITE",
        "HILBERT", "HPROJ", "I",      "IND",   "INT",     "INV",   "LGAMA",  "LN",       "LOG",    "MAX",
        "MEDIA", "MGS",    "MIN",     "PERFIL", "POLORT", "POSTO", "POSTOEMP", "QNORM",  "QPROJ",  "QSORT",
        "RAIZ",  "SEN",    "SENH",    "SOMA",  "SQUAD",   "T",     "TAN",    "TANH",     "TODOS",  "TRACO",
        "TRIGAMA", "VALUNIF", "VECDIAG", "VNORM"};
    std::vector<std::string> V;
    for (const char* N : Names) V.push_back(std::string(N) + "()");
    return V;
  }();
  return L;
}

std::string OperatorInsertText(const std::string& Entry) {
  std::string T;
  // The start is limited to the entry's size because substr throws past the end; an empty entry
  // thus gives an empty text. " @/ Produto direto horizontal" gives "@/" and " *  Produto" gives
  // "*".
  for (char C : Entry.substr(std::min<std::size_t>(1, Entry.size()), 2))
    if (C != ' ') T += C;
  return T;
}

std::string CalculatorNumberText(double Value) { return FormatFloat(Value, 15, 0); }
