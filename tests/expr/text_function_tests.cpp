// The functions of texts, words and pictures, each expectation worked out by hand.

#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using TextFunctions = FormulaTest;

// A blank that trimming and code functions treat as a space, although it is stored as a character
// of its own.
const std::string kHardBlank = "\xB7";

TEST_F(TextFunctions, PartsOfTexts) {
  const std::string long1500(1500, 'x');
  // Positions count from 1, so 0 and anything past the end give the empty text. SUBSTR without a
  // length stops at 1000 characters. STUFF on "abcdef" at 2 for 3 takes out bcd and leaves a, XY
  // and ef. A count that runs past the end is cut short, but a position past the end gives
  // nothing, not the unchanged text. CHR refuses 0 and 256.
  ExpectTexts({{Call("SUBSTR", {Str("abc"), Num(2)}), "bc"},
               {Call("SUBSTR", {Str(long1500), Num(1)}), std::string(1000, 'x')},
               {Call("SUBSTR", {Str("abc"), Num(4)}), ""},
               {Call("SUBSTR", {Str("abc"), Num(0), Num(1)}), ""},
               {Call("SUBSTR", {Str("abcdef"), Num(2), Num(3)}), "bcd"},
               {Call("SUBSTR", {Str("abc"), Num(2), Num(-1)}), ""},
               {Call("LEFT", {Str("abc"), Num(2)}), "ab"},
               {Call("LEFT", {Str("abc"), Num(-2)}), ""},
               {Call("LEFT", {Str("abc"), Num(9)}), "abc"},
               {Call("RIGHT", {Str("abc"), Num(2)}), "bc"},
               {Call("RIGHT", {Str("abc"), Num(9)}), "abc"},
               {Call("STUFF", {Str("abcdef"), Num(2), Num(3), Str("XY")}), "aXYef"},
               {Call("STUFF", {Str("abc"), Num(2), Num(9), Str("XY")}), "aXY"},
               {Call("STUFF", {Str("abc"), Num(4), Num(0), Str("XY")}), ""},
               {Call("STUFF", {Str("abc"), Num(0), Num(0), Str("XY")}), ""},
               {Call("STUFF", {Str("abc"), Num(1), Num(-1), Str("XY")}), ""},
               {Call("CHR", {Num(65)}), "A"},
               {Call("CHR", {Num(0)}), ""},
               {Call("CHR", {Num(256)}), ""}});
}

TEST_F(TextFunctions, StuffCutsItsResultAtTheLongestText) {
  // The full result would be 7990 + 50 = 8040 characters. The cut falls on the tail: the first 52
  // characters show that the inserted text is whole and the old text goes on after it.
  const Outcome outcome = Evaluate(
      Call("STUFF", {Str(std::string(7990, 'a')), Num(2), Num(0), Str(std::string(50, 'b'))}),
      ValueType::Text);
  EXPECT_EQ(outcome.result, EvaluationResult::Ok);
  ASSERT_EQ(outcome.value.text.size(), 8000u);
  EXPECT_EQ(outcome.value.text.substr(0, 52), "a" + std::string(50, 'b') + "a");
}

TEST_F(TextFunctions, CaseTrimsAndCodes) {
  // Case changes reach accented letters beyond ASCII. Trimming removes blanks, tabs and hard
  // blanks alike, and RTRIM also turns a hard blank left inside the text into a plain one. SPACE
  // does the reverse and makes hard blanks.
  ExpectTexts({{Call("UPPER", {Str("abc\xE9")}), "ABC\xC9"},
               {Call("LOWER", {Str("ABC\xC9")}), "abc\xE9"},
               {Call("TRIM", {Str("ab " + kHardBlank + " \t")}), "ab"},
               {Call("RTRIM", {Str("a" + kHardBlank + "b ")}), "a b"},
               {Call("LTRIM", {Str(" \t" + kHardBlank + "ab ")}), "ab "},
               {Call("SPACE", {Num(3)}), kHardBlank + kHardBlank + kHardBlank},
               {Call("SPACE", {Num(-3)}), ""}});
  // LEN counts blanks at the end. ASC must read the byte as unsigned, or 0xE9 would come out
  // negative instead of 233, and it reports a hard blank as 32. The tests for letters and case
  // look at the first character, so "aB" is lower case.
  ExpectNumbers({{Call("LEN", {Str("abc ")}), 4},
                 {Call("ASC", {Str("A")}), 65},
                 {Call("ASC", {Str("\xE9")}), 233},
                 {Call("ASC", {Str("")}), 0},
                 {Call("ASC", {Str(kHardBlank)}), 32},
                 {Call("ISALPHA", {Str("\xE9t\xE9")}), 1},
                 {Call("ISALPHA", {Str("1a")}), 0},
                 {Call("ISALPHA", {Str("")}), 0},
                 {Call("ISUPPER", {Str("Ab")}), 1},
                 {Call("ISUPPER", {Str("aB")}), 0},
                 {Call("ISLOWER", {Str("aB")}), 1}});
}

