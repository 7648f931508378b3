/*
 * Keeps the ordered terms of an analysis of variance, with the residual next to last and the total
 * last, and computes error terms and F tests from them for each response. Expressions written with
 * term names are rewritten with internal names and evaluated over variables that hold the mean
 * squares of one response at a time. Internal names are tied to list positions, so RenumberTerms
 * has to follow an insertion or extraction before expressions are used. The F tests also need each
 * term's MS vector, which the degrees of freedom are computed from.
 */
#include "qxTerms.h"

#include <cmath>

#include "SysUtilsEx.h"
#include "qxAvaliator.h"
#include "qxConstTypes.h"
#include "qxExceptions.h"
#include "qxFuncoesDeEscalares.h"
#include "qxFuncoesDeProbabilidade.h"
#include "qxGlib.h"
#include "qxMatrix.h"
#include "qxTriangular.h"
#include "qxVec.h"

namespace {

// The closing underscore keeps one name from being part of another: "_Term1_" does not occur in
// "_Term10_". ErrorFromExpression relies on this when it searches for names as substrings.
std::string InternalNameFor(int Index) { return "_Term" + std::to_string(Index) + "_"; }

[[noreturn]] void RaiseListIndex(int I) {
  throw ERangeError("Índice da lista fora dos limites (" + std::to_string(I) + ")");
}

std::string UpperAscii(std::string_view Text) {
  std::string S(Text);
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

// The number an evaluation gave; an operation's failure raises its coded error.
double EvaluateNumber(TAvaliator& Ev) {
  TEvalResult& R = Ev.Evaluate();
  if (R.Kind() == 3) RaiseCodedError(R.ErrorCode(), "Erro na avaliação da expressão");
  return R.AsFloat();
}

// An evaluator whose own table holds one numeric variable per term except the total, named by
// the term's internal name; Slots receives each variable's position (model terms and residual).
std::unique_ptr<TAvaliator> TermEvaluator(const TqxTermList& List, std::vector<int>& Slots) {
  auto Ev = std::make_unique<TAvaliator>();
  Slots.clear();
  for (int i = 0; i < List.Count() - 1; ++i) {
    const int Slot = Ev->GetTabVar()->AddNumeric(List.InternalNameAt(i), 0.0);
    // Two terms under one internal name (an insertion not yet renumbered) would make the table
    // rename one of them, and expressions would silently read the wrong mean square.
    if (Ev->GetTabVar()->VarByIndex(Slot).Name != List.InternalNameAt(i))
      throw Exception("Nome interno de termo repetido: " + List.InternalNameAt(i));
    Slots.push_back(Slot);
  }
  return Ev;
}

// Sets every term variable to the term's mean square of response R, GetSS(R) / DF.
void LoadMeanSquares(const TqxTermList& List, TAvaliator& Ev, const std::vector<int>& Slots, int R) {
  // Slots was filled in list order, so k is both the slot number and the term index.
  for (std::size_t k = 0; k < Slots.size(); ++k) {
    const TqxTerm& T = List.GetTerm(static_cast<int>(k));
    // The mean square is worked out from SS and DF here, while SatterthwaiteDF reads the stored
    // T.MS. The two have to agree for a test to be consistent.
    Ev.GetTabVar()->SetNumericAt(Slots[k], ScalarDiv(T.GetSS(R), T.DF));
  }
}

[[noreturn]] void RaiseArithmetic(const std::string& What, std::string_view Name) {
  throw EMathError("Erro aritmético " + What + " < " + std::string(Name) + " >");
}

}  // namespace

// ---- TqxTerm ----------------------------------------------------------------------------------------

TqxTerm::TqxTerm() = default;
TqxTerm::~TqxTerm() = default;

TqxDFVec* TqxTerm::SSVector() const noexcept {
  // Gives null when SS holds the other alternative, which lets callers try the vector first and
  // the matrix next.
  const auto* V = std::get_if<std::unique_ptr<TqxDFVec>>(&SS);
  return V ? V->get() : nullptr;
}

TqxMatrix* TqxTerm::SSMatrix() const noexcept {
  const auto* M = std::get_if<std::unique_ptr<TqxMatrix>>(&SS);
  return M ? M->get() : nullptr;
}

double TqxTerm::GetSS(int I) const {
  if (const TqxDFVec* V = SSVector()) return V->Get(I);
  if (const TqxMatrix* M = SSMatrix()) return M->Get(I, I);
  throw ERangeError("Termo sem somas de quadrados");
}

// The term takes ownership, and the object it held before is released.
void TqxTerm::SetSS(TqxTermSS Obj) { SS = std::move(Obj); }

int TqxTerm::SSCount() const noexcept {
  if (const TqxDFVec* V = SSVector()) return V->GetLen();
  if (const TqxMatrix* M = SSMatrix()) return M->GetNRows();
  return 0;
}

void TqxTerm::MarkRandom(const TBits& RandomFactors) {
  // One shared factor is enough: with factor 1 random, a term over factors 0 and 1 becomes random.
  // Bits past the end of Factors count as not set, and an earlier mark is always recomputed.
  Random = false;
  for (std::size_t i = 0; i < RandomFactors.size(); ++i)
    if (RandomFactors[i] && i < Factors.size() && Factors[i]) {
      Random = true;
      return;
    }
}

void TqxTerm::EnsureResults(int N) {
  // DenMS stands for all seven vectors, which are created together. Once they exist, a later call
  // keeps them with their length, whatever N it passes.
  if (DenMS) return;
  DenMS = TqxDFVec::Create(N);
  NumMS = TqxDFVec::Create(N);
  PValue = TqxDFVec::Create(N);
  VarComp = TqxDFVec::Create(N);
  DenDF = TqxDFVec::Create(N);
  NumDF = TqxDFVec::Create(N);
  F = TqxDFVec::Create(N);
}

bool FactorsSubset(int N, const TBits& A, const TBits& B) {
  // Only the first N bits count. {0} is a subset of {0, 2}, {0, 1} is not, and an empty A is a
  // subset of any B.
  for (int i = 0; i < N; ++i)
    if (BitIsSet(A, i) && !BitIsSet(B, i)) return false;
  return true;
}

// ---- TqxTermList: the list ----------------------------------------------------------------------

TqxTermList::TqxTermList() = default;
TqxTermList::~TqxTermList() = default;

const TqxTermList::TEntry& TqxTermList::Entry(int I) const {
  // The range check behind GetTerm, Name and the lookups by name. An unknown name arrives here as
  // -1 from IndexOf and raises the same error.
  if (I < 0 || I >= Count()) RaiseListIndex(I);
  return FItems[static_cast<std::size_t>(I)];
}

const std::string& TqxTermList::Name(int I) const { return Entry(I).Name; }

int TqxTermList::IndexOf(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextFold(FItems[static_cast<std::size_t>(i)].Name, Name)) return i;
  return -1;
}

