#pragma once
// The help requests of the program (table of contents, topics, context numbers, keywords),
// answered from the help folder "Ajuda" beside the program: each request is turned into a page of
// that folder and shown through OpenHelpFile, so the page rules and the error message are those
// of OpenHelpFile. Every routine returns true when a page was shown and never raises.
#include <string_view>

// The front page of the help folder.
inline constexpr const char* HelpFrontPage = "index.htm";

// The table of contents, and "Ajuda do Quantix": the front page.
bool HelpShowTableOfContents();
// Topic, with or without a leading "/"; an empty topic shows the front page.
bool HelpDisplayTopic(std::string_view Topic);
// The page mapped to ContextID; an unmapped context shows HelpMissingText with the context
// number as the page.
bool HelpDisplayContext(int ContextID);
// The page mapped to Keyword, or the front page when it is unmapped.
bool HelpShowKeyword(std::string_view Keyword);
