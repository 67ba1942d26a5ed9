#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/collation.h"
#include "base/messages.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

// ANSI: E4 a-umlaut, E0 a-grave, F3 o-acute, C4 A-umlaut, E6 ae, DF sharp s, 9C oe, C6 AE,
// F6 o-umlaut, 9A s-caron, F8 o-slash, D6 O-umlaut. Lower-case lines come first in each kind.
constexpr std::string_view kSortFile =
    "; A small national collation\r\n"
    "SRTCHARS = ANSI\r\n"
    "a = \xE4\r\n"
    "o = \xF3\r\n"
    "a = \xE0\r\n"
    "A = \xC4\r\n"
    "ae = \xE6\r\n"
    "ss = \xDF\r\n"
    "oe = \x9C\r\n"
    "AE = \xC6\r\n"
    "o < \xF6\r\n"
    "s < \x9A\r\n"
    "o < \xF8\r\n"
    "O < \xD6\r\n";

const Collation& National() {
  static const Collation collation = ParseCollation(kSortFile);
  return collation;
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Collation, ReadsTheCharactersAndSwitches) {
  const Collation& collation = National();
  EXPECT_TRUE(collation.IsLoaded());
  EXPECT_FALSE(collation.switches.identical);
  EXPECT_FALSE(collation.switches.sortIgnoresCase);
  EXPECT_FALSE(collation.switches.databaseIsAnsi);
  EXPECT_FALSE(Collation{}.IsLoaded());
}

TEST(Collation, CollateCompareFollowsTheFile) {
  struct Case {
    std::string_view first, second;
    bool tieBreak, ignoreCase;
    int sign;
  };
  for (const Case& c : {
           // A variant sorts right after its letter and is equal to it unless ties are broken.
           Case{"\xC4PFEL", "APFEL", true, false, 1}, Case{"\xC4PFEL", "APFEL", false, false, 0},
           Case{"\xC4PFEL", "APFELB", true, false, -1}, Case{"\xC4PFEL", "AQ", true, false, -1},
           Case{"\xE4", "\xE0", true, false, -1},  // two variants by their lines
           Case{"\xE4", "\xE0", false, false, 0},
           Case{"\xC4", "a", false, false, -1},  // 'A' before 'a'
           // An expansion compares as its two letters, and breaks a tie as the greater.
           Case{"\xE6", "ae", false, false, 0}, Case{"\xE6", "ae", true, false, 1},
           Case{"ae", "\xE6", true, false, -1}, Case{"b\xE6r", "baer", false, false, 0},
           Case{"\xE6", "af", false, false, -1}, Case{"\xE6", "ad", false, false, 1},
           Case{"\xE6", "a", false, false, 1}, Case{"\xE6", "b", false, false, -1},
           Case{"\xE6",
                "\xE4"
                "e",
                false, false, 0},  // the variant of a, then e
           Case{"\xDF", "ss", false, false, 0}, Case{"\xDF", "st", false, false, -1},
           Case{"\xDF", "sr", false, false, 1},
           Case{"\xDF", "s\x9A", false, false, -1},  // s, then the letter after s
           Case{"\xDF", "\x9A", false, false, -1},   // s itself sorts before its own letter
           Case{"\x9C", "\xF6", false, false, -1}, Case{"\xE6", "\xF6", false, false, -1},
           // Two expansions: equal letters tie by their lines, else upper-case lines first.
           Case{"\xE6", "\xC6", false, false, 1}, Case{"\xE6", "\xC6", false, true, 0},
           Case{"\xE6", "\x9C", false, false, -1}, Case{"\xDF", "\xE6", false, false, 1},
           // A letter of its own comes after every word with its base there, and before the next.
           Case{"\xF6", "oz", false, false, 1}, Case{"\xF6", "\xF3z", false, false, 1},
           Case{"\xF6", "p", false, false, -1},
           Case{"h\xF6"
                "a",
                "hoz", false, false, 1},
           Case{"\xF6", "\xF8", false, false, -1},  // two of them by their lines
           Case{"\xF6", "\xD6", false, false, 1}, Case{"\xF6", "\xD6", false, true, 0},
           // Case, lengths and plain characters.
           Case{"Apfel", "apfel", false, false, -1}, Case{"Apfel", "apfel", false, true, 0},
           Case{"\xC4pfel", "\xE4PFEL", true, true, 0}, Case{"ab", "a", false, false, 1},
           Case{"a", "ab", false, false, -1}, Case{"", "", true, false, 0},
           Case{"\xFF", "z", false, false, 1},  // a character of no line compares as itself
       }) {
    EXPECT_EQ(Sign(National().CollateCompare(c.first, c.second, c.tieBreak, c.ignoreCase)), c.sign)
        << c.first << " " << c.second << " " << c.tieBreak << c.ignoreCase;
  }
}

