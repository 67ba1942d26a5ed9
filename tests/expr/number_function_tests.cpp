// The functions of numbers, each expectation worked out by hand.

#include <cmath>
#include <limits>

#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using NumberFunctions = FormulaTest;

// Halves go away from zero on both sides, where rounding to even would give 2 for 2.5. Negative
// places round to the left of the point: 1250 at -2 is 12.5 hundreds, which becomes 13 hundreds,
// or 1300.
TEST_F(NumberFunctions, RoundHalfAwayFromZeroToAnyPlaces) {
  ExpectNumbers({{Call("ROUND", {Num(2.5), Num(0)}), 3},
                 {Call("ROUND", {Num(-2.5), Num(0)}), -3},
                 {Call("ROUND", {Num(1234), Num(-2)}), 1200},
                 {Call("ROUND", {Num(1250), Num(-2)}), 1300},
                 {Call("ROUND", {Num(2.345), Num(2)}), 2.35},
                 {Call("ROUND", {Num(-0.4), Num(0)}), 0},
                 // More places than a double holds leave the number alone; so few that the scale
                 // vanishes leave nothing.
                 {Call("ROUND", {Num(1.5), Num(400)}), 1.5},
                 {Call("ROUND", {Num(1.5), Num(-400)}), 0}});
}

TEST_F(NumberFunctions, WholePartsAndRemainders) {
  // INT cuts toward zero, so -3.7 gives -3 and not -4. MOD takes the sign of its divisor: -7 is 3
  // * -3 + 2, which leaves 2, and 7 is -3 * -3 - 2, which leaves -2. A third member of true
  // expects the error bit, as for a zero divisor.
  ExpectNumbers({{Call("INT", {Num(-3.7)}), -3},
                 {Call("INT", {Num(3.7)}), 3},
                 {Call("MOD", {Num(-7), Num(3)}), 2},
                 {Call("MOD", {Num(7), Num(-3)}), -2},
                 {Call("MOD", {Num(7.5), Num(2)}), 1.5},
                 {Call("MOD", {Num(7), Num(0)}), 0, true},
                 {Call("ABS", {Num(-4.25)}), 4.25},
                 {Call("MIN", {Num(3), Num(-1)}), -1},
                 {Call("MAX", {Num(3), Num(-1)}), 3}});
}

TEST_F(NumberFunctions, LogarithmsAndRootsRefuseWhatTheyCannotTake) {
  // LOG is the natural logarithm, so e squared gives 2. Zero is refused by LOG just as negatives
  // are, and a refusal gives 0 with the error bit.
  ExpectNumbers({{Call("LOG", {Num(std::exp(2.0))}), 2},
                 {Call("LOG", {Num(0)}), 0, true},
                 {Call("LOG", {Num(-1)}), 0, true},
                 {Call("SQRT", {Num(16)}), 4},
                 {Call("SQRT", {Num(-4)}), 0, true},
                 {Call("EXP", {Num(0)}), 1}});
}

TEST_F(NumberFunctions, AMissingNumberReadsAsZero) {
  NumberField(kMissingNumber);
  // MAX against -5 tells the readings apart: a missing value that was skipped, or taken as a very
  // low number, would give -5 instead of 0.
  ExpectNumbers({{Call("MAX", {FieldAt(0), Num(-5)}), 0},
                 {Call("ABS", {FieldAt(0)}), 0},
                 {Binary(Opcode::Plus, FieldAt(0), Num(2)), 2}});
}

TEST_F(NumberFunctions, HugeAndStrangeNumbersStayDefined) {
  // Each of these would overrun or be undefined if a number were cast before it was clamped.
  const double huge = 1e300;
  const double infinite = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Counts are clamped to what a text can hold: SPACE stops at 8000 characters and REPLICATE at
  // 4000 copies of two. A count that is not a number acts as zero. STR differs, since a number or
  // width that cannot fit gives the error bit, while hugely negative decimals count as none.
  ExpectTexts({{Call("SPACE", {Num(huge)}), std::string(8000, '\xB7')},
               {Call("SPACE", {Num(-huge)}), ""},
               {Call("SPACE", {Num(nan)}), ""},
               {Call("LEFT", {Str("abc"), Num(infinite)}), "abc"},
               {Call("RIGHT", {Str("abc"), Num(-infinite)}), ""},
               {Call("SUBSTR", {Str("abc"), Num(nan)}), ""},
               {Call("SUBSTR", {Str("abc"), Num(2), Num(huge)}), "bc"},
               {Call("CHR", {Num(huge)}), ""},
               {Call("REPLICATE", {Str("ab"), Num(huge)}), Repeat("ab", 4000)},
               {Call("STR", {Num(huge)}), "", true},
               {Call("STR", {Num(1), Num(huge)}), "", true},
               {Call("STR", {Num(1), Num(5), Num(-huge)}), "    1"},
               {Call("WORD", {Str("a b"), Num(-huge)}), ""},
               {Call("STRREP", {Str("aaa"), Str("a"), Str("bb"), Num(nan)}), "bbbbbb"}});
  // A step that leaves the calendar, or a count that is not a number, gives the invalid date and
  // not one wrapped around to some valid day.
  ExpectDates({{Call("ADDDAYS", {Day(2000, 1, 1), Num(huge)}), kInvalidDate},
               {Call("ADDMONS", {Day(2000, 1, 1), Num(-huge)}), kInvalidDate},
               {Call("ADDYRS", {Day(2000, 1, 1), Num(huge)}), kInvalidDate},
               {Call("SUBWKS", {Day(2000, 1, 1), Num(-huge)}), kInvalidDate},
               {Call("NDOW", {Day(2000, 1, 1), Num(nan)}), kInvalidDate}});
}

}  // namespace
}  // namespace zdk::testing
