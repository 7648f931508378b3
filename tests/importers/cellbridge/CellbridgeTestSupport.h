#pragma once
// A data-set factory that records every call as a line of text, and the "dados" workbook in both
// formats in a scratch folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../fixtures/WorkbookDados.h"
#include "qxImporterPlugin.h"

namespace cbtest {

struct TRecorder {
  std::vector<std::string> Calls;
  // AddRef and Release only move this count; nothing is freed at 0, since the test owns the
  // recorder.
  int Refs = 0;
  // LastError hands out a pointer into this string, valid until the string changes or the recorder
  // dies.
  std::string Error = "falhou";
};

// The cast is unchecked: P must be the recorder that the interface was built with.
inline TRecorder& Rec(void* P) { return *static_cast<TRecorder*>(P); }

// The entries are positional and must follow the field order of the table type. They capture
// nothing, which is what lets them convert to plain function pointers.
inline const IqxDataSetFactoryTable RecordingTable = {
    [](void* P) { return ++Rec(P).Refs; },
    [](void* P) { return --Rec(P).Refs; },
    [](void* P) {
      Rec(P).Calls.push_back("Publish");
      return int32_t(qxImportOk);
    },
    [](void* P, const char* Name, const char* Label) {
      Rec(P).Calls.push_back("CreateDataSet(" + std::string(Name) + "|" + Label + ")");
      return int32_t(qxImportOk);
    },
    [](void* P, const char* Name, const char* Label, int32_t Kind, int32_t Size, int32_t Precision) {
      // A column "x" without label, of kind 0, size 10 and precision 4 gives
      // "AddColumn(x||0|10|4)".
      Rec(P).Calls.push_back("AddColumn(" + std::string(Name) + "|" + Label + "|" + std::to_string(Kind) + "|" +
                             std::to_string(Size) + "|" + std::to_string(Precision) + ")");
      return int32_t(qxImportOk);
    },
    [](void* P, const char* Level, double) {
      Rec(P).Calls.push_back("AddLevel(" + std::string(Level) + ")");
      return int32_t(qxImportOk);
    },
    [](void* P, int32_t*) {
      Rec(P).Calls.push_back("AddRow");
      return int32_t(qxImportOk);
    },
    [](void* P, const char* Name) {
      Rec(P).Calls.push_back("SetRowName(" + std::string(Name) + ")");
      return int32_t(qxImportOk);
    },
    [](void* P, int32_t Col, double) {
      // Only the column is recorded; the number itself is dropped, unlike the text in SetCellText.
      Rec(P).Calls.push_back("SetCellValue(" + std::to_string(Col) + ")");
      return int32_t(qxImportOk);
    },
    [](void* P, int32_t Col, const char* Text) {
      Rec(P).Calls.push_back("SetCellText(" + std::to_string(Col) + "|" + Text + ")");
      return int32_t(qxImportOk);
    },
    [](void* P) { return static_cast<const char*>(Rec(P).Error.c_str()); },
};

// The interface holds R's address, so R must outlive every use of it.
inline IqxDataSetFactory Factory(TRecorder& R) { return {&R, &RecordingTable}; }

// Vector and matrix factories that only count references and refuse to build.
inline const IqxVectorFactoryTable CountingVectorTable = {
    RecordingTable.AddRef, RecordingTable.Release, RecordingTable.Publish,
    [](void*, const char*, int32_t, int32_t) { return int32_t(qxImportFailed); },
    [](void*, int32_t, double) { return int32_t(qxImportFailed); }, RecordingTable.LastError};
// Both counting tables copy entries from RecordingTable, so they must stay below it, and their
// first argument must be a TRecorder too.
inline const IqxMatrixFactoryTable CountingMatrixTable = {
    RecordingTable.AddRef, RecordingTable.Release, RecordingTable.Publish,
    [](void*, const char*, const char*, int32_t, int32_t, int32_t) { return int32_t(qxImportFailed); },
    [](void*, int32_t, const char*) { return int32_t(qxImportFailed); },
    [](void*, int32_t, int32_t, double) { return int32_t(qxImportFailed); }, RecordingTable.LastError};

// A scratch folder with dados.xlsx written by libxlsxwriter; Dados(Format) gives the ".xls" or ".xlsx".
class TScratch {
public:
  TScratch() {
    // The process id keeps test processes running side by side apart. Two objects in one process
    // would share the folder, and the first destroyed would remove it for both.
    FDir = std::filesystem::temp_directory_path() / ("qx_cellbridge_" + std::to_string(::getpid()));
    std::filesystem::create_directories(FDir);
    EXPECT_TRUE(qxfix::WriteDadosXlsx(Path("dados.xlsx")));
  }
  ~TScratch() { std::filesystem::remove_all(FDir); }
  std::string Path(const std::string& Name) const { return (FDir / Name).string(); }
  // Any format other than "xls" gives the .xlsx; the .xls is a ready fixture outside the scratch
  // folder.
  std::string Dados(const std::string& Format) const {
    return Format == "xls" ? qxfix::DadosXls().string() : Path("dados.xlsx");
  }
  // The first half of From's bytes, as Name.
  std::string Truncated(const std::string& From, const std::string& Name) const {
    std::ifstream In(From, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(Path(Name), std::ios::binary) << Bytes.substr(0, Bytes.size() / 2);
    return Path(Name);
  }
  std::string TextFile(const std::string& Name) const {
    std::ofstream(Path(Name)) << "isto não é uma planilha\n";
    return Path(Name);
  }

private:
  std::filesystem::path FDir;
};

}  // namespace cbtest
