/*
 * Colours script text in two stages. RescanComments walks the text once and records, for each line
 * start up to the tracked limit, whether a comment is still open there; LineStartState reads that
 * table, and GetLineAttrs takes the state and cuts one line into tokens, giving each token's
 * columns a slot. Because a line can be coloured from its start state alone, the table has to be
 * rebuilt when an edit moves a comment's bounds, which TouchesCommentBounds detects from the
 * edited text. Nothing is kept between calls: the caller holds the table and passes it back in.
 */
#include "psEditorColors.h"

#include <algorithm>

namespace {

bool EditorIsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
bool EditorIsHex(char16_t C) { return EditorIsDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }
bool EditorIsIdentStart(char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C == u'_'; }
bool EditorIsIdentChar(char16_t C) { return EditorIsIdentStart(C) || EditorIsDigit(C); }
bool EditorIsSymbol(char16_t C) { return std::u16string_view(u"#%'()*+,-./:;<=>{}~\\").find(C) != std::u16string_view::npos; }

// Where the token starting at I ends (one past), by the language's lexical rules; a comment or
// literal that does not end on the line reaches its end.
std::size_t EditorTokenEnd(std::u16string_view S, std::size_t I) {
  const std::size_t N = S.size();
  const char16_t C = S[I];
  if (C == u'{') {
    const std::size_t E = S.find(u'}', I + 1);
    return E == std::u16string_view::npos ? N : E + 1;
  }
  if (C == u'(' && I + 1 < N && S[I + 1] == u'*') {
    // The search starts after the opening "(*", so in "(*)" the star is not used twice and the
    // comment stays open.
    const std::size_t E = S.find(u"*)", I + 2);
    return E == std::u16string_view::npos ? N : E + 2;
  }
  if (C == u'/' && I + 1 < N && S[I + 1] == u'/') return N;
  if (C == u'\'' || C == u'"') {
    std::size_t J = I + 1;
    while (J < N) {
      if (S[J] == C) {
        // A doubled quote is part of the literal: in 'it''s' the pair at 3 and 4 is skipped and
        // the quote at 6 closes, so the end is 7.
        if (J + 1 < N && S[J + 1] == C) {
          J += 2;
          continue;
        }
        return J + 1;
      }
      ++J;
    }
    return N;
  }
  if (EditorIsIdentStart(C)) {
    std::size_t J = I + 1;
    while (J < N && EditorIsIdentChar(S[J])) ++J;
    return J;
  }
  if (EditorIsDigit(C)) {
    std::size_t J = I + 1;
    bool Dot = false;
    // A dot joins the number only once and only with a digit behind it: "3.14.1" stops after
    // "3.14", and "1..5" stops after "1".
    while (J < N && (EditorIsDigit(S[J]) || (!Dot && S[J] == u'.' && J + 1 < N && EditorIsDigit(S[J + 1])))) {
      if (S[J] == u'.') Dot = true;
      ++J;
    }
    return J;
  }
  if (C == u'$' && I + 1 < N && EditorIsHex(S[I + 1])) {
    std::size_t J = I + 1;
    while (J < N && EditorIsHex(S[J])) ++J;
    return J;
  }
  return I + 1;
}

}  // namespace

bool IsScriptReservedWord(std::u16string_view Token) {
  // The language's 27 words, compared without regard to case.
  static constexpr std::u16string_view Words[] = {
      u"program", u"for",     u"to",  u"downto", u"step", u"createobject", u"procedure", u"function", u"integer",
      u"boolean", u"real",    u"string", u"object", u"begin", u"end",       u"if",        u"then",     u"else",
      u"while",   u"do",      u"var", u"or",     u"and",  u"not",          u"div",       u"mod",      u"exit"};
  constexpr std::size_t Longest = 12;  // "createobject"
  // The upper limit also keeps the copy below inside Key; a longer word added to the list needs a
  // larger Longest.
  if (Token.size() < 2 || Token.size() > Longest) return false;
  char16_t Key[Longest];
  for (std::size_t I = 0; I < Token.size(); ++I) {
    const char16_t C = Token[I];
    Key[I] = C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C - u'A' + u'a') : C;
  }
  const std::u16string_view K(Key, Token.size());
  for (std::u16string_view W : Words)
    if (W.size() == K.size() && W == K) return true;
  return false;
}

// At least one digit is required, so "-" and "." fail, while "5." and ".5" pass.
bool IsScriptNumberToken(std::u16string_view T) {
  if (T.empty()) return false;
  if (T[0] == u'$') return T.size() > 1 && std::all_of(T.begin() + 1, T.end(), EditorIsHex);
  std::size_t I = T[0] == u'-' ? 1 : 0;
  bool Digits = false, Dot = false;
  for (; I < T.size(); ++I) {
    if (EditorIsDigit(T[I])) Digits = true;
    else if (T[I] == u'.' && !Dot) Dot = true;
    else return false;
  }
  return Digits;
}

// Single characters are enough, since one typed "*" beside an existing "(" opens a comment. Line
// ends count because they shift which line each entry describes; U+2029 is the paragraph separator
// Qt puts in selected text.
bool TouchesCommentBounds(std::u16string_view Text) {
  return Text.find_first_of(u"{}*()/\r\n\u2029") != std::u16string_view::npos;
}

