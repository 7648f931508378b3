/*
 * Builds XML text as entries appended to a list of lines the caller owns, one entry per element,
 * tag or raw line. Element calls assemble their markup and pass it to Add, which puts the current
 * indent in front. Attributes go through StartTag, where TXMLValue turns each typed value into
 * text. The writer keeps no stack of open elements: callers pair begin with end and move the
 * indent themselves. It holds only a pointer to the list, which must outlive it.
 */
#include "qxXMLWriter.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "qxExceptions.h"
#include "qxNumText.h"

namespace {

// XML numbers are written with the system's one decimal separator; no locale ever takes part.
constexpr char SystemDecimalSeparator = '.';
constexpr int MaxIndentText = 255;

template <typename T>
std::string DecimalText(T Value) {
  // The longest 64-bit value takes 20 characters ("-9223372036854775808"), so the conversion
  // cannot run out of room and its error code needs no test.
  char Buf[24];
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, Value);
  return std::string(Buf, Res.ptr);
}

std::string FloatText(double Value, char DecimalSep) {
  std::string Text = FormatFloat(Value, 15, 0);
  if (DecimalSep != '.') std::replace(Text.begin(), Text.end(), '.', DecimalSep);
  return Text;
}

}  // namespace

// One pass over the source, so the "&" of an inserted entity is not escaped again, while text
// already escaped is: "&lt;" becomes "&#38;lt;". UTF-8 sequences pass unchanged, as their bytes
// never equal these ASCII characters.
std::string XMLEscape(std::string_view Text, bool InAttribute) {
  std::string Result;
  Result.reserve(Text.size());
  for (const char C : Text) {
    switch (C) {
      case '&': Result += "&#38;"; break;
      case '<': Result += "&lt;"; break;
      case '>': Result += "&gt;"; break;
      case '"':
        if (InAttribute) Result += "&#34;";
        else Result += C;
        break;
      default: Result += C;
    }
  }
  return Result;
}

// ---- TXMLValue ----

TXMLValue::TXMLValue(bool Value) : FKind(TKind::Boolean), FText(Value ? "1" : "0") {}
TXMLValue::TXMLValue(char Value) : FKind(TKind::Character), FText(1, Value) {}
TXMLValue::TXMLValue(double Value) : FKind(TKind::Float), FFloat(Value) {}
TXMLValue::TXMLValue(long double Value) : FKind(TKind::Float), FFloat(static_cast<double>(Value)) {}
// Without this overload a string literal would convert to bool and be written as "1". Null counts
// as empty text.
TXMLValue::TXMLValue(const char* Value) : FKind(TKind::Text), FText(Value ? Value : "") {}
TXMLValue::TXMLValue(std::string_view Value) : FKind(TKind::Text), FText(Value) {}
TXMLValue::TXMLValue(const std::string& Value) : FKind(TKind::Text), FText(Value) {}

std::string TXMLValue::IntegerText(std::int64_t Value) { return DecimalText(Value); }
std::string TXMLValue::IntegerText(std::uint64_t Value) { return DecimalText(Value); }

std::string TXMLValue::AttributeText(char DecimalSep) const {
  switch (FKind) {
    case TKind::Float: return FloatText(FFloat, DecimalSep);
    // A character is escaped like a text: a bare quote or "<" would break the line's XML.
    case TKind::Character:
    case TKind::Text: return XMLEscape(FText, true);
    case TKind::Integer:
    case TKind::Boolean: break;
  }
  return FText;
}

// ---- TXML_Writer ----

TXML_Writer::TXML_Writer(std::vector<std::string>& Lines, int Indent)
    : FLines(&Lines), FDecimalSeparator(SystemDecimalSeparator) {
  SetIndent(Indent);
}

void TXML_Writer::SetIndent(int N) {
  FIndent = std::max(N, 0);
  // Only the blanks are capped, not the level: at 300 a line gets 255 blanks, and steps back down
  // still balance the steps up.
  FIndentText.assign(std::min(FIndent, MaxIndentText), ' ');
}

