// Every analysis engine run on one small data set, and everything it stores and writes compared,
// number by number to the last bit, with the fixture tests/fixtures/engine_outputs.txt.
//
// The fixture pins the outputs of the code before the analyses were changed to read their columns
// in place: those changes must not move a single bit. The values themselves are checked against R,
// NIST and hand derivations by the tests of each engine; here only their sameness is asserted.
// The only lines added since are the chart blocks of the resampling tests' histograms, which
// those tests began to write afterwards, and the nonlinear fits' status lines, which now stand
// above the estimates as well as after the tables; the only lines changed, the linear models' headers, which
// now name the data set chosen ("pino") instead of the model's copy of it ("pino1"), the stem-and-leaf
// titles of the groups, which likewise name the data set and the group ("pino - grupo g1") instead of
// the group's copy ("pino_1 - Grupo: g1"), and two class counts of the randomization test's
// "Dist_Freq", where two differences of -7/9 that rounding left just under the limit -7/9 of class 6
// moved into it.
// QX_WRITE_ENGINE_OUTPUTS=1 in the environment rewrites the fixture from the code under test
// instead of comparing (for a deliberate change of an output, reviewed in the fixture's diff).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "qxBXMLTextOutput.h"
#include "qxConstTypes.h"
#include "qxCorrelacoes.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetGroups.h"
#include "qxDecomp.h"
#include "qxDistribuicoesRandomicas.h"
#include "qxEstatisticaDescritiva.h"
#include "qxExploratorio.h"
#include "qxFrequencias.h"
#include "qxLMManager.h"
#include "qxNLinAnalysis.h"
#include "qxTesteT.h"
#include "qxVec.h"

namespace {

constexpr int PinRows = 36;

// The shared data set: numeric y, x1, x2, w, yn and factors A (3 levels), B (2), G (2), with a
// missing y, a missing x2 and a missing A cell. The numbers are exact in binary where they can be.
std::unique_ptr<TqxDataSet> PinData() {
  auto D = std::make_unique<TqxDataSet>("pino");
  for (const char* Name : {"y", "x1", "x2", "w", "yn"}) D->AppendCol(std::make_unique<TqxNumeric>(Name, "", 15, 8));
  const std::vector<std::pair<const char*, std::vector<const char*>>> Factors{
      {"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2"}}, {"G", {"g1", "g2"}}};
  for (const auto& [Name, Levels] : Factors) {
    auto F = std::make_unique<TqxQualitative>(Name, "", 15);
    for (const char* L : Levels) F->AddLevel(L);
    D->AppendCol(std::move(F));
  }
  D->SetRowCount(PinRows);
  const double EffectA[] = {0, 2.5, -1.25}, EffectB[] = {0, 1.5};
  for (int i = 1; i <= PinRows; ++i) {
    const int A = (i - 1) % 3, B = ((i - 1) / 3) % 2, G = (i - 1) / 18;
    const double x1 = i + 0.5 * ((i * 7) % 5);
    const double x2 = ((i * 13) % 11) + 0.125 * i;
    const double Noise = (((i * 29) % 17) - 8) * 0.15;
    const double y = 5 + 0.8 * x1 - 0.3 * x2 + EffectA[A] + EffectB[B] + Noise;
    const double X = 20 * x1 + 50;
    const double yn = 240 * (1 - std::exp(-0.0005 * X)) * (1 + (((i * 11) % 7) - 3) * 0.004);
    const double Row[] = {y, x1, x2, 1.0 + (i % 4), yn, double(A), double(B), double(G)};
    for (int j = 0; j < 8; ++j) D->Set(i, j + 1, Row[j]);
  }
  D->Set(7, 1, MissValue);
  D->Set(20, 3, MissValue);
  D->Set(11, 6, MissValue);
  return D;
}

// A double as its bit pattern and as text, so a difference shows both.
std::string PinNumber(double X) {
  std::uint64_t Bits = 0;
  std::memcpy(&Bits, &X, sizeof Bits);
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%016llx(%.17g)", static_cast<unsigned long long>(Bits), X);
  return Buf;
}

