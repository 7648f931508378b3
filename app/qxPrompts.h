#pragma once
// The questions the shell asks the user: a yes/no confirmation, a yes/no/cancel question and the
// choice of files.
// Start-up installs the message-box and file-dialog forms; tests install scripted fakes.
#include <optional>
#include <string>
#include <vector>

enum class TqxAnswer { Yes, No, Cancel };

class IqxPrompt {
public:
  virtual ~IqxPrompt() = default;
  // A confirmation with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& Text) = 0;
  // A question with Yes, No and Cancel (closing the box is Cancel).
  virtual TqxAnswer Ask(const std::string& Text) = 0;
};

// Filters use the "Description|pattern|Description|pattern" form of the system's dialogs.
// StartDir is the folder the dialog opens in, or a file in it whose name the save dialog suggests.
class IqxFileChooser {
public:
  virtual ~IqxFileChooser() = default;
  // Existing files to open (several may be chosen); empty when cancelled.
  virtual std::vector<std::string> ChooseFilesToOpen(const std::string& Title, const std::string& Filter,
                                                     const std::string& StartDir) = 0;
  // A file name to save to (DefaultExt added when the name has none); nothing when cancelled.
  virtual std::optional<std::string> ChooseFileToSave(const std::string& Title, const std::string& Filter,
                                                      const std::string& StartDir,
                                                      const std::string& DefaultExt) = 0;
};

// The installed prompt and chooser (the message-box and file-dialog forms until others are set).
IqxPrompt& GetPrompt();
IqxFileChooser& GetFileChooser();
// Installs one (not owned; nullptr goes back to the default); returns the previous one.
IqxPrompt* SetPrompt(IqxPrompt* Prompt);
IqxFileChooser* SetFileChooser(IqxFileChooser* Chooser);

// The system's "Desc|pat;pat|..." filter as a Qt name filter list ("Desc (*.a *.b);;...");
// "*.*" becomes "*", since on Linux a name need not hold a dot.
std::string QtNameFilter(const std::string& Filter);
// The 1-based filter of Filter whose patterns hold "*." + DefaultExt (case ignored); 0 when none.
// The save dialog opens on it.
int DefaultExtensionFilter(const std::string& Filter, const std::string& DefaultExt);
// The StartDir of a save dialog that suggests Name (its slashes made "_") with Ext in Folder;
// Folder alone when Name is blank.
std::string SuggestedSavePath(const std::string& Folder, const std::string& Name, const std::string& Ext);
// "\r\n", "\n\r" and "\r" as line breaks, for showing a stored text.
std::string DisplayText(const std::string& Text);
