#pragma once
// The importer window " Importador": lists the importer plug-ins of "Plugins de Importacao",
// binds the chosen one, collects the files to import and imports them one by one into the object
// tree, writing a log. The work is done by TqxImporterHost; the window only gathers the choices.
#include <memory>
#include <string>

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TqxImporterHost;

class TfoGeral_Importador : public QDialog {
public:
  // Creates the factories (publishing through TqxApplication::AddObject) and lists the plug-ins.
  explicit TfoGeral_Importador(QWidget* Parent = nullptr);
  ~TfoGeral_Importador() override;

  // Binds the entry selected in "Plugins de Importação:" (a click there or in the file list).
  void BindPlugin();
  // "&Adicionar", "&Remover", "&Importar", "&Limpar". Refusals reach the error box.
  void AddFiles();
  void RemoveFiles();
  void ImportFiles();
  void ClearFiles();

  TqxImporterHost& Host() const noexcept { return *FHost; }
  QListWidget* Plugins() const noexcept { return FPlugins; }
  QPlainTextEdit* Description() const noexcept { return FDescription; }
  QListWidget* Files() const noexcept { return FFiles; }
  QPlainTextEdit* Status() const noexcept { return FStatus; }

private:
  std::unique_ptr<TqxImporterHost> FHost;
  QListWidget* FPlugins;
  QPlainTextEdit* FDescription;
  QListWidget* FFiles;
  QPlainTextEdit* FStatus;
};

// The open importer window while ShowImporter shows it; nullptr otherwise.
extern TfoGeral_Importador* ImporterWindow;

// Creates the importer window, shows it modally and frees it.
void ShowImporter();

// A plug-in's open-dialog filter with every pattern also in upper case ("*.txt" gives
// "*.txt;*.TXT"), so that files of either case are offered.
std::string BothCaseFilter(const std::string& Filter);
