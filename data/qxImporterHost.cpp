/*
 * Finds import plug-ins, shared libraries in a folder, lists them by name and version, binds one
 * at a time and runs it over a batch of files. LoadFolder fills the entry list, Bind opens one
 * entry by its index and hands it the three factories and the status procedure, and ImportFiles
 * then calls the bound import function once per file. Status reports come back during that call
 * through CurrentHost, where ImportFiles reads the last one if the file fails. Texts from a
 * plug-in are copied before its library is closed.
 */
#include "qxImporterHost.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "SysUtilsEx.h"
#include "qxCodePage.h"
#include "qxExceptions.h"
#include "qxFileUtils.h"

namespace fs = std::filesystem;

namespace {

// The host that receives status reports (the status procedure carries no context).
TqxImporterHost* CurrentHost = nullptr;

const char* const NoPluginSelected = "Nenhum plug-in selecionado !";

// A text the plug-in returned, copied while its library is still loaded.
std::string PluginText(const char* Text) { return Text == nullptr ? std::string() : BytesToUtf8(Text); }

// The size test keeps the subtraction from wrapping below zero and also refuses a bare ".so";
// "a.so" passes, while "a.so.1" fails because its last three characters are "o.1".
bool EndsWithSoFold(const std::string& Name) {
  return Name.size() > 3 && SameTextFold(std::string_view(Name).substr(Name.size() - 3), ".so");
}

// Null when the library lacks the symbol, so callers test the result before calling it. The
// signature T is taken on faith: dlsym knows only the name.
template <class T> T Resolve(void* Library, const char* Name) {
  return reinterpret_cast<T>(dlsym(Library, Name));
}

}  // namespace

std::string ImporterPluginFolder() { return AddTrailingBackslash(GetApplicationDir()) + "Plugins de Importacao"; }

bool IsSafeImporterFile(const std::string& Folder, const std::string& FileName) {
  const fs::path File(FileName);
  if (!EndsWithSoFold(File.filename().string())) return false;
  std::error_code Ec;
  const fs::path Root = fs::canonical(Folder, Ec);
  if (Ec) return false;
  // Directly in the folder as listed, and still inside it once links are followed.
  if (fs::canonical(File.parent_path(), Ec) != Root || Ec) return false;
  // A link in the folder passes the parent test above but resolves here to its target: Folder/x.so
  // pointing to /opt/y.so is refused, as /opt/y.so is not inside Root.
  const fs::path Real = fs::canonical(File, Ec);
  return !Ec && PathIsInside(Real.string(), Root.string()) && fs::is_regular_file(Real, Ec);
}

TqxImporterHost::TqxImporterHost(TqxImportPublishers Publishers)
    : FVectorFactory(TqxVectorFactory::Create(std::move(Publishers.Vector))),
      FMatrixFactory(TqxImportMatrixFactory::Create(std::move(Publishers.Matrix))),
      FDataSetFactory(TqxDataSetFactory::Create(std::move(Publishers.DataSet))),
      FPreviousHost(CurrentHost) {
  // Set last, so a factory that throws during construction leaves the earlier host receiving
  // reports. Hosts nest: the newest one receives them until it is destroyed.
  CurrentHost = this;
}

TqxImporterHost::~TqxImporterHost() {
  Unbind();
  // A plug-in that kept a reference past its unloading must not reach a publisher that is gone.
  FVectorFactory->Detach();
  FMatrixFactory->Detach();
  FDataSetFactory->Detach();
  if (CurrentHost == this) CurrentHost = FPreviousHost;
}

void TqxImporterHost::StatusProc(const char* Text, std::int32_t LineNo) {
  if (CurrentHost == nullptr) return;
  CurrentHost->LastStatusLine = LineNo;
  try {
    CurrentHost->LastStatusText = PluginText(Text);
  } catch (...) {
    CurrentHost->LastStatusText.clear();   // nothing may be thrown back into the plug-in
  }
}

// Unbinds first because the bound index refers to the entries cleared here. A missing folder is no
// error and leaves both lists empty.
void TqxImporterHost::LoadFolder(const std::string& Folder) {
  Unbind();
  FPluginFiles.clear();
  FEntries.clear();
  std::error_code Ec;
  if (!fs::is_directory(Folder, Ec)) return;
  std::vector<std::string> Found;
  FindFolderFiles(Folder, Found, false, [](const fs::directory_entry& E) {
    std::error_code Err;
    return !E.is_directory(Err) && EndsWithSoFold(E.path().filename().string());
  });
  for (const std::string& File : Found)
    if (IsSafeImporterFile(Folder, File)) FPluginFiles.push_back(File);

  // Each library is opened only long enough to read its name and version. One that does not load
  // or lacks either function gets no entry, so the two lists can differ in index: with a.so, b.so
  // and c.so, if b.so fails, entry 1 is c.so.
  for (const std::string& File : FPluginFiles) {
    void* Library = dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Library == nullptr) continue;
    const auto GetName = Resolve<TqxImporterTextProc>(Library, "getName");
    const auto GetVersion = Resolve<TqxImporterTextProc>(Library, "getVersion");
    if (GetName != nullptr && GetVersion != nullptr)
      FEntries.push_back({File, PluginText(GetName()) + " - Versão " + PluginText(GetVersion())});
    dlclose(Library);
  }
}

