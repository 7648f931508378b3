#pragma once
// Help pages: the one rule that turns a page named by a dialog or an output link into a file of
// the help folder, and the hook through which the application shows it. Plain code never asks a
// shell to open anything.
#include <functional>
#include <string>
#include <string_view>

// The help folder: GetApplicationDir() + "Ajuda".
std::string HelpFolder();

// Resolves Page to an existing file inside the help folder: "\" becomes "/"; a "#anchor" is
// split off first (Anchor gets the text after "#"); an absolute path must lie inside the help
// folder; a relative path whose first folder is "Ajuda" (any case) is relative to the program
// folder, any other relative path relative to the help folder. Symbolic links are followed
// before the containment test. True with File the canonical path; false, File empty, when the
// page is outside the folder, missing, not a regular file, or the program folder is unset.
bool ResolveHelpPage(std::string_view Page, std::string& File, std::string& Anchor);

// Shows File (canonical, inside the help folder) at Anchor (empty for the top); returns false
// when it could not.
using TqxHelpHook = std::function<bool(const std::string& File, const std::string& Anchor)>;
// Installs the hook (an empty one removes it); returns the previous one. Without a hook no page
// can be shown.
TqxHelpHook SetHelpHook(TqxHelpHook Hook);
const TqxHelpHook& GetHelpHook();