TqxTerm& TqxTermList::AddTerm(std::string_view Name, std::unique_ptr<TqxTerm> Term) {
  if (!Term) throw EInvalidParam("Termo inexistente");
  Term->Test = true;
  // Count() is read before the push, so the name carries the position the term is about to take.
  // Test and InternalName of the incoming term are overwritten.
  Term->InternalName = InternalNameFor(Count());
  FItems.push_back({UpperAscii(Name), std::move(Term)});
  // The entry holds the term by pointer, so this reference stays valid when the list grows, until
  // the term is extracted or cleared.
  return *FItems.back().Term;
}

TqxTerm& TqxTermList::InsertTerm(int Pos, std::string_view Name, std::unique_ptr<TqxTerm> Term) {
  if (!Term) throw EInvalidParam("Termo inexistente");
  // Pos counts from 1, and Count() + 1 appends. The error reports the position counted from 0.
  if (Pos < 1 || Pos > Count() + 1) RaiseListIndex(Pos - 1);
  Term->Test = true;
  // Later terms keep their old internal names. Inserting at Pos 2 gives the new term "_Term1_",
  // which the term pushed to index 2 still carries, so TermEvaluator refuses the list until
  // RenumberTerms runs.
  Term->InternalName = InternalNameFor(Pos - 1);
  auto It = FItems.insert(FItems.begin() + (Pos - 1), TEntry{std::string(Name), std::move(Term)});
  return *It->Term;
}

