/*
 * Resolves page names to real files under the help folder and keeps the single process-wide hook
 * that displays them. ResolveHelpPage only finds the file; calling the hook is left to the caller.
 */
#include "qxHelpHook.h"

#include <filesystem>
#include <system_error>

#include "SysUtilsEx.h"
#include "qxFileUtils.h"

namespace fs = std::filesystem;

namespace {

TqxHelpHook& HookSlot() {
  static TqxHelpHook Hook;
  return Hook;
}

}  // namespace

std::string HelpFolder() { return AddTrailingBackslash(GetApplicationDir()) + "Ajuda"; }

bool ResolveHelpPage(std::string_view Page, std::string& File, std::string& Anchor) {
  File.clear();
  Anchor.clear();
  std::string Text = ChangeChar(Page, U'\\', U'/');
  // "Ajuda\x.html#top" gives Text "Ajuda/x.html" and Anchor "top"; a bare "#top" fails below with
  // Anchor already set.
  if (const std::size_t Hash = Text.find('#'); Hash != std::string::npos) {
    Anchor = Text.substr(Hash + 1);
    Text.erase(Hash);
  }
  if (Text.empty()) return false;

  std::error_code Ec;
  std::string Folder;
  try {
    Folder = HelpFolder();
  } catch (const std::exception&) {
    return false;   // no program folder yet
  }
  const fs::path Root = fs::canonical(Folder, Ec);
  if (Ec) return false;

  fs::path Candidate;
  const fs::path Given(Text);
  if (Given.is_absolute()) {
    Candidate = Given;
  } else {
    auto First = Given.begin();
    fs::path Rest;
    // Dropping the leading folder avoids doubling it, since Root already ends there:
    // "ajuda/sub/a.html" becomes Root/sub/a.html.
    if (First != Given.end() && SameTextFold(First->string(), "Ajuda"))
      for (auto It = std::next(First); It != Given.end(); ++It) Rest /= *It;
    else
      Rest = Given;
    Candidate = Root / Rest;
  }
  // Resolving ".." and links must precede the containment test, which compares two canonical
  // paths.
  const fs::path Real = fs::canonical(Candidate, Ec);
  if (Ec || !PathIsInside(Real.string(), Root.string()) || !fs::is_regular_file(Real, Ec)) return false;
  File = Real.string();
  return true;
}

TqxHelpHook SetHelpHook(TqxHelpHook Hook) {
  TqxHelpHook Previous = std::move(HookSlot());
  HookSlot() = std::move(Hook);
  return Previous;
}

// Refers to the slot itself, so a later SetHelpHook changes what the caller sees.
const TqxHelpHook& GetHelpHook() { return HookSlot(); }