TEST_F(TextFunctions, NumbersAsTextAndBack) {
  // Without further arguments the width is 10 with no decimals. Decimals give way when the width
  // is short: 12.50 needs five places, so at width 4 it becomes 12.5. When even the whole part
  // does not fit, the result is empty with the error bit.
  ExpectTexts({{Call("STR", {Num(3.14159)}), "         3"},
               {Call("STR", {Num(3.14159), Num(6), Num(2)}), "  3.14"},
               {Call("STR", {Num(123456), Num(4)}), "", true},
               {Call("STR", {Num(12.5), Num(4), Num(2)}), "12.5"},
               {Call("STR", {Num(-2.5), Num(4), Num(1)}), "-2.5"},
               {Call("STR", {Num(1), Num(60), Num(41)}), "", true}});
  // VAL reads the number at the start of the text and ignores what follows it. The last case shows
  // that a digit behind 200 blanks is no longer reached and counts as zero.
  ExpectNumbers({{Call("VAL", {Str("  12.5abc")}), 12.5},
                 {Call("VAL", {Str("-3e2")}), -300},
                 {Call("VAL", {Str("+7")}), 7},
                 {Call("VAL", {Str("abc")}), 0},
                 {Call("VAL", {Str(std::string(200, ' ') + "5")}), 0}});
}

TEST_F(TextFunctions, ReplicateStopsAtTheLongestText) {
  // The limit can fall inside a copy: 2666 copies of "abc" make 7998 characters, and "ab" fills
  // the last two places.
  ExpectTexts({{Call("REPLICATE", {Str("ab"), Num(3)}), "ababab"},
               {Call("REPLICATE", {Str("ab"), Num(5000)}), Repeat("ab", 4000)},
               {Call("REPLICATE", {Str("abc"), Num(3000)}), Repeat("abc", 2666) + "ab"},
               {Call("REPLICATE", {Str(""), Num(3)}), ""},
               {Call("REPLICATE", {Str("ab"), Num(0)}), ""}});
}

TEST_F(TextFunctions, SearchesCountFromEitherEnd) {
  // The text to find comes first. A third argument of 0 makes AT ignore case. STRCOUNT counts
  // overlapping hits, so "aa" occurs in "aaaa" at 1, 2 and 3. The number given to STRSEARCH picks
  // the hit, from the end when negative: "banana" has an a at 2, 4 and 6, so -1 gives 6, -3 gives
  // 2, and 4 or -5 finds none.
  ExpectNumbers({{Call("AT", {Str("b"), Str("abcb")}), 2},
                 {Call("AT", {Str(""), Str("abc")}), 0},
                 {Call("AT", {Str("abcd"), Str("abc")}), 0},
                 {Call("AT", {Str("B"), Str("abc"), Num(1)}), 0},
                 {Call("AT", {Str("B"), Str("abc"), Num(0)}), 2},
                 {Call("STRCOUNT", {Str("aa"), Str("aaaa")}), 3},
                 {Call("STRCOUNT", {Str("x"), Str("aaaa")}), 0},
                 {Call("STRSEARCH", {Str("a"), Str("banana"), Num(-1)}), 6},
                 {Call("STRSEARCH", {Str("a"), Str("banana"), Num(4)}), 0},
                 {Call("STRSEARCH", {Str("a"), Str("banana"), Num(-5)}), 0},
                 {Call("STRSEARCH", {Str("a"), Str("banana"), Num(2)}), 4},
                 {Call("STRSEARCH", {Str("a"), Str("banana"), Num(-3)}), 2},
                 {Call("STRSEARCH", {Str("a"), Str("banana"), Num(0)}), 0},
                 {Call("STRSEARCH", {Str("o"), Str("robot"), Num(1)}), 2},
                 {Call("STRSEARCH", {Str("o"), Str("robot"), Num(-1)}), 4}});
}

TEST_F(TextFunctions, ReplacementsDoNotOverlapAndStopAtTheLongestText) {
  // Unlike the count above, a replacement goes on behind the hit: in "aaa" the first two become b
  // and the single a left over stays. An empty search text changes nothing instead of matching
  // everywhere. The last case would make 10000 characters and is cut at 8000.
  ExpectTexts({{Call("STRREP", {Str("aaa"), Str("aa"), Str("b")}), "ba"},
               {Call("STRREP", {Str("a-b-c"), Str("-"), Str("")}), "abc"},
               {Call("STRREP", {Str("abc"), Str(""), Str("x")}), "abc"},
               {Call("STRREP", {Str("ab"), Str("abc"), Str("x")}), "ab"},
               {Call("STRREP", {Str("aAa"), Str("A"), Str("x"), Num(1)}), "axa"},
               {Call("STRREP", {Str("aAa"), Str("A"), Str("x"), Num(0)}), "xxx"},
               {Call("STRREP", {Str(std::string(5000, 'a')), Str("a"), Str("bb")}),
                std::string(8000, 'b')}});
}

