#pragma once
// The String script library: numbers and Booleans as text, search, copy, case, trimming,
// comparison, number masks, filling to a width, splitting into string lists and a reversible
// scrambling. Texts are UTF-8; positions and lengths count characters, from 1.
#include <memory>
#include <string>
#include <string_view>

#include "psBase.h"

class TStringList;

// Registers the functions ValToStr ... DelSpaces, then the procedures Delete, Insert, Split.
void RegisterStringLibrary(TLib& Lib);

// The routines with rules of their own, for direct use.
int ScriptPos(std::string_view Sub, std::string_view S);                 // 1-based character position, 0 when absent
std::string ScriptCopy(std::string_view S, int Index, int Count);        // Index below 1 counts as 1
void ScriptDelete(std::string& S, int Index, int Count);                 // nothing outside the text or Count <= 0
void ScriptInsert(std::string_view Source, std::string& S, int Index);   // Index below 1 counts as 1
std::string ScriptUpperCase(std::string_view S);                         // only a-z change
std::string ScriptLowerCase(std::string_view S);                         // only A-Z change
int ScriptCompareStr(std::string_view A, std::string_view B);            // difference of the first unequal characters
int ScriptCompareText(std::string_view A, std::string_view B);           // the same with a-z read as A-Z
std::string ScriptTrim(std::string_view S, bool Left, bool Right);       // codes up to 32 removed
std::string ScriptQuotedStr(std::string_view S);
// The pieces of Text between Delimiters (Split's rule) put into L after what it holds, cut
// straight into the list's room (asked for once); a sorted list sorts them once, keeping its
// duplicate rule.
void ScriptSplitInto(TStringList& L, std::string_view Text, std::string_view Delimiters);
// A new list of the lines of L without repeats (without regard to case, first occurrences in order).
std::unique_ptr<TStringList> ScriptRemoveDuplicates(const TStringList& L);
