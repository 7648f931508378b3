// Every writer of a file a user saves goes through the one safe save: a write failing at any
// point leaves the earlier file byte for byte and no temporary file, and raises the writer's
// own error with the system's reason.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../foundation/SafeSaveTestSupport.h"
#include "OutPut.h"
#include "StringList.h"
#include "qxBXMLOutput.h"
#include "qxCellTextFile.h"
#include "qxDataSet.h"
#include "qxDataSetCol.h"
#include "qxDataSetText.h"
#include "qxExpressionList.h"
#include "qxFileUtils.h"
#include "qxGeneral.h"
#include "qxIniFile.h"
#include "qxModelList.h"
#include "qxStringGridCells.h"
#include "qxTaggedStream.h"
#include "qxVec.h"
#include "qxWorkbook.h"
#include "qxWorkbookFiles.h"

namespace {

namespace fs = std::filesystem;

// Version 1 is the earlier file, version 2 (longer) the save that fails; Rows grows with it.
int SafeWriterRows(int Version) { return Version == 1 ? 2 : 300; }

std::unique_ptr<TqxDataSet> SafeWriterDataSet(int Version) {
  auto D = std::make_unique<TqxDataSet>("d");
  D->GetStruct().AddCol(std::make_unique<TqxNumeric>("x", "", 15, 8));
  D->GetStruct().AddCol(std::make_unique<TqxQualitative>("g", "", 15));
  D->SetRowCount(SafeWriterRows(Version));
  for (int I = 1; I <= D->GetNRows(); ++I) {
    D->Set(I, 1, I / 8.0);
    D->SetAsString(I, 2, I % 2 ? "ímpar" : "par");
  }
  return D;
}

std::vector<std::string> SafeWriterLines(int Version) {
  std::vector<std::string> L;
  for (int I = 1; I <= SafeWriterRows(Version); ++I) L.push_back("linha " + std::to_string(I) + " versão " + std::to_string(Version));
  return L;
}

struct TWriterCase {
  const char* What;
  const char* File;
  std::function<void(const std::string& Path, int Version)> Save;
  std::string Message;   // the error of a full disk; "@" stands for the path
  bool Clock = false;    // the file holds the time it was written
  const char* Beside = nullptr;  // a file the writer keeps beside its own (the settings' lock)
};

// What the writer's folder holds: its file, and the one it keeps beside it.
std::vector<std::string> SafeWriterFolder(const TWriterCase& C) {
  std::vector<std::string> Names{C.File};
  if (C.Beside) Names.push_back(C.Beside);
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::vector<TWriterCase> SafeWriterCases() {
  const std::string Create = "Não foi possível criar o arquivo \"@\". Não há espaço no disco.";
  const std::string Write = "Não foi possível gravar o arquivo \"@\". Não há espaço no disco.";
  return {
      {"matrix", "m.mat",
       [](const std::string& P, int V) {
         TqxGeneral M(SafeWriterRows(V), 3);
         for (int I = 1; I <= M.GetNRows(); ++I)
           for (int J = 1; J <= 3; ++J) M.Set(I, J, I + J / 10.0);
         M.SaveToFile(P);
       },
       Create},
      {"vector", "v.vet",
       [](const std::string& P, int V) {
         std::vector<double> X;
         for (int I = 1; I <= 10 * SafeWriterRows(V); ++I) X.push_back(I / 3.0);
         TqxDFVec::CreateFromArray(X)->SaveToFile(P);
       },
       Create},
      {"data set", "d.dst", [](const std::string& P, int V) { SafeWriterDataSet(V)->SaveToFile(P); }, Create},
      {"text data", "d.txt", [](const std::string& P, int V) { SaveDataSetText(*SafeWriterDataSet(V), P); }, Create},
      {"settings", "Quantix.ini",
       [](const std::string& P, int V) {
         TqxIniFile::ChangeFile(P, [V](TqxIniFile& Ini) {
           Ini.LoadFromText("");   // this version's keys alone, whatever the file held
           for (const std::string& L : SafeWriterLines(V)) Ini.WriteString("Paths", L, "valor");
         });
       },
       Write, false, "Quantix.ini.lock"},
      {"script string list", "lista.txt",
       [](const std::string& P, int V) {
         TStringList L;
         for (const std::string& S : SafeWriterLines(V)) L.Add(S);
         L.SaveToFile(P);
       },
       Write},
      {"script output document", "saida.htm",
       [](const std::string& P, int V) {
         TOutPut O(okHTML, P);
         for (const std::string& S : SafeWriterLines(V)) O.WriteLn(S, true);
         O.Save();
       },
       Write},
      {"workbook", "livro.xlsx",
       [](const std::string& P, int V) {
         TqxWorkbook B;
         B.AddSheet("Folha");
         for (int I = 1; I <= SafeWriterRows(V); ++I) {
           B.Sheet(0).SetText(I, 1, "texto " + std::to_string(I));
           B.Sheet(0).SetNumber(I, 2, I / 7.0);
         }
         SaveXlsxFile(B, P);
       },
       "erro ao gravar o arquivo \"@\": Não há espaço no disco.", true},
      {"output document (block XML)", "saida.bxml",
       [](const std::string& P, int V) {
         TBXML_Output Doc;
         for (const std::string& S : SafeWriterLines(V)) Doc.BeginBlock(S, "Control", "bloco");
         Doc.SaveToFile(P);
       },
       Create},
      {"sheet cell text", "celulas.exp",
       [](const std::string& P, int V) {
         TkpStringGridCells G;
         G.SetColCount(2);
         G.SetRowCount(SafeWriterRows(V));
         for (int I = 0; I < SafeWriterRows(V); ++I) G.SetCell(1, I, "célula " + std::to_string(I));
         SaveCellTextFile(G, P);
       },
       "Não foi possível gravar o arquivo @. Não há espaço no disco."},
      // The next two tell a failure by their result alone.
      {"expression list", "expr.txt",
       [](const std::string& P, int V) {
         if (!SaveExpressionList(P, SafeWriterLines(V))) throw Exception("falhou");
       },
       "falhou"},
      {"model list", "modelos.txt",
       [](const std::string& P, int V) {
         if (!WriteModelListFile(P, SafeWriterLines(V))) throw Exception("falhou");
       },
       "falhou"},
  };
}

std::string SafeWriterMessage(std::string Pattern, const std::string& Path) {
  const auto At = Pattern.find('@');
  return At == std::string::npos ? Pattern : Pattern.replace(At, 1, Path);
}

TEST(SafeSaveWriters, AFailedWriteAtAnyPointKeepsTheEarlierFileWhole) {
  // The failures are the hook's, so the saves (a hundred, each flushed) go to memory.
  const fs::path Dir = MakeUniqueFileName(SafeSaveMemoryBase(), "escritores", "");
  // Where the failing write stops, out of the N bytes of the new file.
  const std::function<std::size_t(std::size_t)> Points[] = {
      [](std::size_t) { return std::size_t(0); }, [](std::size_t) { return std::size_t(1); },
      [](std::size_t N) { return N / 2; }, [](std::size_t N) { return N - 1; }};
  for (const TWriterCase& C : SafeWriterCases()) {
    SCOPED_TRACE(C.What);
    const fs::path Folder = Dir / C.File, Probe = Dir / (std::string("medida_") + C.File);
    fs::create_directories(Folder);
    fs::create_directories(Probe);
    const fs::path Target = Folder / C.File;
    for (const auto& Point : Points) {
      // The size is measured (by making the same save elsewhere) just before the save that must
      // fail: a workbook holds the time it was written, whose packed size may change from one
      // second to the next, and a save that the clock made shorter is tried again.
      for (int Try = 0; Try < 3; ++Try) {
        C.Save(Target.string(), 1);
        const std::string Earlier = SafeSaveFileBytes(Target);
        C.Save((Probe / C.File).string(), 2);
        const std::size_t N = fs::file_size(Probe / C.File);
        ASSERT_GT(N, Earlier.size());
        SCOPED_TRACE(Point(N));
        bool Failed = false;
        {
          const TSaveHookGuard Hook({Point(N), {}});
          try {
            C.Save(Target.string(), 2);
          } catch (const Exception& E) {
            Failed = true;
            EXPECT_EQ(E.Message(), SafeWriterMessage(C.Message, Target.string()));
          }
        }
        if (!Failed && Try < 2 && fs::file_size(Target) < N) continue;
        EXPECT_TRUE(Failed) << "no error";
        EXPECT_EQ(SafeSaveFileBytes(Target), Earlier);
        EXPECT_EQ(SafeSaveFolderNames(Folder), SafeWriterFolder(C));
        break;
      }
    }
    // And with the disk space back, the save replaces the file: the bytes the same save made
    // elsewhere (a workbook's but for its time).
    C.Save(Target.string(), 2);
    const std::string Saved = SafeSaveFileBytes(Target), Measured = SafeSaveFileBytes(Probe / C.File);
    if (C.Clock) {
      EXPECT_NEAR(static_cast<double>(Saved.size()), static_cast<double>(Measured.size()), 4.0);
    } else {
      EXPECT_EQ(Saved, Measured);
    }
    EXPECT_EQ(SafeSaveFolderNames(Folder), SafeWriterFolder(C));
  }
  std::error_code Ec;
  fs::remove_all(Dir, Ec);
}

}  // namespace
