/*
 * Checks the conversions between the single-byte ANSI and OEM sets, UTF-8 and UTF-16, and the case
 * rules that work on ANSI bytes. Expected values are written out by hand, so a wrong table entry
 * cannot confirm itself; only the round trip over all 256 bytes compares the functions with each
 * other. The tests share no state and can run in any order. Most loops stream the byte or text
 * into the message, because a failing row could not be told from the others otherwise.
 */
#include <gtest/gtest.h>

#include "platform/os/code_page.h"

namespace zdk::os {
namespace {

// Keeps the tables in plain ints. Where char is signed, 0x80 becomes -128, so comparing a
// converted char with the int 0x80 directly would fail.
char Byte(int value) { return static_cast<char>(value); }

TEST(OsCodePage, EveryAnsiByteSurvivesUnicodeBothWays) {
  for (int value = 0; value < 256; ++value) {
    // Built by count, because byte 0 must be tested as a string of one character and not as an
    // empty one.
    const std::string text(1, Byte(value));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(text)), text) << value;
    EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(text)), text) << value;
    EXPECT_TRUE(IsUtf8(AnsiToUtf8(text))) << value;
  }
}

TEST(OsCodePage, MapsHandCheckedCodePoints) {
  struct Case {
    int byte;
    char16_t ansi, oem;
  };
  // The same byte is read through both sets: 0x82 is a low quotation mark in ANSI but an e with
  // acute in OEM. Only 0x41 means the same in both.
  const Case cases[] = {
      {0x41, u'A', u'A'},           {0x80, u'\u20AC', u'\u00C7'}, {0x82, u'\u201A', u'\u00E9'},
      {0x9F, u'\u0178', u'\u0192'}, {0xB0, u'\u00B0', u'\u2591'}, {0xC4, u'\u00C4', u'\u2500'},
      {0xE1, u'\u00E1', u'\u00DF'}, {0xFA, u'\u00FA', u'\u00B7'}, {0xFF, u'\u00FF', u'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUnicode(Byte(c.byte)), c.ansi) << c.byte;
    EXPECT_EQ(OemToUnicode(Byte(c.byte)), c.oem) << c.byte;
  }
  EXPECT_EQ(AnsiToUtf8("\x80 \xFC"), "\u20AC \u00FC");
  EXPECT_EQ(AnsiToUtf16("\x93q\x94"), u"\u201Cq\u201D");
}

TEST(OsCodePage, GivesAQuestionMarkForWhatAnsiLacks) {
  EXPECT_EQ(UnicodeToAnsi(U'\u20AC'), Byte(0x80));
  EXPECT_EQ(UnicodeToAnsi(U'\u0178'), Byte(0x9F));
  EXPECT_EQ(UnicodeToAnsi(U'\u0416'), '?');  // Cyrillic
  EXPECT_EQ(UnicodeToAnsi(U'\u0085'), '?');  // a control whose place ANSI gave to the ellipsis
  EXPECT_EQ(UnicodeToAnsi(U'\U0001F600'), '?');
  // The expected literal is split after \xDF because a hex escape takes every hex digit that
  // follows, and the letter e is one.
  EXPECT_EQ(Utf8ToAnsi("Gr\u00FC\u00DFe \u0416 \u2026"),
            "Gr\xFC\xDF"
            "e ? \x85");
  // A surrogate pair is one character and gives one question mark, and so does a lone half.
  EXPECT_EQ(Utf16ToAnsi(u"a\U0001F600b\xD800"
                        u"c"),
            "a?b?c");  // a pair, then a lone half
}

TEST(OsCodePage, ReadsOnlyWellFormedUtf8) {
  struct Case {
    std::string_view text;
    bool valid;
    std::string_view ansi;
  };
  // The number of question marks shows how far reading moves on after an error. A bad lead byte
  // costs one mark and reading resumes at the next byte, so "\xC3(" keeps its bracket and the
  // three bytes of a surrogate give three marks.
  const Case cases[] = {
      {"plain", true, "plain"},
      {"\xC3\xBC", true, "\xFC"},
      {"\xEF\xBF\xBD", true, "?"},          // the replacement character itself
      {"\xC3", false, "?"},                 // cut short
      {"\xC3(", false, "?("},               // a lead without its continuation
      {"\xC0\xAF", false, "??"},            // an overlong '/'
      {"\xED\xA0\x80", false, "???"},       // a surrogate
      {"\xF4\x90\x80\x80", false, "????"},  // beyond the last code point
      {"\x80x", false, "?x"},               // a continuation without its lead
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.text), c.valid) << c.text;
    EXPECT_EQ(Utf8ToAnsi(c.text), c.ansi) << c.text;
  }
}

