#pragma once
// The one writer of XML text: indented lines appended to a caller's list, with the one escaping rule.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text with "&" as &#38;, "<" as &lt;, ">" as &gt; and, only when InAttribute, '"' as &#34;.
// Every other byte (apostrophes, control characters, UTF-8 sequences) passes unchanged.
std::string XMLEscape(std::string_view Text, bool InAttribute);

// One attribute value of typed kind; its text is decided by the kind (integers in decimal, Booleans
// "1"/"0", floats in the general form with 15 digits, characters and texts escaped for attributes).
class TXMLValue {
public:
  TXMLValue(bool Value);
  TXMLValue(char Value);
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  TXMLValue(T Value) : FKind(TKind::Integer) {
    if constexpr (std::signed_integral<T>) FText = IntegerText(static_cast<std::int64_t>(Value));
    else FText = IntegerText(static_cast<std::uint64_t>(Value));
  }
  TXMLValue(double Value);
  TXMLValue(long double Value);   // written as the nearest double
  TXMLValue(const char* Value);
  TXMLValue(std::string_view Value);
  TXMLValue(const std::string& Value);

  // The text written between the attribute's quotes; DecimalSep replaces "." in floats.
  std::string AttributeText(char DecimalSep) const;

private:
  static std::string IntegerText(std::int64_t Value);
  static std::string IntegerText(std::uint64_t Value);
  enum class TKind { Integer, Boolean, Character, Float, Text };
  TKind FKind;
  std::string FText;   // all kinds but Float, unescaped
  double FFloat = 0.0;
};

// Appends one indented line per call to Lines (not owned; it must outlive the writer).
class TXML_Writer {
public:
  // Indent below 0 counts as 0. The system's decimal separator (always ".") is kept for attribute floats.
  TXML_Writer(std::vector<std::string>& Lines, int Indent);

  int Indent() const { return FIndent; }
  const std::string& IndentText() const { return FIndentText; }   // Indent blanks, at most 255
  std::vector<std::string>& Lines() const { return *FLines; }
  char DecimalSeparator() const { return FDecimalSeparator; }

  int IncIndent();            // indent + 2; returns the new indent
  int DecIndent();            // indent - 2, never below 0; returns the new indent
  void SetIndent(int N);      // N, or 0 when N is negative

  void WriteElement(std::string_view Name, std::string_view Text);               // <Name>escaped</Name>
  void WriteElementEx(std::string_view Name, std::string_view Text, bool Escape);
  // <Name a="v".../> when Text is empty, else <Name a="v"...>escaped Text</Name>.
  // Throws Exception, writing nothing, when the two arrays differ in length.
  void WriteElementAttrs(std::string_view Name, const std::vector<std::string>& AttrNames,
                         std::string_view Text, const std::vector<TXMLValue>& AttrValues);
  void BeginElementAttrs(std::string_view Name, const std::vector<std::string>& AttrNames,
                         const std::vector<TXMLValue>& AttrValues);             // <Name a="v"...>
  void BeginElement(std::string_view Name);                                      // <Name>
  void EndElement(std::string_view Name);                                        // </Name>
  void WriteEmptyElement(std::string_view Name);                                 // <Name/>
  void WriteInteger(std::string_view Name, std::int64_t Value);
  void WriteBoolean(std::string_view Name, bool Value);                          // "1" / "0"
  void WriteFloat(std::string_view Name, double Value);   // 15 significant digits, "."
  void WriteLine(std::string_view Text);                  // Text as it stands

private:
  std::string StartTag(std::string_view Name, const std::vector<std::string>& AttrNames,
                       const std::vector<TXMLValue>& AttrValues) const;
  void Add(std::string_view Text);

  int FIndent = 0;
  std::string FIndentText;
  std::vector<std::string>* FLines;
  char FDecimalSeparator;
};

// For each entry of List: Indent blanks (as the writer's) + "<string>" + entry escaped + "</string>".
void WriteStringElements(const std::vector<std::string>& List, std::vector<std::string>& Lines,
                         int Indent);