std::vector<std::uint8_t> RescanComments(const std::vector<std::u16string>& Lines, bool LongTokens) {
  std::vector<std::uint8_t> States(EditorMaxTrackedLine + 1, ecsNone);
  if (!LongTokens || Lines.empty()) return States;
  std::uint8_t State = ecsNone;
  // The last line is not scanned, as no line start follows it: three lines give Last = 2 and fill
  // entries 1 and 2. The cap keeps K + 1 within the table.
  const std::size_t Last = std::min<std::size_t>(Lines.size() - 1, EditorMaxTrackedLine);  // lines 0..Last-1
  for (std::size_t K = 0; K < Last; ++K) {
    const std::u16string& S = Lines[K];
    const std::size_t N = S.size();
    std::size_t I = 0;
    while (I < N) {
      if (State == ecsBrace) {
        const std::size_t E = S.find(u'}', I);
        if (E == std::u16string::npos) break;
        State = ecsNone;
        I = E + 1;
      } else if (State == ecsParen) {
        const std::size_t E = S.find(u')', I);
        if (E == std::u16string::npos) break;
        // E > 0 guards a line that begins with ")", which has no character before it to look at.
        if (E > 0 && S[E - 1] == u'*') State = ecsNone;
        I = E + 1;
      } else {
        const char16_t C = S[I];
        if (C == u'\'') {
          std::size_t J = I + 1;
          bool Closed = false;
          while (J < N) {
            if (S[J] == u'\'') {
              if (J + 1 < N && S[J + 1] == u'\'') {
                J += 2;
                continue;
              }
              Closed = true;
              break;
            }
            ++J;
          }
          // An unclosed literal hides the rest of its line but leaves State at ecsNone, so it does
          // not carry over to the next line.
          if (!Closed) break;
          I = J + 1;
        } else if (C == u'/' && I + 1 < N && S[I + 1] == u'/') {
          break;  // a line comment hides the rest of the line
        } else if (C == u'(' && I + 1 < N && S[I + 1] == u'*') {
          State = ecsParen;
          // The first ")" after "(*" closes only when "*" stands before it (not the opening one).
          const std::size_t E = S.find(u')', I + 2);
          if (E == std::u16string::npos) break;
          // In "(*)" E is I + 2, so the test fails and State stays ecsParen; "(**)" gives I + 3
          // and closes.
          if (E >= I + 3 && S[E - 1] == u'*') State = ecsNone;
          I = E + 1;
        } else if (C == u'{') {
          const std::size_t E = S.find(u'}', I + 1);
          if (E == std::u16string::npos) {
            State = ecsBrace;
            break;
          }
          I = E + 1;
        } else {
          ++I;
        }
      }
    }
    // Every break above leaves only the character loop, so the state reached is still stored for
    // the next line.
    States[K + 1] = State;
  }
  return States;
}

std::uint8_t LineStartState(const std::vector<std::uint8_t>& States, int Line, bool LongTokens) {
  if (!LongTokens || Line < 0 || Line > EditorMaxTrackedLine || static_cast<std::size_t>(Line) >= States.size())
    return ecsNone;
  return States[static_cast<std::size_t>(Line)];
}

std::vector<TEditorSlot> GetLineAttrs(std::u16string_view S, std::uint8_t StartState,
                                      const TReservedWordHook& OnReservedWord) {
  const std::size_t Width = std::min<std::size_t>(S.size(), EditorMaxColumns);
  TEditorSlot Base = esPlainText;
  std::size_t I = 0;
  if (StartState != ecsNone) {
    Base = esComment;
    const std::size_t E = StartState == ecsBrace ? S.find(u'}') : S.find(u"*)");
    I = E == std::u16string_view::npos ? S.size() : E + (StartState == ecsBrace ? 1 : 2);
  }
  std::vector<TEditorSlot> Slots(Width, Base);
  const std::size_t N = S.size();
  while (I < N && I < EditorMaxColumns) {
    if (S[I] == u' ' || S[I] == u'\t') {
      ++I;
      continue;
    }
    const std::size_t End = EditorTokenEnd(S, I);
    const std::u16string_view T = S.substr(I, End - I);
    TEditorSlot Slot = Base;
    // With a hook set, the other classes are not tried, and a token it declines keeps Base.
    if (OnReservedWord) {
      if (OnReservedWord(std::u16string(T))) Slot = esReserved;
    } else if (IsScriptReservedWord(T)) {
      // Comments and strings are tested before symbols, because an unclosed "{" or quote at the
      // line's end is a one-character token that EditorIsSymbol would accept.
      Slot = esReserved;
    } else if (T[0] == u'{' || T.substr(0, 2) == u"(*" || T.substr(0, 2) == u"//") {
      Slot = esComment;
    } else if (T[0] == u'\'' || T[0] == u'"') {
      Slot = esStrings;
    } else if (T.size() == 1 && EditorIsSymbol(T[0])) {
      Slot = esSymbol;
    } else if (IsScriptNumberToken(T)) {
      Slot = esNumber;
    } else {
      Slot = esIdentifer;
    }
    // A token may run past the coloured width, so its end is clipped: one spanning 1020 to 1030
    // fills columns 1020 to 1023.
    std::fill(Slots.begin() + static_cast<std::ptrdiff_t>(I),
              Slots.begin() + static_cast<std::ptrdiff_t>(std::min(End, Width)), Slot);
    I = End;
  }
  return Slots;
}
