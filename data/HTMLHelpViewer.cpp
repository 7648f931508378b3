/*
 * Turns each kind of help request into a page name and hands it to OpenHelpFile, whose result
 * becomes the caller's.
 */
#include "HTMLHelpViewer.h"

#include <string>

#include "SysUtilsEx.h"
#include "qxDescricoes.h"
#include "qxHelpContexts.h"
#include "qxNotifier.h"

bool HelpShowTableOfContents() { return OpenHelpFile(HelpFrontPage); }

// Every leading slash or backslash is stripped, so "//a.htm" becomes "a.htm" and "/" alone falls
// back to the front page.
bool HelpDisplayTopic(std::string_view Topic) {
  while (!Topic.empty() && (Topic.front() == '/' || Topic.front() == '\\')) Topic.remove_prefix(1);
  return OpenHelpFile(Topic.empty() ? std::string_view(HelpFrontPage) : Topic);
}

bool HelpDisplayContext(int ContextID) {
  const std::string Key = IntegerToStr(ContextID);
  std::string Page;
  if (!FindHelpContextPage(Key, Page)) {
    GetNotifier().error(HelpMissingText(Key));
    return false;
  }
  return OpenHelpFile(Page);
}

bool HelpShowKeyword(std::string_view Keyword) {
  std::string Page;
  if (!FindHelpContextPage(Keyword, Page)) Page = HelpFrontPage;
  return OpenHelpFile(Page);
}
