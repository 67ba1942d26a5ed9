// The functions of dates and the date operators, each expectation worked out on a calendar.
// 25 December 1994 was a Sunday, 1 December 1994 a Thursday, 1 January 2000 a Saturday.

#include <regex>

#include "base/dates.h"
#include "platform/os/clock.h"
#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using DateFunctions = FormulaTest;

DayNumber TodayForTest() { return *DateToDayNumber(os::GetTodayDate()); }

TEST_F(DateFunctions, PartsOfADate) {
  const Operand christmas = Day(1994, 12, 25);
  ExpectNumbers({{Call("DAY", {christmas}), 25},
                 {Call("MONTH", {christmas}), 12},
                 {Call("YEAR", {christmas}), 1994},
                 {Call("DOW", {christmas}), 1},
                 {Call("DOW", {Day(2000, 1, 1)}), 7},
                 {Call("WEEK", {christmas}), 5},
                 {Call("WEEK", {Day(1994, 12, 3)}), 1},
                 {Call("WEEK", {Day(1994, 12, 4)}), 2},
                 {Call("QTR", {christmas}), 4},
                 {Call("QTR", {Day(1994, 3, 31)}), 1},
                 {Call("HALF", {christmas}), 2},
                 {Call("HALF", {Day(1994, 6, 30)}), 1},
                 {Call("MONLEN", {Day(2000, 2, 1)}), 29},
                 {Call("MONLEN", {Day(1900, 2, 1)}), 28},
                 {Call("MONLEN", {Day(2001, 4, 9)}), 30}});
  for (const char* name : {"DAY", "MONTH", "YEAR", "DOW", "WEEK", "QTR", "HALF", "MONLEN"}) {
    ExpectNumbers({{Call(name, {EmptyDay()}), 0}});
  }
  ExpectTexts({{Call("CDOW", {christmas}), "Sunday"},
               {Call("CMONTH", {christmas}), "December"},
               {Call("CDOW", {EmptyDay()}), ""},
               {Call("CMONTH", {EmptyDay()}), ""}});
  ExpectDates({{Call("DQTR", {christmas}), DayOf(1994, 10, 1)},
               {Call("DQTR", {Day(1994, 2, 14)}), DayOf(1994, 1, 1)},
               {Call("DQTR", {EmptyDay()}), kInvalidDate}});
}

TEST_F(DateFunctions, DatesAsTextAndBack) {
  ExpectTexts({{Call("DTOC", {Day(1994, 12, 25)}), "12/25/1994"},
               {Call("DTOC", {Day(1994, 12, 25), Num(1)}), "19941225"},
               {Call("DTOC", {Day(1994, 12, 25), Num(2)}), "12/25/1994"},
               {Call("DTOC", {EmptyDay()}), "  /  /  "},
               {Call("DTOC", {EmptyDay(), Num(1)}), "        "}});
  ExpectDates({{Call("CTOD", {Str("12/25/94")}), DayOf(1994, 12, 25)},
               {Call("CTOD", {Str("1/2/3")}), DayOf(1903, 1, 2)},
               {Call("CTOD", {Str("   ")}), kEmptyDate},
               {Call("CTOD", {Str("13/01/1994")}), 0, true},
               {Call("CTOD", {Str("12/25")}), 0, true}});
  const Outcome partial = Evaluate(Call("CTOD", {Str("*/25/1994")}), ValueType::Date);
  EXPECT_EQ(partial.bits, 0);
  ASSERT_TRUE(IsPartialDate(partial.value.date));
  EXPECT_EQ(UnpackPartialDate(partial.value.date).month, PartialDate::kAny);
  EXPECT_EQ(UnpackPartialDate(partial.value.date).day, 25);
}

TEST_F(DateFunctions, DateFunctionsRefusePartialAndOutOfRangeDates) {
  const DayNumber partial = PackPartialDate({.year = 1994, .month = PartialDate::kAny, .day = 25});
  DateField(partial);
  DateField(kLastDay + 1);
  ExpectNumbers({{Call("DAY", {FieldAt(0)}), 0, true}, {Call("DAY", {FieldAt(1)}), 0, true}});
}

TEST_F(DateFunctions, MovingDatesCutsTheDayToTheMonth) {
  ExpectDates({{Call("ADDMONS", {Day(2000, 1, 31), Num(1)}), DayOf(2000, 2, 29)},
               {Call("ADDMONS", {Day(2001, 3, 31), Num(-1)}), DayOf(2001, 2, 28)},
               {Call("ADDMONS", {Day(2000, 1, 15), Num(-13)}), DayOf(1998, 12, 15)},
               {Call("ADDMONS", {Day(2000, 11, 15), Num(14)}), DayOf(2002, 1, 15)},
               {Call("SUBMONS", {Day(2000, 3, 31), Num(1)}), DayOf(2000, 2, 29)},
               {Call("ADDYRS", {Day(2000, 2, 29), Num(1)}), DayOf(2001, 2, 28)},
               {Call("SUBYRS", {Day(2000, 2, 29), Num(4)}), DayOf(1996, 2, 29)},
               {Call("ADDYRS", {Day(2400, 1, 1), Num(1)}), kInvalidDate},
               {Call("ADDDAYS", {Day(2000, 1, 1), Num(31)}), DayOf(2000, 2, 1)},
               {Call("ADDDAYS", {Day(2000, 1, 1), Num(1.9)}), DayOf(2000, 1, 2)},
               {Call("ADDDAYS", {Day(2000, 1, 1), Num(-1.9)}), DayOf(1999, 12, 31)},
               {Call("ADDWKS", {Day(2000, 1, 1), Num(2)}), DayOf(2000, 1, 15)},
               {Call("SUBDAYS", {Day(2000, 3, 1), Num(1)}), DayOf(2000, 2, 29)},
               {Call("SUBWKS", {Day(2000, 1, 15), Num(2)}), DayOf(2000, 1, 1)}});
  for (const char* name :
       {"ADDDAYS", "ADDWKS", "ADDMONS", "ADDYRS", "SUBDAYS", "SUBWKS", "SUBMONS", "SUBYRS"}) {
    ExpectDates({{Call(name, {EmptyDay(), Num(1)}), kInvalidDate}});
  }
}