// Everything a stored object holds, one line per row.
void PinObject(const T_NRC_InterfacedObject& Obj, std::vector<std::string>& Out) {
  if (const auto* M = dynamic_cast<const TqxMatrix*>(&Obj)) {
    Out.push_back("object " + M->GetObjectClassName() + " '" + M->GetName() + "' '" + M->GetMLab() + "' " +
                  std::to_string(M->GetNRows()) + "x" + std::to_string(M->GetNCols()));
    if (const auto* D = dynamic_cast<const TqxDataSet*>(M)) {
      Out.push_back(" ident '" + D->GetIdentVar() + "'");
      for (int j = 1; j <= D->GetNCols(); ++j) {
        const TqxDataSetCol& C = *D->GetCol(j);
        std::string L = " col " + std::to_string(C.GetKind()) + " '" + C.GetName() + "' '" + C.GetLabel() + "'";
        if (const auto* F = dynamic_cast<const TqxFactor*>(&C))
          for (const std::string& Level : F->GetLevels()) L += " [" + Level + "]";
        Out.push_back(L);
      }
    } else if (const auto* Names = M->GetColNames()) {
      std::string L = " cols";
      for (const std::string& N : *Names) L += " '" + N + "'";
      Out.push_back(L);
    }
    for (int i = 1; i <= M->GetNRows(); ++i) {
      std::string L = " row '" + M->GetRowName(i) + "'";
      for (int j = 1; j <= M->GetNCols(); ++j) L += " " + PinNumber(M->Get(i, j));
      Out.push_back(L);
    }
    return;
  }
  if (const auto* V = dynamic_cast<const TqxVec*>(&Obj)) {
    std::string L = "vector '" + std::string(V->Name) + "'";
    for (int k = 1; k <= V->GetLen(); ++k) L += " " + PinNumber(V->Get(k));
    Out.push_back(L);
    return;
  }
  Out.push_back(std::string("object of another kind"));
}

// One engine's run: its title, every stored object in order, then every line of its output.
struct TPinRun {
  qxfix::TStoreRecorder Store;
  TqxBXML_Output Output;
  void Record(const std::string& Title, std::vector<std::string>& Out) const {
    Out.push_back("== " + Title);
    for (const auto& Obj : Store.Objects) PinObject(*Obj, Out);
    for (int b = 0; b < Output.BlockCount(); ++b)
      for (const std::string& L : Output.Block(b).Lines) Out.push_back("| " + L);
  }
};

std::vector<bool> PinBits(int Count, std::initializer_list<int> On) {
  std::vector<bool> B(static_cast<std::size_t>(Count) + 1, false);
  for (int b : On) B[static_cast<std::size_t>(b)] = true;
  return B;
}

void PinFrequencies(const TqxDataSet& D, std::vector<std::string>& Out) {
  const auto Classes = PinBits(FreqBitCount, {2, 4, 6, 8, 10, 12, 14, 16});
  {
    TPinRun R;
    TqxFreq F(D, R.Store.Event(), [&R] { return &R.Output; }, Classes, FreqSturges, "", "A CRUZ(A;B) x1 CRUZ(x2;B)",
              "", "x1 > 2", {"G"});
    R.Record("frequencies by group under a filter", Out);
  }
  {
    TPinRun R;
    TqxFreq F(D, R.Store.Event(), [&R] { return &R.Output; }, Classes, FreqLimits, "0 10 20 40", "x1 CRUZ(A;B)", "w",
              "", {});
    R.Record("weighted frequencies between limits", Out);
  }
  {
    TPinRun R;
    TqxFreq F(D, R.Store.Event(), [&R] { return &R.Output; }, PinBits(FreqBitCount, {19}), FreqSquareRoot, "", "x2 A",
              "", "", {});
    R.Record("value tables", Out);
  }
}