TEST(Collation, WithoutCharactersTextsCompareByBytes) {
  const Collation plain = ParseCollation("CASE = COMBINED\r\nCOMPARECASE = DISTINCT\r\n");
  EXPECT_FALSE(plain.IsLoaded());
  EXPECT_TRUE(plain.switches.sortIgnoresCase);
  EXPECT_FALSE(plain.switches.compareIgnoresCase);
  EXPECT_GT(plain.Compare("\xE4", "b"), 0);
  EXPECT_LT(plain.Compare("B", "b"), 0);
  EXPECT_EQ(plain.CollateCompareDefault("B", "b"), 0);
  EXPECT_LT(plain.CompareLeading("abc", "abd", 3), 0);
  EXPECT_EQ(plain.CompareLeading("abc", "abd", 2), 0);
}

TEST(Collation, FileFormat) {
  // Blanks count nowhere, a comment follows ';', Ctrl-Z ends the file, and a last line without
  // its end counts for nothing.
  const Collation spaced =
      ParseCollation("COMP ARISONS = IDEN TICAL ; keep variants apart\nDBCHARS=ansi\n");
  EXPECT_TRUE(spaced.switches.identical);
  EXPECT_TRUE(spaced.switches.databaseIsAnsi);
  EXPECT_TRUE(ParseCollation("SRTCHARS=ANSI\na = \xE4 ; umlaut\n").IsLoaded());
  EXPECT_TRUE(ParseCollation("SRTCHARS=ANSI\na = \xE4\n\x1A"
                             "b = junk\n")
                  .IsLoaded());
  EXPECT_FALSE(ParseCollation("SRTCHARS=ANSI\na = \xE4").IsLoaded());

  // Further '=' on a line add entries with the same letter.
  const Collation both = ParseCollation("SRTCHARS=ANSI\na = \xE4 = \xE0\n");
  EXPECT_EQ(both.Compare("\xE0", "a"), 0);
  EXPECT_EQ(both.Compare("\xE4", "a"), 0);

  // The file's characters are OEM unless it says otherwise, wherever it says so: 0x84 is the
  // OEM a-umlaut, 0xE4 in ANSI.
  EXPECT_EQ(ParseCollation("a = \x84\n").Compare("\xE4", "a"), 0);
  EXPECT_NE(ParseCollation("a = \x84\n").Compare("\x84", "a"), 0);
  EXPECT_EQ(ParseCollation("a = \xE4\nSRTCHARS = ANSI\n").Compare("\xE4", "a"), 0);
}

std::string ParseFailure(std::string_view text) {
  try {
    ParseCollation(text);
  } catch (const RunEnded& ended) {
    return ended.text;
  }
  return "accepted";
}