int TXML_Writer::IncIndent() {
  // Stops at INT_MAX instead of overflowing.
  SetIndent(FIndent > INT_MAX - 2 ? INT_MAX : FIndent + 2);
  return FIndent;
}

int TXML_Writer::DecIndent() {
  // SetIndent clamps at 0, so from 1 this gives 0 and a following IncIndent gives 2.
  SetIndent(FIndent - 2);
  return FIndent;
}

void TXML_Writer::Add(std::string_view Text) {
  std::string Line;
  Line.reserve(FIndentText.size() + Text.size());
  Line += FIndentText;
  Line += Text;
  FLines->push_back(std::move(Line));
}

std::string TXML_Writer::StartTag(std::string_view Name, const std::vector<std::string>& AttrNames,
                                  const std::vector<TXMLValue>& AttrValues) const {
  // Checked before anything reaches Add, so a mismatch leaves the list of lines unchanged.
  if (AttrNames.size() != AttrValues.size())
    throw Exception("TXML_Writer: Invalid count of ParamNames or ParamValues");
  std::string Tag = "<";
  Tag += Name;
  for (std::size_t K = 0; K < AttrNames.size(); ++K) {
    Tag += ' ';
    Tag += AttrNames[K];
    Tag += "=\"";
    Tag += AttrValues[K].AttributeText(FDecimalSeparator);
    Tag += '"';
  }
  // Left without its closing bracket, as in <a on="1", so that the caller can end it with ">" or
  // "/>".
  return Tag;
}

void TXML_Writer::WriteElementEx(std::string_view Name, std::string_view Text, bool Escape) {
  std::string Line = "<";
  Line += Name;
  Line += '>';
  // With Escape false the text goes in as it stands, so it must already be valid XML content.
  Line += Escape ? XMLEscape(Text, false) : std::string(Text);
  Line += "</";
  Line += Name;
  Line += '>';
  Add(Line);
}

void TXML_Writer::WriteElement(std::string_view Name, std::string_view Text) {
  WriteElementEx(Name, Text, true);
}

void TXML_Writer::WriteElementAttrs(std::string_view Name, const std::vector<std::string>& AttrNames,
                                    std::string_view Text, const std::vector<TXMLValue>& AttrValues) {
  std::string Line = StartTag(Name, AttrNames, AttrValues);
  // Empty text gives the short form <a/> here, whereas WriteElement gives <a></a>.
  if (Text.empty()) {
    Line += "/>";
  } else {
    Line += '>';
    Line += XMLEscape(Text, false);
    Line += "</";
    Line += Name;
    Line += '>';
  }
  Add(Line);
}

void TXML_Writer::BeginElementAttrs(std::string_view Name, const std::vector<std::string>& AttrNames,
                                    const std::vector<TXMLValue>& AttrValues) {
  Add(StartTag(Name, AttrNames, AttrValues) + '>');
}

void TXML_Writer::BeginElement(std::string_view Name) {
  Add("<" + std::string(Name) + ">");
}

void TXML_Writer::EndElement(std::string_view Name) {
  Add("</" + std::string(Name) + ">");
}

void TXML_Writer::WriteEmptyElement(std::string_view Name) {
  Add("<" + std::string(Name) + "/>");
}

void TXML_Writer::WriteInteger(std::string_view Name, std::int64_t Value) {
  WriteElementEx(Name, DecimalText(Value), false);
}

void TXML_Writer::WriteBoolean(std::string_view Name, bool Value) {
  WriteElementEx(Name, Value ? "1" : "0", false);
}

void TXML_Writer::WriteFloat(std::string_view Name, double Value) {
  // Takes the fixed separator, not FDecimalSeparator, which StartTag applies to attributes.
  WriteElementEx(Name, FloatText(Value, SystemDecimalSeparator), false);
}

void TXML_Writer::WriteLine(std::string_view Text) {
  Add(Text);
}

void WriteStringElements(const std::vector<std::string>& List, std::vector<std::string>& Lines,
                         int Indent) {
  // List and Lines must be different vectors: appending to the one being iterated could reallocate
  // it under the loop.
  TXML_Writer Writer(Lines, Indent);
  for (const std::string& Entry : List) Writer.WriteElement("string", Entry);
}
