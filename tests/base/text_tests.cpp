/*
 * Checks the comparing, trimming, padding, splitting and character set helpers of base/text.h on
 * short literals. Byte 0xB7 runs through several tests as the hard blank, which some helpers treat
 * as white space and others keep.
 */
#include <gtest/gtest.h>

#include "base/text.h"

namespace zdk {
namespace {

TEST(Text, CompareNoCaseAtSaysWhereAndWhichWay) {
  struct Case {
    std::string_view text, name;
    int expected;
  };
  // The size of the result is the position of the first difference, counted from 1, and its sign
  // says which text sorts first: "abc" and "ABD" part at the third character, so -3.
  for (const Case& c : {Case{"abc", "ABD", -3}, Case{"abc", "ABC", 0}, Case{"abcd", "ABC", 4},
                        Case{"ab", "abc", -3}, Case{"B", "a", 1}, Case{"", "", 0}}) {
    EXPECT_EQ(CompareNoCaseAt(c.text, c.name), c.expected) << c.text << " " << c.name;
  }
}

TEST(Text, CompareBytesTakesBytesUnsigned) {
  EXPECT_GT(CompareBytes("\x80", "a"), 0);
  EXPECT_EQ(CompareBytes("abc", "abd"), -1);
  EXPECT_EQ(CompareBytes("abc", "abc"), 0);
  // Where one text ends, the other's next byte is compared with 0.
  EXPECT_EQ(CompareBytes("ab", "abc"), -'c');
}

TEST(Text, TrimsWhiteSpaceAndHardBlanks) {
  EXPECT_EQ(TrimRight("ab \xB7\t"), "ab");
  EXPECT_EQ(TrimLeft("\xB7 ab"), "ab");
  // Unlike the two trims above, this one stops at a hard blank.
  EXPECT_EQ(TrimWhiteSpace("\xB7 ab \xB7"), "\xB7 ab \xB7");
  EXPECT_EQ(TrimmedLength("x\xB7\xB7"), 1u);
  EXPECT_EQ(TrimTrailingChar("1.5000", '0'), "1.5");
  EXPECT_EQ(SkipBlanks(" \r\n x "), "x ");
}

TEST(Text, PadsOnlyShortTexts) {
  std::string text = "abc";
  PadToWidth(text, '.', 5);
  EXPECT_EQ(text, "abc..");
  PadToWidth(text, '.', 2);
  EXPECT_EQ(text, "abc..");
}

TEST(Text, SplitKeepsEmptyPieces) {
  EXPECT_EQ(Split("a,,b,", ','), (std::vector<std::string_view>{"a", "", "b", ""}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string_view>{""}));
}

TEST(Text, OemTextBecomesAnsiWithHardBlanks) {
  // 0x84 is a-umlaut in the OEM set and 0xE4 in ANSI; 0xFA is the OEM set's shown hard blank.
  std::string text = "a\x84 b\xFA";
  ConvertOemText(text);
  EXPECT_EQ(text,
            "a\xE4\xB7"
            "b\xB7");
  // Hard blanks become ordinary ones, while the converted umlaut stays.
  RestoreProtectedBlanks(text);
  EXPECT_EQ(text, "a\xE4 b ");
}

}  // namespace
}  // namespace zdk