TEST(Collation, RefusesBadLinesNamingThem) {
  const std::string tooMany = [] {
    std::string text = "SRTCHARS = ANSI\n";
    for (int i = 0; i < 129; ++i) text += "a = \xE4\n";
    return text;
  }();
  struct Case {
    std::string_view text, expected;
  };
  for (const Case& c : {
           Case{"\xE4 = a\n",
                "Line 1 of ZDK.SRT must be one plain letter, = and one accented letter."},
           Case{"a = b\n",
                "Line 1 of ZDK.SRT must be one plain letter, = and one accented letter."},
           Case{"a = \xE4\xE5\n",
                "Line 1 of ZDK.SRT must be one plain letter, = and one accented letter."},
           Case{"a = \n", "Line 1 of ZDK.SRT must be one plain letter, = and one accented letter."},
           Case{"ab = c\n",
                "Line 1 of ZDK.SRT must be two plain letters, = and one accented letter."},
           Case{"a1 = \xE4\n",
                "Line 1 of ZDK.SRT must be two plain letters, = and one accented letter."},
           Case{"a < b\n",
                "Line 1 of ZDK.SRT must be one plain letter, < and one accented letter."},
           Case{"a = \xE4 < \xE5\n",
                "Line 1 of ZDK.SRT must be one plain letter, < and one accented letter."},
           Case{"a < \xF6 = \xE5\n",
                "Line 1 of ZDK.SRT must be one plain letter, = and one accented letter."},
           // A line starts with no letters, whatever the line before it held.
           Case{"a = \xE4\n= \xE5\n",
                "Line 2 of ZDK.SRT must be one plain letter, = and one accented letter."},
           Case{"o < \xF6\n< \xE5\n",
                "Line 2 of ZDK.SRT must be one plain letter, < and one accented letter."},
           // Lines are counted by CR and FF, and by a LF on its own.
           Case{"; comment\r\n\r\nab = c\r\n",
                "Line 3 of ZDK.SRT must be two plain letters, = and one accented letter."},
           Case{"\n\nab = c\n",
                "Line 3 of ZDK.SRT must be two plain letters, = and one accented letter."},
           Case{"\f ab = c\n",
                "Line 2 of ZDK.SRT must be two plain letters, = and one accented letter."},
           Case{"\nFOO = BAR\n", "FOO, in line 2 of ZDK.SRT, is not a setting."},
           Case{"COMPARISONSCOMPARISONSCOMPARISONS = IDENTICAL\n",
                "COMPARISONSCOMPARISONSCOMPARIS, in line 1 of ZDK.SRT, is not a setting."},
           Case{"case = maybe\n", "case cannot be maybe in ZDK.SRT."},
           Case{"DBCHARS = \n", "DBCHARS cannot be  in ZDK.SRT."},
           Case{"COMPARISONS = IDENTICAL\r\nCOMPARISONS = APPROXIMATE\r\n",
                "COMPARISONS is set more than once in ZDK.SRT."},
           Case{"CASE = DISTINCT\nSORTCASE = COMBINED\n",
                "SORTCASE is set more than once in ZDK.SRT."},
           Case{"CASE = DISTINCT\nCOMPARECASE = COMBINED\n", "accepted"},
           Case{tooMany, "ZDK.SRT has more than 128 equivalences."},
           Case{std::string_view(tooMany).substr(0, tooMany.size() - 6), "accepted"},
       }) {
    EXPECT_EQ(ParseFailure(c.text), c.expected) << c.text;
  }
}

TEST(Collation, TheShippedFileLoads) {
  const Collation shipped = LoadCollation();
  EXPECT_TRUE(shipped.switches.databaseIsAnsi);
  EXPECT_TRUE(shipped.IsLoaded());
  // E-acute (0xC9) sorts with E, right after it.
  EXPECT_GT(shipped.CollateCompareDefault("\xC9mile", "Emile"), 0);
  EXPECT_LT(shipped.CollateCompareDefault("\xC9mile", "Emilf"), 0);
  EXPECT_LT(shipped.CollateCompareDefault("\xC9mile", "F"), 0);
}

// The rules of a pattern read directly, trying every split of the text behind a run wildcard.
bool IsRun(char c) { return c == '*' || c == '%'; }
bool IsOne(char c) { return c == '?' || c == '_'; }