void TqxTermList::RenumberTerms() {
  // Needed after Extract as well: taking index 0 out of three terms leaves "_Term1_" and
  // "_Term2_", and a following AddTerm would hand out "_Term2_" again.
  for (int i = 0; i < Count(); ++i) FItems[static_cast<std::size_t>(i)].Term->InternalName = InternalNameFor(i);
}

std::unique_ptr<TqxTerm> TqxTermList::Extract(int I) {
  // Called for its range check alone, before anything is moved. The caller then owns the term, and
  // the remaining terms keep their internal names.
  Entry(I);
  std::unique_ptr<TqxTerm> T = std::move(FItems[static_cast<std::size_t>(I)].Term);
  FItems.erase(FItems.begin() + I);
  return T;
}

void TqxTermList::Clear() {
  CoefComp.reset();
  // Parser() builds a new one at the next use.
  FParser.reset();
  FItems.clear();
}

TqxTerm& TqxTermList::GetTerm(int I) const { return *Entry(I).Term; }

TqxTerm& TqxTermList::TermByName(std::string_view Name) const { return GetTerm(IndexOf(Name)); }

const std::string& TqxTermList::InternalNameAt(int I) const { return GetTerm(I).InternalName; }

const std::string& TqxTermList::InternalNameOf(std::string_view Name) const { return TermByName(Name).InternalName; }

int TqxTermList::TermOrder(int I) const {
  // Counts factors by the dots between them: "A" has order 1 and "A.B.C" order 3.
  int N = 1;
  for (char C : Name(I))
    if (C == '.') ++N;
  return N;
}

std::vector<std::string> TqxTermList::TermFactors(int I) const { return TermNameFactors(Name(I)); }

std::vector<std::string> TermNameFactors(std::string_view Name) {
  // Starts with one empty piece, so the number of pieces equals TermOrder. "A.B" gives "A" and
  // "B", an empty name gives one empty piece, and a dot at either end gives an empty piece there.
  std::vector<std::string> Pieces(1);
  for (char C : Name) {
    if (C == '.')
      Pieces.emplace_back();
    else
      Pieces.back() += C;
  }
  return Pieces;
}

// The first term speaks for the whole list, so all terms are expected to hold the same number of
// responses.
int TqxTermList::ResponseCount() const { return Count() == 0 ? 0 : GetTerm(0).SSCount(); }

int TqxTermList::ResidualIndex() const {
  // The residual's index is also the number of model terms, which is how ComputeFTests uses it.
  if (Count() < 2) throw ERangeError("Lista de termos sem resíduo e total");
  return Count() - 2;
}

TExpressionParser& TqxTermList::Parser() {
  if (!FParser) {
    FParser = std::make_unique<TExpressionParser>();
    FParser->Operators = {"+", "-", "*", "/"};
  }
  return *FParser;
}

// ---- Expressions over terms -----------------------------------------------------------------------

void TqxTermList::TranslateExpression(std::string_view Expr, std::vector<std::string>& Names, std::string& Text) {
  TExpressionParser& P = Parser();
  P.Lines = {std::string(Expr)};
  P.Parse();
  for (int i = 0; i < P.TokenCount(); ++i) {
    TToken& T = P.GetTokenAt(i);
    // A name that is not in the list raises a range error here, before anything is evaluated.
    if (T.Kind == tkIdentifier) P.ReplaceToken(i, InternalNameOf(T.Text), tkIdentifier);
  }
  Names = P.Identifiers();
  Text = P.GetText();
  // The parser ends each line with its line-end character; the evaluator wants the bare text.
  while (!Text.empty() && Text.back() == '\0') Text.pop_back();
}

