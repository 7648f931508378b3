#pragma once
// Syntax colouring of the script language, as plain functions: the comment state at the start
// of every line (comments may span lines), and the colour slot of every column of one line.
// Text is UTF-16 so that columns are the editor's characters. No Qt here.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The colour slots of the editor, in their stored order; the slot name Identifer is the stored one.
enum TEditorSlot : std::uint8_t {
  esComment,
  esNumber,
  esStrings,
  esSymbol,
  esReserved,
  esIdentifer,
  esPreproc,
  esFunctionCall,
  esDeclaration,
  esStatement,
  esPlainText
};

// Comment states: outside comments, inside a brace comment, inside a "(*" comment.
enum : std::uint8_t { ecsNone = 0, ecsBrace = 1, ecsParen = 2 };

constexpr int EditorMaxTrackedLine = 20000;  // state entries 0..20000
constexpr int EditorMaxColumns = 1024;       // columns coloured per line

// The state at the start of every line k (entry k, 0..20000; entry 0 is 0). With LongTokens
// false, or without lines, every entry is 0. Lines past the last entry start outside comments.
std::vector<std::uint8_t> RescanComments(const std::vector<std::u16string>& Lines, bool LongTokens);

// The start state of a line from the table (0 beyond it or with LongTokens off).
std::uint8_t LineStartState(const std::vector<std::uint8_t>& States, int Line, bool LongTokens);

// Decides alone whether a token is reserved, when set.
using TReservedWordHook = std::function<bool(const std::u16string& Token)>;

// The slot of every column of S, min(length, 1024) entries, S starting in StartState.
std::vector<TEditorSlot> GetLineAttrs(std::u16string_view S, std::uint8_t StartState,
                                      const TReservedWordHook& OnReservedWord = {});

// True when a token is one of the language's words (case ignored).
bool IsScriptReservedWord(std::u16string_view Token);
// True when the token text is a number: an integer ("-" optional, digits; or "$" and hex
// digits) or a decimal ("-" optional, digits with one ".").
bool IsScriptNumberToken(std::u16string_view Token);
// True when an edited text holds a character that can move a comment's bounds.
bool TouchesCommentBounds(std::u16string_view Text);