TEST_F(DateFunctions, SpansBetweenDates) {
  ExpectNumbers({{Call("DAYSBTWN", {Day(2000, 1, 1), Day(2000, 2, 1)}), -31},
                 {Call("DAYSBTWN", {Day(2000, 2, 1), Day(2000, 1, 1)}), 31},
                 {Call("WKSBTWN", {Day(2000, 2, 1), Day(2000, 1, 1)}), 4},
                 {Call("WKSBTWN", {Day(2000, 1, 1), Day(2000, 2, 1)}), -4},
                 {Call("MONSBTWN", {Day(2001, 2, 28), Day(2001, 1, 31)}), 0},
                 {Call("MONSBTWN", {Day(2001, 3, 15), Day(2000, 1, 15)}), 14},
                 {Call("MONSBTWN", {Day(2000, 1, 15), Day(2001, 3, 15)}), -14},
                 {Call("YRSBTWN", {Day(2001, 3, 14), Day(2000, 3, 15)}), 0},
                 {Call("YRSBTWN", {Day(2001, 3, 15), Day(2000, 3, 15)}), 1},
                 {Call("YRSBTWN", {Day(1990, 3, 15), Day(2001, 3, 16)}), -11}});
  for (const char* name : {"DAYSBTWN", "WKSBTWN", "MONSBTWN", "YRSBTWN"}) {
    ExpectNumbers({{Call(name, {EmptyDay(), Day(2000, 1, 1)}), 0, true},
                   {Call(name, {Day(2000, 1, 1), EmptyDay()}), 0, true}});
  }
}

TEST_F(DateFunctions, WeekdaysStrictlyAfterAndBefore) {
  const Operand sunday = Day(1994, 12, 25);
  ExpectDates({{Call("NDOW", {sunday, Num(1)}), DayOf(1995, 1, 1)},
               {Call("NDOW", {sunday, Num(2)}), DayOf(1994, 12, 26)},
               {Call("NDOW", {sunday, Num(8)}), kInvalidDate},
               {Call("NDOW", {sunday, Num(0)}), kInvalidDate},
               {Call("NDOW", {EmptyDay(), Num(1)}), kInvalidDate},
               {Call("PDOW", {sunday, Num(1)}), DayOf(1994, 12, 18)},
               {Call("PDOW", {sunday, Num(7)}), DayOf(1994, 12, 24)},
               {Call("PDOW", {Day(1994, 12, 24), Num(1)}), DayOf(1994, 12, 18)}});
}

TEST_F(DateFunctions, TodayAndHowLongAgo) {
  const DayNumber today = TodayForTest();
  ExpectDates({{Call("DATE"), today}});
  ExpectNumbers({{Call("PAST", {Day(today - 3)}), 1},
                 {Call("PAST", {Day(today)}), 0},
                 {Call("PAST", {Day(today), Num(1)}), 1},
                 {Call("PAST", {Day(today + 1), Num(1)}), 0},
                 {Call("FUTURE", {Day(today + 3)}), 1},
                 {Call("FUTURE", {Day(today)}), 0},
                 {Call("FUTURE", {Day(today), Num(1)}), 1},
                 {Call("FUTURE", {Day(today - 1)}), 0},
                 {Call("AGED", {Day(today - 10), Num(5), Num(15)}), 1},
                 {Call("AGED", {Day(today - 10), Num(10), Num(10)}), 1},
                 {Call("AGED", {Day(today - 10), Num(15), Num(5)}), 0},
                 {Call("AGED", {Day(today - 10), Num(11), Num(15)}), 0},
                 {Call("OVER", {Day(today - 10), Num(9)}), 1},
                 {Call("OVER", {Day(today - 10), Num(10)}), 0},
                 {Call("PAST", {EmptyDay(), Num(1)}), 0},
                 {Call("FUTURE", {EmptyDay(), Num(1)}), 0},
                 {Call("AGED", {EmptyDay(), Num(-1e9), Num(1e9)}), 0},
                 {Call("OVER", {EmptyDay(), Num(-1e9)}), 0}});
  const Outcome time = Evaluate(Call("TIME"), ValueType::Text);
  EXPECT_TRUE(std::regex_match(time.value.text, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
      << time.value.text;
}

TEST_F(DateFunctions, DateOperators) {
  ExpectNumbers({{Binary(Opcode::DateDifference, Day(2000, 3, 1), Day(2000, 2, 1)), 29},
                 {Binary(Opcode::DateDifference, Day(2000, 2, 1), Day(2000, 3, 1)), -29},
                 {Binary(Opcode::DateDifference, EmptyDay(), Day(2000, 3, 1)), 0, true}});
  ExpectDates({{Binary(Opcode::PlusDays, Day(2000, 2, 28), Num(1.7)), DayOf(2000, 2, 29)},
               {Binary(Opcode::PlusDays, Num(1), Day(2000, 2, 28)), DayOf(2000, 2, 29)},
               {Binary(Opcode::MinusDays, Day(2000, 3, 1), Num(1)), DayOf(2000, 2, 29)},
               {Binary(Opcode::PlusDays, EmptyDay(), Num(1)), 0, true},
               {Binary(Opcode::MinusDays, EmptyDay(), Num(1)), 0, true}});
}

}  // namespace
}  // namespace zdk::testing
