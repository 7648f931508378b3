/*
 * Checks XML production against literal expected lines. A writer is built over the caller's vector
 * and appends to it, so the tests read results from that vector. The indent is state inside the
 * writer: begin and end calls leave it alone, and the caller moves it between them. Escaping
 * depends on where a text lands, in an attribute or between tags.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "qxExceptions.h"
#include "qxXMLWriter.h"

using Lines = std::vector<std::string>;

TEST(XMLEscape, EscapesOnlyTheMarkupCharacters) {
  struct Case {
    const char* Text;
    bool InAttribute;
    const char* Expected;
  };
  // Expected texts by hand from the escaping rule.
  const Case Cases[] = {
      {"A&B", false, "A&#38;B"},
      {"a<b>c", true, "a&lt;b&gt;c"},
      {"say \"hi\"", false, "say \"hi\""},
      {"say \"hi\"", true, "say &#34;hi&#34;"},
      {"it's Média\t\x01", true, "it's Média\t\x01"},
      {"&&", false, "&#38;&#38;"},
      {"", true, ""},
  };
  // Double quotes change only when InAttribute is true; apostrophes, tabs and control characters
  // pass through as they are.
  for (const auto& C : Cases) EXPECT_EQ(XMLEscape(C.Text, C.InAttribute), C.Expected) << C.Text;
}

TEST(TXML_Writer, IndentNeverNegativeAndTextCappedAt255) {
  Lines L;
  TXML_Writer W(L, -3);
  EXPECT_EQ(W.Indent(), 0);
  // Going down from 0 stays at 0, so the next step up gives 2; without the floor, -3 would go to
  // -5 and back to -3.
  EXPECT_EQ(W.DecIndent(), 0);
  EXPECT_EQ(W.IncIndent(), 2);
  EXPECT_EQ(W.IndentText(), "  ");
  W.SetIndent(-4);
  EXPECT_EQ(W.Indent(), 0);
  EXPECT_EQ(W.IndentText(), "");
  W.SetIndent(300);
  EXPECT_EQ(W.Indent(), 300);
  // Only the text is cut to 255 blanks; the stored indent stays 300.
  EXPECT_EQ(W.IndentText(), std::string(255, ' '));
  W.SetIndent(INT_MAX);
  EXPECT_EQ(W.IncIndent(), INT_MAX);   // saturates instead of overflowing
  EXPECT_EQ(W.DecIndent(), INT_MAX - 2);
  EXPECT_TRUE(L.empty());
}

TEST(TXML_Writer, ElementWithAttributesEmptyOrWithText) {
  Lines L;
  TXML_Writer W(L, 0);
  W.WriteElementAttrs("x", {"a"}, "", {1});
  W.WriteElementAttrs("x", {"a"}, "T", {1});
  W.IncIndent();
  // The same double quote is escaped in the attribute but kept in the element's text, and true
  // becomes "1".
  W.WriteElementAttrs("x", {"a", "b"}, "1 < \"2\"", {"q\"&", true});
  W.WriteElementAttrs("x", {}, "", {});
  EXPECT_EQ(L, (Lines{"<x a=\"1\"/>", "<x a=\"1\">T</x>",
                      "  <x a=\"q&#34;&#38;\" b=\"1\">1 &lt; \"2\"</x>", "  <x/>"}));
}

TEST(TXML_Writer, AttributeValueTextByKind) {
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer names.
  const std::string Old = std::setlocale(LC_ALL, nullptr);
  // A decimal-comma locale must not reach XML numbers.
  const bool HavePtBr = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  Lines L;
  TXML_Writer W(L, 0);
  EXPECT_EQ(W.DecimalSeparator(), '.');
  struct Case {
    TXMLValue Value;
    const char* Text;
  };
  // Expected texts by hand: decimal integers, "1"/"0", general format with 15 digits and no
  // exponent padding, texts and characters escaped for attributes.
  const Case Cases[] = {
      {-42, "-42"},
      {INT64_MIN, "-9223372036854775808"},
      {UINT64_MAX, "18446744073709551615"},
      {std::size_t{7}, "7"},
      {true, "1"},
      {false, "0"},
      {'"', "&#34;"},
      {'z', "z"},
      {0.5, "0.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0f, "2"},
      {1E-7, "1E-7"},
      {-1.0E16, "-1E16"},
      {0.25L, "0.25"},
      {"A&B 'x'", "A&#38;B 'x'"},
      {std::string("<Média>"), "&lt;Média&gt;"},
      {std::string_view("\"q\""), "&#34;q&#34;"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Value.AttributeText(W.DecimalSeparator()), C.Text);
  // An attribute and an element's text take different calls, so both are checked for the point
  // while the locale is changed.
  W.WriteElementAttrs("v", {"f"}, "", {0.5});
  W.WriteFloat("f", 0.5);
  EXPECT_EQ(L, (Lines{"<v f=\"0.5\"/>", "<f>0.5</f>"}));
  // The locale belongs to the whole process, so it is restored before the skip below, which
  // returns from the test.
  std::setlocale(LC_ALL, Old.c_str());
  if (!HavePtBr) GTEST_SKIP() << "pt_BR.UTF-8 locale not installed: only the C locale was checked";
}

TEST(TXML_Writer, UnequalArraysRaiseAndWriteNothing) {
  // The line already present shows that a refused call neither adds to the vector nor clears it.
  Lines L{"kept"};
  TXML_Writer W(L, 2);
  const char* Msg = "TXML_Writer: Invalid count of ParamNames or ParamValues";
  try {
    W.WriteElementAttrs("x", {"a", "b"}, "T", {1});
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), Msg);
  }
  try {
    // One name with no values must fail as two names with one value did, here through the begin
    // call.
    W.BeginElementAttrs("x", {"a"}, {});
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), Msg);
  }
  EXPECT_EQ(L, Lines{"kept"});
}

TEST(TXML_Writer, EveryOperationAppendsOneIndentedLine) {
  Lines L{"<?xml version=\"1.0\"?>"};
  TXML_Writer W(L, 0);
  W.BeginElementAttrs("m", {"n", "k"}, {"A \"1\"", 3});
  // BeginElementAttrs does not indent what follows, so the caller steps in here and must step out
  // before EndElement for the two tags to line up.
  W.IncIndent();
  W.WriteElement("e", "a&b \"c\"");
  // With false the text goes in as ready markup; with true, as in the next call, its "<" and ">"
  // are escaped.
  W.WriteElementEx("raw", "<i>x</i>", false);
  W.WriteElementEx("esc", "<i>", true);
  W.WriteInteger("i", -7);
  W.WriteBoolean("b", true);
  W.WriteBoolean("b", false);
  W.WriteFloat("f", -2.75);
  W.WriteFloat("f", 1.5E300);
  W.WriteEmptyElement("z");
  W.BeginElement("rows");
  W.IncIndent();
  // WriteLine adds the indent but escapes nothing, so the caller passes finished markup.
  W.WriteLine("<row Label=\"1\"><e>1</e></row>");
  W.DecIndent();
  W.EndElement("rows");
  W.DecIndent();
  W.EndElement("m");
  const Lines Expected{
      "<?xml version=\"1.0\"?>",
      "<m n=\"A &#34;1&#34;\" k=\"3\">",
      "  <e>a&#38;b \"c\"</e>",
      "  <raw><i>x</i></raw>",
      "  <esc>&lt;i&gt;</esc>",
      "  <i>-7</i>",
      "  <b>1</b>",
      "  <b>0</b>",
      "  <f>-2.75</f>",
      "  <f>1.5E300</f>",
      "  <z/>",
      "  <rows>",
      "    <row Label=\"1\"><e>1</e></row>",
      "  </rows>",
      "</m>",
  };
  EXPECT_EQ(L, Expected);
}

TEST(WriteStringElements, OneEscapedLinePerEntry) {
  Lines L{"first"};
  WriteStringElements({"A&B", "a<b", "\"q\""}, L, 2);
  // The negative indent counts as 0, so this line starts at the margin, after the lines already in
  // the vector.
  WriteStringElements({"x"}, L, -1);
  EXPECT_EQ(L, (Lines{"first", "  <string>A&#38;B</string>", "  <string>a&lt;b</string>",
                      "  <string>\"q\"</string>", "<string>x</string>"}));
}