TEST_F(TextFunctions, Words) {
  // Blanks and hyphens both part words by default, and a run of them counts as one gap, so the
  // second word of "a--b" is b. A list given by the caller replaces the default, which is why "b
  // c" stays together when only the semicolon separates. An apostrophe starts no new word, so the
  // n in O'neil is lowered.
  ExpectTexts({{Call("WORD", {Str("one two three"), Num(-1)}), "three"},
               {Call("WORD", {Str("one two three"), Num(2)}), "two"},
               {Call("WORD", {Str("a--b"), Num(2)}), "b"},
               {Call("WORD", {Str("one two"), Num(3)}), ""},
               {Call("WORD", {Str("one two"), Num(0)}), ""},
               {Call("WORD", {Str("a;b c"), Num(2), Str(";")}), "b c"},
               {Call("CAPFIRST", {Str("o'NEIL-smith")}), "O'neil-Smith"},
               {Call("CAPFIRST", {Str("jean paul"), Str("")}), "Jean paul"}});
  // Blanks at either end add no empty words. With a blank as the only separator "a-b" is one word,
  // so the count falls from 3 to 2.
  ExpectNumbers({{Call("WDCOUNT", {Str("  a  b ")}), 2},
                 {Call("WDCOUNT", {Str("")}), 0},
                 {Call("WDCOUNT", {Str("a-b c")}), 3},
                 {Call("WDCOUNT", {Str("a-b c"), Str(" ")}), 2}});
}

TEST_F(TextFunctions, SoundexCodesTheFirstWord) {
  // Neighbours with the same digit count once, the first letter included: in Pfister the f shares
  // the code of P and is dropped, leaving 2, 3 and 6. In Tymczak c and z merge into one 2, but the
  // vowel before k lets a second 2 follow. Short codes are filled with zeros, as in M600.
  ExpectTexts({{Call("SOUNDEX", {Str("Robert")}), "R163"},
               {Call("SOUNDEX", {Str("Rupert")}), "R163"},
               {Call("SOUNDEX", {Str("Pfister")}), "P236"},
               {Call("SOUNDEX", {Str("Mary Ann")}), "M600"},
               {Call("SOUNDEX", {Str("lee")}), "L000"},
               {Call("SOUNDEX", {Str("Tymczak")}), "T522"},
               {Call("SOUNDEX", {Str("   ")}), ""}});
}

TEST_F(TextFunctions, FlipTurnsATextAroundItsSeparator) {
  // The part behind the separator comes first, and blanks around both parts are dropped. A star
  // before the separator keeps only the part before it, and a star after it only the part behind.
  // With no separator given or found, the text comes back unchanged.
  ExpectTexts({{Call("FLIP", {Str("Smith, John"), Str(",")}), "John Smith"},
               {Call("FLIP", {Str("Smith, John"), Str("*,")}), "Smith"},
               {Call("FLIP", {Str("Smith , John"), Str(",*")}), "John"},
               {Call("FLIP", {Str("Smith John"), Str(",")}), "Smith John"},
               {Call("FLIP", {Str("Smith, John"), Str("")}), "Smith, John"},
               {Call("FLIP", {Str("Smith, John"), Str("*")}), "Smith, John"}});
}

TEST_F(TextFunctions, FlipAndTransformRefuseAnotherArgumentCount) {
  CompiledCode code;
  // The code is written by hand to pass one argument where the function takes two. That has to end
  // as a bad call, not as a value made from whatever else is on hand.
  CodeWriter(code).String("a").Call(Opcode::Call, SlotOf(BuiltinSlot::FLIP), false, 1);
  CodeWriter(code).Op(Opcode::End);
  EXPECT_EQ(EvaluateCode(code, ValueType::Text).result, EvaluationResult::BadCall);
  // Writers append to the code they are given, so the first formula must go before the second is
  // written.
  code.clear();
  CodeWriter(code).Number(1, 0).Call(Opcode::Call, SlotOf(BuiltinSlot::TRANSFORM), false, 1);
  CodeWriter(code).Op(Opcode::End);
  EXPECT_EQ(EvaluateCode(code, ValueType::Text).result, EvaluationResult::BadCall);
}

