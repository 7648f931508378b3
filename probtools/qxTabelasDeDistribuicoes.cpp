/*
 * Turns a table index and three groups of text inputs into a distribution table.
 * BuildDistributionTable calls TabDistBuild, whose switch decides for each index which groups are
 * read, whether as reals or integers, and which builder receives them. The index is also the
 * position in TabDistNames and TabDistSuffixes, so the two lists and the switch must keep the same
 * order.
 */
#include "qxTabelasDeDistribuicoes.h"

#include "SysUtilsEx.h"
#include "qxExceptions.h"
#include "qxFuncoesDeDistribuicao.h"
#include "qxGeneral.h"
#include "qxProbCalc.h"
#include "qxTabelasComparacoesMultiplas.h"
#include "qxVec.h"

namespace {

bool TabDistBlank(const std::string& T) { return TrimBlanks(T).empty(); }

// The real reader: the range, or the list (none when blank).
std::unique_ptr<TqxDFVec> TabDistReal(const TqxTabDistInput& In) {
  if (In.Range) return StrToDFSequence(In.Start, In.Stop, In.Step);
  if (TabDistBlank(In.List)) return nullptr;
  ReadValueList(In.List);   // refuses a token that is no number
  return StrToDFVec(In.List);
}

// The integer reader: the range, or integers and ranges a-b (none when blank). PlainList: the
// list holds plain integers only.
std::unique_ptr<TqxLIVec> TabDistInteger(const TqxTabDistInput& In, bool PlainList = false) {
  if (In.Range) return StrToLISequence(In.Start, In.Stop, In.Step);
  if (TabDistBlank(In.List)) return nullptr;
  return PlainList ? StrToLIVec(In.List) : StrToIndexVec(In.List);
}

// A null result means that no table could be made, as for an unknown index; the caller turns it
// into the common error.
std::unique_ptr<TqxGeneral> TabDistBuild(const TqxTabDistOptions& O) {
  const TqxTabDistInput& A = O.Input[0];
  const TqxTabDistInput& B = O.Input[1];
  const TqxTabDistInput& C = O.Input[2];
  switch (O.Index) {
    case 0: {
      // These locals own the vectors and outlive the builder call, which gets plain pointers. A
      // blank list reaches the builder as null here and in the other cases that pass get().
      auto P = TabDistReal(A), X = TabDistReal(B), Y = TabDistReal(C);
      return BuildBetaTable(P.get(), X.get(), Y.get());
    }
    case 1: {
      auto N = TabDistInteger(A);
      auto P = TabDistReal(B);
      return BuildBinomialTable(N.get(), P.get());
    }
    case 2: {
      auto X = TabDistInteger(A);
      auto R = TabDistReal(B), P = TabDistReal(C);
      return BuildNegBinomialTable(X.get(), R.get(), P.get());
    }
    case 3: {
      auto P = TabDistReal(A), L = TabDistReal(B);
      return BuildExponentialTable(P.get(), L.get());
    }
    case 4: {
      auto P = TabDistReal(A), N = TabDistReal(B), D = TabDistReal(C);
      return BuildFTable(P.get(), N.get(), D.get());
    }
    case 5: {
      auto P = TabDistReal(A), X = TabDistReal(B);
      return BuildGammaTable(P.get(), X.get());
    }
    case 6: {
      // This is the one table that asks for a plain list, so its list does not take the a-b form.
      // A checked range is still honoured, because TabDistInteger tests it first.
      auto X = TabDistInteger(A, true);
      auto P = TabDistReal(B);
      return BuildGeometricTable(X.get(), P.get());
    }
    case 7: {
      auto Z = TabDistReal(A);
      return BuildStdNormalTable(Z.get());
    }
    case 8: {
      auto X = TabDistInteger(A);
      auto L = TabDistReal(B);
      return BuildPoissonTable(X.get(), L.get());
    }
    case 9: {
      auto P = TabDistReal(A), D = TabDistReal(B);
      return BuildChiSquareTable(P.get(), D.get());
    }
    case 10: {
      auto P = TabDistReal(A), D = TabDistReal(B);
      return BuildTStudentTable(P.get(), D.get());
    }
    case 11: {
      auto P = TabDistReal(A), L = TabDistReal(B), X = TabDistReal(C);
      return BuildWeibullTable(P.get(), L.get(), X.get());
    }
    case 12: {
      auto N = TabDistInteger(A), K = TabDistInteger(B), S = TabDistInteger(C);
      return BuildHyperGeomTable(N.get(), K.get(), S.get());
    }
    case 13: {
      // The number of means is the text of the third list edit; the first group is not read.
      const int Means = TextToInt(TrimBlanks(C.List));
      auto D = TabDistReal(B);
      // The builder takes the vector itself, not a pointer, so the null of a blank list has to
      // stop here, before it is dereferenced.
      if (!D) return nullptr;
      return MakeDuncanTable(Means, *D);
    }
    case 14: {
      const int Treatments = TextToInt(TrimBlanks(C.List));
      // The second group is passed before the first one, the reverse of the order of the inputs.
      auto D = TabDistReal(B), L = TabDistReal(A);
      if (!D || !L) return nullptr;
      return MakeTukeyTable(Treatments, *D, *L);
    }
    default: return nullptr;
  }
}

}  // namespace

const std::vector<std::string>& TabDistNames() {
  // Built on the first call and then shared. Position 4, "F", is the index that leads to
  // BuildFTable.
  static const std::vector<std::string> N = {
      "Beta", "Binomial", "Binomial Negativa", "Exponencial", "F", "Gama", "Geométrica", "Normal Padrão",
      "Poisson", "Qui-Quadrado", "T de Student", "Weibull", "Hipergeométrica", "Duncan", "Tukey"};
  return N;
}

const std::vector<std::string>& TabDistSuffixes() {
  static const std::vector<std::string> S = {
      " Beta", " Binomial", " Bin Negativa", " Exponencial", " F", " Gama", " Geométrica", " Norm Padrão",
      " Poisson", " Qui-quadrado", " T Student", " Weibull", " Hiperg", " Duncan", " Tukey"};
  return S;
}

std::unique_ptr<TqxGeneral> BuildDistributionTable(const TqxTabDistOptions& O) {
  std::unique_ptr<TqxGeneral> R;
  try {
    R = TabDistBuild(O);
  } catch (const EqxProbCalcInfo&) {
    // Passed on unchanged so that the message naming the bad token survives; the handler below
    // drops the text of what it catches.
    throw;
  } catch (const std::exception&) {
    R.reset();
  }
  // One test covers both a caught exception and a builder that returned null.
  if (!R) throw Exception(TabDistErrorText);
  return R;
}