void TqxTermList::ErrorFromExpression(std::string_view Expr, std::unique_ptr<TqxDFVec>& ErrMS,
                                      std::unique_ptr<TqxDFVec>& ErrDF) {
  // Both results are emptied first and handed over only after the last response succeeded, so an
  // error on the way leaves them null rather than half filled.
  ErrMS.reset();
  ErrDF.reset();
  const std::string Original = Expr.empty() ? std::string("RESIDUO") : std::string(Expr);
  std::string Inner = Original;
  int Divisor = 1;
  // For "(A+B)/2", Inner becomes "A+B" and Divisor 2. The evaluator sees only the sum; the
  // division is applied to the finished total.
  if (const std::size_t Slash = Original.find('/'); Slash != std::string::npos) {
    const std::string Left = Original.substr(0, Slash);
    const std::string Right = Original.substr(Slash + 1);
    const std::size_t Open = Left.find('(');
    const std::size_t Close = Left.rfind(')');
    Inner = (Open == std::string::npos || Close == std::string::npos || Close < Open)
                ? std::string()
                : Left.substr(Open + 1, Close - Open - 1);
    Divisor = CopyToIntDef(Right, 1, static_cast<int>(Right.size()), 1, true);
  }

  const int N = ResponseCount();
  auto MS = TqxDFVec::Create(N);
  auto DF = TqxDFVec::Create(N);
  std::vector<int> Slots;
  std::unique_ptr<TAvaliator> Ev = TermEvaluator(*this, Slots);
  std::vector<std::string> Names;
  std::string Text;
  TranslateExpression(Inner, Names, Text);
  Ev->SetExpression(Text);

  // The parts of the sum, each with the term whose degrees of freedom it carries.
  std::vector<std::string> Parts;
  {
    std::size_t From = 0;
    for (;;) {
      // Splits at each plus sign alone, so a product such as "2*_Term1_" stays one part and is
      // weighted as a whole.
      const std::size_t Plus = Text.find('+', From);
      Parts.push_back(Text.substr(From, Plus == std::string::npos ? std::string::npos : Plus - From));
      if (Plus == std::string::npos) break;
      From = Plus + 1;
    }
  }
  std::vector<int> PartTerm;
  // A part that names no term takes over the term of the part before it, or the residual when it
  // is the first.
  int Previous = ResidualIndex();
  for (const std::string& Part : Parts) {
    // The search follows list order, so a part naming several terms gets the one with the lowest
    // index. The total is left out.
    for (int k = 0; k < Count() - 1; ++k)
      if (Part.find(InternalNameAt(k)) != std::string::npos) {
        Previous = k;
        break;
      }
    PartTerm.push_back(Previous);
  }

  for (int r = 1; r <= N; ++r) {
    LoadMeanSquares(*this, *Ev, Slots, r);
    long double Sum = 0.0L;
    long double Denom = 0.0L;
    for (std::size_t p = 0; p < Parts.size(); ++p) {
      Ev->SetExpression(Parts[p]);
      const long double V = EvaluateNumber(*Ev);
      Sum += V;
      // Satterthwaite's approximation: the squared sum over the sum of each squared part divided
      // by its degrees of freedom. Parts 10 with 5 and 20 with 20 give Denom 20 + 20 = 40 and 900
      // / 40 = 22.5 degrees of freedom; with Divisor 2 the mean square is 15.
      Denom += V * V / GetTerm(PartTerm[p]).DF;
    }
    const double M = static_cast<double>(Sum / Divisor);
    // Divisor is left out because a common factor cancels between the squared sum and Denom.
    const double D = static_cast<double>(Sum * Sum / Denom);
    // Parts that are all zero give 0 / 0 here and end in this error.
    if (!std::isfinite(M) || !std::isfinite(D)) RaiseArithmetic("no cálculo do erro", Original);
    MS->Set(r, M);
    DF->Set(r, D);
  }
  ErrMS = std::move(MS);
  ErrDF = std::move(DF);
}