TEST_F(TextFunctions, TransformLaysNumbersOutByPicture) {
  // Letters between @ and the blank set the style, and the rest is the layout. A parenthesis marks
  // negatives, C adds CR to a positive number and X adds DB to a negative one, Z blanks out zero,
  // and B moves the number to the left. A comma with no digit before it turns into a blank, and
  // unused dollar places keep their sign. A number too large fills the digit places with stars but
  // keeps the point. The long pictures show that the width is not held to a small size.
  ExpectTexts(
      {{Call("TRANSFORM", {Num(-12.5), Str("@( 999.99")}), "( 12.50)"},
       {Call("TRANSFORM", {Num(12.5), Str("@( 999.99")}), "  12.50"},
       {Call("TRANSFORM", {Num(12.5), Str("@C 999.99")}), " 12.50 CR"},
       {Call("TRANSFORM", {Num(-12.5), Str("@X 999.99")}), " 12.50 DB"},
       {Call("TRANSFORM", {Num(0), Str("@Z 999.99")}), "      "},
       {Call("TRANSFORM", {Num(123456), Str("999.99")}), "***.**"},
       {Call("TRANSFORM", {Num(1234.5), Str("9,999.99")}), "1,234.50"},
       {Call("TRANSFORM", {Num(12.5), Str("9,999.99")}), "   12.50"},
       {Call("TRANSFORM", {Num(12.5), Str("$$$$.99")}), "$$12.50"},
       {Call("TRANSFORM", {Num(12.5), Str("@B 9999.99")}), "12.50  "},
       {Call("TRANSFORM", {Num(7), Str("999")}), "  7"},
       {Call("TRANSFORM", {Num(3.5), Str("")}), "         3.50"},
       {Call("TRANSFORM", {Num(5), Str(std::string(600, '9'))}), std::string(599, ' ') + "5"},
       {Call("TRANSFORM", {Num(0.5), Str("9." + std::string(700, '9'))}),
        "0.5" + std::string(699, '0')},
       // Without a place for the whole part, even a fraction overflows.
       {Call("TRANSFORM", {Num(0.5), Str(".99")}), ".**"}});
}

TEST_F(TextFunctions, TransformLaysTextsAndDatesOutByPicture) {
  // A fixed character in the picture normally uses up one of the text: the hyphen replaces b, so
  // "abc" gives A-C. With R it is inserted instead, which gives A-B. An exclamation mark behind @
  // raises the whole text, but inside the layout it raises just its own place. Characters beyond
  // the layout are dropped.
  ExpectTexts({{Call("TRANSFORM", {Str("abc"), Str("@! X-X")}), "A-C"},
               {Call("TRANSFORM", {Str("abc"), Str("@R! X-X")}), "A-B"},
               {Call("TRANSFORM", {Str("abcd"), Str("XX")}), "ab"},
               {Call("TRANSFORM", {Str("abc"), Str("!x")}), "Ab"},
               {Call("TRANSFORM", {Str("abc"), Str("@!")}), "ABC"},
               {Call("TRANSFORM", {Day(2000, 1, 1), Str("@! 99/99")}), "99/99"}});
}

TEST_F(TextFunctions, SpellnumWritesTheWholePartInWords) {
  // The fraction is cut off before the sign is written, so -0.5 is Zero without a Minus. Groups of
  // three that are zero are skipped: 2000017 has no thousands and goes straight from million to
  // seventeen. Only the first letter is a capital, and tens and units are joined by a hyphen.
  ExpectTexts({{Call("SPELLNUM", {Num(0)}), "Zero"},
               {Call("SPELLNUM", {Num(7.9)}), "Seven"},
               {Call("SPELLNUM", {Num(15)}), "Fifteen"},
               {Call("SPELLNUM", {Num(21)}), "Twenty-one"},
               {Call("SPELLNUM", {Num(40)}), "Forty"},
               {Call("SPELLNUM", {Num(105)}), "One hundred five"},
               {Call("SPELLNUM", {Num(1000)}), "One thousand"},
               {Call("SPELLNUM", {Num(2000017)}), "Two million seventeen"},
               {Call("SPELLNUM", {Num(-342)}), "Minus three hundred forty-two"},
               {Call("SPELLNUM", {Num(-0.5)}), "Zero"},
               {Call("SPELLNUM", {Num(123456789012)}),
                "One hundred twenty-three billion four hundred fifty-six million seven hundred "
                "eighty-nine thousand twelve"},
               {Call("SPELLNUM", {Num(1e20)}), "One hundred quintillion"},
               // Too large to spell: no value, with the error bit.
               {Call("SPELLNUM", {Num(1e21)}), "", true}});
}

}  // namespace
}  // namespace zdk::testing
