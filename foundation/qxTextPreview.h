#pragma once
// How a text of any length reaches a widget (a tree label, a message box, a line of a list): its
// first characters, made readable, and how many it holds in all, so that what the widget lays out
// does not grow with the text.
#include <cstddef>
#include <string>
#include <string_view>

// Characters of a one-line preview (a variable's label) and of a whole value shown on demand
// (a message box, the editor's information pane, a line of a document window).
inline constexpr std::size_t TextPreviewLabelChars = 60;
inline constexpr std::size_t TextPreviewWholeChars = 5000;

// The first MaxChars characters of Text, followed, when it holds more, by "… (N caracteres)", N
// its characters in all as Utf8Length (the scripts' Length) counts them. A character is a UTF-8
// sequence, or a byte that starts none, shown as its Windows-1252 character. Control characters,
// tabs and line breaks among them, show as blanks; with KeepLineBreaks a line break ("\r\n",
// "\n\r", "\r" or "\n", as DisplayText reads them) shows as "\n" and counts as one character.
// The result is valid UTF-8. Costs MaxChars characters, and a count of the rest when longer.
std::string TextPreview(std::string_view Text, std::size_t MaxChars, bool KeepLineBreaks = false);
// The same with Chars = Utf8Length(Text) already counted: a caller showing one text in two forms
// counts it once.
std::string TextPreview(std::string_view Text, std::size_t MaxChars, bool KeepLineBreaks, int Chars);
