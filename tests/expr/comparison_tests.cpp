// How values compare and when a value counts as present, as formulas and selections share them.

#include <limits>

#include "base/dates.h"
#include "expr/comparison.h"
#include "platform/os/clock.h"
#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using Comparisons = FormulaTest;

DayNumber Partial(int year, int month, int day) {
  return PackPartialDate({.year = year, .month = month, .day = day});
}

TEST_F(Comparisons, NumbersWithinOnePartInTenToTheTenAreEqual) {
  EXPECT_EQ(CompareNumbers(1, 1 + 1e-11), 0);
  // As written in decimal, one part in 10^10 is still equal, though the doubles differ by more.
  EXPECT_EQ(CompareNumbers(1.0000000001, 1.0), 0);
  // The tolerance is relative. This pair and the next both differ by 2e-10, but against 2 that is
  // one part in 10^10 and equal, while against 1 it is two parts and greater.
  EXPECT_EQ(CompareNumbers(-2.0000000002, -2.0), 0);
  EXPECT_GT(CompareNumbers(1.0000000002, 1.0), 0);
  EXPECT_LT(CompareNumbers(1, 1 + 1e-9), 0);
  EXPECT_GT(CompareNumbers(-1, -1 - 1e-9), 0);
  EXPECT_EQ(CompareNumbers(kMissingNumber, 0), 0);
  // Near zero there is no slack: a missing number compares as 0, and even 1e-300 is above it.
  EXPECT_LT(CompareNumbers(kMissingNumber, 1e-300), 0);
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_GT(CompareNumbers(infinity, 1), 0);
  // Infinity minus infinity is not a number, so equal infinities cannot be recognised by their
  // difference.
  EXPECT_EQ(CompareNumbers(infinity, infinity), 0);
}

TEST_F(Comparisons, PartialDatesMatchByTheirKnownParts) {
  const DayNumber christmas = DayOf(1994, 12, 25);
  EXPECT_EQ(CompareDates(christmas, Partial(PartialDate::kAny, 12, 25)), 0);
  EXPECT_EQ(CompareDates(christmas, Partial(1994, PartialDate::kAny, PartialDate::kAny)), 0);
  // The year decides before the day: 1994 is below 1995, although day 25 is above day 1. The open
  // month is passed over.
  EXPECT_LT(CompareDates(christmas, Partial(1995, PartialDate::kAny, 1)), 0);
  EXPECT_GT(CompareDates(christmas, Partial(PartialDate::kAny, 11, PartialDate::kAny)), 0);
  EXPECT_EQ(
      CompareDates(christmas, Partial(PartialDate::kAny, PartialDate::kAny, PartialDate::kAny)), 0);
  // '@' stands for today's part.
  const CalendarDate today = os::GetTodayDate();
  // Month and day are fixed at 1, so that today supplies only the year.
  const DayNumber thisYear = *DateToDayNumber({.year = today.year, .month = 1, .day = 1});
  EXPECT_EQ(CompareDates(thisYear, Partial(PartialDate::kCurrent, 1, 1)), 0);
  EXPECT_EQ(CompareDates(kEmptyDate, kEmptyDate), 0);
  // Day 0 is a real date, and the empty date sorts before it.
  EXPECT_LT(CompareDates(kEmptyDate, 0), 0);
  EXPECT_GT(CompareDates(0, kEmptyDate), 0);
  // In formulas, a partial date on the right of '=' matches in the same way.
  DateField(Partial(PartialDate::kAny, 12, 25));
  ExpectNumbers({{Binary(Opcode::Equal, Day(1994, 12, 25), FieldAt(0)), 1},
                 {Binary(Opcode::Equal, Day(1994, 12, 24), FieldAt(0)), 0},
                 {Call("INRANGE", {Day(1994, 12, 25), FieldAt(0), Day(1995, 1, 1)}), 1}});
}

TEST_F(Comparisons, TextsIgnoreTrailingBlanksAndHardBlanks) {
  const Collation& collation = settings.collation;
  EXPECT_EQ(CompareTexts(collation, "abc  ", "abc"), 0);
  // The literal is split because a hex escape takes every hex digit that follows, and 'b' is one.
  EXPECT_EQ(CompareTexts(collation,
                         "a\xB7"
                         "b",
                         "a b"),
            0);
  EXPECT_LT(CompareTexts(collation, "abc", "abd"), 0);
  FieldValue first;
  FieldValue second;
  first.text = "x ";
  second.text = "x";
  EXPECT_EQ(CompareTypedValues(collation, ValueType::Text, first, second), 0);
  // The texts are still equal here; the type passed in picks the member that is compared.
  first.logical = true;
  EXPECT_GT(CompareTypedValues(collation, ValueType::Logical, first, second), 0);
}

TEST_F(Comparisons, AValueIsPresentWhenItIsNotBlank) {
  FieldRecord block;
  // Memo text is found by the address of its block, so the block must stay in place while the
  // cases point to it. Blanks and tabs alone do not make a memo present.
  run.memos[&block] = " \t";
  struct Case {
    ValueType type;
    FieldValue value;
    bool present;
  };
  // Zero, a missing number and infinity all count as blank, and so does an invalid date. Day 0
  // counts as present, since dates have an empty value of their own.
  const std::vector<Case> cases = {
      {ValueType::Number, {.number = 0}, false},
      {ValueType::Number, {.number = kMissingNumber}, false},
      {ValueType::Number, {.number = std::numeric_limits<double>::infinity()}, false},
      {ValueType::Number, {.number = -0.5}, true},
      {ValueType::Logical, {.logical = false}, false},
      {ValueType::Logical, {.logical = true}, true},
      {ValueType::Date, {.date = kEmptyDate}, false},
      {ValueType::Date, {.date = kInvalidDate}, false},
      {ValueType::Date, {.date = 0}, true},
      {ValueType::Text, {.text = " \t "}, false},
      {ValueType::Text, {.text = " a"}, true},
      {ValueType::Text, {.text = " \xB7 "}, false},
      {ValueType::Memo, {.memo = nullptr}, false},
      {ValueType::Memo, {.memo = &block}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(IsFieldValuePresent(cases[i].type, cases[i].value, run), cases[i].present)
        << "case " << i;
  }
  // The same block with new text is now present, so the text is looked up at each call.
  run.memos[&block] = " x";
  EXPECT_TRUE(IsFieldValuePresent(ValueType::Memo, {.memo = &block}, run));
}

TEST_F(Comparisons, MemoPatternsMatchWholeTextsOrWithWildcards) {
  const Collation& collation = settings.collation;
  // The pattern comes before the text, and the last argument turns wildcards on.
  EXPECT_TRUE(MatchFieldPattern(collation, "", "", false));
  EXPECT_FALSE(MatchFieldPattern(collation, "", "x", true));
  const std::string hardBlank =
      "a\xB7"
      "b";
  EXPECT_TRUE(MatchFieldPattern(collation, hardBlank, "a b", true));
  EXPECT_TRUE(MatchFieldPattern(collation, "a?c", "abc", true));
  // Once C++ has read the literal, the pattern is a\?c, where the backslash makes '?' stand for
  // itself: it matches "a?c" but not "abc".
  EXPECT_TRUE(MatchFieldPattern(collation, "a\\?c", "a?c", true));
  EXPECT_FALSE(MatchFieldPattern(collation, "a\\?c", "abc", true));
  EXPECT_TRUE(MatchFieldPattern(collation, "%b*", "abc", true));
  EXPECT_FALSE(MatchFieldPattern(collation, "abc*", "ab", true));
}

}  // namespace
}  // namespace zdk::testing