double TqxTermList::SatterthwaiteDF(int R, const std::vector<std::string>& Names) const {
  long double Sum = 0.0L;
  long double Denom = 0.0L;
  for (const std::string& Name : Names) {
    const TqxTerm& T = TermByName(Name);
    // The MS vectors must be filled before this call; nothing in this method computes them.
    if (!T.MS) throw ERangeError("Termo sem quadrados médios < " + Name + " >");
    const long double M = T.MS->Get(R);
    Sum += M;
    Denom += M * M / T.DF;
  }
  // With a single term this reduces to its own DF, as M * M / (M * M / DF). When every mean square
  // is 0 the quotient is not finite, and the caller gets MissValue.
  const double Result = static_cast<double>(Sum * Sum / Denom);
  return std::isfinite(Result) ? Result : MissValue;
}

void TqxTermList::ComputeFTests() {
  const int Last = ResidualIndex();   // model terms are 0 .. Last - 1
  const int N = ResponseCount();
  std::vector<int> Slots;
  std::unique_ptr<TAvaliator> Ev = TermEvaluator(*this, Slots);
  // Done for untested terms too, since they also get their F and PValue set below.
  for (int i = 0; i < Last; ++i) GetTerm(i).EnsureResults(N);

  // One side of a test: its mean square and Satterthwaite degrees of freedom.
  auto Side = [&](std::string_view Expr, int R, const std::string& TermName, double& MS, double& DF) {
    std::vector<std::string> Names;
    std::string Text;
    TranslateExpression(Expr, Names, Text);
    Ev->SetExpression(Text);
    MS = EvaluateNumber(*Ev);
    DF = SatterthwaiteDF(R, Names);
    // Both failures name the tested term, not the side of the test that failed.
    if (!std::isfinite(MS) || IsMissValue(DF)) RaiseArithmetic("no teste F do termo", TermName);
  };

  for (int r = 1; r <= N; ++r) {
    // The variables hold one response at a time, so they are reloaded before any term of response
    // r is evaluated.
    LoadMeanSquares(*this, *Ev, Slots, r);
    for (int i = 0; i < Last; ++i) {
      TqxTerm& T = GetTerm(i);
      // An untested term gets missing values for F and PValue only; its mean squares and degrees
      // of freedom are not written here.
      if (!T.Test) {
        T.F->Set(r, MissValue);
        T.PValue->Set(r, MissValue);
        continue;
      }
      const std::string& TermName = Name(i);
      double NumMS = 0.0, NumDF = 0.0, DenMS = 0.0, DenDF = 0.0;
      Side(T.NumExpr.empty() ? std::string_view(TermName) : std::string_view(T.NumExpr), r, TermName, NumMS, NumDF);
      // Without an expression, the numerator is the term itself and the denominator the term named
      // "RESIDUO", which must then be in the list.
      Side(T.DenExpr.empty() ? std::string_view("RESIDUO") : std::string_view(T.DenExpr), r, TermName, DenMS, DenDF);
      // A numerator of 48 over a denominator of 12 gives F = 4. A zero denominator gives a result
      // that is not finite and raises the error below.
      const double FValue = NumMS / DenMS;
      if (!std::isfinite(FValue)) RaiseArithmetic("no teste F do termo", TermName);
      std::uint16_t Status = 0;
      // The numerator's own degrees of freedom: a composite numerator has Satterthwaite's.
      const double P = FDistTailProb(NumDF, DenDF, FValue, Status);
      T.NumMS->Set(r, NumMS);
      T.NumDF->Set(r, NumDF);
      T.DenMS->Set(r, DenMS);
      T.DenDF->Set(r, DenDF);
      T.F->Set(r, FValue);
      // A probability that is not finite is stored as missing while F is kept, so it does not stop
      // the remaining tests.
      T.PValue->Set(r, std::isfinite(P) ? P : MissValue);
    }
  }
}