bool ReferenceMatch(const Collation& collation, std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (IsRun(pattern[0])) {
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (ReferenceMatch(collation, pattern.substr(1), text.substr(i))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  if (IsOne(pattern[0])) return ReferenceMatch(collation, pattern.substr(1), text.substr(1));
  if (pattern[0] == '\\' && pattern.size() > 1 && (IsRun(pattern[1]) || IsOne(pattern[1]))) {
    pattern.remove_prefix(1);
  }
  if (!collation.IsLoaded() || collation.switches.identical) {
    const bool ignoreCase = collation.switches.compareIgnoresCase;
    if (pattern[0] != text[0] &&
        !(ignoreCase && os::AnsiLower(pattern[0]) == os::AnsiLower(text[0]))) {
      return false;
    }
    return ReferenceMatch(collation, pattern.substr(1), text.substr(1));
  }
  if (!collation.MatchCharacter(pattern, text)) return false;
  return ReferenceMatch(collation, pattern, text);
}

std::vector<Collation> Collations() {
  Collation identical = National();
  identical.switches.identical = true;
  Collation combined = National();
  combined.switches.compareIgnoresCase = true;
  Collation plainCombined;
  plainCombined.switches.compareIgnoresCase = true;
  return {Collation{}, National(), identical, combined, plainCombined};
}

TEST(Collation, PatternsMatchAsTheirRulesSay) {
  const Collation& national = National();
  Collation identical = national;
  identical.switches.identical = true;
  struct Case {
    const Collation& collation;
    std::string_view pattern, text;
    bool matches;
  };
  const Collation plain;
  for (const Case& c : {
           Case{plain, "A%", "ABC", true},
           Case{plain, "A*", "ABC", true},
           Case{plain, "A_C", "AB", false},
           Case{plain, "A?C", "ABC", true},
           Case{plain, "%", "", true},
           Case{plain, "_", "", false},
           Case{plain, "", "", true},
           Case{plain, "a", "A", false},
           Case{plain, "100\\%", "100%", true},
           Case{plain, "100\\%", "100x", false},
           Case{plain, "a\\_c", "a_c", true},
           Case{plain, "a\\_c", "abc", false},
           Case{plain, "\\*\\?", "*?", true},
           Case{plain, "C:\\DIR\\X*", "C:\\DIR\\X.TXT",
                true},                                      // a backslash before a letter is one
           Case{plain, "C:\\DIR\\*", "C:\\DIR\\X", false},  // before a wildcard it escapes
           Case{plain, "C:\\DIR\\*", "C:\\DIR*", true},
           Case{plain, "%\\", "abc\\", true},
           Case{national, "ae%",
                "\xE6"
                "ble",
                true},
           Case{national, "\xE6%", "aeble", true},
           Case{national, "%\xDF%", "strasse", true},
           Case{national, "a%",
                "\xE6"
                "ble",
                false},  // the pattern's a meets the whole ae
           Case{national, "\xE4pfel", "apfel", true},
           Case{identical, "\xE4pfel", "apfel", false},
           Case{national, "\xF6l", "ol", false},
           Case{national, "APFEL", "apfel", false},
       }) {
    EXPECT_EQ(c.collation.MatchLikePattern(c.pattern, c.text), c.matches)
        << c.pattern << " " << c.text;
    EXPECT_EQ(ReferenceMatch(c.collation, c.pattern, c.text), c.matches)
        << c.pattern << " " << c.text;
  }
}

TEST(Collation, PatternsAgreeWithTheirPlainReading) {
  // Short random patterns and texts over letters that expand, vary and differ in case.
  constexpr std::string_view kPatternCharacters = "aAebs\xE6\xE4\xDF\xC4%_*?\\";
  constexpr std::string_view kTextCharacters = "aAebs\xE6\xE4\xDF\xC4%";
  std::mt19937 random(20261229);
  const auto draw = [&](std::string_view alphabet, std::size_t longest) {
    std::string text(random() % (longest + 1), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  const std::vector<Collation> collations = Collations();
  for (int i = 0; i < 4000; ++i) {
    const std::string pattern = draw(kPatternCharacters, 7);
    const std::string text = draw(kTextCharacters, 8);
    for (std::size_t k = 0; k < collations.size(); ++k) {
      ASSERT_EQ(collations[k].MatchLikePattern(pattern, text),
                ReferenceMatch(collations[k], pattern, text))
          << "'" << pattern << "' '" << text << "' collation " << k;
    }
  }
}

TEST(Collation, PathologicalPatternsTakeLittleTime) {
  const std::string text(8000, 'a');
  for (const Collation& collation : Collations()) {
    EXPECT_FALSE(collation.MatchLikePattern("%a%a%a%a%a%a%a%b", text));
    EXPECT_TRUE(collation.MatchLikePattern("%a%a%a%a%a%a%a%a", text));
    EXPECT_FALSE(collation.MatchLikePattern(std::string(200, '*') + "b", text));
    EXPECT_FALSE(collation.MatchLikePattern(std::string(4000, '*') + "b" + std::string(4000, '*'),
                                            text + "c"));
  }
  const std::string expansions(4000, '\xE6');
  EXPECT_FALSE(National().MatchLikePattern("%ae%ae%ae%ae%ae%ae%ae%b", expansions));
  EXPECT_TRUE(National().MatchLikePattern("%ae%\xE6%ae%", expansions));
}

}  // namespace
}  // namespace zdk