TEST(OsCodePage, ConvertsBetweenOemAndAnsi) {
  struct Case {
    int oem, ansi;
  };
  // Characters that both sets have.
  const Case shared[] = {{0x82, 0xE9}, {0x9C, 0xA3}, {0xE1, 0xDF}, {0xFA, 0xB7},
                         {0x8E, 0xC4}, {0xFF, 0xA0}, {0xF8, 0xB0}, {0x41, 0x41}};
  for (const Case& c : shared) {
    EXPECT_EQ(OemToAnsi(Byte(c.oem)), Byte(c.ansi)) << c.oem;
    EXPECT_EQ(AnsiToOem(Byte(c.ansi)), Byte(c.oem)) << c.ansi;
  }
  // Characters that the other set lacks become their likeness.
  EXPECT_EQ(OemToAnsi("\xDA\xC4\xC2\xBF\xB3\xCD\xE3\xF2"), "+-++|=p>");
  // These replacements lose information: 0xC0 becomes a plain A, and both curly quotation marks
  // become the same straight one.
  EXPECT_EQ(AnsiToOem("\xC0\xF5\x93\x94\x96\x80"), "Ao\"\"-E");
  EXPECT_EQ(OemToAnsi(std::string("caf\x82 \x9C"
                                  "5")),
            "caf\xE9 \xA3"
            "5");
}

TEST(OsCodePage, ChangesCaseOfAnsiLetters) {
  // Most pairs lie 0x20 apart, as 0xE0 and 0xC0 do, but 0xFF goes to 0x9F. The division sign 0xF7
  // must stay, although taking off 0x20 would give the multiplication sign 0xD7.
  EXPECT_EQ(AnsiUpper("stra\xDF"
                      "e \xE0\xE9\xFF\x9A\x9C\x9E \xF7\xB5 x1"),
            "STRA\xDF"
            "E \xC0\xC9\x9F\x8A\x8C\x8E \xF7\xB5 X1");
  // '[' and '@' border the range A to Z, so a limit that is off by one shows here.
  EXPECT_EQ(AnsiLower("\xC0\xC9\x9F\x8A\x8C\x8E \xD7 AZ[@"), "\xE0\xE9\xFF\x9A\x9C\x9E \xD7 az[@");
  struct Case {
    int byte;
    bool alpha, upper, lower;
  };
  // 0xDF and 0xAA count as lower case although they have no upper-case partner in the set.
  const Case cases[] = {
      {'a', true, false, true},    {'Q', true, true, false},    {'1', false, false, false},
      {0xC0, true, true, false},   {0xDF, true, false, true},   {0xD7, false, false, false},
      {0x8A, true, true, false},   {0xFF, true, false, true},   {0xAA, true, false, true},
      {0x80, false, false, false}, {0xB7, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCharAlpha(Byte(c.byte)), c.alpha) << c.byte;
    EXPECT_EQ(IsCharUpper(Byte(c.byte)), c.upper) << c.byte;
    EXPECT_EQ(IsCharLower(Byte(c.byte)), c.lower) << c.byte;
  }
}

TEST(OsCodePage, ComparesLowerCaseForms) {
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_EQ(CompareNoCase("\xC4RGER", "\xE4rger"), 0);
  EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
  EXPECT_GT(CompareNoCase("Z", "a"), 0);
  // In lower case this compares 0x5B with 0x61; in upper case it would compare 0x5B with 0x41 and
  // turn the sign round.
  EXPECT_LT(CompareNoCase("[", "A"), 0);  // '[' lies between the two cases
  EXPECT_TRUE(EqualNoCase("Report.LIB", "REPORT.lib"));
  EXPECT_FALSE(EqualNoCase("Report", "Reports"));
  EXPECT_TRUE(StartsWithNoCase("REPORT.LIB", "rep"));
  // A text shorter than the prefix has to answer false without being read past its end.
  EXPECT_FALSE(StartsWithNoCase("RE", "rep"));
}

}  // namespace
}  // namespace zdk::os