void PinTTests(const TqxDataSet& D, std::vector<std::string>& Out) {
  auto Groups = [&D](const std::vector<std::string>& Lines, const std::vector<std::string>& By) {
    return std::make_unique<TqxGroupDataSets>(PrepareGroupedDataSets(Lines, By, "", D, nullptr, TqxStoreValues::No));
  };
  for (bool Weighted : {false, true}) {
    TPinRun R;
    auto L = Groups(Weighted ? std::vector<std::string>{"y", "x1", "w"} : std::vector<std::string>{"y", "x1"}, {"G"});
    TqxOneSample T(*L, R.Store.Event(), &R.Output, Weighted ? 3 : -1, {1, 2});
    T.StoreTest = T.StoreData = T.PrintData = true;
    std::vector<double> H{10, 15};
    T.Execute(H, TTestTwoSided, 0.05);
    R.Record(Weighted ? "weighted one-sample t test" : "one-sample t test", Out);
  }
  for (bool Weighted : {false, true}) {
    TPinRun R;
    auto L = Groups(Weighted ? std::vector<std::string>{"B", "y", "x2", "w"} : std::vector<std::string>{"B", "y", "x2"},
                    {"G"});
    TqxTwoSample T(*L, R.Store.Event(), &R.Output, Weighted ? 4 : -1, {2, 3}, {1});
    T.StoreTest = T.StoreData = true;
    std::vector<double> H;
    T.Execute(H, TTestLeft, 0.1);
    R.Record(Weighted ? "weighted two-sample t test" : "two-sample t test", Out);
  }
  for (bool Permutation : {true, false}) {
    FixRandomSeeds(20260101);
    TPinRun R;
    auto L = Groups({"B", "y", "x1"}, {});
    TqxTwoSample T(*L, R.Store.Event(), &R.Output, -1, {2, 3}, {1});
    T.StoreTest = true;
    std::vector<double> H{0.5, 0};
    T.ResamplingTest(H, TTestTwoSided, Permutation, 400, 0.05);
    R.Record(Permutation ? "permutation test" : "bootstrap test", Out);
    for (const TqxResamplingRun& Run : T.Runs()) {
      std::string Line = "replicates " + Run.Response;
      for (double x : Run.Replicates) Line += " " + PinNumber(x);
      Out.push_back(Line);
    }
    UseClockRandomSeeds();
  }
}

void PinCorrelations(const TqxDataSet& D, std::vector<std::string>& Out) {
  TqxCorrOptions Bits;
  for (int b : {2, 4, 6}) Bits.set(static_cast<std::size_t>(b));
  struct TCase {
    const char* Title;
    std::vector<std::string> Fixed;
    std::string Weight;
  };
  const TCase Cases[] = {{"correlations", {}, ""},
                         {"partial correlations", {"x2"}, ""},
                         {"weighted correlations", {}, "w"},
                         {"weighted partial correlations", {"x2"}, "w"}};
  for (const TCase& C : Cases) {
    TPinRun R;
    int Error = 0;
    TqxCorr Corr(D, R.Store.Event(), &R.Output, Bits, Error, C.Fixed, {"y", "x1", "yn", "z := x1 * w"}, C.Weight, "",
                 {"G"});
    Out.push_back("error code " + std::to_string(Error));
    R.Record(C.Title, Out);
  }
}

void PinDescriptive(const TqxDataSet& D, std::vector<std::string>& Out) {
  for (int Case = 0; Case < 3; ++Case) {
    TPinRun R;
    TqxDescriptiveOptions O;
    O.Entries = {"y", "x2", "v := x1 / w"};
    O.Groups = {"A"};
    O.Family = Case == 2 ? TqxDescFamily::Percentiles : TqxDescFamily::Position;
    for (int c = 0; c < (Case == 2 ? 13 : 16); ++c) O.Codes.push_back(c);
    if (Case == 1) O.Weight = "w";
    O.StoreData = O.StoreStats = O.PrintData = true;
    ComputeDescriptiveStats(D, O, &R.Output, R.Store.Event(), nullptr);
    R.Record(Case == 0 ? "descriptive statistics" : Case == 1 ? "weighted descriptive statistics" : "percentiles", Out);
  }
}

void PinExploratory(const TqxDataSet& D, std::vector<std::string>& Out) {
  {
    TPinRun R;
    TqxLetterValuesOptions O;
    O.Variables = {"y", "yn"};
    O.Groups = {"B"};
    O.Save = O.SaveData = true;
    RunLetterValues(D, O, [&R] { return &R.Output; }, R.Store.Event(), nullptr);
    R.Record("letter values", Out);
  }
  for (bool Exclude : {true, false}) {
    TPinRun R;
    TqxStemLeafOptions O;
    O.Variables = {"y", "x2"};
    O.Groups = {"G"};
    O.ExcludeExtremes = Exclude;
    O.SaveData = true;
    RunStemAndLeaf(D, O, R.Output, R.Store.Event(), nullptr);
    R.Record(Exclude ? "stem and leaf" : "stem and leaf with extremes", Out);
  }
}

