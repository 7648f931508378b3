#pragma once
// The engine of the importer window: finds the importer plug-ins in the folder
// "Plugins de Importacao" beside the program, lists them, binds the chosen one (handing it the
// three object factories and the status procedure) and imports files one by one, writing the log.
//
// Only files named "*.so" (any case) lying directly in that folder, whose canonical path stays
// inside it, are ever loaded. No C++ exception or object crosses the plug-in boundary.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxImporterPlugin.h"
#include "qxObjectFactories.h"

// Where published objects go (the application registers them in the object tree).
struct TqxImportPublishers {
  TqxVectorFactory::THook Vector;
  TqxImportMatrixFactory::THook Matrix;
  TqxDataSetFactory::THook DataSet;
};

// One listed plug-in: its library file and the entry shown, getName() + " - Versão " + getVersion().
struct TqxImporterEntry {
  std::string FileName;
  std::string Caption;
};

// ProgramFolder + "Plugins de Importacao" (no trailing "/").
std::string ImporterPluginFolder();

class TqxImporterHost {
public:
  // Creates the three factories (each held through one reference of the host). While a host
  // exists it receives the plug-ins' status reports.
  explicit TqxImporterHost(TqxImportPublishers Publishers);
  // Unloads the bound library (the plug-in releases its references), cuts the factories off from
  // the publishers and drops the host's references.
  ~TqxImporterHost();
  TqxImporterHost(const TqxImporterHost&) = delete;
  TqxImporterHost& operator=(const TqxImporterHost&) = delete;

  // PluginFiles := the safe library files of Folder in name order (none when Folder is missing),
  // then the listing: each loaded briefly, listed when it exports getName and getVersion.
  void LoadFolder(const std::string& Folder);
  const std::vector<std::string>& PluginFiles() const noexcept { return FPluginFiles; }
  const std::vector<TqxImporterEntry>& Entries() const noexcept { return FEntries; }

  // Unloads the bound plug-in, then loads entry Index (0-based), resolves its five other exports,
  // calls setFactories and setStatusCallback and reads its description. A library that cannot
  // be loaded or lacks an export raises Exception and leaves nothing bound.
  void Bind(int Index);
  // Unloads the bound library; nothing when none is bound.
  void Unbind() noexcept;
  bool IsBound() const noexcept { return FLibrary != nullptr; }
  int BoundIndex() const noexcept { return FBoundIndex; }
  // getDescription() and getFilter() of the bound plug-in, read at binding ("" when unbound).
  const std::string& Description() const noexcept { return FDescription; }
  const std::string& Filter() const noexcept { return FFilter; }

  // Exception "Selecione um Plugin de Importação" unless a plug-in is selected.
  static void CheckSelected(bool PluginSelected);
  // Exception "Nenhum plug-in selecionado !" or "Nenhum arquivo selecionado para importação !".
  static void CheckReady(bool PluginSelected, std::size_t FileCount);

  // Imports Files in order through the bound plug-in, appending the log lines to Log. Before each
  // Import, ProcessEvents (when given) runs once so that the log shows, and the last status report
  // is cleared. A failing file logs the error with the last status report its own reading made
  // (none while it reported no line: line 0) and the next file follows. Exception "Nenhum plug-in
  // selecionado !" when none is bound.
  void ImportFiles(const std::vector<std::string>& Files, const std::function<void(const std::string&)>& Log,
                   const std::function<void()>& ProcessEvents = {});

  // The last status report of a plug-in during the current file (cleared before each file).
  std::string LastStatusText;
  std::int32_t LastStatusLine = 0;
  // The file being imported while Import runs (what a published object was read from); else empty.
  const std::string& ImportingFile() const noexcept { return FImportingFile; }

  TqxVectorFactory& VectorFactory() const noexcept { return *FVectorFactory; }
  TqxImportMatrixFactory& MatrixFactory() const noexcept { return *FMatrixFactory; }
  TqxDataSetFactory& DataSetFactory() const noexcept { return *FDataSetFactory; }

private:
  static void StatusProc(const char* Text, std::int32_t LineNo);

  TqxFactoryRef<TqxVectorFactory> FVectorFactory;
  TqxFactoryRef<TqxImportMatrixFactory> FMatrixFactory;
  TqxFactoryRef<TqxDataSetFactory> FDataSetFactory;
  std::vector<std::string> FPluginFiles;
  std::vector<TqxImporterEntry> FEntries;
  void* FLibrary = nullptr;
  int FBoundIndex = -1;
  TqxImportProc FImport = nullptr;
  std::string FDescription;
  std::string FImportingFile;
  std::string FFilter;
  TqxImporterHost* FPreviousHost = nullptr;
};

// True when FileName ends in ".so" (any case), lies directly in Folder and its canonical path
// (links followed) is inside Folder's canonical path.
bool IsSafeImporterFile(const std::string& Folder, const std::string& FileName);