// Harmless when nothing is bound. FImport must be cleared with the library, since it points into
// it and ImportFiles takes a non-null value to mean a plug-in is bound.
void TqxImporterHost::Unbind() noexcept {
  if (FLibrary != nullptr) dlclose(FLibrary);
  FLibrary = nullptr;
  FBoundIndex = -1;
  FImport = nullptr;
  FDescription.clear();
  FFilter.clear();
}

// The old plug-in is dropped before the index is checked, so a refused index or a failed load
// leaves nothing bound.
void TqxImporterHost::Bind(int Index) {
  Unbind();
  if (Index < 0 || Index >= static_cast<int>(FEntries.size())) throw Exception(NoPluginSelected);
  const std::string& File = FEntries[static_cast<std::size_t>(Index)].FileName;
  void* Library = dlopen(File.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) {
    const char* Why = dlerror();
    throw Exception("Não foi possível carregar o plug-in " + File + (Why != nullptr ? "\n" + std::string(Why) : ""));
  }
  const auto GetDescription = Resolve<TqxImporterTextProc>(Library, "getDescription");
  const auto GetFilter = Resolve<TqxImporterTextProc>(Library, "getFilter");
  const auto ImportProc = Resolve<TqxImportProc>(Library, "Import");
  const auto SetFactories = Resolve<TqxSetFactoriesProc>(Library, "setFactories");
  const auto SetStatusCallback = Resolve<TqxSetStatusCallbackProc>(Library, "setStatusCallback");
  // Picks the first missing export in this order: a library without Import and setFactories is
  // reported as lacking "Import".
  const char* Missing = GetDescription == nullptr      ? "getDescription"
                        : GetFilter == nullptr         ? "getFilter"
                        : ImportProc == nullptr        ? "Import"
                        : SetFactories == nullptr      ? "setFactories"
                        : SetStatusCallback == nullptr ? "setStatusCallback"
                                                       : nullptr;
  if (Missing != nullptr) {
    // The handle is not yet in FLibrary, so Unbind would not close it.
    dlclose(Library);
    throw Exception("O plug-in " + File + " não exporta " + Missing);
  }
  FLibrary = Library;
  FBoundIndex = Index;
  FImport = ImportProc;
  SetFactories(FVectorFactory->Interface(), FMatrixFactory->Interface(), FDataSetFactory->Interface());
  SetStatusCallback(&TqxImporterHost::StatusProc);
  FDescription = PluginText(GetDescription());
  FFilter = PluginText(GetFilter());
}

void TqxImporterHost::CheckSelected(bool PluginSelected) {
  if (!PluginSelected) throw Exception("Selecione um Plugin de Importação");
}

void TqxImporterHost::CheckReady(bool PluginSelected, std::size_t FileCount) {
  if (!PluginSelected) throw Exception(NoPluginSelected);
  if (FileCount == 0) throw Exception("Nenhum arquivo selecionado para importação !");
}

// A failing file is logged and the loop goes on to the next; only a missing plug-in throws. A null
// return from the import function means success.
void TqxImporterHost::ImportFiles(const std::vector<std::string>& Files,
                                  const std::function<void(const std::string&)>& Log,
                                  const std::function<void()>& ProcessEvents) {
  if (FImport == nullptr) throw Exception(NoPluginSelected);
  const std::string Dashes(50, '-');
  const std::string Count = IntegerToStr(static_cast<long long>(Files.size()));
  for (std::size_t I = 0; I < Files.size(); ++I) {
    Log(" - Importando Arquivo " + IntegerToStr(static_cast<long long>(I + 1)) + " de " + Count + ":");
    Log("   " + Files[I]);
    if (ProcessEvents) ProcessEvents();
    // The line a failure shows is one this file's reading reported, never an earlier file's.
    LastStatusLine = 0;
    LastStatusText.clear();
    FImportingFile = Files[I];
    const char* Error = FImport(Files[I].c_str());
    FImportingFile.clear();
    if (Error == nullptr) {
      Log(" - Sucesso !");
    } else {
      const std::string Message = PluginText(Error);
      Log(" - Erro:");
      Log("   " + Message);
      // A failure before any line was read (a cancelled reading, a file that does not open)
      // has no line to show.
      if (LastStatusLine > 0) {
        Log(" - Linha do Arquivo: " + IntegerToStr(LastStatusLine));
        Log("   " + LastStatusText);
      }
    }
    Log(Dashes);
  }
}