// The linear-model manager with the intercept, the univariate analysis and every printing and
// storing bit (the charts' bit aside), writing into R's output.
void PinManager(TqxLMManager& M, TPinRun& R, const TqxDataSet& D, const std::string& Model) {
  M.SetDataSet(const_cast<TqxDataSet*>(&D));
  M.ModelText = Model;
  M.Output = &R.Output;
  M.OnStoreObject = [&R](const void*, std::unique_ptr<T_NRC_InterfacedObject> Obj) {
    R.Store.Objects.push_back(std::move(Obj));
  };
  M.Options.set(1).set(2);
  for (int b = 4; b <= 80; ++b)
    if (b != 40) M.Options.set(static_cast<std::size_t>(b));
  M.EvaluateModel();
  M.FrameIndex = 0;
}

void PinLinearModels(const TqxDataSet& D, std::vector<std::string>& Out) {
  for (const char* Model : {"y ~ A", "y ~ A*B", "y ~ A + x1"}) {
    TPinRun R;
    TqxLMManager M;
    // The covariance analysis on the rows of g2, where every level of A has as many rows (the
    // balanced analysis of covariance).
    if (std::string(Model).find('x') != std::string::npos) M.Filter = "G = g2";
    PinManager(M, R, D, Model);
    for (M.FrameIndex = 0; M.FrameIndex < M.FrameCount(); ++M.FrameIndex) {
      M.CreateAnova();
      M.TestTerms(false);
      M.FreeModel();
    }
    R.Record(std::string("analysis of variance ") + Model, Out);
  }
  for (bool Influence : {false, true}) {
    TPinRun R;
    TqxLMManager M;
    PinManager(M, R, D, "y ~ x1 + x2 + yn");
    if (!Influence)
      for (int b : {14, 15, 16, 17}) M.Options.reset(static_cast<std::size_t>(b));
    M.RunRegression(0, nullptr, 0, 0);
    R.Record(Influence ? "regression with influence" : "regression", Out);
  }
}

void PinNonlinear(const TqxDataSet& D, std::vector<std::string>& Out) {
  TPinRun R;
  TqxNLinOptions O;
  O.Model = "yn ~ B1*(1-EXP(-B2*(20*x1+50)))";
  O.ParamNames = {"B1", "B2"};
  O.Initial = {200, 0.001};
  O.Derivatives = {"1-EXP(-B2*(20*x1+50))", "B1*(20*x1+50)*EXP(-B2*(20*x1+50))"};
  O.PrecisionText = "1E-10";
  O.MaxIterationsText = "50";
  O.Groups = {"B"};
  for (int b = 1; b <= 10; ++b) O.Bits[static_cast<std::size_t>(b)] = true;
  TqxNLinAnalysis A(D, O);
  A.Execute(&R.Output, R.Store.Event());
  R.Record("nonlinear regression", Out);
}

// A help link names the program's folder when one is known (other tests set it): the links are
// compared from their "Ajuda" folder on.
std::string PinWithoutProgramFolder(std::string L) {
  const std::size_t Ref = L.find("<link ref=\"");
  if (Ref == std::string::npos) return L;
  const std::size_t From = Ref + 11, Help = L.find("Ajuda", From);
  if (Help != std::string::npos) L.erase(From, Help - From);
  return L;
}

std::vector<std::string> PinAllEngines() {
  const std::unique_ptr<TqxDataSet> D = PinData();
  std::vector<std::string> Out;
  PinFrequencies(*D, Out);
  PinTTests(*D, Out);
  PinCorrelations(*D, Out);
  PinDescriptive(*D, Out);
  PinExploratory(*D, Out);
  PinLinearModels(*D, Out);
  PinNonlinear(*D, Out);
  return Out;
}

}  // namespace

