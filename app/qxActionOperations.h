#pragma once
// The everyday operations of the action manager: saving objects as object files or text,
// importing header text files and matrix and vector text files, the importer window, showing
// data sets, matrices and outputs as HTML or as code, listing matrices and vectors as literals,
// the help and the about box. RegisterActionOperations makes them available; every other
// operation stays unavailable until the library that builds it registers it.
//
// Two small interfaces keep the operations testable: the save-as chooser (which also says which
// filter was chosen) and the launcher that opens a saved file in the desktop's application.
#include <optional>
#include <string>

class TqxActionManager;
class TfoGeral_SaidaEmTexto;

// Registers the operations below under the operation names of the action table and of the
// object tree's context actions, and installs the help window as the help hook.
void RegisterActionOperations(TqxActionManager& Manager);

// ---- Interfaces -----------------------------------------------------------------------------------
// Opens a file with the desktop's default application, without a command line.
class IqxFileLauncher {
public:
  virtual ~IqxFileLauncher() = default;
  virtual void OpenFile(const std::string& FileName) = 0;
};
IqxFileLauncher& GetFileLauncher();
// Installs one (not owned; nullptr goes back to the desktop's); returns the previous one.
IqxFileLauncher* SetFileLauncher(IqxFileLauncher* Launcher);

// The chosen file of a save dialog and the filter chosen, from 1.
struct TqxSaveChoice {
  std::string FileName;
  int FilterIndex = 1;
};
// A save dialog whose filter decides the kind of file: a name without extension gets the first
// pattern's extension of the chosen filter. It asks before overwriting.
class IqxSaveAsChooser {
public:
  virtual ~IqxSaveAsChooser() = default;
  virtual std::optional<TqxSaveChoice> ChooseFileToSaveAs(const std::string& Title, const std::string& Filter,
                                                          const std::string& StartDir) = 0;
};
IqxSaveAsChooser& GetSaveAsChooser();
IqxSaveAsChooser* SetSaveAsChooser(IqxSaveAsChooser* Chooser);

// The extension of the first pattern of filter Index (from 1) of a "Desc|pattern|..." filter,
// without its dot ("" for "*.*" or a missing filter).
std::string FilterExtension(const std::string& Filter, int Index);

// ---- Operations (each runs on the application's current selection) ---------------------------------
// "Salvar": each selected data set, matrix or vector to the object file chosen for it.
void SaveSelected();
// "Salvar Como ...": object file (filter 1) or text (filter 2: text data file or matrix text).
void SaveSelectedAs();
// "Texto com Cabeçalho ...": reads a self-describing text data file and registers its data set;
// a read error shows the message of its code.
void ImportHeaderText();
// "Matriz de Arquivo Texto ..." and "Vetor de Texto ...": every matrix or vector of the file.
void ImportMatrices();
void ImportVectors();
// Output "<name> (como HTML)" per selected object, each shown in a viewer.
void ViewObjectsAsHTML();
// One output "Matrizes/Conjuntos como HTML" of every selected object, shown in a viewer.
void ViewSelectionAsHTML();
// A viewer on each selected output; its code handed to the launcher.
void ViewOutputs();
void ViewOutputCode();
// One line per selected matrix (`TqxMatrix::AsLiteral`) or vector (`TqxVec::ToExprText`) in a new
// text output window.
void MatricesAsLiterals();
void VectorsAsLiterals();
// The text output window the literal operations wrote last (nullptr when none is left).
TfoGeral_SaidaEmTexto* TextWindow();