TEST(EnginePinnedOutputs, EveryStoredAndWrittenValueAsBefore) {
  const std::vector<std::string> Now = PinAllEngines();
  const std::string Path = (qxfix::FixtureFolder() / "engine_outputs.txt").string();
  if (const char* W = std::getenv("QX_WRITE_ENGINE_OUTPUTS"); W && std::string(W) == "1") {
    std::ofstream F(Path, std::ios::binary);
    for (const std::string& L : Now) F << L << '\n';
    GTEST_SKIP() << "fixture written: " << Path;
  }
  std::ifstream F(Path, std::ios::binary);
  ASSERT_TRUE(F) << Path;
  std::vector<std::string> Pinned;
  for (std::string L; std::getline(F, L);) Pinned.push_back(L);
  const std::size_t N = std::min(Now.size(), Pinned.size());
  for (std::size_t k = 0; k < N; ++k)
    ASSERT_EQ(PinWithoutProgramFolder(Now[k]), PinWithoutProgramFolder(Pinned[k])) << "line " << k + 1;
  EXPECT_EQ(Now.size(), Pinned.size());
  // The run reaches every engine: none of them stopped before its output.
  for (const char* Title : {"== value tables", "== bootstrap test", "== weighted partial correlations",
                            "== percentiles", "== stem and leaf with extremes", "== regression with influence",
                            "== nonlinear regression"})
    EXPECT_NE(std::find(Pinned.begin(), Pinned.end(), std::string(Title)), Pinned.end()) << Title;
}

// A run that splits nothing reads the data set's columns in place; asking for its group data set
// to be written makes the same run split the data set into a copy. Every stored table must be the
// same to the bit either way (the group data set, written only, is not among them).
TEST(EnginePinnedOutputs, ReadingInPlaceGivesTheTablesOfACopy) {
  const std::unique_ptr<TqxDataSet> D = PinData();
  struct TCase {
    const char* Title;
    std::function<void(bool WriteGroup, TPinRun& R)> Run;
  };
  const TCase Cases[] = {
      {"cross tables and one-way tables",
       [&](bool WriteGroup, TPinRun& R) {
         std::vector<bool> Bits = PinBits(FreqBitCount, {4, 6, 8, 10, 12, 14, 16});
         Bits[1] = WriteGroup;
         TqxFreq F(*D, R.Store.Event(), [&R] { return &R.Output; }, Bits, FreqSturges, "", "CRUZ(A;B) x1 A CRUZ(x2;G)",
                   "", "", {});
       }},
      {"weighted cross tables",
       [&](bool WriteGroup, TPinRun& R) {
         std::vector<bool> Bits = PinBits(FreqBitCount, {4, 8, 16});
         Bits[1] = WriteGroup;
         TqxFreq F(*D, R.Store.Event(), [&R] { return &R.Output; }, Bits, FreqSquareRoot, "", "CRUZ(B;x1) A", "w", "",
                   {});
       }},
      {"value tables",
       [&](bool WriteGroup, TPinRun& R) {
         std::vector<bool> Bits = PinBits(FreqBitCount, {19});
         Bits[1] = WriteGroup;
         TqxFreq F(*D, R.Store.Event(), [&R] { return &R.Output; }, Bits, FreqSturges, "", "x2 B", "", "", {});
       }},
      {"descriptive statistics",
       [&](bool WriteGroup, TPinRun& R) {
         for (int Case = 0; Case < 3; ++Case) {
           TqxDescriptiveOptions O;
           O.Entries = {"y", "x2", "yn"};
           O.Family = Case == 2 ? TqxDescFamily::Percentiles : TqxDescFamily::Position;
           for (int c = 0; c < (Case == 2 ? 13 : 16); ++c) O.Codes.push_back(c);
           if (Case == 1) O.Weight = "w";
           O.StoreStats = true;
           O.PrintData = WriteGroup;
           ComputeDescriptiveStats(*D, O, &R.Output, R.Store.Event(), nullptr);
         }
       }},
      {"correlations",
       [&](bool WriteGroup, TPinRun& R) {
         TqxCorrOptions Bits;
         for (int b : {4, 6}) Bits.set(static_cast<std::size_t>(b));
         Bits.set(1, WriteGroup);
         for (const std::vector<std::string>& Fixed : {std::vector<std::string>{}, std::vector<std::string>{"x2"}})
           for (const char* Weight : {"", "w"}) {
             int Error = 0;
             TqxCorr C(*D, R.Store.Event(), &R.Output, Bits, Error, Fixed, {"y", "x1", "yn"}, Weight, "", {});
           }
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Title);
    std::vector<std::string> Split, InPlace;
    TPinRun A, B;
    C.Run(true, A);
    C.Run(false, B);
    for (const auto& Obj : A.Store.Objects) PinObject(*Obj, Split);
    for (const auto& Obj : B.Store.Objects) PinObject(*Obj, InPlace);
    ASSERT_FALSE(Split.empty());
    EXPECT_EQ(InPlace, Split);
  }
}
